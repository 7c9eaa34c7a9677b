// The paint pass over the grid: which rows and columns are drawn, the flags every cell
// painter gets, the marks outside cells and the texts of an empty grid.
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "malq_resources.h"
#include "quorin.h"
#include "core/karv_pixel_target.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "wend_data_log.h"
#include "wend_tx_session.h"

namespace {
const int k_node_row_base = 3;

int bar_value(const QScrollBar* bar)
{
    return bar->isHidden() ? 0 : bar->value();
}
}  // namespace

void KARV_VIEW::paintEvent(QPaintEvent*)
{
    if (m_frame_wnd != nullptr) {
        KARV_FRAME_SERVICES* frame = karv_frame_services(m_frame_wnd);
        KARV_ASSERT_TEXT(frame->has_layout(), "this->m_layout_widget != NULL");
        // Until the layout has made the instance's hierarchy pane the grid stays blank.
        if (frame->get_hierarchy_widget() == nullptr) {
            return;
        }
    }
    QPainter painter(this);
    paint(&painter, rect());
}

KARV_PAINT_CONTEXT KARV_VIEW::make_paint_context(QPainter* painter)
{
    KARV_PAINT_CONTEXT context;
    context.painter = painter;
    context.widget = this;
    context.style = style();
    context.has_focus = hasFocus();
    context.editable = can_edit();
    const bool has_list = !m_tx_manager->is_empty();
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    const int instance = m_tx_manager->get_current_instance_index();
    context.power_up_view = has_list && session != nullptr && instance >= 0 && session->is_power_up_view(instance);
    const bool lock_free = !context.power_up_view && m_tx_manager->get_lock_mode(false) == KARV_LOCK_MODE_ALL;
    context.unrestricted = (m_frame_wnd == nullptr || lock_free) && context.editable;
    context.incremental = has_list && m_tx_manager->is_incremental_compile();
    context.sequential = m_tx_manager->is_sequential_mode(-1);
    context.split_bus_values = cfg_is_on("pvn_split_bus_values", false);
    if (has_list && !m_tx_manager->is_setup_mode()) {
        context.invalid_names =
            std::make_shared<const std::unordered_set<std::string>>(m_tx_manager->get_invalid_trigger_node_names());
    }
    return context;
}

void KARV_VIEW::paint(QPainter* painter, const QRect& region)
{
    // The waveform cells make the sample columns anew for each pass.
    m_wave_columns.reset();
    const QBrush background =
        m_tx_manager->is_empty() ? MALQ_BRUSH(22) : QBrush(MALQ_COLOR(298), Qt::SolidPattern);
    const int scrolled = bar_value(m_vscroll);
    const KARV_PAINT_CONTEXT context = make_paint_context(painter);
    KARV_PIXEL_TARGET::fill_rect(painter, region, background);

    if (m_frame_wnd != nullptr && m_tx_manager->is_data_mode(-1)) {
        WEND_DATA_LOG* log = m_tx_manager->get_data_log();
        if (log != nullptr && log->is_power_up_trigger()) {
            const int width = get_column_width(0) + get_column_width(1) + get_column_width(2);
            KARV_PIXEL_TARGET::fill_rect(painter, QRect(region.left(), region.top(), width, region.height()), KARV_TINT_BRUSH);
        }
    }

    const int node_count = get_node_row_count();
    int y = 0;
    int shown = 0;
    for (int row = 0; row < node_count + k_node_row_base; ++row) {
        const int height = get_row_height(row);
        if (height <= 0) {
            continue;
        }
        if (row >= k_node_row_base && ++shown <= scrolled) {
            continue;
        }
        // Rows above the region are only measured.
        if (y + height + 1 <= region.top()) {
            y += height;
            continue;
        }
        // The Setup tab's title strip scrolls with its columns; the rulers stay.
        int x = get_row_left(row);
        const bool selected = row >= k_node_row_base && m_tx_manager->get_node_selection_status(row - k_node_row_base);
        const bool first_node_row = row >= k_node_row_base && shown == scrolled + 1;
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            const int width = get_column_width(column);
            if (width <= 0) {
                continue;
            }
            QRect cell;
            cell.setCoords(x, y, x + width + 1, y + height + 1);
            paint_cell_frame(row, column, selected, context, cell);
            paint_cell(row, column, cell.adjusted(2, 2, -2, -2), context, first_node_row, selected);
            x += width;
        }
        y += height;
        if (y > region.bottom()) {
            break;
        }
    }
    m_painted_node_rows = shown;

    if (y + 1 <= region.bottom()) {
        QRect below;
        below.setCoords(region.left(), y + 1, region.right(), region.bottom());
        KARV_PIXEL_TARGET::fill_rect(painter, below, background);
    }

    QRect body;
    if (node_count > 0 && m_drop_row == node_count && get_column_body_rect(2, &body)) {
        QRect marker;
        marker.setCoords(body.left() + 2, y - 2, body.right() - 2, y);
        KARV_PIXEL_TARGET::fill_rect(painter, marker, MALQ_COLOR(1));
    }

    if (shown != 0 || (node_count > 0 && any_node_row_shown())) {
        return;
    }
    const char* text = nullptr;
    int advanced_level = 0;
    // The stand-alone program's main window takes nodes only from a file: without one it asks
    // for one, and an instance of an open file (a new one from Create Instance) simply has none.
    const bool main_window = m_frame_wnd != nullptr && m_tx_manager->get_frame_wnd() != nullptr &&
                             karv_frame_services(m_frame_wnd)->is_main_window();
    if (m_tx_manager->is_empty()) {
        text = main_window ? "Open a Lumascope file to continue" : "No nodes";
    } else if (node_count > 0 && (!m_tx_manager->is_advanced_mode(&advanced_level) ||
                                  !m_tx_manager->is_node_hidden_in_advanced_mode(-1))) {
        text = "All nodes hidden";
    } else if (m_tx_manager->get_frame_wnd() != nullptr) {
        KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
        if (main_window) {
            text = "No nodes";
        } else if (HARW_MANAGER::is_project_open()) {
            text = "Double-click to add nodes";
        } else {
            text = "Open a project to add nodes";
        }
    } else {
        // The wizard has no frame: its trigger input port has no width yet.
        text = "Zero trigger input port width";
    }
    painter->save();
    painter->setPen(MALQ_PEN(27));
    // Below the title strip and the headers, which stay readable above it.
    QRect place = rect();
    place.setTop(y + 4);
    painter->drawText(place.translated(10, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(text));
    painter->restore();
}
