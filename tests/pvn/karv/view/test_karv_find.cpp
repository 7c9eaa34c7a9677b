// Find over the node rows: the Find dialog's widgets and slots, the node search with its
// wrap-around questions and remembered options, and Find Bus Value over captured data.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_hierarchy_widget.h"
#include "pellow_test_seam.h"
#include "support/karv_view_test_support.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "view/karv_find_dlg.h"
#include "wend_data_log.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"

namespace {

// Tests queue these answers in the seam before the press that brings up the question.
constexpr int YES = MSG_PROMPT::MSG_VALUE_YES;
constexpr int NO = MSG_PROMPT::MSG_VALUE_NO;

// The base for the find tests: it builds a known set of rows, writes the view's remembered find
// options directly, and uses the seam to answer and record the message boxes. BusFindTest adds
// captured data on top of it.
class FindTest : public KARV_VIEW_TEST {
protected:
    // 0 cpu|uart_tx, 1 uart (bus) { 2 uart|b0, 3 uart|b1 }, 4 io|uart_rx, 5 io|gpio
    void make_rows()
    {
        add({"cpu|uart_tx", "uart|b0", "uart|b1", "io|uart_rx", "io|gpio"});
        // Grouping puts a bus head in front of the two members, so five added nodes make six rows
        // and the nodes after the bus move down by one.
        group(1, 2);
        ASSERT_TRUE(trigger->set_group_node_name(1, "uart"));
        ASSERT_EQ(view->get_node_row_count(), 6);
        ASSERT_TRUE(view->is_group_head(1));
    }
    void set_find(const char* text, const char* direction, bool nodes = true, bool buses = true)
    {
        view->m_find_text = text;
        view->m_find_direction = QString::fromLatin1(direction);
        view->m_find_in_node_names = nodes;
        view->m_find_in_bus_names = buses;
        // Zero means that there is no last match, so the next search begins at the first or last
        // row according to its direction. Match case and whole words are not touched here.
        view->m_find_last_found = 0;
    }
    // Calls the slot by its name, without its parameter list. The direct connection runs it before
    // invokeMethod returns, so callers can check the outcome at once, and a wrong name fails the
    // assertion.
    void call(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection)); }
    MSG_TEST_SEAM seam;
};

TEST_F(FindTest, NodeModeDialogShowsTheNodeBoxesOnly)
{
    make_rows();
    KARV_FIND_DLG dialog(view, frame.get(), true);
    // The remembered options go from the view into the dialog first; restore_options then sets the
    // widgets from them.
    view->copy_find_options(&dialog);
    dialog.restore_options();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find"));
    QComboBox* combo = dialog.get_direction_combo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Up"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Down"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("All"));
    // The boxes for objects have to be disabled as well as hidden in node mode.
    for (int which : {KARV_FIND_DLG::FIND_IN_OTHER_NAMES, KARV_FIND_DLG::FIND_IN_OBJECT_ALIASES,
                      KARV_FIND_DLG::FIND_IN_OBJECT_TYPES}) {
        EXPECT_TRUE(dialog.get_find_in_box(which)->isHidden()) << which;
        EXPECT_FALSE(dialog.get_find_in_box(which)->isEnabled()) << which;
    }
    // One target per row, type 2 for the bus head.
    ASSERT_EQ(dialog.m_targets.size(), 6u);
    // Row 1 is the bus head and row 2 its first member, which counts as an ordinary node.
    EXPECT_EQ(dialog.m_targets[1]->get_type().value(), 2UL);
    EXPECT_EQ(dialog.m_targets[2]->get_type().value(), 1UL);
    EXPECT_STREQ(dialog.m_targets[4]->get_text(), "io|uart_rx");
    // Node boxes all checked: mask 3, so All is checked.
    EXPECT_EQ(dialog.m_type_mask, 3);
    EXPECT_TRUE(dialog.get_all_box()->isChecked());
    // Empty text disables Find Next; a text enables it; mask 0 disables it again.
    EXPECT_FALSE(dialog.get_find_next_button()->isEnabled());
    dialog.get_find_edit()->setText(QStringLiteral("uart"));
    EXPECT_TRUE(dialog.get_find_next_button()->isEnabled());
    EXPECT_EQ(dialog.m_find_text, "uart");
    dialog.get_find_in_box(KARV_FIND_DLG::FIND_IN_NODE_NAMES)->setChecked(false);
    EXPECT_FALSE(dialog.get_all_box()->isChecked());
    // Node names are worth 1 and bus names 2, so unchecking the first leaves 2, and unchecking the
    // second leaves nothing to search.
    EXPECT_EQ(dialog.m_type_mask, 2);
    dialog.get_find_in_box(KARV_FIND_DLG::FIND_IN_BUS_NAMES)->setChecked(false);
    EXPECT_EQ(dialog.m_type_mask, 0);
    EXPECT_FALSE(dialog.get_find_next_button()->isEnabled());
    // Clicking All checks both node boxes again.
    dialog.get_all_box()->click();
    EXPECT_EQ(dialog.m_type_mask, 3);
    EXPECT_TRUE(dialog.get_find_next_button()->isEnabled());
    // Options and direction.
    dialog.get_option_box(0)->setChecked(true);
    dialog.get_option_box(2)->setChecked(true);
    // Option box 0 adds 1 and box 2 adds 4, giving 5.
    EXPECT_EQ(dialog.m_options, 5);
    // The position in the combo box is not the direction value: Up is entry 0 with value 2, Down
    // entry 1 with value 1, and All entry 2 with value 3.
    combo->setCurrentIndex(0);
    EXPECT_EQ(dialog.m_direction, 2);
    combo->setCurrentIndex(1);
    EXPECT_EQ(dialog.m_direction, 1);
    combo->setCurrentIndex(2);
    EXPECT_EQ(dialog.m_direction, 3);
}

TEST_F(FindTest, ObjectModeAllFollowsMaskThirtyOne)
{
    KARV_FIND_DLG dialog(view, frame.get(), false);
    // No options are copied from the view here, so the dialog's own defaults decide, and they have
    // all the boxes checked.
    dialog.restore_options();
    for (int which = 0; which < KARV_FIND_DLG::FIND_IN_COUNT; ++which) {
        EXPECT_FALSE(dialog.get_find_in_box(which)->isHidden()) << which;
    }
    EXPECT_EQ(dialog.m_type_mask, 31);
    EXPECT_TRUE(dialog.get_all_box()->isChecked());
    dialog.get_find_in_box(KARV_FIND_DLG::FIND_IN_OBJECT_TYPES)->setChecked(false);
    // The full mask is 1 + 2 + 4 + 8 + 16 = 31, and the box for object types takes 16 away.
    EXPECT_EQ(dialog.m_type_mask, 15);
    EXPECT_FALSE(dialog.get_all_box()->isChecked());
    dialog.get_all_box()->click();
    EXPECT_EQ(dialog.m_type_mask, 31);
    // Clicking All while it is checked clears every box, unlike the click before, which filled in
    // the missing one.
    dialog.get_all_box()->click();
    EXPECT_EQ(dialog.m_type_mask, 0);
    for (int which = 0; which < KARV_FIND_DLG::FIND_IN_COUNT; ++which) {
        EXPECT_FALSE(dialog.get_find_in_box(which)->isChecked()) << which;
    }
}

TEST_F(FindTest, DirectionTextsRestoreComboAndDirection)
{
    struct CASE {
        const char* text;
        int index;
        int direction;
    };
    // A text that names no direction, such as "sideways", falls back to All.
    for (const CASE& c : {CASE{"Up", 0, 2}, CASE{"Down", 1, 1}, CASE{"All", 2, 3}, CASE{"sideways", 2, 3}}) {
        KARV_FIND_DLG dialog(view, frame.get(), true);
        view->copy_find_options(&dialog);
        dialog.m_remember_direction = QString::fromLatin1(c.text);
        // The remembered values are changed after the copy and before the restore, because the
        // copy would overwrite them and the restore reads them. With node names off, only the 2
        // for bus names stays in the mask.
        dialog.m_remember_find_in[KARV_FIND_DLG::FIND_IN_NODE_NAMES] = false;
        dialog.restore_options();
        EXPECT_EQ(dialog.get_direction_combo()->currentIndex(), c.index) << c.text;
        EXPECT_EQ(dialog.m_direction, c.direction) << c.text;
        EXPECT_EQ(dialog.m_type_mask, 2) << c.text;
        EXPECT_FALSE(dialog.get_all_box()->isChecked()) << c.text;
    }
}

TEST_F(FindTest, BusNamesAloneFindOnlyBusHeadsAndNodeNamesTheOthers)
{
    make_rows();
    // The text occurs in five rows, but with node names off only the bus at row 1 counts, so the
    // second search runs into the end.
    set_find("uart", "Down", false, true);
    view->on_edit_find_next();
    EXPECT_EQ(selected(), std::vector<int>{1});
    seam.push_answer(NO);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected(), std::vector<int>{1});

    seam.clear();
    set_find("uart", "Down", true, false);
    std::vector<int> found;
    // Four presses for four matches, so the search must not reach the end and ask.
    for (int i = 0; i < 4; ++i) {
        view->on_edit_find_next();
        found.push_back(selected().front());
    }
    // cpu|uart_tx, uart|b0, uart|b1, io|uart_rx: never the bus head.
    EXPECT_EQ(found, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_TRUE(seam.get_prompted().empty());
}

TEST_F(FindTest, WrapQuestionsAndTheirAnswers)
{
    make_rows();
    std::vector<int> found_rows;
    // Down past the last match asks 268079; Yes starts over at the first row.
    set_find("gpio", "Down");
    view->on_edit_find_next();
    EXPECT_EQ(selected(), std::vector<int>{5});
    // The text is in row 5 alone, so starting over at the first row leads back to the same row.
    seam.push_answer(YES);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected(), std::vector<int>{5});
    EXPECT_EQ(view->m_find_target_index, 5u);

    // All behaves as Down.
    seam.clear();
    set_find("uart_tx", "All");
    view->on_edit_find_next();
    EXPECT_EQ(selected(), std::vector<int>{0});
    seam.push_answer(NO);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected(), std::vector<int>{0});
    // No leaves the place at the last match.
    EXPECT_EQ(view->m_find_last_found, 1u);
    // The last match is kept as the row plus one, so that 0 stays free for no match yet. The
    // target index is the plain row, hence 1 and 0 for the first row.
    EXPECT_EQ(view->m_find_target_index, 0u);

    // Up starts from the last row, goes back row by row and asks 268078 before the first;
    // Yes starts over at the end.
    seam.clear();
    set_find("uart", "Up");
    found_rows.clear();
    // Row 5, io|gpio, does not contain the text, so the first match from the end is row 4. The
    // fifth press reaches row 0 without a question, and only the sixth asks.
    for (int i = 0; i < 5; ++i) {
        view->on_edit_find_next();
        found_rows.push_back(selected().front());
    }
    EXPECT_EQ(found_rows, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(seam.get_prompted().empty());
    seam.push_answer(YES);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_START_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected(), std::vector<int>{4});
}

// The first row's name starting with the text: going Up ends there with the question, from
// the view's Find Next and from the dialog's button alike, and no row is passed over.
TEST_F(FindTest, UpEndsAtAFirstRowThatStartsWithTheText)
{
    // 0 top|a, 1 top|bus { 2 top|bus|b0, 3 top|bus|b1 }, 4 top|c
    add({"top|a", "top|bus|b0", "top|bus|b1", "top|c"});
    group(1, 2);
    ASSERT_TRUE(trigger->set_group_node_name(1, "top|bus"));
    ASSERT_EQ(view->get_node_row_count(), 5);
    // The text stands at the very start of each name, and of row 0's too, so the search has to
    // tell a match at the first character of the first row from having reached the start.
    const std::vector<int> upwards{4, 3, 2, 1, 0};

    set_find("top", "Up");
    std::vector<int> found;
    for (int i = 0; i < 5; ++i) {
        view->on_edit_find_next();
        found.push_back(selected().front());
    }
    EXPECT_EQ(found, upwards);
    EXPECT_TRUE(seam.get_prompted().empty());
    seam.push_answer(NO);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_START_OF_DOCUMENT_REACHED_ID});
    // This is row 0 plus one: after the answer No the place stays on the first row.
    EXPECT_EQ(view->m_find_last_found, 1u);

    // The dialog from no place: Up starts at the last row.
    seam.clear();
    found.clear();
    set_find("top", "Up");
    // The handler has to be in place before on_edit_find, which opens the modal dialog and does
    // not return until it closes. The reject at the handler's end is what closes it.
    on_next_modal<KARV_FIND_DLG>([&](KARV_FIND_DLG* dialog) {
        dialog->get_find_edit()->setText(QStringLiteral("top"));
        dialog->get_direction_combo()->setCurrentIndex(0);
        for (int i = 0; i < 5; ++i) {
            dialog->get_find_next_button()->click();
            found.push_back(selected().front());
        }
        seam.push_answer(NO);
        dialog->get_find_next_button()->click();
        dialog->reject();
    });
    view->on_edit_find();
    EXPECT_EQ(found, upwards);
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_START_OF_DOCUMENT_REACHED_ID});
}

TEST_F(FindTest, NoRowsAskAtOnceAndRowsHiddenInTheHierarchyAreNeverFound)
{
    // The view has no rows yet, so the first press already meets the end and asks.
    set_find("uart", "Down");
    seam.push_answer(NO);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});

    make_rows();
    seam.clear();
    KARV_HIERARCHY_WIDGET* hierarchy = frame->get_layout_widget()->get_hierarchy_widget();
    ASSERT_NE(hierarchy, nullptr);
    // The tree is filled by hand so that its model has items to look through. The children of the
    // top item are the first parts of the node names, here cpu among them.
    hierarchy->fill_tree();
    QStandardItem* top = hierarchy->get_model()->item(0, 0);
    ASSERT_NE(top, nullptr);
    QStandardItem* cpu = nullptr;
    for (int i = 0; i < top->rowCount(); ++i) {
        if (top->child(i)->text() == QLatin1String("cpu")) {
            cpu = top->child(i);
        }
    }
    ASSERT_NE(cpu, nullptr);
    // Hides the one row that contains uart_tx. The search then finds nothing, and of six rows five
    // remain as targets for the dialog.
    cpu->setCheckState(Qt::Unchecked);
    set_find("uart_tx", "Down");
    seam.push_answer(NO);
    view->on_edit_find_next();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});
    EXPECT_TRUE(selected().empty());
    KARV_FIND_DLG dialog(view, frame.get(), true);
    EXPECT_EQ(dialog.m_targets.size(), 5u);
}

TEST_F(FindTest, TheDialogsFindNextSavesOptionsAndCancelDoesNot)
{
    make_rows();
    on_next_modal<KARV_FIND_DLG>([](KARV_FIND_DLG* dialog) {
        dialog->get_find_edit()->setText(QStringLiteral("uart"));
        dialog->get_direction_combo()->setCurrentIndex(1);
        dialog->get_option_box(1)->setChecked(true);
        // Each option set here differs from the view's present one, so the checks after Cancel
        // would notice whichever was saved.
        dialog->get_find_in_box(KARV_FIND_DLG::FIND_IN_BUS_NAMES)->setChecked(false);
        dialog->get_button_box()->button(QDialogButtonBox::Cancel)->click();
    });
    view->on_edit_find();
    EXPECT_EQ(view->m_find_text, "");
    EXPECT_EQ(view->m_find_direction, QStringLiteral("All"));
    EXPECT_FALSE(view->m_find_whole_words);
    EXPECT_TRUE(view->m_find_in_bus_names);

    on_next_modal<KARV_FIND_DLG>([](KARV_FIND_DLG* dialog) {
        // Written in capitals while the row is io|uart_rx: match case is off, so it is found all
        // the same.
        dialog->get_find_edit()->setText(QStringLiteral("UART_RX"));
        dialog->get_direction_combo()->setCurrentIndex(1);
        dialog->get_find_in_box(KARV_FIND_DLG::FIND_IN_BUS_NAMES)->setChecked(false);
        dialog->get_find_next_button()->click();
        // Closing with reject after a Find Next does not take the options back; the press itself
        // has saved them.
        dialog->reject();
    });
    view->on_edit_find();
    EXPECT_EQ(selected(), std::vector<int>{4});
    EXPECT_EQ(view->m_find_text, "UART_RX");
    EXPECT_EQ(view->m_find_direction, QStringLiteral("Down"));
    EXPECT_TRUE(view->m_find_in_node_names);
    EXPECT_FALSE(view->m_find_in_bus_names);
    // The view's Find Next resumes after its own last match, from the saved options.
    set_find("uart", "Down");
    // With both kinds of names searched, the three presses give rows 0, 1 and 2, each beginning
    // after the match before it.
    view->on_edit_find_next();
    view->on_edit_find_next();
    EXPECT_EQ(selected(), std::vector<int>{1});
    view->on_edit_find_next();
    EXPECT_EQ(selected(), std::vector<int>{2});
}

// Sequences of Find Next presses, each in a Find dialog opened for it ("D": its text,
// direction and options set; "d": pressed again in the same dialog) or from Edit > Find Next
// ("M"), with the wrap-around questions answered, against the row a user expects after each.
TEST_F(FindTest, EveryFindNextGoesOnFromTheLastMatch)
{
    // 0 timer|count (bus) { 1 timer|count[0], 2 timer|count[1] }, 3 cpu|count_en,
    // 4 io|discount, 5 io|Count
    add({"timer|count[0]", "timer|count[1]", "cpu|count_en", "io|discount", "io|Count"});
    // The first two nodes become the bus, so its head is row 0 and the remaining nodes start at
    // row 3.
    group(0, 1);
    ASSERT_TRUE(trigger->set_group_node_name(0, "timer|count"));
    ASSERT_EQ(view->get_node_row_count(), 6);
    ASSERT_TRUE(view->is_group_head(0));
    // The order is that of the entries in the direction combo box, because the value is used as
    // its index.
    enum { UP, DOWN, ALL };
    // Text, match case and whole words count only for 'D'. A 'd' press uses its direction just to
    // tell which question is expected, and an 'M' press takes that from the view's remembered
    // options.
    struct PRESS {
        char how;
        const char* text;
        int direction;
        bool match_case;
        bool whole;
        std::vector<int> answers;  // to the wrap-around questions, in order
        int row;                   // selected afterwards, -1 for none
    };
    struct SEQUENCE {
        const char* name;
        std::vector<PRESS> presses;
    };
    const int Y = YES;
    const int N = NO;
    // Ignoring case, count is in all six rows. As a whole word it is in rows 0, 1, 2 and 5, since
    // count_en and discount continue it with other word characters. COUNT with match case is
    // nowhere, so answering Yes only leads to a second question, while Count with match case is
    // row 5 alone. A search that finds nothing must leave the last match where it was.
    const SEQUENCE sequences[] = {
        {"dialog twice, then the menu",
         {{'D', "count", DOWN, false, false, {}, 0},
          {'d', "", DOWN, false, false, {}, 1},
          {'M', "", 0, false, false, {}, 2},
          {'M', "", 0, false, false, {}, 3},
          {'M', "", 0, false, false, {}, 4},
          {'M', "", 0, false, false, {}, 5},
          {'M', "", 0, false, false, {N}, 5},
          {'M', "", 0, false, false, {Y}, 0}}},
        {"a search finding nothing between",
         {{'D', "count", DOWN, false, false, {}, 0},
          {'d', "", DOWN, false, false, {}, 1},
          {'D', "COUNT", DOWN, true, false, {N}, 1},
          {'D', "count", DOWN, false, false, {}, 2},
          {'M', "", 0, false, false, {}, 3}}},
        {"finding nothing anywhere, wrapping Yes then No",
         {{'D', "COUNT", DOWN, true, false, {Y, N}, -1},
          {'M', "", 0, false, false, {N}, -1},
          {'D', "count", DOWN, false, false, {}, 0}}},
        {"up, then down from there",
         {{'D', "count", UP, false, false, {}, 5},
          {'M', "", 0, false, false, {}, 4},
          {'M', "", 0, false, false, {}, 3},
          {'D', "count", DOWN, false, false, {}, 4},
          {'M', "", 0, false, false, {}, 5},
          {'M', "", 0, false, false, {Y}, 0}}},
        {"up with whole words, wrapping No then Yes",
         {{'D', "count", UP, false, true, {}, 5},
          {'M', "", 0, false, false, {}, 2},
          {'M', "", 0, false, false, {}, 1},
          {'M', "", 0, false, false, {}, 0},
          {'M', "", 0, false, false, {N}, 0},
          {'M', "", 0, false, false, {Y}, 5}}},
        {"all with whole words and match case",
         {{'D', "count", ALL, false, true, {}, 0},
          {'M', "", 0, false, false, {}, 1},
          {'M', "", 0, false, false, {}, 2},
          {'M', "", 0, false, false, {}, 5},
          {'D', "Count", ALL, true, false, {Y}, 5},
          {'d', "", ALL, true, false, {N}, 5}}},
        // Down goes on one character after the start of the last match: "count" inside it.
        {"another text goes on from the last match",
         {{'D', "discount", DOWN, false, false, {}, 4},
          {'D', "count", DOWN, false, false, {}, 4},
          {'d', "", DOWN, false, false, {}, 5},
          {'D', "timer", UP, false, false, {}, 2}}},
    };
    // Several selected rows give -2, which no press expects, so a search that adds to the
    // selection instead of replacing it fails.
    auto row = [this]() {
        const std::vector<int> rows = selected();
        return rows.size() == 1 ? rows.front() : rows.empty() ? -1 : -2;
    };
    for (const SEQUENCE& sequence : sequences) {
        // Each sequence starts without text, place or selection. Match case and whole words may be
        // left over from the sequence before, which does no harm because each one begins with a
        // 'D' press that sets both.
        set_find("", "All");
        select({});
        for (size_t at = 0; at < sequence.presses.size();) {
            // A dialog takes its own press and the presses made again in it.
            size_t end = at + 1;
            // In the first sequence the presses D and d form one group, so end becomes 2; each M
            // after them is a group of its own.
            while (sequence.presses[at].how == 'D' && end < sequence.presses.size() &&
                   sequence.presses[end].how == 'd') {
                ++end;
            }
            // Filled while the dialog is open and compared after it has closed.
            std::vector<int> rows;
            std::vector<std::vector<int>> prompts;
            auto press = [&](const PRESS& p, const std::function<void()>& find_next) {
                // Questions from earlier presses are cleared, so each press is judged by its own.
                seam.clear();
                for (int answer : p.answers) {
                    seam.push_answer(answer);
                }
                find_next();
                rows.push_back(row());
                prompts.push_back(ids_of(seam.get_prompted()));
            };
            const PRESS& first = sequence.presses[at];
            if (first.how == 'M') {
                press(first, [this] { view->on_edit_find_next(); });
            } else {
                on_next_modal<KARV_FIND_DLG>([&](KARV_FIND_DLG* dialog) {
                    dialog->get_find_edit()->setText(QString::fromLatin1(first.text));
                    dialog->get_direction_combo()->setCurrentIndex(first.direction);
                    dialog->get_option_box(0)->setChecked(first.match_case);
                    dialog->get_option_box(1)->setChecked(first.whole);
                    // Only the first press sets the dialog's fields; the others click the same
                    // button again with what is there.
                    for (size_t i = at; i < end; ++i) {
                        press(sequence.presses[i], [dialog] { dialog->get_find_next_button()->click(); });
                    }
                    dialog->reject();
                });
                view->on_edit_find();
            }
            for (size_t i = at; i < end; ++i) {
                const PRESS& p = sequence.presses[i];
                SCOPED_TRACE(std::string(sequence.name) + ", press " + std::to_string(i + 1));
                // Without this stop, a dialog that never opened would leave rows empty and the
                // next line would read past its end.
                ASSERT_LT(i - at, rows.size()) << "the dialog did not open";
                EXPECT_EQ(rows[i - at], p.row);
                // Only Up meets the start; Down and All both meet the end.
                const int question = (p.how == 'M' ? view->m_find_direction == QLatin1String("Up") : p.direction == UP)
                                         ? YNKARV_START_OF_DOCUMENT_REACHED_ID
                                         : YNKARV_END_OF_DOCUMENT_REACHED_ID;
                // One question is expected per queued answer, so a question too many fails as well
                // as one that did not come.
                EXPECT_EQ(prompts[i - at], std::vector<int>(p.answers.size(), question));
            }
            at = end;
        }
    }
}

// Bus 0 { 1 b0, 2 b1, 3 b2 } and a single node 4 over eight samples; the bus counts
// 0..7 (b0 most significant).
class BusFindTest : public FindTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the nodes, the log and the view used below all
        // rest on it.
        FindTest::SetUp();
        add({"timer|b0", "timer|b1", "timer|b2", "x"});
        group(0, 2);
        log = trigger->get_data_trigger()->create_log("l");
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->set_data_size(SAMPLES, 4));
        for (int s = 0; s < SAMPLES; ++s) {
            // Channel 0 gets the highest of three bits. Sample 6 is 110, so channels 0 and 1 are
            // set and channel 2 is clear. Channel 3 belongs to the single node x and is not
            // written.
            for (int bit = 0; bit < 3; ++bit) {
                log->set_bit(bit, s, ((s >> (2 - bit)) & 1) != 0);
            }
        }
        // The log is filled before it is marked as available, and the instance and tab are chosen
        // afterwards, so the view finds finished data.
        log->set_data_available(true);
        manager->set_instance(0);
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        // The signal set has the leaves only; its bus is made there.
        if (view->get_node_row_count() == 4) {
            ASSERT_TRUE(manager->get_signals()->group_node(0, 2, false));
        }
        view->resizeEvent(nullptr);
        // The view clears the selection on its first refresh after the tab changed.
        view->on_update(nullptr, KARV_HINT_VIEW | KARV_HINT_CONTENT);
        // The tests rely on this layout: bus at row 0, members at rows 1 to 3, x at row 4, and
        // samples 0 to 7.
        ASSERT_EQ(view->get_node_row_count(), 5);
        ASSERT_EQ(view->get_group_member_count(0), 3);
        ASSERT_EQ(view->get_sample_depth(), SAMPLES);
    }
    // Opens Find Bus Value on the selected rows, presses the buttons, closes it.
    void find_in_dialog(const char* value, std::vector<bool> forward_presses, int radix_index = -1)
    {
        on_next_modal<KARV_TRIGGER_VALUE_DLG>([=](KARV_TRIGGER_VALUE_DLG* dialog) {
            // Read before the combo box is changed, so this is the radix the dialog opened with.
            shown_radix = dialog->get_display_type();
            if (radix_index >= 0) {
                dialog->get_radix_combo()->setCurrentIndex(radix_index);
            }
            dialog->get_value_edit()->setText(QString::fromLatin1(value));
            // True presses the button that searches forward, false the one that searches back. An
            // empty list just opens and closes the dialog.
            for (bool forward : forward_presses) {
                if (forward) {
                    dialog->on_ok_button();
                } else {
                    dialog->on_find_previous_bus_value_button();
                }
                // Time bar 0 is the master. Its sample is noted after each press, with -1 standing
                // for no time bar at all.
                masters.push_back(view->m_timebar_count > 0 ? view->m_timebars[0] : -1);
            }
            dialog->reject();
        });
        call("on_find_bus_value");
    }
    std::vector<int> stored_timebars()
    {
        std::vector<int> bars(16);
        const int count = manager->get_tx_instance()->get_position_data("timebars", bars.data(), 16);
        // A negative count is raised to 0 first, since converted to an unsigned size it would be
        // huge.
        bars.resize(static_cast<size_t>(std::max(count, 0)));
        return bars;
    }
    static constexpr int SAMPLES = 8;
    WEND_DATA_LOG* log = nullptr;
    int shown_radix = -1;
    std::vector<int> masters;
};

TEST_F(BusFindTest, NoBusSelectedKeepsTheNewMasterTimeBar)
{
    // Row 4 is the single node, so there is no bus to search. The message appears, yet the master
    // time bar placed at sample 0 stays.
    select({4});
    call("on_find_bus_value");
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID});
    EXPECT_EQ(view->m_timebar_count, 1);
    EXPECT_EQ(view->m_timebars[0], 0);
}

TEST_F(BusFindTest, FindsFromSampleZeroThenTheNextLaterSample)
{
    // The single node is selected along with the bus. After the search only the bus remains
    // selected.
    select({4, 0});
    find_in_dialog("0", {true, true});
    // The first search reads sample 0 itself; hexadecimal first.
    EXPECT_EQ(shown_radix, 5);
    EXPECT_EQ(masters, (std::vector<int>{0, 0}));
    // Only sample 0 holds the value 0, so the second press finds nothing and leaves the master
    // where it is.
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{OKARV_FIND_BUS_VALUE_NOT_FOUND_ID});
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(view->m_find_bus_value, QStringLiteral("0"));

    seam.clear();
    masters.clear();
    find_in_dialog("5", {true, false, true});
    EXPECT_EQ(masters, (std::vector<int>{5, 5, 5}));
    // Searching back from 5 past the start and then forward past the end find nothing else.
    EXPECT_EQ(ids_of(seam.get_prompted()),
              (std::vector<int>{OKARV_FIND_BUS_VALUE_NOT_FOUND_ID, OKARV_FIND_BUS_VALUE_NOT_FOUND_ID}));
    // The position is also kept in the instance's own data, not just in the view.
    EXPECT_EQ(stored_timebars(), std::vector<int>{5});
}

TEST_F(BusFindTest, TheMasterTimeBarASearchPlacesBringsTheTransitionButtons)
{
    if (!KARV_TX_MANAGER::cfg_show_duplicate_buttons()) {
        GTEST_SKIP() << "the user setting hides the buttons";
    }
    auto shown = [&]() {
        // isHidden reads the button's own flag, so the check does not depend on the window being
        // on screen.
        return !view->m_previous_transition_button.isHidden() && !view->m_next_transition_button.isHidden();
    };
    // What the user sees: while the Find Bus Value dialog is open, and after Find Next.
    struct SEEN {
        bool bar = false;
        bool buttons = false;
        QRect previous;
        QRect next;
    };
    auto look = [&]() {
        SEEN seen;
        seen.bar = view->m_timebar_count == 1 && view->m_timebars[0] == 0;
        seen.buttons = shown();
        seen.previous = view->m_previous_transition_button.geometry();
        seen.next = view->m_next_transition_button.geometry();
        return seen;
    };
    // The buttons must come with the time bar itself, and not only at the next refresh, for both
    // commands.
    for (const char* command : {"on_find_bus_value", "on_find_next_bus_value"}) {
        SCOPED_TRACE(command);
        view->delete_all_time_bars();
        // Without a time bar the buttons go away, so finding them later shows that the command
        // brought them.
        view->place_transition_buttons();
        ASSERT_FALSE(shown());
        select({0});
        SEEN seen;
        if (std::string(command) == "on_find_bus_value") {
            on_next_modal<KARV_TRIGGER_VALUE_DLG>([&](KARV_TRIGGER_VALUE_DLG* dialog) {
                // Looked at before the dialog closes, since the time bar need not outlast it. That
                // is also why one may have to be added again further down.
                seen = look();
                dialog->reject();
            });
            call(command);
        } else {
            view->m_find_bus_value = QStringLiteral("0");
            call(command);
            // This command opens no dialog, so the view is looked at when the call has returned.
            seen = look();
        }
        EXPECT_TRUE(seen.bar);
        EXPECT_TRUE(seen.buttons);
        // Where a later refresh puts them for that master time bar.
        if (view->m_timebar_count == 0) {
            view->add_time_bar(0);
        }
        view->place_transition_buttons();
        // Placing the buttons once more must not move them, or the user would see them jump at the
        // next refresh.
        EXPECT_EQ(view->m_previous_transition_button.geometry(), seen.previous);
        EXPECT_EQ(view->m_next_transition_button.geometry(), seen.next);
    }
}

TEST_F(BusFindTest, XDigitsMatchEitherBit)
{
    select({0});
    // Binary radix; 1X1 matches 5 and 7.
    find_in_dialog("1X1", {true, true}, 7);
    // The middle bit is free: 101 is sample 5 and 111 is sample 7, found in that order.
    EXPECT_EQ(masters, (std::vector<int>{5, 7}));
}

TEST_F(BusFindTest, NextAndPreviousBusValue)
{
    // Before any search there is no remembered bus.
    call("on_find_next_bus_value");
    call("on_find_previous_bus_value");
    EXPECT_EQ(ids_of(seam.get_prompted()),
              (std::vector<int>{OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID, OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID}));
    // Without a known bus the commands stop at the message and add no time bar.
    EXPECT_EQ(view->m_timebar_count, 0);
    seam.clear();

    select({0});
    // Opening the dialog on the selected bus is enough for the next and previous commands to know
    // it; no search is made.
    find_in_dialog("0", {});
    // Binary '0' in hex is 000: sample 0 only. Next after it finds nothing more.
    view->m_find_bus_value = QStringLiteral("1");
    view->m_find_bus_radix = 4;  // a radix whose value may match several samples
    view->m_timebars[0] = 0;
    call("on_find_next_bus_value");
    const int first = view->m_timebars[0];
    // Only a move forward is asked for, not a certain sample.
    EXPECT_GT(first, 0);
    // Previous from the master at 0 searches sample 0 itself.
    view->m_timebars[0] = 0;
    view->m_find_bus_value = QStringLiteral("0");
    view->m_find_bus_radix = 5;
    call("on_find_previous_bus_value");
    EXPECT_EQ(view->m_timebars[0], 0);
    EXPECT_TRUE(seam.get_prompted().empty());
    // Next with the master at the end moves it to the sample count and reports at once.
    view->m_timebars[0] = SAMPLES;
    call("on_find_next_bus_value");
    // The samples are 0 to 7, so 8 lies one past the last and leaves nothing to search.
    EXPECT_EQ(view->m_timebars[0], SAMPLES);
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{OKARV_FIND_BUS_VALUE_NOT_FOUND_ID});
    // Previous without time bars adds one at the sample count and begins at the last sample.
    seam.clear();
    view->delete_all_time_bars();
    view->m_find_bus_value = QStringLiteral("7");
    call("on_find_previous_bus_value");
    EXPECT_EQ(view->m_timebar_count, 1);
    // From the sample count 8 the search steps back to 7, which holds the value 7.
    EXPECT_EQ(view->m_timebars[0], 7);
    EXPECT_TRUE(seam.get_prompted().empty());
    // A regrouped bus is stale: the no-bus message and nothing else.
    ASSERT_TRUE(manager->get_signals()->ungroup_node(0));
    // The rows are laid out anew without the bus, while the view still remembers the one from the
    // earlier search.
    view->resizeEvent(nullptr);
    view->m_timebars[0] = 3;
    call("on_find_next_bus_value");
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID});
    // The master was put at 3 to show that a command refused for a stale bus does not move it.
    EXPECT_EQ(view->m_timebars[0], 3);
}

TEST_F(BusFindTest, NoDataOrALostMemberGivesBusDataNotFound)
{
    select({0});
    // One lost member out of three is enough to make the bus unreadable.
    log->set_connection_status(1, false);
    find_in_dialog("1", {true});
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{OKARV_FIND_BUS_VALUE_NO_BUS_DATA_ID});
    seam.clear();
    // The member is connected again, so the second message can come only from the missing data.
    log->set_connection_status(1, true);
    log->set_data_available(false);
    find_in_dialog("1", {true});
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{OKARV_FIND_BUS_VALUE_NO_BUS_DATA_ID});
}

TEST_F(BusFindTest, AMatchCentresTheMasterTimeBar)
{
    // Enough samples that the view scrolls.
    ASSERT_TRUE(log->set_data_size(4000, 4));
    // The highest bit is written for each sample and set only at 3000, so whatever the other two
    // channels hold, the value 4 can match nowhere else.
    for (int s = 0; s < 4000; ++s) {
        log->set_bit(0, s, s == 3000);
    }
    log->set_data_available(true);
    // About a thousand samples in view, so the grid scrolls.
    view->m_zoom.set(128, 1);
    view->m_zoom_offset.set(0, 1);
    view->resize(6000, 600);
    view->resizeEvent(nullptr);
    // The centring is checked on the horizontal scroll bar, so the view must not be in table
    // scroll mode.
    ASSERT_FALSE(view->is_table_scroll_mode());
    ASSERT_TRUE(view->save_scroll_position());
    select({0});
    find_in_dialog("4", {true});
    EXPECT_EQ(masters, std::vector<int>{3000});
    QScrollBar* bar = nullptr;
    for (QScrollBar* candidate : view->findChildren<QScrollBar*>()) {
        // The view may own several scroll bars; the one wanted is horizontal and has room to move.
        if (candidate->orientation() == Qt::Horizontal && candidate->maximum() > 0) {
            bar = candidate;
        }
    }
    ASSERT_NE(bar, nullptr);
    // The match lies in the middle of the samples shown.
    EXPECT_NEAR(bar->value() + bar->pageStep() / 2, 3000, 2);
    // The sample is already in the middle, and a further call for it returns false.
    EXPECT_FALSE(view->center_on_sample(3000, false));
    EXPECT_EQ(stored_timebars(), std::vector<int>{3000});
}

}  // namespace
