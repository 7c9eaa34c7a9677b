#include "data/karv_mnemonic_table_view.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>

#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_entry_model.h"

KARV_MNEMONIC_TABLE_VIEW::KARV_MNEMONIC_TABLE_VIEW(QWidget* parent, KARV_MNEMONIC_DLG* dialog)
    : QTableView(parent), m_model(new KARV_MNEMONIC_ENTRY_MODEL(this)), m_dialog(dialog)
{
    // Rows are never sized one by one: a row going in or out beside a large table then moves
    // no sizes of the others.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    show_table(nullptr);
    setShowGrid(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(2);
}

KARV_MNEMONIC_TABLE_VIEW::~KARV_MNEMONIC_TABLE_VIEW() = default;

QString KARV_MNEMONIC_TABLE_VIEW::normalise_pattern(const QString& text, int width, bool symbol_column)
{
    QString kept;
    if (!symbol_column) {
        // "L" goes too, although the legend shows it: patterns keep these letters only.
        for (const QChar c : text.toUpper()) {
            if (QStringLiteral("01HFRXE").contains(c)) {
                kept += c;
            }
        }
    }
    if (symbol_column || kept.size() > width) {
        return QString(width, QLatin1Char('X'));
    }
    return QString(width - kept.size(), QLatin1Char('0')) + kept;
}

void KARV_MNEMONIC_TABLE_VIEW::show_table(const KARV_MNEMONIC_SET* table)
{
    // The height of a one-line row, measured on a model of one row: every row has it.
    QStandardItemModel probe(0, 2);
    probe.appendRow({new QStandardItem(KARV_MNEMONIC_DLG::NEW_ROW), new QStandardItem(KARV_MNEMONIC_DLG::NEW_ROW)});
    setModel(&probe);
    set_column_widths();
    resizeRowToContents(0);
    verticalHeader()->setDefaultSectionSize(rowHeight(0));
    m_model->set_table(table);
    setModel(m_model);
    set_column_widths();
}

void KARV_MNEMONIC_TABLE_VIEW::set_column_widths()
{
    for (int column = 0; column < 2; ++column) {
        setColumnWidth(column, qMax(COLUMN_WIDTH, horizontalHeader()->sectionSizeHint(column)));
    }
}

QSize KARV_MNEMONIC_TABLE_VIEW::sizeHint() const
{
    const QSize size = QTableView::sizeHint();
    const int columns = horizontalHeader()->length() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    return QSize(qMax(size.width(), columns), size.height());
}

void KARV_MNEMONIC_TABLE_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return;
    }
    m_dialog->get_delete_entry_button()->setEnabled(!selected.isEmpty() && m_model->is_entry(current));
    QTableView::selectionChanged(selected, deselected);
}

void KARV_MNEMONIC_TABLE_VIEW::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex index = currentIndex();
    KARV_MNEMONIC_SET* table = m_dialog->get_current_table();
    // The cell is read whether the edit was committed or not, so a cancelled pattern edit is
    // normalised as well.
    const QString text = index.isValid() ? m_model->take_text(index) : QString();
    if (index.isValid() && table != nullptr && text != KARV_MNEMONIC_DLG::NEW_ROW) {
        const int row = index.row();
        const bool symbol_column = index.column() == 1;
        const QString pattern = normalise_pattern(text, table->width, symbol_column);
        if (row == table->count) {
            // The entry takes its row among the others; this row is the "<<new>>" one again.
            if (symbol_column) {
                m_dialog->insert_entry(table, pattern, text, table->width);
            } else {
                m_dialog->insert_entry(table, pattern, KARV_MNEMONIC_DLG::ENTER_SYMBOL, table->width);
            }
        } else if (const KARV_MNEMONIC_ENTRY* entry = table->entry_at(row)) {
            if (symbol_column) {
                const QString symbol = text.isEmpty() ? KARV_MNEMONIC_DLG::ENTER_SYMBOL : text;
                m_dialog->change_entry(table, row, entry->pattern, symbol);
            } else {
                m_dialog->change_entry(table, row, pattern, entry->symbol);
            }
        }
    }
    QTableView::closeEditor(editor, hint);
}
