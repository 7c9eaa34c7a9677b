// Design partitions of the open project and the project's incremental-compilation mode.
#pragma once

// What the project says about incremental compilation.
class MOXN_PROJECT_INFO {
public:
    // 0 off, 1 partial, 2 full incremental compilation.
    int get_effective_incremental_compilation_mode() const { return m_incremental_mode; }
    void set_effective_incremental_compilation_mode(int mode) { m_incremental_mode = mode; }

private:
    int m_incremental_mode = 0;
};

class MOXN_PARTITION_MANAGER {
public:
    // The partition manager of a project (0: the open one); null when no project with
    // partitions is open. The two flags (create, reload) are not supported and ignored.
    static MOXN_PARTITION_MANAGER* get_instance(int project, bool create, bool reload);
    // Installs the manager of the open project; null removes it (project closed).
    static void set_instance(MOXN_PARTITION_MANAGER* manager);

    // The project information; null while the project has none.
    MOXN_PROJECT_INFO* get_project_info() const { return m_project_info; }
    void set_project_info(MOXN_PROJECT_INFO* info) { m_project_info = info; }

private:
    MOXN_PROJECT_INFO* m_project_info = nullptr;
};
