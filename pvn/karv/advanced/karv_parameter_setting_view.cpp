/*
 * Sets up a read-only, whole-row table over its own model and passes each selection change on to
 * the parameter widget, which does the editing.
 */
#include "advanced/karv_parameter_setting_view.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "advanced/karv_parameter_widget.h"

KARV_PARAMETER_SETTING_VIEW::KARV_PARAMETER_SETTING_VIEW(KARV_PARAMETER_WIDGET* parameter_widget, QWidget* parent)
    : QTableView(parent), m_model(new QStandardItemModel(this)), m_parameter_widget(parameter_widget)
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    setShowGrid(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void KARV_PARAMETER_SETTING_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Passes only the newly selected ranges, not the whole selection; the widget asks the
    // selection model for the rest.
    m_parameter_widget->show_selection(selected);
    QTableView::selectionChanged(selected, deselected);
}
