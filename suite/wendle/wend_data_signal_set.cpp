#include "wend_data_signal_set.h"

WEND_DATA_SIGNAL_SET::WEND_DATA_SIGNAL_SET(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_SIGNAL_SET::~WEND_DATA_SIGNAL_SET() = default;

bool WEND_DATA_SIGNAL_SET::set_sample_depth(int depth)
{
    if (depth < 0)
        return false;
    m_sample_depth = depth;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_quennel_ram_type(int type)
{
    if (type < 0 || type > 3)
        return false;
    m_ram_type = type;
    return true;
}

bool WEND_DATA_SIGNAL_SET::enable_trigger_in(bool enable)
{
    m_trigger_in = enable;
    return true;
}

bool WEND_DATA_SIGNAL_SET::enable_trigger_out(bool enable)
{
    m_trigger_out = enable;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_forgemill_data_node_size(int size)
{
    if (size < 0)
        return false;
    m_forgemill_data_nodes = size;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_forgemill_trigger_node_size(int size)
{
    if (size < 0)
        return false;
    m_forgemill_trigger_nodes = size;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_top_entity_name(const char* name)
{
    m_has_top_entity = name != nullptr;
    m_top_entity = name ? name : "";
    return true;
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::create_trigger(const char* name, bool)
{
    return m_triggers.create(name, "trigger_", 1);
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::create_power_up_trigger(const char* name)
{
    if (m_power_up_trigger)
        return nullptr;
    m_power_up_trigger = std::make_unique<WEND_DATA_TRIGGER>(name != nullptr && *name != '\0' ? name : "power_up");
    return m_power_up_trigger.get();
}
