// Pending: the acquisition commands and the status hand-off of the Instance Manager pane
// come with the acquisition work; until then the buttons do nothing and events pass on.
#include "window/karv_instance_widget.h"

void KARV_INSTANCE_WIDGET::on_tools_data() {}
void KARV_INSTANCE_WIDGET::on_tools_go() {}
void KARV_INSTANCE_WIDGET::on_tools_repeat() {}
void KARV_INSTANCE_WIDGET::on_tools_stop() {}

bool KARV_INSTANCE_WIDGET::event(QEvent* e)
{
    return QFrame::event(e);
}

#include "moc_karv_instance_widget.cpp"
