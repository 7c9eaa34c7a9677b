// Pending: the canvas's painting, editing and undo come with the canvas work. Until then
// it is a plain widget that knows its manager, so that objects can ask which view they
// are shown in.
#include "advanced/karv_object_widget.h"

KARV_OBJECT_WIDGET::KARV_OBJECT_WIDGET(QWidget* parent, KARV_TX_MANAGER* manager) : QWidget(parent), m_manager(manager)
{
}

KARV_OBJECT_WIDGET::~KARV_OBJECT_WIDGET() = default;

bool KARV_OBJECT_WIDGET::is_moving_objects() const
{
    return false;
}

void KARV_OBJECT_WIDGET::on_update(QObject*, int) {}
