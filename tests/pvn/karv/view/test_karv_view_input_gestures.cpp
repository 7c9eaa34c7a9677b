// The waveform column by mouse and wheel over a capture: time bars added and dragged on the
// strip, the zoom cursors, the zoom rectangle and its click, and the wheel on the waveforms.
#include <QRubberBand>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "support/karv_capture_view_test_support.h"
#include "support/karv_input_test_support.h"

namespace {
class InputGestureTest : public KARV_CAPTURE_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_CAPTURE_VIEW_TEST::SetUp();
        flat_capture(1024);
        focus_view();
    }
    void hover(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        karv_mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
    }
    // A point of the first node row's waveform over the sample.
    QPoint wave(int sample) { return QPoint(view->sample_to_x(sample), at_sample(3, 0, true).y()); }
    KARV_VIEW::CURSOR_KIND cursor_at(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        hover(at, modifiers);
        return view->get_cursor_kind();
    }
};
}  // namespace

TEST_F(InputGestureTest, TheStripAddsATimeBarAndDragsIt)
{
    EXPECT_EQ(cursor_at(at_sample(0, 300, true)), KARV_VIEW::CURSOR_HAND);
    karv_click(view, at_sample(0, 300, true));
    EXPECT_EQ(bars(), std::vector<int>{300});
    EXPECT_EQ(stored_bars(), std::vector<int>{300});

    // The Value column came with the bar: the waveforms moved right.
    const QPoint on_bar(view->sample_to_x(300), at_sample(0, 300, true).y());
    EXPECT_EQ(cursor_at(on_bar), KARV_VIEW::CURSOR_TIME_BAR);
    const QPoint target = on_bar + QPoint(150, 0);
    const int dropped = view->x_to_sample(target, true);
    karv_drag(view, on_bar, target);
    EXPECT_EQ(bars(), std::vector<int>{dropped});
    EXPECT_EQ(stored_bars(), std::vector<int>{dropped});
    EXPECT_EQ(view->m_dragged_timebar, -1);

    // Dropped outside the waveform column, the bar goes.
    QRect name;
    ASSERT_TRUE(view->get_cell_rect(0, 2, &name));
    karv_drag(view, QPoint(view->sample_to_x(dropped), target.y()), name.center());
    EXPECT_TRUE(bars().empty());
}

TEST_F(InputGestureTest, ZoomCursorsTheRectangleAndItsClick)
{
    const QPoint middle = wave(512);
    EXPECT_EQ(cursor_at(middle), KARV_VIEW::CURSOR_ZOOM_IN);
    EXPECT_EQ(cursor_at(middle, Qt::ShiftModifier), KARV_VIEW::CURSOR_ZOOM_OUT);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);

    // A rectangle from sample 100 to 164 shows those samples.
    const QPoint from = wave(100);
    const QPoint to = wave(164) + QPoint(0, 30);
    hover(from);
    karv_mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    karv_mouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view->m_rubber_band.isVisible());
    karv_mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(view->m_rubber_band.geometry().isEmpty());
    EXPECT_LE(visible(), 128);
    EXPECT_GE(visible(), 64);
    ASSERT_FALSE(view->m_hscroll->isHidden());
    EXPECT_NEAR(view->m_hscroll->value(), 100, 1);

    // A click zooms one step in, a right click one step out.
    // (A step halves or doubles the zoom; the offset keeps the visible count whole.)
    const double shown = visible();
    karv_click(view, wave(130));
    const double in = visible();
    EXPECT_NEAR(in, shown / 2, 1);
    karv_click(view, wave(130), Qt::NoModifier, Qt::RightButton);
    EXPECT_NEAR(visible(), in * 2, 1);
    // With Shift the click zooms out.
    const double before_shift = visible();
    karv_click(view, wave(130), Qt::ShiftModifier);
    EXPECT_NEAR(visible(), before_shift * 2, 1);
}

TEST_F(InputGestureTest, CtrlWheelTurnsTheWaveforms)
{
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(view->zoom_in(nullptr));
    }
    QScrollBar* h = view->m_hscroll;
    ASSERT_FALSE(h->isHidden());
    h->setValue(h->maximum() / 2);
    const int before = h->value();
    karv_wheel(view, Qt::ControlModifier, true);
    EXPECT_NE(h->value(), before);
    const int after = h->value();
    karv_wheel(view, Qt::ControlModifier, false);
    EXPECT_EQ(h->value(), after) << "a wheel of no window system is dropped";
}
