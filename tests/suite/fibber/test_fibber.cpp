#include "fibber.h"

#include <gtest/gtest.h>

namespace {

// Dialogs are skipped in regression-test mode, so it must be off unless asked for.
TEST(Fibber, RegressionModeIsOffUntilSwitchedOn)
{
    EXPECT_FALSE(tst_is_regtest_mode());
    tst_set_regtest_mode(true);
    EXPECT_TRUE(tst_is_regtest_mode());
    tst_set_regtest_mode(false);
    EXPECT_FALSE(tst_is_regtest_mode());
}

}  // namespace
