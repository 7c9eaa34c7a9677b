#pragma once

#include "wend_data_instance.h"
#include "wend_data_keyed_values.h"
#include "wend_data_mnemonics.h"
#include "wend_data_named_list.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

// The stored content of one analyzer session document, without undo.
class WEND_DATA_SESSION
{
public:
    explicit WEND_DATA_SESSION(const char* name = nullptr);
    ~WEND_DATA_SESSION();

    // The file path of a session read or saved, else the name it was created with.
    const char* get_name() const { return m_name.c_str(); }
    void set_name(const char* name) { m_name = name ? name : ""; }
    // Whether the session was read from or saved to a file, which its name then gives; false
    // for a new session, whose name is only its title: a file of that name is not its own.
    bool has_file() const { return m_has_file; }
    // The session now stands for the file it was read from or saved to.
    void set_file_name(const char* path)
    {
        set_name(path);
        m_has_file = true;
    }

    int get_num_instances() const { return m_instances.size(); }
    WEND_DATA_INSTANCE* get_instance_at(int index) const { return m_instances.at(index); }
    int get_instance_index(const WEND_DATA_INSTANCE* instance) const { return m_instances.index_of(instance); }
    WEND_DATA_INSTANCE* find_instance(const char* name) const { return m_instances.find(name); }
    // The signal set whose data wires are the log's signals: its trigger's, or for an
    // instance's temporary log (which no trigger lists) that instance's global one; null
    // for a log of no instance of the session.
    WEND_DATA_SIGNAL_SET* find_log_signal_set(const WEND_DATA_LOG* log) const;
    // How many node indices a hub has: no more instances fit on one hub. A node is its hub
    // and its index: instances on different hubs never share one.
    static constexpr unsigned NODE_COUNT = WEND_DATA_NODE_INFO::MAX_NODE_INDEX + 1;
    // The hub a new instance is on, as its node information starts.
    static constexpr unsigned NEW_INSTANCE_HUB = 0;
    enum class CREATE_REFUSAL { NONE, NAME_TAKEN, NO_FREE_NODE };
    // A bare instance (no signal set yet); a null or empty name picks a free one, an existing name fails.
    // Its node index is the highest no other instance of its hub has; with none free it
    // fails. refusal, when given, says why it failed.
    WEND_DATA_INSTANCE* create_lumascope_instance(const char* name, CREATE_REFUSAL* refusal = nullptr);
    // Whether one more instance would have a node of its own.
    bool has_free_node() const { return highest_free_node_index(taken_node_indices(NEW_INSTANCE_HUB)) >= 0; }
    // An instance as a file stores it, at node 0 until its reader sets the stored node; once
    // all are read, give_shared_nodes_their_own.
    WEND_DATA_INSTANCE* create_read_instance(const char* name);
    // An instance whose node (hub and index) one before it in the list has takes the highest
    // index no instance of its hub has; false, with nothing changed, when a hub has more
    // instances than nodes.
    bool give_shared_nodes_their_own();
    // The hub with the most instances, and how many it has (hub 0 and none for no instance).
    struct HUB_LOAD
    {
        unsigned hub = 0;
        int instances = 0;
    };
    HUB_LOAD fullest_hub() const;
    // What the last give_shared_nodes_their_own changed, in the list's order.
    struct MOVED_NODE
    {
        std::string instance;
        std::string shared_with;
        unsigned stored;
        unsigned given;
    };
    const std::vector<MOVED_NODE>& get_moved_nodes() const { return m_moved_nodes; }
    // Takes an instance out of the list (the caller keeps it alive) and puts one back.
    std::unique_ptr<WEND_DATA_INSTANCE> detach_instance(WEND_DATA_INSTANCE* instance);
    void attach_instance(int index, std::unique_ptr<WEND_DATA_INSTANCE> instance);

    WEND_DATA_KEYED_VALUES& get_global_data() { return m_global_data; }
    const WEND_DATA_KEYED_VALUES& get_global_data() const { return m_global_data; }
    WEND_DATA_MNEMONICS* get_mnemonics() { return &m_mnemonics; }
    const WEND_DATA_MNEMONICS* get_mnemonics() const { return &m_mnemonics; }

    bool is_gui_logging_enabled() const { return m_gui_logging; }
    // Sessions of the newer transaction generation group nodes differently; ours are not.
    bool is_tx_gen2() const { return m_tx_gen2; }
    void set_tx_gen2(bool gen2) { m_tx_gen2 = gen2; }
    void set_gui_logging(bool enabled) { m_gui_logging = enabled; }

    // A stripped file was cut down after a compilation and remembers the name it had before.
    bool is_stripped_version() const { return m_stripped; }
    const char* get_original_name() const { return m_original_name.c_str(); }
    void set_stripped_version(bool stripped, const char* original_name);

    // The JTAG hardware (cable) and device the session acquires through; empty when none
    // was chosen.
    const char* get_jtag_chain_name() const { return m_jtag_chain_name.c_str(); }
    void set_jtag_chain_name(const char* name) { m_jtag_chain_name = name ? name : ""; }
    const char* get_jtag_device_name() const { return m_jtag_device_name.c_str(); }
    void set_jtag_device_name(const char* name) { m_jtag_device_name = name ? name : ""; }
    // The programming file the device is programmed with; empty when none was chosen.
    const char* get_glm_file_name() const { return m_glm_file_name.c_str(); }
    void set_glm_file_name(const char* name) { m_glm_file_name = name ? name : ""; }

    // A programming file kept in the session: its name, its bytes and the analyzer
    // instance keys read from it (absent when it was embedded without them).
    struct EMBEDDED_GLM
    {
        std::string name;
        std::string bytes;
        bool has_id_crc = false;
        std::string id_crc;
    };
    // Largest programming file a session keeps.
    static constexpr size_t MAX_EMBEDDED_GLM_BYTES = 64u << 20;
    std::vector<EMBEDDED_GLM>& get_embedded_glm_files() { return m_embedded_glm_files; }
    const std::vector<EMBEDDED_GLM>& get_embedded_glm_files() const { return m_embedded_glm_files; }

private:
    std::bitset<NODE_COUNT> taken_node_indices(unsigned hub) const;
    static int highest_free_node_index(const std::bitset<NODE_COUNT>& taken);

    std::string m_name;
    bool m_has_file = false;
    WEND_DATA_NAMED_LIST<WEND_DATA_INSTANCE> m_instances;
    WEND_DATA_KEYED_VALUES m_global_data;
    WEND_DATA_MNEMONICS m_mnemonics;
    bool m_gui_logging = false;
    bool m_stripped = false;
    bool m_tx_gen2 = false;
    std::string m_original_name;
    std::string m_jtag_chain_name;
    std::string m_jtag_device_name;
    std::string m_glm_file_name;
    std::vector<EMBEDDED_GLM> m_embedded_glm_files;
    std::vector<MOVED_NODE> m_moved_nodes;
};
