// The package's command procedures where no event loop runs (a plain shell, this program):
// each command leaves nothing of its work queued behind it, so a long script of state-neutral
// calls keeps nothing, and the window shows what the command did when it returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include <string>

#include "core/karv_tx_manager.h"
#include "glnd_project.h"
#include "support/karv_tcl_test_support.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {

// Counts the queued calls and deferred deletions the application is sent.
class POSTED_COUNTER : public QObject {
public:
    POSTED_COUNTER() { qApp->installEventFilter(this); }
    ~POSTED_COUNTER() override { qApp->removeEventFilter(this); }
    // What was still queued, sent now.
    int left_over()
    {
        m_count = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_count;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall || event->type() == QEvent::DeferredDelete) {
            ++m_count;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

class KarvTcl : public KARV_TCL_TEST {
protected:
    void SetUp() override
    {
        KARV_TCL_TEST::SetUp();
        frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        std::string opened;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &opened)) << opened;
        const std::string session = QFileInfo(QStringLiteral(DEMO_DIR "/demo.lmq")).absoluteFilePath().toStdString();
        Tcl_SetVar(interp, "session", session.c_str(), 0);
        ASSERT_EQ(eval("karv_open_file -filename $session"), TCL_OK) << result();
        ASSERT_EQ(eval("karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1"), TCL_OK)
            << result();
    }
    void TearDown() override
    {
        frame.reset();
        glnd_close_project();
        KARV_TCL_TEST::TearDown();
    }
    int data_setup_tabs() const { return frame->get_layout_widget()->get_data_setup_tab_widget(-1)->count(); }

    std::unique_ptr<KARV_FRAME_WND> frame;
};

TEST_F(KarvTcl, StateNeutralCallsLeaveNothingQueued)
{
    POSTED_COUNTER posted;
    posted.left_over();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(eval("karv_set_active -log_name log_1"), TCL_OK) << result();
        ASSERT_EQ(posted.left_over(), 0) << "activation " << i;
    }
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(eval("karv_switch_to_advanced_view -combobox_type 0"), TCL_OK) << result();
        ASSERT_EQ(posted.left_over(), 0) << "switch " << i;
        ASSERT_EQ(eval("karv_undo_view"), TCL_OK) << result();
        ASSERT_EQ(posted.left_over(), 0) << "undo " << i;
    }
}

// After many pairs the switch and its undo still change the trigger, and the window shows
// each when the command returns: the level's tab comes and goes.
TEST_F(KarvTcl, TheAdvancedSwitchIsShownAndUndoneAfterManyPairs)
{
    WEND_TX_TRIGGER* trigger = frame->get_tx_manager()->get_trigger_object();
    ASSERT_NE(trigger, nullptr);
    const int type = trigger->get_trigger_level_type(0);
    ASSERT_NE(type, 3);
    const int tabs = data_setup_tabs();
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(eval("karv_switch_to_advanced_view -combobox_type 0"), TCL_OK) << result();
        ASSERT_EQ(eval("karv_undo_view"), TCL_OK) << result();
    }
    ASSERT_EQ(eval("karv_switch_to_advanced_view -combobox_type 0"), TCL_OK) << result();
    EXPECT_EQ(frame->get_tx_manager()->get_trigger_object()->get_trigger_level_type(0), 3);
    EXPECT_EQ(data_setup_tabs(), tabs + 1);
    ASSERT_EQ(eval("karv_undo_view"), TCL_OK) << result();
    EXPECT_EQ(frame->get_tx_manager()->get_trigger_object()->get_trigger_level_type(0), type);
    EXPECT_EQ(data_setup_tabs(), tabs);
}

// What the events handled after a command run in the interpreter leaves the command's own
// answer as it was: its status, message, error code, error trace and return options.
TEST_F(KarvTcl, EventsHandledAfterACommandLeaveItsAnswerAsItWas)
{
    const struct {
        const char* command;
        int status;
        const char* message;
    } cases[] = {
        {"karv_set_active -signal_set_name no_such_set", TCL_ERROR,
         "karv_set_active: The instance has no signal set of that name"},
        {"karv_set_active -log_name log_1", TCL_OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A zero timer the command's settling runs: a script that fails there.
        bool ran = false;
        QTimer::singleShot(0, qApp, [this, &ran] {
            ran = Tcl_Eval(interp, "error inner {inner trace} {INNER CODE}") == TCL_ERROR;
        });
        Tcl_SetVar(interp, "command", c.command, 0);
        ASSERT_EQ(eval("list [catch {uplevel #0 $command} message options] $message "
                       "[dict get $options -code] [expr {[dict exists $options -errorcode] ? "
                       "[dict get $options -errorcode] : {}}] [expr {[dict exists $options -errorinfo] ? "
                       "[lindex [split [dict get $options -errorinfo] \\n] 0] : {}}]"),
                  TCL_OK)
            << result();
        const std::string expected_code = c.status == TCL_ERROR ? "NONE" : "{}";
        const std::string message = std::string("{") + c.message + "}";
        EXPECT_EQ(result(), std::to_string(c.status) + " " + message + " " + std::to_string(c.status) + " " +
                                expected_code + " " + (c.status == TCL_ERROR ? message : "{}"));
        EXPECT_TRUE(ran) << "the timer did not run within the command";
    }
}

}  // namespace
