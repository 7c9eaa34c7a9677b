// The condition menu of the setup grid: its commands, enabled entries, check marks and
// mnemonic entries, and the level-type combos.
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <algorithm>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/karv_session_object.h"
#include "fibber.h"
#include "support/karv_view_test_support.h"
#include "trigger/karv_trigger_compare_dlg.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "wend_data_mnemonics.h"
#include "wend_data_mnemonics_table.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"

namespace {
// Tests compare against lists in this order, so a case that expected two marks would have to name
// them as they stand here, not in numeric order.
const std::vector<int> k_bus_ids = {227, 226, 230, 228, 229, 232, 231, 234, 233};

// Tests drive the condition menu without opening it. They set the level type, the selection and
// m_context_level, call on_update_trigger_condition_menu, then read the state of the actions. A
// command started with run() works on that same selection and context level, so both must be set
// before either call.
class ViewConditionsTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        // The base class goes first, because the trigger and view used below belong to it.
        KARV_VIEW_TEST::SetUp();
        // Four levels make the indices 0 to 3 valid, and the tests use both ends of that range.
        ASSERT_TRUE(trigger->set_trigger_level_count(4));
        // The level count was changed on the trigger directly, so the view is handed the hint by
        // hand to catch up.
        view->on_update(nullptr, 0x20000001);
    }
    QAction* action(int id) { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)); }
    QMenu* menu() { return view->m_menus.value(12); }
    // A bus of width leaves named prefix|0.. after the rows there are; its head's row.
    int add_bus(const std::string& prefix, int width)
    {
        // The row count before the insert becomes the head's row. Grouping puts the head there and
        // moves the leaves down by one. On an empty grid a bus of width 2 has its head at row 0
        // and its leaves at 1 and 2, and the next row added is 3.
        const int head = view->get_node_row_count();
        for (int k = 0; k < width; ++k) {
            const std::string name = prefix + "|" + std::to_string(k);
            // The helper returns a value, and the ASSERT macros of gtest work only in functions
            // returning void, so the checks here are EXPECT.
            EXPECT_TRUE(trigger->insert_node(name.c_str(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        }
        // Both ends of the range are inclusive and still count the leaves as they stood before the
        // head was put in.
        EXPECT_TRUE(trigger->group_node(head, head + width - 1, false));
        view->resizeEvent(nullptr);
        EXPECT_TRUE(view->is_group_head(head));
        return head;
    }
    void set_level_type(int level, int type)
    {
        // A false from set_advanced_trigger is accepted when the level already has the wanted
        // type, so asking for the current type again passes. A failed assertion leaves this helper
        // only; the calling test runs on.
        ASSERT_TRUE(trigger->set_advanced_trigger(level, type) || trigger->get_trigger_level_type(level) == type);
        view->on_update(nullptr, 0x20000001);
    }
    // Returns the checked entries as a list, so that one comparison catches a missing mark as well
    // as one too many.
    std::vector<int> checked_bus_ids()
    {
        std::vector<int> ids;
        for (int id : k_bus_ids) {
            if (action(id)->isChecked()) {
                ids.push_back(id);
            }
        }
        return ids;
    }
};
}  // namespace

TEST_F(ViewConditionsTest, ColumnFifteenSetsLevelThreeOfTheClickedRowOnly)
{
    // These become nodes 0 and 1. Node 0 is selected so that the click on the other row has a
    // selection to replace.
    add({"top|a", "top|b"});
    select({0});
    // Node rows begin at grid row 3, so grid row 4 is node 1. Column 15 is level 3.
    view->prepare_context_menu(in_cell(4, 15), false, nullptr);
    EXPECT_EQ(view->m_context_level, 3);
    // A click outside the selection moves the selection to the clicked row, and the command below
    // then works on that row.
    EXPECT_EQ(selected(), std::vector<int>({1}));
    HINT_RECORDER recorder(manager);
    run("on_trigger_condition", action(371));  // High
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 3), WEND_CTYPE_HIGH);
    // The two neighbours of the changed cell stay as they were: the same node one level lower, and
    // the same level of the node that was selected before the click.
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 2), WEND_CTYPE_DONT_CARE);
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 3), WEND_CTYPE_DONT_CARE);
    // Not a power-up view: no compile-status recheck, only the refill.
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
}

TEST_F(ViewConditionsTest, EntriesAndMarksByLevelType)
{
    const int bus = add_bus("bus", 2);
    add({"top|plain"});
    // The head and its two leaves take three rows, so the plain node comes at bus + 3.
    const int plain = bus + 3;
    struct CASE {
        const char* what;
        int type;
        std::vector<int> selection;
        // Each flag is checked through sample actions: 226 and 233 for the bus entries, 227 for
        // the all-bus entry, 225 for the comparison and 371 for the single-bit entries.
        bool bus_entries, all_bus_entry, comparison, single_bit;
        std::vector<int> checked;
    };
    // Types 0, 1 and 2 are basic AND, basic OR and comparison. Bus entries need a selection of
    // buses alone and a level that is not basic AND; one plain row among them turns the entries
    // off. The mark on 226 at a basic AND level is independent of its being enabled: it is checked
    // while disabled.
    const CASE cases[] = {
        {"basic AND, the bus", 0, {bus}, false, false, false, true, {226}},
        {"basic OR, the bus", 1, {bus}, true, true, false, true, {}},
        {"comparison, the bus", 2, {bus}, true, true, true, true, {}},
        {"basic AND, mixed", 0, {bus, plain}, false, false, false, true, {226}},
        {"basic OR, mixed", 1, {bus, plain}, false, false, false, true, {}},
        {"comparison, mixed", 2, {bus, plain}, false, false, false, true, {}},
    };
    for (const CASE& c : cases) {
        // The same level changes type from case to case, so marks and enabled states left by the
        // case before must be replaced by each update.
        set_level_type(1, c.type);
        select(c.selection);
        // Stands in for the right click, which would otherwise set the level through
        // prepare_context_menu.
        view->m_context_level = 1;
        view->on_update_trigger_condition_menu();
        EXPECT_EQ(action(226)->isEnabled(), c.bus_entries) << c.what;
        EXPECT_EQ(action(233)->isEnabled(), c.bus_entries) << c.what;
        EXPECT_EQ(action(227)->isEnabled(), c.all_bus_entry) << c.what;
        EXPECT_EQ(action(225)->isEnabled(), c.comparison) << c.what;
        EXPECT_EQ(action(371)->isEnabled(), c.single_bit) << c.what;
        EXPECT_EQ(checked_bus_ids(), c.checked) << c.what;
    }
    // A bus condition set: its entry is checked at a Basic OR level.
    set_level_type(1, 1);
    // The context level is still 1 from the loop, the level that was just made basic OR.
    select({bus});
    run("on_trigger_condition", action(230));
    // The condition is read at the head's row, so a bus condition is stored for the bus itself.
    EXPECT_EQ(trigger->get_node_trigger_condition(bus, 1), 11);
    view->on_update_trigger_condition_menu();
    EXPECT_EQ(checked_bus_ids(), std::vector<int>({230}));
}

TEST_F(ViewConditionsTest, AnEnabledComparisonIsCheckedAndItsMembersLoseTheBitEntries)
{
    const int bus = add_bus("bus", 3);
    set_level_type(0, 2);
    // The comparison is enabled at the head's row. The members are not touched, yet their menu
    // changes below.
    ASSERT_TRUE(trigger->set_comparison_trigger_enabled(bus, 0, true, false));
    view->m_context_level = 0;
    select({bus});
    view->on_update_trigger_condition_menu();
    EXPECT_TRUE(action(225)->isChecked());
    // The comparison mark stands alone: no bus condition is marked beside it.
    EXPECT_TRUE(checked_bus_ids().empty());
    // bus + 1 is the first leaf of the bus.
    select({bus + 1});
    view->on_update_trigger_condition_menu();
    // While the bus has its comparison enabled at this level, a single leaf cannot be given a bit
    // condition of its own.
    EXPECT_FALSE(action(371)->isEnabled());
    // A comparison belongs to a whole bus, so a leaf is not offered one either.
    EXPECT_FALSE(action(225)->isEnabled());
}

TEST_F(ViewConditionsTest, NothingIsOfferedWithoutAnEditableEnabledLevel)
{
    add({"top|a"});
    select({0});
    view->m_context_level = 0;
    view->on_update_trigger_condition_menu();
    // Shows that the entry is enabled to begin with, so that the refusals below come from the
    // changes made in between.
    EXPECT_TRUE(action(371)->isEnabled());
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    // The running acquisition is what closes the menu here. The same call with the not-running
    // state takes it back further down.
    manager->set_instance_acq_state(0, KARV_HINT_ACQ_STARTED);
    view->on_update_trigger_condition_menu();
    // One sample from each part of the menu, with the id printed on failure to tell which one
    // stayed enabled.
    for (int id : {371, 226, 225, 372}) {
        EXPECT_FALSE(action(id)->isEnabled()) << id;
    }
    // The acquisition is put back first, so the second refusal does not rest on the running state
    // but is checked with an empty selection.
    manager->set_instance_acq_state(0, KARV_HINT_ACQ_NOT_RUNNING);
    select({});
    view->on_update_trigger_condition_menu();
    EXPECT_FALSE(action(371)->isEnabled());
}

TEST_F(ViewConditionsTest, InsertTriggerValueNeedsEqualWidthsAndAppliesTheLowerBusFormat)
{
    // The buses take rows 0 to 16, 17 to 25 and 26 to 34, the head first in each.
    const int wide = add_bus("wide", 16);
    const int upper = add_bus("upper", 8);
    const int lower = add_bus("lower", 8);
    // The two buses of equal width start with different formats, so the check after the command
    // can tell whose format was taken over.
    ASSERT_TRUE(manager->set_node_group_display_type(upper, WEND_GTYPE_BINARY));
    ASSERT_TRUE(manager->set_node_group_display_type(lower, WEND_GTYPE_HEX));
    view->m_context_level = 0;
    // Widths 16 and 8 differ, so one value cannot serve both buses and the command is refused.
    select({wide, lower});
    EXPECT_FALSE(ask("on_update_insert_trigger_value"));
    select({upper, lower});
    ASSERT_TRUE(ask("on_update_insert_trigger_value"));
    int shown_width = 0;
    // The handler must be in place before the command runs, because the modal dialog holds the
    // test inside run() until something closes it.
    on_next_modal<KARV_TRIGGER_VALUE_DLG>([&shown_width](KARV_TRIGGER_VALUE_DLG* dialog) {
        shown_width = dialog->get_width();
        // The digits are taken as hexadecimal, the format of the lower bus, although the upper bus
        // is still binary at this moment.
        dialog->get_value_edit()->setText("5a");
        dialog->get_ok_button()->click();
    });
    HINT_RECORDER recorder(manager);
    run("on_insert_trigger_value");
    EXPECT_EQ(shown_width, 8);
    // One refill covers the whole command, however many buses and members it changes.
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
    for (int bus : {upper, lower}) {
        WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
        ASSERT_TRUE(manager->get_node_group_display_type(bus, &type));
        // For the upper bus this is a change from binary; for the lower one the format stays.
        EXPECT_EQ(type, WEND_GTYPE_HEX) << bus;
        // 5a, most significant member first.
        std::string bits;
        for (int member = bus + 1; member <= bus + 8; ++member) {
            // Members are read from the row below the head downwards. Only HIGH counts as 1;
            // whatever else is stored reads as 0.
            bits += trigger->get_node_trigger_condition(member, 0) == WEND_CTYPE_HIGH ? '1' : '0';
        }
        EXPECT_EQ(bits, "01011010") << bus;
    }
    // The first member of the wide bus was selected only during the refused attempt, so it must
    // have kept its condition.
    EXPECT_EQ(trigger->get_node_trigger_condition(wide + 1, 0), WEND_CTYPE_DONT_CARE);
    // A cancelled dialog changes nothing.
    on_next_modal<KARV_TRIGGER_VALUE_DLG>([](KARV_TRIGGER_VALUE_DLG* dialog) { dialog->reject(); });
    run("on_insert_trigger_value");
    EXPECT_TRUE(without_modified(recorder.take()).empty());
}

// A bus shown by its mnemonic table: the value goes in and the bus is shown by its table again,
// not in the binary the value is applied in.
TEST_F(ViewConditionsTest, InsertTriggerValueShowsABusByItsTableAgain)
{
    const int bus = add_bus("state", 4);
    // The test adds no table of this name itself; it needs only the name to survive the command.
    ASSERT_TRUE(manager->set_node_mnemonics_table_name(bus, QStringLiteral("codes")));
    ASSERT_TRUE(manager->set_node_group_display_type(bus, WEND_GTYPE_MNEMONIC));
    view->m_context_level = 0;
    select({bus});
    on_next_modal<KARV_TRIGGER_VALUE_DLG>([](KARV_TRIGGER_VALUE_DLG* dialog) {
        // The value 4 spread over four members gives 0100, so exactly the second member goes high.
        dialog->get_value_edit()->setText("4h");
        dialog->get_ok_button()->click();
    });
    run("on_insert_trigger_value");
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    ASSERT_TRUE(manager->get_node_group_display_type(bus, &type));
    // Both the display type and the table name must be back. Checking the type alone would miss a
    // bus that lost its table on the way.
    EXPECT_EQ(type, WEND_GTYPE_MNEMONIC);
    QString table;
    manager->get_node_mnemonics_table_name(bus, &table);
    EXPECT_EQ(table, "codes");
    std::string bits;
    for (int member = bus + 1; member <= bus + 4; ++member) {
        bits += trigger->get_node_trigger_condition(member, 0) == WEND_CTYPE_HIGH ? '1' : '0';
    }
    EXPECT_EQ(bits, "0100");
}

TEST_F(ViewConditionsTest, AdvancedOnLevelTwoOverTwoAdvancedLevelsShowsTabFour)
{
    // Advanced levels keep their objects in the session's object tree.
    WEND_TX_SESSION* plain = manager->m_tx_session;
    // The new session is made and filled before it replaces the one the base class set up.
    auto* session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session->create_session("levels.lmq"));
    // The manager is pointed at the new session and its instance chosen before the former session
    // is deleted, so it does not go on holding a deleted one.
    manager->m_tx_session = session;
    manager->set_instance(0);
    delete plain;
    // Starts from tab 1, so that the 4 expected below can only come from a change.
    manager->get_tx_instance()->set_position_data("active tab", 1);
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    // The pointer from SetUp belongs to the deleted session and must be fetched again before use.
    // The new trigger also needs its four levels set again.
    trigger = manager->get_trigger_object();
    ASSERT_TRUE(trigger->set_trigger_level_count(4));
    view->on_update(nullptr, 0x20000001);
    add({"top|a"});
    set_level_type(0, 3);
    set_level_type(1, 3);
    HINT_RECORDER recorder(manager);
    // The combo of a level sits at index level + 3, and the combo's own index is the level type,
    // so this sets level 2 to type 3.
    view->m_level_combo[2 + 3].setCurrentIndex(3);
    EXPECT_EQ(trigger->get_trigger_level_type(2), 3);
    // Levels 0 and 1 are already advanced, so level 2 is the third: the starting tab 1 plus three
    // advanced levels gives 4.
    EXPECT_EQ(manager->get_tx_instance()->get_position_data("active tab"), 4);
    const HINTS hints = without_modified(recorder.take());
    // The hint may come anywhere among the others; only its presence counts.
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000040u), hints.end());
    // In a regression run the layout is told directly, not through the broadcast.
    tst_set_regtest_mode(true);
    // Level 3 gets type 1, a basic OR.
    view->m_level_combo[3 + 3].setCurrentIndex(1);
    // The mode is set through a free function and not through the fixture, so it is turned off at
    // once, before a check could end the test early.
    tst_set_regtest_mode(false);
    EXPECT_EQ(trigger->get_trigger_level_type(3), 1);
    const HINTS direct = without_modified(recorder.take());
    EXPECT_EQ(std::find(direct.begin(), direct.end(), 0x20000040u), direct.end());
}

TEST_F(ViewConditionsTest, MnemonicEntriesOncePerShowing)
{
    WEND_DATA_MNEMONICS* mnemonics = manager->get_tx_session()->get_data_session()->get_mnemonics();
    // The table is two bits wide, like both buses below; its entries are keyed by bit strings of
    // that width.
    WEND_DATA_MNEMONICS_TABLE* table = mnemonics->create_table("states", 2);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->add_entry("IDLE", "00"));
    ASSERT_TRUE(table->add_entry("RUN", "01"));
    ASSERT_TRUE(table->add_entry("HALT", "11"));
    const int first = add_bus("first", 2);
    const int second = add_bus("second", 2);
    for (int bus : {first, second}) {
        manager->set_node_group_display_type(bus, WEND_GTYPE_MNEMONIC);
        ASSERT_TRUE(manager->set_node_mnemonics_table_name(bus, "states"));
        QString name;
        // The name is read back first, so that a missing entry later points at the menu and not at
        // this setup.
        ASSERT_TRUE(manager->get_node_mnemonics_table_name(bus, &name));
        ASSERT_EQ(name, QStringLiteral("states"));
    }
    select({first, second});
    view->m_context_level = 0;
    int groups = -1;
    // The update runs twice because entries left over from the first showing would only be seen in
    // the second, which would then have more than the expected four extra actions.
    for (int showing = 0; showing < 2; ++showing) {
        view->on_update_trigger_condition_menu();
        // The previous showing's entries went with their group.
        const int now = static_cast<int>(view->findChildren<QActionGroup*>().size());
        if (showing == 0) {
            // The first showing sets the count that the second one must match.
            groups = now;
        }
        EXPECT_EQ(now, groups);
        const QList<QAction*> entries = menu()->actions();
        // One separator and three table entries follow the fixed part of the menu, whose length is
        // m_condition_menu_count.
        ASSERT_EQ(entries.size(), view->m_condition_menu_count + 4) << showing;
        EXPECT_TRUE(entries.at(view->m_condition_menu_count)->isSeparator());
        EXPECT_EQ(entries.last()->text(), QStringLiteral("11 : HALT"));
        // The text is for the reader; the action carries the bare value as its data.
        EXPECT_EQ(entries.last()->data().toString(), QStringLiteral("11"));
    }
    // A plain row in the selection: no common table, no entries.
    add({"top|plain"});
    // The first bus has rows 0 to 2 and the second 3 to 5, so second + 3 is row 6, the plain node.
    select({first, second, second + 3});
    view->on_update_trigger_condition_menu();
    // The entries of the last showing are taken out as well, leaving just the fixed part.
    EXPECT_EQ(menu()->actions().size(), view->m_condition_menu_count);
}

// Mnemonics of 120 and 250 characters: each entry shows what fits, the whole "value : symbol"
// in its tool tip, and the menu stays within the screen.
TEST_F(ViewConditionsTest, ALongMnemonicShowsWhatFitsInTheMenu)
{
    WEND_DATA_MNEMONICS* mnemonics = manager->get_tx_session()->get_data_session()->get_mnemonics();
    WEND_DATA_MNEMONICS_TABLE* table = mnemonics->create_table("states", 2);
    ASSERT_NE(table, nullptr);
    const std::string middle(120, 'm');
    const std::string longest(250, 'w');
    ASSERT_TRUE(table->add_entry(middle.c_str(), "00"));
    ASSERT_TRUE(table->add_entry(longest.c_str(), "01"));
    const int bus = add_bus("first", 2);
    manager->set_node_group_display_type(bus, WEND_GTYPE_MNEMONIC);
    ASSERT_TRUE(manager->set_node_mnemonics_table_name(bus, "states"));
    select({bus});
    view->m_context_level = 0;
    view->on_update_trigger_condition_menu();
    // Skips the fixed actions and the separator, leaving only the two table entries.
    const QList<QAction*> entries = menu()->actions().mid(view->m_condition_menu_count + 1);
    ASSERT_EQ(entries.size(), 2);
    const QStringList whole{"00 : " + QString::fromStdString(middle), "01 : " + QString::fromStdString(longest)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries.at(i)->toolTip(), whole.at(i));
        const QString shown = entries.at(i)->text();
        // The cut text ends in one ellipsis character. With that taken off, the rest must be the
        // exact beginning of the whole text: "00 : mmm…" leaves "00 : mmm".
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && whole.at(i).startsWith(shown.chopped(1))) << shown.toStdString();
    }
    // A QMenu does not show the tool tips of its actions unless this property is on, and here the
    // tool tip is the only place with the full text.
    EXPECT_TRUE(menu()->toolTipsVisible());
    const QRect screen = menu()->screen()->availableGeometry();
    // The width is measured on a menu that is really shown. Unlike exec, popup returns at once, so
    // the test can go on to measure and hide it.
    menu()->popup(screen.topLeft());
    QApplication::processEvents();
    EXPECT_LE(menu()->width(), screen.width());
    menu()->hide();
}

TEST_F(ViewConditionsTest, StoredValuesOutsideTheRulesDoNotEndTheProgram)
{
    const int bus = add_bus("bus", 4);
    // A fresh bus reads its leaves' shared "Don't Care" at a Basic OR level: no bus entry.
    set_level_type(0, 1);
    select({bus});
    view->m_context_level = 0;
    ASSERT_EQ(trigger->get_node_trigger_condition(bus, 0), WEND_CTYPE_DONT_CARE);
    view->on_update_trigger_condition_menu();
    EXPECT_TRUE(checked_bus_ids().empty());
    // A stored single value whose first operand is "true": the dialog opens on its defaults.
    ASSERT_TRUE(trigger->set_comparison_trigger_operand(bus, 0, 1, WEND_CTYPE_COMPARE_TRUE, false));
    // The value 9 fits the four bits, so the operand is the only thing out of the ordinary in the
    // stored pair.
    ASSERT_TRUE(trigger->set_comparison_trigger_value(bus, 0, 1, 9, false));
    // A dialog built without arguments supplies the expected values, so the test need not repeat
    // the defaults as numbers.
    KARV_TRIGGER_COMPARE_DLG defaults;
    int operand = -1;
    int value = -1;
    // The locals are captured by reference, which works because the handler runs inside run()
    // below, while they still exist.
    on_next_modal<KARV_TRIGGER_COMPARE_DLG>([&](KARV_TRIGGER_COMPARE_DLG* dialog) {
        operand = dialog->m_operand_a;
        value = dialog->m_value_a;
        dialog->reject();
    });
    run("on_comparison_trigger");
    EXPECT_EQ(operand, defaults.m_operand_a);
    EXPECT_EQ(value, defaults.m_value_a);
    // Rejecting the dialog must not enable the comparison.
    EXPECT_FALSE(manager->is_comparison_enabled(bus, 0, -1));
}

TEST_F(ViewConditionsTest, AcceptedComparisonIsStoredInOneEdit)
{
    const int bus = add_bus("bus", 4);
    set_level_type(0, 2);
    select({bus});
    view->m_context_level = 0;
    // Operand and value are stored but not enabled, so the dialog has something to show and
    // accepting it still has something to change.
    ASSERT_TRUE(trigger->set_comparison_trigger_operand(bus, 0, 1, WEND_CTYPE_COMPARE_GREATER_THAN, false));
    ASSERT_TRUE(trigger->set_comparison_trigger_value(bus, 0, 1, 3, false));
    on_next_modal<KARV_TRIGGER_COMPARE_DLG>([](KARV_TRIGGER_COMPARE_DLG* dialog) {
        EXPECT_EQ(dialog->m_operand_a, WEND_CTYPE_COMPARE_GREATER_THAN);
        EXPECT_EQ(dialog->m_value_a, 3);
        // The bit count comes from the four leaves of the bus.
        EXPECT_EQ(dialog->m_bit_count, 4);
        dialog->get_ok_button()->click();
    });
    HINT_RECORDER recorder(manager);
    run("on_comparison_trigger");
    // The accept enables the comparison as well as storing its operand and value.
    EXPECT_TRUE(manager->is_comparison_enabled(bus, 0, -1));
    EXPECT_EQ(trigger->get_comparison_value(bus, 0, 1), 3);
    // The grid repaints the new comparison at once, as after the other condition commands.
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
    // A single undo must be enough to switch the comparison off again.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_FALSE(manager->is_comparison_enabled(bus, 0, -1));
}
