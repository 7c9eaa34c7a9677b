// Small helpers shared by the suite's containers.
#ifndef SORREL_H
#define SORREL_H

#include <cstddef>

// Bucket count for a hash table that must hold `wanted` buckets: the smallest
// prime not below wanted + wanted / 2, so that the table grows by about half.
// Capped at 2147483647, a prime.
std::size_t sorl_hash_50_percent_increase_size(std::size_t wanted);

#endif
