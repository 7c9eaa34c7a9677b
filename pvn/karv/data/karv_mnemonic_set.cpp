/*
 * Keeps a table's entries in two forms at once: the linked list from first to last, and runs of
 * pointers that find an entry by index or pattern quickly. Linking and unlinking update the list,
 * the count, the runs, their greatest patterns and their end places together, and every lookup
 * relies on these agreeing. None of these methods touches edited or edits, so recording a change
 * is left to the caller.
 */
#include "data/karv_mnemonic_set.h"

#include <algorithm>

namespace {
// A table read in order fills runs of this many entries; a run twice as long is split.
constexpr size_t RUN_SIZE = 1024;
}  // namespace

// The first end place greater than index marks the run. With ends {1024, 1500}, index 1024 gives
// run 1, offset 0. Index 1500, the count, lies past every end and is clamped to run 1, offset 476,
// which is where link_at() appends.
std::pair<size_t, size_t> KARV_MNEMONIC_SET::run_of(int index) const
{
    if (m_runs.empty()) {
        return {0, 0};
    }
    size_t run =
        static_cast<size_t>(std::upper_bound(m_run_ends.begin(), m_run_ends.end(), index) - m_run_ends.begin());
    run = std::min(run, m_runs.size() - 1);
    const int start = run > 0 ? m_run_ends[run - 1] : 0;
    return {run, static_cast<size_t>(index - start)};
}

void KARV_MNEMONIC_SET::find_top(RUN* run)
{
    run->top.clear();
    for (const KARV_MNEMONIC_ENTRY* entry : run->entries) {
        if (run->top.isNull() || run->top < entry->pattern) {
            run->top = entry->pattern;
        }
    }
}

KARV_MNEMONIC_ENTRY* KARV_MNEMONIC_SET::entry_at(int index) const
{
    if (index < 0 || index >= count) {
        return nullptr;
    }
    const auto [run, offset] = run_of(index);
    return m_runs[run].entries[offset];
}

int KARV_MNEMONIC_SET::sorted_place(const QString& pattern) const
{
    int start = 0;
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const RUN& run = m_runs[r];
        // A run whose greatest pattern is less than this one cannot hold the place, so it is
        // skipped whole. This needs top to be exact, but not the entries to be sorted.
        if (!(run.top < pattern)) {
            for (size_t e = 0; e < run.entries.size(); ++e) {
                if (!(run.entries[e]->pattern < pattern)) {
                    return start + static_cast<int>(e);
                }
            }
        }
        start = m_run_ends[r];
    }
    return count;
}

void KARV_MNEMONIC_SET::link_at(int index, KARV_MNEMONIC_ENTRY* entry)
{
    KARV_MNEMONIC_ENTRY* before = index > 0 ? entry_at(index - 1) : nullptr;
    KARV_MNEMONIC_ENTRY* at = before != nullptr ? before->next : first;
    entry->next = at;
    if (before != nullptr) {
        before->next = entry;
    } else {
        first = entry;
    }
    if (at == nullptr) {
        last = entry;
    }
    ++count;
    // The count is already raised here, so index == count - 1 means that the entry went in at the
    // end.
    if (m_runs.empty() || (index == count - 1 && m_runs.back().entries.size() >= RUN_SIZE)) {
        // Added at the end of a full last run: a new run, so that a table read in order keeps
        // full runs.
        m_runs.push_back(RUN{{entry}, entry->pattern});
        m_run_ends.push_back(count);
        return;
    }
    const auto [run, offset] = run_of(index);
    RUN& into = m_runs[run];
    into.entries.insert(into.entries.begin() + static_cast<std::ptrdiff_t>(offset), entry);
    if (into.top < entry->pattern) {
        into.top = entry->pattern;
    }
    for (size_t r = run; r < m_run_ends.size(); ++r) {
        ++m_run_ends[r];
    }
    if (into.entries.size() > 2 * RUN_SIZE) {
        // A run of 2049 entries keeps 1024 and hands 1025 to a new run behind it, so an end of
        // 2049 becomes 1024 and 2049. Both tops are found before the insert into m_runs, which may
        // move the runs and leave the reference into invalid.
        RUN back{std::vector<KARV_MNEMONIC_ENTRY*>(into.entries.begin() + RUN_SIZE, into.entries.end()), QString()};
        into.entries.resize(RUN_SIZE);
        find_top(&into);
        find_top(&back);
        const int moved = static_cast<int>(back.entries.size());
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(back));
        m_run_ends.insert(m_run_ends.begin() + static_cast<std::ptrdiff_t>(run), m_run_ends[run] - moved);
    }
}

KARV_MNEMONIC_ENTRY* KARV_MNEMONIC_SET::unlink_at(int index)
{
    KARV_MNEMONIC_ENTRY* entry = entry_at(index);
    if (entry == nullptr) {
        return nullptr;
    }
    KARV_MNEMONIC_ENTRY* before = index > 0 ? entry_at(index - 1) : nullptr;
    if (before != nullptr) {
        before->next = entry->next;
    } else {
        first = entry->next;
    }
    if (last == entry) {
        last = before;
    }
    --count;
    entry->next = nullptr;
    // The run is looked up while m_run_ends still counts the removed entry; the ends are lowered
    // only afterwards.
    const auto [run, offset] = run_of(index);
    RUN& from = m_runs[run];
    from.entries.erase(from.entries.begin() + static_cast<std::ptrdiff_t>(offset));
    for (size_t r = run; r < m_run_ends.size(); ++r) {
        --m_run_ends[r];
    }
    if (from.entries.empty()) {
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(run));
        m_run_ends.erase(m_run_ends.begin() + static_cast<std::ptrdiff_t>(run));
    } else if (entry->pattern == from.top) {
        find_top(&from);
    }
    return entry;
}

void KARV_MNEMONIC_SET::change_at(int index, const QString& pattern, const QString& symbol)
{
    KARV_MNEMONIC_ENTRY* entry = entry_at(index);
    if (entry == nullptr) {
        return;
    }
    // The entry keeps its place even if the new pattern sorts elsewhere. A greater pattern becomes
    // the run's top directly; the run is scanned again only when its former top was lowered.
    const QString old = entry->pattern;
    entry->pattern = pattern;
    entry->symbol = symbol;
    RUN& run = m_runs[run_of(index).first];
    if (run.top < pattern) {
        run.top = pattern;
    } else if (old == run.top && pattern < old) {
        find_top(&run);
    }
}

// The set declares no destructor, so entries still linked are not freed with it and this has to be
// called first. Name, width and recorded edits stay.
void KARV_MNEMONIC_SET::free_entries()
{
    KARV_MNEMONIC_ENTRY* entry = first;
    while (entry != nullptr) {
        KARV_MNEMONIC_ENTRY* next_entry = entry->next;
        delete entry;
        entry = next_entry;
    }
    first = last = nullptr;
    count = 0;
    m_runs.clear();
    m_run_ends.clear();
}
