#include "brask.h"

#include <cstring>

bool operator==(const MAL_CLSID& a, const MAL_CLSID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

const MAL_CLSID MAL_CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const MAL_CLSID MAL_CLSID_KAR_DEFAULT_DOC = {0x6b617276, 0x4c4d, 0x5144, {0x8a, 0x31, 0x5e, 0x02, 0x7c, 0x44, 0x19, 0xd3}};
