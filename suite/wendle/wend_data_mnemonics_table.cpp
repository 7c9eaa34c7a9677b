#include "wend_data_mnemonics_table.h"

#include "wend_data_mnemonics.h"

#include <functional>

WEND_DATA_MNEMONICS_TABLE::WEND_DATA_MNEMONICS_TABLE(const char* name, int width)
    : m_name(name ? name : ""), m_width(width)
{
}

WEND_DATA_MNEMONICS_TABLE::WEND_DATA_MNEMONICS_TABLE(const WEND_DATA_MNEMONICS_TABLE& other)
    : m_name(other.m_name),
      m_width(other.m_width),
      m_entries(other.m_entries),
      m_slots(other.m_slots),
      m_value_slots(other.m_value_slots),
      m_open_entries(other.m_open_entries)
{
}

void WEND_DATA_MNEMONICS_TABLE::swap_contents(WEND_DATA_MNEMONICS_TABLE& other)
{
    std::swap(m_width, other.m_width);
    m_entries.swap(other.m_entries);
    m_slots.swap(other.m_slots);
    m_value_slots.swap(other.m_value_slots);
    m_open_entries.swap(other.m_open_entries);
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
    const uint32_t entry = m_slots[find_slot(m_slots, &ENTRY::first, symbol)];
    return entry == 0 ? nullptr : m_entries[entry - 1].second.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_first_symbol(const char* value) const
{
    if (value == nullptr || m_value_slots.empty())
        return nullptr;
    const uint32_t found = m_value_slots[find_slot(m_value_slots, &ENTRY::second, value)];
    size_t first = found == 0 ? m_entries.size() : found - 1;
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
    about_to_change();
    // At most half full, so that probes stay short.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow_index();
    const size_t slot = find_slot(m_slots, &ENTRY::first, name);
    const size_t value_slot = find_slot(m_value_slots, &ENTRY::second, pattern);
    m_entries.emplace_back(std::move(name), std::move(pattern));
    if (m_slots[slot] == 0)
        m_slots[slot] = static_cast<uint32_t>(m_entries.size());
    if (m_value_slots[value_slot] == 0)
        m_value_slots[value_slot] = static_cast<uint32_t>(m_entries.size());
    const std::string& added = m_entries.back().second;
    if (added.find_first_of("Xx") != std::string::npos)
        m_open_entries.push_back(m_entries.size() - 1);
    return true;
}

void WEND_DATA_MNEMONICS_TABLE::clone(const WEND_DATA_MNEMONICS_TABLE& other)
{
    if (&other == this)
        return;
    // Every index comes along (the entries with X positions too, or a copy would decode
    // values to other symbols than its source); only the name and the collection stay.
    WEND_DATA_MNEMONICS_TABLE copy(other);
    about_to_change();
    swap_contents(copy);
}

void WEND_DATA_MNEMONICS_TABLE::about_to_change() const
{
    if (m_owner != nullptr)
        m_owner->about_to_change(this);
}

size_t WEND_DATA_MNEMONICS_TABLE::find_slot(const std::vector<uint32_t>& slots, std::string ENTRY::*part,
                                            std::string_view key) const
{
    const size_t mask = slots.size() - 1;
    size_t slot = std::hash<std::string_view>()(key) & mask;
    while (slots[slot] != 0 && m_entries[slots[slot] - 1].*part != key)
        slot = (slot + 1) & mask;
    return slot;
}

void WEND_DATA_MNEMONICS_TABLE::grow_index()
{
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, 0);
    m_value_slots.assign(m_slots.size(), 0);
    m_entries.reserve(m_slots.size() / 2);
    // In entry order, so that each slot keeps the first entry of its name or pattern.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const size_t slot = find_slot(m_slots, &ENTRY::first, m_entries[i].first);
        if (m_slots[slot] == 0)
            m_slots[slot] = static_cast<uint32_t>(i + 1);
        const size_t value_slot = find_slot(m_value_slots, &ENTRY::second, m_entries[i].second);
        if (m_value_slots[value_slot] == 0)
            m_value_slots[value_slot] = static_cast<uint32_t>(i + 1);
    }
}
