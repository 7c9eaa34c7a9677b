// Zoomed canvas text drawn from kept images: the same pixels as Qt's own drawText, wherever
// the text moves, wide texts drawn in columns included, kept only where it pays and within
// its memory bound.
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRawFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "advanced/karv_text_cache.h"

namespace {

QFont courier(bool bold = false)
{
    QFont font(QStringLiteral("Courier"), 12);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}

QFont italic_sans()
{
    QFont font(QStringLiteral("Sans Serif"), 9);
    font.setItalic(true);
    return font;
}

struct SCENE {
    QFont font;
    QColor colour;
    qreal scale;
    QRect rect;  // model units; empty for a baseline point at its top left
    int flags;
    QString text;
};

// The canvas's painter: a background, a clip below its title strip, then the zoom.
QImage paint(const SCENE& scene, const QPoint& shift, bool cached)
{
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor(255, 250, 240));
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 23, 880, 560));
    painter.scale(scene.scale, scene.scale);
    painter.setFont(scene.font);
    painter.setPen(scene.colour);
    const QRect rect = scene.rect.translated(shift);
    if (scene.rect.isEmpty()) {
        const QPoint baseline = scene.rect.topLeft() + shift;
        if (cached) {
            KARV_TEXT_CACHE::draw_text(painter, baseline, scene.text);
        } else {
            painter.drawText(baseline, scene.text);
        }
    } else if (cached) {
        KARV_TEXT_CACHE::draw_text(painter, rect, scene.flags, scene.text);
    } else {
        painter.drawText(rect, scene.flags, scene.text);
    }
    return image;
}

// Qt's own drawing of a TrueType text moved by whole pixels differs from itself at a few
// pixels: it converts the glyphs' curves where they are, so rounding, and now and then how
// finely a curve is cut into lines, depends on the place. Its flattening stays within a
// quarter of a pixel, so a pixel's coverage moves by less than a quarter of its range. An
// image made at one place and copied to another, or put together from glyphs made
// elsewhere, differs from Qt as much; Courier's face here has cubic outlines and is exact.
bool matches_qt(const QImage& cached, const QImage& qt)
{
    if (cached.size() != qt.size() || cached.format() != qt.format()) {
        return false;
    }
    int differing = 0;
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            const QRgb a = cached.pixel(x, y);
            const QRgb b = qt.pixel(x, y);
            if (a == b) {
                continue;
            }
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            if (most >= 64 || ++differing > 32) {
                return false;
            }
        }
    }
    return true;
}

// Which face "Courier" gives depends on the system's fonts. A face of cubic outlines (CFF)
// fills the same wherever it lies, so its texts equal Qt's; any other face is held to what Qt's
// own drawing moved by whole pixels allows.
bool same_as_qt(const QFont& font, const QImage& cached, const QImage& qt)
{
    const bool cubic = !QRawFont::fromFont(font).fontTable("CFF ").isEmpty();
    return cubic ? cached == qt : matches_qt(cached, qt);
}

const int TOP_LEFT = Qt::AlignLeft | Qt::AlignTop;
const int CENTRED = Qt::AlignCenter | Qt::TextSingleLine;

TEST(TextCache, ZoomedTextPaintsAsQtDrawsItWhereverItMoves)
{
    const QColor blue(51, 102, 255);
    const SCENE scenes[] = {
        {courier(), Qt::black, 10, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("^{W_pc[1],W_pc[2]}")},
        {courier(true), Qt::black, 10, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("Result: ")},
        {courier(), blue, 5, QRect(5, 4, 170, 60), TOP_LEFT, QStringLiteral("  ...  ^ ")},
        {italic_sans(), Qt::red, 10, QRect(7, 0, 80, 50), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
         QStringLiteral("The object is missing")},
        // Wider than its rectangle: cut at the rectangle's edges as drawText cuts it.
        {italic_sans(), Qt::black, 10, QRect(20, 10, 30, 12), CENTRED, QStringLiteral("Wide label Wf/j")},
        {courier(), QColor(0, 0, 128), 5, QRect(30, 40, 0, 0), 0, QStringLiteral("16")},
        // A zoom that starts the text part of the way into a pixel, by how much depending on where.
        {courier(), Qt::black, 4.5, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("{W_pc[3]}")},
        // Many columns wide, at a zoom that starts each place at another part of a pixel.
        {italic_sans(), Qt::black, 7.3, QRect(3, 5, 400, 60), TOP_LEFT,
         QStringLiteral("The object is missing an input: W_pc[3] & {flag_12}")},
        // Not zoomed enough for the images: drawn as usual.
        {courier(), Qt::black, 2, QRect(5, 30, 200, 60), TOP_LEFT, QStringLiteral("W_pc[0]")},
    };
    KARV_TEXT_CACHE::clear();
    for (const SCENE& scene : scenes) {
        // The second and third draws come from the image the first one made.
        for (const QPoint& shift : {QPoint(0, 0), QPoint(3, 7), QPoint(-2, 11)}) {
            const QImage cached = paint(scene, shift, true);
            const QImage qt = paint(scene, shift, false);
            EXPECT_TRUE(same_as_qt(scene.font, cached, qt))
                << scene.text.toStdString() << " scale " << scene.scale << " shift " << shift.x() << "," << shift.y();
        }
    }
    // One image per zoomed text and place within a pixel; small text has none.
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), 12);
}

TEST(TextCache, WideTextsDrawnInColumnsMatchQtAcrossTheSeams)
{
    // The canvas's two zooms past Qt's glyph cache; strokes cross the columns' seams at other
    // parts of a pixel as the place changes.
    const QString text = QStringLiteral("Constant Unsigned Less Than W_pc[3] {flag_12} @%&");
    for (const QFont& font : {courier(), courier(true)}) {
        for (qreal scale : {10.0, 5.0}) {
            KARV_TEXT_CACHE::clear();
            for (int shift = 0; shift < 12; ++shift) {
                const SCENE scene{font, Qt::black, scale, QRect(1, 4, 600, 60), TOP_LEFT, text};
                EXPECT_TRUE(same_as_qt(font, paint(scene, QPoint(shift, shift % 3), true),
                                       paint(scene, QPoint(shift, shift % 3), false)))
                    << font.family().toStdString() << " scale " << scale << " shift " << shift;
            }
        }
    }
}

QFont sans(bool italic = false)
{
    QFont font(QStringLiteral("Sans Serif"), 9);
    font.setItalic(italic);
    return font;
}

TEST(TextCache, QtsOwnDrawingMovedByWholePixelsStaysWithinTheTolerance)
{
    // What matches_qt allows is what Qt does: the same text drawn by Qt a whole number of
    // pixels away, moved back, matches within it.
    for (const QFont& font : {sans(), sans(true)}) {
        for (qreal scale : {10.0, 5.0}) {
            const SCENE scene{font, Qt::black, scale, QRect(2, 5, 170, 40), TOP_LEFT,
                              QStringLiteral("Registered Event Counter {flag_7},Wf/j")};
            const QImage here = paint(scene, QPoint(), false);
            for (const QPoint& shift : {QPoint(4, 0), QPoint(7, 3), QPoint(19, 9)}) {
                const QImage there = paint(scene, shift, false);
                const QPoint pixels = shift * static_cast<int>(scale);
                EXPECT_TRUE(matches_qt(here.copy(QRect(QPoint(0, 23), QSize(600, 300))),
                                       there.copy(QRect(pixels + QPoint(0, 23), QSize(600, 300)))))
                    << font.toString().toStdString() << " scale " << scale << " shift " << shift.x();
            }
        }
    }
}

TEST(TextCache, TextsPutTogetherFromGlyphsMatchQtAtEveryPlaceWithinAPixel)
{
    // At the canvas's whole zooms a text's image is put together from its glyphs' images.
    // Glyphs land at every 1/64 px place as the texts' letters and centring vary; neighbours
    // whose ink meets (underscores, italic f's) are filled together.
    const QString texts[] = {QStringLiteral("W_pc[13]"), QStringLiteral("iW_ffj"), QStringLiteral("a___b  "),
                             QStringLiteral("  {flag_7},Wf/j"), QStringLiteral("Registered Event Counter")};
    const QFont fonts[] = {courier(), courier(true), sans(), sans(true)};
    const QColor colours[] = {Qt::black, QColor(0, 0, 128), QColor(0, 128, 0), QColor(200, 0, 0, 128)};
    const int flags[] = {TOP_LEFT, CENTRED, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine};
    KARV_TEXT_CACHE::clear();
    int drawn = 0;
    int glyphs = 0;
    for (qreal scale : {10.0, 5.0}) {
        for (size_t f = 0; f < std::size(fonts); ++f) {
            for (size_t t = 0; t < std::size(texts); ++t) {
                const size_t choice = f + t;
                // Rectangles of odd and even widths centre the text half a unit apart.
                const QRect rect(3, 4, scale == 10 ? 81 + static_cast<int>(t) : 150 + static_cast<int>(t), 40);
                const SCENE scenes[] = {
                    {fonts[f], colours[choice % 4], scale, rect, flags[choice % 4], texts[t]},
                    {fonts[f], colours[(choice + 1) % 4], scale, QRect(4 + static_cast<int>(t), 20, 0, 0), 0,
                     texts[t]},
                };
                for (const SCENE& scene : scenes) {
                    const QImage cached = paint(scene, QPoint(static_cast<int>(f), 0), true);
                    const QImage qt = paint(scene, QPoint(static_cast<int>(f), 0), false);
                    EXPECT_TRUE(same_as_qt(scene.font, cached, qt))
                        << scene.text.toStdString() << " in " << scene.font.toString().toStdString() << " scale "
                        << scale << " flags " << scene.flags;
                    ++drawn;
                    glyphs += static_cast<int>(scene.text.simplified().remove(QLatin1Char(' ')).size());
                }
            }
        }
    }
    // Every text has its own image; glyphs are shared between them.
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), drawn);
    EXPECT_GT(KARV_TEXT_CACHE::glyph_image_count(), 0);
    EXPECT_LT(KARV_TEXT_CACHE::glyph_image_count(), glyphs);
}

TEST(TextCache, ALongLineWhoseAdvancesAreNotWholePixelsKeepsItsLastGlyphs)
{
    // DejaVu Sans Mono (fonts-dejavu-core) advances 10.23 px at 12 pt, while a bounding rect adds
    // up whole pixels: the line's last glyph ends pixels past it, and must still be drawn whole.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 12);
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Mono"));
    const int centred = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    const SCENE scenes[] = {
        {font, Qt::black, 5, QRect(3, 4, 153, 40), centred, QStringLiteral("  {flag_7},Wf/j")},
        {font, QColor(200, 0, 0, 128), 5, QRect(3, 4, 160, 40), centred, QStringLiteral("  {flag_7},Wf/j")},
        {font, Qt::black, 10, QRect(2, 4, 0, 0), 0, QStringLiteral("Constant Unsigned Less Than W_pc[3] {flag_12} @%&")},
        {font, Qt::black, 5, QRect(2, 4, 170, 40), TOP_LEFT, QStringLiteral("Registered Event Counter {flag_7},Wf/j")},
    };
    KARV_TEXT_CACHE::clear();
    for (const SCENE& scene : scenes) {
        EXPECT_TRUE(matches_qt(paint(scene, QPoint(), true), paint(scene, QPoint(), false)))
            << scene.text.toStdString() << " scale " << scene.scale;
    }
}

TEST(TextCache, GlyphImagesAreKeptPerFontZoomAndPlaceWithinThePixel)
{
    // Each line adds the glyph images it needs and no more; a key that left out the font, the
    // zoom or the place within the pixel would reuse another glyph's pixels and differ from Qt.
    struct STEP {
        QFont font;
        qreal scale;
        QRect rect;
        QString text;
        int added;
    };
    const STEP steps[] = {
        {courier(), 10, QRect(5, 3, 90, 40), QStringLiteral("W"), 1},
        // Whole pixels away: the same image.
        {courier(), 10, QRect(6, 5, 90, 40), QStringLiteral("W"), 0},
        {courier(true), 10, QRect(5, 3, 90, 40), QStringLiteral("W"), 1},
        {courier(), 5, QRect(5, 3, 90, 40), QStringLiteral("W"), 1},
        // One advance on: another place within the pixel, for W and for the new i.
        {courier(), 10, QRect(5, 3, 90, 40), QStringLiteral("iW"), 2},
        {courier(), 10, QRect(5, 3, 90, 40), QStringLiteral("iiW"), 2},
        {courier(), 10, QRect(25, 9, 90, 40), QStringLiteral("iiW"), 0},
        {sans(), 10, QRect(5, 3, 90, 40), QStringLiteral("W"), 1},
    };
    KARV_TEXT_CACHE::clear();
    for (const STEP& step : steps) {
        const int before = KARV_TEXT_CACHE::glyph_image_count();
        const SCENE scene{step.font, Qt::black, step.scale, step.rect, TOP_LEFT, step.text};
        const QImage cached = paint(scene, QPoint(), true);
        EXPECT_TRUE(same_as_qt(step.font, cached, paint(scene, QPoint(), false)))
            << step.text.toStdString() << " scale " << step.scale;
        EXPECT_EQ(KARV_TEXT_CACHE::glyph_image_count() - before, step.added)
            << step.text.toStdString() << " in " << step.font.toString().toStdString() << " scale " << step.scale;
    }
}

TEST(TextCache, KeepsImagesOnlyForLargeGlyphsOnTheRasterEngine)
{
    KARV_TEXT_CACHE::clear();
    const SCENE small{courier(), Qt::black, 3, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("W_pc[0]")};
    paint(small, QPoint(), true);
    const SCENE blank{courier(), Qt::black, 10, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("      ")};
    paint(blank, QPoint(), true);
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), 0);

    // A recording (as printing is) gets the text itself.
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.scale(10, 10);
        painter.setFont(courier());
        KARV_TEXT_CACHE::draw_text(painter, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("W_pc[0]"));
    }
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), 0);
    QImage played(900, 600, QImage::Format_RGB32);
    played.fill(QColor(255, 250, 240));
    {
        QPainter painter(&played);
        painter.setClipRect(QRect(0, 23, 880, 560));
        picture.play(&painter);
    }
    EXPECT_TRUE(played == paint({courier(), Qt::black, 10, QRect(5, 3, 90, 60), TOP_LEFT, QStringLiteral("W_pc[0]")},
                                QPoint(), false));
}

TEST(TextCache, StaysWithinItsMemoryBound)
{
    KARV_TEXT_CACHE::clear();
    // More distinct zoomed lines, each holding about 0.2 MB of glyph coverage, than the bound
    // holds.
    const int lines = 200;
    for (int i = 0; i < lines; ++i) {
        paint({courier(), Qt::red, 10, QRect(5, 3, 90, 60), TOP_LEFT,
               QStringLiteral("line %1 of more lines than are kept").arg(i, 3)},
              QPoint(), true);
        ASSERT_LE(KARV_TEXT_CACHE::byte_count(), KARV_TEXT_CACHE::MAX_BYTES) << i;
        ASSERT_LE(KARV_TEXT_CACHE::glyph_byte_count(), KARV_TEXT_CACHE::MAX_GLYPH_BYTES) << i;
    }
    EXPECT_GT(KARV_TEXT_CACHE::image_count(), 20);
    EXPECT_LT(KARV_TEXT_CACHE::image_count(), lines);

    // A text whose image alone would take too much is drawn as usual, and looks the same.
    KARV_TEXT_CACHE::clear();
    const SCENE huge{courier(), Qt::red, 10, QRect(5, 3, 90, 60), TOP_LEFT, QString(120, QLatin1Char('W'))};
    EXPECT_TRUE(paint(huge, QPoint(), true) == paint(huge, QPoint(), false));
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), 0);
}

}  // namespace
