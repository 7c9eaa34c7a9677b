/*
 * Turns a line of state-flow text into coloured ranges and answers whether a flow may be edited.
 * karv_get_highlight_context gathers the names and the lock state from the manager, the
 * KARV_HIGHLIGHT_RULES constructor makes a list of rules from them, and ranges applies that list
 * to a line. The rules do not depend on the line, so one object can serve many lines. Ranges come
 * out rule by rule, not sorted by position, and may overlap.
 */
#include "trigger/karv_state_flow_highlight.h"

#include "core/karv_tx_manager.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Word characters as the patterns' \b and \w see them (ASCII).
bool is_word_char(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Decides between the fast word lookup and a pattern. An empty name would pass, which is why the
// name lists go through non_empty first.
bool is_plain_word(const QString& name)
{
    for (QChar c : name) {
        if (!is_word_char(c)) {
            return false;
        }
    }
    return true;
}

bool is_pattern_space(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// An empty name would become an empty alternative in the pattern and match at positions where no
// name stands.
QStringList non_empty(const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names) {
        if (!name.isEmpty()) {
            kept.append(name);
        }
    }
    return kept;
}

// "(a|b)" of the names, escaped, for the pattern form.
QString alternatives(const QStringList& names)
{
    QStringList escaped;
    for (const QString& name : names) {
        // Escaped so that a character such as "." in a name stands for itself.
        escaped.append(QRegularExpression::escape(name));
    }
    return QLatin1Char('(') + escaped.join(QLatin1Char('|')) + QLatin1Char(')');
}

// Position and length of a word in the line; entry r belongs to entry r of the word list in
// ranges.
struct RUN {
    int start;
    int length;
};
}  // namespace

// Underlining marks what may be changed in the present state. Names of conditions, flags and
// counters need a flow that is neither locked nor a power-up view; the parts that go through
// runtime can also be marked by their option bit.
KARV_HIGHLIGHT_RULES::KARV_HIGHLIGHT_RULES(const KARV_HIGHLIGHT_CONTEXT& context)
{
    const bool both = context.locked && context.power_up;
    const bool editable = !context.locked && !context.power_up;
    // With neither condition set, every option is marked; with both set, none. With exactly one,
    // the option's bit in configurable decides.
    auto runtime = [&](int option) {
        if (editable) {
            return true;
        }
        return !both && (context.configurable & option) == option;
    };
    // The keywords consist of word characters, so no pattern is needed and an empty one is passed.
    add_words({"state", "if", "else", "increment", "decrement", "reset", "set", "clear", "goto", "trigger",
               "segment_trigger", "begin", "end"},
              QString(), Qt::blue, false);
    add_words({"start_store", "stop_store"}, QString(), Qt::lightGray, false);
    for (const QStringList* names : {&context.names.conditions, &context.names.flags, &context.names.counters}) {
        const QStringList kept = non_empty(*names);
        // Without names the pattern would be an empty group, so the rule is left out.
        if (!kept.isEmpty()) {
            add_words(kept, QStringLiteral("\\b") + alternatives(kept) + QStringLiteral("\\b"), Qt::magenta, editable);
        }
    }
    const QStringList states = non_empty(context.names.states);
    if (!states.isEmpty()) {
        add_words(states, QStringLiteral("\\b") + alternatives(states) + QStringLiteral("\\b"), Qt::darkGreen,
                  runtime(1));
        // add_words has just chosen the form for the state names, and the header rule follows it:
        // it shares the word set or gets a pattern of its own.
        if (m_rules.last().kind == WORDS) {
            m_rules.append({STATE_HEADER, m_rules.last().words, QRegularExpression(), Qt::darkGreen, false});
        } else {
            m_rules.append({PATTERN, {},
                            QRegularExpression(QStringLiteral("\\bstate\\s+") + alternatives(states) +
                                               QStringLiteral("\\b")),
                            Qt::darkGreen, false});
        }
    }
    add(COMPARISON, Qt::black, runtime(8));
    add(LOGICAL, Qt::black, runtime(4));
    add(NUMBERS, Qt::black, runtime(2));
}

// One name with another character moves the whole group to the pattern: with "f1" and "a-b" both
// are searched by the expression. The pattern must therefore cover the same words as the list.
void KARV_HIGHLIGHT_RULES::add_words(const QStringList& words, const QString& pattern, QColor colour, bool underline)
{
    bool plain = true;
    for (const QString& word : words) {
        plain = plain && is_plain_word(word);
    }
    if (plain) {
        m_rules.append({WORDS, QSet<QString>(words.begin(), words.end()), QRegularExpression(), colour, underline});
    } else {
        m_rules.append({PATTERN, {}, QRegularExpression(pattern), colour, underline});
    }
}

void KARV_HIGHLIGHT_RULES::add(KIND kind, QColor colour, bool underline)
{
    m_rules.append({kind, {}, QRegularExpression(), colour, underline});
}

// Collects the ranges of all rules for one line. Positions count from the start of that line.
QVector<KARV_HIGHLIGHT_RANGE> KARV_HIGHLIGHT_RULES::ranges(const QString& block) const
{
    QVector<KARV_HIGHLIGHT_RANGE> result;
    // The line's maximal runs of word characters, found once for every word rule.
    QVector<RUN> runs;
    QStringList words;
    // "goto ST1;" gives the runs 0 to 3 and 5 to 7, the second with start 5 and length 3.
    for (int i = 0; i < block.size();) {
        if (!is_word_char(block.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < block.size() && is_word_char(block.at(i))) {
            ++i;
        }
        runs.append({start, i - start});
        words.append(block.mid(start, i - start));
    }
    for (const RULE& rule : m_rules) {
        auto emit_range = [&](int start, int length) { result.append({start, length, rule.colour, rule.underline}); };
        switch (rule.kind) {
        case WORDS:
            // Whole runs are compared, so "ST1" is not found within "ST10".
            for (int r = 0; r < runs.size(); ++r) {
                if (rule.words.contains(words.at(r))) {
                    emit_range(runs[r].start, runs[r].length);
                }
            }
            break;
        case NUMBERS:
            for (int r = 0; r < runs.size(); ++r) {
                // A run has at least one character, so starting from true cannot mark an empty
                // word. "12" is marked, "c1" is not.
                bool digits = true;
                for (QChar c : words.at(r)) {
                    digits = digits && c.unicode() >= '0' && c.unicode() <= '9';
                }
                if (digits) {
                    emit_range(runs[r].start, runs[r].length);
                }
            }
            break;
        case STATE_HEADER:
            // "state", white space, then a state name; the search goes on behind the match.
            for (int r = 0; r + 1 < runs.size(); ++r) {
                // In "state  ST1" the runs start at 0 and 7, the gap covers 5 and 6, and the range
                // gets the length 7 + 3 - 0 = 10.
                const int gap_start = runs[r].start + runs[r].length;
                const int gap_end = runs[r + 1].start;
                bool spaces = gap_end > gap_start;
                for (int i = gap_start; spaces && i < gap_end; ++i) {
                    spaces = is_pattern_space(block.at(i));
                }
                if (words.at(r) == QLatin1String("state") && spaces && rule.words.contains(words.at(r + 1))) {
                    emit_range(runs[r].start, gap_end + runs[r + 1].length - runs[r].start);
                    // The name has been used up by this match and cannot begin another.
                    ++r;
                }
            }
            break;
        case COMPARISON:
            // The pattern's alternatives in their order: "<" wins over "<=".
            for (int i = 0; i < block.size();) {
                const QChar c = block.at(i);
                // At the end of the line this is a null character, which does not equal "=".
                const QChar next = i + 1 < block.size() ? block.at(i + 1) : QChar();
                int length = 0;
                if (c == QLatin1Char('<')) {
                    length = 1;
                } else if ((c == QLatin1Char('=') || c == QLatin1Char('!') || c == QLatin1Char('>')) &&
                           next == QLatin1Char('=')) {
                    length = 2;
                } else if (c == QLatin1Char('>')) {
                    length = 1;
                }
                if (length > 0) {
                    emit_range(i, length);
                    i += length;
                } else {
                    ++i;
                }
            }
            break;
        case LOGICAL:
            // Needs two characters, so the loop ends one before the last. Of "&&&" the first two
            // are marked.
            for (int i = 0; i + 1 < block.size();) {
                const QChar c = block.at(i);
                if ((c == QLatin1Char('&') || c == QLatin1Char('|')) && block.at(i + 1) == c) {
                    emit_range(i, 2);
                    i += 2;
                } else {
                    ++i;
                }
            }
            break;
        case PATTERN:
            for (int from = 0; from <= block.size();) {
                // Searching from an offset, instead of in a shortened copy, lets \b still see the
                // character before that offset.
                const QRegularExpressionMatch match = rule.pattern.match(block, from);
                if (!match.hasMatch()) {
                    break;
                }
                const int length = match.capturedLength();
                if (length > 0) {
                    emit_range(match.capturedStart(), length);
                }
                // An empty match must still move the search on.
                from = match.capturedEnd() + (length == 0 ? 1 : 0);
            }
            break;
        }
    }
    return result;
}

// Builds the rules anew for a single line; for many lines with one context, keep a
// KARV_HIGHLIGHT_RULES object instead.
QVector<KARV_HIGHLIGHT_RANGE> karv_highlight_ranges(const QString& block, const KARV_HIGHLIGHT_CONTEXT& context)
{
    return KARV_HIGHLIGHT_RULES(context).ranges(block);
}

// Without a frame window the flow counts as unlocked. The lock mode is asked for with false here
// but with true in karv_may_edit_state_flow, so the two answers need not be opposites.
bool karv_state_flow_is_locked(const KARV_TX_MANAGER* manager)
{
    return manager->get_frame_wnd() != nullptr && manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL;
}

// Looks at the current instance, whichever instance the caller is showing.
bool karv_state_flow_is_power_up_view(const KARV_TX_MANAGER* manager)
{
    return !manager->is_empty() && manager->get_session() != nullptr &&
           manager->get_session()->is_power_up_view(manager->get_current_instance_index());
}

// The trigger is requested only after the manager is known not to be empty, and may still be null.
bool karv_has_state_flow(const KARV_TX_MANAGER* manager, int instance)
{
    if (manager->is_empty()) {
        return false;
    }
    const WEND_TX_TRIGGER* trigger = manager->get_trigger_nodes(instance);
    return trigger && trigger->get_state_machine_object();
}

// The lock mode is tested first and applies even to an empty manager. After that the instance must
// be the current one, where -1 skips this comparison, and its acquisition must not be busy.
bool karv_may_edit_state_flow(const KARV_TX_MANAGER* manager, int instance)
{
    if (manager->get_lock_mode(true) != KARV_LOCK_MODE_ALL) {
        return false;
    }
    if (manager->is_empty()) {
        return true;
    }
    if (instance != -1 && instance != manager->get_current_instance_index()) {
        return false;
    }
    return !karv_acq_status_is_busy(manager->get_instance_acq_state(manager->get_current_instance_index()));
}

KARV_HIGHLIGHT_CONTEXT karv_get_highlight_context(const KARV_TX_MANAGER* manager, int instance)
{
    KARV_HIGHLIGHT_CONTEXT context;
    context.names = karv_get_state_flow_names(manager, instance);
    context.locked = karv_state_flow_is_locked(manager);
    context.power_up = karv_state_flow_is_power_up_view(manager);
    // The option bits matter only when exactly one of the two conditions holds, as runtime in the
    // rules ignores them otherwise. In the other cases configurable is left untouched.
    if (context.locked != context.power_up) {
        for (int option : {1, 2, 4, 8}) {
            if (manager->is_configurable(static_cast<CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION>(option), instance)) {
                context.configurable |= option;
            }
        }
    }
    return context;
}
