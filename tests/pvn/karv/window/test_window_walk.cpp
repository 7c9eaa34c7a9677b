// The main window as the program opens it on common screens, on the example and on a new
// session (an instance created, four trigger levels, nodes typed by their design names), at 9
// and 11 points, and at 13 on 1366x768; run again at 120 dpi and at scale factor 2. Nothing is
// cut: no widget's text, no Instance Manager cell, none of the grid's painted headers, level
// choices or node names (in a new session also under each storage qualifier with columns of
// its own); the Instance Manager shows its rows; the panes below the grid show two whole lines
// at least; and the node grid shows at least 12 node rows at 1366x768 (10 at 13 points) and 18
// from 1600x900 up, on its Setup and its Data tab.
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QPainter>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_log_widget.h"
#include "glnd_project.h"
#include "jesp_control.h"
#include "jesp_environment.h"
#include "malq_action.h"
#include "malq_message_box.h"
#include "nodes/karv_hierarchy_widget.h"
#include "rilt_app.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "support/karv_window_fit_test_support.h"
#include "view/karv_view.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"

namespace {
struct WALK_CASE {
    WINDOW_SIZE screen;
    bool example;  // else a new session
    int points;
};

std::string case_name(const WALK_CASE& c)
{
    return std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + (c.example ? "_example" : "_new") +
           "_" + std::to_string(c.points) + "pt";
}

// Node rows the grid must show on a screen: none asked below 1366x768.
int rows_wanted(const WINDOW_SIZE& screen, int points)
{
    if (screen.width >= 1600 && screen.height >= 900) {
        return 18;
    }
    if (screen.width < 1366 || screen.height < 768) {
        return 0;
    }
    return points >= 13 ? 10 : 12;
}

// Texts the grid paints into a clip that does not hold them whole: "text (where, what room)".
QStringList cut_painted_texts(KARV_VIEW* view)
{
    KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height(), view->logicalDpiY());
    QPainter painter(&device);
    painter.setFont(view->font());
    view->paint(&painter, view->rect());
    painter.end();
    QStringList cut;
    for (const KARV_PAINT_RECORD& record : device.records()) {
        if (record.kind != KARV_PAINT_RECORD::TEXT || record.clip.isNull() || record.text.trimmed().isEmpty()) {
            continue;
        }
        // The ink of the text, drawn from its baseline's start.
        const QFontMetricsF metrics(record.font, &device);
        const double left = record.rect.left();
        const double baseline = record.rect.top();
        const QRectF ink = metrics.boundingRect(record.text).translated(left, baseline);
        // Half a pixel of rounding either way.
        if (ink.left() < record.clip.left() - 0.5 || ink.right() > record.clip.right() + 0.5 ||
            ink.top() < record.clip.top() - 0.5 || ink.bottom() > record.clip.bottom() + 0.5) {
            cut << QStringLiteral("\"%1\" at %2,%3 (%4x%5 ink in %6x%7 at %8,%9)")
                       .arg(record.text)
                       .arg(left)
                       .arg(baseline)
                       .arg(ink.width())
                       .arg(ink.height())
                       .arg(record.clip.width())
                       .arg(record.clip.height())
                       .arg(record.clip.left())
                       .arg(record.clip.top());
        }
    }
    return cut;
}

// The level-type lists of the grid's header: every choice must read whole, not only the one shown.
QStringList cut_level_choices(KARV_VIEW* view)
{
    QStringList cut;
    for (int level = -3; level < 10; ++level) {
        QComboBox* combo = view->get_level_combo(level);
        if (combo == nullptr || !combo->isVisible()) {
            continue;
        }
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                           combo);
        for (int i = 0; i < combo->count(); ++i) {
            const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            if (needed > field.width()) {
                cut << QStringLiteral("level %1: \"%2\" (%3 > %4)")
                           .arg(level + 1)
                           .arg(combo->itemText(i))
                           .arg(needed)
                           .arg(field.width());
            }
        }
    }
    return cut;
}

// Level choices that no position of the grid's horizontal scroll bar brings whole into view
// left of its vertical scroll bar. The bar is left at its end.
QStringList level_choices_out_of_reach(KARV_VIEW* view)
{
    QScrollBar* horizontal = nullptr;
    int right = view->width();
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        if (!bar->isVisible()) {
            continue;
        }
        if (bar->orientation() == Qt::Horizontal) {
            horizontal = bar;
        } else {
            right = bar->x();
        }
    }
    if (horizontal != nullptr) {
        horizontal->setValue(horizontal->maximum());
        QCoreApplication::processEvents();
    }
    QStringList cut;
    for (int level = -3; level < 10; ++level) {
        QComboBox* combo = view->get_level_combo(level);
        // At the scroll bar's end a choice left of the view was whole at a smaller value.
        if (combo != nullptr && combo->isVisible() && combo->geometry().right() >= right) {
            cut << QStringLiteral("level %1: \"%2\" at %3..%4 of %5")
                       .arg(level + 1)
                       .arg(combo->currentText())
                       .arg(combo->x())
                       .arg(combo->geometry().right())
                       .arg(right);
        }
    }
    return cut;
}

// Node rows the grid has room for between the headers and its lower edge (or its scroll
// bar), at the pitch of its first shown node row.
int node_rows_with_room(KARV_VIEW* view)
{
    int bottom = view->height();
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal && bar->isVisible()) {
            bottom = bar->y();
        }
    }
    for (int node = 0; node < view->get_node_row_count(); ++node) {
        QRect cell;
        if (view->get_cell_rect(node + 3, 2, &cell)) {
            return (bottom - cell.top()) / view->get_row_height(node + 3);
        }
    }
    return 0;
}

// Cells of a table that show their text cut (elided): "text (needed > room)".
QStringList cut_cells(QTreeView* table)
{
    QStringList cut;
    const QAbstractItemModel* model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const int needed = table->sizeHintForIndex(index).width();
            const int room = table->visualRect(index).width();
            if (!index.data().toString().trimmed().isEmpty() && needed > room) {
                cut << QStringLiteral("row %1: \"%2\" (%3 > %4)").arg(row).arg(index.data().toString()).arg(needed).arg(room);
            }
        }
    }
    return cut;
}

// The list of the shown pane of a kind below the grid.
template <typename PANE>
QTreeView* shown_tree(QWidget* window)
{
    for (PANE* pane : window->findChildren<PANE*>()) {
        if (pane->isVisible()) {
            return pane->get_tree_view();
        }
    }
    return nullptr;
}

class WindowWalk : public ::testing::TestWithParam<WALK_CASE> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous_font = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), GetParam().points));
        tarq_set_settings_file(dir.filePath(QStringLiteral("settings.ini")));
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_PROJECT, &error)) << error;
    }
    void TearDown() override
    {
        frame.reset();
        glnd_close_project();
        malq_set_message_box_hook(previous_hook);
        tarq_set_settings_file(QString());
        QApplication::setFont(previous_font);
    }

    // The window at the size the program opens it at on the case's screen.
    void open()
    {
        const QSize size = rilt_first_window_size(QSize(GetParam().screen.width, GetParam().screen.height));
        if (GetParam().example) {
            frame = karv_open_standalone_window(EXAMPLE_SESSION, size.width(), size.height());
            ASSERT_NE(frame, nullptr);
            return;
        }
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_faults(JESP_ENVIRONMENT::FAULTS());
        frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        frame->new_file();
        frame->resize(size);
        frame->show();
        karv_settle();
        KARV_TX_MANAGER* manager = frame->get_tx_manager();
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, true);
        karv_settle();
        QAction* create = manager->get_action(MALQ_ACTION_INSTANCE_ADD);
        ASSERT_TRUE(create->isEnabled());
        create->trigger();
        karv_settle();
        // Names typed as the design spells them; buses come in with their members.
        // Four levels: the grid's header then holds four level choices side by side.
        manager->set_trigger_level(QStringLiteral("4"));
        karv_settle();
        for (const char* name : {"demo_top|uart|baud_cnt", "demo_top|timer|count", "demo_top|cpu|W_pc"}) {
            ASSERT_TRUE(manager->insert_node(QString::fromLatin1(name), WEND_TAP_PRE_SYNTHESIS)) << name;
        }
        manager->update_all_views(nullptr, KARV_HINT_CONTENT | 0xff);
        karv_settle();
    }

    QTemporaryDir dir;
    QFont previous_font;
    MALQ_MESSAGE_BOX_HOOK previous_hook = nullptr;
    std::unique_ptr<KARV_FRAME_WND> frame;
};

TEST_P(WindowWalk, NothingIsCutAndTheGridHasTheRoom)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const WALK_CASE& walk = GetParam();
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    KARV_VIEW* view = layout->get_view();
    QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    const int wanted = rows_wanted(walk.screen, walk.points);
    QTreeView* instance_table = frame->findChild<KARV_INSTANCE_WIDGET*>()->get_table();
    const QFontMetrics names(view->font(), view);
    for (int tab : {1, 0}) {
        tabs->setCurrentIndex(tab);
        karv_settle();
        const std::string where = case_name(walk) + ", " + tabs->tabText(tab).toStdString();
        const QStringList faults =
            faults_in(frame.get(), walk.screen) + rows_out_of_sight(instance_table) + cut_cells(instance_table);
        EXPECT_TRUE(faults.isEmpty()) << where << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        QStringList lists;
        for (QComboBox* combo : frame->findChildren<QComboBox*>()) {
            if (combo->isVisible() && combo->isEnabled()) {
                lists << cut_list_choices(combo);
            }
        }
        EXPECT_TRUE(lists.isEmpty()) << where << ", open lists:\n" << lists.join(QLatin1Char('\n')).toStdString();
        const QStringList painted = cut_painted_texts(view) + cut_level_choices(view);
        EXPECT_TRUE(painted.isEmpty()) << where << ", the grid:\n" << painted.join(QLatin1Char('\n')).toStdString();

        QRect first;
        ASSERT_TRUE(view->get_cell_rect(3, 2, &first)) << where;
        // A row holds a name of the font whole, with room for its frame.
        EXPECT_GE(first.height(), names.height() + 2) << where;
        for (QTreeView* list : {shown_tree<KARV_HIERARCHY_WIDGET>(frame.get()), shown_tree<KARV_LOG_WIDGET>(frame.get())}) {
            ASSERT_NE(list, nullptr) << where;
            EXPECT_GE(list->viewport()->height(), 2 * list->sizeHintForRow(0))
                << where << ": " << list->parentWidget()->metaObject()->className();
        }
        EXPECT_GE(node_rows_with_room(view), wanted) << where << ": grid " << view->width() << "x" << view->height()
                                                     << ", window " << frame->width() << "x" << frame->height();
    }
}

// A new session's four level choices with more node rows than the grid shows: the columns
// scroll far enough to bring the last one whole into view beside the vertical scroll bar
// (where the grid shows every row, beside the grid's edge).
class LevelChoicesWalk : public WindowWalk {};

TEST_P(LevelChoicesWalk, EachComesWholeIntoView)
{
    ASSERT_NO_FATAL_FAILURE(open());
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    for (const char* name : {"demo_top|uart_rx", "demo_top|uart_tx", "demo_top|trig_out", "demo_top|led", "demo_top|gpio",
                             "demo_top|cpu|W_iw", "demo_top|mem|addr", "demo_top|mem|wdata", "demo_top|mem|we",
                             "demo_top|mem|re", "demo_top|ctrl|go", "demo_top|ctrl|done", "demo_top|timer|tick",
                             "demo_top|timer|prescale", "demo_top|uart|tx_busy", "demo_top|uart|rx_ready"}) {
        ASSERT_TRUE(manager->insert_node(QString::fromLatin1(name), WEND_TAP_PRE_SYNTHESIS)) << name;
    }
    manager->update_all_views(nullptr, KARV_HINT_CONTENT | 0xff);
    karv_settle();
    KARV_VIEW* view = frame->get_layout_widget()->get_view();
    frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
    karv_settle();
    QScrollBar* vertical = nullptr;
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical && bar->isVisible()) {
            vertical = bar;
        }
    }
    // Larger screens show every row.
    if (GetParam().screen.width <= 1366) {
        ASSERT_NE(vertical, nullptr) << case_name(GetParam()) << ": the grid shows every row";
    }
    const QStringList hidden = level_choices_out_of_reach(view);
    EXPECT_TRUE(hidden.isEmpty()) << case_name(GetParam()) << ", grid " << view->width() << " wide:\n"
                                  << hidden.join(QLatin1Char('\n')).toStdString();
}

// A new session's storage qualifier of each type with columns of its own in the grid: their
// "Storage Qualifier" title, their texts and their lists read whole.
class StorageQualifierWalk : public WindowWalk {};

TEST_P(StorageQualifierWalk, ItsColumnsReadWhole)
{
    ASSERT_NO_FATAL_FAILURE(open());
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    KARV_VIEW* view = frame->get_layout_widget()->get_view();
    QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    karv_settle();
    for (const char* type : {"Transitional", "Conditional", "Start/Stop"}) {
        manager->set_storage_qualifier_type(QString::fromLatin1(type));
        karv_settle();
        QString shown;
        ASSERT_TRUE(manager->get_storage_qualifier_type(&shown, -1));
        ASSERT_EQ(shown, QString::fromLatin1(type));
        const std::string where = case_name(GetParam()) + ", " + type;
        const QStringList painted = cut_painted_texts(view) + cut_level_choices(view);
        EXPECT_TRUE(painted.isEmpty()) << where << ", the grid:\n" << painted.join(QLatin1Char('\n')).toStdString();
        QStringList lists;
        for (int level = -3; level < 0; ++level) {
            if (view->get_level_combo(level)->isVisible()) {
                lists << cut_list_choices(view->get_level_combo(level));
            }
        }
        EXPECT_TRUE(lists.isEmpty()) << where << ", open lists:\n" << lists.join(QLatin1Char('\n')).toStdString();
    }
}

std::vector<WALK_CASE> walk_cases()
{
    // At 120 dpi (the run with QT_FONT_DPI set) the program's 9 points.
    const bool large_dpi = qEnvironmentVariableIntValue("QT_FONT_DPI") > 96;
    std::vector<WALK_CASE> cases;
    for (WINDOW_SIZE screen : {WINDOW_SIZE{1024, 576}, WINDOW_SIZE{1366, 768}, WINDOW_SIZE{1600, 900},
                               WINDOW_SIZE{1920, 1080}}) {
        for (bool example : {true, false}) {
            for (int points : {9, 11, 13}) {
                const bool laptop = screen.width == 1366 && screen.height == 768;
                if (points == 9 || (!large_dpi && (points == 11 || laptop))) {
                    cases.push_back({screen, example, points});
                }
            }
        }
    }
    return cases;
}

// A Run through the Instance Manager: the new capture is the Data Log pane's current,
// selected item and lies inside the pane's viewport, for the active instance and for
// another one once its tab is chosen.
class DataLogAfterRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tarq_set_settings_file(dir.filePath(QStringLiteral("settings.ini")));
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        const QString session = dir.filePath(QStringLiteral("demo.lmq"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLE_SESSION), session));
        QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner);
        const QSize size = rilt_first_window_size(QSize(1366, 768));
        frame = karv_open_standalone_window(session.toLocal8Bit().constData(), size.width(), size.height());
        ASSERT_NE(frame, nullptr);
        JESP_ENVIRONMENT::set_delay_ms(0);
        manager = frame->get_tx_manager();
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        frame.reset();
        JESP_CONTROL::stop_all_and_join();
        JESP_ENVIRONMENT::use_default();
        malq_set_message_box_hook(previous_hook);
        tarq_set_settings_file(QString());
    }
    // Selects the instance's row, as a click does, and runs it to its end.
    void run(int instance)
    {
        QItemSelectionModel* selection = pane->get_table()->selectionModel();
        selection->clearSelection();
        QStandardItemModel* model = pane->get_model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == instance) {
                selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        ASSERT_TRUE(selection->hasSelection()) << instance;
        pane->on_tools_go();
        QElapsedTimer clock;
        clock.start();
        while (JESP_CONTROL::get_running_count() != 0 || manager->is_any_instance_acquiring()) {
            ASSERT_LT(clock.elapsed(), 20000) << "run of " << instance;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        karv_settle();
    }
    // The newest log of the instance, as the session holds it.
    QStringList newest_log_path(int instance)
    {
        WEND_TX_INSTANCE* tx = manager->get_session()->get_instance_at(instance);
        WEND_DATA_SIGNAL_SET* set = tx->get_data_instance()->get_global_signal_set();
        WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
        if (trigger->get_num_logs() == 0) {
            return {};
        }
        return {QString::fromLocal8Bit(tx->get_name()), QString::fromLocal8Bit(set->get_name()),
                QString::fromLocal8Bit(trigger->get_name()),
                QString::fromLocal8Bit(trigger->get_log_at(trigger->get_num_logs() - 1)->get_name())};
    }
    void expect_shown_and_selected(const QStringList& path, const std::string& where)
    {
        KARV_LOG_WIDGET* shown = nullptr;
        for (KARV_LOG_WIDGET* log : frame->findChildren<KARV_LOG_WIDGET*>()) {
            if (log->isVisible()) {
                shown = log;
            }
        }
        ASSERT_NE(shown, nullptr) << where;
        QTreeView* tree = shown->get_tree_view();
        const QModelIndex current = tree->currentIndex();
        EXPECT_EQ(current.data(KARV_LOG_WIDGET::PATH_ROLE).toStringList(), path) << where;
        EXPECT_TRUE(tree->selectionModel()->isSelected(current)) << where;
        const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
        EXPECT_EQ(selected.size(), 1) << where;
        const QRect item = tree->visualRect(current);
        EXPECT_FALSE(item.isEmpty()) << where;
        EXPECT_TRUE(tree->viewport()->rect().contains(item)) << where << ": item at " << item.y() << ", viewport "
                                                             << tree->viewport()->height() << " high";
    }

    QTemporaryDir dir;
    MALQ_MESSAGE_BOX_HOOK previous_hook = nullptr;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_INSTANCE_WIDGET* pane = nullptr;
};

TEST_F(DataLogAfterRun, TheNewLogIsSelectedAndInView)
{
    const int active = manager->get_current_instance_index();
    // Runs enough that the newest log lies below the pane's first lines.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(run(active));
        const QStringList path = newest_log_path(active);
        ASSERT_EQ(path.size(), 4);
        ASSERT_NO_FATAL_FAILURE(expect_shown_and_selected(path, "active instance, run " + std::to_string(i + 1)));
    }
    // Another instance, then its tab.
    WEND_TX_SESSION* session = manager->get_session();
    ASSERT_GT(session->get_num_instances(), 2);
    const int other = active == 2 ? 1 : 2;
    ASSERT_NO_FATAL_FAILURE(run(other));
    ASSERT_NO_FATAL_FAILURE(run(other));
    QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
    ASSERT_NE(tabs, nullptr);
    const QString name = QString::fromLocal8Bit(session->get_instance_at(other)->get_name());
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == name) {
            tabs->setCurrentIndex(tab);
        }
    }
    karv_settle();
    ASSERT_EQ(manager->get_current_instance_index(), other);
    ASSERT_NO_FATAL_FAILURE(expect_shown_and_selected(newest_log_path(other), "the other instance's tab"));
}

// The user's steps on the example: with demo_tap's tab showing, adv_tap's row is chosen in the
// Instance Manager and run; only then is adv_tap's tab shown, for the first time. The example
// stores no log of adv_tap, so its Data Log lists the capture as log_1, current and selected;
// a run with the tab showing adds log_2 and keeps log_1 and its samples.
TEST_F(DataLogAfterRun, ARunOfAnInstanceWhoseTabWasNeverShownListsItsCapture)
{
    WEND_TX_SESSION* session = manager->get_session();
    QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
    ASSERT_NE(tabs, nullptr);
    int adv = -1;
    int adv_tab = -1;
    for (int i = 0; i < session->get_num_instances(); ++i) {
        if (std::string(session->get_instance_at(i)->get_name()) == "adv_tap") {
            adv = i;
        }
    }
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == QLatin1String("adv_tap")) {
            adv_tab = tab;
        }
    }
    ASSERT_NE(adv, -1);
    ASSERT_NE(adv_tab, -1);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String("demo_tap"));
    WEND_DATA_SIGNAL_SET* set = session->get_instance_at(adv)->get_data_instance()->get_global_signal_set();
    WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
    ASSERT_EQ(session->get_instance_at(adv)->get_data_instance()->get_num_signal_sets(), 1);
    ASSERT_EQ(set->get_num_triggers(), 1);
    ASSERT_EQ(trigger->get_num_logs(), 0) << "the example stores a log of adv_tap";
    // The shown Data Log's log names, in the order it lists them.
    auto listed = [this] {
        QStringList names;
        for (KARV_LOG_WIDGET* pane : frame->findChildren<KARV_LOG_WIDGET*>()) {
            if (!pane->isVisible()) {
                continue;
            }
            const QAbstractItemModel* model = pane->get_tree_view()->model();
            const QModelIndexList all = model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("*"), -1,
                                                     Qt::MatchWildcard | Qt::MatchRecursive);
            for (const QModelIndex& index : all) {
                if (index.data(KARV_LOG_WIDGET::PATH_ROLE).toStringList().size() == 4) {
                    names.append(index.data(Qt::DisplayRole).toString());
                }
            }
        }
        return names.join(QLatin1Char(' ')).toStdString();
    };
    auto path_of = [&](const char* log) {
        return QStringList{QStringLiteral("adv_tap"), QString::fromLocal8Bit(set->get_name()),
                           QString::fromLocal8Bit(trigger->get_name()), QLatin1String(log)};
    };

    ASSERT_NO_FATAL_FAILURE(run(adv));
    tabs->setCurrentIndex(adv_tab);
    karv_settle();
    ASSERT_EQ(manager->get_current_instance_index(), adv);
    EXPECT_EQ(listed(), "log_1");
    EXPECT_STREQ(manager->get_log(), "log_1");
    WEND_DATA_LOG* first = trigger->find_log("log_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->get_data_log(), first);
    EXPECT_TRUE(first->is_data_available());
    const int first_samples = first->get_data_sample_depth();
    EXPECT_GT(first_samples, 0);
    ASSERT_NO_FATAL_FAILURE(expect_shown_and_selected(path_of("log_1"), "adv_tap's tab shown after its run"));

    // Run again with its tab showing.
    ASSERT_NO_FATAL_FAILURE(run(adv));
    EXPECT_EQ(listed(), "log_1 log_2");
    EXPECT_STREQ(manager->get_log(), "log_2");
    ASSERT_NE(trigger->find_log("log_2"), nullptr);
    EXPECT_TRUE(trigger->find_log("log_2")->is_data_available());
    EXPECT_EQ(trigger->find_log("log_1"), first);
    EXPECT_TRUE(first->is_data_available());
    EXPECT_EQ(first->get_data_sample_depth(), first_samples);
    ASSERT_NO_FATAL_FAILURE(expect_shown_and_selected(path_of("log_2"), "adv_tap's second run"));
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, WindowWalk, ::testing::ValuesIn(walk_cases()),
                         [](const ::testing::TestParamInfo<WALK_CASE>& info) { return case_name(info.param); });
// The example's storage qualifiers are continuous: new sessions only.
std::vector<WALK_CASE> new_session_cases()
{
    std::vector<WALK_CASE> cases;
    for (const WALK_CASE& c : walk_cases()) {
        if (!c.example) {
            cases.push_back(c);
        }
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(CommonScreens, LevelChoicesWalk, ::testing::ValuesIn(new_session_cases()),
                         [](const ::testing::TestParamInfo<WALK_CASE>& info) { return case_name(info.param); });
INSTANTIATE_TEST_SUITE_P(CommonScreens, StorageQualifierWalk, ::testing::ValuesIn(new_session_cases()),
                         [](const ::testing::TestParamInfo<WALK_CASE>& info) { return case_name(info.param); });
}  // namespace
