/*
 * Answers the query from the simulated environment alone; the argument is ignored.
 */
#include "spyd_zr_state_manager.h"

#include "jesp_environment.h"

bool SPYD_ZR_STATE_MANAGER::is_family_supported_by_zentrel(bool)
{
    return JESP_ENVIRONMENT::is_zentrel_supported();
}
