// Pending: the view's members that later work builds. Each answers the least: nothing
// happens, menu states say "not available", and painting draws nothing.
#include <QEvent>
#include <QPainter>

#include "core/karv_internal_error.h"
#include "view/karv_view.h"

void KARV_VIEW::on_print(QPrinter*) {}
