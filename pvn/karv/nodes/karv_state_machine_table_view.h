// The state-machine finder's table: one row per machine with the mnemonic table name that
// accepting would use, or the status saying why the row cannot be taken.
#pragma once

#include <QTableView>

class QStandardItemModel;
class KARV_STATE_MACHINE_DLG;

class KARV_STATE_MACHINE_TABLE_VIEW : public QTableView {
    Q_OBJECT
public:
    KARV_STATE_MACHINE_TABLE_VIEW(QWidget* parent, KARV_STATE_MACHINE_DLG* dialog);
    ~KARV_STATE_MACHINE_TABLE_VIEW() override;

    QStandardItemModel* get_model() const { return m_model; }
    // Empties the model and sets the two headers and their widths again.
    void reset_model();

    static constexpr int COLUMN_WIDTH = 300;

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Shows the registers of a machine cell, or the states of a table cell, as tool tip.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QStandardItemModel* m_model;
    KARV_STATE_MACHINE_DLG* m_dialog;
};
