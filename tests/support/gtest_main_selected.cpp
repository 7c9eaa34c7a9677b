// The main of a test program shared by the tests of several sources, each run with a filter of
// its own source's suites: a filter that selects no test fails rather than passing with nothing
// checked (a suite renamed in its source and not in its filter).
#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "%s: no test matches the filter %s\n", argv[0], GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return result;
}
