#include "sorrel.h"

#include <limits>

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
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    std::size_t n = wanted > max - wanted / 2 ? max : wanted + wanted / 2;
    if (n < 2)
        n = 2;
    for (std::size_t c = n; c < max; ++c)
        if (is_prime(c))
            return c;
    // No prime left above n: take the largest one below.
    for (std::size_t c = max; c > 2; --c)
        if (is_prime(c))
            return c;
    return 2;
}
