// The setup dialog's entry view: one row per entry of the current table (pattern, mnemonic)
// and a last "<<new>>" row; an edited cell is normalised and stored when its editor closes.
#pragma once

#include <QTableView>

#include "data/karv_mnemonic_entry_model.h"

class KARV_MNEMONIC_DLG;

class KARV_MNEMONIC_TABLE_VIEW : public QTableView {
    Q_OBJECT
public:
    static constexpr int COLUMN_WIDTH = 140;

    KARV_MNEMONIC_TABLE_VIEW(QWidget* parent, KARV_MNEMONIC_DLG* dialog);
    ~KARV_MNEMONIC_TABLE_VIEW() override;

    KARV_MNEMONIC_ENTRY_MODEL* get_model() const { return m_model; }
    // The pattern a typed text stands for in a table of width n (column 0 edits; a symbol
    // edit in the "<<new>>" row gives the all-"X" pattern).
    static QString normalise_pattern(const QString& text, int width, bool symbol_column);
    // Shows the table's entries and the "<<new>>" row (no rows without a table), every row
    // as high as one line of text, so that a table of any size shows at once.
    void show_table(const KARV_MNEMONIC_SET* table);
    // Both columns and the vertical scroll bar: the dialog opens with the Mnemonic column in view.
    QSize sizeHint() const override;

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Each column as wide as COLUMN_WIDTH or its header text, whichever is wider.
    void set_column_widths();

    KARV_MNEMONIC_ENTRY_MODEL* m_model;
    KARV_MNEMONIC_DLG* m_dialog;
};
