// The manager's operations on the flags, counters and runtime-configurable options of a
// state-based flow.
#include <QStringList>

#include "core/karv_tx_manager.h"
#include "wend_data_log.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Reads and edits the flags, counters and runtime options that a state-based flow keeps on its
// trigger. Definitions come from the trigger of the instance asked for, while current values come
// from that instance's data log, so the two can disagree in number. Every edit goes to the current
// trigger through edit_resources, which drops it during a pane refill, wraps it in an action guard
// and marks the flow modified only when the trigger reports a change.
constexpr int HINT_RESOURCE_COUNT = KARV_HINT_CONTENT | KARV_HINT_VIEW;
}

int KARV_TX_MANAGER::get_flag_count(int instance) const
{
    // Zero for an empty manager keeps the loop in get_flag_names from running, so the list comes
    // back empty and trigger_of is not reached.
    return is_empty() ? 0 : trigger_of(instance)->get_flag_count();
}

int KARV_TX_MANAGER::get_counter_count(int instance) const
{
    return is_empty() ? 0 : trigger_of(instance)->get_counter_count();
}

const char* KARV_TX_MANAGER::get_flag_name(int index, int instance, int* initial_value) const
{
    // Unlike the count, this does not test for an empty manager; callers bound the index with
    // get_flag_count first.
    return trigger_of(instance)->get_flag_name(index, initial_value);
}

const char* KARV_TX_MANAGER::get_counter_name(int index, int instance, int* width, unsigned* initial_value) const
{
    return trigger_of(instance)->get_counter_name(index, width, initial_value);
}

QStringList KARV_TX_MANAGER::get_flag_names(int instance) const
{
    QStringList names;
    for (int i = 0; i < get_flag_count(instance); ++i) {
        names.append(QString::fromUtf8(get_flag_name(i, instance)));
    }
    return names;
}

QStringList KARV_TX_MANAGER::get_counter_names(int instance) const
{
    QStringList names;
    for (int i = 0; i < get_counter_count(instance); ++i) {
        names.append(QString::fromUtf8(get_counter_name(i, instance)));
    }
    return names;
}

bool KARV_TX_MANAGER::get_flag_current_value(int index, int instance, int* out) const
{
    const WEND_DATA_LOG* log = current_log(instance);
    // The index is held against the log's own count, not the trigger's. With two flags in the log,
    // index 1 is read and index 2 returns false. On false, out keeps its old value.
    if (!log || index < 0 || index >= log->get_number_flags()) {
        return false;
    }
    *out = log->get_flag_value(index) ? 1 : 0;
    return true;
}

bool KARV_TX_MANAGER::get_counter_current_value(int index, int instance, int* out) const
{
    const WEND_DATA_LOG* log = current_log(instance);
    // Same rule as for flags: a missing log or an index beyond the log's counters leaves out
    // untouched.
    if (!log || index < 0 || index >= log->get_number_counters()) {
        return false;
    }
    *out = log->get_counter_value(index);
    return true;
}

bool KARV_TX_MANAGER::is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, int instance) const
{
    return trigger_of(instance)->is_configurable(option);
}

namespace {
// One undoable edit of the current trigger's flags, counters or options, closed with the
// compile-status recheck; a value the model refuses changes nothing. early: the trigger is
// required even while a pane refills.
template <class WRITE>
void edit_resources(KARV_TX_MANAGER* manager, bool early, int hint, WRITE write)
{
    // The count and option setters pass true; names, widths and initial values pass false, so
    // during a refill those return before the trigger is looked at.
    if (early) {
        KARV_ASSERT_TEXT(manager->m_tx_trigger, "this->m_tx_trigger != NULL");
    }
    // Filling a pane's fields can call the setters again; returning before the guard keeps such an
    // echo from becoming an edit.
    if (g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(manager);
    KARV_ASSERT_TEXT(manager->m_tx_trigger, "this->m_tx_trigger != NULL");
    if (write(manager->m_tx_trigger)) {
        manager->set_state_machine_modified();
    }
    // Sent whatever write returned, so listeners also hear of a refused count and can read the
    // real one back.
    if (hint != 0) {
        emit manager->updated(nullptr, hint);
    }
    // Stays last, after the mark and the signal, so that both belong to the action being closed.
    guard.finish();
}
}  // namespace

void KARV_TX_MANAGER::set_flag_count(int count)
{
    edit_resources(this, true, HINT_RESOURCE_COUNT, [count](WEND_TX_TRIGGER* t) { return t->set_flag_count(count); });
}

void KARV_TX_MANAGER::set_counter_count(int count)
{
    edit_resources(this, true, HINT_RESOURCE_COUNT,
                   [count](WEND_TX_TRIGGER* t) { return t->set_counter_count(count); });
}

void KARV_TX_MANAGER::set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION type, bool is_configurable)
{
    edit_resources(this, true, KARV_HINT_VIEW,
                   [=](WEND_TX_TRIGGER* t) { return t->set_configurable(type, is_configurable); });
}

void KARV_TX_MANAGER::set_flag_name(int index, const QString* name)
{
    // A null pointer means no edit at all, whereas an empty string is still passed on to the
    // trigger.
    if (!name) {
        return;
    }
    // The bytes need a named local because the lambda hands on a raw pointer into them. Capturing
    // by reference holds since edit_resources runs the lambda before it returns.
    const QByteArray text = name->toUtf8();
    edit_resources(this, false, 0,
                   [&](WEND_TX_TRIGGER* t) { return t->set_flag_properties(index, text.constData(), nullptr); });
}

void KARV_TX_MANAGER::set_flag_initial_value(int index, int initial_value)
{
    // The null name marks the property this call does not set; set_flag_name does the reverse with
    // the initial value.
    edit_resources(this, false, 0,
                   [&](WEND_TX_TRIGGER* t) { return t->set_flag_properties(index, nullptr, &initial_value); });
}

void KARV_TX_MANAGER::set_counter_name(int index, const QString* name)
{
    if (!name) {
        return;
    }
    const QByteArray text = name->toUtf8();
    edit_resources(this, false, 0, [&](WEND_TX_TRIGGER* t) {
        return t->set_counter_properties(index, text.constData(), nullptr, nullptr);
    });
}

void KARV_TX_MANAGER::set_counter_width(int index, int width)
{
    edit_resources(this, false, 0,
                   [&](WEND_TX_TRIGGER* t) { return t->set_counter_properties(index, nullptr, &width, nullptr); });
}

void KARV_TX_MANAGER::set_counter_initial_value(int index, UINT initial_value)
{
    // The trigger takes the value by address as unsigned, hence the local copy.
    unsigned value = initial_value;
    edit_resources(this, false, 0,
                   [&](WEND_TX_TRIGGER* t) { return t->set_counter_properties(index, nullptr, nullptr, &value); });
}
