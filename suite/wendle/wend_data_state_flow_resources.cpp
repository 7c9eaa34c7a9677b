#include "wend_data_state_flow_resources.h"

const WEND_DATA_STATE_FLOW_RESOURCES::FLAG* WEND_DATA_STATE_FLOW_RESOURCES::get_flag(int index) const
{
    return index >= 0 && index < get_flag_count() ? &m_flags[static_cast<size_t>(index)] : nullptr;
}

const WEND_DATA_STATE_FLOW_RESOURCES::COUNTER* WEND_DATA_STATE_FLOW_RESOURCES::get_counter(int index) const
{
    return index >= 0 && index < get_counter_count() ? &m_counters[static_cast<size_t>(index)] : nullptr;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::is_identifier(const std::string& name)
{
    auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !start(name[0]))
        return false;
    for (char c : name)
        if (!start(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::is_name_used(const std::string& name, int skip_flag, int skip_counter) const
{
    for (int i = 0; i < get_flag_count(); ++i)
        if (i != skip_flag && m_flags[static_cast<size_t>(i)].name == name)
            return true;
    for (int i = 0; i < get_counter_count(); ++i)
        if (i != skip_counter && m_counters[static_cast<size_t>(i)].name == name)
            return true;
    return false;
}

std::string WEND_DATA_STATE_FLOW_RESOURCES::free_name(const char* prefix, int from) const
{
    for (int n = from;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (!is_name_used(name))
            return name;
    }
}

bool WEND_DATA_STATE_FLOW_RESOURCES::valid_new_name(const std::string& name, int skip_flag, int skip_counter) const
{
    return is_identifier(name) && !is_name_used(name, skip_flag, skip_counter);
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_flag_count(int count)
{
    if (count < 0 || count > MAX_FLAGS)
        return false;
    if (count < get_flag_count())
        m_flags.resize(static_cast<size_t>(count));
    while (get_flag_count() < count) {
        FLAG flag;
        flag.name = free_name("f", get_flag_count() + 1);
        m_flags.push_back(flag);
    }
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_count(int count)
{
    if (count < 0 || count > MAX_COUNTERS)
        return false;
    if (count < get_counter_count())
        m_counters.resize(static_cast<size_t>(count));
    while (get_counter_count() < count) {
        COUNTER counter;
        counter.name = free_name("c", get_counter_count() + 1);
        m_counters.push_back(counter);
    }
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_flag_name(int index, const std::string& name)
{
    if (get_flag(index) == nullptr)
        return false;
    if (m_flags[static_cast<size_t>(index)].name == name)
        return true;
    if (!valid_new_name(name, index, -1))
        return false;
    m_flags[static_cast<size_t>(index)].name = name;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_flag_initial_value(int index, int value)
{
    if (get_flag(index) == nullptr || (value != 0 && value != 1))
        return false;
    m_flags[static_cast<size_t>(index)].initial_value = value;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_name(int index, const std::string& name)
{
    if (get_counter(index) == nullptr)
        return false;
    if (m_counters[static_cast<size_t>(index)].name == name)
        return true;
    if (!valid_new_name(name, -1, index))
        return false;
    m_counters[static_cast<size_t>(index)].name = name;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_width(int index, int width)
{
    if (get_counter(index) == nullptr || width < MIN_COUNTER_WIDTH || width > MAX_COUNTER_WIDTH)
        return false;
    m_counters[static_cast<size_t>(index)].width = width;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_initial_value(int index, unsigned value)
{
    // A value beyond the width is kept: the flow check reports it.
    if (get_counter(index) == nullptr)
        return false;
    m_counters[static_cast<size_t>(index)].initial_value = value;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_configurable_options(unsigned options)
{
    if ((options & ~ALL_OPTIONS) != 0)
        return false;
    m_options = options;
    return true;
}
