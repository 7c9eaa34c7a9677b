// The stand-alone window on the example session as a user meets it, in the font the program
// gets on X: at four common window sizes no button, label, check box, tab or header section
// shows its text cut, no widget runs out of what its parent shows, for each instance's
// Setup and Data tabs and the find, find-bus-value and export dialogs.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QSplitterHandle>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_export_dlg.h"
#include "malq_message_box.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_window_fit_test_support.h"
#include "support/karv_test_support.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "view/karv_find_dlg.h"
#include "view/karv_view.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "pvnq_status_field.h"
#include "jesp_environment.h"
#include "window/karv_layout_widget.h"

namespace {
// The program on X gets the generic desktop font, "Sans Serif" at 9 points; the offscreen
// platform would give a larger one.
const QFont PROGRAM_FONT(QStringLiteral("Sans Serif"), 9);

class WindowFit : public ::testing::TestWithParam<WINDOW_SIZE> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous_font = QApplication::font();
        QApplication::setFont(PROGRAM_FONT);
        tarq_set_settings_file(dir.filePath(QStringLiteral("settings.ini")));
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        frame = karv_open_standalone_window(EXAMPLE_SESSION, GetParam().width, GetParam().height);
        ASSERT_NE(frame, nullptr);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
    }
    void TearDown() override
    {
        frame.reset();
        malq_set_message_box_hook(previous_hook);
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        tarq_set_settings_file(QString());
        QApplication::setFont(previous_font);
    }
    QStringList faults_in_dialog(QDialog* dialog)
    {
        dialog->show();
        karv_settle();
        QStringList faults = faults_in(dialog, GetParam());
        dialog->hide();
        return faults;
    }

    QTemporaryDir dir;
    QFont previous_font;
    MALQ_MESSAGE_BOX_HOOK previous_hook = nullptr;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
};

TEST_P(WindowFit, EveryInstanceTabAndDialogReadsWhole)
{
    const WINDOW_SIZE screen = GetParam();
    QTabWidget* instances = layout->get_instance_tab_widget();
    ASSERT_GE(instances->count(), 4) << "the example's four instances";
    QTreeView* instance_table = frame->findChild<KARV_INSTANCE_WIDGET*>()->get_table();
    for (int i = 0; i < instances->count(); ++i) {
        instances->setCurrentIndex(i);
        karv_settle();
        QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        for (int tab : {1, 0}) {
            tabs->setCurrentIndex(tab);
            karv_settle();
            const QStringList faults = faults_in(frame.get(), screen) + rows_out_of_sight(instance_table);
            EXPECT_TRUE(faults.isEmpty()) << screen.width << "x" << screen.height << ", "
                                          << instances->tabText(i).toStdString() << ", "
                                          << tabs->tabText(tab).toStdString() << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
        }
    }

    // The lock-mode list in each mode, over the first instance's Setup tab.
    instances->setCurrentIndex(0);
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
    for (KARV_LOCK_MODE mode : {KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_TRIGGER, KARV_LOCK_MODE_ALL}) {
        manager->set_lock_mode(mode, true);
        karv_settle();
        const QStringList faults = faults_in(frame.get(), screen);
        EXPECT_TRUE(faults.isEmpty()) << screen.width << "x" << screen.height << ", lock mode " << mode << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }

    // The JTAG pane's status line in every state it can report, each shown whole.
    auto* status = frame->findChild<PVNQ_STATUS_FIELD*>(QStringLiteral("jtag_status"));
    ASSERT_NE(status, nullptr);
    const QString shown = status->text();
    for (const char* text : {"JTAG ready", "Acquisition in progress", "Looking for devices", "Programming device",
                             "No device is selected", "No devices detected", "Selected device not found",
                             "JTAG communication error", "demo_cut.glm does not read"}) {
        status->set_status_text(QString::fromLatin1(text));
        karv_settle();
        const QStringList faults = faults_in(frame.get(), screen);
        EXPECT_TRUE(faults.isEmpty()) << screen.width << "x" << screen.height << ", JTAG status \"" << text << "\":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(status->shown_text(), QString::fromLatin1(text)) << screen.width << "x" << screen.height;
    }
    status->set_status_text(shown);

    // The dialogs, over the first instance's capture.
    instances->setCurrentIndex(0);
    karv_settle();
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    karv_settle();
    KARV_VIEW* view = layout->get_view();
    {
        KARV_FIND_DLG find(view, frame.get(), true);
        const QStringList faults = faults_in_dialog(&find);
        EXPECT_TRUE(faults.isEmpty()) << "Find:\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    {
        KARV_TRIGGER_VALUE_DLG find_bus_value(view, 8, 5);
        const QStringList faults = faults_in_dialog(&find_bus_value);
        EXPECT_TRUE(faults.isEmpty()) << "Find Bus Value:\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    {
        ASSERT_NE(manager->get_data_log(), nullptr) << "the example's first instance holds a capture";
        KARV_EXPORT_DLG export_dialog(manager->get_data_log(), frame.get(), frame.get(), manager);
        const QStringList faults = faults_in_dialog(&export_dialog);
        EXPECT_TRUE(faults.isEmpty()) << "Export:\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Program Device with a programming file of a long name that does not read, then with one
// that does: the JTAG status shows what fits, cut with "...", and its tool tip the whole text
// and why the file does not read; the window keeps its width and Program Device stays on the
// screen.
TEST_P(WindowFit, ALongProgrammingFileNameNeverWidensTheWindow)
{
    const WINDOW_SIZE screen = GetParam();
    auto* jtag = frame->findChild<KARV_JTAG_WIDGET*>();
    ASSERT_NE(jtag, nullptr);
    JESP_ENVIRONMENT::set_delay_ms(0);
    const int width = frame->width();
    ASSERT_LE(width, screen.width);
    auto program = [&](const QString& path) {
        manager->get_session()->set_glm_file_name(path.toLocal8Bit().constData());
        jtag->on_update(nullptr, 0x20000020);
        ASSERT_TRUE(jtag->get_program_button()->isEnabled());
        jtag->get_program_button()->click();
        for (int i = 0; i < 1000 && jtag->is_busy(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(jtag->is_busy()) << "programming did not end";
        karv_settle();
    };
    auto check_on_screen = [&](const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(frame->width(), width);
        const QRect button(jtag->get_program_button()->mapTo(frame.get(), QPoint(0, 0)),
                           jtag->get_program_button()->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), frame->size()).contains(button))
            << "Program Device at " << button.x() << ".." << button.right() << " of a window " << frame->width()
            << " wide";
        const QStringList faults = faults_in(frame.get(), screen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    };
    PVNQ_STATUS_FIELD* status = jtag->get_status_field();
    const struct {
        int length;
    } names[] = {{117}, {40}, {250}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.length);
        const QString name = QString(n.length - 4, QLatin1Char('n')) + QStringLiteral(".glm");
        const QString path = dir.filePath(name);
        QFile unreadable(path);
        ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
        unreadable.close();
        program(path);
        const QString text = name + QStringLiteral(" does not read");
        EXPECT_EQ(status->text(), text);
        EXPECT_TRUE(status->toolTip().startsWith(text + QLatin1Char('\n') + path + QStringLiteral(": ")))
            << status->toolTip().toStdString();
        if (status->fontMetrics().horizontalAdvance(text) > status->width()) {
            EXPECT_TRUE(status->shown_text().endsWith(QChar(0x2026))) << status->shown_text().toStdString();
            EXPECT_TRUE(text.startsWith(status->shown_text().chopped(1)));
        } else {
            EXPECT_EQ(status->shown_text(), text);
        }
        check_on_screen("unreadable");
        program(QFileInfo(QStringLiteral(EXAMPLE_SESSION)).absolutePath() + QStringLiteral("/demo.glm"));
        EXPECT_EQ(status->text(), "JTAG ready");
        EXPECT_EQ(status->toolTip(), "JTAG ready");
        check_on_screen("then demo.glm");
        QFile::remove(path);
    }
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, WindowFit,
                         ::testing::Values(WINDOW_SIZE{1200, 675}, WINDOW_SIZE{1366, 768}, WINDOW_SIZE{1600, 900},
                                           WINDOW_SIZE{1920, 1080}),
                         [](const ::testing::TestParamInfo<WINDOW_SIZE>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
}  // namespace

namespace {
struct DRAWN_LABEL {
    QString text;
    double left;
    double right;
};

// The sample ruler's labels as drawn over the waveform column, left to right.
std::vector<DRAWN_LABEL> ruler_labels(KARV_VIEW* view)
{
    KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
    QPainter painter(&device);
    view->paint(&painter, view->rect());
    painter.end();
    QRect ruler;
    EXPECT_TRUE(view->get_cell_rect(2, 23, &ruler));
    std::vector<DRAWN_LABEL> labels;
    for (const KARV_PAINT_RECORD& record : device.records()) {
        if (record.kind == KARV_PAINT_RECORD::TEXT && ruler.contains(record.rect.topLeft().toPoint())) {
            const double width = QFontMetricsF(record.font, &device).horizontalAdvance(record.text);
            labels.push_back({record.text, record.rect.left(), record.rect.left() + width});
        }
    }
    std::sort(labels.begin(), labels.end(),
              [](const DRAWN_LABEL& a, const DRAWN_LABEL& b) { return a.left < b.left; });
    return labels;
}
}  // namespace

TEST_P(WindowFit, SampleRulerLabelsStandApartAtEveryZoomStep)
{
    QTabWidget* instances = layout->get_instance_tab_widget();
    instances->setCurrentIndex(0);
    karv_settle();
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    karv_settle();
    KARV_VIEW* view = layout->get_view();
    ASSERT_GT(view->get_sample_depth(), 0) << "the example's first instance holds a capture";
    QScrollBar* scroll = nullptr;
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal) {
            scroll = bar;
        }
    }
    ASSERT_NE(scroll, nullptr);
    // A gap of a few pixels at least: labels that touch read as one number.
    constexpr double GAP = 4.0;
    for (const bool times : {false, true}) {
        view->m_show_time_units = times;
        view->m_time_period = 10.0;
        view->m_time_unit = QStringLiteral("ns");
        QMetaObject::invokeMethod(view, "on_fit_in_window");
        int steps = 0;
        do {
            ++steps;
            for (const bool at_end : {false, true}) {
                scroll->setValue(at_end ? scroll->maximum() : scroll->minimum());
                const std::vector<DRAWN_LABEL> labels = ruler_labels(view);
                EXPECT_FALSE(labels.empty()) << "step " << steps;
                for (size_t i = 1; i < labels.size(); ++i) {
                    EXPECT_GE(labels[i].left - labels[i - 1].right, GAP)
                        << "step " << steps << (times ? " in times" : " in samples") << (at_end ? ", scrolled to the end" : "")
                        << ": \"" << labels[i - 1].text.toStdString() << "\" and \"" << labels[i].text.toStdString()
                        << "\"";
                }
            }
        } while (view->zoom_in(nullptr));
        EXPECT_GT(steps, 3) << "the capture zooms in several steps";
    }
}
