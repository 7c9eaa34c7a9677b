// The grid's context menus, the routing of the window's actions to the grid whatever has the
// focus, and which menu opens where.
#include <QActionGroup>
#include <QFocusEvent>
#include <QMenu>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "malq_resources.h"
#include "support/karv_view_test_support.h"

namespace {
// Pins the grid's context menus, their actions and the routes behind them to literal ids and slot
// names. The fixture flattens a menu into a list of action ids, looking up each action in the
// manager, so one vector comparison covers content and order. Routes are counted on their senders,
// then undone by disconnecting, which proves that they existed. The later tests add nodes and ask
// the view which menu key a position gives and how that changes the selection. SEP and SUB are
// negative so that they cannot equal an id, which the search starts at 1.
constexpr int SEP = -1;
constexpr int SUB = -2;

// Reaches QObject::receivers, which only a subclass may call.
struct RECEIVERS : QObject {
    using QObject::receivers;
};
// receivers is protected in QObject. Named through RECEIVERS it is accessible, yet its pointer
// still has QObject's member type, so it applies to a sender of any class without a cast. The
// signal must come from SIGNAL(), because receivers expects the code character that the macro puts
// in front.
int receiver_count(const QObject* sender, const char* signal)
{
    return (sender->*(&RECEIVERS::receivers))(signal);
}

class ViewMenusTest : public KARV_VIEW_TEST {
protected:
    std::vector<int> entries(int key)
    {
        std::vector<int> ids;
        // value() gives a null pointer for a key that is not there. The expectation then reports
        // the key, and the empty list lets the caller go on to its other cases.
        QMenu* menu = view->m_menus.value(key);
        EXPECT_NE(menu, nullptr) << key;
        if (menu == nullptr) {
            return ids;
        }
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                ids.push_back(SEP);
            } else if (action->menu() != nullptr) {
                // Only the presence of a submenu is recorded; its own entries are not walked.
                ids.push_back(SUB);
            } else {
                ids.push_back(id_of(action));
            }
        }
        return ids;
    }
    // Searches ids 1 to 999 for the same action pointer. An action the manager does not know gives
    // 0, which is in none of the expected lists, so it shows up as a mismatch.
    int id_of(QAction* action)
    {
        for (int id = 1; id < 1000; ++id) {
            if (manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)) == action) {
                return id;
            }
        }
        return 0;
    }
    QAction* action(int id) { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)); }
    // Hands the event straight to the view. The application's focus widget does not change, so the
    // handlers run without an active window, and they have finished when sendEvent returns.
    void focus(QEvent::Type type, Qt::FocusReason reason = Qt::OtherFocusReason)
    {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(view, &event);
    }
};
}  // namespace

TEST_F(ViewMenusTest, EachKeyHoldsItsEntriesInOrder)
{
    struct CASE {
        int key;
        std::vector<int> ids;
    };
    // Shared by keys 9 and 21 below.
    const std::vector<int> condition = {227, SEP, 226, 230, 228, 229, 232, 231, 234, 233, SEP, 225, SEP,
                                        368, 373, 370, 374, 371, 369, SEP, 372};
    const CASE cases[] = {
        {2, {120, 513, SEP, 178, 179, SEP, 349, 350, 351, SEP, SUB, 326, 358, SEP, 327, 361, SEP, SUB, SEP, 352,
             377, 378, 362, SEP, 355, SEP, 344, SEP, 353, SEP, 328, 329, SEP, 360, 359, SEP, 356, 354, SEP, SUB}},
        {1, {363, 357, 347}},
        {5, {346, 345}},
        {6, {376, 375}},
        {7, {365, 364}},
        {8, {367, 366}},
        {9, condition},
        {21, condition},
        {23, {712, 710, 711, SEP, 713, 717, 714, SEP, 718, 719, SEP, 728, 729, 730, 708}},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(entries(c.key), c.ids) << "key " << c.key;
    }
    // The same menu object, not merely two menus with equal entries.
    EXPECT_EQ(view->m_menus.value(9), view->m_menus.value(21));
    EXPECT_FALSE(view->m_menus.contains(0));
    EXPECT_FALSE(view->m_menus.contains(22));
    EXPECT_EQ(view->m_condition_menu_count, 21);
    // In the id list the last entry is just SUB; this checks which submenu it is: the frame's own
    // menu, not a copy.
    EXPECT_EQ(view->m_menus.value(2)->actions().last()->menu(), frame->get_bus_display_format_menu());
}

TEST_F(ViewMenusTest, ConditionActionsCarryTheirConditionAndIcon)
{
    struct CASE {
        int id;
        int condition;
        int icon;  // 0: none
    };
    // The condition is the integer held in the action's data. For 368 that is 8, with icon 691;
    // for 227 it is 9, and the 0 skips the icon comparison.
    const CASE cases[] = {{368, 8, 691}, {373, 4, 695}, {370, 6, 693}, {374, 5, 696}, {371, 3, 694},
                          {369, 7, 692}, {227, 9, 0},   {226, 10, 0},  {233, 17, 0}};
    for (const CASE& c : cases) {
        EXPECT_EQ(action(c.id)->data().toInt(), c.condition) << c.id;
        if (c.icon != 0) {
            // Icons have equal cache keys when they share their data, so this compares identity
            // without rendering a pixmap.
            EXPECT_EQ(action(c.id)->icon().cacheKey(), malq_get_icon(static_cast<MALQ_ICON_ENUM>(c.icon)).cacheKey())
                << c.id;
        }
    }
    // The single-bit conditions are one exclusive group; the bus conditions another.
    ASSERT_NE(action(368)->actionGroup(), nullptr);
    EXPECT_EQ(action(368)->actionGroup(), action(371)->actionGroup());
    EXPECT_NE(action(368)->actionGroup(), action(226)->actionGroup());
    EXPECT_TRUE(action(368)->actionGroup()->isExclusive());
}

TEST_F(ViewMenusTest, RoutesStandFromTheStartAndFocusCyclesLeaveThem)
{
    QActionGroup* conditions = action(368)->actionGroup();
    const char* signal = SIGNAL(triggered(QAction*));
    // Select All, Find and Find Next are the window's, which hands them to the grid.
    const int window_only = receiver_count(action(513), SIGNAL(triggered(bool)));
    // Taken before this test sends a focus event, so the route cannot depend on one.
    EXPECT_EQ(receiver_count(conditions, signal), 1);
    // A handler that connected on every focus in, but skipped the disconnect when a popup or menu
    // bar took the focus, would raise the count with each round.
    for (Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        focus(QEvent::FocusIn);
        focus(QEvent::FocusOut, reason);
    }
    // The loop ends with the focus out; this brings it back, so the counts below are taken in the
    // focused state.
    focus(QEvent::FocusIn);
    EXPECT_EQ(receiver_count(conditions, signal), 1);
    // Compared with the count from the start, since the window's own receivers are included in it.
    EXPECT_EQ(receiver_count(action(513), SIGNAL(triggered(bool))), window_only);
    EXPECT_EQ(receiver_count(action(356)->actionGroup(), signal), 1);
    // The focus leaves the states as the menus' updates set them.
    action(373)->setEnabled(true);
    // The action was enabled by hand just before; losing the focus must not disable it.
    focus(QEvent::FocusOut);
    EXPECT_TRUE(action(373)->isEnabled());
}

TEST_F(ViewMenusTest, EachTableEntryReachesItsSlotExactlyOnce)
{
    // The routed entries: id, slot, and whether the action's group carries the choice.
    struct ENTRY {
        int id;
        const char* slot;
    };
    // The order matters: the loop compares entry i with m_action_slots[i].
    const ENTRY table[] = {
        {349, "on_find_bus_value()"}, {350, "on_find_next_bus_value()"}, {351, "on_find_previous_bus_value()"},
        {326, "on_node_insert()"}, {358, "on_plugin_options()"}, {327, "on_node_add_state_machine()"},
        {361, "on_node_recreate_state_machine_mnemonics()"}, {352, "on_node_group()"}, {377, "on_node_ungroup()"},
        {378, "on_node_ungroup_nested_groups()"}, {362, "on_node_rename()"}, {355, "on_mnemonic_table_setup()"},
        {344, "show_list_view()"}, {353, "on_invert_signal()"}, {328, "on_view_align_left()"},
        {329, "on_view_align_right()"}, {360, "on_change_node_pre_syn()"}, {359, "on_change_node_post_fit()"},
        {356, "on_bus_order(QAction *)"}, {335, "on_bus_display_format(QAction *)"}, {363, "on_node_set_alias()"},
        {357, "on_node_paste_alias()"}, {347, "on_node_remove_alias()"}, {346, "on_data_enable()"},
        {345, "on_data_disable()"}, {376, "on_trigger_enable()"}, {375, "on_trigger_disable()"},
        {365, "on_storage_enable()"}, {364, "on_storage_disable()"}, {367, "on_transition_enable()"},
        {366, "on_transition_disable()"}, {368, "on_trigger_condition(QAction *)"},
        {372, "on_insert_trigger_value()"}, {226, "on_trigger_condition(QAction *)"},
        {225, "on_comparison_trigger()"}, {712, "on_insert_time_bar()"}, {710, "on_delete_time_bar()"},
        {711, "on_delete_all_time_bars()"}, {713, "on_insert_master_time_bar()"},
        {717, "on_insert_master_time_bar()"}, {714, "on_move_master_time_bar()"}, {718, "on_sample_numbers()"},
        {719, "on_time_units()"}, {728, "on_fit_in_window()"}, {729, "on_zoom_in()"}, {730, "on_zoom_out()"},
        {708, "on_center_on_trigger()"}, {715, "on_next_transition()"}, {716, "on_previous_transition()"},
    };
    // Fatal on purpose: with unequal sizes the indexing below could run past the end.
    ASSERT_EQ(view->m_action_slots.size(), int(std::size(table)));
    struct ROUTE {
        QObject* sender;
        const char* signal;
        QObject* receiver;
        QByteArray method;
    };
    std::vector<ROUTE> routes;
    // Both maps are keyed by sender and signal text: the first counts the table's routes there,
    // the second holds the receivers found before anything is disconnected. The text is a
    // std::string so that keys compare by content and not by pointer.
    std::map<std::pair<QObject*, std::string>, int> expected_extra;
    std::map<std::pair<QObject*, std::string>, int> connected;
    for (size_t i = 0; i < std::size(table); ++i) {
        const ENTRY& entry = table[i];
        EXPECT_EQ(int(view->m_action_slots[int(i)].first), entry.id) << i;
        EXPECT_EQ(view->m_action_slots[int(i)].second, QLatin1String(entry.slot)) << i;
        // Normalizing removes the blank, so "on_bus_order(QAction *)" becomes
        // "on_bus_order(QAction*)", the form that the search for the argument and indexOfSlot
        // need.
        const QByteArray normalized = QMetaObject::normalizedSignature(entry.slot);
        const bool by_group = normalized.contains("(QAction*)");
        // A slot that takes the action is fed by the group's signal, which passes the chosen
        // member; the others listen to the action itself.
        QObject* sender = by_group ? static_cast<QObject*>(action(entry.id)->actionGroup()) : action(entry.id);
        ASSERT_NE(sender, nullptr) << entry.id;
        const char* signal = by_group ? SIGNAL(triggered(QAction*)) : SIGNAL(triggered(bool));
        // The grid has every slot of the table but the insertion, which the manager takes.
        QObject* receiver = entry.id == 326 ? static_cast<QObject*>(manager) : view;
        EXPECT_GE(receiver->metaObject()->indexOfSlot(normalized.constData()), 0) << entry.slot;
        // Builds at run time what SLOT() makes from a literal: the slot code digit followed by the
        // signature.
        routes.push_back({sender, signal, receiver, QByteArray::number(QSLOT_CODE) + normalized});
        const auto key = std::make_pair(sender, std::string(signal));
        ++expected_extra[key];
        connected[key] = receiver_count(sender, signal);
    }
    // The groups that carry a choice hold the members of their menus.
    EXPECT_EQ(action(356)->actionGroup()->actions(), (QList<QAction*>{action(356), action(354)}));
    EXPECT_EQ(action(335)->actionGroup(), action(340)->actionGroup());
    EXPECT_EQ(action(368)->actionGroup(), action(369)->actionGroup());
    EXPECT_EQ(action(226)->actionGroup(), action(233)->actionGroup());
    // These ids must stay out of the table; 290, for one, is connected to the view directly, as a
    // later test shows.
    for (int id : {290, 291, 292}) {
        for (const auto& pair : view->m_action_slots) {
            EXPECT_NE(int(pair.first), id);
        }
    }

    // Connected once when the grid was made: each route undone once leaves none of them.
    focus(QEvent::FocusIn);
    focus(QEvent::FocusOut);
    // disconnect returns true only if it removed something, so each pass proves that the route
    // existed.
    for (const ROUTE& route : routes) {
        EXPECT_TRUE(QObject::disconnect(route.sender, route.signal, route.receiver, route.method.constData()))
            << route.method.constData();
    }
    // One disconnect removes all duplicates of a connection, so the count reveals them. A route
    // made twice would start at 2 and drop to 0, while 2 - 1 = 1 is expected here.
    for (const auto& extra : expected_extra) {
        EXPECT_EQ(receiver_count(extra.first.first, extra.first.second.c_str()), connected[extra.first] - extra.second)
            << extra.first.second;
    }
    // A second attempt must find nothing left to remove.
    for (const ROUTE& route : routes) {
        EXPECT_FALSE(QObject::disconnect(route.sender, route.signal, route.receiver, route.method.constData()))
            << route.method.constData();
    }
}

TEST_F(ViewMenusTest, ASlotTheGridLacksGoesToTheManager)
{
    // The grid has no on_node_insert: the manager's takes the action.
    EXPECT_TRUE(QObject::disconnect(action(326), SIGNAL(triggered(bool)), manager, SLOT(on_node_insert())));
    // This one goes to the view, though the action has no entry in the table of slots.
    EXPECT_TRUE(QObject::disconnect(action(290), SIGNAL(triggered(bool)), view, SLOT(on_select_lock_mode_all())));
}

TEST_F(ViewMenusTest, AnActionSlotWithoutGroupIsAnInternalError)
{
    // The slot takes a QAction, so the connection needs a group, and action 120 has none. The
    // death test runs the call in a child process and matches the text against its error output,
    // so this process carries on.
    EXPECT_DEATH(view->karv_try_connect(static_cast<MALQ_ACTION_ENUM>(120), "on_plugin(QAction *)"), "group != NULL");
}

TEST_F(ViewMenusTest, TheMenuKeyFollowsTheCell)
{
    add({"top|a", "top|b", "top|c"});
    struct CASE {
        const char* what;
        int row;
        int column;
        int key;
    };
    // Rows 0 to 2 lie above the nodes; row 3 is the first node. A node cell gives its column's key
    // where there is such a menu, as column 5 gives 5, and otherwise falls back to 2.
    const CASE cases[] = {
        {"header of the trigger enable", 1, 6, 2},
        {"lower header of a level", 2, 12, 2},
        {"title strip", 0, 2, 2},
        {"node alias", 3, 1, 1},
        {"node data enable", 3, 5, 5},
        {"node type: no menu of its own", 3, 0, 2},
    };
    for (const CASE& c : cases) {
        QRect cell;
        ASSERT_TRUE(view->get_cell_rect(c.row, c.column, &cell)) << c.what;
        EXPECT_EQ(view->prepare_context_menu(cell.center(), false, nullptr), c.key) << c.what;
    }
    // Below the last row: the name menu.
    EXPECT_EQ(view->prepare_context_menu(QPoint(10, 590), false, nullptr), 2);
}

TEST_F(ViewMenusTest, ANodeRowSelectsItselfUnlessSelected)
{
    add({"top|a", "top|b", "top|c"});
    select({0, 2});
    // Row 4 is node 1, since nodes start at row 3. It is outside the selection {0, 2}, so it
    // replaces it.
    view->prepare_context_menu(in_cell(4, 2), false, nullptr);
    EXPECT_EQ(selected(), std::vector<int>({1}));
    select({0, 2});
    // Row 5 is node 2, already selected: the whole selection stays, and m_node records the node
    // under the pointer.
    view->prepare_context_menu(in_cell(5, 2), false, nullptr);
    EXPECT_EQ(selected(), std::vector<int>({0, 2}));
    EXPECT_EQ(view->m_node, 2);
}

TEST_F(ViewMenusTest, AConditionCellRecordsItsLevel)
{
    add({"top|a"});
    // The setup tab of a new trigger shows level 1 only.
    EXPECT_EQ(view->prepare_context_menu(in_cell(3, 12), false, nullptr), 12);
    // Levels are stored from 0, so level 1 in column 12 is recorded as 0.
    EXPECT_EQ(view->m_context_level, 0);
}

TEST_F(ViewMenusTest, TheMenuKeyOpensForTheFirstSelectedName)
{
    add({"top|a", "top|b", "top|c"});
    select({1, 2});
    QPoint where;
    // The centre of the widget lies on some other cell: the key press ignores it.
    EXPECT_EQ(view->prepare_context_menu(in_cell(3, 5), true, &where), 2);
    // Node 1 is the first selected, which is row 4, and column 2 holds the name. The point passed
    // in lies in column 5, where a mouse click would have given key 5.
    EXPECT_EQ(where, in_cell(4, 2));
    EXPECT_EQ(selected(), std::vector<int>({1, 2}));
    select({});
    // With nothing selected the key is still 2, and the call selects nothing by itself.
    EXPECT_EQ(view->prepare_context_menu(in_cell(3, 5), true, &where), 2);
    EXPECT_TRUE(selected().empty());
}
