// The hierarchy namespace as clients walk it: lookups, flags, members, globs, iteration.
#include "cran_namespace.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

// Keeps the order of the list, so comparing the result checks the order as well as the content.
std::vector<std::string> paths(const std::list<CRAN_INSTANCE_NAME*>& list)
{
    std::vector<std::string> out;
    for (const CRAN_INSTANCE_NAME* i : list)
        out.push_back(i->get_short_hpath(0));
    return out;
}

// top
//   u (entity)
//     d (bus) d[1] d[0]
//     s (machine) s.A s.B
//     s_x
//   Pin
struct Design {
    // The order of the add_instance calls is the order in which the tests expect children, so
    // "d[1]" stays before "d[0]" and u before Pin. Moving or adding a call changes the expected
    // lists of the wildcard and iteration tests.
    explicit Design(bool case_sensitive) : ns("Top", case_sensitive)
    {
        CRAN_INSTANCE_NAME* top = ns.get_rooted_at();
        u = ns.add_instance(top, "u", "unit_u", CRAN_KIND_ENTITY, 0);
        d = ns.add_instance(u, "d", "d", CRAN_KIND_BUS, CRAN_FLAG_REGISTERED);
        // The bits are children of u, beside the bus, which gives "u|d[1]" and not "u|d|d[1]".
        // Only add_member ties them to d.
        for (const char* bit : {"d[1]", "d[0]"})
            ns.add_member(d, ns.add_instance(u, bit, "", CRAN_KIND_SIGNAL, CRAN_FLAG_REGISTERED | CRAN_FLAG_TAPPABLE));
        s = ns.add_instance(u, "s", "", CRAN_KIND_MACHINE, CRAN_FLAG_STATE_MACHINE);
        // Registers follow the same scheme: siblings of the machine in the tree, and its members
        // through add_member.
        for (const char* reg : {"s.A", "s.B"})
            ns.add_member(s, ns.add_instance(u, reg, "", CRAN_KIND_SIGNAL, CRAN_FLAG_REGISTERED | CRAN_FLAG_TAPPABLE));
        ns.add_instance(u, "s_x", "", CRAN_KIND_SIGNAL, CRAN_FLAG_COMBINATORIAL);
        pin = ns.add_instance(top, "Pin", "", CRAN_KIND_SIGNAL, CRAN_FLAG_INPUT | CRAN_FLAG_TAPPABLE);
        // Read back by the Assignments test, which also expects 351 to stay unset.
        ns.set_assignment(350, "Top");
    }
    CRAN_NAMESPACE ns;
    // Results of add_instance, kept for tests that start at an instance; the bits are looked up by
    // path instead.
    CRAN_INSTANCE_NAME* u;
    CRAN_INSTANCE_NAME* d;
    CRAN_INSTANCE_NAME* s;
    CRAN_INSTANCE_NAME* pin;
};

TEST(Crandle, PathsOfAnInstance)
{
    Design design(true);
    const CRAN_INSTANCE_NAME* bit = design.ns.get_instance_name("u|d[0]");
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->get_short_hpath(0), "u|d[0]");
    EXPECT_EQ(bit->get_hpath_to_root(), "Top|u|d[0]");
    EXPECT_EQ(bit->get_name(), "d[0]");
    EXPECT_STREQ(bit->get_unit_name(), "d[0]");  // the unit defaults to the name
    EXPECT_EQ(design.u->get_unit_name_str(), "unit_u");
    // The parent is the entity, not the bus that has the bit as a member.
    EXPECT_EQ(bit->get_parent(0), design.u);
    EXPECT_EQ(bit->get_root_iname(), design.ns.get_rooted_at());
    EXPECT_EQ(design.ns.get_rooted_at()->get_parent(0), nullptr);
    // The short path leaves out the root's name, so the root's own is empty, while the path to the
    // root still reads "Top".
    EXPECT_EQ(design.ns.get_rooted_at()->get_short_hpath(0), "");
    EXPECT_EQ(design.ns.get_rooted_at()->get_hpath_to_root(), "Top");
    EXPECT_TRUE(bit->get_is_case_sensitive());
}

TEST(Crandle, LookupsFollowTheDesignsLetterCase)
{
    struct Case {
        bool case_sensitive;
        const char* path;
        const char* expected;  // short path found, null for none
    };
    // The root's name may lead a path or be left out: "Top|u|d[1]" and "u|d[1]" give the same
    // instance. "Top" alone gives the root, whose short path is "", so an expected "" is a hit and
    // differs from null. An empty path and a path that ends in "|" find nothing.
    const Case cases[] = {
        {true, "u|d[1]", "u|d[1]"},   {true, "Top|u|d[1]", "u|d[1]"}, {true, "U|d[1]", nullptr},
        {true, "top|u|d[1]", nullptr}, {true, "Top", ""},              {true, "Pin", "Pin"},
        {true, "pin", nullptr},        {false, "U|D[1]", "u|d[1]"},    {false, "TOP|u|S.a", "u|s.A"},
        {false, "top", ""},            {false, "pin", "Pin"},          {true, "", nullptr},
        {true, "u|nothing", nullptr},  {true, "Top|", nullptr},        {true, "u|", nullptr},
    };
    for (const Case& c : cases) {
        // Letter case is fixed when the namespace is built, so each row needs its own design.
        Design design(c.case_sensitive);
        const CRAN_INSTANCE_NAME* found = design.ns.get_instance_name(c.path);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_EQ(found->get_short_hpath(0), c.expected) << c.path;
    }
}

TEST(Crandle, FindInDescendantsIsRelativeToTheInstance)
{
    Design design(true);
    EXPECT_EQ(design.u->find_in_descendants("d[0]", false, 1), design.ns.get_instance_name("u|d[0]"));
    // The search starts below u, so this path would need a second u under the first.
    EXPECT_EQ(design.u->find_in_descendants("u|d[0]", false, 1), nullptr);
    EXPECT_EQ(design.ns.get_rooted_at()->find_in_descendants("u|d[0]", false, 1),
              design.ns.get_instance_name("u|d[0]"));
    EXPECT_EQ(design.ns.get_rooted_at()->find_in_descendants("Top", false, 1), nullptr);  // not itself
}

TEST(Crandle, FlagWordsAndKinds)
{
    Design design(true);
    const CRAN_INSTANCE_NAME* bit = design.ns.get_instance_name("u|d[1]");
    EXPECT_TRUE(bit->get_flag_word().test_flag(CRAN_FLAG_TAPPABLE));
    EXPECT_TRUE(bit->check_flag(CRAN_FLAG_TAPPABLE | CRAN_FLAG_REGISTERED));
    EXPECT_FALSE(bit->check_flag(CRAN_FLAG_TAPPABLE | CRAN_FLAG_POST_FITTING));  // all bits needed
    // An empty mask is refused, although "all bits set" would hold for it trivially.
    EXPECT_FALSE(bit->check_flag(0));
    // The bits of the bus are tappable, but a member's flags do not pass to the bus.
    EXPECT_FALSE(design.d->check_flag(CRAN_FLAG_TAPPABLE));
    EXPECT_TRUE(design.s->check_flag(CRAN_FLAG_STATE_MACHINE));
    EXPECT_EQ(design.d->get_kind(), CRAN_KIND_BUS);
    EXPECT_EQ(design.u->get_kind(), CRAN_KIND_ENTITY);
    EXPECT_EQ(bit->get_kind(), CRAN_KIND_SIGNAL);
}

TEST(Crandle, MembersReplaceTheList)
{
    Design design(true);
    // Starts with an unrelated entry, which must be gone after the first call; the second call
    // must likewise drop the bits of d.
    std::list<CRAN_INSTANCE_NAME*> out{design.pin};
    EXPECT_TRUE(design.d->get_members(out));
    EXPECT_EQ(paths(out), (std::vector<std::string>{"u|d[1]", "u|d[0]"}));
    EXPECT_TRUE(design.s->get_members(out));
    EXPECT_EQ(paths(out), (std::vector<std::string>{"u|s.A", "u|s.B"}));
    // An instance without members returns false and still empties the list, here of the registers
    // left by the call before.
    EXPECT_FALSE(design.pin->get_members(out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(design.d->size_dimension(), 0u);
}

TEST(Crandle, WildcardTakesDotAndBracketLiterally)
{
    struct Case {
        bool case_sensitive;
        const char* pattern;
        std::vector<std::string> expected;
    };
    // The star also runs across "|": in "*.B" it takes "u|s". "u|s*" takes s itself and s_x, while
    // the dot in "u|s.*" keeps both out.
    const Case cases[] = {
        {true, "u|s.*", {"u|s.A", "u|s.B"}},
        {true, "u|d[*", {"u|d[1]", "u|d[0]"}},
        {true, "u|d[0]", {"u|d[0]"}},
        {true, "u|s*", {"u|s", "u|s.A", "u|s.B", "u|s_x"}},
        {true, "*.B", {"u|s.B"}},
        {true, "U|S.*", {}},
        {false, "U|S.*", {"u|s.A", "u|s.B"}},
        {true, "u|d?0]", {}},  // only "*" is special
    };
    for (const Case& c : cases) {
        Design design(c.case_sensitive);
        std::list<CRAN_INSTANCE_NAME*> out;
        // Although the search starts at u, the pattern is matched against the short path from the
        // top, hence the leading "u|". This differs from find_in_descendants, whose path is
        // relative to the instance.
        design.u->find_descendants_matching_wildcard(c.pattern, out);
        EXPECT_EQ(paths(out), c.expected) << c.pattern;
    }
}

TEST(Crandle, IterationIsPreOrderFromTheInstanceItself)
{
    Design design(true);
    std::vector<std::string> walked;
    for (auto it = design.ns.get_rooted_at()->begin_descendant(nullptr, 1);
         it != design.ns.get_rooted_at()->end_descendant(); ++it)
        walked.push_back((*it)->get_short_hpath(0));
    // An instance comes before its children, and the whole of u before its sibling Pin. The root
    // leads with its empty short path.
    EXPECT_EQ(walked, (std::vector<std::string>{"", "u", "u|d", "u|d[1]", "u|d[0]", "u|s", "u|s.A", "u|s.B",
                                                "u|s_x", "Pin"}));

    walked.clear();
    for (auto it = design.u->begin_descendant(nullptr, 1); it != design.u->end_descendant(); ++it)
        walked.push_back((*it)->get_short_hpath(0));
    EXPECT_EQ(walked.front(), "u");
    EXPECT_EQ(walked.back(), "u|s_x");  // stops below the start, never reaches "Pin"

    walked.clear();
    // A leaf's walk holds the leaf itself, whereas its child range below is empty.
    for (auto it = design.pin->begin_descendant(); it != design.pin->end_descendant(); ++it)
        walked.push_back((*it)->get_short_hpath(0));
    EXPECT_EQ(walked, (std::vector<std::string>{"Pin"}));

    walked.clear();
    // The child range leaves out the start and goes one level down, so nothing under u appears.
    for (auto it = design.ns.get_rooted_at()->begin_child(1); it != design.ns.get_rooted_at()->end_child(); ++it)
        walked.push_back((*it)->get_short_hpath(0));
    EXPECT_EQ(walked, (std::vector<std::string>{"u", "Pin"}));
    EXPECT_TRUE(design.pin->begin_child(1) == design.pin->end_child());
}

TEST(Crandle, BuildingRefusesDuplicateSiblingsAndBadNames)
{
    struct Case {
        bool case_sensitive;
        const char* name;
        bool accepted;
    };
    // "D" may stand beside "d" only when letter case counts. "a|b" is refused because "|"
    // separates the parts of a path, and so is an empty name.
    const Case cases[] = {
        {true, "d", false}, {true, "D", true}, {false, "D", false}, {true, "a|b", false}, {true, "", false},
        {true, "new", true},
    };
    for (const Case& c : cases) {
        // A new design for each row, so that a name accepted in one row cannot be a duplicate in
        // the next.
        Design design(c.case_sensitive);
        EXPECT_EQ(design.ns.add_instance(design.u, c.name, "", CRAN_KIND_SIGNAL, 0) != nullptr, c.accepted) << c.name;
    }
    Design design(true);
    EXPECT_NE(design.ns.add_instance(design.ns.get_rooted_at(), "d", "", CRAN_KIND_SIGNAL, 0), nullptr);  // not a sibling
}

TEST(Crandle, Assignments)
{
    Design design(true);
    const CRAN_ASSIGNMENT* top = design.ns.get_assignments()->find_assignment(350);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->get_value_str(), "Top");
    EXPECT_EQ(design.ns.get_assignments()->find_assignment(351), nullptr);
}

}  // namespace
