#include "sorrel.h"

namespace {
bool is_prime(std::size_t n)
{
    if (n < 2)
        return false;
    if (n % 2 == 0)
        return n == 2;
    for (std::size_t d = 3; d <= n / d; d += 2)
        if (n % d == 0)
            return false;
    return true;
}
}

std::size_t sorl_hash_50_percent_increase_size(std::size_t wanted)
{
    // No table gets near this many buckets; the cap keeps the search short.
    const std::size_t largest = 2147483647;  // prime
    if (wanted >= largest / 3 * 2)
        return largest;
    std::size_t n = wanted + wanted / 2;
    if (n < 2)
        n = 2;
    while (!is_prime(n))
        ++n;
    return n;
}
