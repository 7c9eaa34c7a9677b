// The Auto/Manual radio pair of one "Nodes Allocated:" row: forwards the choice to the
// row's node-allocation object. Button ids: 0 Auto, 1 Manual.
#pragma once

#include <QButtonGroup>

class KARV_NODE_ALLOCATION_IF;
class QSpinBox;

class KARV_ALLOCATION_TYPE_BUTTON_GROUP : public QButtonGroup {
    Q_OBJECT
public:
    KARV_ALLOCATION_TYPE_BUTTON_GROUP(QObject* parent, KARV_NODE_ALLOCATION_IF* allocation);

    // The row's spin box; the panel sets it right after making it, before any click.
    void set_spin_box(QSpinBox* spin_box) { m_spin_box = spin_box; }
    QSpinBox* get_spin_box() const { return m_spin_box; }

public slots:
    // User clicks only (idClicked): the panel's own setChecked calls never arrive here.
    void rbuttonclicked(int id);

private:
    KARV_NODE_ALLOCATION_IF* m_allocation;  // not owned
    QSpinBox* m_spin_box = nullptr;         // not owned
};
