// The window's own writers of a file the user names, as the user reaches them: Save As of the
// session and File > Print to a PDF. Each meets the cases every such writer meets, and a
// failure is one message that carries the system's reason.
#include <QAction>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/karv_tx_manager.h"
#include "malq_file_dlg.h"
#include "pellow_test_seam.h"
#include "rilt_menu.h"
#include "support/karv_test_support.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "write_rule_cases.h"

namespace {

class WriteRuleTest : public KARV_WINDOW_TEST {
protected:
    void TearDown() override
    {
        malq_set_file_dlg_hook({});
        KARV_WINDOW_TEST::TearDown();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(WriteRuleTest, SaveAsReplacesTheSessionFileWholeOrNotAtAll)
{
    write_rule::run_cases(
        dir.path().toStdString(), ".lmq",
        [&](const std::string& target, std::string* message) {
            MSG_TEST_SEAM seam;
            const bool ok = manager->save_document(target.c_str());
            const std::vector<MSG_RECORD> prompted = seam.get_prompted();
            // The failure is told once.
            int failures = 0;
            for (const MSG_RECORD& record : prompted) {
                failures += record.identifier == "OKARV_CANNOT_SAVE";
            }
            EXPECT_EQ(failures, ok ? 0 : 1);
            // The empty session's warnings come first; the failure is the last prompt.
            *message = prompted.empty() ? std::string() : prompted.back().text;
            return ok;
        },
        [&](const std::string& saved) {
            static int copies = 0;
            const std::string copy = dir.path().toStdString() + "/reopened" + std::to_string(++copies) + ".lmq";
            write_rule::write_bytes(copy, saved);
            WEND_TX_SESSION reopened(nullptr, false);
            return reopened.open_session(copy.c_str()) && reopened.get_num_instances() == 1;
        });
}

TEST_F(WriteRuleTest, PrintingToAPdfReplacesItsTargetWholeOrNotAtAll)
{
    write_rule::run_cases(
        dir.path().toStdString(), ".pdf",
        [&](const std::string& target, std::string* message) {
            MSG_TEST_SEAM seam;
            malq_set_file_dlg_hook([target](const MALQ_FILE_DLG&, QStringList* files) {
                *files = QStringList{QString::fromStdString(target)};
                return true;
            });
            QAction* print = frame->get_menu()->get_action(MALQ_ACTION_PRINT);
            EXPECT_NE(print, nullptr);
            if (print == nullptr) {
                return false;
            }
            print->setEnabled(true);
            print->trigger();
            const std::vector<MSG_RECORD> posted = seam.get_posted();
            EXPECT_LE(posted.size(), 1u);
            *message = posted.empty() ? std::string() : posted[0].text;
            return posted.empty();
        },
        [](const std::string& pdf) {
            return pdf.compare(0, 5, "%PDF-") == 0 && pdf.find("%%EOF", pdf.size() > 32 ? pdf.size() - 32 : 0) != std::string::npos;
        });
}
