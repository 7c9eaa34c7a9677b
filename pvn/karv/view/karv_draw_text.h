// Text helpers of the grid's painters.
#pragma once

class QPainter;

// Makes the painter's font bold (weight 75) or normal (weight 50).
void karv_set_bold(QPainter* painter, bool bold);
