// The stand-alone program's window as a user meets it: shown at a size, the simulated cable
// and device present, a session opened in it.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "jesp_environment.h"
#include "window/karv_frame_wnd.h"

// Lets queued broadcasts and posted layout work run.
inline void karv_settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
}

// Delivers what is pending until nothing is left; deferred deletes too, which no event loop of
// the test would run. Far more rounds than any chain of events one step leaves; a timer that
// fires at once for ever fails the test instead of hanging it.
inline void karv_deliver_pending_events()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            return;
        }
    }
    FAIL() << "events keep coming without end";
}

// The window of the stand-alone program at width x height with `session` open in it; null
// (and a test failure) when the session does not open.
inline std::unique_ptr<KARV_FRAME_WND> karv_open_standalone_window(const char* session, int width, int height)
{
    JESP_ENVIRONMENT::use_default();
    JESP_ENVIRONMENT::set_faults(JESP_ENVIRONMENT::FAULTS());
    auto frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    frame->resize(width, height);
    frame->show();
    karv_settle();
    if (!frame->open_file(QString::fromLocal8Bit(session))) {
        ADD_FAILURE() << "cannot open " << session;
        return nullptr;
    }
    karv_settle();
    return frame;
}
