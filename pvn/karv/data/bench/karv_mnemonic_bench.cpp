// The mnemonic table setup dialog on a table of 65,536 entries (every 16-bit value, with a
// symbol each): opening it until it is shown, OK (which rewrites the document's tables),
// and importing a second table of 65,536 entries from another analyzer file through
// "Import Table..." (file read, copy, and the dialog's list loaded again). Each figure is
// the best of three; then the open on 750, 3,000 and 12,000 small tables, where four times
// the tables may cost at most five times as long. Run by hand on a release build.
//   karv_mnemonic_bench [--save out.lmq]   (--save writes a session holding the large table)
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/bench/karv_bench_figures.h"
#include "core/bench/karv_bench_session.h"
#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_import_dlg.h"
#include "harw_manager.h"
#include "malq_file_dlg.h"
#include "tarrant.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"

namespace {

constexpr int ENTRIES = 65536;
constexpr int WIDTH = 16;
constexpr double GOAL_MS = 300;

void fill(WEND_DATA_MNEMONICS* tables, const char* name, const char* prefix)
{
    WEND_DATA_MNEMONICS_TABLE* table = tables->create_table(name, WIDTH);
    std::string pattern(WIDTH, '0');
    for (int value = 0; value < ENTRIES; ++value) {
        for (int bit = 0; bit < WIDTH; ++bit) {
            pattern[static_cast<size_t>(WIDTH - 1 - bit)] = (value >> bit & 1) ? '1' : '0';
        }
        table->add_entry((prefix + std::to_string(value)).c_str(), pattern.c_str());
    }
}

// Opening the dialog, until shown, on a fresh session of `count` tables of 8 entries each.
KARV_BENCH_FIGURE open_with_tables(KARV_FRAME_WND* frame, const QString& folder, int count)
{
    KARV_BENCH_FIGURE best;
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    WEND_TX_SESSION* session =
        karv_bench_open_new_session(frame, QDir(folder).filePath(QStringLiteral("many%1.lmq").arg(count)));
    WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    for (int t = 0; t < count; ++t) {
        const std::string name = "table_" + std::to_string(t) + " : width = 8";
        WEND_DATA_MNEMONICS_TABLE* table = tables->create_table(name.c_str(), 8);
        for (int e = 0; table != nullptr && e < 8; ++e) {
            const std::string pattern = "0000" + std::string(1, char('0' + (e >> 2 & 1))) +
                                        std::string(1, char('0' + (e >> 1 & 1))) + std::string(1, char('0' + (e & 1))) +
                                        "X";
            table->add_entry(("s" + std::to_string(e)).c_str(), pattern.c_str());
        }
    }
    for (int run = 0; run < 3; ++run) {
        const KARV_BENCH_TIMER start;
        KARV_MNEMONIC_DLG dialog(frame, frame);
        dialog.create_controls();
        dialog.load_tables();
        dialog.show();
        QApplication::processEvents();
        best.keep_best(start);
        if (dialog.get_table_count() != count) {
            std::fprintf(stderr, "the dialog lists %d of %d tables\n", dialog.get_table_count(), count);
            std::exit(2);
        }
        dialog.reject();
    }
    manager->close_document();
    session->close_session();
    delete session;
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    QString save_path;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--save")) {
            save_path = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    QTemporaryDir folder;
    if (!karv_bench_use_private_settings(folder)) {
        return 2;
    }

    // The other analyzer file, with its own table of the same size.
    const QString other = QDir(folder.path()).filePath(QStringLiteral("other.lmq"));
    {
        WEND_TX_SESSION session(nullptr, false);
        if (!session.create_session(other.toLocal8Bit().constData())) {
            std::fprintf(stderr, "cannot make the other file\n");
            return 2;
        }
        fill(session.get_data_session()->get_mnemonics(), "imported : width = 16", "imp_");
        if (!session.save_session(other.toLocal8Bit().constData())) {
            std::fprintf(stderr, "cannot save the other file\n");
            return 2;
        }
    }

    KARV_BENCH_FIGURE open_ms;
    KARV_BENCH_FIGURE ok_ms;
    KARV_BENCH_FIGURE import_ms;
    for (int run = 0; run < 3; ++run) {
        auto frame = std::make_unique<KARV_FRAME_WND>();
        KARV_TX_MANAGER* manager = frame->get_tx_manager();
        WEND_TX_SESSION* session = karv_bench_open_new_session(
            frame.get(), QDir(folder.path()).filePath(QStringLiteral("own%1.lmq").arg(run)));
        WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
        fill(tables, "opcodes : width = 16", "sym_");
        if (run == 0 && !save_path.isEmpty() && !session->save_session(save_path.toLocal8Bit().constData())) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(save_path));
            return 2;
        }

        // Open: built, filled and shown.
        KARV_BENCH_TIMER start;
        {
            KARV_MNEMONIC_DLG dialog(frame.get(), frame.get());
            dialog.create_controls();
            dialog.load_tables();
            dialog.show();
            QApplication::processEvents();
            open_ms.keep_best(start);
            start = KARV_BENCH_TIMER();
            dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
            ok_ms.keep_best(start);
        }
        if (tables->get_num_tables() != 1 || tables->get_table(0)->get_num_entries() != ENTRIES) {
            std::fprintf(stderr, "OK lost entries\n");
            return 2;
        }

        // Import: the file read, the chosen table copied and the list loaded again.
        KARV_MNEMONIC_DLG dialog(frame.get(), frame.get());
        dialog.create_controls();
        dialog.load_tables();
        dialog.show();
        QApplication::processEvents();
        malq_set_file_dlg_hook([other](const MALQ_FILE_DLG&, QStringList* files) {
            *files = QStringList{other};
            return true;
        });
        QTimer::singleShot(0, [] {
            if (auto* import = qobject_cast<KARV_MNEMONIC_IMPORT_DLG*>(QApplication::activeModalWidget())) {
                import->get_select_all_button()->click();
                import->get_button_box()->button(QDialogButtonBox::Ok)->click();
            }
        });
        start = KARV_BENCH_TIMER();
        dialog.get_import_button()->click();
        QApplication::processEvents();
        import_ms.keep_best(start);
        malq_set_file_dlg_hook(nullptr);
        if (tables->get_num_tables() != 2 || dialog.get_table_count() != 2) {
            std::fprintf(stderr, "the import copied nothing\n");
            return 2;
        }
        dialog.reject();
        manager->close_document();
        session->close_session();
        delete session;
    }
    std::printf("mnemonic table setup, %d entries of %d bits (best of three)\n", ENTRIES, WIDTH);
    bool all_met = karv_bench_report("open the setup dialog", open_ms, GOAL_MS);
    all_met = karv_bench_report("OK", ok_ms, GOAL_MS) && all_met;
    all_met = karv_bench_report("import a table from another file and list it again", import_ms, GOAL_MS) && all_met;

    // Many small tables: the open grows with their number, not with its square.
    std::printf("opening on many tables of 8 entries (best of three)\n");
    KARV_FRAME_WND frame;
    double previous = 0;
    for (int count : {750, 3000, 12000}) {
        const KARV_BENCH_FIGURE figure = open_with_tables(&frame, folder.path(), count);
        std::printf("  %-52s cpu %8.2f ms  wall %8.2f ms", qPrintable(QStringLiteral("open on %1 tables").arg(count)),
                    figure.cpu, figure.wall);
        if (previous > 0) {
            const bool met = figure.cpu <= 5 * previous;
            std::printf("  (%.1fx the time for 4x the tables; goal <= 5x) %s", figure.cpu / previous,
                        met ? "met" : "NOT MET");
            all_met = met && all_met;
        }
        std::printf("\n");
        previous = figure.cpu;
    }
    std::printf("%s\n", all_met ? "every goal met" : "some goal NOT MET");
    return all_met ? 0 : 1;
}
