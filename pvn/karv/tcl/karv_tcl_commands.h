// The package's commands in table order, named once: each X(name, NAME) row gives the
// command "karv_<name>", its id KARV_TCL_<NAME>, its procedure karv_tcl_cmd_<name>, its
// work karv_tcl_run_<name> and its option and prefix tables (karv_options_<name>,
// karv_prefixes_<name>).
#pragma once

// Expands a caller's two-argument macro once per row, in row order, so an enum, a set of
// declarations and a table built from the same list stay aligned by position. Rows have no
// separator between them, so the macro passed in must supply its own comma or semicolon: with
// KARV_TCL_##NAME, as its body, the row X(find, FIND) gives KARV_TCL_FIND, with the comma. Both
// spellings are written out because the preprocessor cannot change case, and they must match.
// Every row but the last ends in a backslash, so a row appended at the end needs one added to the
// row before it. A // comment inside the list would swallow the rows after it.
#define KARV_TCL_COMMANDS(X) \
    X(do_locate, DO_LOCATE) \
    X(show_list_view, SHOW_LIST_VIEW) \
    X(open_file, OPEN_FILE) \
    X(on_print_file, ON_PRINT_FILE) \
    X(add_node, ADD_NODE) \
    X(on_mnemonic_dialog, ON_MNEMONIC_DIALOG) \
    X(dlg_trigger_add_table_dialog, DLG_TRIGGER_ADD_TABLE_DIALOG) \
    X(dlg_trigger_add_table_dialog_accept, DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT) \
    X(dlg_trigger_add_entry_dialog, DLG_TRIGGER_ADD_ENTRY_DIALOG) \
    X(dlg_trigger_add_entry_dialog_accept, DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT) \
    X(dlg_trigger_file_dialog, DLG_TRIGGER_FILE_DIALOG) \
    X(dlg_trigger_file_dialog_accept, DLG_TRIGGER_FILE_DIALOG_ACCEPT) \
    X(dlg_trigger_import_dialog_accept, DLG_TRIGGER_IMPORT_DIALOG_ACCEPT) \
    X(dlg_trigger_delete_table, DLG_TRIGGER_DELETE_TABLE) \
    X(dlg_trigger_delete_entry, DLG_TRIGGER_DELETE_ENTRY) \
    X(switch_to_advanced_view, SWITCH_TO_ADVANCED_VIEW) \
    X(on_property_dialog, ON_PROPERTY_DIALOG) \
    X(dlg_trigger_property_dialog, DLG_TRIGGER_PROPERTY_DIALOG) \
    X(dlg_trigger_property_dialog_accept, DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT) \
    X(test_advanced_menu_actions, TEST_ADVANCED_MENU_ACTIONS) \
    X(test_advanced_focus_in, TEST_ADVANCED_FOCUS_IN) \
    X(dlg_trigger_property_dialog_insert, DLG_TRIGGER_PROPERTY_DIALOG_INSERT) \
    X(on_time_units_dialog, ON_TIME_UNITS_DIALOG) \
    X(dlg_trigger_time_units_dialog, DLG_TRIGGER_TIME_UNITS_DIALOG) \
    X(on_insert_time_bar_dialog, ON_INSERT_TIME_BAR_DIALOG) \
    X(dlg_trigger_insert_time_bar_dialog, DLG_TRIGGER_INSERT_TIME_BAR_DIALOG) \
    X(on_advanced_key_press, ON_ADVANCED_KEY_PRESS) \
    X(find, FIND) \
    X(dlg_trigger_find_dialog, DLG_TRIGGER_FIND_DIALOG) \
    X(check_locate_enable, CHECK_LOCATE_ENABLE) \
    X(set_storage_qualifier, SET_STORAGE_QUALIFIER) \
    X(undo_view, UNDO_VIEW) \
    X(redo_view, REDO_VIEW) \
    X(set_active, SET_ACTIVE) \
    X(delete_all_node_in_view, DELETE_ALL_NODE_IN_VIEW) \
    X(test_update_waveform_menu, TEST_UPDATE_WAVEFORM_MENU)
