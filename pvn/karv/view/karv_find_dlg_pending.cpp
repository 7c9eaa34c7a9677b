// Pending: the object search needs the find targets of the canvas's objects, which come
// with later work; until then Find Next over objects finds nothing.
#include "view/karv_find_dlg.h"

void KARV_FIND_DLG::find_next_object() {}
