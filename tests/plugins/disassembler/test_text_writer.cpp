// The display path's text writer gives what snprintf gives, cut included.
#include "text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Writes the same text once through TextWriter and once through snprintf, at capacities from 0 to
// 32, and requires the two buffers to be equal byte for byte. Comparing whole buffers covers the
// cut, the terminator and the bytes behind it in one check.
TEST(TextWriter, SameTextsAsSnprintfAtEverySize)
{
    struct Case {
        const char* what;
        std::function<void(TextWriter&)> write;
        std::function<int(char*, size_t)> reference;
    };
    const Case cases[] = {
        {"decimal 0", [](TextWriter& w) { w.decimal(0); }, [](char* b, size_t n) { return snprintf(b, n, "%u", 0u); }},
        {"decimal max", [](TextWriter& w) { w.decimal(UINT_MAX); },
         [](char* b, size_t n) { return snprintf(b, n, "%u", UINT_MAX); }},
        {"padded decimal", [](TextWriter& w) { w.text("rsvx").decimal(7, 2); },
         [](char* b, size_t n) { return snprintf(b, n, "rsvx%02u", 7u); }},
        {"signed min", [](TextWriter& w) { w.signedDecimal(INT_MIN); },
         [](char* b, size_t n) { return snprintf(b, n, "%d", INT_MIN); }},
        {"signed", [](TextWriter& w) { w.signedDecimal(-28360); },
         [](char* b, size_t n) { return snprintf(b, n, "%d", -28360); }},
        {"hex word", [](TextWriter& w) { w.text("0x").hex(0x1A, 8); },
         [](char* b, size_t n) { return snprintf(b, n, "0x%08x", 0x1Au); }},
        {"hex", [](TextWriter& w) { w.text("0x").hex(0xDEADBEEF); },
         [](char* b, size_t n) { return snprintf(b, n, "0x%x", 0xDEADBEEFu); }},
        {"symbol and distance", [](TextWriter& w) { w.block("main_loop").text("+0x").hex(0x270F); },
         [](char* b, size_t n) { return snprintf(b, n, "%s+0x%x", "main_loop", 0x270Fu); }},
        {"pieces", [](TextWriter& w) { w.ch('[').decimal(12).text("] ").repeat(' ', 5).ch('\t').text("nop"); },
         [](char* b, size_t n) { return snprintf(b, n, "[%u] %*s\t%s", 12u, 5, "", "nop"); }},
    };
    for (const Case& c : cases) {
        for (size_t size = 0; size <= 32; ++size) {
            // Two bytes longer than the largest size and filled with '#', so a byte written past
            // the capacity, or a terminator written at size 0, shows up as a difference.
            std::string got(34, '#'), want(34, '#');
            TextWriter w(&got[0], size);
            c.write(w);
            const size_t length = w.finish();
            c.reference(&want[0], size);
            EXPECT_EQ(got, want) << c.what << ", size " << size;
            // finish() gives the length that was stored, not the untruncated length that snprintf
            // returns: size 4 over "4294967295" leaves "429" and gives 3. At size 0 there is no
            // terminator to look for, so 0 is expected.
            EXPECT_EQ(length, size ? want.find('\0') : 0) << c.what << ", size " << size;
        }
    }
}

}  // namespace
