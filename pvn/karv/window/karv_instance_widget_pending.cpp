// Pending: the instance manager pane is built by later work; until then the layout
// holds this named stand-in.
#include "window/karv_instance_widget.h"

#include "window/karv_pending_pane.h"

KARV_INSTANCE_WIDGET::KARV_INSTANCE_WIDGET(QWidget* parent, KARV_FRAME_WND*) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("Instance Manager"));
}

void KARV_INSTANCE_WIDGET::on_sel_change_instance_tab(int) {}

#include "moc_karv_instance_widget.cpp"
