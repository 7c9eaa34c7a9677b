#include "wend_data_mnemonics_table.h"

#include <functional>

WEND_DATA_MNEMONICS_TABLE::WEND_DATA_MNEMONICS_TABLE(const char* name, int width)
    : m_name(name ? name : ""), m_width(width)
{
}

const char* WEND_DATA_MNEMONICS_TABLE::get_entry_name(int index) const
{
    if (index < 0 || index >= get_num_entries())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].first.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_entry_pattern(int index) const
{
    if (index < 0 || index >= get_num_entries())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].second.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_value(const char* symbol) const
{
    if (symbol == nullptr || m_slots.empty())
        return nullptr;
    const uint32_t entry = m_slots[find_slot(symbol)];
    return entry == 0 ? nullptr : m_entries[entry - 1].second.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_first_symbol(const char* value) const
{
    if (value == nullptr)
        return nullptr;
    const auto found = m_first_of_value.find(value);
    size_t first = found == m_first_of_value.end() ? m_entries.size() : found->second;
    // An earlier entry with X positions may match the value too.
    const size_t length = std::char_traits<char>::length(value);
    for (size_t index : m_open_entries) {
        if (index >= first)
            break;
        const std::string& pattern = m_entries[index].second;
        if (pattern.size() != length)
            continue;
        bool match = true;
        for (size_t k = 0; k < length && match; ++k)
            match = pattern[k] == value[k] || pattern[k] == 'X' || pattern[k] == 'x';
        if (match)
            first = index;
    }
    return first == m_entries.size() ? nullptr : m_entries[first].first.c_str();
}

bool WEND_DATA_MNEMONICS_TABLE::add_entry(const char* name, const char* pattern)
{
    return name != nullptr && pattern != nullptr && add_entry(std::string(name), std::string(pattern));
}

bool WEND_DATA_MNEMONICS_TABLE::add_entry(std::string name, std::string pattern)
{
    if (pattern.size() != static_cast<size_t>(m_width))
        return false;
    // At most half full, so that probes stay short.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow_index();
    const size_t slot = find_slot(name);
    m_entries.emplace_back(std::move(name), std::move(pattern));
    if (m_slots[slot] == 0)
        m_slots[slot] = static_cast<uint32_t>(m_entries.size());
    const std::string& added = m_entries.back().second;
    m_first_of_value.emplace(added, m_entries.size() - 1);
    if (added.find_first_of("Xx") != std::string::npos)
        m_open_entries.push_back(m_entries.size() - 1);
    return true;
}

void WEND_DATA_MNEMONICS_TABLE::clone(const WEND_DATA_MNEMONICS_TABLE& other)
{
    if (&other == this)
        return;
    // Every index comes along (the entries with X positions too, or a copy would decode
    // values to other symbols than its source); only the name stays.
    std::string name = std::move(m_name);
    *this = other;
    m_name = std::move(name);
}

size_t WEND_DATA_MNEMONICS_TABLE::find_slot(std::string_view name) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = std::hash<std::string_view>()(name) & mask;
    while (m_slots[slot] != 0 && m_entries[m_slots[slot] - 1].first != name)
        slot = (slot + 1) & mask;
    return slot;
}

void WEND_DATA_MNEMONICS_TABLE::grow_index()
{
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, 0);
    // The pattern index grows in the same steps rather than rehashing on its own.
    m_first_of_value.reserve(m_slots.size() / 2);
    m_entries.reserve(m_slots.size() / 2);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const size_t slot = find_slot(m_entries[i].first);
        if (m_slots[slot] == 0)
            m_slots[slot] = static_cast<uint32_t>(i + 1);
    }
}
