/*
 * Runs the dialog that adds state machines to the tapped nodes or, in mode 1, makes the mnemonic
 * tables of tapped ones again. A change of netlist or of the overwrite box rebuilds the table,
 * where update_node_list gives each machine either a proposed table name or a gray status in
 * column 1. accept reads those cells back, so the model's texts are the working state between
 * filling and accepting. Machine names and post-fitting results are kept for the dialog's life,
 * which spares database work when the netlist is switched back.
 */
#include "nodes/karv_state_machine_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

#include <memory>

#include "nodes/karv_cran_manager.h"
#include "nodes/karv_database_manager.h"
#include "core/karv_frame_services.h"
#include "core/karv_internal_error.h"
#include "nodes/karv_node.h"
#include "nodes/karv_state_machine_table_view.h"
#include "nodes/karv_state_machine_tables.h"
#include "nodes/karv_trun_manager.h"
#include "core/karv_tx_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

// These texts are also compared: has_no_table_name and is_status_row recognise a row by them, so
// cells must be filled from the constants.
const QString KARV_SM_ALREADY_TAPPED = QStringLiteral("Already tapped");
const QString KARV_SM_UNTAPPABLE = QStringLiteral("Untappable due to register push-back");
const QString KARV_SM_NOT_TAPPED = QStringLiteral("Not tapped");
const QString KARV_SM_MNEMONICS_UNCHANGED = QStringLiteral("Mnemonics unchanged");
const QString KARV_SM_NO_PRE_SYNTHESIS_FOUND = QStringLiteral("No pre-synthesis state machines found");
const QString KARV_SM_NO_POST_FITTING_FOUND = QStringLiteral("No post-fitting state machines found");
const QString KARV_SM_NO_PRE_SYNTHESIS_TAPPED = QStringLiteral("No pre-synthesis state machines tapped");
const QString KARV_SM_NO_POST_FITTING_TAPPED = QStringLiteral("No post-fitting state machines tapped");

namespace {
// Marks a machine that can be taken; it is kept in the cached statuses and not written into a
// cell.
const QString VALID = QStringLiteral("Valid");
constexpr int POST_FITTING = 1;
constexpr int HINT_COMPILE_STATUS = 0x4000010;
constexpr int HINT_REFILL_NODES = 0x20000007;

// The text after the first ":", the whole text without one.
QString without_prefix(const QString& name)
{
    // Cuts at the first colon only: "a:b:c" gives "b:c".
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

void make_unselectable_gray(QStandardItem* item)
{
    // Without this flag the view cannot select the row, and accept takes only selected rows.
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    item->setForeground(QColor(Qt::gray));
}

// The caller passes its own line, since __LINE__ here would name this helper. Control returns, so
// accept can still close its action.
void report(const char* condition, int line)
{
    MSG_INTERNAL_ERROR::report_and_continue(condition, "KARV", karv_source_name(__FILE__), line);
}
}  // namespace

void karv_strip_name_prefixes(QStringList& names)
{
    for (QString& name : names) {
        name = without_prefix(name);
    }
}

KARV_STATE_MACHINE_DLG::KARV_STATE_MACHINE_DLG(KARV_FRAME_WND* frame_wnd, int mode, QWidget* parent)
    : MALQ_DIALOG(parent), m_frame_wnd(frame_wnd), m_mode(mode)
{
    create_widgets();
}

KARV_STATE_MACHINE_DLG::~KARV_STATE_MACHINE_DLG()
{
    // Owned by the dialog and made on demand; deleting null is harmless when it was not asked for.
    delete m_trun_manager;
}

KARV_TX_MANAGER* KARV_STATE_MACHINE_DLG::manager() const
{
    return karv_frame_services(m_frame_wnd)->get_tx_manager();
}

int KARV_STATE_MACHINE_DLG::get_netlist_filter_index() const
{
    return m_netlist_filter_combo->currentIndex();
}

KARV_TRUN_MANAGER* KARV_STATE_MACHINE_DLG::get_trun_manager()
{
    // Loading the keypoint databases is costly: once per dialog.
    if (!m_trun_manager) {
        m_trun_manager = new KARV_TRUN_MANAGER();
    }
    return m_trun_manager;
}

void KARV_STATE_MACHINE_DLG::create_widgets()
{
    setWindowTitle(m_mode == 1 ? QStringLiteral("Recreate State Machine Mnemonics")
                               : QStringLiteral("Add State Machine Nodes"));
    m_netlist_label = new QLabel(QStringLiteral("Netlist: "), this);
    m_netlist_filter_combo = new QComboBox(this);
    m_netlist_filter_combo->addItems({QStringLiteral("Pre-synthesis"), QStringLiteral("Post-fitting")});
    m_overwrite_check_box = new QCheckBox(QStringLiteral("Overwrite existing mnemonic table"), this);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    m_found_label = new QLabel(QStringLiteral("State machine nodes found:"), this);
    m_table_view = new KARV_STATE_MACHINE_TABLE_VIEW(this, this);
    m_table_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_netlist_label, 0, 0);
    layout->addWidget(m_netlist_filter_combo, 0, 1, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_overwrite_check_box, 0, 5, Qt::AlignRight);
    layout->addWidget(m_found_label, 3, 0, 1, 6, Qt::AlignBottom);
    layout->addWidget(m_table_view, 4, 0, 6, 6);
    layout->addWidget(m_button_box, 10, 5);

    // The initial states are set before the signals are connected, so they start no fill of their
    // own; the call at the end does the first one.
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_netlist_filter_combo->setCurrentIndex(0);
    // Recreating proposes the existing table by default. When adding, the box is hidden and
    // set_takeable_row does not heed it.
    if (m_mode == 1) {
        m_overwrite_check_box->setChecked(true);
    } else {
        m_overwrite_check_box->hide();
    }
    connect(m_button_box, &QDialogButtonBox::accepted, this, &KARV_STATE_MACHINE_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &KARV_STATE_MACHINE_DLG::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &MALQ_DIALOG::help_button_clicked);
    connect(m_netlist_filter_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_STATE_MACHINE_DLG::on_state_machine_filter_combo_changed);
    connect(m_table_view, &QAbstractItemView::doubleClicked, this,
            &KARV_STATE_MACHINE_DLG::on_double_click_state_machine_node_list);
    connect(m_overwrite_check_box, &QCheckBox::stateChanged, this,
            &KARV_STATE_MACHINE_DLG::on_state_machine_overwrite_table_check_box);
    on_state_machine_filter_combo_changed(0);
}

void KARV_STATE_MACHINE_DLG::on_state_machine_filter_combo_changed(int index)
{
    if (index == -1) {
        return;
    }
    m_table_view->reset_model();
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(false);
    {
        KARV_DATABASE_MANAGER database(this);
        // Each netlist keeps its own names, so switching back does not read them again; an empty
        // list is asked for anew. Their unchanged order also keeps the cached statuses matched to
        // their rows.
        QStringList& machines = index == POST_FITTING ? m_post_fitting_machines : m_pre_synthesis_machines;
        if (machines.isEmpty()) {
            database.get_state_machine_list(&machines);
        }
        update_node_list(machines, database);
    }
    QStandardItemModel* model = m_table_view->get_model();
    if (model->rowCount() > 0) {
        m_overwrite_check_box->setEnabled(true);
        return;
    }
    m_overwrite_check_box->setEnabled(false);
    const bool post = index == POST_FITTING;
    const QString text = m_mode == 1 ? (post ? KARV_SM_NO_POST_FITTING_TAPPED : KARV_SM_NO_PRE_SYNTHESIS_TAPPED)
                                     : (post ? KARV_SM_NO_POST_FITTING_FOUND : KARV_SM_NO_PRE_SYNTHESIS_FOUND);
    // One gray message row takes the place of the list. It gets an empty second cell because the
    // row helpers read column 1 of the rows they are given.
    QList<QStandardItem*> cells = {new QStandardItem(text), new QStandardItem(QString())};
    for (QStandardItem* cell : cells) {
        make_unselectable_gray(cell);
    }
    model->appendRow(cells);
}

// Refills the whole list, since the box decides which table name set_takeable_row proposes.
void KARV_STATE_MACHINE_DLG::on_state_machine_overwrite_table_check_box(int)
{
    on_state_machine_filter_combo_changed(m_netlist_filter_combo->currentIndex());
}

void KARV_STATE_MACHINE_DLG::on_double_click_state_machine_node_list()
{
    // A double click counts as Ok and obeys the same condition, so it does nothing while the
    // button is off.
    if (m_button_box->button(QDialogButtonBox::Ok)->isEnabled()) {
        accept();
    }
}

void KARV_STATE_MACHINE_DLG::set_status_row(int row, const QString& status)
{
    QStandardItemModel* model = m_table_view->get_model();
    model->item(row, 1)->setText(status);
    make_unselectable_gray(model->item(row, 0));
    make_unselectable_gray(model->item(row, 1));
}

// Decides for each machine whether it can be taken. Mode 1 looks for a tapped group and compares
// its table; mode 0 checks tappability in the post-fitting netlist, then whether a register is
// already tapped. The model must be empty on entry, since one row number indexes machines, model
// and cached statuses alike.
void KARV_STATE_MACHINE_DLG::update_node_list(const QStringList& machines, KARV_DATABASE_MANAGER& database)
{
    QStandardItemModel* model = m_table_view->get_model();
    const bool post = get_netlist_filter_index() == POST_FITTING;
    const bool use_cache = m_mode == 0 && post && m_post_fitting_status_cached;
    std::unique_ptr<KARV_CRAN_MANAGER> post_fitting_view;  // the hierarchy's post-fitting view, made once
    for (int row = 0; row < machines.size(); ++row) {
        const QString& machine = machines[row];
        model->appendRow({new QStandardItem(machine), new QStandardItem(QString())});
        if (m_mode == 1) {
            const int group = find_state_machine_group(machine, database);
            if (group == -1) {
                set_status_row(row, KARV_SM_NOT_TAPPED);
            } else if (is_mnemonic_table_unchanged(group, machine, database)) {
                set_status_row(row, KARV_SM_MNEMONICS_UNCHANGED);
            } else {
                set_takeable_row(row, group);
            }
        } else if (use_cache) {
            const QString status = m_post_fitting_status.value(row);
            if (status == VALID) {
                set_takeable_row(row, -1);
            } else {
                set_status_row(row, status);
            }
        } else {
            QStringList registers;
            database.get_node_list(machine, &registers);
            QString status = VALID;
            if (post) {
                // Waits for the first machine with registers, so a list without one does not build
                // the view.
                if (!post_fitting_view && !registers.isEmpty()) {
                    post_fitting_view = std::make_unique<KARV_CRAN_MANAGER>(1);
                }
                // Checked before the tapped test, so a machine that fails both shows as
                // untappable. One without registers counts as untappable too.
                if (registers.isEmpty() || !post_fitting_view->are_nodes_in_database(registers)) {
                    status = KARV_SM_UNTAPPABLE;
                }
            }
            if (status == VALID && is_any_node_tapped(machine, registers)) {
                status = KARV_SM_ALREADY_TAPPED;
            }
            if (status == VALID) {
                set_takeable_row(row, -1);
            } else {
                set_status_row(row, status);
            }
            if (post) {
                // Stored for valid rows as well, which keeps entry n on row n.
                m_post_fitting_status.append(status);
            }
        }
        m_table_view->resizeRowToContents(row);
    }
    if (m_mode == 0 && post) {
        m_post_fitting_status_cached = true;
    }
}

void KARV_STATE_MACHINE_DLG::set_takeable_row(int row, int group)
{
    QStandardItemModel* model = m_table_view->get_model();
    QString table;
    // Keeps the name of the table bound to the group only in mode 1 with the box checked; with the
    // box cleared, or for a group without a table, a new name is made.
    if (!(m_mode == 1 && m_overwrite_check_box->isChecked() && group != -1 &&
          manager()->get_node_mnemonics_table_name(group, &table, nullptr))) {
        make_mnemonic_table_name(model->item(row, 0)->text(), &table);
    }
    // Written after the name is made, so this row's own cell is still empty while the shown names
    // are gathered.
    model->item(row, 1)->setText(table);
    // A row left without a usable table name is grayed like a status row, which keeps it out of
    // accept.
    if (is_status_row(row) || has_no_table_name(row)) {
        make_unselectable_gray(model->item(row, 0));
        make_unselectable_gray(model->item(row, 1));
    } else {
        model->item(row, 0)->setForeground(get_netlist_filter_index() == POST_FITTING ? QColor(0, 0, 255)
                                                                                      : QColor(0, 0, 0));
    }
}

// Returns the row of the first group whose members match the machine's registers and all have the
// tap mode of the chosen netlist, or -1. The registers lose their prefixes before the comparison.
int KARV_STATE_MACHINE_DLG::find_state_machine_group(const QString& machine, KARV_DATABASE_MANAGER& database)
{
    QStringList registers;
    database.get_node_list(machine, &registers);
    karv_strip_name_prefixes(registers);
    const WEND_DATA_WIRE_TAP_MODE tap =
        get_netlist_filter_index() == POST_FITTING ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS;
    KARV_TX_MANAGER* m = manager();
    WEND_TX_SIGNAL_NODES* nodes = m->get_nodes(-1);
    const int count = m->get_node_count();
    for (int row = 0; row < count; ++row) {
        WEND_DATA_NODE_DISPLAY_TYPE type;
        m->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        // Both kinds of group pass, so a machine grouped inside another group is found as well.
        if (type != WEND_NTYPE_GROUP && type != WEND_NTYPE_NESTED_GROUP) {
            continue;
        }
        // The registers in any order: the table's codes follow the group's order.
        const QStringList members = karv_group_members(m, row);
        // Starts empty and is not read afterwards: only the yes or no of the match is wanted here.
        QStringList codes;
        bool matches = karv_codes_as_group_reads(registers, members, true, &codes);
        for (int member = 0; matches && member < members.size(); ++member) {
            // Members are taken to be the rows right after the group, in order; the first with
            // another tap mode ends the match.
            matches = KARV_NODE(m, nodes, row + 1 + member).get_tap_mode() == tap;
        }
        if (matches) {
            return row;
        }
    }
    return -1;
}

// One register is enough: with registers a and b and only b among the nodes, the answer is true.
// The list comes by value because its prefixes are stripped here.
bool KARV_STATE_MACHINE_DLG::is_any_node_tapped(const QString&, QStringList registers)
{
    karv_strip_name_prefixes(registers);
    KARV_TX_MANAGER* m = manager();
    const int count = m->get_node_count();
    for (int row = 0; row < count; ++row) {
        WEND_DATA_NODE_DISPLAY_TYPE type;
        QString name;
        m->get_node(row, &type, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        // Group rows are left out, so a group that merely shares a register's name does not count.
        if (type != WEND_NTYPE_GROUP && type != WEND_NTYPE_NESTED_GROUP && registers.contains(without_prefix(name))) {
            return true;
        }
    }
    return false;
}

// Also false when the comparison cannot be completed, as with no table bound, a table not found or
// codes that do not fit the group; update_node_list then offers the row for recreation.
bool KARV_STATE_MACHINE_DLG::is_mnemonic_table_unchanged(int node_index, const QString& machine,
                                                         KARV_DATABASE_MANAGER& database)
{
    KARV_ASSERT_TEXT(node_index != -1, "node_index != -1");
    QString table_name;
    if (!manager()->get_node_mnemonics_table_name(node_index, &table_name, nullptr)) {
        return false;
    }
    const WEND_DATA_MNEMONICS_TABLE* table = get_data_mnemonics()->find_table(table_name.toLocal8Bit().constData());
    if (!table) {
        return false;
    }
    QStringList names;
    QStringList patterns;
    database.get_mnemonic_list(machine, &names, &patterns);
    const int node_count = names.size();
    KARV_ASSERT_TEXT(node_count == patterns.size(), "node_count == pattern_list.size()");
    // Compared as the group reads the codes.
    QStringList registers;
    database.get_node_list(machine, &registers);
    karv_strip_name_prefixes(registers);
    bool lsb_to_msb = false;
    if (!manager()->get_node_lsb_to_msb(node_index, &lsb_to_msb, -1) ||
        !karv_codes_as_group_reads(registers, karv_group_members(manager(), node_index), lsb_to_msb, &patterns)) {
        return false;
    }
    // The loop below looks up only the machine's names. Four states against a table of five
    // entries could all match there, so the extra entry has to show here.
    if (table->get_num_entries() != node_count) {
        return false;
    }
    for (int i = 0; i < node_count; ++i) {
        const char* value = table->get_value(names[i].toLocal8Bit().constData());
        if (!value || QString::fromLocal8Bit(value) != patterns[i]) {
            return false;
        }
    }
    return true;
}

// Passes on the names already proposed in the list, because their tables may not exist before
// accept and the mnemonics alone would not show them.
void KARV_STATE_MACHINE_DLG::make_mnemonic_table_name(const QString& machine, QString* out)
{
    QStringList shown;
    const QStandardItemModel* model = m_table_view->get_model();
    for (int row = 0; row < model->rowCount(); ++row) {
        shown.append(model->item(row, 1)->text());
    }
    *out = karv_state_machine_table_name(machine, get_data_mnemonics(), shown);
}

// Each status that set_status_row can write must be listed here; one left out would read as a
// table name.
bool KARV_STATE_MACHINE_DLG::has_no_table_name(int row) const
{
    const QString text = m_table_view->get_model()->item(row, 1)->text();
    return text.isEmpty() || text == KARV_SM_NOT_TAPPED || text == KARV_SM_MNEMONICS_UNCHANGED ||
           text == KARV_SM_ALREADY_TAPPED || text == KARV_SM_UNTAPPABLE;
}

bool KARV_STATE_MACHINE_DLG::is_status_row(int row) const
{
    const QString text = m_table_view->get_model()->item(row, 0)->text();
    return text == KARV_SM_NO_PRE_SYNTHESIS_FOUND || text == KARV_SM_NO_POST_FITTING_FOUND ||
           text == KARV_SM_NO_PRE_SYNTHESIS_TAPPED || text == KARV_SM_NO_POST_FITTING_TAPPED;
}

WEND_DATA_MNEMONICS* KARV_STATE_MACHINE_DLG::get_data_mnemonics() const
{
    WEND_TX_SESSION* wend_tx_session = manager()->get_tx_session();
    KARV_ASSERT_TEXT(wend_tx_session != NULL, "wend_tx_session != NULL");
    WEND_DATA_SESSION* wend_data_session = wend_tx_session->get_data_session();
    KARV_ASSERT_TEXT(wend_data_session != NULL, "wend_data_session != NULL");
    WEND_DATA_MNEMONICS* return_value = wend_data_session->get_mnemonics();
    KARV_ASSERT_TEXT(return_value != NULL, "return_value != NULL");
    return return_value;
}

// Takes the selected rows inside one action: mode 1 uses the group already tapped, mode 0 inserts
// one, and either gets the table named in column 1. The views are refreshed only after the action
// has ended.
void KARV_STATE_MACHINE_DLG::accept()
{
    const int current_selection = get_netlist_filter_index();
    KARV_ASSERT_TEXT(current_selection != -1, "current_selection != -1");
    const WEND_DATA_WIRE_TAP_MODE tap =
        current_selection == POST_FITTING ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS;
    KARV_DATABASE_MANAGER database(this);
    KARV_TX_MANAGER* m = manager();
    WEND_TX_INSTANCE* return_value = m->get_tx_instance();
    KARV_ASSERT_TEXT(return_value != NULL, "return_value != NULL");
    // From here on the code must reach end_action, which is why the checks in the loop break
    // instead of returning.
    return_value->begin_action();

    const QStandardItemModel* model = m_table_view->get_model();
    const QItemSelectionModel* selection = m_table_view->selectionModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!selection->isSelected(model->index(row, 0))) {
            continue;
        }
        const QString machine = model->item(row, 0)->text();
        const QString table = model->item(row, 1)->text();
        if (machine.isEmpty()) {
            report("state_machine_name != \"\"", __LINE__);
            break;
        }
        if (table.isEmpty()) {
            report("mnemonic_table_name != \"\"", __LINE__);
            break;
        }
        if (!database.get_base_manager()) {
            report("this->m_karv_base_manager != NULL", __LINE__);
            break;
        }
        // Looked up now, since the fill does not store the group rows it finds.
        const int group = m_mode == 1 ? find_state_machine_group(machine, database)
                                      : karv_insert_state_machine(m, database, machine, tap);
        if (group == -1) {
            continue;  // nothing was inserted: no group to give a table
        }
        // Comes last because the table is made for the group's row, which in mode 0 is known only
        // after the insertion.
        karv_make_state_machine_table(m, database, machine, group, table);
    }

    return_value->end_action();
    // A table made again for a group already bound to it changes no row: the mark follows here.
    m->update_modified_flag();
    m->update_all_views(nullptr, HINT_COMPILE_STATUS);
    if (m->get_frame_wnd()) {
        m->on_update_edit_undo();
        m->on_update_edit_redo();
    }
    m->update_all_views(nullptr, HINT_REFILL_NODES);
    // Reached also when a failed check broke off the loop: rows handled before it keep their
    // changes and the dialog closes.
    QDialog::accept();
}
