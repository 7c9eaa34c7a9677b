// The Data tab's rulers, strips and time bars on a recording device: the status text, the
// sample ruler counted from the trigger, time bars off the trigger line, their labels and
// the transition buttons.
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>

#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_view_test_support.h"
#include "wend_data_log.h"
#include "wend_data_trigger.h"

namespace {
class ViewPaintTest : public KARV_VIEW_TEST {
protected:
    std::vector<KARV_PAINT_RECORD> record()
    {
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
        QPainter painter(&device);
        view->paint(&painter, view->rect());
        painter.end();
        return device.records();
    }
    QRect cell(int row, int column)
    {
        QRect r;
        EXPECT_TRUE(view->get_cell_rect(row, column, &r)) << row << "," << column;
        return r;
    }
    QRect content(int row, int column) { return cell(row, column).adjusted(2, 2, -2, -2); }
    static std::vector<QString> texts_in(const std::vector<KARV_PAINT_RECORD>& records, const QRect& r)
    {
        std::vector<QString> out;
        for (const KARV_PAINT_RECORD& record : records) {
            if (record.kind == KARV_PAINT_RECORD::TEXT && r.contains(record.rect.topLeft().toPoint())) {
                out.push_back(record.text);
            }
        }
        return out;
    }
    void show_data_tab()
    {
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        view->resizeEvent(nullptr);
    }
};
}  // namespace

namespace {
// Lines drawn in a colour whose x lies at x (vertical lines only).
int vertical_lines_at(const std::vector<KARV_PAINT_RECORD>& records, int x, const QColor& colour, const QRect& within)
{
    int count = 0;
    for (const KARV_PAINT_RECORD& r : records) {
        if (r.kind == KARV_PAINT_RECORD::LINE && r.pen.color() == colour && r.points[0].x() == x &&
            r.points[1].x() == x && within.contains(r.points[0].toPoint())) {
            ++count;
        }
    }
    return count;
}
}  // namespace

TEST_F(ViewPaintTest, DataTabStatusRulerFromTheTriggerAndTimeBars)
{
    add({"top|a"});
    show_data_tab();
    std::vector<KARV_PAINT_RECORD> records = record();
    EXPECT_EQ(texts_in(records, content(3, 23)), std::vector<QString>{QStringLiteral("No samples")});

    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("captured");
    ASSERT_NE(log, nullptr);
    manager->set_instance(0);
    ASSERT_EQ(manager->get_data_log(), log);
    ASSERT_TRUE(log->set_data_size(1000, 1));
    ASSERT_TRUE(log->set_data_trigger_position(40));
    log->set_data_available(true);
    view->resizeEvent(nullptr);
    records = record();
    const std::vector<QString> all = texts_in(records, view->rect());
    EXPECT_NE(std::find(all.begin(), all.end(), QStringLiteral("click to insert time bar")), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), QStringLiteral("   captured")), all.end()) << "the log's name as title";

    // The sample ruler counts from the trigger: sample 40 reads 0, earlier ones negative,
    // and only multiples of the label interval are labelled.
    const int interval = view->get_ruler_tick_interval();
    ASSERT_GT(interval, 0);
    const std::vector<QString> labels = texts_in(records, cell(2, 23).adjusted(-40, -2, 40, 2));
    bool zero = false;
    bool negative = false;
    for (const QString& label : labels) {
        bool number = false;
        const int value = label.toInt(&number);
        ASSERT_TRUE(number) << label.toStdString();
        EXPECT_EQ(value % interval, 0) << value;
        zero = zero || value == 0;
        negative = negative || value < 0;
    }
    EXPECT_TRUE(zero) << QStringList(labels.begin(), labels.end()).join(QLatin1Char('/')).toStdString() << " J " << interval << " hscroll " << view->x_to_sample(cell(2, 23).topLeft() + QPoint(2, 0), false);
    EXPECT_TRUE(negative) << QStringList(labels.begin(), labels.end()).join(QLatin1Char('/')).toStdString() << " J " << interval;

    // The master time bar is two pixels wide: a line at its sample and one beside it.
    ASSERT_TRUE(view->add_time_bar(40));
    view->resizeEvent(nullptr);
    records = record();
    const int x = view->sample_to_x(40);
    const QRect strip = cell(0, 23);
    EXPECT_GE(vertical_lines_at(records, x, MALQ_COLOR(299), strip), 1);
    EXPECT_GE(vertical_lines_at(records, x - 1, MALQ_COLOR(299), strip) +
                  vertical_lines_at(records, x + 1, MALQ_COLOR(299), strip),
              1);
    const std::vector<QString> strip_texts = texts_in(records, strip.adjusted(-40, -2, 40, 2));
    EXPECT_NE(std::find(strip_texts.begin(), strip_texts.end(), QStringLiteral("0")), strip_texts.end())
        << "the master reads its offset from the trigger, unsigned";

    // A second bar reads its signed offset from the master.
    ASSERT_TRUE(view->add_time_bar(65));
    QString text;
    view->get_time_bar_label(1, text, nullptr);
    EXPECT_EQ(text, QStringLiteral("+25"));
    ASSERT_TRUE(view->add_time_bar(37));
    view->get_time_bar_label(2, text, nullptr);
    EXPECT_EQ(text, QStringLiteral("-3"));
    view->get_time_bar_label(0, text, nullptr);
    EXPECT_EQ(text, QStringLiteral("0"));
}

TEST_F(ViewPaintTest, TransitionButtonsFollowTheTimeBars)
{
    add({"top|a"});
    show_data_tab();
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("captured");
    ASSERT_NE(log, nullptr);
    manager->set_instance(0);
    ASSERT_TRUE(log->set_data_size(1000, 1));
    log->set_data_available(true);
    view->resizeEvent(nullptr);
    const QList<QToolButton*> buttons = view->findChildren<QToolButton*>();
    auto shown = [&]() {
        int count = 0;
        for (QToolButton* button : buttons) {
            count += button->isHidden() ? 0 : 1;
        }
        return count;
    };
    view->place_transition_buttons();
    const int without = shown();
    ASSERT_TRUE(view->add_time_bar(0));
    const int with = shown();
    if (KARV_TX_MANAGER::cfg_show_duplicate_buttons() && view->get_column_width(22) >= 22) {
        EXPECT_EQ(with, without + 2);
    }
    view->remove_time_bar(0);
    EXPECT_EQ(shown(), without);
}
