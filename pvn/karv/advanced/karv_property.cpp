/*
 * Stores an object's parameters as two parallel sets, normal and power-up, of string and integer
 * entries, and converts them to and from text. Entry lookups go through a view: an explicit one
 * picks a set directly, while the current one is resolved from the parameter's descriptor, the
 * configurable entry and, last, the parent object. The class also serves as a combined working
 * set, where merge keeps the values that all objects share and marks the rest as having none. The
 * type entry, or a merged mask, decides which parameters exist.
 */
#include "advanced/karv_property.h"

#include <cstring>

#include "core/karv_internal_error.h"
#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_session.h"

namespace {
const char POWER_UP_PREFIX[] = "powerup_";

void check_int_id(int id)
{
    KARV_ASSERT(id >= 0 && id < KARV_INT_PARAMETER_COUNT);
}

void check_string_id(int id)
{
    KARV_ASSERT(id >= 0 && id < KARV_STRING_PARAMETER_COUNT);
}
}  // namespace

KARV_PROPERTY::KARV_PROPERTY()
{
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        // These three start blank: they have no value until the user gives one.
        const bool blank =
            id == KARV_INT_SHIFT_DISTANCE || id == KARV_INT_DATA_DELAY || id == KARV_INT_COUNTER_VALUE;
        for (KARV_INT_ENTRY* set : {m_power_up_ints, m_ints}) {
            set[id].value = karv_int_descriptor(id).default_value;
            set[id].blank = blank;
            set[id].valid = true;
        }
    }
}

KARV_PROPERTY::~KARV_PROPERTY() = default;

void KARV_PROPERTY::copy_set_values(const KARV_PROPERTY& other)
{
    const KARV_STRING_ENTRY* from_strings[] = {other.m_power_up_strings, other.m_strings};
    KARV_STRING_ENTRY* to_strings[] = {m_power_up_strings, m_strings};
    const KARV_INT_ENTRY* from_ints[] = {other.m_power_up_ints, other.m_ints};
    KARV_INT_ENTRY* to_ints[] = {m_power_up_ints, m_ints};
    for (int set = 0; set < 2; ++set) {
        for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
            // Only entries that hold a value are copied; the target keeps its own wherever the
            // source has none, for example after a merge of unequal objects.
            if (from_strings[set][id].is_set) {
                to_strings[set][id].text = from_strings[set][id].text;
                to_strings[set][id].is_set = true;
            }
        }
        for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
            if (from_ints[set][id].valid) {
                to_ints[set][id].value = from_ints[set][id].value;
                to_ints[set][id].blank = from_ints[set][id].blank;
                to_ints[set][id].valid = true;
            }
        }
    }
}

void KARV_PROPERTY::merge(const KARV_PROPERTY& object_set)
{
    // The first object is taken as it is, since there is nothing to compare with; from the second
    // on, the mask shrinks to the parameters that all types share.
    if (!m_merged) {
        copy_set_values(object_set);
        m_mask = karv_type_mask(object_set.m_ints[KARV_INT_TYPE].value);
        m_merged = true;
        return;
    }
    m_mask &= karv_type_mask(object_set.m_ints[KARV_INT_TYPE].value);
    const KARV_STRING_ENTRY* their_strings[] = {object_set.m_power_up_strings, object_set.m_strings};
    KARV_STRING_ENTRY* my_strings[] = {m_power_up_strings, m_strings};
    const KARV_INT_ENTRY* their_ints[] = {object_set.m_power_up_ints, object_set.m_ints};
    KARV_INT_ENTRY* my_ints[] = {m_power_up_ints, m_ints};
    for (int set = 0; set < 2; ++set) {
        for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
            KARV_STRING_ENTRY& mine = my_strings[set][id];
            const KARV_STRING_ENTRY& theirs = their_strings[set][id];
            // Once cleared, an entry cannot come back: texts A, B, A end up unset, because both
            // sides must be set to match.
            if (!(mine.is_set && theirs.is_set && mine.text == theirs.text)) {
                mine.text.clear();
                mine.is_set = false;
            }
        }
        for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
            KARV_INT_ENTRY& mine = my_ints[set][id];
            const KARV_INT_ENTRY& theirs = their_ints[set][id];
            // Blank takes part in the comparison, so an empty field and a typed 0 do not match.
            if (!(mine.valid && theirs.valid && mine.value == theirs.value && mine.blank == theirs.blank)) {
                mine.value = karv_int_descriptor(id).default_value;
                mine.blank = false;
                mine.valid = false;
            }
        }
    }
}

bool KARV_PROPERTY::copy_value_set(int direction)
{
    // Direction 0 copies power-up to normal, and any other value copies the other way. Whole
    // entries move, so blank, invalid and unset states are copied too.
    const bool to_normal = direction == 0;
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        if (karv_string_descriptor(id).has_power_up_copy) {
            if (to_normal) {
                m_strings[id] = m_power_up_strings[id];
            } else {
                m_power_up_strings[id] = m_strings[id];
            }
        }
    }
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        if (karv_int_descriptor(id).has_power_up_copy) {
            if (to_normal) {
                m_ints[id] = m_power_up_ints[id];
            } else {
                m_power_up_ints[id] = m_ints[id];
            }
        }
    }
    return true;
}

int KARV_PROPERTY::resolve_view(bool is_string, int id, int view) const
{
    if (view != KARV_PROPERTY_CURRENT) {
        // An explicit view other than power-up means normal, without a look at the descriptor or
        // the parent.
        return view == KARV_PROPERTY_POWER_UP ? KARV_PROPERTY_POWER_UP : KARV_PROPERTY_NORMAL;
    }
    const KARV_PARAMETER_DESCRIPTOR& descriptor = is_string ? karv_string_descriptor(id) : karv_int_descriptor(id);
    if (!descriptor.has_power_up_copy) {
        return KARV_PROPERTY_NORMAL;
    }
    // A constant has one value for both triggers.
    if (descriptor.follows_configurable && m_ints[KARV_INT_CONFIGURABLE].value != 0) {
        return KARV_PROPERTY_NORMAL;
    }
    // A parent is needed only from here on: parameters with one value for both triggers have
    // already returned.
    KARV_ASSERT_TEXT(this->m_parent != nullptr, "this->m_parent != NULL");
    return karv_object_is_power_up_view(m_parent) ? KARV_PROPERTY_POWER_UP : KARV_PROPERTY_NORMAL;
}

KARV_INT_ENTRY& KARV_PROPERTY::int_entry(int id, int view)
{
    // Dropping const is valid because this method is non-const, so the entry belongs to a
    // modifiable object; the range check and view choice stay in one place.
    return const_cast<KARV_INT_ENTRY&>(get_int_entry(id, view));
}

const KARV_INT_ENTRY& KARV_PROPERTY::get_int_entry(int id, int view) const
{
    check_int_id(id);
    return resolve_view(false, id, view) == KARV_PROPERTY_POWER_UP ? m_power_up_ints[id] : m_ints[id];
}

KARV_STRING_ENTRY& KARV_PROPERTY::string_entry(int id, int view)
{
    return const_cast<KARV_STRING_ENTRY&>(get_string_entry(id, view));
}

const KARV_STRING_ENTRY& KARV_PROPERTY::get_string_entry(int id, int view) const
{
    check_string_id(id);
    return resolve_view(true, id, view) == KARV_PROPERTY_POWER_UP ? m_power_up_strings[id] : m_strings[id];
}

int KARV_PROPERTY::get_parameter(int id) const
{
    // Ignores the valid and blank flags, so a parameter without a common value returns the default
    // that merge left there.
    return get_int_entry(id, KARV_PROPERTY_CURRENT).value;
}

bool KARV_PROPERTY::get_int_value(int id, int& out) const
{
    const KARV_INT_ENTRY& entry = get_int_entry(id, KARV_PROPERTY_CURRENT);
    // out is left untouched on failure. A blank entry is not a failure: its value is returned.
    if (!entry.valid) {
        return false;
    }
    out = entry.value;
    return true;
}

void KARV_PROPERTY::set_int_value(int id, int value, int view)
{
    KARV_INT_ENTRY& entry = int_entry(id, view);
    entry.value = value;
    entry.valid = true;
    entry.blank = false;
}

void KARV_PROPERTY::set_runtime_configurable(bool runtime)
{
    // The entry means constant, so the flag is stored inverted: true becomes 0.
    set_int_value(KARV_INT_CONFIGURABLE, runtime ? 0 : 1, KARV_PROPERTY_CURRENT);
}

bool KARV_PROPERTY::get_int_value_text(int id, QString& out, int view) const
{
    const KARV_INT_ENTRY& entry = get_int_entry(id, view);
    out.clear();
    if (!entry.valid) {
        return false;
    }
    // True with empty text means blank, while false means there is no valid value.
    if (entry.blank) {
        return true;
    }
    // A value outside its list of names (read from elsewhere) shows as its number.
    const char* name = karv_value_name(id, entry.value);
    out = name ? QString::fromLatin1(name) : QString::number(entry.value);
    return true;
}

bool KARV_PROPERTY::get_string_value_text(int id, QString& out, int view) const
{
    const KARV_STRING_ENTRY& entry = get_string_entry(id, view);
    out = entry.is_set ? entry.text : QString();
    return true;
}

bool KARV_PROPERTY::set_int_value_text(int id, const QString& text, int view)
{
    KARV_INT_ENTRY& entry = int_entry(id, view);
    entry.blank = false;
    if (karv_value_name_count(id) > 0) {
        const int value = karv_find_value_name(id, text);
        // An unknown name leaves value and valid as they were, so the entry keeps its last
        // accepted choice.
        if (value < 0) {
            return false;
        }
        entry.value = value;
        entry.valid = true;
        return true;
    }
    if (text.isEmpty()) {
        entry.value = 0;
        entry.blank = true;
        entry.valid = true;
        return true;
    }
    bool ok = false;
    // Text that is no decimal int, including a number out of range, is stored as 0: "42" gives 42,
    // "4x" gives 0.
    const int value = text.toInt(&ok, 10);
    entry.value = ok ? value : 0;
    entry.valid = true;
    return true;
}

bool KARV_PROPERTY::set_string_value(int id, const QString& text, int view)
{
    KARV_STRING_ENTRY& entry = string_entry(id, view);
    entry.text = text;
    entry.is_set = true;
    return true;
}

UINT KARV_PROPERTY::mask() const
{
    const int type = m_ints[KARV_INT_TYPE].value;
    // A known type uses its own mask; the merged mask counts only when the type is unknown.
    return type == KARV_TYPE_UNKNOWN ? m_mask : karv_type_mask(type);
}

bool KARV_PROPERTY::has_int_parameter(int id) const
{
    // Bits 0 to 7 of the mask belong to strings and integers start at bit 8, so integer 3 is bit
    // 11. The range check keeps a bad id from reading another parameter's bit.
    return id >= 0 && id < KARV_INT_PARAMETER_COUNT && (mask() >> (8 + id) & 1u) != 0;
}

bool KARV_PROPERTY::has_string_parameter(int id) const
{
    return id >= 0 && id < KARV_STRING_PARAMETER_COUNT && (mask() >> id & 1u) != 0;
}

void KARV_PROPERTY::set_attribute(const char* name, const char* value)
{
    if (!name || !value) {
        return;
    }
    int view = KARV_PROPERTY_NORMAL;
    const size_t prefix_length = sizeof(POWER_UP_PREFIX) - 1;
    // With the 8-character prefix removed, both sets share one list of keys. The explicit view
    // means no parent is needed to store an attribute.
    if (std::strncmp(name, POWER_UP_PREFIX, prefix_length) == 0) {
        name += prefix_length;
        view = KARV_PROPERTY_POWER_UP;
    }
    const QString text = QString::fromUtf8(value);
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        if (std::strcmp(name, karv_string_descriptor(id).key) == 0) {
            set_string_value(id, text, view);
            return;
        }
    }
    // Strings are searched first, and a name found in neither table is ignored.
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        if (std::strcmp(name, karv_int_descriptor(id).key) == 0) {
            set_int_value_text(id, text, view);
            return;
        }
    }
}

bool karv_object_is_power_up_view(const KARV_OBJECT* object)
{
    if (!object) {
        return false;
    }
    // A selector on the object wins over the session; without a usable session the view is normal.
    switch (object->m_view_selector) {
    case KARV_OBJECT::VIEW_SELECTOR_POWER_UP:
        return true;
    case KARV_OBJECT::VIEW_SELECTOR_NORMAL:
        return false;
    default:
        break;
    }
    const KARV_TX_MANAGER* manager = object->m_canvas ? object->m_canvas->get_manager() : nullptr;
    if (!manager || manager->is_empty() || !manager->get_session()) {
        return false;
    }
    return manager->get_session()->is_power_up_view(manager->get_current_instance_index());
}
