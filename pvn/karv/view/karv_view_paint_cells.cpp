// The grid's cell skeleton: frames and grid lines, the dispatch of a cell to its painter,
// the header texts, the enable boxes and the level headers with their pattern boxes.
#include <QApplication>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "nodes/karv_node.h"
#include "core/karv_pixel_target.h"
#include "view/karv_view.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_trigger.h"

namespace {
// Draws one grid cell in two steps, with the paint pass calling paint_cell_frame before
// paint_cell. The frame step lays down the border and the selection colour, and the content step
// puts icons, boxes or text over them, so swapping the two would wipe the content. Both choose by
// row: 0 holds the strips, 1 and 2 are headers, and nodes start at 3. Both also work out merged
// headers separately, so a change to that layout has to be made in each. Settings for the whole
// pass arrive in the KARV_PAINT_CONTEXT, while node and trigger data come from m_tx_manager.
const int k_node_row_base = 3;
// A level is the column minus this base: column 12 is level 0 and column 14 is level 2. Columns 9
// to 11 come out as -3 to -1, which stand for the storage qualifier.
const int k_first_level_column = 12;

enum FRAME_STYLE { FRAME_RAISED, FRAME_SUNKEN, FRAME_GRID };

void draw_frame(QPainter* painter, const QRect& r, FRAME_STYLE style)
{
    // The right and bottom edges are pulled in by one so that neighbours share a border line. A
    // column 100 wide at x 0 arrives as 0 to 101 and is framed as 0 to 100, where the next column
    // starts.
    if (style == FRAME_GRID) {
        KARV_PIXEL_TARGET::draw_outline(painter, r.adjusted(0, 0, -1, -1), MALQ_BRUSH(26).color());
        return;
    }
    KARV_PIXEL_TARGET::fill_rect(painter, r.adjusted(0, 0, -1, -1), MALQ_COLOR(1));
    KARV_PIXEL_TARGET::draw_shade_rect(painter, r.adjusted(1, 1, -2, -2), QPalette(), style == FRAME_SUNKEN,
                                       MALQ_BRUSH(22));
}

// The upper half of a two-row header cell, and the lower half of another.
QRect upper_half(QRect r)
{
    // The halves overlap a little, so their frames leave no gap. For a cell from 0 to 19 the
    // height is 20, the upper half runs from 0 to 10 and the lower from 8 to 19.
    r.setBottom(r.top() + (r.bottom() - r.top() + 1) / 2);
    return r;
}

QRect lower_half(QRect r)
{
    r.setTop(r.bottom() - (r.bottom() - r.top() + 1) / 2 - 1);
    return r;
}

const char* header_text(int column, int row)
{
    if (row == 1) {
        switch (column) {
        case 0:
        case 1:
        case 2:
            return "Node";
        case 3:
            // The line break gives two lines of text, because paint_header_text draws without a
            // single-line flag.
            return "Incremental\nRoute";
        case 4:
            return "Debug Port\nOut";
        case 5:
            return "Data Enable";
        case 6:
            return "Trigger Enable";
        case 7:
            return "Storage Enable";
        // Columns 8 and 9 end up here, and so does the merged span of 10 and 11, which is asked
        // for as column 10.
        default:
            return "Storage Qualifier";
        }
    }
    switch (column) {
    case 0:
        return "Type";
    case 1:
        return "Alias";
    case 2:
        return "Name";
    case 3:
        return "Incremental\nRoute";
    case 4:
        return "Debug Port\nOut";
    case 8:
        return "Transitional";
    default:
        // QString::fromLatin1 turns the null into an empty string, so such a header is drawn
        // without text.
        return nullptr;
    }
}
}  // namespace

// Widens a header cell so that it reaches from the first column to the last. It adds the distance
// between the two right edges instead of copying an edge, so it serves both the outer frame and
// the inset content: with edges at 40 and 300, a content edge of 38 becomes 298. On failure out is
// left as it was and the callers draw nothing.
bool KARV_VIEW::header_span(int first, int last, const QRect& cell, QRect* out)
{
    QRect first_cell;
    QRect last_cell;
    if (!get_cell_rect(1, first, &first_cell) || !get_cell_rect(1, last, &last_cell)) {
        return false;
    }
    *out = cell;
    out->setRight(cell.right() + last_cell.right() - first_cell.right());
    return true;
}

int KARV_VIEW::last_level_column()
{
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    const int levels = trigger != nullptr ? trigger->get_trigger_level_count() : 1;
    // Without a trigger object, or with a count of 0, the span still covers one level and ends at
    // column 12. Three levels end it at column 14.
    return k_first_level_column - 1 + std::max(1, levels);
}

bool KARV_VIEW::paint_cell_frame(int row, int column, bool selected, const KARV_PAINT_CONTEXT& context,
                                 const QRect& frame)
{
    QPainter* painter = context.painter;
    const bool setup = m_tx_manager->is_setup_mode();
    QRect r = frame;
    if (row == 0) {
        return true;
    }
    if (row == 1 && setup) {
        // These two captions take both header rows. They are drawn with row 2, so nothing is put
        // down here.
        if (column == 3 || column == 4) {
            return true;
        }
        // A merged span is drawn once, with its first column.
        if (column <= 2 || column == 10 || column == 11) {
            const int first = column <= 2 ? 0 : 10;
            if (column == first && header_span(first, first == 0 ? 2 : 11, frame, &r)) {
                draw_frame(painter, r, FRAME_SUNKEN);
            }
            // The later columns of a span return without drawing, because a frame of their own
            // would cover the title already painted across them.
            return true;
        }
        if (column >= k_first_level_column) {
            if (column == k_first_level_column && header_span(column, last_level_column(), frame, &r)) {
                // In sequential mode the title takes the full height. Otherwise it keeps the upper
                // half, and each level column adds a frame for its own name below.
                draw_frame(painter, context.sequential ? r : upper_half(r), FRAME_SUNKEN);
            }
            if (!context.sequential) {
                draw_frame(painter, lower_half(frame), FRAME_GRID);
            }
            return true;
        }
        draw_frame(painter, r, FRAME_SUNKEN);
        return true;
    }
    if (row == 1) {
        // With a segment size of 1 this row carries the separate captions of row 2, so the first
        // three columns are framed one by one instead of as a single span.
        if (m_tx_manager->get_data_segment_size() == 1 && get_row_height(1) > 0) {
            draw_frame(painter, r, FRAME_SUNKEN);
        } else if (column <= 2) {
            if (column == 0 && header_span(0, 2, frame, &r)) {
                draw_frame(painter, r, FRAME_SUNKEN);
            }
        } else {
            draw_frame(painter, r, FRAME_SUNKEN);
        }
        return true;
    }
    if (row == 2) {
        if (setup && (column == 3 || column == 4)) {
            // Stretches the frame up over row 1, which was left bare for these columns. With a row
            // 1 of height 20, a top of 40 becomes 20.
            r.setTop(r.top() - get_row_height(1));
        }
        draw_frame(painter, r, FRAME_SUNKEN);
        return true;
    }
    // The first two columns act like buttons that look pressed when the row is selected, so the
    // selection fill further down leaves them out.
    if (column <= 1) {
        draw_frame(painter, r, selected ? FRAME_SUNKEN : FRAME_RAISED);
    } else if (column == 23) {
        if (KARV_TX_MANAGER::cfg_show_horz_grid() && get_sample_depth() != 0) {
            KARV_PIXEL_TARGET::draw_outline(painter, r.adjusted(0, 0, -1, -1), MALQ_BRUSH(24).color());
        }
    } else {
        draw_frame(painter, r, FRAME_GRID);
    }
    if (column >= 2 && selected) {
        // Stays inside the border just drawn, so the grid lines remain visible around a selected
        // cell.
        const QRect fill = r.adjusted(1, 1, -2, -2);
        if (context.has_focus) {
            KARV_PIXEL_TARGET::fill_rect(painter, fill, MALQ_COLOR(297));
        } else {
            KARV_PIXEL_TARGET::fill_rect(painter, fill, MALQ_BRUSH(22));
        }
    }
    return true;
}

bool KARV_VIEW::paint_cell(int row, int column, const QRect& content, const KARV_PAINT_CONTEXT& context,
                           bool first_node_row, bool selected)
{
    QPainter* painter = context.painter;
    const bool setup = m_tx_manager->is_setup_mode();
    if (row == 0) {
        // The strips start at columns 0, 5 and 23. The other columns must leave this row alone, or
        // they would paint over a strip that runs across them.
        switch (column) {
        case 0:
            return paint_title_strip(content, painter);
        case 5:
            return paint_lock_mode_strip(content, painter);
        case 23:
            return paint_time_bar_strip(content, painter);
        default:
            return true;
        }
    }
    if (row == 1 || row == 2) {
        QRect rect = content;
        if (setup && row == 1) {
            if (column == 3 || column == 4) {
                return true;
            }
            if (column <= 2 || column == 10 || column == 11) {
                const int first = column <= 2 ? 0 : 10;
                if (column == first && header_span(first, first == 0 ? 2 : 11, content, &rect)) {
                    paint_header_cell(column, row, rect, context, true, false, true);
                }
                return true;
            }
            if (column >= k_first_level_column) {
                if (column == k_first_level_column && header_span(column, last_level_column(), content, &rect)) {
                    paint_header_cell(column, row, context.sequential ? rect : upper_half(rect), context, true, false,
                                      true);
                }
                if (!context.sequential) {
                    paint_header_cell(column, row, lower_half(content), context, context.unrestricted, false, false);
                }
                return true;
            }
            return paint_header_cell(column, row, rect, context, true, false, true);
        }
        if (setup) {
            if ((column == 3 || column == 4) && get_row_height(1) > 0) {
                // The text has to follow the frame, which paint_cell_frame stretches by the same
                // height, or the caption would sit in the lower row only.
                rect.setTop(rect.top() - get_row_height(1));
            }
            return paint_header_cell(column, row, rect, context, context.editable, context.power_up_view, true);
        }
        if (row == 1 && column <= 2) {
            if (m_tx_manager->get_data_segment_size() == 1 && get_row_height(1) > 0) {
                // Asks for the captions of row 2, so that Type, Alias and Name appear here instead
                // of the merged Node title.
                return paint_header_cell(column, 2, rect, context, true, false, true);
            }
            if (column == 0 && header_span(0, 2, content, &rect)) {
                paint_header_cell(column, row, rect, context, true, false, true);
            }
            return true;
        }
        return paint_header_cell(column, row, rect, context, context.editable, false, true);
    }

    // Grid rows count the three rows above the nodes, while the manager counts from the first
    // node: grid row 5 is node 2.
    const int node = row - k_node_row_base;
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    KARV_ASSERT_TEXT(nodes != nullptr, "return_value");
    KARV_NODE cursor(m_tx_manager, nodes, node);
    bool partial = false;
    switch (column) {
    case 0: {
        const bool inverted = cursor.is_inverted(&partial);
        return paint_node_type_icon(nodes->get_node_signal_type(node), m_tx_manager->has_children(node), inverted,
                                    partial, content, context);
    }
    case 1: {
        const char* alias = nodes->get_node_alias(node);
        if (alias != nullptr && *alias != '\0') {
            paint_centered_text(QString::fromLocal8Bit(alias), content, painter);
        }
        return true;
    }
    case 2:
        return paint_node_name_cell(QString::fromLocal8Bit(nodes->get_node_name(node)), node,
                                    static_cast<WEND_DATA_NODE_DISPLAY_TYPE>(nodes->get_node_display_type(node)),
                                    selected, content, context);
    case 3:
    case 4:
        // Nodes show just the frame and the selection fill in these two columns. The paint pass
        // does not use the result.
        return false;
    case 5:
    case 6:
    case 7: {
        if (!context.unrestricted) {
            // Content is inset by 2 on each side, and this reaches back to the inner edge of the
            // border. A cell from 0 to 101 has content from 2 to 99 and is filled from 1 to 99,
            // just as the selection fill is.
            KARV_PIXEL_TARGET::fill_rect(painter, content.adjusted(-1, -1, 0, 0), MALQ_BRUSH(22));
        }
        bool checked = false;
        bool enabled = false;
        int level = 0;
        if (column == 5) {
            checked = cursor.is_data_enabled(&partial);
            // A restricted view can still leave a single box live when can_toggle_enable allows
            // that node's change.
            enabled = context.unrestricted || can_toggle_enable(node, true, checked);
        } else if (column == 6) {
            checked = cursor.is_trigger_enabled(&partial, -4);
            // A node that find_condition_level reports within the trigger levels keeps its box
            // locked, even in an unrestricted view. The storage column does the same with a search
            // that starts at -3.
            const bool blocked = find_condition_level(node, &level, 0, m_tx_manager->get_last_trigger_level());
            enabled = (context.unrestricted || can_toggle_enable(node, false, checked)) && !blocked;
        } else {
            checked = cursor.is_storage_enabled(&partial);
            const bool blocked = find_condition_level(node, &level, -3, 0);
            enabled = (context.unrestricted || can_toggle_enable(node, false, checked)) && !blocked;
        }
        return paint_check_box(checked, content, context, enabled, partial, false, false);
    }
    case 8: {
        bool checked = false;
        bool enabled = false;
        // Transitional storage depends on storage being enabled. Without it the box is drawn
        // unchecked and disabled, whatever the transition setting is.
        if (cursor.is_storage_enabled(nullptr)) {
            checked = cursor.is_transition_enabled(&partial);
            enabled = context.editable && !m_tx_manager->is_disable_storage_qualifier_enabled(-1);
        } else {
            partial = false;
        }
        return paint_check_box(checked, content, context, enabled, partial, context.power_up_view, selected);
    }
    case 22:
    case 23:
        return paint_wave_cell(node, column, content, context, first_node_row, selected);
    default:
        break;
    }

    const int level = column - k_first_level_column;
    const bool enabled =
        context.editable && m_tx_manager->is_pattern_enabled(level) && !m_tx_manager->is_advanced_trigger(level, -1);
    // A node that takes no part in this level gets a plain grey cell, and its condition is not
    // looked up.
    if (!cursor.is_trigger_enabled(nullptr, level)) {
        KARV_PIXEL_TARGET::fill_rect(painter, content.adjusted(-1, -1, 0, 0), MALQ_BRUSH(22));
        return true;
    }
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    KARV_ASSERT_TEXT(trigger != nullptr, "return_value");
    WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_DISABLED;
    if (level >= 0) {
        condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(trigger->get_node_trigger_condition(node, level));
    } else {
        KARV_ASSERT_TEXT(level >= -3 && level <= -1, "nTriggerLevel >= -3 && nTriggerLevel <= -1");
        condition =
            static_cast<WEND_DATA_TRIGGER_CONDITION>(trigger->get_node_storage_qualifier_condition(node, level + 3));
    }
    if (m_tx_manager->has_children(node)) {
        return paint_group_condition(node, level, content, context, condition, enabled, selected,
                                     context.power_up_view);
    }
    // The comparison expression is shown on the group's row by paint_group_condition, so its
    // members stay blank at that level.
    if (is_level_comparison(level) && m_tx_manager->is_comparison_group_member(node, level)) {
        KARV_PIXEL_TARGET::fill_rect(painter, content.adjusted(-1, -1, 0, 0), MALQ_BRUSH(22));
        return true;
    }
    return paint_bit_condition(condition, content, context, enabled, selected, context.power_up_view);
}

bool KARV_VIEW::paint_header_cell(int column, int row, const QRect& rect, const KARV_PAINT_CONTEXT& context,
                                  bool enabled, bool power_up_view, bool merged_title)
{
    QPainter* painter = context.painter;
    // Has to come before the level test, since 22 and 23 also lie above the first level column.
    if (column >= 22) {
        return paint_wave_header(column, row, rect, painter);
    }
    if (column >= k_first_level_column) {
        const int level = column - k_first_level_column;
        if (row == 1) {
            if (merged_title) {
                paint_header_text(rect, painter, QStringLiteral("Trigger Conditions"));
                return true;
            }
            // Here enabled is handed on as no_fill, so a level name gets its grey background just
            // when the view is restricted.
            return paint_level_name(QString::fromLocal8Bit(m_tx_manager->get_trigger_level_name(level)), rect,
                                    painter, enabled);
        }
        // paint_level_header takes its rectangle by reference and overwrites it when hit testing,
        // so it gets a copy.
        QRect box = rect;
        return paint_level_header(level, box, &context, false, enabled, power_up_view);
    }
    if (row == 2 && (column == 10 || column == 11)) {
        return paint_start_stop_header(column, rect, painter);
    }
    if (row == 2 && column == 9) {
        return true;
    }
    QString text;
    if (row == 2 && column >= 5 && column <= 7) {
        // Row 2 shows how many nodes use each enable column, in place of a caption. An empty
        // manager shows 0 without using the count.
        const int used = column == 5   ? m_tx_manager->get_data_nodes_used(-1)
                         : column == 6 ? m_tx_manager->get_trigger_nodes_used(-1)
                                       : m_tx_manager->get_storage_qualifier_nodes_used(-1);
        text = QString::number(m_tx_manager->is_empty() ? 0 : used);
    } else {
        text = QString::fromLatin1(header_text(column, row));
    }
    paint_header_text(rect, painter, text);
    return true;
}

void KARV_VIEW::paint_header_text(const QRect& rect, QPainter* painter, const QString& text)
{
    painter->save();
    painter->setPen(MALQ_COLOR(302));
    painter->setFont(MALQ_FONT(55));
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    painter->restore();
}

bool KARV_VIEW::paint_level_name(const QString& name, const QRect& rect, QPainter* painter, bool no_fill)
{
    painter->save();
    if (!no_fill) {
        KARV_PIXEL_TARGET::fill_rect(painter, rect.adjusted(-1, -1, 0, 0), MALQ_BRUSH(22));
    }
    painter->setPen(KARV_LEVEL_NAME_PEN);
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, name);
    painter->restore();
    return true;
}

bool KARV_VIEW::paint_start_stop_header(int column, const QRect& rect, QPainter* painter)
{
    painter->save();
    painter->setPen(MALQ_COLOR(302));
    painter->setFont(MALQ_FONT(55));
    painter->drawText(rect.translated(2, 1), Qt::AlignLeft | Qt::AlignVCenter,
                      column == 10 ? QStringLiteral("Start") : QStringLiteral("Stop"));
    painter->restore();
    return true;
}

// Serves painting and mouse hits with one layout, so the box that reacts is the box that was
// drawn. With hit_test set it paints nothing, returns the box in rect and accepts a null context.
// Painting needs a context with a painter.
bool KARV_VIEW::paint_level_header(int level, QRect& rect, const KARV_PAINT_CONTEXT* context, bool hit_test,
                                   bool editable, bool power_up_view)
{
    const QFont font = MALQ_FONT(55);
    QRect text_rect = rect.translated(2, 0);
    if (m_tx_manager->is_sequential_mode(-1) && m_tx_manager->is_segmented_acquisition_trigger(level) &&
        !m_tx_manager->is_zero_sample_depth()) {
        if (hit_test) {
            // A segment level shows Seg instead of a number and has no box, so the empty rectangle
            // leaves nothing to click.
            rect = QRect();
            return true;
        }
        QPainter* painter = context->painter;
        painter->save();
        painter->setFont(font);
        painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Seg"));
        painter->restore();
        return true;
    }
    const QString text = QString::number(level + 1);
    // Measures with the device being painted on. A hit test without a painter falls back to the
    // view itself.
    const QFontMetrics metrics = context != nullptr && context->painter != nullptr
                                     ? QFontMetrics(font, context->painter->device())
                                     : QFontMetrics(font, this);
    text_rect.setRight(text_rect.left() + metrics.boundingRect(text).width());
    QRect box;
    // The box follows the number, so wider numbers push it right. With rect starting at 100 the
    // text starts at 102; a text width of 7 puts its right edge at 109 and the box from 111 to
    // 128.
    box.setCoords(text_rect.right() + 2, rect.top() - 2, text_rect.right() + 19, rect.bottom() + 1);
    if (hit_test) {
        rect = box;
        return true;
    }
    QPainter* painter = context->painter;
    painter->save();
    painter->setFont(font);
    painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
    const bool sequential = m_tx_manager->is_sequential_mode(-1);
    // Levels can be switched off in sequential mode only. Otherwise the box is drawn checked and
    // disabled.
    const bool checked = sequential ? m_tx_manager->is_pattern_enabled(level) : true;
    return paint_check_box(checked, box, *context, sequential && editable, false, power_up_view, false);
}

bool KARV_VIEW::paint_check_box(bool checked, const QRect& rect, const KARV_PAINT_CONTEXT& context, bool enabled,
                                bool partial, bool power_up_view, bool selected)
{
    QPainter* painter = context.painter;
    QStyleOptionButton option;
    option.initFrom(context.widget);
    QRect box(0, 0, 13, 13);
    // Set after initFrom, which fills in the rectangle and state of the whole widget. Centring a
    // 13 pixel box in a cell from 111 to 128 puts it from 113 to 125.
    box.moveCenter(rect.center());
    option.rect = box;
    option.state = QStyle::State_Enabled;
    const QRect fill = rect.adjusted(-1, -1, 0, 0);
    painter->save();
    // The order of the cases sets their priority. A mixed or locked box is greyed even in a
    // selected row, selection comes next, and the power-up tint is left for live boxes in rows
    // that are not selected. A mixed box still shows the on or off state passed in checked.
    if (partial || !enabled || (selected && !context.has_focus)) {
        option.palette.setCurrentColorGroup(QPalette::Disabled);
        KARV_PIXEL_TARGET::fill_rect(painter, fill, MALQ_BRUSH(22));
        option.state = QStyle::State_ReadOnly;
    } else if (selected) {
        option.palette.setBrush(QPalette::All, QPalette::Base, MALQ_COLOR(297));
        KARV_PIXEL_TARGET::fill_rect(painter, fill, MALQ_COLOR(297));
    } else if (power_up_view) {
        KARV_PIXEL_TARGET::fill_rect(painter, fill, KARV_TINT_BRUSH);
    }
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    context.style->drawControl(QStyle::CE_CheckBox, &option, painter, context.widget);
    painter->restore();
    return true;
}

bool KARV_VIEW::paint_centered_text(const QString& text, const QRect& rect, QPainter* painter)
{
    // A text wider than its cell ends in an ellipsis, so the cut shows.
    const QString shown = QFontMetrics(painter->font(), painter->device()).elidedText(text, Qt::ElideRight, rect.width());
    // Font and pen are the painter's current ones, so a caller has to set them first; the cut is
    // measured with that same font.
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, shown);
    return true;
}
