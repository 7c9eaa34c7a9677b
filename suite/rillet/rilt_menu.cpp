/*
 * Builds a window's whole menu bar in one constructor and sets which entries a plain window starts
 * with. The top menus come first, then each is filled in display order through add, which also
 * files the action under its id. Hiding items and giving them keys look actions up by that id, so
 * those steps must follow the adds. Document windows later show or enable what they support.
 */
#include "rilt_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>

#include <utility>

#include "rilt_processing_menu.h"
#include "rilt_qmenu.h"

namespace {
// Returns the concrete menu type, which the constructor needs to call set_start_recompile_action
// on the processing menu. The menus appear on the bar in the order of the calls.
template <typename MENU>
MENU* add_menu(QMainWindow* window, const char* title, const char* name)
{
    auto* menu = new MENU(QString::fromLatin1(title), window);
    menu->setObjectName(QString::fromLatin1(name));
    window->menuBar()->addMenu(menu);
    return menu;
}

// Hidden items are disabled too, so neither a shortcut nor a tool bar button can trigger them.
// Showing an item also enables it; a caller that wants it visible but grey must disable it
// afterwards.
void set_shown(QAction* action, bool shown)
{
    action->setVisible(shown);
    action->setEnabled(shown);
}
}  // namespace

RILT_MENU::RILT_MENU(QMainWindow* window) : m_window_owner(window)
{
    m_file = add_menu<RILT_QMENU>(window, "&File", "rilt_file_menu");
    m_edit = add_menu<RILT_QMENU>(window, "&Edit", "rilt_edit_menu");
    m_view = add_menu<RILT_QMENU>(window, "&View", "rilt_view_menu");
    m_project = add_menu<RILT_QMENU>(window, "&Project", "rilt_project_menu");
    m_assignment = add_menu<RILT_QMENU>(window, "&Assignments", "rilt_assignment_menu");
    m_processing = add_menu<RILT_PROCESSING_MENU>(window, "P&rocessing", "rilt_processing_menu");
    m_tools = add_menu<RILT_QMENU>(window, "&Tools", "rilt_tools_menu");
    m_window = add_menu<RILT_QMENU>(window, "&Window", "rilt_window_menu");
    m_help = add_menu<RILT_QMENU>(window, "&Help", "rilt_help_menu");

    // File: document items start hidden; a document kind shows what it supports.
    add(m_file, MALQ_ACTION_NEW);
    add(m_file, MALQ_ACTION_OPEN);
    add(m_file, MALQ_ACTION_CLOSE);
    m_file->addSeparator();
    add(m_file, MALQ_ACTION_NEW_PROJECT_WIZARD);
    add(m_file, MALQ_ACTION_OPEN_PROJECT);
    add(m_file, MALQ_ACTION_SAVE_PROJECT);
    add(m_file, MALQ_ACTION_CLOSE_PROJECT);
    m_file->addSeparator();
    add(m_file, MALQ_ACTION_SAVE);
    add(m_file, MALQ_ACTION_SAVE_AS);
    add(m_file, MALQ_ACTION_SAVE_ALL);
    add(m_file, MALQ_ACTION_FILE_PROPERTIES);
    m_file->addSeparator();
    // The submenu is created empty at this place in the File menu, since its position is fixed by
    // the order of the calls.
    m_create_update = m_file->addMenu(QStringLiteral("Create / &Update"));
    m_create_update->setObjectName(QStringLiteral("rilt_create_update_menu"));
    add(m_file, MALQ_ACTION_CONVERT_PROGRAMMING_FILES);
    m_file->addSeparator();
    add(m_file, MALQ_ACTION_PAGE_SETUP);
    add(m_file, MALQ_ACTION_PRINT_PREVIEW);
    add(m_file, MALQ_ACTION_PRINT);
    m_file->addSeparator();
    m_recent_projects = m_file->addMenu(QStringLiteral("Recent &Projects"));
    m_recent_projects->setObjectName(QStringLiteral("rilt_recent_project_menu"));
    m_file->addSeparator();
    add(m_file, MALQ_ACTION_EXIT);
    // Each id listed here must have been added above: value() gives null for an unknown id, and
    // set_shown uses the pointer unchecked.
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_NEW, MALQ_ACTION_SAVE, MALQ_ACTION_SAVE_AS, MALQ_ACTION_PAGE_SETUP,
                                MALQ_ACTION_PRINT_PREVIEW, MALQ_ACTION_PRINT}) {
        set_shown(m_actions.value(id), false);
    }

    // Edit: every item belongs to a document kind, so all start hidden, as does the menu.
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_UNDO, MALQ_ACTION_REDO}) {
        add(m_edit, id);
    }
    m_edit->addSeparator();
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_CUT, MALQ_ACTION_COPY, MALQ_ACTION_PASTE, MALQ_ACTION_DELETE}) {
        add(m_edit, id);
    }
    m_edit->addSeparator();
    add(m_edit, MALQ_ACTION_SELECT_ALL);
    m_edit->addSeparator();
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_FIND, MALQ_ACTION_FIND_NEXT, MALQ_ACTION_REPLACE, MALQ_ACTION_GOTO}) {
        add(m_edit, id);
    }
    // actions() is a snapshot of the menu at this moment, so an item added to Edit below this line
    // would not be covered.
    RILT_QMENU::show_all_actions(m_edit->actions(), false);
    // Hiding the menu's own action takes the title off the bar. Showing an Edit item later does
    // not bring it back; the menu action has to be shown as well.
    m_edit->menuAction()->setVisible(false);
    // The usual keys of the standard items. Delete and Select All stay without one here: the
    // panes' trees bind those keys while they have focus, and a window-wide key beside them
    // would make both ambiguous.
    const std::pair<MALQ_ACTION_ENUM, QKeySequence::StandardKey> keys[] = {
        {MALQ_ACTION_NEW, QKeySequence::New},   {MALQ_ACTION_OPEN, QKeySequence::Open},
        {MALQ_ACTION_SAVE, QKeySequence::Save}, {MALQ_ACTION_PRINT, QKeySequence::Print},
        {MALQ_ACTION_UNDO, QKeySequence::Undo}, {MALQ_ACTION_REDO, QKeySequence::Redo},
        {MALQ_ACTION_FIND, QKeySequence::Find}};
    for (const auto& [id, key] : keys) {
        // A standard key resolves to the platform's first binding for it, for example Ctrl+Z for
        // Undo on Windows. Further bindings the platform may have are not set.
        m_actions.value(id)->setShortcut(key);
    }

    m_utility_windows = m_view->addMenu(QStringLiteral("Utility &Windows"));
    m_utility_windows->setObjectName(QStringLiteral("rilt_utility_windows_menu"));
    add(m_utility_windows, MALQ_ACTION_PROJECT_NAVIGATOR);
    add(m_view, MALQ_ACTION_MESSAGE_WINDOW);
    // Only the title is hidden; the entries keep their state, so showing the menu action is enough
    // to offer them.
    m_view->menuAction()->setVisible(false);

    // Here both the item and its menu are hidden, so a window that offers it must show the two
    // separately.
    set_shown(add(m_project, MALQ_ACTION_ADD_REMOVE_FILES), false);
    m_project->menuAction()->setVisible(false);

    add(m_assignment, MALQ_ACTION_ASSIGNMENT_EDITOR);

    add(m_processing, MALQ_ACTION_START_FULL_COMPILATION);
    m_processing->set_start_recompile_action(add(m_processing, MALQ_ACTION_START_RECOMPILE));
    m_processing->menuAction()->setVisible(false);

    add(m_tools, MALQ_ACTION_PROGRAMMER);
    add(m_tools, MALQ_ACTION_TCL_SCRIPTS);
    m_tools->addSeparator();
    add(m_tools, MALQ_ACTION_OPTIONS);
    add(m_tools, MALQ_ACTION_CUSTOMIZE);

    // Attaching and detaching are for document windows; they enable them.
    add(m_window, MALQ_ACTION_ATTACH)->setEnabled(false);
    // Disabled but not hidden, unlike the File items above: the entry stays visible in grey until
    // a window enables it.
    add(m_window, MALQ_ACTION_DETACH)->setEnabled(false);
    m_window->addSeparator();
    add(m_window, MALQ_ACTION_CASCADE);

    add(m_help, MALQ_ACTION_HELP);
    add(m_help, MALQ_ACTION_TIPS_AND_TRICKS);
    m_help->addSeparator();
    add(m_help, MALQ_ACTION_ABOUT);
}

// Takes any QMenu, so submenus are filled the same way, and returns the action for callers that
// adjust it at once.
QAction* RILT_MENU::add(QMenu* menu, MALQ_ACTION_ENUM id)
{
    QAction* action = malq_create_action(id, m_window_owner);
    menu->addAction(action);
    // One action per id: adding an id twice would replace this entry, and the first action would
    // stay in its menu beyond the reach of later lookups.
    m_actions.insert(id, action);
    return action;
}
