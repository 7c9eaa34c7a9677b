// The frameless facade: the reserved session, the parameterisation, the forwarders,
// getters and toggles, the HDL of the advanced levels, saving, and the frame in a host.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QSplitter>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "support/karv_object_test_support.h"
#include "support/karv_test_support.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_operator_widget.h"
#include "core/karv_globals.h"
#include "core/karv_session_object.h"
#include "crum_advanced_trigger_nodes.h"
#include "pellow_test_seam.h"
#include "quorin.h"
#include "tcl/karv_wizard.h"
#include "view/karv_view.h"
#include "wend_data_manager.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// The name that both reserved_sessions and the TearDown loop look for in the repository. If it
// differed from the name create_session uses, the counts below would be 0 and sessions would be
// left open.
const char RESERVED[] = "pvn_reserved_hdl_session";

// The repository is one object shared by the whole process, so a session left open by one test is
// still there in the next. That is why TearDown closes what it finds.
WEND_DATA_MANAGER* repository()
{
    return WEND_DATA_MANAGER::get_data_repository_manager();
}

// Walks the whole repository and counts, because get_session_opened hands back a single session
// and could not show that a second one of the same name is open.
int reserved_sessions()
{
    int count = 0;
    for (int i = 0; i < repository()->get_num_sessions(); ++i) {
        count += WEND_DATA_MANAGER::is_same_name(repository()->get_session_at(i)->get_name(), RESERVED) ? 1 : 0;
    }
    return count;
}

// A file that cannot be opened gives a null string, not an error. A check that a text is not
// contained would then pass for a missing file too, so the tests pair it with a check for a text
// that must be there.
QString read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the event loop for a while, so that timers fire.
void wait_ms(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // processEvents may return at once when nothing is pending, so the loop keeps polling until
    // the time is up. The wait is therefore at least ms long and can run somewhat over.
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Fixture for a wizard with an ini file and output folder of its own. Tests call create_session,
// then the initialize_ methods, then create_document, since the initialize_ methods write the data
// objects that the document is then built over. TearDown empties the wizard while the folder and
// the seam still exist.
class Wizard : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        harw_create_manager();
        ASSERT_TRUE(dir.isValid());
        // The ini file does not exist yet, so settings start from their defaults whatever the
        // working directory holds. A test that needs a switch writes the file at this path.
        cfg_set_ini_file(path("morvane.ini").toStdString());
    }
    void TearDown() override
    {
        // The frame goes first because its canvas shows objects that belong to the document; the
        // document must not go away underneath it.
        wizard.destroy_frame();
        wizard.destroy_document();
        wizard.destroy_triggers();
        // A loop, not a single close, so that a test that failed with several reserved sessions
        // open does not spoil the count of the next one. It ends when the lookup gives null.
        while (WEND_DATA_SESSION* open = repository()->get_session_opened(RESERVED)) {
            repository()->close_session(open);
        }
        // The temporary folder is removed together with the fixture, so the setting must not go on
        // pointing into it.
        cfg_set_ini_file("morvane.ini");
        KARV_SETTINGS_TEST::TearDown();
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // A document over a new reserved session whose trigger has `levels` levels.
    void make_document(int levels = 1)
    {
        wizard.create_session();
        // The argument is the index of the last level, not a count: one level is asked for with 0,
        // three levels with 2.
        ASSERT_TRUE(wizard.initialize_trigger_level(levels - 1));
        wizard.create_document();
        // A failed ASSERT leaves this helper but not the test that called it, which then runs on
        // with a null manager.
        ASSERT_NE(wizard.get_tx_manager(), nullptr);
        ASSERT_NE(wizard.get_tx_manager()->get_trigger_object(), nullptr);
    }

    // The instance whose undo and redo the tests drive to see how many steps a call has recorded.
    WEND_TX_INSTANCE* instance() const { return wizard.get_tx_session()->get_instance_at(0, false); }
    KARV_TX_MANAGER* manager() const { return wizard.get_tx_manager(); }

    KARV_WIZARD wizard;
    QTemporaryDir dir;
    // Collects the posted messages and the internal errors apart from each other, so a test can
    // tell refused user input from a broken invariant.
    MSG_TEST_SEAM seam;
};

// ---- the reserved session ---------------------------------------------------------

TEST_F(Wizard, CreateSessionTwiceClosesTheFirstReservedSession)
{
    wizard.create_session();
    ASSERT_NE(wizard.get_data_session(), nullptr);
    EXPECT_EQ(reserved_sessions(), 1);
    ASSERT_EQ(wizard.get_data_session()->get_num_instances(), 1);
    // The wizard's getters are compared by pointer with the chain session, instance 0, signal set
    // 0, trigger 0. Equal values in some other object would not do.
    WEND_DATA_INSTANCE* instance = wizard.get_data_session()->get_instance_at(0);
    ASSERT_EQ(instance->get_num_signal_sets(), 1);
    EXPECT_EQ(wizard.get_data_signal_set(), instance->get_signal_set_at(0));
    EXPECT_EQ(wizard.get_data_trigger(), wizard.get_data_signal_set()->get_trigger_at(0));

    wizard.create_session();
    EXPECT_EQ(reserved_sessions(), 1);
    // A count of one would also hold if the wizard still pointed at the closed session, so the
    // open session must be the very one the wizard holds.
    EXPECT_EQ(repository()->get_session_opened(RESERVED), wizard.get_data_session());

    // Also with a document and a frame still over the first one (a second document replaces
    // the first, which would otherwise leak).
    wizard.create_document();
    wizard.create_document();
    wizard.set_advanced_trigger(0, true);
    // The host lives only as long as this test body and is gone before TearDown. The
    // create_session below has taken the frame off it by then.
    QWidget host;
    wizard.create_frame(&host);
    wizard.create_session();
    EXPECT_EQ(reserved_sessions(), 1);
    // A new session drops the old document and frame but builds neither anew; create_document has
    // to be called again.
    EXPECT_EQ(wizard.get_tx_manager(), nullptr);
    EXPECT_EQ(host.layout(), nullptr);
}

// ---- the parameterisation ---------------------------------------------------------

TEST_F(Wizard, InitializeWritesTheDataObjects)
{
    // There is no create_document here: the initialize_ methods write straight into the data
    // objects, which are read back without a document.
    wizard.create_session();
    WEND_DATA_SIGNAL_SET* set = wizard.get_data_signal_set();
    WEND_DATA_TRIGGER* trigger = wizard.get_data_trigger();

    // The texts match in any letter case ("AUTO" gives 0, "Kesto" gives 1). An empty text gives 1,
    // while an unknown one such as "nothing" falls back to 0 and is still answered with true.
    const struct {
        const char* text;
        int code;
    } ram[] = {{"auto", 0}, {"", 1}, {"quillo", 2}, {"AUTO", 0}, {"hulko", 3}, {"Kesto", 1}, {"nothing", 0}};
    for (const auto& r : ram) {
        // Setting 3 first keeps a row that expects 0, 1 or 2 from passing on the value the row
        // before it left behind.
        set->set_quennel_ram_type(3);
        EXPECT_TRUE(wizard.initialize_ram_type(QString::fromLatin1(r.text)));
        EXPECT_EQ(set->get_quennel_ram_type(), r.code) << r.text;
    }

    // The segment size also drives the trigger type: 8 switches it to 1, and 0 switches it back to
    // 0.
    EXPECT_TRUE(wizard.initialize_segment_size(8));
    EXPECT_EQ(trigger->get_segment_size(), 8);
    EXPECT_EQ(trigger->get_trigger_type(), 1);
    EXPECT_TRUE(wizard.initialize_segment_size(0));
    EXPECT_EQ(trigger->get_trigger_type(), 0);

    EXPECT_TRUE(wizard.initialize_storage_qualifier_type("OFF"));
    EXPECT_EQ(trigger->get_storage_qualifier_type(), 0);
    EXPECT_TRUE(wizard.initialize_storage_qualifier_type("PORT"));
    EXPECT_EQ(trigger->get_storage_qualifier_type(), 5);
    // Unlike the RAM type, this text is matched exactly. "ON" and "off" are refused, and the 5
    // written for "PORT" stays.
    EXPECT_FALSE(wizard.initialize_storage_qualifier_type("ON"));
    EXPECT_FALSE(wizard.initialize_storage_qualifier_type("off"));
    EXPECT_EQ(trigger->get_storage_qualifier_type(), 5);

    EXPECT_TRUE(wizard.initialize_sample_depth(4096));
    EXPECT_EQ(set->get_sample_depth(), 4096);
    EXPECT_TRUE(wizard.initialize_record_data_discontinuities(true));
    EXPECT_TRUE(trigger->is_storage_qualifier_gap_record());
    EXPECT_TRUE(wizard.initialize_trigger_in(true));
    EXPECT_TRUE(set->is_trigger_in_enabled());
    EXPECT_TRUE(wizard.initialize_trigger_out(true));
    EXPECT_TRUE(set->is_trigger_out_enabled());
    EXPECT_TRUE(wizard.initialize_data_nodes_allocated(7));
    EXPECT_EQ(set->get_forgemill_data_node_size(), 7);

    // Allocating trigger nodes does more than store the number. It fills the node lists of both
    // the signal set and the trigger with named entries, here acq_trigger_in[0] to
    // acq_trigger_in[2].
    EXPECT_TRUE(wizard.initialize_trigger_nodes_allocated(3));
    EXPECT_EQ(set->get_forgemill_trigger_node_size(), 3);
    for (const WEND_DATA_NODE_LIST* list : {&set->get_nodes(), &trigger->get_nodes()}) {
        ASSERT_EQ(list->size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list->at(i).name, "acq_trigger_in[" + std::to_string(i) + "]");
            EXPECT_EQ(list->at(i).capture_type, WEND_CTYPE_DATA_AND_TRIGGER);
            EXPECT_EQ(list->at(i).tap_mode, WEND_TAP_PRE_SYNTHESIS);
        }
    }
}

// Covers the upper limit on levels and the texts that are accepted but leave a level without an
// expression.
TEST_F(Wizard, LevelsStopAtTenAndNoneLeavesALevelWithoutExpression)
{
    wizard.create_session();
    WEND_DATA_TRIGGER* trigger = wizard.get_data_trigger();
    EXPECT_TRUE(wizard.initialize_trigger_level(2));
    EXPECT_EQ(trigger->get_trigger_level_count(), 3);
    // Index 12 asks for thirteen levels. The answer is false, yet levels are added up to the
    // limit, so false does not mean that nothing has changed.
    EXPECT_FALSE(wizard.initialize_trigger_level(12));  // the trigger takes ten
    EXPECT_EQ(trigger->get_trigger_level_count(), WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS);

    // Both "NONE" and an empty text are accepted as no expression, while index 10 is refused
    // because ten levels end at index 9.
    EXPECT_TRUE(wizard.initialize_advanced_trigger_expression(0, "NONE"));
    EXPECT_TRUE(wizard.initialize_advanced_trigger_expression(1, "'top|a'"));
    EXPECT_TRUE(wizard.initialize_advanced_trigger_expression(2, ""));
    EXPECT_FALSE(wizard.initialize_advanced_trigger_expression(10, "'a'"));
    EXPECT_TRUE(trigger->is_trigger_level_basic_condition(0));
    EXPECT_EQ(trigger->get_trigger_level_type(1), WEND_LTYPE_ADVANCED);

    wizard.create_document();
    // The stale text shows that a level without an expression clears the output as well as
    // answering false, so a caller cannot mistake an old text for the level's own.
    QString text = QStringLiteral("stale");
    EXPECT_FALSE(wizard.get_trigger_expression(0, &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(wizard.get_trigger_expression(1, &text));
    EXPECT_EQ(text, "'top|a'");
    EXPECT_FALSE(wizard.get_trigger_expression(2, &text));
}

// ---- forwarders, getters and toggles ------------------------------------------------

TEST_F(Wizard, ForwardersReachTheManagerInsideTheBracketAsOneStep)
{
    make_document();
    // All changes up to end_action become one undo step. Without the bracket the single undo below
    // would not bring the node count from 3 back to 0.
    wizard.begin_action();
    EXPECT_TRUE(wizard.insert_node("top|a"));
    EXPECT_TRUE(wizard.insert_node("top|b"));
    EXPECT_FALSE(wizard.insert_node("top|a"));  // no duplicates
    // Grouping puts a new parent row in front of its members. The count goes from 2 to 3, the
    // group is row 0 and top|a moves to row 1, which is why row 1 is read below.
    EXPECT_TRUE(wizard.group_node(0, 1));
    wizard.create_mnemonic_table(0, "states", {"IDLE", "RUN"}, {"00", "01"});
    wizard.end_action();

    WEND_TX_TRIGGER* trigger = manager()->get_trigger_object();
    ASSERT_EQ(trigger->get_node_count(), 3);
    EXPECT_EQ(trigger->get_node_signal_type(1), WEND_STYPE_INPUT);
    EXPECT_EQ(trigger->get_node_tap_mode(1), WEND_TAP_PRE_SYNTHESIS);
    EXPECT_TRUE(trigger->has_children(0));
    QString table;
    EXPECT_TRUE(manager()->get_node_mnemonics_table_name(0, &table));
    EXPECT_EQ(table, "states");

    ASSERT_TRUE(instance()->undo());
    EXPECT_EQ(trigger->get_node_count(), 0);
    ASSERT_TRUE(instance()->redo());
    EXPECT_EQ(trigger->get_node_count(), 3);

    // Post-fitting names as one group, and the settings through their texts.
    wizard.begin_action();
    // The returned row is that of the group itself, and its members follow it, so row + 1 is
    // top|s0.
    const int row = wizard.insert_nodes("fsm", {"top|s0", "top|s1"}, 1, true);
    wizard.end_action();
    ASSERT_GE(row, 0);
    EXPECT_EQ(trigger->get_node_tap_mode(row + 1), WEND_TAP_POST_FITTING);

    // The text counts in units of 1024: "2 K" is 2 * 1024 = 2048. The getter with an int result
    // gives the number, the one with a QString gives the text back.
    EXPECT_TRUE(wizard.set_sample_depth("2 K"));
    EXPECT_EQ(wizard.get_sample_depth(), 2048);
    QString text;
    EXPECT_TRUE(wizard.get_sample_depth(&text));
    EXPECT_EQ(text, "2 K");
    EXPECT_TRUE(wizard.set_data_nodes_allocated("12"));
    EXPECT_EQ(wizard.get_data_nodes_allocated(), 12);
    EXPECT_TRUE(wizard.get_data_nodes_allocated(&text));
    EXPECT_EQ(text, "12");
    // The int overload is read back from the manager and accepts 3 although the document has a
    // single level. The text overload in the next test sets the value that get_trigger_level
    // reports, and there 0 and 11 are refused.
    EXPECT_TRUE(wizard.set_trigger_level(3));
    EXPECT_EQ(manager()->get_trigger_level(), 3);
    EXPECT_TRUE(wizard.set_advanced_trigger(0, true));
    EXPECT_TRUE(wizard.is_advanced_trigger(0));
    EXPECT_TRUE(wizard.set_advanced_trigger(0, false));
    EXPECT_FALSE(wizard.is_advanced_trigger(0));
}

// A text setter refuses a text its setting does not offer, answering false and changing
// nothing; an offered text is set.
TEST_F(Wizard, TextSettersRefuseATextTheirListDoesNotOffer)
{
    make_document();
    ASSERT_TRUE(wizard.set_sample_depth("2 K"));
    // The segment texts depend on the depth set before: 4 segments of 512 samples make 2048, which
    // is "2 K". The text must match in full, including the two spaces.
    ASSERT_TRUE(wizard.set_number_of_segments("4  512 sample segments"));
    ASSERT_TRUE(wizard.set_ram_type(KARV_RAM_TYPE_NAMES[2]));
    ASSERT_TRUE(wizard.set_storage_qualifier_type("Transitional"));
    ASSERT_TRUE(wizard.set_trigger_level(QStringLiteral("3")));
    // Reads all five settings at once, so a refused setter is caught even if it leaves its own
    // setting alone and disturbs another.
    auto settings = [&] {
        QString depth, ram, levels, storage;
        EXPECT_TRUE(wizard.get_sample_depth(&depth));
        const QString segments = QString::number(wizard.get_segment_size());
        EXPECT_TRUE(wizard.get_ram_type(&ram));
        EXPECT_TRUE(wizard.get_trigger_level(&levels));
        EXPECT_TRUE(manager()->get_storage_qualifier_type(&storage, -1));
        return QStringList{depth, segments, ram, levels, storage};
    };
    const QStringList before = settings();
    EXPECT_EQ(before, (QStringList{"2 K", "512", KARV_RAM_TYPE_NAMES[2], "3", "Transitional"}));
    EXPECT_EQ(wizard.get_sample_depth(), 2048);

    // std::function gives the different lambdas one type, so they can sit in a table and run one
    // after the other from the loop.
    struct CASE {
        const char* what;
        std::function<bool()> set;
    };
    // Several of these look nearly right: "100" is a number but not an offered depth, "2k" lacks
    // the space and the capital, and 4 segments of 16 make 64 samples, not the current 2048.
    const CASE refused[] = {
        {"depth bogus", [&] { return wizard.set_sample_depth("bogus"); }},
        {"depth 100", [&] { return wizard.set_sample_depth("100"); }},
        {"depth 2k", [&] { return wizard.set_sample_depth("2k"); }},
        {"segments bogus", [&] { return wizard.set_number_of_segments("bogus"); }},
        {"segments of another depth", [&] { return wizard.set_number_of_segments("4  16 sample segments"); }},
        {"ram bogus", [&] { return wizard.set_ram_type("bogus"); }},
        {"ram in other case", [&] { return wizard.set_ram_type(KARV_RAM_TYPE_NAMES[1].toLower()); }},
        {"storage bogus", [&] { return wizard.set_storage_qualifier_type("bogus"); }},
        {"levels 0", [&] { return wizard.set_trigger_level(QStringLiteral("0")); }},
        {"levels 11", [&] { return wizard.set_trigger_level(QStringLiteral("11")); }},
        {"levels bogus", [&] { return wizard.set_trigger_level(QStringLiteral("bogus")); }},
    };
    for (const CASE& c : refused) {
        EXPECT_FALSE(c.set()) << c.what;
        EXPECT_EQ(settings(), before) << c.what;
    }
    EXPECT_EQ(wizard.get_sample_depth(), 2048);

    // The depth goes first again, because the next segment text belongs to it: 1024 segments of
    // 128 samples make 131072, which is 128 * 1024.
    EXPECT_TRUE(wizard.set_sample_depth("128 K"));
    EXPECT_EQ(wizard.get_sample_depth(), 128 * 1024);
    EXPECT_TRUE(wizard.set_number_of_segments("1 K  128 sample segments"));
    EXPECT_EQ(wizard.get_segment_size(), 128);
    EXPECT_TRUE(wizard.set_trigger_level(QStringLiteral("10")));
    EXPECT_EQ(settings()[3], QStringLiteral("10"));
}

// No session or document exists in this test. Each call must cope with that, and the way it
// reports the lack differs from getter to getter.
TEST_F(Wizard, GettersAnswerTheirDefaultsWithoutADocument)
{
    EXPECT_EQ(wizard.get_sample_depth(), 0);
    EXPECT_EQ(wizard.get_data_nodes_allocated(), 0);
    EXPECT_EQ(wizard.get_trigger_nodes_allocated(), 0);
    QString text = QStringLiteral("x");
    EXPECT_TRUE(wizard.get_data_nodes_allocated(&text));
    EXPECT_EQ(text, "0");
    text = QStringLiteral("x");
    EXPECT_TRUE(wizard.get_trigger_nodes_allocated(&text));
    EXPECT_EQ(text, "0");
    // The level getter answers false and also overwrites the 5 with 0, so the output is defined
    // even on failure.
    int levels = 5;
    EXPECT_FALSE(wizard.get_trigger_level(&levels));
    EXPECT_EQ(levels, 0);
    text = QStringLiteral("x");
    // The RAM type getter answers true but leaves the text as it was; a caller must set its own
    // default before asking.
    EXPECT_TRUE(wizard.get_ram_type(&text));
    EXPECT_EQ(text, "x");
    // The list is replaced, not appended to, so "old" must be gone.
    QStringList names{"old"};
    wizard.get_all_ram_types(&names);
    EXPECT_EQ(names, QStringList(std::begin(KARV_RAM_TYPE_NAMES), std::end(KARV_RAM_TYPE_NAMES)));
    EXPECT_FALSE(wizard.is_advanced_trigger_used());
    // Level -1 asks about all levels together. With no document there is no advanced level that
    // could be incomplete, so the answer is true.
    EXPECT_TRUE(wizard.is_advanced_trigger_complete(-1));
    EXPECT_FALSE(wizard.is_record_data_discontinuities_enabled());
    EXPECT_FALSE(wizard.is_segmented_acquisition_enabled());
    EXPECT_FALSE(wizard.is_trigger_in_enabled());
    EXPECT_FALSE(wizard.is_trigger_out_enabled());
    // Levels 0 and 9 are the ends of the range; -1, 10 and 1000 lie outside it and must give the
    // same defaults and not an out-of-range access.
    for (int level : {-1, 0, 9, 10, 1000}) {
        EXPECT_EQ(wizard.get_delay(level), 0) << level;
        EXPECT_EQ(wizard.get_root(level), nullptr) << level;
    }
    EXPECT_TRUE(wizard.toggle_trigger_in());
    EXPECT_TRUE(wizard.toggle_segmented_acquisition());
}

// Sets each value through its initialize_ method and reads it back through the document's getters.
// Index 3 for the levels comes back as a count of 4.
TEST_F(Wizard, GettersReadInstanceZero)
{
    wizard.create_session();
    wizard.initialize_sample_depth(512);
    wizard.initialize_ram_type("Sivra");
    wizard.initialize_segment_size(64);
    wizard.initialize_storage_qualifier_type("PORT");
    wizard.initialize_data_nodes_allocated(9);
    wizard.initialize_trigger_nodes_allocated(2);
    wizard.initialize_trigger_level(3);
    wizard.create_document();

    EXPECT_EQ(wizard.get_sample_depth(), 512);
    EXPECT_EQ(wizard.get_data_nodes_allocated(), 9);
    EXPECT_EQ(wizard.get_trigger_nodes_allocated(), 2);
    QString text;
    EXPECT_TRUE(wizard.get_trigger_nodes_allocated(&text));
    EXPECT_EQ(text, "2");
    int levels = 0;
    EXPECT_TRUE(wizard.get_trigger_level(&levels));
    EXPECT_EQ(levels, 4);
    EXPECT_EQ(wizard.get_segment_size(), 64);
    EXPECT_TRUE(wizard.get_ram_type(&text));
    EXPECT_EQ(text, KARV_RAM_TYPE_NAMES[2]);
    EXPECT_TRUE(wizard.is_port_storage_qualifier_type());
    EXPECT_EQ(wizard.get_pipeline_latency(0), 1);  // a basic level
}

TEST_F(Wizard, EachToggleWritesTheNegationAsOneUndoableStep)
{
    make_document();
    // Each row pairs a toggle with the getter that shows its effect, so one loop can check all
    // four in the same way.
    const struct {
        const char* name;
        std::function<bool()> toggle;
        std::function<bool()> state;
    } toggles[] = {
        {"record", [&] { return wizard.toggle_record_data_discontinuities(); },
         [&] { return wizard.is_record_data_discontinuities_enabled(); }},
        {"segmented", [&] { return wizard.toggle_segmented_acquisition(); },
         [&] { return wizard.is_segmented_acquisition_enabled(); }},
        {"trigger in", [&] { return wizard.toggle_trigger_in(); }, [&] { return wizard.is_trigger_in_enabled(); }},
        {"trigger out", [&] { return wizard.toggle_trigger_out(); }, [&] { return wizard.is_trigger_out_enabled(); }},
    };
    for (const auto& t : toggles) {
        EXPECT_FALSE(t.state()) << t.name;
        EXPECT_TRUE(t.toggle()) << t.name;
        EXPECT_TRUE(t.state()) << t.name;
        EXPECT_TRUE(t.toggle()) << t.name;
        EXPECT_FALSE(t.state()) << t.name;
        // The two toggles took the state from false to true to false. The first undo must stop at
        // true; if both had landed in one step, it would go straight back to false.
        ASSERT_TRUE(instance()->undo()) << t.name;
        EXPECT_TRUE(t.state()) << t.name;
        ASSERT_TRUE(instance()->undo()) << t.name;
        EXPECT_FALSE(t.state()) << t.name;
    }

    // Without a current trigger or signal set nothing is written, and the answer is true.
    manager()->set_instance(-1);
    for (const auto& t : toggles) {
        EXPECT_TRUE(t.toggle()) << t.name;
    }
    // The state can be read again only with instance 0 selected, and it must still be false, which
    // shows that the toggles made in between wrote nothing.
    manager()->set_instance(0);
    for (const auto& t : toggles) {
        EXPECT_FALSE(t.state()) << t.name;
    }
}

// ---- saving ----------------------------------------------------------------------

TEST_F(Wizard, SavedDocumentReopensWithTheSameSettings)
{
    wizard.create_session();
    wizard.initialize_sample_depth(2048);
    wizard.initialize_ram_type("gropo");
    wizard.initialize_segment_size(16);
    wizard.initialize_storage_qualifier_type("PORT");
    wizard.initialize_record_data_discontinuities(true);
    wizard.initialize_trigger_in(true);
    wizard.initialize_data_nodes_allocated(5);
    wizard.initialize_trigger_nodes_allocated(2);
    wizard.initialize_trigger_level(1);
    // The expression names the two nodes that initialize_trigger_nodes_allocated(2) has just
    // created, and level 1 exists because index 1 asked for two levels.
    wizard.initialize_advanced_trigger_expression(1, "and('acq_trigger_in[0]','acq_trigger_in[1]')");
    wizard.create_document();
    // Kept in a variable because constData points into the byte array, and the same path is used
    // for saving and again for opening.
    const QByteArray file = path("wizard.lmq").toLocal8Bit();
    ASSERT_TRUE(wizard.save_document(file.constData()));
    // The wizard's document is gone before the file is opened, so the values checked below have to
    // come from the file.
    wizard.destroy_document();

    WEND_TX_SESSION reopened(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(file.constData())) << reopened.get_last_error();
    WEND_TX_SIGNAL_SET* set = reopened.get_signal_set_at(0);
    WEND_TX_TRIGGER* trigger = reopened.get_trigger_at(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->get_sample_depth(), 2048);
    EXPECT_EQ(set->get_ram_type(), 3);
    EXPECT_EQ(set->get_forgemill_data_nodes_allocated(), 5);
    EXPECT_EQ(set->get_forgemill_trigger_nodes_allocated(), 2);
    EXPECT_TRUE(set->get_data_signal_set()->is_trigger_in_enabled());
    // Trigger out was not initialised above. Checking that it is off shows that reading does not
    // switch on both directions together.
    EXPECT_FALSE(set->get_data_signal_set()->is_trigger_out_enabled());
    EXPECT_EQ(trigger->get_segment_size(), 16);
    EXPECT_EQ(trigger->get_data_trigger()->get_storage_qualifier_type(), 5);
    EXPECT_TRUE(trigger->get_data_trigger()->is_storage_qualifier_gap_record());
    EXPECT_EQ(trigger->get_trigger_level_count(), 2);
    EXPECT_STREQ(trigger->get_data_trigger()->get_advanced_trigger_expression(1),
                 "and('acq_trigger_in[0]','acq_trigger_in[1]')");
    ASSERT_EQ(trigger->get_node_count(), 2);
    EXPECT_STREQ(trigger->get_node_name(1), "acq_trigger_in[1]");
    reopened.close_session();
}

// ---- the HDL of the advanced levels -----------------------------------------------

class WizardTriggers : public Wizard {
protected:
    // Gives the message texts in posting order. Tests compare the whole list, so one message too
    // many fails as surely as a wrong one.
    std::vector<std::string> posted_texts() const
    {
        std::vector<std::string> texts;
        for (const MSG_RECORD& record : seam.get_posted()) {
            texts.push_back(record.text);
        }
        return texts;
    }
    // Levels 0 and 1 advanced with expressions, level 2 basic.
    void make_levels()
    {
        wizard.create_session();
        wizard.initialize_trigger_level(2);
        wizard.initialize_advanced_trigger_expression(0, "and('top|a','top|b')");
        // This level ends up with a pipeline latency of 2 and level 0 with 0, which gives the
        // coordination of delays something to even out.
        wizard.initialize_advanced_trigger_expression(1, "('c':(compare({'top|c','top|d'},==,2,cc,uc)))#2");
        wizard.create_document();
    }
};

// File and module names count levels from 1, while the wizard's methods count from 0:
// trig_level_2.v belongs to level 1. Level 2 is basic, so no trig_level_3.v may appear.
TEST_F(WizardTriggers, WritesOneModulePerAdvancedLevelWithCoordinatedDelays)
{
    make_levels();
    ASSERT_TRUE(wizard.create_triggers("trig", dir.path()));
    EXPECT_TRUE(seam.get_internal_errors().empty());

    const QString first = read_all(path("trig_level_1.v"));
    const QString second = read_all(path("trig_level_2.v"));
    EXPECT_FALSE(QFileInfo::exists(path("trig_level_3.v")));
    EXPECT_TRUE(first.contains("module trig_level_1 #(")) << first.toStdString();
    // A name with a bar is no plain Verilog identifier, so it is written in escaped form. Such a
    // name starts with a backslash and ends at white space, so the space before the comma is part
    // of the syntax.
    EXPECT_TRUE(first.contains("input wire \\top|a ,"));
    EXPECT_TRUE(first.contains("input wire \\top|b ,"));
    EXPECT_FALSE(first.contains("top|c"));
    EXPECT_TRUE(first.contains("parameter PIPELINE_LATENCY = 0"));
    EXPECT_TRUE(second.contains("module trig_level_2 #(")) << second.toStdString();
    EXPECT_TRUE(second.contains("input wire \\top|c ,"));
    EXPECT_TRUE(second.contains("input wire \\top|d ,"));
    EXPECT_TRUE(second.contains("parameter PIPELINE_LATENCY = 2"));

    EXPECT_NE(wizard.get_root(0), nullptr);
    EXPECT_NE(wizard.get_root(1), nullptr);
    EXPECT_EQ(wizard.get_root(2), nullptr);
    // The faster level waits for the slowest advanced one: with latencies 0 and 2, level 0 gets a
    // delay of 2 - 0 = 2 and level 1 gets 2 - 2 = 0. The basic level reports a latency of 1 but
    // gets no delay.
    EXPECT_EQ(wizard.get_delay(0), 2);
    EXPECT_EQ(wizard.get_delay(1), 0);
    EXPECT_EQ(wizard.get_delay(2), 0);
    EXPECT_EQ(wizard.get_pipeline_latency(1), 2);
    EXPECT_EQ(wizard.get_pipeline_latency(2), 1);
    EXPECT_TRUE(wizard.is_advanced_trigger_used());

    wizard.destroy_triggers();
    // The levels in the document are still advanced here. The answer follows what create_triggers
    // built, not the document, so it turns false once that is destroyed.
    EXPECT_FALSE(wizard.is_advanced_trigger_used());
    EXPECT_EQ(wizard.get_root(0), nullptr);
    EXPECT_EQ(wizard.get_delay(0), 0);
}

TEST_F(WizardTriggers, TheEncryptionSwitchIsReadAndTheTextStaysPlain)
{
    make_levels();
    ASSERT_TRUE(wizard.create_triggers("asked", dir.path()));
    // The ini file is not there yet, so encryption counts as asked for, and the module says in its
    // own text that it was not applied.
    EXPECT_TRUE(read_all(path("asked_level_1.v")).contains("encryption that was asked for is not applied"));

    QFile ini(path("morvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("pvn_disable_verilog_encryption = on\n");
    // Closing flushes the line to disk before the next call reads it. That call must see the new
    // value although create_triggers has already run once in this test.
    ini.close();
    // A different module name gives a different file, so the text checked below cannot be left
    // over from the first run.
    ASSERT_TRUE(wizard.create_triggers("plain", dir.path()));
    const QString text = read_all(path("plain_level_1.v"));
    EXPECT_TRUE(text.contains("plain text"));
    EXPECT_FALSE(text.contains("asked for"));
}

TEST_F(WizardTriggers, AModuleNameThatWouldLeaveTheFolderIsRefused)
{
    make_levels();
    // The target is a folder inside the temporary one, so a file that escaped with "../" would
    // land where the test can look for it.
    QDir(dir.path()).mkdir("out");
    EXPECT_FALSE(wizard.create_triggers("../escape", path("out")));
    // The user's input, not a broken invariant: the writer's own reason is posted.
    EXPECT_TRUE(seam.get_internal_errors().empty());
    // The name is checked with the level suffix already attached. Both advanced levels would be
    // refused for the same reason, but a single message is expected, so the run ends at the first.
    EXPECT_EQ(posted_texts(), std::vector<std::string>{"Cannot create the HDL of trigger level 1: the module name "
                                                       "'../escape_level_1' is no plain Verilog identifier (a letter "
                                                       "or '_', then letters, digits or '_')"});
    EXPECT_FALSE(QFileInfo::exists(path("escape_level_1.v")));
    EXPECT_TRUE(QDir(path("out")).isEmpty());
}

// A module name or a folder far longer than any may be (U+1D11E first): the writer's refusal
// names it short, as every refusal quotes a value, and nothing is written.
TEST_F(WizardTriggers, ANameOrFolderOfAMillionCharactersIsNamedShortAndNothingIsWritten)
{
    make_levels();
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // U+1D11E takes four bytes in UTF-8 and two units in a QString. With the 1048575 letters after
    // it, that makes 1048576 characters but 1048579 bytes, so counting bytes, units or characters
    // gives different lengths.
    const std::string big = "\xF0\x9D\x84\x9E" + std::string((1 << 20) - 1, 'x');
    const std::string folder = locked.toStdString() + "/" + big;
    const struct {
        std::string name;
        std::string folder;
        std::string told;
    } cases[] = {
        {big, dir.path().toStdString(),
         "Cannot create the HDL of trigger level 1: the module name " + suite_refusal_quote(big + "_level_1", "'") +
             " is no plain Verilog identifier (a letter or '_', then letters, digits or '_')"},
        {"trig", folder,
         "Cannot create the HDL of trigger level 1: the folder " + suite_file_quote(folder, "'") +
             " does not exist"},
    };
    // Taken after the locked folder was made and with hidden entries included, so a temporary file
    // left behind by a refused write would show up as a difference.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.substr(0, 80));
        // Drops the messages of the case before, as the list is compared as a whole with a single
        // expected text.
        seam.clear();
        EXPECT_FALSE(wizard.create_triggers(QString::fromStdString(c.name), QString::fromStdString(c.folder)));
        EXPECT_TRUE(seam.get_internal_errors().empty());
        EXPECT_EQ(posted_texts(), std::vector<std::string>{c.told});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(locked).isEmpty());
    }
}

TEST_F(WizardTriggers, AFileTheUserMayNotChangeIsKeptAndTheWriterSaysWhy)
{
    make_levels();
    const QString kept = path("trig_level_2.v");
    {
        // The inner block ends the life of the file object, which closes it and writes the content
        // out before the permissions change.
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    // Mode 444, refused to root as well.
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(wizard.create_triggers("trig", dir.path()));
    EXPECT_TRUE(seam.get_internal_errors().empty());
    EXPECT_EQ(posted_texts(), std::vector<std::string>{"Cannot create the HDL of trigger level 2: cannot write " +
                                                       suite_file_quote(kept.toStdString(), "'") + ": " +
                                                       std::strerror(EACCES)});
    EXPECT_EQ(read_all(kept), QStringLiteral("kept\n"));
    // Level 1 was written before level 2 failed, and its file stays. A false answer does not mean
    // that the folder is untouched.
    EXPECT_TRUE(QFileInfo::exists(path("trig_level_1.v")));
}

TEST_F(WizardTriggers, ABasicLevelTreeAndALevelWithoutTreeWriteNothing)
{
    wizard.create_session();
    wizard.initialize_trigger_level(1);
    wizard.get_data_trigger()->set_trigger_level_cond_expr_type(1, false);  // advanced, no expression
    wizard.create_document();
    // Having nothing to write is no failure: level 0 is basic and level 1 has no tree, so the
    // answer is true with no file. Level 1 still counts as an advanced level in use.
    ASSERT_TRUE(wizard.create_triggers("t", dir.path()));
    EXPECT_TRUE(wizard.is_advanced_trigger_used());
    EXPECT_EQ(wizard.get_root(1), nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.v"}, QDir::Files).isEmpty());
}

// ---- completeness of the advanced levels --------------------------------------------

TEST_F(Wizard, CompleteWhenEveryAdvancedLevelsObjectsGiveAnEquation)
{
    make_document(3);
    wizard.begin_action();
    ASSERT_TRUE(wizard.insert_node("top|a"));
    wizard.end_action();
    wizard.set_advanced_trigger(0, true);
    wizard.set_advanced_trigger(1, true);
    WEND_TX_TRIGGER* trigger = manager()->get_trigger_object();
    // The casts are not checked at run time; the ASSERTs below catch a null pointer but not an
    // object of another type.
    auto* good = static_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(0));
    auto* bad = static_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(1));
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    // Both levels get the same shape, a Result with one node under it. They differ only in the
    // name: top|a was inserted as a node above, top|untapped was not, so the second level gives no
    // equation.
    make_node(*good, make_object(*good, nullptr, KARV_TYPE_RESULT), "top|a");
    make_node(*bad, make_object(*bad, nullptr, KARV_TYPE_RESULT), "top|untapped");

    EXPECT_TRUE(wizard.is_advanced_trigger_complete(0));
    EXPECT_FALSE(wizard.is_advanced_trigger_complete(1));
    EXPECT_TRUE(wizard.is_advanced_trigger_complete(2));  // basic
    EXPECT_FALSE(wizard.is_advanced_trigger_complete(-1));
    // Making the level basic takes it out of the question although its objects are unfinished, so
    // the answer for all levels turns true.
    wizard.set_advanced_trigger(1, false);
    EXPECT_TRUE(wizard.is_advanced_trigger_complete(-1));
}

// ---- the frame in a host widget ---------------------------------------------------

class WizardFrame : public Wizard {
protected:
    // Leaves one advanced level selected as the current one, since the canvas loads the current
    // advanced level when a frame is built.
    void SetUp() override
    {
        Wizard::SetUp();
        make_document();
        wizard.set_advanced_trigger(0, true);
        wizard.set_trigger_level(0);
    }
    // Looks at direct children only, as the nested left splitter is a QSplitter too. It gives null
    // unless there is exactly one, so a second frame built by mistake also shows.
    QSplitter* splitter() const
    {
        const auto direct = host.findChildren<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
        return direct.size() == 1 ? direct.first() : nullptr;
    }
    QSplitter* left_splitter() const
    {
        QSplitter* outer = splitter();
        return outer ? qobject_cast<QSplitter*>(outer->widget(0)) : nullptr;
    }
    KARV_OBJECT_WIDGET* canvas() const { return host.findChild<KARV_OBJECT_WIDGET*>(); }

    // Destroyed before the wizard, which belongs to the base class. TearDown runs earlier still
    // and takes the frame off, so the wizard does not keep widgets of a dead host.
    QWidget host;
};

TEST_F(WizardFrame, CreateFrameBuildsViewLibraryAndLoadedCanvasOnce)
{
    wizard.create_frame(&host);
    ASSERT_NE(qobject_cast<QStackedLayout*>(host.layout()), nullptr);
    ASSERT_NE(splitter(), nullptr);
    EXPECT_EQ(splitter()->orientation(), Qt::Horizontal);
    ASSERT_EQ(splitter()->count(), 2);
    ASSERT_NE(left_splitter(), nullptr);
    EXPECT_EQ(left_splitter()->orientation(), Qt::Vertical);
    ASSERT_EQ(left_splitter()->count(), 2);
    EXPECT_NE(qobject_cast<KARV_OPERATOR_WIDGET*>(left_splitter()->widget(1)), nullptr);

    // View and canvas sit in sunken panels.
    auto* view_frame = qobject_cast<QFrame*>(left_splitter()->widget(0));
    auto* canvas_frame = qobject_cast<QFrame*>(splitter()->widget(1));
    ASSERT_NE(view_frame, nullptr);
    ASSERT_NE(canvas_frame, nullptr);
    // In Qt the frame style is the shape and the shadow combined: Panel is 2 and Sunken is 48,
    // which makes 50.
    EXPECT_EQ(view_frame->frameStyle(), 50);
    EXPECT_EQ(canvas_frame->frameStyle(), 50);
    EXPECT_NE(view_frame->findChild<KARV_VIEW*>(), nullptr);
    ASSERT_NE(canvas_frame->findChild<KARV_OBJECT_WIDGET*>(), nullptr);

    // The canvas loaded the current advanced level (and gave it its Result).
    KARV_OBJECT_WIDGET* loaded = canvas();
    EXPECT_EQ(loaded->get_level_root(), manager()->get_advanced_trigger_root());
    ASSERT_NE(loaded->get_objects(), nullptr);
    EXPECT_GE(karv_find_object_index_by_type(loaded->get_objects(), KARV_TYPE_RESULT), 0);

    // A second call on the same host must build nothing. The counts rule out duplicates, and the
    // pointer check rules out a canvas that was quietly replaced.
    wizard.create_frame(&host);
    EXPECT_EQ(host.findChildren<KARV_VIEW*>().size(), 1);
    EXPECT_EQ(host.findChildren<KARV_OPERATOR_WIDGET*>().size(), 1);
    EXPECT_EQ(host.findChildren<KARV_OBJECT_WIDGET*>().size(), 1);
    EXPECT_EQ(canvas(), loaded);
}

TEST_F(WizardFrame, ResizeFrameGivesTheLibraryColumn211PixelsAndArrangesLater)
{
    wizard.create_frame(&host);
    // The splitter's handle takes part of the width. Adding it leaves exactly 1000 pixels for the
    // two panes, so the expected split is 211 and 1000 - 211 = 789.
    host.resize(1000 + splitter()->handleWidth(), 600);
    host.show();
    // The splitter has real sizes only after the host is shown and its layout events have run.
    QApplication::processEvents();
    const QList<int> before = splitter()->sizes();
    ASSERT_EQ(before.size(), 2);
    ASSERT_EQ(before[0] + before[1], 1000);
    // Starts the left column clearly uneven, so that the even halves checked later must come from
    // resize_frame.
    left_splitter()->setSizes({100, 400});
    // The number of snapshots serves as the sign of an arrangement: arranging the canvas adds one.
    const int snapshots = canvas()->get_snapshots()->size();

    wizard.resize_frame();
    EXPECT_EQ(splitter()->sizes(), (QList<int>{211, 789}));
    const QList<int> left = left_splitter()->sizes();
    ASSERT_EQ(left.size(), 2);
    // An odd height cannot be halved in whole pixels, so a difference of one is allowed.
    EXPECT_LE(std::abs(left[0] - left[1]), 1);
    EXPECT_EQ(canvas()->get_snapshots()->size(), snapshots);  // not yet arranged
    wait_ms(60);
    EXPECT_EQ(canvas()->get_snapshots()->size(), snapshots + 1);

    QImage image(host.size(), QImage::Format_RGB32);
    host.render(&image);
    image.save(path("wizard_frame.png"));
}

TEST_F(WizardFrame, DestroyFrameLeavesNoPointerBehindAndBuildsAgainCleanly)
{
    wizard.create_frame(&host);
    host.resize(800, 500);
    host.show();
    wizard.resize_frame();
    KARV_TRIGGER_OBJECT* level = manager()->get_advanced_trigger_root();
    ASSERT_NE(level, nullptr);
    // The loops over these objects would pass without checking anything if the list were empty.
    ASSERT_FALSE(level->m_objects.isEmpty());

    wizard.destroy_frame();  // before the arrange timer fires
    EXPECT_EQ(host.layout(), nullptr);
    EXPECT_EQ(canvas(), nullptr);
    // The objects belong to the level and outlive the canvas, so their pointer to it must be
    // cleared or it would dangle.
    for (KARV_OBJECT* object : level->m_objects) {
        EXPECT_EQ(object->m_canvas, nullptr);
    }
    // Waits past the moment when the arrangement asked for above would have run. A timer that
    // survived the frame would reach a destroyed canvas here.
    wait_ms(40);
    // The level's Result has no input yet; the objects are read without their canvas.
    EXPECT_FALSE(wizard.is_advanced_trigger_complete(-1));
    wizard.resize_frame();  // without a frame: nothing
    wizard.destroy_frame();

    wizard.create_frame(&host);
    ASSERT_NE(canvas(), nullptr);
    EXPECT_EQ(canvas()->get_level_root(), level);
    for (KARV_OBJECT* object : level->m_objects) {
        // The same objects must now point to the new canvas, since the document was kept while its
        // view was rebuilt.
        EXPECT_EQ(object->m_canvas, canvas());
    }
    wizard.resize_frame();
    // This time the arrangement does run before the frame is destroyed, which covers the other
    // order of the two.
    wait_ms(40);
    wizard.destroy_frame();
    // TearDown makes the same destroy calls once more, so they have to accept a wizard that has
    // neither frame nor document.
    wizard.destroy_document();
    EXPECT_EQ(wizard.get_tx_manager(), nullptr);
    EXPECT_EQ(wizard.get_tx_session(), nullptr);
}

}  // namespace
