/*
 * Tests the settings store through keys that read, write and remove named values: an absent value,
 * a round trip through a second key, and the separation of subkeys. The fixture points the store
 * at an ini file in the temporary directory, so its tests start with nothing stored. The names of
 * the editor's settings are checked apart, without the fixture.
 */
#include "tarrant.h"

#include <QFile>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class TarrantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = QString::fromStdString(::testing::TempDir()) + QStringLiteral("tarrant_test.ini");
        // A file left by a run that was cut short would supply values the tests expect to be
        // absent.
        QFile::remove(m_path);
        tarq_set_settings_file(m_path);
    }
    void TearDown() override
    {
        tarq_set_settings_file(QString());
        QFile::remove(m_path);
    }
    QString m_path;
};

TEST_F(TarrantTest, MissingSettingAnswersFalseAndKeepsTheValue)
{
    TARQ_REGISTRY_KEY key;
    // 17 is a marker: a failed read must leave the caller's variant as it was.
    QVariant value(17);
    EXPECT_FALSE(key.get_value(TARQ_KARV_NAME_WIDTH_STR, &value));
    EXPECT_EQ(value, QVariant(17));
    EXPECT_FALSE(key.get_value(nullptr, &value));
    EXPECT_FALSE(key.get_value(TARQ_KARV_NAME_WIDTH_STR, nullptr));
}

TEST_F(TarrantTest, StoredValuesComeBackThroughANewKeyOfTheSameSubkey)
{
    {
        TARQ_REGISTRY_KEY key;
        // The default key is subkey 32, so the key built with 32 below must see what this one
        // stored.
        EXPECT_EQ(key.get_subkey(), 32);
        ASSERT_TRUE(key.set_value(TARQ_KARV_LINK_GROUPS_STR, false));
        ASSERT_TRUE(key.set_value(TARQ_KARV_ROWPP_STR, 50));
    }
    TARQ_REGISTRY_KEY key(32);
    QVariant value;
    ASSERT_TRUE(key.get_value(TARQ_KARV_LINK_GROUPS_STR, &value));
    EXPECT_FALSE(value.toBool());
    ASSERT_TRUE(key.get_value(TARQ_KARV_ROWPP_STR, &value));
    EXPECT_EQ(value.toInt(), 50);

    TARQ_REGISTRY_KEY other(33);
    EXPECT_FALSE(other.get_value(TARQ_KARV_ROWPP_STR, &value));

    ASSERT_TRUE(key.remove_value(TARQ_KARV_ROWPP_STR));
    EXPECT_FALSE(key.get_value(TARQ_KARV_ROWPP_STR, &value));
}

TEST(TarrantNames, TheEditorSettingsHaveDistinctNames)
{
    const char* const names[] = {
        TARQ_KARV_SHOW_DUPLICATE_BUTTONS_STR, TARQ_KARV_LINK_GROUPS_STR,       TARQ_KARV_LINK_PROPERTIES_STR,
        TARQ_KARV_LINK_ORDER_STR,             TARQ_KARV_LINK_MNEMONICS_STR,    TARQ_KARV_AUTO_RECOMPILE_STR,
        TARQ_KARV_SHOW_HORZ_GRID_STR,         TARQ_KARV_INTER_LINE_SPACING_STR, TARQ_KARV_ALIGN_LEFT_STR,
        TARQ_KARV_MSB_FIRST_STR,              TARQ_KARV_SHOW_LEADING_ZEROES_STR, TARQ_KARV_SHOW_VERT_GRID_STR,
        TARQ_KARV_SHOW_TIME_BARS_STR,         TARQ_KARV_FIT_DATA_STR,          TARQ_KARV_ROWPP_STR,
        TARQ_KARV_COLUMNPP_STR,               TARQ_KARV_PAGES_WIDE_STR,        TARQ_KARV_PAGES_TALL_STR,
        TARQ_KARV_NAME_WIDTH_STR,             TARQ_KARV_SHOW_TYPE_STR,         TARQ_KARV_SHOW_ALIAS_STR,
        TARQ_KARV_DISPLAY_MODE_STR,
    };
    std::set<std::string> distinct;
    for (const char* name : names) {
        ASSERT_NE(name, nullptr);
        EXPECT_NE(std::string(name), "");
        distinct.insert(name);
    }
    // A repeated name would collapse in the set and leave fewer than the 22 listed.
    EXPECT_EQ(distinct.size(), 22u);
}

}  // namespace
