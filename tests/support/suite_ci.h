// What a test does when a tool it needs is missing: it skips on a developer's machine, but
// fails where SUITE_IN_CI is set (scripts/clean_check sets it), since CI installs every tool
// of scripts/packages.txt and a skip there would hide a tool taken out of the list.
#pragma once

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

inline bool suite_in_ci()
{
    const char* value = std::getenv("SUITE_IN_CI");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// SUITE_SKIP_FOR_MISSING_TOOL() << "zip is not installed"; returns from the test as
// GTEST_SKIP() does, as a failure in CI.
#define SUITE_SKIP_FOR_MISSING_TOOL()                                                                   \
    return GTEST_MESSAGE_(suite_in_ci() ? "in CI, where scripts/packages.txt is installed, a missing tool fails:" : "", \
                          suite_in_ci() ? ::testing::TestPartResult::kFatalFailure                      \
                                        : ::testing::TestPartResult::kSkip)
