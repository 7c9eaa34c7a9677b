// Pending: the state flow pane is built by later work; until then the layout
// holds this named stand-in.
#include "karv_state_widget.h"

#include "karv_pending_pane.h"

KARV_STATE_WIDGET::KARV_STATE_WIDGET(QWidget* parent, int, KARV_FRAME_WND*) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("State Flow"));
}

#include "moc_karv_state_widget.cpp"
