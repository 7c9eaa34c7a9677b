// The JTAG chain pane and its programming-file manager on a simulated chain of two cables:
// construction, the broadcasts it reacts to, the names it shows and stores, the list of
// embedded programming files with its commands, and programming through a temporary file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "fenw_programming_file.h"
#include "jesp_control_nodes_scan.h"
#include "jesp_environment.h"
#include "malq_action.h"
#include "malq_file_dlg.h"
#include "malq_resources.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "pvnq_status_field.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"

namespace {
// Drives the JTAG pane inside a frame window, on a chain that comes from the environment instead
// of real cables. Tests put names and files into the session, send the pane a hint word through
// on_update, and read back its widgets, its list model and the hints the manager broadcasts. Scans
// and programming end through the event loop, so a test has to wait for the pane to be idle before
// it judges the outcome. One fixture starts from a new session on a two-cable chain, the other
// from the example document in the default environment.
const char* const CABLE_A = "Cable A [a-1]";
const char* const CABLE_B = "Cable B [b-1]";
const char* const DEVICE_A = "@1: DEV-A (0x0A)";
const char* const DEVICE_B = "@2: DEV-B (0x0B)";
// The one device on cable B. Paired with CABLE_A it serves as a well-formed name that this cable
// does not have.
const char* const DEVICE_C = "@1: DEV-C (0x0C)";

// The chain is loaded before the frame is built, so the pane fills its lists from it. The session
// is left unmodified, so a modified mark seen in a test comes from that test's own steps.
class JtagWidget : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        // The settings base is called directly and not the window base, because the frame must not
        // be made until the chain file below has been loaded.
        KARV_SETTINGS_TEST::SetUp();
        const QString environment = settings_dir.filePath("chain.txt");
        QFile file(environment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Line order carries the structure: DEVICE_A and DEVICE_B follow cable A's line and
        // DEVICE_C follows cable B's, and the tests find them on those cables.
        file.write(QStringLiteral("hardware \"%1\"\ndevice \"%2\"\ndevice \"%3\"\nhardware \"%4\"\ndevice \"%5\"\n"
                                  "delay_ms 0\n")
                       .arg(CABLE_A, DEVICE_A, DEVICE_B, CABLE_B, DEVICE_C)
                       .toUtf8());
        // Closing writes out what QFile still buffers. The loader reads the file by its path and
        // could otherwise see only part of it.
        file.close();
        std::string error;
        ASSERT_TRUE(JESP_ENVIRONMENT::load(environment.toLocal8Bit().constData(), &error)) << error;
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        open_new_session(manager);
        pane = frame->findChild<KARV_JTAG_WIDGET*>();
        ASSERT_NE(pane, nullptr);
        session = manager->get_session();
        // The session and the manager each keep a modified mark of their own, so both have to be
        // cleared.
        session->set_modified(false);
        manager->set_modified_flag(false);
    }
    void TearDown() override
    {
        // The hook set by answer_dialog captures this fixture, so it must be gone before the
        // fixture is.
        malq_set_file_dlg_hook({});
        // The window goes first, so no pane is alive while the environment is switched back to the
        // default.
        frame.reset();
        JESP_ENVIRONMENT::use_default();
        KARV_SETTINGS_TEST::TearDown();
    }

    // The session names, shown as after opening a document.
    void set_names(const char* hardware, const char* device, const char* file = "")
    {
        // Storing a name in the session leaves the pane as it was. The hint below does the
        // showing: 0x20 addresses this pane and 0x20000000 asks for the contents. It is sent to
        // the pane alone, so nothing is broadcast for a recorder to pick up.
        session->set_jtag_chain_name(hardware);
        session->set_jtag_device_name(device);
        session->set_glm_file_name(file);
        pane->on_update(nullptr, 0x20000020);
    }
    // A programming file in the settings folder with the keys given, embedded in the session.
    QString make_glm(const char* name, const std::vector<FENW_INSTANCE_KEY>& keys)
    {
        const QString path = settings_dir.filePath(name);
        // Only the file is written here; embed() is the step that puts it into the session. The
        // check is an EXPECT because a fatal assertion returns without a value and this function
        // has to return the path.
        EXPECT_TRUE(fenw_write_programming_file(FIO_PATH(path.toStdString()), "demo", keys));
        return path;
    }
    // Builds the key a programming file must carry to suit the instance as it stands: the node
    // word made from its node information, and the CRC of the trigger at the same index. It is
    // worked out on each call, so a key taken before a change to the node or the trigger no longer
    // matches afterwards.
    FENW_INSTANCE_KEY key_of(int instance)
    {
        WEND_DATA_INSTANCE* data = session->get_instance_at(instance)->get_data_instance();
        return {JESP_CONTROL_NODES_SCAN::node_word(*data->get_node_info()),
                session->get_trigger_at(instance)->get_data_trigger()->get_crc_value(false)};
    }
    void embed(const QString& path, const char* id_crc)
    {
        ASSERT_TRUE(session->embed_glm_file(path.toLocal8Bit().constData(), QFileInfo(path).fileName().toLocal8Bit()));
        // A new file goes to the end, so its index is the count less one. The key text is the
        // caller's choice and need not agree with what the file holds. Null is allowed and differs
        // from an empty text: null leaves the instance cells blank, empty makes them read "not
        // compatible".
        session->set_embedded_glm_inst_id_crc_at(session->get_embedded_glm_file_count() - 1, id_crc);
    }
    QStandardItemModel* model() { return pane->get_glm_model(); }
    // The cell must exist, since the model answers null where it has no item.
    QString cell(int row, int column) { return model()->item(row, column)->text(); }
    void select_rows(const std::vector<int>& rows)
    {
        QItemSelectionModel* selection = pane->get_glm_manager_view()->selectionModel();
        // Clearing first makes the given rows the whole selection, so an empty list selects
        // nothing. Call this after a refill and not before, because a model reset drops the
        // selection.
        selection->clearSelection();
        for (int row : rows) {
            selection->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Tells the state as it was last worked out; after a change of selection or names,
    // on_glm_manager_update_actions has to run first.
    bool enabled(MALQ_ACTION_ENUM id) { return manager->get_action(id)->isEnabled(); }
    // As a user picks an entry.
    static void choose(QComboBox* list, const char* text)
    {
        const int index = list->findText(text);
        list->setCurrentIndex(index);
        // QComboBox emits activated only when a user picks an entry, not from setCurrentIndex, so
        // it is emitted by hand. A text the list lacks gives index -1 from findText, which clears
        // the choice.
        emit list->activated(index);
    }
    // Files the next file dialog answers with (none: it is cancelled); its title is kept.
    void answer_dialog(const QStringList& files, bool accept = true)
    {
        // The hook stays in place for later dialogs until it is replaced or TearDown removes it.
        // The files are captured by value, so the caller's list may go out of scope. Titles pile
        // up over all dialogs of a test, while the filters are those of the last one.
        malq_set_file_dlg_hook([this, files, accept](const MALQ_FILE_DLG& dialog, QStringList* out) {
            dialog_titles << dialog.windowTitle();
            dialog_filters = dialog.nameFilters();
            *out = files;
            return accept;
        });
    }
    void wait_until_idle()
    {
        // The wait is bounded to 200 rounds of at most 10 ms each, so a job that hangs fails the
        // test and does not block it. A round returns early when no events are pending.
        for (int i = 0; i < 200 && pane->is_busy(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // A fatal assertion leaves only this helper; the calling test runs on after it.
        ASSERT_FALSE(pane->is_busy());
    }
    // Programs the file as a user does, named in the file field or embedded and programmed from
    // the list, and waits for the end.
    void program_as_user(const QString& path, bool embedded)
    {
        if (embedded) {
            // The field gets a name other than the embedded file's, so the two can be told apart
            // in what the pane reports. Row 0 is the right one only while the session holds no
            // other embedded file, which is why the case tables below try the file field first and
            // the list second.
            set_names(CABLE_A, DEVICE_A, "user.glm");
            embed(path, "");
            pane->on_update(nullptr, 0x10000020);
            select_rows({0});
            pane->on_glm_manager_program();
        } else {
            set_names(CABLE_A, DEVICE_A, path.toLocal8Bit().constData());
            // click() does nothing on a disabled button, so this path needs a hardware, a device
            // and a file name that the pane accepts.
            pane->get_program_button()->click();
        }
        wait_until_idle();
    }
    // The error lines of the Messages pane.
    std::vector<std::string> posted_errors() const
    {
        std::vector<std::string> errors;
        // Covers everything posted since the seam was made or last cleared, so a test that loops
        // over cases clears it at the start of each round.
        for (const MSG_RECORD& record : seam.get_posted()) {
            if (record.kind == MSG_KIND_ERROR) {
                errors.push_back(record.text);
            }
        }
        return errors;
    }

    // As a member it exists before SetUp runs, so messages posted while the window is being built
    // are caught as well.
    MSG_TEST_SEAM seam;
    // Found as a child of the frame and not owned here; it must not be used once the frame has
    // been reset.
    KARV_JTAG_WIDGET* pane = nullptr;
    WEND_TX_SESSION* session = nullptr;
    QStringList dialog_titles;
    QStringList dialog_filters;
};

TEST_F(JtagWidget, ConstructionRearrangesTheFileRowAndAddsTheHiddenList)
{
    QStringList labels;
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains("GLM Manager:"));
    QPushButton* toggle = pane->get_glm_manager_button();
    EXPECT_EQ(toggle->text(), ">>");
    EXPECT_EQ(toggle->toolTip(), "Toggle the GLM Manager");
    EXPECT_EQ(toggle->width(), pane->get_first_button()->width());
    // Two widths of zero would pass the comparison above, so the width is also required to be
    // real.
    EXPECT_GT(toggle->width(), 0);
    QToolButton* attach = pane->get_glm_attach_button();
    EXPECT_FALSE(attach->isEnabled());
    EXPECT_EQ(attach->toolTip(), "Attach GLM File");
    // QIcon has no equality operator. The cache keys agree only when both icons share the same
    // data, so this relies on malq_get_icon giving out the same icon for a number on every call.
    EXPECT_EQ(attach->icon().cacheKey(), malq_get_icon(static_cast<MALQ_ICON_ENUM>(100)).cacheKey());
    EXPECT_TRUE(pane->get_glm_manager_view()->isHidden());
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), "Attached GLM Files");

    // The row reads: toggle, label, browse, attach, then the file field and program button.
    auto* grid = qobject_cast<QGridLayout*>(pane->layout()->itemAt(2)->layout());
    ASSERT_NE(grid, nullptr);
    QLayout* row = grid->itemAtPosition(2, 0)->layout();
    ASSERT_NE(row, nullptr);
    // Entries 0 to 4 are read below, and itemAt returns null past the end, so a shorter row has to
    // stop the test here.
    ASSERT_GE(row->count(), 5);
    EXPECT_EQ(row->itemAt(0)->widget(), toggle);
    EXPECT_EQ(qobject_cast<QLabel*>(row->itemAt(1)->widget())->text(), "GLM Manager:");
    EXPECT_EQ(row->itemAt(2)->widget(), pane->get_row_control());
    EXPECT_EQ(row->itemAt(3)->widget(), attach);
    // The fifth entry is a nested layout, and indexOf answers -1 for a widget that is not directly
    // in it.
    EXPECT_NE(row->itemAt(4)->layout()->indexOf(pane->get_file_field()), -1);
    EXPECT_EQ(pane->layout()->itemAt(3)->widget(), pane->get_glm_manager_view());

    const QList<QAction*> actions = pane->get_glm_manager_view()->actions();
    // Five commands and one separator, checked in the order they were added. With the custom
    // context menu policy checked below, Qt only signals that a menu is wanted and does not build
    // one from these actions itself.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0], manager->get_action(MALQ_ACTION_GLM_DELETE));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2], manager->get_action(MALQ_ACTION_GLM_ATTACH));
    EXPECT_EQ(actions[3], manager->get_action(MALQ_ACTION_GLM_RENAME));
    EXPECT_EQ(actions[4], manager->get_action(MALQ_ACTION_GLM_EXTRACT));
    EXPECT_EQ(actions[5], manager->get_action(MALQ_ACTION_GLM_PROGRAM));
    EXPECT_EQ(pane->get_glm_manager_view()->contextMenuPolicy(), Qt::CustomContextMenu);

    // The base's lists come from the environment; the pane owns action 702.
    ASSERT_EQ(pane->get_hardware_list()->count(), 2);
    EXPECT_EQ(pane->get_hardware_list()->itemText(1), CABLE_B);
    EXPECT_EQ(pane->get_visibility_action(), manager->get_action(MALQ_ACTION_JTAG_PANE));
    // Ready only with a hardware and a device chosen, as the Instance Manager tells it.
    const bool chosen = pane->get_hardware_list()->currentIndex() >= 0 && pane->get_device_list()->currentIndex() >= 0;
    // Index -1 means that nothing is chosen. The test accepts whichever state the new session
    // leaves the lists in and only asks that the status text agrees with it.
    EXPECT_EQ(pane->get_status_text(), chosen ? "JTAG ready" : "No device is selected");
}

// Chain widgets of other shapes.
void build_pane(QWidget* pane, int shape)
{
    // Each shape goes one step further than the one before, so karv_take_jtag_file_row gets past
    // one more check before it stops. Shape 0 has no layout at all; shape 1 has a plain label as
    // its third entry, where a nested layout is needed.
    if (shape == 0) {
        return;  // no layout
    }
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(new QLabel(pane));
    layout->addWidget(new QLabel(pane));
    if (shape == 1) {
        layout->addWidget(new QLabel(pane));
        return;
    }
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addStretch(1);
    if (shape == 2) {
        return;  // nothing at row 2
    }
    if (shape == 3) {
        // The cell at row 2, column 2 is filled, but with a widget where a layout is needed.
        grid->addWidget(new QLabel(pane), 2, 2);
        return;
    }
    // Now that cell is right, and shape 4 fails at the next one looked up, which is still empty.
    grid->addLayout(new QGridLayout, 2, 2);
    if (shape == 4) {
        return;
    }
    // Both remaining cells hold tool buttons, so the search for the label finds an entry of the
    // wrong kind.
    grid->addWidget(new QToolButton(pane), 2, 1);
    grid->addWidget(new QToolButton(pane), 2, 0);
}

// The DeathTest ending of the suite name makes googletest run it ahead of the other suites.
TEST(JtagWidgetDeathTest, AChainWidgetOfAnotherShapeIsAnInternalError)
{
    // The texts are the conditions that fail, in the order the checks are reached. Shapes 2 and 4
    // stop at different cells but report the same condition, so only the shape number in the
    // failure message tells them apart.
    const struct {
        int shape;
        const char* condition;
    } cases[] = {{0, "layout != NULL"},         {1, "sub_layout != NULL"}, {2, "item != NULL"},
                 {3, "file_browse_layout != NULL"}, {4, "item != NULL"},       {5, "static_text_widget != NULL"}};
    for (const auto& c : cases) {
        // The block runs in a child process, so the stop ends that process and not the test run.
        // The pane is built inside the block for the same reason, and the condition is looked for
        // in the child's error output.
        EXPECT_DEATH(
            {
                QWidget pane;
                build_pane(&pane, c.shape);
                karv_take_jtag_file_row(&pane);
            },
            c.condition)
            << "shape " << c.shape;
    }
}

// A hint word joins the pane's address bit, 0x20, with bits that say what to do. The pane tests
// those in a fixed order and acts on the first one set, so a caller that wants both the names and
// the list brought up to date has to send two hints.
TEST_F(JtagWidget, OnUpdateTakesOnlyTheFirstBitSet)
{
    // The names go straight into the session because set_names would also send the contents hint
    // and fill the widgets too early.
    session->set_jtag_chain_name(CABLE_B);
    session->set_jtag_device_name(DEVICE_C);
    session->set_glm_file_name("x.glm");
    embed(make_glm("one.glm", {}), "");

    // Rebuild alone refills the list but leaves the names.
    pane->on_update(nullptr, 0x10000020);
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(pane->get_hardware_list()->currentIndex(), -1);
    EXPECT_EQ(pane->get_file_field()->text(), "");

    // Contents and rebuild: the names and the field, not the list.
    embed(make_glm("two.glm", {}), "");
    // 0x30000020 is 0x20000000 for the contents, 0x10000000 for the rebuild and 0x20 for the pane.
    // The contents bit wins, so the list still has one row although the session now holds two
    // files.
    pane->on_update(nullptr, 0x30000020);
    EXPECT_EQ(pane->get_hardware_list()->currentText(), CABLE_B);
    EXPECT_EQ(pane->get_device_list()->currentText(), DEVICE_C);
    EXPECT_EQ(pane->get_file_field()->text(), "x.glm");
    EXPECT_TRUE(pane->get_glm_attach_button()->isEnabled());
    EXPECT_EQ(model()->rowCount(), 1);

    // Without the pane's bit nothing happens.
    pane->on_update(nullptr, 0x10000000);
    // The session still holds two files, so a rebuild would have made this 2.
    EXPECT_EQ(model()->rowCount(), 1);
}

TEST_F(JtagWidget, LockAndUnlock)
{
    // Both names and a file are set, so the program button starts enabled and the lock has
    // something to take away.
    set_names(CABLE_A, DEVICE_B, "x.glm");
    ASSERT_TRUE(pane->get_program_button()->isEnabled());
    const std::vector<QWidget*> locked = {pane->get_hardware_list(), pane->get_device_list(), pane->get_first_button(),
                                          pane->get_second_button(), pane->get_row_control(), pane->get_last_control()};
    // 0x8000000 is the lock bit and 0x4000000, further down, the unlock bit, each joined with the
    // pane's 0x20.
    pane->on_update(nullptr, 0x8000020);
    for (QWidget* control : locked) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    // A lock hint with the contents bit still only locks; a refresh keeps program locked.
    pane->on_update(nullptr, 0x28000020);
    // A contents refresh works out anew whether the program button may be used. The lock has to be
    // remembered and weighed in, or a refresh in the middle of a job would enable the button
    // again.
    pane->on_update(nullptr, 0x20000020);
    EXPECT_FALSE(pane->get_program_button()->isEnabled());
    pane->on_update(nullptr, 0x4000020);
    for (QWidget* control : locked) {
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    }
    // Ties the two accessors together, so the loops above speak for the program button as well.
    EXPECT_EQ(pane->get_last_control(), pane->get_program_button());
}

TEST_F(JtagWidget, NamesMatchCaseSensitivelyAndUnknownNamesSelectNothing)
{
    // Starting from a match makes the -1 below the effect of the wrong name and not the state of a
    // pane that never had a choice.
    set_names(CABLE_A, DEVICE_A);
    ASSERT_EQ(pane->get_hardware_list()->currentText(), CABLE_A);
    set_names("cable a [a-1]", DEVICE_A);
    EXPECT_EQ(pane->get_hardware_list()->currentIndex(), -1);
    // Cable B does have DEVICE_C, and this differs from it only in the case of its letters.
    set_names(CABLE_B, "@1: dev-c (0x0c)");
    EXPECT_EQ(pane->get_hardware_list()->currentText(), CABLE_B);
    EXPECT_EQ(pane->get_device_list()->currentIndex(), -1);
    set_names(CABLE_B, "no such device");
    EXPECT_EQ(pane->get_device_list()->currentIndex(), -1);
}

// The pane's getters answer true when the name is empty, the manager's answer true when there is
// one. Anyone who replaces one call with the other has to negate the result. The pane's hardware
// getter also overwrites what the caller's string held, even when the name is empty.
TEST_F(JtagWidget, EmptyNamesInvertTheManagersAnswers)
{
    QString out = "stale";
    EXPECT_TRUE(pane->get_jtag_hardware_name(&out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(manager->get_jtag_hardware(&out));
    EXPECT_TRUE(pane->get_jtag_device_name(&out));
    EXPECT_FALSE(manager->get_jtag_device(&out));
    session->set_jtag_chain_name(CABLE_A);
    session->set_jtag_device_name(DEVICE_A);
    EXPECT_FALSE(pane->get_jtag_hardware_name(&out));
    EXPECT_EQ(out, CABLE_A);
    EXPECT_TRUE(manager->get_jtag_hardware(&out));
    EXPECT_FALSE(pane->get_jtag_device_name(&out));
    EXPECT_EQ(out, DEVICE_A);
    EXPECT_TRUE(manager->get_jtag_device(&out));
}

TEST_F(JtagWidget, SettersBroadcastAndMarkAsTheyShould)
{
    using SETTER = std::function<bool(const QString&)>;
    // The quiet forms store the name but neither broadcast nor mark the document. 0x80000000 is
    // the hint that goes with a modified mark. Among the notifying forms only the device setter
    // sends no contents hint, and the hardware setter sends its own to address 0x04 and not to the
    // pane's 0x20.
    const struct {
        const char* what;
        SETTER set;
        std::function<const char*()> stored;
        HINTS hints;
    } cases[] = {
        {"hardware, notify", [this](const QString& n) { return manager->set_jtag_hardware(n, true); },
         [this] { return session->get_jtag_chain_name(); }, {0x20000004, 0x80000020}},
        {"hardware, quiet", [this](const QString& n) { return manager->set_jtag_hardware(n, false); },
         [this] { return session->get_jtag_chain_name(); }, {}},
        {"device, notify", [this](const QString& n) { return manager->set_jtag_device(n, true); },
         [this] { return session->get_jtag_device_name(); }, {0x80000020}},
        {"device, quiet", [this](const QString& n) { return manager->set_jtag_device(n, false); },
         [this] { return session->get_jtag_device_name(); }, {}},
        {"programming file", [this](const QString& n) { return manager->set_jtag_chain(n); },
         [this] { return session->get_glm_file_name(); }, {0x20000020, 0x80000020}},
    };
    for (const auto& c : cases) {
        // Both marks are cleared for each case, since one left by the case before would hide a
        // setter that fails to mark.
        session->set_modified(false);
        manager->set_modified_flag(false);
        HINT_RECORDER recorder(manager);
        EXPECT_TRUE(c.set("name")) << c.what;
        EXPECT_STREQ(c.stored(), "name") << c.what;
        // take() also empties the recorder, which is why the later take() sees only what the
        // repeated name caused.
        EXPECT_EQ(recorder.take(), c.hints) << c.what;
        EXPECT_EQ(manager->is_modified_mirror(), !c.hints.empty()) << c.what;
        // The same name again changes nothing; the empty name answers false.
        manager->set_modified_flag(false);
        EXPECT_TRUE(c.set("name")) << c.what;
        EXPECT_TRUE(recorder.take().empty()) << c.what;
        EXPECT_FALSE(manager->is_modified_mirror()) << c.what;
        EXPECT_FALSE(c.set("")) << c.what;
    }
    manager->set_instance(-1);
    EXPECT_FALSE(manager->set_jtag_hardware("other", true));
    EXPECT_FALSE(manager->set_jtag_device("other", true));
    // The name is empty because the last call in the loop stored the empty name although it
    // answered false. It also shows that "other" was refused while the instance was -1.
    EXPECT_STREQ(session->get_jtag_chain_name(), "");
    QString out = "stale";
    EXPECT_FALSE(manager->get_glm_file_name(&out));
    EXPECT_EQ(out, "");
}

TEST_F(JtagWidget, ChoosingTheStoredCableAgainChangesNothing)
{
    // The cable is already the stored one when it is chosen again below, so a mark could only come
    // from the pane storing it without comparing.
    set_names(CABLE_A, DEVICE_A);
    session->set_modified(false);
    HINT_RECORDER recorder(manager);
    choose(pane->get_hardware_list(), CABLE_A);
    QApplication::processEvents();
    EXPECT_FALSE(session->is_modified());
    // Other hints are allowed here; only the bit that goes with a modified mark, 0x80000000, must
    // be absent.
    for (unsigned hint : recorder.take()) {
        EXPECT_EQ(hint & 0x80000000u, 0u) << std::hex << hint;
    }
    EXPECT_TRUE(pane->set_jtag_hardware(CABLE_A));
    EXPECT_STREQ(session->get_jtag_chain_name(), CABLE_A);

    // A new choice is stored and chosen in the environment, where acquisitions run.
    choose(pane->get_hardware_list(), CABLE_B);
    EXPECT_STREQ(session->get_jtag_chain_name(), CABLE_B);
    // Emitting clicked() reaches the connected slot even when the button is disabled, which
    // click() would not. The device name is checked right after, so it has to be stored before the
    // slot returns.
    emit pane->get_second_button()->clicked();
    EXPECT_STREQ(session->get_jtag_device_name(), DEVICE_C);
    std::string hardware;
    JESP_ENVIRONMENT::DEVICE device;
    // The session and the environment keep the choice separately, so both have to follow the pane;
    // runs are made on what the environment holds.
    ASSERT_TRUE(JESP_ENVIRONMENT::get_selected_device(&hardware, &device));
    EXPECT_EQ(hardware, CABLE_B);
    EXPECT_EQ(device.name, DEVICE_C);
}

TEST_F(JtagWidget, StatusMessages)
{
    using FACTORY = std::function<MSG_I*()>;
    const struct {
        FACTORY make;
        int id;
        const char* text;
    } cases[] = {
        {[this] { return pane->create_ready_message(); }, 268050, "JTAG ready"},
        {[this] { return pane->create_running_message(); }, 268051, "Acquisition in progress"},
        {[this] { return pane->create_looking_for_devices_message(); }, 268052, "Looking for devices"},
        {[this] { return pane->create_programming_device_message(); }, 268053, "Programming device"},
        {[this] { return pane->create_no_device_selected_message(); }, 268054, "No device is selected"},
        {[this] { return pane->create_no_devices_detected_message(); }, 268055, "No devices detected"},
        {[this] { return pane->create_selected_device_not_found_message(); }, 268056, "Selected device not found"},
        {[this] { return pane->create_communication_error_message(); }, 268057, "JTAG communication error"},
    };
    for (const auto& c : cases) {
        // Each factory gives the caller a message to delete, which the unique_ptr does here.
        std::unique_ptr<MSG_I> message(c.make());
        EXPECT_EQ(message->get_id(), c.id);
        EXPECT_EQ(message->get_text(), c.text);
    }
}

TEST_F(JtagWidget, ScanningReportsTheChainAndWaitsForJtag)
{
    // With a cable but no device the scan itself can run, and the status afterwards has to speak
    // of the missing choice and not of an empty chain.
    set_names(CABLE_A, "");
    HINT_RECORDER recorder(manager);
    emit pane->get_first_button()->clicked();
    // Read before any events are processed: the click only starts the scan, and its end arrives
    // through the event loop in wait_until_idle.
    EXPECT_EQ(pane->get_status_text(), "Looking for devices");
    wait_until_idle();
    EXPECT_EQ(pane->get_status_text(), "No device is selected");
    // 0x810 comes first and 0x10, the refresh of the instances, once the scan has ended. Neither
    // carries 0x80000000, so scanning does not mark the document.
    EXPECT_EQ(recorder.take(), (HINTS{0x810, 0x10}));
    // DEVICE_C sits on cable B, so a scan of cable A finds devices but not this one.
    set_names(CABLE_A, DEVICE_C);
    emit pane->get_first_button()->clicked();
    wait_until_idle();
    EXPECT_EQ(pane->get_status_text(), "Selected device not found");
}

// ---- programming files

TEST_F(JtagWidget, CompatibilityKeyOfTheNodeInformation)
{
    WEND_DATA_INSTANCE* data = session->get_instance_at(0)->get_data_instance();
    WEND_DATA_NODE_INFO* info = data->get_node_info();
    // The node word packs the hub into bits 0 to 7, the node index from bit 8, the type from bit
    // 19 and the version from bit 27. Here 0x12 + 0x34500 + 0x80000 gives 0x000B4512, and version
    // 2 adds 0x10000000, which makes 100B4512.
    info->set_hub(0x12);
    info->set_node_index(0x345);
    info->set_node_type(1);
    info->set_node_version(2);
    const QString key = manager->get_glm_compatibility_key(0);
    EXPECT_TRUE(key.startsWith("100B4512,")) << key.toStdString();
    // Eight hex digits for the node word, a comma, and eight for the trigger's CRC.
    EXPECT_EQ(key.size(), 17);
    EXPECT_EQ(key, key.toUpper());
    // A node without a version is taken at the version this library compiles.
    info->set_node_version(0);
    // The first part is the same node word without its version, 000B4512, with the current version
    // put in at bit 27 and padded to eight digits.
    EXPECT_TRUE(manager->get_glm_compatibility_key(0).startsWith(
        QString("%1,").arg(0x000B4512u | (WEND_DATA_INSTANCE::CURRENT_NODE_VERSION << 27), 8, 16, QChar('0')).toUpper()))
        << manager->get_glm_compatibility_key(0).toStdString();
}

TEST_F(JtagWidget, CompatibilityCellsPerInstance)
{
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    // Gives the second instance a node index of its own, so that the key of instance 0 should fit
    // one column only.
    session->get_instance_at(1)->get_data_instance()->get_node_info()->set_node_index(1);
    const std::string key = fenw_key_text(key_of(0));
    const QString path = make_glm("a.glm", {});
    // The matching key stands second, behind one that fits nothing, so the whole list divided by
    // ';' has to be searched and not just its first entry.
    embed(path, ("FFFFFFFF,00000000;" + key).c_str());  // holds instance 0's key only
    embed(path, "");
    embed(path, nullptr);
    pane->on_update(nullptr, 0x10000020);
    // One column for the file name and one for each of the two instances.
    ASSERT_EQ(model()->columnCount(), 3);
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), session->get_instance_at(0)->get_name(false));
    EXPECT_EQ(model()->headerData(2, Qt::Horizontal).toString(), "second");
    EXPECT_EQ(cell(0, 0), "a.glm");
    EXPECT_EQ(cell(0, 1), "compatible");
    EXPECT_EQ(cell(0, 2), "not compatible");
    EXPECT_EQ(cell(1, 1), "not compatible");
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(2, 2), "");
    EXPECT_FALSE(model()->item(0, 1)->isEditable());

    // An instance that needs a compile is not compatible, whatever the key says.
    WEND_DATA_INSTANCE::COMPILE_RECORD record;
    // The embedded key text stays as it was and still matches; only the compile record changes, so
    // the cell can turn only because of the record.
    record.present = true;
    record.pre_synthesis = 1;
    record.post_fitting = 2;
    session->get_instance_at(0)->get_data_instance()->set_compile_record(record);
    pane->on_update(nullptr, 0x10000020);
    EXPECT_EQ(cell(0, 1), "not compatible");
    // The manager answers with an empty text here, while the cell for the same pairing reads "not
    // compatible", so the two texts are not interchangeable.
    EXPECT_STREQ(manager->get_glm_compatibility_state(0, key.c_str()), "");

    // The power-up view gets no column.
    ASSERT_TRUE(session->set_power_up_trigger_mode(0, true));
    // Power-up mode has added a third instance, so the three columns below are the file name and
    // only two of the three instances.
    ASSERT_EQ(session->get_num_instances(), 3);
    pane->on_update(nullptr, 0x10000020);
    EXPECT_EQ(model()->columnCount(), 3);
    EXPECT_EQ(model()->headerData(2, Qt::Horizontal).toString(), "second");
}

TEST_F(JtagWidget, EmbedNamesTheFileAfterItsLastSeparatorAndPromptsWhenItCannot)
{
    // A backslash takes precedence over a slash: "a\b/c.glm" is cut after the backslash and keeps
    // "b/c.glm". A path with neither separator leaves the caller's string untouched, hence "kept".
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"/no/such/folder/c.glm", "c.glm"},
                 {"dir\\sub\\d.glm", "d.glm"},
                 {"a\\b/c.glm", "b/c.glm"},
                 {"plain.glm", "kept"}};
    for (const auto& c : cases) {
        seam.clear();
        QString name = "kept";
        // The name is filled in although the call fails, so a caller has to go by the answer and
        // not by the name.
        EXPECT_FALSE(manager->embed_glm_file(c.path, &name));
        EXPECT_EQ(name, c.name) << c.path;
        const std::vector<MSG_RECORD> prompted = seam.get_prompted();
        ASSERT_EQ(prompted.size(), 1u);
        EXPECT_EQ(prompted[0].id, 268005);
        EXPECT_EQ(prompted[0].text,
                  "Cannot attach Gleamfile " + suite_file_quote(c.path) + " -- file does not exist or cannot be read");
    }
    EXPECT_EQ(session->get_embedded_glm_file_count(), 0);

    // A readable file without instance keys gets the empty text: not compatible anywhere.
    QFile plain(settings_dir.filePath("plain.glm"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not ours");
    plain.close();
    QString name;
    ASSERT_TRUE(manager->embed_glm_file(plain.fileName(), &name));
    EXPECT_EQ(name, "plain.glm");
    // Checked for null first because null and empty mean different things in the list: null shows
    // blank cells, empty shows "not compatible".
    ASSERT_NE(session->get_embedded_glm_inst_id_crc_at(0), nullptr);
    EXPECT_STREQ(session->get_embedded_glm_inst_id_crc_at(0), "");
    // One with keys carries them, ';' between.
    ASSERT_TRUE(manager->embed_glm_file(make_glm("k.glm", {{1, 2}, {3, 4}}), &name));
    EXPECT_STREQ(session->get_embedded_glm_inst_id_crc_at(1), "00000001,00000002;00000003,00000004");
}

// Marking and refilling belong after the last file of a choice. Done per file, two files would
// give two resets and two mark hints, where one of each is expected.
TEST_F(JtagWidget, AttachingTwoFilesMarksOnceAndRefillsOnce)
{
    const QStringList files = {make_glm("one.glm", {key_of(0)}), make_glm("two.glm", {})};
    answer_dialog(files);
    int refills = 0;
    QObject::connect(model(), &QStandardItemModel::modelReset, [&refills] { ++refills; });
    HINT_RECORDER recorder(manager);
    pane->on_glm_manager_attach();
    EXPECT_EQ(dialog_titles, QStringList{"Attach GLM File"});
    // Every filter comes as a pair, the described form followed by the bare pattern.
    EXPECT_EQ(dialog_filters, (QStringList{"Gleamfiles (*.glm)", "*.glm", "Cindrafile (*.cnd)", "*.cnd"}));
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(recorder.take(), HINTS{0x80000020});
    EXPECT_TRUE(manager->is_modified_mirror());
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "one.glm");
    EXPECT_EQ(cell(0, 1), "compatible");
    EXPECT_EQ(cell(1, 1), "not compatible");

    // A cancelled dialog changes nothing.
    answer_dialog({}, false);
    // The refill count stays at 1, so a cancelled dialog must return before the list is rebuilt.
    pane->on_glm_manager_attach();
    EXPECT_EQ(refills, 1);
}

TEST_F(JtagWidget, AttachButtonEmbedsTheProgrammingFileOfTheField)
{
    const QString path = make_glm("field.glm", {key_of(0)});
    // Unlike the session's own setter, the manager's broadcasts 0x20000020. That makes the pane
    // show the path in its field and enable the attach button.
    manager->set_jtag_chain(path);
    QApplication::processEvents();
    ASSERT_TRUE(pane->get_glm_attach_button()->isEnabled());
    emit pane->get_glm_attach_button()->clicked(false);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "field.glm");
}

// Removing row 0 moves the later files down by one. Rows 0 and 2 taken in rising order without a
// correction would look for index 2 in a list of two and leave r2.glm behind, so the removal has
// to allow for the shift.
TEST_F(JtagWidget, DeletingRowsZeroAndTwoOfThreeKeepsTheMiddleOne)
{
    for (const char* name : {"r0.glm", "r1.glm", "r2.glm"}) {
        embed(make_glm(name, {}), "");
    }
    pane->on_update(nullptr, 0x10000020);
    select_rows({0, 2});
    // The actions do not trigger while disabled, so their state has to be brought up to date with
    // the selection before the trigger below. Deleting takes several rows, renaming and extracting
    // do not, and attaching is possible either way.
    pane->on_glm_manager_update_actions();
    EXPECT_TRUE(enabled(MALQ_ACTION_GLM_DELETE));
    EXPECT_FALSE(enabled(MALQ_ACTION_GLM_RENAME));
    EXPECT_FALSE(enabled(MALQ_ACTION_GLM_EXTRACT));
    EXPECT_TRUE(enabled(MALQ_ACTION_GLM_ATTACH));
    manager->get_action(MALQ_ACTION_GLM_DELETE)->trigger();
    ASSERT_EQ(session->get_embedded_glm_file_count(), 1);
    EXPECT_STREQ(session->get_embedded_glm_filename_at(0), "r1.glm");
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_TRUE(manager->is_modified_mirror());
}

TEST_F(JtagWidget, RenamingToAnEmptyNameChangesNothing)
{
    embed(make_glm("r.glm", {}), "");
    pane->on_update(nullptr, 0x10000020);
    session->set_modified(false);
    // Setting the item's text sends the same change signal an in-place edit would, and the pane
    // answers by storing the name or putting the old one back. Putting it back must not count as a
    // rename, or the session would end up marked.
    model()->item(0, 0)->setText("");
    EXPECT_STREQ(session->get_embedded_glm_filename_at(0), "r.glm");
    EXPECT_FALSE(session->is_modified());
    // The list shows the name the session kept.
    EXPECT_EQ(model()->item(0, 0)->text().toStdString(), "r.glm");
    model()->item(0, 0)->setText("new.glm");
    EXPECT_STREQ(session->get_embedded_glm_filename_at(0), "new.glm");
    EXPECT_TRUE(session->is_modified());
    // Only the name column renames.
    pane->on_update(nullptr, 0x10000020);
    select_rows({0});
    pane->on_glm_manager_rename();
    // The tree places its in-place editor, a line edit, under the viewport, so finding one shows
    // that editing has begun.
    EXPECT_NE(pane->get_glm_manager_view()->viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(JtagWidget, ExtractWritesTheFileOrSaysItCannot)
{
    const QString source = make_glm("x.glm", {{5, 6}});
    embed(source, "");
    pane->on_update(nullptr, 0x10000020);
    select_rows({0});
    const QString target = settings_dir.filePath("extracted.glm");
    answer_dialog({target});
    pane->on_glm_manager_extract();
    EXPECT_EQ(dialog_titles.last(), "Extract GLM File");
    QFile a(source), b(target);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compared byte for byte: what comes out must be the embedded file itself, not one written
    // anew from its keys.
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_TRUE(seam.get_prompted().empty());

    // The folder does not exist, so the write has to fail. Row 0 is still selected, since
    // extracting does not refill the list.
    answer_dialog({settings_dir.filePath("no/such/folder/x.glm")});
    pane->on_glm_manager_extract();
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].id, 268006);
}

TEST_F(JtagWidget, ProgramNeedsOneRowAndBothNames)
{
    embed(make_glm("p.glm", {}), "");
    pane->on_update(nullptr, 0x10000020);
    const struct {
        const char* hardware;
        const char* device;
        bool enabled;
    } cases[] = {{"", "", false}, {CABLE_A, "", false}, {"", DEVICE_A, false}, {CABLE_A, DEVICE_A, true}};
    for (const auto& c : cases) {
        // The names go into the session without a contents hint, so the pane's own lists do not
        // show them. The action must therefore be judged by the session, or the last case would
        // stay disabled.
        session->set_jtag_chain_name(c.hardware);
        session->set_jtag_device_name(c.device);
        select_rows({0});
        pane->on_glm_manager_update_actions();
        EXPECT_EQ(enabled(MALQ_ACTION_GLM_PROGRAM), c.enabled) << c.hardware << " / " << c.device;
        select_rows({});
        pane->on_glm_manager_update_actions();
        EXPECT_FALSE(enabled(MALQ_ACTION_GLM_PROGRAM));
    }
}

TEST_F(JtagWidget, ProgramThroughAPrivateTemporaryFile)
{
    set_names(CABLE_A, DEVICE_A, "user.glm");
    embed(make_glm("p.glm", {key_of(0)}), "");
    pane->on_update(nullptr, 0x10000020);
    select_rows({0});
    HINT_RECORDER recorder(manager);
    // Returns while the job is still running. Up to wait_until_idle the session holds the
    // temporary path in place of the user's file name, and the pane keeps the user's name aside.
    pane->on_glm_manager_program();

    const QString temp = pane->get_temp_glm_file_path();
    const QString folder = KARV_JTAG_WIDGET::get_private_temp_folder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(temp.startsWith(folder + "/")) << temp.toStdString();
    EXPECT_EQ(QFileInfo(temp).fileName(), ".korwen_reserved_lmq_temp.glm");
    // No right may be left to the group or to others; QFile::Permissions() is the empty set of
    // flags.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_EQ(QString::fromLocal8Bit(session->get_data_session()->get_glm_file_name()), temp);
    EXPECT_EQ(pane->get_saved_glm_file_name(), "user.glm");
    EXPECT_EQ(pane->get_status_text(), "Programming device");

    wait_until_idle();
    EXPECT_STREQ(session->get_glm_file_name(), "user.glm");
    EXPECT_FALSE(QFile::exists(temp));
    // Null marks that nothing is put aside; the end report looks for this before it restores a
    // name.
    EXPECT_TRUE(pane->get_saved_glm_file_name().isNull());
    EXPECT_EQ(pane->get_status_text(), "JTAG ready");
    // The session's file name was swapped and put back, yet no hint carries 0x80000000 or
    // 0x20000000. The user is not left with a changed document, and the file field is not told to
    // show the temporary path.
    EXPECT_EQ(recorder.take(), (HINTS{0x810, 0x10}));

    // The device now holds what the file carries.
    JESP_CONTROL_NODES_SCAN scan(CABLE_A, DEVICE_A);
    scan.rescan();
    unsigned crc = 0;
    ASSERT_TRUE(scan.get_node_crc_value(session->get_instance_at(0)->get_data_instance()->get_node_info(), &crc));
    EXPECT_EQ(crc, key_of(0).crc);

    // A second end report finds nothing saved and only refreshes the instances.
    pane->on_jtag_state_changed(0x401);
    EXPECT_EQ(recorder.take(), HINTS{0x10});
    EXPECT_STREQ(session->get_glm_file_name(), "user.glm");
    pane->on_jtag_state_changed(0x400);
    EXPECT_TRUE(recorder.take().empty());
}

// A programming file that does not read, named in the field or embedded and programmed from
// the list: the status line, its tool tip and the Messages line name the user's file, never the
// temporary copy an embedded one is programmed through.
TEST_F(JtagWidget, AnUnreadableFileIsNamedAsTheUserKnowsIt)
{
    const QString path = settings_dir.filePath(QStringLiteral("cut_short.glm"));
    QFile cut(path);
    // Opened and closed without a write, the file exists but has no contents, so it can be found
    // and embedded but not read as a programming file.
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.close();
    const struct {
        const char* what;
        bool embedded;
        QString named;  // as the user knows the file
    } cases[] = {{"the file field", false, path}, {"the list", true, QStringLiteral("cut_short.glm")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seam.clear();
        program_as_user(path, c.embedded);
        const QString status = QStringLiteral("cut_short.glm does not read");
        EXPECT_EQ(pane->get_status_text(), status);
        const QString tip = pane->get_status_field()->toolTip();
        // The tip starts with the status line, then on a new line the file as the user named it:
        // the full path from the field, the bare name from the list. The reason after the colon is
        // left open.
        EXPECT_TRUE(tip.startsWith(status + QLatin1Char('\n') + c.named + QStringLiteral(": "))) << tip.toStdString();
        EXPECT_FALSE(tip.contains(KARV_JTAG_WIDGET::TEMP_GLM_FILE_NAME)) << tip.toStdString();
        const std::vector<std::string> errors = posted_errors();
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the very start, so this asks whether the line
        // begins with the text. What the brackets hold is not fixed here.
        EXPECT_EQ(errors[0].rfind("The programming file " + suite_file_quote(c.named.toStdString(), "") +
                                      " does not read (",
                                  0),
                  0u)
            << errors[0];
    }
}

// A programming file made for another design than the device runs (the chain's devices run
// the example, "demo"): refused at Program Device, the status line naming the file, one
// Messages line naming both designs, the device as it was.
TEST_F(JtagWidget, AFileMadeForAnotherDesignIsRefusedNamingBothDesigns)
{
    const QString path = settings_dir.filePath(QStringLiteral("counter.glm"));
    // The key does suit instance 0, so the refusal can rest only on the design name, "counter"
    // against the device's "demo".
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(path.toStdString()), "counter", {key_of(0)}));
    const struct {
        const char* what;
        bool embedded;
        QString named;
    } cases[] = {{"the file field", false, path}, {"the list", true, QStringLiteral("counter.glm")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seam.clear();
        program_as_user(path, c.embedded);
        EXPECT_EQ(pane->get_status_text(), "counter.glm is for another design");
        const std::vector<std::string> errors = posted_errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "The programming file " + suite_file_quote(c.named.toStdString(), "") +
                                 " is refused (made for design \"counter\", and the device runs design \"demo\"); "
                                 "the device still holds every instance of its design");
        JESP_ENVIRONMENT::DEVICE device;
        ASSERT_TRUE(JESP_ENVIRONMENT::find_device(CABLE_A, DEVICE_A, &device));
        // An empty programmed_file shows that the refusal came before anything was put on the
        // device.
        EXPECT_TRUE(device.programmed_file.empty());
    }
}

// The device the session names stays the one runs are made on when the cable lacks it: the
// environment hears of the choice, and never takes the first device instead.
TEST_F(JtagWidget, ADeviceTheCableLacksStaysTheChoiceAndIsSaidNotReplaced)
{
    // DEVICE_B is the second device on the cable, so falling back to the first would show up as
    // DEVICE_A.
    set_names(CABLE_A, DEVICE_B);
    std::string hardware, absent;
    JESP_ENVIRONMENT::DEVICE chosen;
    ASSERT_TRUE(JESP_ENVIRONMENT::get_selected_device(&hardware, &chosen, &absent));
    EXPECT_EQ(chosen.name, DEVICE_B);
    set_names(CABLE_A, "@9: GONE");
    EXPECT_FALSE(JESP_ENVIRONMENT::get_selected_device(&hardware, &chosen, &absent));
    EXPECT_EQ(absent, std::string("the device \"@9: GONE\" chosen in the JTAG pane is not on \"") + CABLE_A + "\"");
}

TEST_F(JtagWidget, ANameChangedWhileProgrammingIsKeptAndTheFileStillGoes)
{
    set_names(CABLE_A, DEVICE_A, "user.glm");
    embed(make_glm("p.glm", {key_of(0)}), "");
    pane->on_update(nullptr, 0x10000020);
    select_rows({0});
    pane->on_glm_manager_program();
    const QString temp = pane->get_temp_glm_file_path();
    ASSERT_TRUE(QFile::exists(temp));
    // The change is made while the session holds the temporary path. At the end "user.glm" may be
    // put back only if that path is still there; here the session holds "changed.glm", so it stays
    // and the name put aside is dropped.
    session->set_glm_file_name("changed.glm");
    wait_until_idle();
    EXPECT_STREQ(session->get_glm_file_name(), "changed.glm");
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_TRUE(pane->get_saved_glm_file_name().isNull());
}

TEST_F(JtagWidget, AFilePlantedAtTheTemporaryNameIsNotWrittenThrough)
{
    set_names(CABLE_A, DEVICE_A, "user.glm");
    embed(make_glm("p.glm", {key_of(0)}), "");
    pane->on_update(nullptr, 0x10000020);
    // The pane's folder is there from its first programming on.
    select_rows({0});
    pane->on_glm_manager_program();
    wait_until_idle();
    const QString victim = settings_dir.filePath("victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // A symbolic link now stands at the temporary name. A writer that followed it would replace
    // the contents of victim.txt, so the second programming must not write through what it finds
    // there.
    ASSERT_TRUE(QFile::link(victim, pane->get_temp_glm_file_path()));
    select_rows({0});
    pane->on_glm_manager_program();
    wait_until_idle();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    // exists() follows links, and victim.txt is still there, so false means that the link itself
    // is gone.
    EXPECT_FALSE(QFileInfo::exists(pane->get_temp_glm_file_path()));
}

// A pane makes its temporary folder only when a programming needs it, so that a process ended
// by a signal leaves nothing behind unless it was programming; the folder goes with the pane.
TEST_F(JtagWidget, ThePanesTemporaryFolderIsMadeOnlyToProgram)
{
    set_names(CABLE_A, DEVICE_A, "user.glm");
    embed(make_glm("p.glm", {key_of(0)}), "");
    pane->on_update(nullptr, 0x10000020);
    EXPECT_TRUE(pane->get_temp_glm_file_path().isEmpty());
    // Program Device with the named file needs no temporary copy.
    emit pane->get_program_button()->clicked();
    wait_until_idle();
    EXPECT_TRUE(pane->get_temp_glm_file_path().isEmpty());

    select_rows({0});
    pane->on_glm_manager_program();
    // The folder's path is copied now because the pane that knows it is destroyed further down.
    const QString folder = QFileInfo(pane->get_temp_glm_file_path()).absolutePath();
    ASSERT_FALSE(pane->get_temp_glm_file_path().isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    wait_until_idle();
    // Destroys the pane and with it the folder. From here on the pane pointer is dead; the second
    // reset in TearDown finds nothing and does no harm.
    frame.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(JtagWidget, ToggleShowsAndHidesTheList)
{
    // The frame is really shown, because splitter sizes and isVisible only mean something for a
    // window on the screen.
    frame->resize(1100, 800);
    frame->show();
    QApplication::processEvents();
    auto* layout_widget = qobject_cast<QSplitter*>(pane->parentWidget()->parentWidget());
    ASSERT_NE(layout_widget, nullptr);
    layout_widget->setSizes({300, 400});
    QApplication::processEvents();
    // Read back and not taken from the call above, since a splitter spreads the sizes it is given
    // over the room it has.
    const QList<int> before = layout_widget->sizes();

    pane->get_glm_manager_button()->click();
    QApplication::processEvents();
    EXPECT_EQ(pane->get_glm_manager_button()->text(), "<<");
    EXPECT_TRUE(pane->get_glm_manager_view()->isVisible());
    EXPECT_EQ(session->get_global_data("glm manager visible"), 1);
    // Opening leaves the splitter alone: the list takes its room from within the pane.
    EXPECT_EQ(layout_widget->sizes(), before);

    const int list_height = pane->get_glm_manager_view()->height();
    ASSERT_GT(list_height, 0);
    pane->get_glm_manager_button()->click();
    QApplication::processEvents();
    EXPECT_EQ(pane->get_glm_manager_button()->text(), ">>");
    EXPECT_TRUE(pane->get_glm_manager_view()->isHidden());
    EXPECT_EQ(session->get_global_data("glm manager visible"), 0);
    const QList<int> after = layout_widget->sizes();
    // Closing gives the list's height to the neighbour. With sizes of 300 and 400 and a list 100
    // high, the result would be 200 and 500, the sum unchanged.
    EXPECT_EQ(after[0], before[0] - list_height);
    EXPECT_EQ(after[1], before[1] + list_height);
}

TEST_F(JtagWidget, VisibilityActionStoresTheChoice)
{
    QAction* action = manager->get_action(MALQ_ACTION_JTAG_PANE);
    action->setChecked(false);
    EXPECT_EQ(session->get_global_data("jtag widget visible"), 0);
    // isHidden reads the pane's own flag, so this works without showing the frame, which isVisible
    // would need.
    EXPECT_TRUE(pane->isHidden());
    action->setChecked(true);
    EXPECT_EQ(session->get_global_data("jtag widget visible"), 1);
}

}  // namespace

namespace {
// The example session carries demo.glm, which suits every instance it holds.
class JtagWidgetExample : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        JESP_ENVIRONMENT::use_default();
        open_example();
    }
    // The example in a new window, made with the application's font of the moment.
    void open_example()
    {
        // The old window is destroyed before the new one is made; assigning alone would have both
        // alive for a moment. The pane pointer dies with it, which is why it is looked up again
        // below.
        frame.reset();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        harw_create_manager();
        ASSERT_TRUE(manager->open_document(EXAMPLE_SESSION, nullptr, nullptr));
        QApplication::processEvents();
        pane = frame->findChild<KARV_JTAG_WIDGET*>();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        malq_set_file_dlg_hook({});
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }

    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_JTAG_WIDGET* pane = nullptr;
};

TEST_F(JtagWidgetExample, ListsDemoGlmAsCompatibleWithEveryInstance)
{
    EXPECT_EQ(pane->get_hardware_list()->currentText(), JESP_ENVIRONMENT::DEFAULT_HARDWARE);
    EXPECT_EQ(pane->get_device_list()->currentText(), JESP_ENVIRONMENT::DEFAULT_DEVICE);
    EXPECT_EQ(pane->get_file_field()->text(), "");
    QStandardItemModel* model = pane->get_glm_model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0, 0)->text(), "demo.glm");
    ASSERT_GE(model->columnCount(), 3);
    for (int column = 1; column < model->columnCount(); ++column) {
        EXPECT_EQ(model->item(0, column)->text(), "compatible") << column;
    }

    // What the session carries is demo.glm byte for byte.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_TRUE(manager->get_session()->extract_glm_file(0, out.filePath("x.glm").toLocal8Bit().constData()));
    QFile a(out.filePath("x.glm")), b(QStringLiteral(DEMO_DIR "/demo.glm"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

// A programming file that fits no instance as it stands: Program Device says in the Messages
// pane which file and why, and the Instance Manager's status asks for one that holds the first
// instance the device lacks.
TEST_F(JtagWidgetExample, ProgrammingAFileThatDoesNotFitSaysWhyAndTheStatusAsksForOneThatDoes)
{
    WEND_TX_SESSION* session = manager->get_session();
    WEND_DATA_INSTANCE* demo_tap = session->get_instance_at(0)->get_data_instance();
    const uint32_t crc = session->get_trigger_at(0)->get_data_trigger()->get_crc_value(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // demo_tap compiled with another trigger, no other instance.
    const QString path = dir.filePath(QStringLiteral("other.glm"));
    // The node word is right and only the CRC is off by one, so the file does hold demo_tap but
    // with another trigger. That is what separates its wording from "does not hold it" for the
    // others.
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(path.toStdString()), "demo",
                                            {{JESP_CONTROL_NODES_SCAN::node_word(*demo_tap->get_node_info()), crc + 1}}));
    session->set_glm_file_name(path.toLocal8Bit().constData());
    pane->on_update(nullptr, 0x20000020);
    // The other fixture sets this in its chain file; here the default environment is in use, so
    // the delay is taken out by hand to let the bounded wait below suffice.
    JESP_ENVIRONMENT::set_delay_ms(0);
    pane->get_program_button()->click();
    for (int i = 0; i < 200 && pane->is_busy(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_FALSE(pane->is_busy());
    QApplication::processEvents();

    std::vector<std::string> errors;
    for (const MSG_RECORD& record : seam.get_posted()) {
        if (record.kind == MSG_KIND_ERROR) {
            errors.push_back(record.text);
        }
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The programming file " + suite_file_quote(path.toStdString(), "") +
                             " does not fit the analyzer instances: demo_tap: the file holds it with another trigger "
                             "set-up; flow_tap: the file does not hold it; adv_tap: the file does not hold it; "
                             "cpu_tap: the file does not hold it");
    auto* instances = frame->findChild<KARV_INSTANCE_WIDGET*>();
    ASSERT_NE(instances, nullptr);
    // 0x10 is the instance pane's address bit, as 0x20 is this pane's, and makes it work out its
    // status anew from the device.
    instances->on_update(nullptr, 0x10);
    // The device holds demo_tap (another trigger set-up is still demo_tap), not flow_tap.
    EXPECT_EQ(instances->get_status_field()->text(), "Program the device with a file that fits flow_tap");

    // demo.glm fits every instance: programming it says nothing and the device is ready.
    session->set_glm_file_name(DEMO_DIR "/demo.glm");
    pane->on_update(nullptr, 0x20000020);
    pane->get_program_button()->click();
    for (int i = 0; i < 200 && pane->is_busy(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    instances->on_update(nullptr, 0x10);
    EXPECT_EQ(instances->get_status_field()->text(), "Ready to acquire");
    size_t after = 0;
    for (const MSG_RECORD& record : seam.get_posted()) {
        after += record.kind == MSG_KIND_ERROR ? 1 : 0;
    }
    // The seam was not cleared, so the one error counted is the one from the first programming,
    // and the second added none.
    EXPECT_EQ(after, 1u);
}

// The programming file field and the list ">>" opens show their whole texts, at the default
// font and at 13 pt, in the window the example opens in.
TEST_F(JtagWidgetExample, TheFileFieldAndTheListShowTheirTextsAtEitherFont)
{
    for (int points : {0, 13}) {
        SCOPED_TRACE(points);
        // Made before open_example, because the window takes the application's font as it is
        // built. 0 stands for the default font.
        const KARV_APPLICATION_FONT font(points);
        open_example();
        frame->resize(1366, 768);
        frame->show();
        QApplication::processEvents();
        QLineEdit* field = pane->get_file_field();
        const QString path = QStringLiteral("examples/demo/demo.glm");
        EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(path)) << field->width();

        pane->get_glm_manager_button()->click();
        QApplication::processEvents();
        QTreeView* list = pane->get_glm_manager_view();
        QStandardItemModel* model = pane->get_glm_model();
        ASSERT_EQ(model->rowCount(), 1);
        int columns = 0;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString header = model->headerData(column, Qt::Horizontal).toString();
            const QString text = model->item(0, column)->text();
            // Only the name column shows an icon, so its text needs the icon's width and 8 pixels
            // more.
            const int icon = column == 0 ? list->iconSize().width() + 8 : 0;
            EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(header)) << header.toStdString();
            EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(text) + icon) << text.toStdString();
            columns += list->columnWidth(column);
        }
        // If the columns together fit the viewport, nothing has to be scrolled sideways.
        EXPECT_GE(list->viewport()->width(), columns);
        EXPECT_LE(list->visualRect(model->index(0, 0)).bottom(), list->viewport()->height());
        // Room for two rows is asked for although the example has one, so the list must not shrink
        // to its contents.
        EXPECT_GE(list->viewport()->height(), 2 * list->visualRect(model->index(0, 0)).height());
    }
}
}  // namespace
