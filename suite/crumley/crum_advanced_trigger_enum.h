// Enumerations of the advanced-trigger trees: node kinds and the operations and modes that
// the operator nodes carry.
#pragma once

// What a node is. Output, logical, event counter and bus input take single bits: a
// one-bit constant feeding one of them is a bit value rather than a bus value.
enum CRUM_ADVANCED_TRIGGER_NODE_KIND : int {
    CRUM_NODE_KIND_OUTPUT = 0,
    CRUM_NODE_KIND_INPUT_NODE = 1,
    CRUM_NODE_KIND_INPUT_CONSTANT = 2,
    CRUM_NODE_KIND_INPUT_VARIABLE = 3,
    CRUM_NODE_KIND_COMPARE_CONSTANT = 4,
    CRUM_NODE_KIND_COMPARE_VARIABLE = 5,
    CRUM_NODE_KIND_LOGICAL = 6,
    CRUM_NODE_KIND_BITWISE = 7,
    CRUM_NODE_KIND_UNARY = 8,
    CRUM_NODE_KIND_SHIFT = 9,
    CRUM_NODE_KIND_EVENT_COUNTER = 10,
    CRUM_NODE_KIND_MBPM = 11,
    CRUM_NODE_KIND_IMBPM = 12,
    CRUM_NODE_KIND_CUSTOM_HDL = 13,
    CRUM_NODE_KIND_INPUT_BUS = 14,
    // Nodes the trigger editor has no object for; the parser never makes them.
    CRUM_NODE_KIND_ADD = 15,
    CRUM_NODE_KIND_SUBTRACT = 16,
    CRUM_NODE_KIND_MULTIPLY = 17,
    CRUM_NODE_KIND_MULTIPLEXER = 18,
    CRUM_NODE_KIND_REGISTER = 19,
    CRUM_NODE_KIND_CONCATENATE = 20,
    CRUM_NODE_KIND_SLICE = 21,
    CRUM_NODE_KIND_REPLICATE = 22,
    CRUM_NODE_KIND_EDGE = 23,
    CRUM_NODE_KIND_TIMER = 24,
    CRUM_NODE_KIND_STATE = 25,
    CRUM_NODE_KIND_FLAG = 26,
    CRUM_NODE_KIND_SEQUENCE = 27,
    CRUM_NODE_KIND_STORAGE_QUALIFIER = 28,
};

// Operations of logical, bitwise and unary (reduction) nodes. The negated forms exist
// in the compiler but have no editor object.
enum CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION : int {
    CRUM_LTYPE_AND = 0,
    CRUM_LTYPE_NAND = 1,
    CRUM_LTYPE_OR = 2,
    CRUM_LTYPE_NOR = 3,
    CRUM_LTYPE_XOR = 4,
    CRUM_LTYPE_XNOR = 5,
    CRUM_LTYPE_NOT = 6,  // complement for bitwise nodes
};

// The comparison is read as "first operand OPERATION second operand".
enum CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION : int {
    CRUM_CTYPE_GREATER_THAN = 0,
    CRUM_CTYPE_GREATER_THAN_OR_EQUAL_TO = 1,
    CRUM_CTYPE_LESS_THAN = 2,
    CRUM_CTYPE_LESS_THAN_OR_EQUAL_TO = 3,
    CRUM_CTYPE_EQUAL_TO = 4,
    CRUM_CTYPE_NOT_EQUAL_TO = 5,
    CRUM_CTYPE_FALSE = 6,
    CRUM_CTYPE_TRUE = 7,
};

enum CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION : int {
    CRUM_STYPE_ROTATE = 0,
    CRUM_STYPE_ARITHMETIC = 1,
    CRUM_STYPE_LOGICAL = 2,
};

enum CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE : int {
    CRUM_ETYPE_CONTINUOUS = 0,
    CRUM_ETYPE_EVENT = 1,
    CRUM_ETYPE_STATE = 2,
};
