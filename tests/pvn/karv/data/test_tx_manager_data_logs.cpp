// The manager's data-log operations over a session of two instances with logs under
// several triggers and a power-up view: reading and keeping captures, renames and their
// refusals, activation and its undo prompt, removal, expanded states and the getters.
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "jesp_control.h"
#include "core/karv_msg.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "pellow_test_seam.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// Drives one manager over a session built fresh for each test, whose entries are 0 for the first
// instance, 1 for that instance's power-up view and 2 for the instance named "second". A test
// calls the manager, then compares its getters with the session and the data tree reached through
// the fixture pointers, because the manager keeps cached pointers that must match the session
// after each change. Two recorders watch the side effects: the seam takes queued answers for
// prompts and lists the messages, and the hint recorder lists the hints sent. Answers must be
// queued before the call that prompts, and taking the hints empties the list, so each check covers
// only what happened since the previous take.
constexpr int YES = MSG_PROMPT::MSG_VALUE_YES;
constexpr int NO = MSG_PROMPT::MSG_VALUE_NO;
constexpr int OK = MSG_PROMPT::MSG_VALUE_OK;

// Turns an empty log into one that counts as holding a capture. A trigger position of -1 means no
// trigger, while 0 is a real trigger on the first sample. The function returns void because a
// fatal assertion needs that, and a failure here leaves only this helper, not its caller.
void give_data(WEND_DATA_LOG* log, int samples, int trigger_position)
{
    ASSERT_TRUE(log->set_data_size(samples, 2));
    log->set_data_trigger_position(trigger_position);
    log->set_data_available(true);
}

class DataLogManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_new_session(&manager, "logs.lmq");
        session = manager.get_tx_session();
        // The new instance gets index 1 here, but the power-up view added further down takes entry
        // 1, so the tests reach "second" at entry 2.
        ASSERT_EQ(session->create_lumascope_instance("second"), 1);
        first = session->get_instance_at(0)->get_data_instance();
        // Instance 0: its trigger with two logs, a second trigger with one, an older set.
        WEND_DATA_TRIGGER* trigger = first->get_global_signal_set()->get_global_trigger();
        give_data(trigger->create_log("early"), 64, 5);
        // Created last under the shown trigger, so this is the log the manager shows at the start
        // of each test: 128 samples, no trigger position.
        give_data(trigger->create_log("late"), 128, -1);
        // Shares the name "early" with a log of the shown trigger but has 32 samples instead of
        // 64, so a lookup that ignores the trigger gives a visibly wrong depth.
        give_data(first->get_global_signal_set()->create_trigger("other")->create_log("early"), 32, 0);
        first->create_signal_set("older")->create_trigger("t");
        ASSERT_TRUE(session->set_power_up_trigger_mode(0, true));  // entry 1 is its power-up view
        // Building the tree counts as setup, not as an edit. Tests that check the modified mark,
        // or expect no undo prompt, need to start from a clean session.
        session->set_modified(false);
        manager.set_instance(0);
    }

    void TearDown() override
    {
        // The capture size is static and outlives the fixture. Without this reset, a size of -1
        // set by one test would make reads fail in the next.
        JESP_CONTROL::set_capture_size(JESP_CONTROL::DEFAULT_SAMPLES, JESP_CONTROL::DEFAULT_SIGNALS);
        delete manager.m_tx_session;
        // The manager is destroyed only after this method, so it must not keep a pointer to the
        // session just deleted. The session and first pointers are dead from here on as well.
        manager.m_tx_session = nullptr;
    }

    // Makes an undoable edit of the active instance.
    void edit_instance()
    {
        manager.begin_action(-1);
        // Doubling ensures a value different from any non-zero depth, so the action records a real
        // change.
        manager.get_signals()->set_sample_depth(manager.get_signals()->get_sample_depth() * 2);
        manager.end_action(KARV_CHECK_COMPILATION_NONE, -1);
    }

    MSG_TEST_SEAM seam;
    KARV_TX_MANAGER manager{nullptr};
    // Declared after the manager because it is built from its address; members are destroyed in
    // reverse order, so the recorder goes before the manager it refers to.
    HINT_RECORDER hints{&manager};
    // Borrowed from the manager, as is the instance below from the session; neither pointer owns
    // anything.
    WEND_TX_SESSION* session = nullptr;
    WEND_DATA_INSTANCE* first = nullptr;
};

// ---- reading and keeping

TEST_F(DataLogManagerTest, ReadDataWithoutLoggingFillsTheTemporaryLogThatSaveToLogKeeps)
{
    JESP_CONTROL::set_capture_size(200, 3);
    // An index of -1 stands for the active instance, here entry 0.
    ASSERT_TRUE(manager.read_data(-1));
    WEND_DATA_LOG* shown = manager.get_data_log();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->is_global_temp());
    EXPECT_EQ(shown->get_data_sample_depth(), 200);
    // Showing the log updates the modified mark first.
    EXPECT_EQ(hints.take(), (HINTS{0x80000020, 0x20400048, 0x20000001}));

    // Both inputs are empty (no nodes): two warnings, and the acquisition is kept.
    seam.push_answers({OK, OK});
    manager.save_to_log();
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{OKARV_ZERO_INPUT_ID, OKARV_ZERO_INPUT_ID}));
    // Fatal on purpose, since the next two lines index the list.
    ASSERT_EQ(seam.get_prompted().size(), 2u);
    EXPECT_NE(seam.get_prompted()[0].text.find("\"Data\""), std::string::npos);
    EXPECT_NE(seam.get_prompted()[1].text.find("\"Trigger\""), std::string::npos);
    ASSERT_NE(manager.get_log(), nullptr);
    // The name is generated; the logs "early" and "late" already under this trigger do not affect
    // the number.
    EXPECT_STREQ(manager.get_log(), "log_1");
    EXPECT_FALSE(manager.get_data_log()->is_global_temp());
    EXPECT_EQ(hints.take(), (HINTS{0x2000000c, 0x80000020}));
}

TEST_F(DataLogManagerTest, ReadDataWithLoggingMakesANewLogAndAFailedReadLeavesNone)
{
    session->set_gui_logging(true);
    EXPECT_TRUE(manager.get_logging());
    // Two at this point, "early" and "late", so the successful read makes it three and both
    // failing reads below must leave it at three.
    const int logs_before = manager.get_num_logs(0, 0, 0);
    ASSERT_TRUE(manager.read_data(0));
    EXPECT_EQ(manager.get_num_logs(0, 0, 0), logs_before + 1);
    EXPECT_STREQ(manager.get_log(), "log_1");
    // Drops the hints of the successful read so that the empty check below speaks for the failed
    // one alone.
    hints.take();

    // The device refuses: the new log goes again and the cache holds no removed log.
    JESP_CONTROL::set_capture_size(-1, 1);
    EXPECT_FALSE(manager.read_data(-1));
    EXPECT_EQ(manager.get_num_logs(0, 0, 0), logs_before + 1);
    EXPECT_EQ(manager.get_data_log(), session->get_log_at(0));
    EXPECT_TRUE(hints.take().empty());
    // A read for the power-up view with no power-up capture kept makes no log: a log there
    // is only ever a power-up capture.
    JESP_CONTROL::set_capture_size(16, 1);
    // The capture size is valid again, so the refusal comes from the target entry and not from the
    // device. Entry 1 shares the captured data of entry 0, which is why the count is checked
    // there.
    EXPECT_FALSE(manager.read_data(1));
    EXPECT_EQ(manager.get_num_logs(0, 0, 0), logs_before + 1);
    EXPECT_EQ(session->get_log_at(1), nullptr);
}

// ---- renames

TEST_F(DataLogManagerTest, RenamesChangeTheNamedItemOrRefuseTakenAndEmptyNames)
{
    // One rename with its expected outcome. When both flags are false, the request is dropped
    // without a prompt, as for an empty, null or unknown name.
    struct CASE {
        const char* what;
        std::function<void()> rename;
        std::function<std::string()> name;
        // Also stands for the expected modified mark, and decides whether the undo and redo part
        // runs.
        bool changes;
        bool refused;
        HINTS hints;
    };
    // Held across every rename, undo and redo below, so those steps must change the existing
    // objects rather than replace them.
    WEND_DATA_SIGNAL_SET* set = first->get_global_signal_set();
    // Copied, because the cases need the original names as lookup keys while the objects
    // themselves get renamed.
    const std::string set_name = set->get_name();
    const std::string trigger_name = set->get_global_trigger()->get_name();
    // The order matters, since all cases share one fixture. The first turns "early" into
    // "renamed", which the next two use as the old name; the signal set is renamed only after the
    // cases that look it up by its first name; the last two expect the instance to be called
    // "main" already.
    std::vector<CASE> cases = {
        {"log", [&] { manager.rename_log_set("renamed", "early", trigger_name.c_str(), set_name.c_str()); },
         [&] { return std::string(set->get_global_trigger()->get_log_at(0)->get_name()); }, true, false,
         {0x80000020, 0x20000008}},
        {"log to a taken name", [&] { manager.rename_log_set("late", "renamed", trigger_name.c_str(), set_name.c_str()); },
         [&] { return std::string(set->get_global_trigger()->get_log_at(0)->get_name()); }, false, true, {}},
        {"log to an empty name", [&] { manager.rename_log_set("", "renamed", trigger_name.c_str(), set_name.c_str()); },
         [&] { return std::string(set->get_global_trigger()->get_log_at(0)->get_name()); }, false, false, {}},
        {"trigger to a taken name", [&] { manager.rename_trigger_set("other", trigger_name.c_str(), set_name.c_str()); },
         [&] { return std::string(set->get_global_trigger()->get_name()); }, false, true, {}},
        {"signal set", [&] { manager.rename_signal_set("current", set_name.c_str()); },
         [&] { return std::string(set->get_name()); }, true, false, {0x80000020, 0x20000008}},
        {"unknown signal set", [&] { manager.rename_signal_set("x", "nope"); },
         [&] { return std::string(set->get_name()); }, false, false, {}},
        {"instance", [&] { manager.rename_instance_set("main", first->get_name()); },
         [&] { return std::string(first->get_name()); }, true, false, {0x80000020, 0x20000049, 0x60000010, 0x10000020}},
        {"instance to a taken name", [&] { manager.rename_instance_set("second", "main"); },
         [&] { return std::string(first->get_name()); }, false, true, {}},
        {"instance to null", [&] { manager.rename_instance_set(nullptr, "main"); },
         [&] { return std::string(first->get_name()); }, false, false, {}},
    };
    for (CASE& c : cases) {
        seam.clear();
        hints.take();
        // Cleared per case, so the mark checked afterwards can only come from this rename.
        session->set_modified(false);
        const std::string before = c.name();
        if (c.refused) {
            // Only a taken name prompts, so only then is an answer queued.
            seam.push_answer(OK);
        }
        c.rename();
        EXPECT_EQ(c.name() != before, c.changes) << c.what;
        EXPECT_EQ(ids_of(seam.get_prompted()),
                  c.refused ? std::vector<int>{OKARV_DUPLICATE_NAME_ID} : std::vector<int>{})
            << c.what;
        EXPECT_EQ(hints.take(), c.hints) << c.what;
        EXPECT_EQ(session->is_modified(), c.changes) << c.what;
        if (!c.changes) {
            continue;
        }
        // One step: Undo takes back the rename and nothing before it, back to the saved mark,
        // and the data log pane is told; Redo renames again.
        const std::string after = c.name();
        ASSERT_TRUE(manager.get_tx_instance()->is_undo_available()) << c.what;
        manager.on_edit_undo();
        EXPECT_EQ(c.name(), before) << c.what;
        EXPECT_FALSE(session->is_modified()) << c.what;
        const HINTS told = hints.take();
        EXPECT_NE(std::find(told.begin(), told.end(), 0x2000004fu), told.end()) << c.what;
        manager.on_edit_redo();
        EXPECT_EQ(c.name(), after) << c.what;
        EXPECT_TRUE(session->is_modified()) << c.what;
        // A second round shows that a redone rename can be undone again.
        manager.on_edit_undo();
        EXPECT_EQ(c.name(), before) << c.what;
        // Ends on the new name, which later cases rely on.
        manager.on_edit_redo();
        EXPECT_EQ(c.name(), after) << c.what;
        hints.take();
    }
}

// ---- activation

TEST_F(DataLogManagerTest, ActivationAsksFirstOverUnsavedEditsAndKeepsEverythingWhenDeclined)
{
    edit_instance();
    // Kept as a pointer, so the check after the declined prompt proves that the very same object
    // is still shown, not an equal one.
    WEND_TX_TRIGGER* trigger_before = manager.get_trigger_object();
    WEND_DATA_LOG* log_before = manager.get_data_log();
    const std::string set_name = first->get_global_signal_set()->get_name();
    seam.push_answer(NO);
    EXPECT_FALSE(manager.set_active(QString::fromStdString(set_name), "other", "early"));
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_NO_UNDO_SUPPORT_ID});
    EXPECT_EQ(manager.get_trigger_object(), trigger_before);
    EXPECT_EQ(manager.get_data_log(), log_before);
    EXPECT_EQ(manager.get_current_instance_index(), 0);

    seam.clear();
    seam.push_answer(YES);
    ASSERT_TRUE(manager.set_active(QString::fromStdString(set_name), "other", "early"));
    EXPECT_STREQ(manager.get_trigger_object()->get_name(), "other");
    // 32 samples identify the "early" log under "other"; the log of the same name under the former
    // trigger has 64.
    EXPECT_EQ(manager.get_data_log()->get_data_sample_depth(), 32);
    EXPECT_EQ(manager.get_trigger_object(), session->get_trigger_at(0));
}

TEST_F(DataLogManagerTest, ActivationFromThePowerUpViewReturnsToItAndARefusalLeavesNoStalePointer)
{
    manager.set_instance(1);
    const std::string set_name = first->get_global_signal_set()->get_name();
    // An empty log name activates the trigger without naming a log. No answer is queued, because
    // there are no unsaved edits to ask about.
    ASSERT_TRUE(manager.set_active(QString::fromStdString(set_name), "other", ""));
    EXPECT_EQ(manager.get_current_instance_index(), 1);
    EXPECT_TRUE(manager.get_trigger_object()->is_power_up_view());
    // The activation reaches entry 0 too, although the manager stays on the power-up view.
    EXPECT_STREQ(session->get_trigger_at(0)->get_name(), "other");
    EXPECT_EQ(manager.get_trigger_object(), session->get_trigger_at(1));

    // A script names what does not exist: false, and the cache matches the session.
    EXPECT_FALSE(manager.set_active("older", "nope", ""));
    EXPECT_EQ(manager.get_current_instance_index(), 1);
    EXPECT_EQ(manager.get_trigger_object(), session->get_trigger_at(1));
    EXPECT_EQ(manager.get_signals(), session->get_signal_set_at(1));
    EXPECT_TRUE(seam.get_prompted().empty());
}

// ---- removal and expanded states

TEST_F(DataLogManagerTest, RemovalTakesLogsTriggersAndTheActiveInstanceAndSurvivesARefusal)
{
    const std::string set_name = first->get_global_signal_set()->get_name();
    const std::string trigger_name = first->get_global_signal_set()->get_global_trigger()->get_name();
    manager.remove_log_tree_item(set_name.c_str(), trigger_name.c_str(), "late");
    EXPECT_EQ(manager.get_num_logs(0, 0, 0), 1);
    EXPECT_STREQ(manager.get_log(), "early");
    // The depth of the path picks the target: with an empty log name, the trigger itself is
    // removed.
    manager.remove_log_tree_item(set_name.c_str(), "other", "");
    EXPECT_EQ(manager.get_num_triggers(0, 0), 1);
    // The shown trigger is refused; the cache is read anew and stays usable.
    manager.remove_log_tree_item(set_name.c_str(), trigger_name.c_str(), nullptr);
    EXPECT_EQ(manager.get_num_triggers(0, 0), 1);
    EXPECT_EQ(manager.get_trigger_object(), session->get_trigger_at(0));

    // An empty signal-set name removes the active instance, whatever the path names.
    manager.set_instance(2);
    const int entries = session->get_num_instances();
    manager.remove_log_tree_item("", "x", "y");
    EXPECT_EQ(session->get_num_instances(), entries - 1);
    EXPECT_EQ(session->get_data_session()->find_instance("second"), nullptr);
    // Compares through the manager's own index, so the test does not fix which entry becomes
    // active after the removal.
    EXPECT_EQ(manager.get_tx_instance(), session->get_instance_at(manager.get_current_instance_index()));
}

TEST_F(DataLogManagerTest, ARefusedDeleteSaysWhyAndKeepsWhatItNamed)
{
    const std::string set_name = first->get_global_signal_set()->get_name();
    const std::string trigger_name = first->get_global_signal_set()->get_global_trigger()->get_name();
    WEND_DATA_LOG* filled = first->get_global_signal_set()->get_global_trigger()->find_log("late");
    ASSERT_NE(filled, nullptr);
    // The hold blocks removal of the log and also of the trigger that contains it; both calls
    // below run while it is set.
    filled->set_held_by_acquisition(true);
    manager.remove_log_tree_item(set_name.c_str(), trigger_name.c_str(), "late");
    manager.remove_log_tree_item(set_name.c_str(), trigger_name.c_str(), nullptr);
    filled->set_held_by_acquisition(false);
    EXPECT_EQ(manager.get_num_logs(0, 0, 0), 2);
    std::vector<std::string> said;
    // Filtered by identifier, so other posted messages do not disturb the comparison.
    for (const MSG_RECORD& record : seam.get_posted()) {
        if (record.identifier == "WKARV_NOT_DELETED") {
            said.push_back(record.text);
        }
    }
    // The quoted path stops at the level that was asked for: three parts for the log, two for the
    // trigger, with the same reason in both.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "'" + set_name + "|" + trigger_name + "|late' was not deleted: An acquisition is filling the log",
                        "'" + set_name + "|" + trigger_name + "' was not deleted: An acquisition is filling the log"}));
}

TEST_F(DataLogManagerTest, ALogWithoutItsTriggerIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The call runs in a child process, so the abort does not end the test run. The text is
    // matched against what the child writes to its error output.
    EXPECT_DEATH(manager.remove_log_tree_item("set", "", "log"), "log_name == NULL");
}

TEST_F(DataLogManagerTest, ExpandedStatesGoToTheNamedItemWithoutMarkingTheSession)
{
    const QString instance = QString::fromLatin1(first->get_name());
    const QString set = QString::fromLatin1(first->get_global_signal_set()->get_name());
    manager.set_expanded(true, instance, "", "");
    manager.set_expanded(true, instance, set, "");
    manager.set_expanded(true, instance, set, "other");
    // An unknown instance name is ignored, with no failure, hint or modified mark.
    manager.set_expanded(true, "nobody", set, "other");
    bool expanded = false;
    EXPECT_TRUE(first->is_expanded());
    manager.get_signal_set_name_at(0, 0, &expanded);
    EXPECT_TRUE(expanded);
    manager.get_trigger_name_at(0, 0, 1, &expanded);
    EXPECT_TRUE(expanded);
    // The first trigger stays collapsed although its set and its sibling were expanded, so the
    // state is neither passed down nor shared.
    manager.get_trigger_name_at(0, 0, 0, &expanded);
    EXPECT_FALSE(expanded);
    EXPECT_FALSE(session->is_modified());
    EXPECT_TRUE(hints.take().empty());
}

// ---- getters

TEST_F(DataLogManagerTest, GettersAnswerFromTheLogWithDataElseFromTheSettings)
{
    // The newest log of the shown trigger: 128 samples, no trigger.
    int value = -7;
    EXPECT_TRUE(manager.get_data_sample_depth(&value, -1));
    EXPECT_EQ(value, 128);
    // The stored -1 is not handed out: the result is false and the value is set to 0.
    EXPECT_FALSE(manager.get_trigger_position(&value, -1));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(manager.get_data_segment_size(), 0); // captured unsegmented
    WEND_DATA_LOG* out = nullptr;
    EXPECT_TRUE(manager.is_data_available(true, -1, &out));
    EXPECT_EQ(out, manager.get_data_log());

    // The second instance has no log: the configured depth, no segments without segmentation.
    manager.set_instance(2);
    // The pointer still holds the first instance's log from the check above, so this also shows
    // that a negative answer resets it to null.
    EXPECT_FALSE(manager.is_data_available(false, -1, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(manager.get_data_sample_depth(&value, -1));
    // The value is filled in even though the result is false; the result only tells whether it
    // came from captured data.
    EXPECT_EQ(value, manager.get_signals()->get_sample_depth());
    EXPECT_EQ(manager.get_data_segment_size(), 0);
    EXPECT_FALSE(manager.get_trigger_position(&value, -1));
    // A configured segment size counts only while segmented acquisition is on.
    ASSERT_TRUE(manager.get_trigger_object()->get_data_trigger()->set_segment_size(16));
    EXPECT_EQ(manager.get_data_segment_size(), 0);
    ASSERT_TRUE(manager.get_trigger_object()->set_segmented_acquisition_mode(true));
    EXPECT_EQ(manager.get_data_segment_size(), 16);
    // By index, the first instance's log still answers.
    EXPECT_TRUE(manager.get_data_sample_depth(&value, 0));
    EXPECT_EQ(value, 128);

    // A trigger at sample 0 is a trigger.
    ASSERT_TRUE(session->set_active(0, nullptr, "other", "early"));
    // The activation above went straight to the session, so selecting the instance again lets the
    // manager pick up the new trigger and log.
    manager.set_instance(0);
    // Position 0 comes back here with true and earlier with false, so callers must test the result
    // and not the value.
    EXPECT_TRUE(manager.get_trigger_position(&value, -1));
    EXPECT_EQ(value, 0);

    // Without an instance nothing is there.
    manager.set_instance(-1);
    EXPECT_FALSE(manager.get_data_sample_depth(&value, -1));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(manager.get_data_segment_size(), 0);
    EXPECT_EQ(manager.get_log(), nullptr);
    EXPECT_EQ(manager.get_signal_set(), nullptr);
}

TEST_F(DataLogManagerTest, IndexGettersWalkTheCapturedDataTree)
{
    EXPECT_EQ(manager.get_num_signal_sets(0), 2);
    EXPECT_STREQ(manager.get_signal_set_name_at(0, 1, nullptr), "older");
    EXPECT_EQ(manager.get_num_triggers(0, 0), 2);
    EXPECT_STREQ(manager.get_trigger_name_at(0, 0, 1, nullptr), "other");
    EXPECT_EQ(manager.get_num_logs(0, 0, 0), 2);
    // Index 1 follows creation order: "early" first, then "late".
    EXPECT_STREQ(manager.get_log_name_at(0, 0, 0, 1), "late");
    // The power-up view shows the same captured data.
    EXPECT_EQ(manager.get_num_logs(1, 0, 0), 2);
    EXPECT_EQ(manager.get_num_signal_sets(2), 1);
    EXPECT_STREQ(manager.get_signal_set(), first->get_global_signal_set()->get_name());

    QString names = "before:";
    manager.get_signals_names(&names, first->get_name(), "older");
    // The text already in the string survives, so names are appended, each ending in a line break.
    // The two lookups that follow find nothing and must add nothing.
    EXPECT_EQ(names, QString("before:older\n"));
    manager.get_signals_names(&names, "nobody", "older");
    manager.get_signals_names(&names, first->get_name(), "nope");
    EXPECT_EQ(names, QString("before:older\n"));
}

}  // namespace
