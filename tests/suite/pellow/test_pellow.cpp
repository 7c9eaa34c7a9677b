/*
 * Exercises a message library through its public calls: filling placeholders, splitting off the
 * identifier, prompting, posting, suppression, internal errors, debug traces and the program entry
 * wrapper. A message is filled, may be given an id, and is then prompted or posted. While a test
 * seam object lives it records these and supplies prompt answers; without one, output goes to the
 * host handler or to standard error, which the tests capture. The post handler and the debug level
 * outlast a single test, so tests that change them put the old value back.
 */
#include "pellow.h"
#include "pellow_test_seam.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Goes through fill_arg_list, while the table in the first test calls fill_args with separate
// arguments, so both ways in are held to the same rules.
std::string filled(const char* literal, std::initializer_list<MSG_ARG> args)
{
    MSG_O msg;
    msg.fill_arg_list(literal, args);
    return msg.get_full_text();
}

struct FillCase {
    const char* literal;
    std::vector<std::string> args;  // "#n" is the int n
    const char* expected;
};

TEST(MsgFillArgs, SubstitutesStringsAndIntsInOnePass)
{
    EXPECT_EQ(filled("Advanced Trigger %1!d! in instance \"%2!s!\" fails/OKARV_X", {3, "auto_lumascope"}),
              "Advanced Trigger 3 in instance \"auto_lumascope\" fails/OKARV_X");
    // A value holding a placeholder is copied, not expanded again.
    EXPECT_EQ(filled("Node \"%1!s!\" and %2!s!/IKARV_X", {"%2!s!", "b"}), "Node \"%2!s!\" and b/IKARV_X");
    // The value is the placeholder itself. A filler that scanned its own output again would never
    // finish here.
    EXPECT_EQ(filled("%1!s!%1!s!", {std::string("%1!s!")}), "%1!s!%1!s!");

    // A placeholder that is malformed or has no matching argument stays in the text as written. In
    // the "repeat" row the first "%1!" is followed by "s%1" before the next exclamation mark,
    // which is no format, so it is copied, and scanning resumes early enough to find the whole
    // placeholder behind it.
    const FillCase cases[] = {
        {"order %2!s! %1!s!", {"a", "b"}, "order b a"},
        {"repeat %1!s%1!s!", {"x"}, "repeat %1!sx"},  // unterminated first one stays
        {"format %1!s d!", {"x"}, "format %1!s d!"},
        {"missing %3!s! value", {"a"}, "missing %3!s! value"},
        {"zero %0!s!", {"a"}, "zero %0!s!"},
        {"empty format %1!!", {"a"}, "empty format %1!!"},
        {"percent %% and %x and 100%", {}, "percent %% and %x and 100%"},
        {"ten %10!s!", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten ten"},
        {"huge %99999999999999999999999!s!", {"a"}, "huge %99999999999999999999999!s!"},
        {"negative %1!d!", {"#-42"}, "negative -42"},
        {"int as text %1!s!", {"#7"}, "int as text 7"},
    };
    for (const FillCase& c : cases) {
        MSG_E msg;
        std::vector<MSG_ARG> args;
        // A leading '#' makes an int argument: "#-42" becomes the int -42, while "ten" stays a
        // string.
        for (const std::string& a : c.args)
            args.push_back(a.rfind('#', 0) == 0 ? MSG_ARG(std::stoi(a.substr(1))) : MSG_ARG(a));
        // The number of arguments in a call is fixed at compile time, hence one call per count. A
        // new row needs 0, 1, 2 or 10 arguments, as the default branch reads args[0] to args[9].
        switch (args.size()) {
        case 0: msg.fill_args(c.literal); break;
        case 1: msg.fill_args(c.literal, args[0]); break;
        case 2: msg.fill_args(c.literal, args[0], args[1]); break;
        default:
            msg.fill_args(c.literal, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
                          args[8], args[9]);
        }
        EXPECT_EQ(msg.get_full_text(), c.expected) << c.literal;
    }
}

TEST(MsgFillArgs, AcceptsNullTextsAndExtremeInts)
{
    const char* none = nullptr;
    EXPECT_EQ(filled(nullptr, {"a"}), "");
    EXPECT_EQ(filled("[%1!s!]", {none}), "[]");
    // The two ends of int: a conversion that negated the value first would overflow on INT_MIN.
    EXPECT_EQ(filled("%1!d! %2!d!", {INT_MIN, INT_MAX}), "-2147483648 2147483647");
}

// The text is cut at its last slash, and only if an identifier of capitals, digits and underscores
// follows. So the slash inside "a/b" survives, "dir/file.lmq" stays whole because of its small
// letters and dot, and "/E2" leaves an empty text.
TEST(MsgText, GetterDropsOnlyAnIdentifierTail)
{
    struct Case {
        const char* full;
        const char* text;
        const char* identifier;
    } cases[] = {
        {"Cannot save file./OKARV_CANNOT_SAVE", "Cannot save file.", "OKARV_CANNOT_SAVE"},
        {"Post-fitting node \"a/b\"/IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM", "Post-fitting node \"a/b\"",
         "IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM"},
        {"Cannot find dir/file.lmq", "Cannot find dir/file.lmq", ""},  // no identifier: kept whole
        {"Ends in a slash/", "Ends in a slash/", ""},
        {"No slash at all", "No slash at all", ""},
        {"/E2", "", "E2"},
    };
    for (const Case& c : cases) {
        MSG_I msg;
        msg.fill_args(c.full);
        EXPECT_EQ(msg.get_text(), c.text) << c.full;
        EXPECT_EQ(msg.get_identifier(), c.identifier) << c.full;
        EXPECT_EQ(msg.get_full_text(), c.full);
    }
}

TEST(MsgSeam, ScriptedAnswersComeBackFromPromptInOrder)
{
    MSG_TEST_SEAM seam;
    // Both push calls feed one queue, so the prompts get Yes, Cancel and No by the order of
    // prompting, not by kind or id.
    seam.push_answers({MSG_PROMPT::MSG_VALUE_YES, MSG_PROMPT::MSG_VALUE_CANCEL});
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);

    MSG_YN first;
    first.fill_args("Update the file?/YNKARV_UPDATE_VERSION");
    first.set_id(268019);
    MSG_YNC second;
    second.fill_args("Enable \"%1!s!\"?/YNCKARV_ENABLE", std::string("a.lmq"));
    second.set_id(268080);
    // Left unfilled on purpose of the check: a prompt without text still takes its answer from the
    // queue.
    MSG_YN third;

    EXPECT_EQ(first.prompt(), MSG_PROMPT::MSG_VALUE_YES);
    EXPECT_EQ(second.prompt(), MSG_PROMPT::MSG_VALUE_CANCEL);
    EXPECT_EQ(third.prompt(), MSG_PROMPT::MSG_VALUE_NO);
    // Two zeros mean that script and prompts matched one for one: no answer left over, no prompt
    // without one.
    EXPECT_EQ(seam.get_pending_answer_count(), 0);
    EXPECT_EQ(seam.get_unscripted_prompt_count(), 0);

    const auto prompted = seam.get_prompted();
    ASSERT_EQ(prompted.size(), 3u);
    EXPECT_EQ(prompted[0].kind, MSG_KIND_YN);
    EXPECT_EQ(prompted[0].id, 268019);
    EXPECT_EQ(prompted[0].identifier, "YNKARV_UPDATE_VERSION");
    EXPECT_EQ(prompted[0].text, "Update the file?");
    EXPECT_EQ(prompted[0].answer, MSG_PROMPT::MSG_VALUE_YES);
    EXPECT_EQ(prompted[1].kind, MSG_KIND_YNC);
    EXPECT_EQ(prompted[1].text, "Enable \"a.lmq\"?");
    EXPECT_EQ(prompted[1].answer, MSG_PROMPT::MSG_VALUE_CANCEL);
    EXPECT_TRUE(seam.get_posted().empty());
}

// With no answer queued a prompt returns at once with what Escape would give: Cancel where there
// is such a button, else No, and OK where it is the only one. The count lets a test notice prompts
// it did not script.
TEST(MsgSeam, UnscriptedPromptTakesTheEscapeAnswerAndIsCounted)
{
    MSG_TEST_SEAM seam;
    MSG_O o;
    MSG_OC oc;
    MSG_YN yn;
    MSG_YNC ync;
    EXPECT_EQ(o.prompt(), MSG_PROMPT::MSG_VALUE_OK);
    EXPECT_EQ(oc.prompt(), MSG_PROMPT::MSG_VALUE_CANCEL);
    EXPECT_EQ(yn.prompt(), MSG_PROMPT::MSG_VALUE_NO);
    EXPECT_EQ(ync.prompt(), MSG_PROMPT::MSG_VALUE_CANCEL);
    EXPECT_EQ(seam.get_unscripted_prompt_count(), 4);
}

TEST(MsgSeam, RecordsPostedMessagesWithTheirItems)
{
    MSG_TEST_SEAM seam;
    MSG_E error;
    error.fill_args("Invalid JTAG hardware/EKARV_JTAG_ERR_NO_HARDWARE");
    error.set_id(268061);
    error.post();

    auto* list = new MSG_W();
    list->fill_args("The following nodes:/WKARV_LIST");
    list->set_id(268002);
    for (const char* node : {"a", "b"}) {
        auto* item = new MSG_I();
        item->fill_args("Node \"%1!s!\"/IKARV_ITEM", node);
        list->add_msg(item);
    }
    list->add_msg(new MSG_I_NULL());  // a suppressed item shows nothing
    list->add_msg(nullptr);
    // Three of the four add_msg calls count, yet the record below shows two items. The count is
    // therefore not the number of lines a user sees.
    EXPECT_EQ(list->get_msg_count(), 3);
    list->post();
    // Deleted before the records are read, so a record must hold its own copies of the texts. The
    // items are left to the list and are not deleted here.
    delete list;

    const auto posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].kind, MSG_KIND_ERROR);
    EXPECT_EQ(posted[0].id, 268061);
    EXPECT_EQ(posted[0].text, "Invalid JTAG hardware");
    EXPECT_TRUE(posted[0].items.empty());
    EXPECT_EQ(posted[1].kind, MSG_KIND_WARNING);
    EXPECT_EQ(posted[1].text, "The following nodes:");
    EXPECT_EQ(posted[1].items, (std::vector<std::string>{"Node \"a\"", "Node \"b\""}));
}

// A null variant keeps the kind of the message it replaces but drops its text and ignores post, so
// calling code can treat both alike.
TEST(MsgSeam, NullVariantsCarryNoTextAndPostNothing)
{
    MSG_TEST_SEAM seam;
    MSG_I_NULL info;
    info.fill_args("Ready/IKARV_READY_TO_ACQUIRE");
    MSG_W_NULL list;
    list.fill_args("List/WKARV_LIST");
    list.add_msg(new MSG_I());  // taken and freed at once
    EXPECT_EQ(list.get_msg_count(), 0);
    EXPECT_TRUE(info.is_null());
    EXPECT_EQ(info.get_kind(), MSG_KIND_INFO);
    EXPECT_EQ(list.get_kind(), MSG_KIND_WARNING);
    EXPECT_EQ(info.get_full_text(), "");
    info.post();
    list.post();
    EXPECT_TRUE(seam.get_records().empty());
}

TEST(MsgSeam, NestedSeamsRecordSeparately)
{
    MSG_TEST_SEAM outer;
    {
        // The inner seam takes over for its block and the outer one resumes after it. The outer
        // seam ends with one record, not two, since the post made inside never reached it.
        MSG_TEST_SEAM inner;
        MSG_I msg;
        msg.post();
        EXPECT_EQ(inner.get_records().size(), 1u);
    }
    MSG_I msg;
    msg.post();
    EXPECT_EQ(outer.get_records().size(), 1u);
    outer.clear();
    EXPECT_TRUE(outer.get_records().empty());
}

TEST(MsgOutput, PostsGoToTheHostHandlerOrElseToStandardError)
{
    std::vector<MSG_RECORD> received;
    // Setting a handler returns the one it replaces. The lambda refers to the local vector, so the
    // previous handler must be back before this function ends.
    MSG_POST_HANDLER previous = msg_set_post_handler([&](const MSG_RECORD& r) { received.push_back(r); });
    MSG_W msg;
    msg.fill_args("Check %1!s!/WKARV_X", "this");
    msg.set_id(268109);
    msg.post();
    msg_set_post_handler(previous);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, MSG_KIND_WARNING);
    EXPECT_EQ(received[0].text, "Check this");

    testing::internal::CaptureStderr();
    // The same message posted again, now without the handler, is written as kind, id and text. The
    // vector staying at one entry shows that the handler was really removed.
    msg.post();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning (268109): Check this"), std::string::npos) << err;
    EXPECT_EQ(received.size(), 1u);
}

TEST(MsgOutput, PromptWithoutWidgetApplicationAnswersEscapeAndSaysSo)
{
    MSG_YN msg;
    msg.fill_args("Continue?/YNKARV_X");
    testing::internal::CaptureStderr();
    EXPECT_EQ(msg.prompt(), MSG_PROMPT::MSG_VALUE_NO);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Continue?"), std::string::npos) << err;
    EXPECT_NE(err.find("-> No"), std::string::npos) << err;
}

TEST(MsgIndex, SuppressionAndRegistrationById)
{
    MSG_INDEX* index = MSG_INDEX::get_default_index();
    ASSERT_EQ(index, MSG_INDEX::get_default_index());
    EXPECT_FALSE(index->is_suppressed(500));
    index->set_suppressed(500, true);
    EXPECT_TRUE(index->is_suppressed(500));
    EXPECT_FALSE(index->is_suppressed(501));
    // The index is shared and outlives this test, so the suppression is lifted again.
    index->set_suppressed(500, false);
    EXPECT_FALSE(index->is_suppressed(500));

    // Constructing the registrar is enough to enter its ids in the shared index. An id that nobody
    // registered, such as 903, answers -1.
    const MSG_ID_REGISTRAR_ENTRY entries[] = {
        {900, MSG_POST_TYPE_ERROR}, {901, MSG_POST_TYPE_INFO}, {902, MSG_POST_TYPE_WARNING}};
    const MSG_ID_REGISTRAR registrar(entries, 3);
    EXPECT_EQ(registrar.get_count(), 3);
    EXPECT_EQ(index->get_registered_type(900), MSG_POST_TYPE_ERROR);
    EXPECT_EQ(index->get_registered_type(901), MSG_POST_TYPE_INFO);
    EXPECT_EQ(index->get_registered_type(902), MSG_POST_TYPE_WARNING);
    EXPECT_EQ(index->get_registered_type(903), -1);
    // A null table counts as empty whatever length is claimed for it.
    EXPECT_EQ(MSG_ID_REGISTRAR(nullptr, 5).get_count(), 0);
}

TEST(MsgInternalErrorDeathTest, ReportStopsTheProgramWithItsText)
{
    // The statement runs in a child process, so stopping the program does not end the suite; the
    // expected text is matched against the child's standard error.
    EXPECT_DEATH(MSG_INTERNAL_ERROR::report("this->m_tx_session != NULL", "KARV", "karv_tx_manager.cpp", 42),
                 "Internal Error: Sub-system: KARV, File: karv_tx_manager.cpp, Line: 42\n"
                 "this->m_tx_session != NULL");
    // Even inside a test seam the program does not go on.
    EXPECT_DEATH(
        {
            MSG_TEST_SEAM seam;
            MSG_INTERNAL_ERROR::report("root != NULL", "KARV", "f.cpp", 1);
        },
        "root != NULL");
}

TEST(MsgInternalError, ReportAndContinueReturns)
{
    testing::internal::CaptureStderr();
    MSG_INTERNAL_ERROR::report_and_continue("widget != NULL", "KARV", "karv_layout_widget.cpp", 7);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Sub-system: KARV, File: karv_layout_widget.cpp, Line: 7\nwidget != NULL"),
              std::string::npos)
        << err;

    // Created only after the capture above, because a seam keeps the report to itself. It stores
    // the bare condition, without sub-system, file and line.
    MSG_TEST_SEAM seam;
    MSG_INTERNAL_ERROR::report_and_continue("widget != NULL", "KARV", "x.cpp", 7);
    EXPECT_EQ(seam.get_internal_errors(), std::vector<std::string>{"widget != NULL"});
}

TEST(MsgDebug, TracesAreFormattedAndShownUpToTheTraceLevel)
{
    {
        // This seam has to be gone before the second half, which expects the traces on standard
        // error.
        MSG_TEST_SEAM seam;
        msg_local_debug("KARV", 2, "locate %s", "enabled");
        const auto traces = seam.get_debug_records();
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(traces[0].module, "KARV");
        EXPECT_EQ(traces[0].level, 2);
        EXPECT_EQ(traces[0].text, "locate enabled");
    }
    const int saved = msg_get_debug_level();
    // A trace shows when its level is not above the current one: level 2 is hidden at 0 and shown
    // at 2, level 3 is still hidden at 2.
    msg_set_debug_level(0);
    testing::internal::CaptureStderr();
    msg_local_debug("KARV", 2, "hidden");
    msg_set_debug_level(2);
    msg_local_debug("KARV", 2, "shown %d", 5);
    msg_local_debug("KARV", 3, "too detailed");
    const std::string err = testing::internal::GetCapturedStderr();
    msg_set_debug_level(saved);
    EXPECT_EQ(err, "KARV: shown 5\n");
}

TEST(MsgExeMain, RunsTheCallbackOnceWithTheArgumentsAndAnswersItsResult)
{
    // Static, so that the lambda can use them without capturing, and therefore reset by hand in
    // case the test runs more than once in a process.
    static int calls;
    static std::vector<std::string> seen;
    calls = 0;
    seen.clear();
    char first[] = "program";
    char second[] = "file \xc3\xa9.lmq";
    char* argv[] = {first, second, nullptr};
    const int rc = msg_exe_main(2, argv, [](int argc, const char** args) {
        ++calls;
        for (int i = 0; i < argc; ++i) {
            seen.emplace_back(args[i]);
        }
        return 42;
    });
    EXPECT_EQ(rc, 42);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"program", "file \xc3\xa9.lmq"}));

    testing::internal::CaptureStderr();
    // An exception that leaves the callback is caught, reported and turned into exit code 1.
    EXPECT_EQ(msg_exe_main(1, argv, [](int, const char**) -> int { throw std::runtime_error("broken"); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unhandled exception: broken\n");

    msg_set_stack_size(0);
    EXPECT_EQ(msg_get_stack_size(), 0u);
}

}  // namespace
