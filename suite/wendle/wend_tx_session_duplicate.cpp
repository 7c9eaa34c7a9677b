#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_instance_names.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What a trigger holds of its own beyond its rows (which the pair shares) and its logs
// (which capture made); the editor's tree objects of advanced levels stay with their trigger.
struct TRIGGER_SETTINGS
{
    std::vector<WEND_DATA_TRIGGER::LEVEL_DATA> levels;
    std::array<int, WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS> sq_level_types = {};
    int segment_size = 0;
    int trigger_type = 0;
    int storage_qualifier_type = 0;
    bool gap_record = false;
    WEND_DATA_TRIGGER_ACQUISITION acquisition;
    WEND_DATA_TRIGGER_IN in;
    WEND_DATA_TRIGGER_OUT out;

    static TRIGGER_SETTINGS of(const WEND_DATA_TRIGGER& t)
    {
        TRIGGER_SETTINGS s;
        for (int l = 0; l < t.get_trigger_level_count(); ++l)
            s.levels.push_back(t.get_level_data(l));
        for (int q = 0; q < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS; ++q)
            s.sq_level_types[q] = t.get_storage_qualifier_level_type(q);
        s.segment_size = t.get_segment_size();
        s.trigger_type = t.get_trigger_type();
        s.storage_qualifier_type = t.get_storage_qualifier_type();
        s.gap_record = t.is_storage_qualifier_gap_record();
        s.acquisition = t.get_acquisition();
        s.in = t.get_trigger_in();
        s.out = t.get_trigger_out();
        return s;
    }

    void apply_to(WEND_DATA_TRIGGER& t) const
    {
        t.set_trigger_level_count(static_cast<int>(levels.size()));
        for (size_t l = 0; l < levels.size(); ++l)
            t.set_level_data(static_cast<int>(l), levels[l]);
        for (int q = 0; q < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS; ++q)
            t.set_storage_qualifier_level_type(q, sq_level_types[q]);
        t.set_segment_size(segment_size);
        t.set_trigger_type(trigger_type);
        t.set_storage_qualifier_type(storage_qualifier_type);
        t.set_storage_qualifier_gap_record(gap_record);
        t.get_acquisition() = acquisition;
        t.get_trigger_in() = in;
        t.get_trigger_out() = out;
    }

    auto tie() const
    {
        return std::tie(levels, sq_level_types, segment_size, trigger_type, storage_qualifier_type, gap_record,
                        acquisition, in, out);
    }
    bool operator==(const TRIGGER_SETTINGS& o) const { return tie() == o.tie(); }
};

} // namespace

bool WEND_TX_SESSION::duplicate_trigger_to_other(int index)
{
    m_last_error.clear();
    WEND_TX_INSTANCE* owner = owner_at(index);
    const auto view = owner ? m_power_up_views.find(owner) : m_power_up_views.end();
    if (view == m_power_up_views.end()) {
        m_last_error = "No instance with a power-up trigger at index " + std::to_string(index);
        return false;
    }
    const bool from_power_up = is_power_up_view(index);
    WEND_DATA_TRIGGER* source = (from_power_up ? view->second : owner)->get_trigger()->get_data_trigger();
    WEND_DATA_TRIGGER* target = (from_power_up ? owner : view->second)->get_trigger()->get_data_trigger();
    // Both triggers stay alive while a step refers to them: the step that removes the
    // power-up view keeps it.
    const TOUCHING touching(this, owner->get_data_instance());
    const TRIGGER_SETTINGS before = TRIGGER_SETTINGS::of(*target);
    if (change_value(before, TRIGGER_SETTINGS::of(*source), [target](const TRIGGER_SETTINGS& s) {
            s.apply_to(*target);
            return true;
        })) {
        // The settings are set whole: the step sets the fields others set one by one, and
        // writes the instance names of both.
        note_fields(wend_trigger_io_fields(*target));
        note_instance_names(before.in.instance_name, source->get_trigger_in().instance_name);
        note_instance_names(before.out.instance_name, source->get_trigger_out().instance_name);
    }
    // The pair shares its rows; each row keeps both triggers' conditions.
    (from_power_up ? owner : view->second)->get_trigger()->copy_row_conditions(from_power_up ? 1 : 0);
    return true;
}

bool WEND_TX_SESSION::is_tx_gen2() const
{
    return m_data != nullptr && m_data->is_tx_gen2();
}
