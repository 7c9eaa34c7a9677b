// The list file command: the file's name, the writer, and the viewer for a name made here.
#include <QDesktopServices>
#include <QUrl>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "data/karv_list_file.h"
#include "malq_file_dlg.h"
#include "rilt_app.h"
#include "rilt_frame_mgr.h"
#include "rilt_prj_ui_mgr.h"
#include "view/karv_view.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"

namespace {
bool open_with_desktop(const QString& path)
{
    // The path goes over as one argument; nothing of it reaches a shell.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

KARV_VIEW::LIST_FILE_OPENER g_opener = open_with_desktop;
}  // namespace

KARV_VIEW::LIST_FILE_OPENER KARV_VIEW::set_list_file_opener(LIST_FILE_OPENER opener)
{
    LIST_FILE_OPENER previous = g_opener;
    g_opener = opener != nullptr ? opener : open_with_desktop;
    return previous;
}

bool KARV_VIEW::write_list_file(KARV_VIEW* view, const QString& name)
{
    MALQ_WAIT_CURSOR wait;
    KARV_TX_MANAGER* manager = view->m_tx_manager;
    QString file_name = name;
    if (file_name.isEmpty()) {
        WEND_TX_SESSION* session = manager->get_session();
        const WEND_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
        QString base = data != nullptr ? QString::fromLocal8Bit(data->get_name()) : QString();
        base.remove(QStringLiteral(".lmq"));
        if (base.isEmpty()) {
            base = QStringLiteral("LumascopeList");
        }
        // The instance name comes from the document: it names a file here, never a folder.
        QString instance = manager->get_instance() != nullptr ? QString::fromLocal8Bit(manager->get_instance()) : QString();
        instance.replace(QLatin1Char('/'), QLatin1Char('_'));
        instance.replace(QLatin1Char('\\'), QLatin1Char('_'));
        file_name = base + QLatin1Char('_') + instance + QStringLiteral(".txt");
    }
    const bool written = ::write_list_file(view, file_name);
    if (written && name.isEmpty()) {
        if (RILT_PRJ_UI_MGR::get_prj_ui_mgr() != nullptr) {
            RILT_FRAME_MGR* frame_mgr = RILT_APP::get_frame_wnd_mgr();
            KARV_ASSERT(frame_mgr != NULL);
            frame_mgr->open_file(file_name, true, true, true);
        } else {
            g_opener(file_name);
        }
    }
    manager->set_list_view_mode(false);
    return written;
}

// The window's own slot answers the same action: one press, one file and one viewer.
void KARV_VIEW::show_list_view()
{
    if (m_frame_wnd == nullptr) {
        write_list_file(this, QString());
    }
}
