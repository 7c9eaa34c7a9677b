// Bounded text building for the display path, in place of snprintf: it runs
// once or more per captured sample.  A text is cut at size - 1 characters and
// terminated by finish(), as snprintf cuts it; size 0 writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class TextWriter {
public:
    TextWriter(char* text, size_t size) : start_(text), p_(text), end_(size ? text + size - 1 : text), room_(size != 0)
    {
    }

    // Copied character by character: the texts are mostly a few characters long.
    TextWriter& text(const char* s)
    {
        while (*s && p_ < end_)
            *p_++ = *s++;
        return *this;
    }
    // For texts that may be long (symbol names, whole fields).
    TextWriter& block(const char* s)
    {
        const size_t n = strnlen(s, static_cast<size_t>(end_ - p_));
        memcpy(p_, s, n);
        p_ += n;
        return *this;
    }
    TextWriter& ch(char c)
    {
        if (p_ < end_)
            *p_++ = c;
        return *this;
    }
    TextWriter& repeat(char c, size_t n)
    {
        const size_t left = static_cast<size_t>(end_ - p_);
        if (n > left)
            n = left;
        memset(p_, c, n);
        p_ += n;
        return *this;
    }
    // "%u", or "%0*u" with minDigits.
    TextWriter& decimal(uint32_t v, int minDigits = 1)
    {
        char digits[10];
        int n = 0;
        do {
            digits[sizeof digits - 1 - n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        if (n < minDigits)
            repeat('0', size_t(minDigits - n));
        return digitsOf(digits + sizeof digits - n, n);
    }
    // "%d"
    TextWriter& signedDecimal(int32_t v)
    {
        if (v < 0) {
            ch('-');
            return decimal(0u - static_cast<uint32_t>(v));
        }
        return decimal(static_cast<uint32_t>(v));
    }
    // "%x", or "%0*x" with minDigits.
    TextWriter& hex(uint32_t v, int minDigits = 1)
    {
        char digits[8];
        int n = 0;
        do {
            digits[sizeof digits - 1 - n++] = "0123456789abcdef"[v & 0xF];
            v >>= 4;
        } while (v);
        if (n < minDigits)
            repeat('0', size_t(minDigits - n));
        return digitsOf(digits + sizeof digits - n, n);
    }

    // Terminates the text; returns its length.
    size_t finish()
    {
        if (room_)
            *p_ = '\0';
        return static_cast<size_t>(p_ - start_);
    }

private:
    TextWriter& digitsOf(const char* digits, int n)
    {
        for (int i = 0; i < n && p_ < end_; ++i)
            *p_++ = digits[i];
        return *this;
    }

    char* start_;
    char* p_;
    char* end_;
    bool room_;
};
