// A new one-instance session for the editor's bench programs, as a document of a window.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "core/karv_tx_manager.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"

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
