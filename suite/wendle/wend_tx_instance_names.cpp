#include "wend_tx_instance_names.h"

#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_change_field.h"
#include "wend_tx_session.h"

#include <functional>

namespace {

// Each trigger of the session with where it is, its instance's own triggers in list order.
void each_trigger(const WEND_DATA_SESSION& data,
                  const std::function<void(const WEND_DATA_INSTANCE&, const WEND_DATA_SIGNAL_SET&, WEND_DATA_TRIGGER&,
                                           bool power_up)>& visit)
{
    for (int i = 0; i < data.get_num_instances(); ++i) {
        const WEND_DATA_INSTANCE& instance = *data.get_instance_at(i);
        for (int s = 0; s < instance.get_num_signal_sets(); ++s) {
            const WEND_DATA_SIGNAL_SET& set = *instance.get_signal_set_at(s);
            for (int t = 0; t < set.get_num_triggers(); ++t)
                visit(instance, set, *set.get_trigger_at(t), false);
            if (WEND_DATA_TRIGGER* power_up = set.get_power_up_trigger())
                visit(instance, set, *power_up, true);
        }
    }
}

std::string place_of(const WEND_DATA_INSTANCE& instance, const WEND_DATA_SIGNAL_SET& set,
                     const WEND_DATA_TRIGGER& trigger, bool power_up)
{
    const bool global = &set == instance.get_global_signal_set() &&
                        (power_up || &trigger == set.get_global_trigger());
    std::string place = instance.get_name();
    if (!global)
        place += std::string("|") + set.get_name() + "|" + trigger.get_name();
    return power_up ? place + " (power-up)" : place;
}

// The fields emptying the name changes: each trigger in and trigger out that holds it, its
// instance field and what turns it on.
std::set<const void*> fields_holding(const WEND_DATA_SESSION& data, const std::string& name)
{
    std::set<const void*> fields;
    each_trigger(data, [&](const WEND_DATA_INSTANCE&, const WEND_DATA_SIGNAL_SET&, WEND_DATA_TRIGGER& trigger, bool) {
        WEND_DATA_TRIGGER_IN& in = trigger.get_trigger_in();
        if (in.instance_name == name)
            fields.insert({&in.enabled, &in.instance_name});
        WEND_DATA_TRIGGER_OUT& out = trigger.get_trigger_out();
        if (out.instance_name == name)
            fields.insert({&out.selected[WEND_TRIGGER_IO_INSTANCE], &out.instance_name});
    });
    return fields;
}

// An instance field set as a change of the session: the open step notes both names.
bool change_instance_name(WEND_TX_SESSION* session, std::string* field, const std::string& now)
{
    const std::string old = *field;
    if (!wend_change_field(session, field, now))
        return false;
    session->note_instance_names(old, now);
    return true;
}

} // namespace

std::vector<const void*> wend_trigger_io_fields(WEND_DATA_TRIGGER& trigger)
{
    WEND_DATA_TRIGGER_IN& in = trigger.get_trigger_in();
    WEND_DATA_TRIGGER_OUT& out = trigger.get_trigger_out();
    std::vector<const void*> fields = {&in.enabled,       &in.source,        &in.pin_name,  &in.node_name,
                                       &in.node_post_fitting, &in.node_valid, &in.instance_name, &in.condition,
                                       &out.enabled,      &out.pin_name,     &out.instance_name, &out.vsk_event_index,
                                       &out.condition};
    for (bool& selected : out.selected)
        fields.push_back(&selected);
    return fields;
}

std::vector<WEND_TX_INSTANCE*> wend_instances_losing_steps(WEND_TX_SESSION* session, const std::string& name)
{
    WEND_DATA_SESSION* data = session ? session->get_data_session() : nullptr;
    if (data == nullptr || name.empty())
        return {};
    return session->owners_of_steps_naming(name, fields_holding(*data, name));
}

void wend_rename_instance_fields(WEND_TX_SESSION* session, const std::string& old_name, const std::string& new_name)
{
    WEND_DATA_SESSION* data = session ? session->get_data_session() : nullptr;
    if (data == nullptr || old_name.empty() || old_name == new_name)
        return;
    // The rename is the session's step: every instance whose field follows it takes it back
    // whole, in its turn with its own later choices.
    if (WEND_DATA_INSTANCE* renamed = data->find_instance(new_name.c_str()))
        session->share_open_step(renamed);
    each_trigger(*data, [&](const WEND_DATA_INSTANCE& instance, const WEND_DATA_SIGNAL_SET&, WEND_DATA_TRIGGER& trigger,
                            bool) {
        const WEND_TX_SESSION::TOUCHING touching(session, &instance);
        bool changed = false;
        if (trigger.get_trigger_in().instance_name == old_name)
            changed = change_instance_name(session, &trigger.get_trigger_in().instance_name, new_name) || changed;
        if (trigger.get_trigger_out().instance_name == old_name)
            changed = change_instance_name(session, &trigger.get_trigger_out().instance_name, new_name) || changed;
        if (changed)
            session->share_open_step(&instance);
    });
}

std::vector<WEND_FORGOTTEN_INSTANCE_FIELD> wend_forget_instance_fields(WEND_TX_SESSION* session,
                                                                       const std::string& name)
{
    std::vector<WEND_FORGOTTEN_INSTANCE_FIELD> forgotten;
    WEND_DATA_SESSION* data = session ? session->get_data_session() : nullptr;
    if (data == nullptr || name.empty())
        return forgotten;
    const std::set<const void*> emptied = fields_holding(*data, name);
    each_trigger(*data, [&](const WEND_DATA_INSTANCE& instance, const WEND_DATA_SIGNAL_SET& set,
                            WEND_DATA_TRIGGER& trigger, bool power_up) {
        const WEND_TX_SESSION::TOUCHING touching(session, &instance);
        WEND_DATA_TRIGGER_IN& in = trigger.get_trigger_in();
        if (in.instance_name == name) {
            // A trigger in left on would wait for a line nothing drives.
            if (in.enabled && in.source == WEND_TRIGGER_IO_INSTANCE)
                wend_change_field(session, &in.enabled, false);
            change_instance_name(session, &in.instance_name, std::string());
            forgotten.push_back({place_of(instance, set, trigger, power_up), false});
        }
        WEND_DATA_TRIGGER_OUT& out = trigger.get_trigger_out();
        if (out.instance_name == name) {
            wend_change_field(session, &out.selected[WEND_TRIGGER_IO_INSTANCE], false);
            change_instance_name(session, &out.instance_name, std::string());
            forgotten.push_back({place_of(instance, set, trigger, power_up), true});
        }
    });
    // Outside a step the emptied fields are for good: no step may write the gone name back,
    // nor write over them (also where no field holds the name any more).
    session->end_steps_naming(name, emptied);
    return forgotten;
}
