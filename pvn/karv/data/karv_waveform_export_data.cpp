/*
 * Holds the settings of one export and runs it on demand. The setters only store values;
 * create_vector_database then hands the type, period and signal set to a fresh exporter and has it
 * write to the stored file name, so these must be set first. A run on a non-null log replaces the
 * error and timing texts of the run before it.
 */
#include "data/karv_waveform_export_data.h"

#include "wend_data_log.h"
#include "wend_data_signal_set.h"

KARV_WAVEFORM_EXPORT_DATA::KARV_WAVEFORM_EXPORT_DATA() = default;
KARV_WAVEFORM_EXPORT_DATA::~KARV_WAVEFORM_EXPORT_DATA() = default;

bool KARV_WAVEFORM_EXPORT_DATA::set_filename(const char* name)
{
    if (name == nullptr) {
        return false;
    }
    m_file_name = name;
    return true;
}

bool KARV_WAVEFORM_EXPORT_DATA::set_type(HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type)
{
    m_type = type;
    return true;
}

bool KARV_WAVEFORM_EXPORT_DATA::set_clock_interval(int64_t interval)
{
    return set_clock_period(HEST_DATA_LOG_EXPORTER::PERIOD(interval));
}

int64_t KARV_WAVEFORM_EXPORT_DATA::get_clock_interval() const
{
    // Adding half the denominator before the division rounds to nearest: 20000/3 gives (20000 + 1)
    // / 3 = 6667, where plain division gives 6666. The sum is made in 128 bits so that a numerator
    // near the 64-bit limit cannot overflow.
    return static_cast<int64_t>((static_cast<__int128>(m_period.numerator) + m_period.denominator / 2) /
                                m_period.denominator);
}

bool KARV_WAVEFORM_EXPORT_DATA::set_clock_period(const HEST_DATA_LOG_EXPORTER::PERIOD& period)
{
    const bool valid = period.numerator > 0 && period.denominator > 0;
    // A bad period clears the stored one instead of leaving the previous value in force.
    m_period = valid ? period : HEST_DATA_LOG_EXPORTER::PERIOD(0);
    return valid;
}

bool KARV_WAVEFORM_EXPORT_DATA::set_time_unit(BIG_TIME::TIME_UNIT unit)
{
    m_time_unit = unit;
    return true;
}

const WEND_DATA_SIGNAL_WIRE* KARV_WAVEFORM_EXPORT_DATA::get_full_data_signal_by_index(WEND_DATA_LOG* log,
                                                                                   int index) const
{
    const WEND_DATA_SIGNAL_SET* set = log != nullptr ? log->get_signal_set() : nullptr;
    if (set == nullptr || index < 0 || index >= set->get_data_wire_width()) {
        return nullptr;
    }
    return set->get_data_wire_at(index);
}

bool KARV_WAVEFORM_EXPORT_DATA::create_vector_database(WEND_DATA_LOG* log, const WEND_DATA_SIGNAL_SET* set)
{
    if (log == nullptr) {
        return false;
    }
    HEST_DATA_LOG_EXPORTER exporter;
    m_error.clear();
    m_timing_note.clear();
    // A failure here leaves both texts empty; only a failed file write below fills m_error.
    if (!exporter.create_vector_database(log, m_type, m_period, set)) {
        return false;
    }
    if (!exporter.export_file(m_file_name.c_str())) {
        m_error = exporter.get_error();
        return false;
    }
    m_timing_note = exporter.timing_note();
    return true;
}

std::string KARV_WAVEFORM_EXPORT_DATA::segments_note(const WEND_DATA_LOG* log)
{
    const int segments = log != nullptr ? log->get_segment_count() : 0;
    if (segments < 2) {
        return std::string();
    }
    const int stride = log->get_segment_stride();
    // The last segment holds what the full ones before it leave over: a depth of 2500 with 3
    // segments of stride 1000 gives 2500 - 2000 = 500, which adds "(the last of 500)".
    const int last = log->get_data_sample_depth() - stride * (segments - 1);
    std::string note = std::to_string(segments) + " segments of " + std::to_string(stride) + " samples";
    if (last != stride) {
        note += " (the last of " + std::to_string(last) + ")";
    }
    return note + ", written one after the other";
}
