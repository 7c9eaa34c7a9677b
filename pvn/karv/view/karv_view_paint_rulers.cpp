// Row 0's strips (title, lock mode, time bars) and the rulers of rows 1 and 2 over the value
// and waveform columns.
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_capture_samples.h"
#include "malq_resources.h"
#include "view/karv_draw_text.h"
#include "core/karv_pixel_target.h"
#include "view/karv_view.h"
#include "wend_data_log.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// Paints the header rows from the view's scroll position, zoom and time bars. paint_wave_header
// caps the zoom, has paint_sample_ruler draw labels and ticks, and for row 2 of column 23 adds
// trigger markers and data bounds that run down the view. For another column the ruler shows only
// the master bar, m_timebars[0], and a title goes between the labels of its sample and the next
// one. paint_time_bar_strip adds the optional vertical grid and the bars themselves. The scroll
// bar's value is the first visible sample throughout, so a zoom change has to come before it is
// read.
int scroll_value(const QScrollBar* bar)
{
    return bar == nullptr || bar->isHidden() ? 0 : bar->value();
}

// Left and top moved back onto the cell's frame; right out to the view's edge.
QRect strip_of(const QRect& content, int view_right)
{
    QRect strip = content.adjusted(-2, -2, 0, 0);
    strip.setRight(view_right);
    return strip;
}

// Whether a count that steps by one is a multiple of m (0: never), kept as a remainder: a
// ruler fully zoomed out steps over every sample, and two divisions a sample cost more
// than the rest of its walk.
class MULTIPLE_STEP {
public:
    MULTIPLE_STEP(long long start, long long m) : m_m(m < 0 ? -m : m)
    {
        // The remainder is brought into 0..m − 1 even for a negative start, since % keeps the sign
        // in C++. Start −3 with m 5 gives −3 + 5 = 2, and three steps later, at 0, the counter
        // wraps. With m 0 the rest stays 1 and multiple() is false.
        m_rest = m_m != 0 ? ((start % m_m) + m_m) % m_m : 1;
    }
    bool multiple() const { return m_m != 0 && m_rest == 0; }
    void step()
    {
        if (m_m != 0 && ++m_rest == m_m) {
            m_rest = 0;
        }
    }

private:
    long long m_m;
    long long m_rest;
};
}  // namespace

// The title is the first non-empty text from a fixed order of sources. Each one is asked only
// while the title is still empty, so a new source takes its rank from its place in the chain.
bool KARV_VIEW::paint_title_strip(const QRect& content, QPainter* painter)
{
    const QRect strip = strip_of(content, rect().right());
    // Filled twice: the second fill stops one pixel short, which leaves the bottom row in brush 26
    // as a separating line.
    KARV_PIXEL_TARGET::fill_rect(painter, strip, MALQ_BRUSH(26));
    KARV_PIXEL_TARGET::fill_rect(painter, strip.adjusted(0, 0, 0, -1), MALQ_BRUSH(22));
    QString title;
    int level = 0;
    if (m_tx_manager->is_advanced_mode(&level)) {
        title = QStringLiteral("Node List:");
    } else if (!m_tx_manager->is_setup_mode()) {
        const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
        title = log != nullptr ? QString::fromLocal8Bit(log->get_name()) : QString();
    }
    if (title.isEmpty() && m_tx_manager->get_trigger_object() != nullptr) {
        title = QString::fromLocal8Bit(m_tx_manager->get_trigger_object()->get_name());
    }
    if (title.isEmpty() && m_tx_manager->get_signal_set() != nullptr) {
        title = QString::fromLocal8Bit(m_tx_manager->get_signal_set());
    }
    if (title.isEmpty() && m_tx_manager->get_tx_instance() != nullptr) {
        title = QString::fromLocal8Bit(m_tx_manager->get_tx_instance()->get_name());
    }
    if (title.isEmpty()) {
        m_tx_manager->get_top_entity_name(&title);
    }
    painter->save();
    painter->setFont(MALQ_FONT(54));
    painter->setPen(MALQ_PEN(18).color());
    painter->drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("   ") + title);
    painter->restore();
    return true;
}

// Outside setup mode nothing is painted, and the call still counts as success.
bool KARV_VIEW::paint_lock_mode_strip(const QRect& content, QPainter* painter)
{
    if (!m_tx_manager->is_setup_mode()) {
        return true;
    }
    const QRect strip = strip_of(content, rect().right());
    KARV_PIXEL_TARGET::fill_rect(painter, strip.adjusted(0, 0, 0, -1), MALQ_BRUSH(22));
    painter->save();
    painter->setPen(MALQ_BRUSH(26).color());
    painter->drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
    painter->setPen(MALQ_PEN(18));
    painter->drawText(strip.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lock mode:"));
    painter->restore();
    return true;
}

bool KARV_VIEW::paint_wave_header(int column, int row, const QRect& rect, QPainter* painter)
{
    // Never more samples on screen than the log holds.
    limit_zoom_to_data(false);
    const bool has_list = !m_tx_manager->is_empty();
    const int depth = get_sample_depth();
    if (column == 23) {
        if (!has_list || depth == 0) {
            return true;
        }
        paint_sample_ruler(rect, painter, 23, row);
        if (row == 2) {
            // Drawn before the node rows: a selected row's fill hides them.
            QRect area;
            area.setCoords(rect.left(), rect.bottom() + 1, rect.right(), height() - 1);
            const int first = scroll_value(m_hscroll);
            const int end = get_last_visible_sample();
            paint_trigger_markers(area, painter, first, end, get_pixels_per_sample());
            paint_data_bounds(area, painter, first, end, depth);
        }
        return true;
    }
    QRect band = rect;
    const int master = m_timebars[0];
    if (has_list && depth > 0 && m_timebar_count > 0 && master >= 0 && master <= depth) {
        paint_sample_ruler(rect, painter, 22, row);
        painter->save();
        painter->setFont(MALQ_FONT(62));
        QString text;
        get_time_bar_label(0, text, nullptr);
        // The title may use only what the two labels leave: the left one's width plus 2 pixels is
        // cut off here, the right one's below.
        band.setLeft(rect.left() + painter->fontMetrics().boundingRect(text).width() + 2);
        // The label of the sample after the master, measured only.
        ++m_timebars[0];
        get_time_bar_label(0, text, nullptr);
        // m_timebars is what the other painters read, so the master must be back in place before
        // anything else runs. An early return between the two steps would move the bar.
        --m_timebars[0];
        band.setRight(rect.right() - painter->fontMetrics().boundingRect(text).width() - 1);
        painter->restore();
    } else if (has_list) {
        // Nodes, but no samples or no usable master: no ruler and no title. An empty list goes on
        // instead and gets the title across the full cell.
        return true;
    }
    if (band.left() + 1 < band.right()) {
        const bool value_title = row == 2 || get_row_height(1) <= 0 ||
                                 (m_tx_manager->is_data_mode(-1) && m_tx_manager->get_data_segment_size() == 1);
        const QString title = value_title ? QStringLiteral("Value") : QStringLiteral("Segment");
        // Only whole, between the two labels: a title cut by them reads as a third label.
        if (QFontMetrics(MALQ_FONT(55), painter->device()).boundingRect(title).width() + 2 <= band.width()) {
            paint_header_text(band, painter, title);
        }
    }
    return true;
}

// Walks the positions first..end once, drawing labels at once and gathering ticks for one call at
// the end. False means that nothing was drawn: the cell is too narrow, a sample has no width, or
// column 23 has no tick interval.
bool KARV_VIEW::paint_sample_ruler(const QRect& rect, QPainter* painter, int column, int row)
{
    if (rect.right() - rect.left() <= 1) {
        return false;
    }
    const QRect strip(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1));
    int first = 0;
    int end = 0;
    double step = 0.0;
    if (column == 23) {
        first = scroll_value(m_hscroll);
        end = get_last_visible_sample();
        step = get_pixels_per_sample();
    } else {
        // The value column shows two positions, the master and the next, with the whole cell
        // between them: step is the cell's width, so the second lands at rect.right().
        first = m_timebars[0];
        end = first + 1;
        step = rect.right() - rect.left();
    }
    const KARV_CAPTURE_SAMPLES samples = KARV_CAPTURE_SAMPLES::of(m_tx_manager);
    const int segment = samples.segment_size();
    const int depth = get_sample_depth();
    const int interval = get_ruler_tick_interval();
    const bool segment_ruler = row == 1 && segment > 0;
    const bool section_ruler = row == 1 && segment <= 0;
    if (step <= 0.0 || (column == 23 && interval == 0)) {
        return false;
    }
    // Ticks gathered per pixel column, the longest kept, drawn in one call.
    std::vector<int> ticks(static_cast<size_t>(std::max(0, strip.width() + 2)), 0);
    auto tick = [&](int x, int length) {
        const int i = x - strip.left();
        // The value column's second position lies one pixel past strip.right(). For a rect from 0
        // to 99 the strip ends at 98, is 99 wide, and the second index is 99; the spare entries
        // keep it. Positions further out are dropped.
        if (i >= 0 && i < static_cast<int>(ticks.size())) {
            ticks[static_cast<size_t>(i)] = std::max(ticks[static_cast<size_t>(i)], length);
        }
    };
    painter->save();
    painter->setFont(MALQ_FONT(section_ruler || segment_ruler ? 64 : 62));
    painter->setPen(MALQ_COLOR(section_ruler || segment_ruler ? 311 : 310));
    int first_right = -1;
    // false: the ruler stops here.
    auto label = [&](const QString& text, int x) {
        QRect box;
        karv_get_label_rect(box, painter, strip, text, x);
        if (painter->fontMetrics().boundingRect(text).width() + 2 >= strip.width()) {
            return false;
        }
        box.translate(0, -1);
        if (column == 22) {
            if (first_right < 0) {
                first_right = box.right();
            } else if (box.left() < first_right) {
                return false;
            }
        }
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        return true;
    };
    if (!section_ruler) {
        const int trigger = samples.trigger_of(0);
        const int per_segment = segment > 0 ? segment : depth;
        // The capture's own segments, whatever the trigger's setting says now.
        const bool segmented = segment > 0;
        // Interval 1 gives a half of 0, which MULTIPLE_STEP takes as never, so no half ticks
        // appear.
        const int half = interval / 2;
        MULTIPLE_STEP segment_start(first, per_segment > 0 ? per_segment : 0);
        // Unsegmented labels are counted from the trigger, segmented ones from sample 0. With
        // trigger 100, interval 50 and first 30 the rest starts at 30 and reaches 0 twenty steps
        // on, at sample 50.
        MULTIPLE_STEP labelled(segmented ? first : static_cast<long long>(first) - trigger, interval);
        MULTIPLE_STEP half_tick(static_cast<long long>(first) - trigger, half);
        // The three counters step in the loop header together with v and must stay in step with
        // it: a pass that left one out would shift its marks.
        for (int v = first, k = 0; v <= end;
             ++v, ++k, segment_start.step(), labelled.step(), half_tick.step()) {
            // Computed from k each time rather than summed, so truncation does not add up: step
            // 2.5 gives 0, 2, 5, 7.
            const int x = strip.left() + static_cast<int>(k * step);
            bool allow_tick = true;
            bool allow_label = true;
            // Inside a segment there is no tick, and a label only at the first position, so that a
            // segment cut by the left edge can keep its number. In column 23 the interval test
            // below still applies to it.
            if (segment_ruler && !segment_start.multiple()) {
                allow_tick = false;
                allow_label = k == 0;
            }
            int length = 2;
            if (column == 23 && !labelled.multiple()) {
                allow_label = false;
                length = half_tick.multiple() ? 3 : 2;
            }
            if (allow_label) {
                // The end position is no sample: its tick stays, unlabelled.
                if (v < depth) {
                    const QString text = segment_ruler ? segment_ruler_text(v) : sample_ruler_text(v);
                    if (!label(text, x)) {
                        break;
                    }
                }
                length = 5;
            }
            if (allow_tick) {
                tick(x, length);
            }
        }
    } else {
        // Stretches between recorded discontinuities, numbered as the capture holds them.
        int last_labelled = -1;
        for (int s = first, k = 0; s <= end; ++s, ++k) {
            const int x = strip.left() + static_cast<int>(k * step);
            const bool mark = samples.starts_segment(s);
            const bool at_mark = mark && s != 0;
            // Marks closer than the interval to the last label go unlabelled. With interval 100
            // and a label at 40, a mark at 90 gets only its tick and one at 150 gets its number.
            // The value column skips this test, since label() checks for overlap there.
            const bool far = last_labelled < 0 || s - last_labelled >= interval || column == 22;
            // The first visible sample is labelled even without a mark, to number the stretch it
            // lies in.
            if (s < depth && (s == first || (at_mark && far))) {
                if (!label(segment_ruler_text(s), x)) {
                    break;
                }
                last_labelled = s;
            }
            if (mark) {
                tick(x, 5);
            }
        }
    }
    std::vector<QLine> lines;
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i] > 0) {
            const int x = strip.left() + static_cast<int>(i);
            lines.emplace_back(x, strip.bottom() - ticks[i] + 1, x, strip.bottom());
        }
    }
    painter->setPen(MALQ_COLOR(299));
    if (!lines.empty()) {
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    painter->restore();
    return true;
}

// Draws from back to front: background, left edge, grid, then bars with their labels. False means
// an empty strip or no tick interval, and the background may already be painted by then.
bool KARV_VIEW::paint_time_bar_strip(const QRect& content, QPainter* painter)
{
    limit_zoom_to_data(false);
    QRect strip = content.adjusted(-2, -2, 0, -1);
    if (strip.isEmpty()) {
        return false;
    }
    KARV_PIXEL_TARGET::fill_rect(painter, strip, MALQ_BRUSH(22));
    painter->save();
    painter->setPen(MALQ_BRUSH(26).color());
    painter->drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
    painter->restore();
    strip.setLeft(strip.left() + 1);
    const int interval = get_ruler_tick_interval();
    if (strip.isEmpty() || interval == 0) {
        return false;
    }
    const int first = scroll_value(m_hscroll);
    const int end = get_last_visible_sample();
    painter->save();
    if (KARV_TX_MANAGER::cfg_show_vert_grid()) {
        const int top = strip.top() + get_row_height(0) + get_row_height(1) + get_row_height(2);
        std::vector<QLine> grid;
        // The first multiple of interval at or after first: 130 with interval 50 gives 179 / 50 ×
        // 50 = 150. s is a long long, so the last step past end cannot overflow.
        for (long long s = (first + interval - 1) / interval * static_cast<long long>(interval); s <= end;
             s += interval) {
            grid.emplace_back(sample_x(static_cast<int>(s)), top, sample_x(static_cast<int>(s)), height() - 1);
        }
        painter->setPen(MALQ_COLOR(303));
        if (!grid.empty()) {
            painter->drawLines(grid.data(), static_cast<int>(grid.size()));
        }
    }
    if (m_timebar_count <= 0) {
        painter->setPen(MALQ_PEN(27));
        painter->drawText(strip, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("click to insert time bar"));
        painter->restore();
        return true;
    }
    const bool row1 = get_row_height(1) > 0;
    const bool row2 = get_row_height(2) > 0;
    const int segment = m_tx_manager->get_data_segment_size();
    const bool segmented = row1 && segment > 0;
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    const int trigger = log != nullptr ? log->get_data_trigger_position(-1) : -1;
    const int reference_y = strip.top() + fontMetrics().height();
    // Opaque text blanks what lies under it, so a label stays readable over lines and labels drawn
    // before it.
    painter->setBackgroundMode(Qt::OpaqueMode);
    for (int n = 1; n <= m_timebar_count; ++n) {
        // With three bars k runs 1, 2, 0; with one bar it is 0 at once. The master then covers the
        // others where they overlap.
        const int k = n % m_timebar_count;  // the master last
        const bool master = k == 0;
        const int sample = m_timebars[k];
        int x = sample_x(sample);
        // Off the marker line it sits on: inwards at the right edge.
        const bool on_marker = segmented ? sample % segment == 0 : sample == trigger;
        if (on_marker) {
            x += sample == end ? -1 : 1;
        }
        if (!strip.contains(x, reference_y)) {
            continue;
        }
        QString sample_text;
        QString section_text;
        get_time_bar_label(k, sample_text, row1 ? &section_text : nullptr);
        std::vector<QLine> lines{QLine(x, reference_y, x, strip.bottom())};
        if (master) {
            const int second = sample == end ? x + 1 : x - 1;
            lines.emplace_back(second, reference_y, second, strip.bottom());
        }
        if (KARV_TX_MANAGER::cfg_show_time_bars()) {
            const int from = strip.bottom() + (row2 ? 20 : 0);
            lines.emplace_back(x, from, x, height() - 1);
            if (master) {
                lines.emplace_back(x + 1, from, x + 1, height() - 1);
            }
        }
        painter->setPen(MALQ_COLOR(299));
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
        QRect box;
        if (row1) {
            painter->setFont(MALQ_FONT(master ? 63 : 64));
            painter->setPen(MALQ_COLOR(311));
            painter->drawText(karv_get_label_rect(box, painter, strip, section_text, x), Qt::AlignLeft | Qt::AlignTop,
                              section_text);
        }
        // With row 1 shown and row 2 hidden only the segment text appears. With both, the sample
        // text moves down by its own font's height to sit under it.
        if (!row1 || row2) {
            const QFont font = MALQ_FONT(master ? 61 : 62);
            const int down = row1 ? QFontMetrics(font).height() : 0;
            painter->setFont(font);
            painter->setPen(MALQ_COLOR(310));
            karv_get_label_rect(box, painter, strip, sample_text, x);
            painter->drawText(box.translated(0, down), Qt::AlignLeft | Qt::AlignTop, sample_text);
        }
    }
    painter->restore();
    return true;
}
