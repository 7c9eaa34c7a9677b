// Trigger-in and trigger-out settings of a trigger: undoable setters, the file, and
// duplication between a trigger and its power-up trigger.

#include "wendle_test_support.h"

#include "wend_data_session.h"
#include "wend_data_trigger_level_type.h"
#include "wend_file_reader.h"
#include "wend_data_instance.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_instance_names.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Fixture for tests that work on one trigger. Each test gets a fresh session of two instances:
// index 0 is the one under test, and "second" at index 1 gives the instance fields a real name to
// point at. Settings are written through the trigger in and out interfaces when undo or refusal
// matters, and straight into the data trigger when only the stored value does.
class TriggerInOutTest : public ::testing::Test
{
protected:
    // The ASSERTs stop only this function when they fail, but gtest then skips the test body, so
    // the two pointers are not used while still null.
    void SetUp() override
    {
        path = QDir(dir.path()).filePath("t.lmq").toStdString();
        ASSERT_TRUE(session.create_session(path.c_str()));
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        // Fetched after the second instance exists, so nothing done to the instance list here can
        // come between the lookup and its use in a test.
        instance = session.get_instance_at(0);
        trigger = session.get_trigger_at(0);
    }

    // Members are destroyed in reverse order, so the session goes first and the directory holding
    // its file is removed last. Keep this declared before the session.
    QTemporaryDir dir;
    std::string path;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    WEND_TX_INSTANCE* instance = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
};

TEST_F(TriggerInOutTest, ANewTriggerHasItsDefaults)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = trigger->get_trigger_in();
    WEND_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
    EXPECT_FALSE(in->is_enabled());
    EXPECT_EQ(in->get_source(), WEND_TRIGGER_IO_PIN);
    // No node is named yet, and still the node counts as valid. Validity is a flag of its own that
    // has to be cleared explicitly.
    EXPECT_STREQ(in->get_node_name(), "");
    EXPECT_TRUE(in->is_node_valid());
    EXPECT_EQ(in->get_condition(), WEND_CTYPE_DONT_CARE);
    EXPECT_FALSE(out->is_enabled());
    EXPECT_EQ(out->get_condition(), WEND_CTYPE_ACTIVE_HIGH);
    EXPECT_EQ(out->get_instance_tooltip(), "");
    // -1 is the latency of a trigger that has none stored. It is also the lowest value the file
    // accepts: the test of bad stored settings shows -2 refused.
    EXPECT_EQ(trigger->get_data_trigger()->get_trigger_out_latency_delay(), -1);
    EXPECT_FALSE(session.is_tx_gen2());
}

TEST_F(TriggerInOutTest, SettersRefuseValuesOutsideTheirRange)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = trigger->get_trigger_in();
    WEND_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
    // Clears whatever the set-up left behind, so that the final check speaks only of the setters
    // called here.
    session.set_modified(false);
    // The source range of a trigger in is narrower than the destination range of a trigger out: 4
    // is refused here, while destinations 4 and 5 are accepted in other tests.
    EXPECT_FALSE(in->set_source(4));
    EXPECT_FALSE(in->set_source(-1));
    EXPECT_FALSE(in->set_condition(24));
    EXPECT_FALSE(out->set_destination_selected(1, true));  // a node is no destination
    EXPECT_FALSE(out->set_destination_selected(6, true));
    EXPECT_FALSE(out->is_destination_selected(99));
    EXPECT_FALSE(out->set_vsk_event_index(-1));
    // A setter returns false for a value already held as well as for one out of range. Callers
    // must therefore read false as "nothing changed", not as an error.
    EXPECT_FALSE(in->set_pin_name(""));  // unchanged
    EXPECT_FALSE(session.is_modified());
}

TEST_F(TriggerInOutTest, AChangeInsideAnActionIsOneUndoStep)
{
    WEND_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
    // The three setters touch both the trigger out and the trigger in of one instance. The action
    // around them is what joins them into a single step, so one undo below has to take back all
    // three.
    ASSERT_TRUE(instance->begin_action());
    EXPECT_TRUE(out->set_destination_selected(2, true));
    EXPECT_TRUE(out->set_instance_name("second"));
    EXPECT_TRUE(trigger->get_trigger_in()->set_node_name("u1|q"));
    ASSERT_TRUE(instance->end_action());
    EXPECT_TRUE(session.is_modified());
    // The tooltip was empty by default. With the instance destination selected and named, it
    // quotes the name.
    EXPECT_NE(out->get_instance_tooltip().find("\"second\""), std::string::npos);

    // A single undo returns the destination, the instance name and the node name together. The
    // redo must likewise bring back more than the last change made.
    ASSERT_TRUE(instance->undo());
    EXPECT_FALSE(out->is_destination_selected(2));
    EXPECT_STREQ(out->get_instance_name(), "");
    EXPECT_STREQ(trigger->get_trigger_in()->get_node_name(), "");
    ASSERT_TRUE(instance->redo());
    EXPECT_TRUE(out->is_destination_selected(2));
    EXPECT_STREQ(trigger->get_trigger_in()->get_node_name(), "u1|q");
}

TEST_F(TriggerInOutTest, SettingsLatencyAndGenerationSurviveTheFile)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = trigger->get_trigger_in();
    WEND_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
    // Values are chosen to leave the defaults wherever those are known, for example enabled goes
    // from false to true and node valid from true to false. A field lost in the file would come
    // back as its default and fail the comparison.
    in->set_enabled(true);
    in->set_source(WEND_TRIGGER_IO_NODE);
    in->set_pin_name("pin_a");
    in->set_node_name("u1|q\x01");  // a text XML cannot carry
    in->set_node_post_fitting(true);
    in->set_node_valid(false);
    in->set_instance_name("second");
    in->set_condition(WEND_CTYPE_FALLING_EDGE);
    out->set_enabled(true);
    // Two destinations that are not neighbours, so the stored list has to keep each one separately
    // and not just the first, the last or a range.
    out->set_destination_selected(0, true);
    out->set_destination_selected(5, true);
    out->set_pin_name("pin_b");
    out->set_vsk_event_index(7);
    out->set_condition(WEND_CTYPE_ACTIVE_LOW);
    // Latency and generation are set on the data objects directly, since this test is about what
    // the file keeps and not about undo.
    trigger->get_data_trigger()->set_trigger_out_latency_delay(3);
    session.get_data_session()->set_tx_gen2(true);
    // Copies by value, taken before the session closes. The objects behind the interfaces belong
    // to that session and must not be read after close_session.
    const WEND_DATA_TRIGGER_IN saved_in = trigger->get_data_trigger()->get_trigger_in();
    const WEND_DATA_TRIGGER_OUT saved_out = trigger->get_data_trigger()->get_trigger_out();
    ASSERT_TRUE(session.save_session(path.c_str())) << session.get_last_error();
    session.close_session();

    // A second session object reads the file, so nothing can survive merely by staying in the
    // memory of the first. The fixture's instance and trigger pointers are not used from here on.
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path.c_str())) << reopened.get_last_error();
    WEND_DATA_TRIGGER* data = reopened.get_trigger_at(0)->get_data_trigger();
    EXPECT_TRUE(data->get_trigger_in() == saved_in);
    EXPECT_TRUE(data->get_trigger_out() == saved_out);
    // Comparing with saved_in alone would also pass if the setter had altered the text before it
    // was saved. The literal shows that the control character itself went through the setter, the
    // file and the reader.
    EXPECT_EQ(data->get_trigger_in().node_name, "u1|q\x01");
    // Checked on its own because the latency is read from the trigger and not from the trigger out
    // value compared above.
    EXPECT_EQ(data->get_trigger_out_latency_delay(), 3);
    EXPECT_TRUE(reopened.is_tx_gen2());
    // The other instance kept its defaults.
    EXPECT_TRUE(reopened.get_trigger_at(1)->get_data_trigger()->get_trigger_in() == WEND_DATA_TRIGGER_IN());
}

TEST_F(TriggerInOutTest, BadStoredSettingsAreRefused)
{
    // Each body holds one bad value inside an otherwise minimal session, so a refusal can only
    // come from that value. In "1 9" the 1 is the node, which the setter refuses too, and 9 is
    // past the last destination; "x" is no number at all.
    const char* const bodies[] = {
        "<trigger_out destinations=\"1 9\"/>",
        "<trigger_out destinations=\"x\"/>",
        "<trigger_in source=\"5\"/>",
        "<trigger_in condition=\"24\"/>",
        "<trigger_out latency=\"-2\"/>",
        "<trigger_out vsk_event=\"-1\"/>",
    };
    for (const char* body : bodies) {
        const std::string file = std::string("<lumascope_session format=\"1\"><instance name=\"a\" version=\"4\">"
                                             "<signal_set name=\"s\"><trigger name=\"t\">") +
                                 body + "</trigger></signal_set></instance></lumascope_session>";
        std::string error;
        // A refusal has two halves: no session data is returned, and the error text is filled. The
        // error string is new in each round, so a message from an earlier body cannot satisfy the
        // second check.
        EXPECT_EQ(WEND_FILE_READER::read_bytes(file.data(), file.size(), &error), nullptr) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST_F(TriggerInOutTest, DuplicationCopiesTheShownTriggerToTheOtherInOneStep)
{
    // Turning the mode on puts the power-up view directly after its instance, so index 1 is now
    // the view and "second" has moved to index 2.
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    ASSERT_TRUE(session.is_power_up_view(1));
    WEND_DATA_TRIGGER* normal = trigger->get_data_trigger();
    // The count comes first because levels are numbered from 0: with a count of 3, level 2 is the
    // last one and can then be given a type and an expression.
    normal->set_trigger_level_count(3);
    normal->set_trigger_level_type(2, WEND_LTYPE_ADVANCED);
    // The last argument chooses which of a level's two expressions is meant: false for the normal
    // one, true for the power-up one.
    normal->set_advanced_trigger_expression(2, "a && b", false);
    normal->set_segment_size(64);
    normal->get_acquisition().trigger_position = WEND_TRIGGER_POSITION_POST;
    trigger->get_trigger_in()->set_pin_name("pin_a");
    trigger->get_trigger_out()->set_destination_selected(4, true);
    // The node is inserted once, through the normal trigger, yet the power-up trigger can be asked
    // for its condition at the same position. The node list is common to both, while the condition
    // is held per trigger.
    ASSERT_TRUE(trigger->insert_node("a", WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, false));
    ASSERT_TRUE(trigger->set_node_trigger_condition(0, 0, WEND_CTYPE_HIGH, true));
    // Guards the later check: the power-up condition must still be at its default, or finding HIGH
    // after the duplication would prove nothing.
    ASSERT_EQ(power_up->get_node_trigger_condition(0, 0), WEND_CTYPE_DONT_CARE);

    // Only the duplication sits between begin and end. The preparation above stays outside, so the
    // undo below returns the power-up trigger to its defaults and leaves the normal trigger with
    // its three levels.
    ASSERT_TRUE(instance->begin_action());
    ASSERT_TRUE(session.duplicate_trigger_to_other(0));
    ASSERT_TRUE(instance->end_action());
    WEND_DATA_TRIGGER* copy = power_up->get_data_trigger();
    EXPECT_EQ(copy->get_trigger_level_count(), 3);
    EXPECT_EQ(copy->get_trigger_level_type(2), WEND_LTYPE_ADVANCED);
    EXPECT_STREQ(copy->get_advanced_trigger_expression(2, false), "a && b");
    EXPECT_EQ(copy->get_segment_size(), 64);
    EXPECT_EQ(copy->get_acquisition().trigger_position, WEND_TRIGGER_POSITION_POST);
    EXPECT_STREQ(power_up->get_trigger_in()->get_pin_name(), "pin_a");
    EXPECT_TRUE(power_up->get_trigger_out()->is_destination_selected(4));
    EXPECT_EQ(power_up->get_node_trigger_condition(0, 0), WEND_CTYPE_HIGH);

    // The copy pointer is read again after the undo, so this relies on undo restoring the same
    // data object in place and not replacing it.
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(power_up->get_node_trigger_condition(0, 0), WEND_CTYPE_DONT_CARE);
    EXPECT_EQ(copy->get_trigger_level_count(), 1);
    EXPECT_EQ(copy->get_segment_size(), 0);
    EXPECT_EQ(copy->get_acquisition().trigger_position, WEND_TRIGGER_POSITION_PRE);
    EXPECT_STREQ(power_up->get_trigger_in()->get_pin_name(), "");
    // The power-up trigger is still there: only the copy was one step.
    EXPECT_TRUE(session.is_power_up_trigger(0));

    // From the view the copy goes the other way.
    power_up->get_trigger_in()->set_condition(WEND_CTYPE_HIGH);
    // The index passed is the trigger to copy from. Index 1 is the view, so the normal trigger is
    // the target. Its level count drops from 3 to 1, because the undo above left the power-up
    // trigger with one level.
    ASSERT_TRUE(session.duplicate_trigger_to_other(1));
    EXPECT_EQ(trigger->get_trigger_in()->get_condition(), WEND_CTYPE_HIGH);
    EXPECT_EQ(normal->get_trigger_level_count(), 1);
}

// Each field of a level and of the acquisition settings, made to differ on its own: the pair
// compares unequal, and the duplication (one step only when something differs) copies it.
TEST_F(TriggerInOutTest, DuplicationSeesAndCopiesEveryFieldOfALevelAndOfTheAcquisition)
{
    // Both triggers start out equal in the fields listed below, which lets every round begin from
    // a pair without differences.
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_DATA_TRIGGER* normal = trigger->get_data_trigger();
    WEND_DATA_TRIGGER* copy = session.get_trigger_at(1)->get_data_trigger();
    using T = WEND_DATA_TRIGGER;
    // The order matters, as changes pile up on the normal trigger. "has expression" stores an
    // empty text, which turns on the flag but leaves the text equal; the next entry then changes
    // only the text to 'a'. Swapped, the text entry would change both at once and the flag entry
    // would reset the text.
    const struct FIELD
    {
        const char* name;
        // The setter takes the trigger by plain reference because most entries write through
        // get_acquisition, which hands out the stored settings themselves.
        std::function<void(T&)> set;
        // Every field is read as a string so that flags, enums and texts fit one table. A flag
        // becomes "0" or "1".
        std::function<std::string(const T&)> read;
    } fields[] = {
        {"level type", [](T& t) { t.set_trigger_level_type(0, WEND_LTYPE_ADVANCED); },
         [](const T& t) { return std::to_string(t.get_level_data(0).type); }},
        {"has expression", [](T& t) { t.set_advanced_trigger_expression(0, "", false); },
         [](const T& t) { return std::to_string(t.get_level_data(0).has_expression); }},
        {"expression", [](T& t) { t.set_advanced_trigger_expression(0, "'a'", false); },
         [](const T& t) { return t.get_level_data(0).expression; }},
        {"has power-up expression", [](T& t) { t.set_advanced_trigger_expression(0, "", true); },
         [](const T& t) { return std::to_string(t.get_level_data(0).has_power_up_expression); }},
        {"power-up expression", [](T& t) { t.set_advanced_trigger_expression(0, "'b'", true); },
         [](const T& t) { return t.get_level_data(0).power_up_expression; }},
        {"segmented", [](T& t) { t.get_acquisition().segmented = true; },
         [](const T& t) { return std::to_string(t.get_acquisition().segmented); }},
        {"input port", [](T& t) { t.get_acquisition().storage_qualifier_input_port = "p"; },
         [](const T& t) { return t.get_acquisition().storage_qualifier_input_port; }},
        {"input port post-fitting", [](T& t) { t.get_acquisition().storage_qualifier_input_port_post_fitting = true; },
         [](const T& t) { return std::to_string(t.get_acquisition().storage_qualifier_input_port_post_fitting); }},
        {"input port invalid", [](T& t) { t.get_acquisition().storage_qualifier_input_port_invalid = true; },
         [](const T& t) { return std::to_string(t.get_acquisition().storage_qualifier_input_port_invalid); }},
        {"qualifier disabled", [](T& t) { t.get_acquisition().storage_qualifier_disabled = true; },
         [](const T& t) { return std::to_string(t.get_acquisition().storage_qualifier_disabled); }},
        {"state-based flow", [](T& t) { t.get_acquisition().state_based_flow = true; },
         [](const T& t) { return std::to_string(t.get_acquisition().state_based_flow); }},
        {"trigger position", [](T& t) { t.get_acquisition().trigger_position = WEND_TRIGGER_POSITION_CENTER; },
         [](const T& t) { return std::to_string(t.get_acquisition().trigger_position); }},
    };
    for (const FIELD& f : fields) {
        SCOPED_TRACE(f.name);
        f.set(*normal);
        // Proves that the setter really made a difference. Without it, a field that was already
        // equal would pass the checks below without being copied.
        ASSERT_NE(f.read(*normal), f.read(*copy));
        // It is enough that one of the two comparisons sees the change, since a field lives either
        // in the level or in the acquisition settings. A field left out of its operator== would
        // make both compare equal and fail here.
        EXPECT_FALSE(normal->get_level_data(0) == copy->get_level_data(0) &&
                     normal->get_acquisition() == copy->get_acquisition());
        ASSERT_TRUE(instance->begin_action());
        ASSERT_TRUE(session.duplicate_trigger_to_other(0));
        ASSERT_TRUE(instance->end_action());
        EXPECT_EQ(f.read(*copy), f.read(*normal));
        // Equality after the copy also resets the pair for the next round, where again just one
        // field may differ.
        EXPECT_TRUE(normal->get_level_data(0) == copy->get_level_data(0));
        EXPECT_TRUE(normal->get_acquisition() == copy->get_acquisition());
    }
}

TEST_F(TriggerInOutTest, DuplicationNeedsAPowerUpTrigger)
{
    // Index 0 exists but has no power-up trigger; index 7 is past the two instances of the
    // session. Both are refused.
    EXPECT_FALSE(session.duplicate_trigger_to_other(0));
    EXPECT_FALSE(session.duplicate_trigger_to_other(7));
    EXPECT_FALSE(session.get_last_error().empty());
}

// Every trigger of the session holds names of instances in its trigger in and out: the global
// one, another trigger of the set and the power-up trigger alike follow a rename and a delete
// of the instance they name, as one undoable step; a name of another instance stays.
TEST_F(TriggerInOutTest, RenameAndDeleteReachEveryTriggerNamingTheInstance)
{
    // Done before the data pointers are fetched, as get_power_up_trigger has something to return
    // only once the mode is on.
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_DATA_INSTANCE* first = session.get_data_session()->get_instance_at(0);
    WEND_DATA_SIGNAL_SET* set = first->get_global_signal_set();
    WEND_DATA_TRIGGER* global = set->get_global_trigger();
    WEND_DATA_TRIGGER* other = set->create_trigger("other");
    WEND_DATA_TRIGGER* power_up = set->get_power_up_trigger();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(power_up, nullptr);
    // Written straight into the data, so this preparation is not part of the steps undone below.
    // The trigger in is reset first, which makes it equal in all three triggers; the last check of
    // this test relies on that.
    for (WEND_DATA_TRIGGER* t : {global, other, power_up}) {
        t->get_trigger_in() = WEND_DATA_TRIGGER_IN();
        t->get_trigger_in().enabled = true;
        t->get_trigger_in().source = WEND_TRIGGER_IO_INSTANCE;
        t->get_trigger_in().instance_name = "second";
        t->get_trigger_out().enabled = true;
        t->get_trigger_out().selected[WEND_TRIGGER_IO_INSTANCE] = true;
        t->get_trigger_out().instance_name = "second";
    }
    // Naming someone else: left alone.
    other->get_trigger_out().instance_name = "elsewhere";
    // Kept for the expected paths further down, which are built from the instance and signal set
    // names instead of spelling them out.
    const std::string name = first->get_name();
    const std::string set_name = set->get_name();
    // Copies by value, to compare whole settings after the undo and so catch a field that the undo
    // forgot.
    const WEND_DATA_TRIGGER_IN in_before = global->get_trigger_in();
    const WEND_DATA_TRIGGER_OUT out_before = global->get_trigger_out();

    ASSERT_TRUE(instance->begin_action());
    // Renames only the fields that hold the name. The instance itself keeps its name here, so the
    // test sees the effect on the triggers alone.
    wend_rename_instance_fields(&session, "second", "third");
    ASSERT_TRUE(instance->end_action());
    for (WEND_DATA_TRIGGER* t : {global, other, power_up})
        EXPECT_EQ(t->get_trigger_in().instance_name, "third") << t->get_name();
    EXPECT_EQ(global->get_trigger_out().instance_name, "third");
    EXPECT_EQ(power_up->get_trigger_out().instance_name, "third");
    EXPECT_EQ(other->get_trigger_out().instance_name, "elsewhere");
    ASSERT_TRUE(instance->undo());
    for (WEND_DATA_TRIGGER* t : {global, other, power_up})
        EXPECT_EQ(t->get_trigger_in().instance_name, "second") << t->get_name();
    EXPECT_EQ(power_up->get_trigger_out().instance_name, "second");
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(power_up->get_trigger_out().instance_name, "third");
    // Returns the fields to "second", since the delete below looks for that name and would find
    // nothing under "third".
    ASSERT_TRUE(instance->undo());

    ASSERT_TRUE(instance->begin_action());
    // Besides emptying the fields, the call reports each one it emptied, so that a caller can tell
    // the user where the name was used.
    const std::vector<WEND_FORGOTTEN_INSTANCE_FIELD> forgotten = wend_forget_instance_fields(&session, "second");
    ASSERT_TRUE(instance->end_action());
    std::vector<std::pair<std::string, bool>> where;
    for (const WEND_FORGOTTEN_INSTANCE_FIELD& f : forgotten)
        where.emplace_back(f.trigger, f.trigger_out);
    // The bool is true for a trigger out. A global trigger is listed by its instance name alone,
    // another trigger by instance, set and trigger joined with bars, and the power-up trigger with
    // a suffix. The trigger out of "other" is absent because it names "elsewhere", which leaves
    // five entries out of six fields.
    EXPECT_EQ(where, (std::vector<std::pair<std::string, bool>>{{name, false},
                                                               {name, true},
                                                               {name + "|" + set_name + "|other", false},
                                                               {name + " (power-up)", false},
                                                               {name + " (power-up)", true}}));
    for (WEND_DATA_TRIGGER* t : {global, other, power_up}) {
        SCOPED_TRACE(t->get_name());
        // A trigger in has a single source, so losing the instance turns it off. A trigger out can
        // have several destinations: it loses only the instance one and stays enabled.
        EXPECT_FALSE(t->get_trigger_in().enabled);
        EXPECT_EQ(t->get_trigger_in().instance_name, "");
    }
    EXPECT_FALSE(global->get_trigger_out().selected[WEND_TRIGGER_IO_INSTANCE]);
    EXPECT_EQ(global->get_trigger_out().instance_name, "");
    EXPECT_TRUE(global->get_trigger_out().enabled);
    EXPECT_EQ(other->get_trigger_out().instance_name, "elsewhere");
    EXPECT_TRUE(other->get_trigger_out().selected[WEND_TRIGGER_IO_INSTANCE]);
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(global->get_trigger_in(), in_before);
    EXPECT_EQ(global->get_trigger_out(), out_before);
    // Comparing with the global trigger's earlier value is valid because all three triggers were
    // given the same trigger in.
    EXPECT_EQ(power_up->get_trigger_in(), in_before);
}

// Steps that change several instances, each Undone and Redone from every instance it touched,
// before and after another instance's later step, against what the user expects: the step
// comes back and goes whole wherever it is undone, and never over another instance's later
// choice (refused, naming that instance), nor does an instance's own step write back a name
// a rename or delete made stale. Instances: demo (its trigger in names adv), adv, cpu.
class SeveralInstancesUndo : public ::testing::Test
{
protected:
    // Also called by hand inside a test to start over, so everything it sets up must work on a
    // session that has just been closed.
    void SetUp() override
    {
        path = QDir(dir.path()).filePath("s.lmq").toStdString();
        ASSERT_TRUE(session.create_session(path.c_str()));
        // Named through the data, outside an action, so the only step made on purpose in this
        // set-up is demo's choice of adv.
        ASSERT_TRUE(session.get_data_session()->get_instance_at(0)->set_name("demo"));
        ASSERT_EQ(session.create_lumascope_instance("adv"), 1);
        ASSERT_EQ(session.create_lumascope_instance("cpu"), 2);
        // demo's own step: its trigger in takes adv.
        ASSERT_TRUE(owner("demo")->begin_action());
        WEND_TX_TRIGGER_IN_INTERFACE* in = session.get_trigger_at(0)->get_trigger_in();
        ASSERT_TRUE(in->set_enabled(true));
        ASSERT_TRUE(in->set_source(WEND_TRIGGER_IO_INSTANCE));
        ASSERT_TRUE(in->set_instance_name("adv"));
        ASSERT_TRUE(owner("demo")->end_action());
    }
    // The instance entry now named so, or found by the data it had (a rename).
    WEND_TX_INSTANCE* owner(const std::string& name)
    {
        for (int i = 0; i < session.get_num_instances(); ++i) {
            WEND_TX_INSTANCE* entry = session.get_instance_at(i);
            // A power-up view carries the same name as its instance, so it is skipped to leave one
            // match for a name. Null is returned when no instance has it.
            if (!entry->is_power_up_view() && name == entry->get_name())
                return entry;
        }
        return nullptr;
    }
    // demo's trigger in, the instances in order, and which have a power-up trigger.
    std::string observed()
    {
        // One line to compare a whole state by, for example "adv on | demo adv cpu". With no
        // instance named the text begins with a blank: " off | demo adv cpu".
        std::string text = session.get_trigger_at(0)->get_trigger_in()->get_instance_name();
        text += session.get_trigger_at(0)->get_trigger_in()->is_enabled() ? " on |" : " off |";
        for (int i = 0; i < session.get_num_instances(); ++i)
            text += std::string(" ") + session.get_instance_at(i)->get_name() +
                    (session.is_power_up_view(i) ? "(power-up)" : "");
        return text;
    }
    // Another instance's later step: its trigger out's pin named anew.
    void later_step(WEND_TX_INSTANCE* by)
    {
        ASSERT_TRUE(by->begin_action());
        // The counter makes every pin name new. A repeated name would be refused as unchanged, and
        // the step would hold nothing to undo.
        ASSERT_TRUE(by->get_trigger()->get_trigger_out()->set_pin_name(("pin_" + std::to_string(++pins)).c_str()));
        ASSERT_TRUE(by->end_action());
    }
    std::string later_pin(WEND_TX_INSTANCE* by) { return by->get_trigger()->get_trigger_out()->get_pin_name(); }

    QTemporaryDir dir;
    std::string path;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    int pins = 0;
};

TEST_F(SeveralInstancesUndo, AStepIsUndoneWholeWhereverItIsUndoneAndNeverOverAnotherInstancesLaterStep)
{
    // SESSION_STEP is a step that every instance it touched can undo. OWN_STEP belongs to the
    // instance it was made in, even when it stops naming another one.
    enum KIND { SESSION_STEP, OWN_STEP };
    struct ROW {
        const char* step;
        const char* made_in;                      // the instance shown when it is made
        std::function<void(WEND_TX_SESSION&)> make;  // inside the shown instance's action
        std::string before;
        std::string after;
        // Names as they are after the step, so the renamed instance is listed as adv_x and can be
        // looked up once the step is made.
        std::vector<const char*> touched;  // by their names after the step
        KIND kind;
    };
    const std::string start = "adv on | demo adv cpu";
    // The expected texts show what each step changes: the rename alters both the field and the
    // list, the power-up adds an entry, and the own step alters only the field.
    const ROW rows[] = {
        {"rename of adv, made in cpu", "cpu",
         [](WEND_TX_SESSION& s) {
             // The setter holds the pointer to the data instance and not its name, so it still
             // reaches the right instance when the name has already changed.
             WEND_DATA_INSTANCE* adv = s.get_data_session()->find_instance("adv");
             ASSERT_TRUE(s.change_value(std::string("adv"), std::string("adv_x"),
                                        [adv](const std::string& n) { return adv->set_name(n.c_str()); }));
             wend_rename_instance_fields(&s, "adv", "adv_x");
         },
         start, "adv_x on | demo adv_x cpu", {"cpu", "adv_x", "demo"}, SESSION_STEP},
        {"power-up on of demo, made in cpu", "cpu",
         [](WEND_TX_SESSION& s) { ASSERT_TRUE(s.set_power_up_trigger_mode(0, true)); }, start,
         "adv on | demo demo(power-up) adv cpu", {"cpu", "demo"}, SESSION_STEP},
        {"chain's edit: demo's trigger in takes cpu", "demo",
         [](WEND_TX_SESSION& s) { ASSERT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_instance_name("cpu")); },
         start, "cpu on | demo adv cpu", {"demo", "adv"}, OWN_STEP},
    };
    for (const ROW& row : rows) {
        for (const char* where : row.touched) {
            for (bool after_later_step : {false, true}) {
                SCOPED_TRACE(std::string(row.step) + ", undone in " + where +
                             (after_later_step ? ", after another instance's later step" : ""));
                // gtest calls SetUp once per test, so each combination rebuilds the session by
                // hand. Pointers from the previous round end with the closed session and are
                // looked up again below.
                TearDown();
                session.close_session();
                SetUp();
                // A failed ASSERT inside SetUp returns only from SetUp. This comparison stops the
                // test in that case; the one after the step does the same for an ASSERT that fails
                // inside make.
                ASSERT_EQ(observed(), row.before);
                WEND_TX_INSTANCE* maker = owner(row.made_in);
                ASSERT_TRUE(maker->begin_action());
                row.make(session);
                ASSERT_TRUE(maker->end_action());
                ASSERT_EQ(observed(), row.after);
                WEND_TX_INSTANCE* undoer = owner(where);
                ASSERT_NE(undoer, nullptr);
                // The later step: in demo, unless demo undoes (then in adv).
                WEND_TX_INSTANCE* other = nullptr;
                if (after_later_step) {
                    // The second entry from the end is adv both without and with demo's power-up
                    // view: 3 - 2 = 1 in "demo adv cpu", and 4 - 2 = 2 when the view sits at index
                    // 1. After the rename the same position holds adv_x.
                    other = std::string(where) == "demo" ? session.get_instance_at(session.get_num_instances() - 2)
                                                         : owner("demo");
                    if (other == undoer || other->is_power_up_view())
                        other = owner("cpu");
                    later_step(other);
                }
                const std::string pin = other ? later_pin(other) : "";
                // Only a step shared between instances can be held back. An own step does not wait
                // for what another instance did later.
                const bool held = after_later_step && row.kind == SESSION_STEP;
                if (held) {
                    // Refused, and the user is told whose later step goes first.
                    EXPECT_FALSE(undoer->is_undo_available());
                    EXPECT_FALSE(undoer->undo());
                    // The false asks about undo rather than redo. The answer must be exactly the
                    // instance with the later step, so that the user knows where to undo first.
                    EXPECT_EQ(session.held_back_by(undoer, false), std::vector<WEND_TX_INSTANCE*>{other});
                    EXPECT_EQ(observed(), row.after);
                    EXPECT_EQ(later_pin(other), pin);
                    // Taken back there first, the step then goes whole from here.
                    ASSERT_TRUE(other->undo());
                }
                if (row.kind == OWN_STEP && std::string(where) != row.made_in) {
                    // Another instance's own step is none of this one's.
                    if (undoer->is_undo_available()) {
                        ASSERT_TRUE(undoer->undo());
                    }
                    EXPECT_EQ(observed(), row.after);
                    continue;
                }
                ASSERT_TRUE(undoer->undo());
                EXPECT_EQ(observed(), row.before);
                // When the step was held, the later step has already been undone above, so its pin
                // is checked only in the other case.
                if (other && !held) {
                    EXPECT_EQ(later_pin(other), pin) << "another instance's later step stays";
                }
                ASSERT_TRUE(undoer->redo());
                EXPECT_EQ(observed(), row.after);
                // Its own Undo and Redo again, from the instance as it is named now.
                ASSERT_TRUE(undoer->undo());
                ASSERT_TRUE(undoer->redo());
                EXPECT_EQ(observed(), row.after);
            }
        }
    }
}

// demo's own step (its trigger in taking adv) undone and redone after adv's rename: the rename
// goes first and comes back last, so the field never holds a name no instance has.
TEST_F(SeveralInstancesUndo, AnInstancesOwnEarlierStepNeverWritesBackARenamedName)
{
    // Both entries are fetched before the rename and used after it, so they do not depend on a
    // lookup by name.
    WEND_TX_INSTANCE* cpu = owner("cpu");
    WEND_TX_INSTANCE* demo = owner("demo");
    ASSERT_TRUE(cpu->begin_action());
    WEND_DATA_INSTANCE* adv = session.get_data_session()->find_instance("adv");
    ASSERT_TRUE(session.change_value(std::string("adv"), std::string("adv_x"),
                                     [adv](const std::string& n) { return adv->set_name(n.c_str()); }));
    wend_rename_instance_fields(&session, "adv", "adv_x");
    ASSERT_TRUE(cpu->end_action());
    ASSERT_EQ(observed(), "adv_x on | demo adv_x cpu");
    // One state for each of the four calls below. The second starts with a blank because undoing
    // demo's own step leaves no instance named.
    const std::vector<std::string> expected = {"adv on | demo adv cpu", " off | demo adv cpu", "adv on | demo adv cpu",
                                               "adv_x on | demo adv_x cpu"};
    std::vector<std::string> seen;
    // The rename was made in cpu, but it touched demo's field and is therefore the latest step
    // demo can undo.
    ASSERT_TRUE(demo->undo());
    seen.push_back(observed());
    ASSERT_TRUE(demo->undo());
    seen.push_back(observed());
    ASSERT_TRUE(demo->redo());
    seen.push_back(observed());
    ASSERT_TRUE(demo->redo());
    seen.push_back(observed());
    EXPECT_EQ(seen, expected);
}

// A delete for good empties what named the instance: none of the earlier steps of the
// instances it touched may bring the name back, the other instances keep theirs.
TEST_F(SeveralInstancesUndo, ADeleteForGoodEndsTheStepsThatCouldWriteTheNameBack)
{
    // Gives cpu a step that has nothing to do with adv, to show at the end that the delete leaves
    // such a step usable.
    WEND_TX_INSTANCE* cpu = owner("cpu");
    later_step(cpu);
    const std::string pin = later_pin(cpu);
    // Removed outside an action, so no step can bring it back. Index 1 is adv in the order demo,
    // adv, cpu.
    ASSERT_TRUE(session.remove_lumascope_instance(1));
    // Exactly one field named adv: demo's trigger in.
    ASSERT_EQ(wend_forget_instance_fields(&session, "adv").size(), 1u);
    ASSERT_EQ(observed(), " off | demo cpu");
    WEND_TX_INSTANCE* demo = owner("demo");
    // Both directions must fail. Undoing the step that chose adv and then redoing it would put
    // back a name that no instance has any more.
    EXPECT_FALSE(demo->undo());
    EXPECT_FALSE(demo->redo());
    EXPECT_EQ(observed(), " off | demo cpu");
    // The pin must change on undo and return on redo, while demo's emptied field stays as it is
    // through both.
    ASSERT_TRUE(cpu->undo());
    EXPECT_NE(later_pin(cpu), pin);
    ASSERT_TRUE(cpu->redo());
    EXPECT_EQ(later_pin(cpu), pin);
    EXPECT_EQ(observed(), " off | demo cpu");
}

// The last instance is never undone away: its Create stays when the others went for good, and
// Undo says so; what the session holds then is what a save writes.
TEST_F(SeveralInstancesUndo, TheLastInstancesCreateIsNotUndone)
{
    WEND_TX_INSTANCE* demo = owner("demo");
    ASSERT_TRUE(demo->begin_action());
    const int made = session.create_lumascope_instance("made");
    ASSERT_TRUE(demo->end_action());
    // The step was made in demo, but the new instance was touched by it and can be asked to undo
    // its own creation.
    WEND_TX_INSTANCE* created = session.get_instance_at(made);
    // The index is looked up anew for each name because every removal moves the later instances
    // down. The removals stand outside an action and are final.
    for (const char* name : {"cpu", "adv", "demo"})
        ASSERT_TRUE(session.remove_lumascope_instance(session.get_instance_index(owner(name))));
    ASSERT_EQ(session.get_num_instances(), 1);
    EXPECT_FALSE(created->is_undo_available());
    // The false asks about undo. It separates this reason for an unavailable undo from the plain
    // case of having no step left.
    EXPECT_TRUE(session.stops_at_last_instance(created, false));
    EXPECT_FALSE(created->undo());
    EXPECT_EQ(session.get_num_instances(), 1);
    EXPECT_STREQ(session.get_instance_at(0)->get_name(), "made");

    // With another instance beside it, the Create is undone and redone as before.
    ASSERT_TRUE(created->begin_action());
    ASSERT_EQ(session.create_lumascope_instance("beside"), 1);
    ASSERT_TRUE(created->end_action());
    ASSERT_TRUE(created->undo());
    EXPECT_EQ(session.get_num_instances(), 1);
    EXPECT_FALSE(created->is_undo_available());
    // Here the true asks about redo, which would add "beside" again. Adding cannot leave the
    // session without instances, so nothing stops it.
    EXPECT_FALSE(session.stops_at_last_instance(created, true));
    ASSERT_TRUE(created->redo());
    EXPECT_EQ(session.get_num_instances(), 2);

    // A removal in a step is not redone over the last instance either.
    WEND_TX_INSTANCE* beside = session.get_instance_at(1);
    ASSERT_TRUE(beside->begin_action());
    // Index 0 is "made". Removed inside an action it stays with the step, which is why its pointer
    // can still be used for the undo below.
    ASSERT_TRUE(session.remove_lumascope_instance(0));
    ASSERT_TRUE(beside->end_action());
    ASSERT_EQ(session.get_num_instances(), 1);
    // A direct removal may take the last instance away and leave the session empty. The rule about
    // the last instance binds undo and redo only.
    ASSERT_TRUE(session.remove_lumascope_instance(0));
    ASSERT_EQ(session.get_num_instances(), 0);
    // The removed instance, held by the step, takes it back; redone, it would leave none.
    ASSERT_TRUE(created->undo());
    ASSERT_EQ(session.get_num_instances(), 1);
    EXPECT_TRUE(session.stops_at_last_instance(created, true));
    EXPECT_FALSE(created->redo());
    EXPECT_EQ(session.get_num_instances(), 1);
}

} // namespace
