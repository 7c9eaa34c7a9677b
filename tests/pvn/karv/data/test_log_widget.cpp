// The data log pane over a session of two instances whose first holds two signal sets,
// two triggers and logs, one of them a power-up capture: the tree, its rebuilds, renames,
// activation, deletion, the enable rules and the logging switch.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItem>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/karv_msg.h"
#include "data/karv_log_widget.h"
#include "malq_action.h"
#include "malq_resources.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {

constexpr int YES = MSG_PROMPT::MSG_VALUE_YES;
constexpr int NO = MSG_PROMPT::MSG_VALUE_NO;
constexpr int OK = MSG_PROMPT::MSG_VALUE_OK;

// Builds the session before the pane, so that the pane's first tree has ten items: the instance,
// two signal sets, three triggers and four logs. The log "late" is the active one. Tests change
// the data directly or through the pane and compare the tree with it.
class LogWidget : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        KARV_WINDOW_TEST::SetUp();
        session = manager->get_session();
        ASSERT_EQ(session->create_lumascope_instance("second"), 1);
        // From here data is the first instance, the one the pane shows. The instance named
        // "second" only matters once the first is deleted.
        data = session->get_instance_at(0)->get_data_instance();
        instance_name = session->get_instance_at(0)->get_name();
        WEND_DATA_SIGNAL_SET* set = data->get_global_signal_set();
        set_name = set->get_name();
        trigger_name = set->get_global_trigger()->get_name();
        WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
        trigger->create_log("early");
        trigger->create_log("late");
        trigger->create_log("boot")->set_power_up_trigger(true);
        // This log has the same name as one under the global trigger, so a log is told apart only
        // by its whole path.
        set->create_trigger("other")->create_log("early");
        data->create_signal_set("older")->create_trigger("t");
        // One set is stored open and the other closed, so a rebuild that ignored the stored states
        // would show.
        set->set_expanded_status(true);
        data->find_signal_set("older")->set_expanded_status(false);
        session->set_modified(false);
        manager->set_instance(0);
        // The active log has to be set before the pane is made, as the pane opens the tree down to
        // it when it first shows it.
        ASSERT_TRUE(manager->set_active(set_name, trigger_name, "late"));
        pane = std::make_unique<KARV_LOG_WIDGET>(nullptr, 0, frame.get());
    }
    void TearDown() override
    {
        // The pane was given the frame, so it goes before the base class takes the window down.
        pane.reset();
        KARV_WINDOW_TEST::TearDown();
    }

    // Walks down by text from the root. The first part of the path is not compared, so a path
    // still works after the instance is renamed. A part that is not found gives null; if two
    // siblings had the same text, the last would be taken.
    QStandardItem* item(const QStringList& path)
    {
        QStandardItem* at = pane->get_model()->item(0);
        for (int depth = 1; at && depth < path.size(); ++depth) {
            QStandardItem* next = nullptr;
            for (int row = 0; row < at->rowCount(); ++row) {
                if (at->child(row)->text() == path[depth]) {
                    next = at->child(row);
                }
            }
            at = next;
        }
        return at;
    }
    // Puts the instance's name from SetUp in front, so path({}) is the root item.
    QStringList path(std::initializer_list<QString> tail) const
    {
        QStringList result{instance_name};
        for (const QString& part : tail) {
            result << part;
        }
        return result;
    }
    // Each item as "indent text icon [+]" (expanded) in tree order.
    QStringList lines(QStandardItem* at = nullptr, int depth = 0)
    {
        QStringList result;
        // A null item means the root, which lets a test call lines() for the whole tree; the
        // recursion passes each child and a deeper indent.
        if (at == nullptr) {
            at = pane->get_model()->item(0);
        }
        static const int icons[] = {55, 56, 57, 60, 61, 62, 63};
        int icon = 0;
        for (int id : icons) {
            // QIcon has no comparison of its own, so the cache keys are compared to find the
            // icon's number. An icon that is not in the list shows as 0.
            if (at->icon().cacheKey() == malq_get_icon(static_cast<MALQ_ICON_ENUM>(id)).cacheKey()) {
                icon = id;
            }
        }
        const bool expanded = pane->get_tree_view()->isExpanded(at->index());
        result << QString(depth * 2, ' ') + at->text() + " " + QString::number(icon) + (expanded ? " +" : "");
        for (int row = 0; row < at->rowCount(); ++row) {
            result += lines(at->child(row), depth + 1);
        }
        return result;
    }
    // Replaces the selection but leaves the current index alone. Each path must exist in the tree,
    // since the item found is used without a check.
    void select(std::initializer_list<QStringList> paths)
    {
        QItemSelectionModel* selection = pane->get_tree_view()->selectionModel();
        selection->clearSelection();
        for (const QStringList& p : paths) {
            selection->select(item(p)->index(), QItemSelectionModel::Select);
        }
    }
    // The pane's delete command acts only while the pane has the focus, which a widget can hold
    // only in the active window. The pane is therefore shown and made active first.
    void focus_pane()
    {
        pane->show();
        QApplication::setActiveWindow(pane.get());
        pane->setFocus();
        ASSERT_TRUE(pane->hasFocus());
    }
    QAction* action(MALQ_ACTION_ENUM id) { return manager->get_action(id); }

    MSG_TEST_SEAM seam;
    WEND_TX_SESSION* session = nullptr;
    WEND_DATA_INSTANCE* data = nullptr;
    QString instance_name;
    QString set_name;
    QString trigger_name;
    std::unique_ptr<KARV_LOG_WIDGET> pane;
};

// Current items have icons of their own: 61 for a signal set, 63 for a trigger and 57 for a log,
// against 60, 62 and 56 for the rest.
TEST_F(LogWidget, TheTreeShowsItemsWithPathsIconsExpandedStatesAndThePowerUpTint)
{
    data->set_expanded_status(true);
    pane->update_log_tree();
    // The shown log's trigger was opened to it when the pane first showed it.
    EXPECT_EQ(lines(), (QStringList{
                           instance_name + " 55 +",
                           "  " + set_name + " 61 +",
                           "    " + trigger_name + " 63 +",
                           "      early 56",
                           "      late 57",
                           "      boot 56",
                           "    other 62",
                           "      early 56",
                           "  older 60",
                           "    t 62",
                       }));
    // The role holds the whole path from the instance down, which tells this "early" from the one
    // under the global trigger.
    EXPECT_EQ(item(path({set_name, "other", "early"}))->data(KARV_LOG_WIDGET::PATH_ROLE).toStringList(),
              path({set_name, "other", "early"}));
    EXPECT_EQ(item(path({"older"}))->data(KARV_LOG_WIDGET::PATH_ROLE).toStringList(), path({"older"}));
    EXPECT_EQ(item(path({}))->data(KARV_LOG_WIDGET::PATH_ROLE).toStringList(), path({}));
    EXPECT_EQ(item(path({set_name, trigger_name, "boot"}))->background().color(), QColor(153, 204, 255));
    // A log that is not a power-up capture has no brush at all, so the tint stays with "boot".
    EXPECT_EQ(item(path({set_name, trigger_name, "early"}))->background().style(), Qt::NoBrush);

    // Names alone decide "current": a log "late" under the other trigger is marked too.
    data->get_global_signal_set()->find_trigger("other")->create_log("late");
    pane->update_log_tree();
    EXPECT_EQ(lines().filter("late"), (QStringList{"      late 57", "      late 57"}));
}

// Logs of 120 and 250 characters: the tree cuts them, each row's tool tip is the whole name,
// and the pane asks for no more room than a small screen has.
TEST_F(LogWidget, ALongLogNameIsItsRowsToolTip)
{
    WEND_DATA_TRIGGER* trigger = data->get_global_signal_set()->get_global_trigger();
    for (const int length : {120, 250}) {
        SCOPED_TRACE(length);
        const std::string name(static_cast<size_t>(length), 'g');
        // The first name is still there when the second is added, so the last round measures the
        // pane with both long rows.
        ASSERT_NE(trigger->create_log(name.c_str()), nullptr);
        pane->update_log_tree();
        // The row is found by its full text: the model keeps the name whole and only the drawing
        // shortens it.
        QStandardItem* row = item(path({set_name, trigger_name, QString::fromStdString(name)}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->toolTip(), QString::fromStdString(name));
        EXPECT_EQ(item(path({set_name}))->toolTip(), set_name);
        EXPECT_LE(pane->minimumSizeHint().width(), 1024);
    }
}

TEST_F(LogWidget, OnlyTheDataLogHintRebuildsAndExpandingIsStoredButNotDuringARebuild)
{
    // Added straight to the data, so the tree stays out of date until the pane rebuilds. That
    // makes a rebuild visible as the appearance of "fresh".
    data->get_global_signal_set()->find_trigger("other")->create_log("fresh");
    for (int hint : {0x1, 0x2, 0x4, 0x10, 0x40, 0x20000001, 0x10000000}) {
        pane->on_update(nullptr, hint);
        EXPECT_EQ(item(path({set_name, "other", "fresh"})), nullptr) << hint;
    }
    pane->on_update(nullptr, 0x8);
    EXPECT_NE(item(path({set_name, "other", "fresh"})), nullptr);

    // Rebuilding expands the tree as stored without writing it back.
    EXPECT_FALSE(data->find_signal_set("older")->is_expanded());
    // Opening or closing a branch in the view is written to the data at once, here false to true
    // for "older" and then true to false for the other set.
    pane->get_tree_view()->expand(item(path({"older"}))->index());
    EXPECT_TRUE(data->find_signal_set("older")->is_expanded());
    pane->get_tree_view()->collapse(item(path({set_name}))->index());
    EXPECT_FALSE(data->get_global_signal_set()->is_expanded());
    // The state is changed in the data while the view still shows the branch closed. If the
    // rebuild stored what the view does as it is refilled, this true would be lost.
    data->get_global_signal_set()->set_expanded_status(true);
    pane->update_log_tree();
    EXPECT_TRUE(data->get_global_signal_set()->is_expanded());
    EXPECT_TRUE(pane->get_tree_view()->isExpanded(item(path({set_name}))->index()));
}

TEST_F(LogWidget, ARenameToAnEmptyOrTakenNameKeepsTheOldNameRebuildsAndRefillsTheView)
{
    HINT_RECORDER hints(manager);
    // Setting the item's text changes the model as a finished edit does. The pane answers later
    // from the event loop, so events are processed before the tree is checked.
    item(path({set_name, "other"}))->setText("");
    QCoreApplication::processEvents();
    EXPECT_NE(item(path({set_name, "other"})), nullptr);
    // An empty name is refused without a message; the single hint is the pane's own.
    EXPECT_EQ(hints.take(), (HINTS{0x20000001}));
    EXPECT_TRUE(seam.get_prompted().empty());

    // The answer is queued before the rename, since the prompt for a taken name comes up while
    // events are processed.
    seam.push_answer(OK);
    item(path({set_name, "other"}))->setText(trigger_name);
    QCoreApplication::processEvents();
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{OKARV_DUPLICATE_NAME_ID}));
    EXPECT_NE(item(path({set_name, "other"})), nullptr);
    EXPECT_EQ(hints.take(), (HINTS{0x20000001}));

    // A free name is taken: the manager's hint first, then the pane's.
    item(path({set_name, "other", "early"}))->setText("renamed");
    QCoreApplication::processEvents();
    // The log is looked up by position, which the rename does not change, and so its new name can
    // be read directly.
    EXPECT_STREQ(data->get_global_signal_set()->find_trigger("other")->get_log_at(0)->get_name(), "renamed");
    EXPECT_NE(item(path({set_name, "other", "renamed"})), nullptr);
    EXPECT_EQ(hints.take(), (HINTS{0x80000020, 0x20000008, 0x20000001}));
}

// F2, a name and Enter in the shown pane, for a log, a trigger, a signal set and the instance:
// the model reports the edit to the view after the pane has seen it, so the pane refills only
// once the report is over (a refill inside it frees the item the report is still about).
TEST_F(LogWidget, RenamingThroughTheEditorRefillsTheTreeOnceTheEditIsReported)
{
    pane->resize(300, 400);
    focus_pane();
    pane->get_tree_view()->expandAll();
    QCoreApplication::processEvents();
    // A listener after the pane and the view, as the view is after the pane: the report
    // it gets must still be about a live item.
    QStringList reported;
    // Qt calls slots in the order they were connected, so this one runs after those of the pane
    // and the view.
    QObject::connect(pane->get_model(), &QStandardItemModel::dataChanged,
                     [&](const QModelIndex& changed) { reported << changed.data().toString(); });
    // The cases go from a log up to the instance, so no rename changes a parent in the path of a
    // later case. The last needs no new path, as the root is checked by its text.
    const struct {
        QStringList item;
        const char* name;
        QStringList renamed;
    } cases[] = {{path({set_name, trigger_name, "early"}), "kept", path({set_name, trigger_name, "kept"})},
                 {path({set_name, "other"}), "second", path({set_name, "second"})},
                 {path({"older"}), "oldest", path({"oldest"})},
                 {path({}), "first", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane->setFocus();
        select({c.item});
        action(MALQ_ACTION_RENAME_LOG_ITEM)->trigger();
        QLineEdit* editor = nullptr;
        // An editor from an earlier round may still be a child of the view, so the visible one is
        // taken.
        for (QLineEdit* edit : pane->get_tree_view()->findChildren<QLineEdit*>()) {
            if (edit->isVisible()) {
                editor = edit;
            }
        }
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(c.name));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Several rounds let the finished edit, the refill that waits for it and the events these
        // cause all run before the tree is read.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        // item() does not compare the first part of a path, so for the root it would find the item
        // under either name; the text is compared instead.
        if (c.item.size() == 1) {
            EXPECT_EQ(pane->get_model()->item(0)->text(), QString::fromLatin1(c.name));
        } else {
            EXPECT_NE(item(c.renamed), nullptr);
            EXPECT_EQ(item(c.item), nullptr);
        }
        pane->get_tree_view()->expandAll();
    }
    // One entry for each edit shows that each was reported once, and that the item still held its
    // new text at that moment.
    EXPECT_EQ(reported, (QStringList{"kept", "second", "oldest", "first"}));
    EXPECT_STREQ(session->get_instance_at(0)->get_name(), "first");
    EXPECT_NE(data->find_signal_set("oldest"), nullptr);
    EXPECT_NE(data->get_global_signal_set()->find_trigger("second"), nullptr);
    EXPECT_NE(data->get_global_signal_set()->get_global_trigger()->find_log("kept"), nullptr);
}

TEST_F(LogWidget, DoubleClickIgnoresTheCurrentItemsAndActivatesAnyOther)
{
    HINT_RECORDER hints(manager);
    pane->on_double_clicked(QModelIndex());
    // "late" is the active log, so neither this nor the invalid index before it may send a hint.
    pane->on_double_clicked(item(path({set_name, trigger_name, "late"}))->index());
    EXPECT_TRUE(hints.take().empty());
    EXPECT_STREQ(manager->get_log(), "late");

    pane->on_double_clicked(item(path({set_name, trigger_name, "early"}))->index());
    EXPECT_STREQ(manager->get_log(), "early");
    EXPECT_EQ(hints.take(), (HINTS{0x80000020, 0x10000040, 0x20000005}));
    // Both logs named "early" get the current icon, since the mark goes by name and not by
    // trigger.
    EXPECT_EQ(lines().filter(QRegExp("early|late")),
              (QStringList{"      early 57", "      late 56", "      early 57"}));

    // The current trigger without a current log does nothing.
    ASSERT_TRUE(manager->set_active(set_name, trigger_name, ""));
    ASSERT_EQ(manager->get_log(), nullptr);
    pane->update_log_tree();
    // Drops the hints that the change of the active log sent, so that the next check sees only the
    // double click.
    hints.take();
    pane->on_double_clicked(item(path({set_name, trigger_name}))->index());
    EXPECT_TRUE(hints.take().empty());
    // Another trigger is activated.
    pane->on_double_clicked(item(path({set_name, "other"}))->index());
    EXPECT_STREQ(manager->get_trigger(), "other");
    EXPECT_EQ(hints.take(), (HINTS{0x80000020, 0x10000040, 0x20000005}));
}

TEST_F(LogWidget, DeletingRemovesLogsBeforeTheirTriggerAndTheRootRemovesTheActiveInstance)
{
    HINT_RECORDER hints(manager);
    // The trigger is selected together with its own log, so removing the trigger first would leave
    // the log impossible to find.
    select({path({set_name, "other"}), path({set_name, "other", "early"})});
    // Without focus nothing happens, not even the prompt.
    action(MALQ_ACTION_DELETE_LOG_ITEM)->trigger();
    EXPECT_TRUE(seam.get_prompted().empty());

    focus_pane();
    seam.push_answer(NO);
    action(MALQ_ACTION_DELETE_LOG_ITEM)->trigger();
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{YNKARV_NO_UNDO_SUPPORT_ID}));
    EXPECT_NE(data->get_global_signal_set()->find_trigger("other"), nullptr);
    // The other trigger also has a log "early". Three logs left here, and again after the
    // deletion, show that the path decides which log goes and not the name alone.
    EXPECT_EQ(data->get_global_signal_set()->get_global_trigger()->get_num_logs(), 3);
    EXPECT_TRUE(hints.take().empty());

    seam.push_answer(YES);
    action(MALQ_ACTION_DELETE_LOG_ITEM)->trigger();
    EXPECT_EQ(data->get_global_signal_set()->find_trigger("other"), nullptr);
    EXPECT_EQ(data->get_global_signal_set()->get_global_trigger()->get_num_logs(), 3);
    // The trigger went last: its log was found and removed on its own before.
    EXPECT_EQ(session->get_last_error(), "");
    EXPECT_EQ(hints.take().back(), 0x10000009u);

    // The tree is refilled before the root is selected, so the selection is made on items that
    // match the data after the deletion.
    pane->update_log_tree();
    select({path({})});
    seam.push_answer(YES);
    action(MALQ_ACTION_DELETE_LOG_ITEM)->trigger();
    EXPECT_EQ(session->get_num_instances(), 1);
    // With the first instance gone the second moves to position 0. data belonged to the removed
    // one, so the checks go through the session.
    EXPECT_STREQ(session->get_instance_at(0)->get_name(), "second");
    EXPECT_EQ(hints.take().back(), 0x10000050u);
}

TEST_F(LogWidget, RenameAndDeleteAreEnabledBySelectionLockModeAndTheWizardFlag)
{
    // Rename needs exactly one selected item, whatever the lock mode or flag. Delete needs at
    // least one, and also either no lock or the wizard flag: two items under the trigger lock give
    // false without the flag and true with it.
    struct CASE {
        int selected;
        KARV_LOCK_MODE lock;
        bool wizard;
        bool rename;
        bool remove;
    } cases[] = {
        {0, KARV_LOCK_MODE_ALL, false, false, false},
        {1, KARV_LOCK_MODE_ALL, false, true, true},
        {2, KARV_LOCK_MODE_ALL, false, false, true},
        {1, KARV_LOCK_MODE_INCREMENTAL, false, true, false},
        {2, KARV_LOCK_MODE_TRIGGER, false, false, false},
        {1, KARV_LOCK_MODE_INCREMENTAL, true, true, true},
        {2, KARV_LOCK_MODE_TRIGGER, true, false, true},
        {0, KARV_LOCK_MODE_TRIGGER, true, false, false},
    };
    for (const CASE& c : cases) {
        manager->set_lock_mode(c.lock, false);
        data->get_node_info()->set_kind(c.wizard ? 2 : 0);
        const QStringList all[] = {path({}), path({set_name}), path({"older"})};
        QItemSelectionModel* selection = pane->get_tree_view()->selectionModel();
        selection->clearSelection();
        for (int i = 0; i < c.selected; ++i) {
            selection->select(item(all[i])->index(), QItemSelectionModel::Select);
        }
        // Called with an empty selection as its argument, so the right result for one or two items
        // must come from what the view has selected.
        pane->on_selection_changed(QItemSelection());
        EXPECT_EQ(action(MALQ_ACTION_RENAME_LOG_ITEM)->isEnabled(), c.rename) << c.selected << " " << c.lock;
        EXPECT_EQ(action(MALQ_ACTION_DELETE_LOG_ITEM)->isEnabled(), c.remove) << c.selected << " " << c.lock;
    }
}

TEST_F(LogWidget, RenameEditsTheOneSelectedItemAndSelectAllSelectsEveryItem)
{
    focus_pane();
    select({path({set_name, "other"})});
    action(MALQ_ACTION_RENAME_LOG_ITEM)->trigger();
    auto* editor = pane->get_tree_view()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "other");

    // The editor took the focus, so it goes back to the pane before the next command.
    pane->setFocus();
    pane->get_tree_view()->clearSelection();
    // The branches are opened so that no item is hidden when everything is selected.
    pane->get_tree_view()->expandAll();
    action(MALQ_ACTION_SELECT_ALL_LOG_ITEMS)->trigger();
    // Ten items: one instance, two signal sets, three triggers and four logs.
    EXPECT_EQ(pane->get_tree_view()->selectionModel()->selectedIndexes().size(), 10);
}

TEST_F(LogWidget, TheLoggingBoxAndItsActionStayEqualBothWays)
{
    QCheckBox* box = pane->get_logging_box();
    QAction* logging = action(MALQ_ACTION_AUTO_LOGGING);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), "Data Log:");
    // Checks the way from the box to the action and the session; the two steps after it go from
    // the action to the box, first by setting it and then by triggering it.
    box->click();
    EXPECT_TRUE(logging->isChecked());
    EXPECT_TRUE(session->is_gui_logging_enabled());
    logging->setChecked(false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(session->is_gui_logging_enabled());
    logging->trigger();
    EXPECT_TRUE(box->isChecked());
    // A new pane starts from the session's switch.
    KARV_LOG_WIDGET other(nullptr, 0, frame.get());
    EXPECT_TRUE(other.get_logging_box()->isChecked());
}

// The pane made shorter, as the window's layout settles: the current item it showed stays in
// view; one the user scrolled away from leaves the tree where the user put it.
TEST_F(LogWidget, AShorterPaneKeepsTheCurrentItemInViewWhenItShowedIt)
{
    const auto settle = [] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    };
    QTreeView* tree = pane->get_tree_view();
    // Shorter than its content allows a window, as the window's splitter makes it.
    pane->setMinimumHeight(1);
    pane->resize(300, 400);
    pane->show();
    tree->expandAll();
    settle();
    std::vector<QModelIndex> lines;
    // indexBelow follows the lines as shown, so with every branch open this collects them all from
    // top to bottom. The indexes stay usable because nothing rebuilds the model in this test.
    for (QModelIndex at = pane->get_model()->index(0, 0); at.isValid(); at = tree->indexBelow(at)) {
        lines.push_back(at);
    }
    ASSERT_GE(lines.size(), 6u);
    const int row = tree->sizeHintForRow(0);
    ASSERT_GE(tree->viewport()->height(), int(lines.size()) * row) << "the tree shows every line";
    const auto in_view = [&](const QModelIndex& index) {
        // The whole line has to lie within the viewport; one cut off at the edge does not count as
        // in view.
        return tree->viewport()->rect().contains(tree->visualRect(index));
    };
    const auto show_lines = [&](int shown_lines) {
        pane->resize(pane->width(), pane->height() - tree->viewport()->height() + shown_lines * row);
        settle();
        // A fatal failure in the lambda leaves only the lambda, so each call is wrapped in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_EQ(tree->viewport()->height(), shown_lines * row);
    };
    // NoUpdate moves the current item without selecting it, so what is kept in view depends on the
    // current item alone.
    tree->selectionModel()->setCurrentIndex(lines.back(), QItemSelectionModel::NoUpdate);
    ASSERT_NO_FATAL_FAILURE(show_lines(3));
    EXPECT_TRUE(in_view(lines.back()));
    ASSERT_NO_FATAL_FAILURE(show_lines(2));
    EXPECT_TRUE(in_view(lines.back()));

    ASSERT_NO_FATAL_FAILURE(show_lines(4));
    tree->selectionModel()->setCurrentIndex(lines.front(), QItemSelectionModel::NoUpdate);
    // Scrolling to the end after the first line was made current takes that line out of view, as a
    // user's scrolling would; with six or more lines, four cannot show them all.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    ASSERT_FALSE(in_view(lines.front()));
    const int scrolled = tree->verticalScrollBar()->value();
    ASSERT_NO_FATAL_FAILURE(show_lines(2));
    // The scroll position is compared, not just the visible lines, so any jump back to the current
    // item would show.
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
}

}  // namespace
