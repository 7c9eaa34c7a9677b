#include "rilt_frame_wnd.h"

#include <QMenu>
#include <QMenuBar>

#include "fio.h"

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

bool RILT_FRAME_WND::open_file(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    m_file_path = path;
    return true;
}

bool RILT_FRAME_WND::save_file(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    m_file_path = path;
    return true;
}

bool RILT_FRAME_WND::save_as(const FIO_PATH& path)
{
    const std::string target = path.is_empty() ? m_file_path.toStdString() : path.get_string();
    if (target.empty()) {
        return false;
    }
    return save_file(QString::fromStdString(FIO_PATH(target).get_full_path()));
}

bool RILT_FRAME_WND::save_modified(bool)
{
    if (!isWindowModified()) {
        return true;
    }
    return !m_file_path.isEmpty() && save_file(m_file_path);
}
