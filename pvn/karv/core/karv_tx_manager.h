// The editor manager: one per editor window (or one without a window for the wizard).
// It holds the open analyzer session and the active instance's objects, the user
// settings, the action table and the edit protocol through which every change of the
// document goes: one undoable action per change and the `updated` broadcast.
#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "crum_flow_control.h"
#include "core/karv_acq_status.h"
#include "core/karv_enum.h"
#include "core/karv_frame_services.h"
#include "core/karv_internal_error.h"
#include "core/karv_saved_text.h"
#include "jesp_control.h"
#include "malq_action.h"
#include "malq_instance_name.h"
#include "plinth.h"
#include "wend_data_acquisition.h"
#include "wend_data_node_types.h"
#include "wend_data_trigger_in_out.h"
#include "wend_data_trigger_level_type.h"

class QAction;
class KARV_FRAME_WND;
class KARV_STATE_MACHINE_OBJECT;
struct KARV_STATE_MACHINE_ERROR;
struct KARV_RUN_LOG;
typedef int KARV_STATE_TYPE;
class KARV_LAYOUT_WIDGET;
class KARV_OBJECT;
class KARV_TRIGGER_OBJECT;
class CRAN_INSTANCE_NAME;
class MOXN_PARTITION;
class LARQ_DIALOG;
class WEND_TX_SESSION;
class WEND_TX_INSTANCE;
class WEND_TX_SIGNAL_SET;
class WEND_TX_TRIGGER;
class WEND_DATA_INSTANCE;
class WEND_TX_SIGNAL_NODES;
class CRAN_INSTANCE_NAME;
class CRAN_NAMESPACE;
class MOXN_PARTITION;
class WEND_DATA_LOG;
class WEND_DATA_PLUGIN;
class WEND_TX_TRIGGER_IN_INTERFACE;
class WEND_TX_TRIGGER_OUT_INTERFACE;
struct KARV_PLUGIN_LIBRARY;
struct KARV_PLUGIN_USER_OPTION;
struct KARV_PLUGIN_TABLE_NODES;
struct PLUGIN_MNEMONIC_TABLE;

// Set while a pane refills its widgets from the model: the guarded setters then return
// at once, so that widget signals of a programmatic refill are not taken for user edits.
extern bool g_updating;

class KARV_TX_MANAGER : public QObject {
    Q_OBJECT
public:
    // The editor's copy of one plug-in table, made for one command.
    struct KARV_PLUGIN_STRUCT {
        KARV_PLUGIN_STRUCT() = default;
        // Deletes the options and the node group, and the internal options it owns.
        ~KARV_PLUGIN_STRUCT();
        KARV_PLUGIN_STRUCT(const KARV_PLUGIN_STRUCT&) = delete;
        KARV_PLUGIN_STRUCT& operator=(const KARV_PLUGIN_STRUCT&) = delete;

        QString plugin_name;
        QString table_name;
        std::vector<KARV_PLUGIN_USER_OPTION*> user_options;
        std::vector<std::pair<const char*, const char*>> internal_options;
        KARV_PLUGIN_TABLE_NODES* table_nodes = nullptr;
        WEND_DATA_PLUGIN* plugin_record = nullptr;
        // The plug-in's handle of the table opened for the record; it finds the record again
        // after rows moved.
        void* plugin_handle = nullptr;
        // The internal options are own copies (get_plugin_struct), not the plug-in's storage.
        bool owns_internal_options = false;
    };
    typedef QList<KARV_PLUGIN_STRUCT*> KARV_PLUGIN_STRUCT_LIST;

    // frame: the editor window that owns the manager; null for the wizard's manager.
    explicit KARV_TX_MANAGER(KARV_FRAME_WND* frame);
    ~KARV_TX_MANAGER() override;

    virtual std::string get_help_prefix() const;

    // --- user settings -------------------------------------------------------------
    // Reads the 22 display and print settings; a missing setting keeps its value.
    void cfg_initialize_user_registry_settings();

    static bool cfg_show_duplicate_buttons() { return m_cfg_show_duplicate_buttons; }
    static bool cfg_link_groups() { return m_cfg_link_groups; }
    static bool cfg_link_properties() { return m_cfg_link_properties; }
    static bool cfg_link_order() { return m_cfg_link_order; }
    static bool cfg_link_mnemonics() { return m_cfg_link_mnemonics; }
    static bool cfg_auto_recompile() { return m_cfg_auto_recompile; }
    static bool cfg_show_horz_grid() { return m_cfg_show_horz_grid; }
    static int cfg_inter_line_spacing() { return m_cfg_inter_line_spacing; }
    static bool cfg_msb_first() { return m_cfg_msb_first; }
    static bool cfg_show_leading_zeroes() { return m_cfg_show_leading_zeroes; }
    static bool cfg_show_vert_grid() { return m_cfg_show_vert_grid; }
    static bool cfg_show_time_bars() { return m_cfg_show_time_bars; }

    bool cfg_align_left() const { return m_align_left; }
    void set_cfg_align_left(bool align_left) { m_align_left = align_left; }
    bool get_state_display_mode() const { return m_state_display_mode; }

    int get_row_pp() const { return m_row_pp; }
    void set_row_pp(int rows) { m_row_pp = rows; }
    int get_column_pp() const { return m_column_pp; }
    void set_column_pp(int columns) { m_column_pp = columns; }
    int get_pages_wide() const { return m_pages_wide; }
    void set_pages_wide(int pages) { m_pages_wide = pages; }
    int get_pages_tall() const { return m_pages_tall; }
    void set_pages_tall(int pages) { m_pages_tall = pages; }
    int get_page_fit_type() const { return m_page_fit_type; }
    void set_page_fit_type(int type) { m_page_fit_type = type; }
    int get_name_width() const { return m_name_width; }
    void set_name_width(int width) { m_name_width = width; }
    bool get_show_alias() const { return m_show_alias; }
    void set_show_alias(bool show) { m_show_alias = show; }
    bool get_show_type() const { return m_show_type; }
    void set_show_type(bool show) { m_show_type = show; }

    // --- action table --------------------------------------------------------------
    // The manager's one action of the id, made on first request (data applies then only).
    QAction* get_action(MALQ_ACTION_ENUM id, const QVariant& data = QVariant());
    // Enters an action made elsewhere under the id (not owned), replacing an earlier one.
    void insert_action(MALQ_ACTION_ENUM id, QAction* action);
    void enable_action(MALQ_ACTION_ENUM id, bool enable);

    // --- accessors -----------------------------------------------------------------
    WEND_TX_SESSION* get_session() const { return m_tx_session; }
    WEND_TX_SESSION* get_tx_session() const { return m_tx_session; }
    WEND_TX_INSTANCE* get_tx_instance() const { return m_tx_instance; }
    WEND_TX_SIGNAL_SET* get_signals() const { return m_tx_signals; }
    WEND_TX_TRIGGER* get_trigger_object() const { return m_tx_trigger; }
    WEND_DATA_LOG* get_data_log() const { return m_data_log; }
    KARV_FRAME_WND* get_frame_wnd() const { return m_frame_wnd; }
    // Tells the user, in the Undo (redo: Redo) item's status tip and the status bar, why it is
    // greyed though steps are kept; an empty text takes it away.
    void show_replay_reason(bool redo, const QString& text);
    // Neither Undo nor Redo waits on an instance (the canvas's own steps, no session).
    void clear_replay_reasons();
    // The instance entries' names in order (a power-up view's is its instance's).
    QStringList instance_names() const;
    // The services of the frame window (core/karv_frame_services.h); null for the wizard.
    KARV_FRAME_SERVICES* get_frame_services() const { return karv_frame_services(m_frame_wnd); }
    // The window's layout; the internal error "this->m_layout_widget != NULL" when none
    // was stored (karv_tx_manager_layout.cpp).
    KARV_LAYOUT_WIDGET* get_layout_widget() const;
    void set_layout_widget(KARV_LAYOUT_WIDGET* layout) { m_layout_widget = layout; }
    int get_current_instance_index() const { return m_current_instance_index; }
    // Makes the instance of the index (-1: none) the active one and re-reads the cache.
    void set_instance(int index);

    // --- instances (window/karv_tx_manager_instances.cpp) ---------------------------
    // The current instance's name; null without one.
    const char* get_instance() const;
    // The instance's name; expanded receives its captured-data tree state when given.
    const char* get_instance_name_at(int instance, bool* expanded) const;
    // The session's entries while an instance is current, else 0.
    int get_num_instances() const;
    bool instance_is_enabled(int instance) const;
    // The first instance of that name becomes the active one; an unknown name changes nothing.
    void set_instance(const QString& name);
    // The enable flag directly, without undo or modified mark.
    void set_instance_enabled(int instance, bool enabled);
    // A new instance named by the data model becomes the active one; false when refused.
    bool add_instance();
    void set_int_state(int instance, const char* key, int value);
    void set_int_state(const char* key, int value);
    // Window state of hosts kept in the session: a (width, height) pair, or 1 or 0.
    void set_size_state(const char* key, QSize size);
    void set_visible_state(const char* key, bool visible);
    // Reads "active instance" and "lock mode" as opening a file does; true.
    bool load_active_instance_tab();
    // The device was programmed: the design starts anew with the power-up trigger of every
    // enabled instance that has one armed; the Instance Manager pane follows their statuses.
    void program();
    // Program Device ended, whatever its outcome: the Instance Manager pane's Status cells
    // say which instances the device holds.
    void show_device_holdings();
    // --- JTAG chain and programming files (window/karv_tx_manager_jtag.cpp) ----------
    // The session's hardware (cable) or device name, empty without a session; true when
    // the name is not empty.
    bool get_jtag_hardware(QString* out) const;
    bool get_jtag_device(QString* out) const;
    // Not undoable. False without a current instance; otherwise true when name is not empty.
    bool set_jtag_hardware(const QString& name, bool notify);
    bool set_jtag_device(const QString& name, bool notify);
    // Stores the session's programming file name; true when name is not empty.
    bool set_jtag_chain(const QString& name);
    // The session's programming file name; false (and empty) without a current instance.
    bool get_glm_file_name(QString* out) const;
    // Embeds the file under the part of path after its last '\\' or '/' (a path without
    // either keeps *name) with its analyzer instance keys; the message 268005 and false
    // when it cannot.
    bool embed_glm_file(const QString& path, QString* name);
    // "compatible" when id_crc_list holds the instance's key and the instance needs no
    // compile or reroute, else "".
    const char* get_glm_compatibility_state(int instance, const char* id_crc_list);
    // The instance's key "NNNNNNNN,CCCCCCCC" (node word, CRC); empty when it has none.
    QString get_glm_compatibility_key(int instance) const;
    // Why the programming file does not fit the session's enabled instances, one text per
    // instance it does not fit ("demo_tap: ..."); empty when it fits every one.
    QStringList get_glm_misfits(const QString& path) const;

    // Whether an enabled instance needs a compile (stops at the first) or a reroute.
    bool is_compile_or_reroute_needed(bool* compile_needed, bool* reroute_needed);
    bool is_incremental_route_available(int instance) const;
    // True when an enabled instance differs from what the scanned device holds, or the
    // device does not answer for it.
    bool is_program_needed(class JESP_CONTROL_NODES_SCAN* scan);
    // The current instance shows its "State-Based Trigger Flow" tab.
    bool is_state_mode() const;

    bool is_wizard_mode() const { return m_frame_wnd == nullptr; }
    // True when the active instance has neither signal set nor trigger.
    bool is_empty() const { return m_tx_signals == nullptr && m_tx_trigger == nullptr; }
    bool is_bypass_tap_flag() const { return m_bypass_flag; }
    unsigned int& progress_var() { return m_progress_var; }
    int get_trigger_level() const { return m_trigger_level; }
    void set_trigger_level(int level) { m_trigger_level = level; }
    int get_last_trigger_level() const { return m_last_trigger_level; }
    void set_list_view_mode(bool on) { m_list_view_mode = on; }

    // Undo depth of the current instance; 0 and no effect without one.
    int get_max_undo_steps() const;
    void set_max_undo_steps(int steps);

    // Characters of the decimal text of value, sign included, capped at 5 digits.
    static int get_int_length(int value);
    // Stored window state: per instance (-1 current) or in the session's global data.
    int get_int_state(int instance, const char* key, int default_value) const;
    int get_int_state(const char* key, int default_value) const;
    QSize get_size_state(const char* key, QSize default_value) const;
    bool get_visible_state(const char* key, bool default_value) const;
    void get_top_entity_name(QString* out) const;

    // Kept for the exported interface; they have no effect.
    void set_title(const char*) {}
    void export_log(QObject*) {}
    void locate(const char*, unsigned int, bool) {}
    void program(const char*) {}
    void set_path_name(const char*, bool) {}

    // --- edit protocol -------------------------------------------------------------
    // Opens the data model's undoable action on the instance (-1: the current one).
    void begin_action(int instance = -1);
    // Closes it, broadcasts the compile-status recheck as status says and refreshes
    // the Undo and Redo actions of the window.
    void end_action(KARV_CHECK_COMPILATION_STATUS status, int instance = -1);
    // Mirrors the session's modified state into the window, then broadcasts 0x80000020.
    void update_modified_flag();
    // Mirrors the given state into the window only; no broadcast. The window's mark shows
    // a change only while a save would write other text than its file holds: a change
    // taken back by hand (a radix shown and shown again as it was) leaves no mark.
    void set_modified_flag(bool modified);
    // The comparisons of the session's text with its file (see KARV_SAVED_TEXT).
    const KARV_SAVED_TEXT& get_saved_text() const { return m_saved_text; }
    // Stores the modified flags of the advanced level being edited, then as above.
    void update_advanced_modified_flag(bool level_modified, bool document_modified);
    // The public way to broadcast a change.
    void update_all_views(QObject* sender, int hint);
    bool is_modified_mirror() const { return m_modified; }

    // --- lock modes and modes -------------------------------------------------------
    void set_lock_mode(KARV_LOCK_MODE mode, bool broadcast);
    KARV_LOCK_MODE get_lock_mode(bool power_up_aware) const;
    bool is_data_mode(int instance = -1) const;
    bool is_setup_mode() const;
    // The current instance's stored "active tab" is the Data tab; the Setup tab or none.
    // The internal error "return_value != NULL" without a current instance.
    bool is_instance_data_mode() const;
    bool is_instance_setup_mode() const;
    bool is_incremental_compile() const;
    bool is_forgemill_generated() const;

    // --- acquisition status ---------------------------------------------------------
    bool is_any_instance_acquiring() const;
    // The instance's status word says acquiring (a negative index: the current instance);
    // false without a signal set and trigger.
    bool is_instance_acquiring(int instance) const;
    // Stores hint & KARV_ACQ_STATUS_MASK as the instance's status word.
    void set_instance_acq_state(int instance, int hint);
    // The status word of the instance; "not running" for an index without a word.
    KARV_ACQ_STATUS get_instance_acq_state(int instance) const;

    // --- acquisition (window/karv_tx_manager_run.cpp) -----------------------------
    // Prepares the entries' instances, gives each a new log and starts them; entries without
    // a log are dropped. The commands of entries it drops or does not start are deleted and,
    // when nothing starts, the list is emptied: what is left runs.
    void run(std::vector<JESP_CONTROL::ACQ_PARAMETER>* entries);
    // Arms the power-up trigger of each entry's instance (its command's) on the device, as
    // the session holds it; the commands of entries it does not start are deleted and the
    // list emptied.
    void power_up(std::vector<JESP_CONTROL::POWER_UP_PARAMETER>* entries);
    // Asks the hardware connection to end the instance's run (-1: the current instance).
    void stop(int instance);
    // A run that ended without a capture: the log run made for it goes (the temporary log
    // keeps its earlier capture), the instance shows what it showed before, and the modified
    // mark is as it was unless something else changed meanwhile.
    void discard_run_log(const KARV_RUN_LOG& made);
    // The current data log is being filled.
    bool is_acquiring_data() const;
    // The current data log holds a capture that stopped at its trigger.
    bool is_stopped_at_trigger() const;

    // --- plug-ins ------------------------------------------------------------------
    // Loaded plug-ins by the name they reported; filled by the first manager.
    static QMap<QString, KARV_PLUGIN_LIBRARY*> plugin_map;
    // Folder searched for plug-ins instead of the editor library's own (tests); empty
    // restores the default.
    static void set_plugin_search_folder(const QString& folder);
    static int get_manager_count() { return m_manager_count; }

    // --- plug-in tables (data/karv_tx_manager_plugin.cpp) ------------------------------
    // A plug-in counts as loaded while plugin_map holds it.
    int get_plugin_count() const;
    QStringList get_plugin_names() const;
    bool get_plugin_name(int index, QString* out) const;
    // List positions past the session's mnemonic tables stand for plug-in tables.
    bool is_plugin_mnemonic_table(int index) const;
    void copy_from_plugin_struct(KARV_PLUGIN_STRUCT* karv_struct, const PLUGIN_MNEMONIC_TABLE* table);
    // "Add Nodes with Plug-In"; the caller brackets it in an action.
    bool open_plugin(const QString& plugin_name, bool test_mode);
    // The record, in the current trigger or signal set, of the table a handle opened; null
    // for none.
    WEND_DATA_PLUGIN* find_plugin_record(void* handle) const;
    // The plug-in's setup tables, then its data tables, for the node names, appended to
    // out; false (after showing the plug-in's error) when the plug-in finds none.
    bool make_plugin_struct_list(const QString& plugin_name, const QStringList& node_names,
                                 KARV_PLUGIN_STRUCT_LIST* out);
    bool get_plugin_hierarchy(QString* out, const QStringList& markers);
    void get_plugin_hierarchy_list(QStringList* out, CRAN_INSTANCE_NAME* instance, const QStringList& markers);
    bool get_plugin_discovered_node_list(QStringList* out, const QString& hierarchy);
    bool add_plugin_tables(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list, const QString& prefix);
    static bool is_setup_plugin_node(const QString& name, const KARV_PLUGIN_STRUCT_LIST& karv_struct_list);
    static bool is_data_plugin_node(const QString& name, const KARV_PLUGIN_STRUCT_LIST& karv_struct_list);
    // A new record (the caller's) for the plug-in group row of the current list; null else.
    KARV_PLUGIN_STRUCT* get_plugin_struct(int row);
    bool get_plugin_user_options(KARV_PLUGIN_STRUCT_LIST* karv_struct_list, bool in_action);
    // Deletes the records of a command's list and empties it.
    static void delete_plugin_struct_list(KARV_PLUGIN_STRUCT_LIST* karv_struct_list);

    // --- plug-in symbols, trigger patterns, options (data/karv_tx_manager_plugin_display.cpp)
    bool open_plugin_mnemonic_table(int row, KARV_PLUGIN_STRUCT* karv_struct);
    bool set_plugin_user_options(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list);
    bool get_plugin_mnemonic(QString* out, const char* bus_data, int row, WEND_TX_SIGNAL_NODES* list);
    // The value is the group's bits, most significant member first.
    bool get_node_mnemonics_symbol(int row, const QString& value, QString* symbol, WEND_TX_SIGNAL_NODES* list);
    bool get_plugin_mnemonic_table_name_menu_string(QString* out, int row, WEND_TX_SIGNAL_NODES* list = nullptr);
    bool get_plugin_mnemonic_width(int* out, int row);
    // instance -1: the current trigger.
    bool get_plugin_trigger(QString* pattern, const char* text, int row, int instance);
    bool get_plugin_trigger_condition_symbol(QString* out, int row, int level, int instance);
    bool refresh_plugin_mnemonics(int row, WEND_TX_SIGNAL_NODES* list);
    bool show_plugin_error_msg(const QString& plugin_name);

    // --- node lists (karv_tx_manager_nodes.cpp) ------------------------------------
    // The list queries and edits work on: the signal set while the Data tab is shown or a
    // list file is written, else the trigger. For an instance index the same rule with
    // that instance's tab; -1 is the current list. Null without one.
    WEND_TX_SIGNAL_NODES* get_nodes(int instance) const;
    WEND_TX_SIGNAL_SET* get_signal_nodes(int instance) const;
    WEND_TX_TRIGGER* get_trigger_nodes(int instance) const;

    int get_node_count(int instance = -1) const;
    // Fills every non-null output for the row of the current list; the condition only for a
    // level from -3 below the level count (24: no basic condition there) and only while that
    // list is the trigger (a Data tab's row has none). Always true.
    bool get_node(int row, WEND_DATA_NODE_DISPLAY_TYPE* display_type, QString* name, WEND_DATA_SIGNAL_TYPE* type,
                  QString* alias, QString* debug_port_name, bool* data_enabled, bool* trigger_enabled, int level,
                  WEND_DATA_TRIGGER_CONDITION* condition);
    bool get_node_alias(int row, QString* out) const;
    WEND_DATA_WIRE_CAPTURE_TYPE get_node_capture_type(int row) const;
    // instance -1: a row of the shown list, which stands for the trigger's row of its name on
    // the Data tab (its own mode where the trigger has no such row).
    WEND_DATA_WIRE_TAP_MODE get_node_tap_mode(int row, int instance = -1) const;
    // The trigger's row a row of the shown list stands for: itself on the Setup page, the first
    // trigger row of its name on the Data tab; -1 for none.
    int get_trigger_row_of_shown(int row) const;
    // The shown instance's first trigger row of the name; -1 for none.
    int get_first_trigger_row_named(const char* name) const;
    int get_node_depth(int row) const;
    // False exactly when the row has no valid display type (15 is written then).
    bool get_node_group_display_type(int row, WEND_DATA_GROUP_DISPLAY_TYPE* out, int instance = -1) const;
    bool get_node_lsb_to_msb(int row, bool* out, int instance = -1) const;
    bool get_node_selection_status(int row) const;
    int get_num_leaf_children(int row) const;
    int get_parent_index(int row, int levels) const;
    int get_last_child_index(int row) const;
    void get_direct_children(int row, std::vector<int>* out) const;
    // Appends the descendants of the row in ascending order; the vector is not cleared.
    void get_all_descendants(int row, std::vector<int>* out) const;
    // Members directly after a group row of the instance's trigger.
    int get_child_item_count(int row, int instance = -1) const;
    bool has_children(int row) const;
    bool has_parent(int row) const;
    bool is_grandparent(int row) const;
    bool is_last_child(int row) const;
    bool is_parent_visible(int row) const;
    bool is_any_parent_not_visible(int row) const;
    bool is_group_member_node(int row) const;
    bool is_node_expanded(int row) const;
    bool is_node_data_tab_only(int row) const;
    bool is_descendant(int ancestor, int row) const;
    bool has_nested_groups() const;
    bool is_valid_selection_for_grouping() const;
    bool is_invalid_index_for_drop(int row, bool join_group) const;
    bool is_standalone_node(int row) const;
    bool is_group_node(int row) const;
    bool is_group_member(int row) const;
    bool is_last_group_member(int row) const;
    bool is_first_group_member(int row) const;
    bool is_parent_item(int row, int instance = -1) const;
    bool is_child_item(int row, int instance = -1) const;
    bool is_node_deletable(int row) const;
    // Whether the shell has a project open to locate nodes in.
    bool can_locate() const;
    void locate(int, unsigned int) {}
    // The name without the design's top entity, when a design is loaded.
    void get_short_name(QString* out, const QString& name) const;
    // The name after "top|" when it begins so; the name unchanged otherwise.
    static QString remove_top_entity(const QString& name, const std::string& top, bool case_sensitive);

    // Capture type and tap mode, always on the trigger; the tap mode of a row of the shown
    // list as get_node_tap_mode reads it.
    bool set_node_capture_type(int row, WEND_DATA_WIRE_CAPTURE_TYPE type);
    bool toggle_data(int row);
    bool set_node_tap_mode(int row, WEND_DATA_WIRE_TAP_MODE mode);
    bool toggle_node_tap_mode(int row);
    void sync_upon_capture_type_change();
    // Rows the advanced (storage-qualifier) level editor leaves out; -1: every row is.
    bool is_node_hidden_in_advanced_mode(int row);
    bool is_node_hidden_in_storage_qualifier_mode(int row);

    // --- node editing (karv_tx_manager_node_edit.cpp): the caller brackets each in an action
    bool group_node(int first, int last);
    bool group_selected_nodes();
    bool ungroup_node(int row);
    bool rename_node(int row, const QString& name);
    bool rename_group(int row, const QString& name);
    bool set_node_alias(int row, const QString& alias);
    int move_before_node(int first, int last, int before, bool join_group);
    int move_selected_before_node(int before, bool join_group);
    int copy_before_node(int first, int last, int before, bool join_group);
    int copy_selected_before_node(int before, bool join_group);
    int delete_node(int first, int last);
    bool delete_node(const char* name);
    int delete_selected_nodes();
    void select_node_range(int first, int last, bool selected);
    void set_node_selection_status(int row, bool selected);
    bool set_node_group_display_type(int row, WEND_DATA_GROUP_DISPLAY_TYPE type);
    bool set_node_lsb_to_msb(int row, bool lsb_to_msb);
    bool toggle_node(int row);

    // --- trigger conditions the node lists ask (karv_tx_manager_trigger.cpp) ----------
    // Some trigger level is "Basic OR", or the storage-qualifier condition in use is.
    bool has_at_least_one_basic_or_trigger_level() const;

    // --- trigger conditions, levels and comparisons (karv_tx_manager_trigger.cpp) ------
    // Levels: 0 .. count - 1, and -3 (storage qualifier "Conditional"), -2 and -1 (start and
    // stop of "Start/Stop"); an instance of -1 is the current trigger, another the trigger
    // of that instance (the internal error "return_value" when it has none). The setters
    // open no edit action: their callers bracket them.
    bool set_trigger(int row, int level, WEND_DATA_TRIGGER_CONDITION condition, int instance = -1);
    bool atomic_set_trigger(int row, int level, WEND_DATA_TRIGGER_CONDITION condition, int instance = -1);
    // Flips the trigger bit of the row's capture type.
    bool toggle_trigger(int row);
    bool set_plugin_trigger_condition_symbol(const QString& symbol, int row, int level, int instance);
    bool get_trigger_level(int* out, int instance = -1);
    bool get_trigger_level(QString* out, int instance = -1);
    int get_condition_count(int instance = -1);
    QStringList get_condition_names(int instance = -1);
    const char* get_trigger_level_name(int level, int instance = -1);
    bool set_trigger_level_name(const QString& name, int level, int instance = -1);
    int get_trigger_level_type(int level, int instance = -1) const;
    void set_advanced_trigger(int level, WEND_DATA_TRIGGER_LEVEL_TYPE type);
    bool is_pattern_enabled(int level);
    void toggle_pattern(int level);
    // Rewrites the pattern texts of the connected incrementally-routed-nodes objects of the
    // enabled advanced levels; always true.
    bool update_advanced_trigger_pattern();
    bool is_group_condition(WEND_DATA_TRIGGER_CONDITION condition) const;
    // Name of the current trigger; null without one.
    const char* get_trigger() const;
    // Appends the text of a captured trigger; nothing when one of the names finds nothing.
    void get_trigger_expression(QString* out, const char* instance, const char* signal_set, const char* trigger);

    bool is_comparison_enabled(int row, int level, int instance = -1);
    bool is_comparison_group_member(int row, int level, int instance = -1);
    // The first level from -3 up to the last shown level count at which the row is a member.
    bool is_comparison_group_member_on_any_level(int row, int* level_out, int instance = -1);
    WEND_DATA_TRIGGER_CONDITION get_comparison_operand(int row, int level, int k, int instance = -1);
    int get_comparison_value(int row, int level, int k, int instance = -1);
    // "<op> <value>" or "<bracket> <low>, <high> <bracket>"; false with an empty text when
    // the stored operands form no comparison.
    bool get_comparison_expression(int row, int level, std::string* out, int instance = -1);
    bool set_comparison_trigger_enabled(int row, int level, bool enabled, int instance = -1);
    bool set_comparison_trigger_operand(int row, int level, int k, WEND_DATA_TRIGGER_CONDITION operand,
                                        int instance = -1);
    bool set_comparison_trigger_value(int row, int level, int k, int value, int instance = -1);
    bool is_comparison_operand_condition(WEND_DATA_TRIGGER_CONDITION condition) const;

    // --- state flow (karv_tx_manager_state.cpp); instance -1 is the current one -------
    KARV_STATE_MACHINE_OBJECT* get_state_machine_object(int instance) const;
    // 1 without a current instance or state-flow object.
    int get_state_count(int instance = -1) const;
    void get_state_name(int state, QString* out, int instance = -1) const;
    QStringList get_state_names(int instance = -1) const;
    void get_state_text(int state, QString* out, int instance = -1) const;
    KARV_STATE_TYPE get_state_type(int state, int instance = -1) const;
    // Direct changes of the active instance's object: no action, no broadcast.
    void set_state_type(int state, KARV_STATE_TYPE type);
    void set_state_name(int state, const QString& name);
    void get_unified_state_text(QString* out, int instance = -1) const;
    // The state the instance's current data log was captured in; -1 without a log.
    int get_state_current_value(int instance = -1) const;
    // Marks the current trigger's flow and the document modified.
    void set_state_machine_modified();
    bool is_state_name(const QString& name, int instance = -1) const;
    bool is_condition_name(const QString& name, int instance = -1) const;
    bool is_flag_name(const QString& name, int instance = -1) const;
    bool is_counter_name(const QString& name, int instance = -1) const;
    // Checks the instance's flow, maps the error onto the states and broadcasts 0x4000010.
    void check_state_machine(KARV_STATE_MACHINE_ERROR* error, int instance = -1);

    // --- flags, counters and options (karv_tx_manager_resources.cpp) ------------------
    int get_flag_count(int instance = -1) const;
    int get_counter_count(int instance = -1) const;
    const char* get_flag_name(int index, int instance = -1, int* initial_value = nullptr) const;
    const char* get_counter_name(int index, int instance = -1, int* width = nullptr,
                                 unsigned* initial_value = nullptr) const;
    QStringList get_flag_names(int instance = -1) const;
    QStringList get_counter_names(int instance = -1) const;
    // The value in the instance's current data log; false (out untouched) when it holds none.
    bool get_flag_current_value(int index, int instance, int* out) const;
    bool get_counter_current_value(int index, int instance, int* out) const;
    bool is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, int instance = -1) const;

    // --- validity and trigger mode the protocol asks (validity, trigger topic files) ---
    // Re-checks node validity of one instance (-1 all); true when something is invalid.
    bool check_node_validity(int instance);
    // Whether an advanced-level tab is current, and which level.
    bool is_advanced_mode(int* level_out) const;

    // --- advanced trigger levels (karv_tx_manager_advanced.cpp) ----------------------
    // The current advanced level's objects, canvas snapshots and snapshot position;
    // null (-1) outside an advanced level.
    QList<KARV_OBJECT*>* get_object_array();
    // The root of the current advanced level, which owns that list; null outside one.
    KARV_TRIGGER_OBJECT* get_advanced_trigger_root();
    QList<QList<KARV_OBJECT*>*>* get_undo_list();
    int get_undo_position();
    // Whether an advanced level 0 has a counter feeding its Result directly.
    bool is_counter_operator_used();
    // Objects of a kind this version does not know (a file of another version): opening warns
    // of each.
    void warn_unknown_object_kinds();
    // Keeps, for each advanced level holding such an object, its drawing and expression as
    // read (see store_advanced_expressions).
    void keep_unreadable_levels();
    // Why the editor refuses a Run of the instance without asking the device, empty when it
    // does not: the first object of a kind this version does not know ("trigger level N: the
    // object ..."), else the first object of a level's expression that lacks an input the
    // expression cannot show missing ("advanced level N: the ... lacks ...", as the device
    // says of the others).
    QString get_run_refusal(int instance);

    // --- trigger in and out (karv_tx_manager_trigger_io.cpp) ------------------------
    // Getters read the instance's trigger (-1 the current one); without a current node
    // list they answer their fixed default (and false).
    bool is_trigger_in_enabled(int instance = -1);
    // 6 (WEND_TRIGGER_IO_NONE) without node list.
    WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE get_trigger_in_source(int instance = -1);
    bool get_trigger_in_pin_name(QString* out, int instance = -1);
    bool get_trigger_in_node_name(QString* out, int instance = -1);
    bool get_trigger_in_instance_name(QString* out, int instance = -1);
    bool is_trigger_in_node_post_fitting(int instance = -1);
    bool is_trigger_in_node_valid(int instance = -1);
    // "Disabled" and false without node list.
    bool get_trigger_in_condition(QString* out, int instance = -1);
    bool is_trigger_out_enabled(int instance = -1);
    bool is_trigger_out_pin_selected(int instance = -1);
    bool is_trigger_out_instance_selected(int instance = -1);
    bool is_trigger_out_vsk_trigger_in_selected(int instance = -1);
    bool is_trigger_out_vsk_event_index_selected(int instance = -1);
    bool get_trigger_out_pin(QString* out, int instance = -1);
    bool get_trigger_out_instance(QString* out, int instance = -1);
    bool get_trigger_out_instance_tooltip(QString* out, int instance = -1);
    bool get_trigger_out_vsk_event_index(QString* out, int instance = -1);
    bool get_trigger_out_condition(QString* out, int instance = -1);
    // "Unknown" before a capture measured it, else "<n> cycles".
    bool get_trigger_out_latency_delay(QString* out, int instance = -1);
    // The session's other instances in order, without power-up views while a node list is
    // loaded; empty without a current instance.
    QStringList get_trigger_instance_list(int instance = -1);
    // Stores the source; the instance source takes the first other instance while none is
    // named. No edit of its own; always true.
    bool set_trigger_in_source(WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE source, int instance);

    // The condition names of the manager's table, both ways ("found" when none matches).
    static const char* convert_to_trigger_condition_str(WEND_DATA_TRIGGER_CONDITION condition);
    static WEND_DATA_TRIGGER_CONDITION convert_to_trigger_condition_type(const QString& name);

    // --- power-up trigger (karv_tx_manager_power_up.cpp) ------------------------------
    // Whether the entry (-1 the active one) is a power-up view.
    bool is_powerup_trigger(int instance = -1);
    // Whether the captured log was acquired by the power-up trigger.
    bool is_powerup_trigger(int instance, int signal_set, int trigger, int log);
    bool is_powerup_trigger_enabled(int instance = -1);
    // Switches the power-up trigger of the instance in one undo step and makes its view
    // (enabling) or the instance (disabling) the active entry; the caller broadcasts.
    bool enable_powerup_trigger(int instance, bool enable);
    // Copies the shown trigger to the other trigger of the pair in one undo step.
    bool duplicate_powerup_trigger(int instance = -1);

    // --- node insertion (karv_tx_manager_insert.cpp): the caller brackets each in an action
    // The one writer of new trigger rows.
    bool insert_node(const QString& name, WEND_DATA_SIGNAL_TYPE type, WEND_DATA_WIRE_TAP_MODE tap,
                     bool allow_duplicate);
    // One node-finder element: a node, or a vector or 2-D array as grouped bits.
    bool insert_node(const MALQ_INSTANCE_NAME& element);
    // The node finder's batch with its lock-mode and limit rules; always true.
    bool insert_nodes(const QList<MALQ_INSTANCE_NAME>& elements);
    // A design name, expanded into its members through the hierarchy database.
    bool insert_node(const QString& name, WEND_DATA_WIRE_TAP_MODE tap);
    // State registers as one named group; the group's row, -1 when the first is refused.
    int insert_nodes(const QString& group_name, const QStringList& names, WEND_DATA_WIRE_TAP_MODE tap,
                     bool allow_duplicate);
    // Copies the signal-set row of exactly that name to the end of the signal set.
    bool insert_plugin_data_node(const QString& name);
    // True, after telling the user, when n more rows would pass the limit.
    bool check_for_node_add_overflow(int n);
    // After a batch stopped at the node limit: how many of `asked` were left out, and why.
    void report_nodes_left_out(int left_out, int asked);

    // --- node finder and browsing (karv_tx_manager_finder.cpp) -----------------------
    // What the picker is asked for.
    enum NODE_TYPE : int { NODE_TYPE_CLOCK = 0, NODE_TYPE_INPUT = 1, NODE_TYPE_TRIGGER_OUT = 2 };
    // Whether the finder would show the pre-synthesis view: false for a post-fitting member in
    // incremental compilation and for a window in the incremental-route lock mode.
    bool is_using_pre_synthesis_filter() const;
    void set_using_pre_synthesis_filter(bool use) { m_using_pre_synthesis_filter = use; }
    // Allocations of an instance generated by the IP wizard (-1 the current one); 0 ("0")
    // without lists.
    int get_forgemill_data_nodes_allocated(int instance);
    bool get_forgemill_data_nodes_allocated(QString* out);
    int get_forgemill_trigger_nodes_allocated(int instance);
    bool get_forgemill_trigger_nodes_allocated(QString* out);

    // --- acquisition settings (karv_tx_manager_acquisition.cpp) ----------------------
    // Getters answer from the instance's signal set or trigger (-1 the current one); without
    // an active instance they answer their fixed default (and false). A missing list of an
    // active instance is the internal error "return_value".
    bool get_clock(QString* out, int instance = -1);
    bool get_sample_depth(int* out, int instance = -1);
    bool get_sample_depth(QString* out, int instance = -1);
    bool is_zero_sample_depth();
    bool get_ram_type(QString* out, int instance = -1);
    WEND_QUENNEL_RAM_TYPE get_quennel_ram_type(int instance = -1);
    bool get_pipeline_level(QString* out, int instance = -1);
    bool is_segmented_acquisition_enabled(int instance = -1);
    // The leading count of the panel's segment entries ("4  ", "2 K "); always true.
    bool get_number_of_segments(QString* out, int instance = -1);
    int get_segment_size(int instance = -1);
    // Segmented acquisition is on and the level is the last trigger level.
    bool is_segmented_acquisition_trigger(int level);
    bool is_segmented_trigger_position_enabled();
    bool is_record_data_discontinuities_enabled(int instance = -1);
    bool is_disable_storage_qualifier_enabled(int instance = -1);
    // False, text unchanged, while the depth is 0 or segmented acquisition is on.
    bool get_storage_qualifier_type(QString* out, int instance = -1);
    bool get_storage_qualifier_input_port(QString* out, bool* post_fitting, int instance = -1);
    bool get_trigger_flow_control(QString* out, int instance = -1);
    bool is_sequential_mode(int instance = -1);
    bool get_trigger_position(QString* out, int instance = -1);
    int get_storage_qualifier_nodes_allocated(int instance);
    int get_storage_qualifier_nodes_used(int instance);
    // Counts as decimal text: the allocations always true, the used counts true when not 0.
    bool get_data_nodes_allocated(QString* out);
    bool get_trigger_nodes_allocated(QString* out);
    bool get_data_nodes_used(QString* out);
    bool get_trigger_nodes_used(QString* out);
    bool get_storage_qualifier_nodes_used(QString* out);
    int get_trigger_node_count(int instance = -1);
    // Memory bits and logic cells of an enabled instance; 0 for a disabled one.
    unsigned long get_kbl_usage(int instance);
    unsigned long get_le_usage(int instance, DEV_FAMILY_ENUM family);

    // Allocation setters without an edit of their own: their callers open one.
    void set_data_nodes_allocated(int n, int instance);
    void set_trigger_nodes_allocated(int n, int instance);
    void set_storage_qualifier_nodes_allocated(int n, int instance);
    // A text that is not exactly a decimal number allocates 4096.
    void set_data_nodes_allocated(const QString& text);
    void set_trigger_nodes_allocated(const QString& text);
    bool set_forgemill_data_nodes_allocated(int n, int instance);
    bool set_forgemill_trigger_nodes_allocated(int n, int instance);
    bool set_forgemill_data_nodes_allocated(const QString& text);
    bool set_forgemill_trigger_nodes_allocated(const QString& text);

    // --- node validity and partition checks (karv_tx_manager_validity.cpp) ---------------
    // Queues the node when its design partition does not keep the netlist the node is
    // taken from (tap 2 post-fitting, else pre-synthesis); true when it was queued.
    bool check_node_partition(const QString& name, WEND_DATA_WIRE_TAP_MODE tap);
    // Collect a batch's notices node by node; a null name posts and empties the lists.
    void show_untappable_msg(const char* name);
    void show_pre_synthesis_invalid_partition_msg(const char* name, MOXN_PARTITION* partition);
    void show_post_fitting_invalid_partition_msg(const char* name, MOXN_PARTITION* partition);
    // The validity marks, as the views and the panel read them.
    bool is_node_invalid(int row);
    // What is_node_invalid answers for every row of the Data tab at once: the names whose
    // first trigger row is invalid (empty while no trigger row is).
    std::unordered_set<std::string> get_invalid_trigger_node_names();
    bool is_clock_invalid();
    bool is_clock_post_fitting();

    // --- documents -----------------------------------------------------------------
    // Opens the file into a new session of the manager's own; name_changed and new_name
    // report a stripped file that got its former name back. accepted (when given) runs once
    // the file is read and taken, before the session's nodes are checked: a refused file runs
    // nothing.
    bool open_document(const char* path, bool* name_changed, std::string* new_name,
                       const std::function<void()>& accepted = nullptr);
    // Adopts a session made elsewhere; the manager never deletes it.
    bool open_document(WEND_TX_SESSION* session);
    // A new one-instance session registered under the path.
    bool new_document(const char* path);
    // Runs the refusals and warnings of a save, stores the window state and writes the file.
    bool save_document(const char* path);
    // Drops the document (the window calls it before it deletes the manager).
    void close_document();
    void commit_session();
    // Stores the expression of each advanced level of the instance as its drawing now says it,
    // for a Run and for a save alike (none for a power-up view). A drawing as read that holds
    // an object of a kind this version does not know keeps the expression read with it.
    void store_advanced_expressions(int instance) const;

    // --- checks and tables the documents use (validity, nodes, trigger, plug-in files) -
    // Warns about a missing clock before a run or a save; always lets it go on.
    bool check_nodes_allocated(int instance);
    // Whether the level (-3 .. -1 storage qualifier) of the instance (-1 current) is advanced.
    bool is_advanced_trigger(int level, int instance) const;
    bool is_advanced_nodes_used(int instance);
    bool is_advanced_trigger_pattern_enabled(int level, int instance);
    void initialize_group_conditions();
    // Reopens the plug-in tables the document's node groups use; true when all opened.
    bool open_plugin_mnemonic_tables();
    // File options of the plug-in groups written relative to from_file's folder are
    // rewritten relative to to_file's, so they name the same files (a save into another folder).
    void rebase_plugin_file_options(const char* from_file, const char* to_file);
    // --- mnemonic tables (data/karv_tx_manager_mnemonics.cpp); none opens an edit action
    // Makes (or replaces) the session table of the name with the (name, pattern) entries and
    // shows the group row of the current list through it.
    void create_mnemonic_table(int node_index, const QString& mnemonic_table_name, const QStringList& mnemonic_list,
                               const QStringList& pattern_list);
    // The name of the session table at index; true and the name untouched past the last table.
    bool get_mnemonics_table_name(int index, QString* name);
    // The table a group row (of list, null: the current list) is shown through; false and ""
    // when it is shown through none.
    bool get_node_mnemonics_table_name(int node_index, QString* name, WEND_TX_SIGNAL_NODES* list = nullptr);
    // The width of the session table the row is bound to, else of its plug-in table.
    bool get_node_mnemonics_width(int node_index, int* width);
    // Adds (symbol, value) to the session table the row is bound to; false without one.
    // Leaves the modified mark to the caller's edit action.
    bool set_node_mnemonics_symbol(int node_index, const QString& value, const QString& symbol);
    // Binds the group row of the current list to a table name; marks the document modified.
    bool set_node_mnemonics_table_name(int node_index, const QString& name);
    int get_data_nodes_used(int instance);
    int get_trigger_nodes_used(int instance);
    int get_data_nodes_allocated(int instance);
    int get_trigger_nodes_allocated(int instance);

    // --- data logs ------------------------------------------------------------------
    // Instance arguments are instance indexes, -1 for the active instance.
    // Offloads the captured data into a new log of the instance and shows it. When the device
    // has no capture for the instance's settings, refused (if given) gets its reason. When a
    // power-up view reads a capture a kept log of its trigger holds already, nothing is added
    // and kept_as (if given) gets that log's name.
    bool read_data(int instance, JESP_OFFLOAD_REFUSAL* refused = nullptr, QString* kept_as = nullptr);
    // A log of the same trigger, other than this one and kept, that holds the same capture.
    const WEND_DATA_LOG* log_holding_same_capture(const WEND_DATA_LOG& log) const;
    // A capture whose signals the device could not tap (its design has no such node: another
    // design's session read from the device): one warning naming each node once, a bus by its
    // name. Said for a Run's delivery and for Read Data alike.
    void report_untapped_nodes(int instance, const WEND_DATA_LOG& log);
    // Activates the named signal set, trigger and log of the active instance (empty names
    // pass as none); false when the user declines or the data model refuses.
    bool set_active(const QString& signal_set, const QString& trigger, const QString& log);
    void rename_instance_set(const char* new_name, const char* instance);
    void rename_signal_set(const char* new_name, const char* signal_set);
    void rename_trigger_set(const char* new_name, const char* trigger, const char* signal_set);
    void rename_log_set(const char* new_name, const char* log, const char* trigger, const char* signal_set);
    // Removes the deepest named item of the active instance; no signal set: the instance.
    void remove_log_tree_item(const char* signal_set, const char* trigger, const char* log);
    void set_expanded(bool expanded, const QString& instance, const QString& signal_set, const QString& trigger);
    // Names of the current log and signal set; null when there is none.
    const char* get_log() const;
    const char* get_signal_set() const;
    bool get_logging() const;
    // The captured-data tree of an instance by index.
    int get_num_signal_sets(int instance) const;
    const char* get_signal_set_name_at(int instance, int set, bool* expanded) const;
    int get_num_triggers(int instance, int set) const;
    const char* get_trigger_name_at(int instance, int set, int trigger, bool* expanded) const;
    int get_num_logs(int instance, int set, int trigger) const;
    const char* get_log_name_at(int instance, int set, int trigger, int log) const;
    void get_signals_names(QString* out, const char* instance, const char* signal_set) const;
    bool is_data_available(bool reading_bits, int instance, WEND_DATA_LOG** out) const;
    // The log's sample count (true), else the configured sample depth (false).
    bool get_data_sample_depth(int* out, int instance) const;
    int get_data_segment_size() const;
    bool get_trigger_position(int* out, int segment) const;
    // Connection state of the signal of a node row of the current signal set.
    bool get_connection_status(int row) const;
    // Captured waves into the shared buffers (KARV_WAVE_BUFFER, KARV_WAVE_MASK_BUFFER, or a
    // KARV_WAVE_ROWS row): all samples for sample -1, else the three samples around it;
    // samples outside the log read as 0. False, the buffer untouched, without a log holding
    // data (need_data: bits are about to be read), or for a row without a connected signal.
    bool get_wave(int row, bool* wave, int sample, bool need_data, int instance);
    bool get_wave_mask(bool* mask, int sample, bool need_data, int instance);
    // Members below the node of a data-view table row (node rows start at table row 3).
    int get_wave_count(int table_row) const;

    // Shows the log for the instance (-1 active) and re-reads the current log.
    void set_view_log(int instance, WEND_DATA_LOG* log);
    // Removes the instance without undo; a power-up trigger it has is first switched off as
    // an undoable step. The active index moves onto an instance that remains.
    bool remove_instance(int instance);

    // --- statics of the edit protocol and the settings -------------------------------
    // False while an undoable edit of any manager is open.
    static bool m_action_done;

    static bool m_cfg_show_duplicate_buttons;
    static bool m_cfg_link_groups;
    static bool m_cfg_link_properties;
    static bool m_cfg_link_order;
    static bool m_cfg_link_mnemonics;
    static bool m_cfg_auto_recompile;
    static bool m_cfg_show_horz_grid;
    static int m_cfg_inter_line_spacing;
    static bool m_cfg_msb_first;
    static bool m_cfg_show_leading_zeroes;
    static bool m_cfg_show_vert_grid;
    static bool m_cfg_show_time_bars;

private:
    // The instance keys of a programming file; out is kept when it carries none.
    void retrieve_glm_file_info_str(const QString& path, QString* out) const;

public:
signals:
    void updated(QObject* sender, int hint);

public slots:
    void set_lock_mode(const QString& lock_mode);
    void data_manual_input_changed(int val);
    void trigger_manual_input_changed(int val);
    void storage_qualifier_manual_input_changed(int val);
    void set_clock(const QString& clock, KARV_IS_POST_FITTING_TYPE is_post_fitting_type);
    void set_clock(const QString& clock);
    void browse_clock();
    void set_sample_depth(const QString& sampleDepth);
    void set_ram_type(const QString& ramType);
    void set_segmented_acquisition_mode(bool bUseSegments);
    void set_number_of_segments(const QString& numberOfSegments);
    void set_storage_qualifier_type(const QString& text);
    void set_storage_qualifier_input_port(const QString& text, KARV_IS_POST_FITTING_TYPE is_post_fitting_type);
    void set_storage_qualifier_input_port(const QString& text);
    void browse_storage_qualifier_input_port();
    void enable_data_discontinuities(bool is_enabled);
    void disable_storage_qualifier(bool is_disabled);
    void set_trigger_flow_control(const QString& triggerFlowControl);
    void set_trigger_position(const QString& triggerPosition);
    void set_trigger_level(const QString& triggerLevel);
    void enable_trigger_in(bool is_enabled);
    void set_trigger_in_source(int source);
    void set_trigger_in_pin(const QString& triggerInPin);
    void set_trigger_in_node(const QString& triggerInNode, KARV_IS_POST_FITTING_TYPE is_post_fitting_type);
    void set_trigger_in_node(const QString& triggerInNode);
    void browse_trigger_in();
    void set_trigger_in_instance(const QString& triggerInInstance);
    void set_trigger_in_condition(const QString& triggerInCondition);
    void enable_trigger_out(bool is_enabled);
    void set_trigger_out_condition(const QString& triggerOutCondition);
    void set_trigger_out_pin(const QString& triggerOutPin);
    void set_trigger_out_instance(const QString& triggerOutInstance);
    void set_trigger_out_vsk_event_index(const QString& triggerOutVSKEventIndex);
    void set_trigger_out_pin_selected(bool selected);
    void set_trigger_out_instance_selected(bool selected);
    void set_trigger_out_vsk_trigger_in_selected(bool selected);
    void set_trigger_out_vsk_event_selected(bool selected);
    void set_state_count(int count);
    void set_state_display_mode(bool is_unified);
    void set_flag_count(int count);
    void set_counter_count(int count);
    void set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION type, bool is_configurable);
    void set_state_text(int index, const QString& text);
    void set_unified_state_text(const QString& text);
    void set_flag_initial_value(int index, int initial_value);
    void set_flag_name(int index, const QString* name);
    void set_counter_initial_value(int index, UINT initial_value);
    void set_counter_name(int index, const QString* name);
    void set_counter_width(int index, int width);
    void set_pipeline_level(const QString& pipelineLevel);
    bool add_plugin_tables_using_tx_gen1(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list, const QString& hierarchy);
    bool add_plugin_tables_using_tx_gen2(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list, const QString& hierarchy);
    void on_update_mnemonic(bool* enable);
    void on_mnemonic();
    void on_node_insert();
    void on_node_insert_to_view(const MALQ_INSTANCE_NAME_LIST& instance_name_list);
    void on_edit_undo();
    void on_update_edit_undo();
    void on_edit_redo();
    void on_update_edit_redo();
    void save_to_log();
    void set_logging(bool bEnable);

protected:
    // Runs the modal picker of the node finder for one single-bit node; false when nothing
    // usable was chosen. kind (may be null) receives the kind of the node.
    bool get_lar_node(QString* name, NODE_TYPE type, KARV_IS_POST_FITTING_TYPE* kind);

    // The settings objects of the instance's trigger; the internal error "return_value"
    // without them.
    WEND_TX_TRIGGER_IN_INTERFACE* get_trigger_in(int instance);
    WEND_TX_TRIGGER_OUT_INTERFACE* get_trigger_out(int instance);
    // The level count as text, kept in a one-entry cache; the count of a text.
    QString convert_to_trigger_level_str(int count);
    static int convert_to_trigger_level_int(const QString& text);

    // Signal type of a design instance's flag word: its first type bit in the order
    // 4, 8, 16, 64, 128, 32, 1024; 0 without one.
    static WEND_DATA_SIGNAL_TYPE get_type(unsigned flags);
    // The same for a design instance; 0 for none.
    static WEND_DATA_SIGNAL_TYPE get_type(const CRAN_INSTANCE_NAME* instance);

private:
    // Enables Undo (redo: Redo) and says why it is greyed while steps are kept; not a slot,
    // so that the manager's slots stay as they were.
    void update_replay_state(bool redo);
    // The current list; the internal error "return_value" without it.
    WEND_TX_SIGNAL_NODES* current_nodes() const;
    // get_node on the given list of the current instance (its conditions only on the trigger).
    bool get_node_of(WEND_TX_SIGNAL_NODES* nodes, int row, WEND_DATA_NODE_DISPLAY_TYPE* display_type, QString* name,
                     WEND_DATA_SIGNAL_TYPE* type, QString* alias, QString* debug_port_name, bool* data_enabled,
                     bool* trigger_enabled, int level, WEND_DATA_TRIGGER_CONDITION* condition);
    // The trigger of the instance (-1 the current one); the same internal error without it.
    WEND_TX_TRIGGER* trigger_of(int instance) const;
    // The current data log of the instance (-1 the current one); null without one.
    WEND_DATA_LOG* current_log(int instance) const;
    // Whether the frame shows the current instance's Data tab.
    bool is_data_tab_shown() const;

    // Re-reads the active instance's instance, signal set, trigger and data log.
    void refresh_tx_cache();
    // After a refused open: the open session stays; without one, an empty one is made.
    void keep_a_session_after_refused_open();
    // Re-reads the current data log only.
    void refresh_data_log_cache();
    // A new log for the instance to fill, as a run or a read gets it (its log is null when
    // the session has none).
    KARV_RUN_LOG create_run_log(int index);
    // Whose capture a run or a read of the instance makes: the device is programmed with the
    // instance's signal set and the trigger its entry shows (a power-up view's: the power-up
    // trigger).
    JESP_CONTROL::OWNER get_run_owner(int index) const;
    // Removes a log that a run or a read made (a session log, not the temporary one), shows
    // what the instance showed before again (null: the session's choice) and puts the
    // modified mark back when nothing else changed since the log was made.
    void remove_new_log(const KARV_RUN_LOG& made);
    // The session's log of the instance (-1: the cached one).
    WEND_DATA_LOG* log_of(int instance) const;
    // The data instance that a name path starts from: the active instance's.
    WEND_DATA_INSTANCE* current_data_instance() const;
    // Marks the session modified by a rename and broadcasts what the item kind needs.
    void renamed(bool instance_item);
    // Stores "active instance" and "lock mode" in the session; the first store's result.
    bool save_active_tabs();
    // False, after telling the user, while any instance acquires.
    bool save_modified();
    // Document helpers: stored state of an opened session, the upgrade of older
    // instances, the warnings of a save and the registration of the file with the project
    // (false when the user cancels the save).
    void read_active_instance_and_lock_mode();
    void read_lock_mode();
    void update_older_instances();
    void warn_before_save();
    bool register_with_project(const std::string& path);
    // Lets the grid store its scroll and zoom positions in the active instance.
    void save_scroll_position();
    // Undo and redo share everything but the data model's call.
    void undo_or_redo(bool redo);
    // The session's instance of the index, -1 for the current one; may be null.
    WEND_TX_INSTANCE* instance_at(int instance) const;
    // Acquisition settings: the instance's signal set or trigger for a getter (the internal
    // error "return_value" when missing), the text conversions and the rules between settings.
    WEND_TX_SIGNAL_SET* acquisition_signals(int instance) const;
    int convert_to_sample_depth_int(const QString& text);
    QString convert_to_sample_depth_str(int depth);
    const char* convert_to_trigger_position_str(WEND_DATA_TRIGGER_POSITION position);
    WEND_DATA_TRIGGER_POSITION convert_to_trigger_position_type(const QString& name);
    void set_active_tab_to_state_flow();
    // Removes the trigger node named like a new clock; true when one went.
    bool delete_clock_namesake(const QString& name);
    // Marks the non-group trigger rows of one view of the validity pass (post: the
    // post-fitting rows, else the others); true when one is invalid.
    bool check_rows_validity(WEND_TX_TRIGGER* trigger, CRAN_INSTANCE_NAME* root, bool incremental, bool post);
    void discover_plugins();
    static void unload_plugins();
    // Node insertion helpers (karv_tx_manager_insert.cpp).
    void set_top_entity_from(CRAN_NAMESPACE* space);
    // Takes the clock away when it is named like the node; true when it was.
    bool clear_clock_named(const QString& name);
    // The link bits of a new group from the link settings.
    static int group_link_bits();
    // Node finder helpers (karv_tx_manager_finder.cpp).
    const char* get_finder_filter_title() const;
    void show_setup_tab();
    void raise_overrun_allocations();
    // Picks a node and hands it to the setter; false when nothing was picked.
    bool browse_node(NODE_TYPE type, void (KARV_TX_MANAGER::*setter)(const QString&, KARV_IS_POST_FITTING_TYPE));

public:
    // Members in the order of the manager's record; panes read several of them.
    bool m_align_left = false;
    bool m_state_display_mode = false;
    int m_current_instance_index = -1;
    WEND_TX_SESSION* m_tx_session = nullptr;
    WEND_TX_INSTANCE* m_tx_instance = nullptr;
    WEND_TX_SIGNAL_SET* m_tx_signals = nullptr;
    WEND_TX_TRIGGER* m_tx_trigger = nullptr;
    WEND_DATA_LOG* m_data_log = nullptr;
    unsigned int m_progress_var = 0;
    // Why Undo and Redo are greyed, as the status bar shows them together.
    QString m_undo_reason;
    QString m_redo_reason;
    QString m_sample_depth_text = QStringLiteral("128");
    QString m_trigger_level_text = QStringLiteral("1");
    QString m_pipeline_level_text = QStringLiteral("0");
    int m_last_sample_depth = 128;
    int m_last_trigger_level = 1;
    int m_row_pp = 35;
    int m_column_pp = 30;
    int m_pages_wide = 1;
    int m_pages_tall = 1;
    int m_page_fit_type = 0;
    int m_name_width = 20;
    bool m_show_alias = true;
    bool m_show_type = true;
    bool m_bypass_flag = false;
    // One word per instance of the session, however many it holds (not running until set).
    std::vector<KARV_ACQ_STATUS> m_acq_status;
    // The indexes whose word says busy, lowest first: whether any instance acquires is known
    // without reading every word.
    std::set<int> m_busy_instances;
    bool m_using_pre_synthesis_filter = false;
    int m_trigger_level = 0;
    bool m_owns_session = true;
    bool m_any_node_invalid = false;
    bool m_list_view_mode = false;
    bool m_modified = false;
    KARV_SAVED_TEXT m_saved_text;
    QSet<int> m_declined_pre_synthesis_partitions;
    QSet<int> m_declined_post_fitting_partitions;
    KARV_FRAME_WND* m_frame_wnd = nullptr;
    KARV_LAYOUT_WIDGET* m_layout_widget = nullptr;
    KARV_LOCK_MODE m_lock_mode = KARV_LOCK_MODE_ALL;
    QMap<int, QAction*> m_actions;
    LARQ_DIALOG* m_node_finder = nullptr;

private:
    QList<QAction*> m_owned_actions;  // made by get_action, deleted with the manager
    static int m_manager_count;
};

typedef KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST KARV_PLUGIN_STRUCT_LIST;
Q_DECLARE_METATYPE(KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST)

// Scope of a pane refill: sets g_updating unless an outer guard already did, and clears
// it again only when this guard set it.
class KARV_UPDATE_GUARD {
public:
    KARV_UPDATE_GUARD();
    ~KARV_UPDATE_GUARD();
    KARV_UPDATE_GUARD(const KARV_UPDATE_GUARD&) = delete;
    KARV_UPDATE_GUARD& operator=(const KARV_UPDATE_GUARD&) = delete;

private:
    bool m_set_by_me;
};

// Scope of one undoable edit of the current instance. Only one edit can be open in the
// process; leaving the scope (also by an exception) closes it with the compile-status
// recheck. A setter that finishes normally calls finish() itself.
class KARV_ACTION_GUARD {
public:
    // status: the compile-status recheck the edit closes with.
    explicit KARV_ACTION_GUARD(KARV_TX_MANAGER* manager,
                               KARV_CHECK_COMPILATION_STATUS status = KARV_CHECK_COMPILATION_ALWAYS);
    ~KARV_ACTION_GUARD();
    KARV_ACTION_GUARD(const KARV_ACTION_GUARD&) = delete;
    KARV_ACTION_GUARD& operator=(const KARV_ACTION_GUARD&) = delete;

    // Closes the edit now (end_action with the guard's status) and disarms.
    void finish();

private:
    KARV_TX_MANAGER* m_manager;
    KARV_CHECK_COMPILATION_STATUS m_status;
};

inline KARV_ACTION_GUARD::KARV_ACTION_GUARD(KARV_TX_MANAGER* manager, KARV_CHECK_COMPILATION_STATUS status)
    : m_manager(manager), m_status(status)
{
    KARV_ASSERT_TEXT(KARV_TX_MANAGER::m_action_done, "this->m_action_done");
    KARV_TX_MANAGER::m_action_done = false;
    m_manager->begin_action(-1);
}

inline KARV_ACTION_GUARD::~KARV_ACTION_GUARD()
{
    if (m_manager) {
        finish();
    }
}

inline void KARV_ACTION_GUARD::finish()
{
    KARV_TX_MANAGER* manager = m_manager;
    m_manager = nullptr;
    if (manager) {
        manager->end_action(m_status, -1);
        KARV_TX_MANAGER::m_action_done = true;
    }
}

// The input named by the empty-input warning of a save: "Data and Trigger", "Data",
// "Trigger", or null when neither is empty.
const char* karv_zero_input_name(bool data_empty, bool trigger_empty);
// Samples per segment after a change of sample depth: the segment count stays (two when
// there was none), and a depth of 0 has no segments.
int karv_segment_size_after_depth_change(int size, int old_depth, int depth);

// Connects the signal to the receiver's slot only when the receiver implements that slot.
bool karv_try_connect(const QObject* sender, const char* signal, QObject* receiver, const char* slot,
                      Qt::ConnectionType type = Qt::AutoConnection);
// Developer trace of the editor (printf-style).
void karv_debug_trace(const char* format, ...);
// Inserts the design name into the window's active instance as one action, post-fitting in
// incremental compilation; an empty name does nothing (karv_tx_manager_insert.cpp).
void karv_insert_node_into_frame(KARV_FRAME_WND* frame, const QString& name);
