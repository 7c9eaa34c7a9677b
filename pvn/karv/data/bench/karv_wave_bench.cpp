// get_wave rates: one signal over 1M samples, and the 32 members of a bus into the shared
// row block. Run by hand on a release build; prints the best and the median of many runs.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_wave_buffer.h"
#include "core/karv_wave_rows.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node.h"
#include "wend_data_signal_set.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

using CLOCK = std::chrono::steady_clock;

// Every run is timed on its own, so the sorted list gives the best at the front and the median at
// index size / 2. With 200 runs that is index 100, the upper of the two middle times. The count
// must be at least 1, because front() needs an element.
template <typename RUN>
void measure(const char* what, int runs, RUN run)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = CLOCK::now();
        run();
        times.push_back(std::chrono::duration<double>(CLOCK::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: best %.3f ms  median %.3f ms\n", what, times.front() * 1e3, times[times.size() / 2] * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int SAMPLES = 1 << 20;
    constexpr int MEMBERS = 32;
    KARV_TX_MANAGER manager(nullptr);
    auto* session = new WEND_TX_SESSION(nullptr, false);
    session->create_session("bench.lmq");
    manager.m_tx_session = session;
    // Rows: one signal, then a bus of 32 members.
    std::vector<WEND_DATA_NODE> rows(2 + MEMBERS);
    rows[0].name = "single";
    rows[1].name = "bus";
    rows[1].group = true;
    // Members follow the group row at index 1, so member i sits at row 2 + i; the calls below rely
    // on that offset.
    for (int i = 0; i < MEMBERS; ++i) {
        rows[2 + i].name = "bus[" + std::to_string(i) + "]";
        rows[2 + i].depth = 1;
    }
    WEND_DATA_INSTANCE* data = session->get_instance_at(0)->get_data_instance();
    data->get_global_signal_set()->get_nodes().set_rows(rows);
    WEND_DATA_LOG* log = data->get_global_signal_set()->get_global_trigger()->create_log("l");
    // There are 34 rows but 33 bits per sample: the single signal and the 32 members, with none
    // for the group row.
    log->set_data_size(SAMPLES, 1 + MEMBERS);
    std::mt19937_64 random(5);
    // The fixed seed gives the same bits on every run. The loop stops at the last whole 8-byte
    // word, so it never writes past the buffer.
    for (size_t i = 0; i + 8 <= log->bits_size(); i += 8) {
        const uint64_t word = random();
        std::memcpy(log->bits_data() + i, &word, 8);
    }
    log->set_data_available(true);
    manager.set_instance(0);

    KARV_WAVE_BUFFER buffer(SAMPLES);
    bool ok = true;
    measure("get_wave, 1 signal x 1M samples", 200, [&] {
        ok &= manager.get_wave(0, reinterpret_cast<bool*>(KARV_WAVE_BUFFER::data()), -1, true, -1);
    });
    measure("get_wave, 32-member bus x 1M samples", 50, [&] {
        // The row block is built and destroyed inside the timed call, so its cost is part of the
        // result.
        KARV_WAVE_ROWS bus(MEMBERS, SAMPLES);
        for (int i = 0; i < MEMBERS; ++i) {
            ok &= manager.get_wave(2 + i, reinterpret_cast<bool*>(bus.rows[i]), -1, true, -1);
        }
    });
    measure("get_wave, 3-sample window x 1000 rows", 200, [&] {
        bool window[3];
        // Rows cycle through the 32 members while the start moves by 1000. The last start is
        // 999000, so its three samples still lie below 1048576.
        for (int i = 0; i < 1000; ++i) {
            ok &= manager.get_wave(2 + i % MEMBERS, window, i * 1000, true, -1);
        }
    });
    // The manager outlives the session here, so its pointer is cleared before the delete and its
    // destructor finds no dangling session.
    manager.m_tx_session = nullptr;
    delete session;
    return ok ? 0 : 1;
}
