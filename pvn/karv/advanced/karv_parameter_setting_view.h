// The parameter table of the object properties dialog: name, setting and whether the
// setting is configurable at runtime, one row per parameter of the working set.
#pragma once

#include <QTableView>

class KARV_PARAMETER_WIDGET;
class QStandardItemModel;

class KARV_PARAMETER_SETTING_VIEW : public QTableView {
    Q_OBJECT
public:
    // The role of the name cell that holds the parameter id (strings + 0x10000).
    static const int ID_ROLE = Qt::AccessibleTextRole;
    static const int STRING_ID_FLAG = 0x10000;

    KARV_PARAMETER_SETTING_VIEW(KARV_PARAMETER_WIDGET* parameter_widget, QWidget* parent);

    QStandardItemModel* get_model() const { return m_model; }

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    QStandardItemModel* m_model;
    KARV_PARAMETER_WIDGET* m_parameter_widget;
};
