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
        const size_t left = static_cast<size_t>(end_ - p_);
        size_t n = strlen(s);
        if (n > left)
            n = left;
        memcpy(p_, s, n);
        p_ += n;
        return *this;
    }
    // A text at the start of an array whose first eight bytes are all set
    // (a disassembly field): those eight go over as one block, past the
    // text's end too, but the writer moves on by the text only.
    template <size_t N>
    TextWriter& field(const char (&f)[N])
    {
        static_assert(N >= 8, "a field holds at least eight bytes");
        if (end_ - p_ < 8)
            return text(f);
        uint64_t block;
        memcpy(&block, f, 8);
        memcpy(p_, &block, 8);
        const uint64_t zeros = (block - 0x0101010101010101ull) & ~block & 0x8080808080808080ull;
        if (!zeros) {
            p_ += 8;
            return text(f + 8);
        }
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        p_ += __builtin_clzll(zeros) / 8;
#else
        p_ += __builtin_ctzll(zeros) / 8;
#endif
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
