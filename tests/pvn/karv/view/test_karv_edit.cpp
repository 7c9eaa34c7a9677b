// The in-place cell editor's end: the keys that leave it, what a commit writes for each
// kind of cell, and the commits it drops; and a bus pattern read into member conditions.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "pellow_test_seam.h"
#include "support/karv_view_test_support.h"
#include "view/karv_edit.h"
#include "core/karv_number.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Each test opens a KARV_EDIT on one row, ends it with a key or a loss of focus, and reads the
// outcome back through the manager or the trigger. The bus tests keep row 0 as a plain node, the
// bus at row 1 and its members from row 2 on. The helper enter skips the editor and hands its text
// straight to KARV_NUMBER, so pattern rules can be checked without focus or events.
class EditTest : public KARV_VIEW_TEST {
protected:
    // Opens an editor as the grid does and gives it the keyboard focus.
    KARV_EDIT* open(int node, int kind)
    {
        // Keyboard focus needs an active top-level window, so the view is detached from its parent
        // and shown once, before the first editor is made.
        if (!shown) {
            view->setParent(nullptr);
            view->resize(1400, 600);
            view->show();
            QApplication::setActiveWindow(view);
            shown = true;
        }
        auto* edit = new KARV_EDIT(view, manager, node, kind);
        // The view has to know its editor here, because finish later takes a null m_edit as the
        // sign that the editor has ended.
        view->m_edit = edit;
        QApplication::processEvents();
        EXPECT_TRUE(edit->hasFocus());
        return edit;
    }
    // Types the text and ends the editor with the key; false when it is still open.
    bool finish(KARV_EDIT* edit, const QString& text, int key)
    {
        // A QPointer turns null when its object is destroyed, so the deletion can be checked
        // without touching a dead editor.
        QPointer<KARV_EDIT> alive(edit);
        edit->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        // Deferred deletions wait in the event queue, so they are run here before the result is
        // read. True needs both: the view has let go of the editor and the object is gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->m_edit == nullptr && alive.isNull();
    }
    QString alias(int row)
    {
        QString text;
        manager->get_node_alias(row, &text);
        return text;
    }
    QString name(int row)
    {
        QString text;
        manager->get_node(row, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
        return text;
    }
    bool has_undo() { return manager->get_tx_instance()->is_undo_available(); }
    // A bus of width members after row a, as row 1; its display type; the members' letters.
    void add_bus(int width, WEND_DATA_GROUP_DISPLAY_TYPE type)
    {
        add({"top|a"});
        // The members go in from the highest number down, so the most significant bit comes first.
        // With width 4, b3 to b0 are rows 1 to 4, and grouping makes them rows 2 to 5 under the
        // bus.
        for (int k = width - 1; k >= 0; --k) {
            const QByteArray member = "top|b" + QByteArray::number(k);
            ASSERT_TRUE(trigger->insert_node(member.constData(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        }
        group(1, width);
        ASSERT_TRUE(trigger->set_node_group_display_type(1, type));
    }
    std::string conditions(int level = 0)
    {
        std::string letters;
        // Starts at the first member and runs to the last row, so it fits only the layout of
        // add_bus with nothing after the bus. A condition without a letter here gives '?', which
        // no expected text contains.
        for (int row = 2; row < view->get_node_row_count(); ++row) {
            switch (trigger->get_node_trigger_condition(row, level)) {
            case WEND_CTYPE_LOW: letters += '0'; break;
            case WEND_CTYPE_HIGH: letters += '1'; break;
            case WEND_CTYPE_RISING_EDGE: letters += 'R'; break;
            case WEND_CTYPE_FALLING_EDGE: letters += 'F'; break;
            case WEND_CTYPE_EITHER_EDGE: letters += 'E'; break;
            case WEND_CTYPE_DONT_CARE: letters += 'X'; break;
            default: letters += '?'; break;
            }
        }
        return letters;
    }
    // The text as the bus's pattern at level 0, in one edit.
    bool enter(const char* text)
    {
        QString pattern = QString::fromLatin1(text);
        KARV_NUMBER number(&pattern);
        // The action is closed after a refused pattern as well, so each begin has its end.
        manager->begin_action(-1);
        const bool set = number.set_bus_trigger_condition(manager, 1, 0, -1);
        manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
        return set;
    }

    bool shown = false;
};
}  // namespace

TEST_F(EditTest, EscapeKeepsTheTextAndEnterCommitsIt)
{
    add({"top|a", "top|b"});
    // Set directly on the manager, which leaves no undo step, as the check after Escape shows. The
    // step found later therefore comes from the editor's commit.
    ASSERT_TRUE(manager->set_node_alias(0, QStringLiteral("old")));
    EXPECT_TRUE(finish(open(0, 1), QStringLiteral("new"), Qt::Key_Escape));
    EXPECT_EQ(alias(0), QStringLiteral("old"));
    EXPECT_FALSE(has_undo());

    EXPECT_TRUE(finish(open(0, 1), QStringLiteral("new"), Qt::Key_Return));
    EXPECT_EQ(alias(0), QStringLiteral("new"));
    EXPECT_TRUE(has_undo());
    manager->get_tx_instance()->undo();
    EXPECT_EQ(alias(0), QStringLiteral("old"));

    // Key_Enter is the key on the number pad, Key_Return the main one, and both have to commit.
    EXPECT_TRUE(finish(open(1, 1), QStringLiteral("other"), Qt::Key_Enter));
    EXPECT_EQ(alias(1), QStringLiteral("other"));
}

TEST_F(EditTest, TheSameTextAddsNoUndoStep)
{
    add({"top|a"});
    EXPECT_TRUE(finish(open(0, 2), QStringLiteral("top|a"), Qt::Key_Return));
    EXPECT_FALSE(has_undo());
    EXPECT_EQ(name(0), QStringLiteral("top|a"));
}

TEST_F(EditTest, NamesOfRowsAndGroupsAndLevels)
{
    add({"top|a", "top|b0", "top|b1"});
    group(1, 2);  // rows: a, bus, b0, b1
    // The new name must reach the bus row alone, so its first member is read as well.
    EXPECT_TRUE(finish(open(1, 2), QStringLiteral("wide"), Qt::Key_Return));
    EXPECT_EQ(name(1), QStringLiteral("wide"));
    EXPECT_EQ(name(2), QStringLiteral("top|b0"));
    EXPECT_TRUE(finish(open(0, 2), QStringLiteral("top|z"), Qt::Key_Return));
    EXPECT_EQ(name(0), QStringLiteral("top|z"));

    ASSERT_TRUE(trigger->set_state_based_flow(true));
    view->resizeEvent(nullptr);
    // Node -1 is no row. With the state-based flow on, the same kind 12 that takes a pattern on a
    // bus row names trigger level 0 here.
    EXPECT_TRUE(finish(open(-1, 12), QStringLiteral("first"), Qt::Key_Return));
    EXPECT_EQ(QString::fromLocal8Bit(manager->get_trigger_level_name(0)), QStringLiteral("first"));
}

TEST_F(EditTest, ABusPatternSetsItsMembersAndRefreshesTheViews)
{
    add_bus(8, WEND_GTYPE_HEX);
    HINT_RECORDER hints(manager);
    EXPECT_TRUE(finish(open(1, 12), QStringLiteral("fe"), Qt::Key_Return));
    EXPECT_EQ(conditions(), "11111110");
    // Pending events are run before the hints are taken, so refreshes that were queued by the
    // commit count too. The search below asks only that the hint is among them.
    QApplication::processEvents();
    const HINTS seen = hints.take();
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0x20000001u), seen.end());
    manager->get_tx_instance()->undo();
    EXPECT_NE(conditions(), "11111110");
}

TEST_F(EditTest, AnOverLongPatternIsRefusedWithAMessage)
{
    add_bus(4, WEND_GTYPE_BINARY);
    const std::string before = conditions();
    MSG_TEST_SEAM seam;
    // The text is one character over the limit. Being longer than the bus is no reason for
    // refusal, since "101100" on four bits is accepted in BusPatternsByDisplayType.
    EXPECT_TRUE(finish(open(1, 12), QString(MAX_BUS_WIDTH + 1, QLatin1Char('1')), Qt::Key_Return));
    EXPECT_EQ(conditions(), before);
    EXPECT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_TRUE(seam.get_internal_errors().empty());
    EXPECT_FALSE(has_undo());
}

TEST_F(EditTest, ACommitAfterTheListChangedIsDropped)
{
    add({"top|a", "top|b"});
    // Another tab of the instance shows another list.
    KARV_EDIT* edit = open(0, 1);
    // The list changes while the editor is still open, so the editor holds a row index that
    // belongs to the earlier list.
    manager->get_tx_instance()->set_position_data("active tab", 0);
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    ASSERT_FALSE(manager->is_setup_mode());
    edit->setText(QStringLiteral("lost"));
    // Losing the focus also ends the editor, and no key is needed. The same event object serves
    // all three cases.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &out);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->m_edit, nullptr);
    // The first tab has to be back before the alias is read, or the check would look at the other
    // list.
    manager->get_tx_instance()->set_position_data("active tab", 1);
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    EXPECT_TRUE(alias(0).isEmpty());

    // Another instance.
    edit = open(1, 1);
    WEND_TX_SESSION* session = manager->get_tx_session();
    const int second = session->create_lumascope_instance("other");
    ASSERT_GT(second, 0);
    manager->set_instance(second);
    edit->setText(QStringLiteral("lost"));
    QApplication::sendEvent(edit, &out);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Back to the first instance, since alias reads from the one that is current.
    manager->set_instance(0);
    EXPECT_TRUE(alias(1).isEmpty());

    // Another row at the index (the list was refilled).
    edit = open(1, 1);
    // Row 1 still exists but now carries another name, so a valid index alone must not let the
    // commit through.
    ASSERT_TRUE(trigger->rename_node(1, "top|c"));
    edit->setText(QStringLiteral("lost"));
    QApplication::sendEvent(edit, &out);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alias(1).isEmpty());
}

TEST_F(EditTest, BusPatternsByDisplayType)
{
    struct CASE {
        const char* what;
        int width;
        WEND_DATA_GROUP_DISPLAY_TYPE type;
        const char* text;
        const char* letters;
    };
    // Numbers fill the missing high bits with 0, patterns fill them with X. On four bits "fe" is
    // too large for a number, so its letters are read as a falling and an either edge, giving
    // XXFE. The text -3 is 1101 in two's complement, but 1011 as a sign bit and the magnitude 011.
    const CASE cases[] = {
        {"hex on 8 bits", 8, WEND_GTYPE_HEX, "fe", "11111110"},
        {"hex too wide is a pattern of edges", 4, WEND_GTYPE_HEX, "fe", "XXFE"},
        {"hex with an X digit", 8, WEND_GTYPE_HEX, "x3", "XXXX0011"},
        {"hex with levels is a pattern", 4, WEND_GTYPE_HEX, "hl", "XXHL"},
        {"hex short fills with zeros", 8, WEND_GTYPE_HEX, "5", "00000101"},
        {"binary letters", 4, WEND_GTYPE_BINARY, "r1", "XXR1"},
        {"binary digits fill with zeros", 4, WEND_GTYPE_BINARY, "11", "0011"},
        {"binary longer keeps the low end", 4, WEND_GTYPE_BINARY, "101100", "1100"},
        {"two's complement", 4, WEND_GTYPE_SIGNED_TWOS, "-3", "1101"},
        {"sign and magnitude", 4, WEND_GTYPE_SIGNED_MAGNITUDE, "-3", "1011"},
        {"unsigned", 4, WEND_GTYPE_UNSIGNED, "9", "1001"},
        {"unsigned with an edge letter", 4, WEND_GTYPE_UNSIGNED, "1e", "XX1E"},
        {"octal", 6, WEND_GTYPE_OCTAL, "57", "101111"},
        {"octal with an X digit", 6, WEND_GTYPE_OCTAL, "x7", "XXX111"},
        {"ascii", 8, WEND_GTYPE_ASCII, "A", "01000001"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each case first tears that down and then
        // builds a fresh fixture. The last one is left for the framework's own TearDown.
        TearDown();
        SetUp();
        add_bus(c.width, c.type);
        EXPECT_TRUE(enter(c.text));
        // Level marks that ask for a level read as 0 and 1.
        std::string expected = c.letters;
        // The conditions helper has no H or L, so XXHL is compared as XX10.
        for (char& l : expected) {
            l = l == 'H' ? '1' : l == 'L' ? '0' : l;
        }
        EXPECT_EQ(conditions(), expected);
    }
}

TEST_F(EditTest, ForeignLettersAndEmptyTextSetNothing)
{
    add_bus(4, WEND_GTYPE_BINARY);
    // Known zeros come first, so a refused text that still changed a member would show. In "01q1"
    // the valid letters before the q must not be applied either.
    ASSERT_TRUE(enter("0000"));
    EXPECT_FALSE(enter("01q1"));
    EXPECT_EQ(conditions(), "0000");
    EXPECT_FALSE(enter(""));
    EXPECT_EQ(conditions(), "0000");
}

TEST_F(EditTest, ABusWithLeastSignificantFirstTakesTheTextReversed)
{
    add_bus(4, WEND_GTYPE_BINARY);
    ASSERT_TRUE(manager->set_node_lsb_to_msb(1, true));
    EXPECT_TRUE(enter("r100"));
    // The leftmost letter r lands on the last member row and the rest follows backwards, so r100
    // reads 001R from the top.
    EXPECT_EQ(conditions(), "001R");
}

TEST_F(EditTest, AMnemonicSymbolGivesItsValueElseTheTextReadsAsHexadecimal)
{
    add_bus(8, WEND_GTYPE_HEX);
    // The symbols and their values are parallel lists. Making the table also switches the bus to
    // the mnemonic display type, which is checked before any text is entered.
    manager->create_mnemonic_table(1, QStringLiteral("states"), {QStringLiteral("IDLE"), QStringLiteral("RUN")},
                                   {QStringLiteral("00011010"), QStringLiteral("1111XXXX")});
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    ASSERT_TRUE(manager->get_node_group_display_type(1, &type));
    ASSERT_EQ(type, WEND_GTYPE_MNEMONIC);
    EXPECT_TRUE(enter("RUN"));
    EXPECT_EQ(conditions(), "1111XXXX");
    EXPECT_TRUE(enter("IDLE"));
    EXPECT_EQ(conditions(), "00011010");
    // No symbol is called c3, so it is read as the hexadecimal digits 1100 and 0011.
    EXPECT_TRUE(enter("c3"));
    EXPECT_EQ(conditions(), "11000011");
}
