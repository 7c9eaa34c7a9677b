#pragma once

#include <cstdint>

namespace wend_bit_matrix {

// Transposes a 64 x 64 bit matrix in place: bit c of word r goes to bit r of word c. Blocks
// of half the size swap across the diagonal, then their halves, down to single bits.
inline void transpose_64(uint64_t* words)
{
    uint64_t mask = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, mask ^= mask << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((words[k] >> j) ^ words[k | j]) & mask;
            words[k] ^= t << j;
            words[k | j] ^= t;
        }
    }
}

} // namespace wend_bit_matrix
