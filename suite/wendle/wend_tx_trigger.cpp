/*
 * Holds the trigger's link to its data object and keeps track of the editor's tree objects. Names,
 * level data and the segment size live in the data layer, while the object pointers, their made
 * forms and the modified flags live here in arrays indexed by level, condition or slot. The slot
 * numbering joins the three kinds of object into one range, which lets delete_tree_objects treat
 * them alike. The pointers own nothing: deletion goes through the root object.
 */
#include "wend_tx_trigger.h"
#include "wend_tx_change_field.h"

#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_tree_object.h"

// Without rows the trigger shows its own nodes; with them only the row list is replaced, and
// m_data still supplies the levels and settings.
WEND_TX_TRIGGER::WEND_TX_TRIGGER(WEND_TX_INSTANCE* instance, WEND_DATA_TRIGGER* data, WEND_DATA_NODE_LIST* rows)
    : WEND_TX_SIGNAL_NODES(instance, rows ? rows : &data->get_nodes()), m_data(data)
{
}

WEND_TX_TRIGGER::~WEND_TX_TRIGGER() = default;

const char* WEND_TX_TRIGGER::get_name() const
{
    return m_data->get_name();
}

int WEND_TX_TRIGGER::get_trigger_level_count() const
{
    return m_data->get_trigger_level_count();
}

int WEND_TX_TRIGGER::get_trigger_level_type(int level) const
{
    return m_data->get_trigger_level_type(level);
}

int WEND_TX_TRIGGER::get_segment_size() const
{
    return m_data->get_segment_size();
}

bool WEND_TX_TRIGGER::set_segment_size(int size)
{
    WEND_DATA_TRIGGER* data = m_data;
    return wend_change_value(m_instance, data->get_segment_size(), size,
                                                   [data](int value) { return data->set_segment_size(value); });
}

WEND_TX_TREE_OBJECT* WEND_TX_TRIGGER::get_trigger_object(int level) const
{
    // Bounded by the current level count, whereas set_trigger_object accepts any level up to the
    // maximum. With 3 levels, an object held at level 5 stays stored but reads as null here.
    if (level < 0 || level >= get_trigger_level_count())
        return nullptr;
    return m_level_objects[level];
}

WEND_TX_TREE_OBJECT* WEND_TX_TRIGGER::get_storage_qualifier_trigger_object(int index) const
{
    if (index < 0 || index >= WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS)
        return nullptr;
    return m_sq_objects[index];
}

void WEND_TX_TRIGGER::set_trigger_object(int level, WEND_TX_TREE_OBJECT* object)
{
    if (level >= 0 && level < WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS)
        m_level_objects[level] = object;
}

void WEND_TX_TRIGGER::set_storage_qualifier_trigger_object(int index, WEND_TX_TREE_OBJECT* object)
{
    if (index >= 0 && index < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS)
        m_sq_objects[index] = object;
}

// Returns a reference so that callers can also replace or clear the pointer. With 10 levels and 3
// conditions, slot 11 is m_sq_objects[1] and slot 13 the state flow. The slot is not checked, so
// it must lie between 0 and TREE_OBJECT_SLOTS - 1.
WEND_TX_TREE_OBJECT*& WEND_TX_TRIGGER::tree_object_slot(int slot)
{
    if (slot < WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS)
        return m_level_objects[slot];
    if (slot < STATE_MACHINE_SLOT)
        return m_sq_objects[slot - WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS];
    return m_state_machine;
}

const WEND_DATA_TREE_NODE* WEND_TX_TRIGGER::get_made_form(int slot) const
{
    // The form stays owned by this trigger; the pointer is good only until set_made_form replaces
    // it.
    return slot >= 0 && slot < TREE_OBJECT_SLOTS ? m_made_forms[slot].get() : nullptr;
}

void WEND_TX_TRIGGER::set_made_form(int slot, std::unique_ptr<WEND_DATA_TREE_NODE> form)
{
    if (slot >= 0 && slot < TREE_OBJECT_SLOTS)
        m_made_forms[slot] = std::move(form);
}

bool WEND_TX_TRIGGER::is_made_by_type_change(int slot) const
{
    return slot >= 0 && slot < TREE_OBJECT_SLOTS && m_made_by_type_change[slot];
}

void WEND_TX_TRIGGER::set_made_by_type_change(int slot, bool made)
{
    if (slot >= 0 && slot < TREE_OBJECT_SLOTS)
        m_made_by_type_change[slot] = made;
}

void WEND_TX_TRIGGER::delete_tree_objects(WEND_TX_TREE_OBJECT* root)
{
    for (int slot = 0; slot < TREE_OBJECT_SLOTS; ++slot) {
        WEND_TX_TREE_OBJECT*& object = tree_object_slot(slot);
        if (root != nullptr && object != nullptr)
            root->delete_child_object(object);
        // Cleared even when root is null or keeps the object, so that no slot can point to a
        // deleted one.
        object = nullptr;
    }
    m_tree_objects_built = false;
}

void WEND_TX_TRIGGER::set_advanced_modified(int level, bool level_modified, bool doc_modified)
{
    if (level < 0 || level >= WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS)
        return;
    // The level's flag takes the given value, but the document is only ever marked here: passing
    // false for doc_modified leaves an earlier mark standing.
    m_level_modified[level] = level_modified;
    if (doc_modified)
        m_instance->get_session()->set_modified(true);
}

bool WEND_TX_TRIGGER::is_advanced_modified(int level) const
{
    return level >= 0 && level < WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS && m_level_modified[level];
}

void WEND_TX_TRIGGER::set_storage_qualifier_advanced_modified(int index, bool level_modified, bool doc_modified)
{
    if (index < 0 || index >= WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS)
        return;
    m_sq_modified[index] = level_modified;
    if (doc_modified)
        m_instance->get_session()->set_modified(true);
}

bool WEND_TX_TRIGGER::is_storage_qualifier_advanced_modified(int index) const
{
    return index >= 0 && index < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS && m_sq_modified[index];
}
