// Sessions: creating, saving and reopening, global and position data, tree objects,
// versions and stripped files.

#include "wendle_test_support.h"

#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "suite_refusal_quote.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own temporary folder and
// can use short file names without meeting files of another test.
class SessionTest : public ::testing::Test
{
protected:
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    // Opens a file into a new session with a fresh root; the test owns both.
    std::unique_ptr<WEND_TX_SESSION> reopen(const std::string& file, TEST_OBJECT** root_out = nullptr)
    {
        auto* root = new TEST_OBJECT;
        auto session = std::make_unique<WEND_TX_SESSION>(root, true);
        // EXPECT is used because ASSERT needs a function returning void. After a failed open the
        // caller still gets the session, so tests check its content before using it further.
        EXPECT_TRUE(session->open_session(file.c_str())) << session->get_last_error();
        if (root_out)
            *root_out = root;
        return session;
    }

    QTemporaryDir dir;
};

// A document as the parameterisation wizard builds it: data objects first, then a session over them.
WEND_DATA_SESSION* make_wizard_data(const char* name)
{
    // Builds three instances with a signal set and a trigger, without a session being involved.
    // Levels count from 0, so index 2 used below is the third level, one more than the two
    // appended here.
    WEND_DATA_SESSION* data = repository()->create_session(name);
    for (const char* instance_name : {"alpha", "beta", "gamma"}) {
        WEND_DATA_INSTANCE* instance = data->create_lumascope_instance(instance_name);
        WEND_DATA_TRIGGER* trigger = instance->create_signal_set(nullptr)->create_trigger(nullptr);
        trigger->append_new_level(true);
        trigger->append_new_level(true);
    }
    // Advanced conditions go to "beta" alone, one on a level and one on a storage qualifier. As
    // they are set directly on the data, no tree objects exist for them until a session is opened
    // over it.
    WEND_DATA_TRIGGER* trigger = data->get_instance_at(1)->get_global_signal_set()->get_global_trigger();
    trigger->set_trigger_level_cond_expr_type(2, false);
    trigger->set_advanced_trigger_expression(2, "a && b", false);
    trigger->set_storage_qualifier_level_type(0, WEND_LTYPE_ADVANCED);
    return data;
}

TEST_F(SessionTest, NewSessionHasOneCompleteInstanceAndIsUnmodified)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    // The string returned by path lives until the end of the full expression, so its c_str is good
    // for the call but must not be kept in a variable.
    ASSERT_TRUE(session.create_session(path("new.lmq").c_str()));
    ASSERT_EQ(session.get_num_instances(), 1);
    EXPECT_NE(session.get_signal_set_at(0), nullptr);
    EXPECT_NE(session.get_trigger_at(0), nullptr);
    // A new trigger has no log yet, so null is the expected answer here.
    EXPECT_EQ(session.get_log_at(0), nullptr);
    EXPECT_TRUE(session.get_instance_at(0)->is_current_version());
    EXPECT_FALSE(session.is_modified());
    // An index past the end or below zero answers null, so callers can probe without checking the
    // range first.
    EXPECT_EQ(session.get_instance_at(1), nullptr);
    EXPECT_EQ(session.get_signal_set_at(-1), nullptr);
    // The new data session is found in the repository under its path.
    EXPECT_EQ(repository()->get_session_opened(path("new.lmq").c_str()), session.get_data_session());
    session.close_session();
    EXPECT_EQ(repository()->get_session_opened(path("new.lmq").c_str()), nullptr);
}

TEST_F(SessionTest, SaveReopenSaveGivesTheSameBytesAndContent)
{
    // The name is deliberately no file path, so the check after saving can tell whether the
    // session renamed data that it did not create.
    WEND_DATA_SESSION* data = make_wizard_data("pvn_reserved_hdl_session");
    auto* root = new TEST_OBJECT;
    {
        // The block ends the session before its data is closed further down, so nothing refers to
        // the data by then.
        WEND_TX_SESSION session(root, true);
        ASSERT_TRUE(session.open_session(data));
        ASSERT_EQ(session.get_num_instances(), 3);

        const int frame[2] = {800, 600};
        ASSERT_TRUE(session.set_global_data("active instance", 1));
        ASSERT_TRUE(session.set_global_data("frame size", frame, 2));
        ASSERT_TRUE(session.get_instance_at(1)->set_position_data("active tab", 2));
        // The negative number in the middle shows whether the sign survives the file.
        const int bars[3] = {10, -20, 30};
        ASSERT_TRUE(session.get_instance_at(2)->set_position_data("timebars", bars, 3));
        session.get_signal_set_at(0)->set_top_entity_name("top");

        // The advanced level and the advanced storage-qualifier condition got root objects.
        WEND_TX_TRIGGER* trigger = session.get_trigger_at(1);
        // The cast relies on the root being a TEST_OBJECT whose children are of the same type.
        // Passing another kind of root would make the casts in this test invalid.
        auto* level_root = static_cast<TEST_OBJECT*>(trigger->get_trigger_object(2));
        ASSERT_NE(level_root, nullptr);
        EXPECT_EQ(trigger->get_trigger_object(0), nullptr);
        ASSERT_NE(trigger->get_storage_qualifier_trigger_object(0), nullptr);
        // The tree below the level goes two steps down and ends in two children with different
        // names, so a save that stops too early or swaps children is noticed.
        TEST_OBJECT* result = static_cast<TEST_OBJECT*>(level_root->create_child_object(0));
        result->attributes = {{"type", "2"}, {"powerup_alias", "x"}};
        TEST_OBJECT* first = static_cast<TEST_OBJECT*>(result->create_child_object(0));
        first->attributes = {{"name", "first"}};
        first->set_tree_type(5); // a kind the object reports is handed back on open
        static_cast<TEST_OBJECT*>(result->create_child_object(0))->attributes = {{"name", "second"}};
        static_cast<TEST_OBJECT*>(trigger->get_state_machine_object())->attributes = {
            {"state_machine_flow_expression", "state ST1:\n\tgoto ST1;"}};

        ASSERT_TRUE(session.save_session(path("a.lmq").c_str())) << session.get_last_error();
        EXPECT_FALSE(session.is_modified());
        // A session over a data session made elsewhere leaves it under its own name.
        EXPECT_STREQ(data->get_name(), "pvn_reserved_hdl_session");
    }
    // Success here also proves that the session did not close the data when it went away, because
    // the data was handed to it from outside.
    ASSERT_TRUE(repository()->close_session(data));

    TEST_OBJECT* root2 = nullptr;
    auto reopened = reopen(path("a.lmq"), &root2);
    ASSERT_EQ(reopened->get_num_instances(), 3);
    EXPECT_STREQ(reopened->get_instance_at(2)->get_name(), "gamma");
    EXPECT_EQ(reopened->get_global_data("active instance"), 1);
    int values[4] = {0, 0, 0, 0};
    // Four places are offered but two values are stored; the result is the number copied, not the
    // size of the array.
    EXPECT_EQ(reopened->get_global_data("frame size", values, 4), 2);
    EXPECT_EQ(values[0], 800);
    EXPECT_EQ(values[1], 600);
    // This key was not set before saving, so the file has to give the same answer as for any
    // missing key: -1.
    EXPECT_EQ(reopened->get_global_data("lock mode"), -1);
    EXPECT_EQ(reopened->get_instance_at(1)->get_position_data("active tab"), 2);
    // values still holds 800 and 600 from the frame size, so finding -20 in its second place
    // proves that the array was filled again.
    EXPECT_EQ(reopened->get_instance_at(2)->get_position_data("timebars", values, 4), 3);
    EXPECT_EQ(values[1], -20);
    EXPECT_STREQ(reopened->get_signal_set_at(0)->get_top_entity_name(), "top");
    // A top entity name that was not set comes back as null, not as an empty text.
    EXPECT_EQ(reopened->get_signal_set_at(1)->get_top_entity_name(), nullptr);
    EXPECT_STREQ(reopened->get_trigger_at(1)->get_data_trigger()->get_advanced_trigger_expression(2), "a && b");

    auto* level_root = static_cast<TEST_OBJECT*>(reopened->get_trigger_at(1)->get_trigger_object(2));
    ASSERT_NE(level_root, nullptr);
    ASSERT_EQ(level_root->get_child_count(), 1);
    TEST_OBJECT* result = level_root->child(0);
    // The attributes are a vector of pairs, so their order has to survive as well as their
    // content.
    EXPECT_EQ(result->attributes, (std::vector<std::pair<std::string, std::string>>{{"type", "2"}, {"powerup_alias", "x"}}));
    ASSERT_EQ(result->get_child_count(), 2);
    // The type set with set_tree_type before saving must be the one passed in when the object is
    // created again.
    EXPECT_EQ(result->child(0)->created_type, 5);
    EXPECT_EQ(result->child(0)->attributes.at(0).second, "first");
    EXPECT_EQ(result->child(1)->attributes.at(0).second, "second");
    auto* machine = static_cast<TEST_OBJECT*>(reopened->get_trigger_at(1)->get_state_machine_object());
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->created_type, 1);
    EXPECT_EQ(machine->attributes.at(0).second, "state ST1:\n\tgoto ST1;");
    // The root made one state-flow object per trigger and the two advanced roots, nothing more.
    EXPECT_EQ(root2->get_child_count(), 5);
    EXPECT_FALSE(reopened->is_modified());

    ASSERT_TRUE(reopened->save_session(path("b.lmq").c_str()));
    // The first file was written from data built in memory, the second from data read back.
    // Anything lost, added or put in another order while reading would make the bytes differ.
    EXPECT_EQ(read_all(QString::fromStdString(path("a.lmq"))), read_all(QString::fromStdString(path("b.lmq"))));
    // The saved session now stands for the file it was written to.
    EXPECT_TRUE(WEND_DATA_MANAGER::is_same_name(reopened->get_data_session()->get_name(), path("b.lmq").c_str()));
}

TEST_F(SessionTest, MissingRootObjectOfAnAdvancedLevelIsCreatedOnOpen)
{
    // The level and the storage qualifier have type 3 but no object tree of their own, which is
    // the case under test. The text must start right after the opening bracket, because an XML
    // declaration is allowed only at the very beginning.
    const QByteArray file = R"(<?xml version="1.0"?>
<lumascope_session format="1">
 <instance name="i" version="4">
  <signal_set name="s">
   <trigger name="t" levels="2">
    <level index="1" type="3"/>
    <storage_qualifier index="2" type="3"/>
   </trigger>
  </signal_set>
 </instance>
</lumascope_session>
)";
    ASSERT_TRUE(write_all(QString::fromStdString(path("m.lmq")), file));
    auto session = reopen(path("m.lmq"));
    WEND_TX_TRIGGER* trigger = session->get_trigger_at(0);
    ASSERT_NE(trigger, nullptr);
    // Level 0 is not listed with a type in the file, so it must stay without an object; creating
    // one for each level would be wrong.
    EXPECT_EQ(trigger->get_trigger_object(0), nullptr);
    EXPECT_NE(trigger->get_trigger_object(1), nullptr);
    EXPECT_NE(trigger->get_storage_qualifier_trigger_object(2), nullptr);
    // The file holds no state-flow object either, yet the trigger has one after opening.
    EXPECT_NE(trigger->get_state_machine_object(), nullptr);
    EXPECT_TRUE(session->save_session(path("m2.lmq").c_str())) << session->get_last_error();
}

TEST_F(SessionTest, InstanceVersionsAnswerNewerOlderAndCurrent)
{
    // The versions lie around 4, which the table below expects to be current. Raising
    // CURRENT_VERSION means changing the file and the table together.
    const QByteArray file = R"(<?xml version="1.0"?>
<lumascope_session format="1">
 <instance name="old" version="3"/>
 <instance name="undefined" version="0"/>
 <instance name="current" version="4"/>
 <instance name="new" version="5"/>
</lumascope_session>
)";
    ASSERT_TRUE(write_all(QString::fromStdString(path("v.lmq")), file));
    auto session = reopen(path("v.lmq"));
    ASSERT_EQ(session->get_num_instances(), 4);
    // There is no column for older: a row with both values false is an older version. Version 0
    // falls under that too and is not treated as an error.
    struct
    {
        int index;
        bool newer;
        bool current;
    } const cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(session->get_instance_at(c.index)->get_name());
        EXPECT_EQ(session->get_instance_at(c.index)->is_newer_version(), c.newer);
        EXPECT_EQ(session->get_instance_at(c.index)->is_current_version(), c.current);
    }
    EXPECT_TRUE(session->get_instance_at(0)->get_data_instance()->get_version() < WEND_DATA_INSTANCE::CURRENT_VERSION);

    EXPECT_FALSE(session->is_modified());
    // Opening an old file leaves it unmodified; the change comes with the explicit update, which
    // answers true when it did something. An instance that is already current answers false, as
    // checked last.
    EXPECT_TRUE(session->get_instance_at(0)->update_to_current_version());
    EXPECT_TRUE(session->get_instance_at(0)->is_current_version());
    EXPECT_TRUE(session->is_modified());
    EXPECT_FALSE(session->get_instance_at(2)->update_to_current_version());
}

TEST_F(SessionTest, JtagNamesAreSavedOnlyWhenChosen)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    // Before a session exists the getter answers an empty text rather than null, while the setter
    // refuses.
    EXPECT_STREQ(session.get_jtag_chain_name(), "");
    EXPECT_FALSE(session.set_jtag_chain_name("cable"));  // no session yet
    ASSERT_TRUE(session.create_session(path("jtag.lmq").c_str()));
    ASSERT_TRUE(session.save_session(path("none.lmq").c_str()));
    // The whole file is searched, so not even an empty element or attribute for the names may be
    // written.
    EXPECT_FALSE(read_all(QString::fromStdString(path("none.lmq"))).contains("jtag"));
    // The temporary session lives until the end of the statement, so the returned text is still
    // valid while it is compared.
    EXPECT_STREQ(reopen(path("none.lmq"))->get_jtag_device_name(), "");

    // The flag is cleared by hand so that the next check depends on the setter alone.
    session.set_modified(false);
    ASSERT_TRUE(session.set_jtag_chain_name("Simulated Cable [sim-1]"));
    EXPECT_TRUE(session.is_modified());
    // The quotes and angle brackets would break an XML attribute if they were written without
    // escaping.
    ASSERT_TRUE(session.set_jtag_device_name("@1: SIM \"EX1\" <0x0A>"));
    ASSERT_TRUE(session.save_session(path("jtag.lmq").c_str()));
    session.set_modified(false);
    // Setting the value it already has succeeds but must not mark the session as modified. Both
    // answers matter, since false would mean a refusal.
    ASSERT_TRUE(session.set_jtag_chain_name("Simulated Cable [sim-1]"));
    EXPECT_FALSE(session.is_modified());  // unchanged

    auto reopened = reopen(path("jtag.lmq"));
    EXPECT_STREQ(reopened->get_jtag_chain_name(), "Simulated Cable [sim-1]");
    EXPECT_STREQ(reopened->get_jtag_device_name(), "@1: SIM \"EX1\" <0x0A>");
}

TEST_F(SessionTest, StrippedFileGetsItsOriginalNameBackUnlessThatIsOpen)
{
    // No file is written under this name. What counts is whether the repository has a session open
    // under it.
    const std::string original = path("orig.lmq");
    const QByteArray file = QByteArray(R"(<?xml version="1.0"?>
<lumascope_session format="1" stripped="1" original_name=")") +
                            QByteArray::fromStdString(original) + R"("><instance name="i" version="4"/></lumascope_session>)";
    ASSERT_TRUE(write_all(QString::fromStdString(path("stripped.lmq")), file));

    // Refused while the original file is open in another session.
    {
        // This session is created but not saved, and being open is enough to block the name. It
        // ends with the block, so the same rename can succeed afterwards.
        WEND_TX_SESSION other(new TEST_OBJECT, true);
        ASSERT_TRUE(other.create_session(original.c_str()));
        auto session = reopen(path("stripped.lmq"));
        EXPECT_TRUE(session->is_stripped_version());
        EXPECT_FALSE(session->rename_a_stripped_version());
        EXPECT_FALSE(session->get_last_error().empty());
    }
    auto session = reopen(path("stripped.lmq"));
    ASSERT_TRUE(session->rename_a_stripped_version());
    // The session was opened from stripped.lmq but now answers to the original name, and the
    // change counts as an edit.
    EXPECT_EQ(std::string(session->get_data_session()->get_name()), original);
    EXPECT_FALSE(session->is_stripped_version());
    EXPECT_TRUE(session->is_modified());

    ASSERT_TRUE(session->save_session(path("plain.lmq").c_str()));
    EXPECT_FALSE(reopen(path("plain.lmq"))->is_stripped_version());
    // Left as it is, a stripped file stays stripped.
    auto kept = reopen(path("stripped.lmq"));
    // Saving alone must not clear the mark; it takes the rename to do that.
    ASSERT_TRUE(kept->save_session(path("kept.lmq").c_str()));
    EXPECT_TRUE(reopen(path("kept.lmq"))->is_stripped_version());
}

TEST_F(SessionTest, SessionIsFoundOpenHoweverItsPathIsWritten)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("real/sub"));
    // With this link, link/s.lmq and real/s.lmq are one file under two paths.
    ASSERT_TRUE(QFile::link(QDir(dir.path()).filePath("real"), QDir(dir.path()).filePath("link")));
    const std::string file = path("real/s.lmq");
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.create_session(file.c_str()));
    // The file is written so that it exists on disk and its path can be resolved in full. The
    // second half of the test covers a file that does not exist yet.
    ASSERT_TRUE(session.save_session(file.c_str()));
    WEND_DATA_SESSION* data = session.get_data_session();

    for (const char* name : {"link/s.lmq", "real/sub/../s.lmq", "link/sub/../s.lmq", "real/./s.lmq"})
        EXPECT_EQ(repository()->get_session_opened(path(name).c_str()), data) << name;
    // The same file name in another folder must not match, so comparing the last part of the path
    // would not be enough.
    EXPECT_EQ(repository()->get_session_opened(path("real/sub/s.lmq").c_str()), nullptr);

    // A file not written yet is known by its folder as it really is.
    const std::string fresh = path("real/sub/new.lmq");
    WEND_TX_SESSION created(new TEST_OBJECT, true);
    ASSERT_TRUE(created.create_session(fresh.c_str()));
    EXPECT_EQ(repository()->get_session_opened(path("link/sub/new.lmq").c_str()), created.get_data_session());
    EXPECT_EQ(repository()->get_session_opened(path("link/./sub/../sub/new.lmq").c_str()), created.get_data_session());
    EXPECT_FALSE(WEND_DATA_MANAGER::is_same_name(path("link/sub/new.lmq").c_str(), path("link/new.lmq").c_str()));
    // The folder does not exist, so there is nothing on disk to resolve; the two paths must still
    // be seen as equal once "absent/.." is dropped.
    EXPECT_TRUE(WEND_DATA_MANAGER::is_same_name(path("absent/x.lmq").c_str(), path("absent/../absent/x.lmq").c_str()));
}

TEST_F(SessionTest, OpenOfAMissingFileFailsWithAReasonAndLeavesAnEmptySession)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    // Taken before the failed open and compared at the end, so a data session left behind in the
    // repository would be noticed.
    const int open_before = repository()->get_num_sessions();
    EXPECT_FALSE(session.open_session(path("absent.lmq").c_str()));
    EXPECT_TRUE(suite_names_file(session.get_last_error(), path("absent.lmq"))) << session.get_last_error();
    EXPECT_EQ(session.get_num_instances(), 0);
    EXPECT_EQ(session.get_data_session(), nullptr);
    // Without a session the answer is -1, the same as for a key that is not there.
    EXPECT_EQ(session.get_global_data("active instance"), -1);
    EXPECT_FALSE(session.save_session(path("x.lmq").c_str()));
    EXPECT_EQ(repository()->get_num_sessions(), open_before);
}

TEST_F(SessionTest, GlobalDataAnswersMinusOneWhenAbsentAndKeepsArrays)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.create_session(path("g.lmq").c_str()));
    EXPECT_EQ(session.get_global_data("lock mode"), -1);
    // The places are filled with 7 to show which ones a call has written. Of the five stored
    // widths two are asked for, so 1 and 2 arrive and the third place keeps its 7.
    int values[3] = {7, 7, 7};
    EXPECT_EQ(session.get_global_data("column width", values, 2), -1);
    const int widths[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(session.set_global_data("column width", widths, 5));
    // Only as many values as asked for are copied, and the count says how many were, so
    // a caller looping over it stays inside its array whatever the file holds.
    EXPECT_EQ(session.get_global_data("column width", values, 2), 2);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 7);
    EXPECT_EQ(session.get_global_data("column width", values, 3), 3);
    // Reading an array through the single-value form gives its first element.
    EXPECT_EQ(session.get_global_data("column width"), 1);
    EXPECT_FALSE(session.set_global_data("", 1));
    EXPECT_FALSE(session.set_global_data(nullptr, 1));
    // Window state is no edit of the document.
    EXPECT_FALSE(session.is_modified());
}

TEST_F(SessionTest, LogsKeepTheirSampleBits)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.create_session(path("l.lmq").c_str()));
    WEND_DATA_LOG* log = session.get_trigger_at(0)->get_data_trigger()->create_log(nullptr);
    // The argument order differs between the calls: the size is given as samples, then signals,
    // while set_bit and get_bit take the signal first and then the sample.
    ASSERT_TRUE(log->set_data_size(5, 3));
    // A row is one sample and a column one signal. The 15 bits do not fill whole bytes, and the
    // rows differ from each other, so a shifted or swapped bit shows.
    const bool pattern[5][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}};
    for (int s = 0; s < 5; ++s)
        for (int w = 0; w < 3; ++w)
            log->set_bit(w, s, pattern[s][w]);
    log->set_data_trigger_position(2);
    log->set_power_up_trigger(true);
    log->set_data_available(true);
    EXPECT_EQ(session.get_log_at(0), log);
    ASSERT_TRUE(session.save_session(path("l.lmq").c_str()));

    auto reopened = reopen(path("l.lmq"));
    WEND_DATA_LOG* back = reopened->get_log_at(0);
    ASSERT_NE(back, nullptr);
    // The log was created with a null name, so this is the name it was given by default.
    EXPECT_STREQ(back->get_name(), "log_1");
    EXPECT_EQ(back->get_data_sample_depth(), 5);
    EXPECT_EQ(back->get_data_width(), 3);
    EXPECT_EQ(back->get_data_trigger_position(), 2);
    EXPECT_TRUE(back->is_power_up_trigger());
    EXPECT_TRUE(back->is_data_available());
    for (int s = 0; s < 5; ++s)
        for (int w = 0; w < 3; ++w)
            EXPECT_EQ(back->get_bit(w, s), pattern[s][w]) << "signal " << w << " sample " << s;
    // Signal 3 and sample 5 are each one past the end; reading there answers false.
    EXPECT_FALSE(back->get_bit(3, 0));
    EXPECT_FALSE(back->get_bit(0, 5));
}

TEST_F(SessionTest, TextsThatXmlCannotHoldComeBackUnchanged)
{
    // These characters are allowed in XML once escaped. The last two bytes are one letter in
    // UTF-8.
    const std::string odd_name = "tab\there <&\"> \xC3\xA9";
    // XML 1.0 cannot carry the byte 0x01 at all, a parser turns a carriage return with line feed
    // into a line feed, and 0xFF is not valid UTF-8, so ordinary escaping is not enough. The
    // spaces after the hex escapes matter, since a following hex digit would become part of the
    // number.
    const std::string control = std::string("line\r\nbell\x01 raw\xff end");
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.create_session(path("t.lmq").c_str()));
    session.get_instance_at(0)->get_data_instance()->set_name(odd_name.c_str());
    // The text serves as a key here and as an attribute value below, so both ways into the file
    // are covered.
    ASSERT_TRUE(session.set_global_data(control.c_str(), 3));
    static_cast<TEST_OBJECT*>(session.get_trigger_at(0)->get_state_machine_object())->attributes = {{"flow", control}};
    ASSERT_TRUE(session.save_session(path("t.lmq").c_str())) << session.get_last_error();

    auto reopened = reopen(path("t.lmq"));
    EXPECT_EQ(reopened->get_instance_at(0)->get_name(), odd_name);
    EXPECT_EQ(reopened->get_global_data(control.c_str()), 3);
    auto* machine = static_cast<TEST_OBJECT*>(reopened->get_trigger_at(0)->get_state_machine_object());
    ASSERT_EQ(machine->attributes.size(), 1u);
    EXPECT_EQ(machine->attributes[0].second, control);
}

} // namespace

namespace {

// The editor renames a stored instance directly; the next instance must not take that name,
// or the saved file could not be read back.
TEST_F(SessionTest, RenamedInstanceKeepsItsNameFromTheNextOne)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.create_session(path("r.lmq").c_str()));
    session.get_instance_at(0)->get_data_instance()->set_name("mine");
    // The name was changed on the data behind the session's back, so the check has to look at the
    // stored names as they are now. The refused call must leave no entry behind, which is why the
    // next one gets index 1.
    EXPECT_EQ(session.create_lumascope_instance("mine"), -1);
    ASSERT_EQ(session.create_lumascope_instance(nullptr), 1);
    ASSERT_TRUE(session.save_session(path("r.lmq").c_str())) << session.get_last_error();
    auto reopened = reopen(path("r.lmq"));
    ASSERT_EQ(reopened->get_num_instances(), 2);
    EXPECT_STREQ(reopened->get_instance_at(0)->get_name(), "mine");
}

} // namespace
