// The grid's arithmetic: row heights, column widths, cell rectangles, the hit test, samples
// and pixels of the waveform column, the scroll bars and the resize handling. Nothing of the
// data model is cached: every answer is worked out from it when asked; only the header's text
// measures are kept, per font.
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_capture_samples.h"
#include "malq_resources.h"
#include "nodes/karv_hierarchy_widget.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "wend_data_log.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// Rows 0 to 2 are header rows, so node n stands in grid row n + 3. Converting between the two goes
// through this constant.
const int k_node_row_base = 3;

// A hidden bar may still hold an old value, so it counts as 0. The test is isHidden, not
// isVisible: a bar whose window is not on screen yet still counts.
int bar_value(const QScrollBar* bar)
{
    return bar->isHidden() ? 0 : bar->value();
}

bool is_group_head_type(WEND_DATA_NODE_DISPLAY_TYPE type)
{
    return type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP;
}
}  // namespace

// An empty manager has no node rows, which leaves just the three header rows for the loops that
// add k_node_row_base.
int KARV_VIEW::get_node_row_count()
{
    return m_tx_manager->is_empty() ? 0 : m_tx_manager->get_node_count(-1);
}

// A height of 0 means the row is not shown, and the walks in get_cell_rect, hit_test and
// resizeEvent skip it on that sign. Row 0 asks for rows 1 and 2, and row 2 asks for row 1, so row
// 1 must not ask for either of them or the recursion would not end.
int KARV_VIEW::get_row_height(int row)
{
    KARV_TX_MANAGER* manager = m_tx_manager;
    const bool setup = manager->is_setup_mode();
    if (row == 0) {
        // The title strip holds the lock-mode list on the Setup tab.
        const int strip = std::max(23, get_text_row_height() + 3);
        // Outside Setup, 15 pixels are added for the time bars, but only while both other header
        // rows are shown. With a text row of 20 the strip is max(23, 23) = 23, and 38 with time
        // bars.
        return !setup && m_timebar_count > 0 && get_row_height(1) > 0 && get_row_height(2) > 0 ? strip + 15 : strip;
    }
    if (row == 1) {
        const int line = get_header_line_height();
        // On the Setup tab the row takes one line in sequential mode and two otherwise. Elsewhere
        // it exists only in data mode, with nodes present, for the data segment row.
        if (setup) {
            return manager->is_sequential_mode(-1) ? line : 2 * line;
        }
        if (!manager->is_data_mode(-1) || manager->is_empty()) {
            return 0;
        }
        return has_data_segment_row() ? line : 0;
    }
    if (row == 2) {
        const int line = get_header_line_height();
        // With a data segment size of 1 and row 1 shown, this row gives way and row 1 stands
        // alone. In the other cases it must hold a level list and one pixel more, because the
        // lists are placed in this row.
        return !setup && manager->is_data_mode(-1) && manager->get_data_segment_size() == 1 && get_row_height(1) > 0
                   ? 0
                   : std::max(line, get_level_combo_height() + 1);
    }
    const int node = row - k_node_row_base;
    // Rows outside the node range get 0 instead of an assertion, so callers may ask for a row that
    // does not exist.
    if (node < 0 || node >= get_node_row_count()) {
        return 0;
    }
    int height = get_text_row_height() + KARV_TX_MANAGER::cfg_inter_line_spacing();
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    manager->get_node(node, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    if (m_frame_wnd != nullptr) {
        // The name as the list holds it: a repaint asks this for every row above the page.
        KARV_HIERARCHY_WIDGET* hierarchy = karv_frame_services(m_frame_wnd)->get_hierarchy_widget();
        const WEND_TX_SIGNAL_NODES* nodes = manager->get_nodes(-1);
        // With a frame but no hierarchy widget every node row is hidden. With no node list, the
        // name test is left out and the row keeps its height.
        if (hierarchy == nullptr || (nodes != nullptr && hierarchy->hides_node(nodes->get_node_name(node)))) {
            height = 0;
        }
    }
    // From here on each test needs a height above 0, so a row hidden by one rule is not brought
    // back by a later one. A member under a collapsed or hidden parent goes first, before group
    // heads are considered for a taller row.
    if (height > 0 && manager->is_group_member_node(node) && manager->is_any_parent_not_visible(node)) {
        height = 0;
    } else if (height > 0 && m_frame_wnd != nullptr && manager->is_data_mode(-1) && is_group_head_type(type)) {
        WEND_DATA_GROUP_DISPLAY_TYPE group_type{};
        KARV_ASSERT_TEXT(manager->get_node_group_display_type(node, &group_type, -1),
                         "this->m_tx_manager->get_node_group_display_type(ROW_TO_NODE(nRow), &type)");
        // These display types take three times the plain height in data mode, so rows are not all
        // alike and positions must be summed, not multiplied. A plain height of 22 becomes 66.
        if (group_type >= 8 && group_type <= 11) {
            height *= 3;
        }
    }
    int level = 0;
    if (height > 0 && manager->is_advanced_mode(&level)) {
        // The level filled in by is_advanced_mode selects the filter: negative asks for the
        // storage qualifier's hidden nodes, 0 and up for those of the trigger levels.
        const bool hidden = level < 0 ? manager->is_node_hidden_in_storage_qualifier_mode(node)
                                      : manager->is_node_hidden_in_advanced_mode(node);
        if (hidden) {
            height = 0;
        }
    }
    return height;
}

bool KARV_VIEW::has_data_segment_row()
{
    // A stored capture keeps its own segment row, whatever the settings say after it.
    const KARV_CAPTURE_SAMPLES samples = KARV_CAPTURE_SAMPLES::of(m_tx_manager);
    // The current settings below are consulted only when there is neither a capture nor a segment
    // size to go by.
    if (samples.has_capture() || samples.segment_size() > 0) {
        return samples.has_segment_row();
    }
    QString type;
    return m_tx_manager->get_storage_qualifier_type(&type, -1) && type != QLatin1String("Continuous") &&
           m_tx_manager->is_record_data_discontinuities_enabled(-1);
}

// The caller owns the kept entry, one for each font role. It is measured again when the font or
// the screen's dpi differs, and a height of 0 marks an entry not filled yet. This matters because
// row heights are asked for many times in one repaint.
int KARV_VIEW::font_height(FONT_HEIGHT* kept, const QFont& font)
{
    const int dpi = logicalDpiY();
    if (kept->height == 0 || kept->dpi != dpi || kept->font != font) {
        kept->font = font;
        kept->dpi = dpi;
        kept->height = QFontMetrics(font, this).height();
    }
    return kept->height;
}

int KARV_VIEW::get_text_row_height()
{
    // The names' font with its descent inside the cell's frame, and a pixel to spare.
    return std::max(20, font_height(&m_text_row_font_height, MALQ_FONT(56)) + 3);
}

// Six pixels over the font's height, and 20 at least: a font 15 high gives 21, one 12 high gives
// 20. Rows 1 and 2 are both built from this line.
int KARV_VIEW::get_header_line_height()
{
    return std::max(20, font_height(&m_header_font_height, MALQ_FONT(55)) + 6);
}

// The first list's font stands for all the level lists, which get this one height when placed.
// get_row_height adds a pixel to it for row 2.
int KARV_VIEW::get_level_combo_height()
{
    return std::max(19, m_level_combo[0].fontMetrics().height() + 4);
}

// Stops at the first row with a height. When everything is filtered out it asks for every node
// row, which makes that the slowest case.
bool KARV_VIEW::any_node_row_shown()
{
    const int count = get_node_row_count();
    for (int node = 0; node < count; ++node) {
        if (get_row_height(node + k_node_row_base) > 0) {
            return true;
        }
    }
    return false;
}

int KARV_VIEW::header_text_width(const char* words)
{
    const MALQ_FONT font(55);
    const int dpi = logicalDpiX();
    // A new font or dpi makes all the kept widths wrong at once, so the whole table is dropped,
    // not just the entry asked for.
    if (m_header_widths.dpi != dpi || m_header_widths.font != font) {
        m_header_widths.font = font;
        m_header_widths.dpi = dpi;
        m_header_widths.widths.clear();
    }
    // Looked up by view, so a hit builds no string. Each text is measured once per font and dpi,
    // as Latin-1.
    auto kept = m_header_widths.widths.find(std::string_view(words));
    if (kept == m_header_widths.widths.end()) {
        kept = m_header_widths.widths
                   .emplace(words, QFontMetrics(font, this).horizontalAdvance(QLatin1String(words)))
                   .first;
    }
    return kept->second;
}

// The narrowest width at which a column's title and lists still fit. A result of 0 means there is
// no such limit, and the width kept in m_column_width then counts alone. get_column_width takes
// the larger of the two.
int KARV_VIEW::get_least_column_width(int column)
{
    // The cell's frame and the painter's inset on either side.
    const int margin = 10;
    auto text = [&](const char* words) { return header_text_width(words) + margin; };
    switch (column) {
    case 0:
        return text("Type");
    case 1:
        return text("Alias");
    case 5:
        return text("Data Enable");
    case 6:
        return text("Trigger Enable");
    case 7:
        return text("Storage Enable");
    default:
        break;
    }
    // Columns 2 to 4, 22 and 23 have no least width. The trigger level columns, 12 to 21, get one
    // only in a view with a frame.
    if (column < 8 || column > 21 || (column >= 12 && m_frame_wnd == nullptr)) {
        return 0;
    }
    // The storage qualifier's own columns under their "Storage Qualifier" title: its type's
    // name, or its lists after their labels as the combo placement puts them.
    const int title = text("Storage Qualifier");
    const auto labelled_list = [&](const char* label, const QComboBox& list) {
        // The 11 matches update_advanced_trigger_combo_positions, which starts the list 10 pixels
        // after the label and makes it the column's width less label less 11. A label of 30 and a
        // hint of 80 give 121, and the list then gets exactly 80. Change both together.
        return fontMetrics().boundingRect(QLatin1String(label)).width() + 11 + list.sizeHint().width();
    };
    switch (column) {
    case 8:
        return std::max(title, text("Transitional"));
    case 9:
        return std::max(title, m_level_combo[0].sizeHint().width() + 1);
    case 10:
        return labelled_list("Start", m_level_combo[1]);
    case 11:
        // The title spans Start and Stop.
        return std::max(labelled_list("Stop", m_level_combo[2]), title - get_least_column_width(10));
    default:
        break;
    }
    // The level number, its box, and the level-type list as wide as its widest type.
    QRect content(QPoint(1, 1), QPoint(100, 20));
    // Called without a painter, just to measure: content comes back changed, and its right edge
    // tells where the list may begin. An invalid rectangle means the level shows "Seg", whose text
    // width is used in its place.
    paint_level_header(column - 12, content, nullptr, true, false, false);
    const int number = content.isValid() ? content.right() + 2 : 6 + header_text_width("Seg");
    int least = number + m_level_combo[3].sizeHint().width() + 3;
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    if (column == 12 && trigger != nullptr && trigger->get_trigger_level_count() == 1) {
        // One level carries the "Trigger Conditions" title over it alone.
        least = std::max(least, text("Trigger Conditions"));
    }
    return least;
}

// The width as shown, with 0 or less for a column that is not shown. The stored width is only
// raised to the least one in the result and never changed here, so a column can return to it when
// its contents shrink.
int KARV_VIEW::get_column_width(int column)
{
    KARV_TX_MANAGER* manager = m_tx_manager;
    if (column < 0 || column >= COLUMN_COUNT) {
        return 0;
    }
    if (manager->is_setup_mode()) {
        if (column == 3 || column == 4 || column == 22 || column == 23) {
            return 0;
        }
        if (column >= 7 && column <= 11) {
            QString type;
            manager->get_storage_qualifier_type(&type, -1);
            const bool transitional = type == QLatin1String("Transitional");
            const bool conditional = type == QLatin1String("Conditional");
            const bool start_stop = type == QLatin1String("Start/Stop");
            // Column 7 serves all three qualifier types, 8 only Transitional, 9 only Conditional,
            // and 10 and 11 only Start/Stop. Any other type hides all five.
            const bool shown = column == 7 ? transitional || conditional || start_stop
                               : column == 8 ? transitional
                               : column == 9 ? conditional
                                             : start_stop;
            return shown ? std::max(m_column_width[column], get_least_column_width(column)) : 0;
        }
        if (column >= 12 && column <= 21) {
            WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
            const int levels = trigger != nullptr ? trigger->get_trigger_level_count() : 0;
            // Column 12 is the first level and needs at least one, column 21 needs ten. With three
            // levels columns 12 to 14 are shown.
            return levels >= column - 11 ? std::max(m_column_width[column], get_least_column_width(column)) : 0;
        }
        return std::max(m_column_width[column], get_least_column_width(column));
    }
    const bool data_tab = m_frame_wnd != nullptr && manager->is_data_mode(-1);
    if (column <= 2) {
        return std::max(m_column_width[column], get_least_column_width(column));
    }
    // The setup columns do not exist outside the Setup tab, and columns 22 and 23 exist only on a
    // data tab.
    if (!data_tab || (column >= 3 && column <= 21)) {
        return 0;
    }
    if (column == 22) {
        return m_timebar_count > 0 ? m_column_width[22] : 0;
    }
    // While the horizontal bar moves the columns instead of the samples, the waveform column is
    // shown only at the bar's start.
    if (m_hscroll_columns && !m_hscroll->isHidden() && m_hscroll->value() != 0) {
        return 0;
    }
    // Column 23 takes what the others leave. In a view 800 wide with columns of 100, 80 and 60, no
    // time bar column and a vertical bar of 17, that is 799 - 240 - 17 = 542. It can turn negative
    // in a narrow view, which is why callers test for 0 or less and not just 0.
    int width = this->width() - 1;
    for (int shown : {0, 1, 2, 22}) {
        width -= get_column_width(shown);
    }
    if (!m_vscroll->isHidden()) {
        width -= m_vscroll->width();
    }
    return width;
}

// Returns false, with the rectangle untouched, for a row or column that is out of range, hidden or
// scrolled off the top. A null out just asks whether the cell is shown. A row below the view's
// bottom edge still gets its rectangle.
bool KARV_VIEW::get_cell_rect(int row, int column, QRect* out)
{
    const int last_row = get_node_row_count() + k_node_row_base;
    if (row < 0 || row >= last_row || column < 0 || column >= COLUMN_COUNT) {
        return false;
    }
    const int scrolled = bar_value(m_vscroll);
    int skipped = 0;
    int y = 0;
    for (int walk = 0; walk <= row; ++walk) {
        const int height = get_row_height(walk);
        if (height == 0) {
            if (walk == row) {
                return false;
            }
            continue;
        }
        // The vertical bar counts shown node rows, not node numbers, so hidden rows were passed
        // over before this count. With a bar value of 2 and row 3 hidden, rows 4 and 5 are skipped
        // and row 6 is drawn first.
        if (walk >= k_node_row_base && skipped < scrolled) {
            ++skipped;
            if (walk == row) {
                return false;
            }
            continue;
        }
        if (walk < row) {
            y += height;
            continue;
        }
        int x = get_row_left(row);
        for (int col = 0; col <= column; ++col) {
            const int width = get_column_width(col);
            if (width <= 0) {
                if (col == column) {
                    return false;
                }
                continue;
            }
            if (col == column) {
                if (out != nullptr) {
                    // The right and bottom edges reach into the next cell, so neighbours share
                    // their border lines. A column at 0 with width 50 covers 0 to 51, and the next
                    // one begins at 50.
                    out->setCoords(x, y, x + width + 1, y + height + 1);
                }
                return true;
            }
            x += width;
        }
    }
    return false;
}

// Walks rows and columns in the same way as get_cell_rect and must stay in step with it. On a miss
// the row is the row count, the column is not written, and the cell, if wanted, is a null
// rectangle.
bool KARV_VIEW::hit_test(const QPoint& pos, int* row, int* column, QRect* cell)
{
    const int scrolled = bar_value(m_vscroll);
    const int row_count = get_node_row_count() + k_node_row_base;
    int skipped = 0;
    int y = 0;
    if (cell != nullptr) {
        cell->setCoords(0, 0, -1, -1);
    }
    for (int r = 0;; ++r) {
        // The loop has no other end, and this test comes before the height is asked for because
        // hidden and skipped rows continue straight back to it.
        if (r >= row_count) {
            *row = r;
            return false;
        }
        const int height = get_row_height(r);
        if (height == 0) {
            continue;
        }
        if (r >= k_node_row_base && skipped < scrolled) {
            ++skipped;
            continue;
        }
        // On a shared border the upper row wins: with rows 20 high, y = 21 still belongs to the
        // first, although the second begins at 20. The column test below favours the left column
        // in the same way.
        if (pos.y() > y + height + 1) {
            y += height;
            continue;
        }
        int x = get_row_left(r);
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const int width = get_column_width(c);
            if (width <= 0) {
                continue;
            }
            if (x + width + 1 >= pos.x()) {
                *row = r;
                *column = c;
                if (cell != nullptr) {
                    cell->setCoords(x, y, x + width + 1, y + height + 1);
                }
                return true;
            }
            x += width;
        }
        // Right of the last column: the next rows lie lower, so nothing is hit.
        y += height;
    }
}

int KARV_VIEW::get_row_left(int row)
{
    // Painting, hit tests and cell rectangles all start a row here, so what is hit is what is drawn.
    if (!m_hscroll_columns || (row == 0 && !m_tx_manager->is_setup_mode())) {
        return 0;
    }
    // The horizontal bar holds pixels when it scrolls columns and samples when it scrolls the
    // waveform, so its value may shift a row only in the first case.
    return -bar_value(m_hscroll);
}

// Row 0 gives the column's sides, since it is never hidden, and the header heights give the top.
// Returns false for a column that is not shown, and out must not be null.
bool KARV_VIEW::get_column_body_rect(int column, QRect* out)
{
    QRect cell;
    if (!get_cell_rect(0, column, &cell)) {
        return false;
    }
    // The body lies under the headers, which scroll with the node rows.
    cell.translate(get_row_left(k_node_row_base) - get_row_left(0), 0);
    out->setCoords(cell.left(), get_row_height(0) + get_row_height(1) + get_row_height(2) + 3, cell.right(),
                   rect().bottom());
    return true;
}

int KARV_VIEW::get_sample_depth()
{
    if (m_tx_manager->is_empty()) {
        return 0;
    }
    WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    // Captured data decides the depth when there is some, and the signal set's configured depth
    // otherwise. Callers take 0 as having nothing to draw or scroll.
    if (log != nullptr && log->is_data_available(true)) {
        return log->get_data_sample_depth();
    }
    WEND_TX_SIGNAL_SET* signal_set = m_tx_manager->get_signals();
    return signal_set != nullptr ? signal_set->get_sample_depth() : 0;
}

namespace {
// A zoom of 0 would divide by zero: it starts over at 1/1 and offset 0/1.
void check_zoom(KARV_DOUBLE* zoom, KARV_DOUBLE* offset)
{
    // Both values go together, because the offset counts samples taken off the range of one
    // particular zoom and means nothing at another.
    if (zoom->value() == 0.0) {
        zoom->set(1, 1);
        offset->set(0, 1);
    }
}
}  // namespace

double KARV_VIEW::get_visible_samples()
{
    check_zoom(&m_zoom, &m_zoom_offset);
    // The zoom divides the largest range and the offset takes off whole samples. Were the largest
    // range 1024, a zoom of 4 and an offset of 56 would leave 256 - 56 = 200 samples.
    return MAX_VISIBLE_SAMPLES / m_zoom.value() - std::trunc(m_zoom_offset.value());
}

// A result of 0 means no mapping exists: no data, no visible range or no waveform column. Code
// that divides by it must test for that first, as x_to_sample and get_ruler_tick_interval do.
double KARV_VIEW::get_pixels_per_sample()
{
    if (m_tx_manager->is_empty() || get_sample_depth() == 0) {
        return 0.0;
    }
    check_zoom(&m_zoom, &m_zoom_offset);
    const double visible = MAX_VISIBLE_SAMPLES / m_zoom.value() - std::trunc(m_zoom_offset.value());
    QRect cell;
    if (visible == 0.0 || !get_cell_rect(0, 23, &cell)) {
        return 0.0;
    }
    // The cell's frame and inset are left out of the drawing width. A cell from 300 to 1305 leaves
    // 1000 pixels, which is 5 for each of 200 samples.
    return (cell.right() - cell.left() - 5) / visible;
}

int KARV_VIEW::get_last_visible_sample()
{
    check_zoom(&m_zoom, &m_zoom_offset);
    // The bar's value plus the visible count, each part cut to a whole number. A bar at 10 with
    // 256 - 56 visible gives 210.
    return bar_value(m_hscroll) + static_cast<int>(MAX_VISIBLE_SAMPLES / m_zoom.value()) -
           static_cast<int>(m_zoom_offset.value());
}

int KARV_VIEW::get_middle_visible_sample()
{
    const int first = bar_value(m_hscroll);
    return first + (get_last_visible_sample() - first) / 2;
}

int KARV_VIEW::sample_to_x(int sample)
{
    QRect cell;
    get_cell_rect(0, 23, &cell);
    // The left edge of a sample, two pixels inside the cell. With 5 pixels per sample, the cell at
    // 300 and the bar at 10, sample 14 lies at 5 * 4 + 302 = 322. The result is not limited to the
    // column, so a sample scrolled off to the left lands before it.
    return static_cast<int>(get_pixels_per_sample() * (sample - bar_value(m_hscroll)) + (cell.left() + 2));
}

int KARV_VIEW::x_to_sample(const QPoint& pos, bool round)
{
    const double px = get_pixels_per_sample();
    if (px == 0.0) {
        // No mapping exists, and dividing by 0 below must be avoided.
        return -1;
    }
    QRect cell;
    get_cell_rect(0, 23, &cell);
    // Measured from one pixel left of where sample_to_x puts its samples, so that cutting off the
    // fraction does not turn a sample's own x into the one before. In the case of 5 pixels per
    // sample, x = 322 gives 10 + int(21 / 5) = 14. The result is not held to the visible range or
    // the depth.
    const int sample = bar_value(m_hscroll) + static_cast<int>((pos.x() - cell.left() - 1) / px);
    // Nearest: past the middle towards the next sample is the next one.
    if (round && pos.x() > sample_to_x(sample) + px * 0.5) {
        // With sample 14 at 322 and 5 pixels each, 324 stays at 14 and 325, past 324.5, becomes
        // 15.
        return sample + 1;
    }
    return sample;
}

void KARV_VIEW::limit_zoom_to_data(bool reset_offset)
{
    if (reset_offset) {
        m_zoom_offset.set(0, 1);
    }
    check_zoom(&m_zoom, &m_zoom_offset);
    const int depth = get_sample_depth();
    // Only a capture that fits the largest range can be overrun. The zoom then returns to 1 and
    // the offset takes off the excess, so that exactly the data is visible: with a range of 1024
    // and a depth of 300 the offset becomes 724.
    if (depth >= 1 && depth <= MAX_VISIBLE_SAMPLES &&
        MAX_VISIBLE_SAMPLES / m_zoom.value() - m_zoom_offset.value() > depth) {
        m_zoom.set(1, 1);
        m_zoom_offset.set(MAX_VISIBLE_SAMPLES - depth, 1);
    }
}

// The x is where the column's right edge was dragged to, in view coordinates. With no_store set or
// a column that is not stored, nothing is changed or saved and only the layout is worked out
// again.
int KARV_VIEW::set_column_width(int column, int x, bool no_store)
{
    if (!no_store && column >= 0 && column < STORED_COLUMNS) {
        int left = m_hscroll_columns ? -bar_value(m_hscroll) : 0;
        for (int before = 0; before < column; ++before) {
            left += get_column_width(before);
        }
        // Kept between 10 and 10000. With the column starting at 180, x = 250 gives 70, while x =
        // 185 gives 10.
        m_column_width[column] = std::max(10, std::min(x - left, 10000));
        WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
        KARV_ASSERT_TEXT(session != nullptr, "wend_tx_session != NULL");
        session->set_global_data("column width", m_column_width, STORED_COLUMNS);
    }
    resizeEvent(nullptr);
    // The stored width is returned, which can be smaller than the shown one when the column's
    // title or list needs more.
    return column >= 0 && column < STORED_COLUMNS ? m_column_width[column] : 0;
}

namespace {
// Rounded up, then to the next power of two (0 and 1 stay).
int round_tick_interval(double samples)
{
    int interval = static_cast<int>(std::ceil(samples));
    if (interval <= 1) {
        return std::max(interval, 0);
    }
    int power = 1;
    // A value of 5.2 is rounded up to 6 and then to 8. The bound at 2^30 keeps the shift from
    // overflowing, so larger values end there.
    while (power < interval && power < (1 << 30)) {
        power <<= 1;
    }
    return power;
}
}  // namespace

int KARV_VIEW::get_ruler_tick_interval()
{
    const double pixels = get_pixels_per_sample();
    if (pixels <= 0.0) {
        return 0;
    }
    // Spaced by the widest label the ruler draws over the visible samples: offsets from the
    // trigger (or from each segment's own trigger), with their signs and units, in the
    // ruler's font as well as the view's.
    const int first = bar_value(m_hscroll);
    const int last = get_last_visible_sample();
    const QFontMetrics ruler_font(MALQ_FONT(62), this);
    const QFontMetrics view_font = fontMetrics();
    int widest = 0;
    for (const QString& text : widest_ruler_label_candidates(first, last)) {
        // One more letter is measured with each label, which leaves a little room around it.
        const QString label = text + QLatin1Char('M');
        widest = std::max({widest, ruler_font.boundingRect(label).width(), view_font.boundingRect(label).width()});
    }
    // Half a label's width stays free between labels. A widest label of 40 pixels gives 60, which
    // at 5 pixels per sample is 12 samples, and so a tick every 16.
    const int width = static_cast<int>(widest * 1.5);
    return round_tick_interval(width / pixels);
}

QStringList KARV_VIEW::widest_ruler_label_candidates(int first, int last)
{
    // Labels grow with their distance from zero, so the widest lies at an end of the visible
    // range, or, in a segmented capture, at an end of a segment inside it.
    std::vector<int> samples{first, last};
    const int size = KARV_CAPTURE_SAMPLES::of(m_tx_manager).segment_size();
    // Offsets start over in each segment, so the inner ends count only when the range crosses a
    // border. With segments of 100 and a range of 150 to 420, the samples 199 and 400 join the two
    // ends.
    if (size > 0 && last / size != first / size) {
        samples.push_back(std::min(last, (first / size + 1) * size - 1));
        samples.push_back(std::max(first, (last / size) * size));
    }
    QStringList labels;
    for (int sample : samples) {
        labels << sample_ruler_text(sample);
    }
    return labels;
}

int KARV_VIEW::get_print_ruler_tick_interval(QPainter* painter, const QRect& ruler, int first, int last)
{
    if (last <= first) {
        return 0;
    }
    // Whole pixels per sample, so a ruler with less than one pixel for each gets no ticks. A width
    // of 605 over 100 samples gives 6. The range was tested above, which rules out dividing by 0.
    const int pixels = (ruler.width() - 5) / (last - first);
    if (pixels <= 0) {
        return 0;
    }
    const QString label = format_sample_offset(last) + QLatin1Char('M');
    // Measured in the painter's font, since a printer's metrics differ from the screen's. Without
    // a painter the view's own font is used.
    const QFontMetrics metrics = painter != nullptr ? QFontMetrics(painter->font()) : fontMetrics();
    const int width = static_cast<int>(1.5 * (metrics.boundingRect(label).width() + 1));
    return round_tick_interval(double(width) / pixels);
}

bool KARV_VIEW::center_on_sample(int sample, bool apply)
{
    if (m_hscroll->isHidden()) {
        return false;
    }
    const int visible = get_last_visible_sample() - m_hscroll->value();
    // Half the visible range goes before the sample, held to the bar's range. With 200 visible and
    // a range of 0 to 800, sample 450 gives 350, while sample 50 would give -50 and stays at 0.
    const int target = std::max(m_hscroll->minimum(), std::min(sample - visible / 2, m_hscroll->maximum()));
    if (target == m_hscroll->value()) {
        return false;
    }
    // Without apply this only tells whether the view would move. False means the bar is hidden or
    // already there.
    if (apply) {
        m_hscroll->setValue(target);
        save_scroll_position();
        update();
    }
    return true;
}

// Also the general layout step, called with a null event after zoom and column changes, so the
// event must stay unused. It settles the horizontal bar first, then the vertical one, then the
// horizontal one again if needed, and the lists last, as each depends on those before it.
void KARV_VIEW::resizeEvent(QResizeEvent*)
{
    ++m_resize_count;
    if (m_resized_by_undo && m_tabs_rebuilding) {
        return;
    }
    KARV_TX_MANAGER* manager = m_tx_manager;
    int usable_width = width();
    int sum = 1;
    for (int column = 0; column < STORED_COLUMNS; ++column) {
        sum += get_column_width(column);
    }
    const bool data_tab = m_frame_wnd != nullptr && manager->is_data_mode(-1);
    const bool setup_tab = manager->is_setup_mode();
    if (m_frame_wnd != nullptr && setup_tab) {
        // The lock-mode list is never cut: a grid narrower than it scrolls.
        const QRect lock = lock_mode_combo_rect();
        sum = std::max(sum, lock.right() + 2);
    }
    auto range_horizontal = [&] {
        // This flag decides what the bar's value means everywhere else, pixels or samples, so it
        // is set before the range and on every pass.
        m_hscroll_columns = usable_width < sum;
        if (m_hscroll_columns) {
            m_hscroll->setRange(0, sum - usable_width);
            m_hscroll->setPageStep(usable_width);
            m_hscroll->show();
            return;
        }
        const int depth = data_tab ? get_sample_depth() : 0;
        check_zoom(&m_zoom, &m_zoom_offset);
        const double visible = MAX_VISIBLE_SAMPLES / m_zoom.value() - std::trunc(m_zoom_offset.value());
        // The bar is needed unless exactly the whole depth is visible. A depth of 1000 with 200
        // visible gives a range of 0 to 800 and a page of 200.
        if (depth != 0 && visible != double(depth)) {
            m_hscroll->setRange(0, std::max(0, depth - static_cast<int>(visible)));
            m_hscroll->setPageStep(static_cast<int>(visible));
            m_hscroll->show();
        } else {
            m_hscroll->setValue(0);
            m_hscroll->hide();
        }
    };
    range_horizontal();

    const int header = get_row_height(0) + get_row_height(1) + get_row_height(2);
    // The horizontal bar's size hint is used because a bar just shown may not have its final size
    // yet. This is why its visibility had to be settled first.
    const int available = rect().bottom() - (m_hscroll->isHidden() ? 0 : m_hscroll->sizeHint().height()) - header;
    const int previous = m_vscroll->value();
    m_vscroll->setValue(0);
    const int rows = get_node_row_count();
    int page = 0;
    int total = 0;
    int shown_nodes = 0;
    // Counted from the last row up, because rows differ in height and the page must be right at
    // the end of the scroll. With 100 pixels free and heights of 20, 20, 60 and 20 from the
    // bottom, three rows fit and the range is 0 to 1. The walk goes on after that to count all
    // shown rows.
    for (int row = rows + k_node_row_base - 1; row >= k_node_row_base; --row) {
        const int height = get_row_height(row);
        if (height <= 0) {
            continue;
        }
        ++shown_nodes;
        if (total < available) {
            total += height;
            if (total <= available) {
                ++page;
            }
        }
    }
    // A last row taller than the space would give 0. With at least 1 the end of the range still
    // leaves one row to show.
    page = std::max(page, 1);
    if (shown_nodes > page) {
        m_vscroll->setRange(0, shown_nodes - page);
        m_vscroll->setPageStep(page);
        // The old position is put back once the range is set, and the bar limits it if there are
        // fewer rows now.
        m_vscroll->setValue(previous);
        m_vscroll->show();
        usable_width -= m_vscroll->sizeHint().width();
        // The columns end left of the vertical bar: a table that scrolled already scrolls
        // that much further, so its last column comes whole into view.
        if (m_hscroll_columns || usable_width < sum) {
            range_horizontal();
        }
    } else {
        m_vscroll->hide();
    }

    const int top = m_vscroll->isHidden() ? 0 : (setup_tab ? 23 : get_row_height(0)) + get_row_height(1) + get_row_height(2) + 1;
    // When the bar scrolls samples it starts where the waveform begins. When it scrolls columns it
    // spans the whole width.
    const int left = data_tab && !m_hscroll_columns && !m_hscroll->isHidden() ? sum : 0;
    if (layout() != nullptr) {
        layout()->setContentsMargins(left, top, 0, 0);
    }

    // The lists are placed from the column widths and bar values, so this must come after both
    // bars are settled.
    update_advanced_trigger_combo_positions();
}

// Placed after the first three columns and the label, without any scroll shift. The caller adds
// that, and resizeEvent needs the unshifted right edge for the width of the table.
QRect KARV_VIEW::lock_mode_combo_rect()
{
    const int label_width = fontMetrics().horizontalAdvance(QStringLiteral("Lock mode:")) + 13;
    const int x = get_column_width(0) + get_column_width(1) + get_column_width(2) + label_width;
    // 222 at least, and as wide as the longest mode's text in every mode.
    const int width = std::max(222, m_lock_mode_combo.sizeHint().width());
    return QRect(x, 0, width, get_row_height(0) - 1);
}

// The open list draws its modes as menu items, with a check column the closed box has not;
// it gets the width its longest mode needs there, at the box's font.
void KARV_VIEW::fit_lock_mode_list()
{
    // The style itself is asked for each item's size, because the room for check mark, icon and
    // margins differs between styles.
    QStyleOptionMenuItem option;
    option.initFrom(&m_lock_mode_combo);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.maxIconWidth = m_lock_mode_combo.iconSize().width() + 4;
    option.font = m_lock_mode_combo.font();
    option.fontMetrics = QFontMetrics(option.font);
    int widest = 0;
    for (int i = 0; i < m_lock_mode_combo.count(); ++i) {
        option.text = m_lock_mode_combo.itemText(i);
        option.icon = m_lock_mode_combo.itemIcon(i);
        const QSize text(option.fontMetrics.horizontalAdvance(option.text), option.fontMetrics.height());
        widest = std::max(widest, m_lock_mode_combo.style()
                                      ->sizeFromContents(QStyle::CT_MenuItem, &option, text, &m_lock_mode_combo)
                                      .width());
    }
    QAbstractItemView* list = m_lock_mode_combo.view();
    // Only a minimum, with the list's frame added on both sides, so the list may still open wider.
    list->setMinimumWidth(widest + 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list));
}

void KARV_VIEW::update_advanced_trigger_combo_positions()
{
    if (m_frame_wnd == nullptr || !m_tx_manager->is_setup_mode()) {
        return;
    }
    // The title strip scrolls with the columns.
    m_lock_mode_combo.setGeometry(lock_mode_combo_rect().translated(m_hscroll_columns ? -bar_value(m_hscroll) : 0, 0));
    fit_lock_mode_list();
    m_lock_mode_combo.show();
    QString type;
    m_tx_manager->get_storage_qualifier_type(&type, -1);
    // The last column shown before the first one holding a list, whose right edge starts the row
    // of lists: 8 under Transitional, 7 under the other two types, 6 when there is no qualifier
    // column.
    const int after = type == QLatin1String("Transitional")                                        ? 8
                      : type == QLatin1String("Conditional") || type == QLatin1String("Start/Stop") ? 7
                                                                                                      : 6;
    QRect body;
    if (!get_column_body_rect(after, &body)) {
        return;
    }
    int x = body.right();
    const int y = get_row_height(1) + 1 + get_row_height(0);
    const int height = get_level_combo_height();
    const QFontMetrics metrics = fontMetrics();
    // Each type places only its own lists, then moves x past their columns, so that the trigger
    // levels follow directly.
    if (type == QLatin1String("Conditional")) {
        m_level_combo[0].setGeometry(x, y, get_column_width(9) - 1, height);
        x += get_column_width(9);
    }
    if (type == QLatin1String("Start/Stop")) {
        const int start = metrics.boundingRect(QStringLiteral("Start")).width();
        const int stop = metrics.boundingRect(QStringLiteral("Stop")).width();
        const int start_width = get_column_width(10);
        const int stop_width = get_column_width(11);
        m_level_combo[1].setGeometry(x + start + 10, y, start_width - start - 11, height);
        m_level_combo[2].setGeometry(x + start_width + stop + 10, y, stop_width - stop - 11, height);
        x += start_width + stop_width;
    }
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    // Lists 3 to 12 belong to the levels, so at most ten are placed.
    const int levels = std::min(trigger != nullptr ? trigger->get_trigger_level_count() : 0, 10);
    for (int level = 0; level < levels; ++level) {
        const int width = get_column_width(12 + level);
        // The combo starts after the level number and its box as the header painter places
        // them in the cell's content, so it never covers either.
        QRect content(QPoint(x + 1, y + 1), QPoint(x + width - 2, y + height));
        QRect box = content;
        // Measures without painting, as get_least_column_width does, and changes box. The
        // untouched content is still needed for the right edge.
        paint_level_header(level, box, nullptr, true, false, false);
        // A segmented level shows "Seg" in place of them.
        const int left = box.isValid() ? box.right() + 2
                                       : content.left() + 6 +
                                             QFontMetrics(MALQ_FONT(55), this).boundingRect(QStringLiteral("Seg")).width();
        // A column too narrow for its number gives a list of width 0 and not a negative one.
        m_level_combo[3 + level].setGeometry(left, y, std::max(0, content.right() - left + 1), height);
        x += width;
    }
}

int KARV_VIEW::update_zoom_band(const QPoint& corner)
{
    m_zoom_band = QRect(m_press_pos, corner).normalized();
    // Under 5 pixels either way the band stays as drawn, since finish_rubber_band takes that size
    // as a click.
    if (m_zoom_band.width() < 5 || m_zoom_band.height() < 5) {
        return m_zoom_band.width();
    }
    const int first = bar_value(m_hscroll);
    const int a = x_to_sample(m_zoom_band.topLeft(), false);
    int b = x_to_sample(m_zoom_band.topRight(), false);
    // The right end is held to the visible samples, so a drag past the column stops at its edge.
    b = b >= first ? std::min(b, get_last_visible_sample()) : first;
    // Whole samples: from the left edge of a to the right edge of b.
    m_zoom_band.setLeft(sample_to_x(a));
    // With sample 10 at 302 and 5 pixels each, a band over samples 14 to 20 runs from 322 to 357,
    // the left edge of 21.
    m_zoom_band.setRight(b >= a ? sample_to_x(b + 1) : sample_to_x(b));
    return m_zoom_band.width();
}
