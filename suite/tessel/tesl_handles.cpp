// Object handles for scripts. A handle is a name this wrapper made up and
// looks up in its own table; a text is never turned back into an address.
#include "tesl.h"

#include <map>
#include <string>

namespace {

struct HANDLES {
    std::map<std::string, void*> by_name;
    std::map<void*, std::string> by_ptr;
    unsigned long long next = 1;
};

HANDLES& handles()
{
    static HANDLES* h = new HANDLES;
    return *h;
}

} // namespace

void tesl_set_ptr_result(Tcl_Interp* interp, void* ptr)
{
    if (!interp)
        return;
    if (!ptr) {
        Tcl_ResetResult(interp);
        return;
    }
    HANDLES& h = handles();
    auto it = h.by_ptr.find(ptr);
    if (it == h.by_ptr.end()) {
        const std::string name = "tesl_handle" + std::to_string(h.next++);
        h.by_name[name] = ptr;
        it = h.by_ptr.emplace(ptr, name).first;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(it->second.c_str(), -1));
}

void* tesl_get_ptr(const char* handle)
{
    if (!handle)
        return nullptr;
    const HANDLES& h = handles();
    const auto it = h.by_name.find(handle);
    return it == h.by_name.end() ? nullptr : it->second;
}

void tesl_release_ptr(void* ptr)
{
    HANDLES& h = handles();
    const auto it = h.by_ptr.find(ptr);
    if (it == h.by_ptr.end())
        return;
    h.by_name.erase(it->second);
    h.by_ptr.erase(it);
}
