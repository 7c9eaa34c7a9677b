/*
 * Both directions run the view's resize handling first and set its m_resized_by_undo mark after
 * it; both report success even without a view.
 */
#include "view/wend_tx_undo_action_resize_event.h"

#include "view/karv_view.h"

WEND_TX_UNDO_ACTION_RESIZE_EVENT::WEND_TX_UNDO_ACTION_RESIZE_EVENT(KARV_VIEW* view) : m_view(view)
{
}

WEND_TX_UNDO_ACTION_RESIZE_EVENT::~WEND_TX_UNDO_ACTION_RESIZE_EVENT() = default;

bool WEND_TX_UNDO_ACTION_RESIZE_EVENT::undo()
{
    if (m_view) {
        m_view->resizeEvent(nullptr);
        m_view->m_resized_by_undo = true;
    }
    return true;
}

bool WEND_TX_UNDO_ACTION_RESIZE_EVENT::redo()
{
    return undo();
}
