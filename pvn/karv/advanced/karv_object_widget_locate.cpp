// Locating the design node of a selected Node object in the suite's tools or in the design
// file. The hierarchy database must know the node; every borrowed view is given back.
#include <QAction>
#include <memory>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_borrowed_namespace.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "cran_instance_name.h"
#include "glnd_project.h"
#include "malq_locate_menu.h"
#include "pellow_location.h"
#include "rilt_locate.h"
#include "rilt_prj_ui_mgr.h"
#include "core/karv_frame_services.h"
#include "yelmo.h"

namespace {
// Enables the locate commands for the current selection and carries them out. Each handler needs
// the keyboard focus, reads the first selected object's name and looks it up as an instance in a
// borrowed namespace. The update handler keeps only whether the node was found, while the two
// commands repeat the lookup and build a location from it. An empty name, which is also what a
// missing object gives, finds no instance and so ends a command without locating anything.
QString name_of(KARV_OBJECT* object)
{
    QString name;
    if (object) {
        object->m_property.get_string_value_text(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
    }
    return name;
}

// The manager of the fixed key, with the databases a lookup reads through registered.
WIKL_MANAGER* registered_wikl_manager()
{
    WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(KARV_WIKL_MANAGER_KEY);
    wikl->register_manager(cran_get_cmp_manager());
    wikl->register_manager(cran_get_ui_name_mgr());
    wikl->register_manager(glnd_get_glnd_wikl_manager());
    return wikl;
}

// Gives null when nothing could be borrowed or the name is empty. Callers finish with the returned
// instance while the namespace is still on loan, so keep its use inside the life of the borrowed
// object.
CRAN_INSTANCE_NAME* find_instance(const KARV_BORROWED_NAMESPACE& borrowed, const QString& name)
{
    if (!borrowed.get() || name.isEmpty()) {
        return nullptr;
    }
    return borrowed.get()->get_instance_name(name.toLocal8Bit().toStdString());
}
}  // namespace

void KARV_OBJECT_WIDGET::on_update_locate()
{
    if (!hasFocus()) {
        return;
    }
    KARV_OBJECT* object = m_objects ? get_first_selected_object() : nullptr;
    const QString name = name_of(object);
    bool known = false;
    if (object) {
        // The loan lasts only for this block; a plain bool leaves it, so no instance pointer is
        // held while the menu is updated.
        KARV_BORROWED_NAMESPACE borrowed(registered_wikl_manager(), "KARV_OBJECT_WIDGET::on_update_locate", 0);
        known = find_instance(borrowed, name) != nullptr;
    }
    RILT_PRJ_UI_MGR* project_ui_mgr = RILT_PRJ_UI_MGR::get_prj_ui_mgr();
    KARV_ASSERT_TEXT(project_ui_mgr != NULL, "project_ui_mgr != NULL");
    // The order matters: with nothing selected, the count test ends the chain before the object's
    // type is read through the pointer.
    const bool enabled = project_ui_mgr->project_is_open() && get_selected_count() == 1 &&
                         object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_NODE && !name.isEmpty() &&
                         !is_read_only() && known;
    MALQ_LOCATE_MENU* menu = m_frame ? karv_frame_services(m_frame)->get_locate_menu() : nullptr;
    if (menu) {
        rilt_enable_locate_menu_actions(menu, enabled ? 2 : 0);
        menu->get_design_file_action()->setEnabled(enabled);
    }
}

// Does not rely on the menu state: the open project and the instance are checked again here, and
// either one missing ends the command.
void KARV_OBJECT_WIDGET::on_locate_triggered(CLSID locate_target)
{
    if (!hasFocus()) {
        return;
    }
    const QString name = name_of(m_objects ? get_first_selected_object() : nullptr);
    RILT_PRJ_UI_MGR* project_ui_mgr = RILT_PRJ_UI_MGR::get_prj_ui_mgr();
    KARV_ASSERT_TEXT(project_ui_mgr != nullptr, "project_ui_mgr != nullptr");
    if (!project_ui_mgr->project_is_open()) {
        return;
    }
    auto location_schema = std::make_unique<MSG_GEN_LOCATION_SCHEMA>();
    KARV_ASSERT_TEXT(location_schema != nullptr, "location_schema != nullptr");
    KARV_BORROWED_NAMESPACE borrowed(registered_wikl_manager(), "KARV_OBJECT_WIDGET::do_locate_triggered", 0);
    CRAN_INSTANCE_NAME* instance = find_instance(borrowed, name);
    if (!instance) {
        return;
    }
    auto location = std::make_unique<MSG_GEN_LOC_INSTANCE>();
    // The instance is identified either by its path text or by an id, which comes from the same
    // name manager that registered_wikl_manager() registers.
    if (gen_is_glnd()) {
        location->set_instance_name(instance->get_short_hpath(0));
    } else {
        location->set_name_id(cran_get_ui_name_mgr()->get_iname_id(instance));
    }
    // The last use of the instance is above; the loan ends here, before rilt_locate() runs, rather
    // than at the end of the function.
    borrowed.give_back();
    // After release() the unique_ptr no longer frees the location, so the schema has to take it
    // over.
    location_schema->add_object(location.release());
    rilt_locate(locate_target, *location_schema, false);
}

void KARV_OBJECT_WIDGET::on_locate_design_file()
{
    if (!hasFocus()) {
        return;
    }
    const QString name = name_of(m_objects ? get_first_selected_object() : nullptr);
    RILT_PRJ_UI_MGR* project_ui_mgr = RILT_PRJ_UI_MGR::get_prj_ui_mgr();
    KARV_ASSERT_TEXT(project_ui_mgr != NULL, "project_ui_mgr != NULL");
    WIKL_MANAGER* lender = WIKL_MANAGER::get_wikl_manager(0);
    if (!project_ui_mgr->project_is_open()) {
        return;
    }
    // Without a manager the value is 3, just as for a compile that is not incremental.
    const int file_type = m_manager && m_manager->is_incremental_compile() ? 0 : 3;
    // Declared outside the block so that it outlives the loan. It stays null when the node is
    // unknown, and then the shell is not called.
    std::unique_ptr<MSG_LOCATION_SCHEMA> location;
    {
        KARV_BORROWED_NAMESPACE borrowed(lender, "karv_object_widget", file_type,
                                         WIKL_MANAGER::get_wikl_manager(KARV_WIKL_MANAGER_KEY));
        if (CRAN_INSTANCE_NAME* instance = find_instance(borrowed, name)) {
            location.reset(instance->get_design_file_location());
            // Known to the design without a source file: the shell is asked all the same.
            if (!location) {
                location = std::make_unique<MSG_LOCATION_SCHEMA>();
            }
        }
    }
    if (location) {
        // The name is added in the same local 8-bit form that the lookup used, also when the
        // location was created empty above.
        location->push_back_node_name(name.toLocal8Bit().toStdString());
        rilt_locate_to_design_file(*location, false);
    }
}
