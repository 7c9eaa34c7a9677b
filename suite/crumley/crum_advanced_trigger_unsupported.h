// Node classes of the compiler that the trigger editor has no object for. The parser
// never makes them; they exist so that visitors answer the whole tree vocabulary.
#pragma once

#include "crum_advanced_trigger_base.h"

// Every such class with its kind, in the order the visitor declares them.
#define CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(X)                       \
    X(CRUM_ADVANCED_TRIGGER_ADD, CRUM_NODE_KIND_ADD)                     \
    X(CRUM_ADVANCED_TRIGGER_SUBTRACT, CRUM_NODE_KIND_SUBTRACT)           \
    X(CRUM_ADVANCED_TRIGGER_MULTIPLY, CRUM_NODE_KIND_MULTIPLY)           \
    X(CRUM_ADVANCED_TRIGGER_MULTIPLEXER, CRUM_NODE_KIND_MULTIPLEXER)     \
    X(CRUM_ADVANCED_TRIGGER_REGISTER, CRUM_NODE_KIND_REGISTER)           \
    X(CRUM_ADVANCED_TRIGGER_CONCATENATE, CRUM_NODE_KIND_CONCATENATE)     \
    X(CRUM_ADVANCED_TRIGGER_SLICE, CRUM_NODE_KIND_SLICE)                 \
    X(CRUM_ADVANCED_TRIGGER_REPLICATE, CRUM_NODE_KIND_REPLICATE)         \
    X(CRUM_ADVANCED_TRIGGER_EDGE, CRUM_NODE_KIND_EDGE)                   \
    X(CRUM_ADVANCED_TRIGGER_TIMER, CRUM_NODE_KIND_TIMER)                 \
    X(CRUM_ADVANCED_TRIGGER_STATE, CRUM_NODE_KIND_STATE)                 \
    X(CRUM_ADVANCED_TRIGGER_FLAG, CRUM_NODE_KIND_FLAG)                   \
    X(CRUM_ADVANCED_TRIGGER_SEQUENCE, CRUM_NODE_KIND_SEQUENCE)           \
    X(CRUM_ADVANCED_TRIGGER_STORAGE_QUALIFIER, CRUM_NODE_KIND_STORAGE_QUALIFIER)

#define CRUM_UNSUPPORTED_NODE_CLASS(NAME, KIND)                                               \
    class NAME : public CRUM_ADVANCED_TRIGGER_BASE {                                         \
    public:                                                                                 \
        NAME() : CRUM_ADVANCED_TRIGGER_BASE(1) {}                                            \
        CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override; \
        CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return KIND; }     \
    };
CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(CRUM_UNSUPPORTED_NODE_CLASS)
#undef CRUM_UNSUPPORTED_NODE_CLASS
