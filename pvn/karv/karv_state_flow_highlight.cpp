/*
 * Turns the text of a state flow into coloured, optionally underlined ranges.
 * karv_get_highlight_context gathers names, lock state, power-up view and configurable options
 * from the manager; the rules object compiles them into patterns once, and ranges runs each
 * pattern over a block. The result follows rule order, not text position, and ranges may overlap.
 * The rules are a snapshot, so a changed name or lock needs a new context and new rules.
 */
#include "karv_state_flow_highlight.h"

#include "karv_tx_manager.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// "\b(a|b)\b" of the names, escaped; empty names are left out (they would match empty text).
QString alternatives(const QStringList& names)
{
    QStringList escaped;
    for (const QString& name : names) {
        if (!name.isEmpty()) {
            escaped.append(QRegularExpression::escape(name));
        }
    }
    // Empty means no usable name. Callers must then skip the rule, since "\b" followed by "\b"
    // alone would match at each word boundary.
    return escaped.isEmpty() ? QString() : QLatin1Char('(') + escaped.join(QLatin1Char('|')) + QLatin1Char(')');
}
}  // namespace

KARV_HIGHLIGHT_RULES::KARV_HIGHLIGHT_RULES(const KARV_HIGHLIGHT_CONTEXT& context)
{
    const bool both = context.locked && context.power_up;
    const bool editable = !context.locked && !context.power_up;
    // Decides the underline of an element with a runtime option. Unlocked in the normal view, it
    // is always underlined; with exactly one of lock and power-up view, only if its option bit is
    // set; with both, never. For example, locked with configurable = 5 underlines states (1) and
    // logic operators (4), but not numbers (2) or comparisons (8).
    auto runtime = [&](int option) {
        if (editable) {
            return true;
        }
        return !both && (context.configurable & option) == option;
    };
    add(QStringLiteral(
            "\\b(state|if|else|increment|decrement|reset|set|clear|goto|trigger|segment_trigger|begin|end)\\b"),
        Qt::blue, false);
    add(QStringLiteral("\\b(start_store|stop_store)\\b"), Qt::lightGray, false);
    for (const QStringList* names : {&context.names.conditions, &context.names.flags, &context.names.counters}) {
        const QString group = alternatives(*names);
        if (!group.isEmpty()) {
            add(QStringLiteral("\\b") + group + QStringLiteral("\\b"), Qt::magenta, editable);
        }
    }
    const QString states = alternatives(context.names.states);
    if (!states.isEmpty()) {
        add(QStringLiteral("\\b") + states + QStringLiteral("\\b"), Qt::darkGreen, runtime(1));
        // Comes after the plain state rule so that, when ranges are applied in list order, a
        // declaration such as "state s1" loses the underline that "goto s1" may keep.
        add(QStringLiteral("\\bstate\\s+") + states + QStringLiteral("\\b"), Qt::darkGreen, false);
    }
    add(QStringLiteral("(<|<=|==|!=|>=|>)"), Qt::black, runtime(8));
    add(QStringLiteral("(&&|\\|\\|)"), Qt::black, runtime(4));
    // The word boundaries keep digits inside a name out: "s1" does not match, "12" in "c1 > 12"
    // does.
    add(QStringLiteral("\\b\\d+\\b"), Qt::black, runtime(2));
}

void KARV_HIGHLIGHT_RULES::add(const QString& pattern, QColor colour, bool underline)
{
    RULE rule{QRegularExpression(pattern), colour, underline};
    // Compiles the pattern now rather than at its first match, as one rule set can serve many
    // blocks.
    rule.pattern.optimize();
    m_rules.append(rule);
}

QVector<KARV_HIGHLIGHT_RANGE> KARV_HIGHLIGHT_RULES::ranges(const QString& block) const
{
    QVector<KARV_HIGHLIGHT_RANGE> result;
    for (const RULE& rule : m_rules) {
        int from = 0;
        while (from <= block.size()) {
            // Searching from an offset instead of in a cut string lets "\b" still see the
            // character before it.
            const QRegularExpressionMatch match = rule.pattern.match(block, from);
            if (!match.hasMatch()) {
                break;
            }
            const int length = match.capturedLength();
            if (length > 0) {
                result.append({match.capturedStart(), length, rule.colour, rule.underline});
            }
            // An empty match must still move the search on.
            from = match.capturedEnd() + (length == 0 ? 1 : 0);
        }
    }
    return result;
}

// Compiles all patterns on each call; for many blocks under one context, keep a
// KARV_HIGHLIGHT_RULES instead.
QVector<KARV_HIGHLIGHT_RANGE> karv_highlight_ranges(const QString& block, const KARV_HIGHLIGHT_CONTEXT& context)
{
    return KARV_HIGHLIGHT_RULES(context).ranges(block);
}

KARV_HIGHLIGHT_CONTEXT karv_get_highlight_context(const KARV_TX_MANAGER* manager, int instance)
{
    KARV_HIGHLIGHT_CONTEXT context;
    context.names = karv_get_state_flow_names(manager, instance);
    context.locked = manager->get_frame_wnd() != nullptr && manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL;
    context.power_up = !manager->is_empty() && manager->get_session() != nullptr &&
                       manager->get_session()->is_power_up_view(manager->get_current_instance_index());
    // The option bits count only when exactly one of the two restrictions holds, so the manager is
    // not asked otherwise.
    if (context.locked != context.power_up) {
        for (int option : {1, 2, 4, 8}) {
            if (manager->is_configurable(static_cast<CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION>(option), instance)) {
                context.configurable |= option;
            }
        }
    }
    return context;
}
