#include "wend_data_mnemonics.h"

WEND_DATA_MNEMONICS::WEND_DATA_MNEMONICS() = default;
WEND_DATA_MNEMONICS::~WEND_DATA_MNEMONICS() = default;

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::create_table(const char* name, int width)
{
    if (name == nullptr || *name == '\0' || width < 0 || find_table(name) != nullptr)
        return nullptr;
    about_to_change();
    WEND_DATA_MNEMONICS_TABLE* table = m_tables.add(std::make_unique<WEND_DATA_MNEMONICS_TABLE>(name, width));
    table->set_owner(this);
    return table;
}

bool WEND_DATA_MNEMONICS::delete_table(WEND_DATA_MNEMONICS_TABLE* table)
{
    if (table == nullptr || m_tables.index_of(table) < 0)
        return false;
    about_to_change();
    return m_tables.detach(table) != nullptr;
}

WEND_DATA_MNEMONICS::TABLES WEND_DATA_MNEMONICS::copy_tables() const
{
    TABLES copies;
    copies.reserve(static_cast<size_t>(m_tables.size()));
    for (int t = 0; t < m_tables.size(); ++t) {
        copies.push_back(std::make_unique<WEND_DATA_MNEMONICS_TABLE>(*m_tables.at(t)));
        copies.back()->set_owner(nullptr);
    }
    return copies;
}

void WEND_DATA_MNEMONICS::swap_tables(TABLES& tables)
{
    TABLES held;
    held.reserve(static_cast<size_t>(m_tables.size()));
    while (m_tables.size() > 0) {
        held.push_back(m_tables.detach(m_tables.at(0)));
        held.back()->set_owner(nullptr);
    }
    for (auto& table : tables) {
        table->set_owner(this);
        m_tables.add(std::move(table));
    }
    tables = std::move(held);
}
