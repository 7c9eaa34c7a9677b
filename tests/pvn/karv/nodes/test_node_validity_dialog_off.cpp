// The partition notices with the netlist-type questions switched off in the suite's ini
// file: the setting is read once per process, so this is a program of its own.
#include <string>
#include <vector>

#include "support/karv_validity_test_support.h"

namespace {

// SetUp hands over the ini text before any test body runs, so the setting is already in place when
// the first node is checked.
class NetlistDialogOff : public ValidityTest {
protected:
    void SetUp() override { open("karv_use_equivalent_netlist_dialog = off\n"); }
};

TEST_F(NetlistDialogOff, FirstNodeShowsTheNoticeAndEveryNodeIsListed)
{
    // One pass per tap mode: `first` is the mode given to the check, `second` the one notice
    // expected, and `queued` how many of the three names the check returns true for.
    struct CASE {
        int first;
        int second;
        int queued;  // cpu keeps Post-Fit, uart Source File
    };
    const CASE notices[] = {
        {0, OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID, 2},
        {2, OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID, 1},
    };
    for (const CASE& n : notices) {
        SCOPED_TRACE(n.first);
        // Messages recorded for the previous mode are dropped, so the size checks below count this
        // pass alone.
        seam.clear();
        const char* names[] = {"cpu|W_valid", "cpu|W_pc[1]", "uart|rx_ready"};
        int queued = 0;
        for (const char* name : names) {
            queued += manager->check_node_partition(QString::fromLatin1(name), static_cast<WEND_DATA_WIRE_TAP_MODE>(n.first)) ? 1 : 0;
        }
        // Three nodes are checked but one id is expected: later nodes that fail are counted
        // without a second notice.
        EXPECT_EQ(prompted_ids(), std::vector<int>{n.second});
        EXPECT_EQ(partition("cpu")->get_netlist_type(), 8) << "nothing is changed without a question";
        if (n.first == 0) {
            // Null arguments post the list gathered by the checks, whereas a call with a name and
            // a partition adds to it.
            manager->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
        } else {
            manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
        }
        ASSERT_EQ(seam.get_posted().size(), 1u);
        EXPECT_EQ(seam.get_posted()[0].id, n.first == 0 ? WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_ID
                                                          : WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID);
        EXPECT_EQ(static_cast<int>(seam.get_posted()[0].items.size()), queued);
        EXPECT_EQ(queued, n.queued);
    }
}

TEST_F(NetlistDialogOff, HundredItemRuleHoldsForPartitionLists)
{
    // 103 names end as 101 items: 100 names and a closing "etc." line that stands for the last
    // three.
    for (int i = 0; i < 103; ++i) {
        manager->show_pre_synthesis_invalid_partition_msg(("n" + std::to_string(i)).c_str(), partition("cpu"));
    }
    manager->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    ASSERT_EQ(seam.get_posted().size(), 1u);
    const std::vector<std::string> items = seam.get_posted()[0].items;
    ASSERT_EQ(items.size(), 101u);
    EXPECT_EQ(items[100], "Pre-synthesis node \"etc.\"");
}

}  // namespace
