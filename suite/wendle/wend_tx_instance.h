#pragma once

#include "wend_tx_undo_history.h"

#include <cstdint>
#include <memory>

class WEND_DATA_INSTANCE;
class WEND_DATA_LOG;
class WEND_TX_SESSION;
class WEND_TX_SIGNAL_SET;
class WEND_TX_TRIGGER;
class WEND_TX_UNDO_ACTION_ATOMIC;

// One analyzer instance entry of a session and the unit of undo: begin_action and end_action
// bracket one step; a step that changed nothing leaves no trace. A step that adds or removes
// entries, or changes the session's mnemonic tables, is kept by the session instead, so that
// every instance can take it back.
class WEND_TX_INSTANCE
{
public:
    static constexpr int DEFAULT_MAX_UNDO_STEPS = 100;

    WEND_TX_INSTANCE(WEND_TX_SESSION* session, WEND_DATA_INSTANCE* data, bool power_up_view);
    ~WEND_TX_INSTANCE();

    WEND_TX_INSTANCE(const WEND_TX_INSTANCE&) = delete;
    WEND_TX_INSTANCE& operator=(const WEND_TX_INSTANCE&) = delete;

    // Undo. A bracket opened while another is open (on any instance of the session) joins the
    // outer step. A power-up view shares the history of its instance: both stand for one
    // analyzer instance. Undo and redo take the session's steps in turn with the instance's own.
    bool begin_action();
    bool end_action();
    bool undo();
    bool redo();
    bool is_undo_available() const;
    bool is_redo_available() const;
    int get_max_undo_steps() const { return m_history->m_max_steps; }
    // Also bounds the session's steps, which keep at most the largest bound of its instances.
    void set_max_undo_steps(int steps);
    // Takes ownership; without an open action the step is deleted and false answered.
    bool append_atomic_action(WEND_TX_UNDO_ACTION_ATOMIC* action);
    // An edit step was made, undone or redone on this instance since the session was saved.
    bool is_modified() const { return m_history->m_modified; }
    void set_modified(bool modified) { m_history->m_modified = modified; }

    // Position data by key: one int (-1 when absent) or an array (the count read).
    int get_position_data(const char* key) const;
    int get_position_data(const char* key, int* values, int max) const;
    bool set_position_data(const char* key, int value);
    bool set_position_data(const char* key, const int* values, int count);

    // Format version of the stored instance against the one this library writes.
    bool is_newer_version() const;
    bool is_current_version() const;
    bool update_to_current_version();

    const char* get_name(bool = false) const;
    // Never the same for two instances of the process, so a step can name its maker without
    // holding it.
    uint64_t get_serial() const { return m_serial; }
    bool is_enabled() const;
    bool set_enabled(bool enabled);
    bool is_power_up_view() const { return m_power_up_view; }

    WEND_TX_SESSION* get_session() const { return m_session; }
    WEND_DATA_INSTANCE* get_data_instance() const { return m_data; }
    WEND_TX_SIGNAL_SET* get_signal_set() const { return m_signal_set.get(); }
    WEND_TX_TRIGGER* get_trigger() const { return m_trigger.get(); }
    // The log shown for this entry (see WEND_DATA_INSTANCE::get_current_log).
    WEND_DATA_LOG* get_log() const;
    // Shows the data instance's global signal set and trigger again after they changed.
    void rebind();

    // Takes a closed step of its own from the session.
    void push_step(std::unique_ptr<WEND_TX_UNDO_STEP> step);
    // Makes this entry keep its steps in the history of owner (which must outlive it).
    void share_history_of(WEND_TX_INSTANCE* owner) { m_history = owner ? owner : this; }
    // The steps this entry uses (for a power-up view, its instance's).
    WEND_TX_UNDO_HISTORY& get_history() const { return m_history->m_undo; }
    WEND_TX_INSTANCE* get_history_owner() const { return m_history; }

private:
    WEND_TX_SESSION* m_session;
    WEND_DATA_INSTANCE* m_data;
    bool m_power_up_view;
    std::unique_ptr<WEND_TX_SIGNAL_SET> m_signal_set;
    std::unique_ptr<WEND_TX_TRIGGER> m_trigger;
    WEND_TX_UNDO_HISTORY m_undo;
    int m_max_steps = DEFAULT_MAX_UNDO_STEPS;
    // The instance whose steps this entry uses: itself, or for a power-up view its instance.
    WEND_TX_INSTANCE* m_history = this;
    bool m_modified = false;
    uint64_t m_serial;
};
