/*
 * Builds the command text in one pass, quoting and escaping option values only; the command and
 * option names are copied as they are, so they must already be plain Tcl words.
 */
#include "tcl/karv_tcl_follow_up.h"

std::string karv_follow_up_text(const char* command, const std::vector<std::pair<std::string, std::string>>& options)
{
    std::string text = command;
    for (const auto& option : options) {
        text += " -";
        text += option.first;
        text += " \"";
        for (const char c : option.second) {
            // Inside double quotes Tcl would end the word or substitute at these characters, so
            // a[1]$ becomes a\[1\]\$.
            if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']') {
                text += '\\';
            }
            text += c;
        }
        text += '"';
    }
    return text;
}
