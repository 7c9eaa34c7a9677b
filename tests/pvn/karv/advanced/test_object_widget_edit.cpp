// The canvas's editing commands: insert, append, remove, detach, collapse, expand, move,
// copy, cut, paste, delete and select all; default names; the action states, the context
// menu and the pointer shapes.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "advanced/karv_object_tables.h"
#include "malq_action.h"
#include "support/karv_canvas_test_support.h"

namespace {

// Builds small object trees straight in the level's list, runs the canvas's editing commands on
// them and checks the parents, input order, selection, snapshots and action states that result. A
// typical test creates roots and inputs, selects some of them, calls one command and reads the
// tree back. The selection is the commands' real argument, so it has to be set after the objects
// exist and before the call. Tests that read positions or aim the mouse at an input call
// arrange_objects() first, because inputs get their place from their parent.
class CanvasEdit : public KARV_CANVAS_TEST {
protected:
    // Scans the level's list in order and returns the first match, or nullptr when no object has
    // the name. Tests use it to reach objects that a command made, for which they hold no pointer.
    KARV_OBJECT* find_named(const QString& name)
    {
        for (KARV_OBJECT* object : level->m_objects) {
            if (name_of(object) == name) {
                return object;
            }
        }
        return nullptr;
    }
    // Replaces the selection rather than adding to it: select_only(nullptr) clears what an earlier
    // step left, then each object is marked by itself. This is how a test gets several objects
    // selected at once.
    void select(std::initializer_list<KARV_OBJECT*> objects)
    {
        canvas->select_only(nullptr);
        for (KARV_OBJECT* object : objects) {
            object->set_selected(true, false, false);
        }
    }
};

TEST_F(CanvasEdit, InsertOverTwoParentsHoldsTheSelectionUnderNoParent)
{
    KARV_OBJECT* left = add_kind("Logical And", 400, 100);
    KARV_OBJECT* right = add_kind("Logical And", 400, 400);
    KARV_OBJECT* a = make_node(*level, left, "a");
    KARV_OBJECT* b = make_node(*level, right, "b");
    canvas->arrange_objects();
    // The two selected inputs sit under different parents, so no single parent could take the
    // inserted object.
    select({a, b});
    const int before = snapshots();
    canvas->on_insert();
    KARV_OBJECT* inserted = a->m_parent;
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(b->m_parent, inserted);
    EXPECT_EQ(inserted->m_parent, nullptr);
    EXPECT_EQ(inserted->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_UNKNOWN);
    EXPECT_TRUE(is_selected(inserted));
    // An arranged input stands 130 left of its parent: 400 - 130 = 270. The new object goes the
    // other way from its inputs, past their width of 100 and the gap of 30, and so lands at 400.
    EXPECT_EQ(left_of(inserted), 270 + 100 + 30);
    // A snapshot before the change, one by the (accepted) dialog.
    EXPECT_EQ(snapshots(), before + 2);

    // Under one unselected parent the new object takes the selection's place.
    KARV_OBJECT* c = make_node(*level, left, "c");
    select({c});
    canvas->on_insert();
    // The chain is now c, the inserted object, then the old parent: the insertion went between the
    // two instead of making a new root.
    EXPECT_EQ(c->m_parent->m_parent, left);
}

TEST_F(CanvasEdit, CollapseTakesTheInnermostFirst)
{
    KARV_OBJECT* outer = add_kind("Logical And", 400, 100);
    KARV_OBJECT* inner = make_object(*level, outer, KARV_TYPE_LOGICAL);
    inner->set_kind(QStringLiteral("Logical Not"));
    make_node(*level, inner, "a");
    // Both levels stay selected for all the calls below, so the outcome depends on the order in
    // which the command treats nested objects, not on a changed selection.
    select({outer, inner});
    canvas->on_collapse();
    EXPECT_EQ(inner->m_property.get_parameter(KARV_INT_EXPANDED), 0);
    EXPECT_EQ(outer->m_property.get_parameter(KARV_INT_EXPANDED), 1);
    // With the inner object already collapsed, the same command now reaches the outer one. Each
    // call shuts one layer.
    canvas->on_collapse();
    EXPECT_EQ(outer->m_property.get_parameter(KARV_INT_EXPANDED), 0);
    // Expand leaves the hidden inner object and opens the outer one first.
    canvas->on_expand();
    EXPECT_EQ(outer->m_property.get_parameter(KARV_INT_EXPANDED), 1);
    EXPECT_EQ(inner->m_property.get_parameter(KARV_INT_EXPANDED), 0);
}

TEST_F(CanvasEdit, MoveUpMovesABlockAndStopsAtTheEnd)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 400, 100);
    KARV_OBJECT* a = make_node(*level, bus, "a");
    KARV_OBJECT* b = make_node(*level, bus, "b");
    KARV_OBJECT* c = make_node(*level, bus, "c");
    select({b, c});
    canvas->on_move_up();
    // The block moves as one: a, b, c becomes b, c, a, and b stays ahead of c. Moving the objects
    // one at a time in the wrong order could swap them.
    EXPECT_EQ(bus->m_inputs, (QList<KARV_OBJECT*>{b, c, a}));
    // Taken after the first move, so that only the second, ineffective one is measured.
    const int before = snapshots();
    canvas->on_move_up();
    EXPECT_EQ(bus->m_inputs, (QList<KARV_OBJECT*>{b, c, a}));
    EXPECT_EQ(snapshots(), before);  // nothing moved: no snapshot, the history stays
    canvas->on_move_down();
    // Moving down carries the same block past a again, which restores the original order.
    EXPECT_EQ(bus->m_inputs, (QList<KARV_OBJECT*>{a, b, c}));
}

TEST_F(CanvasEdit, RemoveHandsTheInputsToTheParentInTheirOrder)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 400, 100);
    KARV_OBJECT* first = make_node(*level, bus, "first");
    KARV_OBJECT* middle = make_object(*level, bus, KARV_TYPE_BUS);
    KARV_OBJECT* x = make_node(*level, middle, "x");
    KARV_OBJECT* y = make_node(*level, middle, "y");
    select({middle});
    canvas->on_remove();
    // The inputs of the removed object take its slot: first, middle(x, y) becomes first, x, y.
    EXPECT_EQ(bus->m_inputs, (QList<KARV_OBJECT*>{first, x, y}));
    EXPECT_TRUE(is_selected(bus));  // the common parent
    // indexOf() compares pointers only, so the check does not read the removed object and holds
    // even when that object has been destroyed.
    EXPECT_EQ(level->m_objects.indexOf(middle), -1);

    // A removed root leaves its inputs as roots; the Result stays.
    KARV_OBJECT* root = add_root(KARV_TYPE_BUS, 400, 400);
    KARV_OBJECT* z = make_node(*level, root, "z");
    // The Result is selected together with the root to show that the command passes over it and
    // still removes the other object.
    select({root, result()});
    canvas->on_remove();
    EXPECT_EQ(z->m_parent, nullptr);
    EXPECT_NE(level->m_objects.indexOf(result()), -1);
}

TEST_F(CanvasEdit, DetachAndAppend)
{
    KARV_OBJECT* both = add_kind("Logical And", 400, 100);
    KARV_OBJECT* a = make_node(*level, both, "a");
    make_node(*level, both, "b");
    select({a});
    canvas->on_detach();
    EXPECT_EQ(a->m_parent, nullptr);
    // Taking away the first of two inputs leaves a gap in front of the second. The flag records
    // that gap, since the input list alone, now holding one entry, cannot tell which port is free.
    EXPECT_EQ(both->m_property.get_parameter(KARV_INT_FIRST_PORT_EMPTY), 1);

    select({both});
    canvas->on_append();
    // One input was left after the detach, so the appended object makes two. It also takes over
    // the selection from the object it was appended to.
    ASSERT_EQ(both->m_inputs.size(), 2);
    EXPECT_TRUE(is_selected(both->m_inputs.last()));
    EXPECT_FALSE(is_selected(both));
    EXPECT_EQ(name_of(both->m_inputs.last()), QStringLiteral("_0"));
}

TEST_F(CanvasEdit, PasteNamesCopiesAfreshAndKeepsTheClipboard)
{
    KARV_OBJECT* equal = add_kind("Equality", 100, 100);
    canvas->assign_default_names();
    ASSERT_EQ(name_of(equal), QStringLiteral("comparison_0"));
    // Occupies the next number by hand, so that the first paste has to skip both 0 and 1 and
    // arrive at comparison_2.
    add_kind("Equality", 100, 300)->m_property.set_string_value(KARV_STRING_NAME, QStringLiteral("comparison_1"),
                                                                KARV_PROPERTY_CURRENT);
    select({equal});
    // The anchor is the object's own top left corner. The distance between them is therefore zero,
    // and a paste at (500, 500) puts the copy's corner exactly there.
    const QPoint anchor(100, 100);
    canvas->copy_selected_objects(&anchor);
    ASSERT_EQ(canvas->get_clipboard().size(), 1);
    canvas->paste_at(QPoint(500, 500));  // empty canvas: a root at the point
    KARV_OBJECT* pasted = find_named(QStringLiteral("comparison_2"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->m_parent, nullptr);
    EXPECT_EQ(left_of(pasted), 500);
    EXPECT_EQ(top_of(pasted), 500);
    EXPECT_TRUE(is_selected(pasted));
    EXPECT_FALSE(is_selected(equal));
    // The fresh name goes to the pasted copy and not to the clipboard's object. A second paste can
    // therefore start from the same content, and it gets comparison_3.
    EXPECT_EQ(name_of(canvas->get_clipboard().first()), QStringLiteral("comparison_0"));
    canvas->paste_at(QPoint(500, 700));
    EXPECT_NE(find_named(QStringLiteral("comparison_3")), nullptr);

    // Onto an object: the pasted roots become its inputs.
    KARV_OBJECT* negation = add_kind("Logical Not", 300, 900);
    // The point lies 50 right and 50 down from the corner of the negation, thus on its body, which
    // turns the paste into a connection.
    canvas->paste_at(QPoint(350, 950));
    ASSERT_EQ(negation->m_inputs.size(), 1);
    EXPECT_EQ(negation->m_inputs.first()->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_COMPARISON);
}

TEST_F(CanvasEdit, ACopyDropsTheUnselectedAndTheFixed)
{
    KARV_OBJECT* bus = make_object(*level, result(), KARV_TYPE_BUS);
    make_node(*level, bus, "a");
    KARV_OBJECT* b = make_node(*level, bus, "b");
    // Three objects are selected, but the Result is fixed and the input a is left out, so two
    // copies remain: the bus and b.
    select({result(), bus, b});
    canvas->on_edit_copy();
    const QList<KARV_OBJECT*>& clipboard = canvas->get_clipboard();
    ASSERT_EQ(clipboard.size(), 2);
    // The bus comes after its input in the clipboard, hence last(). Its parent is null because the
    // Result, which holds the original, was not copied.
    KARV_OBJECT* root = clipboard.last();
    EXPECT_EQ(root->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_BUS);
    EXPECT_EQ(root->m_parent, nullptr);
    EXPECT_EQ(root->m_inputs.size(), 1);
}

TEST_F(CanvasEdit, DeleteTakesTheHiddenInputsOfACollapsedObjectOnly)
{
    KARV_OBJECT* shut = add_root(KARV_TYPE_BUS, 400, 100);
    KARV_OBJECT* hidden = make_node(*level, shut, "hidden");
    shut->set_expanded(false);
    KARV_OBJECT* open = add_root(KARV_TYPE_BUS, 400, 400);
    KARV_OBJECT* shown = make_node(*level, open, "shown");
    // Both parents are selected and neither input is. What happens to an input depends only on
    // whether its parent is collapsed.
    select({shut, open});
    canvas->on_edit_delete();
    EXPECT_EQ(level->m_objects.indexOf(hidden), -1);
    ASSERT_NE(level->m_objects.indexOf(shown), -1);
    // The input of the open bus was visible and unselected, so it outlives its parent and becomes
    // a root.
    EXPECT_EQ(shown->m_parent, nullptr);
    // Cut copies first.
    select({shown});
    canvas->on_edit_cut();
    EXPECT_EQ(level->m_objects.indexOf(shown), -1);
    EXPECT_EQ(canvas->get_clipboard().size(), 1);
}

TEST_F(CanvasEdit, SelectAllSkipsHiddenObjects)
{
    KARV_OBJECT* shut = add_root(KARV_TYPE_BUS, 400, 100);
    KARV_OBJECT* hidden = make_node(*level, shut, "hidden");
    shut->set_expanded(false);
    canvas->on_edit_select_all();
    EXPECT_TRUE(is_selected(shut));
    EXPECT_TRUE(is_selected(result()));
    // An object under a collapsed parent cannot be seen, so selecting it would let a later command
    // change something the user has no sight of.
    EXPECT_FALSE(is_selected(hidden));
}

TEST_F(CanvasEdit, DefaultNamesByType)
{
    struct CASE {
        int type;
        const char* name;
    } cases[] = {{0, "_0"},         {1, "condition_0"}, {3, "detector_0"},  {4, "_1"},
                 {5, "bus_0"},      {6, "bit_value_0"}, {7, "bus_value_0"}, {8, "comparison_0"},
                 {9, "bitwise_0"},  {10, "logical_0"},  {11, "reduction_0"}, {12, "shift_0"},
                 {13, "counter_0"}, {14, "zop_custom_trigger_hdl_0"}};
    std::vector<KARV_OBJECT*> made;
    // Made in reverse: the names are given from the end of the list.
    for (int i = static_cast<int>(std::size(cases)) - 1; i >= 0; --i) {
        made.insert(made.begin(), add_root(cases[i].type, 0, 0));
    }
    canvas->assign_default_names();
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(name_of(made[i]), QString::fromUtf8(cases[i].name)) << cases[i].type;
    }
    // The Result is left without a default name.
    EXPECT_EQ(name_of(result()), QString());
}

// ---- action states ---------------------------------------------------------------------

TEST_F(CanvasEdit, TheActionStatesFollowSelectionReadOnlyStructureAndFixedObjects)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 400, 100);
    KARV_OBJECT* input = make_node(*level, bus, "n");
    canvas->save_snapshot(true);
    canvas->copy_selected_objects();  // nothing selected: an empty clipboard

    enum { SELECTION_NONE, SELECTION_INPUT, SELECTION_PARENT, SELECTION_RESULT };
    // Ids in this order: 7 9 10 11 12 13 14 15 16 17 75 112 120 408 459 513 694 178 179 728 729 730
    const int ids[] = {7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 75, 112, 120, 408, 459, 513, 694, 178, 179, 728, 729, 730};
    struct CASE {
        const char* name;
        int selection;
        bool read_only;
        bool clipboard;
        // Read by position. The ninth character, for instance, belongs to id 16 (remove): 1 for an
        // input or a parent, 0 for the Result, which cannot be removed, and 0 when read only.
        const char* enabled;  // one character per id
    } cases[] = {
        {"nothing selected", SELECTION_NONE, false, false, "0000000000000001110011"},
        {"an input", SELECTION_INPUT, false, false, "1010111111111001110011"},
        {"a parent", SELECTION_PARENT, false, true, "1101100111111101110011"},
        {"the Result", SELECTION_RESULT, false, true, "1000100101000101110011"},
        {"read only", SELECTION_INPUT, true, true, "0000000000000000000011"},
    };
    // The order of the rows matters: nothing empties the clipboard again, so the rows that expect
    // an empty one have to come first.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        manager->set_instance_acq_state(0, c.read_only ? 0x800000 : 0x40000);
        // Indexed by the selection enum, so the order of the two must agree. The null entry clears
        // the selection.
        KARV_OBJECT* chosen[] = {nullptr, input, bus, result()};
        canvas->select_only(chosen[c.selection]);
        if (c.clipboard) {
            select({bus});
            canvas->copy_selected_objects();
            // Filling the clipboard changed the selection to the bus, so the row's own choice has
            // to be restored before the states are computed.
            canvas->select_only(chosen[c.selection]);
        }
        // The find, zoom and fit actions have update calls of their own. All five must run before
        // the states are read, or the string would hold values from the previous row.
        canvas->update_object_action_states();
        canvas->on_update_edit_find_next();
        canvas->on_update_zoom_in();
        canvas->on_update_zoom_out();
        canvas->on_update_fit_in_window();
        QString states;
        for (int id : ids) {
            states += manager->get_action(static_cast<MALQ_ACTION_ENUM>(id))->isEnabled() ? '1' : '0';
        }
        EXPECT_EQ(states, QString::fromLatin1(c.enabled));
    }
    // The last row was read only, so these three are disabled here. They must still be shown.
    for (int id : {75, 112, 408}) {
        EXPECT_TRUE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(id))->isVisible());
    }
}

TEST_F(CanvasEdit, CopyAndCutAreDisabledForFixedObjectsAlone)
{
    KARV_OBJECT* condition = add_root(KARV_TYPE_CONDITION, 100, 100);
    select({condition, result()});
    canvas->update_object_action_states();
    EXPECT_FALSE(manager->get_action(MALQ_ACTION_COPY)->isEnabled());
    EXPECT_FALSE(manager->get_action(MALQ_ACTION_CUT)->isEnabled());
    EXPECT_FALSE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(16))->isEnabled());
    // With one other object they are enabled.
    add_root(KARV_TYPE_NODE, 100, 300)->set_selected(true, false, false);
    canvas->update_object_action_states();
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_COPY)->isEnabled());
}

TEST_F(CanvasEdit, TheContextMenuRefreshesTheStatesAndOffersArrangeAll)
{
    QAction* arrange = manager->get_action(MALQ_ACTION_ARRANGE_ALL_OBJECTS);
    // Disabled on purpose, so that finding it enabled later proves that opening the menu refreshed
    // the states.
    arrange->setEnabled(false);
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 100, 100);
    // A right click selects the object under it.
    send_mouse(canvas.get(), QEvent::MouseButtonPress, QPoint(150, 110), Qt::RightButton, Qt::RightButton);
    send_mouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(150, 110), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(is_selected(node));
    canvas->context_menu(QPoint(150, 110));
    EXPECT_TRUE(arrange->isEnabled());
    EXPECT_TRUE(manager->get_action(static_cast<MALQ_ACTION_ENUM>(16))->isEnabled());  // remove
    // Closes the popup so that it does not stay open after the test.
    canvas->get_context_menu()->hide();
}

// ---- pointer shapes -------------------------------------------------------------------

TEST_F(CanvasEdit, ThePointerShapePerCase)
{
    KARV_OBJECT* root = add_kind("Logical Not", 400, 100);
    make_node(*level, root, "n");
    // Puts the input at 400 - 130 = 270, so that x = 300 falls on it. The points in the table rely
    // on this layout.
    canvas->arrange_objects();
    struct CASE {
        const char* name;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        Qt::CursorShape shape;
    } cases[] = {
        {"empty canvas", QPoint(700, 550), Qt::NoModifier, Qt::ArrowCursor},
        {"empty canvas with Alt", QPoint(700, 550), Qt::AltModifier, Qt::OpenHandCursor},
        {"collapse box", QPoint(409, 110), Qt::NoModifier, Qt::ArrowCursor},
        {"output pin", QPoint(498, 150), Qt::NoModifier, Qt::CrossCursor},
        {"a root", QPoint(450, 150), Qt::NoModifier, Qt::OpenHandCursor},
        {"a root with Shift", QPoint(450, 150), Qt::ShiftModifier, Qt::ArrowCursor},
        {"an input", QPoint(300, 150), Qt::NoModifier, Qt::SizeAllCursor},
        {"an input with Alt", QPoint(300, 150), Qt::AltModifier, Qt::OpenHandCursor},
        {"an input with Ctrl", QPoint(300, 150), Qt::ControlModifier, Qt::ArrowCursor},
    };
    for (const CASE& c : cases) {
        // No button is held, so these are plain hover moves: the shape follows from the place and
        // the modifiers alone.
        send_mouse(canvas.get(), QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton, c.modifiers);
        EXPECT_EQ(canvas->get_pointer_shape(), c.shape) << c.name;
    }
    // Read only: the arrow over everything.
    manager->set_instance_acq_state(0, 0x800000);
    // The same point gave the size-all pointer in the table above while editing was allowed.
    send_mouse(canvas.get(), QEvent::MouseMove, QPoint(300, 150), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas->get_pointer_shape(), Qt::ArrowCursor);
}

TEST_F(CanvasEdit, ScrollToObjectUncoversSelectsAndCentresIt)
{
    KARV_OBJECT* shut = add_root(KARV_TYPE_BUS, 400, 100);
    KARV_OBJECT* hidden = make_node(*level, shut, "hidden");
    // Far objects give the bars room to centre it.
    add_root(KARV_TYPE_NODE, -2000, -2000);
    add_root(KARV_TYPE_NODE, 3000, 3000);
    canvas->arrange_objects();
    // Collapsed only after arranging, so that the target starts out hidden and the call has to
    // open its parent first.
    shut->set_expanded(false);
    canvas->update_scroll_ranges();
    canvas->scroll_to_object(hidden);
    EXPECT_EQ(shut->m_property.get_parameter(KARV_INT_EXPANDED), 1);
    EXPECT_TRUE(is_selected(hidden));
    EXPECT_FALSE(is_selected(shut));
    // The visible area is converted to model coordinates, the system of get_rect(). A difference
    // of 1 is accepted because integer centres and scroll values round.
    const QPoint centre = canvas->to_model(canvas->rect()).center();
    EXPECT_LE(std::abs(hidden->get_rect().center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(hidden->get_rect().center().y() - centre.y()), 1);
}
}  // namespace
