/*
 * Reads and edits the flags, counters and option bits a trigger's state flow can use, and checks
 * the text of a flow against them. Getters read the resources held in m_data directly; setters go
 * through change_state_flow_resources, which edits a copy, stores it and records one change for
 * undo and redo. check_state_machine takes the flow's text from the state machine's attributes and
 * hands it to check_state_flow_text, which gathers the level, flag and counter names for the
 * checker.
 */
#include "wend_tx_trigger.h"
#include "wend_tx_change_field.h"

#include "wend_state_flow_checker.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_tree_object.h"

namespace {
constexpr const char* FLOW_ATTRIBUTE = "state_machine_flow_expression";

// The name a flow uses for a trigger level.
std::string level_name(const WEND_TX_TRIGGER& trigger, int level)
{
    const char* name = trigger.get_trigger_level_name(level);
    // A std::string must not be built from null; a level without a name goes in as an empty one
    // and keeps its place in the list.
    return name ? name : "";
}
} // namespace

int WEND_TX_TRIGGER::get_flag_count() const
{
    return m_data->get_state_flow_resources().get_flag_count();
}

int WEND_TX_TRIGGER::get_counter_count() const
{
    return m_data->get_state_flow_resources().get_counter_count();
}

const char* WEND_TX_TRIGGER::get_flag_name(int index, int* initial_value) const
{
    const WEND_DATA_STATE_FLOW_RESOURCES::FLAG* flag = m_data->get_state_flow_resources().get_flag(index);
    // With no flag at the index, the caller's initial_value is left untouched.
    if (flag == nullptr)
        return nullptr;
    if (initial_value)
        *initial_value = flag->initial_value;
    // The pointer leads into the stored record, so a rename, or an undo that assigns the
    // resources, can make it stale; copy the text to keep it.
    return flag->name.c_str();
}

const char* WEND_TX_TRIGGER::get_counter_name(int index, int* width, unsigned* initial_value) const
{
    const WEND_DATA_STATE_FLOW_RESOURCES::COUNTER* counter = m_data->get_state_flow_resources().get_counter(index);
    if (counter == nullptr)
        return nullptr;
    if (width)
        *width = counter->width;
    if (initial_value)
        *initial_value = counter->initial_value;
    return counter->name.c_str();
}

// Applies the edit to a copy and records the whole before and after as one change, so that a
// refused part of an edit changes nothing.
template <class EDIT>
bool WEND_TX_TRIGGER::change_state_flow_resources(EDIT edit)
{
    WEND_DATA_STATE_FLOW_RESOURCES& stored = m_data->get_state_flow_resources();
    WEND_DATA_STATE_FLOW_RESOURCES now = stored;
    if (!edit(now))
        return false;
    // An edit that ends at the present values succeeds but records nothing, so true does not mean
    // that something changed.
    if (now == stored)
        return true;
    // stored refers to the live record, so the old value has to be copied before the next line
    // overwrites it.
    const WEND_DATA_STATE_FLOW_RESOURCES old = stored;
    stored = now;
    // The replays run after this call has returned: they hold both values by copy and fetch the
    // resources again through this pointer, which must still be valid then.
    WEND_DATA_TRIGGER* data = m_data;
    wend_record_change(m_instance, [data, old] { data->get_state_flow_resources() = old; },
                                             [data, now] { data->get_state_flow_resources() = now; });
    return true;
}

bool WEND_TX_TRIGGER::set_flag_count(int count)
{
    return change_state_flow_resources([count](WEND_DATA_STATE_FLOW_RESOURCES& r) { return r.set_flag_count(count); });
}

bool WEND_TX_TRIGGER::set_counter_count(int count)
{
    return change_state_flow_resources(
        [count](WEND_DATA_STATE_FLOW_RESOURCES& r) { return r.set_counter_count(count); });
}

bool WEND_TX_TRIGGER::set_flag_properties(int index, const char* name, int* initial_value)
{
    return change_state_flow_resources([&](WEND_DATA_STATE_FLOW_RESOURCES& r) {
        // A null name or initial_value leaves that property alone, but a bad index is refused even
        // when both are null.
        return r.get_flag(index) != nullptr && (name == nullptr || r.set_flag_name(index, name)) &&
               (initial_value == nullptr || r.set_flag_initial_value(index, *initial_value));
    });
}

bool WEND_TX_TRIGGER::set_counter_properties(int index, const char* name, int* width, unsigned* initial_value)
{
    return change_state_flow_resources([&](WEND_DATA_STATE_FLOW_RESOURCES& r) {
        // The setters run left to right and stop at the first refusal: if the name is accepted and
        // the width refused, the initial value is not tried and the new name is lost with the
        // copy.
        return r.get_counter(index) != nullptr && (name == nullptr || r.set_counter_name(index, name)) &&
               (width == nullptr || r.set_counter_width(index, *width)) &&
               (initial_value == nullptr || r.set_counter_initial_value(index, *initial_value));
    });
}

bool WEND_TX_TRIGGER::set_configurable(int option, bool on)
{
    return change_state_flow_resources([option, on](WEND_DATA_STATE_FLOW_RESOURCES& r) {
        // Refused before the cast, which would turn -1 into a mask of all bits.
        if (option <= 0)
            return false;
        const unsigned bits = static_cast<unsigned>(option);
        const unsigned options = r.get_configurable_options();
        // Bits outside option stay as they are: from options 5, turning 2 on gives 7 and turning 4
        // off gives 1.
        return r.set_configurable_options(on ? options | bits : options & ~bits);
    });
}

bool WEND_TX_TRIGGER::is_configurable(int option) const
{
    return option > 0 && m_data->get_state_flow_resources().is_configurable(static_cast<unsigned>(option));
}

void WEND_TX_TRIGGER::set_state_machine_modified()
{
    // Inside an action the change is a step of it, and the step marks the document (nothing
    // recorded, nothing changed); a mark of its own would put the saved state out of Undo's reach.
    WEND_TX_SESSION* session = m_instance->get_session();
    if (!session->is_action_open())
        session->set_modified(true);
}

bool WEND_TX_TRIGGER::check_state_machine(std::string& message, int& line) const
{
    std::string text;
    // Without a state machine, or without the flow attribute, the text stays empty and is still
    // checked. Should the attribute occur twice, the last one counts.
    if (m_state_machine != nullptr) {
        for (const auto& attribute : m_state_machine->collect_attributes())
            if (attribute.first == FLOW_ATTRIBUTE)
                text = attribute.second;
    }
    return check_state_flow_text(text, message, line);
}

bool WEND_TX_TRIGGER::check_state_flow_text(const std::string& text, std::string& message, int& line) const
{
    WEND_STATE_FLOW_NAMES names;
    for (int level = 0; level < get_trigger_level_count(); ++level)
        names.conditions.push_back(level_name(*this, level));
    const WEND_DATA_STATE_FLOW_RESOURCES& resources = m_data->get_state_flow_resources();
    // The result of get_flag is used untested, which relies on every index below the count having
    // a flag.
    for (int i = 0; i < resources.get_flag_count(); ++i)
        names.flags.push_back(resources.get_flag(i)->name);
    for (int i = 0; i < resources.get_counter_count(); ++i) {
        const WEND_DATA_STATE_FLOW_RESOURCES::COUNTER* c = resources.get_counter(i);
        names.counters.push_back({c->name, c->width, c->initial_value});
    }
    return wend_check_state_flow(text, names, &message, &line);
}
