// How a captured log names its samples: each sample's segment and its number counted from
// that segment's trigger, from the log's own segment size, trigger positions and depth.
// Settings changed after the capture are for the next one and change nothing here. Every
// place that turns a sample into text or text into a sample reads it.
#pragma once

#include <vector>

class KARV_TX_MANAGER;
class WEND_DATA_LOG;

class KARV_CAPTURE_SAMPLES {
public:
    // Where a sample lies: its segment (without segments, the stretch between recorded
    // discontinuities) and its number from that segment's trigger.
    struct PLACE {
        int segment = 0;
        int sample = 0;
    };

    // The capture of a log holding one (is_data_available(false)).
    explicit KARV_CAPTURE_SAMPLES(const WEND_DATA_LOG* log);
    // The current log's capture; without one, the configured depth and segments, no trigger.
    static KARV_CAPTURE_SAMPLES of(const KARV_TX_MANAGER* manager);

    bool has_capture() const { return m_log != nullptr; }
    int depth() const { return m_depth; }
    // Samples per segment; 0 for one segment.
    int segment_size() const { return m_size; }
    int segment_count() const;
    // The sample of a segment (the first when out of range) the numbers of that segment count
    // from: its trigger, or its start when it did not trigger.
    int trigger_of(int segment) const;
    // A captured sample, or the end position (depth), which reads as the end of the last
    // segment; samples outside [0, depth] read as the nearer of the two.
    PLACE place_of(int sample) const;
    // The sample at a number counted from a segment's trigger (not limited to the segment).
    int sample_of(int segment, int number) const;
    // The numbers a segment holds, its end included for the last one (the end position).
    int lowest_number(int segment) const;
    int highest_number(int segment) const;
    // The sample ends a stretch and starts the next (a segment start, a recorded
    // discontinuity) or is the end position.
    bool starts_segment(int sample) const;
    // The capture has a segment row: segments whose shown segment triggered, or recorded
    // discontinuities; without a capture, false (the caller asks the settings).
    bool has_segment_row() const;

private:
    KARV_CAPTURE_SAMPLES() = default;
    int clamp_segment(int segment) const;

    const WEND_DATA_LOG* m_log = nullptr;
    int m_depth = 0;
    int m_size = 0;
};
