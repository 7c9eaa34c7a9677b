#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class WEND_DATA_MNEMONICS;

// A named table of mnemonics: each entry maps a symbol to a bit pattern of the table's width.
class WEND_DATA_MNEMONICS_TABLE
{
public:
    WEND_DATA_MNEMONICS_TABLE(const char* name, int width);
    // A copy belongs to no collection: changing it tells nobody.
    WEND_DATA_MNEMONICS_TABLE(const WEND_DATA_MNEMONICS_TABLE& other);
    // A listed table changes only through calls that tell its collection.
    WEND_DATA_MNEMONICS_TABLE& operator=(const WEND_DATA_MNEMONICS_TABLE&) = delete;

    const char* get_name() const { return m_name.c_str(); }
    int get_width() const { return m_width; }
    int get_num_entries() const { return static_cast<int>(m_entries.size()); }
    const char* get_entry_name(int index) const;
    const char* get_entry_pattern(int index) const;
    // The pattern of the entry named symbol; null when there is none.
    const char* get_value(const char* symbol) const;
    // The pattern of entry index; null outside the entries.
    const char* get_value(int index) const { return get_entry_pattern(index); }
    // The symbol of the first entry whose pattern is exactly value; null when there is none.
    const char* get_first_symbol(const char* value) const;
    // The symbol of entry index (an entry has one); null outside the entries.
    const char* get_first_symbol(int index) const { return get_entry_name(index); }
    // False only for a pattern of another width than the table's (or a null argument):
    // repeated symbols and repeated patterns are entries of their own.
    bool add_entry(const char* name, const char* pattern);
    // As above, taking over the texts (a file's reader has them already).
    bool add_entry(std::string name, std::string pattern);
    // Takes the width and the entries of other; the name stays.
    void clone(const WEND_DATA_MNEMONICS_TABLE& other);
    // Trades width and entries with other, telling nobody: the undo of a change that was told.
    void swap_contents(WEND_DATA_MNEMONICS_TABLE& other);
    // The collection told before each change; none for a table of no collection.
    void set_owner(const WEND_DATA_MNEMONICS* owner) { m_owner = owner; }

private:
    void about_to_change() const;

    const WEND_DATA_MNEMONICS* m_owner = nullptr;
    std::string m_name;
    int m_width;
    using ENTRY = std::pair<std::string, std::string>;  // name, pattern
    // The slot of key in slots, an index on the entries' part: where it is, or the free
    // slot where it would go.
    size_t find_slot(const std::vector<uint32_t>& slots, std::string ENTRY::*part, std::string_view key) const;
    void grow_index();

    std::vector<ENTRY> m_entries;
    // Indexes of the first entry of each name and of each pattern, open-addressed so that
    // a large table loads without a node or a copied text per entry: 0 is a free slot,
    // else an entry's index + 1. Both stay at most half full.
    std::vector<uint32_t> m_slots;
    std::vector<uint32_t> m_value_slots;
    // Entries whose pattern holds an X, which matches either bit of a value.
    std::vector<size_t> m_open_entries;
};
