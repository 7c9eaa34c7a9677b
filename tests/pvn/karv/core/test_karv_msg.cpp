/*
 * Checks the KARV message catalogue against its identifiers, ids and texts, against the types held
 * by the message index, and against the message objects its factories build. The catalogue is the
 * reference: the first test proves its entries consistent, and the factory table then looks up its
 * expected kinds and ids there. The later tests also post and prompt, with a test seam recording
 * what is shown and supplying the prompt answer. Suppression flags live in the default message
 * index, which the tests share, so a guard object clears them when a test ends.
 */
#include "core/karv_msg.h"
#include "pellow_test_seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// Built once, on first call, and shared by the tests that need lookup by name. The values point
// into the catalogue's own array rather than at copies, so that array must outlive the map. If two
// entries had the same identifier the later one would win silently; the first test checks that
// identifiers are unique.
const std::map<std::string, const KARV_MSG_ENTRY*>& catalogue_by_identifier()
{
    static const auto map = [] {
        std::map<std::string, const KARV_MSG_ENTRY*> m;
        int count = 0;
        const KARV_MSG_ENTRY* entries = karv_msg_catalogue(&count);
        for (int i = 0; i < count; ++i)
            m[entries[i].identifier] = &entries[i];
        return m;
    }();
    return map;
}

// Gives the letters that must stand before "KARV_" in an identifier of this kind, so MSG_KIND_YN
// goes with "YNKARV_UPDATE_VERSION". A value outside the listed kinds yields "?", which makes the
// prefix check fail instead of passing unnoticed.
const char* kind_letters(MSG_KIND kind)
{
    switch (kind) {
    case MSG_KIND_INFO: return "I";
    case MSG_KIND_WARNING: return "W";
    case MSG_KIND_ERROR: return "E";
    case MSG_KIND_O: return "O";
    case MSG_KIND_OC: return "OC";
    case MSG_KIND_YN: return "YN";
    case MSG_KIND_YNC: return "YNC";
    }
    return "?";
}

TEST(KarvMsgCatalogue, IdentifiersIdsAndTextsAreConsistent)
{
    int count = 0;
    const KARV_MSG_ENTRY* entries = karv_msg_catalogue(&count);
    // An assertion, not an expectation, because the id arithmetic below depends on this total.
    // Adding or removing a message means updating it together with the counts per kind.
    ASSERT_EQ(count, 137);

    // Nine messages keep ids outside the 268000 block. They are pinned one by one, since a range
    // check could not catch a change to them.
    const std::map<std::string, int> older_ids = {
        {"OKARV_AUTO_RENAME_STRIPPED", 11974},        {"OKARV_AUTO_RENAME_STRIPPED_ERR", 11975},
        {"OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION", 14500}, {"OKARV_ON_NODE_ADD_TRIGGER_LOCK", 14503},
        {"OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE", 14504}, {"IKARV_PARAMETER_BITSTREAM", 14761},
        {"IKARV_PARAMETER_MODULE_NAME", 14762},       {"OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM", 14926},
        {"IKARV_RECOMPILE_DESIGN", 14992}};
    std::set<int> ids;
    std::set<std::string> identifiers;
    std::map<std::string, int> factories_by_kind;
    for (int i = 0; i < count; ++i) {
        const KARV_MSG_ENTRY& e = entries[i];
        const std::string ident = e.identifier;
        SCOPED_TRACE(ident);
        // insert() reports false when the value is already in the set, so one pass both collects
        // the ids and finds duplicates.
        EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id " << e.id;
        EXPECT_TRUE(identifiers.insert(ident).second);

        // The underscore and the full kind letters keep similar kinds apart: kind O needs
        // "OKARV_", which "OCKARV_..." does not match at its second character.
        const std::string prefix = std::string(kind_letters(e.kind)) + "KARV_";
        ASSERT_EQ(ident.compare(0, prefix.size(), prefix), 0) << "kind letters do not match the kind";

        const std::string text = e.text;
        const std::string tail = "/" + ident;
        // Requires some text ahead of the "/IDENTIFIER" tail. It also guards the next line, where
        // the unsigned subtraction would wrap around if the text were shorter than the tail.
        ASSERT_GT(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

        const auto older = older_ids.find(ident);
        if (older != older_ids.end())
            EXPECT_EQ(e.id, older->second);
        else
            EXPECT_TRUE(e.id >= 268000 && e.id <= 268129) << e.id;
        if (e.has_factory)
            ++factories_by_kind[kind_letters(e.kind)];
    }
    // With 137 distinct ids, 137 - 9 older ones leaves 128, while 268000 to 268129 spans 130
    // numbers.
    EXPECT_EQ(ids.size() - older_ids.size(), 128u);  // two ids of the range stay free
    // These add up to 120, so 17 of the 137 entries have no factory. Letters serve as keys so that
    // a mismatch prints readably.
    const std::map<std::string, int> expected_factories = {
        {"E", 8}, {"I", 62}, {"W", 3}, {"O", 36}, {"OC", 1}, {"YN", 9}, {"YNC", 1}};
    EXPECT_EQ(factories_by_kind, expected_factories);
}

TEST(KarvMsgCatalogue, RegistrarHoldsEveryPostedIdWithItsType)
{
    // Copying into a map keyed by id makes the total below a count of distinct ids. It covers the
    // whole default index, so anything else registered there would change it: 8 errors + 62
    // informations + 4 warnings = 74.
    std::map<int, int> registered;
    for (const auto& r : MSG_INDEX::get_default_index()->get_registered_ids())
        registered[r.first] = r.second;
    std::map<int, int> per_type;
    for (const auto& r : registered)
        ++per_type[r.second];
    EXPECT_EQ(registered.size(), 74u);
    EXPECT_EQ(per_type, (std::map<int, int>{{MSG_POST_TYPE_ERROR, 8}, {MSG_POST_TYPE_INFO, 62},
                                             {MSG_POST_TYPE_WARNING, 4}}));

    // The totals alone could hide two swapped types, so each catalogue entry is also looked up by
    // its id. For the prompt kinds the index must answer -1.
    for (const auto& item : catalogue_by_identifier()) {
        const KARV_MSG_ENTRY& e = *item.second;
        SCOPED_TRACE(e.identifier);
        const int type = MSG_INDEX::get_default_index()->get_registered_type(e.id);
        switch (e.kind) {
        case MSG_KIND_ERROR: EXPECT_EQ(type, MSG_POST_TYPE_ERROR); break;
        case MSG_KIND_INFO: EXPECT_EQ(type, MSG_POST_TYPE_INFO); break;
        case MSG_KIND_WARNING: EXPECT_EQ(type, MSG_POST_TYPE_WARNING); break;
        default: EXPECT_EQ(type, -1) << "prompts are not registered";
        }
    }
}

// One row of the factory table. The callable hands over a newly built message that the caller must
// delete. A null text means that the full text, identifier included, is compared with the
// catalogue entry unchanged.
struct FactoryCase {
    const char* identifier;
    std::function<MSG_BASE*()> make;
    const char* text;  // the filled text, without the identifier
};

TEST(KarvMsgFactories, BuildTheirCatalogueEntryWithItsValues)
{
    const FactoryCase cases[] = {
        {"OKARV_ZERO_INPUT", [] { return new_OKARV_ZERO_INPUT("Data"); }, "Input \"Data\" is empty"},
        {"OKARV_CONVERSION_OVER_BOUNDS", [] { return new_OKARV_CONVERSION_OVER_BOUNDS(32); },
         "Value exceeds 32 bit(s) long when converted to binary"},
        {"OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM", [] { return new_OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM(4096); },
         "You have attempted to add more than the maximum number of nodes (4096) to the current Lumascope "
         "instance."},
        // Same text as the post-fitting items, although it is a pre-synthesis item.
        {"IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM",
         [] { return new_IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM("top|cnt[3]"); }, "Post-fitting node \"top|cnt[3]\""},
        {"IKARV_POST_FITTING_INVALID_PARTITION_ITEM",
         [] { return new_IKARV_POST_FITTING_INVALID_PARTITION_ITEM("top|cnt[3]"); }, "Post-fitting node \"top|cnt[3]\""},
        // A node name that looks like a placeholder is not expanded.
        {"IKARV_POST_FITTING_VALID_PARTITION_ITEM", [] { return new_IKARV_POST_FITTING_VALID_PARTITION_ITEM("%1!s!"); },
         "Post-fitting node \"%1!s!\""},
        {"YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE",
         [] { return new_YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE("captures/a.lmq"); },
         "Do you want to enable Lumascope File \"captures/a.lmq\" for the current project?"},
        {"OKARV_CLK_CONFLICT", [] { return new_OKARV_CLK_CONFLICT("clk"); },
         "Cannot define signal \"clk\" as both clock signal and Lumascope signal -- removing duplicate"},
        {"IKARV_JTAG_RUNNING", [] { return new_IKARV_JTAG_RUNNING(); }, "Acquisition in progress"},
        {"IKARV_ACQUISITION_IN_PROGRESS", [] { return new_IKARV_ACQUISITION_IN_PROGRESS(); }, "Acquisition in progress"},
        {"OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS", [] { return new_OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS(); },
         "Post-fitting nodes may not be tappable when incremental compilation is not enabled for the project.  See "
         "the Messages window for more information."},
        {"EKARV_JTAG_ERR_NO_HARDWARE", [] { return new_EKARV_JTAG_ERR_NO_HARDWARE(); }, "Invalid JTAG hardware"},
        {"WKARV_POST_FITTING_INVALID_PARTITION_LIST", [] { return new_WKARV_POST_FITTING_INVALID_PARTITION_LIST(); },
         "The netlist type of the partitions of the following nodes should be set to Post-Fit, Post-Fit (Strict), or "
         "Post-Fit (Import-based)."},
        {"OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION", [] { return new_OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION(); },
         "You are in the Incremental Route lock-mode and have attempted to add more nodes than likely allocated with "
         "the current compile.  Do you wish to continue anyways?"},
        {"YNKARV_UPDATE_VERSION", [] { return new_YNKARV_UPDATE_VERSION(); }, nullptr},
        {"IKARV_RECOMPILE_DESIGN", [] { return new_IKARV_RECOMPILE_DESIGN(); }, "Start Zentrel to continue"},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.identifier);
        // at() throws for an identifier missing from the catalogue, so a misspelt row fails the
        // test rather than adding an empty entry.
        const KARV_MSG_ENTRY& entry = *catalogue_by_identifier().at(c.identifier);
        std::unique_ptr<MSG_BASE> msg(c.make());
        ASSERT_TRUE(msg);
        EXPECT_FALSE(msg->is_null());
        EXPECT_EQ(msg->get_kind(), entry.kind);
        EXPECT_EQ(msg->get_id(), entry.id);
        EXPECT_EQ(msg->get_identifier(), c.identifier);
        if (c.text)
            EXPECT_EQ(msg->get_text(), c.text);
        else
            EXPECT_EQ(msg->get_full_text(), entry.text);
    }
    // The table takes its expected ids from the catalogue, so it would follow a renumbering. These
    // literals pin the numbers themselves, and show that two messages with the same text,
    // "Acquisition in progress", keep separate ids.
    std::unique_ptr<MSG_I> running(new_IKARV_JTAG_RUNNING());
    std::unique_ptr<MSG_I> in_progress(new_IKARV_ACQUISITION_IN_PROGRESS());
    EXPECT_EQ(running->get_id(), 268051);
    EXPECT_EQ(in_progress->get_id(), 268033);
    EXPECT_EQ(std::unique_ptr<MSG_O>(new_OKARV_ZERO_INPUT("Data"))->get_id(), 268070);
}

// Suppresses ids for the length of a test.
class SuppressedIds {
public:
    explicit SuppressedIds(std::initializer_list<int> ids) : m_ids(ids)
    {
        for (int id : m_ids)
            MSG_INDEX::get_default_index()->set_suppressed(id, true);
    }
    // Runs on early exit from a failed assertion too, so later tests do not inherit the flags. It
    // clears each flag rather than restoring a previous value, so the ids should not be suppressed
    // beforehand.
    ~SuppressedIds()
    {
        for (int id : m_ids)
            MSG_INDEX::get_default_index()->set_suppressed(id, false);
    }

private:
    std::vector<int> m_ids;
};

TEST(KarvMsgFactories, SuppressedInformationAndWarningPostNothingWhilePromptsStillShow)
{
    MSG_TEST_SEAM seam;
    // The error and prompt ids are flagged on purpose: the second half of the test shows that the
    // flag has no effect on them.
    SuppressedIds suppressed({IKARV_JTAG_READY_ID, WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_ID,
                              IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_ID, YNKARV_UPDATE_VERSION_ID,
                              EKARV_JTAG_ERR_NO_HARDWARE_ID});

    // A suppressed factory still returns an object, one that reports itself null and has empty
    // text, so callers can post it without a check.
    std::unique_ptr<MSG_I> info(new_IKARV_JTAG_READY());
    EXPECT_TRUE(info->is_null());
    EXPECT_EQ(info->get_text(), "");
    info->post();

    std::unique_ptr<MSG_W> list(new_WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST());
    EXPECT_TRUE(list->is_null());
    // Adding an item to a null list must be accepted as well, because callers fill lists without
    // asking whether the warning is suppressed.
    list->add_msg(new_IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM("a"));
    list->post();
    // Has to come before the error and the prompt below, which do leave records.
    EXPECT_TRUE(seam.get_records().empty());

    // Another information id is not affected.
    std::unique_ptr<MSG_I> other(new_IKARV_JTAG_RUNNING());
    EXPECT_FALSE(other->is_null());

    // Errors and prompts are never suppressed.
    std::unique_ptr<MSG_E> error(new_EKARV_JTAG_ERR_NO_HARDWARE());
    error->post();
    // The answer is queued before prompt() is called, as the seam supplies it in place of a user.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    std::unique_ptr<MSG_YN> prompt(new_YNKARV_UPDATE_VERSION());
    EXPECT_EQ(prompt->prompt(), MSG_PROMPT::MSG_VALUE_YES);

    const auto records = seam.get_records();
    // Stops the test before the indexing below if a record is missing. Records are expected in the
    // order shown, error first and prompt second.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, EKARV_JTAG_ERR_NO_HARDWARE_ID);
    EXPECT_EQ(records[1].id, YNKARV_UPDATE_VERSION_ID);
    EXPECT_EQ(records[1].answer, MSG_PROMPT::MSG_VALUE_YES);
}

// Items travel inside their list's post: two are added, one of them suppressed, and a single
// warning with one item text comes out.
TEST(KarvMsgFactories, ListWarningPostsItsItemsOnceSuppressedItemsAreLeftOut)
{
    MSG_TEST_SEAM seam;
    SuppressedIds suppressed({IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_ID});
    std::unique_ptr<MSG_W> list(new_WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST());
    list->add_msg(new_IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM("top|a"));
    list->add_msg(new_IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM("etc."));
    list->post();
    const auto posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, MSG_KIND_WARNING);
    EXPECT_EQ(posted[0].id, 268002);
    // Comparing the whole vector proves both that the suppressed "etc." item is absent and that it
    // leaves no empty string in its place.
    EXPECT_EQ(posted[0].items, std::vector<std::string>{"Post-fitting node \"top|a\""});
}

}  // namespace
