/*
 * Answers lookups between names, codes and resource counts by walking two constant tables from the
 * top. Family names are folded on both sides before comparing, while part names are compared as
 * given apart from letter case.
 */
#include "plinth.h"

#include <cctype>
#include <cstddef>
#include <strings.h>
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
    // A blank name folds to an empty string, which matches no family. For " Ardent " begin is 1
    // and the last kept index is 6, so 6 characters remain.
    const size_t begin = out.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    out = out.substr(begin, out.find_last_not_of(" \t") - begin + 1);
    for (char& c : out) {
        // tolower() is undefined for negative values, so a signed char goes through unsigned char
        // first.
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

namespace {
struct PART {
    int part;
    const char* name;
    int vsk_count;
};
const PART k_parts[] = {
    {PLIN_DEV_PART_GENERIC, "GENERIC", 0},
    {PLIN_DEV_PART_ARD2C35, "ARD2C35", 0},
    {PLIN_DEV_PART_EMB5SX50, "EMB5SX50", 1},
};
}  // namespace

// Spaces are not trimmed here: "generic" is found, but " generic" gives no part.
int plin_get_dev_part_enum_by_string(const char* name)
{
    if (name == nullptr) {
        return PLIN_DEV_PART_NONE;
    }
    for (const PART& part : k_parts) {
        if (strcasecmp(part.name, name) == 0) {
            return part.part;
        }
    }
    return PLIN_DEV_PART_NONE;
}

int DEV_PART_MANAGER::get_device_resource_count_of(int part, int kind)
{
    for (const PART& entry : k_parts) {
        if (entry.part == part) {
            // A known part still gives 0 for other kinds.
            return kind == PLIN_DEV_RESOURCE_VSK ? entry.vsk_count : 0;
        }
    }
    return 0;
}
