// Pending: the object library pane is built by later work; until then the layout
// holds this named stand-in.
#include "advanced/karv_operator_widget.h"

#include "window/karv_pending_pane.h"

KARV_OPERATOR_WIDGET::KARV_OPERATOR_WIDGET(QWidget* parent) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("Object Library"));
}

#include "moc_karv_operator_widget.cpp"
