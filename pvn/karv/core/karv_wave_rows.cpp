/*
 * Hands out row pointers into one block of memory that every object built with a size shares.
 * Constructing another one can free, re-point or reuse that memory, so finish with one object's
 * rows before building the next.
 */
#include "core/karv_wave_rows.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The shared row block: bytes, row pointers, and the layout the pointers were last set to.
struct ROW_BLOCK {
    char* bytes = nullptr;
    int64_t byte_capacity = 0;
    char** rows = nullptr;
    int row_capacity = 0;
    int layout_samples = 0;
    int layout_rows = 0;
};

ROW_BLOCK block;

}  // namespace

KARV_WAVE_ROWS::KARV_WAVE_ROWS(int width_, int samples)
{
    width_ = width_ < 0 ? 0 : width_;
    samples = samples < 0 ? 0 : samples;
    rows = block.rows;
    width = width_;
    bool repoint = false;
    const int64_t bytes = int64_t(width_) * samples;
    if (bytes > block.byte_capacity) {
        std::free(block.bytes);
        block.bytes = static_cast<char*>(std::calloc(static_cast<size_t>(bytes), 1));
        block.byte_capacity = block.bytes ? bytes : 0;
        repoint = true;
    }
    if (width_ > block.row_capacity) {
        std::free(block.rows);
        block.rows = static_cast<char**>(std::calloc(static_cast<size_t>(width_), sizeof(char*)));
        block.row_capacity = block.rows ? width_ : 0;
        rows = block.rows;
        repoint = true;
    }
    if (!block.bytes || !block.rows) {
        // Out of memory: no rows rather than rows into nothing.
        block.layout_samples = block.layout_rows = 0;
        rows = block.rows;
        width = 0;
        return;
    }
    // A roomier layout is kept: after 4 rows of 100 samples, a request for 3 of 50 leaves the rows
    // 100 bytes apart. A request for 2 of 150 fits the 400 bytes but needs wider spacing, so the
    // rows are set again.
    if (repoint || block.layout_samples < samples || block.layout_rows < width_) {
        for (int i = 0; i < width_; ++i) {
            block.rows[i] = block.bytes + int64_t(i) * samples;
        }
        block.layout_samples = samples;
        block.layout_rows = width_;
    }
}
