// Command procedures of the Tcl package "::morvane::karv". Each parses its
// arguments with the wrapper and does its work only for a call that is
// neither wrong nor a request for help.
#include "tcl/karv_tcl.h"

#include "tcl/karv_tcl_args_auto.h"

namespace {

using KARV_TCL_RUN = int (*)(Tcl_Interp*, const TESL_ARGS&);

int karv_tcl_command(int command, KARV_TCL_RUN run, Tcl_Interp* interp, int argc, const char** argv)
{
    TESL_ARGS args(interp);
    TESL_CMD* cmd = karv_command_object(command);
    bool handled = false;
    int status = args.process_tcl_command_arguments(cmd, &handled, argc, argv);
    if (status == TCL_OK && !handled)
        status = run(interp, args);
    return status;
}

} // namespace

#define KARV_TCL_COMMAND_PROC(name, NAME)                                                       \
    int karv_tcl_cmd_##name(ClientData, Tcl_Interp* interp, int argc, const char** argv)        \
    {                                                                                           \
        return karv_tcl_command(KARV_TCL_##NAME, karv_tcl_run_##name, interp, argc, argv);      \
    }

KARV_TCL_COMMAND_PROC(do_locate, DO_LOCATE)
KARV_TCL_COMMAND_PROC(show_list_view, SHOW_LIST_VIEW)
KARV_TCL_COMMAND_PROC(open_file, OPEN_FILE)
KARV_TCL_COMMAND_PROC(on_print_file, ON_PRINT_FILE)
KARV_TCL_COMMAND_PROC(add_node, ADD_NODE)
KARV_TCL_COMMAND_PROC(on_mnemonic_dialog, ON_MNEMONIC_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_add_table_dialog, DLG_TRIGGER_ADD_TABLE_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_add_table_dialog_accept, DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT)
KARV_TCL_COMMAND_PROC(dlg_trigger_add_entry_dialog, DLG_TRIGGER_ADD_ENTRY_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_add_entry_dialog_accept, DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT)
KARV_TCL_COMMAND_PROC(dlg_trigger_file_dialog, DLG_TRIGGER_FILE_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_file_dialog_accept, DLG_TRIGGER_FILE_DIALOG_ACCEPT)
KARV_TCL_COMMAND_PROC(dlg_trigger_import_dialog_accept, DLG_TRIGGER_IMPORT_DIALOG_ACCEPT)
KARV_TCL_COMMAND_PROC(dlg_trigger_delete_table, DLG_TRIGGER_DELETE_TABLE)
KARV_TCL_COMMAND_PROC(dlg_trigger_delete_entry, DLG_TRIGGER_DELETE_ENTRY)
KARV_TCL_COMMAND_PROC(switch_to_advanced_view, SWITCH_TO_ADVANCED_VIEW)
KARV_TCL_COMMAND_PROC(on_property_dialog, ON_PROPERTY_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_property_dialog, DLG_TRIGGER_PROPERTY_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_property_dialog_accept, DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT)
KARV_TCL_COMMAND_PROC(test_advanced_menu_actions, TEST_ADVANCED_MENU_ACTIONS)
KARV_TCL_COMMAND_PROC(test_advanced_focus_in, TEST_ADVANCED_FOCUS_IN)
KARV_TCL_COMMAND_PROC(dlg_trigger_property_dialog_insert, DLG_TRIGGER_PROPERTY_DIALOG_INSERT)
KARV_TCL_COMMAND_PROC(on_time_units_dialog, ON_TIME_UNITS_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_time_units_dialog, DLG_TRIGGER_TIME_UNITS_DIALOG)
KARV_TCL_COMMAND_PROC(on_insert_time_bar_dialog, ON_INSERT_TIME_BAR_DIALOG)
KARV_TCL_COMMAND_PROC(dlg_trigger_insert_time_bar_dialog, DLG_TRIGGER_INSERT_TIME_BAR_DIALOG)
KARV_TCL_COMMAND_PROC(on_advanced_key_press, ON_ADVANCED_KEY_PRESS)
KARV_TCL_COMMAND_PROC(find, FIND)
KARV_TCL_COMMAND_PROC(dlg_trigger_find_dialog, DLG_TRIGGER_FIND_DIALOG)
KARV_TCL_COMMAND_PROC(check_locate_enable, CHECK_LOCATE_ENABLE)
KARV_TCL_COMMAND_PROC(set_storage_qualifier, SET_STORAGE_QUALIFIER)
KARV_TCL_COMMAND_PROC(undo_view, UNDO_VIEW)
KARV_TCL_COMMAND_PROC(redo_view, REDO_VIEW)
KARV_TCL_COMMAND_PROC(set_active, SET_ACTIVE)
KARV_TCL_COMMAND_PROC(delete_all_node_in_view, DELETE_ALL_NODE_IN_VIEW)
KARV_TCL_COMMAND_PROC(test_update_waveform_menu, TEST_UPDATE_WAVEFORM_MENU)

#undef KARV_TCL_COMMAND_PROC

int karv_tcl_run_dlg_trigger_property_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    // The Object Properties dialog is closed by the shell's follow-up; this only answers.
    Tcl_SetResult(interp, const_cast<char*>("1"), TCL_VOLATILE);
    return TCL_OK;
}
