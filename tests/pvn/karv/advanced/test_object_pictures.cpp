// What the canvas shows of an object at every zoom: each operator kind's body tells it from
// every other, with its symbol large enough to read, and the texts inside an object keep all
// their ink (underscores and descenders) inside their boxes at large fonts.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "support/karv_object_test_support.h"
#include "support/karv_recording_paint_device.h"
#include "advanced/karv_object_tables.h"

namespace {

// The zooms a user can reach: 1 the largest picture, 10 one pixel per unit, 40 the smallest.
const int ZOOMS[] = {1, 3, 10, 17, 40};

double scale_of(int zoom)
{
    return 10.0 / zoom;
}

// One object of every kind the parameters of the operator types give, found by trying them
// all: comparisons (constant and variable, signed and unsigned), bitwise, logical, reduction,
// shift and counter operators, bit values, the detector and the custom HDL object.
std::map<int, KARV_OBJECT*> one_object_per_kind(KARV_TRIGGER_OBJECT& level)
{
    std::map<int, KARV_OBJECT*> found;
    const int types[] = {KARV_TYPE_DETECTOR, KARV_TYPE_BIT_VALUE, KARV_TYPE_COMPARISON, KARV_TYPE_BITWISE,
                         KARV_TYPE_LOGICAL,  KARV_TYPE_REDUCTION, KARV_TYPE_SHIFT,      KARV_TYPE_COUNTER,
                         KARV_TYPE_CUSTOM_HDL};
    for (int type : types) {
        for (int constant = 0; constant < 2; ++constant) {
            for (int x = 0; x < 8; ++x) {
                for (int y = 0; y < 3; ++y) {
                    for (int z = 0; z < 2; ++z) {
                        KARV_OBJECT* object = make_object(level, nullptr, type);
                        set_int(object, KARV_INT_CONFIGURABLE, constant);
                        set_int(object, KARV_INT_COMPARISON, x);
                        set_int(object, KARV_INT_SIGNED_COMPARISON, z);
                        set_int(object, KARV_INT_BITWISE, x % 4);
                        set_int(object, KARV_INT_LOGICAL, x % 4);
                        set_int(object, KARV_INT_REDUCTION, x % 3);
                        set_int(object, KARV_INT_BIT_VALUE, z);
                        set_int(object, KARV_INT_SHIFT_TYPE, y);
                        set_int(object, KARV_INT_SHIFT_DIRECTION, z);
                        set_int(object, KARV_INT_COUNTER_TYPE, y);
                        set_int(object, KARV_INT_COUNTER_HOLD, z);
                        found.emplace(object->get_kind(), object);
                    }
                }
            }
        }
    }
    return found;
}

// The object alone at the model's origin, as the canvas paints it at the zoom, on white.
QImage paint_alone(KARV_OBJECT* object, int zoom, const QFont& font = QFont())
{
    object->set_position(0, 0);
    const double scale = scale_of(zoom);
    const QSize size(static_cast<int>(std::ceil(101 * scale)), static_cast<int>(std::ceil((object->get_height() + 1) * scale)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.scale(scale, scale);
    object->paint(painter, false, false);
    return image;
}

bool differs(QRgb a, QRgb b, int margin)
{
    return std::abs(qRed(a) - qRed(b)) > margin || std::abs(qGreen(a) - qGreen(b)) > margin ||
           std::abs(qBlue(a) - qBlue(b)) > margin;
}

// Pixels of a and b (of one size) that differ by more than a shade, counted up to enough.
int clearly_different_pixels(const QImage& a, const QImage& b, int enough)
{
    int count = 0;
    for (int y = 0; y < a.height() && count < enough; ++y) {
        const QRgb* line_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* line_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            count += differs(line_a[x], line_b[x], 48);
        }
    }
    return count;
}

TEST(OperatorPictures, EveryPairOfKindsPaintsClearlyApartAtEveryZoom)
{
    KARV_TRIGGER_OBJECT level;
    const std::map<int, KARV_OBJECT*> objects = one_object_per_kind(level);
    // Every kind from the comparisons to the custom HDL object, the bit values and the detector.
    for (int kind = KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN; kind <= KARV_KIND_CUSTOM_TRIGGER_HDL; ++kind) {
        ASSERT_EQ(objects.count(kind), 1u) << karv_kind_info(kind).long_name;
    }
    for (int kind : {KARV_KIND_EDGE_AND_LEVEL_DETECTOR, KARV_KIND_CONSTANT_HIGH, KARV_KIND_CONSTANT_LOW,
                     KARV_KIND_VARIABLE_HIGH, KARV_KIND_VARIABLE_LOW}) {
        ASSERT_EQ(objects.count(kind), 1u) << karv_kind_info(kind).long_name;
    }
    for (int zoom : ZOOMS) {
        // Bodies of one height are compared (the bit values are 20 units high, the others 100).
        std::map<int, QImage> bodies;
        for (const auto& entry : objects) {
            const QImage body = paint_alone(entry.second, zoom)
                                    .copy(QRect(0, 0, static_cast<int>(101 * scale_of(zoom)),
                                                static_cast<int>((entry.second->get_height() + 1) * scale_of(zoom))));
            // Zoomed in, every fourth pixel each way is enough to tell bodies apart.
            bodies[entry.first] = zoom < 10 ? body.scaled(body.size() / 4) : body;
        }
        for (auto a = bodies.begin(); a != bodies.end(); ++a) {
            for (auto b = std::next(a); b != bodies.end(); ++b) {
                if (a->second.size() != b->second.size()) {
                    continue;
                }
                // A clear margin: one pixel in fifty of the body, a glyph's stroke or more at
                // the smallest zoom.
                const int needed = a->second.width() * a->second.height() / 50;
                EXPECT_GE(clearly_different_pixels(a->second, b->second, needed), needed)
                    << karv_kind_info(a->first).long_name << " / " << karv_kind_info(b->first).long_name << " zoom "
                    << zoom;
            }
        }
    }
}

TEST(OperatorPictures, EachOperatorShowsASymbolLargeEnoughToReadAtTheSmallestZoom)
{
    KARV_TRIGGER_OBJECT level;
    const std::map<int, KARV_OBJECT*> objects = one_object_per_kind(level);
    const int zoom = 40;
    for (int kind = KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN; kind <= KARV_KIND_CUSTOM_TRIGGER_HDL; ++kind) {
        const QImage image = paint_alone(objects.at(kind), zoom);
        // Dark ink in the middle of the body, away from its outline: the symbol.
        const QRect middle(3, image.height() / 4, image.width() - 6, image.height() / 2);
        QRect ink;
        int dark = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 110) {
                    ++dark;
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        // A 25 px body: a symbol of a dozen dark pixels at least, six long or more.
        EXPECT_GE(dark, 12) << karv_kind_info(kind).long_name;
        EXPECT_GE(std::max(ink.width(), ink.height()), 6) << karv_kind_info(kind).long_name;
    }
}

// ---- texts inside an object --------------------------------------------------------------

struct LABEL_CASE {
    int type;
    int text_id;  // the string parameter shown
    const char* text;
    int height;   // of the box the text is drawn in: the label row, or the detector's detail line
};

// The text's pixels as the canvas paints the object at the font and zoom: where the object
// with the text and the object with a blank in its place differ.
QImage text_ink(KARV_TRIGGER_OBJECT& level, const LABEL_CASE& c, int zoom, const QFont& font, QRect* box,
                std::vector<KARV_PAINT_RECORD>* records)
{
    KARV_OBJECT* object = make_object(level, nullptr, c.type);
    set_text(object, c.text_id, QStringLiteral(" "));
    const QImage blank = paint_alone(object, zoom, font);
    set_text(object, c.text_id, QString::fromUtf8(c.text));
    const QImage drawn = paint_alone(object, zoom, font);
    QImage ink(drawn.size(), QImage::Format_RGB32);
    ink.fill(Qt::white);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != blank.pixel(x, y)) {
                ink.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    QRect label;
    object->get_label_rect(label);
    *box = c.text_id == KARV_STRING_PATTERN ? object->get_rect().adjusted(4, 18, -4, -70) : label;
    KARV_RECORDING_PAINT_DEVICE device(drawn.width(), drawn.height(), drawn.logicalDpiY());
    {
        QPainter painter(&device);
        painter.setFont(font);
        painter.scale(scale_of(zoom), scale_of(zoom));
        object->paint(painter, false, false);
    }
    *records = device.records();
    return ink;
}

TEST(CanvasText, LabelsKeepUnderscoresAndDescendersInsideTheirBoxesAtLargeFonts)
{
    const LABEL_CASE cases[] = {
        {KARV_TYPE_NODE, KARV_STRING_NAME, "uart_tx", 15},
        {KARV_TYPE_NODE, KARV_STRING_NAME, "cpu|W_pc", 15},
        {KARV_TYPE_LOGICAL, KARV_STRING_NAME, "gate_jpq", 15},
        {KARV_TYPE_DETECTOR, KARV_STRING_PATTERN, "gq_y", 13},
    };
    for (int points : {9, 11, 13}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        for (const LABEL_CASE& c : cases) {
            for (int zoom : ZOOMS) {
                KARV_TRIGGER_OBJECT level;
                QRect box;
                std::vector<KARV_PAINT_RECORD> records;
                const QImage ink = text_ink(level, c, zoom, font, &box, &records);
                ASSERT_EQ(box.height(), c.height);
                // The text as shown (elided at its left where the box is narrow), drawn once.
                const auto text = std::find_if(records.begin(), records.end(), [&](const KARV_PAINT_RECORD& r) {
                    return r.kind == KARV_PAINT_RECORD::TEXT && r.text.contains(QLatin1Char('_'));
                });
                ASSERT_NE(text, records.end()) << c.text;

                // Qt drawing the same text in the same font at the same place, unclipped.
                const double scale = scale_of(zoom);
                QImage reference(ink.size(), QImage::Format_RGB32);
                reference.fill(Qt::white);
                {
                    QPainter painter(&reference);
                    painter.setFont(text->font);
                    painter.setPen(Qt::black);
                    painter.scale(scale, scale);
                    painter.drawText(text->rect.topLeft() / scale, text->text);
                }
                // Every pixel of Qt's drawing is drawn by the canvas (a shade of rounding
                // aside), and none of it lies outside the box.
                const QRect box_pixels(QPoint(static_cast<int>(std::floor(box.left() * scale)),
                                              static_cast<int>(std::floor(box.top() * scale))),
                                       QPoint(static_cast<int>(std::ceil((box.right() + 1) * scale)) - 1,
                                              static_cast<int>(std::ceil((box.bottom() + 1) * scale)) - 1));
                int reference_ink = 0;
                int missing = 0;
                int outside = 0;
                int lowest = -1;
                for (int y = 0; y < reference.height(); ++y) {
                    for (int x = 0; x < reference.width(); ++x) {
                        if (qGray(reference.pixel(x, y)) < 224) {
                            ++reference_ink;
                            missing += ink.pixel(x, y) != qRgb(0, 0, 0);
                            outside += !box_pixels.contains(x, y);
                            lowest = std::max(lowest, y);
                        }
                    }
                }
                const std::string where = std::string(c.text) + " at " + std::to_string(points) + " pt, zoom " +
                                          std::to_string(zoom);
                ASSERT_GT(reference_ink, 0) << where;
                EXPECT_LE(missing, reference_ink / 50) << where << ": the canvas cut its ink";
                EXPECT_EQ(outside, 0) << where << ": ink outside the box " << box_pixels.top() << ".."
                                      << box_pixels.bottom() << ", lowest " << lowest;
            }
        }
    }
}

}  // namespace
