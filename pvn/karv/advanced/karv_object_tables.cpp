/*
 * Holds the fixed data that describes the objects and their parameters: descriptors, names of
 * enumerated values, types, items, kinds and help texts. The lookup functions turn a number into a
 * row or a name, and for value names and items also a name back into its number. Position in an
 * array is what gives most numbers their meaning, so inserting or moving a row changes what
 * existing values stand for. A number outside its table gets a fallback that differs by function:
 * a placeholder row, an empty string, null or zero.
 */
#include "advanced/karv_object_tables.h"

#include <iterator>
#include <memory>

#include "core/karv_msg.h"

namespace {
// Row n must carry id n, since karv_string_descriptor indexes the array by id and does not look at
// the first column. Id 3, for example, yields the bus_name row.
const KARV_PARAMETER_DESCRIPTOR g_string_descriptors[KARV_STRING_PARAMETER_COUNT] = {
    {0, "name", "", 0, false, false},
    {1, "alias", "", 0, false, false},
    {2, "pattern", "Edge & Level Detector Pattern", 0, true, false},
    {3, "bus_name", "Bus Name", 0, false, false},
    {4, "bus_value", "Bus Value", 0, true, true},
    {5, "mnemonic_table", "Mnemonic Table", 0, true, true},
    {6, "module_name", "Custom HDL Module Name", 0, false, false},
    {7, "config_bitstream", "Configuration Bitstream", 0, true, false},
};

// Int ids start again at 0, so 7 is display_format here but config_bitstream among the strings. An
// id is only meaningful together with the table it belongs to.
const KARV_PARAMETER_DESCRIPTOR g_int_descriptors[KARV_INT_PARAMETER_COUNT] = {
    {0, "selected", "", 0, false, false},
    {1, "expanded", "", 0, false, false},
    {2, "first_port_empty", "", 0, false, false},
    {3, "top", "", 0, false, false},
    {4, "left", "", 0, false, false},
    {5, "configurable", "", 0, false, false},
    {6, "type", "Object Type", 0, false, false},
    {7, "display_format", "Bus Value Radix", 1, true, false},
    {8, "bit_order", "Bit Order", 0, false, false},
    {9, "bit_value", "Bit Value", 0, true, true},
    {10, "comparison", "Comparison Type", 2, true, true},
    {11, "signed_comparison", "Signed/Unsigned Type", 0, false, false},
    {12, "bitwise", "Bitwise Operator Type", 1, false, false},
    {13, "logical", "Logical Operator Type", 1, false, false},
    {14, "reduction", "Reduction Operator Type", 1, false, false},
    {15, "shift_distance", "Shift Distance", 0, true, false},
    {16, "shift_direction", "Shift Direction", 0, true, false},
    {17, "shift_type", "Shift Type", 0, false, false},
    {18, "pipeline_length", "Pipeline", 0, false, false},
    {19, "data_delay", "Data Delay", 0, false, false},
    {20, "counter_value", "Counter Value", 1, true, false},
    {21, "max_counter_value", "Max Counter Value", 255, false, false},
    {22, "counter_type", "Counter Type", 1, true, false},
    {23, "counter_hold", "Counter Hold", 0, true, false},
};

// Both descriptor lookups return this row for a bad id. Its own id of -1 matches no real row, so a
// caller can recognise the failure by it.
const KARV_PARAMETER_DESCRIPTOR g_no_descriptor = {-1, "", "", 0, false, false};

// Keeps the values behind karv_type_keyword and karv_type_mask side by side. Types 0, 2 and 4 have
// no keyword and hold an empty string instead.
struct TYPE_ROW {
    const char* keyword;
    // Independent of the keyword: type 4 has a mask but no keyword, and type 1 a keyword but a
    // zero mask, so neither field tells whether the other is filled.
    UINT mask;
};

// Indexed by type; the names are the value names of `type` below.
const TYPE_ROW g_types[KARV_OBJECT_TYPE_COUNT] = {
    {"", 0},          {"condition", 0},     {"", 0},          {"detector", 0x4000004},
    {"", 0x8000000},  {"bus", 0x8010008},   {"bit_value", 0x20000}, {"bus_value", 0x8010},
    {"comparison", 0x40c0000}, {"bitwise", 0x100000}, {"logical", 0x200000}, {"reduction", 0x400000},
    {"shift", 0x3800000}, {"counter", 0xf0000000}, {"zop_custom_trigger_hdl", 0x40000c0},
};

// Unlike g_types, this array takes its length from its initialiser, while karv_type_name checks
// against KARV_OBJECT_TYPE_COUNT. A new type therefore needs a name here too, at the same index,
// or that function would read past the end.
const char* const g_type_names[] = {
    "Unknown", "Condition for Incrementally Routed Nodes", "Advanced Trigger Level Result", "Edge & Level Detector",
    "Node", "Bus", "Bit Value", "Bus Value", "Comparison Operator", "Bitwise Operator", "Logical Operator",
    "Reduction Operator", "Shift Operator", "Counter Operator", "Custom Trigger HDL"};
const char* const g_display_formats[] = {"Hexadecimal", "Decimal", "Octal", "Binary", "8-bit ASCII"};
const char* const g_bit_orders[] = {"MSB to LSB", "LSB to MSB"};
// Value 0 is True and value 1 is False, the reverse of a C++ bool, so do not use the stored number
// as a truth value.
const char* const g_bit_values[] = {"True", "False"};
// Runs in the same order as each eight-row comparison group in g_kinds: value 3, Inequality,
// corresponds to row 12 + 3 = 15 there, Constant Unsigned Inequality.
const char* const g_comparisons[] = {"Less Than",     "Less Than or Equal To", "Equality", "Inequality",
                                     "Greater Than or Equal To", "Greater Than", "True", "False"};
const char* const g_signed_comparisons[] = {"Unsigned Comparison", "Signed Comparison"};
const char* const g_bitwise[] = {"Bitwise Complement", "Bitwise And", "Bitwise Or", "Bitwise Xor"};
const char* const g_logical[] = {"Logical Not", "Logical And", "Logical Or", "Logical Xor"};
const char* const g_reduction[] = {"Reduction And", "Reduction Or", "Reduction Xor"};
const char* const g_shift_directions[] = {"Left", "Right"};
// The shift rows of g_kinds follow this order too, with left before right inside each type. Rotate
// (1) and Right (1) give 1 * 2 + 1 = 3, the fourth shift row, Rotate Right Shift.
const char* const g_shift_types[] = {"Logical", "Rotate", "Arithmetic"};
const char* const g_counter_types[] = {"Continuous", "Event", "State"};
// As with the bit values, the affirmative comes first: 0 reads Yes and 1 reads No.
const char* const g_counter_holds[] = {"Yes", "No"};

// A borrowed view of one of the static name arrays; it owns nothing. The empty list is a null
// pointer with a count of 0, so readers must go by the count.
struct NAME_LIST {
    const char* const* names;
    int count;
};

// Taking the array by reference lets the compiler supply N, so a list can grow without a separate
// count to update. A plain pointer would not match this parameter.
template <size_t N>
constexpr NAME_LIST list_of(const char* const (&names)[N])
{
    return {names, static_cast<int>(N)};
}

NAME_LIST value_names(int id)
{
    // The single link between an int parameter and its names. Count, forward and reverse lookups
    // all go through it, so an index found by name leads back to that same name.
    switch (id) {
    case KARV_INT_TYPE:
        return list_of(g_type_names);
    case KARV_INT_DISPLAY_FORMAT:
        return list_of(g_display_formats);
    case KARV_INT_BIT_ORDER:
        return list_of(g_bit_orders);
    case KARV_INT_BIT_VALUE:
        return list_of(g_bit_values);
    case KARV_INT_COMPARISON:
        return list_of(g_comparisons);
    case KARV_INT_SIGNED_COMPARISON:
        return list_of(g_signed_comparisons);
    case KARV_INT_BITWISE:
        return list_of(g_bitwise);
    case KARV_INT_LOGICAL:
        return list_of(g_logical);
    case KARV_INT_REDUCTION:
        return list_of(g_reduction);
    case KARV_INT_SHIFT_DIRECTION:
        return list_of(g_shift_directions);
    case KARV_INT_SHIFT_TYPE:
        return list_of(g_shift_types);
    case KARV_INT_COUNTER_TYPE:
        return list_of(g_counter_types);
    case KARV_INT_COUNTER_HOLD:
        return list_of(g_counter_holds);
    default:
        // Parameters that hold plain numbers or flags, such as the shift distance, end here along
        // with unknown ids. The zero count makes karv_value_name return null and
        // karv_find_value_name return -1 for them.
        return {nullptr, 0};
    }
}

// The first exact (case-sensitive) match; -1 for none.
int find_name(const NAME_LIST& list, const QString& name)
{
    // For an empty list the body never runs, so its null names pointer is not read.
    for (int i = 0; i < list.count; ++i) {
        if (name == QLatin1String(list.names[i])) {
            return i;
        }
    }
    return -1;
}

// Items have a numbering of their own: Equality is item 6 here but comparison value 2. They are
// also coarser than the kinds, since this one Equality entry faces four equality rows in g_kinds.
const char* const g_items[KARV_OBJECT_ITEM_COUNT] = {
    "Edge & Level Detector", "Bit Value", "Bus Value", "Bus", "Less Than", "Less Than or Equal To", "Equality",
    "Inequality", "Greater Than or Equal To", "Greater Than", "Bitwise Complement", "Bitwise And", "Bitwise Or",
    "Bitwise Xor", "Logical Not", "Logical And", "Logical Or", "Logical Xor", "Reduction And", "Reduction Or",
    "Reduction Xor", "Left Shift", "Right Shift", "Continuous Counter", "Event Counter", "State Counter",
    "Custom Trigger HDL"};

// Row order must follow the kind numbers, because karv_kind_info indexes the table directly. The
// comparison rows form four groups of eight, starting at rows 12, 20, 28 and 36, and
// karv_mirror_comparison_kind depends on the distances inside a group. Short names and symbols
// such as "<" repeat across groups, so only the index or the full name identifies a kind.
const KARV_KIND_INFO g_kinds[KARV_OBJECT_KIND_COUNT] = {
    {"Unknown", "", "", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_NONE, KARV_MAX, 454},
    {"Condition for Incrementally Routed Nodes", "CIRN", "imbpm", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BIT, -1, 437},
    {"Advanced Trigger Level Result", "Result", "", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_NONE, -1, 438},
    {"Edge and Level Detector", "ELD", "mbpm", KARV_MAX, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, -1, 436},
    {"Node", "Node", "", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BIT, KARV_MAX, 404},
    {"Bus", "Bus", "", KARV_MAX, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, -1, 378},
    {"Constant High", "True", "1", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BIT, KARV_MAX, 381},
    {"Constant Low", "False", "0", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BIT, KARV_MAX, 382},
    {"Variable High", "True", "variable", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BIT, KARV_MAX, 448},
    {"Variable Low", "False", "variable", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BIT, KARV_MAX, 452},
    {"Constant Bus Value", "Constant", "", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BUS, KARV_MAX, 380},
    {"Variable Bus Value", "Variable", "variable", 0, KARV_SIGNAL_NONE, KARV_SIGNAL_BUS, KARV_MAX, 442},
    {"Constant Unsigned Less Than", "<", "<", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 22, 396},
    {"Constant Unsigned Less Than or Equal To", "<=", "<=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 18, 397},
    {"Constant Unsigned Equality", "=", "==", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 14, 387},
    {"Constant Unsigned Inequality", "!=", "!=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 12, 394},
    {"Constant Unsigned Greater Than or Equal To", ">=", ">=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 16, 393},
    {"Constant Unsigned Greater Than", ">", ">", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 20, 392},
    {"Constant Unsigned True", "True", "1", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, KARV_MAX, 440},
    {"Constant Unsigned False", "False", "0", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, KARV_MAX, 389},
    {"Variable Unsigned Less Than", "<", "<", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 21, 450},
    {"Variable Unsigned Less Than or Equal To", "<=", "<=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 17, 451},
    {"Variable Unsigned Equality", "=", "==", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 13, 444},
    {"Variable Unsigned Inequality", "!=", "!=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 11, 449},
    {"Variable Unsigned Greater Than or Equal To", ">=", ">=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 15, 447},
    {"Variable Unsigned Greater Than", ">", ">", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 19, 446},
    {"Variable Unsigned True", "True", "TRUE", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 10, 453},
    {"Variable Unsigned False", "False", "FALSE", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 9, 445},
    {"Constant Signed Less Than", "<", "<", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 14, 425},
    {"Constant Signed Less Than or Equal To", "<=", "<=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 12, 426},
    {"Constant Signed Equality", "=", "==", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 14, 420},
    {"Constant Signed Inequality", "!=", "!=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 12, 424},
    {"Constant Signed Greater Than or Equal To", ">=", ">=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 16, 423},
    {"Constant Signed Greater Than", ">", ">", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 20, 422},
    {"Constant Signed True", "True", "1", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, KARV_MAX, 427},
    {"Constant Signed False", "False", "0", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, KARV_MAX, 421},
    {"Variable Signed Less Than", "<", "<", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 21, 433},
    {"Variable Signed Less Than or Equal To", "<=", "<=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 17, 434},
    {"Variable Signed Equality", "=", "==", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 13, 428},
    {"Variable Signed Inequality", "!=", "!=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 11, 432},
    {"Variable Signed Greater Than or Equal To", ">=", ">=", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 15, 431},
    {"Variable Signed Greater Than", ">", ">", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 19, 430},
    {"Variable Signed True", "True", "TRUE", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 10, 435},
    {"Variable Signed False", "False", "FALSE", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 9, 429},
    {"Bitwise Complement", "~", "~", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 31, 374},
    {"Bitwise And", "&", "&", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 8, 373},
    {"Bitwise Or", "|", "|", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 6, 375},
    {"Bitwise Xor", "^", "^", 2, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 7, 376},
    {"Logical Not", "!", "!", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 30, 400},
    {"Logical And", "&&", "and", KARV_MAX, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 5, 398},
    {"Logical Or", "||", "or", KARV_MAX, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 3, 401},
    {"Logical Xor", "^^", "xor", KARV_MAX, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 4, 403},
    {"Reduction And", "&", "&", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 2, 409},
    {"Reduction Or", "|", "|", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 0, 410},
    {"Reduction Xor", "^", "^", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, 1, 411},
    {"Logical Left Shift", "<<", "shift", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 28, 399},
    {"Logical Right Shift", ">>", "shift", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 25, 402},
    {"Rotate Left Shift", "<<", "shift", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 27, 415},
    {"Rotate Right Shift", ">>", "shift", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 24, 416},
    {"Arithmetic Left Shift", "<<", "shift", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 26, 371},
    {"Arithmetic Right Shift", ">>", "shift", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BUS, 25, 372},
    {"Registered Continuous Counter", "Counter", "ec", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 29, 412},
    {"Registered Event Counter", "Counter", "ec", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 29, 413},
    {"Registered State Counter", "Counter", "ec", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 29, 414},
    {"Dynamic Continuous Counter", "Counter", "ec", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 29, 384},
    {"Dynamic Event Counter", "Counter", "ec", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 29, 385},
    {"Dynamic State Counter", "Counter", "ec", 1, KARV_SIGNAL_BIT, KARV_SIGNAL_BIT, 29, 386},
    {"Custom Trigger HDL", "HDL", "zop_custom_trigger_hdl", 1, KARV_SIGNAL_BUS, KARV_SIGNAL_BIT, -1, 383},
};

// Help texts, one per parameter row that has one, filled while the library loads.
QString help_text(MSG_I* (*factory)())
{
    // The factory hands over ownership of the object it returns. There is no null check before
    // get_text, so it must return a real object.
    std::unique_ptr<MSG_I> msg(factory());
    // Copies the text, so the result outlives msg. Each byte becomes one Latin-1 character, which
    // means UTF-8 text beyond ASCII would come out wrong, and c_str ends the text at its first
    // zero byte.
    return QString::fromLatin1(msg->get_text().c_str());
}

// is_string is part of the key because string and int ids overlap: string 7 and int 7 each have a
// help row of their own.
struct HELP_ROW {
    bool is_string;
    int id;
    QString text;
};

// Row order is free here, unlike in the tables above, because rows are found by key. Each row runs
// its factory during static initialisation, so a factory must not depend on anything set up later.
// Parameters without a row, such as the mnemonic table, get g_no_help.
const HELP_ROW g_help[] = {
    {true, KARV_STRING_PATTERN, help_text(new_IKARV_PARAMETER_PATTERN)},
    {true, KARV_STRING_BUS_NAME, help_text(new_IKARV_PARAMETER_BUS_NAME)},
    {true, KARV_STRING_BUS_VALUE, help_text(new_IKARV_PARAMETER_BUS_VALUE)},
    {true, KARV_STRING_MODULE_NAME, help_text(new_IKARV_PARAMETER_MODULE_NAME)},
    {true, KARV_STRING_CONFIG_BITSTREAM, help_text(new_IKARV_PARAMETER_BITSTREAM)},
    {false, KARV_INT_DISPLAY_FORMAT, help_text(new_IKARV_PARAMETER_BUS_DISPLAY_FORMAT)},
    {false, KARV_INT_BIT_ORDER, help_text(new_IKARV_PARAMETER_BIT_ORDER)},
    {false, KARV_INT_BIT_VALUE, help_text(new_IKARV_PARAMETER_BIT_VALUE)},
    {false, KARV_INT_COMPARISON, help_text(new_IKARV_PARAMETER_COMPARISON_TYPE)},
    {false, KARV_INT_SIGNED_COMPARISON, help_text(new_IKARV_PARAMETER_SIGNED_COMPARISON_TYPE)},
    {false, KARV_INT_BITWISE, help_text(new_IKARV_PARAMETER_BITWISE_OPERATOR_TYPE)},
    {false, KARV_INT_LOGICAL, help_text(new_IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE)},
    {false, KARV_INT_REDUCTION, help_text(new_IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE)},
    {false, KARV_INT_SHIFT_DISTANCE, help_text(new_IKARV_PARAMETER_SHIFT_DISTANCE)},
    {false, KARV_INT_SHIFT_DIRECTION, help_text(new_IKARV_PARAMETER_SHIFT_DIRECTION)},
    {false, KARV_INT_SHIFT_TYPE, help_text(new_IKARV_PARAMETER_SHIFT_TYPE)},
    {false, KARV_INT_PIPELINE_LENGTH, help_text(new_IKARV_PARAMETER_PIPELINE)},
    {false, KARV_INT_DATA_DELAY, help_text(new_IKARV_PARAMETER_DATA_DELAY)},
    {false, KARV_INT_COUNTER_VALUE, help_text(new_IKARV_PARAMETER_COUNTER_VALUE)},
    {false, KARV_INT_MAX_COUNTER_VALUE, help_text(new_IKARV_PARAMETER_COUNTER_WIDTH)},
    {false, KARV_INT_COUNTER_TYPE, help_text(new_IKARV_PARAMETER_COUNTER_TYPE)},
    {false, KARV_INT_COUNTER_HOLD, help_text(new_IKARV_PARAMETER_COUNTER_HOLD)},
};

// karv_parameter_help_text returns a reference, so a failed search needs an object that outlives
// the call.
const QString g_no_help;
}  // namespace

// The id is signed, hence the check at both ends. The reference points to static data and stays
// valid after the call.
const KARV_PARAMETER_DESCRIPTOR& karv_string_descriptor(int id)
{
    return id >= 0 && id < KARV_STRING_PARAMETER_COUNT ? g_string_descriptors[id] : g_no_descriptor;
}

const KARV_PARAMETER_DESCRIPTOR& karv_int_descriptor(int id)
{
    // A string id passed here by mistake is not caught if it is in range: 4 gives the row for
    // left, not bus_value.
    return id >= 0 && id < KARV_INT_PARAMETER_COUNT ? g_int_descriptors[id] : g_no_descriptor;
}

// For a valid type this is the same text karv_value_name gives for KARV_INT_TYPE, but the fallback
// is an empty string, so no null test is needed.
const char* karv_type_name(int type)
{
    return type >= 0 && type < KARV_OBJECT_TYPE_COUNT ? g_type_names[type] : "";
}

// An empty result does not prove the type was out of range, as some valid types have no keyword.
const char* karv_type_keyword(int type)
{
    return type >= 0 && type < KARV_OBJECT_TYPE_COUNT ? g_types[type].keyword : "";
}

UINT karv_type_mask(int type)
{
    // Zero is ambiguous in the same way, being also the mask of types 0, 1 and 2.
    return type >= 0 && type < KARV_OBJECT_TYPE_COUNT ? g_types[type].mask : 0;
}

// Valid values run from 0 to the count less one, so the 4 returned for KARV_INT_BITWISE means 0 to
// 3. A result of 0 means the parameter has no named values.
int karv_value_name_count(int id)
{
    return value_names(id).count;
}

// Returns null, not an empty string, for an unnamed value or parameter, so test the result before
// building a string from it.
const char* karv_value_name(int id, int value)
{
    const NAME_LIST list = value_names(id);
    return value >= 0 && value < list.count ? list.names[value] : nullptr;
}

// The id matters as much as the name: "True" is 6 for KARV_INT_COMPARISON but 0 for
// KARV_INT_BIT_VALUE.
int karv_find_value_name(int id, const QString& name)
{
    return find_name(value_names(id), name);
}

const char* karv_item_name(int item)
{
    return item >= 0 && item < KARV_OBJECT_ITEM_COUNT ? g_items[item] : "";
}

// Kind names are not interchangeable with item names. The item is spelt "Edge & Level Detector"
// and the kind "Edge and Level Detector", so passing the kind's name returns -1.
int karv_find_item(const QString& name)
{
    return find_name(list_of(g_items), name);
}

const KARV_KIND_INFO& karv_kind_info(int kind)
{
    // A bad kind shares the Unknown row with KARV_KIND_UNKNOWN itself, so the caller cannot tell
    // the two cases apart from the result.
    return g_kinds[kind >= 0 && kind < KARV_OBJECT_KIND_COUNT ? kind : KARV_KIND_UNKNOWN];
}

// Gives the comparison that keeps its outcome when the two operands change places: a < b holds
// exactly when b > a does. This is not negation, which would turn < into >=. Signedness and the
// constant or variable group are kept, and applying it twice returns the original kind.
int karv_mirror_comparison_kind(int kind)
{
    // Less-than and greater-than kinds of one group are five kinds apart, the
    // or-equal-to kinds three.
    switch (kind) {
    case KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN:
    case KARV_KIND_VARIABLE_UNSIGNED_LESS_THAN:
    case KARV_KIND_CONSTANT_SIGNED_LESS_THAN:
    case KARV_KIND_VARIABLE_SIGNED_LESS_THAN:
        // In the constant unsigned group this takes row 12, Less Than, to 12 + 5 = 17, Greater
        // Than; the next case group undoes it with 17 - 5 = 12.
        return kind + 5;
    case KARV_KIND_CONSTANT_UNSIGNED_GREATER_THAN:
    case KARV_KIND_VARIABLE_UNSIGNED_GREATER_THAN:
    case KARV_KIND_CONSTANT_SIGNED_GREATER_THAN:
    case KARV_KIND_VARIABLE_SIGNED_GREATER_THAN:
        return kind - 5;
    case KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN_OR_EQUAL_TO:
    case KARV_KIND_VARIABLE_UNSIGNED_LESS_THAN_OR_EQUAL_TO:
    case KARV_KIND_CONSTANT_SIGNED_LESS_THAN_OR_EQUAL_TO:
    case KARV_KIND_VARIABLE_SIGNED_LESS_THAN_OR_EQUAL_TO:
        // The or-equal pair sits inside the strict one, hence the shorter step: 13 + 3 = 16 in the
        // constant unsigned group.
        return kind + 3;
    case KARV_KIND_CONSTANT_UNSIGNED_GREATER_THAN_OR_EQUAL_TO:
    case KARV_KIND_VARIABLE_UNSIGNED_GREATER_THAN_OR_EQUAL_TO:
    case KARV_KIND_CONSTANT_SIGNED_GREATER_THAN_OR_EQUAL_TO:
    case KARV_KIND_VARIABLE_SIGNED_GREATER_THAN_OR_EQUAL_TO:
        return kind - 3;
    default:
        // Equality, inequality and the True and False kinds do not depend on operand order, and
        // other kinds have nothing to mirror, so a caller may pass a kind without checking it
        // first.
        return kind;
    }
}

const QString& karv_parameter_help_text(bool is_string, int id)
{
    // Both parts of the key must match. The texts exist only once this file's static
    // initialisation has run, so do not call this from a static initialiser in another source
    // file.
    for (const HELP_ROW& row : g_help) {
        if (row.is_string == is_string && row.id == id) {
            return row.text;
        }
    }
    return g_no_help;
}

// Index 0 is the affirmative in both arrays, so a bool used as the index would pick the opposite
// word. Const arrays at namespace scope have internal linkage by default, so sharing these needs
// an extern declaration that this file also sees.
const char* const KARV_RUNTIME_YES_NO_NAMES[2] = {"Yes", "No"};
const char* const KARV_RUNTIME_ALWAYS_NEVER_NAMES[2] = {"Always", "Never"};
