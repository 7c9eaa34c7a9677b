// The Instance Manager pane's acquisition commands (Run, Repeat, Stop, Read Data) and the
// status events the hardware connection posts back through each command.
#include <QList>
#include <QPair>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QTreeView>
#include <vector>

#include "core/karv_acq_status.h"
#include "core/karv_enum.h"
#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "jesp_control.h"
#include "jesp_control_nodes_scan.h"
#include "malq_resources.h"
#include "trigger/karv_state_machine_error.h"
#include "trigger/karv_state_machine_object.h"
#include "wend_data_log.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_control_cmd_ela_int.h"
#include "window/karv_instance_widget.h"
#include "window/karv_update_state_event.h"

namespace {
constexpr int COLUMN_INSTANCE = KARV_INSTANCE_MODEL::COLUMN_INSTANCE;
constexpr int COLUMN_STATUS = KARV_INSTANCE_MODEL::COLUMN_STATUS;
constexpr int NOT_RUNNING_COLOR = 298;
constexpr int STATUS_BRUSH = 4;
constexpr int ERROR_BRUSH = 5;
constexpr int WAITING_BRUSH = 8;
constexpr int NOT_COMPATIBLE = 7;  // the error value of "Not compatible with the device"

// Texts of the error values 1 to 8.
const char* const ERROR_TEXTS[] = {
    "Version not supported",          "Invalid JTAG hardware",  "Invalid data received",
    "JTAG communication in use",      "Instance not found",     "Unexpected JTAG communication error",
    "Not compatible with the device", "Instance version mismatch",
};

constexpr int INSTANCE_NOT_FOUND = 5;  // the error value of "Instance not found"

// The cell of an instance the device ended with error value (1 to 8; any other: not running).
void show_device_error(QStandardItem* status, int value)
{
    if (value >= 1 && value <= 8) {
        status->setText(QString::fromLatin1(ERROR_TEXTS[value - 1]));
        status->setBackground(MALQ_BRUSH(ERROR_BRUSH));
    } else {
        status->setText(QStringLiteral("Not running"));
        status->setBackground(MALQ_COLOR(NOT_RUNNING_COLOR));
    }
}

// The device's reason, with a line of the state-based flow said as the flow's editor counts.
QString located_reason(KARV_TX_MANAGER* manager, int instance, const QString& reason, int flow_line)
{
    // The device counts the lines of the whole flow, as the all-states editor does; the
    // per-state editors count within each state, so the line is said their way too.
    if (flow_line <= 0 || manager->get_state_display_mode()) {
        return reason;
    }
    KARV_STATE_MACHINE_ERROR error;
    error.has_error = true;
    error.message = reason;
    error.line = flow_line;
    karv_map_state_machine_line(manager->get_state_machine_object(instance), flow_line, &error.state,
                                &error.line_in_state);
    return karv_state_machine_error_text(error, false);
}
}  // namespace

KARV_INSTANCE_WIDGET::~KARV_INSTANCE_WIDGET()
{
    // A run that outlives the pane would post to a dead object: each one ends here, and its
    // last events go with the pane unhandled.
    for (KARV_CONTROL_CMD_ELA_INT* command : m_live_commands) {
        JESP_CONTROL::stop_and_wait(command);
    }
    qDeleteAll(m_live_commands);
    m_live_commands.clear();
}

QList<int> KARV_INSTANCE_WIDGET::selected_instances() const
{
    QList<int> instances;
    for (QStandardItem* item : selected_items()) {
        QStandardItem* instance_item = item;
        if (item->data(POWER_UP_ROW_ROLE).toBool()) {
            instance_item = item->parent();
            if (is_row_selected(instance_item)) {
                continue;
            }
        }
        instances.append(instance_item->data(INSTANCE_INDEX_ROLE).toInt());
    }
    return instances;
}

bool KARV_INSTANCE_WIDGET::is_active_instance(int instance) const
{
    const int active = m_tx_manager->get_current_instance_index();
    if (instance == active) {
        return true;
    }
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    return active == instance + 1 && !m_tx_manager->is_empty() && session && session->is_power_up_view(active);
}

void KARV_INSTANCE_WIDGET::start_acquisition(bool repeat)
{
    std::vector<JESP_CONTROL::ACQ_PARAMETER> entries;
    QList<QPair<int, QString>> refused;
    const bool check_busy = !m_tx_manager->is_empty();
    for (int instance : selected_instances()) {
        if (!m_tx_manager->instance_is_enabled(instance) ||
            (check_busy && m_tx_manager->is_instance_acquiring(instance))) {
            continue;
        }
        // An object the editor cannot read, or one whose missing input the expression cannot
        // show, would reach the device as another expression: the editor names it instead.
        const QString refusal = m_tx_manager->get_run_refusal(instance);
        if (!refusal.isEmpty()) {
            refused.append({instance, refusal});
            continue;
        }
        JESP_CONTROL::ACQ_PARAMETER entry;
        entry.log = nullptr;  // the manager gives each run its new log
        entry.chain_offset = 0;
        entry.skip_offload = false;
        entry.cmd = new KARV_CONTROL_CMD_ELA_INT(this, instance);
        entry.repeat = repeat;
        entry.trigger_timeout_ms = 0;
        entry.report_phases = true;
        entries.push_back(entry);
    }
    if (!entries.empty() || !refused.isEmpty()) {
        m_run_failure = RUN_FAILURE();
    }
    for (const QPair<int, QString>& refusal : refused) {
        report_run_failure(refusal.first, 0, refusal.second, 0);
        // Refused by the editor for what the device would not run: the cell says so as the
        // device's refusals do.
        show_device_error(status_item(refusal.first), NOT_COMPATIBLE);
        widen_to_cell(status_item(refusal.first));
    }
    if (!refused.isEmpty()) {
        update_status_field();
    }
    // The manager frees the commands it does not start; those it started are ours.
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    const uint64_t before = session ? session->get_modified_mark().changes : 0;
    m_tx_manager->run(&entries);
    // The run's own log entries change no setting and no device: a verdict that held before
    // the run holds for it.
    if (session && m_verdict.known && m_verdict.changes == before) {
        m_verdict.changes = session->get_modified_mark().changes;
    }
    for (const JESP_CONTROL::ACQ_PARAMETER& entry : entries) {
        m_live_commands.insert(static_cast<KARV_CONTROL_CMD_ELA_INT*>(entry.cmd));
    }
}

void KARV_INSTANCE_WIDGET::arm_power_up_triggers()
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    std::vector<JESP_CONTROL::POWER_UP_PARAMETER> entries;
    JESP_CONTROL_NODES_SCAN scan(session ? session->get_jtag_chain_name() : "",
                                 session ? session->get_jtag_device_name() : "");
    scan.rescan();
    for (int r = 0; session && !m_tx_manager->is_empty() && r < m_model.rowCount(); ++r) {
        const int instance = m_model.item(r, COLUMN_INSTANCE)->data(INSTANCE_INDEX_ROLE).toInt();
        if (!session->is_power_up_trigger(instance) || !m_tx_manager->instance_is_enabled(instance) ||
            m_tx_manager->is_instance_acquiring(instance)) {
            continue;
        }
        // An instance the file lacks was named by programming and shows "Instance not found":
        // arming it would only say so again. A device that does not answer tells itself.
        if (scan.is_device_available() && !device_holds(scan, instance)) {
            continue;
        }
        JESP_CONTROL::POWER_UP_PARAMETER entry;
        auto* command = new KARV_CONTROL_CMD_ELA_INT(this, instance);
        command->set_power_up();
        entry.cmd = command;
        entries.push_back(entry);
    }
    if (!entries.empty()) {
        m_run_failure = RUN_FAILURE();
    }
    m_tx_manager->power_up(&entries);
    for (const JESP_CONTROL::POWER_UP_PARAMETER& entry : entries) {
        m_live_commands.insert(static_cast<KARV_CONTROL_CMD_ELA_INT*>(entry.cmd));
    }
}

void KARV_INSTANCE_WIDGET::show_device_holdings()
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    if (!session) {
        return;
    }
    JESP_CONTROL_NODES_SCAN scan(session->get_jtag_chain_name(), session->get_jtag_device_name());
    scan.rescan();
    // A device that does not answer tells nothing about what it holds.
    if (!scan.is_device_available()) {
        return;
    }
    for (int r = 0; r < m_model.rowCount(); ++r) {
        const int instance = m_model.item(r, COLUMN_INSTANCE)->data(INSTANCE_INDEX_ROLE).toInt();
        if (m_tx_manager->is_instance_acquiring(instance)) {
            continue;
        }
        show_device_error(m_model.item(r, COLUMN_STATUS), device_holds(scan, instance) ? 0 : INSTANCE_NOT_FOUND);
    }
    widen_column(COLUMN_STATUS);
}

void KARV_INSTANCE_WIDGET::on_tools_go()
{
    start_acquisition(false);
}

void KARV_INSTANCE_WIDGET::on_tools_repeat()
{
    start_acquisition(true);
}

void KARV_INSTANCE_WIDGET::on_tools_stop()
{
    for (int instance : selected_instances()) {
        if (!m_tx_manager->is_empty() && m_tx_manager->is_instance_acquiring(instance) &&
            m_tx_manager->instance_is_enabled(instance)) {
            m_tx_manager->stop(instance);
        }
    }
    std::vector<JESP_CONTROL::ACQ_PARAMETER> none;
    m_tx_manager->run(&none);
}

void KARV_INSTANCE_WIDGET::on_tools_data()
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    for (int r = m_model.rowCount() - 1; r >= 0; --r) {
        QStandardItem* item = m_model.item(r, COLUMN_INSTANCE);
        const bool child_selected = item->rowCount() > 0 && is_row_selected(item->child(0));
        if (!is_row_selected(item) && !child_selected) {
            continue;
        }
        const int instance = item->data(INSTANCE_INDEX_ROLE).toInt();
        if (m_tx_manager->is_empty() || !session) {
            continue;
        }
        WEND_TX_SIGNAL_SET* signal_set = session->get_signal_set_at(instance);
        if (!signal_set || signal_set->get_sample_depth() == 0 || m_tx_manager->is_instance_acquiring(instance) ||
            !m_tx_manager->instance_is_enabled(instance)) {
            continue;
        }
        // The power-up row reads into its power-up view, the instance's own row into the
        // instance.
        QList<int> entries;
        if (is_row_selected(item)) {
            entries.append(instance);
        }
        if (child_selected) {
            entries.append(instance + 1);
        }
        for (int entry : entries) {
            JESP_OFFLOAD_REFUSAL refused;
            if (m_tx_manager->read_data(entry, &refused)) {
                continue;
            }
            const bool power_up = entry != instance;
            if (refused.reason.empty()) {
                set_status(QStringLiteral("JTAG communication error"), KARV_YELLOW_PALETTE);
            } else {
                // The device has nothing to read: the cable is fine, and the user hears why.
                const QByteArray name = m_tx_manager->get_instance_name_at(instance, nullptr);
                const QByteArray why = located_reason(m_tx_manager, instance,
                                                      QString::fromLocal8Bit(refused.reason.c_str()), refused.flow_line)
                                           .toLocal8Bit();
                MSG_E message;
                message.fill_args(power_up ? "Read Data of the power-up trigger of instance '%1!s!' found no capture "
                                             "to read: %2!s!/EKARV_NO_CAPTURE_TO_READ"
                                           : "Read Data of instance '%1!s!' found no capture to read: "
                                             "%2!s!/EKARV_NO_CAPTURE_TO_READ",
                                  name.constData(), why.constData());
                message.post();
                // Only advice that can work: an instance the device does not hold needs a file
                // that holds it (running it would only be refused again); a design the device
                // captures nothing of is helped by no edit, so nothing is advised; a power-up
                // trigger the device takes needs only programming.
                const QString shown_name = QString::fromLocal8Bit(name);
                const QString advice =
                    refused.error_value == INSTANCE_NOT_FOUND
                        ? QStringLiteral("program the device with a file that holds %1").arg(shown_name)
                    : refused.design_fault ? QStringLiteral("the Messages pane says why")
                    : power_up && refused.error_value == 0 ? QStringLiteral("program the device to capture one")
                    : power_up ? QStringLiteral("correct what the Messages pane says, then program the device")
                               : QStringLiteral("correct what the Messages pane says, then run it");
                set_status((power_up ? QStringLiteral("No power-up capture of %1 to read: ")
                                     : QStringLiteral("No capture of %1 to read: "))
                                   .arg(shown_name) +
                               advice,
                           KARV_RED_PALETTE);
            }
            // The device's own error (settings it refuses, an instance it does not hold) shows
            // as a run's would.
            show_device_error(m_model.item(r, COLUMN_STATUS), refused.error_value);
            widen_to_cell(m_model.item(r, COLUMN_STATUS));
        }
    }
}

void KARV_INSTANCE_WIDGET::report_run_failure(int instance, int value, const QString& reason, int flow_line,
                                              bool power_up)
{
    const QByteArray name = m_tx_manager->get_instance_name_at(instance, nullptr);
    const QString located = located_reason(m_tx_manager, instance, reason, flow_line);
    const QByteArray why = !located.isEmpty()               ? located.toLocal8Bit()
                           : value >= 1 && value <= 8 ? QByteArray(ERROR_TEXTS[value - 1])
                                                       : QByteArray("the run ended with an error");
    MSG_E message;
    message.fill_args(power_up ? "The power-up capture of instance '%1!s!' failed: %2!s!/EKARV_POWER_UP_FAILED"
                               : "The Run of instance '%1!s!' failed: %2!s!/EKARV_RUN_FAILED",
                      name.constData(), why.constData());
    message.post();
    // An instance the device does not hold: the status field's own rule asks for a file that
    // fits it, which running again would not help.
    if (value == INSTANCE_NOT_FOUND) {
        return;
    }
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    WEND_TX_INSTANCE* entry = session ? session->get_instance_at(instance, false) : nullptr;
    m_run_failure = {entry ? entry->get_serial() : 0, power_up};
}

QString KARV_INSTANCE_WIDGET::run_failure_text() const
{
    // The instance as it is named now: a rename since the Run renames it here too.
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    for (int i = 0; m_run_failure.entry != 0 && session && i < session->get_num_instances(); ++i) {
        WEND_TX_INSTANCE* entry = session->get_instance_at(i, false);
        if (entry->get_serial() != m_run_failure.entry) {
            continue;
        }
        const QString name = QString::fromLocal8Bit(entry->get_name(false));
        return (m_run_failure.power_up
                    ? QStringLiteral("Power-up capture of %1 failed: correct what the Messages pane says, "
                                     "then program the device again")
                    : QStringLiteral("Run of %1 failed: correct what the Messages pane says, then run again"))
            .arg(name);
    }
    return QString();
}

QStandardItem* KARV_INSTANCE_WIDGET::status_item(int instance) const
{
    const int row = row_of(instance);
    KARV_ASSERT_TEXT(row >= 0, "row >= 0");
    return m_model.item(row, COLUMN_STATUS);
}

bool KARV_INSTANCE_WIDGET::event(QEvent* e)
{
    if (e->type() != KARV_UPDATE_STATE_EVENT::TYPE) {
        return QFrame::event(e);
    }
    on_state_event(*static_cast<KARV_UPDATE_STATE_EVENT*>(e));
    return true;
}

void KARV_INSTANCE_WIDGET::on_state_event(const KARV_UPDATE_STATE_EVENT& e)
{
    KARV_CONTROL_CMD_ELA_INT* command = e.command;
    // A status of a command already ended (and freed) has nothing left to tell.
    if (!m_live_commands.contains(command)) {
        return;
    }
    const int instance = command->get_instance();
    QStandardItem* status = status_item(instance);
    const int hint = e.hint;
    const int bits = hint & KARV_ACQ_STATUS_MASK;
    const bool was_busy = karv_acq_status_is_busy(m_tx_manager->get_instance_acq_state(instance));
    m_tx_manager->set_instance_acq_state(instance, hint);
    // A status that leaves the instance as busy as it was changes no command's state and no
    // row's lock: the rows are not walked for it.
    const bool busy_changed = was_busy != karv_acq_status_is_busy(m_tx_manager->get_instance_acq_state(instance));
    const bool power_up = hint & KARV_HINT_ACQ_POWER_UP;
    bool terminal = false;
    auto show = [this, status](const QString& text, const QBrush& brush) {
        status->setText(text);
        status->setBackground(brush);
        widen_to_cell(status);
    };
    auto show_phase = [&](const char* normal, const char* power_up_text) {
        if (power_up) {
            show(QString::fromLatin1(power_up_text), KARV_TINT_BRUSH);
        } else {
            show(QString::fromLatin1(normal), MALQ_BRUSH(STATUS_BRUSH));
        }
    };
    const int value = e.value;
    switch (bits) {
    case KARV_HINT_ACQ_TRIGGER_PROGRESS_START:
    case KARV_HINT_ACQ_TRIGGER_PROGRESS:
        if (value < 0) {
            const KARV_STATE_MACHINE_OBJECT* machine = m_tx_manager->get_state_machine_object(instance);
            const KARV_STATE_MACHINE_OBJECT defaults;
            QString name;
            (machine ? machine : &defaults)->get_state_name(-value - 1, &name);
            show(QStringLiteral("Currently in state %1: %2").arg(-value).arg(name), MALQ_BRUSH(STATUS_BRUSH));
            m_tx_manager->update_all_views(nullptr, KARV_HINT_VIEW);
        } else {
            WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
            const bool trigger_in = trigger && trigger->get_trigger_in()->is_enabled();
            if (value == 0 || (value == 1 && !trigger_in)) {
                show_phase("Waiting for trigger", "Waiting for power-up trigger");
            } else if (value == 1) {
                show(QStringLiteral("Trigger in conditions met"), MALQ_BRUSH(STATUS_BRUSH));
            } else {
                show(QStringLiteral("Trigger level %1 met").arg(value - 1), MALQ_BRUSH(STATUS_BRUSH));
            }
        }
        break;
    case KARV_HINT_ACQ_PRE_TRIGGER:
        show_phase("Acquiring pre-trigger data", "Acquiring power-up pre-trigger data");
        break;
    case KARV_HINT_ACQ_POST_TRIGGER:
        show_phase("Acquiring post-trigger data", "Acquiring power-up post-trigger data");
        m_tx_manager->update_all_views(nullptr, KARV_HINT_VIEW);
        break;
    case KARV_HINT_ACQ_OFFLOADING:
        show_phase("Offloading acquired data", "Offloading acquired power-up data");
        break;
    case KARV_HINT_ACQ_NOT_RUNNING:
        show(QStringLiteral("Not running"), QBrush(MALQ_COLOR(NOT_RUNNING_COLOR)));
        terminal = true;
        break;
    case KARV_HINT_ACQ_ERROR:
        show_device_error(status, value);
        widen_to_cell(status);
        report_run_failure(instance, value, e.reason, e.flow_line, command->is_power_up());
        terminal = true;
        break;
    case KARV_HINT_ACQ_WAITING_FOR_CLOCK:
        show(power_up ? QStringLiteral("Power-up trigger waiting for clock") : QStringLiteral("Waiting for clock"),
             MALQ_BRUSH(WAITING_BRUSH));
        break;
    case KARV_HINT_ACQ_DATA_READY: {
        // A repeated run hands each later capture over beside the log it shows.
        const bool first = !command->is_delivered();
        command->set_delivered();
        e.log->take_capture();
        if (first) {
            m_tx_manager->report_untapped_nodes(instance, *e.log);
        }
        m_tx_manager->set_view_log(instance, e.log);
        if (is_active_instance(instance)) {
            m_tx_manager->update_all_views(nullptr, power_up ? 0x2400040 : 0x400040);
            if (e.log->is_global_temp()) {
                m_tx_manager->update_all_views(nullptr, 0x20000001);
            } else {
                m_tx_manager->update_all_views(nullptr, m_tx_manager->is_setup_mode() ? 0x20800000 : 0x20000001);
            }
            if (!m_tx_manager->is_sequential_mode(-1)) {
                m_tx_manager->update_all_views(nullptr, KARV_HINT_VIEW);
            }
        }
        break;
    }
    case KARV_HINT_ACQ_STARTED:
        if (is_active_instance(instance)) {
            m_tx_manager->update_all_views(nullptr, 0x800002c);
            m_tx_manager->update_all_views(nullptr, 0x20800101);
        } else {
            m_tx_manager->update_all_views(nullptr, 0x8000020);
        }
        m_tx_manager->update_all_views(nullptr, hint | 0x4000010);
        break;
    case KARV_HINT_ACQ_JTAG_BUSY:
        show(QStringLiteral("JTAG is busy.  Wait until JTAG chain is available."), MALQ_BRUSH(WAITING_BRUSH));
        break;
    default:
        break;
    }
    const bool any_acquiring = m_tx_manager->is_any_instance_acquiring();
    if (terminal) {
        // A run that captured nothing (refused, or stopped before its trigger) leaves no log.
        if (!command->is_delivered() && command->get_run_log().log) {
            m_tx_manager->discard_run_log(command->get_run_log());
        }
        m_live_commands.remove(command);
        delete command;
        m_tx_manager->update_all_views(nullptr, hint | (is_active_instance(instance) ? 0x2400015d : 0x24000050));
        if (!any_acquiring) {
            m_tx_manager->update_all_views(nullptr, 0x4000020);
        }
    }
    lock_switches();
    if (terminal || busy_changed) {
        on_selection_changed();
    }
}
