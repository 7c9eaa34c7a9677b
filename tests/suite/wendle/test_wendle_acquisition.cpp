// Acquisition settings of signal sets and triggers: their limits, undo inside actions, the
// validity verdicts that are no edits, the session file, and the resource estimates.

#include "wendle_test_support.h"

#include "wend_data_session.h"
#include "wend_file_reader.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks the acquisition settings of a signal set and its trigger on a fresh session file in a
// temporary directory. The fixture creates the session and looks up its first instance, signal set
// and trigger; the tests edit through these pointers and read back through the same objects or
// through a second session that opens the saved file. A table of getter and setter pairs feeds one
// parameterized test, so a new plain setting needs a row there. The other tests cover what such a
// row cannot express, such as values restored as a pair, flags outside undo, refused XML and
// computed estimates.
class AcquisitionTest : public ::testing::Test
{
public:
    // The pointers are looked up only after the session exists. If creation fails, the fatal
    // assertion leaves SetUp and GoogleTest skips the test body, so no test runs with null
    // pointers.
    void SetUp() override
    {
        ASSERT_TRUE(session.create_session(path("a.lmq").c_str()));
        instance = session.get_instance_at(0);
        set = session.get_signal_set_at(0);
        trigger = session.get_trigger_at(0);
    }

    // Returns a string by value, so a c_str() taken from the result lives only until the end of
    // the full expression. That is enough for passing it straight into a call.
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    // Members are destroyed in reverse order, so declaring the directory before the session keeps
    // it on disk until the session is gone.
    QTemporaryDir dir;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    // Plain pointers to objects reached through the session; the fixture does not delete them.
    WEND_TX_INSTANCE* instance = nullptr;
    WEND_TX_SIGNAL_SET* set = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
};

// One setting: how to read it as an int, a value to set, one the model refuses (or the
// new value again when every value is valid).
struct SETTING
{
    // Becomes the last part of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    // Both functions receive the running fixture, not a captured one, because the table is built
    // before a test object exists. They read its members from outside the class, which is why
    // those are public.
    std::function<int(AcquisitionTest&)> get;
    std::function<bool(AcquisitionTest&, int)> set;
    // Must differ from what a new session holds, or the test stops before it edits.
    int value;
    // For on/off settings this equals the value, so the refusal comes from the setting being
    // unchanged, not from a limit.
    int refused;
};

class SettingTest : public AcquisitionTest, public ::testing::WithParamInterface<SETTING>
{
};

// Three set calls share one action, but only the first changes something. A single undo must
// therefore bring back the starting value, and a single redo the new one.
TEST_P(SettingTest, ChangesOnceRefusesBadValuesAndUndoesInsideAnAction)
{
    const SETTING& s = GetParam();
    const int before = s.get(*this);
    ASSERT_NE(before, s.value);

    instance->begin_action();
    EXPECT_TRUE(s.set(*this, s.value));
    EXPECT_FALSE(s.set(*this, s.value)) << "the same value again is no change";
    // Refused after a good value was stored, so the read that follows also shows that a refusal
    // leaves the stored value alone.
    EXPECT_FALSE(s.set(*this, s.refused));
    EXPECT_EQ(s.get(*this), s.value);
    instance->end_action();
    EXPECT_TRUE(session.is_modified());

    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(s.get(*this), before);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(s.get(*this), s.value);
}

std::vector<SETTING> settings()
{
    using T = AcquisitionTest;
    // The limited settings pair the largest value used with the next number: ram_type takes 3 and
    // refuses 4, sq_type takes 5 and refuses 6, trigger_position takes 3 and refuses 4. The node
    // counts use a negative number as the refused value. Text settings map to 1 when the expected
    // name is stored and to 0 otherwise, so they fit the same integer interface.
    return {
        {"clock", [](T& t) { return std::string(t.set->get_clock()) == "clk" ? 1 : 0; },
         [](T& t, int v) { return t.set->set_clock(v ? "clk" : "", false); }, 1, 1},
        {"clock_kind", [](T& t) { return t.set->is_clock_post_fitting() ? 1 : 0; },
         [](T& t, int v) { return t.set->set_clock(t.set->get_clock(), v != 0); }, 1, 1},
        {"ram_type", [](T& t) { return t.set->get_ram_type(); }, [](T& t, int v) { return t.set->set_ram_type(v); },
         3, 4},
        {"pipeline", [](T& t) { return t.set->get_pipeline_level(); },
         [](T& t, int v) { return t.set->set_pipeline_level(v); }, 2, -1},
        {"data_allocated", [](T& t) { return t.set->get_data_nodes_allocated(); },
         [](T& t, int v) { return t.set->set_data_nodes_allocated(v); }, 4096, -1},
        {"trigger_allocated", [](T& t) { return t.set->get_trigger_nodes_allocated(); },
         [](T& t, int v) { return t.set->set_trigger_nodes_allocated(v); }, 7, -2},
        {"sq_allocated", [](T& t) { return t.set->get_storage_qualifier_nodes_allocated(); },
         [](T& t, int v) { return t.set->set_storage_qualifier_nodes_allocated(v); }, 5, -1},
        {"forgemill_data", [](T& t) { return t.set->get_forgemill_data_nodes_allocated(); },
         [](T& t, int v) { return t.set->set_forgemill_data_nodes_allocated(v); }, 9, -1},
        {"forgemill_trigger", [](T& t) { return t.set->get_forgemill_trigger_nodes_allocated(); },
         [](T& t, int v) { return t.set->set_forgemill_trigger_nodes_allocated(v); }, 6, -1},
        {"segmented", [](T& t) { return t.trigger->is_segmented_acquisition_enabled() ? 1 : 0; },
         [](T& t, int v) { return t.trigger->set_segmented_acquisition_mode(v != 0); }, 1, 1},
        {"discontinuities", [](T& t) { return t.trigger->is_record_data_discontinuities() ? 1 : 0; },
         [](T& t, int v) { return t.trigger->set_record_data_discontinuities(v != 0); }, 1, 1},
        {"sq_type", [](T& t) { return t.trigger->get_storage_qualifier_type(); },
         [](T& t, int v) { return t.trigger->set_storage_qualifier_type(v); }, 5, 6},
        {"sq_port", [](T& t) { return std::string(t.trigger->get_storage_qualifier_input_port()) == "go" ? 1 : 0; },
         [](T& t, int v) { return t.trigger->set_storage_qualifier_input_port(v ? "go" : "", false); }, 1, 1},
        {"sq_port_kind", [](T& t) { return t.trigger->is_storage_qualifier_input_port_post_fitting() ? 1 : 0; },
         [](T& t, int v) {
             // The setter takes name and kind together, so the current name is passed back in and
             // only the kind differs.
             return t.trigger->set_storage_qualifier_input_port(t.trigger->get_storage_qualifier_input_port(), v != 0);
         },
         1, 1},
        {"sq_disabled", [](T& t) { return t.trigger->is_disable_storage_qualifier() ? 1 : 0; },
         [](T& t, int v) { return t.trigger->set_disable_storage_qualifier(v != 0); }, 1, 1},
        {"state_based", [](T& t) { return t.trigger->is_state_based_flow() ? 1 : 0; },
         [](T& t, int v) { return t.trigger->set_state_based_flow(v != 0); }, 1, 1},
        {"trigger_position", [](T& t) { return t.trigger->get_trigger_position(); },
         [](T& t, int v) { return t.trigger->set_trigger_position(v); }, 3, 4},
    };
}

// The generator replaces GoogleTest's default numeric suffix, so a failure shows the setting by
// name.
INSTANTIATE_TEST_SUITE_P(Settings, SettingTest, ::testing::ValuesIn(settings()),
                         [](const ::testing::TestParamInfo<SETTING>& info) { return std::string(info.param.name); });

// Both calls change the name and the kind. Undoing the second must restore the pair; restoring the
// name alone would leave top|clk marked as not post-fitting.
TEST_F(AcquisitionTest, ClockNameAndKindComeBackTogether)
{
    instance->begin_action();
    ASSERT_TRUE(set->set_clock("top|clk", true));
    instance->end_action();
    instance->begin_action();
    ASSERT_TRUE(set->set_clock("top|clk2", false));
    instance->end_action();
    ASSERT_TRUE(instance->undo());
    EXPECT_STREQ(set->get_clock(), "top|clk");
    EXPECT_TRUE(set->is_clock_post_fitting());
}

// The setters still report whether the flag changed, but closing the action must leave neither an
// undo step nor a modified session.
TEST_F(AcquisitionTest, ValidityVerdictsAreKeptButAreNoEdits)
{
    instance->begin_action();
    EXPECT_TRUE(set->set_clock_invalid(true));
    EXPECT_FALSE(set->set_clock_invalid(true));
    EXPECT_TRUE(trigger->set_storage_qualifier_input_port_invalid(true));
    instance->end_action();
    EXPECT_FALSE(session.is_modified());
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_TRUE(set->is_clock_invalid());
    EXPECT_TRUE(trigger->is_storage_qualifier_input_port_invalid());
}

// The setters run without an open action here, so they must work outside one too. The values
// differ from those a new session starts with, so a setting dropped by the writer or reader shows
// up.
TEST_F(AcquisitionTest, SettingsSurviveSaveAndReopen)
{
    ASSERT_TRUE(set->set_clock("top|clk", true));
    set->set_clock_invalid(true);
    set->set_ram_type(2);
    set->set_pipeline_level(3);
    set->set_data_nodes_allocated(12);
    set->set_trigger_nodes_allocated(8);
    set->set_storage_qualifier_nodes_allocated(4);
    trigger->set_segmented_acquisition_mode(true);
    trigger->set_record_data_discontinuities(true);
    trigger->set_storage_qualifier_type(5);
    trigger->set_storage_qualifier_input_port("top|go", true);
    trigger->set_storage_qualifier_input_port_invalid(true);
    trigger->set_disable_storage_qualifier(true);
    trigger->set_state_based_flow(true);
    trigger->set_trigger_position(2);
    ASSERT_TRUE(session.save_session(path("a.lmq").c_str())) << session.get_last_error();
    // The first session is closed before the second opens the same file; from here on the values
    // are read only through the reopened session.
    session.close_session();

    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("a.lmq").c_str())) << reopened.get_last_error();
    const WEND_TX_SIGNAL_SET* s = reopened.get_signal_set_at(0);
    const WEND_TX_TRIGGER* t = reopened.get_trigger_at(0);
    EXPECT_STREQ(s->get_clock(), "top|clk");
    EXPECT_TRUE(s->is_clock_post_fitting());
    EXPECT_TRUE(s->is_clock_invalid());
    EXPECT_EQ(s->get_ram_type(), 2);
    EXPECT_EQ(s->get_pipeline_level(), 3);
    EXPECT_EQ(s->get_data_nodes_allocated(), 12);
    EXPECT_EQ(s->get_trigger_nodes_allocated(), 8);
    EXPECT_EQ(s->get_storage_qualifier_nodes_allocated(), 4);
    EXPECT_TRUE(t->is_segmented_acquisition_enabled());
    EXPECT_TRUE(t->is_record_data_discontinuities());
    EXPECT_EQ(t->get_storage_qualifier_type(), 5);
    EXPECT_STREQ(t->get_storage_qualifier_input_port(), "top|go");
    EXPECT_TRUE(t->is_storage_qualifier_input_port_post_fitting());
    EXPECT_TRUE(t->is_storage_qualifier_input_port_invalid());
    EXPECT_TRUE(t->is_disable_storage_qualifier());
    EXPECT_TRUE(t->is_state_based_flow());
    EXPECT_EQ(t->get_trigger_position(), 2);

    // Saved again unchanged, the file is the same.
    ASSERT_TRUE(reopened.save_session(path("b.lmq").c_str()));
    // A byte comparison also catches differences the getters do not show, and it requires that the
    // saved content does not depend on the file's path.
    EXPECT_EQ(read_all(QString::fromStdString(path("a.lmq"))), read_all(QString::fromStdString(path("b.lmq"))));
}

TEST_F(AcquisitionTest, RowVerdictsAreSavedButAreNoEdits)
{
    ASSERT_TRUE(trigger->insert_node("a", 0, 0, false));
    ASSERT_TRUE(trigger->insert_node("b", 0, 0, false));
    // Inserting the rows counts as an edit, so the mark is cleared first; otherwise the later
    // check could not tell the verdict from the inserts. The inserts ran outside an action and so
    // leave nothing to undo.
    session.set_modified(false);
    instance->begin_action();
    trigger->set_node_invalid(1, true);
    trigger->set_node_invalid(7, true);  // no such row
    instance->end_action();
    EXPECT_FALSE(session.is_modified());
    EXPECT_FALSE(instance->is_undo_available());
    ASSERT_TRUE(session.save_session(path("rows.lmq").c_str())) << session.get_last_error();

    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("rows.lmq").c_str())) << reopened.get_last_error();
    EXPECT_FALSE(reopened.get_trigger_at(0)->is_node_invalid(0));
    EXPECT_TRUE(reopened.get_trigger_at(0)->is_node_invalid(1));
    // A row number below zero reads as not invalid instead of failing.
    EXPECT_FALSE(reopened.get_trigger_at(0)->is_node_invalid(-1));
}

// Loads small documents from memory, with one bad attribute in each, and expects no session plus
// an error that names the attribute.
TEST(AcquisitionFileTest, ValuesOutsideTheirRangeAreRefused)
{
    struct CASE
    {
        // Attribute text for the signal set element; the next field does the same for the trigger
        // element. The one not under test stays empty.
        const char* signal_set;
        const char* trigger;
        const char* reason;
    };
    const CASE cases[] = {
        {"", R"(trigger_position="4")", "trigger_position"},
        {"", R"(storage_qualifier_type="6")", "storage_qualifier_type"},
        {"", R"(segmented="2")", "segmented"},
        {R"(pipeline="-1")", "", "pipeline"},
        {R"(data_allocated="x")", "", "data_allocated"},
        {R"(clock_post_fitting="7")", "", "clock_post_fitting"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.reason);
        // The first case yields a signal set named s holding a trigger named t with
        // trigger_position 4, one above the largest value accepted elsewhere in these tests.
        const QByteArray bytes = QByteArray("<?xml version=\"1.0\"?><lumascope_session format=\"1\">"
                                            "<instance name=\"i\" version=\"4\"><signal_set name=\"s\" ") +
                                 c.signal_set + "><trigger name=\"t\" " + c.trigger +
                                 "/></signal_set></instance></lumascope_session>";
        std::string error;
        EXPECT_EQ(WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(AcquisitionTest, EstimatesFollowTheirFormula)
{
    // The depth sets the width of the address counter: 1024 is 2 to the power 10, and holding the
    // number 1024 itself takes 11 bits.
    ASSERT_TRUE(set->set_sample_depth(1024));
    ASSERT_TRUE(set->set_ram_type(3));
    EXPECT_EQ(session.get_instance_ram_type_at(0), 3);
    // Nothing in use: no memory, the controller and an 11-bit address counter.
    EXPECT_EQ(session.get_instance_ram_bits_usage_at(0), 0u);
    // The expected count is 250 + 8 * 11 = 338.
    EXPECT_EQ(session.get_instance_estimated_lcell_count_at(0, 31), 250u + 8u * 11u);
    // The session has one instance at index 0, so these are the indexes just below and just above
    // the range. The estimates answer zero for them.
    for (int index : {-1, 1}) {
        EXPECT_EQ(session.get_instance_ram_type_at(index), 0);
        EXPECT_EQ(session.get_instance_ram_bits_usage_at(index), 0u);
        EXPECT_EQ(session.get_instance_estimated_lcell_count_at(index, 31), 0u);
    }
}

} // namespace
