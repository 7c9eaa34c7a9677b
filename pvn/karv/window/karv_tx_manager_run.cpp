// The manager's acquisition operations: starting the runs of the Instance Manager pane's
// commands (with the recompile prompt when the design changed), stopping one, and what the
// current data log says about its capture.
#include <QMessageBox>
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_run_log.h"
#include "core/karv_tx_manager.h"
#include "nubl_compatibility.h"
#include "spyd_zr_state_manager.h"
#include "core/karv_number.h"
#include "view/karv_view.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_tree_object.h"
#include "wend_tx_trigger.h"
#include "window/karv_control_cmd_ela_int.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {
constexpr int FLOW_COMPILE = 15;
constexpr int FLOW_FAST_RECOMPILE = 80;

// The cast is unchecked, so each entry handed to run() must carry a KARV_CONTROL_CMD_ELA_INT as
// its cmd.
int instance_of(const JESP_CONTROL::ACQ_PARAMETER& entry)
{
    return static_cast<const KARV_CONTROL_CMD_ELA_INT*>(entry.cmd)->get_instance();
}

// The device runs the trigger as the editor shows it, not as it was last saved: the state flow
// and the advanced levels' expressions go into the session before the run is planned. Only the
// instance run: the others' settings wait for their own run or a save.
void store_device_settings(const KARV_TX_MANAGER& manager, WEND_TX_SESSION* session, int instance)
{
    // The commit works on the session and the expressions come through the manager, so a run needs
    // both calls for its instance.
    session->commit_instance(instance);
    manager.store_advanced_expressions(instance);
}
}  // namespace

// Works in two passes: every entry first gets its settings stored and a log made, then one
// JESP_CONTROL::run call starts them together. That way one incompatible design or a failed start
// can still undo the whole batch. After a start the vector holds the started entries; once
// abandoned it is empty and its commands are deleted.
void KARV_TX_MANAGER::run(std::vector<JESP_CONTROL::ACQ_PARAMETER>* entries)
{
    std::vector<KARV_RUN_LOG> new_logs;
    // Nothing of this call runs: its logs and commands go, the instances show what they showed.
    auto abandon = [&] {
        // Logs go in reverse order of their making, the newest first.
        for (auto it = new_logs.rbegin(); it != new_logs.rend(); ++it) {
            remove_new_log(*it);
        }
        // The entries hold raw pointers, so the commands are deleted before the vector is cleared,
        // and the caller is left with no dangling ones.
        for (const JESP_CONTROL::ACQ_PARAMETER& entry : *entries) {
            delete entry.cmd;
        }
        entries->clear();
    };
    // One incompatible log is enough to turn the whole batch away from the direct start.
    bool compatible = true;
    // The header has no increment because an erase moves the next entry into position k. With
    // three entries of which the second gets no log, k stays 1, the former third is handled there,
    // and the loop ends with two entries.
    for (size_t k = 0; k < entries->size();) {
        const int a = instance_of((*entries)[k]);
        // A failed check here ends the whole batch, including the entries already prepared, unlike
        // a missing log below, which drops just its own entry.
        if (!check_nodes_allocated(a)) {
            abandon();
            return;
        }
        WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(a);
        WEND_TX_SIGNAL_SET* signal_set = m_tx_session->get_signal_set_at(a);
        for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(trigger),
                                           static_cast<WEND_TX_SIGNAL_NODES*>(signal_set)}) {
            KARV_ASSERT_TEXT(list != NULL, "list != NULL");
            for (int row = 0; row < list->get_node_count(); ++row) {
                // Plug-in rows are refreshed before the loops below read their trigger condition
                // symbols.
                if (list->get_node_group_display_type(row) == WEND_GTYPE_PLUGIN) {
                    refresh_plugin_mnemonics(row, list);
                }
            }
        }
        // A plug-in symbol stands for the conditions of its members: the plug-in's current
        // symbols decide them.
        const int levels = trigger->get_trigger_level_count();
        // is_empty() is asked again before each row and level, so both loops stop as soon as the
        // manager has become empty.
        for (int row = 0; row < trigger->get_node_count() && !is_empty(); ++row) {
            for (int level = 0; level < levels && !is_empty(); ++level) {
                QString text;
                // A cell without a symbol keeps its condition. It is skipped before begin_action,
                // so no action is left open.
                if (!get_plugin_trigger_condition_symbol(&text, row, level, a) || text.isEmpty()) {
                    continue;
                }
                begin_action(a);
                KARV_NUMBER number(&text);
                number.set_bus_trigger_condition(this, row, level, a);
                end_action(KARV_CHECK_COMPILATION_POWER_UP, a);
            }
        }
        // This must follow the loops above, so that the conditions they just set are in the
        // session when the log is created.
        store_device_settings(*this, m_tx_session, a);
        const KARV_RUN_LOG made = create_run_log(a);
        WEND_DATA_LOG* log = made.log;
        // Without a log this entry cannot run: its command is deleted here because abandon() will
        // no longer find it in the vector.
        if (!log) {
            delete (*entries)[k].cmd;
            entries->erase(entries->begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        (*entries)[k].log = log;
        (*entries)[k].owner = get_run_owner(a);
        // Pushed just for entries that stay, so new_logs and the kept entries match one to one.
        new_logs.push_back(made);
        static_cast<KARV_CONTROL_CMD_ELA_INT*>((*entries)[k].cmd)->set_run_log(made);
        // Once one log has failed, the check is skipped for the rest, as the outcome can't change.
        if (compatible && !nubl_lmq_check_compatibility(log, true)) {
            compatible = false;
        }
        ++k;
    }
    if (m_tx_session && !m_tx_session->is_gui_logging_enabled()) {
        refresh_data_log_cache();
    }
    // Reached with an empty vector or when no entry got a log; new_logs is empty too, so there is
    // nothing to undo.
    if (entries->empty()) {
        return;
    }
    if (compatible) {
        if (!JESP_CONTROL::run(*entries)) {
            abandon();
            return;
        }
        // The state changes after the start has succeeded, so a failed start leaves the instances
        // showing what they showed.
        for (const JESP_CONTROL::ACQ_PARAMETER& entry : *entries) {
            set_instance_acq_state(instance_of(entry), KARV_HINT_ACQ_STARTED);
        }
        if (m_layout_widget && m_layout_widget->get_view()) {
            m_layout_widget->get_view()->save_scroll_position();
            m_layout_widget->set_skip_scroll_save(true);
        }
        update_modified_flag();
        return;
    }
    // From here on at least one log does not fit the design, and wizard mode must not get this
    // far.
    KARV_ASSERT_TEXT(!this->is_wizard_mode(), "!this->is_wizard_mode()");
    // With m_cfg_auto_recompile set the question is skipped and control goes on to the recompile,
    // just as after Yes.
    if (m_frame_wnd->can_start_flow() && !m_cfg_auto_recompile) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            m_frame_wnd, QStringLiteral("Morvane Corda"),
            QStringLiteral("The design has changed. Do you wish to recompile before running the logic analyzer?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // No starts the batch as prepared, with the logs already made, in spite of the mismatch.
        if (answer == QMessageBox::No) {
            if (!JESP_CONTROL::run(*entries)) {
                abandon();
            }
            update_modified_flag();
            return;
        }
        // Cancel, which is also what closing the box returns, drops the batch without a recompile.
        if (answer != QMessageBox::Yes) {
            abandon();
            return;
        }
    }
    // Recompile instead of running.
    const bool go_on = m_frame_wnd->save_modified(true);
    // No entry runs on this path whether the save went through or not, so the logs and commands go
    // before go_on is looked at.
    abandon();
    if (!go_on) {
        return;
    }
    const int flow = SPYD_ZR_STATE_MANAGER::is_family_supported_by_zentrel(false) ? FLOW_FAST_RECOMPILE : FLOW_COMPILE;
    m_frame_wnd->start_flow(flow, QString(), true, false, true);
}

// Arms the power-up triggers of all entries in one call. On return the vector holds just the armed
// entries; the commands of the others have been deleted.
void KARV_TX_MANAGER::power_up(std::vector<JESP_CONTROL::POWER_UP_PARAMETER>* entries)
{
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    auto instance_of_entry = [](const JESP_CONTROL::POWER_UP_PARAMETER& entry) {
        return static_cast<const KARV_CONTROL_CMD_ELA_INT*>(entry.cmd)->get_instance();
    };
    for (JESP_CONTROL::POWER_UP_PARAMETER& entry : *entries) {
        const int a = instance_of_entry(entry);
        WEND_TX_INSTANCE* instance = m_tx_session ? m_tx_session->get_instance_at(a) : nullptr;
        // An entry whose instance is not found keeps the owner it came with.
        if (instance) {
            store_device_settings(*this, m_tx_session, a);
            entry.owner.session = data;
            entry.owner.instance = instance->get_data_instance();
            // The trigger comes from the data instance's global signal set, not from the trigger
            // get_run_owner() uses for a normal run. A null at one step makes the later ones null.
            entry.owner.signal_set = entry.owner.instance ? entry.owner.instance->get_global_signal_set() : nullptr;
            entry.owner.trigger = entry.owner.signal_set ? entry.owner.signal_set->get_power_up_trigger() : nullptr;
        }
    }
    // Also without entries: the captures the device kept from its last start are gone.
    std::vector<JESP_POWER_UP_REFUSAL> refused;
    if (!JESP_CONTROL::power_up(*entries, &refused)) {
        // A failure is reported only if there was something to arm; a call without entries fails
        // silently.
        if (!entries->empty()) {
            MSG_E message;
            message.fill_args("No power-up trigger is armed: the device does not answer/EKARV_POWER_UP_NOT_ARMED");
            message.post();
        }
        for (const JESP_CONTROL::POWER_UP_PARAMETER& entry : *entries) {
            delete entry.cmd;
        }
        entries->clear();
        return;
    }
    // Each entry the device did not arm is named; the others run.
    std::vector<JESP_CONTROL::POWER_UP_PARAMETER> armed;
    for (size_t k = 0; k < entries->size(); ++k) {
        const JESP_CONTROL::POWER_UP_PARAMETER& entry = (*entries)[k];
        // A refusal names its entry by index, so the vector must keep its order until this loop
        // ends; that is why the armed ones are collected apart. With three entries and a refusal
        // for entry 1, armed receives 0 and 2, and the command of 1 is deleted.
        const auto refusal = std::find_if(refused.begin(), refused.end(),
                                          [k](const JESP_POWER_UP_REFUSAL& r) { return r.entry == k; });
        if (refusal == refused.end()) {
            armed.push_back(entry);
            continue;
        }
        // The local copy keeps the characters behind constData() alive while the message is
        // filled.
        const QByteArray name = get_instance_name_at(instance_of_entry(entry), nullptr);
        MSG_E message;
        message.fill_args("The power-up trigger of instance '%1!s!' is not armed: %2!s!/EKARV_POWER_UP_NOT_ARMED",
                          name.constData(), refusal->reason.c_str());
        message.post();
        delete entry.cmd;
    }
    *entries = armed;
    for (const JESP_CONTROL::POWER_UP_PARAMETER& entry : *entries) {
        set_instance_acq_state(instance_of_entry(entry), KARV_HINT_ACQ_STARTED);
    }
}

// Collects the data-side objects behind an instance's editor objects. Without a session the owner
// stays as constructed; a missing instance, signal set or trigger gives a null in its own field
// and leaves the others filled.
JESP_CONTROL::OWNER KARV_TX_MANAGER::get_run_owner(int index) const
{
    JESP_CONTROL::OWNER owner;
    if (!m_tx_session) {
        return owner;
    }
    const WEND_TX_INSTANCE* entry = m_tx_session->get_instance_at(index);
    const WEND_TX_SIGNAL_SET* set = m_tx_session->get_signal_set_at(index);
    const WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(index);
    owner.session = m_tx_session->get_data_session();
    owner.instance = entry ? entry->get_data_instance() : nullptr;
    owner.signal_set = set ? set->get_data_signal_set() : nullptr;
    owner.trigger = trigger ? trigger->get_data_trigger() : nullptr;
    return owner;
}

// A negative instance means the current one. There must be a session, otherwise the assertion
// fails.
void KARV_TX_MANAGER::stop(int instance)
{
    WEND_TX_INSTANCE* return_value =
        m_tx_session ? m_tx_session->get_instance_at(instance < 0 ? m_current_instance_index : instance) : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value != NULL");
    JESP_CONTROL::stop(return_value->get_data_instance());
}

// Takes back a single run's log, as abandon() in run() does for a batch; a handle without a log is
// ignored.
void KARV_TX_MANAGER::discard_run_log(const KARV_RUN_LOG& made)
{
    if (m_tx_session && made.log) {
        remove_new_log(made);
        update_modified_flag();
    }
}

bool KARV_TX_MANAGER::is_acquiring_data() const
{
    return m_data_log && m_data_log->is_acquiring_data();
}

bool KARV_TX_MANAGER::is_stopped_at_trigger() const
{
    if (!m_data_log) {
        return false;
    }
    const int depth = m_data_log->get_data_sample_depth();
    const int position = m_data_log->get_data_trigger_position(-1);
    // Depth and position must be both zero or both positive: 0 and 0 or 1024 and 512 give true,
    // 1024 and 0 gives false.
    return (depth == 0 && position == 0) || (depth > 0 && position > 0);
}
