// One nesting limit for every way an object becomes an input: made below another, Insert,
// Append, paste onto an object and connecting by drag. Beyond it the tree could be neither
// compiled nor saved, so the canvas refuses and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pellow_test_seam.h"
#include "support/karv_canvas_test_support.h"

namespace {

// The user's text for the refusal, written out here.
const char REFUSAL[] = "Cannot connect the object: advanced trigger objects can be nested at most 256 deep.";

class CanvasNesting : public KARV_CANVAS_TEST {
protected:
    // A chain of Logical Nots below the Result whose last object lies `depth` deep; it is
    // placed alone at (400, 50) with a free input.
    KARV_OBJECT* chain(int depth)
    {
        KARV_OBJECT* parent = result();
        parent->set_expanded(true);
        for (int i = 0; i < depth; ++i) {
            parent = make_object(*level, parent, KARV_TYPE_LOGICAL);
            parent->set_kind(QStringLiteral("Logical Not"));
            EXPECT_NE(parent, nullptr) << i;
        }
        parent->set_position(400, 50);
        return parent;
    }
    int deepest() const
    {
        int depth = 0;
        for (KARV_OBJECT* object : level->m_objects) {
            depth = std::max(depth, object->get_nesting());
        }
        return depth;
    }
    int refusals() const
    {
        int count = 0;
        for (const MSG_RECORD& record : seam.get_prompted()) {
            if (record.text == REFUSAL) {
                ++count;
            }
        }
        return count;
    }
    int roots() const
    {
        int count = 0;
        for (KARV_OBJECT* object : level->m_objects) {
            count += object->m_parent == nullptr ? 1 : 0;
        }
        return count;
    }
    // An empty level with a fresh Result, and no messages yet.
    void reset()
    {
        canvas->select_only(nullptr);
        qDeleteAll(level->m_objects);
        level->m_objects.clear();
        canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
        seam.clear();
    }
    // Only the object, selected.
    void select(KARV_OBJECT* object)
    {
        canvas->select_only(nullptr);
        object->set_selected(true, false, false);
    }

    MSG_TEST_SEAM seam;
};

TEST_F(CanvasNesting, MakingAnInputBelowTheDeepestObjectGivesNone)
{
    for (int depth : {255, 256}) {
        SCOPED_TRACE(depth);
        reset();
        KARV_OBJECT* last = chain(depth);
        const int count = level->m_objects.size();
        WEND_TX_TREE_OBJECT* input = last->create_child_object(0);
        EXPECT_EQ(input != nullptr, depth < 256);
        EXPECT_EQ(level->m_objects.size(), count + (depth < 256 ? 1 : 0));
        EXPECT_EQ(deepest(), 256);
    }
}

TEST_F(CanvasNesting, AppendAndInsertBelowTheDeepestObjectAreRefusedWithTheReason)
{
    // Both make one object and push the selection's depth one level down.
    const struct {
        const char* name;
        void (KARV_OBJECT_WIDGET::*command)();
    } commands[] = {{"append", &KARV_OBJECT_WIDGET::on_append}, {"insert", &KARV_OBJECT_WIDGET::on_insert}};
    for (const auto& c : commands) {
        for (int depth : {255, 256}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(depth));
            reset();
            select(chain(depth));
            const int count = level->m_objects.size();
            (canvas.get()->*c.command)();
            EXPECT_EQ(level->m_objects.size(), count + (depth < 256 ? 1 : 0));
            EXPECT_EQ(deepest(), 256);
            EXPECT_EQ(refusals(), depth < 256 ? 0 : 1);
            // Nothing was cut off: the chain still hangs below the Result.
            EXPECT_EQ(roots(), 1);
        }
    }
}

TEST_F(CanvasNesting, APasteOntoTheDeepestObjectStaysUnconnected)
{
    // A Not over a Node, pasted onto the chain's last object: two levels more.
    for (int depth : {254, 255}) {
        SCOPED_TRACE(depth);
        reset();
        KARV_OBJECT* negation = add_kind("Logical Not", 100, 600);
        make_node(*level, negation, "a");
        select(negation);
        negation->select_descendants();
        const QPoint anchor(100, 600);
        canvas->copy_selected_objects(&anchor);
        KARV_OBJECT* last = chain(depth);
        const int count = level->m_objects.size();
        canvas->paste_at(last->get_rect().center());
        EXPECT_EQ(level->m_objects.size(), count + 2);
        EXPECT_EQ(deepest(), depth < 255 ? 256 : 255);
        // The copy of the Not hangs below the chain or lies beside it on the canvas.
        EXPECT_EQ(roots(), depth < 255 ? 2 : 3);
        EXPECT_EQ(refusals(), depth < 255 ? 0 : 1);
    }
}

TEST_F(CanvasNesting, ConnectingByDragBelowTheDeepestObjectIsRefusedAtTheRelease)
{
    for (int depth : {255, 256}) {
        SCOPED_TRACE(depth);
        reset();
        KARV_OBJECT* last = chain(depth);
        KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 50, 400);
        set_text(node, KARV_STRING_NAME, QStringLiteral("n"));
        // From the node's output pin onto the Not's body.
        drag(QPoint(150, 410), last->get_rect().center());
        EXPECT_EQ(roots(), depth < 256 ? 1 : 2);
        EXPECT_EQ(deepest(), 256);
        EXPECT_EQ(refusals(), depth < 256 ? 0 : 1);
    }
}
TEST_F(CanvasNesting, AWidthAdapterThatWouldNestTooDeepLeavesTheBusUnconnected)
{
    // The bus and its bits fit below the chain; the Reduction a Not needs before a bus does not.
    KARV_OBJECT* last = chain(254);
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 50, 400);
    make_node(*level, bus, "b0");
    make_node(*level, bus, "b1");
    const int count = level->m_objects.size();
    drag(QPoint(150, 410), last->get_rect().center());
    EXPECT_EQ(level->m_objects.size(), count);  // no Reduction left behind
    EXPECT_EQ(roots(), 2);
    EXPECT_EQ(deepest(), 254);
    EXPECT_EQ(refusals(), 1);
}
}  // namespace
