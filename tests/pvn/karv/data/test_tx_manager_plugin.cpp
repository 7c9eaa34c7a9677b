// The plug-in host with the real disassembler plug-in (found beside the editor library) on
// the example design: building the groups, their records, the texts of a captured log, and
// reopening documents that name the plug-in.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/karv_plugin_test_support.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "data/karv_plugin_hierarchy_dlg.h"
#include "data/karv_plugin_library.h"
#include "data/karv_plugin_option_dlg.h"
#include "data/karv_plugin_user_option.h"
#include "data/karv_wave_buffer.h"
#include "cran_namespace.h"
#include "glnd_project.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "malq_message_box.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "core/karv_number.h"
#include "wend_data_log.h"
#include "wend_data_mnemonics.h"
#include "wend_data_plugin.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wikl_manager.h"

namespace {
// PLUGIN is the key in plugin_map and the name stored in each record. A group's name is the prefix
// handed to add_plugin_tables, "cpu|", followed by the plug-in's table name, so the constants
// below must match both parts exactly.
const QString PLUGIN = QStringLiteral("Ulva II");
const QString INST = QStringLiteral("cpu|Ulva II Instruction");
const QString PC = QStringLiteral("cpu|Ulva II Inst Address");
const QString DIS = QStringLiteral("cpu|Ulva II Disassembly");

// Tests look rows up by name because inserting and grouping move them. The first match wins,
// whether it is a group or a member, and -1 means that there is none, so a row should be checked
// or looked up again before it is used after a change.
int find_row(WEND_TX_SIGNAL_NODES* list, const QString& name)
{
    for (int row = 0; row < list->get_node_count(); ++row) {
        if (QString::fromLocal8Bit(list->get_node_name(row)) == name) {
            return row;
        }
    }
    return -1;
}

// The group rows of a list, by name.
QStringList groups_of(WEND_TX_SIGNAL_NODES* list)
{
    QStringList names;
    for (int row = 0; row < list->get_node_count(); ++row) {
        // A member row answers the invalid type, which is what sets group rows apart here.
        if (list->get_node_group_display_type(row) != WEND_GTYPE_INVALID) {
            names << QString::fromLocal8Bit(list->get_node_name(row));
        }
    }
    return names;
}

// Answers the modal dialogs of "Add Nodes with Plug-In" as a user would.
class DIALOG_ANSWERER {
public:
    // A modal dialog runs its own event loop inside the call under test, so the test can't act
    // until that call returns. The timer fires within that loop and answers from there. It is a
    // member, so ticking ends when the answerer goes out of scope.
    explicit DIALOG_ANSWERER(const QString& hierarchy) : m_hierarchy(hierarchy)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // With no modal dialog this is null, both casts give null and the tick does nothing.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* tree = qobject_cast<KARV_PLUGIN_HIERARCHY_DLG*>(modal)) {
                // Each look at a dialog is recorded, not each dialog. One that is still open at
                // the next tick appears twice, and the options branch relies on that.
                shown << QStringLiteral("hierarchy");
                for (int i = 0; i < tree->get_list()->count(); ++i) {
                    listed << tree->get_list()->item(i)->text();
                }
                // If no item has the wanted text, OK is clicked all the same with nothing selected
                // by this code.
                const QList<QListWidgetItem*> items = tree->get_list()->findItems(m_hierarchy, Qt::MatchExactly);
                if (!items.isEmpty()) {
                    items.first()->setSelected(true);
                }
                tree->get_ok_button()->click();
            } else if (auto* options = qobject_cast<KARV_PLUGIN_OPTION_DLG*>(modal)) {
                shown << QStringLiteral("options");
                // A refused setting keeps the dialog open: the second look cancels it.
                if (elf_file.isEmpty() || shown.count(QStringLiteral("options")) > 1) {
                    // Cancelling ends the modal loop, so a test with a bad setting fails on its
                    // checks instead of hanging.
                    options->reject();
                } else {
                    options->set_option_setting(QStringLiteral("ELF File"), elf_file);
                    // When the plug-in refuses the setting the dialog stays open, and the next
                    // tick finds it again.
                    options->accept();
                }
            }
        });
        m_timer.start(10);
    }
    QStringList shown;
    // When set, the options dialog takes it as the ELF file and is accepted.
    QString elf_file;
    // The texts of the hierarchy dialog's list, in order, collected before one is selected.
    QStringList listed;

private:
    QString m_hierarchy;
    QTimer m_timer;
};

// Each test gets a fresh manager on top of the project that the base fixture opens. Two channels
// collect what the user would see: "boxes" holds message box texts, and "seam" holds prompts,
// posted messages and internal errors. A check that nothing was said therefore has to look at
// both.
class PluginHostTest : public KARV_PLUGIN_PROJECT_TEST {
protected:
    void SetUp() override
    {
        KARV_PLUGIN_PROJECT_TEST::SetUp();
        // plugin_map is static, but it is checked only once a manager has been built. Tests that
        // want no plug-in change the search folder and then build another manager for the same
        // reason.
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        ASSERT_TRUE(KARV_TX_MANAGER::plugin_map.contains(PLUGIN)) << "the plug-in is not beside the library";
    }
    void TearDown() override
    {
        // The manager goes first, while what the base fixture set up is still in place.
        manager.reset();
        KARV_PLUGIN_PROJECT_TEST::TearDown();
    }

    // A new one-instance session for the manager, which owns it.
    void new_session()
    {
        // Closing first lets one test ask for several sessions, as the loop over both generations
        // does.
        manager->close_document();
        open_new_session(manager.get());
    }

    // Builds the plug-in's groups for the nodes below "cpu" on a new session.
    bool build_groups(bool gen2)
    {
        new_session();
        // The generation is set on the empty session, before the first row goes in.
        manager->get_session()->get_data_session()->set_tx_gen2(gen2);
        QStringList names;
        KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST tables;
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns bool.
        EXPECT_TRUE(manager->get_plugin_discovered_node_list(&names, QStringLiteral("cpu")));
        EXPECT_TRUE(manager->make_plugin_struct_list(PLUGIN, names, &tables));
        const bool added = manager->add_plugin_tables(tables, QStringLiteral("cpu|"));
        // The caller frees the structures whether or not adding worked, which is why the result is
        // kept in a variable first.
        KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
        return added;
    }

    // Opens the example session (or a file) in the manager.
    void open(const QString& path = QStringLiteral(DEMO_DIR "/demo.lmq"))
    {
        ASSERT_TRUE(manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr));
    }

    // The example session's plug-in instance, found by its name.
    int cpu_tap() const
    {
        // A missing session skips the loop and ends in the failure below instead of a crash.
        WEND_TX_SESSION* session = manager->get_session();
        for (int i = 0; session && i < session->get_num_instances(); ++i) {
            if (std::string(session->get_instance_at(i)->get_name()) == "cpu_tap") {
                return i;
            }
        }
        // The test is already marked as failed here; 0 only gives the caller an index to go on
        // with.
        ADD_FAILURE() << "no cpu_tap in the session";
        return 0;
    }

    // Opens the example, hands the setup group's record to the callback, saves the session to the
    // temporary folder and closes it. The file name is fixed, so a second call in one test
    // overwrites the first copy. The record is passed on unchecked, and the example must hold the
    // group.
    QString saved_copy(const std::function<void(WEND_DATA_PLUGIN*)>& change)
    {
        open();
        manager->set_instance(cpu_tap());
        WEND_TX_TRIGGER* trigger = manager->get_session()->get_trigger_at(cpu_tap());
        change(trigger->get_node_plugin(find_row(trigger, INST)));
        const QString path = m_dir.filePath(QStringLiteral("copy.lmq"));
        EXPECT_TRUE(manager->get_session()->save_session(path.toLocal8Bit().constData()));
        manager->close_document();
        return path;
    }

    std::unique_ptr<KARV_TX_MANAGER> manager;
};

// ---- building the groups

TEST_F(PluginHostTest, FindsTheCpuAndItsTappableNodesOnly)
{
    new_session();
    EXPECT_EQ(manager->get_plugin_count(), 1);
    EXPECT_EQ(manager->get_plugin_names(), QStringList{PLUGIN});
    QString name;
    EXPECT_TRUE(manager->get_plugin_name(0, &name));
    EXPECT_EQ(name, PLUGIN);
    // One plug-in is loaded, so index 0 is the last valid one.
    EXPECT_FALSE(manager->get_plugin_name(1, &name));
    // List positions past the session's (no) mnemonic tables stand for plug-in tables.
    EXPECT_TRUE(manager->is_plugin_mnemonic_table(0));

    WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(0);
    CRAN_NAMESPACE* space = wikl->get_cran_cmp_action_pt_instance("test", WIKL_FILE_TYPE_PRE_SYNTHESIS);
    ASSERT_NE(space, nullptr);
    QStringList paths;
    // The markers come from the plug-in's own entry, so the search looks for what this plug-in
    // asks for and not for a list kept by the test.
    manager->get_plugin_hierarchy_list(&paths, space->get_rooted_at(),
                                       KARV_TX_MANAGER::plugin_map.value(PLUGIN)->hierarchy_markers);
    // The instance taken above is given back before the result is checked.
    wikl->unget_cran_cmp_action_pt_instance("test");
    EXPECT_EQ(paths, QStringList{QStringLiteral("cpu")});

    QStringList names;
    ASSERT_TRUE(manager->get_plugin_discovered_node_list(&names, QStringLiteral("cpu")));
    // Bits of W_iw, W_pc and E_pcb_phy, W_valid and the marker; no bus rows.
    EXPECT_EQ(names.size(), 32 + 14 + 16 + 1 + 1);
    // The sizes add up to 64 names. They are relative to "cpu", without the prefix that
    // add_plugin_tables gets later, and the loop samples first and last bits to catch a range that
    // is cut short.
    for (const char* name : {"W_iw[0]", "W_iw[31]", "W_pc[13]", "W_valid", "E_pcb_phy[15]", "W_estatus_reg"}) {
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    }
    for (const char* name : {"W_iw", "W_pc", "E_pcb_phy"}) {
        EXPECT_FALSE(names.contains(QLatin1String(name))) << name;
    }
    EXPECT_TRUE(seam.get_prompted().empty());
}

// Both passes must give the same rows and records, so the expectations are written once and
// nothing in them depends on the generation.
TEST_F(PluginHostTest, BothGenerationsBuildTheSetupGroupInTheTriggerAndTheDataGroupsInTheSignalSet)
{
    for (bool gen2 : {false, true}) {
        SCOPED_TRACE(gen2 ? "gen2" : "gen1");
        ASSERT_TRUE(build_groups(gen2));
        WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
        WEND_TX_SIGNAL_SET* signal_set = manager->get_signals();
        EXPECT_EQ(groups_of(trigger), QStringList{INST});
        // The comparison covers order as well: the address group stands above the disassembly
        // group.
        EXPECT_EQ(groups_of(signal_set), (QStringList{PC, DIS}));
        // No leftover rows: each list holds its groups and their members only.
        EXPECT_EQ(trigger->get_node_count(), 1 + 47);
        // Two groups here, 1 + 15 rows for the address and 1 + 47 for the disassembly, 64 in all.
        // An ungrouped node left behind would raise the count.
        EXPECT_EQ(signal_set->get_node_count(), 1 + 15 + 1 + 47);
        for (int row = 0; row < trigger->get_node_count(); ++row) {
            EXPECT_NE(trigger->get_node_capture_type(row), WEND_CTYPE_TRIGGER) << row;
        }

        // One row per group: where it lives, its alias, its table name in the plug-in, its member
        // count and the number of options a user can set.
        struct EXPECTED {
            WEND_TX_SIGNAL_NODES* list;
            QString group;
            const char* alias;
            const char* table;
            int count;
            int user_options;
        };
        // The 47 members are one valid bit, 32 bits of the instruction word and 14 address bits.
        // Only the setup group carries a user option.
        const EXPECTED expected[] = {{trigger, INST, "Inst", "Ulva II Instruction", 47, 1},
                                     {signal_set, PC, "PC", "Ulva II Inst Address", 15, 0},
                                     {signal_set, DIS, "DIS", "Ulva II Disassembly", 47, 0}};
        std::set<int> keys;
        for (const EXPECTED& e : expected) {
            SCOPED_TRACE(e.table);
            const int row = find_row(e.list, e.group);
            ASSERT_GE(row, 0);
            EXPECT_STREQ(e.list->get_node_alias(row), e.alias);
            EXPECT_EQ(e.list->get_node_group_display_type(row), WEND_GTYPE_PLUGIN);
            EXPECT_EQ(e.list->get_num_leaf_children(row), e.count);
            // The plug-in lists the members least significant first: the group reads so.
            EXPECT_TRUE(e.list->get_node_lsb_to_msb(row));
            const WEND_DATA_PLUGIN* record = e.list->get_node_plugin(row);
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->get_plugin_name(), "Ulva II");
            EXPECT_STREQ(record->get_table_name(), e.table);
            EXPECT_EQ(record->get_node_count(), e.count);
            // The handle is the plug-in's open table; a record without one could not be asked for
            // texts.
            EXPECT_NE(record->get_handle(), nullptr);
            EXPECT_EQ(record->get_user_option_count(), e.user_options);
            std::string name, value;
            ASSERT_EQ(record->get_internal_option_count(), 3);
            ASSERT_TRUE(record->get_internal_option(0, &name, &value));
            // The option agrees with the design, where the bits of W_pc run from 0 to 13.
            EXPECT_EQ(name + "=" + value, "pcNumBits=14");
            // Keys are gathered over both lists, because a log finds a group's stored texts by
            // this key alone.
            keys.insert(record->get_static_table_id());
            QString menu;
            ASSERT_TRUE(manager->get_plugin_mnemonic_table_name_menu_string(&menu, row, e.list));
            // For the address group this gives "Ulva II Inst Address : width = 15". The exact text
            // matters: a session table with that name takes the place of the plug-in's texts, as
            // later tests show.
            EXPECT_EQ(menu, QStringLiteral("%1 : width = %2").arg(QLatin1String(e.table)).arg(e.count));
        }
        // The set holds three keys only if none was used twice.
        EXPECT_EQ(keys.size(), 3u);  // a static-table key of its own per group
        const WEND_DATA_PLUGIN* inst = trigger->get_node_plugin(find_row(trigger, INST));
        std::string name, value, description;
        int type = -1;
        ASSERT_TRUE(inst->get_user_option(0, &name, &value, &type, &description));
        EXPECT_EQ(name, "ELF File");
        EXPECT_EQ(type, 2);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_TRUE(seam.get_prompted().empty());
    }
}

TEST_F(PluginHostTest, ARefusedInsertionPromptsAndKeepsTheNodesInsertedBefore)
{
    new_session();
    // Insertions are made between begin_action and end_action, here and in the other tests that
    // edit rows.
    manager->begin_action(-1);
    // The valid bit, the setup table's last member, is there already.
    ASSERT_TRUE(manager->insert_node(QStringLiteral("cpu|W_valid"), WEND_TAP_PRE_SYNTHESIS));
    manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    QStringList names;
    KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST tables;
    ASSERT_TRUE(manager->get_plugin_discovered_node_list(&names, QStringLiteral("cpu")));
    ASSERT_TRUE(manager->make_plugin_struct_list(PLUGIN, names, &tables));
    // The prompt comes up inside the call below, so its answer has to be queued before.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_OK);
    EXPECT_FALSE(manager->add_plugin_tables(tables, QStringLiteral("cpu|")));
    KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{268105});
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    // W_valid was there first, and the 46 other members of the setup table went in before the
    // plug-in's own W_valid was refused. Nothing is rolled back, and the group row is not made, so
    // 47 plain rows remain.
    EXPECT_EQ(trigger->get_node_count(), 1 + 46);
    EXPECT_TRUE(groups_of(trigger).isEmpty());
}

// Walks the command from a full run down to the points where it gives up: an unknown plug-in,
// names without a core, no instance with the marker, an unknown instance and a closed project.
TEST_F(PluginHostTest, TheCommandRunsItsTwoDialogsAndStopsWhereTheDesignLacksWhatItNeeds)
{
    new_session();
    {
        // The inner block stops the answerer before the calls that should fail without opening a
        // dialog.
        DIALOG_ANSWERER answerer(QStringLiteral("cpu"));
        EXPECT_TRUE(manager->open_plugin(PLUGIN, false));
        // No ELF file was set, so the options dialog was cancelled. The command still answers true
        // and the groups stay, which shows that they don't depend on the options being accepted.
        EXPECT_EQ(answerer.shown, (QStringList{QStringLiteral("hierarchy"), QStringLiteral("options")}));
        EXPECT_EQ(answerer.listed, QStringList{QStringLiteral("cpu")});
    }
    EXPECT_EQ(groups_of(manager->get_trigger_object()), QStringList{INST});
    EXPECT_EQ(groups_of(manager->get_signals()), (QStringList{PC, DIS}));
    EXPECT_FALSE(manager->open_plugin(QStringLiteral("No Such Plug-In"), false));

    // Test mode hands over names the disassembler finds no core in: its error, then false.
    new_session();
    EXPECT_FALSE(manager->open_plugin(PLUGIN, true));
    // The plug-in's own error arrives as a message box and not as a prompt, so it is missing from
    // the ids checked at the end.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QLatin1String("core type"))) << boxes[0].toStdString();

    // One answer for each of the three refusals that follow.
    seam.push_answers({MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_OK});
    QString hierarchy;
    EXPECT_FALSE(manager->get_plugin_hierarchy(&hierarchy, QStringList{QStringLiteral("no_marker")}));
    QStringList names;
    EXPECT_FALSE(manager->get_plugin_discovered_node_list(&names, QStringLiteral("no_such_instance")));
    // Closing the project comes last, since the calls before it search the open design.
    glnd_close_project();
    // This marker exists in the example design, so the failure is due to the closed project alone
    // and carries 268104 instead of the 268106 of a marker that isn't found.
    EXPECT_FALSE(manager->get_plugin_hierarchy(&hierarchy, QStringList{QStringLiteral("W_estatus_reg")}));
    EXPECT_EQ(ids_of(seam.get_prompted()), (std::vector<int>{268106, 268104, 268104}));
}

TEST_F(PluginHostTest, OptionsAcceptedAfterTheGroupsWereBuiltReachTheirRecords)
{
    new_session();
    const QString elf = QStringLiteral(DEMO_DIR "/sw/demo.elf");
    {
        DIALOG_ANSWERER answerer(QStringLiteral("cpu"));
        // Set after construction but before any event loop runs, so no tick can see it empty.
        answerer.elf_file = elf;
        // Building the groups moves rows after the records were taken.
        EXPECT_TRUE(manager->open_plugin(PLUGIN, false));
        // A single "options" entry means that the file was accepted at the first look; a refusal
        // would have added a second.
        EXPECT_EQ(answerer.shown, (QStringList{QStringLiteral("hierarchy"), QStringLiteral("options")}));
    }
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    // The record is fetched again by name, because a row or pointer from before the grouping might
    // no longer fit.
    const WEND_DATA_PLUGIN* record = trigger->get_node_plugin(find_row(trigger, INST));
    ASSERT_NE(record, nullptr);
    std::string name, value, description;
    int type = 0;
    ASSERT_TRUE(record->get_user_option(0, &name, &value, &type, &description));
    EXPECT_EQ(name, "ELF File");
    EXPECT_EQ(QString::fromStdString(value), elf);
}

// ---- display

TEST_F(PluginHostTest, AnActivatedLogKeepsOneTextPerDistinctValueWithoutThePlugin)
{
    open();
    const int cpu = cpu_tap();
    WEND_TX_SIGNAL_SET* signal_set = manager->get_session()->get_signal_set_at(cpu);
    WEND_DATA_LOG* log = manager->get_session()->get_log_at(cpu);
    ASSERT_NE(log, nullptr);
    // Activating the log is what sets up its static tables, so the lookup by key comes after it.
    manager->set_view_log(cpu, log);
    const int dis = find_row(signal_set, DIS);
    ASSERT_GE(dis, 0);
    // The key in the group's record is the only link between the group and its table in the log.
    const int key = signal_set->get_node_plugin(dis)->get_static_table_id();
    const WEND_DATA_MNEMONICS_TABLE* table = log->get_static_plugin_mnemonics_table(key);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_width(), 47);

    // The distinct values of the group over the capture, read back member by member; the
    // first member is the least significant, the last character of a value.
    const int depth = log->get_data_sample_depth();
    // One string of 47 characters per sample. The loop fills them a column at a time, as the
    // manager hands out one member's wave at a time.
    std::vector<std::string> values(static_cast<size_t>(depth), std::string(47, '0'));
    ASSERT_TRUE(signal_set->get_node_lsb_to_msb(dis));
    for (int m = 0; m < 47; ++m) {
        KARV_WAVE_BUFFER buffer(depth);
        // Members follow their group row directly, so member m is at row dis + 1 + m.
        ASSERT_TRUE(manager->get_wave(dis + 1 + m, reinterpret_cast<bool*>(KARV_WAVE_BUFFER::data()), -1, true,
                                      cpu));
        for (int s = 0; s < depth; ++s) {
            // Member 0 goes to character 46, the last, and member 46 to character 0, which puts
            // the most significant bit first as in the table's patterns.
            values[static_cast<size_t>(s)][static_cast<size_t>(46 - m)] = KARV_WAVE_BUFFER::data()[s] ? '1' : '0';
        }
    }
    const std::set<std::string> distinct(values.begin(), values.end());
    // A value that occurs in many samples has a single entry.
    EXPECT_EQ(table->get_num_entries(), static_cast<int>(distinct.size()));
    // With a constant capture the comparison would prove little, so more than one value is
    // required.
    EXPECT_GT(table->get_num_entries(), 1);
    std::map<std::string, std::string> texts;
    for (int e = 0; e < table->get_num_entries(); ++e) {
        texts[table->get_entry_pattern(e)] = table->get_entry_name(e);
        QString asked;
        // Asking the plug-in directly must give the text that the log stored, so the table can
        // stand in for it later.
        ASSERT_TRUE(manager->get_plugin_mnemonic(&asked, table->get_entry_pattern(e), dis, signal_set));
        EXPECT_EQ(asked.toStdString(), table->get_entry_name(e));
    }

    // Saved, and shown by a window without plug-ins: the same texts from the log.
    const QString path = m_dir.filePath(QStringLiteral("shown.lmq"));
    ASSERT_TRUE(manager->get_session()->save_session(path.toLocal8Bit().constData()));
    // The order matters: the old manager goes, then the search folder changes, and only then is
    // the window built, whose manager looks for plug-ins in the new folder.
    manager.reset();
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    auto frame = std::make_unique<KARV_FRAME_WND>();
    // Borrowed from the window, so it must not be used after the frame is reset below.
    KARV_TX_MANAGER* shown = frame->get_tx_manager();
    ASSERT_EQ(shown->get_plugin_count(), 0);
    ASSERT_TRUE(frame->open_file(path));
    QCoreApplication::processEvents();
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    layout->get_instance_tab_widget()->setCurrentIndex(cpu);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown->get_current_instance_index(), cpu);
    layout->get_data_setup_tab_widget(cpu)->setCurrentIndex(0);
    // The lookups below pass no list. The first tab has to make the signal set the manager's
    // current nodes, or row "dis" would be counted in another list.
    ASSERT_EQ(shown->get_nodes(-1), shown->get_signals());
    for (const auto& pair : texts) {
        QString symbol;
        ASSERT_TRUE(shown->get_node_mnemonics_symbol(dis, QString::fromStdString(pair.first), &symbol, nullptr));
        // The texts were collected while the plug-in was loaded; here they can only come from the
        // saved log.
        EXPECT_EQ(symbol.toStdString(), pair.second);
    }
    frame.reset();
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PluginHostTest, ASessionTableNamedLikeTheMenuTextWinsOverThePlugin)
{
    open();
    WEND_TX_SIGNAL_SET* signal_set = manager->get_session()->get_signal_set_at(cpu_tap());
    WEND_DATA_LOG* log = manager->get_session()->get_log_at(cpu_tap());
    const int pc = find_row(signal_set, PC);
    const WEND_DATA_MNEMONICS_TABLE* before =
        log->get_static_plugin_mnemonics_table(signal_set->get_node_plugin(pc)->get_static_table_id());
    ASSERT_NE(before, nullptr);
    ASSERT_GT(before->get_num_entries(), 0);
    // A copy, because activating the log again sets up the table that the pattern was read from
    // once more.
    const std::string value = before->get_entry_pattern(0);
    // The name is exactly the group's menu text, and the width of 15 is its member count.
    WEND_DATA_MNEMONICS_TABLE* mine = manager->get_session()->get_data_session()->get_mnemonics()->create_table(
        "Ulva II Inst Address : width = 15", 15);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->add_entry("MINE", value.c_str()));
    // The second activation makes the log take its texts for this group from the new session
    // table.
    manager->set_view_log(cpu_tap(), log);
    const WEND_DATA_MNEMONICS_TABLE* after =
        log->get_static_plugin_mnemonics_table(signal_set->get_node_plugin(pc)->get_static_table_id());
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after->get_first_symbol(value.c_str()), "MINE");
    EXPECT_EQ(after->get_num_entries(), 1);  // the table answers no other value
}

// Without the plug-in, activating a log keeps the texts it was saved with; a session table
// named like a group's menu text still rebuilds that group's texts.
TEST_F(PluginHostTest, WithoutThePluginALogKeepsItsTextsUnlessASessionTableStandsIn)
{
    // As plug-ins are looked up when a manager is built, the first manager is replaced after the
    // folder has changed.
    manager.reset();
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
    ASSERT_EQ(manager->get_plugin_count(), 0);
    open();
    const int cpu = cpu_tap();
    WEND_TX_SIGNAL_SET* signal_set = manager->get_session()->get_signal_set_at(cpu);
    WEND_DATA_LOG* log = manager->get_session()->get_log_at(cpu);
    ASSERT_NE(log, nullptr);
    // Each plug-in group's texts as the file holds them: pattern to text.
    auto texts_of = [&](int row) {
        std::map<std::string, std::string> texts;
        // The table is looked up on every call, as an activation may have replaced it. A missing
        // table gives an empty map, the same as a table without entries.
        const WEND_DATA_MNEMONICS_TABLE* table =
            log->get_static_plugin_mnemonics_table(signal_set->get_node_plugin(row)->get_static_table_id());
        for (int e = 0; table != nullptr && e < table->get_num_entries(); ++e) {
            texts[table->get_entry_pattern(e)] = table->get_entry_name(e);
        }
        return texts;
    };
    const int dis = find_row(signal_set, DIS);
    const int pc = find_row(signal_set, PC);
    ASSERT_GE(dis, 0);
    ASSERT_GE(pc, 0);
    const auto dis_texts = texts_of(dis);
    const auto pc_texts = texts_of(pc);
    // Two empty maps would compare equal, so the file must really hold texts for the comparisons
    // below to mean something.
    ASSERT_GT(dis_texts.size(), 1u);
    ASSERT_GT(pc_texts.size(), 1u);

    manager->set_view_log(cpu, log);
    // Activation finds nobody to ask for new texts and must not wipe the stored ones.
    EXPECT_EQ(texts_of(dis), dis_texts);
    EXPECT_EQ(texts_of(pc), pc_texts);

    WEND_DATA_MNEMONICS_TABLE* mine = manager->get_session()->get_data_session()->get_mnemonics()->create_table(
        "Ulva II Inst Address : width = 15", 15);
    ASSERT_NE(mine, nullptr);
    // The map is sorted, so this is the lowest stored pattern; being from the file, it is a value
    // that the capture holds.
    const std::string value = pc_texts.begin()->first;
    ASSERT_TRUE(mine->add_entry("MINE", value.c_str()));
    manager->set_view_log(cpu, log);
    // The address group is rebuilt from the session table alone, which knows one value, so its
    // other texts are gone. No table has the disassembly group's menu text, and that group keeps
    // what it had.
    EXPECT_EQ(texts_of(pc), (std::map<std::string, std::string>{{value, "MINE"}}));
    EXPECT_EQ(texts_of(dis), dis_texts);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(PluginHostTest, TriggerSymbolsAndPatternsOfTheSetupGroup)
{
    ASSERT_TRUE(build_groups(false));
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    const int inst = find_row(trigger, INST);
    ASSERT_TRUE(manager->set_plugin_trigger_condition_symbol(QStringLiteral("main"), inst, 0, -1));
    // Negative levels are not conditions: the call answers true and leaves the output alone, so a
    // true result does not mean that a symbol was written.
    for (int level : {-3, -2, -1}) {
        QString out = QStringLiteral("untouched");
        EXPECT_TRUE(manager->get_plugin_trigger_condition_symbol(&out, inst, level, -1)) << level;
        EXPECT_EQ(out, QStringLiteral("untouched")) << level;
    }
    QString out;
    EXPECT_TRUE(manager->get_plugin_trigger_condition_symbol(&out, inst, 0, -1));
    EXPECT_EQ(out, QStringLiteral("main"));
    // The first member row. Symbols belong to the group, so the call fails although the row
    // exists.
    EXPECT_FALSE(manager->get_plugin_trigger_condition_symbol(&out, inst + 1, 0, -1));  // a member

    // The typed 0x104 is a byte address, 260. Divided by the four bytes of a word it is 65, or
    // 0x41, which sets bits 6 and 0 of the address field.
    QString pattern;
    ASSERT_TRUE(manager->get_plugin_trigger(&pattern, "0x104", inst, -1)) << boxes.join('\n').toStdString();
    // Valid, any word, then the word address 0x41 in the 14 address bits.
    EXPECT_EQ(pattern, QStringLiteral("1") + QString(32, QLatin1Char('X')) + QStringLiteral("00000001000001"));
    EXPECT_TRUE(manager->refresh_plugin_mnemonics(inst, trigger));

    // Typed on the group, the address reaches the members of its name: each address bit
    // as 0x41 has it, the valid bit high, the word's bits don't care.
    QString typed = QStringLiteral("0x104");
    manager->begin_action(-1);
    EXPECT_TRUE(KARV_NUMBER(&typed).set_bus_trigger_condition(manager.get(), inst, 0, -1));
    manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    // The opening bracket is part of the prefix, so what follows it in a matching name is the bit
    // number.
    const std::string pc_bit = "cpu|W_pc[";
    int checked = 0;
    for (int row = inst + 1; row <= inst + 47; ++row) {
        const std::string name = trigger->get_node_name(row);
        // Covers the 32 bits of the instruction word, which an address says nothing about.
        int want = WEND_CTYPE_DONT_CARE;
        if (name == "cpu|W_valid") {
            want = WEND_CTYPE_HIGH;
        } else if (name.compare(0, pc_bit.size(), pc_bit) == 0) {
            // std::stoi stops at the closing bracket, so "6]" reads as 6. Bits 6 and 0 of 0x41 are
            // set and want high, and the other twelve want low. Going by name keeps the check free
            // of the order of members in the group.
            want = ((0x41 >> std::stoi(name.substr(pc_bit.size()))) & 1) ? WEND_CTYPE_HIGH : WEND_CTYPE_LOW;
        }
        EXPECT_EQ(trigger->get_node_trigger_condition(row, 0), want) << name;
        ++checked;
    }
    EXPECT_EQ(checked, 47);
}

// Making the shown log active again sets the plug-in's tables up again in the tables the
// records hold: a table opened anew each time kept every earlier one, and its program file,
// open for good. The setup table still reads the program after many activations.
TEST_F(PluginHostTest, ActivatingTheShownLogAgainKeepsEachTableAndItStillReadsTheProgram)
{
    open();
    const int cpu = cpu_tap();
    // Makes the plug-in's instance current, since the calls further down take the trigger from the
    // manager and not from an instance index.
    manager->set_instance(cpu);
    WEND_TX_SESSION* session = manager->get_session();
    ASSERT_NE(session->get_log_at(cpu), nullptr);
    // Activation goes by the log's name. The name is copied, so the loop does not lean on a
    // pointer into the log being activated.
    const QString log = QString::fromLocal8Bit(session->get_log_at(cpu)->get_name());
    // Collects the open table of each plug-in group, trigger first and then signal set. Comparing
    // the pointers themselves catches a table that was opened anew, even if it would answer the
    // same texts.
    auto handles = [&] {
        std::vector<void*> held;
        for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(session->get_trigger_at(cpu)),
                                           static_cast<WEND_TX_SIGNAL_NODES*>(session->get_signal_set_at(cpu))}) {
            for (int row = 0; row < list->get_node_count(); ++row) {
                // Checked before the record is fetched, so that the record is asked for on plug-in
                // groups only.
                if (list->get_node_group_display_type(row) == WEND_GTYPE_PLUGIN) {
                    held.push_back(list->get_node_plugin(row)->get_handle());
                }
            }
        }
        return held;
    };
    const std::vector<void*> before = handles();
    ASSERT_EQ(before.size(), 3u);
    // A symbol of the program: valid, any word, then its word address in the 14 address bits.
    const int inst = find_row(manager->get_trigger_object(), INST);
    QString first;
    // "main" can be resolved only from the ELF file, so a pattern here shows that the program was
    // read.
    ASSERT_TRUE(manager->get_plugin_trigger(&first, "main", inst, -1)) << boxes.join('\n').toStdString();
    ASSERT_EQ(first.size(), 1 + 32 + 14);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(manager->set_active(QString(), QString(), log)) << i;
    }
    EXPECT_EQ(handles(), before);
    QString again;
    // The row is looked up again, because activation may change the trigger list.
    ASSERT_TRUE(manager->get_plugin_trigger(&again, "main", find_row(manager->get_trigger_object(), INST), -1))
        << boxes.join('\n').toStdString();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(PluginHostTest, ReopeningShowsAMissingElfOnceAndIgnoresAnAbsentPlugin)
{
    // Only the path is formed. No file is created, so opening it has to fail.
    const QString missing = m_dir.filePath(QStringLiteral("gone.elf"));
    const QString with_elf = saved_copy([&](WEND_DATA_PLUGIN* record) {
        // The example's own option goes first; otherwise the record would carry two settings named
        // "ELF File".
        record->clear_user_options();
        record->add_user_option("ELF File", missing.toLocal8Bit().constData(), 2, "ELF");
    });
    // Making the copy opened the example too, so whatever that reported is dropped before the
    // reopening.
    seam.clear();
    open(with_elf);
    // Said once, in the Messages pane: opening a session asks nothing of the user.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(seam.get_prompted().empty());
    std::vector<std::string> posted;
    for (const MSG_RECORD& record : seam.get_posted()) {
        // Filtered by identifier, since opening a session may post other messages that don't
        // matter here.
        if (record.identifier == "WKARV_PLUGIN_OPTION_NOT_APPLIED") {
            posted.push_back(record.text);
        }
    }
    const std::string table = "Plug-in \"Ulva II\", table \"Ulva II Instruction\": ";
    // Comparing the whole list checks both the text and the count: one message for the table with
    // the option, and none for the two tables without it.
    EXPECT_EQ(posted, (std::vector<std::string>{table + "Can't open ELF file " +
                                                suite_file_quote(missing.toStdString(), "'")}));

    boxes.clear();
    // The record names a plug-in that is not loaded. The copy has the same file name as the one
    // above and replaces it.
    const QString absent = saved_copy([](WEND_DATA_PLUGIN* record) { record->set_plugin_name("Absent"); });
    open(absent);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(seam.get_prompted().empty());
    // A newly opened session need not show cpu_tap, and get_trigger_object follows the current
    // instance.
    manager->set_instance(cpu_tap());
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    QString pattern;
    // The group is still there, but no loaded plug-in matches its record, so there is nothing to
    // turn the address into a pattern.
    EXPECT_FALSE(manager->get_plugin_trigger(&pattern, "0x104", find_row(trigger, INST), -1));
}

// Save As into another folder: cpu_tap's relative ELF option still names the example's
// program, in the session and in the saved file.
TEST_F(PluginHostTest, SaveAsIntoAnotherFolderKeepsTheElfOptionNamingTheSameFile)
{
    // The canonical path is empty for a file that doesn't exist. The assertion below keeps two
    // missing files from comparing as equal later on.
    const QString elf = QFileInfo(QStringLiteral(DEMO_DIR "/sw/demo.elf")).canonicalFilePath();
    ASSERT_FALSE(elf.isEmpty());
    // Two levels down, so a relative path that was right beside the example no longer fits and has
    // to be rewritten.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("deeper/copy")));
    const QString path = m_dir.filePath(QStringLiteral("deeper/copy/demo_copy.lmq"));
    // Reads the option from the open session and resolves a relative value against the folder of
    // the given session file. Canonical paths are compared, so the test accepts a relative or an
    // absolute option as long as it names the same file.
    const auto elf_option = [&](const QString& session_file) {
        WEND_TX_TRIGGER* trigger = manager->get_session()->get_trigger_at(cpu_tap());
        const WEND_DATA_PLUGIN* record = trigger->get_node_plugin(find_row(trigger, INST));
        std::string name, value;
        int type = 0;
        EXPECT_TRUE(record != nullptr && record->get_user_option(0, &name, &value, &type, nullptr));
        EXPECT_EQ(name, "ELF File");
        const QString text = QString::fromStdString(value);
        const QString file = QFileInfo(text).isRelative() ? QFileInfo(session_file).dir().filePath(text) : text;
        return QFileInfo(file).canonicalFilePath();
    };
    open();
    ASSERT_EQ(elf_option(QStringLiteral(DEMO_DIR "/demo.lmq")), elf) << "the example names its program";
    // The project is not told to use the copy.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    ASSERT_TRUE(manager->save_document(path.toLocal8Bit().constData()));
    // Resolved against the new folder: an option copied unchanged would point below "deeper/copy",
    // where no such file was put.
    EXPECT_EQ(elf_option(path), elf) << "in the session after Save As";
    manager->close_document();

    seam.clear();
    // Reopening reads the option back from disk, which the check on the open session could not
    // show.
    open(path);
    EXPECT_EQ(elf_option(path), elf) << "in the saved file";
    for (const MSG_RECORD& record : seam.get_posted()) {
        // The plug-in took the option as well; a path that only looked right would have posted
        // this message.
        EXPECT_NE(record.identifier, "WKARV_PLUGIN_OPTION_NOT_APPLIED") << record.text;
    }
    // Saved again into the same folder, the option stays as it was.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    // A second save must not rewrite the path again, as if the session had moved once more.
    ASSERT_TRUE(manager->save_document(path.toLocal8Bit().constData()));
    EXPECT_EQ(elf_option(path), elf);
}

// A stored document may hold a plug-in group without its record: no symbol, no table.
TEST_F(PluginHostTest, APluginGroupWithoutRecordHasNoSymbol)
{
    new_session();
    manager->begin_action(-1);
    // Inserting the whole bus gives one group with its bits as members, so a group exists without
    // the plug-in's help.
    ASSERT_TRUE(manager->insert_node(QStringLiteral("cpu|W_pc"), WEND_TAP_PRE_SYNTHESIS));
    manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    // The list here is the trigger's, where the insertion above put the bus.
    WEND_TX_TRIGGER* signal_set = manager->get_trigger_object();
    ASSERT_EQ(groups_of(signal_set).size(), 1);
    const int group = find_row(signal_set, groups_of(signal_set)[0]);
    // Setting the type directly on the list leaves the group without a record, which is the state
    // wanted here.
    ASSERT_TRUE(signal_set->set_node_group_display_type(group, WEND_GTYPE_PLUGIN));
    QString symbol = QStringLiteral("none");
    // One digit for each of the 14 bits of W_pc, so the length fits the group and only the missing
    // record can refuse it.
    EXPECT_FALSE(manager->get_node_mnemonics_symbol(group, QString(14, QLatin1Char('0')), &symbol, signal_set));
    EXPECT_EQ(symbol, QStringLiteral("none"));
    // Such a group counts as ordinary input: the lookup fails quietly and reports no broken
    // condition.
    EXPECT_TRUE(seam.get_internal_errors().empty());
}
}  // namespace

namespace {
// ---- options through the plug-in

TEST_F(PluginHostTest, APluginMessageKeepsTheOptionDialogOpenOnItsRow)
{
    ASSERT_TRUE(build_groups(false));
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    const int inst = find_row(trigger, INST);
    KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST tables;
    // The structure describes the table of an existing group. The list is freed at the end of the
    // test like one from make_plugin_struct_list.
    tables << manager->get_plugin_struct(inst);
    ASSERT_NE(tables[0], nullptr);
    EXPECT_EQ(tables[0]->user_options[0]->type, QStringLiteral("file"));
    const QString missing = m_dir.filePath(QStringLiteral("none.elf"));
    {
        KARV_PLUGIN_OPTION_DLG dialog(manager.get(), &tables);
        // The setup group's only user option is already the one being edited, so the text goes to
        // "ELF File" without a row being chosen.
        dialog.get_setting_edit()->setText(missing);
        // Called directly and not from a running dialog, so a refusal shows in the result and the
        // message alone.
        dialog.accept();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].toStdString(), "Can't open ELF file " + suite_file_quote(missing.toStdString(), "'"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The refused option is the current row, which leads the user to the setting that needs a
        // change.
        EXPECT_EQ(dialog.get_tree()->currentItem()->text(0), QStringLiteral("ELF File"));
        // The values went to the record all the same.
        std::string value;
        // Values are stored before the plug-in judges them, so a refused path can already be in
        // the record. Outputs that aren't wanted may be null.
        ASSERT_TRUE(trigger->get_node_plugin(inst)->get_user_option(0, nullptr, &value, nullptr, nullptr));
        EXPECT_EQ(QString::fromStdString(value), missing);

        // The same dialog takes the corrected path, which shows that a refusal leaves it usable.
        dialog.get_setting_edit()->setText(QStringLiteral(DEMO_DIR "/sw/demo.elf"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Still the one box from the first attempt.
        EXPECT_EQ(boxes.size(), 1);
    }
    // Freed only after the dialog, which was given a pointer to this list, has gone out of scope.
    KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
}
}  // namespace
