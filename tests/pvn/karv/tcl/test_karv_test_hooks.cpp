// The canvas hooks through their commands: an editor main window whose trigger level 0 is
// advanced, its canvas shown offscreen, dialogs run for real and driven by the scripted
// follow-ups.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "support/karv_canvas_test_support.h"
#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_enum.h"
#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "fibber.h"
#include "harw_manager.h"
#include "pellow_test_seam.h"
#include "rilt_app.h"
#include "support/karv_tcl_test_support.h"
#include "tesl.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {

class KarvTestHooks : public KARV_TCL_TEST {
protected:
    void SetUp() override
    {
        KARV_TCL_TEST::SetUp();
        frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        manager = frame->get_tx_manager();
        karv_open_advanced_session(manager, "hooks.lmq");
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        canvas = karv_window_canvas(frame.get());
        ASSERT_NE(canvas, nullptr);
        canvas->resize(800, 600);
        canvas->show();
        QApplication::setActiveWindow(canvas->window());
        canvas->setFocus();
        canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
        level = manager->get_advanced_trigger_root();
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override
    {
        frame.reset();
        KARV_TCL_TEST::TearDown();
    }

    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_OBJECT_WIDGET* canvas = nullptr;
    KARV_TRIGGER_OBJECT* level = nullptr;
};

TEST_F(KarvTestHooks, ADoubleClickOpensObjectPropertiesWhichTheFollowUpDrives)
{
    const int count = level->m_objects.size();
    // On empty space the dialog inserts: the driven type choice lets its OK through.
    ASSERT_EQ(eval("karv_on_property_dialog -x_coord 50 -y_coord 500"), TCL_OK) << result();
    EXPECT_EQ(result(), "");
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_property_dialog => 0 1"});
    EXPECT_EQ(level->m_objects.size(), count + 1);
}

TEST_F(KarvTestHooks, MenuActionsRunTheirActionAndTheirFollowUp)
{
    const int count = level->m_objects.size();
    // A word that names no action is refused before the click, listing the actions.
    ASSERT_EQ(eval("karv_test_advanced_menu_actions -action unknown -x_coord 50 -y_coord 500"), TCL_ERROR);
    EXPECT_NE(result().find("bad action \"unknown\": must be arrange all objects, detach, insert, remove, append, "
                            "move up, move down, expand, collapse, or properties"),
              std::string::npos)
        << result();
    EXPECT_EQ(level->m_objects.size(), count);
    EXPECT_TRUE(runs().empty());

    rilt_clear_modal_dlg_record();
    ASSERT_EQ(eval("karv_test_advanced_menu_actions -action insert -x_coord 50 -y_coord 500"), TCL_OK) << result();
    EXPECT_EQ(rilt_get_prepared_modal_dlg_texts(), std::vector<std::string>{"karv_dlg_trigger_property_dialog_insert"});
    for (const std::string& run : runs()) {
        EXPECT_EQ(run, "karv_dlg_trigger_property_dialog_insert => 0 1");
    }
}

TEST_F(KarvTestHooks, ThePropertiesActionOnAnObjectOpensItsDialogWhichTheAcceptAnswers)
{
    KARV_OBJECT* result_object = nullptr;
    for (KARV_OBJECT* object : level->m_objects) {
        if (object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_RESULT) {
            result_object = object;
        }
    }
    ASSERT_NE(result_object, nullptr);
    const QPoint at = canvas->to_pixels(result_object->get_rect()).center();
    ASSERT_EQ(eval("karv_test_advanced_menu_actions -action properties -x_coord " + std::to_string(at.x()) +
                   " -y_coord " + std::to_string(at.y())),
              TCL_OK)
        << result();
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_property_dialog_accept => 0 1"});
}

TEST_F(KarvTestHooks, InsertOnAnObjectRunsItsFollowUpAndAltEnterOpensProperties)
{
    KARV_OBJECT* result_object = nullptr;
    for (KARV_OBJECT* object : level->m_objects) {
        if (object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_RESULT) {
            result_object = object;
        }
    }
    ASSERT_NE(result_object, nullptr);
    const QPoint at = canvas->to_pixels(result_object->get_rect()).center();
    const int count = level->m_objects.size();
    ASSERT_EQ(eval("karv_test_advanced_menu_actions -action insert -x_coord " + std::to_string(at.x()) +
                   " -y_coord " + std::to_string(at.y())),
              TCL_OK)
        << result();
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_property_dialog_insert => 0 1"});
    EXPECT_EQ(level->m_objects.size(), count + 1);

    // Enter with modifier 1 is a plain Enter: the canvas opens nothing, and its queued
    // accept waits. Modifier 3 is Alt: Alt+Enter queues the empty text in its place, and
    // the properties dialog it opens is closed by the shell with OK.
    rilt_clear_modal_dlg_record();
    ASSERT_EQ(eval("karv_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1"), TCL_OK) << result();
    EXPECT_TRUE(runs().empty());
    ASSERT_EQ(eval("karv_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3"), TCL_OK) << result();
    EXPECT_EQ(rilt_get_prepared_modal_dlg_texts(),
              (std::vector<std::string>{"karv_dlg_trigger_property_dialog_accept", ""}));
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(level->m_objects.size(), count + 1);
}

TEST_F(KarvTestHooks, FindWithDirectionZeroSearchesAllAndDrivesTheFindDialog)
{
    canvas->get_find_settings().direction = QStringLiteral("Up");
    ASSERT_EQ(eval("karv_find -direction 0 -find_string result"), TCL_OK) << result();
    EXPECT_EQ(canvas->get_find_settings().direction, QStringLiteral("All"));
    EXPECT_EQ(canvas->get_find_settings().text, QStringLiteral("result"));
    EXPECT_EQ(runs(), std::vector<std::string>{"karv_dlg_trigger_find_dialog => 0 "});
    for (const auto& c : {std::make_pair(1u, "Up"), std::make_pair(2u, "Down"), std::make_pair(7u, "All")}) {
        rilt_clear_modal_dlg_record();
        ASSERT_EQ(eval("karv_find -direction " + std::to_string(c.first) + " -find_string result"), TCL_OK)
            << result();
        EXPECT_EQ(canvas->get_find_settings().direction, QLatin1String(c.second));
    }
}

// A text found nowhere fails the command, and nobody is asked whether to search again.
TEST_F(KarvTestHooks, FindingNothingIsAnErrorWithoutAQuestion)
{
    seam.clear();
    ASSERT_EQ(eval("karv_find -direction 0 -find_string zzzz_nothing"), TCL_ERROR);
    EXPECT_EQ(result(), "karv_find: karv_dlg_trigger_find_dialog: \"zzzz_nothing\" not found");
    EXPECT_TRUE(seam.get_prompted().empty()) << seam.get_prompted().front().text;
    // A text that is there is found.
    ASSERT_EQ(eval("karv_find -direction 0 -find_string result"), TCL_OK) << result();
}

// Records the key presses and focus gains the canvas receives.
class KEY_RECORDER : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            keys.emplace_back(key->key(), int(key->modifiers()));
        } else if (event->type() == QEvent::FocusIn) {
            ++focus_ins;
        }
        return false;
    }
    std::vector<std::pair<int, int>> keys;
    int focus_ins = 0;
};

TEST_F(KarvTestHooks, KeysReachTheCanvasWithTheirModifiers)
{
    KEY_RECORDER recorder;
    canvas->installEventFilter(&recorder);
    const struct {
        const char* script;
        int key;
        int modifiers;
    } cases[] = {
        {"karv_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1", Qt::Key_Enter, Qt::NoModifier},
        {"karv_on_advanced_key_press -keyboard_key Enter", Qt::Key_Enter, Qt::ControlModifier},
        {"karv_on_advanced_key_press -keyboard_key {} -keyboard_modifier 1", Qt::Key_Escape, Qt::NoModifier},
        {"karv_on_advanced_key_press -keyboard_key Down -keyboard_modifier 2", Qt::Key_Down, Qt::ShiftModifier},
        {"karv_on_advanced_key_press -keyboard_key Up -keyboard_modifier 0", Qt::Key_Up, Qt::ControlModifier},
        {"karv_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3", Qt::Key_Enter, Qt::AltModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        recorder.keys.clear();
        rilt_clear_modal_dlg_record();
        ASSERT_EQ(eval(c.script), TCL_OK) << result();
        EXPECT_EQ(result(), "");
        EXPECT_EQ(recorder.keys, (std::vector<std::pair<int, int>>{{c.key, c.modifiers}}));
    }
    ASSERT_EQ(eval("karv_test_advanced_focus_in"), TCL_OK) << result();
    EXPECT_EQ(recorder.focus_ins, 1);
    canvas->removeEventFilter(&recorder);
}

// A key name the command does not know is refused before any key is pressed, naming the keys,
// as an unknown action of the canvas's menu is (a key left out presses Escape, above).
TEST_F(KarvTestHooks, AnUnknownKeyIsRefusedAndNothingIsPressed)
{
    KEY_RECORDER recorder;
    canvas->installEventFilter(&recorder);
    const std::string must = ": must be D, I, R, A, Up, Down, Left, Right, or Enter";
    const struct {
        const char* script;
        std::string answer;
    } cases[] = {
        {"karv_on_advanced_key_press -keyboard_key Return -keyboard_modifier 1", "bad key \"Return\"" + must},
        {"karv_on_advanced_key_press -keyboard_key i -keyboard_modifier 2", "bad key \"i\"" + must},
        {"karv_on_advanced_key_press -keyboard_key [string repeat y 100000]",
         "bad key \"" + std::string(40, 'y') + "\xE2\x80\xA6\" (100000 characters)" + must},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(eval(c.script), TCL_ERROR);
        EXPECT_EQ(result().substr(0, result().find('\n')), "karv_on_advanced_key_press: " + c.answer);
        EXPECT_TRUE(recorder.keys.empty());
    }
    canvas->removeEventFilter(&recorder);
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
