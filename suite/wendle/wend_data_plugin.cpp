#include "wend_data_plugin.h"

const char* WEND_DATA_PLUGIN::get_trigger_symbol(int level) const
{
    if (level < 0 || level >= LEVELS)
        return nullptr;
    return m_symbols[m_power_up ? 1 : 0][level].c_str();
}

bool WEND_DATA_PLUGIN::same_content(const WEND_DATA_PLUGIN& o) const
{
    for (int kind = 0; kind < 2; ++kind)
        for (int level = 0; level < LEVELS; ++level)
            if (m_symbols[kind][level] != o.m_symbols[kind][level])
                return false;
    return true;
}
