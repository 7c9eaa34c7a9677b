// The assignments manager before, during and after a project. Its own program, so
// that no earlier test has opened a project first.
#include "harw_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(Harrow, TheManagerExistsWithoutAProject)
{
    // The validity pass asks for the manager before it asks whether a project is open.
    HARW_MANAGER* manager = HARW_MANAGER::get_harw_manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(HARW_MANAGER::is_project_open());
    EXPECT_EQ(manager->get_project_path(), "");

    ASSERT_TRUE(harw_open_project("/tmp/harrow_project/"));
    EXPECT_EQ(HARW_MANAGER::get_harw_manager(), manager);
    EXPECT_EQ(manager->get_project_path(), "/tmp/harrow_project");
    harw_close_project();
    EXPECT_EQ(HARW_MANAGER::get_harw_manager(), manager);
    EXPECT_FALSE(HARW_MANAGER::is_project_open());
}

}  // namespace
