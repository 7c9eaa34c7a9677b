// The file dialog's run and the hook that answers it in scripts and tests.
#include "malq_file_dlg.h"

#include <gtest/gtest.h>

namespace {

TEST(MalqFileDlg, TheHookAnswersRunAndItsFilesAreTheChosenOnes)
{
    MALQ_FILE_DLG dialog;
    dialog.setNameFilters({QStringLiteral("ELF Files (*.elf)"), QStringLiteral("All Files (*.*)")});
    dialog.setWindowTitle(QStringLiteral("Select File"));
    dialog.preselect_file(QStringLiteral("/old/a.elf"));
    // The hook captures calls and accept by reference, so one hook serves both runs and the test
    // changes its answer by setting accept.
    int calls = 0;
    bool accept = false;
    EXPECT_FALSE(malq_set_file_dlg_hook([&](const MALQ_FILE_DLG& asked, QStringList* files) {
        ++calls;
        EXPECT_EQ(asked.windowTitle(), QStringLiteral("Select File"));
        EXPECT_EQ(asked.get_preselected_file(), QStringLiteral("/old/a.elf"));
        *files = QStringList{QStringLiteral("/new/b.elf")};
        // The files are filled in even when the answer is false, so the first run also checks that
        // a cancelled dialog ignores them.
        return accept;
    }));
    // Cancelled: the preselection stands, as for a dialog not run.
    EXPECT_EQ(dialog.run(), 0);
    EXPECT_EQ(dialog.get_selected_files(), QStringList{QStringLiteral("/old/a.elf")});
    accept = true;
    EXPECT_EQ(dialog.run(), 1);
    EXPECT_EQ(dialog.get_selected_files(), QStringList{QStringLiteral("/new/b.elf")});
    // Each run asks the hook exactly once.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(malq_set_file_dlg_hook(nullptr));
}

}  // namespace

#include "malq_line_edit_browse_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(MalqLineEditBrowseButton, ABrowseOrAChangedTextEndsTheEditingOnce)
{
    MALQ_LINE_EDIT_BROWSE_BUTTON field(true);
    field.set_browse_filters({QStringLiteral("Lumascope File (*.lmq)")});
    field.get_line_edit()->setText(QStringLiteral("/old/a.lmq"));
    int finished = 0;
    QObject::connect(&field, &MALQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished, [&] { ++finished; });
    bool accept = false;
    // Starts at a value other than the expected one, so the check for ExistingFile passes only if
    // the field set that mode on its dialog.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    malq_set_file_dlg_hook([&](const MALQ_FILE_DLG& asked, QStringList* files) {
        EXPECT_EQ(asked.nameFilters(), QStringList{QStringLiteral("Lumascope File (*.lmq)")});
        // The field hands its current text to the dialog as the preselected file.
        EXPECT_EQ(asked.get_preselected_file(), QStringLiteral("/old/a.lmq"));
        mode = asked.fileMode();
        *files = QStringList{QStringLiteral("/new/b.lmq")};
        return accept;
    });
    // The first click is cancelled: the text stays and no signal is sent.
    field.get_browse_button()->click();
    EXPECT_EQ(field.get_line_edit()->text(), QStringLiteral("/old/a.lmq"));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    accept = true;
    field.get_browse_button()->click();
    EXPECT_EQ(field.get_line_edit()->text(), QStringLiteral("/new/b.lmq"));
    EXPECT_EQ(finished, 1);
    // Cleared here because the hook refers to local variables of this test.
    malq_set_file_dlg_hook(nullptr);

    // An edit that ended counts only when it changed the text.
    emit field.get_line_edit()->editingFinished();
    // QLineEdit's setText resets the modified flag, so the text set by the browse does not count
    // as an edit and finished stays at 1.
    EXPECT_EQ(finished, 1);
    // Setting the flag by hand stands in for typing.
    field.get_line_edit()->setModified(true);
    emit field.get_line_edit()->editingFinished();
    EXPECT_EQ(finished, 2);
}

TEST(MalqWaitCursor, EndGivesTheCursorBackOnce)
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        MALQ_WAIT_CURSOR busy(true);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        {
            // Built with false, this one must leave the cursor alone in its destructor too.
            // Override cursors form one stack for the whole application, so a stray restore would
            // remove the one busy has set.
            MALQ_WAIT_CURSOR nothing(false);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // end() restores the cursor early; the destructor that follows must not restore again, or
        // it could take a cursor set by other code.
        busy.end();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

namespace {

// Losing the focus makes a QLineEdit emit editingFinished, and deleting the widget can cause that.
// With the modified flag set it would count as a finished edit, so the field has to keep silent
// during its own destruction.
TEST(MalqLineEditBrowseButton, AFieldWithTheFocusIsDestroyedQuietly)
{
    QWidget window;
    auto* field = new MALQ_LINE_EDIT_BROWSE_BUTTON(true, &window);
    int finished = 0;
    QObject::connect(field, &MALQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished, [&] { ++finished; });
    window.show();
    // The window must be active for setFocus to give the line edit the real focus.
    QApplication::setActiveWindow(&window);
    field->get_line_edit()->setFocus();
    field->get_line_edit()->setModified(true);
    // Deleting the child first is allowed: it removes itself from window, which then does not
    // delete it again.
    delete field;
    EXPECT_EQ(finished, 0);
}

}  // namespace
