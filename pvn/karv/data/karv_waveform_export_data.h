// One export of a data log to a text file, as the export dialog sets it up; other tools
// of the suite run the same export through it.
#pragma once

#include <cstdint>
#include <string>

#include "hest_data_log_exporter.h"

class WEND_DATA_LOG;
class WEND_DATA_SIGNAL_SET;
struct WEND_DATA_SIGNAL_WIRE;

class KARV_WAVEFORM_EXPORT_DATA {
public:
    KARV_WAVEFORM_EXPORT_DATA();
    ~KARV_WAVEFORM_EXPORT_DATA();

    // Null is refused (false, unchanged).
    bool set_filename(const char* name);
    std::string get_filename() const { return m_file_name; }
    // The dialog also stores 3 and 4 (its pictures); they never reach the exporter.
    bool set_type(HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type);
    HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT get_type() const { return m_type; }
    // The clock period in whole picoseconds; 0 or less stores 0 and answers false.
    bool set_clock_interval(int64_t interval);
    // The period to the nearest picosecond; 0 for none.
    int64_t get_clock_interval() const;
    // The clock period exactly, as the dialog read it; a numerator or denominator of 0 or
    // less stores none (0) and answers false.
    bool set_clock_period(const HEST_DATA_LOG_EXPORTER::PERIOD& period);
    bool set_time_unit(BIG_TIME::TIME_UNIT unit);
    BIG_TIME::TIME_UNIT get_time_unit() const { return m_time_unit; }

    // The log's data wire at the index; null outside the wires or without a signal set.
    const WEND_DATA_SIGNAL_WIRE* get_full_data_signal_by_index(WEND_DATA_LOG* log, int index) const;
    // Writes the file through the exporter; false for a null log or when either step fails.
    // set: the signal set naming the log's signals when no trigger lists the log; null
    // takes the log's own.
    bool create_vector_database(WEND_DATA_LOG* log, const WEND_DATA_SIGNAL_SET* set = nullptr);
    // Why the file could not be written, in the system's words; empty otherwise.
    const std::string& get_error() const { return m_error; }
    // After a VCD was written: how its time stamps read (the units a sample, or that they
    // are rounded), as the file says it; empty otherwise.
    const std::string& get_timing_note() const { return m_timing_note; }
    // The files mark no segment: for a log of several segments, how many of how many
    // samples were written, one after the other; empty for one segment or a null log.
    static std::string segments_note(const WEND_DATA_LOG* log);

private:
    std::string m_error;
    std::string m_timing_note;
    std::string m_file_name;
    HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_type = HEST_OUTPUT_TABLE;
    HEST_DATA_LOG_EXPORTER::PERIOD m_period{0};
    BIG_TIME::TIME_UNIT m_time_unit = BIG_TIME::NS;
};
