// The state-flow editor: key and accept decisions, typing with completion, clicks on
// underlined words, the read-only cases and the delayed pop-up.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QHelpEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QStringListModel>
#include <gtest/gtest.h>

#include "trigger/karv_completer_item_delegate.h"
#include "support/karv_state_panes_test_support.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "wend_tx_trigger.h"

namespace {
// Checks the state-flow editor, first through its plain decision functions and then as a live
// widget. The decision tests pass in a key, an entry or a position and compare the answer, with no
// widget involved. The widget tests send events, choose entries through on_replace_text() and
// click through click_word(), then read the text, the two completers and the pop-up timer. What
// the editor offers comes from the fixture's manager, so its states, flags and counters have to be
// set before a list is opened. Several tests call on_timer() themselves instead of waiting for the
// delayed pop-up.
QStringList entries(QCompleter* completer)
{
    return static_cast<QStringListModel*>(completer->model())->stringList();
}

// Every character but a space is sent as Key_A, because the text carried by the event is what gets
// inserted and the key code only selects the kind of decision. sendEvent() delivers at once, so
// the editor has handled each character before the next one is sent.
void type_text(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// The event carries no text, which suits keys such as Shift and End that insert nothing.
void send_key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
}

TEST(StateEditDecisions, KeysByPopUpAndReadOnly)
{
    // The first three flags are the input: whether the pop-up is visible, whether the flow is
    // read-only, and whether the pop-up has a current row. The rest is the expected decision: pass
    // the key to the text edit, ignore the event, and which refresh to run before and after it.
    struct CASE {
        int key;
        bool visible, read_only, current;
        bool to_text_edit, ignore;
        KARV_REFRESH_MODE before, after;
    };
    // The current row settles what a confirming key does: with one, Return is ignored by the
    // editor and left to the pop-up; without one, Enter goes into the text like any typed key.
    // Down with a visible pop-up asks for two refreshes, moved before and typed after. A read-only
    // flow keeps keys from the text in both halves of the table, but only with the pop-up hidden
    // does it still ask for a refresh afterwards.
    const CASE cases[] = {
        // pop-up hidden
        {Qt::Key_A, false, false, false, true, false, KARV_REFRESH_NONE, KARV_REFRESH_TYPED},
        {Qt::Key_Left, false, false, false, true, false, KARV_REFRESH_NONE, KARV_REFRESH_MOVED},
        {Qt::Key_PageDown, false, false, false, true, false, KARV_REFRESH_NONE, KARV_REFRESH_MOVED},
        {Qt::Key_Shift, false, false, false, true, false, KARV_REFRESH_NONE, KARV_REFRESH_SHIFT},
        {Qt::Key_A, false, true, false, false, false, KARV_REFRESH_NONE, KARV_REFRESH_TYPED},
        // pop-up visible
        {Qt::Key_Escape, true, false, false, false, true, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
        {Qt::Key_Shift, true, false, false, false, true, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
        {Qt::Key_Return, true, false, true, false, true, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
        {Qt::Key_Enter, true, false, false, true, false, KARV_REFRESH_NONE, KARV_REFRESH_TYPED},
        {Qt::Key_Down, true, false, false, true, false, KARV_REFRESH_MOVED, KARV_REFRESH_TYPED},
        {Qt::Key_A, true, false, true, true, false, KARV_REFRESH_NONE, KARV_REFRESH_TYPED},
        // visible and read-only: nothing reaches the text
        {Qt::Key_A, true, true, false, false, false, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
        {Qt::Key_Down, true, true, false, false, false, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
        {Qt::Key_Return, true, true, true, false, true, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
        {Qt::Key_Escape, true, true, false, false, true, KARV_REFRESH_NONE, KARV_REFRESH_NONE},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " visible " << c.visible << " read-only "
                                        << c.read_only << " current " << c.current);
        const KARV_KEY_DECISION d = karv_state_edit_key(c.key, c.visible, c.read_only, c.current);
        EXPECT_EQ(d.to_text_edit, c.to_text_edit);
        EXPECT_EQ(d.ignore, c.ignore);
        EXPECT_EQ(d.before, c.before);
        EXPECT_EQ(d.after, c.after);
    }
}

TEST(StateEditDecisions, AcceptInsertsOrReplacesWithLineFeeds)
{
    struct CASE {
        const char* entry;
        int type;
        bool legal;
        bool category, insert;
        const char* text;
    };
    // A legal text before the cursor means a CHECK entry is inserted behind it; otherwise the
    // entry replaces the word being typed, so "go" becomes "goto " and not "gogoto ". NAMES
    // entries are inserted even when the text is not legal, and REPLACE entries take the old
    // word's place. A line feed follows a closing ";" and the exact words "begin" and "end", but
    // neither "ending" nor "else begin". Category words yield no text, whatever the type.
    const CASE cases[] = {
        {"ST2;", KARV_COMPLETER_TYPE_CHECK, true, false, true, "ST2;\n"},
        {"goto ", KARV_COMPLETER_TYPE_CHECK, false, false, false, "goto "},
        {"f1", KARV_COMPLETER_TYPE_NAMES, false, false, true, "f1"},
        {">=", KARV_COMPLETER_TYPE_REPLACE, true, false, false, ">="},
        {"begin", KARV_COMPLETER_TYPE_CHECK, true, false, true, "begin\n"},
        {"end", KARV_COMPLETER_TYPE_CHECK, true, false, true, "end\n"},
        {"ending", KARV_COMPLETER_TYPE_CHECK, true, false, true, "ending"},
        {"else begin", KARV_COMPLETER_TYPE_CHECK, true, false, true, "else begin"},
        {"condition", KARV_COMPLETER_TYPE_CHECK, true, true, false, ""},
        {"flag", KARV_COMPLETER_TYPE_REPLACE, true, true, false, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.entry);
        const KARV_ACCEPT_DECISION d = karv_state_edit_accept(QString::fromUtf8(c.entry), c.type, c.legal);
        EXPECT_EQ(d.category, c.category);
        EXPECT_EQ(d.insert, c.insert);
        EXPECT_EQ(d.text, QString::fromUtf8(c.text));
    }
    // A type outside the known ones ends the process. The call runs in a child process, and its
    // error output has to name KARV_COMPLETER_TYPE_CHECK.
    EXPECT_DEATH(karv_state_edit_accept(QStringLiteral("x"), 5, true), "KARV_COMPLETER_TYPE_CHECK");
}

TEST(StateEditDecisions, WordsAndNumbers)
{
    const QString line = QStringLiteral("if (c1 >= 10) goto ST2;");
    struct CASE {
        int pos;
        // A position just behind a word still belongs to it: c1 covers indexes 4 and 5, and 6
        // finds it too. Position 7 starts the operator and gives ">=" whole. Position 3, in front
        // of the bracket, touches no word and gives an empty range.
        const char* word;
    } cases[] = {{4, "c1"}, {5, "c1"}, {6, "c1"}, {7, ">="}, {8, ">="}, {10, "10"}, {0, "if"}, {3, ""}};
    for (const auto& c : cases) {
        int start = 0;
        int end = 0;
        karv_state_edit_word_at(line, c.pos, &start, &end);
        EXPECT_EQ(line.mid(start, end - start), QString::fromUtf8(c.word)) << c.pos;
    }
    unsigned value = 0;
    // 4294967295 is the largest 32-bit unsigned value, and one more is refused instead of wrapping
    // to 0. A sign or a letter is refused as well.
    EXPECT_TRUE(karv_state_edit_number(QStringLiteral("4294967295"), &value));
    EXPECT_EQ(value, 4294967295u);
    EXPECT_FALSE(karv_state_edit_number(QStringLiteral("4294967296"), &value));
    EXPECT_FALSE(karv_state_edit_number(QStringLiteral("c1"), &value));
    EXPECT_FALSE(karv_state_edit_number(QStringLiteral("-3"), &value));
}

class StateTextEdit : public KARV_STATE_PANES_TEST {
protected:
    void SetUp() override
    {
        KARV_STATE_PANES_TEST::SetUp();
        // These two states, two flags and one counter are what the later tests expect to see
        // offered, such as f1 and f2 for a flag and c1 alone for a counter.
        manager->set_unified_state_text(QStringLiteral("state ST1:\ntrigger;\nstate ST2:\ntrigger;"));
        manager->set_flag_count(2);
        manager->set_counter_count(1);
        drain();
    }
    // An editor shown in its own active window with the focus.
    std::unique_ptr<KARV_STATE_TEXT_EDIT> make_editor(int state_index, const QString& text)
    {
        // An index of 0 or more edits the body of that one state, and -1 edits the whole flow with
        // its headers.
        auto edit = std::make_unique<KARV_STATE_TEXT_EDIT>(manager, -1, state_index);
        edit->setPlainText(text);
        edit->resize(400, 300);
        edit->show();
        // The window has to be active before setFocus() can give the editor the real focus.
        // Without the focus, on_timer() hides the pop-ups instead of showing them.
        QApplication::setActiveWindow(edit.get());
        edit->setFocus();
        drain();
        return edit;
    }
    // The cursor to the end of the text and the refresh of a moved cursor.
    static void move_to_end(KARV_STATE_TEXT_EDIT* edit)
    {
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
        // Moving the cursor from code sends no key press, so the refresh is asked for here. It
        // starts the pop-up timer, which is why callers stop that timer before they call
        // on_timer().
        edit->refresh(KARV_REFRESH_MOVED);
    }
    // Gives the first match only, and -1 if there is none. The extra characters in some search
    // words, as in "ST2;" or "5)", pin the match to the intended place.
    int position_of(KARV_STATE_TEXT_EDIT* edit, const char* word)
    {
        return edit->toPlainText().indexOf(QString::fromUtf8(word));
    }
};

TEST_F(StateTextEdit, TypingOffersKeywordsThenTheStatesAfterAPause)
{
    auto edit = make_editor(0, QString());
    // Carries each change to the manager under the editor's state index, which the stored text at
    // the end of this test depends on. The signal has two overloads, so the one with the index
    // must be named.
    QObject::connect(edit.get(), qOverload<int, const QString&>(&KARV_STATE_TEXT_EDIT::text_changed), manager,
                     &KARV_TX_MANAGER::set_state_text);
    type_text(edit.get(), QStringLiteral("go"));
    QAbstractItemView* popup = edit->get_keyword_completer()->popup();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(entries(edit->get_keyword_completer()).contains(QStringLiteral("goto ")));
    EXPECT_EQ(edit->get_completer_type(), KARV_COMPLETER_TYPE_CHECK);

    // The chosen entry replaces the typed "go". It also closes the pop-up and starts the 500 ms
    // timer, so the states to go to are offered only after a pause.
    edit->on_replace_text(QStringLiteral("goto "));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("goto "));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(edit->get_popup_timer()->isActive());
    EXPECT_EQ(edit->get_popup_timer()->interval(), 500);
    // Stopping the timer and calling its handler saves the wait and keeps a second, real timeout
    // from opening the pop-up again later.
    edit->get_popup_timer()->stop();
    edit->on_timer();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(entries(edit->get_keyword_completer()).contains(QStringLiteral("ST2;")));

    // After "goto " the state is inserted, not swapped in, and its ";" brings the line feed seen
    // in the next check.
    edit->on_replace_text(QStringLiteral("ST2;"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("goto ST2;\n"));
    QString stored;
    manager->get_state_text(0, &stored);
    EXPECT_EQ(stored.trimmed(), QStringLiteral("goto ST2;"));
}

TEST_F(StateTextEdit, ShiftAloneAndNavigationDoNotPopUpAtOnce)
{
    auto edit = make_editor(0, QStringLiteral("go"));
    QAbstractItemView* popup = edit->get_keyword_completer()->popup();
    send_key(edit.get(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(edit->get_popup_timer()->isActive());
    // End counts as a cursor move, which only starts the timer; Shift alone starts nothing.
    send_key(edit.get(), Qt::Key_End);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(edit->get_popup_timer()->isActive());
}

TEST_F(StateTextEdit, ACategoryOpensItsNamesBesideTheKeywords)
{
    auto edit = make_editor(0, QStringLiteral("if ("));
    move_to_end(edit.get());
    edit->get_popup_timer()->stop();
    edit->on_timer();
    ASSERT_TRUE(entries(edit->get_keyword_completer()).contains(QStringLiteral("flag")));
    // A category writes nothing into the text. It fills the second completer with its names and
    // leaves the keyword pop-up open beside it; only the name chosen next is inserted and closes
    // the names again.
    edit->on_replace_text(QStringLiteral("flag"));
    EXPECT_EQ(edit->get_completer_type(), KARV_COMPLETER_TYPE_NAMES);
    EXPECT_TRUE(edit->get_keyword_completer()->popup()->isVisible());
    EXPECT_TRUE(edit->get_names_completer()->popup()->isVisible());
    EXPECT_EQ(entries(edit->get_names_completer()), (QStringList{"f1", "f2"}));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("if ("));
    edit->on_replace_text(QStringLiteral("f1"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("if (f1"));
    EXPECT_FALSE(edit->get_names_completer()->popup()->isVisible());
}

TEST_F(StateTextEdit, ALongNameIsCutInItsPopUpAndWholeInItsToolTip)
{
    for (int length : {120, 250}) {
        SCOPED_TRACE(length);
        // One "f", length - 5 times "x" and the four characters of "_end" add up to exactly
        // length, so 120 takes 115 of them. The distinct end shows whether the whole name reached
        // the tool tip.
        const QString name = QStringLiteral("f") + QString(length - 5, QLatin1Char('x')) + QStringLiteral("_end");
        manager->set_flag_name(1, &name);
        drain();
        auto edit = make_editor(0, QStringLiteral("if ("));
        move_to_end(edit.get());
        edit->get_popup_timer()->stop();
        edit->on_timer();
        edit->on_replace_text(QStringLiteral("flag"));
        QAbstractItemView* popup = edit->get_names_completer()->popup();
        ASSERT_TRUE(popup->isVisible());
        ASSERT_EQ(entries(edit->get_names_completer()), (QStringList{"f1", name}));
        const QRect screen = edit->screen()->availableGeometry();
        EXPECT_LE(popup->width(), screen.width() / 2);
        EXPECT_TRUE(screen.contains(popup->geometry())) << "the pop-up leaves the screen";

        const QModelIndex row = popup->model()->index(1, 0);
        const QPoint at = popup->visualRect(row).center();
        // visualRect() is in viewport coordinates, so the event goes to the viewport and its
        // global point is mapped from there.
        QHelpEvent help(QEvent::ToolTip, at, popup->viewport()->mapToGlobal(at));
        QApplication::sendEvent(popup->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), name);
        // Clears the shown text, so the next length can't pass on a tool tip left over from this
        // one.
        QToolTip::hideText();
    }
}

TEST_F(StateTextEdit, ClickedWordsOfferTheirAlternatives)
{
    auto edit = make_editor(-1, QStringLiteral("state ST1:\nif (f1 && c1 < 5) goto ST2;\nstate ST2:\ntrigger;"));
    // Each word brings the list of its own kind, with the word itself as the current row. The ";"
    // and blanks in the search words only help to find the place and are stripped before that
    // comparison.
    struct CASE {
        const char* word;
        QStringList list;
    } cases[] = {
        {"ST2;", {"ST1", "ST2"}},
        {"f1 ", {"f1", "f2"}},
        {"c1 ", {"c1"}},
        {"&&", {"&&", "||"}},
        {"< ", {"<", "<=", "==", "!=", ">=", ">"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const int pos = position_of(edit.get(), c.word);
        ASSERT_TRUE(edit->is_clickable(pos));
        edit->click_word(pos);
        EXPECT_EQ(edit->get_completer_type(), KARV_COMPLETER_TYPE_REPLACE);
        EXPECT_EQ(entries(edit->get_keyword_completer()), c.list);
        QAbstractItemView* popup = edit->get_keyword_completer()->popup();
        EXPECT_TRUE(popup->isVisible());
        const QString word = QString::fromUtf8(c.word).remove(QLatin1Char(';')).trimmed();
        EXPECT_EQ(popup->currentIndex().data().toString(), word);
    }
    // The header's name and a keyword are not clickable.
    EXPECT_FALSE(edit->is_clickable(position_of(edit.get(), "ST1:")));
    EXPECT_FALSE(edit->is_clickable(position_of(edit.get(), "goto")));
    // A word of no known kind has no alternatives, and the result is an empty list.
    EXPECT_TRUE(karv_state_edit_alternatives(QStringLiteral("xyz"), manager, -1).isEmpty());

    edit->click_word(position_of(edit.get(), "< "));
    edit->on_replace_text(QStringLiteral(">="));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("state ST1:\nif (f1 && c1 >= 5) goto ST2;\nstate ST2:\ntrigger;"));
    EXPECT_FALSE(edit->get_keyword_completer()->popup()->isVisible());
    EXPECT_FALSE(edit->get_popup_timer()->isActive());  // a replaced word starts no refresh
}

TEST_F(StateTextEdit, ReadOnlyDropsKeysAndTheMenuButKeepsRuntimeClicks)
{
    manager->set_configurable(static_cast<CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION>(2), true);
    drain();
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    auto edit = make_editor(0, QStringLiteral("if (c1 >= 10) goto ST2;"));
    // The lock applies without a drain() because the editor follows the manager's current mode.
    // The same editor is writable again at the end, once the mode is set back.
    ASSERT_TRUE(edit->is_read_only());
    EXPECT_TRUE(edit->is_locked());
    type_text(edit.get(), QStringLiteral("go"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("if (c1 >= 10) goto ST2;"));
    EXPECT_FALSE(edit->get_keyword_completer()->popup()->isVisible());
    EXPECT_FALSE(edit->get_popup_timer()->isActive());

    // The event goes to the viewport, where a scroll area receives its mouse input. A menu would
    // show up as the active pop-up widget.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(edit->viewport(), &menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Comparison values stay configurable; operators, counters and gotos do not.
    EXPECT_TRUE(edit->is_clickable(position_of(edit.get(), "10")));
    EXPECT_FALSE(edit->is_clickable(position_of(edit.get(), ">=")));
    EXPECT_FALSE(edit->is_clickable(position_of(edit.get(), "c1")));
    EXPECT_FALSE(edit->is_clickable(position_of(edit.get(), "ST2")));
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    EXPECT_FALSE(edit->is_read_only());
}

// Text that arrives other than by a key press (an input method's commit, a paste or a drop
// with the mouse) changes a read-only flow no more than typing does.
TEST_F(StateTextEdit, ReadOnlyTakesNoTextFromInputMethodsPastesOrDrops)
{
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    const QString flow = QStringLiteral("if (c1 >= 10) goto ST2;");
    auto edit = make_editor(0, flow);
    ASSERT_TRUE(edit->is_read_only());

    // The same commit event is sent again after unlocking. As it then changes the text, the
    // refusal here is due to the lock and not to the event.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("go"));
    QApplication::sendEvent(edit.get(), &commit);
    EXPECT_EQ(edit->toPlainText(), flow);

    QApplication::clipboard()->setText(QStringLiteral("trigger;"));
    edit->paste();
    EXPECT_EQ(edit->toPlainText(), flow);

    QMimeData text;
    text.setText(QStringLiteral("trigger;"));

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drop);
    EXPECT_EQ(edit->toPlainText(), flow);

    // The same ways in still work once the flow may change.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    QApplication::sendEvent(edit.get(), &commit);
    // setPlainText() left the cursor at the start, so the committed text lands in front of the
    // flow.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("go") + flow);
}

TEST_F(StateTextEdit, ANumberOpensTheValueDialog)
{
    auto edit = make_editor(-1, QStringLiteral("state ST1:\nif (c1 > 5) trigger;"));
    QString shown;
    int width = 0;
    // Has to be called before click_word(), which returns only when its modal dialog closes. The
    // zero timer fires inside the dialog's own event loop and answers it from there. value and
    // accept are captured by copy because this lambda's parameters are gone by then, while shown
    // and width outlive the click and are taken by reference.
    auto answer = [&](const char* value, bool accept) {
        QTimer::singleShot(0, [&, value, accept] {
            auto* dialog = qobject_cast<KARV_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->get_value_edit()->text();
            width = dialog->get_width();
            dialog->get_value_edit()->setText(QString::fromUtf8(value));
            if (accept) {
                dialog->on_ok_button();
            } else {
                dialog->reject();
            }
        });
    };
    answer("12", true);
    edit->click_word(position_of(edit.get(), "5)"));
    EXPECT_EQ(shown, QStringLiteral("5"));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("state ST1:\nif (c1 > 12) trigger;"));
    EXPECT_EQ(edit->get_completer_type(), KARV_COMPLETER_TYPE_REPLACE);

    // The largest value that a width of 32 bits can hold must reach the text unchanged, with no
    // sign and no wrap.
    answer("4294967295", true);
    edit->click_word(position_of(edit.get(), "12"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("state ST1:\nif (c1 > 4294967295) trigger;"));
    // Rejecting the dialog leaves the old number in place, even though 7 was already typed into
    // it.
    answer("7", false);
    edit->click_word(position_of(edit.get(), "4294967295"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("state ST1:\nif (c1 > 4294967295) trigger;"));
}

TEST_F(StateTextEdit, TheDelayedPopUpHidesWhenTheFocusLeft)
{
    auto edit = make_editor(0, QStringLiteral("goto "));
    move_to_end(edit.get());
    ASSERT_TRUE(edit->get_popup_timer()->isActive());
    edit->on_replace_text(QStringLiteral("condition"));  // opens the names beside the keywords
    ASSERT_TRUE(edit->get_names_completer()->popup()->isVisible());
    // A second window takes the focus while the editor's pop-ups are still open. The late timeout
    // then has to close both of them instead of opening a list over a window the user has left.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    drain();
    ASSERT_FALSE(edit->hasFocus());
    edit->on_timer();
    EXPECT_FALSE(edit->get_keyword_completer()->popup()->isVisible());
    EXPECT_FALSE(edit->get_names_completer()->popup()->isVisible());
}

TEST_F(StateTextEdit, ShowingReHighlightsWithoutATextChange)
{
    auto edit = std::make_unique<KARV_STATE_TEXT_EDIT>(manager, -1, -1);
    int changes = 0;
    QObject::connect(edit.get(), qOverload<const QString&>(&KARV_STATE_TEXT_EDIT::text_changed),
                     [&changes](const QString&) { ++changes; });
    // Setting the text signals one change. Showing the editor afterwards highlights it again, and
    // because Qt reports applied formats as changes too, the count must stay at 1 or the flow
    // would be passed on as if it had been edited.
    edit->setPlainText(QStringLiteral("state ST1:\ngoto ST2;"));
    EXPECT_EQ(changes, 1);
    manager->set_flag_count(0);
    edit->show();
    drain();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(edit->is_clickable(position_of(edit.get(), "ST2;")));
}
}  // namespace

namespace {
TEST(CompleterDelegate, CategoriesAreTenPixelsWider)
{
    QStringListModel model(QStringList{"goto ", "flag", "condition", "state ", "counter", "state"});
    KARV_COMPLETER_ITEM_DELEGATE delegate;
    QStyleOptionViewItem option;
    // One flag per model row. A trailing blank matters: "state " is a plain keyword, while "state"
    // without it is a category and gets the extra width.
    const bool wider[] = {false, true, true, false, true, true};
    for (int row = 0; row < model.rowCount(); ++row) {
        // The expected width is measured with Qt's stock delegate on the same row, so the test
        // does not depend on the font.
        QItemDelegate reference;
        const int base = reference.sizeHint(option, model.index(row)).width();
        EXPECT_EQ(delegate.sizeHint(option, model.index(row)).width(), base + (wider[row] ? 10 : 0)) << row;
    }
}
}  // namespace
