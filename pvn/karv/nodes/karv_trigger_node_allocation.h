// Trigger nodes of the current instance for the configuration panel.
#pragma once

#include "nodes/karv_node_allocation_if.h"

class KARV_TRIGGER_NODE_ALLOCATION : public KARV_NODE_ALLOCATION_IF {
public:
    using KARV_NODE_ALLOCATION_IF::KARV_NODE_ALLOCATION_IF;

    int get_nodes_allocated() override;
    int get_nodes_used() override;
    void manual_input_changed(int n) override;
};
