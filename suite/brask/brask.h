// Class ids of the suite's document kinds; the shell maps each to the library that makes
// its windows.
#pragma once

#include <cstdint>

struct MAL_CLSID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

// The shell's name for a class id (the locate targets and signals use it).
typedef MAL_CLSID CLSID;

bool operator==(const MAL_CLSID& a, const MAL_CLSID& b);
inline bool operator!=(const MAL_CLSID& a, const MAL_CLSID& b)
{
    return !(a == b);
}

// No document kind.
extern const MAL_CLSID MAL_CLSID_NULL;
// The logic analyzer's session document (".lmq").
extern const MAL_CLSID MAL_CLSID_KAR_DEFAULT_DOC;

// The tools a design node can be located in (the Locate menu's entries).
extern const MAL_CLSID MAL_CLSID_LOCATE_ASSIGNMENT_EDITOR;
extern const MAL_CLSID MAL_CLSID_LOCATE_PIN_EDITOR;
extern const MAL_CLSID MAL_CLSID_LOCATE_FLOORPLAN;
extern const MAL_CLSID MAL_CLSID_LOCATE_NETLIST_PRE_MAPPING;
extern const MAL_CLSID MAL_CLSID_LOCATE_NETLIST_POST_MAPPING;
extern const MAL_CLSID MAL_CLSID_LOCATE_TIMING_ANALYSIS;
