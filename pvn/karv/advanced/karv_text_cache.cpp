#include "advanced/karv_text_cache.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstring>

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

void KARV_TEXT_CACHE::clear()
{
    cache().clear();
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
        painter.drawImage(whole + entry.offset, entry.image);
        painter.restore();
    };
    if (const ENTRY* entry = cache().object(key)) {
        paint(*entry);
        return true;
    }

    // Every pixel the glyphs may reach: their ink on the line's baseline, widened by an eighth
    // of a line, as the metrics come from the unzoomed font.
    const QRectF ink = rect ? metrics.boundingRect(text).translated(laid_out.left(), laid_out.top() + metrics.ascent())
                            : laid_out;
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
    source.baseline = baseline ? *baseline : QPoint();
    source.flags = flags;
    source.text = text;
    source.offset = box.topLeft();

    auto* entry = new ENTRY;
    entry->image = make_image(source);
    entry->offset = source.offset;
    if (entry->image.isNull()) {
        delete entry;
        return false;
    }
    paint(*entry);
    cache().insert(key, entry, static_cast<int>(entry->image.sizeInBytes()));
    return true;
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
