// The small controls of the state-based trigger panes: the count combo, the two-entry
// combo and the check box of a runtime-configurable option.
#include <QCoreApplication>
#include <QMetaType>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "trigger/karv_bool_combo_box.h"
#include "trigger/karv_config_check_box.h"
#include "trigger/karv_int_combo_box.h"

namespace {

// Checks three small controls by driving them both from code and as a user would, and recording
// what they emit. The count combo maps a range of numbers to its entries, the two-entry combo maps
// its index to a bool, and the check box adds its own option to the toggled state. The recorders
// are connected before the changes under test, and comparing the whole recorded sequence also
// shows which calls emitted nothing.
TEST(IntComboBox, ListsItsRangeAndSelectsOnlyCountsItHas)
{
    KARV_INT_COMBO_BOX combo(0, 20);
    ASSERT_EQ(combo.count(), 21);
    EXPECT_EQ(combo.itemText(0), "0");
    EXPECT_EQ(combo.itemText(20), "20");
    EXPECT_EQ(combo.currentIndex(), 0);
    std::vector<int> counts;
    QObject::connect(&combo, &KARV_INT_COMBO_BOX::current_count_changed, [&](int n) { counts.push_back(n); });
    combo.set_current_count(7);
    // 21 is the first count past the range 0 to 20. A count outside it is ignored, not clamped,
    // and emits nothing, which is why the record below holds just 7 and 3.
    for (int outside : {25, -1, 21}) {
        combo.set_current_count(outside);
        EXPECT_EQ(combo.currentText(), "7") << outside;
    }
    combo.setCurrentIndex(3);  // as the user chooses
    EXPECT_EQ(counts, (std::vector<int>{7, 3}));

    KARV_INT_COMBO_BOX widths(1, 32);
    EXPECT_EQ(widths.currentText(), "1");
    widths.set_current_count(0);
    EXPECT_EQ(widths.currentText(), "1");
}

TEST(BoolComboBox, EmitsTheChosenValue)
{
    KARV_BOOL_COMBO_BOX combo("One window per state", "All states in one window");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "One window per state");
    EXPECT_EQ(combo.itemText(1), "All states in one window");
    EXPECT_EQ(combo.currentIndex(), 0);
    std::vector<bool> values;
    QObject::connect(&combo, &KARV_BOOL_COMBO_BOX::current_index_changed, [&](bool v) { values.push_back(v); });
    combo.set_current_index(true);
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.set_current_index(true);  // unchanged: nothing emitted
    // Index 0 stands for false and index 1 for true, so this records false after the earlier true.
    combo.setCurrentIndex(0);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST(ConfigCheckBox, EmitsItsOptionWithTheState)
{
    KARV_CONFIG_CHECK_BOX operators(QStringLiteral("Comparison operators"),
                                    CRUM_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR);
    KARV_CONFIG_CHECK_BOX logical(QStringLiteral("Logical operators"), CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR);
    EXPECT_EQ(operators.text(), "Comparison operators");
    std::vector<std::pair<int, bool>> seen;
    // Gives the queued connections a receiver whose event loop delivers the calls. It is declared
    // after the vector and so goes first, taking the connections with it.
    QObject context;
    for (KARV_CONFIG_CHECK_BOX* box : {&operators, &logical}) {
        // Queued, as a pane's receivers may be: the option type must be registered.
        QObject::connect(
            box, QOverload<CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool>::of(&KARV_CONFIG_CHECK_BOX::toggled), &context,
            [&](CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool on) { seen.emplace_back(option, on); },
            Qt::QueuedConnection);
    }
    operators.setChecked(true);
    logical.click();
    operators.setChecked(false);
    // Until the queued events are processed the vector is empty. They arrive in the order of
    // emission, across both boxes: 8 on, 4 on, 8 off.
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{8, true}, {4, true}, {8, false}}));
    EXPECT_NE(QMetaType::type("CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION"), QMetaType::UnknownType);
}

}  // namespace
