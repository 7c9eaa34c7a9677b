#pragma once

#include <string>

class WEND_TX_SIGNAL_NODES;

// The plug-in record of a group row shown through a plug-in table (group display type 12):
// the symbol text per trigger level from which the group's bit conditions were made, for
// the normal and the power-up trigger. The record lives in the row and moves with it. A
// record reached through a node list writes through that list, so its changes are undone.
class WEND_DATA_PLUGIN
{
public:
    static constexpr int LEVELS = 10;

    // The symbol of the level ("" when none); null for a level out of range.
    const char* get_trigger_symbol(int level) const;
    // True when the stored symbol changed; a null symbol clears it.
    bool set_trigger_symbol(int level, const char* symbol);

    bool same_content(const WEND_DATA_PLUGIN& o) const;
    // Stored symbols of either trigger (kind 1 the power-up one), as the file keeps them.
    const std::string& stored_symbol(int kind, int level) const { return m_symbols[kind][level]; }
    void store_symbol(int kind, int level, const std::string& symbol) { m_symbols[kind][level] = symbol; }

    // Ties the record to the list row it was reached through and to the trigger kind asking.
    void bind(WEND_TX_SIGNAL_NODES* owner, int row, bool power_up) const
    {
        m_owner = owner;
        m_row = row;
        m_power_up = power_up;
    }

private:
    std::string m_symbols[2][LEVELS];
    // Not content: where the record was last reached from.
    mutable WEND_TX_SIGNAL_NODES* m_owner = nullptr;
    mutable int m_row = -1;
    mutable bool m_power_up = false;
};

// The editable layer reaches the same record.
typedef WEND_DATA_PLUGIN WEND_TX_NODE_PLUGIN;
