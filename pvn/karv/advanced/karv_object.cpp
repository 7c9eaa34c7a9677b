/*
 * Carries the structural side of one object in a trigger tree: its links to parent and inputs, its
 * saving and loading, its selection state and the order of its inputs. The values themselves sit
 * in the object's property set, and the typed setters here write into its current view. Parent and
 * input links are plain pointers kept in both directions, so a change on one side has to be
 * matched on the other. create_child_object links a new input and enters it into the level's list,
 * set_attribute fills an object from stored texts, and add_attributes writes the same keys back.
 */
#include "advanced/karv_object.h"

#include <algorithm>
#include <cstring>

#include "core/karv_internal_error.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_rename_edit.h"
#include "core/karv_tree_object_errors.h"
#include "advanced/karv_trigger_object.h"
#include "crum_advanced_trigger_factory.h"
#include "wend_file_format.h"

namespace {
const char POWER_UP_PREFIX[] = "powerup_";
}

// What the editor makes, the compiler reads and the session file stores nest alike.
static_assert(KARV_OBJECT::MAX_NESTING == CRUM_ADVANCED_TRIGGER_FACTORY::MAX_NESTING,
              "the editor and the trigger compiler nest objects alike");
static_assert(KARV_OBJECT::MAX_NESTING == wend_file_format::MAX_OBJECT_NESTING,
              "the editor and the session file nest objects alike");

KARV_OBJECT::KARV_OBJECT(KARV_OBJECT_WIDGET* canvas, const QPoint& position, KARV_TRIGGER_OBJECT* owner)
    : m_canvas(canvas), m_trigger_object(owner)
{
    // Every object belongs to a level: what it creates goes into that level's list.
    KARV_ASSERT_TEXT(owner != nullptr, "owner != NULL");
    // The back pointer goes in before set_position, so the first write to the property set already
    // finds its object.
    m_property.m_parent = this;
    set_position(position.x(), position.y());
}

KARV_OBJECT::~KARV_OBJECT()
{
    // Undo, redo and drops replace objects while an alias edit may be open: the edit
    // goes away without touching this object again.
    if (m_rename_edit) {
        // detach comes first because deleteLater only queues the deletion: the edit still exists
        // for a while after this object is gone.
        m_rename_edit->detach();
        m_rename_edit->deleteLater();
        m_rename_edit = nullptr;
    }
    if (m_parent) {
        m_parent->m_inputs.removeAll(this);
    }
    // The inputs outlive this object and become top-level ones; a parent pointer left in place
    // would dangle.
    for (KARV_OBJECT* input : m_inputs) {
        input->m_parent = nullptr;
    }
}

WEND_TX_TREE_OBJECT* KARV_OBJECT::get_child_object(int index)
{
    KARV_ASSERT(index >= 0 && index < m_inputs.size());
    return m_inputs.at(index);
}

int KARV_OBJECT::get_child_count()
{
    return m_inputs.size();
}

int KARV_OBJECT::get_nesting() const
{
    // Counts the steps to the top: with a Result over an operator over a node, the node gives 2
    // and the Result 0.
    int nesting = 0;
    for (const KARV_OBJECT* object = m_parent; object; object = object->m_parent) {
        ++nesting;
    }
    return nesting;
}

int KARV_OBJECT::get_depth_below() const
{
    // An input without inputs returns 0 and counts as 1 here, so an operator over a comparison
    // over a node gives 2.
    int depth = 0;
    for (const KARV_OBJECT* input : m_inputs) {
        depth = std::max(depth, input->get_depth_below() + 1);
    }
    return depth;
}

WEND_TX_TREE_OBJECT* KARV_OBJECT::create_child_object(int)
{
    // The type argument is ignored. Attaching comes before the entry into the level's list, so a
    // refused input can be deleted without the list ever having held it.
    auto* input = new KARV_OBJECT(m_canvas, QPoint(0, 0), m_trigger_object);
    // The new input has to read the same value set as its parent, or the two would show different
    // views of one expression.
    input->m_view_selector = m_view_selector;
    if (!attach_child(input, false)) {
        delete input;
        return nullptr;
    }
    m_trigger_object->append_object(input);
    return input;
}

bool KARV_OBJECT::delete_child_object(WEND_TX_TREE_OBJECT*)
{
    return karv_delete_child_object_misplaced();
}

bool KARV_OBJECT::get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool)
{
    return karv_get_equation_misplaced();
}

bool KARV_OBJECT::duplicate_trigger(int direction)
{
    m_property.copy_value_set(direction);
    return true;
}

void KARV_OBJECT::add_attributes()
{
    // Texts go out as UTF-8, the encoding set_attribute reads them back with.
    const QByteArray prefix(POWER_UP_PREFIX);
    // Both value sets are written, the power-up one under the prefixed key. A text that is set but
    // empty is left out like an unset one.
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        const QByteArray key(karv_string_descriptor(id).key);
        const KARV_STRING_ENTRY& power_up = m_property.m_power_up_strings[id];
        if (power_up.is_set && !power_up.text.isEmpty()) {
            add_attribute((prefix + key).constData(), power_up.text.toUtf8().constData());
        }
        const KARV_STRING_ENTRY& normal = m_property.m_strings[id];
        if (normal.is_set && !normal.text.isEmpty()) {
            add_attribute(key.constData(), normal.text.toUtf8().constData());
        }
    }
    if (has_unknown_kind()) {
        add_attribute(karv_int_descriptor(KARV_INT_TYPE).key, m_unknown_kind.toUtf8().constData());
    }
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        const KARV_PARAMETER_DESCRIPTOR& descriptor = karv_int_descriptor(id);
        const QByteArray key(descriptor.key);
        QString text;
        const KARV_INT_ENTRY& power_up = m_property.m_power_up_ints[id];
        // Numbers at their default are skipped, so changing a default in the descriptor table
        // would also change how objects saved earlier read.
        if (power_up.valid && !power_up.blank && power_up.value != descriptor.default_value) {
            m_property.get_int_value_text(id, text, KARV_PROPERTY_POWER_UP);
            add_attribute((prefix + key).constData(), text.toUtf8().constData());
        }
        const KARV_INT_ENTRY& normal = m_property.m_ints[id];
        if (normal.valid && !normal.blank && normal.value != descriptor.default_value) {
            m_property.get_int_value_text(id, text, KARV_PROPERTY_NORMAL);
            add_attribute(key.constData(), text.toUtf8().constData());
        }
    }
}

void KARV_OBJECT::set_attribute(const char* name, const char* value)
{
    m_property.set_attribute(name, value);
    // A kind of another version: kept to be told and saved again, never guessed.
    if (name && value && std::strcmp(name, karv_int_descriptor(KARV_INT_TYPE).key) == 0 &&
        karv_find_value_name(KARV_INT_TYPE, QString::fromUtf8(value)) < 0) {
        m_unknown_kind = QString::fromUtf8(value);
    }
}

bool KARV_OBJECT::has_unknown_kind() const
{
    // The kept text alone is not enough: once a known type is set in the current view, the text
    // stays behind but no longer counts.
    return !m_unknown_kind.isEmpty() && m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_UNKNOWN;
}

QString KARV_OBJECT::get_unknown_kind_text() const
{
    if (!has_unknown_kind()) {
        return QString();
    }
    QString name;
    m_property.get_string_value_text(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
    const QString object = name.isEmpty() ? QStringLiteral("the unnamed object at (%1, %2)")
                                                .arg(m_property.get_parameter(KARV_INT_LEFT))
                                                .arg(m_property.get_parameter(KARV_INT_TOP))
                                          : QStringLiteral("the object '%1'").arg(name);
    // Both texts go in with one arg call, so a "%2" inside an object's name is not taken for a
    // place marker.
    return QStringLiteral("%1 has the kind \"%2\", which this version does not know").arg(object, m_unknown_kind);
}

QString KARV_OBJECT::get_missing_input_text() const
{
    const int type = m_property.get_parameter(KARV_INT_TYPE);
    const char* kind = nullptr;
    const char* input = nullptr;
    if (type == KARV_TYPE_CUSTOM_HDL && m_inputs.isEmpty()) {
        kind = "custom trigger HDL";
        input = "its input";
    } else if (type == KARV_TYPE_BITWISE && karv_kind_info(get_kind()).inputs == 2 && m_inputs.size() == 1) {
        kind = "bitwise operator";
        input = "an input";
    } else {
        return QString();
    }
    QString name;
    m_property.get_string_value_text(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
    const QString object = name.isEmpty() ? QStringLiteral("the unnamed %1 at (%2, %3)")
                                                .arg(QLatin1String(kind))
                                                .arg(m_property.get_parameter(KARV_INT_LEFT))
                                                .arg(m_property.get_parameter(KARV_INT_TOP))
                                          : QStringLiteral("the %1 '%2'").arg(QLatin1String(kind), name);
    return QStringLiteral("%1 lacks %2").arg(object, QLatin1String(input));
}

void KARV_OBJECT::set_type(int type)
{
    m_property.set_int_value(KARV_INT_TYPE, type, KARV_PROPERTY_CURRENT);
}

void KARV_OBJECT::set_top(int top)
{
    m_property.set_int_value(KARV_INT_TOP, top, KARV_PROPERTY_CURRENT);
}

void KARV_OBJECT::set_position(int left, int top)
{
    m_property.set_int_value(KARV_INT_LEFT, left, KARV_PROPERTY_CURRENT);
    m_property.set_int_value(KARV_INT_TOP, top, KARV_PROPERTY_CURRENT);
}

bool KARV_OBJECT::set_first_port_empty(bool empty)
{
    m_property.set_int_value(KARV_INT_FIRST_PORT_EMPTY, empty ? 1 : 0, KARV_PROPERTY_CURRENT);
    return empty;
}

void KARV_OBJECT::set_name(const char* name)
{
    m_property.set_string_value(KARV_STRING_NAME, QString::fromUtf8(name ? name : ""), KARV_PROPERTY_CURRENT);
}

bool KARV_OBJECT::is_selected() const
{
    return m_property.get_parameter(KARV_INT_SELECTED) == 1;
}

void KARV_OBJECT::set_selected(bool selected, bool shift, bool control)
{
    bool now = selected;
    if (control) {
        // Measured against the state at the press, not the present one, so repeated calls during
        // one drag do not flip the object back and forth; selected false restores the state at the
        // press.
        now = selected ? !m_press_selected : m_press_selected;
    } else if (shift) {
        if (!selected) {
            return;
        }
    }
    m_property.set_int_value(KARV_INT_SELECTED, now ? 1 : 0, KARV_PROPERTY_CURRENT);
}

void KARV_OBJECT::select_descendants()
{
    for (KARV_OBJECT* input : m_inputs) {
        input->set_selected(true, false, false);
        input->select_descendants();
    }
}

void KARV_OBJECT::move_selected_inputs_up()
{
    // Walking upwards in index carries a block along in one pass: with b and c selected, A b c
    // becomes b A c and then b c A. A selected input at index 0 has nowhere to go and holds those
    // directly behind it.
    for (int i = 1; i < m_inputs.size(); ++i) {
        if (m_inputs.at(i)->is_selected() && !m_inputs.at(i - 1)->is_selected()) {
            m_inputs.swapItemsAt(i, i - 1);
        }
    }
}

void KARV_OBJECT::move_selected_inputs_down()
{
    // Walks from the end for the same reason: b c D becomes b D c and then D b c. Walking forwards
    // would meet a moved input again and carry it on to the end.
    for (int i = m_inputs.size() - 2; i >= 0; --i) {
        if (m_inputs.at(i)->is_selected() && !m_inputs.at(i + 1)->is_selected()) {
            m_inputs.swapItemsAt(i, i + 1);
        }
    }
}
