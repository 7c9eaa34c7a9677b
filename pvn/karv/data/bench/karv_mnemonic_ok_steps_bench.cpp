// The Mnemonic Table Setup dialog's OK beside one large table (65,536 and 1,048,576 entries)
// and four small ones: each OK follows one entry added to a small table, as a user adds it in
// the dialog. Per size, the time of each OK and the memory its undo steps keep, side by side:
// before, as OK was (every table deleted and made again from the dialog's list, in one step),
// and after, the dialog's own OK (only the changed table, in place). After: 100 OKs, the undo
// limit. Before keeps a whole copy of the large table per OK, so it runs fewer OKs and its
// memory for 100 is given as 100 times its figure per OK. Memory is the heap the steps hold:
// what dropping them gives back. Run by hand on a release build, with the C library's
// allocator (the figures read its counts).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_dlg.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"

namespace {

constexpr int SMALL_TABLES = 4;
constexpr int OKS_AFTER = 100;
constexpr double GOAL_STEP_MS = 5;
constexpr double GOAL_KEPT_MB = 2;

double heap_mb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
}

std::string bits(long value, int width)
{
    std::string text(static_cast<size_t>(width), '0');
    for (int b = 0; b < width; ++b) {
        if (value >> b & 1) {
            text[static_cast<size_t>(width - 1 - b)] = '1';
        }
    }
    return text;
}

// The session: the large table, then the small ones of 8 bits with one entry each.
void fill(WEND_DATA_MNEMONICS* tables, long entries, int width)
{
    const std::string name = "opcodes : width = " + std::to_string(width);
    WEND_DATA_MNEMONICS_TABLE* big = tables->create_table(name.c_str(), width);
    for (long v = 0; v < entries; ++v) {
        big->add_entry("op_" + std::to_string(v), bits(v, width));
    }
    for (int t = 0; t < SMALL_TABLES; ++t) {
        const std::string small = "small_" + std::to_string(t) + " : width = 8";
        tables->create_table(small.c_str(), 8)->add_entry("zero", bits(0, 8));
    }
}

// OK as it was: every table of the document deleted and made again from the list, one step.
void ok_before(KARV_MNEMONIC_DLG* dialog)
{
    dialog->reject();
    KARV_TX_MANAGER* manager = dialog->get_manager();
    WEND_TX_SESSION* session = manager->get_tx_session();
    WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    KARV_ACTION_GUARD step(manager, KARV_CHECK_COMPILATION_NONE);
    const int old_count = tables->get_num_tables();
    for (int i = 0; i < old_count && tables->get_num_tables() > 0; ++i) {
        tables->delete_table(tables->get_table(0));
    }
    for (const KARV_MNEMONIC_SET* set = dialog->get_first_table(); set != nullptr; set = set->next) {
        WEND_DATA_MNEMONICS_TABLE* table = tables->create_table(set->name.toLocal8Bit().constData(), set->width);
        for (const KARV_MNEMONIC_ENTRY* entry = set->first; table != nullptr && entry != nullptr; entry = entry->next) {
            table->add_entry(entry->symbol.toLocal8Bit().constData(), entry->pattern.toLocal8Bit().constData());
        }
    }
    step.finish();
    manager->set_modified_flag(session->is_modified());
}

struct FIGURES {
    int oks = 0;
    double worst_cpu = 0;
    double median_cpu = 0;
    double worst_wall = 0;
    double kept_mb = 0;  // by all the OKs' steps
    bool big_kept = true;   // the large table stayed the same object
    bool undone = true;     // Undo took every OK back
};

// `oks` times: the dialog opened on the document, one entry added to a small table, OK timed.
FIGURES run(KARV_FRAME_WND* frame, const QString& folder, long entries, int width, int oks,
            const std::function<void(KARV_MNEMONIC_DLG*)>& ok)
{
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    WEND_TX_SESSION* session =
        karv_bench_open_new_session(frame, QDir(folder).filePath(QStringLiteral("bench%1.lmq").arg(entries)));
    WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    fill(tables, entries, width);
    const WEND_DATA_MNEMONICS_TABLE* big = tables->get_table(0);

    FIGURES figures;
    figures.oks = oks;
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int s = 0; s < oks; ++s) {
        KARV_MNEMONIC_DLG dialog(frame, frame);
        dialog.create_controls();
        dialog.load_tables();
        KARV_MNEMONIC_SET* small = dialog.get_first_table();
        for (int skip = 0; skip < 1 + s % SMALL_TABLES; ++skip) {
            small = small->next;
        }
        dialog.insert_entry(small, QString::fromStdString(bits(1 + s / SMALL_TABLES, 8)),
                            QStringLiteral("name_%1").arg(s), 8);
        KARV_BENCH_FIGURE one;
        const KARV_BENCH_TIMER start;
        ok(&dialog);
        one.keep_best(start);
        cpu.push_back(one.cpu);
        wall.push_back(one.wall);
    }
    std::sort(cpu.begin(), cpu.end());
    figures.worst_cpu = cpu.back();
    figures.median_cpu = cpu[cpu.size() / 2];
    figures.worst_wall = *std::max_element(wall.begin(), wall.end());
    figures.big_kept = tables->get_num_tables() > 0 && tables->get_table(0) == big;

    WEND_TX_INSTANCE* instance = session->get_instance_at(0);
    malloc_trim(0);
    const double with_steps = heap_mb();
    if (figures.big_kept) {
        // Every OK taken back: the small tables hold their one entry again.
        int undos = 0;
        while (instance->undo()) {
            ++undos;
        }
        figures.undone = undos == oks;
        for (int t = 1; t <= SMALL_TABLES; ++t) {
            figures.undone = figures.undone && tables->get_table(t)->get_num_entries() == 1;
        }
        while (instance->redo()) {
        }
    }
    instance->set_max_undo_steps(0);
    malloc_trim(0);
    figures.kept_mb = with_steps - heap_mb();
    manager->close_document();
    session->close_session();
    delete session;
    return figures;
}

void report(const char* what, const FIGURES& f)
{
    std::printf("  %-8s %4d OKs  worst %8.2f ms  median %8.2f ms  (wall worst %8.2f ms)  kept %9.2f MB"
                "  per OK %8.3f MB  for 100 OKs %9.2f MB%s%s\n",
                what, f.oks, f.worst_cpu, f.median_cpu, f.worst_wall, f.kept_mb, f.kept_mb / f.oks,
                f.kept_mb / f.oks * 100, f.big_kept ? "" : "  (large table made again)",
                f.undone ? "" : "  UNDO DID NOT TAKE EVERY OK BACK");
}

}  // namespace

int main(int argc, char** argv)
{
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!karv_bench_use_private_settings(folder)) {
        return 2;
    }
    KARV_FRAME_WND frame;

    struct SIZE {
        long entries;
        int width;
        int oks_before;
    };
    bool all_met = true;
    std::printf("Mnemonic Table Setup OK after one entry added to a small table (processor time per OK)\n");
    for (const SIZE& size : {SIZE{65536, 16, 10}, SIZE{1048576, 20, 3}}) {
        std::printf("beside a table of %ld entries and %d small tables\n", size.entries, SMALL_TABLES);
        const FIGURES before = run(&frame, folder.path(), size.entries, size.width, size.oks_before,
                                   [](KARV_MNEMONIC_DLG* dialog) { ok_before(dialog); });
        const FIGURES after = run(&frame, folder.path(), size.entries, size.width, OKS_AFTER,
                                  [](KARV_MNEMONIC_DLG* dialog) { dialog->accept(); });
        report("before", before);
        report("after", after);
        const bool met = after.worst_cpu <= GOAL_STEP_MS && after.kept_mb <= GOAL_KEPT_MB && after.big_kept &&
                         after.undone;
        std::printf("  goal: each OK within %.0f ms, the %d OKs' steps within %.0f MB, the large table kept: %s\n",
                    GOAL_STEP_MS, OKS_AFTER, GOAL_KEPT_MB, met ? "met" : "NOT MET");
        all_met = all_met && met;
    }
    std::printf("%s\n", all_met ? "every goal met" : "some goal NOT MET");
    return all_met ? 0 : 1;
}
