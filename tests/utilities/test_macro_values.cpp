// Value normalising and the line syntax of each format.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "macro_writer.h"

namespace {

// Checks two functions of the macro writer directly, without files or a program run: to_u32, which
// reads a number from text, and format_macro_line, which turns a prefix, name and value into one
// line of the chosen format. Both are driven by tables, so a new rule needs only a new row. The
// second table also covers values that are rewritten as numbers before they are printed, such as
// 4096 as 0x1000 for an _ADDR name.
TEST(MacroValues, ToU32BehavesLikeA32BitStrtoulWithAutomaticBase)
{
    // Overflow is settled before the sign: negating the clamped 0xffffffff would give 1 for
    // "-4294967296", but 0xffffffff is wanted.
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"4096", 4096u},
        {"0x1000", 0x1000u},
        {"0X1f", 0x1fu},
        {"010", 8u},
        {"09", 0u},          // octal stops at 9
        {"0x", 0u},          // "0" then an unusable 'x'
        {" \t42abc", 42u},   // leading blanks skipped, trailing text ignored
        {"", 0u},
        {"abc", 0u},
        {"4294967295", 0xffffffffu},
        {"4294967296", 0xffffffffu},  // clamps instead of wrapping to 0
        {"0x123456789", 0xffffffffu},
        {"-1", 0xffffffffu},          // negated in 32 bits
        {"-4294967296", 0xffffffffu},
        {"+7", 7u},
        {"--7", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_u32(c.text), c.value) << '"' << c.text << '"';
}

// A "u" is dropped only when it is the single last character after decimal or octal digits, and
// values from 2147483648 up then turn to hexadecimal. An _ADDR name needs text before the ending.
// In Perl the rewriting comes before the quoting, so 4096 for RESET_ADDR becomes 0x1000 and is
// printed bare because it starts with 0.
TEST(MacroValues, LinesPerFormatWithValueNormalising)
{
    // The prefix is part of the printed name except in the C form, whose row expects N and not
    // P_N.
    const struct {
        const char* prefix;
        const char* name;
        const char* value;
        int format;
        const char* line;
    } cases[] = {
        // The six line forms.
        {"P_", "N", "12", FORMAT_H, "#define P_N 12\n"},
        {"P_", "N", "12", FORMAT_M4, "m4_define(P_N, 12)\n"},
        {"P_", "N", "12", FORMAT_SH, "P_N=12\n"},
        {"P_", "N", "12", FORMAT_MK, "P_N := 12\n"},
        {"P_", "N", "12", FORMAT_PM, "$macros{P_N} = \"12\";\n"},
        {"P_", "N", "12", FORMAT_C, "        {\"N\", \"12\"},\n"},
        {"", "N", "", FORMAT_SH, "N=\n"},
        // Perl quoting: bare for 0..., quoted texts, undef for empty.
        {"", "N", "", FORMAT_PM, "$macros{N} = undef;\n"},
        {"", "N", "0x1000", FORMAT_PM, "$macros{N} = 0x1000;\n"},
        {"", "N", "0", FORMAT_PM, "$macros{N} = 0;\n"},
        {"", "N", "'c'", FORMAT_PM, "$macros{N} = 'c';\n"},
        {"", "N", "\"s\"", FORMAT_PM, "$macros{N} = \"s\";\n"},
        {"", "N", "abc", FORMAT_PM, "$macros{N} = \"abc\";\n"},
        {"", "N", "\"s\"", FORMAT_C, "        {\"N\", \"s\"},\n"},
        // "u" literals.
        {"", "N", "4294967295u", FORMAT_H, "#define N 0xffffffff\n"},
        {"", "N", "2147483648u", FORMAT_H, "#define N 0x80000000\n"},
        {"", "N", "2147483647u", FORMAT_H, "#define N 2147483647\n"},
        {"", "N", "100u", FORMAT_H, "#define N 100\n"},
        {"", "N", "4294967296u", FORMAT_H, "#define N 0xffffffff\n"},
        {"", "N", "010u", FORMAT_H, "#define N 8\n"},
        {"", "N", "0x10u", FORMAT_H, "#define N 0x10u\n"},
        {"", "N", "12u3", FORMAT_H, "#define N 12u3\n"},
        {"", "N", "12uu", FORMAT_H, "#define N 12uu\n"},
        {"", "N", "u", FORMAT_H, "#define N u\n"},
        {"", "N", "100u", FORMAT_PM, "$macros{N} = \"100\";\n"},
        // _ADDR names.
        {"", "RESET_ADDR", "4096", FORMAT_H, "#define RESET_ADDR 0x1000\n"},
        {"", "RESET_ADDR", "0x20", FORMAT_M4, "m4_define(RESET_ADDR, 0x20)\n"},
        {"", "RESET_ADDR", "", FORMAT_H, "#define RESET_ADDR 0x0\n"},
        {"", "RESET_ADDR", "-1", FORMAT_H, "#define RESET_ADDR 0xffffffff\n"},
        {"", "_ADDR", "4096", FORMAT_H, "#define _ADDR 4096\n"},
        {"", "X_ADDRESS", "4096", FORMAT_H, "#define X_ADDRESS 4096\n"},
        {"", "RESET_ADDR", "4096", FORMAT_PM, "$macros{RESET_ADDR} = 0x1000;\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_macro_line(c.prefix, c.name, c.value, c.format), c.line)
            << c.name << " = '" << c.value << "' in format " << c.format;
    }
}

} // namespace
