// A new one-instance session for the editor's bench programs, as a document of a window.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "tarrant.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"

// User settings in the bench's own temporary folder (none of the user's touched), and the
// host's assignments manager a window needs; false, with a message, without the folder.
inline bool karv_bench_use_private_settings(const QTemporaryDir& folder)
{
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    tarq_set_settings_file(QDir(folder.path()).filePath(QStringLiteral("settings.ini")));
    harw_create_manager();
    return true;
}

// Made under `path` and adopted by the window's manager (which lets go of it, and of its cached
// trigger, on close_document), its instance active; the program ends when it cannot be made.
// The caller closes and deletes it after close_document.
inline WEND_TX_SESSION* karv_bench_open_new_session(KARV_FRAME_WND* frame, const QString& path)
{
    auto* session = new WEND_TX_SESSION(nullptr, false);
    if (!session->create_session(path.toLocal8Bit().constData())) {
        std::fprintf(stderr, "cannot make the session\n");
        std::exit(2);
    }
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    manager->open_document(session);
    manager->set_instance(0);
    return session;
}
