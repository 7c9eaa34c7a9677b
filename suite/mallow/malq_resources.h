// Drawing resources of the framework by resource id.
#pragma once

#include <QCursor>
#include <QIcon>

// The framework's icon of a resource id; an empty icon for an id it has no picture for.
QIcon malq_get_icon(int id);

// The framework's cursor of a resource id; the arrow cursor for an id it does not know.
QCursor malq_get_cursor(int id);
