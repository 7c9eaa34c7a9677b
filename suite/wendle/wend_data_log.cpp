/*
 * Stores a capture as packed bits: one row per signal, eight samples to a byte, lowest bit first,
 * with a separate validity row shared by the signals. Sizing the log allocates the rows and resets
 * names, segments and gaps, so filling and describing the capture come afterwards. Bulk reads clip
 * to the capture and expand the bits to one byte per sample. A finished capture can also arrive
 * from another log: hand_over_capture parks it under a mutex, and take_capture swaps it in when
 * the receiver asks.
 */
#include "wend_data_log.h"
#include "wend_huge_pages.h"

#include "wend_data_log_summary.h"
#include "wend_data_trigger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>


namespace {

// One byte per bit for each byte value, least significant bit first.
struct BYTE_SPREAD
{
    uint64_t bytes[256];
    BYTE_SPREAD()
    {
        for (int v = 0; v < 256; ++v) {
            uint64_t spread = 0;
            // Value 5 has bits 0 and 2 set and becomes 0x10001, so bytes 0 and 2 hold 1. In
            // little-endian memory byte 0 comes first, which matches the sample order.
            for (int b = 0; b < 8; ++b)
                if (v & (1 << b))
                    spread |= uint64_t(1) << (8 * b);
            bytes[v] = spread;
        }
    }
};

const BYTE_SPREAD& spread_table()
{
    static const BYTE_SPREAD table;
    return table;
}

bool bit_at(const uint8_t* row, int64_t bit)
{
    return (row[bit >> 3] >> (bit & 7)) & 1;
}

void put_bit(uint8_t* row, int64_t bit, bool value)
{
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    row[bit >> 3] = value ? static_cast<uint8_t>(row[bit >> 3] | mask) : static_cast<uint8_t>(row[bit >> 3] & ~mask);
}

// Spreads bits [first, first + count) of a packed row into one byte each, XOR flip.
void spread_bits(const uint8_t* row, int64_t first, int64_t count, char* out, bool flip)
{
    // A 1 in the low bit of each of the eight bytes, so a single XOR inverts eight samples and
    // leaves them 0 or 1.
    const uint64_t x = flip ? 0x0101010101010101ull : 0;
    int64_t done = 0;
    // Up to a byte boundary bit by bit, then eight samples per table entry.
    while (done < count && ((first + done) & 7) != 0) {
        out[done] = static_cast<char>(bit_at(row, first + done) ^ flip);
        ++done;
    }
    const uint64_t* table = spread_table().bytes;
    const uint8_t* bytes = row + ((first + done) >> 3);
    // With first 5 and count 20, the loop above takes samples 5 to 7, two table steps take 8 to
    // 23, and the loop below takes 24.
    for (; done + 8 <= count; done += 8) {
        const uint64_t eight = table[*bytes++] ^ x;
        std::memcpy(out + done, &eight, 8);
    }
    for (; done < count; ++done)
        out[done] = static_cast<char>(bit_at(row, first + done) ^ flip);
}

} // namespace

void WEND_DATA_LOG::FREE::operator()(uint8_t* bytes) const
{
    std::free(bytes);
}

// A capture's rows are filled once, front to back, right after allocation.
WEND_DATA_LOG::BLOCK WEND_DATA_LOG::allocate_block(size_t bytes)
{
    // At least one byte is requested, as malloc(0) may return null and allocate would take that
    // for a failure.
    if (bytes < HUGE_PAGE)
        return BLOCK(static_cast<uint8_t*>(std::malloc(std::max<size_t>(1, bytes))));
    // aligned_alloc wants a multiple of the alignment. Its memory is released with free, like
    // malloc's, so one deleter serves both branches.
    const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block = std::aligned_alloc(HUGE_PAGE, rounded);
    wend_huge_pages::advise(block, rounded);
    return BLOCK(static_cast<uint8_t*>(block));
}

WEND_DATA_LOG::WEND_DATA_LOG(const char* name) : WEND_DATA_TREE_ITEM<WEND_DATA_LOG>(name)
{
}

namespace {
std::atomic<WEND_DATA_LOG::RELEASE_HOOK> release_hook{nullptr};
}

WEND_DATA_LOG::~WEND_DATA_LOG()
{
    // Runs before the members are destroyed, so the hook still finds them intact. Loading the hook
    // once makes the pointer tested the pointer called, even if another is stored meanwhile.
    if (is_held_by_acquisition()) {
        if (RELEASE_HOOK hook = release_hook.load())
            hook(this);
    }
}

void WEND_DATA_LOG::set_release_hook(RELEASE_HOOK hook)
{
    release_hook.store(hook);
}

void WEND_DATA_LOG::hand_over_capture(std::unique_ptr<WEND_DATA_LOG> store)
{
    // Declared outside the locked block so that a capture not yet taken is destroyed after the
    // mutex is released; its destructor may call the release hook.
    std::unique_ptr<WEND_DATA_LOG> replaced;
    {
        std::lock_guard<std::mutex> lock(m_handed_over_mutex);
        replaced = std::move(m_handed_over);
        m_handed_over = std::move(store);
    }
}

bool WEND_DATA_LOG::take_capture()
{
    // Moved out under the lock and swapped without it, as this call alone owns the store from
    // here. Another call returns false until the next hand-over.
    std::unique_ptr<WEND_DATA_LOG> store;
    {
        std::lock_guard<std::mutex> lock(m_handed_over_mutex);
        store = std::move(m_handed_over);
    }
    if (!store)
        return false;
    // Swapping avoids copying the sample buffers; the old ones go with the store at the end of the
    // call. Sizes, row stride and bits must change together, since get_row computes addresses from
    // them.
    std::swap(m_samples, store->m_samples);
    std::swap(m_width, store->m_width);
    std::swap(m_row_bytes, store->m_row_bytes);
    std::swap(m_bits_size, store->m_bits_size);
    std::swap(m_bits, store->m_bits);
    std::swap(m_valid, store->m_valid);
    std::swap(m_connected, store->m_connected);
    std::swap(m_signals, store->m_signals);
    std::swap(m_signal_order, store->m_signal_order);
    std::swap(m_segment_size, store->m_segment_size);
    std::swap(m_trigger_positions, store->m_trigger_positions);
    std::swap(m_gaps, store->m_gaps);
    // A summary reads the log it was made for, and the store goes now: one for this log.
    m_summary.reset();
    if (store->m_summary)
        build_summary();
    std::swap(m_state_value, store->m_state_value);
    std::swap(m_flag_values, store->m_flag_values);
    std::swap(m_counter_values, store->m_counter_values);
    m_current_segment = 0;
    m_available = store->m_available;
    // The plug-in texts belong to the capture they were read from.
    m_static_tables.clear();
    m_post_acq_done = false;
    return true;
}

bool WEND_DATA_LOG::copy_capture(const WEND_DATA_LOG& from)
{
    if (&from == this)
        return true;
    // Allocating also resets names, segments and gaps, so the assignments below have to follow it.
    // Equal sample counts give equal row strides, which lets the whole block be copied at once.
    if (!allocate(from.m_samples, from.m_width, false))
        return false;
    if (m_bits_size > 0)
        std::memcpy(m_bits.get(), from.m_bits.get(), m_bits_size);
    if (m_row_bytes > 0)
        std::memcpy(m_valid.get(), from.m_valid.get(), m_row_bytes);
    m_connected = from.m_connected;
    m_signals = from.m_signals;
    m_signal_order = from.m_signal_order;
    m_segment_size = from.m_segment_size;
    m_trigger_positions = from.m_trigger_positions;
    m_gaps = from.m_gaps;
    m_state_value = from.m_state_value;
    m_flag_values = from.m_flag_values;
    m_counter_values = from.m_counter_values;
    m_current_segment = 0;
    m_static_tables.clear();
    m_post_acq_done = false;
    build_summary();
    return true;
}

bool WEND_DATA_LOG::holds_same_capture(const WEND_DATA_LOG& other) const
{
    if (&other == this)
        return true;
    // Settles the sizes before any row is read, so one length fits both logs below. The signal
    // order is left out because set_signals derives it from the names.
    if (m_samples != other.m_samples || m_width != other.m_width || m_available != other.m_available ||
        m_connected != other.m_connected || m_signals != other.m_signals || m_segment_size != other.m_segment_size ||
        m_trigger_positions != other.m_trigger_positions || m_gaps != other.m_gaps ||
        m_state_value != other.m_state_value || m_flag_values != other.m_flag_values ||
        m_counter_values != other.m_counter_values)
        return false;
    const size_t whole = static_cast<size_t>(m_samples / 8);
    const int rest = m_samples % 8;
    auto same_row = [&](const uint8_t* a, const uint8_t* b) {
        if (whole > 0 && std::memcmp(a, b, whole) != 0)
            return false;
        // Bits past the last sample are ignored, as they may differ between equal captures. For 20
        // samples, two bytes are compared whole and the third under mask 0x0F.
        const uint8_t mask = static_cast<uint8_t>((1u << rest) - 1u);
        return rest == 0 || ((a[whole] ^ b[whole]) & mask) == 0;
    };
    if (m_row_bytes > 0 && !same_row(m_valid.get(), other.m_valid.get()))
        return false;
    for (int signal = 0; signal < m_width; ++signal)
        if (!same_row(get_row(signal), other.get_row(signal)))
            return false;
    return true;
}

int64_t WEND_DATA_LOG::row_bytes(int samples)
{
    if (samples < 0)
        return -1;
    // Rounds up to whole 64-bit words: 64 samples take 8 bytes, 65 take 16 and 0 take none.
    return (int64_t(samples) + 63) / 64 * 8;
}

int64_t WEND_DATA_LOG::packed_size(int samples, int width)
{
    if (samples < 0 || width < 0)
        return -1;
    return row_bytes(samples) * width;
}

bool WEND_DATA_LOG::allocate(int samples, int width, bool clear)
{
    const int64_t bytes = packed_size(samples, width);
    if (bytes < 0 || bytes > MAX_DATA_BYTES)
        return false;
    const size_t row = static_cast<size_t>(row_bytes(samples));
    // Both buffers are obtained before any member changes, so a refused size or a failed
    // allocation leaves the old capture in place.
    BLOCK bits = allocate_block(static_cast<size_t>(bytes));
    std::unique_ptr<uint8_t[]> valid(new (std::nothrow) uint8_t[std::max<size_t>(1, row)]);
    if (!bits || !valid)
        return false;
    m_summary.reset();
    m_samples = samples;
    m_width = width;
    m_row_bytes = row;
    m_bits_size = static_cast<size_t>(bytes);
    m_bits = std::move(bits);
    m_valid = std::move(valid);
    if (clear) {
        std::memset(m_bits.get(), 0, m_bits_size);
        // Every sample valid; the padding past the last sample stays 0.
        std::memset(m_valid.get(), 0, m_row_bytes);
        std::memset(m_valid.get(), 0xFF, static_cast<size_t>(samples / 8));
        for (int s = samples / 8 * 8; s < samples; ++s)
            put_bit(m_valid.get(), s, true);
    }
    // Defaults until the caller says more: signals connected, no names, one segment spanning the
    // capture and no trigger. Values set before sizing are lost here.
    m_connected.assign(static_cast<size_t>(width), 1);
    m_signals.clear();
    m_signal_order.clear();
    m_segment_size = samples;
    m_trigger_positions.assign(1, -1);
    m_gaps.clear();
    m_current_segment = 0;
    return true;
}

bool WEND_DATA_LOG::set_data_size(int samples, int width)
{
    return allocate(samples, width, true);
}

// Neither samples nor validity are initialised, so the caller must write both before they are
// read.
bool WEND_DATA_LOG::set_data_size_unfilled(int samples, int width)
{
    return allocate(samples, width, false);
}

bool WEND_DATA_LOG::set_signals(std::vector<SIGNAL> named)
{
    if (named.size() != static_cast<size_t>(m_width))
        return false;
    m_signals = std::move(named);
    m_signal_order.resize(m_signals.size());
    for (size_t i = 0; i < m_signal_order.size(); ++i)
        m_signal_order[i] = static_cast<int>(i);
    // signal_of searches by this same order, name first and then tap mode, so the two comparisons
    // must stay alike. The stable sort keeps equal entries in row order, which makes the lookup
    // yield the lowest row.
    std::stable_sort(m_signal_order.begin(), m_signal_order.end(), [this](int a, int b) {
        const SIGNAL& x = m_signals[static_cast<size_t>(a)];
        const SIGNAL& y = m_signals[static_cast<size_t>(b)];
        return x.name != y.name ? x.name < y.name : x.tap_mode < y.tap_mode;
    });
    return true;
}

int WEND_DATA_LOG::signal_of(const std::string& name, int tap_mode, int leaf) const
{
    if (m_signals.empty())
        return leaf >= 0 && leaf < m_width ? leaf : -1;
    // Painting asks for every row shown: a search, without building a key.
    const auto found = std::lower_bound(m_signal_order.begin(), m_signal_order.end(), 0, [&](int at, int) {
        const SIGNAL& s = m_signals[static_cast<size_t>(at)];
        const int order = s.name.compare(name);
        return order != 0 ? order < 0 : s.tap_mode < tap_mode;
    });
    if (found == m_signal_order.end())
        return -1;
    const SIGNAL& s = m_signals[static_cast<size_t>(*found)];
    // The search gives the first entry not below the wanted one, which may be a different signal,
    // hence the check.
    return s.name == name && s.tap_mode == tap_mode ? *found : -1;
}

bool WEND_DATA_LOG::is_data_available(bool reading_bits) const
{
    if (!m_available || m_samples <= 0 || m_width <= 0)
        return false;
    // Asking whether a capture exists works during an acquisition; asking in order to read its
    // bits does not.
    return !reading_bits || !is_acquiring_data();
}

bool WEND_DATA_LOG::set_bit(int signal, int sample, bool value)
{
    if (signal < 0 || signal >= m_width || sample < 0 || sample >= m_samples)
        return false;
    put_bit(m_bits.get() + m_row_bytes * static_cast<size_t>(signal), sample, value);
    return true;
}

bool WEND_DATA_LOG::set_signal_bits(int signal, int first, int count, const uint8_t* values)
{
    // The 64-bit sum keeps a large first and count from wrapping past the check. A bad range is
    // refused before any bit is written.
    if (signal < 0 || signal >= m_width || first < 0 || count < 0 || int64_t(first) + count > m_samples)
        return false;
    uint8_t* row = m_bits.get() + m_row_bytes * static_cast<size_t>(signal);
    for (int i = 0; i < count; ++i)
        put_bit(row, int64_t(first) + i, values[i] != 0);
    return true;
}

bool WEND_DATA_LOG::set_bit_valid(int sample, bool valid)
{
    if (sample < 0 || sample >= m_samples)
        return false;
    put_bit(m_valid.get(), sample, valid);
    return true;
}

bool WEND_DATA_LOG::set_connection_status(int signal, bool connected)
{
    if (signal < 0 || signal >= m_width)
        return false;
    m_connected[static_cast<size_t>(signal)] = connected ? 1 : 0;
    return true;
}

bool WEND_DATA_LOG::set_data_segment_size(int samples)
{
    if (samples <= 0 || samples > std::max(m_samples, 1))
        return false;
    m_segment_size = samples;
    // Rounds up, so the last segment may be short: 1000 samples in segments of 300 make 4, the
    // last with 100. Trigger positions start over at -1 and so have to be set after this call.
    const int segments = m_samples == 0 ? 1 : (m_samples + samples - 1) / samples;
    m_trigger_positions.assign(static_cast<size_t>(segments), -1);
    m_current_segment = 0;
    return true;
}

bool WEND_DATA_LOG::set_data_trigger_position(int position, int segment)
{
    if (segment < 0 || segment >= get_segment_count())
        return false;
    m_trigger_positions[static_cast<size_t>(segment)] = position < 0 ? -1 : position;
    return true;
}

bool WEND_DATA_LOG::set_current_segment(int segment)
{
    if (segment < 0 || segment >= get_segment_count())
        return false;
    m_current_segment = segment;
    return true;
}

void WEND_DATA_LOG::build_summary()
{
    m_summary = std::make_unique<WEND_DATA_LOG_SUMMARY>(*this);
}

bool WEND_DATA_LOG::get_bit(int signal, int sample) const
{
    if (signal < 0 || signal >= m_width || sample < 0 || sample >= m_samples)
        return false;
    return bit_at(get_row(signal), sample);
}

const uint8_t* WEND_DATA_LOG::get_row(int signal) const
{
    if (signal < 0 || signal >= m_width)
        return nullptr;
    return m_bits.get() + m_row_bytes * static_cast<size_t>(signal);
}

void WEND_DATA_LOG::read_bits(int signal, int first, int count, char* out, bool invert) const
{
    if (count <= 0)
        return;
    const uint8_t* row = get_row(signal);
    // Clips the request to the capture: with 100 samples, first -2 and count 6 give two zeros,
    // then samples 0 to 3. An unknown signal leaves an empty range and all zeros.
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(int64_t(first) + count, row ? m_samples : 0);
    if (begin >= end) {
        std::memset(out, 0, static_cast<size_t>(count));
        return;
    }
    // Positions outside the capture stay 0 even when invert is set.
    std::memset(out, 0, static_cast<size_t>(begin - first));
    spread_bits(row, begin, end - begin, out + (begin - first), invert);
    std::memset(out + (end - first), 0, static_cast<size_t>(int64_t(first) + count - end));
}

bool WEND_DATA_LOG::get_connection_status(int signal) const
{
    return signal >= 0 && signal < m_width && m_connected[static_cast<size_t>(signal)] != 0;
}

bool WEND_DATA_LOG::is_bit_valid(int sample) const
{
    return sample >= 0 && sample < m_samples && bit_at(m_valid.get(), sample);
}

void WEND_DATA_LOG::read_validity(int first, int count, char* out) const
{
    if (count <= 0)
        return;
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(int64_t(first) + count, m_samples);
    if (begin >= end) {
        std::memset(out, 0, static_cast<size_t>(count));
        return;
    }
    std::memset(out, 0, static_cast<size_t>(begin - first));
    spread_bits(m_valid.get(), begin, end - begin, out + (begin - first), false);
    std::memset(out + (end - first), 0, static_cast<size_t>(int64_t(first) + count - end));
}

int WEND_DATA_LOG::get_data_trigger_position(int segment) const
{
    if (segment == -1)
        segment = m_current_segment;
    if (segment < 0 || segment >= get_segment_count())
        return -1;
    return m_trigger_positions[static_cast<size_t>(segment)];
}

bool WEND_DATA_LOG::is_bit_trigger(int sample) const
{
    if (sample < 0 || sample >= m_samples || m_segment_size <= 0)
        return false;
    // Positions count from the segment's start: with segments of 300 and position 10 in segment 2,
    // sample 610 is the trigger.
    const int position = get_data_trigger_position(sample / m_segment_size);
    return position >= 0 && position == sample % m_segment_size;
}

bool WEND_DATA_LOG::is_break_previous(int sample) const
{
    if (sample <= 0 || sample >= m_samples)
        return false;
    return (m_segment_size > 0 && sample % m_segment_size == 0) ||
           std::binary_search(m_gaps.begin(), m_gaps.end(), sample);
}

int WEND_DATA_LOG::count_breaks_through(int sample) const
{
    const int last = std::min(sample, m_samples - 1);
    if (last <= 0)
        return 0;
    // The sample itself is included. With segments of 300, gaps at 50 and 700 and sample 650,
    // boundaries 300 and 600 plus the gap at 50 give 3.
    const int segments = m_segment_size > 0 ? last / m_segment_size : 0;
    return segments + static_cast<int>(std::upper_bound(m_gaps.begin(), m_gaps.end(), last) - m_gaps.begin());
}

void WEND_DATA_LOG::set_gap_breaks(std::vector<int> samples)
{
    m_gaps.clear();
    // Keeps the list strictly ascending, as the binary searches need: 50, 40, 50, 700 becomes 50,
    // 700. Gaps on a segment boundary are dropped because count_breaks_through would count them
    // twice; the test uses the current segment size, so set that first.
    for (int s : samples)
        if (s > 0 && s < m_samples && (m_gaps.empty() || s > m_gaps.back()) &&
            (m_segment_size <= 0 || s % m_segment_size != 0))
            m_gaps.push_back(s);
}

bool WEND_DATA_LOG::get_flag_value(int index) const
{
    return index >= 0 && index < get_number_flags() && m_flag_values[static_cast<size_t>(index)];
}

int WEND_DATA_LOG::get_counter_value(int index) const
{
    return index >= 0 && index < get_number_counters() ? m_counter_values[static_cast<size_t>(index)] : 0;
}

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_LOG::create_static_plugin_mnemonics_table(int width, int key)
{
    if (key < 0 || width < 0)
        return nullptr;
    std::unique_ptr<WEND_DATA_MNEMONICS_TABLE>& slot = m_static_tables[key];
    // Replaces a table already made under this key, which invalidates pointers handed out for it.
    // The log keeps ownership, and taking or copying in another capture drops the tables.
    slot = std::make_unique<WEND_DATA_MNEMONICS_TABLE>("", width);
    return slot.get();
}

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_LOG::get_static_plugin_mnemonics_table(int key) const
{
    const auto found = m_static_tables.find(key);
    return found == m_static_tables.end() ? nullptr : found->second.get();
}

WEND_DATA_SIGNAL_SET* WEND_DATA_LOG::get_signal_set() const
{
    return m_trigger != nullptr ? m_trigger->get_signal_set() : nullptr;
}
