// Paints the entries of the state-flow editor's keyword pop-up; the category entries, which
// open a second list beside it, get a little more room.
#pragma once

#include <QItemDelegate>

class KARV_COMPLETER_ITEM_DELEGATE : public QItemDelegate {
    Q_OBJECT
public:
    explicit KARV_COMPLETER_ITEM_DELEGATE(QObject* parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// "state", "condition", "counter" and "flag".
bool karv_is_completer_category(const QString& entry);
