/*
 * Provides a file dialog that a process-wide hook can answer in place of the user, plus a scoped
 * wait cursor. run() either calls the hook or shows the dialog, and get_selected_files() then
 * reads the result from whichever of the two answered.
 */
#include "malq_file_dlg.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "fio_full_path_qt.h"

QString malq_create_filter(int file_type)
{
    if (file_type == MALQ_FILE_TYPE_LMQ) {
        return QStringLiteral("Lumascope File (*.lmq)");
    }
    return QStringLiteral("All Files (*)");
}

namespace {
MALQ_FILE_DLG_HOOK& file_dlg_hook()
{
    static MALQ_FILE_DLG_HOOK current;
    return current;
}
}  // namespace

MALQ_FILE_DLG_HOOK malq_set_file_dlg_hook(MALQ_FILE_DLG_HOOK next)
{
    // A moved-from hook has no specified content, so the next line must assign it.
    MALQ_FILE_DLG_HOOK previous = std::move(file_dlg_hook());
    file_dlg_hook() = std::move(next);
    return previous;
}

int MALQ_FILE_DLG::run()
{
    if (file_dlg_hook()) {
        m_hook_files.clear();
        const bool accepted = file_dlg_hook()(*this, &m_hook_files);
        m_hook_answered = true;
        // Sets the result without exec(), because get_selected_files() depends on it.
        setResult(accepted ? QDialog::Accepted : QDialog::Rejected);
        return accepted ? 1 : 0;
    }
    m_hook_answered = false;
    return exec() == QDialog::Accepted ? 1 : 0;
}

MALQ_FILE_DLG::MALQ_FILE_DLG(QWidget* parent) : QFileDialog(parent)
{
    // accept() needs Qt's own line edit, which a native dialog lacks.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

MALQ_FILE_DLG::~MALQ_FILE_DLG() = default;

void MALQ_FILE_DLG::preselect_file(const QString& path)
{
    m_preselected = path;
    selectFile(path);
}

QStringList MALQ_FILE_DLG::get_selected_files() const
{
    if (result() == QDialog::Accepted) {
        return m_hook_answered ? m_hook_files : selectedFiles();
    }
    // Without an accepted result, the preselected path stands in.
    return m_preselected.isEmpty() ? QStringList() : QStringList(m_preselected);
}

void MALQ_FILE_DLG::accept()
{
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = field != nullptr ? field->text() : QString();
    if (acceptMode() == QFileDialog::AcceptSave && !defaultSuffix().isEmpty() && !text.isEmpty() &&
        !text.contains(QLatin1Char('"')) && !text.endsWith(QLatin1Char('/'))) {
        const QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
        const QFileInfo typed(fio_full_qpath(text, directory().absolutePath()));
        // With suffix "lmq", "out/top" becomes "out/top.lmq", while "top.v1" stays. An existing
        // directory keeps its name so that it can be opened.
        if (!name.contains(QLatin1Char('.')) && !typed.isDir()) {
            field->setText(text + QLatin1Char('.') + defaultSuffix());
        }
    }
    QFileDialog::accept();
}

void MALQ_FILE_DLG::select_line_edit_texts()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->selectAll();
    }
}

MALQ_WAIT_CURSOR::MALQ_WAIT_CURSOR(bool on) : m_shown(on)
{
    if (m_shown) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

MALQ_WAIT_CURSOR::~MALQ_WAIT_CURSOR()
{
    end();
}

void MALQ_WAIT_CURSOR::end()
{
    if (m_shown) {
        // Cleared so that end() followed by the destructor pops Qt's cursor stack only once.
        m_shown = false;
        QApplication::restoreOverrideCursor();
    }
}
