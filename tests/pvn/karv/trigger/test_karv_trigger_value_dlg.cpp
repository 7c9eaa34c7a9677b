// The value dialog: its four uses, the first radix per display type, radix changes that
// keep the value, the validators, the add-entry refusals and the searches of find mode.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "core/karv_msg.h"
#include "core/karv_number.h"
#include "support/karv_test_support.h"
#include "support/karv_text_drop_test_support.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "view/karv_view.h"
#include "pellow_test_seam.h"

namespace {

// A frameless manager, made before the view that needs it.
struct FRAMELESS_MANAGER {
    KARV_TX_MANAGER manager{nullptr};
};

// A view that records the searches asked of it.
class FIND_VIEW : private FRAMELESS_MANAGER, public KARV_VIEW {
public:
    // Bases are constructed in the order they are listed, so the manager already exists when
    // KARV_VIEW receives its address. As a data member it would be constructed only after the
    // view.
    FIND_VIEW() : KARV_VIEW(nullptr, &manager) {}
    bool find_bus_value(const QString& pattern, bool forward) override
    {
        // Keeps the pattern and direction in call order and reports success without searching, so
        // a test sees exactly what the dialog asked for.
        searches.emplace_back(pattern, forward);
        return true;
    }
    std::vector<std::pair<QString, bool>> searches;
};

// Pads with zeros on the left: 12 at width 32 gives 28 zeros and then "1100". A value with more
// digits than the width is not cut.
QString pattern_of(unsigned value, int width)
{
    return QString::number(value, 2).rightJustified(width, QLatin1Char('0'));
}

// Asks the validator that the field has at the moment, so the answer depends on the selected
// radix. Text that is merely Intermediate counts as not accepted.
bool accepts(const KARV_TRIGGER_VALUE_DLG& dlg, const QString& text)
{
    // validate() takes its arguments by non-const reference and may change them, so it works on
    // copies.
    QString copy = text;
    int position = 0;
    return dlg.get_value_edit()->validator()->validate(copy, position) == QValidator::Acceptable;
}

TEST(TriggerValueDlg, TitlesFieldsAndButtonsPerUse)
{
    // Declared before the find dialog, which becomes its child. In this order the dialog is
    // destroyed first and leaves its parent; the other way round the view would delete an object
    // that lives on the stack.
    FIND_VIEW view;
    KARV_TRIGGER_VALUE_DLG insert(QStringLiteral("0101"), 4, nullptr, 5);
    KARV_TRIGGER_VALUE_DLG add_entry(QString(), 8, nullptr, KARV_TRIGGER_VALUE_DLG::ADD_ENTRY_DISPLAY_TYPE);
    KARV_TRIGGER_VALUE_DLG find(&view, 8, 5);
    struct Case {
        KARV_TRIGGER_VALUE_DLG* dlg;
        const char* title;
        bool mnemonic_shown;
        const char* ok_text;
        bool previous_shown;
    };
    const Case cases[] = {
        {&insert, "Insert Value", false, "OK", false},
        {&add_entry, "Add Entry", true, "OK", false},
        {&find, "Find Bus Value", false, "Find &Next", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dlg->windowTitle(), c.title);
        // None of these dialogs has been shown, so isVisible() would be false for every field.
        // isHidden() tells whether the field itself was hidden on purpose.
        EXPECT_EQ(!c.dlg->get_mnemonic_edit()->isHidden(), c.mnemonic_shown) << c.title;
        EXPECT_EQ(c.dlg->get_ok_button()->text(), c.ok_text) << c.title;
        EXPECT_EQ(!c.dlg->get_find_previous_button()->isHidden(), c.previous_shown) << c.title;
        // OK and Find Previous are not among the standard buttons, which is why they are reached
        // through their own getters.
        EXPECT_EQ(c.dlg->get_button_box()->standardButtons(), QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        EXPECT_EQ(c.dlg->get_radix_combo()->count(), KARV_TRIGGER_VALUE_DLG::RADIX_COUNT);
    }
    // The pattern "0101" appears in the radix of display type 5 as one hexadecimal digit. The find
    // dialog is given no value and starts empty, unlike Add Entry.
    EXPECT_EQ(insert.get_value_text(), "5");
    EXPECT_EQ(add_entry.get_value_text(), "0");  // an empty value in unsigned decimal
    EXPECT_EQ(find.get_value_text(), "");
    EXPECT_TRUE(add_entry.is_add_entry());
    EXPECT_FALSE(insert.is_add_entry());

    insert.get_button_box()->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(insert.get_requested_help_topics(), QStringList{"KARV_TRIGGER_VALUE_DLG"});
}

TEST(TriggerValueDlg, TheFirstRadixFollowsTheDisplayType)
{
    // Display types 0..15 -> radix entry; charts, mnemonic tables and plug-ins show hexadecimal.
    const int expected[16] = {0, 7, 2, 3, 1, 0, 6, 8, 0, 0, 0, 0, 0, 4, 5, 1};
    // The table is indexed by display type and holds the combo index: type 4 opens on entry 1,
    // type 7 on entry 8.
    for (int type = 0; type < 16; ++type) {
        KARV_TRIGGER_VALUE_DLG dlg(QString(), 8, nullptr, type);
        EXPECT_EQ(dlg.get_radix_combo()->currentIndex(), expected[type]) << type;
        // The dialog reports the display type of the selected radix, not the type it was given.
        // Types that share an entry, such as 0 and 5, therefore report the same one.
        EXPECT_EQ(dlg.get_display_type(), KARV_TRIGGER_VALUE_DLG::radix_display_type(expected[type])) << type;
    }
}

TEST(TriggerValueDlg, ARadixChangeRewritesTheSameValueAndOkGivesThePattern)
{
    KARV_TRIGGER_VALUE_DLG dlg(QStringLiteral("00001010"), 8, nullptr, 4);
    EXPECT_EQ(dlg.get_radix_combo()->currentText(), "Unsigned Decimal");
    EXPECT_EQ(dlg.get_value_text(), "10");
    // Each step starts from the radix the step before left. Ten in 8 bits is padded to the digits
    // the width needs in hexadecimal (0A), octal (012) and binary (00001010), while the decimal
    // entries show a plain 10.
    const std::pair<int, const char*> steps[] = {
        {0, "0A"}, {7, "00001010"}, {6, "012"}, {2, "10"}, {3, "10"}, {1, "10"},
    };
    for (const auto& step : steps) {
        dlg.get_radix_combo()->setCurrentIndex(step.first);
        EXPECT_EQ(dlg.get_value_text(), QString::fromLatin1(step.second)) << step.first;
        EXPECT_EQ(dlg.get_display_type(), KARV_TRIGGER_VALUE_DLG::radix_display_type(step.first));
    }
    dlg.show();
    dlg.get_ok_button()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // The same getter answers differently after OK: until then it gives the text of the field,
    // afterwards the binary pattern at full width.
    EXPECT_EQ(dlg.get_value_text(), "00001010");
    EXPECT_EQ(dlg.get_mnemonic_text(), "");

    // A printable character survives the trip through 8-bit ASCII.
    KARV_TRIGGER_VALUE_DLG ascii(QStringLiteral("01000001"), 8, nullptr, 4);
    // 01000001 is 65, the code of "A". Going back to decimal must find 65 again and not read the
    // letter as a digit.
    ascii.get_radix_combo()->setCurrentIndex(8);
    EXPECT_EQ(ascii.get_value_text(), "A");
    ascii.get_radix_combo()->setCurrentIndex(1);
    EXPECT_EQ(ascii.get_value_text(), "65");
}

TEST(TriggerValueDlg, IndexesOutsideTheRadixEntriesAreIgnored)
{
    KARV_TRIGGER_VALUE_DLG dlg(QStringLiteral("00001010"), 8, nullptr, 4);
    dlg.get_radix_combo()->setCurrentIndex(-1);  // as a script may
    // Calls the slot directly so that it receives 9 itself, whatever the combo would do with such
    // an index.
    dlg.radix_combo_changed(9);
    EXPECT_EQ(dlg.get_display_type(), 4);
    EXPECT_EQ(dlg.get_value_text(), "10");
}

TEST(TriggerValueDlg, ValidatorsAcceptOnlyTheRadixCharacters)
{
    FIND_VIEW view;
    KARV_TRIGGER_VALUE_DLG plain(QString(), 8, nullptr, 5);
    KARV_TRIGGER_VALUE_DLG find(&view, 8, 5);
    struct Case {
        bool find_mode;
        int radix;
        const char* text;
        bool accepted;
    };
    // Find mode also takes X in hexadecimal and octal, so "1Xx" passes there while "1X" is refused
    // elsewhere. Entry 1 takes no sign but entries 2 and 3 do, entries 4 and 5 take a fraction and
    // exponent with a point, and entry 8 refuses the backslash and the tab.
    const Case cases[] = {
        {false, 0, "09afAF", true},  {false, 0, "1X", false},        {true, 0, "1Xx", true},
        {true, 0, "G", false},       {false, 1, "0123456789", true}, {false, 1, "-1", false},
        {false, 2, "-12", true},     {false, 2, "12a", false},       {false, 3, "-7", true},
        {false, 4, "-1.5e3", true},  {false, 5, "1.5E-3", true},     {false, 5, "1,5", false},
        {false, 6, "01234567", true}, {false, 6, "8", false},        {true, 6, "7x", true},
        {false, 7, "01XRFEHLxrfehl", true}, {false, 7, "2", false},  {true, 7, "Z", false},
        {false, 8, "a]b[^ ~!-", true}, {false, 8, "a\\b", false},    {false, 8, "\t", false},
    };
    for (const Case& c : cases) {
        KARV_TRIGGER_VALUE_DLG& dlg = c.find_mode ? find : plain;
        // The two dialogs are shared by all rows, so each row selects its radix first and the
        // validator has to follow the combo.
        dlg.get_radix_combo()->setCurrentIndex(c.radix);
        EXPECT_EQ(accepts(dlg, QString::fromLatin1(c.text)), c.accepted)
            << c.radix << " '" << c.text << "' find " << c.find_mode;
    }
    // No text longer than the widest bus reaches the bus value.
    plain.get_radix_combo()->setCurrentIndex(7);
    plain.get_value_edit()->setText(QString(MAX_BUS_WIDTH + 10, QLatin1Char('1')));
    EXPECT_EQ(plain.get_value_text().size(), MAX_BUS_WIDTH);
}

TEST(TriggerValueDlg, AddEntryRefusesThroughTheCataloguePromptsAndStaysOpen)
{
    struct Case {
        int radix;
        const char* value;
        const char* mnemonic;
        int refusal;  // message id, 0 when accepted
        const char* text;
    };
    // 20 is 10100 and needs five bits. It gets the width refusal with or without a name, so the
    // width is checked before the name. A zero or empty value may go without a name, however many
    // zeros are typed, but a nonzero one such as 5 may not.
    const Case cases[] = {
        {1, "20", "x", OKARV_CONVERSION_OVER_BOUNDS_ID, "Value exceeds 4 bit(s) long when converted to binary"},
        {1, "20", "", OKARV_CONVERSION_OVER_BOUNDS_ID, "Value exceeds 4 bit(s) long when converted to binary"},
        {1, "5", "", OKARV_NO_MNEMONIC_NAME_ID, "Mnemonic table entry must contain mnemonic name"},
        {1, "-", "", OKARV_NO_VALUE_ID, "Mnemonic entry must contain a value"},  // a scripted text
        {0, "000", "", 0, ""},
        {6, "00", "", 0, ""},
        {7, "0000000", "", 0, ""},
        {1, "", "", 0, ""},
        {0, "F", "idle", 0, ""},
    };
    for (const Case& c : cases) {
        KARV_TRIGGER_VALUE_DLG dlg(QString(), 4, nullptr, KARV_TRIGGER_VALUE_DLG::ADD_ENTRY_DISPLAY_TYPE);
        dlg.show();
        dlg.get_radix_combo()->setCurrentIndex(c.radix);
        dlg.get_value_edit()->setText(QString::fromLatin1(c.value));
        dlg.get_mnemonic_edit()->setText(QString::fromLatin1(c.mnemonic));
        // Created after the fields are filled, so it holds only the prompts raised by the OK
        // click.
        MSG_TEST_SEAM seam;
        dlg.get_ok_button()->click();
        const std::vector<MSG_RECORD> prompted = seam.get_prompted();
        if (c.refusal == 0) {
            EXPECT_TRUE(prompted.empty()) << c.value;
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.value;
            // Accepted text comes back as a pattern of the full 4 bits, even when the field was
            // empty.
            EXPECT_EQ(dlg.get_value_text().size(), 4) << c.value;
            continue;
        }
        // Fatal, because the lines below read the first record.
        ASSERT_EQ(prompted.size(), 1u) << c.value;
        EXPECT_EQ(prompted[0].id, c.refusal) << c.value;
        EXPECT_EQ(prompted[0].text, c.text);
        EXPECT_TRUE(dlg.isVisible()) << c.value;
        // After a refusal the field keeps the text as typed and has not been turned into a
        // pattern.
        EXPECT_EQ(dlg.get_value_text(), QString::fromLatin1(c.value));
    }
    KARV_TRIGGER_VALUE_DLG dlg(QString(), 4, nullptr, KARV_TRIGGER_VALUE_DLG::ADD_ENTRY_DISPLAY_TYPE);
    dlg.get_value_edit()->setText(QStringLiteral("12"));
    dlg.get_mnemonic_edit()->setText(QStringLiteral("twelve"));
    // No radix is chosen here: Add Entry opens in unsigned decimal, so "12" is read as twelve and
    // becomes 1100.
    dlg.on_ok_button();
    EXPECT_EQ(dlg.get_value_text(), "1100");
    EXPECT_EQ(dlg.get_mnemonic_text(), "twelve");
}

// How a user's text reaches the value field: typed key by key, Ctrl+V, the field's context
// menu's Paste, or dropped onto it.
enum class GESTURE { TYPED, CTRL_V, MENU_PASTE, DROPPED };

// Returns void because the fatal assertions inside need it. When one fails, only this function is
// left, and the calling test goes on to its own checks.
void bring_text(QLineEdit* edit, GESTURE gesture, const QString& text)
{
    edit->setFocus();
    // Puts the cursor at the end with nothing selected, so the text is added to what the field
    // holds: "0" after "1" makes "10" and does not replace it.
    edit->end(false);
    switch (gesture) {
    case GESTURE::TYPED:
        for (const QChar c : text) {
            // Each character travels as the text of its own key press, with key code 0. The field
            // can thus refuse the "2" of "1021" alone and still take the other three.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
        break;
    case GESTURE::CTRL_V: {
        QApplication::clipboard()->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(edit, &release);
        break;
    }
    case GESTURE::MENU_PASTE: {
        QApplication::clipboard()->setText(text);
        // The right click that opens the menu, then its Paste entry.
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(edit->rect().center()), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &click);
        // createStandardContextMenu() hands the menu to its caller, so the pointer deletes it at
        // the end of the case.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            // The entry's text may hold an ampersand for its access key and a shortcut after the
            // name, so the ampersands are removed and only the start is compared.
            if (action->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) {
                paste = action;
            }
        }
        ASSERT_NE(paste, nullptr);
        // trigger() does nothing on a disabled action, which would look like a silent refusal by
        // the field.
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        break;
    }
    case GESTURE::DROPPED:
        karv_drop_text(edit, text);
        break;
    }
    // The field's refusal prompts once the edit is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The Add Entry dialog's Value field at radix Binary, holding "1": a text with a character
// that is no binary digit, pasted or dropped, is refused whole with a prompt naming what the
// field takes and the field keeps "1" for OK; typed, such a key is refused alone, silently, as
// in every field; a binary text is taken however it comes.
TEST(TriggerValueDlg, ARefusedPasteOrDropPromptsAndChangesNothingAtAnyLength)
{
    const char* const prompt =
        "Value holds characters that are not digits of Binary; type it in binary as the grid shows it (0b to 1111b)";
    const struct {
        GESTURE gesture;
        QString text;
        bool prompted;
        const char* field;  // after the gesture
        const char* taken;  // the pattern OK takes
    } cases[] = {
        {GESTURE::TYPED, QStringLiteral("\u221E"), false, "1", "0001"},
        {GESTURE::TYPED, QStringLiteral("2"), false, "1", "0001"},
        {GESTURE::TYPED, QStringLiteral("1021"), false, "1101", "1101"},
        {GESTURE::TYPED, QStringLiteral("0"), false, "10", "0010"},
        {GESTURE::CTRL_V, QStringLiteral("\u221E"), true, "1", "0001"},
        {GESTURE::CTRL_V, QStringLiteral("2"), true, "1", "0001"},
        {GESTURE::CTRL_V, QStringLiteral("1021"), true, "1", "0001"},
        {GESTURE::CTRL_V, QStringLiteral("0"), false, "10", "0010"},
        {GESTURE::MENU_PASTE, QStringLiteral("\u221E"), true, "1", "0001"},
        {GESTURE::MENU_PASTE, QStringLiteral("2"), true, "1", "0001"},
        {GESTURE::MENU_PASTE, QStringLiteral("1021"), true, "1", "0001"},
        {GESTURE::MENU_PASTE, QStringLiteral("0"), false, "10", "0010"},
        {GESTURE::DROPPED, QStringLiteral("\u221E"), true, "1", "0001"},
        {GESTURE::DROPPED, QStringLiteral("2"), true, "1", "0001"},
        {GESTURE::DROPPED, QStringLiteral("1021"), true, "1", "0001"},
        {GESTURE::DROPPED, QStringLiteral("0"), false, "10", "0010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gesture));
        SCOPED_TRACE(c.text.toStdString());
        KARV_TRIGGER_VALUE_DLG dlg(QString(), 4, nullptr, KARV_TRIGGER_VALUE_DLG::ADD_ENTRY_DISPLAY_TYPE);
        dlg.show();
        // The radix is set before the text, so that "1" is entered as a binary digit and not
        // converted from the decimal the dialog opens with.
        dlg.get_radix_combo()->setCurrentIndex(7);
        ASSERT_EQ(dlg.get_radix_combo()->currentText(), QStringLiteral("Binary"));
        dlg.get_value_edit()->setText(QStringLiteral("1"));
        // A nonzero value without a name is refused by OK. The name leaves the value field as the
        // only thing under test.
        dlg.get_mnemonic_edit()->setText(QStringLiteral("m"));
        MSG_TEST_SEAM seam;
        bring_text(dlg.get_value_edit(), c.gesture, c.text);
        const std::vector<MSG_RECORD> prompted = seam.get_prompted();
        if (c.prompted) {
            ASSERT_EQ(prompted.size(), 1u);
            EXPECT_EQ(prompted[0].id, OKARV_VALUE_NOT_IN_RADIX_ID);
            EXPECT_EQ(prompted[0].text, prompt);
        } else {
            // The streamed part is evaluated only when the check fails, and then the list has a
            // first element to print.
            EXPECT_TRUE(prompted.empty()) << prompted.front().text;
        }
        EXPECT_EQ(dlg.get_value_text(), QString::fromLatin1(c.field));
        // Drops the gesture's prompt so that the check after OK sees only what OK itself raises.
        seam.clear();
        dlg.get_ok_button()->click();
        EXPECT_TRUE(seam.get_prompted().empty());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // OK widens the field's text to 4 bits: a kept "1" becomes 0001 and "10" becomes 0010.
        EXPECT_EQ(dlg.get_value_text(), QString::fromLatin1(c.taken));
    }
}

TEST(TriggerValueDlg, FindModeSearchesBothWaysAndStaysOpen)
{
    FIND_VIEW view;
    KARV_TRIGGER_VALUE_DLG dlg(&view, 8, 5);
    EXPECT_EQ(dlg.parent(), &view);
    dlg.show();
    // In hexadecimal the 1 becomes 0001 and the X leaves its four bits open, which gives 0001XXXX
    // over 8 bits.
    dlg.get_value_edit()->setText(QStringLiteral("1X"));
    dlg.get_ok_button()->click();
    // The next search uses another radix in the same open dialog: decimal 3 becomes 00000011, this
    // time searched backwards.
    dlg.get_radix_combo()->setCurrentIndex(1);
    dlg.get_value_edit()->setText(QStringLiteral("3"));
    dlg.get_find_previous_button()->click();
    const std::vector<std::pair<QString, bool>> expected = {{"0001XXXX", true}, {"00000011", false}};
    EXPECT_EQ(view.searches, expected);
    EXPECT_TRUE(dlg.isVisible());
    // Find mode hands back the text as typed, not the pattern that was searched for.
    EXPECT_EQ(dlg.get_find_text(), "3");
    EXPECT_EQ(dlg.get_display_type(), 4);  // the view keeps it for the next search
    dlg.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    // Outside find mode Find Previous does nothing.
    KARV_TRIGGER_VALUE_DLG plain(QString(), 8, nullptr, 5);
    // Called directly, since the button is hidden in this use. There is no view here to search in.
    plain.on_find_previous_bus_value_button();
    EXPECT_EQ(plain.get_find_text(), "");
}

TEST(TriggerValueDlg, AStateFlowNumberComesBackAsAThirtyTwoBitPattern)
{
    KARV_TRIGGER_VALUE_DLG dlg(pattern_of(12, 32), 32, nullptr, 4);
    EXPECT_EQ(dlg.get_radix_combo()->currentText(), "Unsigned Decimal");
    EXPECT_EQ(dlg.get_value_text(), "12");
    dlg.get_value_edit()->setText(QStringLiteral("300"));
    dlg.on_ok_button();
    // A named variable, because KARV_NUMBER is given its address. Reading the number back checks
    // the pattern without relying on pattern_of() alone.
    QString pattern = dlg.get_value_text();
    EXPECT_EQ(pattern, pattern_of(300, 32));
    EXPECT_EQ(KARV_NUMBER(&pattern).to_unsigned(), 300u);
}

// The value as the grid writes it, radix letter and all, is read in the bus's radix; a value
// wider than the bus is refused with the radix the dialog reads, and the dialog stays open.
TEST(TriggerValueDlg, InsertValueReadsTheGridsRadixAndRefusesAValueWiderThanTheBus)
{
    struct Case {
        int display_type;
        int width;
        const char* value;
        const char* pattern;  // empty: refused with text
        const char* text;
    };
    // Here a bare "150" is hexadecimal too, giving 0001 0101 0000, because the selected radix
    // decides and the letter is optional. "101b" is padded to 0101. The refused values each need
    // one bit too many: 1FFh needs 9 bits for 8, 100o is 64 and needs 7 for 6, and 256 needs 9 for
    // 8.
    const Case cases[] = {
        {5, 12, "150h", "000101010000", ""},
        {5, 12, "150H", "000101010000", ""},
        {5, 12, "150", "000101010000", ""},
        {6, 6, "17o", "001111", ""},
        {1, 4, "101b", "0101", ""},
        {5, 8, "1FFh", "", "Value exceeds 8 bit(s) long when converted to binary; type it in hexadecimal as the grid "
                           "shows it (0h to FFh)"},
        {6, 6, "100o", "", "Value exceeds 6 bit(s) long when converted to binary; type it in octal as the grid shows "
                           "it (0o to 77o)"},
        {4, 8, "256", "", "Value exceeds 8 bit(s) long when converted to binary; type it in Unsigned Decimal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        KARV_TRIGGER_VALUE_DLG dlg(QString(), c.width, nullptr, c.display_type);
        // Values that are too wide pass the validator as well. It judges characters only, and the
        // width is checked when OK is clicked.
        EXPECT_TRUE(accepts(dlg, QString::fromLatin1(c.value)));
        dlg.show();
        dlg.get_value_edit()->setText(QString::fromLatin1(c.value));
        MSG_TEST_SEAM seam;
        dlg.get_ok_button()->click();
        const std::vector<MSG_RECORD> prompted = seam.get_prompted();
        // An empty pattern marks a refused row, so looking at its first character is enough to
        // choose the branch.
        if (*c.pattern) {
            EXPECT_TRUE(prompted.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.get_value_text(), QString::fromLatin1(c.pattern));
            continue;
        }
        ASSERT_EQ(prompted.size(), 1u);
        EXPECT_EQ(prompted[0].id, OKARV_CONVERSION_OVER_BOUNDS_ID);
        EXPECT_EQ(prompted[0].text, c.text);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.get_value_text(), QString::fromLatin1(c.value));
    }
    // The radix letter belongs to the radix: hexadecimal takes no "o", octal no "h".
    KARV_TRIGGER_VALUE_DLG hex(QString(), 8, nullptr, 5);
    EXPECT_FALSE(accepts(hex, QStringLiteral("17o")));
    // The letter is taken only at the end, after the last digit.
    EXPECT_FALSE(accepts(hex, QStringLiteral("1h0")));
    hex.get_radix_combo()->setCurrentIndex(6);
    EXPECT_FALSE(accepts(hex, QStringLiteral("17h")));
}

TEST(TriggerValueDlgDeathTest, AWidthBeyondTheWidestBusIsAnInternalError)
{
    // The check allows a width equal to MAX_BUS_WIDTH, so one more is the smallest that fails.
    // Constructing the dialog is enough to reach it.
    EXPECT_DEATH(KARV_TRIGGER_VALUE_DLG(QString(), MAX_BUS_WIDTH + 1, nullptr, 4), "this->m_width <= MAX_BUS_WIDTH");
}

}  // namespace
