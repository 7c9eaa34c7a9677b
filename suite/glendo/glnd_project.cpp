#include "glnd_project.h"

#include "fio_quote.h"
#include "glnd_reader.h"
#include "harw_manager.h"
#include "moxn_partition_manager.h"
#include "wikl_manager.h"
#include "yelmo.h"

#include <memory>

namespace {
bool g_open = false;
std::unique_ptr<MOXN_PROJECT_INFO> g_project_info;
std::unique_ptr<MOXN_PARTITION_MANAGER> g_partitions;
}  // namespace

bool glnd_open_project(const std::string& path, std::string* error)
{
    GLND_PROJECT_DESC desc;
    if (!GLND_READER::read_project(path, &desc, error))
        return false;
    // A view's error also names the project member that names the view, so that a
    // missing or unreadable view file is traced to its place in the project.
    const auto read_view = [&](const std::string& file, bool post_fitting_view, const char* member) {
        std::shared_ptr<CRAN_NAMESPACE> view = GLND_READER::read_view(file, desc, post_fitting_view, error);
        if (!view && error)
            *error += " (named by " + fio_quoted_file(path, "") + ": $." + member + ")";
        return view;
    };
    std::shared_ptr<CRAN_NAMESPACE> pre_synthesis;
    std::shared_ptr<CRAN_NAMESPACE> post_fitting;
    if (!desc.pre_synthesis_view.empty() &&
        !(pre_synthesis = read_view(desc.pre_synthesis_view, false, "pre_synthesis_view")))
        return false;
    if (!desc.post_fitting_view.empty() &&
        !(post_fitting = read_view(desc.post_fitting_view, true, "post_fitting_view")))
        return false;

    auto info = std::make_unique<MOXN_PROJECT_INFO>();
    info->set_effective_incremental_compilation_mode(desc.incremental_mode);
    auto partitions = std::make_unique<MOXN_PARTITION_MANAGER>();
    partitions->set_case_sensitive(desc.case_sensitive);
    partitions->set_project_info(info.get());
    for (const GLND_PARTITION_DESC& p : desc.partitions)
        partitions->add_partition(p.id, p.path, p.type, p.netlist, p.refuse_change);

    // Every file is read: only now does the open project give way, so that a file that is
    // no project, or names views that do not read, leaves it open.
    glnd_close_project();
    if (!harw_open_project(desc.folder)) {
        if (error)
            *error = fio_quoted_file(path, "") + ": cannot open the project folder";
        return false;
    }
    for (const auto& assignment : desc.assignments)
        HARW_MANAGER::get_harw_manager()->raw_assignments()[assignment.first].set_value(assignment.second);
    WIKL_MANAGER::get_wikl_manager(0)->set_design(desc.revision, pre_synthesis, post_fitting);
    g_project_info = std::move(info);
    g_partitions = std::move(partitions);
    MOXN_PARTITION_MANAGER::set_instance(g_partitions.get());
    gen_set_db_dir_path_string(desc.db_dir);
    gen_set_is_glnd(desc.glnd_flow);
    g_open = true;
    return true;
}

void glnd_close_project()
{
    if (!g_open)
        return;
    g_open = false;
    WIKL_MANAGER::get_wikl_manager(0)->clear_design();
    MOXN_PARTITION_MANAGER::set_instance(nullptr);
    g_partitions.reset();
    g_project_info.reset();
    harw_close_project();
    gen_set_db_dir_path_string(std::string());
    gen_set_is_glnd(false);
}

GLND_WIKL_MANAGER* glnd_get_glnd_wikl_manager()
{
    static GLND_WIKL_MANAGER manager;
    return &manager;
}
