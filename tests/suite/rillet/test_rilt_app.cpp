// The shell's application object installs the project user-interface manager while it lives,
// so that a pane's Locate menu always finds one.
#include <gtest/gtest.h>

#include "rilt_app.h"
#include "rilt_prj_ui_mgr.h"

TEST(RiltApp, InstallsAClosedProjectManagerForItsLifetime)
{
    ASSERT_EQ(RILT_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
    {
        int argc = 1;
        char name[] = "rillet_app_tests";
        char* argv[] = {name, nullptr};
        RILT_APP app(argc, argv);
        RILT_PRJ_UI_MGR* manager = RILT_PRJ_UI_MGR::get_prj_ui_mgr();
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(manager->project_is_open());
    }
    EXPECT_EQ(RILT_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
}
