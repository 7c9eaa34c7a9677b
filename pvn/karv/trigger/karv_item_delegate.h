// The delegate of the flag and counter lists: cells are edited as plain text.
#pragma once

#include <QStyledItemDelegate>

class KARV_ITEM_DELEGATE : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KARV_ITEM_DELEGATE(QObject* parent = nullptr);
};
