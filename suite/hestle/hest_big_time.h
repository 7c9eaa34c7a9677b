#pragma once

// Time units of the suite's time values.
struct BIG_TIME
{
    enum TIME_UNIT
    {
        FS = 0,
        AS = 1,
        PS = 2,
        NS = 3,
        US = 4,
        MS = 5,
        S = 6,
        MHZ = 7
    };
};
