#pragma once

#include "wend_data_mnemonics_table.h"
#include "wend_tx_undo_history.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WEND_DATA_INSTANCE;
class WEND_DATA_LOG;
class WEND_DATA_SESSION;
class WEND_DATA_SIGNAL_SET;
class WEND_DATA_TRIGGER;
class WEND_DATA_TREE_NODE;
class WEND_TX_INSTANCE;
class WEND_TX_SIGNAL_SET;
class WEND_TX_TREE_OBJECT;
class WEND_TX_TRIGGER;
class WEND_TX_UNDO_ACTION_ATOMIC;

// The editable session of one document: the instance entries over a data session, the
// editor's tree objects below the root object, the modified state and the undo bookkeeping
// that the instances share. Failures answer false (or null, -1) and leave a reason in
// get_last_error.
class WEND_TX_SESSION
{
public:
    // owns_root: the session deletes the root object when it is destroyed.
    WEND_TX_SESSION(WEND_TX_TREE_OBJECT* root, bool owns_root);
    virtual ~WEND_TX_SESSION();

    WEND_TX_SESSION(const WEND_TX_SESSION&) = delete;
    WEND_TX_SESSION& operator=(const WEND_TX_SESSION&) = delete;

    // Reads a ".lmq" file.
    bool open_session(const char* path);
    // Edits a data session made elsewhere; closing this session leaves it open.
    bool open_session(WEND_DATA_SESSION* data_session);
    // A new session of one instance, registered under the path; nothing is written yet.
    bool create_session(const char* path);
    // Stores the tree objects and writes the file; a failed save leaves the old file as it was.
    bool save_session(const char* path);
    // Stores the tree objects' attributes into the data session.
    bool commit_session();
    // The same for one instance and its power-up view: what a run of it reads.
    bool commit_instance(int index);
    // The stored form of a tree object and all it holds, as a save stores it; null when it
    // nests too deeply to be saved.
    std::unique_ptr<WEND_DATA_TREE_NODE> store_tree(WEND_TX_TREE_OBJECT* object);
    void close_session();

    bool is_modified() const { return m_modified; }
    // On: a change undo does not take back. Off: the document now stands as its file, so undo
    // or redo back to this point clears the mark again.
    void set_modified(bool modified);
    // Where the modified mark stands; every change, replay or save moves the count on.
    struct MODIFIED_MARK
    {
        bool modified = false;
        bool clean_reachable = true;
        uint64_t changes = 0;
    };
    MODIFIED_MARK get_modified_mark() const { return {m_modified, m_clean_reachable, m_changes}; }
    // Puts the mark back where it stood, for a caller that took back whole the changes made
    // since (and checked that no other came meanwhile).
    void set_modified_mark(const MODIFIED_MARK& mark);

    // Where the changes since a reader last asked were made, so that it redoes its work for
    // those parts alone: the instances whose records a change or replay touched, each change
    // of a mnemonic table in order (table null: the list of tables), and `all` when some
    // change, replay or move of the count told nothing of where it was (or another reader
    // asked meanwhile). Every move of the change count is covered.
    struct TOUCHED
    {
        struct TABLE_CHANGE
        {
            const WEND_DATA_MNEMONICS_TABLE* table;
            WEND_DATA_MNEMONICS_CHANGE change;
        };
        bool all = false;
        std::set<const WEND_DATA_INSTANCE*> instances;
        std::vector<TABLE_CHANGE> tables;
    };
    TOUCHED take_touched(const void* reader);
    // While one lives, the changes recorded touch that instance's records alone.
    class TOUCHING
    {
    public:
        TOUCHING(WEND_TX_SESSION* session, const WEND_DATA_INSTANCE* instance);
        ~TOUCHING();
        TOUCHING(const TOUCHING&) = delete;
        TOUCHING& operator=(const TOUCHING&) = delete;

    private:
        WEND_TX_SESSION* m_session;
        const WEND_DATA_INSTANCE* m_before;
    };

    // Instance entries. An instance whose power-up trigger is shown has a second entry,
    // its power-up view, right after it.
    int get_num_instances() const { return static_cast<int>(m_entries.size()); }
    // power_up: the power-up view entry of the instance at index (null when it has none).
    WEND_TX_INSTANCE* get_instance_at(int index, bool power_up = false) const;
    WEND_TX_SIGNAL_SET* get_signal_set_at(int index, bool power_up = false) const;
    WEND_TX_TRIGGER* get_trigger_at(int index, bool power_up = false) const;
    WEND_DATA_LOG* get_log_at(int index, bool power_up = false) const;
    int get_instance_index(const WEND_TX_INSTANCE* instance) const;
    bool is_power_up_view(int index) const;

    // Whether the instance of the entry (for a power-up view, the instance it belongs to) has
    // its power-up trigger on.
    bool is_power_up_trigger(int index) const;
    // Switches the power-up trigger of the instance at index (a power-up view stands for its
    // instance): on adds a fresh power-up trigger with its view entry right after the
    // instance, off takes both away. Inside an action this is one undoable change, and the
    // step keeps what it took away until the step itself is dropped; outside an action what
    // is taken away is deleted at once. False for a bad index.
    bool set_power_up_trigger_mode(int index, bool enable);

    // Copies what the shown trigger of the entry holds of its own (levels with their types and
    // expressions, storage-qualifier level types, the acquisition settings of the trigger,
    // trigger in and out) to the other trigger of its instance's pair: the power-up
    // trigger for an instance entry, the instance trigger for a power-up view. One undoable
    // change inside an action. False for a bad index or an instance without power-up trigger.
    // (wend_tx_session_duplicate.cpp)
    bool duplicate_trigger_to_other(int index);
    // Sessions of the newer transaction generation; never those this library makes.
    bool is_tx_gen2() const;

    // Adds a complete instance (signal set and trigger) at the end; its index, or -1.
    int create_lumascope_instance(const char* name);
    // Removes the entry with its power-up view. Inside an action the removal is undoable and
    // the step keeps the removed objects (so pointers to them stay usable) until the step is
    // dropped; outside an action they are deleted at once, with the steps that could reach
    // them (the instance's own, its addition, a step that edited it), and every other done
    // step stays.
    bool remove_lumascope_instance(int index);

    // Global data by key: one int (-1 when absent) or an array (the count read).
    int get_global_data(const char* key) const;
    int get_global_data(const char* key, int* values, int max) const;
    bool set_global_data(const char* key, int value);
    bool set_global_data(const char* key, const int* values, int count);

    bool is_stripped_version() const;
    // Gives the session back the name it had before it was stripped; false when a session
    // of that name is open elsewhere.
    bool rename_a_stripped_version();
    void refresh_after_version_upgrade();

    bool is_gui_logging_enabled() const;
    void set_gui_logging(bool enabled);

    // The JTAG hardware (cable) and device names, saved with the session; "" when none was
    // chosen. A change marks the session modified; false without a session.
    const char* get_jtag_chain_name() const;
    bool set_jtag_chain_name(const char* name);
    const char* get_jtag_device_name() const;
    bool set_jtag_device_name(const char* name);
    // The programming file name; the data session's one store (get_data_session()).
    const char* get_glm_file_name() const;
    bool set_glm_file_name(const char* name);

    // Programming files embedded in the session, in order (wend_tx_session_glm.cpp). Every
    // change marks the session modified; a bad index answers false or null.
    // Copies a regular file of at most WEND_DATA_SESSION::MAX_EMBEDDED_GLM_BYTES under name.
    bool embed_glm_file(const char* path, const char* name);
    // Writes the file's bytes to path, replacing it only once they are all written.
    bool extract_glm_file(int index, const char* path);
    int get_embedded_glm_file_count() const;
    const char* get_embedded_glm_filename_at(int index) const;
    bool rename_embedded_glm_filename_at(int index, const char* name);
    // The instance id/CRC text; null when the file carries none.
    const char* get_embedded_glm_inst_id_crc_at(int index) const;
    // null: the file carries none.
    bool set_embedded_glm_inst_id_crc_at(int index, const char* text);
    bool remove_embedded_glm_at(int index);

    // Resource estimates of the instance entry at index (wend_tx_session_estimates.cpp),
    // from its signal set and trigger:
    //   memory type: the signal set's stored type (Auto stays Auto);
    //   memory bits: sample depth x data nodes in use;
    //   logic cells: 250 + 12 x (data nodes + trigger nodes in use)
    //                + 8 x bits needed to count to the sample depth.
    // Every family we model uses the same logic cell, so the family does not change the
    // estimate. An index without an instance answers Auto and 0.
    int get_instance_ram_type_at(int index) const;
    // Compares the instance of the entry with the record of its last compile: changed
    // pre-synthesis rows or settings need a compile, changed post-fitting rows alone a
    // reroute; without a record nothing is needed. False for an entry without an instance.
    bool check_instance_compilation_type_at(int index, bool* compile, bool* reroute) const;
    unsigned long get_instance_ram_bits_usage_at(int index) const;
    unsigned long get_instance_estimated_lcell_count_at(int index, int family) const;

    // ---- captured data (instance indexes are entries; a power-up view stands for its
    // instance and its logs are flagged as power-up logs)

    // A log to fill for the entry, made its current log: a new log named "log_<n>" under the
    // global trigger while logging is on, else the instance's temporary log, whose capture
    // stays until a new one replaces it. Null for a bad index.
    WEND_DATA_LOG* create_new_log(int index);
    // Keeps the temporary log shown by the entry as a new log of the global trigger; false
    // when the entry shows no temporary log holding data.
    bool save_to_log(int index);
    // Makes the named signal set and trigger the instance's global ones (null: keep them) and
    // the named log its current log (null: none). False, with nothing changed, when a name
    // is not found. The entry's signal set and trigger objects are made anew.
    bool set_active(int index, const char* signal_set, const char* trigger, const char* log);
    // Whether set_active with these names would show what the entry shows already; false when
    // a name is not found.
    bool is_active(int index, const char* signal_set, const char* trigger, const char* log) const;
    // Shows the log for the entry; false for a bad index or a log of another instance.
    bool set_active_log(int index, WEND_DATA_LOG* log);
    // Removes the deepest named item (signal set, trigger or log) of the entry's instance.
    // The global signal set and trigger are refused; removed items stay alive until the
    // session closes. False when refused or not found.
    bool remove(int index, const char* signal_set, const char* trigger, const char* log);
    // Marks the document modified by a change that undo does not bring back.
    void set_undoable_modified_flag() { if (m_data != nullptr) mark_unrecorded_change(); }

    WEND_DATA_SESSION* get_data_session() const { return m_data; }
    WEND_TX_TREE_OBJECT* get_root_object() const { return m_root; }
    const std::string& get_last_error() const { return m_last_error; }

    // ---- used by the instances and node lists of this session

    bool begin_action(WEND_TX_INSTANCE* instance);
    bool end_action(WEND_TX_INSTANCE* instance);
    bool is_action_open() const { return m_action_depth > 0; }
    // Undo for the instance owning a history: its own steps and the session's, newest first.
    bool undo(WEND_TX_INSTANCE* owner);
    bool redo(WEND_TX_INSTANCE* owner);
    bool can_undo(WEND_TX_INSTANCE* owner);
    bool can_redo(WEND_TX_INSTANCE* owner);
    // The entry the user is best shown after the last undo or redo of a session step: after an
    // undo that took entries away, the entry whose action made the step; after a redo that
    // brought an instance back, that instance; -1 otherwise, or when that entry is not shown.
    int get_replay_landing() const { return m_replay_landing; }
    // The instances, in entry order, whose own steps must be undone (forwards: redone) before
    // the owner's next one, a session step, can be; empty when nothing holds the owner back.
    std::vector<WEND_TX_INSTANCE*> held_back_by(WEND_TX_INSTANCE* owner, bool forwards);
    // Whether the owner's next undo (forwards: redo) is refused because it would leave the
    // session without an instance.
    bool stops_at_last_instance(WEND_TX_INSTANCE* owner, bool forwards);
    // The open step changes the instance's values as part of a change of the session (a
    // rename that other instances' fields follow): it is filed as a session step reaching the
    // instance, undone as one step wherever it is undone, and in its turn with the instance's
    // own steps, never over a later one.
    void share_open_step(const WEND_DATA_INSTANCE* data);
    // Outside an action, as a deleted instance's name is emptied from the fields that held it
    // (emptied: those fields, by address): ends every done step whose undo or redo would write
    // the name back or set one of those fields, and every earlier one that sets a field such a
    // step set, so that no replay writes over what an ended step left. Every other step stays.
    void end_steps_naming(const std::string& name, const std::set<const void*>& emptied);
    // The instances whose steps end_steps_naming would end, in entry order, the maker of an
    // ended session step among them.
    std::vector<WEND_TX_INSTANCE*> owners_of_steps_naming(const std::string& name,
                                                          const std::set<const void*>& emptied) const;
    // Inside an action: the open step's undo or redo writes these names into fields that name
    // an instance.
    void note_instance_names(const std::string& old_name, const std::string& new_name);
    // Inside an action: the open step sets these fields too (a change recorded without them).
    void note_fields(const std::vector<const void*>& fields);
    // Keeps at most as many session steps as the largest undo bound of the instances.
    void trim_structure();
    // Keeps at most the owner's undo bound of its own steps, and no session step that could be
    // replayed across one of them that was dropped.
    void trim_history(WEND_TX_INSTANCE* owner);
    // Every instance that keeps its own steps enters here while it lives, shown or held by a step.
    void enter_history_owner(WEND_TX_INSTANCE* owner);
    void leave_history_owner(WEND_TX_INSTANCE* owner) { m_living_owners.erase(owner); }
    bool append_atomic_action(WEND_TX_UNDO_ACTION_ATOMIC* action);
    // Marks the document modified and, inside an action, records how to replay the change.
    // field: the stored field the change sets, when it is one known by its address.
    void record_change(std::function<void()> undo, std::function<void()> redo, const void* field = nullptr);
    // The same for a change of an instance's node rows. Their steps find rows by index, so
    // outside an action the change ends every step that could replay over those rows.
    void record_row_change(WEND_TX_INSTANCE* instance, std::function<void()> undo, std::function<void()> redo);
    // Sets a stored value through apply (which answers whether the value is valid) and
    // records the change; false when the value is the old one or refused.
    template <class VALUE, class APPLY>
    bool change_value(const VALUE& old, const VALUE& now, APPLY apply, const void* field = nullptr)
    {
        if (now == old || !apply(now))
            return false;
        record_change([apply, old] { apply(old); }, [apply, now] { apply(now); }, field);
        return true;
    }

private:
    struct DETACHED;
    struct ACTIVE_CHOICE;
    ACTIVE_CHOICE find_active_choice(int index, const char* signal_set, const char* trigger, const char* log) const;
    using STORED_OBJECTS = std::vector<std::unique_ptr<WEND_DATA_TREE_NODE>>;

    void attach(WEND_DATA_SESSION* data, bool owns);
    // A removal no step records.
    void remove_for_good(WEND_TX_INSTANCE* instance);
    int entry_of_serial(uint64_t serial) const;
    // made_now: the trigger was made in this session, and its objects' defaults belong to it
    // (they are saved); else a tree it lacks was lacking in its file.
    void build_tree_objects(WEND_TX_TRIGGER* trigger, bool made_now = false);
    bool commit_trigger_objects(WEND_TX_TRIGGER* trigger);
    WEND_TX_INSTANCE* power_up_view_of(WEND_TX_INSTANCE* owner) const;
    WEND_TX_TREE_OBJECT* restore_object(WEND_TX_TREE_OBJECT* parent, int type, const WEND_DATA_TREE_NODE* node,
                                        bool with_children, int depth);
    bool store_object(WEND_TX_TREE_OBJECT* object, WEND_DATA_TREE_NODE* node, bool with_children, int depth);
    std::unique_ptr<WEND_TX_INSTANCE> make_instance(WEND_DATA_INSTANCE* data, bool made_now);
    std::unique_ptr<WEND_TX_INSTANCE> make_power_up_view(WEND_TX_INSTANCE* owner, bool made_now);
    void detach_entry(WEND_TX_INSTANCE* instance, DETACHED& into);
    void reattach_entry(DETACHED& from, int entry_index, int data_index);
    void detach_power_up_view(WEND_TX_INSTANCE* owner, DETACHED& into);
    void attach_power_up_view(WEND_TX_INSTANCE* owner, DETACHED& from);
    WEND_TX_INSTANCE* owner_at(int index) const;
    void place_power_up_view(WEND_TX_INSTANCE* owner, std::unique_ptr<WEND_TX_INSTANCE> view);
    // An entry leaving the session takes its tree objects out of the root in stored form, and
    // gets them made again when it comes back.
    void store_tree_objects(WEND_TX_INSTANCE* entry, STORED_OBJECTS& into);
    void restore_tree_objects(WEND_TX_INSTANCE* entry, STORED_OBJECTS& from);
    std::unique_ptr<WEND_TX_INSTANCE> take_entry(WEND_TX_INSTANCE* entry);

    bool is_recording() const { return m_open_step && !m_replaying; }
    // Before the session's mnemonic tables change (table: the one that changes; null: the list
    // of tables): the open step keeps what changes as it was (the list once per step, of a
    // table the entries the change replaces), and the change joins the session's steps, as
    // the tables are shared.
    void before_tables_change(const WEND_DATA_MNEMONICS_TABLE* table, const WEND_DATA_MNEMONICS_CHANGE& change);
    void record(std::function<void()> undo, std::function<void()> redo, bool structural,
                const void* field = nullptr);
    // The done steps end_steps_naming ends.
    std::vector<const WEND_TX_UNDO_STEP*> steps_ended_by(const std::string& name,
                                                         std::set<const void*> emptied) const;
    void file_step(WEND_TX_INSTANCE* owner, std::unique_ptr<WEND_TX_UNDO_STEP> step);
    // The history whose step the owner's undo (forwards: redo) replays next; null when none may.
    // holders: gets the instances whose steps must go first.
    // empties: set when the next step is a session step refused for leaving no instance.
    WEND_TX_UNDO_HISTORY* replay_source(WEND_TX_INSTANCE* owner, bool forwards,
                                        std::vector<WEND_TX_INSTANCE*>* holders = nullptr, bool* empties = nullptr);
    bool leaves_an_instance(const WEND_TX_UNDO_STEP& step, bool forwards) const;
    bool replay(WEND_TX_UNDO_HISTORY* history, bool forwards);
    std::vector<WEND_TX_INSTANCE*> history_owners() const;
    // Also those a step holds: their steps may reach what another step holds.
    std::vector<WEND_TX_INSTANCE*> living_history_owners() const;
    void drop_all_undone();
    // The last done step of every history, by number: where undo and redo have brought the
    // document.
    std::set<uint64_t> done_marks() const;
    // The document is as its file: undo or redo back to these steps makes it so again.
    void mark_clean();
    // A change no step holds: no undo or redo comes back to the file's state any more.
    void mark_unrecorded_change();
    // A history dropped a step: when the file's state had it otherwise (done, or not), no undo
    // or redo comes back there any more.
    void step_dropped(uint64_t sequence, bool done);
    int structure_limit(int at_least) const;
    void drop_structure_steps(int limit);
    // An instance dropped the step of the number: no session step on the far side of it may be
    // replayed (done: those filed before it; else those filed after it).
    void drop_structure_across(uint64_t sequence, bool done);
    // Before objects go without a step: no kept step may refer to them any more.
    void forget_structure();
    // Before an instance's objects go without a step: no step of another instance that
    // reached them may be replayed.
    void forget_steps_reaching(const WEND_TX_INSTANCE* owner);

    WEND_TX_TREE_OBJECT* m_root;
    bool m_owns_root;
    WEND_DATA_SESSION* m_data = nullptr;
    bool m_owns_data = false;
    // The shown entries, in order; what a step took away is held by the step.
    std::vector<std::unique_ptr<WEND_TX_INSTANCE>> m_entries;
    // Shown instance -> its power-up view, while its power-up trigger is on.
    std::map<WEND_TX_INSTANCE*, WEND_TX_INSTANCE*> m_power_up_views;
    std::set<WEND_TX_INSTANCE*> m_living_owners;
    // Steps that added or removed entries: any instance may take them back.
    WEND_TX_UNDO_HISTORY m_structure;
    uint64_t m_last_sequence = 0;
    // Captured-data items removed from the tree; undo steps may still point into them.
    std::vector<std::unique_ptr<WEND_DATA_SIGNAL_SET>> m_removed_sets;
    std::vector<std::unique_ptr<WEND_DATA_TRIGGER>> m_removed_triggers;
    std::vector<std::unique_ptr<WEND_DATA_LOG>> m_removed_logs;
    bool m_modified = false;
    uint64_t m_changes = 0;
    // done_marks() when the document was last as its file, while undo and redo can return there.
    std::set<uint64_t> m_clean_marks;
    // Every step done when the document was last as its file, of those still kept.
    std::set<uint64_t> m_clean_done;
    bool m_clean_reachable = true;
    bool m_replaying = false;
    int m_action_depth = 0;
    WEND_TX_INSTANCE* m_action_owner = nullptr;
    std::unique_ptr<WEND_TX_UNDO_STEP> m_open_step;
    // The open step changed values of the instances it reaches (not only the shared tables or
    // the list of entries).
    bool m_open_step_edits = false;
    // What the owner's plug-in buses showed when the open step began.
    size_t m_open_step_plugin_shown = 0;
    // The last step number filed when the document was last as its file.
    uint64_t m_clean_sequence = 0;
    int m_replay_landing = -1;
    // The open step holds the list of mnemonic tables as it was before it.
    bool m_table_list_kept = false;
    // What the changes touched since the reader last took it (see take_touched); past this
    // many changes of tables, "somewhere unknown".
    static constexpr size_t MAX_TOUCHED_TABLE_CHANGES = 4096;
    TOUCHED m_touched;
    const void* m_touched_reader = nullptr;
    // The instance the changes being recorded touch (TOUCHING); null: unknown.
    const WEND_DATA_INSTANCE* m_touching = nullptr;
    // A change of a mnemonic table is being recorded: its hook told where it was.
    bool m_recording_tables = false;
    // Notes what a change touched: an instance's records, or (null) somewhere unknown.
    void touch(const WEND_DATA_INSTANCE* instance);
    std::string m_last_error;
};
