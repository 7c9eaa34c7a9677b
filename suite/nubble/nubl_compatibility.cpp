/*
 * Answers for logs and triggers alike from one environment fault; neither the pointer nor the flag
 * is read.
 */
#include "nubl_compatibility.h"

#include "jesp_environment.h"

bool nubl_lmq_check_compatibility(WEND_DATA_LOG*, bool)
{
    return !JESP_ENVIRONMENT::get_faults().incompatible;
}

bool nubl_lmq_check_compatibility(WEND_DATA_TRIGGER*, bool)
{
    return !JESP_ENVIRONMENT::get_faults().incompatible;
}
