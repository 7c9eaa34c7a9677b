// The state-machine finder offscreen, over the example design and nodes the tests insert:
// rows and statuses of both modes and filters, proposed table names, the kept post-fitting
// list, selection and OK, tool tips, and accepting as one undo step.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glnd_project.h"
#include "nodes/karv_database_manager.h"
#include "window/karv_frame_wnd.h"
#include "nodes/karv_state_machine_dlg.h"
#include "nodes/karv_state_machine_table_view.h"
#include "support/karv_test_support.h"
#include "nodes/karv_trun_manager.h"
#include "pellow_test_seam.h"
#include "trun_keypoints_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_node_list.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// A table row reduced to what the tests compare, so a right text with a wrong colour or a wrong
// selectable flag still fails.
struct ROW {
    QString machine;
    QString table;
    bool selectable;
    QColor colour;  // of the machine cell

    bool operator==(const ROW& o) const
    {
        return machine == o.machine && table == o.table && selectable == o.selectable && colour == o.colour;
    }
};
using ROWS = std::vector<ROW>;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of ROW.
// Without it a failed comparison of rows would print raw bytes.
void PrintTo(const ROW& row, std::ostream* out)
{
    *out << "{" << row.machine.toStdString() << " | " << row.table.toStdString() << " | "
         << (row.selectable ? "selectable" : "unselectable") << " | " << row.colour.name().toStdString() << "}";
}

// Black here is a colour really set on the cell. A cell without a foreground gives an invalid
// QColor in rows(), and that does not compare equal to black.
const QColor BLACK(0, 0, 0);
const QColor BLUE(0, 0, 255);
const QColor GRAY(Qt::gray);
const QColor NONE;  // no colour set
// The order matters: in a group read least significant first, the first name is bit 0, which is
// why IDLE is expected as 0001 and STOP as 1000.
const QStringList TX_REGISTERS = {"uart|tx_state.IDLE", "uart|tx_state.START", "uart|tx_state.DATA",
                                  "uart|tx_state.STOP"};
const QStringList CTRL_REGISTERS = {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.DONE"};

// Each test gets the example project opened afresh and reaches into the dialog's own widgets and
// slots. The helpers read the table back as plain values, tap registers straight into the trigger,
// and imitate the mouse where the event handling itself is under test.
class StateMachineFinder : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        // The base runs first because the manager used on the next line comes from it.
        KARV_WINDOW_TEST::SetUp();
        trigger = manager->m_tx_trigger;
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    }
    void TearDown() override
    {
        // The dialog was built on the frame, so it goes before the frame, and both go before the
        // project is closed. The count that follows shows that no keypoint database outlives them.
        dialog.reset();
        frame.reset();
        glnd_close_project();
        EXPECT_EQ(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count(), 0);
        KARV_WINDOW_TEST::TearDown();
    }

    // Mode 0 is the adding dialog and mode 1 the recreating one. On a repeated call the new dialog
    // is built before the old one is destroyed, so for a moment both exist.
    KARV_STATE_MACHINE_DLG* open(int mode)
    {
        dialog = std::make_unique<KARV_STATE_MACHINE_DLG>(frame.get(), mode, nullptr);
        return dialog.get();
    }
    QStandardItemModel* model() const { return dialog->m_table_view->get_model(); }
    ROWS rows() const
    {
        ROWS out;
        for (int row = 0; row < model()->rowCount(); ++row) {
            QStandardItem* machine = model()->item(row, 0);
            // The colour role may be unset, so the variant is tested before it is converted; an
            // unset one becomes an invalid colour instead of black.
            const QVariant colour = machine->data(Qt::ForegroundRole);
            out.push_back({machine->text(), model()->item(row, 1)->text(),
                           (machine->flags() & Qt::ItemIsSelectable) != 0,
                           colour.isValid() ? colour.value<QBrush>().color() : QColor()});
        }
        return out;
    }
    QPushButton* ok() const { return dialog->m_button_box->button(QDialogButtonBox::Ok); }
    // Selects through the selection model without mouse events. The default flag adds to what is
    // selected, so two calls leave two rows selected, and the Rows flag widens the index to the
    // whole row.
    void select(int row, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select)
    {
        dialog->m_table_view->selectionModel()->select(model()->index(row, 0), how | QItemSelectionModel::Rows);
    }
    // Leaves of the trigger by name and tap mode, grouped under `group` when it is given and
    // read least significant first unless told otherwise.
    void tap(const QStringList& names, int mode, const char* group = nullptr, bool lsb_to_msb = true)
    {
        // The count before inserting is the index of the first new leaf. With an empty trigger and
        // four names, leaves 0 to 3 are grouped, the group then takes index 0, and the count
        // becomes 5.
        const int first = trigger->get_node_count();
        for (const QString& name : names) {
            // A failed ASSERT returns from this helper alone; the calling test goes on with the
            // failure recorded.
            ASSERT_TRUE(trigger->insert_node(name.toLocal8Bit().constData(), WEND_STYPE_MACHINE, mode, true));
        }
        if (group) {
            ASSERT_TRUE(trigger->group_node(first, trigger->get_node_count() - 1, false));
            ASSERT_TRUE(trigger->set_group_node_name(first, group));
            ASSERT_TRUE(trigger->set_node_lsb_to_msb(first, lsb_to_msb));
        }
    }
    WEND_DATA_MNEMONICS* tables() const { return manager->get_tx_session()->get_data_session()->get_mnemonics(); }
    // The table's entries as "name=pattern".
    QStringList entries(const char* table) const
    {
        // A table that does not exist gives an empty list, so comparing with a filled list also
        // proves that the table was made.
        QStringList out;
        const WEND_DATA_MNEMONICS_TABLE* t = tables()->find_table(table);
        for (int i = 0; t && i < t->get_num_entries(); ++i) {
            out << QString::fromLatin1(t->get_entry_name(i)) + "=" + QString::fromLatin1(t->get_entry_pattern(i));
        }
        return out;
    }
    // Where the cell is shown in the view's viewport.
    QPoint centre(int row, int column) const
    {
        // A fixed size keeps the tested cells inside the viewport: the second column alone is 300
        // wide, and a cell scrolled out of sight would give a point that no event can hit.
        dialog->m_table_view->resize(700, 300);
        return dialog->m_table_view->visualRect(model()->index(row, column)).center();
    }
    QString tool_tip(const QPoint& at)
    {
        // sendEvent delivers the move before it returns, so the tip read on the next line already
        // belongs to this position.
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dialog->m_table_view->viewport(), &move);
        return dialog->m_table_view->toolTip();
    }
    QString tool_tip(int row, int column) { return tool_tip(centre(row, column)); }
    // A user's click on the row's machine cell.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The point is worked out once and used for both events, so press and release land on the
        // same cell. The release names the left button but reports none as still held, as a real
        // one does.
        const QPoint at = centre(row, 0);
        QWidget* viewport = dialog->m_table_view->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &release);
    }

    // Borrowed from the manager in SetUp and not owned here.
    WEND_TX_TRIGGER* trigger = nullptr;
    std::unique_ptr<KARV_STATE_MACHINE_DLG> dialog;
    MSG_TEST_SEAM seam;
};

TEST_F(StateMachineFinder, AddModeListsTheDesignsMachinesWithNewTableNames)
{
    // Takes the name that ctrl|state would be given, which forces the "(1)" below, while
    // tx_state_table is still free.
    tables()->create_table("state_table", 4);
    open(0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add State Machine Nodes"));
    EXPECT_TRUE(dialog->m_overwrite_check_box->isHidden());
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_EQ(rows(), (ROWS{{"uart|tx_state", "tx_state_table", true, BLACK},
                            {"ctrl|state", "state_table (1)", true, BLACK}}));
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("State Machine Name"));
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mnemonic Table Name"));
    EXPECT_EQ(dialog->m_table_view->columnWidth(1), 300);

    // A register already in the list, whatever its prefix, makes the machine taken.
    tap({"auto_signaltap_0:ctrl|state.RUN"}, WEND_TAP_PRE_SYNTHESIS);
    // The slot is called directly because the combo box already stands at 0, and setting the same
    // index again would emit no signal and leave the old rows.
    dialog->on_state_machine_filter_combo_changed(0);
    EXPECT_EQ(rows(), (ROWS{{"uart|tx_state", "tx_state_table", true, BLACK},
                            {"ctrl|state", "Already tapped", false, GRAY}}));
}

TEST_F(StateMachineFinder, PostFittingRowsAreReadOnceAndKeptWithTheirStatuses)
{
    open(0);
    // A new dialog starts on the pre-synthesis filter, so this is a real change of index and
    // refills the table.
    dialog->m_netlist_filter_combo->setCurrentIndex(1);
    // tx_state's registers are gone from the fitted design.
    const ROWS post{{"ctrl|state", "state_table", true, BLUE},
                    {"uart|tx_state", "Untappable due to register push-back", false, GRAY}};
    EXPECT_EQ(rows(), post);
    // The pointer is kept to show later that going back and forth between the filters reuses this
    // manager and does not build another.
    KARV_TRUN_MANAGER* kept = dialog->m_trun_manager;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count(), 2);

    // Pre-synthesis rows are worked out again on every fill; post-fitting ones are not.
    tap(CTRL_REGISTERS, WEND_TAP_POST_FITTING);
    dialog->m_netlist_filter_combo->setCurrentIndex(0);
    EXPECT_EQ(rows()[1], (ROW{"ctrl|state", "Already tapped", false, GRAY}));
    dialog->m_netlist_filter_combo->setCurrentIndex(1);
    // The control machine is tapped by now, but its kept row still says it can be selected, since
    // the statuses were worked out with the first fill.
    EXPECT_EQ(rows(), post);
    EXPECT_EQ(dialog->m_trun_manager, kept);
    EXPECT_EQ(dialog->m_post_fitting_status, (QStringList{"Valid", "Untappable due to register push-back"}));
    EXPECT_EQ(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count(), 2);

    // A front made for the dialog leaves the kept back end to it.
    {
        // Both the front and its copy are destroyed at the end of this block, and the check after
        // it shows that neither of them unloads the database.
        KARV_DATABASE_MANAGER front(dialog.get());
        KARV_DATABASE_MANAGER copy = front;
        EXPECT_EQ(copy.get_base_manager(), kept);
    }
    EXPECT_TRUE(kept->is_database_loaded());
    // The database goes with the dialog, and the loaded count falls from 2 to 0.
    dialog.reset();
    EXPECT_EQ(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count(), 0);
}

// The four combinations of mode and filter have their own wording. The message sits in the table
// as an ordinary row, so the test also checks that it cannot be taken for a machine.
TEST_F(StateMachineFinder, WithoutMachinesOneGrayRowSaysSo)
{
    struct CASE {
        int mode;
        int filter;
        const char* text;
    };
    const CASE cases[] = {
        {0, 0, "No pre-synthesis state machines found"},
        {0, 1, "No post-fitting state machines found"},
        {1, 0, "No pre-synthesis state machines tapped"},
        {1, 1, "No post-fitting state machines tapped"},
    };
    // The project opened by SetUp has to go first, so that the small one written below can take
    // its place.
    glnd_close_project();
    QTemporaryDir dir;
    auto write = [&](const char* name, const char* text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The project names no post-fitting view, and its one candidate machine has an empty state
    // list, so neither filter has anything to show.
    write("p.json", R"({"format": "glendo-project", "version": 1, "top_entity": "t", "db_dir": ".",
        "pre_synthesis_view": "pre.json"})");
    write("pre.json", R"({"format": "glendo-view", "version": 1, "top": {"name": "t", "children": [
        {"name": "lost", "states": []}]}})");  // no map file either
    std::string error;
    ASSERT_TRUE(glnd_open_project(dir.filePath("p.json").toStdString(), &error)) << error;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        open(c.mode);
        dialog->m_netlist_filter_combo->setCurrentIndex(c.filter);
        EXPECT_EQ(rows(), (ROWS{{c.text, "", false, GRAY}}));
        EXPECT_FALSE(dialog->m_overwrite_check_box->isEnabled());
        EXPECT_TRUE(dialog->is_status_row(0));
        // The click goes to the row but selects nothing, as its cell is not selectable. With OK
        // still disabled, the double click must not accept the dialog either.
        click(0);
        EXPECT_TRUE(dialog->m_table_view->selectionModel()->selectedRows().isEmpty());
        EXPECT_FALSE(ok()->isEnabled());
        dialog->on_double_click_state_machine_node_list();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

// All three machines end in "state" and so ask for the same table name.
TEST_F(StateMachineFinder, NamesAvoidSessionTablesAndNamesShownInOtherRows)
{
    glnd_close_project();
    QTemporaryDir dir;
    auto write = [&](const char* name, const char* text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("p.json", R"({"format": "glendo-project", "version": 1, "top_entity": "top", "db_dir": ".",
        "pre_synthesis_view": "pre.json"})");
    write("pre.json", R"({"format": "glendo-view", "version": 1, "top": {"name": "top", "children": [
        {"name": "ctrl", "children": [{"name": "state", "states": ["A", "B"]}]},
        {"name": "io", "children": [{"name": "state", "states": ["A", "B"]}]},
        {"name": "dma", "children": [{"name": "state", "states": ["A", "B"]}]}]}})");
    std::string error;
    ASSERT_TRUE(glnd_open_project(dir.filePath("p.json").toStdString(), &error)) << error;
    // With "state_table" and "state_table (2)" in the session, the first row gets (1). The second
    // skips that shown name and the session's (2) and gets (3), and the third gets (4).
    tables()->create_table("state_table", 2);
    tables()->create_table("state_table (2)", 2);
    open(0);
    EXPECT_EQ(rows(), (ROWS{{"ctrl|state", "state_table (1)", true, BLACK},
                            {"io|state", "state_table (3)", true, BLACK},
                            {"dma|state", "state_table (4)", true, BLACK}}));
}

TEST_F(StateMachineFinder, OkFollowsTheNewlySelectedRowsAndDoubleClickNeedsIt)
{
    open(0);
    click(0);
    EXPECT_TRUE(ok()->isEnabled());
    // The control key adds the second row to the selection, where a plain click would replace the
    // first.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(dialog->m_table_view->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(ok()->isEnabled());
    // As specified: a control-click that takes one of two rows away disables OK.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(dialog->m_table_view->selectionModel()->selectedRows().size(), 1);
    EXPECT_FALSE(ok()->isEnabled());
    // One row is still selected here, but the double click follows the state of OK and not the
    // selection, so nothing is inserted.
    dialog->on_double_click_state_machine_node_list();
    EXPECT_EQ(trigger->get_node_count(), 0);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// The machine cell lists the registers and the table cell the codes with their states, so the two
// columns are tried apart.
TEST_F(StateMachineFinder, ToolTipsShowRegistersAndStates)
{
    open(0);
    EXPECT_EQ(tool_tip(1, 0), CTRL_REGISTERS.join('\n'));
    EXPECT_EQ(tool_tip(1, 1), QStringLiteral("0001     IDLE\n0010     LOAD\n0100     RUN\n1000     DONE"));
    // Leaves a tip showing first; otherwise the empty tip expected on the next line would prove
    // nothing.
    tool_tip(0, 0);
    EXPECT_EQ(tool_tip(QPoint(10, 200)), QString());  // below the rows
    tap({"ctrl|state.IDLE"}, WEND_TAP_PRE_SYNTHESIS);
    dialog->on_state_machine_filter_combo_changed(0);
    // Once tapped, the second cell holds a status and no table name, so it has no codes to show,
    // while the machine cell keeps its register list.
    EXPECT_EQ(tool_tip(1, 1), QString());  // a status
    EXPECT_EQ(tool_tip(1, 0), CTRL_REGISTERS.join('\n'));
}

TEST_F(StateMachineFinder, AcceptingTwoMachinesIsOneUndoStepWithItsBroadcasts)
{
    open(0);
    select(0);
    select(1);
    // The recorder starts after the rows are selected, so it holds what accepting broadcasts.
    HINT_RECORDER recorder(manager);
    dialog->m_button_box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const HINTS hints = recorder.take();
    // This has to stop the test when it fails: with fewer than two hints, the unsigned subtraction
    // below would wrap round and index far outside the list.
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(hints[hints.size() - 2], 0x4000010u);
    EXPECT_EQ(hints.back(), 0x20000007u);

    // Two machines of four registers with a group each make 2 * (4 + 1) = 10 nodes, and the groups
    // stand at 0 and 5.
    ASSERT_EQ(trigger->get_node_count(), 10);
    for (int group : {0, 5}) {
        EXPECT_EQ(trigger->get_node_group_display_type(group), WEND_GTYPE_MNEMONIC);
        EXPECT_TRUE(trigger->get_node_lsb_to_msb(group));
        // The tap mode is read from the first register under the group, which follows it directly.
        EXPECT_EQ(trigger->get_node_tap_mode(group + 1), WEND_TAP_PRE_SYNTHESIS);
    }
    EXPECT_STREQ(trigger->get_node_name(0), "uart|tx_state");
    EXPECT_STREQ(trigger->get_node_name(1), "uart|tx_state.IDLE");
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "tx_state_table");
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(5), "state_table");
    // The codes are one-hot with the first register as bit 0: LOAD is the second register, so it
    // sets bit 1 and reads 0010.
    EXPECT_EQ(entries("state_table"), (QStringList{"IDLE=0001", "LOAD=0010", "RUN=0100", "DONE=1000"}));
    EXPECT_EQ(entries("tx_state_table"), (QStringList{"IDLE=0001", "START=0010", "DATA=0100", "STOP=1000"}));

    // A single undo has to remove both machines and leave nothing more to undo, which shows that
    // the two insertions were joined in one step.
    manager->on_edit_undo();
    EXPECT_EQ(trigger->get_node_count(), 0);
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(StateMachineFinder, RecreateModeFindsGroupsByRegistersAndTapMode)
{
    tap(CTRL_REGISTERS, WEND_TAP_PRE_SYNTHESIS, "fsm");
    tap(TX_REGISTERS, WEND_TAP_POST_FITTING, "tx");  // names match, tap mode does not
    // Node 0 is the "fsm" group, so the table is attached to the control machine. Neither the
    // group's name nor the table's is taken from the design, and still the row below reads as
    // unchanged.
    manager->create_mnemonic_table(0, "mine", {"IDLE", "LOAD", "RUN", "DONE"}, {"0001", "0010", "0100", "1000"});
    open(1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Recreate State Machine Mnemonics"));
    EXPECT_TRUE(dialog->m_overwrite_check_box->isChecked());
    EXPECT_EQ(rows(), (ROWS{{"uart|tx_state", "Not tapped", false, GRAY},
                            {"ctrl|state", "Mnemonics unchanged", false, GRAY}}));

    // Once the table differs the row can be taken: the group's own table, or a new name
    // while the box is cleared.
    tables()->find_table("mine")->add_entry("EXTRA", "1111");
    dialog->on_state_machine_filter_combo_changed(0);
    EXPECT_EQ(rows()[1], (ROW{"ctrl|state", "mine", true, BLACK}));
    // Toggling the box changes the proposed name at once, without the filter slot being called.
    dialog->m_overwrite_check_box->setChecked(false);
    EXPECT_EQ(rows()[1], (ROW{"ctrl|state", "state_table", true, BLACK}));
    dialog->m_overwrite_check_box->setChecked(true);
    EXPECT_EQ(rows()[1], (ROW{"ctrl|state", "mine", true, BLACK}));

    select(1);
    ok()->click();
    // The group's own table is rewritten in place: EXTRA is gone, and the table count below stays
    // at 1.
    EXPECT_EQ(entries("mine"), (QStringList{"IDLE=0001", "LOAD=0010", "RUN=0100", "DONE=1000"}));
    EXPECT_EQ(trigger->get_node_count(), 10);  // nothing inserted
    EXPECT_EQ(tables()->get_num_tables(), 1);
}

TEST_F(StateMachineFinder, RecreateFindsTheMachineInAnyMemberOrderAndGivesItTheCodesAsTheGroupReadsThem)
{
    // Each state's code as the group reads it, worked out by hand from the design's one-hot
    // codes (IDLE=0001, LOAD=0010, RUN=0100, DONE=1000, the first register bit 0).
    struct CASE {
        // The registers in the order in which they stand in the group, which decides the bit that
        // each one gets.
        QStringList members;
        // When false, the first member is the leftmost bit. For DONE, IDLE, LOAD, RUN this gives
        // DONE=1000, IDLE=0100, LOAD=0010 and RUN=0001.
        bool lsb_to_msb;
        // Listed in the order of the design's states and not of the members. With the members
        // reversed and read least significant first, DONE is bit 0 and reads 0001, while IDLE is
        // bit 3 and reads 1000.
        QStringList entries;
    } cases[] = {
        {CTRL_REGISTERS, true, {"IDLE=0001", "LOAD=0010", "RUN=0100", "DONE=1000"}},
        // Alphabetical and read most significant first, as an older example listed them.
        {{"ctrl|state.DONE", "ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN"},
         false,
         {"IDLE=0100", "LOAD=0010", "RUN=0001", "DONE=1000"}},
        {{"ctrl|state.DONE", "ctrl|state.RUN", "ctrl|state.LOAD", "ctrl|state.IDLE"},
         true,
         {"IDLE=1000", "LOAD=0100", "RUN=0010", "DONE=0001"}},
        {CTRL_REGISTERS, false, {"IDLE=1000", "LOAD=0100", "RUN=0010", "DONE=0001"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.members.join(',').toStdString() + (c.lsb_to_msb ? " lsb first" : " msb first"));
        // Emptying the trigger puts the next group back at index 0, where the checks below look
        // for it.
        trigger->get_node_list()->set_rows({});
        // A table left from the previous case would push the proposed name on to "state_table
        // (1)". In the first case there is none yet, hence the test for null.
        if (WEND_DATA_MNEMONICS_TABLE* made = tables()->find_table("state_table")) {
            tables()->delete_table(made);
        }
        tap(c.members, WEND_TAP_POST_FITTING, "ctrl|state", c.lsb_to_msb);
        open(1);
        dialog->m_netlist_filter_combo->setCurrentIndex(1);
        // Fatal on purpose, since selecting and accepting a row that is not the expected one would
        // tell nothing about the codes.
        ASSERT_EQ(rows()[0], (ROW{"ctrl|state", "state_table", true, BLUE}));
        select(0);
        ok()->click();
        EXPECT_EQ(entries("state_table"), c.entries);
        EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "state_table");
        // Made once, the table is what the design says.
        open(1);
        // A second dialog is needed because the post-fitting statuses of the first were fixed when
        // it filled its table. It starts on the other filter, so the index is set again.
        dialog->m_netlist_filter_combo->setCurrentIndex(1);
        EXPECT_EQ(rows()[0], (ROW{"ctrl|state", "Mnemonics unchanged", false, GRAY}));
    }
    // A group with one register missing, or one more, is not the machine.
    const QStringList missing = CTRL_REGISTERS.mid(1);
    // The fifth member repeats a name already there, so comparing the sets of names alone would
    // wrongly accept this group.
    const QStringList extra = CTRL_REGISTERS + QStringList{"ctrl|state.IDLE"};
    for (const QStringList& members : {missing, extra}) {
        trigger->get_node_list()->set_rows({});
        tap(members, WEND_TAP_POST_FITTING, "ctrl|state");
        open(1);
        dialog->m_netlist_filter_combo->setCurrentIndex(1);
        EXPECT_EQ(rows()[0], (ROW{"ctrl|state", "Not tapped", false, GRAY}));
    }
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

// The example taps the control machine as Add State Machine Nodes makes it: recreate finds
// it with its table as the design says, and add says it is tapped.
TEST_F(StateMachineFinder, OnTheExampleRecreateFindsTheMachineItTaps)
{
    ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
    // The same row is read in both modes: when recreating it is refused because its table already
    // agrees, and when adding because its registers are already there.
    for (int mode : {1, 0}) {
        open(mode);
        dialog->m_netlist_filter_combo->setCurrentIndex(1);
        EXPECT_EQ(rows()[0], (ROW{"ctrl|state", mode == 1 ? "Mnemonics unchanged" : "Already tapped", false, GRAY}));
    }
}

TEST_F(StateMachineFinder, RecreateWithTheBoxClearedMakesANewTableForTheGroup)
{
    tap(CTRL_REGISTERS, WEND_TAP_PRE_SYNTHESIS, "fsm");
    // With just one of the four states the table differs from the design, so the row can be
    // selected.
    manager->create_mnemonic_table(0, "mine", {"IDLE"}, {"0001"});
    open(1);
    // The cleared box turns the proposal from the group's own "mine" into a fresh name.
    dialog->m_overwrite_check_box->setChecked(false);
    select(1);
    ok()->click();
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "state_table");
    EXPECT_EQ(entries("state_table"), (QStringList{"IDLE=0001", "LOAD=0010", "RUN=0100", "DONE=1000"}));
    // The group now uses the new table, and the old one stays in the session with its single
    // entry.
    EXPECT_EQ(entries("mine"), QStringList{"IDLE=0001"});
}

// The warnings the seam saw posted.
std::vector<std::string> warnings(const MSG_TEST_SEAM& seam)
{
    std::vector<std::string> out;
    for (const MSG_RECORD& record : seam.get_posted()) {
        // The seam also records messages of other kinds, and those would upset the comparisons
        // with exact lists of warnings.
        if (record.kind == MSG_KIND_WARNING) {
            out.push_back(record.text);
        }
    }
    return out;
}

TEST_F(StateMachineFinder, AStateWithAShortKeypointPatternIsLeftOutOfTheTable)
{
    tap(TX_REGISTERS, WEND_TAP_POST_FITTING, "tx");
    open(1);
    dialog->m_netlist_filter_combo->setCurrentIndex(1);
    // The row is offered like any other although one of its states cannot become an entry; the
    // state is dropped, and the user told, when the table is made.
    ASSERT_EQ(rows()[1], (ROW{"uart|tx_state", "tx_state_table", true, BLUE}));
    select(1);
    ok()->click();
    EXPECT_EQ(entries("tx_state_table"), (QStringList{"IDLE=0001", "START=0010", "DATA=0100"}));
    EXPECT_TRUE(seam.get_internal_errors().empty());
    EXPECT_EQ(warnings(seam), std::vector<std::string>{"States left out of the mnemonic table of state machine "
                                                       "'uart|tx_state': \"STOP\""});
    // Losing a state does not cost the group its table: it is still displayed through mnemonics.
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_MNEMONIC);
}

// The rules for entries are tried on plain lists, without a dialog or a project.
TEST(KeepTableEntries, LeavesOutWhatCannotBeAnEntry)
{
    struct CASE {
        // Names and patterns run in parallel. The names left out come back in double quotes, ready
        // for the warning, and an empty name shows as a bare pair of quotes.
        QStringList names, patterns, kept, left_out;
    } cases[] = {
        {{"A", "B"}, {"01", "10"}, {"A", "B"}, {}},
        {{"A", "B", "C"}, {"0", "01", "0-"}, {"B"}, {"\"A\"", "\"C\""}},  // open entries
        {{"A", "B"}, {"0", ""}, {}, {"\"A\"", "\"B\""}},                 // nothing left
        {{"A", "A", "B"}, {"01", "10", "11"}, {"A", "B"}, {"\"A\""}},       // repeated name
        {{"", "B"}, {"01", "10"}, {"B"}, {"\"\""}},                         // name ended in "."
        {{"A", "B"}, {"0x", "10"}, {"B"}, {"\"A\""}},                       // not a bit
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.names.join(',').toStdString());
        QStringList names = c.names;
        QStringList patterns = c.patterns;
        QStringList left_out;
        // The patterns must be 2 wide here, so "0" is dropped as too short and "0-" for its dash,
        // while "01" stays. Both lists are changed in place, which is why the test works on
        // copies.
        karv_keep_table_entries(2, &names, &patterns, &left_out);
        EXPECT_EQ(names, c.kept);
        // A name dropped without its pattern would shift each later state on to the wrong code.
        EXPECT_EQ(patterns.size(), names.size());
        EXPECT_EQ(left_out, c.left_out);
    }
}

// The example project with other keypoint states for the serial line's machine.
class HostileKeypoints : public StateMachineFinder {
protected:
    void use_states(const QJsonArray& states, bool twice = false)
    {
        // The example is copied to a temporary directory and changed there, so the files that the
        // other tests read stay as they are.
        ASSERT_TRUE(dir.isValid());
        const QDir from(DEMO_DIR);
        QDir to(dir.path());
        ASSERT_TRUE(to.mkpath("db"));
        ASSERT_TRUE(QFile::copy(from.filePath("demo_project.json"), to.filePath("demo_project.json")));
        for (const QString& name : QDir(from.filePath("db")).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(from.filePath("db/" + name), to.filePath("db/" + name)));
        }
        QFile file(to.filePath("db/demo_top.map.trun"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // Closed here because a QFile that is still open cannot be opened again for writing.
        file.close();
        QJsonArray machines = root["machines"].toArray();
        // QJsonArray hands out values, so `tx` is a copy: the change counts only once it is put
        // back into the array, and the array into the root.
        QJsonObject tx = machines[1].toObject();
        tx["states"] = states;
        machines[1] = tx;
        // The second listing is the same object again, with the same name and the same states.
        if (twice) {
            machines.append(tx);
        }
        root["machines"] = machines;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
        file.close();
        // SetUp has the original example open; it is closed so that the project opened next is the
        // changed copy.
        glnd_close_project();
        std::string error;
        ASSERT_TRUE(glnd_open_project(to.filePath("demo_project.json").toStdString(), &error)) << error;
    }
    static QJsonArray states(std::initializer_list<std::pair<const char*, const char*>> list)
    {
        QJsonArray out;
        for (const auto& s : list) {
            // The list keeps its order, which decides the survivor among repeated states.
            out.append(QJsonObject{{"name", s.first}, {"code", s.second}});
        }
        return out;
    }
    // Opens the finder over the tapped post-fitting registers of the serial line's machine.
    void open_tx()
    {
        // The registers are tapped before the dialog opens, because the post-fitting statuses are
        // worked out once and would miss a later tap.
        tap(TX_REGISTERS, WEND_TAP_POST_FITTING, "tx");
        open(1);
        dialog->m_netlist_filter_combo->setCurrentIndex(1);
    }
    // Makes the machine's table; the states left out, as the warning lists them.
    std::string accept_tx()
    {
        // The row is looked up by its text, as its position depends on how the statuses sort the
        // table.
        int row = -1;
        for (int r = 0; r < model()->rowCount(); ++r) {
            if (model()->item(r, 0)->text() == "uart|tx_state") {
                row = r;
            }
        }
        EXPECT_GE(row, 0);
        select(row);
        ok()->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const std::vector<std::string> seen = warnings(seam);
        // Cuts the last warning after its first ": ". A warning that ends in 'uart|tx_state':
        // "STOP" gives "STOP" with its quotes, and no warning at all gives an empty string.
        return seen.empty() ? std::string() : seen.back().substr(seen.back().find(": ") + 2);
    }

    // A member outlives TearDown, so the project is closed before its files are removed.
    QTemporaryDir dir;
};

// Each of the four codes has a dash, so no entry is left. Accepting must still succeed and must
// not create an empty table.
TEST_F(HostileKeypoints, StatesWithOnlyOpenEntriesGiveNoTableAndNoStop)
{
    use_states(states({{"tx_state.IDLE", "00-0"}, {"tx_state.START", "0-00"}, {"tx_state.DATA", "-000"},
                       {"tx_state.STOP", "1-00"}}));
    open_tx();
    EXPECT_EQ(accept_tx(), "\"IDLE\", \"START\", \"DATA\", \"STOP\"");
    EXPECT_EQ(tables()->find_table("tx_state_table"), nullptr);
    EXPECT_TRUE(seam.get_internal_errors().empty());
    // One group and its four registers.
    EXPECT_EQ(trigger->get_node_count(), 5);  // the machine's registers are still tapped
}

TEST_F(HostileKeypoints, RepeatedAndNamelessStatesAreLeftOut)
{
    // "other.IDLE" loses its prefix and becomes another IDLE, and "tx_state." is left with an
    // empty name. The first IDLE keeps its code 0001, so two IDLEs and one empty name are
    // reported.
    use_states(states({{"tx_state.IDLE", "0001"}, {"tx_state.IDLE", "0010"}, {"other.IDLE", "0100"},
                       {"tx_state.", "1000"}, {"tx_state.STOP", "1000"}}));
    open_tx();
    EXPECT_EQ(accept_tx(), "\"IDLE\", \"IDLE\", \"\"");
    EXPECT_EQ(entries("tx_state_table"), (QStringList{"IDLE=0001", "STOP=1000"}));
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(HostileKeypoints, AMachineListedTwiceIsOneRowAndOneTable)
{
    use_states(states({{"tx_state.IDLE", "0001"}, {"tx_state.STOP", "1000"}}), true);
    open_tx();
    int rows_of_tx = 0;
    for (int r = 0; r < model()->rowCount(); ++r) {
        rows_of_tx += model()->item(r, 0)->text() == "uart|tx_state";
    }
    EXPECT_EQ(rows_of_tx, 1);
    // The states of both listings are run together as IDLE, STOP, IDLE, STOP. The first two make
    // the table, and the repeats are reported as left out.
    EXPECT_EQ(accept_tx(), "\"IDLE\", \"STOP\"");
    EXPECT_EQ(entries("tx_state_table"), (QStringList{"IDLE=0001", "STOP=1000"}));
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(StateMachineFinder, AMachineWhoseInsertionIsRefusedGetsNoTable)
{
    // A full signal set refuses every new node, so nothing is grouped.
    std::vector<WEND_DATA_NODE> full(WEND_DATA_NODE_LIST::MAX_NODES);
    // Distinct names keep the entries from being duplicates of one another.
    for (size_t i = 0; i < full.size(); ++i) {
        full[i].name = "n" + std::to_string(i);
    }
    ASSERT_TRUE(manager->m_tx_signals->get_node_list()->set_rows(full));
    open(0);
    select(1);
    ok()->click();
    EXPECT_EQ(trigger->get_node_count(), 0);
    // With no group to carry it, a table would be left in the session unused, so none may be made.
    EXPECT_EQ(tables()->get_num_tables(), 0);
    EXPECT_EQ(seam.get_internal_errors().size(), 1u);  // the refused insertion's own report
}

TEST_F(StateMachineFinder, HelpGoesToTheDialogBase)
{
    open(0);
    dialog->m_button_box->button(QDialogButtonBox::Help)->click();
    // Exactly one topic is expected, so a click that was handled twice would fail here too.
    EXPECT_EQ(dialog->get_requested_help_topics(), QStringList{QStringLiteral("KARV_STATE_MACHINE_DLG")});
}

}  // namespace
