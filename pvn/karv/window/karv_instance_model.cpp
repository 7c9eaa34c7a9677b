/*
 * Item flags are worked out at query time from one switch flag and the busy callback, so no row
 * stores lock state; set_switches_locked() changes that flag and tells the view.
 */
#include "window/karv_instance_model.h"

#include <utility>

KARV_INSTANCE_MODEL::KARV_INSTANCE_MODEL(std::function<bool(int)> busy, QObject* parent)
    : QStandardItemModel(parent), m_busy(std::move(busy))
{
}

Qt::ItemFlags KARV_INSTANCE_MODEL::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QStandardItemModel::flags(index);
    if (!index.isValid()) {
        return flags;
    }
    if (index.column() == COLUMN_ENABLED && m_switches_locked) {
        flags &= ~Qt::ItemIsEnabled;
    }
    if (index.column() == COLUMN_INSTANCE && !index.parent().isValid() && (flags & Qt::ItemIsEditable)) {
        const int instance = index.data(INSTANCE_INDEX_ROLE).toInt();
        // A power-up view sits at the index after its instance: a row for instance 4 with a child
        // asks about 4 and 5.
        if (m_busy(instance) || (hasChildren(index) && m_busy(instance + 1))) {
            flags &= ~Qt::ItemIsEditable;
        }
    }
    return flags;
}

void KARV_INSTANCE_MODEL::set_switches_locked(bool locked)
{
    if (m_switches_locked == locked) {
        return;
    }
    m_switches_locked = locked;
    if (rowCount() > 0) {
        emit dataChanged(index(0, COLUMN_ENABLED), index(rowCount() - 1, COLUMN_ENABLED));
    }
}
