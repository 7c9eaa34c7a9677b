// Figures of the editor's bench programs: the wall clock and the thread's processor time of
// the best of several runs, and one line per goal. On a machine shared with builds the wall
// clock measures the queue for a processor, so the goals are judged on processor time.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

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
    }
};

// One line; false when the goal is not met.
inline bool karv_bench_report(const char* what, const KARV_BENCH_FIGURE& figure, double goal_ms)
{
    const bool met = figure.cpu <= goal_ms;
    std::printf("  %-52s cpu %8.2f ms  wall %8.2f ms  (goal <= %.0f ms) %s\n", what, figure.cpu, figure.wall, goal_ms,
                met ? "met" : "NOT MET");
    return met;
}
