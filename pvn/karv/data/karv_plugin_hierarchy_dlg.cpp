/*
 * Shows a list of names and copies the selected one to the caller's string. OK is disabled until
 * something is selected; a double click accepts as well. The string is written at every selection
 * change, not on OK, so it may have changed even after Cancel and the caller has to look at the
 * dialog's result.
 */
#include "data/karv_plugin_hierarchy_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

KARV_PLUGIN_HIERARCHY_DLG::KARV_PLUGIN_HIERARCHY_DLG(const QStringList& names, QString* chosen)
    : MALQ_DIALOG(nullptr, Qt::WindowFlags()), m_chosen(chosen)
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->addItems(names);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Horizontal, this);
    layout->addWidget(buttons);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &KARV_PLUGIN_HIERARCHY_DLG::on_selection_changed);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
}

void KARV_PLUGIN_HIERARCHY_DLG::on_selection_changed()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    m_ok->setEnabled(!selected.isEmpty());
    // A null chosen is allowed and stores nothing; otherwise the string must outlive the dialog.
    if (!selected.isEmpty() && m_chosen) {
        *m_chosen = selected.first()->text();
    }
}
