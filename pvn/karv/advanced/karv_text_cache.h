// Text drawn through the canvas's zoom. Qt keeps glyphs up to 64 device pixels in its glyph
// cache and fills every larger glyph from its outline on each paint, so zoomed in, a few
// lines of text cost most of a repaint. Such text is drawn once into an image kept here and
// copied on later paints, wherever it moved to; smaller text and painters other than the
// raster engine (printing, recording) draw as usual.
//
// Making such an image costs more than a frame when Qt draws the whole line, as it fills all
// its glyphs' outlines at once. At a whole zoom, glyphs land on Qt's 1/64-pixel grid, so a
// text is instead put together from images of its glyphs, each filled once per place within
// its pixel, kept here too and drawn glyph by glyph. Qt fills each outline on that grid and
// adds up the areas of outlines that share a pixel, so neighbours whose ink may meet are filled together; the
// pixels are Qt's, but for the rounding by which Qt's own drawing of a TrueType glyph varies
// with where the glyph is (cubic outlines come out exact).
#pragma once

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QVector>

class QPainter;

class KARV_TEXT_CACHE {
public:
    // As QPainter::drawText with a rectangle and flags, or with a baseline point.
    static void draw_text(QPainter& painter, const QRect& rect, int flags, const QString& text);
    static void draw_text(QPainter& painter, const QPoint& baseline, const QString& text);

    // The font, made smaller where its line (ascent and descent) is taller than a box of the
    // height on the device: a text drawn in the box keeps its descenders and underscores
    // inside it at large desktop fonts. Any zoom scales the line and the box alike.
    static QFont fitting_font(const QFont& font, const QPaintDevice* device, int height);

    // Glyphs this many device pixels tall or less come from Qt's own cache.
    static constexpr int QT_CACHED_GLYPH_SIZE = 64;
    // The images kept, at most, in bytes; text whose image could take more than an eighth of
    // that is drawn as usual.
    static constexpr int MAX_BYTES = 32 << 20;
    // An image more than twice this wide is drawn in columns this wide, each clipped this
    // far beyond its edges.
    static constexpr int TILE_WIDTH = 512;
    static constexpr int TILE_MARGIN = 8;

    // The glyph images kept, at most, in bytes.
    static constexpr int MAX_GLYPH_BYTES = 24 << 20;

    // How many images are kept and how many bytes they hold; clear() drops glyph images too.
    static int image_count();
    static qint64 byte_count();
    static int glyph_image_count();
    static qint64 glyph_byte_count();
    static void clear();

private:
    // Part of an image that a text draws: the image of the text that Qt drew, or one of the
    // glyph images a text is put together from (shared with the glyph images kept).
    // Gathering the glyphs into one image of the line would cost fresh memory for each line.
    struct PART {
        QImage image;
        QRect from;     // of the image
        QPoint offset;  // of that part from the text's anchor, in whole device pixels
    };
    struct ENTRY {
        QVector<PART> parts;
        // Coverage (Alpha8) is drawn in this colour, premultiplied; black, and an image
        // already in colour, are drawn as they are.
        QRgb colour = qRgba(0, 0, 0, 255);
        qint64 bytes() const;
    };
    struct SOURCE;
    static bool draw(QPainter& painter, const QRect* rect, const QPoint* baseline, int flags, const QString& text);
    static QImage make_image(const SOURCE& source);
    static bool compose_image(const SOURCE& source, ENTRY& entry);
    static QCache<QString, ENTRY>& cache();
};

// What a text's image is drawn from.
struct KARV_TEXT_CACHE::SOURCE {
    QSize size;
    bool black = false;
    int dpi_x = 0;
    int dpi_y = 0;
    int hints = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QFont font;
    QPen pen;
    QTransform transform;  // the zoom, moved so that the image's corner is the origin
    bool has_rect = false;
    QRect rect;
    QRectF laid_out;  // where Qt lays the text out in the rectangle
    QPoint baseline;
    int flags = 0;
    QString text;
    QPoint offset;
};
