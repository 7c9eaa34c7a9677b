// Geometry of advanced-trigger objects: heights, rectangles, pins, the hit test, the
// hiding rule, signal widths, extents and the layout of inputs.
#include <QRect>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "advanced/karv_object_extent.h"
#include "support/karv_canvas_test_support.h"
#include "support/karv_object_test_support.h"
#include "advanced/karv_object_widget.h"

namespace {

// Both corners are inclusive because the two-point QRect constructor is used. corners(0, 0, 100,
// 100) therefore has right() and bottom() equal to 100 but is 101 wide, so these numbers must not
// be read as x, y, width, height.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

TEST(Geometry, Heights)
{
    struct CASE {
        int type;
        int delay;  // -1: none set
        int height;
    };
    // The extra 13 pixels need both a type that shows a delay and a delay above zero. A Node with
    // 2 gives 33 and an explicit 0 gives 20, the same as none set. A Bit Value stays at 20 even
    // with a delay of 5.
    const std::vector<CASE> cases = {
        {KARV_TYPE_RESULT, -1, 20},   {KARV_TYPE_BIT_VALUE, -1, 20}, {KARV_TYPE_BUS_VALUE, -1, 20},
        {KARV_TYPE_NODE, -1, 20},     {KARV_TYPE_NODE, 2, 33},       {KARV_TYPE_NODE, 0, 20},
        {KARV_TYPE_BUS, 1, 33},       {KARV_TYPE_BUS, -1, 20},       {KARV_TYPE_LOGICAL, -1, 100},
        {KARV_TYPE_COMPARISON, -1, 100}, {KARV_TYPE_DETECTOR, -1, 100}, {KARV_TYPE_CONDITION, -1, 100},
        {KARV_TYPE_COUNTER, -1, 100}, {KARV_TYPE_CUSTOM_HDL, -1, 100}, {KARV_TYPE_BIT_VALUE, 5, 20},
    };
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* object = make_object(level, nullptr, c.type);
        // The setter is skipped for -1, so those rows measure an object whose delay property was
        // not touched, which is a different case from a stored 0.
        if (c.delay >= 0) {
            set_int(object, KARV_INT_DATA_DELAY, c.delay);
        }
        EXPECT_EQ(object->get_height(), c.height) << "type " << c.type << " delay " << c.delay;
    }
    // A Node of a delayed Bus keeps its own height.
    KARV_TRIGGER_OBJECT level;
    // The delay is set on the Bus before the Node is added, so a Node that took its height from
    // its parent's delay would show up here as 33.
    KARV_OBJECT* bus = make_object(level, nullptr, KARV_TYPE_BUS);
    set_int(bus, KARV_INT_DATA_DELAY, 3);
    EXPECT_EQ(make_node(level, bus, "a")->get_height(), 20);
}

TEST(Geometry, Rectangles)
{
    struct CASE {
        const char* what;
        std::function<KARV_OBJECT*(KARV_TRIGGER_OBJECT&)> build;
        QRect rect;
        QRect label;
        QRect box;
        QRect pin;
    };
    // This is the four-number constructor, x, y, width and height, so the width and height are -1.
    // It does not equal a default QRect, whose width and height are 0, and QRect comparison would
    // tell the two apart.
    const QRect none(0, 0, -1, -1);
    // The rectangles are relative to an object placed at the origin. The bottom edge equals the
    // height, 100 or 20 or 33, because corners are inclusive. An object with inputs starts its
    // label at 15, which leaves columns 5 to 14 for the expand box; without inputs the label
    // starts further left and the box is the empty rectangle.
    const std::vector<CASE> cases = {
        {"operator with an input",
         [](KARV_TRIGGER_OBJECT& l) {
             KARV_OBJECT* o = make_object(l, nullptr, KARV_TYPE_LOGICAL);
             make_node(l, o, "a");
             return o;
         },
         corners(0, 0, 100, 100), corners(15, 3, 97, 17), corners(5, 6, 14, 15), corners(90, 45, 107, 55)},
        {"operator without inputs",
         [](KARV_TRIGGER_OBJECT& l) { return make_object(l, nullptr, KARV_TYPE_LOGICAL); }, corners(0, 0, 100, 100),
         corners(3, 3, 97, 17), none, corners(90, 45, 107, 55)},
        {"node of a bus",
         [](KARV_TRIGGER_OBJECT& l) {
             return make_node(l, make_object(l, nullptr, KARV_TYPE_BUS), "a");
         },
         corners(0, 0, 100, 20), corners(3, 3, 91, 17), none, corners(90, 5, 115, 15)},
        {"delayed bus with inputs under a parent",
         [](KARV_TRIGGER_OBJECT& l) {
             // The height of 33 moves the box and the pin down by 6, the difference of the integer
             // halves 16 and 10: the box top goes from 6 to 12 and the pin top from 5 to 11. The
             // label stays at rows 3 to 17, so it does not follow the new centre.
             KARV_OBJECT* bus = make_object(l, make_object(l, nullptr, KARV_TYPE_COMPARISON), KARV_TYPE_BUS);
             set_int(bus, KARV_INT_DATA_DELAY, 1);
             make_node(l, bus, "a");
             return bus;
         },
         corners(0, 0, 100, 33), corners(15, 3, 97, 17), corners(5, 12, 14, 21), corners(90, 11, 124, 21)},
        {"bus without inputs",
         [](KARV_TRIGGER_OBJECT& l) { return make_object(l, nullptr, KARV_TYPE_BUS); }, corners(0, 0, 100, 20),
         corners(9, 3, 91, 17), none, corners(90, 5, 116, 15)},
        {"bus with inputs",
         [](KARV_TRIGGER_OBJECT& l) { return make_bus(l, nullptr, "b", 1); }, corners(0, 0, 100, 20),
         corners(15, 3, 91, 17), corners(5, 6, 14, 15), corners(90, 5, 116, 15)},
        {"bus value",
         [](KARV_TRIGGER_OBJECT& l) { return make_bus_value(l, nullptr, 1, QStringLiteral("1")); },
         corners(0, 0, 100, 20), corners(4, 4, 90, 16), none, corners(90, 5, 116, 15)},
    };
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* object = c.build(level);
        object->set_position(0, 0);
        EXPECT_EQ(object->get_rect(), c.rect) << c.what;
        // The same variable is passed to three getters in turn. The box getter has to write its
        // empty result, since leaving the argument alone would keep the label rectangle and fail
        // the comparison.
        QRect r;
        object->get_label_rect(r);
        EXPECT_EQ(r, c.label) << c.what;
        object->get_expand_box_rect(r);
        EXPECT_EQ(r, c.box) << c.what;
        object->get_output_pin_rect(r);
        EXPECT_EQ(r, c.pin) << c.what;
        // Moving moves every rectangle alike.
        object->set_position(7, -4);
        EXPECT_EQ(object->get_rect(), c.rect.translated(7, -4)) << c.what;
        // The bottom is an absolute coordinate, not a height: after the move by -4 an object 100
        // high reports 96.
        EXPECT_EQ(object->get_bottom(), c.rect.bottom() - 4) << c.what;
        EXPECT_EQ(object->get_position(), QPoint(7, -4));
    }
}

TEST(Geometry, InputPins)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* tall = make_object(level, nullptr, KARV_TYPE_COMPARISON);
    tall->set_position(10, 20);
    KARV_OBJECT* low = make_object(level, nullptr, KARV_TYPE_BUS);
    // For a height of 100, pin 1 lies at 100 / 3 + 2 = 35, pin 2 at the middle and pin 3 at 100 -
    // 35 = 65. Numbers outside 1 to 3 fall to the bottom edge, as 0 and 4 show.
    const std::vector<std::pair<int, int>> tall_pins = {{1, 35}, {2, 50}, {3, 65}, {0, 100}, {4, 100}};
    for (const auto& pin : tall_pins) {
        QPoint p;
        // The point comes back twice, as the return value and through the first argument, and
        // callers may use either, so both are compared. The x coordinate is the object's left
        // edge.
        EXPECT_EQ(tall->get_input_pin_point(p, pin.first), QPoint(10, 20 + pin.second)) << pin.first;
        EXPECT_EQ(p, QPoint(10, 20 + pin.second));
    }
    // The same formula with integer division at height 20: 20 / 3 + 2 = 8, the middle 10, and 20 -
    // 8 = 12. This object was not positioned, so the expected values also rely on objects starting
    // at (0, 0).
    const std::vector<std::pair<int, int>> low_pins = {{1, 8}, {2, 10}, {3, 12}};
    for (const auto& pin : low_pins) {
        QPoint p;
        EXPECT_EQ(low->get_input_pin_point(p, pin.first), QPoint(0, pin.second)) << pin.first;
    }
}

TEST(Geometry, HitTest)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* op = make_object(level, nullptr, KARV_TYPE_LOGICAL);  // one middle pin
    KARV_OBJECT* input = make_node(level, op, "a");
    // The body covers x from -130 to -30 and y from 40 to 60, so the point (-80, 50) used at the
    // end of the test lies inside it. Only the parent's state can then change that answer.
    input->set_position(-130, 40);
    KARV_OBJECT* two = make_object(level, nullptr, KARV_TYPE_COMPARISON);  // pins 1 and 3, no inputs
    two->set_position(300, 0);

    struct CASE {
        KARV_OBJECT* object;
        QPoint point;
        bool expanded;
        bool hit;
    };
    // Input pins reach out to the left of the body, over y 45 to 55 for the single middle pin.
    // With inputs the area extends to x = -20; without inputs it ends 11 to the left, at 289 for
    // an object at 300. Collapsing removes the pins of an object that has inputs, but the last row
    // shows that one without inputs keeps them.
    const std::vector<CASE> cases = {
        {op, QPoint(50, 50), true, true},      {op, QPoint(50, 50), false, true},
        {op, QPoint(100, 100), false, true},   {op, QPoint(101, 50), false, true},  // output pin
        {op, QPoint(107, 55), false, true},    {op, QPoint(108, 50), false, false},
        {op, QPoint(-15, 50), true, true},     {op, QPoint(-20, 45), true, true},   // widened box
        {op, QPoint(-21, 50), true, false},    {op, QPoint(-15, 56), true, false},
        {op, QPoint(-15, 50), false, false},   // collapsed: no input pins
        {two, QPoint(295, 35), true, true},    {two, QPoint(289, 65), true, true},
        {two, QPoint(288, 65), true, false},   // not widened without inputs
        {two, QPoint(295, 50), true, false},   {two, QPoint(295, 35), false, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const CASE& c = cases[i];
        // Rows share the two objects, so the flag is written before every hit test; otherwise a
        // row would inherit the state left by an earlier one.
        set_int(c.object, KARV_INT_EXPANDED, c.expanded ? 1 : 0);
        EXPECT_EQ(c.object->hit_test(c.point), c.hit) << "case " << i;
    }
    // Under a collapsed parent an input is never hit.
    set_int(op, KARV_INT_EXPANDED, 1);
    EXPECT_TRUE(input->hit_test(QPoint(-80, 50)));
    set_int(op, KARV_INT_EXPANDED, 0);
    EXPECT_FALSE(input->hit_test(QPoint(-80, 50)));
}

TEST(Geometry, HiddenInBothPointerStates)
{
    struct CASE {
        bool moving;
        bool root_expanded;
        bool middle_expanded;
        bool middle_dragged;
        bool leaf_dragged;
        bool middle_hidden;
        bool leaf_hidden;
    };
    // Two rows show the order of the checks when not moving. With a dragged middle under a
    // collapsed root the leaf is shown, because the walk stops before the root. With a dragged
    // middle that is itself collapsed the leaf is hidden, so an ancestor's collapse is tested
    // before its dragged mark ends the walk. When moving, an ancestor with a different mark ends
    // the walk first: a dragged leaf is shown under a collapsed middle that is not dragged.
    const std::vector<CASE> cases = {
        // not moving: a dragged object is never hidden; the walk stops at the first dragged ancestor
        {false, true, true, false, false, false, false},
        {false, false, true, false, false, true, true},
        {false, true, false, false, false, false, true},
        {false, false, true, false, true, true, false},
        {false, false, true, true, false, false, false},
        {false, true, false, true, false, false, true},
        // moving: the walk goes on while ancestors share the object's dragged mark
        {true, false, true, false, false, true, true},
        {true, false, true, true, true, false, false},
        {true, true, false, true, true, false, true},
        {true, true, false, false, true, false, false},
        {true, false, false, true, false, false, false},
        {true, true, false, false, false, false, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const CASE& c = cases[i];
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* root = make_object(level, nullptr, KARV_TYPE_LOGICAL);
        KARV_OBJECT* middle = make_object(level, root, KARV_TYPE_LOGICAL);
        KARV_OBJECT* leaf = make_node(level, middle, "a");
        set_int(root, KARV_INT_EXPANDED, c.root_expanded ? 1 : 0);
        set_int(middle, KARV_INT_EXPANDED, c.middle_expanded ? 1 : 0);
        middle->m_dragged = c.middle_dragged;
        leaf->m_dragged = c.leaf_dragged;
        // The root has no ancestor that could hide it, so its own collapsed state must not matter
        // in either pointer state.
        EXPECT_FALSE(root->is_hidden(c.moving)) << "case " << i;
        EXPECT_EQ(middle->is_hidden(c.moving), c.middle_hidden) << "case " << i;
        EXPECT_EQ(leaf->is_hidden(c.moving), c.leaf_hidden) << "case " << i;
        if (!c.moving) {
            // Without a canvas, and on a canvas whose pointer shows no move, the same rule.
            EXPECT_EQ(leaf->is_hidden(), c.leaf_hidden) << "case " << i;
            KARV_OBJECT_WIDGET canvas(nullptr, nullptr);
            leaf->m_canvas = &canvas;
            EXPECT_EQ(leaf->is_hidden(), c.leaf_hidden) << "case " << i;
            // The canvas is local to this block while the level lives until the end of the
            // iteration. The pointer is cleared first so that the leaf does not keep the address
            // of a destroyed widget.
            leaf->m_canvas = nullptr;
        }
    }
}

TEST(Geometry, Widths)
{
    struct CASE {
        // The builder returns the object to ask and sets the two flags it needs; untouched flags
        // stay false, which means the output width without asking the parent.
        const char* what;
        // Answers the object asked; *input selects get_input_width.
        std::function<KARV_OBJECT*(KARV_TRIGGER_OBJECT&, bool* input, bool* ask_parent)> build;
        // Besides real widths there are three special answers: -1 when the width is unknown, -2
        // when two known input widths disagree, and 0 for an object that takes no input.
        int width;
    };
    // Builds a Bus whose inputs have the listed widths. A 1 becomes a Node, a larger number a
    // nested Bus of that width, and a negative number a Bitwise without inputs. That last one is
    // how a test gets an input of unknown width, since one such input makes the whole sum unknown.
    auto bus_of = [](KARV_TRIGGER_OBJECT& l, KARV_OBJECT* parent, std::vector<int> widths) {
        KARV_OBJECT* bus = make_object(l, parent, KARV_TYPE_BUS);
        for (int w : widths) {
            if (w < 0) {
                make_object(l, bus, KARV_TYPE_BITWISE);  // no inputs: width unknown
            } else if (w == 1) {
                make_node(l, bus, "n");
            } else {
                make_bus(l, bus, "m", w);
            }
        }
        return bus;
    };
    const std::vector<CASE> cases = {
        {"bus of 1, 1 and 8", [&](KARV_TRIGGER_OBJECT& l, bool*, bool*) { return bus_of(l, nullptr, {1, 1, 8}); }, 10},
        {"bus with an unknown input",
         [&](KARV_TRIGGER_OBJECT& l, bool*, bool*) { return bus_of(l, nullptr, {1, -1}); }, -1},
        {"bus input width is the sum",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             return bus_of(l, nullptr, {3, 1});
         },
         4},
        {"comparison of 8 and 16",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             // Both widths are known and differ, which must stay distinguishable from unknown: the
             // answer is -2 here and not -1.
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COMPARISON);
             make_bus(l, c, "a", 8);
             make_bus(l, c, "b", 16);
             return c;
         },
         -2},
        {"comparison of 8 and unknown",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             // A Bus Value does not know its own width and reports -1 unless it may ask its
             // parent. The unknown side is passed over and the known 8 decides, so this is no
             // conflict.
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COMPARISON);
             make_bus(l, c, "a", 8);
             make_bus_value(l, c, 1, QStringLiteral("3"));
             return c;
         },
         8},
        {"comparison with one input",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             // One input is not enough, even though its width of 8 is known.
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COMPARISON);
             make_bus(l, c, "a", 8);
             return c;
         },
         -1},
        {"value asks its parent",
         [&](KARV_TRIGGER_OBJECT& l, bool*, bool* ask) {
             *ask = true;
             // The value has no width of its own, so the answer is the Comparison's input width,
             // and that comes from the Bus of 8 beside it.
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COMPARISON);
             make_bus(l, c, "a", 8);
             return make_bus_value(l, c, 1, QStringLiteral("3"));
         },
         8},
        {"value without asking",
         [&](KARV_TRIGGER_OBJECT& l, bool*, bool*) {
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COMPARISON);
             make_bus(l, c, "a", 8);
             return make_bus_value(l, c, 1, QStringLiteral("3"));
         },
         -1},
        {"bitwise over values takes its parent's input width",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             // Neither value under the Bitwise has a width, so the question goes one level up.
             // There the Bus of 4 is the known input and the Bitwise itself the unknown one, which
             // gives 4.
             KARV_OBJECT* c = make_object(l, nullptr, KARV_TYPE_COMPARISON);
             make_bus(l, c, "a", 4);
             KARV_OBJECT* bitwise = make_object(l, c, KARV_TYPE_BITWISE);
             make_bus_value(l, bitwise, 1, QStringLiteral("1"));
             make_bus_value(l, bitwise, 1, QStringLiteral("2"));
             return bitwise;
         },
         4},
        {"bitwise of 2 and 3 gives no output width",
         [&](KARV_TRIGGER_OBJECT& l, bool*, bool*) {
             // The conflict between 2 and 3 is reported as plain unknown on the output side, so a
             // parent sees -1 and not the -2 that an input width can give.
             KARV_OBJECT* bitwise = make_object(l, nullptr, KARV_TYPE_BITWISE);
             make_bus(l, bitwise, "a", 2);
             make_bus(l, bitwise, "b", 3);
             return bitwise;
         },
         -1},
        {"logical takes bits",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             return make_object(l, nullptr, KARV_TYPE_LOGICAL);
         },
         1},
        {"node takes nothing",
         [&](KARV_TRIGGER_OBJECT& l, bool* input, bool*) {
             *input = true;
             return make_node(l, nullptr, "a");
         },
         0},
        {"node gives a bit", [&](KARV_TRIGGER_OBJECT& l, bool*, bool*) { return make_node(l, nullptr, "a"); }, 1},
        {"root value without parent",
         [&](KARV_TRIGGER_OBJECT& l, bool*, bool* ask) {
             *ask = true;
             return make_bus_value(l, nullptr, 1, QStringLiteral("3"));
         },
         -1},
    };
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        bool input = false;
        bool ask = false;
        // The build has to finish before the flags are read, hence a statement of its own. The ask
        // flag matters for output widths; get_input_width takes no argument.
        KARV_OBJECT* object = c.build(level, &input, &ask);
        EXPECT_EQ(input ? object->get_input_width() : object->get_output_width(ask), c.width) << c.what;
    }
}

TEST(Geometry, ExtentOperations)
{
    KARV_OBJECT_EXTENT a;
    // The arguments are depth, top and bottom. An extent keeps one vertical span for each depth of
    // a subtree, in two lists that must stay equally long.
    a.set(0, 0, 20);
    a.set(2, 5, 50);  // depth 1 grows with zeros
    EXPECT_EQ(a.m_top_array, (std::vector<int>{0, 0, 5}));
    EXPECT_EQ(a.m_bottom_array, (std::vector<int>{20, 0, 50}));

    KARV_OBJECT_EXTENT b;
    b.set(0, 25, 40);
    b.set(1, -10, 100);
    b.set(2, 55, 70);
    b.set(3, 60, 61);
    // The separation is how far the argument must move down to leave a gap of 10 at every shared
    // depth: 20 + 10 - 25 = 5, then 20, then 50 + 10 - 55 = 5. Depth 3 exists in b alone and does
    // not count.
    EXPECT_EQ(a.separation(b), 20);   // the largest over depths 0 to 2: 0 + 10 - (-10) at depth 1
    EXPECT_EQ(b.separation(a), 110);  // 100 + 10 - 0 at depth 1
    KARV_OBJECT_EXTENT far;
    far.set(0, 1000, 1100);
    // At depth 0 the sum is 20 + 10 - 1000, which is negative. The result is held at 0, so
    // subtrees that are already far apart are not pulled together.
    EXPECT_EQ(a.separation(far), 0);

    // Merging takes the smaller top and the larger bottom at each depth and adopts depths that
    // just one side has, here 60 to 61 at depth 3. It works on a copy because it changes its
    // object.
    KARV_OBJECT_EXTENT merged = a;
    merged.merge(b);
    EXPECT_EQ(merged.m_top_array, (std::vector<int>{0, -10, 5, 60}));
    EXPECT_EQ(merged.m_bottom_array, (std::vector<int>{40, 100, 70, 61}));

    KARV_OBJECT_EXTENT below;
    below.set(0, 1, 2);
    // Depth 0 of the receiver is kept and the argument is placed one level deeper, so b's span 25
    // to 40 lands at depth 1. This is how a parent's own span is put on top of the spans of its
    // inputs.
    below.assign_below(b);
    EXPECT_EQ(below.m_top_array, (std::vector<int>{1, 25, -10, 55, 60}));
    EXPECT_EQ(below.m_bottom_array, (std::vector<int>{2, 40, 100, 70, 61}));

    b.shift(-5);
    EXPECT_EQ(b.m_top_array, (std::vector<int>{20, -15, 50, 55}));
    EXPECT_EQ(b.m_bottom_array, (std::vector<int>{35, 95, 65, 56}));
}

TEST(GeometryDeathTest, UnequalExtentListsAreAnInternalError)
{
    KARV_OBJECT_EXTENT broken;
    // The lists are filled directly because set() grows both together and could not produce this
    // state.
    broken.m_top_array = {1, 2};
    broken.m_bottom_array = {3};
    KARV_OBJECT_EXTENT fine;
    fine.set(0, 0, 1);
    // EXPECT_DEATH runs the statement in a child process, so the broken extent is still unchanged
    // for the next two checks. The text is a regular expression, which is why its parentheses are
    // escaped.
    EXPECT_DEATH(broken.shift(1), "this->m_top_array.size\\(\\) == this->m_bottom_array.size\\(\\)");
    EXPECT_DEATH(fine.merge(broken), "this->m_top_array.size\\(\\) == this->m_bottom_array.size\\(\\)");
    EXPECT_DEATH(fine.assign_below(broken), "this->m_top_array.size\\(\\) == this->m_bottom_array.size\\(\\)");
}

TEST(Geometry, ExtentOfASubtreeFollowsWhatIsShown)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* root = make_object(level, nullptr, KARV_TYPE_LOGICAL);
    root->set_position(0, 0);
    KARV_OBJECT* a = make_node(level, root, "a");
    a->set_position(-130, -40);
    KARV_OBJECT* op = make_object(level, root, KARV_TYPE_LOGICAL);
    op->set_position(-130, 60);
    KARV_OBJECT* b = make_node(level, op, "b");
    b->set_position(-260, 300);
    KARV_OBJECT_EXTENT e;
    root->compute_extent(e);
    // Depth 1 joins two siblings, the Node from -40 to -20 and the operator from 60 to 160, into
    // one span from -40 to 160. The gap between them is not recorded.
    EXPECT_EQ(e.m_top_array, (std::vector<int>{0, -40, 300}));
    EXPECT_EQ(e.m_bottom_array, (std::vector<int>{100, 160, 320}));
    set_int(op, KARV_INT_EXPANDED, 0);
    KARV_OBJECT_EXTENT collapsed;
    root->compute_extent(collapsed);
    // The collapsed operator still counts with its own rectangle, but its Node is no longer shown,
    // so depth 2 disappears instead of staying as an empty span.
    EXPECT_EQ(collapsed.size(), 2);
}

TEST(Geometry, LayoutStacksInputsOnTheAnchorPin)
{
    // Heights 100, 20 and 100: c = 240 centred on the middle pin.
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* op = make_object(level, nullptr, KARV_TYPE_LOGICAL);
    op->set_position(500, 1000);
    KARV_OBJECT* first = make_object(level, op, KARV_TYPE_LOGICAL);
    KARV_OBJECT* middle = make_node(level, op, "a");
    KARV_OBJECT* last = make_object(level, op, KARV_TYPE_COMPARISON);
    op->layout_inputs();
    EXPECT_EQ(op->get_position(), QPoint(500, 1000));
    // The stack is 100 + 10 + 20 + 10 + 100 = 240 high and its middle sits on the pin at 1050, so
    // the tops are 930, 1040 and 1070. The parent itself does not move.
    EXPECT_EQ(top_of(first), 1000 + 50 - 120);
    EXPECT_EQ(top_of(middle), top_of(first) + 110);
    EXPECT_EQ(top_of(last), top_of(first) + 140);
    for (KARV_OBJECT* input : {first, middle, last}) {
        // The column starts 130 to the left of the parent: 100 for the body and 30 between the
        // columns.
        EXPECT_EQ(left_of(input), 370);
    }
}

TEST(Geometry, LayoutAnchorsOfTwoInputKinds)
{
    struct CASE {
        int inputs;
        bool first_port_empty;
        int first_top;  // relative to the parent's top
    };
    // One input on pin 1 (h/3 + 2 = 35) or on pin 3 (65) when the first port is empty;
    // two inputs on the middle pin.
    const std::vector<CASE> cases = {{1, false, 35 - 10}, {1, true, 65 - 10}, {2, false, 50 - 25}, {3, false, 50 - 25}};
    // The parent is not positioned and stays at 0, so absolute tops can be compared with the
    // relative ones in the table. Two Buses need 20 + 10 + 20 = 50, half of which is 25. Three
    // start at the same place and the third hangs below at 85; centring all three, 80 high, would
    // have started at 10.
    for (const CASE& c : cases) {
        KARV_TRIGGER_OBJECT level;
        KARV_OBJECT* comparison = make_object(level, nullptr, KARV_TYPE_COMPARISON);
        comparison->set_first_port_empty(c.first_port_empty);
        std::vector<KARV_OBJECT*> inputs;
        for (int i = 0; i < c.inputs; ++i) {
            inputs.push_back(make_bus(level, comparison, "b", 0));
        }
        comparison->layout_inputs();
        EXPECT_EQ(top_of(inputs[0]), c.first_top) << c.inputs << " " << c.first_port_empty;
        for (size_t i = 1; i < inputs.size(); ++i) {
            EXPECT_EQ(top_of(inputs[i]), top_of(inputs[i - 1]) + 30);
        }
    }
}

TEST(Geometry, LayoutPushesApartOnlyOverlappingSubtreesAndRecentres)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* root = make_object(level, nullptr, KARV_TYPE_LOGICAL);
    root->set_position(0, 0);
    KARV_OBJECT* x = make_object(level, root, KARV_TYPE_LOGICAL);
    KARV_OBJECT* y = make_object(level, root, KARV_TYPE_LOGICAL);
    std::vector<KARV_OBJECT*> xs;
    std::vector<KARV_OBJECT*> ys;
    for (int i = 0; i < 6; ++i) {
        xs.push_back(make_node(level, x, "x"));
        ys.push_back(make_node(level, y, "y"));
    }
    KARV_OBJECT* hidden = make_node(level, xs[0], "deep");  // a Node has no shown inputs...
    hidden->set_position(7, 7);
    set_int(xs[0], KARV_INT_EXPANDED, 0);  // ...and this one is collapsed anyway

    // X's Nodes first span -90 to 80 and Y's start at 20, so the separation is 80 + 10 - 20 = 70.
    // Moving Y alone would leave the pair off the root's pin, and shifting both up by half of it
    // puts them evenly around the pin again.
    root->layout_inputs();
    // X and Y start at -55 and 55; their six Nodes (c = 170) overlap by 70, so Y moves down
    // 70 and both move up 35.
    EXPECT_EQ(top_of(x), -90);
    EXPECT_EQ(top_of(y), 90);
    EXPECT_EQ(top_of(xs[0]), -125);
    EXPECT_EQ(top_of(xs[5]), 25);
    EXPECT_EQ(top_of(ys[0]), 55);
    EXPECT_EQ(xs[5]->get_bottom() + 10, top_of(ys[0]));
    EXPECT_EQ(left_of(ys[0]), -260);
    // Placing the collapsed Node in its column does not carry its own input along; just the final
    // shift of 35 reaches it, and x stays at 7.
    EXPECT_EQ(hidden->get_position(), QPoint(7, 7) + QPoint(0, -35));  // moved with its parent only

    // The result agrees with the extents measured afresh: nothing overlaps, the gap is 10.
    KARV_OBJECT_EXTENT ex;
    KARV_OBJECT_EXTENT ey;
    x->compute_extent(ex);
    y->compute_extent(ey);
    // The spans that decide are at depth 1: 45 + 10 - 55 = 0. The separation already includes the
    // gap, so 0 means exactly 10 pixels apart and not touching.
    EXPECT_EQ(ex.separation(ey), 10 - 10);
    EXPECT_EQ(ey.m_top_array[1] - ex.m_bottom_array[1], 10);

    // A second layout changes nothing.
    root->layout_inputs();
    EXPECT_EQ(top_of(x), -90);
    EXPECT_EQ(top_of(ys[0]), 55);
}

TEST(Geometry, PositionOrderIsByVerticalCentre)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* root = make_object(level, nullptr, KARV_TYPE_LOGICAL);
    KARV_OBJECT* tall = make_object(level, root, KARV_TYPE_LOGICAL);  // centre 50
    tall->set_position(-130, 0);
    KARV_OBJECT* low = make_node(level, root, "a");  // centre 40, though it starts lower
    low->set_position(-130, 30);
    // Comparing the tops, 30 and 0, would give the opposite order, so this pair tells the two
    // rules apart.
    EXPECT_TRUE(karv_compare_by_position(low, tall));
    EXPECT_FALSE(karv_compare_by_position(tall, low));
    root->sort_children();
    EXPECT_EQ(root->m_inputs, (QList<KARV_OBJECT*>{low, tall}));
}

TEST(Geometry, MovingDraggingDetachingSorting)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* root = make_object(level, nullptr, KARV_TYPE_COMPARISON);
    KARV_OBJECT* a = make_bus(level, root, "a", 1);
    KARV_OBJECT* b = make_bus(level, root, "b", 1);
    root->set_position(0, 0);
    a->set_position(-130, 60);
    b->set_position(-130, 10);
    root->move_by(QPoint(5, 7));
    EXPECT_EQ(a->get_position(), QPoint(-125, 67));
    // The Node inside the Bus was not positioned and started at (0, 0), so its new place shows
    // that the move reaches the whole subtree, not just the direct inputs.
    EXPECT_EQ(a->get_first_child()->get_position(), QPoint(5, 7));
    root->move_up_by(7);
    EXPECT_EQ(b->get_position(), QPoint(-125, 10));
    root->sort_children();  // by vertical centre
    EXPECT_EQ(root->m_inputs, (QList<KARV_OBJECT*>{b, a}));
    // The shift follows the order of m_inputs. After the sort b stands before a and stays at 10,
    // while a goes from 60 to 160.
    root->shift_inputs_down_from(a, 100);
    EXPECT_EQ(top_of(a), 160);
    EXPECT_EQ(top_of(b), 10);
    EXPECT_EQ(a->get_first_child()->get_root(), root);
    EXPECT_EQ(root->get_root(), root);

    // Positions are matched to objects by their index in m_objects, so that list must not change
    // between here and the comparison.
    std::vector<QPoint> before;
    for (KARV_OBJECT* object : level.m_objects) {
        before.push_back(object->get_position());
    }
    root->start_drag(QPoint(50, 50));
    EXPECT_TRUE(a->m_dragged);
    // Each object remembers its own distance from the pointer. For a at (-125, 160) that is (175,
    // -110), and dragging to (60, 40) subtracts it again and gives (-115, 150).
    EXPECT_EQ(a->m_grab_offset, QPoint(50, 50) - a->get_position());
    for (KARV_OBJECT* object : level.m_objects) {
        object->drag_to(QPoint(60, 40));
    }
    for (int i = 0; i < level.m_objects.size(); ++i) {
        EXPECT_EQ(level.m_objects.at(i)->get_position(), before[static_cast<size_t>(i)] + QPoint(10, -10)) << i;
    }

    root->detach(b);  // the first of two
    EXPECT_EQ(b->m_parent, nullptr);
    EXPECT_EQ(root->m_inputs, QList<KARV_OBJECT*>{a});
    // Removing the first of two inputs leaves the first port empty, and the flag records it so
    // that the remaining input still belongs to the second port. Without it, a would look like the
    // first operand.
    EXPECT_EQ(root->m_property.get_parameter(KARV_INT_FIRST_PORT_EMPTY), 1);
    // The variant without an argument starts from the child and must update both sides: the
    // child's parent pointer and the parent's list.
    a->detach();
    EXPECT_EQ(a->m_parent, nullptr);
    EXPECT_TRUE(root->m_inputs.isEmpty());
    EXPECT_EQ(root->get_first_child(), nullptr);
}

}  // namespace
