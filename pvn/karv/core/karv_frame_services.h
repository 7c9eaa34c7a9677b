// What panes, dialogs and the node grid need of the editor window they belong to: its
// manager, its menus and the active instance's tab and panes. The window implements it and
// the manager hands it out, so the layers below the window need not include it.
#pragma once

class QMenu;
class QObject;
class QString;
class QTabWidget;
class QWidget;
class KARV_FRAME_WND;
class KARV_HIERARCHY_WIDGET;
class KARV_OBJECT_WIDGET;
class KARV_TX_MANAGER;
class KARV_VIEW;
class MALQ_LOCATE_MENU;

class KARV_FRAME_SERVICES {
public:
    virtual ~KARV_FRAME_SERVICES() = default;

    virtual KARV_TX_MANAGER* get_tx_manager() const = 0;
    // The window itself, as the parent of dialogs and pickers.
    virtual QWidget* get_frame_widget() = 0;
    // False for a window docked in the shell.
    virtual bool is_main_window() const = 0;

    // Menus: the shell's locate menu, the "Bus Displa&y Format" menu and the number of its
    // entries that are always there, the "Add Nodes with Plug-In" menu, and the updates of
    // the File, Edit and View menus' states.
    virtual MALQ_LOCATE_MENU* get_locate_menu() const = 0;
    virtual QMenu* get_bus_display_format_menu() = 0;
    virtual int get_bus_display_format_fixed_count() const = 0;
    virtual QMenu* get_plugin_menu() = 0;
    virtual void on_update_file_menu() = 0;
    virtual void on_update_edit_menu() = 0;
    virtual void on_update_view_menu() = 0;

    // The layout: false before the window has made it; the getters answer null then.
    virtual bool has_layout() const = 0;
    // The Data/Setup tab widget of the instance (-1: the current instance tab's).
    virtual QTabWidget* get_data_setup_tab_widget(int instance_index) = 0;
    // The window's one node grid and one canvas, lent to the tab shown.
    virtual KARV_VIEW* get_view() const = 0;
    virtual KARV_OBJECT_WIDGET* get_object_widget() const = 0;
    // The canvas while it is the window's focus widget, else null: the Edit menu's commands
    // are then its own.
    virtual KARV_OBJECT_WIDGET* get_focused_canvas() const = 0;
    // The pane the Edit menu's commands act for (the canvas, the grid, a text field, a list),
    // or null.
    virtual QWidget* get_edit_pane_widget() const = 0;
    // The Edit menu's Cut, Copy, Paste, Delete, Select All, Find and Find Next set for that pane.
    virtual void update_edit_command_states() = 0;
    // The hierarchy pane of the active instance tab.
    virtual KARV_HIERARCHY_WIDGET* get_hierarchy_widget() = 0;
    // Hands an update to the layout's panes (the layout's on_update).
    virtual void update_layout(QObject* sender, int hint) = 0;
    // A lasting line in the window's status bar (a menu item's status tip shows over it for a
    // while); empty takes it away.
    virtual void set_status_text(const QString& text) = 0;
};

// The window's services; null for a null window (the wizard has none). Defined beside the
// window, as converting needs its class.
KARV_FRAME_SERVICES* karv_frame_services(KARV_FRAME_WND* frame);
