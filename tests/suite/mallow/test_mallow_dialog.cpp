// The dialog base's Help button and the message box hook.
#include "malq_dialog.h"
#include "malq_message_box.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using BOXES = std::vector<std::pair<QString, int>>;

TEST(MalqDialog, HelpNamesTheDialogsTopicThroughTheMessageBox)
{
    // The hook keeps a reference to boxes, so it has to be cleared before this vector goes out of
    // scope.
    BOXES boxes;
    MALQ_MESSAGE_BOX_HOOK previous =
        malq_set_message_box_hook([&boxes](const QString& text, int kind) { boxes.emplace_back(text, kind); });
    EXPECT_FALSE(previous);
    {
        MALQ_DIALOG dialog;
        // The base class drops Qt's title bar help hint; help goes through the button's own slot
        // instead.
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
        dialog.setWindowTitle(QStringLiteral("Add State Machine Nodes"));
        QStringList asked;
        QObject::connect(&dialog, &MALQ_DIALOG::help_requested, [&asked](const QString& t) { asked << t; });
        // No topic is set yet, so the window title stands in for it. After set_help_topic the
        // given topic wins, and its markup characters reach both signal and box unaltered.
        dialog.help_button_clicked();
        dialog.set_help_topic(QStringLiteral("topic <b>"));
        dialog.help_button_clicked();
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Add State Machine Nodes"), QStringLiteral("topic <b>")}));
    }
    // This direct call goes through the same hook and records kind 0, while the two help boxes
    // record kind 1.
    malq_message_box(QStringLiteral("plain"), MALQ_MESSAGE_BOX_WARNING);
    EXPECT_EQ(boxes, (BOXES{{QStringLiteral("No help is installed for \"Add State Machine Nodes\"."), 1},
                            {QStringLiteral("No help is installed for \"topic <b>\"."), 1},
                            {QStringLiteral("plain"), 0}}));
    // Clearing answers the hook that was set.
    EXPECT_TRUE(malq_set_message_box_hook(nullptr));
}

}  // namespace
