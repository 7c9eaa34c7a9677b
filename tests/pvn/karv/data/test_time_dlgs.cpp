// The time-units dialog in both forms and the insert-time-bar dialog, as one table of
// cases: unit changes, the range prompt, the OK state and the master box.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_msg.h"
#include "data/karv_insert_time_bar_dlg.h"
#include "data/karv_time_units_dlg.h"
#include "pellow_test_seam.h"

namespace {

constexpr int OK = MSG_PROMPT::MSG_VALUE_OK;

// What a case leaves to check: the dialog result, the prompts' texts, and its own checks.
struct RUN {
    // Records the prompts and supplies the scripted answers. Each case gets its own RUN, so
    // neither carries over to the next case.
    MSG_TEST_SEAM seam;
    // Besides collecting the texts, this checks that each prompt is the out-of-range one, so a
    // case that compares texts also fails on a prompt with another id.
    std::vector<std::string> prompts() const
    {
        std::vector<std::string> texts;
        for (const MSG_RECORD& record : seam.get_prompted()) {
            EXPECT_EQ(record.id, OKARV_VALUE_OUT_OF_RANGE_ID);
            texts.push_back(record.text);
        }
        return texts;
    }
};

// Opens the insert-time-bar form of the dialog. The bounds are sample numbers, while the period is
// in the given unit, or is a frequency when the unit is "MHz". The unit is set before
// initialize_dialog(), so that the form opens in it.
std::unique_ptr<KARV_TIME_UNITS_DLG> insert_form(int lowest, int highest, double period, const char* unit,
                                                  bool master = true)
{
    auto dialog = std::make_unique<KARV_TIME_UNITS_DLG>(nullptr, lowest, highest, period, master);
    dialog->set_unit(unit);
    dialog->initialize_dialog();
    return dialog;
}

QPushButton* ok_button(const KARV_TIME_DLG_CONTROLS& controls)
{
    return controls.button_box->button(QDialogButtonBox::Ok);
}

// The text names the case in a failure trace; the function does the work and makes its own checks
// on the RUN it is handed.
struct CASE {
    const char* what;
    std::function<void(RUN&)> run;
};

const CASE cases[] = {
    {"insert form ns to us and back",
     [](RUN&) {
         // The range is the sample bounds times the period: -100 x 10 ns is -1000 and 900 x 10 ns
         // is 9000.
         auto dialog = insert_form(-100, 900, 10, "ns");
         EXPECT_DOUBLE_EQ(dialog->get_lowest(), -1000);
         dialog->controls().unit_combo->setCurrentText("us");
         EXPECT_EQ(dialog->get_unit(), "us");
         // 10 ns is 0.01 us, so the bounds shrink with it: -100 x 0.01 is -1 and 900 x 0.01 is 9.
         EXPECT_DOUBLE_EQ(dialog->get_period(), 0.01);
         EXPECT_DOUBLE_EQ(dialog->get_lowest(), -1);
         EXPECT_DOUBLE_EQ(dialog->get_highest(), 9);
         dialog->controls().unit_combo->setCurrentText("ns");
         EXPECT_DOUBLE_EQ(dialog->get_period(), 10);
         EXPECT_DOUBLE_EQ(dialog->get_lowest(), -1000);
         EXPECT_DOUBLE_EQ(dialog->get_highest(), 9000);
     }},
    {"insert form MHz to us and back",
     [](RUN&) {
         // 2 MHz is a period of 0.5 us, so sample 100 lies at 50 us.
         auto dialog = insert_form(0, 100, 2, "MHz");
         dialog->controls().unit_combo->setCurrentText("us");
         EXPECT_DOUBLE_EQ(dialog->get_period(), 0.5);
         EXPECT_DOUBLE_EQ(dialog->get_highest(), 50);
         dialog->controls().unit_combo->setCurrentText("MHz");
         EXPECT_DOUBLE_EQ(dialog->get_period(), 2);
         // In "MHz" the bound is the sample number times the frequency, 100 x 2, and not a time.
         EXPECT_DOUBLE_EQ(dialog->get_highest(), 200);
     }},
    {"the unit walk over every step",
     [](RUN&) {
         // Seconds to picoseconds passes every time unit in between, 12 powers of ten in all, and
         // the next check walks the same way back.
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(1, "s", "ps"), 1e12);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(1e12, "ps", "s"), 1);
         // Going to "MHz" takes a reciprocal as well as a scale: 4 ms is 250 Hz, which is 0.00025
         // MHz.
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(4, "ms", "MHz"), 0.00025);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(0.001, "MHz", "ms"), 1);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(7, "ns", "ns"), 7);
     }},
    {"period 0 keeps a finite range",
     [](RUN& run) {
         // With a period of 0 each sample lies at time 0, so both bounds collapse to 0 and 0 is
         // the one time that can be accepted. The comparisons are exact, so a NaN or an infinity
         // from the conversion would fail them.
         auto dialog = insert_form(-5, 10, 0, "ns");
         dialog->controls().unit_combo->setCurrentText("us");
         EXPECT_EQ(dialog->get_unit(), "us");
         EXPECT_EQ(dialog->get_period(), 0);
         EXPECT_EQ(dialog->get_lowest(), 0);
         EXPECT_EQ(dialog->get_highest(), 0);
         dialog->controls().time_edit->setText("0");
         dialog->accept();
         EXPECT_EQ(dialog->result(), QDialog::Accepted);
         EXPECT_TRUE(run.prompts().empty());
     }},
    {"insert form refuses a time outside the range with %g bounds",
     [](RUN& run) {
         // The answer has to be queued before accept() raises the prompt, since the runner fails a
         // case that leaves a prompt unscripted.
         run.seam.push_answer(OK);
         auto dialog = insert_form(-3, 1234567, 1, "ns");
         // At 1 ns per sample the bounds equal the sample numbers, so -4 is just one below the
         // lowest. %g keeps six significant digits, which turns 1234567 into 1.23457e+06 in the
         // prompt.
         dialog->controls().time_edit->setText("-4");
         EXPECT_EQ(dialog->get_value(), -4);
         dialog->accept();
         EXPECT_EQ(dialog->result(), QDialog::Rejected);
         EXPECT_EQ(run.prompts(), (std::vector<std::string>{"Enter a value between -3 and 1.23457e+06"}));
     }},
    {"time form takes a period from 0 and its bounds read as %g",
     [](RUN& run) {
         run.seam.push_answer(OK);
         KARV_TIME_UNITS_DLG dialog(nullptr);
         dialog.set_unit("us");
         dialog.set_value(100);
         dialog.initialize_dialog();
         EXPECT_EQ(dialog.controls().unit_combo->currentText(), "us");
         EXPECT_EQ(dialog.windowTitle(), "Time Units");
         dialog.controls().unit_combo->setCurrentText("MHz");
         EXPECT_EQ(dialog.get_unit(), "MHz");
         // A negative value is refused with 0 as the lower bound. The upper bound belongs to the
         // unit chosen last, "MHz", and not to the "us" the dialog opened with.
         dialog.controls().time_edit->setText("-1");
         dialog.accept();
         EXPECT_EQ(dialog.result(), QDialog::Rejected);
         EXPECT_EQ(run.prompts(), (std::vector<std::string>{"Enter a value between 0 and 1e+274"}));
     }},
    {"time form takes only periods finite in every unit, so no later unit change breaks them",
     [](RUN& run) {
         struct PERIOD {
             const char* unit;
             const char* text;
             const char* refusal;  // null: accepted
         };
         // The limits are one range seen in different units: 1e+268 s is 1e+271 ms and 1e+280 ps.
         // The small end is its mirror through the frequency: 1e-268 ps is 1e-274 us, which is
         // 1e+274 MHz. Since 0 itself is accepted, the prompt names the tiny lower bound only for
         // a value that is above 0 but too small.
         const PERIOD periods[] = {
             {"s", "1e300", "Enter a value between 0 and 1e+268"},
             {"s", "5e267", nullptr},
             {"ms", "2e271", "Enter a value between 0 and 1e+271"},
             {"ps", "1e279", nullptr},
             {"ps", "1e-300", "Enter a value between 1e-268 and 1e+280"},
             {"MHz", "1e273", nullptr},
             {"MHz", "1e-300", "Enter a value between 1e-274 and 1e+274"},
             {"us", "0", nullptr},
             {"ns", "2.5", nullptr},
         };
         for (const PERIOD& p : periods) {
             SCOPED_TRACE(std::string(p.unit) + " " + p.text);
             // The seam is shared by all rows of this case, so the previous row's prompt has to go
             // before the next comparison.
             run.seam.clear();
             run.seam.push_answer(OK);
             KARV_TIME_UNITS_DLG dialog(nullptr);
             dialog.set_unit("ns");
             dialog.initialize_dialog();
             // The unit is switched before the text is typed, so the text is read in the new unit
             // and is not converted from "ns".
             dialog.controls().unit_combo->setCurrentText(p.unit);
             dialog.controls().time_edit->setText(p.text);
             dialog.accept();
             if (p.refusal != nullptr) {
                 EXPECT_EQ(dialog.result(), QDialog::Rejected);
                 EXPECT_EQ(run.prompts(), (std::vector<std::string>{p.refusal}));
                 continue;
             }
             EXPECT_EQ(dialog.result(), QDialog::Accepted);
             EXPECT_TRUE(run.prompts().empty());
             // A period of 0 is valid but puts both bounds at 0, which the strict sign checks
             // below would reject.
             if (dialog.get_value() == 0) {
                 continue;
             }
             // The insert-time-bar form over the accepted period, walked through every unit.
             auto insert = insert_form(-100, 131072, dialog.get_value(), p.unit);
             // The walk jumps between the far ends, enters and leaves "MHz" from different units,
             // and visits some units twice. Each step starts from the state the last one left, so
             // a value lost to infinity or to 0 would show up.
             for (const char* unit : {"ps", "s", "MHz", "ms", "ps", "us", "MHz", "ns", "s"}) {
                 insert->controls().unit_combo->setCurrentText(unit);
                 EXPECT_TRUE(std::isfinite(insert->get_period()) && insert->get_period() > 0) << unit;
                 EXPECT_TRUE(std::isfinite(insert->get_lowest()) && insert->get_lowest() < 0) << unit;
                 EXPECT_TRUE(std::isfinite(insert->get_highest()) && insert->get_highest() > 0) << unit;
             }
         }
     }},
    {"sample form -5..10 refuses 11 and accepts 10",
     [](RUN& run) {
         // One answer for two accept() calls: only the first is refused, and the count at the end
         // shows that the second raised no prompt.
         run.seam.push_answer(OK);
         KARV_INSERT_TIME_BAR_DLG dialog(nullptr, -5, 10, true);
         EXPECT_EQ(dialog.controls().sample_edit->text(), "0");
         // In this form the position is a sample number, so the time controls are off and the unit
         // list is left empty.
         EXPECT_FALSE(dialog.controls().time_edit->isEnabled());
         EXPECT_FALSE(dialog.controls().unit_combo->isEnabled());
         EXPECT_EQ(dialog.controls().unit_combo->count(), 0);
         dialog.controls().sample_edit->setText("11");
         dialog.accept();
         EXPECT_EQ(dialog.result(), QDialog::Rejected);
         EXPECT_EQ(run.prompts(), (std::vector<std::string>{"Enter a value between -5 and 10"}));
         dialog.controls().sample_edit->setText("10");
         dialog.accept();
         EXPECT_EQ(dialog.result(), QDialog::Accepted);
         EXPECT_EQ(run.prompts().size(), 1u);
     }},
    {"a typed text that is no number, or a number that reads as 0 though it is not 0, is refused with the prompt",
     [](RUN& run) {
         struct TYPED {
             const char* form;  // "time", "insert" or "sample"
             const char* text;
             const char* refusal;  // null: accepted
         };
         // The "1e-400" rows matter most: the text is a valid number but too small for a double,
         // so it reads as 0. The insert range -10 to 20 contains 0, yet the text must be refused,
         // while "0", "0.000" and "-0" really mean 0 and pass. In the time form this text also
         // brings up the tiny lower bound, 1e-271 for "ns".
         const TYPED typed[] = {
             {"time", "1,5", "Enter a value between 0 and 1e+277"},
             {"time", "1e-400", "Enter a value between 1e-271 and 1e+277"},
             {"time", "-", "Enter a value between 0 and 1e+277"},
             {"time", "1e", "Enter a value between 0 and 1e+277"},
             {"time", ".", "Enter a value between 0 and 1e+277"},
             {"time", "0", nullptr},
             {"time", "0.000", nullptr},
             {"time", "1.5", nullptr},
             {"insert", "1,5", "Enter a value between -10 and 20"},
             {"insert", "1e-400", "Enter a value between -10 and 20"},
             {"insert", "0", nullptr},
             {"sample", "1,5", "Enter a value between -5 and 10"},
             {"sample", "-", "Enter a value between -5 and 10"},
             {"sample", "", "Enter a value between -5 and 10"},
             {"sample", "-0", nullptr},
         };
         for (const TYPED& t : typed) {
             SCOPED_TRACE(std::string(t.form) + " \"" + t.text + "\"");
             run.seam.clear();
             run.seam.push_answer(OK);
             // The three forms differ in type, so they are kept as a plain QDialog. The edit field
             // is fetched before the move; moving the owner leaves the dialog where it is, so the
             // pointer stays valid.
             std::unique_ptr<QDialog> dialog;
             QLineEdit* edit = nullptr;
             if (std::string(t.form) == "time") {
                 auto time = std::make_unique<KARV_TIME_UNITS_DLG>(nullptr);
                 time->set_unit("ns");
                 time->set_value(0.7);
                 time->initialize_dialog();
                 edit = time->controls().time_edit;
                 dialog = std::move(time);
             } else if (std::string(t.form) == "insert") {
                 auto insert = insert_form(-10, 20, 1, "ns");
                 edit = insert->controls().time_edit;
                 dialog = std::move(insert);
             } else {
                 auto sample = std::make_unique<KARV_INSERT_TIME_BAR_DLG>(nullptr, -5, 10, true);
                 edit = sample->controls().sample_edit;
                 dialog = std::move(sample);
             }
             // setText() does not pass through a line edit's validator, so each of these texts
             // arrives whole and accept() has to judge it.
             edit->setText(t.text);
             dialog->accept();
             if (t.refusal == nullptr) {
                 EXPECT_EQ(dialog->result(), QDialog::Accepted);
                 EXPECT_TRUE(run.prompts().empty());
             } else {
                 EXPECT_EQ(dialog->result(), QDialog::Rejected);
                 EXPECT_EQ(run.prompts(), (std::vector<std::string>{t.refusal}));
             }
         }
     }},
    {"OK with an empty field keeps the preset, typing needs text",
     [](RUN&) {
         KARV_TIME_UNITS_DLG dialog(nullptr);
         dialog.set_unit("ns");
         dialog.set_value(25);
         dialog.initialize_dialog();
         // The field has not been touched, so OK stands for the preset of 25.
         EXPECT_TRUE(ok_button(dialog.controls())->isEnabled());
         dialog.controls().time_edit->setText("3");
         EXPECT_TRUE(ok_button(dialog.controls())->isEnabled());
         EXPECT_EQ(dialog.get_value(), 3);
         dialog.controls().time_edit->clear();
         // The field is empty again, as it was at the start, but now OK is off and the value reads
         // 0: once the user has typed, the preset no longer counts.
         EXPECT_FALSE(ok_button(dialog.controls())->isEnabled());
         EXPECT_EQ(dialog.get_value(), 0);
         // A field already filled when the dialog opens starts with OK off.
         KARV_TIME_UNITS_DLG filled(nullptr);
         filled.controls().time_edit->setText("5");
         filled.initialize_dialog();
         EXPECT_FALSE(ok_button(filled.controls())->isEnabled());
     }},
    {"an unknown unit selects no entry",
     [](RUN&) {
         // Unit names are matched with their case, so "NS" is not "ns", and the combo box reports
         // -1 for no current entry.
         auto dialog = insert_form(0, 1, 1, "NS");
         EXPECT_EQ(dialog->controls().unit_combo->currentIndex(), -1);
     }},
    {"the master box: checked and disabled in the insert forms, free in the time form",
     [](RUN&) {
         auto checked = insert_form(0, 10, 1, "ns", true);
         EXPECT_TRUE(checked->controls().master_check->isChecked());
         EXPECT_FALSE(checked->controls().master_check->isEnabled());
         EXPECT_EQ(checked->windowTitle(), "Insert Time Bar");
         auto unchecked = insert_form(0, 10, 1, "ns", false);
         // Without the master flag the time-based insert form lets the user choose, whereas the
         // sample form below leaves the box unchecked and disabled.
         EXPECT_TRUE(unchecked->controls().master_check->isEnabled());
         KARV_INSERT_TIME_BAR_DLG samples(nullptr, 0, 10, false);
         EXPECT_FALSE(samples.controls().master_check->isChecked());
         EXPECT_FALSE(samples.controls().master_check->isEnabled());
         KARV_TIME_UNITS_DLG time_form(nullptr);
         time_form.initialize_dialog();
         EXPECT_FALSE(time_form.controls().master_check->isChecked());
         EXPECT_TRUE(time_form.controls().master_check->isEnabled());
         // The dialog is never shown, so isVisible() would be false for every control. isHidden()
         // tells the ones that were hidden explicitly.
         EXPECT_TRUE(time_form.controls().master_check->isHidden());
         EXPECT_TRUE(time_form.controls().sample_edit->isHidden());
     }},
};

TEST(TimeDialogs, Cases)
{
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        RUN run;
        c.run(run);
        // Catches a prompt that a case did not expect, even when the case itself never looks at
        // the prompts.
        EXPECT_EQ(run.seam.get_unscripted_prompt_count(), 0);
    }
}

}  // namespace

namespace {
// m x 10^-places as a decimal text, written digit by digit: no binary fraction on the way.
std::string decimal_text(long long m, int places)
{
    // The sign is set aside so that padding and the point work on bare digits. For m = -7 and 2
    // places, "7" is padded to "007", the point makes it "0.07", and the sign comes back last as
    // "-0.07".
    std::string digits = std::to_string(m < 0 ? -m : m);
    if (digits.size() <= static_cast<size_t>(places)) {
        // Pads to one digit more than the places, so that a digit always stands before the point.
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    if (places > 0) {
        digits.insert(digits.size() - places, ".");
    }
    return (m < 0 ? "-" : "") + digits;
}
}  // namespace

// Types the time of every sample in the range, and its close neighbours, for each period and
// checks both the sample found and whether OK accepts it. The expected side is worked out in whole
// numbers, so rounding in the test cannot hide rounding in the dialog.
TEST(TimeDialogs, EveryTypedSampleTimeLandsOnItsSample)
{
    // A period as whole tenths: 7 is 0.7 of the unit. In "MHz" the form takes samples x MHz.
    const int tenths[] = {1, 3, 7, 15, 25, 100};
    // Also in tenths, so 250 is 25 MHz and 3 is 0.3 MHz.
    const long long frequency_tenths[] = {250, 30, 25, 3, 75, 125, 1};
    struct PERIOD {
        long long tenths;
        const char* unit;
    };
    std::vector<PERIOD> periods;
    for (const char* unit : {"s", "ms", "us", "ns", "ps"}) {
        for (int t : tenths) {
            periods.push_back({t, unit});
        }
    }
    for (long long f : frequency_tenths) {
        periods.push_back({f, "MHz"});
    }
    // The range spans 0, so rounding is checked for negative times as well as positive ones.
    const int lowest = -130;
    const int highest = 199;
    for (const PERIOD& p : periods) {
        const std::string period_text = decimal_text(p.tenths, 1);
        SCOPED_TRACE(period_text + " " + p.unit);
        MSG_TEST_SEAM seam;
        // The period goes through text to a double, as a typed one would. A value such as 0.7 has
        // no exact binary form, so its multiples can fall slightly beside the typed decimals, and
        // the dialog must still find the right sample.
        auto dialog = insert_form(lowest, highest, QString::fromStdString(period_text).toDouble(), p.unit);
        int refused = 0;
        for (int n = lowest; n <= highest; ++n) {
            // The sample's own time, and a hundredth of the unit before and after it.
            for (int step : {-1, 0, 1}) {
                // Tenths times 10 are hundredths. For sample 3 at 0.7 this gives 209, 210 and 211,
                // typed as 2.09, 2.10 and 2.11. The shortest period is 10 hundredths, so a step of
                // 1 never reaches a neighbouring sample.
                const long long hundredths = n * p.tenths * 10 + step;
                const std::string typed = decimal_text(hundredths, 2);
                dialog->controls().time_edit->setText(QString::fromStdString(typed));
                // A time between two samples belongs to the later one: 2.09 and 2.10 give sample
                // 3, and 2.11 gives 4. This holds outside the range too, where accept() refuses
                // the value afterwards.
                ASSERT_EQ(dialog->get_sample(), step > 0 ? n + 1 : n) << typed;
                // Inside the range exactly when between the first and last sample's times.
                const bool inside = hundredths >= lowest * p.tenths * 10 && hundredths <= highest * p.tenths * 10;
                if (!inside) {
                    // Queued only where a prompt is due, so no unused answer is left to serve a
                    // later refusal that should not happen.
                    seam.push_answer(OK);
                }
                // The dialog is reused for every text, and an earlier Accepted would otherwise
                // stay and make a refusal look like a success.
                dialog->setResult(QDialog::Rejected);
                dialog->accept();
                ASSERT_EQ(dialog->result(), inside ? QDialog::Accepted : QDialog::Rejected) << typed;
                refused += inside ? 0 : 1;
            }
        }
        // Just the two texts beyond the ends are refused: a hundredth before the first sample and
        // a hundredth after the last.
        EXPECT_EQ(refused, 2);
    }
    // The period carried into other units stays exact: 0.7 ns is 700 ps and 0.0007 us,
    // 25 MHz is 0.04 us.
    struct CARRIED {
        double period;
        const char* from;
        const char* to;
        const char* typed;
        long long sample;
    };
    // Each result is the typed time over the carried period, rounded up: 2100 / 700 is 3 and
    // 0.0042 / 0.0007 is 6, while 0.00421 lies just past sample 6 and gives 7. In "MHz" it is the
    // typed value over the frequency: 0.04 us is 25 MHz, and 75 / 25 is 3.
    const CARRIED carried[] = {
        {0.7, "ns", "ps", "2100", 3},     {0.7, "ns", "us", "0.0042", 6}, {0.7, "ns", "us", "0.00421", 7},
        {25, "MHz", "us", "0.12", 3},     {0.04, "us", "MHz", "75", 3},   {0.3, "ms", "s", "0.0021", 7},
    };
    for (const CARRIED& c : carried) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + ": " + c.typed);
        auto dialog = insert_form(lowest, highest, c.period, c.from);
        // The unit changes before the text is typed, so the text is read in the new unit against
        // the converted period.
        dialog->controls().unit_combo->setCurrentText(c.to);
        dialog->controls().time_edit->setText(c.typed);
        EXPECT_EQ(dialog->get_sample(), c.sample);
    }
}
