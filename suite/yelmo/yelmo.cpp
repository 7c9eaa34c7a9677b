/*
 * Small helpers over the C library, the dynamic loader and Qt, for module folders, text
 * comparison, number parsing and formatting. Apart from one flag and one folder, which last as
 * long as the process and change through their setters, nothing is remembered between calls. Both
 * comparisons share one rule for null texts, and the case-blind helpers share one ASCII fold, so
 * the locale has no say in them.
 */
#include "yelmo.h"

#include <QCoreApplication>
#include "fio.h"

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>

namespace {
std::atomic<bool> g_is_glnd{false};
std::string g_db_dir;
}

namespace {
// The file mapped at `address`, from the process's memory map; empty if none.
std::string mapped_file(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode;
        // The path is the rest of the line, since it may contain blanks; std::ws drops the padding
        // before it.
        std::getline(fields >> std::ws, path);
        const auto dash = range.find('-');
        // Anonymous mappings have no path and entries such as [heap] do not begin with a slash, so
        // neither can name a module.
        if (dash == std::string::npos || path.empty() || path[0] != '/')
            continue;
        const auto begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
        // The end is exclusive: in 1000-2000, address 0x1fff belongs to this mapping and 0x2000
        // does not.
        if (target >= begin && target < end)
            return path;
    }
    return std::string();
}
}

std::string gen_get_module_path(const void* address)
{
    if (!address)
        address = reinterpret_cast<const void*>(&gen_get_module_path);
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    // The loader may name the program (or a library loaded by a relative
    // path) as it was started; the memory map has the absolute name.
    if (path[0] != '/') {
        const std::string absolute = mapped_file(address);
        if (!absolute.empty())
            path = absolute;
    }
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}

bool gen_get_is_qt()
{
    return QCoreApplication::instance() != nullptr;
}

bool gen_is_glnd()
{
    return g_is_glnd.load();
}

void gen_set_is_glnd(bool is_glnd)
{
    g_is_glnd.store(is_glnd);
}

namespace {
// Orders a null text before every other one; true when that settles `result`.
bool order_nulls(const char* a, const char* b, int* result)
{
    *result = a == b ? 0 : !a ? -1 : 1;
    // Equal pointers, two nulls included, settle as 0 without reading the text; false leaves two
    // distinct non-null texts for the caller to compare.
    return a == b || !a || !b;
}

char fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

int gen_strcmp(const char* a, const char* b)
{
    int result = 0;
    return order_nulls(a, b, &result) ? result : std::strcmp(a, b);
}

int gen_stricmp(const char* a, const char* b)
{
    int result = 0;
    if (order_nulls(a, b, &result))
        return result;
    for (;; ++a, ++b) {
        // Bytes compare as unsigned, so 0xC3 sorts after the ASCII letters even where char is
        // signed. Folding to small letters puts '_' (95) before 'B', which counts as 'b' (98).
        const int ca = static_cast<unsigned char>(fold(*a));
        const int cb = static_cast<unsigned char>(fold(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

std::string gen_to_lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = fold(c);
    return out;
}

std::string gen_get_db_dir_path_string()
{
    return g_db_dir;
}

void gen_set_db_dir_path_string(const std::string& folder)
{
    if (folder.empty()) {
        g_db_dir.clear();
        return;
    }
    // The folder the system finds under the name, a link before a "..".
    std::string path = fio_full_path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    g_db_dir = path;
}

int gen_atoi(const char* text)
{
    if (!text) {
        return 0;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // The magnitude stops growing once it passes the int range, so it cannot wrap.
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // A step starts from 2147483648 at most and so gives at most 21474836489, well within long
        // long. Later digits are passed over without being added.
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (*text - '0');
        }
    }
    // 2147483648 is too large as a positive number but fits after a minus, where it is INT_MIN
    // itself.
    if (magnitude > limit || (magnitude == limit && !negative)) {
        return INT_MIN;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string stl_sprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs a copy taken before it.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // A negative length reports a formatting error and gives an empty text, as zero does.
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        // The extra byte is for the terminator, which lands on the string's own; without it the
        // last character would be cut off.
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}
