// A paint device that records what a painter draws, in device coordinates, with the pen
// and brush in force: painters are checked by what they draw, not by pixels.
#pragma once

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <vector>

// Turns painting into a list of records that tests can search. QPainter asks the device for its
// engine, passes state changes to updateState() and then calls a draw method, which maps the shape
// by the current transform and appends a record with the pen, brush, font and clip kept from those
// changes. Records stay in drawing order, and all but text pass through one private helper.
struct KARV_PAINT_RECORD {
    enum KIND { LINE, RECT, ELLIPSE, POLYGON, PATH, PIXMAP, TEXT };
    KIND kind;
    QRectF rect;           // bounding rectangle in device coordinates
    QPolygonF points;      // lines and polygons: their points in device coordinates
    QString text;          // TEXT only
    QPen pen;
    QBrush brush;
    QFont font;
    QImage image;          // PIXMAP only: what was drawn
    QRectF clip;           // the clip in force in device coordinates; null: none
};

class KARV_RECORDING_PAINT_ENGINE : public QPaintEngine {
public:
    KARV_RECORDING_PAINT_ENGINE() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Nothing is reset here, so a second painter on the same device appends to the records of the
    // first.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // The dirty flags name what changed since the last call; the other members must keep their
    // values. The transform is taken before the clip because the clip is mapped with it.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen) {
            m_pen = state.pen();
        }
        if (state.state() & DirtyBrush) {
            m_brush = state.brush();
        }
        if (state.state() & DirtyFont) {
            m_font = state.font();
        }
        if (state.state() & DirtyTransform) {
            m_transform = state.transform();
        }
        // Clips as the painter sets them (drawText into a rectangle clips to it): replaced,
        // narrowed or dropped.
        if (state.state() & (DirtyClipRegion | DirtyClipPath)) {
            // The clip arrives in the painter's logical coordinates and is reduced to its bounding
            // rectangle, so a rounded or rotated clip path is recorded as the box around it.
            const QRectF clip = state.state() & DirtyClipRegion
                                    ? m_transform.mapRect(QRectF(state.clipRegion().boundingRect()))
                                    : m_transform.map(state.clipPath()).boundingRect();
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_clip = QRectF();
                break;
            case Qt::IntersectClip:
                // A null m_clip means no clip, so the first intersection takes the new rectangle
                // whole. Later ones narrow it: (0,0 100x50) with (80,40 50x50) gives (80,40
                // 20x10).
                m_clip = m_clip.isNull() ? clip : m_clip.intersected(clip);
                break;
            default:
                m_clip = clip;
                break;
            }
        }
        if ((state.state() & DirtyClipEnabled) && !state.isClipEnabled()) {
            m_clip = QRectF();
        }
    }

    // Integer lines arrive here too, converted by the base class. A horizontal line from (10,5) to
    // (30,5) has a bounding rectangle 20 wide and 0 high, so tests on lines are better made with
    // the points.
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPolygonF points;
            points << m_transform.map(lines[i].p1()) << m_transform.map(lines[i].p2());
            add(KARV_PAINT_RECORD::LINE, points.boundingRect(), points);
        }
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            add(KARV_PAINT_RECORD::RECT, m_transform.mapRect(rects[i]));
        }
    }
    void drawEllipse(const QRectF& rect) override { add(KARV_PAINT_RECORD::ELLIPSE, m_transform.mapRect(rect)); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) {
            // Mapping point by point keeps the true outline under rotation, where the bounding
            // rectangle would lose it.
            polygon << m_transform.map(points[i]);
        }
        add(KARV_PAINT_RECORD::POLYGON, polygon.boundingRect(), polygon);
    }
    void drawPath(const QPainterPath& path) override
    {
        add(KARV_PAINT_RECORD::PATH, m_transform.map(path).boundingRect());
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF&) override
    {
        add(KARV_PAINT_RECORD::PIXMAP, m_transform.mapRect(target));
        // The helper leaves the image empty, so it is set on the record just appended.
        records.back().image = pixmap.toImage();
    }
    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        // The rectangle carries just the baseline start in its top-left; its size is the invalid
        // default. The font is the item's own.
        KARV_PAINT_RECORD record{KARV_PAINT_RECORD::TEXT, QRectF(m_transform.map(point), QSizeF()), {}, item.text(),
                                 m_pen, m_brush, item.font(), QImage(), m_clip};
        records.push_back(record);
    }

    std::vector<KARV_PAINT_RECORD> records;

private:
    void add(KARV_PAINT_RECORD::KIND kind, const QRectF& rect, const QPolygonF& points = QPolygonF())
    {
        // Values are given by position, so their order must follow the fields of
        // KARV_PAINT_RECORD.
        records.push_back({kind, rect, points, QString(), m_pen, m_brush, m_font, QImage(), m_clip});
    }

    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    QRectF m_clip;
};

class KARV_RECORDING_PAINT_DEVICE : public QPaintDevice {
public:
    // dpi: the screen's the painted widget's fonts are measured on.
    KARV_RECORDING_PAINT_DEVICE(int width, int height, int dpi = 96) : m_width(width), m_height(height), m_dpi(dpi) {}
    ~KARV_RECORDING_PAINT_DEVICE() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<KARV_PAINT_RECORD>& records() { return m_engine.records; }

    // The texts drawn, in order.
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const KARV_PAINT_RECORD& record : m_engine.records) {
            if (record.kind == KARV_PAINT_RECORD::TEXT) {
                out.push_back(record.text);
            }
        }
        return out;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        // A quarter millimetre per pixel, close to 96 dpi: 400 pixels give 100 mm.
        case PdmWidthMM: return m_width / 4;
        case PdmHeightMM: return m_height / 4;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        // Point sizes turn into pixels through these: at 96 dpi a 12 point font is 16 pixels high.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        }
        return 0;
    }

private:
    int m_width;
    int m_height;
    int m_dpi;
    // Mutable because paintEngine() is const yet must return an engine that can be written to.
    mutable KARV_RECORDING_PAINT_ENGINE m_engine;
};
