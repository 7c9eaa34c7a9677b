// Trigger-in and trigger-out settings of the current trigger: the getters the
// configuration panel reads and the guarded setters its widgets call.
#include <QStringList>
#include <functional>

#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Makes the configuration panel refill, which enables and disables the dependent fields.
constexpr int HINT_REFILL_CONFIG = KARV_HINT_CONTENT | KARV_HINT_CONFIG;  // 0x20000004
// Zero makes trigger_io_edit() skip update_all_views(). It is passed by edits that ask for no
// refill of the panel, such as names and conditions.
constexpr int NO_HINT = 0;

// Turns a null pointer into an empty text, so callers need no null test of their own. The setters
// write with toLocal8Bit(), the reverse conversion, which is why their unchanged tests can compare
// a panel text with the result of this function.
QString local_text(const char* text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

// A getter's answer: the text and true, or an empty text and false without node list.
bool answer(QString* out, bool loaded, const std::function<QString()>& read)
{
    *out = loaded ? read() : QString();
    return loaded;
}
}  // namespace

// ------------------------------------------------------------------------------------
// Conditions


// ------------------------------------------------------------------------------------
// Access

WEND_TX_TRIGGER_IN_INTERFACE* KARV_TX_MANAGER::get_trigger_in(int instance)
{
    // The result of trigger_of() is dereferenced without a test. The getters below therefore ask
    // is_empty() first and reach this call only with a node list.
    return trigger_of(instance)->get_trigger_in();
}

WEND_TX_TRIGGER_OUT_INTERFACE* KARV_TX_MANAGER::get_trigger_out(int instance)
{
    return trigger_of(instance)->get_trigger_out();
}

// ------------------------------------------------------------------------------------
// Getters

bool KARV_TX_MANAGER::is_trigger_in_enabled(int instance)
{
    return !is_empty() && get_trigger_in(instance)->is_enabled();
}

WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE KARV_TX_MANAGER::get_trigger_in_source(int instance)
{
    // WEND_TRIGGER_IO_NONE doubles as the answer without node list, so a caller cannot tell that
    // case from a stored source of none.
    if (is_empty()) {
        return WEND_TRIGGER_IO_NONE;
    }
    return static_cast<WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE>(get_trigger_in(instance)->get_source());
}

bool KARV_TX_MANAGER::get_trigger_in_pin_name(QString* out, int instance)
{
    // The read is passed as a lambda because answer() runs it only when the node list is loaded.
    // Evaluating get_trigger_in() as a plain argument would reach the trigger even without one.
    // The other text getters rely on the same delay.
    return answer(out, !is_empty(), [&] { return local_text(get_trigger_in(instance)->get_pin_name()); });
}

bool KARV_TX_MANAGER::get_trigger_in_node_name(QString* out, int instance)
{
    return answer(out, !is_empty(), [&] { return local_text(get_trigger_in(instance)->get_node_name()); });
}

bool KARV_TX_MANAGER::get_trigger_in_instance_name(QString* out, int instance)
{
    return answer(out, !is_empty(), [&] { return local_text(get_trigger_in(instance)->get_instance_name()); });
}

bool KARV_TX_MANAGER::is_trigger_in_node_post_fitting(int instance)
{
    return !is_empty() && get_trigger_in(instance)->is_node_post_fitting();
}

bool KARV_TX_MANAGER::is_trigger_in_node_valid(int instance)
{
    return !is_empty() && get_trigger_in(instance)->is_node_valid();
}

bool KARV_TX_MANAGER::get_trigger_in_condition(QString* out, int instance)
{
    // Differs from the getters built on answer(): the text is filled even though the result is
    // false, so a caller that shows it without looking at the result gets a word, not a blank.
    if (is_empty()) {
        *out = QStringLiteral("Disabled");
        return false;
    }
    *out = local_text(convert_to_trigger_condition_str(
        static_cast<WEND_DATA_TRIGGER_CONDITION>(get_trigger_in(instance)->get_condition())));
    return true;
}

bool KARV_TX_MANAGER::is_trigger_out_enabled(int instance)
{
    return !is_empty() && get_trigger_out(instance)->is_enabled();
}

bool KARV_TX_MANAGER::is_trigger_out_pin_selected(int instance)
{
    // Asks about one destination kind. The three getters below do the same for their kinds, and
    // select_destination() compares against this same query before it writes.
    return !is_empty() && get_trigger_out(instance)->is_destination_selected(WEND_TRIGGER_IO_PIN);
}

bool KARV_TX_MANAGER::is_trigger_out_instance_selected(int instance)
{
    return !is_empty() && get_trigger_out(instance)->is_destination_selected(WEND_TRIGGER_IO_INSTANCE);
}

bool KARV_TX_MANAGER::is_trigger_out_vsk_trigger_in_selected(int instance)
{
    return !is_empty() && get_trigger_out(instance)->is_destination_selected(WEND_TRIGGER_IO_VSK_TRIGGER_IN);
}

bool KARV_TX_MANAGER::is_trigger_out_vsk_event_index_selected(int instance)
{
    return !is_empty() && get_trigger_out(instance)->is_destination_selected(WEND_TRIGGER_IO_VSK_EVENT);
}

bool KARV_TX_MANAGER::get_trigger_out_pin(QString* out, int instance)
{
    return answer(out, !is_empty(), [&] { return local_text(get_trigger_out(instance)->get_pin_name()); });
}

bool KARV_TX_MANAGER::get_trigger_out_instance(QString* out, int instance)
{
    return answer(out, !is_empty(), [&] { return local_text(get_trigger_out(instance)->get_instance_name()); });
}

bool KARV_TX_MANAGER::get_trigger_out_instance_tooltip(QString* out, int instance)
{
    // The text behind c_str() is converted to a QString within the same expression, so no pointer
    // into the tooltip outlives the lambda.
    return answer(out, !is_empty(),
                  [&] { return local_text(get_trigger_out(instance)->get_instance_tooltip().c_str()); });
}

bool KARV_TX_MANAGER::get_trigger_out_vsk_event_index(QString* out, int instance)
{
    return answer(out, !is_empty(), [&] { return QString::number(get_trigger_out(instance)->get_vsk_event_index()); });
}

bool KARV_TX_MANAGER::get_trigger_out_condition(QString* out, int instance)
{
    if (is_empty()) {
        *out = QStringLiteral("Disabled");
        return false;
    }
    *out = local_text(convert_to_trigger_condition_str(
        static_cast<WEND_DATA_TRIGGER_CONDITION>(get_trigger_out(instance)->get_condition())));
    return true;
}

bool KARV_TX_MANAGER::get_trigger_out_latency_delay(QString* out, int instance)
{
    // Cleared first, so both early exits below leave an empty text along with false.
    out->clear();
    if (is_empty()) {
        return false;
    }
    // The latency is read from the data trigger, not from the trigger-out interface the other
    // getters use. Either pointer may be null here, which counts as no answer.
    WEND_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    const WEND_DATA_TRIGGER* data = trigger ? trigger->get_data_trigger() : nullptr;
    if (data == nullptr) {
        return false;
    }
    // A negative delay means not known, yet the call still succeeds: 3 gives "3 cycles", 0 gives
    // "0 cycles" and -1 gives "Unknown", each with true.
    const int delay = data->get_trigger_out_latency_delay();
    *out = delay < 0 ? QStringLiteral("Unknown") : QString::number(delay) + QStringLiteral(" cycles");
    return true;
}

// Names of the instances that can be picked as a partner for cross triggering. The first entry
// also serves as the default name when a setter switches to an instance and none is stored, so the
// session order decides that default.
QStringList KARV_TX_MANAGER::get_trigger_instance_list(int instance)
{
    QStringList names;
    if (m_tx_instance == nullptr) {
        return names;
    }
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT_TEXT(return_value != nullptr, "return_value != NULL");
    const QString own = local_text(return_value->get_name());
    const bool loaded = !is_empty();
    for (int i = 0; i < m_tx_session->get_num_instances(); ++i) {
        const QString name = local_text(m_tx_session->get_instance_at(i, false)->get_name());
        // The own instance is recognised by its name, not its index, so another instance of the
        // same name would be left out too. Power-up views are skipped only when the node list is
        // loaded. With A, B and B's view in the session and A asking, the list holds just B.
        if (name == own || (loaded && m_tx_session->is_power_up_view(i))) {
            continue;
        }
        names << name;
    }
    return names;
}

// ------------------------------------------------------------------------------------
// Setters: one undoable edit each, marked modified whatever the write answered.

namespace {
// The edit of one setter whose unchanged test has passed.
void trigger_io_edit(KARV_TX_MANAGER* manager, int hint, const std::function<void()>& write)
{
    // The guard is opened before the write and finished after the flag and view updates, so
    // everything the write does falls into one edit. Callers make their unchanged test first,
    // because from here on the document is marked modified in any case.
    KARV_ACTION_GUARD guard(manager);
    write();
    manager->update_modified_flag();
    if (hint != NO_HINT) {
        manager->update_all_views(nullptr, hint);
    }
    guard.finish();
}

// A name typed in the panel: an empty text is ignored, an unchanged one too.
template <class SETTINGS>
void set_name(KARV_TX_MANAGER* manager, SETTINGS* settings, const char* (SETTINGS::*get)() const,
              bool (SETTINGS::*set)(const char*), const QString& name)
{
    // The member pointers let one body serve the pin and instance names of both interfaces. Since
    // an empty text is dropped, a stored name cannot be cleared through here. Nothing is written
    // while g_updating is set.
    if (name.isEmpty() || name == local_text((settings->*get)()) || g_updating) {
        return;
    }
    // The byte array behind constData() is a temporary that lives until the setter call returns.
    trigger_io_edit(manager, NO_HINT, [&] { (settings->*set)(name.toLocal8Bit().constData()); });
}

// A condition chosen in the panel's list.
template <class SETTINGS>
void set_condition(KARV_TX_MANAGER* manager, SETTINGS* settings, const QString& name)
{
    // The text is converted before the comparison, so the test is on condition values and not on
    // their spelling.
    const WEND_DATA_TRIGGER_CONDITION condition = KARV_TX_MANAGER::convert_to_trigger_condition_type(name);
    if (condition == settings->get_condition() || g_updating) {
        return;
    }
    trigger_io_edit(manager, NO_HINT, [&] { settings->set_condition(condition); });
}
}  // namespace

void KARV_TX_MANAGER::enable_trigger_in(bool is_enabled)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
    // Tested before the edit starts, so setting the state it already has leaves neither an undo
    // step nor a modified mark.
    if (is_enabled == in->is_enabled() || g_updating) {
        return;
    }
    trigger_io_edit(this, HINT_REFILL_CONFIG, [&] { in->set_enabled(is_enabled); });
}

// Takes the panel's integer and wraps the two-argument overload in an edit. The cast to the enum
// selects that overload. There is no unchanged test, so choosing the same source again is an edit
// as well.
void KARV_TX_MANAGER::set_trigger_in_source(int source)
{
    if (g_updating) {
        return;
    }
    get_trigger_in(-1);
    // Its change is real, so the document is marked like every other edit.
    trigger_io_edit(this, HINT_REFILL_CONFIG,
                    [&] { set_trigger_in_source(static_cast<WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE>(source), -1); });
}

// Does the bare write: no guard, no g_updating test and no modified mark. A caller that wants an
// undoable edit has to supply these, as the overload above does.
bool KARV_TX_MANAGER::set_trigger_in_source(WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE source, int instance)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
    in->set_source(source);
    // Switching to an instance source fills in a partner only if no name is stored. With B and C
    // available the name becomes B, while a stored C is kept.
    if (source == WEND_TRIGGER_IO_INSTANCE && *in->get_instance_name() == '\0') {
        // With no other instance the name stays empty.
        const QStringList others = get_trigger_instance_list(instance);
        if (!others.isEmpty()) {
            in->set_instance_name(others.first().toLocal8Bit().constData());
        }
    }
    return true;
}

void KARV_TX_MANAGER::set_trigger_in_pin(const QString& triggerInPin)
{
    set_name(this, get_trigger_in(-1), &WEND_TX_TRIGGER_IN_INTERFACE::get_pin_name,
             &WEND_TX_TRIGGER_IN_INTERFACE::set_pin_name, triggerInPin);
}

void KARV_TX_MANAGER::set_trigger_in_node(const QString& triggerInNode, KARV_IS_POST_FITTING_TYPE is_post_fitting_type)
{
    WEND_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
    // KARV_IS_POST_FITTING_KEEP takes over the stored flag, so only the name can then make a
    // difference. The other values decide the flag themselves.
    const bool post_fitting = is_post_fitting_type == KARV_IS_POST_FITTING_KEEP
                                  ? in->is_node_post_fitting()
                                  : is_post_fitting_type == KARV_IS_POST_FITTING;
    // Name and flag are compared together: the same node name with a changed flag is still an
    // edit. Unlike in set_name(), an empty name is accepted and written.
    if ((triggerInNode == local_text(in->get_node_name()) && post_fitting == in->is_node_post_fitting()) ||
        g_updating) {
        return;
    }
    trigger_io_edit(this, NO_HINT, [&] {
        in->set_node_post_fitting(post_fitting);
        in->set_node_name(triggerInNode.toLocal8Bit().constData());
        // The choice itself marks the node as valid; the name is not looked up here. It belongs to
        // the same edit as the name and the flag.
        in->set_node_valid(true);
    });
}

void KARV_TX_MANAGER::set_trigger_in_node(const QString& triggerInNode)
{
    set_trigger_in_node(triggerInNode, KARV_IS_POST_FITTING_KEEP);
}

void KARV_TX_MANAGER::set_trigger_in_instance(const QString& triggerInInstance)
{
    set_name(this, get_trigger_in(-1), &WEND_TX_TRIGGER_IN_INTERFACE::get_instance_name,
             &WEND_TX_TRIGGER_IN_INTERFACE::set_instance_name, triggerInInstance);
}

void KARV_TX_MANAGER::set_trigger_in_condition(const QString& triggerInCondition)
{
    // Stops an empty text before set_condition() would convert it to a condition.
    if (!triggerInCondition.isEmpty()) {
        set_condition(this, get_trigger_in(-1), triggerInCondition);
    }
}

void KARV_TX_MANAGER::enable_trigger_out(bool is_enabled)
{
    WEND_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
    if (is_enabled == out->is_enabled() || g_updating) {
        return;
    }
    trigger_io_edit(this, HINT_REFILL_CONFIG, [&] { out->set_enabled(is_enabled); });
}

namespace {
// A destination choice: its unchanged test and write.
void select_destination(KARV_TX_MANAGER* manager, WEND_TX_TRIGGER_OUT_INTERFACE* out, int kind, bool selected,
                        int hint, const std::function<void()>& after = {})
{
    // A choice that already has the wanted state ends here, so the follow-up in after does not run
    // either.
    if (selected == out->is_destination_selected(kind) || g_updating) {
        return;
    }
    trigger_io_edit(manager, hint, [&] {
        out->set_destination_selected(kind, selected);
        // Runs inside the edit, after the selection is stored, so undo takes back the selection
        // and its follow-up together. The default argument is an empty function, hence the test.
        if (after) {
            after();
        }
    });
}
}  // namespace

void KARV_TX_MANAGER::set_trigger_out_pin_selected(bool selected)
{
    // Without node list the stored choice reads as not selected.
    if (is_empty()) {
        // Deselecting is then no change, matching is_trigger_out_pin_selected(), and returns
        // before get_trigger_out() is called. Only a selection goes on.
        if (!selected || g_updating) {
            return;
        }
    }
    select_destination(this, get_trigger_out(-1), WEND_TRIGGER_IO_PIN, selected, HINT_REFILL_CONFIG);
}

void KARV_TX_MANAGER::set_trigger_out_instance_selected(bool selected)
{
    WEND_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
    // The lambda captures locals by reference, which holds because select_destination() runs it
    // before returning.
    select_destination(this, out, WEND_TRIGGER_IO_INSTANCE, selected, HINT_REFILL_CONFIG, [&] {
        // Only selecting fills in a default partner, and only if no name is stored. Deselecting
        // leaves the name, so a later selection finds it again.
        if (selected && *out->get_instance_name() == '\0') {
            // With no other instance the name stays empty.
            const QStringList others = get_trigger_instance_list(-1);
            if (!others.isEmpty()) {
                out->set_instance_name(others.first().toLocal8Bit().constData());
            }
        }
    });
}

void KARV_TX_MANAGER::set_trigger_out_vsk_trigger_in_selected(bool selected)
{
    // The only destination that passes NO_HINT: choosing it does not ask the panel to refill.
    select_destination(this, get_trigger_out(-1), WEND_TRIGGER_IO_VSK_TRIGGER_IN, selected, NO_HINT);
}

void KARV_TX_MANAGER::set_trigger_out_vsk_event_selected(bool selected)
{
    select_destination(this, get_trigger_out(-1), WEND_TRIGGER_IO_VSK_EVENT, selected, HINT_REFILL_CONFIG);
}

void KARV_TX_MANAGER::set_trigger_out_pin(const QString& triggerOutPin)
{
    set_name(this, get_trigger_out(-1), &WEND_TX_TRIGGER_OUT_INTERFACE::get_pin_name,
             &WEND_TX_TRIGGER_OUT_INTERFACE::set_pin_name, triggerOutPin);
}

void KARV_TX_MANAGER::set_trigger_out_instance(const QString& triggerOutInstance)
{
    set_name(this, get_trigger_out(-1), &WEND_TX_TRIGGER_OUT_INTERFACE::get_instance_name,
             &WEND_TX_TRIGGER_OUT_INTERFACE::set_instance_name, triggerOutInstance);
}

void KARV_TX_MANAGER::set_trigger_out_vsk_event_index(const QString& triggerOutVSKEventIndex)
{
    if (triggerOutVSKEventIndex.isEmpty()) {
        return;
    }
    WEND_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
    bool ok = false;
    // Text that is not a whole number counts as 0: "7" gives 7, "abc" gives 0. If 0 is already
    // stored, "abc" therefore causes no edit. No range is checked here.
    int index = triggerOutVSKEventIndex.toInt(&ok);
    if (!ok) {
        index = 0;
    }
    if (index == out->get_vsk_event_index() || g_updating) {
        return;
    }
    trigger_io_edit(this, NO_HINT, [&] { out->set_vsk_event_index(index); });
}

void KARV_TX_MANAGER::set_trigger_out_condition(const QString& triggerOutCondition)
{
    if (!triggerOutCondition.isEmpty()) {
        set_condition(this, get_trigger_out(-1), triggerOutCondition);
    }
}
