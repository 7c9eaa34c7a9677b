/*
 * Adds, removes and exchanges tables, running the change hook once per call, after any refusal and
 * before the list is touched. A table points to this collection while it is listed and to none
 * once it leaves, so its own edits reach the same hook.
 */
#include "wend_data_mnemonics.h"

WEND_DATA_MNEMONICS::WEND_DATA_MNEMONICS() = default;
WEND_DATA_MNEMONICS::~WEND_DATA_MNEMONICS() = default;

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::create_table(const char* name, int width)
{
    if (name == nullptr || *name == '\0' || width < 0 || find_table(name) != nullptr)
        return nullptr;
    about_to_change(nullptr);
    WEND_DATA_MNEMONICS_TABLE* table = m_tables.add(std::make_shared<WEND_DATA_MNEMONICS_TABLE>(name, width));
    table->set_owner(this);
    return table;
}

bool WEND_DATA_MNEMONICS::delete_table(WEND_DATA_MNEMONICS_TABLE* table)
{
    if (table == nullptr || m_tables.index_of(table) < 0)
        return false;
    about_to_change(nullptr);
    // An undo step may keep it: it is no longer this collection's.
    m_tables.detach(table)->set_owner(nullptr);
    return true;
}

std::shared_ptr<WEND_DATA_MNEMONICS_TABLE> WEND_DATA_MNEMONICS::hold(const WEND_DATA_MNEMONICS_TABLE* table) const
{
    for (const auto& held : m_tables.items())
        if (held.get() == table)
            return held;
    return nullptr;
}

void WEND_DATA_MNEMONICS::swap_tables(TABLES& tables)
{
    about_to_change(nullptr);
    TABLES held = m_tables.items();
    // The outgoing tables lose their owner before the incoming ones get it, so a table in both
    // lists ends up owned; held keeps them alive meanwhile.
    while (m_tables.size() > 0)
        m_tables.detach(m_tables.at(0))->set_owner(nullptr);
    for (auto& table : tables) {
        table->set_owner(this);
        m_tables.add(table);
    }
    tables = std::move(held);
}
