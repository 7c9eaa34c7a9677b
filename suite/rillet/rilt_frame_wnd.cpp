#include "rilt_frame_wnd.h"

#include <QMenu>
#include <QMenuBar>

RILT_FRAME_WND::RILT_FRAME_WND(RILT_FRAME_INFO* frame_info, unsigned state, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_frame_info(frame_info), m_state(state)
{
    m_view_menu = menuBar()->addMenu(QStringLiteral("&View"));
}

RILT_FRAME_WND::~RILT_FRAME_WND() = default;

bool RILT_FRAME_WND::is_main_window() const
{
    return (m_state & RILT_FW_STATE_MAIN_WINDOW) != 0;
}

void RILT_FRAME_WND::modified()
{
    ++m_modified_count;
}
