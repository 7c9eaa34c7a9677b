// Construction of the node grid: members, scroll bars and their layout, the combos of the
// title strip and the level headers, the transition buttons and the notification target.
#include "view/karv_view.h"
#include "view/karv_edit.h"

#include <QGridLayout>
#include <QScrollBar>

#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "wend_tx_session.h"

namespace {
bool forward_assignments_changed(NTFQ_NOTIFY_TARGET* target, std::uint64_t message, bool flag)
{
    return static_cast<KARV_VIEW_NTFQ_HANDLER*>(target)->on_assignments_changed(message, flag);
}

const NTFQ_MESSAGE_MAP_ENTRY k_view_entries[] = {
    {ntfq_get_message("NTFQ_MSG_HARW_ASSIGNMENTS_CHANGED"), &forward_assignments_changed},
    {0, nullptr},
};

const int k_default_column_width[KARV_VIEW::STORED_COLUMNS] = {34,  34,  220, 74,  68,  78,  95,  96,
                                                                 98,  98,  88,  88,  110, 101, 101, 101,
                                                                 101, 101, 101, 101, 101, 107, 78};
}  // namespace

KARV_VIEW_NTFQ_HANDLER::~KARV_VIEW_NTFQ_HANDLER() = default;

const NTFQ_MESSAGE_MAP* KARV_VIEW_NTFQ_HANDLER::get_message_map() const
{
    static const NTFQ_MESSAGE_MAP map = {NTFQ_NOTIFY_TARGET::get_message_map(), k_view_entries};
    return &map;
}

bool KARV_VIEW_NTFQ_HANDLER::on_assignments_changed(std::uint64_t, bool)
{
    if (m_view != nullptr) {
        m_view->check_device_vsk();
    }
    return false;
}

KARV_VIEW::KARV_VIEW(QWidget* parent, KARV_TX_MANAGER* manager)
    : QWidget(parent), m_frame_wnd(manager != nullptr ? manager->get_frame_wnd() : nullptr), m_tx_manager(manager)
{
    std::copy(std::begin(k_default_column_width), std::end(k_default_column_width), m_column_width);
    if (m_frame_wnd != nullptr) {
        setAcceptDrops(true);
    }
    setFocusPolicy(Qt::ClickFocus);

    m_hscroll = new QScrollBar(Qt::Horizontal, this);
    m_vscroll = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_hscroll, m_vscroll}) {
        bar->setCursor(Qt::ArrowCursor);
        bar->setTracking(true);
        connect(bar, &QScrollBar::valueChanged, this, QOverload<>::of(&QWidget::update));
    }
    connect(m_hscroll, &QScrollBar::valueChanged, this, &KARV_VIEW::update_advanced_trigger_combo_positions);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 25, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->addWidget(m_hscroll, 1, 0);
    grid->addWidget(m_vscroll, 0, 1);
    auto* corner = new QWidget(this);
    corner->setAutoFillBackground(true);
    grid->addWidget(corner, 1, 1);
    // The bars come and go with the grid's size: a minimum size set from them would have a
    // splitter part the pane one way, then the other, for ever.
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    setLayout(grid);
    m_hscroll->hide();
    m_vscroll->hide();

    m_rubber_band.setParent(this);
    m_rubber_band.hide();
    setMouseTracking(true);
    // A grid made without a manager (a test's stand-in) has no model to read.
    if (m_tx_manager == nullptr) {
        return;
    }
    limit_zoom_to_data(false);
    if (m_frame_wnd != nullptr) {
        m_ntfq_handler.m_view = this;
        check_device_vsk();
    }

    select_all_nodes(false);
    if (read_stored_column_widths()) {
        m_default_column_width = false;
    }

    m_lock_mode_combo.setParent(this);
    if (m_frame_wnd != nullptr) {
        fill_lock_mode_combo();
        m_lock_mode_combo.show();
        connect(&m_lock_mode_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_tx_manager,
                [this](int index) { m_tx_manager->set_lock_mode(m_lock_mode_combo.itemText(index)); });
    } else {
        m_lock_mode_combo.hide();
    }

    if (m_frame_wnd != nullptr) {
        for (int index = 0; index < 13; ++index) {
            QComboBox& combo = m_level_combo[index];
            combo.setParent(this);
            combo.addItems({QStringLiteral("Basic AND"), QStringLiteral("Basic OR"), QStringLiteral("Comparison"),
                            QStringLiteral("Advanced")});
            combo.setProperty("trigger level", index);
            combo.hide();
            connect(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    [this, &combo](int index) { on_sel_change_advanced_trigger_combo(combo.itemText(index)); });
        }
        m_previous_transition_button.setParent(this);
        m_next_transition_button.setParent(this);
        m_previous_transition_button.setIcon(malq_get_icon(static_cast<MALQ_ICON_ENUM>(6)));
        m_next_transition_button.setIcon(malq_get_icon(static_cast<MALQ_ICON_ENUM>(7)));
        // Named as the grid's commands they run, Previous Transition and Next Transition.
        m_previous_transition_button.setToolTip(m_tx_manager->get_action(MALQ_ACTION_PREVIOUS_TRANSITION)->toolTip());
        m_next_transition_button.setToolTip(m_tx_manager->get_action(MALQ_ACTION_NEXT_TRANSITION)->toolTip());
        for (QToolButton* button : {&m_previous_transition_button, &m_next_transition_button}) {
            button->setFixedSize(22, 22);
            button->hide();
        }
        connect(&m_previous_transition_button, &QToolButton::clicked, this, &KARV_VIEW::on_previous_transition);
        connect(&m_next_transition_button, &QToolButton::clicked, this, &KARV_VIEW::on_next_transition);
    }
    if (m_frame_wnd != nullptr) {
        build_menus_and_routing();
    }
}

KARV_VIEW::~KARV_VIEW()
{
    // The member widgets go before QWidget deletes its children, so they leave its list first.
    m_ntfq_handler.m_view = nullptr;
    // In-place editors (a closed one may wait for its deferred delete) tell the grid they
    // go: they must go while the grid is still whole.
    qDeleteAll(findChildren<KARV_EDIT*>(QString(), Qt::FindDirectChildrenOnly));
}

void KARV_VIEW::fill_lock_mode_combo()
{
    const QSignalBlocker blocker(&m_lock_mode_combo);
    m_lock_mode_combo.clear();
    m_lock_mode_combo.addItem(malq_get_icon(static_cast<MALQ_ICON_ENUM>(312)), QStringLiteral("Allow all changes"));
    m_lock_mode_combo.addItem(malq_get_icon(static_cast<MALQ_ICON_ENUM>(311)),
                              QStringLiteral("Allow incremental route changes only"));
    m_lock_mode_combo.addItem(malq_get_icon(static_cast<MALQ_ICON_ENUM>(311)),
                              QStringLiteral("Allow trigger condition changes only"));
    m_lock_mode_combo.setCurrentIndex(m_frame_wnd != nullptr ? static_cast<int>(m_tx_manager->get_lock_mode(false)) : 0);
}

bool KARV_VIEW::read_stored_column_widths()
{
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    if (session == nullptr) {
        return false;
    }
    // Only a whole table counts; a damaged one keeps the widths we have.
    int widths[STORED_COLUMNS + 1] = {};
    if (session->get_global_data("column width", widths, STORED_COLUMNS + 1) != STORED_COLUMNS) {
        return false;
    }
    for (int column = 0; column < STORED_COLUMNS; ++column) {
        m_column_width[column] = std::max(0, std::min(widths[column], 10000));
    }
    return true;
}

#include "moc_karv_view.cpp"
