// Waveform repaint times: a log of 4,096 signals x 131,072 samples (counters, random toggles,
// slow and idle signals) drawn as rows of 20 px into a 1,600 x 1,000 px QImage, the way the
// Data tab draws its waveform column: one column set per repaint, one walk and one painter
// call per visible row. Fully zoomed out, at about a sample per pixel and fully zoomed in,
// at the top and at the last row; then the same signals as 128 buses of 32 members. Run by
// hand on a release build; prints the median of several runs, as it is and with Qt's AVX
// code paths off, and the calls into Qt's span filler a repaint makes (KARV_QT_FILL_PROBE).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "view/bench/karv_bench_support.h"
#include "view/karv_wave_columns.h"
#include "view/karv_wave_paint.h"
#include "wend_data_log.h"
#include "wend_data_log_summary.h"

namespace {

constexpr int SIGNALS = 4096;
constexpr int SAMPLES = 131072;
constexpr int WIDTH = 1600;
constexpr int HEIGHT = 1000;
constexpr int ROW = 20;

bool g_walk_only = false;
// On a busy machine the thread's processor time tells more than the wall clock.
bool g_cpu_time = false;

double now_ms()
{
    return karv_bench_now_ms(g_cpu_time);
}

// One repaint of the waveform column: rows first_row.. as far as the image reaches.
void repaint(const WEND_DATA_LOG& log, QImage* image, int first, int visible, int first_row, int members)
{
    image->fill(Qt::white);
    QPainter painter(image);
    const double px = (WIDTH - 4) / double(visible);
    const KARV_WAVE_COLUMNS columns(&log, first, first + visible, px, 2);
    const KARV_WAVE_PENS pens = karv_wave_pens(false);
    KARV_WAVE_WALK walk;
    std::vector<int> wires(static_cast<size_t>(members));
    const std::vector<char> invert(static_cast<size_t>(members), 0);
    const int rows = log.get_data_width() / members;
    for (int row = first_row, y = 0; row < rows && y + ROW <= HEIGHT; ++row, y += ROW) {
        for (int i = 0; i < members; ++i) {
            wires[static_cast<size_t>(i)] = row * members + i;
        }
        columns.make_walk(wires.data(), invert.data(), members, false, &walk);
        if (g_walk_only) {
            continue;
        }
        const QRect content(QPoint(2, y + 2), QPoint(WIDTH - 2, y + ROW - 2));
        if (members == 1) {
            karv_paint_bit_walk(&painter, walk, content, pens, false, px);
        } else {
            karv_paint_bus_walk(&painter, walk, content, pens, px, false, [&](int e, QString* text) {
                *text = QString::number(KARV_WAVE_COLUMNS::value_of(walk, e), 16);
                return true;
            });
        }
    }
}

KARV_BENCH_FILL_COUNTER* g_fills = nullptr;
// Calls into Qt's span filler of the figures of one zoom, per repaint.
std::vector<long long> g_zoom_fills;

double median_ms(const WEND_DATA_LOG& log, QImage* image, int first, int visible, int first_row, int members)
{
    std::vector<double> times;
    const long long fills_before = g_fills->calls();
    for (int run = 0; run < 7; ++run) {
        const double start = now_ms();
        repaint(log, image, first, visible, first_row, members);
        times.push_back(now_ms() - start);
    }
    g_zoom_fills.push_back(g_fills->counting() ? (g_fills->calls() - fills_before) / 7 : -1);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int two_columns = karv_bench_side_by_side(argc, argv);
    if (two_columns >= 0) {
        return two_columns;
    }
    KARV_BENCH_FILL_COUNTER fills;
    g_fills = &fills;
    QGuiApplication app(argc, argv);
    // "walk": the column walks alone, without drawing; "buses": the bus rows alone (to profile
    // them); "cpu": the thread's processor time instead of the wall clock.
    // A zoom's name ("out", "px", "in") runs that zoom alone.
    bool buses_only = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        g_walk_only = g_walk_only || arg == "walk";
        g_cpu_time = g_cpu_time || arg == "cpu";
        buses_only = buses_only || arg == "buses";
        only = arg == "out" || arg == "px" || arg == "in" ? arg : only;
    }
    WEND_DATA_LOG log("bench");
    log.set_data_size(SAMPLES, SIGNALS);
    karv_bench_fill_log(&log);
    // The summary's flags: one bit per 16 samples, per 256, ... per signal, and validity.
    double flags = 0;
    for (int64_t block = 16; block / 16 < SAMPLES; block *= 16) {
        flags += double((SAMPLES + block - 1) / block + 63) / 64 * 8;
    }
    const double summary_bytes = flags * (SIGNALS + 1);
    const double log_bytes = double(SAMPLES) * SIGNALS / 8;
    std::printf("summary %.1f MB for %.1f MB of bits: 1/%.1f\n", summary_bytes / 1e6, log_bytes / 1e6,
                log_bytes / summary_bytes);

    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    const int last_row = SIGNALS - HEIGHT / ROW;
    const int last_bus_row = SIGNALS / 32 - HEIGHT / ROW;
    struct ZOOM {
        const char* name;
        const char* key;
        int first;
        int visible;
    } zooms[] = {{"fully out", "out", 0, SAMPLES},
                 {"1 sample/px", "px", 60000, WIDTH - 4},
                 {"fully in", "in", 60000, 16}};
    std::printf("%-12s %12s %12s %12s %12s   (ms, median of 7; goal <= 16)\n", "zoom", "top", "last row",
                "buses top", "buses last");
    for (const ZOOM& zoom : zooms) {
        if (!only.empty() && only != zoom.key) {
            continue;
        }
        g_zoom_fills.clear();
        const double top = buses_only ? 0.0 : median_ms(log, &image, zoom.first, zoom.visible, 0, 1);
        const double last = buses_only ? 0.0 : median_ms(log, &image, zoom.first, zoom.visible, last_row, 1);
        const double buses_top = median_ms(log, &image, zoom.first, zoom.visible, 0, 32);
        const double buses_last = median_ms(log, &image, zoom.first, zoom.visible, std::max(0, last_bus_row), 32);
        std::printf("%-12s %12.2f %12.2f %12.2f %12.2f\n", zoom.name, top, last, buses_top, buses_last);
        std::string counts;
        for (long long n : g_zoom_fills) {
            char cell[16];
            std::snprintf(cell, sizeof(cell), " %12s", n >= 0 ? std::to_string(n).c_str() : "-");
            counts += cell;
        }
        std::printf("%-12s%s\n", "  Qt fills", counts.c_str());
    }
    return 0;
}
