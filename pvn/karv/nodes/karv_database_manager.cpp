/*
 * Chooses one of two design back ends at construction and forwards each query to it through
 * back_end(), so callers need not know which one answers. The calls use the raw pointer; m_owned
 * only keeps alive a back end that this object made.
 */
#include "nodes/karv_database_manager.h"

#include "nodes/karv_cran_manager.h"
#include "core/karv_internal_error.h"
#include "nodes/karv_state_machine_dlg.h"
#include "nodes/karv_trun_manager.h"

KARV_DATABASE_MANAGER::KARV_DATABASE_MANAGER(int selection) : m_current_selection(selection)
{
    // Ruled out before the choice, because the else branch would take -1 like any other value but
    // 0.
    KARV_ASSERT_TEXT(m_current_selection != -1, "this->m_current_selection != -1");
    if (m_current_selection == 0) {
        m_owned = std::make_shared<KARV_CRAN_MANAGER>(0);
    } else {
        m_owned = std::make_shared<KARV_TRUN_MANAGER>();
    }
    m_karv_base_manager = m_owned.get();
}

KARV_DATABASE_MANAGER::KARV_DATABASE_MANAGER(KARV_STATE_MACHINE_DLG* dialog)
    : m_current_selection(dialog->get_netlist_filter_index())
{
    KARV_ASSERT_TEXT(m_current_selection != -1, "this->m_current_selection != -1");
    if (m_current_selection == 0) {
        m_owned = std::make_shared<KARV_CRAN_MANAGER>(0);
        m_karv_base_manager = m_owned.get();
    } else {
        // m_owned stays empty here, so the dialog's back end must outlive this object and its
        // copies.
        m_karv_base_manager = dialog->get_trun_manager();
    }
}

KARV_DATABASE_MANAGER::~KARV_DATABASE_MANAGER() = default;

// The pointer is asserted at each call, which also covers one handed over by the dialog.
KARV_BASE_MANAGER* KARV_DATABASE_MANAGER::back_end() const
{
    KARV_ASSERT_TEXT(m_karv_base_manager != NULL, "this->m_karv_base_manager != NULL");
    return m_karv_base_manager;
}

void KARV_DATABASE_MANAGER::get_state_machine_list(QStringList* machines)
{
    back_end()->get_state_machine_list(machines);
    // A machine the design lists twice is one machine.
    machines->removeDuplicates();
}

void KARV_DATABASE_MANAGER::get_node_list(const QString& machine, QStringList* nodes)
{
    back_end()->get_node_list(machine, nodes);
}

void KARV_DATABASE_MANAGER::get_mnemonic_list(const QString& machine, QStringList* state_names,
                                              QStringList* patterns)
{
    back_end()->get_mnemonic_list(machine, state_names, patterns);
}

void KARV_DATABASE_MANAGER::dump()
{
    back_end()->dump();
}

bool KARV_DATABASE_MANAGER::is_database_loaded()
{
    return back_end()->is_database_loaded();
}
