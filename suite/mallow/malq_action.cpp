#include "malq_action.h"

#include <QAction>
#include <QSettings>

#include "malq_resources.h"

namespace {
// Queued connections and by-name invocations look the id type up by name.
const int g_action_enum_type = qRegisterMetaType<MALQ_ACTION_ENUM>("MALQ_ACTION_ENUM");

struct ACTION_INFO {
    int id;
    const char* identifier;
    const char* text;
    int icon;  // MALQ_ICON_ENUM, 0 for none
    bool checkable;
};

const ACTION_INFO g_actions[] = {
    {7, "MALQ_APPEND_OBJECT_ACTION", "&Append", 0, false},
    {8, "MALQ_ARRANGE_ALL_OBJECTS_ACTION", "Arrange &All Objects", 0, false},
    {9, "MALQ_COLLAPSE_OBJECT_ACTION", "&Collapse", 0, false},
    {10, "MALQ_DETACH_OBJECT_ACTION", "&Detach", 0, false},
    {11, "MALQ_EXPAND_OBJECT_ACTION", "&Expand", 0, false},
    {12, "MALQ_INSERT_OBJECT_ACTION", "&Insert", 0, false},
    {13, "MALQ_MOVE_OBJECT_DOWN_ACTION", "Move &Down", 0, false},
    {14, "MALQ_MOVE_OBJECT_UP_ACTION", "Move &Up", 0, false},
    {15, "MALQ_OBJECT_PROPERTIES_ACTION", "&Properties...", 0, false},
    {16, "MALQ_REMOVE_OBJECT_ACTION", "&Remove", 0, false},
    {17, "MALQ_RENAME_OBJECT_ACTION", "Re&name", 0, false},
    {19, "MALQ_RUN_REPEATEDLY_ACTION", "&Autorun Analysis", MALQ_ICON_RUN_REPEATEDLY, false},
    {21, "MALQ_READ_DATA_ACTION", "Read &Data", MALQ_ICON_READ_DATA, false},
    {22, "MALQ_RUN_ANALYSIS_ACTION", "&Run Analysis", MALQ_ICON_RUN, false},
    {23, "MALQ_STOP_ANALYSIS_ACTION", "&Stop Analysis", MALQ_ICON_STOP, false},
    {75, "MALQ_COPY_ACTION", "&Copy", MALQ_ICON_COPY, false},
    {112, "MALQ_CUT_ACTION", "Cu&t", MALQ_ICON_CUT, false},
    {113, "MALQ_DATA_LOG_DELETE_ACTION", "&Delete", MALQ_ICON_DELETE, false},
    {114, "MALQ_AUTO_LOGGING_ACTION", "Enable Automatic &Logging", 0, true},
    {116, "MALQ_DATA_LOG_RENAME_ACTION", "&Rename", 0, false},
    {117, "MALQ_SAVE_TO_LOG_ACTION", "Save to Data &Log", MALQ_ICON_SAVE_TO_LOG, false},
    {118, "MALQ_DATA_LOG_SELECT_ALL_ACTION", "Select &All", 0, false},
    {120, "MALQ_DELETE_ACTION", "&Delete", MALQ_ICON_DELETE, false},
    {154, "MALQ_EXPORT_ACTION", "&Export...", 0, false},
    {178, "MALQ_FIND_ACTION", "&Find...", MALQ_ICON_FIND, false},
    {179, "MALQ_FIND_NEXT_ACTION", "Find &Next", 0, false},
    {218, "MALQ_GOTO_ACTION", "&Go To...", 0, false},
    {225, "MALQ_COMPARISON_TRIGGER_ACTION", "&Comparison...", 0, true},
    {226, "MALQ_GROUP_CONDITION_ALL_HIGH_ACTION", "All &High", 0, true},
    {227, "MALQ_GROUP_CONDITION_ANY_CHANGE_ACTION", "Any &Change", 0, true},
    {228, "MALQ_GROUP_CONDITION_ANY_HIGH_ACTION", "Any H&igh", 0, true},
    {229, "MALQ_GROUP_CONDITION_ANY_LOW_ACTION", "Any L&ow", 0, true},
    {230, "MALQ_GROUP_CONDITION_ALL_LOW_ACTION", "All &Low", 0, true},
    {231, "MALQ_GROUP_CONDITION_ANY_FALLING_EDGE_ACTION", "Any &Falling Edge", 0, true},
    {232, "MALQ_GROUP_CONDITION_ANY_RISING_EDGE_ACTION", "Any &Rising Edge", 0, true},
    {233, "MALQ_GROUP_CONDITION_DONT_CARE_ACTION", "Group &Don't Care", 0, true},
    {234, "MALQ_GROUP_CONDITION_ANY_EDGE_ACTION", "Any &Edge", 0, true},
    {257, "MALQ_INSTANCE_ADD_ACTION", "&Create Instance", 0, false},
    {258, "MALQ_INSTANCE_DELETE_ACTION", "&Delete Instance", 0, false},
    {259, "MALQ_INSTANCE_DISABLE_POWERUP_ACTION", "D&isable Power-Up Trigger", 0, false},
    {260, "MALQ_INSTANCE_DUPLICATE_TRIGGER_ACTION", "Duplicate &Trigger", 0, false},
    {261, "MALQ_INSTANCE_ENABLE_POWERUP_ACTION", "&Enable Power-Up Trigger", 0, false},
    {262, "MALQ_INSTANCE_RENAME_ACTION", "&Rename Instance", 0, false},
    {263, "MALQ_INSTANCE_STATUS_HELP_ACTION", "Status &Help", 0, false},
    {290, "MALQ_LOCK_MODE_ALL_ACTION", "Allow all changes", 0, true},
    {291, "MALQ_LOCK_MODE_INCREMENTAL_ACTION", "Allow incremental route changes only", 0, true},
    {292, "MALQ_LOCK_MODE_TRIGGER_ACTION", "Allow trigger condition changes only", 0, true},
    {326, "MALQ_NODE_INSERT_ACTION", "Add &Nodes...", 0, false},
    {327, "MALQ_NODE_ADD_STATE_MACHINE_ACTION", "Add State &Machine Nodes...", 0, false},
    {328, "MALQ_ALIGN_LEFT_ACTION", "Align &Left", 0, true},
    {329, "MALQ_ALIGN_RIGHT_ACTION", "Align &Right", 0, true},
    {330, "MALQ_FORMAT_ASCII_ACTION", "&ASCII", 0, true},
    {331, "MALQ_FORMAT_UNSIGNED_BAR_CHART_ACTION", "Unsigned &Bar Chart", 0, true},
    {332, "MALQ_FORMAT_BINARY_ACTION", "&Binary", 0, true},
    {333, "MALQ_FORMAT_IEEE_DOUBLE_ACTION", "&Double Precision", 0, true},
    {334, "MALQ_FORMAT_IEEE_SINGLE_ACTION", "&Single Precision", 0, true},
    {335, "MALQ_FORMAT_HEX_ACTION", "&Hexadecimal", 0, true},
    {336, "MALQ_FORMAT_UNSIGNED_LINE_CHART_ACTION", "Unsigned &Line Chart", 0, true},
    {338, "MALQ_FORMAT_OCTAL_ACTION", "&Octal", 0, true},
    {339, "MALQ_FORMAT_SIGNED_BAR_CHART_ACTION", "Signed Ba&r Chart", 0, true},
    {340, "MALQ_FORMAT_SIGNED_LINE_CHART_ACTION", "Signed L&ine Chart", 0, true},
    {341, "MALQ_FORMAT_SIGN_MAGNITUDE_ACTION", "Sign and &Magnitude Decimal", 0, true},
    {342, "MALQ_FORMAT_TWOS_COMPLEMENT_ACTION", "Signed &Decimal", 0, true},
    {343, "MALQ_FORMAT_UNSIGNED_DECIMAL_ACTION", "&Unsigned Decimal", 0, true},
    {344, "MALQ_LIST_FILE_ACTION", "Create &List File", 0, false},
    {345, "MALQ_DATA_DISABLE_ACTION", "Disable &Data", 0, false},
    {346, "MALQ_DATA_ENABLE_ACTION", "Enable &Data", 0, false},
    {347, "MALQ_REMOVE_ALIAS_ACTION", "Remove Alia&s", 0, false},
    {349, "MALQ_FIND_BUS_VALUE_ACTION", "Find &Bus Value...", 0, false},
    {350, "MALQ_FIND_NEXT_BUS_VALUE_ACTION", "Find Ne&xt Bus Value", 0, false},
    {351, "MALQ_FIND_PREVIOUS_BUS_VALUE_ACTION", "Find Pre&vious Bus Value", 0, false},
    {352, "MALQ_NODE_GROUP_ACTION", "&Group...", 0, false},
    {353, "MALQ_INVERT_SIGNAL_ACTION", "&Invert", 0, true},
    {354, "MALQ_BUS_LSB_FIRST_ACTION", "&LSB to MSB", 0, true},
    {355, "MALQ_MNEMONIC_TABLE_SETUP_ACTION", "&Mnemonic Table Setup...", 0, false},
    {356, "MALQ_BUS_MSB_FIRST_ACTION", "&MSB to LSB", 0, true},
    {357, "MALQ_PASTE_ALIAS_ACTION", "&Paste Alias", 0, false},
    {358, "MALQ_PLUGIN_OPTIONS_ACTION", "Plug-In &Options...", 0, false},
    {359, "MALQ_NODE_POST_FIT_ACTION", "Post-&Fitting", 0, true},
    {360, "MALQ_NODE_PRE_SYN_ACTION", "&Pre-Synthesis", 0, true},
    {361, "MALQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION", "Recreate State Machine Mnemo&nics", 0, false},
    {362, "MALQ_NODE_RENAME_ACTION", "&Rename", 0, false},
    {363, "MALQ_SET_ALIAS_ACTION", "Set &Alias...", 0, false},
    {364, "MALQ_STORAGE_DISABLE_ACTION", "Disable St&orage", 0, false},
    {365, "MALQ_STORAGE_ENABLE_ACTION", "Enable St&orage", 0, false},
    {366, "MALQ_TRANSITION_DISABLE_ACTION", "Disable Tra&nsition", 0, false},
    {367, "MALQ_TRANSITION_ENABLE_ACTION", "Enable Tra&nsition", 0, false},
    {368, "MALQ_CONDITION_DONT_CARE_ACTION", "&Don't Care", 0, true},
    {369, "MALQ_CONDITION_EITHER_EDGE_ACTION", "&Either Edge", 0, true},
    {370, "MALQ_CONDITION_FALLING_EDGE_ACTION", "&Falling Edge", 0, true},
    {371, "MALQ_CONDITION_HIGH_ACTION", "&High", 0, true},
    {372, "MALQ_INSERT_TRIGGER_VALUE_ACTION", "Insert &Value...", 0, false},
    {373, "MALQ_CONDITION_LOW_ACTION", "&Low", 0, true},
    {374, "MALQ_CONDITION_RISING_EDGE_ACTION", "&Rising Edge", 0, true},
    {375, "MALQ_TRIGGER_DISABLE_ACTION", "Disable &Trigger", 0, false},
    {376, "MALQ_TRIGGER_ENABLE_ACTION", "Enable &Trigger", 0, false},
    {377, "MALQ_NODE_UNGROUP_ACTION", "&Ungroup", 0, false},
    {378, "MALQ_NODE_UNGROUP_NESTED_GROUPS_ACTION", "Ungroup &Nested Groups", 0, false},
    {408, "MALQ_PASTE_ACTION", "&Paste", MALQ_ICON_PASTE, false},
    {459, "MALQ_REDO_ACTION", "&Redo", MALQ_ICON_REDO, false},
    {474, "MALQ_REPLACE_ACTION", "R&eplace...", 0, false},
    {506, "MALQ_KARV_TOOLBAR_FIND_ACTION", "&Find...", MALQ_ICON_FIND, false},
    {507, "MALQ_KARV_TOOLBAR_START_COMPILE_ACTION", "Start &Compilation", MALQ_ICON_COMPILE, false},
    {508, "MALQ_KARV_TOOLBAR_START_RECOMPILE_ACTION", "Start &Fast Recompilation", MALQ_ICON_RECOMPILE, false},
    {509, "MALQ_KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER_ACTION", "Center on &Trigger", MALQ_ICON_CENTER, false},
    {513, "MALQ_SELECT_ALL_ACTION", "Select &All", 0, false},
    {614, "MALQ_GLM_ATTACH_ACTION", "&Attach GLM File...", MALQ_ICON_ATTACH_GLM, false},
    {615, "MALQ_GLM_DELETE_ACTION", "&Delete", MALQ_ICON_DELETE, false},
    {616, "MALQ_GLM_EXTRACT_ACTION", "E&xtract GLM File...", 0, false},
    {617, "MALQ_GLM_PROGRAM_ACTION", "&Program Device", 0, false},
    {618, "MALQ_GLM_RENAME_ACTION", "&Rename", 0, false},
    {694, "MALQ_UNDO_ACTION", "&Undo", MALQ_ICON_UNDO, false},
    {698, "MALQ_DATA_LOG_PANE_ACTION", "&Data Log", 0, true},
    {700, "MALQ_HIERARCHY_PANE_ACTION", "&Hierarchy Display", 0, true},
    {701, "MALQ_INSTANCE_PANE_ACTION", "&Instance Manager", 0, true},
    {702, "MALQ_JTAG_PANE_ACTION", "&JTAG Chain Configuration", 0, true},
    {705, "MALQ_CONFIG_PANE_ACTION", "Signal &Configuration", 0, true},
    {708, "MALQ_CENTER_ON_TRIGGER_ACTION", "Center on &Trigger", MALQ_ICON_CENTER, false},
    {710, "MALQ_DELETE_TIME_BAR_ACTION", "&Delete Time Bar", 0, false},
    {711, "MALQ_DELETE_ALL_TIME_BARS_ACTION", "Delete &All Time Bars", 0, false},
    {712, "MALQ_INSERT_TIME_BAR_ACTION", "&Insert Time Bar...", 0, false},
    {713, "MALQ_INSERT_MASTER_TIME_BAR_ACTION", "Insert &Master Time Bar...", 0, false},
    {714, "MALQ_MOVE_MASTER_TIME_BAR_ACTION", "M&ove Master Time Bar", 0, false},
    {715, "MALQ_NEXT_TRANSITION_ACTION", "&Next Transition", 0, false},
    {716, "MALQ_PREVIOUS_TRANSITION_ACTION", "&Previous Transition", 0, false},
    {717, "MALQ_SET_AS_MASTER_TIME_BAR_ACTION", "&Set as Master Time Bar", 0, false},
    {718, "MALQ_SAMPLE_NUMBERS_ACTION", "&Sample Numbers", 0, true},
    {719, "MALQ_TIME_UNITS_ACTION", "&Time Units...", 0, true},
    {728, "MALQ_FIT_IN_WINDOW_ACTION", "&Fit in Window", 0, false},
    {729, "MALQ_ZOOM_IN_ACTION", "Zoom &In", 0, false},
    {730, "MALQ_ZOOM_OUT_ACTION", "Zoom &Out", 0, false},
    {800, "MALQ_NEW_ACTION", "&New...", MALQ_ICON_NEW, false},
    {801, "MALQ_OPEN_ACTION", "&Open...", MALQ_ICON_OPEN, false},
    {802, "MALQ_CLOSE_ACTION", "&Close", 0, false},
    {803, "MALQ_NEW_PROJECT_WIZARD_ACTION", "New Project &Wizard...", 0, false},
    {804, "MALQ_OPEN_PROJECT_ACTION", "Open Pro&ject...", 0, false},
    {805, "MALQ_SAVE_PROJECT_ACTION", "Sa&ve Project", 0, false},
    {806, "MALQ_CLOSE_PROJECT_ACTION", "Close Projec&t", 0, false},
    {807, "MALQ_SAVE_ACTION", "&Save", MALQ_ICON_SAVE, false},
    {808, "MALQ_SAVE_AS_ACTION", "Save &As...", 0, false},
    {809, "MALQ_SAVE_ALL_ACTION", "Save A&ll", 0, false},
    {810, "MALQ_FILE_PROPERTIES_ACTION", "File &Properties...", 0, false},
    {811, "MALQ_CONVERT_PROGRAMMING_FILES_ACTION", "Con&vert Programming Files...", 0, false},
    {812, "MALQ_PAGE_SETUP_ACTION", "Pa&ge Setup...", 0, false},
    {813, "MALQ_PRINT_PREVIEW_ACTION", "Print Pre&view", 0, false},
    {814, "MALQ_PRINT_ACTION", "&Print...", MALQ_ICON_PRINT, false},
    {815, "MALQ_EXIT_ACTION", "E&xit", 0, false},
    {816, "MALQ_VOKQ_ACTION", "&Messages", MALQ_ICON_MESSAGES, true},
    {817, "MALQ_PROJECT_NAVIGATOR_ACTION", "Project &Navigator", 918, true},  // drawn: a tree
    {818, "MALQ_ADD_REMOVE_FILES_ACTION", "&Add/Remove Files in Project...", 0, false},
    {819, "MALQ_ASSIGNMENT_EDITOR_ACTION", "Assignment &Editor", 0, false},
    {820, "MALQ_START_RECOMPILE_ACTION", "Start &Recompilation", MALQ_ICON_RECOMPILE, false},
    {821, "MALQ_START_FULL_COMPILATION_ACTION", "Start &Compilation", MALQ_ICON_COMPILE, false},
    {822, "MALQ_OPTIONS_ACTION", "&Options...", 0, false},
    {823, "MALQ_CUSTOMIZE_ACTION", "C&ustomize...", 0, false},
    {824, "MALQ_PROGRAMMER_ACTION", "&Programmer", 919, false},  // drawn: a chip being written
    {825, "MALQ_TCL_SCRIPTS_ACTION", "Tc&l Scripts...", 0, false},
    {826, "MALQ_ATTACH_ACTION", "&Attach Window", MALQ_ICON_ATTACH, false},
    {827, "MALQ_DETACH_ACTION", "&Detach Window", MALQ_ICON_DETACH, false},
    {828, "MALQ_MORVANE_HELP_ACTION", "&Help Topics", MALQ_ICON_HELP, false},
    {829, "MALQ_TIPS_AND_TRICKS_ACTION", "&Tips and Tricks", 0, false},
    {830, "MALQ_ABOUT_ACTION", "&About", 0, false},
    {831, "MALQ_CASCADE_ACTION", "&Cascade", 0, false},
    {899, "MALQ_SEPARATOR_ACTION", "", 0, false},
};

const ACTION_INFO* find_action(int id)
{
    for (const ACTION_INFO& info : g_actions) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}
}  // namespace

QString malq_get_action_text(MALQ_ACTION_ENUM id)
{
    const ACTION_INFO* info = find_action(id);
    return info ? QString::fromLatin1(info->text) : QStringLiteral("Action %1").arg(int(id));
}

QString malq_get_action_identifier(MALQ_ACTION_ENUM id)
{
    const ACTION_INFO* info = find_action(id);
    return info ? QString::fromLatin1(info->identifier) : QStringLiteral("MALQ_%1_ACTION").arg(int(id));
}

int malq_find_action_id(const QString& identifier)
{
    for (const ACTION_INFO& info : g_actions) {
        if (identifier == QLatin1String(info.identifier)) {
            return info.id;
        }
    }
    return -1;
}

QAction* malq_create_action(MALQ_ACTION_ENUM id, QObject* parent)
{
    auto* action = new QAction(malq_get_action_text(id), parent);
    const ACTION_INFO* info = find_action(id);
    action->setCheckable(info && info->checkable);
    action->setSeparator(id == MALQ_ACTION_SEPARATOR);
    if (info && info->icon) {
        action->setIcon(malq_get_icon(static_cast<MALQ_ICON_ENUM>(info->icon)));
    }
    action->setObjectName(malq_get_action_identifier(id));
    return action;
}

QString malq_get_custom_shortcut(MALQ_ACTION_ENUM id)
{
    // The shortcuts the user chose in the framework's Customize dialog.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("morvane"),
                             QStringLiteral("shortcuts"));
    return settings.value(malq_get_action_identifier(id)).toString();
}
