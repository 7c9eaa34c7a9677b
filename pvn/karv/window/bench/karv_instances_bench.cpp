// What the steps a user takes on one instance cost in a session of 16, 256, 1,024 and 2,048
// instances (the hub's limit), in an editor window on the simulated device: the window's
// open, Program Device with a file that holds every instance, a Run of the first and of the
// last instance, a switch of the shown instance, Delete Instance of one in the middle, Create
// Instance, and the Undo and Redo of each. The instances after the example's first are made
// alike, each with its data nodes. One run of each step, in the process's processor time (the
// device's thread included), to the end of the updates it posts. The goals: 4x the instances
// at most 5x the time for open and Program Device, 2x the instances at most 2.5x the time for
// Create, Delete and their Undo and Redo, and a Run of one instance at most 1.25x from the
// first size to the last. A step the build cannot take (an Undo with nothing to undo: Delete
// Instance asks first and is not a step of the history) shows "-".
//
// Then two ordinary edits of the shown instance, each with its Undo, after a Save: a node
// added, and a trigger condition set. Each is timed as the user meets it, the title's mark
// included (which compares the text a save would write with the file): once as the first
// edit after the Save (which reads the file's text), then, by turns, with the file and with
// the file moved away, when the mark has nothing to compare; the least of eleven. The goal: at
// the most instances, at most 5% more with the comparison than without it.
//
// Before and after side by side in one run: KARV_BENCH_BEFORE names this bench built from the
// sources before a change, which runs first (without 2,048 instances unless
// KARV_BENCH_BEFORE_ALL is set: it took minutes a step there) and whose figures stand beside.
// Run by hand on a release build: karv_instances_bench EXAMPLE_SESSION [sizes...].
// Profiled: KARV_BENCH_PERF_CONTROL names the control fifo of a `perf record --control
// fifo:...,...` started disabled; only Delete, Create and their Undo and Redo are recorded.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "fenw_programming_file.h"
#include "fio.h"
#include "jesp_control.h"
#include "jesp_control_nodes_scan.h"
#include "jesp_environment.h"
#include "pellow.h"
#include "pellow_test_seam.h"
#include "wend_data_instance.h"
#include "wend_data_node_list.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "wend_data_node_types.h"

namespace {

const char* const STEPS[] = {"window open",
                             "Program Device",
                             "Run of the first instance",
                             "Run of the last instance",
                             "switch of the shown instance",
                             "Delete Instance (the middle one)",
                             "Undo of the Delete",
                             "Redo of the Delete",
                             "Create Instance (after the Delete)",
                             "Undo of the Create",
                             "Redo of the Create",
                             "Add Node, the first after a Save",
                             "Add Node (the shown instance)",
                             "Undo of the Add Node",
                             "  the same, no file to compare",
                             "  its Undo, no file to compare",
                             "condition, the first after a Save",
                             "trigger condition set (shown inst.)",
                             "Undo of the condition",
                             "  the same, no file to compare",
                             "  its Undo, no file to compare"};
constexpr int STEP_COUNT = sizeof(STEPS) / sizeof(STEPS[0]);
constexpr int FIRST_LIST_STEP = 5;   // Delete, Create and their Undo and Redo follow
constexpr int FIRST_EDIT_STEP = 11;  // the edits: the first after a Save, then each with its Undo,
constexpr int EDIT_STEPS = 5;        // compared and not
constexpr int EDITS = 2;
constexpr int EDIT_RUNS = 11;        // the least of these
constexpr double COMPARISON_GOAL = 1.05;  // an edit with the mark's comparison, to one without
constexpr double GROWTH_GOAL = 5.0;  // per 4x instances
constexpr double LIST_GOAL = 2.5;    // per 2x instances
constexpr double RUN_GOAL = 1.25;    // from the first size to the last
constexpr double NOT_TAKEN = -1;     // a step the build cannot take

double process_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Turns perf's recording on or off, when the bench runs under perf with a control fifo.
void perf_control(bool record)
{
    static std::FILE* const fifo = [] {
        const char* path = std::getenv("KARV_BENCH_PERF_CONTROL");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    if (fifo) {
        std::fputs(record ? "enable\n" : "disable\n", fifo);
        std::fflush(fifo);
    }
}

// Delivers events until done holds; the program ends, naming what it waited for, after 20 min.
void wait_until(const char* what, const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20 * 60 * 1000);
    while (!done()) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "waited 20 min for %s\n", what);
            std::exit(2);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The updates a step posts, and those they post in turn.
void drain()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The example's first instance, then n - 1 made alike, saved in the folder.
QByteArray make_session(const char* example, int n, const QTemporaryDir& dir)
{
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("instances_%1.lmq").arg(n)).toLocal8Bit();
    karv_bench_save_instances_alike(example, n, path.constData());
    return path;
}

struct WINDOW {
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_INSTANCE_WIDGET* pane = nullptr;
    KARV_JTAG_WIDGET* jtag = nullptr;

    WEND_TX_SESSION* session() const { return manager->get_session(); }
    bool idle() const { return JESP_CONTROL::get_running_count() == 0 && !manager->is_any_instance_acquiring(); }
    QStandardItem* row_of(int instance) const
    {
        QStandardItemModel* model = pane->get_model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == instance) {
                return model->item(r, 0);
            }
        }
        std::fprintf(stderr, "no row of instance %d\n", instance);
        std::exit(2);
    }
    void select(int instance) const
    {
        pane->get_table()->selectionModel()->select(row_of(instance)->index(),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int logs(int instance) const
    {
        WEND_DATA_INSTANCE* data = session()->get_instance_at(instance)->get_data_instance();
        return data->get_global_signal_set()->get_global_trigger()->get_num_logs();
    }
};

// The figures (ms), one a step, of a session of n instances.
std::vector<double> measure(const char* example, int n, const QTemporaryDir& dir, MSG_TEST_SEAM& seam)
{
    const QByteArray path = make_session(example, n, dir);
    std::vector<double> figures;
    double start = process_ms();
    auto lap = [&] {
        const double now = process_ms();
        figures.push_back(now - start);
        start = now;
        perf_control(false);
    };

    WINDOW w;
    start = process_ms();
    w.frame = std::make_unique<KARV_FRAME_WND>();
    w.manager = w.frame->get_tx_manager();
    if (!w.manager->open_document(path.constData(), nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open %s\n", path.constData());
        std::exit(2);
    }
    w.frame->resize(1400, 900);
    w.frame->show();
    drain();
    lap();
    w.pane = w.frame->findChild<KARV_INSTANCE_WIDGET*>();
    w.jtag = w.frame->findChild<KARV_JTAG_WIDGET*>();
    if (w.session()->get_num_instances() != n || !w.pane || !w.jtag) {
        std::fprintf(stderr, "the window holds %d instances, not %d\n", w.session()->get_num_instances(), n);
        std::exit(2);
    }

    // A file that holds every instance as it is set up.
    std::vector<FENW_INSTANCE_KEY> keys;
    for (int i = 0; i < n; ++i) {
        WEND_DATA_INSTANCE* data = w.session()->get_instance_at(i)->get_data_instance();
        keys.push_back({JESP_CONTROL_NODES_SCAN::node_word(*data->get_node_info()),
                        w.session()->get_trigger_at(i)->get_data_trigger()->get_crc_value(false)});
    }
    const QByteArray glm = QDir(dir.path()).filePath(QStringLiteral("instances_%1.glm").arg(n)).toLocal8Bit();
    std::string error;
    if (!fenw_write_programming_file(FIO_PATH(glm.toStdString()), "demo", keys, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", glm.constData(), error.c_str());
        std::exit(2);
    }
    w.session()->set_glm_file_name(glm.constData());
    w.jtag->on_update(nullptr, 0x20000020);
    drain();
    start = process_ms();
    w.jtag->get_program_button()->click();
    wait_until("the JTAG pane to finish programming", [&] { return !w.jtag->is_busy() && w.idle(); });
    drain();
    lap();

    for (const int instance : {0, n - 1}) {
        const int before = w.logs(instance);
        w.select(instance);
        drain();
        start = process_ms();
        w.pane->on_tools_go();
        wait_until("the run to end", [&] { return w.idle(); });
        drain();
        lap();
        if (w.logs(instance) != before + 1) {
            std::fprintf(stderr, "the Run of instance %d captured nothing\n", instance);
            std::exit(2);
        }
    }

    const QModelIndex middle = w.row_of(n / 2)->index();
    start = process_ms();
    w.pane->on_double_clicked(middle);
    drain();
    lap();
    if (w.manager->get_current_instance_index() != n / 2) {
        std::fprintf(stderr, "the switch showed instance %d\n", w.manager->get_current_instance_index());
        std::exit(2);
    }

    // Delete first: a session of 2,048 instances has no free node for Create Instance.
    auto count_after = [&](const char* step, int expected) {
        if (w.session()->get_num_instances() != expected) {
            std::fprintf(stderr, "%s left %d instances, not %d\n", step, w.session()->get_num_instances(), expected);
            std::exit(2);
        }
    };
    // Undo and Redo as the Edit menu gives them: "-" when the build has nothing to replay.
    auto replay = [&](bool redo, const char* step, int expected) {
        WEND_TX_INSTANCE* shown = w.session()->get_instance_at(w.manager->get_current_instance_index(), false);
        if (!shown || !(redo ? shown->is_redo_available() : shown->is_undo_available())) {
            figures.push_back(NOT_TAKEN);
            return false;
        }
        perf_control(true);
        start = process_ms();
        if (redo) {
            w.manager->on_edit_redo();
        } else {
            w.manager->on_edit_undo();
        }
        drain();
        lap();
        count_after(step, expected);
        return true;
    };
    w.select(n / 2);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    perf_control(true);
    start = process_ms();
    w.pane->on_instance_delete();
    drain();
    lap();
    count_after("Delete Instance", n - 1);
    if (replay(false, "Undo of the Delete", n)) {
        replay(true, "Redo of the Delete", n - 1);
    } else {
        figures.push_back(NOT_TAKEN);
    }

    perf_control(true);
    start = process_ms();
    w.pane->on_instance_add();
    drain();
    lap();
    count_after("Create Instance", n);
    replay(false, "Undo of the Create", n - 1);
    replay(true, "Redo of the Create", n);

    // The edits, on the middle instance as the file has it.
    w.pane->on_double_clicked(w.row_of(n / 2)->index());
    drain();
    // A name the made instances lack: the example's own instance has it.
    const QString added = QStringLiteral("bench_added_node");
    auto add_node = [&] {
        const int rows = w.manager->get_node_count();
        karv_insert_node_into_frame(w.frame.get(), added);
        drain();
        if (w.manager->get_node_count() != rows + 1 || !w.frame->isWindowModified()) {
            std::fprintf(stderr, "Add Node left %d rows after %d, the title %s\n", w.manager->get_node_count(), rows,
                         w.frame->isWindowModified() ? "marked" : "unmarked");
            std::exit(2);
        }
    };
    int leaf = -1;
    for (int r = 0; r < w.manager->get_node_count() && leaf < 0; ++r) {
        if (!w.manager->has_children(r)) {
            leaf = r;
        }
    }
    WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_DISABLED;
    if (leaf >= 0) {
        w.manager->get_node(leaf, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &condition);
    }
    const WEND_DATA_TRIGGER_CONDITION other =
        condition == WEND_CTYPE_RISING_EDGE ? WEND_CTYPE_FALLING_EDGE : WEND_CTYPE_RISING_EDGE;
    auto set_condition = [&] {
        {
            KARV_ACTION_GUARD step(w.manager);
            if (leaf < 0 || !w.manager->set_trigger(leaf, 0, other)) {
                std::fprintf(stderr, "cannot set the trigger condition of row %d\n", leaf);
                std::exit(2);
            }
        }
        drain();
        if (!w.frame->isWindowModified()) {
            std::fprintf(stderr, "the trigger condition left the title unmarked\n");
            std::exit(2);
        }
    };
    auto undo = [&] {
        w.manager->on_edit_undo();
        drain();
        if (w.frame->isWindowModified()) {
            std::fprintf(stderr, "the Undo left the title marked\n");
            std::exit(2);
        }
    };
    const QString file = QString::fromLocal8Bit(path);
    const QString away = file + QStringLiteral(".away");
    const std::function<void()> edits[EDITS] = {add_node, set_condition};
    auto move = [&](const QString& from, const QString& to) {
        if (!QFile::rename(from, to)) {
            std::fprintf(stderr, "cannot move %s to %s\n", qPrintable(from), qPrintable(to));
            std::exit(2);
        }
    };
    for (const std::function<void()>& edit : edits) {
        // The file's text is read at the first comparison after a Save.
        if (!w.frame->save_file(QString::fromLocal8Bit(path)) || w.frame->isWindowModified()) {
            std::fprintf(stderr, "cannot save %s before the edits\n", path.constData());
            std::exit(2);
        }
        start = process_ms();
        edit();
        figures.push_back(process_ms() - start);
        undo();
        // By turns with the file and without, so that both meet the machine alike.
        std::vector<double> times[4];
        for (int run = 0; run < EDIT_RUNS; ++run) {
            for (int without = 0; without < 2; ++without) {
                if (without) {
                    move(file, away);
                }
                start = process_ms();
                edit();
                times[2 * without].push_back(process_ms() - start);
                start = process_ms();
                undo();
                times[2 * without + 1].push_back(process_ms() - start);
                if (without) {
                    move(away, file);
                }
            }
        }
        for (std::vector<double>& runs : times) {
            figures.push_back(*std::min_element(runs.begin(), runs.end()));
        }
    }
    seam.clear();
    w.frame.reset();
    JESP_CONTROL::stop_all_and_join();
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLE_SESSION [sizes...]\n", argv[0]);
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {16, 256, 1024, 2048};
    }
    const bool figures_only = std::getenv("KARV_BENCH_FIGURES_ONLY") != nullptr;

    // The build before, first, so that both columns are taken on the machine as it is now.
    std::map<int, std::vector<double>> before;
    const char* before_bench = std::getenv("KARV_BENCH_BEFORE");
    if (before_bench && !figures_only) {
        std::vector<int> timed;
        for (int n : sizes) {
            if (n <= 256 || std::getenv("KARV_BENCH_BEFORE_ALL")) {
                timed.push_back(n);
            }
        }
        before = karv_bench_before_figures(before_bench, argv[1], timed);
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
        after[n] = measure(argv[1], n, dir, seam);
        if (figures_only) {
            karv_bench_print_figures(n, after[n]);
        }
    }
    if (figures_only) {
        return 0;
    }

    std::printf("processor time of one run, ms: %s\n", before_bench ? "before | after" : "as it is");
    karv_bench_print_table("step \\ instances", sizes, STEPS, STEP_COUNT, before, after, before_bench != nullptr);

    // The goals, on this build's figures.
    bool met = true;
    std::set<std::string> untaken;
    auto say = [&](const std::string& what, double ratio, double goal) {
        const bool ok = ratio <= goal;
        met = met && ok;
        std::printf("  %-62s %6.2fx (goal <= %.2fx) %s\n", what.c_str(), ratio, goal, ok ? "met" : "NOT_MET");
    };
    for (size_t k = 1; k < sizes.size(); ++k) {
        const int from = sizes[k - 1];
        const int to = sizes[k];
        const double widening = static_cast<double>(to) / from;
        auto ratio = [&](int s) {
            return after[to][static_cast<size_t>(s)] / std::max(after[from][static_cast<size_t>(s)], 1e-3);
        };
        auto name = [&](int s) {
            return std::string(STEPS[s]) + " " + std::to_string(from) + " -> " + std::to_string(to);
        };
        // 4x the instances at most 5x the time; a wider step in proportion.
        for (int s : {0, 1}) {
            say(name(s), ratio(s), GROWTH_GOAL * widening / 4.0);
        }
        // 2.5x for each doubling of the instances.
        for (int s = FIRST_LIST_STEP; s < FIRST_EDIT_STEP; ++s) {
            if (after[to][static_cast<size_t>(s)] < 0 || after[from][static_cast<size_t>(s)] < 0) {
                untaken.insert(STEPS[s]);
                continue;
            }
            say(name(s), ratio(s), std::pow(LIST_GOAL, std::log2(widening)));
        }
    }
    for (int e = 0; e < EDITS && !sizes.empty(); ++e) {
        const int s = FIRST_EDIT_STEP + EDIT_STEPS * e + 1;
        const std::vector<double>& most = after[sizes.back()];
        say(std::string(STEPS[s]) + " at " + std::to_string(sizes.back()) + ", to no file",
            most[static_cast<size_t>(s)] / std::max(most[static_cast<size_t>(s + 2)], 1e-3), COMPARISON_GOAL);
    }
    if (sizes.size() > 1) {
        for (int s : {2, 3}) {
            say(std::string(STEPS[s]) + " " + std::to_string(sizes.front()) + " -> " + std::to_string(sizes.back()),
                after[sizes.back()][static_cast<size_t>(s)] / std::max(after[sizes.front()][static_cast<size_t>(s)], 1e-3),
                RUN_GOAL);
        }
    }
    for (const std::string& step : untaken) {
        std::printf("  %-62s none to time: this build has no such step\n", step.c_str());
    }
    std::printf("%s\n", met ? "every goal met" : "SOME GOALS MISSED");
    return met ? 0 : 1;
}
