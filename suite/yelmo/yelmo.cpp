#include "yelmo.h"

#include <QCoreApplication>

#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace {
std::atomic<bool> g_is_glnd{false};
}

std::string gen_get_module_path(const void* address)
{
    if (!address)
        address = reinterpret_cast<const void*>(&gen_get_module_path);
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return "./";  // loaded by a bare name: the search path found it here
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

int gen_strcmp(const char* a, const char* b)
{
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return std::strcmp(a, b);
}
