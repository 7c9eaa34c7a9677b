// Acquisition settings of a signal set: clock, memory type, pipeline factor, allocations.
#include "wend_tx_signal_set.h"

#include "wend_data_signal_set.h"
#include "wend_tx_change_field.h"
#include "wend_tx_instance.h"

namespace {
// Returns a reference into the data object, not a copy, so the setters can pass on the address of
// the field to change.
WEND_DATA_SIGNAL_SET_ACQUISITION& set_acquisition(WEND_DATA_SIGNAL_SET* data)
{
    return data->get_acquisition();
}
} // namespace

const char* WEND_TX_SIGNAL_SET::get_clock() const
{
    // Points into the stored string, so the caller must copy the text if it needs it after the
    // clock changes.
    return set_acquisition(m_data).clock.c_str();
}

bool WEND_TX_SIGNAL_SET::is_clock_post_fitting() const
{
    return set_acquisition(m_data).clock_post_fitting;
}

bool WEND_TX_SIGNAL_SET::set_clock(const char* name, bool post_fitting)
{
    WEND_DATA_SIGNAL_SET_ACQUISITION& acq = set_acquisition(m_data);
    // Name and post-fitting flag go into one call, since together they identify the node; changing
    // only the flag is a change of clock too.
    return wend_change_node(get_instance()->get_session(), &acq.clock, &acq.clock_post_fitting, name, post_fitting);
}

bool WEND_TX_SIGNAL_SET::is_clock_invalid() const
{
    return set_acquisition(m_data).clock_invalid;
}

bool WEND_TX_SIGNAL_SET::set_clock_invalid(bool invalid)
{
    // Neither the instance nor the session is passed, unlike in the other setters: the verdict is
    // no edit and must not leave an undo step.
    return wend_set_verdict(&set_acquisition(m_data).clock_invalid, invalid);
}

int WEND_TX_SIGNAL_SET::get_ram_type() const
{
    return m_data->get_quennel_ram_type();
}

bool WEND_TX_SIGNAL_SET::set_ram_type(int type)
{
    WEND_DATA_SIGNAL_SET* data = m_data;
    // The RAM type is stored through the data object's own setter instead of a field address, so
    // the lambda hands on that setter's answer.
    return wend_change_value(get_instance(), data->get_quennel_ram_type(), type,
                                                       [data](int value) { return data->set_quennel_ram_type(value); });
}

int WEND_TX_SIGNAL_SET::get_pipeline_level() const
{
    return set_acquisition(m_data).pipeline_level;
}

bool WEND_TX_SIGNAL_SET::set_pipeline_level(int level)
{
    // The last argument says whether the value is acceptable: 0 passes, -1 does not. There is no
    // upper limit at this point.
    return wend_change_field(get_instance(), &set_acquisition(m_data).pipeline_level, level, level >= 0);
}

int WEND_TX_SIGNAL_SET::get_data_nodes_allocated() const
{
    return set_acquisition(m_data).data_nodes_allocated;
}

bool WEND_TX_SIGNAL_SET::set_data_nodes_allocated(int count)
{
    // Zero must stay acceptable because it stands for Auto; only negative counts are ruled out.
    return wend_change_field(get_instance(), &set_acquisition(m_data).data_nodes_allocated, count, count >= 0);
}

int WEND_TX_SIGNAL_SET::get_trigger_nodes_allocated() const
{
    return set_acquisition(m_data).trigger_nodes_allocated;
}

bool WEND_TX_SIGNAL_SET::set_trigger_nodes_allocated(int count)
{
    // Follows the same rule as the data nodes, but in a field of its own, so the two allocations
    // change independently.
    return wend_change_field(get_instance(), &set_acquisition(m_data).trigger_nodes_allocated, count,
                             count >= 0);
}

int WEND_TX_SIGNAL_SET::get_storage_qualifier_nodes_allocated() const
{
    return set_acquisition(m_data).storage_qualifier_nodes_allocated;
}

bool WEND_TX_SIGNAL_SET::set_storage_qualifier_nodes_allocated(int count)
{
    return wend_change_field(get_instance(), &set_acquisition(m_data).storage_qualifier_nodes_allocated, count,
                             count >= 0);
}

int WEND_TX_SIGNAL_SET::get_forgemill_data_nodes_allocated() const
{
    return m_data->get_forgemill_data_node_size();
}

bool WEND_TX_SIGNAL_SET::set_forgemill_data_nodes_allocated(int count)
{
    WEND_DATA_SIGNAL_SET* data = m_data;
    // The wizard's count is kept outside the acquisition record. No range is tested here; the new
    // count goes to the data object's setter as it is.
    return wend_change_value(get_instance(), 
        data->get_forgemill_data_node_size(), count, [data](int value) { return data->set_forgemill_data_node_size(value); });
}

int WEND_TX_SIGNAL_SET::get_forgemill_trigger_nodes_allocated() const
{
    return m_data->get_forgemill_trigger_node_size();
}

bool WEND_TX_SIGNAL_SET::set_forgemill_trigger_nodes_allocated(int count)
{
    WEND_DATA_SIGNAL_SET* data = m_data;
    // Captures the data pointer by value, so the function does not depend on this object or on the
    // local variable.
    return wend_change_value(get_instance(), data->get_forgemill_trigger_node_size(), count, [data](int value) {
        return data->set_forgemill_trigger_node_size(value);
    });
}
