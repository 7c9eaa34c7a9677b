// Pending: Find and Find Next over the level's objects need the editor's Find dialog, which
// comes with later work; until then they do nothing.
#include "advanced/karv_object_widget.h"

void KARV_OBJECT_WIDGET::on_edit_find() {}
void KARV_OBJECT_WIDGET::on_edit_find_next() {}
