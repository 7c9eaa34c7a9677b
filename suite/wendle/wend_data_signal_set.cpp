#include "wend_data_signal_set.h"

#include <cstring>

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

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::get_trigger_at(int index) const
{
    if (index < 0 || index >= get_num_triggers())
        return nullptr;
    return m_triggers[static_cast<size_t>(index)].get();
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::find_trigger(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& trigger : m_triggers)
        if (std::strcmp(trigger->get_name(), name) == 0)
            return trigger.get();
    return nullptr;
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::create_trigger(const char* name, bool)
{
    std::string chosen;
    if (name != nullptr && *name != '\0') {
        if (find_trigger(name) != nullptr)
            return nullptr;
        chosen = name;
    } else {
        for (int n = 1;; ++n) {
            chosen = "trigger_" + std::to_string(n);
            if (find_trigger(chosen.c_str()) == nullptr)
                break;
        }
    }
    m_triggers.push_back(std::make_unique<WEND_DATA_TRIGGER>(chosen.c_str()));
    return m_triggers.back().get();
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::create_power_up_trigger(const char* name)
{
    if (m_power_up_trigger)
        return nullptr;
    m_power_up_trigger = std::make_unique<WEND_DATA_TRIGGER>(name != nullptr && *name != '\0' ? name : "power_up");
    return m_power_up_trigger.get();
}
