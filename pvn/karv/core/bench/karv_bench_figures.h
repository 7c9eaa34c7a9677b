// Figures of the editor's bench programs: the wall clock and the thread's processor time of
// the best of several runs, and one line per goal. On a machine shared with builds the wall
// clock measures the queue for a processor, so the goals are judged on processor time. The
// calls into Qt's span filler, and the figures as they are beside those with Qt's AVX code
// paths off.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <linux/perf_event.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline double karv_bench_thread_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Benches draw without a screen unless one is asked for.
inline void karv_bench_default_to_offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

struct KARV_BENCH_TIMER {
    std::chrono::steady_clock::time_point wall_start = std::chrono::steady_clock::now();
    double cpu_start = karv_bench_thread_ms();
};

struct KARV_BENCH_FIGURE {
    double wall = -1;  // ms; below 0 before the first run
    double cpu = -1;
    // Calls into Qt's span filler a run; -1 where they could not be counted, -2 for a bench
    // that does not count them.
    long long fills = -2;

    // The run since `timer` when it is the fastest yet.
    void keep_best(const KARV_BENCH_TIMER& timer)
    {
        const double w =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timer.wall_start).count();
        const double c = karv_bench_thread_ms() - timer.cpu_start;
        wall = wall < 0 ? w : std::min(wall, w);
        cpu = cpu < 0 ? c : std::min(cpu, c);
    }
    // The slower of two figures, each time on its own.
    void keep_worst(const KARV_BENCH_FIGURE& other)
    {
        wall = std::max(wall, other.wall);
        cpu = std::max(cpu, other.cpu);
        fills = std::max(fills, other.fills);
    }
};

// One line; false when the goal is not met.
inline bool karv_bench_report(const char* what, const KARV_BENCH_FIGURE& figure, double goal_ms)
{
    const bool met = figure.cpu <= goal_ms;
    std::printf("  %-52s cpu %8.2f ms  wall %8.2f ms  (goal <= %.0f ms) %-7s", what, figure.cpu, figure.wall, goal_ms,
                met ? "met" : "NOT_MET");
    if (figure.fills >= -1) {
        const std::string count = figure.fills >= 0 ? std::to_string(figure.fills) : std::string("-");
        std::printf(" %8s fills", count.c_str());
    }
    std::printf("\n");
    return met;
}

// Calls into Qt's 32-bit span filler, counted on the calling thread by probes at its entries
// (one call per filled span: each costs a switch between code kinds on some processors).
// KARV_QT_FILL_PROBE gives the filler's places as "library:offset[,offset...]" (offsets in
// the file, as "perf probe -x library" takes them: one per variant of the filler Qt picks
// from, since the AVX paths may be off); without it nothing is counted.
class KARV_BENCH_FILL_COUNTER {
public:
    KARV_BENCH_FILL_COUNTER()
    {
        const char* where = std::getenv("KARV_QT_FILL_PROBE");
        const char* colon = where != nullptr ? std::strrchr(where, ':') : nullptr;
        std::FILE* type_file = std::fopen("/sys/bus/event_source/devices/uprobe/type", "r");
        int type = -1;
        if (type_file != nullptr) {
            if (std::fscanf(type_file, "%d", &type) != 1) {
                type = -1;
            }
            std::fclose(type_file);
        }
        if (colon == nullptr || type < 0) {
            return;
        }
        m_library.assign(where, colon);
        for (const char* at = colon + 1; *at != '\0';) {
            char* end = nullptr;
            perf_event_attr attr{};
            attr.size = sizeof(attr);
            attr.type = static_cast<uint32_t>(type);
            attr.config1 = reinterpret_cast<uint64_t>(m_library.c_str());
            attr.config2 = std::strtoull(at, &end, 0);
            attr.exclude_kernel = 1;
            const int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
            if (fd < 0 || end == at) {
                close_all();
                return;
            }
            m_fds.push_back(fd);
            at = *end == ',' ? end + 1 : end;
        }
    }
    ~KARV_BENCH_FILL_COUNTER() { close_all(); }
    bool counting() const { return !m_fds.empty(); }
    // Calls so far; -1 when not counting.
    long long calls() const
    {
        long long total = 0;
        for (int fd : m_fds) {
            uint64_t value = 0;
            if (read(fd, &value, sizeof(value)) != sizeof(value)) {
                return -1;
            }
            total += static_cast<long long>(value);
        }
        return counting() ? total : -1;
    }

private:
    void close_all()
    {
        for (int fd : m_fds) {
            close(fd);
        }
        m_fds.clear();
    }
    std::string m_library;
    std::vector<int> m_fds;
};

// The figures printed twice side by side: as they are, and with Qt's AVX code paths off
// (QT_NO_CPU_FEATURE="avx2 avx", which Qt reads at start, so the bench runs itself again
// for each). A probe costs a trap per call, so the timed runs have none: the counts come
// from a third run, whose times are not shown. Returns the exit code for main, or -1 in a
// run that prints one column.
inline int karv_bench_side_by_side(int argc, char** argv)
{
    if (std::getenv("KARV_BENCH_ONE_COLUMN") != nullptr) {
        return -1;
    }
    auto run = [&](bool avx_off, bool counted, int* code) {
        std::string command = counted ? "KARV_BENCH_ONE_COLUMN=1 " : "KARV_BENCH_ONE_COLUMN=1 KARV_QT_FILL_PROBE= ";
        command += avx_off ? "QT_NO_CPU_FEATURE='avx2 avx' " : "";
        command += "/proc/" + std::to_string(getpid()) + "/exe";
        for (int i = 1; i < argc; ++i) {
            std::string quoted = "'";
            for (const char* c = argv[i]; *c != '\0'; ++c) {
                quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
            }
            command += " " + quoted + "'";
        }
        std::vector<std::string> lines;
        std::FILE* out = popen(command.c_str(), "r");
        if (out == nullptr) {
            *code = 2;
            return lines;
        }
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        const int status = pclose(out);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : 2;
        return lines;
    };
    int code_as_is = 0;
    int code_off = 0;
    int code_counted = 0;
    const std::vector<std::string> as_is = run(false, false, &code_as_is);
    const std::vector<std::string> off = run(true, false, &code_off);
    const std::vector<std::string> counted =
        std::getenv("KARV_QT_FILL_PROBE") != nullptr ? run(false, true, &code_counted) : std::vector<std::string>();
    std::printf("each figure: as it is | with Qt's AVX code paths off (QT_NO_CPU_FEATURE=\"avx2 avx\")\n");
    // Words that differ between the runs are printed "as is|off" in place.
    auto words = [](const std::string& text) {
        std::vector<std::string> parts;
        std::string part;
        for (char c : text) {
            if ((c == ' ') != (!part.empty() && part.back() == ' ')) {
                if (!part.empty()) {
                    parts.push_back(part);
                }
                part.clear();
            }
            part += c;
        }
        if (!part.empty()) {
            parts.push_back(part);
        }
        return parts;
    };
    for (size_t i = 0; i < std::max(as_is.size(), off.size()); ++i) {
        const std::string a = i < as_is.size() ? as_is[i] : std::string();
        const std::string b = i < off.size() ? off[i] : std::string();
        std::vector<std::string> wa = words(a);
        std::vector<std::string> wb = words(b);
        // The counts of the counted run in place of the timed runs' "-".
        const std::vector<std::string> wc = i < counted.size() ? words(counted[i]) : std::vector<std::string>();
        for (size_t w = 0; w < wa.size() && wc.size() == wa.size(); ++w) {
            if (wa[w] == "-" && w < wb.size() && wb[w] == "-") {
                wa[w] = wc[w];
                wb[w] = wc[w];
            }
        }
        if (wa.size() != wb.size()) {
            std::printf("%s\n%s\n", a.c_str(), b.c_str());
            continue;
        }
        std::string merged;
        for (size_t w = 0; w < wa.size(); ++w) {
            // Padding that differs only because the figures differ stays padding.
            const bool padding = wa[w].front() == ' ' && wb[w].front() == ' ';
            merged += wa[w] == wb[w] || padding ? wa[w] : wa[w] + "|" + wb[w];
        }
        std::printf("%s\n", merged.c_str());
    }
    return code_as_is != 0 ? code_as_is : code_off;
}

// The figures a bench run with KARV_BENCH_FIGURES_ONLY prints (the build before a change, for
// a column beside), by key: the lines "figures KEY f1 f2 ...".
inline std::map<int, std::vector<double>> karv_bench_read_figures(const std::string& command)
{
    std::map<int, std::vector<double>> out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe)) {
        int n = 0;
        int used = 0;
        if (std::sscanf(line, "figures %d%n", &n, &used) != 1) {
            continue;
        }
        std::vector<double> values;
        const char* at = line + used;
        double value = 0;
        while (std::sscanf(at, "%lf%n", &value, &used) == 1) {
            values.push_back(value);
            at += used;
        }
        out[n] = values;
    }
    pclose(pipe);
    return out;
}

// The text as one word of a shell command.
inline std::string karv_bench_quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The figures of the build before a change for the example and sizes, read from its bench run
// first, so that both columns are taken on the machine as it is now.
inline std::map<int, std::vector<double>> karv_bench_before_figures(const char* bench, const char* example,
                                                                     const std::vector<int>& sizes)
{
    std::string command = "KARV_BENCH_FIGURES_ONLY=1 " + karv_bench_quoted(bench) + " " + karv_bench_quoted(example);
    for (int n : sizes) {
        command += " " + std::to_string(n);
    }
    return karv_bench_read_figures(command);
}

// The line "figures N f1 f2 ..." a run with KARV_BENCH_FIGURES_ONLY prints for the build after.
inline void karv_bench_print_figures(int n, const std::vector<double>& figures)
{
    std::printf("figures %d", n);
    for (double f : figures) {
        std::printf(" %.3f", f);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// A row a step, a column a size: "before | after" where the build before was run, "-" for a
// figure not taken (below 0, or not there).
inline void karv_bench_print_table(const char* corner, const std::vector<int>& sizes, const char* const* steps,
                                   int step_count, const std::map<int, std::vector<double>>& before,
                                   const std::map<int, std::vector<double>>& after, bool with_before)
{
    std::printf("%-36s", corner);
    for (int n : sizes) {
        std::printf(" %21d", n);
    }
    std::printf("\n");
    auto cell = [](const std::map<int, std::vector<double>>& table, int n, int s) {
        const auto it = table.find(n);
        char text[32];
        if (it == table.end() || s >= static_cast<int>(it->second.size()) || it->second[static_cast<size_t>(s)] < 0) {
            std::snprintf(text, sizeof(text), "-");
        } else {
            std::snprintf(text, sizeof(text), "%.1f", it->second[static_cast<size_t>(s)]);
        }
        return std::string(text);
    };
    for (int s = 0; s < step_count; ++s) {
        std::printf("%-36s", steps[s]);
        for (int n : sizes) {
            const std::string text = with_before ? cell(before, n, s) + " | " + cell(after, n, s) : cell(after, n, s);
            std::printf(" %21s", text.c_str());
        }
        std::printf("\n");
    }
}
