// Opaque runs and rectangles written straight into a 32-bit image's pixels, where the
// painter would draw the same pixels: each call into Qt's span filler costs more than a
// short run, and on some processors far more.
#pragma once

#include <QColor>
#include <QRect>
#include <QRgb>
#include <vector>

class QBrush;
class QPalette;
class QPainter;

class KARV_PIXEL_TARGET {
public:
    // Direct when the painter draws with an opaque colour, an integer translation at most,
    // no opacity or composition and a clip of one rectangle, into a 32-bit image (a raster
    // backing store included, within the system clip of its exposed part).
    KARV_PIXEL_TARGET(QPainter* painter, const QColor& colour);
    bool direct() const { return m_direct; }
    // Pixels from..to (inclusive) along x on row y, or along y in column x; the painter's
    // coordinates. Pixels written twice take the same colour.
    void horizontal(int y, int from, int to);
    void vertical(int x, int from, int to);
    void fill(const QRect& rect);
    // Whether every pixel of rect is within the image, the clip and one rectangle of the
    // exposed part.
    bool inside(const QRect& rect) const;

    // QPainter::fillRect of a rectangle, the same pixels; a painter may also be scaled.
    static void fill_rect(QPainter* painter, const QRect& rect, const QBrush& brush);
    static void fill_rect(QPainter* painter, const QRect& rect, const QColor& colour);
    // QPainter::drawPolyline with the painter's pen, the same pixels: the middle rows of a
    // long vertical segment (each a call into Qt's span filler) are written directly, the
    // width of their run as the painter draws one of them.
    static void draw_polyline(QPainter* painter, const QPoint* points, int count);
    // qDrawPlainRect's outline of one pixel around rect, the same pixels.
    static void draw_outline(QPainter* painter, const QRect& rect, const QColor& colour);
    // qDrawShadeRect's frame of one pixel (no middle line) with its fill, the same pixels.
    static void draw_shade_rect(QPainter* painter, const QRect& rect, const QPalette& palette, bool sunken,
                                const QBrush& fill);

private:
    bool m_direct = false;
    int m_dx = 0;
    int m_dy = 0;
    // The image, the painter's clip and the exposed region, as non-overlapping rectangles.
    std::vector<QRect> m_bounds;
    QRgb m_pixel = 0;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
};
