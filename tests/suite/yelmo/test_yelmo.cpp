/*
 * Checks a set of small helpers: locating a module's folder, comparing and lower-casing text,
 * reading an int, formatting into a string, and two settings kept for the whole process. Most text
 * cases run from tables and print the failing input. The settings outlive a test, so the tests
 * that change them first expect the initial value and put it back at the end.
 */
#include "yelmo.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace {

// Takes the running program's path from /proc and cuts it after the last slash, so "/opt/t/prog"
// gives "/opt/t/". If readlink fails the path is empty, rfind gives npos, npos + 1 wraps to 0 and
// the result is empty too.
std::string program_folder()
{
    char buffer[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1);
}

TEST(Yelmo, ModulePathIsTheFolderOfTheModuleEndingInASlash)
{
    const std::string own = gen_get_module_path();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.back(), '/');
    // Without an argument the folder is that of the library holding the function, so libyelmo.so
    // must be found there.
    EXPECT_EQ(access((own + "libyelmo.so").c_str(), F_OK), 0) << own;

    // An address inside the test program names the program's folder.
    EXPECT_EQ(gen_get_module_path(reinterpret_cast<const void*>(&program_folder)), program_folder());
}

TEST(Yelmo, StrcmpOrdersTextsAndAcceptsNull)
{
    EXPECT_EQ(gen_strcmp("help", "help"), 0);
    EXPECT_LT(gen_strcmp("he", "help"), 0);
    EXPECT_GT(gen_strcmp("Help", "HELP"), 0);  // letter case counts
    EXPECT_EQ(gen_strcmp(nullptr, nullptr), 0);
    EXPECT_LT(gen_strcmp(nullptr, ""), 0);
    EXPECT_GT(gen_strcmp("", nullptr), 0);
}

TEST(Yelmo, QtQueryFollowsTheApplicationObject)
{
    // Needs a test runner that has not created an application object of its own.
    EXPECT_FALSE(gen_get_is_qt());
    {
        // Qt keeps referring to argc and argv, so they are declared before app and outlive it.
        int argc = 1;
        char name[] = "yelmo_tests";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        EXPECT_TRUE(gen_get_is_qt());
    }
    EXPECT_FALSE(gen_get_is_qt());
}

TEST(Yelmo, CompilationDatabaseFlowIsOffUnlessSet)
{
    EXPECT_FALSE(gen_is_glnd());
    gen_set_is_glnd(true);
    EXPECT_TRUE(gen_is_glnd());
    gen_set_is_glnd(false);
}

TEST(Yelmo, StricmpIgnoresAsciiLetterCaseOnly)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Demo_Top", "demo_top", 0}, {"abc", "ABD", -1}, {"b", "A", 1}, {"ab", "AB[", -1},
        {"", "", 0},                 {nullptr, nullptr, 0}, {nullptr, "", -1}, {"", nullptr, 1},
        {"\xc4", "\xe4", -1},         // bytes beyond ASCII compare as they are
    };
    for (const Case& c : cases) {
        const int r = gen_stricmp(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign matters: -32 becomes 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
    EXPECT_EQ(gen_to_lower("Top|D[3].IDLE\xc4"), "top|d[3].idle\xc4");
}

TEST(Yelmo, DatabaseFolderIsAbsoluteAndEndsInASlash)
{
    EXPECT_EQ(gen_get_db_dir_path_string(), "");
    gen_set_db_dir_path_string("/tmp/x/db");
    EXPECT_EQ(gen_get_db_dir_path_string(), "/tmp/x/db/");
    gen_set_db_dir_path_string("/tmp/x/db/");
    EXPECT_EQ(gen_get_db_dir_path_string(), "/tmp/x/db/");
    gen_set_db_dir_path_string("rel/db");
    const std::string relative = gen_get_db_dir_path_string();
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front(), '/');
    // Compares just the last 7 characters, the length of "rel/db/"; what precedes them is only
    // required to start with a slash.
    EXPECT_EQ(relative.substr(relative.size() - 7), "rel/db/");
    gen_set_db_dir_path_string("");
    EXPECT_EQ(gen_get_db_dir_path_string(), "");
}

TEST(Yelmo, AtoiReadsSignAndDigitsAndRefusesWhatIsBeyondTheIntRange)
{
    struct Case {
        const char* text;
        int value;
    };
    // Values out of range on either side give INT_MIN, the same result as the valid "-2147483648".
    // 4294967299 is 2^32 + 3, which would come out as 3 if the digits simply wrapped in 32 bits.
    const Case cases[] = {
        {nullptr, 0},        {"", 0},           {"12", 12},           {" \t-7", -7},
        {"+5x9", 5},         {"abc", 0},         {"007", 7},           {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"2147483648", INT_MIN}, {"4294967299", INT_MIN},
        {"-2147483649", INT_MIN}, {"99999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gen_atoi(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}

TEST(Yelmo, SprintfFormatsIntoAString)
{
    EXPECT_EQ(stl_sprintf("%c %d, %d %c", '[', 3, 9, ')'), "[ 3, 9 )");
    EXPECT_EQ(stl_sprintf("%s", ""), "");
    // A long result must arrive whole, not cut to the size of some fixed buffer.
    EXPECT_EQ(stl_sprintf("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}

}  // namespace
