#pragma once

#include <set>
#include <string>
#include <vector>

class WEND_DATA_SESSION;
class WEND_DATA_TRIGGER;
class WEND_TX_INSTANCE;
class WEND_TX_SESSION;

// The one rule for the fields of a session that hold an instance's name: each trigger's
// (power-up ones too) trigger-in instance and trigger-out destination instance. Every command
// that renames or deletes an instance goes through it; each change is a change of the open
// step, so that Undo takes it back with the command (outside a step it is for good).

// Every field that holds old_name holds new_name (the instance already renamed). Inside an
// action the step becomes the session's, reaching the renamed instance and each one whose
// field followed.
void wend_rename_instance_fields(WEND_TX_SESSION* session, const std::string& old_name, const std::string& new_name);

// Where a field named an instance that is gone: the trigger, as "instance" for an instance's
// global trigger, else "instance|signal set|trigger" ("(power-up)" added for a power-up
// trigger), and which field.
struct WEND_FORGOTTEN_INSTANCE_FIELD
{
    std::string trigger;
    bool trigger_out = false;
};

// Every field that holds name is emptied and what used it turned off: the trigger in, or the
// trigger out's instance destination. Answers each field so changed, in the session's order.
// Outside an action the steps that could write the name back, or write over those fields,
// end (WEND_TX_SESSION::end_steps_naming); every other step stays.
std::vector<WEND_FORGOTTEN_INSTANCE_FIELD> wend_forget_instance_fields(WEND_TX_SESSION* session,
                                                                       const std::string& name);

// Before a delete: the instances whose Undo steps wend_forget_instance_fields would end.
std::vector<WEND_TX_INSTANCE*> wend_instances_losing_steps(WEND_TX_SESSION* session, const std::string& name);

// Every field of the trigger's trigger in and trigger out, by address: what a change that
// sets them whole sets.
std::vector<const void*> wend_trigger_io_fields(WEND_DATA_TRIGGER& trigger);
