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

#include "moc_karv_layout_widget.cpp"
