// The state-based trigger flow of one trigger, stored in the session as one text.
#pragma once

#include <QString>

#include "wend_tx_tree_object.h"

class KARV_STATE_MACHINE_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    static constexpr const char* FLOW_ATTRIBUTE = "state_machine_flow_expression";

    KARV_STATE_MACHINE_OBJECT();
    ~KARV_STATE_MACHINE_OBJECT() override;

    // A state-flow object has no children and no equation: these are internal errors.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    bool duplicate_trigger(int direction) override;
    // Stores the whole flow text (LF line ends) under FLOW_ATTRIBUTE.
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    // Restores the flow from FLOW_ATTRIBUTE; other names are ignored.
    void set_attribute(const char* name, const char* value) override;

    // The whole flow text as the user typed it.
    QString get_unified_text() const;
    void set_unified_text(const QString& text);

private:
    QString m_unified_text;
};
