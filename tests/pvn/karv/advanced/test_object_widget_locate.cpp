// Locating a Node object's design node from the window's canvas: when the Locate entries are
// enabled, what each command hands to the shell, and that every borrowed view comes back.
#include <QAction>
#include <QMetaObject>
#include <gtest/gtest.h>

#include "core/karv_borrowed_namespace.h"
#include "cran_instance_name.h"
#include "glnd_project.h"
#include "malq_locate_menu.h"
#include "rilt_locate.h"
#include "rilt_prj_ui_mgr.h"
#include "support/karv_canvas_test_support.h"
#include "yelmo.h"

namespace {

// Borrow counts are kept per client name, so a borrow made under a name that is not in this list
// would get past expect_all_given_back unseen.
const char* const CLIENTS[] = {"KARV_OBJECT_WIDGET::on_update_locate", "KARV_OBJECT_WIDGET::do_locate_triggered",
                               "karv_object_widget"};

// Starts each test in a state where the entries are enabled: an open demo design, a current
// project with demo_top open, and a single selected Node named after a node of that design. The
// tests then take one condition away or trigger a command and read the requests the shell
// recorded.
class CanvasLocate : public KARV_WINDOW_CANVAS_TEST {
protected:
    void SetUp() override
    {
        KARV_WINDOW_CANVAS_TEST::SetUp();
        std::string error;
        // A failed assertion here leaves SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(glnd_open_project(KARV_DEMO_PROJECT, &error)) << error;
        // The address of a fixture member is handed out, so TearDown has to set it back to null
        // before the fixture is destroyed.
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project);
        project.open_project(QStringLiteral("demo_top"));
        node = add_root(KARV_TYPE_NODE, 100, 100);
        set_text(node, KARV_STRING_NAME, QStringLiteral("uart_tx"));
        window_canvas->select_only(node);
        // The focus is a precondition: without it neither the update nor the commands do anything,
        // and the other tests would see no effect.
        ASSERT_TRUE(window_canvas->hasFocus());
        // The recorded requests outlive a test, so they are cleared on both sides; the tests count
        // on index 0 being their own first request.
        rilt_clear_locate_requests();
    }
    void TearDown() override
    {
        rilt_clear_locate_requests();
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
        glnd_close_project();
        // AToolHearsOfTheNameIdOrTheShortPath ends with this global mode switched on, and the next
        // test must not inherit it.
        gen_set_is_glnd(false);
        KARV_WINDOW_CANVAS_TEST::TearDown();
    }
    // All seven entries share one state.
    bool locate_enabled()
    {
        MALQ_LOCATE_MENU* menu = frame->get_locate_menu();
        // Disabled first, so that a true result can only come from the update itself.
        menu->get_design_file_action()->setEnabled(false);
        // The canvas lives in this thread, so the call by name runs directly and its effect can be
        // read right after it.
        QMetaObject::invokeMethod(window_canvas, "on_update_locate");
        const bool enabled = menu->get_design_file_action()->isEnabled();
        for (QAction* action : menu->get_tool_actions()) {
            EXPECT_EQ(action->isEnabled(), enabled);
        }
        return enabled;
    }
    void expect_all_given_back()
    {
        for (const char* client : CLIENTS) {
            EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(KARV_WIKL_MANAGER_KEY)->get_borrow_count(client), 0) << client;
        }
    }
    CRAN_INSTANCE_NAME* design_node(int file_type)
    {
        CRAN_NAMESPACE* design = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance("test", file_type);
        // Given back at once, and under a name outside CLIENTS, so the helper's own borrow never
        // shows in the counts the tests check.
        WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance("test");
        return design ? design->get_instance_name("uart_tx") : nullptr;
    }

    RILT_PRJ_UI_MGR project;
    // Never opened: it stands for a manager that exists but has no project, which is a different
    // case from a null manager.
    RILT_PRJ_UI_MGR closed;
    KARV_OBJECT* node = nullptr;
};

TEST_F(CanvasLocate, OneKnownNodeObjectEnablesTheEntries)
{
    EXPECT_TRUE(locate_enabled());
    WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(KARV_WIKL_MANAGER_KEY);
    EXPECT_TRUE(wikl->is_registered(cran_get_cmp_manager()));
    EXPECT_TRUE(wikl->is_registered(cran_get_ui_name_mgr()));
    EXPECT_TRUE(wikl->is_registered(glnd_get_glnd_wikl_manager()));
    expect_all_given_back();
}

TEST_F(CanvasLocate, TheEntriesStayDisabledOtherwise)
{
    // Each row breaks one condition and then mends it. The entries must come back after every
    // undo, so a refusal can't be a leftover of the row before.
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"an empty name", [&] { set_text(node, KARV_STRING_NAME, QString()); },
         [&] { set_text(node, KARV_STRING_NAME, QStringLiteral("uart_tx")); }},
        {"a name the design lacks", [&] { set_text(node, KARV_STRING_NAME, QStringLiteral("no_such_node")); },
         [&] { set_text(node, KARV_STRING_NAME, QStringLiteral("uart_tx")); }},
        {"another type", [&] { node->set_type(KARV_TYPE_BUS); }, [&] { node->set_type(KARV_TYPE_NODE); }},
        {"two objects", [&] { result()->set_selected(true, false, false); }, [&] { window_canvas->select_only(node); }},
        {"a read-only canvas", [&] { window_manager->set_instance_acq_state(0, 0x800000); },
         [&] { window_manager->set_instance_acq_state(0, 0); }},
        {"no open project", [&] { RILT_PRJ_UI_MGR::set_prj_ui_mgr(&closed); },
         [&] { RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project); }},
        {"no compiled design", [&] { glnd_close_project(); },
         [&] {
             // ASSERT_TRUE returns from the lambda alone; if the design doesn't reopen, the check
             // after undo fails as well.
             std::string error;
             ASSERT_TRUE(glnd_open_project(KARV_DEMO_PROJECT, &error)) << error;
         }},
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_FALSE(locate_enabled()) << c.what;
        c.undo();
        EXPECT_TRUE(locate_enabled()) << c.what;
    }
    // Covers the refused updates too: a path that stops early must also give back what it
    // borrowed.
    expect_all_given_back();
}

TEST_F(CanvasLocate, ATimeWithoutTheFocusLeavesTheEntries)
{
    window_canvas->clearFocus();
    MALQ_LOCATE_MENU* menu = frame->get_locate_menu();
    // Enabled beforehand, the reverse of locate_enabled, so an update that disabled the entries
    // for lack of focus would show.
    menu->get_design_file_action()->setEnabled(true);
    QMetaObject::invokeMethod(window_canvas, "on_update_locate");
    EXPECT_TRUE(menu->get_design_file_action()->isEnabled());
    QMetaObject::invokeMethod(window_canvas, "on_locate_triggered", Q_ARG(CLSID, MAL_CLSID_LOCATE_PIN_EDITOR));
    EXPECT_TRUE(rilt_get_locate_requests().isEmpty());
}

TEST_F(CanvasLocate, AToolHearsOfTheNameIdOrTheShortPath)
{
    CRAN_INSTANCE_NAME* instance = design_node(0);
    ASSERT_NE(instance, nullptr);
    const long long id = cran_get_ui_name_mgr()->get_iname_id(instance);
    // The first pass, with the mode off, sends the name id as decimal text; the second, with it
    // on, sends "uart_tx". They become requests 0 and 1.
    for (bool glnd : {false, true}) {
        gen_set_is_glnd(glnd);
        ASSERT_TRUE(QMetaObject::invokeMethod(window_canvas, "on_locate_triggered",
                                              Q_ARG(CLSID, MAL_CLSID_LOCATE_PIN_EDITOR)));
    }
    // A name the design lacks asks for nothing.
    set_text(node, KARV_STRING_NAME, QStringLiteral("no_such_node"));
    // The assertion only shows that the slot was found and called. The refusal shows below, where
    // the count is still 2 after three triggers.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(window_canvas, "on_locate_triggered", Q_ARG(CLSID, MAL_CLSID_LOCATE_FLOORPLAN)));
    const QList<RILT_LOCATE_REQUEST>& requests = rilt_get_locate_requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].target == MAL_CLSID_LOCATE_PIN_EDITOR);
    EXPECT_EQ(requests[0].labels, QStringList{QString::number(id)});
    EXPECT_EQ(requests[1].labels, QStringList{QStringLiteral("uart_tx")});
    expect_all_given_back();
}

TEST_F(CanvasLocate, TheDesignFileHearsOfTheLocationAndTheNodeName)
{
    // The view asked for follows the compilation mode.
    CRAN_INSTANCE_NAME* instance = design_node(window_manager->is_incremental_compile() ? 0 : 3);
    // This has to be the same instance the command looks up, because the location set on it below
    // is what the second request must carry.
    ASSERT_NE(instance, nullptr);
    // Without a known place the shell hears of the node alone, as the entry is enabled.
    ASSERT_TRUE(QMetaObject::invokeMethod(window_canvas, "on_locate_design_file"));
    instance->set_location("rtl/demo_top.v", 7);
    ASSERT_TRUE(QMetaObject::invokeMethod(window_canvas, "on_locate_design_file"));
    const QList<RILT_LOCATE_REQUEST>& requests = rilt_get_locate_requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].design_file);
    EXPECT_TRUE(requests[0].file.isEmpty());
    EXPECT_EQ(requests[0].labels, QStringList{QStringLiteral("uart_tx")});
    EXPECT_TRUE(requests[1].design_file);
    EXPECT_EQ(requests[1].file, QStringLiteral("rtl/demo_top.v"));
    EXPECT_EQ(requests[1].line, 7);
    EXPECT_EQ(requests[1].labels, QStringList{QStringLiteral("uart_tx")});
    expect_all_given_back();
}
}  // namespace
