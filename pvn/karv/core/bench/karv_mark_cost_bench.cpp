// What the title's modified mark costs beside a step that touches little of a large session,
// the session saved first so that the mark has a file to compare with: the Mnemonic Table
// Setup dialog's OK after one cell of a large table edited, one row inserted, one row deleted
// (tables of 65,536 and 1,048,576 entries), and a cell OK after the larger one's file is opened
// again (the first, and those after it) with that open itself (once, to its panes filled); a rename of an instance that is not shown and an
// edit of one (its enable switch), in sessions of 1,024 and 2,048 instances made alike from the
// example's first, and the rename as the Instance Manager makes it (its row's name edited). Beside
// the larger table also the first cell OK after a Save, the window's Save itself, and the bytes
// the mark keeps for each entry of the tables after an open (the heap it holds). Beside it too,
// in the example's session (which holds captured data), the first step back to the file's text
// after an open: a cell edited, then put back by hand or by Undo. Each step is timed in the process's processor time to the end of the
// updates it posts (for the dialog: its OK alone), the median of RUNS; between runs the step
// is taken back by hand (a cell, a row, a name, a switch put back), which the mark compares
// too, untimed. The title is checked marked after each step; the steps taken back that left
// it marked are counted (a build whose mark does not compare texts leaves every one so).
//
// Before and after side by side in one run: KARV_BENCH_BEFORE names this bench built from the
// sources before a change, which runs first with KARV_BENCH_FIGURES_ONLY set and whose figures
// stand beside. Run by hand on a release build: karv_mark_cost_bench EXAMPLE_SESSION.
#include <QApplication>
#include <QDir>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_dlg.h"
#include "pellow_test_seam.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wend_data_node_list.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"

namespace {

constexpr int RUNS = 5;

double process_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void drain()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(2);
}

std::string bits(long value, int width)
{
    return karv_bench_bits(value, width);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Steps taken back by hand that left the title marked: a build whose mark does not compare
// texts leaves it so; this one must not.
int g_marked_after_back = 0;

// The step (which answers the processor time of its timed part) checked: the title marked;
// then taken back by hand, untimed, and the title checked unmarked again.
double time_step(KARV_FRAME_WND* frame, const char* what, const std::function<double()>& step,
                 const std::function<void()>& back)
{
    drain();
    const double spent = step();
    if (!frame->isWindowModified()) {
        fail(std::string(what) + " left the title unmarked");
    }
    back();
    drain();
    if (frame->isWindowModified()) {
        ++g_marked_after_back;
    }
    return spent;
}

// The step's whole processor time to the end of the updates it posts.
std::function<double()> timed(const std::function<void()>& step)
{
    return [step] {
        const double start = process_ms();
        step();
        drain();
        return process_ms() - start;
    };
}

// The dialog opened on the document and edited; OK timed, to the end of the updates it posts.
double dialog_ok(KARV_FRAME_WND* frame, const std::function<void(KARV_MNEMONIC_DLG*, KARV_MNEMONIC_SET*)>& edit)
{
    KARV_MNEMONIC_DLG dialog(frame, frame);
    dialog.create_controls();
    dialog.load_tables();
    edit(&dialog, dialog.get_first_table());
    drain();
    const double start = process_ms();
    dialog.accept();
    drain();
    return process_ms() - start;
}

// A cell's pattern kept and its symbol set, OK timed; taken back by hand.
double cell_ok(KARV_FRAME_WND* frame, const char* what, long at, int width, const QString& symbol)
{
    const QString pattern = QString::fromStdString(bits(at, width));
    const QString back = QString::fromStdString("op_" + std::to_string(at));
    return time_step(
        frame, what,
        [&] { return dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET* t) {
                  d->change_entry(t, static_cast<int>(at), pattern, symbol);
              }); },
        [&] { dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET* t) {
                  d->change_entry(t, static_cast<int>(at), pattern, back);
              }); });
}

// The mark told of the open, as the window tells its own; the build before a change whose mark
// is told of no open answers its first question instead, which keeps what it compared.
template <typename MARK>
auto tell_opened(MARK* mark, WEND_TX_SESSION* session, const QString& path, int)
    -> decltype(mark->opened(session, path), void())
{
    mark->opened(session, path);
}
template <typename MARK>
void tell_opened(MARK* mark, WEND_TX_SESSION* session, const QString& path, long)
{
    mark->differs(session, path);
}

// Cell OK, row inserted, row deleted beside a table of `entries`: three figures; with
// reopened, then the first cell OK after the saved file is opened again and the median of
// the cell OKs after it, the open itself, the first cell OK after the Save, the Save itself
// and the mark's bytes an entry after the open: nine.
std::vector<double> table_steps(KARV_FRAME_WND* frame, const QString& folder, long entries, int width,
                                bool reopened)
{
    const QString path = QDir(folder).filePath(QStringLiteral("table%1.lmq").arg(entries));
    WEND_TX_SESSION* session = karv_bench_open_new_session(frame, path);
    WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    const std::string name = "opcodes : width = " + std::to_string(width);
    WEND_DATA_MNEMONICS_TABLE* big = tables->create_table(name.c_str(), width);
    for (long v = 0; v < entries; ++v) {
        big->add_entry("op_" + std::to_string(v), bits(v, width));
    }
    for (int t = 0; t < 4; ++t) {
        const std::string small = "small_" + std::to_string(t) + " : width = 8";
        tables->create_table(small.c_str(), 8)->add_entry("zero", bits(0, 8));
    }
    if (!frame->save_file(path) || frame->isWindowModified()) {
        fail("cannot save " + path.toStdString());
    }
    // The first comparison after the Save.
    const long first = entries / 3;
    const double after_save = cell_ok(frame, "a first cell edit", first, width, QStringLiteral("first_edit"));
    std::vector<double> cell;
    std::vector<double> inserted;
    std::vector<double> deleted;
    for (int run = 0; run < RUNS; ++run) {
        const long at = (static_cast<long>(run) * 40503 + entries / 2) % entries;
        const QString pattern = QString::fromStdString(bits(at, width));
        const QString symbol = QString::fromStdString("op_" + std::to_string(at));
        cell.push_back(cell_ok(frame, "a cell OK", at, width, QStringLiteral("cell_%1").arg(run)));
        inserted.push_back(time_step(
            frame, "a row inserted",
            [&] { return dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET* t) {
                      d->insert_entry(t, pattern, QStringLiteral("added_%1").arg(run), width);
                  }); },
            [&] { dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET* t) {
                      d->delete_entry_at(t, static_cast<int>(at));
                  }); }));
        deleted.push_back(time_step(
            frame, "a row deleted",
            [&] { return dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET* t) {
                      d->delete_entry_at(t, static_cast<int>(at));
                  }); },
            [&] { dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET* t) {
                      d->insert_entry(t, pattern, symbol, width);
                  }); }));
    }
    if (big->get_num_entries() != entries || big->get_entry_name(static_cast<int>(first)) != "op_" + std::to_string(first)) {
        fail("the table is not as filled after every step was taken back");
    }
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    manager->close_document();
    session->close_session();
    delete session;
    std::vector<double> figures = {median(cell), median(inserted), median(deleted)};
    double open_ms = 0;
    double save_ms = 0;
    if (reopened) {
        // Opened, saved as the window holds it (the window adds records a session made
        // without it lacks) and opened again: the saved session a user opens.
        for (int open = 0; open < 2; ++open) {
            const double save_start = process_ms();
            if (open > 0 && (!frame->save_file(path) || frame->isWindowModified())) {
                fail("cannot save " + path.toStdString());
            }
            drain();
            save_ms = process_ms() - save_start;
            if (open > 0) {
                manager->close_document();
            }
            drain();
            const double start = process_ms();
            if (!manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr)) {
                fail("cannot open " + path.toStdString());
            }
            manager->set_instance(0);
            drain();
            open_ms = process_ms() - start;
        }
        figures.push_back(cell_ok(frame, "a first cell OK after an open", first, width, QStringLiteral("opened")));
        std::vector<double> after_open;
        for (int run = 0; run < RUNS; ++run) {
            const long at = (static_cast<long>(run) * 40503 + entries / 2) % entries;
            after_open.push_back(cell_ok(frame, "a cell OK after an open", at, width, QStringLiteral("open_%1").arg(run)));
        }
        figures.push_back(median(after_open));
        figures.push_back(open_ms);
        figures.push_back(after_save);
        figures.push_back(save_ms);
        // A mark of its own told of the open: the heap it holds, by entry of the tables.
        manager->close_document();
        if (!manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr)) {
            fail("cannot open " + path.toStdString());
        }
        drain();
        long total = 0;
        for (const auto& table : manager->get_tx_session()->get_data_session()->get_mnemonics()->get_tables()) {
            total += table->get_num_entries();
        }
        const size_t heap_before = mallinfo2().uordblks;
        {
            auto mark = std::make_unique<KARV_SAVED_TEXT>();
            tell_opened(mark.get(), manager->get_tx_session(), path, 0);
            const size_t heap_after = mallinfo2().uordblks;
            figures.push_back(static_cast<double>(heap_after - heap_before) / static_cast<double>(total));
        }
        manager->close_document();
    }
    return figures;
}

// The first step back to the file's text after an open of a session that holds captured data
// (the example's) beside a table of `entries`: the session opened, one cell edited (OK, not
// timed), and taken back by hand (OK timed) or by Undo (timed); the title checked unmarked
// after it; then the same again, the next step back. Four figures (by hand the first and the
// next, by Undo alike), each the median of RUNS opens.
std::vector<double> first_back_after_open(KARV_FRAME_WND* frame, const char* example, const QString& folder,
                                          long entries, int width)
{
    const QString path = QDir(folder).filePath(QStringLiteral("captured%1.lmq").arg(entries));
    // Not the dialog's first table: the example's come first.
    const QString table = QStringLiteral("opcodes");
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        if (!session.open_session(example)) {
            fail(std::string("cannot open ") + example);
        }
        WEND_DATA_MNEMONICS_TABLE* big =
            session.get_data_session()->get_mnemonics()->create_table(table.toStdString().c_str(), width);
        for (long v = 0; v < entries; ++v) {
            big->add_entry("op_" + std::to_string(v), bits(v, width));
        }
        if (!session.save_session(path.toLocal8Bit().constData())) {
            fail("cannot save " + path.toStdString());
        }
    }
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    auto open = [&] {
        manager->close_document();
        drain();
        if (!manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr)) {
            fail("cannot open " + path.toStdString());
        }
        manager->set_instance(0);
        drain();
    };
    // Saved as the window holds it (the window adds records a session made without it lacks).
    open();
    if (!frame->save_file(path) || frame->isWindowModified()) {
        fail("cannot save " + path.toStdString());
    }
    std::vector<double> figures;
    for (const bool by_undo : {false, true}) {
        // The first step back after each open, and the one after it (the same cell edited again
        // and taken back alike), which the first must cost no more than.
        std::vector<double> firsts;
        std::vector<double> laters;
        for (int run = 0; run < RUNS; ++run) {
            open();
            if (frame->isWindowModified()) {
                fail("the title is marked straight after an open");
            }
            const long at = (static_cast<long>(run) * 40503 + entries / 2) % entries;
            const QString pattern = QString::fromStdString(bits(at, width));
            const QString symbol = QString::fromStdString("op_" + std::to_string(at));
            for (std::vector<double>* backs : {&firsts, &laters}) {
                dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET*) {
                    d->change_entry(d->make_current(table), static_cast<int>(at), pattern, QStringLiteral("edited"));
                });
                if (!frame->isWindowModified()) {
                    fail("a cell edited after an open left the title unmarked");
                }
                backs->push_back(by_undo ? timed([&] { manager->on_edit_undo(); })()
                                         : dialog_ok(frame, [&](KARV_MNEMONIC_DLG* d, KARV_MNEMONIC_SET*) {
                                               d->change_entry(d->make_current(table), static_cast<int>(at), pattern,
                                                               symbol);
                                           }));
                if (frame->isWindowModified()) {
                    fail(std::string("the cell taken back ") + (by_undo ? "by Undo" : "by hand") +
                         " after an open left the title marked");
                }
            }
        }
        figures.push_back(median(firsts));
        figures.push_back(median(laters));
    }
    manager->close_document();
    drain();
    return figures;
}

QString make_session(const char* example, int n, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("instances_%1.lmq").arg(n));
    karv_bench_save_instances_alike(example, n, path.toLocal8Bit().constData());
    return path;
}

// The Instance Manager's row of the instance at index.
QStandardItem* instance_row(KARV_FRAME_WND* frame, int index)
{
    auto* pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
    auto* model = pane ? qobject_cast<QStandardItemModel*>(pane->get_table()->model()) : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row, 0);
        if (item && item->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == index) {
            return item;
        }
    }
    fail("no row of the Instance Manager shows instance " + std::to_string(index));
}

// A rename and an edit of an instance not shown in a session of n instances, and the rename
// through the Instance Manager: three figures.
std::vector<double> instance_steps(const char* example, int n, const QString& folder)
{
    const QString path = make_session(example, n, folder);
    auto frame = std::make_unique<KARV_FRAME_WND>();
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    if (!manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr)) {
        fail("cannot open " + path.toStdString());
    }
    frame->resize(1400, 900);
    frame->show();
    drain();
    manager->set_instance(0);
    drain();
    if (!frame->save_file(path) || frame->isWindowModified()) {
        fail("cannot save " + path.toStdString());
    }
    WEND_TX_SESSION* session = manager->get_tx_session();
    std::vector<double> renames;
    std::vector<double> edits;
    std::vector<double> pane_renames;
    // The first comparison after the Save reads the file: not timed.
    for (int run = -1; run < RUNS; ++run) {
        const int renamed = n / 2 + run + 1;
        const std::string old_name = session->get_instance_at(renamed)->get_name(false);
        const std::string new_name = "renamed_" + std::to_string(run + 1);
        const double rename = time_step(
            frame.get(), "a rename of an instance not shown",
            timed([&] { manager->rename_instance_set(new_name.c_str(), old_name.c_str()); }),
            [&] { manager->rename_instance_set(old_name.c_str(), new_name.c_str()); });
        const int edited = n / 2 - run - 1;
        WEND_TX_INSTANCE* instance = session->get_instance_at(edited);
        const bool enabled = instance->is_enabled();
        auto set_enabled = [&](bool on) {
            manager->begin_action(edited);
            instance->set_enabled(on);
            manager->end_action(KARV_CHECK_COMPILATION_NONE, edited);
        };
        const double edit = time_step(
            frame.get(), "an edit of an instance not shown", timed([&] { set_enabled(!enabled); }),
            [&] { set_enabled(enabled); });
        const int pane_renamed = n / 2 + RUNS + run + 2;
        const std::string pane_old = session->get_instance_at(pane_renamed)->get_name(false);
        const QString pane_new = QStringLiteral("pane_renamed_%1").arg(run + 1);
        const double pane_rename = time_step(
            frame.get(), "a rename through the Instance Manager",
            timed([&] { instance_row(frame.get(), pane_renamed)->setText(pane_new); }),
            [&] { manager->rename_instance_set(pane_old.c_str(), pane_new.toLocal8Bit().constData()); });
        if (run >= 0) {
            renames.push_back(rename);
            edits.push_back(edit);
            pane_renames.push_back(pane_rename);
        }
    }
    if (manager->get_current_instance_index() != 0) {
        fail("the shown instance moved");
    }
    frame.reset();
    return {median(renames), median(edits), median(pane_renames)};
}

}  // namespace

int main(int argc, char** argv)
{
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLE_SESSION\n", argv[0]);
        return 2;
    }
    const bool figures_only = std::getenv("KARV_BENCH_FIGURES_ONLY") != nullptr;
    std::map<int, std::vector<double>> before;
    const char* before_bench = std::getenv("KARV_BENCH_BEFORE");
    if (before_bench && !figures_only) {
        before = karv_bench_before_figures(before_bench, argv[1], {});
    }
    QTemporaryDir folder;
    if (!karv_bench_use_private_settings(folder)) {
        return 2;
    }
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    // Notes a Save shows (an instance without nodes) are answered, not waited for.
    MSG_TEST_SEAM seam;

    std::vector<std::string> rows;
    std::vector<double> after;
    auto add = [&](const std::string& row, double value) {
        if (figures_only) {
            std::printf("figures %zu %.3f\n", rows.size(), value);
            std::fflush(stdout);
        }
        rows.push_back(row);
        after.push_back(value);
    };
    std::vector<double> opened;
    std::vector<double> backs;
    {
        KARV_FRAME_WND frame;
        for (const auto& size : {std::pair<long, int>{65536, 16}, std::pair<long, int>{1048576, 20}}) {
            const bool reopened = size.first == 1048576;
            const std::vector<double> figures = table_steps(&frame, folder.path(), size.first, size.second, reopened);
            const std::string beside = " beside " + std::to_string(size.first) + " entries";
            add("cell OK" + beside, figures[0]);
            add("row inserted, OK" + beside, figures[1]);
            add("row deleted, OK" + beside, figures[2]);
            if (reopened) {
                opened.assign(figures.begin() + 3, figures.end());
            }
        }
        backs = first_back_after_open(&frame, argv[1], folder.path(), 1048576, 20);
    }
    std::vector<double> pane_renames;
    for (int n : {1024, 2048}) {
        const std::vector<double> figures = instance_steps(argv[1], n, folder.path());
        const std::string among = " of " + std::to_string(n) + " instances";
        add("rename of an instance not shown," + among, figures[0]);
        add("edit of an instance not shown," + among, figures[1]);
        pane_renames.push_back(figures[2]);
    }
    // Last, so that the rows before keep their places beside an older run's.
    add("first cell OK beside 1048576 entries, after an open", opened[0]);
    add("cell OK beside 1048576 entries, after an open", opened[1]);
    add("the open itself, beside 1048576 entries", opened[2]);
    add("first cell OK beside 1048576 entries, after a Save", opened[3]);
    add("the Save itself, beside 1048576 entries", opened[4]);
    add("bytes the mark keeps an entry, after an open", opened[5]);
    add("Instance Manager rename, of 1024 instances", pane_renames[0]);
    add("Instance Manager rename, of 2048 instances", pane_renames[1]);
    add("first step back (by hand) after an open, with data", backs[0]);
    add("next step back (by hand) after an open, with data", backs[1]);
    add("first step back (by Undo) after an open, with data", backs[2]);
    add("next step back (by Undo) after an open, with data", backs[3]);
    if (figures_only) {
        return 0;
    }
    if (g_marked_after_back > 0) {
        std::printf("steps taken back by hand that left the title marked: %d (none is right)\n", g_marked_after_back);
    }
    std::printf("processor time, median of %d runs after a Save (an open where told), ms: %s\n", RUNS,
                before_bench ? "before | after" : "as it is");
    for (size_t r = 0; r < rows.size(); ++r) {
        char text[64];
        const auto found = before.find(static_cast<int>(r));
        if (before_bench) {
            char figure[32] = "-";
            if (found != before.end() && !found->second.empty()) {
                std::snprintf(figure, sizeof(figure), "%.2f", found->second[0]);
            }
            std::snprintf(text, sizeof(text), "%10s | %9.2f", figure, after[r]);
        } else {
            std::snprintf(text, sizeof(text), "%9.2f", after[r]);
        }
        std::printf("  %-52s %s\n", rows[r].c_str(), text);
    }
    return 0;
}
