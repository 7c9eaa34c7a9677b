// Builders of advanced-trigger object trees for the expression and geometry tests.
#pragma once

#include <QString>

#include "advanced/karv_object.h"
#include "advanced/karv_trigger_object.h"

// A new object of the level: an input of parent (appended) or a top-level object.
inline KARV_OBJECT* make_object(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int type)
{
    auto* object = static_cast<KARV_OBJECT*>(parent ? parent->create_child_object(0) : level.create_child_object(0));
    object->set_type(type);
    object->m_property.set_int_value(KARV_INT_EXPANDED, 1, KARV_PROPERTY_NORMAL);
    return object;
}

inline void set_int(KARV_OBJECT* object, int id, int value)
{
    object->m_property.set_int_value(id, value, KARV_PROPERTY_CURRENT);
}

inline void set_text(KARV_OBJECT* object, int id, const QString& text)
{
    object->m_property.set_string_value(id, text, KARV_PROPERTY_CURRENT);
}

inline KARV_OBJECT* make_node(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, const char* name)
{
    KARV_OBJECT* node = make_object(level, parent, KARV_TYPE_NODE);
    set_text(node, KARV_STRING_NAME, QString::fromUtf8(name));
    return node;
}

// A Bus of single-bit Nodes n0, n1, ... (width nodes).
inline KARV_OBJECT* make_bus(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, const char* stem, int width)
{
    KARV_OBJECT* bus = make_object(level, parent, KARV_TYPE_BUS);
    for (int i = 0; i < width; ++i) {
        make_node(level, bus, (QString::fromLatin1(stem) + QString::number(i)).toUtf8().constData());
    }
    return bus;
}

// A constant Bus Value of that radix (display_format) and text.
inline KARV_OBJECT* make_bus_value(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int format, const QString& value)
{
    KARV_OBJECT* object = make_object(level, parent, KARV_TYPE_BUS_VALUE);
    set_int(object, KARV_INT_CONFIGURABLE, 1);
    set_int(object, KARV_INT_DISPLAY_FORMAT, format);
    set_text(object, KARV_STRING_BUS_VALUE, value);
    return object;
}
