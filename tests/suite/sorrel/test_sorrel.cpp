/*
 * Checks the hash size growth against a table that reaches the ceiling of 2147483647, then that
 * each size below 2000 grows to a prime about half as large again.
 */
#include "sorrel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

bool is_prime(std::size_t n)
{
    if (n < 2)
        return false;
    for (std::size_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

TEST(Sorrel, GrowsByHalfToAPrime)
{
    // 60 grows to 90, and the next prime is 97; 61 gives 91 = 7 * 13, so 97 again.
    const struct {
        std::size_t wanted;
        std::size_t expected;
    } cases[] = {
        {0, 2}, {1, 2}, {2, 3}, {60, 97}, {61, 97}, {125, 191}, {1000, 1511},
        {1431655763, 2147483647}, {2147483647, 2147483647}, {SIZE_MAX, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sorl_hash_50_percent_increase_size(c.wanted), c.expected) << c.wanted;

    for (std::size_t wanted = 0; wanted < 2000; ++wanted) {
        const std::size_t size = sorl_hash_50_percent_increase_size(wanted);
        ASSERT_TRUE(is_prime(size)) << wanted;
        ASSERT_GE(size, wanted + wanted / 2) << wanted;
        ASSERT_LT(size, wanted * 2 + 3) << wanted;  // about half again, not much more
    }
}

}  // namespace
