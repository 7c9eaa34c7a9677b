// Pending: the in-place alias editor comes with the rename work; until then F2 opens nothing.
#include "advanced/karv_object.h"

void KARV_OBJECT::start_alias_edit() {}
