// A page keeps what it showed when the user looks away and back, and every pane shows the
// shown instance's own data however the shown instance changes: the example's window driven
// as a user drives it, each pane read against the session.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeView>
#include <QtTest/QTest>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_enum.h"
#include "malq_action.h"
#include "core/karv_line_edit.h"
#include "core/karv_tx_manager.h"
#include "data/karv_log_widget.h"
#include "malq_message_box.h"
#include "rilt_menu.h"
#include "rilt_qmenu.h"
#include "nodes/karv_config_widget.h"
#include "nodes/karv_hierarchy_widget.h"
#include "pellow_test_seam.h"
#include "pvnq_name_list.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_state_widget.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wend_data_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"

namespace {
// The title is matched whole by show_page_tab, so it has to equal the page tab's text character
// for character.
const char* const STATE_FLOW_TITLE = "State-Based Trigger Flow";

// Drives one window on the example session. The helpers act as a user would (tabs, rows, page
// tabs) and settle the event queue before returning, and the tests then compare panes with the
// session. Pages can be made anew when the shown instance changes, so a pane or editor pointer is
// good for one page only and is looked up again after each switch; manager, layout, tabs and pane
// are kept for the whole test.
class PageHeldState : public KARV_SETTINGS_TEST {
public:
    // The hook is replaced before the window is opened, so the opening already runs under the
    // silent one, and it is saved before the first assertion, because TearDown runs and restores
    // it even when an assertion here ends SetUp early.
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        frame = karv_open_standalone_window(EXAMPLE_SESSION, 1200, 760);
        ASSERT_NE(frame, nullptr);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
        tabs = layout->get_instance_tab_widget();
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_GE(tabs->count(), 4) << "the example's four instances";
    }
    // The window goes first, while the silent hook and the base class's settings are still in
    // force; then both are taken back in the reverse order of SetUp. After the reset the raw
    // pointers to the manager, layout, tabs and pane must not be used.
    void TearDown() override
    {
        frame.reset();
        malq_set_message_box_hook(previous_hook);
        KARV_SETTINGS_TEST::TearDown();
    }
    WEND_TX_SESSION* session() const { return manager->get_session(); }
    // Finds an instance's index in the session by its present name, passing over power-up views,
    // and gives -1 when none has it. Indexes move when instances are added or deleted, so callers
    // ask again each time; some use the -1 itself to learn that a rename or a deletion has
    // happened.
    int index_of(const char* name) const
    {
        for (int i = 0; i < session()->get_num_instances(); ++i) {
            // With a std::string on one side the comparison is of the characters, not of two
            // pointers.
            if (!session()->is_power_up_view(i) && name == std::string(session()->get_instance_at(i, false)->get_name())) {
                return i;
            }
        }
        return -1;
    }
    // Gives a position among the tabs, which need not be the session index that index_of gives. A
    // missing name is recorded as a non-fatal failure, since a function that returns a value
    // cannot use the ASSERT macros, and the caller receives -1.
    int tab_of(const char* name) const
    {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab) == QLatin1String(name)) {
                return tab;
            }
        }
        ADD_FAILURE() << "no tab " << name;
        return -1;
    }
    // Searches below the current instance tab alone, so a pane of the same type on another
    // instance's page is never returned. It also finds a pane on a page tab that is not in front.
    // The result is null without a current page or without such a pane on it.
    template <class PANE>
    PANE* shown_pane() const
    {
        return tabs->currentWidget() ? tabs->currentWidget()->findChild<PANE*>() : nullptr;
    }
    QTabWidget* page_tabs() const { return layout->get_data_setup_tab_widget(-1); }
    // Sends a press and a release to the middle of the tab, so the switch goes through the bar's
    // own mouse handling rather than through setCurrentIndex, then lets the queued work finish
    // before the caller reads a pane.
    void click_tab(QTabBar* bar, int tab)
    {
        const QPoint at = bar->tabRect(tab).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // The buttons argument is the state after the event: the left button is still held in the
        // press and no longer in the release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        karv_settle();
    }
    // A tab of the shown page by its title, clicked.
    void show_page_tab(const QString& title)
    {
        QTabWidget* page = page_tabs();
        ASSERT_NE(page, nullptr);
        for (int tab = 0; tab < page->count(); ++tab) {
            if (page->tabText(tab) == title) {
                click_tab(page->tabBar(), tab);
                return;
            }
        }
        // A fatal failure in a helper ends the helper and not the test, so a test that must stop
        // at it asks HasFatalFailure afterwards, as the loops over paths do.
        FAIL() << "no tab " << title.toStdString() << " on the shown page";
    }
    // Matches the index stored in the row's first column rather than the row number, so the order
    // of the rows does not matter. Gives null when no row carries the index.
    QStandardItem* row_of(int instance) const
    {
        QStandardItemModel* model = pane->get_model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == instance) {
                return model->item(r, 0);
            }
        }
        return nullptr;
    }
    // Hands the row's index straight to the pane's double-click handler, so no mouse event and no
    // scrolled position of the table is involved.
    void double_click_row(const char* name)
    {
        QStandardItem* row = row_of(index_of(name));
        ASSERT_NE(row, nullptr) << "no row of " << name;
        pane->on_double_clicked(row->index());
        karv_settle();
    }
    // Setting the item's text changes the model as an edit in the cell does. The row is found by
    // the old name, so from must be the name at the moment of the call; afterwards index_of and
    // tab_of know the instance by its new name alone.
    void rename(const char* from, const char* to)
    {
        QStandardItem* row = row_of(index_of(from));
        ASSERT_NE(row, nullptr) << "no row of " << from;
        row->setText(QString::fromLatin1(to));
        karv_settle();
    }
    // Deletes through the pane: the row is selected first because the delete handler takes no
    // instance as an argument. The name may point into the session's own instance, so it is not
    // read again once the deletion has run.
    void delete_instance(const char* name)
    {
        QStandardItem* row = row_of(index_of(name));
        ASSERT_NE(row, nullptr) << "no row of " << name;
        pane->get_table()->selectionModel()->select(row->index(),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The answer has to be in place before the handler runs, as the question comes up inside
        // that call. The clear after it drops an answer that was not used, which could otherwise
        // be given to a later question.
        seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
        pane->on_instance_delete();
        karv_settle();
        seam.clear();
    }
    // Gives the first editor found in the shown state pane, or null when the page has no such pane
    // or the pane has no editor. Both branches name the list type so that the conditional has one
    // type.
    KARV_STATE_TEXT_EDIT* flow_editor() const
    {
        auto* state = shown_pane<KARV_STATE_WIDGET>();
        const QList<KARV_STATE_TEXT_EDIT*> editors =
            state ? state->findChildren<KARV_STATE_TEXT_EDIT*>() : QList<KARV_STATE_TEXT_EDIT*>();
        return editors.isEmpty() ? nullptr : editors.first();
    }

    // The session's text of what the editor shows (one state, or every state).
    QString flow_text_of(const KARV_STATE_TEXT_EDIT* editor, int instance) const
    {
        QString text;
        // A negative state index marks the editor that holds all states in one text; an index from
        // 0 up marks the editor of that single state, whose text is asked for by the index.
        if (editor->get_state_index() < 0) {
            manager->get_unified_state_text(&text, instance);
        } else {
            manager->get_state_text(editor->get_state_index(), &text, instance);
        }
        return text;
    }
    // Every pane of the shown page against the shown instance's entry in the session.
    void expect_panes_of_shown_instance(const std::string& after)
    {
        // The current index can be that of a power-up view, while the panes are compared with the
        // instance itself, taken as the entry just before it. If the current index is 3 and entry
        // 3 is a power-up view, own becomes 2; if entry 3 is an ordinary instance, own stays 3.
        int own = manager->get_current_instance_index();
        if (session()->is_power_up_view(own)) {
            --own;
        }
        ASSERT_GE(own, 0) << after;
        const QString name = QString::fromLocal8Bit(session()->get_instance_at(own, false)->get_name());
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), name) << after;
        // Collects, in session order, what the trigger lists should offer: each instance except
        // the shown one and the power-up views. In a session of demo_tap, flow_tap and adv_tap
        // with flow_tap shown, that is demo_tap followed by adv_tap.
        QStringList others;
        for (int i = 0; i < session()->get_num_instances(); ++i) {
            const QString other = QString::fromLocal8Bit(session()->get_instance_at(i, false)->get_name());
            if (other != name && !session()->is_power_up_view(i)) {
                others << other;
            }
        }
        auto* config = shown_pane<KARV_CONFIG_WIDGET>();
        ASSERT_NE(config, nullptr) << after;
        EXPECT_EQ(config->m_instance_index, own) << after;
        EXPECT_EQ(config->m_clock_edit->text(),
                  QString::fromLocal8Bit(session()->get_signal_set_at(own)->get_clock()))
            << after << ": the clock field";
        // Both lists are cast to the base type because a braced list in a for loop needs one
        // element type.
        for (QComboBox* list : {static_cast<QComboBox*>(config->m_trigger_in_instance_combo),
                                static_cast<QComboBox*>(config->m_trigger_out_instance_combo)}) {
            QStringList rows;
            for (int r = 0; r < list->count(); ++r) {
                rows << list->itemText(r);
            }
            // Comparing whole lists also checks the order and the count, so a row left over from
            // an earlier name or a deleted instance fails here, as does a row for the instance
            // itself.
            EXPECT_EQ(rows, others) << after << ": an instance list of the configuration pane";
        }
        auto* log = shown_pane<KARV_LOG_WIDGET>();
        ASSERT_NE(log, nullptr) << after;
        // Without this check an empty model would give a null item in the next comparison.
        ASSERT_GT(log->get_model()->rowCount(), 0) << after;
        EXPECT_EQ(log->get_model()->item(0)->text(), name) << after << ": the Data Log's instance";
        auto* hierarchy = shown_pane<KARV_HIERARCHY_WIDGET>();
        ASSERT_NE(hierarchy, nullptr) << after;
        EXPECT_EQ(hierarchy->get_instance_index(), own) << after;
        // The state pane is optional, since an instance need not have a state-based trigger flow;
        // the configuration, log and hierarchy panes are required on each page.
        if (auto* state = shown_pane<KARV_STATE_WIDGET>()) {
            EXPECT_EQ(state->m_instance, own) << after;
            // Hidden editors are compared too, so one that still holds another instance's text is
            // caught even when a different editor is in front.
            for (KARV_STATE_TEXT_EDIT* editor : state->findChildren<KARV_STATE_TEXT_EDIT*>()) {
                EXPECT_EQ(editor->toPlainText(), flow_text_of(editor, own))
                    << after << ": the state flow's state " << editor->get_state_index();
            }
        }
    }

    // The hook that was set before this test, kept so that TearDown can put it back.
    MALQ_MESSAGE_BOX_HOOK previous_hook;
    MSG_TEST_SEAM seam;
    // Owns the window; the four pointers below lead into it and are valid until TearDown resets
    // it.
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
    QTabWidget* tabs = nullptr;
    KARV_INSTANCE_WIDGET* pane = nullptr;
};

// Each way the shown instance changes, with the instance it shows after it.
struct PATH {
    // Serves as the failure text, and its beginning also selects a check: a path whose text starts
    // with "Ctrl+Tab" is checked by tab position when shown_after is null.
    const char* what;
    std::function<void(PageHeldState*)> take;
    const char* shown_after;
};

// The paths run one after another on the same window, and each starts from what the one before it
// left. The pane check runs twice per path, once after the change and once after a refresh of the
// views.
TEST_F(PageHeldState, EveryPaneShowsTheShownInstanceAfterEveryPath)
{
    expect_panes_of_shown_instance("after opening");
    // The order matters. Later paths use the names flow_two and adv_two that the renames give, the
    // deletion of the shown instance follows the creation of one, and the reopening stands last
    // because it brings the file's names back.
    const PATH paths[] = {
        {"a click on flow_tap's tab", [](PageHeldState* t) { t->click_tab(t->tabs->tabBar(), t->tab_of("flow_tap")); },
         "flow_tap"},
        {"a double click on demo_tap's row", [](PageHeldState* t) { t->double_click_row("demo_tap"); }, "demo_tap"},
        {"Ctrl+Tab on the instance tabs",
         [](PageHeldState* t) {
             // The key goes to the tab widget, which handles Ctrl+Tab itself by stepping to the
             // next tab.
             QTest::keyClick(t->tabs, Qt::Key_Tab, Qt::ControlModifier);
             karv_settle();
         },
         nullptr},
        {"a click on adv_tap's tab", [](PageHeldState* t) { t->click_tab(t->tabs->tabBar(), t->tab_of("adv_tap")); },
         "adv_tap"},
        {"flow_tap renamed while adv_tap is shown", [](PageHeldState* t) { t->rename("flow_tap", "flow_two"); },
         "adv_tap"},
        {"adv_tap renamed while shown", [](PageHeldState* t) { t->rename("adv_tap", "adv_two"); }, "adv_two"},
        {"Create Instance",
         [](PageHeldState* t) {
             t->pane->on_instance_add();
             karv_settle();
         },
         nullptr},
        {"Delete Instance of the shown instance",
         [](PageHeldState* t) {
             const int shown = t->manager->get_current_instance_index();
             t->delete_instance(t->session()->get_instance_at(shown, false)->get_name());
         },
         nullptr},
        {"Delete Instance of demo_tap while another is shown",
         [](PageHeldState* t) {
             // Another instance is brought to the front first, so that this path deletes one that
             // is not shown, unlike the path before it.
             t->click_tab(t->tabs->tabBar(), t->tab_of("flow_two"));
             t->delete_instance("demo_tap");
         },
         "flow_two"},
        {"the session opened again",
         [](PageHeldState* t) {
             // The earlier paths have changed the session, so the answer No is ready in case
             // opening the file asks about those changes. It is cleared again so that it reaches
             // no later question.
             t->seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
             ASSERT_TRUE(t->frame->open_file(QString::fromLocal8Bit(EXAMPLE_SESSION)));
             karv_settle();
             t->seam.clear();
         },
         nullptr},
    };
    for (const PATH& path : paths) {
        // Taken before the path runs, because the Ctrl+Tab check needs the starting position.
        const int before = tabs->currentIndex();
        path.take(this);
        // An assertion that fails inside a path's function ends that function alone; without this
        // the loop would go on from a half-made state.
        if (HasFatalFailure()) {
            return;
        }
        if (path.shown_after != nullptr) {
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String(path.shown_after)) << path.what;
        } else if (std::string(path.what).rfind("Ctrl+Tab", 0) == 0) {
            // The remainder covers the step from the last tab to the first: with four tabs,
            // position 3 leads to (3 + 1) % 4 = 0.
            EXPECT_EQ(tabs->currentIndex(), (before + 1) % tabs->count()) << path.what;
        }
        expect_panes_of_shown_instance(path.what);
        // A capture's refresh arriving after the change keeps nothing of another instance.
        manager->update_all_views(nullptr, KARV_HINT_CONFIG | KARV_HINT_CONTENT | KARV_HINT_ACQ_NOT_RUNNING);
        karv_settle();
        // Repeats the whole comparison, because a refresh can write into the panes again after the
        // switch itself left them right.
        expect_panes_of_shown_instance(std::string(path.what) + ", then a capture's refresh");
    }
}

// What the user left on flow_tap's page, and what it is after going away and back.
struct LEFT {
    QString flow_text;
    // Position and anchor are kept apart: together they give the selection and its direction,
    // which the selected text alone would not.
    int position = 0;
    int anchor = 0;
    int undo_steps = 0;
    QString page_tab;
    QString clock_typed;
    // The texts from the top level down to the chosen one. They can be compared after the page has
    // been made anew, when a model index from the old page no longer can.
    QStringList hierarchy_row;
    // The row's path, a list of strings whose first entry is the instance's name.
    QVariant log_row;
};

// Each round brings flow_tap's page to the front, leaves something in each pane, goes away and
// back, and compares. The rounds share one window: from the rename on the page is called
// flow_kept, and demo_tap is deleted in the last round because the first one still needs its tab.
TEST_F(PageHeldState, APageComesBackAsTheUserLeftIt)
{
    const PATH aways[] = {
        {"a click on demo_tap's tab and back",
         [](PageHeldState* t) { t->click_tab(t->tabs->tabBar(), t->tab_of("demo_tap")); }, nullptr},
        {"a double click on adv_tap's row and back", [](PageHeldState* t) { t->double_click_row("adv_tap"); },
         nullptr},
        {"Ctrl+Tab and back",
         [](PageHeldState* t) {
             QTest::keyClick(t->tabs, Qt::Key_Tab, Qt::ControlModifier);
             karv_settle();
         },
         nullptr},
        {"flow_tap renamed while shown", [](PageHeldState* t) { t->rename("flow_tap", "flow_kept"); }, nullptr},
        {"Create Instance and back",
         [](PageHeldState* t) {
             t->pane->on_instance_add();
             karv_settle();
         },
         nullptr},
        {"Delete Instance of demo_tap (before it) and back", [](PageHeldState* t) { t->delete_instance("demo_tap"); },
         nullptr},
    };
    for (const PATH& away : aways) {
        // Before the rename index_of finds flow_tap. After it the result is -1 and the page goes
        // by flow_kept.
        const char* flow_name = index_of("flow_tap") >= 0 ? "flow_tap" : "flow_kept";
        click_tab(tabs->tabBar(), tab_of(flow_name));
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String(flow_name)) << away.what;

        LEFT left;
        show_page_tab(QStringLiteral("Setup"));
        // The hierarchy's chosen level and the Data Log's chosen row.
        auto* hierarchy = shown_pane<KARV_HIERARCHY_WIDGET>();
        ASSERT_NE(hierarchy, nullptr);
        QStandardItem* top = hierarchy->get_model()->item(0);
        ASSERT_NE(top, nullptr);
        // The first level below the top is chosen where there is one, as a choice that differs
        // from the top row; with a top row alone, that row is used.
        QStandardItem* level = top->rowCount() > 0 ? top->child(0) : top;
        hierarchy->get_tree_view()->setCurrentIndex(level->index());
        // Walks from the chosen level up to the root and puts each text in front, so a level "b"
        // under "a" is kept as "a", "b".
        for (QModelIndex at = level->index(); at.isValid(); at = at.parent()) {
            left.hierarchy_row.prepend(at.data().toString());
        }
        auto* log = shown_pane<KARV_LOG_WIDGET>();
        ASSERT_NE(log, nullptr);
        QStandardItem* log_top = log->get_model()->item(0);
        ASSERT_NE(log_top, nullptr);
        QStandardItem* chosen = log_top->rowCount() > 0 ? log_top->child(0) : log_top;
        log->get_tree_view()->setCurrentIndex(chosen->index());
        left.log_row = chosen->data(KARV_LOG_WIDGET::PATH_ROLE);

        // The state-flow editor: typed at the end, then a selection of its last word.
        show_page_tab(QLatin1String(STATE_FLOW_TITLE));
        KARV_STATE_TEXT_EDIT* editor = flow_editor();
        ASSERT_NE(editor, nullptr) << away.what;
        editor->setFocus();
        // The cursor goes to the end first, so the typed space is the last character; one step
        // left with the anchor kept then selects exactly that character. If the text is 40
        // characters long after the typing, the position is 39 and the anchor 40.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral(" "));
        editor->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        left.flow_text = editor->toPlainText();
        left.position = editor->textCursor().position();
        left.anchor = editor->textCursor().anchor();
        // Read after the typing, so it counts the typing's own step; the same number on return
        // shows that the page kept the editor's history and not just its text.
        left.undo_steps = editor->document()->availableUndoSteps();
        ASSERT_GT(left.undo_steps, 0) << "typing left no undo step";
        // With position and anchor equal there would be no selection, and the later check of the
        // anchor would prove nothing beyond the check of the position.
        ASSERT_NE(left.position, left.anchor);
        // The configuration pane on the Setup tab: a clock typed, the focus left in the field
        // (a page made anew under it hands nothing over; one the user leaves does).
        show_page_tab(QStringLiteral("Setup"));
        auto* config = shown_pane<KARV_CONFIG_WIDGET>();
        ASSERT_NE(config, nullptr);
        config->m_clock_edit->setFocus();
        // Moving to the end without marking drops a selection, so the typed characters are added
        // to the clock instead of replacing it.
        config->m_clock_edit->end(false);
        QTest::keyClicks(config->m_clock_edit, QStringLiteral("_half"));
        left.clock_typed = config->m_clock_edit->text();
        left.page_tab = page_tabs()->tabText(page_tabs()->currentIndex());

        away.take(this);
        if (HasFatalFailure()) {
            return;
        }
        // Asked again because the way just taken may have renamed the instance.
        const char* back_name = index_of("flow_tap") >= 0 ? "flow_tap" : "flow_kept";
        click_tab(tabs->tabBar(), tab_of(back_name));
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String(back_name)) << away.what;

        const std::string what = away.what;
        EXPECT_EQ(page_tabs()->tabText(page_tabs()->currentIndex()), left.page_tab) << what << ": the page's tab";
        // The editor from before may belong to a page that no longer exists, so both pointers, to
        // the editor and to the configuration pane, are fetched anew before they are read.
        editor = flow_editor();
        ASSERT_NE(editor, nullptr) << what;
        EXPECT_EQ(editor->toPlainText(), left.flow_text) << what;
        EXPECT_EQ(editor->textCursor().position(), left.position) << what << ": the cursor";
        EXPECT_EQ(editor->textCursor().anchor(), left.anchor) << what << ": the selection";
        EXPECT_EQ(editor->document()->availableUndoSteps(), left.undo_steps) << what << ": the editor's undo";
        config = shown_pane<KARV_CONFIG_WIDGET>();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->m_clock_edit->text().toStdString(), left.clock_typed.toStdString()) << what << ": the typed clock";

        hierarchy = shown_pane<KARV_HIERARCHY_WIDGET>();
        QStringList row;
        for (QModelIndex at = hierarchy->get_tree_view()->currentIndex(); at.isValid(); at = at.parent()) {
            row.prepend(at.data().toString());
        }
        EXPECT_EQ(row, left.hierarchy_row) << what << ": the hierarchy's chosen level";
        log = shown_pane<KARV_LOG_WIDGET>();
        QStringList log_row = left.log_row.toStringList();
        // The saved path starts with the instance's name as it was. After the rename, a path of
        // "flow_tap" and a child row is expected as "flow_kept" and the same child row, so the
        // first entry is replaced by the tab's present text.
        log_row[0] = tabs->tabText(tabs->currentIndex());
        EXPECT_EQ(log->get_tree_view()->currentIndex().data(KARV_LOG_WIDGET::PATH_ROLE).toStringList().join('/'),
                  log_row.join('/'))
            << what << ": the Data Log's chosen row (under the instance's name as it is now)";

        // The editor's own undo takes back what was typed, and the session follows.
        editor->undo();
        // The session is compared with the editor next, so the work the undo has queued has to be
        // done first.
        karv_settle();
        EXPECT_EQ(editor->toPlainText(), flow_text_of(editor, manager->get_current_instance_index()))
            << what << ": the session after the editor's undo";
        // Fewer steps than before shows that the undo took one from the history that came back
        // with the page.
        EXPECT_LT(editor->document()->availableUndoSteps(), left.undo_steps) << what;
    }
}

// Leaves two traces on flow_tap, an undo step in the editor and a typed clock, deletes it, and
// gives a new instance the same name. State kept by name and not dropped at the deletion would
// show up on the new page.
TEST_F(PageHeldState, ANewInstanceOfADeletedOnesNameHoldsNothingOfIt)
{
    click_tab(tabs->tabBar(), tab_of("flow_tap"));
    show_page_tab(QLatin1String(STATE_FLOW_TITLE));
    KARV_STATE_TEXT_EDIT* editor = flow_editor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" "));
    ASSERT_GT(editor->document()->availableUndoSteps(), 0);
    show_page_tab(QStringLiteral("Setup"));
    auto* config = shown_pane<KARV_CONFIG_WIDGET>();
    config->m_clock_edit->setFocus();
    QTest::keyClicks(config->m_clock_edit, QStringLiteral("_half"));

    delete_instance("flow_tap");
    // If the old instance were still there, the lookups by name below could find it instead of the
    // new one.
    ASSERT_EQ(index_of("flow_tap"), -1);
    pane->on_instance_add();
    karv_settle();
    // Read straight after the creation, relying on the new instance being the current one; its
    // given name is not known here, so it is taken from the session for the rename.
    const int made = manager->get_current_instance_index();
    rename(session()->get_instance_at(made, false)->get_name(), "flow_tap");
    click_tab(tabs->tabBar(), tab_of("flow_tap"));
    expect_panes_of_shown_instance("a new flow_tap");
    config = shown_pane<KARV_CONFIG_WIDGET>();
    // A line edit is marked modified by typing and unmarked when its text is set by the program,
    // so a true value here would mean typed text had been carried over.
    EXPECT_FALSE(config->m_clock_edit->isModified()) << "the deleted flow_tap's typed clock";
    // A new instance need not have a state flow, in which case there is no editor and no history
    // to check.
    if (KARV_STATE_TEXT_EDIT* made_editor = flow_editor()) {
        EXPECT_EQ(made_editor->document()->availableUndoSteps(), 0) << "the deleted flow_tap's undo";
    }
}

// The handles of the Setup tab, which the session does not store, stay where the user put
// them when the page goes and comes back.
TEST_F(PageHeldState, TheSetupTabsHandleStaysWhereTheUserPutIt)
{
    click_tab(tabs->tabBar(), tab_of("demo_tap"));
    show_page_tab(QStringLiteral("Setup"));
    auto* setup = qobject_cast<QSplitter*>(page_tabs()->currentWidget());
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->count(), 2);
    const int total = setup->sizes()[0] + setup->sizes()[1];
    // The target for the first pane is a third of both panes' width: with 600 and 300 the total is
    // 900 and the target 300.
    const int grid = total / 3;
    // Handle 1 stands between the first and the second pane; a splitter's handle 0 is hidden.
    QSplitterHandle* handle = setup->handle(1);
    // Dragged as a user drags it: the handle's own press, move and release.
    const QPoint from = handle->rect().center();
    // The distance is the target less the present width, so it is negative for a drag to the left:
    // 300 - 600 = -300.
    const int by = grid - setup->sizes()[0];
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    // A move event names no button as its cause, while the held left button appears in the state
    // argument; the splitter handle follows the move only when it sees that button held.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(by, 0), handle->mapToGlobal(from + QPoint(by, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from + QPoint(by, 0));
    karv_settle();
    const QList<int> dragged = setup->sizes();
    // Some pixels of difference are allowed for the layout's own limits. Without this check a
    // handle that never moved would pass the comparison at the end, as its sizes would be the same
    // before and after.
    ASSERT_LT(std::abs(dragged[0] - grid), 20) << "the drag did not move the handle";

    click_tab(tabs->tabBar(), tab_of("flow_tap"));
    click_tab(tabs->tabBar(), tab_of("demo_tap"));
    // The splitter is looked up again because the page may have been made anew; its sizes are
    // compared with those reached by the drag, not with the target.
    setup = qobject_cast<QSplitter*>(page_tabs()->currentWidget());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->sizes(), dragged);
}
}  // namespace

namespace {
// The focus in a configuration field, typed into, when the user clicks another instance's
// tab: the field hands its text over to its own instance as the page goes.
TEST_F(PageHeldState, AFieldLeftByAClickOnAnotherInstanceGoesToItsOwnInstance)
{
    click_tab(tabs->tabBar(), tab_of("flow_tap"));
    show_page_tab(QStringLiteral("Setup"));
    auto* config = shown_pane<KARV_CONFIG_WIDGET>();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(config->m_clock_edit->isVisible());
    config->m_clock_edit->setFocus();
    // The test depends on the field losing the focus in the switch, so it must really have it
    // here.
    ASSERT_TRUE(config->m_clock_edit->hasFocus());
    config->m_clock_edit->end(false);
    QTest::keyClicks(config->m_clock_edit, QStringLiteral("_x"));
    const QString typed = config->m_clock_edit->text();
    // A copy of the text, taken before the switch, so that it does not follow a change of the
    // session.
    const std::string demo_clock = session()->get_signal_set_at(index_of("demo_tap"))->get_clock();

    click_tab(tabs->tabBar(), tab_of("demo_tap"));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String("demo_tap"));
    // Read from the session rather than from the pane, since text handed to the wrong instance
    // would end up there.
    EXPECT_EQ(session()->get_signal_set_at(index_of("demo_tap"))->get_clock(), demo_clock)
        << "flow_tap's typed clock reached demo_tap";
    expect_panes_of_shown_instance("the click on demo_tap's tab");
    click_tab(tabs->tabBar(), tab_of("flow_tap"));
    show_page_tab(QStringLiteral("Setup"));
    // The typed text is looked for in the pane of the page now shown, not through the pointer from
    // before the two switches.
    config = shown_pane<KARV_CONFIG_WIDGET>();
    EXPECT_EQ(config->m_clock_edit->text(), typed) << "flow_tap's typed clock, back on its page";
}
}  // namespace

namespace {
// The Data tab's zoom, scroll and time bars are the instance's (the session keeps them): the
// one node grid of the window shows each instance's again when its page comes back.
TEST_F(PageHeldState, TheDataTabsZoomAndTimeBarsComeBackWithItsPage)
{
    click_tab(tabs->tabBar(), tab_of("demo_tap"));
    show_page_tab(QStringLiteral("Data"));
    KARV_VIEW* view = layout->get_view();
    // The same view object is read through all the switches below. The zoom has to succeed, or the
    // comparisons of the ratio would hold without testing anything.
    ASSERT_TRUE(view->zoom_in(nullptr));
    karv_settle();
    // As a click on the time ruler adds one.
    ASSERT_TRUE(view->add_time_bar(100));
    // The bar is added first and then saved; the switches below rely on it having been saved for
    // its instance.
    ASSERT_TRUE(view->save_time_bars());
    karv_settle();
    // The zoom is a ratio, and its two parts are compared separately, so an equal ratio in other
    // terms, such as 2/4 for 1/2, would fail.
    const int numerator = view->m_zoom.m_numerator;
    const int denominator = view->m_zoom.m_denominator;
    ASSERT_EQ(view->m_timebar_count, 1);

    for (const char* away : {"flow_tap", "adv_tap"}) {
        click_tab(tabs->tabBar(), tab_of(away));
        // The other instance may have time bars of its own; this fails only when it shows exactly
        // one bar and that bar is at 100.
        EXPECT_EQ(view->m_timebar_count == 1 && view->m_timebars[0] == 100, false)
            << away << " shows demo_tap's time bar";
        click_tab(tabs->tabBar(), tab_of("demo_tap"));
        EXPECT_EQ(page_tabs()->tabText(page_tabs()->currentIndex()), QStringLiteral("Data")) << away;
        EXPECT_EQ(view->m_zoom.m_numerator, numerator) << "back from " << away;
        EXPECT_EQ(view->m_zoom.m_denominator, denominator) << "back from " << away;
        // Asserted and not just expected, because the next line reads the first bar.
        ASSERT_EQ(view->m_timebar_count, 1) << "back from " << away;
        EXPECT_EQ(view->m_timebars[0], 100) << "back from " << away;
    }
}
}  // namespace

namespace {
// What a pane holds beside the session never covers a change that came from the session: each
// record set up as the user sets it, a switch away and back, then each way the session's state
// under it changes; the pane then reads what the session holds, and a click into it and out
// again (typing nothing) changes nothing.
struct HELD_RECORD {
    const char* what;
    // The instance the record belongs to. The test shows it before make runs and comes back to it
    // by this name.
    const char* instance;
    // Sets the record up on the shown page (its instance's) and gives the session a step.
    std::function<void(PageHeldState*)> make;
    // What the pane shows, and what the session holds, of the record's state.
    std::function<QString(PageHeldState*)> shown;
    // Must give the text in the same form as shown does, since the two are compared directly.
    std::function<QString(PageHeldState*)> held;
    // The control a click goes into.
    std::function<QWidget*(PageHeldState*)> control;
    // The state changed as another pane or a dialog changes it (Browse, the diagram's count).
    std::function<void(PageHeldState*)> change_elsewhere;
};

// A way whose take is empty stands for the record's own change_elsewhere; a record without one
// skips that way.
struct SESSION_WAY {
    const char* what;
    std::function<void(PageHeldState*)> take;
};

// Looks the pane up at each call, so the records' functions stay usable after a page has been made
// anew.
KARV_CONFIG_WIDGET* shown_config(PageHeldState* t)
{
    return t->shown_pane<KARV_CONFIG_WIDGET>();
}

// Runs each of the three records with each of the four ways on a freshly opened session. The pin
// has no change from elsewhere, so 11 of the 12 pairs run to the end and that one stops after the
// switch away and back.
TEST_F(PageHeldState, AHeldRecordGivesWayToEveryChangeFromTheSession)
{
    const HELD_RECORD records[] = {
        {"the Clock typed into and left by a switch", "demo_tap",
         [](PageHeldState* t) {
             KARV_LINE_EDIT* clock = shown_config(t)->m_clock_edit;
             clock->setFocus();
             clock->end(false);
             // The text is left without Enter and with the focus still in the field, so it is the
             // switch of tabs that has to hand it over.
             QTest::keyClicks(clock, QStringLiteral("7"));
         },
         [](PageHeldState* t) { return shown_config(t)->m_clock_edit->text(); },
         [](PageHeldState* t) {
             return QString::fromLocal8Bit(t->session()->get_signal_set_at(t->index_of("demo_tap"))->get_clock());
         },
         [](PageHeldState* t) -> QWidget* { return shown_config(t)->m_clock_edit; },
         // As Browse's choice reaches the manager.
         [](PageHeldState* t) { t->manager->set_clock(QStringLiteral("clk_browsed")); }},
        {"the trigger-in pin handed over with Enter", "demo_tap",
         [](PageHeldState* t) {
             KARV_CONFIG_WIDGET* config = shown_config(t);
             if (!config->m_trigger_in_group->isChecked()) {
                 // As the group's check box clicked.
                 t->manager->enable_trigger_in(true);
                 karv_settle();
                 // The pane is fetched again after each settle, because turning the group on or
                 // choosing the pin may have made it anew.
                 config = shown_config(t);
             }
             config->m_trigger_in_pin_radio->click();
             karv_settle();
             config = shown_config(t);
             ASSERT_TRUE(config->m_trigger_in_pin_edit->isEnabled());
             config->m_trigger_in_pin_edit->setFocus();
             config->m_trigger_in_pin_edit->end(false);
             QTest::keyClicks(config->m_trigger_in_pin_edit, QStringLiteral("77"));
             // Enter hands the pin over at once, unlike the clock's record, so here the session
             // has the text before the page is left.
             QTest::keyClick(config->m_trigger_in_pin_edit, Qt::Key_Return);
             karv_settle();
         },
         [](PageHeldState* t) { return shown_config(t)->m_trigger_in_pin_edit->text(); },
         [](PageHeldState* t) {
             const int at = t->index_of("demo_tap");
             return QString::fromStdString(
                 t->session()->get_trigger_at(at)->get_data_trigger()->get_trigger_in().pin_name);
         },
         [](PageHeldState* t) -> QWidget* { return shown_config(t)->m_trigger_in_pin_edit; },
         // Only its field sets it.
         nullptr},
        {"the state flow's editor typed into", "flow_tap",
         [](PageHeldState* t) {
             t->show_page_tab(QLatin1String(STATE_FLOW_TITLE));
             KARV_STATE_TEXT_EDIT* editor = t->flow_editor();
             ASSERT_NE(editor, nullptr);
             editor->setFocus();
             editor->moveCursor(QTextCursor::End);
             QTest::keyClicks(editor, QStringLiteral(" "));
             karv_settle();
         },
         [](PageHeldState* t) { return t->flow_editor()->toPlainText(); },
         // An editor shows a line's end as its line feed alone.
         [](PageHeldState* t) {
             return t->flow_text_of(t->flow_editor(), t->index_of("flow_tap")).remove(QLatin1Char('\r'));
         },
         [](PageHeldState* t) -> QWidget* { return t->flow_editor(); },
         // As the editor of all states in one hands its text over.
         [](PageHeldState* t) {
             QString text;
             t->manager->get_unified_state_text(&text, -1);
             // The replacement adds a line after the state's label. If the text had no "ST1:" it
             // would go back unchanged, and the check that the way changed something would fail.
             t->manager->set_unified_state_text(text.replace(QStringLiteral("ST1:"), QStringLiteral("ST1:\nset f1;")));
         }},
    };
    const SESSION_WAY ways[] = {
        {"Undo", [](PageHeldState* t) { t->manager->on_edit_undo(); }},
        {"Undo and Redo",
         [](PageHeldState* t) {
             t->manager->on_edit_undo();
             // The undo is carried through to the panes before the redo starts, so the redo meets
             // them in the undone state.
             karv_settle();
             t->manager->on_edit_redo();
         }},
        {"a change from elsewhere", nullptr},
        {"the session opened again",
         [](PageHeldState* t) {
             t->seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
             ASSERT_TRUE(t->frame->open_file(QString::fromLocal8Bit(EXAMPLE_SESSION)));
             t->seam.clear();
         }},
    };
    for (const HELD_RECORD& record : records) {
        for (const SESSION_WAY& way : ways) {
            const std::string what = std::string(record.what) + ", " + way.what;
            // The round before has changed the session; the answer No lets the file be opened
            // again without those changes, so each pair starts from the file's state.
            seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
            ASSERT_TRUE(frame->open_file(QString::fromLocal8Bit(EXAMPLE_SESSION))) << what;
            seam.clear();
            karv_settle();
            click_tab(tabs->tabBar(), tab_of(record.instance));
            show_page_tab(QStringLiteral("Setup"));
            record.make(this);
            if (HasFatalFailure()) {
                return;
            }
            // What the pane shows once the record is set up; the later checks measure both the
            // pane and the session against it.
            const QString typed = record.shown(this);
            // Goes to the other of two instances: flow_tap for a record of demo_tap, demo_tap for
            // one of flow_tap. The std::string makes it a comparison of characters.
            click_tab(tabs->tabBar(), tab_of(record.instance == std::string("demo_tap") ? "flow_tap" : "demo_tap"));
            click_tab(tabs->tabBar(), tab_of(record.instance));
            EXPECT_EQ(record.shown(this), typed) << what << ": back on the page";
            // The session must already hold the typed text here, or a later undo would have
            // nothing of this record to take back.
            EXPECT_EQ(record.held(this), typed) << what << ": the session after the switch";

            if (way.take) {
                way.take(this);
            } else if (record.change_elsewhere) {
                record.change_elsewhere(this);
            } else {
                // The record has no change from elsewhere, so the checks after a change have
                // nothing to test.
                continue;
            }
            karv_settle();
            if (HasFatalFailure()) {
                return;
            }
            // A session opened again shows the instance its file names.
            if (tabs->tabText(tabs->currentIndex()) != QLatin1String(record.instance)) {
                click_tab(tabs->tabBar(), tab_of(record.instance));
            }
            // The reopening can put other pages in place, and shown and held read through the same
            // control without a check of their own.
            ASSERT_NE(record.control(this), nullptr) << what;
            const QString held = record.held(this);
            EXPECT_EQ(record.shown(this).toStdString(), held.toStdString()) << what;
            // Undo followed by Redo ends where it began, so the typed text is right again there.
            // The other ways must move the session away from it, or a pane that kept its old text
            // would pass the comparison above.
            if (std::string(way.what) != "Undo and Redo") {
                EXPECT_NE(held, typed) << what << ": the way changed nothing";
            }

            // A click in and out again, nothing typed.
            const bool modified = frame->isWindowModified();
            QWidget* control = record.control(this);
            ASSERT_NE(control, nullptr) << what;
            QTest::mouseClick(control, Qt::LeftButton);
            control->setFocus();
            // Moving the focus to the tab bar makes the field lose it, the moment at which a field
            // hands its text over; a stale text would reach the session here.
            tabs->tabBar()->setFocus();
            karv_settle();
            EXPECT_FALSE(control->hasFocus()) << what;
            EXPECT_EQ(record.held(this).toStdString(), held.toStdString()) << what << ": the click in and out";
            EXPECT_EQ(record.shown(this).toStdString(), held.toStdString()) << what << ": the click in and out";
            // The window's mark is compared with its state just before the click, as the way
            // itself may have left the session marked or unmarked.
            EXPECT_EQ(frame->isWindowModified(), modified) << what << ": the click in and out";
        }
    }
}

// The canvas shows the shown level's objects, and its selection, however the page comes back.
TEST_F(PageHeldState, TheCanvasSelectionSurvivesEveryWayOfSwitching)
{
    // Each way ends on the instance whose canvas is checked. The rename of adv_tap comes last
    // because the ways before it find the instance by its old name.
    const PATH switches[] = {
        {"a click on demo_tap's tab and back",
         [](PageHeldState* t) {
             t->click_tab(t->tabs->tabBar(), t->tab_of("demo_tap"));
             t->click_tab(t->tabs->tabBar(), t->tab_of("adv_tap"));
         },
         "adv_tap"},
        {"a double click on flow_tap's row and adv_tap's",
         [](PageHeldState* t) {
             t->double_click_row("flow_tap");
             t->double_click_row("adv_tap");
         },
         "adv_tap"},
        {"Ctrl+Tab round the instances",
         [](PageHeldState* t) {
             // One press for each tab goes full circle: with four tabs, four presses end on the
             // tab they started from.
             for (int i = 0; i < t->tabs->count(); ++i) {
                 QTest::keyClick(t->tabs, Qt::Key_Tab, Qt::ControlModifier);
                 karv_settle();
             }
         },
         "adv_tap"},
        {"the Setup tab and back",
         [](PageHeldState* t) {
             t->show_page_tab(QStringLiteral("Setup"));
             t->show_page_tab(QStringLiteral("Advanced Trigger 1"));
         },
         "adv_tap"},
        {"another instance renamed while adv_tap is shown", [](PageHeldState* t) { t->rename("flow_tap", "flow_two"); },
         "adv_tap"},
        {"adv_tap renamed while shown", [](PageHeldState* t) { t->rename("adv_tap", "adv_two"); }, "adv_two"},
    };
    click_tab(tabs->tabBar(), tab_of("adv_tap"));
    show_page_tab(QStringLiteral("Advanced Trigger 1"));
    // One canvas serves the whole test, so this pointer is read again after each switch.
    KARV_OBJECT_WIDGET* canvas = layout->get_object_widget();
    canvas->on_edit_select_all();
    const int objects = canvas->get_selected_count();
    // Fixes the starting number, so that an empty canvas cannot pass the later comparisons with 0
    // objects equal to 0.
    ASSERT_EQ(objects, 20) << "adv_tap's level 1 holds the example's 20 objects";
    for (const PATH& path : switches) {
        path.take(this);
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String(path.shown_after)) << path.what;
        ASSERT_EQ(page_tabs()->tabText(page_tabs()->currentIndex()), QStringLiteral("Advanced Trigger 1")) << path.what;
        EXPECT_EQ(canvas->get_selected_count(), objects) << path.what;
    }
}
// A scroll or a zoom of a drawing read from the file, or of one a level's change to advanced
// made, moves what the canvas shows and no object's place: no change of the session (no mark,
// a save writes what the file holds), also after Undo and Redo of the session's history.
// Moving one object, or every object alike, is a change until it is undone.
TEST_F(PageHeldState, AScrolledDrawingIsNoChangeAMovedObjectIs)
{
    // The zooms go through the manager's actions and ignore the canvas they are handed; the two
    // bar steps act on it directly.
    const struct {
        const char* what;
        std::function<void(KARV_OBJECT_WIDGET*)> scroll;
    } scrolls[] = {
        {"Zoom In", [this](KARV_OBJECT_WIDGET*) { manager->get_action(MALQ_ACTION_ZOOM_IN)->trigger(); }},
        {"Zoom Out, twice",
         [this](KARV_OBJECT_WIDGET*) {
             manager->get_action(MALQ_ACTION_ZOOM_OUT)->trigger();
             manager->get_action(MALQ_ACTION_ZOOM_OUT)->trigger();
         }},
        {"the horizontal bar moved",
         [](KARV_OBJECT_WIDGET* canvas) {
             QScrollBar* bar = canvas->get_horizontal_scroll_bar();
             // Goes to the minimum unless the bar is there already, and then to the maximum, so
             // the value changes whenever the bar has a range. In a range of 0 to 100, 30 goes to
             // 0 and 0 goes to 100.
             bar->setValue(bar->value() > bar->minimum() ? bar->minimum() : bar->maximum());
         }},
        {"the vertical bar moved",
         [](KARV_OBJECT_WIDGET* canvas) {
             QScrollBar* bar = canvas->get_vertical_scroll_bar();
             bar->setValue(bar->value() > bar->minimum() ? bar->minimum() : bar->maximum());
         }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scratch = dir.filePath(QStringLiteral("now.lmq"));
    // The objects' stored left and top, which a scroll or a zoom must leave alone; the other
    // helper gives the same objects in pixels, which it must change.
    auto places = [](KARV_OBJECT_WIDGET* canvas) {
        std::vector<std::pair<int, int>> all;
        for (KARV_OBJECT* object : *canvas->get_objects()) {
            all.emplace_back(object->m_property.get_parameter(KARV_INT_LEFT), object->m_property.get_parameter(KARV_INT_TOP));
        }
        return all;
    };
    // Where each object shows, in the canvas's pixels.
    auto shown = [](KARV_OBJECT_WIDGET* canvas) {
        std::vector<QRect> all;
        for (KARV_OBJECT* object : *canvas->get_objects()) {
            all.push_back(canvas->to_pixels(object->get_rect()));
        }
        return all;
    };
    // adv_tap's drawing as read; then demo_tap's level 1 made advanced, whose new drawing
    // (its Result alone) the file does not hold.
    for (const char* instance : {"adv_tap", "demo_tap"}) {
        SCOPED_TRACE(instance);
        click_tab(tabs->tabBar(), tab_of(instance));
        if (std::string(instance) == "demo_tap") {
            show_page_tab(QStringLiteral("Setup"));
            QComboBox* list = layout->get_view()->get_level_combo(0);
            ASSERT_NE(list, nullptr);
            // findText gives -1 when the entry is missing, which the next check stops before it
            // could be set as the current index.
            const int advanced = list->findText(QStringLiteral("Advanced"));
            ASSERT_GE(advanced, 0);
            list->setCurrentIndex(advanced);
            karv_settle();
            // The change itself marks; the file the session is compared with from here is
            // what a save writes now.
            ASSERT_TRUE(frame->isWindowModified());
            // The save gives the session a new file, so the mark is gone and the new drawing is
            // part of what later states are compared with.
            ASSERT_TRUE(frame->save_file(scratch));
            ASSERT_EQ(frame->get_qstring_filepath(), scratch);
        }
        // The file to compare with follows the last load or save: the example for adv_tap, the
        // scratch file once demo_tap's round has saved into it.
        const QString file = std::string(instance) == "adv_tap" ? QString::fromUtf8(EXAMPLE_SESSION) : scratch;
        show_page_tab(QStringLiteral("Advanced Trigger 1"));
        KARV_OBJECT_WIDGET* canvas = layout->get_object_widget();
        // Both signs of a change, the window's mark and the difference from the file, must be
        // absent at the start, so that a later one can be put down to the step just taken.
        ASSERT_FALSE(frame->isWindowModified());
        ASSERT_FALSE(karv_differs_from_file(session(), file, dir.filePath(QStringLiteral("a.lmq"))));
        for (const auto& scroll : scrolls) {
            SCOPED_TRACE(scroll.what);
            const auto before = places(canvas);
            const auto shown_before = shown(canvas);
            scroll.scroll(canvas);
            karv_settle();
            // Asserted first, because unchanged places prove nothing when the step did not move
            // the picture.
            ASSERT_NE(shown(canvas), shown_before) << "nothing shows elsewhere: the step scrolled nothing";
            EXPECT_EQ(places(canvas), before);
            EXPECT_FALSE(frame->isWindowModified());
            EXPECT_FALSE(karv_differs_from_file(session(), file, dir.filePath(QStringLiteral("a.lmq"))));
        }
        // One object moved, or all of them alike, is an edit, scrolled or not.
        const struct {
            const char* what;
            bool all;
        } moves[] = {{"the first object moved", false}, {"every object moved alike", true}};
        for (const auto& move : moves) {
            SCOPED_TRACE(move.what);
            for (KARV_OBJECT* object : *canvas->get_objects()) {
                // Each object moves 40 to the right of its own place, so moving all of them keeps
                // their distances. That looks like a scroll and must still count as an edit.
                object->set_position(object->m_property.get_parameter(KARV_INT_LEFT) + 40,
                                     object->m_property.get_parameter(KARV_INT_TOP));
                if (!move.all) {
                    break;
                }
            }
            // Setting positions is followed by a snapshot, which makes the move a step that the
            // canvas's own undo below can take back.
            ASSERT_TRUE(canvas->save_snapshot(true));
            karv_settle();
            EXPECT_TRUE(frame->isWindowModified());
            EXPECT_TRUE(karv_differs_from_file(session(), file, dir.filePath(QStringLiteral("a.lmq"))));
            // This is the canvas's undo, not the session's; each of the two moves is taken back
            // before the next begins, so both start from the file's state.
            canvas->on_edit_undo();
            karv_settle();
            EXPECT_FALSE(frame->isWindowModified());
            EXPECT_FALSE(karv_differs_from_file(session(), file, dir.filePath(QStringLiteral("a.lmq"))));
        }
        // An edit, then a zoom: the session's history taken back whole and done again ends
        // in the same text, wherever the canvas stood.
        KARV_OBJECT* moved = canvas->get_objects()->first();
        moved->set_position(moved->m_property.get_parameter(KARV_INT_LEFT), moved->m_property.get_parameter(KARV_INT_TOP) + 30);
        ASSERT_TRUE(canvas->save_snapshot(true));
        karv_settle();
        manager->get_action(MALQ_ACTION_ZOOM_OUT)->trigger();
        karv_settle();
        // The text after the edit and the zoom, kept as the state that undoing all and redoing all
        // must reach again.
        const QByteArray end_text = karv_document_text(session(), dir.filePath(QStringLiteral("end.lmq")));
        // First takes back as many steps as the history has, then does them all again.
        for (const bool redo : {false, true}) {
            QAction* item = manager->get_action(redo ? MALQ_ACTION_REDO : MALQ_ACTION_UNDO);
            for (int taken = 0;; ++taken) {
                // Bounds the loop, which otherwise ends only when the action is disabled.
                ASSERT_LT(taken, 100) << "the history does not come to an end";
                // The instance's steps, not the canvas's own: the focus in the grid.
                layout->get_view()->setFocus(Qt::MouseFocusReason);
                karv_settle();
                // The signal a menu sends before it opens lets the action's enabled state be
                // brought up to date; without it the loop would go by the state from before the
                // last step.
                emit frame->get_menu()->get_edit_menu()->aboutToShow();
                if (!item->isEnabled()) {
                    break;
                }
                item->trigger();
                karv_settle();
            }
        }
        EXPECT_EQ(karv_document_text(session(), dir.filePath(QStringLiteral("end.lmq"))), end_text);
        show_page_tab(QStringLiteral("Advanced Trigger 1"));
        canvas = layout->get_object_widget();
    }
}
}  // namespace
