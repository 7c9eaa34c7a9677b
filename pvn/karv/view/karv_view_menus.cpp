// The grid's context menus, the routing of the window's actions to the grid while it has
// the focus, and the choice of menu for a point.
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "malq_connect.h"
#include "malq_resources.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"

namespace {
// The routed (action, slot) pairs, in the order the grid connects them.
const struct {
    // Only one action per group is listed for a slot that takes a QAction*.
    // MALQ_ACTION_BUS_MSB_FIRST also covers MALQ_ACTION_BUS_LSB_FIRST, because karv_try_connect
    // listens to their shared group.
    MALQ_ACTION_ENUM id;
    // Signature as plain text, looked up at run time. A misspelt name still compiles, but
    // karv_try_connect finds no receiver and returns without connecting it.
    const char* slot;
} k_action_slots[] = {
    {MALQ_ACTION_FIND_BUS_VALUE, "on_find_bus_value()"},
    {MALQ_ACTION_FIND_NEXT_BUS_VALUE, "on_find_next_bus_value()"},
    {MALQ_ACTION_FIND_PREVIOUS_BUS_VALUE, "on_find_previous_bus_value()"},
    {MALQ_ACTION_NODE_INSERT, "on_node_insert()"},
    {MALQ_ACTION_PLUGIN_OPTIONS, "on_plugin_options()"},
    {MALQ_ACTION_NODE_ADD_STATE_MACHINE, "on_node_add_state_machine()"},
    {MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS, "on_node_recreate_state_machine_mnemonics()"},
    {MALQ_ACTION_NODE_GROUP, "on_node_group()"},
    {MALQ_ACTION_NODE_UNGROUP, "on_node_ungroup()"},
    {MALQ_ACTION_NODE_UNGROUP_NESTED_GROUPS, "on_node_ungroup_nested_groups()"},
    {MALQ_ACTION_NODE_RENAME, "on_node_rename()"},
    {MALQ_ACTION_MNEMONIC_TABLE_SETUP, "on_mnemonic_table_setup()"},
    {MALQ_ACTION_LIST_FILE, "show_list_view()"},
    {MALQ_ACTION_INVERT_SIGNAL, "on_invert_signal()"},
    {MALQ_ACTION_ALIGN_LEFT, "on_view_align_left()"},
    {MALQ_ACTION_ALIGN_RIGHT, "on_view_align_right()"},
    {MALQ_ACTION_NODE_PRE_SYNTHESIS, "on_change_node_pre_syn()"},
    {MALQ_ACTION_NODE_POST_FITTING, "on_change_node_post_fit()"},
    {MALQ_ACTION_BUS_MSB_FIRST, "on_bus_order(QAction *)"},
    {MALQ_ACTION_FORMAT_HEX, "on_bus_display_format(QAction *)"},
    {MALQ_ACTION_SET_ALIAS, "on_node_set_alias()"},
    {MALQ_ACTION_PASTE_ALIAS, "on_node_paste_alias()"},
    {MALQ_ACTION_REMOVE_ALIAS, "on_node_remove_alias()"},
    {MALQ_ACTION_DATA_ENABLE, "on_data_enable()"},
    {MALQ_ACTION_DATA_DISABLE, "on_data_disable()"},
    {MALQ_ACTION_TRIGGER_ENABLE, "on_trigger_enable()"},
    {MALQ_ACTION_TRIGGER_DISABLE, "on_trigger_disable()"},
    {MALQ_ACTION_STORAGE_ENABLE, "on_storage_enable()"},
    {MALQ_ACTION_STORAGE_DISABLE, "on_storage_disable()"},
    {MALQ_ACTION_TRANSITION_ENABLE, "on_transition_enable()"},
    {MALQ_ACTION_TRANSITION_DISABLE, "on_transition_disable()"},
    {MALQ_ACTION_CONDITION_DONT_CARE, "on_trigger_condition(QAction *)"},
    {MALQ_ACTION_INSERT_TRIGGER_VALUE, "on_insert_trigger_value()"},
    {MALQ_ACTION_GROUP_ALL_HIGH, "on_trigger_condition(QAction *)"},
    {MALQ_ACTION_COMPARISON_TRIGGER, "on_comparison_trigger()"},
    {MALQ_ACTION_INSERT_TIME_BAR, "on_insert_time_bar()"},
    {MALQ_ACTION_DELETE_TIME_BAR, "on_delete_time_bar()"},
    {MALQ_ACTION_DELETE_ALL_TIME_BARS, "on_delete_all_time_bars()"},
    {MALQ_ACTION_INSERT_MASTER_TIME_BAR, "on_insert_master_time_bar()"},
    {MALQ_ACTION_SET_AS_MASTER_TIME_BAR, "on_insert_master_time_bar()"},
    {MALQ_ACTION_MOVE_MASTER_TIME_BAR, "on_move_master_time_bar()"},
    {MALQ_ACTION_SAMPLE_NUMBERS, "on_sample_numbers()"},
    {MALQ_ACTION_TIME_UNITS, "on_time_units()"},
    {MALQ_ACTION_FIT_IN_WINDOW, "on_fit_in_window()"},
    {MALQ_ACTION_ZOOM_IN, "on_zoom_in()"},
    {MALQ_ACTION_ZOOM_OUT, "on_zoom_out()"},
    {MALQ_ACTION_CENTER_ON_TRIGGER, "on_center_on_trigger()"},
    {MALQ_ACTION_NEXT_TRANSITION, "on_next_transition()"},
    {MALQ_ACTION_PREVIOUS_TRANSITION, "on_previous_transition()"},
};

// Condition set by each action of the condition menu, and the icon of the single-bit ones.
const struct {
    MALQ_ACTION_ENUM id;
    // build_context_menus stores this number as the action's data.
    int condition;
    // 0 means no icon is set, so the action keeps whatever icon it has.
    int icon;
} k_condition_actions[] = {
    {MALQ_ACTION_CONDITION_DONT_CARE, 8, 691},    {MALQ_ACTION_CONDITION_LOW, 4, 695},
    {MALQ_ACTION_CONDITION_FALLING_EDGE, 6, 693}, {MALQ_ACTION_CONDITION_RISING_EDGE, 5, 696},
    {MALQ_ACTION_CONDITION_HIGH, 3, 694},         {MALQ_ACTION_CONDITION_EITHER_EDGE, 7, 692},
    {MALQ_ACTION_GROUP_ANY_CHANGE, 9, 0},         {MALQ_ACTION_GROUP_ALL_HIGH, 10, 0},
    {MALQ_ACTION_GROUP_ALL_LOW, 11, 0},           {MALQ_ACTION_GROUP_ANY_HIGH, 12, 0},
    {MALQ_ACTION_GROUP_ANY_LOW, 13, 0},           {MALQ_ACTION_GROUP_ANY_RISING_EDGE, 14, 0},
    {MALQ_ACTION_GROUP_ANY_FALLING_EDGE, 15, 0},  {MALQ_ACTION_GROUP_ANY_EDGE, 16, 0},
    {MALQ_ACTION_GROUP_DONT_CARE, 17, 0},
};

// Expects the normalized form, since indexOfMethod compares signature text exactly:
// "on_bus_order(QAction *)" with its space would not be found. Inherited methods count too.
bool has_slot(const QObject* receiver, const QByteArray& normalized)
{
    return receiver->metaObject()->indexOfMethod(normalized.constData()) >= 0;
}

// Builds at run time what the SLOT() macro builds at compile time: the method code digit followed
// by the signature. The string form of QObject::connect needs that leading digit to recognise a
// slot.
QByteArray slot_text(const QByteArray& normalized)
{
    return QByteArray::number(QSLOT_CODE) + normalized;
}
}  // namespace

// Appends one entry to a menu and, when a group is given, to that group. A separator is a new
// object on each call, while other ids fetch the transaction manager's own action, so its enabled
// state, data and icon are shared with every other place that shows it.
QAction* KARV_VIEW::add_menu_action(QMenu* menu, MALQ_ACTION_ENUM id, QActionGroup* group)
{
    QAction* action = nullptr;
    if (id == MALQ_ACTION_SEPARATOR) {
        // The separator needs an owner, because QMenu::addAction does not take ownership of an
        // action passed to it.
        action = new QAction(group != nullptr ? static_cast<QObject*>(group) : menu);
        action->setSeparator(true);
    } else {
        action = menu_action(id);
    }
    // Joining a group takes the action out of any group it was in before, so an id listed in two
    // groups ends up in the last one only.
    if (group != nullptr) {
        group->addAction(action);
    }
    menu->addAction(action);
    return action;
}

// Adds the ids under a new group owned by the view. A QActionGroup is exclusive by default, so
// among checkable members checking one unchecks the others. The group is also the sender for slots
// that take a QAction*, so the split into groups decides which choices reach such a slot.
void KARV_VIEW::add_menu_group(QMenu* menu, std::initializer_list<MALQ_ACTION_ENUM> ids)
{
    auto* group = new QActionGroup(this);
    for (MALQ_ACTION_ENUM id : ids) {
        add_menu_action(menu, id, group);
    }
}

// Builds the menus and files them in m_menus under grid column numbers, which prepare_context_menu
// later uses as keys. m_frame_wnd must be set first, because the plugin, locate and display format
// sub-menus come from the frame's services.
void KARV_VIEW::build_context_menus()
{
    // One menu can be filed under several keys. Its update slot is tied to aboutToShow, so the
    // entries' states are worked out just before the menu appears rather than kept up to date all
    // the time.
    auto make_menu = [this](std::initializer_list<int> keys, const char* about_to_show) {
        auto* menu = new QMenu(this);
        for (int key : keys) {
            m_menus.insert(key, menu);
        }
        malq_safe_connect(menu, SIGNAL(aboutToShow()), this, about_to_show);
        return menu;
    };
    auto add_plain = [this](QMenu* menu, std::initializer_list<MALQ_ACTION_ENUM> ids) {
        for (MALQ_ACTION_ENUM id : ids) {
            add_menu_action(menu, id, nullptr);
        }
    };

    QMenu* name = make_menu({2}, SLOT(on_update_name_menu()));
    add_plain(name, {MALQ_ACTION_DELETE, MALQ_ACTION_SELECT_ALL, MALQ_ACTION_SEPARATOR, MALQ_ACTION_FIND,
                     MALQ_ACTION_FIND_NEXT, MALQ_ACTION_SEPARATOR, MALQ_ACTION_FIND_BUS_VALUE,
                     MALQ_ACTION_FIND_NEXT_BUS_VALUE, MALQ_ACTION_FIND_PREVIOUS_BUS_VALUE, MALQ_ACTION_SEPARATOR});
    // This sub-menu belongs to the frame services and is only linked in here; addMenu does not
    // take ownership of it.
    QMenu* plugin_menu = karv_frame_services(m_frame_wnd)->get_plugin_menu();
    name->addMenu(plugin_menu);
    malq_safe_connect(plugin_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_plugin_menu()));
    add_plain(name, {MALQ_ACTION_NODE_INSERT, MALQ_ACTION_PLUGIN_OPTIONS, MALQ_ACTION_SEPARATOR,
                     MALQ_ACTION_NODE_ADD_STATE_MACHINE, MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS,
                     MALQ_ACTION_SEPARATOR});
    MALQ_LOCATE_MENU* locate = karv_frame_services(m_frame_wnd)->get_locate_menu();
    // The locate menu is optional: when there is none, its entry and its three connections are
    // left out.
    if (locate != nullptr) {
        name->addMenu(locate);
        malq_safe_connect(locate, SIGNAL(aboutToShow()), this, SLOT(on_update_locate()));
        malq_safe_connect(locate, SIGNAL(locate_triggered(CLSID)), this, SLOT(on_locate(CLSID)));
        malq_safe_connect(locate->get_design_file_action(), SIGNAL(triggered()), this,
                          SLOT(on_locate_design_file()));
    }
    add_plain(name, {MALQ_ACTION_SEPARATOR, MALQ_ACTION_NODE_GROUP, MALQ_ACTION_NODE_UNGROUP,
                     MALQ_ACTION_NODE_UNGROUP_NESTED_GROUPS, MALQ_ACTION_NODE_RENAME, MALQ_ACTION_SEPARATOR,
                     MALQ_ACTION_MNEMONIC_TABLE_SETUP, MALQ_ACTION_SEPARATOR, MALQ_ACTION_LIST_FILE,
                     MALQ_ACTION_SEPARATOR, MALQ_ACTION_INVERT_SIGNAL, MALQ_ACTION_SEPARATOR});
    add_menu_group(name, {MALQ_ACTION_ALIGN_LEFT, MALQ_ACTION_ALIGN_RIGHT});
    name->addSeparator();
    add_menu_group(name, {MALQ_ACTION_NODE_PRE_SYNTHESIS, MALQ_ACTION_NODE_POST_FITTING});
    name->addSeparator();
    // Both bus orders must sit in one group, since the routing connects on_bus_order to the group
    // of the MSB entry only.
    add_menu_group(name, {MALQ_ACTION_BUS_MSB_FIRST, MALQ_ACTION_BUS_LSB_FIRST});
    name->addSeparator();
    // No group is made here for the format actions, yet the routing of MALQ_ACTION_FORMAT_HEX
    // asserts that it has one, so that group must exist before the routing runs.
    QMenu* format_menu = karv_frame_services(m_frame_wnd)->get_bus_display_format_menu();
    KARV_ASSERT_TEXT(format_menu != nullptr, "sub_menu != NULL");
    name->addMenu(format_menu);
    malq_safe_connect(format_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_bus_display_format_menu()));

    add_plain(make_menu({1}, SLOT(on_update_alias_menu())),
              {MALQ_ACTION_SET_ALIAS, MALQ_ACTION_PASTE_ALIAS, MALQ_ACTION_REMOVE_ALIAS});
    add_plain(make_menu({5}, SLOT(on_update_data_menu())), {MALQ_ACTION_DATA_ENABLE, MALQ_ACTION_DATA_DISABLE});
    add_plain(make_menu({6}, SLOT(on_update_trigger_menu())),
              {MALQ_ACTION_TRIGGER_ENABLE, MALQ_ACTION_TRIGGER_DISABLE});
    add_plain(make_menu({7}, SLOT(on_update_storage_menu())),
              {MALQ_ACTION_STORAGE_ENABLE, MALQ_ACTION_STORAGE_DISABLE});
    add_plain(make_menu({8}, SLOT(on_update_transition_menu())),
              {MALQ_ACTION_TRANSITION_ENABLE, MALQ_ACTION_TRANSITION_DISABLE});

    // The thirteen columns 9 to 21 share one menu. Which of them was clicked is kept apart in
    // m_context_level, set by prepare_context_menu.
    QMenu* condition = make_menu({9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
                                 SLOT(on_update_trigger_condition_menu()));
    add_menu_group(condition, {MALQ_ACTION_GROUP_ANY_CHANGE, MALQ_ACTION_SEPARATOR, MALQ_ACTION_GROUP_ALL_HIGH,
                               MALQ_ACTION_GROUP_ALL_LOW, MALQ_ACTION_GROUP_ANY_HIGH, MALQ_ACTION_GROUP_ANY_LOW,
                               MALQ_ACTION_GROUP_ANY_RISING_EDGE, MALQ_ACTION_GROUP_ANY_FALLING_EDGE,
                               MALQ_ACTION_GROUP_ANY_EDGE, MALQ_ACTION_GROUP_DONT_CARE});
    condition->addSeparator();
    // The comparison entry gets a group of its own so that choosing it does not fire the groups
    // wired to on_trigger_condition; its own slot takes no argument and listens to the action
    // itself.
    add_menu_group(condition, {MALQ_ACTION_COMPARISON_TRIGGER});
    condition->addSeparator();
    add_menu_group(condition,
                   {MALQ_ACTION_CONDITION_DONT_CARE, MALQ_ACTION_CONDITION_LOW, MALQ_ACTION_CONDITION_FALLING_EDGE,
                    MALQ_ACTION_CONDITION_RISING_EDGE, MALQ_ACTION_CONDITION_HIGH, MALQ_ACTION_CONDITION_EITHER_EDGE});
    condition->addSeparator();
    add_plain(condition, {MALQ_ACTION_INSERT_TRIGGER_VALUE});
    // The condition travels with the action, so a slot handed the chosen QAction can read it
    // through data() without a second lookup table.
    for (const auto& entry : k_condition_actions) {
        QAction* action = menu_action(entry.id);
        action->setData(entry.condition);
        if (entry.icon != 0) {
            action->setIcon(malq_get_icon(static_cast<MALQ_ICON_ENUM>(entry.icon)));
        }
    }
    // The mnemonic entries are appended after these by the menu's update slot.
    m_condition_menu_count = condition->actions().size();

    // prepare_context_menu offers this menu only for rows 0 to 2 of column 23.
    add_plain(make_menu({23}, SLOT(on_update_waveform_menu())),
              {MALQ_ACTION_INSERT_TIME_BAR, MALQ_ACTION_DELETE_TIME_BAR, MALQ_ACTION_DELETE_ALL_TIME_BARS,
               MALQ_ACTION_SEPARATOR, MALQ_ACTION_INSERT_MASTER_TIME_BAR, MALQ_ACTION_SET_AS_MASTER_TIME_BAR,
               MALQ_ACTION_MOVE_MASTER_TIME_BAR, MALQ_ACTION_SEPARATOR, MALQ_ACTION_SAMPLE_NUMBERS,
               MALQ_ACTION_TIME_UNITS, MALQ_ACTION_SEPARATOR, MALQ_ACTION_FIT_IN_WINDOW, MALQ_ACTION_ZOOM_IN,
               MALQ_ACTION_ZOOM_OUT, MALQ_ACTION_CENTER_ON_TRIGGER});
}

void KARV_VIEW::fill_action_slots()
{
    // Cleared first so that a second call does not leave the pairs in the list twice.
    m_action_slots.clear();
    for (const auto& entry : k_action_slots) {
        m_action_slots.append({entry.id, QString::fromLatin1(entry.slot)});
    }
}

// The order matters: build_context_menus creates the action groups, and karv_try_connect asserts
// that a group exists for slots taking a QAction*. The pair list must likewise be filled before it
// is walked.
void KARV_VIEW::build_menus_and_routing()
{
    build_context_menus();
    // With this policy Qt delivers menu requests to contextMenuEvent, where the menu is chosen by
    // position.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    karv_try_connect(MALQ_ACTION_LOCK_MODE_ALL, "on_select_lock_mode_all()");
    karv_try_connect(MALQ_ACTION_LOCK_MODE_INCREMENTAL, "on_select_lock_mode_incremental()");
    karv_try_connect(MALQ_ACTION_LOCK_MODE_TRIGGER, "on_select_lock_mode_trigger()");
    // The plugin menu carries its group as a QObject pointer in a dynamic property. If the
    // property is unset or holds another type the cast gives null, and on_plugin is not connected.
    auto* plugin_group = qobject_cast<QActionGroup*>(
        karv_frame_services(m_frame_wnd)->get_plugin_menu()->property("action group").value<QObject*>());
    if (plugin_group != nullptr) {
        connect(plugin_group, &QActionGroup::triggered, this, &KARV_VIEW::on_plugin, Qt::UniqueConnection);
    }
    fill_action_slots();
    // Routed once, for good: the commands act on the active tab's grid wherever the focus is,
    // and each menu's update gives them their states.
    for (const auto& pair : m_action_slots) {
        // The Latin-1 copy is a temporary that lives until the call returns, which is enough
        // because karv_try_connect makes its own normalized copy.
        karv_try_connect(pair.first, pair.second.toLatin1().constData());
    }
}

// Connects one action, or its whole group, to a slot given by name, then disables what it
// connected until an update enables it again. The slot is looked for on the view first and then on
// the transaction manager, so the view wins when both have it. If neither has it, nothing is
// connected and the enabled state is untouched.
void KARV_VIEW::karv_try_connect(MALQ_ACTION_ENUM id, const char* slot)
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QAction* action = m_tx_manager->get_action(id);
    // Normalizing turns "on_bus_order(QAction *)" into "on_bus_order(QAction*)"; both the test for
    // the argument and the method lookup depend on that spelling.
    const QByteArray normalized = QMetaObject::normalizedSignature(slot);
    // Slots that take the action listen to its group, which tells which member was chosen.
    const bool takes_action = normalized.contains("(QAction*)");
    QObject* sender = action;
    // The slots without arguments can still use this signal, as Qt lets a slot take fewer
    // arguments than the signal sends.
    const char* signal = SIGNAL(triggered(bool));
    QList<QAction*> affected{action};
    if (takes_action) {
        QActionGroup* group = action->actionGroup();
        KARV_ASSERT_TEXT(group != nullptr, "group != NULL");
        sender = group;
        signal = SIGNAL(triggered(QAction*));
        // The connection serves the whole group, so its members are all disabled, not just the
        // action that was named.
        affected = group->actions();
    }
    QObject* receiver = has_slot(this, normalized) ? static_cast<QObject*>(this)
                        : has_slot(m_tx_manager, normalized) ? static_cast<QObject*>(m_tx_manager)
                                                             : nullptr;
    if (receiver == nullptr) {
        return;
    }
    // Unique: a pair routed twice (two ids sharing one group) still runs its slot once.
    QObject::connect(sender, signal, receiver, slot_text(normalized).constData(), Qt::UniqueConnection);
    for (QAction* member : affected) {
        member->setEnabled(false);
    }
}

// The focus only changes how the grid is drawn: its commands stay routed to it.
void KARV_VIEW::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void KARV_VIEW::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Picks the menu for a point and records what its commands will act on: the node, the trigger
// level or the sample. Returns a key into m_menus, or -1 for no menu, and may change the
// selection. Grid rows 0 to 2 lie above the nodes, so node n is on row n + 3.
int KARV_VIEW::prepare_context_menu(const QPoint& pos, bool from_keyboard, QPoint* menu_pos)
{
    int row = -1;
    int column = -1;
    QRect cell;
    QPoint point = pos;
    if (from_keyboard) {
        // The menu key has no point of its own: it opens for the first selected row's name.
        const int count = get_node_row_count();
        int selected = -1;
        for (int node = 0; node < count && selected < 0; ++node) {
            if (m_tx_manager->get_node_selection_status(node)) {
                selected = node;
            }
        }
        // Column 2 holds the key of the name menu. With node 4 selected the cell asked for is row
        // 7, column 2. With no selection, or no rectangle for that cell, the name menu opens at
        // the given position and the recorded context stays as it was.
        if (selected < 0 || !get_cell_rect(selected + 3, 2, &cell)) {
            if (menu_pos != nullptr) {
                *menu_pos = pos;
            }
            return 2;
        }
        // From here a key press follows the same path as a click in the middle of that cell.
        point = cell.center();
    }
    if (menu_pos != nullptr) {
        *menu_pos = point;
    }
    const bool hit = hit_test(point, &row, &column, &cell);
    // A miss, or a column with no menu filed under it such as 3, falls back to the name menu.
    int key = (hit && column != -1 && m_menus.contains(column)) ? column : 2;
    // Done before the level is worked out, so a click above the nodes in a trigger column gives
    // the name menu and leaves m_context_level alone.
    if (hit && key != 23 && row >= 0 && row <= 2) {
        key = 2;
    }
    if (key >= 9 && key <= 21) {
        // Column 9 gives level -3, column 12 level 0 and column 21 level 9. on_mnemonic reads this
        // value later to know which level to set.
        m_context_level = key - 12;
    }
    if (key == 23) {
        // Below the three top rows the waveform area has no context menu. This branch returns
        // before the node code, so neither m_node nor the selection changes.
        if (row > 2) {
            return -1;
        }
        // Off the strip no sample is meant: the bar commands must not act on an old one.
        m_context_sample = row == 0 ? x_to_sample(point, true) : -1;
        return key;
    }
    if (hit && row > 2) {
        const int node = row - 3;
        m_node = node;
        // A click on a selected row keeps the whole selection, so a command can act on several
        // rows. A click on an unselected row makes it the only selection, before the menu's update
        // slot looks at it.
        if (!m_tx_manager->get_node_selection_status(node)) {
            select_all_nodes(false);
            select_node(node, true);
            update();
        }
    }
    return key;
}

void KARV_VIEW::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_frame_wnd == nullptr) {
        return;
    }
    QPoint menu_pos;
    const int key = prepare_context_menu(event->pos(), event->reason() == QContextMenuEvent::Keyboard, &menu_pos);
    // For -1, or a key with no menu, the lookup gives null, and the test below then shows nothing.
    QMenu* menu = m_menus.value(key);
    if (key < 0 || menu == nullptr) {
        return;
    }
    // The locate sub-menu is shared with the canvas: while this is set it is the grid's.
    m_context_menu_open = true;
    // exec takes screen coordinates and blocks until the menu closes, so the update slots run
    // inside this call while the flag is still set.
    menu->exec(mapToGlobal(menu_pos));
    m_context_menu_open = false;
}

QAction* KARV_VIEW::menu_action(MALQ_ACTION_ENUM id) const
{
    return m_tx_manager->get_action(id);
}

// Changes the shared action itself, so the new state shows wherever that action appears, not just
// in the menu being updated.
void KARV_VIEW::enable_action(MALQ_ACTION_ENUM id, bool on) const
{
    menu_action(id)->setEnabled(on);
}
