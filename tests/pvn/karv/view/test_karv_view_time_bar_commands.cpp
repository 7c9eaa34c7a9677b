// The waveform menu's time-bar commands: insert through either dialog, master, set as
// master, move master here, delete and delete all, their menu states, the 100-bar limit,
// and the bars stored after each command.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "core/karv_msg.h"
#include "data/karv_insert_time_bar_dlg.h"
#include "data/karv_time_units_dlg.h"
#include "pellow_test_seam.h"
#include "support/karv_capture_view_test_support.h"

namespace {
class TimeBarCommandTest : public KARV_CAPTURE_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_CAPTURE_VIEW_TEST::SetUp();
        flat_capture(1000, 100);
    }
    // Runs the insert command, answering its dialog with text (OK) or cancelling (null).
    template <class DIALOG>
    bool insert(const char* text, bool master = false)
    {
        bool seen = false;
        // A timer of this call only: a command that opens no dialog leaves nothing behind.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            seen = true;
            const KARV_TIME_DLG_CONTROLS& controls = dialog->controls();
            if (text == nullptr) {
                dialog->reject();
                return;
            }
            (std::is_same<DIALOG, KARV_TIME_UNITS_DLG>::value ? controls.time_edit : controls.sample_edit)
                ->setText(QString::fromLatin1(text));
            if (controls.master_check->isEnabled()) {
                controls.master_check->setChecked(master);
            }
            dialog->accept();
        });
        timer.start(0);
        call("on_insert_time_bar");
        return seen;
    }
    void at(int sample) { view->m_context_sample = sample; }
    // Times of one sample each, so that the time form takes sample numbers.
    void show_time_in_samples()
    {
        view->m_show_time_units = true;
        view->m_time_period = 1;
        view->m_time_unit = QStringLiteral("ns");
    }
};
}  // namespace

TEST_F(TimeBarCommandTest, InsertInSamplesOrInTime)
{
    // Sample form: the number counts from the trigger; the first bar is the master.
    EXPECT_TRUE(insert<KARV_INSERT_TIME_BAR_DLG>("25"));
    EXPECT_EQ(bars(), std::vector<int>{125});
    EXPECT_EQ(stored_bars(), std::vector<int>{125});
    EXPECT_TRUE(insert<KARV_INSERT_TIME_BAR_DLG>(nullptr));
    EXPECT_EQ(bars(), std::vector<int>{125});
    EXPECT_TRUE(insert<KARV_INSERT_TIME_BAR_DLG>("-100"));
    EXPECT_TRUE(insert<KARV_INSERT_TIME_BAR_DLG>("-100"));
    EXPECT_EQ(bars(), (std::vector<int>{125, 0})) << "one bar per sample";

    // Time form: 2.5 periods after the trigger land 3 samples after it.
    view->m_show_time_units = true;
    view->m_time_period = 10;
    view->m_time_unit = QStringLiteral("ns");
    EXPECT_TRUE(insert<KARV_TIME_UNITS_DLG>("25"));
    EXPECT_EQ(bars(), (std::vector<int>{125, 0, 103}));
    EXPECT_TRUE(insert<KARV_TIME_UNITS_DLG>("-1000", true));
    EXPECT_EQ(bars(), (std::vector<int>{0, 103, 125})) << "the master moved to 0, its old place kept";
    EXPECT_EQ(stored_bars(), (std::vector<int>{0, 103, 125}));

    // A period of 0 makes no time a sample: refused with a message, no dialog.
    view->m_time_period = 0;
    MSG_TEST_SEAM seam;
    EXPECT_FALSE(insert<KARV_TIME_UNITS_DLG>("5"));
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].id, OKARV_SAMPLE_PERIOD_NOT_SET_ID);
    EXPECT_EQ(bars(), (std::vector<int>{0, 103, 125}));
}

TEST_F(TimeBarCommandTest, ATypedTimeLandsOnTheSampleItNames)
{
    // Periods whose multiples are no binary fractions: 2.1 / 0.7 is 3.0000000000000004 in a
    // double. The trigger is at sample 100.
    struct CASE {
        double period;
        const char* unit;
        const char* typed;
        int sample;
    };
    const CASE cases[] = {
        {0.7, "ns", "2.1", 103},    {0.7, "ns", "4.2", 106},    {0.1, "us", "-0.7", 93},
        {0.1, "us", "-1.2", 88},    {0.3, "ms", "2.1", 107},    {0.3, "ms", "2.11", 108},
        {0.3, "ms", "2.09", 107},   {25, "MHz", "75", 103},     {2.5, "MHz", "7.6", 104},
    };
    view->m_show_time_units = true;
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.period) + " " + c.unit);
        call("on_delete_all_time_bars");
        view->m_time_period = c.period;
        view->m_time_unit = QString::fromLatin1(c.unit);
        ASSERT_TRUE(insert<KARV_TIME_UNITS_DLG>(c.typed));
        EXPECT_EQ(bars(), std::vector<int>{c.sample});
    }
}

TEST_F(TimeBarCommandTest, InsertAsMaster)
{
    // The master box of the sample form is fixed; the time form offers it.
    show_time_in_samples();
    set_bars({10, 20, 30});
    const struct {
        const char* sample;  // from the trigger at 100
        std::vector<int> after;
    } cases[] = {
        {"-60", {40, 20, 30, 10}},      // a new sample: the old master is appended
        {"-80", {20, 30, 10, 40}},      // an existing bar becomes the master
        {"-80", {20, 30, 10, 40}},      // the master's own sample leaves the list as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        EXPECT_TRUE(insert<KARV_TIME_UNITS_DLG>(c.sample, true));
        EXPECT_EQ(bars(), c.after);
        EXPECT_EQ(stored_bars(), c.after);
    }
}

TEST_F(TimeBarCommandTest, MasterSetAsMasterMoveDeleteAndDeleteAll)
{
    const struct {
        const char* what;
        const char* command;
        int context;
        std::vector<int> after;
    } steps[] = {
        {"master without bars", "on_insert_master_time_bar", 50, {50}},
        {"master with bars", "on_insert_master_time_bar", 70, {70, 50}},
        {"third bar", "on_insert_master_time_bar", 90, {90, 50, 70}},
        {"set the third as master", "on_insert_master_time_bar", 70, {70, 50, 90}},
        {"move master here", "on_move_master_time_bar", 20, {20, 50, 90}},
        {"move master onto a bar", "on_move_master_time_bar", 90, {90, 50}},
        {"delete no bar", "on_delete_time_bar", 60, {90, 50}},
        {"delete a bar", "on_delete_time_bar", 50, {90}},
        {"delete the master", "on_delete_time_bar", 90, {}},
        {"master again", "on_insert_master_time_bar", 5, {5}},
        {"delete all", "on_delete_all_time_bars", 5, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        at(s.context);
        call(s.command);
        EXPECT_EQ(bars(), s.after);
        EXPECT_EQ(stored_bars(), s.after);
    }
}

TEST_F(TimeBarCommandTest, AHundredBarsAtMost)
{
    view->delete_all_time_bars();
    for (int sample = 0; sample < 100; ++sample) {
        ASSERT_TRUE(view->add_time_bar(sample * 3));
    }
    at(500);
    call("on_insert_master_time_bar");
    EXPECT_EQ(view->m_timebar_count, 100);
    EXPECT_EQ(view->m_timebars[0], 0) << "nothing to make master";
    EXPECT_TRUE(insert<KARV_INSERT_TIME_BAR_DLG>("400"));
    EXPECT_EQ(view->m_timebar_count, 100);
    EXPECT_EQ(bars().back(), 297);
    // As master the new sample still takes index 0; the old master finds no room.
    show_time_in_samples();
    EXPECT_TRUE(insert<KARV_TIME_UNITS_DLG>("400", true));
    EXPECT_EQ(view->m_timebar_count, 100);
    EXPECT_EQ(view->m_timebars[0], 500);
    EXPECT_EQ(view->m_timebars[1], 3);
}

TEST_F(TimeBarCommandTest, MenuStatesFollowTheContextSample)
{
    set_bars({40, 60});
    const struct {
        int context;
        bool del, insert_master, set_master, move_master;
    } cases[] = {
        {-1, false, false, false, false},
        {40, true, false, false, false},
        {60, true, false, true, true},
        {50, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        at(c.context);
        call("on_update_waveform_menu");
        auto enabled = [&](int id) { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id))->isEnabled(); };
        EXPECT_TRUE(enabled(712));
        EXPECT_TRUE(enabled(711));
        EXPECT_EQ(enabled(710), c.del);
        EXPECT_EQ(enabled(713), c.insert_master);
        EXPECT_EQ(enabled(717), c.set_master);
        EXPECT_EQ(enabled(714), c.move_master);
    }
    view->delete_all_time_bars();
    at(50);
    call("on_update_waveform_menu");
    EXPECT_FALSE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(711))->isEnabled());
    EXPECT_FALSE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(714))->isEnabled());
    EXPECT_TRUE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(713))->isEnabled());
}

TEST_F(TimeBarCommandTest, SampleNumbersOrTime)
{
    QAction* numbers = manager->get_action(static_cast<MALQ_ACTION_ENUM>(718));
    QAction* times = manager->get_action(static_cast<MALQ_ACTION_ENUM>(719));
    call("on_update_waveform_menu");
    EXPECT_TRUE(numbers->isChecked());
    EXPECT_FALSE(times->isChecked());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<KARV_TIME_UNITS_DLG*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->controls().time_edit->setText(QStringLiteral("2.5"));
        dialog->accept();
    });
    call("on_time_units");
    EXPECT_TRUE(view->m_show_time_units);
    EXPECT_EQ(view->m_time_period, 2.5);
    call("on_update_waveform_menu");
    EXPECT_FALSE(numbers->isChecked());
    EXPECT_TRUE(numbers->isEnabled()) << "the way back to sample numbers";
    EXPECT_TRUE(times->isChecked());
    call("on_sample_numbers");
    EXPECT_FALSE(view->m_show_time_units);
}

TEST_F(TimeBarCommandTest, TheMenuOnTheStripTakesItsSampleAndTheRulersNone)
{
    set_bars({300});
    EXPECT_EQ(view->prepare_context_menu(at_sample(0, 300, true), false, nullptr), 23);
    EXPECT_EQ(view->m_context_sample, 300);
    view->on_update_waveform_menu();
    EXPECT_TRUE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(710))->isEnabled());
    // The ruler rows open the same menu with no sample: no bar to delete there.
    EXPECT_EQ(view->prepare_context_menu(at_sample(2, 300), false, nullptr), 23);
    EXPECT_EQ(view->m_context_sample, -1);
    view->on_update_waveform_menu();
    EXPECT_FALSE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(710))->isEnabled());
    EXPECT_EQ(view->prepare_context_menu(at_sample(3, 300), false, nullptr), -1) << "no menu on a waveform";
}
