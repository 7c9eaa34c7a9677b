#pragma once

#include "wend_data_trigger.h"

class WEND_TX_INSTANCE;
class WEND_TX_TREE_OBJECT;

// The editable trigger of an instance entry, with the editor's tree objects of its advanced
// levels, advanced storage-qualifier conditions and state flow (the root object owns them).
// Setters answer whether the value changed; a change inside an action is undoable.
class WEND_TX_TRIGGER
{
public:
    WEND_TX_TRIGGER(WEND_TX_INSTANCE* instance, WEND_DATA_TRIGGER* data);
    ~WEND_TX_TRIGGER();

    WEND_TX_INSTANCE* get_instance() const { return m_instance; }
    WEND_DATA_TRIGGER* get_data_trigger() const { return m_data; }
    const char* get_name() const;

    int get_trigger_level_count() const;
    int get_trigger_level_type(int level) const;
    int get_segment_size() const;
    bool set_segment_size(int size);
    // Segmented acquisition is on while the trigger has a segment size.
    bool is_segmented_acquisition_enabled() const { return get_segment_size() > 0; }

    // Tree objects: level 0 .. count - 1, storage-qualifier index 0 .. 2 (level + 3).
    WEND_TX_TREE_OBJECT* get_trigger_object(int level) const;
    WEND_TX_TREE_OBJECT* get_storage_qualifier_trigger_object(int index) const;
    WEND_TX_TREE_OBJECT* get_state_machine_object() const { return m_state_machine; }
    void set_trigger_object(int level, WEND_TX_TREE_OBJECT* object);
    void set_storage_qualifier_trigger_object(int index, WEND_TX_TREE_OBJECT* object);
    void set_state_machine_object(WEND_TX_TREE_OBJECT* object) { m_state_machine = object; }
    // Every object of the trigger by slot: the levels, then the storage-qualifier conditions,
    // then the state flow (whose children are not its own).
    static constexpr int TREE_OBJECT_SLOTS = WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS +
                                             WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS + 1;
    static constexpr int STATE_MACHINE_SLOT = TREE_OBJECT_SLOTS - 1;
    WEND_TX_TREE_OBJECT*& tree_object_slot(int slot);
    // Hands every object of this trigger back to root for deletion (root keeps what it may not delete).
    void delete_tree_objects(WEND_TX_TREE_OBJECT* root);
    bool are_tree_objects_built() const { return m_tree_objects_built; }
    void set_tree_objects_built(bool built) { m_tree_objects_built = built; }

    // Which trigger the entry shows; a power-up view shows the power-up one.
    bool is_power_up_view() const { return m_power_up_view; }
    void set_power_up_view(bool power_up) { m_power_up_view = power_up; }

    // An advanced level edited since it was last written out; doc_modified marks the document too.
    void set_advanced_modified(int level, bool level_modified, bool doc_modified);
    bool is_advanced_modified(int level) const;
    void set_storage_qualifier_advanced_modified(int index, bool level_modified, bool doc_modified);
    bool is_storage_qualifier_advanced_modified(int index) const;

    // Kept in wend_tx_trigger_pending.cpp until the node lists exist.
    void sync_upon_capture_type_change();
    void refresh_after_node_edit();

private:
    WEND_TX_INSTANCE* m_instance;
    WEND_DATA_TRIGGER* m_data;
    WEND_TX_TREE_OBJECT* m_level_objects[WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS] = {};
    WEND_TX_TREE_OBJECT* m_sq_objects[WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS] = {};
    WEND_TX_TREE_OBJECT* m_state_machine = nullptr;
    bool m_tree_objects_built = false;
    bool m_power_up_view = false;
    bool m_level_modified[WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS] = {};
    bool m_sq_modified[WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS] = {};
};
