// The resources pane: the cell rules of its lists, count and option edits, and the refusal
// of edits while the flow may not change.
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include "trigger/karv_config_check_box.h"
#include "trigger/karv_int_combo_box.h"
#include "trigger/karv_resources_widget.h"
#include "trigger/karv_state_flow_highlight.h"
#include "support/karv_state_panes_test_support.h"
#include "trigger/karv_tree_widget.h"
#include "wend_data_log.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"

namespace {
// The two helpers treat bad input differently. In the ranged cell a number outside the range moves
// to the nearer bound, and text that is no number becomes the minimum. In the value cell a number
// above the maximum becomes the maximum, while text that cannot be read as an unsigned number
// becomes 0.
TEST(TreeCells, NumbersAreClampedOrReplaced)
{
    // Digits too many for an int count as no number, so "99999999999" in 1 to 32 gives 1, the
    // minimum, whereas "40" in the same range gives 32.
    struct CASE {
        const char* text;
        int min, max, expected;
    } ranged[] = {
        {"7", 0, 1, 1}, {"0", 0, 1, 0}, {"-2", 0, 1, 0}, {"x", 0, 1, 0}, {"", 0, 1, 0},
        {"0", 1, 32, 1}, {"40", 1, 32, 32}, {"12", 1, 32, 12}, {"abc", 1, 32, 1}, {"99999999999", 1, 32, 1},
    };
    for (const CASE& c : ranged) {
        EXPECT_EQ(karv_clamp_ranged_cell(QString::fromUtf8(c.text), c.min, c.max), c.expected) << c.text;
    }
    // 4294967295 is the largest 32-bit unsigned value and is kept. One more cannot be read into 32
    // bits and gives 0, not the maximum, while 300 against a maximum of 255 is readable and comes
    // down to 255.
    struct VALUE_CASE {
        const char* text;
        UINT max, expected;
    } values[] = {
        {"4294967295", 4294967295u, 4294967295u}, {"4294967296", 4294967295u, 0},
        {"12", 4294967295u, 12},                  {"twelve", 4294967295u, 0},
        {"-1", 4294967295u, 0},                   {"300", 255u, 255u},
    };
    for (const VALUE_CASE& c : values) {
        EXPECT_EQ(karv_clamp_value_cell(QString::fromUtf8(c.text), c.max), c.expected) << c.text;
    }
}

class ResourcesPane : public KARV_STATE_PANES_TEST {
protected:
    // The base class runs first because the manager and the frame come from it. The flags, the
    // counter, the log and the active instance are all in place before the pane is built, so the
    // tests can read filled rows without a refresh. The log holds two flag values for three flags,
    // which leaves the third row without a captured value.
    void SetUp() override
    {
        KARV_STATE_PANES_TEST::SetUp();
        manager->set_flag_count(3);
        manager->set_counter_count(1);
        WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log("log_1");
        ASSERT_NE(log, nullptr);
        log->set_flag_values({true, false});
        log->set_counter_values({17});
        manager->set_instance(0);
        drain();
        pane = std::make_unique<KARV_RESOURCES_WIDGET>(nullptr, 0, frame.get());
    }
    // The pane was built on the frame's pointer, so it goes before the base class takes its own
    // objects down.
    void TearDown() override
    {
        pane.reset();
        KARV_STATE_PANES_TEST::TearDown();
    }
    // The pane's refresh after a broadcast.
    void refresh() { pane->on_update(nullptr, 1); }

    std::unique_ptr<KARV_RESOURCES_WIDGET> pane;
};

// This test also fixes the column order the other tests rely on. A flag row holds name, initial
// value and captured value; a counter row holds name, width, initial value and captured value.
TEST_F(ResourcesPane, RowsShowTheResourcesAndTheCapturedValues)
{
    ASSERT_EQ(pane->m_flag_list->topLevelItemCount(), 3);
    EXPECT_EQ(pane->m_flag_combo->currentText(), QStringLiteral("3"));
    QTreeWidgetItem* flag = pane->m_flag_list->topLevelItem(0);
    EXPECT_EQ(flag->text(0), QString::fromUtf8(manager->get_flag_name(0)));
    EXPECT_EQ(flag->text(2), QStringLiteral("1"));
    EXPECT_EQ(pane->m_flag_list->topLevelItem(1)->text(2), QStringLiteral("0"));
    EXPECT_EQ(pane->m_flag_list->topLevelItem(2)->text(2), QString());  // the log holds two flags
    ASSERT_EQ(pane->m_counter_list->topLevelItemCount(), 1);
    EXPECT_EQ(pane->m_counter_list->topLevelItem(0)->text(3), QStringLiteral("17"));
    EXPECT_EQ(pane->m_counter_list->headerItem()->text(1), QStringLiteral("Width"));
}

// A flag's or counter's name of 120 or 250 characters: the row's tool tip is the whole name,
// and the pane asks for no more room than a small screen has.
TEST_F(ResourcesPane, ALongNameIsItsRowsToolTip)
{
    for (const int length : {120, 250}) {
        SCOPED_TRACE(length);
        const QString flag = QString(length, QLatin1Char('f'));
        const QString counter = QString(length, QLatin1Char('c'));
        manager->set_flag_name(0, &flag);
        manager->set_counter_name(0, &counter);
        refresh();
        // Without this check, a name the manager had refused or cut short would show up below as a
        // tool tip error instead.
        ASSERT_EQ(QString::fromUtf8(manager->get_flag_name(0)), flag);
        EXPECT_EQ(pane->m_flag_list->topLevelItem(0)->toolTip(0), flag);
        EXPECT_EQ(pane->m_counter_list->topLevelItem(0)->toolTip(0), counter);
        EXPECT_LE(pane->minimumSizeHint().width(), 1024);
    }
}

// Setting a cell's text stands in for the user's typing. The manager is read straight after
// setText(), with no events run in between, so the pane has to clamp, store and rewrite the cell
// inside that call.
TEST_F(ResourcesPane, CellEditsAreClampedStoredAndShown)
{
    QTreeWidgetItem* flag = pane->m_flag_list->topLevelItem(0);
    flag->setText(1, QStringLiteral("7"));
    // -1 is no flag value, so a getter that leaves the variable alone cannot pass for a stored 0
    // or 1.
    int initial = -1;
    manager->get_flag_name(0, -1, &initial);
    EXPECT_EQ(initial, 1);
    EXPECT_EQ(flag->text(1), QStringLiteral("1"));
    // Text that is no number stores the lower bound, which changes the 1 stored above back to 0.
    flag->setText(1, QStringLiteral("none"));
    manager->get_flag_name(0, -1, &initial);
    EXPECT_EQ(initial, 0);

    // The width cell follows the ranged rule with bounds 1 and 32, so 40 is stored as 32. The
    // value cell follows the unsigned rule, so 4294967296, one past 32 bits, is stored as 0.
    QTreeWidgetItem* counter = pane->m_counter_list->topLevelItem(0);
    counter->setText(1, QStringLiteral("40"));
    counter->setText(2, QStringLiteral("4294967296"));
    int width = 0;
    // Starting from 7 shows that the 0 expected below was really written by the getter.
    unsigned value = 7;
    manager->get_counter_name(0, -1, &width, &value);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(counter->text(1), QStringLiteral("32"));
    counter->setText(2, QStringLiteral("4294967295"));
    manager->get_counter_name(0, -1, &width, &value);
    EXPECT_EQ(value, 4294967295u);

    counter->setText(0, QStringLiteral("events"));
    EXPECT_STREQ(manager->get_counter_name(0), "events");
    flag->setText(0, QStringLiteral("armed"));
    EXPECT_STREQ(manager->get_flag_name(0), "armed");

    // The captured values are display only.
    counter->setText(3, QStringLiteral("5"));
    EXPECT_EQ(counter->text(3), QStringLiteral("17"));
    // The log has no value for this third flag. After the edit the cell is expected to read 0, and
    // the typed 1 must not stay.
    pane->m_flag_list->topLevelItem(2)->setText(2, QStringLiteral("1"));
    EXPECT_EQ(pane->m_flag_list->topLevelItem(2)->text(2), QStringLiteral("0"));
}

// A name the flow refuses leaves the flag or counter as it was, in the model and in its cell,
// and makes no step; a name it takes is stored and shown as typed.
TEST_F(ResourcesPane, ARefusedNameIsNotKeptInItsCell)
{
    // The names are copied into strings because the cases keep pointers into them while the loop
    // renames flag 0 and the counter.
    const std::string flag_1 = manager->get_flag_name(1);
    const std::string counter = manager->get_counter_name(0);
    struct CASE {
        bool flags;
        const char* name;
        bool taken;
    };
    // The order matters, as each case works on what the earlier ones left. The counter's name has
    // to be tried on a flag before the counter becomes "events", since after that the old name
    // would no longer be in use.
    const CASE cases[] = {
        {true, "", false},
        {true, "1st", false},
        {true, "two words", false},
        {true, "goto", false},
        {true, "Trigger", false},
        {true, flag_1.c_str(), false},   // another flag's
        {true, counter.c_str(), false},  // the counter's
        {true, "armed", true},
        {false, flag_1.c_str(), false},  // a flag's
        {false, "events", true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.flags ? "flag " : "counter ") + "'" + c.name + "'");
        KARV_TREE_WIDGET* list = c.flags ? pane->m_flag_list : pane->m_counter_list;
        // The name is read anew at each call, so the same lambda gives the state before and after
        // the edit.
        auto stored = [&] { return std::string(c.flags ? manager->get_flag_name(0) : manager->get_counter_name(0)); };
        const std::string before = stored();
        // A name that is taken must add exactly one step to the history, so that one undo covers
        // one rename. A refused name must add none.
        const int steps = manager->get_tx_instance()->get_history().size();
        list->topLevelItem(0)->setText(0, QString::fromUtf8(c.name));
        EXPECT_EQ(stored(), c.taken ? std::string(c.name) : before);
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), stored()) << "the cell shows another name";
        EXPECT_EQ(manager->get_tx_instance()->get_history().size(), steps + (c.taken ? 1 : 0));
    }
}

TEST_F(ResourcesPane, CountsAndOptionsGoToTheManager)
{
    HINT_RECORDER recorder(manager);
    // The entry is looked up by its text, so the test does not depend on where in the combo the 5
    // stands.
    pane->m_flag_combo->setCurrentIndex(pane->m_flag_combo->findText(QStringLiteral("5")));
    EXPECT_EQ(manager->get_flag_count(), 5);
    EXPECT_EQ(recorder.take().front(), 0x20000001u);
    // The manager has the new count at once, but the list gets its rows later, so the test has to
    // wait for them.
    ASSERT_TRUE(wait_for([&] { return pane->m_flag_list->topLevelItemCount() == 5; }));

    pane->m_configurable_comparison_check_box->setChecked(true);
    EXPECT_TRUE(manager->is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR));
    // Ticking one box must leave the other options alone, which a handler wired to the wrong
    // option would break.
    EXPECT_FALSE(manager->is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR));
    // The hint of the count edit was handed over by the earlier take(), so the front entry here
    // belongs to the check box.
    EXPECT_EQ(recorder.take().front(), 0x1u);
    pane->m_configurable_logical_check_box->setChecked(true);
    EXPECT_TRUE(manager->is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR));

    // A count outside the combo's range keeps its entry.
    pane->m_counter_combo->set_current_count(25);
    // The fixture made one counter and 25 has no entry, so the combo goes on showing 1.
    EXPECT_EQ(pane->m_counter_combo->currentText(), QStringLiteral("1"));
}

TEST_F(ResourcesPane, EditsAreRefusedWhileTheFlowMayNotChange)
{
    struct CASE {
        const char* name;
        std::function<void()> set;
        std::function<void()> reset;
    };
    // The lambdas only run in the loop below. Each case carries its own way back, because a state
    // left over from the first would refuse the edits of the second and hide what the lock does by
    // itself.
    const CASE cases[] = {
        {"acquiring", [&] { manager->set_instance_acq_state(0, 0x8000); },
         [&] { manager->set_instance_acq_state(0, 0x40000); }},
        {"locked", [&] { manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false); },
         [&] { manager->set_lock_mode(KARV_LOCK_MODE_ALL, false); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        refresh();
        EXPECT_FALSE(pane->m_flag_combo->isEnabled());
        EXPECT_FALSE(pane->m_counter_combo->isEnabled());
        // The boxes are cast to their common base class because the braced list needs one element
        // type.
        for (QCheckBox* box : {static_cast<QCheckBox*>(pane->m_configurable_goto_check_box),
                               static_cast<QCheckBox*>(pane->m_configurable_value_check_box),
                               static_cast<QCheckBox*>(pane->m_configurable_comparison_check_box),
                               static_cast<QCheckBox*>(pane->m_configurable_logical_check_box)}) {
            EXPECT_FALSE(box->isEnabled());
        }
        // The lists stay enabled, so the refusal has to happen per cell: the typed text is put
        // back from the model and the manager keeps its name.
        EXPECT_TRUE(pane->m_flag_list->isEnabled());
        QTreeWidgetItem* flag = pane->m_flag_list->topLevelItem(0);
        const QString name = flag->text(0);
        flag->setText(0, QStringLiteral("renamed"));
        flag->setText(1, QStringLiteral("1"));
        EXPECT_EQ(flag->text(0), name);
        // The flag starts with the initial value 0, so a typed 1 that was let through would be
        // seen here.
        EXPECT_EQ(flag->text(1), QStringLiteral("0"));
        EXPECT_EQ(QString::fromUtf8(manager->get_flag_name(0)), name);
        c.reset();
        refresh();
        EXPECT_TRUE(pane->m_flag_combo->isEnabled());
        EXPECT_TRUE(pane->m_configurable_goto_check_box->isEnabled());
    }
}

TEST_F(ResourcesPane, TheWheelChangesACountOnlyWithTheFocus)
{
    refresh();
    const int flags = manager->get_flag_count();
    karv_wheel_down(pane->m_flag_combo);
    EXPECT_EQ(manager->get_flag_count(), flags);
    // Qt::StrongFocus takes the focus by Tab and by click but not by the wheel. With
    // Qt::WheelFocus, scrolling over the combo would first give it the focus and then change the
    // count.
    EXPECT_EQ(pane->m_flag_combo->focusPolicy(), Qt::StrongFocus);
}

TEST_F(ResourcesPane, OnlyTheActiveInstancesPanesMayEdit)
{
    // The manager's setters write to the active instance's trigger.
    EXPECT_TRUE(karv_may_edit_state_flow(manager, -1));
    EXPECT_TRUE(karv_may_edit_state_flow(manager, 0));
    EXPECT_FALSE(karv_may_edit_state_flow(manager, 1));
    // Idle status words: not running, error.
    for (int idle : {0x40000, 0x80000}) {
        manager->set_instance_acq_state(0, idle);
        EXPECT_TRUE(karv_may_edit_state_flow(manager, 0)) << idle;
    }
    // 0xc0000 is 0x40000 and 0x80000 together. Either word alone allows edits but the combination
    // does not, so testing for just one of the two bits would give the wrong answer here.
    manager->set_instance_acq_state(0, 0xc0000);
    EXPECT_FALSE(karv_may_edit_state_flow(manager, 0));
}

TEST(ResourcesPaneAlone, WithoutAnActiveInstanceTheListsAreEmpty)
{
    // The frame is declared before the pane that uses it, so the pane is destroyed first.
    KARV_FRAME_WND frame;
    KARV_RESOURCES_WIDGET pane(nullptr, -1, &frame);
    EXPECT_EQ(pane.m_flag_list->topLevelItemCount(), 0);
    EXPECT_EQ(pane.m_counter_list->topLevelItemCount(), 0);
    EXPECT_EQ(pane.m_flag_combo->currentText(), QStringLiteral("0"));
    EXPECT_FALSE(pane.m_configurable_goto_check_box->isChecked());
}
}  // namespace
