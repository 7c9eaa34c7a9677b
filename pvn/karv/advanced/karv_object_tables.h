// The constant vocabulary of advanced-trigger objects: parameter descriptors, masks and
// value names, object-library items and the per-kind tables, plus the parameter help
// texts taken from the message catalogue when the library loads.
#pragma once

#include <QString>

#include "core/karv_enum.h"

// What an object's input or output carries.
enum KARV_SIGNAL_TYPE : int {
    KARV_SIGNAL_BIT = 0,
    KARV_SIGNAL_BUS = 1,
    KARV_SIGNAL_NONE = 2,
};

// Unbounded as a number of inputs; never parenthesised as a precedence.
const int KARV_MAX = 2147483647;

// One row per parameter; the id equals the row index.
struct KARV_PARAMETER_DESCRIPTOR {
    int id;
    const char* key;           // saved attribute name
    const char* display_name;  // "" for bookkeeping parameters
    int default_value;         // int parameters only
    bool has_power_up_copy;
    bool follows_configurable;  // the power-up copy counts only while `configurable` is 0
};

struct KARV_KIND_INFO {
    const char* long_name;
    const char* short_label;
    const char* equation_token;
    int inputs;
    KARV_SIGNAL_TYPE input_signal;
    KARV_SIGNAL_TYPE output_signal;
    int precedence;
    int icon_id;  // MALQ_ICON_ENUM of the object's body
};

// Every reader checks its index: an unknown id gives an empty descriptor (no key, no
// power-up copy), an unknown type an empty name and no parameters, an unknown kind the
// row of kind 0, an unknown item an empty name.
const KARV_PARAMETER_DESCRIPTOR& karv_string_descriptor(int id);
const KARV_PARAMETER_DESCRIPTOR& karv_int_descriptor(int id);

const char* karv_type_name(int type);
// The stem of default object names; "" for types without one.
const char* karv_type_keyword(int type);
// Bit i: string parameter i; bit 8 + j: int parameter j.
UINT karv_type_mask(int type);

// Value names of an enumerated int parameter: its count (0 for plain numbers), the name of
// a value (null outside the list), and the first exact match of a name (-1 for none).
int karv_value_name_count(int id);
const char* karv_value_name(int id, int value);
int karv_find_value_name(int id, const QString& name);

const char* karv_item_name(int item);
// The item of that exact name (case-sensitive, first match); -1 for none.
int karv_find_item(const QString& name);

const KARV_KIND_INFO& karv_kind_info(int kind);
// The comparison kind with the operands exchanged; every other kind maps to itself.
int karv_mirror_comparison_kind(int kind);

// The help text of a parameter row of the properties dialog ("" for a parameter without
// one, or when the message index suppresses it).
const QString& karv_parameter_help_text(bool is_string, int id);

// The two lists of the "Configurable at Runtime" column of the parameter table.
extern const char* const KARV_RUNTIME_YES_NO_NAMES[2];
extern const char* const KARV_RUNTIME_ALWAYS_NEVER_NAMES[2];
