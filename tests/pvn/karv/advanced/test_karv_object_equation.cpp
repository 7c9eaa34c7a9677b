// The trigger expression of advanced-trigger objects in both modes, its error codes, the
// value texts of Bus Values, the shift folding and counter widths, captions and labels.
#include <QString>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/karv_number.h"
#include "support/karv_object_test_support.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_session_object.h"
#include "wend_data_mnemonics.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {

// Builds small object trees and compares the trigger expression they write, both with validation
// and without. validate() passes slots for an error code and the object at fault and returns them
// here with the text, while plain() passes null for both; that difference selects the mode.
// Validating writes names and the current settings, the plain form leaves out names and the
// settings that can change at run time. Most tests are tables whose rows build a tree under a
// level of their own, so no row sees objects of another. The later tests call the pieces of the
// expression directly: value texts, shift folding, counter widths, captions and labels.
struct CHECKED {
    QString text;
    int error = 0;
    KARV_OBJECT* object = nullptr;
};

// Error 0 and a null object are the starting values, so they also stand for "no problem found".
// Without mnemonics or a trigger the lookups that need them are not exercised, and level number 1
// is the one at which Counters are accepted.
CHECKED validate(KARV_OBJECT* object, WEND_DATA_MNEMONICS* mnemonics = nullptr, WEND_TX_TRIGGER* trigger = nullptr,
                 int level_number = 1)
{
    CHECKED result;
    object->get_equation_text(result.text, mnemonics, trigger, &result.error, &result.object, level_number, false);
    return result;
}

// Null for the error slot asks for the text without validation; a problem in the tree cannot be
// reported this way.
QString plain(KARV_OBJECT* object)
{
    QString text;
    object->get_equation_text(text, nullptr, nullptr, nullptr, nullptr, 1, false);
    return text;
}

// The op numbers used here are 0 for not, 1 for and, 2 for or, 3 for xor.
KARV_OBJECT* make_logical(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int op)
{
    KARV_OBJECT* object = make_object(level, parent, KARV_TYPE_LOGICAL);
    set_int(object, KARV_INT_LOGICAL, op);
    return object;
}

// Comparison 0 is written "<", 2 "==", 3 "!=", and 6 is the one that holds for any operands.
// Constant and signed choose the last two arguments of the text: cc or vc, then sc or uc.
KARV_OBJECT* make_comparison(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int comparison, bool constant,
                             bool is_signed = false)
{
    KARV_OBJECT* object = make_object(level, parent, KARV_TYPE_COMPARISON);
    set_int(object, KARV_INT_COMPARISON, comparison);
    // The entry holds 1 for constant and 0 for variable, the reverse of what its name suggests.
    set_int(object, KARV_INT_CONFIGURABLE, constant ? 1 : 0);
    set_int(object, KARV_INT_SIGNED_COMPARISON, is_signed ? 1 : 0);
    return object;
}

// ---- body cases and wrappers

struct BODY_CASE {
    const char* what;
    // Builds the tree under a fresh level and answers the object whose text is checked.
    std::function<KARV_OBJECT*(KARV_TRIGGER_OBJECT&)> build;
    // Text expected from validate(), with names and run-time settings.
    const char* validated;
    // Text expected from plain(); an argument left out keeps its comma, so the positions of the
    // others do not shift.
    const char* unvalidated;
    // Stays 0 in this table: these trees are correct and differ in form alone.
    int error;
};

// Each row checks one rule of the text, in both modes and on the same tree.
TEST(Equation, BodyCasesInBothModes)
{
    const std::vector<BODY_CASE> cases = {
        {"result over a named logical and",
         [](KARV_TRIGGER_OBJECT& l) {
             // The Result adds nothing of its own; the text is that of its input.
             KARV_OBJECT* result = make_object(l, nullptr, KARV_TYPE_RESULT);
             KARV_OBJECT* op = make_logical(l, result, 1);
             // The name wraps the text as 'name':(...) when validating and is absent in the plain
             // form.
             set_text(op, KARV_STRING_NAME, QStringLiteral("logical_0"));
             make_node(l, op, "a");
             make_node(l, op, "b");
             return result;
         },
         "'logical_0':(and('a','b'))", "and('a','b')", 0},
        {"node with its own delay",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* node = make_node(l, nullptr, "a");
             // A delay puts parentheses around the node together with its @ suffix, in both modes.
             set_int(node, KARV_INT_DATA_DELAY, 2);
             return node;
         },
         "('a'@2)", "('a'@2)", 0},
        {"node takes its bus's delay",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* bus = make_object(l, nullptr, KARV_TYPE_BUS);
             // The bus passes its delay down, so it is written at the node inside the braces and
             // not behind them.
             set_int(bus, KARV_INT_DATA_DELAY, 3);
             make_node(l, bus, "a");
             return bus;
         },
         "{('a'@3)}", "{('a'@3)}", 0},
        {"delay 0 writes no wrapper",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* node = make_node(l, nullptr, "a");
             set_int(node, KARV_INT_DATA_DELAY, 0);
             return node;
         },
         "'a'", "'a'", 0},
        {"quote and backslash escaped",
         [](KARV_TRIGGER_OBJECT& l) { return make_node(l, nullptr, "it's\\x"); }, "'it\\'s\\\\x'", "'it\\'s\\\\x'", 0},
        {"bus lsb to msb reversed",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* bus = make_bus(l, nullptr, "d", 3);
             // Order 1 turns the list round: d0, d1, d2 are added and d2 is written first.
             set_int(bus, KARV_INT_BIT_ORDER, 1);
             return bus;
         },
         "{'d2','d1','d0'}", "{'d2','d1','d0'}", 0},
        {"complement and not",
         [](KARV_TRIGGER_OBJECT& l) {
             // Three operators with one input each, nested without extra parentheses: ! for the
             // not, | for the reduction with its default operator, ~ for Bitwise 0.
             KARV_OBJECT* no = make_logical(l, nullptr, 0);
             KARV_OBJECT* reduce = make_object(l, no, KARV_TYPE_REDUCTION);
             KARV_OBJECT* complement = make_object(l, reduce, KARV_TYPE_BITWISE);
             set_int(complement, KARV_INT_BITWISE, 0);
             make_bus(l, complement, "b", 2);
             return no;
         },
         "!(|~{'b0','b1'})", "!(|~{'b0','b1'})", 0},
        {"bitwise keeps its parentheses without wrapper, drops them inside the name",
         [](KARV_TRIGGER_OBJECT& l) {
             // The operator's own parentheses stay in the plain form. Inside the name wrapper they
             // would double those of the wrapper, so they are written once.
             KARV_OBJECT* bitwise = make_object(l, nullptr, KARV_TYPE_BITWISE);
             set_int(bitwise, KARV_INT_BITWISE, 3);
             set_text(bitwise, KARV_STRING_NAME, QStringLiteral("x"));
             // q is added before p but written after it, because the operands of this operator are
             // sorted.
             make_bus(l, bitwise, "q", 1);
             make_bus(l, bitwise, "p", 1);
             return bitwise;
         },
         "'x':({'p0'}^{'q0'})", "({'p0'}^{'q0'})", 0},
        {"pipeline wrapper outermost",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* comparison = make_comparison(l, nullptr, 2, true);
             // The pipeline suffix encloses the name wrapper and not the reverse, and brings its
             // own parentheses. It is written in both modes.
             set_int(comparison, KARV_INT_PIPELINE_LENGTH, 2);
             set_text(comparison, KARV_STRING_NAME, QStringLiteral("c"));
             make_bus(l, comparison, "a", 2);
             make_bus(l, comparison, "b", 2);
             return comparison;
         },
         "('c':(compare({'a0','a1'},==,{'b0','b1'},cc,uc)))#2", "(compare({'a0','a1'},==,{'b0','b1'},cc,uc))#2", 0},
        {"variable comparison writes its operator only when validating",
         [](KARV_TRIGGER_OBJECT& l) {
             // The operator of a variable comparison can change at run time, so the plain form
             // leaves its place empty between two commas. The marks vc and sc stay.
             KARV_OBJECT* comparison = make_comparison(l, nullptr, 0, false, true);
             make_bus(l, comparison, "a", 1);
             make_bus(l, comparison, "b", 1);
             return comparison;
         },
         "compare({'a0'},<,{'b0'},vc,sc)", "compare({'a0'},,{'b0'},vc,sc)", 0},
        {"operands in the other order mirror the operator",
         [](KARV_TRIGGER_OBJECT& l) {
             // Operands are sorted by text, so b < a is written with a first. The operator has to
             // turn into > to keep the meaning.
             KARV_OBJECT* comparison = make_comparison(l, nullptr, 0, true);
             make_bus(l, comparison, "b", 1);
             make_bus(l, comparison, "a", 1);
             return comparison;
         },
         "compare({'a0'},>,{'b0'},cc,uc)", "compare({'a0'},>,{'b0'},cc,uc)", 0},
        {"inequality is not mirrored",
         [](KARV_TRIGGER_OBJECT& l) {
             // Swapping the operands of != changes nothing, so the operator stays as it is.
             // Together with the row before, this shows that only directed operators are mirrored.
             KARV_OBJECT* comparison = make_comparison(l, nullptr, 3, true);
             make_bus(l, comparison, "b", 1);
             make_bus(l, comparison, "a", 1);
             return comparison;
         },
         "compare({'a0'},!=,{'b0'},cc,uc)", "compare({'a0'},!=,{'b0'},cc,uc)", 0},
        {"constant unsigned true is a bit value",
         [](KARV_TRIGGER_OBJECT& l) {
             // A comparison that holds for any operands becomes the bit value 1 when it is
             // constant and unsigned. Operands and pipeline length both disappear from the text.
             KARV_OBJECT* comparison = make_comparison(l, nullptr, 6, true);
             set_int(comparison, KARV_INT_PIPELINE_LENGTH, 3);
             make_bus(l, comparison, "a", 1);
             make_bus(l, comparison, "b", 1);
             return comparison;
         },
         "1", "1", 0},
        {"detector pads an empty pattern to the width",
         [](KARV_TRIGGER_OBJECT& l) {
             // No pattern is set. Validation fills in one X per input bit, four here, while the
             // plain form leaves the argument empty with its comma.
             KARV_OBJECT* detector = make_object(l, nullptr, KARV_TYPE_DETECTOR);
             make_bus(l, detector, "a", 4);
             return detector;
         },
         "mbpm('XXXX',{'a0','a1','a2','a3'})", "mbpm(,{'a0','a1','a2','a3'})", 0},
        {"detector over single nodes lists them",
         [](KARV_TRIGGER_OBJECT& l) {
             // Single nodes are gathered in braces like the members of a bus, and the pattern has
             // one character for each of them.
             KARV_OBJECT* detector = make_object(l, nullptr, KARV_TYPE_DETECTOR);
             set_text(detector, KARV_STRING_PATTERN, QStringLiteral("R1"));
             make_node(l, detector, "a");
             make_node(l, detector, "b");
             return detector;
         },
         "mbpm('R1',{'a','b'})", "mbpm(,{'a','b'})", 0},
        {"variable bit values",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* op = make_logical(l, nullptr, 3);
             // Bit value 1 is written as 0, and the untouched default as 1: the entry is an index
             // into the value names, not the bit itself.
             KARV_OBJECT* low = make_object(l, op, KARV_TYPE_BIT_VALUE);
             set_int(low, KARV_INT_BIT_VALUE, 1);
             make_object(l, op, KARV_TYPE_BIT_VALUE);
             return op;
         },
         "xor(variable(0),variable(1))", "xor(variable(),variable())", 0},
        {"constant bit values",
         [](KARV_TRIGGER_OBJECT& l) {
             // A constant is part of the expression in both modes, unlike the variable values of
             // the row before. The 1 is added first and written last because the operands are
             // sorted.
             KARV_OBJECT* op = make_logical(l, nullptr, 2);
             KARV_OBJECT* high = make_object(l, op, KARV_TYPE_BIT_VALUE);
             set_int(high, KARV_INT_CONFIGURABLE, 1);
             KARV_OBJECT* low = make_object(l, op, KARV_TYPE_BIT_VALUE);
             set_int(low, KARV_INT_CONFIGURABLE, 1);
             set_int(low, KARV_INT_BIT_VALUE, 1);
             return op;
         },
         "or(0,1)", "or(0,1)", 0},
        {"variable bus value",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* comparison = make_comparison(l, nullptr, 2, true);
             make_bus(l, comparison, "a", 8);
             // Hexadecimal 1F is written in decimal as 31. The width it must fit comes from the
             // 8-bit bus on the other side.
             KARV_OBJECT* value = make_bus_value(l, comparison, 0, QStringLiteral("1F"));
             // Makes the value variable, so its number is missing from the plain form. It sorts
             // before the bus, and == needs no mirroring.
             set_int(value, KARV_INT_CONFIGURABLE, 0);
             return comparison;
         },
         "compare(variable(31),==,{'a0','a1','a2','a3','a4','a5','a6','a7'},cc,uc)",
         "compare(variable(),==,{'a0','a1','a2','a3','a4','a5','a6','a7'},cc,uc)", 0},
        {"condition for incrementally routed nodes",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* condition = make_object(l, nullptr, KARV_TYPE_CONDITION);
             // The texts are stored on the object and not derived from inputs. The normal pattern
             // is used here because validate() does not ask for the power-up trigger, and the
             // plain form leaves the pattern out.
             condition->m_pattern = QStringLiteral("10");
             condition->m_power_up_pattern = QStringLiteral("01");
             condition->m_node_list = QStringLiteral("'n1','n2'");
             return condition;
         },
         "imbpm('10',{'n1','n2'})", "imbpm(,{'n1','n2'})", 0},
        {"constant bus value of unknown width",
         [](KARV_TRIGGER_OBJECT& l) { return make_bus_value(l, nullptr, 0, QStringLiteral("FF")); }, "0", "0", 0},
        {"an object of unknown type writes nothing but its name",
         [](KARV_TRIGGER_OBJECT& l) {
             // There is no body for this type, so the validated text is an empty name wrapper and
             // the plain one is empty.
             KARV_OBJECT* o = make_object(l, nullptr, KARV_TYPE_UNKNOWN);
             set_text(o, KARV_STRING_NAME, QStringLiteral("u"));
             return o;
         },
         "'u':()", "", 0},
        {"empty condition closes at once",
         [](KARV_TRIGGER_OBJECT& l) { return make_object(l, nullptr, KARV_TYPE_CONDITION); }, "imbpm()", "imbpm()", 0},
        {"counter",
         [](KARV_TRIGGER_OBJECT& l) {
             // The arguments are width, value, type, hold and input. No maximum is set, so the
             // width 8 comes from the default one. The width stays in the plain form, while value,
             // type and hold are left empty.
             KARV_OBJECT* counter = make_object(l, nullptr, KARV_TYPE_COUNTER);
             set_int(counter, KARV_INT_COUNTER_TYPE, 1);
             set_int(counter, KARV_INT_COUNTER_VALUE, 7);
             make_node(l, counter, "a");
             return counter;
         },
         "ec(8,7,e,1,'a')", "ec(8,,,,'a')", 0},
        {"shift unfolded over a bus",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* shift = make_object(l, nullptr, KARV_TYPE_SHIFT);
             set_int(shift, KARV_INT_SHIFT_TYPE, 2);
             set_int(shift, KARV_INT_SHIFT_DIRECTION, 1);
             // A distance of 9 over three bits is written as 3, the width of the input. The plain
             // form keeps the kind of shift but leaves out direction and distance.
             set_int(shift, KARV_INT_SHIFT_DISTANCE, 9);
             make_bus(l, shift, "a", 3);
             return shift;
         },
         "shift(arithmetic,right,3,{'a0','a1','a2'})", "shift(arithmetic,,,{'a0','a1','a2'})", 0},
        {"custom hdl writes its call, no name, an unquoted module",
         [](KARV_TRIGGER_OBJECT& l) {
             // The call lists the number of input bits, the inputs, the length of the bitstream,
             // the bitstream, the pipeline length and the module. For '101' the length is 3. The
             // plain form keeps the argument list without the function name, and the object's own
             // name is used in neither.
             KARV_OBJECT* hdl = make_object(l, nullptr, KARV_TYPE_CUSTOM_HDL);
             set_text(hdl, KARV_STRING_NAME, QStringLiteral("ignored"));
             set_text(hdl, KARV_STRING_CONFIG_BITSTREAM, QStringLiteral("101"));
             set_text(hdl, KARV_STRING_MODULE_NAME, QStringLiteral("my_mod"));
             set_int(hdl, KARV_INT_PIPELINE_LENGTH, 2);
             make_bus(l, hdl, "a", 2);
             return hdl;
         },
         "(zop_custom_trigger_hdl(2,{'a0','a1'},3,'101',2,my_mod))#2", "(2,{'a0','a1'},3,'101',2,my_mod)#2", 0},
    };
    for (const BODY_CASE& c : cases) {
        // The level belongs to one row, because the objects are built into it and their order
        // matters for the text.
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* object = c.build(level);
        const CHECKED checked = validate(object);
        EXPECT_EQ(checked.text.toStdString(), c.validated) << c.what;
        EXPECT_EQ(checked.error, c.error) << c.what << ": " << karv_equation_error_text(checked.error);
        // Runs on the tree that was just validated, so anything validation left behind in the
        // objects would show here.
        EXPECT_EQ(plain(object).toStdString(), c.unvalidated) << c.what;
    }
}

// ---- error codes

struct ERROR_CASE {
    const char* what;
    // Besides the tree it hands back the object that must be blamed, which need not be the one
    // whose text is asked for.
    std::function<KARV_OBJECT*(KARV_TRIGGER_OBJECT&, KARV_OBJECT** culprit)> build;
    int error;
    const char* text;  // the whole validated text, still complete
};

// Each tree has one problem. The test wants its code, the object it belongs to and the complete
// text, since an error does not stop the writing.
TEST(Equation, EachErrorCodeOnItsObject)
{
    const std::vector<ERROR_CASE> cases = {
        {"bitwise over values only: width unknown",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // The width of a value comes from the other operands. Here both are values, so
             // neither can give one, and both are written as 0.
             KARV_OBJECT* op = *culprit = make_object(l, nullptr, KARV_TYPE_BITWISE);
             make_bus_value(l, op, 1, QStringLiteral("1"));
             make_bus_value(l, op, 1, QStringLiteral("2"));
             return op;
         },
         2, "(0&0)"},
        {"comparison of 2 and 3 bits",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // The operands must have equal widths; the text still shows both as they are, without
             // padding.
             KARV_OBJECT* c = *culprit = make_comparison(l, nullptr, 2, true);
             make_bus(l, c, "a", 2);
             make_bus(l, c, "b", 3);
             return c;
         },
         3, "compare({'a0','a1'},==,{'b0','b1','b2'},cc,uc)"},
        {"logical and without inputs",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) { return *culprit = make_logical(l, nullptr, 1); }, 4,
         "and()"},
        {"logical not with two inputs",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // A not takes one input. The second one is reported and left out of the text.
             KARV_OBJECT* op = *culprit = make_logical(l, nullptr, 0);
             make_node(l, op, "a");
             make_node(l, op, "b");
             return op;
         },
         5, "!'a'"},
        {"a bus into a logical and is incompatible",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // The width is not the point: even a bus of one bit is refused where a single signal
             // is wanted. It shares code 5 with the row above.
             KARV_OBJECT* op = *culprit = make_logical(l, nullptr, 1);
             make_bus(l, op, "a", 1);
             return op;
         },
         5, "and({'a0'})"},
        {"node without name",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // The Node is at fault and not the operator above it, so the reported object lies
             // deeper than the one asked.
             KARV_OBJECT* op = make_logical(l, nullptr, 0);
             *culprit = make_object(l, op, KARV_TYPE_NODE);
             return op;
         },
         6, "!"},
        {"detector pattern character",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* d = *culprit = make_object(l, nullptr, KARV_TYPE_DETECTOR);
             // The length fits four bits, so the character 2 is what is refused. Other rows show
             // 0, 1, X, R and a small r being accepted as characters.
             set_text(d, KARV_STRING_PATTERN, QStringLiteral("1020"));
             make_bus(l, d, "a", 4);
             return d;
         },
         10, "mbpm('1020',{'a0','a1','a2','a3'})"},
        {"detector pattern short",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* d = *culprit = make_object(l, nullptr, KARV_TYPE_DETECTOR);
             // Three characters for four bits. The pattern is written as given; it is not padded,
             // unlike an empty one.
             set_text(d, KARV_STRING_PATTERN, QStringLiteral("10r"));
             make_bus(l, d, "a", 4);
             return d;
         },
         11, "mbpm('10r',{'a0','a1','a2','a3'})"},
        {"detector pattern long",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* d = *culprit = make_object(l, nullptr, KARV_TYPE_DETECTOR);
             // Three characters for two nodes. The surplus one is not cut off.
             set_text(d, KARV_STRING_PATTERN, QStringLiteral("XXX"));
             make_node(l, d, "a");
             make_node(l, d, "b");
             return d;
         },
         12, "mbpm('XXX',{'a','b'})"},
        {"counter above level 1",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // Nothing is wrong with the Counter itself: the code depends on the level number,
             // which the loop below sets to 2 for this row.
             KARV_OBJECT* c = *culprit = make_object(l, nullptr, KARV_TYPE_COUNTER);
             make_node(l, c, "a");
             return c;
         },
         13, "ec(8,1,e,1,'a')"},
        {"shift of a single bit",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // A single node has no second bit to shift into, so it is refused even at the default
             // distance 0.
             KARV_OBJECT* s = *culprit = make_object(l, nullptr, KARV_TYPE_SHIFT);
             make_node(l, s, "a");
             return s;
         },
         18, "shift(logical,left,0,'a')"},
        {"delayed bus over an operator (the operator's node keeps no bus delay)",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* bus = *culprit = make_object(l, nullptr, KARV_TYPE_BUS);
             // The bus can hand its delay to nodes directly below it but not through an operator,
             // so the bus is blamed and the text has no @1.
             set_int(bus, KARV_INT_DATA_DELAY, 1);
             KARV_OBJECT* op = make_logical(l, bus, 0);
             make_node(l, op, "a");
             return bus;
         },
         19, "{!'a'}"},
        {"counter value 0",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* c = *culprit = make_object(l, nullptr, KARV_TYPE_COUNTER);
             // A count of 0 is reported and written as 1, the smallest value the text can hold.
             set_int(c, KARV_INT_COUNTER_VALUE, 0);
             make_node(l, c, "a");
             return c;
         },
         20, "ec(8,1,e,1,'a')"},
        {"max counter value 0",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* c = *culprit = make_object(l, nullptr, KARV_TYPE_COUNTER);
             // With a maximum of 0 the width falls to 1, the least that is written. The value 1
             // lies above this maximum too, but the maximum is what gets reported.
             set_int(c, KARV_INT_MAX_COUNTER_VALUE, 0);
             set_int(c, KARV_INT_COUNTER_VALUE, 1);
             make_node(l, c, "a");
             return c;
         },
         21, "ec(1,1,e,1,'a')"},
        {"counter value over the max",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* c = *culprit = make_object(l, nullptr, KARV_TYPE_COUNTER);
             // The default maximum is 255, hence width 8, and 300 is cut to 255 in the text.
             set_int(c, KARV_INT_COUNTER_VALUE, 300);
             make_node(l, c, "a");
             return c;
         },
         22, "ec(8,255,e,1,'a')"},
        {"bitstream with a letter",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             KARV_OBJECT* h = *culprit = make_object(l, nullptr, KARV_TYPE_CUSTOM_HDL);
             // The letter makes the bitstream invalid, but it still counts towards the length of
             // 4.
             set_text(h, KARV_STRING_CONFIG_BITSTREAM, QStringLiteral("10a1"));
             set_text(h, KARV_STRING_MODULE_NAME, QStringLiteral("m"));
             make_node(l, h, "a");
             return h;
         },
         23, "zop_custom_trigger_hdl(1,'a',4,'10a1',0,m)"},
        {"hdl without module still closes its call",
         [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT** culprit) {
             // Both bitstream and module are absent, and just the module is reported: an empty
             // bitstream of length 0 is accepted.
             KARV_OBJECT* h = *culprit = make_object(l, nullptr, KARV_TYPE_CUSTOM_HDL);
             make_bus(l, h, "a", 1);
             return h;
         },
         24, "zop_custom_trigger_hdl(1,{'a0'},0,'',0,)"},
    };
    for (const ERROR_CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* culprit = nullptr;
        KARV_OBJECT* object = c.build(level, &culprit);
        // Code 13 needs a level above 1. The other Counter rows have to run at level 1, where
        // Counters are accepted, to be judged by their own values.
        const CHECKED checked = validate(object, nullptr, nullptr, c.error == 13 ? 2 : 1);
        EXPECT_EQ(checked.error, c.error) << c.what;
        EXPECT_EQ(checked.object, culprit) << c.what;
        EXPECT_EQ(checked.text.toStdString(), c.text) << c.what;
    }
}

// The same Counter passes at level 1 and fails at level 2, so the refusal comes from the argument
// and not from the object.
TEST(Equation, CountersAreRefusedOnlyAboveLevelOne)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* counter = make_object(level, nullptr, KARV_TYPE_COUNTER);
    make_node(level, counter, "a");
    EXPECT_EQ(validate(counter, nullptr, nullptr, 1).error, 0);
    EXPECT_EQ(validate(counter, nullptr, nullptr, 2).error, 13);
}

TEST(Equation, NodeNamesAreCheckedAgainstTheTriggerLeaves)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.create_session("names.lmq"));
    WEND_TX_TRIGGER* trigger = session.get_trigger_at(0);
    // Puts one leaf into the trigger. Names are compared in full, so the last part alone does not
    // match.
    ASSERT_TRUE(trigger->insert_node("top|a", 0, 0, false));
    EXPECT_TRUE(trigger->is_node_name_valid("top|a"));
    EXPECT_FALSE(trigger->is_node_name_valid("a"));
    EXPECT_FALSE(trigger->is_node_name_valid(nullptr));

    // This level is not part of the session; the check uses the trigger passed with the call.
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* op = make_logical(level, nullptr, 1);
    make_node(level, op, "top|a");
    KARV_OBJECT* unknown = make_node(level, op, "top|b");
    const CHECKED checked = validate(op, nullptr, trigger);
    // The known node passes, and the unknown one beside it is reported itself, not the operator.
    EXPECT_EQ(checked.error, 9);
    EXPECT_EQ(checked.object, unknown);
    EXPECT_EQ(validate(op).error, 0);  // no trigger, no check
}

// A problem found later replaces the one before it, code and object together, and writing goes on.
// The nameless Node leaves its operand empty, which explains the comma right after the opening
// parenthesis.
TEST(Equation, TheLaterOfTwoProblemsIsReportedAndTheTextStaysWhole)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* op = make_logical(level, nullptr, 1);
    make_object(level, op, KARV_TYPE_NODE);  // 6, written first (its sort key is empty)
    KARV_OBJECT* counter = make_object(level, op, KARV_TYPE_COUNTER);
    make_node(level, counter, "a");
    // Level 3 is what makes the Counter a problem; at level 1 the Node would be the one reported.
    const CHECKED checked = validate(op, nullptr, nullptr, 3);
    EXPECT_EQ(checked.error, 13);
    EXPECT_EQ(checked.object, counter);
    EXPECT_EQ(checked.text, QStringLiteral("and(,ec(8,1,e,1,'a'))"));
}

// ---- operand order

TEST(Equation, CommutativeOperandsHaveOneOrder)
{
    // The same three names in different orders of adding, the last one already sorted.
    const std::vector<std::vector<const char*>> orders = {{"c", "a", "b"}, {"b", "c", "a"}, {"a", "b", "c"}};
    // The operators and, or and xor, whose value does not depend on the order of their operands.
    for (int op : {1, 2, 3}) {
        QString first;
        for (const std::vector<const char*>& order : orders) {
            KARV_TRIGGER_OBJECT level;
            KARV_OBJECT* logical = make_logical(level, nullptr, op);
            for (const char* name : order) {
                make_node(level, logical, name);
            }
            const QString text = validate(logical).text;
            EXPECT_TRUE(text.endsWith(QStringLiteral("('a','b','c')"))) << text.toStdString();
            // The first order sets the text and the others must equal it in full, which also
            // covers the part before the operands that endsWith does not look at.
            if (first.isEmpty()) {
                first = text;
            }
            EXPECT_EQ(text, first);
        }
    }
}

// Both operators write the same body over the node n, so the body cannot order them and the name
// has to. y is added before x to make the sort visible.
TEST(Equation, EqualTextsAreOrderedByName)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* op = make_logical(level, nullptr, 1);
    KARV_OBJECT* y = make_logical(level, op, 0);
    set_text(y, KARV_STRING_NAME, QStringLiteral("y"));
    make_node(level, y, "n");
    KARV_OBJECT* x = make_logical(level, op, 0);
    set_text(x, KARV_STRING_NAME, QStringLiteral("x"));
    make_node(level, x, "n");
    // Asked in both directions, since a sort needs a strict order: if x comes before y, then y
    // must not come before x.
    EXPECT_TRUE(karv_compare_by_equation_text(x, y));
    EXPECT_FALSE(karv_compare_by_equation_text(y, x));
    QList<KARV_OBJECT*> sorted;
    // The limit counts inputs as they were added and is applied before sorting. With limit 1 the
    // result is y, although x would sort first.
    op->get_sorted_inputs(sorted, 1);
    EXPECT_EQ(sorted, QList<KARV_OBJECT*>{y});
    // The list is not cleared by the call. The y from before stays, x and y join it, and the whole
    // list is sorted, giving x, y, y. A limit above the number of inputs takes them all.
    op->get_sorted_inputs(sorted, 5);
    EXPECT_EQ(sorted, (QList<KARV_OBJECT*>{x, y, y}));
    EXPECT_EQ(validate(op).text, QStringLiteral("and('x':(!'n'),'y':(!'n'))"));
}

TEST(Equation, DeepChainValidatesAtOnce)
{
    // Each Or holds a Node and the rest, as deep as objects nest; building sort keys afresh
    // at every level would double the work per level.
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* result = make_object(level, nullptr, KARV_TYPE_RESULT);
    KARV_OBJECT* parent = result;
    // One less than the nesting limit, to leave room in the chain beside the operators.
    const int depth = KARV_OBJECT::MAX_NESTING - 1;
    for (int i = 0; i < depth; ++i) {
        KARV_OBJECT* op = make_logical(level, parent, 2);
        // A quote sorts before the letter o, so the node of a step is written ahead of the nested
        // or.
        make_node(level, op, QString::number(i).toUtf8().constData());
        parent = op;
    }
    make_node(level, parent, "end");
    std::string text;
    EXPECT_TRUE(level.get_equation(text, nullptr, nullptr, 1, false));
    // rfind with start position 0 matches at the beginning of the text or not at all, so it works
    // as a prefix test.
    EXPECT_EQ(text.rfind("or('0',or('1',or('2',or('3',", 0), 0u) << text.substr(0, 60);
    // Each or opens one parenthesis and the nodes open none, so the count equals the depth exactly
    // if no step of the chain was dropped.
    EXPECT_EQ(std::count(text.begin(), text.end(), '('), depth);
}

// ---- the level

TEST(Equation, LevelTakesTheLastResult)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* early = make_object(level, nullptr, KARV_TYPE_RESULT);
    make_node(level, early, "a");
    // The old content shows that the call replaces the text and does not append to it.
    std::string text = "stale";
    EXPECT_TRUE(level.get_equation(text, nullptr, nullptr, 1, false));
    EXPECT_EQ(text, "'a'");

    // The later Result is taken although it has no inputs, with no return to the earlier complete
    // one. The answer is false and the text is emptied.
    make_object(level, nullptr, KARV_TYPE_RESULT);  // the last one, without inputs
    EXPECT_FALSE(level.get_equation(text, nullptr, nullptr, 1, false));
    EXPECT_EQ(text, "");

    KARV_TRIGGER_OBJECT empty;
    EXPECT_FALSE(empty.get_equation(text, nullptr, nullptr, 1, false));
    // An object alone is not enough; without a Result the level has no expression.
    make_node(empty, nullptr, "a");
    EXPECT_FALSE(empty.get_equation(text, nullptr, nullptr, 1, false));
}

// False does not mean that there is no text. With a Result in place the expression is written in
// full, so a caller must look at the return value and not at whether the text is empty.
TEST(Equation, LevelWithAnErrorAnswersFalseWithItsText)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* result = make_object(level, nullptr, KARV_TYPE_RESULT);
    make_logical(level, result, 1);
    std::string text;
    EXPECT_FALSE(level.get_equation(text, nullptr, nullptr, 1, false));
    EXPECT_EQ(text, "and()");
}

// While it writes the power-up expression, the level has to make its objects show the power-up
// values. Afterwards they must follow the canvas again, or the view would keep showing the wrong
// set.
TEST(Equation, PowerUpExpressionLeavesTheCanvasViewInPlace)
{
    KARV_OBJECT_WIDGET canvas(nullptr, nullptr);  // no manager: the canvas shows the normal trigger
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* result = make_object(level, nullptr, KARV_TYPE_RESULT);
    KARV_OBJECT* comparison = make_comparison(level, result, 2, true);
    make_bus(level, comparison, "a", 4);
    KARV_OBJECT* value = make_bus_value(level, comparison, 1, QString());
    set_int(value, KARV_INT_CONFIGURABLE, 0);  // a variable value has a power-up copy
    // The two sets get different numbers, so the texts below tell which one was read.
    value->m_property.set_string_value(KARV_STRING_BUS_VALUE, QStringLiteral("3"), KARV_PROPERTY_NORMAL);
    value->m_property.set_string_value(KARV_STRING_BUS_VALUE, QStringLiteral("9"), KARV_PROPERTY_POWER_UP);
    for (KARV_OBJECT* object : level.m_objects) {
        // With a canvas attached, the objects take their view from it, which is the state the call
        // has to restore.
        object->m_canvas = &canvas;
    }

    std::string text;
    // The last argument asks for the power-up trigger, whatever the canvas shows.
    EXPECT_TRUE(level.get_equation(text, nullptr, nullptr, 1, true));
    EXPECT_NE(text.find("variable(9)"), std::string::npos) << text;
    // A display text, asked for after the call: it gives the normal value 3 again and not the 9
    // just written.
    EXPECT_EQ(value->get_value_text(-1, nullptr, nullptr, nullptr), QStringLiteral("3"));
    for (KARV_OBJECT* object : level.m_objects) {
        // Checked on the whole level, because the selector belongs to each object and not to the
        // level.
        EXPECT_EQ(object->m_view_selector, KARV_OBJECT::VIEW_SELECTOR_CANVAS);
    }
    // The same tree gives the normal value when asked for it, so the first call changed the view
    // for a time and not the values.
    EXPECT_TRUE(level.get_equation(text, nullptr, nullptr, 1, false));
    EXPECT_NE(text.find("variable(3)"), std::string::npos) << text;
}

// ---- values of Bus Values

struct VALUE_CASE {
    // Radix of the text: 0 hexadecimal, 1 decimal, 2 octal, 3 binary, 4 characters.
    int format;
    const char* value;
    int parent;  // 0 none, 1 unsigned comparison, 2 signed comparison
    // Number of bits the value has to fit.
    int width;
    // The decimal text expected; it is "0" wherever an error is.
    const char* text;
    int error;
};

// Code 8 means readable but too wide, 17 not readable in this radix or too large for 64 unsigned
// bits, and 7 outside the signed 64-bit range. Characters count 8 bits each: "AB" is 65 * 256 + 66
// = 16706 and needs more than 8 bits. Under a signed parent hexadecimal digits are a bit pattern,
// so F at width 4 is -1, while decimal 8 at the same width does not fit. Leading zeros do no harm.
TEST(Equation, BusValueTexts)
{
    const std::vector<VALUE_CASE> cases = {
        // radices
        {0, "FF", 1, 8, "255", 0},
        {0, "ff", 0, 8, "255", 0},
        {0, "1FF", 1, 8, "0", 8},
        {0, "1FFFFFFFFFFFFFFFF", 1, 64, "0", 17},
        {0, "0FFFFFFFFFFFFFFFF", 0, 64, "18446744073709551615", 0},
        {1, "255", 0, 8, "255", 0},
        {1, "256", 0, 8, "0", 8},
        {2, "777", 0, 9, "511", 0},
        {2, "778", 0, 9, "0", 17},
        {3, "1010", 0, 4, "10", 0},
        {3, "1010", 0, 3, "0", 8},
        {4, "AB", 0, 16, "16706", 0},
        {4, "AB", 0, 8, "0", 8},
        {4, "A\tB", 0, 24, "0", 17},
        {4, "\xc3\xa9", 0, 8, "0", 17},
        {9, "1F", 0, 8, "31", 0},  // another radix reads as hexadecimal
        // widths 1 to 64 and above
        {1, "1", 0, 1, "1", 0},
        {1, "2", 0, 1, "0", 8},
        {1, "18446744073709551615", 0, 64, "18446744073709551615", 0},
        {1, "18446744073709551616", 0, 64, "0", 17},
        {1, "300", 0, 100, "300", 0},
        {1, "300", 0, 5000, "300", 0},
        {1, "0", 0, 0, "0", 0},
        {1, "1", 0, 0, "0", 8},
        // signed and unsigned parents
        {1, "-3", 2, 4, "-3", 0},
        {1, "-8", 2, 4, "-8", 0},
        {1, "-9", 2, 4, "0", 8},
        {1, "-3", 1, 4, "0", 17},
        {1, "-3", 0, 4, "0", 17},
        {1, "7", 2, 4, "7", 0},
        {1, "8", 2, 4, "0", 8},
        {1, "15", 1, 4, "15", 0},
        {0, "F", 2, 4, "-1", 0},
        {1, "-9223372036854775808", 2, 64, "-9223372036854775808", 0},
        {1, "-9223372036854775809", 2, 64, "0", 7},
        {1, "9223372036854775807", 2, 64, "9223372036854775807", 0},
        {1, "9223372036854775808", 2, 64, "0", 7},
        {1, "9223372036854775808", 1, 64, "9223372036854775808", 0},
        // not numbers
        {1, " 5", 0, 8, "0", 17},
        {1, "5 ", 0, 8, "0", 17},
        {1, "-", 2, 8, "0", 17},
        {0, "X", 0, 8, "0", 17},
    };
    for (const VALUE_CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        // Without a parent the value counts as unsigned, which is why a minus sign is refused for
        // parents 0 and 1 alike.
        KARV_OBJECT* parent = c.parent ? make_comparison(level, nullptr, 2, true, c.parent == 2) : nullptr;
        KARV_OBJECT* value = make_bus_value(level, parent, c.format, QString::fromUtf8(c.value));
        int error = 0;
        KARV_OBJECT* culprit = nullptr;
        const QString text = value->get_value_text(c.width, nullptr, &error, &culprit);
        const std::string what = std::to_string(c.format) + " " + c.value + " at " + std::to_string(c.width);
        EXPECT_EQ(text.toStdString(), c.text) << what;
        EXPECT_EQ(error, c.error) << what;
        // The value itself is the object at fault, and the slot stays null when there is no error.
        EXPECT_EQ(culprit, c.error ? value : nullptr) << what;
    }
}

// Tests both ends of the range and the first value beyond them for each width. At width 4,
// unsigned runs up to 15 and signed from -8 to 7.
TEST(Equation, BusValueLimitsAtEveryWidth)
{
    for (int w = 1; w <= 64; ++w) {
        // The weight of the sign bit, 8 at width 4, which is also the size of the smallest signed
        // value.
        const unsigned long long top = 1ULL << (w - 1);
        const unsigned long long all = w == 64 ? ~0ULL : (top << 1) - 1;
        struct CASE {
            bool is_signed;
            QString value;
            const char* text;  // null: the value itself
            int error;
        };
        // At width 64 the number after the largest one no longer fits in an unsigned long long, so
        // it is given as text. The codes change there too: below 64 bits the number can be read
        // and is too wide, code 8, while at 64 it cannot be held at all, 17 for unsigned and 7 for
        // signed.
        const std::vector<CASE> cases = {
            {false, QString::number(all), nullptr, 0},
            {false, w == 64 ? QStringLiteral("18446744073709551616") : QString::number(all + 1), "0", w == 64 ? 17 : 8},
            {true, QStringLiteral("-") + QString::number(top), nullptr, 0},
            {true, QStringLiteral("-") + QString::number(top + 1), "0", w == 64 ? 7 : 8},
            {true, QString::number(top - 1), nullptr, 0},
            {true, QString::number(top), "0", w == 64 ? 7 : 8},
        };
        for (const CASE& c : cases) {
            KARV_TRIGGER_OBJECT level;
            KARV_OBJECT* parent = make_comparison(level, nullptr, 2, true, c.is_signed);
            KARV_OBJECT* value = make_bus_value(level, parent, 1, c.value);
            int error = 0;
            // The error is reported even though no slot for the object is passed.
            const QString text = value->get_value_text(w, nullptr, &error, nullptr);
            EXPECT_EQ(text, c.text ? QString::fromLatin1(c.text) : c.value) << w << " " << c.value.toStdString();
            EXPECT_EQ(error, c.error) << w << " " << c.value.toStdString();
        }
    }
}

TEST(Equation, PowerUpPatternOfTheConditionIsChosenByTheCall)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* condition = make_object(level, nullptr, KARV_TYPE_CONDITION);
    condition->m_pattern = QStringLiteral("10");
    condition->m_power_up_pattern = QStringLiteral("01");
    condition->m_node_list = QStringLiteral("'n1','n2'");
    QString text;
    int error = 0;
    // No canvas is attached here, so the power-up pattern can come from the last argument alone.
    // The slot for the object is null while the error slot is set, and the text is still the
    // validated one.
    condition->get_equation_text(text, nullptr, nullptr, &error, nullptr, 1, true);
    EXPECT_EQ(text, QStringLiteral("imbpm('01',{'n1','n2'})"));
}

TEST(Equation, OverLongBusValueIsRefusedBeforeConversion)
{
    KARV_TRIGGER_OBJECT level;
    // Binary digits, one more than the widest bus has bits. The code is 7 and not 8, so the length
    // is judged before the value is compared with the width of 8.
    KARV_OBJECT* value = make_bus_value(level, nullptr, 3, QString(MAX_BUS_WIDTH + 1, QLatin1Char('1')));
    int error = 0;
    EXPECT_EQ(value->get_value_text(8, nullptr, &error, nullptr), QStringLiteral("0"));
    EXPECT_EQ(error, 7);
    // Cleared by hand, so the 0 expected below cannot be mistaken for the 7 of the call before.
    error = 0;
    // Exactly the limit is still accepted. Zeros are used so that the number itself fits into 8
    // bits.
    set_text(value, KARV_STRING_BUS_VALUE, QString(MAX_BUS_WIDTH, QLatin1Char('0')));
    EXPECT_EQ(value->get_value_text(8, nullptr, &error, nullptr), QStringLiteral("0"));
    EXPECT_EQ(error, 0);
}

// Without an error slot the text is for display: the digits as typed, followed by a letter for the
// radix. Decimal has none and characters are put in quotes. The digits are not checked against the
// radix, so 7F appears as "7Fb" for binary.
TEST(Equation, BusValueDisplayTexts)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "7Fh"}, {1, "7F"}, {2, "7Fo"}, {3, "7Fb"}, {4, "\"7F\""}};
    KARV_TRIGGER_OBJECT level;
    for (const auto& c : cases) {
        KARV_OBJECT* value = make_bus_value(level, nullptr, c.first, QStringLiteral("7F"));
        EXPECT_EQ(value->get_value_text(-1, nullptr, nullptr, nullptr).toStdString(), c.second);
        // With a mnemonic table the text is a symbol, so it is shown bare, without suffix or
        // quotes.
        set_text(value, KARV_STRING_MNEMONIC_TABLE, QStringLiteral("ops"));
        EXPECT_EQ(value->get_value_text(-1, nullptr, nullptr, nullptr), QStringLiteral("7F"));
    }
    // An empty value is no error even when validating: the text is empty and not "0".
    KARV_OBJECT* empty = make_bus_value(level, nullptr, 0, QString());
    int error = 0;
    EXPECT_EQ(empty->get_value_text(8, nullptr, &error, nullptr), QString());
    EXPECT_EQ(error, 0);
}

// A value with a table name is looked up there, and the pattern found is then checked like a typed
// number. A missing table gives 15, a missing symbol 16, and a pattern wider than the bus gives 8.
TEST(Equation, MnemonicSymbolsStandForTheirPatterns)
{
    WEND_DATA_MNEMONICS mnemonics;
    WEND_DATA_MNEMONICS_TABLE* table = mnemonics.create_table("ops", 4);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->add_entry("GO", "0101"));
    // Five bits on purpose, one more than the bus below, so the symbol is found but its value 31
    // does not fit.
    WEND_DATA_MNEMONICS_TABLE* wide = mnemonics.create_table("wide", 5);
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(wide->add_entry("WIDE", "11111"));

    struct CASE {
        const char* table;
        const char* symbol;
        const char* text;
        int error;
    };
    const std::vector<CASE> cases = {
        {"ops", "GO", "5", 0}, {"wide", "WIDE", "0", 8}, {"ops", "STOP", "0", 16}, {"other", "GO", "0", 15}};
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* comparison = make_comparison(level, nullptr, 2, true);
        make_bus(level, comparison, "a", 4);
        // The radix is binary and the text is not, so a row can succeed only by the lookup.
        KARV_OBJECT* value = make_bus_value(level, comparison, 3, QString::fromLatin1(c.symbol));
        set_text(value, KARV_STRING_MNEMONIC_TABLE, QString::fromLatin1(c.table));
        const CHECKED checked = validate(comparison, &mnemonics);
        EXPECT_EQ(checked.error, c.error) << c.symbol;
        // A number sorts before a bus.
        EXPECT_EQ(checked.text.toStdString(), std::string("compare(") + c.text + ",==,{'a0','a1','a2','a3'},cc,uc)")
            << c.symbol;
    }
}

// ---- shift folding and counter widths

// The shift done one bit at a time on an array of bits.
unsigned long long reference_shift(unsigned long long value, int w, int t, int d, long long n)
{
    // Bit i of the value is kept in element i. t is 0 for logical, 1 for rotate, 2 for arithmetic,
    // and d is 1 for right. Example: 5 at width 4, rotated left by one, is 0101 to 1010, that is
    // 10.
    std::vector<int> bits(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
        bits[static_cast<size_t>(i)] = static_cast<int>(value >> i & 1u);
    }
    auto step = [&](bool right, int fill_kind) {  // fill_kind 0 zero, 1 rotate, 2 sign
        // A second array, because the step still reads old bits after the first new ones are
        // written.
        std::vector<int> next(bits.size());
        for (int i = 0; i < w; ++i) {
            // Moving right, a bit comes from its higher neighbour, moving left from its lower one.
            // At one end this lies outside the width, and the kind of fill decides.
            const int from = right ? i + 1 : i - 1;
            int bit = 0;
            if (from >= 0 && from < w) {
                bit = bits[static_cast<size_t>(from)];
            } else if (fill_kind == 1) {
                // The bit pushed out at one end comes in at the other.
                bit = bits[static_cast<size_t>(right ? 0 : w - 1)];
            } else if (fill_kind == 2 && right) {
                // The top bit is repeated to keep the sign. An arithmetic left shift does not get
                // here and fills with zero like a logical one.
                bit = bits[static_cast<size_t>(w - 1)];
            }
            next[static_cast<size_t>(i)] = bit;
        }
        bits.swap(next);
    };
    for (long long i = 0; i < n; ++i) {
        // t serves as the fill kind directly, since both use the same numbers.
        step(d == 1, t);
    }
    unsigned long long out = 0;
    for (int i = 0; i < w; ++i) {
        out |= static_cast<unsigned long long>(bits[static_cast<size_t>(i)]) << i;
    }
    return out;
}

// Compares the folding with the slow shift over widths 1 to 64, the three kinds and both
// directions. The reference takes one step per bit, so for large distances the number of steps is
// first reduced to an equal smaller one.
TEST(Equation, ShiftFoldingMatchesBitByBitShifts)
{
    // A fixed start makes the values the same in each run. It must not be 0, because shifts and
    // xors would then give 0 for ever.
    unsigned long long seed = 0x9e3779b97f4a7c15ULL;
    auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Close around 32, 64 and 128, where a count taken modulo the word size jumps back.
    const std::vector<int> small = {0, 1, 2, 3, 5, 7, 31, 32, 33, 63, 64, 65, 100, 127, 128, 129};
    const std::vector<long long> large = {2147483647LL, 2147483646LL, 1000000007LL, 65536LL, 4095LL};
    for (int w = 1; w <= 64; ++w) {
        for (int t = 0; t <= 2; ++t) {
            for (int d = 0; d <= 1; ++d) {
                const unsigned long long a = next();
                // Width 64 is handled apart because shifting a 64-bit number by 64 is undefined.
                const unsigned long long mask = w == 64 ? ~0ULL : (1ULL << w) - 1;
                for (int n : small) {
                    // Logical shifts go through the machine shift, whose count is taken modulo 64.
                    const bool machine = t == 0 || (t == 2 && d == 0);
                    // A logical shift by 65 acts as one by 1, and by 64 as none. Rotations and
                    // arithmetic right shifts use the true distance.
                    const long long steps = machine ? (n & 63) : n;
                    // The function gets the unmasked number and the reference the masked one, so
                    // bits above the width must have no influence.
                    EXPECT_EQ(karv_compute_shift(a, w, t, d, n), reference_shift(a & mask, w, t, d, steps))
                        << "w " << w << " t " << t << " d " << d << " n " << n;
                }
                for (long long n : large) {
                    // Rotations repeat every w steps; the others settle within 64.
                    const bool machine = t == 0 || (t == 2 && d == 0);
                    // For a rotation at width 5, 65536 leaves remainder 1, so 6 steps stand for
                    // all of them. An arithmetic right shift has filled up with the sign after at
                    // most 64 steps, so one more or less makes no difference.
                    const long long steps = machine ? (n & 63) : t == 1 ? w + n % w : 64 + (n & 1);
                    EXPECT_EQ(karv_compute_shift(a, w, t, d, static_cast<int>(n)),
                              reference_shift(a & mask, w, t, d, steps))
                        << "w " << w << " t " << t << " d " << d << " n " << n;
                }
            }
        }
    }
    // A width of zero or below gives 0 whatever the value is, while an unknown kind or direction
    // gives the value back unchanged.
    EXPECT_EQ(karv_compute_shift(0xff, 0, 1, 0, 3), 0u);
    EXPECT_EQ(karv_compute_shift(0xff, -1, 2, 1, 3), 0u);
    EXPECT_EQ(karv_compute_shift(0xf0, 8, 3, 0, 3), 0xf0u);  // unknown type
    EXPECT_EQ(karv_compute_shift(0xf0, 8, 1, 2, 3), 0xf0u);  // unknown direction
}

// The value 5 is 0101 at width 4, taken from the bus on the other side. Rotated left by one it is
// 1010, that is 10; by four it is 5 again; by five it is 10. So a rotation is folded with its full
// distance and not cut to the width. A variable value stays variable, and a hexadecimal one is
// left unfolded.
TEST(Equation, ShiftOverADecimalBusValueFolds)
{
    struct CASE {
        int format;
        int distance;
        bool constant;
        const char* body;
    };
    const std::vector<CASE> cases = {
        {1, 1, true, "constant(10)"}, {1, 4, true, "constant(5)"},  {1, 5, true, "constant(10)"},
        {1, 1, false, "variable(10)"}, {0, 1, true, "shift(rotate,left,1,5)"},
    };
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* comparison = make_comparison(level, nullptr, 2, true);
        make_bus(level, comparison, "a", 4);
        KARV_OBJECT* shift = make_object(level, comparison, KARV_TYPE_SHIFT);
        set_int(shift, KARV_INT_SHIFT_TYPE, 1);
        set_int(shift, KARV_INT_SHIFT_DISTANCE, c.distance);
        KARV_OBJECT* value = make_bus_value(level, shift, c.format, QStringLiteral("5"));
        set_int(value, KARV_INT_CONFIGURABLE, c.constant ? 1 : 0);
        const CHECKED checked = validate(comparison);
        EXPECT_EQ(checked.error, 0) << c.body;
        EXPECT_EQ(checked.text.toStdString(), std::string("compare(") + c.body + ",==,{'a0','a1','a2','a3'},cc,uc)");
    }
}

// The bus of 65 bits sets the width of the shift, one more than the folding can compute. The call
// answers false and the shift is written out as an operator over the value.
TEST(Equation, ShiftWiderThan64BitsIsNotFolded)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* comparison = make_comparison(level, nullptr, 2, true);
    make_bus(level, comparison, "a", 65);
    KARV_OBJECT* shift = make_object(level, comparison, KARV_TYPE_SHIFT);
    make_bus_value(level, shift, 1, QStringLiteral("5"));
    QString folded;
    EXPECT_FALSE(shift->get_shift_text(folded));
    EXPECT_EQ(plain(shift), QStringLiteral("shift(logical,,,5)"));
}

TEST(Equation, CounterWidthIsTheBitLength)
{
    // Counts up to the first power of two above m: 255 gives 8, 256 gives 9. The 64-bit 1 leaves
    // room for the power 2^31, which an int cannot hold.
    auto bit_length = [](long long m) {
        int bits = 0;
        while ((1LL << bits) <= m) {
            ++bits;
        }
        return bits;
    };
    for (int k = 0; k <= 31; ++k) {
        // Just below, at and just above each power of two, where the width changes.
        for (long long m : {(1LL << k) - 1, 1LL << k, (1LL << k) + 1}) {
            // The largest two ints are checked by themselves below. Numbers below 1 are left out
            // because the loop would give 0 bits for 0, while the function gives at least 1.
            if (m < 1 || m > 2147483645LL) {
                continue;
            }
            EXPECT_EQ(karv_counter_width(static_cast<int>(m)), bit_length(m)) << m;
        }
    }
    // The largest number of 29 bits, one less than 2^29.
    EXPECT_EQ(karv_counter_width(536870911), 29);
    EXPECT_EQ(karv_counter_width(255), 8);
    EXPECT_EQ(karv_counter_width(256), 9);
    // A counter has at least one bit, even for a maximum of zero or below.
    EXPECT_EQ(karv_counter_width(0), 1);
    EXPECT_EQ(karv_counter_width(-5), 1);
    EXPECT_EQ(karv_counter_width(2147483646), 31);
    EXPECT_EQ(karv_counter_width(2147483647), 31);
}

// ---- texts of one object, caption, label

TEST(Equation, TokenTexts)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* counter = make_object(level, nullptr, KARV_TYPE_COUNTER);
    EXPECT_EQ(counter->get_counter_type_token(), QStringLiteral("e"));  // default: Event
    set_int(counter, KARV_INT_COUNTER_TYPE, 2);
    EXPECT_EQ(counter->get_counter_type_token(), QStringLiteral("s"));
    EXPECT_EQ(counter->get_counter_hold_token(), QStringLiteral("1"));
    // The token is the reverse of the entry: hold 0 is written "1" and hold 1 "0".
    set_int(counter, KARV_INT_COUNTER_HOLD, 1);
    EXPECT_EQ(counter->get_counter_hold_token(), QStringLiteral("0"));
    EXPECT_EQ(counter->get_counter_value_text(nullptr, nullptr), QString());  // blank

    KARV_OBJECT* shift = make_object(level, nullptr, KARV_TYPE_SHIFT);
    set_int(shift, KARV_INT_SHIFT_DIRECTION, 1);
    EXPECT_EQ(shift->get_shift_direction_token(), QStringLiteral("right"));
    set_int(shift, KARV_INT_SHIFT_DISTANCE, 6);
    EXPECT_EQ(shift->get_shift_distance_text(), QStringLiteral("6"));  // width unknown
    // The input gives the shift a width of 4, so the distance 6, shown in full until now, is cut
    // to 4.
    make_bus(level, shift, "b", 4);
    EXPECT_EQ(shift->get_shift_distance_text(), QStringLiteral("4"));

    // The tail is the part after the last bar. With true, dots mark that something was cut off.
    KARV_OBJECT* node = make_node(level, nullptr, "top|mid|leaf");
    QString tail;
    node->get_name_tail(tail, true);
    EXPECT_EQ(tail, QStringLiteral("...leaf"));
    // The same string is used again, which shows that the call replaces its content.
    node->get_name_tail(tail, false);
    EXPECT_EQ(tail, QStringLiteral("leaf"));
    KARV_OBJECT* bus = make_object(level, nullptr, KARV_TYPE_BUS);
    // The alias and the bus name are separate texts, each with its own call. The alias has no bar,
    // so it gets no dots even when they are asked for.
    set_text(bus, KARV_STRING_ALIAS, QStringLiteral("plain"));
    set_text(bus, KARV_STRING_BUS_NAME, QStringLiteral("a|b"));
    bus->get_name_tail(tail, true);
    EXPECT_EQ(tail, QStringLiteral("plain"));
    bus->get_bus_name_tail(tail, true);
    EXPECT_EQ(tail, QStringLiteral("...b"));
}

// A caption is the short text on the object itself. Which text is used depends on the type, on
// whether the object is expanded and on what has been filled in; an unnamed node or an empty value
// falls back to a general word.
TEST(Equation, Captions)
{
    struct CASE {
        const char* what;
        std::function<KARV_OBJECT*(KARV_TRIGGER_OBJECT&)> build;
        const char* caption;
    };
    const std::vector<CASE> cases = {
        {"collapsed alias",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_logical(l, nullptr, 1);
             set_text(o, KARV_STRING_ALIAS, QStringLiteral("both"));
             // Collapsed, the object shows its alias. The next row leaves this entry alone and
             // gets the operator sign although it has an alias too.
             set_int(o, KARV_INT_EXPANDED, 0);
             return o;
         },
         "both"},
        {"tall object shows its short label",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_logical(l, nullptr, 1);
             set_text(o, KARV_STRING_ALIAS, QStringLiteral("both"));
             return o;
         },
         "&&"},
        {"node name tail with delay",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_node(l, nullptr, "top|sig");
             // The delay follows the shortened name, so cutting the path does not lose it.
             set_int(o, KARV_INT_DATA_DELAY, 4);
             return o;
         },
         "sig@4"},
        {"unnamed node", [](KARV_TRIGGER_OBJECT& l) { return make_object(l, nullptr, KARV_TYPE_NODE); }, "Node"},
        {"bus name tail",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_object(l, nullptr, KARV_TYPE_BUS);
             set_text(o, KARV_STRING_BUS_NAME, QStringLiteral("top|data"));
             return o;
         },
         "data"},
        {"bus value display text",
         [](KARV_TRIGGER_OBJECT& l) { return make_bus_value(l, nullptr, 0, QStringLiteral("3C")); }, "3Ch"},
        {"empty bus value", [](KARV_TRIGGER_OBJECT& l) { return make_bus_value(l, nullptr, 0, QString()); },
         "Constant"},
        {"pipelined comparison",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_comparison(l, nullptr, 0, true);
             // The pipeline length is added behind the operator sign, with the same mark as in the
             // expression.
             set_int(o, KARV_INT_PIPELINE_LENGTH, 2);
             return o;
         },
         "<#2"},
    };
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        EXPECT_EQ(c.build(level)->get_caption().toStdString(), c.caption) << c.what;
    }
}

// The label is written in two passes, one for selected and one for unselected parts. Each pass
// puts spaces where the other has text, so both can be laid over each other.
TEST(Equation, LabelTextsOfBothPassesLineUp)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* result = make_object(level, nullptr, KARV_TYPE_RESULT);
    KARV_OBJECT* op = make_logical(level, result, 2);
    KARV_OBJECT* inner = make_logical(level, op, 1);
    KARV_OBJECT* a = make_node(level, inner, "a");
    make_node(level, inner, "b");
    make_node(level, op, "c");
    // Selects one node; its operator and its neighbour b stay unselected.
    a->set_selected(true, false, false);

    QString unselected;
    op->get_label_text(unselected, false, 0);
    // The first place is a space for the selected a. No parentheses appear, because && binds more
    // tightly than the || around it.
    EXPECT_EQ(unselected, QStringLiteral(" &&b||c"));
    QString selected;
    op->get_label_text(selected, true, 0);
    // One letter and six spaces, the seven places of the other pass.
    EXPECT_EQ(selected, QStringLiteral("a      "));
    // A lone operand is followed by its operator's caption.
    QString whole;
    result->get_label_text(whole, false, 0);
    EXPECT_EQ(whole, QStringLiteral(" &&b||cResult"));
    // Equal lengths keep a character at the same place in both passes.
    ASSERT_EQ(selected.size(), unselected.size());

    // An operator of lower precedence inside a higher one is parenthesised.
    KARV_TRIGGER_OBJECT nested;
    KARV_OBJECT* top = make_logical(nested, nullptr, 1);
    // An or below an and: without parentheses the label would read as x||(y&&z), which is another
    // expression.
    KARV_OBJECT* low = make_logical(nested, top, 2);
    make_node(nested, low, "x");
    make_node(nested, low, "y");
    make_node(nested, top, "z");
    QString text;
    top->get_label_text(text, false, 0);
    EXPECT_EQ(text, QStringLiteral("(x||y)&&z"));
}

// Labels are meant for reading and differ from the expression text: names have no quotes and
// operators stand between or behind their operands.
TEST(Equation, LabelTextsByKind)
{
    struct CASE {
        const char* what;
        std::function<KARV_OBJECT*(KARV_TRIGGER_OBJECT&)> build;
        const char* label;
    };
    const std::vector<CASE> cases = {
        {"detector with pattern",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* d = make_object(l, nullptr, KARV_TYPE_DETECTOR);
             // The pattern comes as a second argument after the list of inputs.
             set_text(d, KARV_STRING_PATTERN, QStringLiteral("R0"));
             make_node(l, d, "a");
             make_node(l, d, "b");
             return d;
         },
         "ELD({a,b},R0)"},
        {"shift",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* s = make_object(l, nullptr, KARV_TYPE_SHIFT);
             set_int(s, KARV_INT_SHIFT_DISTANCE, 2);
             make_bus(l, s, "d", 3);
             return s;
         },
         "{d0,d1,d2}<<2"},
        {"reduction",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* r = make_object(l, nullptr, KARV_TYPE_REDUCTION);
             KARV_OBJECT* bus = make_bus(l, r, "d", 2);
             set_int(bus, KARV_INT_BIT_ORDER, 1);
             // The delay is written once behind the braces, whereas the expression repeats it at
             // the nodes.
             set_int(bus, KARV_INT_DATA_DELAY, 1);
             return r;
         },
         "|{d1,d0}@1"},
        {"counter",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COUNTER);
             // The count follows its input like a factor.
             set_int(c, KARV_INT_COUNTER_VALUE, 5);
             make_node(l, c, "a");
             return c;
         },
         "a*5"},
        {"constant true comparison shows as a value",
         [](KARV_TRIGGER_OBJECT& l) {
             // The comparison that holds for any operands shows its value in place of the
             // operands, as the expression writes 1 for it.
             KARV_OBJECT* c = make_comparison(l, nullptr, 6, true);
             make_bus(l, c, "a", 1);
             make_bus(l, c, "b", 1);
             return c;
         },
         "True"},
        {"single operand gets its caption after it",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_logical(l, nullptr, 1);
             // With one operand there is no place between two, so the operator sign goes behind
             // it.
             make_node(l, o, "a");
             return o;
         },
         "a&&"},
    };
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        QString text;
        c.build(level)->get_label_text(text, false, 0);
        EXPECT_EQ(text.toStdString(), c.label) << c.what;
    }
}

// Code 0 and codes outside the table, on both sides, give an empty text and not null, so the
// result can be printed without a check. 24 is the last code with a text.
TEST(Equation, ErrorTexts)
{
    EXPECT_STREQ(karv_equation_error_text(0), "");
    EXPECT_STREQ(karv_equation_error_text(17), "The bus value specified is invalid.");
    EXPECT_STREQ(karv_equation_error_text(24), "The object is missing a module name.");
    EXPECT_STREQ(karv_equation_error_text(25), "");
    EXPECT_STREQ(karv_equation_error_text(-1), "");
}

}  // namespace
