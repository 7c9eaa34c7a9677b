// The parameter set of one advanced-trigger object: every parameter twice, for the normal
// and the power-up trigger. Which copy an access reaches follows the parameter's
// descriptor and the view the owning object is shown in, decided anew on every access.
#pragma once

#include <QString>

#include "core/karv_enum.h"

class KARV_OBJECT;

// The value-set selector of every accessor.
enum KARV_PROPERTY_VIEW : int {
    KARV_PROPERTY_POWER_UP = 0,
    KARV_PROPERTY_NORMAL = 1,
    KARV_PROPERTY_CURRENT = 2,  // the set of the owner's current view
};

struct KARV_INT_ENTRY {
    int value = 0;
    bool blank = false;  // shown and saved as empty, not used
    bool valid = true;   // holds a value (the properties dialog clears it where merged objects differ)
};

struct KARV_STRING_ENTRY {
    QString text;
    bool is_set = false;
};

class KARV_PROPERTY {
public:
    KARV_PROPERTY();
    virtual ~KARV_PROPERTY();

    KARV_PROPERTY(const KARV_PROPERTY&) = default;
    KARV_PROPERTY& operator=(const KARV_PROPERTY&) = default;

    // Takes every entry the other set holds (strings set, ints valid), in both sets.
    void copy_set_values(const KARV_PROPERTY& other);
    // Joins one selected object's set into this working set of the properties dialog. The
    // first takes every entry the object holds; each later one narrows the mask to the
    // parameters both types have, and in both value sets keeps only the entries on which
    // both agree (the others become not set or not valid), so that nothing one object
    // alone holds is written over the others.
    void merge(const KARV_PROPERTY& object_set);
    // Direction 0: power-up set into the normal set; otherwise the reverse. Only
    // parameters with a power-up copy take part. Always true.
    bool copy_value_set(int direction);

    KARV_INT_ENTRY& int_entry(int id, int view);
    const KARV_INT_ENTRY& get_int_entry(int id, int view) const;
    KARV_STRING_ENTRY& string_entry(int id, int view);
    const KARV_STRING_ENTRY& get_string_entry(int id, int view) const;

    // The value in the current view, whatever its valid and blank marks say.
    int get_parameter(int id) const;
    // The value in the current view; false (out untouched) when the entry is not valid.
    bool get_int_value(int id, int& out) const;
    // Stores the value, valid and not blank.
    void set_int_value(int id, int value, int view);
    // set_int_value in the current view.
    void set_parameter(int id, int value) { set_int_value(id, value, KARV_PROPERTY_CURRENT); }
    // `configurable` 0 for a runtime-configurable object, 1 for a constant one.
    void set_runtime_configurable(bool runtime);

    // Value name for enumerated parameters, decimal number otherwise; empty for a blank
    // entry; empty and false for an entry that is not valid.
    bool get_int_value_text(int id, QString& out, int view) const;
    bool get_string_value_text(int id, QString& out, int view) const;
    // Enumerated parameters take an exact value name (false for another text); the others
    // a decimal number, the empty text storing a blank 0.
    bool set_int_value_text(int id, const QString& text, int view);
    bool set_string_value(int id, const QString& text, int view);

    // Whether the object's type (or m_mask for type 0) has the parameter.
    bool has_int_parameter(int id) const;
    bool has_string_parameter(int id) const;

    // Restores one saved attribute (UTF-8 value); "powerup_" addresses the power-up set.
    // Unknown names are ignored.
    void set_attribute(const char* name, const char* value);

    KARV_INT_ENTRY m_power_up_ints[KARV_INT_PARAMETER_COUNT];
    KARV_INT_ENTRY m_ints[KARV_INT_PARAMETER_COUNT];
    KARV_STRING_ENTRY m_power_up_strings[KARV_STRING_PARAMETER_COUNT];
    KARV_STRING_ENTRY m_strings[KARV_STRING_PARAMETER_COUNT];
    UINT m_mask = 0;  // parameters of a merged selection of different types (type 0)
    bool m_merged = false;
    KARV_OBJECT* m_parent = nullptr;  // the owning object; null for a scratch set

private:
    // The set (0 power-up, 1 normal) that view reaches for the parameter.
    int resolve_view(bool is_string, int id, int view) const;
    UINT mask() const;
};

// Whether the object is shown in a power-up view: its view selector first, else its
// canvas's manager's current instance.
bool karv_object_is_power_up_view(const KARV_OBJECT* object);
