/*
 * Shows flags or counters as rows of cells and turns each finished edit into a checked value and a
 * signal. Every change arrives in on_item_changed, which puts the stored content back if the flow
 * may not be edited, and otherwise corrects the cell and emits the signal of its column. The mouse
 * handlers work as a pair: a move sets the cursor shape, and a press reads that shape to decide
 * whether to open an editor.
 */
#include "trigger/karv_tree_widget.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "trigger/karv_item_delegate.h"
#include "trigger/karv_state_flow_highlight.h"
#include "core/karv_tx_manager.h"

// With a range of 1 to 32, "40" gives 32 and "abc" gives 1. A number too large for an int fails to
// parse, so it gives the minimum and not the maximum.
int karv_clamp_ranged_cell(const QString& text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return qBound(min, ok ? value : min, max);
}

// With a max of 255, "300" gives 255, but "4294967296" does not fit 32 bits, fails to parse and
// gives 0.
UINT karv_clamp_value_cell(const QString& text, UINT max)
{
    bool ok = false;
    const UINT value = text.toUInt(&ok, 10);
    return ok ? qMin(value, max) : 0;
}

KARV_TREE_WIDGET::KARV_TREE_WIDGET(int min, int max, bool flag_list, int instance, KARV_TX_MANAGER* manager,
                                   UINT max_value)
    : m_tx_manager(manager),
      m_instance(instance),
      m_min(min),
      m_max(max),
      m_flag_list(flag_list),
      m_max_value(max_value),
      m_delegate(new KARV_ITEM_DELEGATE(this))
{
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    // Moves must arrive with no button down, or the cursor would not change over editable cells
    // and mousePressEvent would not open them.
    setMouseTracking(true);
    if (flag_list) {
        setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Initial Value"), QStringLiteral("Current Value")});
    } else {
        setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Width"), QStringLiteral("Initial Value"),
                         QStringLiteral("Current Value")});
    }
    connect(this, &QTreeWidget::itemChanged, this, &KARV_TREE_WIDGET::on_item_changed);
}

QString KARV_TREE_WIDGET::current_value_text(int row) const
{
    int value = 0;
    if (m_flag_list) {
        m_tx_manager->get_flag_current_value(row, m_instance, &value);
    } else {
        m_tx_manager->get_counter_current_value(row, m_instance, &value);
    }
    return QString::number(value);
}

// The second column is number for both lists: a flag's initial value or a counter's width. Only
// counters reach the default case, since a flag's column 2 is the current value and has returned
// above.
QString KARV_TREE_WIDGET::stored_text(int row, int column) const
{
    if (column == get_current_value_column()) {
        return current_value_text(row);
    }
    int number = 0;
    unsigned initial = 0;
    const char* name = m_flag_list ? m_tx_manager->get_flag_name(row, m_instance, &number)
                                   : m_tx_manager->get_counter_name(row, m_instance, &number, &initial);
    switch (column) {
    case 0:
        return QString::fromLocal8Bit(name ? name : "");
    case 1:
        return QString::number(number);
    default:
        return QString::number(initial);
    }
}

void KARV_TREE_WIDGET::on_item_changed(QTreeWidgetItem* item, int column)
{
    const int row = indexOfTopLevelItem(item);
    if (row < 0) {
        return;
    }
    // Writing a cell back must not come round as another change; the blocker also holds
    // this list's own signals, so they go out after it.
    auto write_back = [this, item](int cell, const QString& text) {
        const QSignalBlocker blocker(this);
        item->setText(cell, text);
    };
    if (!karv_may_edit_state_flow(m_tx_manager, m_instance)) {
        write_back(column, stored_text(row, column));
        return;
    }
    // Tested before the column numbers because column 2 is the current value of a flag but the
    // initial value of a counter.
    if (column == get_current_value_column()) {
        write_back(column, current_value_text(row));
    } else if (column == 0) {
        // The signal goes out first so that a directly connected receiver has taken or refused the
        // name before stored_text reads it back.
        const QString name = item->text(0);
        emit column_zero_changed(row, &name);
        // A name the flow refuses (no identifier, a word of the flow, another's name) is not
        // kept: the cell shows the one the flow keeps, which a save writes.
        const QString kept = stored_text(row, 0);
        if (kept != name) {
            write_back(0, kept);
        }
    } else if (column == 1) {
        const int value = karv_clamp_ranged_cell(item->text(1), m_min, m_max);
        write_back(1, QString::number(value));
        emit column_one_changed(row, value);
    } else if (column == 2) {
        const UINT value = karv_clamp_value_cell(item->text(2), m_max_value);
        write_back(2, QString::number(value));
        emit column_two_changed(row, value);
    }
}

void KARV_TREE_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    const int column = columnAt(event->pos().x());
    // The last column holds the current value and stays display only; columnAt gives -1 beside the
    // columns.
    const bool editable = itemAt(event->pos()) && column >= 0 && column < columnCount() - 1;
    viewport()->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void KARV_TREE_WIDGET::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item && viewport()->cursor().shape() == Qt::IBeamCursor) {
        editItem(item, columnAt(event->pos().x()));
    }
}
