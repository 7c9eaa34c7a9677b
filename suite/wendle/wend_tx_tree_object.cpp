/*
 * Gathers an object's named texts for a save: collect_attributes opens the collection, the derived
 * class's add_attributes fills it through add_attribute, and the finished list is moved out to the
 * caller.
 */
#include "wend_tx_tree_object.h"

WEND_TX_TREE_OBJECT::WEND_TX_TREE_OBJECT() = default;
WEND_TX_TREE_OBJECT::~WEND_TX_TREE_OBJECT() = default;

std::vector<std::pair<std::string, std::string>> WEND_TX_TREE_OBJECT::collect_attributes()
{
    // Needed on each call, as the move below leaves the vector's content unspecified.
    m_attributes.clear();
    m_collecting = true;
    add_attributes();
    m_collecting = false;
    return std::move(m_attributes);
}

void WEND_TX_TREE_OBJECT::add_attribute(const char* name, const char* value)
{
    // Outside a save there is nobody to receive the text.
    if (!m_collecting || name == nullptr || *name == '\0')
        return;
    m_attributes.emplace_back(name, value ? value : "");
}
