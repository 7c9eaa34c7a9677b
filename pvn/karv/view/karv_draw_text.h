// Text helpers of the grid's painters.
#pragma once

#include <QtGlobal>
#include <optional>

class QFont;
class QPaintDevice;
class QPainter;

// Makes the painter's font bold (weight 75) or normal (weight 50).
void karv_set_bold(QPainter* painter, bool bold);

class QRect;
class QString;

// Draws the text into the cell only when its bounding width does not exceed the cell's.
void karv_draw_text_if_fits(QPainter* painter, const QRect& cell, int flags, const QString& text);
// The label box of a text centred on x: its bounding width + 2, the cell's height, moved
// inside the cell where it sticks out, then clipped to the cell.
QRect& karv_get_label_rect(QRect& out, QPainter* painter, const QRect& cell, const QString& text, int x);

// The font, or the largest smaller one in half points, whose line is no taller than height
// on the device; none when not even MIN_FITTING_POINTS is. A printed text (a ruler's label,
// a row's cells) takes it so that its line stays between its cell's lines.
constexpr qreal MIN_FITTING_POINTS = 4;
std::optional<QFont> karv_fitting_font(const QFont& font, qreal height, QPaintDevice* device);
// Where a printed cell's text stands: its content (two units inside a frame whose bottom line
// lies a unit in) moved a unit up, midway between the frame's lines.
QRect karv_print_text_band(const QRect& content);
// The font of a printed text standing midway in a band of that height between two lines: its
// line two units shorter (karv_fitting_font), so that no descender or underscore touches them.
std::optional<QFont> karv_print_text_font(const QFont& font, qreal band_height, QPaintDevice* device);
