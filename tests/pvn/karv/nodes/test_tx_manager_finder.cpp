// The node finder of an editor window on the example design: the Setup-tab switch, the
// finder's title and selection, insertion as one undo step with the allocation raise, and
// the browse buttons' picker with scripted choices.
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "suite_temp.h"
#include "support/karv_validity_test_support.h"
#include "ketch.h"
#include "larq_dialog.h"
#include "larq_picker.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// These bits are combined in the flags of a picked node. What the tests rely on most is POST: with
// it a pick counts as post-fitting, without it as pre-synthesis.
constexpr unsigned INPUT = 0x4, OUTPUT = 0x8, REG = 0x40;
constexpr unsigned POST = 0x2000, TAPPABLE = 0x80000000u;
// Hints the finder tests look for in the recorder's lists. They are compared in order, so the
// tests can require that a tab switch comes first or that a broadcast comes last.
constexpr unsigned HINT_SETUP_TAB = 0x20000040;
constexpr unsigned HINT_COMPILE_STATUS = 0x4000010;
constexpr unsigned HINT_INSERTED = 0x20000007;
constexpr unsigned HINT_BROWSED = 0x20000004;
constexpr unsigned HINT_VALIDITY = 0x20000411;

// A manager without a window that lets the tests ask the picker for any node type.
class PICKING_MANAGER : public KARV_TX_MANAGER {
public:
    PICKING_MANAGER() : KARV_TX_MANAGER(nullptr) {}
    using KARV_TX_MANAGER::get_lar_node;
};

// Works on the session that open("") sets up through the base fixture, with scripted choices
// standing in for the user's picks in the browse dialogs.
class Finder : public ValidityTest {
protected:
    void SetUp() override
    {
        open("");
        finder = manager->m_node_finder;
        ASSERT_NE(finder, nullptr);
    }
    // Scripted choices and the library folder live outside the fixture. A choice that no picker
    // took, as in the library test below, would otherwise be handed to the next test, and a
    // redirected folder would point to a directory already deleted.
    void TearDown() override
    {
        larq_clear_scripted_choices();
        thr_drl_set_library_folder(std::string());
        ValidityTest::TearDown();
    }

    // These helpers ask the manager on each call instead of keeping pointers, so they follow the
    // active instance. After set_instance(-1) they must not be used to reach into a model.
    WEND_TX_TRIGGER* trigger() const { return manager->get_trigger_object(); }
    WEND_TX_SIGNAL_SET* signal_set() const { return manager->get_signals(); }
    int active_tab() const { return manager->get_tx_instance()->get_position_data("active tab"); }
    // Names in row order. A bus appears as a row of its own, followed by one row for each of its
    // bits.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < trigger()->get_node_count(); ++row) {
            names.push_back(trigger()->get_node_name(row));
        }
        return names;
    }
    // What the user's Insert in the open finder does.
    void insert_from_finder(const QStringList& paths)
    {
        // Paths are given without the top entity. An ASSERT inside a helper leaves only the
        // helper, so on a failed selection the button is not clicked but the calling test goes on.
        ASSERT_TRUE(finder->select_short_paths(paths));
        finder->get_insert_button()->click();
    }
    // Queues the result of one picker run, and runs take the results in the order queued. A list
    // of several nodes is still one result, and an empty list stands for a cancelled dialog.
    static void pick(const MALQ_INSTANCE_NAME_LIST& choice) { larq_push_scripted_choice(choice); }
    // The getter's result is ignored on purpose: without a clock the text stays empty, which is
    // what the tests compare with.
    QString clock()
    {
        QString out;
        manager->get_clock(&out);
        return out;
    }

    LARQ_DIALOG* finder = nullptr;
};

// ------------------------------------------------------------------------------------
// Opening the finder and inserting from it

TEST_F(Finder, OpeningSwitchesToTheSetupTabOnlyWhenAnotherTabIsShown)
{
    // Tab 0 is not the Setup tab, which has index 1. The first opening therefore has to switch and
    // sends exactly one hint, and the second finds the tab already shown and sends none.
    manager->get_tx_instance()->set_position_data("active tab", 0);
    HINT_RECORDER recorder(manager);
    manager->on_node_insert();
    EXPECT_EQ(active_tab(), 1);
    EXPECT_EQ(recorder.take(), HINTS{HINT_SETUP_TAB});
    EXPECT_TRUE(finder->isVisible());
    EXPECT_FALSE(finder->isModal());

    manager->on_node_insert();
    EXPECT_TRUE(recorder.take().empty());
    // The tab is window state, not an edit.
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
}

TEST_F(Finder, TheWindowsLayoutShowsTheSetupTabAfterTheSwitch)
{
    KARV_LAYOUT_WIDGET* layout = manager->get_layout_widget();
    // The tab is stored before the layout builds its widgets, so they come up at index 0. Without
    // that the later check for index 1 would prove nothing.
    manager->get_tx_instance()->set_position_data("active tab", 0);
    layout->on_update(nullptr, 0x10000040);  // the tabs of the new session
    ASSERT_NE(layout->get_data_setup_tab_widget(-1), nullptr);
    ASSERT_EQ(layout->get_data_setup_tab_widget(-1)->currentIndex(), 0);
    manager->on_node_insert();
    // Lets Qt deliver pending events before the widgets are looked at.
    QCoreApplication::processEvents();
    // The broadcast may rebuild the tab widgets: ask again.
    QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(Finder, OpeningTitlesTheFinderFromTheMemberAndClearsItsSelection)
{
    struct CASE {
        bool pre_synthesis;
        const char* title;
    };
    const CASE cases[] = {{false, "Lumascope: post-fitting"}, {true, "Lumascope: pre-synthesis"}};
    for (const CASE& c : cases) {
        manager->m_using_pre_synthesis_filter = c.pre_synthesis;
        // In the first round the finder may not have listed anything yet, so a failed selection is
        // accepted when its list is empty. Once "clk" can be selected, the check for an empty
        // selection shows that opening clears it.
        ASSERT_TRUE(finder->select_short_paths({"clk"}) || finder->get_shown_short_paths().isEmpty());
        manager->on_node_insert();
        EXPECT_EQ(finder->get_filter(), QLatin1String(c.title));
        EXPECT_TRUE(finder->get_selected_list().isEmpty());
        EXPECT_TRUE(finder->get_shown_short_paths().contains(QStringLiteral("clk")));
    }
    // Not what is_using_pre_synthesis_filter would answer here: a window in lock mode 1.
    manager->m_using_pre_synthesis_filter = true;
    // The lock mode changes what the manager's query answers in a window, but the title has to
    // keep following the member, which is still true.
    manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false);
    manager->on_node_insert();
    EXPECT_EQ(finder->get_filter(), QLatin1String("Lumascope: pre-synthesis"));
}

TEST_F(Finder, InsertIsOneUndoStepEndingWithTheBroadcasts)
{
    manager->get_tx_instance()->set_position_data("active tab", 0);
    manager->m_using_pre_synthesis_filter = true;
    // Opening already switches from tab 0 to the Setup tab. The recorder is attached only
    // afterwards, so a HINT_SETUP_TAB in its list would mean that the insertion switched a second
    // time.
    manager->on_node_insert();
    HINT_RECORDER recorder(manager);
    insert_from_finder({"uart|rx_ready", "timer|prescale"});

    // The two paths become ten rows: the single node, then the bus row and its eight bits from 7
    // down to 0.
    EXPECT_EQ(rows(), (std::vector<std::string>{"uart|rx_ready", "timer|prescale[7..0]", "timer|prescale[7]",
                                                "timer|prescale[6]", "timer|prescale[5]", "timer|prescale[4]",
                                                "timer|prescale[3]", "timer|prescale[2]", "timer|prescale[1]",
                                                "timer|prescale[0]"}));
    EXPECT_EQ(trigger()->get_node_tap_mode(0), WEND_TAP_PRE_SYNTHESIS);
    const HINTS hints = recorder.take();
    ASSERT_GE(hints.size(), 2u);
    // Only the last two hints are fixed, the compile status and then the insertion. Other
    // broadcasts may come before them without failing the test.
    EXPECT_EQ(HINTS(hints.end() - 2, hints.end()), (HINTS{HINT_COMPILE_STATUS, HINT_INSERTED}));
    EXPECT_EQ(std::count(hints.begin(), hints.end(), HINT_SETUP_TAB), 0) << "already on the Setup tab";

    // One undo removes all ten rows and leaves no further step, so neither the second path nor the
    // bits may open a step of their own.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
}

TEST_F(Finder, InsertSwitchesToTheSetupTabFirst)
{
    manager->get_tx_instance()->set_position_data("active tab", 0);
    HINT_RECORDER recorder(manager);
    // The insertion is called directly, without opening the finder, so it has to switch the tab
    // itself. The row name loses its "demo_top|" prefix.
    manager->on_node_insert_to_view({MALQ_INSTANCE_NAME("demo_top|mem|we", 0, REG | TAPPABLE)});
    EXPECT_EQ(active_tab(), 1);
    const HINTS hints = recorder.take();
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.front(), HINT_SETUP_TAB);
    EXPECT_EQ(rows(), std::vector<std::string>{"mem|we"});
}

// Each batch mixes both kinds so that only the order decides. With a post-fitting node first the
// next title says post-fitting, although the second node is pre-synthesis, and the other batch
// checks the reverse.
TEST_F(Finder, TheFirstElementsKindTitlesTheNextOpening)
{
    struct CASE {
        MALQ_INSTANCE_NAME_LIST batch;
        const char* title;
    };
    const CASE cases[] = {
        {{MALQ_INSTANCE_NAME("demo_top|clk_buf", 0, POST | TAPPABLE), MALQ_INSTANCE_NAME("demo_top|go", 0, REG)},
         "Lumascope: post-fitting"},
        {{MALQ_INSTANCE_NAME("demo_top|ctrl|go", 0, REG), MALQ_INSTANCE_NAME("demo_top|clk", 0, POST)},
         "Lumascope: pre-synthesis"},
    };
    for (const CASE& c : cases) {
        manager->on_node_insert_to_view(c.batch);
        manager->on_node_insert();
        EXPECT_EQ(finder->get_filter(), QLatin1String(c.title));
    }
}

TEST_F(Finder, OverrunManualAllocationsRiseWithTheInsertionAndAutoStays)
{
    struct CASE {
        int allocated, expected;
    };
    // Thirteen nodes are inserted each time. A manual 10 is too small and rises to 13, a manual 20
    // has room and stays, and 0 stays 0 instead of being raised to the number used.
    const CASE cases[] = {{10, 13}, {0, 0}, {20, 20}};
    for (const CASE& c : cases) {
        // The preparation is grouped into an action of its own. The undo at the end of the round
        // then takes back only the insertion, and lands on the allocation given in the case.
        ASSERT_TRUE(manager->get_tx_instance()->begin_action());
        manager->delete_node(0, trigger()->get_node_count() - 1);
        signal_set()->set_data_nodes_allocated(c.allocated);
        signal_set()->set_trigger_nodes_allocated(c.allocated);
        manager->get_tx_instance()->end_action();
        // Thirteen bits, each a data and a trigger node.
        manager->on_node_insert_to_view({MALQ_INSTANCE_NAME("demo_top|cpu|W_pc", 1, REG, 12, 0)});
        ASSERT_EQ(manager->get_trigger_nodes_used(-1), 13);
        EXPECT_EQ(signal_set()->get_data_nodes_allocated(), c.expected) << c.allocated;
        EXPECT_EQ(signal_set()->get_trigger_nodes_allocated(), c.expected) << c.allocated;
        // The raise belongs to the insertion's undo step.
        ASSERT_TRUE(manager->get_tx_instance()->undo());
        EXPECT_EQ(signal_set()->get_trigger_nodes_allocated(), c.allocated);
        EXPECT_EQ(trigger()->get_node_count(), 0);
    }
}

// Without an active instance the call has to return quietly, with neither a broadcast nor a
// message.
TEST_F(Finder, WithoutAnInstanceTheFinderInsertsNothing)
{
    manager->set_instance(-1);
    HINT_RECORDER recorder(manager);
    manager->on_node_insert_to_view({MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT)});
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(seam.get_records().empty());
}

// ------------------------------------------------------------------------------------
// Browsing with the picker

TEST_F(Finder, ABusIsRefusedAndNothingIsEmitted)
{
    // The node carries a range from 7 to 0, which makes it a bus. It is refused with a prompt, and
    // the clock stays empty.
    pick({MALQ_INSTANCE_NAME("demo_top|led", 1, OUTPUT | POST, 7, 0)});
    HINT_RECORDER recorder(manager);
    manager->browse_clock();
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_NO_BUS_NODE_ALLOWED_ID});
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(clock(), QString());
    EXPECT_FALSE(manager->m_using_pre_synthesis_filter) << "a refused bus leaves the kind alone";
}

// One empty result is queued for each of the three browse calls, since each picker run takes one.
// A cancelled pick must leave no hint, message or undo step.
TEST_F(Finder, ACancelledPickChangesAndEmitsNothing)
{
    pick({});
    pick({});
    pick({});
    HINT_RECORDER recorder(manager);
    manager->browse_trigger_in();
    manager->browse_storage_qualifier_input_port();
    manager->browse_clock();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(seam.get_records().empty());
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
}

// The title comes from the kind set before the pick, post-fitting here, while the pick itself then
// changes that kind. Only the first node counts: it is pre-synthesis, so the clock is stored that
// way and the member becomes true, although the second node is post-fitting.
TEST_F(Finder, TwoPicksUseTheFirstAndThePickerGetsTheFilterTitle)
{
    manager->m_using_pre_synthesis_filter = false;
    pick({MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT | TAPPABLE),
          MALQ_INSTANCE_NAME("demo_top|reset_n", 0, INPUT | POST | TAPPABLE)});
    manager->browse_clock();
    EXPECT_EQ(larq_get_last_picker_filter(), QLatin1String("Lumascope: post-fitting"));
    EXPECT_EQ(clock(), QStringLiteral("clk"));
    EXPECT_FALSE(signal_set()->is_clock_post_fitting());
    EXPECT_TRUE(manager->m_using_pre_synthesis_filter);
    // Both nodes were queued as a single choice, so one browse leaves the queue empty.
    EXPECT_EQ(larq_get_scripted_choice_count(), 0);
}

TEST_F(Finder, EachBrowseReportsTheKindOfTheNetlistPicked)
{
    struct CASE {
        unsigned flags;
        bool post_fitting;
    };
    const CASE cases[] = {{REG | TAPPABLE, false}, {REG | POST | TAPPABLE, true}};
    for (const CASE& c : cases) {
        pick({MALQ_INSTANCE_NAME("demo_top|ctrl|go", 0, c.flags)});
        pick({MALQ_INSTANCE_NAME("demo_top|ctrl|done", 0, c.flags)});
        HINT_RECORDER recorder(manager);
        manager->browse_trigger_in();
        manager->browse_storage_qualifier_input_port();

        QString name;
        ASSERT_TRUE(manager->get_trigger_in_node_name(&name));
        EXPECT_EQ(name, QStringLiteral("ctrl|go"));
        EXPECT_EQ(manager->is_trigger_in_node_post_fitting(), c.post_fitting);
        // Starts out as the opposite of the expected kind, so the comparison holds only if the
        // getter has written it.
        bool post = !c.post_fitting;
        manager->get_storage_qualifier_input_port(&name, &post);
        EXPECT_EQ(name, QStringLiteral("ctrl|done"));
        EXPECT_EQ(post, c.post_fitting);
        // The member follows the last pick in both directions, so the next finder or picker opens
        // for the netlist used last.
        EXPECT_EQ(manager->m_using_pre_synthesis_filter, !c.post_fitting);
        // Each browse call ends with its own broadcast, two in all. The setters may send other
        // hints in between, so only the number and the last position are checked.
        const HINTS hints = recorder.take();
        EXPECT_EQ(std::count(hints.begin(), hints.end(), HINT_BROWSED), 2);
        EXPECT_EQ(hints.back(), HINT_BROWSED);
    }
}

TEST_F(Finder, TheClockBrowseRunsTheValidityPass)
{
    // The clock is picked again as it is, so the setter changes nothing and runs no pass.
    signal_set()->set_clock("clk", false);
    // "ghost" is not a node of the design, so a validity pass has to mark row 0 as invalid. It is
    // written straight to the model, outside an action, which keeps the undo check below
    // meaningful.
    ASSERT_TRUE(trigger()->insert_node("ghost", WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, false));
    pick({MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT | TAPPABLE)});
    HINT_RECORDER recorder(manager);
    manager->browse_clock();
    EXPECT_TRUE(manager->is_node_invalid(0));
    // The pass reports before the browse does. No MODIFIED or compile hint may appear, because the
    // clock picked is the one already stored.
    EXPECT_EQ(recorder.take(), (HINTS{HINT_VALIDITY, HINT_BROWSED}));
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());

    // The storage-qualifier browse runs no pass.
    ASSERT_TRUE(trigger()->insert_node("ghost2", WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, false));
    // The second unknown node is the probe here: row 1 would be marked if this browse ran a pass.
    pick({MALQ_INSTANCE_NAME("demo_top|ctrl|go", 0, REG | TAPPABLE)});
    manager->browse_storage_qualifier_input_port();
    EXPECT_FALSE(manager->is_node_invalid(1));
}

TEST_F(Finder, APostFittingClockWithoutIncrementalCompilationShowsTheUntappableNoticeAtOnce)
{
    // Mode 0 turns incremental compilation off, and a post-fitting clock cannot be tapped then.
    // The pick is stored all the same, and the user gets one prompt together with one posted list
    // that names the node.
    set_incremental_mode(0);
    pick({MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT | POST | TAPPABLE)});
    manager->browse_clock();
    EXPECT_EQ(clock(), QStringLiteral("clk"));
    EXPECT_TRUE(signal_set()->is_clock_post_fitting());
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID});
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_ID);
    EXPECT_EQ(posted[0].items, std::vector<std::string>{"Post-fitting node \"clk\""});
}

TEST_F(Finder, InIncrementalCompilationThePickIsCheckedAgainstItsPartition)
{
    // cpu keeps its post-fit netlist: a pre-synthesis pick there is asked about, and kept.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    pick({MALQ_INSTANCE_NAME("demo_top|cpu|W_valid", 0, REG | TAPPABLE)});
    manager->browse_trigger_in();
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID});
    ASSERT_EQ(seam.get_posted().size(), 1u) << "flushed with the pick";
    QString name;
    manager->get_trigger_in_node_name(&name);
    EXPECT_EQ(name, QStringLiteral("cpu|W_valid"));
}

TEST_F(Finder, TriggerOutNeedsANodeThatCanDriveIt)
{
    // This manager has no window, and its subclass makes the node query public, so the types can
    // be asked for without going through a browse button.
    PICKING_MANAGER picking;
    open_new_session(&picking);
    struct CASE {
        const char* name;
        unsigned flags;
        bool accepted;
    };
    // The node with OUTPUT is accepted for a trigger output, the one with INPUT is refused.
    const CASE cases[] = {{"demo_top|uart_tx", OUTPUT | TAPPABLE, true}, {"demo_top|clk", INPUT | TAPPABLE, false}};
    for (const CASE& c : cases) {
        // The seam collects messages for the whole test, so it is emptied in each round to keep
        // one case's prompt out of the next.
        seam.clear();
        pick({MALQ_INSTANCE_NAME(c.name, 0, c.flags)});
        QString name;
        // Starting with KEEP shows that the kind is reported even for a refused node: both cases
        // expect pre-synthesis afterwards.
        KARV_IS_POST_FITTING_TYPE kind = KARV_IS_POST_FITTING_KEEP;
        EXPECT_EQ(picking.get_lar_node(&name, KARV_TX_MANAGER::NODE_TYPE_TRIGGER_OUT, &kind), c.accepted) << c.name;
        EXPECT_EQ(kind, KARV_IS_PRE_SYNTHESIS);
        if (!c.accepted) {
            ASSERT_EQ(prompted_ids(), std::vector<int>{OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM_ID});
            // The message names the node without its "demo_top|" prefix.
            EXPECT_NE(seam.get_prompted()[0].text.find("\"clk\""), std::string::npos);
        } else {
            EXPECT_TRUE(prompted_ids().empty());
        }
    }
    // The clock and input nodes need no trigger-out bit; the kind may go unasked.
    pick({MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT | TAPPABLE)});
    QString name;
    EXPECT_TRUE(picking.get_lar_node(&name, KARV_TX_MANAGER::NODE_TYPE_INPUT, nullptr));
}

TEST_F(Finder, AMissingPickerLibraryOrEntryPointIsReportedAndPicksNothing)
{
    // The path is taken before the library folder is redirected, because the copy further down
    // needs the original location.
    const QString ketch_library = QString::fromStdString(thr_drl_get_library_path("ketch.dll"));
    // (Below the build tree: a library in a noexec TMPDIR fails to load for that reason.)
    QTemporaryDir folder(QString::fromStdString(suite_run_dir()) + QStringLiteral("/picker_XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    thr_drl_set_library_folder(folder.path().toStdString());
    // One choice serves as a witness for both attempts. It must still be queued at the end, since
    // neither attempt gets as far as running the picker.
    pick({MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT | TAPPABLE)});
    HINT_RECORDER recorder(manager);
    manager->browse_clock();
    ASSERT_EQ(seam.get_internal_errors().size(), 1u);
    EXPECT_NE(seam.get_internal_errors()[0].find("liblarder.so"), std::string::npos) << seam.get_internal_errors()[0];

    // A library of that name without the entry point.
    ASSERT_TRUE(QFile::copy(ketch_library, folder.filePath(QStringLiteral("liblarder.so"))));
    // The copied library is found under the expected name but does not export the function needed,
    // so the second error names the function instead of the library. It also shows that the first
    // failure does not keep a later call from trying again.
    manager->browse_trigger_in();
    ASSERT_EQ(seam.get_internal_errors().size(), 2u);
    EXPECT_NE(seam.get_internal_errors()[1].find("larq_dyn_node_finder_dialog_instance_name_widget"),
              std::string::npos);

    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(clock(), QString());
    EXPECT_EQ(larq_get_scripted_choice_count(), 1) << "the picker never ran";
}

// ------------------------------------------------------------------------------------
// Queries kept with the finder

TEST_F(Finder, ThePreSynthesisFilterAnswer)
{
    struct CASE {
        bool member, incremental;
        KARV_LOCK_MODE lock;
        bool framed_answer, frameless_answer;
    };
    // In a window the incremental lock mode answers false whatever else is set, and a manager
    // without a window ignores it. Otherwise the answer is true when incremental compilation is
    // off, and the member's own value when it is on.
    const CASE cases[] = {
        {false, true, KARV_LOCK_MODE_ALL, false, false},
        {false, false, KARV_LOCK_MODE_ALL, true, true},  // kept as asked: no post-fitting choice
        {true, true, KARV_LOCK_MODE_ALL, true, true},
        {true, false, KARV_LOCK_MODE_INCREMENTAL, false, true},
        {false, false, KARV_LOCK_MODE_INCREMENTAL, false, true},
        {true, true, KARV_LOCK_MODE_TRIGGER, true, true},
    };
    PICKING_MANAGER frameless;
    open_new_session(&frameless);
    for (const CASE& c : cases) {
        set_incremental_mode(c.incremental ? 2 : 0);
        // Both managers get the member and the lock mode anew in each round, because asking can
        // itself change the stored member and would otherwise carry over into the next case.
        manager->set_using_pre_synthesis_filter(c.member);
        manager->set_lock_mode(c.lock, false);
        EXPECT_EQ(manager->is_using_pre_synthesis_filter(), c.framed_answer) << c.member << c.incremental << c.lock;
        frameless.set_using_pre_synthesis_filter(c.member);
        frameless.set_lock_mode(c.lock, false);
        EXPECT_EQ(frameless.is_using_pre_synthesis_filter(), c.frameless_answer)
            << c.member << c.incremental << c.lock;
    }
}

TEST_F(Finder, ForgemillAllocationsAndTheStorageQualifierSwitch)
{
    // The values are written directly to the model, and index -1 and index 0 must both read them,
    // since instance 0 is the active one.
    ASSERT_TRUE(signal_set()->set_forgemill_data_nodes_allocated(24));
    ASSERT_TRUE(signal_set()->set_forgemill_trigger_nodes_allocated(12));
    ASSERT_TRUE(trigger()->set_disable_storage_qualifier(true));
    QString text;
    EXPECT_EQ(manager->get_forgemill_data_nodes_allocated(-1), 24);
    EXPECT_EQ(manager->get_forgemill_data_nodes_allocated(0), 24);
    EXPECT_TRUE(manager->get_forgemill_data_nodes_allocated(&text));
    EXPECT_EQ(text, QStringLiteral("24"));
    EXPECT_EQ(manager->get_forgemill_trigger_nodes_allocated(0), 12);
    EXPECT_TRUE(manager->get_forgemill_trigger_nodes_allocated(&text));
    EXPECT_EQ(text, QStringLiteral("12"));
    EXPECT_TRUE(manager->is_disable_storage_qualifier_enabled(-1));
    EXPECT_TRUE(manager->is_disable_storage_qualifier_enabled(0));

    // Without an active instance the counts fall back to 0, yet the text overload still returns
    // true. The switch answers false even for index 0, although it was turned on above.
    manager->set_instance(-1);
    EXPECT_EQ(manager->get_forgemill_data_nodes_allocated(-1), 0);
    EXPECT_TRUE(manager->get_forgemill_trigger_nodes_allocated(&text));
    EXPECT_EQ(text, QStringLiteral("0"));
    EXPECT_FALSE(manager->is_disable_storage_qualifier_enabled(0));
}

}  // namespace
