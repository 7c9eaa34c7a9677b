// The Compare dialog: the page it opens on per stored comparison, the defaults of the other
// page, its checks with their four messages, and results written before the check.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <climits>
#include <gtest/gtest.h>

#include "trigger/karv_interval_comparison_widget.h"
#include "trigger/karv_trigger_compare_dlg.h"
#include "trigger/karv_value_comparison_widget.h"

namespace {

struct SHOWN_BOX {
    QString title;
    QString text;
    int count = 0;
};

// Closes every message box that opens while it lives with OK, recording what it showed.
class BOX_CLOSER {
public:
    // The timer is what closes a box: a modal box holds up the OK click that opened it, but its
    // own event loop still delivers timeouts. A closer must therefore exist before the click, and
    // it keeps answering boxes until it goes out of scope.
    BOX_CLOSER()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            // The cast gives null both when no modal widget is open and when the active one is not
            // a message box, so such a tick changes nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.parent = box->parentWidget();
                ++shown.count;
                // Everything is copied out before this click, because the click ends the box. The
                // box has to carry an OK button, as button() returns null for one it lacks.
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(5);
    }
    // Title, text and parent describe the last box only, while the count adds up over the closer's
    // life. Tests therefore check the count along with the text.
    struct : SHOWN_BOX {
        QWidget* parent = nullptr;
    } shown;

private:
    QTimer m_timer;
};

// Used for what a dialog opens with and for what OK leaves behind. An operand b of 23 goes with a
// single-value comparison, as in {19, 23, 7, 0} for ">= 7"; with 21 or 22 there it describes an
// interval.
struct OPENED {
    int a, b, value_a, value_b;
};

// The default of 4 bits gives the range 0 to 15 that the expected texts and messages rely on. A
// test that needs a display type sets it before calling this, since the widgets are built here.
void make(KARV_TRIGGER_COMPARE_DLG* dlg, const OPENED& o, int bits = 4)
{
    dlg->m_node_name = QStringLiteral("bus");
    dlg->m_operand_a = o.a;
    dlg->m_operand_b = o.b;
    dlg->m_value_a = o.value_a;
    dlg->m_value_b = o.value_b;
    dlg->m_bit_count = bits;
    // Comes last so that the operands, values and bit count are in place when the widgets are
    // built from them.
    dlg->create_widgets();
}

TEST(TriggerCompareDlg, OpensOnThePageOfTheStoredComparisonAndOffersDefaultsOnTheOther)
{
    KARV_TRIGGER_COMPARE_DLG single;
    // Operand 19 with value 7 reads ">= 7". The interval page has nothing stored to show, so it
    // offers the full range of 4 bits, 0 to 15, with both bounds exclusive.
    make(&single, {19, 23, 7, 0});
    EXPECT_EQ(single.windowTitle(), "Compare");
    EXPECT_EQ(single.get_comparison_type_combo()->currentText(), "Single-value comparison");
    EXPECT_TRUE(single.get_value_widget()->isEnabled());
    EXPECT_FALSE(single.get_interval_widget()->isEnabled());
    EXPECT_EQ(single.get_value_widget()->get_operand_combo()->currentText(), ">=");
    EXPECT_EQ(single.get_value_widget()->get_value_edit()->text(), "7");
    const KARV_INTERVAL_COMPARISON_WIDGET* defaults = single.get_interval_widget();
    EXPECT_TRUE(defaults->get_lower_exclusive_button()->isChecked());
    EXPECT_TRUE(defaults->get_upper_exclusive_button()->isChecked());
    EXPECT_EQ(defaults->get_lower_value_edit()->text(), "0");
    EXPECT_EQ(defaults->get_upper_value_edit()->text(), "15");
    // Only the page that matches the combo is enabled, so moving to index 1 has to swap the two
    // states seen above.
    single.get_comparison_type_combo()->setCurrentIndex(1);
    EXPECT_FALSE(single.get_value_widget()->isEnabled());
    EXPECT_TRUE(single.get_interval_widget()->isEnabled());

    KARV_TRIGGER_COMPARE_DLG interval;
    // Operand 19 makes the lower bound inclusive and 22 makes the upper one exclusive, so this is
    // 3 <= value < 9. The single-value page falls back to "== 0".
    make(&interval, {19, 22, 3, 9});
    EXPECT_EQ(interval.get_comparison_type_combo()->currentText(), "Interval check");
    EXPECT_FALSE(interval.get_value_widget()->isEnabled());
    EXPECT_TRUE(interval.get_interval_widget()->isEnabled());
    EXPECT_TRUE(interval.get_interval_widget()->get_lower_inclusive_button()->isChecked());
    EXPECT_FALSE(interval.get_interval_widget()->get_lower_exclusive_button()->isChecked());
    EXPECT_TRUE(interval.get_interval_widget()->get_upper_exclusive_button()->isChecked());
    EXPECT_EQ(interval.get_interval_widget()->get_lower_value_edit()->text(), "3");
    EXPECT_EQ(interval.get_interval_widget()->get_upper_value_edit()->text(), "9");
    EXPECT_EQ(interval.get_value_widget()->get_operand_combo()->currentText(), "==");
    EXPECT_EQ(interval.get_value_widget()->get_value_edit()->text(), "0");
    // The operators in order, each with its condition.
    QComboBox* operators = interval.get_value_widget()->get_operand_combo();
    // Fatal, so that the loop below never asks for items of a combo that is shorter than expected.
    ASSERT_EQ(operators->count(), 5);
    for (int i = 0; i < 5; ++i) {
        // The item data is the stored operand itself: index 0 holds 18 and index 4 holds 22.
        // Reordering the entries without their data would change what saved comparisons mean.
        EXPECT_EQ(operators->itemData(i).toInt(), 18 + i);
    }
    EXPECT_EQ(operators->itemText(0), ">");
    EXPECT_EQ(operators->itemText(4), "<");

    KARV_TRIGGER_COMPARE_DLG wide;
    // The largest 40-bit value does not fit an int, so the maximum stops at INT_MAX instead of
    // overflowing.
    make(&wide, {20, 23, 0, 0}, 40);
    EXPECT_EQ(wide.get_max(), INT_MAX);
}

struct OK_CASE {
    const char* what;
    int page;  // combo index
    const char* value_a;
    const char* value_b;  // interval only
    bool inclusive;       // both bounds of an interval; ">" or ">=" for a single value
    const char* message;  // null when accepted
    // Checked for refused entries as well as accepted ones, because OK stores what it read before
    // it judges it.
    OPENED results;
};

TEST(TriggerCompareDlg, OkChecksInOrderAndWritesTheResultsFirst)
{
    // Text that is no int is stored as INT_MIN, which is below every range. 4294967299 is 2^32 + 3
    // and would turn into a valid 3 if it were cut to 32 bits. Equal bounds pass even when both
    // are exclusive. An unreadable upper bound after a lower 3 gets the order message, since
    // INT_MIN is less than 3 and the order is checked before the upper range.
    const OK_CASE cases[] = {
        {"single in range", 0, "15", "", true, nullptr, {19, 23, 15, 0}},
        {"single too large", 0, "20", "", false, "Comparison value must be between 0 and 15 (inclusive)", {18, 23, 20, 0}},
        {"single not a number", 0, "abc", "", false, "Comparison value must be between 0 and 15 (inclusive)",
         {18, 23, INT_MIN, 0}},
        {"single empty", 0, "", "", false, "Comparison value must be between 0 and 15 (inclusive)", {18, 23, INT_MIN, 0}},
        {"single beyond int", 0, "4294967299", "", false, "Comparison value must be between 0 and 15 (inclusive)",
         {18, 23, INT_MIN, 0}},
        {"equal bounds", 1, "5", "5", true, nullptr, {19, 21, 5, 5}},
        {"empty exclusive interval", 1, "5", "5", false, nullptr, {18, 22, 5, 5}},
        {"bounds reversed", 1, "9", "3", false, "Lower bound value must be less than upper bound value", {18, 22, 9, 3}},
        {"upper too large", 1, "0", "16", true, "Upper bound value must be between 0 and 15 (inclusive)", {19, 21, 0, 16}},
        {"lower negative", 1, "-1", "3", true, "Lower bound value must be between 0 and 15 (inclusive)", {19, 21, -1, 3}},
        {"lower not a number", 1, "x", "3", true, "Lower bound value must be between 0 and 15 (inclusive)",
         {19, 21, INT_MIN, 3}},
        {"upper not a number", 1, "3", " ", true, "Lower bound value must be less than upper bound value",
         {19, 21, 3, INT_MIN}},
    };
    for (const OK_CASE& c : cases) {
        KARV_TRIGGER_COMPARE_DLG dlg;
        // No case expects operand 22 or value 1, so a dialog that wrote nothing back would fail in
        // each row.
        make(&dlg, {22, 23, 1, 0});
        dlg.show();
        dlg.get_comparison_type_combo()->setCurrentIndex(c.page);
        if (c.page == 0) {
            // Index 1 is ">=" (19) and index 0 is ">" (18), which is where the expected operand a
            // of the single-value rows comes from.
            dlg.get_value_widget()->get_operand_combo()->setCurrentIndex(c.inclusive ? 1 : 0);
            dlg.get_value_widget()->get_value_edit()->setText(QString::fromLatin1(c.value_a));
        } else {
            KARV_INTERVAL_COMPARISON_WIDGET* page = dlg.get_interval_widget();
            (c.inclusive ? page->get_lower_inclusive_button() : page->get_lower_exclusive_button())->setChecked(true);
            (c.inclusive ? page->get_upper_inclusive_button() : page->get_upper_exclusive_button())->setChecked(true);
            page->get_lower_value_edit()->setText(QString::fromLatin1(c.value_a));
            page->get_upper_value_edit()->setText(QString::fromLatin1(c.value_b));
        }
        // Has to be alive before the click, which does not return while a message box is open.
        BOX_CLOSER closer;
        dlg.get_ok_button()->click();
        EXPECT_EQ(dlg.m_operand_a, c.results.a) << c.what;
        EXPECT_EQ(dlg.m_operand_b, c.results.b) << c.what;
        EXPECT_EQ(dlg.m_value_a, c.results.value_a) << c.what;
        EXPECT_EQ(dlg.m_value_b, c.results.value_b) << c.what;
        if (!c.message) {
            EXPECT_EQ(closer.shown.count, 0) << c.what;
            // A new QDialog reports Rejected, so Accepted can only come from the click.
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.what;
            continue;
        }
        EXPECT_EQ(closer.shown.count, 1) << c.what;
        EXPECT_EQ(closer.shown.title, "Value(s) not acceptable") << c.what;
        EXPECT_EQ(closer.shown.text, c.message) << c.what;
        EXPECT_EQ(closer.shown.parent, &dlg) << c.what;
        EXPECT_TRUE(dlg.isVisible()) << c.what;  // stays open with the entries
    }
}

// A bus the grid shows in hexadecimal, octal or binary takes its values written so too, beside
// decimal ones; a refusal says which radixes it reads.
TEST(TriggerCompareDlg, TheGridsRadixIsReadAndNamedInTheRefusal)
{
    struct CASE {
        int display_type;
        int bits;
        const char* value;
        int read;             // INT_MIN: not a number of the dialog
        const char* message;  // null when accepted
    };
    // With display type 5 the suffix decides: "150h" is 0x150, or 336, while a bare "150" stays
    // decimal 150. "10000h" is a readable number, so 65536 is stored although it exceeds the
    // 16-bit maximum, whereas "0x150h" and "78o" are not numbers and leave INT_MIN. Types 2, 3 and
    // 4 read decimal only.
    const CASE cases[] = {
        {5, 16, "150h", 0x150, nullptr},
        {5, 16, "ffffH", 65535, nullptr},
        {5, 16, "336", 336, nullptr},
        {5, 16, "10000h",
         65536,
         "Comparison value must be between 0 and 65535 (inclusive), in decimal, or hexadecimal as the grid shows "
         "it (0h to FFFFh)"},
        {5, 16, "0x150h", INT_MIN, "Comparison value must be between 0 and 65535 (inclusive), in decimal, or "
                                   "hexadecimal as the grid shows it (0h to FFFFh)"},
        {5, 16, "150", 150, nullptr},
        {6, 6, "77o", 63, nullptr},
        {6, 6, "78o", INT_MIN,
         "Comparison value must be between 0 and 63 (inclusive), in decimal, or octal as the grid shows it (0o to 77o)"},
        {1, 4, "1010b", 10, nullptr},
        // Decimal grids take no suffix, and their refusal names the radix read, as the others do.
        {4, 4, "5h", INT_MIN, "Comparison value must be between 0 and 15 (inclusive), in decimal"},
        {4, 9, "150h", INT_MIN, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
        {4, 9, "0x150", INT_MIN, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
        {4, 9, "101010b", INT_MIN, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
        {4, 9, "17o", INT_MIN, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
        {4, 9, "512", 512, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
        {4, 9, "511", 511, nullptr},
        {2, 9, "150h", INT_MIN, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
        {3, 9, "17o", INT_MIN, "Comparison value must be between 0 and 511 (inclusive), in decimal"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.value);
        KARV_TRIGGER_COMPARE_DLG dlg;
        // Set before make(), which ends by building the widgets.
        dlg.m_display_type = c.display_type;
        make(&dlg, {22, 23, 1, 0}, c.bits);
        dlg.show();
        dlg.get_value_widget()->get_value_edit()->setText(QString::fromLatin1(c.value));
        BOX_CLOSER closer;
        dlg.get_ok_button()->click();
        // Holds for both outcomes: a refused value that could be read, such as 512 on 9 bits, is
        // still written.
        EXPECT_EQ(dlg.m_value_a, c.read);
        if (!c.message) {
            EXPECT_EQ(closer.shown.count, 0);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            continue;
        }
        EXPECT_EQ(closer.shown.count, 1);
        EXPECT_EQ(closer.shown.text, c.message);
    }
    // The interval page reads the same way.
    KARV_TRIGGER_COMPARE_DLG dlg;
    dlg.m_display_type = 5;
    make(&dlg, {19, 21, 1, 2}, 16);
    dlg.show();
    // 10h is 16 and 1Fh is 31. Read as decimal, neither text would be a number.
    dlg.get_interval_widget()->get_lower_value_edit()->setText(QStringLiteral("10h"));
    dlg.get_interval_widget()->get_upper_value_edit()->setText(QStringLiteral("1Fh"));
    BOX_CLOSER closer;
    dlg.get_ok_button()->click();
    EXPECT_EQ(closer.shown.count, 0);
    EXPECT_EQ(dlg.m_value_a, 16);
    EXPECT_EQ(dlg.m_value_b, 31);
    // On a decimal grid either bound's refusal names the radix read.
    const struct {
        const char* lower;
        const char* upper;
        const char* message;
    } bounds[] = {
        {"10h", "20", "Lower bound value must be between 0 and 511 (inclusive), in decimal"},
        {"10", "512", "Upper bound value must be between 0 and 511 (inclusive), in decimal"},
    };
    // "10h" becomes INT_MIN on a decimal grid, which is still below 20, so the order check passes
    // and the lower range refuses it. With "10" and "512" the order and the lower bound are fine,
    // and 512 exceeds the 9-bit maximum of 511.
    for (const auto& b : bounds) {
        KARV_TRIGGER_COMPARE_DLG decimal;
        decimal.m_display_type = 4;
        make(&decimal, {19, 21, 1, 2}, 9);
        decimal.show();
        decimal.get_interval_widget()->get_lower_value_edit()->setText(QString::fromLatin1(b.lower));
        decimal.get_interval_widget()->get_upper_value_edit()->setText(QString::fromLatin1(b.upper));
        // The closer above answers every box while it lives.
        const int shown_before = closer.shown.count;
        decimal.get_ok_button()->click();
        // The count runs on from the earlier clicks, so each row compares with the number taken
        // just before its own click.
        EXPECT_EQ(closer.shown.count, shown_before + 1) << b.lower << " " << b.upper;
        EXPECT_EQ(closer.shown.text, b.message) << b.lower << " " << b.upper;
    }
}

TEST(TriggerCompareDlg, CancelRejects)
{
    KARV_TRIGGER_COMPARE_DLG dlg;
    make(&dlg, {20, 23, 3, 0});
    dlg.show();
    dlg.get_cancel_button()->click();
    // Rejected is also the result of a dialog nobody has answered, so it is the visibility check
    // below that shows the click closed it.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(TriggerCompareDlgDeathTest, OperandsThatFormNoComparisonAreInternalErrors)
{
    // The operator combo holds 18 to 22 only, so 23 finds no entry to select. EXPECT_DEATH runs
    // the statement in a child process and matches the text against its error output.
    EXPECT_DEATH(KARV_VALUE_COMPARISON_WIDGET(23, 0), "default_select_index >= 0");
    EXPECT_DEATH(KARV_INTERVAL_COMPARISON_WIDGET(20, 22, 0, 1), "Invalid lower bound comparison operand");
    EXPECT_DEATH(KARV_INTERVAL_COMPARISON_WIDGET(18, 19, 0, 1), "Invalid upper bound comparison operand");
    KARV_TRIGGER_COMPARE_DLG dlg;
    make(&dlg, {20, 23, 3, 0});
    // The pages are indexes 0 and 1, so 2 is the first index without a page. The abort happens in
    // the child process, and this dialog is destroyed normally afterwards.
    EXPECT_DEATH(dlg.on_selection_changed(2), "Unhandled selection index");
}

}  // namespace
