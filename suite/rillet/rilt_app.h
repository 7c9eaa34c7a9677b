// The shell's application object: starts the Tcl interpreter, finds the library that
// makes the windows of the program's document kind and shows its window. It installs the
// process's project user-interface manager for its lifetime.
#pragma once

#include <QApplication>
#include <QList>
#include <QSize>
#include <QString>
#include <tcl.h>

#include <string>
#include <vector>

#include "brask.h"
#include "rilt_frame_wnd.h"
#include "rilt_prj_ui_mgr.h"

class RILT_CMD_LINE;

// The exported factory of a document kind's library.
typedef RILT_FRAME_WND* (*RILT_CREATE_FRAME_WND_FN)(unsigned state, RILT_FRAME_INFO* frame_info);

class RILT_APP : public QApplication {
    Q_OBJECT
public:
    RILT_APP(int& argc, char** argv);
    ~RILT_APP() override;

    // Starts the shell: the Tcl interpreter, the document kind's library, its window
    // (the main window when m_single_document is set) and the file named by argv[1]. Every
    // session the shell opens brings the design project of its folder in place of another
    // design's; without a file, the working folder's project is opened.
    // False, after telling the user, when the kind or its library cannot be used.
    bool init_instance(int argc, char** argv, RILT_CMD_LINE* cmd_line = nullptr);
    // Closes the frames, unloads the library and deletes the interpreter.
    void exit_instance();

    RILT_FRAME_WND* get_main_frame() const { return m_main_frame; }
    // The root of the application's window tree: the editor's dialogs are among its
    // descendants.
    virtual QWidget* get_main_window() const;
    // Makes the main window of a host that shows nothing (a script's interpreter): the
    // factory's window, in the main-window state, with a new document, never shown.
    bool init_headless(RILT_CREATE_FRAME_WND_FN factory);
    // The process-wide manager of document windows.
    static class RILT_FRAME_MGR* get_frame_wnd_mgr();
    Tcl_Interp* get_interpreter() const { return m_interp; }
    // The library file that was loaded (absolute); empty before init_instance.
    const QString& get_library_path() const { return m_library_path; }

    // The document kind the program shows.
    MAL_CLSID m_doc_clsid = MAL_CLSID_NULL;
    // The program is one document in its own main window (the stand-alone programs).
    bool m_single_document = false;

private:
    bool load_document_library(RILT_CREATE_FRAME_WND_FN* factory);
    void bring_projects_of_opened_sessions();

    RILT_FRAME_INFO m_frame_info;
    Tcl_Interp* m_interp = nullptr;
    void* m_library = nullptr;
    QString m_library_path;
    RILT_FRAME_WND* m_main_frame = nullptr;
    // A design project this shell opened (beside a session or in the working folder), closed
    // on exit.
    bool m_opened_project = false;
    // The shell's project user interface, installed while the application lives; no
    // project is open in it unless one is opened.
    RILT_PRJ_UI_MGR m_prj_ui_mgr;
};

// The shell's application object; null when the program's application is none.
RILT_APP* rilt_get_app();

// The main window's first size on a screen whose free area is `available`: all of it, up to
// 1920x1200 (a larger screen leaves the rest to the user), so the editor's work area gets
// the height its lists need on laptop screens as well.
QSize rilt_first_window_size(const QSize& available);

// The main document window. In a plain Tcl interpreter, where no application exists
// yet, the first call makes a headless host (see rilt_set_headless_frame_factory).
RILT_FRAME_WND* rilt_get_main_frame_wnd();

// The library whose windows a script's interpreter drives gives its factory here; the
// headless host's main window comes from it.
void rilt_set_headless_frame_factory(RILT_CREATE_FRAME_WND_FN factory);

// Scripted dialogs, in regression-test mode only. The text (an empty one included)
// replaces any text kept before and waits for the next modal dialog; ms after that dialog
// shows, the text is evaluated inside the dialog's loop in interp, or in the shell's
// interpreter when interp is null or deleted by then. A dialog still open afterwards gets
// OK, then Cancel when OK refused its input, so every scripted chain ends; a refusal that
// showed a prompt is recorded as a failed run with the prompt's text.
void rilt_prepare_for_modal_dlg_if_in_test(const char* text, int ms, Tcl_Interp* interp = nullptr);
// Drops a text still waiting for its dialog; true when there was one.
bool rilt_cancel_modal_dlg_if_in_test();

// What the scripted dialogs did: every text handed in, and every text run (and every
// prompted refusal of OK) with its status and result, in the order they ended.
struct RILT_MODAL_SCRIPT_RUN {
    std::string text;
    int status;
    std::string result;
};
const std::vector<std::string>& rilt_get_prepared_modal_dlg_texts();
const std::vector<RILT_MODAL_SCRIPT_RUN>& rilt_get_modal_dlg_script_runs();
void rilt_clear_modal_dlg_record();
// Tests shorten the waits: a delay from 0 up replaces every ms; -1 gives them back.
void rilt_set_modal_dlg_delay_override(int ms);
