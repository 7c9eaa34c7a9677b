// Acquisition settings the trigger conditions read, until the acquisition-settings work
// provides them on the manager and the trigger.
#pragma once

class KARV_TX_MANAGER;
class WEND_TX_TRIGGER;

bool karv_is_storage_qualifier_disabled(WEND_TX_TRIGGER* trigger);
bool karv_is_sequential_mode(KARV_TX_MANAGER* manager);
bool karv_is_segmented_acquisition_trigger(KARV_TX_MANAGER* manager, int level);
