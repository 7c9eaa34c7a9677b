/*
 * Resolves a suite library name to one absolute path, opens that file with dlopen() and looks up
 * symbols in it. A refused name resolves to an empty path and so stops before dlopen(). A failed
 * load or lookup stores its reason in a string of the calling thread; a success does not clear it,
 * so the text applies only after a null result.
 */
#include "ketch.h"

#include <dlfcn.h>

#include <cstring>

#include "fio_quote.h"
#include "yelmo.h"

namespace {
thread_local std::string t_error;
std::string g_folder_override;

std::string library_folder()
{
    if (!g_folder_override.empty()) {
        std::string folder = g_folder_override;
        if (folder.back() != '/') {
            folder += '/';
        }
        return folder;
    }
    // thr_drl_load serves as an address inside this library. The folder must end in "/", as the
    // path is joined without one.
    return gen_get_module_path(reinterpret_cast<const void*>(&thr_drl_load));
}

bool ends_with_dll(const std::string& name)
{
    if (name.size() < 4) {
        return false;
    }
    const std::string tail = name.substr(name.size() - 4);
    return strcasecmp(tail.c_str(), ".dll") == 0;
}
}  // namespace

std::string thr_drl_get_library_path(const char* file_name)
{
    if (file_name == nullptr || *file_name == '\0') {
        return std::string();
    }
    std::string base = file_name;
    // Only a plain file name: anything else could reach a library outside the suite.
    if (base.find('/') != std::string::npos || base.find('\\') != std::string::npos) {
        return std::string();
    }
    if (ends_with_dll(base)) {
        base.resize(base.size() - 4);
    }
    // ".dll" alone leaves nothing to open.
    if (base.empty()) {
        return std::string();
    }
    const std::string folder = library_folder();
    if (folder.empty() || folder[0] != '/') {
        return std::string();
    }
    return folder + "lib" + base + ".so";
}

THR_DRL_HANDLE thr_drl_load(const char* file_name)
{
    const std::string path = thr_drl_get_library_path(file_name);
    if (path.empty()) {
        t_error = "Cannot load library " + fio_quoted_file(file_name ? file_name : "") +
                  ": only a library file name without a folder is accepted";
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at their first call.
    THR_DRL_HANDLE library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        t_error = reason ? reason : "Cannot load library " + fio_quoted_file(path);
    }
    return library;
}

void* thr_drl_find_function(THR_DRL_HANDLE library, const char* name)
{
    if (library == nullptr || name == nullptr) {
        t_error = "Cannot find a function without a library and a name";
        return nullptr;
    }
    // Drops an error left from earlier, so that the one read below belongs to this lookup.
    dlerror();
    void* function = dlsym(library, name);
    if (function == nullptr) {
        const char* reason = dlerror();
        t_error = reason ? reason : std::string("Cannot find function \"") + name + "\"";
    }
    return function;
}

// The pointer lasts until this thread stores its next reason.
const char* thr_drl_get_error()
{
    return t_error.c_str();
}

void thr_drl_unload(THR_DRL_HANDLE library)
{
    if (library != nullptr) {
        dlclose(library);
    }
}

void thr_drl_set_library_folder(const std::string& folder)
{
    g_folder_override = folder;
}
