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
#include <cerrno>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <cstdint>
#include <fcntl.h>
#include <iterator>
#include <numeric>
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
#include "suite_refusal_quote.h"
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
        const char* typed;
        long long interval;
    } intervals[] = {{5, "100", 10000}, {3, "2.5", 2500}, {4, "7", 7}, {0, "1", 1000000000000LL}, {5, "10000", 100}};
    for (const auto& c : intervals) {
        HEST_DATA_LOG_EXPORTER::PERIOD period(0);
        std::string reason;
        ASSERT_TRUE(KARV_EXPORT_DLG::clock_period(QString::fromLatin1(c.typed), c.unit, &period, &reason))
            << c.unit << " " << c.typed << ": " << reason;
        EXPECT_EQ(period.numerator, c.interval) << c.unit << " " << c.typed;
        EXPECT_EQ(period.denominator, 1) << c.unit << " " << c.typed;
    }
    // A frequency's period as the decimal typed reads it, in lowest terms; 1 to 10000 MHz.
    const struct {
        const char* typed;
        bool ok;
        long long numerator, denominator;
    } frequencies[] = {{"3.0", true, 1000000, 3},   {"3.3", true, 10000000, 33}, {"2.54", true, 50000000, 127},
                       {"0.1", false, 0, 0},        {"10000", true, 100, 1},
                       {"3.14159", true, 100000000000, 314159},
                       {"1", true, 1000000, 1},     {"1.25", true, 800000, 1},
                       {"0", false, 0, 0},          {"-3", false, 0, 0},         {"10000.1", false, 0, 0}};
    for (const auto& c : frequencies) {
        HEST_DATA_LOG_EXPORTER::PERIOD period(0);
        std::string reason;
        EXPECT_EQ(KARV_EXPORT_DLG::clock_period(QString::fromLatin1(c.typed), 5, &period, &reason), c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(period.numerator, c.numerator) << c.typed;
            EXPECT_EQ(period.denominator, c.denominator) << c.typed;
        }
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
        const char* refusal = nullptr;  // the reason when not written, if not the range
    } cases[] = {{"1", 4, true, "1 ps", "#1\n"},
                 {"10000", 4, true, "10 ns", "#1\n"},
                 {"100", 5, true, "10 ns", "#1\n"},
                 {"2.5", 3, true, "100 ps", "#25\n"},
                 {"1", 0, true, "1 s", "#1\n"},
                 {"0.5", 4, false, "", ""},
                 {"10001", 4, false, "", ""},
                 {"abc", 4, false, "", ""},
                 {"nan", 4, false, "", ""},
                 // The files count in picoseconds: half of one cannot be written as typed.
                 {"1.5", 4, false, "", "", "a whole number of picoseconds, not \"1.5\" ps"},
                 {"1.5", 3, true, "100 ps", "#15\n"}};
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
            const std::string reason = cases[i].refusal != nullptr
                                           ? std::string(cases[i].refusal)
                                           : std::string("from 1 to 10000, not \"") + cases[i].period + "\"";
            EXPECT_NE(prompted[i].text.find(reason), std::string::npos) << prompted[i].text;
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
// Every writer the user reaches besides a script's, given a file name far longer than any file
// may have (U+1D11E first) in a folder that cannot be written: nothing is written, and the
// refusal names the file short, as every refusal quotes a value; so does a refused delete of a
// log of such a name. The dialog's field holds at most 32,767 characters of a name.
TEST_F(ExportTest, EveryWriterRefusesAFileItCannotWriteAndNamesItShort)
{
    WEND_DATA_LOG* log = capture(40);
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const std::string big = "\xF0\x9D\x84\x9E" + std::string((1 << 20) - 1, 'x');
    const std::string target = locked.toStdString() + "/" + big;
    const std::string typed = locked.toStdString() + "/" + big.substr(0, 30000);
    // The system's reason: a user may not write into that folder; root may, and meets the name's
    // length.
    const std::string refused =
        std::strerror(::access(locked.toLocal8Bit().constData(), W_OK) == 0 ? ENAMETOOLONG : EACCES);
    const std::string set_name = set->get_name();
    const std::string trigger_name = manager->get_trigger_object()->get_data_trigger()->get_name();
    const struct {
        const char* what;
        std::function<void()> call;
        const char* identifier;          // of the refusal
        std::vector<std::string> lines;  // the refusal, exactly
    } rows[] = {
        {"export as a table", [&] { run(log, QString::fromStdString(typed), 1, QStringLiteral("1"), 0); },
         "OKARV_EXPORT_NOT_WRITTEN",
         {"Cannot export data -- the export failed",
          "cannot write " + suite_file_quote(typed + ".tbl", "'") + ": " + refused}},
        {"export as a picture", [&] { run(log, QString::fromStdString(typed), 3, QStringLiteral("1"), 0); },
         "OKARV_EXPORT_NOT_WRITTEN",
         {"Cannot export data -- the export failed",
          "cannot write " + suite_file_quote(typed + ".bmp", "'") + ": " + refused}},
        {"save as", [&] { EXPECT_FALSE(frame->save_file(QString::fromStdString(target + ".lmq"))); },
         "OKARV_CANNOT_SAVE",
         {"Cannot save file.  Please save as a different file name or to a different path.",
          "Cannot save " + suite_file_quote(target + ".lmq") + ": " + refused}},
        {"delete a log an acquisition fills",
         [&] {
             log->set_name(big.c_str());
             log->set_held_by_acquisition(true);
             manager->remove_log_tree_item(set_name.c_str(), trigger_name.c_str(), big.c_str());
             log->set_held_by_acquisition(false);
         },
         "WKARV_NOT_DELETED",
         {suite_refusal_quote(set_name + "|" + trigger_name + "|" + big, "'") +
          " was not deleted: An acquisition is filling the log"}},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MSG_TEST_SEAM seam;
        row.call();
        std::vector<std::vector<std::string>> refusals;
        for (const MSG_RECORD& record : seam.get_records()) {
            std::vector<std::string> lines;
            std::istringstream text(record.text);
            for (std::string line; std::getline(text, line);) {
                EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
                lines.push_back(line);
            }
            if (record.identifier == row.identifier) {
                refusals.push_back(lines);
            }
        }
        EXPECT_EQ(refusals, std::vector<std::vector<std::string>>{row.lines});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(locked).isEmpty());
    }
    EXPECT_EQ(manager->get_trigger_object()->get_data_trigger()->find_log(big.c_str()), log) << "the log was kept";
}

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
        // A reader stepping through billions of units is stopped, not waited for.
        const rlimit cpu_limit{10, 10};
        setrlimit(RLIMIT_CPU, &cpu_limit);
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

namespace {

// The files mark no segment: the success message says how the rows are cut.
TEST_F(ExportTest, TheSuccessMessageSaysHowManySegmentsOfHowManySamplesItWrote)
{
    const struct {
        const char* what;
        int samples, segment;  // segment 0: not segmented
        int format;
        const char* note;      // the message's second line; null: none
    } cases[] = {
        {"four segments, CSV", 1024, 256, 0, "4 segments of 256 samples, written one after the other"},
        {"four segments, VCD", 1024, 256, 2, "4 segments of 256 samples, written one after the other"},
        {"a shorter last segment", 1000, 256, 1,
         "4 segments of 256 samples (the last of 232), written one after the other"},
        {"one segment", 64, 0, 0, nullptr},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WEND_DATA_LOG* log = capture(c.samples);
        if (c.segment > 0) {
            ASSERT_TRUE(log->set_data_segment_size(c.segment));
            for (int seg = 0; seg * c.segment < c.samples; ++seg) {
                ASSERT_TRUE(log->set_data_trigger_position(c.segment / 8, seg));
            }
        }
        MSG_TEST_SEAM seam;
        const QString name = path("seg") + QString::number(file++);
        run(log, name, c.format, QStringLiteral("1"), 4);
        ASSERT_EQ(seam.get_prompted().size(), 1u);
        const MSG_RECORD message = seam.get_prompted()[0];
        EXPECT_EQ(message.id, 268072);
        const std::string text = message.text;
        if (c.note) {
            EXPECT_NE(text.find(std::string("\"\n") + c.note), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
            EXPECT_EQ(text.find("segments"), std::string::npos) << text;
        }
    }
}

}  // namespace

namespace {
// Picoseconds of one unit of a VCD's "$timescale N unit $end"; 0 when there is none.
long long vcd_unit_ps(const std::string& vcd)
{
    const std::string key = "$timescale ";
    const size_t at = vcd.find(key);
    if (at == std::string::npos) {
        return 0;
    }
    std::istringstream words(vcd.substr(at + key.size(), 20));
    long long count = 0;
    std::string unit;
    words >> count >> unit;
    const struct {
        const char* name;
        long long ps;
    } units[] = {{"ps", 1}, {"ns", 1000}, {"us", 1000000}, {"ms", 1000000000LL}, {"s", 1000000000000LL}};
    for (const auto& u : units) {
        if (unit == u.name) {
            return count * u.ps;
        }
    }
    return 0;
}

// The "#time" lines of a VCD in order.
std::vector<long long> vcd_times(const std::string& vcd)
{
    std::vector<long long> times;
    std::istringstream lines(vcd);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 1 && line[0] == '#') {
            times.push_back(std::stoll(line.substr(1)));
        }
    }
    return times;
}
}  // namespace

// Every one-decimal period from 0.1 to 199.9 typed in s, ms, us, ns and ps is the typed
// period, reckoned in whole tenths (a picosecond period to the nearest picosecond); below 1,
// and for a picosecond period that is no whole number of them, nothing is written. Each
// export costs the exporter tens of milliseconds in a sanitized build: every period's
// interval is checked, and the files of a spread of them, the ones truncation got wrong
// among them, are read back: each timestamp times the file's unit is the sample times the
// period.
TEST_F(ExportTest, EveryOneDecimalPeriodIsWrittenAsTyped)
{
    constexpr int SAMPLES = 3;
    WEND_DATA_LOG* log = capture(SAMPLES);
    MSG_TEST_SEAM seam;
    const struct {
        int index;  // of the unit combo
        long long ps;
    } units[] = {{0, 1000000000000LL}, {1, 1000000000LL}, {2, 1000000}, {3, 1000}, {4, 1}};
    // Whole picoseconds only: a tenth of one is refused.
    auto exact_ps = [](long long unit_ps, int tenths) { return unit_ps == 1 ? tenths / 10 : tenths * (unit_ps / 10); };
    int wrong = 0;
    for (const auto& unit : units) {
        for (int tenths = 10; tenths <= 1999 && wrong < 5; ++tenths) {
            const QString typed = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
            HEST_DATA_LOG_EXPORTER::PERIOD period(0);
            std::string reason;
            const bool taken = KARV_EXPORT_DLG::clock_period(typed, unit.index, &period, &reason);
            const bool whole = unit.ps != 1 || tenths % 10 == 0;
            if (taken != whole || (taken && (period.numerator != exact_ps(unit.ps, tenths) || period.denominator != 1))) {
                ++wrong;
                ADD_FAILURE() << typed.toStdString() << " in unit " << unit.index << " gives " << period.numerator
                              << "/" << period.denominator << " ps" << (taken ? "" : ", refused: ") << reason;
            }
        }
    }
    EXPECT_EQ(wrong, 0);

    const QString file = path("period");
    KARV_EXPORT_DLG dialog(log, frame.get(), frame.get(), manager);
    dialog.m_file_field->get_line_edit()->setText(file);
    dialog.m_format_combo->setCurrentIndex(2);
    const struct {
        int unit;
        int tenths;
    } named[] = {{3, 323}, {2, 41}, {0, 87}, {1, 169}, {0, 1999}, {4, 15}, {4, 1999}};
    std::vector<std::pair<int, int>> written;  // unit index, tenths
    for (const auto& n : named) {
        written.emplace_back(n.unit, n.tenths);
    }
    for (int unit = 0; unit < 5; ++unit) {
        for (int tenths = 1; tenths <= 1999; tenths += tenths < 10 ? 4 : 97) {
            written.emplace_back(unit, tenths);
        }
    }
    for (const auto& [unit, tenths] : written) {
        const QString typed = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
        const std::string trace = typed.toStdString() + " in unit " + std::to_string(unit);
        QFile::remove(file + ".vcd");
        dialog.m_unit_combo->setCurrentIndex(unit);
        dialog.m_period_field->setText(typed);
        dialog.accept();
        if (tenths < 10 || (unit == 4 && tenths % 10 != 0)) {
            EXPECT_FALSE(QFile::exists(file + ".vcd")) << trace;
            continue;
        }
        const long long period = exact_ps(units[unit].ps, tenths);
        const std::string vcd = text(file + ".vcd");
        const long long scale = vcd_unit_ps(vcd);
        const std::vector<long long> times = vcd_times(vcd);
        ASSERT_GE(times.size(), static_cast<size_t>(SAMPLES)) << trace << "\n" << vcd;
        for (size_t k = 0; k < times.size(); ++k) {
            ASSERT_EQ(times[k] * scale, static_cast<long long>(k) * period) << trace << ", time " << k << "\n" << vcd;
        }
    }
}

// A handful of those periods on a longer capture: a reader that steps through every unit of
// the file's time scale reads each at once (truncated periods left a unit of 1 ps, a
// thousand times as many steps).
TEST_F(ExportTest, AReaderReadsDecimalPeriodsAtOnce)
{
    if (access(SIGROK_CLI, X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no sigrok-cli";
    }
    WEND_DATA_LOG* log = capture(1000);
    MSG_TEST_SEAM seam;
    const struct {
        const char* period;
        int unit;
    } cases[] = {{"32.3", 3}, {"4.1", 2}, {"16.9", 1}, {"8.7", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " in unit " + std::to_string(c.unit));
        run(log, path("read"), 2, QString::fromLatin1(c.period), c.unit);
        double cpu = 0;
        const std::string csv = path("read.csv").toStdString();
        EXPECT_EQ(run_program({SIGROK_CLI, "-i", path("read.vcd").toStdString(), "-O", "csv"}, csv, &cpu), 0);
        EXPECT_LT(cpu, 2.0);
    }
}

// Every one-decimal frequency the dialog takes, 1.0 to 10000.0 MHz: its true period is
// 10^7 / tenths picoseconds (reckoned here in whole numbers, apart from the dialog's
// arithmetic), seldom whole. The dialog hands every one of them on exactly; the files of a
// spread of them (an export costs tens of milliseconds in a sanitized build), through the
// dialog, have every time stamp within half a unit of the sample's true start: exact where
// the period is whole picoseconds, and otherwise a sample under a thousand units and at
// least a hundred (each within half a percent of a period). 10000.1 writes nothing.
TEST_F(ExportTest, EveryOneDecimalFrequencyIsWrittenAtItsTrueTimes)
{
    constexpr long long TEN_MHZ_PS = 10000000;  // tenths of a MHz times picoseconds
    constexpr long long MOST_TENTHS = 100000;
    auto typed_text = [](long long tenths) { return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10); };
    int wrong = 0;
    for (long long tenths = 10; tenths <= MOST_TENTHS && wrong < 5; ++tenths) {
        HEST_DATA_LOG_EXPORTER::PERIOD period(0);
        std::string reason;
        const long long common = std::gcd(TEN_MHZ_PS, tenths);
        if (!KARV_EXPORT_DLG::clock_period(typed_text(tenths), 5, &period, &reason) ||
            period.numerator != TEN_MHZ_PS / common || period.denominator != tenths / common) {
            ++wrong;
            ADD_FAILURE() << typed_text(tenths).toStdString() << " MHz gives " << period.numerator << " / "
                          << period.denominator << " " << reason;
        }
    }
    EXPECT_EQ(wrong, 0);

    constexpr int SAMPLES = 7;
    WEND_DATA_LOG* log = capture(SAMPLES);
    MSG_TEST_SEAM seam;
    const QString file = path("frequency");
    KARV_EXPORT_DLG dialog(log, frame.get(), frame.get(), manager);
    dialog.m_file_field->get_line_edit()->setText(file);
    dialog.m_format_combo->setCurrentIndex(2);
    dialog.m_unit_combo->setCurrentIndex(5);
    // 6.4 MHz is whole 10 ps (15,625 of them); 25.6 MHz falls on half units.
    std::vector<long long> written = {10, 11, 30, 33, 64, 101, 128, 256, 480, 1250, 99999, MOST_TENTHS, MOST_TENTHS + 1};
    for (long long tenths = 10; tenths <= MOST_TENTHS; tenths += 491) {
        written.push_back(tenths);
    }
    for (const long long tenths : written) {
        const std::string trace = typed_text(tenths).toStdString() + " MHz";
        QFile::remove(file + ".vcd");
        dialog.m_period_field->setText(typed_text(tenths));
        dialog.accept();
        if (tenths > MOST_TENTHS) {
            EXPECT_FALSE(QFile::exists(file + ".vcd")) << trace;
            continue;
        }
        const std::string vcd = text(file + ".vcd");
        const long long unit = vcd_unit_ps(vcd);
        const std::vector<long long> times = vcd_times(vcd);
        // In tenths x picoseconds: the period is TEN_MHZ_PS, a unit unit x tenths.
        const long long unit_scaled = unit * tenths;
        const bool exact = unit > 0 && TEN_MHZ_PS % unit_scaled == 0;
        // A period of whole picoseconds is written exactly, as typed in any other unit;
        // only the others are rounded, at most a thousand units a sample.
        if (TEN_MHZ_PS % tenths == 0) {
            EXPECT_TRUE(exact) << trace << "\n" << vcd;
        } else {
            EXPECT_GT(unit_scaled * 1000, TEN_MHZ_PS) << trace << "\n" << vcd;
        }
        EXPECT_TRUE(exact || unit_scaled * 100 <= TEN_MHZ_PS) << trace << "\n" << vcd;
        ASSERT_EQ(times.size(), static_cast<size_t>(SAMPLES) + 1) << trace << "\n" << vcd;
        for (size_t k = 0; k < times.size(); ++k) {
            const long long off = times[k] * unit_scaled - static_cast<long long>(k) * TEN_MHZ_PS;
            ASSERT_LE(2 * std::llabs(off), unit_scaled) << trace << ", time " << k << "\n" << vcd;
            ASSERT_TRUE(!exact || off == 0) << trace << ", time " << k << "\n" << vcd;
        }
    }
}

// A spread of the frequencies whose period is no whole number of picoseconds, on a capture
// as long as the example's: a reader that steps through every unit of the file's time scale
// reads each at once (a period rounded to the picosecond left a unit of 1 ps, 333,333 steps
// a sample at 3 MHz). A whole period (6.4 MHz is 156.25 ns) is written exactly, as that
// period typed in ns is (OnePeriodGivesOneFileWhateverUnitItIsTypedIn).
TEST_F(ExportTest, AReaderReadsFrequenciesAtOnce)
{
    if (access(SIGROK_CLI, X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no sigrok-cli";
    }
    WEND_DATA_LOG* log = capture(1024);
    MSG_TEST_SEAM seam;
    for (const char* megahertz : {"1.1", "3.0", "6.0", "10.1", "48.0", "333.3", "1234.5", "9999.9"}) {
        SCOPED_TRACE(std::string(megahertz) + " MHz");
        run(log, path("read"), 2, QString::fromLatin1(megahertz), 5);
        double cpu = 0;
        const std::string csv = path("read.csv").toStdString();
        EXPECT_EQ(run_program({SIGROK_CLI, "-i", path("read.vcd").toStdString(), "-O", "csv"}, csv, &cpu), 0);
        EXPECT_LT(cpu, 2.0);
    }
}

// One period gives one file, whatever unit it is typed in: the same exact period typed in
// picoseconds, nanoseconds or as a frequency writes the same bytes, at the largest unit that
// divides it; only a period of no whole picoseconds (3 MHz) is rounded, each stamp the
// sample's true start to the nearest unit of the coarsest unit at most a hundredth of the
// period. Time scales and stamps are reckoned here in whole numbers. The success message
// says what the file's comment says: the units a sample, or that the stamps are rounded.
TEST_F(ExportTest, OnePeriodGivesOneFileWhateverUnitItIsTypedIn)
{
    constexpr int SAMPLES = 9;
    WEND_DATA_LOG* log = capture(SAMPLES);
    MSG_TEST_SEAM seam;
    enum { S, MS, US, NS, PS, MHZ };
    struct TYPED {
        const char* text;
        int unit;
    };
    const struct {
        long long numerator, denominator;  // the period in picoseconds
        const char* timescale;
        long long unit_ps;
        std::vector<TYPED> typed;
    } periods[] = {
        {312500, 1, "100 ps", 100, {{"312.5", NS}, {"3.2", MHZ}}},
        {156250, 1, "10 ps", 10, {{"156.25", NS}, {"6.4", MHZ}}},
        {78125, 1, "1 ps", 1, {{"78.125", NS}, {"12.8", MHZ}}},
        {400000, 1, "100 ns", 100000, {{"400", NS}, {"2.5", MHZ}}},
        {10000, 1, "10 ns", 10000, {{"10", NS}, {"100", MHZ}}},
        {1500, 1, "100 ps", 100, {{"1.5", NS}, {"1500", PS}}},
        {7000000, 1, "1 us", 1000000, {{"7", US}, {"7000", NS}}},
        {8000, 1, "1 ns", 1000, {{"8000", PS}, {"8", NS}, {"125", MHZ}}},
        {1000000, 1, "1 us", 1000000, {{"1000", NS}, {"1", US}, {"1", MHZ}}},
        {100, 1, "100 ps", 100, {{"100", PS}, {"10000", MHZ}}},
        {1000000000, 1, "1 ms", 1000000000, {{"1000", US}, {"1", MS}}},
        {1000000000000LL, 1, "1 s", 1000000000000LL, {{"1000", MS}, {"1", S}}},
        {1000000, 3, "1 ns", 1000, {{"3", MHZ}}},
        {10000000, 33, "1 ns", 1000, {{"3.3", MHZ}}},
        {10000000, 99999, "1 ps", 1, {{"9999.9", MHZ}}},
    };
    const char* const unit_names[] = {"s", "ms", "us", "ns", "ps", "MHz"};
    const QString file = path("period");
    int written = 0;
    for (const auto& period : periods) {
        std::string first_bytes;
        for (const TYPED& typed : period.typed) {
            const std::string trace = std::string(typed.text) + " " + unit_names[typed.unit];
            run(log, file, 2, QString::fromLatin1(typed.text), typed.unit);
            const std::string vcd = text(file + ".vcd");
            ++written;
            EXPECT_NE(vcd.find(std::string("$timescale ") + period.timescale + " $end\n"), std::string::npos)
                << trace << "\n" << vcd;
            // Each sample's start, exact or to the nearest unit (half up), and the end.
            std::vector<long long> expected;
            for (long long k = 0; k <= SAMPLES; ++k) {
                const __int128 unit = static_cast<__int128>(period.unit_ps) * period.denominator;
                expected.push_back(static_cast<long long>((2 * k * static_cast<__int128>(period.numerator) + unit) / (2 * unit)));
            }
            EXPECT_EQ(vcd_times(vcd), expected) << trace << "\n" << vcd;
            // The message says what the file's comment says: the units a sample when whole,
            // so that a reader stepping through every unit can be told to read one in so many.
            ASSERT_FALSE(seam.get_prompted().empty());
            const std::string message = seam.get_prompted().back().text;
            const size_t line = message.find('\n');
            ASSERT_NE(line, std::string::npos) << message;
            const std::string note = message.substr(line + 1);
            EXPECT_NE(vcd.find("$comment " + note + " $end\n"), std::string::npos) << note << "\n" << vcd;
            if (period.numerator % (period.unit_ps * period.denominator) == 0) {
                const long long units = period.numerator / (period.unit_ps * period.denominator);
                EXPECT_EQ(note.rfind("Each sample is " + std::to_string(units) + " time unit" + (units == 1 ? "" : "s") +
                                         " of " + period.timescale,
                                     0),
                          0u)
                    << note;
                if (units > 1) {
                    EXPECT_NE(note.find("downsample=" + std::to_string(units) + ")"), std::string::npos) << note;
                }
            } else {
                EXPECT_NE(note.find("rounded to the nearest unit"), std::string::npos) << note;
            }
            if (first_bytes.empty()) {
                first_bytes = vcd;
            } else {
                EXPECT_EQ(vcd, first_bytes) << trace << " writes another file than " << period.typed[0].text << " "
                                            << unit_names[period.typed[0].unit];
            }
        }
    }
    EXPECT_EQ(seam.get_prompted().size(), static_cast<size_t>(written)) << "one message an export";
}

// Two groups a user named "PC v1.2" and "PC_v1.2" show the same nodes: through the dialog,
// the CSV and the table name each column once (the group tells them apart; the table's names
// are one word each, a blank written as "_"), and the VCD makes
// the groups two scopes of plain identifiers, its references each once.
TEST_F(ExportTest, GroupsShowingOneNodeAreToldApartInEveryFormat)
{
    const std::vector<WEND_DATA_NODE> rows = {karv_group_row("PC v1.2"), karv_leaf_row("cpu|W_pc[0]", 1),
                                              karv_leaf_row("cpu|W_valid", 1), karv_group_row("PC_v1.2"),
                                              karv_leaf_row("cpu|W_pc[0]", 1), karv_leaf_row("cpu|W_valid", 1),
                                              karv_leaf_row("uart_tx")};
    WEND_DATA_LOG* log = karv_make_capture(manager, set, rows, 8, [](int w, int s) { return (s >> (w % 3)) % 2 == 1; });
    MSG_TEST_SEAM seam;
    const std::vector<std::string> names = {"cpu|PC v1.2|W_pc[0]",      "cpu|PC v1.2|W_valid",
                                            "cpu|PC_v1.2_2|W_pc_2[0]", "cpu|PC_v1.2_2|W_valid_2", "uart_tx"};
    run(log, path("named"), 0, QStringLiteral("10"), 3);
    std::string header = text(path("named.csv"));
    header = header.substr(0, header.find('\n'));
    std::string expected = "sample";
    for (const std::string& name : names) {
        expected += "," + name;
    }
    EXPECT_EQ(header, expected);

    run(log, path("named"), 1, QStringLiteral("10"), 3);
    header = text(path("named.tbl"));
    header = header.substr(0, header.find('\n'));
    // The same names, each one word.
    expected = "sample";
    for (std::string name : names) {
        std::replace(name.begin(), name.end(), ' ', '_');
        expected += " " + name;
    }
    EXPECT_EQ(header, expected);

    run(log, path("named"), 2, QStringLiteral("10"), 3);
    const std::string vcd = text(path("named.vcd"));
    auto count = [&](const std::string& part) {
        int n = 0;
        for (size_t at = vcd.find(part); at != std::string::npos; at = vcd.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    for (const char* part : {"$scope module PC_v1_2 $end\n", "$scope module PC_v1_2_2 $end\n", " W_pc[0] $end\n",
                             " W_valid $end\n", " W_pc_2[0] $end\n", " W_valid_2 $end\n", " uart_tx $end\n"}) {
        EXPECT_EQ(count(part), 1) << part << " in\n" << vcd;
    }
    EXPECT_EQ(vcd.find("PC_v1.2"), std::string::npos) << vcd;
    EXPECT_EQ(seam.get_prompted().size(), 3u);
}

// A relative name goes beside the session, whatever the working folder; a new session's
// beside its design; the message names the whole path.
TEST(ExportFolder, ARelativeNameGoesBesideTheSession)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QDir root(work.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("sessions")) && root.mkpath(QStringLiteral("design")) &&
                root.mkpath(QStringLiteral("elsewhere")));
    QFile session(root.filePath(QStringLiteral("sessions/run.lmq")));
    ASSERT_TRUE(session.open(QIODevice::WriteOnly));
    session.close();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.filePath(QStringLiteral("elsewhere"))));
    const QString sessions = root.filePath(QStringLiteral("sessions"));
    const QString design = root.filePath(QStringLiteral("design"));
    const QString elsewhere = QDir::currentPath();
    // A file of the user's own that bears a new session's name lies in the working folder.
    QFile users(QStringLiteral("Untitled.lmq"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.close();
    const struct {
        QString session;
        bool saved;
        QString design;
        QString folder;
    } cases[] = {
        {sessions + "/run.lmq", true, design, sessions},     // an opened session, by its whole path
        {"../sessions/run.lmq", true, QString(), sessions},  // by a path relative to the working folder
        {"Untitled.lmq", false, design, design},             // a new session in a design's folder
        {"Untitled.lmq", false, QString(), elsewhere},       // a new session without a design
        {QString(), false, QString(), elsewhere},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KARV_EXPORT_DLG::export_folder(c.session, c.saved, c.design), QDir::cleanPath(c.folder))
            << c.session.toStdString();
    }
    ASSERT_TRUE(users.remove());
    EXPECT_EQ(KARV_EXPORT_DLG::export_path(QStringLiteral("run.csv"), sessions), sessions + "/run.csv");
    EXPECT_EQ(KARV_EXPORT_DLG::export_path(QStringLiteral("out/../run.csv"), sessions), sessions + "/run.csv");
    EXPECT_EQ(KARV_EXPORT_DLG::export_path(design + "/run.csv", sessions), design + "/run.csv");
    ASSERT_TRUE(QDir::setCurrent(previous));
}

// Through the dialog: the offered name, exported as it stands, lands beside the session
// file and not in the working folder, and the message says where.
TEST_F(ExportTest, TheOfferedNameLandsBesideTheSessionAndTheMessageNamesItWhole)
{
    WEND_DATA_LOG* log = capture(4);
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("sessions")) && root.mkpath(QStringLiteral("elsewhere")));
    const QString session = root.filePath(QStringLiteral("sessions/demo.lmq"));
    MSG_TEST_SEAM seam;
    ASSERT_TRUE(manager->save_document(session.toLocal8Bit().constData()));
    seam.clear();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.filePath(QStringLiteral("elsewhere"))));
    {
        KARV_EXPORT_DLG dialog(log, frame.get(), frame.get(), manager);
        EXPECT_EQ(dialog.m_file_field->get_line_edit()->text(), QStringLiteral("demo"));
        dialog.m_format_combo->setCurrentIndex(2);
        dialog.m_period_field->setText(QStringLiteral("32.3"));
        dialog.m_unit_combo->setCurrentIndex(3);
        dialog.accept();
    }
    ASSERT_TRUE(QDir::setCurrent(previous));
    const QString written = root.filePath(QStringLiteral("sessions/demo.vcd"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("elsewhere/demo.vcd"))));
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].text,
              "Successfully exported data to file \"" + written.toLocal8Bit().toStdString() +
                  "\"\nEach sample is 323 time units of 100 ps: a reader that steps through every unit reads one in "
                  "every 323 (downsample=323).");
}
