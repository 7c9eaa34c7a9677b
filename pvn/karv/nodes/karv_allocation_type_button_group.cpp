/*
 * Passes a click on Auto or Manual to the row's allocation object as one number, where 0 stands
 * for Auto, and enables the spin box to match.
 */
#include "nodes/karv_allocation_type_button_group.h"

#include <QSpinBox>

#include "core/karv_enum.h"
#include "nodes/karv_node_allocation_if.h"
#include "core/karv_tx_manager.h"

KARV_ALLOCATION_TYPE_BUTTON_GROUP::KARV_ALLOCATION_TYPE_BUTTON_GROUP(QObject* parent,
                                                                     KARV_NODE_ALLOCATION_IF* allocation)
    : QButtonGroup(parent), m_allocation(allocation)
{
    connect(this, &QButtonGroup::idClicked, this,
            &KARV_ALLOCATION_TYPE_BUTTON_GROUP::rbuttonclicked);
}

void KARV_ALLOCATION_TYPE_BUTTON_GROUP::rbuttonclicked(int id)
{
    if (id == 0) {
        m_spin_box->setEnabled(false);
        // The node views repaint their allocation marks.
        emit m_allocation->get_tx_manager()->updated(nullptr, KARV_HINT_VIEW);
        m_allocation->manual_input_changed(0);
    } else if (id == 1) {
        m_spin_box->setEnabled(true);
        // The value already in the box is sent at once, so the switch to Manual counts before the
        // user edits it.
        m_allocation->manual_input_changed(m_spin_box->value());
    }
}
