#include "core/karv_pixel_target.h"

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <qdrawutil.h>

KARV_PIXEL_TARGET::KARV_PIXEL_TARGET(QPainter* painter, const QColor& colour)
{
    QPaintEngine* engine = painter->paintEngine();
    QPaintDevice* device =
        engine != nullptr && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    QImage* image =
        device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const QImage::Format format = image != nullptr ? image->format() : QImage::Format_Invalid;
    // Device coordinates: the widget's place in the backing store included.
    const QTransform transform = painter->deviceTransform();
    m_direct = colour.alpha() == 255 && painter->opacity() >= 1.0 &&
               painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
               (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                format == QImage::Format_ARGB32_Premultiplied) &&
               transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
               transform.dy() == std::floor(transform.dy()) &&
               (!painter->hasClipping() || painter->clipRegion().rectCount() <= 1);
    if (!m_direct) {
        return;
    }
    m_dx = static_cast<int>(transform.dx());
    m_dy = static_cast<int>(transform.dy());
    QRect bounds = image->rect();
    if (painter->hasClipping()) {
        bounds &= painter->clipRegion().boundingRect().translated(m_dx, m_dy);
    }
    const QRegion exposed = engine->systemClip();
    if (exposed.isEmpty()) {
        m_bounds.push_back(bounds);
    } else {
        for (const QRect& rect : exposed) {
            m_bounds.push_back(rect & bounds);
        }
    }
    m_pixel = colour.rgba();
    // The painter draws into this same buffer: no detached copy.
    m_bits = const_cast<uchar*>(image->constBits());
    m_stride = image->bytesPerLine();
}

// The runs of a waveform are many and short: written without building rectangles.
void KARV_PIXEL_TARGET::horizontal(int y, int from, int to)
{
    y += m_dy;
    QRgb* line = reinterpret_cast<QRgb*>(m_bits + m_stride * y);
    for (const QRect& bounds : m_bounds) {
        const int left = std::max(from + m_dx, bounds.left());
        const int right = std::min(to + m_dx, bounds.right());
        if (y >= bounds.top() && y <= bounds.bottom() && left <= right) {
            std::fill(line + left, line + right + 1, m_pixel);
        }
    }
}

void KARV_PIXEL_TARGET::vertical(int x, int from, int to)
{
    x += m_dx;
    for (const QRect& bounds : m_bounds) {
        const int top = std::max(from + m_dy, bounds.top());
        const int bottom = std::min(to + m_dy, bounds.bottom());
        if (x < bounds.left() || x > bounds.right()) {
            continue;
        }
        for (int y = top; y <= bottom; ++y) {
            reinterpret_cast<QRgb*>(m_bits + m_stride * y)[x] = m_pixel;
        }
    }
}

bool KARV_PIXEL_TARGET::inside(const QRect& rect) const
{
    const QRect on_device = rect.translated(m_dx, m_dy);
    return std::any_of(m_bounds.begin(), m_bounds.end(), [&](const QRect& bounds) { return bounds.contains(on_device); });
}

void KARV_PIXEL_TARGET::fill(const QRect& rect)
{
    const QRect on_device = rect.translated(m_dx, m_dy);
    for (const QRect& bounds : m_bounds) {
        const QRect part = on_device & bounds;
        if (part.isEmpty()) {
            continue;
        }
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(m_bits + m_stride * y);
            std::fill(line + part.left(), line + part.right() + 1, m_pixel);
        }
    }
}

void KARV_PIXEL_TARGET::fill_rect(QPainter* painter, const QRect& rect, const QBrush& brush)
{
    if (brush.style() == Qt::SolidPattern) {
        fill_rect(painter, rect, brush.color());
    } else {
        painter->fillRect(rect, brush);
    }
}

void KARV_PIXEL_TARGET::fill_rect(QPainter* painter, const QRect& rect, const QColor& colour)
{
    // A scaled painter fills the pixels its engine rounds the scaled rectangle to, one span
    // filler call a row: the same pixels are filled unscaled instead. A high-dpi device's own
    // scale stays after a reset, so there the painter fills.
    const QTransform scale = painter->combinedTransform();
    if (scale.type() == QTransform::TxScale && rect.isValid() && !painter->testRenderHint(QPainter::Antialiasing) &&
        painter->device()->devicePixelRatioF() == 1.0) {
        const QRectF mapped = scale.mapRect(QRectF(rect));
        const QRect pixels(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                           QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
        painter->save();
        painter->resetTransform();
        if (pixels.isValid()) {
            fill_rect(painter, pixels, colour);
        }
        painter->restore();
        return;
    }
    KARV_PIXEL_TARGET target(painter, colour);
    // Qt's own reading of a rectangle of negative size.
    if (target.direct() && rect.isValid()) {
        target.fill(rect);
    } else {
        painter->fillRect(rect, colour);
    }
}

void KARV_PIXEL_TARGET::draw_outline(QPainter* painter, const QRect& rect, const QColor& colour)
{
    KARV_PIXEL_TARGET target(painter, colour);
    // Qt's stroke of an outline cut by the edges leaves out a corner.
    if (!target.direct() || painter->testRenderHint(QPainter::Antialiasing) || rect.width() < 2 ||
        rect.height() < 2 || !target.inside(rect)) {
        qDrawPlainRect(painter, rect, colour, 1, nullptr);
        return;
    }
    target.horizontal(rect.top(), rect.left(), rect.right());
    target.horizontal(rect.bottom(), rect.left(), rect.right());
    target.vertical(rect.left(), rect.top() + 1, rect.bottom() - 1);
    target.vertical(rect.right(), rect.top() + 1, rect.bottom() - 1);
}

void KARV_PIXEL_TARGET::draw_shade_rect(QPainter* painter, const QRect& rect, const QPalette& palette, bool sunken,
                                        const QBrush& fill)
{
    // The upper left edge in one colour, the lower right in the other (which takes the two
    // corners they share), the inside filled.
    const QColor upper = sunken ? palette.dark().color() : palette.light().color();
    const QColor lower = sunken ? palette.light().color() : palette.dark().color();
    KARV_PIXEL_TARGET upper_target(painter, upper);
    KARV_PIXEL_TARGET lower_target(painter, lower);
    KARV_PIXEL_TARGET fill_target(painter, fill.color());
    if (!upper_target.direct() || !lower_target.direct() || !fill_target.direct() ||
        fill.style() != Qt::SolidPattern || painter->testRenderHint(QPainter::Antialiasing) ||
        painter->device()->devicePixelRatioF() != 1.0 || rect.width() < 4 || rect.height() < 4) {
        qDrawShadeRect(painter, rect, palette, sunken, 1, 0, &fill);
        return;
    }
    upper_target.horizontal(rect.top(), rect.left(), rect.right() - 1);
    upper_target.vertical(rect.left(), rect.top() + 1, rect.bottom() - 1);
    lower_target.horizontal(rect.bottom(), rect.left(), rect.right());
    lower_target.vertical(rect.right(), rect.top(), rect.bottom() - 1);
    fill_target.fill(rect.adjusted(1, 1, -1, -1));
}

namespace {
// The run (device columns) the painter fills on the device row `row`, a middle row of the
// vertical segment a..b, drawn on a scratch row of its own at the same columns: the same
// arithmetic, so the same rounding. False when it is not one run. Kept for the same inputs.
bool run_across(QPainter* painter, const QPoint& a, const QPoint& b, int row, int* left, int* right)
{
    const QTransform device = painter->deviceTransform();
    const qreal pen_width = painter->pen().widthF();
    using KEY = std::tuple<qreal, qreal, qreal, qreal, int>;
    thread_local std::map<KEY, std::pair<int, int>> runs;
    const KEY key(device.m11(), device.m22(), device.dx(), pen_width, a.x());
    auto kept = runs.find(key);
    if (kept == runs.end()) {
        // The canvas meets a few hundred; other scales and places start it again.
        if (runs.size() >= 4096) {
            runs.clear();
        }
        const double x = device.map(QPointF(a)).x();
        const double half = pen_width * device.m11() / 2;
        const int width = static_cast<int>(std::ceil(x + half)) + 4;
        std::pair<int, int> run(1, 0);
        if (x - half > 4 && width <= (1 << 15)) {
            QImage scratch(width, 1, QImage::Format_ARGB32_Premultiplied);
            if (!scratch.isNull()) {
                std::memset(scratch.bits(), 0, static_cast<size_t>(scratch.sizeInBytes()));
                {
                    QPainter on_row(&scratch);
                    on_row.setRenderHints(painter->renderHints());
                    on_row.setPen(painter->pen());
                    // Rows moved by whole pixels; the columns' arithmetic untouched.
                    on_row.setWorldTransform(QTransform(device.m11(), 0, 0, device.m22(), device.dx(),
                                                        device.dy() - row));
                    on_row.drawLine(a, b);
                }
                const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(0));
                int first = -1;
                int last = -1;
                bool one = true;
                for (int i = 0; i < width; ++i) {
                    if (qAlpha(line[i]) == 0) {
                        continue;
                    }
                    one = one && (first < 0 || i == last + 1);
                    first = first < 0 ? i : first;
                    last = i;
                }
                // A run that reaches an end of the scratch row may be longer.
                if (one && first > 0 && last < width - 1) {
                    run = std::make_pair(first, last);
                }
            }
        }
        kept = runs.emplace(key, run).first;
    }
    *left = kept->second.first;
    *right = kept->second.second;
    return *left <= *right;
}
}  // namespace

void KARV_PIXEL_TARGET::draw_polyline(QPainter* painter, const QPoint* points, int count)
{
    const QPen pen = painter->pen();
    const QTransform transform = painter->combinedTransform();
    const bool plain = pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
                       !painter->testRenderHint(QPainter::Antialiasing) && transform.type() <= QTransform::TxScale &&
                       transform.m11() > 0 && transform.m22() > 0 &&
                       // A line one pixel wide or less is drawn by another stroker, whose
                       // rows depend on where the device ends.
                       !pen.isCosmetic() && pen.widthF() * std::min(transform.m11(), transform.m22()) > 1;
    // The middle rows of each long vertical segment, away from its joins and caps.
    std::vector<QRect> bands;
    for (int i = 0; plain && i + 1 < count; ++i) {
        const QPoint& a = points[i];
        const QPoint& b = points[i + 1];
        if (a.x() != b.x()) {
            continue;
        }
        const double reach = pen.widthF() * transform.m22() + 2;
        const double top = transform.map(QPointF(a.x(), std::min(a.y(), b.y()))).y() + reach;
        const double bottom = transform.map(QPointF(a.x(), std::max(a.y(), b.y()))).y() - reach;
        const int first = static_cast<int>(std::ceil(top));
        const int last = static_cast<int>(std::floor(bottom)) - 1;
        // Another point's join or cap in those rows would change their runs.
        const bool alone = std::none_of(points, points + count, [&](const QPoint& p) {
            const double y = transform.map(QPointF(p)).y();
            return &p != &a && &p != &b && y > first - reach && y < last + 1 + reach;
        });
        if (last - first < 8 || !alone) {
            continue;
        }
        // The run on the device, its row there; the band in the unscaled coordinates.
        const QPointF offset = painter->deviceTransform().map(QPointF(0, 0)) - transform.map(QPointF(0, 0));
        const int dx = qRound(offset.x());
        const int dy = qRound(offset.y());
        int left = 0;
        int right = 0;
        if (offset == QPointF(dx, dy) && run_across(painter, a, b, first + dy, &left, &right)) {
            bands.push_back(QRect(QPoint(left - dx, first), QPoint(right - dx, last)));
        }
    }
    if (bands.empty()) {
        painter->drawPolyline(points, count);
        return;
    }
    painter->save();
    painter->resetTransform();
    KARV_PIXEL_TARGET target(painter, pen.color());
    if (!target.direct()) {
        painter->restore();
        painter->drawPolyline(points, count);
        return;
    }
    // Each band's rows hold its run alone: the painter draws the rest.
    QRegion rest(QRect(QPoint(-(1 << 24), -(1 << 24)), QPoint(1 << 24, 1 << 24)));
    for (const QRect& band : bands) {
        target.fill(band);
        rest -= band;
    }
    painter->setClipRegion(rest, Qt::IntersectClip);
    painter->setWorldTransform(transform);
    painter->drawPolyline(points, count);
    painter->restore();
}
