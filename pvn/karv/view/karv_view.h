// The node grid of an editor window (setup and data mode): one widget that paints its
// rows and columns itself, with two scroll bars, the lock-mode and level combos and the
// context menus.
//
// One header, its bodies split by topic (each view topic fills its own file):
//   karv_view.cpp             construction
//   karv_view_geometry.cpp    row heights, column widths, cell rectangles, hit test, samples, resize
//   karv_view_refresh.cpp     on_update, stored scroll positions, zoom and time bars, level combos
//   karv_view_locate.cpp      locate, notification handler, device VSK, lock modes, can_edit
//   karv_view_selection.cpp   selection flags and queries
//   karv_view_time_bars.cpp   the time-bar list
//   karv_view_labels.cpp      sample offsets as ruler labels
//   karv_view_menus.cpp       context menus, action routing by focus, the menu for a point
//   karv_view_tool_tips.cpp, karv_view_drop.cpp (with karv_edit.*, karv_number_node.cpp)
//                                                             node table widget
//   karv_view_paint.cpp, karv_view_paint_cells.cpp, karv_view_paint_nodes.cpp
//     (with karv_draw_text.*)                                 cell painting
//   karv_view_paint_wave.cpp, karv_view_paint_rulers.cpp (with karv_wave_columns.*)  waveforms
//   karv_view_nav.cpp, karv_view_gestures.cpp                 waveform navigation and gestures
//     (the time-bar commands and the drag in karv_view_time_bars.cpp)
//   karv_view_input.cpp                                       mouse and keyboard
//   karv_view_find.cpp (with karv_find_dlg.*)                 find
//   karv_view_edit.cpp, karv_view_enable.cpp, karv_view_conditions.cpp, karv_view_nodes.cpp,
//     karv_view_tap_mode.cpp, karv_view_trigger.cpp           node commands
//   karv_view_format.cpp, karv_view_plugin.cpp, karv_view_mnemonic.cpp
//   karv_view_list_file.cpp, karv_view_print.cpp (with karv_print_layout.*)
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <QFont>
#include <QComboBox>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QRubberBand>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ambry.h"
#include "malq_action.h"
#include "malq_locate_menu.h"
#include "wend_data_node_types.h"

class KARV_COMPARISON_EDIT;
class KARV_EDIT;
class KARV_FIND_DLG;
class KARV_WAVE_COLUMNS;
class KARV_WAVE_ROWS;
class KARV_TX_MANAGER;
class KARV_FRAME_WND;
class QAction;
class QDrag;
class QDropEvent;
class QActionGroup;
class QMenu;
class QPainter;
class QPrinter;
class QRect;
class QResizeEvent;
class QScrollBar;
class WEND_TX_INSTANCE;

// A fraction kept as two ints; a stored value that is missing reads as the default over 1.
class KARV_DOUBLE {
public:
    KARV_DOUBLE(int numerator, int denominator, int default_numerator)
        : m_numerator(numerator), m_denominator(denominator), m_default(default_numerator)
    {
    }
    virtual ~KARV_DOUBLE() = default;
    double value() const { return m_denominator == 0 ? 0.0 : double(m_numerator) / m_denominator; }
    void set(int numerator, int denominator)
    {
        m_numerator = numerator;
        m_denominator = denominator;
    }
    void reset() { set(m_default, 1); }

    int m_numerator;
    int m_denominator;
    int m_default;
};

class KARV_VIEW;
class QStyle;

// The condition menu's action id of a group condition 9-17; any other condition is an
// internal error.
MALQ_ACTION_ENUM trigger_condition_action_id(WEND_DATA_TRIGGER_CONDITION condition);

// What one paint pass works out once and hands to every cell painter: the painter, the
// view and its style, and the state flags that hold for every cell of the pass.
struct KARV_PAINT_CONTEXT {
    QPainter* painter = nullptr;
    QWidget* widget = nullptr;
    QStyle* style = nullptr;
    bool has_focus = false;
    // Edits of every kind are allowed now (no lock mode, no power-up view).
    bool unrestricted = false;
    bool editable = false;
    bool power_up_view = false;
    bool incremental = false;
    bool sequential = false;
    // Bus texts get "_" every eight digits (a user setting, read once per pass).
    bool split_bus_values = false;
    // On the Data tab: the names whose rows show as invalid, looked up once per pass (a row
    // stands for the trigger row of its name); null elsewhere.
    std::shared_ptr<const std::unordered_set<std::string>> invalid_names;
    // Printing: a name takes its font or the largest smaller one whose line fits its cell
    // (karv_fitting_font), as every printed text does; on screen rows fit their fonts.
    bool fit_text = false;
};

// The view's notification target: re-reads the device's VSK when the assignments change.
class KARV_VIEW_NTFQ_HANDLER : public NTFQ_NOTIFY_TARGET {
public:
    ~KARV_VIEW_NTFQ_HANDLER() override;
    const NTFQ_MESSAGE_MAP* get_message_map() const override;
    virtual bool on_assignments_changed(std::uint64_t message, bool flag);

    KARV_VIEW* m_view = nullptr;
};

class KARV_VIEW : public QWidget {
    Q_OBJECT
public:
    static constexpr int COLUMN_COUNT = 24;
    static constexpr int STORED_COLUMNS = 23;
    static constexpr int MAX_TIME_BARS = 100;
    static constexpr int MAX_VISIBLE_SAMPLES = 131072;

    KARV_VIEW(QWidget* parent, KARV_TX_MANAGER* manager);
    ~KARV_VIEW() override;

    // --- Qt overrides -------------------------------------------------------------------
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The grid's resize handling; also run with no event after anything the layout depends on.
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // --- own virtuals ---------------------------------------------------------------------
    virtual const char* get_module_name() const { return "KARV"; }
    virtual void reserved() {}
    // Paints every visible cell, for the screen and for image export.
    virtual void paint(QPainter* painter, const QRect& region);

    // --- geometry (karv_view_geometry.cpp) -------------------------------------------------
    int get_row_height(int row);
    int get_column_width(int column);
    // The least width a column needs to show its header and level choice whole in the
    // fonts it is painted in (0: no such need); stored widths narrower than it are shown at it.
    int get_least_column_width(int column);
    // Heights that follow the fonts: a node row's, a header line's and a level combo's.
    int get_text_row_height();
    int get_header_line_height();
    int get_level_combo_height();
    // A font's line height on this grid, kept while the font and resolution stay: row
    // heights are asked for every row.
    struct FONT_HEIGHT {
        QFont font;
        int dpi = 0;
        int height = 0;
    };
    int font_height(FONT_HEIGHT* kept, const QFont& font);
    FONT_HEIGHT m_text_row_font_height;
    FONT_HEIGHT m_header_font_height;
    // Advances of the header's fixed words in the header font, kept while font and dpi stay:
    // the grid asks for its columns' least widths for every cell it paints.
    struct HEADER_WIDTHS {
        QFont font;
        int dpi = 0;
        std::map<std::string, int, std::less<>> widths;
    };
    int header_text_width(const char* words);
    HEADER_WIDTHS m_header_widths;
    // Some node row of the list has a height (it may be scrolled or out of the view).
    bool any_node_row_shown();
    // Where the lock-mode list stands in the unscrolled title strip of the Setup tab.
    QRect lock_mode_combo_rect();
    void fit_lock_mode_list();
    // On-screen rectangle of a cell (node row r is grid row r + 3); false when the cell is
    // not visible. Virtual so that tests can place cells without the grid.
    virtual bool get_cell_rect(int row, int column, QRect* out);
    bool get_column_body_rect(int column, QRect* out);
    // Where a row's first column starts: the Data tab's title strip stays put in table-scroll mode.
    int get_row_left(int row);
    // The cell under a point; false right of the last column or below the last row.
    bool hit_test(const QPoint& pos, int* row, int* column, QRect* cell);
    double get_pixels_per_sample();
    int get_last_visible_sample();
    // The sample in the middle of the waveform column's window.
    int get_middle_visible_sample();
    int get_sample_depth();
    int sample_to_x(int sample);
    // The sample under a point (-1 without data).
    int x_to_sample(const QPoint& pos, bool round);
    void limit_zoom_to_data(bool reset_offset);
    int set_column_width(int column, int x, bool no_store);
    int get_ruler_tick_interval();
    int get_print_ruler_tick_interval(QPainter* painter, const QRect& ruler, int first, int last);
    // The texts among which the widest label of the sample ruler over first..last lies.
    QStringList widest_ruler_label_candidates(int first, int last);
    bool center_on_sample(int sample, bool apply);
    // The zoom band from the press position to corner, snapped to whole samples; returns
    // the band's width.
    int update_zoom_band(const QPoint& corner);
    QRect get_zoom_band() const { return m_zoom_band; }
    // The number of node rows of the current list (0 without one).
    int get_node_row_count();
    bool is_table_scroll_mode() const { return m_hscroll_columns; }

    // --- labels (karv_view_labels.cpp) ------------------------------------------------------
    QString format_sample_offset(long long sample);

    // The view shows times rather than sample numbers (the insert-time-bar form follows it).
    bool is_showing_time_units() const { return m_show_time_units; }
    // The condition-type combo box of a trigger level (-3 to -1: the storage-qualifier
    // conditions); null for a level the view has none for.
    QComboBox* get_level_combo(int level) { return level >= -3 && level < 10 ? &m_level_combo[level + 3] : nullptr; }
    // The current trigger has the level: 0 up its own (ten at most shown), -3 the Conditional
    // storage qualifier's condition, -2 and -1 the Start/Stop ones.
    bool has_trigger_level(int level) const;

    // --- list file (karv_view_list_file.cpp) ------------------------------------------------
    // Writes the listing of the current log under name, or under a name made from the
    // session and instance, which is then opened for the user; false (after telling the
    // user) when no file was written.
    static bool write_list_file(KARV_VIEW* view, const QString& name);
    // Where a default-named list file goes instead of the desktop's viewer (tests); answers
    // the handler it replaces.
    using LIST_FILE_OPENER = bool (*)(const QString& path);
    static LIST_FILE_OPENER set_list_file_opener(LIST_FILE_OPENER opener);

    // --- printing (karv_view_print.cpp) ------------------------------------------------------
    // Painters of one printed cell, in page units. Frame kinds 0 and 1 are shaded (raised in
    // node rows, sunken in the header row), others outlined.
    bool print_cell_frame(int row, int kind, const QRect& rect, QPainter* painter);
    // Column codes: 24 row number, 0 type letters, 1 alias, 2 name, 23 waveform. False for
    // another code or a row the manager cannot read.
    bool print_cell(int row, int column, const QRect& rect, QPainter* painter, int first, int end);
    bool print_column_header(int column, const QRect& rect, QPainter* painter, int first, int end);
    // False for a signal type without a letter.
    bool print_node_type(int signal_type, bool group_head, const QRect& rect, QPainter* painter);
    bool print_hatched_cell(const QRect& rect, QPainter* painter);
    // bits: one byte per sample, indexed by the sample (the samples first - 1 to end read).
    bool print_bit_waveform(const char* bits, const QRect& rect, QPainter* painter, int first, int end);
    // node: the group head; members: its member rows over the samples.
    bool print_bus_waveform(int node, const KARV_WAVE_ROWS& members, int count, const QRect& rect, QPainter* painter,
                            int first, int end);
    bool print_sample_ruler(const QRect& rect, QPainter* painter, int first, int end, bool segment_ruler);
    // A cell's text centred (paint_centered_text) in the painter's font or the largest
    // smaller one whose line fits the cell; none when not even the smallest does.
    bool print_centered_text(const QString& text, const QRect& rect, QPainter* painter);

    // --- refresh and stored positions (karv_view_refresh.cpp) -------------------------------
    // Stores the scroll and zoom positions of the tab being shown in the current instance.
    bool save_scroll_position();
    bool restore_scroll_position();
    bool save_time_bars();
    bool restore_time_bars();
    bool is_level_basic_and(int level);
    bool is_level_basic_or(int level);
    bool is_level_comparison(int level);
    // The first level in from..to - 1 whose combo is a comparison and at which the row is a
    // member of its comparison group.
    bool find_condition_level(int row, int* level, int from, int to);

    // --- time bars (karv_view_time_bars.cpp) -----------------------------------------------
    // Adds a bar at the sample (the first becomes the master); false when the list is full
    // or holds the sample.
    bool add_time_bar(int sample);
    void remove_time_bar(int index);
    void delete_all_time_bars();
    // Shows the two transition buttons over the value column on the Data tab while time bars
    // exist (hidden when the column is narrower than a button), and sets their states.
    void place_transition_buttons();
    // Next enabled while the master lies before the last sample, previous while after sample 0.
    void update_transition_buttons();
    // The bar at the sample, else the nearest one within first..last (the lower index on a
    // tie); -1 when none.
    int find_time_bar(int sample, int window_first, int window_last);
    // The bar under a point of the time-bar strip: within 5 pixels, or exactly at the
    // point's sample when a sample is wider than that; -1 when none.
    int time_bar_at_point(const QPoint& pos);
    // After a drop: a bar at -1 goes, a bar dropped onto another goes unless it is the
    // master; true when the bar stays where it was dropped, alone.
    bool settle_time_bar(int index);
    // Moves the dragged bar (m_dragged_timebar; all bars with m_move_all_timebars) to the
    // sample under the point; outside the waveform column the cursor says "no" and, with
    // scroll, the waveforms scroll that way.
    bool move_time_bar(const QPoint& pos, bool scroll);
    // Ends the drag: inside the waveform column the bar lands and settles, outside it is
    // deleted (with m_move_all_timebars every bar is). True when the bars stay as dragged.
    bool drop_time_bar(const QPoint& pos);

    // --- navigation (karv_view_nav.cpp) -----------------------------------------------------
    // One zoom step (half or twice the visible samples); anchor: a point whose sample stays
    // under it, or null. False when no step is possible.
    bool zoom_in(QPoint* anchor);
    bool zoom_out(QPoint* anchor);
    // Visible samples of the waveform column at the current zoom (karv_view_geometry.cpp).
    double get_visible_samples();
    // The current log's trigger sample; 0 without a log or trigger.
    int get_trigger_sample();

    // --- zoom rectangle (karv_view_gestures.cpp) --------------------------------------------
    void start_rubber_band(const QPoint& pos);
    // Acts while the view has the focus and shows a zoom cursor.
    void update_rubber_band(const QPoint& pos);
    // A click zooms in (out with Shift; no zoom in from the release tail); a rectangle shows
    // its samples (with Shift it zooms out).
    void finish_rubber_band(bool from_release_tail, bool shift);
    // One of the two zoom cursors is shown.
    bool is_zoom_cursor_shown() const;
    // The zoom, offset and first sample that show the samples from first to last.
    static void zoom_for_sample_range(int first, int last, int* zoom, int* offset, int* scroll);

    // --- selection (karv_view_selection.cpp) -----------------------------------------------
    // Shift held adds the row, Ctrl toggles it.
    void select_node(int node, bool selected);
    void select_all_nodes(bool selected);
    // The selection a press makes (Shift: the range from the anchor, which stays; Ctrl:
    // toggles the row); answers the node index under the point (may lie outside the list).
    int select_at_point(const QPoint& point);
    void select_group_rows(int node, bool selected);
    int get_single_selected_node();
    int get_single_selected_leaf();
    int count_selected_nodes();
    bool is_selected_leaf(int node);
    bool is_selected_group(int node);
    // The selected group heads (display type 1 or 2), in row order.
    std::vector<int> get_selected_groups();
    bool is_group_head(int node);
    bool is_member_node(int node);
    void warn_plugin_member_nodes();

    // --- locate, notifications, lock modes (karv_view_locate.cpp) ---------------------------
    void check_device_vsk();
    bool can_edit();
    bool can_edit_conditions(bool power_up_counts);

    // --- node commands' checks (karv_view_nodes.cpp, karv_view_trigger.cpp) -----------------
    // Grouping is refused, with a message box, when a selected row takes part in a
    // comparison of its group.
    bool can_group_selected_nodes();
    // Some selected row is a group and every selected group has width leaves.
    bool selected_groups_have_width(int width);
    // The row's tap mode (for a group every descendant's) is post-fitting, pre-synthesis.
    bool is_node_post_fitting(int row);
    bool is_node_pre_synthesis(int row);
    // Sets the selected rows (a group: its leaves) to pre-synthesis or post-fitting tap
    // mode in one undoable edit that rechecks node validity (karv_view_tap_mode.cpp).
    void change_selected_node_tap_mode(bool pre_synthesis);
    // The trigger-enabled member bits of a group row that a comparison takes; 0 for a row
    // that is no group.
    int get_comparison_bit_count(int row);
    // Moves the master time bar to the first sample, forward or backward from it, where
    // the selected bus equals the pattern; reports when there is none. Virtual so that
    // tests can watch the searches of the value dialog. An 'X' in the pattern matches
    // either bit.
    virtual bool find_bus_value(const QString& pattern, bool forward);
    // Member rows (display type 3 or 4) directly below a group head; 0 for another row.
    int get_group_member_count(int group);
    // The find state the Find dialog starts from (karv_view_find.cpp).
    void copy_find_options(KARV_FIND_DLG* dialog);
    // The master time bar at sample 0 where a bus-value search starts without time bars.
    void place_master_for_search();
    // Selects and shows the bus row and remembers it and its width for the bus-value search.
    void show_bus_for_search(int bus);
    // The remembered bus is still a bus of the list with its remembered width.
    bool is_remembered_bus_valid();
    void search_remembered_bus(bool forward);

    // --- node commands (karv_view_edit.cpp, karv_view_enable.cpp, karv_view_conditions.cpp)
    // The Find Bus Value entries: a bus and captured data on the Data tab; for Next and
    // Previous, the remembered bus still a bus of the list.
    bool can_find_bus_value();
    bool can_find_next_bus_value();
    // Opens the in-place editor over the node's cell (1 alias, 2 name); null when the node
    // is no row of the list.
    KARV_EDIT* open_editor(int node, int column);
    // The row is selected and one of the 4096 addressable rows.
    bool is_row_selected(int row);

    // --- action routing (karv_view_menus.cpp) -----------------------------------------------
    // Connects a frame action (or its group) to the view's slot, else the manager's.
    void karv_try_connect(MALQ_ACTION_ENUM id, const char* slot);
    // The menu key for a point (a keyboard request: the first selected row's name cell),
    // with the context level, context sample and selection set as the menu needs them;
    // -1 when no menu opens. menu_pos: where the menu opens.
    int prepare_context_menu(const QPoint& pos, bool from_keyboard, QPoint* menu_pos);

    // --- tool tips (karv_view_tool_tips.cpp) ------------------------------------------------
    // The tool-tip text at a point; empty for none.
    QString get_tool_tip_text(const QPoint& pos);

    // --- drag and drop (karv_view_drop.cpp) -------------------------------------------------
    // The node index a drop at the point lands at; before: the boundary above that row.
    int drop_row_at(const QPoint& pos, bool* before);
    // The drag is this grid's own row drag. Virtual so that tests can stand in for a drag
    // that only a running QDrag can start.
    virtual bool is_own_drag(const QDropEvent* event) const;

    // --- mouse and keyboard (karv_view_input.cpp) --------------------------------------------
    // The point lies on the clickable part of the cell: the expander of a name, an enable
    // box, a level's pattern box.
    bool hit_cell_target(int row, int column, const QPoint& point, const QRect& cell);
    // The cursor the last mouse move chose; a press acts by it.
    enum CURSOR_KIND {
        CURSOR_ARROW,
        CURSOR_IBEAM,
        CURSOR_TIME_BAR,
        CURSOR_SPLIT,
        CURSOR_HAND,
        CURSOR_ZOOM_IN,
        CURSOR_ZOOM_OUT
    };
    CURSOR_KIND get_cursor_kind() const { return m_cursor_kind; }

    // --- rows shown (karv_view_selection.cpp) -----------------------------------------------
    // Selects only the row, opens the collapsed groups that hold it and scrolls it to the top.
    void show_node(int row);
    // apply false: whether the row is collapsed; true: opens or closes it in one edit.
    bool toggle_expand(int node, bool apply);

    // --- bus conditions (karv_view_conditions.cpp) ------------------------------------------
    // One letter per leaf member of a group at the level; representable: the text can be
    // shown in the group's display type. Always true.
    bool get_bus_condition_text(int bus, int level, QString& out, bool& representable);
    // The group's pattern at the level as its value text (display type, suffix); false
    // when the value could not be formatted that way.
    bool format_group_pattern(int bus, int level, QString* out);
    // The condition menu's action of a group condition 9-17.
    QAction* get_trigger_condition_action(WEND_DATA_TRIGGER_CONDITION condition);
    // The manager's action of an action id.
    QAction* menu_action(MALQ_ACTION_ENUM id) const;
    void enable_action(MALQ_ACTION_ENUM id, bool on) const;
    // The window's edit commands are the grid's only while it is the pane they act for (its
    // window's focus widget, or the one the menu bar took the keyboard from) or its context
    // menu is open; always without a window.
    bool has_edit_focus() const;
    // Whether the Edit menu's item (Delete, Select All, Find, Find Next) would do anything now.
    bool can_edit(MALQ_ACTION_ENUM id);
    // Its context menu is open: the window's edit commands in it are about the grid.
    bool is_context_menu_open() const { return m_context_menu_open; }

    // --- painting (karv_view_paint.cpp) -----------------------------------------------------
    // The flags and tools of one pass over the grid.
    KARV_PAINT_CONTEXT make_paint_context(QPainter* painter);
    // Node rows the last pass walked; the Find commands need at least one.
    int get_painted_node_rows() const { return m_painted_node_rows; }

    // --- cell painting (karv_view_paint_cells.cpp) ------------------------------------------
    bool paint_cell_frame(int row, int column, bool selected, const KARV_PAINT_CONTEXT& context, const QRect& frame);
    // False for the columns that draw nothing (3 and 4 of node rows).
    bool paint_cell(int row, int column, const QRect& content, const KARV_PAINT_CONTEXT& context, bool first_node_row,
                    bool selected);
    bool paint_header_cell(int column, int row, const QRect& rect, const KARV_PAINT_CONTEXT& context, bool enabled,
                           bool power_up_view, bool merged_title);
    void paint_header_text(const QRect& rect, QPainter* painter, const QString& text);
    bool paint_level_name(const QString& name, const QRect& rect, QPainter* painter, bool no_fill);
    bool paint_start_stop_header(int column, const QRect& rect, QPainter* painter);
    // The level number and its pattern box; with hit_test nothing is drawn (context may be
    // null) and rect becomes the box (empty when the level has none).
    bool paint_level_header(int level, QRect& rect, const KARV_PAINT_CONTEXT* context, bool hit_test, bool editable,
                            bool power_up_view);
    bool paint_check_box(bool checked, const QRect& rect, const KARV_PAINT_CONTEXT& context, bool enabled,
                         bool partial, bool power_up_view, bool selected);
    // The text centred both ways in the painter's pen and font.
    bool paint_centered_text(const QString& text, const QRect& rect, QPainter* painter);
    // Whether the row's enable box may change under the lock mode (data_column: the Data
    // Enable box, else trigger or storage); current_state: the box is checked.
    bool can_toggle_enable(int node, bool data_column, bool current_state);

    // --- waveforms (karv_view_paint_wave.cpp) -----------------------------------------------
    // Columns 22 and 23 of a node row: the value at the master time bar, the waveform.
    bool paint_wave_cell(int node, int column, const QRect& content, const KARV_PAINT_CONTEXT& context,
                         bool first_node_row, bool selected);
    // Trigger and segment (or discontinuity) lines over the waveform column.
    bool paint_trigger_markers(const QRect& area, QPainter* painter, int first, int end, double px);
    // Double lines at the start and the end of the data when they are visible.
    bool paint_data_bounds(const QRect& area, QPainter* painter, int first, int end, int depth);
    bool paint_acquisition_status(const QRect& content, QPainter* painter);

    // --- strips and rulers (karv_view_paint_rulers.cpp) -------------------------------------
    bool paint_title_strip(const QRect& content, QPainter* painter);
    bool paint_lock_mode_strip(const QRect& content, QPainter* painter);
    bool paint_time_bar_strip(const QRect& content, QPainter* painter);
    bool paint_sample_ruler(const QRect& rect, QPainter* painter, int column, int row);
    // Rows 1 and 2 of columns 22 and 23: rulers, the value column's title, the markers.
    bool paint_wave_header(int column, int row, const QRect& rect, QPainter* painter);
    // x of a sample on the waveform column.
    int sample_x(int sample) { return sample_to_x(sample); }

    // --- time-bar labels (karv_view_labels.cpp) ---------------------------------------------
    // The sample offset from its segment's trigger sample; segment: its segment (without
    // segments, the stretch between recorded discontinuities).
    int get_relative_sample_number(int sample, int* segment);
    void format_time_bar_texts(int value, int second, bool is_signed, QString& out, QString* second_out);
    // The labels of time bar index: sample offset and segment or section text.
    void get_time_bar_label(int index, QString& out, QString* second_out);
    // A number as the rulers write it; plain: never a time.
    QString format_offset(long long value, bool is_signed, bool plain);
    // What the segment ruler and the sample ruler write at a sample, on the Data tab and on
    // paper alike: the sample's segment, and the sample counted from its segment's trigger
    // in a segmented capture, else from the trigger.
    QString segment_ruler_text(int sample);
    QString sample_ruler_text(int sample);
    // Tips of rows 0-2 of the waveform column (time bars, segments and samples) at a point,
    // and of ruler row 1 (segment) or 2 (sample) over a sample.
    QString strip_tool_tip_text(int row, const QPoint& pos);
    QString sample_tool_tip_text(int row, int sample);
    // The Data tab's segment row: the capture's segments or recorded discontinuities;
    // without a capture, what the settings will record.
    bool has_data_segment_row();

    // --- node cells (karv_view_paint_nodes.cpp) ---------------------------------------------
    // False for a condition without an icon (outside 3-8).
    bool paint_bit_condition(WEND_DATA_TRIGGER_CONDITION condition, const QRect& rect,
                             const KARV_PAINT_CONTEXT& context, bool enabled, bool selected, bool power_up_view);
    bool paint_group_condition(int node, int level, const QRect& rect, const KARV_PAINT_CONTEXT& context,
                               WEND_DATA_TRIGGER_CONDITION condition, bool enabled, bool selected,
                               bool power_up_view);
    bool paint_node_type_icon(int signal_type, bool is_group, bool inverted, bool partially_inverted,
                              const QRect& rect, const KARV_PAINT_CONTEXT& context);
    bool paint_icon_cell(int icon_id, const QRect& rect, const KARV_PAINT_CONTEXT& context, bool highlight,
                         bool selected, bool dot, bool need_focus);
    // Whether the row shows as invalid, from the pass's names on the Data tab.
    bool is_painted_node_invalid(int node, const KARV_PAINT_CONTEXT& context);
    bool paint_node_name_cell(const QString& name, int node, WEND_DATA_NODE_DISPLAY_TYPE kind, bool selected,
                              const QRect& rect, const KARV_PAINT_CONTEXT& context);
    bool paint_tree_lines(int node, const QRect& rect, QPainter* painter);

public slots:
    void on_update(QObject* sender, int hint);  // 0
    void on_mnemonic_table_setup();  // 1
    void on_print(QPrinter* printer);  // 2
    void on_update_name_menu();  // 3
    void on_update_alias_menu();  // 4
    void on_update_data_menu();  // 5
    void on_update_trigger_menu();  // 6
    void on_update_storage_menu();  // 7
    void on_update_transition_menu();  // 8
    void on_update_trigger_condition_menu();  // 9
    void on_update_waveform_menu();  // 10
    void on_update_bus_display_format_menu();  // 11
    void show_list_view();  // 12
    void on_node_add_state_machine();  // 13
    void on_node_recreate_state_machine_mnemonics();  // 14
    void on_update_edit_menu();  // 15
    void on_edit_find_next();  // 16
    void on_edit_find();  // 17
    void on_update_plugin_menu();  // 18
    void on_drag_scroll();  // 19
    void on_edit_delete();  // 20
    void on_edit_select_all();  // 21
    void on_center_on_trigger();  // 22

protected slots:
    void on_group_trigger_condition(QAction* action);  // 23
    void on_select_lock_mode_all();  // 24
    void on_select_lock_mode_incremental();  // 25
    void on_select_lock_mode_trigger();  // 26
    void on_change_node_pre_syn();  // 27
    void on_change_node_post_fit();  // 28
    void on_trigger_condition(QAction* action);  // 29
    void on_comparison_trigger();  // 30
    void on_mnemonic(QAction* action);  // 31
    bool on_update_edit_delete();  // 32
    bool on_update_edit_select_all();  // 33
    void on_find_bus_value();  // 34
    void on_find_next_bus_value();  // 35
    void on_find_previous_bus_value();  // 36
    bool on_update_zoom_in();  // 37
    bool on_update_zoom_out();  // 38
    bool on_update_center_on_trigger();  // 39
    bool on_update_node_set_alias();  // 40
    void on_node_set_alias();  // 41
    void on_node_paste_alias();  // 42
    bool on_update_node_remove_alias();  // 43
    void on_node_remove_alias();  // 44
    bool on_update_node_group();  // 45
    void on_node_group();  // 46
    bool on_update_node_ungroup();  // 47
    void on_node_ungroup();  // 48
    void on_node_ungroup_nested_groups();  // 49
    bool on_update_node_ungroup_nested_groups();  // 50
    bool on_update_node_rename();  // 51
    void on_node_rename();  // 52
    void on_zoom_in();  // 53
    void on_zoom_out();  // 54
    bool on_update_fit_in_window();  // 55
    void on_plugin(QAction* action);  // 56
    void on_bus_display_format(QAction* action);  // 57
    void on_update_bus_order(MALQ_ACTION_ENUM id);  // 58
    void on_bus_order(QAction* action);  // 59
    bool on_fit_in_window();  // 60
    bool on_update_insert_time_bar();  // 61
    void on_insert_time_bar();  // 62
    bool on_update_delete_time_bar();  // 63
    void on_delete_time_bar();  // 64
    bool on_update_insert_master_time_bar();  // 65
    void on_insert_master_time_bar();  // 66
    bool on_update_set_as_master_time_bar();  // 67
    bool on_update_move_master_time_bar();  // 68
    void on_move_master_time_bar();  // 69
    bool on_update_delete_all_time_bars();  // 70
    void on_delete_all_time_bars();  // 71
    void on_update_sample_numbers();  // 72
    void on_sample_numbers();  // 73
    void on_update_time_units();  // 74
    void on_time_units();  // 75
    bool on_update_data_enable();  // 76
    bool on_update_data_disable();  // 77
    bool on_update_trigger_enable();  // 78
    bool on_update_trigger_disable();  // 79
    void on_data_enable();  // 80
    void on_data_disable();  // 81
    void on_trigger_enable();  // 82
    void on_trigger_disable();  // 83
    void on_next_transition();  // 84
    void on_previous_transition();  // 85
    bool on_update_insert_trigger_value();  // 86
    void on_insert_trigger_value();  // 87
    void on_update_invert_signal(QAction* action);  // 88
    void on_invert_signal();  // 89
    void on_update_node_tap_mode();  // 90
    void on_update_alignment();  // 91
    void on_view_align_left();  // 92
    void on_view_align_right();  // 93
    bool on_update_plugin_options();  // 94
    void on_plugin_options();  // 95
    void on_sel_change_advanced_trigger_combo(const QString& text);  // 96
    bool on_update_storage_enable();  // 97
    bool on_update_storage_disable();  // 98
    bool on_update_transition_enable();  // 99
    bool on_update_transition_disable();  // 100
    void on_storage_enable();  // 101
    void on_storage_disable();  // 102
    void on_transition_enable();  // 103
    void on_transition_disable();  // 104
    void on_update_locate();  // 105
    void on_locate(CLSID locate_target);  // 106
    void on_locate_design_file();  // 107
    void update_advanced_trigger_combo_positions();  // 108

public:
    // Members in the order of the grid's construction.
    KARV_EDIT* m_edit = nullptr;
    // The open in-place comparison editor, null when none; the editor clears it as it closes.
    KARV_COMPARISON_EDIT* m_comparison_edit = nullptr;
    int m_band_first_sample = -1;
    int m_band_last_sample = -1;
    int m_node = 0;         // node cursor index for per-row queries
    int m_anchor_node = 0;  // selection anchor
    int m_press_row = -1;
    QPoint m_press_pos;
    QPoint m_press_pos_saved;
    QRect m_zoom_band;
    bool m_drop_accepted = false;
    bool m_drag_moved = false;
    int m_drag_origin = -1;
    bool m_drag_left_on_origin = false;
    bool m_drag_origin_pending = false;
    int m_drop_row = -1;
    bool m_drop_before = false;
    int m_timebars[MAX_TIME_BARS] = {};
    int m_timebar_count = 0;
    int m_dragged_timebar = -1;
    int m_context_sample = -1;
    bool m_move_all_timebars = false;
    bool m_show_time_units = false;
    double m_time_period = 100.0;
    QString m_time_unit = QStringLiteral("ns");
    KARV_DOUBLE m_zoom_offset{0, 1, 0};
    // The device has no processor subsystem: its trigger-in and -out sources are off.
    bool m_device_without_vsk = false;
    KARV_DOUBLE m_zoom{1, 1, 1};
    int m_edit_column = -1;
    // The node index the alias and name editors open on.
    int m_edit_target_node = -1;
    CURSOR_KIND m_cursor_kind = CURSOR_ARROW;
    // Set while a press is handled: its keys decide Shift ranges and Ctrl toggles.
    bool m_in_press = false;
    Qt::KeyboardModifiers m_press_modifiers;
    int m_context_level = 0;
    int m_resize_column = -1;
    int m_column_width[STORED_COLUMNS];
    bool m_hscroll_columns = false;
    KARV_VIEW_NTFQ_HANDLER m_ntfq_handler;
    QComboBox m_lock_mode_combo;
    QToolButton m_previous_transition_button;
    QToolButton m_next_transition_button;
    QComboBox m_level_combo[13];
    QScrollBar* m_vscroll = nullptr;
    QScrollBar* m_hscroll = nullptr;
    QRubberBand m_rubber_band{QRubberBand::Rectangle};
    bool m_find_match_case = false;
    bool m_find_whole_words = false;
    bool m_find_regexp = false;
    QString m_find_direction = QStringLiteral("All");
    bool m_find_in_node_names = true;
    bool m_find_in_bus_names = true;
    std::string m_find_text;
    unsigned long long m_find_target_index = 0;
    unsigned long long m_find_position = 0;
    unsigned long long m_find_match_length = 0;
    quintptr m_find_last_found = 0;
    // The text of the last match's row: the place holds only while that row is where it was.
    std::string m_find_last_text;
    bool m_bus_value_found = false;
    int m_find_bus_row = -1;
    int m_find_bus_width = -1;
    QString m_find_bus_value;
    int m_find_bus_radix = 15;
    KARV_FRAME_WND* m_frame_wnd = nullptr;
    KARV_TX_MANAGER* m_tx_manager;
    QMap<int, QMenu*> m_menus;
    QList<QPair<MALQ_ACTION_ENUM, QString>> m_action_slots;
    bool m_context_menu_open = false;
    bool m_default_column_width = true;
    bool m_scrolled_to_node = false;
    int m_condition_menu_count = 0;
    // Set after an undo or redo re-ran the resize handling: the columns need a new layout.
    bool m_resized_by_undo = false;
    // Set while the layout rebuilds its instance tabs.
    bool m_tabs_rebuilding = false;
    // How often the resize handling ran.
    int m_resize_count = 0;
    // The sample columns of the current paint pass, made by the first waveform cell.
    std::shared_ptr<KARV_WAVE_COLUMNS> m_wave_columns;
    int m_painted_node_rows = 0;
    // The number print_cell writes into the row-number column of the row being printed.
    int m_print_row_number = 0;

protected:
    // Runs a node drag to its end (modal). Virtual so that tests can end a press's drag
    // without a window system drag.
    virtual Qt::DropAction exec_node_drag(QDrag* drag, Qt::DropActions actions);

private:
    // The keys held with the press being handled, else those the application knows of.
    Qt::KeyboardModifiers current_modifiers() const;
    // The commands' own edit bracket on the current instance (not the one-edit guard);
    // closing it refreshes Undo and Redo but broadcasts nothing.
    WEND_TX_INSTANCE* begin_view_action();
    void end_view_action(WEND_TX_INSTANCE* instance);
    // Grouping edits are open to lock mode 0 and to wizard-made instances.
    bool may_change_node_list();
    // One enable or disable command (karv_view_enable.cpp).
    void set_selected_property(int property, bool value);
    bool update_enable_state(int property, bool value);
    void update_enable_menu(int property);
    // The current instance's Data tab is shown (in a window).
    bool is_data_tab_shown();
    // The width shared by the selected buses (0: none; -1: they differ); reference: the
    // lowest selected bus.
    int get_selected_bus_width(int* reference);
    // The check marks of the condition menu at the context level.
    void update_trigger_condition_menu_state(int selected, bool all_groups);
    // One entry per symbol of the mnemonic table the selected buses share, after the
    // condition menu's fixed entries.
    void add_mnemonic_entries(QMenu* menu);
    // The mnemonic entries of the condition menu's last showing, and their group.
    QActionGroup* m_mnemonic_group = nullptr;

    // Writes one row's flag as it is, whatever keys are held.
    void write_selection(int node, bool selected);
    // The press steps in order, with the held keys recorded.
    void press(QMouseEvent* event);
    // The press steps by row band and column; false: the press goes on to selection.
    bool press_condition_column(QMouseEvent* event, int row, int column, const QRect& cell);
    bool press_node_cell(const QPoint& pos, int row, int column, const QRect& cell);
    void press_select(QMouseEvent* event, int row, int column);
    // A drag of the selected rows; when none took place the press counts as a click.
    void drag_selected_nodes(const QPoint& pos, int column, bool ctrl);
    // The waveform column's gestures: time bars on the strip, the zoom rectangle below.
    void press_waveform(QMouseEvent* event, int row);
    // A column resize, time-bar drag or zoom rectangle follows the pointer; true when the
    // move is taken.
    bool move_gesture(QMouseEvent* event);
    void release_gesture(QMouseEvent* event);
    CURSOR_KIND time_bar_cursor_at(const QPoint& pos);
    void clear_selection_and_repaint();
    // A bus pattern at the condition column may be edited in place.
    bool can_edit_bus_pattern(int node, int column);
    // Toggles one enable box of a node row in one edit (columns 5-8).
    void toggle_enable(int node, int column);
    void set_cursor_kind(CURSOR_KIND kind);
    // The inner drag-scroll rectangle's top offset below the view's top.
    int drag_scroll_top();
    // A merged header span of row 1 from the first column's cell (frame or content
    // rectangle) to the last column's right edge; false when a column is not shown.
    bool header_span(int first, int last, const QRect& cell, QRect* out);
    // The column of the trigger's last level.
    int last_level_column();
    void build_menus_and_routing();
    void build_context_menus();
    void fill_action_slots();
    QAction* add_menu_action(QMenu* menu, MALQ_ACTION_ENUM id, QActionGroup* group);
    void add_menu_group(QMenu* menu, std::initializer_list<MALQ_ACTION_ENUM> ids);
    // Refuses (false) or accepts the drag of the event at enter.
    bool accept_drag_enter(QDropEvent* event);
    void drop_text(const QString& text);
    QString header_tool_tip_text(int row, int column, const QPoint& pos);
    QString node_tool_tip_text(int node, int column, const QPoint& pos);
    // The captured value of a row at a sample (-1: the master time bar) as the tips show it.
    QString value_tool_tip_text(int node, int sample);
    // Index of the first bar at the sample, -1 when none.
    int time_bar_index(int sample) const;
    // The master steps forward or back to the next change of the participating rows.
    void step_master_to_transition(bool forward);
    // Stores the bars and repaints after a time-bar command.
    void time_bars_changed();
    void refresh_view_menu();
    // After a zoom step: the layout, the anchored sample back under the anchor, stored.
    void end_zoom_step(const QPoint* anchor, int before);
    void end_drop();
    bool read_stored_column_widths();
    void fill_lock_mode_combo();
    void update_level_combos(bool acquiring);
    // Runs one of the locate slots' design lookups with the namespace borrowed and given back.
    int find_node_to_locate(const char* client, QString* name);
};
