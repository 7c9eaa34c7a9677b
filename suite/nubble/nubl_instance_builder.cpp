/*
 * Answers from the environment's current faults at each call, keeping nothing.
 */
#include "nubl_instance_builder.h"

#include "jesp_environment.h"

bool NUBL_INSTANCE_BUILDER::design_contains_partial_reconfig()
{
    return JESP_ENVIRONMENT::get_faults().partial_reconfig;
}
