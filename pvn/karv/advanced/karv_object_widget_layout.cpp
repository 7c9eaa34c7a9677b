// Hit tests and the automatic layout of the canvas.
#include <QScrollBar>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_enum.h"

// Finds the object under a point and lays out the trees of objects on the canvas. Layout starts at
// the roots, the objects without m_parent, and works through their inputs. Links are made in
// attach_child(), which applies the nesting limit, and then in attach_child_unlimited(), which
// refuses loops and sets m_inputs and m_parent together. Arranging the whole level runs the same
// code with a temporary extra parent.
KARV_OBJECT* KARV_OBJECT_WIDGET::find_object_at(const QPoint& point, QList<KARV_OBJECT*>* list)
{
    if (!list) {
        list = m_objects;
    }
    if (!list) {
        return nullptr;
    }
    for (KARV_OBJECT* object : *list) {
        object->m_canvas = this;
    }
    // Later objects are drawn on top.
    for (int i = list->size() - 1; i >= 0; --i) {
        if (list->at(i)->hit_test(point)) {
            return list->at(i);
        }
    }
    return nullptr;
}

void KARV_OBJECT_WIDGET::arrange_objects()
{
    if (!m_objects) {
        return;
    }
    for (KARV_OBJECT* object : *m_objects) {
        if (!object->m_parent) {
            object->layout_inputs();
        }
    }
    update();
}

void KARV_OBJECT_WIDGET::on_edit_arrange_all_objects()
{
    if (!m_objects || !m_level_root) {
        return;
    }
    // A temporary column holder stacks every root by its vertical centre.
    auto* holder = new KARV_OBJECT(this, QPoint(0, 0), m_level_root);
    holder->set_type(KARV_TYPE_BUS);
    holder->set_expanded(true);
    const QList<KARV_OBJECT*> objects = *m_objects;
    for (KARV_OBJECT* object : objects) {
        if (!object->m_parent) {
            // The holder adds one level to each tree, so a tree already at MAX_NESTING would be
            // refused by attach_child().
            holder->attach_child_unlimited(object, true);
        }
    }
    // arrange_objects() walks m_objects, so the holder must be listed during that call. It leaves
    // the list before it is deleted, so no dangling pointer stays behind.
    m_objects->append(holder);
    arrange_objects();
    m_objects->removeLast();
    delete holder;

    update_scroll_ranges();
    for (QScrollBar* bar : {get_horizontal_scroll_bar(), get_vertical_scroll_bar()}) {
        bar->setValue((bar->maximum() - bar->minimum()) / 2);
    }
    save_snapshot(true);
}

// An existing child or a loop skips the depth test, and attach_child_unlimited() answers for it
// without a nesting notice. With get_nesting() 3 and get_depth_below() 2 the sum is 6: accepted if
// MAX_NESTING is 6, refused if it is 5.
bool KARV_OBJECT::attach_child(KARV_OBJECT* child, bool reorder)
{
    // Every way of making or connecting an input comes through here: a deeper tree could be
    // neither compiled nor saved.
    if (child->m_parent != this && !closes_loop(child) &&
        get_nesting() + 1 + child->get_depth_below() > MAX_NESTING) {
        if (m_canvas) {
            m_canvas->note_nesting_refused();
        }
        return false;
    }
    return attach_child_unlimited(child, reorder);
}

// The walk starts at this object itself, so attaching an object to itself counts as a loop too.
bool KARV_OBJECT::closes_loop(const KARV_OBJECT* child) const
{
    for (const KARV_OBJECT* ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == child) {
            return true;
        }
    }
    return false;
}

bool KARV_OBJECT::attach_child_unlimited(KARV_OBJECT* child, bool reorder)
{
    if (child->m_parent == this) {
        return true;
    }
    if (closes_loop(child)) {
        return false;
    }
    // Both refusals come before this step, so a refused child keeps its old parent.
    child->detach();
    m_inputs.append(child);
    child->m_parent = this;
    if (reorder) {
        // Size 1 means the child just appended is the only input. Centres are compared: a child
        // with top 100 and height 40 (120) lies below a parent with top 90 and height 40 (110).
        const bool below = m_inputs.size() == 1 &&
                           child->m_property.get_parameter(KARV_INT_TOP) + child->get_height() / 2 >
                               m_property.get_parameter(KARV_INT_TOP) + get_height() / 2;
        set_first_port_empty(below);
        sort_children();
    }
    return true;
}

void KARV_OBJECT::expand_ancestors()
{
    for (KARV_OBJECT* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        ancestor->set_expanded(true);
    }
}

bool KARV_OBJECT::set_expanded(bool expanded)
{
    m_property.set_parameter(KARV_INT_EXPANDED, expanded ? 1 : 0);
    return expanded;
}
