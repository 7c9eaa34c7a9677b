#pragma once

// The help of a message, shown in a message box (a test may take it instead).
extern "C" {
// Looked up by name through the run-time loader.
void penq_dyn_show_msg_help_impl(int help_id);
// Instead of the box, hands the help to the function (null: the box again).
typedef void (*PENQ_HELP_PRESENTER)(int help_id, const char* text);
void penq_set_help_presenter(PENQ_HELP_PRESENTER presenter);
}
