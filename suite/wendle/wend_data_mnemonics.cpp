#include "wend_data_mnemonics.h"

#include <cstring>

WEND_DATA_MNEMONICS::WEND_DATA_MNEMONICS() = default;
WEND_DATA_MNEMONICS::~WEND_DATA_MNEMONICS() = default;

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::get_table(int index) const
{
    if (index < 0 || index >= get_num_tables())
        return nullptr;
    return m_tables[static_cast<size_t>(index)].get();
}

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::find_table(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& table : m_tables)
        if (std::strcmp(table->get_name(), name) == 0)
            return table.get();
    return nullptr;
}

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::create_table(const char* name, int width)
{
    if (name == nullptr || *name == '\0' || width < 1 || find_table(name) != nullptr)
        return nullptr;
    m_tables.push_back(std::make_unique<WEND_DATA_MNEMONICS_TABLE>(name, width));
    return m_tables.back().get();
}

bool WEND_DATA_MNEMONICS::delete_table(const char* name)
{
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
        if (name != nullptr && std::strcmp((*it)->get_name(), name) == 0) {
            m_tables.erase(it);
            return true;
        }
    }
    return false;
}
