// VCD export of a dense capture (32,768 samples x 4,096 wires, every wire changing every
// sample) the way the Export dialog's record writes it (checked, then written to the file
// named) and with the analyzer's allocator; prints how far the process grew while writing,
// beside the goal, and the text rate. The file goes to /tmp or the folder given and is
// removed afterwards.
#include "hest_data_log_exporter.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"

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
}  // namespace

int main(int argc, char** argv)
{
    constexpr int SAMPLES = 32 * 1024, WIRES = 4096;
    const std::string path = std::string(argc > 1 ? argv[1] : "/tmp") + "/karv_export_memory_bench.vcd";
    WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->create_session("bench.lmq");
    WEND_DATA_SIGNAL_SET* set = session->create_lumascope_instance("dense")->create_signal_set("set");
    set->set_sample_depth(SAMPLES);
    std::vector<WEND_DATA_NODE> rows(WIRES);
    for (int w = 0; w < WIRES; ++w)
        rows[static_cast<size_t>(w)].name = "bus" + std::to_string(w / 64) + "|w" + std::to_string(w % 64);
    std::string error;
    if (!set->get_nodes().set_rows(rows, &error)) {
        std::printf("rows refused: %s\n", error.c_str());
        return 1;
    }
    WEND_DATA_LOG* log = set->create_trigger("trig")->create_log("log");
    log->set_data_size(SAMPLES, WIRES);
    std::vector<uint8_t> bits(SAMPLES);
    for (int w = 0; w < WIRES; ++w) {
        // Every wire toggles on every sample.
        for (int s = 0; s < SAMPLES; ++s)
            bits[static_cast<size_t>(s)] = static_cast<uint8_t>((s + w) & 1);
        log->set_signal_bits(w, 0, SAMPLES, bits.data());
    }
    log->set_data_available(true);

    std::remove(path.c_str());
    const long before = peak_kib();
    const auto start = std::chrono::steady_clock::now();
    HEST_DATA_LOG_EXPORTER exporter;
    if (!exporter.create_vector_database(log, HEST_OUTPUT_VCD, 10000) || !exporter.export_file(path.c_str())) {
        std::printf("export failed: %s\n", exporter.get_error().c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long grown_kib = peak_kib() - before;
    struct stat info{};
    stat(path.c_str(), &info);
    const double mb = static_cast<double>(info.st_size) / 1e6;
    std::printf("VCD of %d samples x %d wires, every wire changing every sample: %.1f MB in %.3f s, %.0f MB/s\n",
                SAMPLES, WIRES, mb, seconds, mb / seconds);
    std::printf("peak memory grew by %.1f MiB while writing (goal 64 MiB: %s)\n", grown_kib / 1024.0,
                grown_kib <= 64 * 1024 ? "met" : "NOT met");
    std::remove(path.c_str());
    return 0;
}
