// The node grid on the Data tab over a capture made in the test: signal-set rows, a log
// whose bits come from a function, and points of the waveform column by sample.
#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <vector>

#include "support/karv_view_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"

inline WEND_DATA_NODE karv_leaf_row(const char* name, int depth = 0)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.depth = depth;
    return node;
}

inline WEND_DATA_NODE karv_group_row(const char* name)
{
    WEND_DATA_NODE node = karv_leaf_row(name);
    node.group = true;
    node.expanded = true;
    node.group_display_type = WEND_GTYPE_HEX;
    return node;
}

// Makes the rows the signal set's and shows a new log of the samples, whose bits come from
// bit(wire, sample), as the first instance's view log. name null: the trigger names the log.
template <class BITS>
WEND_DATA_LOG* karv_make_capture(KARV_TX_MANAGER* manager, WEND_DATA_SIGNAL_SET* set,
                                 const std::vector<WEND_DATA_NODE>& rows, int samples, BITS bit, int trigger = -1,
                                 const char* name = nullptr)
{
    EXPECT_TRUE(set->get_nodes().set_rows(rows));
    set->set_sample_depth(samples);
    WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log(name);
    const int width = set->get_data_wire_width();
    EXPECT_TRUE(log->set_data_size(samples, width));
    for (int w = 0; w < width; ++w) {
        for (int s = 0; s < samples; ++s) {
            if (bit(w, s)) {
                log->set_bit(w, s, true);
            }
        }
    }
    if (trigger >= 0) {
        log->set_data_trigger_position(trigger);
    }
    log->set_data_available(true);
    manager->set_view_log(0, log);
    manager->set_instance(0);
    return log;
}

class KARV_CAPTURE_VIEW_TEST : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
    }

    // The rows, and a fitted log of the samples whose bits come from bit(wire, sample).
    template <class BITS>
    WEND_DATA_LOG* capture(const std::vector<WEND_DATA_NODE>& rows, int samples, BITS bit, int trigger = -1)
    {
        WEND_DATA_LOG* log = karv_make_capture(manager, set, rows, samples, bit, trigger, "captured");
        view->resizeEvent(nullptr);
        call("on_fit_in_window");
        return log;
    }
    // A capture of one row that is all 0.
    WEND_DATA_LOG* flat_capture(int samples, int trigger = -1)
    {
        return capture({karv_leaf_row("top|a")}, samples, [](int, int) { return false; }, trigger);
    }

    // An x of the waveform column that reads as the sample (round: to the nearer sample);
    // -1 when none does.
    int x_of(int sample, bool round = false)
    {
        const int near = view->sample_to_x(sample);
        for (int x = near - 3; x <= near + 3; ++x) {
            if (view->x_to_sample(QPoint(x, 0), round) == sample) {
                return x;
            }
        }
        return -1;
    }
    // A point of a grid row over the sample.
    QPoint at_sample(int row, int sample, bool round = false)
    {
        QRect cell;
        EXPECT_TRUE(view->get_cell_rect(row, 23, &cell));
        return QPoint(x_of(sample, round), cell.center().y());
    }
    std::vector<int> bars() const { return {view->m_timebars, view->m_timebars + view->m_timebar_count}; }
    void set_bars(std::initializer_list<int> samples)
    {
        view->delete_all_time_bars();
        for (int sample : samples) {
            ASSERT_TRUE(view->add_time_bar(sample));
        }
        // Stored, as a refresh of the grid reads them back.
        view->save_time_bars();
    }
    std::vector<int> stored_bars()
    {
        int stored[KARV_VIEW::MAX_TIME_BARS] = {};
        const int count = manager->get_tx_instance()->get_position_data("timebars", stored, KARV_VIEW::MAX_TIME_BARS);
        return {stored, stored + std::max(0, count)};
    }
    double visible() { return view->get_visible_samples(); }
    // The grid's slots, most of them protected, as the actions run them.
    void call(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection)); }
    bool state(const char* slot)
    {
        bool result = false;
        EXPECT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, result)));
        return result;
    }
    // The window shown and active with the grid holding the focus.
    void focus_view()
    {
        frame->show();
        QApplication::setActiveWindow(frame.get());
        view->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(view->hasFocus());
    }

    WEND_DATA_SIGNAL_SET* set = nullptr;
};
