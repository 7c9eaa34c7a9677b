// A walk of random user steps over a copy of the example in the stand-alone window, the
// session's invariants checked after every step; and the trigger-row methods reached while
// a page shows its Data tab, whose row numbers name other nodes of the signal set.
//
// Each walk runs in a child process of this program, so that an abort or a sanitizer's report
// ends only that walk: the parent then replays smaller step lists from the child's journal
// until none can be left out, and fails with the seed and the shortest list that still fails.
// KARV_WALK_SEEDS (comma-separated), KARV_WALK_STEPS, KARV_WALK_SECONDS and
// KARV_WALK_DEEP_EVERY size the walk (scripts/random_walk sets them).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "advanced/karv_object_widget.h"
#include "core/karv_number.h"
#include "core/karv_tx_manager.h"
#include "data/karv_log_widget.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_table_view.h"
#include "glnd_project.h"
#include "jesp_control.h"
#include "jesp_environment.h"
#include "malq_message_box.h"
#include "nodes/karv_config_widget.h"
#include "nodes/karv_node.h"
#include "pellow_test_seam.h"
#include "rilt_menu.h"
#include "rilt_qmenu.h"
#include "support/karv_menu_walk_test_support.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "tesl.h"
#include "trigger/karv_diagram_widget.h"
#include "trigger/karv_resources_widget.h"
#include "trigger/karv_state_text_edit.h"
#include "view/karv_view.h"
#include "wend_data_plugin.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"

namespace {

// One step: its kind and three numbers the kind reads against what the window shows when the
// step is taken (a row, a level, a choice), so that any sub-list of a walk can be replayed.
struct WALK_STEP {
    std::string kind;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
};

// Where two texts first differ: the line's number and the line in each, for a failure's message.
std::string first_difference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    for (int line = 0; line < std::max(want.size(), got.size()); ++line) {
        const QByteArray a = line < want.size() ? want[line] : QByteArray("(the end)");
        const QByteArray b = line < got.size() ? got[line] : QByteArray("(the end)");
        if (a != b) {
            return " (line " + std::to_string(line + 1) + ": expected \"" + a.left(300).toStdString() + "\", got \"" +
                   b.left(300).toStdString() + "\")";
        }
    }
    return "";
}

std::string step_text(const WALK_STEP& step)
{
    return step.kind + ' ' + std::to_string(step.a) + ' ' + std::to_string(step.b) + ' ' + std::to_string(step.c);
}

std::vector<WALK_STEP> read_steps(const QString& path)
{
    std::vector<WALK_STEP> steps;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return steps;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 4 && !words[0].isEmpty()) {
            steps.push_back({words[0].toStdString(), words[1].toUInt(), words[2].toUInt(), words[3].toUInt()});
        }
    }
    return steps;
}

void write_steps(const QString& path, const std::vector<WALK_STEP>& steps)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    for (const WALK_STEP& step : steps) {
        file.write((step_text(step) + '\n').c_str());
    }
}

int pick(unsigned value, int count)
{
    return count > 0 ? static_cast<int>(value % static_cast<unsigned>(count)) : -1;
}

// Names of the example's design the grid takes when they are dropped on it.
const char* const DESIGN_NAMES[] = {"cpu|W_valid", "mem|we",      "mem|re",        "mem|addr",     "mem|wdata",
                                    "mem|rdata",   "timer|tick",  "uart|tx_busy",  "uart|rx_ready", "ctrl|go",
                                    "ctrl|done",   "timer|count", "uart|baud_cnt", "cpu|W_pc"};
const WEND_DATA_TRIGGER_CONDITION CONDITIONS[] = {WEND_CTYPE_HIGH,         WEND_CTYPE_LOW,
                                                  WEND_CTYPE_RISING_EDGE,  WEND_CTYPE_FALLING_EDGE,
                                                  WEND_CTYPE_EITHER_EDGE,  WEND_CTYPE_DONT_CARE};
const char* const BUS_VALUES[] = {"0", "1", "5", "A", "FF", "X", "1X0", "R", "FFFFF", ""};
const WEND_DATA_GROUP_DISPLAY_TYPE BUS_FORMATS[] = {
    WEND_GTYPE_BINARY, WEND_GTYPE_SIGNED_TWOS, WEND_GTYPE_SIGNED_MAGNITUDE, WEND_GTYPE_UNSIGNED,
    WEND_GTYPE_HEX,    WEND_GTYPE_OCTAL,       WEND_GTYPE_ASCII,            WEND_GTYPE_IEEE_DOUBLE};
const char* const TCL_SCRIPTS[] = {"karv_undo_view", "karv_redo_view", "karv_switch_to_advanced_view -combobox_type 0",
                                   "karv_test_update_waveform_menu", "karv_test_advanced_focus_in"};
const Qt::Key CANVAS_KEYS[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete, Qt::Key_Tab};

template <typename T, size_t N>
const T& choose(const T (&list)[N], unsigned value)
{
    return list[value % N];
}

// The window of the walk, the steps it takes and the invariants it checks.
class KARV_RANDOM_WALK {
public:
    explicit KARV_RANDOM_WALK(const QTemporaryDir& dir) : m_dir(dir) {}
    ~KARV_RANDOM_WALK()
    {
        m_watch.reset();
        m_frame.reset();
        JESP_CONTROL::stop_all_and_join();
        if (m_interp != nullptr) {
            Tcl_DeleteInterp(m_interp);
            tesl_set_interpreter(nullptr);
        }
    }

    // A step kind: its name, how often the walk takes it, whether every change it makes is an
    // Undo step (else the Undo history's start is read again after it), and what it does.
    struct KIND {
        const char* name;
        int weight;
        bool undoable;
        void (KARV_RANDOM_WALK::*take)(const WALK_STEP&);
    };
    static const std::vector<KIND>& kinds();

    void open()
    {
        m_path = m_dir.filePath(QStringLiteral("walk.lmq"));
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLE_SESSION), m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        // The ELF file the plug-in group names, beside the copy as beside the example.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sw")));
        QFile::copy(QStringLiteral(DEMO_DIR "/sw/demo.elf"), m_dir.filePath(QStringLiteral("sw/demo.elf")));
        ASSERT_NO_FATAL_FAILURE(open_window());
        Tcl_FindExecutable(nullptr);
        m_interp = Tcl_CreateInterp();
        tesl_set_interpreter(m_interp);
        ASSERT_EQ(Tcl_Eval(m_interp, "load {} Karv"), TCL_OK) << Tcl_GetStringResult(m_interp);
        ASSERT_NO_FATAL_FAILURE(take_baseline());
    }

    // Takes the step; false when its kind is unknown.
    bool take(const WALK_STEP& step)
    {
        for (const KIND& kind : kinds()) {
            if (step.kind == kind.name) {
                m_chose.clear();
                (this->*kind.take)(step);
                karv_settle();
                if (!kind.undoable && !::testing::Test::HasFailure()) {
                    take_baseline();
                }
                return true;
            }
        }
        ADD_FAILURE() << "no step kind " << step.kind;
        return false;
    }

    // --- invariants --------------------------------------------------------------------
    // After every step: no internal error carried on after, the title's mark exactly when a
    // save would write other text than the file holds, and the panes on the shown instance.
    void check()
    {
        const std::vector<std::string> errors = m_seam.get_internal_errors();
        if (!errors.empty()) {
            fail("internal error", errors.front());
            return;
        }
        const QByteArray now = document_text();
        const QByteArray saved = file_text();
        const bool differs = now != saved;
        if (m_frame->isWindowModified() != differs) {
            fail("modified mark", std::string("the title ") + (m_frame->isWindowModified() ? "shows" : "lacks") +
                                      " the mark while a save would write " + (differs ? "other" : "the same") +
                                      " text" + first_difference(saved, now));
            return;
        }
        check_panes();
    }

    // Every so many steps and at the end: the Undo history taken back whole gives the text at
    // its start, Redo to its end the end's text; written and read back, the session is the same.
    void deep_check()
    {
        const QByteArray undone = undo_and_redo_whole();
        if (::testing::Test::HasFailure()) {
            return;
        }
        if (!m_history_full && undone != m_baseline) {
            fail("undo whole", "taking the Undo history back whole does not give the text it started from" +
                                  first_difference(m_baseline, undone));
            return;
        }
        check_reopened(document_text());
    }

    QString failed_invariant() const { return m_failed; }

private:
    void fail(const std::string& invariant, const std::string& detail)
    {
        if (m_failed.isEmpty()) {
            m_failed = QString::fromStdString(invariant);
        }
        ADD_FAILURE() << invariant << ": " << detail << (m_chose.empty() ? "" : " (the step chose " + m_chose + ")");
    }

    void open_window()
    {
        m_watch.reset();
        m_frame = karv_open_standalone_window(m_path.toLocal8Bit().constData(), 1366, 700);
        ASSERT_NE(m_frame, nullptr);
        JESP_ENVIRONMENT::set_delay_ms(0);
        m_manager = m_frame->get_tx_manager();
        m_layout = m_frame->get_layout_widget();
        m_pane = m_frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(m_pane, nullptr);
        QApplication::setActiveWindow(m_frame.get());
        m_watch = std::make_unique<KARV_WINDOW_WATCH>(m_frame.get());
    }

    WEND_TX_SESSION* session() const { return m_manager->get_tx_session(); }
    QByteArray document_text() { return karv_document_text(session(), m_dir.filePath(QStringLiteral("now.lmq"))); }
    QByteArray file_text() const
    {
        QFile saved(m_frame->get_qstring_filepath());
        return saved.open(QIODevice::ReadOnly) ? karv_without_window_state(saved.readAll()) : QByteArray();
    }
    std::string shown_name() const
    {
        const char* name = m_manager->get_instance();
        return name ? name : "";
    }

    void check_panes()
    {
        QTabWidget* tabs = m_layout->get_instance_tab_widget();
        const std::string name = shown_name();
        if (tabs == nullptr || tabs->tabText(tabs->currentIndex()).toStdString() != name) {
            fail("panes", "the instance tab shown is not " + name);
            return;
        }
        QTabWidget* page = m_layout->get_data_setup_tab_widget(-1);
        if (page != nullptr && !page->isVisible()) {
            fail("panes", "the page of " + name + " is not the one shown");
            return;
        }
        for (KARV_CONFIG_WIDGET* config : m_frame->findChildren<KARV_CONFIG_WIDGET*>()) {
            if (config->isVisible() && config->m_instance_index != m_manager->get_current_instance_index()) {
                fail("panes", "the Signal Configuration pane shows instance " +
                                  std::to_string(config->m_instance_index) + ", not " + name);
                return;
            }
        }
        for (KARV_LOG_WIDGET* logs : m_frame->findChildren<KARV_LOG_WIDGET*>()) {
            if (!logs->isVisible()) {
                continue;
            }
            const QStringList path = logs->get_tree_view()->currentIndex().data(KARV_LOG_WIDGET::PATH_ROLE).toStringList();
            if (path.size() == 4 && path.front().toStdString() != name) {
                fail("panes", "the Data Log pane's current log is " + path.join(QLatin1Char('/')).toStdString() +
                                  " while " + name + " is shown");
                return;
            }
        }
    }

    // Redo in any instance that offers it until none does (the history's end), Undo likewise
    // (its start), then Redo again, which must give the end's text; the start's text. The
    // session is left at the end, the instance shown before shown again by its tab.
    QByteArray undo_and_redo_whole()
    {
        const std::string shown = shown_name();
        m_history_full = m_history_full || history_full();
        walk_history(true);
        const QByteArray end = document_text();
        walk_history(false);
        const QByteArray undone = document_text();
        walk_history(true);
        const QByteArray again = document_text();
        if (!::testing::Test::HasFailure() && again != end) {
            fail("redo whole", "Redo to the end of the history does not give the text of its end again" +
                                   first_difference(end, again));
        }
        show_instance_named(shown);
        return undone;
    }
    bool history_full() const
    {
        for (int i = 0; i < session()->get_num_instances(); ++i) {
            WEND_TX_INSTANCE* instance = session()->get_instance_at(i, false);
            if (instance != nullptr && instance->get_history().size() >= instance->get_max_undo_steps()) {
                return true;
            }
        }
        return false;
    }
    void walk_history(bool redo)
    {
        for (int taken = 0;; ++taken) {
            if (taken > 100000) {
                fail(redo ? "redo whole" : "undo whole",
                     "the history does not come to an end: " + shown_name() + " offers a step still, the focus in " +
                         (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                      : "nothing"));
                return;
            }
            bool any = false;
            for (int i = 0; i < session()->get_num_instances() && !any; ++i) {
                // Only an instance that offers the step is shown, by its tab.
                WEND_TX_INSTANCE* offered = session()->get_instance_at(i, false);
                if (offered == nullptr || !(redo ? offered->is_redo_available() : offered->is_undo_available())) {
                    continue;
                }
                show_instance_at(i);
                WEND_TX_INSTANCE* instance = m_manager->get_tx_instance();
                if (instance != nullptr && (redo ? instance->is_redo_available() : instance->is_undo_available())) {
                    // The instance's steps, not a canvas's own: the focus leaves the canvas as
                    // a click in the grid takes it, and the window's item is taken as shown.
                    if (m_frame->get_focused_canvas() != nullptr) {
                        grid()->setFocus(Qt::MouseFocusReason);
                        karv_settle();
                    }
                    emit m_frame->get_menu()->get_edit_menu()->aboutToShow();
                    QAction* item = m_manager->get_action(redo ? MALQ_ACTION_REDO : MALQ_ACTION_UNDO);
                    if (!item->isEnabled()) {
                        fail(redo ? "redo whole" : "undo whole",
                             shown_name() + " keeps a step, but the window's " + (redo ? "Redo" : "Undo") +
                                 " is greyed (\"" + item->statusTip().toStdString() + "\"), the focus in " +
                                 (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                              : "nothing"));
                        return;
                    }
                    item->trigger();
                    karv_settle();
                    any = true;
                }
            }
            if (!any) {
                return;
            }
        }
    }
    // The start of the Undo history as it stands now: its text, the history walked back and
    // forth (which must give the text again).
    void take_baseline()
    {
        m_history_full = history_full();
        m_baseline = undo_and_redo_whole();
    }
    // The text written, read into a session of its own and written again is the same.
    void check_reopened(const QByteArray& text)
    {
        const QString written = m_dir.filePath(QStringLiteral("written.lmq"));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The whole text, window state included, as a save writes it.
        ASSERT_TRUE(session()->commit_session());
        std::string error;
        ASSERT_TRUE(WEND_FILE_WRITER::write_file(*session()->get_data_session(), written, &error)) << error;
        WEND_TX_SESSION reopened(new KARV_SESSION_OBJECT, true);
        if (!reopened.open_session(written.toLocal8Bit().constData())) {
            fail("reopen", "the saved session does not open: " + std::string(reopened.get_last_error()));
            return;
        }
        const QByteArray again = karv_document_text(&reopened, m_dir.filePath(QStringLiteral("again.lmq")));
        if (again != text) {
            fail("reopen", "the saved session reopened is not the session saved" + first_difference(text, again));
        }
    }

    void show_instance_at(int index)
    {
        QTabWidget* tabs = m_layout->get_instance_tab_widget();
        const char* name = m_manager->get_instance_name_at(index, nullptr);
        if (tabs != nullptr && name != nullptr) {
            show_instance_named(name);
        }
    }
    void show_instance_named(const std::string& name)
    {
        QTabWidget* tabs = m_layout->get_instance_tab_widget();
        for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab).toStdString() == name) {
                tabs->setCurrentIndex(tab);
                karv_settle();
                return;
            }
        }
    }
    KARV_VIEW* grid() const { return m_layout->get_view(); }
    // Rows of the shown list, of the shown instance's trigger.
    int shown_rows() const { return m_manager->is_empty() ? 0 : m_manager->get_node_count(-1); }
    WEND_TX_TRIGGER* trigger() const { return m_manager->is_empty() ? nullptr : m_manager->get_trigger_object(); }
    std::vector<int> group_rows(WEND_TX_SIGNAL_NODES* list) const
    {
        std::vector<int> rows;
        for (int row = 0; list != nullptr && row < list->get_node_count(); ++row) {
            if (list->has_children(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // Selects the instance's row in the Instance Manager, as a click does.
    bool select_instance_row(int instance)
    {
        m_pane->on_update(nullptr, KARV_HINT_INSTANCE);
        QItemSelectionModel* selection = m_pane->get_table()->selectionModel();
        selection->clearSelection();
        QStandardItemModel* model = m_pane->get_model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == instance) {
                selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        return selection->hasSelection();
    }
    void wait_for_runs(const char* what)
    {
        EXPECT_TRUE(karv_wait_until(what, [this] {
            return JESP_CONTROL::get_running_count() == 0 && !m_manager->is_any_instance_acquiring();
        }));
        karv_settle();
    }
    // A run ends, or its trigger never comes in the device's capture and the user selects
    // every row of the Instance Manager and stops them.
    void wait_for_run_or_stop(const char* what)
    {
        EXPECT_TRUE(karv_wait_until(what, [this] {
            const int running = JESP_CONTROL::get_running_count();
            return (running == 0 && !m_manager->is_any_instance_acquiring()) ||
                   (running > 0 && running == JESP_CONTROL::get_waiting_count());
        }));
        if (JESP_CONTROL::get_running_count() > 0) {
            m_pane->get_table()->selectAll();
            m_pane->on_tools_stop();
            wait_for_runs("the stopped run to end");
        }
        karv_settle();
    }
    // A visible, enabled control of a kind among a pane's children, by the step's number.
    template <typename CONTROL>
    static std::vector<CONTROL*> usable(const QList<QWidget*>& panes)
    {
        std::vector<CONTROL*> found;
        for (QWidget* pane : panes) {
            for (CONTROL* control : pane->findChildren<CONTROL*>()) {
                if (control->isVisible() && control->isEnabled()) {
                    found.push_back(control);
                }
            }
        }
        return found;
    }
    template <typename PANE>
    QList<QWidget*> shown_panes() const
    {
        QList<QWidget*> panes;
        for (PANE* pane : m_frame->findChildren<PANE*>()) {
            if (pane->isVisible()) {
                panes << pane;
            }
        }
        return panes;
    }
    // A list entry or a box of the panes, as the user picks or clicks it. Sample depths past
    // 2 K are left out: a walk of many runs would hold large captures for nothing.
    void pick_control(const QList<QWidget*>& panes, const WALK_STEP& step)
    {
        std::vector<QComboBox*> lists = usable<QComboBox>(panes);
        std::vector<QCheckBox*> boxes = usable<QCheckBox>(panes);
        const int which = pick(step.a, int(lists.size() + boxes.size()));
        if (which < 0) {
            return;
        }
        if (which >= int(lists.size())) {
            boxes[size_t(which) - lists.size()]->click();
            return;
        }
        QComboBox* list = lists[size_t(which)];
        if (list->count() == 0 || list->isEditable()) {
            return;
        }
        const int entry = pick(step.b, list->count());
        const QString text = list->itemText(entry);
        if (text.contains(QLatin1String(" K")) && text.trimmed().split(QLatin1Char(' ')).front().toInt() > 2) {
            return;
        }
        list->setCurrentIndex(entry);
    }

    // --- the steps ---------------------------------------------------------------------
    void show_instance(const WALK_STEP& step)
    {
        QTabWidget* tabs = m_layout->get_instance_tab_widget();
        if (tabs != nullptr && tabs->count() > 0) {
            tabs->setCurrentIndex(pick(step.a, tabs->count()));
        }
    }
    void show_page_tab(const WALK_STEP& step)
    {
        QTabWidget* tabs = m_layout->get_data_setup_tab_widget(-1);
        if (tabs != nullptr && tabs->count() > 0) {
            tabs->setCurrentIndex(pick(step.a, tabs->count()));
        }
    }
    // A condition set on a trigger row of the shown instance (instance -1) whatever its page
    // shows, as the grid's condition menu and a script set it.
    void condition_shown(const WALK_STEP& step)
    {
        WEND_TX_TRIGGER* rows = trigger();
        if (rows == nullptr || rows->get_node_count() == 0 || rows->get_trigger_level_count() == 0) {
            return;
        }
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->set_trigger(pick(step.a, rows->get_node_count()), pick(step.b, rows->get_trigger_level_count()),
                               choose(CONDITIONS, step.c), -1);
    }
    // The same in another instance, by its index, as a Run sets its plug-in symbols' members.
    void condition_other(const WALK_STEP& step)
    {
        const int instance = pick(step.a, session()->get_num_instances());
        WEND_TX_TRIGGER* rows = session()->get_trigger_at(instance, false);
        if (rows == nullptr || rows->get_node_count() == 0 || rows->get_trigger_level_count() == 0) {
            return;
        }
        m_manager->begin_action(instance);
        m_manager->set_trigger(pick(step.b, rows->get_node_count()), pick(step.c, rows->get_trigger_level_count()),
                               choose(CONDITIONS, step.a / 7), instance);
        m_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, instance);
    }
    // A value typed into a bus's condition cell.
    void bus_value(const WALK_STEP& step)
    {
        WEND_TX_TRIGGER* rows = trigger();
        const std::vector<int> groups = group_rows(rows);
        if (groups.empty() || rows->get_trigger_level_count() == 0) {
            return;
        }
        QString text = QString::fromLatin1(choose(BUS_VALUES, step.c));
        KARV_NUMBER number(&text);
        KARV_ACTION_GUARD guard(m_manager);
        number.set_bus_trigger_condition(m_manager, groups[size_t(pick(step.a, int(groups.size())))],
                                         pick(step.b, rows->get_trigger_level_count()), -1);
    }
    void bus_format(const WALK_STEP& step)
    {
        const std::vector<int> groups = group_rows(m_manager->is_empty() ? nullptr : m_manager->get_nodes(-1));
        if (groups.empty()) {
            return;
        }
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->set_node_group_display_type(groups[size_t(pick(step.a, int(groups.size())))],
                                               choose(BUS_FORMATS, step.b));
    }
    // Rows dragged in the grid: the selection moved before a row, into a group or not.
    void node_move(const WALK_STEP& step)
    {
        const int rows = shown_rows();
        if (rows == 0) {
            return;
        }
        const int first = pick(step.a, rows);
        const int before = pick(step.b, rows + 1);
        const bool join = (step.c & 1) != 0;
        m_manager->select_node_range(0, rows - 1, false);
        m_manager->select_node_range(first, first, true);
        if (m_manager->is_invalid_index_for_drop(before, join)) {
            return;
        }
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->move_selected_before_node(before, join);
    }
    void node_alias(const WALK_STEP& step)
    {
        const int rows = shown_rows();
        if (rows == 0) {
            return;
        }
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->set_node_alias(pick(step.a, rows), QStringLiteral("w%1").arg(step.b % 1000));
    }
    void node_group(const WALK_STEP& step)
    {
        const int rows = shown_rows();
        if (rows < 2) {
            return;
        }
        const int first = pick(step.a, rows - 1);
        m_manager->select_node_range(0, rows - 1, false);
        m_manager->select_node_range(first, first + 1 + pick(step.b, std::min(3, rows - first - 1)), true);
        if (!m_manager->is_valid_selection_for_grouping()) {
            return;
        }
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->group_selected_nodes();
    }
    void node_ungroup(const WALK_STEP& step)
    {
        const std::vector<int> groups = group_rows(m_manager->is_empty() ? nullptr : m_manager->get_nodes(-1));
        if (groups.empty()) {
            return;
        }
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->ungroup_node(groups[size_t(pick(step.a, int(groups.size())))]);
    }
    void node_delete(const WALK_STEP& step)
    {
        const int rows = shown_rows();
        if (rows == 0) {
            return;
        }
        const int row = pick(step.a, rows);
        if (!m_manager->is_node_deletable(row)) {
            return;
        }
        m_manager->select_node_range(0, rows - 1, false);
        m_manager->select_node_range(row, row, true);
        KARV_ACTION_GUARD guard(m_manager);
        m_manager->delete_selected_nodes();
    }
    // A box of the grid's Data, Trigger, Storage or Transition column clicked.
    void node_enable(const WALK_STEP& step)
    {
        const int rows = shown_rows();
        if (rows == 0 || m_manager->is_data_mode(-1)) {
            return;
        }
        // As the grid's click on the box does.
        KARV_NODE cursor(m_manager, m_manager->get_nodes(-1), pick(step.a, rows));
        KARV_ACTION_GUARD guard(m_manager);
        switch (step.b % 4) {
        case 0: cursor.toggle_data(); break;
        case 1: cursor.toggle_trigger(); break;
        case 2: cursor.toggle_storage(); break;
        default: cursor.toggle_transition(); break;
        }
    }
    // Names dropped as text on the grid, below its last row.
    void drop_names(const WALK_STEP& step)
    {
        KARV_VIEW* view = grid();
        if (!view->isVisible()) {
            return;
        }
        QStringList names;
        for (unsigned n = 0; n <= step.b % 3; ++n) {
            names << QString::fromLatin1(choose(DESIGN_NAMES, step.a + n * 5));
        }
        QMimeData data;
        data.setText(names.join(QLatin1Char('\n')));
        const QPoint below(view->width() / 2, view->height() - 2);
        QDragEnterEvent enter(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &drop);
        }
    }
    // A level's type picked in the grid's header (Basic AND, Basic OR, Comparison, Advanced).
    void level_type(const WALK_STEP& step)
    {
        std::vector<QComboBox*> lists;
        for (int level = -3; level < 10; ++level) {
            QComboBox* list = grid()->get_level_combo(level);
            if (list != nullptr && list->isVisible() && list->isEnabled() && list->count() > 0) {
                lists.push_back(list);
            }
        }
        if (!lists.empty()) {
            QComboBox* list = lists[size_t(pick(step.a, int(lists.size())))];
            list->setCurrentIndex(pick(step.b, list->count()));
        }
    }
    void config_field(const WALK_STEP& step) { pick_control(shown_panes<KARV_CONFIG_WIDGET>(), step); }
    void flow_field(const WALK_STEP& step)
    {
        pick_control(shown_panes<KARV_DIAGRAM_WIDGET>() + shown_panes<KARV_RESOURCES_WIDGET>(), step);
    }
    // A key typed, or lines pasted, at the end of a shown state's text in the flow editor.
    void flow_text(const WALK_STEP& step)
    {
        std::vector<KARV_STATE_TEXT_EDIT*> editors;
        for (KARV_STATE_TEXT_EDIT* editor : m_frame->findChildren<KARV_STATE_TEXT_EDIT*>()) {
            if (editor->isVisible() && editor->isEnabled() && !editor->isReadOnly()) {
                editors.push_back(editor);
            }
        }
        if (editors.empty()) {
            return;
        }
        KARV_STATE_TEXT_EDIT* editor = editors[size_t(pick(step.a, int(editors.size())))];
        editor->setFocus(Qt::OtherFocusReason);
        editor->moveCursor(QTextCursor::End);
        if (step.b % 3 == 0) {
            QApplication::clipboard()->setText(QStringLiteral("\n// note %1\n").arg(step.c % 100));
            editor->paste();
        } else {
            QTest::keyClick(editor, step.b % 3 == 1 ? Qt::Key_X : Qt::Key_Backspace);
        }
        // The text reaches the session as the editor loses the focus.
        m_layout->get_view()->setFocus(Qt::OtherFocusReason);
    }
    // Keys pressed on the advanced level's canvas.
    void canvas_key(const WALK_STEP& step)
    {
        KARV_OBJECT_WIDGET* canvas = m_layout->get_object_widget();
        if (canvas == nullptr || !canvas->isVisible()) {
            return;
        }
        canvas->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(canvas, choose(CANVAS_KEYS, step.a), step.b % 2 ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // Undo or Redo from the window's menu with the focus in a pane, when it offers it.
    void undo_redo(bool redo, const WALK_STEP& step)
    {
        QList<QWidget*> panes = shown_panes<KARV_VIEW>() + shown_panes<KARV_CONFIG_WIDGET>() +
                                shown_panes<KARV_LOG_WIDGET>() + shown_panes<KARV_INSTANCE_WIDGET>();
        if (!panes.isEmpty()) {
            panes[pick(step.a, panes.size())]->setFocus(Qt::OtherFocusReason);
        }
        redo ? m_manager->on_update_edit_redo() : m_manager->on_update_edit_undo();
        QAction* item = m_manager->get_action(redo ? MALQ_ACTION_REDO : MALQ_ACTION_UNDO);
        if (item->isEnabled()) {
            item->trigger();
        }
    }
    void undo(const WALK_STEP& step) { undo_redo(false, step); }
    void redo(const WALK_STEP& step) { undo_redo(true, step); }
    void save(const WALK_STEP&) { EXPECT_TRUE(save_to(m_frame->get_qstring_filepath())) << said(); }
    // A save; the question whether to add the file to the design's project is answered No
    // (a save after a warning asks it again).
    bool save_to(const QString& path)
    {
        // Every box a Save shows is answered No, however many notices come first (one a
        // level or an instance); a box left unanswered would cancel the Save.
        for (int box = 0; box < 64; ++box) {
            m_seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
        }
        const bool saved = m_frame->save_file(path);
        forget_answers();
        return saved;
    }
    // Answers left unasked are dropped; internal errors met meanwhile are kept for check().
    void forget_answers()
    {
        if (m_seam.get_pending_answer_count() == 0) {
            return;
        }
        const std::vector<std::string> errors = m_seam.get_internal_errors();
        m_seam.clear();
        for (const std::string& error : errors) {
            m_seam.record_internal_error(error);
        }
    }
    std::string said() const
    {
        std::string texts;
        for (const MSG_RECORD& record : m_seam.get_records()) {
            texts += record.text + "\n";
        }
        return texts;
    }
    // Save As into a new file and the window opened on it again: the same session.
    void save_as_reopen(const WALK_STEP&)
    {
        m_path = m_dir.filePath(QStringLiteral("walk_%1.lmq").arg(++m_saves % 2));
        ASSERT_TRUE(save_to(m_path)) << said();
        const QByteArray before = document_text();
        const std::string shown = shown_name();
        m_watch.reset();
        m_frame.reset();
        ASSERT_NO_FATAL_FAILURE(open_window());
        const QByteArray opened = document_text();
        if (opened != before) {
            fail("reopen", "the window opened on the saved file shows another session" + first_difference(before, opened));
        }
        show_instance_named(shown);
    }
    void create_instance(const WALK_STEP&)
    {
        if (session()->get_num_instances() < 8) {
            m_pane->on_instance_add();
        }
    }
    void delete_instance(const WALK_STEP& step)
    {
        const int count = session()->get_num_instances();
        if (count < 2 || !select_instance_row(pick(step.a, count))) {
            return;
        }
        m_seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
        m_pane->on_instance_delete();
        forget_answers();
    }
    void rename_set(const WALK_STEP& step)
    {
        const char* old_name = m_manager->get_signal_set();
        if (old_name == nullptr) {
            return;
        }
        const std::string name = "set_" + std::to_string(step.a % 1000);
        m_manager->rename_signal_set(name.c_str(), std::string(old_name).c_str());
    }
    void run(const WALK_STEP& step)
    {
        if (!select_instance_row(pick(step.a, session()->get_num_instances()))) {
            return;
        }
        m_pane->on_tools_go();
        wait_for_run_or_stop("the run to end or to wait for its trigger");
    }
    void read_data(const WALK_STEP& step)
    {
        if (!select_instance_row(pick(step.a, session()->get_num_instances()))) {
            return;
        }
        m_pane->on_tools_data();
        wait_for_runs("Read Data to end");
    }
    // A log of the shown instance chosen in the Data Log pane, or deleted there.
    void log_step(const WALK_STEP& step, bool remove)
    {
        const int instance = m_manager->get_current_instance_index();
        if (instance < 0 || m_manager->get_num_signal_sets(instance) == 0) {
            return;
        }
        const int set = pick(step.a, m_manager->get_num_signal_sets(instance));
        const int triggers = m_manager->get_num_triggers(instance, set);
        if (triggers == 0) {
            return;
        }
        const int trig = pick(step.b, triggers);
        const int logs = m_manager->get_num_logs(instance, set, trig);
        if (logs == 0) {
            return;
        }
        const std::string set_name = m_manager->get_signal_set_name_at(instance, set, nullptr);
        const std::string trigger_name = m_manager->get_trigger_name_at(instance, set, trig, nullptr);
        const std::string log_name = m_manager->get_log_name_at(instance, set, trig, pick(step.c, logs));
        if (remove) {
            m_manager->remove_log_tree_item(set_name.c_str(), trigger_name.c_str(), log_name.c_str());
        } else {
            m_manager->set_active(QString::fromStdString(set_name), QString::fromStdString(trigger_name),
                                  QString::fromStdString(log_name));
        }
    }
    void choose_log(const WALK_STEP& step) { log_step(step, false); }
    void delete_log(const WALK_STEP& step) { log_step(step, true); }
    // The Mnemonic Table Setup dialog: an entry's symbol renamed in its cell, then OK.
    void mnemonic_dialog(const WALK_STEP& step)
    {
        KARV_MNEMONIC_DLG dialog(m_frame.get(), m_frame.get());
        dialog.create_controls();
        dialog.load_tables();
        KARV_MNEMONIC_TABLE_VIEW* view = dialog.get_entry_view();
        QAbstractItemModel* model = view->model();
        if (model->rowCount() > 0) {
            const QModelIndex index = model->index(pick(step.a, model->rowCount()), 1);
            view->setCurrentIndex(index);
            view->edit(index);
            if (auto* editor = view->viewport()->findChild<QLineEdit*>()) {
                editor->setText(QStringLiteral("S%1").arg(step.b % 1000));
                emit view->itemDelegate()->commitData(editor);
                emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                delete editor;
            }
        }
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    }
    // An item of the window's menus (zoom, time bars, Find, the view's and the edit's
    // commands); its dialogs are backed out of.
    void menu_item(const WALK_STEP& step)
    {
        std::vector<QAction*> items;
        std::vector<QMenu*> menus;
        for (QAction* top : m_frame->menuBar()->actions()) {
            if (top->menu() != nullptr && top->isVisible() && top->isEnabled()) {
                menus.push_back(top->menu());
            }
        }
        for (size_t i = 0; i < menus.size(); ++i) {
            emit menus[i]->aboutToShow();
            for (QAction* item : menus[i]->actions()) {
                if (item->menu() != nullptr) {
                    if (item->isEnabled()) {
                        menus.push_back(item->menu());
                    }
                } else if (!item->isSeparator() && item->isVisible() && item->isEnabled() && !leaves(item)) {
                    items.push_back(item);
                }
            }
        }
        if (items.empty()) {
            return;
        }
        QAction* item = items[size_t(pick(step.a, int(items.size())))];
        m_chose = QString(item->text()).remove(QLatin1Char('&')).toStdString();
        item->trigger();
        wait_for_run_or_stop("the run a menu item started to end or to wait for its trigger");
    }
    // Items that end the session or the window, or start runs that go on by themselves.
    bool leaves(QAction* item) const
    {
        static const QStringList leaving = {QStringLiteral("Exit"), QStringLiteral("New"), QStringLiteral("Open..."),
                                            QStringLiteral("Close"), QStringLiteral("Save As...")};
        return leaving.contains(QString(item->text()).remove(QLatin1Char('&'))) ||
               item == m_manager->get_action(MALQ_ACTION_RUN_REPEATEDLY) ||
               (item->isChecked() && item->actionGroup() != nullptr && item->actionGroup()->isExclusive());
    }
    void tcl_command(const WALK_STEP& step) { Tcl_Eval(m_interp, choose(TCL_SCRIPTS, step.a)); }

    const QTemporaryDir& m_dir;
    QString m_path;
    MSG_TEST_SEAM m_seam;
    std::unique_ptr<KARV_FRAME_WND> m_frame;
    std::unique_ptr<KARV_WINDOW_WATCH> m_watch;
    KARV_TX_MANAGER* m_manager = nullptr;
    KARV_LAYOUT_WIDGET* m_layout = nullptr;
    KARV_INSTANCE_WIDGET* m_pane = nullptr;
    Tcl_Interp* m_interp = nullptr;
    QByteArray m_baseline;
    // An instance's history reached its limit since the start was read: its first steps are
    // out of Undo's reach.
    bool m_history_full = false;
    QString m_failed;
    std::string m_chose;  // what the last step picked where its name alone does not say
    int m_saves = 0;
};

// The step kinds, in one table: name, weight, all its changes Undo steps, the step.
const std::vector<KARV_RANDOM_WALK::KIND>& KARV_RANDOM_WALK::kinds()
{
    using W = KARV_RANDOM_WALK;
    static const std::vector<KIND> table = {
        {"show_instance", 8, true, &W::show_instance},
        {"show_page_tab", 8, true, &W::show_page_tab},
        {"condition_shown", 8, true, &W::condition_shown},
        {"condition_other", 4, true, &W::condition_other},
        {"bus_value", 4, true, &W::bus_value},
        {"bus_format", 4, true, &W::bus_format},
        {"node_move", 6, true, &W::node_move},
        {"node_alias", 3, true, &W::node_alias},
        {"node_group", 3, true, &W::node_group},
        {"node_ungroup", 2, true, &W::node_ungroup},
        {"node_delete", 3, true, &W::node_delete},
        {"node_enable", 4, true, &W::node_enable},
        {"drop_names", 3, true, &W::drop_names},
        {"level_type", 3, true, &W::level_type},
        {"config_field", 6, true, &W::config_field},
        {"flow_field", 3, true, &W::flow_field},
        {"flow_text", 3, true, &W::flow_text},
        {"canvas_key", 3, true, &W::canvas_key},
        {"undo", 8, true, &W::undo},
        {"redo", 5, true, &W::redo},
        {"save", 2, true, &W::save},
        {"save_as_reopen", 1, false, &W::save_as_reopen},
        {"create_instance", 2, true, &W::create_instance},
        {"delete_instance", 1, false, &W::delete_instance},
        {"rename_set", 2, true, &W::rename_set},
        {"run", 2, false, &W::run},
        {"read_data", 1, false, &W::read_data},
        {"choose_log", 2, false, &W::choose_log},
        {"delete_log", 2, false, &W::delete_log},
        {"mnemonic_dialog", 2, true, &W::mnemonic_dialog},
        {"menu_item", 3, false, &W::menu_item},
        {"tcl_command", 2, false, &W::tcl_command},
    };
    return table;
}

std::vector<WALK_STEP> random_steps(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<int> weights;
    for (const KARV_RANDOM_WALK::KIND& kind : KARV_RANDOM_WALK::kinds()) {
        weights.push_back(kind.weight);
    }
    std::discrete_distribution<int> which(weights.begin(), weights.end());
    std::vector<WALK_STEP> steps;
    for (int i = 0; i < count; ++i) {
        WALK_STEP step;
        step.kind = KARV_RANDOM_WALK::kinds()[size_t(which(random))].name;
        step.a = random();
        step.b = random();
        step.c = random();
        steps.push_back(step);
    }
    return steps;
}

int environment_int(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// --- the child: one walk, or one replay ---------------------------------------------------

class RandomWalkChild : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("KARV_WALK_CHILD_RESULT")) {
            GTEST_SKIP() << "run by the walk's parent only";
        }
        KARV_SETTINGS_TEST::SetUp();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_PROJECT, &error)) << error;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsEmpty("KARV_WALK_CHILD_RESULT")) {
            return;
        }
        glnd_close_project();
        malq_set_message_box_hook(previous_hook);
        KARV_SETTINGS_TEST::TearDown();
    }
    QTemporaryDir dir;
    MALQ_MESSAGE_BOX_HOOK previous_hook = nullptr;
};

TEST_F(RandomWalkChild, Walk)
{
    const QString result_path = qEnvironmentVariable("KARV_WALK_CHILD_RESULT");
    const QString journal_path = qEnvironmentVariable("KARV_WALK_CHILD_JOURNAL");
    const QString replay = qEnvironmentVariable("KARV_WALK_CHILD_REPLAY");
    const int deep_every = std::max(1, environment_int("KARV_WALK_DEEP_EVERY", 25));
    const int seconds = environment_int("KARV_WALK_SECONDS", 0);
    const std::vector<WALK_STEP> steps =
        replay.isEmpty() ? random_steps(unsigned(environment_int("KARV_WALK_SEED", 1)), environment_int("KARV_WALK_STEPS", 100))
                         : read_steps(replay);
    QFile journal(journal_path);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
    QElapsedTimer clock;
    clock.start();
    KARV_RANDOM_WALK walk(dir);
    ASSERT_NO_FATAL_FAILURE(walk.open());
    int taken = 0;
    for (const WALK_STEP& step : steps) {
        if (seconds > 0 && clock.elapsed() > qint64(seconds) * 1000) {
            break;
        }
        journal.write((step_text(step) + '\n').c_str());
        journal.flush();
        walk.take(step);
        if (!HasFailure()) {
            walk.check();
        }
        if (!HasFailure() && ++taken % deep_every == 0) {
            walk.deep_check();
        }
        if (HasFailure()) {
            break;
        }
    }
    if (!HasFailure()) {
        walk.deep_check();
    }
    QFile result(result_path);
    ASSERT_TRUE(result.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString failed = HasFailure() ? (walk.failed_invariant().isEmpty() ? QStringLiteral("step failed")
                                                                             : walk.failed_invariant())
                                        : QStringLiteral("passed");
    // What failed, as the assertions said it, for the parent to print.
    QString said;
    const ::testing::TestResult* own = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int part = 0; part < own->total_part_count(); ++part) {
        const ::testing::TestPartResult& result_part = own->GetTestPartResult(part);
        if (result_part.failed()) {
            said += QStringLiteral("%1:%2: %3\n")
                        .arg(QString::fromUtf8(result_part.file_name() ? result_part.file_name() : "?"))
                        .arg(result_part.line_number())
                        .arg(QString::fromUtf8(result_part.message()));
        }
    }
    result.write((failed + QStringLiteral("\n%1 steps in %2 s\n").arg(taken).arg(clock.elapsed() / 1000) + said).toUtf8());
}

// --- the parent: the walks, and the shrinking of a failing one ----------------------------

struct CHILD_OUTCOME {
    bool failed = false;
    QString kind;  // the invariant that failed, or how the child ended
    QString detail;
    std::vector<WALK_STEP> journal;
};

CHILD_OUTCOME run_child(const QTemporaryDir& dir, unsigned seed, int steps, int seconds, const QString& replay)
{
    const QString result = dir.filePath(QStringLiteral("result.txt"));
    const QString journal = dir.filePath(QStringLiteral("journal.txt"));
    QFile::remove(result);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KARV_WALK_CHILD_RESULT"), result);
    environment.insert(QStringLiteral("KARV_WALK_CHILD_JOURNAL"), journal);
    environment.insert(QStringLiteral("KARV_WALK_CHILD_REPLAY"), replay);
    environment.insert(QStringLiteral("KARV_WALK_SEED"), QString::number(seed));
    environment.insert(QStringLiteral("KARV_WALK_STEPS"), QString::number(steps));
    environment.insert(QStringLiteral("KARV_WALK_SECONDS"), QString::number(seconds));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RandomWalkChild.Walk")});
    CHILD_OUTCOME outcome;
    QByteArray output;
    // Bounded only so that a hung walk fails, naming it, instead of hanging the suite.
    QDeadlineTimer deadline(qint64(seconds > 0 ? seconds + 900 : 3600 + steps * 2) * 1000);
    while (!child.waitForFinished(1000)) {
        output += child.readAll();
        if (deadline.hasExpired()) {
            child.kill();
            child.waitForFinished();
            outcome.failed = true;
            outcome.kind = QStringLiteral("hang");
            outcome.detail = QStringLiteral("the walk did not end");
            outcome.journal = read_steps(journal);
            return outcome;
        }
    }
    output += child.readAll();
    QFile file(result);
    const QString said = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    outcome.journal = read_steps(journal);
    if (child.exitStatus() == QProcess::CrashExit || said.isEmpty()) {
        outcome.failed = true;
        outcome.kind = QStringLiteral("crash");
        // The internal error's or the sanitizer's line names where.
        for (const QByteArray& line : output.split('\n')) {
            if (line.contains("Internal Error") || line.contains("ERROR: ") || line.contains("runtime error")) {
                outcome.detail = QString::fromUtf8(line.trimmed());
                break;
            }
        }
        if (outcome.detail.isEmpty()) {
            outcome.detail = QString::fromUtf8(output.right(2000));
        }
        return outcome;
    }
    const QString kind = said.section(QLatin1Char('\n'), 0, 0);
    outcome.failed = kind != QLatin1String("passed") || child.exitCode() != 0;
    outcome.kind = kind;
    outcome.detail = said.section(QLatin1Char('\n'), 1);
    return outcome;
}

// Leaves out runs of steps, halving their length, while the list still fails the same way.
std::vector<WALK_STEP> shrink(const QTemporaryDir& dir, std::vector<WALK_STEP> steps, const QString& kind,
                              int budget_seconds)
{
    QElapsedTimer clock;
    clock.start();
    const QString replay = dir.filePath(QStringLiteral("replay.txt"));
    auto fails = [&](const std::vector<WALK_STEP>& candidate) {
        write_steps(replay, candidate);
        const CHILD_OUTCOME outcome = run_child(dir, 0, int(candidate.size()), 0, replay);
        return outcome.failed && outcome.kind == kind;
    };
    for (size_t chunk = std::max<size_t>(1, steps.size() / 2); chunk >= 1; chunk /= 2) {
        bool dropped = true;
        while (dropped) {
            dropped = false;
            for (size_t at = 0; at < steps.size() && steps.size() > 1; at += chunk) {
                if (clock.elapsed() > qint64(budget_seconds) * 1000) {
                    return steps;
                }
                std::vector<WALK_STEP> candidate(steps.begin(), steps.begin() + long(at));
                candidate.insert(candidate.end(), steps.begin() + long(std::min(steps.size(), at + chunk)), steps.end());
                if (!candidate.empty() && fails(candidate)) {
                    steps = candidate;
                    dropped = true;
                }
            }
        }
        if (chunk == 1) {
            break;
        }
    }
    return steps;
}

std::vector<unsigned> walk_seeds()
{
    std::vector<unsigned> seeds;
    for (const QString& seed : qEnvironmentVariable("KARV_WALK_SEEDS", QStringLiteral("11,23,37"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        seeds.push_back(seed.trimmed().toUInt());
    }
    return seeds;
}

TEST(RandomWalk, NoStepListBreaksTheSessionsInvariants)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int steps = environment_int("KARV_WALK_STEPS", 40);
    const int seconds = environment_int("KARV_WALK_SECONDS", 0);
    for (unsigned seed : walk_seeds()) {
        const CHILD_OUTCOME outcome = run_child(dir, seed, steps, seconds, QString());
        if (!outcome.failed) {
            std::cout << "walked seed " << seed << ": " << outcome.detail.section(QLatin1Char('\n'), 0, 0).toStdString()
                      << std::endl;
            continue;
        }
        std::vector<WALK_STEP> shortest = outcome.journal;
        const CHILD_OUTCOME again = [&] {
            write_steps(dir.filePath(QStringLiteral("replay.txt")), shortest);
            return run_child(dir, 0, int(shortest.size()), 0, dir.filePath(QStringLiteral("replay.txt")));
        }();
        const bool replays = again.failed && again.kind == outcome.kind;
        if (replays) {
            shortest = shrink(dir, shortest, outcome.kind, environment_int("KARV_WALK_SHRINK_SECONDS", 900));
        }
        std::string list;
        for (const WALK_STEP& step : shortest) {
            list += "  " + step_text(step) + '\n';
        }
        ADD_FAILURE() << "seed " << seed << ": " << outcome.kind.toStdString() << " after "
                      << outcome.journal.size() << " steps\n"
                      << outcome.detail.toStdString() << "\n"
                      << (replays ? "the shortest step list that still fails so:\n"
                                  : "the steps (replayed, they did not fail again):\n")
                      << list;
    }
}

// The shortest step lists longer walks once failed on, replayed as the walk takes them: each
// ends with every invariant holding now.
struct FOUND_LIST {
    const char* what;
    std::vector<const char*> steps;
};

class RandomWalkFound : public ::testing::TestWithParam<FOUND_LIST> {};

TEST_P(RandomWalkFound, ReplaysWithEveryInvariantHolding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString replay = dir.filePath(QStringLiteral("found.txt"));
    std::vector<WALK_STEP> steps;
    for (const char* line : GetParam().steps) {
        const QList<QByteArray> words = QByteArray(line).split(' ');
        ASSERT_EQ(words.size(), 4) << line;
        steps.push_back({words[0].toStdString(), words[1].toUInt(), words[2].toUInt(), words[3].toUInt()});
    }
    write_steps(replay, steps);
    const CHILD_OUTCOME outcome = run_child(dir, 0, int(steps.size()), 0, replay);
    EXPECT_FALSE(outcome.failed) << GetParam().what << ": " << outcome.kind.toStdString() << "\n"
                                 << outcome.detail.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RandomWalkFound,
    ::testing::Values(
        // Names dropped on the grid, one of them untappable: Redo brought its row back unmarked.
        FOUND_LIST{"drop_then_redo", {"drop_names 2225758764 405186653 216727148"}},
        // A level made advanced, its drawing changed and saved: the Save wrote an empty
        // expression that Redo did not give again.
        FOUND_LIST{"empty_expression_saved",
                   {"tcl_command 899102227 2054962141 102303699", "drop_names 2432763709 3382966947 4263538796",
                    "canvas_key 3821594106 1157824713 311382475", "node_move 4273742621 2341625084 341213125",
                    "read_data 2692049002 2389493258 3048934354", "config_field 732821841 73305390 2465405105",
                    "undo 1818090442 277754620 997898573", "condition_shown 2975904803 2029143490 2257490024",
                    "bus_value 4222831836 752033686 2741517948", "drop_names 1002261801 939876233 3467340784",
                    "config_field 1233962758 2259632985 4003718476", "run 2722833282 3764540741 2324569788",
                    "node_delete 207417589 3268334509 3633859473", "save 3710290966 1953307043 2142514044"}},
        // The Data tab's plug-in bus shown as binary: a sync while Undo changed instances added
        // loose copies of its members, which Redo did not take away.
        FOUND_LIST{"plugin_bus_reformatted",
                   {"create_instance 2946681900 500897629 1525335912", "delete_instance 3552451060 322828315 13126588",
                    "create_instance 2428319420 2129296352 2834271051", "create_instance 3721326666 2704800268 1848644662",
                    "show_instance 622605020 3759171611 2727679091", "read_data 3400285104 646205102 1261594150",
                    "condition_other 1366621548 1035015145 2862236634", "bus_format 2044413535 372584641 2625772835"}},
        // A level made advanced and the change undone: the drawing made for it was saved with
        // the basic level, which the session opened without.
        FOUND_LIST{"advanced_level_undone",
                   {"create_instance 2451859012 1668622111 1787715766", "create_instance 2191630523 3528412906 3241510374",
                    "create_instance 20080436 2142600550 196616165", "show_instance 544515364 1464099482 1098269429",
                    "level_type 501227480 2492395399 3965382816"}},
        // cpu_tap's disassembly bus ungrouped on the Data tab: the loose copies of its members'
        // wires came with the next instance shown, outside any step, which Redo did not give.
        FOUND_LIST{"plugin_bus_ungrouped",
                   {"show_instance 3322349723 2965510660 2946641663", "drop_names 2425475462 3687416215 3594488354",
                    "create_instance 964951219 3416584627 3225500064", "drop_names 4037999182 1478989485 1267785357",
                    "show_instance 1241412633 569914630 2899376561", "show_page_tab 690452128 100871789 388248270",
                    "node_ungroup 2659968502 2109743999 2683484805"}},
        // A Run whose trigger the device's capture never meets waits until the user stops it.
        FOUND_LIST{"run_waits_for_stop",
                   {"show_instance 1564739801 3882527423 3325874258", "menu_item 2607974019 1734138552 2709465983",
                    "node_alias 1782694449 56869719 1822951476", "delete_log 1653295023 2997639089 2369386776",
                    "undo 3507594932 2900300604 472271663", "bus_value 1470840636 1377229109 1771203979",
                    "condition_other 2532807469 4161118817 2272331672", "menu_item 632698534 4139539081 555512957",
                    "mnemonic_dialog 848487211 1509398657 2251919439", "node_alias 3925125604 3974558781 3010718354",
                    "node_alias 2539185564 4046972817 4025879639", "condition_shown 1024196752 1569928134 3538081223",
                    "undo 2141544638 1695262570 593811552", "node_ungroup 3060578539 2672104434 3630574055",
                    "node_move 758477463 1876815318 3240360405", "bus_format 1029664322 267458792 2806237750",
                    "node_alias 1937501881 2825156569 769408770", "flow_field 1531164482 1435969624 838599247",
                    "tcl_command 866528774 100096348 1029349930", "condition_shown 2409081076 873004912 321068948",
                    "run 2513395809 475121774 3656956854"}}),
    [](const ::testing::TestParamInfo<FOUND_LIST>& info) { return std::string(info.param.what); });

// --- the trigger's rows while the Data tab shows ------------------------------------------

// cpu_tap of the example: on its Setup tab the plug-in group "Inst" of the Instruction table
// (the trigger's row 0, whose 47 members, the file's count, follow it) has its data capture
// turned off by the Data Disable command, so no copy of its wires comes back to the Data tab;
// then, the Data tab shown by a click, every Data-tab row but the last is deleted there, as the
// Data tab's Delete does. The signal set holds one node, shorter than the group's members;
// the group keeps a symbol stored for level 0.
class TriggerRowsWhileDataTabShows : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_PROJECT, &error)) << error;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("demo.lmq"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLE_SESSION), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        frame = karv_open_standalone_window(path.toLocal8Bit().constData(), 1366, 700);
        ASSERT_NE(frame, nullptr);
        manager = frame->get_tx_manager();
        QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab) == QLatin1String("cpu_tap")) {
                tabs->setCurrentIndex(tab);
            }
        }
        karv_settle();
        ASSERT_STREQ(manager->get_instance(), "cpu_tap");
        cpu = manager->get_current_instance_index();
        QTabWidget* page = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        KARV_VIEW* view = frame->get_layout_widget()->get_view();
        ASSERT_NE(view, nullptr);
        page->setCurrentIndex(1);
        karv_settle();
        ASSERT_FALSE(manager->is_data_mode(-1));
        trigger = manager->get_trigger_object();
        ASSERT_EQ(manager->get_nodes(-1), trigger);
        ASSERT_TRUE(trigger->has_children(0));
        ASSERT_NE(trigger->get_node_plugin(0), nullptr);
        view->select_all_nodes(false);
        view->select_node(0, true);
        // The Edit menu's Data Disable, as a user picks it.
        QAction* disable = manager->get_action(MALQ_ACTION_DATA_DISABLE);
        ASSERT_NE(disable, nullptr);
        for (QWidget* shown : disable->associatedWidgets()) {
            if (QMenu* menu = qobject_cast<QMenu*>(shown)) {
                emit menu->aboutToShow();
            }
        }
        ASSERT_TRUE(disable->isEnabled());
        disable->trigger();
        karv_settle();
        for (int row = 1; row <= 47; ++row) {
            const int capture = trigger->get_node_capture_type(row);
            ASSERT_TRUE(capture == WEND_CTYPE_NONE || capture == WEND_CTYPE_TRIGGER) << "row " << row;
        }
        page->setCurrentIndex(0);
        karv_settle();
        ASSERT_TRUE(manager->is_data_mode(-1));
        ASSERT_EQ(manager->get_nodes(-1), manager->get_signals());
        {
            KARV_ACTION_GUARD step(manager);
            ASSERT_GT(manager->delete_node(0, manager->get_node_count(-1) - 2), 0);
        }
        karv_settle();
        ASSERT_EQ(manager->get_signals()->get_node_count(), 1);
        ASSERT_STREQ(manager->get_signals()->get_node_name(0), "uart_tx");
        ASSERT_FALSE(manager->get_signals()->has_children(0));
        ASSERT_EQ(manager->get_trigger_object(), trigger);
        ASSERT_TRUE(trigger->has_children(0));
        ASSERT_NE(trigger->get_node_plugin(0), nullptr);
        ASSERT_TRUE(trigger->get_node_plugin(0)->set_trigger_symbol(0, "sym"));
    }
    void TearDown() override
    {
        frame.reset();
        JESP_CONTROL::stop_all_and_join();
        glnd_close_project();
        malq_set_message_box_hook(previous_hook);
        KARV_SETTINGS_TEST::TearDown();
    }
    std::string symbol() const
    {
        const char* text = trigger->get_node_plugin(0)->get_trigger_symbol(0);
        return text ? text : "";
    }

    QTemporaryDir dir;
    MALQ_MESSAGE_BOX_HOOK previous_hook = nullptr;
    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
    int cpu = -1;
};

// A mixed method, the way the Data tab's state reaches it, and what the trigger holds after.
struct TRIGGER_ROWS_CASE {
    const char* name;
    // instance: -1 (the shown one) or cpu_tap's index; the step is one edit.
    std::function<void(KARV_TX_MANAGER*, int instance)> step;
    bool by_index;
    // Members 1..47 of the group whose level-0 condition the step set (0: none), and the
    // symbol the group keeps.
    int members_set;
    WEND_DATA_TRIGGER_CONDITION condition;
    const char* symbol;
};

const TRIGGER_ROWS_CASE TRIGGER_ROWS_CASES[] = {
    // set_trigger -> set_plugin_trigger_condition_symbol: the group's display type was read
    // from the signal set's row 0 (no group there: an internal error).
    {"member_condition_shown_instance",
     [](KARV_TX_MANAGER* m, int i) { m->set_trigger(1, 0, WEND_CTYPE_HIGH, i); }, false, 1, WEND_CTYPE_HIGH, ""},
    {"member_condition_by_index_as_a_run_sets_it",
     [](KARV_TX_MANAGER* m, int i) { m->set_trigger(1, 0, WEND_CTYPE_HIGH, i); }, true, 1, WEND_CTYPE_HIGH, ""},
    {"group_condition_shown_instance",
     [](KARV_TX_MANAGER* m, int i) { m->set_trigger(0, 0, WEND_CTYPE_LOW, i); }, false, 47, WEND_CTYPE_LOW, ""},
    // KARV_NUMBER::set_bus_trigger_condition: an empty text takes the symbol away, read through
    // the trigger's display type (the shown list's before).
    {"bus_text_emptied_shown_instance",
     [](KARV_TX_MANAGER* m, int i) {
         QString empty;
         KARV_NUMBER(&empty).set_bus_trigger_condition(m, 0, 0, i);
     },
     false, 0, WEND_CTYPE_DISABLED, ""},
};

class TriggerRowsCase : public TriggerRowsWhileDataTabShows,
                        public ::testing::WithParamInterface<TRIGGER_ROWS_CASE> {};

TEST_P(TriggerRowsCase, TheTriggersRowsAreReadAndWritten)
{
    const TRIGGER_ROWS_CASE& c = GetParam();
    const int instance = c.by_index ? cpu : -1;
    std::vector<int> before;
    for (int row = 1; row <= 47; ++row) {
        before.push_back(trigger->get_node_trigger_condition(row, 0));
    }
    manager->begin_action(instance);
    c.step(manager, instance);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, instance);
    karv_settle();
    EXPECT_TRUE(seam.get_internal_errors().empty());
    EXPECT_EQ(symbol(), c.symbol);
    for (int row = 1; row <= 47; ++row) {
        const int expected = row <= c.members_set ? int(c.condition) : before[size_t(row - 1)];
        EXPECT_EQ(trigger->get_node_trigger_condition(row, 0), expected) << "row " << row;
    }
    // The Data tab still shows the signal set's one row.
    EXPECT_EQ(manager->get_nodes(-1), manager->get_signals());
    EXPECT_EQ(manager->get_node_count(-1), 1);
}

INSTANTIATE_TEST_SUITE_P(DataTabShown, TriggerRowsCase, ::testing::ValuesIn(TRIGGER_ROWS_CASES),
                         [](const ::testing::TestParamInfo<TRIGGER_ROWS_CASE>& info) { return info.param.name; });

// The name column's tap-mode command read and wrote the trigger's rows by the Data tab's row
// numbers: the signal set's row 0 (uart_tx) changed the trigger's row 0, the plug-in group,
// and all its members.
TEST_F(TriggerRowsWhileDataTabShows, TapModeOfADataTabRowIsThatOfItsNodesTriggerRow)
{
    int uart_tx = -1;
    std::vector<int> modes;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        modes.push_back(trigger->get_node_tap_mode(row));
        if (std::string(trigger->get_node_name(row)) == "uart_tx") {
            uart_tx = row;
        }
    }
    ASSERT_GT(uart_tx, 0);
    ASSERT_EQ(modes[size_t(uart_tx)], WEND_TAP_POST_FITTING);
    KARV_VIEW* view = frame->get_layout_widget()->get_view();
    ASSERT_NE(view, nullptr);
    manager->get_nodes(-1)->set_node_selection_status(0, true);
    ASSERT_STREQ(manager->get_nodes(-1)->get_node_name(0), "uart_tx");
    EXPECT_EQ(manager->get_node_tap_mode(0, -1), WEND_TAP_POST_FITTING);

    view->change_selected_node_tap_mode(true);
    karv_settle();
    EXPECT_TRUE(seam.get_internal_errors().empty());
    modes[size_t(uart_tx)] = WEND_TAP_PRE_SYNTHESIS;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        EXPECT_EQ(trigger->get_node_tap_mode(row), modes[size_t(row)]) << trigger->get_node_name(row);
    }
    EXPECT_EQ(manager->get_node_tap_mode(0, -1), WEND_TAP_PRE_SYNTHESIS);
    // One step, taken back whole.
    manager->on_edit_undo();
    EXPECT_EQ(trigger->get_node_tap_mode(uart_tx), WEND_TAP_POST_FITTING);
}

// get_child_item_count counted the trigger's members only up to the shown list's length
// (the signal set's one row): a bus a Run sets had no width.
TEST_F(TriggerRowsWhileDataTabShows, TheBusWidthIsTheTriggersMemberCount)
{
    EXPECT_EQ(manager->get_child_item_count(0, -1), 47);
    EXPECT_EQ(manager->get_child_item_count(0, cpu), 47);
}

// get_node gave the trigger's condition of a row number the Data tab's list uses for another
// node: a signal-set row has none.
TEST_F(TriggerRowsWhileDataTabShows, ASignalSetRowHasNoCondition)
{
    // The trigger's row 0 (the group) reads as a condition of its own.
    ASSERT_NE(trigger->get_node_trigger_condition(0, 0), WEND_CTYPE_NONE_AT_LEVEL);
    auto condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(WEND_CTYPE_NONE_AT_LEVEL);
    QString name;
    manager->get_node(0, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &condition);
    EXPECT_EQ(name.toStdString(), "uart_tx");
    EXPECT_EQ(condition, static_cast<WEND_DATA_TRIGGER_CONDITION>(WEND_CTYPE_NONE_AT_LEVEL));
}

}  // namespace
