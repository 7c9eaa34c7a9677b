// Paints the entries of the state-flow editor's pop-ups; the category entries, which open a
// second list beside it, get a little more room. A pop-up never takes more than half the
// screen, so an entry cut with "..." gives its whole text as its tool tip.
#pragma once

#include <QItemDelegate>

class KARV_COMPLETER_ITEM_DELEGATE : public QItemDelegate {
    Q_OBJECT
public:
    explicit KARV_COMPLETER_ITEM_DELEGATE(QObject* parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// "state", "condition", "counter" and "flag".
bool karv_is_completer_category(const QString& entry);
