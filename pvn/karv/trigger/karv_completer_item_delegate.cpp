/*
 * Sizes the pop-up entries and answers their tool tip requests: a category entry is made 10 pixels
 * wider, and a tool tip over a valid entry shows its full display text. Other help events, and
 * requests beside the entries, go to QItemDelegate.
 */
#include "trigger/karv_completer_item_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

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

bool KARV_COMPLETER_ITEM_DELEGATE::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
    return true;
}

bool karv_is_completer_category(const QString& entry)
{
    // The whole text must match, case included, so a name such as "state1" is no category.
    return entry == QLatin1String("state") || entry == QLatin1String("condition") ||
           entry == QLatin1String("counter") || entry == QLatin1String("flag");
}
