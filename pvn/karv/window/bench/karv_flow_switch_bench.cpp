// What a switch of the shown instance costs beside a long state-based trigger flow: the
// example's window, flow_tap's flow made 10, 1,000 and 10,000 lines long, its page left on the
// flow's tab, then demo_tap shown and flow_tap again, as a click on their tabs shows them. Each
// switch is timed in the process's processor time from the click until the window has been
// idle for a second (the editor's deferred layout and the flow's check included); the median
// of eleven. Both display modes of the flow's editor. The goal: a switch with 10,000 lines at
// most 1.25x the same switch with 10.
//
// Before and after side by side in one run: KARV_BENCH_BEFORE names this bench built from the
// sources before a change, which runs first and whose figures stand beside.
// Run by hand on a release build: karv_flow_switch_bench EXAMPLE_SESSION [lines...].
#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_tx_manager.h"
#include "jesp_environment.h"
#include "pellow_test_seam.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {

const char* const STEPS[] = {"to flow_tap, one editor per state", "away from it, one editor per state",
                             "to flow_tap, all states in one", "away from it, all states in one"};
constexpr int STEP_COUNT = sizeof(STEPS) / sizeof(STEPS[0]);
constexpr int RUNS = 11;
constexpr double GOAL = 1.25;  // the most lines to the fewest
const char* const FLOW_TAB = "State-Based Trigger Flow";

double process_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Events for a second: what a switch defers (layout steps, the flow's check) runs meanwhile.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The example flow's three states, the first with `lines` lines in all.
QString flow_of(int lines)
{
    QStringList text{QStringLiteral("state ST1:"), QStringLiteral("if (condition1) begin")};
    for (int i = 0; i < lines - 8; ++i) {
        text << QStringLiteral("set f1;");
    }
    text << QStringLiteral("goto ST2;") << QStringLiteral("end") << QStringLiteral("state ST2:")
         << QStringLiteral("if (condition1 && c1 == 8) goto ST3;")
         << QStringLiteral("else if (condition1) increment c1;") << QStringLiteral("state ST3:")
         << QStringLiteral("if (condition1 && f1) trigger;");
    return text.join(QLatin1Char('\n'));
}

int tab_of(QTabWidget* tabs, const char* name)
{
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == QLatin1String(name)) {
            return tab;
        }
    }
    std::fprintf(stderr, "no tab %s\n", name);
    std::exit(2);
}

// The figures (ms), one a step, with flow_tap's flow of that many lines.
std::vector<double> measure(const char* example, int lines)
{
    auto frame = std::make_unique<KARV_FRAME_WND>();
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    if (!manager->open_document(example, nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open %s\n", example);
        std::exit(2);
    }
    frame->resize(1400, 900);
    frame->show();
    settle();
    QTabWidget* instances = frame->get_layout_widget()->get_instance_tab_widget();
    const int flow = tab_of(instances, "flow_tap");
    const int demo = tab_of(instances, "demo_tap");
    std::vector<double> figures;
    for (const bool unified : {false, true}) {
        instances->setCurrentIndex(flow);
        settle();
        manager->set_state_display_mode(unified);
        manager->set_unified_state_text(flow_of(lines));
        settle();
        QTabWidget* page = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        page->setCurrentIndex(tab_of(page, FLOW_TAB));
        settle();
        QString text;
        manager->get_unified_state_text(&text, -1);
        if (text.count(QLatin1Char('\n')) + 1 < lines) {
            std::fprintf(stderr, "flow_tap's flow holds %d lines, not %d\n", int(text.count(QLatin1Char('\n'))) + 1,
                         lines);
            std::exit(2);
        }
        std::vector<double> to;
        std::vector<double> away;
        for (int run = 0; run < RUNS; ++run) {
            double start = process_ms();
            instances->setCurrentIndex(demo);
            settle();
            away.push_back(process_ms() - start);
            start = process_ms();
            instances->setCurrentIndex(flow);
            settle();
            to.push_back(process_ms() - start);
        }
        for (std::vector<double>* runs : {&to, &away}) {
            std::sort(runs->begin(), runs->end());
            figures.push_back((*runs)[RUNS / 2]);
        }
    }
    manager->set_state_display_mode(false);
    frame.reset();
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLE_SESSION [lines...]\n", argv[0]);
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::max(8, std::atoi(argv[i])));
    }
    if (sizes.empty()) {
        sizes = {10, 1000, 10000};
    }
    const bool figures_only = std::getenv("KARV_BENCH_FIGURES_ONLY") != nullptr;

    // The build before, first, so that both columns are taken on the machine as it is now.
    std::map<int, std::vector<double>> before;
    const char* before_bench = std::getenv("KARV_BENCH_BEFORE");
    if (before_bench && !figures_only) {
        before = karv_bench_before_figures(before_bench, argv[1], sizes);
    }

    QTemporaryDir dir;
    if (!karv_bench_use_private_settings(dir)) {
        return 2;
    }
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    JESP_ENVIRONMENT::use_default();
    JESP_ENVIRONMENT::set_delay_ms(0);
    MSG_TEST_SEAM seam;

    std::map<int, std::vector<double>> after;
    for (int n : sizes) {
        after[n] = measure(argv[1], n);
        if (figures_only) {
            karv_bench_print_figures(n, after[n]);
        }
    }
    if (figures_only) {
        return 0;
    }

    std::printf("processor time of a switch, median of %d, ms: %s\n", RUNS,
                before_bench ? "before | after" : "as it is");
    karv_bench_print_table("step \\ lines of the flow", sizes, STEPS, STEP_COUNT, before, after, before_bench != nullptr);
    bool met = true;
    if (sizes.size() > 1) {
        for (int s = 0; s < STEP_COUNT; ++s) {
            const double ratio = after[sizes.back()][static_cast<size_t>(s)] /
                                 std::max(after[sizes.front()][static_cast<size_t>(s)], 1e-3);
            const bool ok = ratio <= GOAL;
            met = met && ok;
            std::printf("  %-36s %d -> %d lines %6.2fx (goal <= %.2fx) %s\n", STEPS[s], sizes.front(), sizes.back(),
                        ratio, GOAL, ok ? "met" : "NOT_MET");
        }
    }
    std::printf("%s\n", met ? "every goal met" : "SOME GOALS MISSED");
    return met ? 0 : 1;
}
