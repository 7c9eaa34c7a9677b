#pragma once

// Values of a node row; their numbers are part of the file and of the editor's rules.

// Role of a row in the tree.
enum WEND_DATA_NODE_DISPLAY_TYPE
{
    WEND_NTYPE_STANDALONE = 0,
    WEND_NTYPE_GROUP = 1,        // a group at the top level
    WEND_NTYPE_NESTED_GROUP = 2, // a group inside a group
    WEND_NTYPE_MEMBER = 3,
    WEND_NTYPE_LAST_MEMBER = 4
};

// Two bits: data capture and trigger.
enum WEND_DATA_WIRE_CAPTURE_TYPE
{
    WEND_CTYPE_NONE = 0,
    WEND_CTYPE_DATA = 1,
    WEND_CTYPE_TRIGGER = 2,
    WEND_CTYPE_DATA_AND_TRIGGER = 3
};

enum WEND_DATA_WIRE_TAP_MODE
{
    WEND_TAP_PRE_SYNTHESIS = 0,
    WEND_TAP_POST_FITTING = 2
};

// The only tap modes a node may hold; every way a mode comes in (a setter, an insert, a
// file) asks this, so no other value reaches a row.
inline bool wend_is_tap_mode(int mode)
{
    return mode == WEND_TAP_PRE_SYNTHESIS || mode == WEND_TAP_POST_FITTING;
}

enum WEND_DATA_SIGNAL_TYPE
{
    WEND_STYPE_NONE = 0,
    WEND_STYPE_INPUT = 4,
    WEND_STYPE_OUTPUT = 8,
    WEND_STYPE_BIDIR = 16,
    WEND_STYPE_MEMORY = 32,
    WEND_STYPE_REGISTERED = 64,
    WEND_STYPE_COMBINATORIAL = 128,
    WEND_STYPE_MACHINE = 1024
};

// How a group's value is shown; a leaf has none.
enum WEND_DATA_GROUP_DISPLAY_TYPE
{
    WEND_GTYPE_MNEMONIC = 0,
    WEND_GTYPE_BINARY = 1,
    WEND_GTYPE_SIGNED_TWOS = 2,
    WEND_GTYPE_SIGNED_MAGNITUDE = 3,
    WEND_GTYPE_UNSIGNED = 4,
    WEND_GTYPE_HEX = 5,
    WEND_GTYPE_OCTAL = 6,
    WEND_GTYPE_ASCII = 7,
    WEND_GTYPE_PLUGIN = 12,
    WEND_GTYPE_IEEE_DOUBLE = 14,
    WEND_GTYPE_INVALID = 15
};

enum WEND_DATA_TRIGGER_CONDITION
{
    WEND_CTYPE_DISABLED = 0,
    WEND_CTYPE_ACTIVE_HIGH = 1,
    WEND_CTYPE_ACTIVE_LOW = 2,
    WEND_CTYPE_HIGH = 3,
    WEND_CTYPE_LOW = 4,
    WEND_CTYPE_RISING_EDGE = 5,
    WEND_CTYPE_FALLING_EDGE = 6,
    WEND_CTYPE_EITHER_EDGE = 7,
    WEND_CTYPE_DONT_CARE = 8,
    // 9 to 17: conditions of a group row as a whole.
    WEND_CTYPE_GROUP_FIRST = 9,
    WEND_CTYPE_GROUP_LAST = 17,
    // Comparison operands of a bus comparison.
    WEND_CTYPE_COMPARE_GREATER_THAN = 18,
    WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO = 19,
    WEND_CTYPE_COMPARE_EQUAL_TO = 20,
    WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO = 21,
    WEND_CTYPE_COMPARE_LESS_THAN = 22,
    WEND_CTYPE_COMPARE_TRUE = 23,
    WEND_CTYPE_LAST = 23
};

// Stands for no condition at a level.
constexpr int WEND_CTYPE_NONE_AT_LEVEL = WEND_CTYPE_LAST + 1;

// Link bits of a group: which of its settings follow the same-named group of the other list.
enum WEND_DATA_GROUP_LINK
{
    WEND_LINK_ON = 1,
    WEND_LINK_ORDER = 2,
    WEND_LINK_MNEMONICS = 4,
    WEND_LINK_PROPERTIES = 8
};
