// Acquisition status of an analyzer instance: the status code the hardware connection
// reports, the hint bits it is broadcast with, and the status word kept per instance.
#pragma once

// One word per instance: the last acquisition status hint masked with KARV_ACQ_STATUS_MASK.
typedef int KARV_ACQ_STATUS;

// Hint bits of a status code of the hardware connection (with the power-up bit for the
// power-up twins 3, 5, ..., 13); 0 for a code that is not broadcast (16 and unknown codes).
int karv_acq_status_code_to_hint(int code);

// True while the status word says that an acquisition runs: any bit besides "not running"
// and "error", or both of those at once. "Not running" or "error" alone are idle.
bool karv_acq_status_is_busy(KARV_ACQ_STATUS status);

// True for an update a capture's progress or end broadcasts (its hint carries the status):
// it changes no instance, no name, no setting and no device.
bool karv_hint_is_capture_status(int hint);
