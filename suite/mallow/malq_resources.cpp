#include "malq_resources.h"

QIcon malq_get_icon(int)
{
    return QIcon();
}

QCursor malq_get_cursor(int)
{
    return QCursor(Qt::ArrowCursor);
}
