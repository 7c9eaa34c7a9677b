/*
 * Holds just the interface's out-of-line virtual destructor.
 */
#include "nodes/karv_node_allocation_if.h"

KARV_NODE_ALLOCATION_IF::~KARV_NODE_ALLOCATION_IF() = default;
