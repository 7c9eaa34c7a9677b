// The state pane: editors and labels per display mode, the rebuild on 0x10000000, one check
// 500 ms after a burst of broadcasts, and the red status line.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "suite_refusal_quote.h"
#include "trigger/karv_bool_combo_box.h"
#include "support/karv_state_panes_test_support.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_state_widget.h"
#include "pvnq_status_field.h"

namespace {
// Runs the state pane against a live manager and looks at the editors, titles, check timer and
// status line it builds. A change made through the manager or the mode box is broadcast as a bit
// mask, and the pane answers by rebuilding its scroll area's content, by starting its check timer,
// or both. Rebuilds arrive through the event loop, so tests wait for the new editors before
// reading them. For the status line, tests call on_timer() directly and read the error it leaves.
class StatePane : public KARV_STATE_PANES_TEST {
protected:
    void SetUp() override
    {
        KARV_STATE_PANES_TEST::SetUp();
        manager->set_state_display_mode(false);
        manager->set_unified_state_text(QStringLiteral("state ST1:\ngoto Idle;\nstate Idle:\ntrigger;"));
        drain();
        pane = std::make_unique<KARV_STATE_WIDGET>(nullptr, -1, frame.get());
    }
    void TearDown() override
    {
        // The pane was built on the frame and the manager of the base fixture, so it has to go
        // before the base class takes those down.
        pane.reset();
        KARV_STATE_PANES_TEST::TearDown();
    }
    QList<KARV_STATE_TEXT_EDIT*> editors() const
    {
        // The content widget is fetched on every call because a rebuild replaces it; a pointer
        // kept from earlier could be stale.
        return pane->m_scroll_area->widget()->findChildren<KARV_STATE_TEXT_EDIT*>();
    }
    QStringList labels() const
    {
        QStringList texts;
        // State titles are status fields and the other captions are plain labels, so both kinds
        // are gathered in one walk to keep their order. text() gives a title in full even when the
        // pane shows it cut.
        for (QWidget* widget : pane->m_scroll_area->widget()->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                texts.append(label->text());
            } else if (auto* title = qobject_cast<PVNQ_STATUS_FIELD*>(widget)) {
                texts.append(title->text());
            }
        }
        return texts;
    }
    // Counts only hints equal to 0x4000010, the broadcast made by a check, so other traffic does
    // not disturb the result.
    int checks(const HINTS& hints) const { return int(std::count(hints.begin(), hints.end(), 0x4000010u)); }

    std::unique_ptr<KARV_STATE_WIDGET> pane;
};

TEST_F(StatePane, EditorsAndLabelsPerDisplayMode)
{
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(labels(), (QStringList{"Display mode:", "State 1: ST1", "State 2: Idle"}));
    EXPECT_EQ(editors().at(1)->get_state_index(), 1);
    EXPECT_EQ(editors().at(0)->toPlainText().trimmed(), QStringLiteral("goto Idle;"));

    auto* mode = pane->m_scroll_area->widget()->findChild<KARV_BOOL_COMBO_BOX*>();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), QStringLiteral("One window per state"));
    mode->setCurrentIndex(1);
    EXPECT_TRUE(manager->get_state_display_mode());
    // The mode box belongs to the content being replaced, so it is not used again after this wait.
    ASSERT_TRUE(wait_for([&] { return editors().size() == 1; }));
    EXPECT_EQ(labels(), (QStringList{"Display mode:", "All States:"}));
    KARV_STATE_TEXT_EDIT* all = editors().front();
    EXPECT_EQ(all->get_state_index(), -1);
    QString unified;
    manager->get_unified_state_text(&unified);
    EXPECT_EQ(all->toPlainText(), unified);

    // Typing reaches the manager; filling the editor did not.
    all->setPlainText(QStringLiteral("state A:\ntrigger;"));
    EXPECT_EQ(manager->get_state_names(), QStringList{"A"});
}

TEST_F(StatePane, OnlyARebuildHintReplacesTheEditors)
{
    QWidget* before = pane->m_scroll_area->widget();
    // 0x20000001 carries the 0x1 bit but not 0x10000000, so the editors stay. The 0x10000001 sent
    // for the new count has both, and the content is replaced.
    pane->on_update(nullptr, 0x20000001);
    EXPECT_EQ(pane->m_scroll_area->widget(), before);
    manager->set_state_count(3);  // broadcasts 0x10000001
    ASSERT_TRUE(wait_for([&] { return editors().size() == 3; }));
    EXPECT_NE(pane->m_scroll_area->widget(), nullptr);
    EXPECT_EQ(labels().last(), QStringLiteral("State 3: ST3"));
    // The earlier hints left the timer running; it is stopped so that the next check tells only
    // what 0x10000000 alone does.
    pane->m_timer.stop();
    pane->on_update(nullptr, 0x10000000);  // without 0x1: nothing
    EXPECT_FALSE(pane->m_timer.isActive());
}

TEST_F(StatePane, OneCheckHalfASecondAfterABurst)
{
    HINT_RECORDER recorder(manager);
    // Five hints in a row share one timer, which is still pending after the loop, so no check has
    // run yet and just one follows.
    for (int i = 0; i < 5; ++i) {
        pane->on_update(nullptr, 1);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(pane->m_timer.isActive());
    EXPECT_EQ(pane->m_timer.interval(), 500);
    EXPECT_EQ(checks(recorder.hints), 0);
    ASSERT_TRUE(wait_for([&] { return checks(recorder.hints) == 1; }));
    // The check's own broadcast has no 0x1 bit, so it starts no other check.
    QElapsedTimer elapsed;
    elapsed.start();
    // 700 ms is longer than the 500 ms delay, so a check started by the check's own broadcast
    // would show up here.
    while (elapsed.elapsed() < 700) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(checks(recorder.hints), 1);
}

TEST_F(StatePane, TheStatusLineShowsTheErrorAndClears)
{
    manager->set_state_text(1, QStringLiteral("if (f9) trigger;"));
    // Runs the check at once instead of waiting. The faulty text is in the state at index 1, which
    // the message calls State 2, and it stands on the first line below the header.
    pane->on_timer();
    EXPECT_TRUE(pane->m_error.has_error);
    EXPECT_EQ(pane->m_status->text(), QStringLiteral("Unknown name \"f9\" (State 2, line 1)"));
    EXPECT_EQ(pane->m_status->palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::red));

    manager->set_state_text(1, QStringLiteral("trigger;"));
    // Storing a good body does not clear the line by itself here; the next check does.
    pane->on_timer();
    EXPECT_FALSE(pane->m_error.has_error);
    EXPECT_TRUE(pane->m_status->text().isEmpty());
}

// States and names of 120 and 250 characters: each state's title and the check's line show
// their start cut with "...", the whole text in the tool tip, and the pane asks for no more
// room than a small screen has.
TEST_F(StatePane, LongNamesShowWhatFits)
{
    const auto expect_shown = [](PVNQ_STATUS_FIELD* field) {
        const QString shown = field->shown_text();
        // The shown text ends in a single ellipsis character. Without it, the rest must be the
        // beginning of the full text.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && field->text().startsWith(shown.chopped(1))) << shown.toStdString();
        // The tool tip is broken into lines to fit the screen; every character stays.
        EXPECT_EQ(QString(field->toolTip()).remove(QLatin1Char('\n')), field->text());
    };
    for (const int length : {120, 250}) {
        SCOPED_TRACE(length);
        const QString state = QString(length, QLatin1Char('s'));
        const QString flag = QString(length, QLatin1Char('f'));
        // Passing both names in one arg() call fills the two %1 places and %2 together. The flag
        // is not one the manager knows, which is what makes the check fail below.
        manager->set_unified_state_text(QStringLiteral("state ST1:\ngoto %1;\nstate %1:\nif (%2) trigger;").arg(state, flag));
        drain();
        pane = std::make_unique<KARV_STATE_WIDGET>(nullptr, -1, frame.get());
        pane->resize(600, 400);
        pane->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(labels(), (QStringList{"Display mode:", "State 1: ST1", "State 2: " + state}));
        QList<PVNQ_STATUS_FIELD*> titles = pane->m_scroll_area->widget()->findChildren<PVNQ_STATUS_FIELD*>();
        ASSERT_EQ(titles.size(), 2);
        // Only the second title holds the long name; the first reads "State 1: ST1".
        expect_shown(titles.at(1));
        EXPECT_LE(pane->minimumSizeHint().width(), 1024);
        EXPECT_EQ(pane->m_scroll_area->horizontalScrollBar()->maximum(), 0) << "the titles widen the pane";

        pane->on_timer();
        ASSERT_TRUE(pane->m_error.has_error);
        // The checker quotes a name as every refusal quotes a value.
        EXPECT_TRUE(pane->m_status->text().contains(QString::fromStdString(suite_refusal_quote(flag.toStdString()))))
            << pane->m_status->text().toStdString();
        expect_shown(pane->m_status);
        EXPECT_LE(pane->minimumSizeHint().width(), 1024);
    }
}
}  // namespace
