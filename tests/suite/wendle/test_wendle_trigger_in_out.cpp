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

class TriggerInOutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = QDir(dir.path()).filePath("t.lmq").toStdString();
        ASSERT_TRUE(session.create_session(path.c_str()));
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        instance = session.get_instance_at(0);
        trigger = session.get_trigger_at(0);
    }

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
    EXPECT_STREQ(in->get_node_name(), "");
    EXPECT_TRUE(in->is_node_valid());
    EXPECT_EQ(in->get_condition(), WEND_CTYPE_DONT_CARE);
    EXPECT_FALSE(out->is_enabled());
    EXPECT_EQ(out->get_condition(), WEND_CTYPE_ACTIVE_HIGH);
    EXPECT_EQ(out->get_instance_tooltip(), "");
    EXPECT_EQ(trigger->get_data_trigger()->get_trigger_out_latency_delay(), -1);
    EXPECT_FALSE(session.is_tx_gen2());
}

TEST_F(TriggerInOutTest, SettersRefuseValuesOutsideTheirRange)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = trigger->get_trigger_in();
    WEND_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
    session.set_modified(false);
    EXPECT_FALSE(in->set_source(4));
    EXPECT_FALSE(in->set_source(-1));
    EXPECT_FALSE(in->set_condition(24));
    EXPECT_FALSE(out->set_destination_selected(1, true));  // a node is no destination
    EXPECT_FALSE(out->set_destination_selected(6, true));
    EXPECT_FALSE(out->is_destination_selected(99));
    EXPECT_FALSE(out->set_vsk_event_index(-1));
    EXPECT_FALSE(in->set_pin_name(""));  // unchanged
    EXPECT_FALSE(session.is_modified());
}

TEST_F(TriggerInOutTest, AChangeInsideAnActionIsOneUndoStep)
{
    WEND_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
    ASSERT_TRUE(instance->begin_action());
    EXPECT_TRUE(out->set_destination_selected(2, true));
    EXPECT_TRUE(out->set_instance_name("second"));
    EXPECT_TRUE(trigger->get_trigger_in()->set_node_name("u1|q"));
    ASSERT_TRUE(instance->end_action());
    EXPECT_TRUE(session.is_modified());
    EXPECT_NE(out->get_instance_tooltip().find("\"second\""), std::string::npos);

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
    in->set_enabled(true);
    in->set_source(WEND_TRIGGER_IO_NODE);
    in->set_pin_name("pin_a");
    in->set_node_name("u1|q\x01");  // a text XML cannot carry
    in->set_node_post_fitting(true);
    in->set_node_valid(false);
    in->set_instance_name("second");
    in->set_condition(WEND_CTYPE_FALLING_EDGE);
    out->set_enabled(true);
    out->set_destination_selected(0, true);
    out->set_destination_selected(5, true);
    out->set_pin_name("pin_b");
    out->set_vsk_event_index(7);
    out->set_condition(WEND_CTYPE_ACTIVE_LOW);
    trigger->get_data_trigger()->set_trigger_out_latency_delay(3);
    session.get_data_session()->set_tx_gen2(true);
    const WEND_DATA_TRIGGER_IN saved_in = trigger->get_data_trigger()->get_trigger_in();
    const WEND_DATA_TRIGGER_OUT saved_out = trigger->get_data_trigger()->get_trigger_out();
    ASSERT_TRUE(session.save_session(path.c_str())) << session.get_last_error();
    session.close_session();

    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path.c_str())) << reopened.get_last_error();
    WEND_DATA_TRIGGER* data = reopened.get_trigger_at(0)->get_data_trigger();
    EXPECT_TRUE(data->get_trigger_in() == saved_in);
    EXPECT_TRUE(data->get_trigger_out() == saved_out);
    EXPECT_EQ(data->get_trigger_in().node_name, "u1|q\x01");
    EXPECT_EQ(data->get_trigger_out_latency_delay(), 3);
    EXPECT_TRUE(reopened.is_tx_gen2());
    // The other instance kept its defaults.
    EXPECT_TRUE(reopened.get_trigger_at(1)->get_data_trigger()->get_trigger_in() == WEND_DATA_TRIGGER_IN());
}

TEST_F(TriggerInOutTest, BadStoredSettingsAreRefused)
{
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
        EXPECT_EQ(WEND_FILE_READER::read_bytes(file.data(), file.size(), &error), nullptr) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST_F(TriggerInOutTest, DuplicationCopiesTheShownTriggerToTheOtherInOneStep)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    ASSERT_TRUE(session.is_power_up_view(1));
    WEND_DATA_TRIGGER* normal = trigger->get_data_trigger();
    normal->set_trigger_level_count(3);
    normal->set_trigger_level_type(2, WEND_LTYPE_ADVANCED);
    normal->set_advanced_trigger_expression(2, "a && b", false);
    normal->set_segment_size(64);
    normal->get_acquisition().trigger_position = WEND_TRIGGER_POSITION_POST;
    trigger->get_trigger_in()->set_pin_name("pin_a");
    trigger->get_trigger_out()->set_destination_selected(4, true);
    ASSERT_TRUE(trigger->insert_node("a", WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, false));
    ASSERT_TRUE(trigger->set_node_trigger_condition(0, 0, WEND_CTYPE_HIGH, true));
    ASSERT_EQ(power_up->get_node_trigger_condition(0, 0), WEND_CTYPE_DONT_CARE);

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
    ASSERT_TRUE(session.duplicate_trigger_to_other(1));
    EXPECT_EQ(trigger->get_trigger_in()->get_condition(), WEND_CTYPE_HIGH);
    EXPECT_EQ(normal->get_trigger_level_count(), 1);
}

// Each field of a level and of the acquisition settings, made to differ on its own: the pair
// compares unequal, and the duplication (one step only when something differs) copies it.
TEST_F(TriggerInOutTest, DuplicationSeesAndCopiesEveryFieldOfALevelAndOfTheAcquisition)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_DATA_TRIGGER* normal = trigger->get_data_trigger();
    WEND_DATA_TRIGGER* copy = session.get_trigger_at(1)->get_data_trigger();
    using T = WEND_DATA_TRIGGER;
    const struct FIELD
    {
        const char* name;
        std::function<void(T&)> set;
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
        ASSERT_NE(f.read(*normal), f.read(*copy));
        EXPECT_FALSE(normal->get_level_data(0) == copy->get_level_data(0) &&
                     normal->get_acquisition() == copy->get_acquisition());
        ASSERT_TRUE(instance->begin_action());
        ASSERT_TRUE(session.duplicate_trigger_to_other(0));
        ASSERT_TRUE(instance->end_action());
        EXPECT_EQ(f.read(*copy), f.read(*normal));
        EXPECT_TRUE(normal->get_level_data(0) == copy->get_level_data(0));
        EXPECT_TRUE(normal->get_acquisition() == copy->get_acquisition());
    }
}

TEST_F(TriggerInOutTest, DuplicationNeedsAPowerUpTrigger)
{
    EXPECT_FALSE(session.duplicate_trigger_to_other(0));
    EXPECT_FALSE(session.duplicate_trigger_to_other(7));
    EXPECT_FALSE(session.get_last_error().empty());
}

// Every trigger of the session holds names of instances in its trigger in and out: the global
// one, another trigger of the set and the power-up trigger alike follow a rename and a delete
// of the instance they name, as one undoable step; a name of another instance stays.
TEST_F(TriggerInOutTest, RenameAndDeleteReachEveryTriggerNamingTheInstance)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_DATA_INSTANCE* first = session.get_data_session()->get_instance_at(0);
    WEND_DATA_SIGNAL_SET* set = first->get_global_signal_set();
    WEND_DATA_TRIGGER* global = set->get_global_trigger();
    WEND_DATA_TRIGGER* other = set->create_trigger("other");
    WEND_DATA_TRIGGER* power_up = set->get_power_up_trigger();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(power_up, nullptr);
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
    const std::string name = first->get_name();
    const std::string set_name = set->get_name();
    const WEND_DATA_TRIGGER_IN in_before = global->get_trigger_in();
    const WEND_DATA_TRIGGER_OUT out_before = global->get_trigger_out();

    ASSERT_TRUE(instance->begin_action());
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
    ASSERT_TRUE(instance->undo());

    ASSERT_TRUE(instance->begin_action());
    const std::vector<WEND_FORGOTTEN_INSTANCE_FIELD> forgotten = wend_forget_instance_fields(&session, "second");
    ASSERT_TRUE(instance->end_action());
    std::vector<std::pair<std::string, bool>> where;
    for (const WEND_FORGOTTEN_INSTANCE_FIELD& f : forgotten)
        where.emplace_back(f.trigger, f.trigger_out);
    EXPECT_EQ(where, (std::vector<std::pair<std::string, bool>>{{name, false},
                                                               {name, true},
                                                               {name + "|" + set_name + "|other", false},
                                                               {name + " (power-up)", false},
                                                               {name + " (power-up)", true}}));
    for (WEND_DATA_TRIGGER* t : {global, other, power_up}) {
        SCOPED_TRACE(t->get_name());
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
    EXPECT_EQ(power_up->get_trigger_in(), in_before);
}

} // namespace
