// The example design as the editor will see it once the host opened its project.
#include "glendo_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <list>
#include <string>
#include <vector>

namespace {

// Borrows are counted under this name, so the gets in SetUp and the ungets in TearDown must both
// use it.
const char* const CLIENT = "glendo_demo_test";

// Opens the example project for each test and borrows both of its views, the one before synthesis
// and the one after fitting.
class GlendoDemo : public GlendoTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
        wikl = WIKL_MANAGER::get_wikl_manager(0);
        // The second argument selects the view: 3 gives the pre-synthesis one, 0 the post-fitting
        // one. Each call adds a borrow that must be returned.
        pre = wikl->get_cran_cmp_action_pt_instance(CLIENT, 3, false, nullptr, false);
        post = wikl->get_cran_cmp_action_pt_instance(CLIENT, 0, false, nullptr, false);
        ASSERT_NE(pre, nullptr);
        ASSERT_NE(post, nullptr);
    }
    void TearDown() override
    {
        // wikl is still null if opening the project failed in SetUp. A test that has already
        // returned its borrows leaves a count of 0, and the loop does nothing.
        while (wikl && wikl->get_borrow_count(CLIENT) > 0)
            wikl->unget_cran_cmp_action_pt_instance(CLIENT);
        GlendoTest::TearDown();
    }

    WIKL_MANAGER* wikl = nullptr;
    // Borrowed, not owned: both views are given back by unget and are never deleted here.
    CRAN_NAMESPACE* pre = nullptr;
    CRAN_NAMESPACE* post = nullptr;
};

// Keeps the list's order, so comparisons made with it check the order as well as the content.
std::vector<std::string> short_paths(const std::list<CRAN_INSTANCE_NAME*>& list)
{
    std::vector<std::string> out;
    for (const CRAN_INSTANCE_NAME* i : list)
        out.push_back(i->get_short_hpath(0));
    return out;
}

// The flag word rebuilt through test_flag, one known bit at a time.
unsigned flags_of(const CRAN_INSTANCE_NAME* instance)
{
    unsigned word = 0;
    // Only these ten bits are looked at; a flag outside the list goes unnoticed by the tests that
    // use this function.
    for (unsigned bit : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x200u, 0x400u, 0x2000u, 0x80000000u}) {
        if (instance->get_flag_word().test_flag(bit))
            word |= bit;
    }
    return word;
}

TEST_F(GlendoDemo, TheProjectIsOpenForEveryStandIn)
{
    EXPECT_TRUE(HARW_MANAGER::is_project_open());
    HARW_MANAGER* harw = HARW_MANAGER::get_harw_manager();
    EXPECT_EQ(harw->get_project_path(), QDir(DEMO_DIR).absolutePath().toStdString());
    EXPECT_EQ(harw->raw_assignments()[HARW_VAR_FAMILY].get_value(), "Cinder");
    EXPECT_STREQ(wikl->get_revision_name(), "demo_top");
    // The path ends in a slash because callers append the revision name to it directly.
    EXPECT_EQ(gen_get_db_dir_path_string(), QDir(DEMO_DIR "/db").absolutePath().toStdString() + "/");
    EXPECT_FALSE(gen_is_glnd());
    for (CRAN_NAMESPACE* ns : {pre, post}) {
        EXPECT_EQ(ns->get_rooted_at()->get_hpath_to_root(), "demo_top");
        EXPECT_FALSE(ns->get_rooted_at()->get_is_case_sensitive());
        ASSERT_NE(ns->get_assignments()->find_assignment(350), nullptr);
        EXPECT_EQ(ns->get_assignments()->find_assignment(350)->get_value_str(), "demo_top");
    }
}

TEST_F(GlendoDemo, LookupsByShortAndFullPathInEitherCase)
{
    // The same node is asked for with and without the top's name, in the design's letter case and
    // in another.
    for (const char* path : {"cpu|W_iw[3]", "CPU|w_iw[3]", "demo_top|cpu|W_iw[3]", "DEMO_TOP|CPU|W_IW[3]"}) {
        for (CRAN_NAMESPACE* ns : {pre, post}) {
            const CRAN_INSTANCE_NAME* found = ns->get_instance_name(path);
            ASSERT_NE(found, nullptr) << path;
            EXPECT_EQ(found->get_short_hpath(0), "cpu|W_iw[3]");  // the design's own letter case
        }
    }
    const CRAN_INSTANCE_NAME* top = pre->get_rooted_at();
    // Comparing pointers proves that both searches reach the same node, not just one with an equal
    // path. The path given to find_in_descendants starts below the instance searched, hence plain
    // "GO" under ctrl.
    EXPECT_EQ(top->find_in_descendants("Ctrl|State.Idle", false, 1), pre->get_instance_name("ctrl|state.IDLE"));
    EXPECT_EQ(pre->get_instance_name("ctrl")->find_in_descendants("GO", false, 1), pre->get_instance_name("ctrl|go"));
    // W_iw has bits 0 to 31, so 32 is the first index past its end and must give null.
    EXPECT_EQ(pre->get_instance_name("cpu|W_iw[32]"), nullptr);
}

TEST_F(GlendoDemo, FlagsPerView)
{
    // T marks what can be tapped. Groups such as led or cpu lack it while their single bits have
    // it.
    const unsigned T = 0x80000000u;
    // P is set on whatever the post-fitting view contains and on nothing in the pre-synthesis
    // view.
    const unsigned P = 0x2000u;
    // flags_of can never return all ones, since it builds its result from ten bits only, so a
    // missing instance cannot be mistaken for a present one.
    const unsigned NONE = 0xFFFFFFFFu;  // not in that view
    struct Case {
        const char* path;
        unsigned pre;
        unsigned post;
    };
    // Fitting can change a node in several ways. clk_buf exists only afterwards, baud_cnt[0] stays
    // but can no longer be tapped, prescale keeps bit 3 but loses bits 4 and 7, and tx_state stays
    // without its IDLE register.
    const Case cases[] = {
        {"clk", T | 0x4, T | P | 0x4},
        {"clk_buf", NONE, T | P | 0x80},
        {"uart_tx", T | 0x8, T | P | 0x8},
        {"led", 0x8, P | 0x8},
        {"led[7]", T | 0x8, T | P | 0x8},
        {"gpio[0]", T | 0x10, T | P | 0x10},
        {"cpu", 0, P},
        {"cpu|W_iw[31]", T | 0x40, T | P | 0x40},
        {"cpu|E_pcb_phy[15]", T | 0x40, T | P | 0x40},
        {"cpu|W_estatus_reg", T | 0x40, T | P | 0x40},
        {"mem|bank_sel", 0x40, P | 0x40},
        {"mem|rdata[0]", T | 0x80, T | P | 0x80},
        {"uart|baud_cnt", 0x40, P | 0x40},
        {"uart|baud_cnt[0]", T | 0x40, P | 0x40},
        {"uart|rx_fifo", 0x20, P | 0x20},
        {"uart|rx_fifo[2]", 0x20, P | 0x20},
        {"uart|rx_fifo[2][5]", T | 0x20, T | P | 0x20},
        {"uart|tx_state", 0x400, P | 0x400},
        {"uart|tx_state.IDLE", T | 0x40, NONE},
        {"ctrl|state", 0x400, P | 0x400},
        {"ctrl|state.RUN", T | 0x40, T | P | 0x40},
        {"timer|prescale[7]", T | 0x40, NONE},
        {"timer|prescale[4]", T | 0x40, NONE},
        {"timer|prescale[3]", T | 0x40, T | P | 0x40},
        {"timer|tick", T | 0x40, T | P | 0x40},
    };
    for (const Case& c : cases) {
        const CRAN_INSTANCE_NAME* in_pre = pre->get_instance_name(c.path);
        const CRAN_INSTANCE_NAME* in_post = post->get_instance_name(c.path);
        // A failed lookup counts as NONE, so one comparison covers both presence and flags.
        EXPECT_EQ(in_pre ? flags_of(in_pre) : NONE, c.pre) << c.path;
        EXPECT_EQ(in_post ? flags_of(in_post) : NONE, c.post) << c.path;
    }
}

TEST_F(GlendoDemo, MemberOrderAndRowWidths)
{
    std::list<CRAN_INSTANCE_NAME*> members;
    ASSERT_TRUE(pre->get_instance_name("cpu|W_pc")->get_members(members));
    std::vector<std::string> expected;
    // Members come from the highest index down, W_pc[13] first.
    for (int i = 13; i >= 0; --i)
        expected.push_back("cpu|W_pc[" + std::to_string(i) + "]");
    EXPECT_EQ(short_paths(members), expected);

    const CRAN_INSTANCE_NAME* fifo = pre->get_instance_name("uart|rx_fifo");
    EXPECT_EQ(fifo->get_kind(), CRAN_KIND_ARRAY);
    // An array of rows reports width 0; the width of 8 belongs to each row, and a single bit
    // reports 0 again.
    EXPECT_EQ(fifo->size_dimension(), 0u);
    // The list still holds the 14 W_pc bits, so the exact comparison below also shows that
    // get_members replaces the content instead of appending to it.
    ASSERT_TRUE(fifo->get_members(members));
    EXPECT_EQ(short_paths(members),
              (std::vector<std::string>{"uart|rx_fifo[3]", "uart|rx_fifo[2]", "uart|rx_fifo[1]", "uart|rx_fifo[0]"}));
    for (const CRAN_INSTANCE_NAME* row : members) {
        EXPECT_EQ(row->size_dimension(), 8u);
        // A separate list, because members is being iterated and must not be refilled inside the
        // loop.
        std::list<CRAN_INSTANCE_NAME*> bits;
        ASSERT_TRUE(row->get_members(bits));
        ASSERT_EQ(bits.size(), 8u);
        EXPECT_EQ(bits.front()->get_short_hpath(0), row->get_short_hpath(0) + "[7]");
        EXPECT_EQ(bits.back()->get_short_hpath(0), row->get_short_hpath(0) + "[0]");
        EXPECT_EQ(bits.front()->size_dimension(), 0u);
    }

    ASSERT_TRUE(pre->get_instance_name("ctrl|state")->get_members(members));
    // States keep the machine's own order, which is not alphabetical: DONE comes last.
    EXPECT_EQ(short_paths(members), (std::vector<std::string>{"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN",
                                                              "ctrl|state.DONE"}));
    // The unit name leaves out the path of the parent but keeps the machine's name in front of the
    // state's.
    EXPECT_STREQ(members.front()->get_unit_name(), "state.IDLE");
    // False means there are no members: the machine is still in this view, but its state registers
    // are gone. A plain pin such as clk gives false too.
    EXPECT_FALSE(post->get_instance_name("uart|tx_state")->get_members(members));
    ASSERT_TRUE(post->get_instance_name("timer|prescale")->get_members(members));
    EXPECT_EQ(members.size(), 4u);
    EXPECT_FALSE(pre->get_instance_name("clk")->get_members(members));
}

TEST_F(GlendoDemo, MachineRegistersByGlob)
{
    std::list<CRAN_INSTANCE_NAME*> found;
    const CRAN_INSTANCE_NAME* machine = pre->get_instance_name("ctrl|state");
    // The pattern is matched against the short path from the top, so it begins with "ctrl|"
    // although the search starts at ctrl. The dot keeps ctrl|state itself out of the result.
    machine->get_parent(0)->find_descendants_matching_wildcard("ctrl|state.*", found);
    EXPECT_EQ(short_paths(found), (std::vector<std::string>{"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN",
                                                            "ctrl|state.DONE"}));
    // "[" stands for itself.
    pre->get_instance_name("uart")->find_descendants_matching_wildcard("uart|rx_fifo[1]*", found);
    // The row itself and its 8 bits. Read as a character class, "[1]" would match a bare "1" and
    // find none of them.
    ASSERT_EQ(found.size(), 9u);
    EXPECT_EQ(found.front()->get_short_hpath(0), "uart|rx_fifo[1]");
    post->get_instance_name("uart")->find_descendants_matching_wildcard("uart|tx_state.*", found);
    // Empty only if the call clears the nine entries left from the search before.
    EXPECT_TRUE(found.empty());
}

TEST_F(GlendoDemo, IterationOrders)
{
    std::vector<std::string> children;
    const CRAN_INSTANCE_NAME* top = pre->get_rooted_at();
    // Bits are children of the block and not of their bus: led is followed by led[7] to led[0] on
    // the same level, and the blocks come after all the pins.
    for (auto it = top->begin_child(1); it != top->end_child(); ++it)
        children.push_back((*it)->get_short_hpath(0));
    std::vector<std::string> expected = {"clk", "reset_n", "uart_rx", "uart_tx", "trig_out", "led"};
    for (int i = 7; i >= 0; --i)
        expected.push_back("led[" + std::to_string(i) + "]");
    expected.push_back("gpio");
    for (int i = 3; i >= 0; --i)
        expected.push_back("gpio[" + std::to_string(i) + "]");
    for (const char* block : {"cpu", "mem", "uart", "ctrl", "timer"})
        expected.push_back(block);
    EXPECT_EQ(children, expected);

    std::vector<std::string> below_ctrl;
    CRAN_INSTANCE_NAME* ctrl = pre->get_instance_name("ctrl");
    // The walk starts with the instance itself and goes depth first, so the four states follow
    // ctrl|state before go and done are reached.
    for (auto it = ctrl->begin_descendant(nullptr, 1); it != ctrl->end_descendant(); ++it)
        below_ctrl.push_back((*it)->get_short_hpath(0));
    EXPECT_EQ(below_ctrl, (std::vector<std::string>{"ctrl", "ctrl|state", "ctrl|state.IDLE", "ctrl|state.LOAD",
                                                     "ctrl|state.RUN", "ctrl|state.DONE", "ctrl|go", "ctrl|done"}));
}

// The hierarchy back end's machine scan: flagged children of every descendant of the
// top that have registers named after them.
std::vector<std::string> state_machines(CRAN_NAMESPACE* ns)
{
    std::vector<std::string> out;
    CRAN_INSTANCE_NAME* top = ns->get_rooted_at();
    // This walk includes the top itself, so machines placed directly under the top are found as
    // well.
    for (auto d = top->begin_descendant(nullptr, 1); d != top->end_descendant(); ++d) {
        for (auto c = (*d)->begin_child(1); c != (*d)->end_child(); ++c) {
            // 0x400 marks a state machine, but the flag alone is not enough, because a machine
            // keeps it after fitting has removed its registers.
            if (!(*c)->check_flag(0x400))
                continue;
            // For uart|tx_state the pattern becomes "uart|tx_state.*". It matches states before
            // synthesis and nothing after fitting, so the machine is listed for the first view
            // only.
            std::list<CRAN_INSTANCE_NAME*> registers;
            (*c)->get_parent(0)->find_descendants_matching_wildcard((*c)->get_short_hpath(0) + ".*", registers);
            if (!registers.empty())
                out.push_back((*c)->get_short_hpath(0));
        }
    }
    return out;
}

TEST_F(GlendoDemo, StateMachinesOfEachView)
{
    EXPECT_EQ(state_machines(pre), (std::vector<std::string>{"uart|tx_state", "ctrl|state"}));
    EXPECT_EQ(state_machines(post), (std::vector<std::string>{"ctrl|state"}));
}

TEST_F(GlendoDemo, Partitions)
{
    MOXN_PARTITION_MANAGER* partitions = MOXN_PARTITION_MANAGER::get_instance(0, false, false);
    ASSERT_NE(partitions, nullptr);
    ASSERT_NE(partitions->get_project_info(), nullptr);
    EXPECT_EQ(partitions->get_project_info()->get_effective_incremental_compilation_mode(), 2);
    struct Case {
        const char* path;
        int id;
        int type;
        int netlist;
    };
    // "|" stands for the top's own partition, with id 0. "UART" shows that letter case does not
    // matter here either.
    const Case cases[] = {{"|", 0, 0, 2}, {"cpu", 1, 1, 8}, {"UART", 2, 1, 2}, {"mem", 3, 1, 32}};
    for (const Case& c : cases) {
        const MOXN_PARTITION* p = partitions->get_partition_by_short_hpath(c.path);
        ASSERT_NE(p, nullptr) << c.path;
        EXPECT_EQ(p->get_id(), c.id) << c.path;
        EXPECT_EQ(p->get_partition_type(), c.type) << c.path;
        EXPECT_EQ(p->get_netlist_type(), c.netlist) << c.path;
    }
    // A block without a partition of its own gives null, not the partition that encloses it.
    EXPECT_EQ(partitions->get_partition_by_short_hpath("ctrl"), nullptr);

    MOXN_PARTITION* uart = partitions->get_partition_by_short_hpath("uart");
    // A change is refused outside begin_modify and end_modify; the same call succeeds once the
    // modification has begun.
    EXPECT_FALSE(uart->set_netlist_type(8));
    ASSERT_TRUE(partitions->begin_modify());
    EXPECT_TRUE(uart->set_netlist_type(8));
    EXPECT_TRUE(partitions->end_modify(false));
    EXPECT_EQ(uart->get_netlist_type(), 8);

    // Changes stay in memory: the next open reads the file's value again.
    std::string error;
    ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    // The manager and the partition are looked up afresh after the second open instead of going
    // through the earlier pointers. The value is the file's 2 again, not the 8 set above.
    EXPECT_EQ(MOXN_PARTITION_MANAGER::get_instance(0, false, false)->get_partition_by_short_hpath("uart")
                  ->get_netlist_type(),
              2);
}

// A file that cannot be read or parsed gives an empty object, so the caller finds no machines and
// its own comparisons fail as well.
QJsonObject read_json(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST_F(GlendoDemo, KeypointRegistersAgainstThePostFittingView)
{
    // Gives ".../db/demo_top", to which the suffixes of the two keypoint files are added.
    const std::string db = gen_get_db_dir_path_string() + wikl->get_revision_name();
    const QJsonObject map = read_json(QString::fromStdString(db + ".map.trun"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(db + ".cmp.trun")));
    std::vector<std::string> machines;
    for (const QJsonValue& machine : map.value("machines").toArray()) {
        // The keypoint file separates path parts with "/" and the views with "|", so names are
        // converted before any lookup.
        const std::string fsm = machine["fsm"].toString().replace('/', '|').toStdString();
        machines.push_back(fsm);
        const QJsonArray registers = machine["registers"].toArray();
        ASSERT_FALSE(registers.isEmpty());
        for (const QJsonValue& state : machine["states"].toArray())
            EXPECT_EQ(state["code"].toString().size(), registers.size()) << fsm;
        for (const QJsonValue& reg : registers) {
            const std::string path = reg.toString().replace('/', '|').toStdString();
            ASSERT_NE(pre->get_instance_name(path), nullptr) << path;
            const CRAN_INSTANCE_NAME* fitted = post->get_instance_name(path);
            // Only the registers of ctrl|state survive fitting. Those of uart|tx_state must exist
            // before synthesis and be absent afterwards.
            if (fsm == "ctrl|state") {
                ASSERT_NE(fitted, nullptr) << path;
                EXPECT_TRUE(fitted->check_flag(0x80000000u | 0x2000u)) << path;
            } else {
                EXPECT_EQ(fitted, nullptr) << path;
            }
        }
    }
    EXPECT_EQ(machines, (std::vector<std::string>{"ctrl|state", "uart|tx_state"}));

    // ctrl|state is one-hot: state i sets register i, the first register the LSB.
    const QJsonArray states = map.value("machines").toArray().at(0)["states"].toArray();
    // The rightmost character belongs to register 0, so state 2 has "0100": the third character
    // from the right, register 2.
    const char* const codes[] = {"0001", "0010", "0100", "1000"};
    ASSERT_EQ(states.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(states.at(i)["code"].toString().toStdString(), codes[i]);
}

TEST_F(GlendoDemo, ClosingUnderABorrowKeepsTheViewUntilItsUnget)
{
    // Fetched before the close, so that the test can use a pointer into the view afterwards.
    const CRAN_INSTANCE_NAME* bit = pre->get_instance_name("cpu|W_valid");
    glnd_close_project();
    // New requests find nothing although the borrowed views are still alive: closing ends access
    // through the managers, not the borrows.
    expect_nothing_open();
    // Both views are still borrowed by this test: still readable (ASan checks it).
    EXPECT_EQ(bit->get_hpath_to_root(), "demo_top|cpu|W_valid");
    EXPECT_NE(post->get_instance_name("clk_buf"), nullptr);
    // One unget for each of the two borrows made in SetUp. They work after the close, and the
    // count of 0 leaves TearDown nothing to return.
    wikl->unget_cran_cmp_action_pt_instance(CLIENT);
    wikl->unget_cran_cmp_action_pt_instance(CLIENT);
    EXPECT_EQ(wikl->get_borrow_count(CLIENT), 0);
}

}  // namespace
