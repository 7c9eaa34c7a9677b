// The vocabulary of advanced-trigger objects: kinds derived from type and parameters,
// object-library items, mirrored comparisons, parameter masks and help texts.
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_trigger_object.h"

namespace {
// Checks the object tables by sending literal parameter values and item choices through the
// library and comparing the results with expected numbers and strings. The ObjectKindTest cases
// build objects on a level held by the fixture, write parameters or call set_kind, then read the
// kind back through get_kind. The ObjectTables cases need no level: they call the lookup functions
// directly or use a bare KARV_PROPERTY. Many expectations are plain numbers, so renumbering kinds,
// types or items means updating the tables here too.
struct KIND_CASE {
    std::map<int, int> parameters;  // int parameter id -> value, normal set
    int kind;
};

// GoogleTest constructs a new fixture for each test, so objects never carry over between tests,
// though all objects made within one test share the same level.
class ObjectKindTest : public ::testing::Test {
protected:
    // Writes just the listed parameters, so anything left out of the map keeps the value a new
    // object starts with; an empty map gives an untouched object. std::map iterates by ascending
    // parameter id, so the order in a braced list does not affect the order of the writes.
    KARV_OBJECT* make(const std::map<int, int>& parameters)
    {
        // The cast is unchecked and relies on argument 0 yielding a KARV_OBJECT.
        auto* object = static_cast<KARV_OBJECT*>(level.create_child_object(0));
        for (const auto& p : parameters) {
            object->m_property.set_int_value(p.first, p.second, KARV_PROPERTY_NORMAL);
        }
        return object;
    }
    KARV_TRIGGER_OBJECT level;
};

// Kinds are stored nowhere by this test: each one must follow from the parameters alone, including
// values outside a parameter's range, which must give the unknown kind.
TEST_F(ObjectKindTest, KindFollowsTypeAndParameters)
{
    const int T = KARV_INT_TYPE, C = KARV_INT_CONFIGURABLE;
    // Most multi-kind types use a base plus an offset. For type 8 the base is 12 or 20 for
    // unsigned and 28 or 36 for signed, the lower one when C is nonzero; signed comparison 5 with
    // C unset gives 36 + 5 = 41. A signed flag of 2 does not count as signed, hence 20 + 5 = 25.
    // Shifts add two per shift type and one for any nonzero direction: type 1 with direction 5
    // gives 55 + 2 + 1 = 58. C is also tested for nonzero, as the row with 7 shows.
    const std::vector<KIND_CASE> cases = {
        {{}, KARV_KIND_UNKNOWN},
        {{{T, 1}}, 1},
        {{{T, 2}}, 2},
        {{{T, 3}}, 3},
        {{{T, 4}}, 4},
        {{{T, 5}}, 5},
        {{{T, 6}, {KARV_INT_BIT_VALUE, 0}, {C, 1}}, KARV_KIND_CONSTANT_HIGH},
        {{{T, 6}, {KARV_INT_BIT_VALUE, 0}, {C, 0}}, KARV_KIND_VARIABLE_HIGH},
        {{{T, 6}, {KARV_INT_BIT_VALUE, 1}, {C, 7}}, KARV_KIND_CONSTANT_LOW},
        {{{T, 6}, {KARV_INT_BIT_VALUE, 1}, {C, 0}}, KARV_KIND_VARIABLE_LOW},
        {{{T, 7}, {C, 1}}, KARV_KIND_CONSTANT_BUS_VALUE},
        {{{T, 7}}, KARV_KIND_VARIABLE_BUS_VALUE},
        {{{T, 8}, {KARV_INT_COMPARISON, 0}, {C, 1}}, 12},
        {{{T, 8}, {KARV_INT_COMPARISON, 7}, {C, 1}}, 19},
        {{{T, 8}, {KARV_INT_COMPARISON, 3}}, 23},
        {{{T, 8}, {KARV_INT_COMPARISON, 2}, {KARV_INT_SIGNED_COMPARISON, 1}, {C, 1}}, 30},
        {{{T, 8}, {KARV_INT_COMPARISON, 5}, {KARV_INT_SIGNED_COMPARISON, 1}}, 41},
        {{{T, 8}, {KARV_INT_COMPARISON, 5}, {KARV_INT_SIGNED_COMPARISON, 2}}, 25},
        {{{T, 8}, {KARV_INT_COMPARISON, 8}}, KARV_KIND_UNKNOWN},
        {{{T, 8}, {KARV_INT_COMPARISON, -1}}, KARV_KIND_UNKNOWN},
        {{{T, 9}, {KARV_INT_BITWISE, 0}}, 44},
        {{{T, 9}, {KARV_INT_BITWISE, 3}}, 47},
        {{{T, 9}, {KARV_INT_BITWISE, 4}}, KARV_KIND_UNKNOWN},
        {{{T, 10}, {KARV_INT_LOGICAL, 2}}, 50},
        {{{T, 10}, {KARV_INT_LOGICAL, -1}}, KARV_KIND_UNKNOWN},
        {{{T, 11}, {KARV_INT_REDUCTION, 2}}, 54},
        {{{T, 11}, {KARV_INT_REDUCTION, 3}}, KARV_KIND_UNKNOWN},
        {{{T, 12}, {KARV_INT_SHIFT_TYPE, 0}, {KARV_INT_SHIFT_DIRECTION, 0}}, 55},
        {{{T, 12}, {KARV_INT_SHIFT_TYPE, 1}, {KARV_INT_SHIFT_DIRECTION, 5}}, 58},
        {{{T, 12}, {KARV_INT_SHIFT_TYPE, 2}, {KARV_INT_SHIFT_DIRECTION, 1}}, 60},
        {{{T, 12}, {KARV_INT_SHIFT_TYPE, 3}}, KARV_KIND_UNKNOWN},
        {{{T, 13}, {KARV_INT_COUNTER_TYPE, 0}, {KARV_INT_COUNTER_HOLD, 0}}, 61},
        {{{T, 13}, {KARV_INT_COUNTER_TYPE, 2}, {KARV_INT_COUNTER_HOLD, 1}}, KARV_KIND_DYNAMIC_STATE_COUNTER},
        {{{T, 13}, {KARV_INT_COUNTER_TYPE, 3}}, KARV_KIND_UNKNOWN},
        {{{T, 14}}, KARV_KIND_CUSTOM_TRIGGER_HDL},
        {{{T, 15}}, KARV_KIND_UNKNOWN},
        {{{T, -1}}, KARV_KIND_UNKNOWN},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // EXPECT lets the remaining rows run after a mismatch, and the zero-based index identifies
        // the failing row.
        EXPECT_EQ(make(cases[i].parameters)->get_kind(), cases[i].kind) << "case " << i;
    }
    // EXPECT_STREQ compares characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(karv_kind_info(KARV_KIND_DYNAMIC_STATE_COUNTER).long_name, "Dynamic State Counter");
    EXPECT_STREQ(karv_kind_info(KARV_KIND_CUSTOM_TRIGGER_HDL).long_name, "Custom Trigger HDL");
}

// The expected array is indexed by item number, so its order must match the library's item order.
TEST_F(ObjectKindTest, EveryItemByIndexAndByName)
{
    // New objects are runtime-configurable, so items give the variable kinds.
    const int expected[KARV_OBJECT_ITEM_COUNT] = {3,  8,  11, 5,  20, 21, 22, 23, 24, 25, 44, 45, 46, 47,
                                                  48, 49, 50, 51, 52, 53, 54, 55, 56, 61, 62, 63, 67};
    for (int item = 0; item < KARV_OBJECT_ITEM_COUNT; ++item) {
        // Parameters an item does not name keep their values: start from odd ones.
        KARV_OBJECT* by_index = make({{KARV_INT_SHIFT_TYPE, 2}, {KARV_INT_COUNTER_HOLD, 1}, {KARV_INT_BIT_VALUE, 1}});
        // Both lookups must reach the same entry although this object starts with leftovers. The
        // shift items must therefore replace shift type 2: they give 55 and 56, whereas type 2
        // with direction 1 would give 60.
        by_index->set_kind(item);
        EXPECT_EQ(by_index->get_kind(), expected[item]) << karv_item_name(item);
        KARV_OBJECT* by_name = make({});
        by_name->set_kind(QString::fromLatin1(karv_item_name(item)));
        EXPECT_EQ(by_name->get_kind(), expected[item]) << karv_item_name(item);
    }
    // Same replacement on an object that is already a shift: choosing the item must bring shift
    // type 2 back to logical.
    KARV_OBJECT* shift = make({{KARV_INT_TYPE, KARV_TYPE_SHIFT}, {KARV_INT_SHIFT_TYPE, 2}});
    shift->set_kind(QStringLiteral("Right Shift"));
    EXPECT_EQ(shift->get_kind(), KARV_KIND_LOGICAL_RIGHT_SHIFT);
}

TEST_F(ObjectKindTest, UnknownItemsChangeNothing)
{
    // Names must match exactly, including case: "right shift" fails where "Right Shift" works, and
    // "and" does not stand in for "&".
    for (const QString& name : {QStringLiteral("right shift"), QStringLiteral(""), QStringLiteral("Counter"),
                                QStringLiteral("Edge and Level Detector")}) {
        // Starting from a known kind, logical value 2, makes any partial write by a failed lookup
        // visible.
        KARV_OBJECT* object = make({{KARV_INT_TYPE, KARV_TYPE_LOGICAL}, {KARV_INT_LOGICAL, 2}});
        object->set_kind(name);
        EXPECT_EQ(object->get_kind(), KARV_KIND_LOGICAL_OR) << name.toStdString();
    }
    // These are the two values just outside the valid range. The cast gives both elements one
    // type, which a range-for over a braced list requires.
    for (int item : {-1, int(KARV_OBJECT_ITEM_COUNT)}) {
        KARV_OBJECT* object = make({});
        object->set_kind(item);
        EXPECT_EQ(object->get_kind(), KARV_KIND_UNKNOWN);
        // An unknown kind alone would not reveal a type entry that had been marked blank, so the
        // flag is checked as well.
        EXPECT_FALSE(object->m_property.m_ints[KARV_INT_TYPE].blank);
    }
}

TEST(ObjectTables, MirroredComparisons)
{
    // Within each block of eight comparison kinds, offset 0 swaps with 5 and 1 with 4; in the
    // first block 12 pairs with 17 and 13 with 16. Offsets 2, 3, 6 and 7 map to themselves.
    const std::map<int, int> pairs = {{12, 17}, {13, 16}, {20, 25}, {21, 24}, {28, 33}, {29, 32}, {36, 41}, {37, 40}};
    std::map<int, int> expected;
    for (const auto& p : pairs) {
        // Each pair is entered both ways because mirroring twice must return the original kind.
        expected[p.first] = p.second;
        expected[p.second] = p.first;
    }
    // The range runs one past each end, so non-comparison and invalid kinds are also shown to come
    // back unchanged.
    for (int kind = -1; kind <= KARV_OBJECT_KIND_COUNT; ++kind) {
        const auto found = expected.find(kind);
        EXPECT_EQ(karv_mirror_comparison_kind(kind), found == expected.end() ? kind : found->second) << kind;
    }
}

TEST(ObjectTables, MasksNameTheParametersOfEachType)
{
    // Rows are indexed by type number, so a new type needs a row at its own position.
    const std::vector<std::set<std::string>> parameters = {
        {}, {}, {},
        {"pattern", "pipeline_length"},
        {"data_delay"},
        {"bus_name", "bit_order", "data_delay"},
        {"bit_value"},
        {"bus_value", "display_format"},
        {"comparison", "signed_comparison", "pipeline_length"},
        {"bitwise"},
        {"logical"},
        {"reduction"},
        {"shift_distance", "shift_direction", "shift_type"},
        {"counter_value", "max_counter_value", "counter_type", "counter_hold"},
        {"module_name", "config_bitstream", "pipeline_length"},
    };
    // ASSERT stops the test here on a size mismatch, before parameters[type] could read past the
    // end.
    ASSERT_EQ(parameters.size(), size_t(KARV_OBJECT_TYPE_COUNT));
    for (int type = 0; type < KARV_OBJECT_TYPE_COUNT; ++type) {
        KARV_PROPERTY property;
        property.set_int_value(KARV_INT_TYPE, type, KARV_PROPERTY_NORMAL);
        std::set<std::string> found;
        for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
            if (property.has_string_parameter(id)) {
                found.insert(karv_string_descriptor(id).key);
            }
        }
        for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
            if (property.has_int_parameter(id)) {
                found.insert(karv_int_descriptor(id).key);
            }
        }
        EXPECT_EQ(found, parameters[type]) << karv_type_name(type);
    }
    // A merged selection of different types has type 0 and its own mask.
    KARV_PROPERTY merged;
    // String parameters occupy the mask from bit 0 and int parameters from bit 8, so an int id is
    // shifted by 8 + id.
    merged.m_mask = 1u << KARV_STRING_ALIAS | 1u << (8 + KARV_INT_PIPELINE_LENGTH);
    EXPECT_TRUE(merged.has_string_parameter(KARV_STRING_ALIAS));
    EXPECT_TRUE(merged.has_int_parameter(KARV_INT_PIPELINE_LENGTH));
    EXPECT_FALSE(merged.has_int_parameter(KARV_INT_TYPE));
}

// Out-of-range indexes must still yield something readable: empty strings, a zero mask or a
// default entry.
TEST(ObjectTables, ReadersCheckTheirIndex)
{
    EXPECT_STREQ(karv_type_name(KARV_OBJECT_TYPE_COUNT), "");
    EXPECT_STREQ(karv_type_name(-1), "");
    EXPECT_EQ(karv_type_mask(99), 0u);
    EXPECT_STREQ(karv_type_keyword(KARV_TYPE_CUSTOM_HDL), "zop_custom_trigger_hdl");
    EXPECT_STREQ(karv_item_name(KARV_OBJECT_ITEM_COUNT), "");
    EXPECT_STREQ(karv_kind_info(KARV_OBJECT_KIND_COUNT).long_name, "Unknown");
    EXPECT_EQ(karv_kind_info(-5).inputs, 0);
    EXPECT_STREQ(karv_int_descriptor(KARV_INT_PARAMETER_COUNT).key, "");
    EXPECT_FALSE(karv_string_descriptor(-1).has_power_up_copy);
    // Unlike the name readers above, this one returns null, both for a value out of range and for
    // a parameter without named values, so callers must test the pointer before using it.
    EXPECT_EQ(karv_value_name(KARV_INT_COMPARISON, 8), nullptr);
    EXPECT_EQ(karv_value_name(KARV_INT_SHIFT_DISTANCE, 0), nullptr);
    EXPECT_STREQ(karv_value_name(KARV_INT_TYPE, 3), "Edge & Level Detector");
}

TEST(ObjectTables, HelpTextsComeFromTheCatalogue)
{
    // Counts non-empty texts over string and int parameters together; adding or removing one help
    // text changes the total of 22.
    int count = 0;
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        count += karv_parameter_help_text(true, id).isEmpty() ? 0 : 1;
    }
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        const QString& text = karv_parameter_help_text(false, id);
        count += text.isEmpty() ? 0 : 1;
        EXPECT_FALSE(text.contains(QLatin1String("/IKARV"))) << id;
    }
    EXPECT_EQ(count, 22);
    EXPECT_TRUE(karv_parameter_help_text(true, KARV_STRING_MNEMONIC_TABLE).isEmpty());
    EXPECT_TRUE(karv_parameter_help_text(false, KARV_INT_TYPE).isEmpty());
    EXPECT_EQ(karv_parameter_help_text(false, KARV_INT_SHIFT_TYPE),
              QStringLiteral("Specifies the format of the shifter. The default value is \"Logical\". The sign bit is "
                             "extended for \"Arithmetic\". For a \"Logical\" right shift, zeros are always shifted "
                             "into the MSB."));
    // Comparing the first 40 characters cuts the last word short, so "numbe" is intended.
    EXPECT_EQ(karv_parameter_help_text(false, KARV_INT_MAX_COUNTER_VALUE).left(40),
              QStringLiteral("This message specifies the maximum numbe"));
}
}  // namespace
