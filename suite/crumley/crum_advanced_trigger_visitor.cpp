/*
 * Gives each node class on the supported and unsupported lists its accept method, which passes the
 * node to the visitor's overload for that class.
 */
#include "crum_advanced_trigger_visitor.h"

CRUM_ADVANCED_TRIGGER_VISITOR::~CRUM_ADVANCED_TRIGGER_VISITOR() = default;

// Each node calls back the visit of its own class.
#define CRUM_ACCEPT(NAME)                                                         \
    CRUM_ADVANCED_TRIGGER_BASE* NAME::accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) \
    {                                                                             \
        return visitor->visit(this);                                              \
    }
// The unsupported list passes a second argument, KIND, which accept does not need and drops.
#define CRUM_ACCEPT_UNSUPPORTED(NAME, KIND) CRUM_ACCEPT(NAME)
CRUM_ADVANCED_TRIGGER_SUPPORTED_NODES(CRUM_ACCEPT)
CRUM_ADVANCED_TRIGGER_UNSUPPORTED_NODES(CRUM_ACCEPT_UNSUPPORTED)
#undef CRUM_ACCEPT_UNSUPPORTED
#undef CRUM_ACCEPT
