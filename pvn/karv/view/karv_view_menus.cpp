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
// A dash in an entry list: a separator.
constexpr int k_separator = -1;

// The routed (action, slot) pairs, in the order the grid connects them.
const struct {
    int id;
    const char* slot;
} k_action_slots[] = {
    {349, "on_find_bus_value()"},
    {350, "on_find_next_bus_value()"},
    {351, "on_find_previous_bus_value()"},
    {326, "on_node_insert()"},
    {358, "on_plugin_options()"},
    {327, "on_node_add_state_machine()"},
    {361, "on_node_recreate_state_machine_mnemonics()"},
    {352, "on_node_group()"},
    {377, "on_node_ungroup()"},
    {378, "on_node_ungroup_nested_groups()"},
    {362, "on_node_rename()"},
    {355, "on_mnemonic_table_setup()"},
    {344, "show_list_view()"},
    {353, "on_invert_signal()"},
    {328, "on_view_align_left()"},
    {329, "on_view_align_right()"},
    {360, "on_change_node_pre_syn()"},
    {359, "on_change_node_post_fit()"},
    {356, "on_bus_order(QAction *)"},
    {335, "on_bus_display_format(QAction *)"},
    {363, "on_node_set_alias()"},
    {357, "on_node_paste_alias()"},
    {347, "on_node_remove_alias()"},
    {346, "on_data_enable()"},
    {345, "on_data_disable()"},
    {376, "on_trigger_enable()"},
    {375, "on_trigger_disable()"},
    {365, "on_storage_enable()"},
    {364, "on_storage_disable()"},
    {367, "on_transition_enable()"},
    {366, "on_transition_disable()"},
    {368, "on_trigger_condition(QAction *)"},
    {372, "on_insert_trigger_value()"},
    {226, "on_trigger_condition(QAction *)"},
    {225, "on_comparison_trigger()"},
    {712, "on_insert_time_bar()"},
    {710, "on_delete_time_bar()"},
    {711, "on_delete_all_time_bars()"},
    {713, "on_insert_master_time_bar()"},
    {717, "on_insert_master_time_bar()"},
    {714, "on_move_master_time_bar()"},
    {718, "on_sample_numbers()"},
    {719, "on_time_units()"},
    {728, "on_fit_in_window()"},
    {729, "on_zoom_in()"},
    {730, "on_zoom_out()"},
    {708, "on_center_on_trigger()"},
    {715, "on_next_transition()"},
    {716, "on_previous_transition()"},
};

// Condition set by each action of the condition menu, and the icon of the single-bit ones.
const struct {
    int id;
    int condition;
    int icon;
} k_condition_actions[] = {
    {368, 8, 691}, {373, 4, 695}, {370, 6, 693}, {374, 5, 696}, {371, 3, 694}, {369, 7, 692},
    {227, 9, 0},   {226, 10, 0},  {230, 11, 0},  {228, 12, 0},  {229, 13, 0},  {232, 14, 0},
    {231, 15, 0},  {234, 16, 0},  {233, 17, 0},
};

bool has_slot(const QObject* receiver, const QByteArray& normalized)
{
    return receiver->metaObject()->indexOfMethod(normalized.constData()) >= 0;
}

QByteArray slot_text(const QByteArray& normalized)
{
    return QByteArray::number(QSLOT_CODE) + normalized;
}
}  // namespace

QAction* KARV_VIEW::add_menu_action(QMenu* menu, int id, QActionGroup* group)
{
    QAction* action = nullptr;
    if (id == k_separator) {
        action = new QAction(group != nullptr ? static_cast<QObject*>(group) : menu);
        action->setSeparator(true);
    } else {
        action = menu_action(id);
    }
    if (group != nullptr) {
        group->addAction(action);
    }
    menu->addAction(action);
    return action;
}

void KARV_VIEW::add_menu_group(QMenu* menu, std::initializer_list<int> ids)
{
    auto* group = new QActionGroup(this);
    for (int id : ids) {
        add_menu_action(menu, id, group);
    }
}

void KARV_VIEW::build_context_menus()
{
    auto make_menu = [this](std::initializer_list<int> keys, const char* about_to_show) {
        auto* menu = new QMenu(this);
        for (int key : keys) {
            m_menus.insert(key, menu);
        }
        malq_safe_connect(menu, SIGNAL(aboutToShow()), this, about_to_show);
        return menu;
    };
    auto add_plain = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            add_menu_action(menu, id, nullptr);
        }
    };

    QMenu* name = make_menu({2}, SLOT(on_update_name_menu()));
    add_plain(name, {120, 513, k_separator, 178, 179, k_separator, 349, 350, 351, k_separator});
    QMenu* plugin_menu = karv_frame_services(m_frame_wnd)->get_plugin_menu();
    name->addMenu(plugin_menu);
    malq_safe_connect(plugin_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_plugin_menu()));
    add_plain(name, {326, 358, k_separator, 327, 361, k_separator});
    MALQ_LOCATE_MENU* locate = karv_frame_services(m_frame_wnd)->get_locate_menu();
    if (locate != nullptr) {
        name->addMenu(locate);
        malq_safe_connect(locate, SIGNAL(aboutToShow()), this, SLOT(on_update_locate()));
        malq_safe_connect(locate, SIGNAL(locate_triggered(CLSID)), this, SLOT(on_locate(CLSID)));
        malq_safe_connect(locate->get_design_file_action(), SIGNAL(triggered()), this,
                          SLOT(on_locate_design_file()));
    }
    add_plain(name, {k_separator, 352, 377, 378, 362, k_separator, 355, k_separator, 344, k_separator, 353,
                     k_separator});
    add_menu_group(name, {328, 329});
    name->addSeparator();
    add_menu_group(name, {360, 359});
    name->addSeparator();
    add_menu_group(name, {356, 354});
    name->addSeparator();
    QMenu* format_menu = karv_frame_services(m_frame_wnd)->get_bus_display_format_menu();
    KARV_ASSERT_TEXT(format_menu != nullptr, "sub_menu != NULL");
    name->addMenu(format_menu);
    malq_safe_connect(format_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_bus_display_format_menu()));

    add_plain(make_menu({1}, SLOT(on_update_alias_menu())), {363, 357, 347});
    add_plain(make_menu({5}, SLOT(on_update_data_menu())), {346, 345});
    add_plain(make_menu({6}, SLOT(on_update_trigger_menu())), {376, 375});
    add_plain(make_menu({7}, SLOT(on_update_storage_menu())), {365, 364});
    add_plain(make_menu({8}, SLOT(on_update_transition_menu())), {367, 366});

    QMenu* condition = make_menu({9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
                                 SLOT(on_update_trigger_condition_menu()));
    add_menu_group(condition, {227, k_separator, 226, 230, 228, 229, 232, 231, 234, 233});
    condition->addSeparator();
    add_menu_group(condition, {225});
    condition->addSeparator();
    add_menu_group(condition, {368, 373, 370, 374, 371, 369});
    condition->addSeparator();
    add_plain(condition, {372});
    for (const auto& entry : k_condition_actions) {
        QAction* action = menu_action(entry.id);
        action->setData(entry.condition);
        if (entry.icon != 0) {
            action->setIcon(malq_get_icon(static_cast<MALQ_ICON_ENUM>(entry.icon)));
        }
    }
    // The mnemonic entries are appended after these by the menu's update slot.
    m_condition_menu_count = condition->actions().size();

    add_plain(make_menu({23}, SLOT(on_update_waveform_menu())),
              {712, 710, 711, k_separator, 713, 717, 714, k_separator, 718, 719, k_separator, 728, 729, 730, 708});
}

void KARV_VIEW::fill_action_slots()
{
    m_action_slots.clear();
    for (const auto& entry : k_action_slots) {
        m_action_slots.append({static_cast<MALQ_ACTION_ENUM>(entry.id), QString::fromLatin1(entry.slot)});
    }
}

void KARV_VIEW::build_menus_and_routing()
{
    build_context_menus();
    setContextMenuPolicy(Qt::DefaultContextMenu);
    karv_try_connect(static_cast<MALQ_ACTION_ENUM>(290), "on_select_lock_mode_all()");
    karv_try_connect(static_cast<MALQ_ACTION_ENUM>(291), "on_select_lock_mode_incremental()");
    karv_try_connect(static_cast<MALQ_ACTION_ENUM>(292), "on_select_lock_mode_trigger()");
    auto* plugin_group = qobject_cast<QActionGroup*>(
        karv_frame_services(m_frame_wnd)->get_plugin_menu()->property("action group").value<QObject*>());
    if (plugin_group != nullptr) {
        connect(plugin_group, &QActionGroup::triggered, this, &KARV_VIEW::on_plugin, Qt::UniqueConnection);
    }
    fill_action_slots();
    // Routed once, for good: the commands act on the active tab's grid wherever the focus is,
    // and each menu's update gives them their states.
    for (const auto& pair : m_action_slots) {
        karv_try_connect(pair.first, pair.second.toLatin1().constData());
    }
}

void KARV_VIEW::karv_try_connect(MALQ_ACTION_ENUM id, const char* slot)
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QAction* action = m_tx_manager->get_action(id);
    const QByteArray normalized = QMetaObject::normalizedSignature(slot);
    // Slots that take the action listen to its group, which tells which member was chosen.
    const bool takes_action = normalized.contains("(QAction*)");
    QObject* sender = action;
    const char* signal = SIGNAL(triggered(bool));
    QList<QAction*> affected{action};
    if (takes_action) {
        QActionGroup* group = action->actionGroup();
        KARV_ASSERT_TEXT(group != nullptr, "group != NULL");
        sender = group;
        signal = SIGNAL(triggered(QAction*));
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
        if (selected < 0 || !get_cell_rect(selected + 3, 2, &cell)) {
            if (menu_pos != nullptr) {
                *menu_pos = pos;
            }
            return 2;
        }
        point = cell.center();
    }
    if (menu_pos != nullptr) {
        *menu_pos = point;
    }
    const bool hit = hit_test(point, &row, &column, &cell);
    int key = (hit && column != -1 && m_menus.contains(column)) ? column : 2;
    if (hit && key != 23 && row >= 0 && row <= 2) {
        key = 2;
    }
    if (key >= 9 && key <= 21) {
        m_context_level = key - 12;
    }
    if (key == 23) {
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
    QMenu* menu = m_menus.value(key);
    if (key < 0 || menu == nullptr) {
        return;
    }
    // The locate sub-menu is shared with the canvas: while this is set it is the grid's.
    m_context_menu_open = true;
    menu->exec(mapToGlobal(menu_pos));
    m_context_menu_open = false;
}

QAction* KARV_VIEW::menu_action(int id) const
{
    return m_tx_manager->get_action(static_cast<MALQ_ACTION_ENUM>(id));
}

void KARV_VIEW::enable_action(int id, bool on) const
{
    menu_action(id)->setEnabled(on);
}
