#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class WEND_DATA_MNEMONICS;

// What one change of a table replaces: `count` entries from `at` give way to `added` new ones
// (and the width may change with them).
struct WEND_DATA_MNEMONICS_CHANGE
{
    int at = 0;
    int count = 0;
    int added = 0;
};

// A named table of mnemonics: each entry maps a symbol to a bit pattern of the table's width.
// Every change of a listed table tells its collection first, with the span it replaces.
class WEND_DATA_MNEMONICS_TABLE
{
public:
    using ENTRY = std::pair<std::string, std::string>;  // name, pattern
    // A span of a table and the entries and width that stand for it: `count` entries from `at`.
    struct SPLICE
    {
        int at = 0;
        int count = 0;
        int width = 0;
        std::vector<ENTRY> entries;
    };

    WEND_DATA_MNEMONICS_TABLE(const char* name, int width);
    // A copy belongs to no collection: changing it tells nobody.
    WEND_DATA_MNEMONICS_TABLE(const WEND_DATA_MNEMONICS_TABLE& other);
    // A listed table changes only through calls that tell its collection.
    WEND_DATA_MNEMONICS_TABLE& operator=(const WEND_DATA_MNEMONICS_TABLE&) = delete;

    const char* get_name() const { return m_name.c_str(); }
    int get_width() const { return m_width; }
    int get_num_entries() const { return m_count; }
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
    // Entry index takes the name and pattern; false outside the entries or for another width.
    // The same name and pattern again change nothing.
    bool set_entry(int index, std::string name, std::string pattern);
    // A new entry before entry index (last for the count); false outside or for another width.
    bool insert_entry(int index, std::string name, std::string pattern);
    bool remove_entry(int index);
    // Takes the width and the entries of other; the name stays.
    void clone(const WEND_DATA_MNEMONICS_TABLE& other);
    // The entries of the span and the table's width; empty outside the entries.
    SPLICE get_span(int at, int count) const;
    // Puts splice's entries and width in place of its span and hands back what stood there,
    // so that a second exchange takes the first back; false for a span outside the entries
    // or an entry of another width than the splice's.
    bool exchange(SPLICE& splice);

private:
    friend class WEND_DATA_MNEMONICS;
    // The collection told before each change; none for a table of no collection.
    void set_owner(const WEND_DATA_MNEMONICS* owner) { m_owner = owner; }
    void about_to_change(int at, int count, int added) const;

    // The entry at a place of the list.
    uint32_t id_at(int place) const;
    // The run holding a place, and the place's offset in it (the end is past the last run's end).
    std::pair<size_t, size_t> run_of(int place) const;
    // A new entry's id, in the list at that place with its order key.
    uint32_t place_entry(int place, ENTRY entry);
    // The entry at that place out of the list; its id is free again.
    ENTRY take_entry(int place);
    // The order key for a new entry at that place, between its neighbours' keys (their
    // neighbourhood spaced out again when they have no room between them).
    uint64_t key_for(int place);
    // Every entry in order, moved out of the table, which is left empty; in a list with room
    // for as many entries as an index of `entries` keeps without moving them.
    std::vector<ENTRY> take_all(size_t entries);
    // The entries, in order, in place of the table's.
    void put_all(std::vector<ENTRY> entries);
    size_t find_slot(const std::vector<uint32_t>& slots, std::string ENTRY::*part, std::string_view key) const;
    // The slots of an index made for that many entries.
    static size_t slots_for(size_t entries);
    // Every index made again for the entries, with slots for at least `entries` of them.
    void rebuild_index(size_t entries);
    // Entry id joins (or leaves) the index of its name or its pattern.
    void link(std::vector<uint32_t>& slots, std::vector<uint32_t>& next, std::string ENTRY::*part, uint32_t id);
    void unlink(std::vector<uint32_t>& slots, std::vector<uint32_t>& next, std::string ENTRY::*part, uint32_t id);
    // Entry id joins (leaves) both indexes and, with an X in its pattern, the open entries.
    void link_entry(uint32_t id);
    void unlink_entry(uint32_t id);
    std::vector<uint32_t>::iterator open_place(uint32_t id);

    const WEND_DATA_MNEMONICS* m_owner = nullptr;
    std::string m_name;
    int m_width;
    int m_count = 0;
    // The entries by id (an entry keeps its id while it is listed; a freed id is taken again),
    // and their order: runs of ids with the place after each run's end, so that an entry going
    // in or out moves its run and the runs' ends, not the entries after it. An entry's order
    // key rises along the list, with room between neighbours, and orders the entries of one
    // name or pattern without their places.
    std::vector<ENTRY> m_pool;
    std::vector<uint64_t> m_keys;
    std::vector<uint32_t> m_free_ids;
    std::vector<std::vector<uint32_t>> m_runs;
    std::vector<int> m_run_ends;
    // Indexes of the entries of each name and of each pattern, open-addressed so that a large
    // table loads without a node or a copied text per entry: 0 is a free slot, else the id + 1
    // of the last entry of that name (pattern). The entries of one name form a ring in list
    // order through m_next_name, the last leading back to the first (m_next_value for
    // patterns), so that the first is one step away and one entry leaves or joins without a
    // search of the table. The slots stay at most half full.
    std::vector<uint32_t> m_slots;
    std::vector<uint32_t> m_value_slots;
    std::vector<uint32_t> m_next_name;
    std::vector<uint32_t> m_next_value;
    // Entries whose pattern holds an X, which matches either bit of a value, in list order.
    std::vector<uint32_t> m_open_entries;
};
