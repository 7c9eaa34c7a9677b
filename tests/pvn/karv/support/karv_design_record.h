// The design's own record, read from the simulated device's model of the example design and
// not through the editor, for tests that check a capture against it.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "jesp_device_model.h"
#include "wend_data_node_list.h"
#include "wend_data_signal_set.h"

// The design's own record (the device model's run of the example design), for every data
// row of the set: the bit of each sample from the first on.
inline std::map<std::string, std::vector<char>> design_record(WEND_DATA_SIGNAL_SET* set, int samples)
{
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load(DEMO_DIR "/demo_project.json", "", &error);
    EXPECT_NE(model, nullptr) << error;
    std::map<std::string, std::vector<char>> record;
    if (!model) {
        return record;
    }
    std::map<std::string, JESP_DEVICE_MODEL::SOURCE> sources;
    for (const WEND_DATA_NODE& n : set->get_nodes().rows()) {
        if (!n.group) {
            sources[n.name] = model->source_of(n.name, n.tap_mode == WEND_TAP_POST_FITTING);
        }
    }
    JESP_DEVICE_MODEL::RUN run(*model);
    for (int s = 0; s < samples; ++s) {
        for (const auto& source : sources) {
            record[source.first].push_back(run.bit(source.second) ? 1 : 0);
        }
        run.step();
    }
    return record;
}
