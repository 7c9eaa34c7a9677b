// The grid's plug-in commands: "Add Nodes with Plug-In" and the options of plug-in buses,
// with their menu states.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "data/karv_plugin_option_dlg.h"
#include "harw_manager.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "core/karv_frame_services.h"

namespace {
// The descriptions one command collects, freed however it ends.
struct PLUGIN_STRUCTS {
    ~PLUGIN_STRUCTS() { KARV_TX_MANAGER::delete_plugin_struct_list(&list); }
    KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST list;
};
}  // namespace

void KARV_VIEW::on_plugin(QAction* action)
{
    WEND_TX_INSTANCE* return_value = m_tx_manager->get_tx_instance();
    KARV_ASSERT(return_value != NULL);
    // The plug-in's groups land on the Setup tab: show it first.
    return_value->set_position_data("active tab", 1);
    emit m_tx_manager->updated(nullptr, 0x20000040);
    m_tx_manager->begin_action(-1);
    m_tx_manager->open_plugin(action->text(), false);
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    emit m_tx_manager->updated(nullptr, 0x20000001);
}

void KARV_VIEW::on_update_plugin_menu()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QMenu* menu = karv_frame_services(m_frame_wnd)->get_plugin_menu();
    KARV_ASSERT_TEXT(menu != nullptr, "plugin_menu != NULL");
    auto* group = qobject_cast<QActionGroup*>(menu->property("action group").value<QObject*>());
    KARV_ASSERT_TEXT(group != nullptr, "group != NULL");
    // The entries of the last showing go for good: kept, they would pile up in the group.
    for (QAction* entry : menu->actions()) {
        menu->removeAction(entry);
        group->removeAction(entry);
        // Later: the entry may be the one whose plug-in is still running.
        entry->deleteLater();
    }
    const QStringList names = m_tx_manager->get_plugin_names();
    HARW_MANAGER* harw_manager = HARW_MANAGER::get_harw_manager();
    KARV_ASSERT_TEXT(harw_manager != nullptr, "harw_manager != NULL");
    const bool project_open = HARW_MANAGER::is_project_open();
    for (const QString& name : names) {
        auto* entry = new QAction(name, menu);
        entry->setEnabled(project_open);
        group->addAction(entry);
        menu->addAction(entry);
    }
}

void KARV_VIEW::on_plugin_options()
{
    PLUGIN_STRUCTS structs;
    for (int row : get_selected_groups()) {
        if (KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* plugin_struct = m_tx_manager->get_plugin_struct(row)) {
            structs.list.append(plugin_struct);
        }
    }
    if (structs.list.isEmpty()) {
        return;
    }
    m_tx_manager->begin_action(-1);
    {
        KARV_PLUGIN_OPTION_DLG dialog(m_tx_manager, &structs.list);
        dialog.exec();
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
}

bool KARV_VIEW::on_update_plugin_options()
{
    if (m_tx_manager->is_advanced_mode(nullptr) || count_selected_nodes() == 0) {
        return false;
    }
    for (int row : get_selected_groups()) {
        QString text;
        if (m_tx_manager->get_plugin_mnemonic_table_name_menu_string(&text, row)) {
            return true;
        }
    }
    return false;
}
