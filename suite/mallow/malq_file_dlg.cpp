#include "malq_file_dlg.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>

QString malq_create_filter(int file_type)
{
    if (file_type == MALQ_FILE_TYPE_LMQ) {
        return QStringLiteral("Lumascope File (*.lmq)");
    }
    return QStringLiteral("All Files (*)");
}

MALQ_FILE_DLG::MALQ_FILE_DLG(QWidget* parent) : QFileDialog(parent)
{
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
        return selectedFiles();
    }
    return m_preselected.isEmpty() ? QStringList() : QStringList(m_preselected);
}

void MALQ_FILE_DLG::select_line_edit_texts()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->selectAll();
    }
}

MALQ_WAIT_CURSOR::MALQ_WAIT_CURSOR()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

MALQ_WAIT_CURSOR::~MALQ_WAIT_CURSOR()
{
    QApplication::restoreOverrideCursor();
}
