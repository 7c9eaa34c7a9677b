// Pending: the pane and tab layout is built by the main-window work; until then the
// layout holds no instance tabs.
#include "karv_layout_widget.h"

KARV_LAYOUT_WIDGET::KARV_LAYOUT_WIDGET(QWidget* parent) : QWidget(parent)
{
}

KARV_LAYOUT_WIDGET::~KARV_LAYOUT_WIDGET() = default;

QTabWidget* KARV_LAYOUT_WIDGET::get_data_setup_tab_widget(int)
{
    return nullptr;
}

KARV_VIEW* KARV_LAYOUT_WIDGET::get_view() const
{
    return nullptr;
}

// No panes yet, so no pane state to store or restore.
bool KARV_LAYOUT_WIDGET::save_layout_state()
{
    return true;
}

bool KARV_LAYOUT_WIDGET::restore_layout_state()
{
    return true;
}

#include "moc_karv_layout_widget.cpp"
