#pragma once

#include "wend_data_mnemonics_table.h"
#include "wend_data_tree_item.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WEND_DATA_LOG_SUMMARY;
class WEND_DATA_SIGNAL_SET;
class WEND_DATA_TRIGGER;

// One captured acquisition: a fixed number of signals over a number of samples, with the
// validity of each sample, the connection state of each signal and the trigger sample of
// each segment. Bits are kept one signal after the other, each signal's samples packed
// least significant bit first into a row of whole 64-bit words, so that reading a signal
// over a range of samples touches only that signal's bytes.
class WEND_DATA_LOG : public WEND_DATA_TREE_ITEM<WEND_DATA_LOG>
{
public:
    // Largest block of signal bits a log holds, in bytes: the largest capture a device keeps
    // (128K samples of 4,096 signals). Save and open carry a log of this size.
    static constexpr int64_t MAX_DATA_BYTES = int64_t(1) << 26;
    // Rows of at least this many bytes sit on boundaries of this size, in huge pages.
    static constexpr size_t HUGE_PAGE = size_t(2) << 20;
    // Memory for a large block filled right after it is taken (nullptr when there is none):
    // from HUGE_PAGE bytes on, in huge pages, so that filling it takes a few page faults
    // instead of one per 4 KiB page.
    struct FREE
    {
        void operator()(uint8_t* bytes) const;
    };
    using BLOCK = std::unique_ptr<uint8_t[], FREE>;
    static BLOCK allocate_block(size_t bytes);

    explicit WEND_DATA_LOG(const char* name = nullptr);
    ~WEND_DATA_LOG();

    WEND_DATA_LOG(const WEND_DATA_LOG&) = delete;
    WEND_DATA_LOG& operator=(const WEND_DATA_LOG&) = delete;

    // Bytes of one signal's row, and of all rows; -1 for a negative count.
    static int64_t row_bytes(int samples);
    static int64_t packed_size(int samples, int width);

    // ---- write side (the hardware layer and the file reader)

    // Makes room for samples x width bits, all 0, every sample valid, every signal connected,
    // one segment without trigger; false (and unchanged) when out of range. The log holds
    // data once set_data_available(true) is called.
    bool set_data_size(int samples, int width);
    // The same sizes with rows and validity left unfilled, for a caller that fills every byte.
    bool set_data_size_unfilled(int samples, int width);
    void set_data_available(bool available) { m_available = available; }
    bool set_bit(int signal, int sample, bool value);
    // Bits of one signal from first on, one byte per sample (non-zero = 1).
    bool set_signal_bits(int signal, int first, int count, const uint8_t* values);
    bool set_bit_valid(int sample, bool valid);
    bool set_connection_status(int signal, bool connected);
    // Samples per segment (the sample count for one segment); resets every trigger position.
    bool set_data_segment_size(int samples);
    // Trigger sample counted from the segment's start; negative for none.
    bool set_data_trigger_position(int position, int segment = 0);
    bool set_current_segment(int segment);
    void set_power_up_trigger(bool power_up) { m_power_up = power_up; }
    void set_global_temp(bool temp) { m_global_temp = temp; }
    // Safe to call from any thread: the log is being filled.
    void set_acquiring_data(bool acquiring) { m_acquiring.store(acquiring, std::memory_order_release); }
    // Builds the change summary of the filled log (on the thread that filled it).
    void build_summary();
    // Safe from any thread: an acquisition holds the log from its start to its end, and may
    // write it meanwhile. A held log is not removed from its session; one destroyed while
    // held first has the hook end that acquisition (the hook waits for it).
    void set_held_by_acquisition(bool held) { m_held.store(held, std::memory_order_release); }
    bool is_held_by_acquisition() const { return m_held.load(std::memory_order_acquire); }
    using RELEASE_HOOK = void (*)(WEND_DATA_LOG* log);
    static void set_release_hook(RELEASE_HOOK hook);

    // ---- which node each signal was captured for, so that a row finds its own samples
    // whatever became of the rows after the capture.
    struct SIGNAL
    {
        std::string name;
        int tap_mode = 0;
        bool operator==(const SIGNAL& o) const { return name == o.name && tap_mode == o.tap_mode; }
    };
    // One per signal, in signal order; false (and unchanged) for another count than the
    // width. Sizing the log again forgets them.
    bool set_signals(std::vector<SIGNAL> named);
    // Empty for a log that does not name its signals.
    const std::vector<SIGNAL>& get_signals() const { return m_signals; }
    // The signal of the node of that name and tap mode (the first of repeats: they hold the
    // same bits), -1 when the log holds none. A log that does not name its signals reads
    // them as the rows' leaves in order: leaf is the row's position among them.
    int signal_of(const std::string& name, int tap_mode, int leaf) const;

    // ---- captures handed over: a repeated acquisition fills a store of its own while the
    // log, already delivered, is being read, and hands the filled store over.
    // Any thread: the store waits for take_capture, replacing one not taken yet.
    void hand_over_capture(std::unique_ptr<WEND_DATA_LOG> store);
    // The thread that reads the log: the waiting store's capture, summary included, becomes
    // the log's (the plug-in tables are made anew); false when none waits.
    bool take_capture();
    // The same fields as take_capture, copied from a capture that stays where it is (the
    // device keeps its power-up capture); false when the log cannot take its size.
    bool copy_capture(const WEND_DATA_LOG& from);

    // ---- read side

    // Whether the other log holds the same capture, bit for bit: what copy_capture copies, of
    // the samples only (not the padding after the last one).
    bool holds_same_capture(const WEND_DATA_LOG& other) const;

    // The trigger that lists the log, and that trigger's signal set, whose data wires are
    // the log's signals in order; null for a log no trigger lists.
    WEND_DATA_TRIGGER* get_trigger() const { return m_trigger; }
    WEND_DATA_SIGNAL_SET* get_signal_set() const;
    // Only for the trigger's list.
    void set_trigger(WEND_DATA_TRIGGER* trigger) { m_trigger = trigger; }

    int get_data_sample_depth() const { return m_samples; }
    int get_data_width() const { return m_width; }
    // reading_bits: the caller is about to read sample bits, which a log being filled lacks.
    bool is_data_available(bool reading_bits = false) const;
    bool is_acquiring_data() const { return m_acquiring.load(std::memory_order_acquire); }
    bool is_power_up_trigger() const { return m_power_up; }
    bool is_global_temp() const { return m_global_temp; }

    bool get_bit(int signal, int sample) const;
    // Bits of one signal over [first, first + count), one byte (0 or 1, XOR invert) per
    // sample; samples outside the log read as 0.
    void read_bits(int signal, int first, int count, char* out, bool invert = false) const;
    bool get_connection_status(int signal) const;
    bool is_bit_valid(int sample) const;
    // Validity over [first, first + count), one byte per sample; samples outside the log read 0.
    void read_validity(int first, int count, char* out) const;

    // Samples per segment; 0 when the capture is not segmented (one segment).
    int get_data_segment_size() const { return get_segment_count() > 1 ? m_segment_size : 0; }
    // Samples per segment as stored, the whole depth for one segment.
    int get_segment_stride() const { return m_segment_size; }
    int get_segment_count() const { return static_cast<int>(m_trigger_positions.size()); }
    int get_current_segment() const { return m_current_segment; }
    // Trigger sample of a segment (-1: the current one), counted from the segment's start;
    // negative when the segment did not trigger or does not exist.
    int get_data_trigger_position(int segment = -1) const;
    // The sample is the trigger sample of its segment.
    bool is_bit_trigger(int sample) const;
    // The sample starts a segment after the first, or a stretch after samples the storage
    // qualifier left out (a recorded data discontinuity).
    bool is_break_previous(int sample) const;
    // Samples from 1 to sample (inclusive) that start a segment or a stretch after a gap.
    int count_breaks_through(int sample) const;
    // The recorded discontinuities: samples that follow samples left out, ascending; set
    // after the segment size. Entries outside the log, out of order or on a segment start
    // are dropped.
    void set_gap_breaks(std::vector<int> samples);
    const std::vector<int>& get_gap_breaks() const { return m_gaps; }

    // Null until build_summary.
    const WEND_DATA_LOG_SUMMARY* get_summary() const { return m_summary.get(); }

    // ---- packed storage, read and written by the session file as it stands

    const uint8_t* get_row(int signal) const;
    uint8_t* bits_data() { return m_bits.get(); }
    const uint8_t* bits_data() const { return m_bits.get(); }
    uint8_t* validity_data() { return m_valid.get(); }
    const uint8_t* validity_data() const { return m_valid.get(); }
    size_t bits_size() const { return m_bits_size; }
    size_t validity_size() const { return m_row_bytes; }
    std::vector<int>& trigger_positions() { return m_trigger_positions; }
    const std::vector<int>& trigger_positions() const { return m_trigger_positions; }

    // The state-based flow when the capture ended: its state (-1 none), flag and counter values.
    int get_state_value() const { return m_state_value; }
    void set_state_value(int state) { m_state_value = state < -1 ? -1 : state; }
    int get_number_flags() const { return static_cast<int>(m_flag_values.size()); }
    bool get_flag_value(int index) const;
    int get_number_counters() const { return static_cast<int>(m_counter_values.size()); }
    int get_counter_value(int index) const;
    void set_flag_values(std::vector<bool> values) { m_flag_values = std::move(values); }
    void set_counter_values(std::vector<int> values) { m_counter_values = std::move(values); }
    const std::vector<bool>& get_flag_values() const { return m_flag_values; }
    const std::vector<int>& get_counter_values() const { return m_counter_values; }

    // ---- static plug-in tables: per plug-in group (by its record's key) the texts of the
    // values captured, so that the log keeps them without the plug-in. Saved with the log.
    // A new empty table of the width under the key, replacing one there; null for a negative key.
    WEND_DATA_MNEMONICS_TABLE* create_static_plugin_mnemonics_table(int width, int key);
    WEND_DATA_MNEMONICS_TABLE* get_static_plugin_mnemonics_table(int key) const;
    // The tables of the log are complete.
    void end_post_acq_processing() { m_post_acq_done = true; }
    bool is_post_acq_processing_done() const { return m_post_acq_done; }
    const std::map<int, std::unique_ptr<WEND_DATA_MNEMONICS_TABLE>>& static_plugin_tables() const
    {
        return m_static_tables;
    }

private:
    bool allocate(int samples, int width, bool clear);

    int m_samples = 0;
    int m_width = 0;
    size_t m_row_bytes = 0;
    size_t m_bits_size = 0;
    // Left uninitialised by the allocation: the reader fills them straight from the file.
    BLOCK m_bits;
    std::unique_ptr<uint8_t[]> m_valid;
    std::vector<uint8_t> m_connected;
    std::vector<SIGNAL> m_signals;
    // Signal indexes ordered by name and tap mode, for signal_of.
    std::vector<int> m_signal_order;
    std::map<int, std::unique_ptr<WEND_DATA_MNEMONICS_TABLE>> m_static_tables;
    bool m_post_acq_done = false;
    int m_segment_size = 0;
    std::vector<int> m_trigger_positions = std::vector<int>(1, -1);
    std::vector<int> m_gaps;
    int m_current_segment = 0;
    bool m_available = false;
    bool m_power_up = false;
    bool m_global_temp = false;
    std::atomic<bool> m_acquiring{false};
    std::atomic<bool> m_held{false};
    std::unique_ptr<WEND_DATA_LOG_SUMMARY> m_summary;
    std::mutex m_handed_over_mutex;
    std::unique_ptr<WEND_DATA_LOG> m_handed_over;
    int m_state_value = -1;
    WEND_DATA_TRIGGER* m_trigger = nullptr;
    std::vector<bool> m_flag_values;
    std::vector<int> m_counter_values;
};
