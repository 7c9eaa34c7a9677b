// What a node list answers about trigger conditions, whichever list it is.
#include "wend_tx_signal_nodes.h"

bool WEND_TX_SIGNAL_NODES::is_group_condition(int condition) const
{
    return condition >= WEND_CTYPE_GROUP_FIRST && condition <= WEND_CTYPE_GROUP_LAST;
}

bool WEND_TX_SIGNAL_NODES::is_comparison_operand_condition(int condition) const
{
    return condition >= WEND_CTYPE_COMPARE_GREATER_THAN && condition <= WEND_CTYPE_COMPARE_TRUE;
}

WEND_DATA_PLUGIN* WEND_TX_SIGNAL_NODES::get_node_plugin(int row)
{
    if (!valid(row) || !row_at(row).group || row_at(row).group_display_type != WEND_GTYPE_PLUGIN)
        return nullptr;
    // The list's own row: the record is handed out for writing through this list.
    WEND_DATA_PLUGIN* record = &const_cast<WEND_DATA_NODE&>(row_at(row)).plugin;
    record->bind(this, row, conditions_kind() == 1);
    return record;
}

// The record's writes go through the list it was reached from (the data layer links alone).
bool WEND_DATA_PLUGIN::set_trigger_symbol(int level, const char* symbol)
{
    if (level < 0 || level >= LEVELS)
        return false;
    const std::string text = symbol ? symbol : "";
    const int kind = m_power_up ? 1 : 0;
    if (m_symbols[kind][level] == text)
        return false;
    if (m_owner == nullptr) {
        m_symbols[kind][level] = text;
        return true;
    }
    // Through the row, so that the change is recorded; this record is replaced by it.
    return m_owner->change_row(m_row, [kind, level, &text](WEND_DATA_NODE& n) {
        n.plugin.m_symbols[kind][level] = text;
        return true;
    });
}
