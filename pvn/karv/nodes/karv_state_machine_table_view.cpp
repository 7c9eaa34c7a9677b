/*
 * Shows the finder's rows and ties them to the dialog: a selection change switches its OK button,
 * and moving the mouse over a cell looks the machine up in the design's database to build a tool
 * tip. The view keeps no registers or states itself, and asks the dialog which cells hold a status
 * instead of a usable name.
 */
#include "nodes/karv_state_machine_table_view.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>

#include "nodes/karv_database_manager.h"
#include "nodes/karv_state_machine_dlg.h"

KARV_STATE_MACHINE_TABLE_VIEW::KARV_STATE_MACHINE_TABLE_VIEW(QWidget* parent, KARV_STATE_MACHINE_DLG* dialog)
    : QTableView(parent), m_model(new QStandardItemModel(0, 2, this)), m_dialog(dialog)
{
    // The model has to be attached before reset_model, which sets column widths through the view.
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    setShowGrid(false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without tracking, move events arrive only while a button is held, and the tips would not
    // follow the pointer.
    setMouseTracking(true);
    reset_model();
}

KARV_STATE_MACHINE_TABLE_VIEW::~KARV_STATE_MACHINE_TABLE_VIEW() = default;

void KARV_STATE_MACHINE_TABLE_VIEW::reset_model()
{
    // This drops the headers and columns as well as the rows, so labels, alignment and widths must
    // be set again after it.
    m_model->clear();
    m_model->setHorizontalHeaderLabels({QStringLiteral("State Machine Name"), QStringLiteral("Mnemonic Table Name")});
    for (int column = 0; column < 2; ++column) {
        m_model->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setColumnWidth(column, COLUMN_WIDTH);
    }
}

void KARV_STATE_MACHINE_TABLE_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // As the finder always did: the newly selected rows decide, not the whole selection.
    m_dialog->m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!selected.isEmpty());
    QTableView::selectionChanged(selected, deselected);
}

void KARV_STATE_MACHINE_TABLE_VIEW::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    QString tip;
    if (index.isValid()) {
        const int row = index.row();
        const QString machine = m_model->item(row, 0)->text();
        if (index.column() == 0 && !m_dialog->is_status_row(row)) {
            KARV_DATABASE_MANAGER database(m_dialog);
            QStringList registers;
            database.get_node_list(machine, &registers);
            tip = registers.join(QLatin1Char('\n'));
        } else if (index.column() == 1 && !m_dialog->has_no_table_name(row)) {
            KARV_DATABASE_MANAGER database(m_dialog);
            QStringList names;
            QStringList patterns;
            database.get_mnemonic_list(machine, &names, &patterns);
            // Stops at the shorter list; pattern 01 of state idle gives the line "01     idle".
            for (int i = 0; i < names.size() && i < patterns.size(); ++i) {
                tip += patterns[i] + QStringLiteral("     ") + names[i] + QLatin1Char('\n');
            }
        }
    }
    // An empty tip is set too, which removes the text of the cell the pointer has left.
    setToolTip(tip.trimmed());
    QTableView::mouseMoveEvent(event);
}
