// The advanced trigger canvas: shows and edits the objects of the current advanced
// trigger level of its manager. It keeps no model of its own: it points at the level
// root's object list and snapshot list.
#pragma once

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "brask.h"
#include "malq_action.h"

class KARV_FRAME_WND;
class KARV_OBJECT;
class KARV_TRIGGER_OBJECT;
class KARV_TX_MANAGER;
class KARV_VIEW;
class QDialog;
class QDrag;
class QDropEvent;
class QMenu;
class QPainter;
class QScrollBar;
class QTreeView;
class WEND_TX_SESSION;

// The index of the first object of that type; -1 for a missing or empty list or none.
int karv_find_object_index_by_type(const QList<KARV_OBJECT*>* list, int type);

class KARV_OBJECT_WIDGET : public QWidget {
    Q_OBJECT
public:
    // The Find dialog's remembered state.
    struct FIND_SETTINGS {
        bool match_case = false;
        bool whole_word = false;
        bool wildcards = false;
        QString direction = QStringLiteral("All");
        bool in_names = true;
        bool in_bus_names = true;
        bool in_aliases = true;
        bool in_types = true;
        bool in_values = true;
        QString text;
    };

    KARV_OBJECT_WIDGET(QWidget* parent, KARV_TX_MANAGER* manager);
    ~KARV_OBJECT_WIDGET() override;

    KARV_TX_MANAGER* get_manager() const { return m_manager; }

    // ---- model units: a pixel is worth zoom / 10 units (truncated); drawing uses the inverse.
    // A length converts alone; a point or a rectangle also by where the view stands.
    int to_model(int pixels) const;
    QPoint to_model(const QPoint& pixels) const;
    QRect to_model(const QRect& pixels) const;
    double pixels_per_unit() const { return 10.0 / m_zoom_level; }
    // Model units to pixels (units x 10 / zoom, truncated), each edge on its own.
    int to_pixels(int units) const;
    QRect to_pixels(const QRect& units) const;
    // The model point at the diagram's pixel origin: the scroll bars move it, not the objects.
    QPoint view_offset() const;

    // ---- snapshots and copies
    // Adds the level as it now stands to the undo list; false (nothing added, no modified
    // mark) when it stands as the current snapshot has it.
    bool save_snapshot(bool edit);
    // Two copies of a level hold the same objects, selections aside.
    static bool same_objects(const QList<KARV_OBJECT*>& a, const QList<KARV_OBJECT*>& b);
    // Deep copies of the roots of source (with their inputs) appended to target; with a
    // target object each copied root becomes its input.
    void clone_objects(QList<KARV_OBJECT*>& target, const QList<KARV_OBJECT*>& source, KARV_OBJECT* target_object = nullptr);
    // Puts a Reduction Or or a Bus between source and target where their signals differ;
    // gives the adapter for the next input of the same target.
    KARV_OBJECT* insert_width_adapter(KARV_OBJECT* target, KARV_OBJECT* source, KARV_OBJECT* adapter);
    // A new object of the level kept by the canvas.
    KARV_OBJECT* make_object(const QPoint& position);
    // Fill a list (the clipboard) with new objects for a drop of node rows or library items.
    void create_objects_from_nodes(QList<KARV_OBJECT*>& list, KARV_VIEW* source);
    void create_objects_from_library(QList<KARV_OBJECT*>& list, QTreeView* source);
    // Shows and selects one object, moving it to the middle of the view.
    void scroll_to_object(KARV_OBJECT* object);

    // ---- zoom and scrolling
    void set_zoom_level(int level);
    int get_zoom_level() const { return m_zoom_level; }
    void update_scroll_ranges();

    // ---- actions
    void connect_action(MALQ_ACTION_ENUM id, const char* slot);
    bool is_read_only();
    bool is_structure_editing_allowed();

    // ---- selection and editing (karv_object_widget_edit.cpp)
    KARV_OBJECT* get_first_selected_object();
    int get_selected_count();
    bool has_selection();
    bool any_selected_has_inputs();
    bool any_selected_has_parent();
    bool is_selection_fixed();
    KARV_OBJECT* get_common_parent();
    bool is_name_unused(const QString& name);
    // Every other object deselected; the given one selected and drawn on top.
    void select_only(KARV_OBJECT* object);
    // Copies the selection into the clipboard; without an anchor the cursor is the grab point.
    void copy_selected_objects(const QPoint* anchor = nullptr);
    static void drop_unselected_objects(QList<KARV_OBJECT*>& list);
    // Deletes the selected objects of the list (the level list when none is given).
    void delete_selected_objects(QList<KARV_OBJECT*>* list = nullptr);
    // Pastes the clipboard at a model point: onto the object there, or as top-level objects.
    void paste_at(const QPoint& point);
    // Copies whose name another object of the level (not a Node) had before the paste lose it.
    void clear_duplicate_names(const QList<KARV_OBJECT*>& copies, int existing_count);
    void assign_default_names();
    // The properties dialog over the selection; false when cancelled
    // (karv_object_widget_properties.cpp).
    bool run_properties_dialog(bool insert);
    // Runs the canvas's modal dialogs; tests put their own runner in place of exec().
    using DIALOG_RUNNER = std::function<int(QDialog&)>;
    static void set_dialog_runner(DIALOG_RUNNER runner);
    // The pointer shape for a mouse move without buttons.
    void update_cursor(QMouseEvent* event);

    // ---- geometry and layout (karv_object_widget_layout.cpp)
    KARV_OBJECT* find_object_at(const QPoint& point, QList<KARV_OBJECT*>* list = nullptr);
    void arrange_objects();

    // ---- painting (karv_object_widget_paint.cpp)
    // The title of a level (-3 .. -1 the storage-qualifier conditions).
    static QString level_title(int level);
    // Where an object's painting can reach, in model units; the wire to its parent reaches
    // no further than the two objects' reaches.
    static QRect painted_reach(KARV_OBJECT* object);
    // The start of a line drawn left-aligned that reaches past `room` pixels.
    static QString visible_part(const QFontMetrics& metrics, const QString& text, int room);
    // The first length in (low, high] at which `below` no longer holds, given that it holds
    // at low and not at high. Each test may lay out a whole line, so they start at `guess`
    // and its neighbour, step out from it in doubling steps, and halve what is left.
    static int find_turn(int low, int high, const std::function<bool(int)>& below, int guess);
    // The expression line as drawn in `room` pixels when its start is hidden by `shift`:
    // cut to the longest prefix that fits with "...", then its first characters replaced by
    // the fewest blanks as wide as the shift and "...".
    static QString shorten_expression(const QFontMetrics& metrics, const QString& text, int full_width, int shift,
                                      int room);
    // Draws a shortened expression line left-aligned at the top of `rect`, as drawText would.
    static void draw_expression(QPainter& painter, const QRect& rect, const QString& text);
    // Paints the diagram in model units (the painter already scaled) over the area
    // `area` (model units, below the title strip).
    void paint_diagram(QPainter& painter, const QRect& area);
    // The tool tip of the canvas at a widget point.
    QString tool_tip_at(const QPoint& pixels);

    // The pointer shape the canvas last set; objects read it to decide what is hidden.
    Qt::CursorShape get_pointer_shape() const { return m_pointer_shape; }
    void set_pointer_shape(Qt::CursorShape shape);
    // The pointer shows that objects are being moved (size-all or open hand).
    bool is_moving_objects() const;

    QList<KARV_OBJECT*>* get_objects() const { return m_objects; }
    // The object Find dialog's options, kept between its commands.
    FIND_SETTINGS& get_find_settings() { return m_find_settings; }
    QList<QList<KARV_OBJECT*>*>* get_snapshots() const { return m_snapshots; }
    int get_snapshot_position() const { return m_snapshot_position; }
    KARV_TRIGGER_OBJECT* get_level_root() const { return m_level_root; }
    int get_error_code() const { return m_error_code; }
    KARV_OBJECT* get_error_object() const { return m_error_object; }
    QMenu* get_context_menu() const { return m_context_menu; }
    QScrollBar* get_horizontal_scroll_bar() const { return m_horizontal_scroll_bar; }
    QScrollBar* get_vertical_scroll_bar() const { return m_vertical_scroll_bar; }

    // ---- action states
    void on_update_edit_undo();
    void on_update_edit_redo();
    void on_update_fit_in_window();
    void on_update_zoom_in();
    void on_update_zoom_out();
    void on_update_append();
    void on_update_collapse();
    void on_update_detach();
    void on_update_expand();
    void on_update_insert();
    void on_update_move_down();
    void on_update_move_up();
    void on_update_properties();
    void on_update_remove();
    void on_update_rename();
    // The states the context menu refreshes: the Edit items', undo, redo and the object commands'.
    void update_object_action_states();
    // The Edit menu's routed items (Cut, Copy, Paste, Delete, Select All, Find, Find Next): set
    // by the window the canvas is in for the pane with the focus, or else for the canvas.
    void update_edit_command_states();
    // Whether the Edit menu's item (Cut, Copy, Paste, Delete, Select All, Find, Find Next) would
    // do anything now.
    bool can_edit(MALQ_ACTION_ENUM id);
    // Every state the window's actions take from the canvas: the context menu's, the zoom and
    // fit states.
    void update_all_action_states();
    // Find Next's state, set with the other Edit items.
    void on_update_edit_find_next();
    const QList<KARV_OBJECT*>& get_clipboard() const { return m_clipboard; }
    // An attachment of the current command was refused: the objects would nest too deep.
    void note_nesting_refused() { m_nesting_refused = true; }
    const QList<KARV_OBJECT*>& get_drag_backup() const { return m_drag_backup; }
    bool is_dragging() const { return m_dragging; }

public slots:
    void on_update(QObject* sender, int hint);
    void on_hscroll(int value);
    void on_vscroll(int value);
    void on_scroll();
    void context_menu(const QPoint& point);
    void on_edit_undo();
    void on_edit_redo();
    void on_edit_cut();
    void on_edit_copy();
    void on_edit_paste();
    void on_edit_delete();
    void on_edit_select_all();
    void on_edit_arrange_all_objects();
    void on_update_locate();
    void on_locate_design_file();
    void on_locate_triggered(CLSID locate_target);
    void on_rename();
    void on_detach();
    void on_insert();
    void on_remove();
    void on_append();
    void on_move_up();
    void on_move_down();
    void on_collapse();
    void on_expand();
    void on_properties();
    void on_fit_in_window();
    void on_zoom_in();
    void on_zoom_out();
    void on_edit_find();
    void on_edit_find_next();

protected:
    // Refreshes the clipboard items' states as their keys are pressed, before the keys are matched.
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
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the drag of the selection; virtual so that tests can drop during it.
    virtual Qt::DropAction run_drag(QDrag* drag);
    // The widget a drag comes from; virtual so that tests can name one without a system drag.
    virtual QObject* drag_source(const QDropEvent* event) const;

private:
    // Drag enter's decision: the drop action, Ignore for a refusal; repaint tells whether to repaint.
    Qt::DropAction evaluate_drag(QDropEvent* event, bool* repaint);
    // Drag enter, also run at the start of every drag move.
    void decide_drag(QDragMoveEvent* event);
    void start_selection_drag(const QPoint& p);
    void move_dragged_objects(const QPoint& p, QMouseEvent* event);
    void auto_scroll(const QPoint& p);
    void set_action_enabled(MALQ_ACTION_ENUM id, bool enabled);
    // Deletes the objects of a list the canvas owns and empties it.
    static void delete_objects(QList<KARV_OBJECT*>& list);
    // Copies the snapshot at the position into the level list; moved: the position was moved
    // to it (undo, redo), else the level goes back to the snapshot it stood on.
    void restore_snapshot(bool moved = true);
    // The session's modified mark as the canvas moves between snapshots: kept for the one it
    // leaves, put back (true) for the one it reaches when known, and kept for that one too.
    // The session the marks are of; null without one, a level or a snapshot.
    WEND_TX_SESSION* marked_session() const;
    void keep_leaving_mark();
    bool put_back_mark();
    void keep_reached_mark();
    // The pixel area of the diagram: below the title strip, without the bars that show.
    QRect viewport_rect(bool hidden_bars_take_room) const;
    QRect visible_bounds();
    // The view moved so the bars' values hold (the vertical one only when given).
    void scroll_view(int horizontal, std::optional<int> vertical);
    void paint_title(QPainter& painter, const QString& expression);
    void paint_expression_lines(QPainter& painter, const QRect& area);
    void paint_error(QPainter& painter, const QRect& area);
    // Deletes a width adapter left without inputs; false when it has some.
    bool drop_empty_adapter(KARV_OBJECT* adapter);
    // Puts back the state the command now ending began with; taken: the command's first
    // snapshot was added (and goes again).
    void abandon_command(bool taken);
    // Tells the user once when the command now ending could not attach some object.
    void report_nesting_refused();

    QScrollBar* m_vertical_scroll_bar;
    QScrollBar* m_horizontal_scroll_bar;
    QList<KARV_OBJECT*>* m_objects = nullptr;
    QList<KARV_OBJECT*> m_clipboard;
    QList<KARV_OBJECT*> m_drag_backup;
    QRect m_band = QRect(0, 0, -1, -1);
    bool m_dragging = false;
    int m_zoom_level = 10;
    QList<QList<KARV_OBJECT*>*>* m_snapshots = nullptr;
    int m_snapshot_position = -1;
    bool m_changed = false;
    bool m_nesting_refused = false;
    int m_error_code = 0;
    KARV_OBJECT* m_error_object = nullptr;
    QMenu* m_context_menu = nullptr;
    QPoint m_press_position;
    FIND_SETTINGS m_find_settings;
    KARV_FRAME_WND* m_frame = nullptr;
    KARV_TX_MANAGER* m_manager;
    // The level root the lists belong to; objects the canvas makes join it.
    KARV_TRIGGER_OBJECT* m_level_root = nullptr;
    Qt::CursorShape m_pointer_shape = Qt::ArrowCursor;
};
