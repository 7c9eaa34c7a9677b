#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The stored form of one editor tree object: its type, its named text attributes
// and its children in the order the object presented them.
class WEND_DATA_TREE_NODE
{
public:
    explicit WEND_DATA_TREE_NODE(int type = 0);

    int get_type() const { return m_type; }
    void set_type(int type) { m_type = type; }

    void add_attribute(const std::string& name, const std::string& value);
    int get_attribute_count() const { return static_cast<int>(m_attributes.size()); }
    const std::string& get_attribute_name(int index) const { return m_attributes[static_cast<size_t>(index)].first; }
    const std::string& get_attribute_value(int index) const { return m_attributes[static_cast<size_t>(index)].second; }

    WEND_DATA_TREE_NODE* add_child(int type);
    int get_child_count() const { return static_cast<int>(m_children.size()); }
    WEND_DATA_TREE_NODE* get_child(int index) const;

    std::unique_ptr<WEND_DATA_TREE_NODE> clone() const;
    // The same type, attributes in the same order and equal children.
    bool operator==(const WEND_DATA_TREE_NODE& other) const;
    bool operator!=(const WEND_DATA_TREE_NODE& other) const { return !(*this == other); }

private:
    int m_type;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::unique_ptr<WEND_DATA_TREE_NODE>> m_children;
};
