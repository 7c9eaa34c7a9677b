#include "wend_tx_signal_set.h"

#include "wend_data_signal_set.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

#include <string>

WEND_TX_SIGNAL_SET::WEND_TX_SIGNAL_SET(WEND_TX_INSTANCE* instance, WEND_DATA_SIGNAL_SET* data)
    : m_instance(instance), m_data(data)
{
}

WEND_TX_SIGNAL_SET::~WEND_TX_SIGNAL_SET() = default;

const char* WEND_TX_SIGNAL_SET::get_name() const
{
    return m_data->get_name();
}

int WEND_TX_SIGNAL_SET::get_sample_depth() const
{
    return m_data->get_sample_depth();
}

bool WEND_TX_SIGNAL_SET::set_sample_depth(int depth)
{
    const int old = m_data->get_sample_depth();
    if (depth == old || !m_data->set_sample_depth(depth))
        return false;
    WEND_DATA_SIGNAL_SET* data = m_data;
    m_instance->get_session()->record_change([data, old] { data->set_sample_depth(old); },
                                             [data, depth] { data->set_sample_depth(depth); });
    return true;
}

const char* WEND_TX_SIGNAL_SET::get_top_entity_name() const
{
    return m_data->get_top_entity_name();
}

bool WEND_TX_SIGNAL_SET::set_top_entity_name(const char* name)
{
    const char* current = m_data->get_top_entity_name();
    if ((current == nullptr && name == nullptr) || (current && name && std::string(current) == name))
        return false;
    const bool had = current != nullptr;
    const std::string old = current ? current : "";
    const bool has = name != nullptr;
    const std::string now = name ? name : "";
    WEND_DATA_SIGNAL_SET* data = m_data;
    data->set_top_entity_name(name);
    m_instance->get_session()->record_change(
        [data, had, old] { data->set_top_entity_name(had ? old.c_str() : nullptr); },
        [data, has, now] { data->set_top_entity_name(has ? now.c_str() : nullptr); });
    return true;
}
