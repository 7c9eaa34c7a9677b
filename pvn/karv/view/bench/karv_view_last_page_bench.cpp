// The node grid shown in its window, repainted at its top and at its last page: 4,096 signal
// rows x 131,072 samples fully zoomed out, three time bars and the Value column, the window
// grown until the grid is 1,768 x 893 px. Per place, QWidget::repaint of the shown grid (its
// children and the backing store included) and its paint() alone into an image, in the
// thread's processor time, best of several runs. The goal: the last page within 10 % of the
// top and at most 16 ms, judged on the processor time.
//
// Side by side: before, as the grid measured its rows before (each row above the page turned
// its name into text and walked the hierarchy pane's tree for it at every repaint: that work
// is done here beside the repaint), and after, the repaint as it is. Run by hand on a release
// build; one run prints the figures as they are and with Qt's AVX code paths off
// (QT_NO_CPU_FEATURE="avx2 avx"). Arguments: "runs N" (7 by default).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_tx_manager.h"
#include "view/bench/karv_bench_support.h"
#include "nodes/karv_hierarchy_widget.h"
#include "view/karv_view.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"

namespace {

constexpr int SIGNALS = 4096;
constexpr int SAMPLES = 131072;
constexpr double GOAL_MS = 16.0;
constexpr double GOAL_RATIO = 1.10;

std::vector<WEND_DATA_NODE> signal_rows()
{
    std::vector<WEND_DATA_NODE> rows;
    for (int s = 0; s < SIGNALS; ++s) {
        WEND_DATA_NODE node;
        node.name = "top|core|sig_" + std::to_string(s);
        node.signal_type = WEND_STYPE_REGISTERED;
        rows.push_back(node);
    }
    return rows;
}

// The best of several runs, in the thread's processor time and on the wall clock.
KARV_BENCH_FIGURE best_of(int runs, const std::function<void()>& run)
{
    KARV_BENCH_FIGURE figure;
    for (int i = 0; i < runs; ++i) {
        const KARV_BENCH_TIMER timer;
        run();
        figure.keep_best(timer);
    }
    return figure;
}

// The figures of this build, one line each; 1 when a goal is missed.
int measure(int argc, char** argv)
{
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!karv_bench_use_private_settings(folder)) {
        return 2;
    }
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    KARV_FRAME_WND frame;
    WEND_TX_SESSION* session = karv_bench_open_new_session(&frame, QDir(folder.path()).filePath("bench.lmq"));
    KARV_TX_MANAGER* manager = frame.get_tx_manager();
    manager->get_tx_instance()->set_position_data("active tab", 0);
    frame.get_layout_widget()->on_update(nullptr, 0x10000040);
    KARV_VIEW* view = frame.get_layout_widget()->get_view();
    WEND_DATA_SIGNAL_SET* set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    trigger->get_data_trigger()->get_nodes().set_rows(signal_rows());
    set->get_nodes().set_rows(signal_rows());
    set->set_sample_depth(SAMPLES);
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("bench");
    log->set_data_size(SAMPLES, set->get_data_wire_width());
    karv_bench_fill_log(log);
    log->set_data_trigger_position(SAMPLES / 2);
    manager->set_view_log(0, log);
    manager->set_instance(0);
    frame.get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    for (int sample : {SAMPLES / 4, SAMPLES / 2, SAMPLES / 2 + 40}) {
        view->add_time_bar(sample);
    }

    const QSize grid(1768, 893);
    frame.resize(grid.width() + 400, grid.height() + 300);
    frame.show();
    QApplication::processEvents();
    // The lower panes take a share of what the window gains: grow it until the grid fits.
    for (int pass = 0; pass < 8 && view->size() != grid; ++pass) {
        frame.resize(frame.size() + grid - view->size());
        QApplication::processEvents();
    }
    if (view->size() != grid || !view->isVisible() || frame.get_layout_widget()->get_hierarchy_widget() == nullptr) {
        std::fprintf(stderr, "the grid is not shown at %d x %d in the window (%d x %d)\n", grid.width(),
                     grid.height(), view->width(), view->height());
        return 2;
    }
    // The hierarchy pane knows the rows' levels, as after opening a file.
    frame.get_layout_widget()->get_hierarchy_widget()->fill_tree();
    QMetaObject::invokeMethod(view, "on_fit_in_window", Qt::DirectConnection);
    view->resizeEvent(nullptr);
    QImage alone(grid, QImage::Format_RGB32);
    KARV_HIERARCHY_WIDGET* hierarchy = frame.get_layout_widget()->get_hierarchy_widget();
    // What the row heights did before for the rows above the page.
    auto old_row_filter = [&] {
        int hidden = 0;
        for (int row = 0; row < view->m_vscroll->value(); ++row) {
            QString name;
            manager->get_node(row, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
            hidden += hierarchy->find_item(name, nullptr) ? 1 : 0;
        }
        return hidden;
    };
    int hidden = 0;
    std::printf("Grid %d x %d px in the window, %d rows x %d samples fully zoomed out, best of %d runs\n",
                grid.width(), grid.height(), SIGNALS, SAMPLES, runs);
    // The goal of a last page: within GOAL_RATIO of the top, and at most GOAL_MS.
    bool met = true;
    double top_after[2] = {GOAL_MS, GOAL_MS};
    for (bool last : {false, true}) {
        view->m_vscroll->setValue(last ? view->m_vscroll->maximum() : 0);
        QApplication::processEvents();
        const std::string where = last ? "last page" : "top";
        const std::function<void()> repaints[] = {[&] { view->repaint(); },
                                                  [&] {
                                                      QPainter painter(&alone);
                                                      view->paint(&painter, view->rect());
                                                  }};
        const char* const kinds[] = {"window repaint", "paint() alone"};
        for (int kind = 0; kind < 2; ++kind) {
            const KARV_BENCH_FIGURE before = best_of(runs, [&] {
                hidden += old_row_filter();
                repaints[kind]();
            });
            const KARV_BENCH_FIGURE after = best_of(runs, repaints[kind]);
            const double goal = last ? std::min(GOAL_MS, top_after[kind] * GOAL_RATIO) : GOAL_MS;
            karv_bench_report((where + ", " + kinds[kind] + ", before").c_str(), before, goal);
            met = karv_bench_report((where + ", " + kinds[kind] + ", after").c_str(), after, goal) && met;
            if (!last) {
                top_after[kind] = after.cpu;
            }
        }
        std::fflush(stdout);
    }
    if (hidden != 0) {
        std::fprintf(stderr, "rows hidden by the hierarchy pane: the figures are not of the full list\n");
        return 2;
    }
    frame.hide();
    manager->close_document();
    delete session;
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int two_columns = karv_bench_side_by_side(argc, argv);
    if (two_columns >= 0) {
        return two_columns;
    }
    return measure(argc, argv);
}
