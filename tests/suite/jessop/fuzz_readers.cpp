// Feeds arbitrary text to the device's readers of session text: a state-based flow (first
// byte even) or an advanced level's expression (first byte odd). What the checks accept is
// run over the design's first 2^16 samples, or until the run has decided (it fired, or the
// device says it can never hold again): no crash, hang or sanitizer report, and a refusal
// always says why. The design's samples and the flows' fixed levels are worked out once.
// How to run it for ten minutes: see CMakeLists.txt.
#include "jesp_condition.h"
#include "jesp_device_model.h"
#include "wend_data_trigger.h"
#include "wend_data_tree_node.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr int SAMPLES = 1 << 16;
constexpr int SIGNALS = JESP_DEVICE_MODEL::SIGNAL_COUNT;

// The design's signals at every sample, stepped once for all runs.
struct DESIGN
{
    std::shared_ptr<const JESP_DEVICE_MODEL> model;
    std::vector<uint32_t> values;

    DESIGN()
    {
        std::string error;
        model = JESP_DEVICE_MODEL::load(JESSOP_EXAMPLE_PROJECT, "", &error);
        check(model != nullptr);
        values.resize(static_cast<size_t>(SAMPLES) * SIGNALS);
        JESP_DEVICE_MODEL::RUN run(*model);
        for (int s = 0; s < SAMPLES; ++s, run.step())
            std::copy(run.values(), run.values() + SIGNALS, values.begin() + static_cast<ptrdiff_t>(s) * SIGNALS);
    }
    JESP_RESOLVER resolver() const
    {
        const JESP_DEVICE_MODEL* m = model.get();
        return [m](const std::string& name) {
            const JESP_DEVICE_MODEL::SOURCE pre = m->source_of(name, false);
            return pre.kind != JESP_DEVICE_MODEL::SOURCE::NONE ? pre : m->source_of(name, true);
        };
    }
};

const DESIGN& design()
{
    static const DESIGN d;
    return d;
}

JESP_CONDITION::SAMPLE sample_at(const uint32_t* values, int s)
{
    JESP_CONDITION::SAMPLE sample;
    sample.now = values + static_cast<ptrdiff_t>(s) * SIGNALS;
    sample.previous = values + static_cast<ptrdiff_t>(s > 0 ? s - 1 : 0) * SIGNALS;
    sample.sample = s;
    return sample;
}

// Steps the condition over the samples until it holds.
void run(JESP_CONDITION* condition, JESP_STATE_FLOW* flow)
{
    const uint32_t* values = design().values.data();
    for (int s = 0; s < SAMPLES; ++s) {
        const bool fired = condition->step(sample_at(values, s));
        if (flow)
            (void)flow->storing();
        // Decided: it fired, or it never can any more.
        if (fired || !condition->can_hold())
            return;
    }
}

// Levels the flows read: two edges of the design and a counter over its tick.
const char* const LEVELS[] = {"mbpm('R',{'timer|tick'})", "mbpm('R',{'ctrl|state.RUN'})",
                              "ec(4,3,e,1,'timer|tick')"};
constexpr int LEVEL_COUNT = 3;

// The trigger the flows are read against: its levels and resources stay, each input brings
// its own flow text.
WEND_DATA_TRIGGER& flow_trigger()
{
    static WEND_DATA_TRIGGER* trigger = [] {
        auto* t = new WEND_DATA_TRIGGER("t");
        check(t->set_trigger_level_count(LEVEL_COUNT));
        for (int l = 0; l < LEVEL_COUNT; ++l) {
            check(t->set_trigger_level_type(l, WEND_LTYPE_ADVANCED));
            check(t->set_advanced_trigger_expression(l, LEVELS[l]));
        }
        t->get_acquisition().state_based_flow = true;
        WEND_DATA_STATE_FLOW_RESOURCES& r = t->get_state_flow_resources();
        check(r.set_counter_count(2) && r.set_counter_name(0, "c1") && r.set_counter_width(0, 8) &&
              r.set_counter_name(1, "c2") && r.set_counter_width(1, 32) && r.set_counter_initial_value(1, 3));
        check(r.set_flag_count(2) && r.set_flag_name(0, "f1") && r.set_flag_name(1, "f2") &&
              r.set_flag_initial_value(1, 1));
        return t;
    }();
    return *trigger;
}

// A level's answer at every sample, as the device's own reading of it gave them once: the
// levels are the same for every flow, and a flow only starts them (no segments here).
class RECORDED_LEVEL : public JESP_CONDITION
{
public:
    explicit RECORDED_LEVEL(const std::vector<uint8_t>& fired) : m_fired(fired) {}
    bool step(const SAMPLE& sample) override
    {
        check(sample.sample == m_next && sample.sample < static_cast<int64_t>(m_fired.size()));
        ++m_next;
        return m_fired[static_cast<size_t>(sample.sample)] != 0;
    }
    void reset() override { check(m_next == 0); }

private:
    const std::vector<uint8_t>& m_fired;
    int64_t m_next = 0;
};

const std::vector<uint8_t>& level_record(int level)
{
    static const std::vector<std::vector<uint8_t>> records = [] {
        std::vector<std::vector<uint8_t>> r(LEVEL_COUNT);
        for (int l = 0; l < LEVEL_COUNT; ++l) {
            std::string error;
            auto condition = jesp_make_advanced_condition(&flow_trigger(), l, false, design().resolver(), &error);
            check(condition != nullptr);
            const uint32_t* values = design().values.data();
            for (int s = 0; s < SAMPLES; ++s)
                r[static_cast<size_t>(l)].push_back(condition->step(sample_at(values, s)) ? 1 : 0);
        }
        return r;
    }();
    return records[static_cast<size_t>(level)];
}

void flow(const std::string& text)
{
    WEND_DATA_TRIGGER& trigger = flow_trigger();
    auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
    tree->add_attribute("state_machine_flow_expression", text);
    trigger.set_state_machine_tree(std::move(tree));
    std::string error;
    auto made = JESP_STATE_FLOW::make(
        &trigger, false,
        [&](int level) -> std::unique_ptr<JESP_CONDITION> {
            check(level >= 0 && level < LEVEL_COUNT);
            return std::make_unique<RECORDED_LEVEL>(level_record(level));
        },
        design().resolver(), &error);
    if (!made) {
        check(!error.empty());
        return;
    }
    run(made.get(), made.get());
}

void expression(const std::string& text)
{
    WEND_DATA_TRIGGER trigger("t");
    check(trigger.set_trigger_level_count(1));
    check(trigger.set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
    if (!trigger.set_advanced_trigger_expression(0, text.c_str()))
        return;
    std::string error;
    auto made = jesp_make_advanced_condition(&trigger, 0, false, design().resolver(), &error);
    if (!made) {
        check(!error.empty());
        return;
    }
    run(made.get(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        flow(text);
    else
        expression(text);
    return 0;
}
