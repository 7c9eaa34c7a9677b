// Locating the selected node in the suite's other tools, the device check that follows the
// project's assignments, the lock-mode commands and whether the table may be edited.
#include <QAction>
#include <memory>

#include "core/karv_borrowed_namespace.h"
#include "core/karv_tx_manager.h"
#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "harw_manager.h"
#include "malq_locate_menu.h"
#include "pellow_location.h"
#include "plinth.h"
#include "rilt_locate.h"
#include "rilt_prj_ui_mgr.h"
#include "view/karv_view.h"
#include "wend_tx_session.h"
#include "wikl_manager.h"
#include "core/karv_frame_services.h"
#include "yelmo.h"

namespace {
// The node table borrows the post-fitting view from the manager of key 0.
class BORROWED_NAMESPACE : public KARV_BORROWED_NAMESPACE {
public:
    explicit BORROWED_NAMESPACE(const char* client)
        : KARV_BORROWED_NAMESPACE(WIKL_MANAGER::get_wikl_manager(0), client, 0)
    {
    }
};
}  // namespace

// The first selected node of the list that is no group head; -1 when there is none.
int KARV_VIEW::find_node_to_locate(const char*, QString* name)
{
    // Looks at the first 4096 rows at most; a selection further down is not found.
    const int count = std::min(get_node_row_count(), 4096);
    for (int node = 0; node < count; ++node) {
        if (m_tx_manager->get_node_selection_status(node) && !is_group_head(node)) {
            // Only the name is asked for. It is written only when a node is found, so callers go
            // by the returned index.
            m_tx_manager->get_node(node, nullptr, name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
            return node;
        }
    }
    return -1;
}

// Enables the locate actions only when one row alone is selected, a project is open and the
// borrowed namespace knows the node's name. It does nothing unless the context menu is open.
void KARV_VIEW::on_update_locate()
{
    KARV_ASSERT_TEXT(this->m_frame_wnd != NULL, "this->m_frame_wnd != NULL");
    if (!m_context_menu_open) {
        return;
    }
    QString name;
    const int node = find_node_to_locate("KARV_VIEW::on_update_locate", &name);
    bool found = false;
    if (node >= 0) {
        BORROWED_NAMESPACE borrowed("KARV_VIEW::on_update_locate");
        // The borrowing object ends with this block, before the project manager and the menu are
        // used; only the yes or no is kept.
        found = borrowed.get() != nullptr && borrowed.get()->get_instance_name(name.toStdString()) != nullptr;
    }
    RILT_PRJ_UI_MGR* project_ui_mgr = RILT_PRJ_UI_MGR::get_prj_ui_mgr();
    KARV_ASSERT_TEXT(project_ui_mgr != NULL, "project_ui_mgr != NULL");
    // The count includes group heads, which the search skips: a head and one of its members make
    // two, so nothing is enabled.
    const bool possible = project_ui_mgr->project_is_open() && count_selected_nodes() == 1 && found;
    MALQ_LOCATE_MENU* menu = karv_frame_services(m_frame_wnd)->get_locate_menu();
    rilt_enable_locate_menu_actions(menu, possible ? 2 : 0);
    menu->get_design_file_action()->setEnabled(possible);
}

// Builds a location for the selected node and sends it to the chosen tool. A name the namespace
// does not know still goes out, as a schema without an object.
void KARV_VIEW::on_locate(CLSID locate_target)
{
    if (!m_context_menu_open) {
        return;
    }
    MSG_GEN_LOCATION_SCHEMA schema;
    QString name;
    const int node = find_node_to_locate("KARV_VIEW::do_locate_triggered", &name);
    {
        // The inner block ends the borrowing before rilt_locate runs, so the instance pointer must
        // not be used beyond it.
        BORROWED_NAMESPACE borrowed("KARV_VIEW::do_locate_triggered");
        if (borrowed.get() == nullptr) {
            return;
        }
        CRAN_INSTANCE_NAME* instance = node >= 0 ? borrowed.get()->get_instance_name(name.toStdString()) : nullptr;
        if (instance != nullptr) {
            auto location = std::make_unique<MSG_GEN_LOC_INSTANCE>();
            if (gen_is_glnd()) {
                location->set_instance_name(instance->get_short_hpath(0));
            } else {
                location->set_name_id(cran_get_ui_name_mgr()->get_iname_id(instance));
            }
            // release gives up the pointer here, so the unique_ptr no longer deletes the object.
            schema.add_object(location.release());
        }
    }
    rilt_locate(locate_target, schema, false);
}

// Prefers the instance's own source location, then that of its design unit, and last the bare node
// name.
void KARV_VIEW::on_locate_design_file()
{
    if (!m_context_menu_open) {
        return;
    }
    QString name;
    if (find_node_to_locate("KARV_VIEW::do_locate_in_design_file", &name) < 0) {
        return;
    }
    BORROWED_NAMESPACE borrowed("KARV_VIEW::do_locate_in_design_file");
    CRAN_INSTANCE_NAME* instance =
        borrowed.get() != nullptr ? borrowed.get()->get_instance_name(name.toStdString()) : nullptr;
    if (instance == nullptr) {
        return;
    }
    if (const MSG_LOCATION_SCHEMA* own = instance->get_location()) {
        // Copied before the namespace is given back; after that only the copy is used.
        const MSG_LOCATION_SCHEMA location = *own;
        borrowed.give_back();
        rilt_locate_to_design_file(location, false);
        return;
    }
    const char* iname_schema = instance->get_unit_name();
    KARV_ASSERT_TEXT(iname_schema != nullptr, "iname_schema != nullptr");
    const CRAN_DESIGN_UNIT* entity = borrowed.get()->find_entity(iname_schema);
    const bool found = entity != nullptr && !entity->get_file().empty();
    // The entity comes from the borrowed namespace, so its location is copied out before give_back
    // as well.
    MSG_LOCATION_SCHEMA location = found ? entity->get_location() : MSG_LOCATION_SCHEMA();
    borrowed.give_back();
    // Enabled for every node the design knows, as the other targets are: without a source
    // file the shell is still asked, with the node alone, and tells the user so.
    if (!found) {
        location.push_back_node_name(name.toStdString());
    }
    rilt_locate_to_design_file(location, false);
}

// Works out whether the project's device lacks the VSK resource and tells the views only when the
// answer changes. With no project open the device does not count as lacking it.
void KARV_VIEW::check_device_vsk()
{
    HARW_MANAGER* harw_mgr = HARW_MANAGER::get_harw_manager();
    KARV_ASSERT_TEXT(harw_mgr != NULL, "harw_mgr != NULL");
    bool without_vsk = false;
    if (HARW_MANAGER::is_project_open()) {
        bool locked_here = false;
        // The lock is taken only when none is held and given back only if taken here, so a
        // caller's own lock survives this check.
        if (!HARW_REVISION_MANAGER::is_read_locked() && !HARW_REVISION_MANAGER::is_write_locked()) {
            locked_here = HARW_REVISION_MANAGER::read_lock();
        }
        // Still no lock means read_lock did not succeed: the earlier answer stands and the views
        // are not disturbed.
        if (!HARW_REVISION_MANAGER::is_read_locked() && !HARW_REVISION_MANAGER::is_write_locked()) {
            return;
        }
        // Stays 0 without a device assignment or with a generic part, and both then count as a
        // device without the resource.
        int vsk_count = 0;
        const HARW_ASSIGNMENT* device = harw_mgr->get_assignment(HARW_VAR_DEVICE);
        if (device != nullptr) {
            const int part = plin_get_dev_part_enum_by_string(harw_mgr->get_assignment_value(HARW_VAR_DEVICE).c_str());
            if (part != PLIN_DEV_PART_GENERIC) {
                vsk_count = DEV_PART_MANAGER::get_device_resource_count_of(part, PLIN_DEV_RESOURCE_VSK);
            }
        }
        // Given back before the views are updated, so their code does not run under this lock.
        if (locked_here) {
            HARW_REVISION_MANAGER::read_unlock();
        }
        without_vsk = vsk_count <= 0;
    }
    if (without_vsk != m_device_without_vsk) {
        // Stored before the update, so a view that reads it while updating sees the new answer.
        m_device_without_vsk = without_vsk;
        m_tx_manager->update_all_views(nullptr, 0x20000004);
    }
}

void KARV_VIEW::on_select_lock_mode_all()
{
    m_tx_manager->set_lock_mode(KARV_LOCK_MODE_ALL, true);
}

void KARV_VIEW::on_select_lock_mode_incremental()
{
    m_tx_manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, true);
}

void KARV_VIEW::on_select_lock_mode_trigger()
{
    m_tx_manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, true);
}

namespace {
bool shows_power_up(KARV_TX_MANAGER* manager)
{
    WEND_TX_SESSION* session = manager->get_tx_session();
    // The index is tested before the session is asked with it; without a session or a current
    // instance the answer is no.
    return session != nullptr && manager->get_current_instance_index() >= 0 &&
           session->is_power_up_view(manager->get_current_instance_index());
}
}  // namespace

// The lock mode matters here only for a power-up view inside a frame window. Otherwise the table
// is closed only while the instance is acquiring.
bool KARV_VIEW::can_edit()
{
    if (shows_power_up(m_tx_manager) && m_frame_wnd != nullptr &&
        m_tx_manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL) {
        return false;
    }
    return !m_tx_manager->is_instance_acquiring(-1);
}

// Stricter than can_edit: inside a frame window any lock other than ALL closes the conditions,
// even in a normal view. Under the incremental lock with no acquisition, can_edit is true there
// and this is false.
bool KARV_VIEW::can_edit_conditions(bool power_up_counts)
{
    if (m_frame_wnd != nullptr) {
        if (m_tx_manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL) {
            return false;
        }
        // With power_up_counts a power-up view is refused even under the ALL mode, which can_edit
        // alone would let through.
        if (power_up_counts && shows_power_up(m_tx_manager)) {
            return false;
        }
    }
    return can_edit();
}
