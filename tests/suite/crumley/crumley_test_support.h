// Helpers of the trigger-tree tests: a one-line rendering of a tree and a visitor that
// counts what it reaches.
#pragma once

#include <map>
#include <string>

#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_visitor.h"

// name=KIND<parameters>(inputs, input 0 first)@delay#latency; constants also /width.
std::string describe_node(const CRUM_ADVANCED_TRIGGER_BASE* node);
// The root's one input, or "none" / "root(...)" when the root is named or has another count.
std::string describe_tree(const CRUM_ADVANCED_TRIGGER_FACTORY& factory);

// An accepted tree is whole: every input's output connection is its consumer, and a walk
// from the root reaches every node the factory owns exactly once. why says what is wrong.
bool tree_is_consistent(const CRUM_ADVANCED_TRIGGER_FACTORY& factory, std::string* why);

// Visits every node below the one it is given, in input order, and counts each node.
class CRUM_COUNTING_VISITOR : public CRUM_ADVANCED_TRIGGER_VISITOR {
public:
    std::map<const CRUM_ADVANCED_TRIGGER_BASE*, int> visits;
    std::string last_class;  // the visit the last accept called

#define CRUM_COUNT_UNSUPPORTED(NAME, KIND) NAME* visit(NAME* node) override { return count(node, #NAME); }
    CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(CRUM_COUNT_UNSUPPORTED)
#undef CRUM_COUNT_UNSUPPORTED
#define CRUM_COUNT_SUPPORTED(NAME) NAME* visit(NAME* node) override { return count(node, #NAME); }
    CRUM_ADVANCED_TRIGGER_SUPPORTED_NODES(CRUM_COUNT_SUPPORTED)
#undef CRUM_COUNT_SUPPORTED

private:
    template <class NODE>
    NODE* count(NODE* node, const char* name)
    {
        last_class = name;
        ++visits[node];
        for (int i = 0; i < node->get_input_count(); ++i) {
            node->get_input_connection_at(i)->accept(this);
        }
        return node;
    }
};
