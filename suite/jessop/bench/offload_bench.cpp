// Offload of the largest capture (128K samples x 4,096 signals, 64 MiB of bits) of the
// example design's instance; prints the best of a few runs.
#include "jesp_control.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Builds one signal set of 4,096 rows at 128K samples, creates a single log from its trigger, and
// runs the offload on that log five times, keeping the shortest time. The steady clock brackets
// the offload alone, so session, rows and log creation are left out. Refused rows or a failed
// offload end the run with status 1; a time over the goal is printed but still returns 0.
int main()
{
    constexpr int SAMPLES = 128 * 1024, SIGNALS = 4096;
    WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->create_session("bench.lmq");
    WEND_DATA_INSTANCE* instance = session->create_lumascope_instance("cpu_probe");
    WEND_DATA_SIGNAL_SET* set = instance->create_signal_set("set");
    WEND_DATA_TRIGGER* trigger = set->create_trigger("trig");
    set->set_sample_depth(SAMPLES);
    // The design's buses bit by bit, round and round, up to 4,096 rows.
    const std::vector<std::pair<std::string, int>> buses = {
        {"cpu|W_iw", 32}, {"cpu|W_pc", 14}, {"mem|addr", 12}, {"mem|wdata", 32}, {"mem|rdata", 32},
        {"timer|count", 16}, {"uart|tx_shift", 8}, {"led", 8}};
    std::vector<WEND_DATA_NODE> rows;
    // One pass over the buses gives 154 rows, so 26 passes give 4,004 and the 27th stops inside
    // mem|rdata after bit 1. Both loops test the size, which ends the list at exactly SIGNALS, and
    // the same names recur in each pass.
    for (size_t b = 0; rows.size() < SIGNALS; b = (b + 1) % buses.size())
        for (int i = 0; i < buses[b].second && rows.size() < SIGNALS; ++i) {
            WEND_DATA_NODE node;
            node.name = buses[b].first + "[" + std::to_string(i) + "]";
            rows.push_back(node);
        }
    std::string error;
    if (!set->get_nodes().set_rows(rows, &error)) {
        std::printf("rows refused: %s\n", error.c_str());
        return 1;
    }
    WEND_DATA_LOG* log = trigger->create_log("log");
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!JESP_CONTROL::offload(log)) {
            std::printf("offload failed\n");
            return 1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Depth and width are read back from the log, so the line shows the size it really had.
    std::printf("offload %d samples x %d signals: %.3f s (goal 0.25 s)\n", log->get_data_sample_depth(),
                log->get_data_width(), best);
    return 0;
}
