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
    int calls = 0;
    bool accept = false;
    EXPECT_FALSE(malq_set_file_dlg_hook([&](const MALQ_FILE_DLG& asked, QStringList* files) {
        ++calls;
        EXPECT_EQ(asked.windowTitle(), QStringLiteral("Select File"));
        EXPECT_EQ(asked.get_preselected_file(), QStringLiteral("/old/a.elf"));
        *files = QStringList{QStringLiteral("/new/b.elf")};
        return accept;
    }));
    // Cancelled: the preselection stands, as for a dialog not run.
    EXPECT_EQ(dialog.run(), 0);
    EXPECT_EQ(dialog.get_selected_files(), QStringList{QStringLiteral("/old/a.elf")});
    accept = true;
    EXPECT_EQ(dialog.run(), 1);
    EXPECT_EQ(dialog.get_selected_files(), QStringList{QStringLiteral("/new/b.elf")});
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(malq_set_file_dlg_hook(nullptr));
}

}  // namespace
