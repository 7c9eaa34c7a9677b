// The state diagram: curve geometry, the goto scan, rows, reachability, the current state
// and when the state count may change.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "trigger/karv_diagram_widget.h"
#include "trigger/karv_int_combo_box.h"
#include "trigger/karv_state.h"
#include "trigger/karv_state_list_widget.h"
#include "support/karv_state_panes_test_support.h"
#include "trigger/karv_state_widget.h"
#include "wend_data_log.h"
#include "wend_data_trigger.h"
#include "wend_tx_trigger.h"

namespace {
// Checks the state diagram from its parts up to the whole widget. Free functions come first: the
// arc and arrow between two state boxes, the scan that turns goto statements into state indexes,
// and the walk that marks reachable states. The fixture tests then feed a flow text through the
// manager and look at the rows, links and marks the widget builds from it. Row 0 is the Start
// entry, so the state with zero-based index n sits in row n + 1. Some changes reach the rows
// later, and those tests wait for them.
TEST(StateCurve, DownOnTheRightUpOnTheLeftAndALoopBelow)
{
    // The boxes of two neighbouring rows, each 60 by 50: a box is inset 5 at the sides and 15 at
    // top and bottom, so the row at y 50 gives (5, 65, 50, 20).
    const QRect first(5, 15, 50, 20);
    const QRect second(5, 65, 50, 20);
    struct CASE {
        const char* name;
        QRect box, target;
        QRect rect;
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at -90 degrees, a span of +180 draws the right half and -180 the left half;
        // from 0, a span of -180 draws the lower half.
        int start, span;
        // The first point is the tip, lying where the arc ends. For \"down\" the rect runs from x
        // 41 to 79 and ends at y 68, so the tip is at its bottom middle, (60, 68).
        QPolygon arrow;
    } cases[] = {
        {"down", first, second, QRect(QPoint(41, 30), QPoint(79, 68)), -90 * 16, 180 * 16,
         QPolygon({QPoint(60, 68), QPoint(65, 66), QPoint(65, 72)})},
        {"up", second, first, QRect(QPoint(-20, 30), QPoint(18, 68)), -90 * 16, -180 * 16,
         QPolygon({QPoint(-1, 30), QPoint(-6, 27), QPoint(-6, 33)})},
        {"itself", first, first, QRect(QPoint(11, 20), QPoint(48, 59)), 0, -180 * 16,
         QPolygon({QPoint(11, 39), QPoint(8, 44), QPoint(14, 44)})},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const KARV_STATE_CURVE curve = karv_state_curve(c.box, c.target);
        EXPECT_EQ(curve.rect, c.rect);
        EXPECT_EQ(curve.start_angle, c.start);
        EXPECT_EQ(curve.span_angle, c.span);
        EXPECT_EQ(curve.arrow, c.arrow);
    }
    EXPECT_EQ(karv_state_box(QRect(0, 50, 60, 50)), QRect(5, 65, 50, 20));
}

TEST(StateGotos, TheWordAfterEachGotoNamesAState)
{
    const QStringList names{"ST1", "ST2", "ST3"};
    const QStringList bodies{
        "if (f1) goto ST2;else goto   ST1;",
        "goto nowhere; goto ST3;goto ST3;",
        "trigger; goto",
        // Only a whole word "goto", and the next word after any white space and semicolons.
        "agoto ST1; gotoST2;\ngoto\n\t;ST3;goto goto ST2",
    };
    // One list per body, holding state indexes in text order. Unknown names are dropped but
    // repeats stay, hence {2, 2}. In \"goto goto ST2\" the first goto is followed by the word
    // \"goto\", which is no state, and the second yields 1.
    const QVector<QVector<int>> expected{{1, 0}, {2, 2}, {}, {2, 1}};
    EXPECT_EQ(karv_scan_gotos(bodies, names), expected);
}

TEST(StateReach, AWalkStopsAtReachedStates)
{
    KARV_STATE a, b, c, d;
    a.successors = {&b};
    // b leads to itself and c leads back to a, so a walk that did not stop at reached states would
    // never end.
    b.successors = {&c, &b};
    c.successors = {&a};
    karv_mark_reached(&a);
    EXPECT_TRUE(a.reached && b.reached && c.reached);
    EXPECT_FALSE(d.reached);
}

class Diagram : public KARV_STATE_PANES_TEST {
protected:
    void SetUp() override
    {
        KARV_STATE_PANES_TEST::SetUp();
        // ST1 leads to ST2, which has no goto, and nothing leads to ST3. That leaves ST3 as the
        // one unreachable state.
        manager->set_unified_state_text(
            QStringLiteral("state ST1:\ngoto ST2;\nstate ST2:\ntrigger;\nstate ST3:\ngoto ST1;"));
        drain();
        diagram = std::make_unique<KARV_DIAGRAM_WIDGET>(nullptr, -1, frame.get());
    }
    void TearDown() override
    {
        // The widget was built on the frame, so it is destroyed before the base fixture is torn
        // down.
        diagram.reset();
        KARV_STATE_PANES_TEST::TearDown();
    }
    KARV_STATE* state(int row) { return diagram->m_state_list->get_state(row); }

    std::unique_ptr<KARV_DIAGRAM_WIDGET> diagram;
};

TEST_F(Diagram, TheWheelOverTheStateCountWithoutFocusChangesNothing)
{
    karv_wheel_down(diagram->m_state_count_combo);
    EXPECT_EQ(manager->get_state_count(), 3);
    EXPECT_EQ(diagram->m_state_count_combo->currentText(), QStringLiteral("3"));
}

TEST_F(Diagram, RowsNamesAndReachability)
{
    KARV_STATE_LIST_WIDGET* list = diagram->m_state_list;
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Start"));
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("ST3"));
    EXPECT_EQ(list->item(1)->sizeHint(), QSize(60, 50));
    EXPECT_EQ(diagram->m_state_count_combo->currentText(), QStringLiteral("3"));
    // Start has no text of its own; its single successor is the first state. The goto targets of
    // the other rows are likewise pointers to the states held by the list.
    EXPECT_EQ(state(0)->successors, QList<KARV_STATE*>{state(1)});
    EXPECT_EQ(state(1)->successors, QList<KARV_STATE*>{state(2)});
    EXPECT_EQ(state(3)->successors, QList<KARV_STATE*>{state(1)});
    EXPECT_TRUE(state(0)->reached && state(1)->reached && state(2)->reached);
    EXPECT_FALSE(state(3)->reached);
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).value<KARV_STATE*>(), state(2));

    // A later edit re-scans without new rows.
    manager->set_state_text(1, QStringLiteral("goto ST3;"));
    ASSERT_TRUE(wait_for([&] { return state(3)->reached; }));
    EXPECT_EQ(list->count(), 4);
    // The painting runs over both passes.
    diagram->resize(354, 400);
    EXPECT_FALSE(diagram->grab().isNull());
}

TEST_F(Diagram, TheCurrentStateFrameAndField)
{
    // With no log to read a state from, Start counts as the current state and the field stays
    // empty.
    EXPECT_TRUE(state(0)->current);
    EXPECT_FALSE(state(2)->current);
    EXPECT_TRUE(diagram->m_current_state->text().isEmpty());
    EXPECT_TRUE(diagram->m_current_state->isReadOnly());

    WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log("log_1");
    // The log counts states from zero: value 1 is shown as \"State 2\" and marks row 2, because
    // Start takes row 0.
    log->set_state_value(1);
    manager->set_instance(0);
    diagram->on_update(nullptr, 1);
    EXPECT_EQ(diagram->m_current_state->text(), QStringLiteral("State 2: ST2"));
    EXPECT_FALSE(state(0)->current);
    EXPECT_TRUE(state(2)->current);
}

TEST_F(Diagram, TheCountRebuildsTheRowsAndStaysForLongFlows)
{
    diagram->m_state_count_combo->set_current_count(5);
    EXPECT_EQ(manager->get_state_count(), 5);
    // The manager has the new count at once, but the rows follow later. Six rows are Start and
    // five states.
    ASSERT_TRUE(wait_for([&] { return diagram->m_state_list->count() == 6; }));

    QString flow;
    for (int i = 1; i <= 22; ++i) {
        flow += QStringLiteral("state S%1:\ntrigger;\n").arg(i);
    }
    manager->set_unified_state_text(flow);
    ASSERT_TRUE(wait_for([&] { return diagram->m_state_list->count() == 23; }));
    // The rows follow the flow to 22 states plus Start, while the combo keeps the last count it
    // showed.
    EXPECT_EQ(diagram->m_state_count_combo->currentText(), QStringLiteral("5"));
    EXPECT_EQ(diagram->m_state_list->item(22)->text(), QStringLiteral("S22"));
}

TEST_F(Diagram, TheCountIsDisabledWhileAcquiringLockedOrInThePowerUpView)
{
    struct CASE {
        const char* name;
        // An ASSERT inside one of these lambdas leaves just the lambda, so the loop would still go
        // on to its own checks.
        std::function<void()> set;
        std::function<void()> reset;
    };
    const CASE cases[] = {
        {"acquiring", [&] { manager->set_instance_acq_state(0, 0x10000); },
         [&] { manager->set_instance_acq_state(0, 0); }},
        {"locked", [&] { manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false); },
         [&] { manager->set_lock_mode(KARV_LOCK_MODE_ALL, false); }},
        {"power-up view", [&] { ASSERT_TRUE(manager->enable_powerup_trigger(0, true)); },
         [&] { manager->enable_powerup_trigger(0, false); }},
    };
    EXPECT_TRUE(diagram->m_state_count_combo->isEnabled());
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        diagram->on_update(nullptr, 1);
        EXPECT_FALSE(diagram->m_state_count_combo->isEnabled());
        // Each condition is undone before the next, so the combo's disabled state in a case can be
        // traced to that case alone.
        c.reset();
        diagram->on_update(nullptr, 1);
        EXPECT_TRUE(diagram->m_state_count_combo->isEnabled());
    }
}
}  // namespace

namespace {
class BareSession : public KARV_SETTINGS_TEST {};

// A session made without the editor's tree objects has no flow object: the panes show
// the defaults instead of stopping.
TEST_F(BareSession, ThePanesShowTheDefaultsWithoutAFlowObject)
{
    // Declared before the panes, so it is destroyed after the diagram and the state pane that
    // point to it.
    KARV_FRAME_WND frame;
    open_new_session(frame.get_tx_manager());
    KARV_DIAGRAM_WIDGET diagram(nullptr, -1, &frame);
    ASSERT_EQ(diagram.m_state_list->count(), 2);
    EXPECT_EQ(diagram.m_state_list->item(1)->text(), QStringLiteral("ST1"));
    EXPECT_TRUE(diagram.m_state_list->get_state(1)->reached);
    KARV_STATE_WIDGET pane(nullptr, -1, &frame);
    // Runs the timer's work directly instead of waiting for it; with no flow to check, no error
    // may be recorded.
    pane.on_timer();
    EXPECT_FALSE(pane.m_error.has_error);
}
}  // namespace
