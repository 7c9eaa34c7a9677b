// What the grid says about its cells: tool tips, bus values and conditions as text, the
// in-place editor's text and place, and bringing a row into view.
#include <QFocusEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/karv_wave_rows.h"
#include "support/karv_view_test_support.h"
#include "view/karv_edit.h"
#include "core/karv_number.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"
#include "wend_tx_signal_set.h"

namespace {
// Each test fills the node list and then compares what the view, KARV_NUMBER or KARV_EDIT reports
// with literal text or pixel offsets. Grid rows and node indices differ by three, because rows 0
// to 2 are headers: node 0 is row 3, the bus head at node 1 is row 4 and member b7 at node 2 is
// row 5. Calls on the manager take node indices, while tip() and get_cell_rect() take rows. The
// leading-zeroes setting is static and outlives a test, so the fixture keeps its starting value
// and puts it back.
class ViewCellsTest : public KARV_VIEW_TEST {
protected:
    void TearDown() override
    {
        // Tests below overwrite this static. Without the reset, a later test's expected text, such
        // as "Ah" against "0Ah", would depend on the order the tests run in.
        KARV_TX_MANAGER::m_cfg_show_leading_zeroes = leading_zeroes;
        KARV_VIEW_TEST::TearDown();
    }
    // a, an 8-bit bus of b7..b0 (rows 1-9), c.
    void add_bus()
    {
        // Grouping the eight nodes from index 1 inserts a head there and moves the members down by
        // one: the head is node 1, b7 to b0 are nodes 2 to 9 and c moves from 9 to 10.
        add({"top|a", "top|b7", "top|b6", "top|b5", "top|b4", "top|b3", "top|b2", "top|b1", "top|b0", "top|c"});
        group(1, 8);
    }
    // Needs the layout of add_bus() and a pattern of at least eight characters. The first
    // character goes to node 2 (b7) and the last to node 9 (b0), so the pattern reads with the
    // most significant bit first. A character other than 1 or 0 becomes don't care.
    void set_bus_conditions(const char* pattern, int level)
    {
        for (int k = 0; k < 8; ++k) {
            const char c = pattern[k];
            const WEND_DATA_TRIGGER_CONDITION condition = c == '1'   ? WEND_CTYPE_HIGH
                                                          : c == '0' ? WEND_CTYPE_LOW
                                                                     : WEND_CTYPE_DONT_CARE;
            // A condition the member already has is no change.
            manager->set_trigger(2 + k, level, condition);
        }
    }
    QString tip(int row, int column) { return view->get_tool_tip_text(in_cell(row, column)); }

    // Initialised when the fixture is constructed, before a test body runs, so it holds the value
    // from before the test's own changes.
    bool leading_zeroes = KARV_TX_MANAGER::m_cfg_show_leading_zeroes;
};
}  // namespace

TEST_F(ViewCellsTest, NodeAndHeaderTipsInSetupMode)
{
    add_bus();
    ASSERT_TRUE(manager->set_node_alias(0, QStringLiteral("alpha")));
    // 00011010 is 16 + 8 + 2 = 26, which the head's condition cell at row 4 shows as 1Ah.
    set_bus_conditions("00011010", 0);
    // Node 10 is c, outside the bus, so its edge shows at row 13 and leaves the bus value a plain
    // number.
    ASSERT_TRUE(manager->set_trigger(10, 0, WEND_CTYPE_RISING_EDGE));
    struct CASE {
        int row;
        int column;
        const char* text;
    };
    const CASE cases[] = {
        {3, 0, "Registered"},
        {4, 0, " Bus"},  // a group has no signal type of its own
        {3, 1, "alpha"},
        {5, 1, "click to set alias"},
        {3, 2, "top|a"},
        {3, 5, "Data Capture Enabled"},
        {3, 6, "Trigger Enabled"},
        {4, 12, "1Ah"},
        {13, 12, "Rising Edge"},
        {1, 0, "Node Type"},
        {1, 2, "Node Name"},
        {1, 12, "Trigger Condition 1"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(tip(c.row, c.column), QString::fromLatin1(c.text)) << c.row << "," << c.column;
    }
    // The enable headers count the nodes in use when the manager knows them.
    EXPECT_TRUE(tip(1, 5).startsWith(QStringLiteral("Data Capture Enable")));
    EXPECT_TRUE(tip(1, 6).startsWith(QStringLiteral("Trigger Enable")));
    // A member whose data capture differs makes the bus partial.
    manager->begin_action(-1);
    // Node 2 is b7, shown at row 5. Its seven sibling members stay enabled, which is why the head
    // at row 4 reads as partial and not as disabled.
    ASSERT_TRUE(manager->toggle_data(2));
    manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    EXPECT_EQ(tip(4, 5), QStringLiteral("Data Capture Partially Enabled"));
    EXPECT_EQ(tip(5, 5), QStringLiteral("Data Capture Disabled"));
}

TEST_F(ViewCellsTest, TheLevelBoxTipInStateBasedFlow)
{
    add({"top|a"});
    manager->set_trigger_flow_control(QStringLiteral("State-based"));
    ASSERT_FALSE(manager->is_sequential_mode());
    view->resizeEvent(nullptr);
    QRect header;
    ASSERT_TRUE(view->get_cell_rect(2, 12, &header));
    // The right end of the level's label "1", drawn two pixels in from the cell's left edge. The
    // tip depends on the position within this one cell: ten pixels past the label gives the flow
    // control text, and the cell's far right gives the ordinary condition text.
    const int text_right = header.left() + 2 + view->fontMetrics().boundingRect(QStringLiteral("1")).width();
    EXPECT_EQ(view->get_tool_tip_text(QPoint(text_right + 10, header.center().y())),
              QStringLiteral("All triggers are enabled because the state-based flow control feature is being used"));
    EXPECT_EQ(view->get_tool_tip_text(QPoint(header.right() - 2, header.center().y())),
              QStringLiteral("Trigger Condition 1"));
}

TEST_F(ViewCellsTest, NodeValuesAsText)
{
    add_bus();
    struct CASE {
        int type;
        const char* bits;
        bool use_type;
        bool suffix;
        bool leading_zeroes;
        const char* shown;
    };
    // With use_type false the bits are shown in binary whatever the type, so 00011010 under hex
    // gives 11010b. Octal groups bits in threes from the right: 00 011 010 is 032, shown as 32o.
    // In XXXX0001 the upper four bits are all X and make one X digit, giving X1. Signed magnitude
    // takes the first bit of 10000011 as the sign and the rest as 3. The mnemonic type has no
    // table here and falls back to hex.
    const CASE cases[] = {
        {WEND_GTYPE_HEX, "00011010", true, true, false, "1Ah"},
        {WEND_GTYPE_HEX, "00001010", true, true, false, "Ah"},
        {WEND_GTYPE_HEX, "00001010", true, true, true, "0Ah"},
        {WEND_GTYPE_HEX, "00000000", true, true, false, "0h"},
        {WEND_GTYPE_HEX, "00000000", true, false, false, "0"},
        {WEND_GTYPE_HEX, "XXXX0001", true, false, false, "X1"},
        {WEND_GTYPE_HEX, "00011010", false, true, false, "11010b"},
        {WEND_GTYPE_BINARY, "00011010", true, false, true, "00011010"},
        {WEND_GTYPE_UNSIGNED, "00011010", true, true, false, "26"},
        {WEND_GTYPE_SIGNED_TWOS, "11111111", true, true, false, "-1"},
        {WEND_GTYPE_SIGNED_MAGNITUDE, "10000011", true, true, false, "-3"},
        {WEND_GTYPE_OCTAL, "00011010", true, true, false, "32o"},
        {WEND_GTYPE_ASCII, "01000001", true, true, false, "\"A\""},
        {WEND_GTYPE_MNEMONIC, "00011010", true, true, false, "1Ah"},
        {WEND_GTYPE_MNEMONIC, "00011010", false, false, true, "00011010"},
    };
    for (const CASE& c : cases) {
        ASSERT_TRUE(manager->set_node_group_display_type(1, static_cast<WEND_DATA_GROUP_DISPLAY_TYPE>(c.type)));
        KARV_TX_MANAGER::m_cfg_show_leading_zeroes = c.leading_zeroes;
        QString text = QString::fromLatin1(c.bits);
        KARV_NUMBER number(&text);
        char* first = nullptr;
        // False means that no mnemonic symbol was used; the next test gets true where a table
        // entry matches.
        EXPECT_FALSE(number.format_node_value(manager, 1, &first, c.use_type, c.suffix, nullptr, -1));
        EXPECT_STREQ(first, c.shown) << c.type << " " << c.bits;
    }
}

TEST_F(ViewCellsTest, AMnemonicTableGivesTheSymbolAndTheAllowedCharacters)
{
    add_bus();
    KARV_TX_MANAGER::m_cfg_show_leading_zeroes = false;
    // The display type is not set separately, so creating the table has to be enough for node 1 to
    // show symbols. An X in a pattern matches either bit: 11110110 fits 1111XXXX and reads RUN.
    // 00000001 fits neither pattern and falls back to 1h, without leading zeroes because of the
    // setting above.
    manager->create_mnemonic_table(1, QStringLiteral("states"), {QStringLiteral("IDLE"), QStringLiteral("RUN")},
                                   {QStringLiteral("00011010"), QStringLiteral("1111XXXX")});
    struct CASE {
        const char* bits;
        bool symbol;
        const char* shown;
    };
    const CASE cases[] = {{"00011010", true, "IDLE"}, {"11110110", true, "RUN"}, {"00000001", false, "1h"}};
    for (const CASE& c : cases) {
        QString text = QString::fromLatin1(c.bits);
        KARV_NUMBER number(&text);
        char* first = nullptr;
        QString allowed;
        EXPECT_EQ(number.format_node_value(manager, 1, &first, true, true, &allowed, -1), c.symbol) << c.bits;
        EXPECT_STREQ(first, c.shown);
        EXPECT_EQ(allowed.size(), 95);  // space to tilde
    }
    struct ALLOWED {
        int type;
        const char* chars;
    };
    const ALLOWED types[] = {{1, "01XLFRHExlfrhe"}, {2, "-0123456789"},      {4, "0123456789"},
                             {5, "0123456789ABCDEFabcdefXx"}, {6, "01234567Xx"}, {8, ""},
                             {14, "-0123456789.eE"}};
    for (const ALLOWED& a : types) {
        EXPECT_EQ(KARV_NUMBER::get_allowed_characters(a.type), QString::fromLatin1(a.chars)) << a.type;
    }
}

TEST_F(ViewCellsTest, BusConditionTextAndWhetherItShowsInTheType)
{
    add_bus();
    struct CASE {
        int type;
        const char* pattern;
        bool representable;
    };
    // A pattern shows in a type only if each digit's bits are all known or all X. XX011010 splits
    // in hex as XX01 1010, whose first digit is mixed, but in octal as XX 011 010, where the X
    // bits fill the top digit alone. A decimal number has no digit for a group of bits, so an X
    // rules unsigned out.
    const CASE cases[] = {
        {WEND_GTYPE_HEX, "00011010", true},  {WEND_GTYPE_HEX, "XXXX1010", true},
        {WEND_GTYPE_HEX, "XX011010", false},
        {WEND_GTYPE_OCTAL, "XX011010", true}, {WEND_GTYPE_UNSIGNED, "XXXX1010", false},
        {WEND_GTYPE_UNSIGNED, "00011010", true},
    };
    for (const CASE& c : cases) {
        ASSERT_TRUE(manager->set_node_group_display_type(1, static_cast<WEND_DATA_GROUP_DISPLAY_TYPE>(c.type)));
        set_bus_conditions(c.pattern, 0);
        QString text;
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails the check below.
        bool representable = !c.representable;
        EXPECT_TRUE(view->get_bus_condition_text(1, 0, text, representable));
        EXPECT_EQ(text, QString::fromLatin1(c.pattern));
        EXPECT_EQ(representable, c.representable) << c.type << " " << c.pattern;
    }
    // An edge never shows as a number.
    ASSERT_TRUE(manager->set_node_group_display_type(1, WEND_GTYPE_HEX));
    set_bus_conditions("00011010", 0);
    // Node 9 is b0, the last character of the text, hence the R at the end. The checks run only if
    // the manager accepts the edge.
    if (manager->set_trigger(9, 0, WEND_CTYPE_RISING_EDGE)) {
        QString edge;
        bool shown = true;
        view->get_bus_condition_text(1, 0, edge, shown);
        EXPECT_EQ(edge, QStringLiteral("0001101R"));
        EXPECT_FALSE(shown);
        // Puts b0 back to low, since the bit order check below expects 00011010 again.
        manager->set_trigger(9, 0, WEND_CTYPE_LOW);
    }
    // The bus's bit order does not change the member order of the text.
    ASSERT_TRUE(manager->set_node_lsb_to_msb(1, true));
    QString text;
    bool representable = false;
    view->get_bus_condition_text(1, 0, text, representable);
    EXPECT_EQ(text, QStringLiteral("00011010"));
    // Node 0 is a leaf, and the function requires a group head. The death test runs the call in a
    // child process, so this process and its fixture carry on.
    EXPECT_DEATH(view->get_bus_condition_text(0, 0, text, representable), "is_parent_item");
}

TEST_F(ViewCellsTest, TheCellEditorOffersItsCellText)
{
    add_bus();
    ASSERT_TRUE(manager->set_node_group_display_type(1, WEND_GTYPE_HEX));
    set_bus_conditions("00011010", 0);
    auto* hex = new KARV_EDIT(view, manager, 1, 12);
    // The editor offers the value without the h that the tool tip adds.
    EXPECT_EQ(hex->text(), QStringLiteral("1A"));
    delete hex;
    // The upper digit X000 mixes X with known bits and has no hex form, so the editor falls back
    // to the pattern itself.
    set_bus_conditions("X0000000", 0);
    auto* binary = new KARV_EDIT(view, manager, 1, 12);
    EXPECT_EQ(binary->text(), QStringLiteral("X0000000"));
    delete binary;
    ASSERT_TRUE(manager->set_trigger_level_name(QStringLiteral("start"), 0));
    // Node -1 stands for the header: in column 12 the editor works on the trigger level's name
    // instead of a node's condition.
    auto* level = new KARV_EDIT(view, manager, -1, 12);
    EXPECT_EQ(level->text(), QStringLiteral("start"));
    delete level;
    auto* name = new KARV_EDIT(view, manager, 2, 2);
    EXPECT_EQ(name->text(), QStringLiteral("top|b7"));
    EXPECT_EQ(name->get_initial_text(), QStringLiteral("top|b7"));
    delete name;
}

TEST_F(ViewCellsTest, TheCellEditorLiesInsideItsCell)
{
    add_bus();
    struct CASE {
        int node;
        int kind;
        int dx1;  // from the cell's left
        int dy1;
        int dx2;  // from the cell's right
        int dy2;
    };
    // The offsets are inclusive pixel positions, so a right offset of -2 leaves two pixels free
    // inside the cell. The name's left offset is its one-pixel margin plus the indent, 21 for a
    // group head and 30 for a member; the other three sides do not depend on depth.
    const CASE cases[] = {
        {0, 1, 2, 2, -3, -3},        // alias
        {0, 2, 1, 1, -2, -2},        // name at depth 0: grown by one again
        {1, 2, 1 + 21, 1, -2, -2},   // group head: past its expander
        {2, 2, 1 + 30, 1, -2, -2},   // member: one level deeper
    };
    for (const CASE& c : cases) {
        QRect cell;
        ASSERT_TRUE(view->get_cell_rect(c.node + 3, c.kind, &cell));
        KARV_EDIT edit(view, manager, c.node, c.kind);
        const QRect& r = edit.get_cell_geometry();
        EXPECT_EQ(r.left(), cell.left() + c.dx1) << c.node << "," << c.kind;
        EXPECT_EQ(r.top(), cell.top() + c.dy1);
        EXPECT_EQ(r.right(), cell.right() + c.dx2);
        EXPECT_EQ(r.bottom(), cell.bottom() + c.dy2);
    }
    // A level name outside sequential flow takes the lower half of its header cell.
    QRect header;
    ASSERT_TRUE(view->get_cell_rect(1, 12, &header));
    KARV_EDIT level(view, manager, -1, 12);
    const int y1 = header.top() + 2;
    const int y2 = header.bottom() - 3;
    // For a header cell from 0 to 39, y1 is 2 and y2 is 36, which makes 35 rows; half of that is
    // 17, so the editor starts at 19. The test sets no flow control, so the manager's current mode
    // decides which position is checked.
    EXPECT_EQ(level.get_cell_geometry().top(), manager->is_sequential_mode() ? y1 : y2 - (y2 - y1 + 1) / 2);
}

TEST_F(ViewCellsTest, LeavingTheEditorCommitsAndClosesIt)
{
    add({"top|a"});
    // Allocated on the heap because leaving the editor ends in its deletion, which would be
    // undefined for an object on the stack.
    auto* edit = new KARV_EDIT(view, manager, 0, 2);
    // Registers the editor as the view's open one; the null check below then shows that closing
    // cleared it.
    view->m_edit = edit;
    edit->setText(QStringLiteral("top|renamed"));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &out);
    // Carries out deletions posted with deleteLater now, as no event loop runs here. The edit
    // pointer must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->m_edit, nullptr);
    QString name;
    manager->get_node(0, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
    EXPECT_EQ(name, QStringLiteral("top|renamed"));
}

TEST_F(ViewCellsTest, ShowNodeOpensItsGroupAndScrollsToIt)
{
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "top|n" + QByteArray::number(i);
        ASSERT_TRUE(trigger->insert_node(name.constData(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    // Six nodes, n30 to n35, go under the new head, so node 33 is n32.
    group(30, 35);  // head at 30, members 31-36
    ASSERT_TRUE(view->toggle_expand(30, true));
    // Leaves the group closed, so show_node() has to open it before node 33 has a row to scroll
    // to.
    EXPECT_TRUE(view->toggle_expand(30, false));
    EXPECT_FALSE(view->toggle_expand(-1, true));
    select({1, 2});
    view->show_node(33);
    EXPECT_TRUE(manager->is_node_expanded(30));
    // The earlier selection of 1 and 2 is replaced, not extended.
    EXPECT_EQ(selected(), std::vector<int>({33}));
    EXPECT_TRUE(view->m_scrolled_to_node);
    // The scroll value counts rows, and the bar stops at its maximum when too few rows follow node
    // 33 to bring it to the top.
    EXPECT_EQ(view->m_vscroll->value(), std::min(33, view->m_vscroll->maximum()));
    // Without this, a view tall enough for the whole list would have a maximum of 0 and the check
    // above would pass with no scrolling.
    EXPECT_GT(view->m_vscroll->value(), 0);
}

TEST_F(ViewCellsTest, ValueTipsReadTheCaptureAtTheMasterTimeBarAndTheCursor)
{
    // Signals: a (0), an 8-bit bus of b7..b0 (1-8), d (9) without a connection. At sample 1
    // the bus holds 26; sample 3 is invalid.
    WEND_DATA_SIGNAL_SET* set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    std::vector<WEND_DATA_NODE> rows;
    auto leaf = [](const char* name, int depth) {
        WEND_DATA_NODE node;
        node.name = name;
        node.depth = depth;
        return node;
    };
    rows.push_back(leaf("top|a", 0));
    WEND_DATA_NODE bus = leaf("top|bus", 0);
    // The head takes a node row but has no signal of its own. From here on signal and node numbers
    // differ by one: b7 is signal 1 but node 2, and d is signal 9, node 10, row 13.
    bus.group = true;
    rows.push_back(bus);
    const char* members[] = {"top|b7", "top|b6", "top|b5", "top|b4", "top|b3", "top|b2", "top|b1", "top|b0"};
    for (const char* member : members) {
        rows.push_back(leaf(member, 1));
    }
    rows.push_back(leaf("top|d", 0));
    ASSERT_TRUE(set->get_nodes().set_rows(rows));
    set->set_sample_depth(4);
    WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log("l");
    ASSERT_NE(log, nullptr);
    // Four samples of ten signals: a, the eight members and d. The group head is not counted.
    ASSERT_TRUE(log->set_data_size(4, 10));
    const char* value = "00011010";
    for (int s = 0; s < 4; ++s) {
        // Signal a is high and the bus non-zero at sample 1 alone, so a tip that reads a
        // neighbouring sample shows a different value.
        log->set_bit(0, s, s == 1);
        for (int k = 0; k < 8; ++k) {
            log->set_bit(1 + k, s, s == 1 && value[k] == '1');
        }
    }
    log->set_bit_valid(3, false);
    log->set_connection_status(9, false);
    log->set_data_available(true);
    manager->set_instance(0);
    QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    // Ten signals and the group head make eleven rows.
    ASSERT_EQ(view->get_node_row_count(), 11);
    ASSERT_TRUE(view->add_time_bar(1));
    view->resizeEvent(nullptr);

    EXPECT_EQ(tip(4, 22), QStringLiteral("1Ah"));
    EXPECT_EQ(tip(3, 22), QStringLiteral("1"));
    EXPECT_EQ(tip(13, 22), QStringLiteral("Unknown"));
    // The waveform tip reads the sample under the cursor, kept within the captured samples.
    QRect wave;
    ASSERT_TRUE(view->get_cell_rect(4, 23, &wave));
    // Sample 3 is both the last sample and the invalid one, so a cursor held to the end of the
    // capture finds no data.
    EXPECT_EQ(view->get_tool_tip_text(QPoint(wave.right() - 2, wave.center().y())), QStringLiteral("No Data"));
    view->limit_zoom_to_data(false);
    view->resizeEvent(nullptr);
    // Confirms that one pixel right of the sample's start still belongs to sample 1, which the two
    // tips below rely on.
    ASSERT_EQ(view->x_to_sample(QPoint(view->sample_to_x(1) + 1, 0), false), 1);
    EXPECT_EQ(view->get_tool_tip_text(QPoint(view->sample_to_x(1) + 1, wave.center().y())), QStringLiteral("1Ah"));
    EXPECT_EQ(view->get_tool_tip_text(QPoint(view->sample_to_x(1) + 1, in_cell(3, 23).y())), QStringLiteral("1"));
    // The waveform menu: on the time-bar strip it records the nearest sample; a node row's
    // waveform opens none.
    QRect strip;
    ASSERT_TRUE(view->get_cell_rect(0, 23, &strip));
    // Three quarters of the way from sample 1 to sample 2 separates the two readings: the point
    // still lies in sample 1, but the nearest sample is 2.
    const QPoint past_middle(view->sample_to_x(1) + int(view->get_pixels_per_sample() * 0.75), strip.center().y());
    EXPECT_EQ(view->prepare_context_menu(past_middle, false, nullptr), 23);
    EXPECT_EQ(view->m_context_sample, 2);
    EXPECT_EQ(view->prepare_context_menu(QPoint(past_middle.x(), wave.center().y()), false, nullptr), -1);
    // Moves the bar by writing its position directly. Sample 3 exists but is invalid; position 4
    // below is the end of the capture, where a bar may stand though no sample follows. Both read
    // as no data.
    view->m_timebars[0] = 3;
    EXPECT_EQ(tip(4, 22), QStringLiteral("No Data"));
    view->m_timebars[0] = 4;
    EXPECT_EQ(tip(4, 22), QStringLiteral("No Data"));
    // Back on a valid sample, so that the different text below can come only from the log's data
    // being unavailable.
    view->m_timebars[0] = 1;
    log->set_data_available(false);
    EXPECT_EQ(tip(4, 22), QStringLiteral("No Samples"));
}
