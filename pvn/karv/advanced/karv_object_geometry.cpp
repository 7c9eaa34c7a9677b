// Geometry of an object on the canvas in model units: its box, pins and hit test, the
// hiding under collapsed ancestors, the signal widths, moving and the layout of inputs.
#include <QRect>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_extent.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"

namespace {

const int WIDTH = 100;

int param(const KARV_OBJECT* object, int id)
{
    return object->m_property.get_parameter(id);
}

bool expanded(const KARV_OBJECT* object)
{
    return param(object, KARV_INT_EXPANDED) == 1;
}

// Distance from the object's top to a pin. At height 100, pin 1 lies at 35, pin 2 at 50 and pin 3
// at 65; another number gives the bottom edge.
int pin_offset(int height, int pin)
{
    switch (pin) {
    case 1: return height / 3 + 2;
    case 2: return height / 2;
    case 3: return 2 * height / 3 - 1;
    default: return height;
    }
}

// The common width of the first `count` widths: -1 takes the other's value; two known
// widths that differ give `conflict`.
int common_width(const QList<KARV_OBJECT*>& inputs, int count, bool ask_parent, int conflict)
{
    // The list must not be empty and count must not exceed its size.
    int width = inputs.at(0)->get_output_width(ask_parent);
    for (int i = 1; i < count; ++i) {
        const int other = inputs.at(i)->get_output_width(ask_parent);
        // Widths -1, 8, 8 give 8, while 8, 4 give conflict. An unknown width does not count as a
        // difference.
        if (width != -1 && other != -1 && width != other) {
            return conflict;
        }
        if (width == -1) {
            width = other;
        }
    }
    return width;
}

// The sum of the inputs' widths; -1 as soon as one is unknown.
int sum_of_widths(const QList<KARV_OBJECT*>& inputs)
{
    // An empty list sums to 0, which is a different answer from the -1 for unknown.
    int sum = 0;
    for (KARV_OBJECT* input : inputs) {
        const int width = input->get_output_width(false);
        if (width == -1) {
            return -1;
        }
        sum += width;
    }
    return sum;
}

}  // namespace

bool karv_compare_by_position(KARV_OBJECT* a, KARV_OBJECT* b)
{
    // Compares centres, not tops: an object at top 0 with height 100 (centre 50) comes after one
    // at top 30 with height 20 (centre 40). The strict comparison leaves equal centres in their
    // old order under a stable sort.
    return param(a, KARV_INT_TOP) + a->get_height() / 2 < param(b, KARV_INT_TOP) + b->get_height() / 2;
}

// The three results 20, 33 and 100 also serve as a key: the label, the expand box and the
// selection frame choose their form by comparing against them. A new height needs a matching case
// in those places.
int KARV_OBJECT::get_height()
{
    switch (param(this, KARV_INT_TYPE)) {
    case KARV_TYPE_RESULT:
    case KARV_TYPE_BIT_VALUE:
    case KARV_TYPE_BUS_VALUE:
        return 20;
    case KARV_TYPE_NODE:
    case KARV_TYPE_BUS:
        // The object's own delay: a Node inside a delayed Bus keeps its own height.
        return get_data_delay_text(false).isEmpty() ? 20 : 33;
    default:
        return 100;
    }
}

QPoint KARV_OBJECT::get_position()
{
    return QPoint(param(this, KARV_INT_LEFT), param(this, KARV_INT_TOP));
}

QRect KARV_OBJECT::get_rect()
{
    const int left = param(this, KARV_INT_LEFT);
    const int top = param(this, KARV_INT_TOP);
    // QRect includes both corner points, so width() reports 101 and height() one more than
    // get_height().
    return QRect(QPoint(left, top), QPoint(left + WIDTH, top + get_height()));
}

int KARV_OBJECT::get_bottom()
{
    return param(this, KARV_INT_TOP) + get_height();
}

void KARV_OBJECT::get_label_rect(QRect& out)
{
    const int height = get_height();
    const bool has_inputs = !m_inputs.isEmpty();
    QRect r = get_rect().adjusted(3, 3, -3, -3);
    // Tall bodies get a 15-unit strip at the top, from top + 3 to top + 17, which leaves room
    // below it for the detail text. The 20-unit bodies use the whole line, less some space at the
    // right. In both forms the left edge moves 12 further in when an expand box has to fit.
    if (height == 33 || height == 100) {
        if (has_inputs) {
            r.setLeft(r.left() + 12);
        }
        r.setBottom(r.top() + 14);
    } else {
        r.setRight(r.right() - 6);
        if (has_inputs) {
            r.setLeft(r.left() + 12);
        } else if (karv_kind_info(get_kind()).inputs > 0) {
            r.setLeft(r.left() + 6);
        }
        const int type = param(this, KARV_INT_TYPE);
        if (type == KARV_TYPE_BIT_VALUE || type == KARV_TYPE_BUS_VALUE) {
            r.adjust(1, 1, -1, -1);
        }
    }
    out = r;
}

void KARV_OBJECT::get_expand_box_rect(QRect& out)
{
    if (m_inputs.isEmpty()) {
        // Without inputs there is nothing to expand; an invalid rectangle says so.
        out = QRect(0, 0, -1, -1);
        return;
    }
    // Both offsets centre the 10-unit box on the small bodies: 12 to 21 in a height of 33, 6 to 15
    // in a height of 20. A 100-unit body keeps it near the top.
    const int o = get_height() == 33 ? 12 : 6;
    const int left = param(this, KARV_INT_LEFT);
    const int top = param(this, KARV_INT_TOP);
    out = QRect(QPoint(left + 5, top + o), QPoint(left + 14, top + o + 9));
}

void KARV_OBJECT::get_output_pin_rect(QRect& out)
{
    const int left = param(this, KARV_INT_LEFT);
    const int middle = param(this, KARV_INT_TOP) + get_height() / 2;
    // Starts inside the body and reaches further out when the output is wired, and further again
    // for a bus: 107, 115, 116 or 124 units from the left edge.
    int x2 = left + (m_parent ? 115 : 107);
    if (karv_kind_info(get_kind()).output_signal == KARV_SIGNAL_BUS) {
        x2 += 9;
    }
    out = QRect(QPoint(left + 90, middle - 5), QPoint(x2, middle + 5));
}

QPoint KARV_OBJECT::get_input_pin_point(QPoint& out, int pin)
{
    out = QPoint(param(this, KARV_INT_LEFT), param(this, KARV_INT_TOP) + pin_offset(get_height(), pin));
    return out;
}

bool KARV_OBJECT::hit_test(const QPoint& point)
{
    if (is_hidden()) {
        return false;
    }
    QRect pin_rect;
    get_output_pin_rect(pin_rect);
    if (get_rect().contains(point) || pin_rect.contains(point)) {
        return true;
    }
    const bool has_inputs = !m_inputs.isEmpty();
    // A collapsed object does not offer its input pins, so they must not react either.
    if (has_inputs && !expanded(this)) {
        return false;
    }
    const int inputs = karv_kind_info(get_kind()).inputs;
    std::vector<int> pins;
    // Two-input kinds use pins 1 and 3; other kinds with inputs, including those with KARV_MAX,
    // share the middle pin.
    if (inputs == 2) {
        pins = {1, 3};
    } else if (inputs > 0) {
        pins = {2};
    }
    const int left = param(this, KARV_INT_LEFT);
    const int top = param(this, KARV_INT_TOP);
    const int height = get_height();
    for (int pin : pins) {
        const int y = top + pin_offset(height, pin);
        // The area reaches 11 units to the left of the body, or 20 once inputs are attached.
        const QRect box(QPoint(left - 11 - (has_inputs ? 9 : 0), y - 5), QPoint(left, y + 5));
        if (box.contains(point)) {
            return true;
        }
    }
    return false;
}

bool KARV_OBJECT::is_hidden(bool objects_moving)
{
    if (objects_moving) {
        // During a move the walk stops at the first ancestor with a different drag state. A
        // dragged subtree is thus hidden by collapsed objects inside it, but not by a collapsed
        // parent that stays behind.
        for (KARV_OBJECT* a = m_parent; a && a->m_dragged == m_dragged; a = a->m_parent) {
            if (!expanded(a)) {
                return true;
            }
        }
        return false;
    }
    if (m_dragged) {
        return false;
    }
    for (KARV_OBJECT* a = m_parent; a; a = a->m_parent) {
        // Tested before the drag state, so a dragged ancestor that is collapsed still hides this
        // object; the walk ends there and ignores what lies above it.
        if (!expanded(a)) {
            return true;
        }
        if (a->m_dragged) {
            break;
        }
    }
    return false;
}

bool KARV_OBJECT::is_hidden()
{
    // An object without a canvas is treated as if nothing were moving.
    return is_hidden(m_canvas ? m_canvas->is_moving_objects() : false);
}

// Output widths need two maps because the answer depends on ask_parent: a leaf gives -1 without it
// and its parent's input width with it.
struct KARV_WIDTH_CACHE {
    std::unordered_map<const KARV_OBJECT*, int> input;
    std::unordered_map<const KARV_OBJECT*, int> output[2];  // [ask_parent]
};

KARV_WIDTH_PASS::KARV_WIDTH_PASS(KARV_OBJECT* object) : KARV_WIDTH_PASS(object->m_trigger_object) {}

KARV_WIDTH_PASS::KARV_WIDTH_PASS(KARV_TRIGGER_OBJECT* level)
    : m_level(level), m_cache(m_level->m_width_cache ? nullptr : new KARV_WIDTH_CACHE)
{
    if (m_cache) {
        m_level->m_width_cache = m_cache;
    }
}

KARV_WIDTH_PASS::~KARV_WIDTH_PASS()
{
    if (m_cache) {
        m_level->m_width_cache = nullptr;
        delete m_cache;
    }
}

namespace {
// The cached width, computed on the first ask; no cache outside a pass.
template <class COMPUTE>
int cached_width(std::unordered_map<const KARV_OBJECT*, int>* cache, const KARV_OBJECT* object, COMPUTE compute)
{
    if (!cache) {
        return compute();
    }
    const auto found = cache->find(object);
    if (found != cache->end()) {
        return found->second;
    }
    // compute can recurse and add entries to the same map, which may invalidate iterators, so the
    // result is stored with a fresh emplace and not through found.
    const int width = compute();
    cache->emplace(object, width);
    return width;
}
}  // namespace

int KARV_OBJECT::get_input_width()
{
    KARV_WIDTH_CACHE* cache = m_trigger_object->m_width_cache;
    return cached_width(cache ? &cache->input : nullptr, this, [this] { return compute_input_width(); });
}

int KARV_OBJECT::get_output_width(bool ask_parent)
{
    KARV_WIDTH_CACHE* cache = m_trigger_object->m_width_cache;
    return cached_width(cache ? &cache->output[ask_parent ? 1 : 0] : nullptr, this,
                        [this, ask_parent] { return compute_output_width(ask_parent); });
}

// Gives 0 for no input, 1 for a bit, -1 for unknown and -2 when known input widths differ. Inputs
// are asked with ask_parent false, so the walk down does not turn back up, and the one step to the
// parent climbs towards the root. This is what ends the recursion.
int KARV_OBJECT::compute_input_width()
{
    const KARV_KIND_INFO& info = karv_kind_info(get_kind());
    if (info.input_signal == KARV_SIGNAL_NONE) {
        return 0;
    }
    if (info.input_signal == KARV_SIGNAL_BIT) {
        return 1;
    }
    if (info.inputs == KARV_MAX) {
        // Open-ended kinds join their inputs: widths 8, 1 and 4 give 13.
        return sum_of_widths(m_inputs);
    }
    if (m_inputs.isEmpty() || m_inputs.size() != info.inputs) {
        return -1;
    }
    const int width = common_width(m_inputs, info.inputs, false, -2);
    // The inputs could not settle the width, so a bus passed on to a bus input takes over the
    // width found at the parent.
    if (width == -1 && info.output_signal == KARV_SIGNAL_BUS && m_parent &&
        karv_kind_info(m_parent->get_kind()).input_signal == KARV_SIGNAL_BUS) {
        return m_parent->get_input_width();
    }
    return width;
}

int KARV_OBJECT::compute_output_width(bool ask_parent)
{
    const int kind = get_kind();
    const KARV_KIND_INFO& info = karv_kind_info(kind);
    if (info.output_signal == KARV_SIGNAL_BIT) {
        return 1;
    }
    if (kind == KARV_KIND_BUS) {
        return sum_of_widths(m_inputs);
    }
    if (info.inputs > 0) {
        const int n = m_inputs.size();
        // Rules out an empty list before common_width reads its first entry.
        if (!(n == info.inputs || (info.inputs == KARV_MAX && n >= 1))) {
            return -1;
        }
        // A conflict returns -1 here, not -2, so callers cannot tell it from an unknown width.
        return common_width(m_inputs, std::min(n, info.inputs), ask_parent, -1);
    }
    if (ask_parent) {
        return m_parent ? m_parent->get_input_width() : -1;
    }
    return -1;
}

KARV_OBJECT* KARV_OBJECT::get_root()
{
    KARV_OBJECT* object = this;
    while (object->m_parent) {
        object = object->m_parent;
    }
    return object;
}

KARV_OBJECT* KARV_OBJECT::get_first_child()
{
    return m_inputs.isEmpty() ? nullptr : m_inputs.first();
}

void KARV_OBJECT::move_by(const QPoint& d)
{
    set_position(param(this, KARV_INT_LEFT) + d.x(), param(this, KARV_INT_TOP) + d.y());
    // Collapsed inputs move too, so they are in the right place when they are shown again.
    for (KARV_OBJECT* input : m_inputs) {
        input->move_by(d);
    }
}

void KARV_OBJECT::move_down_by(int d)
{
    set_top(param(this, KARV_INT_TOP) + d);
    for (KARV_OBJECT* input : m_inputs) {
        input->move_down_by(d);
    }
}

void KARV_OBJECT::move_up_by(int d)
{
    move_down_by(-d);
}

void KARV_OBJECT::shift_inputs_down_from(KARV_OBJECT* input, int d)
{
    // An object that is not an input gives -1, and then nothing moves.
    const int from = m_inputs.indexOf(input);
    if (from < 0) {
        return;
    }
    for (int i = m_inputs.size() - 1; i >= from; --i) {
        m_inputs.at(i)->move_down_by(d);
    }
}

void KARV_OBJECT::sort_children()
{
    // The list order decides which pin an input is wired to, so sorting can swap the two inputs of
    // an object.
    std::stable_sort(m_inputs.begin(), m_inputs.end(), karv_compare_by_position);
}

void KARV_OBJECT::start_drag(const QPoint& p)
{
    // The whole subtree stores its offsets from the same point, so calling drag_to with one common
    // point keeps the objects in formation.
    m_grab_offset = p - get_position();
    m_dragged = true;
    for (KARV_OBJECT* input : m_inputs) {
        input->start_drag(p);
    }
}

void KARV_OBJECT::drag_to(const QPoint& p)
{
    // Moves this object alone, without its inputs; a hidden one keeps its old position.
    if (!is_hidden()) {
        const QPoint corner = p - m_grab_offset;
        set_position(corner.x(), corner.y());
    }
}

void KARV_OBJECT::detach(KARV_OBJECT* input)
{
    if (input) {
        const int index = m_inputs.indexOf(input);
        // Once the first of two inputs is gone, the second slides to index 0 and would jump to pin
        // 1. The flag keeps it on pin 3. The test needs the old index and size, so it comes before
        // the removal.
        if (index == 0 && m_inputs.size() == 2) {
            set_first_port_empty(true);
        }
        if (index >= 0) {
            m_inputs.removeAt(index);
        }
        input->m_parent = nullptr;
        return;
    }
    // A null input means the object leaves its own parent, by way of the branch above.
    if (m_parent) {
        m_parent->detach(this);
    }
    m_parent = nullptr;
}

void KARV_OBJECT::compute_extent(KARV_OBJECT_EXTENT& out)
{
    const int top = param(this, KARV_INT_TOP);
    out.set(0, top, top + get_height());
    // A collapsed object counts with its own box alone, so its hidden inputs take no space.
    if (m_inputs.isEmpty() || !expanded(this)) {
        return;
    }
    KARV_OBJECT_EXTENT below;
    m_inputs.first()->compute_extent(below);
    for (int i = 1; i < m_inputs.size(); ++i) {
        KARV_OBJECT_EXTENT next;
        m_inputs.at(i)->compute_extent(next);
        below.merge(next);
    }
    out.assign_below(below);
}

void KARV_OBJECT::layout_inputs()
{
    KARV_OBJECT_EXTENT extent;
    layout_subtree(extent);
}

void KARV_OBJECT::layout_subtree(KARV_OBJECT_EXTENT& extent)
{
    // Each input's extent comes back from its own layout and is moved along with it, so
    // no subtree is measured twice.
    const int top = param(this, KARV_INT_TOP);
    const int height = get_height();
    extent.set(0, top, top + height);
    const int n = m_inputs.size();
    if (n == 0 || !expanded(this)) {
        return;
    }
    const int kind_inputs = karv_kind_info(get_kind()).inputs;
    // The stack of inputs is centred on this pin: 2 for a full or open-ended object, 1 or 3 for
    // the occupied port of a two-input one.
    int anchor = 2;
    int stacked = n;
    if (kind_inputs == 2) {
        if (param(this, KARV_INT_FIRST_PORT_EMPTY) == 1) {
            anchor = 3;
        } else if (n == 1) {
            anchor = 1;
        }
        if (n > 2) {
            stacked = 2;
        }
    }
    // Total height of the stack with gaps of 10: two inputs of height 20 give 50.
    int c = 0;
    for (int i = 0; i < stacked; ++i) {
        c += m_inputs.at(i)->get_height() + (i > 0 ? 10 : 0);
    }
    const int left = param(this, KARV_INT_LEFT) - 130;
    // With top 0, height 100, anchor 2 and c 50 the stack starts at 50 - 25 = 25. The inputs then
    // cover 25 to 45 and 55 to 75, centred on the pin at 50.
    int y = top + pin_offset(height, anchor) - static_cast<int>(c * 0.5);
    std::vector<KARV_OBJECT_EXTENT> extents(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        KARV_OBJECT* input = m_inputs.at(i);
        // The position has to be set first, because the input's own layout derives everything
        // below it from there.
        input->set_position(left, y);
        input->layout_subtree(extents[static_cast<size_t>(i)]);
        y += input->get_height() + 10;
    }
    // De-overlap: inputs from j on move down together; `moved` is how far they have gone.
    KARV_OBJECT_EXTENT merged = extents[0];
    int moved = 0;
    for (int j = 1; j < n; ++j) {
        KARV_OBJECT_EXTENT& e = extents[static_cast<size_t>(j)];
        // The objects from j on were already moved by earlier rounds, but this extent was measured
        // before that. If input 1 had to move by 15, the extent of input 2 catches up by 15 here.
        e.shift(moved);
        const int s = merged.separation(e);
        if (s > 0) {
            shift_inputs_down_from(m_inputs.at(j), s);
            e.shift(s);
            moved += s;
        }
        merged.merge(e);
    }
    if (moved > 0) {
        // Moving everything back by half the added distance keeps the stack roughly centred: 30
        // gives 15, and 15 gives 7 by integer division. The merged extent has to follow, or the
        // parent would lay out against old positions.
        const int up = moved / 2;
        for (KARV_OBJECT* input : m_inputs) {
            input->move_up_by(up);
        }
        merged.shift(-up);
    }
    extent.assign_below(merged);
}
