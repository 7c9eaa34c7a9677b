// Save and open of sessions holding one large log: time (best and median of several runs)
// and peak memory above the process's size before the step, each step in its own child
// process so that its peak is its own. The open of the largest log is set against
// sigrok-cli reading the same samples as raw binary, when sigrok-cli is on the PATH.
// Run by hand on a release build:
//   log_file_bench [folder]
// Built with -DWENDLE_TEXT_FORM against the earlier library it measures the text form.

#include "wend_bit_matrix.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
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
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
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

// Best time of the open, 0 when it failed.
double run(const std::string& folder, int samples, int width, int runs)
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
            return 0;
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
    return best(opens);
}

// A program on the PATH, empty when there is none.
std::string on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// The log's samples one after the other, each as width / 8 bytes, signal 0 in the lowest bit:
// the raw binary form sigrok-cli reads. width is a multiple of 64.
bool write_raw(const WEND_DATA_LOG& log, const std::string& path)
{
    const int samples = log.get_data_sample_depth(), width = log.get_data_width();
    const size_t unit = static_cast<size_t>(width) / 8;
    std::vector<uint8_t> raw(unit * static_cast<size_t>(samples));
    uint64_t words[64];
    for (int first = 0; first < samples; first += 64)
        for (int group = 0; group < width / 64; ++group) {
            for (int k = 0; k < 64; ++k)
                std::memcpy(&words[k], log.get_row(group * 64 + k) + first / 8, 8);
            wend_bit_matrix::transpose_64(words);
            for (int i = 0; i < 64 && first + i < samples; ++i)
                std::memcpy(&raw[static_cast<size_t>(first + i) * unit + static_cast<size_t>(group) * 8], &words[i], 8);
        }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    return bool(out);
}

// Seconds of one run of a program to its end; negative when it did not end well.
double timed_run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The goal: the open of the largest log at least three times as fast as sigrok-cli's read of
// the same samples.
void against_sigrok(const std::string& folder, int samples, int width, double open_seconds)
{
    const std::string sigrok = on_path("sigrok-cli");
    if (sigrok.empty()) {
        std::printf("  sigrok-cli is not installed: no comparison\n");
        return;
    }
    const std::string path = folder + "/bench_" + std::to_string(samples) + "x" + std::to_string(width) + ".bin";
    if (open_seconds <= 0 || !write_raw(*make_session(samples, width)->get_instance_at(0)->get_signal_set_at(0)
                                             ->get_trigger_at(0)->get_log_at(0),
                                         path)) {
        std::printf("  no comparison with sigrok-cli: the open failed or the raw file could not be written\n");
        return;
    }
    double best = -1;
    for (int r = 0; r < 3; ++r) {
        const double s = timed_run({sigrok, "-I", "binary:numchannels=" + std::to_string(width), "-i", path, "-O", "null"});
        if (s < 0) {
            std::printf("  sigrok-cli failed to read %s\n", path.c_str());
            std::remove(path.c_str());
            return;
        }
        best = best < 0 ? s : std::min(best, s);
    }
    std::remove(path.c_str());
    const double ratio = best / open_seconds;
    std::printf("  sigrok-cli reads the same samples (raw binary) in best %.3f s: open is %.1fx as fast (goal 3x: %s)\n",
                best, ratio, ratio >= 3 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    run(folder, 4 << 20, 32, 5);
    const double open_seconds = run(folder, 128 << 10, 4096, 3);
    against_sigrok(folder, 128 << 10, 4096, open_seconds);
    return 0;
}
