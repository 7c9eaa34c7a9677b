// Printing the node table: the page arithmetic, what each page holds (read back from the
// PDF with poppler), and the cell painters on images and a recording device.
#include "../../../suite/fio/fio_test_hostile.h"
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>

#include "malq_resources.h"
#include "pellow_test_seam.h"
#include "suite_refusal_quote.h"
#include "support/karv_pdf_test_support.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_capture_view_test_support.h"
#include "support/karv_list_file_test_support.h"
#include "support/karv_value_ruler_reader.h"
#include "view/karv_print_layout.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"

namespace {

WEND_DATA_NODE leaf(const QString& name, int depth = 0)
{
    WEND_DATA_NODE node;
    node.name = name.toStdString();
    node.depth = depth;
    node.signal_type = WEND_STYPE_REGISTERED;
    return node;
}

WEND_DATA_NODE group_row(const QString& name, bool expanded)
{
    WEND_DATA_NODE node = leaf(name);
    node.group = true;
    node.expanded = expanded;
    node.group_display_type = WEND_GTYPE_HEX;
    return node;
}

std::vector<WEND_DATA_NODE> numbered_leaves(int count)
{
    std::vector<WEND_DATA_NODE> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(leaf(QStringLiteral("sig_%1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    return rows;
}

// The positive whole numbers among a page's words: row numbers, as a trigger at the last
// sample keeps the ruler's labels at or below 0, but for the label 1 of the sample past the
// last, which the page of the capture's end may show.
std::set<int> positive_numbers(const QStringList& words, bool capture_end = false)
{
    std::set<int> out = capture_end ? std::set<int>{1} : std::set<int>{};
    for (const QString& word : words) {
        bool number = false;
        const int value = word.toInt(&number);
        if (number && value > 0) {
            out.insert(value);
        }
    }
    return out;
}

std::set<int> other_numbers(const QStringList& words)
{
    std::set<int> out;
    for (const QString& word : words) {
        bool number = false;
        const int value = word.toInt(&number);
        if (number && value <= 0) {
            out.insert(value);
        }
    }
    return out;
}

std::set<int> range(int from, int to)
{
    std::set<int> out;
    for (int i = from; i <= to; ++i) {
        out.insert(i);
    }
    return out;
}

int count_names(const QStringList& words)
{
    return static_cast<int>(words.filter(QRegularExpression(QStringLiteral("^sig_\\d\\d$"))).size());
}

class PrintTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    }

    // The rows on the Data tab, and a log of the samples whose bits come from bit(wire, sample).
    WEND_DATA_LOG* capture(const std::vector<WEND_DATA_NODE>& rows, int samples,
                           const std::function<bool(int, int)>& bit = [](int, int) { return false; })
    {
        WEND_DATA_LOG* log = karv_make_capture(manager, set, rows, samples, bit);
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        EXPECT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        view->resizeEvent(nullptr);
        return log;
    }

    // The log's samples in segments of `segment` (none when 0), the trigger `at` that sample of
    // each; the view laid out again for them.
    void place_trigger(WEND_DATA_LOG* log, int samples, int segment, int at)
    {
        trigger->set_segmented_acquisition_mode(segment > 0);
        if (segment > 0) {
            ASSERT_TRUE(trigger->set_segment_size(segment));
            ASSERT_TRUE(log->set_data_segment_size(segment));
            for (int each = 0; each < samples / segment; ++each) {
                ASSERT_TRUE(log->set_data_trigger_position(at, each));
            }
        } else {
            ASSERT_TRUE(log->set_data_trigger_position(at));
        }
        view->resizeEvent(nullptr);
    }

    QString print(const char* name, int from = 0, int to = 0)
    {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (from != 0) {
            printer.setFromTo(from, to);
        }
        view->on_print(&printer);
        return path;
    }

    QTemporaryDir dir;
    WEND_DATA_SIGNAL_SET* set = nullptr;
};

}  // namespace

TEST(PrintLayoutTest, PagesRunAcrossTheSamplesFirstThenDownTheRows)
{
    struct PAGE {
        int page, first, end, rows_before;
    };
    const struct {
        const char* what;
        int rows, depth;
        KARV_PRINT_OPTIONS options;
        int rows_per_page, columns_per_page, across, down;
        std::vector<PAGE> pages;
    } cases[] = {
        {"defaults", 70, 100, {}, 35, 30, 4, 2,
         {{0, 0, 30, 0}, {1, 30, 60, 0}, {3, 90, 100, 0}, {4, 0, 30, 35}, {7, 90, 100, 35}}},
        {"fit on one page", 70, 100, {35, 30, 1, 1, 1}, 71, 101, 1, 1, {{0, 0, 100, 0}}},
        {"fit two by three", 70, 100, {35, 30, 2, 3, 1}, 24, 51, 2, 3, {{1, 51, 100, 0}, {2, 0, 51, 24}}},
        {"fit ignores rows and columns", 10, 10, {0, 0, 1, 1, 1}, 11, 11, 1, 1, {}},
        {"zero rows and columns count as one", 3, 4, {0, 0, 1, 1, 0}, 1, 1, 4, 3, {{5, 1, 2, 1}}},
        {"negative rows and columns count as one", 3, 4, {-5, -1, 1, 1, 0}, 1, 1, 4, 3, {}},
        {"zero pages wide and tall count as one", 70, 100, {35, 30, 0, -2, 1}, 71, 101, 1, 1, {}},
        {"no instance", 0, 0, {}, 35, 30, 0, 0, {}},
        {"no samples", 70, 0, {}, 35, 30, 0, 2, {}},
    };
    for (const auto& c : cases) {
        const KARV_PRINT_LAYOUT layout(c.rows, c.depth, c.options);
        EXPECT_EQ(layout.rows_per_page(), c.rows_per_page) << c.what;
        EXPECT_EQ(layout.columns_per_page(), c.columns_per_page) << c.what;
        EXPECT_EQ(layout.pages_across(), c.across) << c.what;
        EXPECT_EQ(layout.pages_down(), c.down) << c.what;
        EXPECT_EQ(layout.page_count(), c.across * c.down) << c.what;
        for (const PAGE& p : c.pages) {
            EXPECT_EQ(layout.first_sample(p.page), p.first) << c.what << " page " << p.page;
            EXPECT_EQ(layout.end_sample(p.page), p.end) << c.what << " page " << p.page;
            EXPECT_EQ(layout.rows_before(p.page), p.rows_before) << c.what << " page " << p.page;
        }
    }
}

TEST(PrintLayoutTest, RowHeightShrinksWithManyRowsAndFollowsFewNodes)
{
    const struct {
        int node_rows, rows_per_page, height;
    } cases[] = {{70, 35, 22}, {10, 35, 30}, {70, 100, 11}, {0, 35, 30}};
    for (const auto& c : cases) {
        KARV_PRINT_OPTIONS options;
        options.rows_per_page = c.rows_per_page;
        EXPECT_EQ(KARV_PRINT_LAYOUT(c.node_rows, 10, options).row_height(c.node_rows), c.height) << c.node_rows;
    }
}

// The first band's text columns: 9 units a character, each capped by the name width option
// (percent of the 800-unit page) and never narrower than its title; the waveform keeps at
// least 375 of its 750 units, the two text columns giving way in proportion.
TEST(PrintLayoutTest, AliasAndNameAreCappedAndTheWaveformKeepsHalf)
{
    const struct {
        const char* what;
        int name_chars, alias_chars, percent;
        bool show_type, show_alias;
        int name, alias, waveform;
        int name_title = 0, alias_title = 0;  // the titles' units in the page's font
    } cases[] = {
        {"short texts", 10, 2, 20, true, true, 90, 45, 565},
        {"a 120-character alias and name", 120, 120, 20, true, true, 160, 160, 380},
        {"a 60-character alias alone", 6, 60, 20, true, true, 54, 160, 486},
        {"no alias column", 120, 120, 20, true, false, 160, 0, 540},
        {"no type column", 120, 120, 20, false, true, 160, 160, 430},
        {"a wide option shares what is left", 120, 120, 60, true, true, 163, 162, 375},
        {"a wide option, a short name", 4, 120, 60, true, true, 36, 289, 375},
        {"a wide option without an alias", 120, 0, 100, true, false, 325, 0, 375},
        {"an option of 0 keeps the titles", 120, 120, 0, true, true, 36, 45, 619},
        {"a negative option keeps the titles", 120, 120, -30, true, true, 36, 45, 619},
        {"titles in a large font widen short columns", 4, 2, 20, true, true, 60, 51, 589, 60, 51},
        {"an option of 0 keeps titles in a large font", 120, 120, 0, true, true, 60, 51, 589, 60, 51},
        {"a wide option gives way down to the titles", 4, 120, 60, true, true, 60, 265, 375, 60, 51},
    };
    for (const auto& c : cases) {
        const KARV_PRINT_COLUMNS columns(c.name_chars, c.alias_chars, c.percent, c.show_type, c.show_alias,
                                         c.name_title, c.alias_title);
        EXPECT_EQ(columns.name, c.name) << c.what;
        EXPECT_EQ(columns.alias, c.alias) << c.what;
        EXPECT_EQ(columns.waveform, c.waveform) << c.what;
        EXPECT_EQ(columns.waveform + columns.name + columns.alias + (c.show_type ? 50 : 0), 750) << c.what;
    }
}

TEST_F(PrintTest, DefaultsGiveEightPagesWithTheirRowAndSampleBands)
{
    WEND_DATA_LOG* log = capture(numbered_leaves(70), 100, [](int w, int s) { return (s / (w + 1)) % 2 == 1; });
    ASSERT_TRUE(log->set_data_trigger_position(99));  // ruler labels at or below 0
    const QString path = print("defaults");
    ASSERT_EQ(karv_pdf_page_count(path), 8);
    karv_keep_pdf_review(path, QStringLiteral("karv_view_print_defaults"));
    for (int page = 1; page <= 8; ++page) {
        const QStringList words = karv_pdf_words(path, page);
        const int first_row = page <= 4 ? 1 : 36;
        const int first_sample = ((page - 1) % 4) * 30;
        const int end_sample = std::min(100, first_sample + 30);
        std::set<int> rows = range(first_row, first_row + 34);
        if (end_sample == 100) {
            rows.insert(1);
        }
        EXPECT_EQ(positive_numbers(words, end_sample == 100), rows) << page;
        EXPECT_TRUE(words.contains(QStringLiteral("Row"))) << page;
        const bool first_band = page == 1 || page == 5;
        // Later column bands hold only the row numbers and the waveforms.
        for (const char* title : {"Type", "Alias", "Name"}) {
            EXPECT_EQ(words.contains(QLatin1String(title)), first_band) << page << " " << title;
        }
        EXPECT_EQ(count_names(words), first_band ? 35 : 0) << page;
        if (first_band) {
            EXPECT_TRUE(words.contains(QStringLiteral("sig_%1").arg(first_row, 2, 10, QLatin1Char('0')))) << page;
            EXPECT_TRUE(words.contains(QStringLiteral("sig_%1").arg(first_row + 34))) << page;
        }
        // The ruler counts from the trigger over the page's samples.
        const std::set<int> labels = other_numbers(words);
        ASSERT_FALSE(labels.empty()) << page;
        EXPECT_GE(*labels.begin(), first_sample - 99) << page;
        EXPECT_LE(*labels.rbegin(), std::min(0, end_sample - 99)) << page;
    }
}

TEST_F(PrintTest, FitOnOnePageAndARangeWithoutBlankSheets)
{
    WEND_DATA_LOG* log = capture(numbered_leaves(70), 100);
    ASSERT_TRUE(log->set_data_trigger_position(99));

    QString path = print("range", 2, 3);
    ASSERT_EQ(karv_pdf_page_count(path), 2);
    for (int sheet = 1; sheet <= 2; ++sheet) {
        const QStringList words = karv_pdf_words(path, sheet);
        EXPECT_EQ(positive_numbers(words), range(1, 35)) << sheet;
        EXPECT_EQ(count_names(words), 0) << "pages 2 and 3 are later column bands";
        EXPECT_GE(*other_numbers(words).begin(), sheet * 30 - 99) << sheet;
    }

    manager->set_page_fit_type(1);
    path = print("fit");
    ASSERT_EQ(karv_pdf_page_count(path), 1);
    const QStringList words = karv_pdf_words(path, 1);
    EXPECT_EQ(positive_numbers(words, true), range(1, 70));
    EXPECT_EQ(count_names(words), 70);
}

TEST_F(PrintTest, SettingsOfZeroRowsAndColumnsPrintOneOfEachPerPage)
{
    capture(numbered_leaves(3), 4);
    manager->set_row_pp(0);
    manager->set_column_pp(-1);
    ASSERT_EQ(karv_pdf_page_count(print("zero")), 12);
}

TEST_F(PrintTest, CollapsedMembersAreNeitherPrintedNorCountedAndRowsNumberPerBand)
{
    WEND_DATA_LOG* log =
        capture({leaf(QStringLiteral("top|a")), group_row(QStringLiteral("top|g"), false),
                 leaf(QStringLiteral("top|g0"), 1), leaf(QStringLiteral("top|g1"), 1), leaf(QStringLiteral("top|c")),
                 leaf(QStringLiteral("top|d"))},
                10);
    ASSERT_TRUE(log->set_data_trigger_position(9));
    manager->set_row_pp(2);
    const QString path = print("collapsed");
    ASSERT_EQ(karv_pdf_page_count(path), 2);
    QStringList words = karv_pdf_words(path, 1);
    EXPECT_EQ(positive_numbers(words, true), range(1, 2));
    EXPECT_TRUE(words.contains(QStringLiteral("top|a")) && words.contains(QStringLiteral("top|g")));
    words = karv_pdf_words(path, 2);
    EXPECT_EQ(positive_numbers(words, true), (std::set<int>{1, 3, 4}));
    EXPECT_TRUE(words.contains(QStringLiteral("top|c")) && words.contains(QStringLiteral("top|d")));
    for (int page = 1; page <= 2; ++page) {
        EXPECT_FALSE(karv_pdf_words(path, page).contains(QStringLiteral("top|g0"))) << page;
    }
}

TEST_F(PrintTest, APrinterWithoutAFilePrintsNothingAndTellsTheUser)
{
    capture(numbered_leaves(3), 4);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    MSG_TEST_SEAM seam;
    view->on_print(&printer);
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, MSG_KIND_ERROR);
    EXPECT_EQ(posted[0].text, "Cannot print: no file is chosen for the printout");
    // The printer stays usable.
    EXPECT_EQ(printer.resolution(), QPrinter(QPrinter::HighResolution).resolution());
    printer.setOutputFileName(dir.filePath(QStringLiteral("later.pdf")));
    view->on_print(&printer);
    EXPECT_EQ(karv_pdf_page_count(printer.outputFileName()), 1);
}

TEST_F(PrintTest, AFileThatIsNotARegularFileOrFillsTheDiskIsReportedNotPrinted)
{
    capture(numbered_leaves(3), 4);
    FIO_HOSTILE_FILES files(dir.path().toStdString(), 0);
    ASSERT_TRUE(files.made());
    auto print_to = [&](const std::string& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        MSG_TEST_SEAM seam;
        view->on_print(&printer);
        const std::vector<MSG_RECORD> posted = seam.get_posted();
        EXPECT_EQ(posted.size(), 1u) << path;
        return posted.empty() ? std::string() : posted[0].text;
    };
    // Qt opens the file itself, so only the name is checked before it.
    files.check_writer(print_to, "Cannot print: the printout cannot be written to '", false);
    // The disk fills up while Qt writes: reported, and no partial printout is left.
    const std::string path = dir.filePath(QStringLiteral("full.pdf")).toStdString();
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 512;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(3);
        }
        const std::string message = print_to(path);
        const std::string named = "Cannot print: the printout cannot be written to " + suite_file_quote(path, "'");
        _exit(message.rfind(named, 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(PrintTest, HeaderTitlesAndTypeLettersDoubledForHeads)
{
    capture(numbered_leaves(1), 10);
    KARV_RECORDING_PAINT_DEVICE device(800, 800);
    QPainter painter(&device);
    const QRect cell(10, 10, 60, 20);
    const struct {
        int code;
        const char* title;
    } titles[] = {{24, "Row"}, {0, "Type"}, {1, "Alias"}, {2, "Name"}};
    for (const auto& t : titles) {
        EXPECT_TRUE(view->print_column_header(t.code, cell, &painter, 0, 10)) << t.title;
    }
    EXPECT_FALSE(view->print_column_header(5, cell, &painter, 0, 10));
    EXPECT_EQ(device.texts(), (std::vector<QString>{"Row", "Type", "Alias", "Name"}));

    device.records().clear();
    const struct {
        int type;
        bool head;
        const char* letters;  // null: none
    } types[] = {
        {WEND_STYPE_INPUT, false, "I"},  {WEND_STYPE_OUTPUT, false, "O"},        {WEND_STYPE_BIDIR, false, "B"},
        {WEND_STYPE_MEMORY, false, "M"}, {WEND_STYPE_REGISTERED, false, "R"},    {WEND_STYPE_COMBINATORIAL, false, "C"},
        {WEND_STYPE_MACHINE, false, "S"}, {WEND_STYPE_INPUT, true, "II"},        {WEND_STYPE_MACHINE, true, "SS"},
        {WEND_STYPE_NONE, false, nullptr}, {WEND_STYPE_NONE, true, nullptr},     {2, false, nullptr},
    };
    for (const auto& t : types) {
        device.records().clear();
        EXPECT_EQ(view->print_node_type(t.type, t.head, cell, &painter), t.letters != nullptr) << t.type;
        const std::vector<QString> texts = device.texts();
        EXPECT_EQ(texts, t.letters ? std::vector<QString>{QString::fromLatin1(t.letters)} : std::vector<QString>{})
            << t.type << " " << t.head;
    }
}

namespace {
int count_colour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
        }
    }
    return count;
}

QImage blank()
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
}  // namespace

TEST_F(PrintTest, MissingSignalHatchesItsWaveformCell)
{
    // a connected, b not connected; the waveform of a is all low.
    WEND_DATA_LOG* log = capture({leaf(QStringLiteral("top|a")), leaf(QStringLiteral("top|b"))}, 10);
    log->set_connection_status(1, false);
    const QRect cell(QPoint(20, 5), QPoint(180, 30));
    const QRect inside(QPoint(22, 8), QPoint(178, 25));
    int black[2] = {};
    for (int node = 0; node < 2; ++node) {
        QImage image = blank();
        QPainter painter(&image);
        EXPECT_TRUE(view->print_cell(node + 3, 23, cell, &painter, 2, 8));
        painter.end();
        image.save(QDir::current().filePath(QStringLiteral("karv_view_print_hatch_%1.png").arg(node)));
        black[node] = count_colour(image, inside, qRgb(0, 0, 0));
    }
    EXPECT_EQ(black[0], 0) << "a low level is grey, and no capture edge lies on samples 2 to 8";
    EXPECT_GT(black[1], inside.width() * inside.height() / 8) << "hatched";
}

TEST_F(PrintTest, BusPrintsItsFirst128Members)
{
    // 130 members all high; the last two are not in the capture.
    std::vector<WEND_DATA_NODE> rows{group_row(QStringLiteral("top|bus"), true)};
    for (int i = 0; i < 130; ++i) {
        rows.push_back(leaf(QStringLiteral("top|b%1").arg(i), 1));
    }
    WEND_DATA_LOG* log = capture(rows, 4, [](int, int) { return true; });
    log->set_connection_status(128, false);
    log->set_connection_status(129, false);
    ASSERT_EQ(view->get_group_member_count(0), 130);
    KARV_RECORDING_PAINT_DEVICE device(800, 100);
    QPainter painter(&device);
    EXPECT_TRUE(view->print_cell(3, 23, QRect(0, 0, 780, 30), &painter, 0, 4));
    painter.end();
    const std::vector<QString> texts = device.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].count(QLatin1Char('F')), 32) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QLatin1Char('3'))) << "not 130 bits";
}

TEST_F(PrintTest, BitWaveformLevelsEdgesStubsAndCaptureEnds)
{
    capture({leaf(QStringLiteral("top|a"))}, 4);
    const QRect cell(QPoint(10, 0), QPoint(110, 20));  // 100 units: 25 per sample over 0..4
    const QRgb grey = MALQ_PEN(109).color().rgb();
    const QRgb black = qRgb(0, 0, 0);
    {
        const char bits[] = {0, 0, 1, 1};
        QImage image = blank();
        QPainter painter(&image);
        EXPECT_TRUE(view->print_bit_waveform(bits, cell, &painter, 0, 4));
        painter.end();
        image.save(QDir::current().filePath(QStringLiteral("karv_view_print_bits.png")));
        EXPECT_GT(count_colour(image, QRect(QPoint(12, 18), QPoint(58, 18)), grey), 20) << "low, one unit in";
        EXPECT_EQ(count_colour(image, QRect(QPoint(12, 1), QPoint(58, 1)), black), 0);
        EXPECT_GT(count_colour(image, QRect(QPoint(60, 2), QPoint(60, 17)), grey), 6) << "the edge at sample 2";
        EXPECT_EQ(count_colour(image, QRect(QPoint(61, 1), QPoint(108, 1)), black), 48) << "high";
        for (int x : {9, 10, 110, 111}) {
            EXPECT_EQ(count_colour(image, QRect(QPoint(x, 0), QPoint(x, 20)), black), 21) << "capture bounds at " << x;
        }
    }
    {
        // Samples 1 and 2 of 0 0 1 0: no capture bounds; the change after the page is a stub.
        const char bits[] = {0, 0, 1, 0};
        QImage image = blank();
        QPainter painter(&image);
        EXPECT_TRUE(view->print_bit_waveform(bits, cell, &painter, 1, 3));
        painter.end();
        EXPECT_EQ(count_colour(image, QRect(QPoint(9, 0), QPoint(10, 20)), black), 0);
        EXPECT_GT(count_colour(image, QRect(QPoint(11, 18), QPoint(59, 18)), grey), 20) << "from the left edge";
        EXPECT_EQ(count_colour(image, QRect(QPoint(61, 1), QPoint(109, 1)), black), 49);
        EXPECT_GT(count_colour(image, QRect(QPoint(110, 2), QPoint(110, 19)), grey), 6) << "stub past the low level";
        EXPECT_EQ(count_colour(image, QRect(QPoint(111, 0), QPoint(111, 20)), black), 0);
    }
}

TEST_F(PrintTest, BusWaveformCrossesAtChangesAndWritesValues)
{
    // Two members: values 0 0 3 3 (hex).
    capture({group_row(QStringLiteral("top|bus"), true), leaf(QStringLiteral("top|b1"), 1),
             leaf(QStringLiteral("top|b0"), 1)},
            4, [](int, int s) { return s >= 2; });
    const QRect cell(QPoint(10, 0), QPoint(110, 20));
    const QRgb blue = MALQ_COLOR(314).rgb();
    QImage image = blank();
    QPainter painter(&image);
    EXPECT_TRUE(view->print_cell(3, 23, cell, &painter, 0, 4));
    painter.end();
    image.save(QDir::current().filePath(QStringLiteral("karv_view_print_bus.png")));
    // Band lines at y 1 and 18, broken by the crossing around sample 2 (x 60, 6 units wide).
    EXPECT_EQ(count_colour(image, QRect(QPoint(12, 1), QPoint(56, 1)), blue), 45);
    EXPECT_EQ(count_colour(image, QRect(QPoint(12, 18), QPoint(56, 18)), blue), 45);
    EXPECT_EQ(count_colour(image, QRect(QPoint(59, 1), QPoint(61, 1)), blue), 0);
    EXPECT_GT(count_colour(image, QRect(QPoint(58, 8), QPoint(62, 11)), blue), 0) << "the crossing";
    EXPECT_EQ(count_colour(image, QRect(QPoint(64, 1), QPoint(108, 1)), blue), 45);

    KARV_RECORDING_PAINT_DEVICE device(200, 40);
    QPainter recorder(&device);
    view->print_cell(3, 23, cell, &recorder, 0, 4);
    recorder.end();
    const std::vector<QString> texts = device.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].startsWith(QLatin1Char('0')) && texts[1].startsWith(QLatin1Char('3')))
        << texts[0].toStdString() << " " << texts[1].toStdString();
}

TEST_F(PrintTest, SampleAndSegmentRulers)
{
    // Five segments of 8.
    WEND_DATA_LOG* log = capture({leaf(QStringLiteral("top|a"))}, 40);
    trigger->set_segmented_acquisition_mode(true);
    ASSERT_TRUE(trigger->is_segmented_acquisition_enabled());
    ASSERT_TRUE(trigger->set_segment_size(8));
    ASSERT_TRUE(log->set_data_segment_size(8));
    const QRect cell(QPoint(10, 0), QPoint(410, 30));  // 10 units per sample over 0..40
    const QRgb black = qRgb(0, 0, 0);
    auto ruler = [&](bool segment, const char* name) {
        QImage image(420, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_TRUE(view->print_sample_ruler(cell, &painter, 0, 40, segment));
        painter.end();
        image.save(QDir::current().filePath(QStringLiteral("karv_view_print_%1.png").arg(QLatin1String(name))));
        return image;
    };
    auto tick_at = [](const QImage& image, int x) { return (image.pixel(x, 29) & 0xffffff) == 0; };
    auto tick_length = [&](const QImage& image, int x) {
        int length = 0;
        while (length < 10 && (image.pixel(x, 29 - length) & 0xffffff) == (black & 0xffffff)) {
            ++length;
        }
        return length;
    };
    QImage measure(420, 40, QImage::Format_RGB32);
    QPainter measuring(&measure);
    const int interval = view->get_print_ruler_tick_interval(&measuring, QRect(QPoint(10, 0), QPoint(409, 29)), 0, 40);
    measuring.end();
    ASSERT_TRUE(interval == 4 || interval == 8) << interval;

    QImage image = ruler(false, "sample_ruler");
    for (int s = 0; s <= 39; ++s) {
        EXPECT_EQ(tick_length(image, 10 + 10 * s), s % interval == 0 ? 5 : s % (interval / 2) == 0 ? 3 : 2) << s;
        EXPECT_FALSE(tick_at(image, 15 + 10 * s)) << s;
    }
    image = ruler(true, "segment_ruler");
    for (int s = 0; s <= 39; ++s) {
        EXPECT_EQ(tick_at(image, 10 + 10 * s), s % 8 == 0) << s;
    }

    // Labels: offsets from each segment's trigger, and on the segment ruler the segment's
    // number, as the Data tab writes them.
    for (int segment = 0; segment < 5; ++segment) {
        ASSERT_TRUE(log->set_data_trigger_position(2, segment));
    }
    KARV_RECORDING_PAINT_DEVICE device(420, 40);
    QPainter painter(&device);
    view->print_sample_ruler(cell, &painter, 0, 39, false);
    std::vector<QString> labels;
    for (int s = 0; s <= 39; s += interval) {
        labels.push_back(QString::number(s % 8 - 2));
    }
    EXPECT_EQ(device.texts(), labels);
    device.records().clear();
    view->print_sample_ruler(cell, &painter, 0, 39, true);
    labels.clear();
    for (int s = 0; s <= 39; s += 8) {
        labels.push_back(QString::number(s / 8));
    }
    EXPECT_EQ(device.texts(), labels);
    // Up to the end position, as the last page reaches it: that position is no sample, so
    // both rulers end at the last segment and its samples.
    for (const bool segment_ruler : {true, false}) {
        device.records().clear();
        view->print_sample_ruler(cell, &painter, 0, 40, segment_ruler);
        labels.clear();
        for (int s = 0; s < 40; s += segment_ruler ? 8 : interval) {
            labels.push_back(QString::number(segment_ruler ? s / 8 : s % 8 - 2));
        }
        EXPECT_EQ(device.texts(), labels) << (segment_ruler ? "segment ruler" : "sample ruler");
    }

    // Without segments the offsets count from the one trigger, up to the last sample.
    trigger->set_segmented_acquisition_mode(false);
    ASSERT_TRUE(log->set_data_segment_size(40));
    ASSERT_TRUE(log->set_data_trigger_position(8));
    device.records().clear();
    view->print_sample_ruler(cell, &painter, 0, 40, false);
    labels.clear();
    for (int s = 0; s < 40; s += interval) {
        labels.push_back(QString::number(s - 8));
    }
    EXPECT_EQ(device.texts(), labels);
    painter.end();
}

namespace {
// The whole numbers of one printed page with where they stand, as poppler's boxes give them.
struct PRINTED_NUMBER {
    double x;
    double y;
    QString text;
};

std::vector<PRINTED_NUMBER> printed_numbers(const QString& path, int page)
{
    const QString boxes = karv_run_pdf_tool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\"[^>]*>(-?\\d+)</word>"));
    std::vector<PRINTED_NUMBER> out;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out.push_back({match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3)});
    }
    return out;
}

// Whether every text of printed is found in column in its order, from *from on; *from moves to
// where the first one was found.
bool in_order_within(const QStringList& printed, const QStringList& column, int* from)
{
    int at = *from;
    bool first = true;
    for (const QString& text : printed) {
        while (at < column.size() && column[at] != text) {
            ++at;
        }
        if (at == column.size()) {
            return false;
        }
        if (first) {
            *from = at;
            first = false;
        }
    }
    return true;
}
}  // namespace

namespace {
// The texts the painter draws whose middle lies in the rectangle, left to right.
QStringList texts_within(const std::vector<KARV_PAINT_RECORD>& records, const QRect& rect)
{
    std::vector<const KARV_PAINT_RECORD*> within;
    for (const KARV_PAINT_RECORD& r : records) {
        if (r.kind == KARV_PAINT_RECORD::TEXT && rect.contains(r.rect.center().toPoint())) {
            within.push_back(&r);
        }
    }
    std::sort(within.begin(), within.end(),
              [](const KARV_PAINT_RECORD* a, const KARV_PAINT_RECORD* b) { return a->rect.left() < b->rect.left(); });
    QStringList out;
    for (const KARV_PAINT_RECORD* r : within) {
        out << r->text;
    }
    return out;
}
}  // namespace

// A capture reads as it was taken: four segments of 256 with the trigger at the start, centre
// and end of each, and a storage-qualified capture whose stretches are no segments; each as
// taken, after segmented acquisition was switched for the next run, and after the depth was
// changed too. The Data tab's rulers (the Value column's at every sample, the waveform
// column's over the whole capture), the master time bar's labels, the printout and the list
// file all read each sample's segment (or stretch) and its offset from its segment's trigger
// as the test's own record of the capture says; no label names the end position past the
// last sample.
TEST_F(PrintTest, PrintedRulersReadAsTheListFile)
{
    constexpr int SAMPLES = 1024;
    constexpr int SEGMENT = 256;
    const std::vector<int> gaps = {200, 500, 900};
    struct CASE {
        const char* name;
        int segments;
        int trigger;
    };
    const CASE cases[] = {{"start", 4, 0}, {"center", 4, 128}, {"end", 4, 255}, {"qualified", 1, 300}};
    struct AFTER {
        const char* name;
        bool switched;      // segmented acquisition turned the other way
        const char* depth;  // a new sample depth; null: unchanged
    };
    const AFTER afters[] = {{"as taken", false, nullptr}, {"switched", true, nullptr}, {"switched, depth 512", true, "512"}};
    for (const CASE& c : cases) {
        const bool segmented = c.segments > 1;
        // The record: each sample's segment (or stretch after a gap) and its offset from its
        // segment's trigger.
        QStringList segment_column;
        QStringList sample_column;
        QStringList list_column;
        for (int s = 0; s < SAMPLES; ++s) {
            const int stretch = static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [&](int g) { return g <= s; }));
            segment_column << QString::number(segmented ? s / SEGMENT : stretch);
            sample_column << QString::number(segmented ? s % SEGMENT - c.trigger : s - c.trigger);
            list_column << (segmented ? QStringLiteral("%1/%2").arg(s / SEGMENT).arg(s % SEGMENT) : sample_column.last());
        }
        const QString last_segment = segment_column.last();
        std::vector<QStringList> printed_as_taken;
        for (const AFTER& a : afters) {
            SCOPED_TRACE(std::string(c.name) + ", " + a.name);
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(c.name)).arg(&a - afters);
            WEND_DATA_LOG* log = capture({leaf(QStringLiteral("top|a"))}, SAMPLES, [](int, int s) { return s % 7 < 3; });
            trigger->set_segmented_acquisition_mode(segmented);
            ASSERT_EQ(trigger->is_segmented_acquisition_enabled(), segmented);
            if (segmented) {
                trigger->set_segment_size(SEGMENT);
                ASSERT_EQ(trigger->get_segment_size(), SEGMENT);
                ASSERT_TRUE(log->set_data_segment_size(SEGMENT));
                for (int segment = 0; segment < c.segments; ++segment) {
                    ASSERT_TRUE(log->set_data_trigger_position(c.trigger, segment));
                }
            } else {
                ASSERT_TRUE(log->set_data_trigger_position(c.trigger));
                log->set_gap_breaks(gaps);
            }
            // The next run's settings, as the configuration panel sets them.
            if (a.switched) {
                manager->set_segmented_acquisition_mode(!segmented);
                ASSERT_EQ(trigger->is_segmented_acquisition_enabled(), !segmented);
                if (!segmented) {
                    manager->set_number_of_segments(QStringLiteral("4"));
                }
            }
            if (a.depth != nullptr) {
                manager->set_sample_depth(QString::fromLatin1(a.depth));
                ASSERT_EQ(set->get_sample_depth(), QString::fromLatin1(a.depth).toInt());
            }
            view->resizeEvent(nullptr);
            ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_fit_in_window", Qt::DirectConnection));
            ASSERT_GT(view->get_row_height(1), 0) << "segments and stretches have their ruler";
            ASSERT_GT(view->get_row_height(2), 0);

            // The list file.
            const QString list = dir.filePath(name + QStringLiteral(".txt"));
            ASSERT_TRUE(KARV_VIEW::write_list_file(view, list));
            EXPECT_EQ(karv_list_file_labels(list), list_column);

            // The Value column's rulers and the master time bar at every sample.
            {
                KARV_VALUE_RULER_READER reader(view);
                ASSERT_TRUE(reader.ready());
                int wrong = 0;
                for (int s = 0; s < SAMPLES && wrong < 5; ++s) {
                    const QStringList read = reader.at(s);
                    const QStringList expected = {segment_column[s], sample_column[s], segment_column[s], sample_column[s]};
                    if (read != expected) {
                        ++wrong;
                        ADD_FAILURE() << "sample " << s << " reads " << read.join(QLatin1Char(' ')).toStdString()
                                      << " on the rulers and the time bar, not "
                                      << expected.join(QLatin1Char(' ')).toStdString();
                    }
                }
            }
            ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_fit_in_window", Qt::DirectConnection));

            // The waveform column's rulers over the whole capture, up to its end position.
            ASSERT_EQ(view->get_last_visible_sample(), SAMPLES);
            KARV_RECORDING_PAINT_DEVICE whole(view->width(), view->height());
            QPainter whole_painter(&whole);
            view->paint(&whole_painter, view->rect());
            whole_painter.end();
            QRect wave_rulers[3];
            ASSERT_TRUE(view->get_cell_rect(1, 23, &wave_rulers[1]) && view->get_cell_rect(2, 23, &wave_rulers[2]));
            const QStringList segment_labels = texts_within(whole.records(), wave_rulers[1]);
            const QStringList sample_labels = texts_within(whole.records(), wave_rulers[2]);
            int from = 0;
            EXPECT_TRUE(in_order_within(segment_labels, segment_column, &from)) << segment_labels.join(QLatin1Char(' ')).toStdString();
            from = 0;
            EXPECT_TRUE(in_order_within(sample_labels, sample_column, &from)) << sample_labels.join(QLatin1Char(' ')).toStdString();
            ASSERT_FALSE(segment_labels.isEmpty());
            EXPECT_EQ(segment_labels.last(), last_segment) << segment_labels.join(QLatin1Char(' ')).toStdString();

            // The printout, page by page.
            const QString path = print(name.toLatin1().constData());
            const int pages = karv_pdf_page_count(path);
            ASSERT_GT(pages, 4);
            std::vector<std::vector<PRINTED_NUMBER>> numbers;
            std::set<double> heights;
            for (int page = 1; page <= pages; ++page) {
                numbers.push_back(printed_numbers(path, page));
                for (const PRINTED_NUMBER& n : numbers.back()) {
                    heights.insert(n.y);
                }
            }
            // Rulers above the row numbers: the segment ruler over the sample ruler.
            ASSERT_GE(heights.size(), segmented ? 3u : 2u);
            const double segment_y = *heights.begin();
            const double sample_y = segmented ? *std::next(heights.begin()) : segment_y;
            int segment_from = 0;
            int sample_from = 0;
            std::vector<QStringList> printed;
            for (int page = 1; page <= pages; ++page) {
                std::vector<PRINTED_NUMBER> row = numbers[static_cast<size_t>(page - 1)];
                std::sort(row.begin(), row.end(),
                          [](const PRINTED_NUMBER& a, const PRINTED_NUMBER& b) { return a.x < b.x; });
                QStringList segment_texts;
                QStringList sample_texts;
                for (const PRINTED_NUMBER& n : row) {
                    if (segmented && n.y == segment_y) {
                        segment_texts << n.text;
                    } else if (n.y == sample_y) {
                        sample_texts << n.text;
                    }
                }
                const std::string shown = (segment_texts.join(QLatin1Char(' ')) + QStringLiteral(" | ") +
                                           sample_texts.join(QLatin1Char(' ')))
                                              .toStdString();
                printed.push_back(segment_texts + QStringList{QStringLiteral("|")} + sample_texts);
                EXPECT_FALSE(sample_texts.isEmpty()) << "page " << page;
                EXPECT_TRUE(in_order_within(sample_texts, sample_column, &sample_from)) << "page " << page << ": " << shown;
                if (segmented) {
                    EXPECT_TRUE(in_order_within(segment_texts, segment_column, &segment_from))
                        << "page " << page << ": " << shown;
                    // The last page's last segment label is the capture's last segment.
                    if (page == pages) {
                        ASSERT_FALSE(segment_texts.isEmpty());
                        EXPECT_EQ(segment_texts.last(), last_segment) << shown;
                    }
                }
            }
            // Whatever the settings say now, the same pages.
            if (printed_as_taken.empty()) {
                printed_as_taken = printed;
            } else {
                EXPECT_EQ(printed, printed_as_taken);
            }
        }
    }
}

namespace {
// One word of a printed page as poppler places it, in points from the page's top left.
struct PRINTED_WORD {
    QRectF box;
    QString text;
};

// The words of every page of a printout, page by page.
std::vector<std::vector<PRINTED_WORD>> printed_words(const QString& path)
{
    const QString boxes =
        karv_run_pdf_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    std::vector<std::vector<PRINTED_WORD>> pages;
    for (auto it = item.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0) == QLatin1String("<page ")) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty()) {
            continue;
        }
        QString text = match.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        pages.back().push_back({QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                       QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())),
                                text});
    }
    return pages;
}

// One page (from 1) drawn in gray at dpi without smoothing, so that lines and letters keep
// hard edges; stem names the picture in the printout's folder. Null (and a test failure) when
// it cannot be drawn.
QImage printed_page(const QString& path, int page, const QString& stem, int dpi)
{
    const QString prefix = QFileInfo(path).dir().filePath(stem);
    karv_run_pdf_tool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-gray"), QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                       QStringLiteral("no"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                       QString::number(page), QStringLiteral("-l"), QString::number(page),
                       QStringLiteral("-singlefile"), path, prefix});
    const QImage image = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) {
        ADD_FAILURE() << "no picture of page " << page << " of " << path.toStdString();
    }
    return image;
}

// The frame lines of a printed page, in points: horizontal lines dark across the whole table
// (a waveform never reaches the row numbers), and vertical lines dark from the header's top
// line to its bottom one (ticks and letters are shorter).
struct PRINTED_GRID {
    std::vector<double> rows;     // y of each horizontal line, top first
    std::vector<double> columns;  // x of each column border, left first
    std::vector<double> split;    // y of a line across the waveform's header cell alone
};

PRINTED_GRID printed_grid(const QString& path, int page, const QString& stem)
{
    constexpr int DPI = 144;
    const QImage gray = printed_page(path, page, stem, DPI);
    PRINTED_GRID grid;
    if (gray.isNull()) {
        return grid;
    }
    auto dark = [&](int x, int y) { return gray.constScanLine(y)[x] < 100; };
    // The table's extent: the dark pixels' bounding columns on the page.
    int left = gray.width();
    int right = -1;
    for (int y = 0; y < gray.height(); ++y) {
        for (int x = 0; x < gray.width(); ++x) {
            if (dark(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const double points = 72.0 / DPI;
    std::vector<int> line_rows;
    for (int y = 0; y < gray.height() && right > left; ++y) {
        int count = 0;
        for (int x = left; x <= right; ++x) {
            count += dark(x, y) ? 1 : 0;
        }
        if (count >= (right - left + 1) * 97 / 100) {
            line_rows.push_back(y);
        }
    }
    // A line a few pixels thick is one line, at its middle.
    auto merge = [&](const std::vector<int>& at) {
        std::vector<double> out;
        for (size_t i = 0; i < at.size();) {
            size_t j = i;
            while (j + 1 < at.size() && at[j + 1] == at[j] + 1) {
                ++j;
            }
            out.push_back((at[i] + at[j] + 1) / 2.0 * points);
            i = j + 1;
        }
        return out;
    };
    grid.rows = merge(line_rows);
    if (grid.rows.size() < 2) {
        ADD_FAILURE() << "no header row on page " << page;
        return grid;
    }
    // Column borders run the header row's height, between its first two lines.
    const int top = static_cast<int>(grid.rows[0] / points) + 2;
    const int bottom = static_cast<int>(grid.rows[1] / points) - 2;
    std::vector<int> line_columns;
    for (int x = left; x <= right; ++x) {
        bool whole = bottom > top;
        for (int y = top; y <= bottom && whole; ++y) {
            whole = dark(x, y);
        }
        if (whole) {
            line_columns.push_back(x);
        }
    }
    grid.columns = merge(line_columns);
    // A line across the waveform's header cell alone splits it.
    if (grid.columns.size() >= 2) {
        const int wave_left = static_cast<int>(grid.columns[grid.columns.size() - 2] / points) + 2;
        const int wave_right = static_cast<int>(grid.columns.back() / points) - 2;
        std::vector<int> middle;
        for (int y = top; y <= bottom && wave_right > wave_left; ++y) {
            int count = 0;
            for (int x = wave_left; x <= wave_right; ++x) {
                count += dark(x, y) ? 1 : 0;
            }
            if (count >= (wave_right - wave_left + 1) * 97 / 100) {
                middle.push_back(y);
            }
        }
        grid.split = merge(middle);
    }
    return grid;
}

bool boxes_overlap(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Whether a line at that place runs through the open range.
bool crosses(double line, double from, double to)
{
    return line > from && line < to;
}
}  // namespace

// Segmented (4 x 256, 8 x 128) and continuous captures of 37 rows, a group named in 120
// characters with an alias of 120, printed on A4, Letter and A3, portrait and landscape, the
// first five pages (of 64 samples) each: read back with poppler, no two words' boxes overlap, no
// frame line runs through a word, the segment ruler's labels stand in the upper half of the
// header and the sample ruler's in the lower half (or the one ruler's in the whole cell), each
// its own (the capture's segments and offsets from each segment's trigger, in order); the
// first band holds all five columns, the waveform at least half the page's waveform width,
// the alias cut with "…" and the group's name printed from its end; Qt warns of nothing.
TEST_F(PrintTest, RulersAndTextColumnsFitTheirCellsOnEveryPaper)
{
    constexpr int SAMPLES = 1024;
    // 64 samples a page: five pages reach past the segment starts at 128 and 256.
    constexpr int COLUMNS_PER_PAGE = 64;
    constexpr int PAGES = 5;
    const QString group_name = QStringLiteral("top|") + QString(112, QLatin1Char('g')) + QStringLiteral("_end");
    const QString alias = QStringLiteral("alias") + QString(115, QLatin1Char('a'));
    ASSERT_EQ(group_name.size(), 120);
    ASSERT_EQ(alias.size(), 120);
    std::vector<WEND_DATA_NODE> rows{group_row(group_name, true), leaf(QStringLiteral("top|m0"), 1),
                                     leaf(QStringLiteral("top|m1"), 1)};
    rows[0].has_alias = true;
    rows[0].alias = alias.toStdString();
    for (const WEND_DATA_NODE& node : numbered_leaves(34)) {
        rows.push_back(node);
    }
    const struct CAPTURE {
        const char* name;
        int segment;  // 0: continuous
        int trigger;  // in each segment, or of the capture
    } captures[] = {{"4x256", 256, 128}, {"8x128", 128, 16}, {"continuous", 0, 300}};
    const struct PAPER {
        const char* name;
        QPageSize::PageSizeId size;
    } papers[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}, {"A3", QPageSize::A3}};
    struct WARNINGS {
        static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
        {
            if (type != QtDebugMsg && type != QtInfoMsg) {
                texts() << message;
            }
        }
        static QStringList& texts()
        {
            static QStringList list;
            return list;
        }
    };
    int overlaps = 0;
    int words_checked = 0;
    for (const CAPTURE& c : captures) {
        WEND_DATA_LOG* log = capture(rows, SAMPLES, [](int w, int s) { return (s + w) % 2 == 1; });
        QStringList segment_column;
        QStringList sample_column;
        for (int s = 0; s < SAMPLES; ++s) {
            segment_column << QString::number(c.segment > 0 ? s / c.segment : 0);
            sample_column << QString::number(c.segment > 0 ? s % c.segment - c.trigger : s - c.trigger);
        }
        ASSERT_NO_FATAL_FAILURE(place_trigger(log, SAMPLES, c.segment, c.trigger));
        KARV_PRINT_OPTIONS options;
        options.columns_per_page = COLUMNS_PER_PAGE;
        manager->set_column_pp(COLUMNS_PER_PAGE);
        const KARV_PRINT_LAYOUT layout(static_cast<int>(rows.size()), SAMPLES, options);
        for (const PAPER& paper : papers) {
            for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
                const QString name = QStringLiteral("fit_%1_%2_%3")
                                         .arg(QLatin1String(c.name), QLatin1String(paper.name))
                                         .arg(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
                SCOPED_TRACE(name.toStdString());
                const QString path = dir.filePath(name + QStringLiteral(".pdf"));
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setPageSize(QPageSize(paper.size));
                printer.setPageOrientation(orientation);
                // The first row band's first pages: the first column band and later ones
                // across segment starts.
                printer.setFromTo(1, PAGES);
                WARNINGS::texts().clear();
                const QtMessageHandler previous = qInstallMessageHandler(&WARNINGS::handler);
                view->on_print(&printer);
                qInstallMessageHandler(previous);
                EXPECT_EQ(WARNINGS::texts(), QStringList{});

                const std::vector<std::vector<PRINTED_WORD>> pages = printed_words(path);
                int segment_pages = 0;
                ASSERT_EQ(static_cast<int>(pages.size()), PAGES);
                const PRINTED_GRID first_grid = printed_grid(path, 1, name + QStringLiteral("_1"));
                const PRINTED_GRID later_grid = printed_grid(path, 2, name + QStringLiteral("_2"));
                if (paper.size == QPageSize::A4 && orientation == QPageLayout::Portrait) {
                    karv_keep_pdf_review(path, QStringLiteral("karv_view_print_") + name);
                }
                // The header: split at its middle for a segmented capture.
                for (const PRINTED_GRID* grid : {&first_grid, &later_grid}) {
                    ASSERT_GE(grid->rows.size(), 3u);
                    ASSERT_EQ(grid->split.size(), c.segment > 0 ? 1u : 0u);
                    ASSERT_EQ(grid->columns.size(), grid == &first_grid ? 6u : 3u)
                        << "the first band: Row, Type, Alias, Name and waveform; later bands: Row and waveform";
                    for (size_t k = 1; k < grid->columns.size(); ++k) {
                        EXPECT_GT(grid->columns[k] - grid->columns[k - 1], 1.0) << "column " << k;
                    }
                }
                // At least half the later bands' waveform width.
                const double later_wave = later_grid.columns[2] - later_grid.columns[1];
                EXPECT_GE(first_grid.columns[5] - first_grid.columns[4], later_wave / 2 - 1.0);

                for (size_t p = 0; p < pages.size(); ++p) {
                    const std::vector<PRINTED_WORD>& words = pages[p];
                    const PRINTED_GRID& grid = p == 0 ? first_grid : later_grid;
                    const std::string where = "page " + std::to_string(p + 1);
                    for (size_t i = 0; i < words.size(); ++i) {
                        for (size_t j = i + 1; j < words.size(); ++j) {
                            if (boxes_overlap(words[i].box, words[j].box)) {
                                ++overlaps;
                                ADD_FAILURE() << where << ": " << words[i].text.toStdString() << " over "
                                              << words[j].text.toStdString();
                            }
                        }
                        const QRectF& box = words[i].box;
                        ++words_checked;
                        EXPECT_TRUE(box.top() > grid.rows.front() && box.bottom() < grid.rows.back() &&
                                    box.left() > grid.columns.front() && box.right() < grid.columns.back())
                            << where << ": " << words[i].text.toStdString() << " outside the table";
                        std::vector<double> lines = grid.rows;
                        if (box.left() > grid.columns[grid.columns.size() - 2]) {
                            lines.insert(lines.end(), grid.split.begin(), grid.split.end());
                        }
                        for (double y : lines) {
                            EXPECT_FALSE(crosses(y, box.top(), box.bottom()))
                                << where << ": a line through " << words[i].text.toStdString();
                        }
                        for (double x : grid.columns) {
                            EXPECT_FALSE(crosses(x, box.left(), box.right()))
                                << where << ": a line through " << words[i].text.toStdString();
                        }
                    }
                    // The rulers' labels by the header's halves, left to right.
                    std::vector<PRINTED_WORD> header;
                    for (const PRINTED_WORD& w : words) {
                        if (w.box.bottom() < grid.rows[1] && w.box.left() > grid.columns[grid.columns.size() - 2]) {
                            header.push_back(w);
                        }
                    }
                    std::sort(header.begin(), header.end(),
                              [](const PRINTED_WORD& a, const PRINTED_WORD& b) { return a.box.left() < b.box.left(); });
                    QStringList segment_labels;
                    QStringList sample_labels;
                    for (const PRINTED_WORD& w : header) {
                        (c.segment > 0 && w.box.bottom() < grid.split[0] ? segment_labels : sample_labels) << w.text;
                    }
                    // The page's samples and the next page's first, whose tick ends the ruler.
                    const int first = layout.first_sample(static_cast<int>(p));
                    const int end = layout.end_sample(static_cast<int>(p));
                    const QStringList page_samples = sample_column.mid(first, end + 1 - first);
                    const QStringList page_segments = segment_column.mid(first, end + 1 - first);
                    int from = 0;
                    EXPECT_GE(sample_labels.size(), 2) << where;
                    EXPECT_TRUE(in_order_within(sample_labels, page_samples, &from))
                        << where << ": " << sample_labels.join(QLatin1Char(' ')).toStdString();
                    if (c.segment > 0) {
                        from = 0;
                        segment_pages += segment_labels.isEmpty() ? 0 : 1;
                        EXPECT_TRUE(in_order_within(segment_labels, page_segments, &from))
                            << where << ": " << segment_labels.join(QLatin1Char(' ')).toStdString();
                    } else {
                        EXPECT_EQ(segment_labels, QStringList{}) << where;
                    }
                }

                // Every segment's start is labelled on the page that holds it.
                if (c.segment > 0) {
                    EXPECT_GE(segment_pages, (PAGES * COLUMNS_PER_PAGE - 1) / c.segment + 1) << "pages with a segment label";
                }
                // The first band's titles in their columns, the alias cut at its end and the
                // group's name printed from its end.
                const std::vector<PRINTED_WORD>& first_page = pages.front();
                const char* titles[] = {"Row", "Type", "Alias", "Name"};
                for (size_t k = 0; k < 4; ++k) {
                    const auto title = std::find_if(first_page.begin(), first_page.end(), [&](const PRINTED_WORD& w) {
                        return w.text == QLatin1String(titles[k]);
                    });
                    ASSERT_NE(title, first_page.end()) << titles[k];
                    EXPECT_TRUE(title->box.left() > first_grid.columns[k] && title->box.right() < first_grid.columns[k + 1])
                        << titles[k];
                }
                const QChar ellipsis(0x2026);
                const bool alias_cut = std::any_of(first_page.begin(), first_page.end(), [&](const PRINTED_WORD& w) {
                    return w.text.size() > 5 && w.text.endsWith(ellipsis) && alias.startsWith(w.text.chopped(1));
                });
                EXPECT_TRUE(alias_cut) << "the alias cut with an ellipsis";
                const bool name_from_end = std::any_of(first_page.begin(), first_page.end(), [&](const PRINTED_WORD& w) {
                    return w.text.size() > 5 && w.text.startsWith(ellipsis) && group_name.endsWith(w.text.mid(1)) &&
                           w.text.endsWith(QLatin1String("g_end"));
                });
                EXPECT_TRUE(name_from_end) << "the group's name from its end";
            }
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(words_checked, 0);
    std::cout << "[ printed ] " << words_checked << " words, " << overlaps << " overlapping" << std::endl;
}

namespace {
// The words of a rendered page whose ink a line or tick joins: every dark pixel joined to
// the dark pixels of the middle half of a word's box (its letters' ink; a box's top and
// bottom may reach a cell's lines) stays within the box, but for a pixel or two of a glyph's
// overhang, and a number's (a ruler's label, a row's, a bus value), whose characters have no
// descenders, above its baseline; one that runs out is a line or tick through the word.
// baseline: where the baseline lies in a box of the printed font, from its top (its ascent
// over its ascent and descent).
QStringList words_crossed(const QString& path, int page, const std::vector<PRINTED_WORD>& words, const QString& stem,
                          double baseline)
{
    static const QRegularExpression number(QStringLiteral("^[-/0-9A-Fh]+$"));
    constexpr int DPI = 216;
    constexpr int SLACK = 2;
    const QImage image = printed_page(path, page, stem, DPI);
    if (image.isNull()) {
        return {};
    }
    auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.constScanLine(y)[x] < 100;
    };
    QStringList crossed;
    for (const PRINTED_WORD& word : words) {
        const QRectF box(word.box.topLeft() * DPI / 72.0, word.box.bottomRight() * DPI / 72.0);
        const QRect inside(QPoint(static_cast<int>(std::ceil(box.left())), static_cast<int>(std::ceil(box.top()))),
                           QPoint(static_cast<int>(box.right()), static_cast<int>(box.bottom())));
        QRect allowed = inside.adjusted(-SLACK, -SLACK, SLACK, SLACK);
        if (number.match(word.text).hasMatch()) {
            allowed.setBottom(static_cast<int>(std::floor(box.top() + box.height() * baseline)) + SLACK);
        }
        const QRect middle = inside.adjusted(1, inside.height() / 4, -1, -inside.height() / 4);
        std::set<std::pair<int, int>> seen;
        std::vector<QPoint> todo;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                if (dark(x, y) && seen.insert({x, y}).second) {
                    todo.emplace_back(x, y);
                }
            }
        }
        bool out = false;
        while (!todo.empty() && !out) {
            const QPoint p = todo.back();
            todo.pop_back();
            out = !allowed.contains(p);
            for (const QPoint& step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint next = p + step;
                if (dark(next.x(), next.y()) && seen.insert({next.x(), next.y()}).second) {
                    todo.push_back(next);
                }
            }
        }
        if (out) {
            crossed << word.text;
        }
    }
    return crossed;
}
}  // namespace

// Printouts at 9, 13 and 20 points, 35 and 60 rows a page and fitted to one page tall (73 rows
// of 10 units), of a segmented and a continuous capture, read back with poppler: no two words'
// boxes overlap on any page, every page of the first column band names its rows as the session
// holds them (no underscore or descender lost under a row's line), the Alias column's title is
// whole, and on the pictures of the first two pages no line or tick runs into a word's ink.
TEST_F(PrintTest, EveryPrintoutReadsWholeAtAnyFontAndRowsAPage)
{
    constexpr int SAMPLES = 256;
    constexpr int COLUMNS_PER_PAGE = 64;
    std::vector<WEND_DATA_NODE> rows{group_row(QStringLiteral("cpu|W_iw"), true)};
    rows[0].has_alias = true;
    rows[0].alias = "iw_jq";
    for (int i = 0; i < 4; ++i) {
        rows.push_back(leaf(QStringLiteral("cpu|W_iw[%1]").arg(i), 1));
    }
    for (int i = 0; rows.size() < 73; ++i) {
        rows.push_back(leaf(QStringLiteral("top|sig_%1_gqy").arg(i, 2, 10, QLatin1Char('0'))));
    }
    QStringList names;
    for (const WEND_DATA_NODE& node : rows) {
        names << QString::fromStdString(node.name);
    }
    const struct CAPTURE {
        const char* name;
        int segment;  // 0: continuous
        int trigger;
    } captures[] = {{"4x64", 64, 16}, {"continuous", 0, 100}};
    const struct ROWS {
        const char* name;
        int rows_per_page;  // 0: fitted to one page tall
    } pagings[] = {{"35 rows", 35}, {"60 rows", 60}, {"1 page tall", 0}};
    for (const CAPTURE& c : captures) {
        WEND_DATA_LOG* log = capture(rows, SAMPLES, [](int w, int s) { return (s / 3 + w) % 2 == 1; });
        ASSERT_NO_FATAL_FAILURE(place_trigger(log, SAMPLES, c.segment, c.trigger));
        for (const int points : {9, 13, 20}) {
            const KARV_APPLICATION_FONT font(points);
            for (const ROWS& paging : pagings) {
                const std::string what =
                    std::to_string(points) + " pt, " + paging.name + ", " + c.name;
                SCOPED_TRACE(what);
                KARV_PRINT_OPTIONS options;
                options.rows_per_page = paging.rows_per_page;
                options.columns_per_page = COLUMNS_PER_PAGE;
                options.fit_type = paging.rows_per_page == 0 ? 1 : 0;
                options.pages_wide = SAMPLES / COLUMNS_PER_PAGE;
                manager->set_row_pp(options.rows_per_page);
                manager->set_column_pp(options.columns_per_page);
                manager->set_page_fit_type(options.fit_type);
                manager->set_pages_wide(options.pages_wide);
                manager->set_pages_tall(1);
                const KARV_PRINT_LAYOUT layout(static_cast<int>(rows.size()), SAMPLES, options);
                const QString name = QStringLiteral("rows_%1_%2_%3")
                                         .arg(points)
                                         .arg(paging.rows_per_page)
                                         .arg(QLatin1String(c.name));
                const QString path = print(name.toLatin1().constData());
                const std::vector<std::vector<PRINTED_WORD>> pages = printed_words(path);
                ASSERT_EQ(static_cast<int>(pages.size()), layout.page_count());
                int overlaps = 0;
                int words = 0;
                for (size_t p = 0; p < pages.size(); ++p) {
                    const std::vector<PRINTED_WORD>& page = pages[p];
                    words += static_cast<int>(page.size());
                    // The bus reads 1010b (bits 1 and 3 high) for three samples in every six,
                    // a run that holds its value at 9 points: a page that shows its row prints
                    // that value however low the row.
                    if (points == 9 && layout.rows_before(static_cast<int>(p)) == 0) {
                        const QRegularExpression ten(QStringLiteral("^(A|Ah|0xA|1010b?)$"));
                        EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                                [&ten](const PRINTED_WORD& w) { return ten.match(w.text).hasMatch(); }))
                            << "a value of the bus cpu|W_iw, page " << p + 1;
                    }
                    for (size_t i = 0; i < page.size(); ++i) {
                        for (size_t j = i + 1; j < page.size(); ++j) {
                            if (boxes_overlap(page[i].box, page[j].box)) {
                                ++overlaps;
                                if (overlaps <= 3) {
                                    ADD_FAILURE() << "page " << p + 1 << ": " << page[i].text.toStdString() << " over "
                                                  << page[j].text.toStdString();
                                }
                            }
                        }
                    }
                    if (layout.column_band(static_cast<int>(p)) != 0) {
                        continue;
                    }
                    // The band's names, top to bottom, each one word as the session holds it.
                    std::vector<PRINTED_WORD> named;
                    std::copy_if(page.begin(), page.end(), std::back_inserter(named),
                                 [](const PRINTED_WORD& w) { return w.text.contains(QLatin1Char('|')); });
                    std::sort(named.begin(), named.end(),
                              [](const PRINTED_WORD& a, const PRINTED_WORD& b) { return a.box.top() < b.box.top(); });
                    QStringList printed;
                    for (const PRINTED_WORD& w : named) {
                        printed << w.text;
                    }
                    EXPECT_EQ(printed, names.mid(layout.rows_before(static_cast<int>(p)), layout.rows_per_page()))
                        << "page " << p + 1;
                    EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                            [](const PRINTED_WORD& w) { return w.text == QLatin1String("Alias"); }))
                        << "the Alias column's title whole, page " << p + 1;
                }
                const QFontMetricsF page_font(QApplication::font());
                const double baseline = page_font.ascent() / (page_font.ascent() + page_font.descent());
                int crossed = 0;
                for (int p = 1; p <= 2; ++p) {
                    const QStringList through =
                        words_crossed(path, p, pages[static_cast<size_t>(p - 1)], name + QString::number(p), baseline);
                    crossed += static_cast<int>(through.size());
                    EXPECT_EQ(through.join(QLatin1Char(' ')).toStdString(), "") << "lines through words on page " << p;
                }
                karv_keep_pdf_review(path, QStringLiteral("karv_view_print_") + name);
                EXPECT_EQ(overlaps, 0);
                std::cout << "[ printed ] " << what << ": " << words << " words, " << overlaps << " overlapping, "
                          << crossed << " crossed on pages 1-2" << std::endl;
            }
        }
    }
}
