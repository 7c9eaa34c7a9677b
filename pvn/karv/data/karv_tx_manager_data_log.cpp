// The manager's data-log operations: reading captured data into a new log, keeping an
// acquisition, activating, renaming and removing items of the captured-data tree, and
// the questions about the current log.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "fio_quote.h"
#include "jesp_control.h"
#include "core/karv_msg.h"
#include "core/karv_run_log.h"
#include "core/karv_tx_manager.h"
#include "malq_file_dlg.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_instance_names.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// Each mask joins the hint flags of one kind of change, passed along with updated().
constexpr int HINT_DATA_READY = KARV_HINT_CONTENT | KARV_HINT_ACQ_DATA_READY | KARV_HINT_LAYOUT | KARV_HINT_DATA_LOG;  // 0x20400048
constexpr int HINT_REFILL_VIEW = KARV_HINT_CONTENT | KARV_HINT_VIEW;                                                  // 0x20000001
constexpr int HINT_LOG_KEPT = KARV_HINT_CONTENT | KARV_HINT_DATA_LOG | KARV_HINT_CONFIG;                              // 0x2000000c
constexpr int HINT_RENAMED_INSTANCE = KARV_HINT_CONTENT | KARV_HINT_LAYOUT | KARV_HINT_DATA_LOG | KARV_HINT_VIEW;     // 0x20000049
constexpr int HINT_RENAMED_INSTANCE_PANE = KARV_HINT_POSITIONS | KARV_HINT_CONTENT | KARV_HINT_INSTANCE;             // 0x60000010
constexpr int HINT_RESET_JTAG = KARV_HINT_RESET | KARV_HINT_JTAG;                                                    // 0x10000020
constexpr int HINT_REFILL_DATA_LOG = KARV_HINT_CONTENT | KARV_HINT_DATA_LOG;                                          // 0x20000008

// Local 8-bit text of a name; an empty name passes as none.
QByteArray name_or_empty(const QString& name)
{
    return name.toLocal8Bit();
}

// The pointer leads into the array, so the array must outlive the call that uses it; set_active
// keeps its three names in locals for that.
const char* or_null(const QByteArray& text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

bool empty(const char* text)
{
    return text == nullptr || *text == '\0';
}

// A missing session or instance ends the walk with null, which the questions at the end turn into
// a count of 0 or a null name.
WEND_DATA_SIGNAL_SET* set_at(WEND_TX_SESSION* session, int instance, int set)
{
    WEND_TX_INSTANCE* entry = session ? session->get_instance_at(instance, false) : nullptr;
    return entry ? entry->get_data_instance()->get_signal_set_at(set) : nullptr;
}

WEND_DATA_TRIGGER* trigger_at(WEND_TX_SESSION* session, int instance, int set, int trigger)
{
    WEND_DATA_SIGNAL_SET* data = set_at(session, instance, set);
    return data ? data->get_trigger_at(trigger) : nullptr;
}

}  // namespace

// An instance of -1 means the current one and is answered from the cache, so it is only as fresh
// as the last refresh_data_log_cache; an index is looked up in the session.
WEND_DATA_LOG* KARV_TX_MANAGER::log_of(int instance) const
{
    if (instance == -1) {
        return m_data_log;
    }
    return m_tx_session ? m_tx_session->get_log_at(instance, false) : nullptr;
}

// Goes by the cached instance, so the renames built on it reach items of the current instance
// only.
WEND_DATA_INSTANCE* KARV_TX_MANAGER::current_data_instance() const
{
    return m_tx_instance ? m_tx_instance->get_data_instance() : nullptr;
}

// Has to follow whatever adds, removes or activates a log of the current instance: get_log,
// get_trigger_position and others use m_data_log without asking the session again. No session or a
// negative index leaves it null.
void KARV_TX_MANAGER::refresh_data_log_cache()
{
    m_data_log = m_current_instance_index < 0 || !m_tx_session
                     ? nullptr
                     : m_tx_session->get_log_at(m_current_instance_index, false);
}

// ------------------------------------------------------------------------------------
// Reading and keeping captured data

bool KARV_TX_MANAGER::read_data(int instance, JESP_OFFLOAD_REFUSAL* refused)
{
    if (!m_tx_session) {
        return false;
    }
    const int index = instance == -1 ? m_current_instance_index : instance;
    check_nodes_allocated(instance);
    // The offload fills a log that already exists, so one is created first. The returned record
    // also holds what was shown before, which remove_new_log needs if the offload fails.
    const KARV_RUN_LOG made = create_run_log(index);
    WEND_DATA_LOG* log = made.log;
    if (!log) {
        return false;
    }
    MALQ_WAIT_CURSOR busy;
    // A power-up view reads only what the device captured at power-up: a log under it is
    // never an ordinary capture.
    const bool power_up = m_tx_session->is_power_up_view(index);
    const bool offloaded =
        power_up ? JESP_CONTROL::offload_power_up(m_tx_session->get_instance_at(index)->get_data_instance(), log, refused)
                 : JESP_CONTROL::offload(log, get_run_owner(index), refused);
    // A power-up view stands one index after the instance it belongs to: the view at index 3
    // reports its untapped nodes under the name of instance 2.
    if (offloaded) {
        // A power-up view's capture is its instance's.
        report_untapped_nodes(power_up ? index - 1 : index, *log);
        set_view_log(index, log);
        // The power-up bit takes the layout to the power-up view.
        emit updated(nullptr, HINT_DATA_READY | (power_up ? static_cast<int>(KARV_HINT_ACQ_POWER_UP) : 0));
        emit updated(nullptr, HINT_REFILL_VIEW);
        return true;
    }
    // A failed offload must not leave its empty log in the tree or as the shown one.
    remove_new_log(made);
    return false;
}

void KARV_TX_MANAGER::report_untapped_nodes(int instance, const WEND_DATA_LOG& log)
{
    const std::vector<WEND_DATA_LOG::SIGNAL>& signals_of = log.get_signals();
    QStringList names;
    // Stops at the shorter of the data width and the signal list, so a width beyond the list reads
    // no signal past its end.
    for (int s = 0; s < log.get_data_width() && s < static_cast<int>(signals_of.size()); ++s) {
        if (log.get_connection_status(s)) {
            continue;
        }
        QString name = QString::fromStdString(signals_of[static_cast<size_t>(s)].name);
        // Bits of a bus are reported once, under the bus name: "data[0]" and "data[1]" both give
        // "data". Only the last index goes, so "mem[2][5]" gives "mem[2]", and a name that starts
        // with its only bracket stays whole.
        const int bracket = name.lastIndexOf(QLatin1Char('['));
        if (bracket > 0 && name.endsWith(QLatin1Char(']'))) {
            name.truncate(bracket);
        }
        if (!names.contains(name)) {
            names << name;
        }
    }
    if (names.isEmpty()) {
        return;
    }
    // Names are joined into one quoted list, as in 'data', 'clk'. The array is a local because the
    // message arguments point into it.
    const QByteArray listed = (QLatin1Char('\'') + names.join(QLatin1String("', '")) + QLatin1Char('\'')).toUtf8();
    // Counts names after bits were merged, so eight untapped bits of a single bus still read as
    // "node" and "it".
    const bool one = names.size() == 1;
    MSG_W message;
    message.fill_args("Instance '%1!s!': the device does not tap %2!s! %3!s! in its design; the capture shows "
                      "%4!s! as a failed connection/WKARV_UNTAPPED_NODES",
                      get_instance_name_at(instance, nullptr), one ? "node" : "nodes", listed.constData(),
                      one ? "it" : "them");
    message.post();
}

KARV_RUN_LOG KARV_TX_MANAGER::create_run_log(int index)
{
    KARV_RUN_LOG made;
    made.instance = index;
    // Read before the new log is created, since the session may answer with the new one
    // afterwards.
    made.previous = m_tx_session->get_log_at(index, false);
    if (WEND_TX_INSTANCE* entry = m_tx_session->get_instance_at(index, false)) {
        // Tells a log that was chosen explicitly from one that is shown without a choice;
        // remove_new_log restores the two cases differently.
        made.previous_chosen = made.previous != nullptr && entry->get_data_instance()->get_chosen_log(
                                                               entry->is_power_up_view()) == made.previous;
    }
    // The mark is taken on both sides of the creation: mark_before is what to go back to,
    // changes_after is how to tell whether anything else changed in between.
    made.mark_before = m_tx_session->get_modified_mark();
    made.log = m_tx_session->create_new_log(index);
    made.changes_after = m_tx_session->get_modified_mark().changes;
    return made;
}

// Takes back create_run_log: removes the new log, shows the previous one in the way it was shown
// before, and restores the modified mark if nothing else has changed. Needs a record whose log is
// not null.
void KARV_TX_MANAGER::remove_new_log(const KARV_RUN_LOG& made)
{
    const int index = made.instance;
    WEND_DATA_LOG* log = made.log;
    WEND_DATA_LOG* previous = made.previous;
    // Compared before the removal below, which may itself move the count. With 7 changes before
    // the creation and 8 after it, a count still at 8 allows the return to the old mark; at 9
    // another change came in and the session stays modified.
    const bool untouched = m_tx_session->get_modified_mark().changes == made.changes_after;
    // Only a log that is not a global temporary is removed by its names from the tree.
    if (!log->is_global_temp()) {
        WEND_TX_SIGNAL_SET* signals_of = m_tx_session->get_signal_set_at(index, false);
        WEND_TX_TRIGGER* trigger_of = m_tx_session->get_trigger_at(index, false);
        // A power-up view's logs sit under its instance's trigger, which the view does not show.
        WEND_TX_TRIGGER* owner_trigger =
            trigger_of && trigger_of->is_power_up_view() ? m_tx_session->get_trigger_at(index - 1, false) : trigger_of;
        if (signals_of && owner_trigger) {
            // A copy, because the name belongs to the log that the next call removes.
            const QByteArray log_name(log->get_name());
            m_tx_session->remove(index, signals_of->get_name(), owner_trigger->get_name(), log_name.constData());
        }
    }
    // The shown log is affected when the run was for the current instance, or for the instance
    // whose power-up view is current: with index 2, that is a current index of 3.
    const bool power_up_active = m_tx_session->is_power_up_view(m_current_instance_index);
    if (index == m_current_instance_index ||
        (index == m_current_instance_index - 1 && !is_empty() && power_up_active)) {
        refresh_data_log_cache();
    }
    WEND_TX_INSTANCE* entry = m_tx_session->get_instance_at(index, false);
    if (previous && !made.previous_chosen && entry) {
        // The newest log, shown again by choosing none, as the file has it: a save writes no choice.
        entry->get_data_instance()->set_current_log(entry->is_power_up_view(), nullptr);
        refresh_data_log_cache();
    } else if (previous) {
        // The previous log was an explicit choice, so it is chosen again rather than left to be
        // shown by default.
        m_tx_session->set_active_log(index, previous);
        refresh_data_log_cache();
    }
    // Restored last, so that the removal and the change of active log above do not count as
    // changes of the user's.
    if (untouched) {
        m_tx_session->set_modified_mark(made.mark_before);
    }
}

void KARV_TX_MANAGER::save_to_log()
{
    if (!m_tx_trigger || !m_tx_signals) {
        return;
    }
    // Zero nodes both used and allocated brings up a prompt, but does not stop the save; the same
    // holds for the trigger nodes below.
    if (get_data_nodes_used(-1) == 0 && get_data_nodes_allocated(-1) == 0) {
        karv_prompt_and_delete(new_OKARV_ZERO_INPUT("Data"));
    }
    if (get_trigger_nodes_used(-1) == 0 && get_trigger_nodes_allocated(-1) == 0) {
        karv_prompt_and_delete(new_OKARV_ZERO_INPUT("Trigger"));
    }
    check_nodes_allocated(m_current_instance_index);
    const bool kept = m_tx_session->save_to_log(m_current_instance_index);
    // Done whether or not the log was kept, so that the cache agrees with the session before views
    // are told to refill.
    refresh_data_log_cache();
    if (kept) {
        emit updated(nullptr, HINT_LOG_KEPT);
        update_modified_flag();
    }
}

// ------------------------------------------------------------------------------------
// The captured-data tree

bool KARV_TX_MANAGER::set_active(const QString& signal_set, const QString& trigger, const QString& log)
{
    if (!m_tx_session) {
        return false;
    }
    // The converted names live to the end of the method, since is_active and set_active both
    // receive pointers into them.
    const QByteArray set_name = name_or_empty(signal_set);
    const QByteArray trigger_name = name_or_empty(trigger);
    const QByteArray log_name = name_or_empty(log);
    // Choosing what is shown already changes nothing: no prompt, no step dropped, no mark.
    if (m_tx_session->is_active(m_current_instance_index, or_null(set_name), or_null(trigger_name),
                                or_null(log_name))) {
        return true;
    }
    // An answer other than yes leaves everything as it was; nothing has been touched up to here.
    if (m_tx_instance && m_tx_instance->is_modified() &&
        karv_prompt_and_delete(new_YNKARV_NO_UNDO_SUPPORT()) != MSG_PROMPT::MSG_VALUE_YES) {
        return false;
    }
    WEND_TX_TRIGGER* trigger_before = m_tx_trigger;
    // The session is asked to activate on the instance itself, not on its power-up view, so the
    // index steps back by one, say from 3 to 2, and forward again below if the power-up trigger is
    // still there.
    const bool stepped_back = trigger_before && trigger_before->is_power_up_view();
    if (stepped_back) {
        --m_current_instance_index;
    }
    // The activation may make the instance's signal set and trigger objects anew: the cached
    // ones are settled and let go first.
    if (m_tx_trigger) {
        // Must run while the cached trigger is still valid, before the pointers are cleared and
        // the activation may replace the object.
        m_tx_trigger->sync_upon_capture_type_change();
    }
    m_tx_instance = nullptr;
    m_tx_signals = nullptr;
    m_tx_trigger = nullptr;
    // The answer is held until the end, because the cache has to be rebuilt after a refusal too.
    const bool accepted = m_tx_session->set_active(m_current_instance_index, or_null(set_name), or_null(trigger_name),
                                                   or_null(log_name));
    // Back to the power-up view when the instance still has its power-up trigger. The
    // trigger objects were made anew by the activation, so the session answers for it.
    if (stepped_back && m_tx_session->is_power_up_trigger(m_current_instance_index)) {
        ++m_current_instance_index;
    }
    // Whatever the answer, nothing may keep pointing at objects the activation replaced.
    refresh_tx_cache();
    // Levels made anew from their stored form keep what a save keeps of them, as at opening.
    keep_unreadable_levels();
    // The flag and the checks after it work on the rebuilt cache, so they have to stay below the
    // refresh.
    update_modified_flag();
    check_node_validity(-1);
    open_plugin_mnemonic_tables();
    return accepted;
}

// Common end of the renames that succeeded. The modified flag is settled before the signals go
// out, so a slot run by them finds it current. An instance's name reaches further than the data
// log tree and takes three updates; other items need only the tree refilled.
void KARV_TX_MANAGER::renamed(bool instance_item)
{
    update_modified_flag();
    if (instance_item) {
        emit updated(nullptr, HINT_RENAMED_INSTANCE);
        emit updated(nullptr, HINT_RENAMED_INSTANCE_PANE);
        emit updated(nullptr, HINT_RESET_JTAG);
    } else {
        emit updated(nullptr, HINT_REFILL_DATA_LOG);
    }
}

// A rename finds its item, refuses empty names silently and taken names with a prompt. It is
// one step of the current instance, so that Undo takes back the rename and nothing before it.
template <typename ITEM>
static bool rename_item(KARV_TX_MANAGER* manager, WEND_TX_SESSION* session, ITEM* item, const char* new_name)
{
    // A null item is a lookup that found nothing, so callers pass the result of their find
    // straight in.
    if (!item || empty(new_name)) {
        return false;
    }
    // Copied, since set_name may replace the text that get_name points to while the old name is
    // still needed.
    const std::string old_name = item->get_name();
    const std::string now = new_name;
    // An unchanged name returns before the guard, so it leaves no step on the undo list and brings
    // no prompt.
    if (now == old_name) {
        return false;
    }
    bool done = false;
    {
        // The inner braces end the step before the prompt below, so it is not open while the user
        // reads the message.
        KARV_ACTION_GUARD step(manager, KARV_CHECK_COMPILATION_NONE);
        done = session->change_value(old_name, now, [item](const std::string& name) { return item->set_name(name.c_str()); });
    }
    // The other refusals have returned already, so a false from change_value is reported as a name
    // that is taken.
    if (!done) {
        karv_prompt_and_delete(new_OKARV_DUPLICATE_NAME());
    }
    return done;
}

// Unlike the other renames, this one looks its item up in the whole session, so an instance that
// is not the current one can be renamed. Other fields may refer to an instance by name, which is
// why it does not go through rename_item.
void KARV_TX_MANAGER::rename_instance_set(const char* new_name, const char* instance)
{
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_INSTANCE* item = data && instance ? data->find_instance(instance) : nullptr;
    if (!item || empty(new_name)) {
        return;
    }
    const std::string old_name = item->get_name();
    const std::string now = new_name;
    if (now == old_name) {
        return;
    }
    // One step: the name and every field that names the instance, so that nothing names an
    // instance that is not there, and one undo brings all back.
    WEND_TX_INSTANCE* owner = instance_at(-1);
    // The step belongs to the current instance, even when another one is renamed. Without a
    // current instance the rename goes ahead with no step.
    if (owner) {
        owner->begin_action();
    }
    bool done = false;
    {
        const WEND_TX_SESSION::TOUCHING touching(m_tx_session, item);
        done = m_tx_session->change_value(old_name, now,
                                          [item](const std::string& name) { return item->set_name(name.c_str()); });
    }
    // The fields follow only a rename that succeeded; after a refusal they would name an instance
    // that does not exist.
    if (done) {
        wend_rename_instance_fields(m_tx_session, old_name, now);
    }
    // Closes the step on refusal as well as on success, since begin_action ran in both cases; the
    // prompt comes after it.
    if (owner) {
        end_action(KARV_CHECK_COMPILATION_NONE, -1);
    }
    if (!done) {
        karv_prompt_and_delete(new_OKARV_DUPLICATE_NAME());
        return;
    }
    renamed(true);
}

// The pattern of the next two as well: find the item under the current instance, let rename_item
// do the work, and announce it only if the name really changed.
void KARV_TX_MANAGER::rename_signal_set(const char* new_name, const char* signal_set)
{
    WEND_DATA_INSTANCE* data = current_data_instance();
    if (data && rename_item(this, m_tx_session, data->find_signal_set(signal_set), new_name)) {
        renamed(false);
    }
}

// The trigger is looked up inside its signal set, so a signal set that is not found means no
// rename and no message.
void KARV_TX_MANAGER::rename_trigger_set(const char* new_name, const char* trigger, const char* signal_set)
{
    WEND_DATA_INSTANCE* data = current_data_instance();
    WEND_DATA_SIGNAL_SET* set = data ? data->find_signal_set(signal_set) : nullptr;
    if (set && rename_item(this, m_tx_session, set->find_trigger(trigger), new_name)) {
        renamed(false);
    }
}

// Walks signal set, trigger, log; a missing link at any level ends the rename quietly.
void KARV_TX_MANAGER::rename_log_set(const char* new_name, const char* log, const char* trigger,
                                     const char* signal_set)
{
    WEND_DATA_INSTANCE* data = current_data_instance();
    WEND_DATA_SIGNAL_SET* set = data ? data->find_signal_set(signal_set) : nullptr;
    WEND_DATA_TRIGGER* trig = set ? set->find_trigger(trigger) : nullptr;
    if (trig && rename_item(this, m_tx_session, trig->find_log(log), new_name)) {
        renamed(false);
    }
}

// The deepest name given decides what goes: none removes the current instance, the signal set
// alone removes that set, and so on down to a single log.
void KARV_TX_MANAGER::remove_log_tree_item(const char* signal_set, const char* trigger, const char* log)
{
    if (empty(signal_set)) {
        remove_instance(m_current_instance_index);
        return;
    }
    // Empty names become null, so that remove and the path below see one form of "not given".
    if (empty(trigger)) {
        trigger = nullptr;
    }
    if (empty(log)) {
        log = nullptr;
    }
    // A log can only be named together with the trigger it sits under.
    KARV_ASSERT_TEXT(!(log && !trigger), "log_name == NULL");
    // Without a session nothing is removed and no message is posted. On a refusal the path names
    // the item by its levels, for example "set|trig|log", or just "set" for a signal set.
    if (m_tx_session && !m_tx_session->remove(m_current_instance_index, signal_set, trigger, log)) {
        // A refusal (the shown signal set or trigger, a log an acquisition fills) changes
        // nothing, but the user who confirmed the delete hears why it stays.
        const std::string path = std::string(signal_set) + (trigger ? std::string("|") + trigger : std::string()) +
                                 (log ? std::string("|") + log : std::string());
        MSG_W message;
        message.fill_args("%1!s! was not deleted: %2!s!/WKARV_NOT_DELETED", fio_quoted_value(path, "'").c_str(),
                          m_tx_session->get_last_error().c_str());
        message.post();
    }
    // The cache is read anew either way.
    refresh_tx_cache();
    update_modified_flag();
}

// Applies to the deepest level named: an empty signal set means the instance, an empty trigger the
// signal set. A name that is not found changes nothing.
void KARV_TX_MANAGER::set_expanded(bool expanded, const QString& instance, const QString& signal_set,
                                   const QString& trigger)
{
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_INSTANCE* inst = data ? data->find_instance(instance.toLocal8Bit().constData()) : nullptr;
    if (!inst) {
        return;
    }
    if (signal_set.isEmpty()) {
        inst->set_expanded_status(expanded);
        return;
    }
    WEND_DATA_SIGNAL_SET* set = inst->find_signal_set(signal_set.toLocal8Bit().constData());
    if (!set) {
        return;
    }
    if (trigger.isEmpty()) {
        set->set_expanded_status(expanded);
        return;
    }
    if (WEND_DATA_TRIGGER* trig = set->find_trigger(trigger.toLocal8Bit().constData())) {
        trig->set_expanded_status(expanded);
    }
}

// ------------------------------------------------------------------------------------
// Questions

const char* KARV_TX_MANAGER::get_log() const
{
    return m_data_log ? m_data_log->get_name() : nullptr;
}

const char* KARV_TX_MANAGER::get_signal_set() const
{
    return is_empty() || !m_tx_signals ? nullptr : m_tx_signals->get_name();
}

bool KARV_TX_MANAGER::get_logging() const
{
    return m_tx_session && m_tx_session->is_gui_logging_enabled();
}

// Takes a plain index, as do the tree questions below: -1 is not turned into the current instance
// here, unlike in log_of.
int KARV_TX_MANAGER::get_num_signal_sets(int instance) const
{
    WEND_TX_INSTANCE* entry = m_tx_session ? m_tx_session->get_instance_at(instance, false) : nullptr;
    return entry ? entry->get_data_instance()->get_num_signal_sets() : 0;
}

const char* KARV_TX_MANAGER::get_signal_set_name_at(int instance, int set, bool* expanded) const
{
    WEND_DATA_SIGNAL_SET* data = set_at(m_tx_session, instance, set);
    // The flag is optional, and is written as false when the set does not exist, so a caller need
    // not preset it.
    if (expanded) {
        *expanded = data && data->is_expanded();
    }
    return data ? data->get_name() : nullptr;
}

int KARV_TX_MANAGER::get_num_triggers(int instance, int set) const
{
    WEND_DATA_SIGNAL_SET* data = set_at(m_tx_session, instance, set);
    return data ? data->get_num_triggers() : 0;
}

const char* KARV_TX_MANAGER::get_trigger_name_at(int instance, int set, int trigger, bool* expanded) const
{
    WEND_DATA_TRIGGER* data = trigger_at(m_tx_session, instance, set, trigger);
    // Optional as in get_signal_set_name_at, and false for a trigger that does not exist.
    if (expanded) {
        *expanded = data && data->is_expanded();
    }
    return data ? data->get_name() : nullptr;
}

int KARV_TX_MANAGER::get_num_logs(int instance, int set, int trigger) const
{
    WEND_DATA_TRIGGER* data = trigger_at(m_tx_session, instance, set, trigger);
    return data ? data->get_num_logs() : 0;
}

const char* KARV_TX_MANAGER::get_log_name_at(int instance, int set, int trigger, int log) const
{
    WEND_DATA_TRIGGER* data = trigger_at(m_tx_session, instance, set, trigger);
    WEND_DATA_LOG* item = data ? data->get_log_at(log) : nullptr;
    return item ? item->get_name() : nullptr;
}

// Appends to the text the caller passes rather than replacing it, and leaves it alone when the
// instance or signal set is not found.
void KARV_TX_MANAGER::get_signals_names(QString* out, const char* instance, const char* signal_set) const
{
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_INSTANCE* inst = data ? data->find_instance(instance) : nullptr;
    WEND_DATA_SIGNAL_SET* set = inst ? inst->find_signal_set(signal_set) : nullptr;
    if (out && set) {
        out->append(QString::fromLocal8Bit(set->to_string().c_str()));
    }
}

// The log is handed out even when the answer is false: it may exist without data, or be null when
// there is none.
bool KARV_TX_MANAGER::is_data_available(bool reading_bits, int instance, WEND_DATA_LOG** out) const
{
    WEND_DATA_LOG* log = log_of(instance);
    if (out) {
        *out = log;
    }
    return log && log->is_data_available(reading_bits);
}

// The result tells where the depth comes from: true for the captured data, false for the signal
// set's configured depth, or 0 when there is neither. A log that holds 1024 samples answers 1024
// and true, even if the setup now asks for 4096.
bool KARV_TX_MANAGER::get_data_sample_depth(int* out, int instance) const
{
    if (is_empty()) {
        *out = 0;
        return false;
    }
    WEND_DATA_LOG* log = log_of(instance);
    if (log && log->is_data_available(true)) {
        *out = log->get_data_sample_depth();
        return true;
    }
    // Nothing captured to measure, so the configured depth stands in; for -1 that is the cached
    // signal set.
    WEND_TX_SIGNAL_SET* set =
        instance == -1 ? m_tx_signals : (m_tx_session ? m_tx_session->get_signal_set_at(instance, false) : nullptr);
    *out = set ? set->get_sample_depth() : 0;
    return false;
}

int KARV_TX_MANAGER::get_data_segment_size() const
{
    if (is_empty()) {
        return 0;
    }
    // Captured data answers for itself, since the trigger's segment setting may have changed after
    // the capture.
    if (m_data_log && m_data_log->is_data_available(false)) {
        return m_data_log->get_data_segment_size();
    }
    // Without a log, the trigger's segment size (0 without segmentation).
    if (m_tx_trigger && m_tx_trigger->is_segmented_acquisition_enabled()) {
        return m_tx_trigger->get_segment_size();
    }
    return 0;
}

// A negative position from the log means there is none for this segment; the caller then gets 0
// and false, so a 0 counts as a position only together with true.
bool KARV_TX_MANAGER::get_trigger_position(int* out, int segment) const
{
    if (!m_data_log) {
        *out = 0;
        return false;
    }
    const int position = m_data_log->get_data_trigger_position(segment);
    *out = position < 0 ? 0 : position;
    return position >= 0;
}

bool KARV_TX_MANAGER::get_connection_status(int row) const
{
    if (!m_data_log || !m_data_log->is_data_available(false) || !m_tx_signals) {
        return false;
    }
    // Rows follow the signal set while the log keeps its status by wire, so the row is translated
    // first. A row without a wire gives -1, which must not reach the log and counts as not
    // connected.
    const int wire = m_tx_signals->get_node_wire_index(row, m_data_log);
    return wire != -1 && m_data_log->get_connection_status(wire);
}
