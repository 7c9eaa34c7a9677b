// The configuration panel over a session the test makes: the refresh, the edit rules,
// the allocation rows and what reaches the manager.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <functional>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

#include "nodes/karv_config_widget.h"
#include <QCoreApplication>
#include <QTabWidget>

#include "window/karv_frame_wnd.h"
#include "nodes/karv_hierarchy_widget.h"
#include "window/karv_layout_widget.h"
#include "core/karv_line_edit.h"
#include "nodes/karv_sample_depth_combo_box.h"
#include "nodes/karv_segment_combo_box.h"
#include "nodes/karv_storage_combo_box.h"
#include "support/karv_test_support.h"
#include "support/karv_text_drop_test_support.h"
#include "core/karv_tx_manager.h"
#include "pellow_test_seam.h"
#include "pvnq_name_list.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wend_tx_trigger_out_interface.h"

namespace {

// Two bits together, 0x20000000 and 0x4. The panel rereads the session when both are set; either
// one alone leaves it as it is.
constexpr int REFILL = 0x20000004;
// Background of the editable controls in a power-up view. The style sheet text expected for the
// level combo's list spells out the same three numbers.
const QColor TINT(153, 204, 255);

// Fixture whose frame and manager come from the base class. Tests build the panel themselves, so
// they can set up the session first and see what construction alone shows, or change it later and
// see what a refresh does.
class ConfigWidget : public KARV_WINDOW_TEST {
protected:
    // The panel was built with the frame's pointer, so it has to go before the base class takes
    // the window down.
    void TearDown() override
    {
        panel.reset();
        KARV_WINDOW_TEST::TearDown();
    }
    // Replaces the panel held so far. The new one is constructed before the old one is destroyed,
    // so a test that needs a gap between them resets panel itself.
    KARV_CONFIG_WIDGET* make_panel(int instance = 0)
    {
        panel = std::make_unique<KARV_CONFIG_WIDGET>(nullptr, instance, frame.get());
        return panel.get();
    }
    // Calls the panel's handler directly with the full hint, so the result can be checked on the
    // next line without running the event loop.
    void refresh() { panel->on_update(nullptr, REFILL); }
    // The panel's controls that the power-up edit rule covers.
    std::vector<QWidget*> power_up_controls() const
    {
        // These four follow is_editable(false), the looser rule: they stay editable in a power-up
        // view and under a lock, but not under both at once.
        return {panel->m_trigger_position_combo, panel->m_disable_sq_check, panel->m_pattern_combo,
                panel->m_level_combo};
    }
    // A session whose every setting the panel shows is in use.
    void use_everything()
    {
        // The setters act on the manager's current instance. With two instances the function has
        // to be called once while each is current.
        manager->set_sample_depth("1 K");
        manager->set_storage_qualifier_type("Conditional");
        manager->enable_trigger_in(true);
        manager->enable_trigger_out(true);
    }

    std::unique_ptr<KARV_CONFIG_WIDGET> panel;
    // Records the prompts and internal errors raised during a test and supplies queued answers to
    // prompts. It is declared after panel and so destroyed first, which is fine because TearDown
    // has already dropped the panel.
    MSG_TEST_SEAM seam;
};

TEST_F(ConfigWidget, OnlyAHintWithConfigurationAndContentRefreshes)
{
    // Built before the session changes, so the panel still shows the old values and each hint can
    // be judged by whether it brings in the new ones.
    make_panel();
    manager->set_sample_depth("2 K");
    manager->set_pipeline_level("4");
    // The content bit alone, the configuration bit alone, an unrelated bit, and every positive bit
    // except 0x4. The last shows that no number of other bits makes up for the missing one.
    for (int hint : {0x4, 0x20000000, 0x1, 0x7fffffff & ~0x4}) {
        panel->on_update(nullptr, hint);
        EXPECT_NE(panel->m_sample_depth_combo->currentText(), "2 K") << std::hex << hint;
        EXPECT_NE(panel->m_pipeline_combo->currentText(), "4") << std::hex << hint;
    }
    refresh();
    EXPECT_EQ(panel->m_sample_depth_combo->currentText(), "2 K");
    EXPECT_EQ(panel->m_pipeline_combo->currentText(), "4");
}

TEST_F(ConfigWidget, ARefreshSendsNothingBackAndAUserChangeReachesItsSetter)
{
    make_panel();
    manager->set_pipeline_level("2");
    manager->set_sample_depth("4 K");
    // Recording starts after the two setters, so their own hints are not counted and anything
    // taken after the refresh was caused by the panel.
    HINT_RECORDER hints(manager);
    refresh();
    EXPECT_TRUE(hints.take().empty());
    EXPECT_EQ(panel->m_pipeline_combo->currentText(), "2");

    // A change of index by code emits the same signal as a choice by the user, so this goes the
    // whole way from the combo to the manager's setter.
    panel->m_pipeline_combo->setCurrentIndex(panel->m_pipeline_combo->findText("3"));
    QString level;
    ASSERT_TRUE(manager->get_pipeline_level(&level));
    EXPECT_EQ(level, "3");
    EXPECT_FALSE(hints.take().empty());

    // Every keystroke of the trigger-out pin is sent; the trigger-in pin only when finished.
    manager->enable_trigger_in(true);
    manager->enable_trigger_out(true);
    // QLineEdit emits textEdited for typing but not for setText, so the test emits it by hand to
    // stand for one keystroke.
    emit panel->m_trigger_out_pin_edit->textEdited("p");
    QString pin;
    ASSERT_TRUE(manager->get_trigger_out_pin(&pin));
    EXPECT_EQ(pin, "p");
    // setText emits neither textEdited nor editingFinished, so the manager must still hold the old
    // pin here. The emit below stands for leaving the field.
    panel->m_trigger_in_pin_edit->setText("in_pin");
    ASSERT_TRUE(manager->get_trigger_in_pin_name(&pin));
    EXPECT_NE(pin, "in_pin");
    emit panel->m_trigger_in_pin_edit->editingFinished();
    ASSERT_TRUE(manager->get_trigger_in_pin_name(&pin));
    EXPECT_EQ(pin, "in_pin");
}

TEST_F(ConfigWidget, EditRulesOverFrameLockModeAndPowerUpView)
{
    make_panel();
    // Adds the power-up trigger of instance 0 as instance 1, which is why the loop below picks
    // index 1 for the power-up view.
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    // The loop sets the manager's frame pointer to null for half of its cases. The real one is
    // kept here and put back after the loop, before anything refreshes the panel.
    KARV_FRAME_WND* const own_frame = manager->m_frame_wnd;
    for (bool has_frame : {true, false}) {
        for (KARV_LOCK_MODE lock : {KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_TRIGGER}) {
            for (bool power_up : {false, true}) {
                manager->set_instance(power_up ? 1 : 0);
                // Lock and frame are written straight into the fields, so each of the twelve
                // combinations is in place before is_editable is asked and nothing but that method
                // is under test.
                manager->m_lock_mode = lock;
                manager->m_frame_wnd = has_frame ? own_frame : nullptr;
                const bool locked = lock != KARV_LOCK_MODE_ALL;
                SCOPED_TRACE(testing::Message() << "frame " << has_frame << " lock " << lock << " power-up " << power_up);
                // The strict rule, used for most controls: without a frame they are editable, and
                // with one they need a run-time view and no lock. Frame, no lock and power-up
                // gives false.
                EXPECT_EQ(panel->is_editable(true), !has_frame || !(power_up || locked));
                // The loose rule refuses one combination only: frame, lock and power-up together.
                // A locked run-time view or an unlocked power-up view still passes.
                EXPECT_EQ(panel->is_editable(false), !(has_frame && locked && power_up));
            }
        }
    }
    manager->m_frame_wnd = own_frame;

    // A group box greys only itself: its children keep their own states.
    manager->set_instance(0);
    manager->m_lock_mode = KARV_LOCK_MODE_ALL;
    manager->enable_trigger_in(true);
    refresh();
    ASSERT_TRUE(panel->m_trigger_in_pin_radio->isEnabled());
    manager->m_lock_mode = KARV_LOCK_MODE_INCREMENTAL;
    // The second argument selects the strict rule, and with a lock set that means not editable for
    // the group box and the clock edit alike.
    panel->update_widget_state(panel->m_trigger_in_group, true);
    panel->update_widget_state(panel->m_clock_edit, true);
    // QWidget::setEnabled(false) would disable the children as well. The attribute on the box with
    // an enabled radio button inside shows that the state was set on the box alone.
    EXPECT_TRUE(panel->m_trigger_in_group->testAttribute(Qt::WA_Disabled));
    EXPECT_TRUE(panel->m_trigger_in_pin_radio->isEnabled());
    EXPECT_FALSE(panel->m_clock_edit->isEnabled());
    manager->m_lock_mode = KARV_LOCK_MODE_ALL;
    panel->update_widget_state(panel->m_trigger_in_group, true);
    EXPECT_FALSE(panel->m_trigger_in_group->testAttribute(Qt::WA_Disabled));
}

TEST_F(ConfigWidget, LockedRunTimeTriggerLeavesOnlyThePowerUpRuleControlsEditable)
{
    use_everything();
    make_panel();
    // A lock with the run-time instance current: the strict rule now refuses, while the loose one
    // still allows.
    manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false);
    refresh();
    for (QWidget* widget : std::vector<QWidget*>{panel->m_clock_edit, panel->m_clock_button,
                                                 panel->m_sample_depth_combo, panel->m_ram_type_combo,
                                                 panel->m_pipeline_combo, panel->m_sq_type_combo,
                                                 panel->m_flow_control_combo, panel->m_trigger_conditions_combo,
                                                 panel->m_data_spin, panel->m_data_auto_radio}) {
        EXPECT_FALSE(widget->isEnabled()) << widget->metaObject()->className();
    }
    // Checked through the attribute, because the group boxes are greyed on their own without
    // passing the state on to what they contain.
    EXPECT_TRUE(panel->m_trigger_in_group->testAttribute(Qt::WA_Disabled));
    EXPECT_TRUE(panel->m_trigger_out_group->testAttribute(Qt::WA_Disabled));
    for (QWidget* widget : power_up_controls()) {
        EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();
        // Not a power-up view: drawn in the ordinary colours.
        EXPECT_NE(widget->palette().color(QPalette::Base), TINT);
    }

    // Unlocking has to bring the controls back by a refresh of the same panel, without building a
    // new one.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    refresh();
    EXPECT_TRUE(panel->m_clock_edit->isEnabled());
    EXPECT_TRUE(panel->m_sample_depth_combo->isEnabled());
    EXPECT_FALSE(panel->m_trigger_in_group->testAttribute(Qt::WA_Disabled));
}

TEST_F(ConfigWidget, PowerUpViewKeepsTheFourControlsEditableInTheTintOnlyWhenUnlocked)
{
    // Sets up the run-time instance. The second call below does the same for the power-up
    // instance, which enable_powerup_trigger has made current; without it the four controls could
    // be disabled for lack of samples or a qualifier.
    use_everything();
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    ASSERT_EQ(manager->get_current_instance_index(), 1);
    use_everything();
    make_panel(1);
    EXPECT_FALSE(panel->m_clock_edit->isEnabled());
    EXPECT_FALSE(panel->m_sample_depth_combo->isEnabled());
    for (QWidget* widget : power_up_controls()) {
        EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();
        // The tint marks what may still be changed in this view, so it is checked together with
        // the enabled state.
        EXPECT_EQ(widget->palette().color(QPalette::Base), TINT) << widget->metaObject()->className();
    }
    // The drop-down list is a widget of its own and gets the colour through a style sheet, not
    // through the combo's palette.
    EXPECT_EQ(panel->m_level_combo->view()->styleSheet(), "background-color: rgb(153, 204, 255);");

    // Lock and power-up view together are the one case in which the loose rule refuses, so these
    // four controls close as well.
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    refresh();
    for (QWidget* widget : power_up_controls()) {
        EXPECT_FALSE(widget->isEnabled()) << widget->metaObject()->className();
    }
}

TEST_F(ConfigWidget, ZeroSampleDepthDisablesWhatNeedsSamples)
{
    manager->set_sample_depth("0");
    // No refresh follows, so construction alone has to fill the controls and work out their states
    // from the session.
    make_panel();
    EXPECT_EQ(panel->m_sample_depth_combo->currentIndex(), 0);
    EXPECT_FALSE(panel->m_segmented_check->isChecked());
    EXPECT_FALSE(panel->m_segmented_check->isEnabled());
    EXPECT_EQ(panel->m_segment_combo->currentText(), "0 segments");
    EXPECT_FALSE(panel->m_segment_combo->isEnabled());
    EXPECT_FALSE(panel->m_ram_type_combo->isEnabled());
    EXPECT_FALSE(panel->m_sq_type_combo->isEnabled());
    EXPECT_FALSE(panel->m_trigger_position_combo->isEnabled());
}

TEST_F(ConfigWidget, ChoosingZeroDepthWhileSegmentedClearsSegmentedAndFreesTheStorageQualifierType)
{
    manager->set_sample_depth("1 K");
    manager->set_segmented_acquisition_mode(true);
    make_panel();
    ASSERT_TRUE(panel->m_segmented_check->isChecked());
    // Segmented acquisition closes the storage qualifier type and opens the segment list; with the
    // mode off it is the other way round.
    EXPECT_FALSE(panel->m_sq_type_combo->isEnabled());
    EXPECT_TRUE(panel->m_segment_combo->isEnabled());

    // Index 0 is the depth of zero. The change runs the panel's own handlers one after another,
    // and the final states depend on their order: clearing the check box sets off a further update
    // of the controls that hang on it.
    panel->m_sample_depth_combo->setCurrentIndex(0);
    EXPECT_FALSE(panel->m_segmented_check->isChecked());
    EXPECT_FALSE(panel->m_segmented_check->isEnabled());
    EXPECT_FALSE(panel->m_segment_combo->isEnabled());
    EXPECT_FALSE(panel->m_trigger_position_combo->isEnabled());
    // Unchecking "Segmented:" came last and enabled the type combo again.
    EXPECT_TRUE(panel->m_sq_type_combo->isEnabled());
    // Starts at -1 so that the 0 expected below must have come from the manager.
    int depth = -1;
    ASSERT_TRUE(manager->get_sample_depth(&depth));
    EXPECT_EQ(depth, 0);
}

TEST_F(ConfigWidget, AtItsNarrowestThePanelNeedsNoSidewaysScrollingBesideItsScrollBar)
{
    use_everything();
    make_panel();
    // The narrowest width the panel itself asks for, with a height too small for its contents. The
    // vertical bar then takes some of that width, and the contents must still fit in what is left.
    panel->resize(panel->minimumSizeHint().width(), 160);
    panel->show();
    QCoreApplication::processEvents();
    QScrollArea* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    // A maximum of 0 means that the horizontal bar has nowhere to go, so nothing is cut off at the
    // side.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

// A panel's change of sample depth, saved and read again: the segments stored are the
// ones the panel showed.
TEST_F(ConfigWidget, TheSegmentsStoredAfterADepthChangeAreTheOnesThePanelShows)
{
    struct CASE {
        bool segmented;
        const char* segments;  // chosen before the depth change
        const char* from;
        const char* to;
    };
    // Each segment text belongs to its starting depth: 2 x 512, 8 x 128 and 4 x 256 all make the
    // 1024 samples of "1 K". The new depths are larger and smaller, and the first row repeats the
    // second with segmented mode off.
    const CASE cases[] = {
        {false, "2  512 sample segments", "1 K", "2 K"},
        {true, "2  512 sample segments", "1 K", "2 K"},
        {true, "8  128 sample segments", "1 K", "64"},
        {true, "4  256 sample segments", "1 K", "128 K"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.to) + (c.segmented ? " segmented" : ""));
        // Depth comes first, because the segment text set two lines below is a division of that
        // depth.
        manager->set_sample_depth(c.from);
        manager->set_segmented_acquisition_mode(c.segmented);
        manager->set_number_of_segments(c.segments);
        make_panel();
        const int index = panel->m_sample_depth_combo->findText(c.to);
        ASSERT_GE(index, 0);

        // The depth is changed through the combo, as a user would, so the panel's handler decides
        // which segments go with the new depth and stores them.
        panel->m_sample_depth_combo->setCurrentIndex(index);
        QCoreApplication::processEvents();
        const QString shown = panel->m_segment_combo->currentText();

        QString stored;
        ASSERT_TRUE(manager->get_number_of_segments(&stored));
        // The stored text may be shorter than the text on show, such as the count alone, so it is
        // compared as a prefix.
        EXPECT_TRUE(shown.startsWith(stored)) << shown.toStdString() << " / " << stored.toStdString();
        const std::string file = dir.filePath("segments.lmq").toStdString();
        // Two answers are queued ahead so that a prompt raised while saving is answered with OK.
        seam.push_answers({MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_OK});
        ASSERT_TRUE(manager->save_document(file.c_str()));
        // A separate manager without a window reads the file, so the values checked come from what
        // was saved and not from the state of the first manager.
        KARV_TX_MANAGER reader(nullptr);
        ASSERT_TRUE(reader.open_document(file.c_str(), nullptr, nullptr));
        QString read;
        ASSERT_TRUE(reader.get_number_of_segments(&read));
        EXPECT_TRUE(shown.startsWith(read)) << shown.toStdString() << " / " << read.toStdString();
        int depth = 0;
        ASSERT_TRUE(reader.get_sample_depth(&depth));
        // Segment size times count must give the depth. The text has two spaces after a plain
        // count, so field 1 of "2  512 sample segments" is empty and the count is 2; in "4 K  32
        // sample segments" it is "K" and the count is 4 * 1024, which with 32 samples makes
        // 131072.
        EXPECT_EQ(reader.get_segment_size() * shown.section(QLatin1Char(' '), 0, 0).toInt() *
                      (shown.section(QLatin1Char(' '), 1, 1) == "K" ? 1024 : 1),
                  depth);
        reader.close_document();
        // Drops the panel before the next case changes the session, so the old panel takes no part
        // in those changes and the next one starts from the new settings.
        panel.reset();
    }
}

TEST_F(ConfigWidget, SegmentCountIsSelectedByItsPrefix)
{
    manager->set_sample_depth("128 K");
    manager->set_segmented_acquisition_mode(true);
    // Both texts used here divide 128 K and both begin with "4": 4 x 32 K and 4 K x 32. A match on
    // the first character or on the number alone would pick the same row for both.
    manager->set_number_of_segments("4  32 K sample segments");
    make_panel();
    EXPECT_EQ(panel->m_segment_combo->currentText(), "4  32 K sample segments");
    manager->set_number_of_segments("4 K  32 sample segments");
    refresh();
    EXPECT_EQ(panel->m_segment_combo->currentText(), "4 K  32 sample segments");
}

TEST_F(ConfigWidget, AllocationRowsShowAutoOrManualWithTheMinimumInUse)
{
    manager->set_sample_depth("1 K");
    manager->set_storage_qualifier_type("Conditional");
    for (const char* name : {"a|n0", "a|n1", "a|n2"}) {
        ASSERT_TRUE(manager->m_tx_trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    // Seven nodes set by hand for data in instance 0; the trigger count is left at its default.
    // One row therefore shows Manual and the other Auto.
    manager->set_data_nodes_allocated(7, 0);
    make_panel();
    const int used = manager->get_data_nodes_used(-1);
    // Guards the minimum check below: with no nodes in use, a minimum of 0 would prove nothing.
    ASSERT_GT(used, 0);
    EXPECT_TRUE(panel->m_data_manual_radio->isChecked());
    EXPECT_TRUE(panel->m_data_spin->isEnabled());
    EXPECT_EQ(panel->m_data_spin->value(), 7);
    // The box cannot go below the nodes in use, so a manual allocation always covers them.
    EXPECT_EQ(panel->m_data_spin->minimum(), used);

    EXPECT_TRUE(panel->m_trigger_auto_radio->isChecked());
    EXPECT_FALSE(panel->m_trigger_spin->isEnabled());
    // Under Auto the disabled box shows the number in use, which is also its minimum.
    EXPECT_EQ(panel->m_trigger_spin->value(), manager->get_trigger_nodes_used(-1));
    EXPECT_EQ(panel->m_trigger_spin->minimum(), manager->get_trigger_nodes_used(-1));
    EXPECT_TRUE(panel->m_sq_auto_radio->isEnabled());

    // Continuous: the storage-qualifier row is off altogether.
    manager->set_storage_qualifier_type("Continuous");
    refresh();
    EXPECT_FALSE(panel->m_sq_auto_radio->isEnabled());
    EXPECT_FALSE(panel->m_sq_manual_radio->isEnabled());
    EXPECT_FALSE(panel->m_sq_spin->isEnabled());

    // Auto chosen by the user reaches the manager as 0.
    panel->m_data_auto_radio->click();
    // An allocation of 0 is how the manager stores Auto, and -1 as the index asks for the current
    // instance. The 7 set earlier is gone.
    EXPECT_EQ(manager->get_data_nodes_allocated(-1), 0);
    EXPECT_FALSE(panel->m_data_spin->isEnabled());
}

// A paste or drop the Nodes Allocated box refuses is prompted, naming the range, as every value
// field prompts; the box keeps its value and the manager hears nothing. A taken paste and keys
// typed (a key the box refuses included) prompt nothing.
TEST_F(ConfigWidget, ARefusedPasteOrDropInTheAllocationBoxesIsPrompted)
{
    manager->set_sample_depth("1 K");
    manager->set_storage_qualifier_type("Conditional");
    manager->set_data_nodes_allocated(7, 0);
    manager->set_trigger_nodes_allocated(9, 0);
    make_panel();
    // The line edit inside a spin box is its child widget. Paste and drop are aimed at it because
    // that is where the text arrives.
    auto field = [](QSpinBox* box) { return box->findChild<QLineEdit*>(); };
    enum ENTRY { PASTED, DROPPED, TYPED };
    // The rows run in order on one panel. The refused ones leave 7 and 9 in place for the rows
    // after them, so the paste of 12, which is taken, has to stay last. The twenty nines exceed an
    // int, and the long text checks that sheer length is refused in the same way.
    const struct {
        QSpinBox* box;
        ENTRY entry;
        QString text;
        int value;  // the box's value after
        bool prompted;
    } rows[] = {
        {panel->m_data_spin, PASTED, QStringLiteral("abc"), 7, true},
        {panel->m_data_spin, DROPPED, QStringLiteral("12x"), 7, true},
        {panel->m_data_spin, PASTED, QStringLiteral("99999999999999999999"), 7, true},
        {panel->m_data_spin, PASTED, QString(100000, QLatin1Char('9')), 7, true},
        {panel->m_trigger_spin, PASTED, QStringLiteral("-1"), 9, true},
        {panel->m_data_spin, TYPED, QStringLiteral("q"), 7, false},
        {panel->m_data_spin, PASTED, QStringLiteral("12"), 12, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.left(40).toStdString());
        ASSERT_TRUE(row.box->isEnabled());
        // Clears the records so that the prompts read below belong to this row alone.
        seam.clear();
        const int allocated_before = manager->get_data_nodes_allocated(-1);
        // With the whole text selected the entry replaces it. Otherwise a pasted 12 would be
        // joined to the 7 already there.
        field(row.box)->selectAll();
        switch (row.entry) {
        case PASTED:
            QApplication::clipboard()->setText(row.text);
            field(row.box)->paste();
            break;
        case DROPPED:
            karv_drop_text(field(row.box), row.text);
            break;
        case TYPED:
            for (const QChar c : row.text) {
                // The events carry the character as text with key code 0 and go to the box itself,
                // so they pass through its own key handling before they reach the field.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(row.box, &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(row.box, &release);
            }
            break;
        }
        // Delivers calls queued to objects, so a prompt that is raised by a queued call is
        // recorded before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(row.box->value(), row.value);
        std::vector<std::string> prompts;
        for (const MSG_RECORD& record : seam.get_prompted()) {
            prompts.push_back(record.text);
        }
        // The expected text is built from the box's current limits, since the minimum follows the
        // nodes in use.
        const std::string range = "Enter a value between " + std::to_string(row.box->minimum()) + " and " +
                                  std::to_string(row.box->maximum());
        // Compares the whole list, so a refused entry must prompt exactly once; a second prompt
        // for the same paste would fail too.
        EXPECT_EQ(prompts, row.prompted ? std::vector<std::string>{range} : std::vector<std::string>{});
        if (row.prompted) {
            EXPECT_EQ(manager->get_data_nodes_allocated(-1), allocated_before);
        }
    }
}

// A held instance no longer listed reads as no instance, read-only, in both lists (never as
// another instance chosen); nothing held chooses nothing; a listed one is chosen; and picking
// a row in the list replaces the held name.
TEST_F(ConfigWidget, AHeldInstanceNoLongerListedIsShownAsNoInstanceReadOnly)
{
    // Two further instances. The panel's own instance is not offered as a source or target, so the
    // lists hold B and C as rows 0 and 1.
    ASSERT_EQ(manager->get_session()->create_lumascope_instance("B"), 1);
    ASSERT_EQ(manager->get_session()->create_lumascope_instance("C"), 2);
    manager->enable_trigger_in(true);
    manager->enable_trigger_out(true);
    manager->set_trigger_in_source(2);  // the instance source
    manager->set_trigger_out_instance_selected(true);
    WEND_TX_TRIGGER* trigger = manager->m_tx_trigger;
    make_panel();
    // One set of steps serves both directions: hold writes the instance name straight into the
    // trigger, past the panel, and held reads back what the trigger has after a choice in the
    // list.
    struct LIST {
        const char* what;
        PVNQ_NAME_LIST* combo;
        std::function<bool(const char*)> hold;
        std::function<std::string()> held;
    };
    const LIST lists[] = {
        {"trigger in", panel->m_trigger_in_instance_combo,
         [&](const char* name) { return trigger->get_trigger_in()->set_instance_name(name); },
         [&] { return std::string(trigger->get_trigger_in()->get_instance_name()); }},
        {"trigger out", panel->m_trigger_out_instance_combo,
         [&](const char* name) { return trigger->get_trigger_out()->set_instance_name(name); },
         [&] { return std::string(trigger->get_trigger_out()->get_instance_name()); }},
    };
    for (const LIST& list : lists) {
        SCOPED_TRACE(list.what);
        QComboBox* combo = list.combo;
        // The trigger takes a name that no instance has. The panel learns of it at the refresh
        // below.
        ASSERT_TRUE(list.hold("gone"));
        refresh();
        EXPECT_EQ(combo->count(), 2);
        // Index -1 keeps the missing name from passing for a choice. A combo box can show text
        // outside its rows only when editable, so it is made editable with a read-only field.
        EXPECT_EQ(combo->currentIndex(), -1);
        ASSERT_TRUE(combo->isEditable());
        EXPECT_TRUE(combo->lineEdit()->isReadOnly());
        EXPECT_EQ(combo->currentText(), "gone (no such instance)");
        EXPECT_EQ(combo->toolTip(), "No instance is named \"gone\": choose one from the list");

        // The user picks C: it is held and shown chosen.
        combo->setCurrentIndex(1);
        EXPECT_EQ(list.held(), "C");
        refresh();
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->currentText(), "C");

        // An empty name means that nothing is held: again index -1, but with no message and no
        // editable field, unlike the missing name above.
        ASSERT_TRUE(list.hold(""));
        refresh();
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), "");

        ASSERT_TRUE(list.hold("B"));
        refresh();
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->currentText(), "B");
    }
}

// A capture's refresh (its hint carries the capture's status) renames and chooses nothing: the
// lists of the other instances keep their rows, their tips and their choices; any other refresh
// reads them from the session again.
TEST_F(ConfigWidget, TheInstanceListsKeepTheirChoicesThroughACapturesRefresh)
{
    // Contains the full refresh bits as well, so the panel does update; the added status bit is
    // what makes it leave the instance lists alone.
    constexpr int CAPTURE_END = REFILL | 0x40000;
    ASSERT_EQ(manager->get_session()->create_lumascope_instance("B"), 1);
    ASSERT_EQ(manager->get_session()->create_lumascope_instance("C"), 2);
    manager->enable_trigger_in(true);
    manager->enable_trigger_out(true);
    ASSERT_TRUE(manager->m_tx_trigger->get_trigger_in()->set_instance_name("C"));
    ASSERT_TRUE(manager->m_tx_trigger->get_trigger_out()->set_instance_name("B"));
    manager->set_trigger_in_source(2);  // the instance source
    manager->set_trigger_out_instance_selected(true);
    make_panel();
    struct STEP {
        const char* what;
        std::function<void()> act;
        int hint;
        std::vector<std::string> rows;
        std::string in, out;
    };
    // The steps build on each other. The rename turns C into D, and the trigger-in choice follows
    // it; the capture's end after that must keep D and not bring back the earlier rows.
    const std::vector<STEP> steps = {
        {"a capture's end", [] {}, CAPTURE_END, {"B", "C"}, "C", "B"},
        {"a full refresh", [] {}, REFILL, {"B", "C"}, "C", "B"},
        {"a rename and its refresh", [&] { manager->rename_instance_set("D", "C"); }, REFILL, {"B", "D"}, "D", "B"},
        {"a capture's end after it", [] {}, CAPTURE_END, {"B", "D"}, "D", "B"},
    };
    for (const STEP& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        panel->on_update(nullptr, step.hint);
        for (QComboBox* combo : {static_cast<QComboBox*>(panel->m_trigger_in_instance_combo),
                                 static_cast<QComboBox*>(panel->m_trigger_out_instance_combo)}) {
            std::vector<std::string> rows;
            for (int i = 0; i < combo->count(); ++i) {
                rows.push_back(combo->itemText(i).toStdString());
                // Each row carries its own name as its tip, and a capture's refresh must not lose
                // it.
                EXPECT_EQ(combo->itemData(i, Qt::ToolTipRole).toString(), combo->itemText(i)) << i;
            }
            EXPECT_EQ(rows, step.rows);
            EXPECT_TRUE(combo->isEnabled());
        }
        EXPECT_EQ(panel->m_trigger_in_instance_combo->currentText().toStdString(), step.in);
        EXPECT_EQ(panel->m_trigger_in_instance_combo->toolTip().toStdString(), step.in);
        EXPECT_EQ(panel->m_trigger_out_instance_combo->currentText().toStdString(), step.out);
        EXPECT_TRUE(panel->m_trigger_in_instance_radio->isEnabled());
        EXPECT_TRUE(panel->m_trigger_out_instance_check->isEnabled());
    }
}

TEST_F(ConfigWidget, AnEmptyInstanceListDisablesTheInstanceChoices)
{
    manager->enable_trigger_in(true);
    manager->enable_trigger_out(true);
    // The session has just the panel's own instance, which is not listed, so both lists are empty.
    // Trigger in and out are enabled, so the disabled state can only come from the empty lists.
    make_panel();
    EXPECT_EQ(panel->m_trigger_in_instance_combo->count(), 0);
    EXPECT_FALSE(panel->m_trigger_in_instance_radio->isEnabled());
    EXPECT_FALSE(panel->m_trigger_in_instance_combo->isEnabled());
    EXPECT_FALSE(panel->m_trigger_out_instance_check->isEnabled());
    EXPECT_FALSE(panel->m_trigger_out_instance_combo->isEnabled());
    EXPECT_TRUE(panel->m_trigger_in_pin_radio->isEnabled());
}

TEST_F(ConfigWidget, AnInvalidClockIsRedOnTheSetupTab)
{
    WEND_TX_SIGNAL_SET* signal_set = manager->m_tx_signals;
    ASSERT_TRUE(signal_set->set_clock("clk", false));
    // The flag is set on the signal set before the panel is built, so the colour must be right
    // from construction; clearing it further down shows at the next refresh.
    ASSERT_TRUE(signal_set->set_clock_invalid(true));
    make_panel();
    EXPECT_EQ(panel->m_clock_edit->text(), "clk");
    EXPECT_EQ(panel->m_clock_edit->palette().color(QPalette::Text), QColor(Qt::red));
    ASSERT_TRUE(signal_set->set_clock_invalid(false));
    refresh();
    EXPECT_NE(panel->m_clock_edit->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(ConfigWidget, WithoutNodeListsTheControlsStayEmptyAndAuto)
{
    // No current instance, so the manager has no node lists to give. The panel must fall back to
    // unchecked, Auto and 0 without raising an internal error.
    manager->set_instance(-1);
    make_panel();
    EXPECT_FALSE(panel->m_trigger_in_group->isChecked());
    EXPECT_FALSE(panel->m_trigger_out_group->isChecked());
    EXPECT_TRUE(panel->m_data_auto_radio->isChecked());
    EXPECT_EQ(panel->m_data_spin->value(), 0);
    EXPECT_FALSE(panel->m_data_spin->isEnabled());
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

}  // namespace

namespace {

// In the window: the example session's Setup tab holds the panel, and the instance tab its
// hierarchy pane; a depth chosen in the panel is one undoable edit.
TEST_F(ConfigWidget, TheWheelEditsOnlyTheFocusedControlAndOtherwiseScrollsThePanel)
{
    use_everything();
    make_panel();
    // Low enough that the contents do not fit, so the panel has something to scroll. The assertion
    // on the bar's maximum below confirms it.
    panel->resize(320, 160);
    panel->show();
    // A widget gets the keyboard focus only in the active window, and the last part of the test
    // depends on hasFocus.
    QApplication::setActiveWindow(panel.get());
    QScrollArea* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Cleared after the setup, so a set flag after the loop would mean that the wheel had changed
    // the session.
    manager->set_modified_flag(false);

    std::vector<QWidget*> controls;
    for (QComboBox* combo : panel->findChildren<QComboBox*>()) {
        controls.push_back(combo);
    }
    for (QAbstractSpinBox* spin : panel->findChildren<QAbstractSpinBox*>()) {
        controls.push_back(spin);
    }
    // Guards the loop below: if the search found few or no controls, it would pass without testing
    // much.
    ASSERT_GE(controls.size(), 10u);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + control->metaObject()->className());
        // Back to the top for each control, so the bar's movement below is the work of this
        // control's wheel event.
        bar->setValue(0);
        auto* combo = qobject_cast<QComboBox*>(control);
        auto* spin = qobject_cast<QSpinBox*>(control);
        const int before = combo ? combo->currentIndex() : spin ? spin->value() : 0;
        // StrongFocus takes focus by Tab and click but not by the wheel. With WheelFocus the first
        // notch would give the control the focus and later ones would edit it.
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);

        karv_wheel_down(control);

        EXPECT_EQ(combo ? combo->currentIndex() : spin ? spin->value() : 0, before);
        EXPECT_GT(bar->value(), 0);
    }
    EXPECT_FALSE(manager->is_modified_mirror());

    // With the focus the wheel chooses, as the user expects of a focused control.
    QComboBox* position = panel->m_trigger_position_combo;
    ASSERT_TRUE(position->isEnabled());
    // Starts at the first row, so one notch down must land on row 1.
    position->setCurrentIndex(0);
    position->setFocus();
    ASSERT_TRUE(position->hasFocus());
    karv_wheel_down(position);
    EXPECT_EQ(position->currentIndex(), 1);
}

TEST_F(ConfigWidget, OnTheExampleSessionThePanesSitInTheInstanceTabAndADepthChangeUndoes)
{
    // Replaces the fixture's frame with a new one. The manager belonged to the old frame, so the
    // pointer is fetched again before it is used.
    frame = std::make_unique<KARV_FRAME_WND>();
    manager = frame->get_tx_manager();
    ASSERT_TRUE(manager->open_document(EXAMPLE_SESSION, nullptr, nullptr));
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    // Hands the layout its update directly, so the tabs for the opened session exist before they
    // are looked up.
    layout->on_update(nullptr, 0x10000040);
    QTabWidget* tabs = layout->get_data_setup_tab_widget(0);
    ASSERT_NE(tabs, nullptr);
    // Tab 1 of the instance is Setup. The panel is searched for inside the page, since it need not
    // be the page widget itself.
    auto* config = tabs->widget(1)->findChild<KARV_CONFIG_WIDGET*>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->m_instance_index, 0);
    ASSERT_NE(layout->get_hierarchy_widget(), nullptr);
    EXPECT_EQ(layout->get_hierarchy_widget()->get_instance_index(), 0);

    tabs->setCurrentIndex(1);
    int depth = 0;
    ASSERT_TRUE(manager->get_sample_depth(&depth));
    const QString before = config->m_sample_depth_combo->currentText();
    // Picks a depth that differs from the current one whatever the session holds: 64, or 128 when
    // it is already 64. Choosing the current row would emit no change and leave nothing to undo.
    const int other = config->m_sample_depth_combo->findText(before == "64" ? "128" : "64");
    config->m_sample_depth_combo->setCurrentIndex(other);
    int changed = 0;
    ASSERT_TRUE(manager->get_sample_depth(&changed));
    EXPECT_NE(changed, depth);
    // A single undo must restore the depth, so everything the panel changed along with it has to
    // belong to the same edit.
    manager->on_edit_undo();
    int undone = 0;
    ASSERT_TRUE(manager->get_sample_depth(&undone));
    EXPECT_EQ(undone, depth);
    // The undo may rebuild the tabs: the panel shown now has the depth back.
    QCoreApplication::processEvents();
    // The tab widget and the panel are looked up again, because the pointers from before the undo
    // may refer to widgets that have since been deleted.
    tabs = layout->get_data_setup_tab_widget(0);
    ASSERT_NE(tabs, nullptr);
    config = tabs->widget(1)->findChild<KARV_CONFIG_WIDGET*>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->m_sample_depth_combo->currentText(), before);
}

}  // namespace
