// The main of a shared test program, run with a filter that selects this test and with one that
// selects none (tests/support/CMakeLists.txt).
#include <gtest/gtest.h>

TEST(GtestMainSelected, RunsWhatTheFilterSelects)
{
    SUCCEED();
}
