// The richer node cells: type icons, the name tree (indent, expand box, tree lines, state
// colours, drop marks) and the trigger-condition cells of the setup grid.
#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <qdrawutil.h>

#include "core/karv_globals.h"
#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "nodes/karv_node.h"
#include "view/karv_draw_text.h"
#include "core/karv_pixel_target.h"
#include "view/karv_view.h"
#include "wend_tx_signal_set.h"

namespace {
// Draws the node cells that need more than a check box or plain text, once the frame and selection
// fill are down. A single node's trigger condition becomes an icon, a group's becomes text, and
// type and condition icons share paint_icon_cell. The name cell is built in layers: expand box,
// name, tree lines and then the drop mark. Its offsets all grow by one indent step per depth, so
// lines and boxes of different rows meet only while they agree. Painting is not free of side
// effects, because a selected name clears m_scrolled_to_node.
const int k_indent = 30;

int bit_condition_icon(WEND_DATA_TRIGGER_CONDITION condition)
{
    switch (condition) {
    case WEND_CTYPE_HIGH:
        return 694;
    case WEND_CTYPE_LOW:
        return 695;
    case WEND_CTYPE_RISING_EDGE:
        return 696;
    case WEND_CTYPE_FALLING_EDGE:
        return 693;
    case WEND_CTYPE_EITHER_EDGE:
        return 692;
    case WEND_CTYPE_DONT_CARE:
        return 691;
    default:
        // No icon has the id 0, as far as paint_bit_condition is concerned: it takes 0 as nothing
        // to draw and returns false.
        return 0;
    }
}

bool is_group_condition_value(WEND_DATA_TRIGGER_CONDITION condition)
{
    return condition >= WEND_CTYPE_GROUP_FIRST && condition <= WEND_CTYPE_GROUP_LAST;
}

bool is_head(WEND_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == WEND_NTYPE_GROUP || kind == WEND_NTYPE_NESTED_GROUP;
}

bool is_member(WEND_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == WEND_NTYPE_MEMBER || kind == WEND_NTYPE_LAST_MEMBER;
}
}  // namespace

bool KARV_VIEW::paint_bit_condition(WEND_DATA_TRIGGER_CONDITION condition, const QRect& rect,
                                    const KARV_PAINT_CONTEXT& context, bool enabled, bool selected,
                                    bool power_up_view)
{
    bool highlight = enabled;
    if (!enabled) {
        // Covers the selection fill as well, so a locked condition looks grey even in a selected
        // row.
        KARV_PIXEL_TARGET::fill_rect(context.painter, rect.adjusted(-1, -1, 0, 0), MALQ_BRUSH(22));
    } else if (!selected && power_up_view) {
        KARV_PIXEL_TARGET::fill_rect(context.painter, rect.adjusted(-1, -1, 0, 0), KARV_TINT_BRUSH);
        highlight = false;
    }
    const int icon = bit_condition_icon(condition);
    if (icon == 0) {
        return false;
    }
    return paint_icon_cell(icon, rect, context, highlight, selected, false, true);
}

bool KARV_VIEW::paint_icon_cell(int icon_id, const QRect& rect, const KARV_PAINT_CONTEXT& context, bool highlight,
                                bool selected, bool dot, bool need_focus)
{
    QPainter* painter = context.painter;
    const QIcon icon = malq_get_icon(static_cast<MALQ_ICON_ENUM>(icon_id));
    painter->save();
    // Selection colours need both flags, and with need_focus the keyboard focus too. Without them
    // the icon is drawn over whatever fill is already there.
    if (highlight && selected && (!need_focus || context.has_focus)) {
        const QBrush white(Qt::white);
        qDrawPlainRect(painter, rect, Qt::white, 0, &white);
        icon.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        // Inverting needs a raster device; other devices keep the plain icon.
        painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        KARV_PIXEL_TARGET::fill_rect(painter, rect, QColor(Qt::black));
        painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        KARV_PIXEL_TARGET::fill_rect(painter, rect, MALQ_COLOR(297));
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        icon.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    if (dot) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        // Puts the inversion circle to the upper right of the centre. In a cell from 0 to 39 by 0
        // to 19 it starts at x 28 and y 7.
        const int x = rect.left() + (rect.right() - rect.left() + 1) / 2 + 8;
        const int y = rect.top() + (rect.bottom() - rect.top() + 1) / 2 - 3;
        QRect circle;
        circle.setCoords(x, y, x + 5, y + 5);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(circle);
    }
    painter->restore();
    return true;
}

bool KARV_VIEW::paint_node_type_icon(int signal_type, bool is_group, bool inverted, bool partially_inverted,
                                     const QRect& rect, const KARV_PAINT_CONTEXT& context)
{
    Q_UNUSED(partially_inverted);
    static const struct {
        int bit;
        int group_icon;
        int icon;
    } icons[] = {{WEND_STYPE_INPUT, 271, 273},      {WEND_STYPE_OUTPUT, 459, 461},      {WEND_STYPE_BIDIR, 16, 18},
                 {WEND_STYPE_MEMORY, 322, 324},     {WEND_STYPE_REGISTERED, 514, 516},  {WEND_STYPE_COMBINATORIAL, 40, 42},
                 {WEND_STYPE_MACHINE, 315, 317}};
    int icon = is_group ? 705 : 720;
    // The first matching bit wins, so the table's order is a priority. A type with both the input
    // and the registered bit shows the input icon, and one with none of these bits keeps the
    // default set above.
    for (const auto& entry : icons) {
        if ((signal_type & entry.bit) != 0) {
            icon = is_group ? entry.group_icon : entry.icon;
            break;
        }
    }
    return paint_icon_cell(icon, rect, context, true, false, inverted, true);
}

bool KARV_VIEW::paint_group_condition(int node, int level, const QRect& rect, const KARV_PAINT_CONTEXT& context,
                                      WEND_DATA_TRIGGER_CONDITION condition, bool enabled, bool selected,
                                      bool power_up_view)
{
    QPainter* painter = context.painter;
    const bool grand = m_tx_manager->is_grandparent(node);
    const bool comparison = is_level_comparison(level) && m_tx_manager->is_comparison_enabled(node, level);
    QString value;
    // The result decides the pen colour, and the value is still shown when formatting fails. A
    // grandparent has no value text of its own, so failure does not change its colour.
    const bool ok = format_group_pattern(node, level, &value);
    painter->save();
    if (enabled && selected && context.has_focus) {
        painter->setPen(MALQ_PEN(ok || grand ? 21 : 6));
    } else if (enabled) {
        if (ok || grand || comparison) {
            painter->setPen(MALQ_COLOR(308));
        } else {
            painter->setPen(MALQ_PEN(5));
        }
        if (power_up_view) {
            KARV_PIXEL_TARGET::fill_rect(painter, rect, KARV_TINT_BRUSH);
        }
    } else {
        KARV_PIXEL_TARGET::fill_rect(painter, rect.adjusted(-1, -1, 0, 0), MALQ_BRUSH(22));
        painter->setPen(MALQ_PEN(27));
    }
    QString text;
    // A comparison replaces both the pattern and the condition name. Otherwise a plain group shows
    // its value, and a grandparent shows just the name of a group condition, or nothing if it has
    // none.
    if (comparison) {
        std::string expression;
        m_tx_manager->get_comparison_expression(node, level, &expression);
        text = QString::fromStdString(expression);
        // Bold has to be set before paint_centered_text, which measures the text with the
        // painter's font to decide where to cut it.
        karv_set_bold(painter, true);
    } else if (!grand) {
        text = value;
        // Only the group conditions 9-17 have a menu action to name; a stored condition
        // outside them shows the value alone.
        if (is_group_condition_value(condition) && condition != 9 && condition != 10) {
            text += QStringLiteral(" (") + get_trigger_condition_action(condition)->text() + QStringLiteral(")");
        }
    } else if (is_group_condition_value(condition) && m_tx_manager->is_group_condition(condition)) {
        text = get_trigger_condition_action(condition)->text();
        karv_set_bold(painter, true);
    }
    if (!text.isEmpty()) {
        paint_centered_text(text, rect, painter);
    }
    painter->restore();
    return true;
}

bool KARV_VIEW::is_painted_node_invalid(int node, const KARV_PAINT_CONTEXT& context)
{
    // make_paint_context collects the names once per pass outside setup mode, which spares a
    // separate query for each row. Without that set the manager is asked directly.
    if (context.invalid_names == nullptr) {
        return m_tx_manager->is_node_invalid(node);
    }
    // The names of the signal set's rows, as is_node_invalid reads them.
    const WEND_TX_SIGNAL_SET* signals_set = m_tx_manager->get_signals();
    return signals_set != nullptr && context.invalid_names->count(signals_set->get_node_name(node)) != 0;
}

bool KARV_VIEW::paint_node_name_cell(const QString& name, int node, WEND_DATA_NODE_DISPLAY_TYPE kind, bool selected,
                                     const QRect& rect, const KARV_PAINT_CONTEXT& context)
{
    QPainter* painter = context.painter;
    painter->save();
    // The clip reaches one pixel above the cell, because a drop mark before the row starts on that
    // line.
    painter->setClipRect(rect.adjusted(0, -1, 0, 0));
    const int indent = k_indent * m_tx_manager->get_node_depth(node);
    const bool head = is_head(kind);
    // The data model numbers heads by nesting; open or shut is the row's own state.
    const bool collapsed = head && !m_tx_manager->is_node_expanded(node);
    QRect text_rect = rect;
    if (head) {
        // Leaves room for the expand box. At depth 2 the indent is 60, so the box starts at 64 and
        // the name at 81 from the cell's left edge.
        text_rect.setLeft(rect.left() + indent + 21);
    } else if (is_member(kind)) {
        text_rect.setLeft(rect.left() + indent);
    } else {
        text_rect.setLeft(rect.left() + 2);
    }

    if (head) {
        QRect box(0, 0, 9, 9);
        box.moveCenter(rect.center());
        // moveCenter settles the height and moveLeft then replaces the horizontal place, so the
        // order of the two matters.
        box.moveLeft(rect.left() + indent + 4);
        KARV_PIXEL_TARGET::draw_outline(painter, box, MALQ_BRUSH(26).color());
        painter->setPen(selected && context.has_focus ? MALQ_PEN(21) : MALQ_PEN(18));
        const int cy = box.center().y();
        const int cx = box.center().x();
        painter->drawLine(box.left() + 2, cy, box.right() - 2, cy);
        // The horizontal stroke alone reads as a minus for an open group, and this second stroke
        // makes it a plus.
        if (collapsed) {
            painter->drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
        }
    }

    int font_id = 56;
    QColor text_colour = MALQ_COLOR(305);
    KARV_NODE cursor(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    if (context.incremental && cursor.get_tap_mode() == WEND_TAP_POST_FITTING) {
        font_id = 57;
        text_colour = MALQ_COLOR(306);
    } else if (head) {
        font_id = 58;
        text_colour = MALQ_COLOR(307);
    }
    // Comes last because it overrides both the post-fitting look and the group look.
    if (m_tx_manager->is_node_data_tab_only(node)) {
        font_id = 66;
        text_colour = MALQ_COLOR(315);
    }
    QPen text_pen(text_colour);
    QBrush background(MALQ_COLOR(298));
    // A drop into a collapsed group is shown by highlighting its name, since there is no open row
    // to mark. This goes before the selection colours, so the target stands out in a selected row
    // too.
    if (collapsed && node == m_drop_row && !m_drop_before && context.has_focus) {
        KARV_PIXEL_TARGET::fill_rect(painter, text_rect.adjusted(-2, -1, 2, 1), MALQ_COLOR(298));
        text_pen = MALQ_PEN(21);
        background = QBrush(MALQ_COLOR(297));
    } else if (selected) {
        if (context.has_focus || m_scrolled_to_node) {
            text_pen = MALQ_PEN(21);
            background = QBrush(MALQ_COLOR(297));
            // Works once: the first selected name painted after a scroll gets the focus colours
            // even if the view has no focus, and later ones follow the real focus again.
            m_scrolled_to_node = false;
        } else {
            text_pen = MALQ_PEN(18);
            background = MALQ_BRUSH(22);
        }
    } else if (head) {
        const int count = get_node_row_count();
        // A group's name takes the warning colour if a member is invalid, so the problem shows
        // while the group is shut. The walk ends at the first invalid member, the first row that
        // is not a member, or the last row.
        for (int member = node + 1; member < count && is_member_node(member); ++member) {
            if (is_painted_node_invalid(member, context)) {
                text_pen = QPen(MALQ_COLOR(5));
                break;
            }
        }
    } else if (is_painted_node_invalid(node, context)) {
        text_pen = QPen(MALQ_COLOR(5));
    }

    std::optional<QFont> font = MALQ_FONT(font_id);
    if (context.fit_text) {
        text_rect = karv_print_text_band(text_rect);
        font = karv_print_text_font(*font, text_rect.height(), painter->device());
    }
    // Without a usable font the name is left out, but the tree lines and the drop mark are still
    // drawn.
    if (font) {
        painter->setFont(*font);
        painter->setPen(text_pen);
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(background);
        // Cutting on the left keeps the end of a long name visible. The shortened text is
        // left-aligned in either case.
        const Qt::TextElideMode elide = m_tx_manager->cfg_align_left() ? Qt::ElideRight : Qt::ElideLeft;
        const QString shown =
            QFontMetrics(*font, painter->device()).elidedText(name, elide, text_rect.right() - text_rect.left() + 1);
        painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Has to be undone before the tree lines, because in opaque mode Qt also fills the gaps of
        // dotted lines with the background colour.
        painter->setBackgroundMode(Qt::TransparentMode);
    }

    paint_tree_lines(node, rect, painter);

    if (node == m_drop_row && !(collapsed && !m_drop_before)) {
        painter->setPen(MALQ_COLOR(1));
        const int left = rect.left() + (indent > 0 ? indent - 3 : 0);
        // The mark is two pixels thick. Before a row it covers the line above the cell and its
        // first line, and after a row it covers the cell's last two lines.
        const int y = m_drop_before ? rect.top() - 1 : rect.bottom() - 1;
        painter->drawLine(left, y, rect.right(), y);
        painter->drawLine(left, y + 1, rect.right(), y + 1);
    }
    painter->restore();
    return true;
}

bool KARV_VIEW::paint_tree_lines(int node, const QRect& rect, QPainter* painter)
{
    const int depth = std::max(0, m_tx_manager->get_node_depth(node));
    const int left = rect.left();
    const int indent = k_indent * depth;
    const int cy = rect.center().y();
    const bool head = is_group_head(node);
    painter->save();
    painter->setPen(KARV_DOTTED_PEN);
    if (head) {
        painter->drawLine(left + indent + 14, cy, left + indent + 18, cy);
        if (m_tx_manager->is_node_expanded(node)) {
            // Offset 8 is the middle of the 9 pixel expand box that starts at offset 4, so the
            // line leads down from the box to the first child.
            painter->drawLine(left + indent + 8, rect.bottom() - 3, left + indent + 8, rect.bottom());
        }
    }
    if (depth >= 1) {
        // One indent of 30 minus 22 gives 8, the middle of the parent's box. At depth 1 the line
        // runs from 8 to 28, or to 32 for a head, whose own box starts at 34.
        painter->drawLine(left + indent - 22, cy, left + indent + (head ? 2 : -2), cy);
        painter->drawLine(left + indent - 22, rect.top(), left + indent - 22,
                          m_tx_manager->is_last_child(node) ? cy : rect.bottom());
    }
    for (int i = 2; i <= depth; ++i) {
        const int x = left + (depth - i) * k_indent + 8;
        const int parent = m_tx_manager->get_parent_index(node, i);
        const int last = m_tx_manager->get_last_child_index(parent);
        // The line of an outer group passes through this row while that group's last child is
        // further down. At depth 3 with i at 2, x is 38, the middle of a box at depth 1.
        if (node < last) {
            painter->drawLine(x, rect.top(), x, rect.bottom());
        } else if (node == last) {
            painter->drawLine(x, cy, left + (depth - i) * k_indent + (head ? 30 : 28), cy);
        }
    }
    painter->restore();
    return true;
}
