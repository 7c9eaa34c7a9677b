#pragma once

#include "jesp_environment.h"

#include <cstdint>
#include <string>

class WEND_DATA_NODE_INFO;

// A look at one device of the simulated JTAG chain: whether it answers and which analyzer
// instances (node word -> CRC) it holds. Cheap: it copies the environment's answer.
class JESP_CONTROL_NODES_SCAN
{
public:
    // Names in local 8-bit text; null reads as empty.
    JESP_CONTROL_NODES_SCAN(const char* hardware, const char* device);

    // Reads the device again; until then nothing is available.
    void rescan();
    bool is_device_available() const { return m_available; }
    bool is_jtag_comm_error() const { return m_comm_error; }
    // The CRC of the instance the node information names, as programmed into the device;
    // false when the device holds no such instance (it needs programming) or did not answer.
    bool get_node_crc_value(const WEND_DATA_NODE_INFO* info, unsigned* crc) const;
    // Whether the device holds the instance the node information names, by the device's own
    // rule; false when it did not answer.
    bool holds_instance(const WEND_DATA_NODE_INFO* info) const;
    // The file Program Device loaded into the device, which holds the only instances on it;
    // empty while the device taps every instance straight from its design.
    const std::string& get_programmed_file() const { return m_record.programmed_file; }

    // The node word of an instance: ((type << 11 | index) << 8) | hub | version << 27, a
    // version of 0 (not defined) taken as WEND_DATA_INSTANCE::CURRENT_NODE_VERSION.
    static uint32_t node_word(const WEND_DATA_NODE_INFO& info);

private:
    std::string m_hardware, m_device;
    bool m_available = false;
    bool m_comm_error = false;
    // What the device answered with; empty when it did not answer.
    JESP_ENVIRONMENT::DEVICE m_record;
};
