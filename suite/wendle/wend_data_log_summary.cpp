#include "wend_data_log_summary.h"

#include "wend_data_log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int64_t BLOCK = int64_t(1) << WEND_DATA_LOG_SUMMARY::BLOCK_SHIFT;

uint64_t load_word(const uint8_t* bytes, int64_t index)
{
    uint64_t word;
    std::memcpy(&word, bytes + index * 8, 8);
    return word;
}

// Bits [from, to) of a word, as a mask.
uint64_t span_mask(int64_t from, int64_t to)
{
    const uint64_t high = to >= 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1;
    return high & (~uint64_t(0) << from);
}

// One flag per 16-bit group of a word that holds a set bit, in the low four bits.
uint64_t group_flags(uint64_t word)
{
    // Fold each group onto its lowest bit, then gather bits 0, 16, 32 and 48 into bits 48-51
    // with one multiply (the other products land below bit 48 or past bit 63).
    word |= word >> 8;
    word |= word >> 4;
    word |= word >> 2;
    word |= word >> 1;
    return ((word & 0x0001000100010001ull) * 0x0001000200040008ull) >> 48;
}

// A set bit among bits [from, to) of the words.
template <class WORD>
bool any_bit(int64_t from, int64_t to, const WORD& word)
{
    if (from >= to)
        return false;
    const int64_t first = from >> 6;
    const int64_t last = (to - 1) >> 6;
    for (int64_t w = first; w <= last; ++w) {
        const int64_t lo = w == first ? (from & 63) : 0;
        const int64_t hi = w == last ? to - (w << 6) : 64;
        if (word(w) & span_mask(lo, hi))
            return true;
    }
    return false;
}

// log2 of the samples of one block of a level.
int block_shift(int level)
{
    return WEND_DATA_LOG_SUMMARY::BLOCK_SHIFT * (level + 1);
}

// The first set bit among bits [from, to) of the words, or to when none is set.
template <class WORD>
int64_t first_bit(int64_t from, int64_t to, const WORD& word)
{
    while (from < to) {
        const int64_t w = from >> 6;
        const uint64_t bits = word(w) & (~uint64_t(0) << (from & 63));
        if (bits != 0)
            return std::min(to, (w << 6) + __builtin_ctzll(bits));
        from = (w + 1) << 6;
    }
    return to;
}

int64_t block_size(int level)
{
    return int64_t(1) << block_shift(level);
}

} // namespace

WEND_DATA_LOG_SUMMARY::WEND_DATA_LOG_SUMMARY(const WEND_DATA_LOG& log)
    : m_log(log), m_samples(log.get_data_sample_depth()), m_words((m_samples + 63) / 64)
{
    // Levels until one block covers the whole log.
    for (int level = 0;; ++level) {
        const int64_t flags = (m_samples + block_size(level) - 1) / block_size(level);
        m_level_words.push_back(static_cast<size_t>((flags + 63) / 64));
        if (flags <= 1)
            break;
    }
    const int width = log.get_data_width();
    m_changes = make_levels(static_cast<size_t>(width));
    m_changes_built.reset(new std::atomic<bool>[static_cast<size_t>(width)]());
    m_invalid = make_levels(1);
    build_row(m_invalid, 0, [this](int64_t i) { return ~load_word(m_log.validity_data(), i); });
    const LEVEL& top = m_invalid.back();
    m_any_invalid = std::any_of(top.flags.begin(), top.flags.end(), [](uint64_t w) { return w != 0; });
}

void WEND_DATA_LOG_SUMMARY::ZEROED_WORDS::FREE::operator()(uint64_t* words) const
{
    std::free(words);
}

void WEND_DATA_LOG_SUMMARY::ZEROED_WORDS::assign(size_t count)
{
    // Fresh pages from calloc are zero without being touched.
    m_words.reset(static_cast<uint64_t*>(std::calloc(std::max<size_t>(count, 1), sizeof(uint64_t))));
    if (!m_words)
        throw std::bad_alloc();
    m_count = count;
}

std::vector<WEND_DATA_LOG_SUMMARY::LEVEL> WEND_DATA_LOG_SUMMARY::make_levels(size_t rows) const
{
    std::vector<LEVEL> levels(m_level_words.size());
    for (size_t l = 0; l < levels.size(); ++l) {
        levels[l].words_per_row = m_level_words[l];
        levels[l].flags.assign(m_level_words[l] * rows);
    }
    return levels;
}

// A signal's flags are made the first time it is asked about: a capture is ready as soon as
// its bits are, and a view asks about the signals it shows.
void WEND_DATA_LOG_SUMMARY::build_changes(int signal) const
{
    std::atomic<bool>& built = m_changes_built[static_cast<size_t>(signal)];
    if (built.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_build_mutex);
    if (built.load(std::memory_order_relaxed))
        return;
    // Bit s of the changes: sample s differs from sample s - 1 (never for sample 0).
    const uint8_t* row = m_log.get_row(signal);
    uint64_t carry = m_words > 0 ? row[0] & 1 : 0;
    build_row(m_changes, static_cast<size_t>(signal), [row, &carry](int64_t i) {
        const uint64_t word = load_word(row, i);
        const uint64_t changes = word ^ ((word << 1) | carry);
        carry = word >> 63;
        return changes;
    });
    built.store(true, std::memory_order_release);
}

template <class BASE>
void WEND_DATA_LOG_SUMMARY::build_row(std::vector<LEVEL>& levels, size_t row, BASE base) const
{
    // Each level flags the 16-bit groups of the level below (the base bits for level 0);
    // sixteen words below make one word of flags. base is called once per word, in order.
    const uint64_t last_mask = span_mask(0, m_samples - (m_words - 1) * 64);
    uint64_t* out = levels[0].flags.data() + row * levels[0].words_per_row;
    for (int64_t i = 0; i < m_words;) {
        uint64_t flags = 0;
        for (int shift = 0; shift < 64 && i < m_words; shift += 4, ++i) {
            uint64_t word = base(i);
            if (i == m_words - 1)
                word &= last_mask; // bits past the last sample
            flags |= group_flags(word) << shift;
        }
        *out++ = flags;
    }
    for (size_t l = 1; l < levels.size(); ++l) {
        const uint64_t* in = levels[l - 1].flags.data() + row * levels[l - 1].words_per_row;
        out = levels[l].flags.data() + row * levels[l].words_per_row;
        for (size_t j = 0; j < levels[l - 1].words_per_row; ++j)
            out[j >> 4] |= group_flags(in[j]) << (4 * (j & 15));
    }
}

// Bit s set when sample s differs from sample s - 1 (never for sample 0 or past the end).
uint64_t WEND_DATA_LOG_SUMMARY::transition_word(const uint8_t* row, int64_t index) const
{
    const uint64_t word = load_word(row, index);
    const uint64_t carry = index > 0 ? load_word(row, index - 1) >> 63 : (word & 1);
    uint64_t changes = word ^ ((word << 1) | carry);
    if (index == m_words - 1)
        changes &= span_mask(0, m_samples - index * 64);
    return changes;
}

uint64_t WEND_DATA_LOG_SUMMARY::invalid_word(int64_t index) const
{
    uint64_t invalid = ~load_word(m_log.validity_data(), index);
    if (index == m_words - 1)
        invalid &= span_mask(0, m_samples - index * 64);
    return invalid;
}

// A set base bit in [from, to), using the flags of level and below; level -1 reads the base.
template <class BASE>
bool WEND_DATA_LOG_SUMMARY::any(const std::vector<LEVEL>& levels, size_t row, int level, int64_t from,
                                int64_t to, const BASE& base) const
{
    for (;;) {
        if (from >= to)
            return false;
        if (level < 0)
            return any_bit(from, to, base);
        const int shift = block_shift(level);
        const int64_t size = int64_t(1) << shift;
        const int64_t first_full = (from + size - 1) >> shift;
        const int64_t end_full = to >> shift;
        if (first_full >= end_full) {
            --level;
            continue;
        }
        const uint64_t* flags = levels[static_cast<size_t>(level)].flags.data() +
                                row * levels[static_cast<size_t>(level)].words_per_row;
        if (any_bit(first_full, end_full, [flags](int64_t w) { return flags[w]; }))
            return true;
        if (any(levels, row, level - 1, from, first_full * size, base))
            return true;
        from = end_full * size;
        --level;
    }
}

// The first set base bit in [from, to) (to when none), using the flags of level and below:
// whole blocks without a flag are skipped, and only a flagged block is searched deeper.
template <class BASE>
int64_t WEND_DATA_LOG_SUMMARY::first_set(const std::vector<LEVEL>& levels, size_t row, int level, int64_t from,
                                         int64_t to, const BASE& base) const
{
    if (from >= to)
        return to;
    if (level < 0)
        return first_bit(from, to, base);
    const int shift = block_shift(level);
    const int64_t first_full = (from + (int64_t(1) << shift) - 1) >> shift;
    const int64_t end_full = to >> shift;
    if (first_full >= end_full)
        return first_set(levels, row, level - 1, from, to, base);
    const int64_t head_end = first_full << shift;
    const int64_t found = first_set(levels, row, level - 1, from, head_end, base);
    if (found < head_end)
        return found;
    const uint64_t* flags = levels[static_cast<size_t>(level)].flags.data() +
                            row * levels[static_cast<size_t>(level)].words_per_row;
    const int64_t block = first_bit(first_full, end_full, [flags](int64_t w) { return flags[w]; });
    if (block < end_full)
        return first_set(levels, row, level - 1, block << shift, (block + 1) << shift, base);
    return first_set(levels, row, level - 1, end_full << shift, to, base);
}

// The coarsest level whose blocks fit into a span; coarser ones cannot hold a whole block.
int WEND_DATA_LOG_SUMMARY::start_level(int64_t span) const
{
    int level = -1;
    while (level + 1 < get_level_count() && block_size(level + 1) <= span)
        ++level;
    return level;
}

bool WEND_DATA_LOG_SUMMARY::has_transition(int signal, int64_t from, int64_t to) const
{
    const uint8_t* row = m_log.get_row(signal);
    if (row == nullptr)
        return false;
    build_changes(signal);
    from = std::max<int64_t>(from, 1);
    to = std::min(to, m_samples);
    return any(m_changes, static_cast<size_t>(signal), start_level(to - from), from, to,
               [this, row](int64_t w) { return transition_word(row, w); });
}

bool WEND_DATA_LOG_SUMMARY::has_invalid(int64_t from, int64_t to) const
{
    if (!m_any_invalid)
        return false;
    from = std::max<int64_t>(from, 0);
    to = std::min(to, m_samples);
    return any(m_invalid, 0, start_level(to - from), from, to, [this](int64_t w) { return invalid_word(w); });
}

int64_t WEND_DATA_LOG_SUMMARY::next_transition(int signal, const uint8_t* row, int64_t from, int64_t to) const
{
    from = std::max<int64_t>(from, 1);
    to = std::min(to, m_samples);
    if (from >= to)
        return std::max(from, to);
    return first_set(m_changes, static_cast<size_t>(signal), start_level(to - from), from, to,
                     [this, row](int64_t w) { return transition_word(row, w); });
}

int64_t WEND_DATA_LOG_SUMMARY::next_invalid(int64_t from, int64_t to) const
{
    from = std::max<int64_t>(from, 0);
    to = std::min(to, m_samples);
    if (!m_any_invalid || from >= to)
        return std::max(from, to);
    return first_set(m_invalid, 0, start_level(to - from), from, to, [this](int64_t w) { return invalid_word(w); });
}

int64_t WEND_DATA_LOG_SUMMARY::column_start(double first, double samples_per_column, int column)
{
    return static_cast<int64_t>(std::floor(first + samples_per_column * column));
}

void WEND_DATA_LOG_SUMMARY::get_columns(int signal, double first, double samples_per_column, int count,
                                        WEND_DATA_LOG_COLUMN* out) const
{
    const uint8_t* row = m_log.get_row(signal);
    if (row != nullptr)
        build_changes(signal);
    auto clamp = [this](int64_t s) { return std::min(std::max<int64_t>(s, 0), m_samples); };
    int64_t start = clamp(column_start(first, samples_per_column, 0));
    const int64_t view_end = clamp(column_start(first, samples_per_column, count));
    // The next transition and invalid sample found so far: nothing lies between the sample a
    // search began at and its answer, so the columns before the answer need no search.
    int64_t change = -1, invalid = -1;
    // Where the last search for an invalid sample stopped: an answer equal to it found none.
    int64_t invalid_searched_to = -1;
    for (int c = 0; c < count; ++c) {
        const int64_t end = clamp(column_start(first, samples_per_column, c + 1));
        const int64_t limit = std::max(view_end, end);
        WEND_DATA_LOG_COLUMN& column = out[c];
        if (row == nullptr || start >= m_samples) {
            column = WEND_DATA_LOG_COLUMN();
        } else {
            column.level = (row[start >> 3] >> (start & 7)) & 1;
            if (change < start + 1)
                change = next_transition(signal, row, start + 1, limit);
            column.transition = change < end;
            const int64_t invalid_end = std::max(end, start + 1);
            // A search that found nothing tells nothing past where it stopped.
            if (invalid < start || (invalid == invalid_searched_to && invalid < invalid_end)) {
                const int64_t to = std::max(limit, invalid_end);
                invalid_searched_to = std::max(start, std::min(to, m_samples));
                invalid = next_invalid(start, to);
            }
            column.invalid = invalid < invalid_end;
        }
        start = std::max(start, end);
    }
}
