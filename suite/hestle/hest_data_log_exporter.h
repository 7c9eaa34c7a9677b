#pragma once

#include "hest_big_time.h"

#include <cstdint>
#include <string>
#include <vector>

class WEND_DATA_LOG;
class WEND_DATA_SIGNAL_SET;

// Output formats of the exporter.
enum HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT
{
    HEST_OUTPUT_TABLE = 0,
    HEST_OUTPUT_CSV = 1,
    HEST_OUTPUT_VCD = 2
};

// Writes a captured log as text: one column (or variable) per data wire of the log's signal
// set; "x" for an invalid sample or an unconnected wire.
//   table: a header line ("sample" and the names, each one word: the CSV's name with each
//          blank, control or Unicode white space written as "_") and one line per sample,
//          each column as wide as its widest value, so that a reader splitting lines at
//          blanks finds as many fields in each;
//   CSV:   the same as comma-separated values, the names as the nodes' texts;
//   VCD:   a value change dump, the levels of a name as nested scopes.
// Every format names a column alike (channel_names): its node's name, its "|" levels as
// scopes; a node shown twice (in two groups) numbered after its first, and each group holding
// such a repeat a level of its own, named as the list file names the group (less the levels
// the node's name starts with), so that no two columns share a name. A VCD's scopes are
// plain identifiers (letters, digits, "_"), two groups of one such word numbered apart.
// A VCD's time unit is the largest of 1 ps to 100 s that divides the period, however the
// period was typed, so that one period gives one file: each sample is then a whole number N
// of units, which the file's $comment and the caller's note (timing_note) state, so that a
// reader stepping through every unit can be told to read one in every N (3.2 MHz: 100 ps,
// N = 3125: sigrok-cli -I vcd:downsample=3125 -i trace.vcd -O csv).
// A period that is no whole number of picoseconds (3 MHz) takes the coarsest unit at most a
// hundredth of the period (1 ns), and each time stamp is the sample's true start rounded to
// the nearest unit; so does a unit made coarser only because the end of the last sample would
// not count in 64 bits. The note then says the stamps are rounded.
// The text is made while it is written, through a fixed buffer, never whole in memory.
class HEST_DATA_LOG_EXPORTER
{
public:
    HEST_DATA_LOG_EXPORTER();
    ~HEST_DATA_LOG_EXPORTER();
    HEST_DATA_LOG_EXPORTER(const HEST_DATA_LOG_EXPORTER&) = delete;
    HEST_DATA_LOG_EXPORTER& operator=(const HEST_DATA_LOG_EXPORTER&) = delete;

    // A sample clock's period, exactly: numerator / denominator picoseconds. Whether it was
    // typed as a frequency is the caller's to check; the file depends on the period alone.
    struct PERIOD
    {
        // Whole picoseconds; 0 or less counts one unit a sample.
        PERIOD(int64_t picoseconds) : numerator(picoseconds) {}
        PERIOD(int64_t numerator_ps, int64_t denominator_ps, bool frequency)
            : numerator(numerator_ps), denominator(denominator_ps), typed_as_frequency(frequency)
        {
        }
        int64_t numerator;
        int64_t denominator = 1;
        bool typed_as_frequency = false;
    };
    // Checks the log and records what to write: false for a null log, a log without data,
    // without a signal set or without data wires, an unknown format, or a period of no
    // length other than whole picoseconds (or a denominator of 0 or less). The log must stay
    // unchanged until export_file.
    // set: the signal set whose data wires the log's signals are, for a log no trigger lists
    // (an instance's temporary log); null takes the log's own.
    bool create_vector_database(WEND_DATA_LOG* log, HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type, PERIOD period,
                                const WEND_DATA_SIGNAL_SET* set = nullptr);
    // Writes the recorded output into a new file beside the target and renames it over the
    // target (a link stays, the file it names is replaced); false without a recorded log, or
    // when the file cannot be written, and then the target is as it was.
    bool export_file(const char* file_name);
    // Why the last export_file failed, in the system's words; empty when it did not.
    const std::string& get_error() const { return m_error; }
    // For a recorded VCD, what its reader needs to know of the time stamps, as the file's
    // $comment says it: the units a sample, or that stamps are rounded; else empty.
    std::string timing_note() const;

    // A channel's name, decided once for every format: its scopes and its reference, each
    // as the node's text (CSV, table) and as a VCD word.
    struct NAME_PART
    {
        std::string text;
        std::string word;
    };
    struct CHANNEL_NAME
    {
        std::vector<NAME_PART> scopes;
        NAME_PART reference;
        // The CSV name (and the list file's): the scopes' texts and the reference, joined by "|".
        std::string text() const;
        // The table's name: the text as one word, each blank, control or Unicode white
        // space written as "_".
        std::string word() const;
    };
    // The names of the columns of nodes of those names, shown at those rows of the set.
    static std::vector<CHANNEL_NAME> channel_names(const std::vector<std::string>& names, const std::vector<int>& rows,
                                                   const WEND_DATA_SIGNAL_SET* set);
    // The names of the set's data wires, in wire order.
    static std::vector<CHANNEL_NAME> wire_names(const WEND_DATA_SIGNAL_SET* set);
    // A VCD's time unit (10^power ps) and stamps for a period of interval / divisor ps (lowest
    // terms) over that many samples.
    struct VCD_TIMING
    {
        int64_t interval = 1;
        int64_t divisor = 1;
        int power = 0;
        int64_t unit = 1;
        // The units a sample when whole, else 0 (the stamps are rounded).
        int64_t units_per_sample() const;
        // The start of a sample in units.
        int64_t stamp(int64_t sample) const;
        // "100 ps".
        std::string unit_text() const;
        // One sentence for the reader: the units a sample, or that stamps are rounded.
        std::string note() const;
    };
    static VCD_TIMING vcd_timing(int64_t interval, int64_t divisor, int64_t samples);

    // Bytes of the buffer the text passes through.
    static constexpr size_t BUFFER_BYTES = size_t(1) << 20;
    // Most bytes of the text of one range of samples the VCD changes are formatted in, and
    // of all ranges at once: ranges are formatted on several threads and written in order.
    // A capture too wide for two ranges is formatted one range at a time into one buffer of
    // RANGE_BYTES, written out whenever it fills. With the buffer above, an export holds at
    // most about 50 MiB of text whatever the capture.
    static constexpr size_t RANGE_BYTES = size_t(4) << 20;
    static constexpr size_t RANGES_BYTES = size_t(48) << 20;

private:
    class WRITER;
    bool record(WEND_DATA_LOG* log, HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type, const WEND_DATA_SIGNAL_SET* set);
    void write_rows(WRITER& out, char separator, bool aligned) const;
    void write_vcd(WRITER& out) const;
    void write_vcd_changes(WRITER& out, const std::vector<std::string>& codes) const;
    // The "#" line of a sample's time into at (room for TIME_LINE_BYTES); its length.
    size_t time_line(char* at, int64_t sample) const;
    static constexpr size_t TIME_LINE_BYTES = 24;

    WEND_DATA_LOG* m_log = nullptr;
    const WEND_DATA_SIGNAL_SET* m_set = nullptr;
    HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_type = HEST_OUTPUT_TABLE;
    int m_samples = 0;
    // VCD time unit: 10^power picoseconds (100 s at most).
    static constexpr int MAX_SCALE_POWER = 14;
    VCD_TIMING m_timing;
    // Per column: the log signal, its name and whether it was connected.
    std::vector<int> m_signals;
    std::vector<CHANNEL_NAME> m_names;
    std::vector<char> m_connected;
    std::string m_error;
};
