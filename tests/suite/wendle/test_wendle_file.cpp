// The ".lmq" file: what the reader refuses, what it passes over, and saves that fail
// without harming the file they were to replace.

#include "wendle_test_support.h"
#include "drop_override.h"
#include "../fio/fio_test_hostile.h"

#include "wend_data_mnemonics.h"
#include "wend_file_format.h"
#include "wend_data_node_list.h"
#include "wend_file_reader.h"
#include "wend_file_writer.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "suite_refusal_quote.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const HEAD = "<?xml version=\"1.0\"?>\n";

// The body goes in unescaped and on the root element's own line, so a caller passes finished XML.
// The format is fixed at 1; cases that need another number build their root element themselves or
// replace it afterwards.
QByteArray session_with(const QByteArray& body)
{
    return QByteArray(HEAD) + "<lumascope_session format=\"1\">" + body + "</lumascope_session>\n";
}

// A well-formed session of one instance, a level, objects and a log.
QByteArray full_session()
{
    // The trigger declares two levels but describes only index 1, so level 0 stays as the trigger
    // made it. The log's numbers agree with its text: 4 samples of 4 signals are 16 bits, and four
    // base64 characters with one "=" carry 2 bytes. Change one and the other has to follow, or the
    // reader refuses the fixture.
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
    // The trigger names no level count and holds nothing but the rows, so a refusal of the result
    // comes from the rows. They may be any children of a trigger: the quoting test passes a log
    // through here.
    return session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">" + rows +
                        "</trigger></signal_set></instance>");
}

QByteArray too_many_nodes()
{
    QByteArray rows;
    // Counts from 0 up to and including MAX_NODES, which makes one row more than a list may hold.
    // All rows share a name, which is no fault for plain nodes; the case expects the refusal to
    // speak of the number of nodes.
    for (int i = 0; i <= WEND_DATA_NODE_LIST::MAX_NODES; ++i)
        rows += "<node name=\"n\"/>";
    return rows;
}

// One row of the parameterized test: a file's content and what the refusal has to say about it.
struct MALFORMED
{
    // Becomes part of the test's name, so it has to be unique among the rows and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    QByteArray content;
    // Looked up with find(), so it need not be the whole message, but it should be particular
    // enough that a refusal for another cause does not match it.
    const char* reason; // a piece of the error text
};

// Each row aims at one rule of the reader and is otherwise kept well-formed where the rule allows,
// so that the reason found is the one meant. A new rule in the reader wants a row here with its
// own piece of text.
std::vector<MALFORMED> malformed_files()
{
    // Source of the "truncated" row, which keeps the first half. WellFormedFixtureReads shows that
    // the uncut text is accepted, so the cut alone accounts for that refusal.
    const QByteArray full = full_session();
    // 300 objects opened and then 300 closed: balanced XML, so what is left to refuse is the
    // depth. The bound keeps a hostile file from driving the reader ever deeper.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<object>";
    for (int i = 0; i < 300; ++i)
        deep += "</object>";
    // The numbers sit just past a rule or far past it. With levels="2" the indices are 0 and 1, so
    // a level of index 2 is refused. 100,000 samples of 1,000 signals would need 12,500,000 bytes
    // where "AAAA" gives 3. A node at depth 2 straight after a group at the top has no group at
    // depth 1 to belong to. Tap 7 is out of range, while tap 1 lies within the range but names no
    // mode, hence the different reason.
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

// Adds nothing to the GoogleTest base; it exists to give TEST_P a fixture that carries a MALFORMED
// row.
class MalformedFileTest : public ::testing::TestWithParam<MALFORMED>
{
};

// Goes through the session object and a file on disk, not through the reader directly, so it also
// shows that a failed open leaves neither instances in the session nor an entry in the repository.
TEST_P(MalformedFileTest, OpenFailsCleanlyWithAReason)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("bad.lmq");
    ASSERT_TRUE(write_all(file, GetParam().content));

    // Taken before the session object is made, so the comparison at the end covers its
    // construction as well as the failed open.
    const int open_before = repository()->get_num_sessions();
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    EXPECT_FALSE(session.open_session(file.toLocal8Bit().constData()));
    // The message is printed on failure, because a wrong reason usually means that an earlier
    // check refused the file before the one under test.
    EXPECT_NE(session.get_last_error().find(GetParam().reason), std::string::npos)
        << "error was: " << session.get_last_error();
    EXPECT_EQ(session.get_num_instances(), 0);
    EXPECT_EQ(repository()->get_num_sessions(), open_before);
}

// The generator runs when GoogleTest registers the tests, so every row is built up front, the
// large ones included. The lambda names each test after its row instead of its index, so a row can
// be added in the middle without renaming the others.
INSTANTIATE_TEST_SUITE_P(Files, MalformedFileTest, ::testing::ValuesIn(malformed_files()),
                         [](const ::testing::TestParamInfo<MALFORMED>& info) { return std::string(info.param.name); });

// A session that gives a value of 1 MB where the reader refuses it: the refusal quotes it by the
// rule (its start and its length), so that the answer stays one short line.
TEST(FileReaderTest, ARefusedValueOfAMegabyteIsQuotedShort)
{
    // 1 << 20 is 1,048,576 characters, the count the expected text states. As a number it is all
    // digits and fails by its size; the run of "n" fails because it is no number at all, or, where
    // a name is wanted, because it is given twice.
    const QByteArray digits(1 << 20, '7');
    const QByteArray name(1 << 20, 'n');
    const std::string length = " (1048576 characters)";
    // Every expected text is the first 40 characters, an ellipsis inside the quotes, the length,
    // and then the words of that refusal. The root element's row differs: it expects the ellipsis
    // but no length.
    const struct {
        const char* what;
        QByteArray content;
        std::string said;  // the value as quoted, then what follows
    } rows[] = {
        {"sample depth", session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"s\" sample_depth=\"" +
                                      digits + "\"/></instance>"),
         "bad number \"" + std::string(40, '7') + "\u2026\"" + length + " in attribute \"sample_depth\""},
        {"values", session_with("<global key=\"k\" values=\"1 " + name + "\"/>"),
         "bad number \"" + std::string(40, 'n') + "\u2026\"" + length + " in the values of <global>"},
        {"format", QByteArray(HEAD) + "<lumascope_session format=\"" + digits + "\"/>",
         "bad number \"" + std::string(40, '7') + "\u2026\"" + length + " in attribute \"format\""},
        {"instance", session_with("<instance name=\"" + name + "\" version=\"4\"/><instance name=\"" + name +
                                  "\" version=\"4\"/>"),
         "instance name \"" + std::string(40, 'n') + "\u2026\"" + length + " is empty or repeated"},
        {"signal set", session_with("<instance name=\"i\" version=\"4\"><signal_set name=\"" + name +
                                    "\"/><signal_set name=\"" + name + "\"/></instance>"),
         "signal set name \"" + std::string(40, 'n') + "\u2026\"" + length + " is empty or repeated"},
        {"log", nodes_session("<log name=\"" + name + "\" samples=\"2000000000\" width=\"60000\">AA==</log>"),
         "log \"" + std::string(40, 'n') + "\u2026\"" + length + " declares more samples than a log can hold"},
        // The longest name Qt reads (4 KiB).
        {"root element", QByteArray(HEAD) + "<" + name.left(4000) + "/>",
         "not a Lumascope file: the root element is <" + std::string(40, 'n') + "\u2026>"},
    };
    for (const auto& row : rows) {
        // Names the row in any failure below; without it the messages of the seven rows would look
        // much alike.
        SCOPED_TRACE(row.what);
        std::string error;
        EXPECT_EQ(WEND_FILE_READER::read_bytes(row.content.constData(), static_cast<size_t>(row.content.size()), &error),
                  nullptr);
        // On failure only the first 400 characters are printed, since an error that did quote the
        // value in full would put a megabyte into the test's output.
        EXPECT_NE(error.find(row.said), std::string::npos) << error.substr(0, 400);
        // Finding the short form is not enough: the message could hold it and still repeat the
        // full value elsewhere. The bound on the size rules that out.
        EXPECT_LT(error.size(), 300u) << error.substr(0, 400);
    }
}

// Keeps the shared fixture honest: rows derived from full_session() prove something only while the
// unchanged text is accepted.
TEST(FileReaderTest, WellFormedFixtureReads)
{
    std::string error;
    const QByteArray bytes = full_session();
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    WEND_DATA_TRIGGER* trigger = data->get_instance_at(0)->get_global_signal_set()->get_global_trigger();
    EXPECT_EQ(trigger->get_trigger_level_count(), 2);
    // Asserted, not expected, because the next line goes through the pointer.
    ASSERT_NE(trigger->get_level_tree(1), nullptr);
    EXPECT_EQ(trigger->get_level_tree(1)->get_child_count(), 1);
    EXPECT_EQ(trigger->get_log_at(0)->get_data_sample_depth(), 4);
    EXPECT_EQ(data->get_mnemonics()->find_table("ops")->get_num_entries(), 1);
}

TEST(FileReaderTest, UnknownElementsAndAttributesArePassedOver)
{
    // The unknown element inside the trigger holds a <level index="9"/>, a name the reader does
    // know. It must be passed over with its parent: applied to the trigger, which declares no
    // level count, index 9 would be out of range and the file refused.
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
    // One level is what a trigger has when the file gives no count, so the level inside the
    // unknown element left no trace.
    EXPECT_EQ(data->get_instance_at(0)->get_global_signal_set()->get_global_trigger()->get_trigger_level_count(), 1);
}

TEST(FileReaderTest, AbsentValuesReadAsANewObjectHasThem)
{
    // Gives names, the instance's version and the required indices, and leaves out the other
    // attributes, so the values compared below come from defaults.
    const QByteArray bytes = session_with(R"(
 <instance name="i" version="4">
  <signal_set name="s">
   <trigger name="t"><level index="0"><object/></level><storage_qualifier index="0"/><log name="l"></log></trigger>
  </signal_set>
 </instance>)");
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    // The expected values are read from freshly made objects instead of being written out, so the
    // reader and the constructors are held to the same defaults. If one of them changes alone, the
    // comparison fails.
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
    // Pinned as a number besides the comparison with a new object. Changing the default in the
    // class would otherwise pass here, while stored files without a depth would silently read with
    // another one.
    EXPECT_EQ(set->get_sample_depth(), 128);
    EXPECT_EQ(set->get_sample_depth(), new_set.get_sample_depth());
    EXPECT_EQ(set->get_quennel_ram_type(), new_set.get_quennel_ram_type());
    EXPECT_EQ(set->is_trigger_in_enabled(), new_set.is_trigger_in_enabled());
    EXPECT_EQ(set->is_trigger_out_enabled(), new_set.is_trigger_out_enabled());
    EXPECT_EQ(set->get_forgemill_data_node_size(), new_set.get_forgemill_data_node_size());
    EXPECT_EQ(set->get_forgemill_trigger_node_size(), new_set.get_forgemill_trigger_node_size());
    // An absent text reads as a null pointer, not as an empty string, so callers have to tell the
    // two apart.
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

namespace {
// An <instance> element at that node index; a negative index stores no node, as the writer
// leaves out a node 0 of hub 0 and type 0.
QByteArray instance_at_node(const std::string& name, int index, unsigned hub = 0)
{
    // The name is inserted as it is, so it must need no escaping. The line break in front puts
    // each instance on a line of its own.
    QByteArray element = QByteArray("\n <instance name=\"") + name.c_str() + "\" version=\"4\"";
    // All four node attributes are left out together. With a negative index the hub argument is
    // therefore ignored, and the reader sees an instance on hub 0, index 0.
    if (index >= 0) {
        element += " hub=\"" + QByteArray::number(hub) + "\" node_index=\"" + QByteArray::number(index) +
                   "\" node_type=\"0\" node_version=\"1\"";
    }
    return element + "/>";
}

// Answers the indices in the order of the session's instances, without their hubs, so comparing
// them says something only where all instances are on one hub.
std::vector<unsigned> node_indices(const WEND_DATA_SESSION& session)
{
    std::vector<unsigned> out;
    for (int i = 0; i < session.get_num_instances(); ++i) {
        out.push_back(session.get_instance_at(i)->get_node_info()->get_node_index());
    }
    return out;
}

::testing::AssertionResult all_distinct(std::vector<unsigned> indices)
{
    // The vector was taken by value, so sorting it leaves the caller's order alone. After sorting,
    // equal indices are neighbours and one pass finds them.
    std::sort(indices.begin(), indices.end());
    const auto twin = std::adjacent_find(indices.begin(), indices.end());
    if (twin != indices.end()) {
        return ::testing::AssertionFailure() << "two instances on node " << *twin;
    }
    return ::testing::AssertionSuccess();
}

// Saves and reads in memory, through the real writer and reader. Null means that either half
// failed, with the reason in error; a write that reports no bytes counts as a failure too.
std::unique_ptr<WEND_DATA_SESSION> saved_and_read_again(const WEND_DATA_SESSION& session, std::string* error)
{
    QBuffer saved;
    if (!saved.open(QIODevice::ReadWrite) || WEND_FILE_WRITER::write(session, &saved, error) <= 0) {
        return nullptr;
    }
    return WEND_FILE_READER::read_bytes(saved.data().constData(), static_cast<size_t>(saved.data().size()), error);
}
}  // namespace

// Sessions as files store them: those of the example, one an earlier program saved with
// created instances on node 0 beside a compiled one, and a full hub. An instance whose node
// one before it in the file has takes the highest index no instance has (the first keeps its
// own), and the reader says which; instances made afterwards take the highest free one, above
// those compiles place from 0 upward; every node stays distinct through saving and reading
// again, which moves nothing more.
TEST(FileReaderTest, EachInstanceHasANodeOfItsOwnThroughCreateSaveAndReopen)
{
    // A constexpr int, so that it may stand in the braces below for a signed index as well as for
    // an unsigned expected value; a plain variable would be a narrowing conversion there. The
    // highest index is 2,047, as 0 to TOP make 2,048 nodes.
    constexpr int TOP = static_cast<int>(WEND_DATA_NODE_INFO::MAX_NODE_INDEX);
    struct STORED {
        std::string name;
        int index;  // -1: no node stored
    };
    // What the reader should report of one moved instance: who moved, who keeps the node, the
    // index both had and the index now given.
    struct MOVE {
        std::string instance;
        std::string shared_with;
        unsigned stored;
        unsigned given;
    };
    // The expected indices and moves are compared one by one, so both lists follow the order of
    // the instances in the file.
    struct CASE {
        std::string what;
        std::vector<STORED> stored;
        std::vector<unsigned> read;
        std::vector<MOVE> moved;
    };
    // In the third case the instance on node 0 keeps it, the next takes TOP and the last TOP - 1.
    // In the fourth, "second" gets TOP - 1 because "top", which comes later in the file, already
    // holds TOP; the reader therefore has to know all stored nodes before it gives any away.
    std::vector<CASE> cases = {
        {"compiled at 0 to 2 and one storing no node",
         {{"placed_0", 0}, {"placed_1", 1}, {"placed_2", 2}, {"unplaced", -1}},
         {0, 1, 2, TOP},
         {{"unplaced", "placed_0", 0, TOP}}},
        {"saved by the earlier build: the example and one created at node 0",
         {{"demo_tap", 0}, {"flow_tap", 1}, {"cpu_probe", 2}, {"bus_watch", 3}, {"auto_lumascope_0", -1}},
         {0, 1, 2, 3, TOP},
         {{"auto_lumascope_0", "demo_tap", 0, TOP}}},
        {"two created at node 0",
         {{"demo_tap", 0}, {"auto_lumascope_0", -1}, {"auto_lumascope_1", -1}},
         {0, TOP, TOP - 1},
         {{"auto_lumascope_0", "demo_tap", 0, TOP}, {"auto_lumascope_1", "demo_tap", 0, TOP - 1}}},
        {"a later instance already has the top node",
         {{"first", 0}, {"second", 0}, {"top", TOP}},
         {0, TOP - 1, TOP},
         {{"second", "first", 0, TOP - 1}}},
        {"a shared node other than 0",
         {{"a", 7}, {"b", 5}, {"c", 7}},
         {7, 5, TOP},
         {{"c", "a", 7, TOP}}},
        {"every node distinct already", {{"a", 5}, {"b", 9}, {"c", TOP}}, {5, 9, TOP}, {}},
    };
    // A full hub that an earlier program saved with every instance on node 0.
    CASE full{"2,048 instances on node 0", {}, {}, {}};
    // i0 keeps node 0, i1 gets TOP, i2 gets TOP - 1, and so on down to i2047, which gets TOP + 1 -
    // 2047 = 1. Each index is used exactly once, so the hub is full without a refusal.
    for (int i = 0; i <= TOP; ++i) {
        const std::string name = "i" + std::to_string(i);
        full.stored.push_back({name, -1});
        full.read.push_back(i == 0 ? 0u : static_cast<unsigned>(TOP + 1 - i));
        // The first instance is the one the others share with, so it is not itself reported as
        // moved.
        if (i > 0) {
            full.moved.push_back({name, "i0", 0, static_cast<unsigned>(TOP + 1 - i)});
        }
    }
    cases.push_back(full);

    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body;
        for (const STORED& s : c.stored) {
            body += instance_at_node(s.name, s.index);
        }
        const QByteArray stored = session_with(body);
        std::string error;
        std::unique_ptr<WEND_DATA_SESSION> data =
            WEND_FILE_READER::read_bytes(stored.constData(), static_cast<size_t>(stored.size()), &error);
        ASSERT_NE(data, nullptr) << error;
        EXPECT_EQ(node_indices(*data), c.read);
        const std::vector<WEND_DATA_SESSION::MOVED_NODE>& moved = data->get_moved_nodes();
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(moved.size(), c.moved.size());
        for (size_t m = 0; m < moved.size(); ++m) {
            EXPECT_EQ(moved[m].instance, c.moved[m].instance);
            EXPECT_EQ(moved[m].shared_with, c.moved[m].shared_with);
            EXPECT_EQ(moved[m].stored, c.moved[m].stored);
            EXPECT_EQ(moved[m].given, c.moved[m].given);
        }

        // Instances made now, one after another went too; with the hub full, one more is
        // refused and the session keeps what it had.
        const int room = static_cast<int>(WEND_DATA_SESSION::NODE_COUNT) - data->get_num_instances();
        // A null name leaves the choice of a name to the session, so both ways of creating are
        // covered. The check before each call skips them when the hub is full, where a creation
        // would rightly be refused.
        for (const char* name : std::vector<const char*>{"made_a", nullptr}) {
            if (data->get_num_instances() < static_cast<int>(WEND_DATA_SESSION::NODE_COUNT)) {
                ASSERT_NE(data->create_lumascope_instance(name), nullptr);
            }
        }
        // Removing an instance must free its node. With the hub full, the creation after it can
        // succeed only on the index just given up, and it has to do so while the detached instance
        // still exists, held by this pointer until the block ends.
        if (data->get_num_instances() > 1) {
            std::unique_ptr<WEND_DATA_INSTANCE> gone = data->detach_instance(data->get_instance_at(1));
            ASSERT_NE(data->create_lumascope_instance("after_a_removal"), nullptr);
        }
        const std::vector<unsigned> made = node_indices(*data);
        EXPECT_TRUE(all_distinct(made));
        // Indices made on request must lie above 2 * 2048 / 3 = 1365, well away from the low ones.
        // A hub with hardly any room is left out, since the only free index there may be a low
        // one.
        for (size_t i = c.stored.size(); i < made.size() && room > 2; ++i) {
            EXPECT_GT(made[i], 2 * WEND_DATA_SESSION::NODE_COUNT / 3) << "above what compiles of the session place";
        }
        // Creates until every node is taken, so that each case, however small it began, ends at
        // the limit the next checks are about.
        for (int n = 0; data->get_num_instances() < static_cast<int>(WEND_DATA_SESSION::NODE_COUNT); ++n) {
            ASSERT_NE(data->create_lumascope_instance(("fill_" + std::to_string(n)).c_str()), nullptr);
        }
        EXPECT_FALSE(data->has_free_node());
        // Starts as NONE so that the value checked afterwards can only have come from the refused
        // call.
        WEND_DATA_SESSION::CREATE_REFUSAL refusal = WEND_DATA_SESSION::CREATE_REFUSAL::NONE;
        EXPECT_EQ(data->create_lumascope_instance("one_too_many", &refusal), nullptr);
        EXPECT_EQ(refusal, WEND_DATA_SESSION::CREATE_REFUSAL::NO_FREE_NODE);
        // A refusal must leave nothing half made: neither a further instance in the count nor one
        // to be found by its name.
        EXPECT_EQ(data->get_num_instances(), static_cast<int>(WEND_DATA_SESSION::NODE_COUNT));
        EXPECT_EQ(data->find_instance("one_too_many"), nullptr);
        const std::vector<unsigned> filled = node_indices(*data);
        EXPECT_TRUE(all_distinct(filled));

        // The full session is the hardest one to store: 2,048 distinct nodes have to come back in
        // the same order, and the reader must find no two alike to move.
        std::unique_ptr<WEND_DATA_SESSION> reopened = saved_and_read_again(*data, &error);
        ASSERT_NE(reopened, nullptr) << error;
        EXPECT_EQ(node_indices(*reopened), filled);
        EXPECT_TRUE(reopened->get_moved_nodes().empty());
    }
}

// A name already taken is still refused as such, with nodes to spare.
TEST(FileReaderTest, CreateInstanceRefusesATakenNameWithNodesToSpare)
{
    WEND_DATA_SESSION session;
    ASSERT_NE(session.create_lumascope_instance("a"), nullptr);
    // The caller can tell the two causes apart: a taken name gives NAME_TAKEN even though the
    // session holds a single instance and has nodes to spare.
    WEND_DATA_SESSION::CREATE_REFUSAL refusal = WEND_DATA_SESSION::CREATE_REFUSAL::NONE;
    EXPECT_EQ(session.create_lumascope_instance("a", &refusal), nullptr);
    EXPECT_EQ(refusal, WEND_DATA_SESSION::CREATE_REFUSAL::NAME_TAKEN);
    EXPECT_EQ(session.get_num_instances(), 1);
}

// More instances than a hub has nodes cannot each have one: the file is refused with why.
TEST(FileReaderTest, MoreInstancesThanNodesIsRefusedWithWhy)
{
    QByteArray body;
    // Goes up to and including NODE_COUNT, so it makes 2,049 instances. The modulo puts the last
    // one back on index 0, which keeps every index in range, so the refusal is about the number of
    // instances and not about a bad index.
    for (unsigned i = 0; i <= WEND_DATA_SESSION::NODE_COUNT; ++i) {
        body += instance_at_node("i" + std::to_string(i), static_cast<int>(i % WEND_DATA_SESSION::NODE_COUNT));
    }
    const QByteArray stored = session_with(body);
    std::string error;
    EXPECT_EQ(WEND_FILE_READER::read_bytes(stored.constData(), static_cast<size_t>(stored.size()), &error), nullptr);
    // The message has to give the count, the hub and the limit, so that a user can see how far
    // over the session is.
    EXPECT_NE(error.find("the session holds 2049 instances on hub 0, more than the 2048 nodes an analyzer hub has"),
              std::string::npos)
        << error;
}

// A node is its hub and its index: instances on two hubs at one index share no node, and
// the limit is 2,048 a hub. Only two on one hub and index are moved, to a free index of
// their own hub; reading again after a save moves nothing.
TEST(FileReaderTest, ANodeIsItsHubAndItsIndex)
{
    constexpr unsigned TOP = WEND_DATA_NODE_INFO::MAX_NODE_INDEX;
    struct STORED {
        std::string name;
        unsigned hub;
        int index;
    };
    // A case with a refusal text must not read at all, and its other expectations are left empty.
    // An empty refusal means that the file has to read.
    struct CASE {
        std::string what;
        std::vector<STORED> stored;
        std::vector<std::pair<unsigned, unsigned>> read;  // hub and index of each
        std::vector<std::string> moved;
        std::string refusal;
    };
    // In the second case "c" shares hub 1, index 5 with "a" and moves to TOP of hub 1. That "d"
    // sits on TOP does not matter, as it is on hub 2; and "b" keeps index 5, being on hub 0.
    std::vector<CASE> cases = {
        {"one index on two hubs", {{"a", 0, 5}, {"b", 1, 5}}, {{0, 5}, {1, 5}}, {}, ""},
        {"one index on three hubs, twice on one",
         {{"a", 1, 5}, {"b", 0, 5}, {"c", 1, 5}, {"d", 2, TOP}},
         {{1, 5}, {0, 5}, {1, TOP}, {2, TOP}},
         {"c"},
         ""},
    };
    // 2,049 in all, 2,048 of them on hub 0: every one has a node; 2,049 on hub 1 cannot.
    CASE spread{"2,048 on hub 0 and one on hub 1", {}, {}, {}, ""};
    // Has as many instances as the case above it, 2,049, but all on one hub. The pair shows that
    // the limit counts instances by hub and not by session.
    CASE crowded{"2,049 on hub 1", {}, {}, {}, "the session holds 2049 instances on hub 1"};
    // Gives hub 0 of the one case and hub 1 of the other each index from 0 to TOP once. The two
    // rows added after the loop make the difference: "other" finds hub 1 empty, while "one_more"
    // finds hub 1 full.
    for (unsigned i = 0; i <= TOP; ++i) {
        spread.stored.push_back({"i" + std::to_string(i), 0, static_cast<int>(i)});
        spread.read.push_back({0, i});
        crowded.stored.push_back({"i" + std::to_string(i), 1, static_cast<int>(i)});
    }
    spread.stored.push_back({"other", 1, 0});
    spread.read.push_back({1, 0});
    crowded.stored.push_back({"one_more", 1, 0});
    cases.push_back(spread);
    cases.push_back(crowded);
    // Unlike node_indices() this keeps the hub, without which two instances at one index on two
    // hubs would look like a clash.
    auto nodes_of = [](const WEND_DATA_SESSION& session) {
        std::vector<std::pair<unsigned, unsigned>> out;
        for (int i = 0; i < session.get_num_instances(); ++i) {
            const WEND_DATA_NODE_INFO* node = session.get_instance_at(i)->get_node_info();
            out.emplace_back(node->get_hub(), node->get_node_index());
        }
        return out;
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body;
        for (const STORED& s : c.stored) {
            body += instance_at_node(s.name, s.index, s.hub);
        }
        const QByteArray stored = session_with(body);
        std::string error;
        std::unique_ptr<WEND_DATA_SESSION> data =
            WEND_FILE_READER::read_bytes(stored.constData(), static_cast<size_t>(stored.size()), &error);
        if (!c.refusal.empty()) {
            EXPECT_EQ(data, nullptr);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            // There is no session to look at after a refusal, so the checks below would go through
            // a null pointer.
            continue;
        }
        ASSERT_NE(data, nullptr) << error;
        EXPECT_EQ(nodes_of(*data), c.read);
        std::vector<std::string> moved;
        for (const WEND_DATA_SESSION::MOVED_NODE& m : data->get_moved_nodes()) {
            moved.push_back(m.instance);
        }
        EXPECT_EQ(moved, c.moved);
        std::unique_ptr<WEND_DATA_SESSION> reopened = saved_and_read_again(*data, &error);
        ASSERT_NE(reopened, nullptr) << error;
        EXPECT_EQ(nodes_of(*reopened), c.read);
        EXPECT_TRUE(reopened->get_moved_nodes().empty());
    }

    // Create Instance takes a free index on the hub a new instance is on: hub 1 full leaves
    // hub 0 every node.
    WEND_DATA_SESSION session;
    // Fills hub 1 by setting hub and index on each instance directly, so nothing has yet checked
    // that the nodes are distinct.
    for (unsigned i = 0; i <= TOP; ++i) {
        WEND_DATA_INSTANCE* instance = session.create_read_instance(("h1_" + std::to_string(i)).c_str());
        instance->get_node_info()->set_hub(1);
        instance->get_node_info()->set_node_index(i);
    }
    // Each index was used once, so there is nothing the session could fail to place, and the call
    // has to succeed.
    ASSERT_TRUE(session.give_shared_nodes_their_own());
    EXPECT_TRUE(session.has_free_node());
    WEND_DATA_INSTANCE* made = session.create_lumascope_instance("made");
    ASSERT_NE(made, nullptr);
    // TOP is in use on hub 1, yet the new instance gets it: the search for a free index looks only
    // at the hub the instance will be on.
    EXPECT_EQ(made->get_node_info()->get_hub(), WEND_DATA_SESSION::NEW_INSTANCE_HUB);
    EXPECT_EQ(made->get_node_info()->get_node_index(), TOP);
}

TEST(FileReaderTest, FileOfANewerFormatIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("newer.lmq");
    QByteArray bytes = full_session();
    // Replaces every match, but in the fixture only the root element has this attribute, so the
    // rest stays a valid session and the number alone is the cause of the refusal.
    bytes.replace("format=\"1\"", "format=\"7\"");
    ASSERT_TRUE(write_all(file, bytes));
    {
        WEND_TX_SESSION session(new TEST_OBJECT, true);
        EXPECT_FALSE(session.open_session(file.toLocal8Bit().constData()));
        EXPECT_NE(session.get_last_error().find("newer program"), std::string::npos) << session.get_last_error();
        // Nothing is open that a save could write back in the older format.
        EXPECT_FALSE(session.save_session(file.toLocal8Bit().constData()));
    }
    // Read after the session object is gone, so a write on its destruction would show up here as
    // well.
    EXPECT_EQ(read_all(file), bytes);
}

TEST(FileReaderTest, SessionWithoutInstancesReadsBack)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("none.lmq");
    {
        WEND_TX_SESSION session(new TEST_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.toLocal8Bit().constData()));
        // A session just created comes with an instance, which is taken out to get one with none.
        ASSERT_TRUE(session.remove_lumascope_instance(0));
        ASSERT_TRUE(session.save_session(file.toLocal8Bit().constData())) << session.get_last_error();
    }
    // The same content is read twice, from memory and by its path, as both ways in have to accept
    // a session that is empty.
    const QByteArray bytes = read_all(file);
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->get_num_instances(), 0);
    data = WEND_FILE_READER::read_file(file, &error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->get_num_instances(), 0);
}

// Each part of a session written alone (what precedes the instances, each instance, what
// follows them) is, line for line, what the whole write writes there; only the chunks' offsets
// and checksums, which the whole write alone lays out, read 0.
TEST(FileWriterTest, EachPartWrittenAloneIsItsLinesOfTheWholeText)
{
    // Holds one of everything the parts can differ in: a table ahead of the instances, an instance
    // with a level and a log, and a second one with a plain node, so that text belonging to the
    // wrong instance would be noticed.
    const QByteArray bytes = session_with(R"(
 <mnemonics><table name="ops" width="2"><entry name="NOP" pattern="00"/></table></mnemonics>
 <instance name="i" version="4">
  <signal_set name="s" sample_depth="256">
   <trigger name="t" levels="2">
    <level index="1" type="3" expression="x"><object type="0"><attribute name="a" value="b"/></object></level>
    <log name="l" samples="4" width="4" trigger_position="1">AAA=</log>
   </trigger>
  </signal_set>
 </instance>
 <instance name="j" version="4"><signal_set name="s"><trigger name="t"><node name="n"/></trigger></signal_set></instance>)");
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    // Added to the session in memory, so that there is something to write after the instances; the
    // check for a <glm_file> line below depends on it.
    data->get_embedded_glm_files().push_back({"p.glm", "programming file", false, ""});
    ASSERT_EQ(data->get_num_instances(), 2);
    // The lines inside the root's element, the chunks' numbers as a part has them.
    auto inner_lines = [](const QByteArray& text) {
        // Sets each chunk number to 0 while keeping its attribute's name, for instance
        // chunk_offset="512" becomes chunk_offset="0". The whole text and a part then agree
        // although only the whole one has real numbers. It is static so that the pattern is
        // compiled once.
        static const QRegularExpression laid_out(QStringLiteral(" (chunk_offset|chunk_crc32)=\"[0-9]+\""));
        // Cuts before the closing tag, which drops anything that follows the XML as well. The
        // first two lines, the declaration and the root's opening tag, go too: each part repeats
        // them, and joined up they would not match the whole.
        const QByteArray xml = text.left(text.indexOf("\n</lumascope_session>"));
        std::string lines;
        for (const QByteArray& line : xml.split('\n').mid(2)) {
            lines += QString::fromUtf8(line).replace(laid_out, QStringLiteral(" \\1=\"0\"")).toStdString() + "\n";
        }
        return lines;
    };
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    ASSERT_GT(WEND_FILE_WRITER::write(*data, &whole, &error), 0) << error;
    std::string parts;
    // The order is that of the file, so the pieces can simply be joined. Numbers from 0 select an
    // instance; HEAD and TAIL are the writer's own constants, and this HEAD is not the XML
    // declaration defined at the top.
    for (int part : {WEND_FILE_WRITER::HEAD, 0, 1, WEND_FILE_WRITER::TAIL}) {
        const QByteArray text = WEND_FILE_WRITER::write_part(*data, part, &error);
        ASSERT_FALSE(text.isEmpty()) << error;
        // A part for an instance must hold just that one and the outer parts none; otherwise the
        // joined text might come out right with the lines divided wrongly.
        ASSERT_EQ(text.count("<instance "), part >= 0 ? 1 : 0) << part;
        parts += inner_lines(text);
        if (part == WEND_FILE_WRITER::HEAD) {
            // The lines inner_lines() drops are compared here, unaltered.
            EXPECT_EQ(text.split('\n').mid(0, 2), whole.data().split('\n').mid(0, 2)) << "the root's own settings";
        }
    }
    const std::string expected = inner_lines(whole.data());
    // Equal texts would prove little if these elements were missing from both, so their presence
    // is checked first.
    EXPECT_NE(expected.find("<glm_file "), std::string::npos);
    EXPECT_NE(expected.find("<log "), std::string::npos);
    EXPECT_NE(expected.find("<table "), std::string::npos);
    EXPECT_EQ(parts, expected);
}

// A table's entries written alone are, line for line, those of the whole write, whatever their
// texts hold (what XML escapes, blanks, other scripts, what only base64 carries); the whole
// write without entries is the whole write without those lines.
TEST(FileWriterTest, EntriesWrittenAloneAreTheirLinesOfTheWholeText)
{
    const QByteArray bytes = session_with(R"(<instance name="i" version="4"><signal_set name="s"><trigger name="t"><node name="n"/></trigger></signal_set></instance>)");
    std::string error;
    auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
    ASSERT_NE(data, nullptr) << error;
    WEND_DATA_MNEMONICS_TABLE* table = data->get_mnemonics()->create_table("ops", 2);
    ASSERT_NE(table, nullptr);
    // A table without entries is part of the test: it must be written the same way whether entries
    // are asked for or not.
    ASSERT_NE(data->get_mnemonics()->create_table("none", 3), nullptr);
    // Each name strains the writer in its own way. "&amp;" has to be escaped again or it would
    // read back as "&"; blanks at the ends must survive; the empty name must still give an entry;
    // and "\xff" alone is not valid UTF-8.
    const char* const names[] = {"NOP", "a<b", "a>b", "a&b", "q\"t", "it's", "tab\tx", "line\nx", "cr\rx",
                                 " lead", "trail ", "", "gr\xc3\xbc\xc3\x9f", "\x01ctl", "del\x7f", "&amp;", "\xff"};
    for (const char* name : names) {
        ASSERT_TRUE(table->add_entry(name, "0X")) << name;
    }
    // Indentation is taken off because entries written alone need not be indented as in the whole
    // text. Blanks inside a name are not at risk, as they stand between the attribute's quotes.
    auto trimmed_lines = [](const QByteArray& text) {
        QList<QByteArray> lines;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.trimmed().isEmpty()) {
                lines.append(line.trimmed());
            }
        }
        return lines;
    };
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    ASSERT_GT(WEND_FILE_WRITER::write(*data, &whole, &error), 0) << error;
    QList<QByteArray> expected;
    QList<QByteArray> others;
    // Splits the whole text into the entries' lines and the rest, each in its order. The first
    // list is the measure for write_entries(), the second for a write without entries.
    for (const QByteArray& line : trimmed_lines(whole.data())) {
        (line.startsWith("<entry ") ? expected : others).append(line);
    }
    // One line for each name, so a line break inside a name was escaped and did not split its
    // entry.
    ASSERT_EQ(expected.size(), static_cast<int>(std::size(names)));
    // First all entries in one call, then one at a time, so that both the starting index and the
    // count are shown to be obeyed.
    EXPECT_EQ(trimmed_lines(WEND_FILE_WRITER::write_entries(*table, 0, table->get_num_entries())), expected);
    for (int e = 0; e < table->get_num_entries(); ++e) {
        EXPECT_EQ(trimmed_lines(WEND_FILE_WRITER::write_entries(*table, e, 1)), expected.mid(e, 1)) << names[e];
    }
    // A table's element stands alone where its entries are left out.
    QBuffer without;
    without.open(QIODevice::WriteOnly);
    // The last argument leaves the entries out; everything else has to stay as it was.
    ASSERT_GT(WEND_FILE_WRITER::write(*data, &without, &error, false), 0) << error;
    for (QByteArray& line : others) {
        // With its entries gone, the table "ops" becomes a single closed element, so the expected
        // lines are turned into that form: the opening tag is closed and the end tag removed. The
        // table "none" has that form already.
        line.replace("<table name=\"ops\" width=\"2\">", "<table name=\"ops\" width=\"2\"/>");
    }
    others.removeAll("</table>");
    EXPECT_EQ(trimmed_lines(without.data()), others);
}

// The entries of a table as an XML reader that is not the session's finds them in bytes.
std::vector<std::pair<std::string, std::string>> entries_in(const QByteArray& bytes, const QString& table)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Stops right after the root's end tag, whose text is 20 characters long. Qt's reader reports
    // an error for content after the root element, and what it is given here may have more behind
    // the XML.
    QXmlStreamReader r(bytes.left(bytes.indexOf("</lumascope_session>") + 20));
    bool inside = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement && r.name() == QLatin1String("table")) {
            // Set anew at each table's start, so entries are collected from the table asked for
            // and those of other tables are passed by.
            inside = r.attributes().value(QLatin1String("name")) == table;
        } else if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("table")) {
            inside = false;
        } else if (token == QXmlStreamReader::StartElement && inside && r.name() == QLatin1String("entry")) {
            const QXmlStreamAttributes a = r.attributes();
            auto text = [&](const char* name) {
                const QString base64 = QString(name) + "_base64";
                return a.hasAttribute(QLatin1String(name))
                           ? a.value(QLatin1String(name)).toString().toStdString()
                           : QByteArray::fromBase64(a.value(base64).toLatin1()).toStdString();
            };
            out.emplace_back(text("name"), text("pattern"));
        }
    }
    // The loop also ends on a parse error, which would otherwise look like a table with fewer
    // entries.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// A session of 1,048,576 table entries saved and opened again, beside a table some of whose
// names only the XML writer can write: every entry read back in its place, the entries' lines
// laid out as the XML writer lays out the first (one indent each, the table's end one step out).
TEST(FileWriterTest, AMillionEntriesAreSavedAndReadBackEntryByEntry)
{
    // 2 to the power of 20 entries with patterns 20 wide: each number from 0 upward has a pattern
    // of its own, so an entry that ends up in another's place is caught by its pattern as well as
    // by its name.
    constexpr int ENTRIES = 1 << 20;
    constexpr int WIDTH = 20;
    WEND_DATA_SESSION session;
    WEND_DATA_MNEMONICS_TABLE* table = session.get_mnemonics()->create_table("opcodes", WIDTH);
    ASSERT_NE(table, nullptr);
    WEND_DATA_MNEMONICS_TABLE* mixed = session.get_mnemonics()->create_table("mixed", 2);
    ASSERT_NE(mixed, nullptr);
    // Every eighth name, beginning with v = 3, holds "<", ">", "&" and quotes, for instance odd
    // <3> & "q". That makes 8 names of 64 that need escaping, scattered among plain ones, so a
    // reader or writer with a quicker way for plain lines has to change over and back.
    for (int v = 0; v < 64; ++v)
        ASSERT_TRUE(mixed->add_entry(v % 8 == 3 ? "odd <" + std::to_string(v) + "> & \"q\"" : "m" + std::to_string(v),
                                     v % 2 ? "01" : "1X"));
    auto name_of = [](int v) { return "op_" + std::to_string(v); };
    // Put in at once: a sanitized build takes minutes over a million single additions.
    WEND_DATA_MNEMONICS_TABLE::SPLICE splice{0, 0, WIDTH, {}};
    std::string pattern(WIDTH, '0');
    for (int v = 0; v < ENTRIES; ++v) {
        // Bit b goes to place WIDTH - 1 - b, so the lowest bit is the last character: v = 5 gives
        // seventeen zeros and then 101. All 20 characters are set each time, so nothing remains of
        // the previous number.
        for (int b = 0; b < WIDTH; ++b)
            pattern[static_cast<size_t>(WIDTH - 1 - b)] = (v >> b & 1) ? '1' : '0';
        splice.entries.emplace_back(name_of(v), pattern);
    }
    ASSERT_TRUE(table->exchange(splice));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("large.lmq");
    std::string error;
    ASSERT_TRUE(WEND_FILE_WRITER::write_file(session, path, &error)) << error;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Read back by an XML reader of the test's own.
    const auto written = entries_in(bytes, "opcodes");
    ASSERT_EQ(written.size(), static_cast<size_t>(ENTRIES));
    // A plain comparison that stops at the first difference, since a fault in the layout could
    // otherwise report a million failures.
    for (int e = 0; e < ENTRIES; ++e) {
        if (written[static_cast<size_t>(e)].first != table->get_entry_name(e) ||
            written[static_cast<size_t>(e)].second != table->get_entry_pattern(e)) {
            FAIL() << "entry " << e << " written as " << written[static_cast<size_t>(e)].first;
        }
    }
    // Each entry on a line of its own, all indented alike, the table's end one step out.
    const int first = bytes.indexOf("<entry ");
    // The stretch from this line break to the tag is the first entry's indent with the break
    // included, so counting it together with the tag counts only entries that begin a line with
    // that same indent.
    const int line = bytes.lastIndexOf('\n', first);
    const QByteArray indent = bytes.mid(line, first - line);
    EXPECT_EQ(bytes.count(indent + "<entry "), ENTRIES + mixed->get_num_entries());
    // One character less than the entries' indent: the end tag stands a single step further out.
    EXPECT_TRUE(bytes.contains(indent.left(indent.size() - 1) + "</table>"));
    // Read back by the session's reader.
    auto read = WEND_FILE_READER::read_file(path, &error);
    ASSERT_NE(read, nullptr) << error;
    const WEND_DATA_MNEMONICS_TABLE* back = read->get_mnemonics()->find_table("opcodes");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->get_num_entries(), ENTRIES);
    EXPECT_EQ(back->get_width(), WIDTH);
    for (int e = 0; e < ENTRIES; ++e) {
        // Both sides come as const char*, so one is made a std::string first; comparing them
        // directly would compare addresses and not texts.
        if (std::string(back->get_entry_name(e)) != table->get_entry_name(e) ||
            std::string(back->get_entry_pattern(e)) != table->get_entry_pattern(e)) {
            FAIL() << "entry " << e << " read back as " << back->get_entry_name(e);
        }
    }
    // The small table is checked by both readers, as its escaped names could be right for the
    // session's reader and still be wrong XML.
    const auto mixed_written = entries_in(bytes, "mixed");
    const WEND_DATA_MNEMONICS_TABLE* mixed_back = read->get_mnemonics()->find_table("mixed");
    ASSERT_NE(mixed_back, nullptr);
    ASSERT_EQ(mixed_back->get_num_entries(), mixed->get_num_entries());
    ASSERT_EQ(mixed_written.size(), static_cast<size_t>(mixed->get_num_entries()));
    for (int e = 0; e < mixed->get_num_entries(); ++e) {
        EXPECT_EQ(mixed_written[static_cast<size_t>(e)].first, mixed->get_entry_name(e));
        EXPECT_STREQ(mixed_back->get_entry_name(e), mixed->get_entry_name(e));
        EXPECT_STREQ(mixed_back->get_entry_pattern(e), mixed->get_entry_pattern(e));
    }
}

// Tables' entries in every form the XML allows read as it says; a refusal names the entry's line.
TEST(FileReaderTest, EveryFormOfATablesEntriesReadsAsTheXmlSaysAndRefusalsNameTheirLine)
{
    const struct {
        const char* name;
        const char* table;
        std::vector<std::pair<std::string, std::string>> entries;  // empty: refused
        const char* refusal;
    } cases[] = {
        {"plain lines", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/>\n"
                        "   <entry name=\"it's b\" pattern=\"1X\"/>\n  </table>\n",
         {{"A", "01"}, {"it's b", "1X"}}, ""},
        {"an escaped name among plain ones", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/>\n"
                                             "   <entry name=\"a&amp;b\" pattern=\"10\"/>\n  </table>\n",
         {{"A", "01"}, {"a&b", "10"}}, ""},
        {"attributes the other way round", "  <table name=\"t\" width=\"2\">\n   <entry pattern=\"01\" name=\"A\"/>\n"
                                           "  </table>\n",
         {{"A", "01"}}, ""},
        {"two entries on a line", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/><entry name=\"B\" pattern=\"11\"/>\n"
                                  "  </table>\n",
         {{"A", "01"}, {"B", "11"}}, ""},
        {"carriage returns", "  <table name=\"t\" width=\"2\">\r\n   <entry name=\"A\" pattern=\"01\"/>\r\n  </table>\r\n",
         {{"A", "01"}}, ""},
        {"a pattern wider than its table", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/>\n"
                                           "   <entry name=\"B\" pattern=\"011\"/>\n  </table>\n",
         {}, "line 6, "},
        {"a width that is no number", "  <table name=\"t\" width=\"two\">\n   <entry name=\"A\" pattern=\"01\"/>\n  </table>\n",
         {}, "line 4, "},
        {"a comment among plain lines", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/>\n"
                                        "   <!-- B follows -->\n   <entry name=\"B\" pattern=\"11\"/>\n  </table>\n",
         {{"A", "01"}, {"B", "11"}}, ""},
        {"an entry of one more attribute", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\" note=\"x\"/>\n"
                                           "  </table>\n",
         {{"A", "01"}}, ""},
        {"a table of plain lines in a comment before the table",
         "  <!--\n  <table name=\"t\" width=\"2\">\n   <entry name=\"Z\" pattern=\"00\"/>\n  </table>\n  -->\n"
         "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/>\n  </table>\n",
         {{"A", "01"}}, ""},
        {"a refusal after a table of plain lines", "  <table name=\"t\" width=\"2\">\n   <entry name=\"A\" pattern=\"01\"/>\n"
                                                   "   <entry name=\"B\" pattern=\"10\"/>\n  </table>\n"
                                                   "  <table name=\"u\" width=\"2\">\n   <entry name=\"C\" pattern=\"0\"/>\n"
                                                   "  </table>\n",
         {}, "line 9, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand and not with session_with(), since it needs the current format and a line
        // break after the root, on which the expected line numbers depend.
        const QByteArray bytes = QByteArray(HEAD) + "<lumascope_session format=\"" +
                                 QByteArray::number(wend_file_format::FORMAT_VERSION) + "\">\n <mnemonics>\n" +
                                 c.table + " </mnemonics>\n</lumascope_session>\n";
        std::string error;
        auto data = WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error);
        if (c.entries.empty()) {
            EXPECT_EQ(data, nullptr);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(data, nullptr) << error;
        const WEND_DATA_MNEMONICS_TABLE* table = data->get_mnemonics()->find_table("t");
        ASSERT_NE(table, nullptr);
        std::vector<std::pair<std::string, std::string>> read;
        for (int e = 0; e < table->get_num_entries(); ++e)
            read.emplace_back(table->get_entry_name(e), table->get_entry_pattern(e));
        EXPECT_EQ(read, c.entries);
        // The independent reader has to agree, so an expected list that departs from what the XML
        // says is noticed here.
        EXPECT_EQ(read, entries_in(bytes, "t"));
    }
}

TEST(FileReaderTest, FuzzSeedsAreValidSessions)
{
    const QDir corpus(WENDLE_CORPUS_DIR);
    const QStringList seeds = corpus.entryList(QDir::Files);
    // A wrong or empty folder would give a loop without rounds and a test that passes without
    // having read anything.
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
    // Adapts the reader to the helper: an empty answer means that the file was read, anything else
    // is the reason it was not.
    files.check_reader(
        [](const std::string& path) {
            std::string error;
            return WEND_FILE_READER::read_file(QString::fromStdString(path), &error) ? std::string() : error;
        },
        "", false);
}

// Exit code of a child that could not give up root's override of permissions.
constexpr int OVERRIDE_KEPT = 100;

// Runs body in a child process (meeting folders' modes as any user does, when asked) and
// answers its exit code.
int in_child(bool drop_override, const std::function<int()>& body)
{
    // The child works on a copy of the memory, so whatever it does to the session stays there.
    // Only its exit code and its changes on disk reach the parent.
    const pid_t pid = fork();
    if (pid == 0) {
        if (drop_override) {
            // Lives until the child exits, so the body runs with the override given up, while the
            // parent keeps its own rights.
            const DROP_OVERRIDE drop;
            _exit(drop.meaningful() ? body() : OVERRIDE_KEPT);
        }
        // Leaves by _exit, which runs no destructors and no exit handlers. A normal return would
        // let the child carry on with the remaining tests and delete the temporary folder the
        // parent still uses.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so 200 stands in and fails the comparison with
    // 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Starts each test with a good file on disk and a session changed since it was saved. A test then
// makes the save fail and calls expect_old_file_intact().
class FailedSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A folder inside the temporary one, so that a test can change its mode and list its
        // content without touching the outer folder.
        folder = QDir(dir.path()).filePath("docs");
        ASSERT_TRUE(QDir().mkpath(folder));
        target = QDir(folder).filePath("keep.lmq").toStdString();
        ASSERT_TRUE(session.create_session(target.c_str()));
        ASSERT_TRUE(session.save_session(target.c_str()));
        // Read after the save and before the changes below, so these are the bytes a failed save
        // has to leave in place.
        before = read_all(QString::fromStdString(target));
        ASSERT_FALSE(before.isEmpty());
        // Something to save that differs from the file.
        session.get_signal_set_at(0)->set_sample_depth(4096);
        // Gives the save plenty to write: 4,096 samples of 16 bits are 8,192 bytes, against the
        // limit of 1,024 that WriteThatFailsHalfway sets.
        WEND_DATA_LOG* log = session.get_trigger_at(0)->get_data_trigger()->create_log(nullptr);
        ASSERT_TRUE(log->set_data_size(4096, 16));
    }

    // Gives the write permission back before the members are destroyed; in a folder without it the
    // file could not be deleted and the temporary folder would remain. It does no harm to the
    // tests that never took it away.
    void TearDown() override { chmod(folder.toLocal8Bit().constData(), 0755); }

    void expect_old_file_intact()
    {
        EXPECT_EQ(read_all(QString::fromStdString(target)), before);
        // Hidden files are listed too, so a temporary left behind under a name with a leading dot
        // is noticed. The target has to be the only file there.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.lmq"});
        // After a failed save the changes still exist only in memory, so the session must go on
        // saying so, or the user could close it and lose them.
        EXPECT_TRUE(session.is_modified());
    }

    // Declared before the session and so destroyed after it: the folder is still there while the
    // session closes.
    QTemporaryDir dir;
    QString folder;
    std::string target;
    QByteArray before;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
};

TEST_F(FailedSaveTest, FolderWithoutWritePermission)
{
    // Takes write permission from the folder and not from the file. No temporary can be made
    // beside the target, while an attempt to overwrite the target in place would not be stopped by
    // this mode.
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
    const int code = in_child(true, [&] {
        // 1 stands for a save that succeeded against expectation, 2 for one that failed without
        // naming the file in its error.
        if (session.save_session(target.c_str()))
            return 1;
        return suite_names_file(session.get_last_error(), target) ? 0 : 2;
    });
    // Root may write in spite of the mode, so where that right cannot be given up the test would
    // say nothing and is skipped.
    if (code == OVERRIDE_KEPT)
        GTEST_SKIP() << "running as root, and the child cannot give up its permission override";
    EXPECT_EQ(code, 0);
    expect_old_file_intact();
}

TEST_F(FailedSaveTest, TargetsThatAreNotRegularFilesAreRefusedBeforeAnythingIsWritten)
{
    // Kept apart from the fixture's folder, whose list of files expect_old_file_intact() compares
    // exactly.
    QTemporaryDir other;
    FIO_HOSTILE_FILES files(other.path().toStdString(), 0);
    ASSERT_TRUE(files.made());
    // Saved through a temporary and a rename, so a pipe swapped in late is replaced, not waited on.
    files.check_writer(
        [&](const std::string& path) {
            // An empty answer means that the save went through; otherwise the error goes to the
            // helper, which is given the words to expect.
            return session.save_session(path.c_str()) ? std::string() : session.get_last_error();
        },
        "is not a regular file", false);
    expect_old_file_intact();
    // The pipe has not turned into a regular file, which is what a save that went ahead with its
    // rename would have made of it.
    EXPECT_FALSE(QFileInfo(other.path() + "/pipe").isFile());
}

TEST_F(FailedSaveTest, WriteThatFailsHalfway)
{
    // The file-size limit makes the temporary file fill up midway.
    const int code = in_child(false, [&] {
        // By default this signal ends the process as soon as a write passes the limit. Ignored, it
        // lets the write fail with an error, which is the path the test is about.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // The hard limit goes down as well, and an ordinary process cannot raise it again, so this
        // has to happen in the child and not in the process that runs the other tests.
        limit.rlim_cur = limit.rlim_max = 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        // Here 0 means that the save failed, as it should. 1 is an unexpected success and 3,
        // above, a limit that could not be set.
        return session.save_session(target.c_str()) ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    expect_old_file_intact();
}

} // namespace
