/*
 * Lets the find engine search and select one node row. The name is looked up by row number on each
 * get_text call, so it follows the current node list; m_text holds the bytes behind the returned
 * pointer.
 */
#include "view/karv_find_target.h"

#include <QString>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"

KARV_FIND_TARGET::KARV_FIND_TARGET(KARV_FRAME_WND* frame, KARV_VIEW* view, int node)
    : m_frame(frame), m_view(view), m_node(node)
{
}

KARV_FIND_TARGET::~KARV_FIND_TARGET() = default;

const char* KARV_FIND_TARGET::get_text()
{
    QString name;
    karv_frame_services(m_frame)->get_tx_manager()->get_node(m_node, nullptr, &name, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, 0, nullptr);
    m_text = name.toLocal8Bit();
    return m_text.constData();
}

void KARV_FIND_TARGET::select()
{
    m_view->show_node(m_node);
}
