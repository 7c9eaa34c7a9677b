/*
 * Builds the two-tab dialog and carries its edits back to the objects. Both tabs receive the
 * address of the same m_property. Each switch to the Parameters tab refreshes that tab, and of the
 * methods here only accept writes to the objects.
 */
#include "advanced/karv_object_properties_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "advanced/karv_general_widget.h"
#include "advanced/karv_object.h"
#include "advanced/karv_parameter_widget.h"

KARV_OBJECT_PROPERTIES_DLG::KARV_OBJECT_PROPERTIES_DLG(QWidget* parent, QList<KARV_OBJECT*>* objects,
                                                       WEND_DATA_MNEMONICS* mnemonics, bool insert,
                                                       KARV_LOCK_MODE lock_mode, bool power_up)
    : MALQ_DIALOG(parent), m_insert(insert), m_objects(objects)
{
    // The first object of the level decides which view the working set shows.
    m_property.m_parent = objects && !objects->isEmpty() ? objects->first() : nullptr;
    setWindowTitle(QStringLiteral("Object Properties"));

    auto* layout = new QVBoxLayout(this);
    m_tab_widget = new QTabWidget(this);
    m_tab_widget->setTabPosition(QTabWidget::North);
    m_tab_widget->setTabShape(QTabWidget::Triangular);
    layout->addWidget(m_tab_widget);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->addWidget(m_button_box);
    layout->addLayout(buttons);

    connect(m_button_box, SIGNAL(accepted()), this, SLOT(accept()));
    connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
    connect(m_button_box, SIGNAL(helpRequested()), this, SLOT(help_button_clicked()));

    // The general tab merges the selection, so it comes before the table fills.
    m_general_widget = new KARV_GENERAL_WIDGET(this, objects, &m_property, insert, lock_mode, power_up);
    m_parameter_widget = new KARV_PARAMETER_WIDGET(this, objects, &m_property, mnemonics, lock_mode, power_up);
    m_tab_widget->addTab(m_general_widget, QStringLiteral("General"));
    m_tab_widget->addTab(m_parameter_widget, QStringLiteral("Parameters"));
    // Must be connected before the index is set below: outside insert mode the move from tab 0 to
    // tab 1 emits currentChanged, and that signal leads to the first update_parameters call.
    connect(m_tab_widget, SIGNAL(currentChanged(int)), this, SLOT(on_tab_change(int)));

    if (m_insert) {
        m_button_box->button(QDialogButtonBox::Ok)->setEnabled(false);
        m_tab_widget->setCurrentIndex(0);
    } else {
        m_tab_widget->setCurrentIndex(1);
    }
}

// m_property is destroyed before the base class deletes the child widgets, so the tabs'
// destructors must not use it.
KARV_OBJECT_PROPERTIES_DLG::~KARV_OBJECT_PROPERTIES_DLG() = default;

void KARV_OBJECT_PROPERTIES_DLG::accept()
{
    // A null list is allowed and leaves nothing to copy; the dialog then just closes.
    if (m_objects) {
        for (KARV_OBJECT* object : *m_objects) {
            if (object->m_property.get_parameter(KARV_INT_SELECTED) == 1) {
                object->m_property.copy_set_values(m_property);
            }
        }
    }
    MALQ_DIALOG::accept();
}

void KARV_OBJECT_PROPERTIES_DLG::on_tab_change(int index)
{
    // Index 1 is the Parameters tab because of the addTab order in the constructor; reordering the
    // tabs means changing this test and both setCurrentIndex calls.
    if (index == 1) {
        m_parameter_widget->update_parameters();
    }
}
