// The Mnemonic Table Setup dialog offscreen on an editor window's new session: its states,
// Add Table, entries in sorted order, in-place edits, and OK writing the list back.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "data/karv_mnemonic_dlg.h"
#include "view/karv_view.h"
#include "window/karv_layout_widget.h"
#include "data/karv_mnemonic_new_table_dlg.h"
#include "data/karv_mnemonic_table_view.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"

namespace {

using ENTRIES = std::vector<std::pair<QString, QString>>;  // (pattern, symbol)

// Fixture for the dialog's tests. A test first puts tables into the document, then calls open(),
// which copies them into the dialog's own list; edits work on that list, and the document changes
// only when OK is pressed. So tests compare up to three things: entries_of() for the list, shown()
// for what the view displays, and document_entries() for what OK wrote.
class MnemonicDlg : public KARV_WINDOW_TEST {
protected:
    void TearDown() override
    {
        // The dialog was built on the frame, so it is destroyed here, while the frame and the
        // manager still exist, before the base class takes its turn.
        dialog.reset();
        KARV_WINDOW_TEST::TearDown();
    }
    // Looked up through the session at each call and not kept, so a test can use it again after
    // OK, Undo or Redo. The result belongs to the document.
    WEND_DATA_MNEMONICS* tables() { return manager->get_tx_session()->get_data_session()->get_mnemonics(); }
    // Call before open(), since the dialog reads the document's tables when it loads. A failed
    // ASSERT leaves only this helper, so the calling test runs on.
    void add_document_table(const char* name, int width, const ENTRIES& entries)
    {
        WEND_DATA_MNEMONICS_TABLE* table = tables()->create_table(name, width);
        ASSERT_NE(table, nullptr);
        for (const auto& e : entries) {
            // ENTRIES holds (pattern, symbol) but add_entry() takes the symbol first, hence second
            // before first. The text goes through Latin-1, so symbols beyond that need a direct
            // add_entry() call.
            ASSERT_TRUE(table->add_entry(e.second.toLatin1().constData(), e.first.toLatin1().constData()));
        }
        // As read with the document: a table made outside an edit marks it.
        ASSERT_TRUE(manager->get_tx_session()->is_modified());
        // With the mark cleared, a session found modified later in the test was marked by what the
        // test did after this call.
        manager->get_tx_session()->set_modified(false);
    }
    // Opened as the node table's command opens it.
    void open()
    {
        // Assigning also replaces a dialog left from an earlier pass of a loop: the new one is
        // built first, then the old one is destroyed.
        dialog = std::make_unique<KARV_MNEMONIC_DLG>(frame.get(), frame.get());
        dialog->create_controls();
        // Loading fills the combo box and the entry view, so the controls have to be created
        // before it.
        dialog->load_tables();
    }
    QStringList combo_items() const
    {
        QStringList items;
        for (int i = 0; i < dialog->get_table_combo()->count(); ++i) {
            items << dialog->get_table_combo()->itemText(i);
        }
        return items;
    }
    // Follows the next pointers from first and uses neither count nor last, so a test can check
    // those two fields against this result independently.
    static ENTRIES entries_of(const KARV_MNEMONIC_SET* table)
    {
        ENTRIES entries;
        for (const KARV_MNEMONIC_ENTRY* e = table->first; e != nullptr; e = e->next) {
            entries.emplace_back(e->pattern, e->symbol);
        }
        return entries;
    }
    // The view's rows, "<<new>>" row included.
    ENTRIES shown() const
    {
        // Reads through the view's model, column 0 as pattern and column 1 as symbol, so it sees
        // what the user sees. With no current table the model has no rows at all, not even
        // "<<new>>", and the result is empty.
        ENTRIES rows;
        const QAbstractItemModel* model = dialog->get_entry_view()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            rows.emplace_back(model->index(r, 0).data().toString(), model->index(r, 1).data().toString());
        }
        return rows;
    }
    // Reads the entries by index, in the order the table stores them, so comparing the result also
    // checks the order and the duplicates.
    static ENTRIES document_entries(const WEND_DATA_MNEMONICS_TABLE* table)
    {
        ENTRIES entries;
        for (int i = 0; i < table->get_num_entries(); ++i) {
            entries.emplace_back(QLatin1String(table->get_value(i)), QLatin1String(table->get_first_symbol(i)));
        }
        return entries;
    }
    // Types text into a cell of the view and ends the edit (committed or cancelled).
    void edit_cell(int row, int column, const QString& text, bool commit)
    {
        // Drives the view's own delegate without key presses. The row may be the "<<new>>" row,
        // which is the one after the last entry; a committed edit there creates an entry.
        KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
        const QModelIndex index = view->get_model()->index(row, column);
        view->setCurrentIndex(index);
        view->edit(index);
        // An item view makes its cell editors children of the viewport, so the open editor is
        // found there. This relies on no earlier editor being left behind.
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        if (commit) {
            // Makes the view pass the editor's text to the model. A cancelled edit skips this
            // signal and only closes the editor.
            emit view->itemDelegate()->commitData(editor);
        }
        // Sent for both outcomes, as code that tidies up a cell may hang on the closing of the
        // editor and not on the commit; the hint tells the two apart.
        emit view->itemDelegate()->closeEditor(
            editor, commit ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
        // The view only schedules a closed editor for deletion, which waits for the event loop.
        // Deleting it now keeps the next edit_cell() from finding this old editor in the viewport.
        delete editor;
    }
    // Answers the next modal dialog of type T.
    template <class T>
    void answer_next(std::function<void(T*)> answer)
    {
        // Must be called before the step that opens the dialog: the zero timer fires once the
        // modal dialog's event loop runs. The answer is captured by copy because the parameter is
        // gone by then, and it has to close the dialog, or the call that opened it does not
        // return.
        QTimer::singleShot(0, [answer] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(modal, nullptr);
            answer(modal);
        });
    }

    // Collects the message prompts, which tests read back with get_prompted(). It is declared
    // before the dialog and so outlives it even without TearDown().
    MSG_TEST_SEAM seam;
    // Null until open(). Tests that work in a loop reset it at the end of a pass, so that each
    // case starts with a new dialog; a test where a command opens the dialog leaves it null.
    std::unique_ptr<KARV_MNEMONIC_DLG> dialog;
};

// At the default font and at 13 pt the dialog opens with both columns in view: no
// horizontal scroll bar hides the Mnemonic column, and each header's text fits its column.
TEST_F(MnemonicDlg, OpensWideEnoughForBothColumnsAtEitherFont)
{
    add_document_table("states", 4, {{"0001", "IDLE"}, {"0010", "LOAD"}});
    for (int points : {0, 13}) {
        SCOPED_TRACE(points);
        // Lives for one pass of the loop. The dialog is opened after it, so that its column widths
        // are worked out in this font, and is reset before it goes.
        const KARV_APPLICATION_FONT font(points);
        open();
        dialog->show();
        // Lets the pending show and layout events run; widths read before that would not be those
        // the user gets.
        QApplication::processEvents();
        KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
        const QFontMetrics metrics(view->horizontalHeader()->font());
        // The viewport leaves out the frame and any vertical scroll bar, so this measures the room
        // the two columns really have.
        EXPECT_GE(view->viewport()->width(), view->columnWidth(0) + view->columnWidth(1));
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        for (int column = 0; column < 2; ++column) {
            const QString header = view->model()->headerData(column, Qt::Horizontal).toString();
            // Strictly greater, because a column exactly as wide as its text would leave nothing
            // for the header's margins.
            EXPECT_GT(view->columnWidth(column), metrics.horizontalAdvance(header)) << header.toStdString();
        }
        dialog.reset();
    }
}

TEST_F(MnemonicDlg, WithoutTablesEverythingButAddAndImportIsOffAndOkMarksNothing)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Mnemonic Table Setup"));
    EXPECT_EQ(dialog->get_table_combo()->count(), 0);
    EXPECT_EQ(dialog->get_entry_view()->get_model()->rowCount(), 0);
    EXPECT_EQ(dialog->get_current_table(), nullptr);
    EXPECT_TRUE(dialog->get_add_table_button()->isEnabled());
    EXPECT_TRUE(dialog->get_import_button()->isEnabled());
    EXPECT_FALSE(dialog->get_delete_table_button()->isEnabled());
    EXPECT_FALSE(dialog->get_add_entry_button()->isEnabled());
    EXPECT_FALSE(dialog->get_delete_entry_button()->isEnabled());
    EXPECT_FALSE(dialog->is_changed());

    // Called directly because the button is disabled. With no table to delete, the method answers
    // with a single prompt and the dialog stays open.
    dialog->on_delete();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{268026});
    // Created just before OK, so the hints it takes are those of OK alone.
    HINT_RECORDER hints(manager);
    dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(manager->get_tx_session()->is_modified());
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(hints.take(), HINTS{});
}

TEST_F(MnemonicDlg, OneTableIsShownAndDeletingItEmptiesTheDialog)
{
    add_document_table("fsm", 2, {{"10", "run"}, {"00", "idle"}});
    open();
    EXPECT_EQ(combo_items(), QStringList{QStringLiteral("fsm")});
    ASSERT_NE(dialog->get_current_table(), nullptr);
    EXPECT_EQ(dialog->get_current_table()->width, 2);
    // Loading keeps the table's order; the "<<new>>" row is last.
    EXPECT_EQ(shown(), (ENTRIES{{"10", "run"}, {"00", "idle"}, {"<<new>>", "<<new>>"}}));
    EXPECT_TRUE(dialog->get_delete_table_button()->isEnabled());
    EXPECT_TRUE(dialog->get_add_entry_button()->isEnabled());
    // Loading makes a table current but no entry, so there is nothing to delete yet.
    EXPECT_FALSE(dialog->get_delete_entry_button()->isEnabled());
    // So is_changed() does not say whether OK will alter the document: OK compares the list with
    // the document's tables and leaves an equal document unmarked.
    EXPECT_TRUE(dialog->is_changed());  // loading counts as adding

    // Selecting an entry allows deleting it; the "<<new>>" row does not.
    KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
    // Column 1 serves as well as column 0, since the current row decides. With two entries, rows 0
    // and 1 are entries and row 2 is "<<new>>".
    view->setCurrentIndex(view->get_model()->index(1, 1));
    EXPECT_TRUE(dialog->get_delete_entry_button()->isEnabled());
    view->setCurrentIndex(view->get_model()->index(2, 0));
    EXPECT_FALSE(dialog->get_delete_entry_button()->isEnabled());
    // Called directly, as the button is off on this row; the count of 2 afterwards shows the
    // method checks the row itself.
    dialog->on_delete_entry();  // the "<<new>>" row deletes nothing
    EXPECT_EQ(dialog->get_current_table()->count, 2);
    view->setCurrentIndex(view->get_model()->index(0, 0));
    dialog->get_delete_entry_button()->click();
    EXPECT_EQ(shown(), (ENTRIES{{"00", "idle"}, {"<<new>>", "<<new>>"}}));

    dialog->get_delete_table_button()->click();
    EXPECT_EQ(dialog->get_table_combo()->count(), 0);
    EXPECT_EQ(dialog->get_entry_view()->get_model()->rowCount(), 0);
    EXPECT_EQ(dialog->get_table_count(), 0);
    EXPECT_FALSE(dialog->get_delete_table_button()->isEnabled());
    EXPECT_FALSE(dialog->get_add_entry_button()->isEnabled());
    EXPECT_FALSE(dialog->get_delete_entry_button()->isEnabled());
    // The document keeps its table until OK.
    EXPECT_NE(tables()->find_table("fsm"), nullptr);
    // Cancelling drops the dialog's list together with the deletion, so the document still has
    // "fsm" and is not marked.
    dialog->reject();
    EXPECT_NE(tables()->find_table("fsm"), nullptr);
    EXPECT_FALSE(manager->get_tx_session()->is_modified());
}

TEST_F(MnemonicDlg, AddTableStoresTheWidthInTheNameAndListsItLast)
{
    // A table read from the document keeps its plain name in the list; only one made through Add
    // Table gets the width added to its name.
    add_document_table("first", 1, {});
    open();
    // Queued before the click, because the click does not return until the Add Table dialog has
    // been closed.
    answer_next<KARV_MNEMONIC_NEW_TABLE_DLG>([](KARV_MNEMONIC_NEW_TABLE_DLG* add) {
        EXPECT_EQ(add->windowTitle(), QStringLiteral("Add Table"));
        EXPECT_EQ(add->get_width_edit()->text(), QStringLiteral("1"));
        add->get_name_edit()->setText(QStringLiteral("cnt"));
        add->get_width_edit()->setText(QStringLiteral("8"));
        add->accept();
    });
    dialog->get_add_table_button()->click();
    // The name "cnt" and the width 8 become the one string "cnt : width = 8", which is the table's
    // name from here on, in the combo box and in the set alike.
    EXPECT_EQ(combo_items(), (QStringList{QStringLiteral("first"), QStringLiteral("cnt : width = 8")}));
    EXPECT_EQ(dialog->get_table_combo()->currentText(), QStringLiteral("cnt : width = 8"));
    ASSERT_NE(dialog->get_current_table(), nullptr);
    EXPECT_EQ(dialog->get_current_table()->name, QStringLiteral("cnt : width = 8"));
    EXPECT_EQ(dialog->get_current_table()->width, 8);
    EXPECT_EQ(shown(), (ENTRIES{{"<<new>>", "<<new>>"}}));

    // The same name again adds nothing and selects the listed table.
    answer_next<KARV_MNEMONIC_NEW_TABLE_DLG>([](KARV_MNEMONIC_NEW_TABLE_DLG* add) {
        // Name and width together give "cnt : width = 8" again, which is already listed, so the
        // request counts as a duplicate.
        add->get_name_edit()->setText(QStringLiteral("cnt"));
        add->get_width_edit()->setText(QStringLiteral("8"));
        add->accept();
    });
    // Moves away from "cnt" first, so that the check below can see the duplicate request select it
    // again.
    dialog->get_table_combo()->setCurrentIndex(0);
    dialog->on_new();
    EXPECT_EQ(dialog->get_table_count(), 2);
    EXPECT_EQ(dialog->get_table_combo()->currentText(), QStringLiteral("cnt : width = 8"));

    // Cancelled: nothing added.
    answer_next<KARV_MNEMONIC_NEW_TABLE_DLG>([](KARV_MNEMONIC_NEW_TABLE_DLG* add) { add->reject(); });
    dialog->on_new();
    EXPECT_EQ(dialog->get_table_count(), 2);
    // Covers all three rounds: neither the duplicate nor the cancelled request shows a message.
    EXPECT_TRUE(seam.get_prompted().empty());
}

TEST_F(MnemonicDlg, AddTableRefusesBadWidthsAndAnEmptyNameAndStaysOpen)
{
    struct CASE {
        const char* name;
        const char* width;
        int id;
        const char* text;
    };
    // 0 and 1025 lie just outside the range, "abc" and the empty text are no numbers, and " 8" is
    // refused for its leading blank. The last case has a valid width, so its message is about the
    // name.
    const CASE cases[] = {
        {"t", "0", 268126, "Enter a value between 1 and 1024"},
        {"t", "1025", 268126, "Enter a value between 1 and 1024"},
        {"t", "abc", 268126, "Enter a value between 1 and 1024"},
        {"t", " 8", 268126, "Enter a value between 1 and 1024"},  // would be named "t : width = "
        {"t", "", 268126, "Enter a value between 1 and 1024"},
        {"", "8", 268023, "Mnemonic table must have a name"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.width);
        // The loop expects exactly one prompt for each case, so those of the case before are
        // dropped.
        seam.clear();
        // The dialog is never run; accept() is called as its OK button would, and a refusal shows
        // in result() not being Accepted.
        KARV_MNEMONIC_NEW_TABLE_DLG add(nullptr);
        add.get_name_edit()->setText(QLatin1String(c.name));
        add.get_width_edit()->setText(QLatin1String(c.width));
        add.accept();
        EXPECT_NE(add.result(), QDialog::Accepted);
        const std::vector<MSG_RECORD> prompted = seam.get_prompted();
        ASSERT_EQ(prompted.size(), 1u);
        EXPECT_EQ(prompted[0].id, c.id);
        EXPECT_NE(prompted[0].text.find(c.text), std::string::npos) << prompted[0].text;
    }
    // Both ends of the range, and a width with leading zeros, which passes although it is not
    // written as plain 8.
    for (const char* width : {"1", "1024", "0008"}) {
        KARV_MNEMONIC_NEW_TABLE_DLG add(nullptr);
        add.get_name_edit()->setText(QStringLiteral("t"));
        add.get_width_edit()->setText(QLatin1String(width));
        add.accept();
        EXPECT_EQ(add.result(), QDialog::Accepted) << width;
    }
}

TEST_F(MnemonicDlg, EntriesGoToTheirSortedPlace)
{
    add_document_table("t", 4, {{"0010", "two"}});
    open();
    KARV_MNEMONIC_SET* table = dialog->get_current_table();
    ASSERT_TRUE(dialog->insert_entry(table, QStringLiteral("0001"), QStringLiteral("one"), 4));
    ASSERT_TRUE(dialog->insert_entry(table, QStringLiteral("1111"), QStringLiteral("all"), 4));
    // A pattern already in the table is no error: the entry is added ahead of the one with the
    // same pattern, so "deux" lands before "two".
    ASSERT_TRUE(dialog->insert_entry(table, QStringLiteral("0010"), QStringLiteral("deux"), 4));
    // The pattern has to be as wide as the table. Three characters for a table of width 4 are
    // refused, even though the width passed matches the text.
    EXPECT_FALSE(dialog->insert_entry(table, QStringLiteral("001"), QStringLiteral("w"), 3));  // other width
    EXPECT_FALSE(dialog->insert_entry(nullptr, QStringLiteral("0001"), QStringLiteral("n"), 4));
    EXPECT_EQ(entries_of(table), (ENTRIES{{"0001", "one"}, {"0010", "deux"}, {"0010", "two"}, {"1111", "all"}}));
    // Four entries: the one loaded plus three accepted. The two refused calls must leave the count
    // and the last pointer alone.
    EXPECT_EQ(table->count, 4);
    EXPECT_EQ(table->last->symbol, QStringLiteral("all"));
    EXPECT_TRUE(dialog->fill_entry_table(table));
    EXPECT_EQ(shown().front(), (std::pair<QString, QString>{"0001", "one"}));

    // Deleting keeps first, last and count right.
    EXPECT_FALSE(dialog->delete_entry_at(table, 4));
    EXPECT_FALSE(dialog->delete_entry_at(table, -1));
    // Removes the tail "1111", so last must step back to the entry before it, "two"; deleting
    // index 0 next moves first on to "deux".
    EXPECT_TRUE(dialog->delete_entry_at(table, 3));
    EXPECT_EQ(table->last->symbol, QStringLiteral("two"));
    EXPECT_TRUE(dialog->delete_entry_at(table, 0));
    EXPECT_EQ(table->first->symbol, QStringLiteral("deux"));
    EXPECT_EQ(table->count, 2);

    // Add Entry: the value dialog's value as a pattern of the table's width.
    answer_next<KARV_TRIGGER_VALUE_DLG>([](KARV_TRIGGER_VALUE_DLG* value) {
        EXPECT_EQ(value->get_width(), 4);
        EXPECT_TRUE(value->is_add_entry());
        value->get_value_edit()->setText(QStringLiteral("5"));  // unsigned decimal
        value->get_mnemonic_edit()->setText(QStringLiteral("five"));
        value->on_ok_button();
    });
    // The value 5 becomes "0101" at width 4 and sorts after both "0010" entries. The click also
    // refreshes the view, which shown() relies on.
    dialog->get_add_entry_button()->click();
    EXPECT_EQ(shown(), (ENTRIES{{"0010", "deux"}, {"0010", "two"}, {"0101", "five"}, {"<<new>>", "<<new>>"}}));
}

TEST_F(MnemonicDlg, InPlaceEditsAreNormalisedAndStored)
{
    // Each case makes one edit in a table holding only "0010"/"two", so row 0 is that entry and
    // row 1 is the "<<new>>" row.
    struct CASE {
        const char* what;
        int row;
        int column;
        const char* text;
        bool commit;
        ENTRIES expected;  // the table's entries afterwards
    };
    // Patterns are put in upper case, characters other than 0, 1 and X are dropped, and short ones
    // are filled with zeros on the left: "1x0" gives "01X0", and "l" leaves nothing and gives
    // "0000". Five characters for a width of 4 give all X. In the "<<new>>" row the part not typed
    // gets a default, "<enter symbol>" or all X.
    const CASE cases[] = {
        {"letters and padding", 0, 0, "1x0", true, {{"01X0", "two"}}},
        {"L is dropped", 0, 0, "l", true, {{"0000", "two"}}},
        {"too long", 0, 0, "10101", true, {{"XXXX", "two"}}},
        {"symbol", 0, 1, "deux", true, {{"0010", "deux"}}},
        {"cleared symbol", 0, 1, "", true, {{"0010", "<enter symbol>"}}},
        {"new row, five pattern characters", 1, 0, "10101", true, {{"0010", "two"}, {"XXXX", "<enter symbol>"}}},
        {"new row, pattern", 1, 0, "11", true, {{"0010", "two"}, {"0011", "<enter symbol>"}}},
        {"new row, symbol first", 1, 1, "go", true, {{"0010", "two"}, {"XXXX", "go"}}},
        {"new row, cancelled", 1, 0, "11", false, {{"0010", "two"}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the table of the pass before, so that each case starts from the same single
        // entry. The edits themselves did not reach the document, as OK is not pressed here.
        tables()->delete_table(tables()->find_table("t"));
        add_document_table("t", 4, {{"0010", "two"}});
        open();
        edit_cell(c.row, c.column, QLatin1String(c.text), c.commit);
        EXPECT_EQ(entries_of(dialog->get_current_table()), c.expected);
        ENTRIES rows = c.expected;
        rows.emplace_back("<<new>>", "<<new>>");
        EXPECT_EQ(shown(), rows);
    }
}

TEST_F(MnemonicDlg, ACancelledPatternEditStillNormalisesTheCell)
{
    // A pattern read from the document with characters the editor does not type.
    add_document_table("t", 4, {{"zz1q", "odd"}});
    open();
    // The typed "1111" is thrown away, yet closing the editor cleans the stored pattern: of "zz1q"
    // only the 1 remains, and zeros fill it up to "0001".
    edit_cell(0, 0, QStringLiteral("1111"), false);
    EXPECT_EQ(entries_of(dialog->get_current_table()), (ENTRIES{{"0001", "odd"}}));
    EXPECT_EQ(shown().front(), (std::pair<QString, QString>{"0001", "odd"}));
}

TEST_F(MnemonicDlg, OkRewritesTheDocumentsTablesAndMarksItWithoutABroadcast)
{
    add_document_table("keep", 2, {{"01", "a"}, {"10", "b"}});
    add_document_table("drop", 1, {{"1", "on"}});
    add_document_table("same", 3, {{"111", "all"}});
    open();
    // Tables are listed in the document's order, so index 1 is "drop" and index 0 is "keep".
    dialog->get_table_combo()->setCurrentIndex(1);
    dialog->on_delete();
    dialog->get_table_combo()->setCurrentIndex(0);
    ASSERT_EQ(dialog->get_current_table()->name, QStringLiteral("keep"));
    // "keep" has two entries, so row 2 is the "<<new>>" row. With only a symbol typed, the pattern
    // becomes all X at the table's width, here "XX".
    edit_cell(2, 1, QStringLiteral("c"), true);  // a new entry through the "<<new>>" row
    HINT_RECORDER hints(manager);
    dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();

    // The two tables left keep their order, and "same", which was not touched, still has its
    // entry.
    ASSERT_EQ(tables()->get_num_tables(), 2);
    EXPECT_STREQ(tables()->get_table(0)->get_name(), "keep");
    EXPECT_EQ(document_entries(tables()->get_table(0)), (ENTRIES{{"01", "a"}, {"10", "b"}, {"XX", "c"}}));
    EXPECT_STREQ(tables()->get_table(1)->get_name(), "same");
    EXPECT_EQ(document_entries(tables()->get_table(1)), (ENTRIES{{"111", "all"}}));
    EXPECT_EQ(tables()->find_table("drop"), nullptr);
    EXPECT_TRUE(manager->get_tx_session()->is_modified());
    EXPECT_TRUE(frame->isWindowModified());
    // OK marks the session and the window without sending hints to the views.
    EXPECT_EQ(hints.take(), HINTS{});
}

// OK writes the tables, as one step, only when the list differs from them (an entry renamed
// in place counts); with nothing changed the document stays unmarked and makes no step, so
// Undo still takes back the step before.
TEST_F(MnemonicDlg, OkWritesTheTablesAsOneStepOnlyWhenTheyDiffer)
{
    struct CASE {
        const char* what;
        // Applied to row 0 one after another through the cell editor. The case with "b" and then
        // "a" ends where it began, so OK has to compare contents and cannot go by whether an edit
        // took place.
        std::vector<const char*> renames;  // the entry's symbol edited in its cell, in turn
        ENTRIES after;
        bool rename;  // the document changes
    };
    const CASE cases[] = {
        {"nothing changed", {}, {{"01", "a"}}, false},
        {"a symbol renamed in place", {"b"}, {{"01", "b"}}, true},
        {"renamed, then renamed back", {"b", "a"}, {{"01", "a"}}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the pass before left, including "earlier", which stays in the document when
        // the Undo took back OK's step instead.
        while (tables()->get_num_tables() > 0) {
            tables()->delete_table(tables()->get_table(0));
        }
        add_document_table("t", 2, {{"01", "a"}});
        {
            // The guard's scope is one undoable step. The braces close it before the dialog opens,
            // so that this step and one made by OK stay separate.
            KARV_ACTION_GUARD step(manager);
            ASSERT_NE(tables()->create_table("earlier", 1), nullptr);
        }
        // Session and window each have a mark of their own; both are cleared because both are
        // checked after OK.
        manager->get_tx_session()->set_modified(false);
        manager->set_modified_flag(false);
        open();
        for (const char* text : c.renames) {
            // Reaches table "t" without selecting it, because loading shows the first table and
            // "t" was created before "earlier".
            edit_cell(0, 1, QLatin1String(text), true);
        }
        dialog->accept();
        ASSERT_NE(tables()->find_table("t"), nullptr);
        EXPECT_EQ(document_entries(tables()->find_table("t")), c.after);
        EXPECT_EQ(manager->get_tx_session()->is_modified(), c.rename);
        EXPECT_EQ(frame->isWindowModified(), c.rename);
        // The Undo shows which step was on top. If OK made one, "t" gets its old symbol back and
        // "earlier" stays; if not, "earlier" goes and "t" is as it was.
        manager->on_edit_undo();
        // Without a step of OK's own, the first Undo takes the earlier table away.
        EXPECT_EQ(tables()->find_table("earlier") == nullptr, !c.rename);
        EXPECT_EQ(document_entries(tables()->find_table("t")), (ENTRIES{{"01", "a"}}));
        dialog.reset();
    }
}

// OK changes only the tables the user added, deleted or changed, in place: every other table
// stays the same object with its entries, a changed one stays the object groups and steps
// hold, and one Undo gives back the tables as they were, one Redo the user's.
TEST_F(MnemonicDlg, OkChangesOnlyTheTablesTheUserChangedInPlaceAsOneStep)
{
    // Each case edits only through the dialog. The expected entries are not written out but taken
    // from the dialog's list, so a case states just the table order and the objects that must
    // survive.
    struct CASE {
        const char* what;
        std::function<void()> edit;
        QStringList after;          // the document's tables in order after OK
        QStringList same_objects;   // tables that must stay the objects they were
    };
    // Picks a table by name through the combo box, which makes it the dialog's current table; the
    // edits below act on that one.
    auto select = [this](const char* name) { dialog->get_table_combo()->setCurrentText(QLatin1String(name)); };
    const CASE cases[] = {
        {"an entry added to one table",
         [&] {
             select("b");
             ASSERT_TRUE(dialog->insert_entry(dialog->get_current_table(), "11", "three", 2));
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"an entry deleted",
         [&] {
             select("a");
             ASSERT_TRUE(dialog->delete_entry_at(dialog->get_current_table(), 0));
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"a symbol renamed in its cell",
         [&] {
             select("c");
             edit_cell(0, 1, QStringLiteral("GO"), true);
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"a pattern changed in its cell",
         [&] {
             select("a");
             edit_cell(1, 0, QStringLiteral("11"), true);
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"entries added, deleted and edited in turn in one table, one edited back",
         [&] {
             select("a");
             edit_cell(0, 1, QStringLiteral("uno"), true);
             // Sorts to row 0 and pushes the two entries down, so the pattern edit at row 2 below
             // reaches "10" and turns the typed "1" into "01". Deleting row 0 afterwards takes
             // "nil" out again.
             ASSERT_TRUE(dialog->insert_entry(dialog->get_current_table(), "00", "nil", 2));
             dialog->fill_entry_table(dialog->get_current_table());
             edit_cell(2, 0, QStringLiteral("1"), true);
             ASSERT_TRUE(dialog->delete_entry_at(dialog->get_current_table(), 0));
             dialog->fill_entry_table(dialog->get_current_table());
             edit_cell(0, 1, QStringLiteral("one"), true);
             ASSERT_TRUE(dialog->insert_entry(dialog->get_current_table(), "11", "three", 2));
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"a table deleted",
         [&] {
             select("b");
             dialog->on_delete();
         },
         {"a", "c"}, {"a", "c"}},
        {"a table added",
         [&] { ASSERT_TRUE(dialog->add_table(QStringLiteral("d"), 1)); },
         {"a", "b", "c", "d"}, {"a", "b", "c"}},
        {"a table deleted and made again under its name with other entries and width",
         [&] {
             select("b");
             dialog->on_delete();
             // The list now runs a, c, b, since a table added goes last, and the new "b" is
             // current with width 3. The document must still end up as a, b, c, with the old
             // object of "b" holding the new contents.
             ASSERT_TRUE(dialog->add_table(QStringLiteral("b"), 3));
             ASSERT_TRUE(dialog->insert_entry(dialog->get_current_table(), "111", "all", 3));
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
    };
    // The starting entries of "a", "b" and "c", in that order.
    const std::vector<ENTRIES> before{{{"01", "one"}, {"10", "two"}}, {{"00", "zero"}}, {{"1", "RUN"}}};
    // A snapshot of names and entries in the document's order, taken before OK, after OK, after
    // Undo and after Redo, and compared as a whole.
    auto document = [this] {
        std::vector<std::pair<QString, ENTRIES>> tables_now;
        for (int t = 0; t < tables()->get_num_tables(); ++t) {
            tables_now.emplace_back(QLatin1String(tables()->get_table(t)->get_name()),
                                    document_entries(tables()->get_table(t)));
        }
        return tables_now;
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        while (tables()->get_num_tables() > 0) {
            tables()->delete_table(tables()->get_table(0));
        }
        add_document_table("a", 2, before[0]);
        add_document_table("b", 2, before[1]);
        add_document_table("c", 1, before[2]);
        const auto original = document();
        // The addresses before the edit. Finding the same address under the name after OK proves
        // that the table was changed in place and not deleted and created again.
        std::map<QString, const WEND_DATA_MNEMONICS_TABLE*> objects;
        for (const char* name : {"a", "b", "c"}) {
            objects[QLatin1String(name)] = tables()->find_table(name);
        }
        open();
        c.edit();
        // What the list then holds is what the document must hold after OK.
        std::vector<std::pair<QString, ENTRIES>> listed;
        // Taken before OK, while the list still holds the user's edits.
        for (const KARV_MNEMONIC_SET* set = dialog->get_first_table(); set != nullptr; set = set->next) {
            listed.emplace_back(set->name, entries_of(set));
        }
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        const auto written = document();
        QStringList names;
        for (const auto& table : written) {
            names << table.first;
            // Matched by name and not by position, because a table deleted and made again stands
            // last in the list but keeps its old place in the document.
            const auto in_list = std::find_if(listed.begin(), listed.end(),
                                              [&](const auto& l) { return l.first == table.first; });
            ASSERT_NE(in_list, listed.end()) << table.first.toStdString();
            EXPECT_EQ(table.second, in_list->second) << table.first.toStdString();
        }
        // Compares the names as a whole, which also catches a table OK left out; the loop above
        // only sees those that were written.
        EXPECT_EQ(names, c.after);
        for (const QString& name : c.same_objects) {
            EXPECT_EQ(tables()->find_table(name.toLatin1().constData()), objects[name]) << name.toStdString();
        }
        EXPECT_TRUE(frame->isWindowModified());

        manager->on_edit_undo();
        EXPECT_EQ(document(), original);
        EXPECT_FALSE(frame->isWindowModified());
        // The tables were made outside any step, so once a single Undo has emptied the history, OK
        // is shown to have made exactly one.
        EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
        manager->on_edit_redo();
        EXPECT_EQ(document(), written);
        dialog.reset();
    }
}

// Add Entry and Delete Entry on a table of thousands of entries (every value of 12 bits up to
// the size, as the bench fills its table), through the buttons and the "<<new>>" row, at the
// first, a middle and the last rows, several at once, one added and deleted again, and calls
// refused: the view's rows after each, then the document's table after OK, Undo and Redo,
// entry by entry against the test's own list.
TEST_F(MnemonicDlg, AddAndDeleteEntryBesideALargeTableChangeTheirRowsAndUndoAndRedoExactly)
{
    constexpr int SIZE = 2600;
    constexpr int WIDTH = 12;
    // Writes the value in binary with the highest bit first, WIDTH characters long: 5 gives
    // "000000000101".
    auto bits = [](int value) {
        QString text;
        for (int b = WIDTH - 1; b >= 0; --b) {
            text += QLatin1Char(value >> b & 1 ? '1' : '0');
        }
        return text;
    };
    ENTRIES original;
    // Counting upwards gives patterns in sorted order, so in the untouched table the entry for
    // value v is at row v, and row SIZE is the "<<new>>" row. The cases below count on this.
    for (int v = 0; v < SIZE; ++v) {
        original.emplace_back(bits(v), QStringLiteral("op_%1").arg(v));
    }
    add_document_table("big", WIDTH, original);
    // Add Entry through its button and value dialog. Inside the inner function the name dialog
    // means the value dialog, not the fixture's member.
    auto add = [this](int value, const QString& symbol) {
        answer_next<KARV_TRIGGER_VALUE_DLG>([value, symbol](KARV_TRIGGER_VALUE_DLG* dialog) {
            dialog->get_value_edit()->setText(QString::number(value));
            dialog->get_mnemonic_edit()->setText(symbol);
            dialog->on_ok_button();
        });
        dialog->get_add_entry_button()->click();
    };
    auto remove = [this](int row) {
        KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
        view->setCurrentIndex(view->get_model()->index(row, 0));
        dialog->get_delete_entry_button()->click();
    };
    const QString all_x(WIDTH, QLatin1Char('X'));
    struct CASE {
        const char* what;
        std::function<void()> edit;
        std::function<void(ENTRIES*)> expect;  // the same change made to the test's list
    };
    // Each value added is already in the table, and the new entry goes ahead of the old one:
    // adding 0 puts "zero" at row 0 before "op_0". That is why the expected lists insert at the
    // index equal to the value.
    const CASE cases[] = {
        {"added at the first row", [&] { add(0, QStringLiteral("zero")); },
         [&](ENTRIES* e) { e->insert(e->begin(), {bits(0), QStringLiteral("zero")}); }},
        {"added at a middle row", [&] { add(1300, QStringLiteral("mid")); },
         [&](ENTRIES* e) { e->insert(e->begin() + 1300, {bits(1300), QStringLiteral("mid")}); }},
        {"added last, through the new row", [&] { edit_cell(SIZE, 1, QStringLiteral("tail"), true); },
         [&](ENTRIES* e) { e->emplace_back(all_x, QStringLiteral("tail")); }},
        {"deleted at the first row", [&] { remove(0); }, [&](ENTRIES* e) { e->erase(e->begin()); }},
        {"deleted at a middle row", [&] { remove(1300); }, [&](ENTRIES* e) { e->erase(e->begin() + 1300); }},
        {"deleted at the last row", [&] { remove(SIZE - 1); }, [&](ENTRIES* e) { e->pop_back(); }},
        {"several added and deleted",
         [&] {
             // "a" goes to row 2000. Removing row 5 takes "op_5" away, so value 7 now belongs at
             // row 6, and "b" there brings "a" back to row 2000. The table then holds 2601
             // entries, so row SIZE is the last entry and not "<<new>>". Finally "c" goes in ahead
             // of "a" at row 2000.
             add(2000, QStringLiteral("a"));
             remove(5);
             add(7, QStringLiteral("b"));
             remove(SIZE);
             add(2000, QStringLiteral("c"));
         },
         [&](ENTRIES* e) {
             e->insert(e->begin() + 2000, {bits(2000), QStringLiteral("a")});
             e->erase(e->begin() + 5);
             e->insert(e->begin() + 6, {bits(7), QStringLiteral("b")});
             e->erase(e->begin() + SIZE);
             e->insert(e->begin() + 2000, {bits(2000), QStringLiteral("c")});
         }},
        {"added and deleted again",
         [&] {
             // The entry lands at row 900 ahead of "op_900", so removing that row takes out the
             // same entry. The list then equals the document again and OK must make no step.
             add(900, QStringLiteral("gone"));
             remove(900);
         },
         [](ENTRIES*) {}},
        {"refused calls",
         [&] {
             KARV_MNEMONIC_SET* table = dialog->get_current_table();
             // Four characters against the table's width of 12.
             EXPECT_FALSE(dialog->insert_entry(table, QStringLiteral("0101"), QStringLiteral("w"), 4));
             EXPECT_FALSE(dialog->delete_entry_at(table, SIZE));
             EXPECT_FALSE(dialog->delete_entry_at(table, -1));
             // Here row SIZE is "<<new>>", where the delete button is off, and clicking a disabled
             // button does nothing.
             remove(SIZE);  // the "<<new>>" row
         },
         [](ENTRIES*) {}},
    };
    // The big table is built once for all cases, so each pass has to leave the document as it
    // found it.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.edit();
        ENTRIES expected = original;
        c.expect(&expected);
        ENTRIES rows = expected;
        rows.emplace_back("<<new>>", "<<new>>");
        EXPECT_EQ(shown(), rows);
        EXPECT_EQ(entries_of(dialog->get_current_table()), expected);
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        // Drives the checks below: a case whose edits cancel out must leave the session unmarked
        // and the undo history empty.
        const bool changed = expected != original;
        EXPECT_EQ(manager->get_tx_session()->is_modified(), changed);
        EXPECT_EQ(document_entries(tables()->find_table("big")), expected);
        EXPECT_EQ(manager->get_tx_instance()->is_undo_available(), changed);
        if (changed) {
            manager->on_edit_undo();
            EXPECT_EQ(document_entries(tables()->find_table("big")), original);
            manager->on_edit_redo();
            EXPECT_EQ(document_entries(tables()->find_table("big")), expected);
            // Takes the change back once more after the Redo, so that the next case starts from
            // the original entries with no Undo on offer.
            manager->on_edit_undo();
        }
        manager->get_tx_session()->set_modified(false);
        dialog.reset();
    }
}

// Each step tells the view of the one row it changes and of nothing more: no reset and no new
// layout, which would make a click cost the whole table. The current cell follows the rows as
// the user sees it (after Delete Entry, the entry that took the row, or the "<<new>>" row) and
// Delete Entry is offered on entries alone. A refused step tells nothing.
TEST_F(MnemonicDlg, EachStepTellsTheViewOfItsOwnRowAlone)
{
    // Leaves patterns free before, between and after the entries, so that each Add Entry case has
    // one clear place to go.
    const ENTRIES document{{"0001", "one"}, {"0011", "three"}, {"0101", "five"}};
    auto add = [this](int value, const char* symbol) {
        answer_next<KARV_TRIGGER_VALUE_DLG>([value, symbol](KARV_TRIGGER_VALUE_DLG* value_dialog) {
            value_dialog->get_value_edit()->setText(QString::number(value));
            value_dialog->get_mnemonic_edit()->setText(QLatin1String(symbol));
            value_dialog->on_ok_button();
        });
        dialog->get_add_entry_button()->click();
    };
    auto remove = [this] { dialog->get_delete_entry_button()->click(); };
    // inserted and removed list the first row of each signal expected, in order; empty lists mean
    // that the model adds and removes no row.
    struct CASE {
        const char* what;
        int current;  // the row made current first (column 0)
        std::function<void()> step;
        std::vector<int> inserted;
        std::vector<int> removed;
        ENTRIES after;
        int current_after;
        bool delete_offered;  // afterwards
    };
    // A row added at or above the current one pushes it down: with row 1 current, inserts at 0 and
    // at 1 both give 2, and one at 3 leaves it at 1. Typing into the "<<new>>" row keeps that row
    // current, now one lower at 4, so Delete Entry stays off. Deleting the last entry moves
    // "<<new>>" up into row 2.
    const CASE cases[] = {
        {"Add Entry before every entry", 1, [&] { add(0, "zero"); }, {0}, {},
         {{"0000", "zero"}, {"0001", "one"}, {"0011", "three"}, {"0101", "five"}}, 2, true},
        {"Add Entry between entries", 1, [&] { add(2, "two"); }, {1}, {},
         {{"0001", "one"}, {"0010", "two"}, {"0011", "three"}, {"0101", "five"}}, 2, true},
        {"Add Entry after every entry", 1, [&] { add(15, "all"); }, {3}, {},
         {{"0001", "one"}, {"0011", "three"}, {"0101", "five"}, {"1111", "all"}}, 1, true},
        {"a pattern typed into the <<new>> row", 3, [&] { edit_cell(3, 0, QStringLiteral("100"), true); }, {2}, {},
         {{"0001", "one"}, {"0011", "three"}, {"0100", "<enter symbol>"}, {"0101", "five"}}, 4, false},
        {"a symbol typed into the <<new>> row", 3, [&] { edit_cell(3, 1, QStringLiteral("any"), true); }, {3}, {},
         {{"0001", "one"}, {"0011", "three"}, {"0101", "five"}, {"XXXX", "any"}}, 4, false},
        {"a symbol edited in place", 1, [&] { edit_cell(1, 1, QStringLiteral("drei"), true); }, {}, {},
         {{"0001", "one"}, {"0011", "drei"}, {"0101", "five"}}, 1, true},
        {"Delete Entry at the first row", 0, remove, {}, {0}, {{"0011", "three"}, {"0101", "five"}}, 0, true},
        {"Delete Entry at a middle row", 1, remove, {}, {1}, {{"0001", "one"}, {"0101", "five"}}, 1, true},
        {"Delete Entry at the last entry", 2, remove, {}, {2}, {{"0001", "one"}, {"0011", "three"}}, 2, false},
        {"Delete Entry on the <<new>> row", 3, [&] { dialog->on_delete_entry(); }, {}, {}, document, 3, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        while (tables()->get_num_tables() > 0) {
            tables()->delete_table(tables()->get_table(0));
        }
        add_document_table("t", 4, document);
        open();
        KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
        // Set before the signals are connected, so that only the step itself is recorded.
        view->setCurrentIndex(view->model()->index(c.current, 0));
        std::vector<int> inserted;
        std::vector<int> removed;
        int whole = 0;  // resets, new layouts and changes of more than one row
        const QAbstractItemModel* model = view->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            inserted.push_back(first);
            // Adds one when the signal spans more than a single row, so a whole of 0 at the end
            // means that no step touched a range.
            whole += last != first;
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
            removed.push_back(first);
            whole += last != first;
        });
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++whole; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++whole; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& top, const QModelIndex& bottom) {
            whole += top.row() != bottom.row();
        });
        c.step();
        EXPECT_EQ(inserted, c.inserted);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(whole, 0);
        ENTRIES rows = c.after;
        rows.emplace_back("<<new>>", "<<new>>");
        EXPECT_EQ(shown(), rows);
        EXPECT_EQ(entries_of(dialog->get_current_table()), c.after);
        EXPECT_EQ(view->currentIndex().row(), c.current_after);
        EXPECT_EQ(dialog->get_delete_entry_button()->isEnabled(), c.delete_offered);
        // The connected functions hold references to this pass's local variables, so the dialog is
        // destroyed before those go out of scope.
        dialog.reset();
    }
}

// At the default font and at 13 pt every row, the ones an Add Entry or a Delete Entry moves
// included, is as high as the others and holds a line of text.
TEST_F(MnemonicDlg, EveryRowIsOneLineHighAtEitherFont)
{
    ENTRIES entries;
    // Even values only, as six binary digits (10 gives "001010"), which leaves "000001" a free
    // place between the first two rows.
    for (int v = 0; v < 64; v += 2) {
        entries.emplace_back(QStringLiteral("%1").arg(v, 6, 2, QLatin1Char('0')), QStringLiteral("s%1").arg(v));
    }
    add_document_table("t", 6, entries);
    for (int points : {0, 13}) {
        SCOPED_TRACE(points);
        const KARV_APPLICATION_FONT font(points);
        open();
        dialog->show();
        KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
        KARV_MNEMONIC_SET* table = dialog->get_current_table();
        // Goes in at row 1. Row 5 is then "001000", and deleting it moves the rows below up again,
        // so the heights are checked after shifts in both directions.
        ASSERT_TRUE(dialog->insert_entry(table, QStringLiteral("000001"), QStringLiteral("in"), 6));
        ASSERT_TRUE(dialog->delete_entry_at(table, 5));
        // Brings the lower rows into view, so that the events processed next lay them out too.
        view->scrollToBottom();
        QApplication::processEvents();
        const int line = QFontMetrics(view->font()).height();
        const int height = view->rowHeight(0);
        EXPECT_GE(height, line);
        // The "<<new>>" row is counted as well. The ASSERT stops at the first row that differs, so
        // one fault does not print a message for each row.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            ASSERT_EQ(view->rowHeight(row), height) << row;
        }
        dialog.reset();
    }
}

// The view reads the dialog's own list: a table deleted or the list emptied leaves no rows to
// read, an entry changed by a call shows at once, and an entry whose text reads "<<new>>" is
// an entry like any other.
TEST_F(MnemonicDlg, TheViewFollowsTheListOutsideTheButtons)
{
    add_document_table("fsm", 2, {{"00", "<<new>>"}, {"01", "run"}});
    add_document_table("other", 1, {{"1", "on"}});
    open();
    KARV_MNEMONIC_TABLE_VIEW* view = dialog->get_entry_view();
    // The text of this entry reads "<<new>>", yet it can be deleted: the position of a row, not
    // its text, makes it the "<<new>>" row.
    view->setCurrentIndex(view->model()->index(0, 1));
    EXPECT_TRUE(dialog->get_delete_entry_button()->isEnabled());
    // Changes row 1 directly in the list, with no cell editor and no call to refill the view; the
    // view must show it all the same.
    ASSERT_TRUE(dialog->change_entry(dialog->get_current_table(), 1, QStringLiteral("11"), QStringLiteral("go")));
    EXPECT_EQ(shown(), (ENTRIES{{"00", "<<new>>"}, {"11", "go"}, {"<<new>>", "<<new>>"}}));
    dialog->get_delete_entry_button()->click();
    EXPECT_EQ(shown(), (ENTRIES{{"11", "go"}, {"<<new>>", "<<new>>"}}));

    // Deletes the table on display by its name. "other" is still listed, but the view stays empty
    // until a table is selected.
    ASSERT_TRUE(dialog->delete_table(QStringLiteral("fsm")));
    EXPECT_EQ(shown(), ENTRIES{});
    dialog->get_table_combo()->setCurrentText(QStringLiteral("other"));
    EXPECT_EQ(shown(), (ENTRIES{{"1", "on"}, {"<<new>>", "<<new>>"}}));
    dialog->clear_tables();
    EXPECT_EQ(shown(), ENTRIES{});
}

TEST_F(MnemonicDlg, OpeningAndOkKeepTheTablesOrderAndTheSavedFile)
{
    // Entries out of sorted order, and two symbol-first entries with one pattern: the first
    // of them is the symbol a value of that pattern shows.
    const ENTRIES entries{{"XXXX", "go"}, {"XXXX", "<enter symbol>"}, {"0010", "two"}, {"0001", "one"}};
    add_document_table("t", 4, entries);
    add_document_table("u", 2, {{"11", "b"}, {"01", "a"}, {"11", "c"}});
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("s.lmq")).toLocal8Bit();
    // Writes the session to the same path each time and returns the file's bytes, so that two
    // saves can be compared exactly.
    auto saved = [&] {
        EXPECT_TRUE(manager->get_tx_session()->save_session(path.constData()));
        QFile file(QString::fromLocal8Bit(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray before = saved();
    // The second round opens the dialog on what OK left after the first, so a change that only
    // shows on the next load is caught too.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        open();
        EXPECT_EQ(entries_of(dialog->get_current_table()), entries);
        ENTRIES rows = entries;
        rows.emplace_back("<<new>>", "<<new>>");
        EXPECT_EQ(shown(), rows);
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        // X stands for either bit, so "1111" matches both "XXXX" entries and the first one
        // decides. Had loading or OK sorted or reversed the entries, another symbol could appear
        // here.
        EXPECT_STREQ(tables()->find_table("t")->get_first_symbol("1111"), "go");
        EXPECT_EQ(saved(), before);
    }
}

TEST_F(MnemonicDlg, SwitchingTablesShowsEachTablesOwnRows)
{
    // The view's cells are refilled in place: longer, shorter and equally long tables in
    // turn, and a symbol beyond ASCII that only the locale's codec reads.
    const QByteArray beyond_ascii("gr\xc3\xbc\xc3\x9f");
    const ENTRIES three{{"01", "a"}, {"10", "b"}, {"11", "c"}};
    const ENTRIES one{{"1", QString::fromLocal8Bit(beyond_ascii)}};
    const ENTRIES other_three{{"00", "x"}, {"11", "y"}, {"01", "z"}};
    add_document_table("three", 2, three);
    // Added without the helper, whose way through Latin-1 would not keep these bytes. The mark
    // this leaves on the session is cleared by the next add_document_table().
    WEND_DATA_MNEMONICS_TABLE* table = tables()->create_table("one", 1);
    ASSERT_TRUE(table->add_entry(beyond_ascii.constData(), "1"));
    add_document_table("other", 2, other_three);
    add_document_table("none", 3, {});
    open();
    // The lengths go 1, 3, 0, 3, 3, 1, so the view has to grow, shrink, empty itself and swap rows
    // one for one, without a row of the table before remaining.
    const struct {
        const char* table;
        ENTRIES rows;
    } cases[] = {{"one", one}, {"three", three}, {"none", {}}, {"other", other_three}, {"three", three}, {"one", one}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        dialog->get_table_combo()->setCurrentIndex(dialog->get_table_combo()->findText(QLatin1String(c.table)));
        ENTRIES rows = c.rows;
        rows.emplace_back("<<new>>", "<<new>>");
        EXPECT_EQ(shown(), rows);
    }
}

TEST_F(MnemonicDlg, ManyTablesAreListedInOrderAndEachIsFoundByItsName)
{
    // The names in an order no sort or hash gives back; each table's one entry names it.
    QStringList names;
    // 7919 and 600 have no common factor, so t from 0 to 599 gives 600 different names: t0, t119,
    // t238 and so on.
    for (int t = 0; t < 600; ++t) {
        const QString name = QStringLiteral("t%1").arg((t * 7919) % 600);
        names << name;
        add_document_table(name.toLatin1().constData(), 1, {{"1", name}});
    }
    open();
    EXPECT_EQ(combo_items(), names);
    EXPECT_EQ(dialog->get_table_count(), 600);
    EXPECT_EQ(shown(), (ENTRIES{{"1", names.first()}, {"<<new>>", "<<new>>"}}));
    // The last, the first and a middle table. Each is reached by its combo index and then by its
    // name, and both must lead to the same table.
    for (int t : {599, 0, 317}) {
        SCOPED_TRACE(t);
        dialog->get_table_combo()->setCurrentIndex(t);
        EXPECT_EQ(shown(), (ENTRIES{{"1", names[t]}, {"<<new>>", "<<new>>"}}));
        ASSERT_NE(dialog->make_current(names[t]), nullptr);
        EXPECT_EQ(dialog->get_current_table()->name, names[t]);
    }

    // A deleted table is no longer found; its name can be listed again, last.
    dialog->get_table_combo()->setCurrentIndex(317);
    dialog->get_delete_table_button()->click();
    EXPECT_EQ(dialog->make_current(names[317]), nullptr);
    EXPECT_EQ(dialog->get_table_count(), 599);
    EXPECT_FALSE(combo_items().contains(names[317]));
    EXPECT_TRUE(dialog->add_table(names[317], 3));
    // A name still in the list is refused, and the table that holds it keeps its width of 1.
    EXPECT_FALSE(dialog->add_table(names[318], 3));
    KARV_MNEMONIC_SET* again = dialog->make_current(names[317]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, 3);
    EXPECT_EQ(combo_items().last(), names[317]);
    EXPECT_EQ(dialog->make_current(names[318])->width, 1);

    // Emptied and loaded again, as an import does: every table is found once more.
    dialog->clear_tables();
    EXPECT_EQ(dialog->make_current(names[5]), nullptr);
    dialog->load_tables();
    EXPECT_EQ(combo_items(), names);
    ASSERT_NE(dialog->make_current(names[317]), nullptr);
    EXPECT_EQ(dialog->get_current_table()->width, 1);
}

TEST_F(MnemonicDlg, ATableAddedInTheDialogIsSavedWithTheDocument)
{
    QTemporaryDir dir;
    open();
    answer_next<KARV_MNEMONIC_NEW_TABLE_DLG>([](KARV_MNEMONIC_NEW_TABLE_DLG* add) {
        add->get_name_edit()->setText(QStringLiteral("state"));
        add->get_width_edit()->setText(QStringLiteral("2"));
        add->accept();
    });
    dialog->on_new();
    // The new table has no entries, so row 0 is "<<new>>" and this creates "10" with a placeholder
    // symbol. In the next line row 0 is that entry, and its symbol is filled in.
    edit_cell(0, 0, QStringLiteral("10"), true);
    edit_cell(0, 1, QStringLiteral("RUN"), true);
    dialog->accept();
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("saved.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->get_tx_session()->save_session(path.constData()));
    // A second session that reads the file by itself, so the check depends on what was saved and
    // not on the first session's state. The table is found under its full name, width included.
    WEND_TX_SESSION reopened(nullptr, false);
    ASSERT_TRUE(reopened.open_session(path.constData())) << reopened.get_last_error();
    const WEND_DATA_MNEMONICS_TABLE* table =
        reopened.get_data_session()->get_mnemonics()->find_table("state : width = 2");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(document_entries(table), (ENTRIES{{"10", "RUN"}}));
}

TEST_F(MnemonicDlg, TheNodeTablesCommandOpensTheDialogOnTheDocumentsTables)
{
    add_document_table("fsm", 2, {{"00", "idle"}});
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->get_view(), nullptr);
    QStringList listed;
    // Runs inside on_mnemonic_table_setup(), which returns only after the dialog is closed, so the
    // reference to listed is still valid. The command makes its own dialog here and the fixture's
    // stays null.
    answer_next<KARV_MNEMONIC_DLG>([&listed](KARV_MNEMONIC_DLG* opened) {
        EXPECT_EQ(opened->parentWidget(), opened->get_manager()->get_layout_widget()->get_view());
        for (int i = 0; i < opened->get_table_combo()->count(); ++i) {
            listed << opened->get_table_combo()->itemText(i);
        }
        // Deletes the only table, so that OK has a change to write and the document ends up with
        // none.
        opened->get_delete_table_button()->click();
        opened->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    layout->get_view()->on_mnemonic_table_setup();
    EXPECT_EQ(listed, QStringList{QStringLiteral("fsm")});
    EXPECT_EQ(tables()->get_num_tables(), 0);
    EXPECT_TRUE(frame->isWindowModified());
}

}  // namespace
