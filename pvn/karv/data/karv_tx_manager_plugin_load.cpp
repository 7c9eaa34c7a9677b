// Loading and unloading of the editor's plug-in libraries: found once beside the library
// for the first manager, unloaded with the last.
#include <QFileInfo>
#include <QLibrary>
#include <cstdint>

#include "core/karv_globals.h"
#include "core/karv_tx_manager.h"
#include "data/karv_plugin_library.h"
#include "fio.h"
#include "malq_message_box.h"
#include "yelmo.h"

QMap<QString, KARV_PLUGIN_LIBRARY*> KARV_TX_MANAGER::plugin_map;

namespace {
const int PLUGIN_NAME_BUFFER_SIZE = 1024;

QString g_plugin_search_folder;

template <typename FN>
FN resolve_entry(QLibrary* library, const char* name)
{
    return reinterpret_cast<FN>(library->resolve(name));
}

void discard_library(QLibrary* library)
{
    library->unload();
    delete library;
}

// Loads one plug-in file; the record of an acceptable plug-in goes into plugin_map,
// anything else is unloaded again.
void load_plugin(const QString& path)
{
    auto* library = new QLibrary(path);
    if (!library->load()) {
        delete library;
        return;
    }
    auto get_version = resolve_entry<PLUGIN_GET_VERSION_FN>(library, "plugin_get_version");
    int version = 0;
    if (!get_version || get_version(&version) != 0 || version != PLUGIN_INTERFACE_VERSION) {
        discard_library(library);
        return;
    }
    auto open = resolve_entry<PLUGIN_OPEN_FN>(library, "plugin_open");
    auto record = new KARV_PLUGIN_LIBRARY;
    record->plugin_close = resolve_entry<PLUGIN_CLOSE_FN>(library, "plugin_close");
    record->plugin_get_mnemonic_tables =
        resolve_entry<PLUGIN_GET_MNEMONIC_TABLES_FN>(library, "plugin_get_mnemonic_tables");
    record->plugin_open_mnemonic_table =
        resolve_entry<PLUGIN_OPEN_MNEMONIC_TABLE_FN>(library, "plugin_open_mnemonic_table");
    record->plugin_close_mnemonic_table =
        resolve_entry<PLUGIN_CLOSE_MNEMONIC_TABLE_FN>(library, "plugin_close_mnemonic_table");
    record->plugin_set_user_options = resolve_entry<PLUGIN_SET_USER_OPTIONS_FN>(library, "plugin_set_user_options");
    record->plugin_refresh_display_mnemonics =
        resolve_entry<PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN>(library, "plugin_refresh_display_mnemonics");
    record->plugin_get_display_mnemonic =
        resolve_entry<PLUGIN_GET_DISPLAY_MNEMONIC_FN>(library, "plugin_get_display_mnemonic");
    record->plugin_get_trigger_data = resolve_entry<PLUGIN_GET_TRIGGER_DATA_FN>(library, "plugin_get_trigger_data");
    record->plugin_get_error_msg = resolve_entry<PLUGIN_GET_ERROR_MSG_FN>(library, "plugin_get_error_msg");
    if (!open || !record->plugin_close || !record->plugin_get_mnemonic_tables ||
        !record->plugin_open_mnemonic_table || !record->plugin_close_mnemonic_table ||
        !record->plugin_set_user_options || !record->plugin_refresh_display_mnemonics ||
        !record->plugin_get_display_mnemonic || !record->plugin_get_trigger_data || !record->plugin_get_error_msg) {
        delete record;
        discard_library(library);
        return;
    }

    char name[PLUGIN_NAME_BUFFER_SIZE] = {};
    char** markers = nullptr;
    int marker_count = 0;
    const int result = open(name, PLUGIN_NAME_BUFFER_SIZE, &markers, &marker_count);
    // Whatever the plug-in wrote, the name ends inside the buffer.
    name[PLUGIN_NAME_BUFFER_SIZE - 1] = '\0';
    if (result != 0) {
        const char* text = record->plugin_get_error_msg();
        const QString message = text ? QString::fromLocal8Bit(text) : QString();
        delete record;
        discard_library(library);
        if (!message.isEmpty()) {
            // The plug-in's text as it is: markup in it is not the editor's to render.
            malq_message_box(message, MALQ_MESSAGE_BOX_ERROR, nullptr);
        }
        return;
    }

    record->library = library;
    for (int i = 0; markers && i < marker_count; ++i) {
        if (markers[i]) {
            record->hierarchy_markers << QString::fromLocal8Bit(markers[i]);
        }
    }
    const QString key = QString::fromLocal8Bit(name);
    // A later library of the same name wins; the earlier one is unloaded, not leaked.
    if (KARV_PLUGIN_LIBRARY* earlier = KARV_TX_MANAGER::plugin_map.value(key)) {
        discard_library(earlier->library);
        delete earlier;
    }
    KARV_TX_MANAGER::plugin_map.insert(key, record);
}
}  // namespace

void KARV_TX_MANAGER::set_plugin_search_folder(const QString& folder)
{
    g_plugin_search_folder = folder;
}

void KARV_TX_MANAGER::discover_plugins()
{
    QString folder = g_plugin_search_folder;
    if (folder.isEmpty()) {
        folder = QString::fromStdString(gen_get_module_path(reinterpret_cast<const void*>(&karv_try_connect)));
    }
    // Code is only ever loaded from the editor's own folder, named absolutely; a relative
    // answer would make the search depend on the current folder.
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute()) {
        return;
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    const std::string pattern = (folder + QStringLiteral("pvn_kar_*.so")).toStdString();
    FIO_FIND_DATA found;
    const std::intptr_t handle = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &found);
    if (handle == -1) {
        return;
    }
    do {
        if (!found.is_directory) {
            load_plugin(folder + QString::fromStdString(found.name));
        }
    } while (FIO_FILE_SYSTEM::findnext(handle, &found) != -1);
    FIO_FILE_SYSTEM::findclose(handle);
}

void KARV_TX_MANAGER::unload_plugins()
{
    // The records go with their libraries, so that nothing points into unloaded code;
    // the next first manager discovers the plug-ins again.
    for (KARV_PLUGIN_LIBRARY* record : plugin_map) {
        if (record->library) {
            // The tables the documents opened go with the plug-in.
            record->plugin_close();
            discard_library(record->library);
        }
        delete record;
    }
    plugin_map.clear();
}
