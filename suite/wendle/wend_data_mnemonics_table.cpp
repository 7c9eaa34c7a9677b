#include "wend_data_mnemonics_table.h"

#include "wend_data_mnemonics.h"

#include <algorithm>
#include <functional>
#include <iterator>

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
      m_next_name(other.m_next_name),
      m_next_value(other.m_next_value),
      m_open_entries(other.m_open_entries)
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
    const uint32_t last = m_slots[find_slot(m_slots, &ENTRY::first, symbol)];
    return last == 0 ? nullptr : m_entries[m_next_name[last - 1]].second.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_first_symbol(const char* value) const
{
    if (value == nullptr || m_value_slots.empty())
        return nullptr;
    const uint32_t last = m_value_slots[find_slot(m_value_slots, &ENTRY::second, value)];
    size_t first = last == 0 ? m_entries.size() : m_next_value[last - 1];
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
    return insert_entry(get_num_entries(), std::move(name), std::move(pattern));
}

bool WEND_DATA_MNEMONICS_TABLE::set_entry(int index, std::string name, std::string pattern)
{
    if (index < 0 || index >= get_num_entries())
        return false;
    const ENTRY& entry = m_entries[static_cast<size_t>(index)];
    if (entry.first == name && entry.second == pattern)
        return pattern.size() == static_cast<size_t>(m_width);
    SPLICE splice{index, 1, m_width, {}};
    splice.entries.emplace_back(std::move(name), std::move(pattern));
    return exchange(splice);
}

bool WEND_DATA_MNEMONICS_TABLE::insert_entry(int index, std::string name, std::string pattern)
{
    SPLICE splice{index, 0, m_width, {}};
    splice.entries.emplace_back(std::move(name), std::move(pattern));
    return exchange(splice);
}

bool WEND_DATA_MNEMONICS_TABLE::remove_entry(int index)
{
    SPLICE splice{index, 1, m_width, {}};
    return index >= 0 && index < get_num_entries() && exchange(splice);
}

void WEND_DATA_MNEMONICS_TABLE::clone(const WEND_DATA_MNEMONICS_TABLE& other)
{
    if (&other == this)
        return;
    // Every entry comes along in order, so that the copy decodes values to the symbols its
    // source does; only the name and the collection stay.
    SPLICE splice{0, get_num_entries(), other.m_width, other.m_entries};
    exchange(splice);
}

WEND_DATA_MNEMONICS_TABLE::SPLICE WEND_DATA_MNEMONICS_TABLE::get_span(int at, int count) const
{
    SPLICE span{at, 0, m_width, {}};
    if (at < 0 || count <= 0 || at > get_num_entries() || count > get_num_entries() - at)
        return span;
    span.count = count;
    span.entries.assign(m_entries.begin() + at, m_entries.begin() + at + count);
    return span;
}

bool WEND_DATA_MNEMONICS_TABLE::exchange(SPLICE& splice)
{
    const int size = get_num_entries();
    if (splice.at < 0 || splice.count < 0 || splice.at > size || splice.count > size - splice.at)
        return false;
    // Another width is for the whole table only: the entries left would not match it.
    if (splice.width != m_width && (splice.at != 0 || splice.count != size))
        return false;
    for (const ENTRY& entry : splice.entries)
        if (entry.second.size() != static_cast<size_t>(splice.width))
            return false;
    const int added = static_cast<int>(splice.entries.size());
    about_to_change(splice.at, splice.count, added);
    const size_t at = static_cast<size_t>(splice.at);
    std::vector<ENTRY> removed;
    if (splice.width == m_width && splice.count == 1 && added == 1) {
        // One entry edited: it leaves the indexes of what changes and joins the new ones.
        ENTRY& entry = m_entries[at];
        ENTRY& other = splice.entries[0];
        const bool name = entry.first != other.first;
        const bool pattern = entry.second != other.second;
        if (name)
            unlink(m_slots, m_next_name, &ENTRY::first, at);
        if (pattern)
            unlink(m_value_slots, m_next_value, &ENTRY::second, at);
        std::swap(entry, other);
        if (name)
            link(m_slots, m_next_name, &ENTRY::first, at);
        if (pattern) {
            link(m_value_slots, m_next_value, &ENTRY::second, at);
            const auto open = std::lower_bound(m_open_entries.begin(), m_open_entries.end(), at);
            const bool was_open = open != m_open_entries.end() && *open == at;
            const bool is_open = entry.second.find_first_of("Xx") != std::string::npos;
            if (was_open && !is_open)
                m_open_entries.erase(open);
            else if (is_open && !was_open)
                m_open_entries.insert(open, at);
        }
        return true;
    }
    if (splice.width == m_width && at + static_cast<size_t>(splice.count) == m_entries.size() &&
        (splice.count == 0 || added == 0)) {
        // At the end (an entry added, or its undo): the others keep their places in the indexes.
        for (int k = 0; k < splice.count; ++k) {
            const size_t last = m_entries.size() - 1;
            unlink_entry(last);
            if (!m_open_entries.empty() && m_open_entries.back() == last)
                m_open_entries.pop_back();
            removed.push_back(std::move(m_entries.back()));
            m_entries.pop_back();
            m_next_name.pop_back();
            m_next_value.pop_back();
        }
        std::reverse(removed.begin(), removed.end());
        for (ENTRY& entry : splice.entries) {
            m_entries.push_back(std::move(entry));
            m_next_name.push_back(0);
            m_next_value.push_back(0);
            if (m_entries.size() * 2 > m_slots.size()) {
                rebuild_index(m_entries.size());
                continue;
            }
            link_entry(m_entries.size() - 1);
            if (m_entries.back().second.find_first_of("Xx") != std::string::npos)
                m_open_entries.push_back(m_entries.size() - 1);
        }
    } else {
        const auto first = m_entries.begin() + splice.at;
        removed.assign(std::make_move_iterator(first), std::make_move_iterator(first + splice.count));
        m_entries.erase(first, first + splice.count);
        m_entries.insert(m_entries.begin() + splice.at, std::make_move_iterator(splice.entries.begin()),
                         std::make_move_iterator(splice.entries.end()));
        std::swap(m_width, splice.width);
        rebuild_index(m_entries.size());
    }
    splice.entries = std::move(removed);
    splice.count = added;
    return true;
}

void WEND_DATA_MNEMONICS_TABLE::about_to_change(int at, int count, int added) const
{
    if (m_owner != nullptr)
        m_owner->about_to_change(this, WEND_DATA_MNEMONICS_CHANGE{at, count, added});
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

void WEND_DATA_MNEMONICS_TABLE::rebuild_index(size_t entries)
{
    size_t slots = 64;
    while (entries * 2 > slots)
        slots *= 2;
    m_slots.assign(slots, 0);
    m_value_slots.assign(slots, 0);
    // The entries grow up to the next rebuild without moving on their own.
    m_entries.reserve(slots / 2);
    m_next_name.assign(m_entries.size(), 0);
    m_next_value.assign(m_entries.size(), 0);
    m_open_entries.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        link_entry(i);
        if (m_entries[i].second.find_first_of("Xx") != std::string::npos)
            m_open_entries.push_back(i);
    }
}

void WEND_DATA_MNEMONICS_TABLE::link(std::vector<uint32_t>& slots, std::vector<uint32_t>& next,
                                     std::string ENTRY::*part, size_t i)
{
    const uint32_t entry = static_cast<uint32_t>(i);
    const size_t slot = find_slot(slots, part, m_entries[i].*part);
    if (slots[slot] == 0) {
        slots[slot] = entry + 1;
        next[i] = entry;
        return;
    }
    const uint32_t last = slots[slot] - 1;
    const uint32_t first = next[last];
    if (entry > last || entry < first) {
        // A new last or a new first: between the two ends of the ring.
        next[i] = first;
        next[last] = entry;
        if (entry > last)
            slots[slot] = entry + 1;
        return;
    }
    uint32_t before = first;
    while (next[before] < entry)
        before = next[before];
    next[i] = next[before];
    next[before] = entry;
}

void WEND_DATA_MNEMONICS_TABLE::unlink(std::vector<uint32_t>& slots, std::vector<uint32_t>& next,
                                       std::string ENTRY::*part, size_t i)
{
    const uint32_t entry = static_cast<uint32_t>(i);
    size_t slot = find_slot(slots, part, m_entries[i].*part);
    if (next[i] != entry) {
        uint32_t before = entry;
        while (next[before] != entry)
            before = next[before];
        next[before] = next[i];
        if (slots[slot] == entry + 1)
            slots[slot] = before + 1;
        return;
    }
    // Its name (pattern) goes with it: the slots after it that probed past it move up.
    const size_t mask = slots.size() - 1;
    slots[slot] = 0;
    for (size_t at = (slot + 1) & mask; slots[at] != 0; at = (at + 1) & mask) {
        const size_t home = std::hash<std::string_view>()(m_entries[slots[at] - 1].*part) & mask;
        const bool reached = slot <= at ? (home > slot && home <= at) : (home > slot || home <= at);
        if (!reached) {
            slots[slot] = slots[at];
            slots[at] = 0;
            slot = at;
        }
    }
}

void WEND_DATA_MNEMONICS_TABLE::link_entry(size_t i)
{
    link(m_slots, m_next_name, &ENTRY::first, i);
    link(m_value_slots, m_next_value, &ENTRY::second, i);
}

void WEND_DATA_MNEMONICS_TABLE::unlink_entry(size_t i)
{
    unlink(m_slots, m_next_name, &ENTRY::first, i);
    unlink(m_value_slots, m_next_value, &ENTRY::second, i);
}
