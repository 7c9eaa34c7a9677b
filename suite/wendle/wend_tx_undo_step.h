#pragma once

#include "wend_tx_undo_action_atomic.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WEND_DATA_INSTANCE;
class WEND_TX_INSTANCE;

// One undoable step: everything recorded between begin_action and end_action.
// Undo replays the pieces last to first, redo first to last, so a piece appended at both
// ends of a step runs last either way.
class WEND_TX_UNDO_STEP
{
public:
    WEND_TX_UNDO_STEP();
    ~WEND_TX_UNDO_STEP();

    // change: the piece alters the document (an editor piece that only refreshes does not).
    void append(std::unique_ptr<WEND_TX_UNDO_ACTION_ATOMIC> piece, bool change);
    bool has_changes() const { return m_has_changes; }
    int get_count() const { return static_cast<int>(m_pieces.size()); }
    // A step that adds or removes instance entries, or changes the mnemonic tables they share,
    // belongs to the whole session.
    bool is_structural() const { return m_structural; }
    void set_structural() { m_structural = true; }
    // Session-wide order in which the steps were filed.
    uint64_t get_sequence() const { return m_sequence; }
    void set_sequence(uint64_t sequence) { m_sequence = sequence; }
    // Instances other than the filing one whose brackets joined the step: it may edit them.
    // A session step also reaches the instance it adds, removes or switches the power-up
    // trigger of, and the filing one when it edits that one's own values.
    void add_reach(const WEND_TX_INSTANCE* owner);
    bool reaches(const WEND_TX_INSTANCE* owner) const;
    bool reaches_only(const WEND_TX_INSTANCE* owner) const { return m_reaches.size() == 1 && reaches(owner); }
    // The instances the step made (undo takes them away) and those it took away (undo brings
    // them back).
    void add_created(const WEND_TX_INSTANCE* instance) { m_created.push_back(instance); }
    void add_removed(const WEND_TX_INSTANCE* instance) { m_removed.push_back(instance); }
    bool created(const WEND_TX_INSTANCE* instance) const;
    // What a replay takes away and brings (forwards: redo).
    const std::vector<const WEND_TX_INSTANCE*>& taken_by_replay(bool forwards) const
    {
        return forwards ? m_removed : m_created;
    }
    const std::vector<const WEND_TX_INSTANCE*>& brought_by_replay(bool forwards) const
    {
        return forwards ? m_created : m_removed;
    }
    // The step changes the session's mnemonic tables.
    void set_changes_tables() { m_changes_tables = true; }
    bool changes_tables() const { return m_changes_tables; }
    // Serial number of the instance whose action made the step (0: none known).
    void set_maker(uint64_t serial) { m_maker = serial; }
    uint64_t get_maker() const { return m_maker; }

    // The instances whose records the step's changes touch; null: somewhere unknown. A
    // replay touches them again.
    void add_touched(const WEND_DATA_INSTANCE* instance)
    {
        if (instance == nullptr)
            m_touches_unknown = true;
        else
            m_touched.insert(instance);
    }
    bool touches_unknown() const { return m_touches_unknown; }
    const std::set<const WEND_DATA_INSTANCE*>& get_touched() const { return m_touched; }

    // The stored fields the step's changes set, each known by its address; a change recorded
    // without one sets fields unknown (of the instances it touches).
    void add_field(const void* field) { m_fields.insert(field); }
    void add_unknown_fields() { m_unknown_fields = true; }
    const std::set<const void*>& get_fields() const { return m_fields; }
    bool sets_unknown_fields() const { return m_unknown_fields; }
    // The instance names the step's undo or redo writes into fields that name an instance.
    void add_name(const std::string& name)
    {
        if (!name.empty())
            m_names.insert(name);
    }
    bool names(const std::string& name) const { return m_names.count(name) != 0; }

    bool undo();
    bool redo();

private:
    std::vector<std::unique_ptr<WEND_TX_UNDO_ACTION_ATOMIC>> m_pieces;
    bool m_has_changes = false;
    bool m_structural = false;
    uint64_t m_sequence = 0;
    std::vector<const WEND_TX_INSTANCE*> m_reaches;
    std::vector<const WEND_TX_INSTANCE*> m_created;
    std::vector<const WEND_TX_INSTANCE*> m_removed;
    bool m_changes_tables = false;
    uint64_t m_maker = 0;
    std::set<const WEND_DATA_INSTANCE*> m_touched;
    bool m_touches_unknown = false;
    std::set<const void*> m_fields;
    bool m_unknown_fields = false;
    std::set<std::string> m_names;
};
