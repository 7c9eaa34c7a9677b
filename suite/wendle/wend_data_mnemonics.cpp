#include "wend_data_mnemonics.h"

WEND_DATA_MNEMONICS::WEND_DATA_MNEMONICS() = default;
WEND_DATA_MNEMONICS::~WEND_DATA_MNEMONICS() = default;

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::create_table(const char* name, int width)
{
    if (name == nullptr || *name == '\0' || width < 0 || find_table(name) != nullptr)
        return nullptr;
    return m_tables.add(std::make_unique<WEND_DATA_MNEMONICS_TABLE>(name, width));
}

bool WEND_DATA_MNEMONICS::delete_table(WEND_DATA_MNEMONICS_TABLE* table)
{
    if (table == nullptr || m_tables.index_of(table) < 0)
        return false;
    return m_tables.detach(table) != nullptr;
}
