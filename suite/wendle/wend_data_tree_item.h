#pragma once

#include "wend_data_named_list.h"

#include <string>

// Name and expanded state of an item of the captured-data tree (instance, signal set,
// trigger, log). A listed item refuses an empty name and one that a sibling holds.
template <class T>
class WEND_DATA_TREE_ITEM
{
public:
    explicit WEND_DATA_TREE_ITEM(const char* name) : m_name(name ? name : "") {}

    const char* get_name() const { return m_name.c_str(); }
    bool set_name(const char* name)
    {
        if (name == nullptr || *name == '\0')
            return false;
        if (m_siblings != nullptr)
            return m_siblings->rename(static_cast<T*>(this), name);
        assign_name(name);
        return true;
    }
    // Only for the list, which keeps its index of names.
    void assign_name(const char* name)
    {
        m_name = name;
        ++wend_data_name_changes();
    }

    bool is_expanded() const { return m_expanded; }
    void set_expanded_status(bool expanded) { m_expanded = expanded; }

    // The list the item is kept in, for the refusal of taken names.
    void set_siblings(WEND_DATA_NAMED_LIST<T>* siblings) { m_siblings = siblings; }

private:
    std::string m_name;
    bool m_expanded = false;
    WEND_DATA_NAMED_LIST<T>* m_siblings = nullptr;
};
