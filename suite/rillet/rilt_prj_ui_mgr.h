// The shell's project user-interface manager: the open project and its top-level entity.
#pragma once

#include <QString>

class RILT_PRJ_UI_MGR {
public:
    // The process-wide manager; null while the shell runs without project support.
    static RILT_PRJ_UI_MGR* get_prj_ui_mgr();
    // Installs the process-wide manager (the shell does this at start-up); null removes it.
    static void set_prj_ui_mgr(RILT_PRJ_UI_MGR* mgr);

    // The top-level design entity of the open project; empty without a project.
    QString get_top_entity_name() const { return m_project_open ? m_top_entity : QString(); }

    void open_project(const QString& top_entity);
    bool project_is_open() const { return m_project_open; }

private:
    bool m_project_open = false;
    QString m_top_entity;
};
