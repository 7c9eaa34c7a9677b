// Undo steps of mnemonic table changes: a session holding one 65,536-entry table and four small
// ones, and 100 steps (the undo limit) each adding one entry to a small table. Time per step and
// memory the steps keep, side by side: the session's steps, which keep only the table they
// change, and steps that keep a copy of every table, as they did before. Run by hand on a
// release build.

#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

#include <QDir>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Bytes held through operator new, counted for the whole process (the data model's library too).
namespace {
std::atomic<long long> live_bytes{0};
}

void* operator new(size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    live_bytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    live_bytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

namespace {

using CLOCK = std::chrono::steady_clock;
constexpr int BIG_ENTRIES = 65536;
constexpr int SMALL_TABLES = 4;
constexpr int STEPS = 100;
constexpr double GOAL_STEP_MS = 1.0;
constexpr double GOAL_KEPT_MB = 2.0;

std::string bits(int value, int width)
{
    std::string text(static_cast<size_t>(width), '0');
    for (int b = 0; b < width; ++b)
        if (value >> b & 1)
            text[static_cast<size_t>(width - 1 - b)] = '1';
    return text;
}

void fill(WEND_DATA_MNEMONICS* tables)
{
    WEND_DATA_MNEMONICS_TABLE* big = tables->create_table("big", 16);
    for (int v = 0; v < BIG_ENTRIES; ++v)
        big->add_entry("symbol_" + std::to_string(v), bits(v, 16));
    for (int t = 0; t < SMALL_TABLES; ++t)
        tables->create_table(("small_" + std::to_string(t)).c_str(), 8)->add_entry("zero", bits(0, 8));
}

// Step s adds one entry to one small table.
void change(WEND_DATA_MNEMONICS* tables, int s)
{
    WEND_DATA_MNEMONICS_TABLE* small = tables->get_table(1 + s % SMALL_TABLES);
    small->add_entry("name_" + std::to_string(s), bits(1 + s / SMALL_TABLES, 8));
}

struct FIGURES {
    double worst_ms = 0;
    double median_ms = 0;
    double kept_mb = 0;
};

// Times each step; kept is the memory held after the steps beyond what the tables grew by.
template <class STEP>
FIGURES run(STEP step, long long before, long long grown)
{
    std::vector<double> times;
    for (int s = 0; s < STEPS; ++s) {
        const auto t0 = CLOCK::now();
        step(s);
        times.push_back(std::chrono::duration<double, std::milli>(CLOCK::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return {times.back(), times[times.size() / 2], double(live_bytes - before - grown) / (1 << 20)};
}

// What the same changes make the tables grow by, with no step keeping anything.
long long growth()
{
    WEND_DATA_MNEMONICS tables;
    fill(&tables);
    const long long before = live_bytes;
    for (int s = 0; s < STEPS; ++s)
        change(&tables, s);
    return live_bytes - before;
}

// The session's steps, with the undo check that they took the change back.
FIGURES session_steps(const QTemporaryDir& dir, long long grown, bool* undone)
{
    WEND_TX_SESSION session(nullptr, false);
    session.create_session(QDir(dir.path()).filePath("bench.lmq").toLocal8Bit().constData());
    WEND_TX_INSTANCE* instance = session.get_instance_at(0);
    instance->set_max_undo_steps(STEPS);
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    fill(tables);
    const long long before = live_bytes;
    const FIGURES figures = run(
        [&](int s) {
            instance->begin_action();
            change(tables, s);
            instance->end_action();
        },
        before, grown);
    int undos = 0;
    while (instance->undo())
        ++undos;
    *undone = undos == STEPS && tables->get_table(1)->get_num_entries() == 1 &&
              tables->get_table(0)->get_num_entries() == BIG_ENTRIES;
    return figures;
}

// Steps that keep a copy of every table, once a step, as the session's steps did before.
FIGURES copy_all_steps(long long grown)
{
    WEND_DATA_MNEMONICS tables;
    fill(&tables);
    std::vector<std::vector<std::unique_ptr<WEND_DATA_MNEMONICS_TABLE>>> steps;
    bool kept = false;
    tables.set_change_hook([&](const WEND_DATA_MNEMONICS_TABLE*, const WEND_DATA_MNEMONICS_CHANGE&) {
        if (kept)
            return;
        kept = true;
        steps.emplace_back();
        for (int t = 0; t < tables.get_num_tables(); ++t)
            steps.back().push_back(std::make_unique<WEND_DATA_MNEMONICS_TABLE>(*tables.get_table(t)));
    });
    const long long before = live_bytes;
    const FIGURES figures = run(
        [&](int s) {
            kept = false;
            change(&tables, s);
        },
        before, grown);
    tables.set_change_hook(nullptr);
    return figures;
}

void report(const char* what, const FIGURES& f)
{
    std::printf("%-34s %10.3f ms %10.3f ms %10.3f MB\n", what, f.worst_ms, f.median_ms, f.kept_mb);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const long long grown = growth();
    bool undone = false;
    const FIGURES before = copy_all_steps(grown);
    const FIGURES after = session_steps(dir, grown, &undone);
    std::printf("%d steps, each adding one entry to one of %d small tables beside a %d-entry table\n", STEPS,
                SMALL_TABLES, BIG_ENTRIES);
    std::printf("%-34s %13s %13s %13s\n", "", "worst step", "median step", "kept by all");
    report("before: each step copies all", before);
    report("after: each step keeps its table", after);
    const bool met = after.worst_ms <= GOAL_STEP_MS && after.kept_mb <= GOAL_KEPT_MB;
    std::printf("goal: each step within %.0f ms, all %d within %.0f MB: %s\n", GOAL_STEP_MS, STEPS, GOAL_KEPT_MB,
                met ? "met" : "NOT MET");
    if (!undone)
        std::printf("UNDO DID NOT TAKE THE %d STEPS BACK\n", STEPS);
    return met && undone ? 0 : 1;
}
