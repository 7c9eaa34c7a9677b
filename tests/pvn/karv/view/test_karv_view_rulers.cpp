// The Data tab's rulers, strips and time bars on a recording device: the status texts, the
// sample ruler counted from the trigger and its ticks, segment and trigger lines, time bars
// off the trigger line, their labels and units, the Value title, the zoom band and the
// transition buttons.
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "quorin.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_paint_view_test_support.h"
#include "wend_data_log.h"
#include "wend_data_trigger.h"
#include "wend_tx_signal_set.h"

namespace {
// Drives a view and a capture log, has the view paint into a recording device, and checks the
// recorded texts and lines by colour, position and length. Most tests add a node, switch to the
// Data tab, build a log with capture() and call resizeEvent() directly before recording, so that
// the painted state follows the new data. Other tests skip the full paint and call one paint,
// placement or formatting method with chosen arguments. Cells are addressed by row and column: row
// 0 is the time-bar strip, 1 the segment ruler, 2 the sample ruler and 3 the first content row,
// while column 22 is the value column and 23 the one with the samples.
class ViewRulersTest : public KARV_PAINT_VIEW_TEST {};

// Lines drawn in a colour whose x lies at x (vertical lines only).
int vertical_lines_at(const std::vector<KARV_PAINT_RECORD>& records, int x, const QColor& colour, const QRect& within)
{
    int count = 0;
    for (const KARV_PAINT_RECORD& r : records) {
        // Both ends must have exactly this x, but only the start point has to lie in the
        // rectangle, so a line that begins inside and runs on below it is still counted.
        if (r.kind == KARV_PAINT_RECORD::LINE && r.pen.color() == colour && r.points[0].x() == x &&
            r.points[1].x() == x && within.contains(r.points[0].toPoint())) {
            ++count;
        }
    }
    return count;
}
}  // namespace

// Walks one view from no data to a capture and then to three time bars, so each step relies on the
// state left by the one before it.
TEST_F(ViewRulersTest, DataTabStatusRulerFromTheTriggerAndTimeBars)
{
    add({"top|a"});
    show_data_tab();
    std::vector<KARV_PAINT_RECORD> records = record();
    // The whole list is compared, so any further text in the content cell would fail the test too.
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
    // The cell is widened by 40 px on both sides and 2 px above and below, so that labels reaching
    // past the edges of the cell are still found.
    const std::vector<QString> labels = texts_in(records, cell(2, 23).adjusted(-40, -2, 40, 2));
    bool zero = false;
    bool negative = false;
    for (const QString& label : labels) {
        // toInt() returns 0 for text that is no number, which would pass for the trigger's label;
        // the flag is therefore checked before the value is used.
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
    // The second line of the master is accepted on either side here;
    // TimeBarOnASegmentLineSitsOnePixelAside pins it to the left.
    EXPECT_GE(vertical_lines_at(records, x - 1, MALQ_COLOR(299), strip) +
                  vertical_lines_at(records, x + 1, MALQ_COLOR(299), strip),
              1);
    const std::vector<QString> strip_texts = texts_in(records, strip.adjusted(-40, -2, 40, 2));
    EXPECT_NE(std::find(strip_texts.begin(), strip_texts.end(), QStringLiteral("0")), strip_texts.end())
        << "the master reads its offset from the trigger, unsigned";

    // A second bar reads its signed offset from the master.
    ASSERT_TRUE(view->add_time_bar(65));
    QString text;
    // Bars are indexed in the order they were added, and the first one is the master: bar 1 at
    // sample 65 reads 65 - 40 = +25, bar 2 at sample 37 reads 37 - 40 = -3.
    view->get_time_bar_label(1, text, nullptr);
    EXPECT_EQ(text, QStringLiteral("+25"));
    ASSERT_TRUE(view->add_time_bar(37));
    view->get_time_bar_label(2, text, nullptr);
    EXPECT_EQ(text, QStringLiteral("-3"));
    // The master has no other bar to count from, so its label is its distance from the trigger at
    // sample 40, here 0 and without a sign.
    view->get_time_bar_label(0, text, nullptr);
    EXPECT_EQ(text, QStringLiteral("0"));
}

// After the first count the test no longer calls place_transition_buttons() itself, so adding and
// removing a bar must each update the buttons on their own.
TEST_F(ViewRulersTest, TransitionButtonsFollowTheTimeBars)
{
    add({"top|a"});
    show_data_tab();
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("captured");
    ASSERT_NE(log, nullptr);
    manager->set_instance(0);
    ASSERT_TRUE(log->set_data_size(1000, 1));
    log->set_data_available(true);
    view->resizeEvent(nullptr);
    // This finds all tool buttons below the view, not just the two transition buttons, which is
    // why the test compares counts before and after instead of expecting a fixed number.
    const QList<QToolButton*> buttons = view->findChildren<QToolButton*>();
    auto shown = [&]() {
        int count = 0;
        for (QToolButton* button : buttons) {
            // isHidden() tells whether the button itself was hidden; isVisible() would also be
            // false whenever a parent window is not on screen.
            count += button->isHidden() ? 0 : 1;
        }
        return count;
    };
    view->place_transition_buttons();
    const int without = shown();
    ASSERT_TRUE(view->add_time_bar(0));
    const int with = shown();
    // The two extra buttons are expected only if the user setting allows them and the value column
    // is at least 22 px wide; otherwise the count with a bar is not checked.
    if (KARV_TX_MANAGER::cfg_show_duplicate_buttons() && view->get_column_width(22) >= 22) {
        EXPECT_EQ(with, without + 2);
    }
    view->remove_time_bar(0);
    EXPECT_EQ(shown(), without);
}

namespace {
// A capture of the current instance: samples of width signals, the trigger at trigger (none
// when negative), segments of segment samples (0: none).
// The view is fitted to it.
WEND_DATA_LOG* capture(KARV_VIEW* view, KARV_TX_MANAGER* manager, WEND_TX_TRIGGER* trigger, int samples,
                       int trigger_sample, int segment = 0)
{
    // gtest's fatal ASSERT macros work only in functions returning void, so this helper, which
    // returns the log, uses EXPECT.
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("captured");
    EXPECT_NE(log, nullptr);
    manager->set_instance(0);
    EXPECT_TRUE(log->set_data_size(samples, 1));
    if (segment > 0) {
        EXPECT_TRUE(log->set_data_segment_size(segment));
        // Each segment gets its own trigger, given relative to the segment's start: with 400
        // samples in segments of 40 and trigger 3, the ten triggers fall on samples 3, 43 and so
        // on up to 363. The division rounds down, so samples left over after the last full segment
        // get no trigger.
        for (int k = 0; k < samples / segment; ++k) {
            EXPECT_TRUE(log->set_data_trigger_position(trigger_sample, k));
        }
    } else if (trigger_sample >= 0) {
        EXPECT_TRUE(log->set_data_trigger_position(trigger_sample));
    }
    // The log is marked available only once its size and triggers are set, and before the view is
    // fitted to it.
    log->set_data_available(true);
    view->limit_zoom_to_data(true);
    view->resizeEvent(nullptr);
    return log;
}

// Vertical lines in a colour inside a rectangle, by x: their lengths in pixels.
std::map<int, int> ticks_in(const std::vector<KARV_PAINT_RECORD>& records, const QColor& colour, const QRect& within)
{
    std::map<int, int> out;
    for (const KARV_PAINT_RECORD& r : records) {
        // Unlike vertical_lines_at(), both ends must lie inside the rectangle, so lines that
        // merely pass through a cell are left out.
        if (r.kind == KARV_PAINT_RECORD::LINE && r.pen.color() == colour && r.points[0].x() == r.points[1].x() &&
            within.contains(r.points[0].toPoint()) && within.contains(r.points[1].toPoint())) {
            const int x = static_cast<int>(r.points[0].x());
            // The length counts both end pixels, so a line from y 10 to y 14 is 5 long. A new
            // entry starts at 0, and of several lines at one x the longest is kept rather than
            // their sum.
            out[x] = std::max(out[x], static_cast<int>(std::abs(r.points[1].y() - r.points[0].y())) + 1);
        }
    }
    return out;
}
}  // namespace

TEST_F(ViewRulersTest, AcquisitionStatusTexts)
{
    add({"top|a"});
    show_data_tab();
    WEND_DATA_LOG* log = capture(view, manager, trigger, 100, 40);
    view->resizeEvent(nullptr);
    struct CASE {
        const char* name;
        int trigger;    // the log's trigger sample, -1 for none
        bool acquiring;
        const char* text;
    };
    // The last row keeps the trigger at 40, so the running acquisition must win over the text for
    // a met condition. Every row sets both the trigger and the state, so none depends on the row
    // before it.
    for (const CASE& c : {CASE{"triggered", 40, false, "Trigger condition met"},
                          CASE{"not triggered", -1, false, "Trigger condition not met"},
                          CASE{"acquiring", 40, true, "Acquisition in progress"}}) {
        log->set_data_trigger_position(c.trigger);
        manager->set_instance_acq_state(0, c.acquiring ? 0x800000 : 0);
        // A fresh device for each case keeps the texts of earlier cases out of the comparison.
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
        QPainter painter(&device);
        const QRect status(10, 10, 400, 20);
        view->paint_acquisition_status(status, &painter);
        painter.end();
        EXPECT_EQ(texts_in(device.records(), view->rect()), std::vector<QString>{QString::fromLatin1(c.text)})
            << c.name;
    }
    manager->set_instance_acq_state(0, 0);
}

TEST_F(ViewRulersTest, SampleRulerTicksCountFromTheTrigger)
{
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    view->resizeEvent(nullptr);
    const int interval = view->get_ruler_tick_interval();
    // With an interval of 4 or more the half interval is at least 2, so the remainder below never
    // divides by zero and all three tick lengths can occur.
    ASSERT_GE(interval, 4);
    ASSERT_GE(view->get_pixels_per_sample(), 2.0) << "each sample its own tick";
    const std::map<int, int> ticks = ticks_in(record(), MALQ_COLOR(299), cell(2, 23));
    const int last = view->get_last_visible_sample();
    // One tick for each sample from 0 to the last visible one; two ticks sharing an x would merge
    // in the map and make the count too small.
    ASSERT_EQ(static_cast<int>(ticks.size()), last + 1);
    // Ticks in sample order: 5 px where labelled (multiples of the interval from the
    // trigger), 3 px at the half interval, 2 px elsewhere.
    int v = 0;
    // The map is ordered by x, so counting its entries gives the sample number. With an interval
    // of 10, sample 40 has offset 0 and expects 5 px, sample 45 has offset 5 and expects 3 px, and
    // sample 41 expects 2 px. Negative offsets work too, since -10 % 10 is 0 in C++.
    for (const auto& tick : ticks) {
        const int i = v - 40;
        const int expected = i % interval == 0 ? 5 : i % (interval / 2) == 0 ? 3 : 2;
        EXPECT_EQ(tick.second, expected) << "sample " << v << " interval " << interval;
        ++v;
    }
}

TEST_F(ViewRulersTest, SegmentLinesGiveWayBelowThreePixelsTriggerLinesStay)
{
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 400, 3, 40);
    view->resizeEvent(nullptr);
    ASSERT_GT(view->get_row_height(1), 0) << "a segmented capture shows the segment ruler";
    const QColor segment_colour = MALQ_BRUSH(26).color();
    const QColor trigger_colour = MALQ_COLOR(300);
    const QRect area(100, 50, 800, 100);
    // Segments of 40 samples: 4 px at 0.1 px per sample, 2 px at 0.05.
    struct CASE {
        double px;
        int segment_lines;  // at every multiple of 40 in 0..400
    };
    // Ten segments have eleven boundaries, counting both 0 and 400, hence 11 lines or none at all.
    for (const CASE& c : {CASE{0.1, 11}, CASE{0.05, 0}}) {
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
        QPainter painter(&device);
        // The sample range and the scale are passed in, so the result does not depend on the zoom
        // that capture() left in the view.
        view->paint_trigger_markers(area, &painter, 0, 400, c.px);
        painter.end();
        int segments = 0;
        int triggers = 0;
        for (const KARV_PAINT_RECORD& r : device.records()) {
            if (r.kind == KARV_PAINT_RECORD::LINE) {
                // Lines are told apart by pen colour alone, wherever they lie; the fresh device
                // holds nothing but this one call's output.
                segments += r.pen.color() == segment_colour ? 1 : 0;
                triggers += r.pen.color() == trigger_colour ? 1 : 0;
            }
        }
        EXPECT_EQ(segments, c.segment_lines) << "px " << c.px;
        EXPECT_EQ(triggers, 10) << "px " << c.px << ": every segment's trigger line stays";
    }
}

TEST_F(ViewRulersTest, TimeBarOnASegmentLineSitsOnePixelAside)
{
    add({"top|a"});
    show_data_tab();
    // A log's capture is one segment at least: its segment ruler and marker lines are shown.
    capture(view, manager, trigger, 200, 3, 50);
    ASSERT_GT(view->get_row_height(1), 0);
    // Sample 200 is one past the last captured sample, 199. It must be visible for the closing
    // segment line, and the bar placed on it, to be drawn.
    ASSERT_EQ(view->get_last_visible_sample(), 200);
    ASSERT_TRUE(view->add_time_bar(120));  // the master, off any line
    ASSERT_TRUE(view->add_time_bar(50));   // a segment start: 1 px right
    ASSERT_TRUE(view->add_time_bar(200));  // a segment line at the column's right edge: 1 px left
    ASSERT_TRUE(view->add_time_bar(53));   // a trigger sample inside a segment stays
    view->resizeEvent(nullptr);
    // Only the strip's row is searched, so lines of this colour in the ruler rows cannot be taken
    // for time bars.
    const std::map<int, int> lines = ticks_in(record(), MALQ_COLOR(299), cell(0, 23));
    struct CASE {
        int sample;
        int dx;
    };
    // Segments of 50 start at 0, 50, 100 and 150 and end at 200. Sample 53 is 50 + 3, the second
    // segment's trigger, and its bar is not moved.
    for (const CASE& c : {CASE{50, 1}, CASE{200, -1}, CASE{53, 0}}) {
        const int x = view->sample_to_x(c.sample);
        EXPECT_EQ(lines.count(x + c.dx), 1u) << "bar at " << c.sample;
        // A moved bar must also leave its own x empty, which shows it was shifted and not just
        // drawn wider. With dx 0 both checks would look at the same x and contradict each other.
        if (c.dx != 0) {
            EXPECT_EQ(lines.count(x), 0u) << "bar at " << c.sample;
        }
    }
    const int master = view->sample_to_x(120);
    EXPECT_EQ(lines.count(master), 1u);
    EXPECT_EQ(lines.count(master - 1), 1u) << "the master is two pixels wide";
}

TEST_F(ViewRulersTest, TimeBarOnTheTriggerOfAnUnsegmentedCaptureSitsOnePixelRight)
{
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    ASSERT_EQ(view->get_row_height(1), 0) << "an unsegmented capture has no segment ruler";
    // The first bar added becomes the master, which is two pixels wide and would blur the check,
    // so the bar on the trigger is added second.
    ASSERT_TRUE(view->add_time_bar(120));  // the master, off the trigger
    ASSERT_TRUE(view->add_time_bar(40));   // on the trigger line
    view->resizeEvent(nullptr);
    const std::map<int, int> lines = ticks_in(record(), MALQ_COLOR(299), cell(0, 23));
    const int x = view->sample_to_x(40);
    EXPECT_EQ(lines.count(x + 1), 1u);
    EXPECT_EQ(lines.count(x), 0u);
}

TEST_F(ViewRulersTest, ValueTitleOnlyWhereTheMastersLabelsLeaveRoom)
{
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    // The master reads 100 and the sample after it 101: three digits each side of the title.
    ASSERT_TRUE(view->add_time_bar(140));
    view->resizeEvent(nullptr);
    auto value_titles = [&]() {
        const std::vector<QString> texts = texts_in(record(), cell(2, 22).adjusted(-2, -2, 2, 2));
        return std::count(texts.begin(), texts.end(), QStringLiteral("Value"));
    };
    struct CASE {
        int width;
        long titles;
    };
    // The same labels are tried in a wide and a narrow column, so the width alone decides whether
    // the title appears.
    for (const CASE& c : {CASE{200, 1}, CASE{40, 0}}) {
        view->m_column_width[22] = c.width;
        view->resizeEvent(nullptr);
        // The width is written straight into the view's array, so this confirms that resizeEvent()
        // did not replace it.
        ASSERT_EQ(view->get_column_width(22), c.width);
        EXPECT_EQ(value_titles(), c.titles) << "width " << c.width;
    }
}

TEST_F(ViewRulersTest, ZoomBandSnapsToWholeSamples)
{
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    view->resizeEvent(nullptr);
    // At 3 px or more per sample, a point one pixel in from a sample's edge is still inside that
    // sample.
    ASSERT_GE(view->get_pixels_per_sample(), 3.0);
    const int y = in_cell(3, 23).y();
    // One pixel right of the start of sample 10, and below one pixel left of the start of sample
    // 21, which is the last pixel of sample 20. The band must therefore grow outwards to cover
    // samples 10 to 20 whole.
    const int inside_10 = view->sample_to_x(10) + 1;
    const int inside_20 = view->sample_to_x(21) - 1;
    struct CASE {
        QPoint press;
        QPoint corner;
    };
    // Dragged either way, from anywhere inside the two samples.
    for (const CASE& c : {CASE{{inside_10, y}, {inside_20, y + 10}}, CASE{{inside_20, y + 10}, {inside_10, y}},
                          CASE{{view->sample_to_x(11) - 1, y}, {view->sample_to_x(20) + 1, y + 10}}}) {
        view->m_press_pos = c.press;
        view->update_zoom_band(c.corner);
        EXPECT_EQ(view->get_zoom_band().left(), view->sample_to_x(10));
        EXPECT_EQ(view->get_zoom_band().right(), view->sample_to_x(21));
    }
    // Narrower than 5 px: left as dragged.
    view->m_press_pos = QPoint(inside_10, y);
    // A QRect built from two corners includes both, so this band is 3 + 1 = 4 px wide, just under
    // the limit.
    view->update_zoom_band(QPoint(inside_10 + 3, y + 10));
    EXPECT_EQ(view->get_zoom_band(), QRect(QPoint(inside_10, y), QPoint(inside_10 + 3, y + 10)));
}

TEST_F(ViewRulersTest, TransitionButtonsNeedTimeBarsAndAWideValueColumn)
{
    if (!KARV_TX_MANAGER::cfg_show_duplicate_buttons()) {
        GTEST_SKIP() << "the user setting hides the buttons";
    }
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    view->resizeEvent(nullptr);
    auto shown = [&]() {
        return !view->m_previous_transition_button.isHidden() && !view->m_next_transition_button.isHidden();
    };
    view->place_transition_buttons();
    EXPECT_FALSE(shown()) << "no time bar";
    ASSERT_TRUE(view->add_time_bar(40));
    // The width is set without a resizeEvent(), so the placement sees exactly this value: 22 is
    // the narrowest column that still shows the buttons and 21 the first that hides them.
    view->m_column_width[22] = 22;
    view->place_transition_buttons();
    EXPECT_TRUE(shown());
    view->m_column_width[22] = 21;
    view->place_transition_buttons();
    EXPECT_FALSE(shown()) << "a value column narrower than a button";
}

TEST_F(ViewRulersTest, TimeLabelsScaleTheirUnit)
{
    add({"top|a"});
    struct CASE {
        double period;
        const char* unit;
        long long samples;
        bool is_signed;
        const char* text;
    };
    // Each row is multiplied out and then moved to a fitting unit: 25 x 100 ns is 2500 ns and
    // reads 2.5us, while 1234 us is 1.234 ms and is cut to 1.23ms. A zero offset keeps its unit
    // only in the signed form.
    const CASE cases[] = {
        {100.0, "ns", 25, false, "2.5us"},      // up a unit, one decimal
        {100.0, "ns", -3, true, "-300ns"},      // whole: no decimals, sign kept
        {100.0, "ns", 3, true, "+300ns"},
        {0.5, "ns", 1, false, "500ps"},         // down a unit
        {1.0, "ps", 1, false, "1ps"},           // nothing below ps
        {7.0, "ns", 1, false, "7ns"},
        {1.0, "us", 1234, false, "1.23ms"},     // two decimals at most
        {1.0, "s", 5000, false, "5000s"},       // nothing above s
        {50.0, "MHz", 25, false, "500ns"},      // a frequency: 25 / 50 us
        {100.0, "ns", 0, true, "+0ns"},
        {100.0, "ns", 0, false, "0"},
    };
    // The unit settings are written straight into the view and format_offset() is called directly,
    // so no capture or painting is needed.
    view->m_show_time_units = true;
    for (const CASE& c : cases) {
        view->m_time_period = c.period;
        view->m_time_unit = QString::fromLatin1(c.unit);
        EXPECT_EQ(view->format_offset(c.samples, c.is_signed, false), QString::fromLatin1(c.text))
            << c.samples << " x " << c.period << c.unit;
    }
    // Plain numbers stay numbers.
    EXPECT_EQ(view->format_offset(25, true, true), QStringLiteral("+25"));
    view->m_show_time_units = false;
    EXPECT_EQ(view->format_offset(25, false, false), QStringLiteral("25"));
}

TEST_F(ViewRulersTest, BusTextsSplitEveryEightDigitsWhenTheSettingSaysSo)
{
    // A bus of 40 members holding 0x123456789A throughout (member 0 the most significant).
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("bus|b" + std::to_string(i));
    }
    for (const std::string& name : names) {
        ASSERT_TRUE(trigger->insert_node(name.c_str(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    group(0, 39);
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("captured");
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->set_data_size(64, 40));
    const unsigned long long value = 0x123456789AULL;
    for (int i = 0; i < 40; ++i) {
        for (int s = 0; s < 64; ++s) {
            // Member i carries bit 39 - i, so member 0 holds the top bit and member 39 the lowest.
            // The leading hex digit 1 is binary 0001, which makes members 0 to 2 zero and member 3
            // one.
            log->set_bit(i, s, ((value >> (39 - i)) & 1) != 0);
        }
    }
    log->set_data_available(true);
    manager->set_instance(0);
    show_data_tab();
    // Forty rows mean that the bus made by group() did not carry over to this tab; if it did,
    // grouping again is skipped.
    if (view->get_node_row_count() == 40) {
        // The signal set has the leaves only; its bus is made there.
        ASSERT_TRUE(manager->get_signals()->group_node(0, 39, false));
    }
    view->limit_zoom_to_data(true);
    view->resizeEvent(nullptr);
    view->on_update(nullptr, KARV_HINT_VIEW | KARV_HINT_CONTENT);
    ASSERT_EQ(view->get_group_member_count(0), 40);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = cfg_get_ini_file();
    const QString ini = dir.filePath(QStringLiteral("morvane.ini"));
    struct CASE {
        const char* setting;
        const char* text;
    };
    // The second case writes an empty file, so it checks the behaviour when the setting is absent.
    for (const CASE& c : {CASE{"pvn_split_bus_values=on\n", "12_3456789A"}, CASE{"", "123456789A"}}) {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.setting);
        file.close();
        // The temporary settings file is in force only while the view paints. The saved path is
        // put back before any check, so a failed expectation cannot leave later tests reading the
        // temporary file.
        cfg_set_ini_file(ini.toStdString());
        const std::vector<QString> texts = texts_in(record(), cell(3, 23));
        cfg_set_ini_file(saved);
        bool found = false;
        for (const QString& text : texts) {
            // Only the start of the text is compared, which still separates the cases: the split
            // form has an underscore after two digits, so neither text is a prefix of the other.
            found = found || text.startsWith(QString::fromLatin1(c.text));
        }
        EXPECT_TRUE(found) << c.setting << QStringList(texts.begin(), texts.end()).join(QLatin1Char('/')).toStdString();
    }
}

TEST_F(ViewRulersTest, DataBoundsAreDoubleLinesWhereTheDataStartsOrEnds)
{
    add({"top|a"});
    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    const QRect area(100, 60, 500, 200);  // right edge 599
    struct CASE {
        int first;
        int end;
        std::vector<int> xs;  // the lines' x
    };
    // The left pair belongs to a range starting at sample 0 and the right pair to one ending at
    // 200, the total passed below. The left pair straddles the area's edge at 99 and 100, the
    // right pair lies inside it at 598 and 599.
    const CASE cases[] = {
        {0, 200, {99, 100, 598, 599}},
        {0, 150, {99, 100}},
        {20, 200, {598, 599}},
        {20, 150, {}},
    };
    for (const CASE& c : cases) {
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
        QPainter painter(&device);
        view->paint_data_bounds(area, &painter, c.first, c.end, 200);
        painter.end();
        std::vector<int> xs;
        // The whole view is searched because x 99 lies outside the area. The map yields the
        // positions in ascending order, matching the expected lists.
        for (const auto& line : ticks_in(device.records(), MALQ_COLOR(301), view->rect())) {
            xs.push_back(line.first);
        }
        EXPECT_EQ(xs, c.xs) << c.first << ".." << c.end;
    }
}

TEST_F(ViewRulersTest, SetupStripShowsTheTriggerAndTheLockModeLabel)
{
    add({"top|a"});
    QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    // Choosing this tab is what puts the manager into setup mode, as the assertion below confirms
    // before anything is recorded.
    tabs->setCurrentIndex(1);
    view->resizeEvent(nullptr);
    ASSERT_TRUE(manager->is_setup_mode());
    std::vector<QString> texts = texts_in(record(), view->rect());
    // The strip's title is the name after three spaces, and the whole text must match: the
    // trigger's name in setup mode, the log's name on the Data tab.
    const QString name = QStringLiteral("   ") + QString::fromLocal8Bit(trigger->get_name());
    EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name.toStdString();
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Lock mode:")), texts.end());

    show_data_tab();
    capture(view, manager, trigger, 200, 40);
    texts = texts_in(record(), view->rect());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), QStringLiteral("Lock mode:")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("   captured")), texts.end());
}
