// The zoom rectangle of the waveform column: drawn with the zoom cursors, it zooms to the
// samples it spans, or acts as a click that zooms one step.
#include <QScrollBar>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"

bool KARV_VIEW::is_zoom_cursor_shown() const
{
    // The zoom cursors are the view's only bitmap cursors.
    return cursor().shape() == Qt::BitmapCursor;
}

void KARV_VIEW::start_rubber_band(const QPoint& pos)
{
    m_press_pos = pos;
    // Starting with no size means that a press released without moving counts as a click.
    m_zoom_band = QRect(pos, QSize(0, 0));
}

void KARV_VIEW::update_rubber_band(const QPoint& pos)
{
    if (!hasFocus() || !is_zoom_cursor_shown()) {
        return;
    }
    update_zoom_band(pos);
    m_rubber_band.setGeometry(m_zoom_band.normalized());
    m_rubber_band.show();
}

void KARV_VIEW::zoom_for_sample_range(int first, int last, int* zoom, int* offset, int* scroll)
{
    // Doubles until past the limit, then takes one step back: 10 gives 16, then 8. The limit must
    // be at least 1.
    auto power_of_two_at_most = [](int limit) {
        int power = 1;
        while (power <= limit) {
            power *= 2;
        }
        return power / 2;
    };
    int factor = 0;
    if (first < last) {
        // The offset trims the range to exactly the span. Were the largest range 1024, samples 100
        // to 200 would give a factor of 10, a zoom of 8 and an offset of 128 - 100 = 28.
        factor = MAX_VISIBLE_SAMPLES / (last - first);
        *zoom = factor >= 1 ? power_of_two_at_most(factor) : 1;
        *offset = factor >= 1 ? first + MAX_VISIBLE_SAMPLES / *zoom - last : 0;
        *scroll = first;
        return;
    }
    // For a reversed or single-sample span, the added 1 also avoids dividing by 0.
    factor = MAX_VISIBLE_SAMPLES / (first - last + 1);
    *zoom = factor >= 1 ? power_of_two_at_most(factor) : 1;
    *offset = factor >= 1 ? MAX_VISIBLE_SAMPLES / *zoom + last - first - 1 : 0;
    *scroll = last;
}

void KARV_VIEW::finish_rubber_band(bool from_release_tail, bool shift)
{
    const QPoint start = m_press_pos;
    const QRect band = m_zoom_band.normalized();
    m_zoom_band = QRect();
    m_rubber_band.setGeometry(m_zoom_band);
    QPoint anchor = start;
    if (band.width() < 5 || band.height() < 5) {
        if (shift) {
            zoom_out(&anchor);
        } else if (!from_release_tail) {
            // The flag holds back only this step in, while a click with shift still zooms out.
            zoom_in(&anchor);
        }
        return;
    }
    if (shift) {
        zoom_out(&anchor);
        return;
    }
    if (get_node_row_count() == 0 || get_sample_depth() <= 0) {
        return;
    }
    // Both ends must be read before the zoom changes, as they are pixels of the old one.
    const int first = x_to_sample(band.topLeft(), false);
    const int last = x_to_sample(band.topRight(), false);
    int zoom = 1;
    int offset = 0;
    int scroll = 0;
    zoom_for_sample_range(first, last, &zoom, &offset, &scroll);
    m_zoom.set(zoom, 1);
    m_zoom_offset.set(offset, 1);
    limit_zoom_to_data(false);
    // The bar needs its new range first, or it would limit the scroll value to the old one.
    resizeEvent(nullptr);
    m_hscroll->setValue(scroll);
    save_scroll_position();
    update();
}
