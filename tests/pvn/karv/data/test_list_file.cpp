// The list file: its text for small captures, its name, and who opens it.
#include "../../../suite/fio/fio_test_hostile.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>

#include "data/karv_list_file.h"
#include "hest_data_log_exporter.h"
#include "pellow_test_seam.h"
#include "rilt_app.h"
#include "rilt_frame_mgr.h"
#include "rilt_prj_ui_mgr.h"
#include "support/karv_capture_view_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "write_rule_cases.h"

namespace {

// Depth 0 stands on its own and depth 1 makes the row a member of the group row before it, so the
// order of rows in a capture decides which group a node belongs to.
WEND_DATA_NODE leaf(const char* name, int depth = 0)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.depth = depth;
    return node;
}

// The group row itself stays at depth 0 and its members follow as leaves of depth 1. The default
// hex type is what gives values such as "5h" in the expected tables.
WEND_DATA_NODE group_row(const char* name, bool expanded, int display_type = WEND_GTYPE_HEX)
{
    WEND_DATA_NODE node = leaf(name);
    node.group = true;
    node.expanded = expanded;
    node.group_display_type = display_type;
    return node;
}

QStringList g_opened;
// Takes the viewer's place: it notes the path and reports success, so the writer goes on as if a
// viewer had started while no program is run.
bool record_open(const QString& path)
{
    g_opened << path;
    return true;
}

// Runs each test in a temporary folder that is also the current folder, with the viewer replaced
// by record_open. Both settings outlive a single test, so SetUp keeps the earlier values and
// TearDown puts them back.
class ListFileTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        previous_dir = QDir::currentPath();
        // Relative names, the default ones included, are taken from the current folder, so files
        // land in the temporary folder where the tests look for them.
        QDir::setCurrent(dir.path());
        g_opened.clear();
        previous_opener = KARV_VIEW::set_list_file_opener(record_open);
        set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    }
    void TearDown() override
    {
        // The opener and the folder are put back before the base class takes its own set-up down.
        // The temporary folder is a member, so it goes only after the current folder has moved out
        // of it.
        KARV_VIEW::set_list_file_opener(previous_opener);
        QDir::setCurrent(previous_dir);
        KARV_VIEW_TEST::TearDown();
    }

    // The rows, and a log of the samples whose bits come from bit(wire, sample).
    template <class BITS>
    WEND_DATA_LOG* capture(const std::vector<WEND_DATA_NODE>& rows, int samples, BITS bit)
    {
        // The wire number passed to bit counts the leaves alone, in row order. With rows a, bus,
        // b3, b2, b1, b0, d, wire 0 is a, wires 1 to 4 are b3 to b0 and wire 5 is d; the group row
        // takes no number.
        return karv_make_capture(manager, set, rows, samples, bit);
    }

    // Writes under an explicit name and hands back the file's whole text. A failed write or open
    // fails the test without stopping it, so the comparison that follows then shows what was read.
    std::string write(const QString& name = QStringLiteral("list.txt"))
    {
        EXPECT_TRUE(KARV_VIEW::write_list_file(view, name));
        QFile file(QDir(dir.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    QTemporaryDir dir;
    QString previous_dir;
    KARV_VIEW::LIST_FILE_OPENER previous_opener = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
};

}  // namespace

// The bus value is read from its members with the first as the highest bit: sample 10 is 1010 in
// b3 to b0 and shows as "Ah". Its label is 10 - 5 = 5, as the trigger stands at sample 5.
TEST_F(ListFileTest, ExpandedGroupListsItsMembersAndLabelsCountFromTheTrigger)
{
    // a; bus (hex) of b3..b0 holding the sample number; d not connected. Trigger at 5.
    WEND_DATA_LOG* log = capture({leaf("top|a"), group_row("top|bus", true), leaf("top|b3", 1), leaf("top|b2", 1),
                                  leaf("top|b1", 1), leaf("top|b0", 1), leaf("top|d")},
                                 12, [](int w, int s) { return w == 0 ? s % 2 == 1 : w <= 4 && ((s >> (4 - w)) & 1); });
    // This is wire 5, the leaf d, not the sixth row. Its legend line gets the failed mark and each
    // of its cells is "x".
    log->set_connection_status(5, false);
    log->set_data_trigger_position(5);
    // The column of key 1 is two characters wide because its values are, as in "0h", so the
    // heading has two spaces after the 1. The other columns are one character wide.
    EXPECT_EQ(write(), std::string("Signal Legend:\n"
                                      "\n"
                                      "Key        Signal Name\n"
                                      "\n"
                                      "0        = top|a\n"
                                      "1        = top|bus\n"
                                      "2        = top|b3\n"
                                      "3        = top|b2\n"
                                      "4        = top|b1\n"
                                      "5        = top|b0\n"
                                      "6        = top|d [failed connection]\n"
                                      "\n"
                                      "Data Table:\n"
                                      "\n"
                                      "Signals-> 0 1  2 3 4 5 6 \n"
                                      "\n"
                                      "sample\n"
                                      "\n"
                                      "-5        0 0h 0 0 0 0 x \n"
                                      "-4        1 1h 0 0 0 1 x \n"
                                      "-3        0 2h 0 0 1 0 x \n"
                                      "-2        1 3h 0 0 1 1 x \n"
                                      "-1        0 4h 0 1 0 0 x \n"
                                      "0         1 5h 0 1 0 1 x \n"
                                      "1         0 6h 0 1 1 0 x \n"
                                      "2         1 7h 0 1 1 1 x \n"
                                      "3         0 8h 1 0 0 0 x \n"
                                      "4         1 9h 1 0 0 1 x \n"
                                      "5         0 Ah 1 0 1 0 x \n"
                                      "6         1 Bh 1 0 1 1 x \n"));
    // Only the given name was written; nothing was opened.
    EXPECT_TRUE(g_opened.isEmpty());
}

// Keys go to listed rows only: the members of the collapsed top|p have no line, so top|q takes key
// 1. The members still make up the value of their head.
TEST_F(ListFileTest, CollapsedGroupListsItsHeadAndAnUnconnectedMemberMakesItX)
{
    // Two groups of two: the first collapsed, the second expanded with b0 unconnected.
    WEND_DATA_LOG* log = capture({group_row("top|p", false), leaf("top|p1", 1), leaf("top|p0", 1),
                                  group_row("top|q", true, WEND_GTYPE_BINARY), leaf("top|q1", 1), leaf("top|q0", 1)},
                                 2, [](int w, int s) { return w != 1 && s == 1; });
    // Wire 3 is q0. One unconnected member is enough to turn the whole value of top|q to "x",
    // while q1 goes on showing its own bits.
    log->set_connection_status(3, false);
    // At sample 1 p1 is 1 and p0, wire 1, is held at 0, so the collapsed group reads binary 10,
    // "2h". No trigger position is set here and the labels start at 0.
    EXPECT_EQ(write(), std::string("Signal Legend:\n\nKey        Signal Name\n\n"
                                   "0        = top|p\n"
                                   "1        = top|q\n"
                                   "2        = top|q1\n"
                                   "3        = top|q0 [failed connection]\n"
                                   "\nData Table:\n\n"
                                   "Signals-> 0  1 2 3 \n\nsample\n\n"
                                   "0         0h x 0 x \n"
                                   "1         2h x 1 x \n"));
}

// A node shown in two groups is named apart as the exports name its columns: each showing
// under its group's level, a repeat numbered; a node shown once keeps its name. The legend's
// layout stays.
TEST_F(ListFileTest, ANodeShownTwiceIsNamedApartAsTheExportsNameIt)
{
    // W_pc[0] and W_pc[1] stand in both groups, W_iw[0] in one and uart_tx outside them. The
    // samples are all 0, since only names are compared.
    capture({group_row("cpu|Ulva II Inst Address", true), leaf("cpu|W_pc[0]", 1), leaf("cpu|W_pc[1]", 1),
             group_row("cpu|Ulva II Disassembly", true), leaf("cpu|W_pc[0]", 1), leaf("cpu|W_pc[1]", 1),
             leaf("cpu|W_iw[0]", 1), leaf("uart_tx")},
            2, [](int, int) { return false; });
    const std::string text = write();
    // Only the legend is compared. The repeat number goes before the index, W_pc_2[0], and both
    // bits of the second showing take the same number. The "cpu" that node and group share is
    // written once. W_iw[0] takes its group's level but no number.
    EXPECT_EQ(text.substr(0, text.find("\nData Table:")), std::string("Signal Legend:\n\nKey        Signal Name\n\n"
                                                                      "0        = cpu|Ulva II Inst Address\n"
                                                                      "1        = cpu|Ulva II Inst Address|W_pc[0]\n"
                                                                      "2        = cpu|Ulva II Inst Address|W_pc[1]\n"
                                                                      "3        = cpu|Ulva II Disassembly\n"
                                                                      "4        = cpu|Ulva II Disassembly|W_pc_2[0]\n"
                                                                      "5        = cpu|Ulva II Disassembly|W_pc_2[1]\n"
                                                                      "6        = cpu|Ulva II Disassembly|W_iw[0]\n"
                                                                      "7        = uart_tx\n"));
    // The CSV names the same columns alike.
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(manager->get_data_log(), HEST_OUTPUT_CSV, 1000, set));
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("list.csv"));
    ASSERT_TRUE(exporter.export_file(csv.toLocal8Bit().constData()));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The heading line has the sample column and one column for each leaf; the groups have none.
    // readLine keeps the line feed, so the expected text ends with one.
    EXPECT_EQ(file.readLine().toStdString(),
              "sample,cpu|Ulva II Inst Address|W_pc[0],cpu|Ulva II Inst Address|W_pc[1],"
              "cpu|Ulva II Disassembly|W_pc_2[0],cpu|Ulva II Disassembly|W_pc_2[1],cpu|Ulva II Disassembly|W_iw[0],"
              "uart_tx\n");
}

// A group whose name holds levels ("a|b") is named in its members' entries as its own line
// names it, whole, in the list file and the CSV alike.
TEST_F(ListFileTest, AGroupNamedInLevelsIsNamedWholeInItsLineAndItsMembers)
{
    // The group name goes in between the node's own levels and its last name: cpu|W_pc[0] under
    // "a|b" becomes cpu|a|b|W_pc[0]. The second showing gets both its group "dis" and the number
    // 2.
    capture({group_row("a|b", true), leaf("cpu|W_pc[0]", 1), group_row("dis", true), leaf("cpu|W_pc[0]", 1)}, 2,
            [](int, int) { return false; });
    const std::string text = write();
    EXPECT_EQ(text.substr(0, text.find("\nData Table:")), std::string("Signal Legend:\n\nKey        Signal Name\n\n"
                                                                      "0        = a|b\n"
                                                                      "1        = cpu|a|b|W_pc[0]\n"
                                                                      "2        = dis\n"
                                                                      "3        = cpu|dis|W_pc_2[0]\n"));
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(manager->get_data_log(), HEST_OUTPUT_CSV, 1000, set));
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("levels.csv"));
    ASSERT_TRUE(exporter.export_file(csv.toLocal8Bit().constData()));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().toStdString(), "sample,cpu|a|b|W_pc[0],cpu|dis|W_pc_2[0]\n");
}

// A key is padded to eight characters before " = ", and a label to ten, as wide as "Signals-> ",
// so that headings and values start in the same column.
TEST_F(ListFileTest, KeysArePaddedToEightAndLabelsToTen)
{
    // Thirteen signals: keys 7 and 12 in the legend; time labels padded to ten characters.
    std::vector<WEND_DATA_NODE> rows;
    static const char* names[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11", "s12"};
    for (const char* name : names) {
        rows.push_back(leaf(name));
    }
    // Each sample sets just the wire of its own number, so a row has a single 1 whose place tells
    // which sample it shows.
    WEND_DATA_LOG* log = capture(rows, 7, [](int w, int s) { return w == s; });
    log->set_data_trigger_position(5);
    view->m_show_time_units = true;
    view->m_time_period = 2469.134;
    view->m_time_unit = QStringLiteral("s");
    const std::string text = write();
    EXPECT_NE(text.find("\n7        = s7\n"), std::string::npos);
    EXPECT_NE(text.find("\n12       = s12\n"), std::string::npos);
    // Keys 10 to 12 are two characters wide and widen their columns, which is why the rows below
    // have two spaces after those one-character values.
    EXPECT_NE(text.find("\nSignals-> 0 1 2 3 4 5 6 7 8 9 10 11 12 \n"), std::string::npos);
    // -5 samples of 2469.134 s is "-12345.67s" (no unit above seconds, two decimals at
    // most), ten characters: the first column follows.
    EXPECT_NE(text.find("\n-12345.67s1 0 0 0 0 0 0 0 0 0 0  0  0  \n"), std::string::npos) << text;
    // Sample 5 is the trigger, so its time is 0 and wire s5 holds the 1.
    EXPECT_NE(text.find("\n0         0 0 0 0 0 1 0 0 0 0 0  0  0  \n"), std::string::npos) << text;
}

TEST_F(ListFileTest, SegmentedLogLabelsSegmentAndSample)
{
    WEND_DATA_LOG* log = capture({leaf("a")}, 300, [](int, int s) { return s == 250; });
    // Sample 250 in segments of 100 is sample 50 of segment 2, hence the 1 at "2/50"; the last of
    // the 300 samples is "2/99". The heading gets a "segment/" line as well.
    ASSERT_TRUE(log->set_data_segment_size(100));
    const std::string text = write();
    EXPECT_NE(text.find("\nsegment/\nsample\n\n0/0       0 \n"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("\n2/50      1 \n"), std::string::npos);
    EXPECT_NE(text.find("\n2/99      0 \n"), std::string::npos);
}

// An empty name asks for the default one: the session name without its extension, an underscore,
// the instance name and ".txt". In this case the file is also passed to the viewer, which an
// explicit name does not do.
TEST_F(ListFileTest, DefaultNamesComeFromSessionAndInstanceAndReachTheViewer)
{
    capture({leaf("a")}, 2, [](int, int) { return true; });
    WEND_DATA_SESSION* data = manager->get_session()->get_data_session();
    WEND_DATA_INSTANCE* instance = manager->get_tx_instance()->get_data_instance();
    const struct {
        const char* session;
        const char* instance;
        const char* file;
    } cases[] = {
        {"run.lmq", "inst", "run_inst.txt"},
        {"", "inst", "LumascopeList_inst.txt"},
        // A name from the document never leads into another folder.
        {"run.lmq", "../a/b", ".._a_b.txt"},
    };
    for (const auto& c : cases) {
        g_opened.clear();
        data->set_name(c.session);
        ASSERT_TRUE(instance->set_name(c.instance));
        // The table gives the third name without its session part, known by the leading dot, so
        // the full name is "run_.._a_b.txt". Each "/" of the instance name has become "_", which
        // keeps the file in the current folder.
        const QString file = c.file[0] == '.' ? QStringLiteral("run_") + QString::fromLatin1(c.file) : QString::fromLatin1(c.file);
        ASSERT_TRUE(KARV_VIEW::write_list_file(view, QString())) << c.file;
        EXPECT_EQ(g_opened, QStringList{file}) << c.file;
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(file))) << c.file;
    }
    // The three cases give three different names, so three files mean that no case overwrote
    // another and no further file was left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ListFileTest, WithTheProjectManagerTheHostShowsTheFile)
{
    capture({leaf("a")}, 2, [](int, int) { return true; });
    RILT_PRJ_UI_MGR project;
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project);
    // The count is compared with its earlier value, since windows opened before this test would
    // count too.
    const int before = RILT_APP::get_frame_wnd_mgr()->get_open_count();
    EXPECT_TRUE(KARV_VIEW::write_list_file(view, QString()));
    // The registered manager is a local object, so it is taken out again as soon as the write is
    // over and before the object ends.
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
    EXPECT_EQ(RILT_APP::get_frame_wnd_mgr()->get_open_count(), before + 1);
    EXPECT_TRUE(g_opened.isEmpty());
    // The window the host opened is a top-level widget that would otherwise stay for later tests.
    // topLevelWidgets gives a copy of the list, so widgets can be deleted during the walk.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle().endsWith(QStringLiteral(".txt"))) {
            delete w;
        }
    }
}

TEST_F(ListFileTest, NoLogOrAnUnwritableFileIsReportedAndNothingIsOpened)
{
    // Made before the first failing write, so that it records the prompts of both failures.
    MSG_TEST_SEAM seam;
    // No log: the message, and no file.
    EXPECT_FALSE(KARV_VIEW::write_list_file(view, QStringLiteral("none.txt")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("none.txt"))));
    capture({leaf("a")}, 2, [](int, int) { return true; });
    // A folder that is not there, under a default-looking name: no viewer either.
    manager->get_session()->get_data_session()->set_name("no/such/folder/run.lmq");
    EXPECT_FALSE(KARV_VIEW::write_list_file(view, QString()));
    EXPECT_TRUE(g_opened.isEmpty());
    const std::vector<MSG_RECORD> prompted = seam.get_prompted();
    // One prompt for each failure, and the same message whether the log or the folder is absent.
    ASSERT_EQ(prompted.size(), 2u);
    for (const MSG_RECORD& record : prompted) {
        EXPECT_EQ(record.id, 268027);
    }
}

TEST_F(ListFileTest, ATargetThatIsNotARegularFileIsReportedAndNothingIsOpened)
{
    capture({leaf("a")}, 2, [](int, int) { return true; });
    FIO_HOSTILE_FILES files(dir.path().toStdString(), 0);
    ASSERT_TRUE(files.made());
    files.check_writer(
        [&](const std::string& path) {
            // A new seam for each path lets the count of one prompt apply to that path alone.
            MSG_TEST_SEAM seam;
            const bool written = KARV_VIEW::write_list_file(view, QString::fromStdString(path));
            const std::vector<MSG_RECORD> prompted = seam.get_prompted();
            EXPECT_EQ(prompted.size(), 1u) << path;
            // "refused" is answered only when the write failed and its first prompt is the
            // expected one. A write that succeeds, or fails with another message, gives an empty
            // text instead.
            return written || prompted.empty() || prompted[0].id != 268027 ? std::string() : "refused " + path;
        },
        "refused");
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(ListFileTest, OnePressOfTheCommandWritesOneFileAndOpensOneViewer)
{
    capture({leaf("a")}, 2, [](int, int) { return true; });
    manager->get_session()->get_data_session()->set_name("press.lmq");
    // The grid's routed slot is connected as well as the window's.
    QAction* action = manager->get_action(static_cast<MALQ_ACTION_ENUM>(344));
    // Triggering a disabled QAction does nothing, so it is enabled first.
    action->setEnabled(true);
    action->trigger();
    // If both connected slots did the work, the viewer would be asked for twice and this would be
    // 2.
    EXPECT_EQ(g_opened.size(), 1);
}

// The list file meets the cases every writer of a user's file meets; a refusal is the one
// "Cannot create List File" prompt with the system's reason, and no viewer opens.
TEST_F(ListFileTest, TheListFileReplacesItsTargetWholeOrNotAtAll)
{
    capture({leaf("a"), leaf("b")}, 300, [](int wire, int sample) { return (sample >> wire) & 1; });
    QTemporaryDir cases;
    // The shared cases call this writer with each target. It returns whether the file was written
    // and passes back the prompt's text, or an empty text when there was no prompt.
    write_rule::run_cases(cases.path().toStdString(), ".txt", [&](const std::string& target, std::string* message) {
        MSG_TEST_SEAM seam;
        // Cleared for each case, so that the check after a refusal sees only what this write
        // opened.
        g_opened.clear();
        const bool ok = KARV_VIEW::write_list_file(view, QString::fromStdString(target));
        const std::vector<MSG_RECORD> prompted = seam.get_prompted();
        if (!ok) {
            EXPECT_EQ(prompted.size(), 1u);
            EXPECT_TRUE(g_opened.isEmpty());
        }
        *message = prompted.empty() ? std::string() : prompted[0].text;
        return ok;
    });
}
