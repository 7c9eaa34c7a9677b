/*
 * Keeps a snapshot of one simulated device and answers from it which instances the device holds
 * and the value stored for each. Lookups see only what the last rescan stored, keyed by node_word.
 */
#include "jesp_control_nodes_scan.h"

#include "jesp_environment.h"
#include "wend_data_instance.h"
#include "wend_data_node_info.h"

JESP_CONTROL_NODES_SCAN::JESP_CONTROL_NODES_SCAN(const char* hardware, const char* device)
    : m_hardware(hardware ? hardware : ""), m_device(device ? device : "")
{
}

void JESP_CONTROL_NODES_SCAN::rescan()
{
    JESP_ENVIRONMENT::DEVICE device;
    const JESP_ENVIRONMENT::FAULTS faults = JESP_ENVIRONMENT::get_faults();
    const bool found = JESP_ENVIRONMENT::find_device(m_hardware, m_device, &device);
    m_comm_error = found && faults.comm_error;
    m_available = found && !faults.device_absent && !faults.comm_error;
    // An unavailable device gets an empty record, so nothing from an earlier scan lingers.
    m_record = m_available ? device : JESP_ENVIRONMENT::DEVICE();
}

bool JESP_CONTROL_NODES_SCAN::holds_instance(const WEND_DATA_NODE_INFO* info) const
{
    return info != nullptr && m_available && m_record.holds_instance(node_word(*info));
}

bool JESP_CONTROL_NODES_SCAN::get_node_crc_value(const WEND_DATA_NODE_INFO* info, unsigned* crc) const
{
    // On false, crc is left untouched.
    if (info == nullptr || !m_available)
        return false;
    const auto it = m_record.instances.find(node_word(*info));
    if (it == m_record.instances.end())
        return false;
    if (crc != nullptr)
        *crc = it->second;
    return true;
}

uint32_t JESP_CONTROL_NODES_SCAN::node_word(const WEND_DATA_NODE_INFO& info)
{
    // A node without a version is taken at the version compiles give today, as the editor does.
    const unsigned version =
        info.get_node_version() == 0 ? WEND_DATA_INSTANCE::CURRENT_NODE_VERSION : info.get_node_version();
    // Nothing is masked: index must stay below 2048, hub and type below 256, or they spill into
    // the neighbouring field. Version 1, type 2, index 3, hub 4 gives 0x08100304.
    return (((info.get_node_type() << 11) | info.get_node_index()) << 8) | info.get_hub() | (version << 27);
}
