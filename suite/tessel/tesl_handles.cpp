// Object handles for scripts. A handle is a name this wrapper made up and
// looks up in its own table; a text is never turned back into an address.
#include "tesl.h"

#include "fio_quote.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace {

const char k_prefix[] = "tesl_";

struct HANDLE {
    TESL_HANDLE_TARGET* object;
    std::string type;
};

struct HANDLES {
    std::map<std::string, HANDLE> by_name;
    // The live handle names of each object, one per type.
    std::multimap<const TESL_HANDLE_TARGET*, std::string> by_object;
    unsigned long long next = 1;
};

// Never destroyed: objects may end after static destructors have run.
HANDLES& handles()
{
    static HANDLES* h = new HANDLES;
    return *h;
}

// The serial number in a text of the form this wrapper issues, 0 for any other text.
unsigned long long serial_of(const std::string& text)
{
    if (text.compare(0, sizeof k_prefix - 1, k_prefix) != 0)
        return 0;
    const std::string::size_type underscore = text.rfind('_');
    if (underscore < sizeof k_prefix - 1)
        return 0;
    const std::string digits = text.substr(underscore + 1);
    if (digits.empty() || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtoull(digits.c_str(), nullptr, 10);
}

void fail(Tcl_Interp* interp, const std::string& message)
{
    if (interp)
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
}

} // namespace

TESL_HANDLE_TARGET::~TESL_HANDLE_TARGET()
{
    tesl_release_ptr(this);
}

void tesl_set_ptr_result(Tcl_Interp* interp, TESL_HANDLE_TARGET* object, const char* type)
{
    if (!interp)
        return;
    if (!object) {
        Tcl_ResetResult(interp);
        return;
    }
    const std::string kind = type ? type : "";
    HANDLES& h = handles();
    const auto range = h.by_object.equal_range(object);
    for (auto it = range.first; it != range.second; ++it) {
        if (h.by_name.at(it->second).type == kind) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(it->second.c_str(), -1));
            return;
        }
    }
    const std::string name = k_prefix + kind + "_" + std::to_string(h.next++);
    h.by_name.emplace(name, HANDLE{object, kind});
    h.by_object.emplace(object, name);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name.c_str(), -1));
}

TESL_HANDLE_TARGET* tesl_get_ptr(Tcl_Interp* interp, const char* handle, const char* type)
{
    const std::string text = handle ? handle : "";
    const std::string kind = type ? type : "";
    const HANDLES& h = handles();
    const auto it = h.by_name.find(text);
    if (it != h.by_name.end()) {
        if (it->second.type == kind)
            return it->second.object;
        fail(interp, "handle " + fio_quoted_value(text) + " is not a " + kind + " handle");
        return nullptr;
    }
    const unsigned long long serial = serial_of(text);
    if (serial != 0 && serial < h.next)
        fail(interp, "handle " + fio_quoted_value(text) + " refers to an object that no longer exists");
    else
        fail(interp, "invalid handle " + fio_quoted_value(text));
    return nullptr;
}

void tesl_release_ptr(TESL_HANDLE_TARGET* object)
{
    HANDLES& h = handles();
    const auto range = h.by_object.equal_range(object);
    for (auto it = range.first; it != range.second; ++it)
        h.by_name.erase(it->second);
    h.by_object.erase(range.first, range.second);
}
