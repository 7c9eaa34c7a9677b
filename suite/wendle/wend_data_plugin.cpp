#include "wend_data_plugin.h"

const char* WEND_DATA_PLUGIN::get_trigger_symbol(int level) const
{
    if (level < 0 || level >= LEVELS)
        return nullptr;
    return m_symbols[m_power_up ? 1 : 0][level].c_str();
}

bool WEND_DATA_PLUGIN::get_user_option(int i, std::string* name, std::string* value, int* type,
                                       std::string* description) const
{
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
    for (int kind = 0; kind < 2; ++kind)
        for (int level = 0; level < LEVELS; ++level)
            if (m_symbols[kind][level] != o.m_symbols[kind][level])
                return false;
    return m_plugin_name == o.m_plugin_name && m_table_name == o.m_table_name && m_node_count == o.m_node_count &&
           m_user_options == o.m_user_options && m_internal_options == o.m_internal_options &&
           m_static_table_id == o.m_static_table_id;
}

namespace {
std::string text_of(const char* text)
{
    return text ? text : "";
}
} // namespace

void WEND_DATA_PLUGIN::set_plugin_name(const char* name)
{
    const std::string text = text_of(name);
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_plugin_name = *static_cast<const std::string*>(a); }, &text);
}

void WEND_DATA_PLUGIN::set_table_name(const char* name)
{
    const std::string text = text_of(name);
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_table_name = *static_cast<const std::string*>(a); }, &text);
}

void WEND_DATA_PLUGIN::set_node_count(int count)
{
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_node_count = *static_cast<const int*>(a); }, &count);
}

void WEND_DATA_PLUGIN::clear_user_options()
{
    write([](WEND_DATA_PLUGIN& p, const void*) { p.m_user_options.clear(); }, nullptr);
}

void WEND_DATA_PLUGIN::add_user_option(const char* name, const char* value, int type, const char* description)
{
    const USER_OPTION option{text_of(name), text_of(value), type == 1 || type == 2 ? type : 0, text_of(description)};
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_user_options.push_back(*static_cast<const USER_OPTION*>(a)); },
          &option);
}

void WEND_DATA_PLUGIN::clear_internal_options()
{
    write([](WEND_DATA_PLUGIN& p, const void*) { p.m_internal_options.clear(); }, nullptr);
}

void WEND_DATA_PLUGIN::add_internal_option(const char* name, const char* value)
{
    const INTERNAL_OPTION option{text_of(name), text_of(value)};
    write([](WEND_DATA_PLUGIN& p, const void* a) {
        p.m_internal_options.push_back(*static_cast<const INTERNAL_OPTION*>(a));
    },
          &option);
}
