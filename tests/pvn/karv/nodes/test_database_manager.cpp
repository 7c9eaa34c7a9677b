// The state-machine finder's design databases: the hierarchy back end (one-hot patterns
// from the registers beside a machine) and the keypoint back end (encodings from the
// keypoint files), on the example design and on small designs of our own, and the front
// that picks and owns them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "glnd_project.h"
#include "nodes/karv_cran_manager.h"
#include "nodes/karv_database_manager.h"
#include "nodes/karv_trun_manager.h"
#include "malq_message_box.h"
#include "pellow_test_seam.h"
#include "trun_keypoints_manager.h"
#include "wikl_manager.h"

namespace {

// Expected from both back ends in this order and with "|" separators, although the keypoint dump
// spells the same registers with "/".
const QStringList CTRL_REGISTERS = {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.DONE"};

// Collects the message boxes the back ends' dumps show.
class BOXES {
public:
    BOXES()
    {
        // The hook captures this object, so the destructor has to clear it before the list goes
        // away.
        malq_set_message_box_hook([this](const QString& text, int kind) { shown.emplace_back(text, kind); });
    }
    ~BOXES() { malq_set_message_box_hook(nullptr); }
    std::vector<std::pair<QString, int>> shown;
};

class Databases : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs after the test body's locals are gone, so the back ends have been destroyed by now.
        // The zero counts then prove that each one gave back the keypoint databases and the
        // borrowed manager.
        glnd_close_project();
        EXPECT_EQ(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count(), 0);
        EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count("karv_tx_manager"), 0);
    }
    void open_demo()
    {
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    }
    void write(const char* name, const QString& text)
    {
        // Truncating lets a second fixture in the same test overwrite the files of the first.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // A design "t" whose pre-synthesis view holds `children` (JSON), with keypoint files when
    // given (a null map: no map file).
    void open_fixture(const QString& children, const char* map, const char* cmp = "{\"format\": "
                                                                                  "\"trundle-keypoints\", \"version\": "
                                                                                  "1, \"machines\": []}")
    {
        // Both views name the same file, so selections 0 and 1 would read the same hierarchy here.
        // The revision "rev" gives the keypoint files below their names.
        write("p.json", R"({"format": "glendo-project", "version": 1, "top_entity": "t", "revision": "rev",
            "db_dir": ".", "pre_synthesis_view": "pre.json", "post_fitting_view": "pre.json"})");
        write("pre.json", QStringLiteral(R"({"format": "glendo-view", "version": 1, "top": {"name": "t",
            "children": %1}})").arg(children));
        // Without a map nothing is written, but a map file left by an earlier call in the same
        // test is not removed either.
        if (map) {
            write("rev.map.trun", QString::fromLatin1(map));
        }
        write("rev.cmp.trun", QString::fromLatin1(cmp));
        std::string error;
        ASSERT_TRUE(glnd_open_project(dir.filePath(QStringLiteral("p.json")).toStdString(), &error)) << error;
    }

    static QStringList machines(KARV_BASE_MANAGER& db)
    {
        // The leftover entry shows that the getter replaces the list's contents: if it merely
        // appended, "stale" would turn up in the comparison, even where an empty list is expected.
        QStringList out{"stale"};
        db.get_state_machine_list(&out);
        return out;
    }
    static QStringList nodes(KARV_BASE_MANAGER& db, const QString& machine)
    {
        QStringList out{"stale"};
        db.get_node_list(machine, &out);
        return out;
    }
    static std::pair<QStringList, QStringList> states(KARV_BASE_MANAGER& db, const QString& machine)
    {
        std::pair<QStringList, QStringList> out{{"stale"}, {"stale"}};
        db.get_mnemonic_list(machine, &out.first, &out.second);
        return out;
    }

    QTemporaryDir dir;
    MSG_TEST_SEAM seam;
};

TEST_F(Databases, TheExampleDesignInBothBackEnds)
{
    open_demo();
    KARV_CRAN_MANAGER pre(0);
    EXPECT_TRUE(pre.is_database_loaded());
    // The hierarchy lists uart first and the keypoint files list ctrl first, so the comparisons
    // here and below depend on each back end's own order.
    EXPECT_EQ(machines(pre), (QStringList{"uart|tx_state", "ctrl|state"}));
    EXPECT_EQ(nodes(pre, "ctrl|state"), CTRL_REGISTERS);
    // The patterns are one-hot by position, counted from the right: LOAD is the second register
    // and gets 0010, DONE the fourth and gets 1000.
    EXPECT_EQ(states(pre, "ctrl|state"), std::make_pair(QStringList{"IDLE", "LOAD", "RUN", "DONE"},
                                                        QStringList{"0001", "0010", "0100", "1000"}));
    EXPECT_TRUE(pre.are_nodes_in_database(CTRL_REGISTERS));
    // A single unknown name is enough for a no, even beside one that exists.
    EXPECT_FALSE(pre.are_nodes_in_database({"ctrl|state.IDLE", "ctrl|nothing"}));
    // The post-fitting view lost tx_state's registers.
    KARV_CRAN_MANAGER post(1);
    EXPECT_EQ(machines(post), (QStringList{"ctrl|state"}));
    EXPECT_FALSE(post.are_nodes_in_database({"uart|tx_state.IDLE"}));

    KARV_TRUN_MANAGER keypoints;
    EXPECT_TRUE(keypoints.is_database_loaded());
    EXPECT_EQ(machines(keypoints), (QStringList{"ctrl|state", "uart|tx_state"}));
    EXPECT_EQ(nodes(keypoints, "ctrl|state"), CTRL_REGISTERS);
    // Callers must ask with "|": the "/" spelling finds no machine and yields an empty list, not
    // an error.
    EXPECT_EQ(nodes(keypoints, "ctrl/state"), QStringList());
    EXPECT_EQ(states(keypoints, "ctrl|state"), std::make_pair(QStringList{"IDLE", "LOAD", "RUN", "DONE"},
                                                              QStringList{"0001", "0010", "0100", "1000"}));
    // STOP's encoding holds an open entry: its pattern comes out one short.
    EXPECT_EQ(states(keypoints, "uart|tx_state").second, (QStringList{"0001", "0010", "0100", "100"}));
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(Databases, DumpsListTheMachinesAsEachDatabaseNamesThem)
{
    open_demo();
    BOXES boxes;
    // Each temporary back end lives just for its own statement, and each dump must show one box.
    KARV_CRAN_MANAGER(0).dump();
    KARV_TRUN_MANAGER().dump();
    ASSERT_EQ(boxes.shown.size(), 2u);
    // Lines are joined by newlines with none at the end, and the names keep the "|" form.
    EXPECT_EQ(boxes.shown[0], std::make_pair(QStringLiteral("state machine: uart|tx_state\nstate machine: ctrl|state"),
                                             int(MALQ_MESSAGE_BOX_INFORMATION)));
    const QString& keypoints = boxes.shown[1].first;
    EXPECT_TRUE(keypoints.startsWith(
        "fsm name: ctrl/state\nstate transformed size: 4\nnumber of states: 4\nregister: ctrl/state.IDLE\n"))
        << keypoints.toStdString();
    // The dump keeps the "state." prefix that get_mnemonic_list() strips, just as it keeps "/" in
    // machine and register names.
    EXPECT_TRUE(keypoints.contains("state_name: state.IDLE\n0001\n"));
    EXPECT_TRUE(keypoints.endsWith("fsm name: uart/tx_state\nstate transformed size: 4\nnumber of states: 4\n"
                                   "register: uart/tx_state.IDLE\nregister: uart/tx_state.START\n"
                                   "register: uart/tx_state.DATA\nregister: uart/tx_state.STOP\n"
                                   "state_name: tx_state.IDLE\n0001\nstate_name: tx_state.START\n0010\n"
                                   "state_name: tx_state.DATA\n0100\nstate_name: tx_state.STOP\n100\n"));
}

TEST_F(Databases, HierarchyMachinesNeedRegistersAndNoTilde)
{
    // Four candidates besides the top-level machine's own branch: "s~1" is dropped for its tilde
    // despite having two states, "lost" for having no registers, and "m" is found two levels down.
    open_fixture(R"([
        {"name": "top_fsm", "states": ["A", "B.x", "C"]},
        {"name": "u", "children": [
            {"name": "s~1", "states": ["A", "B"]},
            {"name": "lost", "states": []},
            {"name": "v", "children": [{"name": "m", "states": ["ONE", "TWO"]}]}]}])",
                 nullptr);
    KARV_CRAN_MANAGER pre(0);
    // A machine right below the top is found: descendants start with the top itself.
    EXPECT_EQ(machines(pre), (QStringList{"top_fsm", "u|v|m"}));
    EXPECT_EQ(nodes(pre, "top_fsm"), (QStringList{"top_fsm.A", "top_fsm.B.x", "top_fsm.C"}));
    // State names are the unit's text after its first ".".
    EXPECT_EQ(states(pre, "top_fsm"),
              std::make_pair(QStringList{"A", "B.x", "C"}, QStringList{"001", "010", "100"}));
    // A machine without registers still exists in the hierarchy, so asking for its nodes gives an
    // empty list. Asking for its states is an internal error, as patterns need at least one
    // register, and so is asking for the nodes of an unknown name.
    EXPECT_EQ(nodes(pre, "u|lost"), QStringList());
    EXPECT_DEATH(states(pre, "u|lost"), "node_count > 0");
    EXPECT_DEATH(nodes(pre, "u|nothing"), "cran_instance_name != NULL");
}

TEST_F(Databases, KeypointFixtures)
{
    // "/" names, a short pattern, a machine without registers.
    open_fixture(R"([{"name": "x", "signal": "reg"}])", R"({"format": "trundle-keypoints", "version": 1, "machines": [
        {"fsm": "a/b/fsm", "registers": ["a/b/fsm.S0", "a/b/fsm.S1"],
         "states": [{"name": "fsm.S0", "code": "01"}, {"name": "S1", "code": "1?"}]},
        {"fsm": "gone", "registers": [], "states": [{"name": "gone.A", "code": ""}]}]})");
    KARV_TRUN_MANAGER keypoints;
    EXPECT_EQ(machines(keypoints), (QStringList{"a|b|fsm", "gone"}));
    EXPECT_EQ(nodes(keypoints, "a|b|fsm"), (QStringList{"a|b|fsm.S0", "a|b|fsm.S1"}));
    // "fsm.S0" loses its prefix while "S1" has none to lose. The "?" in "1?" is left out of the
    // pattern, so it comes out as "1" and not padded to two places.
    EXPECT_EQ(states(keypoints, "a|b|fsm"), std::make_pair(QStringList{"S0", "S1"}, QStringList{"01", "1"}));
    // Unlike the hierarchy back end, this one lists a machine without registers.
    EXPECT_EQ(nodes(keypoints, "gone"), QStringList());
    // An unknown machine gives two empty lists here, where the hierarchy back end would abort on
    // the name.
    EXPECT_EQ(states(keypoints, "missing"), std::make_pair(QStringList(), QStringList()));
}

TEST_F(Databases, AMissingOrBrokenMapFileListsNothing)
{
    // The null case has to come first: the directory lasts for the whole test, so a map file
    // written by the other round would still be found.
    for (const char* map : {static_cast<const char*>(nullptr), "{ not json"}) {
        SCOPED_TRACE(map ? map : "no map file");
        open_fixture(R"([{"name": "m", "states": ["A"]}])", map);
        KARV_TRUN_MANAGER keypoints;
        EXPECT_FALSE(keypoints.is_database_loaded());
        EXPECT_EQ(machines(keypoints), QStringList());
        EXPECT_EQ(nodes(keypoints, "m"), QStringList());
        BOXES boxes;
        keypoints.dump();
        // A dump with nothing to list still shows its box, with empty text.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first, QString());
        // The compile database loaded alone and goes with the back end (checked at tear-down).
        EXPECT_EQ(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count(), 1);
        // Closed before the next round opens its own project. The back end is still alive at this
        // point and is destroyed at the end of the round.
        glnd_close_project();
    }
}

TEST_F(Databases, WithoutAProjectNothingIsLoaded)
{
    KARV_CRAN_MANAGER pre(0);
    EXPECT_FALSE(pre.is_database_loaded());
    EXPECT_EQ(machines(pre), QStringList());
    EXPECT_FALSE(pre.are_nodes_in_database({"a"}));
    // An empty list has no name that could be missing, so the answer is yes even with nothing
    // loaded.
    EXPECT_TRUE(pre.are_nodes_in_database({}));
    // The keypoint files are named after the revision.
    EXPECT_DEATH(KARV_TRUN_MANAGER(), "project_revision_name != NULL");
}

TEST_F(Databases, FrontsShareWhatTheyMadeAndDeleteItOnce)
{
    open_demo();
    for (int selection : {0, 1}) {
        SCOPED_TRACE(selection);
        // Made on the heap so that it can be deleted while the copies still use the back end.
        KARV_DATABASE_MANAGER* first = new KARV_DATABASE_MANAGER(selection);
        KARV_DATABASE_MANAGER copy(*first);
        // Starts with the opposite selection, so the assignment has to replace a different back
        // end and not one of the same kind.
        KARV_DATABASE_MANAGER assigned(selection == 0 ? 1 : 0);
        assigned = *first;  // its own back end goes now
        // Comparing pointers shows that copying and assigning share one back end and do not build
        // another.
        EXPECT_EQ(assigned.get_base_manager(), first->get_base_manager());
        EXPECT_EQ(copy.get_base_manager(), first->get_base_manager());
        delete first;
        // Still there for the other two (ASan would see a use after free).
        EXPECT_TRUE(assigned.is_database_loaded());
        QStringList list;
        copy.get_state_machine_list(&list);
        EXPECT_EQ(list.size(), 2);
    }
    // -1 stands for no selection, and the constructor refuses it.
    EXPECT_DEATH(KARV_DATABASE_MANAGER(-1), "this->m_current_selection != -1");
}

}  // namespace
