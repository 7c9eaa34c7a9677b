// The node finder: the non-modal design browser whose choice is inserted into the current
// instance, the modal picker behind the browse buttons of the configuration panel, and the
// allocation queries kept with them.
#include <memory>

#include "core/karv_frame_services.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "ketch.h"
#include "larq_dialog.h"
#include "larq_picker.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// The picker is loaded by name when a browse button is used, so a missing library disables only
// browsing.
const char PICKER_LIBRARY[] = "larder.dll";
// Looked up as a string and cast to LARQ_DYN_NODE_FINDER_FUNCTION, so the compiler cannot notice
// when the exported name or its parameters change.
const char PICKER_FUNCTION[] = "larq_dyn_node_finder_dialog_instance_name_widget";
// Must agree with set_active_tab_to_state_flow(), which counts Data and Setup as the first two
// tabs.
constexpr int SETUP_TAB = 1;
constexpr unsigned FLAG_TRIGGER_OUT = 0x8;
constexpr unsigned FLAG_POST_FITTING = 0x2000;
constexpr int HINT_SHOW_SETUP_TAB = KARV_HINT_CONTENT | KARV_HINT_LAYOUT;  // 0x20000040
constexpr int HINT_NODES_INSERTED =
    KARV_HINT_CONTENT | KARV_HINT_VIEW | KARV_HINT_HIERARCHY | KARV_HINT_CONFIG;  // 0x20000007
constexpr int HINT_NODE_BROWSED = KARV_HINT_CONTENT | KARV_HINT_CONFIG;          // 0x20000004

void prompt_ok(MSG_O* message)
{
    std::unique_ptr<MSG_O>(message)->prompt();
}
}  // namespace

const char* KARV_TX_MANAGER::get_finder_filter_title() const
{
    // The flag remembers the kind of the node last picked in get_lar_node(), so the next finder
    // opens with the same filter.
    return m_using_pre_synthesis_filter ? LARQ_FILTER_PRE_SYNTHESIS : LARQ_FILTER_POST_FITTING;
}

void KARV_TX_MANAGER::show_setup_tab()
{
    WEND_TX_INSTANCE* return_value = m_tx_instance;
    KARV_ASSERT(return_value != NULL);
    // The views are told only when the tab really changes, which spares a layout refresh on
    // repeated insertions.
    if (return_value->get_position_data("active tab") != SETUP_TAB) {
        return_value->set_position_data("active tab", SETUP_TAB);
        emit updated(nullptr, HINT_SHOW_SETUP_TAB);
    }
}

void KARV_TX_MANAGER::on_node_insert()
{
    show_setup_tab();
    if (m_node_finder == nullptr) {
        return;
    }
    // The finder object outlives its use, so the filter and the selection of the last time are
    // reset on each opening. raise() is needed for a finder that is already open behind another
    // window, where show() alone changes nothing.
    m_node_finder->set_filter(get_finder_filter_title());
    m_node_finder->clear_selected_node();
    m_node_finder->show();
    m_node_finder->raise();
}

void KARV_TX_MANAGER::on_node_insert_to_view(const MALQ_INSTANCE_NAME_LIST& instance_name_list)
{
    // The finder stays open while the document changes under it; with no instance left
    // there is nowhere to insert.
    if (m_tx_instance == nullptr) {
        return;
    }
    show_setup_tab();
    const QList<MALQ_INSTANCE_NAME> elements(instance_name_list);
    // Insertion and enlarged allocations lie between begin_action() and end_action(), so they form
    // one action. The refresh follows once it is closed.
    m_tx_instance->begin_action();
    insert_nodes(elements);
    raise_overrun_allocations();
    end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    emit updated(nullptr, HINT_NODES_INSERTED);
}

// A manual allocation the insertion overran grows to the used count; Auto (0) stays.
void KARV_TX_MANAGER::raise_overrun_allocations()
{
    if (is_empty()) {
        return;
    }
    // Read after the insertion, so the new nodes are counted. With 6 nodes in use an allocation of
    // 4 becomes 6, while 8 stays 8. The trigger and storage qualifier counts are treated in the
    // same way.
    const int data_used = get_data_nodes_used(-1);
    const int data_allocated = get_data_nodes_allocated(-1);
    if (data_allocated < data_used && data_allocated > 0) {
        set_data_nodes_allocated(data_used, -1);
    }
    const int trigger_used = get_trigger_nodes_used(-1);
    const int trigger_allocated = get_trigger_nodes_allocated(-1);
    if (trigger_allocated < trigger_used && trigger_allocated > 0) {
        set_trigger_nodes_allocated(trigger_used, -1);
    }
    const int storage_used = get_storage_qualifier_nodes_used(-1);
    const int storage_allocated = get_storage_qualifier_nodes_allocated(-1);
    if (storage_allocated < storage_used && storage_allocated > 0) {
        set_storage_qualifier_nodes_allocated(storage_used, -1);
    }
}

bool KARV_TX_MANAGER::get_lar_node(QString* name, NODE_TYPE type, KARV_IS_POST_FITTING_TYPE* kind)
{
    MALQ_INSTANCE_NAME_LIST chosen_list;
    THR_DRL_HANDLE library = thr_drl_load(PICKER_LIBRARY);
    void* entry = library ? thr_drl_find_function(library, PICKER_FUNCTION) : nullptr;
    if (entry == nullptr) {
        // Without the picker nothing can be chosen; the editor goes on.
        MSG_INTERNAL_ERROR::report_and_continue(thr_drl_get_error(), "KARV", karv_source_name(__FILE__), __LINE__);
        thr_drl_unload(library);
        return false;
    }
    const auto picker = reinterpret_cast<LARQ_DYN_NODE_FINDER_FUNCTION>(entry);
    picker(m_frame_wnd ? get_frame_services()->get_frame_widget() : nullptr, &chosen_list, get_finder_filter_title());
    // The picker is modal, so its call has returned and the library is no longer needed. The
    // choice is in the local list.
    thr_drl_unload(library);
    const QList<MALQ_INSTANCE_NAME> chosen(chosen_list);
    // Nothing chosen, as after a cancelled dialog: name, kind and the remembered filter stay
    // unchanged.
    if (chosen.isEmpty()) {
        return false;
    }
    const MALQ_INSTANCE_NAME& element = chosen.first();
    if (element.get_kind() != MALQ_INSTANCE_NAME::SINGLE) {
        prompt_ok(new_OKARV_NO_BUS_NODE_ALLOWED());
        return false;
    }
    // The name, and below it the filter and the kind, are written before the trigger-out test. A
    // refused node therefore leaves them changed, and callers must go by the result.
    get_short_name(name, element.get_name());
    const bool post_fitting = (element.get_flag_word() & FLAG_POST_FITTING) != 0;
    m_using_pre_synthesis_filter = !post_fitting;
    if (kind) {
        *kind = post_fitting ? KARV_IS_POST_FITTING : KARV_IS_PRE_SYNTHESIS;
    }
    const WEND_DATA_WIRE_TAP_MODE tap = post_fitting ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS;
    const QByteArray local = name->toLocal8Bit();
    bool result = false;
    if (type == NODE_TYPE_TRIGGER_OUT && (element.get_flag_word() & FLAG_TRIGGER_OUT) == 0) {
        prompt_ok(new_OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM(local.toStdString()));
    } else {
        result = true;
        // An incremental compilation checks the partition for nodes of both kinds; without it only
        // a post-fitting node needs the tap message. Neither check changes the result.
        if (is_incremental_compile()) {
            check_node_partition(*name, tap);
        } else if (post_fitting) {
            show_untappable_msg(local.constData());
        }
    }
    show_untappable_msg(nullptr);
    show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    show_post_fitting_invalid_partition_msg(nullptr, nullptr);
    return result;
}

bool KARV_TX_MANAGER::browse_node(NODE_TYPE type,
                                  void (KARV_TX_MANAGER::*setter)(const QString&, KARV_IS_POST_FITTING_TYPE))
{
    QString name;
    KARV_IS_POST_FITTING_TYPE kind = KARV_IS_POST_FITTING_KEEP;
    // A successful pick always sets the kind, so the setter receives a definite one and never
    // KEEP. The parameter type of the setter also selects its two-argument overload.
    if (!get_lar_node(&name, type, &kind)) {
        return false;
    }
    (this->*setter)(name, kind);
    return true;
}

void KARV_TX_MANAGER::browse_clock()
{
    if (browse_node(NODE_TYPE_CLOCK, &KARV_TX_MANAGER::set_clock)) {
        // set_clock() returns early for an unchanged clock and skips its own check, so a clock
        // that is picked again is checked here.
        check_node_validity(-1);
        emit updated(nullptr, HINT_NODE_BROWSED);
    }
}

void KARV_TX_MANAGER::browse_storage_qualifier_input_port()
{
    if (browse_node(NODE_TYPE_INPUT, &KARV_TX_MANAGER::set_storage_qualifier_input_port)) {
        emit updated(nullptr, HINT_NODE_BROWSED);
    }
}

void KARV_TX_MANAGER::browse_trigger_in()
{
    if (browse_node(NODE_TYPE_INPUT, &KARV_TX_MANAGER::set_trigger_in_node)) {
        emit updated(nullptr, HINT_NODE_BROWSED);
    }
}

bool KARV_TX_MANAGER::is_using_pre_synthesis_filter() const
{
    // Post-fitting counts only in an incremental compilation; otherwise the remembered flag has no
    // effect here. The incremental lock mode excludes the pre-synthesis filter as well, provided
    // there is a frame window.
    if (!m_using_pre_synthesis_filter && is_incremental_compile()) {
        return false;
    }
    return !(m_frame_wnd && m_lock_mode == KARV_LOCK_MODE_INCREMENTAL);
}

int KARV_TX_MANAGER::get_forgemill_data_nodes_allocated(int instance)
{
    // These allocations are stored apart from the plain ones and read 0 without an instance, so
    // the text versions give "0" then.
    return is_empty() ? 0 : acquisition_signals(instance)->get_forgemill_data_nodes_allocated();
}

bool KARV_TX_MANAGER::get_forgemill_data_nodes_allocated(QString* out)
{
    *out = QString::number(get_forgemill_data_nodes_allocated(-1));
    return true;
}

int KARV_TX_MANAGER::get_forgemill_trigger_nodes_allocated(int instance)
{
    return is_empty() ? 0 : acquisition_signals(instance)->get_forgemill_trigger_nodes_allocated();
}

bool KARV_TX_MANAGER::get_forgemill_trigger_nodes_allocated(QString* out)
{
    *out = QString::number(get_forgemill_trigger_nodes_allocated(-1));
    return true;
}
