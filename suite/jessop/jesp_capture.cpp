#include "jesp_capture.h"

#include "jesp_control.h"
#include "wend_data_acquisition.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_node_types.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace {

using SOURCE = JESP_DEVICE_MODEL::SOURCE;

struct OWNER
{
    WEND_DATA_INSTANCE* instance = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
    WEND_DATA_TRIGGER* trigger = nullptr;
};

bool listed_in(const WEND_DATA_TRIGGER* trigger, const WEND_DATA_LOG* log)
{
    for (int g = 0; trigger != nullptr && g < trigger->get_num_logs(); ++g)
        if (trigger->get_log_at(g) == log)
            return true;
    return false;
}

// Where the log lives among the open sessions.
OWNER find_owner(const WEND_DATA_LOG* log)
{
    WEND_DATA_MANAGER* manager = WEND_DATA_MANAGER::get_data_repository_manager();
    for (int i = 0; i < manager->get_num_sessions(); ++i) {
        const WEND_DATA_SESSION* session = manager->get_session_at(i);
        for (int n = 0; n < session->get_num_instances(); ++n) {
            WEND_DATA_INSTANCE* instance = session->get_instance_at(n);
            WEND_DATA_SIGNAL_SET* global = instance->get_global_signal_set();
            for (bool power_up : {false, true})
                if (global != nullptr && instance->find_temp_log(power_up) == log)
                    return {instance, global, power_up && global->get_power_up_trigger() ? global->get_power_up_trigger()
                                                                                          : global->get_global_trigger()};
            for (int s = 0; s < instance->get_num_signal_sets(); ++s) {
                WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(s);
                for (int t = 0; t < set->get_num_triggers(); ++t)
                    if (listed_in(set->get_trigger_at(t), log))
                        return {instance, set, set->get_trigger_at(t)};
                if (listed_in(set->get_power_up_trigger(), log))
                    return {instance, set, set->get_power_up_trigger()};
            }
        }
    }
    return {};
}

int64_t counter_value(const SOURCE& source, int64_t sample)
{
    return ((sample + source.offset) >> source.bit) & 1;
}

bool bit_of(const SOURCE& source, const uint32_t* values, int64_t sample)
{
    switch (source.kind) {
    case SOURCE::SIGNAL_BIT:
        return (values[source.signal] >> source.bit) & 1;
    case SOURCE::COUNTER_BIT:
        return counter_value(source, sample) != 0;
    default:
        return false;
    }
}

bool bit_condition(int condition, bool now, bool before)
{
    switch (condition) {
    case WEND_CTYPE_ACTIVE_HIGH:
    case WEND_CTYPE_HIGH:
        return now;
    case WEND_CTYPE_ACTIVE_LOW:
    case WEND_CTYPE_LOW:
        return !now;
    case WEND_CTYPE_RISING_EDGE:
        return now && !before;
    case WEND_CTYPE_FALLING_EDGE:
        return !now && before;
    case WEND_CTYPE_EITHER_EDGE:
        return now != before;
    default:
        return true;
    }
}

// Bits (source at sample first + i) for i in 0 .. 63, from recorded values.
uint64_t row_word(const SOURCE& source, const std::vector<uint32_t>& values, const std::vector<int64_t>& samples,
                  size_t first, size_t count)
{
    uint64_t word = 0;
    if (source.kind == SOURCE::SIGNAL_BIT) {
        for (size_t i = 0; i < count; ++i)
            word |= uint64_t((values[first + i] >> source.bit) & 1) << i;
    } else if (source.kind == SOURCE::COUNTER_BIT) {
        for (size_t i = 0; i < count; ++i)
            word |= uint64_t(counter_value(source, samples[first + i])) << i;
    }
    return word;
}

} // namespace

JESP_CAPTURE::~JESP_CAPTURE() = default;

std::unique_ptr<JESP_CAPTURE> JESP_CAPTURE::plan(WEND_DATA_LOG* log, std::shared_ptr<const JESP_DEVICE_MODEL> model)
{
    std::unique_ptr<JESP_CAPTURE> capture(new JESP_CAPTURE);
    capture->m_power_up = log != nullptr && log->is_power_up_trigger();
    const OWNER owner = log ? find_owner(log) : OWNER();
    capture->m_instance = owner.instance;
    if (owner.instance == nullptr || owner.set == nullptr || owner.trigger == nullptr)
        return capture;

    WEND_DATA_SIGNAL_SET* set = owner.set;
    // A power-up trigger shows its trigger's rows, with the second set of conditions.
    const bool power_up = capture->m_power_up || owner.trigger == set->get_power_up_trigger();
    capture->m_power_up = power_up;
    const WEND_DATA_TRIGGER* settings = owner.trigger;
    if (power_up && set->get_power_up_trigger() != nullptr)
        settings = set->get_power_up_trigger();
    const WEND_DATA_TRIGGER* rows_of = owner.trigger == set->get_power_up_trigger() ? set->get_global_trigger() : owner.trigger;
    if (rows_of == nullptr)
        rows_of = owner.trigger;

    capture->m_model = std::move(model);
    capture->m_depth = set->get_sample_depth();
    capture->m_segment = capture->m_depth;
    if (settings->get_acquisition().segmented && settings->get_segment_size() > 0 &&
        settings->get_segment_size() <= capture->m_depth)
        capture->m_segment = settings->get_segment_size();
    switch (settings->get_acquisition().trigger_position) {
    case WEND_TRIGGER_POSITION_CENTER: capture->m_position = capture->m_segment / 2; break;
    case WEND_TRIGGER_POSITION_POST: capture->m_position = capture->m_segment - capture->m_segment / 8 - 1; break;
    default: capture->m_position = capture->m_segment / 8; break;
    }
    capture->m_levels = std::max(1, settings->get_trigger_level_count());
    capture->m_state_based = settings->get_acquisition().state_based_flow;
    if (capture->m_model == nullptr)
        return capture;

    const WEND_DATA_NODE_LIST& data_rows = set->get_nodes();
    for (int r = 0; r < data_rows.size(); ++r) {
        const WEND_DATA_NODE& node = data_rows.at(r);
        if (!node.group)
            capture->m_wires.push_back(capture->m_model->source_of(node.name, node.tap_mode == WEND_TAP_POST_FITTING));
    }

    // The first level's conditions.
    const int type = settings->get_trigger_level_type(0);
    if (type == WEND_LTYPE_ADVANCED)
        return capture;
    capture->m_any_of = type == WEND_LTYPE_BASIC_OR;
    const int kind = power_up ? 1 : 0;
    const WEND_DATA_NODE_LIST& rows = rows_of->get_nodes();
    auto source = [&](int r) {
        const WEND_DATA_NODE& n = rows.at(r);
        return capture->m_model->source_of(n.name, n.tap_mode == WEND_TAP_POST_FITTING);
    };
    for (int r = 0; r < rows.size(); ++r) {
        const WEND_DATA_NODE& node = rows.at(r);
        const WEND_DATA_NODE_CONDITIONS& c = node.conditions[kind];
        TERM term;
        if (!node.group) {
            if ((node.capture_type & WEND_CTYPE_TRIGGER) == 0 || c.condition[0] < WEND_CTYPE_ACTIVE_HIGH ||
                c.condition[0] > WEND_CTYPE_EITHER_EDGE)
                continue;
            term.kind = TERM::BIT;
            term.condition = c.condition[0];
            term.members.push_back(source(r));
        } else {
            for (int m = r + 1; m <= rows.last_descendant(r); ++m)
                if (!rows.at(m).group)
                    term.members.push_back(source(m));
            if (node.lsb_to_msb)
                std::reverse(term.members.begin(), term.members.end());
            const WEND_DATA_NODE_COMPARISON& cmp = c.comparison[0];
            if (type == WEND_LTYPE_COMPARISON && cmp.enabled && cmp.is_well_formed()) {
                term.kind = TERM::COMPARE;
                term.operand_a = cmp.operand_a;
                term.operand_b = cmp.operand_b;
                term.value_a = cmp.value_a;
                term.value_b = cmp.value_b;
            } else if (c.condition[0] >= WEND_CTYPE_GROUP_FIRST && c.condition[0] < WEND_CTYPE_GROUP_LAST) {
                term.kind = TERM::GROUP;
                term.condition = c.condition[0];
            } else {
                continue;
            }
        }
        capture->m_terms.push_back(std::move(term));
    }
    return capture;
}

bool JESP_CAPTURE::holds(const JESP_DEVICE_MODEL::RUN& run, const uint32_t* previous, int64_t previous_sample) const
{
    if (m_terms.empty())
        return true;
    const int64_t s = run.sample();
    const uint32_t* now = run.values();
    for (const TERM& term : m_terms) {
        bool met = false;
        if (term.kind == TERM::BIT) {
            met = bit_condition(term.condition, bit_of(term.members[0], now, s),
                                bit_of(term.members[0], previous, previous_sample));
        } else if (term.kind == TERM::GROUP) {
            int high = 0, rising = 0, falling = 0;
            for (const SOURCE& m : term.members) {
                const bool a = bit_of(m, now, s), b = bit_of(m, previous, previous_sample);
                high += a;
                rising += a && !b;
                falling += !a && b;
            }
            const int n = static_cast<int>(term.members.size());
            switch (term.condition) {
            case 9: met = rising + falling > 0; break;  // any change
            case 10: met = high == n; break;            // all high
            case 11: met = high == 0; break;            // all low
            case 12: met = high > 0; break;             // any high
            case 13: met = high < n; break;             // any low
            case 14: met = rising > 0; break;
            case 15: met = falling > 0; break;
            case 16: met = rising + falling > 0; break; // any edge
            default: met = true; break;
            }
        } else {
            // A bus wider than 63 bits with a 1 beyond that is past every operand.
            long long value = 0;
            bool beyond = false;
            for (const SOURCE& m : term.members) {
                beyond = beyond || (value >> 62) != 0;
                value = ((value << 1) & LLONG_MAX) | (bit_of(m, now, s) ? 1 : 0);
            }
            if (beyond)
                value = LLONG_MAX;
            auto compare = [value](int op, long long v) {
                switch (op) {
                case WEND_CTYPE_COMPARE_GREATER_THAN: return value > v;
                case WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO: return value >= v;
                case WEND_CTYPE_COMPARE_EQUAL_TO: return value == v;
                case WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO: return value <= v;
                case WEND_CTYPE_COMPARE_LESS_THAN: return value < v;
                default: return true;
                }
            };
            met = compare(term.operand_a, term.value_a) &&
                  (term.operand_b == WEND_CTYPE_COMPARE_TRUE || compare(term.operand_b, term.value_b));
        }
        if (met && m_any_of)
            return true;
        if (!met && !m_any_of)
            return false;
    }
    return !m_any_of;
}

bool JESP_CAPTURE::fill_pattern(WEND_DATA_LOG* log) const
{
    return JESP_CONTROL::offload_pattern(log);
}

bool JESP_CAPTURE::fill(WEND_DATA_LOG* log, const std::atomic<bool>* stop, bool* triggered) const
{
    if (triggered)
        *triggered = true;
    if (!is_device_capture())
        return fill_pattern(log);
    auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
    // A size the device or a log cannot keep is refused before anything is recorded for it.
    const int64_t bytes = WEND_DATA_LOG::packed_size(m_depth, static_cast<int>(m_wires.size()));
    if (m_depth <= 0 || m_depth > MAX_SAMPLES || bytes < 0 || bytes > WEND_DATA_LOG::MAX_DATA_BYTES)
        return false;

    // The signals the rows read, recorded sample by sample over the kept windows.
    std::vector<int> needed;
    for (const SOURCE& w : m_wires)
        if (w.kind == SOURCE::SIGNAL_BIT && std::find(needed.begin(), needed.end(), w.signal) == needed.end())
            needed.push_back(w.signal);
    const size_t depth = static_cast<size_t>(m_depth), segment = static_cast<size_t>(m_segment);
    const int segments = static_cast<int>((depth + segment - 1) / segment);
    std::vector<std::vector<uint32_t>> values(JESP_DEVICE_MODEL::SIGNAL_COUNT);
    for (int n : needed)
        values[n].assign(depth, 0);
    std::vector<int64_t> samples(depth, 0);
    std::vector<int> positions(static_cast<size_t>(segments), -1);
    // The window's samples before the trigger are found only once the trigger is: keep the
    // last segment's worth of every needed signal in a ring.
    std::vector<std::vector<uint32_t>> ring(JESP_DEVICE_MODEL::SIGNAL_COUNT);
    for (int n : needed)
        ring[n].assign(segment, 0);

    JESP_DEVICE_MODEL::RUN run(*m_model);
    uint32_t previous[JESP_DEVICE_MODEL::SIGNAL_COUNT];
    std::memcpy(previous, run.values(), sizeof previous);
    int64_t earliest = 0;
    size_t kept = 0;
    for (int seg = 0; seg < segments; ++seg) {
        const size_t length = std::min(segment, depth - kept);
        const int64_t pre = std::min<int64_t>(m_position, static_cast<int64_t>(length) - 1);
        int64_t trigger = -1;
        const int64_t limit = earliest + pre + TRIGGER_SEARCH_LIMIT;
        // Step to the trigger (not before the window's pre-trigger part is there), then to
        // the end of the window, keeping every sample in the ring.
        while (true) {
            const int64_t s = run.sample();
            for (int n : needed)
                ring[n][static_cast<size_t>(s) % segment] = run.values()[n];
            if (trigger < 0 && s >= earliest + pre && holds(run, previous, s - 1))
                trigger = s;
            if (trigger >= 0 && s == trigger - pre + static_cast<int64_t>(length) - 1)
                break;
            if ((trigger < 0 && s >= limit) || ((s & 4095) == 0 && stopped())) {
                if (triggered && trigger < 0 && !stopped())
                    *triggered = false;
                return false;
            }
            std::memcpy(previous, run.values(), sizeof previous);
            run.step();
        }
        const int64_t start = trigger - pre;
        for (size_t i = 0; i < length; ++i) {
            const int64_t s = start + static_cast<int64_t>(i);
            samples[kept + i] = s;
            for (int n : needed)
                values[n][kept + i] = ring[n][static_cast<size_t>(s) % segment];
        }
        positions[static_cast<size_t>(seg)] = static_cast<int>(pre);
        kept += length;
        earliest = start + static_cast<int64_t>(length);
        std::memcpy(previous, run.values(), sizeof previous);
        run.step();
    }

    const int width = static_cast<int>(m_wires.size());
    // From here on the earlier bits are gone: the log holds data again only once filled.
    log->set_data_available(false);
    if (!log->set_data_size_unfilled(m_depth, width))
        return false;
    const int64_t row_bytes = WEND_DATA_LOG::row_bytes(m_depth);
    const size_t words = static_cast<size_t>(row_bytes / 8);
    // Rows of the same source are the same bits: build each once.
    std::vector<std::pair<SOURCE, int>> built;
    for (int w = 0; w < width; ++w) {
        if ((w & 63) == 0 && stopped())
            return false;
        uint8_t* row = log->bits_data() + row_bytes * w;
        const SOURCE& source = m_wires[static_cast<size_t>(w)];
        const auto same = std::find_if(built.begin(), built.end(), [&](const auto& b) { return b.first == source; });
        if (same != built.end()) {
            std::memcpy(row, log->bits_data() + row_bytes * same->second, static_cast<size_t>(row_bytes));
            continue;
        }
        const std::vector<uint32_t>& v = source.kind == SOURCE::SIGNAL_BIT ? values[source.signal] : values[0];
        for (size_t i = 0; i < words; ++i) {
            const size_t first = i * 64, count = std::min<size_t>(64, depth - std::min(depth, first));
            const uint64_t word = count == 0 ? 0 : row_word(source, v, samples, first, count);
            std::memcpy(row + i * 8, &word, 8);
        }
        built.emplace_back(source, w);
    }
    std::memset(log->validity_data(), 0, log->validity_size());
    std::memset(log->validity_data(), 0xFF, depth / 8);
    for (size_t s = depth / 8 * 8; s < depth; ++s)
        log->set_bit_valid(static_cast<int>(s), true);
    for (int w = 0; w < width; ++w)
        log->set_connection_status(w, m_wires[static_cast<size_t>(w)].kind != SOURCE::NONE);
    if (segments > 1)
        log->set_data_segment_size(m_segment);
    for (int seg = 0; seg < segments; ++seg)
        log->set_data_trigger_position(positions[static_cast<size_t>(seg)], seg);
    log->build_summary();
    log->set_data_available(true);
    return true;
}
