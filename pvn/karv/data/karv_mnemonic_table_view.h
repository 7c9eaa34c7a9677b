// The setup dialog's entry view: one row per entry of the current table (pattern, mnemonic)
// and a last "<<new>>" row; an edited cell is normalised and stored when its editor closes.
#pragma once

#include <QList>
#include <QStringList>
#include <QTableView>
#include <vector>

class QStandardItem;
class QStandardItemModel;
class KARV_MNEMONIC_DLG;

class KARV_MNEMONIC_TABLE_VIEW : public QTableView {
    Q_OBJECT
public:
    static constexpr int COLUMN_WIDTH = 140;

    KARV_MNEMONIC_TABLE_VIEW(QWidget* parent, KARV_MNEMONIC_DLG* dialog);
    ~KARV_MNEMONIC_TABLE_VIEW() override;

    QStandardItemModel* get_model() const { return m_model; }
    // The pattern a typed text stands for in a table of width n (column 0 edits; a symbol
    // edit in the "<<new>>" row gives the all-"X" pattern).
    static QString normalise_pattern(const QString& text, int width, bool symbol_column);
    // Replaces the rows by these texts (both lists as long), each row sized to its contents:
    // the rows on screen at once, the others as they come into view, so that a table of tens
    // of thousands of entries shows at once.
    void set_rows(const QStringList& patterns, const QStringList& symbols);
    // One row in at that place, or out, the others kept as they are.
    void insert_row(int row, const QString& pattern, const QString& symbol);
    void remove_row(int row);
    // Both columns and the vertical scroll bar: the dialog opens with the Mnemonic column in view.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void size_shown_rows();
    // Each column as wide as COLUMN_WIDTH or its header text, whichever is wider.
    void set_column_widths();

    QStandardItemModel* m_model;
    std::vector<bool> m_sized;  // per row: sized to its contents
    KARV_MNEMONIC_DLG* m_dialog;
};
