#include "advanced/karv_trigger_object.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "core/karv_enum.h"
#include "core/karv_session_object.h"
#include "core/karv_tree_object_errors.h"

namespace {
// The move every shown object of a scrolled drawing made, once one is seen.
struct KARV_SCROLL {
    bool known = false;
    long dx = 0;
    long dy = 0;
};

// One object's attributes without its place, and its place (an attribute left out is 0).
bool split_place(const WEND_DATA_TREE_NODE& node, std::vector<std::pair<std::string, std::string>>* rest, long* left,
                 long* top)
{
    const std::string left_key = karv_int_descriptor(KARV_INT_LEFT).key;
    const std::string top_key = karv_int_descriptor(KARV_INT_TOP).key;
    *left = 0;
    *top = 0;
    for (int i = 0; i < node.get_attribute_count(); ++i) {
        const std::string& name = node.get_attribute_name(i);
        const std::string& value = node.get_attribute_value(i);
        if (name == left_key || name == top_key) {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0') {
                return false;
            }
            *(name == left_key ? left : top) = number;
        } else {
            rest->emplace_back(name, value);
        }
    }
    return true;
}

bool is_expanded(const WEND_DATA_TREE_NODE& node)
{
    const std::string key = karv_int_descriptor(KARV_INT_EXPANDED).key;
    for (int i = 0; i < node.get_attribute_count(); ++i) {
        if (node.get_attribute_name(i) == key) {
            return node.get_attribute_value(i) == "1";
        }
    }
    return false;
}

// The same objects, each moved as the scroll moved the first shown one; an object under a
// collapsed one is not moved by a scroll, but is laid out again once shown.
bool same_but_scrolled(const WEND_DATA_TREE_NODE& kept, const WEND_DATA_TREE_NODE& now, bool hidden, KARV_SCROLL* scroll)
{
    if (kept.get_type() != now.get_type() || kept.get_child_count() != now.get_child_count()) {
        return false;
    }
    std::vector<std::pair<std::string, std::string>> kept_rest;
    std::vector<std::pair<std::string, std::string>> now_rest;
    long kept_left = 0;
    long kept_top = 0;
    long now_left = 0;
    long now_top = 0;
    if (!split_place(kept, &kept_rest, &kept_left, &kept_top) || !split_place(now, &now_rest, &now_left, &now_top) ||
        kept_rest != now_rest) {
        return kept == now;
    }
    const long dx = now_left - kept_left;
    const long dy = now_top - kept_top;
    if (!hidden && !scroll->known) {
        *scroll = {true, dx, dy};
    }
    const bool unmoved = dx == 0 && dy == 0;
    const bool scrolled = scroll->known && dx == scroll->dx && dy == scroll->dy;
    if (!scrolled && !(hidden && unmoved)) {
        return false;
    }
    const bool inputs_hidden = hidden || !is_expanded(now);
    for (int i = 0; i < kept.get_child_count(); ++i) {
        if (!same_but_scrolled(*kept.get_child(i), *now.get_child(i), inputs_hidden, scroll)) {
            return false;
        }
    }
    return true;
}

const bool g_registered = KARV_SESSION_OBJECT::register_trigger_kind([]() -> WEND_TX_TREE_OBJECT* {
    return new KARV_TRIGGER_OBJECT;
});
}  // namespace

KARV_TRIGGER_OBJECT::KARV_TRIGGER_OBJECT() = default;

KARV_TRIGGER_OBJECT::~KARV_TRIGGER_OBJECT()
{
    // Objects let go of each other while they are deleted; take the list first so that
    // nothing walks a half-deleted level.
    QList<KARV_OBJECT*> objects;
    objects.swap(m_objects);
    for (KARV_OBJECT* object : objects) {
        object->m_parent = nullptr;
        object->m_inputs.clear();
    }
    qDeleteAll(objects);
    for (QList<KARV_OBJECT*>* snapshot : m_snapshots) {
        for (KARV_OBJECT* object : *snapshot) {
            object->m_parent = nullptr;
            object->m_inputs.clear();
        }
        qDeleteAll(*snapshot);
        delete snapshot;
    }
    m_snapshots.clear();
}

WEND_TX_TREE_OBJECT* KARV_TRIGGER_OBJECT::get_child_object(int index)
{
    int found = 0;
    for (KARV_OBJECT* object : m_objects) {
        if (!object->m_parent && found++ == index) {
            return object;
        }
    }
    return nullptr;
}

int KARV_TRIGGER_OBJECT::get_child_count()
{
    int count = 0;
    for (KARV_OBJECT* object : m_objects) {
        if (!object->m_parent) {
            ++count;
        }
    }
    return count;
}

WEND_TX_TREE_OBJECT* KARV_TRIGGER_OBJECT::create_child_object(int)
{
    KARV_OBJECT* object = new KARV_OBJECT(nullptr, QPoint(0, 0), this);
    m_objects.append(object);
    return object;
}

void KARV_TRIGGER_OBJECT::append_object(KARV_OBJECT* object)
{
    object->m_trigger_object = this;
    m_objects.append(object);
}

bool KARV_TRIGGER_OBJECT::delete_child_object(WEND_TX_TREE_OBJECT*)
{
    return karv_delete_child_object_misplaced();
}

bool KARV_TRIGGER_OBJECT::duplicate_trigger(int direction)
{
    bool all = true;
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        if (!m_objects.at(i)->duplicate_trigger(direction)) {
            all = false;
        }
    }
    return all;
}

void KARV_TRIGGER_OBJECT::add_attributes()
{
}

void KARV_TRIGGER_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*)
{
}

void KARV_TRIGGER_OBJECT::set_attribute(const char*, const char*)
{
}

bool KARV_TRIGGER_OBJECT::holds_nothing_drawn()
{
    for (KARV_OBJECT* object : m_objects) {
        if (object->m_property.get_parameter(KARV_INT_TYPE) != KARV_TYPE_RESULT || !object->m_inputs.isEmpty()) {
            return false;
        }
    }
    return true;
}

bool KARV_TRIGGER_OBJECT::stores_the_same(const WEND_DATA_TREE_NODE& kept, const WEND_DATA_TREE_NODE& now)
{
    // The level's own node holds the objects and has no place.
    if (kept.get_type() != now.get_type() || kept.get_child_count() != now.get_child_count() ||
        kept.get_attribute_count() != now.get_attribute_count()) {
        return false;
    }
    for (int i = 0; i < kept.get_attribute_count(); ++i) {
        if (kept.get_attribute_name(i) != now.get_attribute_name(i) ||
            kept.get_attribute_value(i) != now.get_attribute_value(i)) {
            return false;
        }
    }
    KARV_SCROLL scroll;
    for (int i = 0; i < kept.get_child_count(); ++i) {
        if (!same_but_scrolled(*kept.get_child(i), *now.get_child(i), false, &scroll)) {
            return false;
        }
    }
    return true;
}

bool KARV_TRIGGER_OBJECT::get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger,
                                       int level_number, bool power_up)
{
    text.clear();
    // Every value is read in the requested trigger for this call only; a canvas showing the
    // level goes on reading the set it shows.
    QList<int> previous;
    previous.reserve(m_objects.size());
    for (KARV_OBJECT* object : m_objects) {
        previous.append(object->m_view_selector);
        object->m_view_selector = power_up ? KARV_OBJECT::VIEW_SELECTOR_POWER_UP : KARV_OBJECT::VIEW_SELECTOR_NORMAL;
    }
    bool complete = false;
    // The last Result decides.
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        KARV_OBJECT* result = m_objects.at(i);
        if (result->m_property.get_parameter(KARV_INT_TYPE) != KARV_TYPE_RESULT) {
            continue;
        }
        if (!result->m_inputs.isEmpty()) {
            int error = KARV_EQUATION_OK;
            KARV_OBJECT* error_object = nullptr;
            QString out;
            result->get_equation_text(out, mnemonics, trigger, &error, &error_object, level_number, power_up);
            complete = error == KARV_EQUATION_OK;
            text = out.toUtf8().toStdString();
        }
        break;
    }
    for (int i = 0; i < m_objects.size(); ++i) {
        m_objects.at(i)->m_view_selector = previous.at(i);
    }
    return complete;
}
