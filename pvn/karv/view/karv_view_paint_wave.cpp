// Waveforms, buses and charts of the Data tab, the marker lines over the waveform column and
// the acquisition status, drawn from the walks of karv_wave_columns.
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "core/karv_number.h"
#include "view/karv_view.h"
#include "view/karv_wave_draw.h"
#include "view/karv_wave_paint.h"
#include "wend_data_log.h"
#include "wend_tx_signal_set.h"

namespace {

// Element e was reached from a valid sample (or starts the log).
bool previous_ok(const KARV_WAVE_WALK& walk, int e)
{
    // Element 0 is the sample before the drawn range. If the log starts with the range it is
    // absent, and that counts as fine; present but invalid, it means that no edge may be drawn
    // from it.
    return e == 1 ? (!walk.present[0] || walk.valid[0]) : walk.valid[static_cast<size_t>(e - 1)] != 0;
}

// Needed above all for the elements at both ends, 0 and count + 1, which may lie outside the log:
// they may be compared only if this holds.
bool valid_at(const KARV_WAVE_WALK& walk, int e)
{
    return walk.present[static_cast<size_t>(e)] && walk.valid[static_cast<size_t>(e)];
}

// Width of a bus crossing, and the gap between chart bars, in whole pixels. It shrinks with the
// sample: 4.7 px gives 4, and below one pixel it is 0 and a crossing becomes a vertical line.
int slope_width(double px)
{
    return px < 6.0 ? static_cast<int>(px) : 6;
}

}  // namespace

KARV_WAVE_PENS karv_wave_pens(bool selected_with_focus)
{
    KARV_WAVE_PENS pens;
    pens.high = MALQ_PEN(108);
    pens.low = MALQ_PEN(109);
    pens.line = MALQ_COLOR(314);
    pens.text_change = QPen(MALQ_COLOR(309));
    pens.text_end = MALQ_PEN(18);
    pens.text_failed = QPen(MALQ_COLOR(314));
    pens.zero = MALQ_COLOR(1);
    if (selected_with_focus) {
        const QColor focus = MALQ_PEN(6).color();
        pens.high = QPen(focus, pens.high.widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pens.low = QPen(focus, pens.low.widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pens.line = focus;
        pens.text_change = MALQ_PEN(21);
        pens.text_end = MALQ_PEN(21);
        pens.text_failed = MALQ_PEN(6);
    }
    return pens;
}

// Builds one line per run of equal bits rather than one per sample. p holds the run's start and
// moves only at an edge, a gap or a run's end; bits 1 1 0 give a high line across two samples, a
// vertical edge and a low line. False means too narrow a cell or nothing to walk.
bool karv_paint_bit_walk(QPainter* painter, const KARV_WAVE_WALK& walk, const QRect& content,
                         const KARV_WAVE_PENS& pens, bool value_column, double px)
{
    const int l = content.left();
    const int r = content.right();
    if (r - l < 2 || walk.count < 1) {
        return false;
    }
    const int y_high = content.top() + 1;
    const int y_low = content.bottom() - 2;
    auto y_of = [&](bool bit) { return bit ? y_high : y_low; };
    KARV_LINE_BATCH high{pens.high, {}};
    KARV_LINE_BATCH low{pens.low, {}};
    auto batch = [&](bool bit) -> KARV_LINE_BATCH& { return bit ? high : low; };
    std::vector<KARV_WAVE_TEXT> texts;

    const int n = walk.count;
    // Starting from element 0 lets a change at the left border show as an edge. Without a valid
    // one the level is element 1's own, and no edge appears there.
    bool level = valid_at(walk, 0) ? walk.bit(0) : walk.bit(1);
    QPoint p(walk.present[0] ? l : l + 1, y_of(level));
    int x = l;
    for (int e = 1; e <= n; ++e) {
        const bool last = e == n;
        const size_t i = static_cast<size_t>(e);
        if (!walk.valid[i]) {
            x = walk.x_end[i];
            // Drawing resumes at the next valid sample's own level. The variable level may be
            // stale here, but previous_ok keeps the next sample from drawing an edge from it.
            if (!last && walk.valid[i + 1]) {
                p = QPoint(x, y_of(walk.bit(e + 1)));
            }
            continue;
        }
        const bool bit = walk.bit(e);
        if (previous_ok(walk, e) && bit != level) {
            // Every edge is drawn with the low pen.
            low.add(p, QPoint(x, y_of(bit)));
            p = QPoint(x, y_of(bit));
        }
        if (value_column) {
            const QRect box(QPoint(x, y_high), QPoint(x + static_cast<int>(px) - 2, y_low - 1));
            texts.push_back({box, QString::fromLatin1(bit ? "1" : "0"), batch(bit).pen});
        }
        x = walk.x_end[i];
        if (last || !walk.valid[i + 1] || walk.bit(e + 1) != bit) {
            batch(bit).add(p, QPoint(x, p.y()));
            p.setX(x);
            if (last) {
                if (!valid_at(walk, n + 1) || walk.bit(n + 1) == bit) {
                    batch(bit).add(p, QPoint(x + 1, p.y()));
                } else {
                    // The change just past the range: a partial edge one pixel beyond the level.
                    low.add(p, QPoint(x, walk.bit(n + 1) ? y_high - 1 : y_low + 1));
                }
            }
        }
        level = bit;
    }
    painter->save();
    // Edges are in the low batch, so high lines drawn after them stay whole where the two meet.
    low.draw(painter);
    high.draw(painter);
    karv_draw_fitting_texts(painter, texts);
    painter->restore();
    return true;
}

// Draws a run of equal values as two parallel lines with the value between, and a change as a
// crossing. p holds the left end of the upper line, and the lower one starts at the same x. A run
// is closed only at a change, a gap or the range's end, so its text can use the full width.
bool karv_paint_bus_walk(QPainter* painter, const KARV_WAVE_WALK& walk, const QRect& content,
                         const KARV_WAVE_PENS& pens, double px, bool selected_with_focus,
                         const KARV_WAVE_FORMAT& format)
{
    const int l = content.left();
    const int r = content.right();
    if (r - l <= 1 || walk.count < 1) {
        return false;
    }
    const int y_top = content.top() + 1;
    const int y_bottom = content.bottom() - 2;
    const int y_mid = y_top + (y_bottom - y_top + 1) / 2;
    const int w = slope_width(px);
    const int w2 = w / 2;
    KARV_LINE_BATCH lines{QPen(pens.line), {}};
    std::vector<KARV_WAVE_TEXT> texts;
    auto text = [&](int e, int left, int right, bool ends_at_change) {
        // Checked before format is called, so runs with no room for text cost no conversion.
        if (left + 1 >= right) {
            return;
        }
        QString value;
        const bool formatted = format(e, &value) && !value.isEmpty();
        QPen pen = pens.text_failed;
        if (formatted) {
            pen = selected_with_focus ? pens.text_end : ends_at_change ? pens.text_change : pens.text_end;
        }
        texts.push_back({QRect(QPoint(left, content.top() + 2), QPoint(right - 1, y_bottom - 1)), value, pen});
    };

    const int n = walk.count;
    // The element that later ones are compared with. Starting at 0 finds a change at the left
    // border; at 1 the first comparison is with itself and finds none.
    int reference = walk.present[0] ? 0 : 1;
    QPoint p(walk.present[0] ? l : l + 1, y_top);
    int text_left = p.x();
    int x = l;
    for (int e = 1; e <= n; ++e) {
        const bool last = e == n;
        const size_t i = static_cast<size_t>(e);
        if (!walk.valid[i]) {
            x = walk.x_end[i];
            if (!last && walk.valid[i + 1]) {
                p = QPoint(x, y_top);
                text_left = x;
            }
            continue;
        }
        if (previous_ok(walk, e) && !walk.same(e, reference)) {
            // The change lies on the left border, so only its right half fits: two slopes opening
            // from the middle to both lines.
            if (e == 1) {
                lines.add(QPoint(x + w2, y_bottom), QPoint(x, y_mid));
                lines.add(QPoint(x, y_mid), QPoint(x + w2, y_top));
                text_left = x + 1 + w2;
                p = QPoint(x + w2, y_top);
            } else {
                // The run before stopped w2 short of the boundary, and the crossing spans w from
                // there. For a boundary at 100 with w 6 the lines end at 97, cross until 103, and
                // the next text starts at 104.
                const int x0 = p.x();
                lines.add(p, QPoint(x0 + w, y_bottom));
                lines.add(QPoint(x0, y_bottom), QPoint(x0 + w, y_top));
                text(e - 1, text_left, x0, true);
                text_left = x0 + w + 1;
                p = QPoint(x0 + w, y_top);
            }
        }
        x = walk.x_end[i];
        reference = e;
        if (!last && walk.valid[i + 1] && walk.same(e + 1, e)) {
            continue;
        }
        int text_right = 0;
        // No change is known past the range, so both lines run one pixel on and the end stays
        // open.
        if (last && (!valid_at(walk, n + 1) || walk.same(n + 1, e))) {
            lines.add(p, QPoint(x + 1, y_top));
            lines.add(QPoint(p.x(), y_bottom), QPoint(x + 1, y_bottom));
            text_right = walk.at_depth ? x : x + 1;
            p = QPoint(x + 1, y_bottom);
        } else if (last) {
            // The value changes just past the range: the lines close to a point at x, the left
            // half of a crossing, mirroring the opening at the left border.
            lines.add(p, QPoint(x - w2, y_top));
            lines.add(QPoint(x - w2, y_top), QPoint(x, y_mid));
            lines.add(QPoint(x, y_mid), QPoint(x - w2, y_bottom));
            lines.add(QPoint(x - w2, y_bottom), QPoint(p.x(), y_bottom));
            text_right = x - w2;
            p = QPoint(p.x(), y_bottom);
        } else if (!walk.valid[i + 1]) {
            lines.add(p, QPoint(x + 1, y_top));
            lines.add(QPoint(p.x(), y_bottom), QPoint(x + 1, y_bottom));
            text_right = x + 1;
            p = QPoint(x + 1, y_top);
        } else {
            // Crossings are centred on sample boundaries: the next sample draws it from here.
            lines.add(p, QPoint(x - w2, y_top));
            lines.add(QPoint(p.x(), y_bottom), QPoint(x - w2, y_bottom));
            text_right = x - w2;
            p = QPoint(x - w2, y_top);
        }
        text(e, text_left, text_right, false);
    }
    painter->save();
    lines.draw(painter);
    // The texts' rows lie between the outline's lines: a font too tall for them would put an
    // underscore on the lower line, where it reads as a space.
    painter->setFont(karv_font_fitting_rows(painter->font(), y_bottom - content.top() - 2));
    karv_draw_fitting_texts(painter, texts);
    painter->restore();
    return true;
}

// Draws each valid element's value as a bar or as a point joined to its neighbours, scaled to the
// cell's height. Members beyond the first 25 are left out of the value and of the scale alike.
bool karv_paint_chart_walk(QPainter* painter, const KARV_WAVE_WALK& walk, const QRect& content,
                           const KARV_WAVE_PENS& pens, double px, KARV_CHART_KIND kind)
{
    const int l = content.left();
    const int r = content.right();
    const int t = content.top();
    const int b = content.bottom();
    if (r - l <= 1 || walk.count < 1 || walk.width < 1) {
        return false;
    }
    const int m = std::min(walk.width, 25);
    const bool is_signed = kind == KARV_SIGNED_BARS || kind == KARV_SIGNED_LINE;
    const bool is_line = kind == KARV_UNSIGNED_LINE || kind == KARV_SIGNED_LINE;
    const int top = t + 2;
    const int bottom = b - 2;
    const int zero = top + (b - t - 4) / 2;
    // A signed chart of one member would divide by zero: its scale is one.
    const double scale = is_signed ? std::max(1.0, std::ldexp(1.0, m - 1) - 1.0) : std::ldexp(1.0, m) - 1.0;
    auto value = [&](int e) {
        double v = KARV_WAVE_COLUMNS::value_of(walk, e, m);
        // Two's complement over m bits: with m 8 the raw value 200 is at least 128 and becomes 200
        // − 256 = −56.
        if (is_signed && v >= std::ldexp(1.0, m - 1)) {
            v -= std::ldexp(1.0, m);
        }
        return v;
    };
    // Full scale lands one pixel above top because of the + 1. Signed with m 8, top 2 and zero 20:
    // 127 / 127 × 19 puts it at 1, while the value 0 stays at 20.
    auto y_of = [&](int e) {
        return is_signed ? zero - static_cast<int>(value(e) / scale * (zero - top + 1))
                         : bottom - static_cast<int>(value(e) / scale * (bottom - top + 1));
    };
    const int w = slope_width(px);
    const int half = static_cast<int>(px / 2);
    const QColor colour = pens.line;
    painter->save();
    if (!is_line) {
        std::vector<QRect> rects;
        for (int e = 1; e <= walk.count; ++e) {
            if (!walk.valid[static_cast<size_t>(e)]) {
                continue;
            }
            // Half of w is left free on each side. At 20 px per sample w is 6, so the bar starts 3
            // pixels in and is 14 wide.
            const int x1 = walk.x_start[static_cast<size_t>(e)] + w / 2;
            // A bar is at least a pixel wide: px − w is 0 below 6 px per sample.
            const int x2 = x1 + std::max(1, static_cast<int>(px) - w);
            int y1 = 0;
            int y2 = 0;
            if (is_signed) {
                const int level = zero - static_cast<int>(value(e) / scale * (zero - top + 1));
                y1 = std::min(level, zero);
                y2 = std::max(level, zero);
            } else {
                y1 = y_of(e);
                y2 = bottom;
            }
            // A value whose bar has no height, such as 0, is dropped. QRect includes its corner
            // points, hence the − 1.
            if (x2 > x1 && y2 > y1) {
                rects.emplace_back(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
            }
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        if (!rects.empty()) {
            painter->drawRects(rects.data(), static_cast<int>(rects.size()));
        }
    } else {
        KARV_LINE_BATCH lines{QPen(colour), {}};
        QPoint p;
        // Points stand at the sample's middle, so the border lies halfway between elements 0 and
        // 1, and the line enters at the mean of their heights. If either is invalid p stays unset,
        // and the loop does not join from it.
        if (valid_at(walk, 0) && walk.valid[1]) {
            p = QPoint(l, (y_of(0) + y_of(1)) / 2);
        }
        for (int e = 1; e <= walk.count; ++e) {
            if (!walk.valid[static_cast<size_t>(e)]) {
                continue;
            }
            const QPoint point(walk.x_start[static_cast<size_t>(e)] + half, y_of(e));
            // After a gap p is the last point before it; joining from there would draw values that
            // were not recorded.
            if (valid_at(walk, e - 1)) {
                lines.add(p, point);
            }
            // A short vertical mark, so that a sample with invalid neighbours on both sides still
            // shows.
            lines.add(QPoint(point.x(), point.y() - 1), QPoint(point.x(), point.y() + 1));
            p = point;
        }
        const int n = walk.count;
        if (valid_at(walk, n) && valid_at(walk, n + 1)) {
            lines.add(p, QPoint(walk.end_x, (y_of(n) + y_of(n + 1)) / 2));
        }
        lines.draw(painter);
    }
    if (is_signed) {
        painter->setPen(pens.zero);
        painter->drawLine(l, zero, r - 1, zero);
    }
    painter->restore();
    return true;
}

namespace {
// Reads the bar just as the rulers do. The two must agree, or waveforms would slide against the
// ticks above them.
int scroll_value(const QScrollBar* bar)
{
    return bar == nullptr || bar->isHidden() ? 0 : bar->value();
}
}  // namespace

// Finds the wires of the row, turns their samples into a walk and hands it to the bit, bus or
// chart painter. Cells with nothing to show return true and stay empty; false comes back for a
// group that is a grandparent and from a painter that refuses the cell.
bool KARV_VIEW::paint_wave_cell(int node, int column, const QRect& content, const KARV_PAINT_CONTEXT& context,
                                bool first_node_row, bool selected)
{
    QPainter* painter = context.painter;
    limit_zoom_to_data(false);
    WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    const int depth = get_sample_depth();
    if (m_tx_manager->is_empty() || depth == 0 || log == nullptr || !log->is_data_available(false)) {
        if (column == 23 && first_node_row) {
            paint_acquisition_status(content, painter);
        }
        return true;
    }
    WEND_TX_SIGNAL_SET* signal_set = m_tx_manager->get_signals();
    if (signal_set == nullptr) {
        return true;
    }
    const bool group = m_tx_manager->has_children(node);
    if (group && m_tx_manager->is_grandparent(node)) {
        return false;
    }
    const int master = m_timebars[0];
    if (column == 22 && (m_timebar_count <= 0 || master < 0 || master >= depth)) {
        // A single node's value needs a master time bar.
        return true;
    }
    int members = group ? m_tx_manager->get_last_child_index(node) - node : 1;
    if (members < 1) {
        return true;
    }
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    bool lsb_to_msb = false;
    if (group) {
        KARV_ASSERT_TEXT(m_tx_manager->get_node_group_display_type(node, &type),
                         "this->m_tx_manager->get_node_group_display_type(ROW_TO_NODE(nRow), &type)");
        KARV_ASSERT_TEXT(m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb),
                         "this->m_tx_manager->get_node_lsb_to_msb(ROW_TO_NODE(nRow), &lsb_to_msb)");
    }
    const int kind = static_cast<int>(type);
    // The range check also guards charts[kind - 8] further down. In the value column such a group
    // is drawn as a bus.
    const bool chart = group && column == 23 && kind >= 8 && kind <= 11;
    if (chart) {
        members = std::min(members, 25);
    }
    std::vector<int> wires(static_cast<size_t>(members));
    std::vector<char> inverts(static_cast<size_t>(members));
    const int last_child = group ? m_tx_manager->get_last_child_index(node) : node;
    // A row's wire is its node's signal in the log; in a log that does not name its signals
    // it counts the leaf rows before it: asked once, then counted on through the members
    // rather than over the whole list for each of them.
    const bool by_node = !log->get_signals().empty();
    const int first_row = group ? node + 1 : node;
    std::vector<int> row_wires(static_cast<size_t>(last_child - first_row + 1), -1);
    int next_wire = -1;
    for (int row = first_row; row <= last_child; ++row) {
        const bool head = signal_set->get_node_display_type(row) == WEND_NTYPE_GROUP ||
                          signal_set->get_node_display_type(row) == WEND_NTYPE_NESTED_GROUP;
        if (head) {
            continue;
        }
        // In a log without names the first leaf is asked, say 7, and the next leaves take 8 and 9.
        // With names each leaf is asked for itself.
        next_wire = by_node || next_wire < 0 ? signal_set->get_node_wire_index(row, log) : next_wire;
        row_wires[static_cast<size_t>(row - first_row)] = next_wire++;
    }
    for (int i = 0; i < members; ++i) {
        // last_child is the real last row, not cut by the limit of 25. For node 10 with last child
        // 40 a reversed chart takes rows 40 down to 16, otherwise rows 11 to 35.
        const int member = !group ? node : (chart && lsb_to_msb) ? last_child - i : node + 1 + i;
        const int wire = row_wires[static_cast<size_t>(member - first_row)];
        // One member without a wire or connection blanks the whole cell, since a value with a
        // missing bit would mislead.
        if (wire == -1 || !log->get_connection_status(wire)) {
            return true;
        }
        wires[static_cast<size_t>(i)] = wire;
        inverts[static_cast<size_t>(i)] = signal_set->is_node_inverted(member) ? 1 : 0;
    }

    KARV_WAVE_WALK walk;
    double px = 0.0;
    if (column == 23) {
        px = get_pixels_per_sample();
        const int first = scroll_value(m_hscroll);
        const int end = get_last_visible_sample();
        // The column layout is shared by the rows and rebuilt when the first sample, the zoom or
        // the left edge differs. first is brought into 0..depth for the comparison.
        if (!m_wave_columns || m_wave_columns->first() != std::max(0, std::min(first, depth)) ||
            m_wave_columns->px() != px || m_wave_columns->start_x(m_wave_columns->first()) != content.left()) {
            m_wave_columns = std::make_shared<KARV_WAVE_COLUMNS>(log, first, end, px, content.left());
        }
        if (!m_wave_columns->make_walk(wires.data(), inverts.data(), members, false, &walk, chart)) {
            return true;
        }
    } else {
        // The value column: the master's sample across the whole cell.
        px = content.right() - content.left();
        const KARV_WAVE_COLUMNS window(log, master, master + 1, px, content.left());
        if (!window.make_walk(wires.data(), inverts.data(), members, true, &walk)) {
            return true;
        }
        if (!walk.present[0]) {
            // Sample 0 stands before itself.
            walk.present[0] = 1;
            // With equal elements 0 and 1 no change shows at the left border.
            walk.copy_element(1, 0);
        }
        // Keeps the bus text at its full width even when the master stands on the last sample.
        walk.at_depth = false;
    }
    const bool focus = selected && context.has_focus;
    const KARV_WAVE_PENS pens = karv_wave_pens(focus);
    if (!group) {
        return karv_paint_bit_walk(painter, walk, content, pens, column == 22, px);
    }
    if (chart) {
        const KARV_CHART_KIND charts[] = {KARV_UNSIGNED_BARS, KARV_UNSIGNED_LINE, KARV_SIGNED_BARS, KARV_SIGNED_LINE};
        return karv_paint_chart_walk(painter, walk, content, pens, px, charts[kind - 8]);
    }
    const bool split = context.split_bus_values;
    return karv_paint_bus_walk(painter, walk, content, pens, px, focus, [&](int element, QString* text) {
        KARV_NUMBER number(walk.element_rows(element), 0);
        char* first = nullptr;
        number.format_node_value(m_tx_manager, node, &first, true, true, nullptr, -1);
        if (first == nullptr) {
            return false;
        }
        *text = QString::fromLocal8Bit(first);
        if (split) {
            KARV_NUMBER::insert_digit_separators(*text, "_", 8);
        }
        return true;
    });
}

// The mode decides what is marked: PLAIN, with row 1 hidden, the one trigger; SEGMENTED segment
// starts and triggers; SECTIONS recorded breaks and triggers. False comes back without a log,
// without a trigger outside SECTIONS, or when PLAIN's trigger is out of view.
bool KARV_VIEW::paint_trigger_markers(const QRect& area, QPainter* painter, int first, int end, double px)
{
    WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    if (log == nullptr) {
        return false;
    }
    enum { PLAIN, SEGMENTED, SECTIONS } mode = PLAIN;
    const int segment = m_tx_manager->get_data_segment_size();
    if (get_row_height(1) > 0) {
        mode = segment > 0 ? SEGMENTED : SECTIONS;
    }
    int trigger = log->get_data_trigger_position(-1);
    if (trigger < 0) {
        if (mode != SECTIONS) {
            return false;
        }
        // Without a trigger SECTIONS still has breaks to draw. The 0 itself is not drawn, as only
        // PLAIN reads trigger below.
        trigger = 0;
    }
    if (mode == PLAIN && (trigger < first || trigger > end)) {
        return false;
    }
    const int l = area.left();
    auto x_of = [&](long long s) { return static_cast<int>(l + (s - first) * px); };
    std::vector<QLine> breaks;
    std::vector<QLine> triggers;
    auto line_at = [&](std::vector<QLine>& lines, long long s) {
        lines.emplace_back(x_of(s), area.top() - 1, x_of(s), area.bottom() + 3);
    };
    // An unsegmented log is one segment as long as the log.
    const int log_segment = log->get_data_segment_size() > 0 ? log->get_data_segment_size() : log->get_data_sample_depth();
    if (mode == PLAIN) {
        line_at(triggers, trigger);
    } else {
        // Segment starts and trigger samples come from the log's segments, not a query per sample.
        const int step = mode == SEGMENTED ? segment : log_segment;
        // Segments of two pixels or less would fill the area with lines, so their starts are left
        // out: 4 samples at 0.5 px are just too narrow.
        const bool show_breaks = mode == SECTIONS || double(segment) * px > 2.0;
        if (step > 0 && show_breaks) {
            long long s = (static_cast<long long>(first) + step - 1) / step * step;
            for (; s <= end; s += step) {
                if (mode == SEGMENTED || log->is_break_previous(static_cast<int>(s))) {
                    line_at(breaks, s);
                }
            }
        }
        // The discontinuities a storage qualifier left, from the log's list of them.
        if (mode == SECTIONS) {
            const std::vector<int>& gaps = log->get_gap_breaks();
            // The list has to be in ascending order, both for the binary search and for stopping
            // at end.
            for (auto it = std::lower_bound(gaps.begin(), gaps.end(), first); it != gaps.end() && *it <= end; ++it) {
                line_at(breaks, *it);
            }
        }
        if (log_segment > 0) {
            // Starts at the segment that holds first, because its trigger may still be in view:
            // first 130 with segments of 64 begins at k 2.
            for (int k = std::max(0, first / log_segment); k < log->get_segment_count(); ++k) {
                const long long start = static_cast<long long>(k) * log_segment;
                if (start > end) {
                    break;
                }
                const int position = log->get_data_trigger_position(k);
                const long long s = start + position;
                // position counts from the segment's start, and a negative one means no trigger
                // there. The last test drops a position past the recorded depth.
                if (position < 0 || s < first || s > end || s >= log->get_data_sample_depth()) {
                    continue;
                }
                if (mode == SEGMENTED && segment > 0 && s % segment == 0) {
                    continue;
                }
                line_at(triggers, s);
            }
        }
    }
    painter->save();
    QPen pen(MALQ_BRUSH(26).color(), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    if (!breaks.empty()) {
        painter->setPen(pen);
        painter->drawLines(breaks.data(), static_cast<int>(breaks.size()));
    }
    pen.setColor(MALQ_COLOR(300));
    if (!triggers.empty()) {
        painter->setPen(pen);
        painter->drawLines(triggers.data(), static_cast<int>(triggers.size()));
    }
    painter->restore();
    return true;
}

// The double line marks a true end of the data, so it appears only on a side where the view
// reaches sample 0 or depth. Scrolled in between, neither side is drawn.
bool KARV_VIEW::paint_data_bounds(const QRect& area, QPainter* painter, int first, int end, int depth)
{
    const int bottom = KARV_TX_MANAGER::cfg_show_horz_grid() && depth != 0 ? area.bottom() : area.bottom() + 1;
    if (area.right() < area.left() || bottom < area.top()) {
        return false;
    }
    // Lines the height of the grid: as pixel runs, not a call into Qt's filler per pixel.
    KARV_LINE_BATCH lines;
    lines.pen = QPen(MALQ_COLOR(301));
    const int top = area.top() - 2;
    if (first == 0) {
        lines.add(QPoint(area.left() - 1, top), QPoint(area.left() - 1, bottom + 3));
        lines.add(QPoint(area.left(), top), QPoint(area.left(), bottom + 3));
    }
    if (end == depth) {
        lines.add(QPoint(area.right() - 1, top), QPoint(area.right() - 1, bottom + 3));
        lines.add(QPoint(area.right(), top), QPoint(area.right(), bottom + 3));
    }
    painter->save();
    lines.draw(painter);
    painter->restore();
    return true;
}

// The order of the tests matters. A running acquisition comes first, since it may hold no samples
// yet, and the log is tested for null before its trigger position is read. Each branch sets text.
bool KARV_VIEW::paint_acquisition_status(const QRect& content, QPainter* painter)
{
    WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    const char* text = nullptr;
    if (!m_tx_manager->is_empty() && m_tx_manager->is_instance_acquiring(m_tx_manager->get_current_instance_index())) {
        text = "Acquisition in progress";
    } else if (log == nullptr || !log->is_data_available(false)) {
        text = "No samples";
    } else if (log->get_data_trigger_position(-1) >= 0) {
        text = "Trigger condition met";
    } else {
        text = "Trigger condition not met";
    }
    painter->save();
    painter->setPen(MALQ_PEN(27));
    painter->drawText(content.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
    painter->restore();
    return true;
}
