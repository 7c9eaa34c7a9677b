#pragma once

#include "wend_tx_signal_nodes.h"

class WEND_DATA_SIGNAL_SET;
class WEND_TX_INSTANCE;

// The editable signal set of an instance entry: the rows of the Data tab and the capture
// settings. Setters answer whether the value changed; a change inside an action is undoable.
class WEND_TX_SIGNAL_SET : public WEND_TX_SIGNAL_NODES
{
public:
    WEND_TX_SIGNAL_SET(WEND_TX_INSTANCE* instance, WEND_DATA_SIGNAL_SET* data);
    ~WEND_TX_SIGNAL_SET() override;

    // Only the rows copied on the Data tab may be deleted there; the rows that mirror the
    // trigger go with their trigger node.
    bool is_node_deletable(int row) const override;

    WEND_TX_INSTANCE* get_instance() const { return m_instance; }
    WEND_DATA_SIGNAL_SET* get_data_signal_set() const { return m_data; }
    const char* get_name() const;

    int get_sample_depth() const;
    bool set_sample_depth(int depth);
    // Null while no top entity is stored.
    const char* get_top_entity_name() const;
    bool set_top_entity_name(const char* name);

protected:
    WEND_TX_SIGNAL_NODES* get_other_list() const override;
    bool copies_are_data_tab_only() const override { return true; }

private:
    WEND_DATA_SIGNAL_SET* m_data;
};
