/*
 * Links trigger objects into a tree through m_parent and m_inputs, while the level root named at
 * construction owns them all. A new input is entered both in its parent's list and in the root's.
 */
#include "karv_object.h"

#include "karv_internal_error.h"
#include "karv_tree_object_errors.h"
#include "karv_trigger_object.h"

KARV_OBJECT::KARV_OBJECT(KARV_TRIGGER_OBJECT* owner) : m_trigger_object(owner)
{
}

KARV_OBJECT::~KARV_OBJECT()
{
    // Both directions are unlinked, so objects of a level can be destroyed in any order without
    // leaving dangling pointers; the inputs themselves are not deleted.
    if (m_parent) {
        m_parent->m_inputs.removeAll(this);
    }
    for (KARV_OBJECT* input : m_inputs) {
        input->m_parent = nullptr;
    }
}

WEND_TX_TREE_OBJECT* KARV_OBJECT::get_child_object(int index)
{
    KARV_ASSERT(index >= 0 && index < m_inputs.size());
    return m_inputs.at(index);
}

int KARV_OBJECT::get_child_count()
{
    return m_inputs.size();
}

WEND_TX_TREE_OBJECT* KARV_OBJECT::create_child_object(int)
{
    KARV_OBJECT* input = new KARV_OBJECT(m_trigger_object);
    input->m_parent = this;
    m_inputs.append(input);
    m_trigger_object->append_object(input);
    return input;
}

bool KARV_OBJECT::delete_child_object(WEND_TX_TREE_OBJECT*)
{
    return karv_delete_child_object_misplaced();
}

bool KARV_OBJECT::get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool)
{
    return karv_get_equation_misplaced();
}
