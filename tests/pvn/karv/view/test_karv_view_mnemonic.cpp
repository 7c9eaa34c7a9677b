// The grid's mnemonic commands: a bus's trigger condition set from a mnemonic table entry,
// and the table-setup and state-machine dialogs run from the window's actions.
#include <QAction>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "data/karv_mnemonic_dlg.h"
#include "glnd_project.h"
#include "nodes/karv_state_machine_dlg.h"
#include "support/karv_view_test_support.h"
#include "wend_tx_signal_set.h"

namespace {
// Plain int copies, so that the braced lists of expected conditions compare directly with the
// vector<int> that members() returns.
constexpr int H = WEND_CTYPE_HIGH;
constexpr int L = WEND_CTYPE_LOW;
constexpr int X = WEND_CTYPE_DONT_CARE;
constexpr int R = WEND_CTYPE_RISING_EDGE;

// Buses made here start with a rising edge on every member, a condition the patterns can be told
// apart from: a bit still at R was not reset, one at X was reset and then not written.
class ViewMnemonicTest : public KARV_VIEW_TEST {
protected:
    // Appends the leaves at the end of the trigger and groups them. The head takes the row of the
    // first leaf and moves the members to first + 1 to first + width; the returned row is the
    // head's.
    int add_bus(const char* prefix, int width, bool lsb_first)
    {
        const int first = trigger->get_node_count();
        for (int i = 0; i < width; ++i) {
            const std::string name = std::string(prefix) + "[" + std::to_string(i) + "]";
            EXPECT_TRUE(trigger->insert_node(name.c_str(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        }
        EXPECT_TRUE(trigger->group_node(first, first + width - 1, false));
        EXPECT_TRUE(trigger->set_node_lsb_to_msb(first, lsb_first));
        // Conditions the reset must clear.
        for (int i = 1; i <= width; ++i) {
            EXPECT_TRUE(manager->set_trigger(first + i, 0, WEND_CTYPE_RISING_EDGE, -1));
        }
        view->resizeEvent(nullptr);
        return first;
    }
    // The members' conditions at level 0, first member first.
    std::vector<int> members(int bus)
    {
        std::vector<int> conditions;
        for (int row = bus + 1; row <= bus + view->get_group_member_count(bus); ++row) {
            conditions.push_back(trigger->get_node_trigger_condition(row, 0));
        }
        return conditions;
    }
    // Stands in for picking a menu entry: the slot is called by name with an action whose data is
    // the pattern. The action lives on this stack frame, so the call has to be direct; the
    // assertion fails if the slot's name or signature changes.
    void apply(const QString& value)
    {
        QAction entry(QStringLiteral("entry"));
        entry.setData(value);
        view->m_context_level = 0;
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_mnemonic", Qt::DirectConnection, Q_ARG(QAction*, &entry)));
    }
    // Compared as a difference, because building the buses may leave steps in the history too.
    int undo_steps() { return manager->get_tx_instance()->get_history().size(); }
};
}  // namespace

TEST_F(ViewMnemonicTest, AnEntrySetsTheMembersInTheBusOwnOrder)
{
    struct CASE {
        const char* value;
        int width;
        bool lsb_first;
        std::vector<int> expected;
    };
    // The last character belongs to the least significant bit. "1X0" on five members gives X X 1 X
    // 0 in a bus with its highest bit first and the mirror image in the other order. A value
    // longer than the bus loses its leading characters: of "10110011" four members get 0011.
    const CASE cases[] = {
        {"1X0", 5, false, {X, X, H, X, L}},
        {"1X0", 5, true, {L, X, H, X, X}},
        {"10110011", 4, false, {L, L, H, H}},
        {"10110011", 4, true, {H, H, L, L}},
        {"1R", 3, false, {X, H, R}},
        // Characters without a condition leave their bit at the reset.
        {"1?0", 3, false, {H, X, L}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.lsb_first ? " lsb" : " msb") << c.width);
        const int bus = add_bus("m", c.width, c.lsb_first);
        select({bus});
        // Created after add_bus and select, so it does not pick up the hints of the setup.
        HINT_RECORDER hints(manager);
        const int steps = undo_steps();
        apply(QString::fromLatin1(c.value));
        EXPECT_EQ(members(bus), c.expected);
        // Reset and bit conditions together count as one undo step.
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(hints.take().back(), 0x20000001u);
        EXPECT_FALSE(hints.any_sender);
    }
}

TEST_F(ViewMnemonicTest, TwoBusesOfDifferentOrderAreTwoStepsAndOneBroadcast)
{
    const int msb = add_bus("a", 5, false);
    add({"plain"});
    // The plain node sits between the two buses, so the command has to pass over a selected row
    // that is no group and still reach the second bus.
    const int plain = trigger->get_node_count() - 1;
    const int lsb = add_bus("b", 5, true);
    ASSERT_TRUE(manager->set_trigger(plain, 0, WEND_CTYPE_HIGH, -1));
    select({msb, plain, lsb});
    HINT_RECORDER hints(manager);
    const int steps = undo_steps();
    apply(QStringLiteral("1X0"));
    EXPECT_EQ(members(msb), (std::vector<int>{X, X, H, X, L}));
    EXPECT_EQ(members(lsb), (std::vector<int>{L, X, H, X, X}));
    // A plain node is no bus: it keeps its condition.
    EXPECT_EQ(trigger->get_node_trigger_condition(plain, 0), H);
    EXPECT_EQ(undo_steps(), steps + 2);
    const HINTS seen = hints.take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x20000001u), 1);
    // One undo takes back the second bus alone, to the rising edges of add_bus. The first bus
    // keeps its pattern, which shows both the separate steps and their order.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_EQ(members(lsb), (std::vector<int>{R, R, R, R, R}));
    EXPECT_EQ(members(msb), (std::vector<int>{X, X, H, X, L}));
}

TEST_F(ViewMnemonicTest, AValueWithoutConditionsOnlyResetsAndStaysQuiet)
{
    const int bus = add_bus("z", 4, false);
    select({bus});
    HINT_RECORDER hints(manager);
    // Z stands for no condition, so the members go from rising edge to don't care by the reset
    // alone, and the hint sent after a written pattern must be absent.
    apply(QStringLiteral("ZZ"));
    EXPECT_EQ(members(bus), (std::vector<int>{X, X, X, X}));
    for (unsigned hint : hints.take()) {
        EXPECT_NE(hint, 0x20000001u);
    }
    // Nothing selected: nothing happens.
    select({});
    apply(QStringLiteral("1111"));
    EXPECT_EQ(members(bus), (std::vector<int>{X, X, X, X}));
}

TEST_F(ViewMnemonicTest, AnEntryWithoutValueIsAnInternalError)
{
    // The death test runs the call in a child process, so the fixture here survives. The text is
    // matched as a regular expression against what the child prints.
    EXPECT_DEATH(apply(QString()), "value.isEmpty");
}

// The dialog commands, reached through the window's actions while the grid has the focus.
class ViewMnemonicDialogTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
        // Sent by hand, so that the view handles gaining the focus without needing an active
        // window.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(view, &focus);
    }
    void TearDown() override
    {
        // The project closes before the base takes the view down, the reverse of the order in
        // SetUp.
        glnd_close_project();
        KARV_VIEW_TEST::TearDown();
    }
    // Triggers the action and cancels the modal dialog it runs; the dialog seen, with
    // inspect run on it first.
    template <class DIALOG>
    QPointer<DIALOG> run(int id, bool* modal, const std::function<void(DIALOG*)>& inspect = {})
    {
        // Clears itself when the dialog is destroyed. A null result therefore means either gone
        // again or not seen at all; callers need the modal flag or inspect to tell the two apart.
        QPointer<DIALOG> seen;
        QTimer timer;
        // Runs inside the dialog's own event loop, while trigger() below is still waiting. Without
        // the reject() here that call would not return and the test would hang.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The cast gives null until a dialog of the wanted type is up; the timer repeats, so
            // the next tick tries again.
            if (auto* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget())) {
                seen = dialog;
                *modal = dialog->isModal() && dialog->parentWidget() == view;
                if (inspect) {
                    inspect(dialog);
                }
                dialog->reject();
            }
        });
        timer.start(10);
        QAction* action = manager->get_action(static_cast<MALQ_ACTION_ENUM>(id));
        // QAction::trigger() does nothing on a disabled action, so the state from the last menu
        // update must not matter.
        action->setEnabled(true);
        action->trigger();
        return seen;
    }
};

TEST_F(ViewMnemonicDialogTest, EachDialogRunsModallyAndIsGoneAfterwards)
{
    bool modal = false;
    bool seen = false;
    QPointer<KARV_MNEMONIC_DLG> tables =
        run<KARV_MNEMONIC_DLG>(355, &modal, [&](KARV_MNEMONIC_DLG*) { seen = true; });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(tables.isNull());
    EXPECT_TRUE(view->findChildren<KARV_MNEMONIC_DLG*>().isEmpty());
    for (int id : {327, 361}) {
        modal = false;
        // Neither of the expected modes, so a dialog that does not open fails the comparison
        // below. The modal flag is cleared each round for the same reason.
        int mode = -1;
        QPointer<KARV_STATE_MACHINE_DLG> machines =
            run<KARV_STATE_MACHINE_DLG>(id, &modal, [&](KARV_STATE_MACHINE_DLG* dialog) { mode = dialog->m_mode; });
        EXPECT_TRUE(modal) << id;
        EXPECT_EQ(mode, id == 327 ? 0 : 1);
        EXPECT_TRUE(machines.isNull()) << id;
        EXPECT_TRUE(view->findChildren<KARV_STATE_MACHINE_DLG*>().isEmpty()) << id;
    }
}
