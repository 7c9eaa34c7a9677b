/*
 * Lets the user pick tables from a source session and copies them into the document's own session.
 * The source is read when the dialog is made and again when another file is picked; its table
 * names fill the left list, and the buttons or double clicks collect names in the right one.
 * Nothing is written to the document until accept, which walks the right list and looks each table
 * up by name in both sessions. A failed read leaves the dialog open with no source session and
 * both lists empty.
 */
#include "data/karv_mnemonic_import_dlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <optional>

#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "core/karv_tx_manager.h"
#include "fio.h"
#include "malq_file_dlg.h"
#include "malq_line_edit_browse_button.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"

namespace {
// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; for "dir/a" it gives 3
// and mid(4) returns "a".
QString without_folder(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QListWidget* make_list(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFrameShape(QFrame::Panel);
    list->setFrameShadow(QFrame::Sunken);
    list->setLineWidth(2);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}
}  // namespace

KARV_MNEMONIC_IMPORT_DLG::KARV_MNEMONIC_IMPORT_DLG(WEND_DATA_SESSION* own_session, const QString& path,
                                                   QWidget* parent)
    : MALQ_DIALOG(parent, Qt::WindowFlags()), m_own_session(own_session)
{
    m_source = karv_read_mnemonic_import_source(path, m_own_session);
    m_file_name = without_folder(path);
    m_folder = QFileInfo(m_source.path).absolutePath();
    create_widgets();
    // The widgets have to exist before this point, as both branches follow a read that may have
    // failed: on success the field and lists are filled, otherwise they stay blank behind the
    // message and another file can still be picked.
    if (m_source.session != nullptr) {
        show_file_name(m_file_name);
        fill_table_lists();
    } else {
        karv_prompt_and_delete(
            new_OKARV_INVALID_LMQ_FILE_STRUCTURE(m_file_name.toLocal8Bit().toStdString(), m_source.error));
    }
}

KARV_MNEMONIC_IMPORT_DLG::~KARV_MNEMONIC_IMPORT_DLG() = default;

void KARV_MNEMONIC_IMPORT_DLG::create_widgets()
{
    setWindowTitle(QStringLiteral("Import Table"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Table from: "), this), 0, 0, 1, 1);
    m_file_field = new MALQ_LINE_EDIT_BROWSE_BUTTON(true, this);
    m_file_field->get_line_edit()->setReadOnly(true);
    QPalette palette = m_file_field->get_line_edit()->palette();
    palette.setBrush(QPalette::Base, Qt::NoBrush);
    m_file_field->get_line_edit()->setPalette(palette);
    m_file_field->set_browse_filters({malq_create_filter(MALQ_FILE_TYPE_LMQ)});
    // Room for a usual file name: the field shares its columns with the narrow list half.
    m_file_field->get_line_edit()->setMinimumWidth(m_file_field->fontMetrics().averageCharWidth() * 28);
    grid->addWidget(m_file_field, 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Available tables: "), this), 1, 0, 1, 5);
    m_available = make_list(this);
    grid->addWidget(m_available, 2, 0, 10, 5);
    m_select = new QPushButton(QStringLiteral("&>"), this);
    m_select_all = new QPushButton(QStringLiteral(">>"), this);
    m_unselect = new QPushButton(QStringLiteral("&<"), this);
    m_unselect_all = new QPushButton(QStringLiteral("<<"), this);
    // The four buttons take rows 6 to 9 of column 5, between the two lists, which span rows 2 to
    // 11 on either side.
    int row = 6;
    for (QPushButton* button : {m_select, m_select_all, m_unselect, m_unselect_all}) {
        button->setFixedSize(30, 25);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press
        // one of these instead of OK.
        button->setAutoDefault(false);
        grid->addWidget(button, row++, 5, 1, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Selected tables: "), this), 1, 6, 1, 5);
    m_chosen = make_list(this);
    grid->addWidget(m_chosen, 2, 6, 10, 5);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    grid->addWidget(m_button_box, 12, 6, 1, 5);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &KARV_MNEMONIC_IMPORT_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &MALQ_DIALOG::help_button_clicked);
    connect(m_file_field, &MALQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished, this,
            &KARV_MNEMONIC_IMPORT_DLG::selected_file_change);
    connect(m_select, &QPushButton::clicked, this, &KARV_MNEMONIC_IMPORT_DLG::on_select);
    // A double click runs the same slot as the button, so it acts on the list's selection and not
    // on the item passed by the signal.
    connect(m_available, &QListWidget::itemDoubleClicked, this, &KARV_MNEMONIC_IMPORT_DLG::on_select);
    connect(m_select_all, &QPushButton::clicked, this, &KARV_MNEMONIC_IMPORT_DLG::on_select_all);
    connect(m_unselect, &QPushButton::clicked, this, &KARV_MNEMONIC_IMPORT_DLG::on_unselect);
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, &KARV_MNEMONIC_IMPORT_DLG::on_unselect);
    connect(m_unselect_all, &QPushButton::clicked, this, &KARV_MNEMONIC_IMPORT_DLG::on_unselect_all);
}

void KARV_MNEMONIC_IMPORT_DLG::show_file_name(const QString& name)
{
    m_file_field->get_line_edit()->setText(name);
}

void KARV_MNEMONIC_IMPORT_DLG::fill_table_lists()
{
    m_available->clear();
    m_chosen->clear();
    if (m_source.session != nullptr) {
        m_available->addItems(m_source.table_names);
        // The list cuts a long name: the whole name is each row's tool tip.
        for (int row = 0; row < m_available->count(); ++row) {
            m_available->item(row)->setToolTip(m_available->item(row)->text());
        }
    }
}

void KARV_MNEMONIC_IMPORT_DLG::selected_file_change()
{
    const QString text = m_file_field->get_line_edit()->text();
    // The field shows names without folder: such a name is looked for beside the last file.
    const QString path = QFileInfo(text).isAbsolute() || m_folder.isEmpty() ? text : QDir(m_folder).filePath(text);
    // Tested before anything is given up: with a missing file the current source, its folder and
    // both lists stay as they are, and only the field goes back to the former name.
    if (!FIO_FILE_SYSTEM::exists(path.toLocal8Bit().constData())) {
        show_file_name(m_file_name);
        karv_prompt_and_delete(new_OKARV_FILE_NOT_FOUND(text.toLocal8Bit().toStdString(), std::string()));
        return;
    }
    const QString name = without_folder(path);
    // The old source is closed while m_source still tells which session it holds; the assignment
    // below would lose that. From here on the old tables are gone, so if the new file cannot be
    // read, both lists are emptied as well.
    karv_close_mnemonic_import_source(&m_source);
    m_source = karv_read_mnemonic_import_source(path, m_own_session);
    m_folder = QFileInfo(m_source.path).absolutePath();
    if (m_source.session != nullptr) {
        m_file_name = name;
        show_file_name(name);
        fill_table_lists();
    } else {
        m_file_name.clear();
        show_file_name(QString());
        m_available->clear();
        m_chosen->clear();
        karv_prompt_and_delete(new_OKARV_INVALID_LMQ_FILE_STRUCTURE(name.toLocal8Bit().toStdString(), m_source.error));
    }
}

void KARV_MNEMONIC_IMPORT_DLG::on_select()
{
    for (const QListWidgetItem* item : m_available->selectedItems()) {
        // Names are copied, not moved, so the same one can be selected again; the exact,
        // case-sensitive search keeps it from being listed and imported twice.
        if (m_chosen->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
            m_chosen->addItem(item->text());
            m_chosen->item(m_chosen->count() - 1)->setToolTip(item->text());
        }
    }
}

void KARV_MNEMONIC_IMPORT_DLG::on_select_all()
{
    m_available->selectAll();
    on_select();
}

void KARV_MNEMONIC_IMPORT_DLG::on_unselect()
{
    // Deleting a list item also takes it out of its list widget; selectedItems returns a list of
    // its own, so the loop is not disturbed.
    qDeleteAll(m_chosen->selectedItems());
}

void KARV_MNEMONIC_IMPORT_DLG::on_unselect_all()
{
    m_chosen->clear();
}

// Needs both sessions, which accept checks before calling. A table missing from the document is
// created straight away; one that exists is replaced only after the user agrees.
void KARV_MNEMONIC_IMPORT_DLG::import_table(const QString& name)
{
    WEND_DATA_MNEMONICS* own = m_own_session->get_mnemonics();
    const WEND_DATA_MNEMONICS* other = m_source.session->get_mnemonics();
    const QByteArray key = name.toLocal8Bit();
    // A name the other file no longer holds is skipped.
    const WEND_DATA_MNEMONICS_TABLE* from = other->find_table(key.constData());
    WEND_DATA_MNEMONICS_TABLE* existing = own->find_table(key.constData());
    if (existing != nullptr) {
        MSG_OC question;
        question.set_id(OCKARV_OVERWRITE_OR_NOT_ID);
        question.fill_args(OCKARV_OVERWRITE_OR_NOT_TEXT, key.toStdString());
        // When the source is the document itself, own equals other and both lookups found the same
        // table: deleting it would destroy what is to be cloned, so it stays untouched. A declined
        // question, a vanished source table or a refused delete also ends here, before anything is
        // created.
        if (question.prompt() != MSG_PROMPT::MSG_VALUE_OK || own == other || from == nullptr ||
            !own->delete_table(existing)) {
            return;
        }
    } else if (from == nullptr) {
        return;
    }
    if (WEND_DATA_MNEMONICS_TABLE* copy = own->create_table(key.constData(), 0)) {
        copy->clone(*from);
    }
}

void KARV_MNEMONIC_IMPORT_DLG::accept()
{
    const int count = m_chosen->count();
    const bool both = m_own_session != nullptr && m_source.session != nullptr;
    if (both && count > 0) {
        // The guard lives in an optional so that it can be left out without a manager or an
        // instance, yet span the whole loop when there is one. It ends with this block, before the
        // dialog closes.
        std::optional<KARV_ACTION_GUARD> step;
        if (m_manager != nullptr && m_manager->get_tx_instance() != nullptr) {
            step.emplace(m_manager, KARV_CHECK_COMPILATION_NONE);
        }
        for (int row = 0; row < count; ++row) {
            // The row in hand becomes the current one before import_table, which may stop to ask
            // about overwriting.
            m_chosen->setCurrentRow(row);
            import_table(m_chosen->item(row)->text());
        }
    }
    // What counts is the number of chosen names, not of tables copied: 3 names with each overwrite
    // declined still close the dialog as accepted, while an empty list closes it as cancelled.
    if (count > 0) {
        MALQ_DIALOG::accept();
    } else {
        reject();
    }
}
