// The node picker: the node finder run modally for one choice. Loaded by name at run
// time, so it is exported with C linkage.
#pragma once

#include <QString>

#include "malq_instance_name.h"

class QWidget;

extern "C" {
// Runs the finder modally over the view the filter title names and appends the user's
// choice to out (nothing when the user cancels).
void larq_dyn_node_finder_dialog_instance_name_widget(QWidget* parent, MALQ_INSTANCE_NAME_LIST* out,
                                                      const char* filter_title);
}
typedef void (*LARQ_DYN_NODE_FINDER_FUNCTION)(QWidget*, MALQ_INSTANCE_NAME_LIST*, const char*);

// Tests: choices the picker answers in turn without showing the dialog; an empty list
// stands for a cancelled pick.
void larq_push_scripted_choice(const MALQ_INSTANCE_NAME_LIST& choice);
void larq_clear_scripted_choices();
int larq_get_scripted_choice_count();
// The filter title of the picker's last run, scripted or not.
QString larq_get_last_picker_filter();
