// Pending: the resources pane is built by later work; until then the layout
// holds this named stand-in.
#include "karv_resources_widget.h"

#include "karv_pending_pane.h"

KARV_RESOURCES_WIDGET::KARV_RESOURCES_WIDGET(QWidget* parent, int, KARV_FRAME_WND*) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("Resources"));
}

#include "moc_karv_resources_widget.cpp"
