// The fuzz seeds are texts the trigger editor writes, one per construct: each must be
// accepted and give a whole tree.
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "crumley_test_support.h"

namespace {
TEST(CrumleySeeds, EverySeedGivesAWholeTree)
{
    DIR* dir = opendir(CRUMLEY_CORPUS_DIR);
    ASSERT_NE(dir, nullptr);
    int seeds = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name[0] == '.') {
            continue;
        }
        std::ifstream file(std::string(CRUMLEY_CORPUS_DIR) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        CRUM_ADVANCED_TRIGGER_FACTORY factory;
        EXPECT_TRUE(factory.parse(text.str().c_str()))
            << name << ": " << factory.get_error().message << " at " << factory.get_error().offset;
        std::string why;
        EXPECT_TRUE(!factory.get_root() || tree_is_consistent(factory, &why)) << name << ": " << why;
        ++seeds;
    }
    closedir(dir);
    EXPECT_GE(seeds, 30);
}
}  // namespace
