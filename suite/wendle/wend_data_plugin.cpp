/*
 * Answers bounds-checked questions about a plug-in record and compares two records by what they
 * store.
 */
#include "wend_data_plugin.h"

const char* WEND_DATA_PLUGIN::get_trigger_symbol(int level) const
{
    if (level < 0 || level >= LEVELS)
        return nullptr;
    // The trigger kind comes from the latest bind, so the same level can answer differently after
    // another one.
    return m_symbols[m_power_up ? 1 : 0][level].c_str();
}

bool WEND_DATA_PLUGIN::get_user_option(int i, std::string* name, std::string* value, int* type,
                                       std::string* description) const
{
    // On a bad index the outputs stay untouched; a caller passes null for those it does not want.
    if (i < 0 || i >= get_user_option_count())
        return false;
    const USER_OPTION& o = m_user_options[static_cast<size_t>(i)];
    if (name)
        *name = o.name;
    if (value)
        *value = o.value;
    if (type)
        *type = o.type;
    if (description)
        *description = o.description;
    return true;
}

bool WEND_DATA_PLUGIN::get_internal_option(int i, std::string* name, std::string* value) const
{
    if (i < 0 || i >= get_internal_option_count())
        return false;
    if (name)
        *name = m_internal_options[static_cast<size_t>(i)].first;
    if (value)
        *value = m_internal_options[static_cast<size_t>(i)].second;
    return true;
}

bool WEND_DATA_PLUGIN::same_content(const WEND_DATA_PLUGIN& o) const
{
    // Both trigger kinds are compared, whichever one the record is bound to.
    for (int kind = 0; kind < 2; ++kind)
        for (int level = 0; level < LEVELS; ++level)
            if (m_symbols[kind][level] != o.m_symbols[kind][level])
                return false;
    // The handle, owner, row and trigger kind are left out, so reaching or reopening a record does
    // not make it differ.
    return m_plugin_name == o.m_plugin_name && m_table_name == o.m_table_name && m_node_count == o.m_node_count &&
           m_user_options == o.m_user_options && m_internal_options == o.m_internal_options &&
           m_static_table_id == o.m_static_table_id;
}
