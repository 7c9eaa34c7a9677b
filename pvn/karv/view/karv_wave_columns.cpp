#include "view/karv_wave_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "wend_data_log.h"
#include "wend_data_log_summary.h"

bool KARV_WAVE_WALK::same(int a, int b) const
{
    if (unlike[static_cast<size_t>(a)] || unlike[static_cast<size_t>(b)]) {
        return false;
    }
    for (const std::vector<char>& row : bits) {
        if (row[static_cast<size_t>(a)] != row[static_cast<size_t>(b)]) {
            return false;
        }
    }
    return true;
}

KARV_WAVE_ROWS KARV_WAVE_WALK::rows()
{
    row_pointers.resize(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) {
        row_pointers[i] = bits[i].data();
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
    double accumulator = left;
    for (size_t k = 0; k < m_x.size(); ++k) {
        m_x[k] = static_cast<int>(accumulator);
        accumulator += px;
    }
}

bool KARV_WAVE_COLUMNS::read_bit(int wire, char invert, int sample) const
{
    return m_log->get_bit(wire, sample) != (invert != 0);
}

int KARV_WAVE_COLUMNS::count_changes(int wire, int from, int to, int cap) const
{
    int found = 0;
    const uint8_t* row = m_log->get_row(wire);
    auto at = [&](int s) { return s >= 0 && s < m_depth && ((row[s >> 3] >> (s & 7)) & 1) != 0; };
    bool previous = at(from - 1);
    for (int s = from; s < to && found < cap; ++s) {
        const bool bit = at(s);
        found += bit != previous ? 1 : 0;
        previous = bit;
    }
    return found;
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
    walk->unlike.push_back(0);
}

bool KARV_WAVE_COLUMNS::make_walk(const int* wires, const char* invert, int count, bool every,
                                  KARV_WAVE_WALK* walk, bool chart) const
{
    // Cleared, not replaced: a walk reused row after row keeps its storage.
    for (std::vector<char>* v : {&walk->valid, &walk->present, &walk->unlike}) {
        v->clear();
    }
    for (std::vector<int>* v : {&walk->sample, &walk->x_start, &walk->x_end}) {
        v->clear();
    }
    walk->bits.clear();
    walk->row_pointers.clear();
    walk->count = 0;
    walk->width = count;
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
    walk->bits.resize(static_cast<size_t>(count));
    const WEND_DATA_LOG_SUMMARY* summary = m_log->get_summary();
    if (summary == nullptr) {
        every = true;
    }
    // A column keeps at most six samples; the range's ends add two.
    const size_t columns = static_cast<size_t>(m_x.back() - m_x.front()) + 1;
    const size_t expected = std::min(static_cast<size_t>(m_end - m_first), every ? SIZE_MAX : 6 * columns) + 2;
    for (std::vector<int>* v : {&walk->sample, &walk->x_start, &walk->x_end}) {
        v->reserve(expected);
    }
    for (std::vector<char>* v : {&walk->valid, &walk->present, &walk->unlike}) {
        v->reserve(expected);
    }
    // The members' rows read directly: a call per bit costs more than the walk.
    std::vector<const uint8_t*> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[static_cast<size_t>(i)] = m_log->get_row(wires[i]);
        walk->bits[static_cast<size_t>(i)].reserve(expected);
    }
    // Each element's bits follow its push: read ones or zeros.
    auto set_bits = [&](int sample) {
        const bool inside = sample >= 0 && sample < m_depth;
        const size_t byte = inside ? static_cast<size_t>(sample) >> 3 : 0;
        const int shift = sample & 7;
        for (int i = 0; i < count; ++i) {
            const bool bit = inside && ((rows[static_cast<size_t>(i)][byte] >> shift) & 1) != 0;
            walk->bits[static_cast<size_t>(i)].push_back(bit != (invert[i] != 0) ? 1 : 0);
        }
    };
    auto zero_bits = [&]() {
        for (std::vector<char>& row : walk->bits) {
            row.push_back(0);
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
    auto push_sample = [&](int sample) {
        push(walk, sample, sample, m_log->is_bit_valid(sample));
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

    for (int a = m_first; a < m_end;) {
        int b = a + 1;
        while (b < m_end && start_x(b) == start_x(a)) {
            ++b;
        }
        if (every || b - a == 1 || summary->has_invalid(a, b)) {
            for (int s = a; s < b; ++s) {
                push_sample(s);
            }
            a = b;
            continue;
        }
        if (chart) {
            push_chart_column(walk, values, a, b, set_bits);
            a = b;
            continue;
        }
        // All valid, several samples on one pixel column: every change inside draws at the
        // same x, so only the first, the last and enough changes between to draw the same
        // lines remain.
        push_sample(a);
        if (count == 1) {
            const int changes = summary->has_transition(wires[0], a + 1, b) ? count_changes(wires[0], a + 1, b, 3) : 0;
            const bool first_bit = walk->bit(static_cast<int>(walk->sample.size()) - 1);
            const bool last_bit = read_bit(wires[0], invert[0], b - 1);
            // Past two changes the lines repeat: three or four keep the parity and the set.
            const int kept = changes < 3 ? changes : ((first_bit != last_bit) ? 3 : 4);
            bool bit = first_bit;
            for (int i = 0; i < kept; ++i) {
                bit = !bit;
                push(walk, a, a, true);
                walk->bits[0].push_back(bit ? 1 : 0);
            }
        } else {
            bool changed = false;
            for (int i = 0; i < count && !changed; ++i) {
                changed = summary->has_transition(wires[i], a + 1, b);
            }
            if (changed) {
                // Regions inside one pixel never get a text: one unlike value stands for them.
                push(walk, a, a, true);
                zero_bits();
                walk->unlike.back() = 1;
            }
        }
        push_sample(b - 1);
        a = b;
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
    const size_t count = std::min(walk.bits.size(), static_cast<size_t>(std::max(0, std::min(rows, 25))));
    for (size_t i = 0; i < count; ++i) {
        value = (value << 1) | (walk.bits[i][static_cast<size_t>(element)] != 0 ? 1u : 0u);
    }
    return value;
}
