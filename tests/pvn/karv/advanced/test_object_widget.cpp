// The advanced trigger canvas: reload, snapshots, zoom, scrolling, focus routing,
// painting, arrange, and the object library pane.
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>
#include <QTreeView>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>

#include "support/karv_object_test_support.h"
#include "support/karv_canvas_test_support.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_test_support.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_operator_widget.h"
#include "advanced/karv_text_cache.h"
#include "core/karv_session_object.h"
#include "malq_action.h"
#include "malq_locate_menu.h"
#include "malq_resources.h"
#include "window/karv_layout_widget.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"

namespace {
// The hint that makes the canvas load its level. A hint without this bit is ignored, and together
// with KARV_HINT_RESET it makes the canvas let go of the level.
const int ADVANCED = KARV_HINT_ADVANCED_TRIGGER;
// What the manager sends when the level is marked modified. count_of() compares the whole value,
// so a hint with other bits beside these is not counted.
const unsigned MODIFIED_HINT = 0x4000410;

int count_of(const HINTS& hints, unsigned hint)
{
    return static_cast<int>(std::count(hints.begin(), hints.end(), hint));
}

// A frameless manager on a new session whose trigger level 1 is advanced, and a canvas.
class ObjectWidget : public KARV_SETTINGS_TEST {
protected:
    // The order matters: the session needs the hardware manager, the level's root exists once the
    // level is advanced, and the canvas is made last because it gets the manager. The canvas is
    // not loaded here; a test calls on_update() with ADVANCED when it wants that.
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        // The session object makes the roots of the advanced levels.
        harw_create_manager();
        // The manager only points to the session; TearDown closes and deletes it.
        auto* session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session->create_session("canvas.lmq"));
        manager->m_tx_session = session;
        manager->set_instance(0);
        ASSERT_TRUE(manager->get_trigger_object()->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
        manager->set_trigger_level(0);
        level = manager->get_advanced_trigger_root();
        ASSERT_NE(level, nullptr);
        canvas = std::make_unique<KARV_OBJECT_WIDGET>(nullptr, manager.get());
        // Many tests count on 400 x 300, among them the place of the new Result and the objects
        // laid outside the canvas.
        canvas->resize(400, 300);
    }
    // Taken down in the reverse order: the canvas first, as it points to the manager and the
    // level's objects, then the session while the manager still exists. The pointer is cleared so
    // that the manager's destructor does not meet a deleted session.
    void TearDown() override
    {
        canvas.reset();
        manager->m_tx_session->close_session();
        delete manager->m_tx_session;
        manager->m_tx_session = nullptr;
        manager.reset();
        KARV_SETTINGS_TEST::TearDown();
    }

    // A top-level object of the given type at a place, made by the canvas.
    KARV_OBJECT* add_root(int type, int left, int top)
    {
        KARV_OBJECT* object = canvas->make_object(QPoint(left, top));
        object->set_type(type);
        object->set_expanded(true);
        return object;
    }

    // The index found goes straight into at(), so the level has to hold a Result. A reload through
    // on_update() adds one where it is absent.
    KARV_OBJECT* result()
    {
        return level->m_objects.at(karv_find_object_index_by_type(&level->m_objects, KARV_TYPE_RESULT));
    }

    std::unique_ptr<KARV_TX_MANAGER> manager;
    std::unique_ptr<KARV_OBJECT_WIDGET> canvas;
    // Borrowed from the manager in SetUp and never deleted here. It stays the root of the first
    // instance's level even if a test switches to another instance.
    KARV_TRIGGER_OBJECT* level = nullptr;
};

// Pins the order as well as the names, because a slot's place in the meta object is its index.
// Subtracting methodOffset() leaves the canvas's own methods without those inherited from QWidget.
TEST_F(ObjectWidget, SlotsInTheirRegisteredOrder)
{
    const char* const expected[] = {
        "on_update(QObject*,int)", "on_hscroll(int)", "on_vscroll(int)", "on_scroll()", "context_menu(QPoint)",
        "on_edit_undo()", "on_edit_redo()", "on_edit_cut()", "on_edit_copy()", "on_edit_paste()",
        "on_edit_delete()", "on_edit_select_all()", "on_edit_arrange_all_objects()", "on_update_locate()",
        "on_locate_design_file()", "on_locate_triggered(CLSID)", "on_rename()", "on_detach()", "on_insert()",
        "on_remove()", "on_append()", "on_move_up()", "on_move_down()", "on_collapse()", "on_expand()",
        "on_properties()", "on_fit_in_window()", "on_zoom_in()", "on_zoom_out()", "on_edit_find()",
        "on_edit_find_next()"};
    const QMetaObject* meta = canvas->metaObject();
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 31);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(meta->method(meta->methodOffset() + i).methodSignature(), QByteArray(expected[i])) << i;
    }
}

// ---- reload ---------------------------------------------------------------------------

TEST_F(ObjectWidget, ReloadTakesTheLevelAddsAResultAndTheFirstSnapshot)
{
    HINT_RECORDER recorder(manager.get());
    KARV_OBJECT* saved = make_object(*level, nullptr, KARV_TYPE_NODE);
    // Cleared so that the check in the loop below proves something: the reload has to set the
    // canvas on objects already in the level, not only on the Result it makes.
    saved->m_canvas = nullptr;

    canvas->on_update(nullptr, 0x10);  // no 0x100: ignored
    EXPECT_EQ(canvas->get_objects(), nullptr);

    canvas->on_update(nullptr, ADVANCED);
    // The addresses are compared because the canvas works on the level's own list and keeps no
    // copy; an edit on the canvas is an edit of the level.
    ASSERT_EQ(canvas->get_objects(), &level->m_objects);
    EXPECT_EQ(canvas->get_snapshots(), &level->m_snapshots);
    ASSERT_EQ(level->m_objects.size(), 2);
    KARV_OBJECT* made = level->m_objects.last();
    EXPECT_EQ(made->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_RESULT);
    // 10 units above the centre of the widget in model units; it belongs to the level.
    const QPoint centre = QRect(0, 0, 400, 300).center();
    // The centre of 400 x 300 is (199, 149) in Qt's integer rectangle. At the starting zoom of 10
    // a unit is a pixel, so the Result stands at (199, 139).
    EXPECT_EQ(left_of(made), centre.x());
    EXPECT_EQ(top_of(made), centre.y() - 10);
    EXPECT_EQ(made->m_trigger_object, level);
    for (KARV_OBJECT* object : level->m_objects) {
        EXPECT_EQ(object->m_canvas, canvas.get());
    }
    ASSERT_EQ(level->m_snapshots.size(), 1);
    EXPECT_EQ(level->m_snapshots.first()->size(), 2);
    EXPECT_EQ(canvas->get_snapshot_position(), 0);
    // Snapshot 0 does not mark the level modified.
    QCoreApplication::processEvents();
    // The events are run first, so a hint that is posted and not sent at once would be counted
    // too.
    EXPECT_EQ(count_of(recorder.take(), MODIFIED_HINT), 0);

    // A second reload adds nothing.
    canvas->on_update(nullptr, ADVANCED);
    // The level already has its Result and its first snapshot, and the reload must find them
    // instead of making new ones.
    EXPECT_EQ(level->m_objects.size(), 2);
    EXPECT_EQ(level->m_snapshots.size(), 1);

    // A reset only lets go of the level: the pointers become null and the position -1, so the
    // canvas no longer touches lists that may go away.
    canvas->on_update(nullptr, KARV_HINT_RESET | ADVANCED);
    EXPECT_EQ(canvas->get_objects(), nullptr);
    EXPECT_EQ(canvas->get_snapshots(), nullptr);
    EXPECT_EQ(canvas->get_snapshot_position(), -1);
}

// A manager without a session has no level to give. The canvas must stay empty on the hint, and
// painting must cope with a null object list.
TEST_F(ObjectWidget, ReloadWithoutATriggerShowsNothing)
{
    KARV_TX_MANAGER bare(nullptr);
    KARV_OBJECT_WIDGET empty(nullptr, &bare);
    empty.on_update(nullptr, ADVANCED);
    EXPECT_EQ(empty.get_objects(), nullptr);
    QImage image(200, 100, QImage::Format_RGB32);
    empty.render(&image);  // paints nothing, does not fail
}

// ---- snapshots ------------------------------------------------------------------------

TEST_F(ObjectWidget, EditsAppendSnapshotsThatUndoAndRedoWalk)
{
    // The load makes snapshot 0, the state that undo can go back to but not beyond.
    canvas->on_update(nullptr, ADVANCED);
    HINT_RECORDER recorder(manager.get());
    add_root(KARV_TYPE_LOGICAL, 10, 10);
    canvas->save_snapshot(true);
    add_root(KARV_TYPE_NODE, 10, 200);
    canvas->save_snapshot(true);
    // A snapshot holds the state after its edit, so two edits make three snapshots: Result, Result
    // and Logical, and then the Node as well. The position 2 is that of the last one.
    EXPECT_EQ(level->m_snapshots.size(), 3);
    EXPECT_EQ(canvas->get_snapshot_position(), 2);
    EXPECT_EQ(count_of(recorder.take(), MODIFIED_HINT), 2);

    // A mark that snapshots do not copy tells the objects of before from fresh copies.
    for (KARV_OBJECT* object : level->m_objects) {
        object->m_pattern = QStringLiteral("before");
    }
    canvas->on_edit_undo();
    // From 2 to 1: the object list is replaced with copies of snapshot 1, the Result and the
    // Logical. Pointers to objects taken before an undo are therefore no longer usable.
    EXPECT_EQ(canvas->get_snapshot_position(), 1);
    EXPECT_EQ(level->m_objects.size(), 2);
    // take() also empties the recorder, so this counts only the hint from the undo and not the two
    // from the edits.
    EXPECT_EQ(count_of(recorder.take(), MODIFIED_HINT), 1);
    for (KARV_OBJECT* object : level->m_objects) {
        EXPECT_TRUE(object->m_pattern.isEmpty());
        EXPECT_EQ(object->m_trigger_object, level);
    }
    canvas->on_edit_undo();
    EXPECT_EQ(canvas->get_snapshot_position(), 0);
    EXPECT_EQ(level->m_objects.size(), 1);
    canvas->on_edit_undo();  // at 0: the slot keeps its bound
    EXPECT_EQ(canvas->get_snapshot_position(), 0);
    EXPECT_EQ(level->m_objects.size(), 1);

    // The first two steps go from 0 to 1 and from 1 to 2; the third finds no later snapshot and
    // leaves the position alone.
    canvas->on_edit_redo();
    canvas->on_edit_redo();
    canvas->on_edit_redo();  // past the last: nothing
    EXPECT_EQ(canvas->get_snapshot_position(), 2);
    EXPECT_EQ(level->m_objects.size(), 3);

    // A new edit after one undo drops the redo branch.
    canvas->on_edit_undo();
    add_root(KARV_TYPE_BUS, 300, 10);
    canvas->save_snapshot(true);
    // The undo went back to 1, so the edit drops old snapshot 2 and puts its own there. The count
    // is again 3, and the last holds Result, Logical and Bus without the Node.
    EXPECT_EQ(level->m_snapshots.size(), 3);
    EXPECT_EQ(canvas->get_snapshot_position(), 2);
    EXPECT_EQ(level->m_snapshots.last()->size(), 3);
}

// The position has to outlive the canvas's reset, during which the canvas itself reports -1.
// Resuming at the last snapshot would give 1 here, and the redo below would have nothing left to
// do.
TEST_F(ObjectWidget, AReloadResumesTheSnapshotPosition)
{
    canvas->on_update(nullptr, ADVANCED);
    add_root(KARV_TYPE_LOGICAL, 10, 10);
    canvas->save_snapshot(true);
    canvas->on_edit_undo();
    ASSERT_EQ(canvas->get_snapshot_position(), 0);
    canvas->on_update(nullptr, KARV_HINT_RESET | ADVANCED);  // another tab
    canvas->on_update(nullptr, ADVANCED);
    EXPECT_EQ(canvas->get_snapshot_position(), 0);
    canvas->on_edit_redo();
    EXPECT_EQ(canvas->get_snapshot_position(), 1);
    // A reload without a reset in between must not move the position either.
    canvas->on_update(nullptr, ADVANCED);
    EXPECT_EQ(canvas->get_snapshot_position(), 1);
    EXPECT_EQ(level->m_objects.size(), 2);
}

TEST_F(ObjectWidget, CopiesKeepTheTreeAndTheSetValues)
{
    canvas->on_update(nullptr, ADVANCED);
    // Three levels to copy: the Result, a Bus below it and three inputs below the Bus.
    KARV_OBJECT* bus = make_bus(*level, result(), "b", 3);
    set_text(bus, KARV_STRING_BUS_NAME, QStringLiteral("top|bus"));
    QList<KARV_OBJECT*> copy;
    canvas->clone_objects(copy, level->m_objects);
    // Both lists are flat and hold nested objects too, so equal sizes mean that no input was lost
    // or copied twice.
    ASSERT_EQ(copy.size(), level->m_objects.size());
    // Each input comes before its parent, the root last.
    KARV_OBJECT* root = copy.last();
    EXPECT_EQ(root->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_RESULT);
    ASSERT_EQ(root->m_inputs.size(), 1);
    KARV_OBJECT* bus_copy = root->m_inputs.first();
    EXPECT_NE(bus_copy, bus);
    // The links have to lead to the copies, not back to the originals; a parent left pointing into
    // the old tree would dangle once an undo replaces it.
    EXPECT_EQ(bus_copy->m_parent, root);
    EXPECT_EQ(bus_copy->m_inputs.size(), 3);
    QString name;
    bus_copy->m_property.get_string_value_text(KARV_STRING_BUS_NAME, name, KARV_PROPERTY_CURRENT);
    EXPECT_EQ(name, QStringLiteral("top|bus"));
    // The same order holds one level down: the Bus's inputs stand before the Bus. Whoever walks
    // the list meets an object's inputs before the object.
    EXPECT_LT(copy.indexOf(bus_copy->m_inputs.first()), copy.indexOf(bus_copy));
    // The copies belong to the caller. The list names the nested ones as well, so deleting its
    // entries frees the whole tree.
    qDeleteAll(copy);
}

TEST_F(ObjectWidget, AttachingRefusesTheObjectAndItsAncestors)
{
    canvas->on_update(nullptr, ADVANCED);
    KARV_OBJECT* top = add_root(KARV_TYPE_LOGICAL, 0, 0);
    KARV_OBJECT* middle = make_object(*level, top, KARV_TYPE_LOGICAL);
    KARV_OBJECT* bottom = make_object(*level, middle, KARV_TYPE_NODE);
    // The object itself and an ancestor two levels up are both refused, since either would make a
    // loop in the tree, and a walk from parent to input would then never end.
    EXPECT_FALSE(middle->attach_child(middle, true));
    EXPECT_FALSE(bottom->attach_child(top, true));
    EXPECT_EQ(top->m_parent, nullptr);
    // An unrelated object is accepted by the same Node, so the refusals above come from the
    // ancestry and not from the kind of the parent.
    EXPECT_TRUE(bottom->attach_child(add_root(KARV_TYPE_NODE, 0, 500), true));

    // A single input below the centre sits on the second pin.
    KARV_OBJECT* both = add_root(KARV_TYPE_LOGICAL, 0, 0);
    both->set_kind(QStringLiteral("Logical And"));
    // The Logical And spans its middle 50 units below its top, and this Node starts at 90, so it
    // lies below the centre and takes the second pin.
    KARV_OBJECT* low = add_root(KARV_TYPE_NODE, -200, 90);
    EXPECT_TRUE(both->attach_child(low, true));
    EXPECT_EQ(both->m_property.get_parameter(KARV_INT_FIRST_PORT_EMPTY), 1);
}

// ---- zoom and scrolling ---------------------------------------------------------------

TEST_F(ObjectWidget, ZoomKeepsTheBarsProportionsAndItsLimits)
{
    canvas->on_update(nullptr, ADVANCED);
    // Two objects far apart in both directions give the bars a range wide enough for the
    // proportions to be measured.
    add_root(KARV_TYPE_LOGICAL, -2000, -1500);
    add_root(KARV_TYPE_LOGICAL, 3000, 2500);
    canvas->update_scroll_ranges();
    QScrollBar* h = canvas->get_horizontal_scroll_bar();
    QScrollBar* v = canvas->get_vertical_scroll_bar();
    {
        // The values are set without signals, so the canvas does not scroll while the test
        // prepares the bars. The blockers end with the block, and the signals are back before the
        // zoom changes.
        const QSignalBlocker bh(h);
        const QSignalBlocker bv(v);
        h->setValue(h->maximum() / 3);
        v->setValue(v->maximum() / 4);
    }
    // The proportion is the value over the maximum, which is what set_zoom_level() has to carry
    // over to the new range.
    const double h_ratio = double(h->value()) / h->maximum();
    const double v_ratio = double(v->value()) / v->maximum();
    const int h_max = h->maximum();
    canvas->set_zoom_level(20);
    EXPECT_EQ(canvas->get_zoom_level(), 20);
    // Without a change of the maximum the two checks that follow would hold even if nothing had
    // been recalculated.
    EXPECT_NE(h->maximum(), h_max);
    // The bars hold whole numbers, so the proportion can only come back to within a rounding step.
    EXPECT_NEAR(double(h->value()) / h->maximum(), h_ratio, 0.01);
    EXPECT_NEAR(double(v->value()) / v->maximum(), v_ratio, 0.01);
    // The level is also stored with the instance, under this key, and not only kept in the canvas.
    EXPECT_EQ(manager->get_tx_instance()->get_position_data("advanced trigger zoom level"), 20);

    // A bar at 0 stays at 0 rather than dividing by it.
    {
        const QSignalBlocker bh(h);
        h->setValue(0);
    }
    canvas->set_zoom_level(15);
    EXPECT_EQ(h->value(), 0);

    // The level counts tenths of a model unit per pixel, so zooming in lowers it and zooming out
    // raises it. The limits are 1 and 40: from 2 a step in reaches 1, and from 1 it stays. Fitting
    // in the window means 10.
    struct CASE {
        int from;
        void (KARV_OBJECT_WIDGET::*slot)();
        int to;
    } cases[] = {
        {1, &KARV_OBJECT_WIDGET::on_zoom_in, 1},      {2, &KARV_OBJECT_WIDGET::on_zoom_in, 1},
        {40, &KARV_OBJECT_WIDGET::on_zoom_out, 40},   {39, &KARV_OBJECT_WIDGET::on_zoom_out, 40},
        {25, &KARV_OBJECT_WIDGET::on_fit_in_window, 10},
    };
    for (const CASE& c : cases) {
        canvas->set_zoom_level(c.from);
        (canvas.get()->*c.slot)();
        EXPECT_EQ(canvas->get_zoom_level(), c.to) << c.from;
        // The actions follow the level reached, so an action is off exactly where its slot would
        // change nothing.
        EXPECT_EQ(manager->get_action(MALQ_ACTION_ZOOM_IN)->isEnabled(), c.to > 1) << c.from;
        EXPECT_EQ(manager->get_action(MALQ_ACTION_ZOOM_OUT)->isEnabled(), c.to < 40) << c.from;
        EXPECT_EQ(manager->get_action(MALQ_ACTION_FIT_IN_WINDOW)->isEnabled(), c.to != 10) << c.from;
    }
}

// The bars move what the canvas shows, by the units they moved, and leave every object's place.
TEST_F(ObjectWidget, TheScrollBarsMoveTheView)
{
    canvas->show();  // the bars take room while they show
    canvas->on_update(nullptr, ADVANCED);
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 50, 60);
    canvas->update_scroll_ranges();
    // Renders into an image filled with white, so two pictures differ only where the canvas
    // painted something different.
    auto picture = [this] {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        canvas->render(&image);
        return image;
    };
    const QImage before = picture();
    const QRect drawn = node->get_rect();  // at zoom 10 a unit is a pixel, the view at the origin
    QScrollBar* h = canvas->get_horizontal_scroll_bar();
    QScrollBar* v = canvas->get_vertical_scroll_bar();
    // Here the bars' signals are let through, as they are what moves the view. The steps differ in
    // size and sign, so swapped axes or a wrong sign would show.
    h->setValue(h->value() + 30);
    v->setValue(v->value() - 20);
    EXPECT_EQ(left_of(node), 50);
    EXPECT_EQ(top_of(node), 60);
    // Also confirms that neither bar was stopped at the end of its range, on which the shift in
    // the loop depends.
    EXPECT_EQ(canvas->view_offset(), QPoint(30, -20));
    const QImage after = picture();
    int inked = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            // With the view moved 30 right and 20 up, what was at (x, y) appears at (x - 30, y +
            // 20). The node's corner, for instance, goes from (50, 60) to (20, 80).
            ASSERT_EQ(after.pixel(x - 30, y + 20), before.pixel(x, y)) << x << "," << y;
            // Counts pixels that differ from the ground just outside the node's corner. Two blank
            // areas would match as well, so some ink is needed for the comparison to mean
            // anything.
            inked += before.pixel(x, y) != before.pixel(drawn.left() - 5, drawn.top() - 5);
        }
    }
    EXPECT_GT(inked, 0) << "the node drew nothing to compare";
}

// The mapping is pixels * zoom / 10 cut towards zero: 37 at zoom 3 is 11.1 and gives 11, and -7 at
// zoom 3 is -2.1 and gives -2, where rounding down would give -3.
TEST_F(ObjectWidget, OneMappingFromPixelsToModelUnits)
{
    struct CASE {
        int zoom;
        int pixels;
        int units;
    } cases[] = {{10, 37, 37}, {20, 37, 74}, {1, 37, 3}, {3, 37, 11}, {40, -7, -28}, {3, -7, -2}};
    for (const CASE& c : cases) {
        canvas->set_zoom_level(c.zoom);
        EXPECT_EQ(canvas->to_model(c.pixels), c.units) << c.zoom << " " << c.pixels;
    }
    // A hit test at a pixel finds the object drawn under it at any zoom.
    canvas->on_update(nullptr, ADVANCED);
    KARV_OBJECT* node = add_root(KARV_TYPE_NODE, 400, 300);
    for (int zoom : {5, 10, 20, 40}) {
        canvas->set_zoom_level(zoom);
        // The point lies well inside the node because the way to pixels and back loses units: at
        // zoom 40 a pixel covers 4 of them, so a point on the edge could come back outside.
        const QPoint pixel = canvas->to_pixels(QRect(left_of(node) + 50, top_of(node) + 10, 1, 1)).topLeft();
        EXPECT_EQ(canvas->find_object_at(canvas->to_model(pixel)), node) << zoom;
    }
}

// ---- arrange ------------------------------------------------------------------------

TEST_F(ObjectWidget, ArrangeLeavesRootsAndArrangeAllStacksThem)
{
    canvas->on_update(nullptr, ADVANCED);
    // The two roots start far apart, each with one input, so moves of roots and moves of inputs
    // can be told apart.
    KARV_OBJECT* first = add_root(KARV_TYPE_LOGICAL, 500, 400);
    make_node(*level, first, "a");
    KARV_OBJECT* second = add_root(KARV_TYPE_LOGICAL, 40, 20);
    KARV_OBJECT* input = make_node(*level, second, "b");
    // This form only places inputs in relation to their parents. The roots stay where the user put
    // them, and the input of the second goes to 40 - 130 = -90.
    canvas->arrange_objects();
    EXPECT_EQ(left_of(first), 500);
    EXPECT_EQ(top_of(first), 400);
    EXPECT_EQ(left_of(input), 40 - 130);

    const int snapshots = level->m_snapshots.size();
    canvas->on_edit_arrange_all_objects();
    // One column of roots; the scroll to the middle moved the column as a whole.
    const int column = left_of(result());
    EXPECT_EQ(left_of(first), column);
    EXPECT_EQ(left_of(second), column);
    EXPECT_EQ(left_of(input), column - 130);
    // The root that stood higher, at 20 against 400, is still the higher one after stacking.
    EXPECT_LT(top_of(second), top_of(first));
    EXPECT_EQ(level->m_snapshots.size(), snapshots + 1);
    EXPECT_EQ(first->m_parent, nullptr);
    // The Result, two Logicals and two Nodes: arranging moves objects but attaches, adds and
    // removes none.
    EXPECT_EQ(level->m_objects.size(), 5);
}

TEST_F(ObjectWidget, ArrangeAllPlacesRootsAt130LeftOfTheOrigin)
{
    canvas->on_update(nullptr, ADVANCED);
    // No inputs are added, so every object in the list is a root and the loop below can expect one
    // left edge for all.
    add_root(KARV_TYPE_LOGICAL, 500, 400);
    // The bars keep their signals away from the objects here, so the layout shows as made.
    const QSignalBlocker bh(canvas->get_horizontal_scroll_bar());
    const QSignalBlocker bv(canvas->get_vertical_scroll_bar());
    canvas->on_edit_arrange_all_objects();
    // The 130 units are the same step that separates an input from its parent.
    for (KARV_OBJECT* object : level->m_objects) {
        EXPECT_EQ(left_of(object), -130);
    }
}

// ---- painting -----------------------------------------------------------------------

struct PAINTED {
    // The drawing calls with their pens, brushes and points, which the wire and halo tests search.
    std::vector<KARV_PAINT_RECORD> records;
    // The strings drawn, each as it was handed to the painter.
    std::vector<QString> texts;
};

// Renders the canvas once into a recording device of its own size, so tests can look at calls
// instead of pixels. A paint is not without effect: it sets the error code and object, and may
// uncover a hidden error and add a snapshot.
PAINTED paint(KARV_OBJECT_WIDGET& canvas)
{
    KARV_RECORDING_PAINT_DEVICE device(canvas.width(), canvas.height());
    canvas.render(&device);
    return {device.records(), device.texts()};
}

// Compares whole strings, so the leading blanks of the title and the trailing one in "Result: "
// count.
bool has_text(const PAINTED& painted, const QString& text)
{
    return std::find(painted.texts.begin(), painted.texts.end(), text) != painted.texts.end();
}

// Levels from 0 up are numbered from 1 in the title, so level 4 reads "Condition 5". The values -1
// to -3 are the storage qualifiers.
TEST_F(ObjectWidget, TitlesOfTheLevels)
{
    struct CASE {
        int level;
        const char* title;
    } cases[] = {
        {-3, "   Advanced Trigger Condition Editor: Conditional Storage Qualifier"},
        {-2, "   Advanced Trigger Condition Editor: Start Storage Qualifier"},
        {-1, "   Advanced Trigger Condition Editor: Stop Storage Qualifier"},
        {0, "   Advanced Trigger Condition Editor: Condition 1"},
        {4, "   Advanced Trigger Condition Editor: Condition 5"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(KARV_OBJECT_WIDGET::level_title(c.level), QString::fromUtf8(c.title));
    }
}

TEST_F(ObjectWidget, AResultWithoutInputsShowsTheTitleAndAnEmptyExpression)
{
    canvas->on_update(nullptr, ADVANCED);
    const PAINTED painted = paint(*canvas);
    EXPECT_TRUE(has_text(painted, QStringLiteral("   Advanced Trigger Condition Editor: Condition 1")));
    EXPECT_TRUE(has_text(painted, QStringLiteral("Result: ")));
    // With "kar_show_equation" off only the title is in the strip; nothing follows the label.
    for (const QString& text : painted.texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("and("))) << text.toStdString();
    }
}

TEST_F(ObjectWidget, WiresWidthMarksAndStubs)
{
    canvas->on_update(nullptr, ADVANCED);
    // Result <- Equality (Bus of eight bits, Bit Value): the Bit Value is refused (red).
    KARV_OBJECT* equal = make_object(*level, result(), KARV_TYPE_COMPARISON);
    equal->set_kind(QStringLiteral("Equality"));
    make_bus(*level, equal, "n", 8);
    KARV_OBJECT* bit = make_object(*level, equal, KARV_TYPE_BIT_VALUE);
    // The test is about a refused input, so it stops here if the Equality were to accept the Bit
    // Value beside the Bus.
    ASSERT_FALSE(equal->is_input_compatible(bit));
    // Inside the 400 x 300 canvas: what lies wholly outside it is not painted.
    KARV_OBJECT* both = add_root(KARV_TYPE_LOGICAL, 250, 150);
    both->set_kind(QStringLiteral("Logical And"));
    // Places the inputs below the Result. They were attached without a layout, and the wires are
    // drawn from the objects' places.
    result()->layout_inputs();
    const PAINTED painted = paint(*canvas);

    // The width of the Bus, written at its wire.
    EXPECT_TRUE(has_text(painted, QStringLiteral("8")));
    // The paint itself finds the error, so the code can be read only after it.
    EXPECT_NE(canvas->get_error_code(), 0);
    // Wires are drawn as polygons. Only the one from the refused Bit Value may be pure red; a
    // count of two would mean that the Bus's wire was marked with it.
    int red_wires = 0;
    for (const KARV_PAINT_RECORD& record : painted.records) {
        if (record.kind == KARV_PAINT_RECORD::POLYGON && record.pen.color() == QColor(255, 0, 0)) {
            ++red_wires;
        }
    }
    EXPECT_EQ(red_wires, 1);

    // The empty Logical And: one stub at its middle and a filled circle left of it.
    const int middle = top_of(both) + 50;
    // The Logical And stands at (250, 150), so its middle is at 200. The stub runs from 254, just
    // inside the left edge, to 243, just outside it.
    int stubs = 0;
    int circles = 0;
    for (const KARV_PAINT_RECORD& record : painted.records) {
        if (record.kind == KARV_PAINT_RECORD::LINE && record.points.size() == 2 &&
            record.points[0] == QPointF(254, middle + 0) && record.points[1] == QPointF(243, middle)) {
            ++stubs;
        }
        // The circle is found by its black filling, a centre left of the object's edge at 250 and
        // a height within 2 units of the middle.
        if (record.kind == KARV_PAINT_RECORD::ELLIPSE && record.brush.color() == QColor(Qt::black) &&
            record.rect.center().x() < 250 && std::abs(record.rect.center().y() - middle) < 2) {
            ++circles;
        }
    }
    EXPECT_EQ(stubs, 1);
    EXPECT_EQ(circles, 1);
}

TEST_F(ObjectWidget, WhatLiesWhollyOutsideIsPassedOverAndAWireAcrossIsDrawn)
{
    canvas->on_update(nullptr, ADVANCED);
    // A Logical And right of the 400 x 300 canvas with a Node left of it: their wire crosses.
    KARV_OBJECT* both = add_root(KARV_TYPE_LOGICAL, 900, 100);
    both->set_kind(QStringLiteral("Logical And"));
    KARV_OBJECT* input = make_object(*level, both, KARV_TYPE_NODE);
    // Both ends of the wire lie outside, the Node ending at -600 and the Logical And starting at
    // 900, yet the line between them passes through the canvas. Testing the objects alone would
    // lose it.
    input->set_position(-700, 100);
    add_root(KARV_TYPE_NODE, 900, 900);  // below and right, with nothing reaching the canvas
    const PAINTED painted = paint(*canvas);
    int crossing = 0;
    for (const KARV_PAINT_RECORD& record : painted.records) {
        // The wire is known by its first point: the Node's right edge, 100 units from its left at
        // -700, at half its height.
        crossing += record.kind == KARV_PAINT_RECORD::POLYGON && !record.points.isEmpty() &&
                    record.points.first() == QPointF(-600, 100 + input->get_height() / 2);
        // Only the Node at (900, 900) could bring a point as low as this, so it shows whether that
        // object was painted in vain.
        for (const QPointF& point : record.points) {
            EXPECT_LT(point.y(), 880) << "a point of the object below the canvas";
        }
        if (record.kind == KARV_PAINT_RECORD::PIXMAP) {
            // The Logical And starts at 900. Its wire has to be drawn, but its icon, wholly to the
            // right of the canvas, should be passed over.
            EXPECT_LT(record.rect.right(), 860) << "an icon of an object right of the canvas";
        }
    }
    EXPECT_EQ(crossing, 1);
}

TEST_F(ObjectWidget, AnErrorUnderACollapsedParentIsUncoveredOnce)
{
    canvas->on_update(nullptr, ADVANCED);
    KARV_OBJECT* both = make_object(*level, result(), KARV_TYPE_LOGICAL);
    both->set_kind(QStringLiteral("Logical Not"));
    KARV_OBJECT* node = make_object(*level, both, KARV_TYPE_NODE);  // no name: the only error
    // Collapsing the parent hides the Node, so its error would have no visible place.
    both->set_expanded(false);
    result()->layout_inputs();
    ASSERT_TRUE(node->is_hidden());
    // Taken before the first paint, because that paint is what expands the parent and records the
    // change.
    const int snapshots = level->m_snapshots.size();

    // The first paint finds the error, remembers the Node and expands its parent. That is an edit
    // of the level, hence one snapshot.
    paint(*canvas);
    EXPECT_EQ(canvas->get_error_object(), node);
    EXPECT_EQ(both->m_property.get_parameter(KARV_INT_EXPANDED), 1);
    EXPECT_EQ(level->m_snapshots.size(), snapshots + 1);

    // The halo follows in the next paint, and no further snapshot.
    const PAINTED painted = paint(*canvas);
    // The parent is open by now, so painting again changes nothing. Otherwise each repaint would
    // add an undo step.
    EXPECT_EQ(level->m_snapshots.size(), snapshots + 1);
    int halos = 0;
    for (const KARV_PAINT_RECORD& record : painted.records) {
        // The halo is a filled red path, unlike a refused wire, which is a polygon with a red pen.
        halos += record.kind == KARV_PAINT_RECORD::PATH && record.brush.color() == QColor(Qt::red);
    }
    EXPECT_EQ(halos, 1);
    EXPECT_TRUE(has_text(painted, QString::fromUtf8(karv_equation_error_text(canvas->get_error_code()))));
}

TEST_F(ObjectWidget, PaintsIntoAnImageAtEveryZoom)
{
    canvas->on_update(nullptr, ADVANCED);
    make_bus(*level, result(), "n", 4);
    result()->layout_inputs();
    // Both limits of the zoom and the starting level between them.
    for (int zoom : {1, 10, 40}) {
        canvas->set_zoom_level(zoom);
        QImage image(canvas->size(), QImage::Format_RGB32);
        // Filled with black, so an area that the canvas failed to paint would show as black in the
        // check.
        image.fill(Qt::black);
        canvas->render(&image);
        // The diagram's background (colour 298) fills the area below the strip.
        EXPECT_EQ(image.pixelColor(300, 80), MALQ_COLOR(298)) << zoom;
    }
}

TEST_F(ObjectWidget, ThePowerUpViewIsPaintedLightBlue)
{
    // Turns on the power-up trigger for instance 0, which is then reached as instance 1 in the
    // manager.
    ASSERT_TRUE(manager->get_session()->set_power_up_trigger_mode(0, true));
    manager->set_instance(1);
    ASSERT_TRUE(manager->get_session()->is_power_up_view(1));
    // The power-up trigger has its own level types.
    ASSERT_TRUE(manager->get_trigger_object()->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
    // The canvas loads the level of the current instance, so this has to come after the switch.
    // The fixture's level pointer still means the first instance and is not used here.
    canvas->on_update(nullptr, ADVANCED);
    ASSERT_NE(canvas->get_objects(), nullptr);
    QImage image(canvas->size(), QImage::Format_RGB32);
    canvas->render(&image);
    EXPECT_EQ(image.pixelColor(300, 80), QColor(153, 204, 255));
}

TEST_F(ObjectWidget, ToolTipsFollowThePointerShape)
{
    canvas->on_update(nullptr, ADVANCED);
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 100, 100);
    set_text(bus, KARV_STRING_NAME, QStringLiteral("bus_0"));
    set_text(bus, KARV_STRING_BUS_NAME, QStringLiteral("top|data"));
    // The shape of the pointer selects the kind of tip. For the arrow the expanded state decides
    // between the two texts; the two moving shapes name the object by type, name and bus name.
    struct CASE {
        Qt::CursorShape shape;
        bool expanded;
        const char* tip;
    } cases[] = {
        {Qt::CrossCursor, true, "drag and drop onto another object to connect"},
        {Qt::ArrowCursor, true, "click to collapse"},
        {Qt::ArrowCursor, false, "click to expand"},
        {Qt::SizeAllCursor, true, "Bus, bus_0, top|data"},
        {Qt::OpenHandCursor, true, "Bus, bus_0, top|data"},
    };
    for (const CASE& c : cases) {
        // The shape is set directly, so no mouse has to be moved to the pin or the button that
        // would normally produce it.
        canvas->set_pointer_shape(c.shape);
        bus->set_expanded(c.expanded);
        // The point is inside the Bus, whose corner is at (100, 100); its exact place does not
        // select the tip.
        EXPECT_EQ(canvas->tool_tip_at(QPoint(150, 110)), QString::fromUtf8(c.tip)) << c.tip;
    }
    // No object lies here, so the tip is the one for inserting, although the pointer still has the
    // shape from the last case.
    EXPECT_EQ(canvas->tool_tip_at(QPoint(5, 290)), QStringLiteral("double-click to insert a new object"));
    // No mouse event was sent in this test; the open hand is still set from the last case.
    EXPECT_TRUE(canvas->is_moving_objects());
}

// ---- the window's routing ------------------------------------------------------------

class ObjectWidgetWindow : public KARV_WINDOW_TEST {};

TEST_F(ObjectWidgetWindow, ZoomActionsLeaveTheCanvasAloneWhileNoLevelOfItsShowsWhateverTheFocus)
{
    KARV_OBJECT_WIDGET* canvas = frame->get_layout_widget()->get_object_widget();
    ASSERT_NE(canvas, nullptr);
    // The canvas exists in the window even when no advanced level is shown, which is the state
    // this test needs.
    ASSERT_FALSE(manager->is_advanced_mode(nullptr));
    QAction* zoom_in = manager->get_action(MALQ_ACTION_ZOOM_IN);
    // Enabled by hand, because trigger() does nothing on a disabled action and the test would then
    // pass for the wrong reason.
    zoom_in->setEnabled(true);
    zoom_in->trigger();
    EXPECT_EQ(canvas->get_zoom_level(), 10);

    // The focus routes nothing and leaves the states to the menus.
    QFocusEvent in(QEvent::FocusIn);
    // The event is sent directly, so the result does not depend on the test's window being active
    // and able to take the focus.
    QApplication::sendEvent(canvas, &in);
    zoom_in->trigger();
    EXPECT_EQ(canvas->get_zoom_level(), 10);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(canvas, &out);
    // Losing the focus must not disable the action, which was enabled above.
    EXPECT_TRUE(zoom_in->isEnabled());
}

TEST_F(ObjectWidgetWindow, TheContextMenuFollowsTheEditingOrder)
{
    KARV_OBJECT_WIDGET* canvas = frame->get_layout_widget()->get_object_widget();
    std::vector<int> ids;
    for (QAction* action : canvas->get_context_menu()->actions()) {
        // A submenu becomes -1 and a separator 0, and other entries give the id found by their
        // object name, so one list of numbers pins the order and the grouping.
        if (action->menu()) {
            // The canvas shows the window's own Locate menu and not a second one, hence the
            // comparison of pointers.
            EXPECT_EQ(action->menu(), static_cast<QMenu*>(frame->get_locate_menu()));
            ids.push_back(-1);
        } else {
            ids.push_back(action->isSeparator() ? 0 : malq_find_action_id(action->objectName()));
        }
    }
    // -1: the window's Locate submenu.
    const std::vector<int> expected = {694, 459, 0, 112, 75, 408, 120, 0, 513, 0, 8, 0, -1, 0,
                                       17,  10,  0, 12,  16, 7,   0,   14,  13, 0, 11, 9, 0, 15};
    EXPECT_EQ(ids, expected);
    // The shortcut sits on the manager's shared action, so the menu entry and the key are the same
    // command.
    EXPECT_EQ(manager->get_action(MALQ_ACTION_RENAME_OBJECT)->shortcut(), QKeySequence(Qt::Key_F2));
    // The object actions stay connected and start disabled.
    EXPECT_FALSE(manager->get_action(MALQ_ACTION_INSERT_OBJECT)->isEnabled());
}

// ---- the expression line shortened to the room beside its label -------------------------

// The shortening measured length by length: the longest prefix that fits with "...", tried
// from one character less than the whole text down; then the fewest blanks as wide as the
// shift take the place of the hidden start.
QString shortened_length_by_length(const QFontMetrics& metrics, QString text, int shift, int room)
{
    // The text is drawn from shift units left of its label, so that much of its width is hidden
    // and does not use up room.
    if (metrics.horizontalAdvance(text) - shift > room) {
        // If not even "..." alone fits, as with a room of -20 and no shift, the loop ends without
        // a change and the text stays whole.
        for (int length = text.length() - 1; length >= 0; --length) {
            const QString cut = text.left(length) + QStringLiteral("...");
            if (metrics.horizontalAdvance(cut) - shift <= room) {
                text = cut;
                break;
            }
        }
    }
    if (shift > 0) {
        // The search may also find nothing: two blanks never reach a shift of 1000, so a short
        // text like "ab" keeps its start.
        for (int blanks = 1; blanks <= text.length(); ++blanks) {
            if (metrics.horizontalAdvance(QString(blanks, QLatin1Char(' '))) >= shift) {
                // The blanks and the dots replace as many characters as they add, so in a
                // fixed-pitch face the rest of the line stays in its place.
                text = QString(blanks, QLatin1Char(' ')) + QStringLiteral("...") + text.mid(blanks + 3);
                break;
            }
        }
    }
    return text;
}

// The slow function above is the definition and shorten_expression() the quick way to the same
// result. They have to agree character for character over each mix of font, text, shift and room.
TEST(ExpressionLine, ShortenedAsMeasuringEveryLengthWould)
{
    // The type writer hint and fixed pitch make Qt look for another fixed-pitch face where Courier
    // is not installed.
    QFont courier(QStringLiteral("Courier"), 12);
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    QFont proportional(QStringLiteral("Sans Serif"), 9);
    QString long_text;
    // Builds a line of over 300 characters with the look of an expression; the changing numbers
    // keep the pieces from being equal in width.
    for (int i = 0; long_text.size() < 300; ++i) {
        long_text += QStringLiteral("(top|block_%1|sig_%2 == 8'h%3) && ").arg(i % 7).arg(i).arg(i * 37 % 256, 0, 16);
    }
    const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("x && y"),
                             QStringLiteral("WWWWiiii....WiWi"), long_text,
                             // kerned pairs, where the characters' advances miss the measure by many
                             QStringLiteral("AVAT").repeated(80),
                             // the mark pass's lines: blanks, but for a selected object's text
                             QString(long_text.size(), QLatin1Char(' ')),
                             QString(200, QLatin1Char(' ')) + QStringLiteral("W_pc[3]") + QString(93, QLatin1Char(' '))};
    // From no shift to one wider than the short texts, where the blanks run out.
    const int shifts[] = {0, 1, 7, 60, 1000};
    // The negative room leaves no place even for the dots, and 5000 is more than the longest line
    // needs.
    const int rooms[] = {-20, 0, 5, 17, 64, 333, 5000};
    int cut = 0;
    int moved = 0;
    for (const QFont& font : {courier, proportional}) {
        const QFontMetrics metrics(font);
        for (const QString& text : texts) {
            for (int shift : shifts) {
                for (int room : rooms) {
                    const QString expected = shortened_length_by_length(metrics, text, shift, room);
                    // The caller passes the full width, so a line that was measured once is not
                    // measured again here.
                    EXPECT_EQ(KARV_OBJECT_WIDGET::shorten_expression(metrics, text, metrics.horizontalAdvance(text),
                                                                     shift, room),
                              expected)
                        << font.family().toStdString() << " length " << text.size() << " shift " << shift << " room "
                        << room;
                    // Counts come from the expected text, so they tell what the table covers and
                    // not what the function under test does.
                    cut += expected.size() < text.size() && expected.endsWith(QStringLiteral("..."));
                    moved += expected.startsWith(QLatin1Char(' '));
                }
            }
        }
    }
    // The table reaches both steps, with and without room for a prefix.
    EXPECT_GT(cut, 20);
    // Without these minimums, a change of font could leave mostly lines that need neither step,
    // and the comparison would prove little.
    EXPECT_GT(moved, 20);
}

// Each test of the search may lay out a line of a thousand characters and more: a guess that
// misses by a few costs a few more tests, not a search of the whole range.
TEST(ExpressionLine, TheCutSearchFindsTheTurnInFewTestsNearItsGuess)
{
    // The turn is the first length at which the test fails. low is never asked about and high may
    // be; most_tests bounds the calls made with that guess.
    struct CASE {
        int low, high, turn, guess, most_tests;
    };
    // An exact guess takes two tests: the turn fails and the length before it passes. At the lower
    // end one is enough, since nothing before it can be asked. Halving 2593 lengths takes up to 12
    // tests, so 26 leaves room for a guess that is far off.
    const CASE cases[] = {
        {0, 2593, 1258, 1258, 2},  // the guess is the turn
        {0, 2593, 1258, 1257, 2},  // one short, one past
        {0, 2593, 1258, 1259, 3},
        {0, 2593, 1258, 1250, 8},  // eight short, a dozen past
        {0, 2593, 1258, 1270, 9},
        {0, 2593, 1258, 0, 26},    // guesses outside the range are brought in
        {0, 2593, 1258, 9999, 26},
        {0, 2593, 1, 1, 1},        // at the ends
        {0, 2593, 2593, 2593, 2},
        {0, 1, 1, 1, 1},
        {5, 9, 7, 9, 4},
    };
    for (const CASE& c : cases) {
        int tests = 0;
        const int found = KARV_OBJECT_WIDGET::find_turn(
            c.low, c.high,
            [&](int length) {
                // Counting inside the test measures the real cost, as each call would lay out a
                // line in actual use.
                ++tests;
                EXPECT_GT(length, c.low);
                EXPECT_LE(length, c.high);
                // True below the turn and false from it on. The search relies on there being one
                // such change in the range.
                return length < c.turn;
            },
            c.guess);
        EXPECT_EQ(found, c.turn) << c.turn << " guessed " << c.guess;
        EXPECT_LE(tests, c.most_tests) << c.turn << " guessed " << c.guess;
    }
}

// A line scrolled right is drawn from its first glyph, yet paints as Qt draws the whole line
// with its blanks, at the canvas's whole and uneven zooms; zoomed in, its image is kept.
TEST(ExpressionLine, ScrolledLinePaintsAsTheWholeLineWithItsBlanks)
{
    QFont courier(QStringLiteral("Courier"), 12);
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    QFont proportional(QStringLiteral("Sans Serif"), 9);
    QString text;
    // Long enough for the largest shift to be hidden behind blanks, at least in the fixed-pitch
    // face.
    for (int i = 0; text.size() < 1300; ++i) {
        text += QStringLiteral("(top|blk_%1|W_pc[%2] == 8'h%3) && ").arg(i % 7).arg(i).arg(i * 37 % 256, 0, 16);
    }
    // Paints one line in two ways on equal images: whole has Qt draw it with its blanks as the
    // reference, otherwise draw_expression() does it.
    auto paint = [](const QFont& font, qreal scale, const QRect& rect, const QString& line, bool whole) {
        QImage image(1200, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Set before the scaling, so the clip is in pixels and the same at each zoom.
        painter.setClipRect(QRect(0, 0, 1190, 120));
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 128));
        if (whole) {
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, line);
        } else {
            KARV_OBJECT_WIDGET::draw_expression(painter, rect, line);
        }
        return image;
    };
    // Shifts up to where Qt still draws the whole line's glyphs.
    const int shifts[] = {1, 7, 61, 500, 1999, 4003};
    int lines = 0;
    int kept = 0;
    for (const QFont& font : {courier, proportional}) {
        const QFontMetrics metrics(font);
        const int full = metrics.horizontalAdvance(text);
        // The scales of the zoom levels 10, 3, 2 and 1. The second is uneven, so glyphs fall
        // between pixels there.
        for (qreal scale : {1.0, 10.0 / 3, 5.0, 10.0}) {
            // The visible 1100 pixels in model units, rounded down, so a higher scale leaves room
            // for fewer characters.
            const int room = qFloor(1100 / scale);
            for (int shift : shifts) {
                const QString line = KARV_OBJECT_WIDGET::shorten_expression(metrics, text, full, shift, room);
                // Where even one blank for each character does not span the shift, the line keeps
                // its own start and is not a scrolled line for this test.
                if (!line.startsWith(QLatin1Char(' '))) {
                    continue;
                }
                ++lines;
                // The rectangle begins shift units left of 60, so the blanks fill the hidden part
                // and the first glyph comes out near the label.
                const QRect rect(QPoint(60 - shift, 2), QPoint(60 + room, 200));
                // Emptied for each line, so the count taken after painting belongs to this line
                // alone.
                KARV_TEXT_CACHE::clear();
                const QImage drawn = paint(font, scale, rect, line, false);
                kept += KARV_TEXT_CACHE::image_count();
                // The images are compared pixel by pixel. Starting at the first glyph is only
                // allowed if it lands where Qt puts it behind the blanks, fractions included.
                EXPECT_TRUE(drawn == paint(font, scale, rect, line, true))
                    << font.family().toStdString() << " scale " << scale << " shift " << shift;
            }
        }
    }
    // At most 48 lines are possible, from two fonts, four scales and six shifts. The minimum makes
    // sure that the skipped ones did not empty the test.
    EXPECT_GE(lines, 30);
    // Zoomed in, the fixed-pitch lines' images are kept.
    EXPECT_GE(kept, static_cast<int>(std::size(shifts)));

    // Scrolled to the end of the line zoomed in, behind a thousand blanks and more, the line
    // is kept as one image and paints as Qt draws it whole.
    const QFontMetrics metrics(courier);
    const int full = metrics.horizontalAdvance(text);
    // All but 80 units of the line are hidden, so its end shows inside the room of 110.
    const int shift = full - 110 + 30;
    const QString line = KARV_OBJECT_WIDGET::shorten_expression(metrics, text, full, shift, 110);
    // The dots follow the blanks directly, so the place of the first dot is the number of blanks.
    ASSERT_GT(line.indexOf(QLatin1Char('.')), 1000);
    const QRect rect(QPoint(60 - shift, 2), QPoint(170, 200));
    KARV_TEXT_CACHE::clear();
    const QImage drawn = paint(courier, 10.0, rect, line, false);
    // One line gives one image, however many blanks stand before it.
    EXPECT_EQ(KARV_TEXT_CACHE::image_count(), 1);
    EXPECT_TRUE(drawn == paint(courier, 10.0, rect, line, true));
}

// ---- a long line cut to the part that can show --------------------------------------------

// The cut draws the same pixels as the whole text clipped at the edge, zoomed in and out, in
// a fixed-pitch face and in an italic one whose glyphs lean past their start.
TEST(ExpressionLine, VisiblePartPaintsAsTheWholeLineClipped)
{
    QFont courier(QStringLiteral("Courier"), 12);
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    // Slanted glyphs reach beyond their advance. A cut made by advances alone could drop a glyph
    // whose ink still leans into the visible part.
    QFont italic(QStringLiteral("Sans Serif"), 9);
    italic.setItalic(true);
    const QString texts[] = {QStringLiteral("The object is missing a module name."),
                             QStringLiteral("^{W_pc[1],W_pc[2],W_pc[3]}&&(|{fff,WWW})"), QStringLiteral("Wf/jW_fW")};
    // From a single unit, where hardly one glyph shows, to 75, which some of the texts do not
    // fill.
    const int rooms[] = {1, 9, 23, 40, 75};
    int cut = 0;
    for (const QFont& font : {courier, italic}) {
        const QFontMetrics metrics(font);
        for (const QString& text : texts) {
            for (int room : rooms) {
                for (qreal scale : {1.0, 10.0}) {
                    const QString part = KARV_OBJECT_WIDGET::visible_part(metrics, text, room);
                    // The part has to be a prefix, since the drawing starts at the same place and
                    // the glyphs before the edge must not move.
                    ASSERT_TRUE(text.startsWith(part));
                    cut += part.size() < text.size();
                    auto paint = [&](const QString& line) {
                        QImage image(qCeil(60 * scale), qCeil(30 * scale), QImage::Format_RGB32);
                        image.fill(Qt::white);
                        QPainter painter(&image);
                        // The text starts at 5, so the clip ends exactly room units after it. It
                        // is given in pixels because the scaling comes later.
                        painter.setClipRect(QRectF(0, 0, (5 + room) * scale, image.height()));
                        painter.scale(scale, scale);
                        painter.setFont(font);
                        // The rectangle is wider than the clip, so the clip alone decides what is
                        // hidden, in both paintings.
                        painter.drawText(QRect(5, 2, 200, 25), Qt::AlignLeft | Qt::AlignTop, line);
                        return image;
                    };
                    EXPECT_TRUE(paint(part) == paint(text))
                        << font.family().toStdString() << " \"" << text.toStdString() << "\" room " << room
                        << " scale " << scale;
                }
            }
        }
    }
    // At least 21 of the 60 combinations really cut the text; uncut ones compare a line with
    // itself.
    EXPECT_GT(cut, 20);
}

// ---- the library ----------------------------------------------------------------------

TEST(ObjectLibrary, EightCollapsedEntriesInOrderThatCannotBeEdited)
{
    KARV_OPERATOR_WIDGET pane(nullptr);
    QStandardItemModel* model = pane.get_model();
    const char* const names[] = {"Edge & Level Detector", "Input Objects",       "Comparison Operators",
                                 "Bitwise Operators",     "Logical Operators",   "Reduction Operators",
                                 "Shift Operators",       "Custom Trigger HDL"};
    // Together 22 leaves, the number that the tool tip test counts again. The first and the last
    // entry have no children and stand for an object themselves.
    const int children[] = {0, 3, 6, 4, 4, 3, 2, 0};
    // Stops the test on a wrong count, as the loop uses the item of each row without checking it
    // for null.
    ASSERT_EQ(model->rowCount(), 8);
    // Copies of one QIcon share their cache key, so equal keys mean the same icon and not merely
    // one that looks alike.
    const qint64 icon = malq_get_icon(MALQ_ICON_HIERARCHY_LEVEL).cacheKey();
    for (int row = 0; row < 8; ++row) {
        QStandardItem* item = model->item(row);
        EXPECT_EQ(item->text(), QString::fromUtf8(names[row]));
        EXPECT_EQ(item->rowCount(), children[row]) << names[row];
        EXPECT_FALSE(pane.get_tree_view()->isExpanded(item->index()));
        EXPECT_EQ(item->icon().cacheKey(), icon);
        for (int child = 0; child < item->rowCount(); ++child) {
            EXPECT_EQ(item->child(child)->icon().cacheKey(), icon);
        }
    }
    // "Equality" is the third comparison here, the same place that it has among the dialog's
    // comparison types.
    EXPECT_EQ(model->item(2)->child(2)->text(), QStringLiteral("Equality"));
    EXPECT_EQ(pane.get_tree_view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Objects are dragged from the library, so dragging has to work although the entries cannot be
    // edited.
    EXPECT_TRUE(pane.get_tree_view()->dragEnabled());
}

// At the node column's opening width (258 px) the longest names are cut; pointing at any
// item shows its whole name.
TEST(ObjectLibrary, EveryItemShowsItsWholeNameAsItsToolTip)
{
    // The font belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QFont before = QApplication::font();
    for (int points : {9, 13}) {
        QFont font = before;
        font.setPointSize(points);
        // Set before the pane is made, so its views start out with this size.
        QApplication::setFont(font);
        KARV_OPERATOR_WIDGET pane(nullptr);
        QTreeView* view = pane.get_tree_view();
        // The height leaves room for all 30 rows, 8 entries and 22 leaves, at both font sizes
        // without scrolling.
        pane.resize(258, 900);
        pane.show();
        view->expandAll();
        // Lets the tree lay itself out after expanding, as visualRect() is read next.
        QCoreApplication::processEvents();
        int leaves = 0;
        bool cut = false;
        QStandardItemModel* model = pane.get_model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* group = model->item(row);
            QList<QStandardItem*> items{group};
            for (int child = 0; child < group->rowCount(); ++child) {
                items << group->child(child);
            }
            for (QStandardItem* item : items) {
                const QRect rect = view->visualRect(item->index());
                // The event below is sent to this point, so an item outside the viewport could not
                // be tested.
                ASSERT_TRUE(view->viewport()->rect().contains(rect.center())) << item->text().toStdString();
                // Whether the view has room for the whole name beside its icon.
                cut = cut || QFontMetrics(view->font()).horizontalAdvance(item->text()) + 16 > rect.width();
                // Item views answer tool tip events on their viewport, so the event goes there,
                // with the position in the viewport's own coordinates. Sending it directly avoids
                // waiting for the hover delay.
                QHelpEvent help(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
                QApplication::sendEvent(view->viewport(), &help);
                EXPECT_EQ(QToolTip::text(), item->text()) << points << " pt";
                // Ends the tip before the next item is tried, so that its text is not taken for
                // that item's.
                QToolTip::hideText();
                // Adds one for each child and none for the group itself, which heads the list.
                leaves += item != group;
            }
        }
        EXPECT_EQ(leaves, 22);
        // At 13 pt the column cuts the longest names (what the tool tips are for).
        if (points == 13) {
            // Required only at 13 pt; at 9 pt the names may or may not fit, depending on the font
            // at hand.
            EXPECT_TRUE(cut);
        }
    }
    QApplication::setFont(before);
}
}  // namespace
