// One loaded display plug-in: its library and the entry points the editor calls.
#pragma once

#include <QStringList>

#include "plugins/disassembler/plugin_interface.h"

class QLibrary;

struct KARV_PLUGIN_LIBRARY {
    QLibrary* library = nullptr;
    QStringList hierarchy_markers;  // names returned by plugin_open, in its order
    PLUGIN_CLOSE_FN plugin_close = nullptr;
    PLUGIN_GET_MNEMONIC_TABLES_FN plugin_get_mnemonic_tables = nullptr;
    PLUGIN_OPEN_MNEMONIC_TABLE_FN plugin_open_mnemonic_table = nullptr;
    PLUGIN_CLOSE_MNEMONIC_TABLE_FN plugin_close_mnemonic_table = nullptr;
    PLUGIN_SET_USER_OPTIONS_FN plugin_set_user_options = nullptr;
    PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN plugin_refresh_display_mnemonics = nullptr;
    PLUGIN_GET_DISPLAY_MNEMONIC_FN plugin_get_display_mnemonic = nullptr;
    PLUGIN_GET_TRIGGER_DATA_FN plugin_get_trigger_data = nullptr;
    PLUGIN_GET_ERROR_MSG_FN plugin_get_error_msg = nullptr;
};
