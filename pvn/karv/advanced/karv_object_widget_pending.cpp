// Pending: the canvas's mouse, keyboard and drop handling, its editing commands and their
// action states, the properties dialog, rename, locate and find come with later work.
// Until then the canvas takes the focus on a click, keeps the press position, shows its
// tool tips and offers its context menu; the commands change nothing.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "advanced/karv_object_widget.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"

void KARV_OBJECT_WIDGET::mousePressEvent(QMouseEvent* event)
{
    m_press_position = event->pos();
    QWidget::mousePressEvent(event);
}

void KARV_OBJECT_WIDGET::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void KARV_OBJECT_WIDGET::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void KARV_OBJECT_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
    if (m_objects) {
        setToolTip(tool_tip_at(event->pos()));
    }
    QWidget::mouseMoveEvent(event);
}

void KARV_OBJECT_WIDGET::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
}

void KARV_OBJECT_WIDGET::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void KARV_OBJECT_WIDGET::dragEnterEvent(QDragEnterEvent* event)
{
    QWidget::dragEnterEvent(event);
}

void KARV_OBJECT_WIDGET::dragMoveEvent(QDragMoveEvent* event)
{
    QWidget::dragMoveEvent(event);
}

void KARV_OBJECT_WIDGET::dropEvent(QDropEvent* event)
{
    QWidget::dropEvent(event);
}

KARV_OBJECT* KARV_OBJECT_WIDGET::insert_width_adapter(KARV_OBJECT*, KARV_OBJECT*, KARV_OBJECT* adapter)
{
    return adapter;
}

void KARV_OBJECT_WIDGET::update_object_action_states() {}

void KARV_OBJECT_WIDGET::context_menu(const QPoint& point)
{
    if (!m_manager) {
        return;
    }
    m_manager->get_action(MALQ_ACTION_ARRANGE_ALL_OBJECTS)->setEnabled(true);
    m_context_menu->popup(mapToGlobal(point));
}

void KARV_OBJECT_WIDGET::on_edit_cut() {}
void KARV_OBJECT_WIDGET::on_edit_copy() {}
void KARV_OBJECT_WIDGET::on_edit_paste() {}
void KARV_OBJECT_WIDGET::on_edit_delete() {}
void KARV_OBJECT_WIDGET::on_edit_select_all() {}
void KARV_OBJECT_WIDGET::on_update_locate() {}
void KARV_OBJECT_WIDGET::on_locate_design_file() {}
void KARV_OBJECT_WIDGET::on_locate_triggered(CLSID) {}
void KARV_OBJECT_WIDGET::on_rename() {}
void KARV_OBJECT_WIDGET::on_detach() {}
void KARV_OBJECT_WIDGET::on_insert() {}
void KARV_OBJECT_WIDGET::on_remove() {}
void KARV_OBJECT_WIDGET::on_append() {}
void KARV_OBJECT_WIDGET::on_move_up() {}
void KARV_OBJECT_WIDGET::on_move_down() {}
void KARV_OBJECT_WIDGET::on_collapse() {}
void KARV_OBJECT_WIDGET::on_expand() {}
void KARV_OBJECT_WIDGET::on_properties() {}
void KARV_OBJECT_WIDGET::on_edit_find() {}
void KARV_OBJECT_WIDGET::on_edit_find_next() {}
