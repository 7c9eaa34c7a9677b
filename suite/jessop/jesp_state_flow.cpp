// The device's run of a state-based trigger flow: the flow text, accepted by the same check
// the editor runs, read into states of statements and run once per sample.
#include "jesp_condition.h"

#include "wend_data_trigger.h"
#include "wend_state_flow_checker.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// stored_flow searches the trigger's state-machine tree for this attribute name; it must match the
// stored name exactly.
constexpr const char* FLOW_ATTRIBUTE = "state_machine_flow_expression";
// What a trigger whose flow was never written holds: one state with an empty body, which
// the editor shows as "trigger;".
constexpr const char* DEFAULT_FLOW = "state ST1:\ntrigger;";

// A condition of an "if": "!", "&&", "||", a trigger level, a flag or a counter comparison.
struct TEST
{
    enum KIND { NOT, AND, OR, LEVEL, FLAG, COUNTER };
    // The order is that of the compares table in unary, which casts a table position to this type:
    // ">=" stands at position 4 and becomes GREATER_OR_EQUAL. NO_COMPARE stays last because it
    // also bounds that loop.
    enum COMPARE { LESS, LESS_OR_EQUAL, EQUAL, NOT_EQUAL, GREATER_OR_EQUAL, GREATER, NO_COMPARE };
    KIND kind = LEVEL;
    int index = 0;                // LEVEL: level; FLAG, COUNTER: the resource
    COMPARE compare = NO_COMPARE; // COUNTER
    uint64_t value = 0;           // COUNTER
    std::vector<int> operands;    // NOT, AND, OR: tests of the same flow
};

// One effect of a flow. The meaning of index depends on kind, and the kinds from TRIGGER to
// STOP_STORE leave it 0.
struct STATEMENT
{
    // From INCREMENT on, a statement changes a counter or a flag.
    enum KIND { GOTO, TRIGGER, SEGMENT_TRIGGER, START_STORE, STOP_STORE, INCREMENT, DECREMENT, RESET, SET, CLEAR };
    KIND kind = TRIGGER;
    int index = 0;      // GOTO: state; counters and flags
    std::string target; // GOTO, until every state is known
};

// One arm of an if chain; test is an index into FLOW::tests.
struct BRANCH
{
    int test = -1; // -1: "else"
    std::vector<STATEMENT> statements;
};

struct STATE
{
    std::string name;
    std::vector<STATEMENT> statements; // run on every sample in the state
    std::vector<BRANCH> branches;      // the if chain: the first that holds runs
};

// The parsed flow. Tests refer to each other by index into one shared vector, and a test is added
// only after its operands, so an operand's index is smaller than its user's and evaluation cannot
// loop.
struct FLOW
{
    std::vector<STATE> states;
    std::vector<TEST> tests;
    // Condition indexes in the order the flow first reads them, each once; make builds one level
    // for each entry.
    std::vector<int> levels_used;
    // Turns false as soon as a start_store is parsed anywhere in the flow, even in a state the run
    // never enters.
    bool starts_storing = true;
};

bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// READER::token uses this for names and numbers alike, so a token may begin with a digit.
bool is_name_char(char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Setting bit 0x20 folds upper case to lower, so "STATE" and "State" match too. The other keywords
// are compared exactly as written.
bool is_state_keyword(const std::string& word)
{
    if (word.size() != 5)
        return false;
    for (size_t i = 0; i < 5; ++i)
        if ((word[i] | 0x20) != "state"[i])
            return false;
    return true;
}

std::string trimmed(const std::string& text)
{
    size_t a = 0, b = text.size();
    while (a < b && is_space(text[a]))
        ++a;
    while (b > a && is_space(text[b - 1]))
        --b;
    return text.substr(a, b - a);
}

// Reads a flow the checker accepted; its tokens are the checker's.
class READER
{
public:
    // Keeps references only: the text and the names must outlive the reader. The names must also
    // be the ones the text was checked with, since the indexes stored in the flow are positions in
    // their lists.
    READER(const std::string& text, const WEND_STATE_FLOW_NAMES& names) : m_text(text), m_names(names) {}

    // Works in two passes: first every state is parsed, then the goto targets are turned into
    // state indexes. On failure the flow is left partly filled and must not be used.
    bool read(FLOW* flow, std::string* error)
    {
        m_flow = flow;
        while (true) {
            const std::string word = token();
            if (word.empty())
                break;
            if (!is_state_keyword(word))
                return fail(error, "\"" + word + "\" where a state begins");
            // The name is the raw text up to the colon rather than a token; after "state ST1:" the
            // scan goes on behind the colon.
            const size_t colon = m_text.find(':', m_pos);
            if (colon == std::string::npos)
                return fail(error, "a state without \":\"");
            STATE state;
            state.name = trimmed(m_text.substr(m_pos, colon - m_pos));
            // A state without a name is called after its position: the second state of the flow
            // becomes "ST2".
            if (state.name.empty())
                state.name = "ST" + std::to_string(flow->states.size() + 1);
            m_pos = colon + 1;
            if (!body(&state))
                return fail(error, m_error);
            flow->states.push_back(std::move(state));
        }
        if (flow->states.empty())
            return fail(error, "the flow has no state");
        // Only now are all states known; a goto may name a state written further down.
        for (STATE& state : flow->states) {
            if (!resolve(&state.statements))
                return fail(error, m_error);
            for (BRANCH& branch : state.branches)
                if (!resolve(&branch.statements))
                    return fail(error, m_error);
        }
        return true;
    }

private:
    static bool fail(std::string* error, const std::string& why)
    {
        if (error)
            *error = why;
        return false;
    }

    // The next token without taking it: a name, a number or an operator; empty at the end.
    std::string peek()
    {
        const size_t saved = m_pos;
        std::string t = token();
        m_pos = saved;
        return t;
    }

    // Takes the next token and moves m_pos past it: "c1>=10" gives "c1", ">=" and "10". Whatever
    // is neither a name, a number nor a two-character operator comes back as a single character.
    std::string token()
    {
        while (m_pos < m_text.size() && is_space(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size())
            return std::string();
        const size_t start = m_pos;
        if (is_name_char(m_text[m_pos])) {
            while (m_pos < m_text.size() && is_name_char(m_text[m_pos]))
                ++m_pos;
            return m_text.substr(start, m_pos - start);
        }
        // Tried before the single character, or "<=" would fall apart into "<" and "=".
        for (const char* two : {"&&", "||", "<=", ">=", "==", "!="})
            if (m_text.compare(m_pos, 2, two) == 0) {
                m_pos += 2;
                return two;
            }
        ++m_pos;
        return m_text.substr(start, 1);
    }

    // Takes the token only when it matches and sets no error, which suits optional parts such as
    // "&&". expect, in contrast, takes the token in either case and records the mismatch in
    // m_error.
    bool take(const char* what)
    {
        if (peek() != what)
            return false;
        token();
        return true;
    }

    bool expect(const char* what)
    {
        const std::string t = token();
        if (t == what)
            return true;
        m_error = std::string("expected \"") + what + "\", found \"" + t + "\"";
        return false;
    }

    // True at the end of the text or before the next "state". The statement loops ask this so that
    // a missing "end" does not let them run on into the following state.
    bool at_state_end()
    {
        const std::string t = peek();
        return t.empty() || is_state_keyword(t);
    }

    // A body takes one of three forms: a begin ... end block of plain statements with at most one
    // if chain after them, a bare if chain, or a single statement.
    bool body(STATE* state)
    {
        if (peek() == "begin") {
            token();
            while (peek() != "end" && peek() != "if") {
                if (at_state_end()) {
                    m_error = "a \"begin\" without \"end\"";
                    return false;
                }
                if (!simple(&state->statements))
                    return false;
            }
            if (peek() == "if" && !chain(state, true))
                return false;
            return expect("end");
        }
        if (peek() == "if")
            return chain(state, false);
        return simple(&state->statements);
    }

    // Reads "else if" by looping, not by recursion, so the whole chain becomes one flat list of
    // branches in the order they are tried. in_block tells action whether the chain stands inside
    // the state's begin ... end.
    bool chain(STATE* state, bool in_block)
    {
        token(); // "if"
        while (true) {
            BRANCH branch;
            // The parts are read strictly from left to right, and the first that fails stops the
            // rest, so m_error keeps the reason of the first fault.
            if (!expect("(") || (branch.test = condition(1)) < 0 || !expect(")") || !action(&branch.statements, in_block))
                return false;
            state->branches.push_back(std::move(branch));
            if (peek() != "else")
                return true;
            token();
            if (peek() == "if") {
                token();
                continue;
            }
            // Its test stays -1, which step takes as holding; nothing can follow it in the chain.
            BRANCH otherwise;
            if (!action(&otherwise.statements, in_block))
                return false;
            state->branches.push_back(std::move(otherwise));
            return true;
        }
    }

    // In a state's begin ... end a branch runs on with the statements up to "else" or "end".
    bool action(std::vector<STATEMENT>* out, bool in_block)
    {
        if (peek() == "begin") {
            token();
            while (peek() != "end") {
                if (at_state_end()) {
                    m_error = "a \"begin\" without \"end\"";
                    return false;
                }
                if (!simple(out))
                    return false;
            }
            token();
        } else if (!simple(out)) {
            return false;
        }
        // In "begin if (a) trigger; goto ST2; end" the goto belongs to the branch and runs only
        // when a holds. Without the block a branch ends after its one statement or its own begin
        // ... end.
        while (in_block && peek() != "end" && peek() != "else" && !at_state_end())
            if (!simple(out))
                return false;
        return true;
    }

    // Reads one statement with its closing ";". The statement is appended before the ";" is
    // checked, which does no harm because a failure ends the whole read.
    bool simple(std::vector<STATEMENT>* out)
    {
        const std::string word = token();
        STATEMENT s;
        if (word == "goto") {
            s.kind = STATEMENT::GOTO;
            // Kept as text, because the target state may not have been read yet; resolve fills in
            // the index.
            s.target = token();
        } else if (word == "trigger") {
            s.kind = STATEMENT::TRIGGER;
        } else if (word == "segment_trigger") {
            s.kind = STATEMENT::SEGMENT_TRIGGER;
        } else if (word == "start_store") {
            s.kind = STATEMENT::START_STORE;
            // A flow that switches storing on somewhere begins with storing off, otherwise the
            // statement would have nothing to switch.
            m_flow->starts_storing = false;
        } else if (word == "stop_store") {
            s.kind = STATEMENT::STOP_STORE;
        } else if (word == "increment" || word == "decrement" || word == "reset") {
            s.kind = word == "increment" ? STATEMENT::INCREMENT
                                         : word == "decrement" ? STATEMENT::DECREMENT : STATEMENT::RESET;
            if ((s.index = counter(token())) < 0)
                return false;
        } else if (word == "set" || word == "clear") {
            s.kind = word == "set" ? STATEMENT::SET : STATEMENT::CLEAR;
            if ((s.index = flag(token())) < 0)
                return false;
        } else {
            m_error = "\"" + word + "\" is not a statement";
            return false;
        }
        out->push_back(std::move(s));
        return expect(";");
    }

    // The position found here also indexes the run's counter values and limits, as make hands
    // STATE_FLOW the same list. Returns -1 with m_error set for an unknown name.
    int counter(const std::string& name)
    {
        for (size_t i = 0; i < m_names.counters.size(); ++i)
            if (m_names.counters[i].name == name)
                return static_cast<int>(i);
        m_error = "\"" + name + "\" is not a counter";
        return -1;
    }

    // The position also indexes the initial flag values, which make collects in the same order as
    // the names. Returns -1 with m_error set for an unknown name.
    int flag(const std::string& name)
    {
        for (size_t i = 0; i < m_names.flags.size(); ++i)
            if (m_names.flags[i] == name)
                return static_cast<int>(i);
        m_error = "\"" + name + "\" is not a flag";
        return -1;
    }

    // Returns the index of the new test. Callers add the operands first, which keeps the order
    // holds relies on to end its recursion.
    int add(TEST test)
    {
        m_flow->tests.push_back(std::move(test));
        return static_cast<int>(m_flow->tests.size()) - 1;
    }

    // cond = and_cond { "||" and_cond }; the index of its test, -1 on a fault.
    int condition(int depth)
    {
        TEST any;
        any.kind = TEST::OR;
        do {
            TEST all;
            all.kind = TEST::AND;
            do {
                const int u = unary(depth);
                if (u < 0)
                    return -1;
                all.operands.push_back(u);
            } while (take("&&"));
            // A lone operand is passed on without a wrapper. "a && b || c" adds a as 0, b as 1,
            // the AND of 0 and 1 as 2, c as 3 and the OR of 2 and 3 as 4, and 4 is returned.
            any.operands.push_back(all.operands.size() == 1 ? all.operands[0] : add(std::move(all)));
        } while (take("||"));
        return any.operands.size() == 1 ? any.operands[0] : add(std::move(any));
    }

    // Reads a negation, a parenthesised condition, a level, a flag or a counter comparison. Names
    // are looked up in that order, so a level hides a flag or counter of the same name.
    int unary(int depth)
    {
        // Each "!" and each "(" goes one deeper; the bound keeps a long run of them from
        // exhausting the stack.
        if (depth > wend_state_flow::MAX_NESTING) {
            m_error = "conditions nested too deeply";
            return -1;
        }
        const std::string t = token();
        if (t == "!") {
            TEST test;
            test.kind = TEST::NOT;
            // Negates just the next operand: "!a && b" means "(!a) && b".
            const int operand = unary(depth + 1);
            if (operand < 0)
                return -1;
            test.operands.push_back(operand);
            return add(std::move(test));
        }
        if (t == "(") {
            // Parentheses add no test of their own; they only group, so the inner index is
            // returned as it is.
            const int inner = condition(depth + 1);
            return inner < 0 || !expect(")") ? -1 : inner;
        }
        TEST test;
        for (size_t i = 0; i < m_names.conditions.size(); ++i)
            if (m_names.conditions[i] == t) {
                test.kind = TEST::LEVEL;
                test.index = static_cast<int>(i);
                // A level read several times is listed once, so that it is built and stepped once
                // per sample.
                bool known = false;
                for (int l : m_flow->levels_used)
                    known = known || l == test.index;
                if (!known)
                    m_flow->levels_used.push_back(test.index);
                return add(std::move(test));
            }
        for (size_t i = 0; i < m_names.flags.size(); ++i)
            if (m_names.flags[i] == t) {
                test.kind = TEST::FLAG;
                test.index = static_cast<int>(i);
                return add(std::move(test));
            }
        if ((test.index = counter(t)) < 0)
            return -1;
        test.kind = TEST::COUNTER;
        const std::string compare = token();
        const char* const compares[] = {"<", "<=", "==", "!=", ">=", ">"};
        // An operator outside the table leaves NO_COMPARE, for which holds answers false.
        for (int c = 0; c < TEST::NO_COMPARE; ++c)
            if (compare == compares[c])
                test.compare = static_cast<TEST::COMPARE>(c);
        const std::string number = token();
        test.value = 0;
        for (char d : number) {
            // The limit is 1844674407370955160, so that multiplying by ten and adding a digit up
            // to 9 cannot overflow. The largest value read is therefore 18446744073709551609.
            if (d < '0' || d > '9' || test.value > (UINT64_MAX - 9) / 10) {
                m_error = "\"" + number + "\" is not a counter value";
                return -1;
            }
            test.value = test.value * 10 + static_cast<uint64_t>(d - '0');
        }
        return add(std::move(test));
    }

    // Replaces goto names by state indexes. When two states share a name, the first one is taken.
    bool resolve(std::vector<STATEMENT>* statements)
    {
        for (STATEMENT& s : *statements) {
            if (s.kind != STATEMENT::GOTO)
                continue;
            s.index = -1;
            for (size_t i = 0; i < m_flow->states.size() && s.index < 0; ++i)
                if (m_flow->states[i].name == s.target)
                    s.index = static_cast<int>(i);
            if (s.index < 0) {
                m_error = "\"" + s.target + "\" is not a state";
                return false;
            }
        }
        return true;
    }

    const std::string& m_text;
    const WEND_STATE_FLOW_NAMES& m_names;
    FLOW* m_flow = nullptr;
    size_t m_pos = 0;
    std::string m_error;
};

// Statements run in the order written. Conditions read the flags and counters as they were
// when the sample began; what the statements change holds from the next sample on, except
// that start_store and stop_store decide already whether this sample is stored.
class STATE_FLOW : public JESP_STATE_FLOW
{
public:
    // level_of_condition: for each condition, its entry of levels (-1: the flow does not read it).
    STATE_FLOW(FLOW flow, std::vector<std::unique_ptr<JESP_CONDITION>> levels, std::vector<int> level_of_condition,
               std::vector<int> flags, std::vector<WEND_STATE_FLOW_COUNTER> counters)
        : m_flow(std::move(flow)), m_levels(std::move(levels)), m_level_of_condition(std::move(level_of_condition)),
          m_initial_flags(std::move(flags)), m_counter_limits(std::move(counters))
    {
        // The values need their full size before the first step, and reset comes last because it
        // sets the state, flags, counters and storing that a run starts from.
        m_level_values.assign(m_levels.size(), 0);
        find_triggering_states();
        reset();
    }

    // Says whether a trigger statement can still be reached from the current state by some chain
    // of gotos, whatever the conditions on the way.
    bool can_hold() const override { return m_triggering[static_cast<size_t>(m_state)] != 0; }

    bool step(const SAMPLE& sample) override
    {
        // Every level runs on every sample, whether the current state reads it or not, so
        // that its edges and counters follow the design.
        for (size_t l = 0; l < m_levels.size(); ++l)
            m_level_values[l] = m_levels[l] && m_levels[l]->step(sample);
        m_writing = false;
        // Without a goto the flow stays where it is.
        m_next_state = m_state;
        bool fired = false;
        const STATE& state = m_flow.states[static_cast<size_t>(m_state)];
        // These run before the if chain, so a goto or a storing change in the chosen branch
        // overrides one made here.
        run(state.statements, &fired);
        for (const BRANCH& branch : state.branches)
            if (branch.test < 0 || holds(branch.test)) {
                run(branch.statements, &fired);
                break;
            }
        // Makes the changes visible to the next sample. The old values left in the next vectors do
        // not matter: run copies over them before it writes again.
        if (m_writing) {
            m_flags.swap(m_next_flags);
            m_counters.swap(m_next_counters);
        }
        m_state = m_next_state;
        return fired;
    }

    // Brings the levels back to their start as well as the flow itself. The m_next members are
    // left alone, since they are set again before they are read.
    void reset() override
    {
        for (auto& level : m_levels)
            if (level)
                level->reset();
        m_state = 0;
        m_flags = m_initial_flags;
        m_counters.clear();
        // An initial value wider than the counter loses its high bits: 20 in a 4-bit counter
        // starts as 4.
        for (const WEND_STATE_FLOW_COUNTER& c : m_counter_limits)
            m_counters.push_back(c.initial_value & limit(c));
        m_storing = m_flow.starts_storing;
    }

    bool storing() const override { return m_storing; }

private:
    // The highest value a counter of this width holds, also used as its mask: 15 for width 4.
    // Widths from 64 up are handled apart because shifting a 64-bit value by 64 is undefined.
    static uint64_t limit(const WEND_STATE_FLOW_COUNTER& c)
    {
        return c.width >= 64 ? ~uint64_t(0) : (uint64_t(1) << c.width) - 1;
    }

    // Evaluates a test recursively against m_flags and m_counters, never the next vectors, so that
    // a change made earlier in the same sample is not seen.
    bool holds(int index) const
    {
        const TEST& t = m_flow.tests[static_cast<size_t>(index)];
        switch (t.kind) {
        case TEST::NOT:
            return !holds(t.operands[0]);
        case TEST::AND:
            for (int o : t.operands)
                if (!holds(o))
                    return false;
            return true;
        case TEST::OR:
            for (int o : t.operands)
                if (holds(o))
                    return true;
            return false;
        case TEST::LEVEL:
            // The -1 check must come first, as the entry is then used as an index into
            // m_level_values.
            return m_level_of_condition[static_cast<size_t>(t.index)] >= 0 &&
                   m_level_values[static_cast<size_t>(m_level_of_condition[static_cast<size_t>(t.index)])];
        case TEST::FLAG:
            return m_flags[static_cast<size_t>(t.index)] != 0;
        case TEST::COUNTER: {
            const uint64_t v = m_counters[static_cast<size_t>(t.index)];
            switch (t.compare) {
            case TEST::LESS: return v < t.value;
            case TEST::LESS_OR_EQUAL: return v <= t.value;
            case TEST::EQUAL: return v == t.value;
            case TEST::NOT_EQUAL: return v != t.value;
            case TEST::GREATER_OR_EQUAL: return v >= t.value;
            case TEST::GREATER: return v > t.value;
            case TEST::NO_COMPARE: return false;
            }
            return false;
        }
        }
        return false;
    }

    // Counters count round within their width.
    void run(const std::vector<STATEMENT>& statements, bool* fired)
    {
        for (const STATEMENT& s : statements) {
            const size_t i = static_cast<size_t>(s.index);
            // Most samples change no flag or counter: copied only for the first that does.
            if (!m_writing && s.kind >= STATEMENT::INCREMENT) {
                m_next_flags = m_flags;
                m_next_counters = m_counters;
                m_writing = true;
            }
            switch (s.kind) {
            // The last goto that runs in a sample decides the next state.
            case STATEMENT::GOTO: m_next_state = s.index; break;
            case STATEMENT::TRIGGER:
            case STATEMENT::SEGMENT_TRIGGER: *fired = true; break;
            case STATEMENT::START_STORE: m_storing = true; break;
            case STATEMENT::STOP_STORE: m_storing = false; break;
            // Works on the next value, so two increments in one sample add two. With width 4, 15 +
            // 1 gives 16, and masked with 15 that is 0.
            case STATEMENT::INCREMENT: m_next_counters[i] = (m_next_counters[i] + 1) & limit(m_counter_limits[i]); break;
            // Unsigned arithmetic takes 0 - 1 to all ones; the mask cuts this to the counter's
            // highest value, 15 for width 4.
            case STATEMENT::DECREMENT: m_next_counters[i] = (m_next_counters[i] - 1) & limit(m_counter_limits[i]); break;
            case STATEMENT::RESET:
                m_next_counters[i] = m_counter_limits[i].initial_value & limit(m_counter_limits[i]);
                break;
            case STATEMENT::SET: m_next_flags[i] = 1; break;
            case STATEMENT::CLEAR: m_next_flags[i] = 0; break;
            }
        }
    }

    // Marks the states from which a trigger statement can still be reached.
    void find_triggering_states()
    {
        // Collects each state's goto targets and marks the states that hold a trigger statement
        // themselves, then passes the marks backwards along the gotos. Branch conditions are
        // ignored, so a mark means a trigger may come, not that it will.
        const size_t n = m_flow.states.size();
        std::vector<std::vector<int>> next(n);
        m_triggering.assign(n, 0);
        auto read = [&](size_t from, const std::vector<STATEMENT>& statements) {
            for (const STATEMENT& st : statements) {
                if (st.kind == STATEMENT::GOTO)
                    next[from].push_back(st.index);
                else if (st.kind == STATEMENT::TRIGGER || st.kind == STATEMENT::SEGMENT_TRIGGER)
                    m_triggering[from] = 1;
            }
        };
        for (size_t i = 0; i < n; ++i) {
            read(i, m_flow.states[i].statements);
            for (const BRANCH& b : m_flow.states[i].branches)
                read(i, b.statements);
        }
        // A state triggers when one it can go to does: repeat until nothing changes.
        for (bool changed = true; changed;) {
            // With ST1 going to ST2, ST2 to ST3 and a trigger in ST3, the first pass marks ST2,
            // the second ST1, and the third finds nothing new. Marks are never taken back, so the
            // loop ends even when gotos form a circle.
            changed = false;
            for (size_t i = 0; i < n; ++i)
                for (int j : next[i])
                    if (!m_triggering[i] && m_triggering[static_cast<size_t>(j)])
                        m_triggering[i] = 1, changed = true;
        }
    }

    FLOW m_flow;
    // One entry per state, fixed after construction.
    std::vector<uint8_t> m_triggering;
    std::vector<std::unique_ptr<JESP_CONDITION>> m_levels;
    std::vector<int> m_level_of_condition;
    std::vector<uint8_t> m_level_values;
    std::vector<int> m_initial_flags;
    std::vector<WEND_STATE_FLOW_COUNTER> m_counter_limits;
    // m_next_state collects the gotos of a sample while m_state stays put; step assigns it at the
    // end.
    int m_state = 0, m_next_state = 0;
    std::vector<int> m_flags, m_next_flags;
    std::vector<uint64_t> m_counters, m_next_counters;
    // Whether the next vectors already hold this sample's copy; cleared at the start of each step.
    bool m_writing = false;
    bool m_storing = true;
};

// The flow's text as the trigger stores it (the state-machine object's attribute).
const std::string* stored_flow(const WEND_DATA_TREE_NODE* node)
{
    // Searches depth first, a node's own attributes before its children, and returns the first
    // match. The result points into the tree and is valid only as long as the tree is; null means
    // no flow was stored.
    if (node == nullptr)
        return nullptr;
    for (int i = 0; i < node->get_attribute_count(); ++i)
        if (node->get_attribute_name(i) == FLOW_ATTRIBUTE)
            return &node->get_attribute_value(i);
    for (int c = 0; c < node->get_child_count(); ++c)
        if (const std::string* text = stored_flow(node->get_child(c)))
            return text;
    return nullptr;
}

// Line n (from 1) of the text without its leading and trailing blanks, so that the user finds
// it without counting; empty past the end.
std::string line_text(const std::string& text, int n)
{
    size_t start = 0;
    for (int l = 1; l < n; ++l) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    // On the last line find gives npos; the length is then larger than what is left and substr
    // stops at the end of the text.
    std::string line = text.substr(start, text.find('\n', start) - start);
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

} // namespace

// Builds the run in a fixed order: fetch the text, collect the names, check, read, then make the
// levels. Any failure returns null with the reason in error; error_line is nonzero only when the
// check itself reports a line.
std::unique_ptr<JESP_STATE_FLOW> JESP_STATE_FLOW::make(const WEND_DATA_TRIGGER* trigger, bool, const LEVEL_MAKER& make_level,
                                                       const JESP_RESOLVER&, std::string* error, int* error_line)
{
    if (error_line)
        *error_line = 0;
    auto refuse = [error](const std::string& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (trigger == nullptr)
        return refuse("no trigger");
    const std::string* stored = stored_flow(trigger->get_state_machine_tree());
    std::string text = stored ? *stored : std::string(DEFAULT_FLOW);
    // The check reads LF line ends, as the file stores them.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());

    // The names the editor's check knows: level names, flags and counters.
    WEND_STATE_FLOW_NAMES names;
    const WEND_DATA_TRIGGER_LEVELS& settings = trigger->get_level_settings();
    // A level without a name, or beyond the settings' range, gets a numbered one: level index 1
    // becomes "condition2". Every level is listed, since positions in this list serve as level
    // numbers later.
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level)
        names.conditions.push_back(level < WEND_DATA_TRIGGER_LEVELS::LEVELS && settings.has_name[level]
                                       ? settings.name[level]
                                       : "condition" + std::to_string(level + 1));
    const WEND_DATA_STATE_FLOW_RESOURCES& resources = trigger->get_state_flow_resources();
    std::vector<int> flags;
    for (int i = 0; i < resources.get_flag_count(); ++i) {
        names.flags.push_back(resources.get_flag(i)->name);
        // Reduced to 0 or 1, the values that set and clear write.
        flags.push_back(resources.get_flag(i)->initial_value != 0 ? 1 : 0);
    }
    for (int i = 0; i < resources.get_counter_count(); ++i) {
        const WEND_DATA_STATE_FLOW_RESOURCES::COUNTER* c = resources.get_counter(i);
        names.counters.push_back({c->name, c->width, c->initial_value});
    }
    std::string message;
    int line = 0;
    // Must come before the reader, which relies on accepted text and reports no line of its own.
    if (!wend_check_state_flow(text, names, &message, &line)) {
        if (error_line)
            *error_line = line;
        return refuse("the state flow does not check: " + message + " (line " + std::to_string(line) + ": \"" +
                      line_text(text, line) + "\")");
    }

    FLOW flow;
    READER reader(text, names);
    if (!reader.read(&flow, &message))
        return refuse("the state flow does not read: " + message);
    // Only the levels the flow reads are made; each runs on every sample.
    std::vector<std::unique_ptr<JESP_CONDITION>> levels;
    // Maps a condition to its place in levels. With three conditions and a flow that reads level 2
    // and then level 0, it ends as 1, -1, 0.
    std::vector<int> level_of_condition(names.conditions.size(), -1);
    for (int level : flow.levels_used) {
        // Without a maker, a flow that reads any level is refused, while one that reads none can
        // still be built.
        std::unique_ptr<JESP_CONDITION> condition = make_level ? make_level(level) : nullptr;
        if (!condition)
            return refuse("the flow reads " + names.conditions[static_cast<size_t>(level)] +
                          ", which the device cannot evaluate");
        level_of_condition[static_cast<size_t>(level)] = static_cast<int>(levels.size());
        levels.push_back(std::move(condition));
    }
    return std::make_unique<STATE_FLOW>(std::move(flow), std::move(levels), std::move(level_of_condition),
                                        std::move(flags), names.counters);
}
