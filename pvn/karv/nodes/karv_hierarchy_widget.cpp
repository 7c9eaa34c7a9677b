/*
 * Shows the levels of an instance's node names as a tree of check boxes and answers whether a node
 * is hidden by an unchecked level. fill_tree rebuilds the tree from the session's nodes, then puts
 * back the stored check and expansion states, the chosen level and the scroll. A user's change
 * travels the other way: it is announced through the manager and saved to the instance. hides_node
 * caches its answers per level path, and any change of the tree empties that cache.
 */
#include "nodes/karv_hierarchy_widget.h"

#include <cstring>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/karv_enum.h"
#include "core/karv_pane_frame.h"
#include "core/karv_frame_services.h"
#include "core/karv_held_state.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "malq_resources.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"

namespace {
// Bits of the one number stored per level: 3 is checked and expanded, 1 is checked but collapsed,
// 0 is neither.
constexpr int STATE_CHECKED = 1;
constexpr int STATE_EXPANDED = 2;

// A level starts checked, so it hides nothing until a stored state says otherwise.
QStandardItem* new_level_item(const QString& text)
{
    auto* item = new QStandardItem(malq_get_icon(MALQ_ICON_HIERARCHY_LEVEL), text);
    item->setCheckable(true);
    item->setCheckState(Qt::Checked);
    return item;
}

// Compares the whole text, case included, and returns the first match in row order, or null when
// there is none.
QStandardItem* child_with_text(QStandardItem* parent, QStringView text)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row, 0);
        if (child == nullptr) {
            continue;
        }
        const QString child_text = child->text();
        if (QStringView(child_text) == text) {
            return child;
        }
    }
    return nullptr;
}
}  // namespace

KARV_HIERARCHY_WIDGET::KARV_HIERARCHY_WIDGET(QWidget* parent, int instance_index, KARV_FRAME_WND* frame)
    : QFrame(parent), m_instance_index(instance_index), m_frame_wnd(frame),
      m_tx_manager(karv_frame_services(frame)->get_tx_manager())
{
    QAction* pane_action = m_tx_manager->get_action(MALQ_ACTION_HIERARCHY_PANE);
    QVBoxLayout* layout = karv_build_pane_frame(this, QStringLiteral("Hierarchy Display:"), pane_action);

    m_tree_view = new QTreeView;
    m_tree_view->setFrameStyle(QFrame::NoFrame);
    m_tree_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree_view->setHeaderHidden(true);
    m_tree_view->setModel(&m_model);
    connect(m_tree_view, &QTreeView::collapsed, this, &KARV_HIERARCHY_WIDGET::on_expanded_collapsed);
    connect(m_tree_view, &QTreeView::expanded, this, &KARV_HIERARCHY_WIDGET::on_expanded_collapsed);
    // Any change of the tree may change what find_item answers (a changed item is forgotten
    // by on_item_changed, which the model's dataChanged reaches first).
    auto forget = [this] { m_hidden_levels.clear(); };
    connect(&m_model, &QStandardItemModel::rowsInserted, this, forget);
    connect(&m_model, &QStandardItemModel::rowsRemoved, this, forget);
    connect(&m_model, &QStandardItemModel::rowsMoved, this, forget);
    connect(&m_model, &QStandardItemModel::modelReset, this, forget);
    connect(&m_model, &QStandardItemModel::layoutChanged, this, forget);
    connect(&m_model, &QStandardItemModel::itemChanged, this, &KARV_HIERARCHY_WIDGET::on_item_changed);
    layout->addWidget(m_tree_view, 1);

    // Queued, so a refill runs later from the event loop and not inside the code that emitted the
    // signal.
    const bool connected = connect(m_tx_manager, &KARV_TX_MANAGER::updated, this, &KARV_HIERARCHY_WIDGET::on_update,
                                   Qt::QueuedConnection);
    KARV_ASSERT_TEXT(connected, "connect(m_tx_manager, SIGNAL(updated(QObject*, int)), this, "
                                "SLOT(on_update(QObject*, int)), Qt::QueuedConnection)");

    fill_tree();
}

void KARV_HIERARCHY_WIDGET::on_update(QObject*, int hint)
{
    if (hint & KARV_HINT_HIERARCHY) {
        fill_tree();
    }
}

void KARV_HIERARCHY_WIDGET::on_expanded_collapsed(const QModelIndex&)
{
    // A save writes all levels at once. Run in the middle of restore_tree_state, it would
    // overwrite the stored states of levels not reached yet.
    if (!g_updating) {
        save_tree_state();
    }
}

void KARV_HIERARCHY_WIDGET::on_item_changed(QStandardItem*)
{
    // The views asked below re-filter with the new state.
    m_hidden_levels.clear();
    if (g_updating) {
        return;
    }
    // The setup view re-filters its rows before the new state is stored.
    emit m_tx_manager->updated(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
    save_tree_state();
}

void KARV_HIERARCHY_WIDGET::fill_tree()
{
    KARV_UPDATE_GUARD guard;
    // The level the user chose and where the tree stood: a refill puts them back.
    const QStringList chosen = current_path();
    const int scrolled = m_tree_view->verticalScrollBar()->value();
    // An empty path is the request to clear the tree, so the names added after it must not be
    // empty.
    add_node_path(QString(), nullptr);
    if (WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(m_instance_index)) {
        for (int row = 0; row < nodes->get_node_count(); ++row) {
            add_node_path(QString::fromUtf8(nodes->get_node_name(row)), nullptr);
        }
    }
    // Runs after all the nodes are added, since it visits only the items that exist by then.
    restore_tree_state();
    choose_path(chosen);
    // Comes last, because choosing an item can itself scroll the view and the bar needs the new
    // layout's range.
    m_tree_view->verticalScrollBar()->setValue(scrolled);
}

// Climbs from the current item to the top and prepends each text, so the top entity comes first.
// Without a current item the path is empty.
QStringList KARV_HIERARCHY_WIDGET::current_path() const
{
    QStringList path;
    for (QModelIndex index = m_tree_view->currentIndex(); index.isValid(); index = index.parent()) {
        path.prepend(index.data().toString());
    }
    return path;
}

// The first entry must match the top item, and each later one is looked up below the item before
// it. If a level no longer exists, nothing is chosen rather than its nearest parent.
void KARV_HIERARCHY_WIDGET::choose_path(const QStringList& path)
{
    QStandardItem* item = path.isEmpty() ? nullptr : m_model.item(0, 0);
    if (item != nullptr && item->text() != path.first()) {
        item = nullptr;
    }
    for (int level = 1; item != nullptr && level < path.size(); ++level) {
        item = child_with_text(item, path[level]);
    }
    if (item != nullptr) {
        m_tree_view->selectionModel()->setCurrentIndex(item->index(), QItemSelectionModel::ClearAndSelect);
    }
    // Laid out now, so the bar has its range back before it takes its place.
    m_tree_view->doItemsLayout();
}

void KARV_HIERARCHY_WIDGET::hold(KARV_HELD_STATE* held) const
{
    held->hierarchy_current = current_path();
    held->hierarchy_scroll = m_tree_view->verticalScrollBar()->value();
}

// Expects a filled tree. The level is chosen first, as that lays the tree out and may move the
// scroll.
void KARV_HIERARCHY_WIDGET::restore(const KARV_HELD_STATE& held)
{
    choose_path(held.hierarchy_current);
    karv_restore_scroll_value(m_tree_view->verticalScrollBar(), held.hierarchy_scroll);
}

// Creates the levels leading to a node and reuses those already there. "ctrl|fsm|state" yields
// ctrl with fsm below it, both under the top item; "clk" has no bar and adds at most the top item.
void KARV_HIERARCHY_WIDGET::add_node_path(const QString& path, QStandardItem* parent)
{
    if (path.isEmpty()) {
        m_model.clear();
        return;
    }
    if (parent == nullptr) {
        parent = m_model.item(0, 0);
        // The top item is made with the first node, so an instance without nodes keeps an empty
        // tree.
        if (parent == nullptr) {
            QString top;
            m_tx_manager->get_top_entity_name(&top);
            parent = new_level_item(top);
            m_model.appendRow(parent);
        }
    }
    // Walk down level by level; the last part is the node itself and gets no item.
    QString rest = path;
    for (int bar = rest.indexOf(QLatin1Char('|')); bar >= 0; bar = rest.indexOf(QLatin1Char('|'))) {
        const QString head = rest.left(bar);
        rest = rest.mid(bar + 1);
        QStandardItem* child = child_with_text(parent, head);
        if (child == nullptr) {
            child = new_level_item(head);
            parent->appendRow(child);
        }
        parent = child;
    }
}

// Setup and data modes keep separate states: a level "ctrl" is stored under "setup hierarchy ctrl"
// or "data hierarchy ctrl".
QString KARV_HIERARCHY_WIDGET::state_key(const QStandardItem* item) const
{
    const QString prefix =
        m_tx_manager->is_setup_mode() ? QStringLiteral("setup hierarchy ") : QStringLiteral("data hierarchy ");
    return prefix + (item->text().isEmpty() ? QStringLiteral("root") : item->text());
}

QList<QStandardItem*> KARV_HIERARCHY_WIDGET::all_items() const
{
    return m_model.findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive, 0);
}

// Null when there is no session or no instance at this index; it is asserted here, and the callers
// still test for it.
WEND_TX_INSTANCE* KARV_HIERARCHY_WIDGET::own_instance() const
{
    // The pane's own instance: another instance's pane must not write into the current one.
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    WEND_TX_INSTANCE* wend_tx_instance = session ? session->get_instance_at(m_instance_index) : nullptr;
    KARV_ASSERT(wend_tx_instance != NULL);
    return wend_tx_instance;
}

void KARV_HIERARCHY_WIDGET::save_tree_state()
{
    WEND_TX_INSTANCE* wend_tx_instance = own_instance();
    if (wend_tx_instance == nullptr) {
        return;
    }
    // Writes each level, not just the changed one; an unchecked but expanded level is stored as 2.
    for (QStandardItem* item : all_items()) {
        int value = m_tree_view->isExpanded(item->index()) ? STATE_EXPANDED : 0;
        if (item->checkState() == Qt::Checked) {
            value |= STATE_CHECKED;
        }
        wend_tx_instance->set_position_data(state_key(item).toUtf8().constData(), value);
    }
}

void KARV_HIERARCHY_WIDGET::restore_tree_state()
{
    WEND_TX_INSTANCE* wend_tx_instance = own_instance();
    if (wend_tx_instance == nullptr) {
        return;
    }
    for (QStandardItem* item : all_items()) {
        // A key never stored reads -1: checked and expanded.
        const int value = wend_tx_instance->get_position_data(state_key(item).toUtf8().constData());
        // Changing a check state reaches on_item_changed, which therefore empties the cache even
        // while it skips the save.
        item->setCheckState((value & STATE_CHECKED) ? Qt::Checked : Qt::Unchecked);
        m_tree_view->setExpanded(item->index(), (value & STATE_EXPANDED) != 0);
    }
}

// True when the level directly holding the node is unchecked; the check boxes of levels further up
// are not consulted. For "ctrl|fsm|state" the views read are "ctrl" and then "fsm", and fsm
// decides. A name without a bar is decided by the top item. A level missing from the tree gives
// false, so the node stays shown.
bool KARV_HIERARCHY_WIDGET::find_item(const QString& name, QStandardItem* parent)
{
    if (parent == nullptr) {
        parent = m_model.item(0, 0);
        if (parent == nullptr) {
            return false;
        }
    }
    // Asked for every row of every repaint: the parts are read in place, not copied out.
    const QStringView path(name);
    int start = 0;
    for (int bar = name.indexOf(QLatin1Char('|')); bar >= 0; bar = name.indexOf(QLatin1Char('|'), start)) {
        parent = child_with_text(parent, path.mid(start, bar - start));
        if (parent == nullptr) {
            return false;
        }
        start = bar + 1;
    }
    return parent->checkState() == Qt::Unchecked;
}

// Nodes of one level share one cache entry: "ctrl|fsm|state" and "ctrl|fsm|next" both use the key
// "ctrl|fsm|". A name without a bar uses the empty key, which stands for the top item. The cache
// holds only while the tree is unchanged, so any new way of changing it must also clear
// m_hidden_levels.
bool KARV_HIERARCHY_WIDGET::hides_node(const char* name)
{
    // The answer depends only on the levels before the node's own name.
    const char* bar = std::strrchr(name, '|');
    std::string levels(name, bar != nullptr ? static_cast<size_t>(bar - name + 1) : 0);
    const auto known = m_hidden_levels.find(levels);
    if (known != m_hidden_levels.end()) {
        return known->second;
    }
    const bool hidden = find_item(QString::fromLocal8Bit(name), nullptr);
    m_hidden_levels.emplace(std::move(levels), hidden);
    return hidden;
}

#include "moc_karv_hierarchy_widget.cpp"
