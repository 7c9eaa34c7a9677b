/*
 * Turns the text of a trigger expression into a tree of trigger nodes by recursive descent and
 * reports the first error with its offset. parse_expression chooses a parser from the next
 * character; that parser returns an ITEM, the node plus flags on how it was written, and attach
 * joins it to its consumer. The text position, the latest name wrapper and the node heights are
 * members shared by these steps. Where only literals decide a width it stays 0, or open, until
 * settle pushes a width down the tree. Errors are thrown as FAILURE and caught in parse.
 */
#include "crum_advanced_trigger_parser.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// Plain ASCII ranges keep the result independent of the locale, and bytes above 0x7f, negative
// where char is signed, are simply not matched.
bool is_word_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_bitwise_operator(char c)
{
    return c == '&' || c == '|' || c == '^';
}

// Anything other than & and | comes back as XOR, so callers test the character with
// is_bitwise_operator first.
CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION bitwise_operation(char c)
{
    return c == '&' ? CRUM_LTYPE_AND : c == '|' ? CRUM_LTYPE_OR : CRUM_LTYPE_XOR;
}

// Blanks, quotes, commas and parentheses end a module name; so do control characters.
bool is_module_name_char(char c)
{
    // Compared as unsigned, so bytes from 0x80 up count as name characters even where char is
    // signed; as negative values they would fail the test against the blank.
    const unsigned char u = static_cast<unsigned char>(c);
    return u > ' ' && u != 0x7f && c != '\'' && c != '"' && c != ',' && c != '(' && c != ')';
}

bool is_pattern_char(char c)
{
    // strchr also finds the terminating zero of its string, so '\0' has to be excluded separately.
    return c != '\0' && std::strchr("XLFRHExlfrhe01", c) != nullptr;
}

// The bits a literal needs: unsigned, or two's complement for a negative one.
int bit_length(long long value, bool negative)
{
    // For a negative value the complement gives the bits below the sign: -8 becomes 7, which takes
    // 3 bits, plus 1 for the sign makes 4. For -1 the complement is 0, leaving the sign bit alone.
    unsigned long long bits = negative ? ~static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    int length = 0;
    while (bits) {
        ++length;
        bits >>= 1;
    }
    length += negative ? 1 : 0;
    // Zero has no bits set but still takes one bit.
    return length == 0 ? 1 : length;
}

// Expects a width of at least 1. In 4 bits an unsigned value may be 0 to 15, and a negative one
// may go down to -8.
bool fits(long long value, bool negative, int width)
{
    // From 64 bits up each long long fits, and shifting 1 by 64 or more would be undefined.
    if (width >= 64) {
        return true;
    }
    if (negative) {
        return value >= -(1LL << (width - 1));
    }
    return static_cast<unsigned long long>(value) < (1ULL << width);
}

// Width 0 stands for "not decided yet". Literals start this way, and complements, chains and
// shifts stay so while their operands are open.
bool is_open_width(const CRUM_ADVANCED_TRIGGER_BASE* node)
{
    return node->get_width() == 0;
}
}  // namespace

CRUM_ADVANCED_TRIGGER_PARSER::CRUM_ADVANCED_TRIGGER_PARSER(CRUM_ADVANCED_TRIGGER_FACTORY& factory, const char* text,
                                                           size_t length)
    : m_factory(factory), m_text(text), m_length(length)
{
}

// Returns false with error filled in on the first failure. The caller sees no FAILURE exception,
// as the whole parse runs inside the try block.
bool CRUM_ADVANCED_TRIGGER_PARSER::parse(CRUM_ADVANCED_TRIGGER_OUTPUT* root, CRUM_ADVANCED_TRIGGER_ERROR& error)
{
    try {
        if (m_length > MAX_TEXT_LENGTH) {
            // The offset is that of the first byte over the limit.
            fail("the text is longer than 1 MiB", MAX_TEXT_LENGTH);
        }
        // Tested separately to give an empty text its own message; parse_expression would report a
        // missing expression instead.
        if (m_length == 0) {
            fail("the text is empty");
        }
        // Only this call passes top as true, which is what lets the outermost name wrapper name
        // the output.
        const ITEM top = parse_expression(1, true);
        if (!at_end()) {
            fail("text after the end of the expression");
        }
        // The root takes a single bit, so an expression that is just a literal must be 0 or 1 and
        // gets width 1 here.
        attach(root, top, true);
    } catch (const FAILURE& failure) {
        error.message = failure.message;
        error.offset = failure.offset;
        error.missing_input = failure.missing_input;
        return false;
    }
    // Clears whatever an earlier failed parse left in the caller's error.
    error = CRUM_ADVANCED_TRIGGER_ERROR();
    return true;
}

// Does not return. Callers count on this: branches that end in fail may leave variables unset, as
// parse_shift does with its operation.
void CRUM_ADVANCED_TRIGGER_PARSER::fail(const std::string& message, size_t offset) const
{
    throw FAILURE{message, offset, std::string()};
}

// Besides the message, this fills missing_input with a phrase naming the object and what it lacks,
// such as "the bus 'b' lacks an input". An object without a name is called "an unnamed bus".
void CRUM_ADVANCED_TRIGGER_PARSER::fail_missing(const std::string& message, const OBJECT& object,
                                                const char* input) const
{
    const std::string who = object.name.empty() ? std::string("an unnamed ") + object.kind
                                                : std::string("the ") + object.kind + " '" + object.name + "'";
    throw FAILURE{message, m_pos, who + " lacks " + input};
}

// An object has a name for messages only if it starts right after the ":(" of the latest name
// wrapper. Call this before parsing the object's operands, because a wrapper inside them
// overwrites the remembered name and position.
CRUM_ADVANCED_TRIGGER_PARSER::OBJECT CRUM_ADVANCED_TRIGGER_PARSER::object_at(size_t start, const char* kind) const
{
    return OBJECT{kind, start == m_wrapper_content ? m_wrapper_name : std::string()};
}

// Parses an operand one level deeper. A separator or closing bracket in its place means the
// operand was left out, which is reported as a missing input of the object and not as a bad
// expression.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_input(int depth, const OBJECT& object,
                                                                              const char* input)
{
    const char c = peek();
    if (c == ',' || c == ')' || c == '}') {
        fail_missing(std::string("unexpected character '") + c + "'", object, input);
    }
    return parse_expression(depth + 1, false);
}

bool CRUM_ADVANCED_TRIGGER_PARSER::accept(char c)
{
    if (!at_end() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    return false;
}

// Matches a prefix only, without checking what follows, so callers must test the next character
// where a longer token would be wrong.
bool CRUM_ADVANCED_TRIGGER_PARSER::accept_text(const char* text)
{
    const size_t length = std::strlen(text);
    // The remaining length is compared first, so memcmp never reads past the end of the text.
    if (m_length - m_pos >= length && std::memcmp(m_text + m_pos, text, length) == 0) {
        m_pos += length;
        return true;
    }
    return false;
}

void CRUM_ADVANCED_TRIGGER_PARSER::expect(char c)
{
    if (!accept(c)) {
        if (at_end()) {
            fail(std::string("expected '") + c + "' at the end of the text");
        }
        fail(std::string("expected '") + c + "'");
    }
}

std::string CRUM_ADVANCED_TRIGGER_PARSER::parse_word()
{
    const size_t start = m_pos;
    if (!is_word_start(peek())) {
        fail(at_end() ? "expected a word at the end of the text" : "expected a word");
    }
    while (is_word_start(peek()) || is_digit(peek())) {
        ++m_pos;
    }
    return std::string(m_text + start, m_pos - start);
}

// Reads a quoted text and returns it without quotes and escapes: 'a\'b' gives a'b. An empty text
// is returned as such; callers that need a name must reject it themselves.
std::string CRUM_ADVANCED_TRIGGER_PARSER::parse_quoted()
{
    const size_t start = m_pos;
    expect('\'');
    std::string text;
    for (;;) {
        if (at_end()) {
            // Points at the opening quote, since the end of the text would not show which quote
            // was left open.
            fail("a quoted text is not closed", start);
        }
        const char c = m_text[m_pos++];
        if (c == '\'') {
            return text;
        }
        // Just the quote and the backslash can be escaped; other pairs are refused instead of
        // being kept as two characters.
        if (c == '\\') {
            const char escaped = peek();
            if (escaped != '\'' && escaped != '\\') {
                fail("a backslash in a quoted text must come before ' or \\", m_pos - 1);
            }
            ++m_pos;
            text += escaped;
        } else {
            text += c;
        }
    }
}

// Reads a number from 0 to 2147483647 without a sign. Leading zeros are accepted, so 007 is 7.
int CRUM_ADVANCED_TRIGGER_PARSER::parse_count()
{
    const size_t start = m_pos;
    if (!is_digit(peek())) {
        fail(at_end() ? "expected a number at the end of the text" : "expected a number from 0");
    }
    long long value = 0;
    while (is_digit(peek())) {
        // The test runs after each digit, so value is at most INT_MAX before the next step, and
        // ten times that plus 9 still fits in a long long.
        value = value * 10 + (m_text[m_pos++] - '0');
        if (value > INT_MAX) {
            fail("the number is larger than 2147483647", start);
        }
    }
    return static_cast<int>(value);
}

// Creates the node with width 0; the width comes later from attach or settle, where the value is
// also checked against it.
CRUM_ADVANCED_TRIGGER_BASE* CRUM_ADVANCED_TRIGGER_PARSER::parse_literal(bool variable)
{
    const size_t start = m_pos;
    const bool negative = accept('-');
    if (!is_digit(peek())) {
        fail(at_end() ? "expected a value at the end of the text" : "expected a value");
    }
    // Magnitudes up to 2^64 - 1, or 2^63 with a sign.
    const unsigned long long limit = negative ? (1ULL << 63) : ~0ULL;
    unsigned long long magnitude = 0;
    while (is_digit(peek())) {
        const unsigned digit = static_cast<unsigned>(m_text[m_pos++] - '0');
        // Tests before multiplying, so the unsigned arithmetic cannot wrap. With a sign the limit
        // ends in ...5808: after ...580 a digit 8 passes, as (limit - 8) / 10 is ...580, while 9
        // lowers the quotient to ...579 and fails.
        if (magnitude > (limit - digit) / 10) {
            fail("the value is outside -9223372036854775808..18446744073709551615", start);
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negated as unsigned, because 2^63 has no positive long long; 0 - 2^63 wraps to the bits of
    // the lowest long long.
    const long long value = static_cast<long long>(negative ? 0 - magnitude : magnitude);
    // A written -0 is treated as plain 0, so it needs no sign bit.
    const bool signed_value = negative && magnitude != 0;
    return variable ? m_factory.create<CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE>(value, 0, signed_value)
                    : m_factory.create<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT>(value, 0, signed_value);
}

// Parses one expression without any bitwise operator after it; chains are read by the callers that
// own the enclosing parenthesis. The top flag matters to name wrappers alone.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_expression(int depth, bool top)
{
    // Bounds the recursion. Levels are counted in the text, so a name wrapper uses one although it
    // adds no node; attach limits the nesting of the nodes separately.
    if (depth > MAX_DEPTH) {
        fail("the expression text nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
    }
    const size_t start = m_pos;
    const char c = peek();
    if (at_end()) {
        fail("expected an expression at the end of the text");
    }
    if (c == '\'') {
        // A quoted text starts either a node name or a name wrapper, and only the character after
        // it tells which. It is read once to look ahead, then the position is put back so that the
        // chosen parser reads it again.
        const size_t saved = m_pos;
        parse_quoted();
        const bool wrapper = peek() == ':';
        m_pos = saved;
        if (wrapper) {
            return parse_name_wrapper(depth, top);
        }
        ITEM item;
        item.start = start;
        const std::string name = parse_quoted();
        if (name.empty()) {
            fail("a node name is empty", start);
        }
        item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_INPUT_NODE>(name);
        item.named = true;
        // Set here alone, for a node name as written; it permits the '@' delay in
        // parse_parenthesis.
        item.bare_node = true;
        return item;
    }
    if (c == '(') {
        return parse_parenthesis(depth);
    }
    if (c == '{') {
        return parse_bus(depth);
    }
    if (c == '~' || c == '!') {
        ++m_pos;
        const ITEM operand =
            parse_input(depth, object_at(start, c == '~' ? "bitwise complement" : "logical NOT"), "its input");
        ITEM item;
        item.start = start;
        if (c == '~') {
            item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_BITWISE>(CRUM_LTYPE_NOT);
            attach(item.node, operand, false);
            // Copies the operand's width even when it is 0. For ~5 the complement stays open, and
            // settle later gives both nodes the same width.
            item.node->set_width(operand.node->get_width());
        } else {
            item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_LOGICAL>(CRUM_LTYPE_NOT);
            // A logical NOT takes a single bit, so an open operand is settled to width 1, unlike
            // under '~'.
            attach(item.node, operand, true);
        }
        return item;
    }
    // A minus sign belongs to a literal; there is no negation of other expressions.
    if (c == '-' || is_digit(c)) {
        ITEM item;
        item.start = start;
        item.node = parse_literal(false);
        return item;
    }
    if (is_word_start(c)) {
        return parse_call(depth);
    }
    fail(std::string("unexpected character '") + c + "'");
}

// Reads 'name':(content) and gives the name to the node inside. The parentheses belong to the
// wrapper, so a chain or a reduction directly inside goes without its own: 'n':('a'&'b').
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_name_wrapper(int depth, bool top)
{
    const size_t start = m_pos;
    const std::string name = parse_quoted();
    if (!accept_text(":(")) {
        fail("expected ':(' after a name");
    }
    // Remembered for object_at, so that an error in the object starting here can quote its name.
    // Must be set before the content is parsed.
    m_wrapper_name = name;
    m_wrapper_content = m_pos;
    ITEM item;
    if (peek() == ')') {
        // Only a bitwise operator without inputs writes nothing inside its name.
        fail_missing("unexpected character ')'", object_at(m_pos, "bitwise operator"), "an input");
    }
    if (is_bitwise_operator(peek())) {
        // A reduction stands without its own parentheses here.
        const OBJECT object = object_at(m_pos, "reduction operator");
        const char op = m_text[m_pos++];
        const ITEM operand = parse_input(depth, object, "its input");
        item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_UNARY>(bitwise_operation(op));
        attach(item.node, operand, false);
    } else {
        // Passing false for top means a wrapper inside this one cannot name the output.
        item = parse_expression(depth + 1, false);
        if (is_bitwise_operator(peek())) {
            item = parse_chain(item, depth);
        }
    }
    expect(')');
    if (item.named) {
        // Only the level's output carries a name around a named expression.
        if (!top) {
            fail("an expression cannot take two names", start);
        }
        // In 'out':('n':(and('a','b'))) the inner wrapper names the AND and the outer one names
        // the root. A node name counts as named too, so 'out':('a') leaves the node as 'a'.
        m_factory.get_root()->set_name(name);
    } else {
        item.node->set_name(name);
    }
    // Later errors then point at the wrapper's quote. The pipelined flag is left as it was, since
    // a name around a pipelined expression does not remove its '#'.
    item.start = start;
    item.named = true;
    item.bare_node = false;
    return item;
}

// Handles four forms: a reduction such as (&x), a delayed node ('a'@2), a chain ('a'&'b'), and
// (x)#3 with a pipeline latency. Parentheses for grouping alone are not part of the grammar.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_parenthesis(int depth)
{
    const size_t start = m_pos;
    expect('(');
    if (peek() == ')') {
        // Empty parentheses are a bitwise operator without inputs.
        fail_missing("unexpected character ')'", object_at(start, "bitwise operator"), "an input");
    }
    if (is_bitwise_operator(peek())) {
        const char op = m_text[m_pos++];
        const ITEM operand = parse_input(depth, object_at(start, "reduction operator"), "its input");
        expect(')');
        ITEM item;
        item.start = start;
        item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_UNARY>(bitwise_operation(op));
        // Attached after the closing parenthesis. The reduction passes on no width of its own, so
        // attach gives an open operand the width it needs.
        attach(item.node, operand, false);
        return item;
    }
    ITEM item = parse_expression(depth + 1, false);
    if (accept('@')) {
        // A name wrapper or an earlier delay clears bare_node, so ('a'@1) cannot take a second
        // delay.
        if (!item.bare_node) {
            fail("only a node name takes a delay", item.start);
        }
        item.node->set_delay(parse_count());
        expect(')');
        item.start = start;
        item.bare_node = false;
        return item;
    }
    if (is_bitwise_operator(peek())) {
        item = parse_chain(item, depth);
        expect(')');
        item.start = start;
        return item;
    }
    expect(')');
    // One complete expression in parentheses must be followed by a latency, because the other
    // forms have already returned.
    if (!accept('#')) {
        fail("expected '#' and a pipeline latency after the parenthesis");
    }
    const int latency = parse_count();
    const CRUM_ADVANCED_TRIGGER_NODE_KIND kind = item.node->get_node_kind();
    if (kind != CRUM_NODE_KIND_MBPM && kind != CRUM_NODE_KIND_COMPARE_CONSTANT &&
        kind != CRUM_NODE_KIND_COMPARE_VARIABLE && kind != CRUM_NODE_KIND_CUSTOM_HDL) {
        fail("only a pattern match, a comparison or a custom trigger HDL takes a pipeline latency", start);
    }
    // The flag survives a name wrapper, so a second '#' around a named expression is caught as
    // well.
    if (item.pipelined) {
        fail("an expression cannot take two pipeline latencies", start);
    }
    // The custom HDL already carries the latency from its own arguments, and the two must agree.
    // Comparisons and pattern matches get theirs only from the '#'.
    if (kind == CRUM_NODE_KIND_CUSTOM_HDL && item.node->get_pipeline_latency() != latency) {
        fail("the pipeline latency differs from the custom trigger HDL's own", start);
    }
    // The latency is stored both as the node's delay and as its pipeline latency.
    item.node->set_delay(latency);
    item.node->set_pipeline_latency(latency);
    item.start = start;
    item.pipelined = true;
    return item;
}

// Builds one node from operands joined by the same operator. The caller has checked that the next
// character is a bitwise operator, has parsed the first operand, and reads the closing parenthesis
// afterwards.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_chain(const ITEM& first, int depth)
{
    const char op = peek();
    ITEM item;
    item.start = first.start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_BITWISE>(bitwise_operation(op));
    attach(item.node, first, false);
    // Each pass adds an operand to the same node, so 'a'&'b'&'c' is one AND with three inputs and
    // not two nested ones.
    while (accept(op)) {
        attach(item.node, parse_expression(depth + 1, false), false);
    }
    // There is no precedence between operators; mixing them needs inner parentheses, as in
    // ('a'&('b'|'c')).
    if (is_bitwise_operator(peek())) {
        fail("different bitwise operators in one parenthesis");
    }
    // Operands of unknown width take the width of one that has it.
    int width = 0;
    for (int i = 0; i < item.node->get_input_count() && width == 0; ++i) {
        width = item.node->get_input_connection_at(i)->get_width();
    }
    // With {'a','b'}&3 the bus gives width 2, and 3 fits. If all operands are open, as in (1&6),
    // the chain stays open until its consumer decides.
    if (width != 0) {
        settle(item.node, width, first.start);
    }
    return item;
}

// Reads {a,b,...} and adds up the widths of the inputs, so a bus inside a bus counts with its full
// width: {{'a','b'},'c'} has 3 bits.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_bus(int depth)
{
    const size_t start = m_pos;
    const OBJECT object = object_at(start, "bus");
    expect('{');
    if (peek() == '}') {
        fail_missing("a bus needs at least one input", object, "an input");
    }
    // The inputs are collected first, because the last one written has to be attached first.
    std::vector<ITEM> inputs;
    do {
        inputs.push_back(parse_input(depth, object, "an input"));
    } while (accept(','));
    expect('}');
    ITEM item;
    item.start = start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_INPUT_BUS>();
    // Written most significant first; input 0 is the least significant.
    long long width = 0;
    // attach must run before the width is added, since it turns an open literal from width 0 into
    // 1. In {'a',1,0} the 0 becomes input 0 and the total is 3.
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
        attach(item.node, *it, true);
        width += it->node->get_width();
    }
    // Summed as long long and tested before the cast, so the int conversion below keeps the value.
    if (width > MAX_WIDTH) {
        fail("the bus is wider than 65536 bits", start);
    }
    item.node->set_width(static_cast<int>(width));
    return item;
}

// Reads the word and its opening parenthesis, then hands over; the parser chosen here reads the
// closing one. They also receive the start of the word for their error offsets and for object_at.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_call(int depth)
{
    const size_t start = m_pos;
    const std::string word = parse_word();
    // The word is checked before '(' is expected, so a misspelt word is reported as unknown and
    // not as a missing parenthesis.
    if (word != "compare" && word != "mbpm" && word != "imbpm" && word != "and" && word != "or" && word != "xor" &&
        word != "shift" && word != "ec" && word != "zop_custom_trigger_hdl" && word != "constant" &&
        word != "variable") {
        fail("unknown word '" + word + "'", start);
    }
    expect('(');
    // constant(5) yields the same kind of node as a bare 5; variable(5) is the only way to write a
    // variable value.
    if (word == "constant" || word == "variable") {
        ITEM item;
        item.start = start;
        item.node = parse_literal(word == "variable");
        expect(')');
        return item;
    }
    if (word == "compare") {
        return parse_compare(depth, start);
    }
    if (word == "mbpm") {
        return parse_mbpm(depth, start);
    }
    if (word == "imbpm") {
        return parse_imbpm(start);
    }
    if (word == "and" || word == "or" || word == "xor") {
        const CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation =
            word == "and" ? CRUM_LTYPE_AND : word == "or" ? CRUM_LTYPE_OR : CRUM_LTYPE_XOR;
        return parse_logical(operation, depth, start);
    }
    if (word == "shift") {
        return parse_shift(depth, start);
    }
    if (word == "ec") {
        return parse_counter(depth, start);
    }
    return parse_custom_hdl(depth, start);
}

// Reads both operands, the operator and two mode words before creating the node, because the word
// 'cc' or 'vc' decides the class.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_compare(int depth, size_t start)
{
    const OBJECT object = object_at(start, "comparison");
    const ITEM first = parse_input(depth, object, "its first operand");
    expect(',');
    // Longer tokens first: ">=" before ">".
    static const struct {
        const char* token;
        CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION operation;
    } operators[] = {
        {">=", CRUM_CTYPE_GREATER_THAN_OR_EQUAL_TO}, {">", CRUM_CTYPE_GREATER_THAN},
        {"<=", CRUM_CTYPE_LESS_THAN_OR_EQUAL_TO},    {"<", CRUM_CTYPE_LESS_THAN},
        {"==", CRUM_CTYPE_EQUAL_TO},                 {"!=", CRUM_CTYPE_NOT_EQUAL_TO},
        {"0", CRUM_CTYPE_FALSE},                     {"FALSE", CRUM_CTYPE_FALSE},
        {"1", CRUM_CTYPE_TRUE},                      {"TRUE", CRUM_CTYPE_TRUE},
    };
    const size_t operator_start = m_pos;
    int found = -1;
    for (int i = 0; i < static_cast<int>(sizeof operators / sizeof operators[0]) && found < 0; ++i) {
        if (accept_text(operators[i].token)) {
            found = i;
        }
    }
    // The tokens match as prefixes, so the comma test rejects leftovers: "<>" matches "<" and then
    // fails, with the offset of the operator's start.
    if (found < 0 || peek() != ',') {
        fail("expected a comparison operator", operator_start);
    }
    expect(',');
    const ITEM second = parse_input(depth, object, "its second operand");
    expect(',');
    const size_t class_start = m_pos;
    const std::string mode = parse_word();
    if (mode != "cc" && mode != "vc") {
        fail("expected 'cc' or 'vc'", class_start);
    }
    expect(',');
    const size_t sign_start = m_pos;
    const std::string sign = parse_word();
    if (sign != "sc" && sign != "uc") {
        fail("expected 'sc' or 'uc'", sign_start);
    }
    expect(')');
    ITEM item;
    item.start = start;
    const CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION operation = operators[found].operation;
    if (mode == "cc") {
        item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT>(operation, sign == "sc");
    } else {
        item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE>(operation, sign == "sc");
    }
    // An operand of unknown width takes the other's; two of them their common length.
    int width = first.node->get_width() != 0 ? first.node->get_width() : second.node->get_width();
    if (width == 0) {
        width = std::max(natural_width(first.node), natural_width(second.node));
    }
    // Does nothing to an operand whose width is known. For a 3-bit bus compared with 5 the literal
    // becomes 3 bits wide, while 9 is refused as it needs 4. This happens before attach, which
    // leaves open operands of a comparison alone.
    settle(first.node, width, first.start);
    settle(second.node, width, second.start);
    attach(item.node, first, false);
    attach(item.node, second, false);
    return item;
}

CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_mbpm(int depth, size_t start)
{
    const OBJECT object = object_at(start, "edge and level detector");
    // Without an input there is no width to write a pattern for: both places are empty.
    if (peek() == ',' && m_pos + 1 < m_length && m_text[m_pos + 1] == ')') {
        // Steps over the comma so that the error offset falls on the parenthesis named in the
        // message.
        ++m_pos;
        fail_missing("unexpected character ')'", object, "its input");
    }
    const size_t pattern_start = m_pos;
    const std::string pattern = parse_quoted();
    expect(',');
    const ITEM bus = parse_input(depth, object, "its input");
    // Even a single signal has to be written as a bus, such as {'a'}.
    if (bus.node->get_node_kind() != CRUM_NODE_KIND_INPUT_BUS) {
        fail("a pattern match takes one bus", bus.start);
    }
    expect(')');
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (!is_pattern_char(pattern[i])) {
            fail("the pattern holds a character other than X L F R H E 0 1", pattern_start);
        }
    }
    // One character per bit: 'XR1' needs a 3-bit bus. The check waits until the bus has been read,
    // as its width is not known earlier.
    if (static_cast<long long>(pattern.size()) != bus.node->get_width()) {
        fail("the pattern has " + std::to_string(pattern.size()) + " characters for a bus of " +
                 std::to_string(bus.node->get_width()) + " bits",
             pattern_start);
    }
    ITEM item;
    item.start = start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_MBPM>(pattern);
    attach(item.node, bus, false);
    return item;
}

// The nodes are kept as names in the object itself, so no input nodes are created and attach is
// not called here.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_imbpm(size_t start)
{
    std::string pattern;
    std::vector<std::string> names;
    // imbpm() is valid and gives an empty pattern with no names, just like an empty pattern with
    // {}.
    if (!accept(')')) {
        const size_t pattern_start = m_pos;
        pattern = parse_quoted();
        expect(',');
        expect('{');
        if (!accept('}')) {
            do {
                names.push_back(parse_quoted());
            } while (accept(','));
            expect('}');
        }
        expect(')');
        // Character i of the pattern goes with name i, so the counts must match.
        if (pattern.size() != names.size()) {
            fail("the pattern needs one character per node", pattern_start);
        }
    }
    ITEM item;
    item.start = start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_IMBPM>(pattern, names);
    return item;
}

// Builds an AND, OR or XOR over one or more inputs; a single input is accepted.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_logical(
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation, int depth, size_t start)
{
    ITEM item;
    item.start = start;
    const OBJECT object = object_at(start, "logical operator");
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_LOGICAL>(operation);
    if (peek() == ')') {
        fail_missing("a logical operator needs at least one input", object, "an input");
    }
    // Inputs are attached as soon as they are read, in written order, unlike those of a bus. Open
    // literals become single bits and must be 0 or 1.
    do {
        attach(item.node, parse_input(depth, object, "an input"), true);
    } while (accept(','));
    expect(')');
    return item;
}

// Reads type, direction, amount and operand in that order, and creates the node only after all
// four have been accepted.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_shift(int depth, size_t start)
{
    const size_t type_start = m_pos;
    const std::string type = parse_word();
    CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION operation;
    if (type == "logical") {
        operation = CRUM_STYPE_LOGICAL;
    } else if (type == "rotate") {
        operation = CRUM_STYPE_ROTATE;
    } else if (type == "arithmetic") {
        operation = CRUM_STYPE_ARITHMETIC;
    } else {
        fail("expected 'logical', 'rotate' or 'arithmetic'", type_start);
    }
    expect(',');
    const size_t direction_start = m_pos;
    const std::string direction = parse_word();
    if (direction != "left" && direction != "right") {
        fail("expected 'left' or 'right'", direction_start);
    }
    expect(',');
    const int amount = parse_count();
    expect(',');
    const ITEM operand = parse_input(depth, object_at(start, "shift"), "the input it shifts");
    expect(')');
    ITEM item;
    item.start = start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_SHIFT>(operation, amount, direction == "right");
    attach(item.node, operand, false);
    // A shift keeps the operand's width. With a literal operand that is 0, and a later settle on
    // the shift passes the width down to the literal.
    item.node->set_width(operand.node->get_width());
    return item;
}

CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_counter(int depth, size_t start)
{
    const size_t width_start = m_pos;
    const int width = parse_count();
    // The upper limit of 31 keeps the largest counter value, 2^31 - 1, within an int.
    if (width < 1 || width > 31) {
        fail("a counter is 1 to 31 bits wide", width_start);
    }
    expect(',');
    const size_t value_start = m_pos;
    const int value = parse_count();
    // The value must be reachable in the given width: 4 bits allow 1 to 15. Zero is refused.
    if (value < 1 || static_cast<long long>(value) > (1LL << width) - 1) {
        fail("the counter value is outside 1.." + std::to_string((1LL << width) - 1), value_start);
    }
    expect(',');
    const size_t mode_start = m_pos;
    const std::string mode = parse_word();
    CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE counter_mode;
    if (mode == "c") {
        counter_mode = CRUM_ETYPE_CONTINUOUS;
    } else if (mode == "e") {
        counter_mode = CRUM_ETYPE_EVENT;
    } else if (mode == "s") {
        counter_mode = CRUM_ETYPE_STATE;
    } else {
        fail("expected 'c', 'e' or 's'", mode_start);
    }
    expect(',');
    bool hold;
    // Reads a single character; the comma expected next turns down texts such as 10.
    if (accept('1')) {
        hold = true;
    } else if (accept('0')) {
        hold = false;
    } else {
        fail("expected 1 or 0");
    }
    expect(',');
    const ITEM operand = parse_input(depth, object_at(start, "counter"), "the input it counts");
    expect(')');
    ITEM item;
    item.start = start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_EVENT_COUNTER>(counter_mode, hold, width, value);
    attach(item.node, operand, true);
    return item;
}

// Reads the input width, the input, the bitstream's length and text, the latency and the module
// name. Width and length repeat what the other arguments show, and both are cross-checked.
CRUM_ADVANCED_TRIGGER_PARSER::ITEM CRUM_ADVANCED_TRIGGER_PARSER::parse_custom_hdl(int depth, size_t start)
{
    const size_t width_start = m_pos;
    const int width = parse_count();
    if (width < 1 || width > MAX_WIDTH) {
        fail("the custom trigger HDL's input is 1 to 65536 bits wide", width_start);
    }
    expect(',');
    const ITEM operand = parse_input(depth, object_at(start, "custom trigger HDL"), "its input");
    expect(',');
    const size_t length_start = m_pos;
    const int length = parse_count();
    expect(',');
    const size_t bitstream_start = m_pos;
    const std::string bitstream = parse_quoted();
    // An empty bitstream passes this test and is accepted together with a length of 0.
    if (bitstream.find_first_not_of("01") != std::string::npos) {
        fail("the bitstream holds a character other than 0 and 1", bitstream_start);
    }
    if (static_cast<size_t>(length) != bitstream.size()) {
        fail("the length differs from the bitstream's " + std::to_string(bitstream.size()), length_start);
    }
    expect(',');
    const int latency = parse_count();
    expect(',');
    const size_t module_start = m_pos;
    // A module name is not quoted, so it runs up to the first character that cannot belong to it,
    // normally the closing parenthesis.
    while (is_module_name_char(peek())) {
        ++m_pos;
    }
    if (m_pos == module_start) {
        fail("expected a module name");
    }
    const std::string module(m_text + module_start, m_pos - module_start);
    expect(')');
    // An operand with a known width must match the written one exactly. An open operand takes the
    // written width in the settle call below, which also checks that its literals fit.
    if (operand.node->get_width() != 0 && operand.node->get_width() != width) {
        fail("the width differs from the input's " + std::to_string(operand.node->get_width()), width_start);
    }
    settle(operand.node, width, operand.start);
    ITEM item;
    item.start = start;
    item.node = m_factory.create<CRUM_ADVANCED_TRIGGER_CUSTOM_HDL>(module, bitstream);
    // Has to be set before the node reaches its consumer: attach and the '#' check in
    // parse_parenthesis both read it.
    item.node->set_pipeline_latency(latency);
    attach(item.node, operand, false);
    return item;
}

// Joins a finished item to its consumer after the checks that depend on both. bit_consumer is true
// for the output, logical operators, buses and counters, which give an open operand width 1. Other
// consumers settle widths themselves or leave them open, except for reductions.
void CRUM_ADVANCED_TRIGGER_PARSER::attach(CRUM_ADVANCED_TRIGGER_BASE* consumer, const ITEM& item, bool bit_consumer)
{
    CRUM_ADVANCED_TRIGGER_BASE* node = item.node;
    // A nonzero latency must be written twice, in the arguments and in the '#' wrapper. Zero
    // latency needs no wrapper.
    if (node->get_node_kind() == CRUM_NODE_KIND_CUSTOM_HDL && !item.pipelined && node->get_pipeline_latency() != 0) {
        fail("a custom trigger HDL with a pipeline latency needs its '#' wrapper", item.start);
    }
    if (bit_consumer && is_open_width(node)) {
        const CRUM_ADVANCED_TRIGGER_NODE_KIND kind = node->get_node_kind();
        if (kind == CRUM_NODE_KIND_INPUT_CONSTANT || kind == CRUM_NODE_KIND_INPUT_VARIABLE) {
            const long long value = static_cast<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node)->get_value();
            // Without this test -1 would pass, because as a negative value it fits in one bit.
            if (value != 0 && value != 1) {
                fail("a value that feeds single bits must be 0 or 1", item.start);
            }
        }
        settle(node, 1, item.start);
    } else if (!bit_consumer && consumer->get_node_kind() == CRUM_NODE_KIND_UNARY && is_open_width(node)) {
        // A reduction gives one bit whatever its input, so no outer width would ever reach the
        // operand. It gets the smallest width that holds it: (&5) reduces 3 bits.
        settle(node, natural_width(node), item.start);
    }
    // The output is left out of the nesting count.
    if (consumer->get_node_kind() != CRUM_NODE_KIND_OUTPUT) {
        const int consumer_height = height(node) + 1;
        if (consumer_height > CRUM_ADVANCED_TRIGGER_FACTORY::MAX_NESTING) {
            fail("the trigger objects nest deeper than " + std::to_string(CRUM_ADVANCED_TRIGGER_FACTORY::MAX_NESTING) +
                     " levels",
                 item.start);
        }
        // The consumer is one higher than its tallest input so far. In and(or('a','b'),'c') the OR
        // has height 2 and the AND 3. This works because a node receives all its inputs before it
        // is attached itself.
        int& known = m_height[consumer];
        known = std::max(known, consumer_height);
    }
    consumer->add_input(node);
}

int CRUM_ADVANCED_TRIGGER_PARSER::height(const CRUM_ADVANCED_TRIGGER_BASE* node)
{
    const auto found = m_height.find(node);
    // A node without an entry has had nothing attached to it, so it is a leaf of height 1.
    return found == m_height.end() ? 1 : found->second;
}

// Gives an open node and the open nodes below it a width of at least 1, failing if a literal does
// not fit. The offset is that of the whole operand, even when the literal lies deeper.
void CRUM_ADVANCED_TRIGGER_PARSER::settle(CRUM_ADVANCED_TRIGGER_BASE* node, int width, size_t offset)
{
    // A known width is never changed, and the walk stops there.
    if (!is_open_width(node)) {
        return;
    }
    const CRUM_ADVANCED_TRIGGER_NODE_KIND kind = node->get_node_kind();
    if (kind == CRUM_NODE_KIND_INPUT_CONSTANT || kind == CRUM_NODE_KIND_INPUT_VARIABLE) {
        const auto* literal = static_cast<CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
        const long long value = literal->get_value();
        const bool negative = literal->is_negative();
        if (!fits(value, negative, width)) {
            fail("the value " + literal->get_value_text() + " does not fit in " + std::to_string(width) +
                     (width == 1 ? " bit" : " bits"),
                 offset);
        }
    }
    node->set_width(width);
    // Open nodes with inputs are complements, chains and shifts, whose operands share the width of
    // the result, so the same width goes down unchanged.
    for (int i = 0; i < node->get_input_count(); ++i) {
        settle(node->get_input_connection_at(i), width, offset);
    }
}

// Finds the smallest width that holds an open subtree's literals, without changing any node. It is
// used when nothing else supplies a width.
int CRUM_ADVANCED_TRIGGER_PARSER::natural_width(const CRUM_ADVANCED_TRIGGER_BASE* node) const
{
    if (!is_open_width(node)) {
        return node->get_width();
    }
    const CRUM_ADVANCED_TRIGGER_NODE_KIND kind = node->get_node_kind();
    if (kind == CRUM_NODE_KIND_INPUT_CONSTANT || kind == CRUM_NODE_KIND_INPUT_VARIABLE) {
        const auto* literal = static_cast<const CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
        return bit_length(literal->get_value(), literal->is_negative());
    }
    // The widest operand decides: for (1&6) the operands need 1 and 3 bits, so the result is 3.
    // Starting at 1 keeps the result usable as a width for settle.
    int width = 1;
    for (int i = 0; i < node->get_input_count(); ++i) {
        width = std::max(width, natural_width(node->get_input_connection_at(i)));
    }
    return width;
}
