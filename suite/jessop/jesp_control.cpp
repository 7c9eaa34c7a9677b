#include "jesp_control.h"

#include "wend_data_log.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> capture_samples{JESP_CONTROL::DEFAULT_SAMPLES};
std::atomic<int> capture_signals{JESP_CONTROL::DEFAULT_SIGNALS};

int counter_bit_of(int signal) { return signal % 20; }
int64_t offset_of(int signal) { return int64_t(signal) * 977; }

// Bits (s >> bit) & 1 for the 64 counter values s from first on.
uint64_t counter_word(int64_t first, int bit)
{
    if (bit < 6) {
        // The pattern repeats within a word: rotate one period-aligned word into place.
        uint64_t base = 0;
        for (int i = 0; i < 64; ++i)
            base |= uint64_t((i >> bit) & 1) << i;
        const int phase = static_cast<int>(first & 63);
        return phase == 0 ? base : (base >> phase) | (base << (64 - phase));
    }
    // Slower bits toggle at most once in a word.
    const bool level = (first >> bit) & 1;
    const int64_t toggle = ((first >> bit) + 1) << bit;
    uint64_t word = level ? ~uint64_t(0) : 0;
    if (toggle - first < 64)
        word ^= ~uint64_t(0) << (toggle - first);
    return word;
}

} // namespace

void JESP_CONTROL::set_capture_size(int samples, int signals)
{
    capture_samples = samples;
    capture_signals = signals;
}

int JESP_CONTROL::get_capture_samples()
{
    return capture_samples;
}

int JESP_CONTROL::get_capture_signals()
{
    return capture_signals;
}

bool JESP_CONTROL::pattern_bit(int signal, int sample)
{
    return ((sample + offset_of(signal)) >> counter_bit_of(signal)) & 1;
}

bool JESP_CONTROL::offload(WEND_DATA_LOG* log)
{
    if (log == nullptr)
        return false;
    log->set_acquiring_data(true);
    log->set_data_available(false);
    const int samples = capture_samples;
    const int signals = capture_signals;
    if (!log->set_data_size_unfilled(samples, signals)) {
        log->set_acquiring_data(false);
        return false;
    }
    const int64_t words = WEND_DATA_LOG::row_bytes(samples) / 8;
    for (int signal = 0; signal < signals; ++signal) {
        uint8_t* row = log->bits_data() + WEND_DATA_LOG::row_bytes(samples) * signal;
        for (int64_t w = 0; w < words; ++w) {
            uint64_t word = counter_word(w * 64 + offset_of(signal), counter_bit_of(signal));
            // Nothing past the last sample.
            if ((w + 1) * 64 > samples)
                word &= (uint64_t(1) << (samples - w * 64)) - 1;
            std::memcpy(row + w * 8, &word, 8);
        }
    }
    std::memset(log->validity_data(), 0, log->validity_size());
    std::memset(log->validity_data(), 0xFF, static_cast<size_t>(samples / 8));
    for (int s = samples / 8 * 8; s < samples; ++s)
        log->set_bit_valid(s, true);
    log->set_data_trigger_position(samples / 8);
    log->build_summary();
    log->set_data_available(true);
    log->set_acquiring_data(false);
    return true;
}
