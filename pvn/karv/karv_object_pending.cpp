// Pending: the advanced trigger editor builds the object's parameters, geometry and
// expression. Until then an object keeps the parameters it was read with and writes them
// back unchanged, so that a session read and saved again loses nothing.
#include "karv_object.h"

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
