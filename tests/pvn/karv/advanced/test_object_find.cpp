// Find over advanced-trigger objects: the targets of each object and their order, the
// canvas's Find Next around the selected object, wrap questions and the saved options.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "advanced/karv_object_find_target.h"
#include "core/karv_msg.h"
#include "pellow_test_seam.h"
#include "support/karv_canvas_test_support.h"
#include "view/karv_find_dlg.h"

namespace {

using TARGETS = std::vector<std::pair<unsigned long, std::string>>;

// Turns the targets into plain pairs that can be compared with a literal list. The texts are
// copied, so the result outlives the targets. In these tests the type is 1 for a node's name, 2
// for a bus name, 4 for another object's name, 8 for an alias and 16 for the kind's long name.
TARGETS describe(std::vector<BRIK_FIND_TARGET*>& targets)
{
    TARGETS out;
    for (BRIK_FIND_TARGET* target : targets) {
        out.emplace_back(target->get_type().value(), target->get_text());
    }
    return out;
}

// Owns the targets of the latest collect call: they are deleted at the next call and at tear-down,
// so no test may keep a pointer to one.
class ObjectFindTest : public KARV_WINDOW_CANVAS_TEST {
protected:
    void TearDown() override
    {
        // The targets go before the base fixture takes down what it set up.
        for (BRIK_FIND_TARGET* target : targets) {
            delete target;
        }
        KARV_WINDOW_CANVAS_TEST::TearDown();
    }
    // current and start are optional; with both given, start receives the index at which a search
    // from current begins.
    TARGETS collect(KARV_OBJECT* object, int direction = 1, KARV_OBJECT* current = nullptr, size_t* start = nullptr)
    {
        for (BRIK_FIND_TARGET* target : targets) {
            delete target;
        }
        targets.clear();
        karv_collect_object_find_targets(object, &targets, window_canvas, direction, current, start);
        return describe(targets);
    }
    KARV_OBJECT* selected_object()
    {
        // Gives null when several objects are selected too, so a match also proves that nothing
        // else stayed selected.
        return window_canvas->get_selected_count() == 1 ? window_canvas->get_first_selected_object() : nullptr;
    }
    void find_next(const char* text, const char* direction, bool types = false)
    {
        // Writes the options straight into the canvas's settings and runs the command, with no
        // dialog involved. The kinds' names and the other texts exclude each other: types switches
        // the one on and the other four off.
        auto& settings = find_settings();
        settings.text = QString::fromLatin1(text);
        settings.direction = QString::fromLatin1(direction);
        settings.in_names = settings.in_bus_names = settings.in_values = settings.in_aliases = !types;
        settings.in_types = types;
        window_canvas->on_edit_find_next();
    }
    // Returns a reference, so changes made through it are what the next search uses.
    KARV_OBJECT_WIDGET::FIND_SETTINGS& find_settings();
    std::vector<BRIK_FIND_TARGET*> targets;
    // Takes the answers queued for coming prompts and records which prompts were shown.
    MSG_TEST_SEAM seam;
};

KARV_OBJECT_WIDGET::FIND_SETTINGS& ObjectFindTest::find_settings()
{
    return window_canvas->get_find_settings();
}

TEST_F(ObjectFindTest, TargetsPerObjectInOrder)
{
    KARV_OBJECT* bitwise = add_kind("Bitwise And", 300, 100);
    // Empty texts give no target, so clearing name and alias leaves only the kind.
    set_text(bitwise, KARV_STRING_NAME, QString());
    set_text(bitwise, KARV_STRING_ALIAS, QString());
    EXPECT_EQ(collect(bitwise), (TARGETS{{16, "Bitwise And"}}));

    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 300, 300);
    set_text(bus, KARV_STRING_NAME, QStringLiteral("data"));
    set_text(bus, KARV_STRING_BUS_NAME, QString());
    EXPECT_EQ(collect(bus), (TARGETS{{4, "data"}, {16, "Bus"}}));
    // Once a bus name is set it takes the place of the name: "data" is no longer a target.
    set_text(bus, KARV_STRING_BUS_NAME, QStringLiteral("dbus"));
    EXPECT_EQ(collect(bus), (TARGETS{{2, "dbus"}, {16, "Bus"}}));

    // Inputs come after their object, top to bottom by vertical centre, not in pin order.
    KARV_OBJECT* low = make_node(*level, bitwise, "low");
    KARV_OBJECT* high = make_node(*level, bitwise, "high");
    set_text(high, KARV_STRING_ALIAS, QStringLiteral("h"));
    // high was made after low, so only these positions can put it first in the list.
    high->set_top(10);
    low->set_top(400);
    // No valid index for a list of six, so a start that is never written would show.
    size_t start = 99;
    EXPECT_EQ(collect(bitwise, 1, high, &start),
              (TARGETS{{16, "Bitwise And"}, {1, "high"}, {8, "h"}, {16, "Node"}, {1, "low"}, {16, "Node"}}));
    // high's own targets are 1 to 3, and 3 is the last of them, so the next one down is low's at
    // 4.
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(collect(bitwise, 2, high, &start).size(), 6u);
    // Counted in the order listed above, 0 is the entry just before high's first target; for low
    // it is 3, the entry just before 4.
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(collect(bitwise, 2, low, &start).size(), 6u);
    EXPECT_EQ(start, 3u);
}

TEST_F(ObjectFindTest, FindNextAroundTheSelectedObject)
{
    KARV_OBJECT* a = add_root(KARV_TYPE_NODE, 100, 100);
    set_text(a, KARV_STRING_NAME, QStringLiteral("uart_a"));
    KARV_OBJECT* b = add_root(KARV_TYPE_NODE, 100, 300);
    set_text(b, KARV_STRING_NAME, QStringLiteral("uart_b"));
    KARV_OBJECT* c = add_root(KARV_TYPE_NODE, 100, 500);
    set_text(c, KARV_STRING_NAME, QStringLiteral("uart_c"));
    // Nothing selected: down starts at the first object (the Result lies elsewhere).
    find_next("uart", "Down");
    EXPECT_EQ(selected_object(), a);
    find_next("uart", "Down");
    EXPECT_EQ(selected_object(), b);
    find_next("uart", "Up");
    EXPECT_EQ(selected_object(), a);
    // Up before the first asks 268078; No keeps the selection.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    find_next("uart", "Up");
    // The seam hasn't been cleared since the test began, so this also shows that the three
    // searches before raised no prompt.
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_START_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected_object(), a);
    // Down after the last asks 268079.
    seam.clear();
    find_next("uart_c", "All");
    EXPECT_EQ(selected_object(), c);
    // Queued before the search because the prompt comes up while the command runs. Only uart_c
    // matches and it is already selected, so the search reaches the end.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    find_next("uart_c", "All");
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected_object(), c);
    // Yes starts over from the first object.
    seam.clear();
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    find_next("uart", "Down");
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{YNKARV_END_OF_DOCUMENT_REACHED_ID});
    EXPECT_EQ(selected_object(), a);
    // "Object types" alone searches the kinds' long names only.
    seam.clear();
    // "uart" occurs in names but in no kind's name, so the search finds nothing and asks once.
    find_next("uart", "Down", true);
    EXPECT_EQ(seam.get_prompted().size(), 1u);
    find_next("node", "Down", true);
    EXPECT_NE(selected_object(), nullptr);
}

TEST_F(ObjectFindTest, OnlyTheDialogsFindNextSavesTheOptions)
{
    KARV_OBJECT* a = add_root(KARV_TYPE_NODE, 100, 100);
    set_text(a, KARV_STRING_NAME, QStringLiteral("uart_tx"));
    find_settings().text = QStringLiteral("uart");
    find_next("uart", "Down");
    EXPECT_EQ(find_settings().direction, QStringLiteral("Down"));

    // The dialog is modal and on_edit_find doesn't return until it closes, so the steps are queued
    // first and run inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<KARV_FIND_DLG*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->is_node_mode());
        EXPECT_EQ(dialog->get_find_edit()->text(), QStringLiteral("uart"));
        dialog->get_find_edit()->setText(QStringLiteral("tx"));
        dialog->get_direction_combo()->setCurrentIndex(0);
        dialog->get_find_in_box(KARV_FIND_DLG::FIND_IN_OBJECT_TYPES)->setChecked(false);
        // Closing without Find Next drops all three changes, as the checks after on_edit_find
        // show.
        dialog->reject();
    });
    window_canvas->on_edit_find();
    EXPECT_EQ(find_settings().text, QStringLiteral("uart"));
    EXPECT_EQ(find_settings().direction, QStringLiteral("Down"));

    window_canvas->clearFocus();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<KARV_FIND_DLG*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->get_find_edit()->setText(QStringLiteral("tx"));
        dialog->get_direction_combo()->setCurrentIndex(2);
        dialog->get_find_in_box(KARV_FIND_DLG::FIND_IN_OBJECT_ALIASES)->setChecked(false);
        // This click stores the options. The reject that follows only ends the modal loop and
        // doesn't take them back.
        dialog->get_find_next_button()->click();
        dialog->reject();
    });
    window_canvas->on_edit_find();
    EXPECT_EQ(selected_object(), a);
    EXPECT_EQ(find_settings().text, QStringLiteral("tx"));
    EXPECT_EQ(find_settings().direction, QStringLiteral("All"));
    // The only box unchecked in this dialog. Names on and types off still come from the find_next
    // call at the start.
    EXPECT_FALSE(find_settings().in_aliases);
    EXPECT_TRUE(find_settings().in_names);
    EXPECT_FALSE(find_settings().in_types);
}

// The wizard's canvas has no window: both commands do nothing.
TEST_F(KARV_CANVAS_TEST, FindWithoutWindowDoesNothing)
{
    // This fixture has no seam of its own. The records must stay empty, which rules out messages
    // of other sorts as well as questions.
    MSG_TEST_SEAM seam;
    canvas->on_edit_find();
    canvas->on_edit_find_next();
    EXPECT_TRUE(seam.get_records().empty());
}

}  // namespace
