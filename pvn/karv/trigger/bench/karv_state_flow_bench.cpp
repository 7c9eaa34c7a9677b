// Completion, highlighting and one check of a generated 20-state, 2,000-line state flow, as a
// keystroke at the end of the text would run them. Run by hand on a release build.
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "trigger/karv_state_flow_completion.h"
#include "trigger/karv_state_flow_highlight.h"
#include "wend_state_flow_checker.h"

namespace {
// Builds states ST1 to ST<states> of lines_per_state lines each, counting the blank line that
// separates a state from the one before. With 100 lines that is 1 blank, 2 opening, 94 statement
// and 3 closing lines; the first state has no blank line, so 20 states give 1,999 lines.
QString generate_flow(int states, int lines_per_state)
{
    const QStringList statements = {"increment c1;", "set f1;", "clear f2;", "reset c2;", "decrement c3;"};
    QStringList lines;
    for (int s = 1; s <= states; ++s) {
        if (s > 1) {
            lines << QString();
        }
        lines << QStringLiteral("state ST%1:").arg(s) << QStringLiteral("begin");
        for (int i = 0; i < lines_per_state - 6; ++i) {
            lines << statements.at(i % statements.size());
        }
        // The gotos form a ring: ST1 goes to ST2, and for state 20 of 20 the term 20 % 20 + 1
        // leads back to ST1, so each target exists.
        lines << QStringLiteral("if (c1 > 5 && !f1 || condition1) goto ST%1;").arg(s % states + 1)
              << QStringLiteral("else trigger;") << QStringLiteral("end");
    }
    return lines.join(QLatin1Char('\n'));
}

// The best of several runs, in milliseconds.
template <class F>
double best_ms(F run)
{
    // Starts above any real run time, so the first run replaces it.
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
}  // namespace

int main()
{
    const QString flow = generate_flow(20, 100);
    KARV_STATE_FLOW_NAMES names;
    names.conditions = QStringList{"condition1", "condition2", "condition3"};
    names.counters = QStringList{"c1", "c2", "c3"};
    names.flags = QStringList{"f1", "f2"};
    for (int s = 1; s <= 20; ++s) {
        names.states << QStringLiteral("ST%1").arg(s);
    }
    WEND_STATE_FLOW_NAMES checked;
    checked.conditions = {"condition1", "condition2", "condition3"};
    checked.flags = {"f1", "f2"};
    checked.counters = {{"c1", 8, 0}, {"c2", 16, 0}, {"c3", 32, 0}};
    // Split here, outside the timed runs, so that only the highlighting itself is measured.
    const QStringList blocks = flow.split(QLatin1Char('\n'));

    int entries = 0;
    const double completion = best_ms([&] {
        entries = karv_get_completion_list(flow, flow, names, KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW,
                                           KARV_RESOURCE_TYPE_EXPANDED | KARV_RESOURCE_TYPE_COLLAPSED)
                      .size();
    });
    int ranges = 0;
    // Building the rules is part of each run; rules_only below times that share alone.
    const double highlight = best_ms([&] {
        KARV_HIGHLIGHT_CONTEXT context;
        context.names = names;
        const KARV_HIGHLIGHT_RULES rules(context);
        // Reset in each run, or the count printed would be the sum of all 20 runs.
        ranges = 0;
        for (const QString& block : blocks) {
            ranges += rules.ranges(block).size();
        }
    });
    KARV_HIGHLIGHT_CONTEXT context;
    context.names = names;
    const double rules_only = best_ms([&] { KARV_HIGHLIGHT_RULES rules(context); });
    bool valid = false;
    // Converted once beforehand, which keeps the conversion out of the check's time.
    const std::string text = flow.toStdString();
    const double check = best_ms([&] {
        std::string message;
        int line = 0;
        valid = wend_check_state_flow(text, checked, &message, &line);
    });
    std::printf("flow: %d lines, 20 states, valid %s\n", static_cast<int>(blocks.size()), valid ? "yes" : "no");
    std::printf("completion at the end: %.3f ms (%d entries; goal < 5 ms)\n", completion, entries);
    std::printf("highlighting every line: %.3f ms (%d ranges; goal < 5 ms)\n", highlight, ranges);
    std::printf("  of which building the rules: %.3f ms\n", rules_only);
    std::printf("one check: %.3f ms (goal < 5 ms)\n", check);
    // The exit code reports validity alone; a missed time goal shows only in the printed figures.
    return valid ? 0 : 1;
}
