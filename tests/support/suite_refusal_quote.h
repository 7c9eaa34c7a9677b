// A value as a refusal quotes it, worked out apart from the product: whole within mark when it
// has at most 40 characters (code points of its UTF-8), else its first 40 and "\u2026" within
// mark, then its length in characters.
#pragma once

#include <string>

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

// True when text names the file as a refusal does, within any of the marks messages use.
inline bool suite_names_file(const std::string& text, const std::string& file)
{
    for (const char* mark : {"'", "\"", ""}) {
        if (text.find(suite_refusal_quote(file, mark)) != std::string::npos) {
            return true;
        }
    }
    return false;
}
