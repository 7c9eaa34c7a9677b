// The reader of trigger-expression texts: every construct into its tree, widths of
// literals from their context, and malformed texts refused with a message and a place.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "crumley_test_support.h"

namespace {
// Runs tables of trigger-expression texts through CRUM_ADVANCED_TRIGGER_FACTORY::parse and
// compares the outcome with what each row expects. Accepted texts are checked through the one-line
// rendering of describe_tree, refused ones through the message, the offset and the emptied
// factory. Separate tests pin the sentence that names a missing input, the limits on depth and
// length, and the reuse of one factory for several texts. The last two tests skip the reader and
// create nodes directly, to check how nodes are linked and which visit method accept calls.
struct PARSE_CASE {
    const char* text;
    // Expected output of describe_tree. An unnamed root with one input is left out of it, so most
    // rows show just the expression, while a named root appears as out(...).
    const char* tree;
};

// The rendering includes the width of constants and variables, so a row checks both the shape of
// the tree and the width the reader derived from the literal's surroundings.
TEST(CrumleyParse, EveryConstructGivesItsTree)
{
    // A literal takes its width from its neighbour where there is one: -3 compared with a four-bit
    // bus is const<-3/4>, and 5 compared with 300 gets the nine bits that 300 needs. Standing
    // alone, as in (|5), it gets the fewest bits that hold it, here three. The context also passes
    // through a shift, so the 5 shifted inside a comparison with a four-bit bus has width 4. The
    // input of a custom HDL takes the width written as its first argument, which makes 255
    // const<255/8>.
    const std::vector<PARSE_CASE> cases = {
        {"'a'", "'a'"},
        {"('a'@2)", "'a'@2"},
        {"'a\\'b\\\\c'", "'a'b\\c'"},
        {"'\xc3\xa4|q'", "'\xc3\xa4|q'"},
        {"'logical_0':(and('a','b'))", "logical_0=logical<and>('a','b')"},
        {"or('a',!'b')", "logical<or>('a',logical<not>('b'))"},
        {"xor('a',('b'@1),'c')", "logical<xor>('a','b'@1,'c')"},
        // Written most significant first, kept with input 0 least significant.
        {"{'a','b','c'}", "bus('c','b','a')"},
        {"{{'a','b'},'c'}", "bus('c',bus('b','a'))"},
        {"mbpm('1X',{'a','b'})", "mbpm<1X>(bus('b','a'))"},
        {"mbpm('10','bus_0':({'a','b'}))", "mbpm<10>(bus_0=bus('b','a'))"},
        {"mbpm('XXX',{{'a','b'},'c'})", "mbpm<XXX>(bus('c',bus('b','a')))"},
        {"(mbpm('r',{'a'}))#2", "mbpm<r>(bus('a'))@2#2"},
        {"compare({'a','b'},<,2,cc,uc)", "cc<2,unsigned>(bus('b','a'),const<2/2>)"},
        {"compare({'a','b','c','d'},>=,-3,vc,sc)", "vc<1,signed>(bus('d','c','b','a'),const<-3/4>)"},
        {"compare('a',>,'b',cc,uc)", "cc<0,unsigned>('a','b')"},
        {"compare('a',<=,'b',cc,uc)", "cc<3,unsigned>('a','b')"},
        {"compare('a',==,'b',cc,uc)", "cc<4,unsigned>('a','b')"},
        {"compare('a',0,'b',cc,uc)", "cc<6,unsigned>('a','b')"},
        {"compare('a',FALSE,'b',vc,uc)", "vc<6,unsigned>('a','b')"},
        {"compare('a',1,'b',cc,sc)", "cc<7,signed>('a','b')"},
        {"compare('a',TRUE,'b',vc,uc)", "vc<7,unsigned>('a','b')"},
        {"('cmp':(compare('a',!=,'b',cc,uc)))#3", "cmp=cc<5,unsigned>('a','b')@3#3"},
        // Two literals take their common length.
        {"compare(5,==,300,cc,uc)", "cc<4,unsigned>(const<5/9>,const<300/9>)"},
        {"compare({'a','b','c','d'},==,constant(10),cc,uc)", "cc<4,unsigned>(bus('d','c','b','a'),const<10/4>)"},
        {"compare({'a','b','c','d'},<,variable(-3),vc,sc)", "vc<2,signed>(bus('d','c','b','a'),var<-3/4>)"},
        {"compare(18446744073709551615,==,-9223372036854775808,cc,uc)",
         "cc<4,unsigned>(const<18446744073709551615/64>,const<-9223372036854775808/64>)"},
        {"imbpm()", "imbpm"},
        {"imbpm('1R',{'p','q\\''})", "imbpm<1R,p,q'>"},
        {"({'a','b'}&{'c','d'})", "bitwise<and>(bus('b','a'),bus('d','c'))"},
        {"'bw':({'a','b'}|3)", "bw=bitwise<or>(bus('b','a'),const<3/2>)"},
        {"(1^{'a','b','c'}^2)", "bitwise<xor>(const<1/3>,bus('c','b','a'),const<2/3>)"},
        {"~{'a','b'}", "bitwise<not>(bus('b','a'))"},
        {"'n':(~{'a','b'}&{'c','d'})", "n=bitwise<and>(bitwise<not>(bus('b','a')),bus('d','c'))"},
        {"(&{'a','b'})", "unary<and>(bus('b','a'))"},
        {"(|5)", "unary<or>(const<5/3>)"},
        {"'r':(^{'a','b'})", "r=unary<xor>(bus('b','a'))"},
        {"shift(rotate,left,1,{'a','b'})", "shift<0,left,1>(bus('b','a'))"},
        {"shift(arithmetic,right,2,'a')", "shift<1,right,2>('a')"},
        {"compare(shift(logical,left,1,5),<,{'a','b','c','d'},cc,uc)",
         "cc<2,unsigned>(shift<2,left,1>(const<5/4>),bus('d','c','b','a'))"},
        {"ec(8,5,e,0,'a')", "ec<1,free,8,5>('a')"},
        {"ec(31,2147483647,s,1,1)", "ec<2,hold,31,2147483647>(const<1/1>)"},
        {"ec(1,1,c,1,compare('a',<,'b',cc,uc))", "ec<0,hold,1,1>(cc<2,unsigned>('a','b'))"},
        {"zop_custom_trigger_hdl(2,{'a','b'},3,'101',0,my_mod)", "hdl<my_mod,101>(bus('b','a'))"},
        {"(zop_custom_trigger_hdl(8,255,0,'',4,lib.m$1))#4", "hdl<lib.m$1,>(const<255/8>)@4#4"},
        {"and(1,0,variable(1))", "logical<and>(const<1/1>,const<0/1>,var<1/1>)"},
        {"'b':(1)", "b=const<1/1>"},
        // The level's own name stands around a named expression or a node.
        {"'r':('l':(and('a','b')))", "r=out(l=logical<and>('a','b'))"},
        {"'r':('a')", "r=out('a')"},
    };
    for (const PARSE_CASE& c : cases) {
        // A new factory per row keeps a tree or an error of one text from influencing the next.
        CRUM_ADVANCED_TRIGGER_FACTORY factory;
        // The assertion ends the whole test at the first refused text, because there would be no
        // tree to render. A wrong rendering further down only marks the failure and lets the
        // remaining rows run.
        ASSERT_TRUE(factory.parse(c.text)) << c.text << ": " << factory.get_error().message << " at "
                                           << factory.get_error().offset;
        EXPECT_EQ(describe_tree(factory), c.tree) << c.text;
        EXPECT_TRUE(factory.get_error().message.empty());
    }
}

TEST(CrumleyParse, WidthsOfBusesAndOperators)
{
    // The widths are read from the nodes themselves here, since the rendering shows none for buses
    // and operators.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    // The nested bus counts by its bits and not by its inputs: two for the inner bus plus three
    // single nodes give 5. That matches the declared width of 5, and 30 is 11110 in binary, so the
    // literal fits exactly.
    ASSERT_TRUE(factory.parse("zop_custom_trigger_hdl(5,({{'a','b'},'c','d','e'}&~30),0,'',0,m)"));
    const CRUM_ADVANCED_TRIGGER_BASE* hdl = factory.get_root()->get_input_connection_at(0);
    const CRUM_ADVANCED_TRIGGER_BASE* bitwise = hdl->get_input_connection_at(0);
    // The custom trigger HDL yields a single bit however wide its input is.
    EXPECT_EQ(hdl->get_width(), 1);
    EXPECT_EQ(bitwise->get_width(), 5);
    EXPECT_EQ(bitwise->get_input_connection_at(0)->get_width(), 5);
    EXPECT_EQ(bitwise->get_input_connection_at(1)->get_width(), 5);  // the complement
    // The literal 30 below the complement takes the width of the bus on the other side of the
    // operator, so the width is handed down through the complement.
    EXPECT_EQ(bitwise->get_input_connection_at(1)->get_input_connection_at(0)->get_width(), 5);
}

struct MALFORMED_CASE {
    // Held as std::string because some rows build their text by repetition. A plain pointer to
    // such a temporary would dangle once the row is built.
    std::string text;
    const char* message;  // a part of the message
    // Byte position in the text, counted from 0. For {'a',5} it is 5, the place of the literal. A
    // fault at the end of the text has the text's length as its offset, as with and('a', and its
    // 8.
    size_t offset;
};

TEST(CrumleyParse, MalformedTextsAreRefusedWithMessageAndPlace)
{
    // Some offsets mark the start of the enclosing expression and not the literal at fault: in
    // and((1&3)) the 3 stands at 7, but the reported place is the bracket at 4. Ranges follow the
    // sign mode, so -3 is refused for two signed bits, which hold -2 to 1. The last rows go just
    // past the limits: 256 negations above a node make 257 levels, the bracket at offset 1024 is
    // the 1025th, and the two quotes push the long name over 1 MiB.
    const std::vector<MALFORMED_CASE> cases = {
        {"", "empty", 0},
        {"and('a'", "expected ')' at the end", 7},
        {"and('a' )", "expected ')'", 7},
        {"and('a',", "expected an expression at the end", 8},
        {"and('a'))", "after the end of the expression", 8},
        {"{'a','b'", "expected '}' at the end", 8},
        {"#", "unexpected character '#'", 0},
        {"foo('a')", "unknown word 'foo'", 0},
        {"and(foo)", "unknown word 'foo'", 4},
        {"'a\\x'", "backslash", 2},
        {"'abc", "not closed", 0},
        {"''", "node name is empty", 0},
        {"and(2)", "must be 0 or 1", 4},
        {"{'a',5}", "must be 0 or 1", 5},
        {"ec(8,1,e,0,-1)", "must be 0 or 1", 11},
        {"and(variable(2))", "must be 0 or 1", 4},
        {"and((1&3))", "value 3 does not fit in 1 bit", 4},
        {"compare('a',<,2,cc,uc)", "value 2 does not fit in 1 bit", 14},
        {"compare({'a','b'},==,-3,cc,sc)", "value -3 does not fit in 2 bits", 21},
        {"18446744073709551616", "outside", 0},
        {"compare({'a','b'},==,-9223372036854775809,cc,sc)", "outside", 21},
        {"and()", "at least one input", 4},
        {"{}", "at least one input", 1},
        {"compare('a',=,'b',cc,uc)", "comparison operator", 12},
        {"compare('a',<>,'b',cc,uc)", "comparison operator", 12},
        {"compare('a',<,'b',xc,uc)", "'cc' or 'vc'", 18},
        {"compare('a',<,'b',cc,ux)", "'sc' or 'uc'", 21},
        {"shift(up,left,1,'a')", "'logical', 'rotate' or 'arithmetic'", 6},
        {"shift(logical,down,1,'a')", "'left' or 'right'", 14},
        {"shift(logical,left,-1,'a')", "expected a number", 19},
        {"ec(32,1,e,0,'a')", "1 to 31", 3},
        {"ec(8,256,e,0,'a')", "outside 1..255", 5},
        {"ec(8,0,e,0,'a')", "outside 1..255", 5},
        {"ec(8,1,x,0,'a')", "'c', 'e' or 's'", 7},
        {"ec(8,1,e,2,'a')", "expected 1 or 0", 9},
        {"ec(8,99999999999,e,0,'a')", "larger than 2147483647", 5},
        {"zop_custom_trigger_hdl(1,'a',3,'10',0,m)", "length differs", 29},
        {"zop_custom_trigger_hdl(2,'a',2,'1a',0,m)", "other than 0 and 1", 31},
        {"zop_custom_trigger_hdl(1,'a',0,'',0,)", "module name", 36},
        {"zop_custom_trigger_hdl(1,'a',0,'',0,m n)", "expected ')'", 37},
        {"zop_custom_trigger_hdl(1,'a',0,'',0,'m')", "module name", 36},
        {"zop_custom_trigger_hdl(2,'a',0,'',0,m)", "width differs", 23},
        {"zop_custom_trigger_hdl(0,'a',0,'',0,m)", "1 to 65536", 23},
        {"zop_custom_trigger_hdl(1,'a',0,'',2,m)", "needs its '#' wrapper", 0},
        {"(zop_custom_trigger_hdl(1,'a',0,'',2,m))#3", "differs from the custom trigger HDL", 0},
        {"mbpm('1',{'a','b'})", "1 characters for a bus of 2 bits", 5},
        {"mbpm('1Z',{'a','b'})", "other than X L F R H E 0 1", 5},
        {"mbpm('1','a')", "takes one bus", 9},
        {"imbpm('1',{'a','b'})", "one character per node", 6},
        {"('a')", "expected '#'", 5},
        {"(and('a','b'))#2", "takes a pipeline latency", 0},
        {"((compare('a',<,'b',cc,uc))#1)#2", "two pipeline latencies", 0},
        {"and('n':('a'))", "two names", 4},
        {"and('n':('m':(or('a'))))", "two names", 4},
        {"('a'&'b'|'c')", "different bitwise operators", 8},
        {"(and('a')@2)", "only a node name takes a delay", 1},
        {"(('a'@1)@2)", "only a node name takes a delay", 1},
        {std::string(256, '!') + "'a'", "objects nest deeper than 256 levels", 1},
        {"and(" + std::string(256, '!') + "'a','b')", "objects nest deeper than 256 levels", 5},
        {std::string(1100, '(') + "'a'", "text nests deeper than 1024 levels", 1024},
        {"'" + std::string(1024 * 1024, 'a') + "'", "longer than 1 MiB", 1024 * 1024},
    };
    for (const MALFORMED_CASE& c : cases) {
        CRUM_ADVANCED_TRIGGER_FACTORY factory;
        // The longest row is over a megabyte, so failure output shows only its first 60
        // characters.
        const std::string shown = c.text.substr(0, 60);
        EXPECT_FALSE(factory.parse(c.text.c_str())) << shown;
        // Only a fragment has to occur in the message, so its wording may change around that
        // fragment without touching the table.
        EXPECT_NE(factory.get_error().message.find(c.message), std::string::npos)
            << shown << ": " << factory.get_error().message;
        EXPECT_EQ(factory.get_error().offset, c.offset) << shown << ": " << factory.get_error().message;
        // A refusal must leave neither a root nor loose nodes, whatever had been built before the
        // fault was found. The fuzz target relies on the same rule.
        EXPECT_EQ(factory.get_root(), nullptr) << shown;
        EXPECT_EQ(factory.get_node_count(), 0u) << shown;
    }
}

// The trigger editor writes an object it has not given an input with that place left empty:
// the reader names the object (by the name written right around it) and the input. Any other
// fault names none.
TEST(CrumleyParse, AnInputLeftEmptyNamesTheObjectAndTheInput)
{
    const struct {
        const char* text;
        // The complete sentence, compared for equality. It is empty where the fault is something
        // other than an empty input place: mbpm(,{'a'}) lacks its pattern but has its bus, whereas
        // mbpm(,) lacks the input as well and so gets the sentence.
        const char* missing;
    } cases[] = {
        {"'counter_0':(ec(8,5,e,0,))", "the counter 'counter_0' lacks the input it counts"},
        {"compare(,==,'a',cc,uc)", "an unnamed comparison lacks its first operand"},
        {"and('a','c\\'s':(compare('a',==,,cc,uc)))", "the comparison 'c's' lacks its second operand"},
        {"shift(logical,left,1,)", "an unnamed shift lacks the input it shifts"},
        {"'m':(mbpm('1',))", "the edge and level detector 'm' lacks its input"},
        {"zop_custom_trigger_hdl(1,,0,'',0,m)", "an unnamed custom trigger HDL lacks its input"},
        {"'l':(or('a',))", "the logical operator 'l' lacks an input"},
        {"xor()", "an unnamed logical operator lacks an input"},
        {"and('a',{'b',})", "an unnamed bus lacks an input"},
        {"'b':({})", "the bus 'b' lacks an input"},
        // The kinds written as operators: their place is empty too.
        {"'n':(~)", "the bitwise complement 'n' lacks its input"},
        {"and('a','n':(!))", "the logical NOT 'n' lacks its input"},
        {"and('a',!)", "an unnamed logical NOT lacks its input"},
        {"'r':(&)", "the reduction operator 'r' lacks its input"},
        {"and('a',(|))", "an unnamed reduction operator lacks its input"},
        {"'w':()", "the bitwise operator 'w' lacks an input"},
        {"compare((),==,'a',cc,uc)", "an unnamed bitwise operator lacks an input"},
        {"and('a','m':(mbpm(,)))", "the edge and level detector 'm' lacks its input"},
        {"mbpm(,)", "an unnamed edge and level detector lacks its input"},
        {"mbpm(,{'a'})", ""},
        // A name further out is another object's.
        {"'o':(and('x':(!'a'),ec(8,5,e,0,)))", "an unnamed counter lacks the input it counts"},
        {"ec(,5,e,0,'a')", ""},
        {"and('a',", ""},
        {"(,)", ""},
        {"and('a','b'),", ""},
    };
    // One factory serves all the rows on purpose. The accepted text parsed after each refusal
    // would reveal a missing_input that the reader failed to reset.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    for (const auto& c : cases) {
        EXPECT_FALSE(factory.parse(c.text)) << c.text;
        EXPECT_EQ(factory.get_error().missing_input, c.missing) << c.text << ": " << factory.get_error().message;
        // A text that reads leaves nothing of it behind.
        ASSERT_TRUE(factory.parse("'a'"));
        EXPECT_EQ(factory.get_error().missing_input, "");
    }
}

TEST(CrumleyParse, LimitsAreInclusive)
{
    // These are the largest accepted sizes, the counterparts of the last rows in the table of
    // malformed texts.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    // 255 negations plus the node itself make exactly 256 levels.
    EXPECT_TRUE(factory.parse((std::string(255, '!') + "'a'").c_str())) << factory.get_error().message;
    // The two quotes count towards the length, so the name is two bytes shorter than 1 MiB and the
    // whole text is exactly 1 MiB.
    EXPECT_TRUE(factory.parse(("'" + std::string(1024 * 1024 - 2, 'a') + "'").c_str()))
        << factory.get_error().message;
}

TEST(CrumleyParse, EachParseReplacesTheTree)
{
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(factory.parse("and('a','b')"));
    // The count includes the output node at the root: the logical node, its two inputs and the
    // root make 4.
    EXPECT_EQ(factory.get_node_count(), 4u);
    EXPECT_FALSE(factory.parse("and("));
    // The earlier tree is gone even though the new text was refused, so pointers into a tree must
    // not be kept across a call to parse.
    EXPECT_EQ(factory.get_root(), nullptr);
    // A null text is an ordinary refusal with a message, and the factory can still be used
    // afterwards.
    EXPECT_FALSE(factory.parse(nullptr));
    EXPECT_FALSE(factory.get_error().message.empty());
    ASSERT_TRUE(factory.parse("'c'"));
    EXPECT_TRUE(factory.get_error().message.empty());
    EXPECT_EQ(describe_tree(factory), "'c'");
    // Just the new node and its root: nothing of the first tree is still counted.
    EXPECT_EQ(factory.get_node_count(), 2u);
}

TEST(CrumleyTree, InputsFormATree)
{
    // The links are made by hand with add_input, which returns false when a link would break the
    // tree. Null, the node itself, a node further up and a node that already has a consumer are
    // tried.
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    CRUM_ADVANCED_TRIGGER_OUTPUT* root = factory.create_root();
    auto* logical = factory.create<CRUM_ADVANCED_TRIGGER_LOGICAL>(CRUM_LTYPE_AND);
    auto* a = factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>("a");
    EXPECT_FALSE(root->add_input(nullptr));
    EXPECT_FALSE(root->add_input(root));
    ASSERT_TRUE(root->add_input(logical));
    ASSERT_TRUE(logical->add_input(a));
    EXPECT_FALSE(a->add_input(root));     // one of the nodes it feeds
    EXPECT_FALSE(root->add_input(a));     // already feeds the logical node
    EXPECT_EQ(a->get_output_connection(), logical);
    // The logical node has one input, so index 1 is just past the end. An index outside the range
    // gives null, which lets callers probe without checking the count first.
    EXPECT_EQ(logical->get_input_connection_at(1), nullptr);
    EXPECT_EQ(logical->get_input_connection_at(-1), nullptr);
    // The refused links have left no trace: the tree still holds just the two that were accepted.
    EXPECT_EQ(describe_tree(factory), "logical<and>('a')");
}

TEST(CrumleyTree, AcceptCallsTheVisitOfTheNodesOwnClass)
{
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    // Each node is paired with the name of its own class. The visitor records the name of the
    // visit overload it was called through, so a class that inherited accept from another node
    // class would report the wrong one.
    const std::vector<std::pair<CRUM_ADVANCED_TRIGGER_BASE*, std::string>> nodes = {
        {factory.create<CRUM_ADVANCED_TRIGGER_EVENT_COUNTER>(CRUM_ETYPE_EVENT, false, 8, 1),
         "CRUM_ADVANCED_TRIGGER_EVENT_COUNTER"},
        {factory.create<CRUM_ADVANCED_TRIGGER_IMBPM>("", std::vector<std::string>()), "CRUM_ADVANCED_TRIGGER_IMBPM"},
        {factory.create<CRUM_ADVANCED_TRIGGER_MBPM>("1"), "CRUM_ADVANCED_TRIGGER_MBPM"},
        {factory.create<CRUM_ADVANCED_TRIGGER_INPUT_BUS>(), "CRUM_ADVANCED_TRIGGER_INPUT_BUS"},
        {factory.create<CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE>(1, 1), "CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE"},
        {factory.create<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT>(1, 1), "CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT"},
        {factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>("a"), "CRUM_ADVANCED_TRIGGER_INPUT_NODE"},
        {factory.create<CRUM_ADVANCED_TRIGGER_OUTPUT>(), "CRUM_ADVANCED_TRIGGER_OUTPUT"},
        {factory.create<CRUM_ADVANCED_TRIGGER_SHIFT>(CRUM_STYPE_LOGICAL, 1, true), "CRUM_ADVANCED_TRIGGER_SHIFT"},
        {factory.create<CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE>(CRUM_CTYPE_EQUAL_TO, false),
         "CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE"},
        {factory.create<CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT>(CRUM_CTYPE_EQUAL_TO, false),
         "CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT"},
        {factory.create<CRUM_ADVANCED_TRIGGER_BITWISE>(CRUM_LTYPE_AND), "CRUM_ADVANCED_TRIGGER_BITWISE"},
        {factory.create<CRUM_ADVANCED_TRIGGER_CUSTOM_HDL>("m", ""), "CRUM_ADVANCED_TRIGGER_CUSTOM_HDL"},
        {factory.create<CRUM_ADVANCED_TRIGGER_UNARY>(CRUM_LTYPE_OR), "CRUM_ADVANCED_TRIGGER_UNARY"},
        {factory.create<CRUM_ADVANCED_TRIGGER_LOGICAL>(CRUM_LTYPE_OR), "CRUM_ADVANCED_TRIGGER_LOGICAL"},
#define CRUM_UNSUPPORTED_CASE(NAME, KIND) {factory.create<NAME>(), #NAME},
        CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(CRUM_UNSUPPORTED_CASE)
#undef CRUM_UNSUPPORTED_CASE
    };
    // Fifteen rows are written out and the list macro adds fourteen. When a node class is added,
    // this number and, for a supported class, the table have to follow.
    ASSERT_EQ(nodes.size(), 29u);
    for (const auto& node : nodes) {
        CRUM_COUNTING_VISITOR visitor;
        // The visitor returns the node it was given, and accept has to hand that same pointer
        // back.
        EXPECT_EQ(node.first->accept(&visitor), node.first);
        // last_class is set before the visitor goes down to the inputs, so visiting an input would
        // overwrite it. The nodes here were given no inputs, which keeps the recorded name that of
        // the node itself.
        EXPECT_EQ(visitor.last_class, node.second);
    }
}
}  // namespace
