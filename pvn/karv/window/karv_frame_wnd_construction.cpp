// The editor window's construction and destruction: manager, menus, tool bars, the
// page-setup tree and the layout, plus the library's window factory.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include "window/karv_frame_wnd.h"
#include "core/karv_internal_error.h"
#include "window/karv_layout_widget.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "core/karv_wheel_guard.h"
#include "malq_page_info.h"
#include "malq_tool_bar.h"
#include "rilt_menu.h"
#include "rilt_processing_menu.h"
#include "rilt_qmenu.h"
#include "tesl.h"
#include "velq_color_info.h"
#include "velq_font_info.h"

namespace {
// Page kinds of the editor's page-setup tree.
const int PAGE_ROOT = 52;
// The four kinds from here down become the children of the root page, added in this order by
// build_page_setup.
const int PAGE_GENERAL = 53;
const int PAGE_COLORS = 54;
const int PAGE_FONTS = 55;
const int PAGE_PRINT = 56;

// Built on the first construction in the process and shared by every window.
const VELQ_ITEM_LIST& colour_items()
{
    // A function-local static is filled on the first call and lives until the process ends.
    // build_page_setup hands its address to the colours page, so a plain local list would leave
    // that page with a dangling pointer.
    static const VELQ_ITEM_LIST items = {
        {"Selection highlight", 297, 0},      {"Background", 298, 0},
        {"Time bars", 299, 0},                {"Trigger position bar", 300, 0},
        {"End of samples bar", 301, 0},       {"Column header text", 302, 0},
        {"Waveform grid lines", 303, 0},      {"Data/Setup Window titles", 304, 0},
        {"Pre-synthesis node names", 305, 0}, {"Post-fitting node names", 306, 0},
        {"Duplicated Nodes", 315, 0},         {"Group names", 307, 0},
        {"Trigger mnemonics", 308, 0},        {"Data mnemonics", 309, 0},
        {"Sample numbers", 310, 0},           {"Segment numbers", 311, 0},
        {"High values", 312, 0},              {"Low values", 313, 0},
        {"Bus values", 314, 0},
    };
    return items;
}

const VELQ_ITEM_LIST& font_items()
{
    // Same lifetime rule as the colour list: the fonts page receives the address of this object.
    // The numbers 54 to 56 also occur among the page kinds above, but the two sets travel through
    // different arguments and don't mix.
    static const VELQ_ITEM_LIST items = {
        {"Data/Setup Window titles", 54, 0},
        {"Column headers", 55, 0},
        {"Pre-synthesis node names", 56, 0},
        {"Post-fitting node names", 57, 0},
        {"Duplicated Nodes", 66, 0},
        {"Group names", 58, 0},
        {"Trigger mnemonics", 59, 0},
        {"Data mnemonics", 60, 0},
        {"Master time bar sample number", 61, 0},
        {"Sample numbers", 62, 0},
        {"Master time bar segment numbers", 63, 0},
        {"Segment numbers", 64, 0},
        {"Bus values", 65, 0},
    };
    return items;
}

// Turns short names into the full action names the tool bar code works with: "SAVE" gives
// "MALQ_SAVE_ACTION" and "SEPARATOR" gives "MALQ_SEPARATOR_ACTION". Order and duplicates are kept,
// so a list may repeat SEPARATOR to divide its buttons.
QStringList action_names(std::initializer_list<const char*> entries)
{
    QStringList names;
    for (const char* entry : entries) {
        names << QStringLiteral("MALQ_%1_ACTION").arg(QLatin1String(entry));
    }
    return names;
}

// The action that follows anchor in the menu; null when anchor is the last one.
QAction* action_after(QMenu* menu, QAction* anchor)
{
    const QList<QAction*> actions = menu->actions();
    const int index = actions.indexOf(anchor);
    // An anchor that isn't in the menu, a null one included, has index -1 and also gives null.
    // Without the first test, -1 + 1 = 0 would return the menu's first action as if it followed
    // the anchor.
    return index >= 0 && index + 1 < actions.size() ? actions[index + 1] : nullptr;
}

// Accepts null, so callers can pass the result of a menu lookup or of action_after without testing
// it first.
void show_and_enable(QAction* action)
{
    if (action) {
        action->setVisible(true);
        action->setEnabled(true);
    }
}

// A sub-menu showing the actions of a new exclusive group.
QMenu* make_group_menu(const QString& title, QWidget* parent, const QList<QAction*>& actions)
{
    // The parent owns both the menu and the group. The group only ties the actions together so
    // that checking one checkable action unchecks the others; it doesn't take ownership of them.
    auto* menu = new QMenu(title, parent);
    auto* group = new QActionGroup(parent);
    group->setExclusive(true);
    for (QAction* action : actions) {
        group->addAction(action);
    }
    // The group returns its actions in the order they were added, so the menu shows them in the
    // order of the list passed in.
    menu->addActions(group->actions());
    return menu;
}
}  // namespace

// The result has no parent and no owner. Adding it to a menu or a group doesn't change that, so
// the caller has to give it a parent; both callers here use the window.
QAction* make_separator_action()
{
    auto* action = new QAction(nullptr);
    action->setSeparator(true);
    return action;
}

// C linkage keeps the symbol name unmangled and the visibility attribute exports it even from a
// library built with hidden symbols, so it can be looked up by name at run time. Changing the name
// or the parameters breaks such a lookup without a compile error.
extern "C" __attribute__((visibility("default"))) RILT_FRAME_WND* pvn_karv_create_frame_wnd(
    unsigned state, RILT_FRAME_INFO* frame_info)
{
    if (tesl_package_require(tesl_get_interpreter(), "karv", nullptr, true, true) != TCL_OK) {
        // The window works without its script commands; it is made all the same.
        MSG_INTERNAL_ERROR::report_and_continue("::tesl_package_require(::tesl_get_interpreter(), \"karv\") == TCL_OK",
                                                "KARV", "karv_frame_wnd", __LINE__);
    }
    // The constructor takes the frame info first and the state second, the reverse of this
    // function's own parameters. The window gets no Qt parent here, so no parent widget will
    // delete it.
    return new KARV_FRAME_WND(frame_info, state, nullptr, Qt::WindowFlags());
}

// The order of steps matters. The manager comes first because the menu builders take their actions
// from it. The menus are complete before trim_main_window cuts them down, since that step looks
// for items the builders added. The main window's recompile action is looked up before
// build_window_actions, which connects to it. The layout comes after the actions, and the
// manager's signal is connected last, once the layout is in place.
KARV_FRAME_WND::KARV_FRAME_WND(RILT_FRAME_INFO* frame_info, unsigned state, QWidget* parent, Qt::WindowFlags flags)
    : RILT_FRAME_WND(frame_info, state, parent, flags)
{
    const bool main_window = is_main_window();
    // The manager is a child of the window, yet the destructor deletes it explicitly, because it
    // has to go at a set point: after the panes and before the window's remaining children.
    m_tx_manager = new KARV_TX_MANAGER(this);
    build_file_menu();
    build_edit_menu();
    build_view_and_processing_menus();
    build_page_setup();

    RILT_MENU* menu = get_menu();
    if (menu) {
        // The signal comes just before a menu opens, so item states are brought up to date at the
        // moment the user will see them. These string-based connections are checked at run time: a
        // renamed slot would compile and then fail to connect.
        connect(menu->get_file_menu(), SIGNAL(aboutToShow()), this, SLOT(on_update_file_menu()));
        connect(menu->get_edit_menu(), SIGNAL(aboutToShow()), this, SLOT(on_update_edit_menu()));
        connect(menu->get_view_menu(), SIGNAL(aboutToShow()), this, SLOT(on_update_view_menu()));
    }
    if (main_window) {
        trim_main_window();
    } else if (menu && menu->get_window_menu()) {
        // Attach and Detach concern windows other than the main one, and are turned on only if
        // this window has a Window menu.
        show_and_enable(menu->get_action(MALQ_ACTION_ATTACH));
        show_and_enable(menu->get_action(MALQ_ACTION_DETACH));
    }

    // Stays null in the main window, and in another window when there is no main frame, menu or
    // Processing menu to take the action from. build_window_actions tests it for null before
    // connecting.
    m_main_recompile_action = nullptr;
    if (!main_window) {
        RILT_FRAME_WND* main_frame = RILT_FRAME_WND::get_main_frame();
        RILT_MENU* main_menu = main_frame ? main_frame->get_menu() : nullptr;
        if (main_menu && main_menu->get_processing_menu()) {
            m_main_recompile_action = main_menu->get_processing_menu()->get_start_recompile_action();
        }
    }
    build_window_actions();
    // Items of the shell that have no command in this program stay off: enabled, they would
    // do nothing.
    if (menu) {
        for (MALQ_ACTION_ENUM id : {MALQ_ACTION_OPTIONS, MALQ_ACTION_CUSTOMIZE, MALQ_ACTION_ABOUT, MALQ_ACTION_HELP}) {
            if (QAction* item = menu->get_action(id)) {
                item->setEnabled(false);
            }
        }
    }
    // Called directly once, before the layout widget exists and before the manager's signal is
    // connected. Code reached through this call can't count on the panes being there.
    on_update(nullptr, 0);

    m_layout_widget = new KARV_LAYOUT_WIDGET(this);
    // The main window takes ownership of its central widget. The manager is then given the plain
    // pointer, which the destructor has to clear again once the widget is gone.
    setCentralWidget(m_layout_widget);
    m_tx_manager->set_layout_widget(m_layout_widget);

    keep_text_selections();
    // Being queued, the slot runs from the event loop after the code that emitted the signal has
    // returned, not in the middle of the manager's own change. An update is therefore not yet
    // visible in the window on the line after the emit.
    connect(m_tx_manager, SIGNAL(updated(QObject*, int)), this, SLOT(on_update(QObject*, int)), Qt::QueuedConnection);
    // A wheel turned over the window scrolls it; it edits only the control with the focus.
    KARV_WHEEL_GUARD::guard_window(this);
    // The canvas takes Undo and Redo while it has the focus and gives them back when it goes;
    // Delete and Select All show the keys of the pane that has it.
    m_focus_connection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The menu bar takes the keyboard from the last widget of this window that had it.
        if (now != nullptr && now->window() == this && qobject_cast<QMenuBar*>(now) == nullptr) {
            // Skipped when the focus goes to nothing, to another window or to this window's menu
            // bar, so the last real widget is kept. Example: focus moves from a pane to the menu
            // bar; the member still names the pane while the menu is used.
            m_focus_before_menu_bar = now;
        }
        // A null focus widget makes the cast return null, and the short circuit then keeps
        // now->window() from being called on it.
        const bool menu_bar = qobject_cast<QMenuBar*>(now) != nullptr && now->window() == this;
        suspend_other_panes_keys();
        update_undo_redo_states();
        update_edit_command_keys();
        // Holding the keyboard, the menu bar passes the usual keys to the items: they act for
        // the pane it took the keyboard from, with that pane's states.
        if (menu_bar && !m_tx_manager->is_empty()) {
            update_edit_command_states();
        }
    });
}

// Tears down in an order that differs from what Qt would do by itself. The focus handler has the
// window as its context and would be dropped automatically, but only in the QObject destructor,
// after the panes have gone and moved the focus. The default tool bar is removed at the end.
KARV_FRAME_WND::~KARV_FRAME_WND()
{
    KARV_ASSERT(this->m_tx_manager != NULL);
    // The focus moves while the panes go: nothing may look at them then.
    disconnect(m_focus_connection);
    // The panes read the manager while they go, so they go first.
    delete m_layout_widget;
    m_layout_widget = nullptr;
    // The manager's copy of the pointer is cleared before close_document, so that closing the
    // document can't reach the deleted panes through it.
    m_tx_manager->set_layout_widget(nullptr);
    m_tx_manager->close_document();
    // Deleting a child takes it out of its parent's list, so the window's base destructor doesn't
    // delete it a second time.
    delete m_tx_manager;
    m_tx_manager = nullptr;
    if (m_default_toolbar) {
        // removeToolBar takes the bar out of the window's layout but doesn't free it, hence the
        // delete that follows.
        removeToolBar(m_default_toolbar);
        delete m_default_toolbar;
        m_default_toolbar = nullptr;
    }
}

// Places the items by their neighbours, so the order of the inserts decides the result. If the
// shell's menu holds Save, X, Page Setup, another window than the main one ends up with separator,
// Save, X, separator, list file, export, separator, Page Setup. The main window gets no separator
// before Save or Page Setup.
void KARV_FRAME_WND::build_file_menu()
{
    RILT_MENU* menu = get_menu();
    QMenu* file = menu ? menu->get_file_menu() : nullptr;
    if (!file) {
        return;
    }
    const bool main_window = is_main_window();
    QAction* save = menu->get_action(MALQ_ACTION_SAVE);
    show_and_enable(menu->get_action(MALQ_ACTION_NEW));
    show_and_enable(save);
    if (!main_window) {
        file->insertSeparator(save);
    }
    // The item after Save is found by position and not by its id: whatever the shell puts there is
    // shown and enabled. It also serves as the anchor for the two items added below.
    QAction* after_save = action_after(file, save);
    QAction* page_setup = menu->get_action(MALQ_ACTION_PAGE_SETUP);
    for (QAction* action : {after_save, page_setup, menu->get_action(MALQ_ACTION_PRINT_PREVIEW),
                            menu->get_action(MALQ_ACTION_PRINT)}) {
        show_and_enable(action);
    }
    if (!main_window) {
        file->insertSeparator(page_setup);
    }
    QAction* list_file = m_tx_manager->get_action(MALQ_ACTION_LIST_FILE, QVariant());
    QAction* export_item = m_tx_manager->get_action(MALQ_ACTION_EXPORT, QVariant());
    // Looked up after the separator before Page Setup has gone in, so that separator can be the
    // result and the new items land in front of it. When nothing follows, the result is null and
    // insertAction appends at the end.
    QAction* before = action_after(file, after_save);
    file->insertAction(before, list_file);
    file->insertAction(before, export_item);
    // Goes in front of the list file item, which is already in the menu by now; with an anchor not
    // in the menu, the separator would be put at the end.
    file->insertSeparator(list_file);
    connect(export_item, SIGNAL(triggered()), this, SLOT(export_action()));
    connect(list_file, SIGNAL(triggered()), this, SLOT(create_list_file()));
}

void KARV_FRAME_WND::build_edit_menu()
{
    RILT_MENU* menu = get_menu();
    QMenu* edit = menu ? menu->get_edit_menu() : nullptr;
    if (!edit) {
        return;
    }
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_UNDO, MALQ_ACTION_REDO, MALQ_ACTION_COPY, MALQ_ACTION_CUT,
                                MALQ_ACTION_PASTE, MALQ_ACTION_DELETE, MALQ_ACTION_SELECT_ALL, MALQ_ACTION_FIND,
                                MALQ_ACTION_FIND_NEXT, MALQ_ACTION_REPLACE, MALQ_ACTION_GOTO}) {
        // The shell's own edit actions are registered with the manager under their ids before the
        // code below asks the manager for Goto and Replace.
        m_tx_manager->insert_action(id, menu->get_action(id));
    }
    edit->menuAction()->setVisible(true);
    if (!is_main_window()) {
        // Works on the whole menu, so it has to run before Goto and Replace are hidden; the other
        // way round it would bring them back in windows other than the main one.
        RILT_QMENU::show_all_actions(edit->actions(), true);
    }
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_GOTO, MALQ_ACTION_REPLACE}) {
        QAction* hidden = m_tx_manager->get_action(id, QVariant());
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    auto action = [this](MALQ_ACTION_ENUM id) { return m_tx_manager->get_action(id, QVariant()); };
    // Starts a new section: the separator goes in first, then the actions in the given order.
    // Sections that hold a sub-menu are written out by hand, because this helper takes only action
    // ids.
    auto append = [&](std::initializer_list<MALQ_ACTION_ENUM> ids) {
        edit->addSeparator();
        for (MALQ_ACTION_ENUM id : ids) {
            edit->addAction(action(id));
        }
    };
    append({MALQ_ACTION_FIND_BUS_VALUE, MALQ_ACTION_FIND_NEXT_BUS_VALUE, MALQ_ACTION_FIND_PREVIOUS_BUS_VALUE});
    edit->addSeparator();
    // The sub-menu is empty at this point. It is created here on the first call, and later callers
    // of get_plugin_menu get the same object to fill.
    edit->addMenu(get_plugin_menu());
    edit->addAction(action(MALQ_ACTION_NODE_INSERT));
    edit->addAction(action(MALQ_ACTION_PLUGIN_OPTIONS));
    append({MALQ_ACTION_NODE_ADD_STATE_MACHINE, MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS});
    append({MALQ_ACTION_INSTANCE_ADD, MALQ_ACTION_INSTANCE_DELETE, MALQ_ACTION_INSTANCE_RENAME});
    append({MALQ_ACTION_INSTANCE_ENABLE_POWERUP, MALQ_ACTION_INSTANCE_DISABLE_POWERUP,
            MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER});
    append({MALQ_ACTION_SET_ALIAS, MALQ_ACTION_PASTE_ALIAS, MALQ_ACTION_REMOVE_ALIAS});
    append({MALQ_ACTION_NODE_GROUP, MALQ_ACTION_NODE_UNGROUP, MALQ_ACTION_NODE_RENAME});
    append({MALQ_ACTION_DATA_ENABLE, MALQ_ACTION_DATA_DISABLE});
    append({MALQ_ACTION_TRIGGER_ENABLE, MALQ_ACTION_TRIGGER_DISABLE});
    append({MALQ_ACTION_STORAGE_ENABLE, MALQ_ACTION_STORAGE_DISABLE});
    append({MALQ_ACTION_TRANSITION_ENABLE, MALQ_ACTION_TRANSITION_DISABLE});
    edit->addSeparator();
    edit->addMenu(make_group_menu(tr("Bus &Bit Order"), this,
                                  {action(MALQ_ACTION_BUS_MSB_FIRST), action(MALQ_ACTION_BUS_LSB_FIRST)}));
    edit->addMenu(get_bus_display_format_menu());
    append({MALQ_ACTION_MNEMONIC_TABLE_SETUP, MALQ_ACTION_SAVE_TO_LOG, MALQ_ACTION_AUTO_LOGGING});
    edit->addSeparator();
    edit->addMenu(make_group_menu(tr("Loc&k Mode"), this,
                                  {action(MALQ_ACTION_LOCK_MODE_ALL), action(MALQ_ACTION_LOCK_MODE_INCREMENTAL),
                                   action(MALQ_ACTION_LOCK_MODE_TRIGGER)}));
}

// Fills the menus alike for both kinds of window; the main window is cut down afterwards by
// trim_main_window. That step depends on two items added here: it uses Fit in Window as its
// insertion point and asserts that Run is in the Processing menu.
void KARV_FRAME_WND::build_view_and_processing_menus()
{
    RILT_MENU* menu = get_menu();
    if (!menu) {
        return;
    }
    auto action = [this](MALQ_ACTION_ENUM id) { return m_tx_manager->get_action(id, QVariant()); };
    if (QMenu* view = menu->get_view_menu()) {
        view->menuAction()->setVisible(true);
        for (MALQ_ACTION_ENUM id :
             {MALQ_ACTION_FIT_IN_WINDOW, MALQ_ACTION_ZOOM_IN, MALQ_ACTION_ZOOM_OUT, MALQ_ACTION_CENTER_ON_TRIGGER}) {
            view->addAction(action(id));
        }
        // A separator with nothing after it isn't drawn, as QMenu collapses leading, trailing and
        // repeated separators by default. It shows once an item follows it.
        view->addSeparator();
    }
    if (QMenu* project = menu->get_project_menu()) {
        project->menuAction()->setVisible(true);
        if (QAction* item = menu->get_action(MALQ_ACTION_ADD_REMOVE_FILES)) {
            item->setVisible(true);
        }
    }
    if (QMenu* processing = menu->get_processing_menu()) {
        processing->menuAction()->setVisible(true);
        processing->addSeparator();
        for (MALQ_ACTION_ENUM id :
             {MALQ_ACTION_RUN, MALQ_ACTION_RUN_REPEATEDLY, MALQ_ACTION_STOP, MALQ_ACTION_READ_DATA}) {
            processing->addAction(action(id));
        }
        processing->addSeparator();
        // No slot is connected here. build_window_actions asks the manager for the same two ids
        // and connects them to on_compile and on_recompile.
        processing->addAction(action(MALQ_ACTION_START_COMPILATION));
        processing->addAction(action(MALQ_ACTION_START_FAST_RECOMPILATION));
    }
}

// Builds a tree of one root with four pages, then records the root's kind as the window's
// page-setup kind and adds the root to the list. Only the root goes into the list; the pages are
// reached through it.
void KARV_FRAME_WND::build_page_setup()
{
    auto* root = new MALQ_PAGE_INFO(PAGE_ROOT);
    root->add_child(new MALQ_PAGE_INFO(PAGE_GENERAL));
    root->add_child(new VELQ_COLOR_INFO(PAGE_COLORS, &colour_items()));
    root->add_child(new VELQ_FONT_INFO(PAGE_FONTS, &font_items()));
    root->add_child(new MALQ_PAGE_INFO(PAGE_PRINT));
    set_page_setup_kind(PAGE_ROOT);
    get_page_setup_list().append(root);
}

// Cuts the finished menus and tool bars down to what the main window offers. The menus are
// asserted, not skipped when null, because a main window without them can't be set up. Removing an
// action or a menu title only takes it out of sight; the object stays and can still be fetched by
// its id or getter. The tool bars, by contrast, are deleted, so pointers to them held elsewhere
// would dangle.
void KARV_FRAME_WND::trim_main_window()
{
    RILT_MENU* menu = get_menu();
    KARV_ASSERT(menu != NULL);
    // The Messages pane opens with the first error or warning, or from View > Messages: at
    // start the node grid gets its room, as an output pane of a desktop tool stays closed
    // until there is output.

    QMenu* file_menu = menu->get_file_menu();
    KARV_ASSERT(file_menu != NULL);
    menu->get_action(MALQ_ACTION_SAVE)->setEnabled(true);
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_NEW, MALQ_ACTION_SAVE_ALL, MALQ_ACTION_FILE_PROPERTIES,
                                MALQ_ACTION_NEW_PROJECT_WIZARD, MALQ_ACTION_OPEN_PROJECT, MALQ_ACTION_SAVE_PROJECT,
                                MALQ_ACTION_CLOSE_PROJECT, MALQ_ACTION_CONVERT_PROGRAMMING_FILES}) {
        file_menu->removeAction(menu->get_action(id));
    }
    QMenu* create_update_menu = menu->get_create_update_menu();
    KARV_ASSERT(create_update_menu != NULL);
    // A sub-menu appears in its parent as its menuAction, so that is what has to be removed, not
    // the QMenu itself.
    file_menu->removeAction(create_update_menu->menuAction());
    QMenu* recent_project_menu = menu->get_recent_project_menu();
    KARV_ASSERT(recent_project_menu != NULL);
    file_menu->removeAction(recent_project_menu->menuAction());

    QMenu* view_menu = menu->get_view_menu();
    KARV_ASSERT(view_menu != NULL);
    // actions() returns a list by value, so removing items inside the loop doesn't disturb the
    // iteration. The loops over the Processing and Tools menus below rely on the same thing. Here
    // the items that open a sub-menu go and plain commands stay.
    for (QAction* item : view_menu->actions()) {
        if (item->menu()) {
            view_menu->removeAction(item);
        }
    }
    QAction* message_window_action = menu->get_action(MALQ_ACTION_MESSAGE_WINDOW);
    KARV_ASSERT(message_window_action);
    QAction* fit = m_tx_manager->get_action(MALQ_ACTION_FIT_IN_WINDOW, QVariant());
    // Both inserts use Fit in Window as the anchor, so the second lands between the first and the
    // anchor: Messages, separator, Fit in Window.
    view_menu->insertAction(fit, message_window_action);
    // The separator is made without a parent; the window keeps it.
    QAction* separator = make_separator_action();
    separator->setParent(this);
    view_menu->insertAction(fit, separator);

    QMenu* project_menu = menu->get_project_menu();
    KARV_ASSERT(project_menu != NULL);
    QMenu* assignment_menu = menu->get_assignment_menu();
    KARV_ASSERT(assignment_menu != NULL);
    QMenu* processing_menu = menu->get_processing_menu();
    KARV_ASSERT(processing_menu != NULL);
    QAction* analysis_run_action = m_tx_manager->get_action(MALQ_ACTION_RUN, QVariant());
    // The loop further down removes everything except this action. If it weren't in the menu, that
    // loop would leave the Processing menu empty.
    KARV_ASSERT(processing_menu->actions().contains(analysis_run_action));
    QMenu* tools_menu = menu->get_tools_menu();
    KARV_ASSERT(tools_menu != NULL);
    QMenu* window_menu = menu->get_window_menu();
    KARV_ASSERT(window_menu != NULL);
    menuBar()->removeAction(project_menu->menuAction());
    menuBar()->removeAction(assignment_menu->menuAction());
    menuBar()->removeAction(window_menu->menuAction());

    for (QAction* item : processing_menu->actions()) {
        if (item != analysis_run_action) {
            processing_menu->removeAction(item);
        }
    }
    QAction* options = menu->get_action(MALQ_ACTION_OPTIONS);
    QAction* customize = menu->get_action(MALQ_ACTION_CUSTOMIZE);
    for (QAction* item : tools_menu->actions()) {
        // Options and Customize are kept in the menu, but the constructor disables them after this
        // method returns, so they appear greyed out.
        if (item != options && item != customize) {
            tools_menu->removeAction(item);
        }
    }

    MALQ_TOOL_BAR* file_toolbar = get_toolbar(QStringLiteral("File"));
    KARV_ASSERT(file_toolbar != NULL);
    update_toolbar(QStringLiteral("File"), get_predefined_toolbar_buttons(QStringLiteral("File")));
    removeToolBar(file_toolbar);
    delete file_toolbar;
    MALQ_TOOL_BAR* standard_toolbar = get_toolbar(QStringLiteral("Standard"));
    KARV_ASSERT(standard_toolbar != NULL);
    removeToolBar(standard_toolbar);
    delete standard_toolbar;
    get_toolbar_list().clear();
    const QString utility_windows = QStringLiteral("Utility Windows");
    update_toolbar(utility_windows, get_predefined_toolbar_buttons(utility_windows));
    MALQ_TOOL_BAR* application_toolbar = get_toolbar(QStringLiteral("Applications"));
    KARV_ASSERT(application_toolbar != NULL);
    removeToolBar(application_toolbar);
    delete application_toolbar;
    MALQ_TOOL_BAR* processing_toolbar = get_toolbar(QStringLiteral("Processing"));
    KARV_ASSERT(processing_toolbar != NULL);
    removeToolBar(processing_toolbar);
    delete processing_toolbar;

    QMenu* help_menu = menu->get_help_menu();
    KARV_ASSERT(help_menu != NULL);
    help_menu->removeAction(menu->get_action(MALQ_ACTION_TIPS_AND_TRICKS));
}

// Creates the default tool bar and connects its commands. It needs the manager, and it needs
// m_main_recompile_action to have been set, to null or to an action, before the call.
void KARV_FRAME_WND::build_window_actions()
{
    QAction* find = m_tx_manager->get_action(MALQ_ACTION_TOOLBAR_FIND, QVariant());
    QAction* center = m_tx_manager->get_action(MALQ_ACTION_TOOLBAR_CENTER_ON_TRIGGER, QVariant());
    QAction* recompile = m_tx_manager->get_action(MALQ_ACTION_START_FAST_RECOMPILATION, QVariant());
    QAction* compile = m_tx_manager->get_action(MALQ_ACTION_START_COMPILATION, QVariant());
    for (QAction* action : {find, center, recompile, compile}) {
        // The window becomes the owner of the action. Adding it to the window as well lets its
        // shortcut work while the window is active, even when no menu or tool bar shows it.
        action->setParent(this);
        addAction(action);
    }
    const QString name = QStringLiteral("Default");
    const QStringList buttons = get_predefined_toolbar_buttons(name);
    m_default_toolbar = create_toolbar(name, buttons);
    addToolBar(Qt::TopToolBarArea, m_default_toolbar);
    update_toolbar(name, buttons);
    connect(find, SIGNAL(triggered()), this, SLOT(on_find_action()));
    connect(center, SIGNAL(triggered()), this, SLOT(on_center_on_trigger()));
    connect(recompile, SIGNAL(triggered()), this, SLOT(on_recompile()));
    connect(compile, SIGNAL(triggered()), this, SLOT(on_compile()));
    // Null in the main window, so this link exists only in the others. changed() is emitted for a
    // change of any property of the action and doesn't say which, so the slot has to read the
    // state it needs.
    if (m_main_recompile_action) {
        connect(m_main_recompile_action, SIGNAL(changed()), this, SLOT(on_zr_changed()));
    }
    // Starting states: Find is off, Center on Trigger is on and Compile is on only outside the
    // main window. Recompile keeps the state it came with. The constructor calls on_update after
    // this method.
    find->setEnabled(false);
    center->setEnabled(true);
    compile->setEnabled(!is_main_window());
}

// Overrides the names listed here and passes other names to the base class, so a tool bar missing
// from this list still gets the library's buttons. The answer for "Default" depends on the kind of
// window, so it can't be shared between windows.
QStringList KARV_FRAME_WND::get_predefined_toolbar_buttons(const QString& name)
{
    if (name == QLatin1String("File")) {
        return action_names({"OPEN", "SAVE", "SEPARATOR", "PRINT", "SEPARATOR", "UNDO", "REDO"});
    }
    if (name == QLatin1String("Applications")) {
        return action_names({"MORVANE_HELP"});
    }
    if (name == QLatin1String("Utility Windows")) {
        return action_names({"VOKQ"});
    }
    if (name == QLatin1String("Default")) {
        // Only the start differs. The main window gets Open followed by the 12 common entries, 13
        // in total; another window gets Attach, Detach and a separator first, 15 in total.
        QStringList buttons =
            is_main_window() ? action_names({"OPEN"}) : action_names({"ATTACH", "DETACH", "SEPARATOR"});
        buttons << action_names({"SAVE", "SEPARATOR", "UNDO", "REDO", "SEPARATOR",
                                 "KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER", "KARV_TOOLBAR_FIND", "SEPARATOR",
                                 "KARV_TOOLBAR_START_COMPILE", "KARV_TOOLBAR_START_RECOMPILE", "SEPARATOR",
                                 "MORVANE_HELP"});
        return buttons;
    }
    return RILT_FRAME_WND::get_predefined_toolbar_buttons(name);
}

// Gives the actions grouped by category name, without adding separators of its own. A QMap is
// ordered by key, so a reader walks the categories alphabetically and the order of the inserts
// below has no effect.
QMap<QString, QStringList> KARV_FRAME_WND::get_toolbar_categories()
{
    QMap<QString, QStringList> categories;
    QStringList file = get_toolbar_category(QStringLiteral("File_short"));
    const QString first = is_main_window() ? QStringLiteral("MALQ_OPEN_ACTION") : QStringLiteral("MALQ_NEW_ACTION");
    // Removing before prepending leaves exactly one copy, at the front, whether or not the
    // library's list had it. In the main window, a list of Save, Open becomes Open, Save.
    file.removeAll(first);
    file.prepend(first);
    if (is_main_window()) {
        categories.insert(QStringLiteral("Utility Windows"), action_names({"VOKQ"}));
    } else if (main_wnd_has_mdi_area()) {
        categories.insert(QStringLiteral("Attached/Detached"),
                          get_toolbar_category(QStringLiteral("Attached/Detached")));
    }
    categories.insert(QStringLiteral("File"), file);
    categories.insert(QStringLiteral("Edit"), action_names({"UNDO", "REDO", "DELETE", "FIND", "FIND_NEXT"}));
    // Attach and Detach are listed for the main window too, although its default tool bar doesn't
    // show them.
    QStringList default_category = action_names({"ATTACH", "DETACH"});
    if (is_main_window()) {
        default_category << action_names({"OPEN"});
    }
    default_category << action_names({"SAVE", "UNDO", "REDO", "KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER",
                                      "KARV_TOOLBAR_FIND", "KARV_TOOLBAR_START_COMPILE",
                                      "KARV_TOOLBAR_START_RECOMPILE", "MORVANE_HELP"});
    categories.insert(QStringLiteral("Default"), default_category);
    return categories;
}

// Created on first use and then cached, so callers share one menu and one group. The group is a
// child of the menu and dies with it.
QMenu* KARV_FRAME_WND::get_plugin_menu()
{
    if (!m_plugin_menu) {
        m_plugin_menu = new QMenu(tr("Add Nodes with Plug-In"), this);
        auto* group = new QActionGroup(m_plugin_menu);
        group->setExclusive(true);
        // Stored as a QObject pointer, so code that reads this property has to ask for QObject*
        // and cast it to QActionGroup itself. The property name is the only link to the group and
        // must match on both sides.
        m_plugin_menu->setProperty("action group", QVariant::fromValue<QObject*>(group));
    }
    return m_plugin_menu;
}

// Built once and cached. The table gives the display type for each action, the group makes the
// formats exclude one another, and the menu arranges the same actions for the user. A new format
// has to be added in all three places: the table, the group's list and the menu.
QMenu* KARV_FRAME_WND::get_bus_display_format_menu()
{
    if (m_bus_display_format_menu) {
        return m_bus_display_format_menu;
    }
    // Each action's data is the display type it selects.
    const struct {
        MALQ_ACTION_ENUM id;
        int display_type;
    } formats[] = {{MALQ_ACTION_FORMAT_HEX, 5},
                   {MALQ_ACTION_FORMAT_UNSIGNED_DECIMAL, 4},
                   {MALQ_ACTION_FORMAT_TWOS_COMPLEMENT, 2},
                   {MALQ_ACTION_FORMAT_SIGN_MAGNITUDE, 3},
                   {MALQ_ACTION_FORMAT_IEEE_SINGLE, 13},
                   {MALQ_ACTION_FORMAT_IEEE_DOUBLE, 14},
                   {MALQ_ACTION_FORMAT_OCTAL, 6},
                   {MALQ_ACTION_FORMAT_BINARY, 1},
                   {MALQ_ACTION_FORMAT_ASCII, 7},
                   {MALQ_ACTION_FORMAT_UNSIGNED_BAR_CHART, 8},
                   {MALQ_ACTION_FORMAT_UNSIGNED_LINE_CHART, 9},
                   {MALQ_ACTION_FORMAT_SIGNED_BAR_CHART, 10},
                   {MALQ_ACTION_FORMAT_SIGNED_LINE_CHART, 11}};
    auto action = [&](MALQ_ACTION_ENUM id) {
        for (const auto& format : formats) {
            if (format.id == id) {
                // The lambda runs twice for each format, once for the group and once for the menu;
                // setting the same data again does no harm.
                QAction* found = m_tx_manager->get_action(id);
                // Set here too: an action someone asked for before has no data yet.
                found->setData(format.display_type);
                return found;
            }
        }
        // Reached for an id that isn't in the table. The cast is needed because both returns of
        // the lambda must have the same type for it to be deduced.
        return static_cast<QAction*>(nullptr);
    };
    // One group spans the main list and the floating-point sub-menu, so choosing an IEEE format
    // unchecks Hex and the reverse, although they sit in different menus.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (MALQ_ACTION_ENUM id :
         {MALQ_ACTION_FORMAT_HEX, MALQ_ACTION_FORMAT_UNSIGNED_DECIMAL, MALQ_ACTION_FORMAT_TWOS_COMPLEMENT,
          MALQ_ACTION_FORMAT_SIGN_MAGNITUDE, MALQ_ACTION_FORMAT_IEEE_SINGLE, MALQ_ACTION_FORMAT_IEEE_DOUBLE,
          MALQ_ACTION_FORMAT_OCTAL, MALQ_ACTION_FORMAT_BINARY, MALQ_ACTION_FORMAT_ASCII, MALQ_ACTION_SEPARATOR,
          MALQ_ACTION_FORMAT_UNSIGNED_BAR_CHART, MALQ_ACTION_FORMAT_UNSIGNED_LINE_CHART, MALQ_ACTION_SEPARATOR,
          MALQ_ACTION_FORMAT_SIGNED_BAR_CHART, MALQ_ACTION_FORMAT_SIGNED_LINE_CHART}) {
        // The separator id has no row in the table, so it must be caught here; the lookup would
        // return null for it.
        if (id != MALQ_ACTION_SEPARATOR) {
            group->addAction(action(id));
        } else {
            // Separator actions of the group are kept by the window.
            QAction* separator = make_separator_action();
            separator->setParent(this);
            group->addAction(separator);
        }
    }
    auto* menu = new QMenu(tr("Bus Displa&y Format"), this);
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_FORMAT_HEX, MALQ_ACTION_FORMAT_UNSIGNED_DECIMAL,
                                MALQ_ACTION_FORMAT_TWOS_COMPLEMENT, MALQ_ACTION_FORMAT_SIGN_MAGNITUDE}) {
        menu->addAction(action(id));
    }
    QMenu* floating = menu->addMenu(tr("&Floating-point"));
    floating->addAction(action(MALQ_ACTION_FORMAT_IEEE_SINGLE));
    floating->addAction(action(MALQ_ACTION_FORMAT_IEEE_DOUBLE));
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_FORMAT_OCTAL, MALQ_ACTION_FORMAT_BINARY, MALQ_ACTION_FORMAT_ASCII}) {
        menu->addAction(action(id));
    }
    // The menu gets separators of its own; those made for the group above aren't shown in it.
    menu->addSeparator();
    menu->addAction(action(MALQ_ACTION_FORMAT_UNSIGNED_BAR_CHART));
    menu->addAction(action(MALQ_ACTION_FORMAT_UNSIGNED_LINE_CHART));
    menu->addSeparator();
    menu->addAction(action(MALQ_ACTION_FORMAT_SIGNED_BAR_CHART));
    menu->addAction(action(MALQ_ACTION_FORMAT_SIGNED_LINE_CHART));
    // Counts the top-level entries, separators included: 4 number formats, 1 sub-menu, 3 more
    // formats, then twice a separator with 2 charts, 14 in total. The two IEEE actions belong to
    // the sub-menu and don't count. It has to be taken before anything else is appended to the
    // menu.
    m_bus_display_format_fixed_count = menu->actions().size();
    m_bus_display_format_menu = menu;
    return menu;
}

#include "moc_karv_frame_wnd.cpp"
