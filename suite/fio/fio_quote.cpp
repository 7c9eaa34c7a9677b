#include "fio_quote.h"

#include <algorithm>
#include <climits>

namespace {
// The most characters of a value a refusal quotes.
const std::size_t k_quoted_most = 40;
// The longest name a file can have, and the longest name of one of its components: a file
// name within them is quoted whole, since any cut may hide which file it is.
const std::size_t k_file_most = PATH_MAX;
const std::size_t k_component_most = NAME_MAX;

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// A low surrogate written as three bytes after a high one (Tcl's form of a character beyond
// 16 bits): the second half of one character.
bool is_low_surrogate_after_high(const std::string& text, std::size_t at)
{
    return at >= 3 && at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xED &&
           (static_cast<unsigned char>(text[at + 1]) & 0xF0) == 0xB0 &&
           static_cast<unsigned char>(text[at - 3]) == 0xED &&
           (static_cast<unsigned char>(text[at - 2]) & 0xF0) == 0xA0;
}

bool starts_character(const std::string& text, std::size_t at)
{
    return !is_continuation(static_cast<unsigned char>(text[at])) && !is_low_surrogate_after_high(text, at);
}

// The bytes of the first count characters of text (all of it when it has fewer).
std::size_t bytes_of_first(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (starts_character(text, at) && seen++ == count)
            return at;
    }
    return text.size();
}

// Where the last count characters of text begin (0 when it has fewer).
std::size_t start_of_last(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t at = text.size(); at-- > 0;) {
        if (starts_character(text, at) && ++seen == count)
            return at;
    }
    return 0;
}

// Where the last component of a path begins, with the slash before it, its own trailing
// slashes kept ("/a/b/" ends with "/b/").
std::size_t start_of_last_component(const std::string& path)
{
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return 0;
    const std::size_t slash = path.rfind('/', end);
    return slash == std::string::npos ? 0 : slash;
}

// The bytes of the character text holds at `at` when they form one (a lead byte and its
// continuation bytes, Tcl's halves of a pair included), else 0.
std::size_t character_bytes(const std::string& text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    }
    return length;
}

// A file's name on one line and in UTF-8 whatever its bytes: a control character is written
// as C writes it ("\n", "\x01"), and so is a byte that is no part of a UTF-8 character.
std::string printable(const std::string& name)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = character_bytes(name, at);
        if (length > 1 || (length == 1 && byte >= 0x20 && byte != 0x7F)) {
            out.append(name, at, length);
            at += length;
            continue;
        }
        if (byte == '\n')
            out += "\\n";
        else if (byte == '\t')
            out += "\\t";
        else if (byte == '\r')
            out += "\\r";
        else
            out += std::string("\\x") + digits[byte >> 4] + digits[byte & 0xF];
        ++at;
    }
    return out;
}
}  // namespace

std::size_t fio_char_count(const std::string& utf8)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at)
        count += starts_character(utf8, at) ? 1 : 0;
    return count;
}

std::string fio_quoted_start(const std::string& utf8, const char* mark)
{
    const std::size_t cut = bytes_of_first(utf8, k_quoted_most);
    return mark + utf8.substr(0, cut) + (cut < utf8.size() ? "\u2026" : "") + mark;
}

std::string fio_quoted_value(const std::string& utf8, const char* mark)
{
    if (bytes_of_first(utf8, k_quoted_most) == utf8.size())
        return fio_quoted_start(utf8, mark);
    return fio_quoted_start(utf8, mark) + " (" + std::to_string(fio_char_count(utf8)) + " characters)";
}

std::string fio_quoted_file(const std::string& utf8, const char* mark)
{
    if (utf8.size() <= k_file_most)
        return mark + printable(utf8) + mark;
    // No file has this name: its start and its last component tell what was given, or the
    // component's last characters when it is no file's name either.
    std::size_t end = start_of_last_component(utf8);
    if (utf8.size() - end > k_component_most + 1)
        end = start_of_last(utf8, k_quoted_most);
    const std::size_t cut = bytes_of_first(utf8, k_quoted_most);
    return mark + printable(utf8.substr(0, cut)) + "\u2026" + printable(utf8.substr(std::max(end, cut))) + mark + " (" +
           std::to_string(fio_char_count(utf8)) + " characters)";
}
