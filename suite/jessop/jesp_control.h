#pragma once

// Acquisition control of the simulated device: reading a capture into a data log.

class WEND_DATA_LOG;

class JESP_CONTROL
{
public:
    // Default capture of the simulated device.
    static constexpr int DEFAULT_SAMPLES = 1024;
    static constexpr int DEFAULT_SIGNALS = 32;

    // Reads the device's captured data into the log, synchronously, on the calling thread:
    // sizes, bits from a fixed pattern (signal k follows bit k % 20 of a counter offset by
    // 977 * k), every sample valid, every signal connected, the trigger at an eighth of the
    // samples, then the change summary; the log reports is_acquiring_data meanwhile and
    // holds data afterwards. False (the log without data) for a null log or a size the log refuses.
    static bool offload(WEND_DATA_LOG* log);

    // Size of the captures that offload reads.
    static void set_capture_size(int samples, int signals);
    static int get_capture_samples();
    static int get_capture_signals();

    // The pattern's bit of a signal at a sample, for checking what offload wrote.
    static bool pattern_bit(int signal, int sample);
};
