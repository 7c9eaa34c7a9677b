// The message box hook: boxes go to it while it is set.
#include "malq_message_box.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using BOXES = std::vector<std::pair<QString, int>>;

TEST(MalqMessageBox, TheHookTakesEveryBoxUntilItIsCleared)
{
    BOXES boxes;
    MALQ_MESSAGE_BOX_HOOK previous =
        malq_set_message_box_hook([&boxes](const QString& text, int kind) { boxes.emplace_back(text, kind); });
    EXPECT_FALSE(previous);
    malq_message_box(QStringLiteral("state machine: <b>a|b</b>"), MALQ_MESSAGE_BOX_INFORMATION);
    malq_message_box(QStringLiteral("plain"), MALQ_MESSAGE_BOX_WARNING);
    EXPECT_EQ(boxes, (BOXES{{QStringLiteral("state machine: <b>a|b</b>"), 1}, {QStringLiteral("plain"), 0}}));
    // Clearing answers the hook that was set.
    EXPECT_TRUE(malq_set_message_box_hook(nullptr));
    EXPECT_FALSE(malq_set_message_box_hook(nullptr));
}

}  // namespace
