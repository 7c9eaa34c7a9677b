/*
 * Turns a design name and its instance keys into a small line-based text and parses such text
 * back. Writing builds the whole text first and then replaces the target file. Reading loads the
 * file under a size limit and hands the bytes to one parser, which the byte-based functions call
 * directly. The export functions run the same parse and join the keys again, so their text has the
 * writer's form whatever letter case was read.
 */
#include "fenw_programming_file.h"
#include "fio_quote.h"
#include "fio_replacing_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* MAGIC = "GLEAMFILE-SIM 1";
// Far more than any file of ours holds; a larger file is not one.
constexpr std::streamoff MAX_FILE_BYTES = 1 << 20;

// Returns false so that a caller can report and leave in one statement; with a null error the
// reason is dropped.
bool fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// A refusal about the file named: "<name>: <what>", the file named by the one rule.
bool fail(std::string* error, const std::string& name, const std::string& what)
{
    return fail(error, fio_quoted_file(name, "") + ": " + what);
}

// Takes exactly eight digits of either letter case, which fill the 32 bits without overflow; value
// is left alone on failure.
bool parse_hex8(const std::string& text, uint32_t* value)
{
    if (text.size() != 8)
        return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1A" goes from 0x1 to 0x1A.
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    *value = v;
    return true;
}

} // namespace

std::string fenw_key_text(const FENW_INSTANCE_KEY& key)
{
    // Eight digits, a comma, eight digits and the terminating zero make 18 bytes.
    char text[18];
    std::snprintf(text, sizeof text, "%08X,%08X", key.node_word, key.crc);
    return text;
}

namespace {

// No keys give an empty text; the file then still has its instances line and reads back as found,
// with an empty list.
std::string joined(const std::vector<FENW_INSTANCE_KEY>& keys)
{
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i)
        text += (i ? ";" : "") + fenw_key_text(keys[i]);
    return text;
}

} // namespace

bool fenw_programming_file_text(const std::string& design, const std::vector<FENW_INSTANCE_KEY>& keys,
                                std::string* text, std::string* error)
{
    // A line break would end the design line early, and the rest of the name would be read as a
    // line of its own, even as an instances line.
    if (design.find_first_of("\r\n") != std::string::npos)
        return fail(error, "A design name holds no line break");
    *text = std::string(MAGIC) + "\ndesign " + design + "\ninstances " + joined(keys) + "\n";
    return true;
}

bool fenw_write_programming_file(const FIO_PATH& path, const std::string& design,
                                 const std::vector<FENW_INSTANCE_KEY>& keys, std::string* error)
{
    std::string text;
    if (!fenw_programming_file_text(design, keys, &text, error))
        return false;
    // Written beside the target and renamed over it: an earlier file stays whole on a failure.
    std::string reason;
    if (!fio_replace_file(path.get_string(), text.data(), text.size(), &reason))
        return fail(error, path.get_string(), reason);
    return true;
}

bool fenw_read_instance_keys(const FIO_PATH& path, bool* found, std::vector<FENW_INSTANCE_KEY>* keys,
                             std::string* error, std::string* design)
{
    *found = false;
    keys->clear();
    std::string text, reason;
    const bool read = fio_read_regular_file(path.get_string(), static_cast<size_t>(MAX_FILE_BYTES), &text, &reason);
    // An oversized file is left to the next test, which words the refusal for this kind of file.
    if (!read && reason != FIO_TOO_LARGE)
        return fail(error, path.get_string(), reason);
    if (!read)
        return fail(error, path.get_string(), "too large for a programming file");
    return fenw_read_instance_keys_bytes(text, path.get_string(), found, keys, error, design);
}

bool fenw_read_instance_keys_bytes(const std::string& text, const std::string& name, bool* found,
                                   std::vector<FENW_INSTANCE_KEY>* keys, std::string* error, std::string* design)
{
    *found = false;
    keys->clear();
    if (design)
        design->clear();
    // Needed here too: the bytes may come straight from a caller, and a file that grew while it
    // was read arrives one byte over the limit.
    if (static_cast<std::streamoff>(text.size()) > MAX_FILE_BYTES)
        return fail(error, name, "too large for a programming file");
    std::istringstream in(text);
    std::string line;
    // The first line must match as a whole; one carriage return is allowed for files with CRLF
    // line ends.
    if (!std::getline(in, line) || (line != MAGIC && line != std::string(MAGIC) + "\r"))
        return fail(error, name, "not a programming file");
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (design && line.compare(0, 7, "design ") == 0)
            *design = line.substr(7);
        // Other lines are passed over; a bare "instances" counts as a list without keys.
        if (line.compare(0, 10, "instances ") != 0 && line != "instances")
            continue;
        // Keys gather in a local list and replace the caller's only once the whole line has
        // parsed, so a later instances line overrides an earlier one instead of adding to it.
        std::vector<FENW_INSTANCE_KEY> read;
        std::stringstream list(line.size() > 10 ? line.substr(10) : std::string());
        std::string item;
        // A ';' at the end adds no item, but two in a row give an empty one, which is refused.
        while (std::getline(list, item, ';')) {
            FENW_INSTANCE_KEY key;
            // The length is tested first so that index 8, the comma's place, is in range; the
            // second number starts at index 9.
            if (item.size() != 17 || item[8] != ',' || !parse_hex8(item.substr(0, 8), &key.node_word) ||
                !parse_hex8(item.substr(9), &key.crc)) {
                // A refused file gives no keys, not those of an earlier line.
                *found = false;
                keys->clear();
                return fail(error, name, "bad instance key " + fio_quoted_value(item));
            }
            read.push_back(key);
        }
        *keys = std::move(read);
        *found = true;
    }
    return true;
}

namespace {

bool export_keys(bool read, bool has, const std::vector<FENW_INSTANCE_KEY>& keys, bool* found, std::string* info)
{
    if (!read)
        return false;
    if (found)
        *found = has;
    // info stays untouched when there is no instances line, so a caller has to look at found as
    // well.
    if (has && info)
        *info = joined(keys);
    return true;
}

} // namespace

bool fenw_export_pvn_data(const FIO_PATH& path, bool* found, std::string* info)
{
    bool has = false;
    std::vector<FENW_INSTANCE_KEY> keys;
    const bool read = fenw_read_instance_keys(path, &has, &keys);
    return export_keys(read, has, keys, found, info);
}

bool fenw_export_pvn_data_bytes(const std::string& bytes, const std::string& name, bool* found, std::string* info)
{
    bool has = false;
    std::vector<FENW_INSTANCE_KEY> keys;
    const bool read = fenw_read_instance_keys_bytes(bytes, name, &has, &keys);
    return export_keys(read, has, keys, found, info);
}
