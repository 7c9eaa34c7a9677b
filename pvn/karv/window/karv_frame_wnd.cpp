// The editor window's document commands: the shell's open, save, save-as and close
// checks adapted to the editor manager.
#include "window/karv_frame_wnd.h"

#include <QFileInfo>
#include <string>

#include "fibber.h"
#include "fio.h"
#include "core/karv_internal_error.h"
#include "window/karv_layout_widget.h"
#include "core/karv_msg.h"
#include "data/karv_export_dlg.h"
#include "core/karv_tx_manager.h"
#include "malq_file_dlg.h"

bool KARV_FRAME_WND::open_file(const QString& path)
{
    const QString previous_path = get_qstring_filepath();
    m_open_failure_reported = false;
    if (!RILT_FRAME_WND::open_file(path)) {
        return false;
    }
    bool name_changed = false;
    std::string new_name;
    // The file as found now, wherever the current folder goes later.
    const QString file = get_qstring_filepath();
    // The design of the file's folder comes with a file the document takes, whichever way it
    // is opened; a refused file leaves the open design.
    const bool result = m_tx_manager->open_document(file.toLocal8Bit().constData(), &name_changed, &new_name,
                                                    [this, &file] { bring_design_of(file); });
    m_open_failure_reported = !result;
    if (!result) {
        // The refused file never became this window's document.
        set_qstring_filepath(previous_path);
    } else {
        if (name_changed) {
            const QString name = QString::fromLocal8Bit(new_name.c_str());
            setWindowTitle(name);
            set_qstring_filepath(QString::fromStdString(FIO_PATH(new_name).get_string()));
        } else {
            // The title names the file now open, however it was opened (a script too).
            setWindowTitle(QFileInfo(file).fileName() + QStringLiteral("[*]"));
        }
        if (m_layout_widget) {
            m_layout_widget->restore_layout_state();
        }
    }
    return result;
}

bool KARV_FRAME_WND::save_file(const QString& path)
{
    const QString previous_path = get_qstring_filepath();
    if (!RILT_FRAME_WND::save_file(path)) {
        return false;
    }
    if (!m_tx_manager->save_document(get_qstring_filepath().toLocal8Bit().constData())) {
        // The window still stands for the file it had.
        set_qstring_filepath(previous_path);
        return false;
    }
    // After a save as, the title names the file now written.
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*]"));
    return true;
}

bool KARV_FRAME_WND::save_as(const FIO_PATH& path)
{
    if (!is_main_window()) {
        return RILT_FRAME_WND::save_as(path);
    }
    MALQ_FILE_DLG dialog(this);
    dialog.setNameFilter(malq_create_filter(MALQ_FILE_TYPE_LMQ));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Save as type:"));
    // A name typed without an extension is a session file too: File > Open lists only
    // ".lmq", and the dialog asks before replacing the file of the completed name (also
    // in a folder whose name holds a ".").
    dialog.setDefaultSuffix(QStringLiteral("lmq"));
    dialog.select_line_edit_texts();

    QString initial = QString::fromStdString(path.get_string());
    if (initial.isEmpty()) {
        initial = get_qstring_filepath();
    }
    // A new session's file goes where its export goes: its design's folder, if any, not
    // the folder the program was started from.
    const QString folder = KARV_EXPORT_DLG::session_folder(m_tx_manager);
    // The untitled name is a title, not a file: one of that name there is the user's own.
    const bool untitled = initial.isEmpty();
    if (untitled && get_frame_info()) {
        initial = KARV_EXPORT_DLG::export_path(get_frame_info()->untitled_name, folder);
    }
    const QFileInfo info(initial);
    if (!initial.isEmpty() && ((!untitled && info.exists() && info.permission(QFileDevice::WriteOwner)) ||
                               (get_doc_flags() & RILT_DOC_FLAG_KEEP_NAME))) {
        dialog.preselect_file(initial);
    } else {
        dialog.setDirectory(folder);
    }

    const bool accepted = tst_is_regtest_mode() || dialog.exec() == QDialog::Accepted;
    if (!accepted) {
        return false;
    }
    const QStringList files = dialog.get_selected_files();
    // A scripted run without a file to save to writes nothing.
    if (files.isEmpty()) {
        return false;
    }
    MALQ_WAIT_CURSOR busy;
    const FIO_PATH target(files.first().toStdString());
    // The caller learns whether the file was written; a failed save must not count as saved.
    return save_file(QString::fromStdString(target.get_full_path()));
}

void KARV_FRAME_WND::on_open_action()
{
    if (!is_main_window()) {
        RILT_FRAME_WND::on_open_action();
        return;
    }
    MALQ_FILE_DLG dialog(this);
    dialog.setNameFilter(malq_create_filter(MALQ_FILE_TYPE_LMQ));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(QStringLiteral("Open File"));
    if (dialog.run() != 1) {
        return;
    }
    for (const QString& path : dialog.get_selected_files()) {
        MALQ_WAIT_CURSOR busy;
        // A file already shown is brought forward, not read twice.
        if (find_open_file(path, true) == nullptr && save_modified(true)) {
            RILT_FRAME_WND::open_file(path, false, false, false, true, true);
        }
    }
}

bool KARV_FRAME_WND::save_modified(bool prompt)
{
    KARV_ASSERT(this->m_tx_manager != NULL);
    if (m_tx_manager->is_any_instance_acquiring()) {
        MSG_O* message = new_OKARV_CANT_CLOSE_LMQ_FILE();
        message->prompt();
        delete message;
        return false;
    }
    return RILT_FRAME_WND::save_modified(prompt);
}
