/*
 * Translates status codes into hint bits and answers two yes-or-no questions about such bits by
 * masking. A switch picks the base hint, with codes 2 to 13 sharing a case in even and odd pairs,
 * and the power-up bit is added afterwards.
 */
#include "core/karv_acq_status.h"

#include "core/karv_enum.h"

int karv_acq_status_code_to_hint(int code)
{
    int hint = 0;
    switch (code) {
    case 0: hint = KARV_HINT_ACQ_STARTED; break;
    case 1: hint = KARV_HINT_ACQ_TRIGGER_PROGRESS_START; break;
    case 2:
    case 3: hint = KARV_HINT_ACQ_TRIGGER_PROGRESS; break;
    case 4:
    case 5: hint = KARV_HINT_ACQ_PRE_TRIGGER; break;
    case 6:
    case 7: hint = KARV_HINT_ACQ_POST_TRIGGER; break;
    case 8:
    case 9: hint = KARV_HINT_ACQ_OFFLOADING; break;
    case 10:
    case 11: hint = KARV_HINT_ACQ_DATA_READY; break;
    case 12:
    case 13: hint = KARV_HINT_ACQ_NOT_RUNNING; break;
    case 14: hint = KARV_HINT_ACQ_WAITING_FOR_CLOCK; break;
    case 15: hint = KARV_HINT_ACQ_JTAG_BUSY; break;
    case 17: hint = KARV_HINT_ACQ_ERROR; break;
    default: return 0;
    }
    // The odd codes from 3 to 13 report the same status for the power-up trigger.
    if (code >= 3 && code <= 13 && code % 2 == 1) {
        // Code 5 gives the pre-trigger hint plus this bit, code 4 the pre-trigger hint alone.
        hint |= KARV_HINT_ACQ_POWER_UP;
    }
    return hint;
}

bool karv_hint_is_capture_status(int hint)
{
    return (hint & KARV_ACQ_STATUS_MASK) != 0;
}

bool karv_acq_status_is_busy(KARV_ACQ_STATUS status)
{
    const int idle_bits = KARV_HINT_ACQ_NOT_RUNNING | KARV_HINT_ACQ_ERROR;
    // Both idle bits together leave nothing after the masking, so they need the second test; a
    // zero word is idle.
    return (status & ~idle_bits) != 0 || status == idle_bits;
}
