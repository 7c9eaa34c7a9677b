// Command work that needs the analyzer windows, which do not exist yet.
// Until they do, a command that works on the main analyzer window answers
// TCL_ERROR saying there is none, and the commands that look for open
// analyzer files find none and change nothing.
#include "tcl/karv_tcl.h"

#include <string>

namespace {

int karv_tcl_no_analyzer_window(Tcl_Interp* interp, const char* command)
{
    const std::string message = std::string(command) + ": there is no analyzer window";
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
    return TCL_ERROR;
}

} // namespace

// No analyzer file is open, so no window matches: nothing happens.
int karv_tcl_run_do_locate(Tcl_Interp*, const TESL_ARGS&)
{
    return TCL_OK;
}

int karv_tcl_run_add_node(Tcl_Interp*, const TESL_ARGS&)
{
    return TCL_OK;
}

// The commands that work on the main analyzer window.
#define KARV_TCL_NO_WINDOW(name)                                                                \
    int karv_tcl_run_##name(Tcl_Interp* interp, const TESL_ARGS&)                               \
    {                                                                                           \
        return karv_tcl_no_analyzer_window(interp, "karv_" #name);                              \
    }

KARV_TCL_NO_WINDOW(show_list_view)
KARV_TCL_NO_WINDOW(open_file)
KARV_TCL_NO_WINDOW(on_print_file)
KARV_TCL_NO_WINDOW(on_mnemonic_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_add_table_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_add_table_dialog_accept)
KARV_TCL_NO_WINDOW(dlg_trigger_add_entry_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_add_entry_dialog_accept)
KARV_TCL_NO_WINDOW(dlg_trigger_file_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_file_dialog_accept)
KARV_TCL_NO_WINDOW(dlg_trigger_import_dialog_accept)
KARV_TCL_NO_WINDOW(dlg_trigger_delete_table)
KARV_TCL_NO_WINDOW(dlg_trigger_delete_entry)
KARV_TCL_NO_WINDOW(switch_to_advanced_view)
KARV_TCL_NO_WINDOW(on_property_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_property_dialog)
KARV_TCL_NO_WINDOW(test_advanced_menu_actions)
KARV_TCL_NO_WINDOW(test_advanced_focus_in)
KARV_TCL_NO_WINDOW(dlg_trigger_property_dialog_insert)
KARV_TCL_NO_WINDOW(on_time_units_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_time_units_dialog)
KARV_TCL_NO_WINDOW(on_insert_time_bar_dialog)
KARV_TCL_NO_WINDOW(dlg_trigger_insert_time_bar_dialog)
KARV_TCL_NO_WINDOW(on_advanced_key_press)
KARV_TCL_NO_WINDOW(find)
KARV_TCL_NO_WINDOW(dlg_trigger_find_dialog)
KARV_TCL_NO_WINDOW(check_locate_enable)
KARV_TCL_NO_WINDOW(set_storage_qualifier)
KARV_TCL_NO_WINDOW(undo_view)
KARV_TCL_NO_WINDOW(redo_view)
KARV_TCL_NO_WINDOW(set_active)
KARV_TCL_NO_WINDOW(delete_all_node_in_view)
KARV_TCL_NO_WINDOW(test_update_waveform_menu)

#undef KARV_TCL_NO_WINDOW
