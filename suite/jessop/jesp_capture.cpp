#include "jesp_capture.h"

#include "jesp_basic_condition.h"
#include "jesp_condition.h"
#include "jesp_control.h"
#include "jesp_control_int.h"
#include "fio_quote.h"
#include "wend_data_acquisition.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_segment_count.h"
#include "wend_data_node_types.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <cstring>

namespace {

using SOURCE = JESP_DEVICE_MODEL::SOURCE;
using SAMPLE = JESP_CONDITION::SAMPLE;

// Instances one behind the other, each but the last taking its trigger in from the next, at
// most: the device chains eight trigger ins.
constexpr size_t MAX_TRIGGER_IN_CHAIN = 9;

// Bits (source at the stored sample first + i) for i in 0 .. count - 1, from recorded values.
uint64_t row_word(const SOURCE& source, const std::vector<uint32_t>& values, size_t first, size_t count)
{
    uint64_t word = 0;
    if (source.kind == SOURCE::SIGNAL_BIT) {
        for (size_t i = 0; i < count; ++i)
            word |= uint64_t((values[first + i] >> source.bit) & 1) << i;
    }
    return word;
}

// A tapped node as a trigger-in line.
class NODE_LINE : public JESP_CONDITION
{
public:
    NODE_LINE(SOURCE source, int condition) : m_source(source), m_condition(condition) {}
    bool step(const SAMPLE& s) override
    {
        return jesp_bit_condition(m_condition, s.bit(m_source), s.bit(m_source, true));
    }
    void reset() override {}

private:
    SOURCE m_source;
    int m_condition;
};

} // namespace

// What one instance's device evaluates, and where it stands in the run.
struct JESP_CAPTURE::MACHINE
{
    // The trigger: levels in order, or a state-based flow; trigger in, when used.
    std::vector<std::unique_ptr<JESP_CONDITION>> levels;
    std::unique_ptr<JESP_STATE_FLOW> flow;
    std::unique_ptr<JESP_CONDITION> trigger_in;
    bool segmented = false;
    // The storage qualifier as the device applies it (continuous when disabled).
    int storage = WEND_SQ_CONTINUOUS;
    std::unique_ptr<JESP_CONDITION> qualifier[3]; // conditional; start, stop
    SOURCE port;
    std::vector<SOURCE> transitional;
    bool record_gaps = false;
    // The window: depth, samples per segment and the trigger's place in a segment.
    int depth = 0, segment = 0, position = 0;

    // State over a run.
    size_t at = 0;
    bool storing = false;

    // Before the run's first sample: every condition starts with the run.
    void begin()
    {
        storing = false;
        for (auto& q : qualifier)
            if (q)
                q->reset();
        if (trigger_in)
            trigger_in->reset();
        if (flow)
            flow->reset();
        else
            start_level(0);
    }
    // A level's condition starts when the sequence reaches it.
    void start_level(size_t level)
    {
        at = level;
        levels[at]->reset();
    }
    // After a window: the next one waits for the segmented-acquisition level (the last), or
    // for the whole sequence again.
    void next_window()
    {
        if (!flow)
            start_level(segmented ? levels.size() - 1 : 0);
    }
    // Whether the sample is stored; steps the storage conditions (every sample).
    bool qualifies(const SAMPLE& s)
    {
        switch (storage) {
        case WEND_SQ_CONDITIONAL:
            return qualifier[0]->step(s);
        case WEND_SQ_START_STOP: {
            // As the flow's start_store and stop_store: from the start sample on, up to the
            // stop sample, which is not stored.
            const bool start = qualifier[1]->step(s), stop = qualifier[2]->step(s);
            storing = (storing || start) && !stop;
            return storing;
        }
        case WEND_SQ_TRANSITIONAL:
            for (const SOURCE& t : transitional)
                if (s.bit(t) != s.bit(t, true))
                    return true;
            return false;
        case WEND_SQ_INPUT_PORT:
            return s.bit(port);
        case WEND_SQ_STATE_BASED:
            return flow->storing();
        default:
            return true;
        }
    }
    // Every sample until the trigger: whether it fires. The sequence advances one level per
    // sample (level at + 1 of the status is reported as met); the last level, like the
    // flow's trigger, counts only once the window is armed.
    bool fires(const SAMPLE& s, bool in, bool flow_fired, bool armed, const REPORT* report)
    {
        if (flow)
            return armed && flow_fired && in;
        if (!levels[at]->step(s) || (at == 0 && !in))
            return false;
        if (at + 1 == levels.size())
            return armed;
        start_level(at + 1);
        if (report && *report)
            (*report)(JESP_CONTROL_ELA_INT::TRIGGER_LEVEL, static_cast<int>(at) + 1);
        return false;
    }
};

namespace {

// One instance's device over the samples of a run: stores, arms and triggers, one segment
// after the other.
struct STEPPER
{
    JESP_CAPTURE::MACHINE* m = nullptr;
    const JESP_CAPTURE::REPORT* report = nullptr;
    int armed_code = JESP_CONTROL_ELA_INT::WAITING_FOR_TRIGGER, armed_value = 0;
    bool report_in = false;

    int64_t pre = 0, length = 0;
    int64_t count = 0;          // samples stored in the segment
    int64_t trigger_index = -1; // of the trigger sample among them
    int64_t since = 0;          // sample the current search began
    bool first = true, armed = false, in_met = false;
    // Armed from the run's first sample (the power-up capture): an early trigger shortens
    // the pre-trigger part.
    bool armed_at_start = false;

    struct OUT
    {
        bool stored = false, fired = false, full = false;
    };

    void start_segment(int64_t pre_part, int64_t samples, int64_t sample, bool first_segment)
    {
        if (!first_segment)
            m->next_window();
        pre = pre_part;
        length = samples;
        count = 0;
        trigger_index = -1;
        since = sample;
        first = first_segment;
        armed = false;
    }
    bool triggered() const { return trigger_index >= 0; }
    OUT step(const SAMPLE& s)
    {
        OUT out;
        if (!armed && (count >= pre || (first && armed_at_start))) {
            armed = true;
            since = s.sample;
            // Waiting for the trigger, with the levels met already.
            if (first && report && *report) {
                (*report)(armed_code, armed_value);
                for (size_t level = 1; !m->flow && level <= m->at; ++level)
                    (*report)(JESP_CONTROL_ELA_INT::TRIGGER_LEVEL, static_cast<int>(level) + 1);
            }
        }
        const bool in = m->trigger_in ? m->trigger_in->step(s) : true;
        if (in && armed && report_in && !in_met && !triggered()) {
            in_met = true;
            if (first && report && *report)
                (*report)(JESP_CONTROL_ELA_INT::TRIGGER_LEVEL, 1);
        }
        const bool flow_fired = m->flow && m->flow->step(s);
        if (!triggered())
            out.fired = m->fires(s, in, flow_fired, armed, first && armed ? report : nullptr);
        out.stored = m->qualifies(s) || out.fired;
        if (out.stored)
            ++count;
        if (out.fired) {
            trigger_index = count - 1;
            since = s.sample;
            pre = std::min(pre, trigger_index);
        }
        out.full = triggered() && count == trigger_index - pre + length;
        return out;
    }
};

// The trigger-out line of another instance of the chain, as this one's trigger in: active
// from that instance's (first) trigger on, when its trigger out is enabled.
class INSTANCE_LINE : public JESP_CONDITION
{
public:
    INSTANCE_LINE(std::unique_ptr<JESP_CAPTURE::MACHINE> other, bool driven, bool active_high, int condition)
        : m_other(std::move(other)), m_driven(driven), m_active_high(active_high), m_condition(condition)
    {
        m_stepper.m = m_other.get();
    }
    bool step(const SAMPLE& s) override
    {
        if (!m_fired)
            m_fired = m_stepper.step(s).fired;
        const bool line = m_driven && (m_fired == m_active_high);
        const bool holds = jesp_bit_condition(m_condition, line, m_started ? m_line : line);
        m_line = line;
        m_started = true;
        return holds;
    }
    void reset() override
    {
        m_other->begin();
        const int64_t length = std::min(m_other->segment, m_other->depth);
        m_stepper.start_segment(std::max<int64_t>(0, std::min<int64_t>(m_other->position, length - 1)), length, 0,
                                true);
        m_fired = m_started = m_line = false;
    }

private:
    std::unique_ptr<JESP_CAPTURE::MACHINE> m_other;
    STEPPER m_stepper;
    bool m_driven, m_active_high;
    int m_condition;
    bool m_fired = false, m_started = false, m_line = false;
};

// Nodes of one role in a run that the design does not tap, by name (a bus's bits by the bus).
struct UNTAPPED
{
    const char* role;
    // Roles named before, whose names this one leaves out.
    std::vector<const UNTAPPED*> before;
    std::vector<std::string> names;
    bool has(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    void add(std::string name)
    {
        if (const size_t open = name.rfind('['); open != std::string::npos && open > 0 && name.back() == ']')
            name.erase(open);
        for (const UNTAPPED* role : before)
            if (role->has(name))
                return;
        if (!has(name))
            names.push_back(name);
    }
};

// One refusal naming every node of the roles that the design does not tap, as the trigger
// in's and the input port's are named; empty when there is none.
std::string untapped_refusal(const std::vector<const UNTAPPED*>& roles)
{
    std::vector<std::string> parts;
    size_t count = 0;
    for (const UNTAPPED* role : roles) {
        if (role->names.empty())
            continue;
        std::string part = std::string("the ") + role->role + (role->names.size() > 1 ? "s " : " ");
        for (size_t i = 0; i < role->names.size(); ++i)
            part += (i ? ", \"" : "\"") + role->names[i] + "\"";
        parts.push_back(part);
        count += role->names.size();
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text.empty() ? text : text + (count > 1 ? " are" : " is") + " not tapped in the design";
}

// The nodes an instance's conditions read that the design does not tap: only these refuse a
// run (a data row the design does not tap is captured unconnected). The trigger levels are
// built before the storage qualifier, so a node both read is named once, as a trigger node.
struct CONDITION_NODES
{
    UNTAPPED trigger{"trigger node", {}, {}};
    UNTAPPED storage{"storage qualifier node", {&trigger}, {}};

    CONDITION_NODES() = default;
    CONDITION_NODES(const CONDITION_NODES&) = delete;
    CONDITION_NODES& operator=(const CONDITION_NODES&) = delete;
    std::string refusal() const { return untapped_refusal({&trigger, &storage}); }
};

// What a machine is built from.
struct BUILD
{
    WEND_DATA_SESSION* session = nullptr;
    WEND_DATA_INSTANCE* instance = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
    WEND_DATA_TRIGGER* settings = nullptr;      // levels, flow and acquisition settings
    const WEND_DATA_TRIGGER* rows_of = nullptr; // the rows and their conditions
    bool power_up = false;
    const JESP_DEVICE_MODEL* model = nullptr;
    int chain = 0;
    // Receives the line of the instance's own flow that a refusal names (another instance's
    // flow, reached through trigger in, leaves it alone).
    int* flow_line = nullptr;
    // Receives the nodes the conditions read that the design does not tap.
    CONDITION_NODES* untapped = nullptr;
};

std::unique_ptr<JESP_CAPTURE::MACHINE> build(const BUILD& b, std::string* error);

// The machine of the instance's conditions, or none with the reason: every condition-read node
// the design does not tap is named in one refusal.
std::unique_ptr<JESP_CAPTURE::MACHINE> build_checked(BUILD b, std::string* error)
{
    CONDITION_NODES untapped;
    b.untapped = &untapped;
    auto machine = build(b, error);
    if (machine && !untapped.refusal().empty())
        machine.reset();
    if (!machine && error->empty())
        *error = untapped.refusal();
    if (!machine && error->empty())
        *error = "the device cannot evaluate the trigger";
    return machine;
}

// The window of a trigger's captures: depth, segment size and trigger position.
void window_of(JESP_CAPTURE::MACHINE* m, const WEND_DATA_SIGNAL_SET* set, const WEND_DATA_TRIGGER* settings)
{
    m->depth = set->get_sample_depth();
    m->segment = m->depth;
    if (settings->get_acquisition().segmented && settings->get_segment_size() > 0 &&
        settings->get_segment_size() <= m->depth)
        m->segment = settings->get_segment_size();
    switch (settings->get_acquisition().trigger_position) {
    case WEND_TRIGGER_POSITION_CENTER: m->position = m->segment / 2; break;
    case WEND_TRIGGER_POSITION_POST: m->position = m->segment - m->segment / 8 - 1; break;
    default: m->position = m->segment / 8; break;
    }
    m->segmented = m->segment < m->depth;
}

std::unique_ptr<JESP_CONDITION> trigger_in_of(const BUILD& b, std::string* error)
{
    const WEND_DATA_TRIGGER_IN& in = b.settings->get_trigger_in();
    if (!in.enabled || in.condition == WEND_CTYPE_DONT_CARE)
        return nullptr;
    if (in.condition < WEND_CTYPE_ACTIVE_HIGH || in.condition > WEND_CTYPE_EITHER_EDGE) {
        *error = "the trigger in's condition is not one the device takes";
        return nullptr;
    }
    switch (in.source) {
    case WEND_TRIGGER_IO_NODE: {
        const SOURCE source = b.model->source_of(in.node_name, in.node_post_fitting);
        if (source.kind == SOURCE::NONE) {
            *error = "the trigger in's node \"" + in.node_name + "\" is not tapped in the design";
            return nullptr;
        }
        return std::make_unique<NODE_LINE>(source, in.condition);
    }
    case WEND_TRIGGER_IO_INSTANCE: {
        WEND_DATA_INSTANCE* other = b.session ? b.session->find_instance(in.instance_name.c_str()) : nullptr;
        WEND_DATA_SIGNAL_SET* set = other ? other->get_global_signal_set() : nullptr;
        WEND_DATA_TRIGGER* trigger = set ? set->get_global_trigger() : nullptr;
        if (in.instance_name.empty()) {
            *error = "the trigger in names no instance";
            return nullptr;
        }
        if (trigger == nullptr || other == b.instance) {
            *error = "the trigger in's instance \"" + in.instance_name + "\" is not another instance of the session";
            return nullptr;
        }
        // The chain was walked before the run: a loop or a longer one never gets here.
        if (static_cast<size_t>(b.chain) + 1 >= MAX_TRIGGER_IN_CHAIN) {
            *error = "the trigger in chain is too long";
            return nullptr;
        }
        BUILD ob = b;
        ob.instance = other;
        ob.set = set;
        ob.settings = trigger;
        ob.rows_of = trigger;
        ob.power_up = false;
        ob.chain = b.chain + 1;
        ob.flow_line = nullptr;
        std::string why;
        auto machine = build_checked(ob, &why);
        if (!machine) {
            *error = "the trigger in's instance \"" + in.instance_name + "\" cannot run: " + why;
            return nullptr;
        }
        const WEND_DATA_TRIGGER_OUT& out = trigger->get_trigger_out();
        const bool active_high = out.condition != WEND_CTYPE_ACTIVE_LOW && out.condition != WEND_CTYPE_LOW;
        return std::make_unique<INSTANCE_LINE>(std::move(machine), out.enabled, active_high, in.condition);
    }
    default:
        *error = "a trigger in from a pin or the processor subsystem is not simulated";
        return nullptr;
    }
}

// The global trigger of the instance a trigger in takes its line from, when it does.
const WEND_DATA_TRIGGER* driving_trigger(const BUILD& b, const WEND_DATA_TRIGGER* trigger,
                                         const WEND_DATA_INSTANCE** driver)
{
    const WEND_DATA_TRIGGER_IN& in = trigger->get_trigger_in();
    if (!in.enabled || in.condition == WEND_CTYPE_DONT_CARE || in.source != WEND_TRIGGER_IO_INSTANCE ||
        b.session == nullptr)
        return nullptr;
    *driver = b.session->find_instance(in.instance_name.c_str());
    const WEND_DATA_SIGNAL_SET* set = *driver ? (*driver)->get_global_signal_set() : nullptr;
    return set ? set->get_global_trigger() : nullptr;
}

// Why the trigger in chain from the run's own trigger cannot run, in one line naming each
// instance of it once: it loops, or holds more instances than the device chains. Empty when
// neither (a name of no instance is the machine's to refuse).
std::string chain_refusal(const BUILD& b)
{
    std::vector<const WEND_DATA_INSTANCE*> chain{b.instance};
    const WEND_DATA_TRIGGER* at = b.settings;
    // Where the chain comes back to, when it loops.
    size_t back = 0;
    bool loops = false;
    while (!loops) {
        const WEND_DATA_INSTANCE* driver = nullptr;
        at = driving_trigger(b, at, &driver);
        if (at == nullptr)
            break;
        back = static_cast<size_t>(std::find(chain.begin(), chain.end(), driver) - chain.begin());
        loops = back < chain.size();
        if (!loops)
            chain.push_back(driver);
    }
    if (!loops && chain.size() <= MAX_TRIGGER_IN_CHAIN)
        return std::string();
    std::string names;
    for (const WEND_DATA_INSTANCE* instance : chain)
        names += (names.empty() ? "\"" : " <- \"") + std::string(instance->get_name()) + "\"";
    if (loops) {
        const size_t n = back + 1;
        const size_t last = n % 100 / 10 == 1 ? 0 : n % 10;
        const char* suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
        return "the trigger in chain " + names + " loops back to the " + std::to_string(n) + suffix;
    }
    return "the trigger in chain " + names + " is too long: " + std::to_string(chain.size()) +
           " instances, and the device chains at most " + std::to_string(MAX_TRIGGER_IN_CHAIN);
}

std::unique_ptr<JESP_CAPTURE::MACHINE> build(const BUILD& b, std::string* error)
{
    auto m = std::make_unique<JESP_CAPTURE::MACHINE>();
    window_of(m.get(), b.set, b.settings);
    const int kind = b.power_up ? 1 : 0;
    const WEND_DATA_NODE_LIST& rows = b.rows_of->get_nodes();
    const JESP_DEVICE_MODEL* model = b.model;
    // A row a condition reads, noted in the role when the design does not tap it.
    auto source_in = [model](UNTAPPED* role) -> JESP_BASIC_CONDITION::SOURCE_OF {
        return [model, role](const WEND_DATA_NODE& n) {
            const SOURCE source = model->source_of(n.name, n.tap_mode == WEND_TAP_POST_FITTING);
            if (source.kind == SOURCE::NONE && role)
                role->add(n.name);
            return source;
        };
    };
    const JESP_BASIC_CONDITION::SOURCE_OF source_of = source_in(b.untapped ? &b.untapped->trigger : nullptr);
    const JESP_BASIC_CONDITION::SOURCE_OF storage_source_of = source_in(b.untapped ? &b.untapped->storage : nullptr);
    // A name in an expression or a flow: the row of that name gives the tap mode.
    const WEND_DATA_NODE_LIST* lists[] = {&rows, &b.set->get_nodes()};
    UNTAPPED* untapped = b.untapped ? &b.untapped->trigger : nullptr;
    const JESP_RESOLVER resolve = [model, lists, untapped](const std::string& name) {
        SOURCE source;
        bool listed = false;
        for (const WEND_DATA_NODE_LIST* list : lists)
            for (int r = 0; r < list->size() && !listed; ++r)
                if (!list->at(r).group && list->at(r).name == name) {
                    source = model->source_of(name, list->at(r).tap_mode == WEND_TAP_POST_FITTING);
                    listed = true;
                }
        if (!listed)
            source = model->source_of(name, false);
        if (!listed && source.kind == SOURCE::NONE)
            source = model->source_of(name, true);
        if (source.kind == SOURCE::NONE && untapped)
            untapped->add(name);
        return source;
    };
    const bool state_based = b.settings->get_acquisition().state_based_flow;
    const int count = std::max(1, b.settings->get_trigger_level_count());
    // level counts from 0.
    auto make_level = [&](int level) -> std::unique_ptr<JESP_CONDITION> {
        if (level < 0 || level >= count) {
            *error = "the trigger has no condition " + std::to_string(level + 1);
            return nullptr;
        }
        const int type = b.settings->get_trigger_level_type(level);
        if (type == WEND_LTYPE_ADVANCED) {
            std::string why;
            auto c = jesp_make_advanced_condition(b.settings, level, b.power_up, resolve, &why);
            if (!c)
                *error = "trigger level " + std::to_string(level + 1) + ": " + why;
            return c;
        }
        // A level whose pattern is off holds at once; never so in the state-based flow or
        // on the segmented-acquisition level.
        const bool pattern = state_based || (m->segmented && level == count - 1) ||
                             b.settings->get_level_settings().pattern_enabled[level];
        if (!pattern)
            return std::make_unique<JESP_BASIC_CONDITION>();
        auto c = std::make_unique<JESP_BASIC_CONDITION>(rows, kind, level, false, type, source_of);
        if (!c->get_error().empty()) {
            *error = "trigger level " + std::to_string(level + 1) + ": " + c->get_error();
            return nullptr;
        }
        return c;
    };
    if (state_based) {
        std::string why;
        m->flow = JESP_STATE_FLOW::make(b.settings, b.power_up, make_level, resolve, &why, b.flow_line);
        if (!m->flow) {
            if (error->empty())
                *error = "the state-based flow: " + why;
            return nullptr;
        }
    } else {
        for (int level = 0; level < count; ++level) {
            m->levels.push_back(make_level(level));
            if (!m->levels.back())
                return nullptr;
        }
    }

    // The storage qualifier.
    const WEND_DATA_TRIGGER_ACQUISITION& acq = b.settings->get_acquisition();
    const int type = b.settings->get_storage_qualifier_type();
    m->storage = acq.storage_qualifier_disabled ? WEND_SQ_CONTINUOUS : type;
    m->record_gaps = b.settings->is_storage_qualifier_gap_record();
    auto qualifier = [&](int index) -> std::unique_ptr<JESP_CONDITION> {
        const int t = b.settings->get_storage_qualifier_level_type(index);
        if (t == WEND_LTYPE_ADVANCED) {
            *error = "an advanced storage-qualifier condition is not simulated";
            return nullptr;
        }
        auto c = std::make_unique<JESP_BASIC_CONDITION>(rows, kind, index, true, t, storage_source_of);
        if (!c->get_error().empty()) {
            *error = "the storage qualifier: " + c->get_error();
            return nullptr;
        }
        return c;
    };
    switch (m->storage) {
    case WEND_SQ_CONDITIONAL:
        if (!(m->qualifier[0] = qualifier(0)))
            return nullptr;
        break;
    case WEND_SQ_START_STOP:
        if (!(m->qualifier[1] = qualifier(1)) || !(m->qualifier[2] = qualifier(2)))
            return nullptr;
        break;
    case WEND_SQ_TRANSITIONAL:
        for (int r = 0; r < rows.size(); ++r)
            if (!rows.at(r).group && rows.at(r).storage_enabled && rows.at(r).transition_enabled)
                m->transitional.push_back(storage_source_of(rows.at(r)));
        break;
    case WEND_SQ_INPUT_PORT:
        m->port = model->source_of(acq.storage_qualifier_input_port, acq.storage_qualifier_input_port_post_fitting);
        if (m->port.kind == SOURCE::NONE) {
            *error = "the storage qualifier's input port \"" + acq.storage_qualifier_input_port +
                     "\" is not tapped in the design";
            return nullptr;
        }
        break;
    case WEND_SQ_STATE_BASED:
        if (!m->flow) {
            *error = "the state-based storage qualifier needs the state-based flow";
            return nullptr;
        }
        break;
    case WEND_SQ_CONTINUOUS:
        break;
    default:
        *error = "unknown storage qualifier";
        return nullptr;
    }

    m->trigger_in = trigger_in_of(b, error);
    if (!error->empty())
        return nullptr;
    return m;
}

} // namespace

JESP_CAPTURE::JESP_CAPTURE() = default;
JESP_CAPTURE::~JESP_CAPTURE() = default;

std::unique_ptr<JESP_CAPTURE> JESP_CAPTURE::plan(WEND_DATA_LOG* log, std::shared_ptr<const JESP_DEVICE_MODEL> model)
{
    return plan(log, JESP_CONTROL::OWNER::of(log), std::move(model));
}

std::unique_ptr<JESP_CAPTURE> JESP_CAPTURE::plan(WEND_DATA_LOG* log, const JESP_CONTROL::OWNER& owner,
                                                 std::shared_ptr<const JESP_DEVICE_MODEL> model)
{
    // A log of no one gets the fixed pattern.
    return plan_of(log != nullptr ? owner : JESP_CONTROL::OWNER(), log != nullptr && log->is_power_up_trigger(),
                   std::move(model));
}

std::unique_ptr<JESP_CAPTURE> JESP_CAPTURE::plan_power_up(const JESP_CONTROL::OWNER& owner,
                                                          std::shared_ptr<const JESP_DEVICE_MODEL> model)
{
    std::unique_ptr<JESP_CAPTURE> capture = plan_of(owner, true, std::move(model));
    capture->m_armed_at_start = true;
    return capture;
}

std::unique_ptr<JESP_CAPTURE> JESP_CAPTURE::plan_of(const JESP_CONTROL::OWNER& owner, bool power_up_log,
                                                    std::shared_ptr<const JESP_DEVICE_MODEL> model)
{
    std::unique_ptr<JESP_CAPTURE> capture(new JESP_CAPTURE);
    capture->m_power_up = power_up_log;
    capture->m_instance = owner.instance;
    if (owner.instance == nullptr || owner.signal_set == nullptr || owner.trigger == nullptr)
        return capture;

    WEND_DATA_SIGNAL_SET* set = owner.signal_set;
    // A power-up trigger shows its trigger's rows, with the second set of conditions.
    const bool power_up = capture->m_power_up || owner.trigger == set->get_power_up_trigger();
    capture->m_power_up = power_up;
    WEND_DATA_TRIGGER* settings = owner.trigger;
    if (power_up && set->get_power_up_trigger() != nullptr)
        settings = set->get_power_up_trigger();
    const WEND_DATA_TRIGGER* rows_of = owner.trigger == set->get_power_up_trigger() ? set->get_global_trigger() : owner.trigger;
    if (rows_of == nullptr)
        rows_of = owner.trigger;

    capture->m_model = std::move(model);
    capture->m_levels = std::max(1, settings->get_trigger_level_count());
    capture->m_state_based = settings->get_acquisition().state_based_flow;
    capture->m_trigger_in = settings->get_trigger_in().enabled;
    if (capture->m_model == nullptr)
        return capture;
    // Values of a design the device does not model would be made up: it captures nothing.
    if (!capture->m_model->is_modelled()) {
        capture->m_error = "the simulated device has no model of design " +
                           fio_quoted_value(capture->m_model->get_design_name()) + ": it captures nothing";
        return capture;
    }

    const WEND_DATA_NODE_LIST& data_rows = set->get_nodes();
    for (int r = 0; r < data_rows.size(); ++r) {
        const WEND_DATA_NODE& node = data_rows.at(r);
        if (!node.group) {
            capture->m_wires.push_back(capture->m_model->source_of(node.name, node.tap_mode == WEND_TAP_POST_FITTING));
            capture->m_signals.push_back({node.name, node.tap_mode});
        }
    }
    if (capture->m_wires.empty())
        return capture;

    BUILD b;
    b.session = owner.session;
    b.instance = owner.instance;
    b.set = set;
    b.settings = settings;
    b.rows_of = rows_of;
    b.power_up = power_up;
    b.model = capture->m_model.get();
    b.flow_line = &capture->m_error_flow_line;
    capture->m_error = chain_refusal(b);
    if (!capture->m_error.empty())
        return capture;
    capture->m_machine = build_checked(b, &capture->m_error);
    if (!capture->m_machine)
        return capture;
    // A depth the device cannot keep, or a capture the log cannot hold, is said before the run.
    const int depth = capture->m_machine->depth;
    const int64_t bytes = WEND_DATA_LOG::packed_size(depth, static_cast<int>(capture->m_wires.size()));
    if (depth <= 0 || depth > MAX_SAMPLES)
        capture->m_error = "the sample depth " + std::to_string(depth) + " is not one the device keeps (1 to " +
                           std::to_string(MAX_SAMPLES) + " samples)";
    else if (bytes < 0 || bytes > WEND_DATA_LOG::MAX_DATA_BYTES)
        capture->m_error = "a capture of " + std::to_string(depth) + " samples of " +
                           std::to_string(capture->m_wires.size()) + " nodes is more than the device offloads (" +
                           std::to_string(WEND_DATA_LOG::MAX_DATA_BYTES >> 20) + " MiB)";
    if (!capture->m_error.empty()) {
        capture->m_machine.reset();
        return capture;
    }
    capture->m_depth = capture->m_machine->depth;
    capture->m_segment = capture->m_machine->segment;
    capture->m_position = capture->m_machine->position;
    return capture;
}

int64_t JESP_CAPTURE::search(int64_t samples) const
{
    if (!m_error.empty() || !is_device_capture())
        return -1;
    MACHINE& m = *m_machine;
    m.begin();
    STEPPER stepper;
    stepper.m = &m;
    const int64_t length = m_segment, pre = std::min<int64_t>(m_position, length - 1);
    stepper.start_segment(pre, length, 0, true);
    JESP_DEVICE_MODEL::RUN run(*m_model);
    uint32_t previous[JESP_DEVICE_MODEL::SIGNAL_COUNT];
    std::memcpy(previous, run.values(), sizeof previous);
    int64_t fired = 0;
    for (int64_t s = 0; s < samples; ++s) {
        const STEPPER::OUT out = stepper.step(SAMPLE{run.values(), previous, s});
        fired += out.fired;
        if (out.full)
            stepper.start_segment(pre, length, s + 1, false);
        std::memcpy(previous, run.values(), sizeof previous);
        run.step();
    }
    return fired;
}

bool JESP_CAPTURE::fill_pattern(WEND_DATA_LOG* log) const
{
    return JESP_CONTROL::offload_pattern(log);
}

bool JESP_CAPTURE::fill(WEND_DATA_LOG* log, const std::atomic<bool>* stop, bool* waiting, const REPORT& report) const
{
    if (waiting)
        *waiting = false;
    if (!m_error.empty())
        return false;
    if (!is_device_capture()) {
        // The pattern triggers at once.
        if (report && (!report(JESP_CONTROL_ELA_INT::PRE_TRIGGER, 0) ||
                       !report(m_power_up ? JESP_CONTROL_ELA_INT::TRIGGER_LEVEL : JESP_CONTROL_ELA_INT::WAITING_FOR_TRIGGER, 0) ||
                       !report(JESP_CONTROL_ELA_INT::POST_TRIGGER, 0)))
            return false;
        return fill_pattern(log);
    }
    auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };

    // The signals the rows read, recorded as they are stored.
    std::vector<int> needed;
    for (const SOURCE& w : m_wires)
        if (w.kind == SOURCE::SIGNAL_BIT && std::find(needed.begin(), needed.end(), w.signal) == needed.end())
            needed.push_back(w.signal);
    const size_t depth = static_cast<size_t>(m_depth), segment = static_cast<size_t>(m_segment);
    const int segments = wend_segment_count(m_depth, m_segment);
    std::vector<std::vector<uint32_t>> values(JESP_DEVICE_MODEL::SIGNAL_COUNT);
    for (int n : needed)
        values[n].assign(depth, 0);
    std::vector<int64_t> samples(depth, 0);
    std::vector<int> positions(static_cast<size_t>(segments), -1);
    // The window's samples before the trigger are known only once the trigger is: keep the
    // last segment's worth of stored samples in a ring.
    std::vector<std::vector<uint32_t>> ring(JESP_DEVICE_MODEL::SIGNAL_COUNT);
    for (int n : needed)
        ring[n].assign(segment, 0);
    std::vector<int64_t> ring_samples(segment, 0);

    MACHINE& m = *m_machine;
    m.begin();
    bool halted = false;
    const REPORT progress = [&](int code, int value) {
        if (report && !report(code, value))
            halted = true;
        return !halted;
    };
    STEPPER stepper;
    stepper.m = &m;
    stepper.report = &progress;
    stepper.report_in = m_trigger_in;
    stepper.armed_at_start = m_armed_at_start;
    if (m_state_based)
        stepper.armed_code = JESP_CONTROL_ELA_INT::TRIGGER_LEVEL, stepper.armed_value = -1;
    else if (m_power_up)
        stepper.armed_code = JESP_CONTROL_ELA_INT::TRIGGER_LEVEL, stepper.armed_value = 0;
    progress(JESP_CONTROL_ELA_INT::PRE_TRIGGER, 0);

    JESP_DEVICE_MODEL::RUN run(*m_model);
    uint32_t previous[JESP_DEVICE_MODEL::SIGNAL_COUNT];
    std::memcpy(previous, run.values(), sizeof previous);
    std::vector<int> gaps;
    size_t kept = 0;
    for (int seg = 0; seg < segments; ++seg) {
        const size_t length = std::min(segment, depth - kept);
        const int64_t pre = std::min<int64_t>(m_position, static_cast<int64_t>(length) - 1);
        stepper.start_segment(pre, static_cast<int64_t>(length), run.sample(), seg == 0);
        while (true) {
            const int64_t s = run.sample();
            const STEPPER::OUT out = stepper.step(SAMPLE{run.values(), previous, s});
            if (out.stored) {
                const size_t at = static_cast<size_t>(stepper.count - 1) % length;
                for (int n : needed)
                    ring[n][at] = run.values()[n];
                ring_samples[at] = s;
            }
            if (out.fired && seg == 0)
                progress(JESP_CONTROL_ELA_INT::POST_TRIGGER, 0);
            if (out.full)
                break;
            // Nothing more within the search limit: the device keeps waiting.
            if (s - stepper.since >= TRIGGER_SEARCH_LIMIT) {
                if (waiting && !stopped())
                    *waiting = true;
                return false;
            }
            if (halted || ((s & 4095) == 0 && stopped()))
                return false;
            std::memcpy(previous, run.values(), sizeof previous);
            run.step();
        }
        const int64_t first = stepper.trigger_index - stepper.pre;
        for (size_t i = 0; i < length; ++i) {
            const size_t at = static_cast<size_t>(first + static_cast<int64_t>(i)) % length;
            samples[kept + i] = ring_samples[at];
            for (int n : needed)
                values[n][kept + i] = ring[n][at];
            // Samples left out before this one: a discontinuity, when recorded.
            if (m.record_gaps && i > 0 && samples[kept + i] != samples[kept + i - 1] + 1)
                gaps.push_back(static_cast<int>(kept + i));
        }
        positions[static_cast<size_t>(seg)] = static_cast<int>(stepper.pre);
        kept += length;
        std::memcpy(previous, run.values(), sizeof previous);
        run.step();
    }
    if (halted)
        return false;

    const int width = static_cast<int>(m_wires.size());
    // From here on the earlier bits are gone: the log holds data again only once filled.
    log->set_data_available(false);
    if (!log->set_data_size_unfilled(m_depth, width) || !log->set_signals(m_signals))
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
            const uint64_t word = count == 0 ? 0 : row_word(source, v, first, count);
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
    log->set_gap_breaks(std::move(gaps));
    log->build_summary();
    log->set_data_available(true);
    return true;
}
