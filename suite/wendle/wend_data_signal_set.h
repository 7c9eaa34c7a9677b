#pragma once

#include "wend_data_acquisition.h"
#include "wend_data_named_list.h"
#include "wend_data_node_list.h"
#include "wend_data_signal_wire.h"
#include "wend_data_tree_item.h"
#include "wend_data_trigger.h"

#include <memory>
#include <string>
#include <vector>

// One signal set of an instance: acquisition settings and its triggers.
// Data-layer setters write without undo and answer whether the value was valid.
class WEND_DATA_SIGNAL_SET : public WEND_DATA_TREE_ITEM<WEND_DATA_SIGNAL_SET>
{
public:
    explicit WEND_DATA_SIGNAL_SET(const char* name = nullptr);
    ~WEND_DATA_SIGNAL_SET();

    // Text form of the set: its name and its signals, one a line.
    std::string to_string() const;

    int get_sample_depth() const { return m_sample_depth; }
    bool set_sample_depth(int depth);
    // RAM type code 0 to 3 (0 is automatic).
    int get_quennel_ram_type() const { return m_ram_type; }
    bool set_quennel_ram_type(int type);
    bool is_trigger_in_enabled() const { return m_trigger_in; }
    bool enable_trigger_in(bool enable);
    bool is_trigger_out_enabled() const { return m_trigger_out; }
    bool enable_trigger_out(bool enable);
    int get_forgemill_data_node_size() const { return m_forgemill_data_nodes; }
    bool set_forgemill_data_node_size(int size);
    int get_forgemill_trigger_node_size() const { return m_forgemill_trigger_nodes; }
    bool set_forgemill_trigger_node_size(int size);
    // Null while no top entity is stored.
    const char* get_top_entity_name() const { return m_has_top_entity ? m_top_entity.c_str() : nullptr; }
    bool set_top_entity_name(const char* name);
    // Clock, pipeline factor and manual allocations.
    WEND_DATA_SIGNAL_SET_ACQUISITION& get_acquisition() { return m_acquisition; }
    const WEND_DATA_SIGNAL_SET_ACQUISITION& get_acquisition() const { return m_acquisition; }

    // A new stand-alone row of a design wire, not yet in any list (see append).
    WEND_DATA_NODE create_wire(const char* name, int capture_type, int tap_mode, bool storage_enabled,
                               const char* alias, bool data_tab_only) const;
    // Appends the row at the end of the set's rows and, with to_triggers, of the rows of each
    // of its triggers. False, with nothing changed, for a row without a name, a tap mode or
    // capture type no row may hold, or a list that is full.
    bool append(const WEND_DATA_NODE& node, bool to_triggers);

    // The clock node's name; empty while none is set.
    const char* get_clock_name() const { return m_acquisition.clock.c_str(); }
    // The data wires: the signal rows (groups left out) in row order, the signals of a log
    // captured for the set. A wire stays at its address while the rows keep their names.
    int get_data_wire_width() const;
    // Null outside 0 to width - 1.
    const WEND_DATA_SIGNAL_WIRE* get_data_wire_at(int index) const;
    // Every data wire at once: a loop over the wires of a wide set checks the rows once, not
    // once a wire.
    const std::vector<WEND_DATA_SIGNAL_WIRE>& get_data_wires() const;

    // The rows shown on the Data tab.
    WEND_DATA_NODE_LIST& get_nodes() { return m_nodes; }
    const WEND_DATA_NODE_LIST& get_nodes() const { return m_nodes; }

    // Triggers; the global trigger is the active one (the first until another is activated).
    int get_num_triggers() const { return m_triggers.size(); }
    WEND_DATA_TRIGGER* get_trigger_at(int index) const { return m_triggers.at(index); }
    WEND_DATA_TRIGGER* find_trigger(const char* name) const { return m_triggers.find(name); }
    WEND_DATA_TRIGGER* get_global_trigger() const;
    // False for a trigger that is not listed here.
    bool set_active_trigger(WEND_DATA_TRIGGER* trigger);
    // A null or empty name picks a free one; an existing name fails.
    WEND_DATA_TRIGGER* create_trigger(const char* name, bool = false);
    // Takes the trigger out of the list; the caller keeps it alive.
    std::unique_ptr<WEND_DATA_TRIGGER> detach_trigger(const WEND_DATA_TRIGGER* trigger);

    // The trigger that runs at power-up, held apart from the triggers above; null while the
    // power-up trigger is off.
    WEND_DATA_TRIGGER* get_power_up_trigger() const { return m_power_up_trigger.get(); }
    // A fresh one; null when there is one already. A null or empty name picks one.
    WEND_DATA_TRIGGER* create_power_up_trigger(const char* name);
    // Takes the power-up trigger out (the caller keeps it alive) and puts one back.
    std::unique_ptr<WEND_DATA_TRIGGER> take_power_up_trigger();
    void set_power_up_trigger(std::unique_ptr<WEND_DATA_TRIGGER> trigger);

    // The instance that lists the set; null for one not listed (a removed one kept for undo).
    class WEND_DATA_INSTANCE* get_instance() const { return m_instance; }
    // Only for the instance's list.
    void set_instance(class WEND_DATA_INSTANCE* instance) { m_instance = instance; }

private:
    int m_sample_depth = 128;
    int m_ram_type = 0;
    bool m_trigger_in = false;
    bool m_trigger_out = false;
    int m_forgemill_data_nodes = 0;
    int m_forgemill_trigger_nodes = 0;
    bool m_has_top_entity = false;
    std::string m_top_entity;
    WEND_DATA_SIGNAL_SET_ACQUISITION m_acquisition;
    WEND_DATA_NODE_LIST m_nodes;
    // Built from the rows when asked, kept while they match.
    void refresh_wires() const;
    mutable std::vector<WEND_DATA_SIGNAL_WIRE> m_wires;
    WEND_DATA_NAMED_LIST<WEND_DATA_TRIGGER> m_triggers;
    class WEND_DATA_INSTANCE* m_instance = nullptr;
    WEND_DATA_TRIGGER* m_active_trigger = nullptr;
    std::unique_ptr<WEND_DATA_TRIGGER> m_power_up_trigger;
};
