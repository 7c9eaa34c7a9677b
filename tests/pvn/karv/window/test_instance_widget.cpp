// The Instance Manager pane on the example session: construction, the status field's
// rules, the rows, the action states, the instance commands and status help, and the
// manager's instance removal and compile check.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStandardItem>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_tx_manager.h"
#include "jesp_environment.h"
#include "malq_action.h"
#include "malq_resources.h"
#include "pellow_test_seam.h"
#include "penq_help.h"
#include "support/karv_input_test_support.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"

namespace {
// INDEX_ROLE holds an entry's index in the session, where a power-up view takes an index of its
// own: with the power-up trigger of demo_tap on, demo_tap is 0, its view 1 and flow_tap 2. Both
// numbers must equal the roles the pane stores under, or data() gives an invalid variant that
// reads as 0 and false.
constexpr int INDEX_ROLE = Qt::UserRole + 1;
constexpr int POWER_UP_ROLE = Qt::UserRole + 2;

// Global because penq_set_help_presenter takes a plain function, which can't reach the fixture.
// The list outlives a test, so a test that reads it must clear it first.
std::vector<int> g_help_ids;
void record_help(int help_id, const char*)
{
    g_help_ids.push_back(help_id);
}

// Opens a session of two instances in a new frame for each test, with the manager and the pane
// borrowed from that frame. Some tests also call SetUp() and TearDown() themselves to give each
// case of a table a fresh session, so both must work when run repeatedly on one fixture object.
class InstanceWidget : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        // The environment and its faults are static state, so they are put to their defaults
        // before the frame is made and a fault set by an earlier case can't reach the new pane.
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_faults(JESP_ENVIRONMENT::FAULTS());
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        harw_create_manager();
        // demo_tap and flow_tap only, whatever the example holds besides.
        ASSERT_TRUE(session_dir.isValid());
        const QByteArray session = karv_session_with_first_instances(EXAMPLE_SESSION, 2, session_dir);
        ASSERT_TRUE(manager->open_document(session.constData(), nullptr, nullptr));
        // The lock mode decides which instance actions are enabled: under an incremental or
        // trigger lock Add and Delete are off. Tests that expect them on rely on this line.
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        // The pane is looked up among the frame's children, so it dies with the frame and the
        // pointer is never deleted here.
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(pane, nullptr);
        // Without this first update the status field would still show the text it was constructed
        // with, "Invalid JTAG configuration".
        refresh();
    }
    // The faults and the help presenter are reset because they live outside the frame. The frame
    // goes before the base class tears down, and manager and pane are not valid again until the
    // next SetUp().
    void TearDown() override
    {
        JESP_ENVIRONMENT::set_faults(JESP_ENVIRONMENT::FAULTS());
        penq_set_help_presenter(nullptr);
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    // Calls the pane's update slot directly, so the result is there on return, with no broadcast
    // through the manager and no event loop.
    void refresh() { pane->on_update(nullptr, KARV_HINT_INSTANCE); }
    QStandardItem* item(int row, int column = 0) { return pane->get_model()->item(row, column); }
    bool enabled(MALQ_ACTION_ENUM id) { return manager->get_action(id)->isEnabled(); }
    // Replaces the selection with whole rows, adding one row at a time. The items must come from
    // the current model: a refresh that rebuilds the rows leaves older item pointers dangling.
    // Tests that read action states call on_selection_changed() afterwards, so that the states are
    // computed for the finished selection and not for a step on the way.
    void select_rows(const std::vector<QStandardItem*>& items)
    {
        QItemSelectionModel* selection = pane->get_table()->selectionModel();
        selection->clearSelection();
        for (QStandardItem* it : items) {
            selection->select(it->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Reaches the data object beneath the session's instance, so a test can change a setting
    // directly and then see how the pane judges it. The index counts power-up views too.
    WEND_DATA_INSTANCE* data_instance(int i)
    {
        return manager->get_session()->get_instance_at(i)->get_data_instance();
    }
    WEND_DATA_TRIGGER* data_trigger(int i) { return manager->get_session()->get_trigger_at(i)->get_data_trigger(); }

    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    QTemporaryDir session_dir;
    KARV_INSTANCE_WIDGET* pane = nullptr;
};

TEST_F(InstanceWidget, ConstructionBuildsTheTableTheMenuAndTheShortcuts)
{
    QStandardItemModel* model = pane->get_model();
    ASSERT_EQ(model->columnCount(), 8);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Instance");
    EXPECT_EQ(model->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Small Memory Block Types:Sivra/Quillo/Fenno");
    EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Medium Memory Block Types:Kesto/Brelo/Wuppo/Dasko");
    EXPECT_EQ(model->headerData(7, Qt::Horizontal, Qt::ToolTipRole).toString(), "Large Memory Block Types:Gropo/Hulko");
    EXPECT_EQ(pane->get_table()->columnWidth(0), 200);
    // "Enabled" reads whole in its header at any font, and the column is never under 65.
    QHeaderView* header = pane->get_table()->header();
    // The header text plus the style's margin on both sides. A text 50 wide with a margin of 4
    // needs 58, so the bound below is 65; a text 70 wide needs 78, and then 78 is the bound.
    const int enabled_room = header->fontMetrics().horizontalAdvance(QStringLiteral("Enabled")) +
                             2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    EXPECT_GE(pane->get_table()->columnWidth(2), std::max(65, enabled_room));
    // Listed in menu order without the separators. Since the menu has separators at positions 3
    // and 7, ids 0 to 2 sit at 0 to 2, ids 3 to 5 at 4 to 6, and id 6 at 8.
    const std::vector<MALQ_ACTION_ENUM> ids = {MALQ_ACTION_INSTANCE_ADD, MALQ_ACTION_INSTANCE_DELETE,
                                               MALQ_ACTION_INSTANCE_RENAME, MALQ_ACTION_INSTANCE_ENABLE_POWERUP,
                                               MALQ_ACTION_INSTANCE_DISABLE_POWERUP,
                                               MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER, MALQ_ACTION_INSTANCE_STATUS_HELP};
    QList<QAction*> expected;
    for (int i = 0; i < 3; ++i) {
        expected.append(manager->get_action(ids[i]));
    }
    const QList<QAction*> actions = pane->get_table()->actions();
    ASSERT_EQ(actions.size(), 9);
    EXPECT_EQ(actions.mid(0, 3), expected);
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4], manager->get_action(ids[3]));
    EXPECT_EQ(actions[5], manager->get_action(ids[4]));
    EXPECT_EQ(actions[6], manager->get_action(ids[5]));
    EXPECT_TRUE(actions[7]->isSeparator());
    EXPECT_EQ(actions[8], manager->get_action(ids[6]));
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::Key_Delete));
    // With a widget shortcut Delete and F2 act only while the table itself has the focus. A wider
    // context would take these keys from other editors in the window.
    EXPECT_EQ(actions[1]->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(actions[2]->shortcutContext(), Qt::WidgetShortcut);

    const std::vector<std::pair<MALQ_ACTION_ENUM, MALQ_ICON_ENUM>> icons = {
        {MALQ_ACTION_RUN, MALQ_ICON_RUN},
        {MALQ_ACTION_RUN_REPEATEDLY, MALQ_ICON_RUN_REPEATEDLY},
        {MALQ_ACTION_STOP, MALQ_ICON_STOP},
        {MALQ_ACTION_READ_DATA, MALQ_ICON_READ_DATA}};
    for (const auto& icon : icons) {
        // QIcon has no equality operator, so the cache keys are compared: equal keys mean that
        // both are copies of the same icon.
        EXPECT_EQ(manager->get_action(icon.first)->icon().cacheKey(), malq_get_icon(icon.second).cacheKey())
            << icon.first;
    }

    // A pane built before any refresh tells that the chain is not set up, on yellow.
    KARV_INSTANCE_WIDGET fresh(nullptr, frame.get());
    EXPECT_EQ(fresh.get_status_field()->text(), "Invalid JTAG configuration");
    EXPECT_EQ(fresh.get_status_field()->palette().color(QPalette::Base), QColor(Qt::yellow));
}

TEST_F(InstanceWidget, TheStatusFieldFollowsTheFirstRuleThatApplies)
{
    // Each change runs on a newly opened session just before the refresh. The lambdas reach
    // manager through the fixture, so they see the pointer of the current SetUp() and not the one
    // that was valid when the table was built.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* text;
        QColor base;  // invalid: no brush
    };
    const QColor yellow(Qt::yellow), red(Qt::red), green(Qt::green);
    // Starts from a default FAULTS each time, so that only the fault the case names is set.
    auto fault = [](std::function<void(JESP_ENVIRONMENT::FAULTS&)> set) {
        JESP_ENVIRONMENT::FAULTS faults;
        set(faults);
        JESP_ENVIRONMENT::set_faults(faults);
    };
    const std::vector<Case> cases = {
        {"ready", [] {}, "Ready to acquire", QColor()},
        {"no hardware name", [&] { manager->get_session()->set_jtag_chain_name(""); }, "Invalid JTAG configuration",
         yellow},
        {"no device name", [&] { manager->get_session()->set_jtag_device_name(""); }, "Invalid JTAG configuration",
         yellow},
        {"no instance", [&] { manager->set_instance(-1); }, "Create an instance", yellow},
        {"no nodes",
         [&] {
             // Both node lists of instance 0, the current one after SetUp(), are emptied: those of
             // the trigger and those of the signal set.
             data_trigger(0)->get_nodes().set_rows({});
             data_instance(0)->get_global_signal_set()->get_nodes().set_rows({});
         },
         "Add nodes to the current instance", yellow},
        // Without a compiler to start, the simulated device captures a changed instance as it is.
        {"compile, no compiler here", [&] { data_instance(1)->get_global_signal_set()->set_sample_depth(2048); },
         "Ready to acquire the changed instance", QColor()},
        {"reroute, no compiler here",
         [&] {
             // A renamed trigger node is the change that asks for a reroute, whereas a new sample
             // depth asks for a compile. The row is a copy, so it has to be written back with
             // set_row() to take effect.
             WEND_DATA_NODE row = data_trigger(1)->get_nodes().at(0);
             row.name += "_moved";
             data_trigger(1)->get_nodes().set_row(0, row);
         },
         "Ready to acquire the changed instance", QColor()},
        {"reroute, no compiler here, device absent",
         [&] {
             WEND_DATA_NODE row = data_trigger(1)->get_nodes().at(0);
             row.name += "_moved";
             data_trigger(1)->get_nodes().set_row(0, row);
             // The same change as in the case before, now with a fault: the text turns from ready
             // to the JTAG message, which shows that a missing device outranks a changed instance.
             fault([](JESP_ENVIRONMENT::FAULTS& f) { f.device_absent = true; });
         },
         "Invalid JTAG configuration", yellow},
        {"compile",
         [&] {
             // This flag alone separates the case from "compile, no compiler here": the same
             // sample depth of 2048 gives "Ready to acquire the changed instance" without it and a
             // red request to compile with it.
             RILT_FRAME_WND::set_can_start_flow(true);
             data_instance(1)->get_global_signal_set()->set_sample_depth(2048);
         },
         "Start Zentrel to continue", red},
        {"compile, partial reconfiguration",
         [&] {
             RILT_FRAME_WND::set_can_start_flow(true);
             data_instance(1)->get_global_signal_set()->set_sample_depth(2048);
             // Under partial reconfiguration the compile and the reroute cases end in the same
             // text, since both then ask for a compile of the project.
             fault([](JESP_ENVIRONMENT::FAULTS& f) { f.partial_reconfig = true; });
         },
         "Compile the project to continue", red},
        {"reroute",
         [&] {
             RILT_FRAME_WND::set_can_start_flow(true);
             WEND_DATA_NODE row = data_trigger(1)->get_nodes().at(0);
             row.name += "_moved";
             data_trigger(1)->get_nodes().set_row(0, row);
         },
         "Start Zentrel to Reroute the design", red},
        {"reroute, partial reconfiguration",
         [&] {
             RILT_FRAME_WND::set_can_start_flow(true);
             WEND_DATA_NODE row = data_trigger(1)->get_nodes().at(0);
             row.name += "_moved";
             data_trigger(1)->get_nodes().set_row(0, row);
             fault([](JESP_ENVIRONMENT::FAULTS& f) { f.partial_reconfig = true; });
         },
         "Compile the project to continue", red},
        {"acquiring", [&] { manager->set_instance_acq_state(1, 0x800000); }, "Acquisition in progress", green},
        {"device absent", [&] { fault([](JESP_ENVIRONMENT::FAULTS& f) { f.device_absent = true; }); },
         "Invalid JTAG configuration", yellow},
        {"communication error", [&] { fault([](JESP_ENVIRONMENT::FAULTS& f) { f.comm_error = true; }); },
         "Invalid JTAG configuration", yellow},
        {"unprogrammed, a programming file named",
         [&] {
             // With the node index changed to 9 the pane no longer takes the device as programmed
             // for this instance. Whether a programming file is named then picks the text, as this
             // case and the next one show.
             data_instance(1)->get_node_info()->set_node_index(9);
             manager->get_session()->set_glm_file_name("demo.glm");
         },
         "Program the device to continue", red},
        // No programming file to program and no compiler to make one (a new session): Run
        // captures what the device taps from the design.
        {"unprogrammed, no programming file",
         [&] {
             data_instance(1)->get_node_info()->set_node_index(9);
             manager->get_session()->set_glm_file_name("");
         },
         "Ready to acquire the changed instance", QColor()},
    };
    for (const Case& c : cases) {
        // Every case needs a session of its own, because emptied nodes, a cleared chain name or a
        // running acquisition would otherwise decide the next text. On the first pass this
        // replaces the frame the fixture had already made.
        SetUp();
        c.change();
        refresh();
        EXPECT_EQ(pane->get_status_field()->text().toStdString(), c.text) << c.what;
        const QBrush base = pane->get_status_field()->palette().brush(QPalette::Base);
        if (c.base.isValid()) {
            EXPECT_EQ(base.color(), c.base) << c.what;
        } else {
            // A field without colour must have no base brush at all. Comparing colours would not
            // tell this, as a brush without a style still carries a colour.
            EXPECT_EQ(base.style(), Qt::NoBrush) << c.what;
        }
        // The flag is static and outlives the frame. Left on, it would turn the last case, which
        // expects a ready text because no compiler can start, into another one.
        RILT_FRAME_WND::set_can_start_flow(false);
        TearDown();
    }
    // The loop ended with a TearDown(), and the test framework calls one more after the body, so a
    // set-up fixture is put back for it.
    SetUp();
}

// A status text longer than the field shows its start, cut at the end, and the whole text in
// the field's tool tip.
TEST_F(InstanceWidget, ALongStatusShowsItsStart)
{
    QLineEdit* field = pane->get_status_field();
    EXPECT_EQ(field->toolTip(), field->text());
    const QString text = QStringLiteral("No capture of demo_tap to read: program the device with a file that holds "
                                        "demo_tap");
    // A third of the text's width, so the text can't fit at any font and has to be cut.
    field->resize(field->fontMetrics().horizontalAdvance(text) / 3, field->sizeHint().height());
    // Draws the field with the given text and keeps the left half of the picture. Only that half
    // is compared, because the place of the cut on the right may look different from text to text.
    auto left_half = [&](const QString& shown) {
        field->setText(shown);
        const QImage image = field->grab().toImage();
        return image.copy(0, 0, image.width() / 2, image.height());
    };
    const QImage start = left_half(text);
    // Another text with the same start and another end looks the same on its left.
    EXPECT_EQ(left_half(text + QStringLiteral(", then read it again")), start);
    // Without this check two blank pictures would pass the comparison above.
    EXPECT_NE(left_half(QString()), start) << "the start is drawn";
}

TEST_F(InstanceWidget, WaitingForJtagShowsOnlyThatAndStopsRuns)
{
    select_rows({item(0)});
    pane->on_selection_changed();
    // Run has to be on first, or the checks for disabled actions below would prove nothing.
    EXPECT_TRUE(enabled(MALQ_ACTION_RUN));
    const std::string rows_before = item(0)->text().toStdString();
    // The instance bit is set as well, so this checks that waiting wins when both arrive in one
    // hint.
    pane->on_update(nullptr, KARV_HINT_INSTANCE | KARV_HINT_WAITING_FOR_JTAG);
    EXPECT_EQ(pane->get_status_field()->text(), "Waiting for JTAG");
    EXPECT_EQ(pane->get_status_field()->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_FALSE(enabled(MALQ_ACTION_RUN));
    EXPECT_FALSE(enabled(MALQ_ACTION_RUN_REPEATEDLY));
    EXPECT_FALSE(enabled(MALQ_ACTION_READ_DATA));
    EXPECT_EQ(item(0)->text().toStdString(), rows_before);
}

TEST_F(InstanceWidget, RowsShowInstancesWithTheirPowerUpChild)
{
    ASSERT_EQ(pane->get_model()->rowCount(), 2);
    EXPECT_EQ(item(0)->text(), "demo_tap");
    EXPECT_EQ(item(1)->text(), "flow_tap");
    EXPECT_EQ(item(0, 1)->text(), "Not running");
    EXPECT_EQ(item(0, 2)->checkState(), Qt::Checked);
    EXPECT_EQ(item(0)->icon().cacheKey(), malq_get_icon(MALQ_ICON_INSTANCE_ACTIVE).cacheKey());
    EXPECT_EQ(item(1)->icon().cacheKey(), malq_get_icon(MALQ_ICON_INSTANCE).cacheKey());

    // Switching the power-up trigger on makes its view active: the child is selected, light blue.
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    refresh();
    ASSERT_EQ(pane->get_model()->rowCount(), 2);
    ASSERT_EQ(item(0)->rowCount(), 1);
    QStandardItem* child = item(0)->child(0);
    EXPECT_EQ(child->text(), "Power-Up Trigger");
    EXPECT_EQ(child->data(INDEX_ROLE).toInt(), 1);
    EXPECT_TRUE(child->data(POWER_UP_ROLE).toBool());
    EXPECT_FALSE(item(0)->data(POWER_UP_ROLE).toBool());
    EXPECT_EQ(item(1)->data(INDEX_ROLE).toInt(), 2);
    EXPECT_EQ(child->background().color(), QColor(153, 204, 255));
    const QModelIndexList selected = pane->get_table()->selectionModel()->selectedRows(0);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), child->index());

    // A refresh that finds the same structure only follows the enable flags.
    manager->get_session()->get_instance_at(2)->set_enabled(false);
    refresh();
    EXPECT_EQ(item(1, 2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(item(1, 3)->text(), "0 cells");
    // A rename rebuilds, and a rebuild puts every Status cell back to "Not running".
    item(1, 1)->setText("Waiting for trigger");
    refresh();
    EXPECT_EQ(item(1, 1)->text(), "Waiting for trigger");
    data_instance(2)->set_name("renamed");
    refresh();
    EXPECT_EQ(item(1)->text(), "renamed");
    EXPECT_EQ(item(1, 1)->text(), "Not running");
}

TEST_F(InstanceWidget, DoubleClickActivatesTheRowsEntry)
{
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    manager->set_instance(2);
    refresh();
    // Created after the set-up steps, so that it holds only the hints of the double clicks. Each
    // take() is compared with what was sent since the one before.
    HINT_RECORDER hints(manager);
    // An invalid index, as from a double click on empty space, must change nothing and send
    // nothing.
    pane->on_double_clicked(QModelIndex());
    EXPECT_TRUE(hints.take().empty());
    // The power-up child: its view entry becomes active, light blue, the parent inactive.
    QStandardItem* child = item(0)->child(0);
    pane->on_double_clicked(child->index());
    EXPECT_EQ(manager->get_current_instance_index(), 1);
    EXPECT_EQ(child->background().color(), QColor(153, 204, 255));
    EXPECT_EQ(item(0)->icon().cacheKey(), malq_get_icon(MALQ_ICON_INSTANCE).cacheKey());
    EXPECT_EQ(item(1)->icon().cacheKey(), malq_get_icon(MALQ_ICON_INSTANCE).cacheKey());
    EXPECT_EQ(hints.take(), (HINTS{0x10000040u, 0x20000001u}));
    // A click on another column of an instance row activates that instance.
    pane->on_double_clicked(item(1, 4)->index());
    EXPECT_EQ(manager->get_current_instance_index(), 2);
    EXPECT_EQ(item(1)->icon().cacheKey(), malq_get_icon(MALQ_ICON_INSTANCE_ACTIVE).cacheKey());
    EXPECT_NE(child->background().color(), QColor(153, 204, 255));
}

TEST_F(InstanceWidget, ActionStatesFollowSelectionAndLockMode)
{
    ASSERT_TRUE(manager->enable_powerup_trigger(1, true));
    // Switching the power-up trigger on makes its view the active entry, so the active entry is
    // put back to demo_tap. The entries are now demo_tap 0, flow_tap 1 and the view 2.
    manager->set_instance(0);
    refresh();
    QStandardItem* plain = item(0);
    QStandardItem* with = item(1);
    QStandardItem* child = item(1)->child(0);
    struct Case {
        const char* what;
        std::vector<QStandardItem*> rows;
        KARV_LOCK_MODE mode;
        // add, delete, rename, enable power-up, disable power-up, duplicate, help
        std::vector<bool> expected;
    };
    // Power-up states depend on what the selected rows can still do. With both instances picked,
    // Enable is on because demo_tap has no power-up trigger and Disable is on because flow_tap has
    // one. Rename and Status Help need exactly one row, and Rename is also off for a lone power-up
    // child.
    const std::vector<Case> cases = {
        {"nothing", {}, KARV_LOCK_MODE_ALL, {true, false, false, false, false, false, false}},
        {"plain instance", {plain}, KARV_LOCK_MODE_ALL, {true, true, true, true, false, false, true}},
        {"instance with power-up", {with}, KARV_LOCK_MODE_ALL, {true, true, true, false, true, true, true}},
        {"power-up child", {child}, KARV_LOCK_MODE_ALL, {true, true, false, false, true, true, true}},
        {"instance and its child", {with, child}, KARV_LOCK_MODE_ALL, {true, true, false, false, true, false, false}},
        {"both instances", {plain, with}, KARV_LOCK_MODE_ALL, {true, true, false, true, true, true, false}},
        {"incremental lock", {plain}, KARV_LOCK_MODE_INCREMENTAL, {false, false, true, false, false, false, true}},
        {"trigger lock", {with}, KARV_LOCK_MODE_TRIGGER, {false, false, true, false, false, false, true}},
    };
    const std::vector<MALQ_ACTION_ENUM> ids = {
        MALQ_ACTION_INSTANCE_ADD,           MALQ_ACTION_INSTANCE_DELETE,          MALQ_ACTION_INSTANCE_RENAME,
        MALQ_ACTION_INSTANCE_ENABLE_POWERUP, MALQ_ACTION_INSTANCE_DISABLE_POWERUP, MALQ_ACTION_INSTANCE_DUPLICATE_TRIGGER,
        MALQ_ACTION_INSTANCE_STATUS_HELP};
    for (const Case& c : cases) {
        // The lock mode is set before the selection handler runs, because that handler works the
        // states out from both.
        manager->set_lock_mode(c.mode, false);
        select_rows(c.rows);
        pane->on_selection_changed();
        for (size_t k = 0; k < ids.size(); ++k) {
            EXPECT_EQ(enabled(ids[k]), c.expected[k]) << c.what << ", action " << ids[k];
        }
    }
    // While anything acquires the power-up switches stay off (the indices must not move).
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    manager->set_instance_acq_state(0, 0x800000);
    select_rows({plain, with});
    pane->on_selection_changed();
    EXPECT_FALSE(enabled(MALQ_ACTION_INSTANCE_ENABLE_POWERUP));
    EXPECT_FALSE(enabled(MALQ_ACTION_INSTANCE_DISABLE_POWERUP));
    EXPECT_TRUE(enabled(MALQ_ACTION_STOP));
    // The count includes power-up views, so a switch in either direction would change it. The
    // slots are called directly although their actions are off, which means that they must refuse
    // by themselves.
    const int before = manager->get_session()->get_num_instances();
    pane->on_instance_enable_powerup();
    pane->on_instance_disable_powerup();
    EXPECT_EQ(manager->get_session()->get_num_instances(), before);
}

// A row the user Ctrl+clicked off stays off when the pane refreshes, as the device's status
// and the state flow's check refresh it while the user picks rows: Run and Delete Instance
// would act on it again.
TEST_F(InstanceWidget, ARefreshKeepsTheRowsTheUserPicked)
{
    // Clicks need real row rectangles, and those exist only once the window is shown and large
    // enough for both rows.
    frame->resize(1200, 800);
    frame->show();
    QTreeView* table = pane->get_table();
    ASSERT_TRUE(table->isVisible());
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect rect = table->visualRect(item(row)->index());
        ASSERT_FALSE(rect.isEmpty()) << "row " << row << " is not shown";
        karv_click(table->viewport(), rect.center(), modifiers);
    };
    // Sorted, because selectedRows() gives no promised order. Only the row number is kept, which
    // is enough as long as no power-up child is in the table: its row 0 would look like the top
    // row 0.
    auto picked = [&] {
        std::vector<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) {
            rows.push_back(index.row());
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    click(0, Qt::NoModifier);
    click(1, Qt::ControlModifier);
    ASSERT_EQ(picked(), (std::vector<int>{0, 1}));
    click(0, Qt::ControlModifier);
    ASSERT_EQ(picked(), (std::vector<int>{1}));
    refresh();
    EXPECT_EQ(picked(), (std::vector<int>{1}));
    EXPECT_TRUE(enabled(MALQ_ACTION_INSTANCE_DELETE));
    // A second refresh in a row shows that the first did not leave behind a state that brings row
    // 0 back later.
    refresh();
    EXPECT_EQ(picked(), (std::vector<int>{1}));
}

// Picks of rows by click, Ctrl+click and Shift+click with refreshes of the pane between them
// (a run's status events and the state flow's check refresh it) give the rows the same clicks
// give on a plain table that nothing refreshes: a refresh changes neither the rows picked nor
// the anchor of the next Shift+click. Delete Instance then removes exactly the rows shown.
TEST_F(InstanceWidget, PicksWithRefreshesBetweenGiveWhatTheSameClicksGiveWithout)
{
    ASSERT_TRUE(manager->add_instance());
    ASSERT_TRUE(manager->add_instance());
    refresh();
    const int rows = pane->get_model()->rowCount();
    ASSERT_EQ(rows, 4);
    frame->resize(1200, 800);
    frame->show();
    QTreeView* table = pane->get_table();
    ASSERT_TRUE(table->isVisible());

    // The oracle: the same kind of table, its own rows, nothing refreshing it.
    QStandardItemModel plain_model(rows, 3);
    QTreeView plain;
    plain.setModel(&plain_model);
    // Mode, behaviour and root decoration are copied from the pane's table, so a difference in the
    // picks can only come from the refreshes.
    plain.setSelectionMode(table->selectionMode());
    plain.setSelectionBehavior(table->selectionBehavior());
    plain.setRootIsDecorated(table->rootIsDecorated());
    plain.resize(600, 300);
    plain.show();
    ASSERT_TRUE(plain.isVisible());

    // REFRESH calls the pane directly, whereas BROADCAST goes through the manager to its views and
    // then lets queued events run. The first three are mouse clicks sent to both tables.
    enum STEP_KIND { CLICK, CTRL, SHIFT, REFRESH, BROADCAST };
    struct STEP {
        STEP_KIND kind;
        int row;
    };
    const STEP R{REFRESH, -1};
    const STEP B{BROADCAST, -1};
    // No case lists the rows it expects. The plain table gives them, so the test doesn't depend on
    // Qt's own rules for extending a selection.
    const struct {
        const char* what;
        std::vector<STEP> steps;
    } cases[] = {
        {"click, Ctrl+click, refresh, Shift+click", {{CLICK, 0}, {CTRL, 3}, R, {SHIFT, 1}}},
        {"a row Ctrl+clicked off stays off", {{CLICK, 0}, {CTRL, 1}, {CTRL, 0}, R, B, {CTRL, 2}}},
        {"Shift+click from a refreshed plain click", {{CLICK, 2}, R, {SHIFT, 0}, B, {CTRL, 3}}},
        {"Shift+click from a Ctrl+click that took a row off", {{CLICK, 1}, {SHIFT, 3}, R, {CTRL, 2}, R, {SHIFT, 0}}},
        {"Ctrl+click on and off around refreshes", {{CLICK, 3}, {CTRL, 0}, B, {CTRL, 0}, R, {SHIFT, 1}, R}},
        {"Shift+click twice from one anchor", {{CTRL, 2}, R, {SHIFT, 3}, B, {SHIFT, 0}}},
    };
    auto picked = [](QTreeView* view) {
        std::vector<int> out;
        for (const QModelIndex& index : view->selectionModel()->selectedRows(0)) {
            out.push_back(index.row());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto click = [](QTreeView* view, int row, Qt::KeyboardModifiers modifiers) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        ASSERT_FALSE(rect.isEmpty()) << "row " << row << " is not shown";
        karv_click(view->viewport(), rect.center(), modifiers);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // clear() also drops the current index, not just the selected rows, so that no case
        // inherits the anchor of the one before.
        table->selectionModel()->clear();
        plain.selectionModel()->clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const STEP& step = c.steps[i];
            SCOPED_TRACE(i);
            if (step.kind == REFRESH) {
                refresh();
            } else if (step.kind == BROADCAST) {
                manager->update_all_views(nullptr, KARV_HINT_INSTANCE);
                QCoreApplication::processEvents();
            } else {
                const Qt::KeyboardModifiers modifiers = step.kind == CTRL    ? Qt::ControlModifier
                                                        : step.kind == SHIFT ? Qt::ShiftModifier
                                                                             : Qt::NoModifier;
                click(table, step.row, modifiers);
                click(&plain, step.row, modifiers);
            }
            // Compared after every step, refreshes included, so a failure names the step that
            // first went wrong and not just the end of the sequence.
            ASSERT_EQ(picked(table), picked(&plain));
        }
        EXPECT_EQ(enabled(MALQ_ACTION_INSTANCE_DELETE), !picked(&plain).empty());
    }

    // Delete Instance after the last picks removes the rows shown picked, and only them.
    std::vector<std::string> kept;
    // These are the rows the last case left picked. They are read before the deletion, along with
    // the names of the other rows, because row numbers shift once instances go.
    const std::vector<int> shown = picked(table);
    ASSERT_FALSE(shown.empty());
    for (int r = 0; r < rows; ++r) {
        if (std::find(shown.begin(), shown.end(), r) == shown.end()) {
            kept.push_back(item(r)->text().toStdString());
        }
    }
    // The answer has to be queued before the command, which asks for confirmation while it runs.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    pane->on_instance_delete();
    std::vector<std::string> left;
    for (int i = 0; i < manager->get_session()->get_num_instances(); ++i) {
        left.push_back(manager->get_instance_name_at(i, nullptr));
    }
    EXPECT_EQ(left, kept);
}

TEST_F(InstanceWidget, AddAndDeleteInstances)
{
    HINT_RECORDER hints(manager);
    pane->on_instance_add();
    EXPECT_EQ(hints.take(), (HINTS{0x80000020u, 0x10000070u, 0x20000001u}));
    ASSERT_EQ(manager->get_session()->get_num_instances(), 3);
    // The new instance goes behind the two existing ones and becomes the active one.
    EXPECT_EQ(manager->get_current_instance_index(), 2);
    refresh();
    ASSERT_EQ(pane->get_model()->rowCount(), 3);

    // Refused while acquiring.
    select_rows({item(0), item(2)});
    // Instance 1 is not among the selected rows, yet its acquisition blocks the deletion: the rule
    // looks at the whole session.
    manager->set_instance_acq_state(1, 0x800000);
    pane->on_instance_delete();
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{268018}));
    EXPECT_EQ(manager->get_session()->get_num_instances(), 3);
    manager->set_instance_acq_state(1, 0x40000);
    // Cancelled by No.
    seam.clear();
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    pane->on_instance_delete();
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{268067}));
    EXPECT_EQ(manager->get_session()->get_num_instances(), 3);
    // Yes removes both, the last row first, and flow_tap remains.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    // The order matters because indices shift: taking demo_tap (0) out first would move the added
    // instance from 2 to 1, and index 2 would then point past the end.
    pane->on_instance_delete();
    ASSERT_EQ(manager->get_session()->get_num_instances(), 1);
    EXPECT_STREQ(manager->get_session()->get_instance_at(0)->get_name(), "flow_tap");
    EXPECT_EQ(manager->get_current_instance_index(), 0);
}

TEST_F(InstanceWidget, RenameAndEnableGoThroughTheirItems)
{
    // A name the data model refuses (another instance has it) shows the old name again.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_OK);
    item(1)->setText("demo_tap");
    EXPECT_EQ(item(1)->text(), "flow_tap");
    item(1)->setText("flow_two");
    EXPECT_STREQ(manager->get_session()->get_instance_at(1)->get_name(), "flow_two");
    EXPECT_EQ(item(1)->text(), "flow_two");

    // Unchecking Enabled: at once, no modified mark, no undo step.
    QCoreApplication::processEvents();
    manager->set_modified_flag(false);
    HINT_RECORDER hints(manager);
    // Compared with the value before and not with false, as the rename above may itself have left
    // an undo step.
    const bool undo_before = manager->get_session()->get_instance_at(1)->is_undo_available();
    item(1, 2)->setCheckState(Qt::Unchecked);
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->get_session()->get_instance_at(1)->is_enabled());
    EXPECT_FALSE(manager->is_modified_mirror());
    EXPECT_TRUE(hints.take().empty());
    EXPECT_EQ(manager->get_session()->get_instance_at(1)->is_undo_available(), undo_before);
    EXPECT_EQ(item(1, 3)->text(), "0 cells");
}

// A click on the selected row, as a user renames: the view opens the editor from a delayed
// edit timer of the double-click interval. A timer of ours started after the click, longer by
// more than a coarse timer may slip, comes after the view's whatever the machine's load, so
// the view has opened its editor, or refused, by then. Whether a name editor is open afterwards.
bool click_opens_rename_editor(QTreeView* table, const QModelIndex& index)
{
    // The view treats a click as a wish to edit only if the row was selected already, so the row
    // is made selected and current before the click.
    table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    karv_click(table->viewport(), table->visualRect(index).center());
    bool passed = false;
    const int interval = QApplication::doubleClickInterval();
    // An interval of 400 ms gives 400 + 40 + 20 = 460 ms. A coarse timer may be about 5 percent
    // off, so the view's timer fires by 420 ms and this one not before 437 ms.
    QTimer::singleShot(interval + interval / 10 + 20, Qt::CoarseTimer, table, [&passed] { passed = true; });
    const QDeadlineTimer bound(60000);
    while (!passed && !bound.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_TRUE(passed) << "the double-click interval after the click did not pass within 60 s";
    QLineEdit* editor = table->viewport()->findChild<QLineEdit*>();
    const bool open = editor != nullptr && editor->isVisible();
    // The editor is closed and its deferred deletion carried out at once, so that the next search
    // for a line edit can't find this one. The result was stored beforehand.
    if (open) {
        table->closePersistentEditor(index);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return open;
}

TEST_F(InstanceWidget, AnAcquiringInstanceIsNotRenamed)
{
    frame->resize(900, 700);
    frame->show();
    QTreeView* table = pane->get_table();
    // The acquiring index counts the power-up view: in the last case flow_tap is 1 and its view 2,
    // and an acquisition of the view blocks the rename of flow_tap too. An acquisition of demo_tap
    // doesn't.
    struct Case {
        const char* what;
        bool power_up;   // flow_tap carries a power-up view
        int acquiring;   // the instance index that acquires, -1 none
        bool renamable;  // flow_tap's row
    };
    const std::vector<Case> cases = {
        {"nothing acquires", false, -1, true},
        {"flow_tap acquires", false, 1, false},
        {"demo_tap acquires", false, 0, true},
        {"flow_tap's power-up view acquires", true, 2, false},
    };
    for (const Case& c : cases) {
        manager->enable_powerup_trigger(1, c.power_up);
        for (int i = 0; i < manager->get_session()->get_num_instances(); ++i) {
            // Every entry is written in each pass, which also ends the acquisition of the case
            // before.
            manager->set_instance_acq_state(i, i == c.acquiring ? 0x800000 : 0x40000);
        }
        refresh();
        QApplication::processEvents();
        // Taken after the refresh, because a change of the power-up view can rebuild the rows and
        // make an older index invalid.
        const QModelIndex flow = item(1)->index();
        select_rows({item(1)});
        pane->on_selection_changed();
        EXPECT_EQ(enabled(MALQ_ACTION_INSTANCE_RENAME), c.renamable) << c.what;
        EXPECT_EQ(click_opens_rename_editor(table, flow), c.renamable) << c.what;
        // The slot is called even where its action is off, so it has to refuse an acquiring
        // instance without help from the action state.
        pane->on_instance_rename();
        QLineEdit* editor = table->viewport()->findChild<QLineEdit*>();
        EXPECT_EQ(editor != nullptr && editor->isVisible(), c.renamable) << c.what << ", F2";
        table->closePersistentEditor(flow);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_STREQ(manager->get_session()->get_instance_at(1)->get_name(), "flow_tap") << c.what;
    }
}

TEST_F(InstanceWidget, PowerUpAndDuplicateCommandsSendTheirHints)
{
    HINT_RECORDER hints(manager);
    select_rows({item(1)});
    pane->on_instance_enable_powerup();
    EXPECT_TRUE(manager->get_session()->is_power_up_trigger(1));
    HINTS got = hints.take();
    ASSERT_FALSE(got.empty());
    // Only the last hint is fixed here; the command may send others before it.
    EXPECT_EQ(got.back(), 0x10000070u);
    refresh();
    // The child row appears only with the refresh above. Duplicate and Disable are both started
    // from it, and Disable then switches off the trigger of its parent, instance 1.
    select_rows({item(1)->child(0)});
    pane->on_instance_duplicate_trigger();
    got = hints.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 0x2000004fu);
    select_rows({item(1)->child(0)});
    pane->on_instance_disable_powerup();
    EXPECT_FALSE(manager->get_session()->is_power_up_trigger(1));
    got = hints.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 0x10000070u);
}

TEST_F(InstanceWidget, StatusHelpShowsTheMessagesHelp)
{
    g_help_ids.clear();
    penq_set_help_presenter(record_help);
    select_rows({item(0)});
    // The Status cell is written by hand, since its text chooses the help: this one leads to
    // 268048 and "Not running" to 268032. No refresh may come between, as a rebuild would put the
    // cell back.
    item(0, 1)->setText("Trigger level 3 met");
    pane->on_instance_status_help();
    EXPECT_EQ(pane->get_status_field()->text(), "Ready to acquire");
    // Takes its help from the status field and not from the selected row, hence 268031 for "Ready
    // to acquire".
    pane->on_ela_status_help();
    EXPECT_EQ(g_help_ids, (std::vector<int>{268048, 268031}));
    item(0, 1)->setText("Not running");
    pane->on_instance_status_help();
    EXPECT_EQ(g_help_ids.back(), 268032);
}

// Add Instance is one step, taken back from the new instance as from any other; the step
// demo_tap made before it stays for the Undo after, and Redo brings both back in order.
TEST_F(InstanceWidget, AddInstanceIsOneStepThatUndoTakesBack)
{
    WEND_TX_SESSION* session = manager->get_session();
    const int depth = session->get_signal_set_at(0)->get_sample_depth();
    {
        // The block ends the guard before Add Instance runs, which keeps the depth change and the
        // new instance as two separate steps.
        KARV_ACTION_GUARD step(manager);
        ASSERT_TRUE(session->get_signal_set_at(0)->set_sample_depth(depth * 2));
    }
    pane->on_instance_add();
    ASSERT_EQ(session->get_num_instances(), 3);
    ASSERT_EQ(manager->get_current_instance_index(), 2);
    const std::string added = session->get_instance_at(2)->get_name();
    EXPECT_TRUE(manager->get_tx_instance()->is_undo_available());

    // Undo is asked for from the added instance, which disappears with it. With a depth of 1024 at
    // the start, the depth is 2048 after this Undo, 1024 after the second, and 2048 again after
    // the two Redos.
    manager->on_edit_undo();
    refresh();
    EXPECT_EQ(session->get_num_instances(), 2);
    EXPECT_EQ(pane->get_model()->rowCount(), 2);
    EXPECT_EQ(session->get_signal_set_at(0)->get_sample_depth(), depth * 2);
    manager->set_instance(0);
    ASSERT_TRUE(manager->get_tx_instance()->is_undo_available());
    manager->on_edit_undo();
    EXPECT_EQ(session->get_signal_set_at(0)->get_sample_depth(), depth);
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());

    // Redo runs forward, so the first call brings back the depth and the second the instance,
    // under the name it had before.
    manager->on_edit_redo();
    manager->on_edit_redo();
    refresh();
    EXPECT_EQ(session->get_signal_set_at(0)->get_sample_depth(), depth * 2);
    ASSERT_EQ(session->get_num_instances(), 3);
    EXPECT_EQ(session->get_instance_at(2)->get_name(), added);
    EXPECT_EQ(pane->get_model()->rowCount(), 3);
}

TEST_F(InstanceWidget, RemovingMovesTheActiveIndexOntoAnInstanceThatRemains)
{
    // active, removed and both expected values are in entry indices, where a power-up view counts
    // as one. The instances field counts before any view is added.
    struct Case {
        const char* what;
        int instances;  // made before the removal: demo_tap, flow_tap, then added ones
        int power_up;   // instance whose power-up trigger is on, -1 none
        int active;
        int removed;
        int expected_active;
        int expected_count;
    };
    // In the second case the entries are demo_tap 0, flow_tap 1, its view 2 and the added one 3.
    // Removing 3 makes 1 active, the instance and not its view at 2. In the last case removing
    // demo_tap takes its view along, so four entries become two.
    const std::vector<Case> cases = {
        {"active last", 3, -1, 2, 2, 1, 2},
        {"active last after a power-up view", 3, 1, 3, 3, 1, 3},
        {"active not last", 3, -1, 0, 0, 0, 2},
        {"before the active one", 3, -1, 2, 0, 1, 2},
        {"after the active one", 3, -1, 0, 2, 0, 2},
        {"the power-up instance", 3, 0, 3, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        WEND_TX_SESSION* session = manager->get_session();
        // Instances are added before the power-up trigger goes on, because its view would count
        // towards the number this loop waits for.
        while (session->get_num_instances() < c.instances) {
            ASSERT_TRUE(manager->add_instance());
        }
        if (c.power_up >= 0) {
            ASSERT_TRUE(manager->enable_powerup_trigger(c.power_up, true));
        }
        // Comes after the power-up switch, which would otherwise leave its own view active.
        manager->set_instance(c.active);
        manager->remove_instance(c.removed);
        EXPECT_EQ(manager->get_current_instance_index(), c.expected_active) << c.what;
        EXPECT_EQ(session->get_num_instances(), c.expected_count) << c.what;
        TearDown();
    }
    SetUp();
    // The only instance: none is active afterwards.
    manager->remove_instance(1);
    manager->remove_instance(0);
    EXPECT_EQ(manager->get_current_instance_index(), -1);
}

TEST_F(InstanceWidget, RemovingAPowerUpInstanceLeavesAnUndoableSwitchOnly)
{
    ASSERT_TRUE(manager->enable_powerup_trigger(1, true));
    // Takes flow_tap and its power-up view out together, three entries down to one.
    manager->remove_instance(1);
    ASSERT_EQ(manager->get_session()->get_num_instances(), 1);
    // Undo afterwards may not bring back a removed instance or touch a dead one.
    manager->set_instance(0);
    manager->on_edit_undo();
    EXPECT_EQ(manager->get_session()->get_num_instances(), 1);
}

TEST_F(InstanceWidget, TheCompileCheckStopsAtTheFirstCompile)
{
    // Both start as true, so that the false results below prove the check writes both flags even
    // when nothing is needed.
    bool compile = true;
    bool reroute = true;
    EXPECT_FALSE(manager->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_FALSE(compile);
    EXPECT_FALSE(reroute);
    // Instance 0 needs a compile, instance 1 a reroute: the reroute is not collected.
    data_instance(0)->get_global_signal_set()->set_quennel_ram_type(2);
    WEND_DATA_NODE row = data_trigger(1)->get_nodes().at(0);
    row.name += "_moved";
    data_trigger(1)->get_nodes().set_row(0, row);
    EXPECT_TRUE(manager->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_TRUE(compile);
    EXPECT_FALSE(reroute);
    // A disabled instance is skipped.
    manager->set_instance_enabled(0, false);
    EXPECT_TRUE(manager->is_compile_or_reroute_needed(&compile, &reroute));
    EXPECT_FALSE(compile);
    EXPECT_TRUE(reroute);
}

}  // namespace
