// Text helpers of the grid's painters.
#pragma once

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
