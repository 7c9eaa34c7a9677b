// The waveform painters' only access to captured samples. Built once per paint for the
// visible range, it fixes where each sample ends on screen (the painters' accumulator, so
// both agree to the pixel) and groups samples into pixel columns. Per row it hands the
// painter the samples to walk: every sample of a column that holds an invalid sample or
// just one sample, else a column's first and last sample with the changes between them
// reduced to what draws the same picture (a signal asks the change summary; a bus asks its
// members whether they change between neighbouring elements and keeps a column's last sample
// only, where the sample before the column draws the crossing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/karv_wave_rows.h"

class WEND_DATA_LOG;

// The samples one row's painter walks. Element 0 is the sample before the range and element
// count + 1 the sample at its end (present tells whether they exist); 1..count are walked.
struct KARV_WAVE_WALK {
    int count = 0;
    int width = 0;                       // rows: 1 for a signal, the members for a bus
    int words = 1;                       // 64-bit words of one element's value
    std::vector<int> sample;             // the sample an element stands for
    std::vector<int> x_start;            // where the element's sample starts (accumulator)
    std::vector<int> x_end;              // where it ends (a valid one never on the left edge)
    std::vector<char> valid;
    std::vector<char> present;
    // The rows' bits of each element packed: row r in word r / 64, bit r % 64. A bus's values
    // are not gathered: its members' rows are read when an element's value is asked for, and
    // its neighbours compare by the change flags.
    std::vector<uint64_t> values;
    bool lazy = false;
    std::vector<const uint8_t*> member_rows;
    std::vector<uint64_t> invert_words;
    int depth = 0;
    std::vector<char> differs;           // a bus element's value differs from the one before
    std::vector<uint64_t> changes;       // a bus's per-sample change flags (scratch)
    std::vector<int> open;               // elements not yet known to differ (scratch)
    std::vector<char> column;            // one element's bits as rows (scratch)
    std::vector<char*> row_pointers;
    int left = 0;
    int end_x = 0;          // where the range ends
    bool at_depth = false;  // the range ends at the log's last sample

    bool bit(int element) const
    {
        return lazy ? bit_of(0, element)
                    : (values[static_cast<size_t>(element) * static_cast<size_t>(words)] & 1u) != 0;
    }
    bool bit_of(int row, int element) const;
    bool same(int a, int b) const;
    // Element to takes its neighbour from's value and validity.
    void copy_element(int from, int to);
    // One element's bits as rows for KARV_NUMBER (its sample 0).
    KARV_WAVE_ROWS element_rows(int element);
};

class KARV_WAVE_COLUMNS {
public:
    // The samples [first, end) drawn from x = left at px pixels per sample; first and end
    // are clamped to the log.
    KARV_WAVE_COLUMNS(const WEND_DATA_LOG* log, int first, int end, double px, int left);

    int first() const { return m_first; }
    int end() const { return m_end; }
    int depth() const { return m_depth; }
    double px() const { return m_px; }
    // Truncated accumulator at the start of sample s (first <= s <= end).
    int start_x(int s) const { return m_x[static_cast<size_t>(s - m_first)]; }

    // The walk of signals (one: a bit row; more: a bus, row 0 most significant). invert:
    // one byte per signal. every: each sample (the reference walk). False when a signal
    // has no row in the log.
    // chart: a column keeps its first, lowest, highest and last value instead (members read
    // in bulk over the range).
    bool make_walk(const int* wires, const char* invert, int count, bool every, KARV_WAVE_WALK* walk,
                   bool chart = false) const;
    // The first rows (at most 25, row 0 most significant) of one element as an unsigned number.
    static unsigned int value_of(const KARV_WAVE_WALK& walk, int element, int rows = 25);

private:
    void push(KARV_WAVE_WALK* walk, int sample, int x_sample, bool valid) const;
    // The bus's change flags hold a change at a sample in [from, to) (first <= from, to <= end + 1).
    bool changed_inside(const KARV_WAVE_WALK& walk, int from, int to) const;
    void mark_differences(const int* wires, int count, KARV_WAVE_WALK* walk) const;
    bool read_bit(int wire, char invert, int sample) const;
    // The bus's change flags over the range, the members' changes OR-ed once per row.
    void or_changes(const int* wires, int count, KARV_WAVE_WALK* walk) const;
    int count_changes(int wire, int from, int to, int cap) const;
    template <class SET_BITS>
    void push_chart_column(KARV_WAVE_WALK* walk, const std::vector<unsigned int>& values, int a, int b,
                           const SET_BITS& set_bits) const;

    const WEND_DATA_LOG* m_log;
    int m_first;
    int m_end;
    int m_depth;
    double m_px;
    int m_left;
    std::vector<int> m_x;
    std::vector<int> m_starts;  // the first sample of each pixel column, then the end
};
