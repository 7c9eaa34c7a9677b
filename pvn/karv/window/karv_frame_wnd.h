// The analyzer editor window: one session document with its manager, menus, tool bars,
// page-setup items and the pane layout.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include "core/karv_edit_item.h"
#include "core/karv_frame_services.h"
#include "rilt_frame_wnd.h"

class QAction;
class QMenu;
class KARV_TX_MANAGER;
class KARV_LAYOUT_WIDGET;
class KARV_OBJECT_WIDGET;
class KARV_STATE_TEXT_EDIT;
class KARV_VIEW;
class MALQ_TOOL_BAR;

class QLabel;
class PVNQ_STATUS_FIELD;
// The pane the Edit menu's commands act for, as the keyboard focus names it.
struct KARV_EDIT_PANE {
    enum KIND { NONE, CANVAS, GRID, FLOW_EDITOR, TEXT, LIST, KIND_COUNT };
    KIND kind = NONE;
    QWidget* widget = nullptr;
    // A list's own Delete and Select All (the Data Log's, Delete Instance), and whether the
    // user picks several of its rows.
    QAction* own_delete = nullptr;
    QAction* own_select_all = nullptr;
    bool several_rows = false;
};

class KARV_FRAME_WND : public RILT_FRAME_WND, public KARV_FRAME_SERVICES {
    Q_OBJECT
public:
    explicit KARV_FRAME_WND(RILT_FRAME_INFO* frame_info = nullptr, unsigned state = RILT_FW_STATE_NONE,
                            QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KARV_FRAME_WND() override;

    KARV_TX_MANAGER* get_tx_manager() const override { return m_tx_manager; }
    MAL_CLSID get_doc_clsid() const override { return MAL_CLSID_KAR_DEFAULT_DOC; }
    KARV_LAYOUT_WIDGET* get_layout_widget() const { return m_layout_widget; }
    MALQ_TOOL_BAR* get_default_toolbar() const { return m_default_toolbar; }
    QAction* get_main_recompile_action() const { return m_main_recompile_action; }

    // Document commands of the shell, handed on to the manager.
    bool open_file(const QString& path) override;
    // The document reports every file it refuses (a posted message or a prompt).
    bool open_failure_reported() const override { return m_open_failure_reported; }
    bool save_file(const QString& path) override;
    // The stand-alone program's main window asks for the file itself; other windows
    // use the shell's save-as.
    bool save_as(const FIO_PATH& path) override;
    // Refuses while any instance acquires.
    bool save_modified(bool prompt) override;
    bool new_file() override;
    // A detached window gets the compile commands at the end of its Processing menu and
    // shortcuts on the standard items; attaching takes both away again.
    void detach_window() override;
    void attach_window() override;
    // The shell's notifications: node validity and user settings read again.
    bool refresh_node_validity(std::uint64_t message, bool flag) override;
    bool refresh_user_settings(std::uint64_t message, bool flag) override;

    QStringList get_predefined_toolbar_buttons(const QString& name) override;
    QMap<QString, QStringList> get_toolbar_categories() override;

    // The "Bus Displa&y Format" and "Add Nodes with Plug-In" menus, made on first use.
    QMenu* get_bus_display_format_menu() override;
    QMenu* get_plugin_menu() override;

    // The rest of the services the panes and the grid ask of their window
    // (karv_frame_wnd_services.cpp).
    QWidget* get_frame_widget() override;
    bool is_main_window() const override;
    MALQ_LOCATE_MENU* get_locate_menu() const override;
    int get_bus_display_format_fixed_count() const override;
    bool has_layout() const override;
    QTabWidget* get_data_setup_tab_widget(int instance_index) override;
    KARV_OBJECT_WIDGET* get_object_widget() const override;
    KARV_OBJECT_WIDGET* get_focused_canvas() const override;
    QWidget* get_edit_pane_widget() const override;
    void update_edit_command_states() override;
    KARV_HIERARCHY_WIDGET* get_hierarchy_widget() override;
    void update_layout(QObject* sender, int hint) override;
    void set_status_text(const QString& text) override;

public slots:
    void on_update_file_menu() override;
    void on_update_edit_menu() override;
    void on_update_view_menu() override;
    void create_list_file();
    void on_compile();
    void on_recompile();
    void on_zr_changed();
    void export_action() override;
    bool enable_export_action() override;
    void on_open_action() override;
    void on_print_file() override;
    void on_undo_action() override;
    void on_redo_action() override;
    void on_cut_action() override;
    void on_copy_action() override;
    void on_paste_action() override;
    void on_delete_action() override;
    void on_select_all_action() override;
    void on_find_action() override;
    void on_find_next_action() override;
    void on_center_on_trigger();
    void on_update(QObject* sender, int hint);

private:
    bool m_open_failure_reported = false;
    // The layout's view; null before the layout exists.
    KARV_VIEW* get_view() const override;
    // Undo and Redo show the stack their commands work on: the canvas's while it has the
    // focus, else the document's; run whenever the focus moves.
    void update_undo_redo_states();
    // Runs the canvas command when the advanced-trigger canvas is the pane the Edit menu acts
    // for; false (nothing run) otherwise.
    bool route_to_canvas(void (KARV_OBJECT_WIDGET::*command)());
    // The widget that has the keyboard: the window's focus widget, or, while the menu bar holds
    // the keyboard, the widget it took the keyboard from.
    QWidget* get_edit_focus_widget() const;
    // The one rule of which pane the Edit menu's commands act for, and its own commands.
    KARV_EDIT_PANE get_edit_pane() const;
    // Runs the Edit menu's command for that pane.
    void run_edit_command(KARV_EDIT_COMMAND command);
    // Cut, Copy, Paste, Delete and Select All show their key where the focused pane takes it;
    // a detached window's own shortcuts stay.
    void update_edit_command_keys();
    // The Edit menu's items that are another pane's own keys (Delete Instance's Del) lose them
    // while that pane is not the one the menu acts for: no two items show one key, and with
    // the menu bar holding the keyboard the keys act for the pane it took the keyboard from.
    void suspend_other_panes_keys();
    // A text field keeps its selection while the menu bar holds the keyboard, so the Edit
    // menu's commands find it.
    void keep_text_selections();
    // The nine standard items' shortcuts, or none.
    void set_standard_shortcuts(bool set);
    void build_file_menu();
    void build_edit_menu();
    void build_view_and_processing_menus();
    void build_page_setup();
    void trim_main_window();
    void build_window_actions();

public:
    // Members in the order of the window's record.
    QAction* m_main_recompile_action = nullptr;
    KARV_TX_MANAGER* m_tx_manager = nullptr;
    KARV_LAYOUT_WIDGET* m_layout_widget = nullptr;
    QMenu* m_bus_display_format_menu = nullptr;
    QMenu* m_plugin_menu = nullptr;
    MALQ_TOOL_BAR* m_default_toolbar = nullptr;
    // Entries of the format menu that are always there; later ones come and go.
    int m_bus_display_format_fixed_count = 0;
    // The status bar's lasting line; the bar is made when there is first something to show.
    PVNQ_STATUS_FIELD* m_status_text = nullptr;

private:
    QMetaObject::Connection m_focus_connection;
    QPointer<QWidget> m_focus_before_menu_bar;
    // The standard items have the detached window's shortcuts.
    bool m_standard_shortcuts = false;
    QList<QPair<QPointer<QAction>, QKeySequence>> m_suspended_keys;
};

// A new parentless action marked as a separator.
QAction* make_separator_action();

// The editor library's window factory, found by the shell under this plain name.
extern "C" RILT_FRAME_WND* pvn_karv_create_frame_wnd(unsigned state, RILT_FRAME_INFO* frame_info);
