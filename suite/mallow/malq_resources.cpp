#include "malq_resources.h"

#include <QApplication>
#include <QFont>
#include <QCache>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainterPath>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
struct COLOR_INFO {
    int id;
    QRgb rgb;
};

// The framework's default colours (the editor's page-setup colours among them).
const COLOR_INFO g_colors[] = {
    {1, qRgb(0, 0, 0)},          {297, qRgb(51, 153, 255)},  {298, qRgb(255, 255, 255)},
    {299, qRgb(0, 160, 0)},      {300, qRgb(255, 0, 0)},     {301, qRgb(128, 0, 128)},
    {302, qRgb(32, 32, 32)},     {303, qRgb(208, 208, 208)}, {304, qRgb(0, 0, 128)},
    {305, qRgb(0, 0, 255)},      {306, qRgb(0, 32, 160)},    {307, qRgb(0, 96, 96)},
    {308, qRgb(160, 0, 80)},     {309, qRgb(96, 0, 160)},    {310, qRgb(64, 64, 64)},
    {311, qRgb(96, 96, 0)},      {312, qRgb(0, 192, 0)},     {313, qRgb(0, 64, 0)},
    {314, qRgb(0, 0, 192)},      {315, qRgb(192, 96, 0)},
};

QRgb color_of(int id)
{
    for (const COLOR_INFO& info : g_colors) {
        if (info.id == id) {
            return info.rgb;
        }
    }
    // Other numbers: a colour spread from the number; odd blue values never meet the table.
    const unsigned u = static_cast<unsigned>(id) * 2654435761u;
    return qRgb(int((u >> 24) & 0xff), int((u >> 16) & 0xff), int(((u >> 8) & 0xfe) | 1));
}

QPixmap numbered_pixmap(int id)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(color_of(id)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 15);
    // The number's bits along the top edge keep every image apart.
    painter.setPen(Qt::white);
    for (int bit = 0; bit < 14; ++bit) {
        if (id & (1 << bit)) {
            painter.drawPoint(1 + bit, 1);
        }
    }
    return pixmap;
}

// Pictures of the commands the style has no standard picture for, drawn at 16 x 16 on
// a clear ground; a null pixmap for any other number.
QPixmap drawn_pixmap(int id)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 30);
    const QColor blue(0, 90, 200);
    p.setPen(QPen(ink, 1.2));
    const auto arrow = [&p](QPointF tip, bool left, const QColor& color) {
        const double d = left ? 1 : -1;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({tip, tip + QPointF(5 * d, -4), tip + QPointF(5 * d, 4)}));
        p.setPen(QPen(color, 2));
        p.drawLine(tip + QPointF(4 * d, 0), tip + QPointF(11 * d, 0));
    };
    switch (id) {
    case 6:  // previous transition: an arrow back to a signal edge
    case 7: {  // next transition: its mirror image
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(2.5, 13.5), QPointF(2.5, 2.5));
        arrow(QPointF(4, 8), true, blue);
        if (id == 7) {
            p.end();
            return QPixmap::fromImage(pixmap.toImage().mirrored(true, false));
        }
        break;
    }
    case 903:  // print: a printer with its sheet
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case 906:  // cut: scissors
        p.drawLine(QPointF(4, 2), QPointF(10, 11));
        p.drawLine(QPointF(12, 2), QPointF(6, 11));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
        p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
        break;
    case 907:  // copy: two sheets
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        break;
    case 908:  // paste: a board with a sheet on it
        p.setBrush(QColor(200, 150, 80));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(4.5, 1.5, 4, 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 6.5, 7, 8));
        break;
    case 910:  // find: a magnifier
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(ink, 2.5));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        break;
    case 913:  // attach: a window pulled into the frame
    case 914:  // detach: a window pulled out of it
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 8, 10));
        p.setBrush(blue);
        p.drawRect(QRectF(6.5, 3.5, 8, 2.5));
        // Attach points in at the window, detach out of it.
        arrow(id == 913 ? QPointF(11, 10) : QPointF(1, 10), id == 914, QColor(0, 140, 0));
        break;
    case 915:  // start compilation: a start triangle over a chip
    case 916:  // fast recompilation: the same with a second triangle
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(2.5, 8.5, 11, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 0));
        p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(9, 4.5), QPointF(3, 8)}));
        if (id == 916) {
            p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(14, 4.5), QPointF(8, 8)}));
        }
        break;
    case 917:  // center on trigger: the trigger line with arrows towards it
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({QPointF(6, 8), QPointF(1, 4), QPointF(1, 12)}));
        p.drawPolygon(QPolygonF({QPointF(10, 8), QPointF(15, 4), QPointF(15, 12)}));
        break;
    case 911: {  // help: a question mark in a blue disc (the style's own picture is a blank frame)
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 918:  // project navigator: a tree of three entries
        p.setPen(QPen(ink, 1));
        p.drawPolyline(QPolygonF({QPointF(3.5, 5), QPointF(3.5, 12.5), QPointF(7, 12.5)}));
        p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(1.5, 1.5, 5, 4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 6.5, 7, 4));
        p.drawRect(QRectF(7.5, 10.5, 7, 4));
        break;
    case 919:  // programmer: an arrow down into a chip
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        for (double x : {5.0, 8.0, 11.0}) {
            p.drawLine(QPointF(x, 14.5), QPointF(x, 15.5));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 0));
        p.drawPolygon(QPolygonF({QPointF(8, 9), QPointF(4, 5), QPointF(12, 5)}));
        p.setPen(QPen(QColor(0, 150, 0), 2.5));
        p.drawLine(QPointF(8, 0.5), QPointF(8, 6));
        break;
    case 508:  // read data: an arrow down into a tray
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(1.5, 10), QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 10)}));
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(3.5, 7), QPointF(12.5, 7)}));
        p.setPen(QPen(blue, 2.5));
        p.drawLine(QPointF(8, 1), QPointF(8, 8));
        break;
    default:
        return QPixmap();
    }
    p.end();
    return pixmap;
}

// The current item of the data log pane: its plain picture with a green dot.
QIcon marked(int id, const QIcon& icon)
{
    if (id != MALQ_ICON_LOG_CURRENT && id != MALQ_ICON_SIGNAL_SET_CURRENT && id != MALQ_ICON_TRIGGER_CURRENT) {
        return icon;
    }
    QPixmap pixmap = icon.pixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0, 170, 0));
    painter.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    return QIcon(pixmap);
}

bool is_frame_icon(int id)
{
    return id == 406 || id == 407 || id == 408 || id == 417 || id == 418 || id == 419;
}

bool is_box_icon(int id)
{
    return id == 379 || id == 388 || id == 395;
}

// What an object body of the canvas shows: its operator's symbol or word, large, with a
// note of its family below, on a tint shared by the family. Bodies without an entry (the
// names and values drawn over them, the Result's label) are plain boxes of their own tint.
struct BODY_PICTURE {
    int id;
    const char* symbol;  // nullptr: the edge detector's waveform
    const char* note;
    QRgb tint;
};

// Tints of one family differ by a clear step in one colour at least, so that kinds sharing a
// symbol (a constant and a variable "==", a bitwise and a reduction "&") stay apart.
const QRgb CONST_UNSIGNED = qRgb(255, 250, 180);
const QRgb VAR_UNSIGNED = qRgb(255, 200, 90);
const QRgb CONST_SIGNED = qRgb(255, 190, 190);
const QRgb VAR_SIGNED = qRgb(235, 130, 130);
const QRgb BITWISE = qRgb(185, 215, 255);
const QRgb LOGICAL = qRgb(190, 240, 190);
const QRgb REDUCTION = qRgb(240, 185, 240);
const QRgb SHIFT = qRgb(200, 245, 245);
const QRgb COUNTER_REGISTERED = qRgb(235, 235, 235);
const QRgb COUNTER_DYNAMIC = qRgb(170, 170, 170);
const QRgb BIT_CONSTANT = qRgb(250, 250, 250);
const QRgb BIT_VARIABLE = qRgb(255, 220, 150);

const BODY_PICTURE g_bodies[] = {
    {396, "<", "const unsigned", CONST_UNSIGNED},    {397, "<=", "const unsigned", CONST_UNSIGNED},
    {387, "==", "const unsigned", CONST_UNSIGNED},   {394, "!=", "const unsigned", CONST_UNSIGNED},
    {393, ">=", "const unsigned", CONST_UNSIGNED},   {392, ">", "const unsigned", CONST_UNSIGNED},
    {440, "TRUE", "const unsigned", CONST_UNSIGNED}, {389, "FALSE", "const unsigned", CONST_UNSIGNED},
    {450, "<", "var unsigned", VAR_UNSIGNED},        {451, "<=", "var unsigned", VAR_UNSIGNED},
    {444, "==", "var unsigned", VAR_UNSIGNED},       {449, "!=", "var unsigned", VAR_UNSIGNED},
    {447, ">=", "var unsigned", VAR_UNSIGNED},       {446, ">", "var unsigned", VAR_UNSIGNED},
    {453, "TRUE", "var unsigned", VAR_UNSIGNED},     {445, "FALSE", "var unsigned", VAR_UNSIGNED},
    {425, "<", "const signed", CONST_SIGNED},        {426, "<=", "const signed", CONST_SIGNED},
    {420, "==", "const signed", CONST_SIGNED},       {424, "!=", "const signed", CONST_SIGNED},
    {423, ">=", "const signed", CONST_SIGNED},       {422, ">", "const signed", CONST_SIGNED},
    {427, "TRUE", "const signed", CONST_SIGNED},     {421, "FALSE", "const signed", CONST_SIGNED},
    {433, "<", "var signed", VAR_SIGNED},            {434, "<=", "var signed", VAR_SIGNED},
    {428, "==", "var signed", VAR_SIGNED},           {432, "!=", "var signed", VAR_SIGNED},
    {431, ">=", "var signed", VAR_SIGNED},           {430, ">", "var signed", VAR_SIGNED},
    {435, "TRUE", "var signed", VAR_SIGNED},         {429, "FALSE", "var signed", VAR_SIGNED},
    {374, "~", "bitwise", BITWISE},                  {373, "&", "bitwise", BITWISE},
    {375, "|", "bitwise", BITWISE},                  {376, "^", "bitwise", BITWISE},
    {400, "NOT", "logical", LOGICAL},                {398, "AND", "logical", LOGICAL},
    {401, "OR", "logical", LOGICAL},                 {403, "XOR", "logical", LOGICAL},
    {409, "&", "reduction", REDUCTION},              {410, "|", "reduction", REDUCTION},
    {411, "^", "reduction", REDUCTION},              {399, "<<", "logical", SHIFT},
    {402, ">>", "logical", SHIFT},           {415, "ROL", "rotate", SHIFT},
    {416, "ROR", "rotate", SHIFT},             {371, "<<<", "arithmetic", SHIFT},
    {372, ">>>", "arithmetic", SHIFT},     {412, "CNT", "reg continuous", COUNTER_REGISTERED},
    {413, "EVT", "reg event", COUNTER_REGISTERED},   {414, "STA", "reg state", COUNTER_REGISTERED},
    {384, "CNT", "dyn continuous", COUNTER_DYNAMIC}, {385, "EVT", "dyn event", COUNTER_DYNAMIC},
    {386, "STA", "dyn state", COUNTER_DYNAMIC},      {383, "HDL", "custom", qRgb(255, 214, 234)},
    {436, nullptr, "edge & level", qRgb(255, 255, 214)},
    {437, "CIRN", "condition", qRgb(226, 226, 255)}, {454, "?", "unknown", qRgb(255, 200, 200)},
    {381, "1", "const", BIT_CONSTANT},               {382, "0", "const", BIT_CONSTANT},
    {448, "1", "var", BIT_VARIABLE},                 {452, "0", "var", BIT_VARIABLE},
};

const BODY_PICTURE* body_picture(int id)
{
    for (const BODY_PICTURE& body : g_bodies) {
        if (body.id == id) {
            return &body;
        }
    }
    return nullptr;
}

// Texts are filled as outlines, so a picture drawn at any size has the same shapes. A bold
// text is heavier than the face's bold, a bar most, so that it still shows on a small body:
// its widened outline is made once here and filled with the glyphs (nonzero winding covers
// both), not stroked again at every size it is drawn at.
const QPainterPath& text_outline(const QString& text, bool bold)
{
    static auto* outlines = new QHash<QString, QPainterPath>;
    const QString key = (bold ? QStringLiteral("b|") : QStringLiteral("n|")) + text;
    auto found = outlines->find(key);
    if (found == outlines->end()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(100);
        font.setBold(bold);
        QPainterPath path;
        path.addText(0, 0, font, text);
        if (bold) {
            const QRectF ink = path.boundingRect();
            QPainterPathStroker stroker;
            stroker.setWidth(ink.width() < ink.height() / 4 ? 16 : 7);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            QPainterPath stroke = stroker.createStroke(path);
            stroke.setFillRule(Qt::WindingFill);
            path.setFillRule(Qt::WindingFill);
            path.addPath(stroke);
        }
        found = outlines->insert(key, path);
    }
    return found.value();
}

// The text as large as the box allows, centred in it; glyphs keep one size per line height,
// so "==" and "<" of one box stand on the same line.
void fill_text(QPainter& painter, const QString& text, const QRectF& box, const QColor& colour, bool bold)
{
    const QPainterPath& path = text_outline(text, bold);
    const QRectF ink = path.boundingRect();
    if (ink.isEmpty()) {
        return;
    }
    // A line's height fills the box; a flat symbol ("~", "^", "==") grows until its ink fills
    // half of it, as wide as the box allows.
    const double scale =
        std::min(std::max(box.height() / 100.0, box.height() / 2 / ink.height()), box.width() / ink.width());
    painter.save();
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-ink.center().x(), -(ink.top() + ink.bottom()) / 2);
    painter.fillPath(path, colour);
    painter.restore();
}

// The edge detector: a level, a rising edge, a level and a falling edge.
void draw_edges(QPainter& painter, const QRectF& box)
{
    const double h = box.height();
    const double w = box.width();
    const QPointF o = box.topLeft();
    painter.save();
    painter.setPen(QPen(Qt::black, h / 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({o + QPointF(0, h * 0.85), o + QPointF(w * 0.3, h * 0.85),
                                    o + QPointF(w * 0.3, h * 0.15), o + QPointF(w * 0.7, h * 0.15),
                                    o + QPointF(w * 0.7, h * 0.85), o + QPointF(w, h * 0.85)}));
    painter.restore();
}

// A body of the canvas drawn over (0, 0, size) in the painter's units.
void draw_body(QPainter& painter, int id, const QSizeF& size)
{
    const BODY_PICTURE* picture = body_picture(id);
    const QColor tint = picture ? QColor(picture->tint) : QColor(color_of(id)).lighter(180);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(tint);
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, 4, 4);
    if (!picture) {
        return;
    }
    const QString note = QString::fromUtf8(picture->note);
    QRectF symbol_box;
    QRectF note_box;
    if (size.height() >= 60) {
        // Below the name's line (and a detail line), clear of the input pins and collapse box.
        const double h = size.height();
        symbol_box = QRectF(14, h * 0.34, size.width() - 28, h * 0.40);
        note_box = QRectF(8, h * 0.78, size.width() - 16, h * 0.14);
    } else {
        // One line: the symbol, then its note.
        const double h = size.height();
        symbol_box = QRectF(12, h * 0.12, size.width() * 0.3, h * 0.76);
        note_box = QRectF(12 + size.width() * 0.34, h * 0.25, size.width() * 0.4, h * 0.5);
    }
    if (picture->symbol) {
        fill_text(painter, QString::fromUtf8(picture->symbol), symbol_box, Qt::black, true);
    } else {
        draw_edges(painter, symbol_box.adjusted(symbol_box.width() * 0.15, 0, -symbol_box.width() * 0.15, 0));
    }
    fill_text(painter, note, note_box, QColor(60, 60, 60), false);
}

QImage render_body(int id, const QSize& size, const QSize& pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(double(pixels.width()) / size.width(), double(pixels.height()) / size.height());
        draw_body(painter, id, size);
    }
    return image;
}

// Bodies drawn at the device's pixels, kept by picture, size and pixels.
QImage body_image(int id, const QSize& size, const QSize& pixels)
{
    static auto* kept = new QCache<quint64, QImage>(64 << 10);  // KiB
    // Asked for every body of every paint: a number, not a text. Sides beyond 12 bits are
    // drawn as shapes (BODY_ICON_ENGINE) and never come here.
    const auto bits = [](int value) { return static_cast<quint64>(value) & 0xfff; };
    const quint64 key = (static_cast<quint64>(id) & 0xffff) << 48 | bits(size.width()) << 36 | bits(size.height()) << 24 |
                        bits(pixels.width()) << 12 | bits(pixels.height());
    if (const QImage* image = kept->object(key)) {
        return *image;
    }
    const QImage image = render_body(id, size, pixels);
    kept->insert(key, new QImage(image), std::max(1, int(image.sizeInBytes() >> 10)));
    return image;
}

// A body picture at whatever scale the painter draws it: sharp at every zoom of the canvas
// and on a printer, and copied from a kept image on later paints.
class BODY_ICON_ENGINE : public QIconEngine {
public:
    explicit BODY_ICON_ENGINE(int id) : m_id(id) {}

    // Beyond this many pixels a side the picture is drawn as shapes instead of kept: a few
    // bodies fill the canvas then, and the first paint at such a zoom would fill an image of
    // each kind shown, fresh memory a page fault at a time, which costs more than drawing
    // those few bodies on every paint (zoom 3 of the canvas, 333 pixels, is past it). A
    // printer's pictures are shapes too.
    static constexpr int MAX_KEPT_SIDE = 300;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        if (rect.isEmpty()) {
            return;
        }
        const QTransform transform = painter->combinedTransform();
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QSizeF device(rect.width() * ratio, rect.height() * ratio);
        if (transform.type() <= QTransform::TxScale) {
            device = QSizeF(device.width() * std::abs(transform.m11()), device.height() * std::abs(transform.m22()));
        }
        const QSize pixels(std::max(1, qRound(device.width())), std::max(1, qRound(device.height())));
        if (transform.type() > QTransform::TxScale || pixels.width() > MAX_KEPT_SIDE ||
            pixels.height() > MAX_KEPT_SIDE || rect.width() > 0xfff || rect.height() > 0xfff) {
            painter->save();
            painter->translate(rect.topLeft());
            draw_body(*painter, m_id, rect.size());
            painter->restore();
            return;
        }
        painter->drawImage(QRectF(rect), body_image(m_id, rect.size(), pixels), QRectF(0, 0, pixels.width(), pixels.height()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (size.isEmpty()) {
            return QPixmap();
        }
        const bool keep = size.width() <= MAX_KEPT_SIDE && size.height() <= MAX_KEPT_SIDE;
        return QPixmap::fromImage(keep ? body_image(m_id, size, size) : render_body(m_id, size, size));
    }

    QIconEngine* clone() const override { return new BODY_ICON_ENGINE(m_id); }

private:
    int m_id;
};

// A canvas picture at one size: a selection frame or a collapse box.
QPixmap canvas_pixmap(int id, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect box(0, 0, size.width() - 1, size.height() - 1);
    if (is_frame_icon(id)) {
        // Frames with the focus are blue, the others grey.
        painter.setPen(QPen(id >= 417 ? QColor(0, 90, 200) : QColor(128, 128, 128), 2, Qt::DashLine));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(id == 395 ? Qt::red : Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        const int middle = size.height() / 2;
        painter.drawLine(2, middle, size.width() - 3, middle);
        if (id != 388) {  // 388 stands for expanded: a minus
            painter.drawLine(size.width() / 2, 2, size.width() / 2, size.height() - 3);
        }
    }
    return pixmap;
}

QIcon make_canvas_icon(int id)
{
    QIcon icon;
    if (is_box_icon(id)) {
        icon.addPixmap(canvas_pixmap(id, QSize(10, 10)));
        return icon;
    }
    if (!is_frame_icon(id)) {
        return QIcon(new BODY_ICON_ENGINE(id));
    }
    // Objects are 20, 33 or 100 units high and 100 wide, both edges included; frames
    // reach 3 beyond them on every side.
    for (int height : {20, 33, 100}) {
        icon.addPixmap(canvas_pixmap(id, QSize(106, height + 6)));
    }
    return icon;
}

QIcon make_icon(int id)
{
    if (id >= 371 && id <= 454) {
        return make_canvas_icon(id);
    }
    static const struct {
        int id;
        QStyle::StandardPixmap pixmap;
    } standard[] = {
        {MALQ_ICON_NEW, QStyle::SP_FileIcon},
        {MALQ_ICON_OPEN, QStyle::SP_DialogOpenButton},
        {MALQ_ICON_SAVE, QStyle::SP_DialogSaveButton},
        {MALQ_ICON_UNDO, QStyle::SP_ArrowBack},
        {MALQ_ICON_REDO, QStyle::SP_ArrowForward},
        {MALQ_ICON_DELETE, QStyle::SP_TrashIcon},
        {MALQ_ICON_MESSAGES, QStyle::SP_MessageBoxInformation},
        {MALQ_ICON_RUN, QStyle::SP_MediaPlay},
        {MALQ_ICON_STOP, QStyle::SP_MediaStop},
        {MALQ_ICON_RUN_REPEATEDLY, QStyle::SP_BrowserReload},
        {MALQ_ICON_CLOSE_PANE, QStyle::SP_TitleBarCloseButton},
        {MALQ_ICON_HIERARCHY_LEVEL, QStyle::SP_DirIcon},
        {MALQ_ICON_LOG_INSTANCE, QStyle::SP_ComputerIcon},
        {MALQ_ICON_LOG, QStyle::SP_FileDialogDetailedView},
        {MALQ_ICON_LOG_CURRENT, QStyle::SP_FileDialogDetailedView},
        {MALQ_ICON_SIGNAL_SET, QStyle::SP_FileDialogListView},
        {MALQ_ICON_SIGNAL_SET_CURRENT, QStyle::SP_FileDialogListView},
        {MALQ_ICON_TRIGGER, QStyle::SP_MediaSkipForward},
        {MALQ_ICON_TRIGGER_CURRENT, QStyle::SP_MediaSkipForward},
        {MALQ_ICON_SAVE_TO_LOG, QStyle::SP_DriveFDIcon},
        {MALQ_ICON_ATTACH_GLM, QStyle::SP_FileDialogNewFolder},
    };
    if (QApplication::instance() && qobject_cast<QApplication*>(QApplication::instance())) {
        for (const auto& entry : standard) {
            if (entry.id == id) {
                return marked(id, QApplication::style()->standardIcon(entry.pixmap));
            }
        }
    }
    const QPixmap drawn = drawn_pixmap(id);
    return QIcon(drawn.isNull() ? numbered_pixmap(id) : drawn);
}

QPixmap zoom_pixmap(bool zoom_in)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(4, 4, 16, 16);
    painter.drawLine(18, 18, 28, 28);
    painter.drawLine(8, 12, 16, 12);
    if (zoom_in) {
        painter.drawLine(12, 8, 12, 16);
    }
    return pixmap;
}
}  // namespace

MALQ_COLOR::MALQ_COLOR(int id) : QColor(color_of(id))
{
}

MALQ_FONT::MALQ_FONT(int id)
{
    // Font 5 is the canvas's small text; 55-58 and 66 the node grid's header and name
    // texts, each its own; every other number is the application's font.
    switch (id) {
    case 5:
        setFamily(QStringLiteral("Sans Serif"));
        setPointSize(8);
        break;
    case 55:  // headers and level numbers
        setPointSize(8);
        setWeight(QFont::DemiBold);
        break;
    case 56:  // names
        break;
    case 57:  // names of post-fitting nodes
        setItalic(true);
        break;
    case 58:  // names of groups
        setWeight(QFont::Bold);
        break;
    case 66:  // names shown on the Data tab only
        setItalic(true);
        setUnderline(true);
        break;
    default:
        break;
    }
}

MALQ_BRUSH::MALQ_BRUSH(int id)
{
    switch (id) {
    case 4:
        *static_cast<QBrush*>(this) = QBrush(QColor(224, 224, 224));
        break;
    case 5:
        *static_cast<QBrush*>(this) = QBrush(QColor(128, 128, 128), Qt::Dense4Pattern);
        break;
    case 8:
        *static_cast<QBrush*>(this) = QBrush(QColor(255, 255, 160));
        break;
    case 22:
        *static_cast<QBrush*>(this) = QBrush(QColor(212, 212, 212), Qt::SolidPattern);
        break;
    default:
        *static_cast<QBrush*>(this) = QBrush(MALQ_COLOR(id), Qt::SolidPattern);
        break;
    }
}

MALQ_PEN::MALQ_PEN(int id)
{
    switch (id) {
    case 18:
        *static_cast<QPen*>(this) = QPen(QColor(0, 0, 128), 1, Qt::SolidLine);
        break;
    case 27:
        // Grey, so that a drawing can tell it from pen 18 by colour alone.
        *static_cast<QPen*>(this) = QPen(QColor(160, 160, 160), 1, Qt::DotLine);
        break;
    case 108:
        *static_cast<QPen*>(this) = QPen(QColor(0, 0, 0), 1, Qt::SolidLine);
        break;
    case 109:
        *static_cast<QPen*>(this) = QPen(QColor(128, 128, 128), 1, Qt::DashLine);
        break;
    default:
        *static_cast<QPen*>(this) = QPen(MALQ_COLOR(id), 2, Qt::SolidLine);
        break;
    }
}

QIcon malq_get_icon(MALQ_ICON_ENUM id)
{
    // Kept for the process and never destroyed: icons must not outlive the application's
    // style in a static destructor.
    static auto* icons = new QHash<int, QIcon>;
    auto found = icons->constFind(id);
    if (found != icons->constEnd()) {
        return found.value();
    }
    const QIcon icon = make_icon(id);
    icons->insert(id, icon);
    return icon;
}

QCursor malq_get_cursor(MALQ_CURSOR_ENUM id)
{
    switch (id) {
    case MALQ_CURSOR_ZOOM_IN:
        return QCursor(zoom_pixmap(true), 12, 12);
    case MALQ_CURSOR_ZOOM_OUT:
        return QCursor(zoom_pixmap(false), 12, 12);
    }
    return QCursor(Qt::ArrowCursor);
}
