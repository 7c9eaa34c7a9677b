/*
 * Caches the environment's memory figures and estimates block counts from them. Each query goes
 * through read(), which fills the arrays once; init_usage() drops that state so that changed
 * figures are picked up.
 */
#include "nubl_ram_usage_gui.h"

#include "jesp_environment.h"

#include <cstdint>

bool NUBL_RAM_USAGE_GUI::read() const
{
    if (!m_read) {
        for (int t = 0; t < 3; ++t) {
            const JESP_ENVIRONMENT::RAM_TYPE ram = JESP_ENVIRONMENT::get_ram_type(t);
            // At least 1, because num_mem_blocks_used divides by it.
            m_block_bits[t] = ram.block_bits > 0 ? ram.block_bits : 1;
            m_total[t] = ram.total_blocks;
            m_used[t] = ram.used_blocks;
        }
        m_max_width = JESP_ENVIRONMENT::get_ram_max_width();
        m_read = true;
    }
    return true;
}

bool NUBL_RAM_USAGE_GUI::init_usage()
{
    m_read = false;
    return read();
}

int NUBL_RAM_USAGE_GUI::get_used_blocks(NUBL_RAM_TYPE type) const
{
    read();
    return type >= 0 && type < 3 ? m_used[type] : 0;
}

int NUBL_RAM_USAGE_GUI::get_total_blocks(NUBL_RAM_TYPE type) const
{
    read();
    return type >= 0 && type < 3 ? m_total[type] : NO_KNOWN_LIMIT;
}

int NUBL_RAM_USAGE_GUI::num_mem_blocks_used(unsigned width, unsigned depth, NUBL_RAM_TYPE& type) const
{
    read();
    NUBL_RAM_TYPE chosen = type == NUBL_RAM_AUTO ? NUBL_RAM_MEDIUM : type;
    if (chosen < 0 || chosen > 2 || width > static_cast<unsigned>(m_max_width))
        return -1;
    const uint64_t bits = uint64_t(width) * depth;
    // Adding the block size less 1 rounds up: 32 x 1,000 bits in 10,240-bit blocks give (32,000 +
    // 10,239) / 10,240 = 4.
    const uint64_t blocks = (bits + static_cast<uint64_t>(m_block_bits[chosen]) - 1) / static_cast<uint64_t>(m_block_bits[chosen]);
    if (blocks > static_cast<uint64_t>(NO_KNOWN_LIMIT))
        return -1;
    // Written only on success, so a failed call leaves the caller's AUTO in place.
    type = chosen;
    return static_cast<int>(blocks);
}
