/*
 * Checks the text of a state flow by recursive descent and reports the first error as a message
 * and a line; nothing is built from the text. A first pass over the raw text gathers the state
 * names, so that the grammar pass can check each goto as it meets it, while the names of
 * conditions, flags and counters come from the caller. The grammar methods pull tokens one at a
 * time through peek() and next(). A broken rule throws out of any depth of the descent, and run()
 * turns that into its false result.
 */
#include "wend_state_flow_checker.h"

#include "fio_quote.h"

#include <cstdint>
#include <set>

namespace {

// Plain ASCII ranges, so the result does not hang on the locale and a negative char is simply
// refused.
bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Ignores case, so "State" and "STATE" open a header too; the other words of the grammar are
// compared exactly, in lower case.
bool is_state_keyword(const std::string& word)
{
    if (word.size() != 5)
        return false;
    static const char keyword[] = "state";
    for (size_t i = 0; i < 5; ++i) {
        const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != keyword[i])
            return false;
    }
    return true;
}

bool is_valid_name(const std::string& name)
{
    if (name.empty() || !is_name_start(name[0]))
        return false;
    for (char c : name)
        if (!is_name_char(c))
            return false;
    return true;
}

// The largest value a counter of width bits holds: 15 for 4 bits. Widths from 64 are answered
// apart because shifting a 64-bit value by 64 is undefined, and a width of 0 or less leaves only
// the value 0.
uint64_t counter_max(int width)
{
    if (width <= 0)
        return 0;
    if (width >= 64)
        return UINT64_MAX;
    return (uint64_t(1) << width) - 1;
}

// END is also the default of a fresh token, which lex() returns untouched but for its line when
// the text runs out.
enum class KIND { NAME, NUMBER, PUNCT, END };

struct TOKEN
{
    KIND kind = KIND::END;
    std::string text;
    int line = 1;
};

// Carries nothing: fail() leaves the message and line in the checker before throwing.
struct FAILED
{
};

// Statement limits of one group (the body outside an if chain, or one branch).
struct GROUP
{
    // start_store and stop_store share one mark, so a group has one or the other; trigger and
    // segment_trigger have their own, so it may have one of each.
    bool go = false, store = false, trig = false, segment = false;
};

class CHECKER
{
public:
    // Keeps references to both arguments, which must outlive the checker. A text without line
    // feeds has one line.
    CHECKER(const std::string& text, const WEND_STATE_FLOW_NAMES& names) : m_text(text), m_names(names)
    {
        for (char c : text)
            if (c == '\n')
                ++m_last_line;
    }

    // Good for one call, since the position and the gathered names are not reset. On success
    // message and line are left as they were; either may be null.
    bool run(std::string* message, int* line)
    {
        try {
            check_initial_values();
            flow();
            return true;
        } catch (const FAILED&) {
            if (message)
                *message = m_message;
            // Held within the text's lines, so that a caller can go to the line without testing
            // it.
            if (line)
                *line = m_error_line < 1 ? 1 : (m_error_line > m_last_line ? m_last_line : m_error_line);
            return false;
        }
    }

private:
    // Never returns, which lets the callers go on as if the rule held, and lets lex() end in a
    // call of it without a value.
    [[noreturn]] void fail(const std::string& message, int line)
    {
        m_message = message;
        m_error_line = line;
        throw FAILED();
    }

    // The END token has no text to quote, so it is described instead.
    static std::string quoted(const TOKEN& token)
    {
        return token.kind == KIND::END ? std::string("the end of the text") : fio_quoted_value(token.text);
    }

    // ---- names
    bool is_condition(const std::string& name) const
    {
        for (const std::string& c : m_names.conditions)
            if (c == name)
                return true;
        return false;
    }
    bool is_flag(const std::string& name) const
    {
        for (const std::string& f : m_names.flags)
            if (f == name)
                return true;
        return false;
    }
    // The first counter of that name, pointing into the caller's list, or null.
    const WEND_STATE_FLOW_COUNTER* counter(const std::string& name) const
    {
        for (const WEND_STATE_FLOW_COUNTER& c : m_names.counters)
            if (c.name == name)
                return &c;
        return nullptr;
    }
    // Answers false for every name until collect_states() has run.
    bool is_state(const std::string& name) const { return m_states.count(name) > 0; }
    // Picks the message for a name in the wrong place: one known as another kind is said to be so,
    // any other is unknown.
    bool is_known(const std::string& name) const
    {
        return is_condition(name) || is_flag(name) || counter(name) != nullptr || is_state(name);
    }

    void check_initial_values()
    {
        for (const WEND_STATE_FLOW_COUNTER& c : m_names.counters) {
            const uint64_t max = counter_max(c.width);
            if (c.initial_value > max)
                fail("Initial value " + std::to_string(c.initial_value) + " is beyond counter " +
                         fio_quoted_value(c.name) + " (at most " + std::to_string(max) + ")",
                     1);
        }
    }

    // ---- lexer
    void skip_space()
    {
        // Tokens hold no line feeds, so lines need counting only here and where flow() jumps over
        // a header's name.
        while (m_pos < m_text.size() && is_space(m_text[m_pos])) {
            if (m_text[m_pos] == '\n')
                ++m_line;
            ++m_pos;
        }
    }

    // Each token gets the line it starts on; at the end of the text that is the line reached after
    // any trailing space.
    TOKEN lex()
    {
        skip_space();
        TOKEN token;
        token.line = m_line;
        if (m_pos >= m_text.size())
            return token;
        const char c = m_text[m_pos];
        if (is_name_start(c)) {
            const size_t start = m_pos;
            while (m_pos < m_text.size() && is_name_char(m_text[m_pos]))
                ++m_pos;
            token.kind = KIND::NAME;
            token.text = m_text.substr(start, m_pos - start);
            return token;
        }
        // Takes letters along with the digits, so "12ab" is reported whole as an unknown name and
        // not split into 12 and "ab".
        if (is_digit(c)) {
            const size_t start = m_pos;
            while (m_pos < m_text.size() && is_name_char(m_text[m_pos]))
                ++m_pos;
            token.text = m_text.substr(start, m_pos - start);
            for (char d : token.text)
                if (!is_digit(d))
                    fail("Unknown name " + fio_quoted_value(token.text), token.line);
            token.kind = KIND::NUMBER;
            return token;
        }
        // Tried before the single characters: otherwise "<=" would be cut into "<" and a "=" that
        // no token starts with. At the last character compare() sees only one character, which
        // equals none of these.
        static const char* const two[] = {"&&", "||", "<=", ">=", "==", "!="};
        for (const char* op : two) {
            if (m_text.compare(m_pos, 2, op) == 0) {
                m_pos += 2;
                token.kind = KIND::PUNCT;
                token.text = op;
                return token;
            }
        }
        if (c == '(' || c == ')' || c == ';' || c == ':' || c == '!' || c == '<' || c == '>') {
            ++m_pos;
            token.kind = KIND::PUNCT;
            token.text = std::string(1, c);
            return token;
        }
        // Control characters and bytes beyond ASCII are left out of the message, since a lone byte
        // of a UTF-8 sequence is not readable text.
        const unsigned char u = static_cast<unsigned char>(c);
        fail(u >= 0x20 && u < 0x7f ? "Unexpected character \"" + std::string(1, c) + "\""
                                   : std::string("Unexpected character"),
             m_line);
    }

    // Reads ahead by one token, so m_pos then stands behind the token returned. The reference
    // shows the current token only until the next one is read.
    const TOKEN& peek()
    {
        if (!m_has_peek) {
            m_peek = lex();
            m_has_peek = true;
        }
        return m_peek;
    }

    // Returns a copy, which stays valid while later tokens are read. Afterwards m_pos stands right
    // behind this token, which flow() needs to read a header's name from the raw text.
    TOKEN next()
    {
        TOKEN token = peek();
        m_has_peek = false;
        m_prev = token;
        return token;
    }

    bool at(const char* text) { return peek().kind != KIND::END && peek().kind != KIND::NUMBER && peek().text == text; }
    bool at_header() { return peek().kind == KIND::NAME && is_state_keyword(peek().text); }

    // ---- headers: the same rule as the split (a whole word "state", the name up to ":")
    void collect_states()
    {
        // A first pass over the raw text finds the header names, so that goto may name a later state.
        size_t pos = 0;
        // Counts named and unnamed headers alike, so an unnamed second state becomes ST2 even when
        // the first has a name.
        int index = 0;
        while (true) {
            const size_t at = find_header(pos);
            if (at == std::string::npos)
                break;
            // Starts behind the five letters of "state". A header without a colon ends the pass
            // quietly; flow() reports it on reaching it.
            const size_t colon = m_text.find(':', at + 5);
            if (colon == std::string::npos)
                break;
            std::string name = trimmed(m_text.substr(at + 5, colon - at - 5));
            if (name.empty())
                name = "ST" + std::to_string(index + 1);
            // Kept in order, repeats included, for flow() to look up by index; the set beside it
            // only answers whether a name exists. Whether a name is well formed is tested in
            // flow().
            m_header_names.push_back(name);
            m_states.insert(name);
            ++index;
            // Goes on behind the colon, so the word "state" inside a name is not taken for another
            // header.
            pos = colon + 1;
        }
    }

    // Finds "state" as a whole word: "state1" and "mystate" are passed over because a name
    // character touches the word.
    size_t find_header(size_t from) const
    {
        for (size_t at = from; at + 5 <= m_text.size(); ++at) {
            if ((at > 0 && is_name_char(m_text[at - 1])) || (at + 5 < m_text.size() && is_name_char(m_text[at + 5])))
                continue;
            if (is_state_keyword(m_text.substr(at, 5)))
                return at;
        }
        return std::string::npos;
    }

    // Text of nothing but space comes out empty, which the callers read as an unnamed state.
    static std::string trimmed(const std::string& text)
    {
        size_t a = 0, b = text.size();
        while (a < b && is_space(text[a]))
            ++a;
        while (b > a && is_space(text[b - 1]))
            --b;
        return text.substr(a, b - a);
    }

    // ---- grammar
    void flow()
    {
        // Must come before any body is read, or every goto would name an unknown state.
        collect_states();
        if (peek().kind == KIND::END)
            fail("The flow has no state", 1);
        if (!at_header())
            fail("Text before the first state", peek().line);
        std::set<std::string> seen;
        int index = 0;
        while (peek().kind != KIND::END) {
            // A body without "begin" is one statement or one if chain, so a second statement after
            // it ends up here.
            if (!at_header())
                fail("Expected a statement, found " + quoted(peek()), peek().line);
            const TOKEN header = next();
            // Relies on no token having been peeked since the header's word: m_pos still stands
            // right behind it. The name is taken from the raw text because it may be missing.
            const size_t colon = m_text.find(':', m_pos);
            if (colon == std::string::npos)
                fail("Missing \":\" after the state name", header.line);
            const std::string raw = trimmed(m_text.substr(m_pos, colon - m_pos));
            // The jump to the colon passes by skip_space(), so the line feeds in between are
            // counted here to keep later error lines right.
            for (size_t i = m_pos; i < colon; ++i)
                if (m_text[i] == '\n')
                    ++m_line;
            m_pos = colon + 1;
            if (!raw.empty() && !is_valid_name(raw))
                fail("Invalid state name " + fio_quoted_value(raw), header.line);
            // The index matches the first pass, since the word "state" is an error anywhere but in
            // a header and ends the check there.
            const std::string name = static_cast<size_t>(index) < m_header_names.size()
                                         ? m_header_names[static_cast<size_t>(index)]
                                         : "ST" + std::to_string(index + 1);
            // Needs its own set, as m_states already holds all names. Given names can meet made-up
            // ones: a first state named ST2 clashes with an unnamed second.
            if (!seen.insert(name).second)
                fail("Duplicate state name " + fio_quoted_value(name), header.line);
            ++index;
            body();
        }
    }

    // Takes one of three forms: a block, which may be empty, a lone if chain, or a single
    // statement. A header followed by nothing fails in simple().
    void body()
    {
        if (at("begin")) {
            next();
            GROUP group;
            while (!at("end")) {
                if (peek().kind == KIND::END || at_header())
                    fail("Missing \"end\"", peek().kind == KIND::END ? m_line : peek().line);
                // The chain's last branch takes in the statements up to the block's "end", so a
                // block has at most one chain and this group counts just the statements before it.
                if (at("if"))
                    if_chain(true);
                else
                    simple(group);
            }
            next();
            return;
        }
        if (at("if")) {
            if_chain(false);
            return;
        }
        GROUP group;
        simple(group);
    }

    // in_block: the chain stands in the state's begin ... end, where a branch runs on with
    // statements up to the next "else" or the block's "end".
    void if_chain(bool in_block)
    {
        next();  // "if"
        condition_in_parentheses();
        branch(in_block);
        // Each "else if" adds a branch and goes round again; a plain "else" adds the last one and
        // leaves.
        while (at("else")) {
            next();
            if (at("if")) {
                next();
                condition_in_parentheses();
                branch(in_block);
            } else {
                branch(in_block);
                break;
            }
        }
        // Only a plain "else" leaves the loop with another "else" ahead, as in "if (a) trigger;
        // else trigger; else trigger;".
        if (at("else"))
            fail("\"else\" without \"if\"", peek().line);
    }

    // One group spans the action and the statements that run on after it, so a goto inside the
    // branch's begin ... end and another behind it are two in one branch.
    void branch(bool in_block)
    {
        GROUP group;
        action(group);
        if (!in_block)
            return;
        while (!at("end") && !at("else") && peek().kind != KIND::END && !at_header()) {
            if (at("if"))
                fail("Expected a statement, found \"if\"", peek().line);
            simple(group);
        }
    }

    // Leaves the closing parenthesis consumed, so the branch starts at the next token. Depth
    // counts from 1.
    void condition_in_parentheses()
    {
        if (!at("("))
            fail("Missing \"(\" after \"if\"", m_prev.line);
        next();
        cond(1);
        if (!at(")"))
            fail("Missing \")\"", peek().kind == KIND::END ? m_prev.line : peek().line);
        next();
    }

    // Counts into the caller's group, and the block form takes plain statements only, no if chain.
    void action(GROUP& group)
    {
        if (at("begin")) {
            next();
            while (!at("end")) {
                if (peek().kind == KIND::END || at_header())
                    fail("Missing \"end\"", peek().kind == KIND::END ? m_line : peek().line);
                simple(group);
            }
            next();
            return;
        }
        simple(group);
    }

    // Blames the line of the token before, where the semicolon belongs, as the next token may
    // stand several lines further down.
    void semicolon()
    {
        if (!at(";"))
            fail("Missing \";\" after " + fio_quoted_value(m_prev.text), m_prev.line);
        next();
    }

    // The first use in a group sets the mark and the second fails.
    void limit(bool& used, const std::string& message, int line)
    {
        if (used)
            fail(message, line);
        used = true;
    }

    // Reads one statement with its semicolon. Misplaced ")", "end" and "else" are caught first,
    // for a clearer message than that of an unknown name.
    void simple(GROUP& group)
    {
        const TOKEN& p = peek();
        if (p.kind == KIND::PUNCT && p.text == ")")
            fail("Unexpected \")\"", p.line);
        if (p.kind == KIND::NAME && p.text == "end")
            fail("\"end\" without \"begin\"", p.line);
        if (p.kind == KIND::NAME && p.text == "else")
            fail("\"else\" without \"if\"", p.line);
        if (p.kind != KIND::NAME)
            fail("Expected a statement, found " + quoted(p), p.kind == KIND::END ? m_prev.line : p.line);
        // A copy, as the word and its line are still needed for messages after the operand has
        // replaced the peeked token.
        const TOKEN word = next();
        const std::string& w = word.text;
        if (w == "goto") {
            limit(group.go, "More than one \"goto\" in one branch", word.line);
            const TOKEN target = next();
            if (target.kind != KIND::NAME || is_state_keyword(target.text))
                fail("Expected a state, found " + quoted(target),
                     target.kind == KIND::END ? word.line : target.line);
            // The target may be a later state or the state itself, since all names were gathered
            // beforehand.
            if (!is_state(target.text))
                fail(is_known(target.text) ? fio_quoted_value(target.text) + " is not a state"
                                           : "Unknown name " + fio_quoted_value(target.text),
                     target.line);
        } else if (w == "trigger") {
            limit(group.trig, "More than one \"trigger\" in one branch", word.line);
        } else if (w == "segment_trigger") {
            limit(group.segment, "More than one \"segment_trigger\" in one branch", word.line);
        } else if (w == "start_store" || w == "stop_store") {
            limit(group.store, "More than one start_store or stop_store in one branch", word.line);
        } else if (w == "increment" || w == "decrement" || w == "reset") {
            operand(word, "counter", [this](const std::string& n) { return counter(n) != nullptr; });
        } else if (w == "set" || w == "clear") {
            operand(word, "flag", [this](const std::string& n) { return is_flag(n); });
        } else if (w == "if") {
            // Reached when a branch opens with "if" or has one within its own begin ... end:
            // chains do not nest.
            fail("Expected a statement, found \"if\"", word.line);
        } else {
            fail(is_known(w) ? "Expected a statement, found " + fio_quoted_value(w)
                             : "Unknown name " + fio_quoted_value(w),
                 word.line);
        }
        semicolon();
    }

    // Tells three failures apart: no name at all, a known name of another kind, and an unknown
    // name. is_kind decides which names pass; kind only words the message.
    template <class IS_KIND>
    void operand(const TOKEN& word, const char* kind, IS_KIND is_kind)
    {
        const TOKEN name = next();
        if (name.kind != KIND::NAME || is_state_keyword(name.text))
            fail(std::string("Expected a ") + kind + ", found " + quoted(name),
                 name.kind == KIND::END ? word.line : name.line);
        if (!is_kind(name.text))
            fail(is_known(name.text) ? fio_quoted_value(name.text) + " is not a " + kind
                                     : "Unknown name " + fio_quoted_value(name.text),
                 name.line);
    }

    // "||" binds loosest: "a || b && c" is read as a, then "b && c" in and_cond(). Depth grows
    // with "!" and parentheses, not along a row of operators, so it bounds the recursion and with
    // it the stack a text can use.
    void cond(int depth)
    {
        if (depth > wend_state_flow::MAX_NESTING)
            fail("Conditions nested too deeply", peek().line);
        and_cond(depth);
        while (at("||")) {
            next();
            and_cond(depth);
        }
    }

    void and_cond(int depth)
    {
        unary(depth);
        while (at("&&")) {
            next();
            unary(depth);
        }
    }

    // "!" takes the whole operand behind it, comparison included: "!c == 3" negates "c == 3". Each
    // "!" costs a level, so in "!!a" at depth 1 the name is read at depth 3.
    void unary(int depth)
    {
        if (depth > wend_state_flow::MAX_NESTING)
            fail("Conditions nested too deeply", peek().line);
        if (at("!")) {
            next();
            unary(depth + 1);
            return;
        }
        if (at("(")) {
            next();
            cond(depth + 1);
            if (!at(")"))
                fail("Missing \")\"", peek().kind == KIND::END ? m_prev.line : peek().line);
            next();
            return;
        }
        const TOKEN& p = peek();
        if (p.kind != KIND::NAME || is_state_keyword(p.text))
            fail("Expected a condition, found " + quoted(p), p.kind == KIND::END ? m_prev.line : p.line);
        const TOKEN name = next();
        // Conditions and flags are looked up before counters, so a name in both lists stands alone
        // here and may not be compared.
        if (is_condition(name.text) || is_flag(name.text)) {
            if (is_compare(peek()))
                fail(fio_quoted_value(name.text) + " cannot be compared", peek().line);
            return;
        }
        // A counter is the opposite case: it has no truth value of its own and needs an operator
        // and a number.
        const WEND_STATE_FLOW_COUNTER* c = counter(name.text);
        if (c == nullptr)
            fail(is_state(name.text) ? "Expected a condition, found " + fio_quoted_value(name.text)
                                     : "Unknown name " + fio_quoted_value(name.text),
                 name.line);
        if (!is_compare(peek()))
            fail("Missing comparison after counter " + fio_quoted_value(name.text),
                 peek().kind == KIND::END ? name.line : peek().line);
        const TOKEN op = next();
        const TOKEN number = next();
        if (number.kind != KIND::NUMBER)
            fail("Missing number after " + fio_quoted_value(op.text), number.kind == KIND::END ? op.line : number.line);
        uint64_t value = 0;
        bool too_large = false;
        for (char d : number.text) {
            if (value > (UINT64_MAX - 9) / 10) {
                too_large = true;
                break;
            }
            value = value * 10 + static_cast<uint64_t>(d - '0');
        }
        // The limit is the same for every operator: with 8 bits 255 passes, while 256 is refused
        // even in "c < 256".
        const uint64_t max = counter_max(c->width);
        if (too_large || value > max)
            fail("Value " + fio_quoted_value(number.text, "") + " is beyond counter " + fio_quoted_value(c->name) +
                     " (at most " + std::to_string(max) + ")",
                 number.line);
    }

    static bool is_compare(const TOKEN& token)
    {
        if (token.kind != KIND::PUNCT)
            return false;
        const std::string& t = token.text;
        return t == "<" || t == "<=" || t == "==" || t == "!=" || t == ">=" || t == ">";
    }

    // Both belong to the caller.
    const std::string& m_text;
    const WEND_STATE_FLOW_NAMES& m_names;
    std::set<std::string> m_states;
    // Indexed by the header's place in the text, with made-up names filled in.
    std::vector<std::string> m_header_names;
    size_t m_pos = 0;
    // The line m_pos stands on, which a peeked token may already have moved ahead.
    int m_line = 1;
    int m_last_line = 1;
    // Meaningful only while m_has_peek is set.
    TOKEN m_peek;
    // The token last taken by next(), which gives the line for something missing behind it.
    TOKEN m_prev;
    bool m_has_peek = false;
    std::string m_message;
    int m_error_line = 1;
};

} // namespace

// Each call has a checker of its own, so calls share no state, and the references it keeps last no
// longer than the call.
bool wend_check_state_flow(const std::string& text, const WEND_STATE_FLOW_NAMES& names, std::string* message,
                           int* line)
{
    CHECKER checker(text, names);
    return checker.run(message, line);
}
