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

    // ---- acquisition settings (wend_tx_signal_set_acquisition.cpp)
    // The clock node's name, "" while none is set, and whether it is a post-fitting node.
    const char* get_clock() const;
    bool is_clock_post_fitting() const;
    bool set_clock(const char* name, bool post_fitting);
    // The validity check's verdict on the clock: saved with the document, but neither an
    // edit of it (no undo step, no modified mark) since the check can always be rerun.
    bool is_clock_invalid() const;
    bool set_clock_invalid(bool invalid);
    // WEND_QUENNEL_RAM_TYPE code 0 to 3.
    int get_ram_type() const;
    bool set_ram_type(int type);
    int get_pipeline_level() const;
    bool set_pipeline_level(int level);
    // Manual allocations (0 Auto) and those of a parameterisation-wizard instance.
    int get_data_nodes_allocated() const;
    bool set_data_nodes_allocated(int count);
    int get_trigger_nodes_allocated() const;
    bool set_trigger_nodes_allocated(int count);
    int get_storage_qualifier_nodes_allocated() const;
    bool set_storage_qualifier_nodes_allocated(int count);
    int get_forgemill_data_nodes_allocated() const;
    bool set_forgemill_data_nodes_allocated(int count);
    int get_forgemill_trigger_nodes_allocated() const;
    bool set_forgemill_trigger_nodes_allocated(int count);
    // Null while no top entity is stored.
    const char* get_top_entity_name() const;
    bool set_top_entity_name(const char* name);

protected:
    WEND_TX_SIGNAL_NODES* get_other_list() const override;
    bool copies_are_data_tab_only() const override { return true; }

private:
    WEND_DATA_SIGNAL_SET* m_data;
};
