/*
 * Answers each switch query by reading the ini file afresh, so an edit to the file or a new path
 * takes effect at the next call. The mutex guards only the stored path: a query takes a copy of
 * it, then reads and parses without the lock.
 */
#include "quorin.h"

#include "fio.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <mutex>

namespace {
std::mutex g_mutex;
std::string g_ini_file = "morvane.ini";
// Far more than a file of on/off switches holds.
constexpr std::size_t MAX_INI_BYTES = 1 << 20;

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string lower(std::string s)
{
    // std::tolower is undefined for a negative char, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}

void cfg_set_ini_file(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_ini_file = path;
}

std::string cfg_get_ini_file()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_ini_file;
}

bool cfg_is_on(const char* name, bool default_value)
{
    if (!name || !*name)
        return default_value;
    // The file sits in the working folder: a pipe or a device there must not stall the editor.
    std::string text, reason;
    if (!fio_read_regular_file(cfg_get_ini_file(), MAX_INI_BYTES, &text, &reason) || text.size() > MAX_INI_BYTES)
        return default_value;
    std::istringstream in(text);
    bool result = default_value;
    std::string line;
    while (std::getline(in, line)) {
        // The comment is cut before the "=" is sought: "grid = on ; old" reads as on, while "#grid
        // = on" becomes empty and is skipped. Names must match in letter case, values need not.
        const auto comment = line.find_first_of("#;");
        if (comment != std::string::npos)
            line.erase(comment);
        const auto eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)) != name)
            continue;
        const std::string value = lower(trim(line.substr(eq + 1)));
        if (value == "on" || value == "true" || value == "yes" || value == "1")
            result = true;
        else if (value == "off" || value == "false" || value == "no" || value == "0")
            result = false;
        else
            result = default_value;  // the last line of a name counts
    }
    return result;
}
