// The node grid: its slot table, geometry, stored positions, time bars, lock modes and the
// rules that decide whether the table may be edited.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMetaMethod>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "core/karv_acq_status.h"
#include "core/karv_tx_manager.h"
#include "cran_namespace.h"
#include "glnd_project.h"
#include "harw_manager.h"
#include "malq_locate_menu.h"
#include "pellow_test_seam.h"
#include "rilt_locate.h"
#include "rilt_prj_ui_mgr.h"
#include "wikl_manager.h"
#include "yelmo.h"
#include "support/karv_node_test_support.h"
#include "support/karv_test_support.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "window/karv_layout_widget.h"

namespace {
// Position matters: the test below compares entry n with the n-th slot the class declares itself.
// Entries 0 to 22, up to on_center_on_trigger, must be public and the rest protected, so a slot
// added to the view needs its name here at the same place and the count of 109 raised.
const char* const k_slot_names[] = {
    "on_update", "on_mnemonic_table_setup", "on_print", "on_update_name_menu", "on_update_alias_menu",
    "on_update_data_menu", "on_update_trigger_menu", "on_update_storage_menu", "on_update_transition_menu",
    "on_update_trigger_condition_menu", "on_update_waveform_menu", "on_update_bus_display_format_menu",
    "show_list_view", "on_node_add_state_machine", "on_node_recreate_state_machine_mnemonics",
    "on_update_edit_menu", "on_edit_find_next", "on_edit_find", "on_update_plugin_menu", "on_drag_scroll",
    "on_edit_delete", "on_edit_select_all", "on_center_on_trigger", "on_group_trigger_condition",
    "on_select_lock_mode_all", "on_select_lock_mode_incremental", "on_select_lock_mode_trigger",
    "on_change_node_pre_syn", "on_change_node_post_fit", "on_trigger_condition", "on_comparison_trigger",
    "on_mnemonic", "on_update_edit_delete", "on_update_edit_select_all", "on_find_bus_value",
    "on_find_next_bus_value", "on_find_previous_bus_value", "on_update_zoom_in", "on_update_zoom_out",
    "on_update_center_on_trigger", "on_update_node_set_alias", "on_node_set_alias", "on_node_paste_alias",
    "on_update_node_remove_alias", "on_node_remove_alias", "on_update_node_group", "on_node_group",
    "on_update_node_ungroup", "on_node_ungroup", "on_node_ungroup_nested_groups",
    "on_update_node_ungroup_nested_groups", "on_update_node_rename", "on_node_rename", "on_zoom_in",
    "on_zoom_out", "on_update_fit_in_window", "on_plugin", "on_bus_display_format", "on_update_bus_order",
    "on_bus_order", "on_fit_in_window", "on_update_insert_time_bar", "on_insert_time_bar",
    "on_update_delete_time_bar", "on_delete_time_bar", "on_update_insert_master_time_bar",
    "on_insert_master_time_bar", "on_update_set_as_master_time_bar", "on_update_move_master_time_bar",
    "on_move_master_time_bar", "on_update_delete_all_time_bars", "on_delete_all_time_bars",
    "on_update_sample_numbers", "on_sample_numbers", "on_update_time_units", "on_time_units",
    "on_update_data_enable", "on_update_data_disable", "on_update_trigger_enable", "on_update_trigger_disable",
    "on_data_enable", "on_data_disable", "on_trigger_enable", "on_trigger_disable", "on_next_transition",
    "on_previous_transition", "on_update_insert_trigger_value", "on_insert_trigger_value",
    "on_update_invert_signal", "on_invert_signal", "on_update_node_tap_mode", "on_update_alignment",
    "on_view_align_left", "on_view_align_right", "on_update_plugin_options", "on_plugin_options",
    "on_sel_change_advanced_trigger_combo", "on_update_storage_enable", "on_update_storage_disable",
    "on_update_transition_enable", "on_update_transition_disable", "on_storage_enable", "on_storage_disable",
    "on_transition_enable", "on_transition_disable", "on_update_locate", "on_locate", "on_locate_design_file",
    "update_advanced_trigger_combo_positions",
};
}  // namespace

TEST(KarvViewMeta, OwnSlotsInTheirOrderAndAccessAndNoSignals)
{
    const QMetaObject& meta = KARV_VIEW::staticMetaObject;
    int count = 0;
    // Starting at the offset leaves out the methods inherited from the base classes, whose number
    // depends on Qt.
    for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
        const QMetaMethod method = meta.method(index);
        ASSERT_NE(method.methodType(), QMetaMethod::Signal) << method.methodSignature().constData();
        // Methods that are neither signals nor slots, such as invokable ones, are passed over and
        // do not take up a number.
        if (method.methodType() != QMetaMethod::Slot) {
            continue;
        }
        // Checked before the table is indexed: it has 109 entries, so a further slot must stop the
        // test here instead of reading past the end.
        ASSERT_LT(count, 109);
        EXPECT_EQ(method.name(), QByteArray(k_slot_names[count])) << count;
        EXPECT_EQ(method.access(), count <= 22 ? QMetaMethod::Public : QMetaMethod::Protected) << count;
        ++count;
    }
    // The loop compares only slots that exist, so one missing at the end of the list shows up here
    // alone.
    EXPECT_EQ(count, 109);
    // Connections by signature find the typed slots.
    EXPECT_GE(meta.indexOfSlot("on_locate(CLSID)"), 0);
    // The lookup compares the normalized signature with its argument types and gives -1 without a
    // match, so changing a parameter type fails here even if the name stays.
    EXPECT_GE(meta.indexOfSlot("on_update_bus_order(MALQ_ACTION_ENUM)"), 0);
    EXPECT_GE(meta.indexOfSlot("on_trigger_condition(QAction*)"), 0);
    // Qt finds a type by name only once it is registered, and queued connections need that to copy
    // their arguments.
    EXPECT_NE(QMetaType::type("CLSID"), int(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("MALQ_ACTION_ENUM"), int(QMetaType::UnknownType));
}

// A grid over a manager without window: the model is the node tests' one.
class VIEW_TEST : public NODE_TEST {
protected:
    // The base class must run first, as it provides the manager and the node model used here. The
    // four leaves are nodes 0 to 3 and stand on grid rows 3 to 6. The depth of 1024 is what the
    // zoom and time bar tests count on.
    void SetUp() override
    {
        NODE_TEST::SetUp();
        add({"a", "b", "c", "d"});
        ASSERT_TRUE(shown->set_sample_depth(1024));
    }
    // Stored positions live in this instance and not in a view, which is how a second view can
    // pick up what a first one saved.
    WEND_TX_INSTANCE* instance() { return manager->get_tx_instance(); }
    // Each call builds a new view on the same manager, so values a test stores beforehand are
    // there when the view is created. The fixed size keeps results that depend on the window's
    // width repeatable.
    std::unique_ptr<KARV_VIEW> make_view()
    {
        auto view = std::make_unique<KARV_VIEW>(nullptr, manager.get());
        view->resize(900, 400);
        return view;
    }
};

TEST_F(VIEW_TEST, StoredColumnWidthsOnlyAsAWholeClampedTable)
{
    const int defaults[] = {34, 34, 220};
    struct CASE {
        std::vector<int> stored;
        bool taken;
    };
    // The right number of widths with one below and one above the allowed range: -5 becomes 0,
    // 20000 becomes 10000 and 50 stays. A value out of range is clamped and does not spoil the
    // table.
    std::vector<int> whole(23, 50);
    whole[0] = -5;
    whole[1] = 20000;
    const CASE cases[] = {{whole, true}, {std::vector<int>(22, 50), false}, {std::vector<int>(24, 50), false}};
    for (const CASE& c : cases) {
        // Stored before the view is made, since the checks look at its widths straight after
        // creation.
        manager->get_tx_session()->set_global_data("column width", c.stored.data(), int(c.stored.size()));
        auto view = make_view();
        // With 22 or 24 entries even the valid widths are dropped: column 2 then has its default
        // 220 and not the stored 50.
        EXPECT_EQ(view->m_default_column_width, !c.taken) << c.stored.size();
        if (c.taken) {
            EXPECT_EQ(view->m_column_width[0], 0);
            EXPECT_EQ(view->m_column_width[1], 10000);
            EXPECT_EQ(view->m_column_width[2], 50);
        } else {
            EXPECT_EQ(view->m_column_width[2], defaults[2]);
        }
    }
}

TEST_F(VIEW_TEST, ColumnDraggedLeftOfItsEdgeKeepsTenAndStoresTheTable)
{
    auto view = make_view();
    // Without a window only columns 0-2 are shown; column 2 starts at 68.
    EXPECT_EQ(view->get_column_width(3), 0);
    // The second argument is the position of the column's right edge, not a width. An edge at 30
    // lies left of the start at 68, which would give -38, so the minimum of 10 applies.
    EXPECT_EQ(view->set_column_width(2, 30, false), 10);
    // The buffer is larger than the table, so the returned 23 is the stored length and not the
    // buffer's limit.
    int stored[30] = {};
    ASSERT_EQ(manager->get_tx_session()->get_global_data("column width", stored, 30), 23);
    EXPECT_EQ(stored[2], 10);
    // Dragging one column writes the whole table, with the untouched columns at their current
    // widths.
    EXPECT_EQ(stored[0], 34);
    // Column 2 starts where the first two end, each at least as wide as its header.
    const int start = view->get_column_width(0) + view->get_column_width(1);
    EXPECT_GE(start, 68);
    // The start is read back because a header font can make the first columns wider than 34. An
    // edge 100 pixels to its right gives exactly 100.
    EXPECT_EQ(view->set_column_width(2, start + 100, false), 100);
}

TEST_F(VIEW_TEST, RowsCellsAndHitTestWithoutWindow)
{
    auto view = make_view();
    // Outside setup mode without window: row 0, header row 1 hidden, row 2 and the nodes, each
    // at least its fixed height and as high as its font needs.
    const int title = view->get_row_height(0);
    const int header = view->get_row_height(2);
    const int h = view->get_row_height(3);
    EXPECT_GE(title, 23);
    EXPECT_EQ(view->get_row_height(1), 0);
    EXPECT_GE(header, 20);
    EXPECT_GE(h, 20 + KARV_TX_MANAGER::cfg_inter_line_spacing());
    EXPECT_GE(h, QFontMetrics(view->font()).height());
    EXPECT_EQ(view->get_row_height(4), h);
    const int left = view->get_column_width(0);
    const int width = view->get_column_width(1);
    EXPECT_GE(left, 34);
    EXPECT_GE(width, 34);
    // The hidden header row adds nothing, so node rows begin right below rows 0 and 2.
    const int top = title + header;
    QRect cell;
    ASSERT_TRUE(view->get_cell_rect(4, 1, &cell));
    // A QRect made from two points includes both, so the cell is two pixels larger than its column
    // and row and reaches into its neighbours. A column 34 wide that starts at 34 gives x 34 to
    // 69.
    EXPECT_EQ(cell, QRect(QPoint(left, top + h), QPoint(left + width + 1, top + 2 * h + 1)));
    EXPECT_FALSE(view->get_cell_rect(1, 1, &cell));  // hidden header row
    EXPECT_FALSE(view->get_cell_rect(4, 5, &cell));  // hidden column
    EXPECT_FALSE(view->get_cell_rect(7, 0, &cell));  // no such row

    int row = -1;
    int column = -1;
    // A point 6 pixels right of and 5 below the corner of row 4, column 1. Row and column start at
    // -1, so the expected values can only come from the call.
    ASSERT_TRUE(view->hit_test(QPoint(left + 6, top + h + 5), &row, &column, &cell));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 1);
    const int right = left + width + view->get_column_width(2);
    EXPECT_FALSE(view->hit_test(QPoint(right + 5, 50), &row, &column, &cell));  // right of the last column
    EXPECT_FALSE(view->hit_test(QPoint(10, top + 4 * h + 10), &row, &column, &cell));  // below the last row
    // Below the last node the test fails but still sets the row to one past the end: three rows
    // above the nodes plus four nodes.
    EXPECT_EQ(row, 7);
}

TEST_F(VIEW_TEST, ASmallCaptureIsFittedIntoTheWindow)
{
    auto view = make_view();
    view->m_zoom.set(1, 1);
    view->m_zoom_offset.set(0, 1);
    // The scale stays 1/1 and only the offset moves. The hint test below expects the same offset
    // after a re-read.
    view->limit_zoom_to_data(true);
    EXPECT_EQ(view->m_zoom.m_numerator, 1);
    EXPECT_EQ(view->m_zoom.m_denominator, 1);
    EXPECT_EQ(view->m_zoom_offset.m_numerator, 130048);
    EXPECT_EQ(view->m_zoom_offset.m_denominator, 1);
    // The view is never shown, so Qt sends it no resize event and the handler is called directly.
    view->resizeEvent(nullptr);
    // isHidden tells whether the bar itself was hidden; isVisible would be false for any child of
    // a view that is not shown.
    EXPECT_TRUE(view->m_hscroll->isHidden());
    EXPECT_EQ(view->get_last_visible_sample(), 1024);
}

TEST_F(VIEW_TEST, ZoomScrollAndTimeBarsSurviveSaveAndRestore)
{
    instance()->set_position_data("active tab", 0);
    auto view = make_view();
    view->m_zoom.set(4, 1);
    view->m_zoom_offset.set(0, 1);
    ASSERT_TRUE(view->add_time_bar(100));
    // A second bar at the same sample is refused.
    ASSERT_FALSE(view->add_time_bar(100));
    // Two bars at one place, as a master dropped onto a bar leaves them, are kept.
    ASSERT_TRUE(view->add_time_bar(101));
    view->m_timebars[1] = 100;
    // Adding does not compare the place with the depth of 1024, so the view now holds three bars.
    // This one is gone after the save and restore below.
    ASSERT_TRUE(view->add_time_bar(5000));  // past the depth
    ASSERT_TRUE(view->save_time_bars());
    ASSERT_TRUE(view->save_scroll_position());
    EXPECT_EQ(instance()->get_position_data("zoom level numerator"), 4);

    // A second view on the same manager shares no members with the first, so whatever it shows
    // came through the stored data.
    auto reopened = make_view();
    ASSERT_TRUE(reopened->restore_scroll_position());
    ASSERT_TRUE(reopened->restore_time_bars());
    EXPECT_EQ(reopened->m_zoom.m_numerator, 4);
    EXPECT_EQ(reopened->m_zoom.m_denominator, 1);
    // Of the three bars the one at 5000 is dropped, while the two at 100 both come back: restoring
    // does not apply the duplicate check of add_time_bar. The count is asserted first because the
    // entries are read next.
    ASSERT_EQ(reopened->m_timebar_count, 2);
    EXPECT_EQ(reopened->m_timebars[0], 100);
    EXPECT_EQ(reopened->m_timebars[1], 100);
}

TEST_F(VIEW_TEST, DamagedStoredZoomGivesTheDefaultPair)
{
    instance()->set_position_data("active tab", 0);
    struct CASE {
        int numerator, denominator;
    };
    // A pair with a zero or negative part is replaced as a whole: 3/0 gives 1/1 and not 3/1.
    for (CASE c : {CASE{4, -1}, CASE{-1, 2}, CASE{0, 1}, CASE{3, 0}}) {
        instance()->set_position_data("zoom level numerator", c.numerator);
        instance()->set_position_data("zoom level denominator", c.denominator);
        auto view = make_view();
        // A value that is neither stored nor the default, so 1/1 afterwards proves that the
        // restore wrote it. Damaged data does not make the restore fail.
        view->m_zoom.set(7, 3);
        ASSERT_TRUE(view->restore_scroll_position());
        EXPECT_EQ(view->m_zoom.m_numerator, 1) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(view->m_zoom.m_denominator, 1);
    }
}

TEST_F(VIEW_TEST, StoredTimeBarListReadsAtMostAHundred)
{
    // Equal entries are enough here, as restored duplicates are kept and each of them counts
    // towards the limit.
    std::vector<int> many(150, 3);
    instance()->set_position_data("timebars", many.data(), int(many.size()));
    auto view = make_view();
    ASSERT_TRUE(view->restore_time_bars());
    EXPECT_EQ(view->m_timebar_count, 100);
    // No bar stands at 4, so the refusal comes from the full list and not from the duplicate
    // check.
    EXPECT_FALSE(view->add_time_bar(4));
}

TEST_F(VIEW_TEST, UpdateHintBits)
{
    instance()->set_position_data("active tab", 0);
    // Stored before the view exists; the scroll bar must show this value after the first hint
    // below.
    instance()->set_position_data("data vertical scroll position", 2);
    auto view = make_view();
    view->add_time_bar(10);
    view->select_node(1, true);
    // The counter tells a plain re-read from a refill, which would otherwise leave much the same
    // state behind.
    const int resizes = view->m_resize_count;
    // Re-read without a resize: the stored position comes back, the capture is fitted.
    view->on_update(nullptr, KARV_HINT_VIEW | KARV_HINT_CONTENT | 0x40000000 | 0x800000);
    EXPECT_EQ(view->m_vscroll->value(), 2);
    EXPECT_EQ(view->m_zoom_offset.m_numerator, 130048);
    // With the two extra bits set, the view reads its content again but keeps its layout. The same
    // hint without them, further down, must raise the counter.
    EXPECT_EQ(view->m_resize_count, resizes);
    // A refill resizes; a hint without the view bit does nothing.
    view->on_update(nullptr, KARV_HINT_CONTENT);
    EXPECT_EQ(view->m_resize_count, resizes);
    view->on_update(nullptr, KARV_HINT_VIEW | KARV_HINT_CONTENT);
    EXPECT_GT(view->m_resize_count, resizes);
    // A rebuild forgets the selection, the zoom and the time bars.
    view->add_time_bar(10);
    view->select_node(1, true);
    // A bar and a selection are put in place just before, so the zero counts below show that the
    // rebuild cleared them, whatever the earlier hints left.
    view->on_update(nullptr, KARV_HINT_VIEW | 0x10000000);
    EXPECT_EQ(view->m_zoom.m_numerator, 1);
    EXPECT_EQ(view->m_timebar_count, 0);
    EXPECT_EQ(view->count_selected_nodes(), 0);
}

TEST_F(VIEW_TEST, SelectionQueries)
{
    // Grouping inserts a head row, so b and c move from 1 and 2 to 2 and 3, and d to 4. The
    // indices below are those of the new table.
    group(1, 2);  // rows: a, group(b, c), b, c, d
    auto view = make_view();
    view->select_all_nodes(false);
    // -1 stands for no single node: here with nothing selected, at the end of the test with three
    // rows selected.
    EXPECT_EQ(view->get_single_selected_node(), -1);
    view->select_node(0, true);
    EXPECT_EQ(view->get_single_selected_leaf(), 0);
    EXPECT_TRUE(view->is_selected_leaf(0));
    view->select_all_nodes(false);
    // Selects the head together with its two members, hence the count of 3. The group still counts
    // as selected although its members are selected too.
    view->select_group_rows(1, true);
    EXPECT_TRUE(view->is_group_head(1));
    EXPECT_TRUE(view->is_selected_group(1));
    EXPECT_TRUE(view->is_member_node(2));
    EXPECT_EQ(view->count_selected_nodes(), 3);
    EXPECT_EQ(view->get_single_selected_node(), -1);
}

// Lock modes and editing rules in an editor window.
class VIEW_WINDOW_TEST : public KARV_WINDOW_TEST {
protected:
    // Asks the frame's layout widget on each call. The locate tests go on using it after they have
    // taken the grid out of its parent.
    KARV_VIEW* view() { return frame->get_layout_widget()->get_view(); }
};

TEST_F(VIEW_WINDOW_TEST, LockModeSlotsBroadcastByAcquisitionState)
{
    ASSERT_NE(view(), nullptr);
    HINT_RECORDER recorder(manager);
    // The slot is protected, so the test reaches it by name through the meta object. invokeMethod
    // returns false when no slot matches, which the assertion turns into a failure.
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_select_lock_mode_trigger"));
    EXPECT_EQ(manager->get_lock_mode(false), KARV_LOCK_MODE_TRIGGER);
    // take() also empties the recorder, so each comparison covers only the hints since the one
    // before. One slot call gives exactly one hint.
    EXPECT_EQ(recorder.take(), HINTS{0x24000015});
    manager->set_instance_acq_state(0, KARV_HINT_ACQ_STARTED);
    ASSERT_TRUE(manager->is_instance_acquiring(-1));
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_select_lock_mode_all"));
    EXPECT_EQ(manager->get_lock_mode(false), KARV_LOCK_MODE_ALL);
    // During an acquisition the hint carries 0x08000000 where the idle one above carries
    // 0x04000000. Starting the acquisition adds no hint of its own to the recorder.
    EXPECT_EQ(recorder.take(), HINTS{0x28000015});
    manager->set_instance_acq_state(0, KARV_HINT_ACQ_NOT_RUNNING);
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_select_lock_mode_incremental"));
    EXPECT_EQ(manager->get_lock_mode(false), KARV_LOCK_MODE_INCREMENTAL);
}

TEST_F(VIEW_WINDOW_TEST, CanEditMatrix)
{
    struct CASE {
        KARV_LOCK_MODE lock;
        bool acquiring;
        bool can_edit, conditions, conditions_power_up;
    };
    // Lock mode and acquisition act separately. A lock other than ALL leaves the table editable
    // but closes the conditions, for power-up as well; a running acquisition closes everything,
    // even with the ALL lock.
    const CASE cases[] = {
        {KARV_LOCK_MODE_ALL, false, true, true, true},
        {KARV_LOCK_MODE_TRIGGER, false, true, false, false},
        {KARV_LOCK_MODE_INCREMENTAL, false, true, false, false},
        {KARV_LOCK_MODE_ALL, true, false, false, false},
    };
    for (const CASE& c : cases) {
        manager->set_lock_mode(c.lock, false);
        // Both settings are written for each row, so no row depends on the state the previous one
        // left.
        manager->set_instance_acq_state(0, c.acquiring ? KARV_HINT_ACQ_STARTED : KARV_HINT_ACQ_NOT_RUNNING);
        // The pointer difference prints the index of the failing row.
        EXPECT_EQ(view()->can_edit(), c.can_edit) << &c - cases;
        EXPECT_EQ(view()->can_edit_conditions(false), c.conditions) << &c - cases;
        EXPECT_EQ(view()->can_edit_conditions(true), c.conditions_power_up) << &c - cases;
    }
}

TEST_F(VIEW_WINDOW_TEST, DeviceWithoutVskIsBroadcastOncePerChange)
{
    QTemporaryDir project;
    ASSERT_TRUE(harw_open_project(project.path().toStdString()));
    HARW_MANAGER* harw = HARW_MANAGER::get_harw_manager();
    // Created after the project is opened, so hints sent while opening are not counted for the
    // first step.
    HINT_RECORDER recorder(manager);
    struct STEP {
        const char* part;
        bool without_vsk;
        HINTS hints;
    };
    // The order matters, as only a change of the flag is broadcast. The first part leaves it false
    // and sends nothing, the second sets it, the third keeps it set without a hint, and the last
    // clears it with a second hint.
    const STEP steps[] = {{"EMB5SX50", false, {}}, {"ARD2C35", true, {0x20000004}}, {"GENERIC", true, {}},
                          {"EMB5SX50", false, {0x20000004}}};
    for (const STEP& step : steps) {
        HARW_ASSIGNMENT device;
        device.set_value(step.part);
        // Committing the change notifies the view, which checks the device again.
        ASSERT_TRUE(HARW_REVISION_MANAGER::write_lock(true));
        // The assignment is made under the write lock, and releasing the lock commits it.
        harw->set_assignment(HARW_VAR_DEVICE, device);
        HARW_REVISION_MANAGER::write_unlock(true);
        // The commit has already made the view check the device. This second check finds the same
        // state and must add nothing, so a step records one hint at most.
        view()->check_device_vsk();
        EXPECT_EQ(view()->m_device_without_vsk, step.without_vsk) << step.part;
        EXPECT_EQ(recorder.take(), step.hints) << step.part;
    }
}

TEST_F(VIEW_TEST, PluginBusMembersAreDeselectedWithOneMessage)
{
    group(0, 1);  // rows: group(a, b), a, b, c, d
    // Counted in the table the first grouping left, where c and d are rows 3 and 4. Afterwards the
    // heads are rows 0 and 3 and the members 1, 2, 4 and 5.
    group(3, 4);  // a second group of the plug-in kind: group(c, d), c, d
    ASSERT_TRUE(trigger->set_node_group_display_type(0, WEND_GTYPE_PLUGIN));
    ASSERT_TRUE(trigger->set_node_group_display_type(3, WEND_GTYPE_PLUGIN));
    auto view = make_view();
    // Has to exist before the warning is raised, because it records the prompt for the checks
    // below.
    MSG_TEST_SEAM seam;
    // All members of both buses, but neither head: four offending rows must still give a single
    // message.
    select({1, 2, 4, 5});
    view->warn_plugin_member_nodes();
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{268107});
    EXPECT_EQ(view->count_selected_nodes(), 0);
    select({0});
    view->warn_plugin_member_nodes();  // a selected bus itself stays, and nothing is shown
    EXPECT_EQ(view->count_selected_nodes(), 1);
    // The seam keeps what it has recorded, so a count still at 1 means the second call prompted
    // nothing.
    EXPECT_EQ(seam.get_prompted().size(), 1u);
}

// Locating the selected node of the example design.
class VIEW_LOCATE_TEST : public VIEW_WINDOW_TEST {
protected:
    void SetUp() override
    {
        VIEW_WINDOW_TEST::SetUp();
        std::string error;
        ASSERT_TRUE(glnd_open_project(KARV_DEMO_PROJECT, &error)) << error;
        // Registers the address of a fixture member as the program's project manager, which is why
        // TearDown sets it back to null before the fixture goes away.
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project);
        project.open_project(QStringLiteral("demo_top"));
        WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
        ASSERT_TRUE(trigger->insert_node("demo_top|cpu|W_valid", WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, true));
        // Row 1 names a node the design does not contain, while row 0 is a real one. The locate
        // tests refer to them by these rows.
        ASSERT_TRUE(trigger->insert_node("demo_top|no_such_node", WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, true));
        // The grid alone in a window of its own, so that it can take the focus.
        home = view()->parentWidget();
        view()->setParent(nullptr);
        // setParent hides a widget, so the grid must be shown again before it can become active
        // and take the focus. The events are then processed so that the focus is in place when a
        // test begins.
        view()->show();
        QApplication::setActiveWindow(view());
        view()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // Locate lives in the grid's context menu, which is open while its items run.
        view()->m_context_menu_open = true;
        // The list of requests outlives a single test, so it is emptied here and again in
        // TearDown.
        rilt_clear_locate_requests();
    }
    void TearDown() override
    {
        rilt_clear_locate_requests();
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
        glnd_close_project();
        view()->hide();
        // A widget without a parent is not deleted along with the frame. The grid goes back to its
        // old parent before the base class takes the window down.
        view()->setParent(home);
        VIEW_WINDOW_TEST::TearDown();
    }
    bool locate_enabled()
    {
        // The update slot sets the enabled state of the menu's actions, so it must run before they
        // are read. The tool actions have to agree with the design file action, whose state then
        // stands for all of them.
        QMetaObject::invokeMethod(view(), "on_update_locate");
        MALQ_LOCATE_MENU* menu = frame->get_locate_menu();
        const bool design_file = menu->get_design_file_action()->isEnabled();
        for (QAction* action : menu->get_tool_actions()) {
            EXPECT_EQ(action->isEnabled(), design_file);
        }
        return design_file;
    }
    void select(std::initializer_list<int> rows)
    {
        // Clears the old selection first, so that afterwards exactly the given rows are selected.
        view()->select_all_nodes(false);
        for (int row : rows) {
            view()->select_node(row, true);
        }
    }
    RILT_PRJ_UI_MGR project;
    QWidget* home = nullptr;
};

TEST_F(VIEW_LOCATE_TEST, EnabledOnlyForOneKnownLeafWithAProjectOpen)
{
    ASSERT_TRUE(view()->hasFocus());
    select({0});
    EXPECT_TRUE(locate_enabled());
    select({0, 1});
    EXPECT_FALSE(locate_enabled());
    select({1});  // the design does not know it
    EXPECT_FALSE(locate_enabled());
    // Back to the row that was enabled at the start, so only the missing project can disable it
    // now.
    select({0});
    RILT_PRJ_UI_MGR closed;
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(&closed);
    EXPECT_FALSE(locate_enabled());
    // Borrows are counted under the borrower's name. Zero after enabled and refused updates alike
    // means each path gave back what it took.
    EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count("KARV_VIEW::on_update_locate"), 0);
}

TEST_F(VIEW_LOCATE_TEST, LocateSendsTheInstanceOrAnEmptyLocation)
{
    CRAN_NAMESPACE* design = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance("test", 0);
    ASSERT_NE(design, nullptr);
    const long long id = cran_get_ui_name_mgr()->get_iname_id(design->get_instance_name("demo_top|cpu|W_valid"));
    // The test needs the design only to look up the id, and returns it under the same name it
    // borrowed it with.
    WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance("test");
    MSG_TEST_SEAM seam;
    // The flag is global, so its old value is put back after the loop for the tests that follow.
    const bool was_glnd = gen_is_glnd();
    select({0});
    // The order fixes the requests below: entry 0 is sent with the flag off and carries the name
    // id, entry 1 with it on and carries the path without the top-level name.
    for (bool glnd : {false, true}) {
        gen_set_is_glnd(glnd);
        ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_locate", Q_ARG(CLSID, MAL_CLSID_LOCATE_PIN_EDITOR)));
    }
    gen_set_is_glnd(was_glnd);
    select({1});
    // Row 1 is unknown to the design. The request is sent all the same, with its target but
    // without labels.
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_locate", Q_ARG(CLSID, MAL_CLSID_LOCATE_FLOORPLAN)));
    const QList<RILT_LOCATE_REQUEST>& requests = rilt_get_locate_requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].target == MAL_CLSID_LOCATE_PIN_EDITOR);
    EXPECT_EQ(requests[0].labels, QStringList{QString::number(id)});  // the name id outside the compiled flow
    EXPECT_EQ(requests[1].labels, QStringList{QStringLiteral("cpu|W_valid")});
    EXPECT_TRUE(requests[2].target == MAL_CLSID_LOCATE_FLOORPLAN);
    EXPECT_TRUE(requests[2].labels.isEmpty());
    EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count("KARV_VIEW::do_locate_triggered"), 0);
}

TEST_F(VIEW_WINDOW_TEST, SetupColumnsFollowTheStorageQualifierAndLevels)
{
    ASSERT_TRUE(manager->is_setup_mode());
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    ASSERT_TRUE(manager->get_signals()->set_sample_depth(1024));
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    struct CASE {
        int type;
        bool c7, c8, c9, c10_11;
    };
    // Column 7 shows for any qualifier but the continuous one. One further column, or the pair 10
    // and 11, belongs to each of the other types, so switching the type must also hide what the
    // previous one showed.
    const CASE cases[] = {
        {WEND_SQ_CONTINUOUS, false, false, false, false},
        {WEND_SQ_TRANSITIONAL, true, true, false, false},
        {WEND_SQ_CONDITIONAL, true, false, true, false},
        {WEND_SQ_START_STOP, true, false, false, true},
    };
    KARV_VIEW* grid = view();
    for (const CASE& c : cases) {
        trigger->set_storage_qualifier_type(c.type);  // false when it is the type already
        ASSERT_EQ(trigger->get_storage_qualifier_type(), c.type);
        // A hidden column reports width 0, so the width doubles as the test for visibility.
        EXPECT_EQ(grid->get_column_width(7) > 0, c.c7) << c.type;
        EXPECT_EQ(grid->get_column_width(8) > 0, c.c8) << c.type;
        EXPECT_EQ(grid->get_column_width(9) > 0, c.c9) << c.type;
        EXPECT_EQ(grid->get_column_width(10) > 0, c.c10_11) << c.type;
        EXPECT_EQ(grid->get_column_width(11) > 0, c.c10_11) << c.type;
    }
    // Setup mode hides the route, debug-port, value and waveform columns; two levels show.
    for (int column : {3, 4, 22, 23, 14}) {
        // With two trigger levels set, the level columns in use are 12 and 13, so 14 is the first
        // one that must stay hidden.
        EXPECT_EQ(grid->get_column_width(column), 0) << column;
    }
    // A new session's level columns are wide enough for the level number and its widest type.
    EXPECT_GE(grid->get_column_width(13), 101);
    EXPECT_GE(grid->get_column_width(13), QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("Comparison")));
    // Header row 1: a line for a sequential flow, two for a state-based one.
    trigger->set_state_based_flow(false);
    // Measured with the sequential flow and used as the unit, because the height of a line depends
    // on the font. At the minimum of 20 the state-based header is 40 high.
    const int line = grid->get_row_height(1);
    EXPECT_GE(line, 20);
    trigger->set_state_based_flow(true);
    EXPECT_EQ(grid->get_row_height(1), 2 * line);
    EXPECT_GE(grid->get_row_height(0), 23);
}

TEST_F(VIEW_LOCATE_TEST, DesignFileFromTheInstanceOrItsEntity)
{
    CRAN_NAMESPACE* design = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance("test", 0);
    ASSERT_NE(design, nullptr);
    // Looked up once and changed further down through the same pointer, so the design stays
    // borrowed until the end of the test.
    CRAN_INSTANCE_NAME* instance = design->get_instance_name("demo_top|cpu|W_valid");
    ASSERT_NE(instance, nullptr);
    MSG_TEST_SEAM seam;
    select({0});
    // No entity with a source file: the shell hears of the node alone and says so.
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_locate_design_file"));
    // Checked right after the first call, before the later ones can add records.
    ASSERT_EQ(seam.get_records().size(), 1u);
    EXPECT_NE(seam.get_records().front().text.find("cpu|W_valid"), std::string::npos);
    design->add_entity(instance->get_unit_name_str(), "rtl/cpu.v", 12);
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_locate_design_file"));
    instance->set_location("rtl/cpu.v", 40);  // the instance's own place wins
    ASSERT_TRUE(QMetaObject::invokeMethod(view(), "on_locate_design_file"));
    const QList<RILT_LOCATE_REQUEST>& requests = rilt_get_locate_requests();
    // One request per call: the first is sent too, although it has no file.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].design_file);
    EXPECT_TRUE(requests[0].file.isEmpty());
    ASSERT_EQ(requests[0].labels.size(), 1);
    // Only the end of the label is compared, so a path that includes the top level passes as well.
    EXPECT_TRUE(requests[0].labels[0].endsWith(QLatin1String("cpu|W_valid"))) << requests[0].labels[0].toStdString();
    EXPECT_TRUE(requests[1].design_file);
    EXPECT_EQ(requests[1].file, QStringLiteral("rtl/cpu.v"));
    EXPECT_EQ(requests[1].line, 12);
    EXPECT_EQ(requests[2].line, 40);
    // Counts the borrows made under the view's own name. The one this test holds under "test" is
    // still open here and does not affect it.
    EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count("KARV_VIEW::do_locate_in_design_file"), 0);
    WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance("test");
}
