/*
 * The namespace-scope constant runs the registration during static initialization; repeating it
 * later yields the same id.
 */
#include "malq_instance_name.h"

int malq_register_instance_name_list()
{
    return qRegisterMetaType<MALQ_INSTANCE_NAME_LIST>("MALQ_INSTANCE_NAME_LIST");
}

namespace {
const int g_registered = malq_register_instance_name_list();
}
