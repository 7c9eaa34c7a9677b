#pragma once

class WEND_DATA_LOG;
class WEND_DATA_TRIGGER;

// Whether the compiled design still matches what the session's instances were compiled for:
// true unless the simulated environment turns on its "incompatible" fault. The flag asks to
// check the instance as well; the simulated device checks the same either way.
bool nubl_lmq_check_compatibility(WEND_DATA_LOG* log, bool check_instance);
bool nubl_lmq_check_compatibility(WEND_DATA_TRIGGER* trigger, bool check_instance);
