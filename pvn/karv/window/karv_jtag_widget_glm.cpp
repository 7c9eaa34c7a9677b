// The JTAG chain pane's programming-file manager: the list of the programming files
// embedded in the session, with their compatibility per instance, and its commands.
#include "window/karv_jtag_widget.h"

#include <QAtomicInt>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "core/karv_tx_manager.h"
#include "fio.h"
#include "fio_quote.h"
#include "jesp_control_nodes_scan.h"
#include "malq_file_dlg.h"
#include "window/karv_layout_widget.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"

// Only the last part of the path; get_temp_glm_file_path puts the pane's own folder before it, so
// the same name can serve several panes at once.
const char* const KARV_JTAG_WIDGET::TEMP_GLM_FILE_NAME = ".korwen_reserved_lmq_temp.glm";

namespace {
// The constant of the same name beside the constructor is local to its own source, so it is
// defined again here and the two must stay equal.
const int HINT_JTAG_RESET = KARV_HINT_RESET | KARV_HINT_JTAG;  // 0x10000020
const char* const GLM_MANAGER_VISIBLE = "glm manager visible";
const char* const COMPATIBLE = "compatible";

void set_glm_dialog_filters(MALQ_FILE_DLG* dialog, const QString& title, QFileDialog::AcceptMode mode)
{
    dialog->setNameFilters({QStringLiteral("Gleamfiles (*.glm)"), QStringLiteral("*.glm"),
                            QStringLiteral("Cindrafile (*.cnd)"), QStringLiteral("*.cnd")});
    dialog->setAcceptMode(mode);
    dialog->setWindowTitle(title);
}

void prompt_extract_error(const WEND_TX_SESSION* session)
{
    // The text comes from the session's last error, so call this directly after the failed step,
    // before other session calls. The pointer frees the message once the prompt closes.
    std::unique_ptr<MSG_O> message(new_OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE(session->get_last_error()));
    message->prompt();
}
}  // namespace

QString KARV_JTAG_WIDGET::get_private_temp_folder()
{
    // Made with an exclusive create and kept to this user; removed with what it holds at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/karv-XXXXXX"));
    // The folder is made on the first call and shared by all panes. If that fails, the static
    // object stays invalid and each later call also returns an empty string, which
    // make_temp_glm_file_path takes as no folder.
    return folder.isValid() ? folder.path() : QString();
}

QString KARV_JTAG_WIDGET::get_temp_glm_file_path() const
{
    return m_temp_folder.isEmpty() ? QString() : m_temp_folder + QLatin1Char('/') + QLatin1String(TEMP_GLM_FILE_NAME);
}

QString KARV_JTAG_WIDGET::make_temp_glm_file_path()
{
    // Each pane programs through its own folder inside the process's private one, made at its
    // first programming: a process that never programs leaves nothing, however it ends.
    if (m_temp_folder.isEmpty()) {
        // Shared by all panes of the process. The call returns the value before the increment, so
        // the first folder is pane-0 and the next pane-1. A failed attempt uses up its number, and
        // the next attempt takes a new one.
        static QAtomicInt pane_count;
        const QString process_folder = get_private_temp_folder();
        const QString pane_folder = QStringLiteral("pane-%1").arg(pane_count.fetchAndAddRelaxed(1));
        // mkdir fails on a folder that already exists, so two panes cannot end up with the same
        // one. On failure m_temp_folder stays empty and so does the returned path.
        if (!process_folder.isEmpty() && QDir(process_folder).mkdir(pane_folder)) {
            m_temp_folder = process_folder + QLatin1Char('/') + pane_folder;
        }
    }
    return get_temp_glm_file_path();
}

// ------------------------------------------------------------------------------------
// The list

void KARV_JTAG_WIDGET::refill_glm_list()
{
    // The list is filled away from its view, which then takes its columns in one go: a
    // header told of each column in turn measures all it has at each.
    QItemSelectionModel* old_selection = m_glm_manager_view->selectionModel();
    // setModel gives the view a new selection model without deleting the one before, which is why
    // the old pointer is fetched first and deleted below. The user's selection is lost with it.
    m_glm_manager_view->setModel(nullptr);
    fill_glm_model();
    m_glm_manager_view->setModel(&m_glm_model);
    delete old_selection;
    // The earlier connection ended with the old selection model; without this one the actions
    // would no longer follow the selection.
    connect(m_glm_manager_view->selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)),
            this, SLOT(on_glm_manager_update_actions()));
    size_glm_list();
}

void KARV_JTAG_WIDGET::fill_glm_model()
{
    // Deletes all items and headers, so item pointers from before are dead and the header labels
    // have to be set again below.
    m_glm_model.clear();
    QStringList labels{QStringLiteral("Attached GLM Files")};
    // Maps table columns to instances: column c, from 1 on, shows instance columns[c - 1]. If
    // instance 1 of three is a power-up view, the list is {0, 2} and the table has three columns
    // with the name.
    QList<int> columns;
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    // Without a current instance the table still lists the files, but has only its name column.
    if (session && m_tx_manager->get_tx_instance()) {
        for (int i = 0; i < session->get_num_instances(); ++i) {
            if (!session->is_power_up_view(i)) {
                labels << QString::fromLocal8Bit(m_tx_manager->get_instance_name_at(i, nullptr));
                columns << i;
            }
        }
    }
    m_glm_model.setHorizontalHeaderLabels(labels);
    if (!session) {
        return;
    }
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Row i stands for embedded file i. Delete, rename, extract and program all pass the row
    // number to the session as the file's index, so the rows must not be sorted or filtered.
    for (int i = 0; i < session->get_embedded_glm_file_count(); ++i) {
        QList<QStandardItem*> row;
        row << new QStandardItem(icon, QString::fromLocal8Bit(session->get_embedded_glm_filename_at(i)));
        const char* id_crc = session->get_embedded_glm_inst_id_crc_at(i);
        // The file's keys once: each instance's key is looked up, not searched for in the text.
        const QStringList listed = QString::fromLocal8Bit(id_crc ? id_crc : "").split(QLatin1Char(';'));
        const QSet<QString> held(listed.begin(), listed.end());
        for (int instance : columns) {
            QString text;
            // A file without stored keys gets blank cells, which differ from "not compatible":
            // nothing is known about it.
            if (id_crc) {
                const QString key = m_tx_manager->get_glm_compatibility_key(instance);
                // Both tests must hold: the instance's key is among the file's keys, and the
                // manager calls its state compatible. The state is not asked for when the key is
                // missing, and a null state counts as not compatible.
                const bool compatible =
                    held.contains(key) &&
                    qstrcmp(m_tx_manager->get_glm_compatibility_state(instance, key.toLocal8Bit().constData()),
                            COMPATIBLE) == 0;
                text = compatible ? QStringLiteral("compatible") : QStringLiteral("not compatible");
            }
            auto* cell = new QStandardItem(text);
            // Only the name in column 0 stays editable, which is the column that
            // on_glm_manager_item_renamed acts on.
            cell->setEditable(false);
            row << cell;
        }
        m_glm_model.appendRow(row);
    }
}

void KARV_JTAG_WIDGET::size_glm_list()
{
    // Every header and name whole, and room for the rows (two at least): the pane grows to
    // the list while it shows.
    QHeaderView* header = m_glm_manager_view->header();
    // All columns measured at once: one at a time, each measure lays out all the others.
    header->resizeSections(QHeaderView::ResizeToContents);
    const int width = 2 * m_glm_manager_view->frameWidth() + header->length();
    // An empty list or a list of one file still gets the height of two rows.
    const int rows = qMax(2, m_glm_model.rowCount());
    // The size hint is -1 when there is no row 0, so the font height plus 4 sets the lower limit.
    // With a font height of 16 and a hint of 18 a row counts as 20, and five rows as 100, to which
    // the header is added.
    const int row_height = qMax(m_glm_manager_view->sizeHintForRow(0), m_glm_manager_view->fontMetrics().height() + 4);
    m_glm_manager_view->setMinimumSize(width, header->sizeHint().height() + rows * row_height +
                                                  2 * m_glm_manager_view->frameWidth());
}

QList<int> KARV_JTAG_WIDGET::selected_glm_rows() const
{
    QList<int> rows;
    // A row counts only when all its columns are selected; column 0 then stands for it.
    for (const QModelIndex& index : m_glm_manager_view->selectionModel()->selectedRows(0)) {
        rows << index.row();
    }
    return rows;
}

void KARV_JTAG_WIDGET::on_glm_manager_update_actions()
{
    QItemSelectionModel* selection_model = m_glm_manager_view->selectionModel();
    KARV_ASSERT(selection_model != NULL);
    const int n = selection_model->selectedRows(0).count();
    QString device;
    QString hardware;
    // The getters return true when there is no name, hence the negations in the last line.
    const bool no_device = get_jtag_device_name(&device);
    const bool no_hardware = get_jtag_hardware_name(&hardware);
    // With no row selected only attach is enabled; with three rows, attach and delete. Rename,
    // extract and program assert a single row in their slots, so these conditions must stay as
    // strict as those assertions.
    m_tx_manager->enable_action(MALQ_ACTION_GLM_DELETE, n >= 1);
    m_tx_manager->enable_action(MALQ_ACTION_GLM_ATTACH, true);
    m_tx_manager->enable_action(MALQ_ACTION_GLM_RENAME, n == 1);
    m_tx_manager->enable_action(MALQ_ACTION_GLM_EXTRACT, n == 1);
    m_tx_manager->enable_action(MALQ_ACTION_GLM_PROGRAM, n == 1 && !no_device && !no_hardware);
}

void KARV_JTAG_WIDGET::on_glm_manager_context_menu(const QPoint& point)
{
    // The hardware or device may have changed since the last selection change, and that alone does
    // not refresh the actions.
    on_glm_manager_update_actions();
    // The point is relative to the viewport, not to the view with its header, so it is mapped from
    // there.
    QMenu::exec(m_glm_manager_view->actions(), m_glm_manager_view->viewport()->mapToGlobal(point), nullptr, this);
}

// ------------------------------------------------------------------------------------
// Commands

void KARV_JTAG_WIDGET::on_glm_manager_toggle()
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    KARV_ASSERT_TEXT(session != NULL, "this->m_tx_session != NULL");
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    // The button's text is the state itself: "<<" means the list is showing, ">>" that it is
    // hidden. Changing the caption elsewhere would break the toggle.
    if (m_glm_manager_button->text() == QLatin1String("<<")) {
        m_glm_manager_button->setText(QStringLiteral(">>"));
        // Read before hide(), while the view still has the height it was shown with.
        const int height = m_glm_manager_view->height();
        m_glm_manager_view->hide();
        // Hiding needs the pane to be a direct child of a splitter that is itself a direct child
        // of another splitter. Showing does not touch the splitters and has no such condition.
        auto* vertical_splitter = qobject_cast<QSplitter*>(parentWidget());
        KARV_ASSERT(vertical_splitter != NULL);
        auto* horizontal_splitter = qobject_cast<QSplitter*>(vertical_splitter->parentWidget());
        KARV_ASSERT(horizontal_splitter != NULL);
        QList<int> sizes = horizontal_splitter->sizes();
        KARV_ASSERT(sizes.count() >= 2);
        sizes[0] -= height;
        sizes[1] += height;
        horizontal_splitter->setSizes(sizes);
        if (auto* layout_widget = qobject_cast<KARV_LAYOUT_WIDGET*>(horizontal_splitter)) {
            layout_widget->on_jtag_widget_resized();
        }
        // Index 4 is the item that the constructor put back behind the tree. It takes the spare
        // height while the list is hidden and gives it up to the tree, by a stretch of 0, while
        // the list shows.
        layout->setStretch(4, 1);
        session->set_global_data(GLM_MANAGER_VISIBLE, 0);
    } else {
        m_glm_manager_button->setText(QStringLiteral("<<"));
        m_glm_manager_view->show();
        layout->setStretch(4, 0);
        session->set_global_data(GLM_MANAGER_VISIBLE, 1);
    }
}

void KARV_JTAG_WIDGET::on_glm_manager_attach()
{
    MALQ_FILE_DLG dialog(this);
    set_glm_dialog_filters(&dialog, QStringLiteral("Attach GLM File"), QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Any result other than 1 leaves the session and the list as they were.
    if (dialog.run() != 1) {
        return;
    }
    const QStringList files = dialog.get_selected_files();
    for (const QString& file : files) {
        QString name;
        // The name handed back is not used, since the refill below reads the names from the
        // session.
        m_tx_manager->embed_glm_file(file, &name);
    }
    if (!files.isEmpty()) {
        m_tx_manager->update_modified_flag();
        // Called directly rather than through the manager, so this refills the list of this pane
        // at once.
        on_update(nullptr, HINT_JTAG_RESET);
    }
}

void KARV_JTAG_WIDGET::on_glm_manager_embed()
{
    QString path;
    // Takes the session's file name, not the text in the field. on_update enables the button only
    // while that name is not empty.
    get_glm_file_name(&path);
    QString name;
    m_tx_manager->embed_glm_file(path, &name);
    m_tx_manager->update_modified_flag();
    on_update(nullptr, HINT_JTAG_RESET);
}

void KARV_JTAG_WIDGET::on_glm_manager_delete()
{
    WEND_TX_SESSION* wend_tx_session = m_tx_manager->get_session();
    KARV_ASSERT(wend_tx_session != NULL);
    QItemSelectionModel* selection_model = m_glm_manager_view->selectionModel();
    KARV_ASSERT(selection_model != NULL);
    bool any = false;
    // From the last row up, so the rows still to go keep their indexes.
    for (int row = m_glm_model.rowCount() - 1; row >= 0; --row) {
        QStandardItem* item = m_glm_model.item(row, 0);
        KARV_ASSERT(item != NULL);
        if (selection_model->isSelected(item->index())) {
            // Only the session changes inside the loop. The model and its selection stay as they
            // were until the refill, so the remaining rows can still be tested.
            wend_tx_session->remove_embedded_glm_at(row);
            any = true;
        }
    }
    if (any) {
        m_tx_manager->update_modified_flag();
        on_update(nullptr, HINT_JTAG_RESET);
    }
}

void KARV_JTAG_WIDGET::on_glm_manager_rename()
{
    const QList<int> selected_rows = selected_glm_rows();
    KARV_ASSERT(selected_rows.count() == 1);
    // The view has no edit triggers, so this call is what opens the editor. The new name arrives
    // later, through on_glm_manager_item_renamed.
    m_glm_manager_view->edit(m_glm_model.index(selected_rows.first(), 0));
}

void KARV_JTAG_WIDGET::on_glm_manager_item_renamed(QStandardItem* item)
{
    // The signal comes for a change in any cell, but only column 0 holds a name.
    if (!item || item->column() != 0) {
        return;
    }
    WEND_TX_SESSION* wend_tx_session = m_tx_manager->get_session();
    KARV_ASSERT(wend_tx_session != NULL);
    const int index = item->row();
    KARV_ASSERT(index != -1);
    if (!item->text().isEmpty()) {
        wend_tx_session->rename_embedded_glm_filename_at(index, item->text().toLocal8Bit().constData());
        m_tx_manager->update_modified_flag();
    }
    // An empty name is refused: the item shows the stored one again, changed in place (a
    // refill now would free the item the model is still reporting).
    const QString stored = QString::fromLocal8Bit(wend_tx_session->get_embedded_glm_filename_at(index));
    // The name is read back after the rename, so the cell shows what the session holds even where
    // that differs from the typed text.
    if (item->text() != stored) {
        // setText makes the model report a change again; left connected, this slot would call
        // itself and rename the file a second time.
        disconnect(&m_glm_model, SIGNAL(itemChanged(QStandardItem*)), this,
                   SLOT(on_glm_manager_item_renamed(QStandardItem*)));
        item->setText(stored);
        connect(&m_glm_model, SIGNAL(itemChanged(QStandardItem*)), this,
                SLOT(on_glm_manager_item_renamed(QStandardItem*)));
    }
}

void KARV_JTAG_WIDGET::on_glm_manager_extract()
{
    WEND_TX_SESSION* wend_tx_session = m_tx_manager->get_session();
    KARV_ASSERT(wend_tx_session != NULL);
    const QList<int> selected_rows = selected_glm_rows();
    KARV_ASSERT(selected_rows.count() == 1);
    const int index = selected_rows.first();
    MALQ_FILE_DLG dialog(this);
    set_glm_dialog_filters(&dialog, QStringLiteral("Extract GLM File"), QFileDialog::AcceptSave);
    if (dialog.run() != 1) {
        return;
    }
    const QStringList file_list = dialog.get_selected_files();
    KARV_ASSERT(file_list.count() == 1);
    // The file is only copied out, so unlike attach, delete and rename this neither updates the
    // modified flag nor refills the list.
    if (!wend_tx_session->extract_glm_file(index, file_list.first().toLocal8Bit().constData())) {
        prompt_extract_error(wend_tx_session);
    }
}

void KARV_JTAG_WIDGET::on_glm_manager_program()
{
    WEND_TX_SESSION* wend_tx_session = m_tx_manager->get_session();
    KARV_ASSERT(wend_tx_session != NULL);
    WEND_DATA_SESSION* wend_data_session = wend_tx_session->get_data_session();
    KARV_ASSERT(wend_data_session != NULL);
    const QList<int> selected_rows = selected_glm_rows();
    KARV_ASSERT(selected_rows.count() == 1);
    // One programming at a time: a second would save the temporary name as the user's.
    if (is_busy() || !m_saved_glm_file_name.isNull()) {
        return;
    }
    const QString temp = make_temp_glm_file_path();
    const QByteArray temp_path = temp.toLocal8Bit();
    // A file of that name left behind is replaced, never written through.
    if (!temp.isEmpty()) {
        FIO_FILE_SYSTEM::remove(FIO_PATH(temp_path.toStdString()));
    }
    // Extraction comes before any change to the session's file name, so a failure here leaves the
    // user's name in place and nothing to undo.
    if (temp.isEmpty() || !wend_tx_session->extract_glm_file(selected_rows.first(), temp_path.constData())) {
        prompt_extract_error(wend_tx_session);
        return;
    }
    m_saved_glm_file_name = QString::fromLocal8Bit(wend_data_session->get_glm_file_name());
    // Null is the mark for no programming in progress. A user without a file must therefore be
    // saved as an empty string, or end_programming would not be called afterwards.
    if (m_saved_glm_file_name.isNull()) {
        m_saved_glm_file_name = QLatin1String("");
    }
    // The session has to name the copy before on_program() starts. The name comes back in
    // end_programming, called from on_jtag_state_changed or, if the pane closes first, from the
    // destructor.
    wend_data_session->set_glm_file_name(temp_path.constData());
    on_program();
}

void KARV_JTAG_WIDGET::end_programming()
{
    WEND_TX_SESSION* wend_tx_session = m_tx_manager->get_session();
    KARV_ASSERT(wend_tx_session != NULL);
    WEND_DATA_SESSION* wend_data_session = wend_tx_session->get_data_session();
    KARV_ASSERT(wend_data_session != NULL);
    const QByteArray temp_path = get_temp_glm_file_path().toLocal8Bit();
    // Compares the characters, not the pointers. If another file was chosen during programming,
    // the names differ and the newer choice is kept.
    if (temp_path == wend_data_session->get_glm_file_name()) {
        wend_data_session->set_glm_file_name(m_saved_glm_file_name.toLocal8Bit().constData());
    }
    FIO_FILE_SYSTEM::remove(FIO_PATH(temp_path.toStdString()));
    // Back to null, which lets on_glm_manager_program start again. The pane's folder stays for the
    // next time, and the destructor removes it.
    m_saved_glm_file_name = QString();
}

QString KARV_JTAG_WIDGET::programmed_file_title()
{
    QString path;
    get_glm_file_name(&path);
    const QList<int> rows = selected_glm_rows();
    // The name in the list applies only while a saved name exists and exactly one row is selected;
    // otherwise the session's path is the title. After end_programming the answer is thus the
    // path, so ask before it.
    if (!m_saved_glm_file_name.isNull() && rows.size() == 1) {
        return m_glm_model.item(rows.first(), 0)->text();
    }
    return path;
}

void KARV_JTAG_WIDGET::report_glm_misfits()
{
    QString path;
    get_glm_file_name(&path);
    if (path.isEmpty()) {
        return;
    }
    // The check gets the path of the file that was programmed, which may be the temporary copy,
    // while the message below uses the title. An empty result means there is nothing to post.
    const QStringList misfits = m_tx_manager->get_glm_misfits(path);
    if (misfits.isEmpty()) {
        return;
    }
    const QString name = programmed_file_title();
    MSG_E error;
    error.fill_args("The programming file %1!s! does not fit the analyzer instances: %2!s!",
                    fio_quoted_file(name.toLocal8Bit().toStdString(), ""),
                    misfits.join(QStringLiteral("; ")).toLocal8Bit().toStdString());
    error.post();
}

void KARV_JTAG_WIDGET::report_refused_file(bool unreadable)
{
    // Every file name of the message, the reader's included, is named by the one rule for file names.
    auto quoted = [](const std::string& name) { return fio_quoted_file(name, ""); };
    QString path;
    get_glm_file_name(&path);
    const std::string title = quoted(programmed_file_title().toLocal8Bit().toStdString());
    // The reader names the file it read, which may be the temporary copy: the line names it once,
    // as the user knows it.
    QString reason = get_program_error();
    // Built from the session's path, not the title, because this has to match the name at the
    // start of the reader's text. For a reason made of that quoted path, ": " and "bad header",
    // only "bad header" is left.
    const QString prefix = QString::fromLocal8Bit((quoted(path.toLocal8Bit().toStdString()) + ": ").c_str());
    if (reason.startsWith(prefix)) {
        reason = reason.mid(prefix.size());
        // The status line's tool tip too: not the temporary copy's path, and the whole name, as
        // the tool tip holds the whole text.
        set_program_error(programmed_file_title() + QStringLiteral(": ") + reason);
    }
    // Asks the device itself what it holds, by the hardware and device now chosen in the lists.
    // The scan has to run before its results are read, and held_file refers into it, so it must
    // outlive that reference.
    JESP_CONTROL_NODES_SCAN scan(get_hardware_list()->currentText().toLocal8Bit().constData(),
                                 get_device_list()->currentText().toLocal8Bit().constData());
    scan.rescan();
    const std::string& held_file = scan.get_programmed_file();
    // Three cases: a device that cannot be reached gives a general phrase, a device without a
    // recorded file gives every instance of its design, and otherwise the recorded file is named.
    const std::string held = !scan.is_device_available() ? std::string("what it held")
                             : held_file.empty()           ? std::string("every instance of its design")
                                                           : "the instances of " + quoted(held_file);
    MSG_E error;
    // Both texts take the same three arguments in the same order: title, reason and what the
    // device holds. A change to one has to be made in the other.
    error.fill_args(unreadable ? "The programming file %1!s! does not read (%2!s!); the device still holds %3!s!"
                               : "The programming file %1!s! is refused (%2!s!); the device still holds %3!s!",
                    title, reason.toLocal8Bit().toStdString(), held);
    error.post();
}
