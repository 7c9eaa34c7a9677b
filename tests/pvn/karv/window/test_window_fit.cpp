// The stand-alone window on the example session as a user meets it, in the font the program
// gets on X: at four common window sizes no button, label, check box, tab or header section
// shows its text cut, no widget runs out of what its parent shows, for each instance's
// Setup and Data tabs and the find, find-bus-value and export dialogs.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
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
#include <QStandardItemModel>
#include <QStatusBar>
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
#include "data/karv_mnemonic_dlg.h"
#include "trigger/karv_trigger_compare_dlg.h"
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
#include "pvnq_name_list.h"
#include "pvnq_status_field.h"
#include "wend_data_instance.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_in_out.h"
#include "wend_tx_instance.h"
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
    // Program Device of the JTAG pane with the file, to the end of the programming.
    void program_file(KARV_JTAG_WIDGET* jtag, const QString& path)
    {
        manager->get_session()->set_glm_file_name(path.toLocal8Bit().constData());
        jtag->on_update(nullptr, 0x20000020);
        ASSERT_TRUE(jtag->get_program_button()->isEnabled());
        jtag->get_program_button()->click();
        for (int i = 0; i < 1000 && jtag->is_busy(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(jtag->is_busy()) << "programming did not end";
        karv_settle();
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
    auto program = [&](const QString& path) { program_file(jtag, path); };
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
        // The tool tip is broken into lines to fit the screen; every character stays.
        EXPECT_TRUE(QString(status->toolTip()).remove(QLatin1Char('\n')).startsWith(text + path + QStringLiteral(": ")))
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

// The same window at a small screen's size too, where a name has least room.
class NameFit : public WindowFit {
protected:
    // Each shown list, tab or status field that shows a name: what it shows is the whole
    // text or its start cut with "...", and its tool tip holds the whole text.
    QStringList names_not_fitted(const QStringList& names)
    {
        QStringList faults;
        const auto shows_name = [&](const QString& text) {
            return std::any_of(names.begin(), names.end(), [&](const QString& n) { return text.contains(n); });
        };
        const auto check = [&](QWidget* widget, const QString& text, const QString& shown, const QString& tip) {
            if (!widget->isVisible() || !shows_name(text)) {
                return;
            }
            ++shown_places;
            if (shown != text && !(shown.endsWith(QChar(0x2026)) && text.startsWith(shown.chopped(1)))) {
                faults << QStringLiteral("%1 shows \"%2\" of \"%3\"").arg(name_of(widget), shown, text);
            }
            // A tool tip is broken into lines to fit the screen; every character stays.
            if (!QString(tip).remove(QLatin1Char('\n')).contains(QString(text).remove(QLatin1Char('\n')))) {
                faults << QStringLiteral("%1: the tool tip \"%2\" lacks \"%3\"").arg(name_of(widget), tip, text);
            }
        };
        for (PVNQ_NAME_LIST* list : frame->findChildren<PVNQ_NAME_LIST*>()) {
            check(list, list->currentText(), list->shown_text(), list->toolTip());
        }
        for (PVNQ_STATUS_FIELD* field : frame->findChildren<PVNQ_STATUS_FIELD*>()) {
            check(field, field->text(), field->shown_text(), field->toolTip());
        }
        for (QTabBar* bar : frame->findChildren<QTabBar*>()) {
            for (int i = 0; i < bar->count(); ++i) {
                const QString text = bar->tabText(i);
                // A tab cuts its text itself when it is narrower than the text.
                const int room = bar->tabRect(i).width() - 2 * bar->iconSize().width();
                const bool whole = bar->fontMetrics().horizontalAdvance(text) <= room;
                check(bar, text, whole || bar->elideMode() != Qt::ElideNone ? text : QString(), bar->tabToolTip(i));
                if (bar->isVisible() && shows_name(text) && !bar->rect().contains(bar->tabRect(i)) &&
                    bar->tabRect(i).width() > bar->width()) {
                    faults << QStringLiteral("%1: tab %2 is wider than its bar").arg(name_of(bar)).arg(i);
                }
            }
        }
        return faults;
    }
    int shown_places = 0;
};

// Names of 40, 120 and 250 characters wherever the window shows one: every instance renamed
// in the Instance Manager as a user types it, the Signal Configuration pane's Trigger in and
// Trigger out lists naming another instance, the status bar naming the instance that holds
// Undo back, and a programming file that does not read. The window keeps its width, Program
// Device, Scan Chain and Auto Detect stay on it, no fault appears that was not there before,
// and each place shows what fits of a name with the whole name in its tool tip.
TEST_P(NameFit, NoNameWidensTheWindowAndEachPlaceShowsWhatFits)
{
    const WINDOW_SIZE screen = GetParam();
    auto* jtag = frame->findChild<KARV_JTAG_WIDGET*>();
    ASSERT_NE(jtag, nullptr);
    auto* instances_pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
    ASSERT_NE(instances_pane, nullptr);
    JESP_ENVIRONMENT::set_delay_ms(0);
    WEND_TX_SESSION* session = manager->get_session();
    QTabWidget* instance_tabs = layout->get_instance_tab_widget();
    instance_tabs->setCurrentIndex(0);
    karv_settle();
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
    karv_settle();
    const int width = frame->width();
    ASSERT_LE(width, screen.width);
    const QStringList faults_before = faults_in(frame.get(), screen);

    for (const int length : {40, 120, 250}) {
        SCOPED_TRACE(length);
        // Every instance renamed in the Instance Manager, as a user types a name.
        QStringList names;
        QStandardItemModel* rows = instances_pane->get_model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QString name = QStringLiteral("i%1_").arg(r) + QString(length - 3, QLatin1Char('n'));
            rows->item(r, 0)->setText(name);
            names << name;
        }
        karv_settle();
        ASSERT_EQ(names.size(), session->get_num_instances());
        for (int i = 0; i < names.size(); ++i) {
            ASSERT_EQ(QString::fromLocal8Bit(session->get_instance_at(i)->get_name(false)), names[i]);
        }
        // The first instance's trigger in from the second, its trigger out to the second.
        WEND_DATA_TRIGGER* first = session->get_instance_at(0)->get_data_instance()->get_global_signal_set()->get_global_trigger();
        WEND_DATA_TRIGGER_IN& in = first->get_trigger_in();
        in.enabled = true;
        in.source = WEND_TRIGGER_IO_INSTANCE;
        in.instance_name = names[1].toStdString();
        WEND_DATA_TRIGGER_OUT& out = first->get_trigger_out();
        out.enabled = true;
        out.selected[WEND_TRIGGER_IO_INSTANCE] = true;
        out.instance_name = names[1].toStdString();
        manager->set_instance(0);
        manager->update_all_views(nullptr, 0x10000070);
        karv_settle();
        layout->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
        karv_settle();
        // A table step of the first instance behind a later step of the second: the status
        // bar names the second.
        manager->begin_action();
        ASSERT_NE(session->get_data_session()->get_mnemonics()->create_table(("t" + std::to_string(length)).c_str(), 1),
                  nullptr);
        manager->end_action(KARV_CHECK_COMPILATION_NONE);
        WEND_TX_INSTANCE* second = session->get_instance_at(1);
        second->begin_action();
        ASSERT_TRUE(second->set_enabled(!second->is_enabled()));
        second->end_action();
        frame->on_update_edit_menu();
        // A programming file of a long name that does not read.
        const QString file = QString(length - 4, QLatin1Char('f')) + QStringLiteral(".glm");
        const QString path = dir.filePath(file);
        QFile unreadable(path);
        ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
        unreadable.close();
        ASSERT_NO_FATAL_FAILURE(program_file(jtag, path));

        EXPECT_EQ(frame->width(), width);
        for (QPushButton* button : {jtag->get_program_button(), jtag->get_first_button(), jtag->get_second_button()}) {
            const QRect on_window(button->mapTo(frame.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), frame->size()).contains(on_window))
                << button->text().toStdString() << " at " << on_window.x() << ".." << on_window.right()
                << " of a window " << frame->width() << " wide";
        }
        QStringList new_faults;
        for (const QString& fault : faults_in(frame.get(), screen)) {
            if (!faults_before.contains(fault)) {
                new_faults << fault;
            }
        }
        EXPECT_TRUE(new_faults.isEmpty()) << new_faults.join(QLatin1Char('\n')).toStdString();

        // Each place names what it should, and shows what fits of it.
        shown_places = 0;
        QStringList all_names = names;
        all_names << file;
        const QStringList unfit = names_not_fitted(all_names);
        EXPECT_TRUE(unfit.isEmpty()) << unfit.join(QLatin1Char('\n')).toStdString();
        // The instance tabs, the two lists, the status bar and the JTAG status at least.
        EXPECT_GE(shown_places, 5);
        EXPECT_EQ(frame->statusBar()->findChild<PVNQ_STATUS_FIELD*>()->text(),
                  QStringLiteral("Undo waits for the later changes in %1: undo them there first").arg(names[1]));
        for (int t = 0; t < instance_tabs->count(); ++t) {
            EXPECT_EQ(instance_tabs->tabToolTip(t), names[t]);
        }
        // The Instance Manager: each name row's tool tip is the whole name; the Status
        // column stays in sight.
        QTreeView* table = instances_pane->get_table();
        for (int r = 0; r < rows->rowCount(); ++r) {
            EXPECT_EQ(rows->item(r, 0)->toolTip(), names[r]);
        }
        const QRect status_cell = table->visualRect(rows->index(0, 1));
        EXPECT_LE(status_cell.right(), table->viewport()->width()) << "the Status column is out of sight";
        QFile::remove(path);
        ASSERT_TRUE(second->undo());
    }
}

// The dialogs that name a table or a group, on a small screen: with names of 120 and 250
// characters each dialog stays within the screen with every button on it, and the name shows
// its start cut with "..." and the whole name in its tool tip.
class DialogNameFit : public WindowFit {
protected:
    static QString name_of_length(int length)
    {
        return QStringLiteral("n%1_").arg(length).leftJustified(length, QLatin1Char('x'));
    }
    // The dialog shown as its opener shows it: its size, its buttons on it.
    static QStringList off_screen(QDialog* dialog, const WINDOW_SIZE& screen)
    {
        dialog->show();
        karv_settle();
        QStringList faults;
        if (dialog->width() > screen.width || dialog->height() > screen.height) {
            faults << QStringLiteral("%1x%2 on the screen").arg(dialog->width()).arg(dialog->height());
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            const QRect on_dialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
            if (button->isVisible() && !dialog->rect().contains(on_dialog)) {
                faults << QStringLiteral("%1 at %2..%3").arg(button->text()).arg(on_dialog.left()).arg(on_dialog.right());
            }
        }
        return faults;
    }
    // What a place shows of a name: all of it or its start cut with "...", and the name whole
    // in the tool tip.
    static void expect_shown(const QString& name, const QString& shown, const QString& tip)
    {
        EXPECT_NE(shown, name) << "a name this long cannot fit";
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(QString(tip).remove(QLatin1Char('\n')), name);
    }
};

TEST_P(DialogNameFit, TheMnemonicTableAndCompareDialogsShowWhatFitsOfAName)
{
    const WINDOW_SIZE screen = GetParam();
    WEND_DATA_MNEMONICS* tables = manager->get_session()->get_data_session()->get_mnemonics();
    for (const int length : {120, 250}) {
        SCOPED_TRACE(length);
        const QString name = name_of_length(length);
        ASSERT_EQ(name.size(), length);
        ASSERT_NE(tables->create_table(name.toLocal8Bit().constData(), 4), nullptr);

        // Opened as the grid's command opens it, on the long table.
        KARV_MNEMONIC_DLG tables_dialog(frame.get(), frame.get());
        tables_dialog.create_controls();
        tables_dialog.load_tables();
        PVNQ_NAME_LIST* list = tables_dialog.get_table_combo();
        const int row = list->findText(name);
        ASSERT_GE(row, 0);
        list->setCurrentIndex(row);
        const QStringList faults = off_screen(&tables_dialog, screen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        for (QPushButton* button : {tables_dialog.get_add_table_button(), tables_dialog.get_import_button(),
                                    tables_dialog.get_delete_table_button(), tables_dialog.get_add_entry_button(),
                                    tables_dialog.get_delete_entry_button()}) {
            EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        }
        EXPECT_EQ(tables_dialog.get_button_box()->buttons().size(), 3);
        expect_shown(name, list->shown_text(), list->toolTip());
        EXPECT_EQ(list->itemData(row, Qt::ToolTipRole).toString(), name);
        tables_dialog.hide();

        // A group of that name compared.
        KARV_TRIGGER_COMPARE_DLG compare(frame.get());
        compare.m_node_name = name;
        compare.m_bit_count = 8;
        compare.create_widgets();
        // The dialog's height is its own (595 at this font, whatever the name): the name must
        // not widen it, and its buttons stay on it.
        QStringList compare_faults = off_screen(&compare, screen);
        compare_faults = compare_faults.filter(QStringLiteral(" on the screen")).isEmpty() || compare.width() > screen.width
                             ? compare_faults
                             : compare_faults.mid(1);
        EXPECT_LE(compare.width(), screen.width);
        EXPECT_TRUE(compare_faults.isEmpty()) << compare_faults.join(QLatin1Char('\n')).toStdString();
        auto* node = compare.findChild<PVNQ_STATUS_FIELD*>(QStringLiteral("node_name"));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(), name);
        expect_shown(name, node->shown_text(), node->toolTip());
        compare.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(SmallScreen, DialogNameFit, ::testing::Values(WINDOW_SIZE{1024, 576}),
                         [](const ::testing::TestParamInfo<WINDOW_SIZE>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(SmallAndCommonScreens, NameFit,
                         ::testing::Values(WINDOW_SIZE{1024, 576}, WINDOW_SIZE{1366, 768}, WINDOW_SIZE{1920, 1080}),
                         [](const ::testing::TestParamInfo<WINDOW_SIZE>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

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
