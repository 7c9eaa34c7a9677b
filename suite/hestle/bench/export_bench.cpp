// VCD export of the largest capture (128K samples x 4,096 signals) of the example design,
// written to a file under /tmp (or the folder given); prints the text rate of the best of
// a few runs and how far the process grew while writing.
#include "hest_data_log_exporter.h"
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
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {
long peak_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}

int main(int argc, char** argv)
{
    constexpr int SAMPLES = 128 * 1024, SIGNALS = 4096;
    const std::string path = std::string(argc > 1 ? argv[1] : "/tmp") + "/hestle_export_bench.vcd";
    WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->create_session("bench.lmq");
    WEND_DATA_SIGNAL_SET* set = session->create_lumascope_instance("cpu_probe")->create_signal_set("set");
    set->set_sample_depth(SAMPLES);
    // The design's signals, their buses bit by bit, repeated up to 4,096 rows.
    const std::vector<std::pair<std::string, int>> buses = {
        {"cpu|W_iw", 32}, {"cpu|W_pc", 14}, {"mem|addr", 12},     {"mem|wdata", 32},
        {"mem|rdata", 32}, {"timer|count", 16}, {"uart|tx_shift", 8}, {"led", 8}};
    std::vector<WEND_DATA_NODE> rows;
    for (int copy = 0; rows.size() < SIGNALS; ++copy)
        for (size_t b = 0; b < buses.size() && rows.size() < SIGNALS; ++b)
            for (int i = 0; i < buses[b].second && rows.size() < SIGNALS; ++i) {
                WEND_DATA_NODE node;
                node.name = "copy" + std::to_string(copy) + "|" + buses[b].first + "[" + std::to_string(i) + "]";
                rows.push_back(node);
            }
    std::string error;
    if (!set->get_nodes().set_rows(rows, &error)) {
        std::printf("rows refused: %s\n", error.c_str());
        return 1;
    }
    WEND_DATA_LOG* log = set->create_trigger("trig")->create_log("log");
    if (!JESP_CONTROL::offload(log)) {
        std::printf("offload failed\n");
        return 1;
    }
    const long before = peak_kib();
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        HEST_DATA_LOG_EXPORTER exporter;
        if (!exporter.create_vector_database(log, HEST_OUTPUT_VCD, 10000) || !exporter.export_file(path.c_str())) {
            std::printf("export failed\n");
            return 1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    struct stat info{};
    stat(path.c_str(), &info);
    const double mb = static_cast<double>(info.st_size) / 1e6;
    std::printf("VCD of %d samples x %d signals: %.1f MB in %.3f s, %.0f MB/s (goal 325 MB/s)\n",
                log->get_data_sample_depth(), log->get_data_width(), mb, best, mb / best);
    std::printf("peak memory grew by %ld KiB while writing\n", peak_kib() - before);
    std::remove(path.c_str());
    return 0;
}
