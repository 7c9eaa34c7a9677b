// The editor window's commands: a new document, detach and attach with their Processing
// order and shortcuts, the shell's two notifications, the compile commands, and File > Open
// in the stand-alone program's window.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <memory>

#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "malq_file_dlg.h"
#include "pellow_test_seam.h"
#include "rilt_menu.h"
#include "rilt_processing_menu.h"
#include "support/karv_test_support.h"
#include "tarrant.h"
#include "window/karv_frame_wnd.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {
// Drives the editor window's commands in two settings and checks what each one leaves behind. The
// first fixture uses the window and manager its base class provides; the second builds a main
// window itself and opens an example session in it. Commands run through direct calls or by
// triggering the menu action, and results are read back from the menu, the session, recorded
// hints, recorded flow requests and captured prompts. Prompt answers and the file dialog's reply
// have to be in place before the command runs, because the command consumes them while it
// executes.
const MALQ_ACTION_ENUM SHORTCUT_ITEMS[] = {
    MALQ_ACTION_UNDO, MALQ_ACTION_REDO, MALQ_ACTION_DELETE, MALQ_ACTION_SELECT_ALL, MALQ_ACTION_FIND,
    MALQ_ACTION_FIND_NEXT, MALQ_ACTION_NEW, MALQ_ACTION_SAVE, MALQ_ACTION_PRINT,
};

class FrameCommands : public KARV_WINDOW_TEST {
protected:
    // The settings path is redirected before the base SetUp runs, because QSettings::setPath
    // affects only QSettings objects created afterwards. Shortcuts then come from an empty
    // temporary directory instead of the user's own.
    void SetUp() override
    {
        ASSERT_TRUE(shortcut_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, shortcut_dir.path());
        KARV_WINDOW_TEST::SetUp();
    }
    // Returns the object names of the last `count` Processing entries in menu order. The start
    // index is clamped at 0: with 5 entries and a count of 2 it starts at 3, while a menu with 1
    // entry starts at 0 and yields one name.
    QStringList processing_tail(int count) const
    {
        QStringList names;
        const QList<QAction*> items = frame->get_menu()->get_processing_menu()->actions();
        for (int i = std::max(0, items.count() - count); i < items.count(); ++i) {
            names << items[i]->objectName();
        }
        return names;
    }
    QAction* item(MALQ_ACTION_ENUM id) const { return frame->get_menu()->get_action(id); }

    QTemporaryDir shortcut_dir;
};

TEST_F(FrameCommands, DetachPutsTheCompileCommandsLastAndSetsTheShortcutsAttachTakesThemAway)
{
    {
        // The inner scope matters: the QSettings destructor writes the value to the file, so F3 is
        // stored before detach_window looks for it.
        QSettings shortcuts(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("morvane"),
                            QStringLiteral("shortcuts"));
        shortcuts.setValue(malq_get_action_identifier(MALQ_ACTION_FIND_NEXT), QStringLiteral("F3"));
    }
    const QString compile = malq_get_action_identifier(MALQ_ACTION_START_COMPILATION);
    const QString fast = malq_get_action_identifier(MALQ_ACTION_START_FAST_RECOMPILATION);
    // The attached order is compile, then fast. Detaching has to give the reverse, so the later
    // check can't pass on a menu that was left untouched.
    ASSERT_EQ(processing_tail(2), QStringList({compile, fast}));

    frame->detach_window();
    EXPECT_TRUE(frame->is_detached());
    EXPECT_EQ(processing_tail(2), QStringList({fast, compile}));
    // Runs parallel to SHORTCUT_ITEMS, index by index, so both lists must be changed together. The
    // sixth entry is the F3 stored above; the others are the platform's standard keys.
    const QKeySequence expected[] = {
        QKeySequence(QKeySequence::Undo),      QKeySequence(QKeySequence::Redo), QKeySequence(QKeySequence::Delete),
        QKeySequence(QKeySequence::SelectAll), QKeySequence(QKeySequence::Find), QKeySequence(QStringLiteral("F3")),
        QKeySequence(QKeySequence::New),       QKeySequence(QKeySequence::Save), QKeySequence(QKeySequence::Print),
    };
    for (size_t i = 0; i < std::size(SHORTCUT_ITEMS); ++i) {
        ASSERT_NE(item(SHORTCUT_ITEMS[i]), nullptr) << SHORTCUT_ITEMS[i];
        EXPECT_EQ(item(SHORTCUT_ITEMS[i])->shortcut(), expected[i]) << SHORTCUT_ITEMS[i];
        // A standard key may have no binding on some platform. An empty expected value would then
        // equal a shortcut that was never set, and the comparison above would prove nothing.
        EXPECT_FALSE(expected[i].isEmpty()) << SHORTCUT_ITEMS[i];
    }

    frame->attach_window();
    EXPECT_FALSE(frame->is_detached());
    const QList<QAction*> items = frame->get_menu()->get_processing_menu()->actions();
    EXPECT_FALSE(items.contains(manager->get_action(MALQ_ACTION_START_COMPILATION)));
    EXPECT_FALSE(items.contains(manager->get_action(MALQ_ACTION_START_FAST_RECOMPILATION)));
    for (MALQ_ACTION_ENUM id : SHORTCUT_ITEMS) {
        EXPECT_TRUE(item(id)->shortcut().isEmpty()) << id;
    }
}

// Googletest builds a new fixture for each test, so the temporary directory is new and holds no F3
// from another test. The Undo check shows that detaching did assign shortcuts, so the empty one is
// specific to Find Next.
TEST_F(FrameCommands, FindNextWithoutAUserShortcutGetsNone)
{
    frame->detach_window();
    EXPECT_TRUE(item(MALQ_ACTION_FIND_NEXT)->shortcut().isEmpty());
    EXPECT_EQ(item(MALQ_ACTION_UNDO)->shortcut(), QKeySequence(QKeySequence::Undo));
}

TEST_F(FrameCommands, NotificationsRecheckAndBroadcastTheirHints)
{
    struct Case {
        const char* name;
        bool (KARV_FRAME_WND::*handler)(std::uint64_t, bool);
        unsigned hint;
    };
    const Case cases[] = {
        {"node validity", &KARV_FRAME_WND::refresh_node_validity, 0x20000031u},
        {"user settings", &KARV_FRAME_WND::refresh_user_settings, 0x20000039u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder per case keeps the hints apart. The comparison is with the whole list, so an
        // extra or repeated hint fails as well.
        HINT_RECORDER recorder(manager);
        EXPECT_TRUE((frame.get()->*c.handler)(0, false));
        EXPECT_EQ(recorder.take(), HINTS({c.hint}));
    }
}

TEST_F(FrameCommands, UserSettingsAreReadAgainOnTheNotification)
{
    // Starting from the current value and writing its opposite makes the change visible whatever
    // the setting was. The second half restores it, which also checks the other direction and
    // leaves the stored setting as it was found.
    const bool before = KARV_TX_MANAGER::cfg_auto_recompile();
    ASSERT_TRUE(TARQ_REGISTRY_KEY(32).set_value(TARQ_KARV_AUTO_RECOMPILE_STR, !before));
    frame->refresh_user_settings(0, false);
    EXPECT_EQ(KARV_TX_MANAGER::cfg_auto_recompile(), !before);
    ASSERT_TRUE(TARQ_REGISTRY_KEY(32).set_value(TARQ_KARV_AUTO_RECOMPILE_STR, before));
    frame->refresh_user_settings(0, false);
    EXPECT_EQ(KARV_TX_MANAGER::cfg_auto_recompile(), before);
}

TEST_F(FrameCommands, ANewFileGivesTheWindowANewOneInstanceDocumentNamedAfterIt)
{
    HINT_RECORDER recorder(manager);
    ASSERT_TRUE(frame->new_file());
    WEND_TX_SESSION* session = manager->get_tx_session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->get_num_instances(), 1);
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    EXPECT_TRUE(frame->get_qstring_filepath().isEmpty());
    // Checks only that something was broadcast, not which hints or how many.
    EXPECT_FALSE(recorder.take().empty());
}

// File > New over a modified document asks first: Cancel keeps the changes, No drops them.
TEST_F(FrameCommands, NewAsksToSaveAModifiedDocumentFirst)
{
    ASSERT_TRUE(frame->new_file());
    MSG_TEST_SEAM seam;
    QString depth;
    for (int answer : {MSG_PROMPT::MSG_VALUE_CANCEL, MSG_PROMPT::MSG_VALUE_NO}) {
        SCOPED_TRACE(answer);
        manager->set_sample_depth(QStringLiteral("64"));
        ASSERT_TRUE(manager->get_sample_depth(&depth, -1));
        ASSERT_EQ(depth, QStringLiteral("64"));
        // The prompt depends on this state: the depth change has to mark the window as modified
        // before New is triggered.
        ASSERT_TRUE(frame->isWindowModified());
        seam.clear();
        seam.push_answer(answer);
        item(MALQ_ACTION_NEW)->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(seam.get_prompted().size(), 1u);
        EXPECT_EQ(seam.get_prompted()[0].kind, MSG_KIND_YNC);
        ASSERT_TRUE(manager->get_sample_depth(&depth, -1));
        // One comparison covers both answers. After Cancel the depth is still 64 and both sides
        // are true; after No the new document has another depth and both sides are false.
        EXPECT_EQ(depth == QStringLiteral("64"), answer == MSG_PROMPT::MSG_VALUE_CANCEL) << depth.toStdString();
        EXPECT_EQ(frame->isWindowModified(), answer == MSG_PROMPT::MSG_VALUE_CANCEL);
    }
}

TEST_F(FrameCommands, CompileAndFastRecompileAskTheShellForTheirFlows)
{
    // The request list is static and outlives a window, so it is emptied before the calls and
    // again at the end to keep entries from leaking between tests.
    RILT_FRAME_WND::clear_flow_requests();
    frame->on_compile();
    frame->on_recompile();
    const QList<RILT_FLOW_REQUEST>& requests = RILT_FRAME_WND::get_flow_requests();
    ASSERT_EQ(requests.size(), 2);
    // In call order: on_compile requests flow 15 and on_recompile flow 80. The remaining fields
    // are the same for both, including the recompile flag.
    const int flows[] = {15, 80};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].flow_id, flows[i]);
        EXPECT_TRUE(requests[i].arguments.isEmpty());
        EXPECT_TRUE(requests[i].save_first);
        EXPECT_FALSE(requests[i].silent);
        EXPECT_TRUE(requests[i].recompile);
    }
    RILT_FRAME_WND::clear_flow_requests();
}

TEST_F(FrameCommands, CompilingInTheMainWindowIsAnInternalError)
{
    KARV_FRAME_WND main_window(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    // EXPECT_DEATH runs the call in a child process, so the abort doesn't end this test and the
    // second command can be checked too. The pattern is a regular expression matched against
    // stderr, hence the escaped parentheses.
    EXPECT_DEATH(main_window.on_compile(), "!this->is_main_window\\(\\)");
    EXPECT_DEATH(main_window.on_recompile(), "!this->is_main_window\\(\\)");
}

// The stand-alone program's window showing the example session; File > Open answered with
// `answer`, what the dialog showed kept.
class MainWindowOpen : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        // A copy with the same content under another path, so only the path tells the two files
        // apart.
        other = dir.filePath(QStringLiteral("other.lmq"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLE_SESSION), other));
        frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        manager = frame->get_tx_manager();
        ASSERT_TRUE(frame->open_file(QStringLiteral(EXAMPLE_SESSION)));
        // Left by this window only; a reread file would not have it.
        manager->get_tx_session()->set_global_data("test mark", 5);
        // The lambda reads `answer` when the dialog is shown, not when the hook is installed, so
        // each test can set it after SetUp. It captures this fixture, so it must be removed before
        // the fixture is destroyed.
        malq_set_file_dlg_hook([this](const MALQ_FILE_DLG& dialog, QStringList* files) {
            title = dialog.windowTitle();
            filters = dialog.nameFilters();
            *files = QStringList(answer);
            return true;
        });
    }
    // Undoes SetUp in reverse: the hook goes first, then the window, and the base class last.
    void TearDown() override
    {
        malq_set_file_dlg_hook(nullptr);
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    // Fetches the session from the manager on each call, so it looks at the current document even
    // after a replacement. Losing the mark is the sign that the file was read again.
    bool reread() const { return manager->get_tx_session()->get_global_data("test mark") != 5; }

    QTemporaryDir dir;
    QString other;
    QString answer;
    QString title;
    QStringList filters;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    MSG_TEST_SEAM seam;
};

TEST_F(MainWindowOpen, AFileAlreadyOpenIsNotReadAgain)
{
    answer = QStringLiteral(EXAMPLE_SESSION);
    // With the window modified, an attempt to replace the document would bring up the save
    // question. The empty prompt list below therefore shows that the open stopped before that
    // point.
    frame->setWindowModified(true);
    frame->on_open_action();
    EXPECT_EQ(title, QStringLiteral("Open File"));
    EXPECT_EQ(filters, QStringList(QStringLiteral("Lumascope File (*.lmq)")));
    EXPECT_FALSE(reread());
    EXPECT_TRUE(seam.get_prompted().empty());
}

TEST_F(MainWindowOpen, AnotherFileAsksToSaveTheCurrentOneFirst)
{
    answer = other;
    frame->setWindowModified(true);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_CANCEL);
    frame->on_open_action();
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_FALSE(reread());
    EXPECT_EQ(frame->get_qstring_filepath(), QStringLiteral(EXAMPLE_SESSION));

    // Drops the first prompt so that the next count covers the second attempt alone. The window is
    // still modified after Cancel, so the question comes up again without setting the flag anew.
    seam.clear();
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    frame->on_open_action();
    EXPECT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_TRUE(reread());
    EXPECT_EQ(frame->get_qstring_filepath(), other);
}

TEST_F(MainWindowOpen, AnotherFileIsRefusedWhileAnInstanceAcquires)
{
    answer = other;
    manager->set_instance_acq_state(0, 0x40000 | 0x100000);
    ASSERT_TRUE(manager->is_any_instance_acquiring());
    frame->on_open_action();
    const std::vector<MSG_RECORD> prompted = seam.get_prompted();
    // The refusal has to be the only message, with no save question beside it. The assertion also
    // guarantees that the element read next exists.
    ASSERT_EQ(ids_of(prompted), std::vector<int>{OKARV_CANT_CLOSE_LMQ_FILE_ID});
    EXPECT_EQ(prompted[0].text, "Cannot perform action -- Lumascope Logic Analyzer data acquisition is in progress");
    EXPECT_FALSE(reread());
    EXPECT_EQ(frame->get_qstring_filepath(), QStringLiteral(EXAMPLE_SESSION));
    // Takes the 0x100000 bit away again, so TearDown doesn't destroy the window in the state set
    // up for this test.
    manager->set_instance_acq_state(0, 0x40000);
}
}  // namespace
