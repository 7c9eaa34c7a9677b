#pragma once

// The oracle of the trigger tests: it steps the design's own run (the device model's record of
// every signal) and asks a hand-written reading of each sample; and the driver that steps a
// device condition over the same run.

#include "jesp_condition.h"
#include "jesp_device_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jessoptest {

inline std::shared_ptr<const JESP_DEVICE_MODEL> example_model()
{
    std::string error;
    static const std::shared_ptr<const JESP_DEVICE_MODEL> model =
        JESP_DEVICE_MODEL::load(JESSOP_EXAMPLE_PROJECT, "", &error);
    EXPECT_NE(model, nullptr) << error;
    return model;
}

inline JESP_RESOLVER resolver()
{
    return [](const std::string& name) { return example_model()->source_of(name, true); };
}

// A Bus object of the editor over the bits msb..lsb of a design bus, as its expression
// writes it (most significant first); delay: the Bus's data delay, carried by each Node.
inline std::string bus(const std::string& name, int msb, int lsb, int delay = 0)
{
    std::string text = "{";
    for (int b = msb; b >= lsb; --b) {
        const std::string node = "'" + name + "[" + std::to_string(b) + "]'";
        text += delay > 0 ? "(" + node + "@" + std::to_string(delay) + ")" : node;
        text += b > lsb ? "," : "}";
    }
    return text;
}

// One sample of the design's record: the signals now and at the sample before (at sample 0
// both are the first sample's).
struct RECORD
{
    const uint32_t* now;
    const uint32_t* before;
    int64_t sample;
};
using ORACLE = std::function<bool(const RECORD&)>;

// Steps the run over samples 0 .. limit - 1, asking at_sample at each; stops when it says so.
inline void walk(int64_t limit, const std::function<bool(const RECORD&)>& at_sample)
{
    JESP_DEVICE_MODEL::RUN run(*example_model());
    uint32_t before[JESP_DEVICE_MODEL::SIGNAL_COUNT];
    std::memcpy(before, run.values(), sizeof before);
    for (int64_t s = 0; s < limit; ++s) {
        if (at_sample(RECORD{run.values(), before, s}))
            return;
        std::memcpy(before, run.values(), sizeof before);
        run.step();
    }
}

// The first count samples at which the oracle holds.
inline std::vector<int64_t> oracle_fires(const ORACLE& oracle, size_t count, int64_t limit)
{
    std::vector<int64_t> fired;
    walk(limit, [&](const RECORD& r) {
        if (oracle(r))
            fired.push_back(r.sample);
        return fired.size() >= count;
    });
    return fired;
}

// The first count samples at which the device's condition fires.
inline std::vector<int64_t> device_fires(JESP_CONDITION& condition, size_t count, int64_t limit)
{
    std::vector<int64_t> fired;
    walk(limit, [&](const RECORD& r) {
        JESP_CONDITION::SAMPLE sample;
        sample.now = r.now;
        sample.previous = r.before;
        sample.sample = r.sample;
        if (condition.step(sample))
            fired.push_back(r.sample);
        return fired.size() >= count;
    });
    return fired;
}

} // namespace jessoptest
