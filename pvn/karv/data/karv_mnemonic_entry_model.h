// The setup dialog's entry table as a model: one row per entry of the shown table (pattern,
// mnemonic), read from the dialog's list when asked, and a last "<<new>>" row. An entry going
// in or out tells the views that one row alone, so that a step beside a large table costs
// what the row touches.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>

struct KARV_MNEMONIC_SET;

class KARV_MNEMONIC_ENTRY_MODEL : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KARV_MNEMONIC_ENTRY_MODEL(QObject* parent = nullptr);
    ~KARV_MNEMONIC_ENTRY_MODEL() override;

    // Shows that table (no rows at all without one); the views take the whole table again.
    void set_table(const KARV_MNEMONIC_SET* table);
    const KARV_MNEMONIC_SET* get_table() const { return m_table; }
    // The row of an entry, not the "<<new>>" row.
    bool is_entry(const QModelIndex& index) const;

    // An entry of the shown table goes in at that row or out of it: `change` makes the change
    // to the list between the views' notices.
    void insert_entry(int row, const std::function<void()>& change);
    void remove_entry(int row, const std::function<void()>& change);
    // The entry at that row took other texts.
    void entry_changed(int row);
    // The text set into the cell since it was last taken, or else what the cell shows; the
    // cell shows its entry again.
    QString take_text(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Keeps the text for the cell until the edit ends (take_text): the list takes it then,
    // normalised.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QString stored_text(int row, int column) const;

    const KARV_MNEMONIC_SET* m_table = nullptr;
    // The cell an editor set text into, and that text.
    int m_typed_row = -1;
    int m_typed_column = 0;
    QString m_typed;
};
