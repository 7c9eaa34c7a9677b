// The node grid of an editor window (setup and data mode).
#pragma once

#include <QWidget>

class KARV_COMPARISON_EDIT;
class KARV_TX_MANAGER;
class QRect;
class QResizeEvent;
class QString;

class KARV_VIEW : public QWidget {
    Q_OBJECT
public:
    KARV_VIEW(QWidget* parent, KARV_TX_MANAGER* manager);
    ~KARV_VIEW() override;

    // The grid's resize handling; also run with no event after an undo or redo.
    void resizeEvent(QResizeEvent* event) override;
    // Stores the scroll and zoom positions of the tab being left in the current instance.
    void save_scroll_position();

    // Node commands' checks (karv_view_nodes.cpp). Grouping is refused, with a message box,
    // when a selected row takes part in a comparison of its group.
    bool can_group_selected_nodes();
    // Some selected row is a group and every selected group has width leaves.
    bool selected_groups_have_width(int width);
    // The row's tap mode (for a group every descendant's) is post-fitting, pre-synthesis.
    bool is_node_post_fitting(int row);
    bool is_node_pre_synthesis(int row);
    // Sets the selected rows (a group: its leaves) to pre-synthesis or post-fitting tap
    // mode in one undoable edit that rechecks node validity (karv_view_tap_mode.cpp).
    void change_selected_node_tap_mode(bool pre_synthesis);
    // The first shown level from `from` up to, not including, `to` at which the row takes
    // part in a comparison of its group.
    bool find_condition_level(int row, int* level, int from, int to);
    // The trigger-enabled member bits of a group row that a comparison takes (karv_view_trigger.cpp);
    // 0 for a row that is no group.
    int get_comparison_bit_count(int row);

    // On-screen rectangle of a cell (node row r is grid row r + 3); false when the cell is
    // not visible. Virtual so that tests can place cells without the grid.
    virtual bool get_cell_rect(int row, int column, QRect* out);
    // Moves the master time bar to the first sample, forward or backward from it, where
    // the selected bus equals the pattern; reports when there is none. Virtual so that
    // tests can watch the searches of the value dialog.
    virtual void find_bus_value(const QString& pattern, bool forward);

    KARV_TX_MANAGER* m_tx_manager;
    // The device has no processor subsystem: its trigger-in and -out sources are off.
    bool m_device_without_vsk = false;
    // The open in-place comparison editor, null when none; the editor clears it as it closes.
    KARV_COMPARISON_EDIT* m_comparison_edit = nullptr;
    // Set after an undo or redo re-ran the resize handling: the columns need a new layout.
    bool m_resized_by_undo = false;
    // Set while the layout rebuilds its instance tabs.
    bool m_tabs_rebuilding = false;
    // How often the resize handling ran.
    int m_resize_count = 0;
};
