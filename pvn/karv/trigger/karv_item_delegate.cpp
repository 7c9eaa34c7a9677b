/*
 * Hands the parent on to QStyledItemDelegate and overrides none of its editing.
 */
#include "trigger/karv_item_delegate.h"

KARV_ITEM_DELEGATE::KARV_ITEM_DELEGATE(QObject* parent) : QStyledItemDelegate(parent)
{
}
