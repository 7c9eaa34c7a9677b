// Design partitions of the open project and the project's incremental-compilation mode.
#pragma once

#include "moxn_partition.h"

#include <map>
#include <memory>
#include <string>

// What the project says about incremental compilation.
class MOXN_PROJECT_INFO {
public:
    // 0 off, 1 partial, 2 full incremental compilation.
    int get_effective_incremental_compilation_mode() const { return m_incremental_mode; }
    void set_effective_incremental_compilation_mode(int mode) { m_incremental_mode = mode; }

private:
    int m_incremental_mode = 0;
};

// The partition map: partitions by id, in ascending id order; entries are never null.
typedef std::map<int, MOXN_PARTITION*> MOXN_PARTITION_MAP;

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

    // The partition whose root is the instance at `short_hpath` ("|": the top), letter
    // case as the design says; null when that instance roots no partition.
    MOXN_PARTITION* get_partition_by_short_hpath(const std::string& short_hpath) const;

    // The modify bracket: netlist types change only inside it. Brackets do not nest
    // (a second begin fails), an end without a begin fails; the flag is ignored.
    bool begin_modify();
    bool end_modify(bool = false);
    bool is_modifying() const { return m_modifying; }

    MOXN_PARTITION_MAP::const_iterator get_partition_map_begin_iter() const { return m_by_id.begin(); }
    MOXN_PARTITION_MAP::const_iterator get_partition_map_end_iter() const { return m_by_id.end(); }

    // ---- the host (glendo)
    void set_case_sensitive(bool case_sensitive) { m_case_sensitive = case_sensitive; }
    // Null when the id or the path is taken already.
    MOXN_PARTITION* add_partition(int id, const std::string& short_hpath, int partition_type, int netlist_type,
                                  bool refuse_change);

private:
    std::string key_of(const std::string& path) const;

    MOXN_PROJECT_INFO* m_project_info = nullptr;
    bool m_case_sensitive = true;
    bool m_modifying = false;
    std::map<int, std::unique_ptr<MOXN_PARTITION>> m_partitions;
    MOXN_PARTITION_MAP m_by_id;
    std::map<std::string, MOXN_PARTITION*> m_by_path;
};
