// Change summary: building it for the largest capture, and the per-column query of one
// signal over 1M samples in 2,000 columns. Run by hand on a release build.

#include "wend_data_log.h"
#include "wend_data_log_summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using CLOCK = std::chrono::steady_clock;

double seconds_since(CLOCK::time_point t0)
{
    return std::chrono::duration<double>(CLOCK::now() - t0).count();
}

// Signals that hold for random runs of 1 to 8,192 samples.
void fill_runs(WEND_DATA_LOG& log, unsigned seed)
{
    std::mt19937 random(seed);
    for (int signal = 0; signal < log.get_data_width(); ++signal) {
        bool level = false;
        for (int s = 0; s < log.get_data_sample_depth();) {
            // The inner draw picks a bound of 2 << 0 to 2 << 12, and the outer one a length from 1
            // to that bound: a draw of 3 gives 2 << 3 = 16, so 1 to 16 samples. Short runs are
            // thus far more common than a flat draw up to 8,192 would make them.
            const int run = 1 + static_cast<int>(random() % (2u << (random() % 13)));
            // Advances the outer loop's s as well, and cuts the last run off at the sample depth.
            for (int i = 0; i < run && s < log.get_data_sample_depth(); ++i, ++s)
                log.set_bit(signal, s, level);
            level = !level;
        }
    }
    log.set_data_available(true);
}

} // namespace

int main()
{
    {
        WEND_DATA_LOG log("big");
        log.set_data_size(128 << 10, 4096);
        // Random words: every block changes, the most work for the builder.
        std::mt19937_64 random(3);
        // Writes whole 8-byte words only, so a tail shorter than that would keep its earlier
        // content.
        for (size_t i = 0; i + 8 <= log.bits_size(); i += 8) {
            const uint64_t word = random();
            std::memcpy(log.bits_data() + i, &word, 8);
        }
        std::vector<double> times;
        for (int r = 0; r < 5; ++r) {
            const auto t0 = CLOCK::now();
            log.build_summary();
            times.push_back(seconds_since(t0));
        }
        std::sort(times.begin(), times.end());
        std::printf("summary of 128K x 4096: best %.3f s  median %.3f s\n", times.front(), times[times.size() / 2]);
    }
    {
        WEND_DATA_LOG log("long");
        log.set_data_size(1 << 20, 4);
        fill_runs(log, 4);
        // Built ahead of the timed loop, so the figures below cover the query alone.
        log.build_summary();
        std::vector<WEND_DATA_LOG_COLUMN> columns(2000);
        // 1,048,576 / 2,000 = 524.288 samples, so column edges fall between samples and the width
        // has to stay fractional.
        const double per_column = double(1 << 20) / 2000;
        std::vector<double> times;
        int transitions = 0;
        for (int r = 0; r < 2000; ++r) {
            const auto t0 = CLOCK::now();
            // r % 4 takes the four signals in turn, 500 queries each.
            log.get_summary()->get_columns(r % 4, 0, per_column, 2000, columns.data());
            times.push_back(seconds_since(t0));
            // Counted after the time is taken, so the scan does not add to it.
            transitions += static_cast<int>(std::count_if(columns.begin(), columns.end(),
                                                          [](const WEND_DATA_LOG_COLUMN& c) { return c.transition; }));
        }
        std::sort(times.begin(), times.end());
        // Here 2000 is the number of queries, giving the mean count per query, rounded down.
        std::printf("2000 columns over 1M samples: best %.1f us  median %.1f us (%d columns with a change)\n",
                    times.front() * 1e6, times[times.size() / 2] * 1e6, transitions / 2000);
    }
    return 0;
}
