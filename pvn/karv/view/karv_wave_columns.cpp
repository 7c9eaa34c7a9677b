#include "view/karv_wave_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "wend_data_log.h"
#include "wend_data_log_summary.h"

namespace {
// The bits of word w (samples 64 w to 64 w + 63) that lie in [from, to).
uint64_t range_mask(int64_t w, int64_t from, int64_t to)
{
    const int64_t lo = std::max(from, w * 64) - w * 64;
    const int64_t hi = std::min(to, w * 64 + 64) - w * 64;
    return hi <= lo ? 0 : hi - lo >= 64 ? ~uint64_t(0) : ((uint64_t(1) << (hi - lo)) - 1) << lo;
}

// A sample in [from, to) differs from the one before it (1 <= from < to): the bits from - 1 to
// to - 1 are not all the same. Rows are whole 64-bit words. The change summary answers the
// same, but for the short spans asked here reading the row's words is about a tenth faster
// over a frame of collapsed buses.
bool changes_in(const uint8_t* row, int64_t from, int64_t to)
{
    const int64_t a = from - 1;
    const uint64_t fill = ((row[a >> 3] >> (a & 7)) & 1) != 0 ? ~uint64_t(0) : 0;
    for (int64_t w = a >> 6; w <= (to - 1) >> 6; ++w) {
        uint64_t word = 0;
        std::memcpy(&word, row + w * 8, sizeof word);
        if (((word ^ fill) & range_mask(w, a, to)) != 0) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool KARV_WAVE_WALK::bit_of(int row, int element) const
{
    if (!lazy) {
        return ((values[static_cast<size_t>(element) * static_cast<size_t>(words) + static_cast<size_t>(row >> 6)] >>
                 (row & 63)) & 1u) != 0;
    }
    const int s = sample[static_cast<size_t>(element)];
    if (s < 0 || s >= depth) {
        return false;
    }
    const bool bit = ((member_rows[static_cast<size_t>(row)][s >> 3] >> (s & 7)) & 1) != 0;
    return bit != (((invert_words[static_cast<size_t>(row >> 6)] >> (row & 63)) & 1u) != 0);
}

bool KARV_WAVE_WALK::same(int a, int b) const
{
    if (lazy) {
        if (std::abs(a - b) == 1) {
            return differs[static_cast<size_t>(std::max(a, b))] == 0;
        }
        for (int r = 0; r < width; ++r) {
            if (bit_of(r, a) != bit_of(r, b)) {
                return false;
            }
        }
        return true;
    }
    const size_t w = static_cast<size_t>(words);
    return std::equal(values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(a) * w),
                      values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(a + 1) * w),
                      values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(b) * w));
}

void KARV_WAVE_WALK::copy_element(int from, int to)
{
    if (lazy) {
        sample[static_cast<size_t>(to)] = sample[static_cast<size_t>(from)];
        differs[static_cast<size_t>(std::max(from, to))] = 0;
    } else {
        const size_t w = static_cast<size_t>(words);
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(from) * w), w,
                    values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(to) * w));
    }
    valid[static_cast<size_t>(to)] = valid[static_cast<size_t>(from)];
}

KARV_WAVE_ROWS KARV_WAVE_WALK::element_rows(int element)
{
    column.resize(static_cast<size_t>(width));
    row_pointers.resize(static_cast<size_t>(width));
    for (int r = 0; r < width; ++r) {
        column[static_cast<size_t>(r)] = bit_of(r, element) ? 1 : 0;
        row_pointers[static_cast<size_t>(r)] = &column[static_cast<size_t>(r)];
    }
    KARV_WAVE_ROWS out;
    out.rows = row_pointers.data();
    out.width = width;
    return out;
}

KARV_WAVE_COLUMNS::KARV_WAVE_COLUMNS(const WEND_DATA_LOG* log, int first, int end, double px, int left)
    : m_log(log), m_depth(log != nullptr ? log->get_data_sample_depth() : 0), m_px(px), m_left(left)
{
    // No painter can read outside the log.
    m_first = std::max(0, std::min(first, m_depth));
    m_end = std::max(m_first, std::min(end, m_depth));
    m_x.resize(static_cast<size_t>(m_end - m_first) + 1);
    // A column per pixel at most, or per sample zoomed in.
    m_starts.reserve(static_cast<size_t>(std::min(static_cast<double>(m_x.size()), px * static_cast<double>(m_x.size()) + 3)));
    double accumulator = left;
    for (size_t k = 0; k < m_x.size(); ++k) {
        m_x[k] = static_cast<int>(accumulator);
        if (k == 0 || m_x[k] != m_x[k - 1] || k + 1 == m_x.size()) {
            m_starts.push_back(m_first + static_cast<int>(k));
        }
        accumulator += px;
    }
}

bool KARV_WAVE_COLUMNS::read_bit(int wire, char invert, int sample) const
{
    return m_log->get_bit(wire, sample) != (invert != 0);
}

int KARV_WAVE_COLUMNS::count_changes(int wire, int from, int to, int cap) const
{
    // A word of change flags at a time: a column of a hundred samples is two words.
    from = std::max(from, 0);
    to = std::min(to, m_depth);
    if (from >= to) {
        return 0;
    }
    const uint8_t* row = m_log->get_row(wire);
    int found = 0;
    for (int64_t w = from >> 6; w <= (to - 1) >> 6 && found < cap; ++w) {
        uint64_t word = 0;
        uint64_t before = 0;  // no sample before sample 0: it changes from a 0
        std::memcpy(&word, row + w * 8, sizeof word);
        if (w > 0) {
            std::memcpy(&before, row + (w - 1) * 8, sizeof before);
        }
        const uint64_t changes = word ^ ((word << 1) | (before >> 63));
        // At most cap bits taken off one by one: no population count instruction is assumed.
        for (uint64_t left = changes & range_mask(w, from, to); left != 0 && found < cap; left &= left - 1) {
            ++found;
        }
    }
    return std::min(found, cap);
}

void KARV_WAVE_COLUMNS::push(KARV_WAVE_WALK* walk, int sample, int x_sample, bool valid) const
{
    int x = 0;
    walk->x_start.push_back(x_sample >= m_first && x_sample <= m_end ? start_x(x_sample) : 0);
    if (x_sample >= m_first && x_sample < m_end) {
        x = m_x[static_cast<size_t>(x_sample + 1 - m_first)];
        // A valid sample never ends on the column's left edge.
        if (valid && x == m_left) {
            x = m_left + 1;
        }
    }
    walk->sample.push_back(sample);
    walk->x_end.push_back(x);
    walk->valid.push_back(valid ? 1 : 0);
    walk->present.push_back(1);
}

void KARV_WAVE_COLUMNS::or_changes(const int* wires, int count, KARV_WAVE_WALK* walk) const
{
    // Bit s - 64 * w0 of the flags: sample s differs from sample s - 1 in some member, for the
    // samples first .. end. Whole stretches of 4,096 samples in which the summary sees no
    // change of a member are skipped.
    const WEND_DATA_LOG_SUMMARY* summary = m_log->get_summary();
    const int64_t w0 = m_first >> 6;
    const int64_t w1 = m_depth > 0 ? (std::min(m_end, m_depth - 1) >> 6) + 1 : w0;
    walk->changes.assign(static_cast<size_t>(std::max<int64_t>(1, w1 - w0)), 0);
    constexpr int64_t CHUNK = 64;  // words
    // A stretch whose every sample already changes in some member takes nothing from the
    // members after it: a bus with a fast member is read once, not once per member.
    std::vector<char> full(static_cast<size_t>(w1 / CHUNK - w0 / CHUNK + 1), 0);
    for (int i = 0; i < count; ++i) {
        const uint8_t* row = m_log->get_row(wires[i]);
        for (int64_t c = w0; c < w1; c = (c / CHUNK + 1) * CHUNK) {
            const int64_t c_end = std::min(w1, (c / CHUNK + 1) * CHUNK);
            char& chunk_full = full[static_cast<size_t>(c / CHUNK - w0 / CHUNK)];
            if (chunk_full != 0 ||
                (summary != nullptr && !summary->has_transition(wires[i], c * 64, c_end * 64))) {
                continue;
            }
            // The chunk's words and the one before (sample 0 has none: its own first bit
            // stands in), copied out so that the loop below vectorises.
            uint64_t words[CHUNK + 1];
            const int64_t n = c_end - c;
            if (c > 0) {
                std::memcpy(words, row + (c - 1) * 8, static_cast<size_t>(n + 1) * 8);
            } else {
                std::memcpy(words + 1, row, static_cast<size_t>(n) * 8);
                words[0] = (words[1] & 1u) << 63;
            }
            uint64_t* out = walk->changes.data() + (c - w0);
            uint64_t all = ~uint64_t(0);
            for (int64_t k = 0; k < n; ++k) {
                out[k] |= words[k + 1] ^ ((words[k + 1] << 1) | (words[k] >> 63));
                all &= out[k];
            }
            chunk_full = all == ~uint64_t(0) ? 1 : 0;
        }
    }
}

bool KARV_WAVE_COLUMNS::changed_inside(const KARV_WAVE_WALK& walk, int from, int to) const
{
    const int64_t base = (static_cast<int64_t>(m_first) >> 6) << 6;
    for (int s = from; s < to;) {
        const int64_t k = static_cast<int64_t>(s) - base;
        const int n = static_cast<int>(std::min<int64_t>(64 - (k & 63), to - s));
        const uint64_t mask = n >= 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1);
        if (((walk.changes[static_cast<size_t>(k >> 6)] >> (k & 63)) & mask) != 0) {
            return true;
        }
        s += n;
    }
    return false;
}

void KARV_WAVE_COLUMNS::mark_differences(const int* wires, int count, KARV_WAVE_WALK* walk) const
{
    // Neighbouring elements differ where a member changes between their samples; outside the
    // log (all zeros) the values are compared.
    const size_t n = walk->sample.size();
    walk->differs.assign(n, 0);
    std::vector<int>& open = walk->open;
    open.clear();
    for (size_t e = 1; e < n; ++e) {
        const int s0 = walk->sample[e - 1];
        const int s1 = walk->sample[e];
        if (s0 >= 0 && s0 + 1 >= m_first && s1 <= m_end && s1 < m_depth) {
            if (s1 != s0) {
                open.push_back(static_cast<int>(e));
            }
        } else {
            bool differ = false;
            for (int r = 0; r < walk->width && !differ; ++r) {
                differ = walk->bit_of(r, static_cast<int>(e) - 1) != walk->bit_of(r, static_cast<int>(e));
            }
            walk->differs[e] = differ ? 1 : 0;
        }
    }
    if (open.empty()) {
        return;
    }
    auto from_of = [&](int e) { return walk->sample[static_cast<size_t>(e) - 1] + 1; };
    auto to_of = [&](int e) { return walk->sample[static_cast<size_t>(e)] + 1; };
    // Neighbours a pixel column of many samples apart are asked member by member, and a pair
    // is done with once a member changes in it: a bus with a busy member then reads little of
    // the others. Neighbours close together read the members' change flags once.
    const int64_t span = static_cast<int64_t>(to_of(open.back())) - from_of(open.front());
    if (span < 32 * static_cast<int64_t>(open.size())) {
        or_changes(wires, count, walk);
        for (int e : open) {
            walk->differs[static_cast<size_t>(e)] = changed_inside(*walk, from_of(e), to_of(e)) ? 1 : 0;
        }
        return;
    }
    const WEND_DATA_LOG_SUMMARY* summary = m_log->get_summary();
    for (int i = 0; i < count && !open.empty(); ++i) {
        if (summary != nullptr && !summary->has_transition(wires[i], from_of(open.front()), to_of(open.back()))) {
            continue;
        }
        const uint8_t* row = m_log->get_row(wires[i]);
        size_t kept = 0;
        for (int e : open) {
            if (changes_in(row, from_of(e), to_of(e))) {
                walk->differs[static_cast<size_t>(e)] = 1;
            } else {
                open[kept++] = e;
            }
        }
        open.resize(kept);
    }
}

bool KARV_WAVE_COLUMNS::make_walk(const int* wires, const char* invert, int count, bool every,
                                  KARV_WAVE_WALK* walk, bool chart) const
{
    // Cleared, not replaced: a walk reused row after row keeps its storage.
    for (std::vector<char>* v : {&walk->valid, &walk->present}) {
        v->clear();
    }
    for (std::vector<int>* v : {&walk->sample, &walk->x_start, &walk->x_end}) {
        v->clear();
    }
    walk->values.clear();
    walk->count = 0;
    walk->lazy = false;
    walk->width = count;
    walk->words = std::max(1, (count + 63) / 64);
    walk->depth = m_depth;
    walk->left = m_left;
    walk->end_x = m_x.back();
    walk->at_depth = m_end >= m_depth;
    if (m_log == nullptr || count <= 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (wires[i] < 0 || wires[i] >= m_log->get_data_width()) {
            return false;
        }
    }
    const WEND_DATA_LOG_SUMMARY* summary = m_log->get_summary();
    if (summary == nullptr) {
        every = true;
    }
    // The walk of every sample gathers its values: the reference the column path is checked by.
    walk->lazy = count > 1 && !chart && !every;
    const bool lazy = walk->lazy;
    const size_t words = static_cast<size_t>(walk->words);
    // A column keeps at most six samples; the range's ends add two.
    const size_t columns = m_starts.size();
    const size_t expected = std::min(static_cast<size_t>(m_end - m_first), every ? SIZE_MAX : 6 * columns) + 2;
    for (std::vector<int>* v : {&walk->sample, &walk->x_start, &walk->x_end}) {
        v->reserve(expected);
    }
    for (std::vector<char>* v : {&walk->valid, &walk->present}) {
        v->reserve(expected);
    }
    if (!lazy) {
        walk->values.reserve(expected * words);
    }
    // The members' rows read directly: a call per bit costs more than the walk.
    std::vector<const uint8_t*>& rows = walk->member_rows;
    rows.resize(static_cast<size_t>(count));
    walk->invert_words.assign(words, 0);
    for (int i = 0; i < count; ++i) {
        rows[static_cast<size_t>(i)] = m_log->get_row(wires[i]);
        if (invert[i] != 0) {
            walk->invert_words[static_cast<size_t>(i >> 6)] |= uint64_t(1) << (i & 63);
        }
    }
    // Each element's bits follow its push (a bus's are read when asked for).
    auto set_bits = [&](int sample) {
        if (lazy) {
            return;
        }
        const size_t base = walk->values.size();
        walk->values.insert(walk->values.end(), walk->invert_words.begin(), walk->invert_words.end());
        const size_t byte = static_cast<size_t>(sample) >> 3;
        const int shift = sample & 7;
        uint64_t* out = walk->values.data() + base;
        for (int i = 0; i < count; ++i) {
            out[i >> 6] ^= static_cast<uint64_t>((rows[static_cast<size_t>(i)][byte] >> shift) & 1) << (i & 63);
        }
    };
    auto zero_bits = [&]() {
        if (!lazy) {
            walk->values.insert(walk->values.end(), words, 0u);
        }
    };
    // Charts: the values over the range, read in bulk.
    std::vector<unsigned int> values;
    if (chart && !every) {
        values.assign(static_cast<size_t>(m_end - m_first), 0u);
        std::vector<char> row(values.size());
        for (int i = 0; i < count; ++i) {
            m_log->read_bits(wires[i], m_first, m_end - m_first, row.data(), invert[i] != 0);
            for (size_t k = 0; k < values.size(); ++k) {
                values[k] = (values[k] << 1) | (row[k] != 0 ? 1u : 0u);
            }
        }
    }
    const uint8_t* validity = m_log->validity_data();
    auto push_sample = [&](int sample) {
        push(walk, sample, sample, ((validity[sample >> 3] >> (sample & 7)) & 1) != 0);
        set_bits(sample);
    };

    // The sample before the range.
    push(walk, m_first - 1, -1, m_first > 0 && m_log->is_bit_valid(m_first - 1));
    walk->present[0] = m_first > 0 ? 1 : 0;
    if (m_first > 0) {
        set_bits(m_first - 1);
    } else {
        zero_bits();
    }

    for (size_t k = 0; k + 1 < m_starts.size(); ++k) {
        const int a = m_starts[k];
        const int b = m_starts[k + 1];
        if (every || b - a == 1 || summary->has_invalid(a, b)) {
            for (int s = a; s < b; ++s) {
                push_sample(s);
            }
            continue;
        }
        if (chart) {
            push_chart_column(walk, values, a, b, set_bits);
            continue;
        }
        // All valid, several samples on one pixel column: every change inside draws at the
        // same x, so only the first, the last and enough changes between to draw the same
        // lines remain.
        if (lazy) {
            // A bus: the regions inside one pixel never get a text, and the change flags
            // tell whether the column's last sample differs from the sample before the
            // column (the crossing drawn at its x). The first sample stays where no valid
            // sample before it draws that crossing, and in the first column, whose changes
            // after its first sample cross one pixel in.
            const size_t last = walk->sample.size() - 1;
            if (k == 0 || walk->sample[last] != a - 1 || !walk->present[last] || !walk->valid[last]) {
                push_sample(a);
            }
            push_sample(b - 1);
            continue;
        }
        push_sample(a);
        if (count == 1) {
            const int changes = count_changes(wires[0], a + 1, b, 3);
            const bool first_bit = walk->bit(static_cast<int>(walk->sample.size()) - 1);
            const bool last_bit = read_bit(wires[0], invert[0], b - 1);
            // Past two changes the lines repeat: three or four keep the parity and the set.
            const int kept = changes < 3 ? changes : ((first_bit != last_bit) ? 3 : 4);
            bool bit = first_bit;
            for (int i = 0; i < kept; ++i) {
                bit = !bit;
                push(walk, a, a, true);
                walk->values.push_back(bit ? 1u : 0u);
            }
        }
        push_sample(b - 1);
    }
    walk->count = static_cast<int>(walk->sample.size()) - 1;

    // The sample at the range's end.
    push(walk, m_end, -1, m_end < m_depth && m_log->is_bit_valid(m_end));
    walk->present.back() = m_end < m_depth ? 1 : 0;
    if (m_end < m_depth) {
        set_bits(m_end);
    } else {
        zero_bits();
    }
    if (lazy) {
        mark_differences(wires, count, walk);
    }
    return true;
}

template <class SET_BITS>
void KARV_WAVE_COLUMNS::push_chart_column(KARV_WAVE_WALK* walk, const std::vector<unsigned int>& values, int a,
                                          int b, const SET_BITS& set_bits) const
{
    // Lines between points on one x only draw the span of the column's values, read as
    // unsigned or as two's complement (the sign bit flipped orders those).
    const unsigned int sign = walk->width > 0 ? 1u << (walk->width - 1) : 0u;
    int kept[6] = {a, a, a, a, a, b - 1};
    auto at = [&](int s) { return values[static_cast<size_t>(s - m_first)]; };
    for (int s = a + 1; s < b - 1; ++s) {
        const unsigned int v = at(s);
        kept[1] = v < at(kept[1]) ? s : kept[1];
        kept[2] = v > at(kept[2]) ? s : kept[2];
        kept[3] = (v ^ sign) < (at(kept[3]) ^ sign) ? s : kept[3];
        kept[4] = (v ^ sign) > (at(kept[4]) ^ sign) ? s : kept[4];
    }
    std::sort(kept, kept + 6);
    int last = -1;
    for (int sample : kept) {
        if (sample != last) {
            push(walk, sample, sample, true);
            set_bits(sample);
            last = sample;
        }
    }
}

unsigned int KARV_WAVE_COLUMNS::value_of(const KARV_WAVE_WALK& walk, int element, int rows)
{
    unsigned int value = 0;
    const int count = std::min(walk.width, std::max(0, std::min(rows, 25)));
    for (int i = 0; i < count; ++i) {
        value = (value << 1) | (walk.bit_of(i, element) ? 1u : 0u);
    }
    return value;
}
