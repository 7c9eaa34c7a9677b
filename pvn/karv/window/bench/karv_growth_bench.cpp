// How the operations a user repeats on a list grow with the list: each list a user can grow
// is taken at 1x, 4x and 16x its size in the example session, in an editor window opened on
// that session, and its operations timed (best of five runs, each of as many repeats as make
// the 1x run last about 20 ms; on a shared machine a slow spell can spoil a run or two). The
// goal: 4x the size costs at most 5x the time.
// Run by hand on a release build: karv_growth_bench EXAMPLE_SESSION [case names...].
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_enum.h"
#include "core/karv_tx_manager.h"
#include "data/karv_log_widget.h"
#include "data/karv_mnemonic_dlg.h"
#include "harw_manager.h"
#include "pellow_test_seam.h"
#include "tarrant.h"
#include "view/karv_find_dlg.h"
#include "view/bench/karv_bench_support.h"
#include "view/karv_view.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_layout_widget.h"
#include "wend_data_instance.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {

// Applied to each 4x step by itself, from 1x to 4x and from 4x to 16x, so a list that slows down
// only at the large size still misses the goal.
constexpr double GOAL_RATIO = 5.0;

// These three are set once in main before the first case runs. g_dir points to a local of main,
// which outlives every case.
const char* g_session = nullptr;
QString g_glm;
QTemporaryDir* g_dir = nullptr;

// The thread's processor time: the figures are ratios, and a busy machine skews the wall clock.
double now_ms()
{
    return karv_bench_now_ms(true);
}

// An editor window on the example session, as the program opens it.
struct WINDOW {
    // Owns the window. The pointers below are taken from it and must not be used after this struct
    // is gone.
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
    KARV_VIEW* view = nullptr;

    WINDOW()
    {
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        // A session that cannot be opened ends the whole bench with status 2, so no case is timed
        // on an empty window.
        if (!manager->open_document(g_session, nullptr, nullptr)) {
            std::fprintf(stderr, "cannot open %s\n", g_session);
            std::exit(2);
        }
        frame->resize(1400, 900);
        QApplication::processEvents();
        layout = frame->get_layout_widget();
        view = layout->get_view();
    }
    WEND_TX_SESSION* session() const { return manager->get_session(); }
    // The instance shown, with its tabs made anew; tab 0 the Data tab, 1 the Setup tab.
    void show_instance(int instance, int tab)
    {
        // The order matters: the instance is made current, the update makes its tabs, pending
        // events run, and only then is a tab chosen among them. The view gets a fixed size so that
        // the figures do not hang on the layout. Qt puts off the resize event of a hidden widget,
        // so the handler is also called directly.
        manager->set_instance(instance);
        layout->on_update(nullptr, 0x10000040);
        QApplication::processEvents();
        layout->get_data_setup_tab_widget(-1)->setCurrentIndex(tab);
        view->resize(1200, 700);
        view->resizeEvent(nullptr);
    }
};

// One timed operation on a list grown to n: set_up grows it (in a new window) and returns the
// operation.
struct CASE {
    // run_case asks example_size in a window of its own and throws that window away. It then calls
    // set_up once for each of the three sizes, again in a new window. The returned operation holds
    // pointers into that window and must not outlive it.
    const char* list;
    const char* operation;
    std::function<int(WINDOW&)> example_size;
    std::function<std::function<void()>(WINDOW&, int n)> set_up;
};

// Index k belongs to the size 4^k times the base. The times are milliseconds for one repeat; main
// prints them as microseconds.
struct ROW {
    std::string name;
    int sizes[3] = {};
    double ms[3] = {};
};

// What an operation leaves behind, taken back before the next repeat and not timed.
std::function<void()> g_undo_op;

// Best of five runs of reps repeats, per repeat.
double time_op(const std::function<void()>& op, int reps)
{
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        double spent = 0.0;
        for (int i = 0; i < reps; ++i) {
            // The clock is read around each single call, so that g_undo_op, which runs between
            // repeats, stays out of the sum. Calls of 2, 2 and 5 ms make a run of 3 ms per repeat.
            // The lowest of the five runs is kept, because disturbance from outside only adds
            // time.
            const double start = now_ms();
            op();
            spent += now_ms() - start;
            if (g_undo_op) {
                g_undo_op();
            }
        }
        best = std::min(best, spent / reps);
    }
    return best;
}

// Times one case at its three sizes, each in a new window so that nothing grown for one size is
// left over for the next.
ROW run_case(const CASE& c)
{
    ROW row;
    row.name = std::string(c.list) + ": " + c.operation;
    int base = 0;
    {
        // This window only serves to count and is closed before a timed one opens. An empty list
        // counts as 1, since a base of 0 would make all three sizes 0.
        WINDOW window;
        base = std::max(1, c.example_size(window));
    }
    int reps = 1;
    for (int k = 0; k < 3; ++k) {
        // Shifting by 2k multiplies by 4 at each step: a base of 3 gives 3, 12 and 48.
        const int n = base << (2 * k);
        // Cleared before set_up, which may install an undo of its own. It is cleared again at the
        // end of the pass, while the window its captures point into still exists.
        g_undo_op = nullptr;
        WINDOW window;
        // Declared after the window, so the operation and the pointers it holds are destroyed
        // first.
        const std::function<void()> op = c.set_up(window, n);
        if (k == 0) {
            // Enough repeats for 20 ms at the example's size.
            const double once = time_op(op, 1);
            // The count is found at the smallest size and kept for the two larger ones. A call of
            // 0.5 ms gives 40 repeats, one of 30 ms gives 1, and one of 0.001 ms is held to 5000
            // instead of 20000. The floor of 1e-4 keeps a reading of zero from dividing by zero.
            reps = std::max(1, std::min(5000, static_cast<int>(20.0 / std::max(once, 1e-4))));
        }
        row.sizes[k] = n;
        row.ms[k] = time_op(op, reps);
        g_undo_op = nullptr;
    }
    return row;
}

// ---- the lists -------------------------------------------------------------------------

QString glm_copy(int i)
{
    // Each index has its own file name, so the session is offered distinct files. The folder lasts
    // for the whole run, so a copy made for one size is used again by later sizes and cases.
    const QString path = g_dir->filePath(QStringLiteral("bench_%1.glm").arg(i));
    if (!QFile::exists(path)) {
        QFile::copy(g_glm, path);
    }
    return path;
}

// Power-up views are left out of the count. The same count serves as the 1x size and as the
// starting point of grow_instances, so the two agree on what n means.
int instance_rows(WINDOW& w)
{
    int rows = 0;
    for (int i = 0; i < w.session()->get_num_instances(); ++i) {
        rows += w.session()->is_power_up_view(i) ? 0 : 1;
    }
    return rows;
}

void grow_instances(WINDOW& w, int n)
{
    // Counting goes on from the rows already there, which also keeps the new names distinct: with
    // 3 rows and n = 12 the names run from bench_3 to bench_11. Instance 0 is made current
    // afterwards, so every size is timed from the same starting point.
    for (int i = instance_rows(w); i < n; ++i) {
        w.session()->create_lumascope_instance(("bench_" + std::to_string(i)).c_str());
    }
    w.manager->set_instance(0);
}

// The pane of the current instance: its tree's root is the instance.
KARV_LOG_WIDGET* log_pane(WINDOW& w)
{
    // Panes are told apart by the text of their tree's root. Each candidate's tree is updated
    // before it is read, so the comparison does not rest on an old or empty one.
    const QString name = QString::fromLocal8Bit(w.manager->get_tx_instance()->get_name());
    for (KARV_LOG_WIDGET* pane : w.frame->findChildren<KARV_LOG_WIDGET*>()) {
        pane->update_log_tree();
        QStandardItem* root = pane->get_model()->item(0);
        if (root != nullptr && root->text() == name) {
            return pane;
        }
    }
    std::fprintf(stderr, "no data log pane\n");
    std::exit(2);
}

// Growing and counting both go through this one trigger of the current instance, so they see the
// same list of logs.
WEND_DATA_TRIGGER* log_trigger(WINDOW& w)
{
    return w.manager->get_tx_instance()->get_data_instance()->get_global_signal_set()->get_global_trigger();
}

KARV_LOG_WIDGET* grow_logs(WINDOW& w, int n)
{
    // The list's own count decides when to stop. log_pane comes after the growth because it
    // updates the trees, so the pane it returns has been updated with the new logs.
    while (log_trigger(w)->get_num_logs() < n) {
        log_trigger(w)->create_log(nullptr);
    }
    return log_pane(w);
}

int log_count(WINDOW& w)
{
    return log_trigger(w)->get_num_logs();
}

QStandardItem* last_log_item(KARV_LOG_WIDGET* pane)
{
    // Goes down through the last child of each level until an item has no children. A root without
    // children is returned itself, and an empty model gives null.
    QStandardItem* item = pane->get_model()->item(0);
    while (item != nullptr && item->rowCount() > 0) {
        item = item->child(item->rowCount() - 1);
    }
    return item;
}

KARV_OBJECT_WIDGET* advanced_canvas(WINDOW& w)
{
    // Works on instance 2 and its tab 2. The update follows the resize and loads the objects,
    // which callers read as soon as they have the canvas.
    w.show_instance(2, 2);
    KARV_OBJECT_WIDGET* canvas = w.layout->get_object_widget();
    canvas->resize(1000, 700);
    canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    return canvas;
}

// The first input of the level's Result: the operator the example's level is built on.
KARV_OBJECT* top_operator(KARV_OBJECT_WIDGET* canvas)
{
    // The Result is recognised as an object with inputs but no parent; a parentless object without
    // inputs is passed over. grow_objects hangs its new nodes under the operator returned here.
    for (KARV_OBJECT* object : *canvas->get_objects()) {
        if (object->m_parent == nullptr && !object->m_inputs.isEmpty()) {
            return object->m_inputs.first();
        }
    }
    std::fprintf(stderr, "no operator on the canvas\n");
    std::exit(2);
}

// The example's first group row on the Data tab of instance 0.
int first_group(WINDOW& w)
{
    // Reads the rows the manager has at the moment, so callers show the instance first. The
    // mnemonic cases need a group to attach their tables to, and without one the bench ends.
    for (int row = 0; row < w.manager->get_node_count(-1); ++row) {
        if (w.manager->has_children(row)) {
            return row;
        }
    }
    std::fprintf(stderr, "no group row\n");
    std::exit(2);
}

// The Setup tab's trigger of instance 0 grown to n rows.
WEND_TX_TRIGGER* grow_trigger_rows(WINDOW& w, int n)
{
    w.show_instance(0, 1);
    WEND_TX_TRIGGER* trigger = w.manager->get_trigger_object();
    // The index in the name keeps the added nodes apart: with 5 rows and n = 20 this inserts
    // node_5 to node_19.
    for (int i = trigger->get_node_count(); i < n; ++i) {
        trigger->insert_node(("top|bench|node_" + std::to_string(i)).c_str(), WEND_STYPE_REGISTERED,
                             WEND_TAP_PRE_SYNTHESIS, false);
    }
    // The rows went straight into the trigger, so the view's resize handling is run by hand to
    // bring the grid in line with them.
    w.view->resizeEvent(nullptr);
    return trigger;
}

WEND_DATA_MNEMONICS* mnemonics(WINDOW& w)
{
    return w.session()->get_data_session()->get_mnemonics();
}

void grow_tables(WINDOW& w, int n)
{
    const int group = first_group(w);
    QStringList symbols;
    QStringList patterns;
    for (int e = 0; e < 16; ++e) {
        symbols << QStringLiteral("sym_%1").arg(e);
        // Binary, padded to four digits so that all sixteen patterns have the same width: 5
        // becomes 0101 and stands beside sym_5. Every added table has the same sixteen entries, so
        // only the number of tables grows.
        patterns << QString::number(e, 2).rightJustified(4, QLatin1Char('0'));
    }
    for (int t = mnemonics(w)->get_num_tables(); t < n; ++t) {
        w.manager->create_mnemonic_table(group, QStringLiteral("bench_table_%1").arg(t), symbols, patterns);
    }
}

// The cases come back in the order main runs them. In each, set_up does the growing untimed and
// only the lambda it returns is timed. Those lambdas capture pointers by value and never the
// WINDOW reference, because they are called after set_up has returned.
std::vector<CASE> make_cases()
{
    std::vector<CASE> cases;
    cases.push_back({"instances", "rebuild", instance_rows, [](WINDOW& w, int n) -> std::function<void()> {
                         grow_instances(w, n);
                         auto* pane = w.frame->findChild<KARV_INSTANCE_WIDGET*>();
                         return [pane] {
                             // The rows are taken out first so that each repeat fills an empty
                             // table; this removal is part of the timed work.
                             pane->get_model()->setRowCount(0);
                             pane->on_update(nullptr, 0x10000010);
                         };
                     }});
    cases.push_back({"instances", "select", instance_rows, [](WINDOW& w, int n) -> std::function<void()> {
                         grow_instances(w, n);
                         auto* pane = w.frame->findChild<KARV_INSTANCE_WIDGET*>();
                         pane->on_update(nullptr, 0x10000010);
                         auto flip = std::make_shared<int>(0);
                         return [pane, flip] {
                             QStandardItemModel* model = pane->get_model();
                             // Alternates between the last row and the middle one, with 12 rows
                             // 11, 6, 11 and so on. Selecting the same row again would leave the
                             // selection unchanged, and Qt would then send no selectionChanged.
                             // The counter sits behind a shared pointer because the lambda's own
                             // captures are const.
                             const int row = (*flip)++ % 2 == 0 ? model->rowCount() - 1 : model->rowCount() / 2;
                             pane->get_table()->selectionModel()->select(
                                 model->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                         };
                     }});
    cases.push_back({"data logs", "rebuild", log_count, [](WINDOW& w, int n) -> std::function<void()> {
                         KARV_LOG_WIDGET* pane = grow_logs(w, n);
                         return [pane] { pane->update_log_tree(); };
                     }});
    cases.push_back({"data logs", "rename", log_count, [](WINDOW& w, int n) -> std::function<void()> {
                         KARV_LOG_WIDGET* pane = grow_logs(w, n);
                         pane->update_log_tree();
                         auto flip = std::make_shared<int>(0);
                         return [pane, flip] {
                             // The two names take turns because Qt reports no change when an item
                             // is given the text it already has. The item is looked up on each
                             // repeat, so no pointer to it is kept across a change of the tree.
                             last_log_item(pane)->setText(QStringLiteral("renamed_%1").arg((*flip)++ % 2));
                         };
                     }});
    auto bars = [](WINDOW& w) {
        w.show_instance(0, 0);
        // At least 4, so that the ratios are not taken from a list with next to nothing in it: a
        // single bar in the example gives the sizes 4, 16 and 64.
        return std::max(4, w.view->m_timebar_count);
    };
    auto grow_bars = [](WINDOW& w, int n) {
        w.show_instance(0, 0);
        w.view->delete_all_time_bars();
        const int depth = w.view->get_sample_depth();
        for (int i = 0; i < n; ++i) {
            // Spreads the bars evenly from sample 0: a depth of 1000 and n = 4 give 0, 200, 400
            // and 600. The product is formed in 64 bits because depth times i can exceed an int.
            w.view->add_time_bar(static_cast<int>(static_cast<long long>(depth) * i / (n + 1)));
        }
    };
    cases.push_back({"time bars", "insert", bars, [grow_bars](WINDOW& w, int n) -> std::function<void()> {
                         // One bar fewer than n, so that the timed insert brings the list to n.
                         grow_bars(w, n - 1);
                         KARV_VIEW* view = w.view;
                         const int sample = view->get_sample_depth() - 1;
                         return [view, sample] {
                             view->add_time_bar(sample);
                             view->save_time_bars();
                             // Takes the bar out again so that the next repeat finds the same
                             // list. The removal is inside the timed operation, unlike the work
                             // done through g_undo_op.
                             view->remove_time_bar(view->m_timebar_count - 1);
                         };
                     }});
    cases.push_back({"time bars", "find", bars, [grow_bars](WINDOW& w, int n) -> std::function<void()> {
                         grow_bars(w, n);
                         KARV_VIEW* view = w.view;
                         const int depth = view->get_sample_depth();
                         return [view, depth] { view->find_time_bar(depth - 1, 0, depth - 1); };
                     }});
    cases.push_back({"node rows", "find", [](WINDOW& w) { return w.manager->get_node_count(-1); },
                     [](WINDOW& w, int n) -> std::function<void()> {
                         WEND_TX_TRIGGER* trigger = grow_trigger_rows(w, n);
                         KARV_VIEW* view = w.view;
                         const std::string last = trigger->get_node_name(trigger->get_node_count() - 1);
                         return [view, last] {
                             // The find state is put back before each search; otherwise the second
                             // repeat would go on from the match of the first. Looking for the
                             // last row's name from index 0 leaves the whole list ahead of the
                             // search.
                             view->m_find_text = last;
                             view->m_find_target_index = 0;
                             view->m_find_position = 0;
                             view->m_find_match_length = 0;
                             view->m_find_last_found = 0;
                             QMetaObject::invokeMethod(view, "on_edit_find_next", Qt::DirectConnection);
                         };
                     }});
    // One row in the middle deleted as the user does (selected, then Delete); the undo, not
    // timed, brings it back. From 1,024 rows: the grid's sizes users reach.
    cases.push_back({"node rows", "delete", [](WINDOW&) { return 1024; },
                     [](WINDOW& w, int n) -> std::function<void()> {
                         // The base of 1024 makes the three sizes 1024, 4096 and 16384 rows.
                         grow_trigger_rows(w, n);
                         KARV_VIEW* view = w.view;
                         WEND_TX_INSTANCE* instance = w.manager->get_tx_instance();
                         auto select_middle = [view] {
                             view->select_all_nodes(false);
                             view->select_node(view->get_node_row_count() / 2, true);
                         };
                         // Selects for the first repeat only. Later repeats find the selection
                         // made by g_undo_op, so selecting is not timed.
                         select_middle();
                         g_undo_op = [view, n, instance, select_middle] {
                             // With 1024 rows, 1023 must be left. A delete that did nothing would
                             // give a meaningless figure, and the undo below would then take back
                             // some other step.
                             if (view->get_node_row_count() != n - 1) {
                                 std::fprintf(stderr, "the delete took no row\n");
                                 std::exit(2);
                             }
                             instance->undo();
                             select_middle();
                         };
                         return [view] { view->on_edit_delete(); };
                     }});
    auto glm_count = [](WINDOW& w) { return w.session()->get_embedded_glm_file_count(); };
    auto grow_glm = [](WINDOW& w, int n) {
        QString name;
        // Goes on from the number of files already embedded, so the growth uses a new copy for
        // each index.
        for (int i = w.session()->get_embedded_glm_file_count(); i < n; ++i) {
            w.manager->embed_glm_file(glm_copy(i), &name);
        }
        return w.frame->findChild<KARV_JTAG_WIDGET*>();
    };
    cases.push_back({"programming files", "list", glm_count, [grow_glm](WINDOW& w, int n) -> std::function<void()> {
                         KARV_JTAG_WIDGET* pane = grow_glm(w, n);
                         return [pane] { pane->on_update(pane, 0x10000020); };
                     }});
    cases.push_back({"programming files", "toggle", glm_count,
                     [grow_glm](WINDOW& w, int n) -> std::function<void()> {
                         KARV_JTAG_WIDGET* pane = grow_glm(w, n);
                         // The list is filled before the timing starts, so the toggles work on all
                         // n files.
                         pane->on_update(pane, 0x10000020);
                         return [pane] {
                             // Two toggles make one repeat and bring the pane back to where it
                             // began. Events run in between so that work posted by the first is
                             // done, and timed, before the second.
                             pane->on_glm_manager_toggle();
                             QApplication::processEvents();
                             pane->on_glm_manager_toggle();
                         };
                     }});
    // At least 4, for the same reason as the time bars.
    auto tables = [](WINDOW& w) { return std::max(4, mnemonics(w)->get_num_tables()); };
    cases.push_back({"mnemonic tables", "setup dialog", tables, [](WINDOW& w, int n) -> std::function<void()> {
                         w.show_instance(0, 1);
                         grow_tables(w, n);
                         KARV_VIEW* view = w.view;
                         KARV_FRAME_WND* frame = w.frame.get();
                         return [view, frame] {
                             // The dialog is built and destroyed within each repeat and is not
                             // executed, so the figure covers its controls, the loading of the
                             // tables and the clean-up.
                             KARV_MNEMONIC_DLG dialog(view, frame);
                             dialog.create_controls();
                             dialog.load_tables();
                         };
                     }});
    cases.push_back({"mnemonic tables", "choose", tables, [](WINDOW& w, int n) -> std::function<void()> {
                         w.show_instance(0, 1);
                         grow_tables(w, n);
                         KARV_VIEW* view = w.view;
                         const int group = first_group(w);
                         KARV_FRAME_WND* frame = w.frame.get();
                         auto flip = std::make_shared<int>(0);
                         return [view, group, frame, flip] {
                             view->select_all_nodes(false);
                             view->select_node(group, true);
                             // The group is selected before this call, as the menu is brought up
                             // to date for the selection. The direct connection runs the slot
                             // before the call returns, so the entries read next are the updated
                             // ones.
                             QMetaObject::invokeMethod(view, "on_update_bus_display_format_menu", Qt::DirectConnection);
                             const QList<QAction*> entries = frame->get_bus_display_format_menu()->actions();
                             // The last two entries take turns, so each repeat chooses another
                             // entry than the one before it.
                             QAction* entry = entries[(*flip)++ % 2 == 0 ? entries.size() - 1 : entries.size() - 2];
                             QMetaObject::invokeMethod(view, "on_bus_display_format", Qt::DirectConnection,
                                                       Q_ARG(QAction*, entry));
                         };
                     }});
    auto objects = [](WINDOW& w) { return advanced_canvas(w)->get_objects()->size(); };
    auto grow_objects = [](WINDOW& w, int n) {
        KARV_OBJECT_WIDGET* canvas = advanced_canvas(w);
        KARV_OBJECT* both = top_operator(canvas);
        // n counts all objects on the canvas, those of the example included: with 7 there and n =
        // 28, 21 nodes are added, all as children of the same operator.
        for (int i = canvas->get_objects()->size(); i < n; ++i) {
            auto* node = static_cast<KARV_OBJECT*>(both->create_child_object(0));
            node->set_type(KARV_TYPE_NODE);
            node->set_name(("top|bench|node_" + std::to_string(i)).c_str());
        }
        canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
        return canvas;
    };
    cases.push_back({"advanced objects", "reload", objects, [grow_objects](WINDOW& w, int n) -> std::function<void()> {
                         KARV_OBJECT_WIDGET* canvas = grow_objects(w, n);
                         return [canvas] { canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER); };
                     }});
    cases.push_back({"advanced objects", "undo", objects, [grow_objects](WINDOW& w, int n) -> std::function<void()> {
                         KARV_OBJECT_WIDGET* canvas = grow_objects(w, n);
                         // One step to walk: a snapshot that changes nothing is not taken.
                         KARV_OBJECT* moved = canvas->get_objects()->first();
                         moved->set_position(moved->get_position().x() + 10, moved->get_position().y());
                         canvas->save_snapshot(true);
                         return [canvas] {
                             // Redo takes back what undo did, so every repeat walks the same step
                             // and no g_undo_op is needed.
                             canvas->on_edit_undo();
                             canvas->on_edit_redo();
                         };
                     }});
    // Here n is the number of nodes in one drop, not the length of the list: the example's row
    // count only sets the base, and each drop is undone before the next.
    cases.push_back({"nodes inserted by drop", "drop", [](WINDOW& w) { return w.manager->get_node_count(-1); },
                     [](WINDOW& w, int n) -> std::function<void()> {
                         w.show_instance(0, 1);
                         KARV_VIEW* view = w.view;
                         // Each drop lands in the example's rows: the last one is undone.
                         WEND_TX_INSTANCE* instance = w.manager->get_tx_instance();
                         g_undo_op = [instance] { instance->undo(); };
                         auto round = std::make_shared<int>(0);
                         return [view, n, round] {
                             // New names each time: a drop of n nodes the list does not hold.
                             QString text;
                             // One node a line: the first round with n = 2 gives top|drop_0|node_0
                             // and top|drop_0|node_1. Putting the text together is timed as well.
                             for (int i = 0; i < n; ++i) {
                                 text += QStringLiteral("top|drop_%1|node_%2\n").arg(*round).arg(i);
                             }
                             ++*round;
                             QMimeData data;
                             data.setText(text);
                             QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                             // QWidget declares event() protected while QObject has it public,
                             // hence the cast; the call is virtual and still reaches the view. It
                             // runs at once, so the local mime data, which the drop event does not
                             // own, lives long enough.
                             static_cast<QObject*>(view)->event(&drop);
                         };
                     }});
    return cases;
}

}  // namespace

// The platform is set before QApplication reads it, and the settings file, plugin folder and
// prompt answers before the first window is made. Returns 0 when all ratios meet the goal, 1 when
// one misses, and 2 when the arguments or the set-up fail.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLE_SESSION [case...]\n", argv[0]);
        return 2;
    }
    g_session = argv[1];
    g_glm = QFileInfo(QString::fromLocal8Bit(g_session)).absolutePath() + QStringLiteral("/demo.glm");
    QTemporaryDir dir;
    g_dir = &dir;
    // The settings live in the temporary folder, apart from the user's own.
    tarq_set_settings_file(dir.filePath(QStringLiteral("settings.ini")));
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    harw_create_manager();
    // Prompts get their Escape answer; nothing waits for a user.
    MSG_TEST_SEAM seam;
    // Accepts a dialog at once instead of running it, so a canvas operation that opens one does
    // not wait.
    KARV_OBJECT_WIDGET::set_dialog_runner([](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });

    // Empty when only the session is given, and then every case runs.
    std::vector<std::string> only(argv + 2, argv + argc);
    std::printf("%-36s %20s %36s %12s\n", "list: operation", "sizes 1x/4x/16x", "us per operation (processor time)",
                "4x ratios");
    bool all_met = true;
    for (const CASE& c : make_cases()) {
        const std::string name = std::string(c.list) + ": " + c.operation;
        // Arguments are compared with the list name alone: "time bars" runs both its insert and
        // its find, while "time bars: insert" matches nothing.
        if (!only.empty() && std::find(only.begin(), only.end(), std::string(c.list)) == only.end()) {
            continue;
        }
        const ROW row = run_case(c);
        seam.clear();
        // Each ratio compares a size with the one before it. Times of 1, 4 and 22 ms give 4.0 and
        // 5.5, so the second step misses the goal although the first meets it.
        const double r1 = row.ms[1] / row.ms[0];
        const double r2 = row.ms[2] / row.ms[1];
        const bool met = r1 <= GOAL_RATIO && r2 <= GOAL_RATIO;
        all_met = all_met && met;
        std::printf("%-36s %6d %6d %6d   %11.2f %11.2f %11.2f   %5.2f %5.2f  %s\n", name.c_str(), row.sizes[0],
                    row.sizes[1], row.sizes[2], row.ms[0] * 1e3, row.ms[1] * 1e3, row.ms[2] * 1e3, r1, r2,
                    met ? "goal met" : "GOAL MISSED");
        // Shows each result as its case ends, even when the output goes to a pipe and would
        // otherwise be held back.
        std::fflush(stdout);
    }
    std::printf("%s\n", all_met ? "every goal met" : "SOME GOALS MISSED");
    return all_met ? 0 : 1;
}
