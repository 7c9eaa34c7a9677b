#include "advanced/karv_text_cache.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QTextLayout>
#include <QTextStream>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// A glyph, or neighbouring glyphs that share pixels, filled at one zoom and one place within
// the pixel: the zoom, the place in 1/64 px, then each glyph's index and its offset from the
// first one in 1/64 px. A glyph's outline alone is keyed by its index.
struct GLYPHS_KEY {
    QRawFont font;
    QVector<qint32> values;
    bool operator==(const GLYPHS_KEY& other) const { return font == other.font && values == other.values; }
};

uint qHash(const GLYPHS_KEY& key, uint seed = 0)
{
    return qHash(key.font, seed) ^ qHash(key.values, seed);
}

struct GLYPHS_IMAGE {
    QImage coverage;  // Alpha8
    QPoint offset;    // of the image from the first glyph's pixel
};

struct OUTLINE {
    QPainterPath path;  // in the font's pixels, from the glyph's origin
    QRectF reach;       // every point of it, control points included
};

QCache<GLYPHS_KEY, GLYPHS_IMAGE>& glyph_images()
{
    static QCache<GLYPHS_KEY, GLYPHS_IMAGE> images(KARV_TEXT_CACHE::MAX_GLYPH_BYTES);
    return images;
}

QCache<GLYPHS_KEY, OUTLINE>& outlines()
{
    static QCache<GLYPHS_KEY, OUTLINE> kept(4096);
    return kept;
}

OUTLINE outline(const QRawFont& font, quint32 glyph)
{
    const GLYPHS_KEY key{font, {static_cast<qint32>(glyph)}};
    if (const OUTLINE* kept = outlines().object(key)) {
        return *kept;
    }
    auto* made = new OUTLINE{font.pathForGlyph(glyph), QRectF()};
    made->reach = made->path.controlPointRect();
    const OUTLINE copy = *made;
    outlines().insert(key, made);
    return copy;
}

// A place as Qt keeps it: in whole 1/64 px, the fraction cut off.
double to_64th(double value)
{
    return std::trunc(value * 64) / 64;
}

bool is_whole(double value)
{
    return std::abs(value) < (1 << 24) && value == std::floor(value);
}

// The coverage of a path filled as Qt fills large glyphs, in an Alpha8 image of the size.
QImage fill_glyphs(const QPainterPath& path, const QTransform& transform, const QSize& size)
{
    // An image keeps its paint engine, and the engine its buffers: filling one image over and
    // over costs a fraction of building both for each glyph. It is made once, as memory costs
    // most the first time it is touched, and narrow, so that a glyph touches few pages.
    static QImage scratch(768, 384, QImage::Format_Alpha8);
    QImage once;
    QImage* target = &scratch;
    if (scratch.isNull() || size.width() > scratch.width() || size.height() > scratch.height()) {
        once = QImage(size, QImage::Format_Alpha8);
        if (once.isNull()) {
            return once;
        }
        target = &once;
    }
    const QRect part(QPoint(0, 0), size);
    {
        QPainter painter(target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(part, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(transform);
        painter.fillPath(path, Qt::black);
    }
    return target == &once ? once : scratch.copy(part);
}

// Draws the coverage in the colour at the point, as Qt blends a solid colour: the colour
// times the coverage, premultiplied, over the device. The coloured rows are made a strip at a
// time in memory kept for them, which stays small as memory costs most when first touched.
constexpr int COLOUR_WORDS = 64 * 1024;

void draw_coloured(QPainter& painter, const QPoint& point, const QImage& coverage, const QRect& part, QRgb colour)
{
    static const std::unique_ptr<quint32[]> memory(new quint32[COLOUR_WORDS]);
    const int width = part.width();
    const int height = part.height();
    const int rows = COLOUR_WORDS / width;
    const uint red_blue = colour & 0xff00ff;
    const uint alpha_green = (colour >> 8) & 0xff00ff;
    for (int top = 0; top < height; top += rows) {
        const int strip = std::min(rows, height - top);
        for (int y = 0; y < strip; ++y) {
            const uchar* from = coverage.constScanLine(part.top() + top + y) + part.left();
            quint32* to = memory.get() + static_cast<qint64>(y) * width;
            for (int x = 0; x < width; ++x) {
                // Each channel times the coverage over 255, rounded as Qt rounds it.
                const uint alpha = from[x];
                uint pair = red_blue * alpha;
                pair = (pair + ((pair >> 8) & 0xff00ff) + 0x800080) >> 8;
                uint other = alpha_green * alpha;
                other = other + ((other >> 8) & 0xff00ff) + 0x800080;
                to[x] = (pair & 0xff00ff) | (other & 0xff00ff00);
            }
        }
        painter.drawImage(point + QPoint(0, top), QImage(reinterpret_cast<const uchar*>(memory.get()), width, strip,
                                                        width * 4, QImage::Format_ARGB32_Premultiplied));
    }
}

struct PLACED {
    quint32 glyph;
    OUTLINE outline;
    QPointF place;  // in the image's pixels; a whole number of 1/64 px
    QRect pixels;   // every pixel its fill may reach, in the image's pixels
};
}  // namespace

QCache<QString, KARV_TEXT_CACHE::ENTRY>& KARV_TEXT_CACHE::cache()
{
    static QCache<QString, ENTRY> images(MAX_BYTES);
    return images;
}

int KARV_TEXT_CACHE::image_count()
{
    return cache().count();
}

qint64 KARV_TEXT_CACHE::byte_count()
{
    return cache().totalCost();
}

int KARV_TEXT_CACHE::glyph_image_count()
{
    return glyph_images().count();
}

qint64 KARV_TEXT_CACHE::glyph_byte_count()
{
    return glyph_images().totalCost();
}

void KARV_TEXT_CACHE::clear()
{
    cache().clear();
    glyph_images().clear();
    outlines().clear();
}

QFont KARV_TEXT_CACHE::fitting_font(const QFont& font, const QPaintDevice* device, int height)
{
    // Asked for every text of every object painted: the last answers are kept.
    struct FITTED {
        QFont asked;
        int dpi;
        int height;
        QFont font;
    };
    // Never destroyed: fonts must not outlive the application's font database.
    static auto* kept = new QVector<FITTED>;
    QVector<FITTED>& fitted = *kept;
    const int dpi = device ? device->logicalDpiY() : 0;
    for (const FITTED& known : fitted) {
        // A painter's font shares its data with the font it was set from: compared at once.
        if (known.height == height && known.dpi == dpi && known.asked == font) {
            return known.font;
        }
    }
    auto line = [device](const QFont& f) {
        const QFontMetricsF metrics = device ? QFontMetricsF(f, const_cast<QPaintDevice*>(device)) : QFontMetricsF(f);
        return std::ceil(metrics.ascent()) + std::ceil(metrics.descent());
    };
    QFont out = font;
    if (height > 0 && line(out) > height) {
        const double pixels =
            out.pixelSize() > 0 ? out.pixelSize() : out.pointSizeF() * (dpi > 0 ? dpi : 96) / 72.0;
        int size = std::max(1, static_cast<int>(pixels * height / line(out)));
        out.setPixelSize(size);
        while (size > 1 && line(out) > height) {
            out.setPixelSize(--size);
        }
    }
    if (fitted.size() >= 16) {
        fitted.removeFirst();
    }
    fitted.append({font, dpi, height, out});
    return out;
}

void KARV_TEXT_CACHE::draw_text(QPainter& painter, const QRect& rect, int flags, const QString& text)
{
    if (!draw(painter, &rect, nullptr, flags, text)) {
        painter.drawText(rect, flags, text);
    }
}

void KARV_TEXT_CACHE::draw_text(QPainter& painter, const QPoint& baseline, const QString& text)
{
    if (!draw(painter, nullptr, &baseline, 0, text)) {
        painter.drawText(baseline, text);
    }
}

bool KARV_TEXT_CACHE::draw(QPainter& painter, const QRect* rect, const QPoint* baseline, int flags,
                           const QString& text)
{
    // Only where the copy paints what drawing the text would: the raster engine, at one
    // device pixel per image pixel, a zoom without rotation, solid text blended over, one
    // line (the canvas's only kind).
    QPaintDevice* device = painter.device();
    const QTransform& zoom = painter.worldTransform();
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster || !device ||
        device->devicePixelRatioF() != 1.0 || painter.viewTransformEnabled() || zoom.type() > QTransform::TxScale ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
        painter.backgroundMode() != Qt::TransparentMode || painter.pen().style() == Qt::NoPen ||
        painter.pen().brush().style() != Qt::SolidPattern || (flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere))) {
        return false;
    }
    const double scale = std::sqrt(std::abs(zoom.determinant()));
    if (painter.fontInfo().pixelSize() * scale <= QT_CACHED_GLYPH_SIZE || text.trimmed().isEmpty() ||
        text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator)) {
        return false;
    }

    // The text keeps its place within the pixel it starts in, so its image covers the same
    // pixels in the same way wherever it is drawn. The layout, not the rectangle, is part of
    // the key: the canvas's lines run to the area's edge, whose distance changes as it scrolls.
    const QFontMetricsF metrics(painter.font(), device);
    const QPointF start = rect ? QPointF(rect->topLeft()) : QPointF(*baseline);
    const QRectF laid_out = rect ? painter.boundingRect(QRectF(*rect), flags, text)
                                 : metrics.boundingRect(text).translated(start);
    // As drawText does: a text that does not fit its rectangle is cut at its edges.
    const bool cut = rect && !(flags & Qt::TextDontClip) && !QRectF(*rect).contains(laid_out);
    const QPointF anchor = zoom.map(start);
    const QPoint whole(static_cast<int>(std::floor(anchor.x())), static_cast<int>(std::floor(anchor.y())));
    const QPointF phase = anchor - QPointF(whole);
    const QRectF layout = laid_out.translated(-start);
    QString key;
    QTextStream(&key) << painter.font().key() << '|' << painter.pen().color().rgba() << '|' << painter.renderHints() << '|'
                      << qSetRealNumberPrecision(17) << zoom.m11() << '|' << zoom.m22() << '|' << phase.x() << '|'
                      << phase.y() << '|' << device->logicalDpiX() << '|' << device->logicalDpiY() << '|'
                      << (rect ? flags : -1) << '|' << layout.x() << '|' << layout.y() << '|' << layout.width() << '|'
                      << layout.height() << '|' << text;
    auto paint = [&](const ENTRY& entry) {
        painter.save();
        if (cut) {
            painter.setClipRect(QRectF(*rect), Qt::IntersectClip);
        }
        painter.setWorldTransform(QTransform());
        for (const PART& part : entry.parts) {
            if (entry.colour == qRgba(0, 0, 0, 255)) {
                painter.drawImage(whole + part.offset, part.image, part.from);
            } else {
                draw_coloured(painter, whole + part.offset, part.image, part.from, entry.colour);
            }
        }
        painter.restore();
    };
    if (const ENTRY* entry = cache().object(key)) {
        paint(*entry);
        return true;
    }

    // Every pixel the glyphs may reach: their ink on the line's baseline, widened by an eighth
    // of a line, as the metrics come from the unzoomed font.
    // A bounding rect adds up whole-pixel advances while the layout places the glyphs at their
    // exact ones, so a long line's ink may end well past it: the line's advance bounds it too.
    const QRectF bounds = rect ? metrics.boundingRect(text).translated(laid_out.left(), laid_out.top() + metrics.ascent())
                               : laid_out;
    const double line_left = rect ? laid_out.left() : start.x();
    const QRectF ink = bounds.united(QRectF(line_left, bounds.top(), metrics.horizontalAdvance(text), bounds.height()));
    const double margin = metrics.height() / 8;
    const QRect box = zoom.mapRect(ink.adjusted(-margin, -margin, margin, margin)).toAlignedRect().translated(-whole);
    if (box.isEmpty() || static_cast<qint64>(box.width()) * box.height() * 4 > MAX_BYTES / 8) {
        return false;
    }
    SOURCE source;
    source.size = box.size();
    // Black text needs only its coverage, which Qt draws as black: a quarter of the memory.
    source.black = painter.pen().color().rgba() == qRgba(0, 0, 0, 255);
    // The device's resolution, so that the font comes out the size it has there.
    source.dpi_x = device->logicalDpiX();
    source.dpi_y = device->logicalDpiY();
    source.hints = static_cast<int>(painter.renderHints());
    source.direction = painter.layoutDirection();
    source.font = painter.font();
    source.pen = painter.pen();
    source.transform = zoom * QTransform::fromTranslate(-whole.x() - box.left(), -whole.y() - box.top());
    source.has_rect = rect != nullptr;
    source.rect = rect ? *rect : QRect();
    source.laid_out = laid_out;
    source.baseline = baseline ? *baseline : QPoint();
    source.flags = flags;
    source.text = text;
    source.offset = box.topLeft();

    auto* entry = new ENTRY;
    if (!compose_image(source, *entry)) {
        const QImage image = make_image(source);
        if (image.isNull()) {
            delete entry;
            return false;
        }
        entry->parts = {{image, image.rect(), source.offset}};
    }
    paint(*entry);
    cache().insert(key, entry, static_cast<int>(std::min<qint64>(entry->bytes(), MAX_BYTES)));
    return true;
}

qint64 KARV_TEXT_CACHE::ENTRY::bytes() const
{
    // A glyph image counts in full for each text that holds it: it stays while one does.
    qint64 total = parts.size() * static_cast<qint64>(sizeof(PART));
    for (const PART& part : parts) {
        total += part.image.sizeInBytes();
    }
    return std::max<qint64>(total, 1);
}

QImage KARV_TEXT_CACHE::make_image(const SOURCE& source)
{
    QImage image(source.size, source.black ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.setDotsPerMeterX(qRound(source.dpi_x / 0.0254));
    image.setDotsPerMeterY(qRound(source.dpi_y / 0.0254));
    image.fill(Qt::transparent);
    // Qt's rasteriser slows down more than in proportion on a long line of large glyphs, and
    // strays a pixel or two at the edges of a clip: a long text is drawn in columns, each
    // clipped with a margin, into a scratch image of the same size, and only the column's
    // own pixels are kept. Shorter texts are drawn at once, as a column costs a layout.
    QImage scratch;
    if (image.width() > 2 * TILE_WIDTH) {
        scratch = QImage(image.size(), image.format());
        if (scratch.isNull()) {
            return QImage();
        }
        scratch.setDotsPerMeterX(image.dotsPerMeterX());
        scratch.setDotsPerMeterY(image.dotsPerMeterY());
    }
    const int bytes_per_pixel = image.depth() / 8;
    for (int left = 0; left < image.width(); left += TILE_WIDTH) {
        const bool whole = scratch.isNull();
        QImage& target = whole ? image : scratch;
        const QRect clip = QRect(left - TILE_MARGIN, 0, TILE_WIDTH + 2 * TILE_MARGIN, image.height()) & image.rect();
        if (!whole) {
            for (int y = 0; y < image.height(); ++y) {
                std::memset(scratch.scanLine(y) + clip.left() * bytes_per_pixel, 0,
                            static_cast<size_t>(clip.width() * bytes_per_pixel));
            }
        }
        {
            QPainter painter(&target);
            if (!whole) {
                painter.setClipRect(clip);
            }
            painter.setRenderHints(QPainter::RenderHints(source.hints));
            painter.setFont(source.font);
            painter.setPen(source.pen);
            painter.setLayoutDirection(source.direction);
            painter.setWorldTransform(source.transform);
            if (source.has_rect) {
                painter.drawText(source.rect, source.flags | Qt::TextDontClip, source.text);
            } else {
                painter.drawText(source.baseline, source.text);
            }
        }
        if (whole) {
            break;
        }
        const int width = std::min(TILE_WIDTH, image.width() - left);
        for (int y = 0; y < image.height(); ++y) {
            std::memcpy(image.scanLine(y) + left * bytes_per_pixel, scratch.constScanLine(y) + left * bytes_per_pixel,
                        static_cast<size_t>(width * bytes_per_pixel));
        }
    }
    return image;
}

bool KARV_TEXT_CACHE::compose_image(const SOURCE& source, ENTRY& entry)
{
    // Qt fills glyphs this large from their outlines, antialiased, placed in 1/64 px: at a
    // whole zoom and a whole offset, a glyph's pixels depend only on its place within its
    // pixel. Anything else (a fractional zoom, decorations, lines laid out right to left,
    // alignments or characters laid out otherwise) is drawn by Qt.
    const QTransform& zoom = source.transform;
    const int allowed = Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter | Qt::AlignBottom |
                        Qt::TextSingleLine | Qt::TextDontClip;
    const QFont& font = source.font;
    if (zoom.type() > QTransform::TxScale || !is_whole(zoom.m11()) || !is_whole(zoom.m22()) || zoom.m11() < 1 ||
        zoom.m22() < 1 || !is_whole(zoom.dx()) || !is_whole(zoom.dy()) ||
        !(source.hints & QPainter::TextAntialiasing) || (font.styleStrategy() & QFont::NoAntialias) ||
        font.underline() || font.overline() || font.strikeOut() || source.direction == Qt::RightToLeft ||
        (source.has_rect && (source.flags & ~allowed))) {
        return false;
    }
    for (const QChar c : source.text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.unicode() >= 0x590) {
            return false;
        }
    }

    // The glyphs' fonts are let go with the application, while their font library still is.
    static const bool let_go = (qAddPostRoutine(&KARV_TEXT_CACHE::clear), true);
    Q_UNUSED(let_go);

    // The line as drawText lays it out, from the same origin.
    QImage device(1, 1, QImage::Format_Alpha8);
    device.setDotsPerMeterX(qRound(source.dpi_x / 0.0254));
    device.setDotsPerMeterY(qRound(source.dpi_y / 0.0254));
    QTextLayout layout(source.text, font, &device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return false;
    }
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (layout.lineCount() != 1) {
        return false;
    }
    QPointF origin;
    if (source.has_rect) {
        const double left = source.flags & Qt::AlignHCenter ? (source.rect.width() - line.horizontalAdvance()) / 2 : 0;
        origin = QPointF(to_64th(source.rect.x() + left), to_64th(source.laid_out.top()));
    } else {
        origin = QPointF(to_64th(source.baseline.x()), to_64th(source.baseline.y()) - line.ascent());
    }

    const double sx = zoom.m11();
    const double sy = zoom.m22();
    std::vector<PLACED> placed;
    QRawFont font_of_line;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        if (glyphs.size() != positions.size() || !run.rawFont().isValid()) {
            return false;
        }
        // One font for the whole line keeps the keys to one font each.
        if (!font_of_line.isValid()) {
            font_of_line = run.rawFont();
        } else if (!(font_of_line == run.rawFont())) {
            return false;
        }
        for (int i = 0; i < glyphs.size(); ++i) {
            const OUTLINE shape = outline(font_of_line, glyphs[i]);
            if (shape.path.isEmpty()) {
                continue;
            }
            const QPointF place = zoom.map(origin + positions[i]);
            if (!is_whole(place.x() * 64) || !is_whole(place.y() * 64)) {
                return false;
            }
            const QRectF reach(place.x() + shape.reach.left() * sx, place.y() + shape.reach.top() * sy,
                               shape.reach.width() * sx, shape.reach.height() * sy);
            const QRect pixels = reach.toAlignedRect().adjusted(-1, -1, 1, 1);
            placed.push_back({glyphs[i], shape, place, pixels});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PLACED& a, const PLACED& b) { return a.pixels.left() < b.pixels.left(); });

    // Only the pixels within the text's box are drawn, as an image of the box would hold.
    const QRect box(QPoint(0, 0), source.size);
    QVector<PART> parts;

    // Glyphs whose columns of pixels may meet are filled together, as Qt adds up their areas
    // in a shared pixel before it turns them into coverage.
    for (size_t first = 0; first < placed.size();) {
        size_t end = first + 1;
        QRect pixels = placed[first].pixels;
        while (end < placed.size() && placed[end].pixels.left() <= pixels.right()) {
            pixels |= placed[end].pixels;
            ++end;
        }
        const PLACED& lead = placed[first];
        const QPoint whole(static_cast<int>(std::floor(lead.place.x())), static_cast<int>(std::floor(lead.place.y())));
        const QPointF within = lead.place - QPointF(whole);
        GLYPHS_KEY key{font_of_line,
                       {static_cast<qint32>(sx), static_cast<qint32>(sy), static_cast<qint32>(within.x() * 64),
                        static_cast<qint32>(within.y() * 64)}};
        for (size_t i = first; i < end; ++i) {
            const QPointF offset = (placed[i].place - lead.place) * 64;
            key.values << static_cast<qint32>(placed[i].glyph) << static_cast<qint32>(offset.x())
                       << static_cast<qint32>(offset.y());
        }
        GLYPHS_IMAGE part;
        if (const GLYPHS_IMAGE* kept = glyph_images().object(key)) {
            part = *kept;
        } else {
            // The outlines from the first glyph's origin, in the font's pixels: the same
            // numbers, moved by a whole number of 1/64 px, that Qt fills for the line.
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (size_t i = first; i < end; ++i) {
                const QPointF offset((placed[i].place.x() - lead.place.x()) / sx,
                                     (placed[i].place.y() - lead.place.y()) / sy);
                path.addPath(placed[i].outline.path.translated(offset));
            }
            part.offset = pixels.topLeft() - whole;
            part.coverage = fill_glyphs(path,
                                        QTransform(sx, 0, 0, sy, within.x() - part.offset.x(),
                                                   within.y() - part.offset.y()),
                                        pixels.size());
            if (part.coverage.isNull()) {
                return false;
            }
            glyph_images().insert(key, new GLYPHS_IMAGE(part), static_cast<int>(part.coverage.sizeInBytes()));
        }
        // Parts filled apart share no pixel, so each is drawn on its own over what is there.
        const QPoint corner = whole + part.offset;
        const QRect shown = QRect(corner, part.coverage.size()) & box;
        if (shown.width() > COLOUR_WORDS) {
            return false;
        }
        if (!shown.isEmpty()) {
            parts.append({part.coverage, shown.translated(-corner), source.offset + shown.topLeft()});
        }
        first = end;
    }
    entry.parts = parts;
    entry.colour = qPremultiply(source.pen.color().rgba());
    return true;
}
