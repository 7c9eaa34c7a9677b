#pragma once

// Block types of the device's memory; AUTO asks the estimator to choose.
enum NUBL_RAM_TYPE : int
{
    NUBL_RAM_SMALL = 0,
    NUBL_RAM_MEDIUM = 1,
    NUBL_RAM_LARGE = 2,
    NUBL_RAM_AUTO = 6
};

// Memory blocks of the device: how many each type has and uses, and how many a capture
// buffer needs. Deterministic: a buffer of width x depth bits takes ceil(bits / block bits)
// blocks of a type, and no block type places a buffer wider than the maximum width. The
// figures come from the simulated environment (defaults: 640, 10,240 and 147,456 bits per
// block, no known totals, none used, 144 bits wide at most).
class NUBL_RAM_USAGE_GUI
{
public:
    static constexpr int NO_KNOWN_LIMIT = 2147483647;

    // Reads the device's figures; true when they are known.
    bool init_usage();
    int get_used_blocks(NUBL_RAM_TYPE type) const;
    // NO_KNOWN_LIMIT when the device does not say.
    int get_total_blocks(NUBL_RAM_TYPE type) const;
    // Blocks for a buffer of width bits by depth samples; -1 when it cannot be placed (too
    // wide, or a type outside the three). AUTO chooses the medium blocks and writes the
    // chosen type back.
    int num_mem_blocks_used(unsigned width, unsigned depth, NUBL_RAM_TYPE& type) const;

private:
    bool read() const;
    mutable bool m_read = false;
    mutable int m_block_bits[3] = {};
    mutable int m_total[3] = {};
    mutable int m_used[3] = {};
    mutable int m_max_width = 0;
};
