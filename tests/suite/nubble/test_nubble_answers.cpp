// The in-system answers: compatibility and partial reconfiguration follow the simulated
// environment, and the memory-block estimator counts blocks and refuses shapes it cannot place.

#include "jesp_environment.h"
#include "nubl_compatibility.h"
#include "nubl_instance_builder.h"
#include "nubl_ram_usage_gui.h"

#include <gtest/gtest.h>

namespace {

struct DEFAULT_ENVIRONMENT : ::testing::Test
{
    void SetUp() override { JESP_ENVIRONMENT::use_default(); }
    void TearDown() override { JESP_ENVIRONMENT::use_default(); }
};

using NubbleTest = DEFAULT_ENVIRONMENT;

TEST_F(NubbleTest, CompatibleAndWithoutPartialReconfigurationUnlessTheEnvironmentSays)
{
    EXPECT_TRUE(nubl_lmq_check_compatibility(static_cast<WEND_DATA_LOG*>(nullptr), true));
    EXPECT_TRUE(nubl_lmq_check_compatibility(static_cast<WEND_DATA_TRIGGER*>(nullptr), false));
    EXPECT_FALSE(NUBL_INSTANCE_BUILDER::design_contains_partial_reconfig());
    JESP_ENVIRONMENT::FAULTS f;
    f.incompatible = true;
    f.partial_reconfig = true;
    JESP_ENVIRONMENT::set_faults(f);
    EXPECT_FALSE(nubl_lmq_check_compatibility(static_cast<WEND_DATA_LOG*>(nullptr), true));
    EXPECT_FALSE(nubl_lmq_check_compatibility(static_cast<WEND_DATA_TRIGGER*>(nullptr), false));
    EXPECT_TRUE(NUBL_INSTANCE_BUILDER::design_contains_partial_reconfig());
}

TEST_F(NubbleTest, TheEstimatorCountsBlocksAndAnswersMinusOneForShapesItCannotPlace)
{
    NUBL_RAM_USAGE_GUI usage;
    ASSERT_TRUE(usage.init_usage());
    EXPECT_EQ(usage.get_total_blocks(NUBL_RAM_SMALL), NUBL_RAM_USAGE_GUI::NO_KNOWN_LIMIT);
    EXPECT_EQ(usage.get_used_blocks(NUBL_RAM_LARGE), 0);
    struct CASE
    {
        unsigned width, depth;
        NUBL_RAM_TYPE type;
        int blocks;
        NUBL_RAM_TYPE chosen;
    } cases[] = {
        {8, 80, NUBL_RAM_SMALL, 1, NUBL_RAM_SMALL},       // 640 bits: exactly one
        {8, 81, NUBL_RAM_SMALL, 2, NUBL_RAM_SMALL},       // one bit more
        {32, 1024, NUBL_RAM_MEDIUM, 4, NUBL_RAM_MEDIUM},  // 32,768 bits
        {144, 1025, NUBL_RAM_LARGE, 2, NUBL_RAM_LARGE},   // the widest shape, one sample over a block
        {16, 0, NUBL_RAM_MEDIUM, 0, NUBL_RAM_MEDIUM},
        {64, 512, NUBL_RAM_AUTO, 4, NUBL_RAM_MEDIUM},     // chosen and written back
        {145, 1024, NUBL_RAM_LARGE, -1, NUBL_RAM_LARGE},  // too wide for any block
        {4096, 128, NUBL_RAM_AUTO, -1, NUBL_RAM_AUTO},    // the type stays as it was
        {8, 8, static_cast<NUBL_RAM_TYPE>(3), -1, static_cast<NUBL_RAM_TYPE>(3)},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.depth));
        NUBL_RAM_TYPE type = c.type;
        EXPECT_EQ(usage.num_mem_blocks_used(c.width, c.depth, type), c.blocks);
        EXPECT_EQ(type, c.chosen);
    }
    // Halving a slice that is too wide comes down to a shape that fits.
    NUBL_RAM_TYPE type = NUBL_RAM_AUTO;
    unsigned slice = 4096;
    while (usage.num_mem_blocks_used(slice, 128, type) == -1)
        slice /= 2;
    EXPECT_EQ(slice, 128u);
}

} // namespace
