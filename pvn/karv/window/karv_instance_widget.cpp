// The Instance Manager pane: construction, the rows, the status field, the action states
// and the instance commands. The resource columns are in karv_instance_widget_usage.cpp.
#include "window/karv_instance_widget.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItem>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/karv_acq_status.h"
#include "core/karv_enum.h"
#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "jesp_control_nodes_scan.h"
#include "ketch.h"
#include "malq_action.h"
#include "malq_resources.h"
#include "nubl_instance_builder.h"
#include "pvnq_status_field.h"
#include "view/karv_view.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_instance_names.h"
#include "wend_tx_session.h"

namespace {
constexpr int COLUMN_INSTANCE = KARV_INSTANCE_MODEL::COLUMN_INSTANCE;
constexpr int COLUMN_STATUS = KARV_INSTANCE_MODEL::COLUMN_STATUS;
constexpr int COLUMN_ENABLED = KARV_INSTANCE_MODEL::COLUMN_ENABLED;
constexpr int COLUMN_COUNT = KARV_INSTANCE_MODEL::COLUMN_COUNT;
constexpr int INACTIVE_CHILD_COLOR = 298;
const char* const HELP_LIBRARY = "pennock";
const char* const HELP_FUNCTION = "penq_dyn_show_msg_help_impl";

// Carries no Base fill, so the ready texts show without the yellow, red or green of the other
// states.
QPalette no_brush_palette()
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::NoBrush));
    return palette;
}

// The message must not be null. The map's value() gives a null pointer for a text it does not
// hold, so pass only texts known to be in the map.
QString text_of(MSG_BASE* msg)
{
    return QString::fromStdString(msg->get_text());
}

// The child is the power-up row and an instance gets at most one, child 0, so a row count above
// zero means there is a power-up view.
bool has_child(const QStandardItem* item)
{
    return item->rowCount() > 0;
}

// A power-up row is light blue while its view is the active entry.
void tint_power_up_row(QStandardItem* child, int active)
{
    // The child carries its view's own index, one above its instance's: with instance 4 active the
    // row of view 5 stays untinted, and it takes the tint only once 5 is the current index.
    child->setBackground(child->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == active ? KARV_TINT_BRUSH
                                                                            : QBrush(MALQ_COLOR(INACTIVE_CHILD_COLOR)));
}
}  // namespace

// The manager comes from the frame, so the frame must already have one here. The model's busy
// callback reads m_tx_manager when it is called, not when it is made, so the model can be built
// before that member is set.
KARV_INSTANCE_WIDGET::KARV_INSTANCE_WIDGET(QWidget* parent, KARV_FRAME_WND* frame)
    : QFrame(parent),
      m_model([this](int instance) { return m_tx_manager->is_instance_acquiring(instance); }),
      m_frame_wnd(frame),
      m_tx_manager(frame->get_tx_manager())
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    KARV_TX_MANAGER* manager = m_tx_manager;
    // The pane's visibility follows the checked state of its action, so whatever toggles the
    // action shows or hides the pane.
    connect(manager->get_action(MALQ_ACTION_INSTANCE_PANE), SIGNAL(toggled(bool)), this, SLOT(setVisible(bool)));

    auto* title = new QHBoxLayout;
    title->setContentsMargins(7, 0, 0, 0);
    title->setSpacing(6);
    title->addWidget(new QLabel(tr("Instance Manager:"), this));
    const struct {
        MALQ_ACTION_ENUM action;
        MALQ_ICON_ENUM icon;
        QToolButton** button;
    } buttons[] = {
        {MALQ_ACTION_RUN, MALQ_ICON_RUN, &m_run_button},
        {MALQ_ACTION_RUN_REPEATEDLY, MALQ_ICON_RUN_REPEATEDLY, &m_repeat_button},
        {MALQ_ACTION_STOP, MALQ_ICON_STOP, &m_stop_button},
        {MALQ_ACTION_READ_DATA, MALQ_ICON_READ_DATA, &m_data_button},
    };
    // Each button takes the manager's action as its default action and so follows its icon,
    // trigger and enabled state. That is why on_selection_changed() enables actions and never
    // touches the buttons.
    for (const auto& b : buttons) {
        QAction* action = manager->get_action(b.action);
        action->setIcon(malq_get_icon(b.icon));
        *b.button = new QToolButton(this);
        (*b.button)->setDefaultAction(action);
        title->addWidget(*b.button);
    }
    m_status = new PVNQ_STATUS_FIELD(this);
    // A value to show until the first update arrives; update_status_field() replaces it.
    set_status(text_of(KARV_TEXT_TO_MSG_MAP.value(QStringLiteral("Invalid JTAG configuration"))),
               KARV_YELLOW_PALETTE);
    title->addWidget(m_status);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(malq_get_icon(MALQ_ICON_CLOSE_PANE));
    title->addWidget(close);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(title);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(0);
    line->setMidLineWidth(1);
    line->setMaximumHeight(1);
    body->addWidget(line);

    m_table = new QTreeView(this);
    m_table->setFrameShape(QFrame::NoFrame);
    // Every row is one line: a changed cell then costs its row, not a measure of all rows.
    m_table->setUniformRowHeights(true);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setAllColumnsShowFocus(true);
    m_table->setExpandsOnDoubleClick(false);
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Eight labels for COLUMN_COUNT columns, in column order. Adding a column means changing the
    // enum, this list and the tool tips below, which address their columns by number.
    m_model.setHorizontalHeaderLabels({tr("Instance"), tr("Status"), tr("Enabled"), tr("LE usage"),
                                       tr("Memory usage"), tr("Small memory usage"), tr("Medium memory usage"),
                                       tr("Large memory usage")});
    // The type names do not run in column order: column 5 takes entry 2, column 6 entry 1 and
    // column 7 entry 3. Swapping them to match the columns would put the small types' tip on the
    // medium column.
    m_model.setHeaderData(5, Qt::Horizontal, tr("Small Memory Block Types:") + KARV_RAM_TYPE_NAMES[2],
                          Qt::ToolTipRole);
    m_model.setHeaderData(6, Qt::Horizontal, tr("Medium Memory Block Types:") + KARV_RAM_TYPE_NAMES[1],
                          Qt::ToolTipRole);
    m_model.setHeaderData(7, Qt::Horizontal, tr("Large Memory Block Types:") + KARV_RAM_TYPE_NAMES[3],
                          Qt::ToolTipRole);
    // Setting the model gives the view a new selection model, so the selectionChanged connection
    // further down has to be made after this line.
    m_table->setModel(&m_model);
    // At least the header's text with its margins, whatever the font.
    const int header_margins = 2 * m_table->header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                                            m_table->header()) + 4;
    // The numbers are least widths. If the Enabled title measures 70 and the margins add 10, the
    // column starts at 80 and not at 65; a title that needs only 50 leaves it at 65.
    for (const auto& column : {std::make_pair(int(COLUMN_INSTANCE), 200), std::make_pair(int(COLUMN_ENABLED), 65)}) {
        const QString title = m_model.headerData(column.first, Qt::Horizontal).toString();
        m_table->setColumnWidth(column.first, std::max(column.second, m_table->header()->fontMetrics().horizontalAdvance(
                                                                              title) + header_margins));
    }
    body->addWidget(m_table);
    setLayout(body);

    // The context menu is the table's own action list, so the order of the addAction() calls below
    // is the order of the menu entries.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* add = manager->get_action(MALQ_ACTION_INSTANCE_ADD);
    add->setEnabled(true);
    m_table->addAction(add);
    QAction* remove = manager->get_action(MALQ_ACTION_INSTANCE_DELETE);
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    // The key works only while the table itself has the focus. With a wider context, Delete
    // pressed in another widget of the window, or in the open name editor, would ask to delete the
    // instance.
    remove->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(remove);
    QAction* rename = manager->get_action(MALQ_ACTION_INSTANCE_RENAME);
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    rename->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(rename);
    auto* separator = new QAction(m_table);
    separator->setSeparator(true);
    m_table->addAction(separator);
    m_table->addAction(manager->get_action(MALQ_ACTION_INSTANCE_ENABLE_POWERUP));
    m_table->addAction(manager->get_action(MALQ_ACTION_INSTANCE_DISABLE_POWERUP));
    m_table->addAction(manager->get_action(MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER));
    separator = new QAction(m_table);
    separator->setSeparator(true);
    m_table->addAction(separator);
    m_table->addAction(manager->get_action(MALQ_ACTION_INSTANCE_STATUS_HELP));

    connect(manager->get_action(MALQ_ACTION_RUN), SIGNAL(triggered(bool)), this, SLOT(on_tools_go()));
    connect(manager->get_action(MALQ_ACTION_RUN_REPEATEDLY), SIGNAL(triggered(bool)), this, SLOT(on_tools_repeat()));
    connect(manager->get_action(MALQ_ACTION_STOP), SIGNAL(triggered(bool)), this, SLOT(on_tools_stop()));
    connect(manager->get_action(MALQ_ACTION_READ_DATA), SIGNAL(triggered(bool)), this, SLOT(on_tools_data()));
    // The pane action has to change along with hiding the pane. If it stayed checked with the pane
    // gone, the user's next click on it would merely uncheck it and show nothing.
    connect(close, SIGNAL(pressed()), this, SLOT(hide()));
    connect(close, SIGNAL(pressed()), manager->get_action(MALQ_ACTION_INSTANCE_PANE), SLOT(toggle()));
    connect_item_changed();
    // Queued, so on_update() runs from the event loop after the code that raised the signal has
    // returned. The rows can be rebuilt there without pulling items away from a caller still
    // working with them.
    connect(manager, SIGNAL(updated(QObject*, int)), this, SLOT(on_update(QObject*, int)), Qt::QueuedConnection);
    connect(add, SIGNAL(triggered(bool)), this, SLOT(on_instance_add()));
    connect(remove, SIGNAL(triggered(bool)), this, SLOT(on_instance_delete()));
    connect(rename, SIGNAL(triggered(bool)), this, SLOT(on_instance_rename()));
    connect(manager->get_action(MALQ_ACTION_INSTANCE_ENABLE_POWERUP), SIGNAL(triggered(bool)), this,
            SLOT(on_instance_enable_powerup()));
    connect(manager->get_action(MALQ_ACTION_INSTANCE_DISABLE_POWERUP), SIGNAL(triggered(bool)), this,
            SLOT(on_instance_disable_powerup()));
    connect(manager->get_action(MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER), SIGNAL(triggered(bool)), this,
            SLOT(on_instance_duplicate_trigger()));
    connect(manager->get_action(MALQ_ACTION_INSTANCE_STATUS_HELP), SIGNAL(triggered(bool)), this,
            SLOT(on_instance_status_help()));
    connect(m_table->selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)), this,
            SLOT(on_selection_changed()));
    connect(m_table, SIGNAL(doubleClicked(const QModelIndex&)), this, SLOT(on_double_clicked(const QModelIndex&)));
    connect(m_table, SIGNAL(clicked(const QModelIndex&)), this, SLOT(on_clicked(const QModelIndex&)));
}

// Connections are not counted. The unique type keeps repeated calls at one connection, and a
// single call ends the silence for every caller, so a method that needs the signal off must
// disconnect after calling a helper that reconnects at its end, such as lock_switches() or
// mark_active_entry().
void KARV_INSTANCE_WIDGET::connect_item_changed()
{
    connect(&m_model, &QStandardItemModel::itemChanged, this, &KARV_INSTANCE_WIDGET::on_item_changed,
            Qt::UniqueConnection);
}

// Call this before the pane writes to items itself. Text, icon, background and check state all
// arrive as itemChanged, and on_item_changed() would take the pane's own write for the user's
// rename or switch.
void KARV_INSTANCE_WIDGET::disconnect_item_changed()
{
    disconnect(&m_model, &QStandardItemModel::itemChanged, this, &KARV_INSTANCE_WIDGET::on_item_changed);
}

// The text is more than display: on_selection_changed() compares it with "Waiting for JTAG" and
// on_ela_status_help() looks its message up by it. Rewording a status means checking both.
void KARV_INSTANCE_WIDGET::set_status(const QString& text, const QPalette& palette)
{
    m_status->set_status_text(text);
    m_status->setPalette(palette);
}

// Returns the column 0 items of the selected rows, instances and power-up rows alike. Their order
// is the selection's and is not sorted, so commands that need the last row first walk the model
// instead.
QList<QStandardItem*> KARV_INSTANCE_WIDGET::selected_items() const
{
    QList<QStandardItem*> items;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows(COLUMN_INSTANCE)) {
        items.append(m_model.itemFromIndex(index));
    }
    return items;
}

// A row number counts within its parent. A power-up row is row 0 of its instance, so without the
// parent's index it would be mistaken for the table's first instance; a top-level item has no
// parent and takes the invalid index.
bool KARV_INSTANCE_WIDGET::is_row_selected(QStandardItem* item) const
{
    return m_table->selectionModel()->isRowSelected(item->row(), item->parent() ? item->parent()->index()
                                                                                 : QModelIndex());
}

// ------------------------------------------------------------------------------------
// Rows

void KARV_INSTANCE_WIDGET::on_sel_change_instance_tab(int index)
{
    // New icons and tints are reported as item changes, so the signal is off while they are
    // written.
    disconnect_item_changed();
    // The instance itself is active, never a power-up view.
    if (index >= 0 && index < m_model.rowCount()) {
        // The tab index is a row, not an instance index. With rows for instance 0, instance 1 (its
        // power-up view is 2) and instance 3, tab 2 gives row 2 and so instance 3, which is read
        // from the item.
        mark_active_row(index, m_model.item(index, COLUMN_INSTANCE)->data(INSTANCE_INDEX_ROLE).toInt());
    }
    connect_item_changed();
    // The chosen tab's instance is the active one now: its row shows as the selection.
    if (index >= 0 && index < m_model.rowCount()) {
        select_row(m_model.item(index, COLUMN_INSTANCE)->index());
    }
}

// Takes both numbers because they differ once a power-up view precedes the row: row is the place
// in the table, active the session's index. Callers switch the item-changed connection off first.
// A row of -1 is allowed and just unmarks the former row.
void KARV_INSTANCE_WIDGET::mark_active_row(int row, int active)
{
    // Only the row marked before and the new one change: the others show no active entry.
    // The row's icon is active for its instance, its power-up row tinted for its view.
    for (int r : {m_active_row, row}) {
        QStandardItem* item = r >= 0 && r < m_model.rowCount() ? m_model.item(r, COLUMN_INSTANCE) : nullptr;
        if (item == nullptr) {
            continue;
        }
        // With view 5 active, the row of instance 4 compares 4 with 5 and gets the plain icon,
        // while its child compares equal and is tinted. Never both show as active.
        const bool own = item->data(INSTANCE_INDEX_ROLE).toInt() == active;
        item->setIcon(malq_get_icon(own ? MALQ_ICON_INSTANCE_ACTIVE : MALQ_ICON_INSTANCE));
        if (has_child(item)) {
            tint_power_up_row(item->child(0), active);
        }
    }
    // Remembered so that the next call can unmark this row without walking the others. Removing
    // rows makes the number stale, so a rebuild resets it.
    m_active_row = row;
}

// Brings the marks in line with the manager's current index without touching the selection. A
// negative index becomes row -1, which leaves no row marked.
void KARV_INSTANCE_WIDGET::mark_active_entry()
{
    const int active = m_tx_manager->get_current_instance_index();
    disconnect_item_changed();
    mark_active_row(active >= 0 ? row_of(active) : -1, active);
    connect_item_changed();
}

int KARV_INSTANCE_WIDGET::row_of(int instance) const
{
    // The rows are in the order of their instances (a power-up view's entry follows its
    // instance's): the row is found by halving.
    int low = 0;
    // With rows for instance 0, instance 1 (view 2) and instance 3, looking for 2 starts at row 1.
    // That row holds 1 and has a child, so it answers for 2 as well. Looking for 3 goes on to row
    // 2. An empty table gives high -1 and the result -1.
    int high = m_model.rowCount() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        QStandardItem* item = m_model.item(middle, COLUMN_INSTANCE);
        const int index = item->data(INSTANCE_INDEX_ROLE).toInt();
        // The child test matters: without it, row 0 holding instance 0 would also claim index 1
        // when that is the next instance and not a power-up view.
        if (index == instance || (index + 1 == instance && has_child(item))) {
            return middle;
        }
        if (index < instance) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

// Selects the whole row first and then moves the current index with NoUpdate, so the second call
// cannot change the selection just made. A changed selection reaches on_selection_changed()
// through the selection model's signal.
void KARV_INSTANCE_WIDGET::select_row(const QModelIndex& index)
{
    m_table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current |
                                                 QItemSelectionModel::Rows);
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_table->scrollTo(index);
}

// Works in two stages. The first walks the rows beside the session's entries and looks for a
// difference in count, name or power-up trigger. Without one, only tints and check boxes are
// refreshed, so selection and usage cells stay. With one, all rows are made anew and the active
// entry is selected again.
void KARV_INSTANCE_WIDGET::update_instance_list()
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    const int count = m_tx_manager->get_tx_instance() && session ? session->get_num_instances() : 0;
    // While anything acquires the enable switches stay locked, whatever refresh comes.
    lock_switches();
    bool rebuild = false;
    int i = 0;
    int r = 0;
    for (; r < m_model.rowCount(); ++r) {
        // More rows than instances means some have gone. This test also keeps the null session
        // away from the calls below, since count is 0 without a session.
        if (i >= count) {
            rebuild = true;
            break;
        }
        QStandardItem* item = m_model.item(r, COLUMN_INSTANCE);
        if (item->text() != QString::fromLocal8Bit(m_tx_manager->get_instance_name_at(i, nullptr))) {
            rebuild = true;
            break;
        }
        const bool power_up = session->is_power_up_trigger(i);
        if (power_up != has_child(item)) {
            rebuild = true;
            break;
        }
        // A power-up view takes up an index but has no top-level row. With instance 0 and instance
        // 1 with view 2, the walk compares row 0 with index 0 and row 1 with index 1, then ends at
        // 3, the full count. A fourth entry would leave i at 3 below 4 and force a rebuild.
        i += power_up ? 2 : 1;
    }
    if (!rebuild && i < count) {
        rebuild = true;
    }
    // This has to follow lock_switches(), which turns the connection back on when it is done.
    disconnect_item_changed();
    if (!rebuild) {
        const int active = m_tx_manager->get_current_instance_index();
        for (r = 0; r < m_model.rowCount(); ++r) {
            // The power-up row says whether its view is the one shown (a run may have left it).
            QStandardItem* item = m_model.item(r, COLUMN_INSTANCE);
            if (has_child(item)) {
                tint_power_up_row(item->child(0), active);
            }
            // Read before written: a write costs even when it changes nothing.
            QStandardItem* check = m_model.item(r, COLUMN_ENABLED);
            const int index = check->data(INSTANCE_INDEX_ROLE).toInt();
            const Qt::CheckState state = m_tx_manager->instance_is_enabled(index) ? Qt::Checked : Qt::Unchecked;
            if (check->checkState() != state) {
                check->setCheckState(state);
            }
        }
        connect_item_changed();
        return;
    }
    // Removing the rows deletes their items and drops the selection, so no item pointer from
    // before may be used past here. The remembered row goes too, or mark_active_row() would later
    // reset whichever new row has that number.
    m_model.setRowCount(0);
    m_active_row = -1;
    const int active = m_tx_manager->get_current_instance_index();
    for (int j = 0; session && j < session->get_num_instances(); ++j) {
        auto* name = new QStandardItem(malq_get_icon(j == active ? MALQ_ICON_INSTANCE_ACTIVE : MALQ_ICON_INSTANCE),
                                       QString::fromLocal8Bit(m_tx_manager->get_instance_name_at(j, nullptr)));
        name->setToolTip(name->text());
        name->setData(j, INSTANCE_INDEX_ROLE);
        name->setData(false, POWER_UP_ROW_ROLE);
        QList<QStandardItem*> row{name};
        auto* status = new QStandardItem(QStringLiteral("Not running"));
        // Cells are editable by default. Every one but the instance name is switched off, as the
        // edit triggers would otherwise open an editor in it.
        status->setEditable(false);
        status->setBackground(MALQ_COLOR(INACTIVE_CHILD_COLOR));
        row.append(status);
        auto* check = new QStandardItem(QStringLiteral("    "));
        check->setCheckable(true);
        // Not editable bars typing over the cell's text only; the check box still answers to
        // clicks because the item is checkable.
        check->setEditable(false);
        // The Enabled cell carries the index as well, so on_item_changed() can tell which instance
        // was switched from the changed item alone.
        check->setData(j, INSTANCE_INDEX_ROLE);
        check->setCheckState(m_tx_manager->instance_is_enabled(j) ? Qt::Checked : Qt::Unchecked);
        check->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.append(check);
        for (int c = 3; c < COLUMN_COUNT; ++c) {
            auto* usage = new QStandardItem;
            usage->setEditable(false);
            row.append(usage);
        }
        m_model.appendRow(row);
        // The row counts as active for its instance and for its power-up view. The row number is
        // taken from the item because it falls behind j once a power-up view has been passed.
        if (j == active || (j + 1 == active && session->is_power_up_trigger(j))) {
            m_active_row = name->row();
        }
        if (session->is_power_up_trigger(j)) {
            auto* child = new QStandardItem(QStringLiteral("Power-Up Trigger"));
            child->setEditable(false);
            // The view's own index, so a click on this row shows the view and not its instance.
            child->setData(j + 1, INSTANCE_INDEX_ROLE);
            child->setData(true, POWER_UP_ROW_ROLE);
            tint_power_up_row(child, active);
            name->appendRow(child);
            m_table->expand(name->index());
            // Steps over the power-up view's entry, which already has its row as a child. From
            // here to the end of the pass j is the view's index, while the name item still holds
            // the instance's.
            ++j;
        }
        // The active entry's row is the selection: the power-up row for an active power-up
        // view, the instance's own row otherwise (also when it has a power-up row).
        if (active == j || active == name->data(INSTANCE_INDEX_ROLE).toInt()) {
            // For instance 1 with view 2, j is 2 here. An active index of 2 selects the child, and
            // an active index of 1 selects the instance's row. Without a power-up view j equals
            // the stored index and the first choice cannot apply.
            select_row(active == j && j != name->data(INSTANCE_INDEX_ROLE).toInt() ? name->child(0)->index()
                                                                                  : name->index());
        }
    }
    connect_item_changed();
    fit_rows();
    // Long instance names and "Not running" at large fonts; a name longer than a few words
    // shows what fits, whole in its tool tip, and leaves the Status column in sight.
    widen_column(COLUMN_INSTANCE, m_table->fontMetrics().averageCharWidth() * WHOLE_NAME_CHARACTERS);
    widen_column(COLUMN_STATUS);
}

// Widens and never narrows, so a column the user made wider keeps its width. With a need of 500
// and a cap of 300, a column of 200 grows to 300, while one of 350 stays as it is.
void KARV_INSTANCE_WIDGET::widen_column(int column, int widest)
{
    // The view's own measure (public on the base class) takes in the first column's indent.
    const int needed =
        std::min(widest, static_cast<const QAbstractItemView*>(m_table)->sizeHintForColumn(column));
    if (needed > m_table->columnWidth(column)) {
        m_table->setColumnWidth(column, needed);
    }
}

// Measures the one cell given, not the column, so its cost does not grow with the number of rows.
// There is no cap here, unlike widen_column().
void KARV_INSTANCE_WIDGET::widen_to_cell(const QStandardItem* item)
{
    const int needed = m_table->sizeHintForIndex(item->index()).width();
    if (needed > m_table->columnWidth(item->column())) {
        m_table->setColumnWidth(item->column(), needed);
    }
}

void KARV_INSTANCE_WIDGET::fit_rows()
{
    // The list holds its rows (up to a few) at any font, so no instance hides below its edge.
    int rows = 0;
    // Power-up rows count too: two instances, one of them with a power-up view, make 2 + 1 = 3
    // rows.
    for (int r = 0; r < m_model.rowCount(); ++r) {
        rows += 1 + m_model.item(r, COLUMN_INSTANCE)->rowCount();
    }
    // An empty list still gets the height of one row, and a long one stops at MAX_ROWS_SHOWN and
    // scrolls.
    rows = std::min(std::max(rows, 1), MAX_ROWS_SHOWN);
    // The rows' own height once there is one: a guess above it is room the grid below lacks.
    const int row = m_model.rowCount() > 0 ? m_table->sizeHintForRow(0) : m_table->fontMetrics().height() + 4;
    // The columns are wider than the pane at large fonts: room for the sideways scroll bar too.
    const int scroll_bar = m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    m_table->setMinimumHeight(m_table->header()->sizeHint().height() + rows * row + scroll_bar +
                              2 * m_table->frameWidth() + 2);
}

// ------------------------------------------------------------------------------------
// Status field and action states

void KARV_INSTANCE_WIDGET::on_update(QObject*, int hint)
{
    // Updates that do not concern instances end here, before any row or status work.
    if (!(hint & KARV_HINT_INSTANCE)) {
        return;
    }
    // Nothing is refreshed or scanned in this state. The text is set before the actions are worked
    // out because on_selection_changed() reads it and keeps the run commands disabled while it
    // stands.
    if (hint & KARV_HINT_WAITING_FOR_JTAG) {
        set_status(QStringLiteral("Waiting for JTAG"), KARV_YELLOW_PALETTE);
        on_selection_changed();
        return;
    }
    // A capture's progress changes its own row, the run state and the entry shown, never
    // what the instances use.
    const bool acquisition = karv_hint_is_capture_status(hint);
    if (acquisition) {
        lock_switches();
        mark_active_entry();
    } else {
        update_instance_list();
        update_instance_table();
    }
    // The field is written before the actions are worked out. In the other order a leftover
    // "Waiting for JTAG" would still be read and keep Run disabled.
    update_status_field(acquisition);
    on_selection_changed();
    // The setting is applied at each instance update, so a change of it shows with the next one.
    // The commands themselves stay reachable through their actions either way.
    const bool shown = KARV_TX_MANAGER::m_cfg_show_duplicate_buttons;
    for (QWidget* w : {static_cast<QWidget*>(m_run_button), static_cast<QWidget*>(m_repeat_button),
                       static_cast<QWidget*>(m_stop_button), static_cast<QWidget*>(m_data_button),
                       static_cast<QWidget*>(m_status)}) {
        w->setVisible(shown);
    }
}

// Tests run from the most basic obstacle to the least, and the first that holds decides the text:
// no JTAG, no instance, no nodes, a needed compile, a running acquisition, a failed run, then what
// the device scan finds. With reuse_verdict, the compile answer and the scan's text are kept from
// the last time, so a capture's progress does not repeat them.
void KARV_INSTANCE_WIDGET::update_status_field(bool reuse_verdict)
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    // Copies, because both strings are used again for the scan further down, after many other
    // calls into the session and the manager.
    const QByteArray hardware = session ? QByteArray(session->get_jtag_chain_name()) : QByteArray();
    const QByteArray device = session ? QByteArray(session->get_jtag_device_name()) : QByteArray();
    if (hardware.isEmpty() || device.isEmpty()) {
        // An early return also drops the stored verdict. Otherwise a later capture update could
        // bring back a text worked out before the configuration, the instances or the nodes went
        // away.
        m_verdict.known = false;
        set_status(QStringLiteral("Invalid JTAG configuration"), KARV_YELLOW_PALETTE);
        return;
    }
    if (!m_tx_manager->get_tx_instance() || session->get_num_instances() == 0) {
        m_verdict.known = false;
        set_status(QStringLiteral("Create an instance"), KARV_YELLOW_PALETTE);
        return;
    }
    if (m_tx_manager->is_empty() || m_tx_manager->get_node_count(-1) == 0) {
        m_verdict.known = false;
        set_status(QStringLiteral("Add nodes to the current instance"), KARV_YELLOW_PALETTE);
        return;
    }
    const uint64_t changes = session->get_modified_mark().changes;
    // The change count guards the reuse: if the session was modified since the verdict was made,
    // even a capture update works it out again. A new verdict starts with an empty text, which is
    // what makes the scan below run.
    if (!reuse_verdict || !m_verdict.known || m_verdict.changes != changes) {
        m_verdict = VERDICT();
        m_verdict.changed = m_tx_manager->is_compile_or_reroute_needed(&m_verdict.compile, &m_verdict.reroute);
        m_verdict.known = true;
        m_verdict.changes = changes;
    }
    const bool changed = m_verdict.changed;
    // Without a compiler to start, the changed nodes are not built into the device: the
    // simulated device taps them straight from the design, so Run captures them as they are.
    if (changed && m_frame_wnd->can_start_flow()) {
        // Partial reconfiguration is asked about first, so it gives the compile text even when the
        // verdict calls only for a reroute. Compile likewise goes before reroute when both are
        // set.
        if (NUBL_INSTANCE_BUILDER::design_contains_partial_reconfig()) {
            set_status(QStringLiteral("Compile the project to continue"), KARV_RED_PALETTE);
        } else if (m_verdict.compile) {
            set_status(QStringLiteral("Start Zentrel to continue"), KARV_RED_PALETTE);
        } else if (m_verdict.reroute) {
            set_status(QStringLiteral("Start Zentrel to Reroute the design"), KARV_RED_PALETTE);
        }
        return;
    }
    // Returning here keeps the scan from running while an instance acquires. The verdict's text
    // stays as it was, so if it is still empty the scan happens at the first update after the
    // acquisition ends.
    if (m_tx_manager->is_any_instance_acquiring()) {
        set_status(QStringLiteral("Acquisition in progress"), KARV_GREEN_PALETTE);
        return;
    }
    // A failure is shown but not put into the verdict, so once run_failure_text() is empty again
    // the stored text comes back without a scan.
    const QString failure = run_failure_text();
    if (!failure.isEmpty()) {
        set_status(failure, KARV_RED_PALETTE);
        return;
    }
    // A text is stored only after a scan, so a filled one means the scan for this change count is
    // done.
    if (!m_verdict.text.isEmpty()) {
        set_status(m_verdict.text, m_verdict.palette);
        return;
    }
    JESP_CONTROL_NODES_SCAN scan(hardware.constData(), device.constData());
    scan.rescan();
    // An instance the device does not hold is not there to run, changed or not: programming
    // needs a file that holds it.
    const QString misfit = first_misfit(scan);
    QString& text = m_verdict.text;
    QPalette& palette = m_verdict.palette;
    // An unreachable device is ruled out first. first_misfit() does not look at any instance then
    // and gives an empty name, which would otherwise read as a device that fits.
    if (!scan.is_device_available() || scan.is_jtag_comm_error()) {
        text = QStringLiteral("Invalid JTAG configuration");
        palette = KARV_YELLOW_PALETTE;
    } else if (!misfit.isEmpty()) {
        text = QStringLiteral("Program the device with a file that fits ") + misfit;
        palette = KARV_RED_PALETTE;
    } else if (changed) {
        text = QStringLiteral("Ready to acquire the changed instance");
        palette = no_brush_palette();
    } else if (m_tx_manager->is_program_needed(&scan)) {
        // Programming is a step only with a programming file named or a compiler to make
        // one; else the simulated device taps the instance straight from the design.
        const char* glm = session->get_glm_file_name();
        if ((glm != nullptr && glm[0] != '\0') || m_frame_wnd->can_start_flow()) {
            text = QStringLiteral("Program the device to continue");
            palette = KARV_RED_PALETTE;
        } else {
            text = QStringLiteral("Ready to acquire the changed instance");
            palette = no_brush_palette();
        }
    } else {
        text = QStringLiteral("Ready to acquire");
        palette = no_brush_palette();
    }
    // Text and palette are references into m_verdict, so the branches above have already stored
    // what the next capture update will show.
    set_status(text, palette);
}

// False also when there is no session, no such instance or no data instance for it: nothing to
// look for counts as not held.
bool KARV_INSTANCE_WIDGET::device_holds(const JESP_CONTROL_NODES_SCAN& scan, int instance) const
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    WEND_TX_INSTANCE* tx_instance = session ? session->get_instance_at(instance, false) : nullptr;
    const WEND_DATA_INSTANCE* data = tx_instance ? tx_instance->get_data_instance() : nullptr;
    return data && scan.holds_instance(data->get_node_info());
}

// Gives the name of the first enabled instance the device lacks, or an empty string when all fit.
// The caller has made sure of a session. Disabled instances are passed over as they do not run,
// and so are power-up views, leaving only the instances themselves to be checked.
QString KARV_INSTANCE_WIDGET::first_misfit(const JESP_CONTROL_NODES_SCAN& scan) const
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    for (int i = 0; scan.is_device_available() && i < session->get_num_instances(); ++i) {
        WEND_TX_INSTANCE* instance = session->get_instance_at(i, false);
        if (instance && instance->is_enabled() && !session->is_power_up_view(i) && !device_holds(scan, i)) {
            return QString::fromLocal8Bit(instance->get_name());
        }
    }
    return QString();
}

void KARV_INSTANCE_WIDGET::lock_switches()
{
    // The model reports the column's change as item changes too: none is the user's.
    disconnect_item_changed();
    // Reads the present state each time, so the same call locks when an acquisition starts and
    // unlocks when the last one ends. If the state did not change, the model reports nothing.
    m_model.set_switches_locked(m_tx_manager->is_forgemill_generated() || m_tx_manager->is_any_instance_acquiring());
    connect_item_changed();
}

// Works out the enabled state of the run and instance commands from the selection, the acquisition
// states, the status text and the lock mode. Besides selection changes it must run after anything
// that alters one of those, which is why on_update() and the Enabled switch call it too.
void KARV_INSTANCE_WIDGET::on_selection_changed()
{
    KARV_TX_MANAGER* manager = m_tx_manager;
    const QList<QStandardItem*> selected = selected_items();
    bool can_run = false;
    bool can_stop = false;
    bool both_selected = false;
    bool with_power_up = false;
    bool without_power_up = false;
    bool child_selected = false;
    WEND_TX_SESSION* session = manager->get_session();
    for (QStandardItem* item : selected) {
        const bool child = item->data(POWER_UP_ROW_ROLE).toBool();
        // A power-up row stands for its instance when it comes to running and stopping, so the
        // instance's index is used for both tests.
        QStandardItem* instance_item = child ? item->parent() : item;
        const int instance = instance_item->data(INSTANCE_INDEX_ROLE).toInt();
        child_selected = child_selected || child;
        // A disabled instance adds to neither flag: with only disabled ones selected, both Run and
        // Stop are off. One idle and one acquiring instance selected together turn both on.
        if (manager->instance_is_enabled(instance)) {
            const bool acquiring = karv_acq_status_is_busy(manager->get_instance_acq_state(instance));
            if (manager->is_empty() || !acquiring) {
                can_run = true;
            } else {
                can_stop = true;
            }
        }
        if (child) {
            with_power_up = true;
        } else {
            // The instance's row and its own power-up row selected together. Duplicating would
            // then be asked for once per row for the same trigger.
            if (has_child(item) && is_row_selected(item->child(0))) {
                both_selected = true;
            }
            const bool power_up = session && session->is_power_up_trigger(instance);
            with_power_up = with_power_up || power_up;
            without_power_up = without_power_up || !power_up;
        }
    }
    const QByteArray hardware = session ? QByteArray(session->get_jtag_chain_name()) : QByteArray();
    const QByteArray device = session ? QByteArray(session->get_jtag_device_name()) : QByteArray();
    // Without a complete JTAG setup nothing can start, but Stop is left as the selection decided
    // it.
    if (hardware.isEmpty() || device.isEmpty() || m_status->text() == QLatin1String("Waiting for JTAG")) {
        can_run = false;
    }
    const bool one = selected.size() == 1;
    // Asks the model and not the item: the lock on an acquiring instance's name exists only in the
    // model's flags(), and the item's own flags would still say editable.
    const bool renamable = one && !child_selected && (m_model.flags(selected.first()->index()) & Qt::ItemIsEditable);
    manager->enable_action(MALQ_ACTION_INSTANCE_RENAME, renamable);
    manager->enable_action(MALQ_ACTION_RUN, can_run);
    manager->enable_action(MALQ_ACTION_RUN_REPEATEDLY, can_run);
    manager->enable_action(MALQ_ACTION_READ_DATA, can_run);
    manager->enable_action(MALQ_ACTION_STOP, can_stop);
    manager->enable_action(MALQ_ACTION_INSTANCE_STATUS_HELP, one);
    const bool any = !selected.isEmpty();
    // In any lock mode but the full one, the commands that change the set of instances are
    // switched off. Run, Stop, Read Data, Rename and Help keep the state given above.
    if (manager->get_frame_wnd() && manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL) {
        for (MALQ_ACTION_ENUM id : {MALQ_ACTION_INSTANCE_ADD, MALQ_ACTION_INSTANCE_DELETE,
                                    MALQ_ACTION_INSTANCE_ENABLE_POWERUP, MALQ_ACTION_INSTANCE_DISABLE_POWERUP,
                                    MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER}) {
            manager->enable_action(id, false);
        }
        return;
    }
    // A power-up trigger switched while anything acquires would shift the instance indices
    // under the running commands.
    const bool acquiring = manager->is_any_instance_acquiring();
    manager->enable_action(MALQ_ACTION_INSTANCE_ADD, true);
    manager->enable_action(MALQ_ACTION_INSTANCE_DELETE, any);
    // A mixed selection can offer both commands: one row with a trigger and one without sets both
    // flags, and each command then picks only the rows it applies to.
    manager->enable_action(MALQ_ACTION_INSTANCE_ENABLE_POWERUP, any && without_power_up && !acquiring);
    manager->enable_action(MALQ_ACTION_INSTANCE_DISABLE_POWERUP, any && with_power_up && !acquiring);
    manager->enable_action(MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER, any && with_power_up && !both_selected);
}

// ------------------------------------------------------------------------------------
// Instance commands

void KARV_INSTANCE_WIDGET::on_instance_add()
{
    // No row is added here. On an instance refresh update_instance_list() finds more instances
    // than rows and builds the list anew.
    m_tx_manager->add_instance();
    m_tx_manager->update_all_views(nullptr, 0x10000070);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

void KARV_INSTANCE_WIDGET::on_instance_delete()
{
    // Checked again here although the acquisition may have begun after the selection was made:
    // Delete stays enabled while something acquires, and this prompt is what answers it.
    if (m_tx_manager->is_any_instance_acquiring()) {
        karv_prompt_and_delete(new_OKARV_CANT_DELETE_INSTANCE());
        return;
    }
    // Indices come from the rows before any removal; the last row goes first.
    QList<int> doomed;
    for (int r = m_model.rowCount() - 1; r >= 0; --r) {
        QStandardItem* item = m_model.item(r, COLUMN_INSTANCE);
        // Choosing only the power-up row deletes its whole instance. The instance's index is
        // stored once, whichever of the two rows is selected.
        if (is_row_selected(item) || (has_child(item) && is_row_selected(item->child(0)))) {
            doomed.append(item->data(INSTANCE_INDEX_ROLE).toInt());
        }
    }
    // The question says what else cannot be undone afterwards: the steps of the instances that
    // stay which would write a deleted name back.
    if (karv_prompt_and_delete(new_YNKARV_NO_UNDO_SUPPORT(steps_a_delete_ends(doomed).toStdString())) !=
        MSG_PROMPT::MSG_VALUE_YES) {
        return;
    }
    // Each removal shifts the indices above it. For instances 1 and 3 the list is 3, 1: removing 3
    // leaves 1 where it was, while removing 1 first would make the stored 3 point at a different
    // entry or past the end.
    for (int index : doomed) {
        m_tx_manager->remove_instance(index);
    }
    m_tx_manager->update_all_views(nullptr, 0x10000070);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// Builds the sentence for the delete question from the instances that lose undo steps, or gives an
// empty string when there are none. It only reads the session, so it is to be called while the
// doomed instances still exist.
QString KARV_INSTANCE_WIDGET::steps_a_delete_ends(const QList<int>& doomed) const
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    if (session == nullptr) {
        return QString();
    }
    // All pointers are collected before the search starts, since an owner has to be compared with
    // every deleted instance and not just with the ones handled so far.
    std::vector<WEND_TX_INSTANCE*> deleted;
    for (int index : doomed) {
        deleted.push_back(session->get_instance_at(index, false));
    }
    QStringList owners;
    for (WEND_TX_INSTANCE* instance : deleted) {
        for (WEND_TX_INSTANCE* owner : wend_instances_losing_steps(session, instance->get_name(false))) {
            const QString name = QString::fromLocal8Bit(owner->get_name(false));
            // An owner that is being deleted itself is left out, as its steps go with it. One that
            // loses steps to several deleted instances is named once.
            if (std::find(deleted.begin(), deleted.end(), owner) == deleted.end() && !owners.contains(name)) {
                owners << name;
            }
        }
    }
    if (owners.isEmpty()) {
        return QString();
    }
    return QStringLiteral("Undo steps in %1 that name the deleted instance end with it; every other step stays.")
        .arg(owners.join(QStringLiteral(", ")));
}

void KARV_INSTANCE_WIDGET::on_instance_rename()
{
    const QModelIndexList selected_rows = m_table->selectionModel()->selectedRows(COLUMN_INSTANCE);
    // The Rename action is enabled only with exactly one row selected, and this asserts the same
    // for every other way in.
    KARV_ASSERT(selected_rows.count() == 1);
    // An acquiring instance's row is not editable; edit() then opens nothing.
    m_table->edit(selected_rows.first());
}

void KARV_INSTANCE_WIDGET::on_instance_enable_powerup()
{
    // A row of its own, selected, without a power-up trigger yet.
    set_powerup_triggers(true, [this](QStandardItem* item, int index) {
        return is_row_selected(item) && !m_tx_manager->is_powerup_trigger_enabled(index);
    });
}

void KARV_INSTANCE_WIDGET::on_instance_disable_powerup()
{
    // A row with a power-up trigger whose own row or power-up row is selected.
    set_powerup_triggers(false, [this](QStandardItem* item, int index) {
        return m_tx_manager->is_powerup_trigger_enabled(index) &&
               (is_row_selected(item) || (has_child(item) && is_row_selected(item->child(0))));
    });
}

// Shared by both power-up commands; chosen_row gets the row's column 0 item and its instance index
// and says whether the command applies to it. All choices are made before the first change,
// because the callbacks ask the manager by index and those indices move once a trigger is
// switched.
void KARV_INSTANCE_WIDGET::set_powerup_triggers(bool enable,
                                                const std::function<bool(QStandardItem*, int)>& chosen_row)
{
    if (m_tx_manager->is_any_instance_acquiring()) {
        return;
    }
    QList<int> chosen;
    for (int r = m_model.rowCount() - 1; r >= 0; --r) {
        QStandardItem* item = m_model.item(r, COLUMN_INSTANCE);
        const int index = item->data(INSTANCE_INDEX_ROLE).toInt();
        if (chosen_row(item, index)) {
            chosen.append(index);
        }
    }
    // The last row goes first, as each switch adds or removes an entry after its instance. With
    // instances 0 and 1 both chosen, 1 is switched and then 0; the other way round the new view of
    // 0 would take index 1, and the stored 1 would no longer mean the second instance.
    for (int index : chosen) {
        m_tx_manager->enable_powerup_trigger(index, enable);
    }
    // With no row chosen the session is unchanged, so no view is refreshed.
    if (!chosen.isEmpty()) {
        m_tx_manager->update_all_views(nullptr, 0x10000070);
    }
}

void KARV_INSTANCE_WIDGET::on_instance_duplicate_trigger()
{
    for (QStandardItem* item : selected_items()) {
        // A selected power-up row passes its view's index, an instance's row the instance's own.
        m_tx_manager->duplicate_powerup_trigger(item->data(INSTANCE_INDEX_ROLE).toInt());
    }
    if (m_model.rowCount() == 1) {
        m_tx_manager->update_all_views(nullptr, 0x20000040);
        m_tx_manager->update_all_views(nullptr, 0x2400000f);
    } else {
        m_tx_manager->update_all_views(nullptr, 0x2000004f);
    }
}

void KARV_INSTANCE_WIDGET::on_instance_status_help()
{
    const QModelIndexList selected_rows = m_table->selectionModel()->selectedRows(COLUMN_INSTANCE);
    KARV_ASSERT(selected_rows.count() == 1);
    QStandardItem* item = m_model.itemFromIndex(selected_rows.first());
    if (item->data(POWER_UP_ROW_ROLE).toBool()) {
        // A power-up row has a single cell and no status of its own, so the help is that of its
        // instance's status.
        item = item->parent();
    }
    const QString text = m_model.item(item->row(), COLUMN_STATUS)->text();
    KARV_ASSERT(!text.isEmpty());
    // These two texts end in a part that varies, so they cannot be looked up whole and are
    // recognised by how they begin.
    if (text.startsWith(QLatin1String("Trigger level ")) || text.startsWith(QLatin1String("Currently in state "))) {
        MSG_BASE* msg = new_IKARV_TRIGGER_LEVEL();
        KARV_ASSERT(msg != NULL);
        show_message_help(msg);
        // This message was made here and is deleted here. The one taken from the map below stays
        // in the map for the next lookup and must not be deleted.
        delete msg;
        return;
    }
    KARV_ASSERT(KARV_TEXT_TO_MSG_MAP.contains(text));
    MSG_BASE* msg = KARV_TEXT_TO_MSG_MAP.value(text);
    KARV_ASSERT(msg != NULL);
    show_message_help(msg);
}

// The pane's status field is matched by its whole text, so the text shown must be a key of the
// map, to the letter.
void KARV_INSTANCE_WIDGET::on_ela_status_help()
{
    const QString text = m_status->text();
    KARV_ASSERT(!text.isEmpty());
    KARV_ASSERT(KARV_TEXT_TO_MSG_MAP.contains(text));
    MSG_BASE* msg = KARV_TEXT_TO_MSG_MAP.value(text);
    KARV_ASSERT(msg != NULL);
    show_message_help(msg);
}

void KARV_INSTANCE_WIDGET::show_message_help(const MSG_BASE* msg)
{
    typedef void (*SHOW_HELP)(int);
    // Both are static, so the library is loaded and searched once for all calls. A failure leaves
    // the missing one null, and the next request tries again; a library that did load is not
    // loaded twice.
    static THR_DRL_HANDLE library = nullptr;
    static SHOW_HELP show = nullptr;
    if (!show) {
        if (!library) {
            library = thr_drl_load(HELP_LIBRARY);
        }
        if (library) {
            show = reinterpret_cast<SHOW_HELP>(thr_drl_find_function(library, HELP_FUNCTION));
        }
    }
    if (!show) {
        // A help library that is missing is the installation's fault, not the editor's.
        MSG_E error;
        error.fill_args("The help cannot be shown: %1!s!/EKARV_HELP_NOT_AVAILABLE", thr_drl_get_error());
        error.post();
        return;
    }
    // Only the message's help id is passed on, so the help does not depend on the message living
    // on after this call.
    show(msg->get_help_id());
}

// ------------------------------------------------------------------------------------
// Edits and double click

void KARV_INSTANCE_WIDGET::on_item_changed(QStandardItem* item)
{
    // A power-up row is no name and no switch: nothing of it reaches the session.
    if (item->data(POWER_UP_ROW_ROLE).toBool()) {
        return;
    }
    if (item->column() == COLUMN_INSTANCE) {
        const int index = item->data(INSTANCE_INDEX_ROLE).toInt();
        // The model already holds the new text, so the old name has to come from the manager.
        const QByteArray old_name = m_tx_manager->get_instance_name_at(index, nullptr);
        const QByteArray new_name = item->text().toLocal8Bit();
        if (new_name != old_name) {
            m_tx_manager->rename_instance_set(new_name.constData(), old_name.constData());
            disconnect_item_changed();
            // The name is read back, so the row shows what the manager holds after the call,
            // whether or not it is what was typed. The signal is off, as this write would
            // otherwise come back here as another edit.
            item->setText(QString::fromLocal8Bit(m_tx_manager->get_instance_name_at(index, nullptr)));
            item->setToolTip(item->text());
            connect_item_changed();
        }
    } else if (item->column() == COLUMN_ENABLED) {
        m_tx_manager->set_instance_enabled(item->data(INSTANCE_INDEX_ROLE).toInt(), item->checkState() == Qt::Checked);
        // Run and Stop count enabled instances only, so switching one changes them at once, ahead
        // of the queued refresh.
        on_selection_changed();
        // The refresh may rebuild the rows: not while the model still reports this change.
        QMetaObject::invokeMethod(
            this, [this] { on_update(nullptr, KARV_HINT_INSTANCE); }, Qt::QueuedConnection);
    }
}

void KARV_INSTANCE_WIDGET::on_double_clicked(const QModelIndex& index)
{
    // The first click of this double-click already showed the power-up view: showing it
    // again would leave the next tab change believing the scroll position stored.
    if (std::exchange(m_click_showed_entry, false) || !index.isValid()) {
        return;
    }
    KARV_LAYOUT_WIDGET* layout = m_tx_manager->get_layout_widget();
    // The scroll position is stored while the old entry is still the current one; after
    // set_instance() it would be that of the wrong entry. With no view there is nothing to store.
    if (layout->get_view()) {
        layout->get_view()->save_scroll_position();
    }
    layout->set_skip_scroll_save(true);
    // A double click can land in any column, but the index and the power-up mark are read from
    // column 0 of the same row. For a power-up row the sibling stays under its instance.
    QStandardItem* item = m_model.itemFromIndex(index.sibling(index.row(), COLUMN_INSTANCE));
    const int active = item->data(INSTANCE_INDEX_ROLE).toInt();
    m_tx_manager->set_instance(active);
    disconnect_item_changed();
    // An instance's row, or its power-up row: the icon is its instance row's.
    QStandardItem* row = item->data(POWER_UP_ROW_ROLE).toBool() ? item->parent() : item;
    mark_active_row(row->row(), active);
    connect_item_changed();
    m_tx_manager->update_all_views(nullptr, 0x10000040);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

void KARV_INSTANCE_WIDGET::on_clicked(const QModelIndex& index)
{
    // Cleared for every click, so the mark left by an earlier one cannot swallow a later double
    // click on another row.
    m_click_showed_entry = false;
    QStandardItem* item = index.isValid() ? m_model.itemFromIndex(index.sibling(index.row(), COLUMN_INSTANCE)) : nullptr;
    // A single click shows an entry only for a plain click on a power-up row that is the whole
    // selection and not yet shown. With a modifier key or several rows selected the user is
    // picking rows for a command, and switching the view would get in the way.
    if (!item || !item->data(POWER_UP_ROW_ROLE).toBool() || QApplication::keyboardModifiers() != Qt::NoModifier ||
        selected_items() != QList<QStandardItem*>{item} ||
        item->data(INSTANCE_INDEX_ROLE).toInt() == m_tx_manager->get_current_instance_index()) {
        return;
    }
    on_double_clicked(index);
    // Set after the call and not before it: on_double_clicked() takes the flag and returns at once
    // when it is set. Now it makes the second half of a real double click do nothing.
    m_click_showed_entry = true;
}

#include "moc_karv_instance_widget.cpp"
