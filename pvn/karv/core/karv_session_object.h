// The root tree object of an analyzer session: it makes and owns the root object of
// every advanced trigger level and the state-flow object of every trigger.
#pragma once

#include <QList>

#include "wend_tx_tree_object.h"

class KARV_SESSION_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    KARV_SESSION_OBJECT();
    ~KARV_SESSION_OBJECT() override;

    KARV_SESSION_OBJECT(const KARV_SESSION_OBJECT&) = delete;
    KARV_SESSION_OBJECT& operator=(const KARV_SESSION_OBJECT&) = delete;

    // Children are the trigger objects only; state-flow objects are not counted.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    // Type 1 makes a state-flow object, every other type a trigger object.
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    // Deletes a trigger object of this root; false for anything else.
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    bool duplicate_trigger(int direction) override;
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    void set_attribute(const char* name, const char* value) override;

    int get_state_machine_count() const { return m_state_machines.size(); }

    // The child kinds are defined above the core: their folders register the maker of
    // each kind when the library loads.
    using CHILD_MAKER = WEND_TX_TREE_OBJECT* (*)();
    static bool register_trigger_kind(CHILD_MAKER maker);
    static bool register_state_machine_kind(CHILD_MAKER maker);

private:
    QList<WEND_TX_TREE_OBJECT*> m_triggers;
    QList<WEND_TX_TREE_OBJECT*> m_state_machines;
};
