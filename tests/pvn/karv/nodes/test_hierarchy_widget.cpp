// The hierarchy pane: its tree from node names, the hidden-level query and the item
// states kept with the pane's own instance.
#include <QCoreApplication>
#include <QStandardItem>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

#include "window/karv_frame_wnd.h"
#include "nodes/karv_hierarchy_widget.h"
#include "window/karv_layout_widget.h"
#include <QTabWidget>
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "pellow_test_seam.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// Tests put nodes into an instance's trigger, build a pane that turns their names into a tree, and
// compare it with the integers the instance stores under keys such as "setup hierarchy alu". Bit 0
// of such an integer stands for checked and bit 1 for expanded: 3 is both, 2 unchecked but
// expanded, 1 checked but collapsed; -1 is read where nothing was stored. Nodes have to be added
// before the pane is made or rebuilt.
class HierarchyWidget : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        KARV_WINDOW_TEST::SetUp();
        ASSERT_TRUE(manager->m_tx_signals->set_top_entity_name("top"));
    }
    void TearDown() override
    {
        // The panes were built on the raw frame pointer, so they are destroyed before the base
        // class tears down.
        panes.clear();
        KARV_WINDOW_TEST::TearDown();
    }
    void add_nodes(std::initializer_list<const char*> names, int instance = 0)
    {
        WEND_TX_TRIGGER* trigger = manager->get_session()->get_trigger_at(instance, false);
        for (const char* name : names) {
            ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        }
    }
    KARV_HIERARCHY_WIDGET* make_pane(int instance = 0)
    {
        // The vector owns the pane. The pointer returned stays good when the vector grows, because
        // only the unique_ptr moves.
        panes.push_back(std::make_unique<KARV_HIERARCHY_WIDGET>(nullptr, instance, frame.get()));
        return panes.back().get();
    }
    int stored(int instance, const char* key)
    {
        return manager->get_session()->get_instance_at(instance)->get_position_data(key);
    }
    // The tree as "text" lines indented by depth.
    static QStringList tree(QStandardItem* item, int depth = 0)
    {
        QStringList lines{QString(depth * 2, ' ') + item->text()};
        for (int row = 0; row < item->rowCount(); ++row) {
            lines += tree(item->child(row, 0), depth + 1);
        }
        return lines;
    }
    static QStandardItem* item(KARV_HIERARCHY_WIDGET* pane, const QString& text)
    {
        // Without MatchRecursive only the top-level rows would be searched. The first match is
        // taken, so level names within a test should be unique.
        const auto found = pane->get_model()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    std::vector<std::unique_ptr<KARV_HIERARCHY_WIDGET>> panes;
    MSG_TEST_SEAM seam;
};

TEST_F(HierarchyWidget, TreeHasOneItemPerLevelAndNoneForTheNode)
{
    // The last part of a name is the node and makes no item: "cpu|alu|carry" and "cpu|alu|zero"
    // share one cpu and one alu, and "clk" adds nothing below top.
    add_nodes({"cpu|alu|carry", "cpu|alu|zero", "cpu|pc", "uart|tx|bit", "clk"});
    KARV_HIERARCHY_WIDGET* pane = make_pane();
    ASSERT_EQ(pane->get_model()->rowCount(), 1);
    EXPECT_EQ(tree(pane->get_model()->item(0)), (QStringList{"top", "  cpu", "    alu", "  uart", "    tx"}));
    // Never stored: checked and expanded.
    QStandardItem* alu = item(pane, "alu");
    EXPECT_EQ(alu->checkState(), Qt::Checked);
    EXPECT_TRUE(pane->get_tree_view()->isExpanded(alu->index()));
}

TEST_F(HierarchyWidget, FindItemAnswersWhetherTheContainingLevelIsUnchecked)
{
    add_nodes({"cpu|alu|carry", "cpu|pc", "clk"});
    KARV_HIERARCHY_WIDGET* pane = make_pane();
    item(pane, "alu")->setCheckState(Qt::Unchecked);
    // The whole path decides, and the node need not exist: "cpu|alu|other" was not added but lies
    // in the unchecked alu. A path with a level the tree lacks, gpu or nowhere, counts as not
    // hidden, even if a later level is called alu.
    const struct {
        const char* name;
        bool hidden;
    } cases[] = {
        {"cpu|alu|carry", true}, {"cpu|alu|other", true}, {"cpu|pc", false},
        {"cpu|gpu|x", false},    {"clk", false},          {"nowhere|alu|carry", false},
    };
    // The grid's form of the question answers alike, asked twice (the second answer kept).
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            EXPECT_EQ(pane->find_item(c.name, nullptr), c.hidden) << c.name;
            EXPECT_EQ(pane->hides_node(c.name), c.hidden) << c.name << ", pass " << pass;
        }
    }
    // Names directly below the top hide with the top item; the levels above do not matter.
    // A kept answer follows the tree's change.
    pane->get_model()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(pane->find_item("clk", nullptr));
    EXPECT_TRUE(pane->hides_node("clk"));
    item(pane, "alu")->setCheckState(Qt::Checked);
    // The top item is still unchecked here, so the answer comes from alu's own state alone.
    EXPECT_FALSE(pane->find_item("cpu|alu|carry", nullptr));
    EXPECT_FALSE(pane->hides_node("cpu|alu|carry"));
    // A level added unchecked, and the tree cleared.
    QStandardItem* gpu = new QStandardItem(QStringLiteral("gpu"));
    gpu->setCheckable(true);
    gpu->setCheckState(Qt::Unchecked);
    // gpu is not in the tree yet, so the answer kept here is false; the append has to drop it for
    // the next query to turn true.
    EXPECT_FALSE(pane->hides_node("cpu|gpu|x"));
    item(pane, "cpu")->appendRow(gpu);
    EXPECT_TRUE(pane->hides_node("cpu|gpu|x"));
    // An empty name with a null second argument clears the tree. With no item left, even clk,
    // hidden a moment ago by the unchecked top, is shown.
    pane->add_node_path(QString(), nullptr);
    EXPECT_FALSE(pane->hides_node("cpu|gpu|x"));
    EXPECT_FALSE(pane->hides_node("clk"));
}

TEST_F(HierarchyWidget, UncheckingBroadcastsThenStoresTheStateUnderTheSetupKey)
{
    add_nodes({"cpu|alu|carry"});
    KARV_HIERARCHY_WIDGET* pane = make_pane();
    std::vector<std::pair<unsigned, int>> seen;
    // Declared after seen, so the connection ends before the vector the lambda writes to is
    // destroyed.
    QObject context;
    QObject::connect(manager, &KARV_TX_MANAGER::updated, &context, [&](QObject*, int hint) {
        seen.emplace_back(static_cast<unsigned>(hint), stored(0, "setup hierarchy alu"));
    });
    item(pane, "alu")->setCheckState(Qt::Unchecked);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 0x20000001u);
    EXPECT_EQ(seen[0].second, -1);  // not yet written when the views re-filter
    EXPECT_EQ(stored(0, "setup hierarchy alu"), 2);
    // The write covers more than the changed item: top was not touched, yet its checked and
    // expanded state is stored.
    EXPECT_EQ(stored(0, "setup hierarchy top"), 3);

    pane->get_tree_view()->collapse(item(pane, "cpu")->index());
    EXPECT_EQ(stored(0, "setup hierarchy cpu"), 1);

    // Rebuilt, the tree comes back as stored.
    pane->fill_tree();
    EXPECT_EQ(item(pane, "alu")->checkState(), Qt::Unchecked);
    EXPECT_FALSE(pane->get_tree_view()->isExpanded(item(pane, "cpu")->index()));
    EXPECT_TRUE(pane->get_tree_view()->isExpanded(item(pane, "alu")->index()));
}

TEST_F(HierarchyWidget, AnEmptyTopNameIsStoredAsRoot)
{
    ASSERT_TRUE(manager->m_tx_signals->set_top_entity_name(""));
    add_nodes({"a|n"});
    KARV_HIERARCHY_WIDGET* pane = make_pane();
    ASSERT_EQ(pane->get_model()->item(0)->text(), "");
    // The word root replaces the empty name in the key only; the item's text stays empty.
    pane->get_model()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored(0, "setup hierarchy root"), 2);
}

TEST_F(HierarchyWidget, FillingTheTreeWritesNothing)
{
    add_nodes({"cpu|alu|carry"});
    // 0 means neither checked nor expanded. It is stored before the pane is made, so the first
    // build must already show it.
    manager->get_session()->get_instance_at(0)->set_position_data("setup hierarchy cpu", 0);
    KARV_HIERARCHY_WIDGET* pane = make_pane();
    EXPECT_EQ(item(pane, "cpu")->checkState(), Qt::Unchecked);
    EXPECT_EQ(stored(0, "setup hierarchy alu"), -1);
    EXPECT_EQ(stored(0, "setup hierarchy top"), -1);
    // Attached after the first build, so that the rebuild alone is recorded. If setting check
    // states while filling counted as an edit, alu would be stored as 3 below.
    HINT_RECORDER hints(manager);
    pane->fill_tree();
    EXPECT_TRUE(hints.take().empty());
    EXPECT_EQ(stored(0, "setup hierarchy alu"), -1);
}

TEST_F(HierarchyWidget, EachPaneKeepsItsStatesWithItsOwnInstance)
{
    ASSERT_EQ(manager->get_session()->create_lumascope_instance("B"), 1);
    add_nodes({"cpu|alu|carry"}, 0);
    add_nodes({"cpu|alu|carry"}, 1);
    KARV_HIERARCHY_WIDGET* first = make_pane(0);
    KARV_HIERARCHY_WIDGET* second = make_pane(1);
    // Instance 0 stays current, so the write below reaches instance 1 only if the pane uses its
    // own index.
    ASSERT_EQ(manager->get_current_instance_index(), 0);

    item(second, "alu")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored(1, "setup hierarchy alu"), 2);
    EXPECT_EQ(stored(0, "setup hierarchy alu"), -1);

    first->fill_tree();
    second->fill_tree();
    EXPECT_EQ(item(first, "alu")->checkState(), Qt::Checked);
    EXPECT_EQ(item(second, "alu")->checkState(), Qt::Unchecked);
}

TEST_F(HierarchyWidget, TheHierarchyHintRebuildsOnTheNextTurn)
{
    // With no nodes the model has no item at all, not even the top one.
    KARV_HIERARCHY_WIDGET* pane = make_pane();
    EXPECT_EQ(pane->get_model()->item(0), nullptr);
    add_nodes({"cpu|pc"});
    emit manager->updated(nullptr, 0x20000007);
    // The hint only schedules the rebuild, so the model is still empty until the event loop runs.
    EXPECT_EQ(item(pane, "cpu"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(item(pane, "cpu"), nullptr);
}

}  // namespace

namespace {

TEST_F(HierarchyWidget, TheDataTabKeepsItsOwnStates)
{
    add_nodes({"cpu|alu|carry"});
    // The pane comes from the frame's layout instead of make_pane, because the selected tab
    // decides whether states go under the data or the setup keys.
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    layout->on_update(nullptr, 0x10000040);
    QTabWidget* tabs = layout->get_data_setup_tab_widget(0);
    ASSERT_NE(tabs, nullptr);
    KARV_HIERARCHY_WIDGET* pane = layout->get_hierarchy_widget();
    ASSERT_NE(pane, nullptr);

    tabs->setCurrentIndex(0);
    ASSERT_FALSE(manager->is_setup_mode());
    item(pane, "alu")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored(0, "data hierarchy alu"), 2);
    EXPECT_EQ(stored(0, "setup hierarchy alu"), -1);

    // Back on Setup, a rebuild restores the Setup states: never stored, so checked.
    tabs->setCurrentIndex(1);
    pane->fill_tree();
    EXPECT_EQ(item(pane, "alu")->checkState(), Qt::Checked);
}

}  // namespace
