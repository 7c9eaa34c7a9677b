#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// A named table of mnemonics: each entry maps a symbol to a bit pattern of the table's width.
class WEND_DATA_MNEMONICS_TABLE
{
public:
    WEND_DATA_MNEMONICS_TABLE(const char* name, int width);

    const char* get_name() const { return m_name.c_str(); }
    int get_width() const { return m_width; }
    int get_num_entries() const { return static_cast<int>(m_entries.size()); }
    const char* get_entry_name(int index) const;
    const char* get_entry_pattern(int index) const;
    // False for an empty or repeated name.
    bool add_entry(const char* name, const char* pattern);

private:
    std::string m_name;
    int m_width;
    std::vector<std::pair<std::string, std::string>> m_entries;
    // The entry names, for the repeated-name check.
    std::unordered_set<std::string> m_names;
};
