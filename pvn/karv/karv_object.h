// One object of an advanced trigger level (an operator, a comparison, an input or the
// level's Result). Its inputs are a view over the level's flat list: the level root owns
// every object.
#pragma once

#include <QList>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "karv_property.h"
#include "wend_tx_tree_object.h"

class KARV_TRIGGER_OBJECT;

class KARV_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    explicit KARV_OBJECT(KARV_TRIGGER_OBJECT* owner);
    ~KARV_OBJECT() override;

    KARV_OBJECT(const KARV_OBJECT&) = delete;
    KARV_OBJECT& operator=(const KARV_OBJECT&) = delete;

    // Children are the inputs, in pin order.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    // A new input of this object, also entered into the level's list.
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    bool duplicate_trigger(int direction) override;
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    void set_attribute(const char* name, const char* value) override;

    KARV_OBJECT* m_parent = nullptr;  // the object whose input this is; null at top level
    QList<KARV_OBJECT*> m_inputs;     // not owned
    KARV_TRIGGER_OBJECT* m_trigger_object;
    KARV_PROPERTY m_property;
    // Texts of a Condition for Incrementally Routed Nodes; not saved.
    QString m_power_up_pattern;
    QString m_pattern;
    QString m_node_list;

private:
    // The stored parameters as read, kept until the parameter set can take them.
    std::vector<std::pair<std::string, std::string>> m_stored_attributes;
};
