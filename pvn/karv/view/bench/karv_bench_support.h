// What the view benches share: the captured bits they draw (signal s of a log is a counter
// bit, random toggles, a slow signal or an idle one, s % 4, the same for every bench and
// run) and their clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "wend_data_log.h"

// Fills every signal of a log sized by set_data_size, marks it available and builds its summary.
inline void karv_bench_fill_log(WEND_DATA_LOG* log)
{
    const int samples = log->get_data_sample_depth();
    const int width = log->get_data_width();
    std::mt19937 random(7);
    std::vector<uint8_t> bits(static_cast<size_t>(samples));
    for (int signal = 0; signal < width; ++signal) {
        const int kind = signal % 4;
        bool level = false;
        for (int s = 0; s < samples; ++s) {
            switch (kind) {
            case 0:  // counter bits
                bits[static_cast<size_t>(s)] = ((s >> (signal / 4 % 12)) & 1) != 0;
                break;
            case 1:  // random toggles
                bits[static_cast<size_t>(s)] = random() & 1;
                break;
            case 2:  // slow
                level = random() % 5000 == 0 ? !level : level;
                bits[static_cast<size_t>(s)] = level;
                break;
            default:  // idle
                bits[static_cast<size_t>(s)] = 0;
                break;
            }
        }
        log->set_signal_bits(signal, 0, samples, bits.data());
    }
    log->set_data_available(true);
    log->build_summary();
}

// Milliseconds of the wall clock, or of the thread's processor time (which tells more on a
// busy machine).
inline double karv_bench_now_ms(bool cpu_time)
{
    if (cpu_time) {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
