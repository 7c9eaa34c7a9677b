#include "trigger/karv_completer_item_delegate.h"

KARV_COMPLETER_ITEM_DELEGATE::KARV_COMPLETER_ITEM_DELEGATE(QObject* parent) : QItemDelegate(parent)
{
}

QSize KARV_COMPLETER_ITEM_DELEGATE::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    if (karv_is_completer_category(index.data(Qt::DisplayRole).toString())) {
        size.rwidth() += 10;
    }
    return size;
}

bool karv_is_completer_category(const QString& entry)
{
    return entry == QLatin1String("state") || entry == QLatin1String("condition") ||
           entry == QLatin1String("counter") || entry == QLatin1String("flag");
}
