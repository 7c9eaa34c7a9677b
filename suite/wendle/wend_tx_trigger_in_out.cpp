/*
 * Reads and changes the trigger-in and trigger-out settings that are stored in a trigger's data
 * object. The interfaces hold no settings of their own: each call fetches them through the
 * trigger. Most setters check their argument, then pass a pointer to the member to change, which
 * goes through change_field to wend_change_field with the trigger's instance. The setters of
 * instance names also report the old and new name to the session. Getters that return C strings
 * point into the stored text, so a later change of that field can invalidate the pointer.
 */
#include "wend_data_node_types.h"
#include "wend_tx_change_field.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <string>

namespace {

bool is_condition(int condition)
{
    // Accepts 0 to WEND_CTYPE_LAST, both included, for trigger in and trigger out alike.
    return condition >= 0 && condition <= WEND_CTYPE_LAST;
}

std::string text_of(const char* name)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty string.
    // Passing null to a name setter therefore clears the name.
    return name ? name : "";
}

// One stored field of the settings as an undoable change; the settings live as long as
// their data trigger, which outlives every step that refers to it.
template <class SETTINGS, class VALUE>
bool change_field(WEND_TX_TRIGGER* trigger, SETTINGS* settings, VALUE SETTINGS::*field, const VALUE& now)
{
    return wend_change_field(trigger->get_instance(), &(settings->*field), now);
}

// An instance field: the open step notes the names it writes, which a delete looks for.
bool note_names(WEND_TX_TRIGGER* trigger, const std::string& old, const std::string& now, bool changed)
{
    // Names are noted only if the field really changed, so setting the same name again leaves no
    // trace in the session.
    if (changed)
        trigger->get_instance()->get_session()->note_instance_names(old, now);
    return changed;
}

} // namespace

// ---- trigger in

const WEND_DATA_TRIGGER_IN& WEND_TX_TRIGGER_IN_INTERFACE::data() const
{
    return m_trigger->get_data_trigger()->get_trigger_in();
}

// VALUE is deduced from the member pointer and from the new value, and both must agree. This is
// why the name setters pass a std::string from text_of: a bare const char* would not compile.
template <class VALUE>
bool WEND_TX_TRIGGER_IN_INTERFACE::change(VALUE WEND_DATA_TRIGGER_IN::*field, const VALUE& now)
{
    return change_field(m_trigger, &m_trigger->get_data_trigger()->get_trigger_in(), field, now);
}

bool WEND_TX_TRIGGER_IN_INTERFACE::is_enabled() const { return data().enabled; }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_enabled(bool enabled) { return change(&WEND_DATA_TRIGGER_IN::enabled, enabled); }
int WEND_TX_TRIGGER_IN_INTERFACE::get_source() const { return data().source; }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_source(int source)
{
    // Sources form one unbroken range, so two comparisons are enough. This relies on the order of
    // the WEND_TRIGGER_IO constants.
    if (source < WEND_TRIGGER_IO_PIN || source > WEND_TRIGGER_IO_VSK_TRIGGER_OUT)
        return false;
    return change(&WEND_DATA_TRIGGER_IN::source, source);
}
const char* WEND_TX_TRIGGER_IN_INTERFACE::get_pin_name() const { return data().pin_name.c_str(); }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_pin_name(const char* name)
{
    return change(&WEND_DATA_TRIGGER_IN::pin_name, text_of(name));
}
const char* WEND_TX_TRIGGER_IN_INTERFACE::get_node_name() const { return data().node_name.c_str(); }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_node_name(const char* name)
{
    return change(&WEND_DATA_TRIGGER_IN::node_name, text_of(name));
}
bool WEND_TX_TRIGGER_IN_INTERFACE::is_node_post_fitting() const { return data().node_post_fitting; }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_node_post_fitting(bool post_fitting)
{
    return change(&WEND_DATA_TRIGGER_IN::node_post_fitting, post_fitting);
}
bool WEND_TX_TRIGGER_IN_INTERFACE::is_node_valid() const { return data().node_valid; }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_node_valid(bool valid) { return change(&WEND_DATA_TRIGGER_IN::node_valid, valid); }
const char* WEND_TX_TRIGGER_IN_INTERFACE::get_instance_name() const { return data().instance_name.c_str(); }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_instance_name(const char* name)
{
    // Must be a copy made before the change; a reference would show the new name by the time it is
    // noted.
    const std::string old = data().instance_name;
    // The change is an argument of note_names, so it has already been made when note_names starts
    // and its result decides whether the names are noted.
    return note_names(m_trigger, old, text_of(name), change(&WEND_DATA_TRIGGER_IN::instance_name, text_of(name)));
}
int WEND_TX_TRIGGER_IN_INTERFACE::get_condition() const { return data().condition; }
bool WEND_TX_TRIGGER_IN_INTERFACE::set_condition(int condition)
{
    // The short circuit keeps a condition out of range from reaching change; the caller gets
    // false, the same answer as for an unchanged value.
    return is_condition(condition) && change(&WEND_DATA_TRIGGER_IN::condition, condition);
}

// ---- trigger out

const WEND_DATA_TRIGGER_OUT& WEND_TX_TRIGGER_OUT_INTERFACE::data() const
{
    return m_trigger->get_data_trigger()->get_trigger_out();
}

template <class VALUE>
bool WEND_TX_TRIGGER_OUT_INTERFACE::change(VALUE WEND_DATA_TRIGGER_OUT::*field, const VALUE& now)
{
    return change_field(m_trigger, &m_trigger->get_data_trigger()->get_trigger_out(), field, now);
}

bool WEND_TX_TRIGGER_OUT_INTERFACE::is_enabled() const { return data().enabled; }
bool WEND_TX_TRIGGER_OUT_INTERFACE::set_enabled(bool enabled)
{
    return change(&WEND_DATA_TRIGGER_OUT::enabled, enabled);
}

static bool is_destination_kind(int kind)
{
    // Destinations are listed one by one because they are not the same set as the sources:
    // WEND_TRIGGER_IO_VSK_TRIGGER_OUT, for one, is accepted by set_source but not here. The kind
    // is also used as an index into selected, so a kind added to this list needs a place in that
    // array.
    return kind == WEND_TRIGGER_IO_PIN || kind == WEND_TRIGGER_IO_INSTANCE || kind == WEND_TRIGGER_IO_VSK_TRIGGER_IN ||
           kind == WEND_TRIGGER_IO_VSK_EVENT;
}

bool WEND_TX_TRIGGER_OUT_INTERFACE::is_destination_selected(int kind) const
{
    // The kind is tested first, so an unknown one reads as not selected and never indexes the
    // array.
    return is_destination_kind(kind) && data().selected[kind];
}

bool WEND_TX_TRIGGER_OUT_INTERFACE::set_destination_selected(int kind, bool selected)
{
    if (!is_destination_kind(kind))
        return false;
    WEND_DATA_TRIGGER_OUT* settings = &m_trigger->get_data_trigger()->get_trigger_out();
    // Calls the helper directly because the target is one element of an array, which a pointer to
    // the whole member cannot name. Each kind has its own flag, so selecting one destination
    // leaves the others as they are.
    return wend_change_field(m_trigger->get_instance(), &settings->selected[kind], selected);
}

const char* WEND_TX_TRIGGER_OUT_INTERFACE::get_pin_name() const { return data().pin_name.c_str(); }
bool WEND_TX_TRIGGER_OUT_INTERFACE::set_pin_name(const char* name)
{
    return change(&WEND_DATA_TRIGGER_OUT::pin_name, text_of(name));
}
const char* WEND_TX_TRIGGER_OUT_INTERFACE::get_instance_name() const { return data().instance_name.c_str(); }
bool WEND_TX_TRIGGER_OUT_INTERFACE::set_instance_name(const char* name)
{
    const std::string old = data().instance_name;
    return note_names(m_trigger, old, text_of(name), change(&WEND_DATA_TRIGGER_OUT::instance_name, text_of(name)));
}

std::string WEND_TX_TRIGGER_OUT_INTERFACE::get_instance_tooltip() const
{
    const std::string& name = data().instance_name;
    // For an instance named cpu the text ends in: of instance "cpu". Without a name the result is
    // empty. It is returned by value, since the text is built on each call and not stored.
    return name.empty() ? std::string() : "Trigger out drives the trigger in of instance \"" + name + "\"";
}

int WEND_TX_TRIGGER_OUT_INTERFACE::get_vsk_event_index() const { return data().vsk_event_index; }
bool WEND_TX_TRIGGER_OUT_INTERFACE::set_vsk_event_index(int index)
{
    // Index 0 is valid; a negative one is refused before change is called.
    return index >= 0 && change(&WEND_DATA_TRIGGER_OUT::vsk_event_index, index);
}
int WEND_TX_TRIGGER_OUT_INTERFACE::get_condition() const { return data().condition; }
bool WEND_TX_TRIGGER_OUT_INTERFACE::set_condition(int condition)
{
    return is_condition(condition) && change(&WEND_DATA_TRIGGER_OUT::condition, condition);
}
