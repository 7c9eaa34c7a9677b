#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
    // The pattern of the entry named symbol; null when there is none.
    const char* get_value(const char* symbol) const;
    // False for an empty or repeated name.
    bool add_entry(const char* name, const char* pattern);

private:
    std::string m_name;
    int m_width;
    // The slot of name in the index: where it is, or the free slot where it would go.
    size_t find_slot(std::string_view name) const;
    void grow_index();

    std::vector<std::pair<std::string, std::string>> m_entries;
    // Index of the entries by name for the repeated-name check, open-addressed so that a large
    // table loads without a node per entry: 0 is a free slot, else an entry's index + 1.
    std::vector<uint32_t> m_slots;
};
