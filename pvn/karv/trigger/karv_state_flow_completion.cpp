/*
 * Works out which words may follow the text cursor by looking at the tokens before it, without
 * parsing the whole program. karv_get_completion_list tokenizes the text, and karv_get_next_tokens
 * chooses entries from the last token and the one before it. Where these two are not enough, the
 * predicates scan back through the list to find the enclosing block, branch or condition, and to
 * drop statements already used. The statement list and the pattern cache are what outlives a call.
 */
#include "trigger/karv_state_flow_completion.h"

#include <QRegularExpression>

#include "core/karv_internal_error.h"

namespace {
// The full set, for places where no statement has been used yet. An entry ending in a blank still
// needs an operand; one ending in ";" is complete.
const QStringList& statement_list()
{
    static const QStringList list = {
        QStringLiteral("goto "),     QStringLiteral("start_store;"), QStringLiteral("stop_store;"),
        QStringLiteral("trigger;"),  QStringLiteral("segment_trigger;"), QStringLiteral("increment "),
        QStringLiteral("decrement "), QStringLiteral("clear "),      QStringLiteral("set "),
        QStringLiteral("reset "),
    };
    return list;
}

// The cache is keyed by the pointer, not by the characters, so the pattern must be a string
// literal: it stays valid and keeps its text. A buffer reused for another pattern would find the
// expression of the first.
bool matches(const char* pattern, const QString& token)
{
    // Whole-token classes; the default names only (ST1, condition1, f1, c1).
    static QHash<const char*, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        it = cache.insert(pattern, QRegularExpression(QString::fromLatin1(pattern)));
    }
    return it->match(token).hasMatch();
}

// These tests take whole tokens: "c12" is a counter, "c" and "c1x" are not.
bool is_counter(const QString& t) { return matches("^c\\d+$", t); }
bool is_flag(const QString& t) { return matches("^f\\d+$", t); }
bool is_condition(const QString& t) { return matches("^condition\\d+$", t); }
bool is_state(const QString& t) { return matches("^ST\\d+$", t); }
bool is_number(const QString& t) { return matches("^\\d+$", t); }
bool is_comparison(const QString& t) { return matches("^(<|<=|==|!=|>=|>)$", t); }

// The statements of a branch or a block, each left out once the branch has one.
void append_limited_statements(const QStringList& tokens, QStringList* out)
{
    // The words are looked up as tokens, so without the blank or ";" that the offered entries
    // carry.
    if (!karv_is_used_in_branch(tokens, QStringLiteral("goto"))) {
        out->append(QStringLiteral("goto "));
    }
    // Either of the two rules out both, so a branch gets one store statement at most from this
    // list.
    if (!karv_is_used_in_branch(tokens, QStringLiteral("start_store")) &&
        !karv_is_used_in_branch(tokens, QStringLiteral("stop_store"))) {
        out->append(QStringLiteral("start_store;"));
        out->append(QStringLiteral("stop_store;"));
    }
    if (!karv_is_used_in_branch(tokens, QStringLiteral("trigger"))) {
        out->append(QStringLiteral("trigger;"));
    }
    if (!karv_is_used_in_branch(tokens, QStringLiteral("segment_trigger"))) {
        out->append(QStringLiteral("segment_trigger;"));
    }
    *out << QStringLiteral("increment ") << QStringLiteral("decrement ") << QStringLiteral("clear ")
         << QStringLiteral("set ") << QStringLiteral("reset ");
}

// Used where the name is the last operand of a statement, so "c1" is offered as "c1;".
void append_with_semicolon(const QStringList& names, QStringList* out)
{
    for (const QString& name : names) {
        out->append(name + QLatin1Char(';'));
    }
}

// One name alone, its category word for several, nothing for none.
void append_collapsed(const QStringList& names, const QString& category, QStringList* out)
{
    if (names.size() == 1) {
        out->append(names.first());
    } else if (names.size() > 1) {
        out->append(category);
    }
}
}  // namespace

// For example "if (c1<=5 && !f1)" gives "if", "(", "c1<=5", "&&", "!", "f1", ")". With blanks
// around it, "<=" would be a token of its own.
QStringList karv_tokenize(const QString& text)
{
    // One pass that splits as spacing out "(", ")", "&&", "||", ";", ":" and "!" and cutting
    // at white space would: comparison operators stay inside their words.
    QStringList tokens;
    // Start of the word being collected, or -1 when there is none.
    int word_start = -1;
    // Does nothing when no word is open, so neighbouring separators and blanks add no empty
    // tokens.
    auto close_word = [&](int end) {
        if (word_start >= 0) {
            tokens.append(text.mid(word_start, end - word_start));
            word_start = -1;
        }
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r') {
            close_word(i);
            continue;
        }
        // Only a doubled character separates. A single "&" or "|" stays part of its word, and the
        // length test keeps the look ahead inside the text.
        const bool pair = (c == QLatin1Char('&') || c == QLatin1Char('|')) && i + 1 < text.size() &&
                          text.at(i + 1) == c;
        if (pair || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(';') ||
            c == QLatin1Char(':') || c == QLatin1Char('!')) {
            close_word(i);
            tokens.append(text.mid(i, pair ? 2 : 1));
            // Steps over the second character of the pair; the loop itself steps over the first.
            i += pair ? 1 : 0;
            continue;
        }
        if (word_start < 0) {
            word_start = i;
        }
    }
    // A word that runs up to the end of the text has no separator to close it.
    close_word(text.size());
    return tokens;
}

namespace {
// Finds the whole token at the cursor, where part holds the tokens of the prefix and full those of
// the entire text; the prefix must be the beginning of that text. With prefix "goto S" and text
// "goto ST1;" the last partial token has index 1, which gives "ST1". With prefix "goto " the
// cursor has left "goto", so the next index, again 1, is taken.
QString current_word(const QString& prefix, const QStringList& part, const QStringList& full)
{
    if (prefix.isEmpty() || full.isEmpty()) {
        return QString();
    }
    // The cursor is at or behind the last token. That token counts only if the prefix touches it;
    // after a trailing blank there is no current word. As full is not empty, part.last() exists
    // here.
    if (part.size() >= full.size() && part.last() == full.last()) {
        return prefix.endsWith(part.last()) ? part.last() : QString();
    }
    // The prefix is nothing but white space, so the first token is the next one.
    if (part.isEmpty()) {
        return full.first();
    }
    const int index = prefix.endsWith(part.last()) ? part.size() - 1 : part.size();
    return index < full.size() ? full.at(index) : QString();
}
}  // namespace

// Tokenizes both texts for outside callers. karv_get_completion_list calls current_word directly,
// as it already has the tokens.
QString karv_get_current_word(const QString& prefix, const QString& full_text)
{
    if (prefix.isEmpty() || full_text.isEmpty()) {
        return QString();
    }
    return current_word(prefix, karv_tokenize(prefix), karv_tokenize(full_text));
}

namespace {
// Scans back from the last token: close lowers the depth, open raises it, stop ends the scan;
// true when the depth is above 0 (an open still waits for its close).
bool is_open(const QStringList& tokens, QLatin1String close, QLatin1String open, QLatin1String stop)
{
    // For "state ST1 : begin if ( f1 ) begin end" the scan goes to -1, 0 and 1 before it stops at
    // "state", so the outer block is open.
    int depth = 0;
    for (int i = tokens.size() - 1; i >= 0; --i) {
        const QString& t = tokens.at(i);
        if (t == close) {
            --depth;
        } else if (t == open) {
            ++depth;
        } else if (t == stop) {
            break;
        }
    }
    return depth > 0;
}
}  // namespace

// Stopping at "state" keeps blocks of earlier states out of the count. Text without that word is
// scanned to its start.
bool karv_is_in_begin_end_block(const QStringList& tokens)
{
    return is_open(tokens, QLatin1String("end"), QLatin1String("begin"), QLatin1String("state"));
}

// Looks back for the "if" that an "else" would belong to. For "if ( f1 ) begin trigger ; end" the
// depth goes to -1 and back to 0 before "if" is met, so the answer is true. Without the "end" it
// would be 1 there, as the block is still open, and the answer is false.
bool karv_can_follow_with_else(const QStringList& tokens)
{
    int depth = 0;
    for (int i = tokens.size() - 1; i >= 0; --i) {
        const QString& t = tokens.at(i);
        if (t == QLatin1String("end")) {
            --depth;
        } else if (t == QLatin1String("begin")) {
            ++depth;
        } else if (t == QLatin1String("else") || t == QLatin1String("state")) {
            // An "else" met first has already closed the chain, and "state" means that this state
            // has no "if" to continue.
            return false;
        } else if (t == QLatin1String("if")) {
            return depth == 0;
        }
    }
    return false;
}

// True while the cursor is in the part that a condition governs. Directly after ")" or "else" that
// part is about to begin. Later it must have been opened by "begin" and not closed: "if ( f1 )
// begin trigger ;" is in the branch, while "if ( f1 ) trigger ;" is not, since its one statement
// is done.
bool karv_is_in_branch(const QStringList& tokens)
{
    if (tokens.isEmpty()) {
        return false;
    }
    if (tokens.last() == QLatin1String("else") || tokens.last() == QLatin1String(")")) {
        return true;
    }
    int at = tokens.lastIndexOf(QStringLiteral(")"));
    if (at < 0) {
        at = tokens.lastIndexOf(QStringLiteral("else"));
    }
    if (at < 0 || at + 1 >= tokens.size() || tokens.at(at + 1) != QLatin1String("begin")) {
        return false;
    }
    return tokens.indexOf(QStringLiteral("end"), at) < 0;
}

// Must be called inside an open block, which the assertion checks. Only tokens after the last
// "state" count, or the whole list if there is none. Whole tokens are compared, so
// "segment_trigger" does not count as "trigger".
bool karv_is_used_in_state(const QStringList& tokens, const QString& word)
{
    KARV_ASSERT_TEXT(karv_is_in_begin_end_block(tokens), "::karv_is_in_begin_end_block(tokens)");
    const int state = tokens.lastIndexOf(QStringLiteral("state"));
    return tokens.indexOf(word, state < 0 ? 0 : state + 1) >= 0;
}

// Inside a branch, statements of the alternatives before it do not count. In "if ( f1 ) goto ST1 ;
// else" the scan meets "else" and skips back to "if", so "goto" is not seen and may be offered
// again. Outside a branch the question goes to karv_is_used_in_state, whose precondition then
// applies.
bool karv_is_used_in_branch(const QStringList& tokens, const QString& word)
{
    if (!karv_is_in_branch(tokens)) {
        return karv_is_used_in_state(tokens, word);
    }
    bool skipping = false;
    for (int i = tokens.size() - 1; i >= 0; --i) {
        const QString& t = tokens.at(i);
        if (skipping) {
            skipping = t != QLatin1String("if");
        } else if (t == QLatin1String("else")) {
            skipping = true;
        } else if (t == word) {
            return true;
        }
    }
    return false;
}

// Counts the parentheses back to the nearest "if": "if ( ( f1 )" still has one open, "if ( f1 )"
// has none.
bool karv_is_in_condition(const QStringList& tokens)
{
    return is_open(tokens, QLatin1String(")"), QLatin1String("("), QLatin1String("if"));
}

// Tells the "begin" of a state, which comes first in the text or after ":", from that of a branch,
// which follows ")" or "else". The last token must be "begin".
bool karv_is_state_begin(const QStringList& tokens)
{
    KARV_ASSERT_TEXT(!tokens.isEmpty() && tokens.last() == QLatin1String("begin"), "tokens.last() == \"begin\"");
    return tokens.size() == 1 || tokens.at(tokens.size() - 2) == QLatin1String(":");
}

// A chain of cases over the last token in which the first match wins, so their order matters. A
// token that fits no case adds nothing.
void karv_get_next_tokens(const QStringList& tokens, const KARV_STATE_FLOW_NAMES& names, int display_type,
                          int resource_type, QStringList* out)
{
    // With all states in one window the text starts with a state header; a window for a single
    // state starts directly with the body.
    if (tokens.isEmpty()) {
        if (display_type == KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW) {
            out->append(QStringLiteral("state "));
            return;
        }
        KARV_ASSERT_TEXT(display_type == KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE,
                         "display_type == KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE");
        *out << QStringLiteral("begin") << QStringLiteral("if (") << statement_list();
        return;
    }
    const QString& last = tokens.last();
    // Empty for a single token, so the comparisons with it simply fail.
    const QString previous = tokens.size() > 1 ? tokens.at(tokens.size() - 2) : QString();
    if (last == QLatin1String(":")) {
        *out << QStringLiteral("begin") << QStringLiteral("if (") << statement_list();
    } else if (previous == QLatin1String("state")) {
        // Comes before the is_state case further down, so "ST1" after "state" gets ":" here and
        // not the ";" that ends a goto.
        out->append(QStringLiteral(":"));
    } else if ((last == QLatin1String(";") || last == QLatin1String("end")) && karv_is_in_begin_end_block(tokens)) {
        // A state that already has an "if" is not offered a second one, just the continuation of
        // its chain, and that only once the branch is closed.
        if (karv_is_used_in_state(tokens, QStringLiteral("if"))) {
            if (!karv_is_in_branch(tokens) && karv_can_follow_with_else(tokens)) {
                *out << QStringLiteral("else if (") << QStringLiteral("else ");
            }
        } else {
            out->append(QStringLiteral("if ("));
        }
        append_limited_statements(tokens, out);
        out->append(QStringLiteral("end"));
    } else if (last == QLatin1String(";") || last == QLatin1String("end")) {
        // No block is open here: either a statement without "begin" has ended or the state is
        // complete.
        if (karv_can_follow_with_else(tokens)) {
            *out << QStringLiteral("else ") << QStringLiteral("else if (");
        }
        // A text that begins with a state header may hold several states, so another may follow.
        if (tokens.first() == QLatin1String("state")) {
            out->append(QStringLiteral("state "));
        }
    } else if (last == QLatin1String("begin")) {
        if (karv_is_state_begin(tokens)) {
            out->append(QStringLiteral("if ("));
        }
        *out << statement_list();
    } else if (last == QLatin1String(")") && karv_is_in_condition(tokens)) {
        *out << QStringLiteral("&&") << QStringLiteral("||") << QStringLiteral(")");
    } else if (last == QLatin1String(")") || last == QLatin1String("else")) {
        if (last == QLatin1String("else")) {
            out->append(QStringLiteral("if ("));
        }
        out->append(QStringLiteral("begin"));
        // The last token is ")" or "else", so karv_is_in_branch is true at once and the assertion
        // in karv_is_used_in_state is not reached, even without an open block.
        append_limited_statements(tokens, out);
    } else if (last == QLatin1String("!") || last == QLatin1String("(") || last == QLatin1String("&&") ||
               last == QLatin1String("||")) {
        // A second "!" directly after the first is not offered.
        if (last != QLatin1String("!")) {
            out->append(QStringLiteral("!"));
        }
        out->append(QStringLiteral("("));
        // Compared as a whole and not as a bit: a caller that wants both kinds has to ask twice,
        // as karv_get_completion_list does.
        if (resource_type == KARV_RESOURCE_TYPE_EXPANDED) {
            *out << names.conditions << names.counters << names.flags;
        } else {
            KARV_ASSERT_TEXT(resource_type == KARV_RESOURCE_TYPE_COLLAPSED,
                             "resource_type == KARV_RESOURCE_TYPE_COLLAPSED");
            append_collapsed(names.conditions, QStringLiteral("condition"), out);
            append_collapsed(names.counters, QStringLiteral("counter"), out);
            append_collapsed(names.flags, QStringLiteral("flag"), out);
        }
    } else if (last == QLatin1String("increment") || last == QLatin1String("decrement") ||
               last == QLatin1String("reset")) {
        append_with_semicolon(names.counters, out);
    } else if (last == QLatin1String("set") || last == QLatin1String("clear")) {
        append_with_semicolon(names.flags, out);
    } else if (last == QLatin1String("goto")) {
        append_with_semicolon(names.states, out);
    } else if (last == QLatin1String("if")) {
        out->append(QStringLiteral("("));
    } else if (is_counter(last)) {
        // The token before tells a counter that ends a statement from one that starts a comparison
        // in a condition.
        if (previous == QLatin1String("increment") || previous == QLatin1String("decrement") ||
            previous == QLatin1String("reset")) {
            out->append(QStringLiteral(";"));
        } else {
            *out << QStringLiteral("<") << QStringLiteral("<=") << QStringLiteral("==") << QStringLiteral(">=")
                 << QStringLiteral(">");
        }
    } else if (is_flag(last)) {
        if (previous == QLatin1String("set") || previous == QLatin1String("clear")) {
            out->append(QStringLiteral(";"));
        } else {
            *out << QStringLiteral("&&") << QStringLiteral("||") << QStringLiteral(")");
        }
    } else if (is_condition(last)) {
        *out << QStringLiteral("&&") << QStringLiteral("||") << QStringLiteral(")");
    } else if (is_comparison(last)) {
        // The word "value" itself is the entry, standing for a number to be typed.
        out->append(QStringLiteral("value"));
    } else if (is_state(last)) {
        out->append(QStringLiteral(";"));
    } else if (last == QLatin1String("start_store") || last == QLatin1String("stop_store") ||
               last == QLatin1String("trigger") || last == QLatin1String("segment_trigger")) {
        out->append(QStringLiteral(";"));
    } else if (is_number(last)) {
        *out << QStringLiteral("&&") << QStringLiteral("||") << QStringLiteral(")");
    }
}

// Puts the narrowed entries first and the collapsed next tokens behind them when both bits are
// set. An empty full text means no current word and so no narrowing.
QStringList karv_get_completion_list(const QString& prefix, const QString& full_text,
                                     const KARV_STATE_FLOW_NAMES& names, int display_type, int resource_type)
{
    QStringList list;
    // Simplifying the prefix's white space changes none of its tokens.
    const QStringList tokens = karv_tokenize(prefix);
    const QString word =
        full_text.isEmpty() ? QString()
                            : current_word(prefix, tokens, full_text == prefix ? tokens : karv_tokenize(full_text));
    if ((resource_type & KARV_RESOURCE_TYPE_EXPANDED) && !word.isEmpty() && !tokens.isEmpty()) {
        QStringList before;
        // Leaving out the last token asks what could have stood in its place. For "goto S" the
        // entries after "goto" are fetched, and "ST1;" and "ST2;" both begin with "S".
        karv_get_next_tokens(tokens.mid(0, tokens.size() - 1), names, display_type, KARV_RESOURCE_TYPE_EXPANDED,
                             &before);
        // A literal prefix test: the word may hold characters that mean something in a pattern.
        for (const QString& entry : before) {
            // An entry that starts with the word but differs from it is longer, so reading the
            // character behind the word stays in range. A blank there means that the word is
            // already complete: "goto" does not bring up "goto ", whereas "trigger" still brings
            // up "trigger;".
            if (entry != word && entry.startsWith(word) && entry.at(word.size()) != QLatin1Char(' ')) {
                list.append(entry);
            }
        }
    }
    if (resource_type & KARV_RESOURCE_TYPE_COLLAPSED) {
        karv_get_next_tokens(tokens, names, display_type, KARV_RESOURCE_TYPE_COLLAPSED, &list);
    }
    return list;
}

// Reads the names from the manager on each call, then leaves the work to the overload above.
QStringList karv_get_completion_list(const QString& prefix, const QString& full_text, const KARV_TX_MANAGER* manager,
                                     int instance, int display_type, int resource_type)
{
    return karv_get_completion_list(prefix, full_text, karv_get_state_flow_names(manager, instance), display_type,
                                    resource_type);
}
