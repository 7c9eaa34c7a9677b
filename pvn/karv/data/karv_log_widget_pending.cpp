// Pending: the data log pane is built by later work; until then the layout
// holds this named stand-in.
#include "data/karv_log_widget.h"

#include "window/karv_frame_wnd.h"
#include "window/karv_pending_pane.h"
#include "core/karv_tx_manager.h"

KARV_LOG_WIDGET::KARV_LOG_WIDGET(QWidget* parent, int, KARV_FRAME_WND* frame) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("Data Log"), frame->get_tx_manager()->get_action(MALQ_ACTION_DATA_LOG_PANE));
}

#include "moc_karv_log_widget.cpp"
