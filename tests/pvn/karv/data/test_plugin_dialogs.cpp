// The plug-in hierarchy and option dialogs, on hand-made tables of a plug-in that is not
// loaded (so OK hands nothing to a plug-in).
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "core/karv_tx_manager.h"
#include "data/karv_plugin_hierarchy_dlg.h"
#include "data/karv_plugin_option_dlg.h"
#include "data/karv_plugin_user_option.h"
#include "malq_file_dlg.h"
#include "support/karv_test_support.h"

namespace {
using LIST = KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST;

// One row of a hand-made table. It holds only pointers to string literals, so it owns nothing;
// table() turns each field into the Qt type that the real option uses.
struct OPTION {
    const char* name;
    const char* type;
    const char* value;
    const char* description;
};

// Builds one table on the heap, with each option a separate heap object held by pointer. The
// caller has to append the result to the fixture's list, because TearDown() passes only that list
// on for deletion.
KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table(std::initializer_list<OPTION> options)
{
    auto* s = new KARV_TX_MANAGER::KARV_PLUGIN_STRUCT;
    s->plugin_name = QStringLiteral("Not Loaded");
    for (const OPTION& o : options) {
        auto* option = new KARV_PLUGIN_USER_OPTION;
        option->name = QLatin1String(o.name);
        option->type = QLatin1String(o.type);
        option->value = o.value;
        option->description = QLatin1String(o.description);
        s->user_options.push_back(option);
    }
    return s;
}

class PluginDialogs : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
    }
    void TearDown() override
    {
        // The tables go first, while the manager still exists. Both are gone before the base class
        // undoes its own set-up, which mirrors the order in SetUp().
        KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
        manager.reset();
        // The hook outlives the test body, and the one set in the Browse test captures that test's
        // locals by reference. Left installed, it would reach into a dead stack frame the next
        // time a file dialog asks it.
        malq_set_file_dlg_hook(nullptr);
        KARV_SETTINGS_TEST::TearDown();
    }
    std::unique_ptr<KARV_TX_MANAGER> manager;
    LIST tables;
};

TEST_F(PluginDialogs, TheHierarchyPickIsConfirmedOnlyWithASelection)
{
    QString chosen;
    // The dialog writes each pick through this pointer, so the string is declared first and
    // outlives the dialog.
    KARV_PLUGIN_HIERARCHY_DLG dialog({QStringLiteral("a"), QStringLiteral("cpu")}, &chosen);
    EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
    dialog.get_list()->item(1)->setSelected(true);
    EXPECT_TRUE(dialog.get_ok_button()->isEnabled());
    EXPECT_EQ(chosen, QStringLiteral("cpu"));
    // Losing the selection turns OK off but does not empty the string. A caller therefore has to
    // go by the dialog result, not by whether the string holds text.
    dialog.get_list()->clearSelection();
    EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
    EXPECT_EQ(chosen, QStringLiteral("cpu"));  // the last pick stays

    // A double click picks and confirms.
    dialog.get_list()->item(0)->setSelected(true);
    // Emitting the signal sends no mouse press, so nothing selects the item on the way. That is
    // why the item is selected by hand just before.
    emit dialog.get_list()->itemDoubleClicked(dialog.get_list()->item(0));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(chosen, QStringLiteral("a"));
}

TEST_F(PluginDialogs, AnOptionOfOneNameIsOneRowSetOnEveryTable)
{
    // Three options make two rows, because "Depth" stands in both tables. The differing values 1
    // and 2 show which table's text the shared row takes.
    tables << table({{"Depth", "number", "1", "first"}, {"ELF File", "file", "a.elf", "symbols"}})
           << table({{"Depth", "number", "2", "second"}});
    KARV_PLUGIN_OPTION_DLG dialog(manager.get(), &tables);
    QTreeWidget* tree = dialog.get_tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Depth"));
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("2"));  // the later table's value
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("Depth"));
    EXPECT_EQ(dialog.get_description_label()->text(), QStringLiteral("second"));  // the last table's
    // Shown on the first row whatever its type.
    EXPECT_TRUE(dialog.get_browse_button()->isEnabled());

    dialog.get_setting_edit()->setText(QStringLiteral("64"));
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("64"));
    // Until here the typed 64 is only in the tree row. accept() copies it into "Depth" of both
    // tables, and "ELF File", which was not edited, keeps a.elf.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(tables[0]->user_options[0]->value, QByteArray("64"));
    EXPECT_EQ(tables[1]->user_options[0]->value, QByteArray("64"));
    EXPECT_EQ(tables[0]->user_options[1]->value, QByteArray("a.elf"));
}

TEST_F(PluginDialogs, BrowseIsForFileOptionsAndCancellingChangesNothing)
{
    tables << table({{"Depth", "number", "1", ""}, {"Map FILE", "file", "old.map", ""}});
    KARV_PLUGIN_OPTION_DLG dialog(manager.get(), &tables);
    QTreeWidget* tree = dialog.get_tree();
    // A dialog opens with its first row shown and Browse enabled, so the selection is dropped
    // first. Picking the same row again then applies the rule for its type.
    tree->clearSelection();
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    EXPECT_FALSE(dialog.get_setting_edit()->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(0));  // "Depth", a number
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(1));  // "Map FILE"
    EXPECT_TRUE(dialog.get_browse_button()->isEnabled());

    QStringList seen_filters;
    QString seen_title;
    QString seen_preselection;
    bool accept = false;
    // Answers in place of a user at the file dialog. It fills in a file name even when it returns
    // false, so a caller that looked at the list and not at the return value would be caught. The
    // captures are references, so changing accept later changes the answer without setting a new
    // hook.
    malq_set_file_dlg_hook([&](const MALQ_FILE_DLG& file_dialog, QStringList* files) {
        seen_filters = file_dialog.nameFilters();
        seen_title = file_dialog.windowTitle();
        seen_preselection = file_dialog.get_preselected_file();
        *files = QStringList{QStringLiteral("/tmp/new.map")};
        return accept;
    });
    // First click, answered as a cancel: the name from the hook must reach neither the edit field
    // nor the stored setting.
    dialog.get_browse_button()->click();
    EXPECT_EQ(seen_filters, (QStringList{QStringLiteral("Map Files (*.map)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(seen_title, QStringLiteral("Select File"));
    EXPECT_EQ(seen_preselection, QStringLiteral("old.map"));
    EXPECT_EQ(dialog.get_setting_edit()->text(), QStringLiteral("old.map"));
    EXPECT_EQ(dialog.get_option_setting(QStringLiteral("Map FILE")), QStringLiteral("old.map"));

    accept = true;
    dialog.get_browse_button()->click();
    EXPECT_EQ(dialog.get_setting_edit()->text(), QStringLiteral("/tmp/new.map"));
    EXPECT_EQ(tree->topLevelItem(1)->text(1), QStringLiteral("/tmp/new.map"));
    // The row already shows /tmp/new.map, but the edits live in the dialog until accept(), so
    // leaving by reject() keeps old.map in the table.
    dialog.reject();
    EXPECT_EQ(tables[0]->user_options[1]->value, QByteArray("old.map"));  // Cancel writes nothing
}

TEST_F(PluginDialogs, FileFiltersFollowTheOptionName)
{
    const QString all = QStringLiteral("All Files (*.*)");
    // A trailing " file" in any of these spellings is dropped and the rest names the filter, with
    // a lower-case extension: "ELF File" gives "ELF" and *.elf. "Trace" has no such ending and is
    // used whole. "Symbol table" still contains a space and " file" leaves nothing, so both get
    // only the catch-all filter.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("ELF File"), {QStringLiteral("ELF Files (*.elf)"), all}},
        {QStringLiteral("Map FILE"), {QStringLiteral("Map Files (*.map)"), all}},
        {QStringLiteral("Trace"), {QStringLiteral("Trace Files (*.trace)"), all}},
        {QStringLiteral("Symbol table file"), {all}},
        {QStringLiteral(" file"), {all}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KARV_PLUGIN_OPTION_DLG::file_filters(c.first), c.second) << c.first.toStdString();
    }
}

TEST_F(PluginDialogs, TablesWithoutOptionsShowNoSelectionAndOkCloses)
{
    // The list has one table, but that table has no options. The tree therefore has no row to
    // show, and accept() must cope with having nothing to write.
    tables << table({});
    KARV_PLUGIN_OPTION_DLG dialog(manager.get(), &tables);
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("No Selection"));
    EXPECT_FALSE(dialog.get_setting_edit()->isEnabled());
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
}  // namespace
