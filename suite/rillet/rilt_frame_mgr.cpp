/*
 * Opens files in text windows of their own and picks the document frames of one kind from the
 * frames' own list. The text windows are kept in one list for the whole process as guarded
 * pointers: closing a window deletes it and leaves a null entry behind, which the count passes
 * over.
 */
#include "rilt_frame_mgr.h"
#include "rilt_frame_wnd.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVector>

namespace {
QVector<QPointer<QPlainTextEdit>>& windows()
{
    static QVector<QPointer<QPlainTextEdit>> list;
    return list;
}
}  // namespace

bool RILT_FRAME_MGR::open_file(const QString& path, bool read_only, bool activate, bool /*add_to_recent*/)
{
    // Opened before the window is made, so a failure leaves none behind.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    auto* window = new QPlainTextEdit;
    // The window has no parent to free it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(path);
    window->setLineWrapMode(QPlainTextEdit::NoWrap);
    window->setFont(QFont(QStringLiteral("Monospace")));
    window->setPlainText(QString::fromLocal8Bit(file.readAll()));
    window->setReadOnly(read_only);
    window->resize(800, 600);
    window->show();
    if (activate) {
        window->raise();
        window->activateWindow();
    }
    windows().append(window);
    return true;
}

int RILT_FRAME_MGR::get_open_count() const
{
    int count = 0;
    for (const auto& w : windows()) {
        count += w.isNull() ? 0 : 1;
    }
    return count;
}

std::list<RILT_FRAME_WND*> RILT_FRAME_MGR::get_opened_frame_wnd_list(const MAL_CLSID& clsid) const
{
    std::list<RILT_FRAME_WND*> list;
    for (RILT_FRAME_WND* frame : RILT_FRAME_WND::get_frame_list()) {
        if (frame->get_doc_clsid() == clsid) {
            list.push_back(frame);
        }
    }
    return list;
}
