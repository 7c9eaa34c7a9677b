// The editor window's construction: factory, menus after trimming, action states, tool
// bars and categories, the page-setup tree and the destruction order.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <tcl.h>

#include "window/karv_frame_wnd.h"
#include "support/karv_test_support.h"
#include "window/karv_layout_widget.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "malq_page_info.h"
#include "malq_tool_bar.h"
#include "pellow_test_seam.h"
#include "rilt_menu.h"
#include "rilt_processing_menu.h"
#include "tesl.h"
#include "velq_color_info.h"
#include "velq_font_info.h"

namespace {
// Builds the editor window as a main window and as a document window, and compares its menus,
// actions, tool bars, page-setup tree and teardown with written-out expectations. Frames come from
// make() or, where the package check matters, from the factory, while the fixture's seam collects
// internal errors. The helpers entries(), names() and toolbar_entries() turn menus and tool bars
// into lists of identifiers, so one comparison covers both content and order. The constant below
// is the text of the failed check as the seam reports it, and must match it character for
// character.
const char* const PACKAGE_CHECK = "::tesl_package_require(::tesl_get_interpreter(), \"karv\") == TCL_OK";

// The tests hold their windows in local variables, so these are destroyed before the seam and
// before the settings fixture is taken down.
class FrameWnd : public KARV_SETTINGS_TEST {
protected:
    // Constructs the window directly, without the factory. True gives the main window; false gives
    // what the tests call a document window.
    static std::unique_ptr<KARV_FRAME_WND> make(bool main_window)
    {
        return std::make_unique<KARV_FRAME_WND>(nullptr, main_window ? RILT_FW_STATE_MAIN_WINDOW : RILT_FW_STATE_NONE);
    }

    // A member, so each test starts with a new seam; the factory tests read its list of internal
    // errors.
    MSG_TEST_SEAM seam;
};

// A menu's entries: the action identifier, ">title" for a sub-menu, "-" for a separator;
// hidden entries are left out.
QStringList entries(const QMenu* menu, bool with_separators = false)
{
    QStringList list;
    for (QAction* action : menu->actions()) {
        // This is the action's own flag, so it can be read although the menu was never opened.
        if (!action->isVisible()) {
            continue;
        }
        // Asked before the name is taken, so a separator never lands in the list as an object
        // name. Without with_separators it is dropped, and the list holds commands and sub-menus
        // only.
        if (action->isSeparator()) {
            if (with_separators) {
                list << QStringLiteral("-");
            }
        } else if (action->menu()) {
            // The title keeps its mnemonic mark, as in ">Bus &Bit Order". The sub-menu's own
            // entries are not followed.
            list << QStringLiteral(">") + action->menu()->title();
        } else {
            list << action->objectName();
        }
    }
    return list;
}

// Keeps order and repeats, which the lists with several separators depend on.
QStringList names(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items) {
        list << QString::fromLatin1(item);
    }
    return list;
}

// Writes a separator under the identifier that the window's button lists use for it, so a tool bar
// can be compared directly with get_predefined_toolbar_buttons(). Unlike entries(), it also lists
// hidden actions.
QStringList toolbar_entries(const MALQ_TOOL_BAR* toolbar)
{
    QStringList list;
    for (QAction* action : toolbar->actions()) {
        list << (action->isSeparator() ? QStringLiteral("MALQ_SEPARATOR_ACTION") : action->objectName());
    }
    return list;
}

// A failed package check does not stop the factory: it still returns a usable main window, and the
// failure shows only as one internal error.
TEST_F(FrameWnd, FactoryMakesTheMainWindowAndReportsAFailedPackageCheck)
{
    // The interpreter is process-wide state, so the test first makes sure that none is set; with
    // one, the check could pass and no error would be recorded.
    ASSERT_EQ(tesl_get_interpreter(), nullptr);
    std::unique_ptr<RILT_FRAME_WND> frame(pvn_karv_create_frame_wnd(RILT_FW_STATE_MAIN_WINDOW, nullptr));
    ASSERT_NE(frame, nullptr);
    // The factory returns the base class, so the cast shows which window was really built.
    EXPECT_NE(dynamic_cast<KARV_FRAME_WND*>(frame.get()), nullptr);
    EXPECT_TRUE(frame->is_main_window());
    EXPECT_EQ(RILT_FRAME_WND::get_main_frame(), frame.get());
    // Comparing the whole list also catches a second, unexpected error.
    EXPECT_EQ(seam.get_internal_errors(), std::vector<std::string>{PACKAGE_CHECK});
}

// The counterpart of the failing check: with an interpreter set beforehand, the factory leaves the
// package loaded in it and records no error.
TEST_F(FrameWnd, FactoryRequiresThePackageInTheShellsInterpreter)
{
    Tcl_Interp* interp = Tcl_CreateInterp();
    tesl_set_interpreter(interp);
    std::unique_ptr<RILT_FRAME_WND> frame(pvn_karv_create_frame_wnd(RILT_FW_STATE_NONE, nullptr));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->is_main_window());
    EXPECT_TRUE(seam.get_internal_errors().empty());
    // "package present" does not load anything, it succeeds only for a package already there.
    // Success therefore shows that the factory did the loading, and the result is the loaded
    // version.
    ASSERT_EQ(Tcl_Eval(interp, "package present ::morvane::karv"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "1.0");
    // The window goes before the interpreter it was created with.
    frame.reset();
    Tcl_DeleteInterp(interp);
    // Nothing here resets the pointer by hand: deleting the interpreter must itself clear it,
    // which the test of the failed check needs as its starting state.
    EXPECT_EQ(tesl_get_interpreter(), nullptr);
}

// Whole lists are compared, so an item that is missing, added or moved fails the test.
TEST_F(FrameWnd, MainWindowMenusHoldTheirItemsAfterTrimming)
{
    auto frame = make(true);
    RILT_MENU* menu = frame->get_menu();
    struct Case {
        QMenu* menu;
        QStringList expected;
    };
    // These menus are compared without separators; the View menu follows on its own because its
    // separators count as well.
    const Case cases[] = {
        {menu->get_file_menu(),
         names({"MALQ_OPEN_ACTION", "MALQ_CLOSE_ACTION", "MALQ_SAVE_ACTION", "MALQ_SAVE_AS_ACTION",
                "MALQ_LIST_FILE_ACTION", "MALQ_EXPORT_ACTION", "MALQ_PAGE_SETUP_ACTION", "MALQ_PRINT_PREVIEW_ACTION",
                "MALQ_PRINT_ACTION", "MALQ_EXIT_ACTION"})},
        {menu->get_edit_menu(),
         names({"MALQ_UNDO_ACTION", "MALQ_REDO_ACTION", "MALQ_CUT_ACTION", "MALQ_COPY_ACTION", "MALQ_PASTE_ACTION",
                "MALQ_DELETE_ACTION", "MALQ_SELECT_ALL_ACTION", "MALQ_FIND_ACTION", "MALQ_FIND_NEXT_ACTION",
                "MALQ_FIND_BUS_VALUE_ACTION", "MALQ_FIND_NEXT_BUS_VALUE_ACTION", "MALQ_FIND_PREVIOUS_BUS_VALUE_ACTION",
                ">Add Nodes with Plug-In", "MALQ_NODE_INSERT_ACTION", "MALQ_PLUGIN_OPTIONS_ACTION",
                "MALQ_NODE_ADD_STATE_MACHINE_ACTION", "MALQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION",
                "MALQ_INSTANCE_ADD_ACTION", "MALQ_INSTANCE_DELETE_ACTION", "MALQ_INSTANCE_RENAME_ACTION",
                "MALQ_INSTANCE_ENABLE_POWERUP_ACTION", "MALQ_INSTANCE_DISABLE_POWERUP_ACTION",
                "MALQ_INSTANCE_DUPLICATE_TRIGGER_ACTION", "MALQ_SET_ALIAS_ACTION", "MALQ_PASTE_ALIAS_ACTION",
                "MALQ_REMOVE_ALIAS_ACTION", "MALQ_NODE_GROUP_ACTION", "MALQ_NODE_UNGROUP_ACTION",
                "MALQ_NODE_RENAME_ACTION", "MALQ_DATA_ENABLE_ACTION", "MALQ_DATA_DISABLE_ACTION",
                "MALQ_TRIGGER_ENABLE_ACTION", "MALQ_TRIGGER_DISABLE_ACTION", "MALQ_STORAGE_ENABLE_ACTION",
                "MALQ_STORAGE_DISABLE_ACTION", "MALQ_TRANSITION_ENABLE_ACTION", "MALQ_TRANSITION_DISABLE_ACTION",
                ">Bus &Bit Order", ">Bus Displa&y Format", "MALQ_MNEMONIC_TABLE_SETUP_ACTION",
                "MALQ_SAVE_TO_LOG_ACTION", "MALQ_AUTO_LOGGING_ACTION", ">Loc&k Mode"})},
        {menu->get_processing_menu(), names({"MALQ_RUN_ANALYSIS_ACTION"})},
        {menu->get_tools_menu(), names({"MALQ_OPTIONS_ACTION", "MALQ_CUSTOMIZE_ACTION"})},
        {menu->get_help_menu(), names({"MALQ_MORVANE_HELP_ACTION", "MALQ_ABOUT_ACTION"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entries(c.menu), c.expected) << c.menu->title().toStdString();
    }
    // The View menu ends with the message window, a separator, the zoom items and one more,
    // then the switches of the panes built so far.
    EXPECT_EQ(entries(menu->get_view_menu(), true),
              names({"MALQ_VOKQ_ACTION", "-", "MALQ_FIT_IN_WINDOW_ACTION", "MALQ_ZOOM_IN_ACTION",
                     "MALQ_ZOOM_OUT_ACTION", "MALQ_CENTER_ON_TRIGGER_ACTION", "-",
                     "MALQ_INSTANCE_PANE_ACTION", "MALQ_JTAG_PANE_ACTION"}));
    // The bar is read the same way as the menus: hidden entries are skipped, and the texts keep
    // their mnemonic marks.
    QStringList bar;
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->isVisible()) {
            bar << action->text();
        }
    }
    EXPECT_EQ(bar, names({"&File", "&Edit", "&View", "P&rocessing", "&Tools", "&Help"}));
    EXPECT_TRUE(menu->get_action(MALQ_ACTION_SAVE)->isEnabled());
    // The Messages pane waits for an error or a warning, or for View > Messages.
    EXPECT_TRUE(frame->get_message_window() == nullptr || frame->get_message_window()->isHidden());
    // The pointer may be null up to here and must not be afterwards, so the action has to create
    // the pane if there is none yet.
    menu->get_action(MALQ_ACTION_MESSAGE_WINDOW)->trigger();
    ASSERT_NE(frame->get_message_window(), nullptr);
    // isHidden() looks at the widget's own state. isVisible() would be false here in any case
    // while the frame itself has not been shown.
    EXPECT_FALSE(frame->get_message_window()->isHidden());
}

TEST_F(FrameWnd, DocumentWindowShowsTheEditItemsAndKeepsTheShellsMenus)
{
    auto frame = make(false);
    RILT_MENU* menu = frame->get_menu();
    const QStringList edit = entries(menu->get_edit_menu());
    // Only the first nine entries are compared as a block; the rest of this menu is spelled out
    // for the main window.
    EXPECT_EQ(edit.mid(0, 9), names({"MALQ_UNDO_ACTION", "MALQ_REDO_ACTION", "MALQ_CUT_ACTION", "MALQ_COPY_ACTION",
                                     "MALQ_PASTE_ACTION", "MALQ_DELETE_ACTION", "MALQ_SELECT_ALL_ACTION",
                                     "MALQ_FIND_ACTION", "MALQ_FIND_NEXT_ACTION"}));
    // The tenth entry follows Find Next directly, as Go To and Replace, checked next, are hidden
    // and drop out of entries().
    EXPECT_EQ(edit.at(9), QStringLiteral("MALQ_FIND_BUS_VALUE_ACTION"));
    for (MALQ_ACTION_ENUM hidden : {MALQ_ACTION_GOTO, MALQ_ACTION_REPLACE}) {
        EXPECT_FALSE(menu->get_action(hidden)->isVisible());
        EXPECT_FALSE(menu->get_action(hidden)->isEnabled());
        // Menu and manager must hand out the same object, so that a state set through one is seen
        // through the other.
        EXPECT_EQ(frame->get_tx_manager()->get_action(hidden), menu->get_action(hidden));
    }
    // The 14 entries include separators. entries() does not merge neighbours, hence the two "-" in
    // a row.
    EXPECT_EQ(entries(menu->get_file_menu(), true).mid(0, 14),
              names({"MALQ_NEW_ACTION", "MALQ_OPEN_ACTION", "MALQ_CLOSE_ACTION", "-", "MALQ_NEW_PROJECT_WIZARD_ACTION",
                     "MALQ_OPEN_PROJECT_ACTION", "MALQ_SAVE_PROJECT_ACTION", "MALQ_CLOSE_PROJECT_ACTION", "-", "-",
                     "MALQ_SAVE_ACTION", "MALQ_SAVE_AS_ACTION", "-", "MALQ_LIST_FILE_ACTION"}));
    EXPECT_EQ(entries(menu->get_processing_menu()),
              names({"MALQ_START_FULL_COMPILATION_ACTION", "MALQ_START_RECOMPILE_ACTION", "MALQ_RUN_ANALYSIS_ACTION",
                     "MALQ_RUN_REPEATEDLY_ACTION", "MALQ_STOP_ANALYSIS_ACTION", "MALQ_READ_DATA_ACTION",
                     "MALQ_KARV_TOOLBAR_START_COMPILE_ACTION", "MALQ_KARV_TOOLBAR_START_RECOMPILE_ACTION"}));
    EXPECT_EQ(entries(menu->get_project_menu()), names({"MALQ_ADD_REMOVE_FILES_ACTION"}));
    EXPECT_TRUE(menu->get_action(MALQ_ACTION_ATTACH)->isEnabled());
    EXPECT_TRUE(menu->get_action(MALQ_ACTION_DETACH)->isEnabled());
    // Stricter than for the main window, where a pane that exists but is hidden is accepted too.
    EXPECT_EQ(frame->get_message_window(), nullptr);
}

// Looks up the sub-menus by title, then compares their actions by pointer with those the manager
// gives for the same identifiers.
TEST_F(FrameWnd, EditGroupsAreExclusiveAndCheckable)
{
    auto frame = make(true);
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    QMap<QString, QMenu*> sub_menus;
    for (QAction* action : frame->get_menu()->get_edit_menu()->actions()) {
        if (action->menu()) {
            sub_menus.insert(action->menu()->title(), action->menu());
        }
    }
    // The identifiers stand in menu order, which is not always numeric: 356 comes before 354.
    const struct {
        const char* title;
        std::vector<int> ids;
    } groups[] = {{"Bus &Bit Order", {356, 354}}, {"Loc&k Mode", {290, 291, 292}}};
    for (const auto& group : groups) {
        QMenu* sub_menu = sub_menus.value(QString::fromLatin1(group.title));
        ASSERT_NE(sub_menu, nullptr) << group.title;
        QList<QAction*> expected;
        for (int id : group.ids) {
            expected << manager->get_action(static_cast<MALQ_ACTION_ENUM>(id));
        }
        EXPECT_EQ(sub_menu->actions(), expected) << group.title;
        // Taken from the first action only; that its action list equals the expected one then
        // proves that the others belong to the same group.
        QActionGroup* action_group = expected.first()->actionGroup();
        ASSERT_NE(action_group, nullptr);
        EXPECT_TRUE(action_group->isExclusive());
        EXPECT_EQ(action_group->actions(), expected);
        for (QAction* action : expected) {
            EXPECT_TRUE(action->isCheckable());
        }
        // The first action may already be checked at the start, so triggering it alone would prove
        // little. Going to the last and back makes the group switch: for the lock modes 292 is
        // chosen, then 290, and 292 must be unchecked again.
        expected.last()->trigger();
        expected.first()->trigger();
        EXPECT_TRUE(expected.first()->isChecked());
        EXPECT_FALSE(expected.last()->isChecked());
    }
    // Asked for twice, because the getter must return the same menu each time and not build
    // another.
    QMenu* formats = frame->get_bus_display_format_menu();
    EXPECT_EQ(frame->get_bus_display_format_menu(), formats);
    EXPECT_EQ(frame->m_bus_display_format_fixed_count, 14);
    EXPECT_EQ(manager->get_action(MALQ_ACTION_FORMAT_IEEE_DOUBLE)->data().toInt(), 14);
    EXPECT_EQ(frame->get_plugin_menu(), frame->get_plugin_menu());
    // The group is reached through a dynamic property of the menu. If the property is absent or
    // holds another type, the cast gives null and the next line stops the test.
    auto* plugin_group = qobject_cast<QActionGroup*>(frame->get_plugin_menu()->property("action group").value<QObject*>());
    ASSERT_NE(plugin_group, nullptr);
    EXPECT_TRUE(plugin_group->isExclusive());
}

// Covers the four actions that the window itself owns, for both kinds of window.
TEST_F(FrameWnd, WindowActionsStartInTheirStates)
{
    for (bool main_window : {true, false}) {
        auto frame = make(main_window);
        KARV_TX_MANAGER* manager = frame->get_tx_manager();
        QAction* find = manager->get_action(MALQ_ACTION_TOOLBAR_FIND);
        QAction* center = manager->get_action(MALQ_ACTION_TOOLBAR_CENTER_ON_TRIGGER);
        QAction* compile = manager->get_action(MALQ_ACTION_START_COMPILATION);
        QAction* recompile = manager->get_action(MALQ_ACTION_START_FAST_RECOMPILATION);
        // The constructor's last look at the states: without a document, nothing to do.
        for (QAction* action : {find, center, compile, recompile}) {
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
        // A widget lists its actions in the order they were added, so recompile has to be added
        // before compile.
        EXPECT_EQ(frame->actions(), (QList<QAction*>{find, center, recompile, compile}));
        for (QAction* action : frame->actions()) {
            // As children of the frame, the actions are deleted along with it.
            EXPECT_EQ(action->parent(), frame.get());
        }
        // The frame, its central widget slot and the manager must all refer to one layout widget.
        EXPECT_EQ(frame->get_layout_widget(), frame->centralWidget());
        EXPECT_EQ(manager->get_layout_widget(), frame->get_layout_widget());
    }
}

// The main window is made first, so the document window has one whose recompile action it can
// take. Being locals, they are destroyed in reverse order, the document window before the main
// window.
TEST_F(FrameWnd, DocumentWindowFollowsTheMainWindowsRecompileAction)
{
    auto main_frame = make(true);
    auto document = make(false);
    QAction* shell_recompile = main_frame->get_menu()->get_processing_menu()->get_start_recompile_action();
    EXPECT_EQ(document->get_main_recompile_action(), shell_recompile);
    // The main window has no other window to follow, so null is the right answer here.
    EXPECT_EQ(main_frame->get_main_recompile_action(), nullptr);
}

// The two tails hold what both kinds of window share; the cases below put in front of them what
// differs.
TEST_F(FrameWnd, ToolBarListsAndCategories)
{
    const QStringList default_tail =
        names({"MALQ_SAVE_ACTION", "MALQ_SEPARATOR_ACTION", "MALQ_UNDO_ACTION", "MALQ_REDO_ACTION",
               "MALQ_SEPARATOR_ACTION", "MALQ_KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER_ACTION",
               "MALQ_KARV_TOOLBAR_FIND_ACTION", "MALQ_SEPARATOR_ACTION", "MALQ_KARV_TOOLBAR_START_COMPILE_ACTION",
               "MALQ_KARV_TOOLBAR_START_RECOMPILE_ACTION", "MALQ_SEPARATOR_ACTION", "MALQ_MORVANE_HELP_ACTION"});
    // The commands of default_tail in the same order, without its separators: categories offer
    // commands and carry no grouping.
    const QStringList categories_tail =
        names({"MALQ_SAVE_ACTION", "MALQ_UNDO_ACTION", "MALQ_REDO_ACTION",
               "MALQ_KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER_ACTION", "MALQ_KARV_TOOLBAR_FIND_ACTION",
               "MALQ_KARV_TOOLBAR_START_COMPILE_ACTION", "MALQ_KARV_TOOLBAR_START_RECOMPILE_ACTION",
               "MALQ_MORVANE_HELP_ACTION"});
    const QStringList edit = names({"MALQ_UNDO_ACTION", "MALQ_REDO_ACTION", "MALQ_DELETE_ACTION",
                                    "MALQ_FIND_ACTION", "MALQ_FIND_NEXT_ACTION"});
    // default_list serves both for the list of button names and for the tool bar built from it.
    // categories maps a category's title to its commands, and tool_bars holds the object names of
    // the window's tool bars.
    struct Case {
        bool main_window;
        QStringList default_list;
        QMap<QString, QStringList> categories;
        QStringList tool_bars;
    };
    // The default bar has 1 + 12 entries in the main window and 3 + 12 in a document window,
    // separators included. The main window's "Default" category also offers Attach and Detach
    // although its default bar leaves them out, and "File" offers Open in one window and New in
    // the other.
    const Case cases[] = {
        {true,
         names({"MALQ_OPEN_ACTION"}) + default_tail,
         {{"File", names({"MALQ_OPEN_ACTION", "MALQ_SAVE_ACTION", "MALQ_PRINT_ACTION"})},
          {"Utility Windows", names({"MALQ_VOKQ_ACTION"})},
          {"Edit", edit},
          {"Default", names({"MALQ_ATTACH_ACTION", "MALQ_DETACH_ACTION", "MALQ_OPEN_ACTION"}) + categories_tail}},
         names({"Utility Windows", "Default"})},
        {false,
         names({"MALQ_ATTACH_ACTION", "MALQ_DETACH_ACTION", "MALQ_SEPARATOR_ACTION"}) + default_tail,
         {{"File", names({"MALQ_NEW_ACTION", "MALQ_SAVE_ACTION", "MALQ_PRINT_ACTION"})},
          {"Edit", edit},
          {"Default", names({"MALQ_ATTACH_ACTION", "MALQ_DETACH_ACTION"}) + categories_tail}},
         names({"File", "Standard", "Utility Windows", "Applications", "Processing", "Default"})},
    };
    for (const Case& c : cases) {
        auto frame = make(c.main_window);
        EXPECT_EQ(frame->get_predefined_toolbar_buttons("Default"), c.default_list);
        EXPECT_EQ(toolbar_entries(frame->get_default_toolbar()), c.default_list);
        for (QAction* action : frame->get_default_toolbar()->actions()) {
            EXPECT_TRUE(action->isVisible()) << action->objectName().toStdString();
        }
        // From here to "Standard" the expectations do not depend on the kind of window, so they
        // are not part of the cases.
        EXPECT_EQ(frame->get_predefined_toolbar_buttons("File"),
                  names({"MALQ_OPEN_ACTION", "MALQ_SAVE_ACTION", "MALQ_SEPARATOR_ACTION", "MALQ_PRINT_ACTION",
                         "MALQ_SEPARATOR_ACTION", "MALQ_UNDO_ACTION", "MALQ_REDO_ACTION"}));
        EXPECT_EQ(frame->get_predefined_toolbar_buttons("Applications"), names({"MALQ_MORVANE_HELP_ACTION"}));
        EXPECT_EQ(frame->get_predefined_toolbar_buttons("Utility Windows"), names({"MALQ_VOKQ_ACTION"}));
        // The qualified call runs the base class's version directly, which shows that this window
        // leaves the "Standard" list as it is.
        EXPECT_EQ(frame->get_predefined_toolbar_buttons("Standard"),
                  frame->RILT_FRAME_WND::get_predefined_toolbar_buttons("Standard"));
        // The order in which the categories are written above does not matter, as a QMap sorts its
        // keys; the order of commands within a category does.
        EXPECT_EQ(frame->get_toolbar_categories(), c.categories);
        QStringList tool_bars;
        // The search covers all descendants, and their order is compared too, so a bar created
        // earlier or later than expected fails.
        for (MALQ_TOOL_BAR* toolbar : frame->findChildren<MALQ_TOOL_BAR*>()) {
            tool_bars << toolbar->objectName();
        }
        EXPECT_EQ(tool_bars, c.tool_bars);
        if (c.main_window) {
            EXPECT_EQ(toolbar_entries(frame->get_toolbar("Utility Windows")), names({"MALQ_VOKQ_ACTION"}));
        }
    }
}

// Both kinds of window must carry the same tree: one root of kind 52 with children of kinds 53 to
// 56 in that order. Two windows live at once, so that their item lists can be compared.
TEST_F(FrameWnd, PageSetupTreeHoldsTheColourAndFontItems)
{
    auto first = make(true);
    auto second = make(false);
    for (KARV_FRAME_WND* frame : {first.get(), second.get()}) {
        EXPECT_EQ(frame->get_page_setup_kind(), 52);
        // Fatal on a mismatch, since first() must not be called on an empty list. The check for
        // four children likewise guards the at(1) and at(2) used later.
        ASSERT_EQ(frame->get_page_setup_list().size(), 1);
        const MALQ_PAGE_INFO* root = frame->get_page_setup_list().first();
        EXPECT_EQ(root->get_kind(), 52);
        ASSERT_EQ(root->get_children().size(), 4);
        std::vector<int> kinds;
        for (const MALQ_PAGE_INFO* page : root->get_children()) {
            kinds.push_back(page->get_kind());
        }
        EXPECT_EQ(kinds, (std::vector<int>{53, 54, 55, 56}));
    }
    // Child 1 is the page of kind 54. The cast gives null if that page is not a colour page.
    auto colours = [](KARV_FRAME_WND* frame) {
        return dynamic_cast<const VELQ_COLOR_INFO*>(frame->get_page_setup_list().first()->get_children().at(1));
    };
    // Child 2, the page of kind 55, by the same route.
    auto fonts = [](KARV_FRAME_WND* frame) {
        return dynamic_cast<const VELQ_FONT_INFO*>(frame->get_page_setup_list().first()->get_children().at(2));
    };
    ASSERT_NE(colours(first.get()), nullptr);
    ASSERT_NE(fonts(first.get()), nullptr);
    // One list per kind for the whole process.
    EXPECT_EQ(colours(first.get())->get_items(), colours(second.get())->get_items());
    // Both checks compare addresses, so two lists with equal contents would not pass.
    EXPECT_EQ(fonts(first.get())->get_items(), fonts(second.get())->get_items());

    // The order is part of the expectation and does not follow the identifiers: 297 to 315 are all
    // used, but 315 stands between 306 and 307.
    const std::vector<std::pair<std::string, int>> expected_colours = {
        {"Selection highlight", 297},      {"Background", 298},
        {"Time bars", 299},                {"Trigger position bar", 300},
        {"End of samples bar", 301},       {"Column header text", 302},
        {"Waveform grid lines", 303},      {"Data/Setup Window titles", 304},
        {"Pre-synthesis node names", 305}, {"Post-fitting node names", 306},
        {"Duplicated Nodes", 315},         {"Group names", 307},
        {"Trigger mnemonics", 308},        {"Data mnemonics", 309},
        {"Sample numbers", 310},           {"Segment numbers", 311},
        {"High values", 312},              {"Low values", 313},
        {"Bus values", 314}};
    // Again the last identifier, 66, stands out of sequence, between 57 and 58. These are item
    // identifiers; that 54 to 56 also occur as page kinds above has no bearing here.
    const std::vector<std::pair<std::string, int>> expected_fonts = {
        {"Data/Setup Window titles", 54},        {"Column headers", 55},
        {"Pre-synthesis node names", 56},        {"Post-fitting node names", 57},
        {"Duplicated Nodes", 66},                {"Group names", 58},
        {"Trigger mnemonics", 59},               {"Data mnemonics", 60},
        {"Master time bar sample number", 61},   {"Sample numbers", 62},
        {"Master time bar segment numbers", 63}, {"Segment numbers", 64},
        {"Bus values", 65}};
    // Reduces a list to pairs of text and identifier, which can be compared and printed, and
    // checks along the way that each item's value is still 0.
    auto items = [](const VELQ_ITEM_LIST* list) {
        std::vector<std::pair<std::string, int>> out;
        for (const VELQ_ITEM_INFO& item : *list) {
            EXPECT_EQ(item.value, 0u);
            out.emplace_back(item.text, item.id);
        }
        return out;
    };
    EXPECT_EQ(items(colours(first.get())->get_items()), expected_colours);
    EXPECT_EQ(items(fonts(first.get())->get_items()), expected_fonts);
}

// The first round uses a main window and the second a document window, so the second is built
// after the first has been torn down completely.
TEST_F(FrameWnd, LayoutGoesBeforeTheManagerAndTwoWindowsComeAndGoCleanly)
{
    for (int round = 0; round < 2; ++round) {
        auto frame = make(round == 0);
        // reset() empties the unique_ptr before it deletes the window, so the lambda could not
        // reach the frame through it.
        KARV_FRAME_WND* raw = frame.get();
        bool manager_alive_for_layout = false;
        // destroyed() arrives while the layout widget is being deleted, and the manager's pointer
        // is read at that very moment. The flag starts as false, so a signal that never comes
        // fails the test as well.
        QObject::connect(frame->get_layout_widget(), &QObject::destroyed,
                         [raw, &manager_alive_for_layout]() { manager_alive_for_layout = raw->m_tx_manager != nullptr; });
        // A QPointer turns null by itself when its object is deleted, so it can be asked after the
        // frame is gone.
        QPointer<KARV_TX_MANAGER> manager(frame->get_tx_manager());
        frame.reset();
        EXPECT_TRUE(manager_alive_for_layout);
        EXPECT_TRUE(manager.isNull());
    }
}
// Every button of the tool bars and the grid's transition buttons: a picture (ink on a clear
// ground, not the resource stand-in's opaque numbered square) and a tool tip naming its
// command as the menus name it.
TEST_F(FrameWnd, EveryButtonShowsAPictureAndItsCommandsName)
{
    // Draws the icon at 16 by 16 and requires more than 16 fully transparent pixels. An opaque
    // square has none and fails; an empty icon gives a null image, whose loops do not run, and
    // fails too.
    const auto drawn = [](const QIcon& icon) {
        const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        int clear = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The comparison counts as 1 for a pixel with alpha 0 and as 0 for any other.
                clear += qAlpha(image.pixel(x, y)) == 0;
            }
        }
        return !image.isNull() && clear > 16;
    };
    // Takes its argument by value because remove() edits in place. "&Find..." and "Find" both
    // become "Find", so a mnemonic mark or an ellipsis makes no difference.
    const auto command_name = [](QString text) { return text.remove(QLatin1Char('&')).remove(QStringLiteral("...")); };
    for (bool main_window : {true, false}) {
        auto frame = make(main_window);
        int buttons = 0;
        for (MALQ_TOOL_BAR* toolbar : frame->findChildren<MALQ_TOOL_BAR*>()) {
            for (QAction* action : toolbar->actions()) {
                // Separators have no picture or command, so they are skipped, whether they are
                // real ones or only carry the separator's name.
                if (action->isSeparator() || action->objectName() == QLatin1String("MALQ_SEPARATOR_ACTION")) {
                    continue;
                }
                const std::string what = toolbar->objectName().toStdString() + ": " + action->objectName().toStdString();
                EXPECT_TRUE(drawn(action->icon())) << what;
                EXPECT_EQ(command_name(action->toolTip()), command_name(action->text())) << what;
                // Needed beside the comparison above, which two empty texts would pass.
                EXPECT_FALSE(action->toolTip().isEmpty()) << what;
                ++buttons;
            }
        }
        // Keeps the loops from passing because they found nothing. The main window's default bar
        // alone gives nine: Open and the eight commands of the shared tail.
        EXPECT_GE(buttons, 9);
        KARV_VIEW* view = frame->get_layout_widget()->get_view();
        ASSERT_NE(view, nullptr);
        // These buttons belong to the view and not to a tool bar, so the loop above does not reach
        // them.
        const std::pair<QToolButton*, const char*> transition[] = {
            {&view->m_previous_transition_button, "Previous Transition"},
            {&view->m_next_transition_button, "Next Transition"}};
        for (const auto& button : transition) {
            // Compared exactly, without command_name(), so a mnemonic mark or an ellipsis in the
            // tip would fail here.
            EXPECT_EQ(button.first->toolTip(), QString::fromUtf8(button.second));
            EXPECT_TRUE(drawn(button.first->icon())) << button.second;
        }
    }
}

}  // namespace
