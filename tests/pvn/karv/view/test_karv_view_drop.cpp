// Drag and drop on the grid, through synthetic drag events: where a drop lands, what is
// refused, and what each kind of drop does to the node list.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "core/karv_msg.h"
#include "malq_data_transfer_manager.h"
#include "pellow_test_seam.h"
#include "support/karv_view_test_support.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"

namespace {
// The tests look for this as the last recorded hint, since a drop may send others before it.
constexpr unsigned DROPPED = 0x20000007;

// A second grid of the window whose drags count as its own when asked to.
class OWN_DRAG_VIEW : public KARV_VIEW {
public:
    using KARV_VIEW::KARV_VIEW;
    // The event is not looked at: the flag alone decides, because a synthetic event does not come
    // from a real drag of this grid.
    bool is_own_drag(const QDropEvent*) const override { return own; }
    // Row drags need true. Tests of foreign drags set it to false before they send their first
    // event.
    bool own = true;
};

// Two grids share one manager. The events go to grid, while the results are read from the manager
// or through view, the base class's grid. A drop must therefore change the common node list to be
// seen.
class ViewDropTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        // Built after the base SetUp, because it needs the manager made there.
        grid = std::make_unique<OWN_DRAG_VIEW>(nullptr, manager);
        // The height leaves free space under the few rows of a test, so the point (100, 590) used
        // throughout lies below the last one.
        grid->resize(1400, 600);
    }
    void TearDown() override
    {
        // The grid works on the base class's manager, so it has to go before the base class tears
        // down.
        grid.reset();
        KARV_VIEW_TEST::TearDown();
    }
    std::unique_ptr<QMimeData> rows_drag()
    {
        auto data = std::make_unique<QMimeData>();
        // The format name alone marks a row drag. The payload stays empty, because the rows meant
        // are those selected in the grid.
        data->setData("KARV_NODE_CLIPBOARD_FORMAT", QByteArray());
        return data;
    }
    std::unique_ptr<QMimeData> text_drag(const QString& text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        return data;
    }
    // Sends enter and move at the point; answers whether the move was accepted.
    bool drag_to(KARV_VIEW* target, const QPoint& at, QMimeData* data, Qt::DropAction action = Qt::MoveAction)
    {
        // Copy is offered beside the wanted action, so a move drag offers both.
        QDragEnterEvent enter(at, action | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, action | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // The proposed action is set outright, since the event would otherwise choose one itself
        // from the offered actions and the modifiers.
        move.setDropAction(action);
        QApplication::sendEvent(target, &move);
        // Only the move decides the result, because acceptance depends on the row under the
        // pointer.
        return move.isAccepted();
    }
    // Sends the enter event alone, for tests that ask whether the content of a drag is welcome at
    // all and not where it may land.
    bool enter(KARV_VIEW* target, QMimeData* data, Qt::DropActions actions = Qt::CopyAction)
    {
        QDragEnterEvent event(QPoint(10, 10), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    // Sends no enter or move of its own, so a test first calls drag_to or enter, as a real drag
    // would.
    void drop(KARV_VIEW* target, const QPoint& at, QMimeData* data, Qt::DropAction action)
    {
        QDropEvent event(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Gives a point in the row of a node, whose grid row is node + 3. A dy of zero or more counts
    // down from the top edge and a negative one up from the bottom edge: 3 is just inside the
    // upper band, -2 just inside the lower one.
    QPoint at(int node, int dy)
    {
        int row = -1;
        int column = -1;
        QRect cell;
        EXPECT_TRUE(grid->hit_test(in_cell(node + 3, 2), &row, &column, &cell));
        return QPoint(cell.center().x(), (dy >= 0 ? cell.top() : cell.bottom()) + dy);
    }
    QString name_of(int row)
    {
        QString name;
        manager->get_node(row, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
        return name;
    }

    std::unique_ptr<OWN_DRAG_VIEW> grid;
};
}  // namespace

TEST_F(ViewDropTest, ADropLandsByTheBandOfTheRow)
{
    add({"top|a", "top|b", "top|c"});
    struct CASE {
        const char* what;
        QPoint point;
        int index;
        bool before;
    };
    // The upper band means before the row and the middle means after it. The lower band is given
    // as before the next row, so row 1 yields 2. The last row has no next one, so it yields the
    // row count 3 with before false, the same answer as the space below and the lower header row.
    // The upper header row gives -2.
    const CASE cases[] = {
        {"upper band", at(1, 3), 1, true},
        {"middle", at(1, 10), 1, false},
        {"lower band", at(1, -2), 2, true},
        {"lower band of the last row", at(2, -2), 3, false},
        {"below the last row", QPoint(100, 590), 3, false},
        {"upper header row", in_cell(1, 2), -2, false},
        {"lower header row", in_cell(2, 2), 3, false},
    };
    for (const CASE& c : cases) {
        // Preset to the opposite of the expected answer, so the check fails if drop_row_at does
        // not write it.
        bool before = !c.before;
        EXPECT_EQ(grid->drop_row_at(c.point, &before), c.index) << c.what;
        EXPECT_EQ(before, c.before) << c.what;
    }
}

TEST_F(ViewDropTest, RowDragsAreRefusedOnTheSelectionAndInsideAPlugInBus)
{
    add({"top|a", "top|b0", "top|b1", "top|c", "top|d"});
    group(1, 2);  // rows: a, bus, b0, b1, c, d
    auto data = rows_drag();
    // Row 4 is top|c, which lies outside the bus.
    select({4});
    EXPECT_TRUE(drag_to(grid.get(), at(0, 10), data.get()));
    EXPECT_TRUE(grid->m_drop_accepted);
    EXPECT_EQ(grid->m_drop_row, 0);
    // Onto the selected row itself.
    EXPECT_FALSE(drag_to(grid.get(), at(4, 10), data.get()));
    // A refused move also clears the mark left by the accepted one before it.
    EXPECT_EQ(grid->m_drop_row, -1);
    EXPECT_FALSE(grid->m_drop_before);
    // Into a bus made by a plug-in.
    ASSERT_TRUE(manager->set_node_group_display_type(1, WEND_GTYPE_PLUGIN));
    // Row 2 is the first member of the bus.
    EXPECT_FALSE(drag_to(grid.get(), at(2, 10), data.get()));
    EXPECT_EQ(grid->m_drop_row, -1);
    // The same point is accepted once the bus is shown as hex, so the refusal came from the
    // plug-in type and not from the row.
    ASSERT_TRUE(manager->set_node_group_display_type(1, WEND_GTYPE_HEX));
    EXPECT_TRUE(drag_to(grid.get(), at(2, 10), data.get()));
    // Past the end of the list nothing counts as selected or as a member.
    EXPECT_TRUE(drag_to(grid.get(), QPoint(100, 590), data.get()));
    // The rows are 0 to 5, so 6 is the place after the last one.
    EXPECT_EQ(grid->m_drop_row, 6);
}

TEST_F(ViewDropTest, AMoveOntoTheLastMemberJoinsTheBus)
{
    add({"top|a", "top|b0", "top|b1", "top|c"});
    group(1, 2);  // rows: a, bus, b0, b1, c
    HINT_RECORDER hints(manager);
    auto data = rows_drag();
    select({0});
    // Row 3 is b1, the last member, and dy 10 is its middle, which means after it.
    ASSERT_TRUE(drag_to(grid.get(), at(3, 10), data.get()));
    drop(grid.get(), at(3, 10), data.get(), Qt::MoveAction);
    // Taking a out of row 0 moves the bus and its members up by one, to rows 0 to 2, so a comes to
    // stand at row 3 with c after it.
    EXPECT_EQ(name_of(3), QStringLiteral("top|a"));
    // Starts as another type than the expected one, so the check needs get_node to fill it in.
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    manager->get_node(3, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
    EXPECT_EQ(type, WEND_NTYPE_LAST_MEMBER);
    EXPECT_TRUE(selected().empty());
    // The drop ends the drag, so its target mark is cleared.
    EXPECT_EQ(grid->m_drop_row, -1);
    EXPECT_EQ(hints.hints.back(), DROPPED);
}

TEST_F(ViewDropTest, AMoveBelowTheLastRowAppends)
{
    add({"top|a", "top|b", "top|c"});
    auto data = rows_drag();
    select({0});
    ASSERT_TRUE(drag_to(grid.get(), QPoint(100, 590), data.get()));
    drop(grid.get(), QPoint(100, 590), data.get(), Qt::MoveAction);
    EXPECT_EQ(name_of(2), QStringLiteral("top|a"));
    // The count is unchanged, so the row was moved and not doubled.
    EXPECT_EQ(view->get_node_row_count(), 3);
}

// However many rows one drag moves or copies, from wherever to wherever, it is one step of
// Undo: one Undo puts every row back, one Redo does the drag again.
TEST_F(ViewDropTest, ADragOfSeveralRowsIsOneStepOfUndo)
{
    add({"top|a", "top|b", "top|c", "top|d", "top|e"});
    const QStringList start{"top|a", "top|b", "top|c", "top|d", "top|e"};
    struct CASE {
        const char* what;
        std::vector<int> rows;
        int onto;  // the row dropped on (its upper band: before it, dy 3; its middle: after it, dy 10); -1: below the last
        int dy;
        Qt::DropAction action;
        QStringList after;
    };
    // The dragged rows keep their order among themselves and close up, even when they were apart.
    // Rows 0 and 4 dropped after row 2 give b, c, a, e, d: a and e now stand together behind c. A
    // copy leaves the sources in place and appends the doubles.
    const CASE cases[] = {
        {"two apart before the first", {1, 3}, 0, 3, Qt::MoveAction, {"top|b", "top|d", "top|a", "top|c", "top|e"}},
        {"three below the last", {0, 1, 3}, -1, 0, Qt::MoveAction, {"top|c", "top|e", "top|a", "top|b", "top|d"}},
        {"the first and the last into the middle", {0, 4}, 2, 10, Qt::MoveAction,
         {"top|b", "top|c", "top|a", "top|e", "top|d"}},
        {"two copied below the last", {1, 2}, -1, 0, Qt::CopyAction,
         {"top|a", "top|b", "top|c", "top|d", "top|e", "top|b", "top|c"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        auto order = [this] {
            QStringList names;
            for (int row = 0; row < view->get_node_row_count(); ++row) {
                names << name_of(row);
            }
            return names;
        };
        // Each case ends with an undo, so the next one must find the starting order again.
        ASSERT_EQ(order(), start);
        WEND_TX_INSTANCE* instance = manager->get_tx_instance();
        // Counts the distinct step numbers among the finished edits. Edits that share a number
        // count once, just as one undo takes them back together.
        auto done = [instance] {
            std::set<uint64_t> steps;
            instance->get_history().collect_done(&steps);
            return steps.size();
        };
        // Adding the rows may have left steps of its own, so the drag is measured as a difference.
        const size_t steps = done();
        auto data = rows_drag();
        select(c.rows);
        const QPoint point = c.onto < 0 ? QPoint(100, 590) : at(c.onto, c.dy);
        ASSERT_TRUE(drag_to(grid.get(), point, data.get(), c.action));
        drop(grid.get(), point, data.get(), c.action);
        EXPECT_EQ(order(), c.after);
        EXPECT_EQ(done(), steps + 1) << "one drag is not one step";
        EXPECT_TRUE(frame->isWindowModified());
        ASSERT_TRUE(instance->undo());
        EXPECT_EQ(order(), start);
        ASSERT_TRUE(instance->redo());
        EXPECT_EQ(order(), c.after);
        // Leaves the list as it was for the next case.
        ASSERT_TRUE(instance->undo());
    }
}

TEST_F(ViewDropTest, ACopyDuplicatesTheSelection)
{
    add({"top|a", "top|b"});
    HINT_RECORDER hints(manager);
    auto data = rows_drag();
    select({0});
    ASSERT_TRUE(drag_to(grid.get(), QPoint(100, 590), data.get(), Qt::CopyAction));
    drop(grid.get(), QPoint(100, 590), data.get(), Qt::CopyAction);
    // Two rows have become three: the source stays and its double is added.
    EXPECT_EQ(view->get_node_row_count(), 3);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(hints.hints.back(), DROPPED);
}

TEST_F(ViewDropTest, ForeignDragsAreRefusedInTheseCases)
{
    grid->own = false;
    auto text = text_drag(QStringLiteral("top|a"));
    // The plain text drag is accepted first, so that the later refusals of the same data come from
    // the offered actions or the lock mode.
    EXPECT_TRUE(enter(grid.get(), text.get()));
    // Only this grid's own drag means its selection: another window's is no row drag.
    auto rows = rows_drag();
    EXPECT_FALSE(enter(grid.get(), rows.get()));
    auto nothing = std::make_unique<QMimeData>();
    nothing->setData("application/x-other", "x");
    EXPECT_FALSE(enter(grid.get(), nothing.get()));
    // Text is welcome, but a drag that offers no action has nothing to accept.
    EXPECT_FALSE(enter(grid.get(), text.get(), Qt::IgnoreAction));
    // The incremental and trigger lock modes each refuse new nodes, while KARV_LOCK_MODE_ALL lets
    // them in again.
    manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false);
    EXPECT_FALSE(enter(grid.get(), text.get()));
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    EXPECT_FALSE(enter(grid.get(), text.get()));
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    EXPECT_TRUE(enter(grid.get(), text.get()));
}

TEST_F(ViewDropTest, AForeignDragSwitchesToTheSetupTabAtEnter)
{
    grid->own = false;
    QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    // Leaves the setup tab, so that the enter has a switch to make; the assertion below confirms
    // it.
    tabs->setCurrentIndex(0);
    ASSERT_FALSE(manager->is_setup_mode());
    HINT_RECORDER hints(manager);
    auto text = text_drag(QStringLiteral("top|a"));
    EXPECT_TRUE(enter(grid.get(), text.get()));
    // The enter alone switches the tab. No move or drop has been sent yet.
    EXPECT_EQ(manager->get_tx_instance()->get_position_data("active tab"), 1);
    // The whole list is compared, so the switch must send this one hint and nothing else.
    EXPECT_EQ(hints.hints, HINTS({0x20000041}));
}

TEST_F(ViewDropTest, ALinkFromAnotherProgramIsTakenAsACopy)
{
    grid->own = false;
    auto text = text_drag(QStringLiteral("top|a"));
    // Built by hand because enter() has no way to propose an action, and the link has to be both
    // offered and proposed here.
    QDragEnterEvent event(QPoint(10, 10), Qt::LinkAction | Qt::CopyAction, text.get(), Qt::LeftButton,
                          Qt::NoModifier);
    event.setDropAction(Qt::LinkAction);
    QApplication::sendEvent(grid.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    // The view answers with copy, so the source program is told that its data is copied and not
    // linked.
    EXPECT_EQ(event.dropAction(), Qt::CopyAction);
    // A drop that offers nothing but a link still inserts: no broken invariant.
    drop(grid.get(), QPoint(100, 590), text.get(), Qt::LinkAction);
    EXPECT_EQ(view->get_node_row_count(), 1);
}

TEST_F(ViewDropTest, ATextDropInsertsEachName)
{
    grid->own = false;
    add({"top|a"});
    select({0});
    HINT_RECORDER hints(manager);
    // Two blanks between the names and a newline at the end: runs of white space separate names
    // and give no empty ones.
    auto text = text_drag(QStringLiteral("top|x  top|y\n"));
    ASSERT_TRUE(enter(grid.get(), text.get()));
    drop(grid.get(), QPoint(100, 590), text.get(), Qt::CopyAction);
    // The row that was there plus two new ones. They follow it in the order of the text.
    ASSERT_EQ(view->get_node_row_count(), 3);
    EXPECT_EQ(name_of(1), QStringLiteral("top|x"));
    EXPECT_EQ(name_of(2), QStringLiteral("top|y"));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(hints.hints.back(), DROPPED);
}

TEST_F(ViewDropTest, ANodeFinderDropInsertsItsList)
{
    grid->own = false;
    MALQ_INSTANCE_NAME_LIST list;
    list << MALQ_INSTANCE_NAME(QStringLiteral("top|p")) << MALQ_INSTANCE_NAME(QStringLiteral("top|q"));
    QMimeData data;
    // The list is written into the MIME data by the transfer manager, so the drop is tested on the
    // format the node finder uses and not on plain text.
    MALQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(&data, list);
    HINT_RECORDER hints(manager);
    ASSERT_TRUE(enter(grid.get(), &data));
    drop(grid.get(), QPoint(100, 590), &data, Qt::CopyAction);
    ASSERT_EQ(view->get_node_row_count(), 2);
    EXPECT_EQ(name_of(0), QStringLiteral("top|p"));
    EXPECT_EQ(hints.hints.back(), DROPPED);
}

// A drop past the instance's node limit fills it, and the user hears how many names were
// left out and why, beside the limit's own box.
TEST_F(ViewDropTest, ADropPastTheNodeLimitSaysHowManyNamesWereLeftOut)
{
    grid->own = false;
    // Must exist before the drop, so that the prompts and messages it causes are recorded.
    MSG_TEST_SEAM seam;
    QStringList names;
    // Four times the limit of 4096, so 16384 - 4096 = 12288 names cannot go in.
    for (int i = 0; i < 16384; ++i) {
        names << QStringLiteral("top|n%1").arg(i);
    }
    auto text = text_drag(names.join('\n'));
    ASSERT_TRUE(enter(grid.get(), text.get()));
    drop(grid.get(), QPoint(100, 590), text.get(), Qt::CopyAction);
    EXPECT_EQ(manager->get_trigger_nodes(-1)->get_node_count(), 4096);
    // The limit is prompted once for the whole drop, not once for each name left out.
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{OKARV_LIMIT_PASSED_ID}));
    std::vector<std::string> posted;
    for (const MSG_RECORD& record : seam.get_posted()) {
        // Other messages may be posted as well, so only those with this identifier are compared;
        // there must be exactly one.
        if (record.identifier == "WKARV_NODES_LEFT_OUT") {
            posted.push_back(record.text);
        }
    }
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "12288 of the 16384 nodes were not inserted: a Lumascope instance holds at most 4096 nodes"}));
}

// However many names one drop brings, the modified mark is broadcast once; the window is
// marked, both lists hold every new row in order (a name the list has, or that the drop
// repeats, once), and one undo takes the whole drop back.
TEST_F(ViewDropTest, ADropOfManyNamesBroadcastsTheModifiedMarkOnce)
{
    grid->own = false;
    constexpr int N = 40;
    // The stem keeps the names of the two cases apart, as in top|t_0 and top|f_0.
    auto names = [](const char* stem) {
        QStringList out;
        for (int i = 0; i < N; ++i) {
            out << QStringLiteral("top|%1_%2").arg(QLatin1String(stem)).arg(i);
        }
        return out;
    };
    struct CASE {
        const char* what;
        QStringList names;
        // Each case packs the names in its own form and adds two that must not give new rows:
        // top|a, which the list already has, and a repeat of one of its own names.
        std::function<std::unique_ptr<QMimeData>(const QStringList&)> data;
    };
    const CASE cases[] = {
        {"text", names("t"),
         [this](const QStringList& list) {
             return text_drag(list.join('\n') + QStringLiteral("\ntop|a\n") + list.first());
         }},
        {"node finder list", names("f"),
         [](const QStringList& list) {
             MALQ_INSTANCE_NAME_LIST elements;
             for (const QString& name : list + QStringList{QStringLiteral("top|a"), list.last()}) {
                 elements << MALQ_INSTANCE_NAME(name);
             }
             auto data = std::make_unique<QMimeData>();
             MALQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(data.get(), elements);
             return data;
         }},
    };
    add({"top|a"});
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Both marks are cleared for each case. Otherwise the second would start out modified by
        // the first, and the drop would have no change to announce.
        manager->get_session()->set_modified(false);
        manager->set_modified_flag(false);
        // Made after the marks are cleared, so hints from clearing them are not counted.
        HINT_RECORDER hints(manager);
        auto data = c.data(c.names);
        ASSERT_TRUE(enter(grid.get(), data.get()));
        drop(grid.get(), QPoint(100, 590), data.get(), Qt::CopyAction);
        EXPECT_EQ(std::count(hints.hints.begin(), hints.hints.end(), 0x80000020u), 1);
        EXPECT_EQ(hints.hints.back(), DROPPED);
        EXPECT_TRUE(frame->isWindowModified());
        QCoreApplication::processEvents();  // the panes take their queued updates
        // 42 names were dropped, but top|a and the repeated one add nothing, so 1 + 40 rows
        // remain.
        ASSERT_EQ(view->get_node_row_count(), 1 + N);
        ASSERT_EQ(manager->get_signals()->get_node_count(), 1 + N);
        for (int i = 0; i < N; ++i) {
            EXPECT_EQ(name_of(1 + i), c.names[i]);
            // The signal list gets the same names at the same places as the trigger grid.
            EXPECT_EQ(QString::fromLocal8Bit(manager->get_signals()->get_node_name(1 + i)), c.names[i]);
        }
        // One undo empties both lists of the 40 new names and leaves top|a for the next case.
        ASSERT_TRUE(manager->get_tx_instance()->undo());
        EXPECT_EQ(view->get_node_row_count(), 1);
        EXPECT_EQ(manager->get_signals()->get_node_count(), 1);
        EXPECT_EQ(name_of(0), QStringLiteral("top|a"));
    }
}
