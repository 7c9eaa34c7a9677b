// Pending: rebuilding an object's subtree from a compiler tree comes with the trigger
// compiler stand-in.
#include "karv_object.h"

void KARV_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*)
{
}
