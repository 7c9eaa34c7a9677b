// The configuration panel's small controls: their signals and the segment list.
#include <QApplication>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

#include "nodes/karv_allocation_type_button_group.h"
#include "core/karv_line_edit.h"
#include "nodes/karv_node_allocation_if.h"
#include "nodes/karv_sample_depth_combo_box.h"
#include "nodes/karv_segment_combo_box.h"
#include "nodes/karv_storage_combo_box.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"

namespace {

// Which signals of the sample-depth combo arrive, in order.
QStringList depth_signals(KARV_SAMPLE_DEPTH_COMBO_BOX* combo, const std::function<void()>& act)
{
    QStringList seen;
    // The connections hang on this object, so they end when the function returns and a later call
    // on the same combo starts with a fresh record. It is declared after the list, so it is
    // destroyed first and no handler can write to a dead list.
    QObject context;
    QObject::connect(combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, &context,
                     [&](bool on) { seen << QStringLiteral("selected %1").arg(on); });
    QObject::connect(combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::zero_sample_depth_selected, &context,
                     [&](bool on) { seen << QStringLiteral("zero %1").arg(on); });
    act();
    return seen;
}

TEST(SampleDepthComboBox, TellsWhetherANonZeroDepthIsSelected)
{
    KARV_SAMPLE_DEPTH_COMBO_BOX combo;
    combo.addItems({"0", "64", "128"});
    // Adding items to an empty combo already makes index 0 current, before anything is recorded,
    // so the move to index 2 is the first change seen.
    EXPECT_EQ(depth_signals(&combo, [&] { combo.setCurrentIndex(2); }), QStringList{"selected 1"});
    // The zero depth answers with two signals, and comparing lists fixes their order as well. The
    // outer parentheses keep the macro from splitting the argument at the comma.
    EXPECT_EQ(depth_signals(&combo, [&] { combo.setCurrentIndex(0); }), (QStringList{"selected 0", "zero 0"}));
    // Leaving the zero depth sends no second "zero" signal; an extra entry would fail the
    // comparison.
    EXPECT_EQ(depth_signals(&combo, [&] { combo.setCurrentIndex(1); }), QStringList{"selected 1"});
    // Emptied: no depth, but not the zero depth either.
    EXPECT_EQ(depth_signals(&combo, [&] { combo.clear(); }), QStringList{"selected 0"});
}

QStringList items(const QComboBox& combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i) {
        list << combo.itemText(i);
    }
    return list;
}

TEST(SegmentComboBox, ListsEveryPowerOfTwoUpToTheDepth)
{
    KARV_SEGMENT_COMBO_BOX combo;
    combo.sample_depth_changed(1);
    // Each row pairs a segment count with the samples per segment, and their product is the depth:
    // at index 1 that is 2 x 32 = 64, down to 64 x 1.
    EXPECT_EQ(items(combo), (QStringList{"2  32 sample segments", "4  16 sample segments", "8  8 sample segments",
                                         "16  4 sample segments", "32  2 sample segments",
                                         "64  1 sample segments"}));
    // Disabled by hand first, so the last check can tell whether filling the list switches the
    // combo back on.
    combo.setEnabled(false);
    combo.sample_depth_changed(12);
    const QStringList large = items(combo);
    // 128 K is 2 to the 17th, and the rows run from 2 to the 1st up to that, hence 17. The
    // assertion stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(large.size(), 17);
    EXPECT_EQ(large.first(), "2  64 K sample segments");
    // Row i holds 2^(i+1) segments: row 6 has 128, leaving 131072 / 128 = 1024 samples, written "1
    // K". Row 7 leaves 512, which stays a plain number.
    EXPECT_EQ(large[6], "128  1 K sample segments");
    EXPECT_EQ(large[7], "256  512 sample segments");
    EXPECT_EQ(large[9], "1 K  128 sample segments");
    EXPECT_EQ(large.last(), "128 K  1 sample segments");
    // A non-zero depth leaves the enabled state to the "Segmented:" box.
    EXPECT_FALSE(combo.isEnabled());
}

TEST(SegmentComboBox, NoDepthGivesZeroSegmentsDisabled)
{
    // 0 is the zero depth and -1 is what a combo box reports when nothing is selected; both must
    // end the same way.
    for (int index : {0, -1}) {
        KARV_SEGMENT_COMBO_BOX combo;
        // A real depth comes first, so the next call has rows to replace and not just an empty
        // list to fill.
        combo.sample_depth_changed(3);
        combo.sample_depth_changed(index);
        EXPECT_EQ(items(combo), QStringList{"0 segments"}) << index;
        EXPECT_FALSE(combo.isEnabled()) << index;
    }
}

TEST(SegmentComboBoxDeathTest, AnIndexPastTheDepthListIsAnInternalError)
{
    KARV_SEGMENT_COMBO_BOX combo;
    // 12 is the last index accepted, the one that gave 128 K above. The statement runs in a child
    // process, so its abort does not end the test program.
    EXPECT_DEATH(combo.sample_depth_changed(13), "index <= 12");
}

TEST(StorageComboBox, TellsInputPortAndStorageQualifierUse)
{
    // Expected answers per type. "Input port" turns both flags on, and the lower-case "continuous"
    // shows that the match is case-sensitive, as it still counts as using a storage qualifier.
    const struct {
        const char* type;
        bool input_port;
        bool storage_qualifier;
    } cases[] = {
        {"Continuous", false, false},  {"Input port", true, true}, {"Transitional", false, true},
        {"Conditional", false, true},  {"Start/Stop", false, true}, {"State-based", false, true},
        {"continuous", false, true},
    };
    KARV_STORAGE_COMBO_BOX combo;
    for (const auto& c : cases) {
        combo.addItem(c.type);
    }
    std::vector<bool> input_port;
    std::vector<bool> storage_qualifier;
    QObject::connect(&combo, &KARV_STORAGE_COMBO_BOX::input_port_selected, [&](bool on) { input_port.push_back(on); });
    QObject::connect(&combo, &KARV_STORAGE_COMBO_BOX::storage_qualifier_selected,
                     [&](bool on) { storage_qualifier.push_back(on); });
    // Runs backwards because filling the combo left index 0 current: selecting 0 first would
    // change nothing and send no signal. From 6 down to 0 each step is a real change.
    for (int i = static_cast<int>(std::size(cases)) - 1; i >= 0; --i) {
        input_port.clear();
        storage_qualifier.clear();
        combo.setCurrentIndex(i);
        // Exactly one signal per selection is required, and the assertion also protects the [0]
        // access below.
        ASSERT_EQ(input_port.size(), 1) << cases[i].type;
        ASSERT_EQ(storage_qualifier.size(), 1) << cases[i].type;
        EXPECT_EQ(input_port[0], cases[i].input_port) << cases[i].type;
        EXPECT_EQ(storage_qualifier[0], cases[i].storage_qualifier) << cases[i].type;
    }
}

TEST(LineEdit, HandsOverItsTextWhenEditingFinishes)
{
    KARV_LINE_EDIT edit;
    QStringList finished;
    QObject::connect(&edit, &KARV_LINE_EDIT::editing_finished, [&](const QString& text) { finished << text; });
    // Setting the text from code does not finish an edit, so nothing may arrive yet.
    edit.setText("clk");
    EXPECT_TRUE(finished.isEmpty());
    // Emitted by hand in place of pressing Return or leaving the field; the handler must receive
    // the current text with it.
    emit edit.editingFinished();
    EXPECT_EQ(finished, QStringList{"clk"});
}

// Keeps each value the button group hands over, in order, so a test can check both the values and
// how often they came.
class RECORDING_ALLOCATION : public KARV_NODE_ALLOCATION_IF {
public:
    using KARV_NODE_ALLOCATION_IF::KARV_NODE_ALLOCATION_IF;
    int get_nodes_allocated() override { return 0; }
    int get_nodes_used() override { return 0; }
    void manual_input_changed(int n) override { inputs.push_back(n); }
    std::vector<int> inputs;
};

class AllocationTypeButtonGroup : public KARV_SETTINGS_TEST {};

TEST_F(AllocationTypeButtonGroup, AutoSendsZeroAndManualTheSpinValue)
{
    KARV_TX_MANAGER manager(nullptr);
    RECORDING_ALLOCATION allocation(&manager);
    QWidget row;
    auto* auto_radio = new QRadioButton("Auto", &row);
    auto* manual_radio = new QRadioButton("Manual:", &row);
    auto* spin = new QSpinBox(&row);
    // The range starts at 1, so a 0 among the recorded inputs cannot have come from the spin box.
    spin->setRange(1, 2000);
    KARV_ALLOCATION_TYPE_BUTTON_GROUP group(&row, &allocation);
    group.addButton(auto_radio, 0);
    group.addButton(manual_radio, 1);
    group.set_spin_box(spin);
    HINT_RECORDER hints(&manager);

    // Set before the click: the single 37 expected below shows that changing the spin box here
    // hands nothing over by itself.
    spin->setValue(37);
    manual_radio->click();
    EXPECT_TRUE(spin->isEnabled());
    EXPECT_EQ(allocation.inputs, std::vector<int>{37});
    EXPECT_TRUE(hints.take().empty());

    // Going back to automatic hands over 0, disables the spin box and raises a hint, whereas the
    // manual choice raised none.
    auto_radio->click();
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_EQ(allocation.inputs, (std::vector<int>{37, 0}));
    EXPECT_EQ(hints.take(), HINTS{0x1});
    EXPECT_FALSE(hints.any_sender);

    // Programmatic checks are not user choices.
    manual_radio->setChecked(true);
    // setChecked() does not emit a button's clicked signal as click() does, so the count stays at
    // the two entries from the clicks.
    EXPECT_EQ(allocation.inputs.size(), 2u);
}

}  // namespace
