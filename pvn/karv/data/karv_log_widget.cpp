/*
 * Shows an instance's signal sets, triggers and logs as a tree, and turns double-clicks, renames,
 * deletions and expansions into calls on the manager. The model is a disposable copy of the
 * session: it is cleared and filled anew, while selection, current item and scroll position are
 * carried across. Items are identified by their path of names, whose length gives the level: one
 * for the instance, two for a signal set, three for a trigger, four for a log. The refill's own
 * signals must be told apart from the user's, which is what g_updating is for. Changes are
 * announced through the manager's updated(), which also comes back to this pane, queued.
 */
#include "data/karv_log_widget.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstring>

#include "core/karv_held_state.h"
#include "core/karv_enum.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "malq_resources.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "core/karv_frame_services.h"
#include "core/karv_pane_frame.h"

namespace {

// Of these hints only HINT_ITEMS_REMOVED carries KARV_HINT_DATA_LOG, the bit on which on_update()
// refills the tree. A handler that emits one of the others refills the tree itself or relies on
// the change of the current instance.
constexpr int HINT_REFILL_VIEW = KARV_HINT_CONTENT | KARV_HINT_VIEW;                                    // 0x20000001
constexpr int HINT_ACTIVATED_LAYOUT = KARV_HINT_RESET | KARV_HINT_LAYOUT;                               // 0x10000040
constexpr int HINT_ACTIVATED_VIEW = KARV_HINT_CONTENT | KARV_HINT_CONFIG | KARV_HINT_VIEW;              // 0x20000005
constexpr int HINT_INSTANCE_REMOVED = KARV_HINT_RESET | KARV_HINT_LAYOUT | KARV_HINT_INSTANCE;          // 0x10000050
constexpr int HINT_ITEMS_REMOVED = KARV_HINT_RESET | KARV_HINT_DATA_LOG | KARV_HINT_VIEW;               // 0x10000009
const QColor POWER_UP_LOG_TINT(153, 204, 255);

// Element `at` of a path, empty past its end.
QString part(const QStringList& path, int at)
{
    // Lets callers ask for set, trigger and log whatever the depth: a signal set's path has two
    // elements, so elements 2 and 3 come back empty.
    return at < path.size() ? path.at(at) : QString();
}

// A null name matches nothing, not even an empty text, so callers may pass the manager's current
// names without testing them first.
bool same_name(const QString& text, const char* name)
{
    return name != nullptr && text == QString::fromLocal8Bit(name);
}

QStandardItem* new_tree_item(MALQ_ICON_ENUM icon, const char* name, const QStringList& path)
{
    auto* item = new QStandardItem(malq_get_icon(icon), QString::fromLocal8Bit(name));
    // The tree cuts a long name: the whole name is its tool tip.
    item->setToolTip(item->text());
    // The path is the item's identity and stays as it was when the user edits the text;
    // on_item_changed() needs that to know the old name.
    item->setData(path, KARV_LOG_WIDGET::PATH_ROLE);
    return item;
}

// Adds the action to the tree with a shortcut that works only while the tree has focus.
void add_tree_action(QTreeView* tree, QAction* action, const QKeySequence& shortcut)
{
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    tree->addAction(action);
}

}  // namespace

// An instance of -1 makes the pane follow the manager's current instance, any other value is an
// index into the session. The frame's services must already hold a manager, because its actions
// are used at once.
KARV_LOG_WIDGET::KARV_LOG_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame),
      m_tx_manager(karv_frame_services(frame)->get_tx_manager())
{
    QAction* pane_action = m_tx_manager->get_action(MALQ_ACTION_DATA_LOG_PANE);
    QAction* logging_action = m_tx_manager->get_action(MALQ_ACTION_AUTO_LOGGING);
    QAction* save_action = m_tx_manager->get_action(MALQ_ACTION_SAVE_TO_LOG);

    const bool logging = m_tx_manager->get_logging();
    m_logging_box = new QCheckBox(QStringLiteral("Data Log:"));
    m_logging_box->setChecked(logging);
    logging_action->setEnabled(true);
    logging_action->setChecked(logging);
    // The box reports clicked(), which only a user's click emits, while the action reports
    // toggled(). Setting the box from the action therefore does not echo back.
    connect(m_logging_box, &QCheckBox::clicked, logging_action, &QAction::setChecked);
    connect(logging_action, &QAction::toggled, m_logging_box, &QCheckBox::setChecked);

    auto* save_button = new QToolButton;
    save_action->setEnabled(true);
    save_button->setDefaultAction(save_action);
    // setDefaultAction() gives the button the action's icon, so the pane's own icon has to be set
    // after it.
    save_button->setIcon(malq_get_icon(MALQ_ICON_SAVE_TO_LOG));
    save_button->setIconSize(QSize(18, 15).expandedTo(save_button->iconSize()));

    QVBoxLayout* layout = karv_build_pane_frame(this, {m_logging_box, save_button}, pane_action);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    m_tree_view = new QTreeView;
    m_tree_view->setFrameStyle(QFrame::NoFrame);
    m_tree_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree_view->setHeaderHidden(true);
    // A double-click activates an item, so it must not open or close the branch as well.
    m_tree_view->setExpandsOnDoubleClick(false);
    m_tree_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree_view->setModel(&m_model);
    layout->addWidget(m_tree_view, 1);
    // hasFocus() of this frame answers for its proxy, and the delete, rename and select-all
    // handlers depend on that to see whether the tree has the focus.
    setFocusProxy(m_tree_view);
    // Tab enters the pane at its proxy, the tree, and would leave from there past the title
    // row that Shift+Tab walks: the row follows the tree, so both keys reach every control.
    QWidget* previous = m_tree_view;
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control != m_tree_view && !m_tree_view->isAncestorOf(control) &&
            (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            // Moving previous along makes a chain: tree, first control, second control. With the
            // tree as the fixed start, each later control would be put in front of the earlier
            // ones.
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    m_tree_view->viewport()->installEventFilter(this);

    QAction* delete_action = m_tx_manager->get_action(MALQ_ACTION_DELETE_LOG_ITEM);
    QAction* rename_action = m_tx_manager->get_action(MALQ_ACTION_RENAME_LOG_ITEM);
    QAction* select_all_action = m_tx_manager->get_action(MALQ_ACTION_SELECT_ALL_LOG_ITEMS);
    add_tree_action(m_tree_view, delete_action, QKeySequence::Delete);
    add_tree_action(m_tree_view, rename_action, QKeySequence(Qt::Key_F2));
    add_tree_action(m_tree_view, select_all_action, QKeySequence::SelectAll);
    select_all_action->setEnabled(true);
    // The context menu is made from the tree's own actions in the order they were added above:
    // delete, rename, select all.
    m_tree_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Queued, so that an update emitted in the middle of a handler does not rebuild the tree, and
    // free its items, while that handler still uses them.
    const bool connected = connect(m_tx_manager, &KARV_TX_MANAGER::updated, this, &KARV_LOG_WIDGET::on_update,
                                   Qt::QueuedConnection);
    KARV_ASSERT_TEXT(connected, "connect(m_tx_manager, SIGNAL(updated(QObject*, int)), this, "
                                "SLOT(on_update(QObject*, int)), Qt::QueuedConnection)");
    connect(m_tree_view, &QTreeView::doubleClicked, this, &KARV_LOG_WIDGET::on_double_clicked);
    connect(m_tree_view, &QTreeView::collapsed, this, &KARV_LOG_WIDGET::on_collapsed);
    connect(m_tree_view, &QTreeView::expanded, this, &KARV_LOG_WIDGET::on_expanded);
    connect(&m_model, &QStandardItemModel::itemChanged, this, &KARV_LOG_WIDGET::on_item_changed);
    // setModel() creates the selection model, so this must come after it; clearing the model later
    // keeps the same selection model and this connection.
    connect(m_tree_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KARV_LOG_WIDGET::on_selection_changed);
    connect(delete_action, &QAction::triggered, this, &KARV_LOG_WIDGET::on_data_log_delete);
    connect(rename_action, &QAction::triggered, this, &KARV_LOG_WIDGET::on_data_log_rename);
    connect(select_all_action, &QAction::triggered, this, &KARV_LOG_WIDGET::on_data_log_select_all);

    // The first fill comes after the connections, so a log it selects already sets the rename and
    // delete actions through on_selection_changed().
    update_log_tree();
}

bool KARV_LOG_WIDGET::eventFilter(QObject* watched, QEvent* event)
{
    // The pane made shorter (the window's layout settling, a larger font) keeps the current
    // item in view when it showed it, such as a new capture just revealed.
    if (watched == m_tree_view->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        const QModelIndex current = m_tree_view->currentIndex();
        if (current.isValid() && resize->size().height() < resize->oldSize().height()) {
            const QRect item = m_tree_view->visualRect(current);
            // An item 20 pixels high at y = 170 fits a viewport of 200 but not one of 150, so it
            // is scrolled back into view. One the user had already scrolled away fails the first
            // test and is left there.
            if (QRect(QPoint(0, 0), resize->oldSize()).contains(item) &&
                !QRect(QPoint(0, 0), resize->size()).contains(item)) {
                m_tree_view->scrollTo(current);
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void KARV_LOG_WIDGET::on_update(QObject*, int hint)
{
    // Another instance made current changes which items are current, and its runs while it
    // was not current told no log pane.
    if ((hint & KARV_HINT_DATA_LOG) || m_tx_manager->get_current_instance_index() != m_filled_for) {
        update_log_tree();
    }
}

void KARV_LOG_WIDGET::update_log_tree()
{
    // What the user chose and where the tree stood: a refill puts them back.
    KARV_HELD_STATE kept;
    hold(&kept);
    fill_log_tree(kept);
}

// Takes down paths of names rather than indexes, because clearing the model makes the indexes
// invalid. Without a current item the path is empty, which find_item() answers with no index.
void KARV_LOG_WIDGET::hold(KARV_HELD_STATE* held) const
{
    held->log_held = true;
    held->log_selected.clear();
    for (const QModelIndex& index : m_tree_view->selectionModel()->selectedIndexes()) {
        held->log_selected.append(index.data(PATH_ROLE).toStringList());
    }
    held->log_current = m_tree_view->currentIndex().data(PATH_ROLE).toStringList();
    held->log_scroll = m_tree_view->verticalScrollBar()->value();
    held->log_revealed = m_revealed_log;
}

// Puts back a state taken by hold(), perhaps from another pane object; one that was never held
// leaves the tree alone. The revealed log has to be set before the fill, which compares against
// it.
void KARV_LOG_WIDGET::restore(const KARV_HELD_STATE& held)
{
    if (!held.log_held) {
        return;
    }
    // The log it had opened to is no new capture to reveal again.
    m_revealed_log = held.log_revealed;
    fill_log_tree(held);
    karv_restore_scroll_value(m_tree_view->verticalScrollBar(), held.log_scroll);
}

// Rebuilds the tree from the session, then either opens to a newly shown log or puts the kept
// selection, current item and scroll position back. The kept paths are copied first, since their
// instance name may have to be replaced.
void KARV_LOG_WIDGET::fill_log_tree(const KARV_HELD_STATE& kept)
{
    // The tree's own expand signals during the refill must not be stored back.
    KARV_UPDATE_GUARD guard;
    // Noted before the early return below, so that a pane left empty is not refilled on every
    // later hint.
    m_filled_for = m_tx_manager->get_current_instance_index();
    QList<QStringList> selected_paths = kept.log_selected;
    QStringList current_path = kept.log_current;
    const int scrolled = kept.log_scroll;
    m_model.clear();

    WEND_TX_SESSION* session = m_tx_manager->get_session();
    // Without a session a fixed index gives null, the same as an instance that is gone.
    WEND_TX_INSTANCE* return_value = m_instance == -1 ? m_tx_manager->get_tx_instance()
                                                      : (session ? session->get_instance_at(m_instance) : nullptr);
    // The pane's instance entry may be gone (a power-up view taken away) before the layout
    // rebuilds its tab: the pane stays empty until then.
    if (return_value == nullptr) {
        return;
    }
    WEND_DATA_INSTANCE* data = return_value->get_data_instance();
    // A null name becomes a null QString, which the isNull() test in the log loop tells apart from
    // an empty name.
    const QString current_log = QString::fromLocal8Bit(m_tx_manager->get_log());
    const char* current_set = m_tx_manager->get_signal_set();
    const char* current_trigger = m_tx_manager->get_trigger();

    QStandardItem* shown_log = nullptr;
    const QStringList root_path{QString::fromLocal8Bit(return_value->get_name())};
    // Every path starts at the instance, which a rename may have renamed meanwhile.
    const auto own = [&root_path](QStringList& path) {
        if (!path.isEmpty()) {
            path[0] = root_path[0];
        }
    };
    // Only the first name is brought up to date: {"a", "set_1"} becomes {"b", "set_1"} and is
    // found again. A held path through a signal set, trigger or log renamed meanwhile finds no
    // item and is dropped.
    own(current_path);
    own(m_revealed_log);
    for (QStringList& path : selected_paths) {
        own(path);
    }
    QStandardItem* root = new_tree_item(MALQ_ICON_LOG_INSTANCE, return_value->get_name(), root_path);
    // An item has a valid index only once it is in the model, so throughout the fill appending
    // comes before setting the expanded state.
    m_model.appendRow(root);
    m_tree_view->setExpanded(root->index(), data->is_expanded());

    for (int s = 0; s < data->get_num_signal_sets(); ++s) {
        WEND_DATA_SIGNAL_SET* set = data->get_signal_set_at(s);
        const QStringList set_path = root_path + QStringList{QString::fromLocal8Bit(set->get_name())};
        const bool set_current = current_set && std::strcmp(set->get_name(), current_set) == 0;
        QStandardItem* set_item = new_tree_item(set_current ? MALQ_ICON_SIGNAL_SET_CURRENT : MALQ_ICON_SIGNAL_SET,
                                                set->get_name(), set_path);
        root->appendRow(set_item);
        m_tree_view->setExpanded(set_item->index(), set->is_expanded());
        // The captures of the power-up trigger are listed under it, each with the path of
        // the trigger that holds it (what a click, a rename or a removal names).
        WEND_DATA_TRIGGER* power_up = set->get_power_up_trigger();
        // Made before the trigger loop, so that logs can be hung under it, but appended after the
        // loop, which lists it below the ordinary triggers.
        QStandardItem* power_up_item = nullptr;
        if (power_up) {
            power_up_item = new_tree_item(MALQ_ICON_TRIGGER, power_up->get_name(),
                                          set_path + QStringList{QString::fromLocal8Bit(power_up->get_name())});
            power_up_item->setBackground(QBrush(POWER_UP_LOG_TINT));
        }
        for (int t = 0; t < set->get_num_triggers(); ++t) {
            WEND_DATA_TRIGGER* trigger = set->get_trigger_at(t);
            const QStringList trigger_path = set_path + QStringList{QString::fromLocal8Bit(trigger->get_name())};
            const bool trigger_current = current_trigger && std::strcmp(trigger->get_name(), current_trigger) == 0;
            QStandardItem* trigger_item = new_tree_item(
                trigger_current ? MALQ_ICON_TRIGGER_CURRENT : MALQ_ICON_TRIGGER, trigger->get_name(), trigger_path);
            set_item->appendRow(trigger_item);
            m_tree_view->setExpanded(trigger_item->index(), trigger->is_expanded());
            for (int l = 0; l < trigger->get_num_logs(); ++l) {
                WEND_DATA_LOG* log = trigger->get_log_at(l);
                const QStringList log_path = trigger_path + QStringList{QString::fromLocal8Bit(log->get_name())};
                // By name only: logs of one name under other triggers are marked too.
                const bool log_current = !current_log.isNull() && same_name(current_log, log->get_name());
                QStandardItem* log_item =
                    new_tree_item(log_current ? MALQ_ICON_LOG_CURRENT : MALQ_ICON_LOG, log->get_name(), log_path);
                // A power-up log moves under the power-up item only if the set has one; otherwise
                // it stays tinted under the trigger that holds it.
                if (log->is_power_up_trigger()) {
                    log_item->setBackground(QBrush(POWER_UP_LOG_TINT));
                }
                (power_up_item && log->is_power_up_trigger() ? power_up_item : trigger_item)->appendRow(log_item);
                // The icon goes by the log's name alone, but the tree opens to one place. With a
                // "log_1" under two triggers, only the one whose trigger and signal set are both
                // current is taken.
                if (log_current && set_current && trigger_current) {
                    shown_log = log_item;
                }
            }
        }
        if (power_up_item) {
            set_item->appendRow(power_up_item);
            m_tree_view->setExpanded(power_up_item->index(), true);
        }
    }
    // A log newly shown (a new capture) is opened to, selected and scrolled into view.
    const QStringList shown_path = shown_log != nullptr ? shown_log->data(PATH_ROLE).toStringList() : QStringList();
    // Comparing with the last revealed path keeps ordinary refills from pulling the user back to
    // the current log. When a log is revealed, the kept selection and scroll position are not put
    // back.
    if (shown_log != nullptr && shown_path != m_revealed_log) {
        // Kept open: the next refill opens what the session stores.
        for (QModelIndex above = shown_log->index().parent(); above.isValid(); above = above.parent()) {
            const QStringList path = above.data(PATH_ROLE).toStringList();
            m_tx_manager->set_expanded(true, part(path, 0), part(path, 1), part(path, 2));
            m_tree_view->expand(above);
        }
        m_tree_view->setCurrentIndex(shown_log->index());
        m_tree_view->scrollTo(shown_log->index());
    } else {
        QItemSelectionModel* selection = m_tree_view->selectionModel();
        const QModelIndex current = find_item(current_path);
        if (current.isValid()) {
            // NoUpdate moves the current item without selecting it; the selection is then added
            // path by path, and items that no longer exist are passed over.
            selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        }
        for (const QStringList& path : selected_paths) {
            const QModelIndex index = find_item(path);
            if (index.isValid()) {
                selection->select(index, QItemSelectionModel::Select);
            }
        }
        // Laid out now, so the bar has its range back before it takes its place.
        m_tree_view->doItemsLayout();
        m_tree_view->verticalScrollBar()->setValue(scrolled);
    }
    // Stored even when empty: if no log is shown for a while, the same log counts as new when it
    // returns and is revealed again.
    m_revealed_log = shown_path;
}

// Searches the whole tree for the first item whose stored path equals the given one. The row count
// is tested because an empty model has no first index to start from.
QModelIndex KARV_LOG_WIDGET::find_item(const QStringList& path) const
{
    if (path.isEmpty() || m_model.rowCount() == 0) {
        return QModelIndex();
    }
    const QModelIndexList found = m_model.match(m_model.index(0, 0), PATH_ROLE, path, 1,
                                                Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

void KARV_LOG_WIDGET::on_item_changed(QStandardItem* item)
{
    // itemChanged() reports any change of an item's data, not just the user's edit, so changes
    // made while filling are ignored here.
    if (g_updating) {
        return;  // the refill itself
    }
    const QString text = item->text();
    // The text is already the new name while the path still ends in the old one.
    const QStringList path = item->data(PATH_ROLE).toStringList();
    if (!text.isEmpty()) {
        const QByteArray name = text.toLocal8Bit();
        // The encoded names need owners that outlive the calls below, which are handed bare
        // pointers into them.
        QByteArray p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = part(path, i).toLocal8Bit();
        }
        // The path's length picks the level. The new name goes first, then the old one, then the
        // names above it: {"a", "set_1", "trig_1"} edited to "trig_2" calls
        // rename_trigger_set("trig_2", "trig_1", "set_1").
        switch (path.size()) {
        case 1:
            m_tx_manager->rename_instance_set(name.constData(), p[0].constData());
            break;
        case 2:
            m_tx_manager->rename_signal_set(name.constData(), p[1].constData());
            break;
        case 3:
            m_tx_manager->rename_trigger_set(name.constData(), p[2].constData(), p[1].constData());
            break;
        case 4:
            m_tx_manager->rename_log_set(name.constData(), p[3].constData(), p[2].constData(), p[1].constData());
            break;
        default:
            break;
        }
    }
    // A refused or empty name shows the stored name again. The refill waits until the model
    // has finished telling of the edit: clearing it now would free the item it still reports.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Refilled directly, since the hint sent next has no data log bit. With this pane as
            // its context, the queued call is dropped if the pane is destroyed first.
            update_log_tree();
            emit m_tx_manager->updated(nullptr, HINT_REFILL_VIEW);
        },
        Qt::QueuedConnection);
}

void KARV_LOG_WIDGET::on_double_clicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    // Path and text are copied out now, because the refill below makes the index invalid.
    const QStringList path = index.data(PATH_ROLE).toStringList();
    const QString text = index.data(Qt::DisplayRole).toString();
    const char* current_set = m_tx_manager->get_signal_set();
    const char* current_trigger = m_tx_manager->get_trigger();
    const char* current_log = m_tx_manager->get_log();
    const bool no_log = current_log == nullptr || *current_log == '\0';

    // This return and the two after it cover an item that is already the deepest active level: the
    // instance with no signal set, the current signal set with no trigger, the current trigger
    // with no log. Activating it again would change nothing.
    if (path.size() == 1 && current_set == nullptr) {
        return;
    }
    if (path.size() == 2 && same_name(text, current_set) && current_trigger == nullptr) {
        return;
    }
    if (path.size() == 3 && same_name(text, current_trigger) && no_log) {
        return;
    }
    if (same_name(text, current_log)) {
        return;
    }
    // Missing levels are passed as empty texts: a double-click on the signal set "set_1" calls
    // set_active("set_1", "", "").
    m_tx_manager->set_active(part(path, 1), part(path, 2), part(path, 3));
    update_log_tree();
    emit m_tx_manager->updated(nullptr, HINT_ACTIVATED_LAYOUT);
    emit m_tx_manager->updated(nullptr, HINT_ACTIVATED_VIEW);
}

void KARV_LOG_WIDGET::store_expanded(const QModelIndex& index, bool expanded)
{
    // While the tree is being filled, the expansions come from the session or from revealing a
    // log, and storing them again from here would be feedback. Logs have no children, so three
    // names are enough to identify what was opened or closed.
    if (g_updating || !index.isValid()) {
        return;
    }
    const QStringList path = index.data(PATH_ROLE).toStringList();
    m_tx_manager->set_expanded(expanded, part(path, 0), part(path, 1), part(path, 2));
}

void KARV_LOG_WIDGET::on_collapsed(const QModelIndex& index)
{
    store_expanded(index, false);
}

void KARV_LOG_WIDGET::on_expanded(const QModelIndex& index)
{
    store_expanded(index, true);
}

void KARV_LOG_WIDGET::on_selection_changed(const QItemSelection&)
{
    // The signal's argument holds only what was newly selected, so the whole selection is counted.
    // The tree has one column, so one index is one item.
    const int selected = m_tree_view->selectionModel()->selectedIndexes().size();
    m_tx_manager->get_action(MALQ_ACTION_RENAME_LOG_ITEM)->setEnabled(selected == 1);
    // Deleting is allowed without a frame window, in lock mode KARV_LOCK_MODE_ALL, or when
    // is_forgemill_generated() holds; one of the three is enough, and the later ones are not asked
    // once one is true.
    const bool may_delete = m_tx_manager->get_frame_wnd() == nullptr ||
                            m_tx_manager->get_lock_mode(false) == KARV_LOCK_MODE_ALL ||
                            m_tx_manager->is_forgemill_generated();
    m_tx_manager->get_action(MALQ_ACTION_DELETE_LOG_ITEM)->setEnabled(selected >= 1 && may_delete);
}

void KARV_LOG_WIDGET::on_data_log_delete()
{
    // The action comes from the manager and may be connected to several panes; only the one whose
    // tree has the focus acts.
    if (!hasFocus()) {
        return;
    }
    if (karv_prompt_and_delete(new_YNKARV_NO_UNDO_SUPPORT()) != MSG_PROMPT::MSG_VALUE_YES) {
        return;
    }
    auto instance_count = [this] {
        WEND_TX_SESSION* session = m_tx_manager->get_session();
        // Counts 0 when there is no session or no current instance, so losing either also shows as
        // fewer instances than before.
        return session && m_tx_manager->get_tx_instance() ? session->get_num_instances() : 0;
    };
    const int instances_before = instance_count();
    QList<QStringList> paths;
    for (const QModelIndex& index : m_tree_view->selectionModel()->selectedRows(0)) {
        // Collected before the first removal, so the loop does not depend on the selection while
        // the session changes.
        paths.append(index.data(PATH_ROLE).toStringList());
    }
    // Logs before their triggers, triggers before their signal sets, the instance last.
    for (int length = 4; length >= 1; --length) {
        // With "set_1" and one of its logs both selected, the log goes first. The other way round,
        // the log would be named under a signal set that is already gone.
        for (const QStringList& path : paths) {
            if (path.size() != length) {
                continue;
            }
            const QByteArray set = part(path, 1).toLocal8Bit();
            const QByteArray trigger = part(path, 2).toLocal8Bit();
            const QByteArray log = part(path, 3).toLocal8Bit();
            // The empty names tell the level: a trigger comes with an empty log name, a signal set
            // with empty trigger and log names, the instance with all three empty.
            m_tx_manager->remove_log_tree_item(set.constData(), trigger.constData(), log.constData());
        }
    }
    // No refill is made here. HINT_ITEMS_REMOVED brings on_update() to it, and after the loss of
    // an instance on_update() refills when the current index has changed.
    emit m_tx_manager->updated(nullptr,
                               instance_count() < instances_before ? HINT_INSTANCE_REMOVED : HINT_ITEMS_REMOVED);
}

void KARV_LOG_WIDGET::on_data_log_rename()
{
    if (!hasFocus()) {
        return;
    }
    const QModelIndexList selected_rows = m_tree_view->selectionModel()->selectedRows(0);
    KARV_ASSERT(selected_rows.count() == 1);
    if (selected_rows.count() == 1) {
        // This only opens the editor; the new name arrives later in on_item_changed().
        m_tree_view->edit(selected_rows.first());
    }
}

void KARV_LOG_WIDGET::on_data_log_select_all()
{
    if (hasFocus()) {
        // QTreeView selects the items that are laid out, so those inside collapsed branches are
        // not part of the selection, nor of a deletion that follows.
        m_tree_view->selectAll();
    }
}

#include "moc_karv_log_widget.cpp"
