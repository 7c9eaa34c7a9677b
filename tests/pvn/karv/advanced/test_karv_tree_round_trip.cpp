// Objects to trigger expression, the expression read by the compiler interface, its tree
// rebuilt into objects of a fresh level, and that level's expression again: the same text.
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../../suite/crumley/crumley_seed_files.h"
#include "crum_advanced_trigger_factory.h"
#include "advanced/karv_object.h"
#include "advanced/karv_trigger_object.h"

namespace {
// A level whose only object is its Result.
struct LEVEL {
    // The Result is created through root, so a LEVEL is built in place and handed on by its result
    // pointer; a copy's result would still point at the object made under the first root.
    LEVEL()
    {
        result = static_cast<KARV_OBJECT*>(root.create_child_object(0));
        result->set_type(KARV_TYPE_RESULT);
    }
    // Starts from an empty string on each call, so a level can be written more than once without
    // the texts running together.
    std::string equation()
    {
        std::string text;
        root.get_equation(text, nullptr, nullptr, 1, false);
        return text;
    }
    KARV_TRIGGER_OBJECT root;
    // Set in the constructor's body, once root exists. The tests hang their triggers below this
    // object, not directly below root.
    KARV_OBJECT* result;
};

// add applies these after the type, the expanded flag and the name, so an entry for one of those
// would be written last. The texts are plain pointers and must stay valid until add returns.
struct PARAMETERS {
    std::vector<std::pair<int, int>> ints;
    std::vector<std::pair<int, const char*>> texts;
};

// A new input of parent with the given type, name and parameters in the normal set.
KARV_OBJECT* add(KARV_OBJECT* parent, int type, const char* name, const PARAMETERS& parameters = PARAMETERS())
{
    // create_child_object gives null for a parent at the nesting limit, and the result is used at
    // once, so parent must lie above that limit.
    auto* object = static_cast<KARV_OBJECT*>(parent->create_child_object(0));
    KARV_PROPERTY& property = object->m_property;
    property.set_int_value(KARV_INT_TYPE, type, KARV_PROPERTY_NORMAL);
    property.set_int_value(KARV_INT_EXPANDED, 1, KARV_PROPERTY_NORMAL);
    // An empty name leaves the parameter unset, and the text then has no name prefix: "logical_0"
    // is written as 'logical_0':(and(...)), an unnamed operator as plain and(...).
    if (*name) {
        property.set_string_value(KARV_STRING_NAME, QString::fromUtf8(name), KARV_PROPERTY_NORMAL);
    }
    for (const auto& entry : parameters.ints) {
        property.set_int_value(entry.first, entry.second, KARV_PROPERTY_NORMAL);
    }
    for (const auto& entry : parameters.texts) {
        // The texts are UTF-8 bytes, which matters for the non-ASCII case, where two bytes form
        // one character.
        property.set_string_value(entry.first, QString::fromUtf8(entry.second), KARV_PROPERTY_NORMAL);
    }
    return object;
}

// Without a delay of its own a Node inside a Bus takes the Bus's.
KARV_OBJECT* node(KARV_OBJECT* parent, const char* name, int delay = 0)
{
    KARV_OBJECT* object = add(parent, KARV_TYPE_NODE, name);
    // Zero means the parameter is left unset rather than stored as 0, and that absence is what
    // lets a Bus's delay through.
    if (delay) {
        object->m_property.set_int_value(KARV_INT_DATA_DELAY, delay, KARV_PROPERTY_NORMAL);
    }
    return object;
}

// A Bus of the named nodes, most significant first.
KARV_OBJECT* bus(KARV_OBJECT* parent, std::vector<const char*> names, const PARAMETERS& parameters = PARAMETERS())
{
    // The Bus itself gets no name here. A caller who wants one passes it in the parameters, as the
    // named bus case does.
    KARV_OBJECT* object = add(parent, KARV_TYPE_BUS, "", parameters);
    for (const char* name : names) {
        node(object, name);
    }
    return object;
}

// The radix decides how value is read: with 1 the cases write "12" as 12, with 0 they write "FF"
// as 255. A value that is not constant is written as variable(...).
KARV_OBJECT* bus_value(KARV_OBJECT* parent, const char* value, bool constant = true, int radix = 1)
{
    return add(parent, KARV_TYPE_BUS_VALUE, "",
               {{{KARV_INT_CONFIGURABLE, constant ? 1 : 0}, {KARV_INT_DISPLAY_FORMAT, radix}},
                {{KARV_STRING_BUS_VALUE, value}}});
}

// The two flags end up as the last two arguments of the text: cc or vc for constant or variable,
// uc or sc for unsigned or signed. Of the operations, 2 is written as == and 3 as !=, while 6 and
// 7 are the fixed outcomes true and false.
KARV_OBJECT* comparison(KARV_OBJECT* parent, int operation, bool constant = true, bool is_signed = false)
{
    return add(parent, KARV_TYPE_COMPARISON, "",
               {{{KARV_INT_COMPARISON, operation},
                 {KARV_INT_CONFIGURABLE, constant ? 1 : 0},
                 {KARV_INT_SIGNED_COMPARISON, is_signed ? 1 : 0}},
                {}});
}

// The operand for cases that need a width of four rather than particular names: it gives the
// pattern XXXX and has room for values such as 5 and 12.
const std::vector<const char*> FOUR = {"a", "b", "c", "d"};

// text is the exact expression expected from the objects, so a fault in writing them shows up
// apart from a fault in reading them back; what only labels a failure.
struct ROUND_TRIP_CASE {
    const char* what;
    std::function<void(KARV_OBJECT* result)> build;
    const char* text;  // the expression of the objects built
};

// The expression of a fresh level rebuilt from text; empty when text does not read.
std::string rebuilt(const std::string& text, std::string* error)
{
    // The factory holds what parse read and generate_tree takes it from there, so one instance
    // must do both and live until the tree has been generated.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    if (!factory.parse(text.c_str())) {
        *error = factory.get_error().message + " at " + std::to_string(factory.get_error().offset);
        // An empty string can't equal a written expression, so callers notice the failure by
        // comparing. error is touched only on this path and stays as it was when the text reads.
        return std::string();
    }
    LEVEL fresh;
    // The objects go into a level of their own, so nothing but the text can carry information from
    // the first level to the second.
    fresh.result->generate_tree(&factory);
    return fresh.equation();
}

TEST(TreeRoundTrip, EveryConstructComesBackAsTheSameText)
{
    const std::vector<ROUND_TRIP_CASE> cases = {
        {"node", [](KARV_OBJECT* r) { node(r, "a"); }, "'a'"},
        {"node delay", [](KARV_OBJECT* r) { node(r, "a", 2); }, "('a'@2)"},
        {"escaped name", [](KARV_OBJECT* r) { node(r, "a'b\\c"); }, "'a\\'b\\\\c'"},
        {"non-ASCII name", [](KARV_OBJECT* r) { node(r, "top|\xc3\xa4"); }, "'top|\xc3\xa4'"},
        {"logical and",
         [](KARV_OBJECT* r) {
             // The logical operator is chosen by number: 0 is not, 1 is and, 2 is or, 3 is xor.
             KARV_OBJECT* o = add(r, KARV_TYPE_LOGICAL, "logical_0", {{{KARV_INT_LOGICAL, 1}}, {}});
             node(o, "a");
             node(o, "b");
         },
         "'logical_0':(and('a','b'))"},
        {"logical or, operands sorted",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* o = add(r, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 2}}, {}});
             node(o, "b");
             node(o, "a", 1);
         },
         "or('b',('a'@1))"},
        {"logical xor",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* o = add(r, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 3}}, {}});
             node(o, "a");
             node(o, "b");
             node(o, "c");
         },
         "xor('a','b','c')"},
        {"logical not",
         [](KARV_OBJECT* r) { node(add(r, KARV_TYPE_LOGICAL, "logical_1", {{{KARV_INT_LOGICAL, 0}}, {}}), "a"); },
         "'logical_1':(!'a')"},
        {"named bus, most significant first",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* d = add(r, KARV_TYPE_DETECTOR, "", {{{KARV_INT_CONFIGURABLE, 1}}, {{KARV_STRING_PATTERN, "10X"}}});
             // Both the name and the bus name are set, yet the text carries the prefix 'bus_0'
             // once.
             bus(d, {"a", "b", "c"}, {{}, {{KARV_STRING_NAME, "bus_0"}, {KARV_STRING_BUS_NAME, "bus_0"}}});
         },
         "mbpm('10X','bus_0':({'a','b','c'}))"},
        {"bus least significant first",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* d = add(r, KARV_TYPE_DETECTOR, "", {{{KARV_INT_CONFIGURABLE, 1}}, {{KARV_STRING_PATTERN, "R1F"}}});
             // With bit order 1 the first node is the least significant, so a, b, c are written as
             // c, b, a. The pattern R1F is not turned round with them.
             bus(d, {"a", "b", "c"}, {{{KARV_INT_BIT_ORDER, 1}}, {}});
         },
         "mbpm('R1F',{'c','b','a'})"},
        {"bus delay",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* d = add(r, KARV_TYPE_DETECTOR, "", {{{KARV_INT_CONFIGURABLE, 1}}, {{KARV_STRING_PATTERN, "10"}}});
             // The text has no mark for a Bus's delay: the 3 is written on each node that lacks
             // its own, so the result reads the same as two nodes delayed by 3.
             bus(d, {"a", "b"}, {{{KARV_INT_DATA_DELAY, 3}}, {}});
         },
         "mbpm('10',{('a'@3),('b'@3)})"},
        {"detector over nodes with pipeline",
         [](KARV_OBJECT* r) {
             // The nodes sit directly below the detector, without a Bus, and are still written in
             // braces like one. The pipeline length goes outside the name, as #2 around the whole
             // term.
             KARV_OBJECT* d = add(r, KARV_TYPE_DETECTOR, "detector_0",
                                  {{{KARV_INT_CONFIGURABLE, 1}, {KARV_INT_PIPELINE_LENGTH, 2}},
                                   {{KARV_STRING_PATTERN, "RF"}}});
             node(d, "a");
             node(d, "b");
         },
         "('detector_0':(mbpm('RF',{'a','b'})))#2"},
        {"detector without pattern",
         [](KARV_OBJECT* r) { bus(add(r, KARV_TYPE_DETECTOR, "", {{{KARV_INT_CONFIGURABLE, 1}}, {}}), FOUR); },
         "mbpm('XXXX',{'a','b','c','d'})"},
        {"constant comparison, operands mirrored",
         [](KARV_OBJECT* r) {
             // The value is added second but written first, and the operator turns with it to keep
             // the meaning: bus < 5 becomes 5 > bus.
             KARV_OBJECT* c = comparison(r, 0);
             bus(c, FOUR);
             bus_value(c, "5");
         },
         "compare(5,>,{'a','b','c','d'},cc,uc)"},
        {"variable signed comparison",
         [](KARV_OBJECT* r) {
             // Mirrored as well: bus >= -3 becomes -3 <= bus. Both flags differ from the defaults,
             // which gives vc and sc.
             KARV_OBJECT* c = comparison(r, 4, false, true);
             bus(c, FOUR);
             bus_value(c, "-3", false);
         },
         "compare(variable(-3),<=,{'a','b','c','d'},vc,sc)"},
        {"comparison with pipeline and name",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* c = comparison(r, 3);
             // comparison takes neither a pipeline length nor a name, so both are set afterwards.
             c->m_property.set_int_value(KARV_INT_PIPELINE_LENGTH, 4, KARV_PROPERTY_NORMAL);
             c->m_property.set_string_value(KARV_STRING_NAME, "comparison_0", KARV_PROPERTY_NORMAL);
             bus(c, {"a", "b"});
             bus(c, {"c", "d"});
         },
         "('comparison_0':(compare({'a','b'},!=,{'c','d'},cc,uc)))#4"},
        {"constant true comparison",
         [](KARV_OBJECT* r) {
             // A constant comparison that is true whatever its inputs shrinks to 1, and a, b, c
             // and d vanish from the text. What comes back is the same text, not the same objects.
             KARV_OBJECT* c = comparison(r, 6);
             c->m_property.set_string_value(KARV_STRING_NAME, "comparison_1", KARV_PROPERTY_NORMAL);
             bus(c, {"a", "b"});
             bus(c, {"c", "d"});
         },
         "'comparison_1':(1)"},
        {"variable false comparison",
         [](KARV_OBJECT* r) {
             // Being variable, this one keeps its compare form and both operands although the
             // outcome is fixed; compare the constant case above.
             KARV_OBJECT* c = comparison(r, 7, false);
             bus(c, {"a", "b"});
             bus(c, {"c", "d"});
         },
         "compare({'a','b'},FALSE,{'c','d'},vc,uc)"},
        {"hexadecimal bus value",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* c = comparison(r, 2);
             // Eight nodes give the width that FF needs. The text holds the decimal 255, so the
             // hexadecimal display format is not part of what comes back.
             bus(c, {"a", "b", "c", "d", "e", "f", "g", "h"});
             bus_value(c, "FF", true, 0);
         },
         "compare(255,==,{'a','b','c','d','e','f','g','h'},cc,uc)"},
        {"bit values",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* o = add(r, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 1}}, {}});
             // Constant bits are written as they are, but variable bits are written inverted: the
             // stored 0 of bit_value_2 becomes variable(1) and the stored 1 of bit_value_3 becomes
             // variable(0).
             add(o, KARV_TYPE_BIT_VALUE, "", {{{KARV_INT_CONFIGURABLE, 1}, {KARV_INT_BIT_VALUE, 0}}, {}});
             add(o, KARV_TYPE_BIT_VALUE, "", {{{KARV_INT_CONFIGURABLE, 1}, {KARV_INT_BIT_VALUE, 1}}, {}});
             add(o, KARV_TYPE_BIT_VALUE, "bit_value_2", {{{KARV_INT_CONFIGURABLE, 0}, {KARV_INT_BIT_VALUE, 0}}, {}});
             add(o, KARV_TYPE_BIT_VALUE, "bit_value_3", {{{KARV_INT_CONFIGURABLE, 0}, {KARV_INT_BIT_VALUE, 1}}, {}});
         },
         "and(0,1,'bit_value_2':(variable(1)),'bit_value_3':(variable(0)))"},
        {"bitwise and",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* c = comparison(r, 2);
             KARV_OBJECT* b = add(c, KARV_TYPE_BITWISE, "", {{{KARV_INT_BITWISE, 1}}, {}});
             // Added first but written second, so the order in the text is not simply the order of
             // creation.
             bus(b, {"c", "d"});
             bus(b, {"a", "b"});
             bus_value(c, "3");
         },
         "compare(({'a','b'}&{'c','d'}),==,3,cc,uc)"},
        {"named bitwise or",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* c = comparison(r, 3);
             KARV_OBJECT* b = add(c, KARV_TYPE_BITWISE, "bitwise_0", {{{KARV_INT_BITWISE, 2}}, {}});
             bus(b, {"a", "b"});
             bus(b, {"c", "d"});
             bus(b, {"e", "f"});
             bus_value(c, "0");
         },
         "compare('bitwise_0':({'a','b'}|{'c','d'}|{'e','f'}),!=,0,cc,uc)"},
        {"bitwise xor and complement",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* c = comparison(r, 2);
             KARV_OBJECT* b = add(c, KARV_TYPE_BITWISE, "", {{{KARV_INT_BITWISE, 3}}, {}});
             // The complement gets no term of its own: it merges into the xor, whose operator
             // becomes ^~ with the complemented operand on its right.
             bus(add(b, KARV_TYPE_BITWISE, "", {{{KARV_INT_BITWISE, 0}}, {}}), {"a", "b"});
             bus(b, {"c", "d"});
             bus(c, {"e", "f"});
         },
         "compare(({'c','d'}^~{'a','b'}),==,{'e','f'},cc,uc)"},
        {"reductions",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* o = add(r, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 2}}, {}});
             // The numbers don't follow the order of the text: reduction 0 is written as &, 2 as ^
             // and 1 as |.
             bus(add(o, KARV_TYPE_REDUCTION, "", {{{KARV_INT_REDUCTION, 0}}, {}}), {"a", "b"});
             bus(add(o, KARV_TYPE_REDUCTION, "reduction_1", {{{KARV_INT_REDUCTION, 2}}, {}}), {"c", "d"});
             bus(add(o, KARV_TYPE_REDUCTION, "", {{{KARV_INT_REDUCTION, 1}}, {}}), {"e", "f"});
         },
         "or((&{'a','b'}),'reduction_1':(^{'c','d'}),(|{'e','f'}))"},
        {"shifts",
         [](KARV_OBJECT* r) {
             KARV_OBJECT* o = add(r, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 1}}, {}});
             KARV_OBJECT* c = comparison(o, 2);
             // Type 1 with direction 0 is written as rotate,left; type 2 with direction 1, further
             // down, as arithmetic,right. The distance is copied unchanged.
             bus(add(c, KARV_TYPE_SHIFT, "",
                     {{{KARV_INT_SHIFT_TYPE, 1}, {KARV_INT_SHIFT_DIRECTION, 0}, {KARV_INT_SHIFT_DISTANCE, 1}}, {}}),
                 FOUR);
             bus_value(c, "12");
             c = comparison(o, 2);
             bus(add(c, KARV_TYPE_SHIFT, "",
                     {{{KARV_INT_SHIFT_TYPE, 2}, {KARV_INT_SHIFT_DIRECTION, 1}, {KARV_INT_SHIFT_DISTANCE, 2}}, {}}),
                 FOUR);
             bus(c, {"e", "f", "g", "h"});
         },
         "and(compare(12,==,shift(rotate,left,1,{'a','b','c','d'}),cc,uc),"
         "compare(shift(arithmetic,right,2,{'a','b','c','d'}),==,{'e','f','g','h'},cc,uc))"},
        {"counter",
         [](KARV_OBJECT* r) {
             // The text holds a width, not the maximum: 200 lies between 128 and 255 and so needs
             // 8 bits. The 200 itself can't be read back, only the 8. The hold flag is written
             // inverted, 1 as 0.
             node(add(r, KARV_TYPE_COUNTER, "",
                      {{{KARV_INT_MAX_COUNTER_VALUE, 200}, {KARV_INT_COUNTER_VALUE, 5}, {KARV_INT_COUNTER_TYPE, 1},
                        {KARV_INT_COUNTER_HOLD, 1}},
                       {}}),
                  "a");
         },
         "ec(8,5,e,0,'a')"},
        {"held state counter",
         [](KARV_OBJECT* r) {
             // The largest 31-bit value, 2147483647, gives the width 31. Type 2 is written as s
             // where type 1 gave e, and hold 0 as 1.
             node(add(r, KARV_TYPE_COUNTER, "counter_0",
                      {{{KARV_INT_MAX_COUNTER_VALUE, 2147483647}, {KARV_INT_COUNTER_VALUE, 9}, {KARV_INT_COUNTER_TYPE, 2},
                        {KARV_INT_COUNTER_HOLD, 0}},
                       {}}),
                  "a");
         },
         "'counter_0':(ec(31,9,s,1,'a'))"},
        {"custom trigger HDL",
         [](KARV_OBJECT* r) {
             // The text adds lengths that are stored nowhere here: 2 for the nodes a and b, 4 for
             // the bits of 1011. The pipeline length 3 appears twice, as an argument and after #,
             // while the object's name is not written.
             bus(add(r, KARV_TYPE_CUSTOM_HDL, "zop_custom_trigger_hdl_0",
                     {{{KARV_INT_PIPELINE_LENGTH, 3}},
                      {{KARV_STRING_MODULE_NAME, "my_module"}, {KARV_STRING_CONFIG_BITSTREAM, "1011"}}}),
                 {"a", "b"});
         },
         "(zop_custom_trigger_hdl(2,{'a','b'},4,'1011',3,my_module))#3"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    for (const ROUND_TRIP_CASE& c : cases) {
        LEVEL level;
        c.build(level.result);
        const std::string text = level.equation();
        EXPECT_EQ(text, c.text) << c.what;
        std::string error;
        // Compared with the text just written, not with c.text, so a wrong expectation in the
        // table fails only the check above.
        EXPECT_EQ(rebuilt(text, &error), text) << c.what << " " << error;
    }
}

TEST(TreeRoundTrip, UnsignedValuesFromTwoToTheSixtyThreeKeepTheirValue)
{
    // Kept as strings because node takes a plain pointer, which has to stay valid while the nodes
    // are made.
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) {
        names.push_back("n" + std::to_string(i));
    }
    std::string bus_text;
    for (const std::string& name : names) {
        // The comma goes before every name but the first, giving 'n0','n1' and so on, with n0 most
        // significant.
        bus_text += (bus_text.empty() ? "'" : ",'") + name + "'";
    }
    const struct {
        const char* hex;
        const char* decimal;
    } cases[] = {{"8000000000000000", "9223372036854775808"}, {"FFFFFFFFFFFFFFFF", "18446744073709551615"}};
    // The first value is 2^63, one more than a signed 64-bit integer can hold, and the second is
    // 2^64 - 1, the largest for 64 nodes. Passing through a signed type would turn either of them
    // negative.
    for (const auto& c : cases) {
        LEVEL level;
        KARV_OBJECT* compare = comparison(level.result, 2);
        KARV_OBJECT* wide = add(compare, KARV_TYPE_BUS, "");
        for (const std::string& name : names) {
            node(wide, name.c_str());
        }
        bus_value(compare, c.hex, true, 0);
        const std::string text = level.equation();
        EXPECT_EQ(text, std::string("compare(") + c.decimal + ",==,{" + bus_text + "},cc,uc)") << c.hex;
        std::string error;
        EXPECT_EQ(rebuilt(text, &error), text) << c.hex << " " << error;
    }
}

TEST(TreeRoundTrip, ObjectsNestAsDeepAsTheCompilerReadsAndNoDeeper)
{
    LEVEL level;
    KARV_OBJECT* parent = level.result;
    // Starting at 1 makes MAX_NESTING - 1 Not operators, and the node below them is then the
    // object at the limit. A Not has one operand, so the tree is a single chain.
    for (int i = 1; i < KARV_OBJECT::MAX_NESTING; ++i) {
        parent = add(parent, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 0}}, {}});
        ASSERT_NE(parent, nullptr) << i;
    }
    KARV_OBJECT* leaf = node(parent, "a");
    EXPECT_EQ(leaf->get_nesting(), KARV_OBJECT::MAX_NESTING);
    // The deepest object takes no input: the tree could be neither compiled nor saved.
    const int count = level.root.m_objects.size();
    // Both the null and the unchanged count matter: a refused input must not leave an object
    // behind in the level.
    EXPECT_EQ(leaf->create_child_object(0), nullptr);
    EXPECT_EQ(level.root.m_objects.size(), count);
    const std::string text = level.equation();
    std::string error;
    EXPECT_EQ(rebuilt(text, &error), text) << error;
    // One level more, written by hand, is refused by the compiler with its reason.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    // The leading ! wraps one more Not around the deepest expression that the objects can give.
    EXPECT_FALSE(factory.parse(("!" + text).c_str()));
    // Looks for the nesting message itself, so that a refusal for some other reason doesn't pass.
    EXPECT_NE(factory.get_error().message.find("nest deeper than 256 levels"), std::string::npos)
        << factory.get_error().message;
}

TEST(TreeRoundTrip, FoldedShiftsAndRoutedConditionsComeBackChanged)
{
    LEVEL level;
    KARV_OBJECT* logical = add(level.result, KARV_TYPE_LOGICAL, "", {{{KARV_INT_LOGICAL, 1}}, {}});
    KARV_OBJECT* c = comparison(logical, 2);
    bus(c, FOUR);
    KARV_OBJECT* shift = add(c, KARV_TYPE_SHIFT, "shift_0",
                             {{{KARV_INT_SHIFT_TYPE, 1}, {KARV_INT_SHIFT_DIRECTION, 0}, {KARV_INT_SHIFT_DISTANCE, 1}}, {}});
    // A shift over a constant is computed while writing: 5 moved left by one within four bits,
    // 0101 to 1010, is 10.
    bus_value(shift, "5");
    KARV_OBJECT* condition = add(logical, KARV_TYPE_CONDITION, "");
    // Pattern and node list are set as fields, not as parameters, and are written as they stand.
    condition->m_pattern = "1R";
    condition->m_node_list = "'p','q'";
    const std::string text = level.equation();
    EXPECT_EQ(text, "and(compare('shift_0':(constant(10)),==,{'a','b','c','d'},cc,uc),imbpm('1R',{'p','q'}))");
    // The folded value comes back as the value; the routed nodes' texts come from the manager.
    std::string error;
    // constant(10) is read as a plain 10, and the rebuilt condition has neither pattern nor nodes,
    // hence the empty imbpm().
    EXPECT_EQ(rebuilt(text, &error), "and(compare('shift_0':(10),==,{'a','b','c','d'},cc,uc),imbpm())") << error;
}

TEST(TreeRoundTrip, FuzzSeedsSettleAfterOnePass)
{
    const auto seeds = crumley_read_seeds(CRUMLEY_CORPUS_DIR);
    for (const auto& [name, seed] : seeds) {
        std::string error;
        const std::string first = rebuilt(seed, &error);
        // An empty first pass has to stop the test here, since the next check only compares one
        // pass with another. The seed itself need not equal its first pass.
        ASSERT_FALSE(first.empty()) << name << ": " << error;
        EXPECT_EQ(rebuilt(first, &error), first) << name << ": " << error;
    }
    // Without a minimum, an empty corpus directory would let the loop pass without checking
    // anything.
    EXPECT_GE(seeds.size(), 30u);
}
}  // namespace
