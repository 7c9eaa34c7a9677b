/*
 * Turns action ids into ready QAction objects by way of one constant table that holds the name,
 * menu text, icon and checkability of an id. Lookups by id go through find_action, and the
 * functions that call it supply a fallback when the id has no row. malq_create_action builds on
 * the text and identifier lookups. The identifier it leaves as the object name is also the string
 * that malq_find_action_id maps back to an id and that malq_get_custom_shortcut uses as its
 * settings key. No lookup changes the table, so the calls need no particular order.
 */
#include "malq_action.h"

#include <QAction>
#include <QSettings>

#include "malq_resources.h"

namespace {
// Queued connections and by-name invocations look the id type up by name.
const int g_action_enum_type = qRegisterMetaType<MALQ_ACTION_ENUM>("MALQ_ACTION_ENUM");

// One row of the table, filled by position. identifier and text have the same type, so a row with
// the two swapped still compiles and would show the identifier in the menu.
struct ACTION_INFO {
    // The lookup key. find_action stops at the first match, so a second row with the same id would
    // be out of reach by id, although malq_find_action_id could still find it by its identifier.
    MALQ_ACTION_ENUM id;
    // Serves as object name and as settings key, so it has to be unique and should stay as it is.
    // After a rename, a shortcut stored under the old key is no longer read, and
    // malq_find_action_id answers -1 for the old name.
    const char* identifier;
    // The ampersand marks the letter after it as the keyboard mnemonic: "Cu&t" shows as Cut with
    // the t underlined. Texts are not unique. "&Delete" belongs to MALQ_ACTION_DELETE_LOG_ITEM,
    // MALQ_ACTION_DELETE and MALQ_ACTION_GLM_DELETE alike, so a text cannot tell which action it
    // came from.
    const char* text;
    // Being an int, the field takes both the named icons and plain numbers such as 918, which
    // would not convert to the enum without a cast. malq_create_action does that cast in one
    // place.
    int icon;  // MALQ_ICON_ENUM, 0 for none
    // Only lets the action hold an on/off state. No QActionGroup is set up here, so checking
    // MALQ_ACTION_FORMAT_HEX does not by itself uncheck MALQ_ACTION_FORMAT_OCTAL; rows that read
    // like alternatives are independent until a caller groups them.
    bool checkable;
};

// The order of the rows does not matter to the lookups as long as ids and identifiers are unique.
// An identifier cannot be derived from the enumerator's spelling: MALQ_ACTION_RUN goes with
// "MALQ_RUN_ANALYSIS_ACTION". An id without a row still works, but gets a generic text and
// identifier, no icon and no check state, so a new action needs its row here to look right.
const ACTION_INFO g_actions[] = {
    {MALQ_ACTION_APPEND_OBJECT, "MALQ_APPEND_OBJECT_ACTION", "&Append", 0, false},
    {MALQ_ACTION_ARRANGE_ALL_OBJECTS, "MALQ_ARRANGE_ALL_OBJECTS_ACTION", "Arrange &All Objects", 0, false},
    {MALQ_ACTION_COLLAPSE_OBJECT, "MALQ_COLLAPSE_OBJECT_ACTION", "&Collapse", 0, false},
    {MALQ_ACTION_DETACH_OBJECT, "MALQ_DETACH_OBJECT_ACTION", "&Detach", 0, false},
    {MALQ_ACTION_EXPAND_OBJECT, "MALQ_EXPAND_OBJECT_ACTION", "&Expand", 0, false},
    {MALQ_ACTION_INSERT_OBJECT, "MALQ_INSERT_OBJECT_ACTION", "&Insert", 0, false},
    {MALQ_ACTION_MOVE_OBJECT_DOWN, "MALQ_MOVE_OBJECT_DOWN_ACTION", "Move &Down", 0, false},
    {MALQ_ACTION_MOVE_OBJECT_UP, "MALQ_MOVE_OBJECT_UP_ACTION", "Move &Up", 0, false},
    {MALQ_ACTION_OBJECT_PROPERTIES, "MALQ_OBJECT_PROPERTIES_ACTION", "&Properties...", 0, false},
    {MALQ_ACTION_REMOVE_OBJECT, "MALQ_REMOVE_OBJECT_ACTION", "&Remove", 0, false},
    {MALQ_ACTION_RENAME_OBJECT, "MALQ_RENAME_OBJECT_ACTION", "Re&name", 0, false},
    {MALQ_ACTION_RUN_REPEATEDLY, "MALQ_RUN_REPEATEDLY_ACTION", "&Autorun Analysis", MALQ_ICON_RUN_REPEATEDLY, false},
    {MALQ_ACTION_READ_DATA, "MALQ_READ_DATA_ACTION", "Read &Data", MALQ_ICON_READ_DATA, false},
    {MALQ_ACTION_RUN, "MALQ_RUN_ANALYSIS_ACTION", "&Run Analysis", MALQ_ICON_RUN, false},
    {MALQ_ACTION_STOP, "MALQ_STOP_ANALYSIS_ACTION", "&Stop Analysis", MALQ_ICON_STOP, false},
    {MALQ_ACTION_COPY, "MALQ_COPY_ACTION", "&Copy", MALQ_ICON_COPY, false},
    {MALQ_ACTION_CUT, "MALQ_CUT_ACTION", "Cu&t", MALQ_ICON_CUT, false},
    {MALQ_ACTION_DELETE_LOG_ITEM, "MALQ_DATA_LOG_DELETE_ACTION", "&Delete", MALQ_ICON_DELETE, false},
    {MALQ_ACTION_AUTO_LOGGING, "MALQ_AUTO_LOGGING_ACTION", "Enable Automatic &Logging", 0, true},
    {MALQ_ACTION_RENAME_LOG_ITEM, "MALQ_DATA_LOG_RENAME_ACTION", "&Rename", 0, false},
    {MALQ_ACTION_SAVE_TO_LOG, "MALQ_SAVE_TO_LOG_ACTION", "Save to Data &Log", MALQ_ICON_SAVE_TO_LOG, false},
    {MALQ_ACTION_SELECT_ALL_LOG_ITEMS, "MALQ_DATA_LOG_SELECT_ALL_ACTION", "Select &All", 0, false},
    {MALQ_ACTION_DELETE, "MALQ_DELETE_ACTION", "&Delete", MALQ_ICON_DELETE, false},
    {MALQ_ACTION_EXPORT, "MALQ_EXPORT_ACTION", "&Export...", 0, false},
    {MALQ_ACTION_FIND, "MALQ_FIND_ACTION", "&Find...", MALQ_ICON_FIND, false},
    {MALQ_ACTION_FIND_NEXT, "MALQ_FIND_NEXT_ACTION", "Find &Next", 0, false},
    {MALQ_ACTION_GOTO, "MALQ_GOTO_ACTION", "&Go To...", 0, false},
    {MALQ_ACTION_COMPARISON_TRIGGER, "MALQ_COMPARISON_TRIGGER_ACTION", "&Comparison...", 0, true},
    {MALQ_ACTION_GROUP_ALL_HIGH, "MALQ_GROUP_CONDITION_ALL_HIGH_ACTION", "All &High", 0, true},
    {MALQ_ACTION_GROUP_ANY_CHANGE, "MALQ_GROUP_CONDITION_ANY_CHANGE_ACTION", "Any &Change", 0, true},
    {MALQ_ACTION_GROUP_ANY_HIGH, "MALQ_GROUP_CONDITION_ANY_HIGH_ACTION", "Any H&igh", 0, true},
    {MALQ_ACTION_GROUP_ANY_LOW, "MALQ_GROUP_CONDITION_ANY_LOW_ACTION", "Any L&ow", 0, true},
    {MALQ_ACTION_GROUP_ALL_LOW, "MALQ_GROUP_CONDITION_ALL_LOW_ACTION", "All &Low", 0, true},
    {MALQ_ACTION_GROUP_ANY_FALLING_EDGE, "MALQ_GROUP_CONDITION_ANY_FALLING_EDGE_ACTION", "Any &Falling Edge", 0, true},
    {MALQ_ACTION_GROUP_ANY_RISING_EDGE, "MALQ_GROUP_CONDITION_ANY_RISING_EDGE_ACTION", "Any &Rising Edge", 0, true},
    {MALQ_ACTION_GROUP_DONT_CARE, "MALQ_GROUP_CONDITION_DONT_CARE_ACTION", "Group &Don't Care", 0, true},
    {MALQ_ACTION_GROUP_ANY_EDGE, "MALQ_GROUP_CONDITION_ANY_EDGE_ACTION", "Any &Edge", 0, true},
    {MALQ_ACTION_INSTANCE_ADD, "MALQ_INSTANCE_ADD_ACTION", "&Create Instance", 0, false},
    {MALQ_ACTION_INSTANCE_DELETE, "MALQ_INSTANCE_DELETE_ACTION", "&Delete Instance", 0, false},
    {MALQ_ACTION_INSTANCE_DISABLE_POWERUP, "MALQ_INSTANCE_DISABLE_POWERUP_ACTION", "D&isable Power-Up Trigger", 0, false},
    {MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER, "MALQ_INSTANCE_DUPLICATE_TRIGGER_ACTION", "Duplicate &Trigger", 0, false},
    {MALQ_ACTION_INSTANCE_ENABLE_POWERUP, "MALQ_INSTANCE_ENABLE_POWERUP_ACTION", "&Enable Power-Up Trigger", 0, false},
    {MALQ_ACTION_INSTANCE_RENAME, "MALQ_INSTANCE_RENAME_ACTION", "&Rename Instance", 0, false},
    {MALQ_ACTION_INSTANCE_STATUS_HELP, "MALQ_INSTANCE_STATUS_HELP_ACTION", "Status &Help", 0, false},
    {MALQ_ACTION_LOCK_MODE_ALL, "MALQ_LOCK_MODE_ALL_ACTION", "Allow all changes", 0, true},
    {MALQ_ACTION_LOCK_MODE_INCREMENTAL, "MALQ_LOCK_MODE_INCREMENTAL_ACTION", "Allow incremental route changes only", 0, true},
    {MALQ_ACTION_LOCK_MODE_TRIGGER, "MALQ_LOCK_MODE_TRIGGER_ACTION", "Allow trigger condition changes only", 0, true},
    {MALQ_ACTION_NODE_INSERT, "MALQ_NODE_INSERT_ACTION", "Add &Nodes...", 0, false},
    {MALQ_ACTION_NODE_ADD_STATE_MACHINE, "MALQ_NODE_ADD_STATE_MACHINE_ACTION", "Add State &Machine Nodes...", 0, false},
    {MALQ_ACTION_ALIGN_LEFT, "MALQ_ALIGN_LEFT_ACTION", "Align &Left", 0, true},
    {MALQ_ACTION_ALIGN_RIGHT, "MALQ_ALIGN_RIGHT_ACTION", "Align &Right", 0, true},
    {MALQ_ACTION_FORMAT_ASCII, "MALQ_FORMAT_ASCII_ACTION", "&ASCII", 0, true},
    {MALQ_ACTION_FORMAT_UNSIGNED_BAR_CHART, "MALQ_FORMAT_UNSIGNED_BAR_CHART_ACTION", "Unsigned &Bar Chart", 0, true},
    {MALQ_ACTION_FORMAT_BINARY, "MALQ_FORMAT_BINARY_ACTION", "&Binary", 0, true},
    {MALQ_ACTION_FORMAT_IEEE_DOUBLE, "MALQ_FORMAT_IEEE_DOUBLE_ACTION", "&Double Precision", 0, true},
    {MALQ_ACTION_FORMAT_IEEE_SINGLE, "MALQ_FORMAT_IEEE_SINGLE_ACTION", "&Single Precision", 0, true},
    {MALQ_ACTION_FORMAT_HEX, "MALQ_FORMAT_HEX_ACTION", "&Hexadecimal", 0, true},
    {MALQ_ACTION_FORMAT_UNSIGNED_LINE_CHART, "MALQ_FORMAT_UNSIGNED_LINE_CHART_ACTION", "Unsigned &Line Chart", 0, true},
    {MALQ_ACTION_FORMAT_OCTAL, "MALQ_FORMAT_OCTAL_ACTION", "&Octal", 0, true},
    {MALQ_ACTION_FORMAT_SIGNED_BAR_CHART, "MALQ_FORMAT_SIGNED_BAR_CHART_ACTION", "Signed Ba&r Chart", 0, true},
    {MALQ_ACTION_FORMAT_SIGNED_LINE_CHART, "MALQ_FORMAT_SIGNED_LINE_CHART_ACTION", "Signed L&ine Chart", 0, true},
    {MALQ_ACTION_FORMAT_SIGN_MAGNITUDE, "MALQ_FORMAT_SIGN_MAGNITUDE_ACTION", "Sign and &Magnitude Decimal", 0, true},
    {MALQ_ACTION_FORMAT_TWOS_COMPLEMENT, "MALQ_FORMAT_TWOS_COMPLEMENT_ACTION", "Signed &Decimal", 0, true},
    {MALQ_ACTION_FORMAT_UNSIGNED_DECIMAL, "MALQ_FORMAT_UNSIGNED_DECIMAL_ACTION", "&Unsigned Decimal", 0, true},
    {MALQ_ACTION_LIST_FILE, "MALQ_LIST_FILE_ACTION", "Create &List File", 0, false},
    {MALQ_ACTION_DATA_DISABLE, "MALQ_DATA_DISABLE_ACTION", "Disable &Data", 0, false},
    {MALQ_ACTION_DATA_ENABLE, "MALQ_DATA_ENABLE_ACTION", "Enable &Data", 0, false},
    {MALQ_ACTION_REMOVE_ALIAS, "MALQ_REMOVE_ALIAS_ACTION", "Remove Alia&s", 0, false},
    {MALQ_ACTION_FIND_BUS_VALUE, "MALQ_FIND_BUS_VALUE_ACTION", "Find &Bus Value...", 0, false},
    {MALQ_ACTION_FIND_NEXT_BUS_VALUE, "MALQ_FIND_NEXT_BUS_VALUE_ACTION", "Find Ne&xt Bus Value", 0, false},
    {MALQ_ACTION_FIND_PREVIOUS_BUS_VALUE, "MALQ_FIND_PREVIOUS_BUS_VALUE_ACTION", "Find Pre&vious Bus Value", 0, false},
    {MALQ_ACTION_NODE_GROUP, "MALQ_NODE_GROUP_ACTION", "&Group...", 0, false},
    {MALQ_ACTION_INVERT_SIGNAL, "MALQ_INVERT_SIGNAL_ACTION", "&Invert", 0, true},
    {MALQ_ACTION_BUS_LSB_FIRST, "MALQ_BUS_LSB_FIRST_ACTION", "&LSB to MSB", 0, true},
    {MALQ_ACTION_MNEMONIC_TABLE_SETUP, "MALQ_MNEMONIC_TABLE_SETUP_ACTION", "&Mnemonic Table Setup...", 0, false},
    {MALQ_ACTION_BUS_MSB_FIRST, "MALQ_BUS_MSB_FIRST_ACTION", "&MSB to LSB", 0, true},
    {MALQ_ACTION_PASTE_ALIAS, "MALQ_PASTE_ALIAS_ACTION", "&Paste Alias", 0, false},
    {MALQ_ACTION_PLUGIN_OPTIONS, "MALQ_PLUGIN_OPTIONS_ACTION", "Plug-In &Options...", 0, false},
    {MALQ_ACTION_NODE_POST_FITTING, "MALQ_NODE_POST_FIT_ACTION", "Post-&Fitting", 0, true},
    {MALQ_ACTION_NODE_PRE_SYNTHESIS, "MALQ_NODE_PRE_SYN_ACTION", "&Pre-Synthesis", 0, true},
    {MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS, "MALQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION", "Recreate State Machine Mnemo&nics", 0, false},
    {MALQ_ACTION_NODE_RENAME, "MALQ_NODE_RENAME_ACTION", "&Rename", 0, false},
    {MALQ_ACTION_SET_ALIAS, "MALQ_SET_ALIAS_ACTION", "Set &Alias...", 0, false},
    {MALQ_ACTION_STORAGE_DISABLE, "MALQ_STORAGE_DISABLE_ACTION", "Disable St&orage", 0, false},
    {MALQ_ACTION_STORAGE_ENABLE, "MALQ_STORAGE_ENABLE_ACTION", "Enable St&orage", 0, false},
    {MALQ_ACTION_TRANSITION_DISABLE, "MALQ_TRANSITION_DISABLE_ACTION", "Disable Tra&nsition", 0, false},
    {MALQ_ACTION_TRANSITION_ENABLE, "MALQ_TRANSITION_ENABLE_ACTION", "Enable Tra&nsition", 0, false},
    {MALQ_ACTION_CONDITION_DONT_CARE, "MALQ_CONDITION_DONT_CARE_ACTION", "&Don't Care", 0, true},
    {MALQ_ACTION_CONDITION_EITHER_EDGE, "MALQ_CONDITION_EITHER_EDGE_ACTION", "&Either Edge", 0, true},
    {MALQ_ACTION_CONDITION_FALLING_EDGE, "MALQ_CONDITION_FALLING_EDGE_ACTION", "&Falling Edge", 0, true},
    {MALQ_ACTION_CONDITION_HIGH, "MALQ_CONDITION_HIGH_ACTION", "&High", 0, true},
    {MALQ_ACTION_INSERT_TRIGGER_VALUE, "MALQ_INSERT_TRIGGER_VALUE_ACTION", "Insert &Value...", 0, false},
    {MALQ_ACTION_CONDITION_LOW, "MALQ_CONDITION_LOW_ACTION", "&Low", 0, true},
    {MALQ_ACTION_CONDITION_RISING_EDGE, "MALQ_CONDITION_RISING_EDGE_ACTION", "&Rising Edge", 0, true},
    {MALQ_ACTION_TRIGGER_DISABLE, "MALQ_TRIGGER_DISABLE_ACTION", "Disable &Trigger", 0, false},
    {MALQ_ACTION_TRIGGER_ENABLE, "MALQ_TRIGGER_ENABLE_ACTION", "Enable &Trigger", 0, false},
    {MALQ_ACTION_NODE_UNGROUP, "MALQ_NODE_UNGROUP_ACTION", "&Ungroup", 0, false},
    {MALQ_ACTION_NODE_UNGROUP_NESTED_GROUPS, "MALQ_NODE_UNGROUP_NESTED_GROUPS_ACTION", "Ungroup &Nested Groups", 0, false},
    {MALQ_ACTION_PASTE, "MALQ_PASTE_ACTION", "&Paste", MALQ_ICON_PASTE, false},
    {MALQ_ACTION_REDO, "MALQ_REDO_ACTION", "&Redo", MALQ_ICON_REDO, false},
    {MALQ_ACTION_REPLACE, "MALQ_REPLACE_ACTION", "R&eplace...", 0, false},
    {MALQ_ACTION_TOOLBAR_FIND, "MALQ_KARV_TOOLBAR_FIND_ACTION", "&Find...", MALQ_ICON_FIND, false},
    {MALQ_ACTION_START_COMPILATION, "MALQ_KARV_TOOLBAR_START_COMPILE_ACTION", "Start &Compilation", MALQ_ICON_COMPILE, false},
    {MALQ_ACTION_START_FAST_RECOMPILATION, "MALQ_KARV_TOOLBAR_START_RECOMPILE_ACTION", "Start &Fast Recompilation", MALQ_ICON_RECOMPILE, false},
    {MALQ_ACTION_TOOLBAR_CENTER_ON_TRIGGER, "MALQ_KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER_ACTION", "Center on &Trigger", MALQ_ICON_CENTER, false},
    {MALQ_ACTION_SELECT_ALL, "MALQ_SELECT_ALL_ACTION", "Select &All", 0, false},
    {MALQ_ACTION_GLM_ATTACH, "MALQ_GLM_ATTACH_ACTION", "&Attach GLM File...", MALQ_ICON_ATTACH_GLM, false},
    {MALQ_ACTION_GLM_DELETE, "MALQ_GLM_DELETE_ACTION", "&Delete", MALQ_ICON_DELETE, false},
    {MALQ_ACTION_GLM_EXTRACT, "MALQ_GLM_EXTRACT_ACTION", "E&xtract GLM File...", 0, false},
    {MALQ_ACTION_GLM_PROGRAM, "MALQ_GLM_PROGRAM_ACTION", "&Program Device", 0, false},
    {MALQ_ACTION_GLM_RENAME, "MALQ_GLM_RENAME_ACTION", "&Rename", 0, false},
    {MALQ_ACTION_UNDO, "MALQ_UNDO_ACTION", "&Undo", MALQ_ICON_UNDO, false},
    {MALQ_ACTION_DATA_LOG_PANE, "MALQ_DATA_LOG_PANE_ACTION", "&Data Log", 0, true},
    {MALQ_ACTION_HIERARCHY_PANE, "MALQ_HIERARCHY_PANE_ACTION", "&Hierarchy Display", 0, true},
    {MALQ_ACTION_INSTANCE_PANE, "MALQ_INSTANCE_PANE_ACTION", "&Instance Manager", 0, true},
    {MALQ_ACTION_JTAG_PANE, "MALQ_JTAG_PANE_ACTION", "&JTAG Chain Configuration", 0, true},
    {MALQ_ACTION_CONFIG_PANE, "MALQ_CONFIG_PANE_ACTION", "Signal &Configuration", 0, true},
    {MALQ_ACTION_CENTER_ON_TRIGGER, "MALQ_CENTER_ON_TRIGGER_ACTION", "Center on &Trigger", MALQ_ICON_CENTER, false},
    {MALQ_ACTION_DELETE_TIME_BAR, "MALQ_DELETE_TIME_BAR_ACTION", "&Delete Time Bar", 0, false},
    {MALQ_ACTION_DELETE_ALL_TIME_BARS, "MALQ_DELETE_ALL_TIME_BARS_ACTION", "Delete &All Time Bars", 0, false},
    {MALQ_ACTION_INSERT_TIME_BAR, "MALQ_INSERT_TIME_BAR_ACTION", "&Insert Time Bar...", 0, false},
    {MALQ_ACTION_INSERT_MASTER_TIME_BAR, "MALQ_INSERT_MASTER_TIME_BAR_ACTION", "Insert &Master Time Bar...", 0, false},
    {MALQ_ACTION_MOVE_MASTER_TIME_BAR, "MALQ_MOVE_MASTER_TIME_BAR_ACTION", "M&ove Master Time Bar", 0, false},
    {MALQ_ACTION_NEXT_TRANSITION, "MALQ_NEXT_TRANSITION_ACTION", "&Next Transition", 0, false},
    {MALQ_ACTION_PREVIOUS_TRANSITION, "MALQ_PREVIOUS_TRANSITION_ACTION", "&Previous Transition", 0, false},
    {MALQ_ACTION_SET_AS_MASTER_TIME_BAR, "MALQ_SET_AS_MASTER_TIME_BAR_ACTION", "&Set as Master Time Bar", 0, false},
    {MALQ_ACTION_SAMPLE_NUMBERS, "MALQ_SAMPLE_NUMBERS_ACTION", "&Sample Numbers", 0, true},
    {MALQ_ACTION_TIME_UNITS, "MALQ_TIME_UNITS_ACTION", "&Time Units...", 0, true},
    {MALQ_ACTION_FIT_IN_WINDOW, "MALQ_FIT_IN_WINDOW_ACTION", "&Fit in Window", 0, false},
    {MALQ_ACTION_ZOOM_IN, "MALQ_ZOOM_IN_ACTION", "Zoom &In", 0, false},
    {MALQ_ACTION_ZOOM_OUT, "MALQ_ZOOM_OUT_ACTION", "Zoom &Out", 0, false},
    {MALQ_ACTION_NEW, "MALQ_NEW_ACTION", "&New...", MALQ_ICON_NEW, false},
    {MALQ_ACTION_OPEN, "MALQ_OPEN_ACTION", "&Open...", MALQ_ICON_OPEN, false},
    {MALQ_ACTION_CLOSE, "MALQ_CLOSE_ACTION", "&Close", 0, false},
    {MALQ_ACTION_NEW_PROJECT_WIZARD, "MALQ_NEW_PROJECT_WIZARD_ACTION", "New Project &Wizard...", 0, false},
    {MALQ_ACTION_OPEN_PROJECT, "MALQ_OPEN_PROJECT_ACTION", "Open Pro&ject...", 0, false},
    {MALQ_ACTION_SAVE_PROJECT, "MALQ_SAVE_PROJECT_ACTION", "Sa&ve Project", 0, false},
    {MALQ_ACTION_CLOSE_PROJECT, "MALQ_CLOSE_PROJECT_ACTION", "Close Projec&t", 0, false},
    {MALQ_ACTION_SAVE, "MALQ_SAVE_ACTION", "&Save", MALQ_ICON_SAVE, false},
    {MALQ_ACTION_SAVE_AS, "MALQ_SAVE_AS_ACTION", "Save &As...", 0, false},
    {MALQ_ACTION_SAVE_ALL, "MALQ_SAVE_ALL_ACTION", "Save A&ll", 0, false},
    {MALQ_ACTION_FILE_PROPERTIES, "MALQ_FILE_PROPERTIES_ACTION", "File &Properties...", 0, false},
    {MALQ_ACTION_CONVERT_PROGRAMMING_FILES, "MALQ_CONVERT_PROGRAMMING_FILES_ACTION", "Con&vert Programming Files...", 0, false},
    {MALQ_ACTION_PAGE_SETUP, "MALQ_PAGE_SETUP_ACTION", "Pa&ge Setup...", 0, false},
    {MALQ_ACTION_PRINT_PREVIEW, "MALQ_PRINT_PREVIEW_ACTION", "Print Pre&view", 0, false},
    {MALQ_ACTION_PRINT, "MALQ_PRINT_ACTION", "&Print...", MALQ_ICON_PRINT, false},
    {MALQ_ACTION_EXIT, "MALQ_EXIT_ACTION", "E&xit", 0, false},
    {MALQ_ACTION_MESSAGE_WINDOW, "MALQ_VOKQ_ACTION", "&Messages", MALQ_ICON_MESSAGES, true},
    {MALQ_ACTION_PROJECT_NAVIGATOR, "MALQ_PROJECT_NAVIGATOR_ACTION", "Project &Navigator", 918, true},  // drawn: a tree
    {MALQ_ACTION_ADD_REMOVE_FILES, "MALQ_ADD_REMOVE_FILES_ACTION", "&Add/Remove Files in Project...", 0, false},
    {MALQ_ACTION_ASSIGNMENT_EDITOR, "MALQ_ASSIGNMENT_EDITOR_ACTION", "Assignment &Editor", 0, false},
    {MALQ_ACTION_START_RECOMPILE, "MALQ_START_RECOMPILE_ACTION", "Start &Recompilation", MALQ_ICON_RECOMPILE, false},
    {MALQ_ACTION_START_FULL_COMPILATION, "MALQ_START_FULL_COMPILATION_ACTION", "Start &Compilation", MALQ_ICON_COMPILE, false},
    {MALQ_ACTION_OPTIONS, "MALQ_OPTIONS_ACTION", "&Options...", 0, false},
    {MALQ_ACTION_CUSTOMIZE, "MALQ_CUSTOMIZE_ACTION", "C&ustomize...", 0, false},
    {MALQ_ACTION_PROGRAMMER, "MALQ_PROGRAMMER_ACTION", "&Programmer", 919, false},  // drawn: a chip being written
    {MALQ_ACTION_TCL_SCRIPTS, "MALQ_TCL_SCRIPTS_ACTION", "Tc&l Scripts...", 0, false},
    {MALQ_ACTION_ATTACH, "MALQ_ATTACH_ACTION", "&Attach Window", MALQ_ICON_ATTACH, false},
    {MALQ_ACTION_DETACH, "MALQ_DETACH_ACTION", "&Detach Window", MALQ_ICON_DETACH, false},
    {MALQ_ACTION_HELP, "MALQ_MORVANE_HELP_ACTION", "&Help Topics", MALQ_ICON_HELP, false},
    {MALQ_ACTION_TIPS_AND_TRICKS, "MALQ_TIPS_AND_TRICKS_ACTION", "&Tips and Tricks", 0, false},
    {MALQ_ACTION_ABOUT, "MALQ_ABOUT_ACTION", "&About", 0, false},
    {MALQ_ACTION_CASCADE, "MALQ_CASCADE_ACTION", "&Cascade", 0, false},
    {MALQ_ACTION_SEPARATOR, "MALQ_SEPARATOR_ACTION", "", 0, false},
};

// Scans the table from the top and returns a pointer into it. The table is static and constant, so
// the pointer stays valid for the whole run and must not be freed. The parameter is a plain int,
// so a number outside the named ids may be asked for too.
const ACTION_INFO* find_action(int id)
{
    for (const ACTION_INFO& info : g_actions) {
        if (info.id == id) {
            return &info;
        }
    }
    // Null means that the id has no row. The callers test for it before they read a field, and a
    // new caller has to do the same.
    return nullptr;
}
}  // namespace

// The text comes back with its ampersand still in it, as menus expect. Code that shows it where
// mnemonics are not understood has to strip the mark first.
QString malq_get_action_text(MALQ_ACTION_ENUM id)
{
    const ACTION_INFO* info = find_action(id);
    // The test is on the row and not on the text, so MALQ_ACTION_SEPARATOR yields its own empty
    // string and not the fallback. If no row has id 5000, the result is "Action 5000". fromLatin1
    // turns each byte into one character, so a text typed into the table as multi-byte UTF-8 would
    // come out garbled.
    return info ? QString::fromLatin1(info->text) : QStringLiteral("Action %1").arg(int(id));
}

// Gives every id a name, with or without a row, so that malq_create_action can always set an
// object name and malq_get_custom_shortcut always has a key to ask for.
QString malq_get_action_identifier(MALQ_ACTION_ENUM id)
{
    const ACTION_INFO* info = find_action(id);
    // The fallback contains the number, so two different ids without rows still get different
    // names: 5000 gives "MALQ_5000_ACTION" and 5001 gives "MALQ_5001_ACTION".
    return info ? QString::fromLatin1(info->identifier) : QStringLiteral("MALQ_%1_ACTION").arg(int(id));
}

// The reverse of malq_get_action_identifier, but only for ids that have a row. A fallback name
// such as "MALQ_5000_ACTION" is not taken apart to recover its number, so it is not found. The
// result is an int so that it can also carry the -1 for no match; test for that before casting it
// to MALQ_ACTION_ENUM.
int malq_find_action_id(const QString& identifier)
{
    for (const ACTION_INFO& info : g_actions) {
        // The comparison is exact and case-sensitive. "MALQ_UNDO_ACTION" gives 694, while
        // "MALQ_UNDO" or "malq_undo_action" runs through the whole table without a match.
        if (identifier == QLatin1String(info.identifier)) {
            return info.id;
        }
    }
    // An empty identifier ends here as well, since no row has an empty one.
    return -1;
}

// Makes a new, independent action on each call. Two actions made for the same id share the object
// name but not their checked or enabled state, so a menu and a tool bar that should stay in step
// have to use the same QAction. No shortcut is set here; a caller that wants the user's choice
// gets it from malq_get_custom_shortcut.
QAction* malq_create_action(MALQ_ACTION_ENUM id, QObject* parent)
{
    auto* action = new QAction(malq_get_action_text(id), parent);
    // The row is looked up again because malq_get_action_text hands out only the text. It may be
    // null here even though the action already has its generic text, hence the tests of info
    // below.
    const ACTION_INFO* info = find_action(id);
    // An id without a row becomes a plain, non-checkable action.
    action->setCheckable(info && info->checkable);
    // Decided by the id and not by the empty text, so another row with an empty text would not
    // turn into a separator.
    action->setSeparator(id == MALQ_ACTION_SEPARATOR);
    // With 0 the icon is left unset and the action shows its text only.
    if (info && info->icon) {
        action->setIcon(malq_get_icon(static_cast<MALQ_ICON_ENUM>(info->icon)));
    }
    // The id itself is not stored in the action. The object name is the way back to it: findChild
    // can locate the action by this name, and malq_find_action_id turns the name into the id again
    // if the id has a row.
    action->setObjectName(malq_get_action_identifier(id));
    return action;
}

// Returns the stored shortcut as text and leaves it to the caller to parse and apply it. The
// settings object is created anew on each call, so no copy of the shortcuts is kept in this file.
QString malq_get_custom_shortcut(MALQ_ACTION_ENUM id)
{
    // The shortcuts the user chose in the framework's Customize dialog.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("morvane"),
                             QStringLiteral("shortcuts"));
    // The key has no group prefix, so it is looked up at the top level of the settings. A key that
    // is absent gives an invalid QVariant and thus an empty string, which means that no custom
    // shortcut is stored.
    return settings.value(malq_get_action_identifier(id)).toString();
}
