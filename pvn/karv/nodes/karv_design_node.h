// Whether a name is one of the open project's design nodes (karv_tx_manager_insert.cpp).
#pragma once

#include <QString>

// False when the open project's design has no node of that name among its pre-synthesis
// or its post-fitting names, as node insertion looks names up; true when it has one, or
// when no design is open to ask.
bool karv_may_be_design_node(const QString& name);
