/*
 * Builds, copies and compares trees in which a node owns its children through unique_ptr, so
 * destroying a node destroys its whole subtree.
 */
#include "wend_data_tree_node.h"

WEND_DATA_TREE_NODE::WEND_DATA_TREE_NODE(int type) : m_type(type)
{
}

void WEND_DATA_TREE_NODE::add_attribute(const std::string& name, const std::string& value)
{
    m_attributes.emplace_back(name, value);
}

WEND_DATA_TREE_NODE* WEND_DATA_TREE_NODE::add_child(int type)
{
    // The vector holds pointers, so the returned child keeps its address when later siblings make
    // the vector grow.
    m_children.push_back(std::make_unique<WEND_DATA_TREE_NODE>(type));
    return m_children.back().get();
}

WEND_DATA_TREE_NODE* WEND_DATA_TREE_NODE::get_child(int index) const
{
    if (index < 0 || index >= get_child_count())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

std::unique_ptr<WEND_DATA_TREE_NODE> WEND_DATA_TREE_NODE::clone() const
{
    auto copy = std::make_unique<WEND_DATA_TREE_NODE>(m_type);
    copy->m_attributes = m_attributes;
    for (const auto& child : m_children)
        copy->m_children.push_back(child->clone());
    return copy;
}

bool WEND_DATA_TREE_NODE::operator==(const WEND_DATA_TREE_NODE& other) const
{
    // Equal child counts are settled here, since the loop below indexes both vectors with one
    // counter.
    if (m_type != other.m_type || m_attributes != other.m_attributes || m_children.size() != other.m_children.size())
        return false;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (*m_children[i] != *other.m_children[i])
            return false;
    return true;
}
