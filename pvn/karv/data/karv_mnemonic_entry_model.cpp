/*
 * Reads the entry texts from the shown table at each request, so the table must stay alive while
 * it is set here. Text from an editor is not written to the table: setData parks it for one cell,
 * data shows it in place of the entry, and take_text hands it over and frees the slot. Changes to
 * the table come from outside and reach the views through set_table, insert_entry, remove_entry or
 * entry_changed.
 */
#include "data/karv_mnemonic_entry_model.h"

#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_set.h"

KARV_MNEMONIC_ENTRY_MODEL::KARV_MNEMONIC_ENTRY_MODEL(QObject* parent) : QAbstractTableModel(parent) {}

KARV_MNEMONIC_ENTRY_MODEL::~KARV_MNEMONIC_ENTRY_MODEL() = default;

void KARV_MNEMONIC_ENTRY_MODEL::set_table(const KARV_MNEMONIC_SET* table)
{
    beginResetModel();
    m_table = table;
    // Row -1 matches no valid index, so text typed for the former table cannot show up in the new
    // one.
    m_typed_row = -1;
    endResetModel();
}

bool KARV_MNEMONIC_ENTRY_MODEL::is_entry(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && m_table != nullptr && index.row() < m_table->count;
}

// The change must add exactly one entry at that row, as rowCount reads the table's live count: 3
// entries give 4 rows before and must give 5 at endInsertRows. Parked text is dropped because its
// row may name another entry afterwards.
void KARV_MNEMONIC_ENTRY_MODEL::insert_entry(int row, const std::function<void()>& change)
{
    m_typed_row = -1;
    beginInsertRows(QModelIndex(), row, row);
    change();
    endInsertRows();
}

void KARV_MNEMONIC_ENTRY_MODEL::remove_entry(int row, const std::function<void()>& change)
{
    m_typed_row = -1;
    beginRemoveRows(QModelIndex(), row, row);
    change();
    endRemoveRows();
}

void KARV_MNEMONIC_ENTRY_MODEL::entry_changed(int row)
{
    emit dataChanged(index(row, 0), index(row, 1));
}

QString KARV_MNEMONIC_ENTRY_MODEL::take_text(const QModelIndex& index)
{
    if (!index.isValid() || index.row() != m_typed_row || index.column() != m_typed_column) {
        return stored_text(index.row(), index.column());
    }
    // Cleared before the signal, so that a view reading the cell in answer gets the stored text.
    m_typed_row = -1;
    emit dataChanged(index, index);
    return m_typed;
}

// With 3 entries, rows 0 to 2 read the table, row 3 is the new row, and row 4 or an invalid
// index's -1 gives an empty string.
QString KARV_MNEMONIC_ENTRY_MODEL::stored_text(int row, int column) const
{
    if (m_table == nullptr || row < 0 || row > m_table->count || column < 0 || column > 1) {
        return QString();
    }
    if (row == m_table->count) {
        return KARV_MNEMONIC_DLG::NEW_ROW;
    }
    const KARV_MNEMONIC_ENTRY* entry = m_table->entry_at(row);
    return column == 0 ? entry->pattern : entry->symbol;
}

int KARV_MNEMONIC_ENTRY_MODEL::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_table == nullptr ? 0 : m_table->count + 1;
}

int KARV_MNEMONIC_ENTRY_MODEL::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant KARV_MNEMONIC_ENTRY_MODEL::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    if (index.row() == m_typed_row && index.column() == m_typed_column) {
        return m_typed;
    }
    return stored_text(index.row(), index.column());
}

QVariant KARV_MNEMONIC_ENTRY_MODEL::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && (section == 0 || section == 1)) {
        return section == 0 ? QStringLiteral("Pattern") : QStringLiteral("Mnemonic");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags KARV_MNEMONIC_ENTRY_MODEL::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool KARV_MNEMONIC_ENTRY_MODEL::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::EditRole && role != Qt::DisplayRole)) {
        return false;
    }
    m_typed_row = index.row();
    m_typed_column = index.column();
    m_typed = value.toString();
    emit dataChanged(index, index);
    return true;
}
