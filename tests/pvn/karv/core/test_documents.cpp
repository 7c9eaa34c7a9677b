// Opening, saving and closing analyzer documents through the editor manager and the
// editor window: version checks, stored window state, broadcasts, save refusals and
// warnings, project registration, and the tree objects that the session file keeps.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fibber.h"
#include "fio.h"
#include "harw_manager.h"
#include "window/karv_frame_wnd.h"
#include "core/karv_msg.h"
#include "data/karv_export_dlg.h"
#include "malq_file_dlg.h"
#include "malq_line_edit_browse_button.h"
#include "advanced/karv_object.h"
#include "core/karv_session_object.h"
#include "trigger/karv_state_machine_object.h"
#include "support/karv_test_support.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_tx_manager.h"
#include "ostler.h"
#include "pellow_test_seam.h"
#include "plinth.h"
#include "quorin.h"
#include "wend_data_instance.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// Drives whole documents through KARV_TX_MANAGER and KARV_FRAME_WND in a temporary folder and
// checks what reaches the disk, the session, the window title and the user. Files are first
// written straight through the data model, often with versions or settings the editor must refuse
// or repair, and then opened by a manager or a window. Answers to prompts are queued in the
// message seam before the call that asks, in the order the prompts come, and the recorded prompts
// and hints are compared afterwards. The registration tests add an open project, and the last
// tests look at the tree objects alone and through a save and reopen.
constexpr int YES = MSG_PROMPT::MSG_VALUE_YES;
constexpr int NO = MSG_PROMPT::MSG_VALUE_NO;
constexpr int CANCEL = MSG_PROMPT::MSG_VALUE_CANCEL;
constexpr int OK = MSG_PROMPT::MSG_VALUE_OK;

// A file that cannot be opened reads as empty, so a missing file and an empty one compare equal.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A session file written by the data model, built the way a test needs it.
struct FILE_SPEC {
    // One entry per instance, in order; the default is a single instance of the current version.
    std::vector<int> versions = {WEND_DATA_INSTANCE::CURRENT_VERSION};
    int active_instance = -1;  // -1: not stored
    // -1 leaves this setting out too. Other values are written unchecked, so a test can store a
    // damaged one such as 5.
    int lock_mode = -1;
};

// Builds the file in a session that ends with this call, before a test opens the path. A failed
// ASSERT returns only from this helper: the test is marked failed but goes on.
void write_session(const std::string& path, const FILE_SPEC& spec)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.create_session(path.c_str()));
    // A new session already holds one instance, so only the rest are made: for three versions the
    // loop runs twice. The assertion also ends the loop if no instance can be made.
    while (session.get_num_instances() < static_cast<int>(spec.versions.size())) {
        ASSERT_GE(session.create_lumascope_instance(nullptr), 0);
    }
    for (size_t i = 0; i < spec.versions.size(); ++i) {
        // Set after the instances exist and just before the save, so the file carries the wanted
        // version instead of the one a new instance gets.
        session.get_instance_at(static_cast<int>(i))->get_data_instance()->set_version(spec.versions[i]);
    }
    if (spec.active_instance != -1) {
        session.set_global_data("active instance", spec.active_instance);
    }
    if (spec.lock_mode != -1) {
        session.set_global_data("lock mode", spec.lock_mode);
    }
    ASSERT_TRUE(session.save_session(path.c_str())) << session.get_last_error();
}

// Gives each test its own folder, an empty message script, no open project and regtest mode off.
// Without a project the saves in these tests do not ask about registration.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Project and regtest mode are global to the process, so they are reset both before and
        // after a test: one that stops half way does not pass its state on.
        harw_close_project();
        harw_create_manager();  // the host's assignments manager, always there in the editor
        tst_set_regtest_mode(false);
    }
    void TearDown() override
    {
        harw_close_project();
        tst_set_regtest_mode(false);
    }
    std::string path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // The folder and its files are removed with the fixture object, after TearDown has run.
    QTemporaryDir m_dir;
    MSG_TEST_SEAM m_seam;
};

// ---- opening

TEST_F(DocumentTest, NewerInstanceIsRefusedAndNothingIsLeftToSave)
{
    const std::string file = path("newer.lmq");
    // The inner braces are the version list: a newer instance followed by one of version 1. The
    // single prompt expected below shows that the older second instance is not asked about once
    // the first is refused.
    write_session(file, {{WEND_DATA_INSTANCE::CURRENT_VERSION + 1, 1}});
    KARV_TX_MANAGER manager(nullptr);
    HINT_RECORDER hints(&manager);
    m_seam.push_answer(OK);

    EXPECT_FALSE(manager.open_document(file.c_str(), nullptr, nullptr));

    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_NEWER_VERSION_ID});
    ASSERT_NE(manager.get_session(), nullptr);
    // A refused open on a fresh manager leaves a session object, but an empty one: callers can use
    // the pointer without finding any instance in it.
    EXPECT_EQ(manager.get_session()->get_num_instances(), 0);
    EXPECT_EQ(manager.get_current_instance_index(), -1);
    EXPECT_TRUE(hints.hints.empty());
    // Nothing is left to save over the newer file.
    m_seam.push_answer(OK);
    // With no instances taken over, this save must fail, or it would replace the newer file with
    // an empty session.
    EXPECT_FALSE(manager.save_document(file.c_str()));
    // The refused file must not stay registered as open, since a registered name blocks saves from
    // other sessions.
    EXPECT_EQ(WEND_DATA_MANAGER::get_data_repository_manager()->get_session_opened(file.c_str()), nullptr);
}

TEST_F(DocumentTest, OlderInstanceOffersTheUpdate)
{
    struct CASE {
        int answer;
        bool updated;
    };
    // Both answers open the document; they differ only in whether the first instance is raised to
    // the current version.
    for (const CASE& c : {CASE{YES, true}, CASE{NO, false}}) {
        SCOPED_TRACE(c.answer);
        m_seam.clear();
        const std::string file = path("older.lmq");
        // The scan stops at the older first instance; the newer second one is not seen.
        write_session(file, {{1, WEND_DATA_INSTANCE::CURRENT_VERSION + 1}});
        // Made inside the loop, so the document is closed before the next round writes the same
        // path again.
        KARV_TX_MANAGER manager(nullptr);
        m_seam.push_answer(c.answer);

        EXPECT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));

        EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{YNKARV_UPDATE_VERSION_ID});
        EXPECT_EQ(manager.get_session()->get_instance_at(0)->is_current_version(), c.updated);
        // No prompt came beyond the one that was scripted.
        EXPECT_EQ(m_seam.get_unscripted_prompt_count(), 0);
    }
}

TEST_F(DocumentTest, UpdateWarnsAboutIncrementalRoutingPerTrigger)
{
    const std::string file = path("routed.lmq");
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.c_str()));
        WEND_DATA_INSTANCE* data = session.get_instance_at(0)->get_data_instance();
        // Version 1 brings up the update question; the routing warning comes only with that
        // update, so both must be set up in the file.
        data->set_version(1);
        data->set_name("auto_lmq");
        data->set_incremental_route_available(true);
        data->get_global_signal_set()->get_global_trigger()->set_using_incremental_route(true);
        // Its power-up view is a second entry over the same data instance: still one warning.
        ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
        ASSERT_TRUE(session.save_session(file.c_str()));
    }
    KARV_TX_MANAGER manager(nullptr);
    // Answers are used in order: Yes to the update, then OK to the notice about routing.
    m_seam.push_answers({YES, OK});

    EXPECT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));

    const std::vector<MSG_RECORD> posted = m_seam.get_posted();
    // The warning goes out twice in different forms: one posted system message that names the
    // instance, and one prompt without a test of its text.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_ID);
    EXPECT_NE(posted[0].text.find("the instance: auto_lmq, the signal set: "), std::string::npos);
    EXPECT_EQ(ids_of(m_seam.get_prompted()),
              (std::vector<int>{YNKARV_UPDATE_VERSION_ID, OKARV_OLD_INCREMENTAL_ROUTE_USED_ID}));
}

TEST_F(DocumentTest, StoredActiveInstanceAndLockModeAreClamped)
{
    struct CASE {
        int instances;
        int stored_index;
        int stored_lock;
        int index;
        int lock;
    };
    // Columns are instances, stored index, stored lock, then the expected index and lock. Index 7
    // among three instances becomes 2 and -5 becomes 0. A lock out of range, 5 or -7, becomes 0
    // instead of the nearest valid value, while 1 and 2 are kept.
    const CASE cases[] = {
        {3, 7, -1, 2, 0},   // beyond the last instance: the last one
        {3, -1, 1, 0, 1},   // absent: the first one
        {2, -5, 5, 0, 0},   // damaged values: first instance, all changes allowed
        {2, 1, 2, 1, 2},
        {2, 0, -7, 0, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.stored_index);
        FILE_SPEC spec;
        spec.versions.assign(static_cast<size_t>(c.instances), WEND_DATA_INSTANCE::CURRENT_VERSION);
        spec.active_instance = c.stored_index;
        spec.lock_mode = c.stored_lock;
        const std::string file = path("state.lmq");
        write_session(file, spec);
        // Not a main window: with no lock stored, as in the first row, its lock mode is 0, unlike
        // the main window in the next test.
        KARV_FRAME_WND frame;
        KARV_TX_MANAGER* manager = frame.get_tx_manager();

        ASSERT_TRUE(manager->open_document(file.c_str(), nullptr, nullptr));

        EXPECT_EQ(manager->get_current_instance_index(), c.index);
        // The index alone is not enough: the manager must also have taken hold of the instance
        // behind it.
        EXPECT_NE(manager->get_tx_instance(), nullptr);
        EXPECT_EQ(static_cast<int>(manager->get_lock_mode(false)), c.lock);
    }
}

TEST_F(DocumentTest, TheMainWindowKeepsItsLockModeUnlessTheFileStoresOne)
{
    struct CASE {
        int stored;
        KARV_LOCK_MODE expected;
    };
    // A stored 0 is a real setting and replaces the window's mode; only an absent one leaves it
    // alone. Treating 0 as absent would fail the second case.
    for (const CASE& c : {CASE{-1, KARV_LOCK_MODE_TRIGGER}, CASE{0, KARV_LOCK_MODE_ALL}}) {
        SCOPED_TRACE(c.stored);
        FILE_SPEC spec;
        spec.lock_mode = c.stored;
        const std::string file = path("lock.lmq");
        write_session(file, spec);
        KARV_FRAME_WND frame(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        // The starting mode differs from the stored 0, so the check after opening can tell kept
        // from overwritten.
        ASSERT_EQ(frame.get_tx_manager()->get_lock_mode(false), KARV_LOCK_MODE_TRIGGER);
        ASSERT_TRUE(frame.open_file(QString::fromStdString(file)));
        EXPECT_EQ(frame.get_tx_manager()->get_lock_mode(false), c.expected);
    }
}

TEST_F(DocumentTest, SuccessfulOpenAndNewDocumentBroadcastInOrder)
{
    const std::string file = path("plain.lmq");
    // Empty braces give the default file: one instance of the current version and no stored window
    // state.
    write_session(file, {});
    KARV_TX_MANAGER manager(nullptr);
    HINT_RECORDER hints(&manager);

    ASSERT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));
    // Order matters as well as content: the whole sequence is compared. A new document sends only
    // two hints, and its first differs from that of an open.
    EXPECT_EQ(hints.hints, (HINTS{0x20000070, 0x20000001, 0x100, 0x10000020}));

    // The recorder keeps adding to the same list, so the open's hints are dropped before the new
    // document is made.
    hints.hints.clear();
    ASSERT_TRUE(manager.new_document(path("new.lmq").c_str()));
    EXPECT_EQ(hints.hints, (HINTS{0x20000050, 0x20000001}));
    EXPECT_EQ(manager.get_current_instance_index(), 0);
    EXPECT_EQ(manager.get_session()->get_num_instances(), 1);
    EXPECT_TRUE(m_seam.get_prompted().empty());
}

TEST_F(DocumentTest, OpenAndNewReadTheirOwnBypassSwitch)
{
    const std::string file = path("bypass.lmq");
    write_session(file, {});
    const std::string ini = path("switches.ini");
    // The settings file is global to the process; the former one is put back at the end.
    const std::string previous_ini = cfg_get_ini_file();
    cfg_set_ini_file(ini);
    struct CASE {
        const char* line;
        bool after_open;
        bool after_new;
    };
    // The two names differ by one letter: open reads the one starting with karv_, new the one
    // starting with kar_. In the first case the flag is on after the open and off again after the
    // new document, so each call sets it afresh and does not keep the former value.
    for (const CASE& c : {CASE{"karv_bypass_flag_check = on\n", true, false},
                          CASE{"kar_bypass_flag_check = on\n", false, true}}) {
        SCOPED_TRACE(c.line);
        QFile switches(QString::fromStdString(ini));
        // Truncating leaves one switch in the file at a time, so the other counts as off.
        ASSERT_TRUE(switches.open(QIODevice::WriteOnly | QIODevice::Truncate));
        switches.write(c.line);
        // Closed so that the line is on disk before the manager reads it.
        switches.close();
        KARV_TX_MANAGER manager(nullptr);

        ASSERT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));
        EXPECT_EQ(manager.is_bypass_tap_flag(), c.after_open);
        ASSERT_TRUE(manager.new_document(path("bypass_new.lmq").c_str()));
        EXPECT_EQ(manager.is_bypass_tap_flag(), c.after_new);
    }
    cfg_set_ini_file(previous_ini);
}

TEST_F(DocumentTest, FailedOpenKeepsAnEmptySessionAndBroadcastsNothing)
{
    KARV_TX_MANAGER manager(nullptr);
    HINT_RECORDER hints(&manager);

    EXPECT_FALSE(manager.open_document(path("missing.lmq").c_str(), nullptr, nullptr));

    // As with a refused newer file, the session pointer is valid and no instance is current.
    EXPECT_NE(manager.get_session(), nullptr);
    EXPECT_EQ(manager.get_current_instance_index(), -1);
    EXPECT_TRUE(hints.hints.empty());
}

// A copy of a written session file cut to half its length.
void write_truncated_session(const std::string& path)
{
    write_session(path, {});
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The first half is that of a real session file, so the reader fails at the early end and not
    // on an unknown format.
    ASSERT_TRUE(file.resize(file.size() / 2));
}

TEST_F(DocumentTest, RefusedOpenKeepsTheOpenSessionAndSaysWhy)
{
    const std::string good = path("good.lmq");
    // Two instances with the second one active: index 1 and a count of 2 afterwards can only come
    // from the session that was kept, as a fresh one would show other values.
    write_session(good, {{WEND_DATA_INSTANCE::CURRENT_VERSION, WEND_DATA_INSTANCE::CURRENT_VERSION}, 1});
    const std::string truncated = path("truncated.lmq");
    write_truncated_session(truncated);
    const std::string newer = path("newer.lmq");
    write_session(newer, {{WEND_DATA_INSTANCE::CURRENT_VERSION + 1}});
    // Three ways to fail: cut short, absent and too new. The first two are explained by a posted
    // error that quotes the file, the last by a prompt.
    struct CASE {
        std::string file;
        const char* reason;  // in the posted message; null: a prompt says it
    };
    for (const CASE& c : {CASE{truncated, "truncated"}, CASE{path("missing.lmq"), "No such file"},
                          CASE{newer, nullptr}}) {
        SCOPED_TRACE(c.file);
        KARV_TX_MANAGER manager(nullptr);
        ASSERT_TRUE(manager.open_document(good.c_str(), nullptr, nullptr));
        // Kept to compare addresses: the refused open must leave this very session in place, not a
        // reloaded copy.
        WEND_TX_SESSION* open = manager.get_session();
        // Attached after the good file was opened, so the list holds only what the refused open
        // sends.
        HINT_RECORDER hints(&manager);
        m_seam.clear();
        // Used only by the newer file's prompt; the clear further down drops it in the other
        // cases.
        m_seam.push_answer(OK);

        EXPECT_FALSE(manager.open_document(c.file.c_str(), nullptr, nullptr));

        EXPECT_EQ(manager.get_session(), open);
        EXPECT_EQ(open->get_num_instances(), 2);
        EXPECT_EQ(manager.get_current_instance_index(), 1);
        // The manager's own pointer into the kept session must survive too, since it is used
        // without asking the session again.
        EXPECT_NE(manager.m_tx_trigger, nullptr);
        EXPECT_TRUE(hints.hints.empty());
        EXPECT_EQ(WEND_DATA_MANAGER::get_data_repository_manager()->get_session_opened(c.file.c_str()), nullptr);
        if (c.reason) {
            const std::vector<MSG_RECORD> posted = m_seam.get_posted();
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].kind, MSG_KIND_ERROR);
            EXPECT_NE(posted[0].text.find("The file " + suite_file_quote(c.file) + " is not opened: "),
                      std::string::npos)
                << posted[0].text;
            EXPECT_NE(posted[0].text.find(c.reason), std::string::npos) << posted[0].text;
        } else {
            EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_NEWER_VERSION_ID});
        }
        // The session kept is still the one that is saved.
        m_seam.clear();
        // A few spare answers: this step checks that the save works, not which warnings it shows.
        m_seam.push_answers({OK, OK, OK});
        EXPECT_TRUE(manager.save_document(good.c_str()));
    }
}

TEST_F(DocumentTest, RefusedOpenKeepsTheWindowsTitleAndPathAndSaveAsRenamesIt)
{
    const std::string good = path("good.lmq");
    write_session(good, {});
    const std::string truncated = path("truncated.lmq");
    write_truncated_session(truncated);
    KARV_FRAME_WND frame;
    RILT_FRAME_WND& shell = frame;  // File > Open goes through the shell's open
    ASSERT_TRUE(shell.open_file(QString::fromStdString(good), false, false, false, true, true));
    const QString title = frame.windowTitle();
    // Qt keeps the [*] placeholder in the title and shows an asterisk there only while the window
    // is modified, so windowTitle() returns it either way.
    ASSERT_EQ(title, QStringLiteral("good.lmq[*]"));

    EXPECT_FALSE(shell.open_file(QString::fromStdString(truncated), false, false, false, true, true));

    // Title and path must both still name the good file; if either had moved to the refused one, a
    // later save would go to the wrong place.
    EXPECT_EQ(frame.windowTitle(), title);
    EXPECT_EQ(frame.get_qstring_filepath(), QString::fromStdString(good));
    EXPECT_EQ(frame.get_tx_manager()->get_current_instance_index(), 0);

    // Save as writes the new file and the title names it.
    const std::string renamed = path("renamed.lmq");
    m_seam.push_answers({OK, OK, OK});
    ASSERT_TRUE(frame.save_as(FIO_PATH(renamed)));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("renamed.lmq[*]"));
    EXPECT_EQ(frame.get_qstring_filepath(), QString::fromStdString(renamed));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(renamed)));

    // A save that fails leaves the window naming the file it had.
    m_seam.push_answers({OK, OK, OK});
    // The folder does not exist, so writing fails after the warnings; the window must go on naming
    // the last file that was written.
    EXPECT_FALSE(frame.save_as(FIO_PATH(path("no-such-folder/x.lmq"))));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("renamed.lmq[*]"));
    EXPECT_EQ(frame.get_qstring_filepath(), QString::fromStdString(renamed));
}

TEST_F(DocumentTest, AdoptedSessionIsNotOwned)
{
    auto session = std::make_unique<WEND_TX_SESSION>(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session->create_session(path("adopted.lmq").c_str()));
    session->get_instance_at(0)->get_data_instance()->set_version(1);
    // Index 4 is beyond the only instance, so an adopted session needs the same clamping as an
    // opened file: 0 is expected.
    session->set_global_data("active instance", 4);
    {
        KARV_TX_MANAGER manager(nullptr);
        HINT_RECORDER hints(&manager);
        m_seam.push_answer(NO);

        // This overload takes a session made elsewhere. It asks about old versions as the other
        // one does, but sends no hints, and closing only lets go of the pointer.
        EXPECT_TRUE(manager.open_document(session.get()));

        EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{YNKARV_UPDATE_VERSION_ID});
        EXPECT_EQ(manager.get_current_instance_index(), 0);
        EXPECT_TRUE(hints.hints.empty());
        manager.close_document();
        EXPECT_EQ(manager.get_session(), nullptr);
    }
    // Still usable after the manager dropped and went away.
    EXPECT_EQ(session->get_num_instances(), 1);
}

TEST_F(DocumentTest, SessionsMadeAfterAnAdoptedOneAreOwned)
{
    // Declared before the manager, so it outlives it.
    WEND_TX_SESSION adopted(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(adopted.create_session(path("adopted.lmq").c_str()));
    const std::string file = path("later.lmq");
    write_session(file, {});
    const std::string fresh = path("fresh.lmq");
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    KARV_TX_MANAGER manager(nullptr);

    // Ownership has to be decided anew for each session: if the adopted one's state stuck, the two
    // documents that follow would never be closed and their names would stay taken.
    ASSERT_TRUE(manager.open_document(&adopted));
    ASSERT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));
    ASSERT_TRUE(manager.new_document(fresh.c_str()));
    // The opened file was closed when the new document replaced it ...
    EXPECT_EQ(repository->get_session_opened(file.c_str()), nullptr);
    manager.close_document();
    // ... and the new one with the document, so both names are free to save to.
    EXPECT_EQ(repository->get_session_opened(fresh.c_str()), nullptr);
    // The adopted session still has its data after two replacements and a close.
    EXPECT_NE(adopted.get_data_session(), nullptr);
}

// ---- saving

TEST_F(DocumentTest, SaveIsRefusedWhileAcquiring)
{
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.new_document(path("busy.lmq").c_str()));
    // Marks instance 0 as busy; the save must stop on this alone, before it looks at the inputs.
    manager.set_instance_acq_state(0, 0x8000);
    m_seam.push_answer(OK);

    EXPECT_FALSE(manager.save_document(path("busy.lmq").c_str()));

    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_CANT_CLOSE_LMQ_FILE_ID});
    // A new document has no file until its first save, so its absence proves that nothing was
    // written.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("busy.lmq"))));
}

TEST_F(DocumentTest, SaveIsRefusedOverAFileOpenInAnotherSession)
{
    const std::string other_file = path("other.lmq");
    WEND_TX_SESSION other(new KARV_SESSION_OBJECT, true);
    // Created but not saved: the name is taken only among the open sessions, not on disk. The
    // refusal therefore cannot come from finding a file.
    ASSERT_TRUE(other.create_session(other_file.c_str()));
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.new_document(path("mine.lmq").c_str()));
    m_seam.push_answer(OK);

    EXPECT_FALSE(manager.save_document(other_file.c_str()));

    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_SAVE_TO_OPEN_FILE_ID});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(other_file)));
}

TEST_F(DocumentTest, EmptyInputsWarnAndTheSaveGoesOn)
{
    KARV_TX_MANAGER manager(nullptr);
    const std::string file = path("empty.lmq");
    // A new document starts with one instance that has no data and no trigger inputs, which gives
    // the warning its subject.
    ASSERT_TRUE(manager.new_document(file.c_str()));
    HINT_RECORDER hints(&manager);
    m_seam.push_answer(OK);

    EXPECT_TRUE(manager.save_document(file.c_str()));

    const std::vector<MSG_RECORD> prompted = m_seam.get_prompted();
    ASSERT_EQ(prompted.size(), 1u);
    EXPECT_EQ(prompted[0].id, OKARV_ZERO_INPUT_ID);
    EXPECT_EQ(prompted[0].text, "Input \"Data and Trigger\" is empty");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    // A successful save sends this one hint and no other.
    EXPECT_EQ(hints.hints, HINTS{0x2000000d});
}

TEST_F(DocumentTest, SessionWithoutInstancesWarnsOfIt)
{
    KARV_TX_MANAGER manager(nullptr);
    const std::string file = path("none.lmq");
    ASSERT_TRUE(manager.new_document(file.c_str()));
    ASSERT_TRUE(manager.get_session()->remove_lumascope_instance(0));
    // The removed instance was the current one, so the manager is told that none is selected
    // before it saves.
    manager.set_instance(-1);
    m_seam.push_answer(OK);

    EXPECT_TRUE(manager.save_document(file.c_str()));

    // Only this warning comes: with no instances there are no inputs to call empty.
    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_ZERO_INSTANCES_ID});

    // The user can open the file again.
    KARV_TX_MANAGER reader(nullptr);
    // A file with no instances is valid. It opens with index -1, where a file with instances would
    // start at 0 or above.
    ASSERT_TRUE(reader.open_document(file.c_str(), nullptr, nullptr)) << m_seam.get_posted().back().text;
    EXPECT_EQ(reader.get_session()->get_num_instances(), 0);
    EXPECT_EQ(reader.get_current_instance_index(), -1);
}

TEST(ZeroInputName, NamesTheEmptyInputs)
{
    EXPECT_STREQ(karv_zero_input_name(true, true), "Data and Trigger");
    EXPECT_STREQ(karv_zero_input_name(true, false), "Data");
    EXPECT_STREQ(karv_zero_input_name(false, true), "Trigger");
    // Null, not an empty text, stands for nothing being empty.
    EXPECT_EQ(karv_zero_input_name(false, false), nullptr);
}

TEST_F(DocumentTest, IncompleteAdvancedLevelWarnsAndTheSaveGoesOn)
{
    KARV_TX_MANAGER manager(nullptr);
    const std::string file = path("advanced.lmq");
    ASSERT_TRUE(manager.new_document(file.c_str()));
    WEND_TX_TRIGGER* trigger = manager.get_trigger_object();
    ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
    // The level gets a root with nothing in it, so it has no Result, which makes it incomplete.
    // Setting the level type alone would not give the trigger this object.
    trigger->set_trigger_object(0, manager.get_session()->get_root_object()->create_child_object(0));
    m_seam.push_answers({OK, OK});

    EXPECT_TRUE(manager.save_document(file.c_str()));

    const std::vector<MSG_RECORD> prompted = m_seam.get_prompted();
    ASSERT_EQ(prompted.size(), 2u);
    // Level 0 is shown to the user as Advanced Trigger 1, and its warning comes ahead of the one
    // about empty inputs.
    EXPECT_EQ(prompted[0].id, OKARV_ERROR_IN_ADVANCED_TRIGGER_ID);
    EXPECT_NE(prompted[0].text.find("Advanced Trigger 1 in instance \""), std::string::npos);
    EXPECT_EQ(prompted[1].id, OKARV_ZERO_INPUT_ID);
}

// ---- project registration

class RegistrationTest : public DocumentTest {
protected:
    // Opens a project in the temporary folder, so a file in sub is offered as sub/x.lmq. The
    // family must be one the analyzer supports, or the save would skip the question. The old file
    // assignment has an argument so that a test can see whether replacing the value keeps it.
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(harw_open_project(m_dir.path().toStdString()));
        HARW_ASSIGNMENT family;
        family.set_value("Ardent");
        HARW_MANAGER::get_harw_manager()->raw_assignments()[HARW_VAR_FAMILY] = family;
        HARW_ASSIGNMENT old_path;
        old_path.set_value("old.lmq");
        old_path.set_argument(3, "section");
        HARW_MANAGER::get_harw_manager()->raw_assignments()[HARW_VAR_LUMASCOPE_FILE] = old_path;
        // The document is only created in memory; the folder must exist by the time a test saves
        // it.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
        m_file = path("sub/x.lmq");
        ASSERT_TRUE(m_manager.new_document(m_file.c_str()));
    }
    // Indexing this map adds a missing entry, so the tests use count() where an assignment should
    // be absent.
    std::map<int, HARW_ASSIGNMENT>& assignments() { return HARW_MANAGER::get_harw_manager()->raw_assignments(); }

    // Built before SetUp opens the project and destroyed after TearDown closes it.
    KARV_TX_MANAGER m_manager{nullptr};
    std::string m_file;
};

TEST_F(RegistrationTest, CancelWritesNothing)
{
    // OK answers the warning about empty inputs, which comes first; the second answer goes to the
    // registration question.
    m_seam.push_answers({OK, CANCEL});

    EXPECT_FALSE(m_manager.save_document(m_file.c_str()));

    const std::vector<MSG_RECORD> prompted = m_seam.get_prompted();
    ASSERT_EQ(prompted.size(), 2u);
    EXPECT_EQ(prompted[1].id, YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_ID);
    EXPECT_EQ(prompted[1].text, "Do you want to enable Lumascope File \"sub/x.lmq\" for the current project?");
    // The question is asked before anything is written, so Cancel can still call off the whole
    // save.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_file)));
    EXPECT_EQ(assignments().count(HARW_VAR_ENABLE_LUMASCOPE_FILE), 0u);
}

TEST_F(RegistrationTest, NoSavesWithoutTouchingTheAssignments)
{
    m_seam.push_answers({OK, NO});

    EXPECT_TRUE(m_manager.save_document(m_file.c_str()));

    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_file)));
    EXPECT_EQ(assignments().count(HARW_VAR_ENABLE_LUMASCOPE_FILE), 0u);
    // No declines the registration only: the file is saved and the former assignment keeps its
    // value.
    EXPECT_EQ(assignments()[HARW_VAR_LUMASCOPE_FILE].get_value(), "old.lmq");
}

TEST_F(RegistrationTest, YesRegistersTheFileAndTheNextSaveDoesNotAsk)
{
    m_seam.push_answers({OK, YES});

    EXPECT_TRUE(m_manager.save_document(m_file.c_str()));

    EXPECT_EQ(assignments()[HARW_VAR_ENABLE_LUMASCOPE_FILE].get_value(), "On");
    // Paths are stored relative to the project folder, as the question showed them.
    EXPECT_EQ(assignments()[HARW_VAR_USE_LUMASCOPE_FILE_PATH].get_value(), "sub/x.lmq");
    EXPECT_EQ(assignments()[HARW_VAR_LUMASCOPE_FILE].get_value(), "sub/x.lmq");
    // The arguments of the assignment that was there are kept.
    EXPECT_EQ(assignments()[HARW_VAR_LUMASCOPE_FILE].get_argument(3), "section");
    // The lock taken for writing the assignments must be given back, or later changes would be
    // blocked.
    EXPECT_FALSE(HARW_REVISION_MANAGER::is_write_locked());

    m_seam.clear();
    m_seam.push_answer(OK);
    // The project now names this file, so only the warning about empty inputs is left.
    EXPECT_TRUE(m_manager.save_document(m_file.c_str()));
    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_ZERO_INPUT_ID});
}

// The project's session setting names the saved file however it is spelled (relative to the
// project, with "./", through a link, in full): the save asks nothing. Another file is asked for.
TEST_F(RegistrationTest, TheSettingNamesTheSavedFileHoweverSpelled)
{
    // The file has to exist on disk first, so that the spellings through the link lead to a real
    // file. No leaves the project's assignments as they were.
    m_seam.push_answers({OK, NO});
    ASSERT_TRUE(m_manager.save_document(m_file.c_str()));
    // A relative target is resolved from the folder that holds the link, so it points at the
    // project's sub.
    ASSERT_TRUE(QFile::link(QStringLiteral("sub"), QString::fromStdString(path("link"))));
    const struct {
        std::string setting;
        bool asked;
    } cases[] = {
        {"sub/x.lmq", false},        {"./sub/x.lmq", false}, {"sub/../sub/x.lmq", false},
        {"link/x.lmq", false},       {m_file, false},        {path("link/x.lmq"), false},
        {"sub/y.lmq", true},         {"x.lmq", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        HARW_ASSIGNMENT enabled;
        enabled.set_value("On");
        // Both assignments are set again each round: registration counts as done only when it is
        // enabled and the path names the saved file.
        assignments()[HARW_VAR_ENABLE_LUMASCOPE_FILE] = enabled;
        HARW_ASSIGNMENT setting;
        setting.set_value(c.setting);
        assignments()[HARW_VAR_USE_LUMASCOPE_FILE_PATH] = setting;
        m_seam.clear();
        m_seam.push_answers({OK, NO});
        EXPECT_TRUE(m_manager.save_document(m_file.c_str()));
        const std::vector<int> asked = ids_of(m_seam.get_prompted());
        // The empty-input warning comes every time, so the registration question is counted by its
        // id instead of comparing the whole list.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_ID),
                  c.asked ? 1 : 0);
        // A matching setting keeps its spelling and is not rewritten to the short relative form; a
        // different one stays because the answer is No.
        EXPECT_EQ(assignments()[HARW_VAR_USE_LUMASCOPE_FILE_PATH].get_value(), c.setting);
    }
}

TEST_F(RegistrationTest, YesWithoutWriteLockChangesAndReleasesNothing)
{
    // Refuses every lock, for reading as well as writing.
    HARW_REVISION_MANAGER::set_locks_available(false);
    // Without a read lock the family cannot be read either: the device counts as unsupported.
    m_seam.push_answers({OK, OK});

    EXPECT_TRUE(m_manager.save_document(m_file.c_str()));
    EXPECT_EQ(ids_of(m_seam.get_prompted()), (std::vector<int>{OKARV_ZERO_INPUT_ID, OKARV_LUMASCOPE_NOT_SUPPORTED_ID}));

    // With reads allowed but the write lock held elsewhere, Yes writes nothing and
    // gives back no lock it did not take.
    HARW_REVISION_MANAGER::set_locks_available(true);
    // The test takes the write lock itself, in the part of another holder.
    ASSERT_TRUE(HARW_REVISION_MANAGER::write_lock(false));
    m_seam.clear();
    m_seam.push_answers({OK, YES});
    EXPECT_TRUE(m_manager.save_document(path("y.lmq").c_str()));
    EXPECT_EQ(assignments().count(HARW_VAR_ENABLE_LUMASCOPE_FILE), 0u);
    // Checked before the test's own unlock below, so any release counted here would have come from
    // the save.
    EXPECT_EQ(HARW_REVISION_MANAGER::get_write_unlock_count(), 0);
    EXPECT_TRUE(HARW_REVISION_MANAGER::is_write_locked());
    // The lock is global to the process and must not be left held for later tests.
    HARW_REVISION_MANAGER::write_unlock(false);
}

TEST_F(RegistrationTest, UnsupportedFamilySkipsTheRegistration)
{
    // The family is read at save time, so changing it after the document was made is enough. A
    // notice takes the place of the question, and the save goes on.
    assignments()[HARW_VAR_FAMILY].set_value("Fallow");
    m_seam.push_answers({OK, OK});

    EXPECT_TRUE(m_manager.save_document(m_file.c_str()));

    EXPECT_EQ(ids_of(m_seam.get_prompted()), (std::vector<int>{OKARV_ZERO_INPUT_ID, OKARV_LUMASCOPE_NOT_SUPPORTED_ID}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_file)));
}

// ---- the editor window

TEST_F(DocumentTest, FailedSaveKeepsTheModifiedMarkAndTheOldFile)
{
    const std::string file = path("kept.lmq");
    write_session(file, {});
    const QByteArray before = read_all(QString::fromStdString(file));
    KARV_FRAME_WND frame;
    ASSERT_TRUE(frame.open_file(QString::fromStdString(file)));
    // A change a save writes: the mark follows the text.
    KARV_TX_MANAGER* manager = frame.get_tx_manager();
    ASSERT_NE(manager->get_signals(), nullptr);
    {
        // The guard's scope is one undoable step: it ends at the closing brace, and the mark is
        // checked after that.
        KARV_ACTION_GUARD step(manager);
        ASSERT_TRUE(manager->get_signals()->set_sample_depth(manager->get_signals()->get_sample_depth() * 2));
    }
    ASSERT_TRUE(frame.isWindowModified());
    // Kept as a base to compare with: a failed save must add no call, a good one exactly one.
    const int modified_calls = frame.get_modified_count();
    m_seam.push_answers({OK, OK});

    EXPECT_FALSE(frame.save_file(QString::fromStdString(path("no/such/folder/kept.lmq"))));

    EXPECT_EQ(ids_of(m_seam.get_prompted()), (std::vector<int>{OKARV_ZERO_INPUT_ID, OKARV_CANNOT_SAVE_ID}));
    EXPECT_TRUE(frame.isWindowModified());
    EXPECT_EQ(frame.get_modified_count(), modified_calls);
    // Compared byte by byte, since a failed save elsewhere must not touch the file the document
    // came from.
    EXPECT_EQ(read_all(QString::fromStdString(file)), before);

    m_seam.clear();
    m_seam.push_answer(OK);
    EXPECT_TRUE(frame.save_file(QString::fromStdString(file)));
    EXPECT_FALSE(frame.isWindowModified());
    EXPECT_EQ(frame.get_modified_count(), modified_calls + 1);
}

// Undo or redo back to the state last saved takes the title's mark away, as a clean undo
// stack would; any other state keeps it.
TEST_F(DocumentTest, UndoOrRedoBackToTheSavedStateClearsTheModifiedMark)
{
    const std::string file = path("clean.lmq");
    write_session(file, {});
    KARV_FRAME_WND frame;
    ASSERT_TRUE(frame.open_file(QString::fromStdString(file)));
    KARV_TX_MANAGER* manager = frame.get_tx_manager();
    ASSERT_FALSE(frame.isWindowModified());
    WEND_TX_SIGNAL_SET* set = manager->get_signals();
    ASSERT_NE(set, nullptr);
    const int depth = set->get_sample_depth();
    // The step is opened and closed by hand here, so the mark is brought up to date by an explicit
    // call before it is checked.
    manager->begin_action(-1);
    ASSERT_TRUE(set->set_sample_depth(depth * 2));
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    manager->update_modified_flag();
    EXPECT_TRUE(frame.isWindowModified());
    manager->on_edit_undo();
    EXPECT_FALSE(frame.isWindowModified());
    // The session's own state agrees with the title, not just the window's mark.
    EXPECT_FALSE(manager->get_session()->is_modified());
    manager->on_edit_redo();
    EXPECT_TRUE(frame.isWindowModified());

    m_seam.push_answers({OK, OK, OK});
    // The save moves the clean point: the doubled depth is now what is on disk. From here undo
    // leaves the saved state and sets the mark, and redo returns to it, the reverse of the steps
    // above.
    ASSERT_TRUE(frame.save_file(QString::fromStdString(file)));
    EXPECT_FALSE(frame.isWindowModified());
    manager->on_edit_undo();
    EXPECT_TRUE(frame.isWindowModified());
    manager->on_edit_redo();
    EXPECT_FALSE(frame.isWindowModified());
}

TEST_F(DocumentTest, StrippedFileGetsItsFormerNameBack)
{
    const std::string stripped = path("stripped.lmq");
    const std::string original = path("original.lmq");
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(stripped.c_str()));
        // Stores the former name in the file itself; that is where the open finds it.
        session.get_data_session()->set_stripped_version(true, original.c_str());
        ASSERT_TRUE(session.save_session(stripped.c_str()));
    }
    KARV_FRAME_WND frame;
    m_seam.push_answer(OK);

    EXPECT_TRUE(frame.open_file(QString::fromStdString(stripped)));

    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_AUTO_RENAME_STRIPPED_ID});
    // The title is the whole former path without the [*] placeholder, unlike the short name after
    // an ordinary open.
    EXPECT_EQ(frame.windowTitle(), QString::fromStdString(original));
    EXPECT_EQ(frame.get_qstring_filepath(), QString::fromStdString(original));

    // A second window cannot take the same former name while the first holds it.
    KARV_FRAME_WND second;
    m_seam.clear();
    m_seam.push_answers({OK, OK});
    // The first window has registered the former name as open, so renaming fails and the whole
    // open with it: no instance becomes current.
    EXPECT_FALSE(second.open_file(QString::fromStdString(stripped)));
    EXPECT_EQ(ids_of(m_seam.get_prompted()),
              (std::vector<int>{OKARV_AUTO_RENAME_STRIPPED_ID, OKARV_AUTO_RENAME_STRIPPED_ERR_ID}));
    EXPECT_EQ(second.get_tx_manager()->get_current_instance_index(), -1);
}

TEST_F(DocumentTest, SaveAsInTheMainWindowAnswersWhatTheSaveDid)
{
    // In this mode save_as takes the path it is given and shows no dialog; TearDown switches it
    // off again.
    tst_set_regtest_mode(true);
    KARV_FRAME_WND frame(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    const std::string file = path("main.lmq");
    write_session(file, {});
    ASSERT_TRUE(frame.open_file(QString::fromStdString(file)));

    // The preselected existing file is saved again.
    m_seam.push_answer(OK);
    // Saving over the file this window itself has open is allowed; only another session's hold on
    // a name refuses it.
    EXPECT_TRUE(frame.save_as(FIO_PATH(file)));

    // Another session holds this file: the save is refused and save-as says so.
    WEND_TX_SESSION other(new KARV_SESSION_OBJECT, true);
    const std::string held = path("held.lmq");
    write_session(held, {});
    // Unlike a session that was merely created, this one was opened from a file that is there on
    // disk.
    ASSERT_TRUE(other.open_session(held.c_str()));
    m_seam.clear();
    m_seam.push_answer(OK);
    EXPECT_FALSE(frame.save_as(FIO_PATH(held)));
    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_SAVE_TO_OPEN_FILE_ID});

    // A scripted run with no file to save to writes nothing.
    KARV_FRAME_WND untitled(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    ASSERT_TRUE(untitled.get_tx_manager()->new_document(path("untitled.lmq").c_str()));
    EXPECT_FALSE(untitled.save_as(FIO_PATH()));
}

// A name typed into Save As without an extension is saved as a session file, which File >
// Open (filter *.lmq) lists; a name with one stays as typed. Export then offers the session's
// name without its folder and extension.
TEST_F(DocumentTest, SaveAsAddsTheSessionExtensionToANameWithoutOne)
{
    // A folder with a dot in its name: a search for the extension over the whole path would take
    // "d/day two" for one and add nothing.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub.d")));
    KARV_FRAME_WND frame(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    ASSERT_TRUE(frame.get_tx_manager()->new_document(path("untitled.lmq").c_str()));
    // Only a missing extension is filled in, so day.three stays as typed and is not turned into
    // day.three.lmq. The export name drops whatever extension there is, which gives day.
    const struct {
        const char* typed;
        const char* saved;
        const char* exported;  // the export dialog's first file name
    } cases[] = {{"day one", "day one.lmq", "day one"},
                 {"sub.d/day two", "sub.d/day two.lmq", "day two"},
                 {"day.three", "day.three", "day"},
                 {"four.lmq", "four.lmq", "four"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromStdString(path(c.typed));
        // The user types the name into the dialog's file name field and presses Save.
        bool answered = false;
        // save_as does not return while its dialog is open, so the typing has to come from a timer
        // that the dialog's own event loop serves.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // An unexpected message box would wait for a click for ever; it is recorded as a
                // failure and dismissed so that the test can end.
                if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                    ADD_FAILURE() << box->text().toStdString();
                    box->reject();
                }
                auto* dialog = qobject_cast<QFileDialog*>(window);
                auto* field = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                if (field != nullptr && dialog->isVisible()) {
                    // Typing goes to the focused field, which leaves the file the dialog had
                    // selected behind.
                    QApplication::setActiveWindow(dialog);
                    field->setFocus(Qt::OtherFocusReason);
                    // Focus may not have arrived yet; the timer fires again and the next round
                    // tries once more.
                    if (!field->hasFocus()) {
                        continue;
                    }
                    answered = true;
                    field->setText(typed);
                    // Queued, so the dialog closes only after this handler has returned and not in
                    // the middle of the loop over the windows.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
            }
        });
        answer.start(10);
        m_seam.push_answers({OK, OK, OK});
        EXPECT_TRUE(frame.save_as(FIO_PATH()));
        // Guards against a save_as that succeeds without ever showing the dialog.
        EXPECT_TRUE(answered);
        const QString saved = QString::fromStdString(path(c.saved));
        EXPECT_TRUE(QFile::exists(saved));
        // When an extension was added, no second file may be left under the bare typed name.
        EXPECT_EQ(QFile::exists(typed), typed == saved);
        EXPECT_EQ(frame.get_qstring_filepath().toStdString(), saved.toStdString());
        // Made anew in each round, as its first file name is taken from the session just saved.
        KARV_EXPORT_DLG dialog(nullptr, &frame, &frame, frame.get_tx_manager());
        EXPECT_EQ(dialog.m_file_field->get_line_edit()->text().toStdString(), c.exported);
    }
}

// Save As of a new session opens in the folder its export goes to: its design's, else the
// working folder, and preselects nothing there, whether or not a file of the user's own bears
// the new session's name; the export goes to the same folder.
TEST_F(DocumentTest, SaveAsOfANewSessionOpensWhereItsExportGoes)
{
    const QDir root(m_dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("design")) && root.mkpath(QStringLiteral("started here")));
    // Cleaned paths, so that they can be compared as text with what the dialog reports.
    const QString design = QDir::cleanPath(root.filePath(QStringLiteral("design")));
    const QString started = QDir::cleanPath(root.filePath(QStringLiteral("started here")));
    const QString users_file = QDir(started).filePath(QStringLiteral("Untitled.lmq"));
    // The working folder is global to the process; it is put back at the end, before the temporary
    // folder is removed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));
    RILT_FRAME_INFO info;
    info.untitled_name = QStringLiteral("Untitled.lmq");
    KARV_FRAME_WND frame(&info, RILT_FW_STATE_MAIN_WINDOW);
    ASSERT_TRUE(frame.new_file());
    // The new session has a name but no file behind it, which is the state this test depends on.
    EXPECT_FALSE(frame.get_tx_manager()->get_session()->get_data_session()->has_file());
    const struct {
        bool design_open;
        bool users_file;
        // Order matters: the user's file, once written, stays for the rows that follow, so the
        // rows without it come first. It always lies in the working folder, also in the third row,
        // where the design's folder is expected.
        QString folder;
    } cases[] = {{true, false, design}, {false, false, started}, {true, true, design}, {false, true, started}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + (c.users_file ? ", the user's Untitled.lmq there" : ""));
        if (c.users_file) {
            QFile file(users_file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
        }
        if (c.design_open) {
            ASSERT_TRUE(harw_open_project(design.toStdString()));
        } else {
            harw_close_project();
        }
        EXPECT_EQ(KARV_EXPORT_DLG::session_folder(frame.get_tx_manager()).toStdString(), c.folder.toStdString());
        QString shown;
        // A starting text that no dialog would give, so a dialog that was never examined cannot
        // pass as one that preselected nothing.
        QString preselected = QStringLiteral("not looked at");
        // The dialog runs its own loop: looked at, then cancelled, once it is up.
        std::function<void()> look = [&] {
            auto* dialog = qobject_cast<MALQ_FILE_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                // Until the dialog is up the check queues itself again. It refers to itself and
                // the locals by reference, which holds because save_as returns only after the
                // dialog is closed.
                QTimer::singleShot(0, look);
                return;
            }
            shown = QDir::cleanPath(dialog->directory().absolutePath());
            preselected = dialog->get_preselected_file();
            dialog->reject();
        };
        QTimer::singleShot(0, look);
        // Cancelling must be reported as not saved, and it leaves the session unnamed for the next
        // row.
        EXPECT_FALSE(frame.save_as(FIO_PATH()));
        EXPECT_EQ(shown.toStdString(), c.folder.toStdString());
        EXPECT_EQ(preselected.toStdString(), "");
    }
    QFile file(users_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Opening the dialog next to this file four times, or sharing its name, must not have changed
    // it.
    EXPECT_EQ(file.readAll(), "the user's own");
    ASSERT_TRUE(file.remove());
    ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST_F(DocumentTest, CloseCheckRefusesWhileAcquiring)
{
    KARV_FRAME_WND frame;
    ASSERT_TRUE(frame.get_tx_manager()->new_document(path("close.lmq").c_str()));
    // Closing is allowed here with no answer queued; the same call is refused once the instance is
    // acquiring.
    EXPECT_TRUE(frame.save_modified(true));

    frame.get_tx_manager()->set_instance_acq_state(0, 0x8000);
    m_seam.push_answer(OK);
    EXPECT_FALSE(frame.save_modified(true));
    EXPECT_EQ(ids_of(m_seam.get_prompted()), std::vector<int>{OKARV_CANT_CLOSE_LMQ_FILE_ID});
}

// ---- tree objects

TEST(SessionObject, MakesAndOwnsTheTreeObjects)
{
    KARV_SESSION_OBJECT root;
    // Type 1 gives a state machine object; 0 and 7 stand for other types, and 7 is shown below to
    // give a trigger object.
    WEND_TX_TREE_OBJECT* machine = root.create_child_object(1);
    WEND_TX_TREE_OBJECT* first = root.create_child_object(0);
    WEND_TX_TREE_OBJECT* second = root.create_child_object(7);

    EXPECT_NE(dynamic_cast<KARV_STATE_MACHINE_OBJECT*>(machine), nullptr);
    EXPECT_NE(dynamic_cast<KARV_TRIGGER_OBJECT*>(second), nullptr);
    // Three objects were made but two are counted: the state machine is kept apart and has its own
    // count, so it does not shift the indices either.
    EXPECT_EQ(root.get_child_count(), 2);
    EXPECT_EQ(root.get_child_object(1), second);

    // Only trigger objects of this root are deleted this way.
    KARV_TRIGGER_OBJECT stranger;
    // This object lives on the stack and was not made by the root, so deleting it would be an
    // error; the call must refuse it.
    EXPECT_FALSE(root.delete_child_object(&stranger));
    EXPECT_FALSE(root.delete_child_object(machine));
    EXPECT_TRUE(root.delete_child_object(first));
    EXPECT_EQ(root.get_child_count(), 1);
    // The remaining objects move up: what was at index 1 is now at 0.
    EXPECT_EQ(root.get_child_object(0), second);
    EXPECT_EQ(root.get_state_machine_count(), 1);
}

TEST_F(DocumentTest, TriggerObjectsGoWithTheirInstance)
{
    const std::string file = path("objects.lmq");
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.c_str()));
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        for (int i = 0; i < 2; ++i) {
            // Each instance gets an advanced level, which is why two trigger objects are expected
            // after reopening.
            ASSERT_TRUE(session.get_trigger_at(i)->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
        }
        ASSERT_TRUE(session.save_session(file.c_str()));
    }
    // The pointer is kept only to count children; the session is handed the object, and the test
    // does not delete it.
    auto* root = new KARV_SESSION_OBJECT;
    WEND_TX_SESSION session(root, true);
    ASSERT_TRUE(session.open_session(file.c_str()));
    ASSERT_EQ(root->get_child_count(), 2);

    WEND_TX_INSTANCE* first = session.get_instance_at(0);
    // The removal of the second instance is recorded as a step of the first one, so it can be
    // undone from there.
    first->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(1));
    first->end_action();
    EXPECT_EQ(root->get_child_count(), 1);
    ASSERT_TRUE(first->undo());
    EXPECT_EQ(root->get_child_count(), 2);
    // The restored instance must have its tree object attached again, not just be back in the
    // count.
    EXPECT_NE(session.get_trigger_at(1)->get_trigger_object(0), nullptr);
    ASSERT_TRUE(first->redo());
    // Dropping the undo history must not delete the tree object a second time or bring it back:
    // the count stays at 1.
    first->set_max_undo_steps(0);
    EXPECT_EQ(root->get_child_count(), 1);
    session.close_session();
    // The root object itself is still there after the close and can be asked; only its children
    // are gone.
    EXPECT_EQ(root->get_child_count(), 0);
}

TEST(SessionObjectDeathTest, EquationIsOnlyForTriggerObjects)
{
    KARV_SESSION_OBJECT root;
    std::string text;
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(root.get_equation(text, nullptr, nullptr, 1, false), "get_equation\\(\\) should only be called");
    WEND_TX_TREE_OBJECT* machine = root.create_child_object(1);
    EXPECT_DEATH(machine->get_child_count(), "should not be called on a KARV_STATE_MACHINE_OBJECT");
}

TEST_F(DocumentTest, TreeObjectsSurviveASaveAndReopen)
{
    const std::string file = path("tree.lmq");
    {
        KARV_TX_MANAGER manager(nullptr);
        ASSERT_TRUE(manager.new_document(file.c_str()));
        WEND_TX_TRIGGER* trigger = manager.get_trigger_object();
        // Written with carriage returns; the reopened text is expected with bare line feeds, so
        // the round trip normalises line ends.
        static_cast<KARV_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_object())
            ->set_unified_text(QStringLiteral("state ST1:\r\ntrigger;"));
        ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
        WEND_TX_TREE_OBJECT* level = manager.get_session()->get_root_object()->create_child_object(0);
        trigger->set_trigger_object(0, level);
        WEND_TX_TREE_OBJECT* result = level->create_child_object(2);
        // The attribute is what makes this object the level's Result; without it the save would
        // warn about an incomplete level and need a third answer.
        result->set_attribute("type", "Advanced Trigger Level Result");
        result->create_child_object(3)->set_attribute("powerup_name", "a");
        m_seam.push_answers({OK, OK});
        ASSERT_TRUE(manager.save_document(file.c_str()));
    }
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));
    WEND_TX_TRIGGER* trigger = manager.get_trigger_object();
    EXPECT_EQ(static_cast<KARV_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_object())->get_unified_text(),
              QStringLiteral("state ST1:\ntrigger;"));
    auto* level = static_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(0));
    ASSERT_NE(level, nullptr);
    // m_objects is a flat list of the whole level, the Result and its input, while
    // get_child_count() counts only the top object: 2 against 1.
    ASSERT_EQ(level->m_objects.size(), 2);
    EXPECT_EQ(level->get_child_count(), 1);
    KARV_OBJECT* result = level->m_objects.at(0);
    ASSERT_EQ(result->m_inputs.size(), 1);
    // The parent link has to be rebuilt on reading, not just the list of inputs.
    EXPECT_EQ(result->m_inputs.at(0)->m_parent, result);
    // Exactly the attribute that was set comes back: defaults must not be added to the file's
    // objects.
    EXPECT_EQ(result->collect_attributes(), (std::vector<std::pair<std::string, std::string>>{{"type", "Advanced Trigger Level Result"}}));
    EXPECT_EQ(result->m_inputs.at(0)->collect_attributes(),
              (std::vector<std::pair<std::string, std::string>>{{"powerup_name", "a"}}));
}
}  // namespace
