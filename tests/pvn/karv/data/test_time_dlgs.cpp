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
    MSG_TEST_SEAM seam;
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

struct CASE {
    const char* what;
    std::function<void(RUN&)> run;
};

const CASE cases[] = {
    {"insert form ns to us and back",
     [](RUN&) {
         auto dialog = insert_form(-100, 900, 10, "ns");
         EXPECT_DOUBLE_EQ(dialog->get_lowest(), -1000);
         dialog->controls().unit_combo->setCurrentText("us");
         EXPECT_EQ(dialog->get_unit(), "us");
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
         auto dialog = insert_form(0, 100, 2, "MHz");
         dialog->controls().unit_combo->setCurrentText("us");
         EXPECT_DOUBLE_EQ(dialog->get_period(), 0.5);
         EXPECT_DOUBLE_EQ(dialog->get_highest(), 50);
         dialog->controls().unit_combo->setCurrentText("MHz");
         EXPECT_DOUBLE_EQ(dialog->get_period(), 2);
         EXPECT_DOUBLE_EQ(dialog->get_highest(), 200);
     }},
    {"the unit walk over every step",
     [](RUN&) {
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(1, "s", "ps"), 1e12);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(1e12, "ps", "s"), 1);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(4, "ms", "MHz"), 0.00025);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(0.001, "MHz", "ms"), 1);
         EXPECT_DOUBLE_EQ(KARV_TIME_UNITS_DLG::convert_period(7, "ns", "ns"), 7);
     }},
    {"period 0 keeps a finite range",
     [](RUN& run) {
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
         run.seam.push_answer(OK);
         auto dialog = insert_form(-3, 1234567, 1, "ns");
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
             run.seam.clear();
             run.seam.push_answer(OK);
             KARV_TIME_UNITS_DLG dialog(nullptr);
             dialog.set_unit("ns");
             dialog.initialize_dialog();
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
             if (dialog.get_value() == 0) {
                 continue;
             }
             // The insert-time-bar form over the accepted period, walked through every unit.
             auto insert = insert_form(-100, 131072, dialog.get_value(), p.unit);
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
         run.seam.push_answer(OK);
         KARV_INSERT_TIME_BAR_DLG dialog(nullptr, -5, 10, true);
         EXPECT_EQ(dialog.controls().sample_edit->text(), "0");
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
    {"OK with an empty field keeps the preset, typing needs text",
     [](RUN&) {
         KARV_TIME_UNITS_DLG dialog(nullptr);
         dialog.set_unit("ns");
         dialog.set_value(25);
         dialog.initialize_dialog();
         EXPECT_TRUE(ok_button(dialog.controls())->isEnabled());
         dialog.controls().time_edit->setText("3");
         EXPECT_TRUE(ok_button(dialog.controls())->isEnabled());
         EXPECT_EQ(dialog.get_value(), 3);
         dialog.controls().time_edit->clear();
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
         EXPECT_TRUE(unchecked->controls().master_check->isEnabled());
         KARV_INSERT_TIME_BAR_DLG samples(nullptr, 0, 10, false);
         EXPECT_FALSE(samples.controls().master_check->isChecked());
         EXPECT_FALSE(samples.controls().master_check->isEnabled());
         KARV_TIME_UNITS_DLG time_form(nullptr);
         time_form.initialize_dialog();
         EXPECT_FALSE(time_form.controls().master_check->isChecked());
         EXPECT_TRUE(time_form.controls().master_check->isEnabled());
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
        EXPECT_EQ(run.seam.get_unscripted_prompt_count(), 0);
    }
}

}  // namespace
