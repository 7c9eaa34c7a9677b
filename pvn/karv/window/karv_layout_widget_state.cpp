// What the session remembers of the window's arrangement: the frame size, which panes show,
// where the handles stand. Stored at save, applied after opening and whenever tabs are built.
#include "window/karv_layout_widget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_pane_frame.h"
#include "core/karv_tx_manager.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "view/karv_view.h"
#include "malq_action.h"
#include "wend_tx_session.h"

namespace {
const char* const FRAME_SIZE = "frame size";
const char* const JTAG_WIDGET_SIZE = "jtag widget size";
const char* const JTAG_WIDGET_VISIBLE = "jtag widget visible";
const char* const INSTANCE_WIDGET_VISIBLE = "instance widget visible";
const char* const CONFIG_WIDGET_VISIBLE = "config widget visible";
const char* const HIERARCHY_WIDGET_VISIBLE = "hierarchy widget visible";
const char* const DATA_LOG_WIDGET_VISIBLE = "data log widget visible";
const char* const GLM_MANAGER_VISIBLE = "glm manager visible";
const char* const HIERARCHY_WIDGET_WIDTH = "hierarchy widget width";
const char* const HIERARCHY_WIDGET_HEIGHT = "hierarchy widget height";
const char* const NODE_WIDGET_WIDTH = "advanced trigger node widget width";
const char* const NODE_WIDGET_HEIGHT = "advanced trigger node widget height";

enum : int {
    DEFAULT_JTAG_WIDTH = 398,
    DEFAULT_TOP_HEIGHT = 120,
    DEFAULT_NODE_COLUMN_WIDTH = 258,
    // The instance splitter's handle and the page's margins lie between the handle
    // position and the panes below it.
    INSTANCE_HANDLE_EXTENT = 6,
    // The panes below the Data and Setup tabs: their title and a line or two of their lists.
    MIN_LOWER_PANE_HEIGHT = 48,
    // Node rows the grid keeps before the lower panes' third line.
    GRID_ROWS_AT_LEAST = 10,
};

// A page whose lower panes take the height the grid leaves, until the user moves the handle.
const char* const LOWER_PANES_FOLLOW = "lower panes follow the window";

// Absent (-1) or 1: the pane shows; any other stored value hides it.
bool is_shown(int value)
{
    return value == -1 || value == 1;
}

// A stored size scaled down, never to nothing.
int scaled(int size, double scale)
{
    return size > 0 && scale < 1.0 ? std::max(1, static_cast<int>(size * scale)) : size;
}

void set_checked(QAction* action, bool checked)
{
    if (action) {
        action->setChecked(checked);
    }
}

bool is_checked(QAction* action)
{
    return action && action->isChecked();
}

// Part `index` of a two-part splitter gets `size`; the other part takes the rest.
void give_part(QSplitter* splitter, int index, int size)
{
    QList<int> sizes = splitter->sizes();
    if (sizes.count() < 2) {
        return;
    }
    const int other = 1 - index;
    sizes[other] = sizes[0] + sizes[1] - size;
    sizes[index] = size;
    splitter->setSizes(sizes);
}
}  // namespace

WEND_TX_SESSION* KARV_LAYOUT_WIDGET::layout_session() const
{
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    KARV_ASSERT_TEXT(session != NULL, "this->m_tx_session != NULL");
    return session;
}

QSplitter* KARV_LAYOUT_WIDGET::top_splitter() const
{
    return qobject_cast<QSplitter*>(m_jtag_widget->parentWidget());
}

bool KARV_LAYOUT_WIDGET::save_layout_state()
{
    m_tx_manager->set_size_state(FRAME_SIZE, m_frame_wnd->size());
    // What the user chose, even in a window that was never shown.
    m_tx_manager->set_visible_state(JTAG_WIDGET_VISIBLE, !m_jtag_widget->isHidden());
    on_jtag_widget_resized();
    m_tx_manager->set_visible_state(INSTANCE_WIDGET_VISIBLE,
                                    is_checked(m_tx_manager->get_action(MALQ_ACTION_INSTANCE_PANE)));
    m_tx_manager->set_visible_state(CONFIG_WIDGET_VISIBLE, is_checked(m_tx_manager->get_action(MALQ_ACTION_CONFIG_PANE)));
    m_tx_manager->set_visible_state(HIERARCHY_WIDGET_VISIBLE,
                                    is_checked(m_tx_manager->get_action(MALQ_ACTION_HIERARCHY_PANE)));
    m_tx_manager->set_visible_state(DATA_LOG_WIDGET_VISIBLE,
                                    is_checked(m_tx_manager->get_action(MALQ_ACTION_DATA_LOG_PANE)));
    return true;
}

QSize KARV_LAYOUT_WIDGET::screen_room() const
{
    QScreen* screen = m_frame_wnd->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // The window's frame and title bar take some of the screen's free area.
    return screen->availableGeometry().size() - (m_frame_wnd->frameGeometry().size() - m_frame_wnd->size());
}

QSizeF KARV_LAYOUT_WIDGET::stored_layout_scale() const
{
    int frame[2] = {0, 0};
    if (layout_session()->get_global_data(FRAME_SIZE, frame, 2) != 2 || frame[0] <= 0 || frame[1] <= 0) {
        return QSizeF(1.0, 1.0);
    }
    // The window as it is laid out; before it shows, what its screen has room for.
    const QSize now = m_frame_wnd->isVisible() ? m_frame_wnd->size() : screen_room();
    return QSizeF(std::min(1.0, double(now.width()) / frame[0]), std::min(1.0, double(now.height()) / frame[1]));
}

bool KARV_LAYOUT_WIDGET::restore_layout_state()
{
    WEND_TX_SESSION* session = layout_session();
    int frame[2] = {0, 0};
    if (session->get_global_data(FRAME_SIZE, frame, 2) != 2) {
        m_frame_wnd->setMinimumSize(0, 0);
    } else if (frame[0] >= 0 && frame[1] >= 0) {
        // Laid out at least at the saved size, as far as this screen has room for it (a
        // session saved on a larger screen); the resize timer lets go again.
        m_frame_wnd->setMinimumSize(QSize(frame[0], frame[1]).boundedTo(screen_room()));
    }
    QTimer::singleShot(0, this, SLOT(on_resize_timer()));
    if (session->get_global_data(GLM_MANAGER_VISIBLE) == 1 && m_jtag_widget->get_glm_manager_view()->isHidden()) {
        m_jtag_widget->on_glm_manager_toggle();
    }
    return true;
}

void KARV_LAYOUT_WIDGET::on_resize_timer()
{
    WEND_TX_SESSION* session = layout_session();
    m_frame_wnd->setMinimumSize(0, 0);

    const int instance_visible = session->get_global_data(INSTANCE_WIDGET_VISIBLE);
    if (!is_shown(instance_visible)) {
        set_checked(m_tx_manager->get_action(MALQ_ACTION_INSTANCE_PANE), false);
    }
    const int jtag_visible = session->get_global_data(JTAG_WIDGET_VISIBLE);
    if (!is_shown(jtag_visible)) {
        set_checked(m_jtag_widget->get_visibility_action(), false);
    }

    QSplitter* top = top_splitter();
    KARV_ASSERT(top != NULL);
    // Read again: unchecking the actions above may have stored the panes' visibility.
    if (!is_shown(session->get_global_data(INSTANCE_WIDGET_VISIBLE)) &&
        !is_shown(session->get_global_data(JTAG_WIDGET_VISIBLE))) {
        m_instance_widget->hide();
        m_jtag_widget->hide();
        top->hide();
    } else {
        int size[2] = {DEFAULT_JTAG_WIDTH, DEFAULT_TOP_HEIGHT};
        const bool stored = session->get_global_data(JTAG_WIDGET_SIZE, size, 2) == 2;
        if (!stored) {
            size[0] = DEFAULT_JTAG_WIDTH;
            size[1] = DEFAULT_TOP_HEIGHT;
        } else {
            const QSizeF scale = stored_layout_scale();
            size[0] = scaled(size[0], scale.width());
            size[1] = scaled(size[1], scale.height());
        }
        if (!stored || size[1] > 0) {
            give_part(this, 0, size[1]);
        }
        if (!is_shown(jtag_visible) || size[0] <= 0) {
            m_jtag_widget->hide();
        } else {
            give_part(top, 1, size[0]);
        }
        if (!is_shown(instance_visible)) {
            m_instance_widget->hide();
        }
    }

    set_checked(m_tx_manager->get_action(MALQ_ACTION_CONFIG_PANE),
                is_shown(session->get_global_data(CONFIG_WIDGET_VISIBLE)));
    set_checked(m_tx_manager->get_action(MALQ_ACTION_HIERARCHY_PANE),
                is_shown(session->get_global_data(HIERARCHY_WIDGET_VISIBLE)));
    set_checked(m_tx_manager->get_action(MALQ_ACTION_DATA_LOG_PANE),
                is_shown(session->get_global_data(DATA_LOG_WIDGET_VISIBLE)));
}

void KARV_LAYOUT_WIDGET::on_jtag_widget_resized()
{
    // The top splitters exist in a window without a document too: moving their handles
    // there has nothing to store into.
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    QSplitter* top = top_splitter();
    // A window not shown has no sizes of its own yet, and with the whole top area hidden
    // the sizes stored before are still the ones to come back to.
    if (!session || !top || !isVisible()) {
        return;
    }
    const int width = top->sizes().value(1);
    const int height = sizes().value(0);
    if (width <= 0 && height <= 0) {
        return;
    }
    const int values[2] = {width, height};
    session->set_global_data(JTAG_WIDGET_SIZE, values, 2);
}

void KARV_LAYOUT_WIDGET::on_advanced_trigger_vertical_splitter_moved(int position, int)
{
    layout_session()->set_global_data(NODE_WIDGET_HEIGHT, position);
}

void KARV_LAYOUT_WIDGET::on_advanced_trigger_horizontal_splitter_moved(int position, int)
{
    layout_session()->set_global_data(NODE_WIDGET_WIDTH, position - 1);
}

void KARV_LAYOUT_WIDGET::on_instance_splitter_moved(int position, int)
{
    WEND_TX_SESSION* session = layout_session();
    auto* splitter = qobject_cast<QSplitter*>(sender());
    if (!splitter) {
        return;
    }
    session->set_global_data(HIERARCHY_WIDGET_HEIGHT, splitter->height() - position - INSTANCE_HANDLE_EXTENT);
}

void KARV_LAYOUT_WIDGET::on_hierarchy_log_splitter_moved(int position, int)
{
    layout_session()->set_global_data(HIERARCHY_WIDGET_WIDTH, position);
}

// ------------------------------------------------------------------------------------
// Stored sizes applied as panes are built. The splitters' other parts stretch, so the
// size given here is what the part keeps once the page is laid out.

void KARV_LAYOUT_WIDGET::apply_page_sizes(QSplitter* page, QSplitter* panes)
{
    WEND_TX_SESSION* session = layout_session();
    const QSizeF scale = stored_layout_scale();
    const int width = scaled(session->get_global_data(HIERARCHY_WIDGET_WIDTH), scale.width());
    if (width != -1) {
        panes->widget(0)->resize(width, panes->widget(0)->height());
        panes->setSizes({width, 1});
    }
    const int height = scaled(session->get_global_data(HIERARCHY_WIDGET_HEIGHT), scale.height());
    if (height != -1) {
        panes->resize(panes->width(), height);
        page->setSizes({4 * height, height});
    } else {
        // Placed as the page gets its height (see eventFilter).
        page->installEventFilter(this);
        page->setProperty(LOWER_PANES_FOLLOW, true);
    }
}

void KARV_LAYOUT_WIDGET::place_first_page_sizes(QSplitter* page)
{
    if (page == nullptr || !page->property(LOWER_PANES_FOLLOW).toBool() || page->count() != 2 ||
        page->height() <= 0 || !page->parentWidget() || !page->parentWidget()->isVisible()) {
        return;
    }
    // Until the user moves the handle (which stores the height), the rule follows the
    // window's size: the window may still be settling on the screen.
    if (layout_session()->get_global_data(HIERARCHY_WIDGET_HEIGHT) != -1) {
        page->setProperty(LOWER_PANES_FOLLOW, false);
        page->removeEventFilter(this);
        return;
    }
    const int height = page->height();
    const int lower = first_lower_pane_height(page, height);
    page->setSizes({height - page->handleWidth() - lower, lower});
}

int KARV_LAYOUT_WIDGET::first_lower_pane_height(QSplitter* page, int height) const
{
    // The node grid first: its headers on the Setup tab, its node rows and its scroll bar, in
    // the tabs around it. The panes get the rest: a few lines at least, a quarter at most.
    auto* tabs = page->widget(0)->findChild<QTabWidget*>();
    const int tab_bar = tabs != nullptr ? tabs->tabBar()->sizeHint().height() : 0;
    const int line = m_view->get_header_line_height();
    const int header = std::max(23, m_view->get_text_row_height() + 3) + 2 * line +
                       std::max(line, m_view->get_level_combo_height() + 1);
    const int row = m_view->get_text_row_height() + KARV_TX_MANAGER::cfg_inter_line_spacing();
    const int scroll_bar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    // The tabs' frame, the page's and the containers' margins, the line below.
    const int frame = 16;
    const auto rest_beside = [&](int rows) {
        return height - page->handleWidth() - (tab_bar + frame + header + rows * row + scroll_bar);
    };
    // The panes' title and three whole lines of their lists, so that a new log, selected in
    // the Data Log, shows below its instance; two where a third would leave the grid fewer
    // than GRID_ROWS_AT_LEAST node rows (large fonts on a small screen).
    const auto panes_with_lines = [&](int lines) {
        int needed = int(MIN_LOWER_PANE_HEIGHT);
        if (auto* panes = qobject_cast<QSplitter*>(page->widget(1))) {
            for (int i = 0; i < panes->count(); ++i) {
                auto* pane = qobject_cast<QFrame*>(panes->widget(i));
                auto* list = pane != nullptr ? pane->findChild<QAbstractItemView*>() : nullptr;
                if (list != nullptr && !pane->isHidden()) {
                    needed = std::max(needed, karv_pane_frame_height(pane, list, lines));
                }
            }
        }
        return needed;
    };
    int least = panes_with_lines(3);
    if (rest_beside(GRID_ROWS_AT_LEAST) < least) {
        least = panes_with_lines(2);
    }
    return std::max(least, std::min(rest_beside(18), height / 4));
}

void KARV_LAYOUT_WIDGET::apply_node_column_sizes(QSplitter* tab, QSplitter* column)
{
    WEND_TX_SESSION* session = layout_session();
    const QSizeF scale = stored_layout_scale();
    const int stored_width = scaled(session->get_global_data(NODE_WIDGET_WIDTH), scale.width());
    const int width = stored_width == -1 ? DEFAULT_NODE_COLUMN_WIDTH : stored_width;
    column->resize(width, column->height());
    tab->setSizes({width, 1});

    QWidget* container = column->widget(0);
    const int height = scaled(session->get_global_data(NODE_WIDGET_HEIGHT), scale.height());
    if (height == -1) {
        // Half the column each; the column has no height of its own yet: the layout's.
        const int half = std::max(1, this->height() / 2);
        column->setSizes({half, half});
    } else {
        container->resize(container->width(), height);
        column->setSizes({height, 1});
    }
}
