// Rectangles, outlines and shaded frames written straight into an image's pixels against
// Qt's own painter drawing them on a copy of the same picture, for painter states that
// allow the direct path and for those that must go through the painter.
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>
#include <qdrawutil.h>
#include <functional>
#include <string>
#include <vector>

#include "core/karv_pixel_target.h"

namespace {

// A picture every pixel of which differs from its neighbours, so a missed pixel shows.
QImage background()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red rises by 4 a column and green by 5 a row, so neighbours differ even where blue
            // wraps at 256. The largest values, 63 * 4 = 252 and 47 * 5 = 235, stay within a byte;
            // a larger picture would need smaller steps. Pixel 10,20 is 40, 100, 130.
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * 7 + y * 3) % 256));
        }
    }
    return image;
}

// A painter state under test. The same function is run on two separate painters, one for each
// picture, so it must do the same thing each time it is called.
struct STATE {
    const char* name;
    std::function<void(QPainter*)> set;
};

// The first pixel where the two pictures differ, or empty.
std::string first_difference(const QImage& got, const QImage& expected)
{
    // Rows are searched from the top, so a failure names the topmost differing pixel and the
    // leftmost one in that row. The bounds are those of the first picture; the second must be at
    // least as large, which holds here because one is copied from the other.
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != expected.pixel(x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       QString::number(got.pixel(x, y), 16).toStdString() + " instead of " +
                       QString::number(expected.pixel(x, y), 16).toStdString();
            }
        }
    }
    return "";
}

// The kind of image drawn on. The ratio changes only the painter's scale, not the pixel count: at
// 2.0 the 64x48 pixels span 32x24 units.
struct DEVICE {
    QImage::Format format;
    qreal ratio;
};
// Both image formats the direct path writes, and a high-dpi screen's backing store, whose own
// scale stays under every painter state.
const DEVICE k_devices[] = {
    {QImage::Format_RGB32, 1.0}, {QImage::Format_ARGB32_Premultiplied, 1.0}, {QImage::Format_RGB32, 2.0}};

// The background drawn on in a state by Qt's painter and by ours: where the two first differ.
std::string compare_drawings(const DEVICE& device, const STATE& state, const std::function<void(QPainter*)>& qt,
                             const std::function<void(QPainter*)>& ours)
{
    QImage expected = background().convertToFormat(device.format);
    expected.setDevicePixelRatio(device.ratio);
    // Copied after the conversion, so both pictures start from the same pixels in the same format,
    // and drawing on one leaves the other alone.
    QImage got = expected.copy();
    got.setDevicePixelRatio(device.ratio);
    {
        // Each painter lives in a block of its own, so it has finished with its image before the
        // pictures are compared.
        QPainter painter(&expected);
        state.set(&painter);
        qt(&painter);
    }
    {
        QPainter painter(&got);
        state.set(&painter);
        ours(&painter);
    }
    return first_difference(got, expected);
}

}  // namespace

TEST(KarvPixelTarget, DrawsWhatQtsPainterDraws)
{
    const STATE states[] = {
        {"plain", [](QPainter*) {}},
        {"translated", [](QPainter* p) { p->translate(5, 7); }},
        {"clipped", [](QPainter* p) { p->setClipRect(QRect(3, 4, 30, 20)); }},
        {"translated and clipped",
         [](QPainter* p) {
             // The translation comes first, so the clip is moved with it: at ratio 1 it covers
             // columns -2 to 37 and rows 6 to 35, running past the left edge of the image.
             p->translate(-4, 6);
             p->setClipRect(QRect(2, 0, 40, 30));
         }},
        {"clip of two rectangles", [](QPainter* p) { p->setClipRegion(QRegion(0, 0, 10, 48) + QRegion(30, 0, 10, 48)); }},
        {"antialiased", [](QPainter* p) { p->setRenderHint(QPainter::Antialiasing); }},
        {"half opacity", [](QPainter* p) { p->setOpacity(0.5); }},
        {"scaled", [](QPainter* p) { p->scale(2, 2); }},
        // Scales that put rectangle edges between pixels, each way of rounding them.
        {"scaled by 10/3", [](QPainter* p) { p->scale(10.0 / 3, 10.0 / 3); }},
        {"scaled by 10/7, translated", [](QPainter* p) {
             // Translated before scaling, so the offset stays 3,2 and is not multiplied by 10/7.
             p->translate(3, 2);
             p->scale(10.0 / 7, 10.0 / 7);
         }},
        {"scaled down", [](QPainter* p) { p->scale(0.25, 0.4); }},
        {"mirrored", [](QPainter* p) {
             // x becomes 60 - 1.5x, so the left edge of a rectangle lands on the right: edges at 4
             // and 24 go to 54 and 24.
             p->translate(60, 0);
             p->scale(-1.5, 1.5);
         }},
        {"clipped, then scaled", [](QPainter* p) {
             // Set before the scale, this clip keeps its whole-pixel edges. The next state sets
             // its clip after the scale, so edges 1 and 10 fall at 3.33 and 33.33, between pixels.
             p->setClipRect(QRect(3, 4, 30, 20));
             p->scale(10.0 / 3, 10.0 / 3);
         }},
        {"scaled, then clipped", [](QPainter* p) {
             p->scale(10.0 / 3, 10.0 / 3);
             p->setClipRect(QRect(1, 2, 9, 7));
         }},
        {"scaled and antialiased", [](QPainter* p) {
             p->scale(10.0 / 3, 10.0 / 3);
             p->setRenderHint(QPainter::Antialiasing);
         }},
    };
    // The first lies inside the plain picture, the next two run over its edges. The small ones
    // leave an interior of 1, 4 or no pixels inside a one-pixel frame, or are a single column; the
    // last two have no width and a negative width.
    const QRect rects[] = {QRect(4, 5, 20, 12), QRect(-6, -3, 20, 12), QRect(50, 40, 30, 30), QRect(8, 8, 3, 3),
                           QRect(8, 8, 4, 4),   QRect(8, 8, 2, 2),   QRect(8, 8, 1, 9),     QRect(8, 8, 0, 5),     QRect(20, 20, -5, 4)};
    QPalette palette;
    // Light and dark differ clearly, so a frame with its raised and sunken sides swapped does not
    // match.
    palette.setColor(QPalette::Light, QColor(250, 240, 230));
    palette.setColor(QPalette::Dark, QColor(20, 30, 40));
    const QColor opaque(200, 100, 50);
    // With alpha 120 the result depends on what lies beneath, so a pixel blended twice shows,
    // which an opaque colour would hide.
    const QColor translucent(200, 100, 50, 120);
    const QBrush fill(QColor(90, 160, 220));
    struct DRAW {
        const char* name;
        std::function<void(QPainter*, const QRect&)> ours;
        std::function<void(QPainter*, const QRect&)> qt;
    };
    // Each pair must ask for the same thing. Qt's frame calls are given line width 1 and, for the
    // shaded ones, mid-line width 0, to match our calls, which take no widths.
    const DRAW draws[] = {
        {"fill", [&](QPainter* p, const QRect& r) { KARV_PIXEL_TARGET::fill_rect(p, r, opaque); },
         [&](QPainter* p, const QRect& r) { p->fillRect(r, opaque); }},
        {"translucent fill", [&](QPainter* p, const QRect& r) { KARV_PIXEL_TARGET::fill_rect(p, r, translucent); },
         [&](QPainter* p, const QRect& r) { p->fillRect(r, translucent); }},
        {"pattern fill",
         [&](QPainter* p, const QRect& r) { KARV_PIXEL_TARGET::fill_rect(p, r, QBrush(opaque, Qt::Dense4Pattern)); },
         [&](QPainter* p, const QRect& r) { p->fillRect(r, QBrush(opaque, Qt::Dense4Pattern)); }},
        {"outline", [&](QPainter* p, const QRect& r) { KARV_PIXEL_TARGET::draw_outline(p, r, opaque); },
         [&](QPainter* p, const QRect& r) { qDrawPlainRect(p, r, opaque, 1, nullptr); }},
        {"raised", [&](QPainter* p, const QRect& r) { KARV_PIXEL_TARGET::draw_shade_rect(p, r, palette, false, fill); },
         [&](QPainter* p, const QRect& r) { qDrawShadeRect(p, r, palette, false, 1, 0, &fill); }},
        {"sunken", [&](QPainter* p, const QRect& r) { KARV_PIXEL_TARGET::draw_shade_rect(p, r, palette, true, fill); },
         [&](QPainter* p, const QRect& r) { qDrawShadeRect(p, r, palette, true, 1, 0, &fill); }},
    };
    for (const DEVICE& device : k_devices) {
        for (const STATE& state : states) {
            for (const DRAW& draw : draws) {
                for (const QRect& rect : rects) {
                    SCOPED_TRACE(std::string(state.name) + ", " + draw.name + " of " + std::to_string(rect.x()) + "," +
                                 std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
                                 std::to_string(rect.height()) + ", format " + std::to_string(device.format) +
                                 ", pixel ratio " + std::to_string(device.ratio));
                    // Qt's drawing goes first and ours second. Both have the same type, so
                    // swapping them would compile but report the two colours the wrong way round.
                    // An empty text means no difference; otherwise the failure shows the pixel,
                    // and the remaining combinations still run.
                    EXPECT_EQ(compare_drawings(
                                  device, state, [&](QPainter* p) { draw.qt(p, rect); },
                                  [&](QPainter* p) { draw.ours(p, rect); }),
                              "");
                }
            }
        }
    }
}

// Wires as the canvas draws them (square caps, bevel joins, one and three units wide), and
// polylines whose joins fall in another segment's rows, against Qt's painter.
TEST(KarvPixelTarget, DrawsPolylinesAsQtsPainterDraws)
{
    const STATE states[] = {
        {"plain", [](QPainter*) {}},
        {"translated and clipped",
         [](QPainter* p) {
             p->translate(-3, 2);
             p->setClipRect(QRect(2, 5, 50, 30));
         }},
        {"scaled by 10", [](QPainter* p) { p->scale(10, 10); }},
        {"scaled by 10/3", [](QPainter* p) { p->scale(10.0 / 3, 10.0 / 3); }},
        {"scaled by 10/7, clipped first",
         [](QPainter* p) {
             p->setClipRect(QRect(0, 3, 64, 40));
             p->scale(10.0 / 7, 10.0 / 7);
         }},
        {"scaled by 10/13", [](QPainter* p) { p->scale(10.0 / 13, 10.0 / 13); }},
        {"antialiased", [](QPainter* p) { p->setRenderHint(QPainter::Antialiasing); }},
    };
    // The fifth line goes down at x 8 and back up at x 9, so at width 3 its strokes overlap. The
    // last steps down by only two units, less than the wide pen, so its two horizontal runs share
    // rows.
    const std::vector<std::vector<QPoint>> lines = {
        {QPoint(2, 3), QPoint(20, 3), QPoint(20, 40), QPoint(30, 40)},
        {QPoint(40, 44), QPoint(12, 44), QPoint(12, 1), QPoint(3, 1)},
        {QPoint(5, 2), QPoint(5, 45)},
        {QPoint(3, 5), QPoint(25, 5), QPoint(25, 30), QPoint(10, 30), QPoint(10, 15)},
        {QPoint(8, 4), QPoint(8, 40), QPoint(9, 40), QPoint(9, 6)},
        {QPoint(1, 2), QPoint(6, 2), QPoint(6, 4), QPoint(9, 4)},
    };
    for (const DEVICE& device : k_devices) {
        for (const STATE& state : states) {
            for (const double width : {1.0, 3.0}) {
                // The translucent black shows how often a pixel shared by two segments is blended;
                // the opaque colours cannot.
                for (const QColor& colour : {QColor(Qt::black), QColor(255, 0, 0), QColor(0, 0, 0, 100)}) {
                    for (size_t l = 0; l < lines.size(); ++l) {
                        SCOPED_TRACE(std::string(state.name) + ", line " + std::to_string(l) + ", width " +
                                     std::to_string(width) + ", alpha " + std::to_string(colour.alpha()) +
                                     ", format " + std::to_string(device.format) + ", pixel ratio " +
                                     std::to_string(device.ratio));
                        const QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
                        const QPoint* points = lines[l].data();
                        const int count = static_cast<int>(lines[l].size());
                        EXPECT_EQ(compare_drawings(
                                      device, state,
                                      [&](QPainter* p) {
                                          p->setPen(pen);
                                          p->drawPolyline(points, count);
                                      },
                                      [&](QPainter* p) {
                                          // The polyline call takes no pen, so the pen must be on
                                          // the painter beforehand, as it is for Qt's call.
                                          p->setPen(pen);
                                          KARV_PIXEL_TARGET::draw_polyline(p, points, count);
                                      }),
                                  "");
                    }
                }
            }
        }
    }
}
