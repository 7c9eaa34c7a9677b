// The window's print command: the view prints onto the frame's printer.
#include "core/karv_internal_error.h"
#include "view/karv_view.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

void KARV_FRAME_WND::on_print_file()
{
    KARV_VIEW* view = m_layout_widget != nullptr ? m_layout_widget->get_view() : nullptr;
    QPrinter* printer = get_printer();
    KARV_ASSERT_TEXT(view != nullptr && printer != nullptr,
                     "(this->m_layout_widget->get_view() != NULL) && (get_printer() != NULL)");
    view->on_print(printer);
}
