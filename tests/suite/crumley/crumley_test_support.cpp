/*
 * Turns a trigger tree into one short line of text, so that a test can compare a whole tree with a
 * string, and checks that the links of a tree agree with each other. The text is built from the
 * root down: each node gives its kind, its parameters and then its inputs by recursion. The
 * consistency check walks the inputs itself first, then sends a counting visitor through the tree
 * and compares the result with the factory's node count.
 */
#include "crumley_test_support.h"

#include <vector>

namespace {
const char* logical_name(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
{
    switch (operation) {
    case CRUM_LTYPE_AND:
        return "and";
    case CRUM_LTYPE_OR:
        return "or";
    case CRUM_LTYPE_XOR:
        return "xor";
    case CRUM_LTYPE_NOT:
        return "not";
    default:
        return "?";
    }
}

// The text between "<" and ">" for a node, chosen by its class; empty for a class with nothing to
// show, and the caller then leaves out the brackets.
std::string parameters(const CRUM_ADVANCED_TRIGGER_BASE* node)
{
    if (auto* constant = dynamic_cast<const CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node)) {
        // Value, then width: value text "101" with width 3 gives "101/3".
        return constant->get_value_text() + "/" + std::to_string(node->get_width());
    }
    if (auto* compare = dynamic_cast<const CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node)) {
        // The operation is written as its enum number, so renumbering that enum changes the
        // expected strings.
        return std::to_string(compare->get_operation()) + (compare->get_signed_mode() ? ",signed" : ",unsigned");
    }
    if (auto* logical = dynamic_cast<const CRUM_ADVANCED_TRIGGER_LOGICAL*>(node)) {
        return logical_name(logical->get_operation());
    }
    if (auto* bitwise = dynamic_cast<const CRUM_ADVANCED_TRIGGER_BITWISE*>(node)) {
        return logical_name(bitwise->get_operation());
    }
    if (auto* unary = dynamic_cast<const CRUM_ADVANCED_TRIGGER_UNARY*>(node)) {
        return logical_name(unary->get_operation());
    }
    if (auto* shift = dynamic_cast<const CRUM_ADVANCED_TRIGGER_SHIFT*>(node)) {
        // Operation, direction, amount; a nonzero direction is "right".
        return std::to_string(shift->get_operation()) + "," + (shift->get_shift_direction() ? "right" : "left") +
               "," + std::to_string(shift->get_shift_amount());
    }
    if (auto* counter = dynamic_cast<const CRUM_ADVANCED_TRIGGER_EVENT_COUNTER*>(node)) {
        // Mode 1 with hold, width 8 and value 5 gives "1,hold,8,5".
        return std::to_string(counter->get_mode()) + (counter->get_hold_status() ? ",hold," : ",free,") +
               std::to_string(counter->get_counter_width()) + "," + std::to_string(counter->get_counter_value());
    }
    if (auto* mbpm = dynamic_cast<const CRUM_ADVANCED_TRIGGER_MBPM*>(node)) {
        return mbpm->get_pattern();
    }
    if (auto* imbpm = dynamic_cast<const CRUM_ADVANCED_TRIGGER_IMBPM*>(node)) {
        // The pattern comes first, then the node names in index order.
        std::string text = imbpm->get_pattern();
        for (int i = 0; i < imbpm->get_node_count(); ++i) {
            text += std::string(",") + imbpm->get_node_name(i);
        }
        return text;
    }
    if (auto* hdl = dynamic_cast<const CRUM_ADVANCED_TRIGGER_CUSTOM_HDL*>(node)) {
        return std::string(hdl->get_module_name()) + "," + hdl->get_bitstream();
    }
    return std::string();
}

const char* kind_name(CRUM_ADVANCED_TRIGGER_NODE_KIND kind)
{
    switch (kind) {
    case CRUM_NODE_KIND_OUTPUT:
        return "out";
    case CRUM_NODE_KIND_INPUT_NODE:
        return "node";
    case CRUM_NODE_KIND_INPUT_CONSTANT:
        return "const";
    case CRUM_NODE_KIND_INPUT_VARIABLE:
        return "var";
    case CRUM_NODE_KIND_COMPARE_CONSTANT:
        return "cc";
    case CRUM_NODE_KIND_COMPARE_VARIABLE:
        return "vc";
    case CRUM_NODE_KIND_LOGICAL:
        return "logical";
    case CRUM_NODE_KIND_BITWISE:
        return "bitwise";
    case CRUM_NODE_KIND_UNARY:
        return "unary";
    case CRUM_NODE_KIND_SHIFT:
        return "shift";
    case CRUM_NODE_KIND_EVENT_COUNTER:
        return "ec";
    case CRUM_NODE_KIND_MBPM:
        return "mbpm";
    case CRUM_NODE_KIND_IMBPM:
        return "imbpm";
    case CRUM_NODE_KIND_CUSTOM_HDL:
        return "hdl";
    case CRUM_NODE_KIND_INPUT_BUS:
        return "bus";
    default:
        return "other";
    }
}
}  // namespace

// Form: name=kind<parameters>(inputs)@delay#latency, with empty or zero parts left out. A logical
// "and" named x over the nodes a and b with delay 2 reads "x=logical<and>('a','b')@2".
std::string describe_node(const CRUM_ADVANCED_TRIGGER_BASE* node)
{
    std::string text;
    // An input node shows its name in quotes instead of a kind, so it gets no "name=" here.
    if (*node->get_name() && node->get_node_kind() != CRUM_NODE_KIND_INPUT_NODE) {
        text += std::string(node->get_name()) + "=";
    }
    if (node->get_node_kind() == CRUM_NODE_KIND_INPUT_NODE) {
        text += std::string("'") + node->get_name() + "'";
    } else {
        text += kind_name(node->get_node_kind());
        const std::string extra = parameters(node);
        if (!extra.empty()) {
            text += "<" + extra + ">";
        }
    }
    if (node->get_input_count() > 0) {
        text += "(";
        for (int i = 0; i < node->get_input_count(); ++i) {
            text += (i ? "," : "") + describe_node(node->get_input_connection_at(i));
        }
        text += ")";
    }
    if (node->get_delay()) {
        text += "@" + std::to_string(node->get_delay());
    }
    if (node->get_pipeline_latency()) {
        text += "#" + std::to_string(node->get_pipeline_latency());
    }
    return text;
}

std::string describe_tree(const CRUM_ADVANCED_TRIGGER_FACTORY& factory)
{
    const CRUM_ADVANCED_TRIGGER_OUTPUT* root = factory.get_root();
    if (!root) {
        return "none";
    }
    // An unnamed root with a single input adds nothing to compare, so the text starts at that
    // input. A root named r over the node a is kept and reads "r=out('a')".
    if (root->get_input_count() == 1 && !*root->get_name()) {
        return describe_node(root->get_input_connection_at(0));
    }
    return describe_node(root);
}

// Fills why only when it returns false, with the first disagreement found.
bool tree_is_consistent(const CRUM_ADVANCED_TRIGGER_FACTORY& factory, std::string* why)
{
    CRUM_ADVANCED_TRIGGER_OUTPUT* root = factory.get_root();
    if (!root || root->get_output_connection()) {
        *why = "no root, or a root that feeds a node";
        return false;
    }
    // Nodes whose inputs are still to be checked. A node has one output link, so a loop below the
    // root would need a node with two different parents, and the link test ends the walk there.
    std::vector<const CRUM_ADVANCED_TRIGGER_BASE*> pending = {root};
    while (!pending.empty()) {
        const CRUM_ADVANCED_TRIGGER_BASE* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->get_input_count(); ++i) {
            const CRUM_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(i);
            if (!input || input->get_output_connection() != node) {
                *why = "an input of " + describe_node(node) + " does not feed it";
                return false;
            }
            pending.push_back(input);
        }
    }
    CRUM_COUNTING_VISITOR visitor;
    root->accept(&visitor);
    // Fewer visited nodes than the factory counts means that some are not connected to the root.
    if (visitor.visits.size() != factory.get_node_count()) {
        *why = "the walk reaches " + std::to_string(visitor.visits.size()) + " of " +
               std::to_string(factory.get_node_count()) + " nodes";
        return false;
    }
    // A node that is two inputs of the same parent passes the link test above, since its output
    // link names that parent both times; its visit count shows it.
    for (const auto& visit : visitor.visits) {
        if (visit.second != 1) {
            *why = describe_node(visit.first) + " is reached more than once";
            return false;
        }
    }
    return true;
}
