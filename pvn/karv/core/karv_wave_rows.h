// The captured bit rows of one bus: one byte row over the samples per bus member
// (non-zero = 1). The rows belong to the library's shared row block.
#pragma once

class KARV_WAVE_ROWS {
public:
    KARV_WAVE_ROWS() : rows(nullptr), width(0) {}
    // Makes width rows of at least samples bytes available in the shared row block (which
    // only grows); rows are re-pointed only when the earlier layout is too small.
    KARV_WAVE_ROWS(int width, int samples);

    char** rows;  // one row per member
    int width;    // number of rows
};
