// VCD export of the example session's capture tiled to the largest size (128K samples x
// 4,096 signals), written to a file under /tmp (or the folder given); prints the text rate of the best of
// a few runs, each to a new file, and how far the process grew while writing; then the rate of
// dd writing as many bytes into the same folder and flushing them (conv=fdatasync), as the
// export flushes its file, the best of as many runs, and the export's share of it.
#include "hest_data_log_exporter.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tbb/task_arena.h>
#include <vector>

namespace {
long peak_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}

// The first log holding data in the example session, with its signal count.
WEND_DATA_LOG* example_capture(const char* session_path)
{
    WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->open_session(session_path);
    for (int i = 0; session != nullptr && i < session->get_num_instances(); ++i) {
        WEND_DATA_INSTANCE* instance = session->get_instance_at(i);
        for (int s = 0; s < instance->get_num_signal_sets(); ++s) {
            WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(s);
            for (int t = 0; t < set->get_num_triggers(); ++t) {
                WEND_DATA_TRIGGER* trigger = set->get_trigger_at(t);
                for (int l = 0; l < trigger->get_num_logs(); ++l) {
                    WEND_DATA_LOG* log = trigger->get_log_at(l);
                    if (log->is_data_available(true) && log->get_data_width() > 0)
                        return log;
                }
            }
        }
    }
    return nullptr;
}

int main(int argc, char** argv)
{
    constexpr int SAMPLES = 128 * 1024, SIGNALS = 4096;
    const std::string path = std::string(argc > 1 ? argv[1] : "/tmp") + "/hestle_export_bench.vcd";
    const WEND_DATA_LOG* example = example_capture(EXAMPLE_SESSION);
    if (example == nullptr) {
        std::printf("no capture in %s\n", EXAMPLE_SESSION);
        return 1;
    }
    WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->create_session("bench.lmq");
    WEND_DATA_SIGNAL_SET* set = session->create_lumascope_instance("tiled")->create_signal_set("set");
    set->set_sample_depth(SAMPLES);
    // The example's signals over and over, each a copy of one of its signals.
    std::vector<WEND_DATA_NODE> rows(SIGNALS);
    for (int w = 0; w < SIGNALS; ++w)
        rows[static_cast<size_t>(w)].name = "copy" + std::to_string(w / example->get_data_width()) + "|s" +
                                            std::to_string(w % example->get_data_width());
    std::string error;
    if (!set->get_nodes().set_rows(rows, &error)) {
        std::printf("rows refused: %s\n", error.c_str());
        return 1;
    }
    WEND_DATA_LOG* log = set->create_trigger("trig")->create_log("log");
    log->set_data_size(SAMPLES, SIGNALS);
    std::vector<uint8_t> bits(SAMPLES);
    const int n = example->get_data_sample_depth();
    for (int w = 0; w < SIGNALS; ++w) {
        const int source = w % example->get_data_width();
        for (int s = 0; s < SAMPLES; ++s)
            bits[static_cast<size_t>(s)] = example->get_bit(source, s % n) ? 1 : 0;
        log->set_signal_bits(w, 0, SAMPLES, bits.data());
    }
    log->set_data_available(true);
    std::printf("example capture: %d samples x %d signals, tiled\n", n, example->get_data_width());

    const long before = peak_kib();
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        // Each round writes a new file: cutting the last round's output is the file system's work.
        std::remove(path.c_str());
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
    const long grown_kib = peak_kib() - before;
    const bool fast = mb / best >= 1000, small = grown_kib <= 64 * 1024;
    std::printf("VCD of %d samples x %d signals on %d threads: %.1f MB in %.3f s, %.0f MB/s (goal 1,000 MB/s: %s)\n",
                log->get_data_sample_depth(), log->get_data_width(), tbb::this_task_arena::max_concurrency(), mb,
                best, mb / best, fast ? "met" : "NOT met");
    std::printf("peak memory grew by %ld KiB while writing (goal 65,536 KiB: %s)\n", grown_kib,
                small ? "met" : "NOT met");
    std::remove(path.c_str());
    const std::string dd_path = path + ".dd";
    const std::string dd = "dd if=/dev/zero of='" + dd_path + "' bs=1M count=" +
                           std::to_string((info.st_size + (1 << 20) - 1) >> 20) + " conv=fdatasync status=none";
    double dd_best = 1e9;
    for (int round = 0; round < 3; ++round) {
        std::remove(dd_path.c_str());
        const auto start = std::chrono::steady_clock::now();
        if (std::system(dd.c_str()) != 0) {
            std::printf("dd failed\n");
            return 1;
        }
        dd_best = std::min(dd_best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    struct stat dd_info{};
    stat(dd_path.c_str(), &dd_info);
    std::remove(dd_path.c_str());
    const double dd_rate = static_cast<double>(dd_info.st_size) / 1e6 / dd_best;
    std::printf("dd with fdatasync into the same folder: %.0f MB/s; the export writes %.2f of it (goal 0.90: %s)\n",
                dd_rate, mb / best / dd_rate, mb / best >= 0.9 * dd_rate ? "met" : "NOT met");
    return 0;
}
