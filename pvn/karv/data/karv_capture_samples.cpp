/*
 * Converts between absolute sample positions in a capture and pairs of segment and
 * trigger-relative number. The conversions go through trigger_of(), which gives the sample that
 * counts as zero in a segment, so text made from a position can be turned back into the same
 * position. A segment size of 0 switches them to a single trigger, with recorded discontinuities
 * marking the stretches. Objects keep a plain pointer to the log, which must outlive them.
 */
#include "data/karv_capture_samples.h"

#include <algorithm>

#include "core/karv_tx_manager.h"
#include "wend_data_log.h"
#include "wend_tx_signal_set.h"

KARV_CAPTURE_SAMPLES::KARV_CAPTURE_SAMPLES(const WEND_DATA_LOG* log)
    : m_log(log), m_depth(std::max(0, log->get_data_sample_depth())), m_size(std::max(0, log->get_data_segment_size()))
{
}

KARV_CAPTURE_SAMPLES KARV_CAPTURE_SAMPLES::of(const KARV_TX_MANAGER* manager)
{
    const WEND_DATA_LOG* log = manager->is_empty() ? nullptr : manager->get_data_log();
    if (log != nullptr && log->is_data_available(false)) {
        return KARV_CAPTURE_SAMPLES(log);
    }
    // No capture yet: the rulers show what the next one will hold.
    KARV_CAPTURE_SAMPLES none;
    const WEND_TX_SIGNAL_SET* signal_set = manager->is_empty() ? nullptr : manager->get_signals();
    none.m_depth = signal_set != nullptr ? std::max(0, signal_set->get_sample_depth()) : 0;
    none.m_size = std::max(0, manager->get_data_segment_size());
    return none;
}

int KARV_CAPTURE_SAMPLES::segment_count() const
{
    if (m_size <= 0 || m_depth <= 0) {
        return 1;
    }
    // Rounds up so that a partial last segment counts: depth 1000 with size 300 gives 1299 / 300 =
    // 4. The sum is made in long long because it could pass the int range.
    return static_cast<int>((static_cast<long long>(m_depth) + m_size - 1) / m_size);
}

int KARV_CAPTURE_SAMPLES::clamp_segment(int segment) const
{
    // segment_count() is at least 1, so the result is a valid index even for a negative segment or
    // an empty capture.
    return std::max(0, std::min(segment, segment_count() - 1));
}

int KARV_CAPTURE_SAMPLES::trigger_of(int segment) const
{
    if (m_size <= 0) {
        const int position = m_log != nullptr ? m_log->get_data_trigger_position(0) : 0;
        return std::max(0, position);
    }
    const int start = clamp_segment(segment) * m_size;
    // The log's position counts from the segment's start: with size 256, segment 2 and position
    // 100 give sample 612. The depth test matters for a last segment that is cut short.
    const int position = m_log != nullptr ? m_log->get_data_trigger_position(clamp_segment(segment)) : -1;
    // A segment that did not trigger counts from its start.
    return position >= 0 && position < m_size && start + position < m_depth ? start + position : start;
}

KARV_CAPTURE_SAMPLES::PLACE KARV_CAPTURE_SAMPLES::place_of(int sample) const
{
    sample = std::max(0, std::min(sample, m_depth));
    PLACE place;
    if (m_size > 0) {
        // The end position belongs to the last segment: no segment past the capture.
        place.segment = clamp_segment(sample / m_size);
    } else {
        place.segment = m_log != nullptr ? m_log->count_breaks_through(sample) : 0;
    }
    // Samples before the trigger get negative numbers.
    place.sample = sample - trigger_of(place.segment);
    return place;
}

int KARV_CAPTURE_SAMPLES::sample_of(int segment, int number) const
{
    return trigger_of(m_size > 0 ? clamp_segment(segment) : 0) + number;
}

int KARV_CAPTURE_SAMPLES::lowest_number(int segment) const
{
    if (m_size <= 0) {
        return -trigger_of(0);
    }
    return clamp_segment(segment) * m_size - trigger_of(segment);
}

int KARV_CAPTURE_SAMPLES::highest_number(int segment) const
{
    if (m_size <= 0) {
        return m_depth - trigger_of(0);
    }
    const int k = clamp_segment(segment);
    // With depth 1024 and size 256, segment 0 ends at 255, but segment 3 ends at 1024, the end
    // position.
    const int last = k == segment_count() - 1 ? m_depth : (k + 1) * m_size - 1;
    return last - trigger_of(k);
}

bool KARV_CAPTURE_SAMPLES::starts_segment(int sample) const
{
    // Tested first, because the depth need not be a multiple of the segment size.
    if (sample == m_depth) {
        return true;
    }
    if (m_size > 0) {
        return sample % m_size == 0;
    }
    return sample == 0 || (m_log != nullptr && m_log->is_break_previous(sample));
}

bool KARV_CAPTURE_SAMPLES::has_segment_row() const
{
    if (m_log == nullptr) {
        return false;
    }
    if (m_size > 0) {
        return m_log->get_data_trigger_position(-1) >= 0;
    }
    return !m_log->get_gap_breaks().empty();
}
