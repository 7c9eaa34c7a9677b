// The in-place comparison editor: which texts it accepts and what they store, and that an
// accepted text is one undoable edit of the five fields while any other writes nothing.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "trigger/karv_comparison_edit.h"
#include "support/karv_node_test_support.h"
#include "view/karv_view.h"
#include "wend_data_node_list.h"
#include "wend_tx_instance.h"

namespace {

constexpr int LEVEL = 1;
constexpr int COLUMN = KARV_COMPARISON_EDIT::FIRST_LEVEL_COLUMN + LEVEL;

struct PARSE_CASE {
    const char* text;
    int bit_count;
    bool accepted;
    KARV_COMPARISON_FIELDS fields;
};

TEST(ComparisonEditText, AcceptsOnlyWhatMatchesParsesAndFits)
{
    const PARSE_CASE cases[] = {
        {"[ 3, 9 )", 4, true, {19, 22, 3, 9}},
        {"(0,15]", 4, true, {18, 21, 0, 15}},
        {"(3,16]", 4, false, {}},            // 16 is beyond 4 bits
        {"[9, 3]", 4, false, {}},            // bounds must increase
        {"[5, 5]", 4, false, {}},            // equal bounds are dropped here
        {"> 15", 4, true, {18, 23, 15, 0}},
        {"> 16", 4, false, {}},
        {"> 5 =", 4, true, {19, 23, 5, 0}},  // operator characters count wherever they stand
        {"\t==\t7 ", 4, true, {20, 23, 7, 0}},
        {"<=0", 4, true, {21, 23, 0, 0}},
        {"< 1 2", 4, true, {22, 23, 12, 0}},
        {"5 >", 4, false, {}},               // neither pattern
        {"= 5", 4, false, {}},
        {"!= 5", 4, false, {}},
        {">= 5 ab", 4, false, {}},           // matches, but the whole text does not parse
        {"<< 3", 4, false, {}},              // no such operator
        {"[ 3, 9 ) >", 4, false, {}},
        {"> 5\n", 4, false, {}},
        {"> \u0663", 4, false, {}},          // a digit, but not one the parse takes
        {"> 5", 0, false, {}},               // no comparison bits
        {"> 2147483647", 40, true, {18, 23, INT_MAX, 0}},
        {"> 2147483647", 31, true, {18, 23, INT_MAX, 0}},
        {"> 2147483647", 30, false, {}},
        {"> 1073741823", 30, true, {18, 23, 1073741823, 0}},
        {"> 4294967299", 40, false, {}},     // beyond the int range, never wrapped into it
        {"[ 0, 99999999999999999999 ]", 40, false, {}},
    };
    for (const PARSE_CASE& c : cases) {
        KARV_COMPARISON_FIELDS fields;
        fields.operand_a = -7;  // untouched when dropped
        const bool accepted = KARV_COMPARISON_EDIT::parse_text(QString::fromUtf8(c.text), c.bit_count, &fields);
        EXPECT_EQ(accepted, c.accepted) << c.text << " n=" << c.bit_count;
        if (!c.accepted) {
            EXPECT_EQ(fields.operand_a, -7) << c.text;
            continue;
        }
        EXPECT_EQ(fields.operand_a, c.fields.operand_a) << c.text;
        EXPECT_EQ(fields.operand_b, c.fields.operand_b) << c.text;
        EXPECT_EQ(fields.value_a, c.fields.value_a) << c.text;
        EXPECT_EQ(fields.value_b, c.fields.value_b) << c.text;
    }
}

TEST(ComparisonEditText, MaxIsTwoToTheBitCountLessOneClampedToTheIntRange)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 15}, {30, 1073741823}, {31, INT_MAX}, {40, INT_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(KARV_COMPARISON_EDIT::get_max_value(c.first), c.second) << c.first;
    }
}

// A view whose level cells are on screen.
class CELL_VIEW : public KARV_VIEW {
public:
    explicit CELL_VIEW(KARV_TX_MANAGER* manager) : KARV_VIEW(nullptr, manager) {}
    bool get_cell_rect(int row, int column, QRect* out) override
    {
        asked_row = row;
        asked_column = column;
        *out = QRect(100, 40, 80, 20);
        return true;
    }
    int asked_row = -1;
    int asked_column = -1;
};

// Row 0: a bus of four trigger-enabled bits; two levels.
class ComparisonEdit : public NODE_TEST {
protected:
    void SetUp() override
    {
        NODE_TEST::SetUp();
        add({"a", "b", "c", "d"}, WEND_TAP_POST_FITTING);
        group(0, 3);
        ASSERT_TRUE(trigger->set_trigger_level_count(2));
        view = std::make_unique<CELL_VIEW>(manager.get());
    }
    void TearDown() override
    {
        view.reset();
        NODE_TEST::TearDown();
    }
    // Stores a comparison straight into the trigger, with no undo step of the editor's.
    void store(int a, int b, int value_a, int value_b)
    {
        ASSERT_TRUE(trigger->set_comparison_trigger_enabled(0, LEVEL, true, true));
        trigger->set_comparison_trigger_operand(0, LEVEL, 1, static_cast<WEND_DATA_TRIGGER_CONDITION>(a), true);
        trigger->set_comparison_trigger_operand(0, LEVEL, 2, static_cast<WEND_DATA_TRIGGER_CONDITION>(b), true);
        trigger->set_comparison_trigger_value(0, LEVEL, 1, value_a, true);
        trigger->set_comparison_trigger_value(0, LEVEL, 2, value_b, true);
    }
    // As a file may hold it: written past the setters, which refuse a value the bus cannot hold.
    void store_as_read(int a, int b, int value_a, int value_b)
    {
        WEND_DATA_NODE node = trigger->get_node_list()->at(0);
        WEND_DATA_NODE_COMPARISON& c = node.conditions[0].comparison[LEVEL];
        c.enabled = true;
        c.operand_a = a;
        c.operand_b = b;
        c.value_a = value_a;
        c.value_b = value_b;
        trigger->get_node_list()->set_row(0, node);
    }
    std::string stored()
    {
        std::string text;
        manager->get_comparison_expression(0, LEVEL, &text);
        return (manager->is_comparison_enabled(0, LEVEL) ? "on " : "off ") + text;
    }
    // Opens the editor over the level cell, types the text and moves the focus away.
    void edit(const char* text)
    {
        auto* editor = new KARV_COMPARISON_EDIT(view.get(), manager.get(), 0, COLUMN);
        view->m_comparison_edit = editor;
        QPointer<KARV_COMPARISON_EDIT> alive(editor);
        editor->setText(QString::fromLatin1(text));
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(editor, &out);
        EXPECT_EQ(view->m_comparison_edit, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());  // closed and deleted either way
    }
    bool undo_available() { return manager->get_tx_instance()->is_undo_available(); }

    std::unique_ptr<CELL_VIEW> view;
};

TEST_F(ComparisonEdit, OpensOverTheShrunkCellWithTheStoredText)
{
    store(19, 22, 3, 9);
    KARV_COMPARISON_EDIT editor(view.get(), manager.get(), 0, COLUMN);
    EXPECT_EQ(view->asked_row, 3);
    EXPECT_EQ(view->asked_column, COLUMN);
    EXPECT_EQ(editor.text(), "[ 3, 9 )");
    EXPECT_EQ(editor.get_initial_text(), "[ 3, 9 )");
    EXPECT_EQ(editor.geometry(), QRect(102, 42, 75, 15));
    EXPECT_FALSE(editor.isHidden());
    EXPECT_FALSE(editor.hasFrame());
    EXPECT_EQ(editor.focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(editor.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(editor.alignment() & Qt::AlignHCenter);

    // A view without the cell on screen leaves it hidden.
    KARV_VIEW plain(nullptr, manager.get());
    KARV_COMPARISON_EDIT hidden(&plain, manager.get(), 0, COLUMN);
    EXPECT_TRUE(hidden.isHidden());
}

TEST_F(ComparisonEdit, AnAcceptedTextIsOneUndoStepOfTheFiveFields)
{
    ASSERT_EQ(stored(), "off == 0");
    ASSERT_FALSE(undo_available());
    HINT_RECORDER hints(manager.get());
    edit("[ 3, 9 )");
    EXPECT_EQ(stored(), "on [ 3, 9 )");
    EXPECT_EQ(trigger->get_comparison_operand(0, LEVEL, 1), 19);
    EXPECT_EQ(trigger->get_comparison_value(0, LEVEL, 2), 9);
    EXPECT_FALSE(hints.take().empty());
    edit(">15");
    EXPECT_EQ(stored(), "on > 15");
    manager->on_edit_undo();
    EXPECT_EQ(stored(), "on [ 3, 9 )");
    manager->on_edit_undo();
    EXPECT_EQ(stored(), "off == 0");
    EXPECT_FALSE(undo_available());
}

TEST_F(ComparisonEdit, ARefusedOrUnchangedTextWritesNothing)
{
    store_as_read(18, 23, 20, 0);  // out of range for four bits, as a file may hold
    ASSERT_EQ(stored(), "on > 20");
    const bool undo_before = undo_available();
    for (const char* text : {"(3,16]", "[5, 5]", "5 >", ">= 5 ab", "> 20"}) {
        edit(text);
        EXPECT_EQ(stored(), "on > 20") << text;
        EXPECT_EQ(undo_available(), undo_before) << text;
    }
    // With every member trigger-disabled no text is accepted.
    for (int row = 1; row <= 4; ++row) {
        ASSERT_TRUE(trigger->set_node_capture_type(row, WEND_CTYPE_DATA));
    }
    edit("> 1");
    EXPECT_EQ(stored(), "on > 20");
}

TEST_F(ComparisonEdit, NothingIsWrittenAfterTheInstanceChanged)
{
    auto* editor = new KARV_COMPARISON_EDIT(view.get(), manager.get(), 0, COLUMN);
    editor->setText(QStringLiteral("> 3"));
    manager->set_instance(-1);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(editor, &out);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager->set_instance(0);
    EXPECT_EQ(stored(), "off == 0");
    EXPECT_FALSE(undo_available());
}

}  // namespace
