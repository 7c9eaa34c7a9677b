// Pending: the editor window is built by the main-window work. Until then it only
// creates and owns its manager, as the manager and its tests need.
#include "karv_frame_wnd.h"

#include "karv_tx_manager.h"

KARV_FRAME_WND::KARV_FRAME_WND(RILT_FRAME_INFO* frame_info, unsigned state, QWidget* parent, Qt::WindowFlags flags)
    : RILT_FRAME_WND(frame_info, state, parent, flags)
{
    m_tx_manager = new KARV_TX_MANAGER(this);
}

KARV_FRAME_WND::~KARV_FRAME_WND()
{
    m_tx_manager->close_document();
    delete m_tx_manager;
    m_tx_manager = nullptr;
}

void KARV_FRAME_WND::on_update(QObject*, int)
{
}

#include "moc_karv_frame_wnd.cpp"
