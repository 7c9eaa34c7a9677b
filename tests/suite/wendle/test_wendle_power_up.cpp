// The power-up trigger of an instance: its view entry right after the instance, the file,
// and undo of switching it on and off.

#include "wendle_test_support.h"

#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wend_data_instance.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_node_types.h"

#include <functional>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for all tests here: a session saved under a temporary directory, holding two instances.
// Session indices count entries, not instances, so switching on a power-up view moves every later
// entry up by one; the tests name the index that holds at that moment.
class PowerUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = QDir(dir.path()).filePath("p.lmq").toStdString();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use first
        // and second without checking them.
        ASSERT_TRUE(session.create_session(path.c_str()));
        // The expected index 1 also checks that a new session already holds one instance, at index
        // 0.
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        // Pointers are kept because an index stops naming the same instance once a view is
        // inserted or taken away before it.
        first = session.get_instance_at(0);
        second = session.get_instance_at(1);
    }

    // The entries by kind and name: "name" for an instance, "name+" for its power-up view.
    std::vector<std::string> entries(const WEND_TX_SESSION& s) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < s.get_num_instances(); ++i)
            out.push_back(std::string(s.get_instance_at(i)->get_name()) + (s.is_power_up_view(i) ? "+" : ""));
        return out;
    }

    // The power-up trigger stored for an instance (null while off).
    static WEND_DATA_TRIGGER* stored_power_up(WEND_TX_INSTANCE* instance)
    {
        // Reads the data objects directly instead of the session's entry list, so a test can check
        // that both agree.
        return instance->get_data_instance()->get_global_signal_set()->get_power_up_trigger();
    }

    using NAMES = std::vector<std::string>;

    // Declared before session and so destroyed after it: the directory is removed only when the
    // session is gone.
    QTemporaryDir dir;
    std::string path;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    WEND_TX_INSTANCE* first = nullptr;
    WEND_TX_INSTANCE* second = nullptr;
};

TEST_F(PowerUpTest, ViewEntryFollowsItsInstanceAndShowsThePowerUpTrigger)
{
    const std::string first_name = first->get_name();
    // Starts from two entries; the new view takes index 1 and "second" moves from 1 to 2.
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    EXPECT_EQ(entries(session), (NAMES{first_name, first_name + "+", "second"}));
    EXPECT_TRUE(session.is_modified());

    WEND_TX_INSTANCE* view = session.get_instance_at(1);
    // With true as second argument the lookup gives the power-up view of the entry's instance:
    // indices 0 and 1 both lead to the same view, while index 2 is "second", which has none yet
    // and gives null.
    EXPECT_EQ(session.get_instance_at(0, true), view);
    EXPECT_EQ(session.get_instance_at(1, true), view);
    EXPECT_EQ(session.get_instance_at(2, true), nullptr);
    // The view is a separate WEND_TX_INSTANCE over the same data instance, so there are two
    // entries but one set of data.
    EXPECT_EQ(view->get_data_instance(), first->get_data_instance());
    // Same signals, other trigger.
    EXPECT_EQ(session.get_signal_set_at(1)->get_data_signal_set(), session.get_signal_set_at(0)->get_data_signal_set());
    ASSERT_NE(session.get_trigger_at(1), nullptr);
    EXPECT_EQ(session.get_trigger_at(1)->get_data_trigger(), stored_power_up(first));
    EXPECT_NE(session.get_trigger_at(1)->get_data_trigger(), session.get_trigger_at(0)->get_data_trigger());
    EXPECT_TRUE(session.get_trigger_at(1)->is_power_up_view());
    EXPECT_FALSE(session.get_trigger_at(0)->is_power_up_view());
    EXPECT_NE(session.get_trigger_at(1)->get_state_machine_object(), nullptr);

    // Both entries of the instance answer for its power-up trigger; the other one does not.
    EXPECT_TRUE(session.is_power_up_trigger(0));
    EXPECT_TRUE(session.is_power_up_trigger(1));
    EXPECT_FALSE(session.is_power_up_trigger(2));
    // Index 3 is one past the three entries; the query answers false for it.
    EXPECT_FALSE(session.is_power_up_trigger(3));

    // Switching the last instance on appends its view; a view is never removed on its own.
    ASSERT_TRUE(session.set_power_up_trigger_mode(2, true));
    EXPECT_EQ(entries(session), (NAMES{first_name, first_name + "+", "second", "second+"}));
    EXPECT_FALSE(session.remove_lumascope_instance(3));

    // A view index stands for its instance: switching on again changes nothing, off takes the view away.
    ASSERT_TRUE(session.set_power_up_trigger_mode(1, true));
    // Comparing the pointer shows that the view was kept, not replaced by an equal one.
    EXPECT_EQ(session.get_instance_at(1), view);
    ASSERT_TRUE(session.set_power_up_trigger_mode(1, false));
    EXPECT_EQ(entries(session), (NAMES{first_name, "second", "second+"}));
    EXPECT_EQ(stored_power_up(first), nullptr);
    EXPECT_FALSE(session.is_power_up_trigger(0));

    // Three entries are left, so 3 is the first index past the end and -1 the last one before the
    // start. A refused call must also leave an error text.
    for (int bad : {-1, 3, 100}) {
        EXPECT_FALSE(session.set_power_up_trigger_mode(bad, true)) << bad;
        EXPECT_FALSE(session.get_last_error().empty());
    }
}

TEST_F(PowerUpTest, FileKeepsThePowerUpTriggerAndSavesAgainToTheSameBytes)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    // From here the two triggers of the instance get different settings, so that a load which
    // mixes them up or reads one into both is noticed.
    ASSERT_TRUE(power_up->set_segment_size(4));
    power_up->get_data_trigger()->set_advanced_trigger_expression(0, "p", true);
    static_cast<TEST_OBJECT*>(power_up->get_state_machine_object())->attributes = {{"flow", "power-up flow"}};
    static_cast<TEST_OBJECT*>(session.get_trigger_at(0)->get_state_machine_object())->attributes = {
        {"flow", "normal flow"}};
    ASSERT_TRUE(session.save_session(path.c_str())) << session.get_last_error();
    const QByteArray saved = read_all(QString::fromStdString(path));
    // The trailing space limits the match to an opening tag with attributes; the closing tag does
    // not count. One match is right because only one of the two instances is switched on.
    EXPECT_EQ(saved.count("<power_up_trigger "), 1);

    // A second session with its own TEST_OBJECT, so what is checked below has to come from the
    // file.
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path.c_str())) << reopened.get_last_error();
    EXPECT_EQ(entries(reopened), entries(session));
    ASSERT_TRUE(reopened.is_power_up_view(1));
    WEND_TX_TRIGGER* read_back = reopened.get_trigger_at(1);
    EXPECT_TRUE(read_back->is_power_up_view());
    EXPECT_EQ(read_back->get_segment_size(), 4);
    // The normal trigger was never given a segment size, so the 4 of the power-up trigger must not
    // show up here.
    EXPECT_EQ(reopened.get_trigger_at(0)->get_segment_size(), 0);
    EXPECT_STREQ(read_back->get_data_trigger()->get_advanced_trigger_expression(0, true), "p");
    EXPECT_EQ(static_cast<TEST_OBJECT*>(read_back->get_state_machine_object())->attributes,
              (std::vector<std::pair<std::string, std::string>>{{"flow", "power-up flow"}}));
    EXPECT_EQ(static_cast<TEST_OBJECT*>(reopened.get_trigger_at(0)->get_state_machine_object())->attributes,
              (std::vector<std::pair<std::string, std::string>>{{"flow", "normal flow"}}));

    // The second save is made from the loaded data alone. Equal bytes mean that loading lost,
    // added or reordered nothing that the writer puts out.
    const std::string again = QDir(dir.path()).filePath("again.lmq").toStdString();
    ASSERT_TRUE(reopened.save_session(again.c_str())) << reopened.get_last_error();
    EXPECT_EQ(read_all(QString::fromStdString(again)), saved);

    // Switched off, the file holds no power-up trigger any more.
    ASSERT_TRUE(reopened.set_power_up_trigger_mode(0, false));
    ASSERT_TRUE(reopened.save_session(again.c_str()));
    // Searches for the bare name, without bracket or space, so a leftover closing tag or attribute
    // would be found too.
    EXPECT_FALSE(read_all(QString::fromStdString(again)).contains("power_up_trigger"));
}

TEST_F(PowerUpTest, SwitchingOnAndOffIsOneStepEachAndBringsBackTheSameObjects)
{
    const std::string name = first->get_name();
    // begin_action and end_action bracket the change into one undo step; the end of this test
    // shows that without them no step is made.
    first->begin_action();
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    first->end_action();
    // These three pointers are compared after each undo and redo: the history has to put back the
    // same objects, since others may still hold them.
    WEND_TX_INSTANCE* view = session.get_instance_at(1);
    WEND_TX_TRIGGER* trigger = view->get_trigger();
    WEND_DATA_TRIGGER* data = trigger->get_data_trigger();

    // An edit in the view lands in the instance's history, after the switch.
    view->begin_action();
    ASSERT_TRUE(trigger->set_segment_size(8));
    view->end_action();
    EXPECT_TRUE(first->is_undo_available());

    // The view and its instance share one history, so undo on the view takes back the latest step,
    // the segment size, and leaves the view in place.
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(trigger->get_segment_size(), 0);
    EXPECT_EQ(session.get_instance_at(1), view);
    // This undo takes the view itself out of the session while running on it, so the view has to
    // outlive its removal.
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(entries(session), (NAMES{name, "second"}));
    EXPECT_FALSE(session.is_power_up_trigger(0));
    EXPECT_EQ(stored_power_up(first), nullptr);
    EXPECT_FALSE(first->is_undo_available());
    // What the undo took away is still usable by whoever holds it.
    EXPECT_STREQ(trigger->get_name(), data->get_name());

    // Two redos replay the steps in their first order: the switch brings the view back, then the
    // segment size returns to 8.
    ASSERT_TRUE(first->redo());
    ASSERT_TRUE(first->redo());
    EXPECT_EQ(session.get_instance_at(1), view);
    EXPECT_EQ(stored_power_up(first), data);
    EXPECT_EQ(trigger->get_segment_size(), 8);

    // Switching off inside an action: undo brings back the same view with its settings.
    first->begin_action();
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, false));
    first->end_action();
    EXPECT_EQ(entries(session), (NAMES{name, "second"}));
    ASSERT_TRUE(first->undo());
    EXPECT_EQ(entries(session), (NAMES{name, name + "+", "second"}));
    EXPECT_EQ(session.get_instance_at(1), view);
    EXPECT_EQ(stored_power_up(first), data);
    EXPECT_EQ(trigger->get_segment_size(), 8);
    ASSERT_TRUE(first->redo());
    EXPECT_EQ(session.get_num_instances(), 2);
    // A view that is out of the list has index -1, although the object still exists.
    EXPECT_EQ(session.get_instance_index(view), -1);

    // Outside an action the switch marks the document but leaves no step.
    ASSERT_TRUE(first->undo());
    // Three steps stand in the history: on, segment size 8, off. The undos take them back in
    // reverse, which leaves the instance without a view and the history empty.
    ASSERT_TRUE(first->undo());
    ASSERT_TRUE(first->undo());
    EXPECT_FALSE(first->is_undo_available());
    // Saved before the switch so that the modified mark checked below can be put down to the
    // switch and not to the earlier edits.
    ASSERT_TRUE(session.save_session(path.c_str()));
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    EXPECT_TRUE(session.is_modified());
    EXPECT_FALSE(first->is_undo_available());
}

TEST_F(PowerUpTest, RemovingAnInstanceTakesItsViewAlongAndUndoRestoresBoth)
{
    const std::string name = first->get_name();
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_INSTANCE* view = session.get_instance_at(1);

    // The action is opened on the instance that stays, so the step lands in a history that can
    // still be reached once the first instance is gone.
    second->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(0));
    second->end_action();
    EXPECT_EQ(entries(session), (NAMES{"second"}));
    EXPECT_FALSE(session.is_power_up_trigger(0));

    ASSERT_TRUE(second->undo());
    EXPECT_EQ(entries(session), (NAMES{name, name + "+", "second"}));
    EXPECT_EQ(session.get_instance_at(1), view);
    ASSERT_TRUE(second->redo());
    EXPECT_EQ(entries(session), (NAMES{"second"}));
}

} // namespace

namespace {
using CompileRecordTest = PowerUpTest;

// Sets only the name and the tap mode; the other fields keep the defaults of WEND_DATA_NODE.
WEND_DATA_NODE tapped(const char* name, int tap_mode)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.tap_mode = tap_mode;
    return node;
}

// The CRC covers what a compile builds, the compile record tells compile from reroute, and
// both the record and the instance's place on the device survive the file.
TEST_F(CompileRecordTest, CrcAndCompileRecordTellCompileFromReroute)
{
    WEND_DATA_INSTANCE* data = first->get_data_instance();
    WEND_DATA_SIGNAL_SET* set = data->get_global_signal_set();
    WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
    // One row of each tap mode, so that the cases below can change the pre-synthesis and the
    // post-fitting part separately.
    trigger->get_nodes().insert_row(0, tapped("a", WEND_TAP_PRE_SYNTHESIS));
    trigger->get_nodes().insert_row(1, tapped("b", WEND_TAP_POST_FITTING));
    // Both flags start as true, so a check that returned without writing them would fail the test.
    bool compile = true;
    bool reroute = true;
    EXPECT_TRUE(session.check_instance_compilation_type_at(0, &compile, &reroute));
    EXPECT_FALSE(compile || reroute) << "no record: nothing needed";

    // Recorded after the rows are in place: this is the state that each case departs from and
    // returns to.
    data->record_compile();
    const uint32_t crc = trigger->get_crc_value(false);
    // Conditions do not enter the CRC; the power-up trigger answers its instance's.
    ASSERT_TRUE(trigger->set_trigger_level_count(3));
    EXPECT_EQ(trigger->get_crc_value(false), crc);
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    EXPECT_EQ(set->get_power_up_trigger()->get_crc_value(false), crc);

    struct Case {
        const char* what;
        std::function<void()> change, back;
        bool compile, reroute;
    };
    // Copies taken before any change. The lambdas capture them by reference, so they must live as
    // long as cases does.
    WEND_DATA_NODE row0 = trigger->get_nodes().at(0), row1 = trigger->get_nodes().at(1);
    // Only the renamed post-fitting row asks for a reroute; the other four ask for a compile, and
    // no case asks for both. The back steps write fixed values such as depth 128 and RAM type 0,
    // which must equal the starting ones or the last CRC check in the loop fails.
    const std::vector<Case> cases = {
        {"post-fitting row renamed", [&] { trigger->get_nodes().set_row(1, tapped("c", WEND_TAP_POST_FITTING)); },
         [&] { trigger->get_nodes().set_row(1, row1); }, false, true},
        {"pre-synthesis row renamed", [&] { trigger->get_nodes().set_row(0, tapped("c", WEND_TAP_PRE_SYNTHESIS)); },
         [&] { trigger->get_nodes().set_row(0, row0); }, true, false},
        {"sample depth", [&] { set->set_sample_depth(4096); }, [&] { set->set_sample_depth(128); }, true, false},
        {"RAM type", [&] { set->set_quennel_ram_type(3); }, [&] { set->set_quennel_ram_type(0); }, true, false},
        {"segmentation", [&] { trigger->get_acquisition().segmented = true; },
         [&] { trigger->get_acquisition().segmented = false; }, true, false},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_NE(trigger->get_crc_value(false), crc) << c.what;
        ASSERT_TRUE(session.check_instance_compilation_type_at(0, &compile, &reroute));
        EXPECT_EQ(compile, c.compile) << c.what;
        EXPECT_EQ(reroute, c.reroute) << c.what;
        c.back();
        // The old CRC returning shows that it depends on the present settings alone, and that the
        // next case starts from the recorded state.
        EXPECT_EQ(trigger->get_crc_value(false), crc) << c.what;
    }

    // Two different values, so an index and a version swapped in the file would be noticed.
    data->get_node_info()->set_node_index(5);
    data->get_node_info()->set_node_version(1);
    ASSERT_TRUE(session.save_session(path.c_str())) << session.get_last_error();
    WEND_TX_SESSION reopened{new TEST_OBJECT, true};
    ASSERT_TRUE(reopened.open_session(path.c_str())) << reopened.get_last_error();
    const WEND_DATA_INSTANCE* back = reopened.get_instance_at(0)->get_data_instance();
    EXPECT_EQ(back->get_node_info()->get_node_index(), 5u);
    EXPECT_EQ(back->get_node_info()->get_node_version(), 1u);
    EXPECT_TRUE(back->get_compile_record().present);
    EXPECT_EQ(back->get_compile_record().pre_synthesis, data->get_compile_record().pre_synthesis);
    EXPECT_EQ(back->get_compile_record().post_fitting, data->get_compile_record().post_fitting);
    EXPECT_EQ(reopened.get_trigger_at(0)->get_data_trigger()->get_crc_value(false), crc);
    // The last case, segmentation, left compile true, so the false expected here has to be written
    // by this call: the loaded settings match the loaded record.
    ASSERT_TRUE(reopened.check_instance_compilation_type_at(0, &compile, &reroute));
    EXPECT_FALSE(compile || reroute);
}
}  // namespace
