/*
 * Keeps entries in a pool addressed by id, their order apart in runs of ids, and finds them by
 * name or pattern through hashed rings sorted by order key. Each edit, from add_entry to clone,
 * becomes a SPLICE for exchange, which checks it, tells the owner, changes the table and leaves
 * the inverse in the splice. It edits one entry in place, moves a few through take_entry and
 * place_entry, or redoes the whole table through take_all and put_all. The indexes hash the texts
 * in the pool, so an entry is unlinked before its text changes and linked after.
 */
#include "wend_data_mnemonics_table.h"

#include "wend_data_mnemonics.h"
#include "wend_huge_pages.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>

namespace {
// A table read in order fills runs of this many entries; a run twice as long is split.
constexpr size_t RUN_SIZE = 1024;
// The keys of entries added in turn at the end lie this far apart.
constexpr uint64_t KEY_STEP = uint64_t(1) << 32;
// No entry gets this key: it is the upper bound past the end in key_for and means "no exact match"
// in get_first_symbol.
constexpr uint64_t KEY_MAX = std::numeric_limits<uint64_t>::max();
// A neighbourhood is spaced out again with at least this much room between its keys (the
// whole table with any room).
constexpr uint64_t KEY_ROOM = uint64_t(1) << 16;

// Decides who goes into m_open_entries: "1x0" does, while "100" is found through its hash alone.
bool is_open(const std::string& pattern)
{
    return pattern.find_first_of("Xx") != std::string::npos;
}
}  // namespace

WEND_DATA_MNEMONICS_TABLE::WEND_DATA_MNEMONICS_TABLE(const char* name, int width)
    : m_name(name ? name : ""), m_width(width)
{
}

// The indexes, rings and runs refer to entries by id and never by address, so they hold for the
// copied pool as they are.
WEND_DATA_MNEMONICS_TABLE::WEND_DATA_MNEMONICS_TABLE(const WEND_DATA_MNEMONICS_TABLE& other)
    : m_name(other.m_name),
      m_width(other.m_width),
      m_count(other.m_count),
      m_pool(other.m_pool),
      m_keys(other.m_keys),
      m_free_ids(other.m_free_ids),
      m_runs(other.m_runs),
      m_run_ends(other.m_run_ends),
      m_slots(other.m_slots),
      m_value_slots(other.m_value_slots),
      m_next_name(other.m_next_name),
      m_next_value(other.m_next_value),
      m_open_entries(other.m_open_entries)
{
}

const char* WEND_DATA_MNEMONICS_TABLE::get_entry_name(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_pool[id_at(index)].first.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_entry_pattern(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_pool[id_at(index)].second.c_str();
}

const char* WEND_DATA_MNEMONICS_TABLE::get_value(const char* symbol) const
{
    // The slots are empty until the first rebuild_index, and find_slot cannot work with none: its
    // mask of size - 1 would wrap round.
    if (symbol == nullptr || m_slots.empty())
        return nullptr;
    // The slot gives the last entry of the name and one step round the ring gives the first. With
    // ids 3 and 7 under one name in that order, the slot holds 8, m_next_name[7] is 3, and entry 3
    // answers.
    const uint32_t last = m_slots[find_slot(m_slots, &ENTRY::first, symbol)];
    return last == 0 ? nullptr : m_pool[m_next_name[last - 1]].second.c_str();
}

// Takes the exact match from the hash, then looks for an open entry that stands before it. With A
// "1X" listed before B "10", the value "10" gives A; with B listed first it gives B.
const char* WEND_DATA_MNEMONICS_TABLE::get_first_symbol(const char* value) const
{
    if (value == nullptr || m_value_slots.empty())
        return nullptr;
    const uint32_t last = m_value_slots[find_slot(m_value_slots, &ENTRY::second, value)];
    const ENTRY* first = last == 0 ? nullptr : &m_pool[m_next_value[last - 1]];
    const uint64_t first_key = last == 0 ? KEY_MAX : m_keys[m_next_value[last - 1]];
    // An earlier entry with X positions may match the value too.
    const size_t length = std::char_traits<char>::length(value);
    // The open entries are in list order, so the first match wins and the scan ends at the exact
    // match's key. Without an exact match that key is KEY_MAX and the scan goes through them all.
    for (uint32_t id : m_open_entries) {
        if (m_keys[id] >= first_key)
            break;
        const std::string& pattern = m_pool[id].second;
        if (pattern.size() != length)
            continue;
        bool match = true;
        for (size_t k = 0; k < length && match; ++k)
            match = pattern[k] == value[k] || pattern[k] == 'X' || pattern[k] == 'x';
        if (match) {
            first = &m_pool[id];
            break;
        }
    }
    return first == nullptr ? nullptr : first->first.c_str();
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
    const ENTRY& entry = m_pool[id_at(index)];
    // Equal texts never reach exchange, so the collection hears of no change.
    if (entry.first == name && entry.second == pattern)
        return pattern.size() == static_cast<size_t>(m_width);
    SPLICE splice{index, 1, m_width, {}};
    splice.entries.emplace_back(std::move(name), std::move(pattern));
    return exchange(splice);
}

// A count of 0 replaces nothing, and exchange does the range check; an index equal to the number
// of entries appends.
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
    SPLICE splice = other.get_span(0, other.get_num_entries());
    splice.at = 0;
    // The span must cover the whole table, as exchange accepts another width only then. The old
    // entries come back in the local splice and are freed with it.
    splice.count = get_num_entries();
    exchange(splice);
}

WEND_DATA_MNEMONICS_TABLE::SPLICE WEND_DATA_MNEMONICS_TABLE::get_span(int at, int count) const
{
    SPLICE span{at, 0, m_width, {}};
    // Comparing count with what is left after at avoids the sum at + count, which could overflow.
    // An empty span still carries the width, which clone needs from an empty source.
    if (at < 0 || count <= 0 || at > get_num_entries() || count > get_num_entries() - at)
        return span;
    span.count = count;
    span.entries.reserve(static_cast<size_t>(count));
    auto [run, offset] = run_of(at);
    for (int k = 0; k < count; ++k, ++offset) {
        // Crossing into the next run is done just before a read, so a span that ends with the last
        // run never looks past it.
        if (offset == m_runs[run].size()) {
            ++run;
            offset = 0;
        }
        span.entries.push_back(m_pool[m_runs[run][offset]]);
    }
    return span;
}

bool WEND_DATA_MNEMONICS_TABLE::exchange(SPLICE& splice)
{
    const int size = get_num_entries();
    // Every refusal comes before the hook and before the first change, so after false both the
    // table and the splice are as they were.
    if (splice.at < 0 || splice.count < 0 || splice.at > size || splice.count > size - splice.at)
        return false;
    // Another width is for the whole table only: the entries left would not match it.
    if (splice.width != m_width && (splice.at != 0 || splice.count != size))
        return false;
    for (const ENTRY& entry : splice.entries)
        if (entry.second.size() != static_cast<size_t>(splice.width))
            return false;
    const int added = static_cast<int>(splice.entries.size());
    // The hook must run while the old entries still stand, since it may read the span that is
    // about to go.
    about_to_change(splice.at, splice.count, added);
    std::vector<ENTRY> removed;
    if (splice.width == m_width && splice.count == 1 && added == 1) {
        // One entry edited: it leaves the indexes of what changes and joins the new ones.
        const uint32_t id = id_at(splice.at);
        ENTRY& entry = m_pool[id];
        ENTRY& other = splice.entries[0];
        const bool name = entry.first != other.first;
        const bool pattern = entry.second != other.second;
        // unlink finds the slot by hashing the text in the pool, so it has to run before the swap
        // and link after it. The id, key and place stay the same, and an unchanged text keeps its
        // ring.
        if (name)
            unlink(m_slots, m_next_name, &ENTRY::first, id);
        if (pattern)
            unlink(m_value_slots, m_next_value, &ENTRY::second, id);
        // Read before the swap, while entry still holds the old pattern; m_open_entries is touched
        // only when this answer changes.
        const bool was_open = is_open(entry.second);
        std::swap(entry, other);
        if (name)
            link(m_slots, m_next_name, &ENTRY::first, id);
        if (pattern) {
            link(m_value_slots, m_next_value, &ENTRY::second, id);
            const bool now_open = is_open(entry.second);
            if (was_open && !now_open)
                m_open_entries.erase(open_place(id));
            else if (now_open && !was_open)
                m_open_entries.insert(open_place(id), id);
        }
        return true;
    }
    const size_t changed = static_cast<size_t>(splice.count) + static_cast<size_t>(added);
    // Single moves pay off up to about an eighth of the table: with 1000 entries up to 133 changed
    // ones go this way, with none up to 8.
    if (splice.width == m_width && changed * 8 <= static_cast<size_t>(size) + 64) {
        // A few entries: each leaves or joins the list and the indexes on its own, the others
        // staying where they are.
        for (int k = 0; k < splice.count; ++k)
            removed.push_back(take_entry(splice.at));
        for (int k = 0; k < added; ++k)
            place_entry(splice.at + k, std::move(splice.entries[static_cast<size_t>(k)]));
    } else {
        // The whole list is moved out flat, edited and put back, which gives new ids, keys and
        // runs to all entries.
        std::vector<ENTRY> entries = take_all(static_cast<size_t>(size - splice.count + added));
        const auto first = entries.begin() + splice.at;
        removed.assign(std::make_move_iterator(first), std::make_move_iterator(first + splice.count));
        entries.erase(first, first + splice.count);
        entries.insert(entries.begin() + splice.at, std::make_move_iterator(splice.entries.begin()),
                       std::make_move_iterator(splice.entries.end()));
        // Only this branch can meet another width; the splice takes the old one back so that a
        // second exchange restores it.
        std::swap(m_width, splice.width);
        put_all(std::move(entries));
    }
    // Replacing 2 entries at 5 by 3 leaves a splice with at 5, count 3 and the 2 old entries,
    // which is the call that undoes it.
    splice.entries = std::move(removed);
    splice.count = added;
    return true;
}

void WEND_DATA_MNEMONICS_TABLE::about_to_change(int at, int count, int added) const
{
    if (m_owner != nullptr)
        m_owner->about_to_change(this, WEND_DATA_MNEMONICS_CHANGE{at, count, added});
}

// Finds the first run whose end lies beyond the place. With ends 1024 and 2048, place 1024 is run
// 1 at offset 0; place 2048 is past both ends and is held to run 1 at offset 1024, where an append
// goes.
std::pair<size_t, size_t> WEND_DATA_MNEMONICS_TABLE::run_of(int place) const
{
    if (m_runs.empty())
        return {0, 0};
    size_t run = static_cast<size_t>(std::upper_bound(m_run_ends.begin(), m_run_ends.end(), place) -
                                     m_run_ends.begin());
    run = std::min(run, m_runs.size() - 1);
    const int start = run > 0 ? m_run_ends[run - 1] : 0;
    return {run, static_cast<size_t>(place - start)};
}

uint32_t WEND_DATA_MNEMONICS_TABLE::id_at(int place) const
{
    const auto [run, offset] = run_of(place);
    return m_runs[run][offset];
}

uint32_t WEND_DATA_MNEMONICS_TABLE::place_entry(int place, ENTRY entry)
{
    // Taken first, while the runs still describe the list without the new entry, because key_for
    // reads the neighbours by their places.
    const uint64_t key = key_for(place);
    uint32_t id = 0;
    if (!m_free_ids.empty()) {
        id = m_free_ids.back();
        m_free_ids.pop_back();
        m_pool[id] = std::move(entry);
        m_keys[id] = key;
    } else {
        id = static_cast<uint32_t>(m_pool.size());
        m_pool.push_back(std::move(entry));
        m_keys.push_back(key);
        m_next_name.push_back(0);
        m_next_value.push_back(0);
    }
    if (m_runs.empty()) {
        m_runs.push_back({id});
        m_run_ends.push_back(1);
    } else {
        const auto [run, offset] = run_of(place);
        std::vector<uint32_t>& ids = m_runs[run];
        if (run + 1 == m_runs.size() && offset == ids.size() && ids.size() >= RUN_SIZE) {
            // Added at the end of a full last run: a new run, so that a table read in order
            // keeps full runs.
            m_runs.push_back({id});
            m_run_ends.push_back(m_run_ends.back() + 1);
        } else {
            ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(offset), id);
            for (size_t r = run; r < m_run_ends.size(); ++r)
                ++m_run_ends[r];
            // At 2049 ids the run keeps the first 1024 and the other 1025 become the next run. An
            // only run's end of 2049 thus becomes ends 1024 and 2049.
            if (ids.size() > 2 * RUN_SIZE) {
                std::vector<uint32_t> back(ids.begin() + RUN_SIZE, ids.end());
                ids.resize(RUN_SIZE);
                // This may move the runs in memory, so ids must not be used after it; the back
                // run's size is read through m_runs.
                m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(back));
                m_run_ends.insert(m_run_ends.begin() + static_cast<std::ptrdiff_t>(run),
                                  m_run_ends[run] - static_cast<int>(m_runs[run + 1].size()));
            }
        }
    }
    ++m_count;
    // The new id is already in a run, so rebuild_index links it with the rest and linking it here
    // too would enter it twice. The first entry comes this way as well, there being no slots yet.
    if (static_cast<size_t>(m_count) * 2 > m_slots.size())
        rebuild_index(static_cast<size_t>(m_count));
    else
        link_entry(id);
    return id;
}

WEND_DATA_MNEMONICS_TABLE::ENTRY WEND_DATA_MNEMONICS_TABLE::take_entry(int place)
{
    const auto [run, offset] = run_of(place);
    std::vector<uint32_t>& ids = m_runs[run];
    const uint32_t id = ids[offset];
    // Must come first: the lookup needs the text still in the pool and the key that orders the
    // open entries.
    unlink_entry(id);
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(offset));
    for (size_t r = run; r < m_run_ends.size(); ++r)
        --m_run_ends[r];
    // An empty run is dropped so that a place always maps to a run with an id in it.
    if (ids.empty()) {
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(run));
        m_run_ends.erase(m_run_ends.begin() + static_cast<std::ptrdiff_t>(run));
    }
    --m_count;
    ENTRY entry = std::move(m_pool[id]);
    m_pool[id] = ENTRY();
    m_free_ids.push_back(id);
    return entry;
}

// Gives the midpoint between the neighbours' keys. The result is valid only for an insertion at
// this place before the list changes again.
uint64_t WEND_DATA_MNEMONICS_TABLE::key_for(int place)
{
    // The lower bound is 0 at the front, and at the end the upper one lies two steps past the last
    // key. An empty table thus starts with KEY_STEP and an append adds one more step, the spacing
    // put_all gives.
    const uint64_t below = place > 0 ? m_keys[id_at(place - 1)] : 0;
    const uint64_t above = place < m_count ? m_keys[id_at(place)]
                           : below <= KEY_MAX - 2 * KEY_STEP ? below + 2 * KEY_STEP
                                                             : KEY_MAX;
    // Keys one step (2^32) apart take 32 insertions at the same spot, each halving the gap, before
    // it is down to 1 and this fails.
    if (above - below >= 2)
        return below + (above - below) / 2;
    // No room: the smallest neighbourhood around the place that has some is spaced out evenly,
    // with a key kept free for the new entry.
    for (int half = 32;; half *= 2) {
        const int from = std::max(0, place - half);
        const int to = std::min(m_count, place + half);
        const uint64_t low = from > 0 ? m_keys[id_at(from - 1)] : 0;
        const uint64_t high = to < m_count ? m_keys[id_at(to)] : KEY_MAX;
        // The window's entries and the new one need to - from + 1 keys, which leaves to - from + 2
        // gaps between low and high.
        const uint64_t room = (high - low) / static_cast<uint64_t>(to - from + 2);
        if (room < KEY_ROOM && (from > 0 || to < m_count))
            continue;
        uint64_t key = low;
        for (int at = from; at < to; ++at) {
            // The entry now at the place skips one key for the newcomer: with from 0 and place 32,
            // entry 31 gets 32 * room, the new one 33 * room and entry 32 gets 34 * room. The
            // order of the keys does not change, so the rings and m_open_entries stay valid.
            key += at == place ? 2 * room : room;
            m_keys[id_at(at)] = key;
        }
        return low + room * static_cast<uint64_t>(place - from + 1);
    }
}

// The slots and rings still name the old ids afterwards, so put_all must follow before any lookup.
std::vector<WEND_DATA_MNEMONICS_TABLE::ENTRY> WEND_DATA_MNEMONICS_TABLE::take_all(size_t entries_after)
{
    std::vector<ENTRY> entries;
    // The room rebuild_index gives the pool: the list is moved once, not again there.
    wend_huge_pages::reserve(entries, std::max(static_cast<size_t>(m_count), slots_for(entries_after) / 2));
    for (const std::vector<uint32_t>& run : m_runs)
        for (uint32_t id : run)
            entries.push_back(std::move(m_pool[id]));
    m_pool.clear();
    m_keys.clear();
    m_free_ids.clear();
    m_runs.clear();
    m_run_ends.clear();
    m_count = 0;
    return entries;
}

// Ids start again as places in the list, so ids and order agree until later edits.
void WEND_DATA_MNEMONICS_TABLE::put_all(std::vector<ENTRY> entries)
{
    m_pool = std::move(entries);
    m_count = static_cast<int>(m_pool.size());
    wend_huge_pages::reserve(m_keys, slots_for(m_pool.size()) / 2);
    m_keys.resize(m_pool.size());
    m_free_ids.clear();
    m_runs.clear();
    m_run_ends.clear();
    for (size_t id = 0; id < m_pool.size(); ++id) {
        // Starting at one step rather than 0 leaves room for insertions before the first entry.
        m_keys[id] = (id + 1) * KEY_STEP;
        if (id % RUN_SIZE == 0) {
            m_runs.emplace_back();
            m_runs.back().reserve(RUN_SIZE);
            // The end starts as the run's first place and grows with each id: 2500 entries give
            // ends 1024, 2048 and 2500.
            m_run_ends.push_back(static_cast<int>(id));
        }
        m_runs.back().push_back(static_cast<uint32_t>(id));
        ++m_run_ends.back();
    }
    rebuild_index(m_pool.size());
}

// Probes linearly from the key's hash and returns the key's slot, or the free one where it would
// go. The search ends only because some slots are always free. The text compared is that of the
// ring's last entry, which stands for all of them.
size_t WEND_DATA_MNEMONICS_TABLE::find_slot(const std::vector<uint32_t>& slots, std::string ENTRY::*part,
                                            std::string_view key) const
{
    // Works as a remainder because slots_for gives powers of two.
    const size_t mask = slots.size() - 1;
    size_t slot = std::hash<std::string_view>()(key) & mask;
    while (slots[slot] != 0 && m_pool[slots[slot] - 1].*part != key)
        slot = (slot + 1) & mask;
    return slot;
}

// 16 entries get 64 slots. These fill to half with 32 entries, and the 33rd makes place_entry
// rebuild with 256.
size_t WEND_DATA_MNEMONICS_TABLE::slots_for(size_t entries)
{
    // Room for four times the entries: a table read at one size takes its next few entries
    // without another rebuild.
    size_t slots = 64;
    while (entries * 4 > slots)
        slots *= 2;
    return slots;
}

void WEND_DATA_MNEMONICS_TABLE::rebuild_index(size_t entries)
{
    const size_t slots = slots_for(entries);
    for (std::vector<uint32_t>* index : {&m_slots, &m_value_slots}) {
        // The old slots are given up before the larger ones are taken, so that both never exist at
        // once; their contents are not needed.
        if (index->capacity() < slots)
            std::vector<uint32_t>().swap(*index);
        wend_huge_pages::reserve(*index, slots);
        index->assign(slots, 0);
    }
    // The entries grow up to the next rebuild without moving on their own.
    for (auto* ids : {&m_next_name, &m_next_value})
        wend_huge_pages::reserve(*ids, slots / 2);
    wend_huge_pages::reserve(m_pool, slots / 2);
    wend_huge_pages::reserve(m_keys, slots / 2);
    // Sized by the pool and not by m_count, since they are indexed by id and the pool may hold
    // freed ids.
    m_next_name.assign(m_pool.size(), 0);
    m_next_value.assign(m_pool.size(), 0);
    m_open_entries.clear();
    // The slots an entry a few ahead will take are fetched while this one is linked: in a
    // large table nearly every slot is a cache miss.
    constexpr size_t AHEAD = 8;
    const size_t mask = slots - 1;
    // Linking in list order makes each key the largest so far, so link goes straight to the end of
    // its ring and the open entries only append. In order of id, after edits, it might have to
    // walk the rings.
    std::vector<uint32_t> order;
    wend_huge_pages::reserve(order, static_cast<size_t>(m_count));
    for (const std::vector<uint32_t>& run : m_runs)
        order.insert(order.end(), run.begin(), run.end());
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + AHEAD < order.size()) {
            const ENTRY& ahead = m_pool[order[i + AHEAD]];
            __builtin_prefetch(&m_slots[std::hash<std::string_view>()(ahead.first) & mask]);
            __builtin_prefetch(&m_value_slots[std::hash<std::string_view>()(ahead.second) & mask]);
        }
        link_entry(order[i]);
    }
}

// Puts the entry where its key belongs in the ring of its text. Its key and text must be set
// already; whatever next[id] held before is overwritten.
void WEND_DATA_MNEMONICS_TABLE::link(std::vector<uint32_t>& slots, std::vector<uint32_t>& next,
                                     std::string ENTRY::*part, uint32_t id)
{
    const size_t slot = find_slot(slots, part, m_pool[id].*part);
    if (slots[slot] == 0) {
        // A ring of one leads back to itself, which unlink uses to tell that the slot goes too.
        slots[slot] = id + 1;
        next[id] = id;
        return;
    }
    const uint32_t last = slots[slot] - 1;
    const uint32_t first = next[last];
    const uint64_t key = m_keys[id];
    if (key > m_keys[last] || key < m_keys[first]) {
        // A new last or a new first: between the two ends of the ring.
        next[id] = first;
        next[last] = id;
        if (key > m_keys[last])
            slots[slot] = id + 1;
        return;
    }
    // The key lies between the first and the last, so the walk stops before the last. With keys
    // 10, 20 and 30 a new 25 goes after 20.
    uint32_t before = first;
    while (m_keys[next[before]] < key)
        before = next[before];
    next[id] = next[before];
    next[before] = id;
}

void WEND_DATA_MNEMONICS_TABLE::unlink(std::vector<uint32_t>& slots, std::vector<uint32_t>& next,
                                       std::string ENTRY::*part, uint32_t id)
{
    size_t slot = find_slot(slots, part, m_pool[id].*part);
    if (next[id] != id) {
        // The ring runs one way, so the entry before is found by going all the way round; the cost
        // grows with the entries sharing this text.
        uint32_t before = id;
        while (next[before] != id)
            before = next[before];
        next[before] = next[id];
        // The slot must name the last entry, which is now the one before.
        if (slots[slot] == id + 1)
            slots[slot] = before + 1;
        return;
    }
    // Its name (pattern) goes with it: the slots after it that probed past it move up.
    const size_t mask = slots.size() - 1;
    slots[slot] = 0;
    // Lookups stop at a free slot, so a hole may not cut a key off from its home. Each key moved
    // back leaves a new hole, and the scan goes on to the next free slot.
    for (size_t at = (slot + 1) & mask; slots[at] != 0; at = (at + 1) & mask) {
        const size_t home = std::hash<std::string_view>()(m_pool[slots[at] - 1].*part) & mask;
        // True when the key's home lies after the hole, so that a probe never crosses it. With 8
        // slots and the hole at 6, a key at 0 with home 7 stays, but one with home 6 moves into
        // the hole.
        const bool reached = slot <= at ? (home > slot && home <= at) : (home > slot || home <= at);
        if (!reached) {
            slots[slot] = slots[at];
            slots[at] = 0;
            slot = at;
        }
    }
}

// Keys are unique among listed entries, so for an entry in the list this is its own position,
// ready to erase, and for any other the position to insert it.
std::vector<uint32_t>::iterator WEND_DATA_MNEMONICS_TABLE::open_place(uint32_t id)
{
    return std::lower_bound(m_open_entries.begin(), m_open_entries.end(), id,
                            [this](uint32_t a, uint32_t b) { return m_keys[a] < m_keys[b]; });
}

void WEND_DATA_MNEMONICS_TABLE::link_entry(uint32_t id)
{
    link(m_slots, m_next_name, &ENTRY::first, id);
    link(m_value_slots, m_next_value, &ENTRY::second, id);
    if (is_open(m_pool[id].second))
        m_open_entries.insert(open_place(id), id);
}

void WEND_DATA_MNEMONICS_TABLE::unlink_entry(uint32_t id)
{
    unlink(m_slots, m_next_name, &ENTRY::first, id);
    unlink(m_value_slots, m_next_value, &ENTRY::second, id);
    // Erases whatever open_place finds, so the entry must still be in the list with the key it was
    // inserted by or one of the same rank.
    if (is_open(m_pool[id].second))
        m_open_entries.erase(open_place(id));
}
