// Undo and Redo across two instances of a copy of the example: Add Instance, Delete
// Instance, node moves and the Mnemonic Table Setup dialog's OK, in sequences a user makes.
// After each command: the active instance, which earlier steps Undo still takes back, and the
// title's modified mark, which must show exactly when the document's text differs from its file.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QMimeData>
#include <QDeadlineTimer>
#include <QDir>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QSpinBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_table_view.h"
#include "malq_instance_name.h"
#include "nodes/karv_config_widget.h"
#include "trigger/karv_bool_combo_box.h"
#include "trigger/karv_config_check_box.h"
#include "trigger/karv_diagram_widget.h"
#include "trigger/karv_int_combo_box.h"
#include "trigger/karv_resources_widget.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_state_widget.h"
#include "trigger/karv_tree_widget.h"
#include "view/karv_view.h"
#include "jesp_control.h"
#include "pellow_test_seam.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_file_writer.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"

namespace {
class InstanceUndo : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        harw_create_manager();
        // demo_tap and flow_tap, as our writer writes them: the file is the saved text.
        path = karv_session_with_first_instances(EXAMPLE_SESSION, 2, dir);
        ASSERT_NO_FATAL_FAILURE(open_window());
    }
    void open_window()
    {
        frame = karv_open_standalone_window(path.constData(), 1200, 675);
        ASSERT_NE(frame, nullptr);
        manager = frame->get_tx_manager();
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        frame.reset();
        JESP_CONTROL::stop_all_and_join();
        KARV_SETTINGS_TEST::TearDown();
    }
    WEND_TX_SESSION* session() const { return manager->get_tx_session(); }
    std::string active() const
    {
        const char* name = manager->get_instance();
        return name ? name : "";
    }

    // The document's text as the window shows it now.
    QByteArray shown_text() { return karv_document_text(session(), dir.filePath(QStringLiteral("now.lmq"))); }
    bool differs_from_file()
    {
        return karv_differs_from_file(session(), QString::fromLocal8Bit(path), dir.filePath(QStringLiteral("now.lmq")));
    }
    // Whether closing the window asks to save (the question is answered Cancel, so nothing closes).
    bool close_asks()
    {
        const size_t before = seam.get_prompted().size();
        seam.push_answer(MSG_PROMPT::MSG_VALUE_CANCEL);
        const bool closes = frame->save_modified(true);
        const bool asked = seam.get_prompted().size() != before;
        EXPECT_EQ(closes, !asked);
        if (!asked) {
            seam.clear();
        }
        return asked;
    }

    // The last row moved to the top of the active instance's node list, as one step.
    void move()
    {
        const int last = manager->get_node_count() - 1;
        ASSERT_GT(last, 0);
        KARV_ACTION_GUARD step(manager);
        ASSERT_GE(manager->move_before_node(last, last, 0, false), 0);
    }
    // The active instance's sample depth doubled, as one step (an instance without rows too).
    void double_depth()
    {
        WEND_TX_SIGNAL_SET* signal_set = manager->get_signals();
        ASSERT_NE(signal_set, nullptr);
        KARV_ACTION_GUARD step(manager);
        ASSERT_TRUE(signal_set->set_sample_depth(signal_set->get_sample_depth() * 2));
    }
    // The Signal Configuration pane's Sample depth list one entry down, as the user picks it.
    void pick_next_depth()
    {
        WEND_TX_SIGNAL_SET* signal_set = manager->get_signals();
        ASSERT_NE(signal_set, nullptr);
        const int depth = signal_set->get_sample_depth();
        const int next = depth * 2;
        const QString text = next < 1024 ? QString::number(next) : QString::number(next / 1024) + QStringLiteral(" K");
        const QString now = depth < 1024 ? QString::number(depth) : QString::number(depth / 1024) + QStringLiteral(" K");
        QComboBox* list = nullptr;
        for (QComboBox* combo : frame->findChildren<QComboBox*>()) {
            if (combo->isVisible() && combo->currentText() == now && combo->findText(text) >= 0) {
                list = combo;
            }
        }
        ASSERT_NE(list, nullptr) << "no Sample depth list showing " << now.toStdString();
        list->setCurrentIndex(list->findText(text));
        ASSERT_EQ(signal_set->get_sample_depth(), next);
    }
    // The Setup dialog: the state table's RUN row renamed in its cell (a new name each time,
    // so that no two states of the document read alike), then OK.
    void rename_run_to_go()
    {
        KARV_MNEMONIC_DLG dialog(frame.get(), frame.get());
        dialog.create_controls();
        dialog.load_tables();
        KARV_MNEMONIC_TABLE_VIEW* view = dialog.get_entry_view();
        QAbstractItemModel* model = view->model();
        if (state_row < 0) {
            state_row = 0;
            while (state_row < model->rowCount() &&
                   model->index(state_row, 1).data().toString() != QStringLiteral("RUN")) {
                ++state_row;
            }
        }
        const int row = state_row;
        ASSERT_LT(row, model->rowCount());
        const QModelIndex index = model->index(row, 1);
        view->setCurrentIndex(index);
        view->edit(index);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("GO%1").arg(++renames));
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        delete editor;
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    }

    // The active instance's signal set renamed in the captured-data tree, a new name each time.
    void rename_signal_set()
    {
        const std::string old_name = manager->get_signal_set();
        const std::string name = "set_" + std::to_string(++renames);
        manager->rename_signal_set(name.c_str(), old_name.c_str());
        ASSERT_EQ(std::string(manager->get_signal_set()), name);
    }
    // The Signal Configuration pane of the active instance, as shown.
    KARV_CONFIG_WIDGET* config_pane() const
    {
        for (KARV_CONFIG_WIDGET* widget : frame->findChildren<KARV_CONFIG_WIDGET*>()) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    // A pane of the shown instance's state-based flow tab.
    template <class PANE>
    PANE* flow_pane() const
    {
        for (PANE* widget : frame->findChildren<PANE*>()) {
            if (widget->m_instance == manager->get_current_instance_index()) {
                return widget;
            }
        }
        ADD_FAILURE() << "no flow pane of instance " << manager->get_current_instance_index();
        return nullptr;
    }
    // A list of counts one entry on, wrapping to its first.
    static void pick_next(QComboBox* list)
    {
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 1);
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    }
    // A cell of the flag or counter list given a new value, as the cell's editor commits it:
    // a new name, the other initial value of a flag, a counter one wider or starting one higher.
    void edit_resource_cell(bool flags, int column)
    {
        KARV_RESOURCES_WIDGET* resources = flow_pane<KARV_RESOURCES_WIDGET>();
        ASSERT_NE(resources, nullptr);
        QTreeWidget* list = flags ? resources->m_flag_list : resources->m_counter_list;
        ASSERT_GT(list->topLevelItemCount(), 0) << "no " << (flags ? "flag" : "counter") << " to edit";
        QTreeWidgetItem* item = list->topLevelItem(0);
        const QString now = item->text(column);
        QString text;
        if (column == 0) {
            text = QStringLiteral("%1_%2").arg(flags ? QStringLiteral("f") : QStringLiteral("c")).arg(++renames);
        } else if (flags) {
            text = now == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            text = QString::number(now.toInt() + 1);
        }
        item->setText(column, text);
        karv_settle();
        ASSERT_EQ(list->topLevelItem(0)->text(column), text) << "the cell did not keep its new value";
    }
    // The editor of the flow's first state (or of all states), the text cursor at its end.
    KARV_STATE_TEXT_EDIT* flow_editor()
    {
        KARV_STATE_WIDGET* state = flow_pane<KARV_STATE_WIDGET>();
        KARV_STATE_TEXT_EDIT* first = nullptr;
        for (KARV_STATE_TEXT_EDIT* editor : state ? state->findChildren<KARV_STATE_TEXT_EDIT*>()
                                                  : QList<KARV_STATE_TEXT_EDIT*>()) {
            if (first == nullptr || editor->get_state_index() < first->get_state_index()) {
                first = editor;
            }
        }
        if (first != nullptr) {
            first->moveCursor(QTextCursor::End);
        }
        return first;
    }
    // The shown instance's node grid.
    KARV_VIEW* grid_in_sight() const
    {
        KARV_VIEW* grid = nullptr;
        for (KARV_VIEW* view : frame->findChildren<KARV_VIEW*>()) {
            if (view->isVisible()) {
                grid = view;
            }
        }
        return grid;
    }
    // Names dropped as text on the shown instance's node grid, below its last row.
    void drop_names(const QString& names)
    {
        KARV_VIEW* grid = grid_in_sight();
        ASSERT_NE(grid, nullptr) << "no node grid in sight";
        QMimeData data;
        data.setText(names);
        const QPoint below(grid->width() / 2, grid->height() - 2);
        QDragEnterEvent enter(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the grid refused the names";
        QDropEvent drop(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &drop);
        ASSERT_TRUE(drop.isAccepted()) << "the grid did not take the drop";
    }
    // The steps Undo would take back in the shown instance.
    int done_steps() const
    {
        std::set<uint64_t> done;
        manager->get_tx_instance()->get_history().collect_done(&done);
        return static_cast<int>(done.size());
    }

    QTemporaryDir dir;
    QByteArray path;
    int state_row = -1;
    int renames = 0;
    int saves = 0;
    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_INSTANCE_WIDGET* pane = nullptr;
};

// One command of a sequence. Instances are named; "+" is the instance the last Add made.
struct COMMAND {
    enum KIND {
        SHOW, MOVE, DEPTH, PICK_DEPTH, PICK_POSITION, OK, RENAME, BUS, CHOOSE_SHOWN, ADD, DELETE, UNDO, REDO, SAVE,
        SAVE_AS, REOPEN,
        // The state-based flow tab: the state count, the flag and counter counts, a cell of
        // the flag or counter list (which: the column), a box of the runtime options (which:
        // the box), the display mode, a key typed and lines pasted in the flow's editor.
        PICK_STATES, PICK_FLAGS, PICK_COUNTERS, FLAG_CELL, COUNTER_CELL, CONFIGURABLE, DISPLAY_MODE, TYPE, PASTE,
        // A word picked from the editor's completion list at the end of the text.
        COMPLETE,
        // A condition given to three rows of the grid at once, from its context menu (a rising
        // edge, then a falling one).
        TRIGGER_ROWS,
        // Three names dropped on the node grid at once (which: 0 names new to it, 1 the last
        // drop's names again).
        DROP_NAMES
    } kind;
    const char* instance;  // SHOW, DELETE: the instance; others: none
    const char* active;    // the instance active afterwards; null: the one the file opens with
    int times = 1;         // the command given so many times over, each checked
    int which = 0;         // FLAG_CELL, COUNTER_CELL, CONFIGURABLE, DROP_NAMES: see above
};

// The steps one command adds to the shown instance's Undo list; -1: not counted here (a
// command of the window, one whose steps land in other instances, or the Setup dialog's OK,
// whose step the session's tables keep).
int steps_made(const COMMAND& command)
{
    switch (command.kind) {
    case COMMAND::SHOW:
    case COMMAND::ADD:
    case COMMAND::DELETE:
    case COMMAND::UNDO:
    case COMMAND::REDO:
    case COMMAND::SAVE:
    case COMMAND::SAVE_AS:
    case COMMAND::REOPEN:
    case COMMAND::DISPLAY_MODE:
    case COMMAND::OK:
        return -1;
    case COMMAND::CHOOSE_SHOWN:
        return 0;
    case COMMAND::DROP_NAMES:
        return command.which == 0 ? 1 : 0;
    default:
        return 1;
    }
}

struct SEQUENCE {
    const char* name;
    std::vector<COMMAND> commands;
    int undoable;        // the steps Undo then still takes back, from any instance
    bool differs_after;  // whether the document still differs from its file once they are undone
};

constexpr COMMAND::KIND SHOW = COMMAND::SHOW, MOVE = COMMAND::MOVE, DEPTH = COMMAND::DEPTH,
                        PICK_DEPTH = COMMAND::PICK_DEPTH, PICK_POSITION = COMMAND::PICK_POSITION, OK = COMMAND::OK,
                        RENAME = COMMAND::RENAME, BUS = COMMAND::BUS, CHOOSE_SHOWN = COMMAND::CHOOSE_SHOWN,
                        ADD = COMMAND::ADD, DELETE = COMMAND::DELETE, UNDO = COMMAND::UNDO, REDO = COMMAND::REDO,
                        SAVE = COMMAND::SAVE, SAVE_AS = COMMAND::SAVE_AS, REOPEN = COMMAND::REOPEN,
                        PICK_STATES = COMMAND::PICK_STATES, PICK_FLAGS = COMMAND::PICK_FLAGS,
                        PICK_COUNTERS = COMMAND::PICK_COUNTERS, FLAG_CELL = COMMAND::FLAG_CELL,
                        COUNTER_CELL = COMMAND::COUNTER_CELL, CONFIGURABLE = COMMAND::CONFIGURABLE,
                        DISPLAY_MODE = COMMAND::DISPLAY_MODE, TYPE = COMMAND::TYPE, PASTE = COMMAND::PASTE,
                        COMPLETE = COMMAND::COMPLETE,
                        TRIGGER_ROWS = COMMAND::TRIGGER_ROWS, DROP_NAMES = COMMAND::DROP_NAMES;
// The steps an instance keeps.
constexpr int LIMIT = 100;

// A command given (twice, unless it says otherwise), each taken back by one Undo back to the
// file and given again by Redo; saved as a new file, every step undone (the document then
// differs from that file) and redone (it stands as the file again), and the file reopened, in
// the instance named.
SEQUENCE PICKED_AND_UNDONE(const char* name, COMMAND pick)
{
    const char* instance = pick.active;
    return {name,
            {{SHOW, instance, instance},
             pick,
             {UNDO, nullptr, instance, pick.times},
             {REDO, nullptr, instance, pick.times},
             {SAVE_AS, nullptr, instance},
             {UNDO, nullptr, instance, pick.times},
             {REDO, nullptr, instance, pick.times},
             {REOPEN, nullptr, nullptr}},
            0,
            false};
}

const SEQUENCE SEQUENCES[] = {
    {"Add then Delete of the new instance keeps the move before",
     {{SHOW, "demo_tap", "demo_tap"}, {MOVE, nullptr, "demo_tap"}, {ADD, nullptr, "+"}, {DELETE, "+", "flow_tap"}},
     1, false},
    {"the new instance's own edit goes with it, and the document is its file again",
     {{SHOW, "demo_tap", "demo_tap"}, {ADD, nullptr, "+"}, {DEPTH, nullptr, "+"}, {DELETE, "+", "flow_tap"}},
     0, false},
    {"Undo of Add lands where Add was pressed, Redo on the instance it brings back",
     {{SHOW, "demo_tap", "demo_tap"},
      {MOVE, nullptr, "demo_tap"},
      {ADD, nullptr, "+"},
      {UNDO, nullptr, "demo_tap"},
      {REDO, nullptr, "+"},
      {UNDO, nullptr, "demo_tap"},
      {SHOW, "flow_tap", "flow_tap"},
      {REDO, nullptr, "+"},
      {SHOW, "flow_tap", "flow_tap"},
      {UNDO, nullptr, "demo_tap"}},
     1, false},
    {"a table changed by OK in the new instance stays undoable after its Delete",
     {{SHOW, "demo_tap", "demo_tap"},
      {MOVE, nullptr, "demo_tap"},
      {ADD, nullptr, "+"},
      {OK, nullptr, "+"},
      {DELETE, "+", "flow_tap"}},
     2, false},
    {"Undo across instances back to the file: move and OK in one, move in the other",
     {{SHOW, "demo_tap", "demo_tap"},
      {MOVE, nullptr, "demo_tap"},
      {OK, nullptr, "demo_tap"},
      {SHOW, "flow_tap", "flow_tap"},
      {MOVE, nullptr, "flow_tap"},
      {SHOW, "demo_tap", "demo_tap"},
      {UNDO, nullptr, "demo_tap"},  // waits for flow_tap's move
      {SHOW, "flow_tap", "flow_tap"},
      {UNDO, nullptr, "flow_tap"},
      {SHOW, "demo_tap", "demo_tap"},
      {UNDO, nullptr, "demo_tap"},
      {UNDO, nullptr, "demo_tap"}},
     0, false},
    {"OK's step undone from the other instance leaves the user there",
     {{SHOW, "demo_tap", "demo_tap"}, {OK, nullptr, "demo_tap"}, {SHOW, "flow_tap", "flow_tap"},
      {UNDO, nullptr, "flow_tap"}, {REDO, nullptr, "flow_tap"}},
     1, false},
    {"Delete of an instance of the file keeps the other's move",
     {{SHOW, "demo_tap", "demo_tap"},
      {MOVE, nullptr, "demo_tap"},
      {SHOW, "flow_tap", "flow_tap"},
      {MOVE, nullptr, "flow_tap"},
      {DELETE, "flow_tap", "demo_tap"}},
     1, true},
    {"Add and Delete after a save give back the saved document",
     {{SHOW, "demo_tap", "demo_tap"},
      {MOVE, nullptr, "demo_tap"},
      {SAVE, nullptr, "demo_tap"},
      {ADD, nullptr, "+"},
      {DELETE, "+", "flow_tap"}},
     1, true},
    // The pane's segment list, rebuilt for the new depth, sets its count first, inside the
    // pick's one step.
    {"a depth picked in the pane and taken back gives back the file",
     {{SHOW, "demo_tap", "demo_tap"}, {PICK_DEPTH, nullptr, "demo_tap"}, {UNDO, nullptr, "demo_tap"}},
     0, false},
    {"two depths picked, one Undo each",
     {{SHOW, "demo_tap", "demo_tap"},
      {PICK_DEPTH, nullptr, "demo_tap", 2},
      {UNDO, nullptr, "demo_tap"},
      {REDO, nullptr, "demo_tap"},
      {UNDO, nullptr, "demo_tap", 2}},
     0, false},
    {"a trigger position picked in the pane and taken back gives back the file",
     {{SHOW, "flow_tap", "flow_tap"}, {PICK_POSITION, nullptr, "flow_tap"}, {UNDO, nullptr, "flow_tap"}},
     0, false},
    {"a bus added and taken back gives back the file",
     {{SHOW, "demo_tap", "demo_tap"}, {BUS, nullptr, "demo_tap"}, {UNDO, nullptr, "demo_tap"}},
     0, false},
    {"choosing what is shown already changes nothing, before and after an edit",
     {{SHOW, "demo_tap", "demo_tap"},
      {CHOOSE_SHOWN, nullptr, "demo_tap"},
      {MOVE, nullptr, "demo_tap"},
      {CHOOSE_SHOWN, nullptr, "demo_tap"},
      {UNDO, nullptr, "demo_tap"}},
     0, false},
    // Past the limit the first change stays: the file's state is out of Undo's reach.
    {"101 changes then every Undo leave the document changed",
     {{SHOW, "demo_tap", "demo_tap"}, {RENAME, nullptr, "demo_tap", LIMIT + 1}, {UNDO, nullptr, "demo_tap", LIMIT}},
     0, true},
    {"101 Setup OKs then every Undo leave the document changed",
     {{SHOW, "demo_tap", "demo_tap"}, {OK, nullptr, "demo_tap", LIMIT + 1}, {UNDO, nullptr, "demo_tap", LIMIT}},
     0, true},
    {"a save amid 101 changes stays reachable from both sides",
     {{SHOW, "demo_tap", "demo_tap"},
      {RENAME, nullptr, "demo_tap", 50},
      {SAVE, nullptr, "demo_tap"},
      {RENAME, nullptr, "demo_tap", 51},
      {UNDO, nullptr, "demo_tap", LIMIT},
      {REDO, nullptr, "demo_tap", 49}},
     49, true},
    {"the step saved with the file dropped by the limit, Undo back to it",
     {{SHOW, "demo_tap", "demo_tap"},
      {RENAME, nullptr, "demo_tap"},
      {SAVE_AS, nullptr, "demo_tap"},
      {RENAME, nullptr, "demo_tap", LIMIT},
      {UNDO, nullptr, "demo_tap", LIMIT}},
     0, false},
    {"undone steps the saved file had, dropped by a new change, leave it changed for good",
     {{SHOW, "demo_tap", "demo_tap"},
      {RENAME, nullptr, "demo_tap", 3},
      {SAVE, nullptr, "demo_tap"},
      {UNDO, nullptr, "demo_tap", 2},
      {MOVE, nullptr, "demo_tap"},
      {UNDO, nullptr, "demo_tap"}},
     1, true},
    {"101 changes, Save As, reopen, a pick, Save and reopen",
     {{SHOW, "demo_tap", "demo_tap"},
      {RENAME, nullptr, "demo_tap", LIMIT + 1},
      {SAVE_AS, nullptr, "demo_tap"},
      {REOPEN, nullptr, nullptr},
      {SHOW, "demo_tap", "demo_tap"},
      {PICK_DEPTH, nullptr, "demo_tap"},
      {SAVE, nullptr, "demo_tap"},
      {REOPEN, nullptr, nullptr}},
     0, false},
    {"a depth picked, Add and Delete, then Undo of the depth gives back the file",
     {{SHOW, "demo_tap", "demo_tap"},
      {PICK_DEPTH, nullptr, "demo_tap"},
      {ADD, nullptr, "+"},
      {DELETE, "+", "flow_tap"},
      {SHOW, "demo_tap", "demo_tap"},
      {UNDO, nullptr, "demo_tap"}},
     0, false},
    {"an instance saved with the document and then deleted leaves it changed",
     {{SHOW, "demo_tap", "demo_tap"}, {ADD, nullptr, "+"}, {SAVE, nullptr, "+"}, {DELETE, "+", "flow_tap"}},
     0, true},
    // Each pick of the state-based flow tab and of the grid: one step each.
    PICKED_AND_UNDONE("a state count picked", {PICK_STATES, nullptr, "flow_tap", 2}),
    PICKED_AND_UNDONE("a flag count picked", {PICK_FLAGS, nullptr, "flow_tap", 2}),
    PICKED_AND_UNDONE("a counter count picked", {PICK_COUNTERS, nullptr, "flow_tap", 2}),
    PICKED_AND_UNDONE("a flag renamed in its cell", {FLAG_CELL, nullptr, "flow_tap", 2, 0}),
    // Once: a second change would bring back the file's value by another step.
    PICKED_AND_UNDONE("a flag's initial value changed in its cell", {FLAG_CELL, nullptr, "flow_tap", 1, 1}),
    PICKED_AND_UNDONE("a counter renamed in its cell", {COUNTER_CELL, nullptr, "flow_tap", 2, 0}),
    PICKED_AND_UNDONE("a counter's width changed in its cell", {COUNTER_CELL, nullptr, "flow_tap", 2, 1}),
    PICKED_AND_UNDONE("a counter's initial value changed in its cell", {COUNTER_CELL, nullptr, "flow_tap", 2, 2}),
    PICKED_AND_UNDONE("goto destinations made configurable", {CONFIGURABLE, nullptr, "flow_tap", 1, 0}),
    PICKED_AND_UNDONE("comparison values made configurable", {CONFIGURABLE, nullptr, "flow_tap", 1, 1}),
    PICKED_AND_UNDONE("comparison operators made configurable", {CONFIGURABLE, nullptr, "flow_tap", 1, 2}),
    PICKED_AND_UNDONE("logical operators made configurable", {CONFIGURABLE, nullptr, "flow_tap", 1, 3}),
    PICKED_AND_UNDONE("a key typed in the flow's editor", {TYPE, nullptr, "flow_tap", 2}),
    PICKED_AND_UNDONE("lines pasted in the flow's editor", {PASTE, nullptr, "flow_tap", 2}),
    PICKED_AND_UNDONE("a word picked from the editor's list", {COMPLETE, nullptr, "flow_tap", 1}),
    PICKED_AND_UNDONE("a condition given to several rows", {TRIGGER_ROWS, nullptr, "demo_tap", 2}),
    PICKED_AND_UNDONE("several names dropped on the grid", {DROP_NAMES, nullptr, "demo_tap", 2}),
    // Names the list has already: nothing to add, no step, no mark.
    {"names the grid holds dropped again",
     {{SHOW, "demo_tap", "demo_tap"}, {DROP_NAMES, nullptr, "demo_tap"}, {DROP_NAMES, nullptr, "demo_tap", 1, 1},
      {UNDO, nullptr, "demo_tap"}},
     0, false},
    // Switching to one editor per state rebuilds the flow's text from the states, which the
    // example stores with a line end of its own: a step, and the text a save writes changes.
    {"the display mode switched and back, then a flag renamed, all undone",
     {{SHOW, "flow_tap", "flow_tap"},
      {DISPLAY_MODE, nullptr, "flow_tap", 2},
      {UNDO, nullptr, "flow_tap"},
      {REDO, nullptr, "flow_tap"},
      {FLAG_CELL, nullptr, "flow_tap", 1, 0},
      {UNDO, nullptr, "flow_tap", 2}},
     0, false},
    {"the display mode switched and back, saved and reopened",
     {{SHOW, "flow_tap", "flow_tap"},
      {DISPLAY_MODE, nullptr, "flow_tap", 2},
      {SAVE, nullptr, "flow_tap"},
      {REOPEN, nullptr, nullptr},
      {SHOW, "flow_tap", "flow_tap"},
      {DISPLAY_MODE, nullptr, "flow_tap", 2}},
     0, false},
};

class InstanceUndoSequence : public InstanceUndo, public ::testing::WithParamInterface<SEQUENCE> {
protected:
    QTabWidget* tabs() const { return frame->get_layout_widget()->get_instance_tab_widget(); }
    // As a click on the instance's tab.
    void show_instance(const std::string& name)
    {
        for (int tab = 0; tab < tabs()->count(); ++tab) {
            if (tabs()->tabText(tab).toStdString() == name) {
                tabs()->setCurrentIndex(tab);
                return;
            }
        }
        ADD_FAILURE() << "no tab for " << name;
    }
    // Delete Instance on the instance's row, Yes to the warning.
    void delete_instance(const std::string& name)
    {
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        QStandardItemModel* model = pane->get_model();
        QItemSelectionModel* selection = pane->get_table()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row, 0)->text().toStdString() == name) {
                selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        ASSERT_TRUE(selection->hasSelection()) << "no row for " << name;
        seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
        pane->on_instance_delete();
    }
    // Undo in every instance that offers it, until none does; the count of steps taken back.
    int undo_everything()
    {
        int undone = 0;
        for (bool any = true; any;) {
            any = false;
            for (int i = 0; i < session()->get_num_instances(); ++i) {
                manager->set_instance(i);
                if (manager->get_tx_instance()->is_undo_available()) {
                    frame->on_undo_action();
                    karv_settle();
                    ++undone;
                    any = true;
                    break;
                }
            }
        }
        return undone;
    }
};

// Each command as a user gives it; after each the active instance (and its tab) and the
// title's mark against the file, and at the end every step expected still taken back.
TEST_P(InstanceUndoSequence, ActiveInstanceStepsAndTheModifiedMarkFollowTheDocument)
{
    const SEQUENCE& sequence = GetParam();
    std::string added;
    QStringList dropped;
    int number = 0;
    for (const COMMAND& command : sequence.commands) {
      ++number;
      for (int time = 1; time <= command.times; ++time) {
        SCOPED_TRACE("command " + std::to_string(number) + ", time " + std::to_string(time));
        QByteArray before_reopen;
        const int steps_before = done_steps();
        switch (command.kind) {
        case SHOW:
            show_instance(command.instance);
            break;
        case MOVE:
            move();
            break;
        case DEPTH:
            double_depth();
            break;
        case PICK_DEPTH:
            pick_next_depth();
            break;
        case PICK_POSITION: {
            KARV_CONFIG_WIDGET* config = config_pane();
            ASSERT_NE(config, nullptr);
            QComboBox* list = config->m_trigger_position_combo;
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
            break;
        }
        case OK:
            rename_run_to_go();
            break;
        case RENAME:
            rename_signal_set();
            break;
        case BUS: {
            const int rows = manager->get_node_count();
            // Thirteen bits under one group row, as the finder hands them over.
            manager->on_node_insert_to_view({MALQ_INSTANCE_NAME(QStringLiteral("demo_top|cpu|W_pc"), 1, 0x40, 12, 0)});
            ASSERT_GT(manager->get_node_count(), rows);
            break;
        }
        case CHOOSE_SHOWN: {
            const char* log = manager->get_log();
            ASSERT_TRUE(manager->set_active(QString::fromLocal8Bit(manager->get_signal_set()),
                                            QString::fromLocal8Bit(manager->get_trigger()),
                                            log ? QString::fromLocal8Bit(log) : QString()));
            break;
        }
        case ADD:
            pane->on_instance_add();
            added = active();
            break;
        case DELETE:
            delete_instance(command.instance == std::string("+") ? added : command.instance);
            break;
        case UNDO:
            frame->on_undo_action();
            break;
        case REDO:
            frame->on_redo_action();
            break;
        case SAVE:
            ASSERT_TRUE(frame->save_file(QString::fromLocal8Bit(path)));
            break;
        case SAVE_AS:
            path = dir.filePath(QStringLiteral("saved_as_%1.lmq").arg(++saves)).toLocal8Bit();
            ASSERT_TRUE(frame->save_file(QString::fromLocal8Bit(path)));
            break;
        case REOPEN:
            before_reopen = shown_text();
            frame.reset();
            ASSERT_NO_FATAL_FAILURE(open_window());
            break;
        case PICK_STATES: {
            KARV_DIAGRAM_WIDGET* diagram = flow_pane<KARV_DIAGRAM_WIDGET>();
            ASSERT_NE(diagram, nullptr);
            pick_next(diagram->m_state_count_combo);
            break;
        }
        case PICK_FLAGS:
        case PICK_COUNTERS: {
            KARV_RESOURCES_WIDGET* resources = flow_pane<KARV_RESOURCES_WIDGET>();
            ASSERT_NE(resources, nullptr);
            pick_next(command.kind == PICK_FLAGS ? resources->m_flag_combo : resources->m_counter_combo);
            break;
        }
        case FLAG_CELL:
        case COUNTER_CELL:
            edit_resource_cell(command.kind == FLAG_CELL, command.which);
            break;
        case CONFIGURABLE: {
            KARV_RESOURCES_WIDGET* resources = flow_pane<KARV_RESOURCES_WIDGET>();
            ASSERT_NE(resources, nullptr);
            KARV_CONFIG_CHECK_BOX* boxes[] = {
                resources->m_configurable_goto_check_box, resources->m_configurable_value_check_box,
                resources->m_configurable_comparison_check_box, resources->m_configurable_logical_check_box};
            boxes[command.which]->click();
            break;
        }
        case DISPLAY_MODE: {
            KARV_STATE_WIDGET* state = flow_pane<KARV_STATE_WIDGET>();
            ASSERT_NE(state, nullptr);
            auto* mode = state->findChild<KARV_BOOL_COMBO_BOX*>();
            ASSERT_NE(mode, nullptr);
            mode->setCurrentIndex(1 - mode->currentIndex());
            break;
        }
        case TYPE: {
            KARV_STATE_TEXT_EDIT* editor = flow_editor();
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_X);
            break;
        }
        case PASTE: {
            KARV_STATE_TEXT_EDIT* editor = flow_editor();
            ASSERT_NE(editor, nullptr);
            QApplication::clipboard()->setText(QStringLiteral("\n// first line\n// second line\n"));
            editor->paste();
            break;
        }
        case COMPLETE: {
            KARV_STATE_TEXT_EDIT* editor = flow_editor();
            ASSERT_NE(editor, nullptr);
            auto* completer = editor->findChild<QCompleter*>();
            ASSERT_NE(completer, nullptr);
            emit completer->activated(QStringLiteral("trigger"));
            break;
        }
        case TRIGGER_ROWS: {
            KARV_VIEW* grid = grid_in_sight();
            ASSERT_NE(grid, nullptr) << "no node grid in sight";
            grid->select_all_nodes(false);
            for (int row = 1; row <= 3; ++row) {
                grid->select_node(row, true);
            }
            QAction condition;
            condition.setData(time == 1 ? WEND_CTYPE_RISING_EDGE : WEND_CTYPE_FALLING_EDGE);
            ASSERT_TRUE(QMetaObject::invokeMethod(grid, "on_trigger_condition", Q_ARG(QAction*, &condition)));
            break;
        }
        case DROP_NAMES: {
            if (command.which == 0) {
                const QStringList names{QStringLiteral("cpu|W_valid"), QStringLiteral("mem|we"),
                                        QStringLiteral("mem|re"),      QStringLiteral("mem|addr"),
                                        QStringLiteral("mem|wdata"),   QStringLiteral("mem|rdata")};
                dropped = names.mid(3 * (time - 1), 3);
            }
            drop_names(dropped.join(QLatin1Char('\n')));
            break;
        }
        }
        karv_settle();
        if (steps_made(command) >= 0) {
            const int limit = manager->get_tx_instance()->get_max_undo_steps();
            EXPECT_EQ(done_steps(), std::min(steps_before + steps_made(command), limit))
                << "one command is not one step of Undo";
        }
        if (command.active != nullptr) {
            const std::string expected = command.active == std::string("+") ? added : command.active;
            EXPECT_EQ(active(), expected);
            EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()).toStdString(), expected);
        }
        if (command.kind == REOPEN) {
            EXPECT_EQ(shown_text(), before_reopen) << "the reopened session is not the one shown";
        }
        const bool differs = differs_from_file();
        ASSERT_EQ(frame->isWindowModified(), differs);
        ASSERT_EQ(close_asks(), differs);
      }
    }
    EXPECT_EQ(undo_everything(), sequence.undoable);
    EXPECT_EQ(differs_from_file(), sequence.differs_after);
    EXPECT_EQ(frame->isWindowModified(), sequence.differs_after);
    EXPECT_EQ(close_asks(), sequence.differs_after);
}

std::string sequence_name(const ::testing::TestParamInfo<SEQUENCE>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, InstanceUndoSequence, ::testing::ValuesIn(SEQUENCES), sequence_name);

}  // namespace

namespace {
// A click on the check of a group box that has one, where the user clicks it.
void click_group_check(QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect check = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    const bool was = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, check.center());
    EXPECT_NE(box->isChecked(), was) << "the click missed the check of " << box->title().toStdString();
}

// Every list, box, radio button, number and group check of the Signal Configuration pane that
// the user can change, in each instance, in a window of its own, once as the file has them and
// once with the trigger in and out groups ticked and saved (so that what they hold can be
// changed): the change is one step of Undo and marks the title exactly when the document's text
// differs from its file (a radio button already chosen changes nothing), and one Undo gives
// back the file and clears the mark.
// Changes and the steps that take them back by hand (not Undo): after each step the title's
// mark and the close question follow the text a save would write, and after the last, with
// that text as the file's again, neither shows. A change of the shown instance is told from
// its own records, without writing the whole text, and looking again compares nothing again.
TEST_F(InstanceUndo, TheMarkFollowsTheTextAfterAChangeAndItsReverseByHand)
{
    int bus = -1;
    int state = -1;
    WEND_DATA_GROUP_DISPLAY_TYPE shown = WEND_GTYPE_INVALID;
    for (int row = 0; row < manager->get_node_count(); ++row) {
        if (bus < 0 && manager->get_node_group_display_type(row, &shown) && shown != WEND_GTYPE_HEX) {
            bus = row;
        }
        QString name;
        manager->get_node(row, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        if (name == QStringLiteral("ctrl|state")) {
            state = row;
        }
    }
    ASSERT_GE(bus, 0) << "no bus row shown otherwise than in hexadecimal";
    ASSERT_GE(state, 0) << "no ctrl|state row";
    ASSERT_TRUE(manager->get_node_group_display_type(bus, &shown));
    auto show = [&](const std::string& instance) {
        QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab).toStdString() == instance) {
                tabs->setCurrentIndex(tab);
            }
        }
        karv_settle();
        ASSERT_EQ(active(), instance);
    };
    const std::string first = active();
    const std::string second = first == "demo_tap" ? "flow_tap" : "demo_tap";
    const int depth = manager->get_signals()->get_sample_depth();
    const int last = manager->get_node_count() - 1;
    auto set_radix = [&](WEND_DATA_GROUP_DISPLAY_TYPE type) {
        KARV_ACTION_GUARD step(manager);
        ASSERT_TRUE(manager->set_node_group_display_type(bus, type));
    };
    auto set_depth = [&](const std::string& instance, int to) {
        show(instance);
        KARV_ACTION_GUARD step(manager);
        ASSERT_TRUE(manager->get_signals()->set_sample_depth(to));
    };
    auto move_row = [&](int from, int to) {
        KARV_ACTION_GUARD step(manager);
        ASSERT_GE(manager->move_before_node(from, from, to, false), 0);
    };
    // ctrl|state chosen in the grid, then an entry of the grid's bus format menu picked.
    auto pick_format = [&](const QString& table) {
        show(first);
        KARV_VIEW* grid = grid_in_sight();
        ASSERT_NE(grid, nullptr) << "no node grid in sight";
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(grid, &focus);
        grid->select_all_nodes(false);
        grid->select_node(state, true);
        grid->on_update_bus_display_format_menu();
        QAction* entry = table.isEmpty() ? manager->get_action(MALQ_ACTION_FORMAT_HEX) : nullptr;
        for (QAction* action : frame->get_bus_display_format_menu()->actions()) {
            if (!table.isEmpty() && action->toolTip() == table && action->data() == QVariant(WEND_GTYPE_MNEMONIC)) {
                entry = action;
            }
        }
        ASSERT_NE(entry, nullptr) << "no entry " << table.toStdString() << " in the bus format menu";
        entry->trigger();
        WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
        ASSERT_TRUE(manager->get_node_group_display_type(state, &type));
        ASSERT_EQ(type, table.isEmpty() ? WEND_GTYPE_HEX : WEND_GTYPE_MNEMONIC);
    };
    // A log of the shown instance's trigger chosen in the captured-data tree.
    auto choose_log = [&](const char* log) {
        show(first);
        const size_t prompts = seam.get_prompted().size();
        ASSERT_TRUE(manager->set_active(QString::fromLocal8Bit(manager->get_signal_set()),
                                        QString::fromLocal8Bit(manager->get_trigger()), QString::fromLatin1(log)));
        ASSERT_STREQ(manager->get_log(), log);
        ASSERT_EQ(seam.get_prompted().size(), prompts) << "choosing a log asked something";
    };
    // Runs of the shown instance until its trigger holds log_1 and log_2, the last Run's log
    // shown as the Run leaves it, and a Save.
    auto run_and_save = [&] {
        show(first);
        JESP_ENVIRONMENT::set_delay_ms(0);
        WEND_DATA_TRIGGER* trigger =
            manager->get_tx_instance()->get_data_instance()->get_global_signal_set()->get_global_trigger();
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        QStandardItemModel* model = pane->get_model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() ==
                manager->get_current_instance_index()) {
                pane->get_table()->selectionModel()->select(model->item(r, 0)->index(),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
        }
        while (trigger->get_num_logs() < 2) {
            const int logs = trigger->get_num_logs();
            pane->on_tools_go();
            ASSERT_TRUE(karv_wait_until("the Run's log", [&] {
                return JESP_CONTROL::get_running_count() == 0 && !manager->is_any_instance_acquiring() &&
                       trigger->get_num_logs() == logs + 1;
            }));
            karv_settle();
            ASSERT_STREQ(manager->get_log(), trigger->get_log_at(logs)->get_name()) << "the Run's log is not shown";
        }
        ASSERT_STREQ(trigger->get_log_at(0)->get_name(), "log_1");
        ASSERT_STREQ(trigger->get_log_at(1)->get_name(), "log_2");
        ASSERT_STREQ(manager->get_log(), "log_2");
        ASSERT_TRUE(frame->save_file(QString::fromLocal8Bit(path)));
        karv_settle();
    };
    // Then log_1 shown, and saved.
    auto save_with_log_1 = [&] {
        choose_log("log_1");
        ASSERT_TRUE(frame->save_file(QString::fromLocal8Bit(path)));
        karv_settle();
    };
    const struct {
        const char* name;
        std::function<void()> setup;
        std::vector<std::function<void()>> steps;
    } cases[] = {
        {"a bus shown in hexadecimal, then as before", nullptr,
         {[&] { set_radix(WEND_GTYPE_HEX); }, [&] { set_radix(shown); }}},
        {"the sample depth doubled, then halved", nullptr, {[&] { set_depth(first, depth * 2); }, [&] { set_depth(first, depth); }}},
        {"the last row moved to the top, then back", nullptr,
         {[&] { move_row(last, 0); }, [&] { move_row(0, last + 1); }}},
        {"ctrl|state shown as Hexadecimal from the format menu, then as its table again", nullptr,
         {[&] { pick_format(QString()); }, [&] { pick_format(QStringLiteral("state_table")); }}},
        {"two instances' depths doubled, then halved, the first first", nullptr,
         {[&] { set_depth(first, depth * 2); }, [&] { set_depth(second, depth * 2); }, [&] { set_depth(first, depth); },
          [&] { set_depth(second, depth); }}},
        {"after a Run and a Save: log_1 chosen, then log_2 again", run_and_save,
         {[&] { choose_log("log_1"); }, [&] { choose_log("log_2"); }}},
        {"after a Save with log_1 shown: log_2 chosen, then log_1 again", save_with_log_1,
         {[&] { choose_log("log_2"); }, [&] { choose_log("log_1"); }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup) {
            ASSERT_NO_FATAL_FAILURE(c.setup());
        }
        const QByteArray before = shown_text();
        ASSERT_FALSE(frame->isWindowModified());
        ASSERT_FALSE(close_asks());
        for (size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s + 1));
            const int whole_texts = manager->get_saved_text().whole_texts();
            ASSERT_NO_FATAL_FAILURE(c.steps[s]());
            karv_settle();
            const bool differs = differs_from_file();
            EXPECT_EQ(frame->isWindowModified(), differs);
            EXPECT_EQ(close_asks(), differs);
            if (s == 0) {
                ASSERT_TRUE(differs) << "the change changed nothing a save writes";
                EXPECT_EQ(manager->get_saved_text().whole_texts(), whole_texts) << "the whole text was written";
            }
        }
        ASSERT_EQ(shown_text(), before) << "the steps did not bring the text back";
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(close_asks());
        // Looking again compares nothing again.
        const int compared = manager->get_saved_text().comparisons();
        manager->update_modified_flag();
        manager->update_modified_flag();
        EXPECT_EQ(manager->get_saved_text().comparisons(), compared);
        EXPECT_FALSE(frame->isWindowModified());
    }
    // Undo takes back the last step it holds: the text differs again, and the mark shows again.
    show(first);
    manager->on_edit_undo();
    karv_settle();
    EXPECT_EQ(frame->isWindowModified(), differs_from_file());
    EXPECT_TRUE(frame->isWindowModified());
}

// The instance that is not shown renamed in the Instance Manager's cell, the rename undone,
// redone, then taken back by hand in the cell: after each, the title's mark follows the text
// a save would write, and no comparison but the first after the open writes the whole text.
TEST_F(InstanceUndo, ARenameOfAnInstanceNotShownMarksTheTitleAsTheTextDiffers)
{
    const std::string shown = active();
    const std::string other = shown == "demo_tap" ? "flow_tap" : "demo_tap";
    const std::string renamed = "renamed_tap";
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    karv_settle();
    auto rename_in_cell = [&](const std::string& from, const std::string& to) {
        QStandardItemModel* model = pane->get_model();
        QStandardItem* cell = nullptr;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r, 0)->text().toStdString() == from) {
                cell = model->item(r, 0);
            }
        }
        ASSERT_NE(cell, nullptr) << "no Instance Manager row named " << from;
        cell->setText(QString::fromStdString(to));
    };
    auto named = [&](const std::string& name) {
        for (int i = 0; i < session()->get_num_instances(); ++i) {
            if (session()->get_instance_at(i)->get_name(false) == name) {
                return true;
            }
        }
        return false;
    };
    const struct {
        const char* name;
        std::function<void()> step;
        const std::string& now_named;
        bool differs;
    } steps[] = {
        {"renamed in its cell", [&] { rename_in_cell(other, renamed); }, renamed, true},
        {"Undo", [&] { manager->on_edit_undo(); }, other, false},
        {"Redo", [&] { manager->on_edit_redo(); }, renamed, true},
        {"renamed back by hand", [&] { rename_in_cell(renamed, other); }, other, false},
    };
    ASSERT_FALSE(frame->isWindowModified());
    const int whole_texts = manager->get_saved_text().whole_texts();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.step());
        karv_settle();
        ASSERT_TRUE(named(step.now_named)) << "no instance is named " << step.now_named;
        ASSERT_EQ(active(), shown) << "the shown instance changed";
        const bool differs = differs_from_file();
        ASSERT_EQ(differs, step.differs) << "the step does not do what it says";
        EXPECT_EQ(frame->isWindowModified(), differs);
    }
    EXPECT_LE(manager->get_saved_text().whole_texts(), whole_texts + 1) << "the whole text was written again";
}

TEST_F(InstanceUndo, EachPickOfTheSignalConfigurationPaneIsOneStep)
{
    for (bool groups_ticked : {false, true}) {
      for (const char* instance : {"demo_tap", "flow_tap"}) {
        int changed = 0;
        for (int control = groups_ticked ? -1 : 0;; ++control) {
            SCOPED_TRACE(std::string(instance) + (groups_ticked ? ", trigger in and out ticked" : "") + ", control " +
                         std::to_string(control));
            frame.reset();
            ASSERT_NO_FATAL_FAILURE(open_window());
            QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (tabs->tabText(tab) == QLatin1String(instance)) {
                    tabs->setCurrentIndex(tab);
                }
            }
            karv_settle();
            ASSERT_EQ(active(), instance);
            KARV_CONFIG_WIDGET* config = config_pane();
            ASSERT_NE(config, nullptr);
            if (control == -1) {
                for (QGroupBox* group : {config->m_trigger_in_group, config->m_trigger_out_group}) {
                    ASSERT_TRUE(group->isEnabled()) << group->title().toStdString();
                    if (!group->isChecked()) {
                        click_group_check(group);
                        karv_settle();
                    }
                }
                ASSERT_TRUE(frame->save_file(QString::fromLocal8Bit(path)));
                continue;
            }
            // Buttons open dialogs of their own; the rest change the pane's values in place.
            QList<QWidget*> controls;
            for (QWidget* widget : config->findChildren<QWidget*>()) {
                auto* group = qobject_cast<QGroupBox*>(widget);
                if (widget->isVisible() && widget->isEnabled() &&
                    (qobject_cast<QComboBox*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                     qobject_cast<QRadioButton*>(widget) || qobject_cast<QSpinBox*>(widget) ||
                     (group != nullptr && group->isCheckable()))) {
                    controls << widget;
                }
            }
            if (control >= controls.size()) {
                break;
            }
            QWidget* widget = controls[control];
            const int steps = done_steps();
            if (auto* list = qobject_cast<QComboBox*>(widget)) {
                pick_next(list);
            } else if (auto* number = qobject_cast<QSpinBox*>(widget)) {
                number->setValue(number->value() == number->maximum() ? number->value() - 1 : number->value() + 1);
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                click_group_check(group);
            } else {
                static_cast<QAbstractButton*>(widget)->click();
            }
            karv_settle();
            const bool differs = differs_from_file();
            changed += differs ? 1 : 0;
            EXPECT_EQ(done_steps(), steps + (differs ? 1 : 0)) << "one pick is not one step of Undo";
            EXPECT_EQ(frame->isWindowModified(), differs);
            EXPECT_EQ(close_asks(), differs);
            frame->on_undo_action();
            karv_settle();
            EXPECT_FALSE(differs_from_file()) << "one Undo does not give back the file";
            EXPECT_FALSE(frame->isWindowModified());
            EXPECT_EQ(done_steps(), steps);
        }
        // Depth, memory, segments, allocations, storage qualifier, flow, position, conditions,
        // the two groups; with them ticked, what they hold as well.
        EXPECT_GE(changed, groups_ticked ? 20 : 12) << "fewer of " << instance << "'s picks were made than the pane offers";
      }
    }
}
}  // namespace
