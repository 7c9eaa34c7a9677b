// Zoomed canvas text drawn from kept images: the same pixels as Qt's own drawText, wherever
// the text moves, wide texts drawn in columns included, kept only where it pays and within
// its memory bound.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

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
            EXPECT_TRUE(paint(scene, shift, true) == paint(scene, shift, false))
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
                EXPECT_TRUE(paint(scene, QPoint(shift, shift % 3), true) == paint(scene, QPoint(shift, shift % 3), false))
                    << font.family().toStdString() << " scale " << scale << " shift " << shift;
            }
        }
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
    // More distinct zoomed lines, each of about 3 MB, than the bound holds.
    for (int i = 0; i < 14; ++i) {
        paint({courier(), Qt::red, 10, QRect(5, 3, 90, 60), TOP_LEFT,
               QStringLiteral("line %1 of more lines than are kept").arg(i, 3)},
              QPoint(), true);
        ASSERT_LE(KARV_TEXT_CACHE::byte_count(), KARV_TEXT_CACHE::MAX_BYTES) << i;
    }
    EXPECT_GT(KARV_TEXT_CACHE::image_count(), 5);
    EXPECT_LT(KARV_TEXT_CACHE::image_count(), 14);

    // A text whose image alone would take too much is drawn as usual, and looks the same.
    KARV_TEXT_CACHE::clear();
    const SCENE huge{courier(), Qt::red, 10, QRect(5, 3, 90, 60), TOP_LEFT, QString(120, QLatin1Char('W'))};
    EXPECT_TRUE(paint(huge, QPoint(), true) == paint(huge, QPoint(), false));
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), 0);
}

}  // namespace
