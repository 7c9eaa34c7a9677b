#include "view/karv_draw_text.h"

#include <QFont>
#include <QPainter>

void karv_set_bold(QPainter* painter, bool bold)
{
    QFont font = painter->font();
    font.setWeight(bold ? 75 : 50);
    painter->setFont(font);
}
