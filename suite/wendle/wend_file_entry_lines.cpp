#include "wend_file_entry_lines.h"

#include "wend_file_format.h"

#include <algorithm>
#include <string>

namespace fmt = wend_file_format;

namespace wend_file_entry_lines {

namespace {

const std::string& name_start()
{
    static const std::string text = std::string("<") + fmt::ENTRY + " name=\"";
    return text;
}

constexpr std::string_view PATTERN = "\" pattern=\"";
constexpr std::string_view END = "\"/>";

}  // namespace

bool plain(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '<' && c != '>' && c != '&' && c != '"';
    });
}

bool append(QByteArray* out, std::string_view name, std::string_view pattern)
{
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

}  // namespace wend_file_entry_lines
