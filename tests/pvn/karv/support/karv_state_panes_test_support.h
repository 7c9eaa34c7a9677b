// A window with a new one-instance session, for the tests of the state-based trigger panes.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "window/karv_frame_wnd.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"

class KARV_STATE_PANES_TEST : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        ASSERT_TRUE(manager->new_document("state.lmq"));
        ASSERT_NE(manager->get_trigger_object(), nullptr);
    }
    void TearDown() override
    {
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    // Runs queued broadcasts and timers until the condition holds or the time is up.
    static bool wait_for(const std::function<bool()>& condition, int ms = 2000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    static void drain() { QCoreApplication::processEvents(); }

    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
};
