// The operations behind the waveform column's gestures, called as the mouse handlers call
// them: picking a time bar, settling and dragging one, the zoom rectangle; and the tool
// tips of the time-bar strip and the rulers.
#include <QRubberBand>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "support/karv_capture_view_test_support.h"

namespace {
// Calls the view's time bar, zoom band and tool tip functions directly, in the order the mouse
// handlers would, on a flat capture of known depth. Points are computed from sample numbers
// through the current zoom and scroll position, so they must be taken after any zooming or
// scrolling. Bars are kept by index with the master at 0. Several tests write the view's drag and
// bar fields themselves to stand in for a press or a move, then check what the closing call leaves
// behind.
class GestureTest : public KARV_CAPTURE_VIEW_TEST {
protected:
    // Points as the time-bar gestures read them: rounded to the nearer sample.
    QPoint strip(int sample) { return at_sample(0, sample, true); }
    // Row 3 is the first node row; strip() uses row 0, the time-bar strip.
    QPoint wave(int sample) { return at_sample(3, sample, true); }
    // Zooms in until no more than the given number of samples shows, for example 1024, 512 and so
    // on down to 32. The assertion ends the loop if the view refuses to zoom further.
    void zoom_to(double samples)
    {
        while (visible() > samples) {
            ASSERT_TRUE(view->zoom_in(nullptr));
        }
    }
    QString tip(const QPoint& pos) { return view->get_tool_tip_text(pos); }
};
}  // namespace

TEST_F(GestureTest, FindTimeBarTakesTheExactBarElseTheNearestInTheWindow)
{
    flat_capture(1024);
    // The window runs from first to last and found is the index of the bar, or -1. For sample 103
    // with the window 98 to 108, bar 100 is inside and bar 110 is not, so index 0 is found; the
    // window 115 to 125 holds neither.
    const struct {
        std::initializer_list<int> bars;
        int sample, first, last, found;
    } cases[] = {
        {{100, 110}, 110, 105, 115, 1},
        {{100, 110}, 103, 98, 108, 0},
        {{100, 110}, 120, 115, 125, -1},
        {{106, 100}, 103, 98, 108, 0},  // a tie goes to the lower index
        {{100, 106}, 103, 98, 108, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        set_bars(c.bars);
        EXPECT_EQ(view->find_time_bar(c.sample, c.first, c.last), c.found);
    }
    // The master dropped onto a bar shares its sample: the master is found.
    set_bars({104, 100});
    // Written into the array because add_time_bar() refuses a sample that has a bar already.
    view->m_timebars[0] = 100;
    EXPECT_EQ(view->find_time_bar(100, 95, 105), 0);
    EXPECT_FALSE(view->add_time_bar(100)) << "one bar per sample";
}

TEST_F(GestureTest, TimeBarUnderThePointerBelowAndAboveFivePixelsPerSample)
{
    flat_capture(1024);
    ASSERT_LT(view->get_pixels_per_sample(), 5);
    set_bars({100, 110});
    // 103 lies 3 samples from bar 0 and 7 from bar 1, while 130 is 20 samples past the nearest
    // bar.
    EXPECT_EQ(view->time_bar_at_point(strip(110)), 1);
    EXPECT_EQ(view->time_bar_at_point(strip(103)), 0) << "within five pixels";
    EXPECT_EQ(view->time_bar_at_point(strip(130)), -1);

    zoom_to(32);
    ASSERT_GT(view->get_pixels_per_sample(), 10);
    // The bar must be placed where it shows. A hidden scroll bar counts as position 0, whatever
    // value it holds.
    const int first = view->m_hscroll->isHidden() ? 0 : view->m_hscroll->value();
    set_bars({first + 10});
    EXPECT_EQ(view->time_bar_at_point(strip(first + 10)), 0);
    EXPECT_EQ(view->time_bar_at_point(strip(first + 11)), -1) << "only the bar's own sample picks";
}

TEST_F(GestureTest, WithoutDataNoSampleAndNoBar)
{
    set->set_sample_depth(0);
    view->resizeEvent(nullptr);
    // With a bar in place, the -1 below comes from the missing data and not from an empty list of
    // bars.
    ASSERT_TRUE(view->add_time_bar(0));
    EXPECT_EQ(view->x_to_sample(QPoint(700, 10), true), -1);
    EXPECT_EQ(view->time_bar_at_point(QPoint(700, 10)), -1);
}

TEST_F(GestureTest, SettlingADroppedBar)
{
    flat_capture(1024);
    // kept is the return value, after the bars left. They are not the same thing: the master
    // dropped onto 20 gives false, yet both bars at 20 stay.
    const struct {
        const char* what;
        int index, sample;
        bool kept;
        std::vector<int> after;
    } cases[] = {
        {"a bar at -1 goes", 1, -1, false, {10, 30}},
        {"a bar dropped onto the master goes", 2, 10, false, {10, 20}},
        {"the master dropped onto a bar keeps both", 0, 20, false, {20, 20, 30}},
        {"a free place", 1, 25, true, {10, 25, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_bars({10, 20, 30});
        // Puts the bar where a drag would have left it, which may be -1 or on top of another bar.
        view->m_timebars[c.index] = c.sample;
        EXPECT_EQ(view->settle_time_bar(c.index), c.kept);
        EXPECT_EQ(bars(), c.after);
    }
    set_bars({10});
    // With the master the only bar, removing it empties the list and has to hide the transition
    // button too.
    view->m_timebars[0] = -1;
    EXPECT_FALSE(view->settle_time_bar(0));
    EXPECT_EQ(view->m_timebar_count, 0);
    EXPECT_TRUE(view->m_next_transition_button.isHidden());
}

TEST_F(GestureTest, DraggedBarsDroppedInsideOrOutside)
{
    flat_capture(1024);
    // The name column of a node row, which lies left of the waveforms.
    const QPoint outside = in_cell(3, 2);
    // Bars start at 100, 200 and 300. Moving all of them with bar 0 going to 950 shifts by 850,
    // and 1050 and 1150 fall past the 1024 samples. Moving all with bar 1 going to 210 shifts each
    // by 10. The target sample is unused for a drop outside.
    const struct {
        const char* what;
        int dragged;
        bool all;
        bool inside;
        int to;
        bool kept;
        std::vector<int> after;
    } cases[] = {
        {"inside, free", 1, false, true, 250, true, {100, 250, 300}},
        {"inside, onto another bar", 1, false, true, 300, false, {100, 300}},
        {"inside, all together, two past the end", 0, true, true, 950, false, {950}},
        {"inside, all together", 1, true, true, 210, true, {110, 210, 310}},
        {"outside", 1, false, false, 0, false, {100, 300}},
        {"outside with Shift", 1, true, false, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_bars({100, 200, 300});
        view->m_dragged_timebar = c.dragged;
        view->m_move_all_timebars = c.all;
        const QPoint to = c.inside ? wave(c.to) : outside;
        if (c.inside) {
            // A drop inside is preceded by a move, which gives the dragged bar its new sample;
            // drop_time_bar() then settles it.
            ASSERT_TRUE(view->move_time_bar(to, true));
            EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
            EXPECT_EQ(view->m_timebars[c.dragged], c.to);
        }
        EXPECT_EQ(view->drop_time_bar(to), c.kept);
        EXPECT_EQ(bars(), c.after);
        // Whatever the outcome, the drop ends the drag.
        EXPECT_EQ(view->m_dragged_timebar, -1);
    }
}

TEST_F(GestureTest, DraggingOutOfTheColumnScrollsByHalfATick)
{
    flat_capture(4096);
    zoom_to(512);
    // Leaves room to scroll to the left, as the pointer goes out on that side.
    view->m_hscroll->setValue(1000);
    set_bars({1100});
    view->m_dragged_timebar = 0;
    // Half a tick, but at least 1, since a tick of 1 would halve to 0.
    const int step = std::max(1, view->get_ruler_tick_interval() / 2);
    ASSERT_TRUE(view->move_time_bar(in_cell(3, 2), true));
    EXPECT_EQ(view->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(view->m_hscroll->value(), 1000 - step);
    EXPECT_EQ(view->m_timebars[0], 1000 - step) << "the first sample shown";
    // With scrolling turned off, the same point outside leaves the position where the first move
    // put it.
    ASSERT_TRUE(view->move_time_bar(in_cell(3, 2), false));
    EXPECT_EQ(view->m_hscroll->value(), 1000 - step) << "no scrolling asked";
}

TEST_F(GestureTest, ZoomRectangleArithmetic)
{
    // The figures agree with 131072 / zoom - count for the offset, not below 0. From 100 to 164
    // counts 64 samples: 131072 / 2048 is 64, offset 0. The reversed range counts 65, which 2048
    // cannot show, so the zoom is 1024 and the offset 128 - 65 = 63. 100000 samples leave 31072 at
    // zoom 1.
    const struct {
        int first, last, zoom, offset, scroll;
    } cases[] = {
        {100, 164, 2048, 0, 100},
        {0, 100000, 1, 31072, 0},
        {0, 200000, 1, 0, 0},
        {164, 100, 1024, 63, 100},
        {50, 50, 131072, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        int zoom = 0;
        int offset = 0;
        int scroll = 0;
        KARV_VIEW::zoom_for_sample_range(c.first, c.last, &zoom, &offset, &scroll);
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(scroll, c.scroll);
    }
}

TEST_F(GestureTest, ZoomRectangleShowsItsSamples)
{
    flat_capture(1024);
    const QPoint start = at_sample(3, 100);
    view->start_rubber_band(start);
    // Without the focus and a zoom cursor the band does not follow the pointer.
    view->update_rubber_band(wave(164) + QPoint(0, 30));
    EXPECT_EQ(view->get_zoom_band(), QRect(start, QSize(0, 0)));
    // The band is set by hand, as the view did not follow the pointer. Two corner points make the
    // rectangle here, not a point and a size.
    view->m_zoom_band = QRect(start, QPoint(x_of(164), start.y() + 30));
    view->finish_rubber_band(true, false);
    // The first row of the arithmetic test seen through the view: samples 100 to 164 give zoom
    // 2048, 64 visible samples and scroll position 100.
    EXPECT_EQ(view->m_zoom.m_numerator, 2048);
    EXPECT_EQ(view->m_zoom.m_denominator, 1);
    EXPECT_EQ(view->m_zoom_offset.m_numerator, 0);
    EXPECT_EQ(visible(), 64);
    EXPECT_EQ(view->m_hscroll->value(), 100);
    EXPECT_TRUE(view->get_zoom_band().isNull());
    EXPECT_FALSE(view->m_rubber_band.geometry().isValid());
}

TEST_F(GestureTest, ASmallBandIsAClick)
{
    flat_capture(1024);
    const QPoint start = at_sample(3, 300);
    // The band is 4 pixels wide but 50 high, so its width alone makes it count as a click.
    auto band = [&](bool tail, bool shift) {
        view->start_rubber_band(start);
        view->m_zoom_band = QRect(start, QSize(4, 50));
        view->finish_rubber_band(tail, shift);
    };
    band(false, false);
    EXPECT_EQ(visible(), 512);
    EXPECT_EQ(view->x_to_sample(start, false), 300) << "zoomed in at the start point";
    // These calls build on each other: 512 samples show after the first, the tail leaves them
    // alone, and Shift goes back to 1024.
    band(true, false);
    EXPECT_EQ(visible(), 512) << "no zoom in from the release tail";
    band(true, true);
    EXPECT_EQ(visible(), 1024) << "Shift zooms out";
}

TEST_F(GestureTest, TheBandFollowsThePointerWithFocusAndAZoomCursor)
{
    flat_capture(1024);
    focus_view();
    view->resizeEvent(nullptr);
    // Set by hand, since no real pointer is there to choose it; focus and cursor together let the
    // band follow.
    view->setCursor(malq_get_cursor(MALQ_CURSOR_ZOOM_IN));
    ASSERT_TRUE(view->is_zoom_cursor_shown());
    const QPoint start = wave(100);
    view->start_rubber_band(start);
    view->update_rubber_band(wave(200) + QPoint(0, 30));
    const QRect shown = view->get_zoom_band();
    EXPECT_GT(shown.width(), 5);
    EXPECT_FALSE(view->m_rubber_band.isHidden());
    // The widget on the screen must cover the same rectangle as the stored band.
    EXPECT_EQ(view->m_rubber_band.geometry(), shown);
    view->setCursor(Qt::ArrowCursor);
    EXPECT_FALSE(view->is_zoom_cursor_shown());
}

TEST_F(GestureTest, StripAndRulerToolTips)
{
    // Done before the capture is loaded, as the tip for missing samples needs a depth of 0.
    set->set_sample_depth(0);
    view->resizeEvent(nullptr);
    EXPECT_EQ(tip(in_cell(0, 23)), QStringLiteral("No Samples"));
    // Without a trigger the segment row is hidden and offsets count from sample 0.
    WEND_DATA_LOG* log = flat_capture(1024);
    ASSERT_EQ(view->get_row_height(1), 0);
    // The first bar is the master, so the second is labelled by its distance, 150 - 100 = +50.
    set_bars({100, 150});
    view->setCursor(Qt::PointingHandCursor);
    EXPECT_EQ(tip(strip(400)), QStringLiteral("click to insert time bar"));
    // The strip's tip depends on the cursor: the pointing hand offers a new bar, the sizing cursor
    // names the bar under the point, or nothing.
    view->setCursor(Qt::SizeHorCursor);
    EXPECT_EQ(tip(strip(100)), QStringLiteral("Sample 100"));
    EXPECT_EQ(tip(strip(150)), QStringLiteral("Sample +50"));
    EXPECT_EQ(tip(strip(400)), QString());
    EXPECT_EQ(tip(at_sample(2, 350)), QStringLiteral("Sample 350"));
    log->set_data_trigger_position(100);
    // Offsets now count from the trigger: 350 - 100.
    EXPECT_EQ(tip(at_sample(2, 350)), QStringLiteral("Sample 250"));
    view->m_show_time_units = true;
    view->m_time_period = 10;
    // The view's own formatting gives the expected text, so the test fixes the offset of 50 and
    // not the wording of the unit.
    EXPECT_EQ(tip(at_sample(2, 150)), QStringLiteral("Sample ") + view->format_sample_offset(50));
}

TEST_F(GestureTest, SegmentedToolTips)
{
    WEND_DATA_LOG* log = flat_capture(1000);
    // 1000 samples make ten segments of 100, each with its trigger at 10. Sample 360 is 60 into
    // segment 3, which is 50 after the trigger.
    ASSERT_TRUE(log->set_data_segment_size(100));
    for (int segment = 0; segment < 10; ++segment) {
        ASSERT_TRUE(log->set_data_trigger_position(10, segment));
    }
    // The layout has to be redone for the segment row to get its height.
    view->resizeEvent(nullptr);
    ASSERT_GT(view->get_row_height(1), 0);
    set_bars({360});
    view->setCursor(Qt::SizeHorCursor);
    EXPECT_EQ(tip(strip(360)), QStringLiteral("Segment 3, Sample 50"));
    EXPECT_EQ(tip(at_sample(1, 742)), QStringLiteral("Segment 7"));

    // One sample per segment: the segment is the whole label.
    ASSERT_TRUE(log->set_data_segment_size(1));
    // A segment of one sample leaves 0 as the only place for the trigger.
    ASSERT_TRUE(log->set_data_trigger_position(0, log->get_current_segment()));
    view->resizeEvent(nullptr);
    ASSERT_GT(view->get_row_height(1), 0);
    EXPECT_EQ(tip(strip(360)), QStringLiteral("Segment 360"));
}
