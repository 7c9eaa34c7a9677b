// The fuzz seeds are texts the trigger editor writes, one per construct: each must be
// accepted and give a whole tree.
#include <gtest/gtest.h>
#include <string>

#include "crumley_seed_files.h"
#include "crumley_test_support.h"

namespace {
TEST(CrumleySeeds, EverySeedGivesAWholeTree)
{
    const auto seeds = crumley_read_seeds(CRUMLEY_CORPUS_DIR);
    for (const auto& [name, text] : seeds) {
        CRUM_ADVANCED_TRIGGER_FACTORY factory;
        EXPECT_TRUE(factory.parse(text.c_str()))
            << name << ": " << factory.get_error().message << " at " << factory.get_error().offset;
        std::string why;
        EXPECT_TRUE(!factory.get_root() || tree_is_consistent(factory, &why)) << name << ": " << why;
    }
    EXPECT_GE(seeds.size(), 30u);
}
}  // namespace
