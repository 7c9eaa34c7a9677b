// File > Print: the window asks where the PDF goes and prints the node table of the
// current instance there; Cancel prints nothing, and a file that cannot be written is told.
// Print Preview shows the same pages, and Page Setup sets the page they are printed on.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSizeF>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

#include "malq_file_dlg.h"
#include "pellow_test_seam.h"
#include "rilt_menu.h"
#include "support/karv_pdf_test_support.h"
#include "support/karv_test_support.h"
#include "view/karv_print_layout.h"
#include "view/karv_view.h"
#include "wend_data_log.h"
#include "window/karv_layout_widget.h"

namespace {

class FramePrintTest : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        KARV_WINDOW_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        malq_set_file_dlg_hook({});
        KARV_WINDOW_TEST::TearDown();
    }

    // Answers the next file dialog with the path (empty: Cancel), and presses File > Print.
    void print_to(const QString& path)
    {
        asked_title.clear();
        malq_set_file_dlg_hook([this, path](const MALQ_FILE_DLG& dialog, QStringList* files) {
            asked_title = dialog.windowTitle();
            asked_filters = dialog.nameFilters();
            asked_save = dialog.acceptMode() == QFileDialog::AcceptSave;
            if (path.isEmpty()) {
                return false;
            }
            *files = QStringList{path};
            return true;
        });
        QAction* print = frame->get_menu()->get_action(MALQ_ACTION_PRINT);
        ASSERT_NE(print, nullptr);
        print->setEnabled(true);
        print->trigger();
    }

    // The example's first instance with its capture, on the Data tab of a shown window.
    void open_demo_capture()
    {
        const QByteArray session = karv_session_with_first_instances(EXAMPLE_SESSION, 1, dir);
        frame->resize(1200, 750);
        frame->show();
        ASSERT_TRUE(frame->open_file(QString::fromLocal8Bit(session)));
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        view = frame->get_layout_widget()->get_view();
        ASSERT_NE(view, nullptr);
        view->resizeEvent(nullptr);
        ASSERT_STREQ(manager->get_instance(), "demo_tap");
        ASSERT_TRUE(manager->get_data_log() != nullptr && manager->get_data_log()->is_data_available(false));
    }
    int shown_rows() const
    {
        int shown = 0;
        for (int node = 0; node < view->get_node_row_count(); ++node) {
            shown += view->get_row_height(node + 3) > 0 ? 1 : 0;
        }
        return shown;
    }
    // Runs the File menu's item while `handle` is given each modal dialog it opens, which is
    // closed afterwards if still open.
    void run_with_dialog(MALQ_ACTION_ENUM id, const std::function<void(QDialog*)>& handle)
    {
        frame->on_update_file_menu();
        QAction* item = frame->get_menu()->get_action(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                handle(dialog);
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            }
        });
        poll.start();
        item->trigger();
    }

    KARV_VIEW* view = nullptr;
    QTemporaryDir dir;
    QString asked_title;
    QStringList asked_filters;
    bool asked_save = false;
};

}  // namespace

TEST_F(FramePrintTest, PrintAsksForAPdfAndPrintsTheDemoCapture)
{
    ASSERT_NO_FATAL_FAILURE(open_demo_capture());

    MSG_TEST_SEAM seam;
    const QString path = dir.filePath(QStringLiteral("demo_tap.pdf"));
    print_to(path);
    EXPECT_TRUE(asked_save);
    EXPECT_TRUE(asked_filters.join(QLatin1Char(';')).contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(seam.get_records().empty());
    ASSERT_TRUE(QFileInfo::exists(path));
    karv_keep_pdf_review(path, QStringLiteral("karv_frame_wnd_print_demo_tap"));

    const int shown = shown_rows();
    ASSERT_GT(shown, 0);
    const KARV_PRINT_LAYOUT layout(shown, 1024, KARV_PRINT_OPTIONS());
    EXPECT_EQ(karv_pdf_page_count(path), layout.page_count());

    const QStringList words = karv_pdf_words(path, 1);
    for (const char* title : {"Row", "Type", "Alias", "Name"}) {
        EXPECT_TRUE(words.contains(QLatin1String(title))) << title;
    }
    QString first_name;
    manager->get_node(0, nullptr, &first_name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(words.contains(first_name)) << first_name.toStdString() << ": " << words.join(' ').toStdString();
    // The last page holds the last shown rows and the capture's last samples.
    const QStringList last = karv_pdf_words(path, layout.page_count());
    EXPECT_TRUE(last.contains(QString::number(shown))) << last.join(' ').toStdString();
}

TEST_F(FramePrintTest, CancelPrintsNothing)
{
    MSG_TEST_SEAM seam;
    print_to(QString());
    EXPECT_FALSE(asked_title.isEmpty()) << "the dialog was asked";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(seam.get_records().empty());
}

TEST_F(FramePrintTest, AFileThatCannotBeWrittenPrintsNothingAndTellsTheUser)
{
    MSG_TEST_SEAM seam;
    const QString path = dir.filePath(QStringLiteral("missing-folder/out.pdf"));
    print_to(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, MSG_KIND_ERROR);
    EXPECT_TRUE(suite_names_file(posted[0].text, path.toStdString())) << posted[0].text;
    // The printer keeps its resolution for the next job.
    EXPECT_EQ(frame->get_printer()->resolution(), QPrinter(QPrinter::HighResolution).resolution());
}

// Print Preview shows, through Qt's preview dialog, the pages Print writes; no file is
// written and the printer is left as it was.
TEST_F(FramePrintTest, PrintPreviewShowsThePagesOfThePrintout)
{
    ASSERT_NO_FATAL_FAILURE(open_demo_capture());
    MSG_TEST_SEAM seam;
    const int resolution = frame->get_printer()->resolution();
    int previewed = -1;
    int drawn_width = -1;
    int view_width = 0;
    ASSERT_NO_FATAL_FAILURE(run_with_dialog(MALQ_ACTION_PRINT_PREVIEW, [&](QDialog* dialog) {
        ASSERT_NE(qobject_cast<QPrintPreviewDialog*>(dialog), nullptr);
        auto* pages = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        pages->updatePreview();
        previewed = pages->pageCount();
        // The page is drawn across its width, not shrunk into a corner of it.
        pages->fitToWidth();
        QCoreApplication::processEvents();
        const QImage shown = pages->grab().toImage();
        int left = shown.width();
        int right = -1;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (qGray(shown.pixel(x, y)) < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        drawn_width = right - left;
        view_width = shown.width();
    }));
    EXPECT_GT(drawn_width, view_width / 2);
    const KARV_PRINT_LAYOUT layout(shown_rows(), 1024, KARV_PRINT_OPTIONS());
    EXPECT_GT(layout.page_count(), 1);
    EXPECT_EQ(previewed, layout.page_count());
    EXPECT_TRUE(seam.get_records().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    EXPECT_EQ(frame->get_printer()->resolution(), resolution);
}

// Page Setup sets the printer's page, which the next printout then has.
TEST_F(FramePrintTest, PageSetupTurnsThePagesOfTheNextPrintout)
{
    ASSERT_NO_FATAL_FAILURE(open_demo_capture());
    // Width and height of the first page in points, as pdfinfo reads them.
    auto page_size = [](const QString& path) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                .match(karv_run_pdf_tool(QStringLiteral("pdfinfo"), {path}));
        return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
    };
    const QString upright = dir.filePath(QStringLiteral("upright.pdf"));
    print_to(upright);
    const QSizeF before = page_size(upright);
    ASSERT_LT(before.width(), before.height());

    bool turned = false;
    ASSERT_NO_FATAL_FAILURE(run_with_dialog(MALQ_ACTION_PAGE_SETUP, [&](QDialog* dialog) {
        ASSERT_NE(qobject_cast<QPageSetupDialog*>(dialog), nullptr);
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Landscape")) {
                button->click();
                turned = true;
            }
        }
        dialog->accept();
    }));
    ASSERT_TRUE(turned);
    const QString turned_path = dir.filePath(QStringLiteral("turned.pdf"));
    print_to(turned_path);
    const QSizeF after = page_size(turned_path);
    EXPECT_DOUBLE_EQ(after.width(), before.height());
    EXPECT_DOUBLE_EQ(after.height(), before.width());
}
