// The canvas's mouse, keys, wheel and drops: selection by click and band, moving,
// connecting and disconnecting with width adapters, the key table under the editing rules,
// drops of node rows, library items and the canvas's own selection.
#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "advanced/karv_object_tables.h"
#include "advanced/karv_operator_widget.h"
#include "malq_action.h"
#include "support/karv_canvas_test_support.h"
#include "view/karv_view.h"
#include "wend_data_node_types.h"
#include "wend_tx_trigger.h"

namespace {

// Sends mouse, key, wheel and drop events to the canvas and checks what they do to the object
// tree, the selection, the snapshots and the view. The tests aim at fixed points: objects are
// placed at known corners, and a press on a body, an output pin, the collapse box or empty space
// starts a different action. Drops depend on the canvas's source widget as well as on the data, so
// a test sets the source before the event and clears it before that widget is destroyed. The later
// tests repeat the edits when read only, in the power-up view and under the lock modes. There a
// refused edit has to leave both the object count and the parents alone.
QMimeData* node_rows_data()
{
    auto* data = new QMimeData;
    // The format's name alone marks the data as node rows. The payload is empty, so the nodes have
    // to come from the rows selected in the source view.
    data->setData(QStringLiteral("KARV_NODE_CLIPBOARD_FORMAT"), QByteArray());
    return data;
}

class CanvasInput : public KARV_CANVAS_TEST {};

// ---- selection ----------------------------------------------------------------------

TEST_F(CanvasInput, ClicksAndBandsSelect)
{
    KARV_OBJECT* a = add_root(KARV_TYPE_NODE, 100, 100);
    KARV_OBJECT* b = add_root(KARV_TYPE_NODE, 100, 200);
    KARV_OBJECT* c = add_root(KARV_TYPE_NODE, 100, 300);

    click(QPoint(150, 110));
    EXPECT_TRUE(is_selected(a));
    EXPECT_EQ(level->m_objects.last(), a);  // drawn on top
    click(QPoint(600, 500));  // empty space
    EXPECT_FALSE(is_selected(a));

    // A band from empty space selects what it crosses.
    drag(QPoint(50, 90), QPoint(250, 215));
    EXPECT_TRUE(is_selected(a));
    EXPECT_TRUE(is_selected(b));
    EXPECT_FALSE(is_selected(c));
    // Shift keeps the selection and the band only adds.
    drag(QPoint(50, 290), QPoint(250, 315), Qt::ShiftModifier);
    EXPECT_TRUE(is_selected(a));
    EXPECT_TRUE(is_selected(b));
    EXPECT_TRUE(is_selected(c));
    // Ctrl toggles against the state at the press.
    drag(QPoint(50, 190), QPoint(250, 315), Qt::ControlModifier);
    EXPECT_TRUE(is_selected(a));
    EXPECT_FALSE(is_selected(b));
    EXPECT_FALSE(is_selected(c));
}

TEST_F(CanvasInput, AReleaseArrangesAndTakesASnapshotOnlyAfterAChange)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 300, 100);
    KARV_OBJECT* input = make_node(*level, bus, "n0");
    // Puts the input where arranging would never leave it, so that its return to 170 shows that
    // the release arranged the tree.
    set_int(input, KARV_INT_LEFT, 0);
    const int before = snapshots();
    click(QPoint(350, 110));  // on the body: selects, changes nothing
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(left_of(input), 300 - 130);  // arranged

    // The point is 9 right and 10 down from the bus's corner. Shift gives the arrow, so the press
    // works the box and does not pick the tree up.
    click(QPoint(309, 110), Qt::ShiftModifier);  // in the collapse box: the arrow
    EXPECT_EQ(bus->m_property.get_parameter(KARV_INT_EXPANDED), 0);
    EXPECT_EQ(snapshots(), before + 1);
    // A right click afterwards takes no snapshot of its own.
    send_mouse(canvas.get(), QEvent::MouseButtonPress, QPoint(700, 500), Qt::RightButton, Qt::RightButton);
    send_mouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(700, 500), Qt::RightButton, Qt::NoButton);
    // The collapse was already recorded by its own release. Counting it again here would put a
    // second, identical step into the history.
    EXPECT_EQ(snapshots(), before + 1);
}

TEST_F(CanvasInput, TheOpenHandMovesATreeAndMarksTheLevel)
{
    KARV_OBJECT* logical = add_kind("Logical Not", 300, 100);
    KARV_OBJECT* input = make_node(*level, logical, "n0");
    canvas->arrange_objects();
    const int before = snapshots();
    // The press lands on the body of a root. The pointer travels by (50, 50), so the root goes
    // from (300, 100) to (350, 150), and its input keeps its distance of 130.
    drag(QPoint(350, 150), QPoint(400, 200));
    EXPECT_EQ(canvas->get_pointer_shape(), Qt::OpenHandCursor);
    EXPECT_EQ(left_of(logical), 350);
    EXPECT_EQ(top_of(logical), 150);
    EXPECT_EQ(left_of(input), 350 - 130);
    // One snapshot for the whole drag, however many moves it consisted of.
    EXPECT_EQ(snapshots(), before + 1);
    // The drag marks have to be gone after the release, both on the object and on the canvas, or
    // the next press would start from a stale drag.
    EXPECT_FALSE(logical->m_dragged);
    EXPECT_FALSE(canvas->is_dragging());
}

// ---- connecting ---------------------------------------------------------------------

class CanvasConnect : public CanvasInput {
protected:
    void drag_for(const QPoint& from, const QPoint& to) { drag(from, to); }
};

TEST_F(CanvasConnect, ABitOntoAComparisonGetsABus)
{
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 50, 100);
    set_text(node, KARV_STRING_NAME, QStringLiteral("n"));
    KARV_OBJECT* equal = add_kind("Equality", 400, 50);
    // The node spans x from 50 to 150, so this is its right edge, where the output pin lies. A
    // drag from here makes a connection instead of moving the node.
    send_mouse(canvas.get(), QEvent::MouseMove, QPoint(150, 110), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas->get_pointer_shape(), Qt::CrossCursor);
    drag_for(QPoint(150, 110), QPoint(450, 100));
    ASSERT_EQ(equal->m_inputs.size(), 1);
    // The comparison did not take the node itself: a bus was put between them, holding the single
    // bit as its input and already carrying a default name.
    KARV_OBJECT* bus = equal->m_inputs.first();
    EXPECT_EQ(bus->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_BUS);
    EXPECT_EQ(bus->m_inputs, QList<KARV_OBJECT*>{node});
    EXPECT_EQ(name_of(bus), QStringLiteral("bus_0"));
}

TEST_F(CanvasConnect, ABusOntoALogicalNotGetsAReductionOr)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 50, 100);
    make_node(*level, bus, "b0");
    make_node(*level, bus, "b1");
    KARV_OBJECT* negation = add_kind("Logical Not", 400, 50);
    // Starts at the bus's output pin and ends in the middle of the negation.
    drag_for(QPoint(150, 110), QPoint(450, 100));
    ASSERT_EQ(negation->m_inputs.size(), 1);
    // The opposite case to a bit on a comparison: a bus is too wide for a logical input, so a
    // reduction that turns it into one bit is put between the two.
    KARV_OBJECT* reduction = negation->m_inputs.first();
    EXPECT_EQ(reduction->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_REDUCTION);
    EXPECT_EQ(reduction->m_property.get_parameter(KARV_INT_REDUCTION), 1);
    EXPECT_EQ(reduction->m_inputs, QList<KARV_OBJECT*>{bus});
}

TEST_F(CanvasConnect, TwoNodesInOneDragShareOneBus)
{
    KARV_OBJECT* first = add_root(KARV_TYPE_NODE, 50, 100);
    KARV_OBJECT* second = add_root(KARV_TYPE_NODE, 50, 140);
    KARV_OBJECT* equal = add_kind("Equality", 400, 50);
    click(QPoint(100, 110));
    click(QPoint(100, 150), Qt::ShiftModifier);  // Shift: the arrow adds without a band
    ASSERT_TRUE(is_selected(first));
    ASSERT_TRUE(is_selected(second));
    // The drag starts at the pin of the first node only, but both selected nodes take part in it.
    drag_for(QPoint(150, 110), QPoint(450, 100));
    // A single input here, and two on the bus below, show that the adapter made for the first node
    // was used again for the second one.
    ASSERT_EQ(equal->m_inputs.size(), 1);
    KARV_OBJECT* bus = equal->m_inputs.first();
    EXPECT_EQ(bus->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_BUS);
    EXPECT_EQ(bus->m_inputs.size(), 2);
}

TEST_F(CanvasConnect, ConnectionsOntoAFullObjectOrAnAncestorAreRefused)
{
    KARV_OBJECT* negation = add_kind("Logical Not", 400, 50);
    KARV_OBJECT* held = make_node(*level, negation, "held");
    KARV_OBJECT* other = add_root(KARV_TYPE_NODE, 50, 400);
    canvas->arrange_objects();
    drag_for(QPoint(150, 410), QPoint(450, 100));
    // A Logical Not has room for one input. The refused node must neither push out the one already
    // held nor end up with a parent.
    EXPECT_EQ(negation->m_inputs, QList<KARV_OBJECT*>{held});
    EXPECT_EQ(other->m_parent, nullptr);

    // The negation's output onto its own input would close a loop.
    KARV_OBJECT* outer = add_kind("Logical And", 600, 300);
    outer->attach_child(negation, false);
    negation->detach(held);
    canvas->arrange_objects();
    // Computed after arranging, because attaching the negation moved it to the place of an input.
    // The pin is at the right edge, halfway down.
    const QPoint pin(left_of(negation) + 100, top_of(negation) + 50);
    drag_for(pin, QPoint(left_of(outer) + 50, top_of(outer) + 50));
    // The drag ends on the object that already holds the negation. Neither link may turn round:
    // the outer object stays a root and the negation stays its input.
    EXPECT_EQ(outer->m_parent, nullptr);
    EXPECT_EQ(negation->m_parent, outer);
}

TEST_F(CanvasConnect, TheCrossPointerDisconnectsOverEmptyCanvasAndTheReleaseRecordsIt)
{
    KARV_OBJECT* negation = add_kind("Logical Not", 400, 100);
    KARV_OBJECT* input = make_node(*level, negation, "n");
    canvas->arrange_objects();
    const int before = snapshots();
    // Starts at the input's output pin, 2 inside its right edge, and ends over empty canvas.
    drag_for(QPoint(left_of(input) + 98, top_of(input) + 10), QPoint(700, 550));
    EXPECT_EQ(input->m_parent, nullptr);
    // The link is broken during the drag, but the history gets a single entry for it.
    EXPECT_EQ(snapshots(), before + 1);
}

TEST_F(CanvasConnect, DraggingAnInputAwayDisconnectsIt)
{
    // The input's right edge starts 30 left of the parent: more than 60 left of it, or more
    // than 37 into the parent, disconnects.
    struct CASE {
        int dx;
        // Worked out from the gap of 30: -25 makes it 55 and -35 makes it 65, on either side of
        // 60. To the right, +60 puts the edge 30 inside the parent and +70 puts it 40 inside, on
        // either side of 37.
        bool stays;
    } cases[] = {{-25, true}, {-35, false}, {+60, true}, {+70, false}};
    for (const CASE& c : cases) {
        KARV_OBJECT* parent = add_kind("Logical Not", 400, 100);
        KARV_OBJECT* input = make_node(*level, parent, "n");
        canvas->arrange_objects();
        ASSERT_EQ(left_of(input), 270);  // its right edge 30 left of the parent
        // Clears what the previous case left, so that the press decides alone which object moves.
        canvas->select_only(nullptr);
        // A press on an input gives the size-all pointer: it moves with its inputs.
        const QPoint at(left_of(input) + 50, top_of(input) + 10);
        drag_for(at, at + QPoint(c.dx, 0));
        EXPECT_EQ(input->m_parent == parent, c.stays) << c.dx;
        // Parent and input are deleted one after the other: deleting an open parent leaves its
        // input behind as a root, and that would stand in the way of the next case.
        canvas->select_only(parent);
        canvas->delete_selected_objects();
        canvas->select_only(input);
        canvas->delete_selected_objects();
    }
}

TEST_F(CanvasInput, DraggingBelowTheViewScrollsUntilTheMaximum)
{
    add_root(KARV_TYPE_NODE, 100, 100);
    add_root(KARV_TYPE_NODE, 100, 2000);
    canvas->update_scroll_ranges();
    QScrollBar* bar = canvas->get_vertical_scroll_bar();
    // Starts three single steps short of the end, so that the moves below have something to scroll
    // and then have to stop.
    bar->setValue(bar->maximum() - 3 * bar->singleStep());
    send_mouse(canvas.get(), QEvent::MouseButtonPress, QPoint(700, 500), Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        // The pointer stays at one point below the view: the view has to scroll on each such
        // event, not only when the position changes. Six moves are more than the three steps need,
        // which also tests the stop at the maximum.
        send_mouse(canvas.get(), QEvent::MouseMove, QPoint(700, 650), Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    send_mouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(700, 650), Qt::LeftButton, Qt::NoButton);
}

// ---- wheel --------------------------------------------------------------------------

void wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST_F(CanvasInput, TheWheelScrollsBy30AndZoomsWithCtrl)
{
    // The two far objects give both bars room in either direction. Without them a value could stop
    // at its limit and the steps of 30 would not show.
    add_root(KARV_TYPE_NODE, -3000, -3000);
    add_root(KARV_TYPE_NODE, 3000, 3000);
    canvas->update_scroll_ranges();
    QScrollBar* v = canvas->get_vertical_scroll_bar();
    QScrollBar* h = canvas->get_horizontal_scroll_bar();
    const int value = v->value();
    wheel(canvas.get(), -120, Qt::NoModifier);
    EXPECT_EQ(v->value(), value + 30);
    wheel(canvas.get(), 120, Qt::NoModifier);
    EXPECT_EQ(v->value(), value);
    const int h_value = h->value();
    // Shift sends the same turn to the horizontal bar, with the same sign: a positive delta lowers
    // the value.
    wheel(canvas.get(), 120, Qt::ShiftModifier);
    EXPECT_EQ(h->value(), h_value - 30);

    struct CASE {
        int from;
        int delta;
        // A negative delta raises the level by one and a positive one lowers it. The level stops
        // at 40 and at 1. A delta of 0 counts as not negative, so 2 becomes 1.
        int to;
    } cases[] = {{10, -120, 11}, {10, 120, 9}, {40, -120, 40}, {1, 120, 1}, {2, 0, 1}};
    for (const CASE& c : cases) {
        canvas->set_zoom_level(c.from);
        wheel(canvas.get(), c.delta, Qt::ControlModifier);
        EXPECT_EQ(canvas->get_zoom_level(), c.to) << c.from << " " << c.delta;
    }
}

// ---- keys ---------------------------------------------------------------------------

TEST_F(CanvasInput, TheKeyTableWithItsConditions)
{
    // Result <- Logical And (a, b).
    result()->set_expanded(true);
    KARV_OBJECT* both = make_object(*level, result(), KARV_TYPE_LOGICAL);
    both->set_kind(QStringLiteral("Logical And"));
    make_node(*level, both, "a");
    make_node(*level, both, "b");
    canvas->arrange_objects();
    canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    // The reference for the checks that expect no change.
    const int objects = level->m_objects.size();

    // Without a selection the keys change nothing.
    for (int key : {Qt::Key_A, Qt::Key_I, Qt::Key_R, Qt::Key_D}) {
        send_key(canvas.get(), key);
    }
    // The move key goes through the same check: with nothing selected there is no block to move.
    send_key(canvas.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(level->m_objects.size(), objects);

    // R with only the Result selected removes nothing.
    canvas->select_only(result());
    send_key(canvas.get(), Qt::Key_R);
    EXPECT_EQ(level->m_objects.size(), objects);

    // A appends an Unknown input to each selected object.
    canvas->select_only(both);
    send_key(canvas.get(), Qt::Key_A);
    // Two inputs were there before, so the appended one is the third and stands last.
    EXPECT_EQ(both->m_inputs.size(), 3);
    EXPECT_EQ(both->m_inputs.last()->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_UNKNOWN);
    canvas->on_edit_undo();  // back to fresh copies of the two inputs

    // Shift+Down moves the selected input, D detaches it, Shift+Right collapses.
    KARV_OBJECT* first = nullptr;
    // The undo replaced the objects, so the pointers taken before it must not be used any more.
    // The input is looked up again by its name, and its parent is reached through it.
    for (KARV_OBJECT* object : level->m_objects) {
        if (name_of(object) == QStringLiteral("a")) {
            first = object;
        }
    }
    ASSERT_NE(first, nullptr);
    KARV_OBJECT* parent = first->m_parent;
    canvas->select_only(first);
    send_key(canvas.get(), Qt::Key_Down, Qt::ShiftModifier);
    // Only two inputs are left after the undo, so one step down already makes the first the last.
    EXPECT_EQ(parent->m_inputs.last(), first);
    send_key(canvas.get(), Qt::Key_D);
    EXPECT_EQ(first->m_parent, nullptr);
    canvas->select_only(parent);
    send_key(canvas.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(parent->m_property.get_parameter(KARV_INT_EXPANDED), 0);
    // Shift+Left is the counterpart of Shift+Right and opens the object again.
    send_key(canvas.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(parent->m_property.get_parameter(KARV_INT_EXPANDED), 1);

    // I inserts a new parent over the selection; Delete deletes it.
    canvas->select_only(first);
    // The object was detached above and is a root now, so the inserted parent becomes a root as
    // well.
    send_key(canvas.get(), Qt::Key_I);
    ASSERT_NE(first->m_parent, nullptr);
    KARV_OBJECT* inserted = first->m_parent;
    EXPECT_EQ(inserted->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_UNKNOWN);
    canvas->select_only(inserted);
    // Removing the inserted object undoes the insertion: it had no parent to hand its input to, so
    // the input is a root again.
    send_key(canvas.get(), Qt::Key_R);
    EXPECT_EQ(first->m_parent, nullptr);
    canvas->select_only(first);
    // Read just before the key, because the insertion and removal above changed the list.
    const int count = level->m_objects.size();
    send_key(canvas.get(), Qt::Key_Delete);
    EXPECT_EQ(level->m_objects.size(), count - 1);
    EXPECT_EQ(level->m_objects.indexOf(first), -1);
}

TEST_F(CanvasInput, KeysAndDropsAreIgnoredWhileReadOnly)
{
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 100, 100);
    canvas->select_only(node);
    manager->set_instance_acq_state(0, 0x800000);
    // Confirms that the status set above really makes the canvas read only. Without it the
    // unchanged counts would prove nothing.
    ASSERT_TRUE(canvas->is_read_only());
    const int count = level->m_objects.size();
    for (int key : {Qt::Key_A, Qt::Key_I, Qt::Key_Delete}) {
        send_key(canvas.get(), key);
    }
    EXPECT_EQ(level->m_objects.size(), count);
    // The same kind of drag moves a root when editing is allowed.
    drag(QPoint(150, 110), QPoint(300, 300));
    EXPECT_EQ(left_of(node), 100);

    {
        KARV_OPERATOR_WIDGET library(nullptr);
        // The source is set to a widget the canvas accepts, so that the refusal comes from the
        // read-only state and not from an unknown source.
        canvas->source = library.get_tree_view();
        std::unique_ptr<QMimeData> data(new QMimeData);
        EXPECT_FALSE(send_drop_event(canvas.get(), QEvent::DragEnter, QPoint(400, 400), data.get()));
        EXPECT_FALSE(send_drop_event(canvas.get(), QEvent::Drop, QPoint(400, 400), data.get()));
        // Cleared inside the block: the library and its tree are destroyed at the closing brace,
        // and the canvas outlives them.
        canvas->source = nullptr;
    }
    EXPECT_EQ(level->m_objects.size(), count);
}

// ---- drops --------------------------------------------------------------------------

TEST_F(CanvasInput, NodeRowsBecomeNodesAndACollapsedBus)
{
    // Rows: a, b, group g (c, d); a, b and the head g selected, no member.
    WEND_TX_TRIGGER* trigger = manager->m_tx_trigger;
    for (const char* name : {"a", "b", "c", "d"}) {
        ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    // Groups the nodes c and d. The head takes a row of its own in front of them, which gives five
    // rows: a, b, g, c, d.
    ASSERT_TRUE(trigger->group_node(2, 3, false));
    ASSERT_EQ(manager->get_node_count(), 5);
    KARV_VIEW view(nullptr, manager.get());
    for (int row = 0; row < 5; ++row) {
        // Selects rows 0 to 2. The members c and d stay unselected, so they can get into the
        // canvas only through their group.
        trigger->set_node_selection_status(row, row <= 2);
    }
    canvas->source = &view;
    std::unique_ptr<QMimeData> data(node_rows_data());
    Qt::DropAction action = Qt::IgnoreAction;
    EXPECT_TRUE(send_drop_event(canvas.get(), QEvent::DragEnter, QPoint(200, 100), data.get(), Qt::CopyAction,
                                Qt::NoModifier, &action));
    EXPECT_EQ(action, Qt::CopyAction);
    const int count = level->m_objects.size();
    EXPECT_TRUE(send_drop_event(canvas.get(), QEvent::Drop, QPoint(200, 100), data.get()));
    // Five objects come from three selected rows: two nodes, the bus for the group and its two
    // members.
    ASSERT_EQ(level->m_objects.size(), count + 5);
    QList<KARV_OBJECT*> roots;
    for (int i = count; i < level->m_objects.size(); ++i) {
        // The members have the bus as their parent, so this filter leaves one object for each
        // dropped row, in row order.
        if (!level->m_objects.at(i)->m_parent) {
            roots << level->m_objects.at(i);
        }
    }
    ASSERT_EQ(roots.size(), 3);
    EXPECT_EQ(name_of(roots[0]), QStringLiteral("a"));
    EXPECT_EQ(name_of(roots[1]), QStringLiteral("b"));
    EXPECT_EQ(roots[2]->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_BUS);
    EXPECT_EQ(roots[2]->m_property.get_parameter(KARV_INT_EXPANDED), 0);
    EXPECT_EQ(roots[2]->m_inputs.size(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(left_of(roots[i]), 200);
        // The roots are stacked downwards: each is 20 high with a gap of 10, which gives the tops
        // 100, 130 and 160.
        EXPECT_EQ(top_of(roots[i]), 100 + 30 * i);
    }
    EXPECT_TRUE(is_selected(roots[0]));
    // Only the roots are selected after the drop, since the members are hidden in the collapsed
    // bus.
    EXPECT_FALSE(is_selected(roots[2]->m_inputs.first()));
    // The view is a local object and the canvas is not, so the pointer has to go before the
    // function ends.
    canvas->source = nullptr;
}

TEST_F(CanvasInput, LibraryItemsBecomeObjectsWhereTheyAreDropped)
{
    KARV_OPERATOR_WIDGET library(nullptr);
    QTreeView* tree = library.get_tree_view();
    QStandardItemModel* model = library.get_model();
    // "Logical Operators" selected with no selected child gives all four; "Logical Or" alone one.
    struct CASE {
        std::vector<QModelIndex> selection;
        std::vector<const char*> kinds;
    } cases[] = {
        {{model->item(4)->child(2)->index()}, {"Logical Or"}},
        {{model->item(4)->index()}, {"Logical Not", "Logical And", "Logical Or", "Logical Xor"}},
        {{model->item(0)->index(), model->item(5)->index(), model->item(5)->child(1)->index()},
         {"Edge & Level Detector", "Reduction Or"}},
    };
    canvas->source = tree;
    for (const CASE& c : cases) {
        tree->selectionModel()->clearSelection();
        for (const QModelIndex& index : c.selection) {
            tree->selectionModel()->select(index, QItemSelectionModel::Select);
        }
        // The data is empty here as well. What is dropped follows from the selection in the source
        // tree.
        std::unique_ptr<QMimeData> data(new QMimeData);
        const int count = level->m_objects.size();
        EXPECT_TRUE(send_drop_event(canvas.get(), QEvent::Drop, QPoint(500, 50), data.get()));
        ASSERT_EQ(level->m_objects.size(), count + static_cast<int>(c.kinds.size()));
        int top = 50;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            // New objects are added at the end of the list, so those of this drop start at the old
            // count, in the order of the expected kinds.
            KARV_OBJECT* object = level->m_objects.at(count + static_cast<int>(i));
            KARV_OBJECT probe(canvas.get(), QPoint(0, 0), level);
            // The table holds the kinds as text. Giving the text to a probe object yields the
            // value that get_kind() returns for it, so that the two can be compared.
            probe.set_kind(QString::fromUtf8(c.kinds[i]));
            EXPECT_EQ(object->get_kind(), probe.get_kind()) << c.kinds[i];
            EXPECT_EQ(left_of(object), 500);
            EXPECT_EQ(top_of(object), top);
            // The heights differ between kinds, so each expected top is built from the height of
            // the object above it plus the gap of 10.
            top += object->get_height() + 10;
        }
        // Takes the drop back, so that the objects do not pile up from case to case.
        canvas->on_edit_undo();
    }
    canvas->source = nullptr;
}

TEST_F(CanvasInput, DragsFromOutsideTheProgramAreRefused)
{
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 100, 100);
    canvas->select_only(node);
    canvas->on_edit_copy();  // a full clipboard must not be pasted by a foreign drop
    ASSERT_FALSE(canvas->get_clipboard().isEmpty());
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText(QStringLiteral("top|a top|b"));
    std::unique_ptr<QMimeData> rows(node_rows_data());
    const int count = level->m_objects.size();
    // The second data carries the canvas's own node format and is refused all the same: no source
    // widget of the program is set, and the format alone is not enough.
    for (QMimeData* data : {text.get(), rows.get()}) {
        EXPECT_FALSE(send_drop_event(canvas.get(), QEvent::DragEnter, QPoint(400, 400), data));
        EXPECT_FALSE(send_drop_event(canvas.get(), QEvent::Drop, QPoint(400, 400), data));
    }
    EXPECT_EQ(level->m_objects.size(), count);
}

TEST_F(CanvasInput, ADragOfTheSelectionCopiesWithCtrlAndMovesWithShift)
{
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 100, 100);
    set_text(node, KARV_STRING_NAME, QStringLiteral("n"));
    std::unique_ptr<QMimeData> data(new QMimeData);
    // Each variable starts with a value other than the expected one, so that an event which never
    // reports an action makes the test fail.
    Qt::DropAction over_empty = Qt::IgnoreAction;
    Qt::DropAction over_itself = Qt::CopyAction;
    Qt::DropAction over_result = Qt::IgnoreAction;
    Qt::DropAction with_ctrl = Qt::IgnoreAction;
    // Runs while the drag is in progress, in place of a real system drag. It sends the moves and
    // the drop that the canvas would receive from its own selection.
    canvas->during_drag = [&] {
        EXPECT_TRUE(canvas->is_dragging());
        // Over an object that stays (in the backup): Link, selected in the backup only.
        const int count = level->m_objects.size();
        const QPoint on_result(left_of(result()) + 50, top_of(result()) + 10);
        send_drop_event(canvas.get(), QEvent::DragMove, on_result, data.get(), Qt::MoveAction, Qt::NoModifier,
                        &over_result);
        // Hovering over a target must not add or remove objects, because nothing is final before
        // the drop.
        EXPECT_EQ(level->m_objects.size(), count);
        int selected_in_backup = 0;
        for (KARV_OBJECT* object : canvas->get_drag_backup()) {
            EXPECT_FALSE(level->m_objects.contains(object));
            selected_in_backup += is_selected(object);
        }
        // The Result is the one marked as the target. The mark is on the object in the backup,
        // which the loop has just shown to be none of the level's current objects.
        EXPECT_EQ(selected_in_backup, 1);
        send_drop_event(canvas.get(), QEvent::DragMove, on_result, data.get(), Qt::CopyAction,
                        Qt::ControlModifier, &with_ctrl);
        send_drop_event(canvas.get(), QEvent::DragMove, QPoint(150, 110), data.get(), Qt::MoveAction,
                        Qt::NoModifier, &over_itself);
        send_drop_event(canvas.get(), QEvent::DragMove, QPoint(600, 450), data.get(), Qt::MoveAction,
                        Qt::NoModifier, &over_empty);
        // The last move offered a plain move. Shift is held at the drop and keeps it a move
        // instead of a copy.
        send_drop_event(canvas.get(), QEvent::Drop, QPoint(600, 450), data.get(), Qt::MoveAction,
                        Qt::ShiftModifier);
    };
    // Shift gives the arrow over the object: the press drags the selection.
    click(QPoint(150, 110), Qt::ShiftModifier);
    // The callback contains most of the checks. This line makes sure that it ran, and ran once.
    EXPECT_EQ(canvas->drags, 1);
    EXPECT_EQ(over_itself, Qt::IgnoreAction);
    EXPECT_EQ(over_empty, Qt::MoveAction);
    EXPECT_EQ(over_result, Qt::LinkAction);
    EXPECT_EQ(with_ctrl, Qt::CopyAction);
    QList<KARV_OBJECT*> named;
    for (KARV_OBJECT* object : level->m_objects) {
        if (name_of(object) == QStringLiteral("n")) {
            named << object;
        }
    }
    ASSERT_EQ(named.size(), 1);  // moved, not copied
    EXPECT_EQ(left_of(named.first()), 600 - 50);
    EXPECT_EQ(top_of(named.first()), 450 - 10);
    EXPECT_TRUE(canvas->get_drag_backup().isEmpty());
    // The callback holds references to local variables of this test, so it must not outlive them.
    canvas->during_drag = nullptr;
}

TEST_F(CanvasInput, ADoubleClickOnEmptyCanvasInserts)
{
    const int count = level->m_objects.size();
    // The double click falls on empty canvas, so the new object has no neighbour to join. It is
    // appended to the list as an Unknown and gets its default name at once.
    double_click(canvas.get(), QPoint(50, 500));
    ASSERT_EQ(level->m_objects.size(), count + 1);
    EXPECT_EQ(level->m_objects.last()->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_UNKNOWN);
    EXPECT_EQ(name_of(level->m_objects.last()), QStringLiteral("_0"));
}

TEST_F(CanvasInput, ThePowerUpViewTakesNoStructureEdits)
{
    ASSERT_TRUE(manager->get_session()->set_power_up_trigger_mode(0, true));
    manager->set_instance(1);
    ASSERT_TRUE(manager->get_session()->is_power_up_view(1));
    ASSERT_TRUE(manager->get_trigger_object()->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
    show(canvas.get());
    // A precondition for the rest: only if structure edits are off here do the unchanged tree and
    // count below mean anything.
    ASSERT_FALSE(canvas->is_structure_editing_allowed());
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 100, 100);
    KARV_OBJECT* input = make_node(*level, bus, "n");
    canvas->select_only(input);
    const int count = level->m_objects.size();
    for (int key : {Qt::Key_D, Qt::Key_A, Qt::Key_I, Qt::Key_R, Qt::Key_Delete}) {
        send_key(canvas.get(), key);
    }
    EXPECT_EQ(level->m_objects.size(), count);
    // The parent is checked besides the count because a detach changes no count.
    EXPECT_EQ(input->m_parent, bus);
    // A move of a root is no structure edit: the open hand moves it.
    drag(QPoint(150, 110), QPoint(250, 110));
    // The drag goes 100 to the right, from 100 to 200, and the link to the input survives it.
    EXPECT_EQ(left_of(bus), 200);
    EXPECT_EQ(input->m_parent, bus);
}

// ---- the window's canvas: lock modes and the power-up view ----------------------------

class WindowCanvasInput : public KARV_WINDOW_CANVAS_TEST {};

TEST_F(WindowCanvasInput, StructureKeysFollowTheLockMode)
{
    const int keys[] = {Qt::Key_D, Qt::Key_A, Qt::Key_I, Qt::Key_R, Qt::Key_Delete};
    for (KARV_LOCK_MODE mode : {KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_TRIGGER}) {
        const bool allowed = mode == KARV_LOCK_MODE_ALL;
        // A new bus and input are built for each key, since a permitted key changes or deletes
        // them.
        for (int key : keys) {
            window_manager->set_lock_mode(mode, false);
            // The test builds its tree directly and not through the commands, so this works under
            // a lock mode too.
            KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 100, 100);
            KARV_OBJECT* input = make_node(*level, bus, "n");
            window_canvas->arrange_objects();
            ASSERT_EQ(window_canvas->is_structure_editing_allowed(), allowed);
            window_canvas->select_only(input);
            const int count = level->m_objects.size();
            send_key(window_canvas, key);
            // The count alone would miss a detach, which changes only the parent. The order of the
            // tests matters: indexOf() comes before m_parent, so an input that was deleted is
            // never read.
            const bool changed = level->m_objects.size() != count || level->m_objects.indexOf(input) < 0 ||
                                 input->m_parent != bus;
            EXPECT_EQ(changed, allowed) << mode << " " << key;
            if (!allowed) {
                // Collapse is no structure edit: it stays available.
                window_canvas->select_only(bus);
                send_key(window_canvas, Qt::Key_Right, Qt::ShiftModifier);
                EXPECT_EQ(bus->m_property.get_parameter(KARV_INT_EXPANDED), 0);
            }
            // The lock is lifted before the cleanup, as the delete command would otherwise be
            // refused and the objects would stay for the next key.
            window_manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
            window_canvas->on_edit_select_all();
            window_canvas->on_edit_delete();
        }
    }
}

TEST_F(WindowCanvasInput, DropsAndDoubleClicksAreRefusedUnderALockMode)
{
    window_manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false);
    const int count = level->m_objects.size();
    // The same double click inserts an object when no lock is set.
    double_click(window_canvas, QPoint(50, 500));
    EXPECT_EQ(level->m_objects.size(), count);
    KARV_OPERATOR_WIDGET library(nullptr);
    std::unique_ptr<QMimeData> data(new QMimeData);
    // The window's canvas reports the real source: none outside a system drag.
    EXPECT_FALSE(send_drop_event(window_canvas, QEvent::DragEnter, QPoint(400, 400), data.get()));
    EXPECT_EQ(level->m_objects.size(), count);
}
}  // namespace

namespace {
TEST_F(WindowCanvasInput, ALockModeDisablesTheStructureActionsOnly)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 100, 100);
    KARV_OBJECT* input = make_node(*level, bus, "n");
    window_canvas->select_only(input);
    // Done before the loop, so that id 408, which needs a filled clipboard, has a reason to be
    // enabled in the unlocked case. With an empty one it would be off in all the modes and the
    // lock would not be tested.
    window_canvas->copy_selected_objects();  // a clipboard to paste
    struct CASE {
        int id;
        bool unlocked;
        bool locked;
    } cases[] = {{7, true, false},   {10, true, false},  {12, true, false}, {13, true, false},
                 {14, true, false},  {16, true, false},  {112, true, false}, {120, true, false},
                 {408, true, false}, {15, true, true},   {17, true, true},  {75, true, true}};
    for (KARV_LOCK_MODE mode : {KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_TRIGGER}) {
        window_manager->set_lock_mode(mode, false);
        // The states are computed on request, so they have to be refreshed after each change of
        // the mode.
        window_canvas->update_object_action_states();
        for (const CASE& c : cases) {
            // Both lock modes are held to the same column, so they must disable exactly the same
            // actions.
            EXPECT_EQ(window_manager->get_action(static_cast<MALQ_ACTION_ENUM>(c.id))->isEnabled(),
                      mode == KARV_LOCK_MODE_ALL ? c.unlocked : c.locked)
                << mode << " " << c.id;
        }
    }
}
}  // namespace
