// Save and open of sessions holding one large log: time (best and median of several runs)
// and peak memory above the process's size before the step, each step in its own child
// process so that its peak is its own. Run by hand on a release build:
//   log_file_bench [folder]
// Built with -DWENDLE_TEXT_FORM against the earlier library it measures the text form.

#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_file_reader.h"
#include "wend_file_writer.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Peak and current resident size of this process, in bytes.
int64_t status_kb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::strlen(key))) * 1024;
    return -1;
}

std::unique_ptr<WEND_DATA_SESSION> make_session(int samples, int width)
{
    auto session = std::make_unique<WEND_DATA_SESSION>("bench");
    WEND_DATA_LOG* log =
        session->create_lumascope_instance("i")->create_signal_set("s")->create_trigger("t")->create_log("l");
    std::mt19937_64 random(1);
#ifdef WENDLE_TEXT_FORM
    std::vector<uint8_t> bits(static_cast<size_t>((int64_t(samples) * width + 7) / 8));
    for (auto& b : bits)
        b = static_cast<uint8_t>(random());
    log->set_packed_data(samples, width, std::move(bits));
#else
    log->set_data_size(samples, width);
    for (size_t i = 0; i + 8 <= log->bits_size(); i += 8) {
        const uint64_t word = random();
        std::memcpy(log->bits_data() + i, &word, 8);
    }
    log->set_data_available(true);
#endif
    return session;
}

// Runs step in a child; it writes seconds and peak bytes above the start into the pipe.
bool in_child(double* seconds, int64_t* peak, const std::function<bool(double*, int64_t*)>& step)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        double s = 0;
        int64_t p = 0;
        const bool ok = step(&s, &p);
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%d %.6f %lld\n", ok ? 1 : 0, s, static_cast<long long>(p));
        if (write(fds[1], line, static_cast<size_t>(n)) != n)
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    char line[64] = {};
    const ssize_t n = read(fds[0], line, sizeof line - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    int ok = 0;
    long long p = 0;
    if (n <= 0 || std::sscanf(line, "%d %lf %lld", &ok, seconds, &p) != 3)
        return false;
    *peak = p;
    return ok == 1;
}

void run(const std::string& folder, int samples, int width, int runs)
{
    const std::string path = folder + "/bench_" + std::to_string(samples) + "x" + std::to_string(width) + ".lmq";
    const double mib = double(samples) * width / 8 / (1 << 20);
    std::vector<double> saves, opens, totals;
    int64_t save_peak = 0, open_peak = 0;
    for (int r = 0; r < runs; ++r) {
        double save_s = 0, open_s = 0;
        int64_t peak = 0;
        const bool saved = in_child(&save_s, &peak, [&](double* s, int64_t* p) {
            const int64_t before = status_kb("VmRSS:");
            auto session = make_session(samples, width);
            std::string error;
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = WEND_FILE_WRITER::write_file(*session, QString::fromStdString(path), &error);
            *s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            *p = status_kb("VmHWM:") - before;
            if (!ok)
                std::fprintf(stderr, "save failed: %s\n", error.c_str());
            return ok;
        });
        save_peak = std::max(save_peak, peak);
        const bool opened = saved && in_child(&open_s, &peak, [&](double* s, int64_t* p) {
            const int64_t before = status_kb("VmRSS:");
            std::string error;
            const auto t0 = std::chrono::steady_clock::now();
            auto session = WEND_FILE_READER::read_file(QString::fromStdString(path), &error);
            *s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            *p = status_kb("VmHWM:") - before;
            if (!session)
                std::fprintf(stderr, "open failed: %s\n", error.c_str());
            return session != nullptr;
        });
        open_peak = std::max(open_peak, peak);
        if (!opened) {
            std::printf("%d x %d: failed\n", samples, width);
            return;
        }
        saves.push_back(save_s);
        opens.push_back(open_s);
        totals.push_back(save_s + open_s);
    }
    auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::ifstream file(path, std::ios::ate | std::ios::binary);
    std::printf("%d samples x %d signals (%.0f MiB of bits), file %.1f MiB\n", samples, width, mib,
                double(file.tellg()) / (1 << 20));
    std::printf("  save        best %.3f s  median %.3f s  peak +%.0f MiB\n", best(saves), median(saves),
                double(save_peak) / (1 << 20));
    std::printf("  open        best %.3f s  median %.3f s  peak +%.0f MiB\n", best(opens), median(opens),
                double(open_peak) / (1 << 20));
    std::printf("  save+open   best %.3f s  median %.3f s\n", best(totals), median(totals));
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    run(folder, 4 << 20, 32, 5);
    run(folder, 128 << 10, 4096, 3);
    return 0;
}
