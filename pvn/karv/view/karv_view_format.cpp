// The grid's bus display format and bit-order commands with their menu states, and the
// name alignment option.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "core/karv_frame_services.h"
#include "pvnq_name_list.h"

namespace {
// The fixed format actions by the display type each one sets.
const struct {
    int type;
    MALQ_ACTION_ENUM id;
} k_format_actions[] = {{1, MALQ_ACTION_FORMAT_BINARY},
                        {2, MALQ_ACTION_FORMAT_TWOS_COMPLEMENT},
                        {3, MALQ_ACTION_FORMAT_SIGN_MAGNITUDE},
                        {4, MALQ_ACTION_FORMAT_UNSIGNED_DECIMAL},
                        {5, MALQ_ACTION_FORMAT_HEX},
                        {6, MALQ_ACTION_FORMAT_OCTAL},
                        {7, MALQ_ACTION_FORMAT_ASCII},
                        {8, MALQ_ACTION_FORMAT_UNSIGNED_BAR_CHART},
                        {9, MALQ_ACTION_FORMAT_UNSIGNED_LINE_CHART},
                        {10, MALQ_ACTION_FORMAT_SIGNED_BAR_CHART},
                        {11, MALQ_ACTION_FORMAT_SIGNED_LINE_CHART},
                        {13, MALQ_ACTION_FORMAT_IEEE_SINGLE},
                        {14, MALQ_ACTION_FORMAT_IEEE_DOUBLE}};
const MALQ_ACTION_ENUM k_lsb_first_action = MALQ_ACTION_BUS_LSB_FIRST;
const int k_ieee_single = 13;

// Types 8 to 11 draw the bus as a chart.
bool is_chart(int type)
{
    return type >= 8 && type <= 11;
}
}  // namespace

void KARV_VIEW::on_bus_display_format(QAction* action)
{
    // The routes stand without a document too: there is nothing to format then.
    if (m_tx_manager->is_empty()) {
        return;
    }
    m_tx_manager->begin_action(-1);
    // An action without a display type of its own would read as type 0 and bind its own
    // text as a table name.
    bool is_number = false;
    const int type = action->data().toInt(&is_number);
    KARV_ASSERT_TEXT(is_number && type >= WEND_GTYPE_MNEMONIC && type < WEND_GTYPE_INVALID,
                     "nDisplayType != WEND_GTYPE_INVALID");
    const auto display_type = static_cast<WEND_DATA_GROUP_DISPLAY_TYPE>(type);
    for (int row : get_selected_groups()) {
        m_tx_manager->set_node_group_display_type(row, display_type);
        if (display_type == WEND_GTYPE_MNEMONIC) {
            // A table entry carries the table's whole name as its tool tip.
            m_tx_manager->set_node_mnemonics_table_name(row, action->toolTip());
        }
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    emit m_tx_manager->updated(nullptr, 0x20000001);
}

void KARV_VIEW::on_update_bus_display_format_menu()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    KARV_TX_MANAGER* manager = m_tx_manager;
    // Whichever fixed format was checked last time: a mixed selection shows none.
    QActionGroup* format_group = menu_action(MALQ_ACTION_FORMAT_HEX)->actionGroup();
    KARV_ASSERT_TEXT(format_group != nullptr, "group != NULL");
    if (QAction* checked = format_group->checkedAction()) {
        checked->setChecked(false);
    }

    // The format the selected buses share; 15 when they differ or none is selected.
    const std::vector<int> groups = get_selected_groups();
    WEND_DATA_GROUP_DISPLAY_TYPE common = WEND_GTYPE_INVALID;
    QString common_table;
    for (size_t i = 0; i < groups.size(); ++i) {
        WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
        manager->get_node_group_display_type(groups[i], &type);
        QString table;
        if (type == WEND_GTYPE_MNEMONIC || type == WEND_GTYPE_PLUGIN) {
            manager->get_node_mnemonics_table_name(groups[i], &table);
        }
        if (i == 0) {
            common = type;
            common_table = table;
        } else if (type != common || table != common_table) {
            common = WEND_GTYPE_INVALID;
            common_table.clear();
            break;
        }
    }

    QMenu* menu = karv_frame_services(m_frame_wnd)->get_bus_display_format_menu();
    KARV_ASSERT_TEXT(menu != nullptr, "sub_menu != NULL");
    KARV_ASSERT_TEXT(!menu->actions().isEmpty(), "sub_menu->actions().count() > 0");
    // The entries of the last showing go for good: kept, they would pile up in the group.
    const QList<QAction*> entries = menu->actions();
    for (int i = entries.size() - 1; i >= karv_frame_services(m_frame_wnd)->get_bus_display_format_fixed_count(); --i) {
        QAction* entry = entries[i];
        menu->removeAction(entry);
        format_group->removeAction(entry);
        // Later: the entry may be the one whose choice is still being handled.
        entry->deleteLater();
    }
    bool separated = false;
    auto add_entry = [&](const QString& text, int type) {
        if (!separated) {
            menu->addSeparator();
            separated = true;
        }
        auto* entry = new QAction(menu);
        pvnq_name_entry(entry, text, menu);
        entry->setCheckable(true);
        entry->setData(type);
        format_group->addAction(entry);
        menu->addAction(entry);
        entry->setChecked(text == common_table);
        return entry;
    };

    WEND_TX_SESSION* session = manager->get_session();
    KARV_ASSERT_TEXT(session != nullptr, "session != NULL");
    WEND_DATA_SESSION* data_session = session->get_data_session();
    KARV_ASSERT_TEXT(data_session != nullptr, "data_session != NULL");
    WEND_DATA_MNEMONICS* mnemonics = data_session->get_mnemonics();
    KARV_ASSERT_TEXT(mnemonics != nullptr, "mnemonics != NULL");
    for (int i = 0; i < mnemonics->get_num_tables(); ++i) {
        const WEND_DATA_MNEMONICS_TABLE* table = mnemonics->get_table(i);
        KARV_ASSERT_TEXT(table != nullptr, "table != NULL");
        const QString name = QString::fromLocal8Bit(table->get_name());
        if (!name.isEmpty()) {
            add_entry(name, WEND_GTYPE_MNEMONIC);
        }
    }
    // A plug-in's table is chosen by the plug-in, never from this menu.
    for (int row : groups) {
        QString text;
        if (manager->get_plugin_mnemonic_table_name_menu_string(&text, row)) {
            add_entry(text, WEND_GTYPE_PLUGIN)->setEnabled(false);
        }
    }

    if (groups.empty() || manager->is_advanced_mode(nullptr)) {
        for (const auto& format : k_format_actions) {
            menu_action(format.id)->setEnabled(false);
        }
        return;
    }
    const bool data_tab = manager->get_frame_wnd() != nullptr && manager->is_data_mode(-1);
    for (const auto& format : k_format_actions) {
        bool enabled = true;
        if (format.type == k_ieee_single) {
            enabled = selected_groups_have_width(32);
        } else if (format.type == WEND_GTYPE_IEEE_DOUBLE) {
            enabled = selected_groups_have_width(64);
        } else if (is_chart(format.type)) {
            enabled = data_tab;
        }
        menu_action(format.id)->setEnabled(enabled);
        if (format.type == common) {
            menu_action(format.id)->setChecked(true);
        }
    }
}

namespace {
// A plug-in bus's member order is the one its plug-in reads (address, word, valid from its
// own least significant end): another order would hand the plug-in bits it cannot read, so
// the bit order is not the user's to choose there.
bool is_plugin_bus(KARV_TX_MANAGER* manager, int row)
{
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    return manager->get_node_group_display_type(row, &type) && type == WEND_GTYPE_PLUGIN;
}
}  // namespace

void KARV_VIEW::on_bus_order(QAction* action)
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    if (m_tx_manager->is_empty()) {
        return;
    }
    const bool lsb_first = action == menu_action(k_lsb_first_action);
    m_tx_manager->begin_action(-1);
    for (int row : get_selected_groups()) {
        if (!is_plugin_bus(m_tx_manager, row)) {
            m_tx_manager->set_node_lsb_to_msb(row, lsb_first);
        }
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    emit m_tx_manager->updated(nullptr, 0x20000001);
}

void KARV_VIEW::on_update_bus_order(MALQ_ACTION_ENUM id)
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QAction* action = m_tx_manager->get_action(id);
    if (m_tx_manager->is_advanced_mode(nullptr)) {
        action->setEnabled(false);
        action->setChecked(false);
        return;
    }
    const bool lsb_first = id == k_lsb_first_action;
    bool matching = false;
    bool other = false;
    for (int row : get_selected_groups()) {
        if (is_plugin_bus(m_tx_manager, row)) {
            continue;
        }
        bool lsb_to_msb = false;
        const bool read = m_tx_manager->get_node_lsb_to_msb(row, &lsb_to_msb);
        KARV_ASSERT_TEXT(read, "m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb)");
        (lsb_to_msb == lsb_first ? matching : other) = true;
        if (matching && other) {
            break;
        }
    }
    action->setEnabled(matching || other);
    // With no bus selected neither order is checked.
    action->setChecked(matching && !other);
}

void KARV_VIEW::on_update_alignment()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QAction* left = menu_action(MALQ_ACTION_ALIGN_LEFT);
    QAction* right = menu_action(MALQ_ACTION_ALIGN_RIGHT);
    const bool has_nodes = m_tx_manager->get_trigger_object() != nullptr || m_tx_manager->get_signals() != nullptr;
    left->setEnabled(has_nodes);
    right->setEnabled(has_nodes);
    const bool align_left = m_tx_manager->cfg_align_left();
    left->setChecked(has_nodes && align_left);
    right->setChecked(has_nodes && !align_left);
}

void KARV_VIEW::on_view_align_left()
{
    m_tx_manager->set_cfg_align_left(true);
    update();
}

void KARV_VIEW::on_view_align_right()
{
    m_tx_manager->set_cfg_align_left(false);
    update();
}
