/*
 * Writes mnemonic entry lines without the XML writer, and takes the same lines back out of a
 * session's text before the XML reader sees it. Both directions share the fragments built from
 * fmt::ENTRY, PATTERN and END and the test in plain(), so parse_entry() accepts just the shape
 * that append() produces. read_ahead() walks the text line by line, moves each qualifying table's
 * entries into a map keyed by the start tag's line number, and leaves bare line feeds behind. The
 * parser later finds a table's entries by the line number its XML reader reports, so the line
 * count must agree with that reader's.
 */
#include "wend_file_entry_lines.h"

#include "wend_file_format.h"
#include "wend_huge_pages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace fmt = wend_file_format;

namespace wend_file_entry_lines {

namespace {

const std::string& name_start()
{
    static const std::string text = std::string("<") + fmt::ENTRY + " name=\"";
    return text;
}

// Begins with the quote that closes the name; as plain() admits no quote, the first occurrence in
// an accepted line is the real split.
constexpr std::string_view PATTERN = "\" pattern=\"";
constexpr std::string_view END = "\"/>";

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(std::string_view text, std::string_view suffix)
{
    // The size test must come first: for a shorter text the subtraction would wrap and compare()
    // would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The line without its indent; a line end other than a line feed stays, so that no such line
// is taken.
std::string_view unindented(const char* line, size_t size)
{
    size_t first = 0;
    while (first < size && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    return std::string_view(line + first, size - first);
}

// The entry of a line as append() writes it (into entry, when given); false for any other line.
bool parse_entry(std::string_view line, size_t width, std::pair<std::string, std::string>* entry)
{
    const std::string& start = name_start();
    if (!starts_with(line, start) || !ends_with(line, END))
        return false;
    // In <entry name="/> the start and END share one quote, so the count wraps (15 - 13 - 3) and
    // substr() clamps it; what is left, "/>", has no PATTERN and is rejected below.
    const std::string_view inner = line.substr(start.size(), line.size() - start.size() - END.size());
    const size_t split = inner.find(PATTERN);
    if (split == std::string_view::npos)
        return false;
    const std::string_view name = inner.substr(0, split);
    const std::string_view pattern = inner.substr(split + PATTERN.size());
    if (pattern.size() != width || !plain(name) || !plain(pattern))
        return false;
    if (entry == nullptr)
        return true;
    entry->first.assign(name.data(), name.size());
    entry->second.assign(pattern.data(), pattern.size());
    return true;
}

// The width a table's start tag states in plain digits, the tag alone on its line and open
// (its entries follow); -1 for any other line.
long long table_width(std::string_view line)
{
    static const std::string start = std::string("<") + fmt::TABLE + " ";
    // Ending in "> rules out a self-closed tag, and the search from index 1 lets no other angle
    // bracket stand before the final one.
    if (!starts_with(line, start) || !ends_with(line, "\">") ||
        line.find_first_of("<>", 1) != line.size() - 1)
        return -1;
    constexpr std::string_view key = " width=\"";
    // The leading space keeps an attribute whose name merely ends in "width" from matching; a
    // second match is refused as ambiguous.
    const size_t at = line.find(key);
    if (at == std::string_view::npos || line.find(key, at + 1) != std::string_view::npos)
        return -1;
    long long width = 0;
    size_t digit = at + key.size();
    // Ten digits at most, so width cannot overflow before the INT_MAX test; an eleventh digit
    // stands where the closing quote must be, which gives -1.
    for (; digit < line.size() && line[digit] >= '0' && line[digit] <= '9' && digit - at - key.size() < 10; ++digit)
        width = width * 10 + (line[digit] - '0');
    if (digit == at + key.size() || digit >= line.size() || line[digit] != '"' || width > INT_MAX)
        return -1;
    return width;
}

}  // namespace

bool plain(std::string_view text)
{
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7e).
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '<' && c != '>' && c != '&' && c != '"';
    });
}

bool append(QByteArray* out, std::string_view name, std::string_view pattern)
{
    // Both texts are tested before the first append, so a refusal leaves out untouched.
    if (!plain(name) || !plain(pattern))
        return false;
    const std::string& start = name_start();
    out->append(start.data(), static_cast<int>(start.size()));
    out->append(name.data(), static_cast<int>(name.size()));
    out->append(PATTERN.data(), static_cast<int>(PATTERN.size()));
    out->append(pattern.data(), static_cast<int>(pattern.size()));
    out->append(END.data(), static_cast<int>(END.size()));
    return true;
}

READ_AHEAD read_ahead(const QByteArray& xml)
{
    READ_AHEAD out;
    const char* data = xml.constData();
    const size_t size = static_cast<size_t>(xml.size());
    // The XML reader counts a carriage return as a line end: lines are counted here alike
    // only without them.
    if (std::memchr(data, '\r', size) != nullptr) {
        out.text = xml;
        return out;
    }
    static const std::string mnemonics_start = std::string("<") + fmt::MNEMONICS + ">";
    static const std::string mnemonics_end = std::string("</") + fmt::MNEMONICS + ">";
    static const std::string table_end = std::string("</") + fmt::TABLE + ">";
    auto line_end = [&](size_t at) {
        const void* found = std::memchr(data + at, '\n', size - at);
        return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
    };
    bool in_mnemonics = false;
    size_t copied = 0;  // xml's bytes before this are in out.text
    int64_t number = 1;
    for (size_t at = 0; at < size;) {
        const size_t end = line_end(at);
        const std::string_view line = unindented(data + at, end - at);
        if (line == mnemonics_start) {
            in_mnemonics = true;
        } else if (line == mnemonics_end) {
            // A start tag on an unterminated last line is passed over, as no entries can follow
            // it.
            in_mnemonics = false;
        } else if (const long long width = in_mnemonics && end < size ? table_width(line) : -1; width >= 0) {
            // The entry lines up to the table's end, each checked, then read into a list
            // made once; none taken where one is not plain.
            size_t count = 0;
            size_t next = end + 1;
            bool whole = false;
            while (next < size) {
                const size_t next_end = line_end(next);
                const std::string_view entry_line = unindented(data + next, next_end - next);
                if (entry_line == table_end) {
                    whole = true;
                    break;
                }
                // One odd line, or a text that stops before the end tag, leaves whole false, and
                // the table stays in the text for the XML reader.
                if (next_end >= size || !parse_entry(entry_line, static_cast<size_t>(width), nullptr))
                    break;
                ++count;
                next = next_end + 1;
            }
            if (whole && count > 0) {
                std::vector<std::pair<std::string, std::string>> entries;
                wend_huge_pages::reserve(entries, count);
                entries.resize(count);
                // Second pass over the lines already accepted above, so parse_entry() cannot fail
                // here and its result is not looked at.
                for (size_t e = 0, from = end + 1; e < count; ++e) {
                    const size_t stop = line_end(from);
                    parse_entry(unindented(data + from, stop - from), static_cast<size_t>(width), &entries[e]);
                    from = stop + 1;
                }
                if (out.tables.empty())
                    out.text.reserve(static_cast<int>(size / 8));
                // Copies everything pending through the start tag's line feed, then one line feed
                // per entry taken out.
                out.text.append(data + copied, static_cast<int>(end + 1 - copied));
                out.text.append(QByteArray(static_cast<int>(count), '\n'));
                // next is the start of the table's end tag, which stays in the text and is copied
                // with the following stretch.
                copied = next;
                out.tables[number] = std::move(entries);
                number += static_cast<int64_t>(count) + 1;
                at = next;
                continue;
            }
        }
        ++number;
        at = end + 1;
    }
    if (out.tables.empty())
        out.text = xml;
    else
        out.text.append(data + copied, static_cast<int>(size - copied));
    return out;
}

}  // namespace wend_file_entry_lines
