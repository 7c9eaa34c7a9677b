/*
 * Keeps the flags, counters and option bits of a trigger flow and checks each change before
 * storing it, so a refused call leaves everything as it was. The count setters share resize and
 * the name setters share rename. Flags and counters use one name space, so a flag and a counter
 * cannot have the same name. Names are compared in exact letter case, flow words in any case.
 */
#include "wend_data_state_flow_resources.h"

// Null outside the list, which the value setters use as their index check. Changing the count can
// move or remove the entry, so the pointer must not be kept across it.
const WEND_DATA_STATE_FLOW_RESOURCES::FLAG* WEND_DATA_STATE_FLOW_RESOURCES::get_flag(int index) const
{
    return index >= 0 && index < get_flag_count() ? &m_flags[static_cast<size_t>(index)] : nullptr;
}

const WEND_DATA_STATE_FLOW_RESOURCES::COUNTER* WEND_DATA_STATE_FLOW_RESOURCES::get_counter(int index) const
{
    return index >= 0 && index < get_counter_count() ? &m_counters[static_cast<size_t>(index)] : nullptr;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::is_identifier(const std::string& name)
{
    // Plain ranges keep the test to ASCII letters whatever the locale: "a2" passes, "2a" fails on
    // its first character.
    auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !start(name[0]))
        return false;
    for (char c : name)
        if (!start(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::is_flow_word(const std::string& name)
{
    static const char* const words[] = {"state", "if", "else", "increment", "decrement",
                                        "reset", "set", "clear", "goto", "trigger",
                                        "begin", "end", "start_store", "stop_store", "segment_trigger"};
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const char* word : words)
        if (lower == word)
            return true;
    return false;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::is_name_used(const std::string& name, int skip_flag, int skip_counter) const
{
    for (int i = 0; i < get_flag_count(); ++i)
        if (i != skip_flag && m_flags[static_cast<size_t>(i)].name == name)
            return true;
    for (int i = 0; i < get_counter_count(); ++i)
        if (i != skip_counter && m_counters[static_cast<size_t>(i)].name == name)
            return true;
    return false;
}

// The search ends because only finitely many names are stored. With flags f1 and f3, a third flag
// starts at 3, finds f3 taken and becomes f4, while f2 stays unused. A counter named f3 would
// block that name too.
std::string WEND_DATA_STATE_FLOW_RESOURCES::free_name(const char* prefix, int from) const
{
    for (int n = from;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (!is_name_used(name))
            return name;
    }
}

bool WEND_DATA_STATE_FLOW_RESOURCES::valid_new_name(const std::string& name, int skip_flag, int skip_counter) const
{
    return is_identifier(name) && !is_flow_word(name) && !is_name_used(name, skip_flag, skip_counter);
}

template <class ITEM>
bool WEND_DATA_STATE_FLOW_RESOURCES::resize(std::vector<ITEM>& items, int count, int max, const char* prefix)
{
    if (count < 0 || count > max)
        return false;
    // Shrinking drops entries from the end; growing again adds default entries, not the old ones.
    if (count < static_cast<int>(items.size()))
        items.resize(static_cast<size_t>(count));
    // Each entry is stored before the next name is looked for, so the search sees it and two new
    // entries cannot get the same name.
    while (static_cast<int>(items.size()) < count) {
        ITEM item;
        item.name = free_name(prefix, static_cast<int>(items.size()) + 1);
        items.push_back(item);
    }
    return true;
}

template <class ITEM>
bool WEND_DATA_STATE_FLOW_RESOURCES::rename(std::vector<ITEM>& items, int index, const std::string& name,
                                            int skip_flag, int skip_counter)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return false;
    std::string& stored = items[static_cast<size_t>(index)].name;
    // Giving an entry the name it already has succeeds without the name checks.
    if (stored == name)
        return true;
    if (!valid_new_name(name, skip_flag, skip_counter))
        return false;
    stored = name;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_flag_count(int count)
{
    return resize(m_flags, count, MAX_FLAGS, "f");
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_count(int count)
{
    return resize(m_counters, count, MAX_COUNTERS, "c");
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_flag_name(int index, const std::string& name)
{
    // The -1 matches no counter index, so a counter that has the name blocks the flag.
    return rename(m_flags, index, name, index, -1);
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_flag_initial_value(int index, int value)
{
    if (get_flag(index) == nullptr || (value != 0 && value != 1))
        return false;
    m_flags[static_cast<size_t>(index)].initial_value = value;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_name(int index, const std::string& name)
{
    return rename(m_counters, index, name, -1, index);
}

// The initial value is left alone: narrowing a counter from 8 bits to 4 keeps an initial value of
// 200, and width and value can be set in either order.
bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_width(int index, int width)
{
    if (get_counter(index) == nullptr || width < MIN_COUNTER_WIDTH || width > MAX_COUNTER_WIDTH)
        return false;
    m_counters[static_cast<size_t>(index)].width = width;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_counter_initial_value(int index, unsigned value)
{
    // A value beyond the width is kept: the flow check reports it.
    if (get_counter(index) == nullptr)
        return false;
    m_counters[static_cast<size_t>(index)].initial_value = value;
    return true;
}

bool WEND_DATA_STATE_FLOW_RESOURCES::set_configurable_options(unsigned options)
{
    // ALL_OPTIONS is 15, so 5 passes, while 16 has a bit outside it and is refused. An accepted
    // value replaces the whole set, and 0 clears it.
    if ((options & ~ALL_OPTIONS) != 0)
        return false;
    m_options = options;
    return true;
}
