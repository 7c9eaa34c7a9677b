// The package's commands in this program's interpreter, on an editor main window of a
// shell application (offscreen), with prompts answered through the message seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QDirIterator>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCodec>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "../../../suite/fio/fio_test_hostile.h"
#include "core/karv_globals.h"
#include "core/karv_tx_manager.h"
#include "data/karv_insert_time_bar_dlg.h"
#include "data/karv_time_units_dlg.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_entry.h"
#include "data/karv_mnemonic_set.h"
#include "data/karv_mnemonic_table_view.h"
#include "fibber.h"
#include "glnd_project.h"
#include "jesp_device_model.h"
#include "malq_action.h"
#include "malq_locate_menu.h"
#include "pellow_location.h"
#include "pellow_test_seam.h"
#include "rilt_app.h"
#include "rilt_menu.h"
#include "support/karv_tcl_test_support.h"
#include "support/karv_text_drop_test_support.h"
#include "tcl/karv_tcl_follow_up.h"
#include "tcl/karv_test.h"
#include "tesl.h"
#include "view/karv_view.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_mnemonics.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_trigger.h"
#include "wend_data_mnemonics_table.h"
#include "wend_data_session.h"
#include "wend_file_reader.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {

// The most characters a line of an answer (or of what the scripted dialogs write) has.
std::size_t longest_line(const std::string& text)
{
    std::size_t longest = 0;
    std::size_t length = 0;
    for (const char c : text) {
        length = c == '\n' ? 0 : length + ((static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0);
        longest = std::max(longest, length);
    }
    return longest;
}

class KarvTclCommands : public KARV_TCL_TEST {
protected:
    void SetUp() override
    {
        KARV_TCL_TEST::SetUp();
        frame = make_frame("first.lmq");
        manager = frame->get_tx_manager();
    }
    void TearDown() override
    {
        others.clear();
        frame.reset();
        KARV_TCL_TEST::TearDown();
    }
    static std::unique_ptr<KARV_FRAME_WND> make_frame(const char* file, unsigned state = RILT_FW_STATE_MAIN_WINDOW)
    {
        auto made = std::make_unique<KARV_FRAME_WND>(nullptr, state);
        open_new_session(made->get_tx_manager(), file);
        made->set_qstring_filepath(QString::fromLatin1(file));
        return made;
    }
    std::vector<std::string> table_names() const
    {
        std::vector<std::string> names;
        const WEND_DATA_MNEMONICS* tables = manager->get_tx_session()->get_data_session()->get_mnemonics();
        for (int i = 0; i < tables->get_num_tables(); ++i) {
            names.push_back(tables->get_table(i)->get_name());
        }
        return names;
    }
    // The rows of the window's Data tab, by name.
    std::vector<std::string> node_names() const
    {
        std::vector<std::string> names;
        WEND_TX_SIGNAL_NODES* list = manager->get_nodes(-1);
        for (int row = 0; row < list->get_node_count(); ++row) {
            names.push_back(list->get_node_name(row));
        }
        return names;
    }
    auto undo_steps() const { return manager->get_tx_instance()->get_history_owner()->get_history().size(); }

    std::unique_ptr<KARV_FRAME_WND> frame;
    std::vector<std::unique_ptr<KARV_FRAME_WND>> others;
    KARV_TX_MANAGER* manager = nullptr;
};

TEST(KarvFollowUpText, ValuesStayOneWordAndRunNothing)
{
    const struct {
        std::vector<std::pair<std::string, std::string>> options;
        const char* text;
    } cases[] = {
        {{}, "cmd"},
        {{{"entry_value", "12"}, {"entry_radix", "3"}, {"entry_mnemonic", "X"}},
         "cmd -entry_value \"12\" -entry_radix \"3\" -entry_mnemonic \"X\""},
        {{{"table_name", ""}}, "cmd -table_name \"\""},
        {{{"table_name", "a\"b"}}, "cmd -table_name \"a\\\"b\""},
        {{{"table_name", "[exec rm x] $env(HOME) \\n"}}, "cmd -table_name \"\\[exec rm x\\] \\$env(HOME) \\\\n\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(karv_follow_up_text("cmd", c.options), c.text);
    }
    // Tcl reads each value back unchanged, as one word.
    Tcl_Interp* interp = Tcl_CreateInterp();
    const std::string value = "a\"b [set x 1] $y \\t {z}";
    const std::string text = karv_follow_up_text("list", {{"v", value}});
    ASSERT_EQ(Tcl_Eval(interp, text.c_str()), TCL_OK) << Tcl_GetStringResult(interp);
    Tcl_Obj* list = Tcl_GetObjResult(interp);
    Tcl_Obj* word = nullptr;
    ASSERT_EQ(Tcl_ListObjIndex(interp, list, 1, &word), TCL_OK);
    EXPECT_EQ(Tcl_GetString(word), value);
    EXPECT_EQ(Tcl_GetVar(interp, "x", 0), nullptr);
    Tcl_DeleteInterp(interp);
}

TEST_F(KarvTclCommands, EachOpenerQueuesItsFollowUp)
{
    const struct {
        const char* script;
        const char* queued;
    } cases[] = {
        {"karv_on_mnemonic_dialog -action {add entry} -entry_value 12 -entry_radix 3 -entry_mnemonic X",
         "karv_dlg_trigger_add_entry_dialog -entry_value \"12\" -entry_radix \"3\" -entry_mnemonic \"X\""},
        {"karv_on_mnemonic_dialog -action {add table} -table_width 4 -table_name T",
         "karv_dlg_trigger_add_table_dialog -table_name \"T\" -table_width \"4\""},
        {"karv_on_mnemonic_dialog -action {import file} -import_filename {a\"[b]$c.lmq}",
         "karv_dlg_trigger_file_dialog -import_filename \"a\\\"\\[b\\]\\$c.lmq\""},
        {"karv_on_mnemonic_dialog -action {delete table}", "karv_dlg_trigger_delete_table"},
        {"karv_on_mnemonic_dialog -action {delete entry} -entry_row 2", "karv_dlg_trigger_delete_entry -entry_row \"2\""},
        {"karv_on_mnemonic_dialog", ""},
        {"karv_on_time_units_dialog -time 5 -time_unit_index 1",
         "karv_dlg_trigger_time_units_dialog -time \"5\" -time_unit_index \"1\""},
        {"karv_on_insert_time_bar_dialog -sample_number 7 -time 5 -time_unit_index 1",
         "karv_dlg_trigger_insert_time_bar_dialog -time \"5\" -time_unit_index \"1\" -sample_number \"7\""},
        {"karv_on_property_dialog -x_coord 1 -y_coord 2", "karv_dlg_trigger_property_dialog"},
        {"karv_find -direction 0 -find_string x", "karv_dlg_trigger_find_dialog"},
        {"karv_test_advanced_menu_actions -action properties", "karv_dlg_trigger_property_dialog_accept"},
        {"karv_test_advanced_menu_actions -action insert", "karv_dlg_trigger_property_dialog_insert"},
        {"karv_test_advanced_menu_actions -action append", "karv_dlg_trigger_property_dialog_insert"},
        {"karv_test_advanced_menu_actions -action unknown", ""},
        {"karv_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1", "karv_dlg_trigger_property_dialog_accept"},
        {"karv_on_advanced_key_press -keyboard_key Enter", ""},
        {"karv_on_advanced_key_press -keyboard_key I -keyboard_modifier 2", "karv_dlg_trigger_property_dialog_insert"},
        {"karv_on_advanced_key_press -keyboard_key A", "karv_dlg_trigger_property_dialog_insert"},
        {"karv_on_advanced_key_press -keyboard_key Return -keyboard_modifier 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        rilt_clear_modal_dlg_record();
        eval(c.script);
        ASSERT_FALSE(rilt_get_prepared_modal_dlg_texts().empty());
        EXPECT_EQ(rilt_get_prepared_modal_dlg_texts().front(), c.queued);
    }
}

// An opener whose dialog never opened fails saying why, and leaves no follow-up waiting
// for a later dialog.
TEST_F(KarvTclCommands, AnOpenerWhoseDialogDidNotOpenLeavesNothingQueued)
{
    EXPECT_EQ(eval("karv_on_property_dialog -x_coord 5000 -y_coord 5000"), TCL_ERROR);
    EXPECT_NE(result().find("no object at (5000, 5000)"), std::string::npos) << result();
    EXPECT_FALSE(rilt_cancel_modal_dlg_if_in_test());
}

TEST_F(KarvTclCommands, MnemonicChainsRunToTheirEnd)
{
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {add table} -table_name T -table_width 8"), TCL_OK) << result();
    EXPECT_EQ(result(), "");
    EXPECT_EQ(table_names(), std::vector<std::string>{"T : width = 8"}) << ::testing::PrintToString(runs());
    // Inner runs end first.
    EXPECT_EQ(runs(), (std::vector<std::string>{
                          "karv_dlg_trigger_add_table_dialog_accept -table_name \"T\" -table_width \"8\" => 0 1",
                          "karv_dlg_trigger_add_table_dialog -table_name \"T\" -table_width \"8\" => 0 "}));
    rilt_clear_modal_dlg_record();
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {delete table}"), TCL_OK) << result();
    EXPECT_EQ(table_names(), std::vector<std::string>{}) << ::testing::PrintToString(runs());
}

TEST_F(KarvTclCommands, MnemonicEntryChainsAddAndDeleteEntries)
{
    WEND_DATA_MNEMONICS* tables = manager->get_tx_session()->get_data_session()->get_mnemonics();
    ASSERT_NE(tables->create_table("T : width = 8", 8), nullptr);
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {add entry} -entry_value 12 -entry_radix 3 -entry_mnemonic X"),
              TCL_OK)
        << result();
    EXPECT_EQ(result(), "");
    ASSERT_EQ(tables->get_num_tables(), 1) << ::testing::PrintToString(runs());
    ASSERT_EQ(tables->get_table(0)->get_num_entries(), 1) << ::testing::PrintToString(runs());
    EXPECT_STREQ(tables->get_table(0)->get_entry_name(0), "X");
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {add entry} -entry_value 7 -entry_radix 3 -entry_mnemonic Y"),
              TCL_OK)
        << result();
    ASSERT_EQ(tables->get_table(0)->get_num_entries(), 2) << ::testing::PrintToString(runs());

    // Entries stand in pattern order (Y's 7 before X's 12). Without a selected entry, the
    // row is the one deleted.
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {delete entry} -entry_row 1"), TCL_OK) << result();
    ASSERT_EQ(tables->get_table(0)->get_num_entries(), 1) << ::testing::PrintToString(runs());
    EXPECT_STREQ(tables->get_table(0)->get_entry_name(0), "Y");
    // A row outside the table deletes nothing and is an error naming the table's rows.
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {delete entry} -entry_row 5"), TCL_ERROR) << result();
    EXPECT_EQ(result(), "karv_on_mnemonic_dialog: karv_dlg_trigger_delete_entry: no entry row 5: table "
                        "\"T : width = 8\" has 1 entry (row 0)");
    EXPECT_EQ(tables->get_table(0)->get_num_entries(), 1);
}

TEST_F(KarvTclCommands, DeletingAnEntryWithOneSelectedDeletesBoth)
{
    WEND_DATA_MNEMONICS* tables = manager->get_tx_session()->get_data_session()->get_mnemonics();
    WEND_DATA_MNEMONICS_TABLE* table = tables->create_table("T : width = 4", 4);
    ASSERT_NE(table, nullptr);
    KARV_MNEMONIC_DLG dialog(frame->get_layout_widget()->get_view(), frame.get());
    dialog.create_controls();
    dialog.load_tables();
    dialog.insert_entry(dialog.get_current_table(), "1", "A", 4);
    dialog.insert_entry(dialog.get_current_table(), "2", "B", 4);
    dialog.insert_entry(dialog.get_current_table(), "3", "C", 4);
    dialog.fill_entry_table(dialog.get_current_table());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.get_entry_view()->setCurrentIndex(dialog.get_entry_view()->model()->index(2, 0));
    ASSERT_EQ(eval("karv_dlg_trigger_delete_entry -entry_row 0"), TCL_OK) << result();
    EXPECT_EQ(result(), "1");
    ASSERT_EQ(dialog.get_current_table()->count, 1);
    EXPECT_EQ(dialog.get_current_table()->first->symbol, QStringLiteral("B"));
    // The row counts in what the selected entry leaves: none here, so neither goes.
    dialog.get_entry_view()->setCurrentIndex(dialog.get_entry_view()->model()->index(0, 0));
    ASSERT_EQ(eval("karv_dlg_trigger_delete_entry -entry_row 0"), TCL_ERROR);
    EXPECT_EQ(result(), "karv_dlg_trigger_delete_entry: no entry row 0: table \"T : width = 4\" has no entries once "
                        "its selected row 0 is deleted");
    EXPECT_EQ(dialog.get_current_table()->count, 1);
    dialog.hide();
}

TEST_F(KarvTclCommands, ImportChainCopiesATableFromAnotherSession)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray other = dir.filePath(QStringLiteral("other.lmq")).toLocal8Bit();
    {
        WEND_TX_SESSION session(nullptr, false);
        ASSERT_TRUE(session.create_session(other.constData()));
        ASSERT_NE(session.get_data_session()->get_mnemonics()->create_table("imported : width = 4", 4), nullptr);
        ASSERT_TRUE(session.save_session(other.constData())) << session.get_last_error();
    }
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {import file} -import_filename {" + other.toStdString() + "}"),
              TCL_OK)
        << result();
    EXPECT_EQ(table_names(), std::vector<std::string>{"imported : width = 4"}) << ::testing::PrintToString(runs());
}

TEST_F(KarvTclCommands, TheTimeBarFormFollowsTheViewsDisplay)
{
    // The view shows sample numbers: the sample form is filled; a time is refused, not
    // written into the form's unused field.
    KARV_VIEW* view = frame->get_layout_widget()->get_view();
    ASSERT_FALSE(view->is_showing_time_units());
    KARV_INSERT_TIME_BAR_DLG dialog(view, -100, 100, false);
    rilt_prepare_for_modal_dlg_if_in_test("karv_dlg_trigger_insert_time_bar_dialog -sample_number 7", 1000);
    dialog.exec();
    EXPECT_EQ(dialog.controls().sample_edit->text(), QStringLiteral("7"));
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_insert_time_bar_dialog -sample_number 7 => 0 1"});

    rilt_clear_modal_dlg_record();
    KARV_INSERT_TIME_BAR_DLG again(view, -100, 100, false);
    rilt_prepare_for_modal_dlg_if_in_test(
        "karv_dlg_trigger_insert_time_bar_dialog -time 5 -time_unit_index 1 -sample_number 7", 1000);
    again.exec();
    EXPECT_EQ(again.controls().sample_edit->text(), QStringLiteral("0"));
    EXPECT_EQ(again.controls().time_edit->text(), QString());
    EXPECT_EQ(runs(), std::vector<std::string>{
                          "karv_dlg_trigger_insert_time_bar_dialog -time 5 -time_unit_index 1 -sample_number 7 => 1 "
                          "karv_dlg_trigger_insert_time_bar_dialog: option \"-time\" is not taken: the view shows "
                          "sample numbers, so Insert Time Bar asks for a sample number: give -sample_number"});
}

TEST_F(KarvTclCommands, TimeUnitsAndTimeBarChainsChangeTheView)
{
    ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
    KARV_VIEW* view = frame->get_layout_widget()->get_view();
    view->delete_all_time_bars();
    const int everywhere = 1 << 30;
    ASSERT_LT(view->find_time_bar(0, -everywhere, everywhere), 0);

    // Sample numbers shown: the sample form.
    ASSERT_EQ(eval("karv_on_insert_time_bar_dialog -sample_number 5"), TCL_OK) << result();
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_insert_time_bar_dialog -time \"\" "
                                               "-time_unit_index \"\" -sample_number \"5\" => 0 1"});
    EXPECT_GE(view->find_time_bar(0, -everywhere, everywhere), 0);

    rilt_clear_modal_dlg_record();
    ASSERT_FALSE(view->is_showing_time_units());
    ASSERT_EQ(eval("karv_on_time_units_dialog -time 20 -time_unit_index 1"), TCL_OK) << result();
    EXPECT_EQ(runs(), std::vector<std::string>{
                          "karv_dlg_trigger_time_units_dialog -time \"20\" -time_unit_index \"1\" => 0 1"});
    EXPECT_TRUE(view->is_showing_time_units());

    // Times shown: the time form takes the time.
    view->delete_all_time_bars();
    rilt_clear_modal_dlg_record();
    ASSERT_EQ(eval("karv_on_insert_time_bar_dialog -time 0 -time_unit_index 1"), TCL_OK) << result();
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_insert_time_bar_dialog -time \"0\" "
                                               "-time_unit_index \"1\" -sample_number \"\" => 0 1"});
    EXPECT_GE(view->find_time_bar(0, -everywhere, everywhere), 0);
}

TEST_F(KarvTclCommands, WithoutTheExpectedDialogAFollowUpFailsAndTheHostGoesOn)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"karv_dlg_trigger_add_table_dialog", "no mnemonic table dialog is open: call karv_on_mnemonic_dialog first"},
        {"karv_dlg_trigger_add_table_dialog_accept -table_name T",
         "no Add Table dialog is open: call karv_dlg_trigger_add_table_dialog first"},
        {"karv_dlg_trigger_add_entry_dialog_accept",
         "no mnemonic entry dialog is open: call karv_dlg_trigger_add_entry_dialog first"},
        {"karv_dlg_trigger_file_dialog_accept", "no file dialog is open: call karv_dlg_trigger_file_dialog first"},
        {"karv_dlg_trigger_import_dialog_accept",
         "no Import Table dialog is open: call karv_dlg_trigger_file_dialog_accept first"},
        {"karv_dlg_trigger_delete_table", "no mnemonic table dialog is open: call karv_on_mnemonic_dialog first"},
        {"karv_dlg_trigger_delete_entry -entry_row 0",
         "no mnemonic table dialog is open: call karv_on_mnemonic_dialog first"},
        {"karv_dlg_trigger_time_units_dialog", "no time units dialog is open: call karv_on_time_units_dialog first"},
        {"karv_dlg_trigger_insert_time_bar_dialog",
         "no Insert Time Bar dialog is open: call karv_on_insert_time_bar_dialog first"},
        {"karv_dlg_trigger_property_dialog", "no Object Properties dialog is open: call karv_on_property_dialog first"},
        {"karv_dlg_trigger_property_dialog_insert",
         "no Object Properties dialog is open: call karv_on_property_dialog first"},
        {"karv_dlg_trigger_find_dialog", "no Find dialog is open: call karv_find first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(eval(c.script), TCL_ERROR);
        EXPECT_NE(result().find(c.message), std::string::npos) << result();
        EXPECT_EQ(result().find("!= NULL"), std::string::npos) << result();
    }
    EXPECT_EQ(eval("karv_dlg_trigger_property_dialog_accept"), TCL_OK);
    EXPECT_EQ(result(), "1");
}

// A value none of an option's choices is refused before anything is queued or opened (so no
// dialog waits for its follow-up), with every choice named; a unique prefix is the choice.
TEST_F(KarvTclCommands, ChoicesAreMatchedAsTclMatchesThemBeforeAnyWork)
{
    ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
    const std::string actions = "must be add table, import file, delete table, add entry, or delete entry";
    const std::string types = "must be Continuous, Conditional, Start/Stop, Transitional, State-based, or Input port";
    const struct {
        const char* script;
        std::string message;
    } refused[] = {
        {"karv_on_mnemonic_dialog -action bogus", "karv_on_mnemonic_dialog: bad action \"bogus\": " + actions},
        {"karv_on_mnemonic_dialog -action {Add Table}", "bad action \"Add Table\": " + actions},
        {"karv_on_mnemonic_dialog -action add", "ambiguous action \"add\": " + actions},
        {"karv_on_mnemonic_dialog -action {}", "ambiguous action \"\": " + actions},
        {"karv_set_storage_qualifier -type St", "ambiguous type \"St\": " + types},
        {"karv_set_storage_qualifier -type continuous", "karv_set_storage_qualifier: bad type \"continuous\": " + types},
        {"karv_set_storage_qualifier -type Con", "ambiguous type \"Con\": " + types},
    };
    QString type;
    ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
    const QString stored = type;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.script);
        rilt_clear_modal_dlg_record();
        EXPECT_EQ(eval(c.script), TCL_ERROR);
        // The first line says it; the usage follows.
        EXPECT_NE(result().substr(0, result().find('\n')).find(c.message), std::string::npos) << result();
        EXPECT_TRUE(rilt_get_prepared_modal_dlg_texts().empty());
        ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
        EXPECT_EQ(type, stored);
    }
    // The usage lists the choices: the manager's names of the types, in code order.
    std::string type_names;
    for (const char* name : KARV_STORAGE_QUALIFIER_TYPE_NAMES)
        type_names += (type_names.empty() ? "" : "|") + std::string(name);
    ASSERT_EQ(eval("karv_set_storage_qualifier -help"), TCL_OK);
    EXPECT_EQ(result(), "Usage: karv_set_storage_qualifier ?-type <" + type_names + ">?");

    // Prefixes: the trigger stores the full type; the chain runs for the full action.
    for (const auto& c : {std::make_pair("Star", "Start/Stop"), std::make_pair("I", "Input port"),
                          std::make_pair("Conti", "Continuous")}) {
        ASSERT_EQ(eval(std::string("karv_set_storage_qualifier -type ") + c.first), TCL_OK) << result();
        ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
        EXPECT_EQ(type, QLatin1String(c.second));
    }
    // A type the trigger refuses in its mode keeps the stored one: the script hears what the user is told.
    ASSERT_TRUE(manager->is_sequential_mode(-1));
    seam.clear();
    ASSERT_EQ(eval("karv_set_storage_qualifier -type State"), TCL_ERROR);
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(result(), "karv_set_storage_qualifier: the storage qualifier stays \"Continuous\": \"State-based\" is "
                        "not available: " + seam.get_prompted().front().text);
    ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
    EXPECT_EQ(type, QStringLiteral("Continuous"));

    rilt_clear_modal_dlg_record();
    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {add t} -table_name T -table_width 8"), TCL_OK) << result();
    EXPECT_EQ(rilt_get_prepared_modal_dlg_texts().front(),
              "karv_dlg_trigger_add_table_dialog -table_name \"T\" -table_width \"8\"");
    const std::vector<std::string> names = table_names();
    EXPECT_NE(std::find(names.begin(), names.end(), "T : width = 8"), names.end()) << ::testing::PrintToString(names);
}

TEST_F(KarvTclCommands, OpeningAFileThatCannotBeReadIsAScriptErrorAndKeepsTheSession)
{
    QTemporaryDir dir;
    FIO_HOSTILE_FILES files(dir.path().toStdString(), WEND_FILE_READER::MAX_XML_BYTES);
    ASSERT_TRUE(files.made());
    WEND_TX_SESSION* session = manager->get_tx_session();
    files.check_reader(
        [&](const std::string& path) {
            seam.clear();
            const int code = eval("karv_open_file -filename {" + path + "}");
            EXPECT_EQ(code, TCL_ERROR) << path;
            EXPECT_EQ(manager->get_tx_session(), session) << path;
            EXPECT_EQ(frame->get_qstring_filepath(), QDir::current().absoluteFilePath(QStringLiteral("first.lmq")))
                << path;
            // The user sees the same text in the message list.
            const std::vector<MSG_RECORD> posted = seam.get_posted();
            EXPECT_EQ(posted.size(), 1u) << path;
            if (!posted.empty()) {
                EXPECT_NE(result().find(posted.front().text), std::string::npos) << result();
            }
            return code == TCL_ERROR ? result() : std::string();
        },
        "is not opened", true, [](const std::string& path) { return suite_file_quote(path); });
}

TEST_F(KarvTclCommands, WithoutAMainWindowEveryWindowCommandFails)
{
    frame.reset();
    for (const char* script : {"karv_undo_view", "karv_open_file -filename x.lmq", "karv_on_print_file",
                               "karv_show_list_view -filename x.txt", "karv_set_active -log_name x",
                               "karv_on_mnemonic_dialog -action {add table}", "karv_test_advanced_focus_in"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(eval(script), TCL_ERROR);
        EXPECT_NE(result().find("frame != NULL"), std::string::npos) << result();
    }
    // A main window of another kind is no analyzer window.
    RILT_FRAME_WND other(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    EXPECT_EQ(eval("karv_redo_view"), TCL_ERROR);
    EXPECT_NE(result().find("not an analyzer window"), std::string::npos) << result();
    // No session is open: the script hears that nothing was added.
    EXPECT_EQ(eval("karv_add_node -filename first.lmq -nodename n"), TCL_ERROR);
    EXPECT_EQ(result(),
              "karv_add_node: no open session is the file \"first.lmq\": nothing was added; no session is open");
}

TEST_F(KarvTclCommands, AddNodeReachesOnlyTheWindowOfThatFile)
{
    others.push_back(make_frame("second.lmq", RILT_FW_STATE_NONE));
    KARV_TX_MANAGER* second = others.back()->get_tx_manager();
    const int first_count = manager->get_node_count();
    const int second_count = second->get_node_count();
    ASSERT_EQ(eval("karv_add_node -filename second.lmq -nodename added"), TCL_OK) << result();
    EXPECT_EQ(result(), "");
    EXPECT_EQ(manager->get_node_count(), first_count);
    EXPECT_EQ(second->get_node_count(), second_count + 1);
    ASSERT_EQ(eval("karv_add_node -filename none.lmq -nodename other"), TCL_ERROR);
    // A session given by a relative name is named as the full name it had then.
    const std::string folder = QDir::currentPath().toStdString();
    EXPECT_EQ(result(), "karv_add_node: no open session is the file \"none.lmq\": nothing was added; the sessions "
                        "open are \"" + folder + "/first.lmq\", \"" + folder + "/second.lmq\"");
    EXPECT_EQ(manager->get_node_count(), first_count);
    EXPECT_EQ(second->get_node_count(), second_count + 1);
}

TEST_F(KarvTclCommands, DoLocateAddsTheLabelsToTheWindowOfItsSource)
{
    others.push_back(make_frame("second.lmq", RILT_FW_STATE_NONE));
    KARV_TX_MANAGER* second = others.back()->get_tx_manager();
    const int first_count = manager->get_node_count();
    const int second_count = second->get_node_count();
    ASSERT_EQ(eval("karv_do_locate -schema {generic first.lmq a b}"), TCL_OK) << result();
    EXPECT_EQ(manager->get_node_count(), first_count + 2);
    // A new file's labels go to the last window opened, whatever its file.
    ASSERT_EQ(eval("karv_do_locate -schema {generic {New Lumascope File} c d e}"), TCL_OK) << result();
    EXPECT_EQ(second->get_node_count(), second_count + 3);
    EXPECT_EQ(manager->get_node_count(), first_count + 2);
    ASSERT_EQ(eval("karv_do_locate -schema {generic nowhere.lmq f}"), TCL_ERROR);
    EXPECT_EQ(result().rfind("karv_do_locate: no open session is the file \"nowhere.lmq\"", 0), 0u) << result();

    for (const char* script : {"karv_do_locate -schema {file first.lmq 3}", "karv_do_locate -schema {unknown x}",
                               "karv_do_locate -schema \"generic \\{x\"", "karv_do_locate"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(eval(script), TCL_ERROR);
        EXPECT_NE(result().find("no generic location"), std::string::npos) << result();
    }
    EXPECT_EQ(manager->get_node_count(), first_count + 2);
    EXPECT_EQ(second->get_node_count(), second_count + 3);
}

TEST_F(KarvTclCommands, ScriptCommandsChangeTheDocument)
{
    HINT_RECORDER hints(manager);
    // Names the instance has not change nothing: the script hears why.
    ASSERT_EQ(eval("karv_set_active -signal_set_name x -trigger_name y -log_name z"), TCL_ERROR);
    EXPECT_EQ(result(), "karv_set_active: The instance has no signal set of that name");
    ASSERT_FALSE(hints.hints.empty());
    EXPECT_EQ(hints.hints.back(), 0x20000005u);
    EXPECT_FALSE(hints.any_sender);

    // A level the view has no combo box for (the example script makes a real one advanced).
    EXPECT_EQ(eval("karv_switch_to_advanced_view -combobox_type 10"), TCL_ERROR);
    EXPECT_EQ(eval("karv_switch_to_advanced_view -combobox_type -4"), TCL_ERROR);

    // The message tells the Locate menu's state (the unshown view has no focus, so its
    // update leaves the state as it is).
    for (const bool enabled : {false, true}) {
        frame->get_locate_menu()->get_design_file_action()->setEnabled(enabled);
        seam.clear();
        ASSERT_EQ(eval("karv_check_locate_enable"), TCL_OK) << result();
        const auto debug = seam.get_debug_records();
        ASSERT_FALSE(debug.empty());
        EXPECT_EQ(debug.back().module, "KARV");
        EXPECT_EQ(debug.back().level, 2);
        EXPECT_EQ(debug.back().text, enabled ? "locate enabled" : "locate disabled");
    }

    for (const char* script : {"karv_test_update_waveform_menu", "karv_test_advanced_focus_in",
                               "karv_on_advanced_key_press -keyboard_key Up -keyboard_modifier 1",
                               "karv_delete_all_node_in_view", "karv_undo_view", "karv_redo_view"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(eval(script), TCL_OK) << result();
        EXPECT_EQ(result(), "");
    }
}

// The example script, step by step in this program's interpreter: each change shows in
// the document or the view.
TEST_F(KarvTclCommands, TheExampleScriptChangesTheDocumentStepByStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string session = QFileInfo(QStringLiteral(DEMO_DIR "/demo.lmq")).absoluteFilePath().toStdString();
    const std::string listing = dir.filePath(QStringLiteral("demo_tap.txt")).toStdString();
    Tcl_SetVar(interp, "session", session.c_str(), 0);
    Tcl_SetVar(interp, "list_file", listing.c_str(), 0);
    // The script's lines, without its loading and argument handling; the shell's open
    // brings the design beside the session, as here.
    std::string opened;
    ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &opened)) << opened;
    struct CLOSE_PROJECT {
        ~CLOSE_PROJECT() { glnd_close_project(); }
    } close_project;
    ASSERT_EQ(eval("karv_open_file -filename $session"), TCL_OK) << result();
    EXPECT_EQ(frame->get_qstring_filepath().toStdString(), session);
    ASSERT_NE(manager->get_tx_instance(), nullptr);
    EXPECT_STREQ(manager->get_tx_instance()->get_data_instance()->get_name(), "demo_tap");

    HINT_RECORDER hints(manager);
    ASSERT_EQ(eval("karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1"), TCL_OK)
        << result();
    ASSERT_FALSE(hints.hints.empty());
    EXPECT_EQ(hints.hints.back(), 0x20000005u);

    KARV_VIEW* view = frame->get_layout_widget()->get_view();
    const int level_before = view->get_level_combo(0)->currentIndex();
    ASSERT_EQ(eval("karv_switch_to_advanced_view -combobox_type 0"), TCL_OK) << result();
    EXPECT_EQ(view->get_level_combo(0)->currentIndex(), 3);
    ASSERT_NE(manager->get_trigger_object(), nullptr);
    const int type_before = 0;
    EXPECT_EQ(manager->get_trigger_object()->get_trigger_level_type(0), 3);
    ASSERT_EQ(eval("karv_undo_view"), TCL_OK) << result();
    EXPECT_EQ(manager->get_trigger_object()->get_trigger_level_type(0), type_before);
    EXPECT_NE(level_before, 3);

    ASSERT_EQ(eval("karv_on_mnemonic_dialog -action {add table} -table_name states -table_width 4"), TCL_OK)
        << result();
    // After the tables of the example's two state machines.
    EXPECT_EQ(table_names(), (std::vector<std::string>{"state_table", "state_table (1)", "states : width = 4"}))
        << ::testing::PrintToString(runs());

    ASSERT_EQ(eval("karv_show_list_view -filename $list_file"), TCL_OK) << result();
    QFile file(QString::fromStdString(listing));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("Signal Legend:"));
    EXPECT_FALSE(text.contains("[failed connection]"));

    // The node the script adds is one the design has: the simulated device taps it.
    const int nodes = manager->get_node_count();
    ASSERT_EQ(eval("karv_add_node -filename $session -nodename timer|tick"), TCL_OK) << result();
    ASSERT_EQ(manager->get_node_count(), nodes + 1);
    WEND_TX_SIGNAL_NODES* list = manager->get_nodes(-1);
    ASSERT_STREQ(list->get_node_name(nodes), "timer|tick");
    std::string error;
    const std::shared_ptr<const JESP_DEVICE_MODEL> device = JESP_DEVICE_MODEL::load(DEMO_DIR "/demo_project.json", "", &error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_NE(device->source_of("timer|tick", list->get_node_tap_mode(nodes) == WEND_TAP_POST_FITTING).kind,
              JESP_DEVICE_MODEL::SOURCE::NONE);
    EXPECT_NE(list->get_node_signal_type(nodes), WEND_STYPE_NONE);
}

// karv_add_node names its session by file, compared as the file system sees it: the open file
// however spelled (with "./", relative, through a link) gets the node as one Undo step; a file
// left out, empty or not open is refused, naming the file and the session open, and changes
// neither the node list nor the Undo list. karv_do_locate finds its source's session alike.
TEST_F(KarvTclCommands, AddNodeFindsItsSessionHoweverTheFileIsSpelledAndRefusesOneNotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string opened;
    ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &opened)) << opened;
    struct CLOSE_PROJECT {
        ~CLOSE_PROJECT() { glnd_close_project(); }
    } close_project;
    const QString session = QFileInfo(QStringLiteral(DEMO_DIR "/demo.lmq")).absoluteFilePath();
    const QString link = dir.filePath(QStringLiteral("link.lmq"));
    ASSERT_TRUE(QFile::link(session, link));
    const QString other = dir.filePath(QStringLiteral("other.lmq"));
    ASSERT_TRUE(QFile::copy(session, other));
    const std::string open_named = "the sessions open are " + suite_file_quote(session.toStdString());
    const std::string not_open = "karv_add_node: no open session is the file ";
    const std::string no_file =
        "karv_add_node: option \"-filename\" is required: it names the open session to add the node to";
    const struct {
        std::string file;  // empty: -filename left out
        bool given;
        std::string answer;  // empty: done
    } rows[] = {
        {"", false, no_file},
        {"", true, no_file},
        {session.toStdString(), true, ""},
        {QStringLiteral(DEMO_DIR "/./demo.lmq").toStdString(), true, ""},
        {QStringLiteral(DEMO_DIR "/../demo/demo.lmq").toStdString(), true, ""},
        {QDir::current().relativeFilePath(session).toStdString(), true, ""},
        {link.toStdString(), true, ""},
        {other.toStdString(), true, not_open + suite_file_quote(other.toStdString()) + ": nothing was added; " + open_named},
        {dir.filePath(QStringLiteral("missing.lmq")).toStdString(), true,
         not_open + suite_file_quote(dir.filePath(QStringLiteral("missing.lmq")).toStdString()) +
             ": nothing was added; " + open_named},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given ? "-filename {" + row.file + "}" : "no -filename");
        ASSERT_TRUE(frame->open_file(session));
        const std::vector<std::string> before = node_names();
        ASSERT_EQ(std::count(before.begin(), before.end(), "timer|tick"), 0) << "a node not yet shown";
        const int steps = undo_steps();
        Tcl_SetVar(interp, "file", row.file.c_str(), 0);
        const int status = eval(row.given ? "karv_add_node -filename $file -nodename timer|tick"
                                          : "karv_add_node -nodename timer|tick");
        if (!row.answer.empty()) {
            EXPECT_EQ(status, TCL_ERROR);
            EXPECT_EQ(result(), row.answer);
            EXPECT_EQ(node_names(), before);
            EXPECT_EQ(undo_steps(), steps);
            continue;
        }
        ASSERT_EQ(status, TCL_OK) << result();
        EXPECT_EQ(result(), "");
        std::vector<std::string> added = before;
        added.push_back("timer|tick");
        EXPECT_EQ(node_names(), added);
        EXPECT_EQ(undo_steps(), steps + 1);
        ASSERT_EQ(eval("karv_undo_view"), TCL_OK) << result();
        EXPECT_EQ(node_names(), before);
    }

    // The twin: a located node goes to its source's session however the source is spelled.
    ASSERT_TRUE(frame->open_file(session));
    const std::vector<std::string> before = node_names();
    Tcl_SetVar(interp, "file", link.toStdString().c_str(), 0);
    ASSERT_EQ(eval("karv_do_locate -schema [list generic $file timer|tick]"), TCL_OK) << result();
    EXPECT_EQ(node_names().size(), before.size() + 1);
    Tcl_SetVar(interp, "file", other.toStdString().c_str(), 0);
    EXPECT_EQ(eval("karv_do_locate -schema [list generic $file timer|count]"), TCL_ERROR);
    EXPECT_EQ(result(), "karv_do_locate: no open session is the file " + suite_file_quote(other.toStdString()) +
                            ": nothing was added; " + open_named);
    EXPECT_EQ(node_names().size(), before.size() + 1);
}

// A script's calls after it changed folder, each command given a 1 MB value or a node the
// design lacks: the answer's code and its first and longest line, the node list, the Undo list,
// and, at the end, the file File > Save writes and the name it asks about. The session opened
// by a relative name stays the file found then.
TEST_F(KarvTclCommands, AScriptsCallsAnswerShortAddOnlyWhatTheDesignHasAndSaveTheFileOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("ex")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("other/ex")));
    const QString session = root + QStringLiteral("/ex/demo.lmq");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DIR "/demo.lmq"), session));
    QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner);
    std::string opened;
    ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &opened)) << opened;
    struct RESTORE {
        QString folder = QDir::currentPath();
        ~RESTORE()
        {
            QDir::setCurrent(folder);
            glnd_close_project();
        }
    } restore;
    Tcl_SetVar(interp, "root", root.toStdString().c_str(), 0);
    ASSERT_EQ(eval("cd $root; karv_open_file -filename ex/demo.lmq; cd other"), TCL_OK) << result();
    EXPECT_EQ(frame->get_qstring_filepath(), session);
    Tcl_SetVar(interp, "session", session.toStdString().c_str(), 0);

    // U+1D11E (two UTF-16 units) then "x": 1,048,576 characters.
    const std::string big = "\xF0\x9D\x84\x9E" + std::string((1 << 20) - 1, 'x');
    Tcl_SetVar(interp, "big", big.c_str(), 0);
    const std::string quoted = "\"\xF0\x9D\x84\x9E" + std::string(39, 'x') + "\xE2\x80\xA6\" (1048576 characters)";
    ASSERT_EQ(suite_refusal_quote(big), quoted);
    for (const char* node : {"timer|tick", "timer|prescale"}) {
        WEND_TX_SIGNAL_NODES* list = manager->get_nodes(-1);
        for (int row = 0; row < list->get_node_count(); ++row) {
            ASSERT_STRNE(list->get_node_name(row), node) << "a node not yet shown";
        }
    }
    const std::string named = "the sessions open are " + suite_file_quote(session.toStdString());
    const std::string lacks = ": the design has no node ";
    // A folder that cannot be written, below the folder the script went to: a file refused there
    // is named as the script gave it.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("other/ro")));
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/other/ro"), QFile::ReadOwner | QFile::ExeOwner));
    const std::string too_long = ": " + std::string(std::strerror(ENAMETOOLONG));
    // The system's reason for a file in that folder: a user may not write there; root may, and
    // meets the name's length.
    const std::string in_ro = ::access((root + QStringLiteral("/other/ro")).toLocal8Bit().constData(), W_OK) == 0
        ? too_long
        : ": " + std::string(std::strerror(EACCES));
    const struct {
        std::string script;
        int code;
        std::string first_line;  // exactly; empty: done with no answer
        std::vector<std::string> added;
        std::string second_line = {};  // exactly, when given
        std::function<void()> before = {};
    } rows[] = {
        {"karv_add_node -filename $session -nodename timer|tick", TCL_OK, "", {"timer|tick"}},
        {"karv_add_node -filename ex/demo.lmq -nodename timer|count", TCL_ERROR,
         "karv_add_node: no open session is the file \"ex/demo.lmq\": nothing was added; " + named, {}},
        {"karv_add_node -filename $session -nodename nosuch|node", TCL_ERROR,
         "karv_add_node" + lacks + "\"nosuch|node\": nothing was added", {}},
        {"karv_do_locate -schema [list generic $session nosuch|node]", TCL_ERROR,
         "karv_do_locate" + lacks + "\"nosuch|node\": nothing was added", {}},
        {"karv_do_locate -schema [list generic $session timer|count nosuch|node]", TCL_ERROR,
         "karv_do_locate" + lacks + "\"nosuch|node\": nothing was added", {}},
        {"karv_do_locate -schema [list generic $session $big]", TCL_ERROR,
         "karv_do_locate" + lacks + quoted + ": nothing was added", {}},
        // A bus comes with its bits, as one step.
        {"karv_do_locate -schema [list generic $session timer|prescale]", TCL_OK, "",
         {"timer|prescale", "timer|prescale[0]", "timer|prescale[1]", "timer|prescale[2]", "timer|prescale[3]"}},
        {"karv_add_node -filename $session -nodename $big", TCL_ERROR,
         "karv_add_node" + lacks + quoted + ": nothing was added", {}},
        {"karv_add_node -filename $big -nodename timer|tick", TCL_ERROR,
         "karv_add_node: no open session is the file " + suite_file_quote(big) + ": nothing was added; " + named,
         {}},
        {"karv_on_property_dialog -x_coord $big -y_coord 1", TCL_ERROR,
         "karv_on_property_dialog: option \"-x_coord\" expects an integer but got " + quoted, {}},
        {"karv_switch_to_advanced_view -combobox_type $big", TCL_ERROR,
         "karv_switch_to_advanced_view: option \"-combobox_type\" expects an integer but got " + quoted, {}},
        {"karv_set_storage_qualifier -type $big", TCL_ERROR,
         "karv_set_storage_qualifier: bad type " + quoted +
             ": must be Continuous, Conditional, Start/Stop, Transitional, State-based, or Input port",
         {}},
        {"karv_undo_view $big", TCL_ERROR, "karv_undo_view: expected an option but got " + quoted, {}},
        {"karv_undo_view -$big 1", TCL_ERROR,
         "karv_undo_view: unknown or ambiguous option \"-\xF0\x9D\x84\x9E" + std::string(38, 'x') +
             "\xE2\x80\xA6\" (1048577 characters)",
         {}},
        {"karv_on_mnemonic_dialog -action $big", TCL_ERROR,
         "karv_on_mnemonic_dialog: bad action " + quoted +
             ": must be add table, import file, delete table, add entry, or delete entry",
         {}},
        {"karv_test_advanced_menu_actions -action $big -x_coord 1 -y_coord 1", TCL_ERROR,
         "karv_test_advanced_menu_actions: bad action " + quoted +
             ": must be arrange all objects, detach, insert, remove, append, move up, move down, expand, "
             "collapse, or properties",
         {}},
        {"karv_on_mnemonic_dialog -action {import file} -import_filename $big", TCL_ERROR,
         "karv_on_mnemonic_dialog: Cannot find Lumascope File " + suite_file_quote(big), {}},
        {"karv_on_time_units_dialog -time $big -time_unit_index 3", TCL_ERROR,
         "karv_on_time_units_dialog: option \"-time\" expects a number but got " + quoted, {}},
        {"karv_find -direction 0 -find_string $big", TCL_ERROR,
         "karv_find: karv_dlg_trigger_find_dialog: " + quoted + " not found", {}},
        // Files a script writes, refused: nothing is written and the file is named short.
        {"karv_show_list_view -filename ro/$big", TCL_ERROR, "karv_show_list_view: Cannot create List File", {},
         "cannot write " + suite_file_quote("ro/" + big, "'") + in_ro},
        {"karv_show_list_view -filename $big/list.txt", TCL_ERROR, "karv_show_list_view: Cannot create List File", {},
         "cannot write " + suite_file_quote(big + "/list.txt", "'") + too_long},
        {"karv_on_print_file", TCL_ERROR,
         "karv_on_print_file: Cannot print: the printout cannot be written to " + suite_file_quote("ro/" + big, "'"),
         {}, in_ro.substr(2),
         [&] { frame->get_printer()->setOutputFileName(QString::fromStdString("ro/" + big)); }},
        // Named as the full name of the folder the script is in.
        {"karv_open_file -filename $big", TCL_ERROR,
         "karv_open_file: The file " + suite_file_quote(root.toStdString() + "/other/" + big) +
             " is not opened: cannot be read: File name too long",
         {}},
    };
    auto tcl_spelling = [](const std::string& text) {
        Tcl_Obj* given = Tcl_NewStringObj(text.c_str(), -1);
        Tcl_IncrRefCount(given);
        int length = 0;
        const Tcl_UniChar* units = Tcl_GetUnicodeFromObj(given, &length);
        Tcl_Obj* made = Tcl_NewUnicodeObj(units, length);
        Tcl_IncrRefCount(made);
        const std::string spelled = Tcl_GetString(made);
        Tcl_DecrRefCount(made);
        Tcl_DecrRefCount(given);
        return spelled;
    };
    // What the folders hold, the folder the script went to and its unwritable one.
    auto files_below = [&root] {
        QStringList files;
        QDirIterator it(root + QStringLiteral("/other"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
        files.sort();
        return files;
    };
    const QStringList files = files_below();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        const std::vector<std::string> before = node_names();
        const auto steps = undo_steps();
        if (row.before) {
            row.before();
        }
        testing::internal::CaptureStderr();
        const int code = eval(row.script);
        const std::string written = testing::internal::GetCapturedStderr();
        const std::string answer = result();
        EXPECT_EQ(code, row.code) << answer.substr(0, 300);
        // Tcl holds a character beyond 16 bits in either of two spellings: both are compared in one.
        const std::size_t first_end = answer.find('\n');
        EXPECT_EQ(tcl_spelling(answer.substr(0, first_end)), tcl_spelling(row.first_line)) << answer.substr(0, 300);
        if (!row.second_line.empty()) {
            const std::string rest = first_end == std::string::npos ? std::string() : answer.substr(first_end + 1);
            EXPECT_EQ(tcl_spelling(rest.substr(0, rest.find('\n'))), tcl_spelling(row.second_line))
                << answer.substr(0, 300);
        }
        EXPECT_EQ(files_below(), files) << "a refused call wrote a file";
        // The usage, the longest line an answer may hold besides the quoted value and the
        // session open, named whole.
        EXPECT_LT(longest_line(answer), 400u + session.size()) << answer.substr(0, 300);
        EXPECT_LT(longest_line(written), 400u) << written.substr(0, 300);
        const std::vector<std::string> after = node_names();
        ASSERT_GE(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(std::vector<std::string>(after.begin() + before.size(), after.end()), row.added);
        EXPECT_EQ(undo_steps(), steps + (row.added.empty() ? 0 : 1));
    }

    // Save writes the file opened, not one of that name below the folder the script went to;
    // the project is asked about that file, named from the project's folder.
    seam.clear();
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    frame->get_menu()->get_action(MALQ_ACTION_SAVE)->trigger();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/other/ex/demo.lmq")));
    const std::vector<MSG_RECORD> asked = seam.get_prompted();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find("\"" + QDir(QStringLiteral(DEMO_DIR)).relativeFilePath(session).toStdString() + "\""),
              std::string::npos)
        << asked[0].text;
    QFile file(session);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("timer|tick"));
    EXPECT_TRUE(text.contains("timer|prescale"));
    EXPECT_FALSE(text.contains("nosuch"));
}

// Every message that names a file, given a name of 10, 90 and 300 characters and a 1 MB value:
// a name a file can have is named whole, its last component is always there, and every line
// stays within the rule's bound (the name as named and the message's own words). The names
// lead below a plain file, so that nothing is read or written whoever runs the test.
TEST_F(KarvTclCommands, EveryMessageNamesItsFileWholeWhileAFileCanHaveTheName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = QFileInfo(dir.path()).canonicalFilePath().toStdString();
    std::ofstream(root + "/f") << "a plain file";
    const std::string session = root + "/demo.lmq";
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DIR "/demo.lmq"), QString::fromStdString(session)));
    QFile::setPermissions(QString::fromStdString(session), QFile::ReadOwner | QFile::WriteOwner);
    Tcl_SetVar(interp, "session", session.c_str(), 0);
    ASSERT_EQ(eval("karv_open_file -filename $session"), TCL_OK) << result();
    struct RESTORE {
        QString folder = QDir::currentPath();
        ~RESTORE() { QDir::setCurrent(folder); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(root)));

    // Begins with a character of three bytes (Tcl spells one beyond 16 bits its own way).
    const std::string big = "\xE2\x82\xAC" + std::string((1 << 20) - 1, 'x');
    const std::vector<std::string> names = {
        "f/abcd.lmq",
        "f/" + std::string(84, 'd') + ".lmq",
        "f/" + std::string(200, 'e') + "/" + std::string(93, 'n') + ".lmq",
        big,
    };
    ASSERT_EQ(names[0].size(), 10u);
    ASSERT_EQ(names[1].size(), 90u);
    ASSERT_EQ(names[2].size(), 300u);
    const struct {
        const char* message;
        std::string script;  // $name is the name given
        std::function<std::string(const std::string& name)> named;
    } rows[] = {
        {"open", "karv_open_file -filename $name",
         [&](const std::string& name) { return "The file " + suite_file_quote(root + "/" + name) + " is not opened"; }},
        {"add a node", "karv_add_node -filename $name -nodename timer|tick",
         [](const std::string& name) { return "no open session is the file " + suite_file_quote(name); }},
        {"locate", "karv_do_locate -schema [list generic $name timer|tick]",
         [](const std::string& name) { return "no open session is the file " + suite_file_quote(name); }},
        {"list file", "karv_show_list_view -filename $name",
         [](const std::string& name) { return "cannot write " + suite_file_quote(name, "'") + ": "; }},
        {"mnemonic import", "karv_on_mnemonic_dialog -action {import file} -import_filename $name",
         [](const std::string& name) { return "Cannot find Lumascope File " + suite_file_quote(name); }},
        {"printout", "karv_on_print_file",
         [](const std::string& name) {
             return "Cannot print: the printout cannot be written to " + suite_file_quote(name, "'");
         }},
    };
    for (const auto& row : rows) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(row.message) + " with a name of " + std::to_string(name.size()) + " bytes");
            frame->get_printer()->setOutputFileName(QString::fromStdString(name));
            Tcl_SetVar(interp, "name", name.c_str(), 0);
            EXPECT_EQ(eval(row.script), TCL_ERROR);
            const std::string answer = result();
            const std::string named = row.named(name);
            EXPECT_NE(answer.find(named), std::string::npos) << named.substr(0, 300) << "\n" << answer.substr(0, 600);
            if (name.size() <= 4096) {
                EXPECT_NE(answer.find(name), std::string::npos) << "not named whole";
            }
            // The part that tells which file: the last component, or the last characters of
            // what no file can be named.
            const std::string last = name.size() > 255 && name.find('/') == std::string::npos
                                         ? name.substr(name.size() - 40)
                                         : name.substr(name.rfind('/') + 1);
            EXPECT_NE(answer.find(last), std::string::npos) << answer.substr(0, 600);
            // The usage and the message's words, besides the name as named and the session
            // open, named whole.
            EXPECT_LT(longest_line(answer),
                      400 + session.size() + (name.size() <= 4096 ? root.size() + name.size() : 0))
                << answer.substr(0, 600);
        }
    }
    EXPECT_EQ(frame->get_qstring_filepath().toStdString(), session);
}

// A path is the file the system finds: a link of a folder is followed before ".." goes up, so
// the file opened, saved and named in the title is the one the system opens by that text, never
// one the text would name if read as text.
TEST_F(KarvTclCommands, APathIsTheFileTheSystemFindsThroughALinkThenDotDot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("real/inner")));
    const QString found = root + QStringLiteral("/real/demo.lmq");
    const QString decoy = root + QStringLiteral("/demo.lmq");
    for (const QString& file : {found, decoy}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DIR "/demo.lmq"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("real/inner"), root + QStringLiteral("/linkdir")));
    auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray decoy_before = bytes(decoy);
    const std::string given = root.toStdString() + "/linkdir/../demo.lmq";
    Tcl_SetVar(interp, "file", given.c_str(), 0);
    ASSERT_EQ(eval("karv_open_file -filename $file"), TCL_OK) << result();
    EXPECT_EQ(frame->get_qstring_filepath(), found);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("demo.lmq[*]"));
    // Found again however it is spelled; a node added goes to the file found, which Save writes.
    ASSERT_EQ(eval("karv_add_node -filename $file -nodename timer|tick"), TCL_OK) << result();
    ASSERT_TRUE(frame->save_file(frame->get_qstring_filepath()));
    EXPECT_TRUE(bytes(found).contains("timer|tick"));
    EXPECT_EQ(bytes(decoy), decoy_before);
    // Save As to a file not written yet: its real folder, its name kept.
    EXPECT_EQ(QString::fromStdString(FIO_PATH(root.toStdString() + "/linkdir/../new.lmq").get_full_path()),
              root + QStringLiteral("/real/new.lmq"));

    // The title names each file opened by a script in turn.
    Tcl_SetVar(interp, "file", decoy.toStdString().c_str(), 0);
    ASSERT_EQ(eval("karv_open_file -filename $file"), TCL_OK) << result();
    EXPECT_EQ(frame->get_qstring_filepath(), decoy);
    const QString renamed = root + QStringLiteral("/real/renamed.lmq");
    ASSERT_TRUE(QFile::copy(found, renamed));
    Tcl_SetVar(interp, "file", renamed.toStdString().c_str(), 0);
    ASSERT_EQ(eval("karv_open_file -filename $file"), TCL_OK) << result();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("renamed.lmq[*]"));
}

// Tcl gives its strings in UTF-8: a session in a folder named "J\u00fcrgen" opens, is found by
// its name, is written beside, and its renamed sets and log are made active by name. The
// locale's encoding is UTF-8 here whatever the machine's locale, as under any UTF-8 locale.
TEST_F(KarvTclCommands, NamesOutsideAsciiPassFromTheScriptToTheFilesAndBack)
{
    QTextCodec* const locale = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    struct RESTORE {
        QTextCodec* codec;
        ~RESTORE() { QTextCodec::setCodecForLocale(codec); }
    } restore{locale};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QString::fromUtf8("J\u00fcrgen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString session = folder + QString::fromUtf8("/tag \u00fc.lmq");
    // Written as the system sees names: UTF-8 bytes, read back without Qt.
    const std::string bytes = dir.path().toStdString() + "/J\xC3\xBCrgen/tag \xC3\xBC.lmq";
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DIR "/demo.lmq"), session));
    ASSERT_TRUE(QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(access(bytes.c_str(), R_OK), 0);
    Tcl_SetVar(interp, "session", bytes.c_str(), 0);

    ASSERT_EQ(eval("karv_open_file -filename $session"), TCL_OK) << result();
    EXPECT_EQ(frame->get_qstring_filepath(), session);
    const int nodes = manager->get_node_count();
    ASSERT_EQ(eval("karv_add_node -filename $session -nodename timer|count"), TCL_OK) << result();
    EXPECT_EQ(manager->get_node_count(), nodes + 1);

    // Renamed sets and log, saved and opened again through the script.
    manager->rename_signal_set("S\xC3\xA4tze", "signal_set_1");
    manager->rename_trigger_set("Ausl\xC3\xB6ser", "trigger_1", "S\xC3\xA4tze");
    manager->rename_log_set("log \xC3\xBC", "log_1", "Ausl\xC3\xB6ser", "S\xC3\xA4tze");
    ASSERT_TRUE(frame->save_file(session));
    ASSERT_EQ(eval("karv_open_file -filename $session"), TCL_OK) << result();
    ASSERT_EQ(eval("karv_set_active -signal_set_name S\xC3\xA4tze -trigger_name Ausl\xC3\xB6ser -log_name {log \xC3\xBC}"),
              TCL_OK)
        << result();
    ASSERT_NE(manager->get_data_log(), nullptr);
    EXPECT_STREQ(manager->get_data_log()->get_name(), "log \xC3\xBC");

    const std::string listing = dir.path().toStdString() + "/J\xC3\xBCrgen/liste \xC3\xBC.txt";
    Tcl_SetVar(interp, "list_file", listing.c_str(), 0);
    ASSERT_EQ(eval("karv_show_list_view -filename $list_file"), TCL_OK) << result();
    EXPECT_EQ(access(listing.c_str(), R_OK), 0);

    // A refusal comes back to the script with the name as the script gave it, quoted short: its
    // length counts each "\xC3\xBC" once.
    const std::string missing = dir.path().toStdString() + "/J\xC3\xBCrgen/fehlt \xC3\xBC.lmq";
    Tcl_SetVar(interp, "missing", missing.c_str(), 0);
    EXPECT_EQ(eval("karv_open_file -filename $missing"), TCL_ERROR);
    EXPECT_NE(result().find(suite_file_quote(missing)), std::string::npos) << result();
    EXPECT_EQ(frame->get_qstring_filepath(), session);
}

TEST_F(KarvTclCommands, StorageQualifierUndoRedoAndDeleteAllOnTheExampleSession)
{
    ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
    QString type;
    ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
    const QString before = type;
    ASSERT_EQ(eval("karv_set_storage_qualifier -type {Input port}"), TCL_OK) << result();
    ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
    EXPECT_EQ(type, QStringLiteral("Input port"));

    HINT_RECORDER hints(manager);
    ASSERT_EQ(eval("karv_undo_view"), TCL_OK) << result();
    ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
    EXPECT_EQ(type, before);
    EXPECT_FALSE(hints.take().empty());
    ASSERT_EQ(eval("karv_redo_view"), TCL_OK) << result();
    ASSERT_TRUE(manager->get_storage_qualifier_type(&type));
    EXPECT_EQ(type, QStringLiteral("Input port"));
    EXPECT_FALSE(hints.take().empty());

    // The view's delete works on a view that can hold the focus: a shown, active window.
    frame->show();
    QApplication::setActiveWindow(frame.get());
    QApplication::processEvents();
    ASSERT_GT(manager->get_node_count(), 0);
    ASSERT_EQ(eval("karv_delete_all_node_in_view"), TCL_OK) << result();
    EXPECT_EQ(manager->get_node_count(), 0);
}

// What a script can change, as the user finds it: the list file, the time bars counted from
// the trigger, what the time axis shows, the mnemonic tables and the undo history.
struct SCRIPT_STATE {
    std::string listing;
    std::vector<int> bars;
    std::string axis;
    std::vector<std::string> tables;  // "name" for a table, then "name pattern=symbol" per entry
    uint64_t changes = 0;
};

// The lines of one list missing from the other, in order, each once per time it is missing.
std::vector<std::string> missing_from(const std::vector<std::string>& lines, std::vector<std::string> other)
{
    std::vector<std::string> missing;
    for (const std::string& line : lines) {
        const auto found = std::find(other.begin(), other.end(), line);
        if (found == other.end()) {
            missing.push_back(line);
        } else {
            other.erase(found);
        }
    }
    return missing;
}

// What changed from before to after, as "; "-separated words; empty when nothing did.
std::string changes_between(const SCRIPT_STATE& before, const SCRIPT_STATE& after)
{
    std::vector<std::string> words;
    for (int bar : after.bars) {
        if (std::find(before.bars.begin(), before.bars.end(), bar) == before.bars.end()) {
            words.push_back("bar " + std::string(bar >= 0 ? "+" : "") + std::to_string(bar));
        }
    }
    if (after.axis != before.axis) {
        words.push_back("axis " + after.axis);
    }
    for (const std::string& line : missing_from(after.tables, before.tables)) {
        words.push_back("+" + line);
    }
    for (const std::string& line : missing_from(before.tables, after.tables)) {
        words.push_back("-" + line);
    }
    if (after.changes != before.changes) {
        words.push_back("undo step");
    }
    if (after.listing != before.listing) {
        words.push_back("list file");
    }
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : "; ") + word;
    }
    return text;
}

class KarvTclDialogOptions : public KarvTclCommands {
protected:
    // The view's time axis before a row runs: sample numbers, or times of the period and unit.
    struct AXIS {
        bool time;
        double period;
        const char* unit;
    };

    // The example opened again, so that every row starts from its tables and an empty undo
    // history, with no time bar and the axis given.
    void start(const AXIS& axis)
    {
        ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
        view = frame->get_layout_widget()->get_view();
        view->delete_all_time_bars();
        view->m_show_time_units = axis.time;
        view->m_time_period = axis.period;
        view->m_time_unit = QString::fromLatin1(axis.unit);
        rilt_clear_modal_dlg_record();
    }
    SCRIPT_STATE state()
    {
        SCRIPT_STATE now;
        const QString name = dir.filePath(QStringLiteral("list.txt"));
        QFile::remove(name);
        EXPECT_TRUE(KARV_VIEW::write_list_file(view, name));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        now.listing = file.readAll().toStdString();
        // Counted from the trigger the data log names, not the one the view works with.
        const int trigger = std::max(0, manager->get_data_log()->get_data_trigger_position(-1));
        for (int i = 0; i < view->m_timebar_count; ++i) {
            now.bars.push_back(view->m_timebars[i] - trigger);
        }
        now.axis = (view->is_showing_time_units() ? "time " : "samples ") +
                   QString::number(view->m_time_period).toStdString() + " " + view->m_time_unit.toStdString();
        const WEND_DATA_MNEMONICS* tables = manager->get_tx_session()->get_data_session()->get_mnemonics();
        for (int t = 0; t < tables->get_num_tables(); ++t) {
            const WEND_DATA_MNEMONICS_TABLE* table = tables->get_table(t);
            now.tables.push_back(table->get_name());
            for (int e = 0; e < table->get_num_entries(); ++e) {
                now.tables.push_back(std::string(table->get_name()) + " " + table->get_entry_pattern(e) + "=" +
                                     table->get_entry_name(e));
            }
        }
        now.changes = manager->get_tx_session()->get_modified_mark().changes;
        return now;
    }

    QTemporaryDir dir;
    KARV_VIEW* view = nullptr;
};

// Every option of the commands that open the time and mnemonic dialogs, given, left out,
// empty, no number, outside its list and longer than its field: the answer (empty for OK,
// else the first line of the error) and what changed. A refused call changes nothing.
TEST_F(KarvTclDialogOptions, EachOptionGivenLeftOutOrWrongAnswersAndChangesAsExpected)
{
    ASSERT_TRUE(dir.isValid());
    const AXIS samples{false, 0.7, "ns"};
    const AXIS ns07{true, 0.7, "ns"};
    const AXIS mhz3{true, 3, "MHz"};
    const AXIS ns1{true, 1, "ns"};
    const std::string bar = "karv_on_insert_time_bar_dialog: ";
    const std::string bar_fill = bar + "karv_dlg_trigger_insert_time_bar_dialog: ";
    const std::string units = "karv_on_time_units_dialog: ";
    const std::string units_fill = units + "karv_dlg_trigger_time_units_dialog: ";
    const std::string mnemonic = "karv_on_mnemonic_dialog: ";
    const std::string add_entry_fill = mnemonic + "karv_dlg_trigger_add_entry_dialog_accept: ";
    const std::string unit_list = "an index from 0 to 5 (0 s, 1 ms, 2 us, 3 ns, 4 ps, 5 MHz)";
    const std::string held = " characters, all its field holds, but got ";
    const std::string asks_sample = ", so Insert Time Bar asks for a sample number: give -sample_number";
    const std::string time_not_taken = "option \"-time\" is not taken: the view shows sample numbers" + asks_sample;
    const std::string sample_not_taken = "option \"-sample_number\" is not taken: the view shows time, so Insert Time "
                                         "Bar asks for a time: give -time and -time_unit_index";
    const std::string no_node = "karv_add_node: option \"-nodename\" is required: it names the node to add";
    // The example's capture: 1024 samples, so the bars lie from -trigger to 1024 - trigger.
    const int trigger = 512;
    const std::string bar_range = "Enter a value between " + std::to_string(-trigger) + " and " +
                                  std::to_string(1024 - trigger);
    const std::string rows_of_state_table = "table \"state_table\" has 4 entries (rows 0 to 3)";
    const std::string value_of_4097 = std::string(4097, '1');
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        AXIS axis;
        std::string script;
        std::string answer;
        std::string change;
    } rows[] = {
        // Insert Time Bar, sample form: a time or unit left out is the form's (unused) field.
        {samples, "karv_on_insert_time_bar_dialog -sample_number 100", "", "bar +100"},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 100 -time {} -time_unit_index {}", "", "bar +100"},
        {samples, "karv_on_insert_time_bar_dialog", "", "bar +0"},
        {samples, "karv_on_insert_time_bar_dialog -sample_number {}", "", "bar +0"},
        {samples, "karv_on_insert_time_bar_dialog -sample_number -7", "", "bar -7"},
        {samples, "karv_on_insert_time_bar_dialog -sample_number x",
         bar + "option \"-sample_number\" expects a whole number but got \"x\"", ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 100000", bar + bar_range, ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 1.12345678901",
         bar + "option \"-sample_number\" expects a whole number but got \"1.12345678901\"", ""},
        // A sample number is whole or refused, never cut: 1.5 is no sample.
        {samples, "karv_on_insert_time_bar_dialog -sample_number 1.5",
         bar + "option \"-sample_number\" expects a whole number but got \"1.5\"", ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number -1.5",
         bar + "option \"-sample_number\" expects a whole number but got \"-1.5\"", ""},
        {ns07, "karv_on_insert_time_bar_dialog -sample_number 1.5",
         bar + "option \"-sample_number\" expects a whole number but got \"1.5\"", ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 3.0", "", "bar +3"},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 1e2", "", "bar +100"},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 12345678901",
         bar + "option \"-sample_number\" expects a whole number from -2147483648 to 2147483647 but got "
               "\"12345678901\"",
         ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number [string repeat 1 10000]",
         bar + "option \"-sample_number\" expects a whole number", ""},
        // The form the view shows takes only its own options: the others are refused, not ignored.
        {samples, "karv_on_insert_time_bar_dialog -sample_number 3 -time 5", bar_fill + time_not_taken, ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 3 -time_unit_index 3",
         bar_fill + "option \"-time_unit_index\" is not taken: the view shows sample numbers" + asks_sample, ""},
        {ns07, "karv_on_insert_time_bar_dialog -sample_number 100", bar_fill + sample_not_taken, ""},
        {ns07, "karv_on_insert_time_bar_dialog -time 1 -sample_number 100", bar_fill + sample_not_taken, ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 3 -time_unit_index 6",
         bar + "option \"-time_unit_index\" expects " + unit_list + " but got \"6\"", ""},
        {samples, "karv_on_insert_time_bar_dialog -sample_number 3 -time y",
         bar + "option \"-time\" expects a number but got \"y\"", ""},
        // Insert Time Bar, time form: the unit left out is the view's; the sample number is not read.
        {ns07, "karv_on_insert_time_bar_dialog -time 1", "", "bar +2"},
        {ns07, "karv_on_insert_time_bar_dialog -time 3 -time_unit_index 3", "", "bar +5"},
        {ns07, "karv_on_insert_time_bar_dialog -time 2.1 -time_unit_index 3", "", "bar +3"},
        {ns07, "karv_on_insert_time_bar_dialog -time {} -time_unit_index {} -sample_number 100",
         bar_fill + sample_not_taken, ""},
        {ns07, "karv_on_insert_time_bar_dialog -time 1 -sample_number {}", "", "bar +2"},
        {ns07, "karv_on_insert_time_bar_dialog -time 1 -time_unit_index 2", bar + bar_range.substr(0, 22), ""},
        {ns07, "karv_on_insert_time_bar_dialog -time 2.100000001 -time_unit_index 3",
         bar_fill + "option \"-time\" expects at most 10" + held + "\"2.100000001\" (11 characters)", ""},
        {ns07, "karv_on_insert_time_bar_dialog -time 1 -time_unit_index -1",
         bar + "option \"-time_unit_index\" expects " + unit_list + " but got \"-1\"", ""},
        {ns07, "karv_on_insert_time_bar_dialog -time 1 -time_unit_index x",
         bar + "option \"-time_unit_index\" expects an integer but got \"x\"", ""},
        {mhz3, "karv_on_insert_time_bar_dialog -time 21 -time_unit_index 5", "", "bar +7"},
        {mhz3, "karv_on_insert_time_bar_dialog -time 21.00000001 -time_unit_index 5",
         bar_fill + "option \"-time\" expects at most 10" + held + "\"21.00000001\" (11 characters)", ""},
        {ns1, "karv_on_insert_time_bar_dialog -time 0.000000005 -time_unit_index 0",
         bar_fill + "option \"-time\" expects at most 10" + held + "\"0.000000005\" (11 characters)", ""},
        {ns1, "karv_on_insert_time_bar_dialog -time 5e-9 -time_unit_index 0", "", "bar +5"},
        // Time Units: what is left out stays as the view had it.
        {samples, "karv_on_time_units_dialog -time 25", "", "axis time 25 ns; list file"},
        {samples, "karv_on_time_units_dialog -time 25 -time_unit_index {}", "", "axis time 25 ns; list file"},
        {samples, "karv_on_time_units_dialog -time_unit_index 1", "", "axis time 0.7 ms; list file"},
        {samples, "karv_on_time_units_dialog", "", "axis time 0.7 ns; list file"},
        {samples, "karv_on_time_units_dialog -time 0 -time_unit_index 4", "", "axis time 0 ps; list file"},
        {samples, "karv_on_time_units_dialog -time 125 -time_unit_index 4", "", "axis time 125 ps; list file"},
        {samples, "karv_on_time_units_dialog -time 0.000000000125 -time_unit_index 0",
         units_fill + "option \"-time\" expects at most 10" + held + "\"0.000000000125\" (14 characters)", ""},
        {samples, "karv_on_time_units_dialog -time 123456789012345678901234567890 -time_unit_index 3",
         units + "option \"-time\" expects a number of at most 18 significant digits but got "
                 "\"123456789012345678901234567890\"",
         ""},
        {samples, "karv_on_time_units_dialog -time 1234567890 -time_unit_index 3", "",
         "axis time 1.23457e+09 ns; list file"},
        {samples, "karv_on_time_units_dialog -time 12345678901 -time_unit_index 3",
         units_fill + "option \"-time\" expects at most 10" + held + "\"12345678901\" (11 characters)", ""},
        {samples, "karv_on_time_units_dialog -time [string repeat 1 10000] -time_unit_index 3",
         units + "option \"-time\" expects a number of at most 18 significant digits", ""},
        {samples, "karv_on_time_units_dialog -time 1.5", "", "axis time 1.5 ns; list file"},
        {samples, "karv_on_time_units_dialog -time_unit_index [string repeat 1 10000]",
         units + "option \"-time_unit_index\" expects an integer", ""},
        {samples, "karv_on_time_units_dialog -time 1e-400 -time_unit_index 3",
         units + "option \"-time\" expects a number but got \"1e-400\"", ""},
        {samples, "karv_on_time_units_dialog -time 1,5 -time_unit_index 3",
         units + "option \"-time\" expects a number but got \"1,5\"", ""},
        {samples, "karv_on_time_units_dialog -time -5 -time_unit_index 3", units + "Enter a value between 0 and 1e+277",
         ""},
        {samples, "karv_on_time_units_dialog -time 25 -time_unit_index 6",
         units + "option \"-time_unit_index\" expects " + unit_list + " but got \"6\"", ""},
        {samples, "karv_on_time_units_dialog -time 25 -time_unit_index 1.5",
         units + "option \"-time_unit_index\" expects an integer but got \"1.5\"", ""},
        // Add Entry: a radix left out or empty reads as 0, Hexadecimal.
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_mnemonic X", "",
         "+state_table 1111=X; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_radix {} -entry_mnemonic X", "",
         "+state_table 1111=X; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value 101 -entry_radix 7 -entry_mnemonic B", "",
         "+state_table 0101=B; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value 5 -entry_radix 7 -entry_mnemonic B",
         add_entry_fill + "option \"-entry_value\" expects a value in Binary but got \"5\"", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value 12 -entry_radix 1 -entry_mnemonic C", "",
         "+state_table 1100=C; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_radix x -entry_mnemonic X",
         mnemonic + "option \"-entry_radix\" expects an integer but got \"x\"", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_radix 9 -entry_mnemonic X",
         mnemonic + "option \"-entry_radix\" expects an index from 0 to 8", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_radix 1.5 -entry_mnemonic X",
         mnemonic + "option \"-entry_radix\" expects an integer but got \"1.5\"", ""},
        // Two options too long for their fields: the first is named, in a text of its own.
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_radix 7 -entry_value [string repeat 1 5000] "
                  "-entry_mnemonic [string repeat M 40000]",
         add_entry_fill + "option \"-entry_value\" expects at most 4096" + held + "\"1111", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value 1F -entry_mnemonic X",
         mnemonic + "Value exceeds 4 bit(s) long when converted to binary", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F",
         mnemonic + "Mnemonic table entry must contain mnemonic name", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_radix 7 -entry_mnemonic X -entry_value " +
                      value_of_4097,
         add_entry_fill + "option \"-entry_value\" expects at most 4096" + held + "\"" + std::string(40, '1') +
             ellipsis + "\" (4097 characters)",
         ""},
        // An option the action does not read is refused before any dialog opens: the action
        // would act without it (a delete on the current table, not the one named).
        {samples, "karv_on_mnemonic_dialog -action {delete table} -table_name other",
         mnemonic + "option \"-table_name\" is not taken: -action {delete table} does not read it", ""},
        {samples, "karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_mnemonic X -entry_row 2",
         mnemonic + "option \"-entry_row\" is not taken: -action {add entry} does not read it", ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row 1 -entry_value 1",
         mnemonic + "option \"-entry_value\" is not taken: -action {delete entry} does not read it", ""},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T -import_filename x.lmq",
         mnemonic + "option \"-import_filename\" is not taken: -action {add table} does not read it", ""},
        {samples, "karv_on_mnemonic_dialog -action {import file} -import_filename x.lmq -table_width 4",
         mnemonic + "option \"-table_width\" is not taken: -action {import file} does not read it", ""},
        {samples, "karv_on_mnemonic_dialog -entry_row 2",
         mnemonic + "option \"-entry_row\" is not taken: without -action only the setup dialog opens", ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row 3 -table_name {}", "",
         "-state_table 1000=DONE; undo step; list file"},
        // Delete Entry: a row outside the table names the table's rows; a row left out is 0.
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row 3", "",
         "-state_table 1000=DONE; undo step; list file"},
        {samples, "karv_on_mnemonic_dialog -action {delete entry}", "", "-state_table 0001=IDLE; undo step; list file"},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row {}", "",
         "-state_table 0001=IDLE; undo step; list file"},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row 99",
         mnemonic + "karv_dlg_trigger_delete_entry: no entry row 99: " + rows_of_state_table, ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row 4",
         mnemonic + "karv_dlg_trigger_delete_entry: no entry row 4: " + rows_of_state_table, ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row -1",
         mnemonic + "karv_dlg_trigger_delete_entry: no entry row -1: " + rows_of_state_table, ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row x",
         mnemonic + "option \"-entry_row\" expects an integer but got \"x\"", ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row 1.5",
         mnemonic + "option \"-entry_row\" expects an integer but got \"1.5\"", ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row [string repeat 1 10000]",
         mnemonic + "option \"-entry_row\" expects an integer", ""},
        // Add Table: a width left out is the dialog's 1.
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T -table_width 8", "",
         "+T : width = 8; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T", "", "+T : width = 1; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T -table_width {}", "",
         "+T : width = 1; undo step"},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_width 8",
         mnemonic + "Mnemonic table must have a name", ""},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T -table_width x",
         mnemonic + "Enter a value between 1 and 1024", ""},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T -table_width 1025",
         mnemonic + "Enter a value between 1 and 1024", ""},
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name T -table_width 1.5",
         mnemonic + "Enter a value between 1 and 1024", ""},
        // Two options too long for their fields: the first is named, in a text of its own.
        {samples, "karv_on_mnemonic_dialog -action {add table} -table_name [string repeat N 40000] "
                  "-table_width [string repeat 1 50000]",
         mnemonic + "karv_dlg_trigger_add_table_dialog_accept: option \"-table_name\" expects at most 32767" + held +
             "\"" + std::string(40, 'N') + ellipsis + "\" (40000 characters)",
         ""},
        // A value no number is quoted by its start and its length too.
        {ns07, "karv_on_time_units_dialog -time [string repeat 1 40000]",
         units + "option \"-time\" expects ", ""},
        {samples, "karv_on_mnemonic_dialog -action {delete entry} -entry_row [string repeat x 40000]",
         mnemonic + "option \"-entry_row\" expects an integer but got \"" + std::string(40, 'x') + ellipsis +
             "\" (40000 characters)",
         ""},
        // A node to add is required: done would be no answer.
        {samples, "karv_add_node -filename {" DEMO_DIR "/demo.lmq}", no_node, ""},
        {samples, "karv_add_node -filename {" DEMO_DIR "/demo.lmq} -nodename {}", no_node, ""},
        {samples, "karv_add_node -filename {" DEMO_DIR "/other.lmq}", no_node, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script.substr(0, 160));
        start(row.axis);
        seam.clear();
        // The prompts a refusal shows are answered OK, as a user would.
        for (int i = 0; i < 4; ++i) {
            seam.push_answer(MSG_PROMPT::MSG_VALUE_OK);
        }
        const SCRIPT_STATE before = state();
        const int status = eval(row.script);
        const std::string answer = result().substr(0, result().find('\n'));
        if (row.answer.empty()) {
            EXPECT_EQ(status, TCL_OK) << answer << "\n" << ::testing::PrintToString(runs());
        } else {
            EXPECT_EQ(status, TCL_ERROR);
            EXPECT_EQ(answer.substr(0, row.answer.size()), row.answer) << answer;
            // However long the value given, the line that refuses it stays short.
            EXPECT_LT(answer.size(), 300u) << answer.substr(0, 300);
        }
        EXPECT_EQ(changes_between(before, state()), row.change);
        // No chain leaves a dialog open or a follow-up waiting for the next one.
        EXPECT_EQ(karv_find_active_modal_dialog(), nullptr);
        EXPECT_FALSE(rilt_cancel_modal_dlg_if_in_test());
    }
}

// How a text reaches a field of the open dialog.
enum class ENTRY { TYPED, PASTED, DROPPED };

void enter_text(QLineEdit* edit, ENTRY entry, const QString& text)
{
    edit->selectAll();
    switch (entry) {
    case ENTRY::TYPED:
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        break;
    case ENTRY::PASTED:
        QApplication::clipboard()->setText(text);
        edit->paste();
        break;
    case ENTRY::DROPPED:
        edit->clear();
        karv_drop_text(edit, text);
        break;
    }
    // The field's refusal prompts once the edit is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Every time and sample field of the window, with the texts typed, pasted or dropped,
// then OK (and Cancel when OK is refused): the prompts, and what changed in the list file,
// the time bars, the time axis, the tables and the undo history. A text the field cannot hold
// whole is refused with the dialog's prompt and the field keeps what it had; OK never takes a
// cut or rounded text.
TEST_F(KarvTclDialogOptions, EveryTimeAndSampleFieldTakesATextWholeOrPromptsAndKeepsItsOwn)
{
    ASSERT_TRUE(dir.isValid());
    const AXIS samples{false, 0.7, "ns"};
    const AXIS ns07{true, 0.7, "ns"};
    const AXIS ns1{true, 1, "ns"};
    // 125 ps in seconds, with zeros up to 40 characters; and 40 digits.
    const QString ps125 = QStringLiteral("0.000000000125000000000000000000000000000");
    const QString digits40 = QStringLiteral("1234567890123456789012345678901234567890");
    const std::string units_range = "Enter a value between 0 and 1e+277";
    const std::string bar_range = "Enter a value between -512 and 512";
    const struct {
        AXIS axis;
        const char* command;
        ENTRY entry;
        QString text;
        std::vector<std::string> prompts;
        std::string change;
    } rows[] = {
        // Time Units: an empty field keeps the period the view had.
        {ns07, "on_time_units", ENTRY::PASTED, ps125, {units_range}, ""},
        {ns07, "on_time_units", ENTRY::PASTED, QStringLiteral("2.100000001"), {units_range}, ""},
        {ns07, "on_time_units", ENTRY::PASTED, digits40, {units_range}, ""},
        {ns07, "on_time_units", ENTRY::DROPPED, QStringLiteral("2.100000001"), {units_range}, ""},
        {ns07, "on_time_units", ENTRY::PASTED, QStringLiteral("2.1"), {}, "axis time 2.1 ns; list file"},
        {ns07, "on_time_units", ENTRY::PASTED, QStringLiteral("0.125"), {}, "axis time 0.125 ns; list file"},
        // A key that does not fit is refused with the prompt; OK takes what the field shows.
        {ns07, "on_time_units", ENTRY::TYPED, QStringLiteral("2.100000001"), {units_range},
         "axis time 2.1 ns; list file"},
        // Insert Time Bar, time form at 1 ns: an empty field is the trigger's time.
        {ns1, "on_insert_time_bar", ENTRY::PASTED, QStringLiteral("300.0000000001"), {bar_range}, "bar +0"},
        {ns1, "on_insert_time_bar", ENTRY::PASTED, QStringLiteral("300.5"), {}, "bar +301"},
        {ns1, "on_insert_time_bar", ENTRY::PASTED, digits40, {bar_range}, "bar +0"},
        // Insert Time Bar, sample form: the field starts at 0; a sample number is whole.
        {samples, "on_insert_time_bar", ENTRY::TYPED, QStringLiteral("1.5"), {bar_range}, ""},
        {samples, "on_insert_time_bar", ENTRY::PASTED, QStringLiteral("1.5"), {bar_range}, ""},
        {samples, "on_insert_time_bar", ENTRY::TYPED, QStringLiteral("-1.5"), {bar_range}, ""},
        {samples, "on_insert_time_bar", ENTRY::PASTED, QStringLiteral("300.0000000001"), {bar_range}, ""},
        {samples, "on_insert_time_bar", ENTRY::PASTED, QStringLiteral("1.12345678901"), {bar_range}, "bar +0"},
        {samples, "on_insert_time_bar", ENTRY::PASTED, digits40, {bar_range}, ""},
        {samples, "on_insert_time_bar", ENTRY::TYPED, QStringLiteral("3.0"), {}, "bar +3"},
        // One character the field refuses: pasted or dropped it prompts as a longer text
        // does, and OK takes what the field kept; typed it is a key the field does not take.
        {samples, "on_insert_time_bar", ENTRY::PASTED, QString(QChar(0x221E)), {bar_range}, "bar +0"},
        {ns07, "on_time_units", ENTRY::PASTED, QString(QChar(0x221E)), {units_range}, ""},
        {ns07, "on_time_units", ENTRY::DROPPED, QString(QChar(0x221E)), {units_range}, ""},
        {ns07, "on_time_units", ENTRY::TYPED, QString(QChar(0x221E)), {}, ""},
        {samples, "on_insert_time_bar", ENTRY::PASTED, QStringLiteral("-7"), {}, "bar -7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + std::to_string(static_cast<int>(row.entry)) + " \"" +
                     row.text.toStdString() + "\"");
        start(row.axis);
        seam.clear();
        for (int i = 0; i < 8; ++i) {
            seam.push_answer(MSG_PROMPT::MSG_VALUE_OK);
        }
        const SCRIPT_STATE before = state();
        bool seen = false;
        // Runs inside the dialog's own loop, as the user would act there.
        QTimer user;
        user.setSingleShot(true);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            const KARV_TIME_DLG_CONTROLS* controls = nullptr;
            if (auto* units = qobject_cast<KARV_TIME_UNITS_DLG*>(modal)) {
                controls = &units->controls();
            } else if (auto* samples_form = qobject_cast<KARV_INSERT_TIME_BAR_DLG*>(modal)) {
                controls = &samples_form->controls();
            }
            if (!controls) {
                return;
            }
            seen = true;
            enter_text(controls->sample_edit->isVisibleTo(modal) && controls->sample_edit->isEnabled()
                           ? controls->sample_edit
                           : controls->time_edit,
                       row.entry, row.text);
            controls->button_box->button(QDialogButtonBox::Ok)->click();
            if (modal->isVisible()) {
                static_cast<QDialog*>(modal)->reject();
            }
        });
        user.start(0);
        QMetaObject::invokeMethod(view, row.command, Qt::DirectConnection);
        ASSERT_TRUE(seen) << "no dialog opened for " << row.command;
        std::vector<std::string> prompts;
        for (const MSG_RECORD& record : seam.get_prompted()) {
            prompts.push_back(record.text);
        }
        EXPECT_EQ(prompts, row.prompts);
        EXPECT_EQ(changes_between(before, state()), row.change);
        EXPECT_EQ(karv_find_active_modal_dialog(), nullptr);
    }
}

TEST(KarvTestKeys, KeyTextsAndModifierNumbers)
{
    const struct {
        const char* key;
        int expected;
    } keys[] = {{"Enter", Qt::Key_Enter}, {"Return", Qt::Key_Escape}, {"I", Qt::Key_I},   {"i", Qt::Key_Escape},
                {"Left", Qt::Key_Left},   {"", Qt::Key_Escape},       {"D", Qt::Key_D}};
    for (const auto& k : keys) {
        EXPECT_EQ(karv_test_key_of(QString::fromLatin1(k.key)), k.expected) << k.key;
    }
    EXPECT_EQ(karv_test_modifier_of(1), unsigned(Qt::NoModifier));
    EXPECT_EQ(karv_test_modifier_of(2), unsigned(Qt::ShiftModifier));
    EXPECT_EQ(karv_test_modifier_of(3), 0x08000000u);
    EXPECT_EQ(karv_test_modifier_of(0), unsigned(Qt::ControlModifier));
    EXPECT_EQ(karv_test_modifier_of(9), unsigned(Qt::ControlModifier));
}

}  // namespace

// The hooks find their dialogs through the shell's application object.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // It stays until exit: deleting it under the offscreen platform leaks the platform's objects.
    new RILT_APP(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
