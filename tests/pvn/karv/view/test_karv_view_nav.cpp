// Waveform navigation on the Data tab: zoom steps and their limits, anchored zoom, fit,
// centring on the trigger, and the master time bar stepping from transition to transition.
#include <QAction>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <climits>

#include "core/karv_tx_manager.h"
#include "support/karv_capture_view_test_support.h"

namespace {
// Zoom and offset are fractions. The expected numbers fit visible = 131072 * d / n - p / q: at 1/1
// with offset 130048 that leaves 1024 samples, at 2/1 with 65024 it leaves 512.
class ViewNavTest : public KARV_CAPTURE_VIEW_TEST {
protected:
    // Compares the stored terms and not the quotient, so 2/2 does not pass for 1/1.
    void expect_zoom(int n, int d, int p, int q)
    {
        EXPECT_EQ(view->m_zoom.m_numerator, n);
        EXPECT_EQ(view->m_zoom.m_denominator, d);
        EXPECT_EQ(view->m_zoom_offset.m_numerator, p);
        EXPECT_EQ(view->m_zoom_offset.m_denominator, q);
    }
};
}  // namespace

TEST_F(ViewNavTest, EachStepHalvesOrDoublesTheVisibleSamples)
{
    flat_capture(1024);
    expect_zoom(1, 1, 130048, 1);
    EXPECT_EQ(visible(), 1024);
    EXPECT_FALSE(view->zoom_out(nullptr)) << "the whole capture is shown";

    ASSERT_TRUE(view->zoom_in(nullptr));
    expect_zoom(2, 1, 65024, 1);
    EXPECT_EQ(visible(), 512);
    // Counts the zoom in made above. 1024 is 2 to the power of 10, so ten halvings end at one
    // sample; the limit of 20 stops the loop if a step is not refused.
    int steps = 1;
    while (view->zoom_in(nullptr)) {
        ++steps;
        ASSERT_LE(steps, 20);
    }
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(visible(), 1) << "refused at one visible sample";

    int out = 0;
    double expected = 1;
    while (view->zoom_out(nullptr)) {
        expected *= 2;
        EXPECT_EQ(visible(), expected);
        ASSERT_LE(++out, 20);
    }
    EXPECT_EQ(out, 10);
    // The way back ends on the very terms of the start, so ten steps each way leave no rounding or
    // unreduced factor behind.
    expect_zoom(1, 1, 130048, 1);
}

TEST_F(ViewNavTest, ZoomOutStopsPastTheEndOfABigCaptureAndNeverOverflows)
{
    // More than the 131072 samples visible at 1/1, so the scroll bar shows and one zoom out is
    // still allowed. That step reaches 262144, which covers the 200000, and the next is refused.
    flat_capture(200000);
    expect_zoom(1, 1, 0, 1);
    EXPECT_EQ(visible(), 131072);
    EXPECT_FALSE(view->m_hscroll->isHidden());
    ASSERT_TRUE(view->zoom_out(nullptr));
    expect_zoom(1, 2, 0, 1);
    EXPECT_FALSE(view->zoom_out(nullptr)) << "262144 visible samples hold the capture";
    expect_zoom(1, 2, 0, 1);

    // A step whose doubled term leaves int is refused and changes nothing.
    view->m_zoom.set(INT_MAX, 0x40000001);
    view->m_zoom_offset.set(0, 1);
    // Zooming out doubles the denominator when the numerator is odd: 2 * 0x40000001 is 0x80000002,
    // past INT_MAX at 0x7fffffff.
    EXPECT_FALSE(view->zoom_out(nullptr));
    expect_zoom(INT_MAX, 0x40000001, 0, 1);
    view->m_zoom.set(0x40000001, 0x40000001);
    // The same limit for the numerator, which zooming in would double; the odd denominator cannot
    // be halved instead.
    EXPECT_FALSE(view->zoom_in(nullptr));
    expect_zoom(0x40000001, 0x40000001, 0, 1);
}

TEST_F(ViewNavTest, AnchoredZoomKeepsTheSampleUnderThePointer)
{
    flat_capture(4096);
    // Grid row 3 is the first node row and column 23 the waveform. The extra 137 pixels move the
    // point well off the left edge, so that a zoom holding the edge instead of the pointer would
    // show.
    const QPoint anchor = in_cell(3, 23) + QPoint(137, 0);
    const int sample = view->x_to_sample(anchor, false);
    ASSERT_GT(sample, 0);
    // The zoom calls take a pointer and get this copy; anchor stays untouched for the comparisons.
    QPoint point = anchor;
    ASSERT_TRUE(view->zoom_in(&point));
    EXPECT_EQ(visible(), 2048);
    // With half the samples in view, the same sample can stay under the pointer only if the start
    // of the view moves right.
    EXPECT_GT(view->m_hscroll->value(), 0);
    EXPECT_EQ(view->x_to_sample(anchor, false), sample);
    ASSERT_TRUE(view->zoom_in(&point));
    EXPECT_EQ(view->x_to_sample(anchor, false), sample);
    ASSERT_TRUE(view->zoom_out(&point));
    EXPECT_EQ(view->x_to_sample(anchor, false), sample);

    // Zoom out with a point answers only over a node row.
    QPoint ruler = in_cell(2, 23);
    // Row 2 is a header row, so this point has no node under it, and the step is refused although
    // there is room to zoom out.
    EXPECT_FALSE(view->zoom_out(&ruler));
    EXPECT_EQ(visible(), 2048);
}

TEST_F(ViewNavTest, FitShowsTheWholeCaptureAgain)
{
    flat_capture(1024);
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(view->zoom_in(nullptr));
    }
    // Scrolled as well as zoomed, so the fit has to undo both.
    view->m_hscroll->setValue(500);
    EXPECT_TRUE(state("on_fit_in_window"));
    expect_zoom(1, 1, 130048, 1);
    EXPECT_TRUE(view->m_hscroll->isHidden());
    EXPECT_EQ(manager->get_tx_instance()->get_position_data("zoom offset numerator"), 130048) << "stored";
}

TEST_F(ViewNavTest, CentreOnTriggerAndTheZoomMenuStates)
{
    // 4096 samples with the trigger at 3000. Three zoom steps leave 4096 / 8 = 512 in view, so
    // centring puts the left edge half of that, 256 samples, before the trigger.
    WEND_DATA_LOG* log = flat_capture(4096, 3000);
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(view->zoom_in(nullptr));
    }
    ASSERT_EQ(visible(), 512);
    ASSERT_EQ(view->m_hscroll->value(), 0);
    EXPECT_TRUE(state("on_update_center_on_trigger"));
    call("on_center_on_trigger");
    EXPECT_EQ(view->m_hscroll->value(), 3000 - 256);
    EXPECT_FALSE(state("on_update_center_on_trigger")) << "already centred";
    view->m_hscroll->setValue(0);
    // The moved position is stored first, so that the refusal that follows comes from the missing
    // trigger and not from a view still taken as centred.
    view->save_scroll_position();
    log->set_data_trigger_position(-1);
    EXPECT_FALSE(state("on_update_center_on_trigger")) << "no trigger";
    log->set_data_trigger_position(3000);

    // Without the focus the zoom states follow the visible samples all the same.
    view->resizeEvent(nullptr);
    EXPECT_TRUE(state("on_update_zoom_in"));
    EXPECT_TRUE(state("on_update_zoom_out"));
    EXPECT_TRUE(state("on_update_fit_in_window"));
    call("on_update_waveform_menu");
    for (int id : {728, 729, 730, 708}) {
        EXPECT_TRUE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(id))->isEnabled()) << id;
    }
    // With the whole capture in view there is nothing left to zoom out to or to fit, while zooming
    // in stays open. The menu actions follow once on_update_waveform_menu runs.
    state("on_fit_in_window");
    EXPECT_FALSE(state("on_update_zoom_out"));
    EXPECT_FALSE(state("on_update_fit_in_window"));
    EXPECT_TRUE(state("on_update_zoom_in"));
    call("on_update_waveform_menu");
    EXPECT_FALSE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(730))->isEnabled());
    EXPECT_FALSE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(708))->isEnabled()) << "no scrolling to do";
}

namespace {
// a: 1 over 10..59; b: 1 from 30; bus (c1 from 20, c0 from 50); samples 80..84 invalid.
class TransitionTest : public ViewNavTest {
protected:
    // Gives each leaf edges at samples of its own, so the sample where the bar stops tells which
    // leaf caused the stop.
    void SetUp() override
    {
        ViewNavTest::SetUp();
        log = capture({karv_leaf_row("top|a"), karv_leaf_row("top|b"), karv_group_row("top|bus"),
                       karv_leaf_row("top|c1", 1), karv_leaf_row("top|c0", 1)},
                      100, [](int w, int s) {
                          // w counts wires and not rows: the bus head has none, so 2 is c1 and 3
                          // is c0, although they are rows 3 and 4.
                          switch (w) {
                          case 0: return s >= 10 && s < 60;
                          case 1: return s >= 30;
                          case 2: return s >= 20;
                          default: return s >= 50;
                          }
                      });
        for (int s = 80; s < 85; ++s) {
            log->set_bit_valid(s, false);
        }
        ASSERT_EQ(view->get_node_row_count(), 5);
    }
    // Steps until bar 0, the master, no longer moves and returns the places it stopped at. The
    // limit of ten ends the walk if the stepping does not settle.
    std::vector<int> walk(bool forward)
    {
        std::vector<int> stops;
        for (int step = 0; step < 10; ++step) {
            const int before = view->m_timebars[0];
            call(forward ? "on_next_transition" : "on_previous_transition");
            if (view->m_timebars[0] == before) {
                break;
            }
            stops.push_back(view->m_timebars[0]);
        }
        return stops;
    }
    WEND_DATA_LOG* log = nullptr;
};
}  // namespace

TEST_F(TransitionTest, SelectedLeavesOrAllLeavesDecide)
{
    // The start of the invalid span at 80 is a stop, its end at 85 is not. The walk forward ends
    // at 100, one past the last sample 99, and the walk back ends at 0.
    const struct {
        const char* what;
        std::vector<int> selected;
        std::vector<int> forward;
        std::vector<int> back;
    } cases[] = {
        {"the selected leaf b", {1}, {30, 80, 100}, {80, 30, 0}},
        {"the selected bus", {2}, {20, 50, 80, 100}, {80, 50, 20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select({});
        for (int row : c.selected) {
            view->select_node(row, true);
        }
        set_bars({0});
        EXPECT_EQ(walk(true), c.forward);
        // The stored bars must follow the walk too, not just the view's own array.
        EXPECT_EQ(stored_bars(), std::vector<int>{100});
        EXPECT_FALSE(view->m_next_transition_button.isEnabled()) << "the master lies at the end";
        EXPECT_EQ(walk(false), c.back);
        EXPECT_EQ(stored_bars(), std::vector<int>{0});
    }
    // Nothing selected: every leaf counts, a and b outside the bus too.
    const struct {
        int from;
        const char* slot;
        int to;
    } steps[] = {{25, "on_next_transition", 30}, {65, "on_previous_transition", 60}, {0, "on_next_transition", 10}};
    // The bus alone would stop at 50 from both 25 and 65. The nearer 30 is the rise of b and 60
    // the first sample after a falls, so leaves outside the bus are counted.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        select({});
        set_bars({s.from});
        call(s.slot);
        EXPECT_EQ(bars(), std::vector<int>{s.to});
    }
    // Stepping with nothing selected left the bus and its members selected.
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
}

TEST_F(TransitionTest, WithoutDataOrWhileAcquiringTheMasterStepsOneSample)
{
    set_bars({40, 70});
    // From 40 the next transition would be 50, where c0 rises. During acquisition the bar goes to
    // 41 instead, and the second bar at 70 stays put.
    log->set_acquiring_data(true);
    call("on_next_transition");
    EXPECT_EQ(bars(), (std::vector<int>{41, 70}));
    call("on_previous_transition");
    call("on_previous_transition");
    EXPECT_EQ(bars(), (std::vector<int>{39, 70}));
    log->set_acquiring_data(false);
    log->set_data_available(false);
    call("on_next_transition");
    EXPECT_EQ(bars(), (std::vector<int>{40, 70}));

    // No time bar: nothing to step.
    view->delete_all_time_bars();
    call("on_next_transition");
    // A step without bars must not create one.
    EXPECT_EQ(view->m_timebar_count, 0);
}

TEST_F(ViewNavTest, SampleOffsetsAsTimes)
{
    // Samples times period, shown in the unit that fits: 1500 * 10 ns is 15us and 3 * 0.1 ns is
    // 300ps. For a frequency the period is its inverse, so 2500 samples at 1 MHz last 2.5ms.
    // -617.2835 is cut to two decimals, zero has no unit, seconds do not grow further, and a
    // frequency of 0 falls back to the sample count.
    const struct {
        long long samples;
        double period;
        const char* unit;
        const char* text;
    } cases[] = {
        {1500, 10, "ns", "15us"},    {1, 1, "ns", "1ns"},         {3, 0.1, "ns", "300ps"},
        {-5, 123.4567, "ns", "-617.28ns"}, {25, 0.1, "us", "2.5us"}, {2500, 1, "MHz", "2.5ms"},
        {1, 5000, "s", "5000s"},     {0, 10, "ns", "0"},          {1, 0, "MHz", "1"},
    };
    view->m_show_time_units = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        view->m_time_period = c.period;
        view->m_time_unit = QString::fromLatin1(c.unit);
        EXPECT_EQ(view->format_sample_offset(c.samples), QString::fromLatin1(c.text));
    }
    view->m_time_period = 1;
    view->m_time_unit = QStringLiteral("ns");
    // Unlike format_sample_offset, this form puts a plus sign in front and keeps the unit at zero.
    // With the last argument true the bare sample count comes back.
    EXPECT_EQ(view->format_offset(0, true, false), QStringLiteral("+0ns"));
    EXPECT_EQ(view->format_offset(1500, true, false), QStringLiteral("+1.5us"));
    EXPECT_EQ(view->format_offset(-7, true, true), QStringLiteral("-7")) << "plain";
    view->m_show_time_units = false;
    EXPECT_EQ(view->format_sample_offset(-42), QStringLiteral("-42"));
}
