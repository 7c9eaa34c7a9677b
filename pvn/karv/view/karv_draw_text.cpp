/*
 * Measures text with the painter's or device's font metrics, to decide whether it is drawn, where
 * its label box lies and how far its font must shrink.
 */
#include "view/karv_draw_text.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QString>

void karv_set_bold(QPainter* painter, bool bold)
{
    QFont font = painter->font();
    font.setWeight(bold ? 75 : 50);
    painter->setFont(font);
}

void karv_draw_text_if_fits(QPainter* painter, const QRect& cell, int flags, const QString& text)
{
    if (painter->fontMetrics().boundingRect(text).width() <= cell.width()) {
        painter->drawText(cell, flags, text);
    }
}

QRect& karv_get_label_rect(QRect& out, QPainter* painter, const QRect& cell, const QString& text, int x)
{
    // In a cell spanning 0 to 99, a text 38 wide at x 95 gets a box 40 wide from 75 to 114, which
    // then moves left to 60 to 99.
    const int width = painter->fontMetrics().boundingRect(text).width() + 2;
    out = QRect(x - width / 2, cell.top(), width, cell.height());
    if (out.right() > cell.right()) {
        out.moveRight(cell.right());
    } else if (out.left() < cell.left()) {
        out.moveLeft(cell.left());
    }
    // A box wider than the cell still sticks out after the move, so it is cut here.
    out &= cell;
    return out;
}

std::optional<QFont> karv_fitting_font(const QFont& font, qreal height, QPaintDevice* device)
{
    QFont fitted = font;
    // A font sized in pixels reports a point size of -1, so the resolved size is used instead.
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    for (qreal points = size; points >= MIN_FITTING_POINTS; points -= 0.5) {
        fitted.setPointSizeF(points);
        if (QFontMetricsF(fitted, device).height() <= height) {
            return fitted;
        }
    }
    return std::nullopt;
}

QRect karv_print_text_band(const QRect& content)
{
    return content.translated(0, -1);
}

std::optional<QFont> karv_print_text_font(const QFont& font, qreal band_height, QPaintDevice* device)
{
    return karv_fitting_font(font, band_height - 2, device);
}
