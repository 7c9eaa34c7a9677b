// Plug-in discovery by the first editor manager of the process and unloading by the last.
// The plug-ins are small test libraries built into folders of their own (plugins/).
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

#include "data/karv_plugin_library.h"
#include "core/karv_tx_manager.h"

namespace {
QString plugin_folder(const char* set)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/") + QLatin1String(set) +
           QLatin1Char('/');
}

// Whether the dynamic linker still holds the library (without loading it).
bool is_loaded(const char* set, const char* file)
{
    const QByteArray path = (plugin_folder(set) + QLatin1String(file)).toLocal8Bit();
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
        dlclose(handle);
    }
    return handle != nullptr;
}

struct BOX {
    QString title;
    QString text;
    Qt::TextFormat format;
};

// Answers every modal message box that opens while it lives and remembers it.
class BOX_CATCHER {
public:
    BOX_CATCHER()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_boxes.push_back({box->windowTitle(), box->text(), box->textFormat()});
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start(10);
    }
    const std::vector<BOX>& boxes() const { return m_boxes; }

private:
    QTimer m_timer;
    std::vector<BOX> m_boxes;
};

class PluginDiscovery : public ::testing::Test {
protected:
    void TearDown() override { KARV_TX_MANAGER::set_plugin_search_folder(QString()); }
};

TEST_F(PluginDiscovery, FirstManagerLoadsAcceptablePluginsAndTheLastUnloadsThem)
{
    ASSERT_EQ(KARV_TX_MANAGER::get_manager_count(), 0);
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("discovery"));
    auto first = std::make_unique<KARV_TX_MANAGER>(nullptr);

    // Version 2 and the one lacking plugin_get_trigger_data are refused; the file that does
    // not match "pvn_kar_*.so" is never looked at; of the two named "Same" the later file
    // in sorted order wins.
    EXPECT_EQ(KARV_TX_MANAGER::plugin_map.keys(), (QStringList{"Good", "Same"}));
    const KARV_PLUGIN_LIBRARY* good = KARV_TX_MANAGER::plugin_map.value("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->hierarchy_markers, (QStringList{"good_marker", "common"}));
    EXPECT_EQ(KARV_TX_MANAGER::plugin_map.value("Same")->hierarchy_markers, (QStringList{"second", "common"}));
    ASSERT_NE(good->library, nullptr);
    EXPECT_TRUE(good->plugin_close && good->plugin_get_mnemonic_tables && good->plugin_open_mnemonic_table &&
                good->plugin_close_mnemonic_table && good->plugin_set_user_options &&
                good->plugin_refresh_display_mnemonics && good->plugin_get_display_mnemonic &&
                good->plugin_get_trigger_data && good->plugin_get_error_msg);
    EXPECT_EQ(good->plugin_close(), 0);

    EXPECT_TRUE(is_loaded("discovery", "pvn_kar_good.so"));
    EXPECT_TRUE(is_loaded("discovery", "pvn_kar_same_b.so"));
    EXPECT_FALSE(is_loaded("discovery", "pvn_kar_same_a.so"));
    EXPECT_FALSE(is_loaded("discovery", "pvn_kar_version2.so"));
    EXPECT_FALSE(is_loaded("discovery", "pvn_kar_lacking.so"));
    EXPECT_FALSE(is_loaded("discovery", "other_good.so"));

    // A second manager does not search: a folder with another plug-in changes nothing.
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("long_name"));
    auto second = std::make_unique<KARV_TX_MANAGER>(nullptr);
    EXPECT_EQ(KARV_TX_MANAGER::plugin_map.keys(), (QStringList{"Good", "Same"}));
    EXPECT_FALSE(is_loaded("long_name", "pvn_kar_long.so"));

    // Destroying one manager keeps the plug-ins; the last one unloads them and drops
    // their records, so nothing points into unloaded code.
    first.reset();
    EXPECT_TRUE(is_loaded("discovery", "pvn_kar_good.so"));
    second.reset();
    EXPECT_TRUE(KARV_TX_MANAGER::plugin_map.isEmpty());
    EXPECT_FALSE(is_loaded("discovery", "pvn_kar_good.so"));
    EXPECT_FALSE(is_loaded("discovery", "pvn_kar_same_b.so"));

    // The next first manager finds them again.
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("discovery"));
    auto again = std::make_unique<KARV_TX_MANAGER>(nullptr);
    EXPECT_EQ(KARV_TX_MANAGER::plugin_map.keys(), (QStringList{"Good", "Same"}));
    EXPECT_TRUE(is_loaded("discovery", "pvn_kar_good.so"));
    again.reset();
    EXPECT_TRUE(KARV_TX_MANAGER::plugin_map.isEmpty());
}

TEST_F(PluginDiscovery, FailingOpenShowsThePluginsOwnTextAndUnloadsIt)
{
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("open_fails"));
    BOX_CATCHER catcher;
    auto manager = std::make_unique<KARV_TX_MANAGER>(nullptr);

    // Only the plug-in with an error text gets a box; the silent one is skipped quietly.
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].title, "Morvane");
    EXPECT_EQ(catcher.boxes()[0].text, "no licence for Fails");
    EXPECT_TRUE(KARV_TX_MANAGER::plugin_map.isEmpty());
    EXPECT_FALSE(is_loaded("open_fails", "pvn_kar_fails.so"));
    EXPECT_FALSE(is_loaded("open_fails", "pvn_kar_silent.so"));
}

TEST_F(PluginDiscovery, FailingOpensTextIsShownAsPlainTextNotMarkup)
{
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("markup_error"));
    BOX_CATCHER catcher;
    auto manager = std::make_unique<KARV_TX_MANAGER>(nullptr);

    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, "<b>no</b> licence, <a href='x'>help</a>");
    EXPECT_EQ(catcher.boxes()[0].format, Qt::PlainText);
    EXPECT_TRUE(KARV_TX_MANAGER::plugin_map.isEmpty());
}

TEST_F(PluginDiscovery, NameEndsInsideTheBufferWhateverThePluginWrote)
{
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("long_name"));
    auto manager = std::make_unique<KARV_TX_MANAGER>(nullptr);

    ASSERT_EQ(KARV_TX_MANAGER::plugin_map.size(), 1);
    EXPECT_EQ(KARV_TX_MANAGER::plugin_map.firstKey(), QString(1023, QLatin1Char('x')));
    EXPECT_TRUE(KARV_TX_MANAGER::plugin_map.first()->hierarchy_markers.isEmpty());
}

TEST_F(PluginDiscovery, FolderWithoutPluginsLoadsNothing)
{
    KARV_TX_MANAGER::set_plugin_search_folder(plugin_folder("no_such_folder"));
    auto manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
    EXPECT_TRUE(KARV_TX_MANAGER::plugin_map.isEmpty());
}
}  // namespace
