// Base of every document window of the shell: menu set, named tool bars, page-setup
// pages, the document and edit commands with their base behaviour, flows and
// notifications.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "brask.h"

class QMenu;
class QPrinter;
class FIO_PATH;
class MALQ_LOCATE_MENU;
class MALQ_PAGE_INFO;
class MALQ_TOOL_BAR;
class RILT_MENU;

// Document flags of a frame window.
enum RILT_DOC_FLAG_ENUM : unsigned {
    RILT_DOC_FLAG_KEEP_NAME = 0x4,  // save-as offers the current file even when read-only
};

// State bits a frame window is created with.
enum RILT_FW_STATE_ENUM : unsigned {
    RILT_FW_STATE_NONE = 0,
    RILT_FW_STATE_MAIN_WINDOW = 0x1,  // the window is the application's main window
};

// Notifications the shell hands to every frame.
enum RILT_NOTIFY_ENUM {
    RILT_NOTIFY_FLOW_FINISHED,        // a compilation flow ended: node validity may change
    RILT_NOTIFY_ASSIGNMENTS_CHANGED,  // the project's assignments changed
    RILT_NOTIFY_USER_SETTINGS,        // the user changed the options
};

// What the shell knows about a document kind; the untitled name seeds new documents.
struct RILT_FRAME_INFO {
    QString untitled_name = QStringLiteral("Untitled");
    // Called with the file's path once the document has read and taken the file, before its
    // names are checked, so that what they refer to (the stand-alone program's design project)
    // is there; a file the document refuses leaves what was there.
    std::function<void(const QString& path)> bring_design;
};

// One request to run a compilation flow.
struct RILT_FLOW_REQUEST {
    int flow_id;
    QString arguments;
    bool save_first;
    bool silent;
    bool recompile;
};

class RILT_FRAME_WND : public QMainWindow {
    Q_OBJECT
public:
    explicit RILT_FRAME_WND(RILT_FRAME_INFO* frame_info = nullptr, unsigned state = RILT_FW_STATE_NONE,
                            QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RILT_FRAME_WND() override;

    // True when this frame is the stand-alone program's main window.
    bool is_main_window() const;
    // The application's main window, null while there is none.
    static RILT_FRAME_WND* get_main_frame();
    // Every frame window that is there, in opening order.
    static QList<RILT_FRAME_WND*> get_frame_list();
    // The document kind of the window; the base shows none.
    virtual MAL_CLSID get_doc_clsid() const { return MAL_CLSID_NULL; }
    // Whether the main window holds its documents in an MDI area (never in this shell).
    bool main_wnd_has_mdi_area() const { return false; }

    // Tells the shell that the window's modified mark changed (title and Save state).
    virtual void modified();
    // How often modified() ran; the shell's title refresh count.
    int get_modified_count() const { return m_modified_count; }

    // The menu set (never null in this shell) and its View menu.
    RILT_MENU* get_menu() const { return m_menu; }
    QMenu* get_view_menu() const;
    // The Locate submenu (in the Tools menu); the node panes add it to their context menus.
    MALQ_LOCATE_MENU* get_locate_menu() const { return m_locate_menu; }
    // The message window (a dock holding the list of messages); made on first use.
    QWidget* get_message_window() const { return m_message_window; }
    // Appends a line to the message window; reveal: and shows the window (a message the user
    // must see: an error or a warning).
    void add_message(const QString& text, bool reveal = false);

    RILT_FRAME_INFO* get_frame_info() const { return m_frame_info; }

    // --- documents -----------------------------------------------------------------
    // The base names the window after its untitled document.
    virtual bool new_file();
    // The base takes the path as the window's file; an empty path fails. Every way a file is
    // opened (the shell's open, File > Open, a script) comes here; a document kind calls
    // bring_design_of once it has taken the file.
    virtual bool open_file(const QString& path);
    // The shell's open: open_file(path), then, as asked, the title from the window's
    // file and an error message when opening failed.
    bool open_file(const QString& path, bool add_to_recent, bool read_only, bool as_copy, bool update_title,
                   bool report_failure);
    // True when the last open_file(path) that failed told the user why itself; the shell's
    // open then adds no message of its own, so a refusal is reported once.
    virtual bool open_failure_reported() const { return false; }
    virtual bool save_file(const QString& path);
    // The shell's save-as: saves under the path, or the current file when it is empty.
    virtual bool save_as(const FIO_PATH& path);
    // Before the window closes: true when nothing is modified; else, after asking when
    // prompt is set (No: true, Cancel: false), the result of saving.
    virtual bool save_modified(bool prompt);
    // File > Open: asks for a file and opens it unless another frame has it open.
    virtual void on_open_action();
    virtual void detach_window();
    virtual void attach_window();
    // Shows or hides the message window.
    virtual void on_message_window_action();
    // The frame showing the file (null for none); activate raises it.
    static RILT_FRAME_WND* find_open_file(const QString& path, bool activate);

    // The file the window shows; empty for an untitled document. It is kept as the full
    // name the file had when it was given: a later change of the current folder leaves the
    // window's file, its save and every name shown or compared as they were.
    QString get_qstring_filepath() const { return m_file_path; }
    void set_qstring_filepath(const QString& path);
    unsigned get_doc_flags() const { return m_doc_flags; }
    void set_doc_flags(unsigned flags) { m_doc_flags = flags; }
    bool is_detached() const { return m_detached; }

    // --- edit and export commands: the base does nothing --------------------------------
    virtual void export_action() {}
    virtual bool enable_export_action() { return false; }
    virtual void on_print_file() {}
    virtual void on_undo_action() {}
    virtual void on_redo_action() {}
    virtual void on_cut_action() {}
    virtual void on_copy_action() {}
    virtual void on_paste_action() {}
    virtual void on_delete_action() {}
    virtual void on_select_all_action() {}
    virtual void on_find_action() {}
    virtual void on_find_next_action() {}

    // --- notifications (answer true when handled) ----------------------------------------
    virtual bool ntfq_msg_pre_notify_flow_finish(std::uint64_t, bool) { return true; }
    virtual bool ntfq_msg_notify_flow_finish(std::uint64_t, bool) { return true; }
    virtual bool refresh_node_validity(std::uint64_t, bool) { return true; }
    virtual bool ntfq_msg_harw_assignments_changed(std::uint64_t, bool) { return true; }
    virtual bool refresh_user_settings(std::uint64_t, bool) { return true; }
    // Hands a notification to every frame.
    static void notify_all(RILT_NOTIFY_ENUM kind, std::uint64_t message, bool flag);

    // --- tool bars -------------------------------------------------------------------
    // Action names ("MALQ_*_ACTION") of a tool bar as the shell first shows it.
    virtual QStringList get_predefined_toolbar_buttons(const QString& name);
    // Customisation categories: category name to action names.
    virtual QMap<QString, QStringList> get_toolbar_categories();
    // The shell's action names of one category ("File_short", "Attached/Detached").
    QStringList get_toolbar_category(const QString& name) const;
    // A new tool bar of the name filled from the list; the caller places it. It joins the
    // base's tool-bar list.
    MALQ_TOOL_BAR* create_toolbar(const QString& name, const QStringList& buttons);
    // Empties the window's tool bar of the name and fills it from the list; false when the
    // window has no such tool bar.
    bool update_toolbar(const QString& name, const QStringList& buttons);
    MALQ_TOOL_BAR* get_toolbar(const QString& name) const;
    QList<QPointer<MALQ_TOOL_BAR>>& get_toolbar_list() { return m_toolbars; }
    // The action a name stands for: the window's own actions first, then the menu set's.
    QAction* find_named_action(const QString& name) const;

    // --- page setup and printing ----------------------------------------------------------
    // Pages of the page-setup dialog; the frame deletes them.
    QList<MALQ_PAGE_INFO*>& get_page_setup_list() { return m_page_setup_list; }
    int get_page_setup_kind() const { return m_page_setup_kind; }
    void set_page_setup_kind(int kind) { m_page_setup_kind = kind; }
    // The window's printer, writing PDF; made on first use.
    QPrinter* get_printer();
    // File > Print: asks where the PDF goes (a save dialog for "*.pdf"), points the
    // printer there and prints through on_print_file; Cancel prints nothing.
    void on_print_action();
    // File > Print Preview: the pages on_print_file paints, shown on screen (Qt's preview
    // dialog over the window's printer, whose Print button prints them for real).
    void on_print_preview_action();
    // File > Page Setup: the window's printer's paper, orientation and margins (Qt's page
    // setup dialog), which Print and Print Preview then use.
    void on_page_setup_action();

    // --- flows ---------------------------------------------------------------------------
    // No compiler runs in this shell: no flow can start, unless a test says one can.
    bool can_start_flow() const;
    static void set_can_start_flow(bool can);
    // Records the request and tells the user that flows are not available.
    void start_flow(int flow_id, const QString& arguments, bool save_first, bool silent, bool recompile);
    static const QList<RILT_FLOW_REQUEST>& get_flow_requests();
    static void clear_flow_requests();

protected:
    void closeEvent(QCloseEvent* event) override;
    // What the frame info's bring_design does for the file; nothing without one.
    void bring_design_of(const QString& path);

private:
    void fill_toolbar(MALQ_TOOL_BAR* toolbar, const QStringList& buttons);
    void connect_framework_items();
    void make_message_window();

    RILT_FRAME_INFO* m_frame_info;
    unsigned m_state;
    RILT_MENU* m_menu;
    MALQ_LOCATE_MENU* m_locate_menu;
    QWidget* m_message_window = nullptr;
    class QListWidget* m_message_list = nullptr;
    int m_modified_count = 0;
    QString m_file_path;
    unsigned m_doc_flags = 0;
    bool m_detached = false;
    QList<QPointer<MALQ_TOOL_BAR>> m_toolbars;
    QList<MALQ_PAGE_INFO*> m_page_setup_list;
    int m_page_setup_kind = 0;
    QPrinter* m_printer = nullptr;
};
