// The example session in a window: the state-based instance's tab holds the diagram, the
// state pane and the resources pane, filled from its flow.
#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "glnd_project.h"
#include "trigger/karv_diagram_widget.h"
#include "window/karv_layout_widget.h"
#include "trigger/karv_resources_widget.h"
#include "trigger/karv_state.h"
#include "trigger/karv_state_list_widget.h"
#include "window/karv_frame_wnd.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_state_widget.h"
#include "trigger/karv_tree_widget.h"
#include "pellow_test_seam.h"
#include "core/karv_msg.h"

namespace {
class StateFlowTab : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        std::string error;
        // A failed assertion here ends SetUp() and the test body is skipped, but TearDown() still
        // runs; the frame is then empty and its reset() does nothing.
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
        frame = std::make_unique<KARV_FRAME_WND>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp(), so the window is gone before the project it
        // was opened on is closed.
        frame.reset();
        glnd_close_project();
        KARV_SETTINGS_TEST::TearDown();
    }
    // The example's state-based instance with its flow tab shown; its longest state editor.
    KARV_STATE_TEXT_EDIT* show_flow_tab()
    {
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // result cannot do.
        EXPECT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
        KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
        QCoreApplication::processEvents();
        layout->get_instance_tab_widget()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QTabWidget* tabs = layout->get_data_setup_tab_widget(1);
        // The null result is passed on for the caller to assert on, as this function cannot end
        // the test itself.
        if (tabs == nullptr) {
            return nullptr;
        }
        tabs->setCurrentIndex(tabs->count() - 1);
        frame->resize(1366, 768);
        frame->show();
        // Keyboard focus only takes effect in the active window, so setFocus() in the test depends
        // on this. The events are then run several times, because handling one may queue others.
        QApplication::setActiveWindow(frame.get());
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        // The flow tab is the last one, and its splitter holds the diagram, the state pane and the
        // resources pane in that order, so index 1 is the state pane.
        auto* state = qobject_cast<KARV_STATE_WIDGET*>(
            qobject_cast<QSplitter*>(tabs->widget(tabs->count() - 1))->widget(1));
        const QList<KARV_STATE_TEXT_EDIT*> edits =
            state->m_scroll_area->widget()->findChildren<KARV_STATE_TEXT_EDIT*>();
        // The one with the most text: a word comes back in it.
        KARV_STATE_TEXT_EDIT* longest = nullptr;
        // On a tie the first editor is kept. With no editors at all the result stays null.
        for (KARV_STATE_TEXT_EDIT* edit : edits) {
            if (longest == nullptr || edit->toPlainText().size() > longest->toPlainText().size()) {
                longest = edit;
            }
        }
        return longest;
    }

    std::unique_ptr<KARV_FRAME_WND> frame;
    // Supplies the answers to message prompts and records which ones came up, so that no prompt
    // waits for a user.
    MSG_TEST_SEAM seam;
};

TEST_F(StateFlowTab, TheExampleShowsItsFlowInTheThreePanes)
{
    ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    QTabWidget* instances = layout->get_instance_tab_widget();
    // The tabs are built on the queued broadcast of the opening.
    QCoreApplication::processEvents();
    ASSERT_EQ(instances->count(), 4);
    instances->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->get_tx_manager()->get_current_instance_index(), 1);
    QTabWidget* tabs = layout->get_data_setup_tab_widget(1);
    ASSERT_NE(tabs, nullptr);
    const int flow_tab = tabs->count() - 1;
    ASSERT_EQ(tabs->tabText(flow_tab), QStringLiteral("State-Based Trigger Flow"));
    auto* splitter = qobject_cast<QSplitter*>(tabs->widget(flow_tab));
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 3);
    auto* diagram = qobject_cast<KARV_DIAGRAM_WIDGET*>(splitter->widget(0));
    auto* state = qobject_cast<KARV_STATE_WIDGET*>(splitter->widget(1));
    auto* resources = qobject_cast<KARV_RESOURCES_WIDGET*>(splitter->widget(2));
    // qobject_cast gives null for a widget of another class, so this one check covers both the
    // kind and the order of the three panes.
    ASSERT_TRUE(diagram && state && resources);

    KARV_STATE_LIST_WIDGET* list = diagram->m_state_list;
    // ST3 stands in row 3 of four, so get_state(2) below is ST2, and row 0 is taken by an entry
    // ahead of the numbered states.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("ST3"));
    // ST1 goes to ST2, ST2 to ST3, and ST3 triggers.
    EXPECT_EQ(list->get_state(2)->successors, QList<KARV_STATE*>{list->get_state(3)});
    EXPECT_TRUE(list->get_state(3)->successors.isEmpty());
    EXPECT_TRUE(list->get_state(3)->reached);
    EXPECT_EQ(resources->m_flag_list->topLevelItem(0)->text(0), QStringLiteral("f1"));
    EXPECT_EQ(resources->m_counter_list->topLevelItem(0)->text(0), QStringLiteral("c1"));
    EXPECT_FALSE(state->m_scroll_area->widget()->findChildren<KARV_STATE_TEXT_EDIT*>().isEmpty());

    // The check of the flow normally waits for the pane's timer. Calling the handler directly
    // gives its result at once, without a delay in the test.
    state->on_timer();
    EXPECT_FALSE(state->m_error.has_error) << state->m_error.message.toStdString();
}

// With the focus in the flow's editor, Select All and Find are the editor's, not the grid's.
TEST_F(StateFlowTab, SelectAllAndFindActOnTheFocusedEditorsText)
{
    KARV_STATE_TEXT_EDIT* edit = show_flow_tab();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QCoreApplication::processEvents();
    // The actions choose their target by the focus, so the rest of the test means nothing unless
    // the editor really has it.
    ASSERT_EQ(frame->focusWidget(), edit);
    KARV_TX_MANAGER* manager = frame->get_tx_manager();

    frame->on_select_all_action();
    const QString text = edit->toPlainText();
    EXPECT_EQ(edit->textCursor().selectionStart(), 0);
    EXPECT_EQ(edit->textCursor().selectionEnd(), text.size());
    // Select All must not have reached the grid as well, so each of its rows is checked to be
    // unselected.
    for (int row = 0; row < manager->get_node_count(-1); ++row) {
        EXPECT_FALSE(manager->get_node_selection_status(row)) << row;
    }

    // A word the text holds twice, found by a plain search of its own.
    QString word;
    // The second search starts behind the end of the first hit, so the two cannot overlap. It is a
    // plain search, so the second hit may lie inside a longer word.
    for (const QString& candidate : text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts)) {
        if (candidate.size() > 1 && text.indexOf(candidate, text.indexOf(candidate) + candidate.size()) >= 0) {
            word = candidate;
            break;
        }
    }
    ASSERT_FALSE(word.isEmpty());
    const int first = text.indexOf(word);
    const int second = text.indexOf(word, first + word.size());
    // Select All has left the whole text selected. Moving to the start drops that selection, so
    // Find begins ahead of the first hit. textCursor() returns a copy, which is why it has to be
    // set back.
    QTextCursor start = edit->textCursor();
    start.movePosition(QTextCursor::Start);
    edit->setTextCursor(start);

    bool asked = false;
    // The Find action opens a modal dialog and does not return until it closes. The answer is
    // therefore queued beforehand and runs inside the dialog's own event loop, where the dialog is
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->setTextValue(word);
            dialog->accept();
        }
    });
    frame->on_find_action();
    EXPECT_TRUE(asked);
    EXPECT_EQ(edit->textCursor().selectionStart(), first);
    EXPECT_EQ(edit->textCursor().selectedText(), word);
    frame->on_find_next_action();
    EXPECT_EQ(edit->textCursor().selectionStart(), second);
    // Past the last one, the editor offers to go on from the start.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    // The word may occur more than twice, so Find Next is repeated until the prompt shows up. The
    // limit of 50 ends the loop if it never does, and the size check below then fails.
    for (int n = 0; n < 50 && seam.get_prompted().empty(); ++n) {
        frame->on_find_next_action();
    }
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].id, YNKARV_END_OF_DOCUMENT_REACHED_ID);
    // After the Yes the same call goes on searching from the start, so the selection is already
    // back on the first hit.
    EXPECT_EQ(edit->textCursor().selectionStart(), first);
}
}  // namespace
