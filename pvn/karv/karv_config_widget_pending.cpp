// Pending: the signal configuration pane is built by later work; until then the layout
// holds this named stand-in.
#include "karv_config_widget.h"

#include "karv_frame_wnd.h"
#include "karv_pending_pane.h"
#include "karv_tx_manager.h"

KARV_CONFIG_WIDGET::KARV_CONFIG_WIDGET(QWidget* parent, int, KARV_FRAME_WND* frame) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("Signal Configuration"),
                            frame->get_tx_manager()->get_action(MALQ_ACTION_CONFIG_PANE));
}

#include "moc_karv_config_widget.cpp"
