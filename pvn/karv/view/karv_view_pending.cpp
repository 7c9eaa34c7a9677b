// Pending: the node grid is built by the setup-and-data-view work; until then it only
// counts its resize handling, which the edit protocol's undo step re-runs, and finds no
// comparison levels, no visible cells and no captured bus values.
#include "view/karv_view.h"

#include "core/karv_internal_error.h"

KARV_VIEW::KARV_VIEW(QWidget* parent, KARV_TX_MANAGER* manager) : QWidget(parent), m_tx_manager(manager)
{
}

KARV_VIEW::~KARV_VIEW() = default;

void KARV_VIEW::resizeEvent(QResizeEvent*)
{
    ++m_resize_count;
}

// Scroll positions come with the grid's scrolling.
void KARV_VIEW::save_scroll_position() {}

// The level columns come with the grid, so no row is found in a comparison yet.
bool KARV_VIEW::find_condition_level(int, int* level, int, int)
{
    KARV_ASSERT_TEXT(level != nullptr, "nLevel != NULL");
    return false;
}

// Without the grid no cell is on screen.
bool KARV_VIEW::get_cell_rect(int, int, QRect*)
{
    return false;
}

// Without the data grid there is no captured bus value to move to.
void KARV_VIEW::find_bus_value(const QString&, bool)
{
}

#include "moc_karv_view.cpp"
