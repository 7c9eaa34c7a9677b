// Rebuilding objects from compiler trees built by hand: what each node class and operation
// becomes, the bus order, when a one-bit constant is a Bit Value, the defaults of what is
// not written, and the internal errors.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_unsupported.h"
#include "advanced/karv_object.h"
#include "advanced/karv_trigger_object.h"

namespace {
using NODE_MAKER = std::function<CRUM_ADVANCED_TRIGGER_BASE*(CRUM_ADVANCED_TRIGGER_FACTORY&)>;

// A level whose only object is its Result.
struct LEVEL {
    LEVEL()
    {
        // The Result is created first, so it is the first entry of root.m_objects and the
        // generated objects come after it.
        result = static_cast<KARV_OBJECT*>(root.create_child_object(0));
        result->set_type(KARV_TYPE_RESULT);
    }
    KARV_TRIGGER_OBJECT root;
    // Points to an object made by root, so a copied LEVEL would still refer to the Result of the
    // one it was copied from.
    KARV_OBJECT* result;
};

int normal_int(const KARV_OBJECT* object, int id)
{
    // Reads the normal set's array directly, so neither the view rule nor the blank and valid
    // marks affect what the tests see.
    return object->m_property.m_ints[id].value;
}

QString normal_text(const KARV_OBJECT* object, int id)
{
    // A string that was never set also reads as empty here, so tests that care about the
    // difference check is_set as well.
    return object->m_property.m_strings[id].text;
}

// The object made for a node fed straight into the output.
KARV_OBJECT* generate_one(LEVEL& level, const NODE_MAKER& make)
{
    // The factory ends with this function while the returned object is examined later, so the
    // object has to keep its own values and not refer back to the node.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    factory.create_root()->add_input(make(factory));
    level.result->generate_tree(&factory);
    // value(0) gives a null pointer when the Result got no input, where an index access would be
    // out of range. The caller tests for that null.
    return level.result->m_inputs.value(0);
}

// One node and what its object must hold. ints and texts pair a parameter id with its expected
// normal value; parameters not listed are not checked for that row.
struct MAPPING_CASE {
    const char* what;
    NODE_MAKER make;
    int kind;
    std::vector<std::pair<int, int>> ints;
    std::vector<std::pair<int, const char*>> texts;
};

// Only the node class is named by the caller; the argument types are deduced. Rows with texts
// therefore pass std::string and not a literal where the captured copy should own its characters.
template <class NODE, class... ARGS>
NODE_MAKER maker(int delay, ARGS... args)
{
    // The arguments are captured by value, so a maker can be stored in a table and called
    // repeatedly, giving a new node each time.
    return [=](CRUM_ADVANCED_TRIGGER_FACTORY& factory) {
        NODE* node = factory.create<NODE>(args...);
        // The delay is set even when it is 0, so the generator sees a plain 0 from the node in
        // every row built this way.
        node->set_delay(delay);
        return node;
    };
}

TEST(TreeGenerator, EachNodeClassAndOperationBecomesItsObject)
{
    using EC = CRUM_ADVANCED_TRIGGER_EVENT_COUNTER;
    using CC = CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT;
    using VC = CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE;
    using SHIFT = CRUM_ADVANCED_TRIGGER_SHIFT;
    using BITWISE = CRUM_ADVANCED_TRIGGER_BITWISE;
    using LOGICAL = CRUM_ADVANCED_TRIGGER_LOGICAL;
    using UNARY = CRUM_ADVANCED_TRIGGER_UNARY;
    // The delay ends up in one of two parameters. Counters, pattern matches and comparisons store
    // it as pipeline length; input nodes, bitwise, logical and reduction operations store it as
    // data delay.
    const int TYPE = KARV_INT_TYPE;
    // Here 0 marks what can change at run time and 1 a constant: the variable bus value and
    // variable comparison expect 0, their constant counterparts 1.
    const int CONF = KARV_INT_CONFIGURABLE;
    // The highest counter value is 2^width - 1, capped at the largest int: width 8 gives 255,
    // width 31 gives 2147483647, and width 40 gives that same number. Hold is stored inverted, so
    // a held counter expects 0. The 64-bit pattern of -1 reads as 18446744073709551615 when the
    // constant is unsigned.
    const std::vector<MAPPING_CASE> cases = {
        {"event counter", maker<EC>(2, CRUM_ETYPE_EVENT, false, 8, 5), KARV_KIND_DYNAMIC_EVENT_COUNTER,
         {{TYPE, 13}, {CONF, 0}, {KARV_INT_COUNTER_TYPE, 1}, {KARV_INT_COUNTER_HOLD, 1},
          {KARV_INT_MAX_COUNTER_VALUE, 255}, {KARV_INT_COUNTER_VALUE, 5}, {KARV_INT_PIPELINE_LENGTH, 2}}, {}},
        {"held continuous counter", maker<EC>(0, CRUM_ETYPE_CONTINUOUS, true, 31, 7),
         KARV_KIND_REGISTERED_CONTINUOUS_COUNTER,
         {{KARV_INT_COUNTER_TYPE, 0}, {KARV_INT_COUNTER_HOLD, 0}, {KARV_INT_MAX_COUNTER_VALUE, 2147483647}}, {}},
        {"state counter", maker<EC>(0, CRUM_ETYPE_STATE, true, 1, 1), KARV_KIND_REGISTERED_STATE_COUNTER,
         {{KARV_INT_COUNTER_TYPE, 2}, {KARV_INT_MAX_COUNTER_VALUE, 1}}, {}},
        {"wide counter", maker<EC>(0, CRUM_ETYPE_EVENT, false, 40, 7), KARV_KIND_DYNAMIC_EVENT_COUNTER,
         {{KARV_INT_MAX_COUNTER_VALUE, 2147483647}}, {}},
        {"incrementally routed pattern match",
         maker<CRUM_ADVANCED_TRIGGER_IMBPM>(1, std::string("1R"), std::vector<std::string>{"p", "q"}),
         KARV_KIND_CONDITION_FOR_INCREMENTALLY_ROUTED_NODES, {{TYPE, 1}, {CONF, 0}, {KARV_INT_PIPELINE_LENGTH, 1}},
         {{KARV_STRING_PATTERN, "1R"}}},
        {"pattern match", maker<CRUM_ADVANCED_TRIGGER_MBPM>(3, std::string("10")), KARV_KIND_EDGE_AND_LEVEL_DETECTOR,
         {{TYPE, 3}, {CONF, 1}, {KARV_INT_PIPELINE_LENGTH, 3}}, {{KARV_STRING_PATTERN, "10"}}},
        {"input node", maker<CRUM_ADVANCED_TRIGGER_INPUT_NODE>(2, std::string("top|a")), KARV_KIND_NODE,
         {{TYPE, 4}, {KARV_INT_DATA_DELAY, 2}}, {{KARV_STRING_NAME, "top|a"}}},
        {"constant bus value", maker<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT>(0, -5LL, 8), KARV_KIND_CONSTANT_BUS_VALUE,
         {{TYPE, 7}, {CONF, 1}}, {{KARV_STRING_BUS_VALUE, "-5"}}},
        {"value from 2^63", maker<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT>(0, -9223372036854775807LL - 1, 64),
         KARV_KIND_CONSTANT_BUS_VALUE, {{TYPE, 7}}, {{KARV_STRING_BUS_VALUE, "-9223372036854775808"}}},
        {"unsigned value from 2^63", maker<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT>(0, -1LL, 64, false),
         KARV_KIND_CONSTANT_BUS_VALUE, {{TYPE, 7}}, {{KARV_STRING_BUS_VALUE, "18446744073709551615"}}},
        {"variable bus value", maker<CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE>(0, 300LL, 9), KARV_KIND_VARIABLE_BUS_VALUE,
         {{TYPE, 7}, {CONF, 0}}, {{KARV_STRING_BUS_VALUE, "300"}}},
        {"rotate left", maker<SHIFT>(0, CRUM_STYPE_ROTATE, 1, false), KARV_KIND_ROTATE_LEFT_SHIFT,
         {{TYPE, 12}, {CONF, 0}, {KARV_INT_SHIFT_TYPE, 1}, {KARV_INT_SHIFT_DIRECTION, 0}, {KARV_INT_SHIFT_DISTANCE, 1}},
         {}},
        {"arithmetic right", maker<SHIFT>(0, CRUM_STYPE_ARITHMETIC, 3, true), KARV_KIND_ARITHMETIC_RIGHT_SHIFT,
         {{KARV_INT_SHIFT_TYPE, 2}, {KARV_INT_SHIFT_DIRECTION, 1}, {KARV_INT_SHIFT_DISTANCE, 3}}, {}},
        {"logical right", maker<SHIFT>(0, CRUM_STYPE_LOGICAL, 0, true), KARV_KIND_LOGICAL_RIGHT_SHIFT,
         {{KARV_INT_SHIFT_TYPE, 0}, {KARV_INT_SHIFT_DISTANCE, 0}}, {}},
        {"greater than", maker<CC>(2, CRUM_CTYPE_GREATER_THAN, false), KARV_KIND_CONSTANT_UNSIGNED_GREATER_THAN,
         {{TYPE, 8}, {CONF, 1}, {KARV_INT_COMPARISON, 5}, {KARV_INT_SIGNED_COMPARISON, 0},
          {KARV_INT_PIPELINE_LENGTH, 2}}, {}},
        {"greater or equal", maker<CC>(0, CRUM_CTYPE_GREATER_THAN_OR_EQUAL_TO, false),
         KARV_KIND_CONSTANT_UNSIGNED_GREATER_THAN_OR_EQUAL_TO, {{KARV_INT_COMPARISON, 4}}, {}},
        {"less than", maker<CC>(0, CRUM_CTYPE_LESS_THAN, false), KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN,
         {{KARV_INT_COMPARISON, 0}}, {}},
        {"less or equal", maker<CC>(0, CRUM_CTYPE_LESS_THAN_OR_EQUAL_TO, false),
         KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN_OR_EQUAL_TO, {{KARV_INT_COMPARISON, 1}}, {}},
        {"equal", maker<CC>(0, CRUM_CTYPE_EQUAL_TO, false), KARV_KIND_CONSTANT_UNSIGNED_EQUALITY,
         {{KARV_INT_COMPARISON, 2}}, {}},
        {"not equal", maker<CC>(0, CRUM_CTYPE_NOT_EQUAL_TO, false), KARV_KIND_CONSTANT_UNSIGNED_INEQUALITY,
         {{KARV_INT_COMPARISON, 3}}, {}},
        {"false", maker<CC>(0, CRUM_CTYPE_FALSE, false), KARV_KIND_CONSTANT_UNSIGNED_FALSE,
         {{KARV_INT_COMPARISON, 7}}, {}},
        {"true", maker<CC>(0, CRUM_CTYPE_TRUE, false), KARV_KIND_CONSTANT_UNSIGNED_TRUE, {{KARV_INT_COMPARISON, 6}},
         {}},
        {"signed less than", maker<CC>(0, CRUM_CTYPE_LESS_THAN, true), KARV_KIND_CONSTANT_SIGNED_LESS_THAN,
         {{KARV_INT_SIGNED_COMPARISON, 1}}, {}},
        {"variable signed less than", maker<VC>(0, CRUM_CTYPE_LESS_THAN, true), KARV_KIND_VARIABLE_SIGNED_LESS_THAN,
         {{TYPE, 8}, {CONF, 0}, {KARV_INT_SIGNED_COMPARISON, 1}}, {}},
        {"variable true", maker<VC>(0, CRUM_CTYPE_TRUE, false), KARV_KIND_VARIABLE_UNSIGNED_TRUE,
         {{KARV_INT_COMPARISON, 6}}, {}},
        {"bitwise and", maker<BITWISE>(4, CRUM_LTYPE_AND), KARV_KIND_BITWISE_AND,
         {{TYPE, 9}, {KARV_INT_BITWISE, 1}, {KARV_INT_DATA_DELAY, 4}}, {}},
        {"bitwise or", maker<BITWISE>(0, CRUM_LTYPE_OR), KARV_KIND_BITWISE_OR, {{KARV_INT_BITWISE, 2}}, {}},
        {"bitwise xor", maker<BITWISE>(0, CRUM_LTYPE_XOR), KARV_KIND_BITWISE_XOR, {{KARV_INT_BITWISE, 3}}, {}},
        {"complement", maker<BITWISE>(0, CRUM_LTYPE_NOT), KARV_KIND_BITWISE_COMPLEMENT, {{KARV_INT_BITWISE, 0}}, {}},
        {"logical and", maker<LOGICAL>(1, CRUM_LTYPE_AND), KARV_KIND_LOGICAL_AND,
         {{TYPE, 10}, {KARV_INT_LOGICAL, 1}, {KARV_INT_DATA_DELAY, 1}}, {}},
        {"logical or", maker<LOGICAL>(0, CRUM_LTYPE_OR), KARV_KIND_LOGICAL_OR, {{KARV_INT_LOGICAL, 2}}, {}},
        {"logical xor", maker<LOGICAL>(0, CRUM_LTYPE_XOR), KARV_KIND_LOGICAL_XOR, {{KARV_INT_LOGICAL, 3}}, {}},
        {"logical not", maker<LOGICAL>(0, CRUM_LTYPE_NOT), KARV_KIND_LOGICAL_NOT, {{KARV_INT_LOGICAL, 0}}, {}},
        {"reduction and", maker<UNARY>(3, CRUM_LTYPE_AND), KARV_KIND_REDUCTION_AND,
         {{TYPE, 11}, {KARV_INT_REDUCTION, 0}, {KARV_INT_DATA_DELAY, 3}}, {}},
        {"reduction or", maker<UNARY>(0, CRUM_LTYPE_OR), KARV_KIND_REDUCTION_OR, {{KARV_INT_REDUCTION, 1}}, {}},
        {"reduction xor", maker<UNARY>(0, CRUM_LTYPE_XOR), KARV_KIND_REDUCTION_XOR, {{KARV_INT_REDUCTION, 2}}, {}},
        {"custom trigger HDL",
         [](CRUM_ADVANCED_TRIGGER_FACTORY& factory) {
             // This row needs its own function because maker sets a delay but no pipeline latency.
             // The unequal numbers 5 and 2 show that the delay goes to the data delay and the
             // latency to the pipeline length, and not the reverse.
             auto* node = factory.create<CRUM_ADVANCED_TRIGGER_CUSTOM_HDL>("lib.filter", "101");
             node->set_delay(5);
             node->set_pipeline_latency(2);
             return node;
         },
         KARV_KIND_CUSTOM_TRIGGER_HDL, {{TYPE, 14}, {CONF, 0}, {KARV_INT_PIPELINE_LENGTH, 2}, {KARV_INT_DATA_DELAY, 5}},
         {{KARV_STRING_MODULE_NAME, "lib.filter"}, {KARV_STRING_CONFIG_BITSTREAM, "101"}, {KARV_STRING_NAME, ""}}},
    };
    for (const MAPPING_CASE& c : cases) {
        // A new level for each row keeps the object count below at exactly two.
        LEVEL level;
        KARV_OBJECT* object = generate_one(level, c.make);
        // This has to stop the test, since the following lines dereference the object. It ends the
        // whole loop, so later rows do not run after such a failure.
        ASSERT_NE(object, nullptr) << c.what;
        EXPECT_EQ(object->get_kind(), c.kind) << c.what;
        // Every node class in this table comes out expanded; the bus, which has its own test, does
        // not.
        EXPECT_EQ(normal_int(object, KARV_INT_EXPANDED), 1) << c.what;
        for (const auto& entry : c.ints) {
            EXPECT_EQ(normal_int(object, entry.first), entry.second) << c.what << ", int parameter " << entry.first;
        }
        for (const auto& entry : c.texts) {
            // The mark is checked along with the text because the custom trigger row expects an
            // empty name, which an unset string would match too.
            EXPECT_TRUE(object->m_property.m_strings[entry.first].is_set) << c.what;
            EXPECT_EQ(normal_text(object, entry.first), QString::fromUtf8(entry.second))
                << c.what << ", string parameter " << entry.first;
        }
        // The new object must be linked both ways: upwards to the Result that it feeds, and to the
        // level object that lists it.
        EXPECT_EQ(object->m_parent, level.result) << c.what;
        EXPECT_EQ(object->m_trigger_object, &level.root) << c.what;
        EXPECT_EQ(level.root.m_objects.size(), 2) << c.what;
    }
}

// A constant or variable value, its width in bits, and the node that consumes it. The kind is what
// the value's own object must become, not the consumer's.
struct BIT_VALUE_CASE {
    const char* consumer;
    NODE_MAKER make_consumer;  // null: the constant feeds the output itself
    bool variable;
    long long value;
    int width;
    int kind;
};

// Two conditions must hold together: the value is one bit wide, and its consumer is the output, a
// logical operation, an event counter or a bus. Value 1 of width 1 under a logical operation
// becomes high; the same value of width 2, or of width 1 under a comparison, stays a bus value.
TEST(TreeGenerator, OneBitValuesUnderBitConsumersBecomeBitValues)
{
    // Several rows share this maker. Each call creates its own node, so the rows do not share a
    // tree.
    const NODE_MAKER logical = maker<CRUM_ADVANCED_TRIGGER_LOGICAL>(0, CRUM_LTYPE_AND);
    const std::vector<BIT_VALUE_CASE> cases = {
        {"output (code 0)", nullptr, false, 1, 1, KARV_KIND_CONSTANT_HIGH},
        {"logical (code 6)", logical, false, 1, 1, KARV_KIND_CONSTANT_HIGH},
        {"event counter (code 10)", maker<CRUM_ADVANCED_TRIGGER_EVENT_COUNTER>(0, CRUM_ETYPE_EVENT, false, 8, 1), false,
         0, 1, KARV_KIND_CONSTANT_LOW},
        {"bus (code 14)", maker<CRUM_ADVANCED_TRIGGER_INPUT_BUS>(0), false, 1, 1, KARV_KIND_CONSTANT_HIGH},
        {"logical, variable high", logical, true, 1, 1, KARV_KIND_VARIABLE_HIGH},
        {"logical, variable low", logical, true, 0, 1, KARV_KIND_VARIABLE_LOW},
        {"logical, two bits wide", logical, false, 1, 2, KARV_KIND_CONSTANT_BUS_VALUE},
        {"comparison", maker<CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT>(0, CRUM_CTYPE_EQUAL_TO, false), false, 1, 1,
         KARV_KIND_CONSTANT_BUS_VALUE},
        {"bitwise", maker<CRUM_ADVANCED_TRIGGER_BITWISE>(0, CRUM_LTYPE_AND), false, 1, 1, KARV_KIND_CONSTANT_BUS_VALUE},
        {"unary", maker<CRUM_ADVANCED_TRIGGER_UNARY>(0, CRUM_LTYPE_OR), true, 1, 1, KARV_KIND_VARIABLE_BUS_VALUE},
        {"shift", maker<CRUM_ADVANCED_TRIGGER_SHIFT>(0, CRUM_STYPE_LOGICAL, 1, false), false, 1, 1,
         KARV_KIND_CONSTANT_BUS_VALUE},
        {"custom trigger HDL", maker<CRUM_ADVANCED_TRIGGER_CUSTOM_HDL>(0, std::string("m"), std::string()), false, 1, 1,
         KARV_KIND_CONSTANT_BUS_VALUE},
    };
    for (const BIT_VALUE_CASE& c : cases) {
        LEVEL level;
        CRUM_ADVANCED_TRIGGER_FACTORY factory;
        CRUM_ADVANCED_TRIGGER_BASE* consumer = factory.create_root();
        // An empty function marks the row where the value feeds the output directly. Otherwise the
        // node is hung below the output first and then takes over as the consumer that the value
        // is added to.
        if (c.make_consumer) {
            CRUM_ADVANCED_TRIGGER_BASE* node = c.make_consumer(factory);
            consumer->add_input(node);
            consumer = node;
        }
        if (c.variable) {
            consumer->add_input(factory.create<CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE>(c.value, c.width));
        } else {
            consumer->add_input(factory.create<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT>(c.value, c.width));
        }
        level.result->generate_tree(&factory);
        // The tree is a single chain ending in the value, and objects are listed parents first, so
        // the value's object is the last one.
        const KARV_OBJECT* value = level.root.m_objects.last();
        EXPECT_EQ(value->get_kind(), c.kind) << c.consumer;
        // High and low carry the value in their kind, so the bus value text is compared only for
        // the two kinds that store one.
        if (c.kind == KARV_KIND_CONSTANT_BUS_VALUE || c.kind == KARV_KIND_VARIABLE_BUS_VALUE) {
            EXPECT_EQ(normal_text(value, KARV_STRING_BUS_VALUE), QString::number(c.value)) << c.consumer;
        }
    }
}

TEST(TreeGenerator, BusInputsComeBackMostSignificantFirst)
{
    LEVEL level;
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    auto* bus = factory.create<CRUM_ADVANCED_TRIGGER_INPUT_BUS>();
    bus->set_name("count");
    bus->set_delay(3);
    // The bus is attached before it has inputs. That does no harm, because the tree is read only
    // when generate_tree runs.
    factory.create_root()->add_input(bus);
    // The compiler tree lists bus inputs from the least significant bit up, so d0 goes in first.
    // The objects are expected the other way round, as d2, d1, d0.
    for (const char* name : {"d0", "d1", "d2"}) {
        bus->add_input(factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>(name));
    }
    level.result->generate_tree(&factory);
    ASSERT_EQ(level.result->m_inputs.size(), 1);
    const KARV_OBJECT* object = level.result->m_inputs.first();
    EXPECT_EQ(object->get_kind(), KARV_KIND_BUS);
    // Unlike the other node classes tested above, a bus starts collapsed.
    EXPECT_EQ(normal_int(object, KARV_INT_EXPANDED), 0);
    // Value 1 is the one named "LSB to MSB", so 0 agrees with the reversed order of the inputs
    // checked at the end.
    EXPECT_EQ(normal_int(object, KARV_INT_BIT_ORDER), 0);
    EXPECT_EQ(normal_int(object, KARV_INT_DATA_DELAY), 3);
    EXPECT_EQ(normal_text(object, KARV_STRING_NAME), "count");
    // The one name of the bus node is written to two string parameters, and both have to match.
    EXPECT_EQ(normal_text(object, KARV_STRING_BUS_NAME), "count");
    QStringList order;
    for (const KARV_OBJECT* input : object->m_inputs) {
        order << normal_text(input, KARV_STRING_NAME);
    }
    EXPECT_EQ(order.join(","), "d2,d1,d0");
}

// Beside the order of objects, this test pins down how little the generator writes: a parameter
// that a node does not carry must look as it does in a new property.
TEST(TreeGenerator, ObjectsComeDepthFirstAndKeepUnwrittenDefaults)
{
    LEVEL level;
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    CRUM_ADVANCED_TRIGGER_OUTPUT* root = factory.create_root();
    auto* logical = factory.create<CRUM_ADVANCED_TRIGGER_LOGICAL>(CRUM_LTYPE_AND);
    logical->set_name("logical_0");
    auto* bus = factory.create<CRUM_ADVANCED_TRIGGER_INPUT_BUS>();
    root->add_input(logical);
    logical->add_input(factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>("a"));
    logical->add_input(bus);
    bus->add_input(factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>("b0"));
    bus->add_input(factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>("\xc3\xa4"));  // UTF-8
    level.result->generate_tree(&factory);

    QStringList order;
    for (const KARV_OBJECT* object : level.root.m_objects) {
        // Each object is shown as its type number directly followed by its name. A bus without a
        // name is therefore a bare 5, and the logical operation reads as 10logical_0.
        order << QString::number(normal_int(object, KARV_INT_TYPE)) + normal_text(object, KARV_STRING_NAME);
    }
    // The Result comes first, then each object before its inputs. The logical operation keeps its
    // input order, a before the bus, while the bus reverses its own, so the input added last
    // precedes b0.
    EXPECT_EQ(order.join(","), QString::fromUtf8("2,10logical_0,4a,5,4\xc3\xa4,4b0"));
    EXPECT_EQ(level.result->get_kind(), KARV_KIND_ADVANCED_TRIGGER_LEVEL_RESULT);
    EXPECT_EQ(normal_int(level.result, KARV_INT_EXPANDED), 1);
    // The size is asserted because first() on an empty list would be invalid.
    ASSERT_EQ(level.result->m_inputs.size(), 1);
    const KARV_OBJECT* object = level.result->m_inputs.first();
    EXPECT_EQ(object->m_inputs.size(), 2);

    // Written: name, type, the delay, `expanded` and the operation; nothing else moves.
    const KARV_PROPERTY fresh;
    // The data delay belongs here although its value stays 0: what changes is its blank mark,
    // which the loop would otherwise report as a difference.
    const std::vector<int> written = {KARV_INT_TYPE, KARV_INT_DATA_DELAY, KARV_INT_EXPANDED, KARV_INT_LOGICAL};
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        // The generator fills the normal set alone, so the power-up set is compared for every id,
        // with no exceptions for the written ones.
        const KARV_INT_ENTRY& power_up = object->m_property.m_power_up_ints[id];
        EXPECT_EQ(power_up.value, fresh.m_power_up_ints[id].value) << id;
        EXPECT_EQ(power_up.blank, fresh.m_power_up_ints[id].blank) << id;
        if (std::find(written.begin(), written.end(), id) == written.end()) {
            EXPECT_EQ(object->m_property.m_ints[id].value, fresh.m_ints[id].value) << id;
            EXPECT_EQ(object->m_property.m_ints[id].blank, fresh.m_ints[id].blank) << id;
        }
    }
    EXPECT_EQ(normal_int(object, KARV_INT_DATA_DELAY), 0);
    // A fresh data delay is blank. The node's delay of 0 is an actual value, so the mark must be
    // gone even though the number looks the same.
    EXPECT_FALSE(object->m_property.m_ints[KARV_INT_DATA_DELAY].blank);
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        // The name is the one string this node carries. The others must stay unset, not be set to
        // an empty text.
        EXPECT_EQ(object->m_property.m_strings[id].is_set, id == KARV_STRING_NAME) << id;
        EXPECT_FALSE(object->m_property.m_power_up_strings[id].is_set) << id;
    }
}

TEST(TreeGenerator, AFactoryWithoutTreeChangesNothing)
{
    LEVEL level;
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    // create_root was never called, so there is nothing to walk and the call returns quietly. A
    // null factory is a different matter and ends the program, as the last death test shows.
    level.result->generate_tree(&factory);
    EXPECT_EQ(level.root.m_objects.size(), 1);
    EXPECT_TRUE(level.result->m_inputs.isEmpty());
}

// A tree whose output is fed by the node make gives.
void generate_with(const NODE_MAKER& make)
{
    // The level is local, so the whole setup runs inside the statement that EXPECT_DEATH executes,
    // and each case starts from an untouched level.
    LEVEL level;
    generate_one(level, make);
}

// Input that the generator has no object or value for is an internal error that ends the program;
// no object with a guessed kind is produced. GoogleTest runs suites whose names end in DeathTest
// before the others.
TEST(TreeGeneratorDeathTest, UnsupportedNodesAndOutOfMapValuesEndTheProgram)
{
    // The node list macro expands to one row per unsupported class, ignoring its second argument.
    // Those classes get no constructor arguments, since maker is given just the delay. The
    // expected messages are regular expressions, hence the escaped parentheses, and match when
    // found anywhere in the error output. The casts produce operation numbers that the generator
    // is expected to reject.
    const std::vector<std::pair<NODE_MAKER, const char*>> cases = {
#define KARV_UNSUPPORTED_CASE(NAME, KIND) {maker<NAME>(0), "Invalid visiting object"},
        CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(KARV_UNSUPPORTED_CASE)
#undef KARV_UNSUPPORTED_CASE
        {maker<CRUM_ADVANCED_TRIGGER_LOGICAL>(0, CRUM_LTYPE_NAND), "node->get_operation\\(\\) == CRUM_LTYPE_AND"},
        {maker<CRUM_ADVANCED_TRIGGER_BITWISE>(0, CRUM_LTYPE_XNOR), "node->get_operation\\(\\) == CRUM_LTYPE_AND"},
        {maker<CRUM_ADVANCED_TRIGGER_UNARY>(0, CRUM_LTYPE_NOT), "node->get_operation\\(\\) == CRUM_LTYPE_AND"},
        {maker<CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT>(0, static_cast<CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION>(8),
                                                       false),
         "node->get_operation\\(\\) == CRUM_CTYPE_EQUAL_TO"},
        {maker<CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE>(0, static_cast<CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION>(-1),
                                                       false),
         "node->get_operation\\(\\) == CRUM_CTYPE_EQUAL_TO"},
        {maker<CRUM_ADVANCED_TRIGGER_SHIFT>(0, static_cast<CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION>(3), 1, false),
         "node->get_operation\\(\\) == CRUM_STYPE_LOGICAL"},
        {maker<CRUM_ADVANCED_TRIGGER_EVENT_COUNTER>(0, static_cast<CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE>(3), false,
                                                    8, 1),
         "node->get_mode\\(\\) == CRUM_ETYPE_CONTINUOUS"},
    };
    for (const auto& c : cases) {
        // Each case runs in a child process, so one ending does not keep the remaining rows from
        // being tried.
        EXPECT_DEATH(generate_with(c.first), c.second);
    }
    LEVEL level;
    // The null check has to come before any use of the factory, so the message names the pointer
    // itself and not a later failure.
    EXPECT_DEATH(level.result->generate_tree(nullptr), "factory != NULL");
}
}  // namespace
