// An editor window whose node grid shows rows of the current trigger, sized but not shown.
#pragma once

#include <QApplication>
#include <QRect>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <vector>

#include "support/karv_test_support.h"
#include "view/karv_view.h"
#include "window/karv_layout_widget.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"

// The hints an edit broadcasts, without the modified-mark refreshes of its setters.
inline HINTS without_modified(const HINTS& hints)
{
    HINTS kept;
    for (unsigned hint : hints) {
        if (hint != 0x80000020u) {
            kept.push_back(hint);
        }
    }
    return kept;
}

// Runs the action on the modal dialog of type T that the next call opens.
template <typename T>
void on_next_modal(std::function<void(T*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

class KARV_VIEW_TEST : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        KARV_WINDOW_TEST::SetUp();
        // The instance tabs, with the hierarchy pane that decides which rows show.
        manager->get_tx_instance()->set_position_data("active tab", 1);
        frame->get_layout_widget()->on_update(nullptr, 0x10000040);
        view = frame->get_layout_widget()->get_view();
        ASSERT_NE(view, nullptr);
        view->resize(1400, 600);
        trigger = manager->get_trigger_object();
    }

    // Leaves of the trigger, registered and pre-synthesis.
    void add(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        }
        view->resizeEvent(nullptr);
    }
    void group(int first, int last)
    {
        ASSERT_TRUE(trigger->group_node(first, last, false));
        view->resizeEvent(nullptr);
    }
    void select(const std::vector<int>& rows)
    {
        view->select_all_nodes(false);
        for (int row : rows) {
            view->select_node(row, true);
        }
    }
    std::vector<int> selected()
    {
        std::vector<int> rows;
        for (int row = 0; row < view->get_node_row_count(); ++row) {
            if (manager->get_node_selection_status(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // A point inside a cell of the grid (grid rows: node n is row n + 3).
    QPoint in_cell(int row, int column, int dy = 0)
    {
        QRect cell;
        EXPECT_TRUE(view->get_cell_rect(row, column, &cell)) << row << "," << column;
        return QPoint(cell.center().x(), cell.center().y() + dy);
    }

    // The grid's protected slots, called as the action routing calls them.
    bool ask(const char* slot)
    {
        bool result = false;
        EXPECT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, result))) << slot;
        return result;
    }
    void run(const char* slot) { EXPECT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection)) << slot; }
    void run(const char* slot, QAction* action)
    {
        EXPECT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection, Q_ARG(QAction*, action))) << slot;
    }

    KARV_VIEW* view = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
};
