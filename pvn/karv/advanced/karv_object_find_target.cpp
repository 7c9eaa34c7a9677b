/*
 * Turns a tree of trigger objects into a flat list of texts to search. The collector handles an
 * object before its inputs and appends one target per searchable text, marked with a type bit. A
 * target keeps that bit and the object pointer, so get_string reads the object's current value,
 * and select scrolls the canvas to the object. Object and canvas therefore have to outlive the
 * targets that point to them.
 */
#include "advanced/karv_object_find_target.h"

#include <QString>
#include <algorithm>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_property.h"
#include "core/karv_enum.h"

namespace {

QString string_parameter(const KARV_OBJECT* object, int id)
{
    return object->m_property.get_string_entry(id, KARV_PROPERTY_CURRENT).text;
}

void add_target(KARV_OBJECT* object, std::vector<BRIK_FIND_TARGET*>* targets, KARV_OBJECT_WIDGET* canvas,
                unsigned long type)
{
    // The list receives a raw owning pointer, so whoever holds the list has to delete the target.
    auto* target = new KARV_OBJECT_FIND_TARGET();
    target->m_canvas = canvas;
    target->m_object = object;
    target->set_type(GEN_BITSET<unsigned long>(type));
    targets->push_back(target);
}

int vertical_centre(KARV_OBJECT* object)
{
    return object->m_property.get_parameter(KARV_INT_TOP) + object->get_height() / 2;
}

}  // namespace

KARV_OBJECT_FIND_TARGET::KARV_OBJECT_FIND_TARGET() = default;

KARV_OBJECT_FIND_TARGET::~KARV_OBJECT_FIND_TARGET() = default;

std::string KARV_OBJECT_FIND_TARGET::get_string()
{
    QString text;
    if (m_object != nullptr) {
        switch (get_type().value()) {
        case 1:
        case 4:
            text = string_parameter(m_object, KARV_STRING_NAME);
            break;
        case 2:
            text = string_parameter(m_object, KARV_STRING_BUS_NAME);
            break;
        case 8:
            text = string_parameter(m_object, KARV_STRING_ALIAS);
            break;
        case 16:
            text = QString::fromLatin1(karv_kind_info(m_object->get_kind()).long_name);
            break;
        default:
            break;
        }
    }
    m_string = text.toLocal8Bit().toStdString();
    return m_string;
}

const char* KARV_OBJECT_FIND_TARGET::get_text()
{
    get_string();
    return m_string.c_str();
}

void KARV_OBJECT_FIND_TARGET::select()
{
    if (m_canvas != nullptr && m_object != nullptr) {
        m_canvas->scroll_to_object(m_object);
    }
}

void karv_collect_object_find_targets(KARV_OBJECT* object, std::vector<BRIK_FIND_TARGET*>* targets,
                                      KARV_OBJECT_WIDGET* canvas, int direction, KARV_OBJECT* current,
                                      size_t* start)
{
    // Runs before the object adds its own targets: with 3 in the list *start becomes 2, the last
    // target of the object before it. An empty list gives 0, which will be this object's own first
    // target.
    if (object == current && direction == 2 && start != nullptr) {
        *start = targets->empty() ? 0 : targets->size() - 1;
    }
    const int type = object->m_property.get_parameter(KARV_INT_TYPE);
    const QString name = string_parameter(object, KARV_STRING_NAME);
    const QString bus_name = string_parameter(object, KARV_STRING_BUS_NAME);
    // At most one name target is made. A type 5 object without a bus name but with a name falls
    // through to bit 4.
    if (type == 4 && !name.isEmpty()) {
        add_target(object, targets, canvas, 1);
    } else if (type == 5 && !bus_name.isEmpty()) {
        add_target(object, targets, canvas, 2);
    } else if (!name.isEmpty()) {
        add_target(object, targets, canvas, 4);
    }
    if (!string_parameter(object, KARV_STRING_ALIAS).isEmpty()) {
        add_target(object, targets, canvas, 8);
    }
    // Added without a condition, so the list cannot be empty when size() - 1 is taken below.
    add_target(object, targets, canvas, 16);
    if (object == current && direction != 2 && start != nullptr) {
        *start = targets->size() - 1;
    }
    QList<KARV_OBJECT*> inputs;
    // A copy is sorted, because the order of m_inputs decides the pins. Filling it backwards makes
    // the stable sort put the later of two equally high inputs first.
    for (int i = object->m_inputs.size() - 1; i >= 0; --i) {
        inputs.append(object->m_inputs.at(i));
    }
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](KARV_OBJECT* a, KARV_OBJECT* b) { return vertical_centre(a) < vertical_centre(b); });
    for (KARV_OBJECT* input : inputs) {
        karv_collect_object_find_targets(input, targets, canvas, direction, current, start);
    }
}
