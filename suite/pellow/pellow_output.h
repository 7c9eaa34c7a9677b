// Where messages go: the active test seam, the host's message list, a modal
// box or the standard error stream. Internal to the library.
#ifndef PELLOW_OUTPUT_H
#define PELLOW_OUTPUT_H

#include "pellow.h"

void pellow_output_post(const MSG_RECORD& record);
int pellow_output_prompt(MSG_RECORD record, int escape_value);

#endif
