/*
 * Defines the suite's class id constants and the equality test that operator!= in the header
 * relies on.
 */
#include "brask.h"

#include <cstring>

bool operator==(const MAL_CLSID& a, const MAL_CLSID& b)
{
    // data4 is an array, so == would compare addresses; memcmp compares its eight bytes.
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

const MAL_CLSID MAL_CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const MAL_CLSID MAL_CLSID_KAR_DEFAULT_DOC = {0x6b617276, 0x4c4d, 0x5144, {0x8a, 0x31, 0x5e, 0x02, 0x7c, 0x44, 0x19, 0xd3}};

// The locate tools share one prefix and differ in their last byte.
#define BRASK_LOCATE_CLSID(last) {0x6c6f6361, 0x7465, 0x746f, {0x9e, 0x0c, 0x41, 0x27, 0x50, 0x6b, 0x33, last}}
// The last byte alone tells these ids apart, so a new tool needs one not yet used here.
const MAL_CLSID MAL_CLSID_LOCATE_ASSIGNMENT_EDITOR = BRASK_LOCATE_CLSID(0x01);
const MAL_CLSID MAL_CLSID_LOCATE_PIN_EDITOR = BRASK_LOCATE_CLSID(0x02);
const MAL_CLSID MAL_CLSID_LOCATE_FLOORPLAN = BRASK_LOCATE_CLSID(0x03);
const MAL_CLSID MAL_CLSID_LOCATE_NETLIST_PRE_MAPPING = BRASK_LOCATE_CLSID(0x04);
const MAL_CLSID MAL_CLSID_LOCATE_NETLIST_POST_MAPPING = BRASK_LOCATE_CLSID(0x05);
const MAL_CLSID MAL_CLSID_LOCATE_TIMING_ANALYSIS = BRASK_LOCATE_CLSID(0x06);
#undef BRASK_LOCATE_CLSID
