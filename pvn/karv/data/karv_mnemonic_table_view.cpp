#include "data/karv_mnemonic_table_view.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>

#include "data/karv_mnemonic_dlg.h"

KARV_MNEMONIC_TABLE_VIEW::KARV_MNEMONIC_TABLE_VIEW(QWidget* parent, KARV_MNEMONIC_DLG* dialog)
    : QTableView(parent), m_model(new QStandardItemModel(0, 2, this)), m_dialog(dialog)
{
    setModel(m_model);
    set_rows({}, {});
    setShowGrid(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(2);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &KARV_MNEMONIC_TABLE_VIEW::size_shown_rows);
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

void KARV_MNEMONIC_TABLE_VIEW::set_rows(const QStringList& patterns, const QStringList& symbols)
{
    // The height of a one-line row, measured on a model of one row: rows come in at that
    // height, and only rows with taller contents change when they are sized.
    QStandardItemModel probe(0, 2);
    probe.appendRow({new QStandardItem(KARV_MNEMONIC_DLG::NEW_ROW), new QStandardItem(KARV_MNEMONIC_DLG::NEW_ROW)});
    setModel(&probe);
    set_column_widths();
    resizeRowToContents(0);
    const int height = rowHeight(0);
    // Filled while no view watches: cell by cell each one knows its place, so that a large
    // table is filled and later dropped in linear time.
    setModel(nullptr);
    verticalHeader()->setDefaultSectionSize(height);
    m_model->setColumnCount(2);
    const int rows = patterns.size();
    // The cells already there take the new texts: dropping tens of thousands of cells and
    // making them again costs far more than the texts.
    const int kept = qMin(rows, m_model->rowCount());
    for (int row = 0; row < kept; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QString& text = (column == 0 ? patterns : symbols).at(row);
            if (QStandardItem* item = m_model->item(row, column)) {
                item->setText(text);
            } else {
                m_model->setItem(row, column, new QStandardItem(text));
            }
        }
    }
    if (m_model->rowCount() > rows) {
        m_model->removeRows(rows, m_model->rowCount() - rows);
    }
    m_model->setRowCount(rows);
    for (int row = kept; row < rows; ++row) {
        m_model->setItem(row, 0, new QStandardItem(patterns.at(row)));
        m_model->setItem(row, 1, new QStandardItem(symbols.at(row)));
    }
    m_model->setHorizontalHeaderLabels({QStringLiteral("Pattern"), QStringLiteral("Mnemonic")});
    setModel(m_model);
    set_column_widths();
    m_sized.assign(static_cast<size_t>(m_model->rowCount()), false);
    size_shown_rows();
}

void KARV_MNEMONIC_TABLE_VIEW::insert_row(int row, const QString& pattern, const QString& symbol)
{
    m_model->insertRow(row, {new QStandardItem(pattern), new QStandardItem(symbol)});
    m_sized.insert(m_sized.begin() + row, false);
    size_shown_rows();
}

void KARV_MNEMONIC_TABLE_VIEW::remove_row(int row)
{
    m_model->removeRow(row);
    m_sized.erase(m_sized.begin() + row);
    size_shown_rows();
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

void KARV_MNEMONIC_TABLE_VIEW::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    size_shown_rows();
}

void KARV_MNEMONIC_TABLE_VIEW::size_shown_rows()
{
    // While set_rows has the view on its probe or on nothing, a resize would size the
    // table's rows against another model.
    if (model() != m_model) {
        return;
    }
    const int rows = m_model->rowCount();
    m_sized.resize(static_cast<size_t>(rows), false);
    const int bottom = viewport()->height();
    for (int row = qMax(0, rowAt(0)); row < rows && rowViewportPosition(row) < bottom; ++row) {
        if (!m_sized[static_cast<size_t>(row)]) {
            m_sized[static_cast<size_t>(row)] = true;
            resizeRowToContents(row);
        }
    }
}

void KARV_MNEMONIC_TABLE_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const QStandardItem* current = m_model->itemFromIndex(currentIndex());
    if (current == nullptr) {
        return;
    }
    m_dialog->get_delete_entry_button()->setEnabled(!selected.isEmpty() &&
                                                    current->text() != KARV_MNEMONIC_DLG::NEW_ROW);
    QTableView::selectionChanged(selected, deselected);
}

void KARV_MNEMONIC_TABLE_VIEW::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex index = currentIndex();
    QStandardItem* item = m_model->itemFromIndex(index);
    KARV_MNEMONIC_SET* table = m_dialog->get_current_table();
    // The cell is read whether the edit was committed or not, so a cancelled pattern edit is
    // normalised as well.
    if (item != nullptr && table != nullptr && item->text() != KARV_MNEMONIC_DLG::NEW_ROW) {
        const QString text = item->text();
        const int row = index.row();
        const bool symbol_column = index.column() == 1;
        const QString pattern = normalise_pattern(text, table->width, symbol_column);
        if (row == table->count) {
            // The entry takes its row among the others; this row is the "<<new>>" one again.
            item->setText(KARV_MNEMONIC_DLG::NEW_ROW);
            if (symbol_column) {
                m_dialog->insert_entry(table, pattern, text, table->width);
            } else {
                m_dialog->insert_entry(table, pattern, KARV_MNEMONIC_DLG::ENTER_SYMBOL, table->width);
            }
        } else if (const KARV_MNEMONIC_ENTRY* entry = table->entry_at(row)) {
            if (symbol_column) {
                const QString symbol = text.isEmpty() ? KARV_MNEMONIC_DLG::ENTER_SYMBOL : text;
                m_dialog->change_entry(table, row, entry->pattern, symbol);
                item->setText(symbol);
            } else {
                m_dialog->change_entry(table, row, pattern, entry->symbol);
                item->setText(pattern);
            }
        }
    }
    QTableView::closeEditor(editor, hint);
}
