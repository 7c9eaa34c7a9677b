// The help library is found by name at run time and hands the message's help on.

#include "penq_help.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

int shown_id = 0;
std::string shown_text;

void record(int id, const char* text)
{
    shown_id = id;
    shown_text = text;
}

TEST(PennockTest, TheLoadedEntryShowsTheHelpOfTheMessageId)
{
    void* lib = dlopen(PENNOCK_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto show = reinterpret_cast<void (*)(int)>(dlsym(lib, "penq_dyn_show_msg_help_impl"));
    auto set_presenter = reinterpret_cast<void (*)(PENQ_HELP_PRESENTER)>(dlsym(lib, "penq_set_help_presenter"));
    ASSERT_NE(show, nullptr);
    ASSERT_NE(set_presenter, nullptr);
    // Without an application and a presenter nothing is shown and nothing hangs.
    show(1);
    set_presenter(&record);
    show(268032);
    EXPECT_EQ(shown_id, 268032);
    EXPECT_NE(shown_text.find("268032"), std::string::npos);
    set_presenter(nullptr);
    dlclose(lib);
}

} // namespace
