/*
 * Keeps the objects of one trigger level in a flat list and answers child queries by picking out
 * those without a parent, so no second list has to be kept in step. List order matters: children
 * are numbered by it, and the level's expression comes from the last Result in it. The level owns
 * both its listed objects and those in its snapshots, and deletes them together.
 */
#include "advanced/karv_trigger_object.h"

#include "advanced/karv_object.h"
#include "core/karv_session_object.h"
#include "core/karv_tree_object_errors.h"

namespace {
// The constant exists for its initializer, which registers the factory during static
// initialization.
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
    // Every link is cut before the first delete, so no object being destroyed can reach a freed
    // one through its parent or inputs.
    for (KARV_OBJECT* object : objects) {
        object->m_parent = nullptr;
        object->m_inputs.clear();
    }
    qDeleteAll(objects);
    // Snapshots hold objects of their own: one listed here and in m_objects too would be deleted
    // twice.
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
        // The position advances only on objects without a parent: in A, B (parent A), C, index 1
        // gives C.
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
        // A failure is remembered but does not stop the loop, so the remaining objects are still
        // copied.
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
        // The search ends at this Result even if it has no input: with Results at 1 and 4 and only
        // 1 connected, the text stays empty and the answer is false.
        if (!result->m_inputs.isEmpty()) {
            int error = KARV_EQUATION_OK;
            KARV_OBJECT* error_object = nullptr;
            QString out;
            result->get_equation_text(out, mnemonics, trigger, &error, &error_object, level_number, power_up);
            complete = error == KARV_EQUATION_OK;
            // Text is handed back even when the expression is incomplete; only the return value
            // tells the two apart.
            text = out.toUtf8().toStdString();
        }
        break;
    }
    // Selectors are restored by position, so the list must keep its order and length while the
    // text is built.
    for (int i = 0; i < m_objects.size(); ++i) {
        m_objects.at(i)->m_view_selector = previous.at(i);
    }
    return complete;
}
