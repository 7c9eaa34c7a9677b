// The grid's mnemonic commands: the table setup and state-machine dialogs, and a bus's
// trigger condition set from one mnemonic table entry.
#include <QAction>
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_dlg.h"
#include "nodes/karv_state_machine_dlg.h"
#include "view/karv_view.h"

namespace {
// The condition a character of an entry's value sets; Disabled for a character that leaves
// its bit as it is.
WEND_DATA_TRIGGER_CONDITION condition_of(QChar character)
{
    switch (character.toLatin1()) {
    case '0':
    case 'L':
        return WEND_CTYPE_LOW;
    case '1':
    case 'H':
        return WEND_CTYPE_HIGH;
    case 'R':
        return WEND_CTYPE_RISING_EDGE;
    case 'F':
        return WEND_CTYPE_FALLING_EDGE;
    case 'E':
        return WEND_CTYPE_EITHER_EDGE;
    case 'X':
        return WEND_CTYPE_DONT_CARE;
    default:
        return WEND_CTYPE_DISABLED;
    }
}

void run_state_machine_dialog(KARV_VIEW* view, int mode)
{
    KARV_ASSERT_TEXT(view->m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    KARV_STATE_MACHINE_DLG dialog(view->m_frame_wnd, mode, view);
    dialog.exec();
}
}  // namespace

void KARV_VIEW::on_mnemonic_table_setup()
{
    KARV_ASSERT_TEXT(m_frame_wnd != NULL, "this->m_frame_wnd != NULL");
    KARV_MNEMONIC_DLG dialog(this, m_frame_wnd);
    dialog.create_controls();
    dialog.load_tables();
    dialog.exec();
}

void KARV_VIEW::on_node_add_state_machine()
{
    run_state_machine_dialog(this, 0);
}

void KARV_VIEW::on_node_recreate_state_machine_mnemonics()
{
    run_state_machine_dialog(this, 1);
}

void KARV_VIEW::on_mnemonic(QAction* action)
{
    const QString value = action->data().toString();
    KARV_ASSERT_TEXT(!value.isEmpty(), "!value.isEmpty()");
    const int level = m_context_level;
    bool member_set = false;
    for (int row : get_selected_groups()) {
        const int width = get_group_member_count(row);
        bool lsb_first = false;
        const bool read = m_tx_manager->get_node_lsb_to_msb(row, &lsb_first);
        KARV_ASSERT_TEXT(read, "m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb)");
        // The value is written most significant first; the members follow the bus's order.
        QString pattern = value;
        if (lsb_first) {
            std::reverse(pattern.begin(), pattern.end());
        }
        if (pattern.size() > width) {
            pattern = lsb_first ? pattern.left(width) : pattern.right(width);
        }
        // A short pattern fills the members at the least significant end.
        int member = lsb_first ? row + 1 : row + 1 + width - pattern.size();
        m_tx_manager->begin_action(-1);
        m_tx_manager->set_trigger(row, level, WEND_CTYPE_DONT_CARE, -1);
        for (int i = 0; i < pattern.size() && is_member_node(member); ++i, ++member) {
            const WEND_DATA_TRIGGER_CONDITION condition = condition_of(pattern[i]);
            if (condition != WEND_CTYPE_DISABLED) {
                m_tx_manager->set_trigger(member, level, condition, -1);
                member_set = true;
            }
        }
        m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
    }
    if (member_set) {
        emit m_tx_manager->updated(nullptr, 0x20000001);
    }
}
