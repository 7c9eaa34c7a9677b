// The command procedures of the Tcl package "::morvane::karv".
#pragma once

#include <tcl.h>

#include "tesl.h"

// Command procedures, one per command of the table.
int karv_tcl_cmd_do_locate(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_show_list_view(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_open_file(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_on_print_file(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_add_node(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_on_mnemonic_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_add_table_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_add_table_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_add_entry_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_add_entry_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_file_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_file_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_import_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_delete_table(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_delete_entry(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_switch_to_advanced_view(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_on_property_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_property_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_property_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_test_advanced_menu_actions(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_test_advanced_focus_in(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_property_dialog_insert(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_on_time_units_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_time_units_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_on_insert_time_bar_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_insert_time_bar_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_on_advanced_key_press(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_find(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_dlg_trigger_find_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_check_locate_enable(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_set_storage_qualifier(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_undo_view(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_redo_view(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_set_active(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_delete_all_node_in_view(ClientData, Tcl_Interp* interp, int argc, const char** argv);
int karv_tcl_cmd_test_update_waveform_menu(ClientData, Tcl_Interp* interp, int argc, const char** argv);

// The work of each command once its arguments are parsed; its status is the command's.
int karv_tcl_run_do_locate(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_show_list_view(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_open_file(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_on_print_file(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_add_node(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_on_mnemonic_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_add_table_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_add_table_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_add_entry_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_add_entry_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_file_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_file_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_import_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_delete_table(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_delete_entry(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_switch_to_advanced_view(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_on_property_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_property_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_property_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_test_advanced_menu_actions(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_test_advanced_focus_in(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_property_dialog_insert(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_on_time_units_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_time_units_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_on_insert_time_bar_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_insert_time_bar_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_on_advanced_key_press(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_find(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_dlg_trigger_find_dialog(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_check_locate_enable(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_set_storage_qualifier(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_undo_view(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_redo_view(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_set_active(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_delete_all_node_in_view(Tcl_Interp* interp, const TESL_ARGS& args);
int karv_tcl_run_test_update_waveform_menu(Tcl_Interp* interp, const TESL_ARGS& args);
