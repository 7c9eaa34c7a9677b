// The shell's frame base: framework items reaching the virtual commands, tool bars,
// notifications, flows, the shell's open and the search for an open file.
#include <QAction>
#include <QDialog>
#include <QCoreApplication>
#include <QListWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "malq_file_dlg.h"
#include "malq_locate_menu.h"
#include "malq_tool_bar.h"
#include "pellow_location.h"
#include "pellow_test_seam.h"
#include "fibber.h"
#include "rilt_app.h"
#include "rilt_frame_wnd.h"
#include "rilt_locate.h"
#include "rilt_menu.h"
#include "tesl.h"

namespace {
// Records which virtual command or notification ran.
class RECORDING_FRAME : public RILT_FRAME_WND {
public:
    using RILT_FRAME_WND::RILT_FRAME_WND;
    using RILT_FRAME_WND::open_file;
    // Names of the overrides that ran, in order. Tests compare the whole list, so an extra,
    // missing or repeated call fails as well.
    std::vector<std::string> calls;
    // Set to false to make every open fail before the base class is reached.
    bool open_result = true;

    // The comma expression records the call, drops the result of note and returns the base class's
    // answer, so recording leaves the behaviour as it is. Overrides that only call note replace
    // the base behaviour instead.
    bool new_file() override { return note("new_file"), RILT_FRAME_WND::new_file(); }
    // Declaring this override hides the base's longer open_file of the same name; the using
    // declaration above makes that one callable again for the shell's open test.
    bool open_file(const QString& path) override
    {
        note("open_file");
        return open_result && RILT_FRAME_WND::open_file(path);
    }
    void on_open_action() override { note("on_open_action"); }
    bool save_file(const QString& path) override { return note("save_file"), RILT_FRAME_WND::save_file(path); }
    void on_print_file() override { note("on_print_file"); }
    void on_undo_action() override { note("on_undo_action"); }
    void on_redo_action() override { note("on_redo_action"); }
    void on_cut_action() override { note("on_cut_action"); }
    void on_copy_action() override { note("on_copy_action"); }
    void on_paste_action() override { note("on_paste_action"); }
    void on_delete_action() override { note("on_delete_action"); }
    void on_select_all_action() override { note("on_select_all_action"); }
    void on_find_action() override { note("on_find_action"); }
    void on_find_next_action() override { note("on_find_next_action"); }
    void detach_window() override { note("detach_window"); }
    void attach_window() override { note("attach_window"); }
    bool ntfq_msg_pre_notify_flow_finish(std::uint64_t, bool) override { return note("pre_notify_flow_finish"); }
    bool ntfq_msg_notify_flow_finish(std::uint64_t, bool) override { return note("notify_flow_finish"); }
    bool refresh_node_validity(std::uint64_t, bool) override { return note("refresh_node_validity"); }
    bool ntfq_msg_harw_assignments_changed(std::uint64_t, bool) override
    {
        return note("harw_assignments_changed");
    }
    bool refresh_user_settings(std::uint64_t, bool) override { return note("refresh_user_settings"); }

private:
    // Answers true so that it can be the whole body of the bool overrides below the commands as
    // well as the left side of a comma expression.
    bool note(const char* call)
    {
        calls.emplace_back(call);
        return true;
    }
};

// Gives a tool bar's content as object names with "-" for a separator, so that it can be compared
// with a plain list.
QStringList entries(const QToolBar* toolbar)
{
    QStringList list;
    for (QAction* action : toolbar->actions()) {
        list << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    return list;
}

TEST(RiltFrameWnd, FrameworkItemsReachTheVirtualCommands)
{
    RECORDING_FRAME frame;
    // Print first asks where the PDF goes.
    malq_set_file_dlg_hook([](const MALQ_FILE_DLG&, QStringList* files) {
        *files = QStringList{QStringLiteral("out.pdf")};
        // True stands for the user accepting the dialog. Cancel would keep on_print_file from
        // running and the print case would fail.
        return true;
    });
    const struct {
        MALQ_ACTION_ENUM id;
        const char* call;
    } cases[] = {
        {MALQ_ACTION_NEW, "new_file"},           {MALQ_ACTION_OPEN, "on_open_action"},
        {MALQ_ACTION_PRINT, "on_print_file"},    {MALQ_ACTION_UNDO, "on_undo_action"},
        {MALQ_ACTION_REDO, "on_redo_action"},    {MALQ_ACTION_CUT, "on_cut_action"},
        {MALQ_ACTION_COPY, "on_copy_action"},    {MALQ_ACTION_PASTE, "on_paste_action"},
        {MALQ_ACTION_DELETE, "on_delete_action"}, {MALQ_ACTION_SELECT_ALL, "on_select_all_action"},
        {MALQ_ACTION_FIND, "on_find_action"},    {MALQ_ACTION_FIND_NEXT, "on_find_next_action"},
        {MALQ_ACTION_ATTACH, "attach_window"},   {MALQ_ACTION_DETACH, "detach_window"},
    };
    for (const auto& c : cases) {
        frame.calls.clear();
        QAction* item = frame.get_menu()->get_action(c.id);
        ASSERT_NE(item, nullptr) << c.call;
        // trigger() does nothing on a disabled action, so the check must not depend on the state
        // the frame gave the item.
        item->setEnabled(true);
        item->trigger();
        EXPECT_EQ(frame.calls, std::vector<std::string>{c.call});
    }
    // An empty hook removes the one set above, which would otherwise go on answering the file
    // dialogs of later tests.
    malq_set_file_dlg_hook({});
}

TEST(RiltFrameWnd, PrintWritesThePdfChosenAndCancelPrintsNothing)
{
    RECORDING_FRAME frame;
    QAction* print = frame.get_menu()->get_action(MALQ_ACTION_PRINT);
    print->setEnabled(true);
    QString title;
    QStringList filters;
    // Starts as the opposite of the expected value, so the check below cannot pass unless the hook
    // ran.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString answer;
    // Reads the dialog as it is set up at the moment it would open, then answers from the local
    // variable: an empty name plays Cancel, any other name is the file chosen.
    malq_set_file_dlg_hook([&](const MALQ_FILE_DLG& dialog, QStringList* files) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        mode = dialog.acceptMode();
        if (answer.isEmpty()) {
            return false;
        }
        *files = QStringList{answer};
        return true;
    });
    print->trigger();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(filters, QStringList{QStringLiteral("PDF Files (*.pdf)")});
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_TRUE(frame.calls.empty()) << "Cancel prints nothing";

    // A name without the suffix still gets PDF.
    answer = QStringLiteral("/tmp/printout");
    print->trigger();
    EXPECT_EQ(frame.calls, std::vector<std::string>{"on_print_file"});
    // The command itself takes no argument: the chosen name reaches it through the frame's
    // printer, stored exactly as given, with no suffix added.
    EXPECT_EQ(frame.get_printer()->outputFileName(), answer);
    EXPECT_EQ(frame.get_printer()->outputFormat(), QPrinter::PdfFormat);
    malq_set_file_dlg_hook({});
}

TEST(RiltFrameWnd, StandardKeysReachTheCommandsOfShownItems)
{
    RECORDING_FRAME frame;
    frame.show();
    frame.activateWindow();
    // Shortcuts work only in the active window. Activation is up to the window system and may take
    // a while, so the test waits for it and stops here if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Print first asks where the PDF goes.
    malq_set_file_dlg_hook([](const MALQ_FILE_DLG&, QStringList* files) {
        *files = QStringList{QStringLiteral("out.pdf")};
        return true;
    });
    const struct {
        MALQ_ACTION_ENUM id;
        QKeySequence::StandardKey key;
        const char* call;
    } cases[] = {
        {MALQ_ACTION_UNDO, QKeySequence::Undo, "on_undo_action"}, {MALQ_ACTION_REDO, QKeySequence::Redo, "on_redo_action"},
        {MALQ_ACTION_FIND, QKeySequence::Find, "on_find_action"}, {MALQ_ACTION_NEW, QKeySequence::New, "new_file"},
        {MALQ_ACTION_PRINT, QKeySequence::Print, "on_print_file"},
    };
    for (const auto& c : cases) {
        QAction* item = frame.get_menu()->get_action(c.id);
        // An action that is hidden or disabled does not answer its shortcut, so both states are
        // set before the key is sent.
        item->setVisible(true);
        item->setEnabled(true);
        frame.calls.clear();
        // Uses the platform's own binding for the standard key, so no key combination is written
        // into the test.
        QTest::keySequence(&frame, QKeySequence(c.key));
        EXPECT_EQ(frame.calls, std::vector<std::string>{c.call});
    }
    malq_set_file_dlg_hook({});
    // Keys the panes' trees bind while focused stay free of window-wide items.
    EXPECT_TRUE(frame.get_menu()->get_action(MALQ_ACTION_DELETE)->shortcut().isEmpty());
    EXPECT_TRUE(frame.get_menu()->get_action(MALQ_ACTION_SELECT_ALL)->shortcut().isEmpty());
}

TEST(RiltFrameWnd, NotificationsGoToTheirHandlersInEveryFrame)
{
    RECORDING_FRAME first;
    RECORDING_FRAME second;
    const struct {
        RILT_NOTIFY_ENUM kind;
        std::vector<std::string> calls;
    } cases[] = {
        {RILT_NOTIFY_FLOW_FINISHED, {"pre_notify_flow_finish", "notify_flow_finish", "refresh_node_validity"}},
        {RILT_NOTIFY_ASSIGNMENTS_CHANGED, {"harw_assignments_changed"}},
        {RILT_NOTIFY_USER_SETTINGS, {"refresh_user_settings"}},
    };
    for (const auto& c : cases) {
        first.calls.clear();
        second.calls.clear();
        // A static call that reaches each living frame. The recording handlers all answer true, so
        // the lists also show that a true answer neither ends the chain of three after a finished
        // flow nor keeps the second frame from being told.
        RILT_FRAME_WND::notify_all(c.kind, 0, false);
        EXPECT_EQ(first.calls, c.calls);
        EXPECT_EQ(second.calls, c.calls);
    }
}

TEST(RiltFrameWnd, NamedToolBarsAreMadeFilledAndRefilled)
{
    RILT_FRAME_WND frame;
    const struct {
        const char* name;
        QStringList entries;
    } cases[] = {
        {"File", {"MALQ_NEW_ACTION", "MALQ_OPEN_ACTION", "MALQ_SAVE_ACTION", "-", "MALQ_PRINT_ACTION"}},
        {"Standard", {"MALQ_CUT_ACTION", "MALQ_COPY_ACTION", "MALQ_PASTE_ACTION", "-", "MALQ_UNDO_ACTION", "MALQ_REDO_ACTION"}},
        {"Utility Windows", {"MALQ_PROJECT_NAVIGATOR_ACTION", "MALQ_VOKQ_ACTION"}},
        {"Applications", {"MALQ_PROGRAMMER_ACTION", "MALQ_MORVANE_HELP_ACTION"}},
        {"Processing", {"MALQ_START_FULL_COMPILATION_ACTION", "MALQ_START_RECOMPILE_ACTION"}},
    };
    for (const auto& c : cases) {
        MALQ_TOOL_BAR* toolbar = frame.get_toolbar(c.name);
        ASSERT_NE(toolbar, nullptr) << c.name;
        EXPECT_EQ(entries(toolbar), c.entries) << c.name;
    }
    EXPECT_EQ(frame.get_toolbar_list().size(), 5);

    // Bears the same object name as the menu set's open action, so only the pointer comparison
    // below can tell which of the two got into the bar. It is declared after the frame and so
    // destroyed first, taking itself off the frame; in the other order the frame would delete a
    // local object as its child.
    QAction own(QStringLiteral("Own"), &frame);
    own.setObjectName(QStringLiteral("MALQ_OPEN_ACTION"));
    frame.addAction(&own);
    // The window's own actions come before the menu set's; unknown names are skipped.
    ASSERT_TRUE(frame.update_toolbar("File", {"MALQ_OPEN_ACTION", "MALQ_SEPARATOR_ACTION", "MALQ_NO_SUCH_ACTION"}));
    EXPECT_EQ(frame.get_toolbar("File")->actions().first(), &own);
    EXPECT_EQ(entries(frame.get_toolbar("File")), (QStringList{"MALQ_OPEN_ACTION", "-"}));
    // Refilling needs a bar that exists: an unknown name answers false.
    EXPECT_FALSE(frame.update_toolbar("Missing", {}));

    MALQ_TOOL_BAR* made = frame.create_toolbar("Extra", {"MALQ_SAVE_ACTION"});
    EXPECT_EQ(made->objectName(), "Extra");
    // The five named bars and "Extra": asking for "File" again and trying to refill "Missing" have
    // added none.
    EXPECT_EQ(frame.get_toolbar_list().size(), 6);
    EXPECT_EQ(frame.get_toolbar_category("File_short"), (QStringList{"MALQ_SAVE_ACTION", "MALQ_PRINT_ACTION"}));
    EXPECT_EQ(frame.get_toolbar_category("Attached/Detached"), (QStringList{"MALQ_ATTACH_ACTION", "MALQ_DETACH_ACTION"}));
}

TEST(RiltFrameWnd, FlowsAreRecordedAndTheUserIsTold)
{
    MSG_TEST_SEAM seam;
    RILT_FRAME_WND frame;
    // The list of requests is static and shared by all frames, so entries of earlier tests must go
    // before the count below means anything.
    RILT_FRAME_WND::clear_flow_requests();
    EXPECT_FALSE(frame.can_start_flow());
    // Recorded and reported even though can_start_flow has just answered false: the call does not
    // rely on its caller having asked. The one false flag comes back as silent.
    frame.start_flow(15, QStringLiteral(""), true, false, true);
    ASSERT_EQ(RILT_FRAME_WND::get_flow_requests().size(), 1);
    // Refers into the static list, so it must not be used after the final clear.
    const RILT_FLOW_REQUEST& request = RILT_FRAME_WND::get_flow_requests().first();
    EXPECT_EQ(request.flow_id, 15);
    EXPECT_TRUE(request.save_first);
    EXPECT_FALSE(request.silent);
    EXPECT_TRUE(request.recompile);
    ASSERT_EQ(seam.get_posted().size(), 1u);
    EXPECT_EQ(seam.get_posted()[0].text, "Compilation flow 15 is not available in this program");
    RILT_FRAME_WND::clear_flow_requests();
}

TEST(RiltLocate, MenuNamesSixToolsAndTheDesignFile)
{
    RILT_FRAME_WND frame;
    MALQ_LOCATE_MENU* menu = frame.get_locate_menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->get_tool_actions().size(), 6);
    ASSERT_EQ(MALQ_LOCATE_MENU::get_tool_ids().size(), 6);
    EXPECT_NE(menu->get_design_file_action(), nullptr);
    // Every tool has its own id, carried by the signal through a queued connection.
    QList<CLSID> received;
    // A queued connection stores the id in an event, which works only for types known to Qt's
    // meta-object system. A direct connection would not notice if CLSID were missing there.
    QObject::connect(menu, &MALQ_LOCATE_MENU::locate_triggered, menu, [&](CLSID id) { received.append(id); },
                     Qt::QueuedConnection);
    for (QAction* action : menu->get_tool_actions()) {
        action->trigger();
    }
    // Nothing has been received before this call, since queued signals are delivered by the event
    // loop. They arrive in the order in which the actions were triggered.
    QCoreApplication::processEvents();
    EXPECT_EQ(received, MALQ_LOCATE_MENU::get_tool_ids());
    for (int i = 0; i < received.size(); ++i) {
        // indexOf finds the first equal entry, so a repeated id gives itself away: with ids A, B,
        // A the third one would answer 0 instead of 2.
        EXPECT_EQ(received.indexOf(received[i]), i);
    }
    // One number decides for all tools together: 0 switches them off and 2 switches them on.
    rilt_enable_locate_menu_actions(menu, 0);
    for (QAction* action : menu->get_tool_actions()) {
        EXPECT_FALSE(action->isEnabled());
    }
    rilt_enable_locate_menu_actions(menu, 2);
    for (QAction* action : menu->get_tool_actions()) {
        EXPECT_TRUE(action->isEnabled());
    }
}

TEST(RiltLocate, RequestsAreRecordedAndTheUserIsTold)
{
    MSG_TEST_SEAM seam;
    rilt_clear_locate_requests();
    MSG_GEN_LOCATION_SCHEMA schema;
    // Asked with a schema that is still empty. The same schema is filled afterwards, and the first
    // record must keep its empty label list, so a request has to copy the labels when it is made.
    rilt_locate(MAL_CLSID_LOCATE_PIN_EDITOR, schema);
    auto* named = new MSG_GEN_LOC_INSTANCE;
    named->set_instance_name("top|counter:u1|q[3]");
    schema.add_object(named);
    // Has no name, only an id, so its label is the number written out: 42 gives "42".
    auto* numbered = new MSG_GEN_LOC_INSTANCE;
    numbered->set_name_id(42);
    schema.add_object(numbered);
    rilt_locate(MAL_CLSID_LOCATE_FLOORPLAN, schema);
    // Goes to the same list as the tool requests, but is marked as a design file and carries file
    // and line.
    rilt_locate_to_design_file(MSG_LOCATION_SCHEMA("counter.v", 17));
    const QList<RILT_LOCATE_REQUEST>& requests = rilt_get_locate_requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].target == MAL_CLSID_LOCATE_PIN_EDITOR);
    EXPECT_TRUE(requests[0].labels.isEmpty());
    EXPECT_EQ(requests[1].labels, (QStringList{"top|counter:u1|q[3]", "42"}));
    EXPECT_TRUE(requests[2].design_file);
    EXPECT_EQ(requests[2].file, QStringLiteral("counter.v"));
    EXPECT_EQ(requests[2].line, 17);
    // One message for each request, the one with the empty schema included.
    ASSERT_EQ(seam.get_posted().size(), 3u);
    EXPECT_EQ(seam.get_posted()[2].text, "No tool runs beside this program to locate counter.v:17");
    rilt_clear_locate_requests();
}

TEST(RiltFrameWnd, ShellOpenSetsTheTitleOrReportsTheFailure)
{
    MSG_TEST_SEAM seam;
    RECORDING_FRAME frame;
    ASSERT_TRUE(frame.open_file("/data/run/x.lmq", false, false, false, true, true));
    // Only the file name is shown, not its folder. "[*]" is the place where Qt puts its mark for a
    // modified window.
    EXPECT_EQ(frame.windowTitle(), "x.lmq[*]");
    EXPECT_TRUE(seam.get_posted().empty());

    frame.open_result = false;
    EXPECT_FALSE(frame.open_file("/data/run/y.lmq", false, false, false, true, true));
    // A failed open leaves the title of the document that was open before.
    EXPECT_EQ(frame.windowTitle(), "x.lmq[*]");
    ASSERT_EQ(seam.get_posted().size(), 1u);
    EXPECT_EQ(seam.get_posted()[0].kind, MSG_KIND_ERROR);
    EXPECT_EQ(seam.get_posted()[0].text, "Can't open file \"/data/run/y.lmq\"");
    // Only the last flag differs from the call above: the open fails in the same way, but no
    // second error is posted.
    EXPECT_FALSE(frame.open_file("/data/run/y.lmq", false, false, false, true, false));
    EXPECT_EQ(seam.get_posted().size(), 1u);
}

TEST(RiltFrameWnd, ClosingAModifiedDocumentAsksFirst)
{
    MSG_TEST_SEAM seam;
    RECORDING_FRAME frame;
    frame.set_qstring_filepath(QStringLiteral("/data/run/x.lmq"));
    // An unmodified document may close at once, without a question.
    EXPECT_TRUE(frame.save_modified(true));
    EXPECT_TRUE(seam.get_prompted().empty());
    // Set once for all three cases. No and Cancel must therefore leave the flag set, or the case
    // after them would not be asked and its prompt count would be 0.
    frame.setWindowModified(true);
    const struct {
        int answer;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {{MSG_PROMPT::MSG_VALUE_NO, true, {}},
                 {MSG_PROMPT::MSG_VALUE_CANCEL, false, {}},
                 {MSG_PROMPT::MSG_VALUE_YES, true, {"save_file"}}};
    for (const auto& c : cases) {
        frame.calls.clear();
        // Drops the prompt of the case before, so that the count of one below speaks for this case
        // alone.
        seam.clear();
        seam.push_answer(c.answer);
        EXPECT_EQ(frame.save_modified(true), c.result) << c.answer;
        EXPECT_EQ(frame.calls, c.calls) << c.answer;
        ASSERT_EQ(seam.get_prompted().size(), 1u);
        EXPECT_EQ(seam.get_prompted()[0].text, "Do you want to save the changes to '/data/run/x.lmq'?");
    }
}

TEST(RiltFrameWnd, NewOnAModifiedDocumentAsksFirst)
{
    MSG_TEST_SEAM seam;
    RECORDING_FRAME frame;
    frame.set_qstring_filepath(QStringLiteral("/data/run/x.lmq"));
    QAction* item = frame.get_menu()->get_action(MALQ_ACTION_NEW);
    item->setEnabled(true);
    const struct {
        int answer;
        std::vector<std::string> calls;
    } cases[] = {{MSG_PROMPT::MSG_VALUE_CANCEL, {}},
                 {MSG_PROMPT::MSG_VALUE_NO, {"new_file"}},
                 {MSG_PROMPT::MSG_VALUE_YES, {"save_file", "new_file"}}};
    for (const auto& c : cases) {
        // Path and modified flag are set afresh for each case, because a New that went through in
        // the case before may have changed them.
        frame.set_qstring_filepath(QStringLiteral("/data/run/x.lmq"));
        frame.setWindowModified(true);
        frame.calls.clear();
        seam.clear();
        seam.push_answer(c.answer);
        // The question is put before the virtual new_file is reached: Cancel leaves the list of
        // calls empty, and Yes saves first and only then starts the new document.
        item->trigger();
        EXPECT_EQ(frame.calls, c.calls) << c.answer;
        ASSERT_EQ(seam.get_prompted().size(), 1u) << c.answer;
        EXPECT_EQ(seam.get_prompted()[0].text, "Do you want to save the changes to '/data/run/x.lmq'?");
    }
}

TEST(RiltFrameWnd, OpenFileIsFoundInItsFrameUnderAnySpelling)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RILT_FRAME_WND first;
    RILT_FRAME_WND second;
    // Neither file is ever created, so frames must be found by comparing paths and not by looking
    // at the files themselves.
    first.set_qstring_filepath(dir.filePath("a.lmq"));
    second.set_qstring_filepath(dir.filePath("b.lmq"));
    // The extra "/./" has to be reduced before comparing; as plain strings the two paths differ.
    EXPECT_EQ(RILT_FRAME_WND::find_open_file(dir.path() + "/./b.lmq", false), &second);
    EXPECT_EQ(RILT_FRAME_WND::find_open_file(dir.filePath("a.lmq"), true), &first);
    EXPECT_EQ(RILT_FRAME_WND::find_open_file(dir.filePath("c.lmq"), false), nullptr);
    EXPECT_EQ(RILT_FRAME_WND::find_open_file(QString(), false), nullptr);
}

TEST(RiltFrameWnd, MainWindowAndPrinter)
{
    RILT_FRAME_WND document;
    EXPECT_FALSE(document.is_main_window());
    EXPECT_EQ(RILT_FRAME_WND::get_main_frame(), nullptr);
    {
        // The state flag makes this frame the main one for as long as it lives. After the block
        // the answer must be null again, not a pointer to a destroyed window.
        RILT_FRAME_WND main_window(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        EXPECT_EQ(RILT_FRAME_WND::get_main_frame(), &main_window);
        QPrinter* printer = main_window.get_printer();
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
        // The same printer comes back at each call, so a file name set on it is still there when
        // the print command asks for it.
        EXPECT_EQ(main_window.get_printer(), printer);
    }
    EXPECT_EQ(RILT_FRAME_WND::get_main_frame(), nullptr);
}

TEST(RiltFrameWnd, MessageWindowTogglesAndCollectsLines)
{
    RILT_FRAME_WND frame;
    // The window does not exist until it is first toggled, so callers of get_message_window must
    // expect null.
    EXPECT_EQ(frame.get_message_window(), nullptr);
    frame.on_message_window_action();
    ASSERT_NE(frame.get_message_window(), nullptr);
    EXPECT_FALSE(frame.get_message_window()->isHidden());
    frame.on_message_window_action();
    // The second toggle hides the window but keeps it, and the line added next is still collected
    // while it is hidden.
    EXPECT_TRUE(frame.get_message_window()->isHidden());
    frame.add_message(QStringLiteral("first"));
    auto* list = frame.findChild<QListWidget*>(QStringLiteral("rilt_message_list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "first");
}
}  // namespace

namespace {
// A dialog whose OK refuses its input, as a dialog with a bad field does.
class REFUSING_DIALOG : public QDialog {
public:
    // Does not call QDialog::accept, so the dialog stays open after OK and something else must
    // close it.
    void accept() override { ++refused; }
    int refused = 0;
};

class ScriptedDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tcl wants this call before the first interpreter is created, as it sets up the library.
        Tcl_FindExecutable(nullptr);
        interp = Tcl_CreateInterp();
        // Makes this the shell's interpreter, which runs the texts that were queued without one of
        // their own.
        tesl_set_interpreter(interp);
        tst_set_regtest_mode(true);
        // With the override at 0 the tests need not wait out the 1000 they pass.
        rilt_set_modal_dlg_delay_override(0);
        rilt_clear_modal_dlg_record();
    }
    void TearDown() override
    {
        rilt_clear_modal_dlg_record();
        rilt_set_modal_dlg_delay_override(-1);
        tst_set_regtest_mode(false);
        // The shared pointer is taken back before the interpreter is deleted, so that nothing goes
        // on using it.
        tesl_set_interpreter(nullptr);
        Tcl_DeleteInterp(interp);
    }
    // Looks only at global variables of the shell's interpreter. Tcl gives null for a variable
    // that does not exist, from which no std::string may be built; "(unset)" also keeps that case
    // apart from an empty value.
    std::string variable(const char* name) const
    {
        const char* value = Tcl_GetVar(interp, name, TCL_GLOBAL_ONLY);
        return value ? value : "(unset)";
    }
    Tcl_Interp* interp = nullptr;
};
}  // namespace

TEST_F(ScriptedDialogs, TheLatestTextRunsInsideTheNextModalDialogWhichThenGetsOk)
{
    rilt_prepare_for_modal_dlg_if_in_test("set first 1", 1000);
    rilt_prepare_for_modal_dlg_if_in_test("set second 2", 1000);
    QDialog dialog;
    // exec() blocks in an event loop of its own and the prepared text runs from inside it. Without
    // the OK that follows, this line would not return.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The second text replaced the first before any dialog opened, so the first never ran, and a
    // single run is on record.
    EXPECT_EQ(variable("first"), "(unset)");
    EXPECT_EQ(variable("second"), "2");
    ASSERT_EQ(rilt_get_modal_dlg_script_runs().size(), 1u);
    EXPECT_EQ(rilt_get_modal_dlg_script_runs()[0].status, TCL_OK);

    // A failing text is reported and the dialog still closes, with Cancel: what the text
    // filled in before it failed is not taken.
    rilt_clear_modal_dlg_record();
    rilt_prepare_for_modal_dlg_if_in_test("set half 1; error boom", 1000);
    QDialog next;
    EXPECT_EQ(next.exec(), QDialog::Rejected);
    // The script stopped at its error, but what it did before stays done in the interpreter: only
    // the dialog's outcome is turned into Cancel.
    EXPECT_EQ(variable("half"), "1");
    ASSERT_EQ(rilt_get_modal_dlg_script_runs().size(), 1u);
    EXPECT_EQ(rilt_get_modal_dlg_script_runs()[0].status, TCL_ERROR);
    EXPECT_EQ(rilt_get_modal_dlg_script_runs()[0].result, "boom");
}

TEST_F(ScriptedDialogs, ADialogRefusingOkGetsCancelAndAnEmptyTextRunsNothing)
{
    rilt_prepare_for_modal_dlg_if_in_test("", 1000);
    REFUSING_DIALOG dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.refused, 1);
    EXPECT_TRUE(rilt_get_modal_dlg_script_runs().empty());
    // Prepared texts and runs are recorded apart: the empty text is listed here although no run
    // came of it. The dialog was answered all the same, with one OK and then Cancel.
    EXPECT_EQ(rilt_get_prepared_modal_dlg_texts(), std::vector<std::string>{""});
}

// A dialog whose OK explains its refusal in a prompt, as a dialog with a bad field does.
class PROMPTING_DIALOG : public QDialog {
public:
    void accept() override
    {
        // Runs while OK is being handled, and the base accept is never called, so the dialog is
        // still open once the prompt has been answered.
        MSG_O message;
        message.fill_args("Enter a value between 1 and 2/OTEST_RANGE");
        message.prompt();
    }
};

// The prompt's text is the run's failure: the chain did not do its work.
TEST_F(ScriptedDialogs, ARefusalExplainedInAPromptFailsTheRunWithThePromptsText)
{
    // Answers the prompt in code, so no second modal box opens on top of the dialog.
    MSG_TEST_SEAM seam;
    seam.push_answer(MSG_PROMPT::MSG_VALUE_OK);
    rilt_prepare_for_modal_dlg_if_in_test("set filled 1", 1000);
    PROMPTING_DIALOG dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // The script itself went through. The run still counts as TCL_ERROR because of the prompt that
    // came up at OK, and its result is the prompt's text without the identifier tail.
    EXPECT_EQ(variable("filled"), "1");
    ASSERT_EQ(rilt_get_modal_dlg_script_runs().size(), 1u);
    EXPECT_EQ(rilt_get_modal_dlg_script_runs()[0].status, TCL_ERROR);
    EXPECT_EQ(rilt_get_modal_dlg_script_runs()[0].result, "Enter a value between 1 and 2");
}

// A text queued by an interpreter runs there, not in the shell's.
TEST_F(ScriptedDialogs, TheTextRunsInTheInterpreterThatQueuedIt)
{
    Tcl_Interp* other = Tcl_CreateInterp();
    rilt_prepare_for_modal_dlg_if_in_test("set where other", 1000, other);
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Read straight from the other interpreter, because variable() looks only into the shell's.
    EXPECT_STREQ(Tcl_GetVar(other, "where", TCL_GLOBAL_ONLY), "other");
    EXPECT_EQ(variable("where"), "(unset)");
    // Deleted before its dialog: the shell's interpreter runs it.
    Tcl_Interp* gone = Tcl_CreateInterp();
    rilt_prepare_for_modal_dlg_if_in_test("set where shell", 1000, gone);
    // Deleted while its text is still waiting, so the queue has to notice this and must not use
    // the old pointer when the dialog opens.
    Tcl_DeleteInterp(gone);
    QDialog next;
    EXPECT_EQ(next.exec(), QDialog::Accepted);
    EXPECT_EQ(variable("where"), "shell");
    Tcl_DeleteInterp(other);
}

TEST_F(ScriptedDialogs, OutsideRegressionTestsNothingIsKept)
{
    // SetUp has switched the mode on, so it is switched off here before the text is offered.
    tst_set_regtest_mode(false);
    rilt_prepare_for_modal_dlg_if_in_test("set x 1", 0);
    // The list is empty, not a list with one unused text: outside the test mode a text is turned
    // away when it is offered, not later when a dialog opens.
    EXPECT_TRUE(rilt_get_prepared_modal_dlg_texts().empty());
}
