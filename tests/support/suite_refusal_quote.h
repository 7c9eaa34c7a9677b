// A value as a refusal quotes it, and a file's name as a message names it, each worked out
// apart from the product (see suite_file_quote below). A value: whole within mark when it has at
// most 40 characters (code points of its UTF-8), else its first 40 and "\u2026" within mark, then
// its length in characters.
#pragma once

#include <string>
#include <vector>

inline std::string suite_refusal_quote(const std::string& utf8, const std::string& mark = "\"")
{
    std::size_t characters = 0;
    std::size_t cut = utf8.size();
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) {
            if (characters == 40) {
                cut = at;
            }
            ++characters;
        }
    }
    if (characters <= 40) {
        return mark + utf8 + mark;
    }
    return mark + utf8.substr(0, cut) + "\u2026" + mark + " (" + std::to_string(characters) + " characters)";
}

// A name's bytes as a message shows them: a control character as C writes it ("\n", "\x01"),
// and so each byte of what is not a UTF-8 character.
inline std::string suite_printable_name(const std::string& name)
{
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        const unsigned byte = static_cast<unsigned char>(name[at]);
        std::size_t length = 0;
        if (byte >= 0x20 && byte < 0x7F) {
            length = 1;
        } else if (byte >= 0xC2 && byte <= 0xF4) {
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            for (std::size_t i = 1; i < length; ++i) {
                if (at + i >= name.size() || (static_cast<unsigned char>(name[at + i]) >> 6) != 2) {
                    length = 0;
                }
            }
        }
        if (length > 0) {
            out += name.substr(at, length);
            at += length;
            continue;
        }
        const char* named[] = {nullptr, "\\n", "\\t", "\\r"};
        const int which = byte == '\n' ? 1 : byte == '\t' ? 2 : byte == '\r' ? 3 : 0;
        if (which != 0) {
            out += named[which];
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte / 16];
            out += hex[byte % 16];
        }
        ++at;
    }
    return out;
}

// A file's name as a message names it, worked out apart from the product: whole within mark
// while it has at most 4,096 bytes (the longest path the system takes); else its first 40
// characters, "\u2026", its last component from the slash before it (its last 40 characters
// when that component has more than 255 bytes), within mark, then its length in characters;
// its bytes shown as suite_printable_name shows them.
inline std::string suite_file_quote(const std::string& utf8, const std::string& mark = "\"")
{
    if (utf8.size() <= 4096) {
        return mark + suite_printable_name(utf8) + mark;
    }
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) {
            starts.push_back(at);
        }
    }
    std::string base = utf8;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    const std::size_t slash = base.rfind('/');
    std::string tail = slash == std::string::npos ? utf8 : utf8.substr(slash);
    if (tail.size() > 256) {
        tail = utf8.substr(starts[starts.size() - 40]);
    }
    return mark + suite_printable_name(utf8.substr(0, starts[40])) + "\u2026" + suite_printable_name(tail) + mark + " (" + std::to_string(starts.size()) +
           " characters)";
}

// True when text names the file as a message does, within any of the marks messages use.
inline bool suite_names_file(const std::string& text, const std::string& file)
{
    for (const char* mark : {"'", "\"", ""}) {
        if (text.find(suite_file_quote(file, mark)) != std::string::npos) {
            return true;
        }
    }
    return false;
}
