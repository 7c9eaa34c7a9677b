// The column path of the waveform painters draws the same picture as a walk over every
// sample: random logs with invalid runs and segments, zoomed from fully out to several
// pixels per sample, for bit waveforms, buses and the four charts.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "view/karv_wave_columns.h"
#include "view/karv_wave_paint.h"
#include "wend_data_log.h"

namespace {

// Signals 0-3 toggle at random, 4-7 rarely, 8-11 count (8 the least significant).
std::unique_ptr<WEND_DATA_LOG> random_log(unsigned seed, int samples)
{
    // The standard fixes the sequence mt19937 gives for a seed, so the seed printed by a failing
    // check is enough to rebuild the same log.
    std::mt19937 random(seed);
    auto log = std::make_unique<WEND_DATA_LOG>("random");
    log->set_data_size(samples, 12);
    for (int s = 0; s < samples; ++s) {
        for (int signal = 0; signal < 4; ++signal) {
            log->set_bit(signal, s, random() % 2 != 0);
        }
        for (int signal = 4; signal < 8; ++signal) {
            // Reads back the sample written in the pass before, so the samples must be filled in
            // ascending order. Sample 0 has no predecessor and starts from low.
            const bool before = s > 0 && log->get_bit(signal, s - 1);
            log->set_bit(signal, s, random() % 97 == 0 ? !before : before);
        }
        for (int signal = 8; signal < 12; ++signal) {
            // Bit (signal - 8) of s / 3, so the count holds for three samples and wraps after 48.
            // Sample 10 gives 3: signals 8 and 9 are high, 10 and 11 low.
            log->set_bit(signal, s, ((s / 3) >> (signal - 8)) & 1);
        }
    }
    // Invalid runs of 1 to 40 samples.
    for (int run = 0; run < 6; ++run) {
        // Runs may overlap, and one that starts near the end is cut off by the bound in the loop
        // below.
        const int start = static_cast<int>(random() % samples);
        const int length = 1 + static_cast<int>(random() % 40);
        for (int s = start; s < std::min(samples, start + length); ++s) {
            log->set_bit_valid(s, false);
        }
    }
    // A quarter of the log per segment: 2048 of 8192 samples, or 25 of 100.
    log->set_data_segment_size(samples / 4);
    log->set_data_trigger_position(samples / 8, 0);
    log->set_data_available(true);
    // Comes after the last change to bits, validity and segments, so that the summary describes
    // the finished log.
    log->build_summary();
    return log;
}

// WIDE_BUS: 70 members (two words of bits), the signals repeated, some inverted. SLOW_BUS:
// the rarely toggling signals only, so that many columns show no change in any member.
enum KIND { BIT, BUS, WIDE_BUS, CHART_UB, CHART_UL, CHART_SB, CHART_SL, SLOW_BUS };

// Paints one kind of signal into a fresh image. Two calls that differ only in `every` share range,
// scale, wires and texts, so a difference between their images comes from the walk.
QImage draw(const KARV_WAVE_COLUMNS& columns, KIND kind, bool every, const QRect& content)
{
    // Leaves 7 pixels to the right of the content and 3 below it, so strokes that run over its
    // edge are compared too.
    QImage image(content.right() + 8, content.bottom() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const KARV_WAVE_PENS pens = karv_wave_pens(false);
    KARV_WAVE_WALK walk;
    const int bit_wire[1] = {2};
    const int bus_wires[4] = {11, 10, 3, 8};
    const int slow_wires[4] = {4, 5, 6, 7};
    // With four members the second one is inverted: signal 10 in the bus and charts, signal 5 in
    // the slow bus. The single bit uses entry 0 and stays as logged.
    const char invert[4] = {0, 1, 0, 0};
    if (kind == BIT) {
        columns.make_walk(bit_wire, invert, 1, every, &walk);
        karv_paint_bit_walk(&painter, walk, content, pens, false, columns.px());
    } else if (kind == BUS || kind == WIDE_BUS || kind == SLOW_BUS) {
        std::vector<int> wide_wires(70);
        std::vector<char> wide_invert(70);
        for (size_t i = 0; i < wide_wires.size(); ++i) {
            // 5 and 12 have no common factor, so the members pass through all twelve signals (0,
            // 5, 10, 3, 8, ...) before one repeats.
            wide_wires[i] = static_cast<int>((i * 5) % 12);
            wide_invert[i] = i % 3 == 0 ? 1 : 0;
        }
        if (kind == BUS) {
            columns.make_walk(bus_wires, invert, 4, every, &walk);
        } else if (kind == SLOW_BUS) {
            columns.make_walk(slow_wires, invert, 4, every, &walk);
        } else {
            columns.make_walk(wide_wires.data(), wide_invert.data(), 70, every, &walk);
        }
        karv_paint_bus_walk(&painter, walk, content, pens, columns.px(), false, [&](int e, QString* text) {
            // The text shows every member, so a wrong bit anywhere changes the picture.
            const KARV_WAVE_ROWS rows = walk.element_rows(e);
            text->clear();
            // The first 20 members become a hex number, the rest a remainder in base 36, which
            // keeps 70 members short. The remaining 50 bits fit the 64-bit parse, and as 9973 is
            // an odd prime, a single wrong bit always changes the remainder. Four members 1010
            // give "a.0", since the empty rest parses as 0.
            for (int r = 0; r < rows.width; ++r) {
                *text += rows.rows[r][0] != 0 ? QLatin1Char('1') : QLatin1Char('0');
            }
            *text = QString::number(text->left(20).toULongLong(nullptr, 2), 16) + QLatin1Char('.') +
                    QString::number(text->mid(20).toULongLong(nullptr, 2) % 9973, 36);
            return true;
        });
    } else {
        columns.make_walk(bus_wires, invert, 4, every, &walk, true);
        const KARV_CHART_KIND chart = kind == CHART_UB   ? KARV_UNSIGNED_BARS
                                      : kind == CHART_UL ? KARV_UNSIGNED_LINE
                                      : kind == CHART_SB ? KARV_SIGNED_BARS
                                                         : KARV_SIGNED_LINE;
        karv_paint_chart_walk(&painter, walk, content, pens, columns.px(), chart);
    }
    return image;
}

struct ZOOM {
    int first;
    int visible;
};

TEST(WaveColumnsTest, ColumnPathPaintsLikeEverySample)
{
    const int samples = 8192;
    const QRect content(QPoint(40, 3), QPoint(40 + 600, 3 + 20));
    // From about 14 samples per pixel (8192 over 596 pixels) through exactly one ({100, 596}) to
    // about 85 pixels per sample ({17, 7}). Three of the ranges end with the log, where no sample
    // follows.
    const ZOOM zooms[] = {{0, samples}, {0, 4000}, {1234, 1000}, {samples - 700, 700}, {100, 596},
                          {3000, 300}, {5000, 90}, {samples - 40, 40}, {17, 7}};
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const std::unique_ptr<WEND_DATA_LOG> log = random_log(seed, samples);
        for (const ZOOM& zoom : zooms) {
            // Four pixels of the content's span are held back, which leaves 640 - 40 - 4 = 596.
            // The cast keeps the quotient fractional; in integers it would be 0 for the wide
            // ranges.
            const double px = (content.right() - content.left() - 4) / double(zoom.visible);
            const KARV_WAVE_COLUMNS columns(log.get(), zoom.first, zoom.first + zoom.visible, px, content.left());
            for (KIND kind : {BIT, BUS, WIDE_BUS, CHART_UB, CHART_UL, CHART_SB, CHART_SL, SLOW_BUS}) {
                const QImage reference = draw(columns, kind, true, content);
                const QImage fast = draw(columns, kind, false, content);
                EXPECT_TRUE(reference == fast) << "seed " << seed << " first " << zoom.first << " visible "
                                               << zoom.visible << " kind " << kind;
            }
        }
    }
}

// Zoomed far out, a pixel column holds a hundred samples and more, and a bus's neighbours are
// told apart member by member.
TEST(WaveColumnsTest, BusColumnsOfManySamplesPaintLikeEverySample)
{
    const int samples = 65536;
    const QRect content(QPoint(40, 3), QPoint(40 + 600, 3 + 20));
    // About 110, 67, 34 and 42 samples per pixel, in this order.
    const ZOOM zooms[] = {{0, samples}, {777, 40000}, {samples - 20000, 20000}, {5, 25000}};
    for (unsigned seed = 1; seed <= 2; ++seed) {
        const std::unique_ptr<WEND_DATA_LOG> log = random_log(seed, samples);
        for (const ZOOM& zoom : zooms) {
            const double px = (content.right() - content.left() - 4) / double(zoom.visible);
            const KARV_WAVE_COLUMNS columns(log.get(), zoom.first, zoom.first + zoom.visible, px, content.left());
            for (KIND kind : {BUS, WIDE_BUS, SLOW_BUS}) {
                EXPECT_TRUE(draw(columns, kind, true, content) == draw(columns, kind, false, content))
                    << "seed " << seed << " first " << zoom.first << " visible " << zoom.visible << " kind " << kind;
            }
        }
    }
}

TEST(WaveColumnsTest, RangeIsClampedToTheLog)
{
    const std::unique_ptr<WEND_DATA_LOG> log = random_log(4, 100);
    // Both ends lie outside the 100 samples, so each has to be pulled in on its own.
    const KARV_WAVE_COLUMNS columns(log.get(), -20, 500, 1.0, 10);
    EXPECT_EQ(columns.first(), 0);
    EXPECT_EQ(columns.end(), 100);
    KARV_WAVE_WALK walk;
    const int wire[1] = {0};
    const char invert[1] = {0};
    ASSERT_TRUE(columns.make_walk(wire, invert, 1, true, &walk));
    // The walk has a slot on either side of its elements: 1 to 100 are the samples, 0 and 101 the
    // neighbours just outside the range. Here the range is the whole log, so neither neighbour
    // exists.
    EXPECT_EQ(walk.count, 100);
    EXPECT_FALSE(walk.present[0]);
    EXPECT_FALSE(walk.present[101]);
    // The signals are 0 to 11, so 12 is the first index past them, and the walk is refused.
    const int missing[1] = {12};
    EXPECT_FALSE(columns.make_walk(missing, invert, 1, true, &walk));
}

}  // namespace
