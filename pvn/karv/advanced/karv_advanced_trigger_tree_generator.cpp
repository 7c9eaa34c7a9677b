/*
 * Turns a compiler trigger tree into editor objects with their parameters filled in. generate_tree
 * starts a visitor at the object it is called on. The output node writes into that object; the
 * other supported nodes go through start, which fills a scratch set, and finish, which creates the
 * object, copies the set into it and sends the visitor on to the node's inputs. The current parent
 * is the only state that changes between visits, so it has to be set before each input is visited.
 * The small functions at the top translate compiler enumerations into the numbers the editor
 * parameters hold.
 */
#include "advanced/karv_advanced_trigger_tree_generator.h"

#include <QString>

#include "crum_advanced_trigger_factory.h"
#include "core/karv_internal_error.h"
#include "advanced/karv_object.h"
#include "advanced/karv_property.h"

namespace {
const char LOGICAL_OUT_OF_MAP[] = "node->get_operation() == CRUM_LTYPE_AND";

// `bitwise` and `logical` values of a logical operation.
int logical_value(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
{
    switch (operation) {
    case CRUM_LTYPE_AND:
        return 1;
    case CRUM_LTYPE_OR:
        return 2;
    case CRUM_LTYPE_XOR:
        return 3;
    case CRUM_LTYPE_NOT:
        return 0;
    default:
        KARV_ASSERT_TEXT(false, LOGICAL_OUT_OF_MAP);
        return 0;
    }
}

// Reductions have no Not, so the numbers start one lower than in logical_value: Or is 1 here and 2
// there. With the maps swapped, an Or would silently become another operation.
int reduction_value(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
{
    switch (operation) {
    case CRUM_LTYPE_AND:
        return 0;
    case CRUM_LTYPE_OR:
        return 1;
    case CRUM_LTYPE_XOR:
        return 2;
    default:
        KARV_ASSERT_TEXT(false, LOGICAL_OUT_OF_MAP);
        return 0;
    }
}

// In order of the result, 0 to 7: less, less or equal, equal, not equal, greater or equal,
// greater, true, false.
int comparison_value(CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION operation)
{
    switch (operation) {
    case CRUM_CTYPE_GREATER_THAN:
        return 5;
    case CRUM_CTYPE_GREATER_THAN_OR_EQUAL_TO:
        return 4;
    case CRUM_CTYPE_LESS_THAN:
        return 0;
    case CRUM_CTYPE_LESS_THAN_OR_EQUAL_TO:
        return 1;
    case CRUM_CTYPE_EQUAL_TO:
        return 2;
    case CRUM_CTYPE_NOT_EQUAL_TO:
        return 3;
    case CRUM_CTYPE_FALSE:
        return 7;
    case CRUM_CTYPE_TRUE:
        return 6;
    default:
        KARV_ASSERT_TEXT(false, "node->get_operation() == CRUM_CTYPE_EQUAL_TO");
        return 0;
    }
}

int shift_type_value(CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION operation)
{
    switch (operation) {
    case CRUM_STYPE_ROTATE:
        return 1;
    case CRUM_STYPE_ARITHMETIC:
        return 2;
    case CRUM_STYPE_LOGICAL:
        return 0;
    // As in the other maps, an unknown operation gives 0 if the assertion returns, which here
    // reads as a logical shift.
    default:
        KARV_ASSERT_TEXT(false, "node->get_operation() == CRUM_STYPE_LOGICAL");
        return 0;
    }
}

// The three modes pass through unchanged, so the editor's counter types must keep the compiler's
// numbers.
int counter_type_value(CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE mode)
{
    switch (mode) {
    case CRUM_ETYPE_CONTINUOUS:
    case CRUM_ETYPE_EVENT:
    case CRUM_ETYPE_STATE:
        return mode;
    default:
        KARV_ASSERT_TEXT(false, "node->get_mode() == CRUM_ETYPE_CONTINUOUS");
        return 0;
    }
}

// 2^width - 1, within the int parameter.
int max_counter_value(int width)
{
    if (width <= 0) {
        return 0;
    }
    // Width 10 gives 1024 - 1 = 1023. From 31 on the result is held at 2147483647, because 1 << 31
    // does not fit a 32-bit int; for 31 that is the exact value, for wider counters a cap.
    return width >= 31 ? 2147483647 : (1 << width) - 1;
}

// Output, logical, event counter and bus input take single bits.
bool feeds_single_bits(const CRUM_ADVANCED_TRIGGER_BASE* node)
{
    // Looks one step up, at the node this one feeds. Without a consumer the answer is false, and
    // visit_value then makes a Bus Value even of a one-bit value.
    const CRUM_ADVANCED_TRIGGER_BASE* consumer = node->get_output_connection();
    if (!consumer) {
        return false;
    }
    switch (consumer->get_node_kind()) {
    case CRUM_NODE_KIND_OUTPUT:
    case CRUM_NODE_KIND_LOGICAL:
    case CRUM_NODE_KIND_EVENT_COUNTER:
    case CRUM_NODE_KIND_INPUT_BUS:
        return true;
    default:
        return false;
    }
}

// Names and texts of the compiler are UTF-8.
QString text_of(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// A set without entries: what is written into it afterwards is all it gives an object.
KARV_PROPERTY empty_scratch()
{
    // Both int sets are marked unset, the power-up one too, whichever view is written later. An
    // entry left valid would reach the object although no visit wrote it, which matters most for
    // the Result, an object that exists before the walk.
    KARV_PROPERTY scratch;
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        scratch.m_power_up_ints[id].valid = false;
        scratch.m_ints[id].valid = false;
    }
    return scratch;
}
}  // namespace

// The parent is not owned and must outlive the walk. The walk moves m_current_parent and does not
// put it back, so each tree needs a new generator, as in generate_tree.
KARV_ADVANCED_TRIGGER_TREE_GENERATOR::KARV_ADVANCED_TRIGGER_TREE_GENERATOR(KARV_OBJECT* parent, int view)
    : m_current_parent(parent), m_view(view)
{
}

KARV_ADVANCED_TRIGGER_TREE_GENERATOR::~KARV_ADVANCED_TRIGGER_TREE_GENERATOR() = default;

// Defines one visit for each node type in the list, matching the declarations the header makes
// from the same list. The inputs of such a node are not visited, so nothing below it gets an
// object either.
#define KARV_VISIT_UNSUPPORTED(NAME, KIND)                                \
    NAME* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(NAME* node)         \
    {                                                                     \
        KARV_ASSERT_TEXT(false, "Invalid visiting object");               \
        return node;                                                      \
    }
CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(KARV_VISIT_UNSUPPORTED)
#undef KARV_VISIT_UNSUPPORTED

KARV_PROPERTY KARV_ADVANCED_TRIGGER_TREE_GENERATOR::start(const CRUM_ADVANCED_TRIGGER_BASE* node, int type,
                                                          int delay_id) const
{
    KARV_PROPERTY scratch = empty_scratch();
    scratch.set_string_value(KARV_STRING_NAME, text_of(node->get_name()), m_view);
    scratch.set_int_value(KARV_INT_TYPE, type, m_view);
    if (delay_id >= 0) {
        scratch.set_int_value(delay_id, node->get_delay(), m_view);
    }
    // Visits write their own entries after start, so a later write wins: the Bus sets this back to
    // 0.
    scratch.set_int_value(KARV_INT_EXPANDED, 1, m_view);
    return scratch;
}

// accept leads back into a visit and so into finish, which makes the objects depth first, each
// before its inputs. If the object cannot be created, the whole subtree is left out.
void KARV_ADVANCED_TRIGGER_TREE_GENERATOR::finish(CRUM_ADVANCED_TRIGGER_BASE* node, const KARV_PROPERTY& scratch,
                                                  bool last_input_first)
{
    auto* object = static_cast<KARV_OBJECT*>(m_current_parent->create_child_object(0));
    if (!object) {
        return;  // deeper than objects nest; the compiler refuses such texts already
    }
    object->m_property.copy_set_values(scratch);
    const int count = node->get_input_count();
    // The parent is set again for each input because visiting the one before may have moved it.
    // With inputs A and B, where A has inputs of its own, B would otherwise be created under A.
    for (int i = 0; i < count; ++i) {
        m_current_parent = object;
        // Reversed with three inputs, i = 0, 1, 2 picks inputs 2, 1, 0.
        node->get_input_connection_at(last_input_first ? count - 1 - i : i)->accept(this);
    }
}

CRUM_ADVANCED_TRIGGER_EVENT_COUNTER* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(
    CRUM_ADVANCED_TRIGGER_EVENT_COUNTER* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_COUNTER, KARV_INT_PIPELINE_LENGTH);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, 0, m_view);
    scratch.set_int_value(KARV_INT_COUNTER_TYPE, counter_type_value(node->get_mode()), m_view);
    // Stored the other way round: a counter that holds gives 0, one that does not gives 1.
    scratch.set_int_value(KARV_INT_COUNTER_HOLD, node->get_hold_status() ? 0 : 1, m_view);
    scratch.set_int_value(KARV_INT_MAX_COUNTER_VALUE, max_counter_value(node->get_counter_width()), m_view);
    scratch.set_int_value(KARV_INT_COUNTER_VALUE, node->get_counter_value(), m_view);
    finish(node, scratch);
    return node;
}

CRUM_ADVANCED_TRIGGER_IMBPM* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_IMBPM* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_CONDITION, KARV_INT_PIPELINE_LENGTH);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, 0, m_view);
    scratch.set_string_value(KARV_STRING_PATTERN, text_of(node->get_pattern()), m_view);
    finish(node, scratch);
    return node;
}

CRUM_ADVANCED_TRIGGER_MBPM* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_MBPM* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_DETECTOR, KARV_INT_PIPELINE_LENGTH);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, 1, m_view);
    scratch.set_string_value(KARV_STRING_PATTERN, text_of(node->get_pattern()), m_view);
    finish(node, scratch);
    return node;
}

CRUM_ADVANCED_TRIGGER_INPUT_BUS* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_INPUT_BUS* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_BUS, KARV_INT_DATA_DELAY);
    scratch.set_string_value(KARV_STRING_BUS_NAME, text_of(node->get_name()), m_view);
    scratch.set_int_value(KARV_INT_BIT_ORDER, 0, m_view);
    scratch.set_int_value(KARV_INT_EXPANDED, 0, m_view);
    // The compiler keeps the least significant bit first; the Bus lists the most significant.
    finish(node, scratch, true);
    return node;
}

void KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit_value(CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT* node, bool constant)
{
    // Both conditions are needed: a one-bit value feeding a Logical becomes a Bit Value, while the
    // same value feeding a comparison stays a Bus Value.
    const bool bit = node->get_width() == 1 && feeds_single_bits(node);
    KARV_PROPERTY scratch = start(node, bit ? KARV_TYPE_BIT_VALUE : KARV_TYPE_BUS_VALUE, -1);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, constant ? 1 : 0, m_view);
    if (bit) {
        // The stored number is inverted: a value of 1 is written as 0, a value of 0 as 1.
        scratch.set_int_value(KARV_INT_BIT_VALUE, node->get_value() != 0 ? 0 : 1, m_view);
    } else {
        scratch.set_string_value(KARV_STRING_BUS_VALUE, QString::fromStdString(node->get_value_text()), m_view);
    }
    finish(node, scratch);
}

CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(
    CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE* node)
{
    // The variable node converts to an INPUT_CONSTANT pointer, so both visits share the code and
    // differ only in the configurable flag.
    visit_value(node, false);
    return node;
}

CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(
    CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT* node)
{
    visit_value(node, true);
    return node;
}

CRUM_ADVANCED_TRIGGER_INPUT_NODE* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_INPUT_NODE* node)
{
    finish(node, start(node, KARV_TYPE_NODE, KARV_INT_DATA_DELAY));
    return node;
}

CRUM_ADVANCED_TRIGGER_OUTPUT* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_OUTPUT* node)
{
    // The object the walk started at becomes the Result; no object is created.
    KARV_PROPERTY scratch = empty_scratch();
    scratch.set_int_value(KARV_INT_TYPE, KARV_TYPE_RESULT, m_view);
    scratch.set_int_value(KARV_INT_DATA_DELAY, node->get_delay(), m_view);
    scratch.set_int_value(KARV_INT_EXPANDED, 1, m_view);
    // Kept in a local because visiting an input moves m_current_parent. finish cannot be used
    // here, as it would create another object, and start would also write a name.
    KARV_OBJECT* result = m_current_parent;
    result->m_property.copy_set_values(scratch);
    for (int i = 0; i < node->get_input_count(); ++i) {
        m_current_parent = result;
        node->get_input_connection_at(i)->accept(this);
    }
    return node;
}

CRUM_ADVANCED_TRIGGER_SHIFT* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_SHIFT* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_SHIFT, KARV_INT_PIPELINE_LENGTH);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, 0, m_view);
    scratch.set_int_value(KARV_INT_SHIFT_TYPE, shift_type_value(node->get_operation()), m_view);
    scratch.set_int_value(KARV_INT_SHIFT_DISTANCE, node->get_shift_amount(), m_view);
    scratch.set_int_value(KARV_INT_SHIFT_DIRECTION, node->get_shift_direction() ? 1 : 0, m_view);
    finish(node, scratch);
    return node;
}

// Variable and constant comparisons become the same object type; afterwards only the configurable
// flag, 0 or 1, tells them apart.
void KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit_comparison(CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT* node,
                                                            bool constant)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_COMPARISON, KARV_INT_PIPELINE_LENGTH);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, constant ? 1 : 0, m_view);
    scratch.set_int_value(KARV_INT_SIGNED_COMPARISON, node->get_signed_mode() ? 1 : 0, m_view);
    scratch.set_int_value(KARV_INT_COMPARISON, comparison_value(node->get_operation()), m_view);
    finish(node, scratch);
}

CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(
    CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE* node)
{
    visit_comparison(node, false);
    return node;
}

CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(
    CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT* node)
{
    visit_comparison(node, true);
    return node;
}

CRUM_ADVANCED_TRIGGER_BITWISE* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_BITWISE* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_BITWISE, KARV_INT_DATA_DELAY);
    scratch.set_int_value(KARV_INT_BITWISE, logical_value(node->get_operation()), m_view);
    finish(node, scratch);
    return node;
}

CRUM_ADVANCED_TRIGGER_CUSTOM_HDL* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_CUSTOM_HDL* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_CUSTOM_HDL, KARV_INT_DATA_DELAY);
    scratch.set_int_value(KARV_INT_CONFIGURABLE, 0, m_view);
    scratch.set_string_value(KARV_STRING_MODULE_NAME, text_of(node->get_module_name()), m_view);
    scratch.set_string_value(KARV_STRING_CONFIG_BITSTREAM, text_of(node->get_bitstream()), m_view);
    // Two delays are kept: the node's own went into the data delay in start, and the latency goes
    // here, into the entry that takes the node's own delay for counters, shifts and comparisons.
    scratch.set_int_value(KARV_INT_PIPELINE_LENGTH, node->get_pipeline_latency(), m_view);
    finish(node, scratch);
    return node;
}

CRUM_ADVANCED_TRIGGER_UNARY* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_UNARY* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_REDUCTION, KARV_INT_DATA_DELAY);
    scratch.set_int_value(KARV_INT_REDUCTION, reduction_value(node->get_operation()), m_view);
    finish(node, scratch);
    return node;
}

CRUM_ADVANCED_TRIGGER_LOGICAL* KARV_ADVANCED_TRIGGER_TREE_GENERATOR::visit(CRUM_ADVANCED_TRIGGER_LOGICAL* node)
{
    KARV_PROPERTY scratch = start(node, KARV_TYPE_LOGICAL, KARV_INT_DATA_DELAY);
    scratch.set_int_value(KARV_INT_LOGICAL, logical_value(node->get_operation()), m_view);
    finish(node, scratch);
    return node;
}

// Writes into this object as well as below it, since the output node turns it into the Result. If
// the factory has no root, the object stays as it was.
void KARV_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory)
{
    KARV_ASSERT_TEXT(factory != nullptr, "factory != NULL");
    KARV_ADVANCED_TRIGGER_TREE_GENERATOR generator(this, KARV_PROPERTY_NORMAL);
    if (CRUM_ADVANCED_TRIGGER_OUTPUT* root = factory->get_root()) {
        root->accept(&generator);
    }
}
