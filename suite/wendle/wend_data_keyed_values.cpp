#include "wend_data_keyed_values.h"

int WEND_DATA_KEYED_VALUES::get(const char* key) const
{
    if (key == nullptr)
        return -1;
    auto it = m_values.find(key);
    if (it == m_values.end() || it->second.empty())
        return -1;
    return it->second.front();
}

int WEND_DATA_KEYED_VALUES::get(const char* key, int* values, int max) const
{
    if (key == nullptr)
        return -1;
    auto it = m_values.find(key);
    if (it == m_values.end())
        return -1;
    const std::vector<int>& stored = it->second;
    // The count copied, never more than the caller's room: a file may hold more values
    // than a caller expects, and callers loop over the count they get.
    int count = 0;
    for (; values != nullptr && count < max && count < static_cast<int>(stored.size()); ++count)
        values[count] = stored[static_cast<size_t>(count)];
    return count;
}

bool WEND_DATA_KEYED_VALUES::set(const char* key, int value)
{
    return set(key, &value, 1);
}

bool WEND_DATA_KEYED_VALUES::set(const char* key, const int* values, int count)
{
    if (key == nullptr || *key == '\0' || count < 0 || (count > 0 && values == nullptr))
        return false;
    m_values[key].assign(values, values + count);
    return true;
}

bool WEND_DATA_KEYED_VALUES::remove(const char* key)
{
    return key != nullptr && m_values.erase(key) > 0;
}

void WEND_DATA_KEYED_VALUES::clear()
{
    m_values.clear();
}
