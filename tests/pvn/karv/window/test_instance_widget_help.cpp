// Status help without the help library: the user is told, and the editor goes on.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/karv_msg.h"
#include "ketch.h"
#include "pellow_test_seam.h"
#include "window/karv_instance_widget.h"

// Points the library folder at a path that does not exist, asks the widget for help on a message
// the test owns, and expects one posted error and no internal error. The folder is set again
// before the assertions, so a failing one cannot skip that.
TEST(InstanceHelp, AMissingHelpLibraryIsAnErrorMessageNotAStop)
{
    MSG_TEST_SEAM seam;
    thr_drl_set_library_folder("/nonexistent/karv-help");
    MSG_I* msg = new_IKARV_READY_TO_ACQUIRE();
    KARV_INSTANCE_WIDGET::show_message_help(msg);
    delete msg;
    thr_drl_set_library_folder(std::string());
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, MSG_KIND_ERROR);
    EXPECT_NE(posted[0].text.find("The help cannot be shown"), std::string::npos) << posted[0].text;
    EXPECT_TRUE(seam.get_internal_errors().empty());
}
