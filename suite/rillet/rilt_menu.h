// The menu set of a shell frame: file, edit, view, project, assignment, processing,
// tools, window and help menus, filled with the framework's items.
#pragma once

#include <QMap>

#include "malq_action.h"

class QAction;
class QMainWindow;
class QMenu;
class RILT_QMENU;
class RILT_PROCESSING_MENU;

class RILT_MENU {
public:
    // Builds the menus in the window's menu bar; the window owns menus and items.
    explicit RILT_MENU(QMainWindow* window);
    RILT_MENU(const RILT_MENU&) = delete;
    RILT_MENU& operator=(const RILT_MENU&) = delete;

    RILT_QMENU* get_file_menu() const { return m_file; }
    RILT_QMENU* get_edit_menu() const { return m_edit; }
    RILT_QMENU* get_view_menu() const { return m_view; }
    RILT_QMENU* get_project_menu() const { return m_project; }
    RILT_QMENU* get_assignment_menu() const { return m_assignment; }
    RILT_PROCESSING_MENU* get_processing_menu() const { return m_processing; }
    RILT_QMENU* get_tools_menu() const { return m_tools; }
    RILT_QMENU* get_window_menu() const { return m_window; }
    RILT_QMENU* get_help_menu() const { return m_help; }
    // Sub-menus of the File menu.
    QMenu* get_create_update_menu() const { return m_create_update; }
    QMenu* get_recent_project_menu() const { return m_recent_projects; }
    // Sub-menu of the View menu.
    QMenu* get_utility_windows_menu() const { return m_utility_windows; }

    // The framework item of the id in these menus; null when the set has none.
    QAction* get_action(MALQ_ACTION_ENUM id) const { return m_actions.value(id); }

private:
    QAction* add(QMenu* menu, MALQ_ACTION_ENUM id);

    QMainWindow* m_window_owner;
    RILT_QMENU* m_file;
    RILT_QMENU* m_edit;
    RILT_QMENU* m_view;
    RILT_QMENU* m_project;
    RILT_QMENU* m_assignment;
    RILT_PROCESSING_MENU* m_processing;
    RILT_QMENU* m_tools;
    RILT_QMENU* m_window;
    RILT_QMENU* m_help;
    QMenu* m_create_update;
    QMenu* m_recent_projects;
    QMenu* m_utility_windows;
    QMap<int, QAction*> m_actions;
};
