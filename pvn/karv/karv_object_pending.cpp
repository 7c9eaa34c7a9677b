// Pending: the advanced trigger editor builds the object's parameters, geometry and
// expression. Until then an object keeps the parameters it was read with and writes them
// back unchanged, so that a session read and saved again loses nothing.
#include "karv_object.h"

#include "karv_internal_error.h"
#include "karv_trigger_object.h"

KARV_OBJECT::KARV_OBJECT(KARV_TRIGGER_OBJECT* owner) : m_trigger_object(owner)
{
}

KARV_OBJECT::~KARV_OBJECT()
{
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
    KARV_ASSERT_TEXT(false, "delete_child_object() should only be called on a KARV_SESSION_OBJECT");
    return false;
}

bool KARV_OBJECT::get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool)
{
    KARV_ASSERT_TEXT(false, "get_equation() should only be called on a KARV_TRIGGER_OBJECT");
    return false;
}

bool KARV_OBJECT::duplicate_trigger(int)
{
    return true;
}

void KARV_OBJECT::add_attributes()
{
    for (const auto& attribute : m_stored_attributes) {
        add_attribute(attribute.first.c_str(), attribute.second.c_str());
    }
}

void KARV_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*)
{
}

void KARV_OBJECT::set_attribute(const char* name, const char* value)
{
    if (name && value) {
        m_stored_attributes.emplace_back(name, value);
    }
}
