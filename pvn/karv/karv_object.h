// One object of an advanced trigger level (an operator, a comparison, an input or the
// level's Result). Its inputs are a view over the level's flat list: the level root owns
// every object.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <string>

#include "karv_property.h"
#include "wend_tx_tree_object.h"

class KARV_OBJECT_WIDGET;
class KARV_RENAME_EDIT;
class KARV_TRIGGER_OBJECT;

class KARV_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    // Which value set the object's current view reads.
    enum VIEW_SELECTOR : int {
        VIEW_SELECTOR_CANVAS = 0,    // follow the canvas (normal without one)
        VIEW_SELECTOR_POWER_UP = 1,  // while an expression is made for the power-up trigger
        VIEW_SELECTOR_NORMAL = 2,    // while an expression is made for the normal trigger
    };

    // owner: the level root; never null.
    KARV_OBJECT(KARV_OBJECT_WIDGET* canvas, const QPoint& position, KARV_TRIGGER_OBJECT* owner);
    ~KARV_OBJECT() override;

    KARV_OBJECT(const KARV_OBJECT&) = delete;
    KARV_OBJECT& operator=(const KARV_OBJECT&) = delete;

    // Children are the inputs, in pin order.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    // A new input of this object at (0, 0), also entered into the level's list.
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    // Copies between the object's value sets.
    bool duplicate_trigger(int direction) override;
    // Stores the set, non-empty texts and the valid, non-blank, non-default numbers.
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    void set_attribute(const char* name, const char* value) override;

    // The kind derived from the current view's parameters (KARV_OBJECT_KIND).
    int get_kind() const;
    // Writes what the object-library item (KARV_OBJECT_ITEM) stands for; other values and
    // unknown names change nothing.
    void set_kind(int item);
    void set_kind(const QString& item_name);

    // Typed setters, in the current view.
    void set_type(int type);
    void set_top(int top);
    void set_position(int left, int top);
    bool set_first_port_empty(bool empty);
    void set_name(const char* name);  // UTF-8

    // Shift only adds to the selection; Control toggles against the state at the press.
    void set_selected(bool selected, bool shift, bool control);
    void select_descendants();
    // Each block of selected inputs moves one place, never past another selected input.
    void move_selected_inputs_up();
    void move_selected_inputs_down();

    KARV_RENAME_EDIT* m_rename_edit = nullptr;
    KARV_OBJECT_WIDGET* m_canvas;  // the canvas showing the object, or null
    int m_view_selector = VIEW_SELECTOR_CANVAS;
    bool m_press_selected = false;
    KARV_OBJECT* m_parent = nullptr;  // the object whose input this is; null at top level
    QList<KARV_OBJECT*> m_inputs;     // not owned
    KARV_PROPERTY m_property;
    KARV_TRIGGER_OBJECT* m_trigger_object;
    // Texts of a Condition for Incrementally Routed Nodes; not saved.
    QString m_power_up_pattern;
    QString m_pattern;
    QString m_node_list;

private:
    bool is_selected() const;
};
