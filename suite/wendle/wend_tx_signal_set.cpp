/*
 * Gives the editor access to a data-layer signal set: getters read the data object directly, while
 * setters pass the old value, the new value and a storing function to wend_change_value. The rows
 * come from the same data object through the base class, and the instance's trigger serves as the
 * paired list.
 */
#include "wend_tx_signal_set.h"
#include "wend_tx_change_field.h"

#include "wend_data_signal_set.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <optional>
#include <string>

// The base is built before m_data is set, so the rows are taken from the parameter. The data
// object is only pointed to and must outlive this one.
WEND_TX_SIGNAL_SET::WEND_TX_SIGNAL_SET(WEND_TX_INSTANCE* instance, WEND_DATA_SIGNAL_SET* data)
    : WEND_TX_SIGNAL_NODES(instance, &data->get_nodes()), m_data(data)
{
}

WEND_TX_SIGNAL_SET::~WEND_TX_SIGNAL_SET() = default;

bool WEND_TX_SIGNAL_SET::is_node_deletable(int row) const
{
    return is_node_data_tab_only(row);
}

WEND_TX_SIGNAL_NODES* WEND_TX_SIGNAL_SET::get_other_list() const
{
    return m_instance->get_trigger();
}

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
    WEND_DATA_SIGNAL_SET* data = m_data;
    return wend_change_value(m_instance, data->get_sample_depth(), depth,
                                                   [data](int value) { return data->set_sample_depth(value); });
}

const char* WEND_TX_SIGNAL_SET::get_top_entity_name() const
{
    return m_data->get_top_entity_name();
}

bool WEND_TX_SIGNAL_SET::set_top_entity_name(const char* name)
{
    // Null (no top entity) differs from every name, the empty one included.
    using NAME = std::optional<std::string>;
    // The current name is copied into a NAME below, so the old value survives the data object
    // overwriting its text.
    const char* current = m_data->get_top_entity_name();
    WEND_DATA_SIGNAL_SET* data = m_data;
    return wend_change_value(m_instance, 
        current ? NAME(current) : NAME(), name ? NAME(name) : NAME(),
        [data](const NAME& value) { return data->set_top_entity_name(value ? value->c_str() : nullptr); });
}
