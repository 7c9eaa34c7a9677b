// Pending: the state diagram pane is built by later work; until then the layout
// holds this named stand-in.
#include "karv_diagram_widget.h"

#include "karv_pending_pane.h"

KARV_DIAGRAM_WIDGET::KARV_DIAGRAM_WIDGET(QWidget* parent, int, KARV_FRAME_WND*) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("State Diagram"));
}

#include "moc_karv_diagram_widget.cpp"
