/*
 * Holds the objects of one trigger level in a single flat list, m_objects, and shows the tree as
 * children only those whose m_parent is null; nested objects stay in the list. The level owns
 * these objects and the ones in its snapshots, and deletes both.
 */
#include "karv_trigger_object.h"

#include "karv_object.h"
#include "karv_tree_object_errors.h"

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
        // The short circuit counts top-level objects only: with parents null, A, null, index 1
        // gives the third object. An index past the last one gives null.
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
    // Walks from the end, so an object appended during the loop is not visited. A failure does not
    // stop the rest; it only turns the answer false.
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
