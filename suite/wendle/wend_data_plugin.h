#pragma once

#include <string>
#include <utility>
#include <vector>

class WEND_TX_SIGNAL_NODES;

// The plug-in record of a group row shown through a plug-in table (group display type 12):
// the plug-in and table it is opened in, its member count, the user and internal options
// handed back on reopening, the key of its static table in a data log, and the symbol text
// per trigger level from which the group's bit conditions were made (for the normal and the
// power-up trigger). The record lives in the row and moves with it. A record reached
// through a node list writes through that list, so its changes are undone. The table
// handle belongs to the running plug-in and is neither saved nor undone.
class WEND_DATA_PLUGIN
{
public:
    static constexpr int LEVELS = 10;

    struct USER_OPTION
    {
        std::string name;
        std::string value;
        int type = 0; // 0 text, 1 number, 2 file
        std::string description;
        bool operator==(const USER_OPTION& o) const
        {
            return name == o.name && value == o.value && type == o.type && description == o.description;
        }
    };
    using INTERNAL_OPTION = std::pair<std::string, std::string>;

    void set_plugin_name(const char* name);
    void set_table_name(const char* name);
    void set_node_count(int count);
    void clear_user_options();
    void add_user_option(const char* name, const char* value, int type, const char* description);
    void clear_internal_options();
    void add_internal_option(const char* name, const char* value);
    void set_handle(void* handle) { m_handle = handle; }

    const char* get_plugin_name() const { return m_plugin_name.c_str(); }
    const char* get_table_name() const { return m_table_name.c_str(); }
    int get_node_count() const { return m_node_count; }
    int get_user_option_count() const { return static_cast<int>(m_user_options.size()); }
    bool get_user_option(int i, std::string* name, std::string* value, int* type, std::string* description) const;
    int get_internal_option_count() const { return static_cast<int>(m_internal_options.size()); }
    bool get_internal_option(int i, std::string* name, std::string* value) const;
    void* get_handle() const { return m_handle; }
    // Key of the group's static plug-in table in a data log; -1 until the record names a table.
    int get_static_table_id() const { return m_static_table_id; }

    // The symbol of the level ("" when none); null for a level out of range.
    const char* get_trigger_symbol(int level) const;
    // True when the stored symbol changed; a null symbol clears it.
    bool set_trigger_symbol(int level, const char* symbol);

    bool same_content(const WEND_DATA_PLUGIN& o) const;
    // Stored symbols of either trigger (kind 1 the power-up one), as the file keeps them.
    const std::string& stored_symbol(int kind, int level) const { return m_symbols[kind][level]; }
    void store_symbol(int kind, int level, const std::string& symbol) { m_symbols[kind][level] = symbol; }
    // The saved fields, as the file keeps them.
    const std::vector<USER_OPTION>& user_options() const { return m_user_options; }
    const std::vector<INTERNAL_OPTION>& internal_options() const { return m_internal_options; }
    void store(const std::string& plugin, const std::string& table, int count, int static_id)
    {
        m_plugin_name = plugin;
        m_table_name = table;
        m_node_count = count;
        m_static_table_id = static_id;
    }
    void store_user_option(const USER_OPTION& option) { m_user_options.push_back(option); }
    void store_internal_option(const INTERNAL_OPTION& option) { m_internal_options.push_back(option); }
    bool has_table() const { return !m_plugin_name.empty() || !m_table_name.empty(); }

    // Ties the record to the list row it was reached through and to the trigger kind asking.
    void bind(WEND_TX_SIGNAL_NODES* owner, int row, bool power_up) const
    {
        m_owner = owner;
        m_row = row;
        m_power_up = power_up;
    }

private:
    // Applies the change to the row's record through the list (recorded), or to this one.
    void write(void (*apply)(WEND_DATA_PLUGIN&, const void*), const void* arg);

    std::string m_symbols[2][LEVELS];
    std::string m_plugin_name;
    std::string m_table_name;
    int m_node_count = 0;
    std::vector<USER_OPTION> m_user_options;
    std::vector<INTERNAL_OPTION> m_internal_options;
    int m_static_table_id = -1;
    // Not content: the running plug-in's handle, and where the record was last reached from.
    void* m_handle = nullptr;
    mutable WEND_TX_SIGNAL_NODES* m_owner = nullptr;
    mutable int m_row = -1;
    mutable bool m_power_up = false;
};

// The editable layer reaches the same record.
typedef WEND_DATA_PLUGIN WEND_TX_NODE_PLUGIN;
