#include "wend_data_mnemonics_table.h"

WEND_DATA_MNEMONICS_TABLE::WEND_DATA_MNEMONICS_TABLE(const char* name, int width)
    : m_name(name ? name : ""), m_width(width)
{
}

const char* WEND_DATA_MNEMONICS_TABLE::get_entry_name(int index) const
{
    if (index < 0 || index >= get_num_entries())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].first.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_entry_pattern(int index) const
{
    if (index < 0 || index >= get_num_entries())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].second.c_str();
}

bool WEND_DATA_MNEMONICS_TABLE::add_entry(const char* name, const char* pattern)
{
    if (name == nullptr || *name == '\0' || pattern == nullptr)
        return false;
    if (!m_names.insert(name).second)
        return false;
    m_entries.emplace_back(name, pattern);
    return true;
}
