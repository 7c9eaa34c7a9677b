// Command work that needs the analyzer windows, which do not exist yet.
// Until they do, a command that works on the main analyzer window answers
// TCL_ERROR saying there is none, and the commands that look for open
// analyzer files find none and change nothing.
#include "karv_tcl.h"

#include <string>

namespace {

// Shared answer of the commands that need a window: leaves a message in the interpreter and
// returns the code that makes the calling script fail. The caller passes its own Tcl name, which
// heads the message, so karv_find ends as "karv_find: there is no analyzer window". A script gets
// past it by wrapping the call in catch.
int karv_tcl_no_analyzer_window(Tcl_Interp* interp, const char* command)
{
    // The text is built in a local string that dies on return; Tcl_NewStringObj copies the bytes,
    // so the result does not depend on it.
    const std::string message = std::string(command) + ": there is no analyzer window";
    // The length -1 makes Tcl read up to the terminating null. The new object starts without a
    // reference and Tcl_SetObjResult takes one, so nothing is freed here.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
    return TCL_ERROR;
}

} // namespace

// No analyzer file is open, so no window matches: nothing happens.
int karv_tcl_run_do_locate(Tcl_Interp*, const TESL_ARGS&)
{
    // The parameters are unnamed because neither is read: wrong arguments are not reported and the
    // interpreter's result is left as it was.
    return TCL_OK;
}

// Success here means that no open file matched, not that a node was added.
int karv_tcl_run_add_node(Tcl_Interp*, const TESL_ARGS&)
{
    return TCL_OK;
}

// From here on the commands answer through karv_tcl_no_analyzer_window. The literal each one
// passes is its own function name without "tcl_run_", here karv_show_list_view; a copied function
// that keeps the old literal would blame the wrong command.
int karv_tcl_run_show_list_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_show_list_view");
}

// The arguments are dropped unread: no file is touched, and whatever the script passed, the error
// is the same.
int karv_tcl_run_open_file(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_open_file");
}

int karv_tcl_run_on_print_file(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_on_print_file");
}

int karv_tcl_run_on_mnemonic_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_on_mnemonic_dialog");
}

int karv_tcl_run_dlg_trigger_add_table_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_add_table_dialog");
}

// The accept step fails under its own name, so a script that drives both the dialog and its accept
// can tell from the message which of the two calls stopped it.
int karv_tcl_run_dlg_trigger_add_table_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_add_table_dialog_accept");
}

int karv_tcl_run_dlg_trigger_add_entry_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_add_entry_dialog");
}

int karv_tcl_run_dlg_trigger_add_entry_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_add_entry_dialog_accept");
}

int karv_tcl_run_dlg_trigger_file_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_file_dialog");
}

int karv_tcl_run_dlg_trigger_file_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_file_dialog_accept");
}

int karv_tcl_run_dlg_trigger_import_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_import_dialog_accept");
}

// Nothing is deleted: the error is raised before any table is looked up.
int karv_tcl_run_dlg_trigger_delete_table(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_delete_table");
}

int karv_tcl_run_dlg_trigger_delete_entry(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_delete_entry");
}

int karv_tcl_run_switch_to_advanced_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_switch_to_advanced_view");
}

int karv_tcl_run_on_property_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_on_property_dialog");
}

int karv_tcl_run_dlg_trigger_property_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_property_dialog");
}

int karv_tcl_run_test_advanced_menu_actions(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_test_advanced_menu_actions");
}

int karv_tcl_run_test_advanced_focus_in(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_test_advanced_focus_in");
}

int karv_tcl_run_dlg_trigger_property_dialog_insert(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_property_dialog_insert");
}

int karv_tcl_run_on_time_units_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_on_time_units_dialog");
}

int karv_tcl_run_dlg_trigger_time_units_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_time_units_dialog");
}

int karv_tcl_run_on_insert_time_bar_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_on_insert_time_bar_dialog");
}

int karv_tcl_run_dlg_trigger_insert_time_bar_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_insert_time_bar_dialog");
}

int karv_tcl_run_on_advanced_key_press(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_on_advanced_key_press");
}

// Unlike karv_tcl_run_do_locate, which succeeds when there is nothing to search, a find without a
// window is an error.
int karv_tcl_run_find(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_find");
}

int karv_tcl_run_dlg_trigger_find_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_dlg_trigger_find_dialog");
}

// An error, not a "disabled" answer: a script that asks has to catch it.
int karv_tcl_run_check_locate_enable(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_check_locate_enable");
}

int karv_tcl_run_set_storage_qualifier(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_set_storage_qualifier");
}

// With no window no undo step is taken, so a script that undoes and then redoes stops at the first
// of the two calls.
int karv_tcl_run_undo_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_undo_view");
}

int karv_tcl_run_redo_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_redo_view");
}

int karv_tcl_run_set_active(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_set_active");
}

int karv_tcl_run_delete_all_node_in_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_delete_all_node_in_view");
}

int karv_tcl_run_test_update_waveform_menu(Tcl_Interp* interp, const TESL_ARGS&)
{
    return karv_tcl_no_analyzer_window(interp, "karv_test_update_waveform_menu");
}
