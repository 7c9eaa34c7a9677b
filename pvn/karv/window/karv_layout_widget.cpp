#include "window/karv_layout_widget.h"

#include <QAction>
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "nodes/karv_config_widget.h"
#include "view/karv_container_widget.h"
#include "trigger/karv_diagram_widget.h"
#include "window/karv_frame_wnd.h"
#include "core/karv_acq_status.h"
#include "core/karv_globals.h"
#include "nodes/karv_hierarchy_widget.h"
#include "window/karv_instance_tab_widget.h"
#include "window/karv_instance_widget.h"
#include "core/karv_internal_error.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_line_widget.h"
#include "data/karv_log_widget.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_operator_widget.h"
#include "trigger/karv_resources_widget.h"
#include "window/karv_splitter.h"
#include "trigger/karv_state_widget.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "malq_resources.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
const char* const INSTANCE_INDEX = "instance index";
const char* const TRIGGER_LEVEL = "trigger level";
const char* const ACTIVE_TAB = "active tab";
const char* const STATE_FLOW_TITLE = "State-Based Trigger Flow";
// A page whose lower panes take the height the grid leaves, until the user moves the handle.
const char* const LOWER_PANES_FOLLOW = "lower panes follow the window";

enum : int {
    DATA_TAB = 0,
    SETUP_TAB = 1,
    SIDE_PANE_WIDTH = 354,
    TOP_PANE_HEIGHT = 120,
    LOWER_PANE_HEIGHT = 120,  // hierarchy and log panes below the Data and Setup tabs
    MIN_PANE_HEIGHT = 40,
};

enum : int {
    ICON_INSTANCE = 274,
    ICON_CURRENT_INSTANCE = 275,
    ICON_LEVEL = 637,
    ICON_DATA = 639,
    ICON_SETUP = 641,
    ICON_STATE_FLOW = 642,
};

enum : int {
    GROUP_INSTANCE = 511,
    GROUP_SETUP = 711,
    GROUP_HIERARCHY_LOG = 783,
    GROUP_LEVEL = 1351,
    GROUP_NODE_COLUMN = 1590,
    GROUP_STATE_FLOW = 1419,
};

QIcon icon(int id)
{
    return malq_get_icon(static_cast<MALQ_ICON_ENUM>(id));
}

QString level_title(int level)
{
    switch (level) {
    case -3:
        return QStringLiteral("Storage Qualifier");
    case -2:
        return QStringLiteral("Start");
    case -1:
        return QStringLiteral("Stop");
    default:
        return QStringLiteral("Advanced Trigger %1").arg(level + 1);
    }
}

QWidget* box(QWidget* parent, int left, int top, int right, int bottom)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    return widget;
}

void hide_unless_checked(QWidget* pane, QAction* action)
{
    if (!action || !action->isChecked()) {
        pane->hide();
    }
}

bool is_acquiring(const KARV_TX_MANAGER* manager)
{
    return karv_acq_status_is_busy(manager->get_instance_acq_state(manager->get_current_instance_index()));
}

// Where the window's keyboard focus sat among the instance tabs before a page's panes are made
// anew: the widget itself, for one that outlives them (a tab bar, the shared grid or canvas),
// and its place below its page, so that the same control of the new panes takes it back.
struct KEPT_FOCUS {
    bool kept = false;
    QPointer<QWidget> widget;
    // From the page down: each widget's class and its rank among its parent's children of it.
    std::vector<std::pair<QByteArray, int>> path;
};

KEPT_FOCUS keep_focus(QTabWidget* instance_tabs)
{
    KEPT_FOCUS kept;
    QWidget* focus = instance_tabs->window()->focusWidget();
    if (focus == nullptr || !instance_tabs->isAncestorOf(focus)) {
        return kept;
    }
    kept.kept = true;
    kept.widget = focus;
    QWidget* page = focus;
    while (page != nullptr && page != instance_tabs && instance_tabs->indexOf(page) < 0) {
        page = page->parentWidget();
    }
    if (page == nullptr || page == instance_tabs) {
        return kept;
    }
    for (QWidget* widget = focus; widget != page; widget = widget->parentWidget()) {
        int rank = 0;
        for (QObject* child : widget->parentWidget()->children()) {
            if (child == widget) {
                break;
            }
            rank += child->metaObject() == widget->metaObject() ? 1 : 0;
        }
        kept.path.insert(kept.path.begin(), {QByteArray(widget->metaObject()->className()), rank});
    }
    return kept;
}

// A control the Tab key stops at, shown in the window.
bool tab_stop(const QWidget* widget, const QWidget* window)
{
    return widget->window() == window && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The first control below `area` that the Tab key stops at, in the window's Tab order.
QWidget* first_tab_stop(QWidget* area)
{
    for (QWidget* widget = area->nextInFocusChain(); widget != area; widget = widget->nextInFocusChain()) {
        if (area->isAncestorOf(widget) && tab_stop(widget, area->window())) {
            return widget;
        }
    }
    return nullptr;
}

// Gives the focus back where keep_focus found it: to the same widget while it stands, else
// to the control at its place in the shown page, else to the first control of the nearest
// part of that place, so the next key acts where the user left off.
void restore_focus(const KEPT_FOCUS& kept, QTabWidget* instance_tabs)
{
    if (!kept.kept) {
        return;
    }
    QWidget* window = instance_tabs->window();
    QWidget* target = kept.widget;
    if (target != nullptr && !(target->window() == window && target->isVisible() && target->isEnabled() &&
                               target->focusPolicy() != Qt::NoFocus)) {
        target = nullptr;
    }
    QWidget* place = instance_tabs->currentWidget();
    if (target == nullptr && place != nullptr) {
        for (const auto& step : kept.path) {
            QWidget* found = nullptr;
            int rank = 0;
            for (QObject* child : place->children()) {
                if (child->isWidgetType() && child->metaObject()->className() == step.first && rank++ == step.second) {
                    found = static_cast<QWidget*>(child);
                    break;
                }
            }
            if (found == nullptr) {
                break;
            }
            place = found;
        }
        target = tab_stop(place, window) ? place : first_tab_stop(place);
        if (target == nullptr) {
            target = first_tab_stop(instance_tabs->currentWidget());
        }
    }
    if (target != nullptr && window->focusWidget() != target) {
        target->setFocus(Qt::OtherFocusReason);
    }
}
}  // namespace

KARV_LAYOUT_WIDGET::KARV_LAYOUT_WIDGET(KARV_FRAME_WND* frame)
    : QSplitter(Qt::Vertical, frame), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    setChildrenCollapsible(false);

    m_view = new KARV_VIEW(nullptr, m_tx_manager);
    karv_try_connect(m_tx_manager, SIGNAL(updated(QObject*, int)), m_view, SLOT(on_update(QObject*, int)),
                     Qt::QueuedConnection);
    m_object_widget = new KARV_OBJECT_WIDGET(nullptr, m_tx_manager);
    karv_try_connect(m_tx_manager, SIGNAL(updated(QObject*, int)), m_object_widget, SLOT(on_update(QObject*, int)),
                     Qt::QueuedConnection);

    setContentsMargins(0, 0, 0, 0);

    auto* top = new QSplitter(Qt::Horizontal, this);
    m_instance_widget = new KARV_INSTANCE_WIDGET(top, frame);
    m_instance_widget->resize(m_instance_widget->width(), TOP_PANE_HEIGHT);
    m_jtag_widget = new KARV_JTAG_WIDGET(top, frame);
    m_jtag_widget->resize(m_jtag_widget->width(), TOP_PANE_HEIGHT);
    top->addWidget(m_instance_widget);
    top->addWidget(m_jtag_widget);
    m_instance_widget->installEventFilter(this);
    m_jtag_widget->installEventFilter(this);
    top->setChildrenCollapsible(false);
    top->setStretchFactor(0, 1);
    connect(top, SIGNAL(splitterMoved(int, int)), this, SLOT(on_jtag_widget_resized()));

    QWidget* lower = box(this, 0, 0, 0, 0);
    lower->layout()->addWidget(new KARV_LINE_WIDGET(0, 1, lower));
    QWidget* holder = box(lower, 4, 6, 4, 0);
    m_instance_tab_widget = new KARV_INSTANCE_TAB_WIDGET(holder);
    m_instance_tab_widget->setTabPosition(QTabWidget::South);
    // A long instance name shows what fits, whole in the tab's tool tip.
    m_instance_tab_widget->setElideMode(Qt::ElideRight);
    m_instance_tab_widget->setUsesScrollButtons(true);
    m_instance_tab_widget->tabBar()->installEventFilter(this);
    holder->layout()->addWidget(m_instance_tab_widget);
    lower->layout()->addWidget(holder);
    addWidget(top);
    addWidget(lower);

    build_instance_tabs();
    // The layout's slot runs first: it makes the chosen instance the active one.
    connect(m_instance_tab_widget, SIGNAL(currentChanged(int)), this, SLOT(on_sel_change_instance_tab(int)));
    karv_try_connect(m_instance_tab_widget, SIGNAL(currentChanged(int)), m_instance_widget,
                     SLOT(on_sel_change_instance_tab(int)));

    setStretchFactor(1, 1);
    setSizes({TOP_PANE_HEIGHT, 1});
    connect(this, SIGNAL(splitterMoved(int, int)), this, SLOT(on_jtag_widget_resized()));
    connect(m_tx_manager, SIGNAL(updated(QObject*, int)), this, SLOT(on_update(QObject*, int)), Qt::QueuedConnection);
}

KARV_LAYOUT_WIDGET::~KARV_LAYOUT_WIDGET()
{
    disconnect(m_instance_tab_widget, SIGNAL(currentChanged(int)), m_instance_widget,
               SLOT(on_sel_change_instance_tab(int)));
    disconnect(m_instance_tab_widget, SIGNAL(currentChanged(int)), this, SLOT(on_sel_change_instance_tab(int)));
    // Emptied first: a pane that asks the layout while it goes gets no widget of a gone page.
    m_data_setup_tab_widget_map.clear();
    m_page_instance_map.clear();
    m_page_serial_map.clear();
    m_hierarchy_widget_map.clear();
    delete_instance_pages();
    m_instance_tab_widget->clear();
    // The containers are gone, so the shared widgets have no parent and are ours to delete.
    delete m_object_widget;
    delete m_view;
    qDeleteAll(m_splitter_group_map);
    m_splitter_group_map.clear();
}

// ------------------------------------------------------------------------------------
// Instance tabs

void KARV_LAYOUT_WIDGET::build_instance_tabs()
{
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    const bool current_instance = !m_tx_manager->is_empty();
    const int instance_count = current_instance && session ? session->get_num_instances() : 0;
    const int active = m_tx_manager->get_current_instance_index();
    int current_tab = -1;

    for (int i = 0; i < instance_count; ++i) {
        if (session->is_power_up_view(i)) {
            // A power-up view shares the tab of its instance, just before it.
            if (i == active) {
                current_tab = m_instance_tab_widget->count() - 1;
            }
            continue;
        }
        // Only the shown page gets its panes (below); the others are empty until shown.
        const int index = insert_instance_tab(m_instance_tab_widget->count(), i);
        if (i == active) {
            current_tab = index;
        }
    }
    KARV_ASSERT_TEXT(instance_count == 0 || current_tab != -1, "instance_count == 0 || current_tab != -1");
    if (current_tab == -1) {
        return;
    }
    const QSignalBlocker blocker(m_instance_tab_widget);
    m_instance_tab_widget->setCurrentIndex(current_tab);
    show_page_panes(current_tab);
}

int KARV_LAYOUT_WIDGET::insert_instance_tab(int tab, int instance_index)
{
    WEND_TX_INSTANCE* return_value = m_tx_manager->get_tx_session()->get_instance_at(instance_index, false);
    KARV_ASSERT(return_value != NULL);
    QWidget* page = build_instance_page(instance_index);
    int index;
    {
        const QSignalBlocker blocker(m_instance_tab_widget);
        const QString name = QString::fromLocal8Bit(return_value->get_name());
        index = m_instance_tab_widget->insertTab(tab, page, icon(ICON_INSTANCE), name);
        m_instance_tab_widget->setTabToolTip(index, name);
        m_tab_entries.insert(m_tab_entries.begin() + index,
                             {instance_index, QByteArray(return_value->get_name()), return_value->get_serial()});
    }
    connect(m_instance_tab_widget, SIGNAL(destroyed(QObject*)), page, SLOT(deleteLater()));
    return index;
}

void KARV_LAYOUT_WIDGET::show_page_panes(int tab)
{
    auto* page = qobject_cast<KARV_SPLITTER*>(m_instance_tab_widget->widget(tab));
    if (page == nullptr) {
        return;
    }
    // A tab's icon set again lays out and repaints the whole tab bar, which measures every
    // tab's title: only a change of the shown tab sets them.
    if (m_icon_tab != tab) {
        if (m_icon_tab >= 0 && m_icon_tab < m_instance_tab_widget->count()) {
            m_instance_tab_widget->setTabIcon(m_icon_tab, icon(ICON_INSTANCE));
        }
        m_instance_tab_widget->setTabIcon(tab, icon(ICON_CURRENT_INSTANCE));
        m_icon_tab = tab;
    }
    if (m_filled_page != page) {
        // A switch from a control of the page shown before leaves the focus on the new page,
        // still empty: its first control takes it.
        const KEPT_FOCUS focus = keep_focus(m_instance_tab_widget);
        empty_page(m_filled_page);
        fill_instance_page(page, m_page_instance_map.value(page));
        restore_focus(focus, m_instance_tab_widget);
        // Pages laid out without a resize of their own are placed once laid out.
        QPointer<KARV_SPLITTER> filled = page;
        QTimer::singleShot(0, this, [this, filled] { place_first_page_sizes(filled); });
    }
    // The page of an instance whose power-up view is shown is tinted.
    const int active = m_tx_manager->get_current_instance_index();
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    if (!m_tx_manager->is_empty() && session && session->is_power_up_view(active) &&
        m_page_instance_map.value(page) == active - 1) {
        tint_power_up(page);
    }
}

void KARV_LAYOUT_WIDGET::empty_page(KARV_SPLITTER* page)
{
    if (page == nullptr) {
        return;
    }
    const auto serial = m_page_serial_map.constFind(page);
    if (serial != m_page_serial_map.cend() && page->count() > 0) {
        hold_page(page, &m_held_state[serial.value()]);
    }
    const int instance_index = m_page_instance_map.value(page, -1);
    m_data_setup_tab_widget_map.remove(instance_index);
    m_hierarchy_widget_map.remove(instance_index);
    while (page->count() > 0) {
        delete page->widget(0);
    }
    page->setAutoFillBackground(false);
    page->setPalette(QPalette());
    if (m_filled_page == page) {
        m_filled_page = nullptr;
    }
}

void KARV_LAYOUT_WIDGET::hold_page(QWidget* page, KARV_HELD_STATE* held)
{
    if (auto* flow = page->findChild<KARV_STATE_WIDGET*>()) {
        flow->hold(held);
    }
    if (auto* config = page->findChild<KARV_CONFIG_WIDGET*>()) {
        config->hold(held);
    }
    if (auto* hierarchy = page->findChild<KARV_HIERARCHY_WIDGET*>()) {
        hierarchy->hold(held);
    }
    if (auto* log = page->findChild<KARV_LOG_WIDGET*>()) {
        log->hold(held);
    }
}

void KARV_LAYOUT_WIDGET::restore_page(QWidget* page, KARV_HELD_STATE* held)
{
    if (auto* flow = page->findChild<KARV_STATE_WIDGET*>()) {
        flow->restore(held);
    }
    if (auto* config = page->findChild<KARV_CONFIG_WIDGET*>()) {
        config->restore(*held);
    }
    if (auto* hierarchy = page->findChild<KARV_HIERARCHY_WIDGET*>()) {
        hierarchy->restore(*held);
    }
    if (auto* log = page->findChild<KARV_LOG_WIDGET*>()) {
        log->restore(*held);
    }
}

void KARV_LAYOUT_WIDGET::drop_gone_held_state()
{
    std::unordered_set<uint64_t> present;
    for (auto it = m_page_serial_map.cbegin(); it != m_page_serial_map.cend(); ++it) {
        present.insert(it.value());
    }
    for (auto it = m_held_state.begin(); it != m_held_state.end();) {
        it = present.count(it->first) ? std::next(it) : m_held_state.erase(it);
    }
}

void KARV_LAYOUT_WIDGET::follow_group_sizes(KARV_SPLITTER* splitter)
{
    const QList<int> sizes = m_group_sizes.value(splitter->get_group());
    if (sizes.size() == splitter->count()) {
        splitter->setSizes(sizes);
    }
    connect(splitter, &QSplitter::splitterMoved, this,
            [this, splitter] { m_group_sizes.insert(splitter->get_group(), splitter->sizes()); });
}

void KARV_LAYOUT_WIDGET::tint_power_up(QWidget* page)
{
    QPalette palette = page->palette();
    palette.setBrush(QPalette::All, QPalette::Window, KARV_TINT_BRUSH);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

QWidget* KARV_LAYOUT_WIDGET::build_instance_page(int instance_index)
{
    auto* page = new KARV_SPLITTER(&m_splitter_group_map, GROUP_INSTANCE, Qt::Vertical, nullptr);
    page->setContentsMargins(1, 2, 2, 2);
    page->setChildrenCollapsible(false);
    page->setProperty(INSTANCE_INDEX, instance_index);
    m_page_instance_map.insert(page, instance_index);
    m_page_serial_map.insert(page, layout_session()->get_instance_at(instance_index, false)->get_serial());
    connect(page, SIGNAL(splitterMoved(int, int)), this, SLOT(on_instance_splitter_moved(int, int)));
    return page;
}

void KARV_LAYOUT_WIDGET::fill_instance_page(KARV_SPLITTER* page, int instance_index)
{
    const auto serial = m_page_serial_map.constFind(page);
    const auto held_state = serial == m_page_serial_map.cend() ? m_held_state.end() : m_held_state.find(serial.value());
    KARV_HELD_STATE* held = held_state == m_held_state.end() ? nullptr : &held_state->second;
    page->addWidget(build_data_setup_area(instance_index, page, held));
    page->setStretchFactor(0, 1);

    auto* panes = new KARV_SPLITTER(&m_splitter_group_map, GROUP_HIERARCHY_LOG, Qt::Horizontal, page);
    auto* hierarchy = new KARV_HIERARCHY_WIDGET(panes, instance_index, m_frame_wnd);
    hide_unless_checked(hierarchy, m_tx_manager->get_action(MALQ_ACTION_HIERARCHY_PANE));
    auto* log = new KARV_LOG_WIDGET(panes, instance_index, m_frame_wnd);
    hide_unless_checked(log, m_tx_manager->get_action(MALQ_ACTION_DATA_LOG_PANE));
    panes->addWidget(hierarchy);
    panes->addWidget(log);
    panes->setStretchFactor(1, 1);
    panes->setChildrenCollapsible(false);
    page->addWidget(panes);
    // Panes hidden before they were ever shown send no hide event, so the event filter
    // would leave an empty band; hide it here as the filter would.
    if (hierarchy->isHidden() && log->isHidden()) {
        panes->hide();
    }
    m_hierarchy_widget_map.insert(instance_index, hierarchy);
    hierarchy->installEventFilter(this);
    log->installEventFilter(this);
    connect(panes, SIGNAL(splitterMoved(int, int)), this, SLOT(on_hierarchy_log_splitter_moved(int, int)));

    // The Data and Setup tabs get most of the page, and the splitter between them and the
    // panes below moves freely: the contents' own minimums would pin it.
    page->widget(0)->setMinimumHeight(MIN_PANE_HEIGHT);
    panes->setMinimumHeight(MIN_PANE_HEIGHT);
    page->setSizes({4 * LOWER_PANE_HEIGHT, LOWER_PANE_HEIGHT});
    apply_page_sizes(page, panes);
    m_filled_page = page;
    if (held != nullptr) {
        restore_page(page, held);
    }
    // Each level tab built lets the canvas go: a page that opens on a level shows that level's
    // objects again, as they were left (their selection is theirs).
    if (m_tx_manager->is_advanced_mode(nullptr)) {
        m_object_widget->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    }
}

QWidget* KARV_LAYOUT_WIDGET::build_data_setup_area(int instance_index, QWidget* parent, KARV_HELD_STATE* held)
{
    QWidget* holder = box(parent, 0, 0, 0, 0);
    QWidget* inner = box(holder, 4, 3, 4, 0);
    auto* tabs = new QTabWidget(inner);
    tabs->setTabPosition(QTabWidget::South);
    tabs->tabBar()->installEventFilter(this);
    inner->layout()->addWidget(tabs);
    m_data_setup_tab_widget_map.insert(instance_index, tabs);

    auto* data = new KARV_CONTAINER_WIDGET(m_view, nullptr);
    data->setContentsMargins(2, 2, 3, 3);
    tabs->addTab(data, icon(ICON_DATA), QStringLiteral("Data"));

    auto* setup = new KARV_SPLITTER(&m_splitter_group_map, GROUP_SETUP, Qt::Horizontal, nullptr);
    setup->setContentsMargins(1, 1, 2, 2);
    setup->setChildrenCollapsible(false);
    setup->addWidget(new KARV_CONTAINER_WIDGET(m_view, setup));
    auto* config = new KARV_CONFIG_WIDGET(setup, instance_index, m_frame_wnd);
    config->resize(SIDE_PANE_WIDTH, config->height());
    hide_unless_checked(config, m_tx_manager->get_action(MALQ_ACTION_CONFIG_PANE));
    setup->addWidget(config);
    setup->setStretchFactor(0, 1);
    follow_group_sizes(setup);
    tabs->addTab(setup, icon(ICON_SETUP), QStringLiteral("Setup"));

    add_trigger_tabs(tabs, instance_index, held);
    connect(tabs, SIGNAL(currentChanged(int)), this, SLOT(on_sel_change_data_setup_tab()));

    holder->layout()->addWidget(inner);
    holder->layout()->addWidget(new KARV_LINE_WIDGET(1, 0, holder));
    return holder;
}

void KARV_LAYOUT_WIDGET::add_trigger_tabs(QTabWidget* tabs, int instance_index, KARV_HELD_STATE* held)
{
    int count = 0;
    if (!m_tx_manager->is_empty()) {
        WEND_TX_TRIGGER* return_value = instance_index == -1
                                            ? m_tx_manager->get_trigger_object()
                                            : m_tx_manager->get_tx_session()->get_trigger_at(instance_index, false);
        KARV_ASSERT(return_value);
        count = return_value->get_trigger_level_count();
    }
    for (int level = -3; level < count; ++level) {
        if (!m_tx_manager->is_advanced_trigger(level, instance_index)) {
            continue;
        }
        QWidget* tab = build_level_tab(level);
        {
            const QSignalBlocker blocker(tabs);
            tabs->addTab(tab, icon(ICON_LEVEL), level_title(level));
        }
        connect(tabs, SIGNAL(destroyed(QObject*)), tab, SLOT(deleteLater()));
    }
    if (!m_tx_manager->is_sequential_mode(instance_index)) {
        QWidget* tab = build_state_flow_tab(instance_index, held);
        {
            const QSignalBlocker blocker(tabs);
            tabs->addTab(tab, icon(ICON_STATE_FLOW), QLatin1String(STATE_FLOW_TITLE));
        }
        connect(tabs, SIGNAL(destroyed(QObject*)), tab, SLOT(deleteLater()));
    }
    // A stored tab that no longer exists shows Setup, as it does for the current instance,
    // rather than whichever tab happened to be added first.
    const int stored = stored_active_tab(instance_index);
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(stored < tabs->count() ? stored : SETUP_TAB);
}

QWidget* KARV_LAYOUT_WIDGET::build_level_tab(int level)
{
    auto* tab = new KARV_SPLITTER(&m_splitter_group_map, GROUP_LEVEL, Qt::Horizontal, nullptr);
    tab->setContentsMargins(1, 1, 2, 2);

    auto* column = new KARV_SPLITTER(&m_splitter_group_map, GROUP_NODE_COLUMN, Qt::Vertical, tab);
    column->addWidget(new KARV_CONTAINER_WIDGET(m_view, column));
    column->addWidget(new KARV_OPERATOR_WIDGET(column));
    column->setStretchFactor(1, 1);
    connect(column, SIGNAL(splitterMoved(int, int)), this,
            SLOT(on_advanced_trigger_vertical_splitter_moved(int, int)));
    tab->addWidget(column);

    m_object_widget->on_update(nullptr, KARV_HINT_RESET | KARV_HINT_ADVANCED_TRIGGER);
    tab->addWidget(new KARV_CONTAINER_WIDGET(m_object_widget, tab));
    tab->setStretchFactor(1, 1);
    apply_node_column_sizes(tab, column);
    tab->setProperty(TRIGGER_LEVEL, level);
    connect(tab, SIGNAL(splitterMoved(int, int)), this, SLOT(on_advanced_trigger_horizontal_splitter_moved(int, int)));
    return tab;
}

QWidget* KARV_LAYOUT_WIDGET::build_state_flow_tab(int instance_index, KARV_HELD_STATE* held)
{
    auto* tab = new KARV_SPLITTER(&m_splitter_group_map, GROUP_STATE_FLOW, Qt::Horizontal, nullptr);
    tab->setContentsMargins(1, 1, 2, 2);
    auto* diagram = new KARV_DIAGRAM_WIDGET(tab, instance_index, m_frame_wnd);
    diagram->resize(SIDE_PANE_WIDTH, diagram->height());
    auto* state = new KARV_STATE_WIDGET(tab, instance_index, m_frame_wnd, held);
    auto* resources = new KARV_RESOURCES_WIDGET(tab, instance_index, m_frame_wnd);
    resources->resize(SIDE_PANE_WIDTH, resources->height());
    tab->addWidget(diagram);
    tab->addWidget(state);
    tab->addWidget(resources);
    tab->setStretchFactor(1, 1);
    follow_group_sizes(tab);
    return tab;
}

int KARV_LAYOUT_WIDGET::stored_active_tab(int instance_index) const
{
    WEND_TX_INSTANCE* return_value = instance_index == -1
                                         ? m_tx_manager->get_tx_instance()
                                         : m_tx_manager->get_tx_session()->get_instance_at(instance_index, false);
    KARV_ASSERT(return_value != NULL);
    // Absent reads -1; no stored value names a tab before Data.
    const int value = return_value->get_position_data(ACTIVE_TAB);
    return value < 0 ? SETUP_TAB : value;
}

void KARV_LAYOUT_WIDGET::store_active_tab(int value)
{
    WEND_TX_INSTANCE* return_value = m_tx_manager->get_tx_instance();
    KARV_ASSERT(return_value != NULL);
    return_value->set_position_data(ACTIVE_TAB, value);
}

void KARV_LAYOUT_WIDGET::delete_instance_pages()
{
    const QSignalBlocker blocker(m_instance_tab_widget);
    m_filled_page = nullptr;
    m_icon_tab = -1;
    m_tab_entries.clear();
    for (int i = m_instance_tab_widget->count() - 1; i >= 0; --i) {
        delete m_instance_tab_widget->widget(i);
    }
}

int KARV_LAYOUT_WIDGET::active_tab() const
{
    const int active = m_tx_manager->get_current_instance_index();
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    const int own = !m_tx_manager->is_empty() && session && session->is_power_up_view(active) ? active - 1 : active;
    const auto it = std::lower_bound(m_tab_entries.cbegin(), m_tab_entries.cend(), own,
                                     [](const TAB_ENTRY& entry, int instance) { return entry.instance < instance; });
    return it != m_tab_entries.cend() && it->instance == own ? static_cast<int>(it - m_tab_entries.cbegin()) : -1;
}

bool KARV_LAYOUT_WIDGET::panes_follow_capture(int hint) const
{
    if (!karv_hint_is_capture_status(hint) || (hint & KARV_HINT_RESET) || !tabs_match_session()) {
        return false;
    }
    const int tab = active_tab();
    return tab >= 0 && m_instance_tab_widget->widget(tab) == m_filled_page;
}

bool KARV_LAYOUT_WIDGET::follow_session_tabs()
{
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    if (m_tx_manager->is_empty() || session == nullptr) {
        return false;
    }
    std::vector<TAB_ENTRY> wanted;
    QSet<QByteArray> wanted_names;
    for (int i = 0; i < session->get_num_instances(); ++i) {
        if (!session->is_power_up_view(i)) {
            WEND_TX_INSTANCE* instance = session->get_instance_at(i, false);
            wanted.push_back({i, QByteArray(instance->get_name()), instance->get_serial()});
            wanted_names.insert(wanted.back().name);
        }
    }
    QSet<QByteArray> held_names;
    for (const TAB_ENTRY& entry : m_tab_entries) {
        held_names.insert(entry.name);
    }
    if (static_cast<int>(m_tab_entries.size()) != m_instance_tab_widget->count() ||
        wanted_names.size() != static_cast<int>(wanted.size()) ||
        held_names.size() != static_cast<int>(m_tab_entries.size())) {
        return false;
    }
    // Names are the instances (one name each): a tab whose name went is taken, a name that came
    // gets a tab, and the rest keep their order. Planned whole before any tab changes.
    std::vector<size_t> taken;
    std::vector<size_t> made;
    for (size_t held = 0, want = 0; held < m_tab_entries.size() || want < wanted.size();) {
        if (held < m_tab_entries.size() && want < wanted.size() && m_tab_entries[held].name == wanted[want].name) {
            if (m_tab_entries[held].serial != wanted[want].serial) {
                return false;  // another instance of the same name (a session opened again)
            }
            ++held;
            ++want;
        } else if (held < m_tab_entries.size() && !wanted_names.contains(m_tab_entries[held].name)) {
            taken.push_back(held++);
        } else if (want < wanted.size() && !held_names.contains(wanted[want].name)) {
            made.push_back(want++);
        } else {
            return false;  // instances that changed places
        }
    }
    // The shown page's panes name instances by index: they go before the indices move.
    empty_page(m_filled_page);
    m_data_setup_tab_widget_map.clear();
    m_hierarchy_widget_map.clear();
    if (m_icon_tab >= 0 && m_icon_tab < m_instance_tab_widget->count()) {
        m_instance_tab_widget->setTabIcon(m_icon_tab, icon(ICON_INSTANCE));
    }
    m_icon_tab = -1;
    const QSignalBlocker blocker(m_instance_tab_widget);
    // Each tab made or taken in a shown bar lays the whole bar out again: more than one (a
    // window's open, a reopen) are laid out once, when shown again.
    const bool tabs_shown = !m_instance_tab_widget->isHidden();
    if (taken.size() + made.size() > 1) {
        m_instance_tab_widget->hide();
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        QWidget* page = m_instance_tab_widget->widget(static_cast<int>(*it));
        m_page_instance_map.remove(page);
        m_page_serial_map.remove(page);
        m_tab_entries.erase(m_tab_entries.begin() + static_cast<std::ptrdiff_t>(*it));
        delete page;
    }
    for (size_t want : made) {
        insert_instance_tab(static_cast<int>(want), wanted[want].instance);
    }
    // The kept tabs after a change stand for instances whose indices moved.
    for (size_t tab = 0; tab < wanted.size(); ++tab) {
        if (m_tab_entries[tab].instance != wanted[tab].instance) {
            QWidget* page = m_instance_tab_widget->widget(static_cast<int>(tab));
            m_tab_entries[tab].instance = wanted[tab].instance;
            page->setProperty(INSTANCE_INDEX, wanted[tab].instance);
            m_page_instance_map.insert(page, wanted[tab].instance);
        }
    }
    drop_gone_held_state();
    m_instance_tab_widget->setVisible(tabs_shown);
    return true;
}

bool KARV_LAYOUT_WIDGET::tabs_match_session() const
{
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    const int instance_count = !m_tx_manager->is_empty() && session ? session->get_num_instances() : 0;
    int tab = 0;
    for (int i = 0; i < instance_count; ++i) {
        if (session->is_power_up_view(i)) {
            continue;
        }
        const TAB_ENTRY* entry =
            tab < static_cast<int>(m_tab_entries.size()) ? &m_tab_entries[static_cast<size_t>(tab)] : nullptr;
        WEND_TX_INSTANCE* instance = session->get_instance_at(i, false);
        if (entry == nullptr || entry->instance != i || entry->name != instance->get_name() ||
            entry->serial != instance->get_serial()) {
            return false;
        }
        ++tab;
    }
    return tab == static_cast<int>(m_tab_entries.size()) && tab == m_instance_tab_widget->count();
}

void KARV_LAYOUT_WIDGET::update_instance_tabs()
{
    // A choice in a configuration pane rebuilds the pages: each new pane opens where the
    // user left the old one (its held state), so the next click lands on the control that
    // was under it.
    // The control with the focus goes with its pane: its counterpart in the new one takes it.
    const KEPT_FOCUS focus = keep_focus(m_instance_tab_widget);
    m_view->m_tabs_rebuilding = true;
    if (tabs_match_session() || follow_session_tabs()) {
        // The same instances under the same names, or only the tabs of instances that came or
        // went made and taken: the shown page's panes are made anew.
        empty_page(m_filled_page);
        const QSignalBlocker blocker(m_instance_tab_widget);
        const int tab = active_tab();
        if (tab >= 0) {
            m_instance_tab_widget->setCurrentIndex(tab);
            show_page_panes(tab);
        }
    } else {
        empty_page(m_filled_page);
        m_data_setup_tab_widget_map.clear();
        m_page_instance_map.clear();
        m_page_serial_map.clear();
        m_hierarchy_widget_map.clear();
        // Tabs not shown are laid out once, when shown again, not at each tab added or taken.
        const bool tabs_shown = !m_instance_tab_widget->isHidden();
        m_instance_tab_widget->hide();
        delete_instance_pages();
        m_instance_tab_widget->clear();
        build_instance_tabs();
        drop_gone_held_state();
        m_instance_tab_widget->setVisible(tabs_shown);
    }
    m_view->m_tabs_rebuilding = false;
    m_view->m_resized_by_undo = false;
    restore_focus(focus, m_instance_tab_widget);
}

// ------------------------------------------------------------------------------------
// Lookups

QTabWidget* KARV_LAYOUT_WIDGET::get_data_setup_tab_widget(int instance_index)
{
    if (m_data_setup_tab_widget_map.isEmpty()) {
        return nullptr;
    }
    if (instance_index == -1) {
        const int current = m_instance_tab_widget->currentIndex();
        const QWidget* page = current == -1 ? nullptr : m_instance_tab_widget->widget(current);
        const auto known = m_page_instance_map.constFind(page);
        instance_index = page == nullptr                       ? 0
                         : known != m_page_instance_map.cend() ? known.value()
                                                               : page->property(INSTANCE_INDEX).toInt();
        // Mid-switch the tab widget shows the next page before the layout hears of it: a
        // field handing its text over as its page hides asks for the page still filled,
        // whose instance the manager still shows.
        if (!m_data_setup_tab_widget_map.contains(instance_index) && m_filled_page != nullptr) {
            instance_index = m_page_instance_map.value(m_filled_page, instance_index);
        }
    }
    KARV_ASSERT(this->m_data_setup_tab_widget_map.contains(instance_index));
    return m_data_setup_tab_widget_map.value(instance_index);
}

int KARV_LAYOUT_WIDGET::get_data_setup_tab(int instance_index)
{
    if (instance_index != -1 && !m_data_setup_tab_widget_map.contains(instance_index)) {
        // A page not shown has no tabs: it shows its stored tab when shown.
        WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
        const bool known = !m_tx_manager->is_empty() && session && instance_index >= 0 &&
                           instance_index < session->get_num_instances();
        return known ? stored_active_tab(instance_index) : -1;
    }
    QTabWidget* tabs = get_data_setup_tab_widget(instance_index);
    return tabs ? tabs->currentIndex() : -1;
}

KARV_HIERARCHY_WIDGET* KARV_LAYOUT_WIDGET::get_hierarchy_widget()
{
    int active = m_tx_manager->get_current_instance_index();
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    if (!m_tx_manager->is_empty() && session && session->is_power_up_view(active)) {
        --active;
    }
    return active < 0 ? nullptr : m_hierarchy_widget_map.value(active, nullptr);
}

// ------------------------------------------------------------------------------------
// Tab changes

void KARV_LAYOUT_WIDGET::on_sel_change_instance_tab(int index)
{
    if (index != -1) {
        if (m_rebuilding_tabs) {
        } else if (m_skip_scroll_save) {
            m_skip_scroll_save = false;
        } else {
            m_view->save_scroll_position();
        }
        QWidget* widget = m_instance_tab_widget->widget(index);
        KARV_ASSERT(widget != NULL);
        // The instance itself, never its power-up view.
        m_tx_manager->set_instance(widget->property(INSTANCE_INDEX).toInt());
        show_page_panes(index);
    }
    m_tx_manager->update_all_views(nullptr, 0x60000017);
}

void KARV_LAYOUT_WIDGET::on_sel_change_data_setup_tab()
{
    if (m_rebuilding_tabs) {
    } else if (m_skip_scroll_save) {
        m_skip_scroll_save = false;
    } else {
        m_view->save_scroll_position();
    }
    const bool instance = !m_tx_manager->is_empty();
    QTabWidget* tabs = get_data_setup_tab_widget(-1);
    const bool state_tab = tabs && tabs->tabText(tabs->currentIndex()) == QLatin1String(STATE_FLOW_TITLE);
    const bool level_tab = m_tx_manager->is_advanced_mode(nullptr);
    if (state_tab || level_tab) {
        if (level_tab) {
            m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_ADVANCED_TRIGGER);
        }
        if (instance && is_acquiring(m_tx_manager)) {
            m_keep_current_tab = true;
        }
    }
    if (m_tx_manager->is_setup_mode()) {
        if (!instance || is_acquiring(m_tx_manager)) {
            m_keep_current_tab = true;
            m_tx_manager->update_all_views(nullptr, 0x28000004);
        } else {
            m_tx_manager->update_all_views(nullptr, 0x24000004);
        }
    }
    store_active_tab(tabs ? tabs->currentIndex() : SETUP_TAB);
    // Only a tab the user chose brings the Data tab along. Tabs rebuilt after an edit, an undo
    // or a redo show the rows the step gave: a sync then would change them outside any step,
    // bring back the rows a Data tab delete took out and end the instance's undo history.
    if (!m_rebuilding_tabs) {
        m_tx_manager->sync_upon_capture_type_change();
    }
    m_tx_manager->update_all_views(nullptr, 0x60000002);
    m_tx_manager->update_all_views(nullptr, 0x60000009);
}

// ------------------------------------------------------------------------------------
// Broadcasts

void KARV_LAYOUT_WIDGET::on_update(QObject*, int hint)
{
    const unsigned bits = static_cast<unsigned>(hint);
    if (!(bits & KARV_HINT_LAYOUT)) {
        return;
    }
    if (bits & KARV_HINT_ACQ_DATA_READY) {
        WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
        const int active = m_tx_manager->get_current_instance_index();
        const bool power_up_view = !m_tx_manager->is_empty() && session && session->is_power_up_view(active);
        const bool power_up_data = (bits & KARV_HINT_ACQ_POWER_UP) != 0;
        // Only onto the instance's own power-up view entry, never the next instance.
        if (power_up_data && !power_up_view && session && session->is_power_up_view(active + 1)) {
            m_tx_manager->set_instance(active + 1);
            m_tx_manager->update_all_views(nullptr, 0x60000010);
        } else if (!power_up_data && power_up_view) {
            m_tx_manager->set_instance(active - 1);
            m_tx_manager->update_all_views(nullptr, 0x60000010);
        }
        if (!m_tx_manager->is_data_mode(-1) && !m_keep_current_tab) {
            if (QTabWidget* tabs = get_data_setup_tab_widget(-1)) {
                const QSignalBlocker blocker(tabs);
                tabs->setCurrentIndex(DATA_TAB);
            }
            store_active_tab(DATA_TAB);
        }
    } else if ((bits & (KARV_HINT_RESET | KARV_HINT_CONTENT)) && !panes_follow_capture(hint)) {
        // Rebuilt tabs and the return to the stored tab are no tab the user left: Qt reports
        // them as tab changes, and storing the view's positions then would overwrite what a
        // just-opened session stored with the view's reset ones.
        m_rebuilding_tabs = true;
        rebuild_tabs();
        m_rebuilding_tabs = false;
    }
    if ((bits & KARV_HINT_UNLOCKED) && !m_tx_manager->is_any_instance_acquiring()) {
        m_keep_current_tab = false;
    }
}

void KARV_LAYOUT_WIDGET::rebuild_tabs()
{
    update_instance_tabs();
    if (!m_tx_manager->is_empty()) {
        QTabWidget* tabs = get_data_setup_tab_widget(-1);
        int active_tab = stored_active_tab(-1);
        if (active_tab >= tabs->count()) {
            store_active_tab(SETUP_TAB);
            active_tab = SETUP_TAB;
        }
        if (tabs->currentIndex() != SETUP_TAB) {
            const QSignalBlocker blocker(tabs);
            tabs->setCurrentIndex(SETUP_TAB);
        }
        // With signals, so the tab-change handling runs for the stored tab.
        if (tabs->currentIndex() != active_tab) {
            tabs->setCurrentIndex(active_tab);
        }
        m_object_widget->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    }
}

bool KARV_LAYOUT_WIDGET::eventFilter(QObject* watched, QEvent* event)
{
    // An instance page whose lower panes follow the window: only its resizes are watched.
    if (watched->property(LOWER_PANES_FOLLOW).toBool()) {
        if (event->type() == QEvent::Resize) {
            place_first_page_sizes(static_cast<QSplitter*>(watched));
        }
        return QSplitter::eventFilter(watched, event);
    }
    // A tab is the user's choice: the wheel passing over a tab bar picks no instance or tab.
    if (event->type() == QEvent::Wheel && qobject_cast<QTabBar*>(watched) != nullptr) {
        return true;
    }
    auto* pane = qobject_cast<QWidget*>(watched);
    QWidget* parent = pane ? pane->parentWidget() : nullptr;
    if (parent && event->type() == QEvent::Hide) {
        bool any_shown = false;
        bool scanned = true;
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget) {
                MSG_INTERNAL_ERROR::report_and_continue("widget != NULL", "KARV", karv_source_name(__FILE__), __LINE__);
                scanned = false;
                break;
            }
            if (!qobject_cast<QSplitterHandle*>(widget) && !widget->isHidden()) {
                any_shown = true;
                break;
            }
        }
        if (scanned && !any_shown) {
            parent->hide();
        }
    } else if (parent && event->type() == QEvent::ShowToParent && parent->isHidden()) {
        parent->show();
    }
    return QSplitter::eventFilter(watched, event);
}
