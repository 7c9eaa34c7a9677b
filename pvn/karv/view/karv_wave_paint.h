// The waveform painters proper: they draw one row's walk (karv_wave_columns.h) into a
// content rectangle, gathering lines and rectangles per pen and drawing each batch once.
// They read nothing else, so a test can draw a walk of every sample and a walk of columns
// and compare the pictures.
#pragma once

#include <QColor>
#include <QPen>
#include <QRect>
#include <QString>
#include <functional>

#include "view/karv_wave_columns.h"

class QPainter;

// The pens of one row: the selected look while the view has focus replaces the colours.
struct KARV_WAVE_PENS {
    QPen high;
    QPen low;
    QColor line;            // bus outline and charts
    QPen text_change;       // value text of a region ending at a change
    QPen text_end;          // ... at a gap or the range end
    QPen text_failed;       // a value that could not be formatted
    QColor zero;            // zero line of the signed charts
};

// The pens of 7.112's table for a row.
KARV_WAVE_PENS karv_wave_pens(bool selected_with_focus);

// Bit waveform. value_column: the walk is the three-sample window and the level's text is
// written across the cell.
bool karv_paint_bit_walk(QPainter* painter, const KARV_WAVE_WALK& walk, const QRect& content,
                         const KARV_WAVE_PENS& pens, bool value_column, double px);

// The text of element e of the walk; false when it could not be formatted.
using KARV_WAVE_FORMAT = std::function<bool(int element, QString* text)>;

bool karv_paint_bus_walk(QPainter* painter, const KARV_WAVE_WALK& walk, const QRect& content,
                         const KARV_WAVE_PENS& pens, double px, bool selected_with_focus,
                         const KARV_WAVE_FORMAT& format);

enum KARV_CHART_KIND { KARV_UNSIGNED_BARS, KARV_UNSIGNED_LINE, KARV_SIGNED_BARS, KARV_SIGNED_LINE };

// members <= 25, row 0 of the walk the most significant.
bool karv_paint_chart_walk(QPainter* painter, const KARV_WAVE_WALK& walk, const QRect& content,
                           const KARV_WAVE_PENS& pens, double px, KARV_CHART_KIND kind);
