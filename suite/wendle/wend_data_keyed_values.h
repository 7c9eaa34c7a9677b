#pragma once

#include <map>
#include <string>
#include <vector>

// Small integer values stored by key: session global data and instance position data.
// A key holds one int or an array of ints; -1 answers an absent key.
class WEND_DATA_KEYED_VALUES
{
public:
    int get(const char* key) const;
    // Copies at most max values into values and answers how many it copied (-1 when absent).
    int get(const char* key, int* values, int max) const;
    bool set(const char* key, int value);
    bool set(const char* key, const int* values, int count);
    bool remove(const char* key);
    void clear();

    const std::map<std::string, std::vector<int>>& get_all() const { return m_values; }

private:
    std::map<std::string, std::vector<int>> m_values;
};
