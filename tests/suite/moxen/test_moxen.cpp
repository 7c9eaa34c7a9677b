// Partitions: lookup by path, the partition map, netlist changes and the modify bracket.
#include "moxn_partition_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ids go in as 2, 0, 1, so a map that lists 0, 1, 2 has sorted them and not just kept the
// order of adding. "Uart" is the partition that refuses netlist changes, marked by the final true.
struct Partitions {
    explicit Partitions(bool case_sensitive)
    {
        manager.set_case_sensitive(case_sensitive);
        manager.add_partition(2, "Uart", MOXN_PARTITION_TYPE_USER, MOXN_NETLIST_TYPE_SOURCE_FILE, true);
        manager.add_partition(0, "|", MOXN_PARTITION_TYPE_TOP, MOXN_NETLIST_TYPE_SOURCE_FILE, false);
        manager.add_partition(1, "cpu", MOXN_PARTITION_TYPE_USER, MOXN_NETLIST_TYPE_POST_FIT, false);
    }
    MOXN_PARTITION_MANAGER manager;
};

TEST(Moxen, PartitionsByShortPath)
{
    struct Case {
        bool case_sensitive;
        const char* path;
        int id;  // -1: none
    };
    // Matching takes the whole path: "cpu|x" finds nothing although "cpu" exists. Case folding
    // works both ways, "uart" finding "Uart" and "CPU" finding "cpu".
    const Case cases[] = {
        {true, "|", 0},    {true, "cpu", 1},  {true, "Uart", 2}, {true, "uart", -1},
        {false, "uart", 2}, {false, "CPU", 1}, {true, "", -1},    {true, "cpu|x", -1},
    };
    for (const Case& c : cases) {
        Partitions p(c.case_sensitive);
        const MOXN_PARTITION* found = p.manager.get_partition_by_short_hpath(c.path);
        EXPECT_EQ(found ? found->get_id() : -1, c.id) << c.path;
    }
}

TEST(Moxen, AddingRefusesTakenIdsAndPaths)
{
    Partitions p(false);
    EXPECT_EQ(p.manager.add_partition(1, "mem", 1, 32, false), nullptr);
    // Id 3 is free, but without case sensitivity "UART" is the same path as "Uart".
    EXPECT_EQ(p.manager.add_partition(3, "UART", 1, 32, false), nullptr);
    EXPECT_EQ(p.manager.add_partition(3, "", 1, 32, false), nullptr);
    // Id 3 is accepted now, so the refused attempts before it did not use it up.
    EXPECT_NE(p.manager.add_partition(3, "mem", 1, 32, false), nullptr);
}

TEST(Moxen, MapListsPartitionsByIdAndNeverHoldsNull)
{
    Partitions p(true);
    std::vector<int> ids;
    for (auto it = p.manager.get_partition_map_begin_iter(); it != p.manager.get_partition_map_end_iter(); ++it) {
        ASSERT_NE(it->second, nullptr);
        ids.push_back(it->second->get_id());
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
}

// A netlist type may change only between begin_modify and end_modify. Outside the bracket the
// setter returns false and leaves the old value.
TEST(Moxen, NetlistChangesOnlyInsideTheBracket)
{
    Partitions p(true);
    MOXN_PARTITION* top = p.manager.get_partition_by_short_hpath("|");
    EXPECT_FALSE(top->set_netlist_type(MOXN_NETLIST_TYPE_POST_FIT));
    EXPECT_EQ(top->get_netlist_type(), MOXN_NETLIST_TYPE_SOURCE_FILE);
    EXPECT_FALSE(p.manager.end_modify(false));  // no bracket open

    ASSERT_TRUE(p.manager.begin_modify());
    EXPECT_FALSE(p.manager.begin_modify());  // brackets do not nest
    EXPECT_TRUE(top->set_netlist_type(MOXN_NETLIST_TYPE_POST_FIT));
    // Passing false to end_modify does not undo the change made inside the bracket, as the next
    // check shows.
    EXPECT_TRUE(p.manager.end_modify(false));
    EXPECT_EQ(top->get_netlist_type(), MOXN_NETLIST_TYPE_POST_FIT);  // kept after the bracket
    // The bracket is closed again, so even a partition that was just changed refuses.
    EXPECT_FALSE(top->set_netlist_type(MOXN_NETLIST_TYPE_EMPTY));
}

TEST(Moxen, ARefusingPartitionNeverChanges)
{
    Partitions p(true);
    MOXN_PARTITION* uart = p.manager.get_partition_by_short_hpath("Uart");
    ASSERT_TRUE(p.manager.begin_modify());
    // The bracket is open, so the refusal comes from the partition itself. Callers must check the
    // result even inside a bracket.
    EXPECT_FALSE(uart->set_netlist_type(MOXN_NETLIST_TYPE_POST_FIT));
    EXPECT_TRUE(p.manager.end_modify(false));
    EXPECT_EQ(uart->get_netlist_type(), MOXN_NETLIST_TYPE_SOURCE_FILE);
    EXPECT_EQ(uart->get_partition_type(), MOXN_PARTITION_TYPE_USER);
}

}  // namespace
