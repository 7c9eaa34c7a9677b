// One object of an advanced trigger level (an operator, a comparison, an input or the
// level's Result). Its inputs are a view over the level's flat list: the level root owns
// every object.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <string>

#include "advanced/karv_property.h"
#include "wend_tx_tree_object.h"

class KARV_OBJECT_EXTENT;
class KARV_OBJECT_WIDGET;
class KARV_RENAME_EDIT;
class KARV_TRIGGER_OBJECT;
class QPainter;
class QRect;
struct KARV_EQUATION_CALL;
struct KARV_SORT_TEXT;
struct KARV_WIDTH_CACHE;

// Validation codes of the trigger expression (0: none).
enum KARV_EQUATION_ERROR : int {
    KARV_EQUATION_OK = 0,
    KARV_EQUATION_OUTPUT_NOT_BIT = 1,
    KARV_EQUATION_WIDTH_UNKNOWN = 2,
    KARV_EQUATION_WIDTHS_DIFFER = 3,
    KARV_EQUATION_TOO_FEW_INPUTS = 4,
    KARV_EQUATION_WRONG_INPUT_COUNT = 5,
    KARV_EQUATION_NO_NODE_NAME = 6,
    KARV_EQUATION_VALUE_OVER_64_BITS = 7,
    KARV_EQUATION_VALUE_OVER_WIDTH = 8,
    KARV_EQUATION_INVALID_NODE_NAME = 9,
    KARV_EQUATION_PATTERN_CHARACTERS = 10,
    KARV_EQUATION_PATTERN_TOO_SHORT = 11,
    KARV_EQUATION_PATTERN_TOO_LONG = 12,
    KARV_EQUATION_COUNTER_LEVEL = 13,
    KARV_EQUATION_NEGATIVE_VALUE = 14,
    KARV_EQUATION_MNEMONIC_TABLE = 15,
    KARV_EQUATION_MNEMONIC_SYMBOL = 16,
    KARV_EQUATION_BUS_VALUE = 17,
    KARV_EQUATION_SHIFT_INPUT_BIT = 18,
    KARV_EQUATION_BUS_DELAY_INPUT = 19,
    KARV_EQUATION_COUNTER_VALUE = 20,
    KARV_EQUATION_MAX_COUNTER_VALUE = 21,
    KARV_EQUATION_COUNTER_OVER_MAX = 22,
    KARV_EQUATION_BITSTREAM = 23,
    KARV_EQUATION_NO_MODULE_NAME = 24,
};

class KARV_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    // Which value set the object's current view reads.
    enum VIEW_SELECTOR : int {
        VIEW_SELECTOR_CANVAS = 0,    // follow the canvas (normal without one)
        VIEW_SELECTOR_POWER_UP = 1,  // while an expression is made for the power-up trigger
        VIEW_SELECTOR_NORMAL = 2,    // while an expression is made for the normal trigger
    };

    // owner: the level root; never null.
    KARV_OBJECT(KARV_OBJECT_WIDGET* canvas, const QPoint& position, KARV_TRIGGER_OBJECT* owner);
    ~KARV_OBJECT() override;

    KARV_OBJECT(const KARV_OBJECT&) = delete;
    KARV_OBJECT& operator=(const KARV_OBJECT&) = delete;

    // Children are the inputs, in pin order.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    // Most objects on one path below a top-level object (the Result); deeper trees could
    // be neither compiled nor saved.
    static constexpr int MAX_NESTING = 256;
    // Objects between this one and its top-level object, this one included (0 at top level).
    int get_nesting() const;
    // Levels of inputs below this object (0 without inputs).
    int get_depth_below() const;
    // A new input of this object at (0, 0), also entered into the level's list; null when
    // it would nest deeper than MAX_NESTING.
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    // Copies between the object's value sets.
    bool duplicate_trigger(int direction) override;
    // Stores the set, non-empty texts and the valid, non-blank, non-default numbers.
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    void set_attribute(const char* name, const char* value) override;

    // The kind derived from the current view's parameters (KARV_OBJECT_KIND).
    int get_kind() const;
    // Writes what the object-library item (KARV_OBJECT_ITEM) stands for; other values and
    // unknown names change nothing.
    void set_kind(int item);
    void set_kind(const QString& item_name);

    // Typed setters, in the current view.
    void set_type(int type);
    void set_top(int top);
    void set_position(int left, int top);
    bool set_first_port_empty(bool empty);
    void set_name(const char* name);  // UTF-8

    // Shift only adds to the selection; Control toggles against the state at the press.
    void set_selected(bool selected, bool shift, bool control);
    void select_descendants();
    // Each block of selected inputs moves one place, never past another selected input.
    void move_selected_inputs_up();
    void move_selected_inputs_down();

    // ---- trigger expression and texts (karv_object_equation.cpp); all read the current view.
    // Appends the subtree's expression; with an error slot it validates, reporting the
    // last problem found, else it writes the shorter text used to order operands.
    void get_equation_text(QString& out, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int* error,
                           KARV_OBJECT** error_object, int level_number, bool power_up);
    // The infix rendering above the canvas; mark true keeps only the selected objects'
    // characters, false the others' (the rest become blanks, so both line up).
    void get_label_text(QString& out, bool mark, int outer_precedence);
    QString get_caption();
    // Width below 0: the display text; otherwise the decimal value for the expression.
    QString get_value_text(int width, WEND_DATA_MNEMONICS* mnemonics, int* error, KARV_OBJECT** error_object);
    QString get_quoted_name();
    QString get_pipeline_text();
    QString get_data_delay_text(bool from_bus);
    QString get_shift_type_token();
    QString get_shift_direction_token();
    QString get_shift_distance_text();
    QString get_counter_width_text();
    QString get_counter_value_text(int* error, KARV_OBJECT** error_object);
    QString get_counter_type_token();
    QString get_counter_hold_token();
    void get_name_tail(QString& out, bool elide);
    void get_bus_name_tail(QString& out, bool elide);
    // The first min(max, inputs) inputs appended to out, out then ordered by expression text.
    void get_sorted_inputs(QList<KARV_OBJECT*>& out, int max);
    // The folded constant of a Shift over a decimal Bus Value; false when it does not fold.
    bool get_shift_text(QString& out);
    // Null input: whether this object suits its parent (true without one).
    bool is_input_compatible(KARV_OBJECT* input);
    bool are_inputs_compatible();

    // ---- geometry (karv_object_geometry.cpp), in model units
    int get_height();
    QPoint get_position();
    QRect get_rect();
    int get_bottom();
    void get_label_rect(QRect& out);
    void get_expand_box_rect(QRect& out);
    void get_output_pin_rect(QRect& out);
    QPoint get_input_pin_point(QPoint& out, int pin);
    bool hit_test(const QPoint& point);
    // objects_moving: the canvas's pointer shows that objects are being moved.
    bool is_hidden(bool objects_moving);
    // Asks the canvas for the pointer; the not-moving rule without one.
    bool is_hidden();
    // -1: cannot be determined; -2: the inputs' known widths differ. Inside a
    // KARV_WIDTH_PASS each is computed once.
    int get_input_width();
    int get_output_width(bool ask_parent);
    KARV_OBJECT* get_root();
    KARV_OBJECT* get_first_child();
    void move_by(const QPoint& d);
    void move_down_by(int d);
    void move_up_by(int d);
    void shift_inputs_down_from(KARV_OBJECT* input, int d);
    void sort_children();
    void start_drag(const QPoint& p);
    void drag_to(const QPoint& p);
    // With an input: takes it off this object; without: takes this object off its parent.
    void detach(KARV_OBJECT* input = nullptr);
    void compute_extent(KARV_OBJECT_EXTENT& out);
    void layout_inputs();

    // ---- canvas editing (karv_object_widget.cpp, karv_object_widget_layout.cpp)
    // Copies source's set values into this new object and copies its inputs below it,
    // each copy appended to list after its own inputs; with a parent this becomes its input.
    void copy_subtree(KARV_OBJECT* source, QList<KARV_OBJECT*>& list, KARV_OBJECT* parent);
    // Makes child an input of this object; with reorder the inputs are sorted by position.
    // Refuses the object itself and its ancestors, which would close a loop, and a child
    // whose inputs would then nest deeper than MAX_NESTING (the canvas is told, to say so).
    bool attach_child(KARV_OBJECT* child, bool reorder);
    // attach_child without the nesting limit, for the column holder that Arrange All
    // lays out and deletes at once.
    bool attach_child_unlimited(KARV_OBJECT* child, bool reorder);
    void expand_ancestors();
    bool set_expanded(bool expanded);
    // This object's output pin touches a free input pin of target (karv_object_widget_input.cpp).
    bool hits_input_pin(KARV_OBJECT* target);
    // One of the inputs is selected, has inputs of its own and is expanded (karv_object_widget_edit.cpp).
    bool has_selected_expanded_input();
    // Hands the inputs, in their order, to the end of the parent's inputs; a root keeps them.
    void reattach_inputs_to_parent();
    // Opens the in-place alias editor over the object's label on the canvas
    // (karv_rename_edit.cpp); an open one keeps the focus.
    void start_alias_edit(KARV_OBJECT_WIDGET* canvas);
    // Stores the open editor's text as the alias, marked set; no snapshot, no broadcast.
    void commit_rename();

    // ---- painting (karv_object_paint.cpp), in model units
    void paint(QPainter& painter, bool has_focus, bool incremental);
    void paint_connections(QPainter& painter, const QPoint& cursor);
    void paint_label(QPainter& painter, int type, int kind, bool incremental);
    void paint_kind_label(QPainter& painter, int kind, const QRect& rect);
    QString get_tooltip_text(KARV_OBJECT_WIDGET* canvas);
    // "the object 'name' has the kind "X", which this version does not know" (an unnamed one
    // is told by its place); empty when the object's kind is known.
    QString get_unknown_kind_text() const;
    // The object keeps a kind read from a file that this version does not know.
    bool has_unknown_kind() const;
    // "the custom trigger HDL 'name' lacks its input" for an input the trigger expression
    // cannot show missing (the device would then read another expression, or not say which
    // object): a Custom Trigger HDL without its input (its text carries no name) and a
    // bitwise operator with one of its two (its text reads as that one input). Empty
    // otherwise: the device names the other objects left without an input.
    QString get_missing_input_text() const;

    KARV_RENAME_EDIT* m_rename_edit = nullptr;
    KARV_OBJECT_WIDGET* m_canvas;  // the canvas showing the object, or null
    int m_view_selector = VIEW_SELECTOR_CANVAS;
    bool m_press_selected = false;
    KARV_OBJECT* m_parent = nullptr;  // the object whose input this is; null at top level
    QList<KARV_OBJECT*> m_inputs;     // not owned
    KARV_PROPERTY m_property;
    KARV_TRIGGER_OBJECT* m_trigger_object;
    // Texts of a Condition for Incrementally Routed Nodes; not saved.
    QString m_power_up_pattern;
    QString m_pattern;
    QString m_node_list;
    // The kind a file named that this version does not know; the object reads as of unknown
    // kind and is saved with the name again.
    QString m_unknown_kind;

    QPoint m_grab_offset;   // grab point less the top-left corner, while dragged
    bool m_dragged = false;  // moves or connects with the current canvas drag

private:
    bool is_selected() const;
    // child is this object or one of its ancestors.
    bool closes_loop(const KARV_OBJECT* child) const;
    void write_equation(QString& out, KARV_EQUATION_CALL& call, bool validating);
    const KARV_SORT_TEXT& unvalidated_text(KARV_EQUATION_CALL& call);
    void sort_by_equation_text(QList<KARV_OBJECT*>& list, KARV_EQUATION_CALL& call);
    bool write_folded_shift(QString& out);
    int compute_input_width();
    int compute_output_width(bool ask_parent);
    // Lays out the inputs and gives the subtree's extent at its final place.
    void layout_subtree(KARV_OBJECT_EXTENT& extent);
};

// While one lives, every object of the level computes each of its widths once: writing an
// expression or a label asks for the same widths at every level of the tree (a width an
// object cannot tell comes from its parent, which looks at its inputs again). The objects
// must not change meanwhile. A pass inside another does nothing.
class KARV_WIDTH_PASS {
public:
    explicit KARV_WIDTH_PASS(KARV_OBJECT* object);
    explicit KARV_WIDTH_PASS(KARV_TRIGGER_OBJECT* level);
    ~KARV_WIDTH_PASS();
    KARV_WIDTH_PASS(const KARV_WIDTH_PASS&) = delete;
    KARV_WIDTH_PASS& operator=(const KARV_WIDTH_PASS&) = delete;

private:
    KARV_TRIGGER_OBJECT* m_level;
    KARV_WIDTH_CACHE* m_cache;  // owned when this pass started one
};

const char* karv_equation_error_text(int code);
// Unvalidated expression texts in UTF-16 order, then the names.
bool karv_compare_by_equation_text(KARV_OBJECT* a, KARV_OBJECT* b);
// The position order: the smaller vertical centre (top + height / 2) first.
bool karv_compare_by_position(KARV_OBJECT* a, KARV_OBJECT* b);
// Shift of the low `width` bits of value: type 0 logical, 1 rotate, 2 arithmetic;
// direction 0 left, 1 right.
unsigned long long karv_compute_shift(unsigned long long value, int width, int shift_type, int direction,
                                      int distance);
// Bits of the counter's maximum value: 1 for m <= 0, 31 from 2147483646.
int karv_counter_width(int max_counter_value);
