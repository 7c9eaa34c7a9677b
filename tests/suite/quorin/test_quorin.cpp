/*
 * Checks on/off switches read from an ini file: cfg_is_on looks a name up in the file chosen with
 * cfg_set_ini_file and answers the caller's default when the file, the switch or a usable value is
 * missing. That path is shared state, so the fixture saves it, points it at a temporary file and
 * puts it back afterwards.
 */
#include "quorin.h"
#include "../fio/fio_test_hostile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class QuorinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = cfg_get_ini_file();
        m_path = ::testing::TempDir() + "quorin_test.ini";
        cfg_set_ini_file(m_path);
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        cfg_set_ini_file(m_saved);
    }
    void write(const std::string& text) { std::ofstream(m_path) << text; }

    std::string m_saved;
    std::string m_path;
};

TEST_F(QuorinTest, DefaultsToMorvaneIniInTheCurrentFolder)
{
    // m_saved was read before SetUp changed the path, so this also depends on earlier tests having
    // restored it.
    EXPECT_EQ(m_saved, "morvane.ini");
}

TEST_F(QuorinTest, AHostileIniFileGivesTheDefaultsWithoutWaiting)
{
    {
        FIO_HOSTILE_FILES files(1 << 20);
        ASSERT_TRUE(files.made());
        // The switches say nothing of a file they cannot use: each answers its default.
        files.check_reader(
            [](const std::string& path) {
                cfg_set_ini_file(path);
                // Asking with both defaults tells a default from a value read: a real value would
                // give the same answer twice.
                const bool defaults = cfg_is_on("s", true) && !cfg_is_on("s", false);
                return defaults ? "default " + path : std::string();
            },
            "default");
    }
}

TEST_F(QuorinTest, MissingFileOrSwitchGivesTheDefault)
{
    EXPECT_FALSE(cfg_is_on("karv_bypass_flag_check", false));
    EXPECT_TRUE(cfg_is_on("karv_use_equivalent_netlist_dialog", true));
    write("other_switch = on\n");
    EXPECT_FALSE(cfg_is_on("karv_bypass_flag_check", false));
    EXPECT_TRUE(cfg_is_on("karv_bypass_flag_check", true));
    EXPECT_FALSE(cfg_is_on(nullptr, false));
    EXPECT_TRUE(cfg_is_on("", true));
}

TEST_F(QuorinTest, ReadsValuesOfTheNamedSwitch)
{
    // The last line wins for a repeated name, so s_twice is off. Names match whole and by case, so
    // s_on_x and S_ON leave s_on alone, while values ignore case, as OFF shows.
    write("# editor switches\n"
          "[karv]\n"
          "s_on = on\n"
          "s_off=OFF\n"
          "  s_true\t=  True  ; comment\n"
          "s_zero = 0\n"
          "s_yes = yes\n"
          "s_bad = maybe\n"
          "s_twice = on\n"
          "s_twice = off\n"
          "s_on_x = off\n"
          "S_ON = off\n"
          "; s_comment = on\n"
          "s_empty =\n");
    const struct {
        const char* name;
        bool default_value;
        bool expected;
    } cases[] = {
        {"s_on", false, true},       {"s_off", true, false},     {"s_true", false, true},
        {"s_zero", true, false},     {"s_yes", false, true},     {"s_bad", true, true},
        {"s_bad", false, false},     {"s_twice", true, false},   {"s_comment", false, false},
        {"s_empty", true, true},     {"s_o", false, false},      {"karv", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cfg_is_on(c.name, c.default_value), c.expected) << c.name;
}

TEST_F(QuorinTest, ChangesToTheFileAreSeenAtTheNextQuery)
{
    write("kar_bypass_flag_check = on\n");
    EXPECT_TRUE(cfg_is_on("kar_bypass_flag_check", false));
    // Same path, new content: an answer remembered from the first query would fail here.
    write("kar_bypass_flag_check = off\n");
    EXPECT_FALSE(cfg_is_on("kar_bypass_flag_check", true));
}

}  // namespace
