// What the waveform painters draw on a recording device: where waveforms start and end,
// stubs, partial edges, gaps, crossing widths, which texts fit, and chart heights; and on
// an image, value texts from the glyph table against shaped ones; and line batches drawn
// through a shown widget, which stay inside its exposed part.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/karv_recording_paint_device.h"
#include "view/karv_draw_text.h"
#include "view/karv_wave_columns.h"
#include "view/karv_wave_draw.h"
#include "view/karv_wave_paint.h"
#include "wend_data_log.h"

namespace {

// One string per signal ('0'/'1'); mask: '.' for an invalid sample.
std::unique_ptr<WEND_DATA_LOG> make_log(const std::vector<std::string>& rows, const std::string& mask = "")
{
    auto log = std::make_unique<WEND_DATA_LOG>("log");
    const int samples = static_cast<int>(rows[0].size());
    log->set_data_size(samples, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int s = 0; s < samples; ++s) {
            log->set_bit(static_cast<int>(i), s, rows[i][static_cast<size_t>(s)] == '1');
        }
    }
    for (int s = 0; s < static_cast<int>(mask.size()); ++s) {
        log->set_bit_valid(s, mask[static_cast<size_t>(s)] != '.');
    }
    log->set_data_available(true);
    log->build_summary();
    return log;
}

std::vector<QLineF> lines_of(const std::vector<KARV_PAINT_RECORD>& records)
{
    std::vector<QLineF> out;
    for (const KARV_PAINT_RECORD& r : records) {
        if (r.kind == KARV_PAINT_RECORD::LINE) {
            out.emplace_back(r.points[0], r.points[1]);
        }
    }
    return out;
}

bool has_line(const std::vector<QLineF>& lines, QPointF a, QPointF b)
{
    for (const QLineF& line : lines) {
        if ((line.p1() == a && line.p2() == b) || (line.p1() == b && line.p2() == a)) {
            return true;
        }
    }
    return false;
}

// Content (10, 0)-(60, 20): high y 1, low y 18.
const QRect k_content(QPoint(10, 0), QPoint(60, 20));

std::vector<KARV_PAINT_RECORD> paint_bits(const WEND_DATA_LOG& log, int first, int end, double px)
{
    KARV_RECORDING_PAINT_DEVICE device(100, 40);
    QPainter painter(&device);
    const KARV_WAVE_COLUMNS columns(&log, first, end, px, k_content.left());
    KARV_WAVE_WALK walk;
    const int wire[1] = {0};
    const char invert[1] = {0};
    columns.make_walk(wire, invert, 1, false, &walk);
    karv_paint_bit_walk(&painter, walk, k_content, karv_wave_pens(false), false, px);
    painter.end();
    return device.records();
}

TEST(WavePaintTest, BitWaveformStartsOnePixelInAndEndsInAStubAtTheData)
{
    const auto log = make_log({"0011"});
    const std::vector<QLineF> lines = lines_of(paint_bits(*log, 0, 4, 10.0));
    EXPECT_TRUE(has_line(lines, {11, 18}, {30, 18}));  // the low level, 1 px in
    EXPECT_TRUE(has_line(lines, {30, 18}, {30, 1}));   // the edge
    EXPECT_TRUE(has_line(lines, {30, 1}, {50, 1}));
    EXPECT_TRUE(has_line(lines, {50, 1}, {51, 1}));    // the stub at the end of the data
}

TEST(WavePaintTest, ChangeJustPastTheRangeIsAPartialEdge)
{
    const auto log = make_log({"0010"});
    const std::vector<QLineF> lines = lines_of(paint_bits(*log, 1, 3, 10.0));
    EXPECT_TRUE(has_line(lines, {20, 1}, {30, 1}));
    EXPECT_TRUE(has_line(lines, {30, 1}, {30, 19}));  // one pixel past the low level
    EXPECT_FALSE(has_line(lines, {30, 1}, {31, 1}));
}

TEST(WavePaintTest, InvalidRunLeavesAGapWithoutAnEdge)
{
    const auto log = make_log({"0110"}, "1.11");
    const std::vector<QLineF> lines = lines_of(paint_bits(*log, 0, 4, 10.0));
    EXPECT_TRUE(has_line(lines, {11, 18}, {20, 18}));
    EXPECT_TRUE(has_line(lines, {30, 1}, {40, 1}));  // resumes high at the next valid sample
    for (const QLineF& line : lines) {
        EXPECT_FALSE(line.x1() == 30 && line.x2() == 30) << "no edge into the resumed level";
        EXPECT_FALSE(line.x1() > 20 && line.x1() < 30) << "nothing over the gap";
    }
}

struct CROSSING_CASE {
    double px;
    int width;
};

TEST(WavePaintTest, CrossingWidthFollowsThePixelsPerSample)
{
    const auto log = make_log({"0011", "0000"});
    for (const CROSSING_CASE& c : {CROSSING_CASE{10.0, 6}, CROSSING_CASE{3.5, 3}, CROSSING_CASE{0.5, 0}}) {
        KARV_RECORDING_PAINT_DEVICE device(100, 40);
        QPainter painter(&device);
        const KARV_WAVE_COLUMNS columns(log.get(), 0, 4, c.px, k_content.left());
        KARV_WAVE_WALK walk;
        const int wires[2] = {0, 1};
        const char invert[2] = {0, 0};
        columns.make_walk(wires, invert, 2, true, &walk);
        karv_paint_bus_walk(&painter, walk, k_content, karv_wave_pens(false), c.px, false, [](int, QString* text) {
            *text = QStringLiteral("1");
            return true;
        });
        painter.end();
        bool found = false;
        for (const QLineF& line : lines_of(device.records())) {
            // The rising stroke of the crossing: from the bottom (18) to the top (1).
            found = found || (line.y1() == 18 && line.y2() == 1 && line.dx() == c.width);
        }
        EXPECT_TRUE(found) << "px " << c.px;
    }
}

TEST(WavePaintTest, BusTextIsDrawnOnlyWhereItFits)
{
    const auto log = make_log({std::string(2, '0') + std::string(30, '1'), std::string(32, '0')});
    KARV_RECORDING_PAINT_DEVICE device(300, 40);
    QPainter painter(&device);
    const QRect content(QPoint(10, 0), QPoint(10 + 4 + 32 * 8, 20));
    const KARV_WAVE_COLUMNS columns(log.get(), 0, 32, 8.0, content.left());
    KARV_WAVE_WALK walk;
    const int wires[2] = {0, 1};
    const char invert[2] = {0, 0};
    columns.make_walk(wires, invert, 2, true, &walk);
    karv_paint_bus_walk(&painter, walk, content, karv_wave_pens(false), 8.0, false, [&](int e, QString* text) {
        *text = KARV_WAVE_COLUMNS::value_of(walk, e) == 0 ? QStringLiteral("a much too long text")
                                                           : QStringLiteral("2h");
        return true;
    });
    painter.end();
    QStringList texts;
    for (const KARV_PAINT_RECORD& r : device.records()) {
        if (r.kind == KARV_PAINT_RECORD::TEXT) {
            texts << r.text;
        }
    }
    EXPECT_EQ(texts, QStringList{QStringLiteral("2h")});
}

TEST(WavePaintTest, SignedChartOfFourMembersOvershootsForMinusEight)
{
    // -8 = 1000 in two's complement, then +7 = 0111.
    const auto log = make_log({"10", "01", "01", "01"});
    KARV_RECORDING_PAINT_DEVICE device(100, 60);
    QPainter painter(&device);
    const QRect content(QPoint(10, 0), QPoint(60, 40));
    const KARV_WAVE_COLUMNS columns(log.get(), 0, 2, 20.0, content.left());
    KARV_WAVE_WALK walk;
    const int wires[4] = {0, 1, 2, 3};
    const char invert[4] = {0, 0, 0, 0};
    columns.make_walk(wires, invert, 4, true, &walk, true);
    karv_paint_chart_walk(&painter, walk, content, karv_wave_pens(false), 20.0, KARV_SIGNED_BARS);
    painter.end();
    std::vector<QRectF> rects;
    for (const KARV_PAINT_RECORD& r : device.records()) {
        if (r.kind == KARV_PAINT_RECORD::RECT) {
            rects.push_back(r.rect);
        }
    }
    // Zero line at 2 + 36 / 2 = 20, half height 19: -8 reaches 8/7 of it (21 px), +7 all of it.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].top(), 20);
    EXPECT_EQ(rects[0].height(), 21);
    EXPECT_EQ(rects[1].top(), 20 - 19);
    EXPECT_EQ(rects[1].bottom(), 20);
}

TEST(WavePaintTest, BarsStayVisibleAtEveryZoom)
{
    // One member, high at both samples: a bar per sample however narrow a sample is.
    const auto log = make_log({"11"});
    for (double px : {1.0, 2.0, 5.0, 6.0, 7.0, 20.0}) {
        KARV_RECORDING_PAINT_DEVICE device(200, 60);
        QPainter painter(&device);
        const QRect content(QPoint(10, 0), QPoint(150, 40));
        const KARV_WAVE_COLUMNS columns(log.get(), 0, 2, px, content.left());
        KARV_WAVE_WALK walk;
        const int wires[1] = {0};
        const char invert[1] = {0};
        columns.make_walk(wires, invert, 1, true, &walk, true);
        karv_paint_chart_walk(&painter, walk, content, karv_wave_pens(false), px, KARV_UNSIGNED_BARS);
        painter.end();
        int bars = 0;
        for (const KARV_PAINT_RECORD& r : device.records()) {
            bars += r.kind == KARV_PAINT_RECORD::RECT && r.rect.width() >= 1 && r.rect.height() > 0 ? 1 : 0;
        }
        EXPECT_EQ(bars, 2) << "px " << px;
    }
}

TEST(WavePaintTest, ChartReadsOnlyItsTwentyFiveMostSignificantMembers)
{
    std::vector<std::string> bits(32, "0");
    bits[24] = "1";  // the 25th member: the chart's least significant bit
    bits[31] = "1";  // beyond the chart's members
    const auto log = make_log(bits);
    const KARV_WAVE_COLUMNS columns(log.get(), 0, 1, 1.0, 0);
    KARV_WAVE_WALK walk;
    std::vector<int> wires(32);
    std::vector<char> invert(32, 0);
    for (int i = 0; i < 32; ++i) {
        wires[static_cast<size_t>(i)] = i;
    }
    columns.make_walk(wires.data(), invert.data(), 32, true, &walk, true);
    EXPECT_EQ(KARV_WAVE_COLUMNS::value_of(walk, 1), 1u);
}

TEST(WavePaintTest, LabelRectStaysInsideTheCell)
{
    KARV_RECORDING_PAINT_DEVICE device(300, 40);
    QPainter painter(&device);
    const QRect cell(0, 0, 100, 20);
    QRect box;
    karv_get_label_rect(box, &painter, cell, QStringLiteral("1234"), 98);
    EXPECT_EQ(box.right(), cell.right());
    karv_get_label_rect(box, &painter, cell, QStringLiteral("1234"), 1);
    EXPECT_EQ(box.left(), cell.left());
    karv_get_label_rect(box, &painter, cell, QString(40, QLatin1Char('W')), 50);
    EXPECT_EQ(box, cell);
}

// Paints white, then a batch of lines that run past its edges, as a grid row does.
class LINES_WIDGET : public QWidget {
public:
    using QWidget::QWidget;
    KARV_LINE_BATCH batch;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        batch.draw(&painter);
    }
};

std::vector<QLine> crossing_lines(const QSize& size)
{
    std::vector<QLine> lines;
    for (int x = -3; x < size.width() + 3; x += 7) {
        lines.emplace_back(x, -5, x, size.height() + 5);
        lines.emplace_back(x, 10 + x % 23, x + 4, 10 + x % 23);
        lines.emplace_back(x, size.height() / 2, x + 30, size.height() / 2 + 11);
    }
    lines.emplace_back(-10, size.height() - 1, size.width() + 10, size.height() - 1);
    return lines;
}

// The child's picture on an image of its own, placed by Qt's clipping: the whole child in
// the earlier colour, the repainted part in the new one, the opaque cover on top.
QImage expected_window(const QSize& size, const QColor& back, const QRect& child, const QRect& cover,
                       const QRect& repainted, const QColor& earlier, const QColor& now)
{
    auto child_image = [&](const QColor& colour) {
        QImage image(child.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        KARV_LINE_BATCH batch{QPen(colour, 1, Qt::SolidLine, Qt::FlatCap), crossing_lines(child.size())};
        batch.draw(&painter);
        return image;
    };
    QImage image(size, QImage::Format_RGB32);
    image.fill(back);
    QPainter painter(&image);
    painter.drawImage(child.topLeft(), child_image(earlier));
    painter.setClipRect(repainted.translated(child.topLeft()));
    painter.drawImage(child.topLeft(), child_image(now));
    painter.setClipping(false);
    painter.fillRect(cover.translated(child.topLeft()), Qt::red);
    return image;
}

TEST(WavePaintTest, LinesDrawnThroughAShownWidgetStayInItsExposedPart)
{
    const QColor back(200, 220, 240);
    QWidget window;
    window.setFixedSize(300, 200);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, back);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    const QRect child_rect(20, 30, 240, 140);
    auto* lines = new LINES_WIDGET(&window);
    lines->setGeometry(child_rect);
    lines->batch.pen = QPen(Qt::blue, 1, Qt::SolidLine, Qt::FlatCap);
    lines->batch.lines = crossing_lines(child_rect.size());
    // An opaque child: the region the grid is painted in has a hole.
    const QRect cover(100, 40, 50, 30);
    auto* covering = new QWidget(lines);
    QPalette red = covering->palette();
    red.setColor(QPalette::Window, Qt::red);
    covering->setPalette(red);
    covering->setAutoFillBackground(true);
    covering->setGeometry(cover);
    window.show();
    QApplication::processEvents();
    lines->repaint();

    // Then only a corner again, in another colour.
    const QRect corner(0, 0, 130, 60);
    lines->batch.pen.setColor(Qt::black);
    lines->repaint(corner);
    const QImage shown = QApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), window.size());
    EXPECT_TRUE(shown == expected_window(window.size(), back, child_rect, cover, corner, Qt::blue, Qt::black));
}

TEST(WavePaintTest, TextsFromTheGlyphTableMatchShapedTexts)
{
    // Bus values, kerned letter pairs and texts that only just fit or do not.
    const std::vector<QString> texts = {QStringLiteral("1h"),       QStringLiteral("4h"),
                                        QStringLiteral("12_3456789A"), QStringLiteral("-128"),
                                        QStringLiteral("AVAT"),     QStringLiteral("To Wa"),
                                        QStringLiteral("FFFFFFFFh"), QStringLiteral("\u00e9t\u00e9")};
    for (int width : {12, 20, 40, 90}) {
        QImage fast(400, 30 * static_cast<int>(texts.size()), QImage::Format_RGB32);
        QImage shaped = fast;
        fast.fill(Qt::white);
        shaped.fill(Qt::white);
        QPainter fast_painter(&fast);
        QPainter shaped_painter(&shaped);
        std::vector<KARV_WAVE_TEXT> items;
        for (size_t i = 0; i < texts.size(); ++i) {
            // Tall enough for every text's ink: where it would not be, both are moved alike
            // (see BusTextInkStaysBetweenTheOutlinesLines).
            const QRect rect(10, 30 * static_cast<int>(i) + 3, width, 24);
            items.push_back({rect, texts[i], QPen(Qt::blue)});
            if (shaped_painter.fontMetrics().boundingRect(texts[i]).width() < rect.width()) {
                shaped_painter.setPen(QPen(Qt::blue));
                shaped_painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, texts[i]);
            }
        }
        karv_draw_fitting_texts(&fast_painter, items);
        fast_painter.end();
        shaped_painter.end();
        EXPECT_TRUE(fast == shaped) << "width " << width;
    }
}


// Whether a bus text fits is one measure on every device: its bounding width at the font
// drawn with, below the box's width. Texts the glyph table measured a pixel or two wider
// were left out on screen though print drew them.
TEST(WavePaintTest, ScreenAndPrintKeepTheTextsThatFitByTheirBoundingWidth)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    ASSERT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("DejaVu"))) << "fonts-dejavu-core";
    const QFontMetrics metrics(font);
    const struct {
        const char* text;
        int box;
    } cases[] = {{"BD3h", 42}, {"F40h", 38}, {"750h", 39}, {"FFFh", 36}, {"0", 10}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const int bounding = metrics.boundingRect(text).width();
        // The box, the narrowest box the text fits, and one it does not.
        for (const int box : {c.box, bounding + 1, bounding}) {
            SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(box));
            const bool fits = bounding < box;
            const QRect rect(5, 3, box, 24);
            const std::vector<KARV_WAVE_TEXT> items = {{rect, text, QPen(Qt::blue)}};

            QImage screen(box + 10, 30, QImage::Format_RGB32);
            QImage reference = screen;
            screen.fill(Qt::white);
            reference.fill(Qt::white);
            QPainter screen_painter(&screen);
            screen_painter.setFont(font);
            karv_draw_fitting_texts(&screen_painter, items);
            screen_painter.end();
            QPainter reference_painter(&reference);
            reference_painter.setFont(font);
            reference_painter.setPen(QPen(Qt::blue));
            if (fits) {
                reference_painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
            }
            reference_painter.end();
            EXPECT_TRUE(screen == reference);
            // Blue ink on the screen exactly where the text fits.
            EXPECT_EQ(!screen.allGray(), fits);

            // A printer's paint engine is not the raster one: the texts go through shaping.
            KARV_RECORDING_PAINT_DEVICE printer(box + 10, 30);
            QPainter print_painter(&printer);
            print_painter.setFont(font);
            karv_draw_fitting_texts(&print_painter, items);
            print_painter.end();
            int printed = 0;
            for (const KARV_PAINT_RECORD& r : printer.records()) {
                printed += r.kind == KARV_PAINT_RECORD::TEXT && r.text == text ? 1 : 0;
            }
            EXPECT_EQ(printed, fits ? 1 : 0);
        }
    }
}


// A bus value's text keeps its ink between the outline's two lines at the grid's font sizes
// (9, 11 and 13 points at 96 dpi), so an underscore never lies on the lower line.
TEST(WavePaintTest, BusTextInkStaysBetweenTheOutlinesLines)
{
    const auto log = make_log({std::string(16, '0') + std::string(16, '1'), std::string(32, '0')});
    const double px = 14.0;
    for (int pixels : {13, 15, 18}) {
        SCOPED_TRACE(pixels);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        ASSERT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("DejaVu"))) << "fonts-dejavu-core";
        // A grid row holds the font's line and 3 pixels, at least 20; the cell's content
        // leaves 2 pixels on each side; the outline runs on its second row and 3 rows up
        // from its last.
        const int row = std::max(20, QFontMetrics(font).height() + 3);
        const QRect content(QPoint(10, 0), QPoint(10 + 4 + static_cast<int>(32 * px), row - 4 - 1));
        const int top_line = content.top() + 1;
        const int bottom_line = content.bottom() - 2;
        // The lowest row of text ink, -1 without any; every text row lies strictly between
        // the two lines.
        auto lowest_ink_row = [&](const QString& first, const QString& second) {
            QImage image(content.right() + 10, content.bottom() + 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            KARV_WAVE_PENS pens = karv_wave_pens(false);
            pens.line = Qt::blue;
            pens.text_change = pens.text_end = pens.text_failed = QPen(Qt::red);
            const KARV_WAVE_COLUMNS columns(log.get(), 0, 32, px, content.left());
            KARV_WAVE_WALK walk;
            const int wires[2] = {0, 1};
            const char invert[2] = {0, 0};
            columns.make_walk(wires, invert, 2, true, &walk);
            karv_paint_bus_walk(&painter, walk, content, pens, px, false, [&](int e, QString* text) {
                *text = KARV_WAVE_COLUMNS::value_of(walk, e) == 0 ? first : second;
                return true;
            });
            painter.end();
            int lowest = -1;
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > c.blue() + 40 && c.red() > c.green() + 40) {
                        outside += y <= top_line || y >= bottom_line ? 1 : 0;
                        lowest = std::max(lowest, y);
                    }
                }
            }
            EXPECT_EQ(outside, 0) << first.toStdString() << ", lowest row " << lowest << ", lines " << top_line
                                  << " and " << bottom_line;
            return lowest;
        };
        const int with_underscores = lowest_ink_row(QStringLiteral("main_load"), QStringLiteral("call read_sensor"));
        const int without = lowest_ink_row(QStringLiteral("mainload"), QStringLiteral("callreadsensor"));
        ASSERT_GT(without, 0);
        // The underscores were drawn, below the letters' baseline, not cut off.
        EXPECT_GT(with_underscores, without);
    }
}
}  // namespace
