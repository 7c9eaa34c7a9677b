// Plug-in symbols, trigger patterns and options: opening a group's table in its plug-in,
// the texts and patterns it gives, and the static tables of an activated data log.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_plugin_library.h"
#include "data/karv_plugin_table_nodes.h"
#include "data/karv_plugin_user_option.h"
#include "core/karv_wave_rows.h"
#include "malq_message_box.h"
#include "pellow.h"
#include "core/karv_number.h"
#include "fio_full_path_qt.h"
#include "fio.h"
#include "wend_data_log.h"
#include "wend_data_mnemonics.h"
#include "wend_data_plugin.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// Output texts of the plug-in are received in buffers of this size.
constexpr int PLUGIN_BUFFER_SIZE = 1024;
// A message of the plug-in names a file whole: up to PATH_MAX bytes, each perhaps written
// as "\xff", and the words around it.
constexpr int PLUGIN_MESSAGE_SIZE = 4 * PATH_MAX + 1024;

// QMap::value gives a null pointer for a name that is not in the map and adds no entry, so callers
// test the returned pointer. A null name is looked up as empty text, since a stored record may be
// asked for a name it lacks.
KARV_PLUGIN_LIBRARY* loaded_plugin(const char* name)
{
    return KARV_TX_MANAGER::plugin_map.value(QString::fromLocal8Bit(name ? name : ""));
}

// The plug-in record of a group row; a record that names no table counts as none (a stored
// document may hold a plug-in group without one).
WEND_DATA_PLUGIN* table_record(WEND_TX_SIGNAL_NODES* list, int row)
{
    WEND_DATA_PLUGIN* record = list->get_node_plugin(row);
    return record && record->has_table() ? record : nullptr;
}

// A group's session mnemonic table, found by the group's table name (for a plug-in group its
// menu text), which answers in place of a plug-in; false when the group names no table.
bool find_group_session_table(KARV_TX_MANAGER* manager, int row, WEND_TX_SIGNAL_NODES* list,
                              const WEND_DATA_MNEMONICS_TABLE** table)
{
    *table = nullptr;
    QString table_name;
    // The return value and *table are two separate answers. False means the group names no table;
    // true with a null *table means it names one that the session does not hold, and
    // get_node_mnemonics_symbol then turns to the plug-in.
    if (!manager->get_node_mnemonics_table_name(row, &table_name, list)) {
        return false;
    }
    WEND_TX_SESSION* session = manager->get_session();
    // A missing session, data session or mnemonic list is carried down as null, so it ends as
    // "named but not found" and not as a failure.
    WEND_DATA_SESSION* data = session ? session->get_data_session() : nullptr;
    WEND_DATA_MNEMONICS* tables = data ? data->get_mnemonics() : nullptr;
    *table = tables ? tables->find_table(table_name.toLocal8Bit().constData()) : nullptr;
    return true;
}

// Type names become the codes kept in the record: "number" is 1, "file" is 2, and other text is 0.
// Code 2 is what option_for_plugin and rebase_plugin_file_options test for, so the three must
// change together.
int option_type_code(const QString& type)
{
    if (type == QLatin1String("number")) {
        return 1;
    }
    return type == QLatin1String("file") ? 2 : 0;
}

// The value handed to the plug-in for a stored option: a relative file name is relative
// to the session's folder, so a session and its files open from any working folder.
QByteArray option_for_plugin(const WEND_TX_SESSION* session, const QByteArray& value, int type)
{
    const QString text = QString::fromLocal8Bit(value);
    const WEND_DATA_SESSION* data = session ? session->get_data_session() : nullptr;
    // The value passes through unchanged unless it is a non-empty relative file name and the
    // session has a name. A session without a name has no folder to resolve against.
    if (type != 2 || text.isEmpty() || !QFileInfo(text).isRelative() || data == nullptr ||
        *data->get_name() == '\0') {
        return value;
    }
    // For a session file /work/a/top and the value bin/prog, the folder is /work/a and the name is
    // resolved from there. File names go through decodeName and encodeName, the pair Qt uses for
    // names on disk.
    const QString folder = QFileInfo(QFile::decodeName(data->get_name())).absolutePath();
    return QFile::encodeName(fio_full_qpath(text, folder));
}

// Calls fn with the record of every plug-in group row of the session's node lists.
template <typename FN>
void for_each_plugin_record(WEND_TX_SESSION* session, FN fn)
{
    // For each instance the trigger list is walked before the signal list. A null list is skipped
    // by the row loop's condition, so an instance may lack either.
    for (int instance = 0; instance < session->get_num_instances(); ++instance) {
        WEND_TX_SIGNAL_NODES* lists[2] = {session->get_trigger_at(instance), session->get_signal_set_at(instance)};
        for (WEND_TX_SIGNAL_NODES* list : lists) {
            for (int row = 0; list && row < list->get_node_count(); ++row) {
                // The display type is tested before the record is asked for, and a null record is
                // dropped, so fn may use its argument without a test.
                WEND_DATA_PLUGIN* record = list->get_node_group_display_type(row) == WEND_GTYPE_PLUGIN
                                               ? list->get_node_plugin(row)
                                               : nullptr;
                if (record != nullptr) {
                    fn(record);
                }
            }
        }
    }
}

// Plug-in texts are shown as they are, never taken for markup.
void show_plugin_text(const QString& text)
{
    malq_message_box(text, MALQ_MESSAGE_BOX_ERROR, nullptr);
}

// Fills the record from the editor's copy of the table.
void fill_record(WEND_DATA_PLUGIN* record, void* handle, const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* s)
{
    // The handle is stored as given, null included. Both option lists are cleared before they are
    // filled, so filling a record a second time replaces its options and does not append to them.
    record->set_handle(handle);
    record->set_plugin_name(s->plugin_name.toLocal8Bit().constData());
    record->set_table_name(s->table_name.toLocal8Bit().constData());
    // This count is what the menu text and get_plugin_mnemonic_width later report as the table's
    // width; it is 0 when the structure has no node description.
    record->set_node_count(s->table_nodes ? s->table_nodes->node_names.size() : 0);
    record->clear_user_options();
    // The order of the options is kept, because the plug-in receives values by position and not by
    // name.
    for (const KARV_PLUGIN_USER_OPTION* option : s->user_options) {
        record->add_user_option(option->name.toLocal8Bit().constData(), option->value.constData(),
                                option_type_code(option->type), option->description.toLocal8Bit().constData());
    }
    record->clear_internal_options();
    for (const auto& pair : s->internal_options) {
        record->add_internal_option(pair.first, pair.second);
    }
}
}  // namespace

// The result tells whether a box was shown: false when the plug-in is not loaded or has no text to
// give. Callers here ignore it and report their own failure.
bool KARV_TX_MANAGER::show_plugin_error_msg(const QString& plugin_name)
{
    KARV_PLUGIN_LIBRARY* plugin = plugin_map.value(plugin_name);
    if (plugin == nullptr) {
        return false;
    }
    const char* text = plugin->plugin_get_error_msg();
    if (text == nullptr) {
        return false;
    }
    show_plugin_text(QString::fromLocal8Bit(text));
    return true;
}

// Without a loaded plug-in nothing changes. Otherwise the row becomes a plug-in group and its
// record is filled even when the plug-in fails to open the table; false then tells the caller that
// the record has no usable table behind it.
bool KARV_TX_MANAGER::open_plugin_mnemonic_table(int row, KARV_PLUGIN_STRUCT* karv_struct)
{
    KARV_PLUGIN_LIBRARY* plugin = plugin_map.value(karv_struct->plugin_name);
    if (plugin == nullptr) {
        return false;
    }
    std::vector<PLUGIN_INTERNAL_OPTION> options;
    for (const auto& pair : karv_struct->internal_options) {
        // The interface takes non-const pointers, hence the casts. The texts stay owned by
        // karv_struct and are borrowed for the call.
        options.push_back({const_cast<char*>(pair.first), const_cast<char*>(pair.second)});
    }
    // Starting from null means that a plug-in which fails without writing a handle leaves a null
    // one in the record, which open_plugin_mnemonic_tables later takes as "not open yet" and tries
    // again.
    void* handle = nullptr;
    const QByteArray table_name = karv_struct->table_name.toLocal8Bit();
    const bool opened = plugin->plugin_open_mnemonic_table(&handle, table_name.constData(), options.data(),
                                                           static_cast<int>(options.size())) == 0;
    if (!opened) {
        show_plugin_error_msg(karv_struct->plugin_name);
    }
    // A setup table belongs to a row of the trigger list, any other to a row of the signal list.
    // The same row number means different rows in the two, so this choice must come before row is
    // used.
    const bool setup = karv_struct->table_nodes && karv_struct->table_nodes->is_setup_table;
    WEND_TX_SIGNAL_NODES* list = setup ? static_cast<WEND_TX_SIGNAL_NODES*>(m_tx_trigger)
                                       : static_cast<WEND_TX_SIGNAL_NODES*>(m_tx_signals);
    KARV_ASSERT_TEXT(list != NULL, "return_value");
    // The type is set before the record is fetched: the assertion below relies on a row of plug-in
    // type having one.
    list->set_node_group_display_type(row, WEND_GTYPE_PLUGIN);
    WEND_DATA_PLUGIN* record = list->get_node_plugin(row);
    KARV_ASSERT_TEXT(record != NULL, "plugin != NULL");
    fill_record(record, handle, karv_struct);
    // These links lead from the editor's copy back to the document. set_plugin_user_options passes
    // over a structure whose plugin_record is still null.
    karv_struct->plugin_record = record;
    karv_struct->plugin_handle = handle;
    return opened;
}

// The result turns false only when a plug-in refuses the user options. A plug-in that is not
// loaded, or a table that does not open, leaves that record out and the walk goes on with the
// next.
bool KARV_TX_MANAGER::open_plugin_mnemonic_tables()
{
    bool result = true;
    if (!m_tx_session) {
        return result;
    }
    for_each_plugin_record(m_tx_session, [&](WEND_DATA_PLUGIN* record) {
        KARV_PLUGIN_LIBRARY* plugin = loaded_plugin(record->get_plugin_name());
        if (plugin == nullptr) {
            return;
        }
        const QString plugin_name = QString::fromLocal8Bit(record->get_plugin_name());
        std::vector<std::string> texts;
        std::string name, value;
        for (int i = 0; record->get_internal_option(i, &name, &value); ++i) {
            texts.push_back(name);
            texts.push_back(value);
        }
        std::vector<PLUGIN_INTERNAL_OPTION> options;
        // Pointers are taken only after all texts are in the vector, since its growth moves the
        // strings and would leave earlier pointers dangling. Two options fill four places: 0 and 1
        // are the first name and value, 2 and 3 the second.
        for (size_t i = 0; i + 1 < texts.size(); i += 2) {
            options.push_back({&texts[i][0], &texts[i + 1][0]});
        }
        // A table the record has open already is set up again in place: opened anew on every
        // activation, each earlier one (and the program file it reads) would stay open for good.
        void* handle = record->get_handle();
        if (handle == nullptr) {
            if (plugin->plugin_open_mnemonic_table(&handle, record->get_table_name(), options.data(),
                                                   static_cast<int>(options.size())) != 0) {
                show_plugin_error_msg(plugin_name);
                return;
            }
            // A plug-in may report success and still give no handle; there is then nothing to set
            // options on, and the record stays unopened.
            if (handle == nullptr) {
                return;
            }
            // The handle is stored before the options are set, so that a refusal of the options
            // does not lose the open table; the next call finds it and goes straight to the
            // options.
            record->set_handle(handle);
        }
        const int count = record->get_user_option_count();
        if (count == 0) {
            return;
        }
        std::vector<QByteArray> values(static_cast<size_t>(count));
        // The copies share one block of zero bytes until data() is called below, which gives each
        // message a buffer of its own. Using constData() there would make all messages write to
        // the same memory.
        std::vector<QByteArray> messages(static_cast<size_t>(count), QByteArray(PLUGIN_MESSAGE_SIZE, '\0'));
        std::vector<char*> value_pointers;
        std::vector<char*> message_pointers;
        for (int i = 0; i < count; ++i) {
            std::string stored;
            int type = 0;
            // An option that cannot be read keeps an empty value but still takes its place, so
            // that the later values stay at their own positions.
            if (record->get_user_option(i, nullptr, &stored, &type, nullptr)) {
                // The resolved name serves this call alone. The record keeps the stored text, so a
                // relative name stays relative in the document.
                values[static_cast<size_t>(i)] =
                    option_for_plugin(m_tx_session, QByteArray(stored.c_str()), type);
            }
            value_pointers.push_back(values[static_cast<size_t>(i)].data());
            message_pointers.push_back(messages[static_cast<size_t>(i)].data());
        }
        // Both vectors have their final size by now, so the collected pointers hold during the
        // call. The messages are looked at afterwards whether or not the call succeeded.
        if (plugin->plugin_set_user_options(handle, value_pointers.data(), count, message_pointers.data(),
                                            PLUGIN_MESSAGE_SIZE) != 0) {
            show_plugin_error_msg(plugin_name);
            result = false;
        }
        // The stored settings are not the user's doing now (a session opens, a log is
        // shown): what the plug-in says of them goes to the Messages pane, and the
        // table works without them (a missing program file leaves addresses).
        for (const QByteArray& message : messages) {
            if (message.constData()[0] != '\0') {
                MSG_W posted;
                posted.fill_args("Plug-in \"%1!s!\", table \"%2!s!\": %3!s!/WKARV_PLUGIN_OPTION_NOT_APPLIED",
                                 record->get_plugin_name(), record->get_table_name(), message.constData());
                posted.post();
            }
        }
    });
    return result;
}

// Two passes: the first hands the values to the plug-ins and collects their messages, the second
// writes the values into the records. A refusal makes the result false but stops neither pass, so
// refused values are stored too.
bool KARV_TX_MANAGER::set_plugin_user_options(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list)
{
    bool result = true;
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        KARV_PLUGIN_LIBRARY* plugin = plugin_map.value(s->plugin_name);
        const int count = static_cast<int>(s->user_options.size());
        // A structure without options, plug-in or record is not sent. The second pass still writes
        // its options if it has a record, which also clears options that were removed.
        if (plugin == nullptr || count == 0 || s->plugin_record == nullptr) {
            continue;
        }
        std::vector<QByteArray> resolved;
        std::vector<char*> values;
        std::vector<char*> messages;
        // Room is reserved so that the elements stay in place while values gathers pointers to
        // their bytes.
        resolved.reserve(s->user_options.size());
        for (KARV_PLUGIN_USER_OPTION* option : s->user_options) {
            // The plug-in writes straight into the option's own message, so the buffer must be
            // full size and zeroed before its pointer is taken.
            option->message = QByteArray(PLUGIN_MESSAGE_SIZE, '\0');
            resolved.push_back(option_for_plugin(m_tx_session, option->value, option_type_code(option->type)));
            values.push_back(resolved.back().data());
            messages.push_back(option->message.data());
        }
        if (plugin->plugin_set_user_options(s->plugin_record->get_handle(), values.data(), count, messages.data(),
                                            PLUGIN_MESSAGE_SIZE) != 0) {
            show_plugin_error_msg(s->plugin_name);
            result = false;
        }
        // The buffers keep the plug-in's answer as text.
        for (KARV_PLUGIN_USER_OPTION* option : s->user_options) {
            // The copy ends at the first zero byte. With a PATH_MAX of 4096 the buffer has 17408
            // bytes (4 * 4096 + 1024); an answer of 20 characters leaves 20, and no answer leaves
            // an empty message.
            option->message = QByteArray(option->message.constData());
        }
    }
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        if (s->plugin_record == nullptr) {
            continue;
        }
        s->plugin_record->clear_user_options();
        // What is stored is the value as entered, not the resolved one used above, so the session
        // can still be moved together with its files.
        for (const KARV_PLUGIN_USER_OPTION* option : s->user_options) {
            s->plugin_record->add_user_option(option->name.toLocal8Bit().constData(), option->value.constData(),
                                              option_type_code(option->type),
                                              option->description.toLocal8Bit().constData());
        }
    }
    return result;
}

bool KARV_TX_MANAGER::get_plugin_mnemonic(QString* out, const char* bus_data, int row, WEND_TX_SIGNAL_NODES* list)
{
    // With no list given, the row is one of the current nodes and its type is checked first. With
    // a list, the check is left to the record: a row without one gives false below.
    if (list == nullptr) {
        WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
        KARV_ASSERT_TEXT(get_node_group_display_type(row, &type, -1), "return_value");
        if (type != WEND_GTYPE_PLUGIN) {
            return false;
        }
        list = current_nodes();
    }
    WEND_DATA_PLUGIN* record = list->get_node_plugin(row);
    KARV_PLUGIN_LIBRARY* plugin = record ? loaded_plugin(record->get_plugin_name()) : nullptr;
    if (plugin == nullptr) {
        return false;
    }
    char buffer[PLUGIN_BUFFER_SIZE] = {};
    // A failure is returned without a message box. set_view_log comes through here for each
    // sample, and a box would come up as often. *out is written only on success.
    if (plugin->plugin_get_display_mnemonic(record->get_handle(), buffer, PLUGIN_BUFFER_SIZE, bus_data) != 0) {
        return false;
    }
    buffer[PLUGIN_BUFFER_SIZE - 1] = '\0';
    *out = QString::fromLocal8Bit(buffer);
    return true;
}

// With a list, the symbol is worked out afresh from a session table or the plug-in; without one,
// it is read from tables that are already filled. True with *symbol untouched means that there was
// no table to look in, so callers set it beforehand.
bool KARV_TX_MANAGER::get_node_mnemonics_symbol(int row, const QString& value, QString* symbol,
                                                WEND_TX_SIGNAL_NODES* list)
{
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_MNEMONICS* tables = data ? data->get_mnemonics() : nullptr;
    const QByteArray bits = value.toLocal8Bit();
    const WEND_DATA_MNEMONICS_TABLE* table = nullptr;
    if (list) {
        // A stored plug-in group may lack its record: it has no symbol.
        if (!find_group_session_table(this, row, list, &table)) {
            return false;
        }
        // The group names a table that the session does not hold, so the plug-in answers. A
        // session table of that name would have gone first.
        if (table == nullptr) {
            return get_plugin_mnemonic(symbol, bits.constData(), row, list);
        }
    } else {
        WEND_TX_SIGNAL_NODES* nodes = current_nodes();
        if (WEND_DATA_PLUGIN* record = nodes->get_node_plugin(row)) {
            const int key = record->get_static_table_id();
            // With an id of -1 there is no static table to look up for this group, which counts as
            // success without a symbol.
            if (key == -1) {
                return true;
            }
            // For a plug-in group the view reads the table that set_view_log filled in the log, so
            // showing a value does not call the plug-in.
            table = m_data_log ? m_data_log->get_static_plugin_mnemonics_table(key) : nullptr;
        } else {
            QString table_name;
            get_node_mnemonics_table_name(row, &table_name, nullptr);
            table = tables && !table_name.isEmpty() ? tables->find_table(table_name.toLocal8Bit().constData())
                                                    : nullptr;
        }
        if (table == nullptr) {
            return true;
        }
    }
    // A value that the table does not list gives an empty symbol and still true.
    const char* found = table->get_first_symbol(bits.constData());
    *symbol = found ? QString::fromLocal8Bit(found) : QString();
    return true;
}

bool KARV_TX_MANAGER::get_plugin_mnemonic_table_name_menu_string(QString* out, int row, WEND_TX_SIGNAL_NODES* list)
{
    if (list == nullptr) {
        WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
        KARV_ASSERT_TEXT(get_node_group_display_type(row, &type, -1), "return_value");
        if (type != WEND_GTYPE_PLUGIN) {
            return false;
        }
        list = current_nodes();
    }
    const WEND_DATA_PLUGIN* record = table_record(list, row);
    // A table named opcode with 32 nodes reads "opcode : width = 32" in the menu. A record that
    // names no table gives false and leaves *out alone.
    if (record == nullptr) {
        return false;
    }
    *out = QStringLiteral("%1 : width = %2")
               .arg(QString::fromLocal8Bit(record->get_table_name()))
               .arg(record->get_node_count());
    return true;
}

bool KARV_TX_MANAGER::get_plugin_mnemonic_width(int* out, int row)
{
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    KARV_ASSERT_TEXT(get_node_group_display_type(row, &type, -1), "return_value");
    if (type != WEND_GTYPE_PLUGIN) {
        return false;
    }
    // The width is the node count stored in the record, not a count of the member rows that stand
    // under the group now.
    const WEND_DATA_PLUGIN* record = table_record(current_nodes(), row);
    if (record == nullptr) {
        return false;
    }
    *out = record->get_node_count();
    return true;
}

// The reverse of get_plugin_mnemonic: text goes in and the trigger pattern comes out. An instance
// of -1 means the current trigger; other numbers are looked up in the session, which must then
// exist.
bool KARV_TX_MANAGER::get_plugin_trigger(QString* pattern, const char* text, int row, int instance)
{
    WEND_TX_TRIGGER* trigger = instance == -1 ? m_tx_trigger : m_tx_session->get_trigger_at(instance);
    KARV_ASSERT_TEXT(trigger != NULL, "return_value");
    const int type = trigger->get_node_group_display_type(row);
    KARV_ASSERT_TEXT(type != WEND_GTYPE_INVALID, "return_value");
    if (type != WEND_GTYPE_PLUGIN) {
        return false;
    }
    WEND_DATA_PLUGIN* record = trigger->get_node_plugin(row);
    KARV_PLUGIN_LIBRARY* plugin = record ? loaded_plugin(record->get_plugin_name()) : nullptr;
    if (plugin == nullptr) {
        return false;
    }
    char buffer[PLUGIN_BUFFER_SIZE] = {};
    // Unlike the symbol lookup, a failure here shows the plug-in's message. *pattern keeps its old
    // content in that case.
    if (plugin->plugin_get_trigger_data(record->get_handle(), buffer, PLUGIN_BUFFER_SIZE, text) != 0) {
        show_plugin_error_msg(QString::fromLocal8Bit(record->get_plugin_name()));
        return false;
    }
    buffer[PLUGIN_BUFFER_SIZE - 1] = '\0';
    *pattern = QString::fromLocal8Bit(buffer);
    return true;
}

bool KARV_TX_MANAGER::get_plugin_trigger_condition_symbol(QString* out, int row, int level, int instance)
{
    WEND_TX_TRIGGER* trigger = instance == -1 ? m_tx_trigger : m_tx_session->get_trigger_at(instance);
    KARV_ASSERT_TEXT(trigger != NULL, "return_value");
    if (trigger->get_node_group_display_type(row) != WEND_GTYPE_PLUGIN) {
        return false;
    }
    WEND_DATA_PLUGIN* record = trigger->get_node_plugin(row);
    if (record == nullptr) {
        return false;
    }
    // Levels -3 to -1 carry no symbol of the record: the call succeeds and leaves *out as it was.
    // From 0 up, the level is the index of a stored symbol, and a missing one gives empty text.
    if (level < 0) {
        KARV_ASSERT_TEXT(level >= -3 && level <= -1, "nTriggerLevel >= -3 && nTriggerLevel <= -1");
        return true;
    }
    const char* symbol = record->get_trigger_symbol(level);
    *out = symbol ? QString::fromLocal8Bit(symbol) : QString();
    return true;
}

// Tells the plug-in to refresh the table behind this row's handle. Static tables already filled in
// a log are not touched here; set_view_log fills those.
bool KARV_TX_MANAGER::refresh_plugin_mnemonics(int row, WEND_TX_SIGNAL_NODES* list)
{
    KARV_ASSERT_TEXT(list != NULL, "list != NULL");
    WEND_DATA_PLUGIN* record = list->get_node_plugin(row);
    KARV_PLUGIN_LIBRARY* plugin = record ? loaded_plugin(record->get_plugin_name()) : nullptr;
    if (plugin == nullptr) {
        return false;
    }
    if (plugin->plugin_refresh_display_mnemonics(record->get_handle()) != 0) {
        show_plugin_error_msg(QString::fromLocal8Bit(record->get_plugin_name()));
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------
// Activating a data log

void KARV_TX_MANAGER::set_view_log(int instance, WEND_DATA_LOG* log)
{
    KARV_ASSERT_TEXT(instance >= 0, "instance_index >= 0");
    KARV_ASSERT_TEXT(log != NULL, "log != NULL");
    KARV_ASSERT_TEXT(m_tx_session != NULL, "return_value");
    // The depth and the waves below are asked for by instance and not by log, so the log has to be
    // the active one of its instance first.
    m_tx_session->set_active_log(instance, log);
    const bool power_up_shown = m_tx_session->is_power_up_view(m_current_instance_index);
    // The cache is refreshed when the log belongs to the instance on view, or to the one before it
    // while the power-up view is shown. With instance 3 current in that view, a new log for
    // instance 2 also refreshes it.
    if (instance == m_current_instance_index ||
        (instance == m_current_instance_index - 1 && (m_tx_trigger || m_tx_signals) && power_up_shown)) {
        refresh_tx_cache();
    }
    update_modified_flag();
    int depth = 0;
    get_data_sample_depth(&depth, instance);
    WEND_TX_SIGNAL_SET* signal_set = m_tx_session->get_signal_set_at(instance);
    KARV_ASSERT_TEXT(signal_set != NULL, "signal_set != NULL");
    for (int row = 0; row < signal_set->get_node_count(); ++row) {
        WEND_DATA_PLUGIN* record = signal_set->get_node_group_display_type(row) == WEND_GTYPE_PLUGIN
                                       ? table_record(signal_set, row)
                                       : nullptr;
        // A stored plug-in group may lack its record: it has no table to fill.
        if (record == nullptr) {
            continue;
        }
        // Without its plug-in, and without a session table in its place, nothing can
        // rebuild the texts: the log keeps those it holds.
        const WEND_DATA_MNEMONICS_TABLE* in_place = nullptr;
        // Both parts of the test are needed: find_group_session_table returns true for a group
        // that names a table even when the session lacks it.
        if (loaded_plugin(record->get_plugin_name()) == nullptr &&
            !(find_group_session_table(this, row, signal_set, &in_place) && in_place != nullptr)) {
            continue;
        }
        int members = 0;
        // Members are the unbroken run of member rows after the group. For a group in row 4 with
        // members in rows 5 to 12 the count is 8. The loop also stops at the end of the list, so a
        // group in the last row has 0.
        while (row + members + 1 < signal_set->get_node_count()) {
            const int kind = signal_set->get_node_display_type(row + members + 1);
            if (kind != WEND_NTYPE_MEMBER && kind != WEND_NTYPE_LAST_MEMBER) {
                break;
            }
            ++members;
        }
        KARV_WAVE_ROWS rows(members, depth);
        bool filled = true;
        for (int m = 0; m < members && filled; ++m) {
            // Sample -1 asks for all samples, so each row must hold depth values. get_wave casts
            // the pointer back to char, which is why the cast here is possible.
            filled = get_wave(row + 1 + m, reinterpret_cast<bool*>(rows.rows[m]), -1, true, instance);
        }
        // One member that cannot be read, such as one without a connected wire, drops the whole
        // group. This comes before the table is created, so the log's earlier table stays as it
        // is.
        if (!filled) {
            continue;
        }
        // The record's static table id ties the two sides together: the view later passes the same
        // id to the log to find this table.
        WEND_DATA_MNEMONICS_TABLE* table =
            log->create_static_plugin_mnemonics_table(members, record->get_static_table_id());
        if (table == nullptr) {
            continue;
        }
        // The table is keyed by the value as the view reads it: in the group's bit order.
        const bool lsb_to_msb = signal_set->get_node_lsb_to_msb(row);
        for (int sample = 0; sample < depth; ++sample) {
            KARV_NUMBER number(rows, sample);
            // The bit order is set before the text is made, since the text is the key. Another
            // order would file the symbol under a value that the view does not ask for.
            number.m_lsb_to_msb = lsb_to_msb;
            const QString bits = QString::fromLatin1(number.to_binary_text(false, -1));
            QString symbol;
            // Passing signal_set makes the lookup use the session table or the plug-in. With a
            // null list it would read the static table that is being filled here.
            if (!get_node_mnemonics_symbol(row, bits, &symbol, signal_set)) {
                symbol.clear();
            }
            const QByteArray bits8 = bits.toLocal8Bit();
            // A value is entered once, at its first sample with a symbol. A log of 1024 samples
            // holding three different values gives at most three entries; values without a symbol
            // are left out.
            if (!symbol.isEmpty() && table->get_first_symbol(bits8.constData()) == nullptr) {
                table->add_entry(symbol.toLocal8Bit().constData(), bits8.constData());
            }
        }
    }
    // Called once after all rows, also when no group was filled.
    log->end_post_acq_processing();
}

// Keeps relative file options pointing at the same files when the session goes from one file name
// to another. From /a/s to /b/s, the value prog stands for /a/prog and is rewritten to name that
// file as seen from /b.
void KARV_TX_MANAGER::rebase_plugin_file_options(const char* from_file, const char* to_file)
{
    if (m_tx_session == nullptr || from_file == nullptr || *from_file == '\0' || to_file == nullptr ||
        *to_file == '\0') {
        return;
    }
    const QDir from = QFileInfo(QString::fromLocal8Bit(from_file)).absoluteDir();
    const QDir to = QFileInfo(QString::fromLocal8Bit(to_file)).absoluteDir();
    // Within one folder the relative names hold as they are, so a plain renaming changes no
    // record.
    if (from == to) {
        return;
    }
    // Outside an edit action: the rows change without an undo step, as the file is the same.
    for_each_plugin_record(m_tx_session, [&](WEND_DATA_PLUGIN* record) {
        // The work is done on a copy, because the record offers clearing and adding but no change
        // of a single value here.
        std::vector<WEND_DATA_PLUGIN::USER_OPTION> options = record->user_options();
        bool moved = false;
        for (WEND_DATA_PLUGIN::USER_OPTION& option : options) {
            const QString value = QString::fromLocal8Bit(option.value.c_str());
            // Absolute names, empty values and options of other types are kept as they are; they
            // do not depend on the session's folder.
            if (option.type == 2 && !value.isEmpty() && QFileInfo(value).isRelative()) {
                const QString file = fio_full_qpath(value, from.path());
                option.value = FIO_PATH(QFile::encodeName(file).toStdString())
                                   .get_relative_to(FIO_PATH(QFile::encodeName(to.path()).toStdString()));
                moved = true;
            }
        }
        // A record without a moved file is not rewritten.
        if (!moved) {
            return;
        }
        // All options are added again in their old order, the unchanged ones too, as the plug-in
        // takes values by position.
        record->clear_user_options();
        for (const WEND_DATA_PLUGIN::USER_OPTION& option : options) {
            record->add_user_option(option.name.c_str(), option.value.c_str(), option.type, option.description.c_str());
        }
    });
}
