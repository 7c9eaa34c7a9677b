/*
 * Shows the working set's parameters as table rows and edits the selected one through a combo box
 * and a check box. fill_parameter_table stores a parameter id in each name cell, and the other
 * methods decode it to find the entry behind a row. A selection change reaches show_selection,
 * which loads the editor with signals blocked; user edits then come back through the slots, which
 * write to both the table cell and m_property. Resets use the same row code, with a
 * default-constructed property as the source. The power-up view and the lock mode limit what can
 * be changed.
 */
#include "advanced/karv_parameter_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "advanced/karv_object.h"
#include "advanced/karv_object_properties_dlg.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_parameter_setting_view.h"
#include "advanced/karv_property.h"
#include "wend_data_mnemonics.h"
#include "wend_data_mnemonics_table.h"
#include "pvnq_name_list.h"

namespace {
// The display format value stored alongside a mnemonic table name; it must stay the index of the
// binary entry in the format's name list.
const int RADIX_BINARY = 3;
// Pixel widths by column, 446 in total; with the 24 added in the constructor the table is at least
// 470 wide.
const int COLUMN_WIDTHS[] = {161, 139, 146};

// Format names and mnemonic table names share one combo box, and this lookup tells them apart: a
// result below zero means the text names no format.
bool is_radix_name(const QString& text)
{
    return karv_find_value_name(KARV_INT_DISPLAY_FORMAT, text) >= 0;
}
}  // namespace

KARV_PARAMETER_WIDGET::KARV_PARAMETER_WIDGET(KARV_OBJECT_PROPERTIES_DLG* dialog, QList<KARV_OBJECT*>* objects,
                                             KARV_PROPERTY* property, WEND_DATA_MNEMONICS* mnemonics,
                                             KARV_LOCK_MODE lock_mode, bool power_up)
    : QWidget(dialog),
      m_power_up(power_up),
      m_lock_mode(lock_mode),
      m_objects(objects),
      m_property(property),
      m_mnemonics(mnemonics),
      m_dialog(dialog)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Parameter"), this);
    auto* grid = new QGridLayout(group);
    m_value_label = new QLabel(QStringLiteral("Bus Name"), group);
    // A setting may be a table's or a state's long name: the list never widens the dialog.
    m_setting_combo = new PVNQ_NAME_LIST(group);
    m_setting_combo->setEditable(true);
    m_setting_combo->setInsertPolicy(QComboBox::NoInsert);
    m_configurable_check = new QCheckBox(QStringLiteral("&Allow this setting to be configurable at runtime"), group);
    m_description = new QTextEdit(group);
    m_description->setReadOnly(true);
    m_description->setFixedHeight(60);
    QPalette description_palette = m_description->palette();
    // Paints the read-only text on the window's colour, so that it does not look like an input
    // field.
    description_palette.setColor(QPalette::Base, description_palette.color(QPalette::Window));
    m_description->setPalette(description_palette);
    if (m_power_up) {
        QPalette combo_palette = m_setting_combo->palette();
        combo_palette.setColor(QPalette::Active, QPalette::Base, QColor(153, 204, 255));
        m_setting_combo->setPalette(combo_palette);
    }
    grid->addWidget(new QLabel(QStringLiteral("Name:"), group), 0, 0);
    grid->addWidget(m_value_label, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Setting:"), group), 1, 0);
    grid->addWidget(m_setting_combo, 1, 1);
    grid->addWidget(m_configurable_check, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), group), 3, 0, Qt::AlignTop);
    grid->addWidget(m_description, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    m_reset_button = new QPushButton(QStringLiteral("&Reset"), this);
    m_reset_all_button = new QPushButton(QStringLiteral("Reset &All"), this);
    m_reset_button->setFixedWidth(75);
    m_reset_all_button->setFixedWidth(75);
    buttons->addWidget(new QLabel(QStringLiteral(" Existing parameter settings:"), this));
    buttons->addStretch();
    buttons->addWidget(m_reset_button);
    buttons->addWidget(m_reset_all_button);
    layout->addLayout(buttons);
    // Created after the editor and the buttons, because a selection change in this table makes
    // show_selection write to them.
    m_table = new KARV_PARAMETER_SETTING_VIEW(this, this);
    // Room for the three columns beside a vertical bar.
    m_table->setMinimumWidth(COLUMN_WIDTHS[0] + COLUMN_WIDTHS[1] + COLUMN_WIDTHS[2] + 24);
    layout->addWidget(m_table, 1);

    connect(m_setting_combo, SIGNAL(currentIndexChanged(int)), this, SLOT(on_setting_combo_changed(int)));
    connect(m_setting_combo, SIGNAL(editTextChanged(const QString&)), this,
            SLOT(on_setting_combo_edit_text_changed(const QString&)));
    connect(m_reset_button, SIGNAL(clicked()), this, SLOT(on_reset_button()));
    connect(m_reset_all_button, SIGNAL(clicked()), this, SLOT(on_reset_all_button()));
    connect(m_configurable_check, SIGNAL(stateChanged(int)), this, SLOT(on_parameter_configurable_check(int)));
    // The slots that store edits ignore signals until this is set, so it must stay the last step.
    m_initialised = true;
}

int KARV_PARAMETER_WIDGET::row_parameter(int row, bool* is_string) const
{
    // Strings and integers number their ids separately, so a flag bit keeps them apart: 0x10002
    // decodes to string 2, and plain 2 to integer 2.
    const int id = m_table->get_model()->index(row, NAME_COLUMN).data(KARV_PARAMETER_SETTING_VIEW::ID_ROLE).toInt();
    *is_string = (id & KARV_PARAMETER_SETTING_VIEW::STRING_ID_FLAG) != 0;
    return id & ~KARV_PARAMETER_SETTING_VIEW::STRING_ID_FLAG;
}

int KARV_PARAMETER_WIDGET::row_value_set(bool is_string, int id) const
{
    // A parameter without its own power-up value, or a constant's, is one value for both
    // triggers: the power-up view shows (and keeps) the normal one.
    const KARV_PARAMETER_DESCRIPTOR& descriptor = is_string ? karv_string_descriptor(id) : karv_int_descriptor(id);
    // A configurable entry of 0 means runtime configurable, and any other value means constant.
    const bool constant = descriptor.follows_configurable && m_property->m_ints[KARV_INT_CONFIGURABLE].value != 0;
    return m_power_up && descriptor.has_power_up_copy && !constant ? KARV_PROPERTY_POWER_UP : KARV_PROPERTY_NORMAL;
}

int KARV_PARAMETER_WIDGET::lowest_selected_row() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // Stays -1 when nothing is selected, which callers must check before using it as a row.
    int lowest = -1;
    for (const QModelIndex& index : rows) {
        lowest = lowest < 0 ? index.row() : std::min(lowest, index.row());
    }
    return lowest;
}

void KARV_PARAMETER_WIDGET::fill_parameter_table()
{
    QStandardItemModel* model = m_table->get_model();
    // clear also drops the header items, so labels, alignment and widths have to be set again on
    // each fill.
    model->clear();
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Setting"), QStringLiteral("Configurable at Runtime")});
    for (int column = 0; column < 3; ++column) {
        model->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setColumnWidth(column, COLUMN_WIDTHS[column]);
    }
    // The model takes ownership of the items. The setting and configurable cells stay empty until
    // reset_rows writes them.
    auto add_row = [model](const char* name, int id) {
        auto* name_item = new QStandardItem(QString::fromLatin1(name));
        name_item->setData(id, KARV_PARAMETER_SETTING_VIEW::ID_ROLE);
        model->appendRow({name_item, new QStandardItem, new QStandardItem});
    };
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        if (m_property->has_string_parameter(id)) {
            add_row(karv_string_descriptor(id).display_name, id + KARV_PARAMETER_SETTING_VIEW::STRING_ID_FLAG);
        }
    }
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        if (m_property->has_int_parameter(id)) {
            add_row(karv_int_descriptor(id).display_name, id);
        }
    }
    m_table->resizeRowsToContents();
}

void KARV_PARAMETER_WIDGET::update_parameters()
{
    fill_parameter_table();
    // The working set is its own source here: this fills the cells, and all rows are written
    // whatever the lock mode.
    reset_rows(*m_property, true, false);
    if (m_table->get_model()->rowCount() == 0) {
        clear_editor(QStringLiteral("No Parameters"));
        m_reset_button->setEnabled(false);
        m_reset_all_button->setEnabled(false);
        return;
    }
    m_configurable_check->setEnabled(m_lock_mode == KARV_LOCK_MODE_ALL && !m_power_up);
    // Selecting the row calls show_selection, which loads the editor and sets the final state of
    // the check box, so the table must be filled first.
    m_table->selectRow(0);
    m_reset_button->setEnabled(true);
    m_reset_all_button->setEnabled(true);
}

void KARV_PARAMETER_WIDGET::clear_editor(const QString& label)
{
    // Without the blockers, emptying the combo box would fire editTextChanged and store an empty
    // setting in the lowest selected row.
    const QSignalBlocker combo_blocker(m_setting_combo);
    const QSignalBlocker check_blocker(m_configurable_check);
    m_value_label->setText(label);
    m_setting_combo->clear();
    m_setting_combo->setEnabled(false);
    m_configurable_check->setChecked(false);
    m_configurable_check->setEnabled(false);
    m_description->clear();
}

// runtime tells whether the row follows the configurable entry at all. Such a row is changeable
// while that entry is 0; other rows are changeable when they have a power-up copy. In the power-up
// view a lesser lock mode makes every row unchangeable.
void KARV_PARAMETER_WIDGET::get_configurable_state(int row, bool* changeable, bool* runtime)
{
    bool is_string = false;
    const int id = row_parameter(row, &is_string);
    const KARV_PARAMETER_DESCRIPTOR& descriptor = is_string ? karv_string_descriptor(id) : karv_int_descriptor(id);
    *runtime = descriptor.follows_configurable;
    if (descriptor.follows_configurable) {
        *changeable = m_property->m_ints[KARV_INT_CONFIGURABLE].value == 0;
    } else {
        *changeable = descriptor.has_power_up_copy;
    }
    if (m_power_up) {
        *changeable = *changeable && m_lock_mode == KARV_LOCK_MODE_ALL;
    }
}

void KARV_PARAMETER_WIDGET::get_configurable_text(int row, QString* text)
{
    bool is_string = false;
    const int id = row_parameter(row, &is_string);
    const KARV_PARAMETER_DESCRIPTOR& descriptor = is_string ? karv_string_descriptor(id) : karv_int_descriptor(id);
    const char* name = nullptr;
    // The power-up view shows one fixed name in each row; in the normal view the name follows the
    // same descriptor rules as get_configurable_state, without regard to the lock mode.
    if (m_power_up) {
        name = KARV_RUNTIME_ALWAYS_NEVER_NAMES[1];
    } else if (descriptor.follows_configurable) {
        name = KARV_RUNTIME_YES_NO_NAMES[m_property->m_ints[KARV_INT_CONFIGURABLE].value == 0 ? 0 : 1];
    } else {
        name = KARV_RUNTIME_ALWAYS_NEVER_NAMES[descriptor.has_power_up_copy ? 0 : 1];
    }
    *text = QString::fromLatin1(name);
}

void KARV_PARAMETER_WIDGET::restore_row_value(int row, QString* text, const KARV_PROPERTY& source)
{
    bool is_string = false;
    const int id = row_parameter(row, &is_string);
    // The source is read through an explicit value set, so it needs no parent object; the writes
    // use the current view and may need one.
    const int set = row_value_set(is_string, id);
    text->clear();
    if (is_string) {
        source.get_string_value_text(id, *text, set);
        m_property->set_string_value(id, *text, KARV_PROPERTY_CURRENT);
        return;
    }
    if (id == KARV_INT_DISPLAY_FORMAT) {
        QString table;
        source.get_string_value_text(KARV_STRING_MNEMONIC_TABLE, table, row_value_set(true, KARV_STRING_MNEMONIC_TABLE));
        // A mnemonic table name takes the place of the format name. The stored radix number
        // changes only if that name is also a format name.
        if (!table.isEmpty()) {
            *text = table;
            KARV_INT_ENTRY& radix = m_property->int_entry(id, KARV_PROPERTY_CURRENT);
            radix.blank = false;
            const int value = karv_find_value_name(id, table);
            if (value >= 0) {
                radix.value = value;
            }
            return;
        }
    }
    // False means the source has no valid value; the cell then stays empty and the working set is
    // left alone.
    if (source.get_int_value_text(id, *text, set)) {
        m_property->set_int_value_text(id, *text, KARV_PROPERTY_CURRENT);
    }
}

void KARV_PARAMETER_WIDGET::reset_rows(const KARV_PROPERTY& source, bool all_rows, bool only_changeable)
{
    QStandardItemModel* model = m_table->get_model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!all_rows && !m_table->selectionModel()->isRowSelected(row, QModelIndex())) {
            continue;
        }
        bool changeable = false;
        bool runtime = false;
        get_configurable_state(row, &changeable, &runtime);
        if (only_changeable && !changeable) {
            continue;
        }
        QString text;
        restore_row_value(row, &text, source);
        model->item(row, SETTING_COLUMN)->setText(text);
        get_configurable_text(row, &text);
        model->item(row, CONFIGURABLE_COLUMN)->setText(text);
    }
}

QString KARV_PARAMETER_WIDGET::mnemonic_item_text(int entry) const
{
    QString table_name;
    m_property->get_string_value_text(KARV_STRING_MNEMONIC_TABLE, table_name, KARV_PROPERTY_CURRENT);
    const WEND_DATA_MNEMONICS_TABLE* table =
        m_mnemonics && !table_name.isEmpty() ? m_mnemonics->find_table(table_name.toUtf8().constData()) : nullptr;
    // An entry past the end gives an empty string, which the callers use to stop their loops; a
    // valid entry contains the separator and so is never empty.
    if (!table || entry < 0 || entry >= table->get_num_entries()) {
        return QString();
    }
    const char* pattern = table->get_entry_pattern(entry);
    const char* symbol = table->get_first_symbol(pattern);
    return QString::fromUtf8(pattern) + QStringLiteral(" : ") + QString::fromUtf8(symbol ? symbol : "");
}

void KARV_PARAMETER_WIDGET::fill_setting_combo(int row)
{
    bool is_string = false;
    const int id = row_parameter(row, &is_string);
    const QString setting = m_table->get_model()->item(row, SETTING_COLUMN)->text();
    QStringList items;
    int current = -1;
    if (is_string && id == KARV_STRING_BUS_VALUE) {
        for (int entry = 0;; ++entry) {
            const QString item = mnemonic_item_text(entry);
            if (item.isEmpty()) {
                break;
            }
            // The cell holds the symbol alone: for "0101 : IDLE" the part after the separator is
            // "IDLE". When symbols repeat, the first match is chosen.
            if (item.section(QStringLiteral(" : "), 1) == setting && current < 0) {
                current = entry;
            }
            items << item;
        }
    } else if (!is_string) {
        for (int value = 0; value < karv_value_name_count(id); ++value) {
            items << QString::fromLatin1(karv_value_name(id, value));
        }
        if (id == KARV_INT_DISPLAY_FORMAT && m_mnemonics) {
            for (int i = 0; i < m_mnemonics->get_num_tables(); ++i) {
                items << QString::fromUtf8(m_mnemonics->get_table(i)->get_name());
            }
        }
    }
    m_setting_combo->addItems(items);
    if (current < 0) {
        current = m_setting_combo->findText(setting, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // A parameter without a list of names gets its present setting as the one item.
    if (m_setting_combo->count() == 0) {
        m_setting_combo->addItem(setting);
        current = 0;
    }
    m_setting_combo->setCurrentIndex(current);
    // A setting outside the list, such as a typed value, has no index and is shown as edit text.
    if (current < 0) {
        m_setting_combo->setEditText(setting);
    }
}

void KARV_PARAMETER_WIDGET::show_selection(const QItemSelection& selected)
{
    if (selected.isEmpty()) {
        clear_editor(QStringLiteral("No Selection"));
        m_reset_button->setEnabled(false);
        return;
    }
    m_reset_button->setEnabled(true);
    // size counts ranges, not rows: dragging over rows 2 to 4 gives one range and loads row 2, if
    // nothing above it is selected.
    if (selected.size() > 1) {
        clear_editor(QStringLiteral("Multiple Items"));
        return;
    }
    // The view's selection model does not hold the new range yet: take the lowest of both.
    int row = selected.first().top();
    const int earlier = lowest_selected_row();
    if (earlier >= 0) {
        row = std::min(row, earlier);
    }
    bool is_string = false;
    const int id = row_parameter(row, &is_string);
    // Loading the editor must not look like a user edit, or the slots would write the half-filled
    // combo box back to a row.
    const QSignalBlocker combo_blocker(m_setting_combo);
    const QSignalBlocker check_blocker(m_configurable_check);
    m_value_label->setText(m_table->get_model()->item(row, NAME_COLUMN)->text());
    m_setting_combo->setEnabled(true);
    m_setting_combo->clear();
    m_description->setPlainText(karv_parameter_help_text(is_string, id));
    fill_setting_combo(row);
    bool changeable = false;
    bool runtime = false;
    get_configurable_state(row, &changeable, &runtime);
    // The box can be used only in the normal view under KARV_LOCK_MODE_ALL, and only on rows that
    // follow the configurable entry; elsewhere it just shows the state.
    m_configurable_check->setEnabled(runtime && m_lock_mode == KARV_LOCK_MODE_ALL && !m_power_up);
    m_configurable_check->setChecked(changeable);
    // Under a lesser lock mode or in the power-up view, only changeable rows keep an editable
    // setting.
    if ((m_lock_mode != KARV_LOCK_MODE_ALL || m_power_up) && !changeable) {
        m_setting_combo->setEnabled(false);
    }
}

void KARV_PARAMETER_WIDGET::set_setting_text(int row, const QString& text)
{
    m_table->get_model()->item(row, SETTING_COLUMN)->setText(text);
    store_setting(row, text);
}

void KARV_PARAMETER_WIDGET::store_setting(int row, const QString& text)
{
    bool is_string = false;
    const int id = row_parameter(row, &is_string);
    if (is_string) {
        m_property->set_string_value(id, text, KARV_PROPERTY_CURRENT);
        return;
    }
    if (id == KARV_INT_DISPLAY_FORMAT) {
        // restore_row_value gives the table name priority over the format, so the name must be
        // emptied for a plain format to show.
        if (is_radix_name(text)) {
            m_property->set_string_value(KARV_STRING_MNEMONIC_TABLE, QString(), KARV_PROPERTY_CURRENT);
        } else {
            // A mnemonic table shows its symbols over binary patterns.
            m_property->set_string_value(KARV_STRING_MNEMONIC_TABLE, text, KARV_PROPERTY_CURRENT);
            m_property->set_int_value(KARV_INT_DISPLAY_FORMAT, RADIX_BINARY, KARV_PROPERTY_CURRENT);
            return;
        }
    }
    m_property->set_int_value_text(id, text, KARV_PROPERTY_CURRENT);
}

void KARV_PARAMETER_WIDGET::on_setting_combo_changed(int index)
{
    const int row = lowest_selected_row();
    if (!m_initialised || row < 0 || index < 0) {
        return;
    }
    QString text = m_setting_combo->itemText(index);
    bool is_string = false;
    // row_parameter fills is_string, so the call must stay to the left of that test; the same
    // number can also be an integer id.
    if (row_parameter(row, &is_string) == KARV_STRING_BUS_VALUE && is_string) {
        for (int entry = 0;; ++entry) {
            const QString item = mnemonic_item_text(entry);
            if (item.isEmpty()) {
                break;
            }
            // The list shows pattern and symbol, but only the symbol is stored.
            if (item == text) {
                text = item.section(QStringLiteral(" : "), 1);
                break;
            }
        }
    }
    set_setting_text(row, text);
}

void KARV_PARAMETER_WIDGET::on_setting_combo_edit_text_changed(const QString& text)
{
    const int row = lowest_selected_row();
    if (m_initialised && row >= 0) {
        set_setting_text(row, text);
    }
}

void KARV_PARAMETER_WIDGET::reset_and_reselect(bool all_rows)
{
    // A fresh property holds the descriptors' defaults; they replace only changeable rows unless
    // the lock mode is KARV_LOCK_MODE_ALL.
    const KARV_PROPERTY defaults;
    reset_rows(defaults, all_rows, m_lock_mode != KARV_LOCK_MODE_ALL);
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    // The editor reloads only on a selection change, so the selection is cleared and rebuilt from
    // the saved rows. With rows 1 and 4, show_selection runs for each and ends on row 1.
    m_table->clearSelection();
    for (int row : rows) {
        m_table->selectionModel()->select(m_table->get_model()->index(row, NAME_COLUMN),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void KARV_PARAMETER_WIDGET::on_reset_button()
{
    reset_and_reselect(false);
}

void KARV_PARAMETER_WIDGET::on_reset_all_button()
{
    reset_and_reselect(true);
}

void KARV_PARAMETER_WIDGET::on_parameter_configurable_check(int state)
{
    const int row = lowest_selected_row();
    if (!m_initialised || row < 0) {
        return;
    }
    // A ticked box stores 0. The store comes first because get_configurable_text reads the entry
    // to choose the cell's text.
    m_property->set_runtime_configurable(state == Qt::Checked);
    QString text;
    get_configurable_text(row, &text);
    m_table->get_model()->item(row, CONFIGURABLE_COLUMN)->setText(text);
}
