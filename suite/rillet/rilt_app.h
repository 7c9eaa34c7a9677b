// The shell's application object: starts the Tcl interpreter, finds the library that
// makes the windows of the program's document kind and shows its window. It installs the
// process's project user-interface manager for its lifetime.
#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <tcl.h>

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
    // (the main window when m_single_document is set) and the file named by argv[1].
    // False, after telling the user, when the kind or its library cannot be used.
    bool init_instance(int argc, char** argv, RILT_CMD_LINE* cmd_line = nullptr);
    // Closes the frames, unloads the library and deletes the interpreter.
    void exit_instance();

    RILT_FRAME_WND* get_main_frame() const { return m_main_frame; }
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

    RILT_FRAME_INFO m_frame_info;
    Tcl_Interp* m_interp = nullptr;
    void* m_library = nullptr;
    QString m_library_path;
    RILT_FRAME_WND* m_main_frame = nullptr;
    // The shell's project user interface, installed while the application lives; no
    // project is open in it unless one is opened.
    RILT_PRJ_UI_MGR m_prj_ui_mgr;
};
