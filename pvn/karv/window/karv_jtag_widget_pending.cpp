// Pending: the jtag chain configuration pane is built by later work; until then the layout
// holds this named stand-in.
#include "window/karv_jtag_widget.h"

#include "window/karv_pending_pane.h"

KARV_JTAG_WIDGET::KARV_JTAG_WIDGET(QWidget* parent, KARV_FRAME_WND*) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("JTAG Chain Configuration"));
}

#include "moc_karv_jtag_widget.cpp"
