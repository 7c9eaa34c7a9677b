// A value as a refusal quotes it, worked out apart from the editor: whole when it has at most
// 40 characters (code points of its UTF-8), else its first 40, "\u2026" and its length in
// characters.
#pragma once

#include <string>

inline std::string karv_refusal_quote(const std::string& utf8)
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
        return "\"" + utf8 + "\"";
    }
    return "\"" + utf8.substr(0, cut) + "\u2026\" (" + std::to_string(characters) + " characters)";
}
