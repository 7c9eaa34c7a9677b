// Acquisition settings of a trigger: segmentation, storage qualifier, flow control and
// trigger position.
#include "wend_tx_trigger.h"

#include "wend_tx_change_field.h"
#include "wend_tx_instance.h"

namespace {
// Hands back a reference into the trigger's data, so a setter can take the address of one field
// and the write lands in the stored settings, not in a copy.
WEND_DATA_TRIGGER_ACQUISITION& settings(WEND_DATA_TRIGGER* data)
{
    return data->get_acquisition();
}
} // namespace

bool WEND_TX_TRIGGER::is_segmented_acquisition_enabled() const
{
    return settings(m_data).segmented;
}

bool WEND_TX_TRIGGER::set_segmented_acquisition_mode(bool segmented)
{
    return wend_change_field(get_instance(), &settings(m_data).segmented, segmented);
}

bool WEND_TX_TRIGGER::is_record_data_discontinuities() const
{
    return m_data->is_storage_qualifier_gap_record();
}

bool WEND_TX_TRIGGER::set_record_data_discontinuities(bool record)
{
    // The gap-record flag is reached through accessors, so there is no field address to pass and
    // the change goes through a lambda. The lambda captures this local pointer by value and so
    // does not depend on the trigger object when it runs.
    WEND_DATA_TRIGGER* data = m_data;
    return wend_change_value(get_instance(), 
        data->is_storage_qualifier_gap_record(), record,
        [data](bool value) { return data->set_storage_qualifier_gap_record(value); });
}

int WEND_TX_TRIGGER::get_storage_qualifier_type() const
{
    return m_data->get_storage_qualifier_type();
}

bool WEND_TX_TRIGGER::set_storage_qualifier_type(int type)
{
    WEND_DATA_TRIGGER* data = m_data;
    // No range check is made here. The lambda returns the data setter's own answer, so a type that
    // the data refuses is reported to the helper as refused.
    return wend_change_value(get_instance(), data->get_storage_qualifier_type(), type,
                                                       [data](int value) { return data->set_storage_qualifier_type(value); });
}

const char* WEND_TX_TRIGGER::get_storage_qualifier_input_port() const
{
    return settings(m_data).storage_qualifier_input_port.c_str();
}

bool WEND_TX_TRIGGER::is_storage_qualifier_input_port_post_fitting() const
{
    return settings(m_data).storage_qualifier_input_port_post_fitting;
}

bool WEND_TX_TRIGGER::set_storage_qualifier_input_port(const char* name, bool post_fitting)
{
    WEND_DATA_TRIGGER_ACQUISITION& acq = settings(m_data);
    // The name and its post-fitting flag go to the helper in one call, because the flag qualifies
    // the name and the two have to change as a pair. This helper takes the session, where the
    // field setters take the instance.
    return wend_change_node(get_instance()->get_session(), &acq.storage_qualifier_input_port,
                            &acq.storage_qualifier_input_port_post_fitting, name, post_fitting);
}

bool WEND_TX_TRIGGER::is_storage_qualifier_input_port_invalid() const
{
    return settings(m_data).storage_qualifier_input_port_invalid;
}

bool WEND_TX_TRIGGER::set_storage_qualifier_input_port_invalid(bool invalid)
{
    // The verdict helper gets just the field and the value, with neither the instance nor the
    // session that the other setters pass.
    return wend_set_verdict(&settings(m_data).storage_qualifier_input_port_invalid, invalid);
}

bool WEND_TX_TRIGGER::is_disable_storage_qualifier() const
{
    return settings(m_data).storage_qualifier_disabled;
}

bool WEND_TX_TRIGGER::set_disable_storage_qualifier(bool disable)
{
    return wend_change_field(get_instance(), &settings(m_data).storage_qualifier_disabled, disable);
}

bool WEND_TX_TRIGGER::is_state_based_flow() const
{
    return settings(m_data).state_based_flow;
}

bool WEND_TX_TRIGGER::set_state_based_flow(bool state_based)
{
    return wend_change_field(get_instance(), &settings(m_data).state_based_flow, state_based);
}

int WEND_TX_TRIGGER::get_trigger_position() const
{
    return settings(m_data).trigger_position;
}

bool WEND_TX_TRIGGER::set_trigger_position(int position)
{
    // The last argument is the result of the range test, worked out before the helper runs. Both
    // ends are accepted, and the test relies on the position constants being numbered in order
    // from PRE to CONTINUOUS.
    return wend_change_field(get_instance(), &settings(m_data).trigger_position, position,
                             position >= WEND_TRIGGER_POSITION_PRE && position <= WEND_TRIGGER_POSITION_CONTINUOUS);
}

namespace {
// Leaf rows for which `in_use` holds.
template <class IN_USE>
int count_leaves(const WEND_DATA_NODE_LIST& rows, IN_USE in_use)
{
    int count = 0;
    for (const WEND_DATA_NODE& node : rows.rows()) {
        // Group rows are skipped before the predicate is asked, so a bus with eight leaf rows adds
        // at most 8 to the count, not 9.
        if (!node.group && in_use(node))
            ++count;
    }
    return count;
}
} // namespace

int WEND_TX_TRIGGER::get_data_nodes_used() const
{
    // The capture type is tested as a bit mask. A leaf with both the data and the trigger bit is
    // counted here and again in get_trigger_nodes_used, so the two results must not be added up to
    // get a number of rows.
    return count_leaves(*get_node_list(), [](const WEND_DATA_NODE& n) { return (n.capture_type & WEND_CTYPE_DATA) != 0; });
}

int WEND_TX_TRIGGER::get_trigger_nodes_used() const
{
    return count_leaves(*get_node_list(),
                        [](const WEND_DATA_NODE& n) { return (n.capture_type & WEND_CTYPE_TRIGGER) != 0; });
}

int WEND_TX_TRIGGER::get_storage_qualifier_nodes_used() const
{
    // Goes by the row's own storage flag and not by capture_type, so this count is independent of
    // the other two.
    return count_leaves(*get_node_list(), [](const WEND_DATA_NODE& n) { return n.storage_enabled; });
}
