// The Mnemonic Table Setup dialog's OK beside one large table (65,536 and 1,048,576 entries)
// and four small ones, in two kinds: each OK follows one entry added to a small table, or one
// cell of the large table edited in place (its symbol, or its pattern), as a user does in the
// dialog. Per size and kind, the time of each OK and the memory its undo steps keep, side by
// side: before, as OK was, and after, the dialog's own OK. Before, for an added entry: every
// table deleted and made again from the dialog's list, in one step; for an edited cell: the
// edited table compared with the document's, made again and cloned over it, the step keeping
// all its entries. After: 100 OKs, the undo limit. Before runs fewer OKs and its memory for 100
// is given as 100 times its figure per OK. Memory is the heap the steps hold: what dropping
// them gives back. Then every OK is undone and redone, and the tables checked against the
// bench's own record of each edit. Run by hand on a release build, with the C library's
// allocator (the figures read its counts).
// Then, beside the same two sizes, one Add Entry or Delete Entry at the first, a middle and the
// last row, through the dialog's buttons (the value dialog answered) and OK, as the user does,
// and Undo and Redo of its step: processor time of one run each, before (the old work done
// beside it) and after, and the table checked entry by entry against the bench's own record
// after OK, Undo and Redo. Argument "rows": these steps alone.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_table_view.h"
#include "trigger/karv_trigger_value_dlg.h"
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
    return karv_bench_bits(value, width);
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

// OK as it was, one step after the dialog closed: `write` changes the document's tables.
void old_ok(KARV_MNEMONIC_DLG* dialog, const std::function<void(WEND_DATA_MNEMONICS*)>& write)
{
    dialog->reject();
    KARV_TX_MANAGER* manager = dialog->get_manager();
    WEND_TX_SESSION* session = manager->get_tx_session();
    KARV_ACTION_GUARD step(manager, KARV_CHECK_COMPILATION_NONE);
    write(session->get_data_session()->get_mnemonics());
    step.finish();
    manager->set_modified_flag(session->is_modified());
}

// OK as it was: every table of the document deleted and made again from the list.
void ok_before(KARV_MNEMONIC_DLG* dialog, WEND_DATA_MNEMONICS* tables)
{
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
}

// OK as it was for an edited table: the list compared with the document's table, made again
// in a scratch table and cloned over it, so that the step keeps every entry of the table.
void ok_compare_clone(KARV_MNEMONIC_DLG* dialog, WEND_DATA_MNEMONICS* tables)
{
    for (const KARV_MNEMONIC_SET* set = dialog->get_first_table(); set != nullptr; set = set->next) {
        WEND_DATA_MNEMONICS_TABLE* table = tables->find_table(set->name.toLocal8Bit().constData());
        if (table == nullptr || !set->edited) {
            continue;
        }
        bool same = set->width == table->get_width() && set->count == table->get_num_entries();
        int e = 0;
        for (const KARV_MNEMONIC_ENTRY* entry = set->first; same && entry != nullptr; entry = entry->next, ++e) {
            same = entry->symbol.toLocal8Bit() == table->get_entry_name(e) &&
                   entry->pattern.toLocal8Bit() == table->get_entry_pattern(e);
        }
        if (same) {
            continue;
        }
        WEND_DATA_MNEMONICS_TABLE contents(table->get_name(), set->width);
        for (const KARV_MNEMONIC_ENTRY* entry = set->first; entry != nullptr; entry = entry->next) {
            contents.add_entry(entry->symbol.toLocal8Bit().constData(), entry->pattern.toLocal8Bit().constData());
        }
        table->clone(contents);
    }
}

// What the OKs do and how the tables read after all of them and after none: checked against
// the bench's own record of the edits, not against the dialog.
struct KIND {
    const char* name;
    // Edit s of the dialog just opened on the document.
    std::function<void(KARV_MNEMONIC_DLG*, int s)> edit;
    std::function<void(KARV_MNEMONIC_DLG*)> before;
    // The tables as after that many OKs: 0 after every Undo, all of them after every Redo.
    std::function<bool(const WEND_DATA_MNEMONICS*, int oks)> reads_as_after;
};

struct FIGURES {
    int oks = 0;
    double worst_cpu = 0;
    double median_cpu = 0;
    double worst_wall = 0;
    double kept_mb = 0;  // by all the OKs' steps
    bool big_kept = true;   // the large table stayed the same object
    bool undone = true;     // Undo took every OK back
    bool redone = true;     // and Redo made every one again
};

// `oks` times: the dialog opened on the document, edited as the kind does, OK timed.
FIGURES run(KARV_FRAME_WND* frame, const QString& folder, long entries, int width, int oks, const KIND& kind,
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
        kind.edit(&dialog, s);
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
        int undos = 0;
        while (instance->undo()) {
            ++undos;
        }
        figures.undone = undos == oks && kind.reads_as_after(tables, 0);
        int redos = 0;
        while (instance->redo()) {
            ++redos;
        }
        figures.redone = redos == oks && kind.reads_as_after(tables, oks);
    }
    instance->set_max_undo_steps(0);
    malloc_trim(0);
    figures.kept_mb = with_steps - heap_mb();
    manager->close_document();
    session->close_session();
    delete session;
    return figures;
}

// The cell that OK s edits, spread over the large table, and what it holds after the edit:
// a new symbol, or (every other OK) its pattern with the top bit a don't-care.
long edited_cell(int s, long entries)
{
    return (static_cast<long>(s) * 40503 + 7) % entries;
}

std::pair<std::string, std::string> cell_after(int s, long entries, int width)
{
    const long v = edited_cell(s, entries);
    if (s % 2 == 0) {
        return {"cell_" + std::to_string(s), bits(v, width)};
    }
    return {"op_" + std::to_string(v), "X" + bits(v, width).substr(1)};
}

// The large table as filled with `edited` cells changed: every entry in its place, and the
// lookups that the edits touch (each edited cell's symbols and patterns, old and new) answer
// as the bench's own record of the cells says.
bool big_reads(const WEND_DATA_MNEMONICS_TABLE* big, const std::map<long, std::pair<std::string, std::string>>& edited,
               long entries, int width)
{
    auto symbol_of = [&](long v) {
        const auto found = edited.find(v);
        return found != edited.end() ? found->second.first : "op_" + std::to_string(v);
    };
    auto pattern_of = [&](long v) {
        const auto found = edited.find(v);
        return found != edited.end() ? found->second.second : bits(v, width);
    };
    if (big->get_num_entries() != entries) {
        return false;
    }
    for (long v = 0; v < entries; ++v) {
        const int e = static_cast<int>(v);
        if (symbol_of(v) != big->get_entry_name(e) || pattern_of(v) != big->get_entry_pattern(e)) {
            return false;
        }
    }
    // The first entry whose pattern matches the value, an X matching either bit: only edited
    // cells hold an X or another pattern than their number's.
    auto first_symbol = [&](const std::string& value) -> std::string {
        long best = -1;
        if (value.find('X') == std::string::npos && edited.count(std::stol(value, nullptr, 2)) == 0) {
            best = std::stol(value, nullptr, 2);
        }
        for (const auto& cell : edited) {
            bool match = true;
            for (size_t k = 0; k < value.size() && match; ++k) {
                match = cell.second.second[k] == value[k] || cell.second.second[k] == 'X';
            }
            if (match && (best < 0 || cell.first < best)) {
                best = cell.first;
            }
        }
        return best < 0 ? std::string("(none)") : symbol_of(best);
    };
    const long top = 1L << (width - 1);
    for (const auto& cell : edited) {
        const long v = cell.first;
        for (const std::string& value : {bits(v, width), bits(v ^ top, width), cell.second.second}) {
            const char* found = big->get_first_symbol(value.c_str());
            if (first_symbol(value) != (found ? found : "(none)")) {
                return false;
            }
        }
        const std::string old_symbol = "op_" + std::to_string(v);
        for (const std::string& symbol : {cell.second.first, old_symbol}) {
            const char* found = big->get_value(symbol.c_str());
            const bool listed = symbol == cell.second.first;
            if (listed ? found == nullptr || pattern_of(v) != found : found != nullptr) {
                return false;
            }
        }
    }
    return true;
}

std::vector<KIND> kinds(long entries, int width)
{
    // Small table t holds its first entry and one for each OK s with s % SMALL_TABLES == t - 1.
    auto small_tables = [](const WEND_DATA_MNEMONICS* tables, int oks) {
        for (int t = 1; t <= SMALL_TABLES; ++t) {
            const int added = oks / SMALL_TABLES + (t - 1 < oks % SMALL_TABLES ? 1 : 0);
            if (tables->get_table(t)->get_num_entries() != 1 + added) {
                return false;
            }
        }
        return true;
    };
    auto edits_up_to = [entries, width](int oks) {
        std::map<long, std::pair<std::string, std::string>> edited;
        for (int s = 0; s < oks; ++s) {
            edited[edited_cell(s, entries)] = cell_after(s, entries, width);
        }
        return edited;
    };
    std::vector<KIND> list;
    list.push_back(KIND{
        "OK after one entry added to a small table",
        [](KARV_MNEMONIC_DLG* dialog, int s) {
            KARV_MNEMONIC_SET* small = dialog->get_first_table();
            for (int skip = 0; skip < 1 + s % SMALL_TABLES; ++skip) {
                small = small->next;
            }
            dialog->insert_entry(small, QString::fromStdString(bits(1 + s / SMALL_TABLES, 8)),
                                 QStringLiteral("name_%1").arg(s), 8);
        },
        [](KARV_MNEMONIC_DLG* dialog) {
            old_ok(dialog, [dialog](WEND_DATA_MNEMONICS* tables) { ok_before(dialog, tables); });
        },
        small_tables,
    });
    list.push_back(KIND{
        "OK after one cell of the large table edited",
        [entries, width](KARV_MNEMONIC_DLG* dialog, int s) {
            KARV_MNEMONIC_SET* big = dialog->get_first_table();
            const auto cell = cell_after(s, entries, width);
            dialog->change_entry(big, static_cast<int>(edited_cell(s, entries)), QString::fromStdString(cell.second),
                                 QString::fromStdString(cell.first));
        },
        [](KARV_MNEMONIC_DLG* dialog) {
            old_ok(dialog, [dialog](WEND_DATA_MNEMONICS* tables) { ok_compare_clone(dialog, tables); });
        },
        [entries, width, edits_up_to](const WEND_DATA_MNEMONICS* tables, int oks) {
            return big_reads(tables->get_table(0), edits_up_to(oks), entries, width);
        },
    });
    return list;
}

void report(const char* what, const FIGURES& f)
{
    std::printf("  %-8s %4d OKs  worst %8.2f ms  median %8.2f ms  (wall worst %8.2f ms)  kept %9.2f MB"
                "  per OK %8.3f MB  for 100 OKs %9.2f MB%s%s%s\n",
                what, f.oks, f.worst_cpu, f.median_cpu, f.worst_wall, f.kept_mb, f.kept_mb / f.oks,
                f.kept_mb / f.oks * 100, f.big_kept ? "" : "  (large table made again)",
                f.undone ? "" : "  UNDO DID NOT TAKE EVERY OK BACK", f.redone ? "" : "  REDO DID NOT MAKE EVERY OK AGAIN");
}


// One Add Entry or Delete Entry at a row of the large table, then OK, as the user does it in
// the dialog (the value dialog answered), then Undo and Redo of the step; each timed alone.
struct ROW_STEP {
    const char* what;
    bool add;
    int row;  // the entry added there (its pattern is the row's number), or the one deleted
};

struct ROW_FIGURES {
    KARV_BENCH_FIGURE edit;  // the button and the view shown again
    KARV_BENCH_FIGURE ok;
    KARV_BENCH_FIGURE undo;
    KARV_BENCH_FIGURE redo;
    bool exact = true;  // the table after OK, Undo and Redo as the bench's own record says
};

using RECORD = std::vector<std::pair<std::string, std::string>>;  // symbol, pattern

bool reads_as(const WEND_DATA_MNEMONICS_TABLE* table, const RECORD& record)
{
    if (table->get_num_entries() != static_cast<int>(record.size())) {
        return false;
    }
    for (size_t e = 0; e < record.size(); ++e) {
        const int index = static_cast<int>(e);
        if (record[e].first != table->get_entry_name(index) || record[e].second != table->get_entry_pattern(index)) {
            return false;
        }
    }
    return true;
}

// What a step did before besides what it does now, done here beside it. At the button: the
// list walked to the entry's place and every row of the view set again. At OK, Undo and Redo,
// for a change anywhere but at the table's end: the table's entries moved and their indexes
// made again (here a copy of the table is made, which costs as much).
void old_button_work(KARV_MNEMONIC_DLG* dialog, const ROW_STEP& step)
{
    KARV_MNEMONIC_SET* set = dialog->get_current_table();
    int walked = 0;
    for (const KARV_MNEMONIC_ENTRY* entry = set->first; entry != nullptr && walked < step.row; entry = entry->next) {
        ++walked;
    }
    if (walked != step.row) {
        std::fprintf(stderr, "the list holds fewer entries than the row\n");
        std::exit(2);
    }
    dialog->fill_entry_table(set);
}

void old_table_work(const WEND_DATA_MNEMONICS_TABLE* table)
{
    WEND_DATA_MNEMONICS_TABLE copy(table->get_name(), table->get_width());
    copy.clone(*table);
}

// The steps on a session of the large table, with the work they did before or as they are.
std::vector<ROW_FIGURES> row_steps(KARV_FRAME_WND* frame, const QString& folder, long entries, int width,
                                   const std::vector<ROW_STEP>& steps, bool before)
{
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    WEND_TX_SESSION* session =
        karv_bench_open_new_session(frame, QDir(folder).filePath(QStringLiteral("rows%1.lmq").arg(entries)));
    WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    fill(tables, entries, width);
    RECORD original;
    for (long v = 0; v < entries; ++v) {
        original.emplace_back("op_" + std::to_string(v), bits(v, width));
    }
    std::vector<ROW_FIGURES> figures;
    for (const ROW_STEP& step : steps) {
        ROW_FIGURES one;
        RECORD after = original;
        const std::string symbol = "added_" + std::to_string(step.row);
        if (step.add) {
            after.insert(after.begin() + step.row, {symbol, bits(step.row, width)});
        } else {
            after.erase(after.begin() + step.row);
        }
        KARV_MNEMONIC_DLG dialog(frame, frame);
        dialog.create_controls();
        dialog.load_tables();
        dialog.show();
        QApplication::processEvents();
        KARV_MNEMONIC_TABLE_VIEW* view = dialog.get_entry_view();
        if (step.add) {
            QTimer::singleShot(0, [&] {
                if (auto* value = qobject_cast<KARV_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget())) {
                    value->get_value_edit()->setText(QString::number(step.row));
                    value->get_mnemonic_edit()->setText(QString::fromStdString(symbol));
                    value->on_ok_button();
                }
            });
        } else {
            view->setCurrentIndex(view->get_model()->index(step.row, 0));
        }
        const WEND_DATA_MNEMONICS_TABLE* big = tables->get_table(0);
        const bool old_rebuild = before && !(!step.add && step.row == entries - 1);
        KARV_BENCH_TIMER start;
        (step.add ? dialog.get_add_entry_button() : dialog.get_delete_entry_button())->click();
        if (before) {
            old_button_work(&dialog, step);
        }
        QApplication::processEvents();
        one.edit.keep_best(start);
        start = KARV_BENCH_TIMER();
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
        if (old_rebuild) {
            old_table_work(big);
        }
        one.ok.keep_best(start);
        one.exact = reads_as(big, after);
        start = KARV_BENCH_TIMER();
        manager->on_edit_undo();
        if (old_rebuild) {
            old_table_work(big);
        }
        one.undo.keep_best(start);
        one.exact = one.exact && reads_as(big, original);
        start = KARV_BENCH_TIMER();
        manager->on_edit_redo();
        if (old_rebuild) {
            old_table_work(big);
        }
        one.redo.keep_best(start);
        one.exact = one.exact && reads_as(big, after);
        // The next step starts from the table as filled.
        manager->on_edit_undo();
        figures.push_back(one);
    }
    manager->close_document();
    session->close_session();
    delete session;
    return figures;
}

bool report_row_steps(KARV_FRAME_WND* frame, const QString& folder, long entries, int width)
{
    const long middle = entries / 2;
    const std::vector<ROW_STEP> steps{
        {"Add Entry, first row", true, 0},     {"Add Entry, middle row", true, static_cast<int>(middle)},
        {"Add Entry, last row", true, static_cast<int>(entries - 1)},
        {"Delete Entry, first row", false, 0}, {"Delete Entry, middle row", false, static_cast<int>(middle)},
        {"Delete Entry, last row", false, static_cast<int>(entries - 1)},
    };
    std::printf("Add Entry and Delete Entry then OK beside a table of %ld entries (processor time, one run; "
                "before | after)\n",
                entries);
    const std::vector<ROW_FIGURES> before = row_steps(frame, folder, entries, width, steps, true);
    const std::vector<ROW_FIGURES> after = row_steps(frame, folder, entries, width, steps, false);
    bool met = true;
    for (size_t s = 0; s < steps.size(); ++s) {
        const ROW_FIGURES& b = before[s];
        const ROW_FIGURES& a = after[s];
        const double b_total = b.edit.cpu + b.ok.cpu;
        const double a_total = a.edit.cpu + a.ok.cpu;
        const bool step_met = a_total <= GOAL_STEP_MS && a.exact && b.exact;
        std::printf("  %-26s button %8.2f | %6.2f ms  OK %8.2f | %6.2f ms  both %8.2f | %6.2f ms  "
                    "Undo %8.2f | %6.2f ms  Redo %8.2f | %6.2f ms  %s%s\n",
                    steps[s].what, b.edit.cpu, a.edit.cpu, b.ok.cpu, a.ok.cpu, b_total, a_total, b.undo.cpu,
                    a.undo.cpu, b.redo.cpu, a.redo.cpu, step_met ? "met" : "NOT MET",
                    a.exact && b.exact ? "" : "  UNDO OR REDO NOT EXACT");
        met = met && step_met;
    }
    std::printf("  goal: the button and OK together within %.0f ms, the table exact after OK, Undo and Redo: %s\n",
                GOAL_STEP_MS, met ? "met" : "NOT MET");
    return met;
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
    // "rows": the Add Entry and Delete Entry steps alone.
    const bool rows_only = argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("rows");
    for (const SIZE& size : {SIZE{65536, 16, 10}, SIZE{1048576, 20, 3}}) {
        if (rows_only) {
            break;
        }
        for (const KIND& kind : kinds(size.entries, size.width)) {
            std::printf("%s, beside a table of %ld entries and %d small tables (processor time per OK)\n", kind.name,
                        size.entries, SMALL_TABLES);
            const FIGURES before = run(&frame, folder.path(), size.entries, size.width, size.oks_before, kind,
                                       kind.before);
            const FIGURES after = run(&frame, folder.path(), size.entries, size.width, OKS_AFTER, kind,
                                      [](KARV_MNEMONIC_DLG* dialog) { dialog->accept(); });
            report("before", before);
            report("after", after);
            const bool met = after.worst_cpu <= GOAL_STEP_MS && after.kept_mb <= GOAL_KEPT_MB && after.big_kept &&
                             after.undone && after.redone && before.undone && before.redone;
            std::printf("  goal: each OK within %.0f ms, the %d OKs' steps within %.0f MB, the large table kept, "
                        "Undo and Redo exact: %s\n",
                        GOAL_STEP_MS, OKS_AFTER, GOAL_KEPT_MB, met ? "met" : "NOT MET");
            all_met = all_met && met;
        }
    }
    for (const SIZE& size : {SIZE{65536, 16, 0}, SIZE{1048576, 20, 0}}) {
        all_met = report_row_steps(&frame, folder.path(), size.entries, size.width) && all_met;
    }
    std::printf("%s\n", all_met ? "every goal met" : "some goal NOT MET");
    return all_met ? 0 : 1;
}
