// Whole repaints of the node grid, as the window paints it: KARV_VIEW::paint of a 1,600 x
// 1,000 px view into an image, title strip, rulers, time bars, every cell and the value
// column at three bars included. The Data tab over 4,096 signal rows x 131,072 samples,
// then over 128 buses of 32 members (expanded: 4,224 rows; collapsed: a screen of buses),
// fully zoomed out, at one sample per pixel and fully zoomed in, at the top and at the
// last page; the Setup tab of 4,096 trigger rows at ten levels; and one page down followed
// by its repaint on both tabs. Then the window's own path on the signal rows: the shown
// window's QWidget::repaint of the grid at 1,768 x 893 px (backing store, parents, children
// and flush included) beside paint() alone at that size. Run by hand on a release build;
// prints the best of three runs and whether each meets its goal, as it is and with Qt's AVX
// code paths off, and the calls into Qt's span filler a run makes (KARV_QT_FILL_PROBE).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "tarrant.h"
#include "view/bench/karv_bench_support.h"
#include "view/karv_view.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {

constexpr int SIGNALS = 4096;
constexpr int SAMPLES = 131072;
constexpr int BUS_WIDTH = 32;
constexpr int WIDTH = 1600;
constexpr int HEIGHT = 1000;
constexpr double GOAL_MS = 16.0;

// On a busy machine the thread's processor time tells more than the wall clock.
bool g_cpu_time = false;
// Runs per figure (more to profile), and the figures whose name holds this text (all when empty).
int g_runs = 3;
std::string g_only;
bool g_skip = false;

double now_ms()
{
    return karv_bench_now_ms(g_cpu_time);
}

KARV_BENCH_FILL_COUNTER* g_fills = nullptr;
// Calls into Qt's span filler of the last figure's runs, per run.
long long g_fills_per_run = -1;

double best_of_three(const std::function<void()>& run)
{
    double best = 1e30;
    if (g_skip) {
        return 0.0;
    }
    const long long fills_before = g_fills->calls();
    for (int i = 0; i < g_runs; ++i) {
        const double start = now_ms();
        run();
        best = std::min(best, now_ms() - start);
    }
    g_fills_per_run = g_fills->counting() ? (g_fills->calls() - fills_before) / g_runs : -1;
    return best;
}

bool g_all_met = true;
bool wanted(const std::string& what)
{
    g_skip = !g_only.empty() && what.find(g_only) == std::string::npos;
    return !g_skip;
}

void report(const char* what, double ms)
{
    if (g_skip) {
        return;
    }
    const bool met = ms <= GOAL_MS;
    g_all_met = g_all_met && met;
    const std::string fills = g_fills_per_run >= 0 ? std::to_string(g_fills_per_run) : std::string("-");
    std::printf("%-52s %8.2f ms  %-6s %8s fills\n", what, ms, met ? "met" : "MISSED", fills.c_str());
    std::fflush(stdout);
}

WEND_DATA_NODE leaf(const std::string& name, int depth, int condition)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.depth = depth;
    node.signal_type = WEND_STYPE_REGISTERED;
    for (int level = 0; level < WEND_DATA_NODE_CONDITIONS::LEVELS; ++level) {
        node.conditions[0].condition[level] = condition;
    }
    return node;
}

// Signal rows, or buses of 32 members (collapsed or expanded); names as the design gives them.
std::vector<WEND_DATA_NODE> make_rows(bool buses, bool expanded)
{
    std::vector<WEND_DATA_NODE> rows;
    if (!buses) {
        for (int s = 0; s < SIGNALS; ++s) {
            rows.push_back(leaf("top|core|sig_" + std::to_string(s), 0, WEND_CTYPE_HIGH + s % 6));
            if (s % 7 == 0) {
                rows.back().has_alias = true;
                rows.back().alias = "alias_" + std::to_string(s);
            }
        }
        return rows;
    }
    for (int g = 0; g < SIGNALS / BUS_WIDTH; ++g) {
        WEND_DATA_NODE head = leaf("top|core|bus_" + std::to_string(g), 0, WEND_CTYPE_DONT_CARE);
        head.group = true;
        head.expanded = expanded;
        head.group_display_type = WEND_GTYPE_HEX;
        rows.push_back(head);
        for (int bit = BUS_WIDTH - 1; bit >= 0; --bit) {
            rows.push_back(leaf("top|core|bus_" + std::to_string(g) + "[" + std::to_string(bit) + "]", 1,
                                WEND_CTYPE_DONT_CARE));
        }
    }
    return rows;
}

struct BENCH {
    KARV_FRAME_WND* frame = nullptr;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_VIEW* view = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
    WEND_DATA_LOG* log = nullptr;
    QImage image{WIDTH, HEIGHT, QImage::Format_RGB32};

    void show_tab(int index)
    {
        frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(index);
        view->resizeEvent(nullptr);
    }
    void paint()
    {
        QPainter painter(&image);
        view->paint(&painter, view->rect());
    }
    void set_rows(bool buses, bool expanded)
    {
        set->get_nodes().set_rows(make_rows(buses, expanded));
        view->resizeEvent(nullptr);
    }
    // first .. first + visible - 1 shown in the waveform column.
    void show_samples(int first, int visible)
    {
        int zoom = 1, offset = 0, scroll = 0;
        KARV_VIEW::zoom_for_sample_range(first, first + visible, &zoom, &offset, &scroll);
        view->m_zoom.set(zoom, 1);
        view->m_zoom_offset.set(offset, 1);
        view->limit_zoom_to_data(false);
        view->resizeEvent(nullptr);
        view->m_hscroll->setValue(scroll);
    }
    void scroll_to(bool last_page)
    {
        view->m_vscroll->setValue(last_page ? view->m_vscroll->maximum() : 0);
    }
    double paint_ms() { return best_of_three([this] { paint(); }); }
    // One page down from the top and its repaint, as the Page Down key does it.
    double page_down_ms()
    {
        return best_of_three([this] {
            view->m_vscroll->setValue(0);
            view->m_vscroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
            paint();
        });
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int two_columns = karv_bench_side_by_side(argc, argv);
    if (two_columns >= 0) {
        return two_columns;
    }
    KARV_BENCH_FILL_COUNTER fills;
    g_fills = &fills;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "cpu": the thread's processor time instead of the wall clock; "runs N": N runs a figure;
    // "only TEXT": the figures whose name holds TEXT.
    for (int i = 1; i < argc; ++i) {
        g_cpu_time = g_cpu_time || std::string(argv[i]) == "cpu";
        if (std::string(argv[i]) == "runs" && i + 1 < argc) {
            g_runs = std::max(1, std::atoi(argv[++i]));
        }
        if (std::string(argv[i]) == "only" && i + 1 < argc) {
            g_only = argv[++i];
        }
    }
    // User settings of the bench's own, no plug-ins.
    QTemporaryDir settings;
    tarq_set_settings_file(settings.filePath(QStringLiteral("settings.ini")));
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    harw_create_manager();

    KARV_FRAME_WND frame;
    BENCH bench;
    bench.frame = &frame;
    bench.manager = frame.get_tx_manager();
    auto* session = new WEND_TX_SESSION(nullptr, false);
    session->create_session("bench.lmq");
    bench.manager->m_tx_session = session;
    bench.manager->set_instance(0);
    bench.manager->get_tx_instance()->set_position_data("active tab", 1);
    frame.get_layout_widget()->on_update(nullptr, 0x10000040);
    bench.view = frame.get_layout_widget()->get_view();
    bench.view->resize(WIDTH, HEIGHT);
    bench.set = bench.manager->get_tx_instance()->get_data_instance()->get_global_signal_set();

    // The trigger's rows at ten levels, for the Setup tab.
    WEND_TX_TRIGGER* trigger = bench.manager->get_trigger_object();
    trigger->set_trigger_level_count(10);
    trigger->get_data_trigger()->get_nodes().set_rows(make_rows(false, true));

    // The capture: one wire per signal row, and the same wires as the bus members.
    const auto build_start = std::chrono::steady_clock::now();
    bench.set->get_nodes().set_rows(make_rows(false, true));
    bench.set->set_sample_depth(SAMPLES);
    bench.log = trigger->get_data_trigger()->create_log("bench");
    bench.log->set_data_size(SAMPLES, bench.set->get_data_wire_width());
    karv_bench_fill_log(bench.log);
    bench.log->set_data_trigger_position(SAMPLES / 2);
    bench.manager->set_view_log(0, bench.log);
    bench.manager->set_instance(0);
    std::printf("capture of %d signals x %d samples made in %.1f s\n", bench.log->get_data_width(), SAMPLES,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - build_start).count());

    bench.show_tab(0);
    for (int sample : {SAMPLES / 4, SAMPLES / 2, SAMPLES / 2 + 40}) {
        bench.view->add_time_bar(sample);
    }
    bench.view->resizeEvent(nullptr);

    struct ZOOM {
        const char* name;
        int first;
        int visible;
    };
    const int column_px = [&] {
        QRect cell;
        bench.view->get_cell_rect(0, 23, &cell);
        return cell.width() - 5;
    }();
    const ZOOM zooms[] = {{"fully out", 0, SAMPLES}, {"1 sample/px", 60000, column_px}, {"fully in", 65520, 16}};
    struct ROWS {
        const char* name;
        bool buses;
        bool expanded;
    };
    const ROWS kinds[] = {{"signals", false, true}, {"buses expanded", true, true}, {"buses collapsed", true, false}};
    std::printf("Data tab, %d x %d px (best of 3; goal <= %.0f ms)\n", WIDTH, HEIGHT, GOAL_MS);
    for (const ROWS& kind : kinds) {
        bench.set_rows(kind.buses, kind.expanded);
        for (const ZOOM& zoom : zooms) {
            bench.show_samples(zoom.first, zoom.visible);
            for (bool last : {false, true}) {
                bench.scroll_to(last);
                const std::string what = std::string(kind.name) + ", " + zoom.name + (last ? ", last page" : ", top") +
                                         " (" + std::to_string(bench.manager->get_node_count(-1)) + " rows)";
                wanted(what);
                report(what.c_str(), bench.paint_ms());
            }
        }
        bench.show_samples(0, SAMPLES);
        const std::string down = std::string(kind.name) + ", one page down";
        wanted(down);
        report(down.c_str(), bench.page_down_ms());
    }

    // The window's own path: the frame shown, its grid 1,768 x 893 px.
    {
        const QSize grid(1768, 893);
        bench.set_rows(false, true);
        frame.resize(grid.width() + 400, grid.height() + 300);
        frame.show();
        QApplication::processEvents();
        // The lower panes take a share of what the window gains: grow it until the grid fits.
        for (int pass = 0; pass < 8 && bench.view->size() != grid; ++pass) {
            frame.resize(frame.size() + grid - bench.view->size());
            QApplication::processEvents();
        }
        if (bench.view->size() != grid || !bench.view->isVisible() ||
            frame.get_layout_widget()->get_hierarchy_widget() == nullptr) {
            std::fprintf(stderr, "the grid is not shown at %d x %d in the window (%d x %d)\n", grid.width(),
                         grid.height(), bench.view->width(), bench.view->height());
            return 2;
        }
        QImage alone(grid, QImage::Format_RGB32);
        std::printf("In the window, grid %d x %d px\n", grid.width(), grid.height());
        for (const ZOOM& zoom : zooms) {
            bench.show_samples(zoom.first, zoom.visible);
            for (bool last : {false, true}) {
                bench.scroll_to(last);
                QApplication::processEvents();
                const std::string where = std::string("signals, ") + zoom.name + (last ? ", last page" : ", top");
                wanted(where + ", window repaint");
                report((where + ", window repaint").c_str(), best_of_three([&] { bench.view->repaint(); }));
                wanted(where + ", paint() alone");
                report((where + ", paint() alone").c_str(), best_of_three([&] {
                           QPainter painter(&alone);
                           bench.view->paint(&painter, bench.view->rect());
                       }));
            }
        }
        frame.hide();
        bench.view->resize(WIDTH, HEIGHT);
    }

    bench.show_tab(1);
    std::printf("Setup tab, %d rows at %d levels\n", bench.manager->get_node_count(-1),
                trigger->get_trigger_level_count());
    bench.scroll_to(false);
    wanted("setup, top");
    report("setup, top", bench.paint_ms());
    bench.scroll_to(true);
    wanted("setup, last page");
    report("setup, last page", bench.paint_ms());
    wanted("setup, one page down");
    report("setup, one page down", bench.page_down_ms());

    std::printf("%s\n", g_all_met ? "every goal met" : "SOME GOALS MISSED");
    return g_all_met ? 0 : 1;
}
