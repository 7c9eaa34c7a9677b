// One node of an advanced-trigger tree: its name, delay, pipeline latency, output width,
// its inputs and the node it feeds. Nodes are owned by their factory.
#pragma once

#include <string>
#include <vector>

#include "crum_advanced_trigger_enum.h"

class CRUM_ADVANCED_TRIGGER_VISITOR;

class CRUM_ADVANCED_TRIGGER_BASE {
public:
    virtual ~CRUM_ADVANCED_TRIGGER_BASE();

    CRUM_ADVANCED_TRIGGER_BASE(const CRUM_ADVANCED_TRIGGER_BASE&) = delete;
    CRUM_ADVANCED_TRIGGER_BASE& operator=(const CRUM_ADVANCED_TRIGGER_BASE&) = delete;

    // Calls the visitor's visit of the node's own class and answers what it returns.
    virtual CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) = 0;
    virtual CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const = 0;

    // UTF-8; empty for an unnamed node.
    const char* get_name() const { return m_name.c_str(); }
    void set_name(const std::string& name) { m_name = name; }
    int get_delay() const { return m_delay; }
    void set_delay(int delay) { m_delay = delay; }
    int get_pipeline_latency() const { return m_pipeline_latency; }
    void set_pipeline_latency(int latency) { m_pipeline_latency = latency; }
    // Bits the node gives; 0 while unknown.
    int get_width() const { return m_width; }
    void set_width(int width) { m_width = width; }

    int get_input_count() const { return static_cast<int>(m_inputs.size()); }
    // Null outside 0..count - 1.
    CRUM_ADVANCED_TRIGGER_BASE* get_input_connection_at(int index) const;
    // The node this one feeds; null for the output and for a node not yet connected.
    CRUM_ADVANCED_TRIGGER_BASE* get_output_connection() const { return m_output; }

    // Appends input as the next input; false (nothing changed) when it is null, already
    // feeds a node, or is this node or one it feeds.
    bool add_input(CRUM_ADVANCED_TRIGGER_BASE* input);

protected:
    explicit CRUM_ADVANCED_TRIGGER_BASE(int width) : m_width(width) {}

private:
    std::string m_name;
    int m_delay = 0;
    int m_pipeline_latency = 0;
    int m_width;
    std::vector<CRUM_ADVANCED_TRIGGER_BASE*> m_inputs;
    CRUM_ADVANCED_TRIGGER_BASE* m_output = nullptr;
};
