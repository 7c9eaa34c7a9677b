#include "plinth.h"

#include <cctype>
#include <cstddef>
#include <string>

namespace {
struct FAMILY {
    int code;
    const char* name;
};

const FAMILY g_families[] = {
    {PLIN_DEV_FAMILY_ARDENT, "Ardent"},   {PLIN_DEV_FAMILY_BRAMBLE, "Bramble"},
    {PLIN_DEV_FAMILY_CINDER, "Cinder"},   {PLIN_DEV_FAMILY_DORNIC, "Dornic"},
    {PLIN_DEV_FAMILY_EMBERLY, "Emberly"}, {PLIN_DEV_FAMILY_FALLOW, "Fallow"},
};

std::string folded(const char* text)
{
    std::string out(text);
    const size_t begin = out.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    out = out.substr(begin, out.find_last_not_of(" \t") - begin + 1);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}
}  // namespace

int plin_get_dev_family_enum_by_string(const char* name)
{
    if (!name) {
        return PLIN_DEV_FAMILY_NONE;
    }
    const std::string wanted = folded(name);
    for (const FAMILY& family : g_families) {
        if (folded(family.name) == wanted) {
            return family.code;
        }
    }
    return PLIN_DEV_FAMILY_NONE;
}

const char* plin_get_dev_family_name(int family)
{
    for (const FAMILY& entry : g_families) {
        if (entry.code == family) {
            return entry.name;
        }
    }
    return nullptr;
}
