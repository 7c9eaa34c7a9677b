// The window's side of the services its panes, dialogs and grid ask of it.
#include "window/karv_frame_wnd.h"

#include <QLabel>
#include <QStatusBar>

#include "core/karv_tx_manager.h"
#include "window/karv_layout_widget.h"
#include "pvnq_status_field.h"

KARV_FRAME_SERVICES* karv_frame_services(KARV_FRAME_WND* frame)
{
    return frame;
}

QWidget* KARV_FRAME_WND::get_frame_widget()
{
    return this;
}

bool KARV_FRAME_WND::is_main_window() const
{
    return RILT_FRAME_WND::is_main_window();
}

MALQ_LOCATE_MENU* KARV_FRAME_WND::get_locate_menu() const
{
    return RILT_FRAME_WND::get_locate_menu();
}

int KARV_FRAME_WND::get_bus_display_format_fixed_count() const
{
    return m_bus_display_format_fixed_count;
}

bool KARV_FRAME_WND::has_layout() const
{
    return m_layout_widget != nullptr;
}

QTabWidget* KARV_FRAME_WND::get_data_setup_tab_widget(int instance_index)
{
    return m_layout_widget != nullptr ? m_layout_widget->get_data_setup_tab_widget(instance_index) : nullptr;
}

KARV_OBJECT_WIDGET* KARV_FRAME_WND::get_object_widget() const
{
    return m_layout_widget != nullptr ? m_layout_widget->get_object_widget() : nullptr;
}

KARV_HIERARCHY_WIDGET* KARV_FRAME_WND::get_hierarchy_widget()
{
    return m_layout_widget != nullptr ? m_layout_widget->get_hierarchy_widget() : nullptr;
}

void KARV_FRAME_WND::update_layout(QObject* sender, int hint)
{
    // The manager's layout: the internal error it raises when there is none stays.
    m_tx_manager->get_layout_widget()->on_update(sender, hint);
}

void KARV_FRAME_WND::set_status_text(const QString& text)
{
    if (m_status_text == nullptr) {
        if (text.isEmpty()) {
            return;
        }
        // It may name instances: a long name shows what fits and never widens the window.
        m_status_text = new PVNQ_STATUS_FIELD(this);
        m_status_text->show_as_label();
        statusBar()->addWidget(m_status_text, 1);
    }
    m_status_text->set_status_text(text);
}
