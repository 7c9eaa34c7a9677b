// Pending: the node grid is built by the setup-and-data-view work; until then it only
// counts its resize handling, which the edit protocol's undo step re-runs.
#include "karv_view.h"

KARV_VIEW::KARV_VIEW(QWidget* parent, KARV_TX_MANAGER* manager) : QWidget(parent), m_tx_manager(manager)
{
}

KARV_VIEW::~KARV_VIEW() = default;

void KARV_VIEW::resizeEvent(QResizeEvent*)
{
    ++m_resize_count;
}

#include "moc_karv_view.cpp"
