// Pending: the hierarchy display pane is built by later work; until then the layout
// holds this named stand-in.
#include "karv_hierarchy_widget.h"

#include "karv_frame_wnd.h"
#include "karv_pending_pane.h"
#include "karv_tx_manager.h"

KARV_HIERARCHY_WIDGET::KARV_HIERARCHY_WIDGET(QWidget* parent, int, KARV_FRAME_WND* frame) : QFrame(parent)
{
    karv_build_pending_pane(this, QStringLiteral("Hierarchy Display"),
                            frame->get_tx_manager()->get_action(MALQ_ACTION_HIERARCHY_PANE));
}

// Nothing is unchecked yet, so no row is hidden.
bool KARV_HIERARCHY_WIDGET::find_item(const QString&, QStandardItem*)
{
    return false;
}

#include "moc_karv_hierarchy_widget.cpp"
