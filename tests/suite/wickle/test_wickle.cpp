// Lending compiled views: file types, nested borrows per client, closing under a borrow.
#include "wikl_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds two separate views, so a test can tell by pointer which one was lent. The fixture's own
// shared_ptrs also keep the views alive, so the lifetime tests reset them first.
class Wickle : public ::testing::Test {
protected:
    void SetUp() override
    {
        pre = std::make_shared<CRAN_NAMESPACE>("top", true);
        pre->add_instance(pre->get_rooted_at(), "a", "", CRAN_KIND_SIGNAL, CRAN_FLAG_TAPPABLE);
        post = std::make_shared<CRAN_NAMESPACE>("top", true);
        manager = WIKL_MANAGER::get_wikl_manager(0);
    }
    void TearDown() override
    {
        // The manager is one object shared by all the tests, so a design or a borrow left by a
        // test that stopped at an ASSERT would reach the next one.
        manager->clear_design();
        // Only these two clients are drained; a test that borrows under another name must add it
        // here. The loop ends because each unget lowers the count by one.
        for (const char* client : {"a", "b"}) {
            while (manager->get_borrow_count(client) > 0)
                manager->unget_cran_cmp_action_pt_instance(client);
        }
    }
    std::shared_ptr<CRAN_NAMESPACE> pre;
    std::shared_ptr<CRAN_NAMESPACE> post;
    WIKL_MANAGER* manager = nullptr;
};

TEST_F(Wickle, OneManagerWhateverTheKey)
{
    EXPECT_NE(manager, nullptr);
    EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(7), manager);
}

TEST_F(Wickle, FileTypesChooseTheView)
{
    EXPECT_EQ(manager->get_cran_cmp_action_pt_instance("a", 3, false, nullptr, false), nullptr);  // no project
    EXPECT_EQ(manager->get_revision_name(), nullptr);
    manager->set_design("rev", pre, nullptr);
    EXPECT_STREQ(manager->get_revision_name(), "rev");
    // With no post view set, type 3 lends pre and type 0 has nothing to lend, like the types that
    // are not known.
    const struct {
        int type;
        CRAN_NAMESPACE* expected;
    } cases[] = {{3, pre.get()}, {0, nullptr}, {1, nullptr}, {2, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        CRAN_NAMESPACE* lent = manager->get_cran_cmp_action_pt_instance("a", c.type, false, nullptr, false);
        EXPECT_EQ(lent, c.expected) << c.type;
        if (lent)
            manager->unget_cran_cmp_action_pt_instance("a");
    }
    manager->set_design("rev", pre, post);
    EXPECT_EQ(manager->get_cran_cmp_action_pt_instance("a", 0, false, nullptr, false), post.get());
    manager->unget_cran_cmp_action_pt_instance("a");
    // One borrow and one unget leave zero only if the null answers above were not counted as
    // borrows.
    EXPECT_EQ(manager->get_borrow_count("a"), 0);
}

TEST_F(Wickle, BorrowsNestPerClientAndAStrayUngetIsIgnored)
{
    manager->set_design("rev", pre, post);
    manager->unget_cran_cmp_action_pt_instance("a");  // nothing borrowed: ignored
    manager->unget_cran_cmp_action_pt_instance(nullptr);
    EXPECT_EQ(manager->get_cran_cmp_action_pt_instance("a", 3), pre.get());
    EXPECT_EQ(manager->get_cran_cmp_action_pt_instance("a", 0), post.get());
    EXPECT_EQ(manager->get_cran_cmp_action_pt_instance("b", 3), pre.get());
    // The count is kept per client and not per view: one borrow of pre and one of post make 2.
    EXPECT_EQ(manager->get_borrow_count("a"), 2);
    EXPECT_EQ(manager->get_borrow_count("b"), 1);
    manager->unget_cran_cmp_action_pt_instance("a");
    manager->unget_cran_cmp_action_pt_instance("a");
    manager->unget_cran_cmp_action_pt_instance("a");  // one too many: ignored
    EXPECT_EQ(manager->get_borrow_count("a"), 0);
    EXPECT_EQ(manager->get_borrow_count("b"), 1);
    manager->unget_cran_cmp_action_pt_instance("b");
    EXPECT_EQ(manager->get_borrow_count("b"), 0);
}

TEST_F(Wickle, AViewBorrowedWhenTheProjectClosesLivesUntilItsLastUnget)
{
    manager->set_design("rev", pre, post);
    // A weak_ptr observes the view without keeping it alive.
    std::weak_ptr<CRAN_NAMESPACE> watch = pre;
    CRAN_NAMESPACE* outer = manager->get_cran_cmp_action_pt_instance("a", 3);
    CRAN_NAMESPACE* inner = manager->get_cran_cmp_action_pt_instance("a", 3);
    ASSERT_EQ(outer, inner);
    manager->clear_design();
    // With the design cleared and this reference dropped, only the two borrows of "a" still hold
    // the view.
    pre.reset();
    EXPECT_EQ(manager->get_cran_cmp_action_pt_instance("a", 3), nullptr);  // closed: nothing new
    manager->unget_cran_cmp_action_pt_instance("a");
    ASSERT_FALSE(watch.expired());
    // Still readable under the remaining borrow (ASan would report a freed view).
    EXPECT_NE(outer->get_instance_name("a"), nullptr);
    manager->unget_cran_cmp_action_pt_instance("a");
    // Two ungets are enough, which also shows that the refused request after closing added no
    // borrow.
    EXPECT_TRUE(watch.expired());
}

TEST_F(Wickle, UngetsInAnyOrderKeepEveryViewOfTheClientUntilItsLastUnget)
{
    manager->set_design("rev", pre, post);
    std::weak_ptr<CRAN_NAMESPACE> watch_pre = pre;
    std::weak_ptr<CRAN_NAMESPACE> watch_post = post;
    // The pointer is not needed, only the borrow it opens.
    manager->get_cran_cmp_action_pt_instance("a", 3);
    CRAN_NAMESPACE* fitted = manager->get_cran_cmp_action_pt_instance("a", 0);
    pre.reset();
    post.reset();
    // The pre-synthesis holder gives back first; the post-fitting one still reads.
    manager->unget_cran_cmp_action_pt_instance("a");
    // unget names a client but no view, so the manager cannot know which of the two came back. It
    // has to keep both until the count of "a" falls from 1 to 0; releasing the latest or the
    // earliest borrow would free a view still in use.
    manager->clear_design();
    ASSERT_FALSE(watch_post.expired());
    EXPECT_NE(fitted->get_rooted_at(), nullptr);  // ASan would report a freed view
    manager->unget_cran_cmp_action_pt_instance("a");
    EXPECT_TRUE(watch_pre.expired());
    EXPECT_TRUE(watch_post.expired());
}

}  // namespace
