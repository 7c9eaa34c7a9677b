// Rebuilds editor objects from a compiler trigger tree: one walk, one object per node,
// each created as an input of the object made for the node it feeds.
#pragma once

#include "crum_advanced_trigger_visitor.h"

class KARV_OBJECT;
class KARV_PROPERTY;

class KARV_ADVANCED_TRIGGER_TREE_GENERATOR : public CRUM_ADVANCED_TRIGGER_VISITOR {
public:
    // parent: the object that receives the first created object (normally the level's
    // Result); view: the value set parameters are written into.
    KARV_ADVANCED_TRIGGER_TREE_GENERATOR(KARV_OBJECT* parent, int view);
    ~KARV_ADVANCED_TRIGGER_TREE_GENERATOR() override;

    // Nodes the editor has no object for: internal error.
#define KARV_VISIT_UNSUPPORTED(NAME, KIND) NAME* visit(NAME* node) override;
    CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(KARV_VISIT_UNSUPPORTED)
#undef KARV_VISIT_UNSUPPORTED

    CRUM_ADVANCED_TRIGGER_EVENT_COUNTER* visit(CRUM_ADVANCED_TRIGGER_EVENT_COUNTER* node) override;
    CRUM_ADVANCED_TRIGGER_IMBPM* visit(CRUM_ADVANCED_TRIGGER_IMBPM* node) override;
    CRUM_ADVANCED_TRIGGER_MBPM* visit(CRUM_ADVANCED_TRIGGER_MBPM* node) override;
    CRUM_ADVANCED_TRIGGER_INPUT_BUS* visit(CRUM_ADVANCED_TRIGGER_INPUT_BUS* node) override;
    CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE* visit(CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE* node) override;
    CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT* visit(CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT* node) override;
    CRUM_ADVANCED_TRIGGER_INPUT_NODE* visit(CRUM_ADVANCED_TRIGGER_INPUT_NODE* node) override;
    CRUM_ADVANCED_TRIGGER_OUTPUT* visit(CRUM_ADVANCED_TRIGGER_OUTPUT* node) override;
    CRUM_ADVANCED_TRIGGER_SHIFT* visit(CRUM_ADVANCED_TRIGGER_SHIFT* node) override;
    CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE* visit(CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE* node) override;
    CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT* visit(CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT* node) override;
    CRUM_ADVANCED_TRIGGER_BITWISE* visit(CRUM_ADVANCED_TRIGGER_BITWISE* node) override;
    CRUM_ADVANCED_TRIGGER_CUSTOM_HDL* visit(CRUM_ADVANCED_TRIGGER_CUSTOM_HDL* node) override;
    CRUM_ADVANCED_TRIGGER_UNARY* visit(CRUM_ADVANCED_TRIGGER_UNARY* node) override;
    CRUM_ADVANCED_TRIGGER_LOGICAL* visit(CRUM_ADVANCED_TRIGGER_LOGICAL* node) override;

private:
    // A scratch set holding only the entries every object gets: name, type, the node's
    // delay in delay_id (none for -1) and `expanded` 1.
    KARV_PROPERTY start(const CRUM_ADVANCED_TRIGGER_BASE* node, int type, int delay_id) const;
    // Creates the object under the current parent, copies the written entries into it
    // and visits the node's inputs with it as parent.
    void finish(CRUM_ADVANCED_TRIGGER_BASE* node, const KARV_PROPERTY& scratch, bool last_input_first = false);
    void visit_comparison(CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT* node, bool constant);
    void visit_value(CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT* node, bool constant);

    KARV_OBJECT* m_current_parent;
    int m_view;
};
