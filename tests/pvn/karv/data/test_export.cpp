// The export dialog, its record and the picture of the data view.
#include "../../../suite/fio/fio_test_hostile.h"
#include "suite_ci.h"
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "data/karv_export_dlg.h"
#include "data/karv_image_export.h"
#include "data/karv_waveform_export_data.h"
#include "malq_line_edit_browse_button.h"
#include "pellow_test_seam.h"
#include "support/karv_capture_view_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_tx_session.h"
#include "write_rule_cases.h"

namespace {

class ExportTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
        std::vector<WEND_DATA_NODE> rows(2);
        rows[0].name = "top|a";
        rows[1].name = "top|b";
        ASSERT_TRUE(set->get_nodes().set_rows(rows));
        set->get_acquisition().clock = "top|clk";
    }
    WEND_DATA_LOG* capture(int samples)
    {
        WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log(nullptr);
        EXPECT_TRUE(log->set_data_size(samples, 2));
        for (int s = 0; s < samples; ++s) {
            log->set_bit(0, s, s % 2);
        }
        log->set_data_available(true);
        manager->set_view_log(0, log);
        manager->set_instance(0);
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        tabs->setCurrentIndex(0);
        view->resizeEvent(nullptr);
        return log;
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // Runs the dialog's accept with the fields set.
    void run(WEND_DATA_LOG* log, const QString& file, int format, const QString& period, int unit)
    {
        KARV_EXPORT_DLG dialog(log, frame.get(), frame.get(), manager);
        dialog.m_file_field->get_line_edit()->setText(file);
        dialog.m_format_combo->setCurrentIndex(format);
        dialog.m_period_field->setText(period);
        dialog.m_unit_combo->setCurrentIndex(unit);
        dialog.accept();
    }
    std::string text(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll().toStdString();
    }

    QTemporaryDir dir;
    WEND_DATA_SIGNAL_SET* set = nullptr;
};

}  // namespace

TEST(ExportRecord, FieldsAndRefusals)
{
    KARV_WAVEFORM_EXPORT_DATA record;
    EXPECT_EQ(record.get_filename(), "");
    EXPECT_EQ(record.get_type(), HEST_OUTPUT_TABLE);
    EXPECT_EQ(record.get_time_unit(), BIG_TIME::NS);
    EXPECT_TRUE(record.set_filename("a.csv"));
    EXPECT_FALSE(record.set_filename(nullptr));
    EXPECT_EQ(record.get_filename(), "a.csv");
    EXPECT_TRUE(record.set_clock_interval(2500));
    EXPECT_EQ(record.get_clock_interval(), 2500);
    EXPECT_FALSE(record.set_clock_interval(0));
    EXPECT_EQ(record.get_clock_interval(), 0);
    EXPECT_FALSE(record.set_clock_interval(-3));
    EXPECT_EQ(record.get_clock_interval(), 0);
    EXPECT_FALSE(record.create_vector_database(nullptr));
}

TEST(ExportNames, InitialFieldExtensionAndInterval)
{
    const struct {
        const char* session;
        const char* field;
    } initial[] = {{"run.lmq", "run.lmq"}, {"C:/work/run.lmq", "run"}, {"C:\\work\\run.lmq", "run"},
                   {"/work/run", "/work/run"}};
    for (const auto& c : initial) {
        EXPECT_EQ(KARV_EXPORT_DLG::initial_file_name(QString::fromLatin1(c.session)).toStdString(), c.field);
    }
    const struct {
        const char* text;
        const char* file;
    } names[] = {{"trace.csv.old", "trace.csv"},
                 {"trace", "trace.csv"},
                 {"trace.CSV", "trace.CSV.csv"},
                 {"/tmp/out.csv.d/trace", "/tmp/out.csv.d/trace.csv"}};
    for (const auto& c : names) {
        EXPECT_EQ(KARV_EXPORT_DLG::file_name_with_extension(QString::fromLatin1(c.text), QStringLiteral(".csv"))
                      .toStdString(),
                  c.file);
    }
    const struct {
        int unit;
        double period;
        long long interval;
    } intervals[] = {{5, 100, 10000}, {3, 2.5, 2500}, {4, 7, 7}, {0, 1, 1000000000000LL}, {5, 10000, 100}};
    for (const auto& c : intervals) {
        EXPECT_EQ(KARV_EXPORT_DLG::clock_interval(c.unit, c.period), c.interval) << c.unit << " " << c.period;
    }
}

TEST_F(ExportTest, DialogStartsFromTheSessionAndTheClock)
{
    WEND_DATA_LOG* log = capture(4);
    manager->get_session()->get_data_session()->set_name("C:/work/run.lmq");
    KARV_EXPORT_DLG dialog(log, frame.get(), frame.get(), manager);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export"));
    EXPECT_EQ(dialog.m_file_field->get_line_edit()->text(), QStringLiteral("run"));
    EXPECT_EQ(dialog.m_clock_field->text(), QStringLiteral("top|clk"));
    EXPECT_TRUE(dialog.m_clock_field->isReadOnly());
    EXPECT_EQ(dialog.m_period_field->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.m_unit_combo->currentText(), QStringLiteral("s"));
    for (int format : {3, 4, 0, 1, 2}) {
        dialog.m_format_combo->setCurrentIndex(format);
        EXPECT_EQ(dialog.m_period_field->isEnabled(), format < 3) << format;
        EXPECT_EQ(dialog.m_unit_combo->isEnabled(), format < 3) << format;
    }
}

TEST_F(ExportTest, PeriodsInRangeExportAndTheIntervalReachesTheFile)
{
    WEND_DATA_LOG* log = capture(4);
    MSG_TEST_SEAM seam;
    const struct {
        const char* period;
        int unit;
        bool written;
        const char* scale;        // the VCD's unit: the largest that divides the period
        const char* second_time;  // the VCD's time of sample 1, in that unit
    } cases[] = {{"1", 4, true, "1 ps", "#1\n"},
                 {"10000", 4, true, "10 ns", "#1\n"},
                 {"100", 5, true, "10 ns", "#1\n"},
                 {"2.5", 3, true, "100 ps", "#25\n"},
                 {"1", 0, true, "1 s", "#1\n"},
                 {"0.5", 4, false, "", ""},
                 {"10001", 4, false, "", ""},
                 {"abc", 4, false, "", ""},
                 {"nan", 4, false, "", ""}};
    int file = 0;
    for (const auto& c : cases) {
        const QString name = path("p") + QString::number(file++);
        run(log, name, 2, QString::fromLatin1(c.period), c.unit);
        EXPECT_EQ(QFile::exists(name + ".vcd"), c.written) << c.period;
        if (c.written) {
            const std::string vcd = text(name + ".vcd");
            EXPECT_NE(vcd.find(std::string("$timescale ") + c.scale + " $end\n"), std::string::npos) << c.period;
            EXPECT_NE(vcd.find(std::string("$end\n") + c.second_time), std::string::npos) << c.period;
        }
    }
    // One success message per file written; a period out of range is refused by name.
    const std::vector<MSG_RECORD> prompted = seam.get_prompted();
    ASSERT_EQ(prompted.size(), std::size(cases));
    EXPECT_EQ(prompted[0].id, 268072);
    EXPECT_NE(prompted[0].text.find(path("p0").toStdString() + ".vcd"), std::string::npos) << prompted[0].text;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].written) {
            EXPECT_NE(prompted[i].id, 268072) << cases[i].period;
            EXPECT_NE(prompted[i].text.find(std::string("from 1 to 10000, not \"") + cases[i].period + "\""),
                      std::string::npos)
                << prompted[i].text;
        }
    }
}

TEST_F(ExportTest, FormatsAndNamesAsTheFieldGivesThem)
{
    WEND_DATA_LOG* log = capture(4);
    MSG_TEST_SEAM seam;
    QDir(dir.path()).mkdir(QStringLiteral("out.csv.d"));
    run(log, path("trace.csv.old"), 0, QStringLiteral("1"), 0);
    EXPECT_EQ(text(path("trace.csv")).substr(0, 21), "sample,top|a,top|b\n0,");
    run(log, path("trace"), 1, QStringLiteral("1"), 0);
    EXPECT_EQ(text(path("trace.tbl")).substr(0, 19), "sample top|a top|b\n");
    run(log, path("trace.CSV"), 0, QStringLiteral("1"), 0);
    EXPECT_TRUE(QFile::exists(path("trace.CSV.csv")));
    // A folder named like the extension: the file goes inside it, nothing beside it.
    run(log, path("out.csv.d/trace"), 0, QStringLiteral("1"), 0);
    EXPECT_TRUE(QFile::exists(path("out.csv.d/trace.csv")));
    EXPECT_FALSE(QFile::exists(path("out.csv")));
    for (const MSG_RECORD& record : seam.get_prompted()) {
        EXPECT_EQ(record.id, 268072);
    }
}

TEST_F(ExportTest, ALogWithoutDataReportsTheFailure)
{
    WEND_DATA_LOG* log = capture(4);
    log->set_data_available(false);
    MSG_TEST_SEAM seam;
    run(log, path("none"), 0, QStringLiteral("1"), 0);
    EXPECT_FALSE(QFile::exists(path("none.csv")));
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].id, 268073);
    EXPECT_EQ(seam.get_prompted()[0].text, "Cannot export data -- data log contains no data");
}

// A run without automatic logging fills the instance's temporary log, which no trigger
// lists: File > Export writes it like any log, its signals named as the instance's nodes.
TEST_F(ExportTest, TheTemporaryLogOfARunWithoutLoggingExportsWithTheInstancesNodes)
{
    WEND_TX_SESSION* session = manager->get_session();
    session->set_gui_logging(false);
    WEND_DATA_LOG* log = session->create_new_log(0);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->is_global_temp());
    ASSERT_EQ(log->get_signal_set(), nullptr);
    ASSERT_TRUE(log->set_data_size(4, 2));
    for (int s = 0; s < 4; ++s) {
        log->set_bit(0, s, s % 2);
        log->set_bit(1, s, s >= 2);
    }
    log->set_data_available(true);
    manager->set_view_log(0, log);
    manager->set_instance(0);
    ASSERT_EQ(manager->get_data_log(), log);

    MSG_TEST_SEAM seam;
    {
        KARV_EXPORT_DLG dialog(manager->get_data_log(), frame.get(), frame.get(), manager);
        EXPECT_EQ(dialog.m_clock_field->text(), QStringLiteral("top|clk"));
    }
    run(manager->get_data_log(), path("temp"), 0, QStringLiteral("1"), 0);
    EXPECT_EQ(text(path("temp.csv")), "sample,top|a,top|b\n0,0,0\n1,1,0\n2,0,1\n3,1,1\n");
    run(manager->get_data_log(), path("temp"), 2, QStringLiteral("1"), 4);
    const std::string vcd = text(path("temp.vcd"));
    EXPECT_NE(vcd.find("$scope module top $end"), std::string::npos) << vcd;
    EXPECT_NE(vcd.find(" a $end"), std::string::npos) << vcd;
    EXPECT_NE(vcd.find(" b $end"), std::string::npos) << vcd;
    const std::vector<MSG_RECORD> prompted = seam.get_prompted();
    ASSERT_EQ(prompted.size(), 2u);
    for (const MSG_RECORD& record : prompted) {
        EXPECT_EQ(record.id, 268072) << record.text;
    }
}

namespace {
// Answers the next modal dialog: OK (after choosing fit all when asked) or closing it.
void answer_next_dialog(bool ok, bool fit_all, int* asked)
{
    QTimer::singleShot(0, [=] {
        auto* option = qobject_cast<KARV_IMAGE_EXPORT_OPTION*>(QApplication::activeModalWidget());
        if (option == nullptr) {
            return;
        }
        ++*asked;
        if (fit_all) {
            option->m_fitall_button->click();
        }
        if (ok) {
            option->accept();
        } else {
            option->reject();
        }
    });
}
}  // namespace

TEST_F(ExportTest, PicturesLoadBackAtTheComputedSize)
{
    capture(40);
    const QRect geometry = view->geometry();
    for (const char* name : {"shot.bmp", "shot.jpg"}) {
        const int width = get_view_image_width(view), height = get_view_image_height(view);
        ASSERT_LE(width, KARV_MAX_IMAGE_WIDTH);
        ASSERT_TRUE(export_view_image(view, path(name))) << name;
        QImage image(path(name));
        EXPECT_EQ(image.size(), QSize(width, height)) << name;
    }
    EXPECT_EQ(view->geometry(), geometry);
}

TEST_F(ExportTest, APictureIsNotWrittenIntoWhatIsNotARegularFile)
{
    capture(40);
    const QRect geometry = view->geometry();
    FIO_HOSTILE_FILES files(dir.path().toStdString(), 0);
    ASSERT_TRUE(files.made());
    files.check_writer(
        [&](const std::string& target) {
            return export_view_image(view, QString::fromStdString(target)) ? std::string() : "refused " + target;
        },
        "refused");
    EXPECT_EQ(view->geometry(), geometry);
}

TEST_F(ExportTest, WidthLimitAsksAndTheViewComesBack)
{
    WEND_DATA_LOG* log = capture(4000);
    // The zoom (in millionths) that makes the table exactly this wide; the width grows
    // with the zoom.
    auto zoom_for = [&](int width) {
        int low = 1, high = 2000000000;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            view->m_zoom.set(mid, 1000000);
            view->m_zoom_offset.set(0, 1);
            if (get_view_image_width(view) < width) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        view->m_zoom.set(low, 1000000);
        view->m_zoom_offset.set(0, 1);
        return get_view_image_width(view);
    };
    int asked = 0;
    ASSERT_EQ(zoom_for(KARV_MAX_IMAGE_WIDTH), KARV_MAX_IMAGE_WIDTH);
    answer_next_dialog(true, false, &asked);
    EXPECT_TRUE(export_view_image(view, path("limit.bmp")));
    QApplication::processEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(QImage(path("limit.bmp")).width(), KARV_MAX_IMAGE_WIDTH);

    QRect cell;
    EXPECT_TRUE(view->get_cell_rect(0, 23, &cell));
    ASSERT_EQ(zoom_for(KARV_MAX_IMAGE_WIDTH + 1), KARV_MAX_IMAGE_WIDTH + 1);
    const double zoom = view->m_zoom.value();
    const QRect geometry = view->geometry();
    const int scroll = view->m_hscroll->value();
    // Declined: nothing written.
    answer_next_dialog(false, false, &asked);
    EXPECT_FALSE(export_view_image(view, path("declined.bmp")));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(path("declined.bmp")));
    // Declined from File > Export: nothing written and nothing said (the log has data).
    {
        MSG_TEST_SEAM seam;
        answer_next_dialog(false, false, &asked);
        run(log, path("declined"), 3, QStringLiteral("1"), 0);
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(QFile::exists(path("declined.bmp")));
        EXPECT_TRUE(seam.get_prompted().empty()) << seam.get_prompted()[0].text;
    }
    // Maintain Spacing: as wide as the view.
    answer_next_dialog(true, false, &asked);
    ASSERT_TRUE(export_view_image(view, path("spacing.bmp")));
    EXPECT_EQ(QImage(path("spacing.bmp")).width(), geometry.width());
    // Fit all: the widest picture, and the view's size, scroll and zoom come back.
    answer_next_dialog(true, true, &asked);
    ASSERT_TRUE(export_view_image(view, path("fit.bmp")));
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(QImage(path("fit.bmp")).width(), KARV_MAX_IMAGE_WIDTH);
    EXPECT_EQ(view->geometry(), geometry);
    EXPECT_EQ(view->m_zoom.value(), zoom);
    EXPECT_EQ(view->m_hscroll->value(), scroll);
}

// A picture, and a VCD, CSV or table through the dialog, meet the cases every writer of a
// user's file meets; a failure is the dialog's one failure prompt with the system's reason.
TEST_F(ExportTest, EveryExportReplacesItsTargetWholeOrNotAtAll)
{
    WEND_DATA_LOG* log = capture(400);
    QTemporaryDir cases;
    const std::string root = cases.path().toStdString();
    write_rule::run_cases(write_rule::make_folder(root, "picture"), ".bmp",
                          [&](const std::string& target, std::string* message) {
                              std::string error;
                              const bool ok = export_view_image(view, QString::fromStdString(target), &error);
                              *message = error;
                              return ok;
                          });
    const struct {
        int index;
        const char* extension;
    } formats[] = {{0, ".csv"}, {1, ".tbl"}, {2, ".vcd"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.extension);
        write_rule::run_cases(write_rule::make_folder(root, format.extension + 1), format.extension,
                              [&](const std::string& target, std::string* message) {
                                  MSG_TEST_SEAM seam;
                                  run(log, QString::fromStdString(target), format.index, QStringLiteral("10"), 1);
                                  const std::vector<MSG_RECORD> prompted = seam.get_prompted();
                                  EXPECT_EQ(prompted.size(), 1u);
                                  *message = prompted.empty() ? std::string() : prompted[0].text;
                                  const bool ok = !prompted.empty() && prompted[0].identifier == "OKARV_SUCCESSFUL_EXPORT";
                                  if (!ok && !prompted.empty()) {
                                      // The log has data: the user hears that the export failed.
                                      EXPECT_EQ(prompted[0].identifier, "OKARV_EXPORT_NOT_WRITTEN");
                                      EXPECT_EQ(prompted[0].text.rfind("Cannot export data -- the export failed\n", 0), 0u)
                                          << prompted[0].text;
                                  }
                                  return ok;
                              });
    }
}

namespace {
// Runs program with its standard output into out_file; its exit status (-1 when it could
// not run) and the processor time it took.
int run_program(const std::vector<std::string>& argv, const std::string& out_file, double* cpu_seconds)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0) {
            _exit(127);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
        return -1;
    }
    *cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

// A reader that steps through every unit of the file's time scale reads a long export of a
// new session (a period of 1 s) quickly, one sample per period, and finds in every sample
// the bits the list file lists.
TEST_F(ExportTest, AReaderSteppingByTheUnitReadsTheDefaultPeriodsExportAsTheListFile)
{
    if (access(SIGROK_CLI, X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no sigrok-cli";
    }
    constexpr int SAMPLES = 131072;
    const std::vector<WEND_DATA_NODE> rows = {karv_leaf_row("top|clk"), karv_leaf_row("top|slow"),
                                              karv_leaf_row("top|noise"), karv_leaf_row("top|once"),
                                              karv_leaf_row("top|idle")};
    WEND_DATA_LOG* log = karv_make_capture(manager, set, rows, SAMPLES, [](int w, int s) {
        const uint32_t mixed = static_cast<uint32_t>(s) * 2654435761u;
        return w == 0 ? s % 2 == 1 : w == 1 ? (s >> 9) % 3 == 0 : w == 2 ? (mixed >> 13) % 2 == 1 : w == 3 && s == 77777;
    });
    {
        // The dialog as it opens: its period is the default one.
        MSG_TEST_SEAM seam;
        KARV_EXPORT_DLG dialog(log, frame.get(), frame.get(), manager);
        dialog.m_file_field->get_line_edit()->setText(path("long"));
        dialog.m_format_combo->setCurrentIndex(2);
        dialog.accept();
    }
    EXPECT_NE(text(path("long.vcd")).find("$timescale 1 s $end\n"), std::string::npos);
    ASSERT_TRUE(KARV_VIEW::write_list_file(view, path("list.txt")));

    double cpu = 0;
    const std::string csv = path("read.csv").toStdString();
    ASSERT_EQ(run_program({SIGROK_CLI, "-i", path("long.vcd").toStdString(), "-O", "csv"}, csv, &cpu), 0);
    EXPECT_LT(cpu, 2.0);

    // The reader's rows: one a sample, a column a signal in the list's order.
    std::vector<std::string> read;
    std::istringstream read_lines(text(QString::fromStdString(csv)));
    for (std::string line; std::getline(read_lines, line);) {
        if (!line.empty() && (line[0] == '0' || line[0] == '1')) {
            line.erase(std::remove(line.begin(), line.end(), ','), line.end());
            read.push_back(line);
        }
    }
    // The list's data table: a label, then a value per key.
    std::vector<std::string> listed;
    std::istringstream list_lines(text(path("list.txt")));
    bool table = false;
    for (std::string line; std::getline(list_lines, line);) {
        std::istringstream words(line);
        std::string label, value, bits;
        words >> label;
        if (table && !label.empty()) {
            while (words >> value) {
                bits += value;
            }
            listed.push_back(bits);
        }
        table = table || label == "sample";
    }
    ASSERT_EQ(listed.size(), static_cast<size_t>(SAMPLES));
    ASSERT_EQ(read.size(), listed.size());
    for (size_t s = 0; s < listed.size(); ++s) {
        ASSERT_EQ(read[s], listed[s]) << "sample " << s;
    }
}
