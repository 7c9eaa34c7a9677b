// Acquisition settings of the editor manager: the text conversions, the guarded setters
// with their hints and undo steps, the rules between settings, the node allocations and
// what the getters answer without an active instance.
#include <QAction>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "nodes/karv_data_node_allocation.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "core/karv_msg.h"
#include "nodes/karv_storage_qualifier_node_allocation.h"
#include "support/karv_test_support.h"
#include "nodes/karv_trigger_node_allocation.h"
#include "core/karv_tx_manager.h"
#include "pellow_test_seam.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// The recorder's lists are compared as ordered sequences, so the expectations below fix the order
// of the broadcasts as well as their values. A setter that sent COMPILE before MODIFIED would
// fail.
constexpr unsigned MODIFIED = 0x80000020;
constexpr unsigned COMPILE = 0x4000010;

// Fixture with a real editor window and one new session. Tests read and write the model through
// the raw pointers below, and go through the manager wherever hints, undo steps or prompts are
// what they check.
class Acquisition : public ::testing::Test {
protected:
    // The order matters: the search folder is set before the window is built, and the session is
    // opened before the signal set, trigger and instance pointers are fetched from the manager.
    void SetUp() override
    {
        KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        // A layout without tab widgets: the Setup tab counts as shown.
        manager->set_layout_widget(new KARV_LAYOUT_WIDGET(frame.get()));
        open_new_session(manager);
        signals_set = manager->get_signals();
        trigger = manager->get_trigger_object();
        instance = manager->get_tx_instance();
    }
    // The window goes first, and the manager fetched from it must not be used after that. The
    // search folder is a class-wide setting, so it is put back here to keep it from reaching the
    // next test.
    void TearDown() override
    {
        frame.reset();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
    }

    // Model writes of a test's set-up, outside any edit.
    void given_depth(int depth) { ASSERT_TRUE(signals_set->set_sample_depth(depth) || signals_set->get_sample_depth() == depth); }

    // Members are destroyed in reverse order of declaration, so the seam is in place before the
    // window is created and outlives it.
    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    // Borrowed pointers, fetched once in SetUp for the instance active at that moment. They do not
    // follow a later set_instance, so a test that works on another instance has to fetch its own.
    WEND_TX_SIGNAL_SET* signals_set = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
    WEND_TX_INSTANCE* instance = nullptr;
};

// Text to samples: a number followed by a blank and K is multiplied by 1024, a bare number is
// taken as it is, and what cannot be parsed stores 0. Samples to text goes the other way and loses
// what does not fill a whole K.
TEST_F(Acquisition, SampleDepthTextsConvertBothWays)
{
    struct CASE {
        const char* text;
        int stored;
    };
    // The large values sit on both sides of the int limit. 2097151 times 1024 is 2147482624 and
    // still fits, one more K gives 2147483648 and does not. -4194305 K would wrap round to -1024
    // in 32 bits, so an expected 0 shows that the range is checked before the product is used.
    const CASE cases[] = {
        {"1 K", 1024},
        {"1K", 0},  // no space: not a number
        {"64", 64},
        {"128 K", 131072},
        {"abc", 0},
        {"2097151 K", 2097151 * 1024},
        {"2097152 K", 0},  // 2^31 samples do not fit: unparsable
        {"-4194305 K", 0},
        {"99999999999", 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 7 makes an expected 0 meaningful: it must have been written by the setter
        // and cannot be left over from the case before.
        given_depth(7);
        manager->set_sample_depth(QString::fromLatin1(c.text));
        EXPECT_EQ(signals_set->get_sample_depth(), c.stored);
    }
    // A null text is not treated like an unparsable one: "abc" stores 0, while here the depth of
    // 77 stays.
    given_depth(77);
    manager->set_sample_depth(QString());
    EXPECT_EQ(signals_set->get_sample_depth(), 77);

    // 1536 / 1024 is 1 with 512 left over, and the rest is dropped, hence "1 K". Below 1024 the
    // number is printed plainly. The repeated 1024 makes given_depth write a value already held,
    // which it accepts because it also checks the depth itself.
    const std::pair<int, const char*> texts[] = {{1536, "1 K"}, {1023, "1023"}, {0, "0"}, {131072, "128 K"},
                                                 {1024, "1 K"}, {1024, "1 K"}, {5, "5"}};
    for (const auto& t : texts) {
        given_depth(t.first);
        QString text;
        EXPECT_TRUE(manager->get_sample_depth(&text));
        EXPECT_EQ(text, QLatin1String(t.second));
    }
}

// An entry holds a count and a size, but only the size is stored. The count shown is worked out
// again from depth and size, rounded up: 1024 samples in segments of 300 make 3.4, shown as 4.
TEST_F(Acquisition, SegmentTextsConvertBothWays)
{
    struct CASE {
        int depth;
        const char* entry;
        int size;
        const char* count_text;
    };
    // When count and size disagree, the count wins and the size becomes depth / count. For "4
    // 100" at a depth of 1024, segments of 100 would make 11, not 4, so 1024 / 4 = 256 is stored.
    // For "2  1500" at 4096 the size would give 3 segments, so 4096 / 2 = 2048 is stored.
    const CASE cases[] = {
        {1024, "4  256 sample segments", 256, "4  "},
        {1024, "4  300 sample segments", 300, "4  "},  // a held size the list does not offer
        {1024, "4  100 sample segments", 256, "4  "},  // a size of another count: the count holds
        {4096, "2  1500 sample segments", 2048, "2  "},
        {65536, "1 K  64 sample segments", 64, "1 K "},
        {131072, "2 K  64 sample segments", 64, "2 K "},
        {2048, "0 segments", 0, "0  "},
        {4096, "2  2 K sample segments", 2048, "2  "},
        {4096, "", 0, "0  "},
        {4096, "4194304 K  1 sample segments", 0, "0  "},  // the count overflows: unparsable
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.entry);
        given_depth(c.depth);
        // No case expects 33, so each expected size, the zeros included, has to come from the
        // setter.
        ASSERT_TRUE(trigger->set_segment_size(33));
        manager->set_number_of_segments(QString::fromLatin1(c.entry));
        EXPECT_EQ(trigger->get_segment_size(), c.size);
        QString text;
        EXPECT_TRUE(manager->get_number_of_segments(&text));
        EXPECT_EQ(text, QLatin1String(c.count_text));
    }
}

// A depth edited in segmented mode rescales the segment size. 8192 samples in segments of 4096 are
// two segments, so at 4 K the size becomes 4096 / 2 = 2048. Segments of 1024 are eight, which
// gives 4096 / 8 = 512.
TEST_F(Acquisition, NewDepthKeepsTheSegmentCount)
{
    ASSERT_TRUE(trigger->set_segmented_acquisition_mode(true));
    const std::pair<int, int> cases[] = {{4096, 2048}, {1024, 512}};
    for (const auto& c : cases) {
        given_depth(8192);
        ASSERT_TRUE(trigger->set_segment_size(c.first));
        manager->set_sample_depth(QStringLiteral("4 K"));
        EXPECT_EQ(trigger->get_segment_size(), c.second);
    }
    // The new size is part of the depth's undo step.
    manager->on_edit_undo();
    // One undo has to restore both values. They are the ones written directly to the model in the
    // last round, because those writes were made outside any edit and left no step of their own.
    EXPECT_EQ(signals_set->get_sample_depth(), 8192);
    EXPECT_EQ(trigger->get_segment_size(), 1024);
}

// Checks the calculation alone, without a window. The table follows one rule: the count is old
// depth / size rounded up, and the new size is the new depth / count, rounded up again. A size or
// old depth of 0 counts as two segments, and a new depth of 0 gives 0.
TEST(SegmentSizeAfterDepthChange, KeepsTheCountWhereItCan)
{
    struct CASE {
        int size, old_depth, depth, expected;
    } cases[] = {
        {512, 1024, 2048, 1024},  // two segments stay two
        {128, 1024, 64, 8},       // eight stay eight
        {512, 1024, 0, 0},        // no samples, no segments
        {0, 1024, 2048, 1024},    // no count stored: the first entry, two segments
        {0, 0, 256, 128},         // from a depth of 0
        {1, 4096, 64, 1},         // more segments than samples: one sample each
        {33, 1024, 2048, 64},     // an uneven size keeps the count shown, its short last segment too
        {300, 1024, 2048, 512},   // 300, 300, 300 and 124 stay four segments
        {300, 1024, 4096, 1024},
        {200, 1024, 2048, 342},   // six segments stay six, the last one shorter
    };
    // The last row shows why the second division rounds up too. 1024 / 200 gives six segments and
    // 2048 / 6 is 341.3. Six segments of 341 would hold only 2046 samples and need a seventh,
    // while with 342 the sixth is simply shorter.
    for (const CASE& c : cases) {
        EXPECT_EQ(karv_segment_size_after_depth_change(c.size, c.old_depth, c.depth), c.expected)
            << c.size << " " << c.old_depth << " " << c.depth;
    }
}

// The cases build on each other, so their order must stay: the depth goes to 0, then 64, then 128,
// then 128 again. Only the two steps that enter or leave 0 carry 0x20000041, and the repeated
// value emits nothing at all.
TEST_F(Acquisition, DepthHintOnlyToOrFromZero)
{
    const std::pair<const char*, HINTS> cases[] = {
        {"0", {0x20000041, MODIFIED, COMPILE}},
        {"64", {0x20000041, MODIFIED, COMPILE}},
        {"128", {MODIFIED, COMPILE}},
        {"128", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        HINT_RECORDER recorder(manager);
        manager->set_sample_depth(QString::fromLatin1(c.first));
        EXPECT_EQ(recorder.take(), c.second);
    }
    EXPECT_TRUE(manager->get_session()->is_modified());
}

// Each guarded setter: its hints, one undo step that brings the old value back, and no
// second step for the same value.
struct SETTER {
    const char* name;
    std::function<void(KARV_TX_MANAGER*)> apply;
    // Reads the setting back as an int so that one test body can compare settings of different
    // types. Flags are cast, and the clock is represented by the length of its name.
    std::function<int(KARV_TX_MANAGER*)> read;
    // The hints of one changing call, in the order in which they are sent. That order differs
    // between setters.
    HINTS hints;
};

// Adds the parameter to the same fixture, so every setter in the table runs against its own new
// window and session.
class GuardedSetter : public Acquisition, public ::testing::WithParamInterface<SETTER> {};

TEST_P(GuardedSetter, MarksModifiedEmitsItsHintAndUndoesInOneStep)
{
    const SETTER& s = GetParam();
    // The starting value is read rather than assumed. The table only has to supply a value that
    // differs from what a new session holds, otherwise the EXPECT_NE below fails.
    const int before = s.read(manager);
    HINT_RECORDER recorder(manager);
    s.apply(manager);
    EXPECT_EQ(recorder.take(), s.hints);
    EXPECT_NE(s.read(manager), before);
    EXPECT_TRUE(manager->get_session()->is_modified());
    EXPECT_TRUE(KARV_TX_MANAGER::m_action_done);

    // The repeated call must add no undo step either. That is checked at the end: after a single
    // undo nothing may be left to take back.
    s.apply(manager);
    EXPECT_TRUE(recorder.take().empty()) << "the same value again changes nothing";
    {
        // While the guard lives, the setter must ignore calls, but undo still has to work. The
        // undo restores the old value and the guarded apply must leave it there. Were the guard
        // gone before that apply, the value would be stored again and the comparison after the
        // block would fail.
        KARV_UPDATE_GUARD refill;
        manager->on_edit_undo();
        s.apply(manager);  // a pane refilling its widgets is not an edit
    }
    EXPECT_EQ(s.read(manager), before);
    EXPECT_FALSE(instance->is_undo_available());
}

// A new guarded setter is covered by adding a row here. Its value must differ from the one in a
// new session, and its reader must change with it. The port row reads the post-fitting flag and
// not the name, and the clock row goes from length 0 to 3.
std::vector<SETTER> setters()
{
    using M = KARV_TX_MANAGER;
    auto sq = [](M* m) { return m->get_trigger_object()->get_storage_qualifier_type(); };
    return {
        {"ram_type", [](M* m) { m->set_ram_type(QStringLiteral("Sivra/Quillo/Fenno")); },
         [](M* m) { return m->get_signals()->get_ram_type(); }, {MODIFIED, COMPILE}},
        {"pipeline", [](M* m) { m->set_pipeline_level(QStringLiteral("3")); },
         [](M* m) { return m->get_signals()->get_pipeline_level(); }, {MODIFIED, 0x20000041, COMPILE}},
        {"depth", [](M* m) { m->set_sample_depth(QStringLiteral("64")); },
         [](M* m) { return m->get_signals()->get_sample_depth(); }, {MODIFIED, COMPILE}},
        {"segmented", [](M* m) { m->set_segmented_acquisition_mode(true); },
         [](M* m) { return int(m->get_trigger_object()->is_segmented_acquisition_enabled()); },
         {MODIFIED, 0x20000041, COMPILE}},
        {"segments", [](M* m) { m->set_number_of_segments(QStringLiteral("4  32 sample segments")); },
         [](M* m) { return m->get_trigger_object()->get_segment_size(); }, {MODIFIED, COMPILE}},
        {"discontinuities", [](M* m) { m->enable_data_discontinuities(true); },
         [](M* m) { return int(m->get_trigger_object()->is_record_data_discontinuities()); }, {MODIFIED, COMPILE}},
        {"sq_type", [](M* m) { m->set_storage_qualifier_type(QStringLiteral("Start/Stop")); }, sq,
         {0x20000041, MODIFIED, COMPILE}},
        {"sq_port", [](M* m) { m->set_storage_qualifier_input_port(QStringLiteral("go"), KARV_IS_POST_FITTING); },
         [](M* m) { return int(m->get_trigger_object()->is_storage_qualifier_input_port_post_fitting()); },
         {MODIFIED, COMPILE}},
        {"sq_disabled", [](M* m) { m->disable_storage_qualifier(true); },
         [](M* m) { return int(m->get_trigger_object()->is_disable_storage_qualifier()); },
         {MODIFIED, 0x20000001, COMPILE}},
        {"flow", [](M* m) { m->set_trigger_flow_control(QStringLiteral("State-based")); },
         [](M* m) { return int(m->get_trigger_object()->is_state_based_flow()); }, {0x20000041, MODIFIED, COMPILE}},
        {"position", [](M* m) { m->set_trigger_position(QStringLiteral("Post trigger position")); },
         [](M* m) { return m->get_trigger_object()->get_trigger_position(); }, {MODIFIED, COMPILE}},
        {"clock", [](M* m) { m->set_clock(QStringLiteral("clk"), KARV_IS_PRE_SYNTHESIS); },
         [](M* m) { return int(std::string(m->get_signals()->get_clock()).size()); },
         {MODIFIED, 0x20000004, COMPILE}},
    };
}

// The generator turns the row's name into part of the test name. GoogleTest requires these names
// to be unique and not empty, and to be made of letters, digits and underscores, so no blanks or
// slashes there.
INSTANTIATE_TEST_SUITE_P(Setters, GuardedSetter, ::testing::ValuesIn(setters()),
                         [](const ::testing::TestParamInfo<SETTER>& info) { return std::string(info.param.name); });

// The whole text has to match: "Kesto" alone is only the beginning of the text for code 1 and
// stores 0. An empty text stores 0 as well. The cases expecting 0 follow cases that stored 3 and
// 1, so the write is visible, and code 0 reads back as "Auto".
TEST_F(Acquisition, RamTypesAreMatchedByText)
{
    const std::pair<const char*, int> cases[] = {
        {"Gropo/Hulko", 3}, {"Kesto", 0}, {"Kesto/Brelo/Wuppo/Dasko", 1}, {"", 0}, {"Sivra/Quillo/Fenno", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        manager->set_ram_type(QString::fromLatin1(c.first));
        EXPECT_EQ(signals_set->get_ram_type(), c.second);
        QString text = QStringLiteral("untouched");
        EXPECT_TRUE(manager->get_ram_type(&text));
        EXPECT_EQ(text, c.second == 0 ? QStringLiteral("Auto") : QString::fromLatin1(c.first));
    }
}

TEST_F(Acquisition, StorageQualifierNamesAndWhenTheyShow)
{
    const char* names[] = {"Continuous", "Conditional", "Start/Stop", "Transitional", "State-based", "Input port"};
    for (int code = 0; code < 6; ++code) {
        // The type is already 0 in a new session, so the model's setter may report no change for
        // the first code. The extra condition allows for exactly that case.
        ASSERT_TRUE(trigger->set_storage_qualifier_type(code) || code == 0);
        QString text;
        EXPECT_TRUE(manager->get_storage_qualifier_type(&text));
        EXPECT_EQ(text, QLatin1String(names[code]));
    }
    // No storage qualifier without samples or with segments, whatever is stored.
    QString text = QStringLiteral("untouched");
    given_depth(0);
    EXPECT_FALSE(manager->get_storage_qualifier_type(&text));
    // The depth goes back to a usable value first, so that the second refusal can only come from
    // the segmented mode. The one check of the text at the end covers both refusals.
    given_depth(128);
    ASSERT_TRUE(trigger->set_segmented_acquisition_mode(true));
    EXPECT_FALSE(manager->get_storage_qualifier_type(&text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
}

// Without state-based flow the request is refused with a prompt. The type stays 0, no undo step is
// left, and the single hint comes without MODIFIED, as nothing in the document changed.
TEST_F(Acquisition, StateBasedStorageQualifierNeedsStateBasedFlow)
{
    HINT_RECORDER recorder(manager);
    manager->set_storage_qualifier_type(QStringLiteral("State-based"));
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].id, OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE_ID);
    EXPECT_EQ(recorder.take(), (HINTS{0x20000004}));
    EXPECT_EQ(trigger->get_storage_qualifier_type(), 0);
    EXPECT_FALSE(instance->is_undo_available());

    // Under state-based flow it is stored and the instance reopens on its state-flow tab,
    // which follows Data, Setup and one tab per advanced level.
    manager->set_trigger_flow_control(QStringLiteral("State-based"));
    // Data is tab 0 and Setup is tab 1. No level is advanced yet, so the state-flow tab comes
    // directly after them as tab 2.
    EXPECT_EQ(instance->get_position_data("active tab"), 2);
    // With levels 0 and 2 of three advanced, tabs 2 and 3 are taken and the state-flow tab moves
    // to 4. Level 1 is left as it is and adds no tab.
    ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_count(3));
    ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
    ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(2, WEND_LTYPE_ADVANCED));
    ASSERT_TRUE(trigger->get_data_trigger()->set_storage_qualifier_level_type(0, WEND_LTYPE_ADVANCED));
    seam.clear();
    manager->set_storage_qualifier_type(QStringLiteral("State-based"));
    EXPECT_TRUE(seam.get_prompted().empty());
    EXPECT_EQ(trigger->get_storage_qualifier_type(), 4);
    // Levels 0 and 2; the advanced storage-qualifier condition has no tab under "State-based".
    EXPECT_EQ(instance->get_position_data("active tab"), 4);
}

// Type 2 is stored first, so a fallback to 0 would be noticed. The lower-case "continuous" shows
// that names are matched with their case.
TEST_F(Acquisition, UnknownStorageQualifierNameLeavesTheTypeAlone)
{
    ASSERT_TRUE(trigger->set_storage_qualifier_type(2));
    HINT_RECORDER recorder(manager);
    for (const char* name : {"", "Sometimes", "continuous"}) {
        manager->set_storage_qualifier_type(QString::fromLatin1(name));
    }
    EXPECT_EQ(trigger->get_storage_qualifier_type(), 2);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(seam.get_prompted().empty());
}

// Unlike the storage qualifier, an unknown name here does change the setting. The lower-case text
// does not match, so the flow that was state-based becomes sequential.
TEST_F(Acquisition, FlowControlOtherThanStateBasedIsSequential)
{
    ASSERT_TRUE(trigger->set_state_based_flow(true));
    manager->set_trigger_flow_control(QStringLiteral("state-based"));
    EXPECT_TRUE(manager->is_sequential_mode());
    QString text;
    EXPECT_TRUE(manager->get_trigger_flow_control(&text));
    EXPECT_EQ(text, QStringLiteral("Sequential"));
}

TEST_F(Acquisition, ClockKindFollowsTheTabShown)
{
    // In the editor window (Setup shown) kind 2 keeps the stored flag.
    ASSERT_TRUE(signals_set->set_clock("clk", true));
    manager->set_clock(QStringLiteral("clk2"));
    EXPECT_STREQ(signals_set->get_clock(), "clk2");
    EXPECT_TRUE(signals_set->is_clock_post_fitting());
    // The name is the same but the kind differs, and that alone is enough for the setter to store
    // it.
    manager->set_clock(QStringLiteral("clk2"), KARV_IS_PRE_SYNTHESIS);
    EXPECT_FALSE(signals_set->is_clock_post_fitting());
    manager->set_clock(QString(), KARV_IS_POST_FITTING);  // an empty name does nothing
    EXPECT_STREQ(signals_set->get_clock(), "clk2");

    // Without the Setup tab (the wizard) kind 2 stores a pre-synthesis clock.
    KARV_TX_MANAGER wizard(nullptr);
    // This manager is built without a window, so it has no layout that could show a Setup tab. It
    // needs its own session before its signal set can be used.
    open_new_session(&wizard);
    ASSERT_TRUE(wizard.get_signals()->set_clock("clk", true));
    // The invalid mark serves as a probe. It must survive the call with the unchanged name, which
    // shows that nothing was stored, and be cleared by the call with the new name.
    ASSERT_TRUE(wizard.get_signals()->set_clock_invalid(true));
    wizard.set_clock(QStringLiteral("clk"));  // same name, and no stored kind counts there
    EXPECT_TRUE(wizard.get_signals()->is_clock_invalid());
    wizard.set_clock(QStringLiteral("clk2"));
    EXPECT_STREQ(wizard.get_signals()->get_clock(), "clk2");
    EXPECT_FALSE(wizard.get_signals()->is_clock_post_fitting());
    EXPECT_FALSE(wizard.get_signals()->is_clock_invalid());
}

// Leaving out the kind keeps the stored one, so "go2" is still post-fitting after "go" was stored
// that way. In contrast to the clock, an empty name is stored here.
TEST_F(Acquisition, StorageQualifierPortKeepsOrSetsItsKind)
{
    manager->set_storage_qualifier_input_port(QStringLiteral("go"), KARV_IS_POST_FITTING);
    EXPECT_STREQ(trigger->get_storage_qualifier_input_port(), "go");
    manager->set_storage_qualifier_input_port(QStringLiteral("go2"));
    EXPECT_TRUE(trigger->is_storage_qualifier_input_port_post_fitting());
    // A new port name clears its invalid mark; an empty name is a name like any other.
    ASSERT_TRUE(trigger->set_storage_qualifier_input_port_invalid(true));
    manager->set_storage_qualifier_input_port(QString(), KARV_IS_PRE_SYNTHESIS);
    EXPECT_STREQ(trigger->get_storage_qualifier_input_port(), "");
    EXPECT_FALSE(trigger->is_storage_qualifier_input_port_invalid());
}

TEST_F(Acquisition, AllocationTextsAndManualInput)
{
    // Only a plain decimal number is taken as a count: "12" gives 12 and "0" gives 0. A leading
    // zero, a sign, a leading blank or an empty text all end up as 4096, the same value as "Auto".
    const std::pair<const char*, int> cases[] = {{"Auto", 4096}, {"12", 12}, {"05", 4096}, {"+5", 4096},
                                                 {"", 4096},     {"0", 0},   {" 7", 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(signals_set->set_data_nodes_allocated(1) || signals_set->get_data_nodes_allocated() == 1);
        manager->set_data_nodes_allocated(QString::fromLatin1(c.first));
        EXPECT_EQ(signals_set->get_data_nodes_allocated(), c.second);
        manager->set_trigger_nodes_allocated(QString::fromLatin1(c.first));
        EXPECT_EQ(signals_set->get_trigger_nodes_allocated(), c.second);
        EXPECT_TRUE(manager->set_forgemill_data_nodes_allocated(QString::fromLatin1(c.first)));
        EXPECT_EQ(signals_set->get_forgemill_data_nodes_allocated(), c.second);
    }
    QString text;
    EXPECT_TRUE(manager->get_trigger_nodes_allocated(&text));
    EXPECT_EQ(text, QStringLiteral("4096"));

    // A manual entry is one edit and marks the document modified even when 0 was stored.
    ASSERT_TRUE(signals_set->set_data_nodes_allocated(0));
    // The modified flag is cleared and 0 is already stored, so the hints that follow come from the
    // entry itself and not from a changed number.
    manager->get_session()->set_modified(false);
    HINT_RECORDER recorder(manager);
    manager->data_manual_input_changed(0);
    EXPECT_EQ(recorder.take(), (HINTS{MODIFIED, COMPILE}));
    // The storage qualifier's entry sends 0x20000001 ahead of the two usual hints. The undo below
    // takes back just this entry and returns from 6 to 0.
    manager->storage_qualifier_manual_input_changed(6);
    EXPECT_EQ(recorder.take(), (HINTS{0x20000001, MODIFIED, COMPILE}));
    EXPECT_EQ(signals_set->get_storage_qualifier_nodes_allocated(), 6);
    manager->on_edit_undo();
    EXPECT_EQ(signals_set->get_storage_qualifier_nodes_allocated(), 0);
}

// Each object gets a different number, 11, 12 and 13, so a kind that wrote to another kind's field
// would show up in the three model checks.
TEST_F(Acquisition, AllocationObjectsForwardToTheManager)
{
    KARV_DATA_NODE_ALLOCATION data(manager);
    KARV_TRIGGER_NODE_ALLOCATION trig(manager);
    KARV_STORAGE_QUALIFIER_NODE_ALLOCATION sq(manager);
    KARV_NODE_ALLOCATION_IF* kinds[] = {&data, &trig, &sq};
    int n = 10;
    for (KARV_NODE_ALLOCATION_IF* kind : kinds) {
        kind->manual_input_changed(++n);
        EXPECT_EQ(kind->get_nodes_allocated(), n);
        EXPECT_EQ(kind->get_nodes_used(), 0);
    }
    EXPECT_EQ(signals_set->get_data_nodes_allocated(), 11);
    EXPECT_EQ(signals_set->get_trigger_nodes_allocated(), 12);
    EXPECT_EQ(signals_set->get_storage_qualifier_nodes_allocated(), 13);
    // The same three objects are asked again. They must answer 0 now, although 11, 12 and 13 were
    // stored before, so they have to go through the manager on each call and may not keep a number
    // of their own.
    manager->set_instance(-1);
    for (KARV_NODE_ALLOCATION_IF* kind : kinds) {
        EXPECT_EQ(kind->get_nodes_allocated(), 0);
        EXPECT_EQ(kind->get_nodes_used(), 0);
    }
}

TEST_F(Acquisition, ForgemillAllocationsMarkModifiedOnlyOnChange)
{
    HINT_RECORDER recorder(manager);
    // The hints here do not include COMPILE, unlike those of the ordinary allocations. The return
    // value tells whether there was an instance to write to, not whether the number changed: the
    // second call with 9 returns true and emits nothing.
    EXPECT_TRUE(manager->set_forgemill_trigger_nodes_allocated(9, -1));
    EXPECT_EQ(recorder.take(), (HINTS{MODIFIED, 0x20000001}));
    EXPECT_TRUE(manager->set_forgemill_trigger_nodes_allocated(QStringLiteral("9")));
    EXPECT_TRUE(recorder.take().empty());
    manager->set_instance(-1);
    EXPECT_FALSE(manager->set_forgemill_trigger_nodes_allocated(3, -1));
    EXPECT_FALSE(manager->set_forgemill_data_nodes_allocated(QStringLiteral("3")));
}

// The return value, the output and the default are separate promises. Most getters return false
// and still write a default, and callers may show that text without looking at the result.
TEST_F(Acquisition, GettersWithoutActiveInstanceAnswerTheirDefaults)
{
    manager->set_instance(-1);
    QString text = QStringLiteral("x");
    EXPECT_FALSE(manager->get_clock(&text));
    EXPECT_EQ(text, QString());
    int depth = 5;
    EXPECT_FALSE(manager->get_sample_depth(&depth));
    EXPECT_EQ(depth, 0);
    // The two overloads differ without an instance: the int one gives 0, the text one gives "128".
    EXPECT_FALSE(manager->get_sample_depth(&text));
    EXPECT_EQ(text, QStringLiteral("128"));
    EXPECT_TRUE(manager->is_zero_sample_depth());
    EXPECT_FALSE(manager->get_ram_type(&text));
    EXPECT_EQ(text, QStringLiteral("Auto"));
    EXPECT_FALSE(manager->get_pipeline_level(&text));
    EXPECT_EQ(text, QStringLiteral("0"));
    EXPECT_FALSE(manager->is_segmented_acquisition_enabled());
    EXPECT_FALSE(manager->is_segmented_acquisition_trigger(0));
    EXPECT_FALSE(manager->is_segmented_trigger_position_enabled());
    EXPECT_FALSE(manager->is_record_data_discontinuities_enabled());
    // The text is set again because this getter, unlike its neighbours, must leave the output
    // untouched when it returns false.
    text = QStringLiteral("x");
    EXPECT_FALSE(manager->get_storage_qualifier_type(&text));
    EXPECT_EQ(text, QStringLiteral("x"));
    bool post_fitting = true;
    EXPECT_FALSE(manager->get_storage_qualifier_input_port(&text, &post_fitting));
    EXPECT_EQ(text, QString());
    EXPECT_FALSE(post_fitting);
    EXPECT_FALSE(manager->get_trigger_flow_control(&text));
    EXPECT_EQ(text, QStringLiteral("Sequential"));
    EXPECT_TRUE(manager->is_sequential_mode());
    EXPECT_FALSE(manager->get_trigger_position(&text));
    EXPECT_EQ(text, QStringLiteral("Pre"));
    EXPECT_EQ(manager->get_data_nodes_allocated(-1), 0);
    EXPECT_EQ(manager->get_storage_qualifier_nodes_allocated(-1), 0);
    // This one returns true even without an instance and writes "0", while the storage qualifier's
    // used count below writes the same text but returns false.
    EXPECT_TRUE(manager->get_data_nodes_allocated(&text));
    EXPECT_EQ(text, QStringLiteral("0"));
    EXPECT_FALSE(manager->get_storage_qualifier_nodes_used(&text));
    EXPECT_EQ(text, QStringLiteral("0"));
    EXPECT_EQ(manager->get_trigger_node_count(), 0);
}

TEST_F(Acquisition, GettersReadTheInstanceAsked)
{
    // The new instance gets index 1 and the first one stays active. Index -1 therefore still reads
    // the first one's settings, "Pre trigger position" and sequential flow, while index 1 reads
    // what is written here.
    ASSERT_GE(manager->get_session()->create_lumascope_instance("second"), 0);
    WEND_TX_TRIGGER* second = manager->get_session()->get_trigger_at(1);
    ASSERT_TRUE(second->set_trigger_position(1));
    ASSERT_TRUE(second->set_state_based_flow(true));
    QString text;
    EXPECT_TRUE(manager->get_trigger_position(&text, 1));
    EXPECT_EQ(text, QStringLiteral("Center trigger position"));
    EXPECT_TRUE(manager->get_trigger_position(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Pre trigger position"));
    EXPECT_FALSE(manager->is_sequential_mode(1));
    EXPECT_TRUE(manager->is_sequential_mode(-1));
}

// Of three levels the last has index 2. It counts as the segmented trigger only once segmented
// mode is on, and level 1 does not count even then.
TEST_F(Acquisition, SegmentedTriggerIsTheLastLevel)
{
    ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_count(3));
    EXPECT_FALSE(manager->is_segmented_acquisition_trigger(2));
    ASSERT_TRUE(trigger->set_segmented_acquisition_mode(true));
    EXPECT_TRUE(manager->is_segmented_acquisition_trigger(2));
    EXPECT_FALSE(manager->is_segmented_acquisition_trigger(1));
    EXPECT_TRUE(manager->is_segmented_trigger_position_enabled());
}

TEST_F(Acquisition, ResourceUsageOfEnabledInstancesOnly)
{
    given_depth(1024);
    EXPECT_EQ(manager->get_kbl_usage(0), 0u);  // no data nodes in use
    EXPECT_EQ(manager->get_le_usage(0, PLIN_DEV_FAMILY_CINDER), 250u + 8u * 11u);
    // A disabled instance costs no logic elements, so the 338 from above drops to 0. Its RAM type
    // is still answered afterwards, as the last check shows.
    ASSERT_TRUE(instance->set_enabled(false));
    EXPECT_EQ(manager->get_le_usage(0, PLIN_DEV_FAMILY_CINDER), 0u);
    ASSERT_TRUE(signals_set->set_ram_type(2));
    EXPECT_EQ(manager->get_quennel_ram_type(0), WEND_QUENNEL_RAM_SIVRA);
}

using AcquisitionDeathTest = Acquisition;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why the fixture
// is used under a second name here.
TEST_F(AcquisitionDeathTest, UnknownTriggerPositionIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process and the second argument is matched against its error
    // output, so the manager in this process is unchanged and can be used for the next checks.
    EXPECT_DEATH(manager->set_trigger_position(QStringLiteral("Middle")), "found");
    manager->set_instance(-1);
    EXPECT_DEATH(manager->get_segment_size(), "return_value");
    EXPECT_DEATH(manager->get_le_usage(3, PLIN_DEV_FAMILY_CINDER), "return_value != NULL");
}

}  // namespace
