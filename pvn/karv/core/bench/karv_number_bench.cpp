// Rates of bus-value texts as the data view asks for them: wide decimal values, a
// million 32-bit values from captured rows, and a long decimal entry read back as bits.
// Prints each figure beside its goal; the best of a few runs counts.
#include "core/karv_number.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using CLOCK = std::chrono::steady_clock;

double seconds_since(CLOCK::time_point start)
{
    return std::chrono::duration<double>(CLOCK::now() - start).count();
}

// Rows of random bits: width rows of samples bytes each.
struct ROW_BLOCK {
    ROW_BLOCK(int width, int samples, unsigned seed) : bytes(size_t(width) * size_t(samples)), rows(size_t(width))
    {
        std::mt19937 random(seed);
        for (auto& b : bytes) {
            b = static_cast<char>(random() & 1u);
        }
        for (int i = 0; i < width; ++i) {
            rows[size_t(i)] = bytes.data() + size_t(i) * size_t(samples);
        }
        value.rows = rows.data();
        value.width = width;
    }
    std::vector<char> bytes;
    std::vector<char*> rows;
    KARV_WAVE_ROWS value;
};

constexpr int RUNS = 5;

// Best time over the runs of formatting every sample of the block in one type.
template <typename FORMAT>
double best_time(const ROW_BLOCK& block, int samples, FORMAT format, size_t* checksum)
{
    double best = 1e9;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = CLOCK::now();
        for (int s = 0; s < samples; ++s) {
            KARV_NUMBER number(block.value, s);
            *checksum += static_cast<unsigned char>(format(number)[0]);
        }
        const double t = seconds_since(start);
        best = t < best ? t : best;
    }
    return best;
}

void report(const char* what, double value, const char* unit, double goal)
{
    std::printf("%-58s %10.2f %s   goal <= %.0f %s   %s\n", what, value, unit, goal, unit,
                value <= goal ? "ok" : "MISSED");
}

}  // namespace

int main()
{
    size_t checksum = 0;

    const int wide_samples = 256;
    const ROW_BLOCK wide(MAX_BUS_WIDTH, wide_samples, 1);
    const double wide_time =
        best_time(wide, wide_samples, [](KARV_NUMBER& n) { return n.to_unsigned_decimal(); }, &checksum);
    report("unsigned decimal of a random 4096-bit row value", wide_time / wide_samples * 1e6, "us", 100);

    const int samples = 1000000;
    const ROW_BLOCK narrow(32, samples, 2);
    report("hex of 1,000,000 32-bit row values",
           best_time(narrow, samples, [](KARV_NUMBER& n) { return n.to_hex_text(false); }, &checksum) * 1e3,
           "ms", 120);
    report("binary of 1,000,000 32-bit row values",
           best_time(narrow, samples, [](KARV_NUMBER& n) { return n.to_binary_text(false, -1); }, &checksum) *
               1e3,
           "ms", 120);
    report("unsigned decimal of 1,000,000 32-bit row values",
           best_time(narrow, samples, [](KARV_NUMBER& n) { return n.to_unsigned_decimal(); }, &checksum) * 1e3,
           "ms", 150);

    std::mt19937 random(3);
    QString entry;
    entry.append(QLatin1Char(static_cast<char>('1' + random() % 9)));
    while (entry.length() < 1200) {
        entry.append(QLatin1Char(static_cast<char>('0' + random() % 10)));
    }
    KARV_NUMBER typed(&entry);
    const int repeats = 2000;
    double best = 1e9;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = CLOCK::now();
        for (int i = 0; i < repeats; ++i) {
            checksum += static_cast<unsigned char>(typed.to_binary_pattern(4, MAX_BUS_WIDTH, false)[0]);
        }
        const double t = seconds_since(start);
        best = t < best ? t : best;
    }
    report("to_binary_pattern(4, 4096) of a 1,200-digit decimal text", best / repeats * 1e6, "us", 30);

    std::printf("(checksum %zu)\n", checksum);
    return 0;
}
