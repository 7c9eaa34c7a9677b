// The grid's bus display format and bit-order commands, their menu states, and the name
// alignment option.
#include <QActionGroup>
#include <QFocusEvent>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/karv_view_test_support.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_signal_set.h"

namespace {
// The fixed format actions by the display type each sets.
const std::vector<std::pair<int, int>> k_formats = {{1, 332}, {2, 342},  {3, 341},  {4, 343},  {5, 335},
                                                    {6, 338}, {7, 330},  {8, 331},  {9, 336},  {10, 339},
                                                    {11, 340}, {13, 334}, {14, 333}};

// Drives the display format, bit order and alignment commands against a node list that holds one
// bus of each interesting width and one ungrouped node. A test selects rows, calls the view's
// update slot so that the actions take their enabled and checked states from that selection, then
// reads the actions or triggers one. Results are read back from the node list, the undo history
// and the recorded hints. The update has to come after the selection or a type changes, since the
// tests read what the last update left in the actions.
class ViewFormatTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        // The base set-up comes first: add_bus() and add() work on its trigger, manager and view.
        KARV_VIEW_TEST::SetUp();
        // Both lists: a 5-bit bus, a 4-bit bus, a plain node, then a 32-bit and a 64-bit bus.
        bus5 = add_bus("a", 5);
        // A group takes a row of its own ahead of its members. From an empty list the 5-bit bus
        // therefore fills rows 0 to 5 and this bus starts at 6, the plain node is 11, and the wide
        // buses start at 12 and 45.
        bus4 = add_bus("b", 4);
        add({"plain"});
        // add() hands back no row here, so the number is taken from the count while the node is
        // still the last one. It has to be read before the next bus is added.
        plain = manager->get_node_count(-1) - 1;
        bus32 = add_bus("w", 32);
        bus64 = add_bus("d", 64);
        QFocusEvent focus(QEvent::FocusIn);
        // The event goes straight to the view, so the set-up does not depend on the window being
        // active.
        QApplication::sendEvent(view, &focus);
    }

    // Inserts width nodes named like a[0] to a[4] at the end of the list, groups them, and returns
    // the row of the group. That row is the index the first member had before the grouping.
    int add_bus(const char* prefix, int width)
    {
        const int first = trigger->get_node_count();
        for (int i = 0; i < width; ++i) {
            const std::string name = std::string(prefix) + "[" + std::to_string(i) + "]";
            // EXPECT and not ASSERT: the fatal form returns without a value, which a function
            // returning int cannot do.
            EXPECT_TRUE(trigger->insert_node(name.c_str(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        }
        EXPECT_TRUE(trigger->group_node(first, first + width - 1, false));
        // The same range is grouped in the trigger and in the signal list, so that one row number
        // means the same bus in both.
        EXPECT_TRUE(manager->get_signals()->group_node(first, first + width - 1, false));
        // Called by hand so that the view lays out the new rows at once, with no real resize
        // needed.
        view->resizeEvent(nullptr);
        return first;
    }
    // The tests name actions by number. The callers use the result without a null check, so the
    // number must be that of an existing action.
    QAction* action(int id) { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)); }
    // Invoked by name through the meta-object: a slot that was renamed or is no longer invocable
    // makes the call return false and fails here.
    void update_alignment() { ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_update_alignment")); }
    void update_bus_order(int id)
    {
        // Q_ARG passes the type by its spelled name, which has to match the slot's signature,
        // hence the cast from the plain number.
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_update_bus_order",
                                              Q_ARG(MALQ_ACTION_ENUM, static_cast<MALQ_ACTION_ENUM>(id))));
    }
    QMenu* format_menu() { return frame->get_bus_display_format_menu(); }
    // Any fixed format action would do to reach the group, as they share one; the first test
    // checks that.
    QActionGroup* format_group() { return action(335)->actionGroup(); }
    // The ids of the fixed format actions that are checked.
    std::vector<int> checked()
    {
        // Collects every checked action and does not stop at the first, so a stale check mark
        // beside the right one makes the comparison fail. The order is that of k_formats.
        std::vector<int> ids;
        for (const auto& format : k_formats) {
            if (action(format.second)->isChecked()) {
                ids.push_back(format.second);
            }
        }
        return ids;
    }
    QList<QAction*> dynamic_entries()
    {
        // Whatever follows the fixed entries was added for the mnemonic tables, beginning with a
        // separator. The list is a snapshot, so the tests fetch it again after an update has
        // refilled the menu.
        return format_menu()->actions().mid(frame->m_bus_display_format_fixed_count);
    }
    void show_data_tab(bool data)
    {
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        // Tab 0 is the data tab and tab 1 the setup tab; the chart formats depend on which one is
        // current.
        tabs->setCurrentIndex(data ? 0 : 1);
    }
    // Gives WEND_GTYPE_INVALID for a node that is not a bus.
    int type_of(int row) { return manager->get_nodes(-1)->get_node_group_display_type(row); }
    // Tests compare this with an earlier count and not with a fixed number, because the set-up may
    // have left steps of its own.
    int undo_steps() { return manager->get_tx_instance()->get_history().size(); }

    // Row numbers of the group rows; the figure in a name is the width of the bus, not its row.
    int bus5 = 0;
    int bus4 = 0;
    int plain = 0;
    int bus32 = 0;
    int bus64 = 0;
};
}  // namespace

TEST_F(ViewFormatTest, TheWindowsMenuHoldsTheFixedEntriesWithTheirTypes)
{
    // Set when the window built the menu, before any focus asked for the actions.
    EXPECT_EQ(action(335)->data(), QVariant(5));
    for (const auto& format : k_formats) {
        EXPECT_EQ(action(format.second)->data().toInt(), format.first) << format.second;
        EXPECT_EQ(action(format.second)->actionGroup(), format_group()) << format.second;
    }
    EXPECT_TRUE(format_group()->isExclusive());
    // 13 actions and two separators in the group; 14 top-level entries in the menu.
    EXPECT_EQ(format_group()->actions().size(), 15);
    const QList<QAction*> entries = format_menu()->actions();
    // Fatal, because the loop below indexes 14 entries.
    ASSERT_EQ(entries.size(), 14);
    EXPECT_EQ(frame->m_bus_display_format_fixed_count, 14);
    // The expected top level: a positive number is an action, 0 the submenu and -1 a separator.
    // That is 11 actions, one submenu and two separators, 14 in all; the submenu's two actions
    // bring the actions to 13.
    const std::vector<int> top = {335, 343, 342, 341, 0, 338, 332, 330, -1, 331, 336, -1, 339, 340};
    for (int i = 0; i < 14; ++i) {
        if (top[i] > 0) {
            EXPECT_EQ(entries[i], action(top[i])) << i;
        } else if (top[i] == 0) {
            ASSERT_NE(entries[i]->menu(), nullptr);
            EXPECT_EQ(entries[i]->menu()->actions(), (QList<QAction*>{action(334), action(333)}));
        } else {
            EXPECT_TRUE(entries[i]->isSeparator()) << i;
        }
    }
}

TEST_F(ViewFormatTest, TheCommonTypeIsCheckedAndAMixedSelectionChecksNone)
{
    for (const auto& format : k_formats) {
        // The type is set on the node list directly, so the check mark can come only from the
        // update and not from a triggered action.
        ASSERT_TRUE(manager->get_nodes(-1)->set_node_group_display_type(bus5, format.first));
        select({bus5});
        view->on_update_bus_display_format_menu();
        EXPECT_EQ(checked(), std::vector<int>{format.second}) << format.first;
    }
    // Binary beside hexadecimal: nothing, even though binary was checked last time.
    manager->get_nodes(-1)->set_node_group_display_type(bus5, 1);
    // Only the 4-bit bus changes to type 5 here; the first check below still sees the 5-bit bus
    // alone with type 1.
    manager->get_nodes(-1)->set_node_group_display_type(bus4, 5);
    select({bus5});
    view->on_update_bus_display_format_menu();
    EXPECT_EQ(checked(), std::vector<int>{332});
    select({bus5, bus4});
    view->on_update_bus_display_format_menu();
    // In an exclusive group a new check mark removes the old one, but here there is none to set,
    // so the update itself has to clear action 332.
    EXPECT_EQ(checked(), std::vector<int>{});
    // The plain node beside one bus does not count.
    select({bus5, plain});
    view->on_update_bus_display_format_menu();
    EXPECT_EQ(checked(), std::vector<int>{332});
}

TEST_F(ViewFormatTest, EnablingByWidthTabAndSelection)
{
    // The expected states: single is action 334, dbl is 333, charts the four formats that need the
    // data tab, and others the remaining seven.
    struct CASE {
        std::vector<int> rows;
        bool data_tab;
        bool single, dbl, charts, others;
    };
    // A 32-bit bus enables 334 and a 64-bit bus 333, but the two together enable neither, since
    // each format needs its width in the whole selection. The charts follow the tab: off for bus32
    // on the setup tab, on for the same bus on the data tab. Without a bus everything is off.
    const CASE cases[] = {
        {{bus32}, false, true, false, false, true},   {{bus64}, false, false, true, false, true},
        {{bus32, bus64}, false, false, false, false, true}, {{bus5}, true, false, false, true, true},
        {{bus32}, true, true, false, true, true},     {{plain}, false, false, false, false, false},
        {{}, true, false, false, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.rows.size() << " data " << c.data_tab);
        show_data_tab(c.data_tab);
        select(std::initializer_list<int>{});
        for (int row : c.rows) {
            // The rows are added one by one to the cleared selection, as the vector of a case
            // cannot be passed as an initializer list.
            view->select_node(row, true);
        }
        view->on_update_bus_display_format_menu();
        EXPECT_EQ(action(334)->isEnabled(), c.single);
        EXPECT_EQ(action(333)->isEnabled(), c.dbl);
        for (int id : {331, 336, 339, 340}) {
            EXPECT_EQ(action(id)->isEnabled(), c.charts) << id;
        }
        for (int id : {335, 343, 342, 341, 338, 332, 330}) {
            EXPECT_EQ(action(id)->isEnabled(), c.others) << id;
        }
    }
}

TEST_F(ViewFormatTest, AFixedFormatIsOneUndoStepOnTheSelectedBusesOnly)
{
    // Created after the set-up, so the hints of building the buses are not among those it takes.
    HINT_RECORDER hints(manager);
    select({bus5, plain, bus4});
    const int steps = undo_steps();
    view->on_update_bus_display_format_menu();
    // Action 343 sets type 4. The plain node between the two buses must be skipped without ending
    // the walk over the selection.
    action(343)->trigger();
    EXPECT_EQ(type_of(bus5), 4);
    EXPECT_EQ(type_of(bus4), 4);
    EXPECT_EQ(type_of(plain), WEND_GTYPE_INVALID);
    EXPECT_EQ(undo_steps(), steps + 1);
    const HINTS seen = hints.take();
    ASSERT_FALSE(seen.empty());
    // Other hints may come before it; the last one is what the test fixes.
    EXPECT_EQ(seen.back(), 0x20000001u);
    EXPECT_FALSE(hints.any_sender);
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    // One undo brings both buses back to type 5, the type they had from the start.
    EXPECT_EQ(type_of(bus5), 5);
    EXPECT_EQ(type_of(bus4), 5);
}

TEST_F(ViewFormatTest, MnemonicTablesAreOfferedOncePerShowingAndBindTheBus)
{
    WEND_DATA_MNEMONICS* tables = manager->get_session()->get_data_session()->get_mnemonics();
    // The tables exist before the first update, and the menu lists them in the order of creation.
    ASSERT_NE(tables->create_table("states", 5), nullptr);
    ASSERT_NE(tables->create_table("opcodes", 4), nullptr);
    const int group_size = format_group()->actions().size();
    select({bus5, plain, bus4});
    // Repeated updates must replace the table entries. If they were only appended, three rounds
    // would leave nine entries in place of a separator and two tables.
    for (int showing = 0; showing < 3; ++showing) {
        view->on_update_bus_display_format_menu();
        QApplication::processEvents();
    }
    QList<QAction*> entries = dynamic_entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0]->isSeparator());
    EXPECT_EQ(entries[1]->text(), QStringLiteral("states"));
    EXPECT_EQ(entries[2]->text(), QStringLiteral("opcodes"));
    // The removed entries left the group too.
    EXPECT_EQ(format_group()->actions().size(), group_size + 2);
    // The first table's entry carries 0, while the types of the fixed formats start at 1.
    EXPECT_EQ(entries[1]->data(), QVariant(0));
    EXPECT_TRUE(entries[1]->isEnabled());
    EXPECT_FALSE(entries[1]->isChecked());

    HINT_RECORDER hints(manager);
    const int steps = undo_steps();
    entries[1]->trigger();
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(hints.take().back(), 0x20000001u);
    // Both buses take the table, the 4-bit one too, although "states" was created with 5.
    for (int row : {bus5, bus4}) {
        EXPECT_EQ(type_of(row), WEND_GTYPE_MNEMONIC) << row;
        QString name;
        EXPECT_TRUE(manager->get_node_mnemonics_table_name(row, &name));
        EXPECT_EQ(name, QStringLiteral("states"));
    }
    EXPECT_EQ(type_of(plain), WEND_GTYPE_INVALID);
    view->on_update_bus_display_format_menu();
    // Fetched again because the update has refilled the dynamic part of the menu.
    entries = dynamic_entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_FALSE(entries[2]->isChecked());
    // The check mark has moved to the table's entry, so no fixed format may keep one.
    EXPECT_EQ(checked(), std::vector<int>{});
}

// A table of a long name shows what fits in the menu, which stays within the screen; the whole
// name is the entry's tool tip, and the bus takes the whole name. So does a name with "&".
TEST_F(ViewFormatTest, ALongTableNameShowsWhatFitsAndBindsWhole)
{
    WEND_DATA_MNEMONICS* tables = manager->get_session()->get_data_session()->get_mnemonics();
    const QRect screen = format_menu()->screen()->availableGeometry();
    // Two names too long for the menu, and a short one whose "&" a menu would otherwise take as a
    // mnemonic mark.
    for (const QString& name : {QString(120, QLatin1Char('m')), QString(250, QLatin1Char('w')), QStringLiteral("R&D")}) {
        SCOPED_TRACE(name.size());
        ASSERT_NE(tables->create_table(name.toLocal8Bit().constData(), 5), nullptr);
        select({bus5});
        view->on_update_bus_display_format_menu();
        QAction* entry = nullptr;
        for (QAction* each : dynamic_entries()) {
            // The entry is found by its tool tip, as its text may be cut or escaped. Tables of
            // earlier passes are still listed, and entry stays null if none matches.
            entry = each->toolTip() == name ? each : entry;
        }
        ASSERT_NE(entry, nullptr) << "no entry names the table whole";
        // In a menu text "&&" stands for one "&", so "R&&D" is compared as "R&D".
        const QString shown = QString(entry->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (name.size() > 3) {
            // A cut name ends in the ellipsis character, and what comes before it must be the
            // start of the full name.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, name);
        }
        entry->trigger();
        QString bound;
        EXPECT_TRUE(manager->get_node_mnemonics_table_name(bus5, &bound));
        EXPECT_EQ(bound, name);
        // Shown, the menu fills its entries again, each within the screen.
        EXPECT_TRUE(format_menu()->toolTipsVisible());
        // popup() returns at once, unlike exec(), so the test can go on to measure the open menu.
        format_menu()->popup(screen.topLeft());
        QApplication::processEvents();
        EXPECT_LE(format_menu()->width(), screen.width());
        format_menu()->hide();
    }
}

TEST_F(ViewFormatTest, BitOrderStatesAndCommand)
{
    // Updates both order actions before reading either, as each update call concerns one action.
    // The enabled result is true only when both are enabled.
    auto state = [this](bool* lsb_enabled, bool* lsb_checked, bool* msb_checked) {
        update_bus_order(356);
        update_bus_order(354);
        *lsb_enabled = action(354)->isEnabled() && action(356)->isEnabled();
        *lsb_checked = action(354)->isChecked();
        *msb_checked = action(356)->isChecked();
    };
    bool enabled = false, lsb = false, msb = false;
    // Only the 4-bit bus is turned round, so selecting both buses gives a mixed order with neither
    // action checked.
    ASSERT_TRUE(manager->get_nodes(-1)->set_node_lsb_to_msb(bus4, true));
    select({bus5, bus4});
    state(&enabled, &lsb, &msb);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(lsb);
    EXPECT_FALSE(msb);
    select({bus4, plain});
    state(&enabled, &lsb, &msb);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(lsb);
    EXPECT_FALSE(msb);
    select({plain});
    state(&enabled, &lsb, &msb);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(lsb || msb);

    HINT_RECORDER hints(manager);
    select({bus5, plain, bus4});
    const int steps = undo_steps();
    update_bus_order(354);
    action(354)->trigger();
    // bus4 already had this order, so the command must set it and not flip it; flipping would
    // leave the two buses different.
    EXPECT_TRUE(manager->get_nodes(-1)->get_node_lsb_to_msb(bus5));
    EXPECT_TRUE(manager->get_nodes(-1)->get_node_lsb_to_msb(bus4));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(hints.take().back(), 0x20000001u);
    action(356)->trigger();
    EXPECT_FALSE(manager->get_nodes(-1)->get_node_lsb_to_msb(bus5));
    EXPECT_FALSE(manager->get_nodes(-1)->get_node_lsb_to_msb(bus4));
    // Each command adds one step for the two buses together, so the second makes two.
    EXPECT_EQ(undo_steps(), steps + 2);
}

TEST_F(ViewFormatTest, AlignmentRepaintsAndLeavesTheDocumentAlone)
{
    view->show();
    // Lets the first paints of the newly shown view go by before the counter is installed.
    QApplication::processEvents();
    int paints = 0;
    // A local class cannot carry Q_OBJECT; none is needed, since it only overrides a virtual
    // function.
    struct PAINT_COUNTER : QObject {
        int* count;
        explicit PAINT_COUNTER(int* out) : count(out) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::Paint ? 1 : 0;
            // False lets the event go on to the view, so it still paints while being counted.
            return false;
        }
    } counter(&paints);
    view->installEventFilter(&counter);
    HINT_RECORDER hints(manager);
    const int steps = undo_steps();
    const bool modified = manager->get_session()->is_modified();
    // Left, not left, left: whatever the option was at the start, it changes at least twice.
    for (bool left : {true, false, true}) {
        paints = 0;
        update_alignment();
        action(left ? 328 : 329)->trigger();
        EXPECT_EQ(manager->cfg_align_left(), left);
        // Repaints are queued, so the events have to run before the count is read.
        QApplication::processEvents();
        EXPECT_GT(paints, 0) << left;
        update_alignment();
        EXPECT_TRUE(action(328)->isEnabled());
        EXPECT_EQ(action(328)->isChecked(), left);
        EXPECT_EQ(action(329)->isChecked(), !left);
    }
    // No hint, no undo step and no change of the modified flag: alignment belongs to the display,
    // not to the document.
    EXPECT_TRUE(hints.take().empty());
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(manager->get_session()->is_modified(), modified);
    view->removeEventFilter(&counter);
}

TEST_F(ViewFormatTest, WithoutANodeListAlignmentIsOff)
{
    // With the document closed the update still has to work, and it clears both check marks
    // although one of the two is set in normal use.
    manager->close_document();
    update_alignment();
    for (int id : {328, 329}) {
        EXPECT_FALSE(action(id)->isEnabled()) << id;
        EXPECT_FALSE(action(id)->isChecked()) << id;
    }
}

TEST_F(ViewFormatTest, AFormatActionWithoutADisplayTypeIsAnInternalError)
{
    select({bus5});
    // 15 is one past the highest type in k_formats, and the empty variant holds no number at all.
    for (const QVariant& data : {QVariant(15), QVariant()}) {
        QAction entry(QStringLiteral("states"));
        entry.setData(data);
        // The statement runs in a child process, so the test itself survives the abort. The direct
        // connection makes the slot run inside that statement.
        EXPECT_DEATH(QMetaObject::invokeMethod(view, "on_bus_display_format", Qt::DirectConnection,
                                               Q_ARG(QAction*, &entry)),
                     "nDisplayType != WEND_GTYPE_INVALID");
    }
}
