// The ".lmq" file: what the reader refuses, what it passes over, and saves that fail
// without harming the file they were to replace.

#include "wendle_test_support.h"
#include "../fio/fio_test_hostile.h"

#include "wend_data_node_list.h"
#include "wend_file_reader.h"
#include "wend_file_writer.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const HEAD = "<?xml version=\"1.0\"?>\n";

QByteArray session_with(const QByteArray& body)
{
    return QByteArray(HEAD) + "<lumascope_session format=\"1\">" + body + "</lumascope_session>\n";
}

// A well-formed session of one instance, a level, objects and a log.
QByteArray full_session()
{
    return session_with(R"(
 <global key="active instance" values="0"/>
 <mnemonics><table name="ops" width="2"><entry name="NOP" pattern="00"/></table></mnemonics>
 <instance name="i" version="4">
  <position key="active tab" values="1"/>
  <signal_set name="s" sample_depth="256">
   <trigger name="t" levels="2">
    <level index="1" type="3" expression="x"><object type="0"><attribute name="a" value="b"/><object type="0"/></object></level>
    <log name="l" samples="4" width="4" trigger_position="1">AAA=</log>
   </trigger>
  </signal_set>
 </instance>)");
}

// A session whose trigger holds these rows.
QByteArray nodes_session(const QByteArray& rows)
{
    return session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">" + rows +
                        "</trigger></signal_set></instance>");
}

QByteArray too_many_nodes()
{
    QByteArray rows;
    for (int i = 0; i <= WEND_DATA_NODE_LIST::MAX_NODES; ++i)
        rows += "<node name=\"n\"/>";
    return rows;
}

struct MALFORMED
{
    const char* name;
    QByteArray content;
    const char* reason; // a piece of the error text
};

std::vector<MALFORMED> malformed_files()
{
    const QByteArray full = full_session();
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<object>";
    for (int i = 0; i < 300; ++i)
        deep += "</object>";
    return {
        {"empty", "", "ends early"},
        {"not_xml", "this is no session file\n", "well-formed"},
        {"truncated", full.left(full.size() / 2), "ends early"},
        {"truncated_in_prolog", QByteArray(HEAD) + "<lumascope_sess", "ends early"},
        {"wrong_root", QByteArray(HEAD) + "<other format=\"1\"/>", "root element is <other>"},
        {"no_format", QByteArray(HEAD) + "<lumascope_session/>", "lacks the attribute \"format\""},
        {"bad_format", QByteArray(HEAD) + "<lumascope_session format=\"one\"/>", "bad number \"one\""},
        {"newer_format", QByteArray(HEAD) + "<lumascope_session format=\"3\"><instance name=\"i\" version=\"4\"/>"
                                            "</lumascope_session>",
         "format 3 of a newer program"},
        {"bad_version", session_with("<instance name=\"i\" version=\"4x\"/>"), "bad number \"4x\""},
        {"bad_flag", session_with("<instance name=\"i\" version=\"4\" enabled=\"yes\"/>"), "bad number"},
        {"bad_values", session_with("<global key=\"k\" values=\"1 two\"/>"), "bad number \"two\""},
        {"huge_level_count",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\">"
                      "<trigger name=\"t\" levels=\"1000000000\"/></signal_set></instance>"),
         "out of range"},
        {"level_beyond_count",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\" levels=\"2\">"
                      "<level index=\"2\"/></trigger></signal_set></instance>"),
         "out of range"},
        {"huge_log",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">"
                      "<log name=\"l\" samples=\"2000000000\" width=\"60000\">AA==</log>"
                      "</trigger></signal_set></instance>"),
         "more samples than"},
        // No samples but more signals than a node list holds: refused before any row is made.
        {"log_wider_than_a_node_list",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">"
                      "<log name=\"l\" width=\"318522683\"/></trigger></signal_set></instance>"),
         "out of range"},
        {"log_shorter_than_declared",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">"
                      "<log name=\"l\" samples=\"100000\" width=\"1000\">AAAA</log>"
                      "</trigger></signal_set></instance>"),
         "instead of"},
        {"log_not_base64",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">"
                      "<log name=\"l\" samples=\"1\" width=\"8\">!!!!</log></trigger></signal_set></instance>"),
         "not valid base64"},
        {"objects_too_deep",
         session_with(QByteArray("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">"
                                 "<level index=\"0\">") +
                      QByteArray::fromStdString(deep) + "</level></trigger></signal_set></instance>"),
         "nested too deeply"},
        {"two_power_up_triggers",
         session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\"/>"
                      "<power_up_trigger name=\"p\"/><power_up_trigger name=\"q\"/></signal_set></instance>"),
         "one power-up trigger only"},
        {"repeated_instance",
         session_with("<instance name=\"i\" version=\"4\"/><instance name=\"i\" version=\"4\"/>"), "repeated"},
        {"document_type",
         QByteArray(HEAD) + "<!DOCTYPE lumascope_session [<!ENTITY a \"aaaaaaaaaa\">]>"
                            "<lumascope_session format=\"1\"/>",
         "document type"},
        {"trailing_content", session_with("") + "<more/>", "well-formed"},
        {"bad_base64_text", session_with("<global key.b64=\"%%%\" values=\"1\"/>"), "bad base64"},
        {"node_without_group", nodes_session("<node name=\"a\"/><node name=\"b\" depth=\"1\"/>"),
         "no group to belong to"},
        {"node_skipping_a_level",
         nodes_session("<node name=\"g\" group=\"1\"/><node name=\"b\" depth=\"2\"/>"), "no group to belong to"},
        {"node_too_deep", nodes_session("<node name=\"g\" group=\"1\" depth=\"65\"/>"), "out of range"},
        {"node_without_name", nodes_session("<node name=\"\"/>"), "has no name"},
        {"node_bad_capture", nodes_session("<node name=\"a\" capture=\"4\"/>"), "out of range"},
        {"node_bad_tap", nodes_session("<node name=\"a\" tap=\"7\"/>"), "out of range"},
        {"node_tap_between_the_modes", nodes_session("<node name=\"a\" tap=\"1\"/>"), "unknown tap mode 1"},
        {"group_name_repeated",
         nodes_session("<node name=\"g\" group=\"1\"/><node name=\"g\" group=\"1\"/>"), "repeated"},
        {"alias_repeated", nodes_session("<node name=\"a\" alias=\"x\"/><node name=\"b\" alias=\"x\"/>"),
         "repeated"},
        {"too_many_nodes", nodes_session(too_many_nodes()), "nodes in one list"},
    };
}

class MalformedFileTest : public ::testing::TestWithParam<MALFORMED>
{
};

TEST_P(MalformedFileTest, OpenFailsCleanlyWithAReason)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("bad.lmq");
    ASSERT_TRUE(write_all(file, GetParam().content));

    const int open_before = repository()->get_num_sessions();
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    EXPECT_FALSE(session.open_session(file.toLocal8Bit().constData()));
    EXPECT_NE(session.get_last_error().find(GetParam().reason), std::string::npos)
        << "error was: " << session.get_last_error();
    EXPECT_EQ(session.get_num_instances(), 0);
    EXPECT_EQ(repository()->get_num_sessions(), open_before);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFileTest, ::testing::ValuesIn(malformed_files()),
                         [](const ::testing::TestParamInfo<MALFORMED>& info) { return std::string(info.param.name); });

TEST(FileReaderTest, WellFormedFixtureReads)
{
    std::string error;
    const QByteArray bytes = full_session();
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    WEND_DATA_TRIGGER* trigger = data->get_instance_at(0)->get_global_signal_set()->get_global_trigger();
    EXPECT_EQ(trigger->get_trigger_level_count(), 2);
    ASSERT_NE(trigger->get_level_tree(1), nullptr);
    EXPECT_EQ(trigger->get_level_tree(1)->get_child_count(), 1);
    EXPECT_EQ(trigger->get_log_at(0)->get_data_sample_depth(), 4);
    EXPECT_EQ(data->get_mnemonics()->find_table("ops")->get_num_entries(), 1);
}

TEST(FileReaderTest, UnknownElementsAndAttributesArePassedOver)
{
    const QByteArray bytes = session_with(R"(
 <future_part a="1"><nested><deeper/></nested>text</future_part>
 <instance name="i" version="4" colour="blue">
  <future_part/>
  <signal_set name="s" sample_depth="64" unknown="x">
   <trigger name="t"><future_part><level index="9"/></future_part></trigger>
  </signal_set>
 </instance>
 <!-- a comment -->)");
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    ASSERT_EQ(data->get_num_instances(), 1);
    EXPECT_EQ(data->get_instance_at(0)->get_global_signal_set()->get_sample_depth(), 64);
    EXPECT_EQ(data->get_instance_at(0)->get_global_signal_set()->get_global_trigger()->get_trigger_level_count(), 1);
}

TEST(FileReaderTest, AbsentValuesReadAsANewObjectHasThem)
{
    const QByteArray bytes = session_with(R"(
 <instance name="i" version="4">
  <signal_set name="s">
   <trigger name="t"><level index="0"><object/></level><storage_qualifier index="0"/><log name="l"></log></trigger>
  </signal_set>
 </instance>)");
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    const WEND_DATA_SESSION new_session;
    EXPECT_EQ(data->is_gui_logging_enabled(), new_session.is_gui_logging_enabled());
    EXPECT_EQ(data->is_stripped_version(), new_session.is_stripped_version());

    const WEND_DATA_INSTANCE* instance = data->get_instance_at(0);
    const WEND_DATA_INSTANCE new_instance;
    EXPECT_EQ(instance->is_enabled(), new_instance.is_enabled());
    EXPECT_EQ(instance->get_node_info()->get_kind(), new_instance.get_node_info()->get_kind());
    EXPECT_EQ(instance->is_incremental_route_available(), new_instance.is_incremental_route_available());

    const WEND_DATA_SIGNAL_SET* set = instance->get_global_signal_set();
    const WEND_DATA_SIGNAL_SET new_set;
    EXPECT_EQ(set->get_sample_depth(), 128);
    EXPECT_EQ(set->get_sample_depth(), new_set.get_sample_depth());
    EXPECT_EQ(set->get_quennel_ram_type(), new_set.get_quennel_ram_type());
    EXPECT_EQ(set->is_trigger_in_enabled(), new_set.is_trigger_in_enabled());
    EXPECT_EQ(set->is_trigger_out_enabled(), new_set.is_trigger_out_enabled());
    EXPECT_EQ(set->get_forgemill_data_node_size(), new_set.get_forgemill_data_node_size());
    EXPECT_EQ(set->get_forgemill_trigger_node_size(), new_set.get_forgemill_trigger_node_size());
    EXPECT_EQ(set->get_top_entity_name(), nullptr);

    const WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
    const WEND_DATA_TRIGGER new_trigger;
    EXPECT_EQ(trigger->get_trigger_level_count(), new_trigger.get_trigger_level_count());
    EXPECT_EQ(trigger->get_trigger_level_type(0), new_trigger.get_trigger_level_type(0));
    EXPECT_EQ(trigger->get_storage_qualifier_level_type(0), new_trigger.get_storage_qualifier_level_type(0));
    EXPECT_EQ(trigger->get_segment_size(), new_trigger.get_segment_size());
    EXPECT_EQ(trigger->get_trigger_type(), new_trigger.get_trigger_type());
    EXPECT_EQ(trigger->get_storage_qualifier_type(), new_trigger.get_storage_qualifier_type());
    EXPECT_EQ(trigger->is_storage_qualifier_gap_record(), new_trigger.is_storage_qualifier_gap_record());
    EXPECT_EQ(trigger->is_using_incremental_route(), new_trigger.is_using_incremental_route());
    ASSERT_NE(trigger->get_level_tree(0), nullptr);
    EXPECT_EQ(trigger->get_level_tree(0)->get_type(), WEND_DATA_TREE_NODE().get_type());

    const WEND_DATA_LOG* log = trigger->get_log_at(0);
    const WEND_DATA_LOG new_log;
    EXPECT_EQ(log->get_data_sample_depth(), new_log.get_data_sample_depth());
    EXPECT_EQ(log->get_data_width(), new_log.get_data_width());
    EXPECT_EQ(log->get_data_trigger_position(), new_log.get_data_trigger_position());
    EXPECT_EQ(log->is_power_up_trigger(), new_log.is_power_up_trigger());
}

// An instance the session makes is on no device yet: its node is one no other instance of the
// session has, above those compiles place from 0 upward, also after removals and instances
// read from a file; it comes back from the file it is saved in. A file that stores no node
// still reads at node 0, as it always did.
TEST(FileReaderTest, EachNewInstanceHasANodeOfItsOwnThroughSaveAndReopen)
{
    const QByteArray stored = session_with(R"(
 <instance name="placed_0" version="4" hub="0" node_index="0" node_type="0" node_version="1"/>
 <instance name="placed_1" version="4" hub="0" node_index="1" node_type="0" node_version="1"/>
 <instance name="placed_2" version="4" hub="0" node_index="2" node_type="0" node_version="1"/>
 <instance name="unplaced" version="4"/>)");
    std::string error;
    std::unique_ptr<WEND_DATA_SESSION> data =
        WEND_FILE_READER::read_bytes(stored.constData(), static_cast<size_t>(stored.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    const std::vector<unsigned> as_stored = {0, 1, 2, 0};
    auto indices = [](const WEND_DATA_SESSION& session) {
        std::vector<unsigned> out;
        for (int i = 0; i < session.get_num_instances(); ++i) {
            out.push_back(session.get_instance_at(i)->get_node_info()->get_node_index());
        }
        return out;
    };
    ASSERT_EQ(indices(*data), as_stored);
    // What compiles of this session could place: its instances counted from 0.
    const unsigned compiled_reach = 16;
    for (const char* name : std::vector<const char*>{"a", nullptr, "b", nullptr}) {
        ASSERT_NE(data->create_lumascope_instance(name), nullptr);
    }
    // One made after another went: still none shares a node with any other.
    std::unique_ptr<WEND_DATA_INSTANCE> gone = data->detach_instance(data->get_instance_at(5));
    ASSERT_NE(data->create_lumascope_instance("c"), nullptr);
    const std::vector<unsigned> made = indices(*data);
    for (size_t i = as_stored.size(); i < made.size(); ++i) {
        SCOPED_TRACE(data->get_instance_at(static_cast<int>(i))->get_name());
        EXPECT_GE(made[i], compiled_reach);
        EXPECT_LE(made[i], WEND_DATA_NODE_INFO::MAX_NODE_INDEX);
        EXPECT_EQ(std::count(made.begin(), made.end(), made[i]), 1);
    }

    QBuffer saved;
    ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
    ASSERT_GT(WEND_FILE_WRITER::write(*data, &saved, &error), 0) << error;
    std::unique_ptr<WEND_DATA_SESSION> reopened =
        WEND_FILE_READER::read_bytes(saved.data().constData(), static_cast<size_t>(saved.data().size()), &error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(indices(*reopened), made);
}

TEST(FileReaderTest, FileOfANewerFormatIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("newer.lmq");
    QByteArray bytes = full_session();
    bytes.replace("format=\"1\"", "format=\"7\"");
    ASSERT_TRUE(write_all(file, bytes));
    {
        WEND_TX_SESSION session(new TEST_OBJECT, true);
        EXPECT_FALSE(session.open_session(file.toLocal8Bit().constData()));
        EXPECT_NE(session.get_last_error().find("newer program"), std::string::npos) << session.get_last_error();
        // Nothing is open that a save could write back in the older format.
        EXPECT_FALSE(session.save_session(file.toLocal8Bit().constData()));
    }
    EXPECT_EQ(read_all(file), bytes);
}

TEST(FileReaderTest, SessionWithoutInstancesReadsBack)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("none.lmq");
    {
        WEND_TX_SESSION session(new TEST_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.toLocal8Bit().constData()));
        ASSERT_TRUE(session.remove_lumascope_instance(0));
        ASSERT_TRUE(session.save_session(file.toLocal8Bit().constData())) << session.get_last_error();
    }
    const QByteArray bytes = read_all(file);
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->get_num_instances(), 0);
    data = WEND_FILE_READER::read_file(file, &error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->get_num_instances(), 0);
}

TEST(FileReaderTest, FuzzSeedsAreValidSessions)
{
    const QDir corpus(WENDLE_CORPUS_DIR);
    const QStringList seeds = corpus.entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& seed : seeds) {
        std::string error;
        EXPECT_NE(WEND_FILE_READER::read_file(corpus.filePath(seed), &error), nullptr) << seed.toStdString() << ": " << error;
    }
}

TEST(FileReaderTest, HostileFilesAreRefusedWithTheirNameAndNeverWaitedOn)
{
    QTemporaryDir dir;
    FIO_HOSTILE_FILES files(dir.path().toStdString(), WEND_FILE_READER::MAX_XML_BYTES);
    ASSERT_TRUE(files.made());
    files.check_reader(
        [](const std::string& path) {
            std::string error;
            return WEND_FILE_READER::read_file(QString::fromStdString(path), &error) ? std::string() : error;
        },
        "", false);
}

// Runs body in a child process (dropping root rights first when asked) and answers its exit code.
int in_child(bool drop_root, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (drop_root && geteuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

class FailedSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = QDir(dir.path()).filePath("docs");
        ASSERT_TRUE(QDir().mkpath(folder));
        target = QDir(folder).filePath("keep.lmq").toStdString();
        ASSERT_TRUE(session.create_session(target.c_str()));
        ASSERT_TRUE(session.save_session(target.c_str()));
        before = read_all(QString::fromStdString(target));
        ASSERT_FALSE(before.isEmpty());
        // Something to save that differs from the file.
        session.get_signal_set_at(0)->set_sample_depth(4096);
        WEND_DATA_LOG* log = session.get_trigger_at(0)->get_data_trigger()->create_log(nullptr);
        ASSERT_TRUE(log->set_data_size(4096, 16));
    }

    void TearDown() override { chmod(folder.toLocal8Bit().constData(), 0755); }

    void expect_old_file_intact()
    {
        EXPECT_EQ(read_all(QString::fromStdString(target)), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.lmq"});
        EXPECT_TRUE(session.is_modified());
    }

    QTemporaryDir dir;
    QString folder;
    std::string target;
    QByteArray before;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
};

TEST_F(FailedSaveTest, FolderWithoutWritePermission)
{
    // Let an unprivileged child reach the folder but not write in it.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
    const int code = in_child(true, [&] {
        if (session.save_session(target.c_str()))
            return 1;
        return session.get_last_error().find("keep.lmq") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    expect_old_file_intact();
}

TEST_F(FailedSaveTest, TargetsThatAreNotRegularFilesAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir other;
    FIO_HOSTILE_FILES files(other.path().toStdString(), 0);
    ASSERT_TRUE(files.made());
    // Saved through a temporary and a rename, so a pipe swapped in late is replaced, not waited on.
    files.check_writer(
        [&](const std::string& path) {
            return session.save_session(path.c_str()) ? std::string() : session.get_last_error();
        },
        "is not a regular file", false);
    expect_old_file_intact();
    EXPECT_FALSE(QFileInfo(other.path() + "/pipe").isFile());
}

TEST_F(FailedSaveTest, WriteThatFailsHalfway)
{
    // The file-size limit makes the temporary file fill up midway.
    const int code = in_child(false, [&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        return session.save_session(target.c_str()) ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    expect_old_file_intact();
}

} // namespace
