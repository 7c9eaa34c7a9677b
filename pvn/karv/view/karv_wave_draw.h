// Drawing the waveform painters share: lines gathered per pen and drawn in one batch, and
// value texts drawn only where they fit. On a 32-bit image both take a faster path that
// draws the same pixels (thin lines as pixel runs, short ASCII texts from a glyph table).
#pragma once

#include <QFont>
#include <QLine>
#include <QPen>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// One batch of lines per pen, drawn with one call.
struct KARV_LINE_BATCH {
    QPen pen;
    std::vector<QLine> lines;
    // One pen draws a union: a line just drawn again (as columns of many changes repeat
    // their edges) adds no pixel.
    void add(const QPoint& a, const QPoint& b)
    {
        const QLine line(a, b);
        const size_t n = lines.size();
        for (size_t i = n > 4 ? n - 4 : 0; i < n; ++i) {
            if (lines[i] == line) {
                return;
            }
        }
        lines.push_back(line);
    }
    void draw(QPainter* painter) const;
};

// The font, or a smaller size of it, whose letters, digits and underscore fit `rows` pixel
// rows from the top of the tallest to the bottom of the lowest (not below 6 pixels).
QFont karv_font_fitting_rows(const QFont& font, int rows);

struct KARV_WAVE_TEXT {
    QRect rect;
    QString text;
    QPen pen;
};

// Each text centred in its rectangle, only when its bounding width is below the
// rectangle's (never elided); moved up or down so that its ink stays inside the rectangle,
// and cut at the top where it is taller.
void karv_draw_fitting_texts(QPainter* painter, const std::vector<KARV_WAVE_TEXT>& texts);
