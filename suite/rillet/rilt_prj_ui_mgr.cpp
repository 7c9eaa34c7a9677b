/*
 * Holds one process-wide manager pointer and hands it back as it was last set, without taking
 * ownership.
 */
#include "rilt_prj_ui_mgr.h"

namespace {
RILT_PRJ_UI_MGR* g_prj_ui_mgr = nullptr;
}

RILT_PRJ_UI_MGR* RILT_PRJ_UI_MGR::get_prj_ui_mgr()
{
    return g_prj_ui_mgr;
}

void RILT_PRJ_UI_MGR::set_prj_ui_mgr(RILT_PRJ_UI_MGR* mgr)
{
    g_prj_ui_mgr = mgr;
}

void RILT_PRJ_UI_MGR::open_project(const QString& top_entity)
{
    m_project_open = true;
    m_top_entity = top_entity;
}
