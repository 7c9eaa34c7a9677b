// Scripted modal dialogs of regression tests and the headless host of script interpreters.
#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "fibber.h"
#include "fio_quote.h"
#include "pellow.h"
#include "rilt_app.h"
#include "tesl.h"

namespace {

struct MODAL_SCRIPT_STATE {
    bool armed = false;
    std::string text;
    Tcl_Interp* interp = nullptr;  // where the text runs; kept alive while it waits
    int ms = 0;
    int delay_override = -1;
    std::vector<std::string> prepared;
    std::vector<RILT_MODAL_SCRIPT_RUN> runs;  // in the order they ended
};

MODAL_SCRIPT_STATE& state()
{
    static MODAL_SCRIPT_STATE s;
    return s;
}

// The waiting text's interpreter changes; Tcl frees a deleted one only once let go.
void keep_interp(Tcl_Interp* interp)
{
    MODAL_SCRIPT_STATE& s = state();
    if (s.interp) {
        Tcl_Release(s.interp);
    }
    s.interp = interp;
    if (interp) {
        Tcl_Preserve(interp);
    }
}

// The interpreter a text runs in: the one that queued it while it lives, else the host's.
Tcl_Interp* interp_for(Tcl_Interp* queued_by)
{
    return queued_by && !Tcl_InterpDeleted(queued_by) ? queued_by : tesl_get_interpreter();
}

// Presses the dialog's button of the role as a user would, so that its own checks run;
// a dialog without one is closed directly.
void press(QDialog* dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        if (box->window() != dialog) {
            continue;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    if (role == QDialogButtonBox::AcceptRole) {
        // Some dialogs keep their OK button outside a button box.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->window() == dialog && button->isEnabled() &&
                QString(button->text()).remove(QLatin1Char('&')) == QLatin1String("OK")) {
                button->click();
                return;
            }
        }
        dialog->accept();
    } else {
        dialog->reject();
    }
}

void run_in_dialog(QPointer<QDialog> dialog, const std::string& text, Tcl_Interp* queued_by)
{
    if (!dialog || !dialog->isVisible()) {
        return;
    }
    RILT_MODAL_SCRIPT_RUN run{text, TCL_OK, std::string()};
    if (!text.empty()) {
        Tcl_Interp* interp = interp_for(queued_by);
        run = RILT_MODAL_SCRIPT_RUN{text, TCL_ERROR, "there is no Tcl interpreter"};
        if (interp) {
            // The command whose dialog this is keeps its own result.
            Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
            run.status = Tcl_EvalEx(interp, text.c_str(), -1, TCL_EVAL_GLOBAL);
            run.result = Tcl_GetStringResult(interp);
            Tcl_RestoreInterpState(interp, saved);
        }
    }
    // Every chain ends: OK, and Cancel when OK refused the input. A refusal the dialog
    // explained in a prompt fails the run with the prompt's text. A text that failed gets
    // Cancel at once: what it filled in before it failed is not taken.
    const unsigned long prompts = msg_get_prompt_count();
    if (dialog && dialog->isVisible() && run.status == TCL_OK) {
        press(dialog, QDialogButtonBox::AcceptRole);
    }
    if (dialog && dialog->isVisible()) {
        if (run.status == TCL_OK && msg_get_prompt_count() != prompts) {
            run.status = TCL_ERROR;
            run.result = msg_get_last_prompt().text;
        }
        press(dialog, QDialogButtonBox::RejectRole);
    }
    if (run.status != TCL_OK) {
        // The script and its answer as a refusal quotes a value: a line stays short whatever
        // the script gave.
        std::fprintf(stderr, "scripted dialog: %s: %s\n", fio_quoted_value(text).c_str(),
                     fio_quoted_value(run.result).c_str());
    }
    if (!text.empty() || run.status != TCL_OK) {
        state().runs.push_back(run);
    }
}

class MODAL_SCRIPT_FILTER : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && state().armed) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && (dialog->isModal() || dialog->windowModality() != Qt::NonModal)) {
                MODAL_SCRIPT_STATE& s = state();
                s.armed = false;
                const std::string text = s.text;
                const int ms = s.delay_override >= 0 ? s.delay_override : s.ms;
                QPointer<QDialog> guard(dialog);
                // The timer's copy of the interpreter lets it go when the timer ends or
                // the dialog goes first.
                std::shared_ptr<Tcl_Interp> interp(s.interp, [](Tcl_Interp* i) {
                    if (i) {
                        Tcl_Release(i);
                    }
                });
                s.interp = nullptr;
                QTimer::singleShot(ms, dialog, [guard, text, interp]() { run_in_dialog(guard, text, interp.get()); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void install_filter()
{
    static QPointer<MODAL_SCRIPT_FILTER> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !filter) {
        filter = new MODAL_SCRIPT_FILTER(app);
        app->installEventFilter(filter);
    }
}

RILT_CREATE_FRAME_WND_FN g_headless_factory = nullptr;

}  // namespace

void rilt_prepare_for_modal_dlg_if_in_test(const char* text, int ms, Tcl_Interp* interp)
{
    if (!tst_is_regtest_mode()) {
        return;
    }
    MODAL_SCRIPT_STATE& s = state();
    keep_interp(interp);
    s.text = text ? text : "";
    s.ms = ms < 0 ? 0 : ms;
    s.armed = true;
    s.prepared.push_back(s.text);
    install_filter();
}

bool rilt_cancel_modal_dlg_if_in_test()
{
    MODAL_SCRIPT_STATE& s = state();
    const bool waiting = s.armed;
    s.armed = false;
    s.text.clear();
    keep_interp(nullptr);
    return waiting;
}

const std::vector<std::string>& rilt_get_prepared_modal_dlg_texts()
{
    return state().prepared;
}

const std::vector<RILT_MODAL_SCRIPT_RUN>& rilt_get_modal_dlg_script_runs()
{
    return state().runs;
}

void rilt_clear_modal_dlg_record()
{
    MODAL_SCRIPT_STATE& s = state();
    s.prepared.clear();
    s.runs.clear();
    rilt_cancel_modal_dlg_if_in_test();
}

void rilt_set_modal_dlg_delay_override(int ms)
{
    state().delay_override = ms < 0 ? -1 : ms;
}

RILT_APP* rilt_get_app()
{
    return qobject_cast<RILT_APP*>(QCoreApplication::instance());
}

void rilt_set_headless_frame_factory(RILT_CREATE_FRAME_WND_FN factory)
{
    g_headless_factory = factory;
}

RILT_FRAME_WND* rilt_get_main_frame_wnd()
{
    if (RILT_FRAME_WND* frame = RILT_FRAME_WND::get_main_frame()) {
        return frame;
    }
    if (RILT_APP* app = rilt_get_app()) {
        return app->get_main_frame();
    }
    if (QCoreApplication::instance() || !g_headless_factory) {
        return nullptr;
    }
    // A plain Tcl interpreter: a host that shows nothing, answers prompts with their
    // Escape answer on the standard error stream and runs scripted dialogs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tst_set_regtest_mode(true);
    msg_set_headless(true);
    static int argc = 1;
    static char name[] = "tclsh";
    static char* argv[] = {name, nullptr};
    // It lives as long as the process: the interpreter may call in until it exits.
    auto* app = new RILT_APP(argc, argv);
    if (!app->init_headless(g_headless_factory)) {
        return nullptr;
    }
    return app->get_main_frame();
}
