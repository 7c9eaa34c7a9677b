// One kind of node (data, trigger, storage qualifier) as the configuration panel's
// "Nodes Allocated" rows see it: what is allocated, what is in use, and a manual entry.
#pragma once

class KARV_TX_MANAGER;

class KARV_NODE_ALLOCATION_IF {
public:
    explicit KARV_NODE_ALLOCATION_IF(KARV_TX_MANAGER* manager) : m_tx_manager(manager) {}
    virtual ~KARV_NODE_ALLOCATION_IF();
    KARV_NODE_ALLOCATION_IF(const KARV_NODE_ALLOCATION_IF&) = delete;
    KARV_NODE_ALLOCATION_IF& operator=(const KARV_NODE_ALLOCATION_IF&) = delete;

    // The manual allocation of the current instance (0 Auto) and the nodes it uses; both 0
    // without an active instance.
    virtual int get_nodes_allocated() = 0;
    virtual int get_nodes_used() = 0;
    // The user typed n: one undoable edit.
    virtual void manual_input_changed(int n) = 0;

    KARV_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }

protected:
    KARV_TX_MANAGER* m_tx_manager;  // not owned
};
