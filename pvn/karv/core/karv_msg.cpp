/*
 * Holds the library's message texts and builds message objects from them. A catalogued message has
 * a text constant, whose part after the last slash is its key, and a catalogue row that joins key,
 * kind, id and text. The new_ functions go through two helpers: information and warning messages
 * come back as a null variant when their id is suppressed, while errors, notices and questions are
 * built regardless. The ids of the information, warning and error messages are also registered
 * while the library loads. A change to a message therefore has to keep text, id, catalogue row and
 * registered id in step.
 */
#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "fio_quote.h"

namespace {
// Builds one message on the heap. The arguments fill the numbered places of the text, %1 from the
// first and %2 from the second; the s or d between the exclamation marks stands for a string or an
// int. With 2 and "top", the advanced trigger text begins: Advanced Trigger 2 in instance "top".
// Nothing here keeps the pointer, so it is the caller's to pass on or delete.
template <typename MSG, typename... ARGS>
MSG* make_msg(const char* text, int id, const ARGS&... args)
{
    MSG* msg = new MSG();
    // The text is a plain character pointer to the compiler, which cannot compare its places with
    // the arguments. Number, order and type must be kept right by hand when a text or a factory
    // changes.
    msg->fill_args(text, args...);
    // The id comes separately from the text, so two texts can share one id, as the two
    // failed-export messages do.
    msg->set_id(id);
    return msg;
}

// The system's reason for a failure, on a line of its own below the message's own text.
std::string with_reason(const char* text, const std::string& reason)
{
    const std::string full = text;
    // The slash is looked for before the reason goes in. A reason that holds slashes itself, such
    // as a path, cannot be mistaken for the start of the key.
    const auto tail = full.rfind('/');
    // An empty reason leaves the text as it was, with no blank line added. A text without a slash
    // has no key to keep at the end, and it is returned without the reason.
    if (reason.empty() || tail == std::string::npos)
        return full;
    // With the reason "Disk full", "Cannot create List File/OKARV_LIST_NOT_WRITTEN" becomes
    // "Cannot create List File", a line break, then "Disk full/OKARV_LIST_NOT_WRITTEN". The key
    // stays last, where the form of the texts wants it.
    return full.substr(0, tail) + "\n" + reason + full.substr(tail);
}

// Information and warning: the null variant when the user suppressed the id.
template <typename MSG, typename NULL_MSG, typename... ARGS>
MSG* make_suppressible_msg(const char* text, int id, const ARGS&... args)
{
    // The suppression is read when the message is made, not when it is used. A message object kept
    // for later does not follow a change the user makes in between.
    if (MSG_INDEX::get_default_index()->is_suppressed(id)) {
        // The null variant has to derive from MSG for this to compile. Text and arguments are
        // dropped, but the caller still receives an object and never a null pointer.
        MSG* msg = new NULL_MSG();
        // The null variant carries the id too, so it still tells which message was held back.
        msg->set_id(id);
        return msg;
    }
    return make_msg<MSG>(text, id, args...);
}
}

// The texts from here on share one form: the wording, a slash, then the key, which is the
// constant's name without _TEXT. The last slash counts, so the wording may hold others but the key
// may not.
const char IKARV_ACQUIRING_POST_TRIGGER_DATA_TEXT[] =
    "Acquiring post-trigger data/IKARV_ACQUIRING_POST_TRIGGER_DATA";
const char IKARV_ACQUIRING_PRE_TRIGGER_DATA_TEXT[] =
    "Acquiring pre-trigger data/IKARV_ACQUIRING_PRE_TRIGGER_DATA";
// Has the same wording as IKARV_JTAG_RUNNING. Only the key and the id tell the two apart, so a
// lookup by wording alone cannot.
const char IKARV_ACQUISITION_IN_PROGRESS_TEXT[] =
    "Acquisition in progress/IKARV_ACQUISITION_IN_PROGRESS";
const char OKARV_AUTO_RENAME_STRIPPED_TEXT[] =
    "You opened a Lumascope file of which the content was automatically stripped by the Morvane Corda software after a compilation.  The file name is restored back to its original name when you saved this file/OKARV_AUTO_RENAME_STRIPPED";
// Goes with the message above: that one reports that the file got its former name back, this one
// that a file of the same name is open and must be closed first.
const char OKARV_AUTO_RENAME_STRIPPED_ERR_TEXT[] =
    "The file with the same name is already open.  Close the open file before opening this file/OKARV_AUTO_RENAME_STRIPPED_ERR";
// Gives the user two ways out, another name or another path, since the wording itself does not say
// what failed. The factory can add the system's reason on a second line.
const char OKARV_CANNOT_SAVE_TEXT[] =
    "Cannot save file.  Please save as a different file name or to a different path./OKARV_CANNOT_SAVE";
const char OKARV_CANT_CLOSE_LMQ_FILE_TEXT[] =
    "Cannot perform action -- Lumascope Logic Analyzer data acquisition is in progress/OKARV_CANT_CLOSE_LMQ_FILE";
const char OKARV_CANT_DELETE_INSTANCE_TEXT[] =
    "Cannot delete an instance while acquisition is in progress/OKARV_CANT_DELETE_INSTANCE";
// %1 is the signal's name. The wording announces that the duplicate is being removed, so it fits
// only where the caller really removes it.
const char OKARV_CLK_CONFLICT_TEXT[] =
    "Cannot define signal \"%1!s!\" as both clock signal and Lumascope signal -- removing duplicate/OKARV_CLK_CONFLICT";
const char IKARV_COMPILE_DESIGN_TEXT[] =
    "Compile the project to continue/IKARV_COMPILE_DESIGN";
// %1 is a number of bits given as an int: 8 gives "Value exceeds 8 bit(s) long when converted to
// binary". It names the room there is, not the length of the value typed.
const char OKARV_CONVERSION_OVER_BOUNDS_TEXT[] =
    "Value exceeds %1!d! bit(s) long when converted to binary/OKARV_CONVERSION_OVER_BOUNDS";
// The wording says the name has been ignored already. It is a notice after the fact and asks
// nothing of the user.
const char OKARV_DUPLICATE_NAME_TEXT[] =
    "Ignored duplicate name/OKARV_DUPLICATE_NAME";
// The one question here of the YNC kind; the others are YN or OC. The factory's return type and
// the catalogue row both depend on that kind and have to change together.
const char YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_TEXT[] =
    "Do you want to enable Lumascope File \"%1!s!\" for the current project?/YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE";
// Asked when a forward search runs out. YNKARV_START_OF_DOCUMENT_REACHED is its mirror for a
// backward search, so a change of wording belongs in both.
const char YNKARV_END_OF_DOCUMENT_REACHED_TEXT[] =
    "Reached end of document. Do you want to continue searching from start of document?/YNKARV_END_OF_DOCUMENT_REACHED";
// Names two possible causes, a corrupt attachment and a missing right to write. A reason added by
// the factory can tell the user which of them it was.
const char OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE_TEXT[] =
    "Cannot extract Gleamfile. Attached GLM in Lumascope File is corrupt, or you do not have permission to write to GLM./OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE";
// %1 is the trigger's number as an int and %2 the instance's name as a string. Swapped arguments
// would put a string where the text wants a number.
const char OKARV_ERROR_IN_ADVANCED_TRIGGER_TEXT[] =
    "Advanced Trigger %1!d! in instance \"%2!s!\" is incomplete or has an error that can cause compilation errors/OKARV_ERROR_IN_ADVANCED_TRIGGER";
// Speaks of an empty data log only. An export that fails for another cause has its own wording in
// new_OKARV_EXPORT_NOT_WRITTEN, under this message's id.
const char OKARV_FAILED_EXPORT_TEXT[] =
    "Cannot export data -- data log contains no data/OKARV_FAILED_EXPORT";
// No quotes stand around %1 here, unlike the texts that take a node or signal name: the factory
// passes the file name through fio_quoted_file first.
const char OKARV_FILE_NOT_FOUND_TEXT[] =
    "Cannot find Lumascope File %1!s!/OKARV_FILE_NOT_FOUND";
// This text and the next two part the ways a search for a bus value can end without a hit: the
// value does not occur, the bus has no data, or no bus was selected.
const char OKARV_FIND_BUS_VALUE_NOT_FOUND_TEXT[] =
    "Bus value not found./OKARV_FIND_BUS_VALUE_NOT_FOUND";
const char OKARV_FIND_BUS_VALUE_NO_BUS_DATA_TEXT[] =
    "Bus data not found./OKARV_FIND_BUS_VALUE_NO_BUS_DATA";
const char OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_TEXT[] =
    "Please select a bus before using the Find Bus Value command./OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED";
const char IKARV_INVALID_JTAG_CONFIGURATION_TEXT[] =
    "Invalid JTAG configuration/IKARV_INVALID_JTAG_CONFIGURATION";
// Sends the user to the Messages window for details. That holds only if the warning list below and
// its node items are posted along with it.
const char OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_TEXT[] =
    "Post-fitting nodes may not be tappable when incremental compilation is not enabled for the project.  See the Messages window for more information./OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS";
// One entry of a list: it gives a node's name and no judgement. It makes sense only after the
// heading WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST, which says what is the matter with the
// nodes.
const char IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_TEXT[] =
    "Node \"%1!s!\"/IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM";
// The heading of a list. "The following" points at the node items, so it should be posted before
// them and not on its own.
const char WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_TEXT[] =
    "The following post-fitting nodes may not be tappable because incremental compilation is not enabled for the project./WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST";
// Concerns one node in one role. The wording refuses the node as a Trigger Out signal and says
// nothing against tapping it.
const char OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM_TEXT[] =
    "Cannot use node \"%1!s!\" as a Trigger Out signal/OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM";
// Covers a missing file and an unreadable one alike, so a caller need not find out which it was.
// %1 has no quotes of its own.
const char OKARV_INVALID_GLM_FILE_TO_EMBED_TEXT[] =
    "Cannot attach Gleamfile %1!s! -- file does not exist or cannot be read/OKARV_INVALID_GLM_FILE_TO_EMBED";
// %1 is the file name, quoted by the factory. The wording does not say where the structure broke;
// that is left to the optional reason line.
const char OKARV_INVALID_LMQ_FILE_STRUCTURE_TEXT[] =
    "Invalid Lumascope File %1!s!/OKARV_INVALID_LMQ_FILE_STRUCTURE";
// An information message, which the user can suppress: the chain is in use and waiting is enough.
// EKARV_JTAG_ERR_HANDWARE_BUSY tells of much the same state as an error, which is not suppressed
// here.
const char IKARV_JTAG_COMMUNICATION_BUSY_TEXT[] =
    "JTAG is busy.  Wait until JTAG chain is available./IKARV_JTAG_COMMUNICATION_BUSY";
const char IKARV_JTAG_COMMUNICATION_ERROR_TEXT[] =
    "JTAG communication error/IKARV_JTAG_COMMUNICATION_ERROR";
// The spelling HANDWARE runs through the constant, the key in the text, the id and the catalogue
// row. Correcting it in one of these places alone would part the text's key from the row's.
const char EKARV_JTAG_ERR_HANDWARE_BUSY_TEXT[] =
    "JTAG communication in use/EKARV_JTAG_ERR_HANDWARE_BUSY";
// Key and wording say different things: the key speaks of a change, the user reads of invalid
// data. Search for the key when tracing this message, as the wording will not lead here from its
// name.
const char EKARV_JTAG_ERR_HANDWARE_CHANGED_TEXT[] =
    "Invalid data received/EKARV_JTAG_ERR_HANDWARE_CHANGED";
// The error counterpart of IKARV_JTAG_COMMUNICATION_ERROR. The two have separate ids, and only the
// information message goes through the suppression check.
const char EKARV_JTAG_ERR_JTAG_ERROR_TEXT[] =
    "Unexpected JTAG communication error/EKARV_JTAG_ERR_JTAG_ERROR";
const char EKARV_JTAG_ERR_NO_HARDWARE_TEXT[] =
    "Invalid JTAG hardware/EKARV_JTAG_ERR_NO_HARDWARE";
// The key speaks of a node, the user of the editor reads of an instance.
const char EKARV_JTAG_ERR_NO_PVN_NODE_TEXT[] =
    "Instance not found/EKARV_JTAG_ERR_NO_PVN_NODE";
const char EKARV_JTAG_ERR_GLM_INCOMPATIBLE_TEXT[] =
    "Not compatible with the device/EKARV_JTAG_ERR_GLM_INCOMPATIBLE";
// Stands apart from the version mismatch below: here the version is one that is not supported,
// there the instance's version does not agree. The two have separate ids.
const char EKARV_JTAG_ERR_VERSION_DIFF_TEXT[] =
    "Version not supported/EKARV_JTAG_ERR_VERSION_DIFF";
const char EKARV_JTAG_ERR_VERSION_MISMATCH_TEXT[] =
    "Instance version mismatch/EKARV_JTAG_ERR_VERSION_MISMATCH";
const char IKARV_JTAG_LOOKING_FOR_DEVICES_TEXT[] =
    "Looking for devices/IKARV_JTAG_LOOKING_FOR_DEVICES";
// This text, the next and IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND mark three different states:
// nothing was detected, nothing is chosen, or the chosen device is not there. Each calls for a
// different step by the user.
const char IKARV_JTAG_NO_DEVICES_DETECTED_TEXT[] =
    "No devices detected/IKARV_JTAG_NO_DEVICES_DETECTED";
const char IKARV_JTAG_NO_DEVICE_SELECTED_TEXT[] =
    "No device is selected/IKARV_JTAG_NO_DEVICE_SELECTED";
const char IKARV_JTAG_PROGRAMMING_DEVICE_TEXT[] =
    "Programming device/IKARV_JTAG_PROGRAMMING_DEVICE";
const char IKARV_JTAG_READY_TEXT[] =
    "JTAG ready/IKARV_JTAG_READY";
// The same words as IKARV_ACQUISITION_IN_PROGRESS, under an id of its own. A map keyed by the
// wording holds one entry for both.
const char IKARV_JTAG_RUNNING_TEXT[] =
    "Acquisition in progress/IKARV_JTAG_RUNNING";
const char IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND_TEXT[] =
    "Selected device not found/IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND";
// The limit of 4096 is written into the wording, whereas OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM takes
// its number as an argument. If the limit changes, this text has to be edited by hand.
const char OKARV_LIMIT_PASSED_TEXT[] =
    "Specify a maximum of 4096 nodes in a Lumascope instance/OKARV_LIMIT_PASSED";
const char OKARV_LIST_NOT_WRITTEN_TEXT[] =
    "Cannot create List File/OKARV_LIST_NOT_WRITTEN";
// Tells the user what is done in place of the missing clock: a pin is generated. The wording is
// true only where that follows.
const char OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM_TEXT[] =
    "No node assigned as clock signal -- pin generated for clock signal/OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM";
// Has no way forward but a newer program. For an instance from an older version there is
// YNKARV_UPDATE_VERSION, which offers to update the file.
const char OKARV_NEWER_VERSION_TEXT[] =
    "Lumascope File contains an instance created in a newer version of the Morvane Corda software. You must use a newer version of the Morvane Corda software to open this file./OKARV_NEWER_VERSION";
const char OKARV_NOTHING_TO_DELETE_TEXT[] =
    "Cannot delete -- no tables exist/OKARV_NOTHING_TO_DELETE";
const char IKARV_NOT_RUNNING_TEXT[] =
    "Not running/IKARV_NOT_RUNNING";
const char OKARV_NO_BUS_NODE_ALLOWED_TEXT[] =
    "Cannot choose a bus.  Please select a single bit node instead./OKARV_NO_BUS_NODE_ALLOWED";
// %1 is the greatest depth, as an int: with 5 the text ends "can be nested at most 5 deep." The
// number comes from the caller, so the wording does not tie down the limit.
const char OKARV_OBJECTS_NESTED_TOO_DEEP_TEXT[] =
    "Cannot connect the object: advanced trigger objects can be nested at most %1!d! deep./OKARV_OBJECTS_NESTED_TOO_DEEP";
// Worded as the next step for the user, like IKARV_NO_NODES and IKARV_COMPILE_DESIGN. The key
// gives the state, the wording gives what to do about it.
const char IKARV_NO_INSTANCES_TEXT[] =
    "Create an instance/IKARV_NO_INSTANCES";
// One of three checks on mnemonic tables. This is an entry without a name, OKARV_NO_NAME a table
// without one, and OKARV_NO_VALUE an entry without a value.
const char OKARV_NO_MNEMONIC_NAME_TEXT[] =
    "Mnemonic table entry must contain mnemonic name/OKARV_NO_MNEMONIC_NAME";
const char OKARV_NO_NAME_TEXT[] =
    "Mnemonic table must have a name/OKARV_NO_NAME";
const char IKARV_NO_NODES_TEXT[] =
    "Add nodes to the current instance/IKARV_NO_NODES";
// The question has to come before the change, since there is no undo to fall back on after it. The
// factory can put a further line below it.
const char YNKARV_NO_UNDO_SUPPORT_TEXT[] =
    "This modification to the Lumascope File cannot be undone.  Do you still want to continue?/YNKARV_NO_UNDO_SUPPORT";
const char OKARV_NO_VALUE_TEXT[] =
    "Mnemonic entry must contain a value/OKARV_NO_VALUE";
const char IKARV_OFFLOADING_DATA_TEXT[] =
    "Offloading acquired data/IKARV_OFFLOADING_DATA";
// Covers the whole file in one notice and sends the user to the system message for the entries.
// Those details are what WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS carries.
const char OKARV_OLD_INCREMENTAL_ROUTE_USED_TEXT[] =
    "The incremental routing feature is used in this LMQ file.  The current release of the Morvane Corda software no longer supports this feature.  If the LMQ file contains log entries, please read the system message for all entries affected./OKARV_OLD_INCREMENTAL_ROUTE_USED";
// Takes the instance, the signal set and the trigger, in that order. All three are strings, so a
// swapped pair compiles and fills in without complaint and simply misnames the parts.
const char WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_TEXT[] =
    "The incremental routing feature is used in the instance: %1!s!, the signal set: %2!s!, and the trigger: %3!s!.  The current release of the Morvane Corda software no longer supports this feature./WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS";
// The maximum is an argument. With 4096 the wording reads "the maximum number of nodes (4096)".
const char OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_TEXT[] =
    "You have attempted to add more than the maximum number of nodes (%1!d!) to the current Lumascope instance./OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM";
// A question and not a refusal, because the allocation is only an estimate ("likely allocated").
// The two texts after it do refuse.
const char OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_TEXT[] =
    "You are in the Incremental Route lock-mode and have attempted to add more nodes than likely allocated with the current compile.  Do you wish to continue anyways?/OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION";
// The whole addition is refused, not just its pre-synthesis part: the wording says no nodes will
// be added. A caller that shows it must not keep the other nodes of the batch.
const char OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE_TEXT[] =
    "You are in the Incremental Route lock-mode and have attempted to add one or more Pre-Synthesis nodes.  This is not allowed, and therefore no nodes will be added/OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE";
// Refuses nodes of any sort, where the message above objects only to pre-synthesis ones.
const char OKARV_ON_NODE_ADD_TRIGGER_LOCK_TEXT[] =
    "You are currently in the Trigger Only lock-mode and have attempted to add more nodes.  This is not allowed, and therefore no nodes will be added./OKARV_ON_NODE_ADD_TRIGGER_LOCK";
// %1 is the name of the table that would be replaced. The old table has to stay untouched until
// the user has answered.
const char OCKARV_OVERWRITE_OR_NOT_TEXT[] =
    "Mnemonic table \"%1!s!\" already exists. Do you want to overwrite it?/OCKARV_OVERWRITE_OR_NOT";
// From here to IKARV_PARAMETER_SIGNED_COMPARISON_TYPE the texts explain parameters and do not
// report events. They are ordinary information messages all the same, with ids that can be
// suppressed. For this one, a 'pattern_in' four bits wide takes four characters such as 1010, and
// an empty string means the module has no such input.
const char IKARV_PARAMETER_BITSTREAM_TEXT[] =
    "Specifies a runtime configurable bit string that will be fed to the 'pattern_in' input of your custom trigger HDL.  The length of your bit string should match the width of your 'pattern_in' input of your module, and should only contain the characters '1' and '0'. An empty bit string implies a module without a 'pattern_in' input./IKARV_PARAMETER_BITSTREAM";
const char IKARV_PARAMETER_BITWISE_OPERATOR_TYPE_TEXT[] =
    "Specifies the bitwise operator type./IKARV_PARAMETER_BITWISE_OPERATOR_TYPE";
// With the bits 1, 0, 0 from top to bottom, the LSB to MSB setting makes the top one the least
// significant and gives 1. Read the other way round, the same bits give 4.
const char IKARV_PARAMETER_BIT_ORDER_TEXT[] =
    "Specifies the bit order used to concatenate the bus value. The bit order is from top to bottom among the objects connected to the Bus object in the Advanced Trigger Condition Editor. For example, the LSB to MSB setting specifies that the top-most, first bit connected to the Bus object in the Advanced Trigger Condition Editor is the least significant bit./IKARV_PARAMETER_BIT_ORDER";
const char IKARV_PARAMETER_BIT_VALUE_TEXT[] =
    "Specifies the bit value./IKARV_PARAMETER_BIT_VALUE";
// The radix decides how IKARV_PARAMETER_BUS_VALUE is read: the digits 10 mean 2 in binary and 16
// in hexadecimal.
const char IKARV_PARAMETER_BUS_DISPLAY_FORMAT_TEXT[] =
    "Specifies the radix of the Bus Value parameter setting./IKARV_PARAMETER_BUS_DISPLAY_FORMAT";
// Asks for the name the Compiler generated for the bus, which may differ from the name the user
// sees elsewhere.
const char IKARV_PARAMETER_BUS_NAME_TEXT[] =
    "Specifies the original node name of the bus generated by the Compiler./IKARV_PARAMETER_BUS_NAME";
// Calls the other setting "Bus Radix", though its key says display format. If that setting is
// renamed for the user, this wording has to follow.
const char IKARV_PARAMETER_BUS_VALUE_TEXT[] =
    "Specifies the bus value. The radix of the bus value can be specified using the Bus Radix parameter./IKARV_PARAMETER_BUS_VALUE";
// The order of the inputs matters. With Greater Than, a = 3 and b = 5 do not meet the condition,
// while the same values swapped do.
const char IKARV_PARAMETER_COMPARISON_TYPE_TEXT[] =
    "Specifies the comparison type used when comparing inputs. For example, Greater Than defines input a > input b./IKARV_PARAMETER_COMPARISON_TYPE";
const char IKARV_PARAMETER_COUNTER_HOLD_TEXT[] =
    "Specifies whether or not the output stays high after reaching the maximum counter value./IKARV_PARAMETER_COUNTER_HOLD";
// The State type counts rises, not high samples: for the samples 0, 1, 1, 0, 1 it counts 2,
// although three of them are high.
const char IKARV_PARAMETER_COUNTER_TYPE_TEXT[] =
    "Specifies the type of counter in the Advanced Trigger condition. The default type is \"Event\". The \"Continuous\" counter type counts consecutive high values. The \"Event\" counter type counts sequential high values. The \"State\" counter type counts low to high transitions./IKARV_PARAMETER_COUNTER_TYPE";
// Tied to the maximum described in the next text but one. With the default maximum of 255, a value
// of 300 is not allowed until the maximum is raised.
const char IKARV_PARAMETER_COUNTER_VALUE_TEXT[] =
    "Specifies the number of events that must occur before the Counter object triggers. The default value is 1. The Counter Value setting cannot exceed the Max Counter Value setting./IKARV_PARAMETER_COUNTER_VALUE";
// WIDTH in the key is misleading: the text describes the greatest count, not a number of bits. Its
// upper end, 2^31-1 or 2147483647, is the largest value of a signed 32-bit integer.
const char IKARV_PARAMETER_COUNTER_WIDTH_TEXT[] =
    "This message specifies the maximum number of events that can be specified for the Counter Value setting. The maximum number of events must be between 1 and 2^31-1. The default value is 255./IKARV_PARAMETER_COUNTER_WIDTH";
// Counts in acquisition clock cycles, not in time. A delay of 2 uses the value the signal had two
// cycles before the current one.
const char IKARV_PARAMETER_DATA_DELAY_TEXT[] =
    "Specifies the number of acquisition clock cycles prior to the current acquisition clock cycle to sample the value of the signal./IKARV_PARAMETER_DATA_DELAY";
const char IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE_TEXT[] =
    "Specifies the logical operator type./IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE";
const char IKARV_PARAMETER_MODULE_NAME_TEXT[] =
    "Specifies the module name of the custom trigger HDL./IKARV_PARAMETER_MODULE_NAME";
// Lists the characters a pattern may hold. The list is plain wording, so a character added to or
// taken from what the editor accepts has to be changed here as well.
const char IKARV_PARAMETER_PATTERN_TEXT[] =
    "Specifies the pattern used to compare with inputs. Create patterns using the following legal characters: 1=High, 0=Low, H=High, L=Low, R=Rising Edge, F=Falling Edge, E=Either Edge, X=Don't Care./IKARV_PARAMETER_PATTERN";
// Zero is a permitted value with a meaning of its own: the result is combinational and comes
// without latency. Higher values delay the result but leave the logic function as it is.
const char IKARV_PARAMETER_PIPELINE_TEXT[] =
    "Specifies the number of clock cycles of latency associated with the result[] output. A value of zero indicates that no latency exists, and that a purely combinational function will be instantiated. You can increase performance of this parameter by specifying a value of three or less. This parameter does not change the logic function. The pipeline will be automatically applied to the rest of the objects in the advanced trigger condition during implementation of the advanced trigger condition./IKARV_PARAMETER_PIPELINE";
const char IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE_TEXT[] =
    "Specifies the reduction operator type./IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE";
// Left goes towards the most significant bit: 0011 shifted left by one position becomes 0110, and
// shifted right it becomes 0001.
const char IKARV_PARAMETER_SHIFT_DIRECTION_TEXT[] =
    "Specifies the direction to shift the data[] input. Left specifies a shift towards the MSB. Right specifies a shift towards the LSB./IKARV_PARAMETER_SHIFT_DIRECTION";
// Gives only the number of positions. Which way they are counted comes from the direction, so
// neither setting describes the shift alone.
const char IKARV_PARAMETER_SHIFT_DISTANCE_TEXT[] =
    "Specifies the number of positions to shift the data[] input in the direction specified by the direction port./IKARV_PARAMETER_SHIFT_DISTANCE";
// The two types differ where a right shift fills the top bit. For 1000 shifted right by one,
// Logical gives 0100 and Arithmetic keeps the sign and gives 1100.
const char IKARV_PARAMETER_SHIFT_TYPE_TEXT[] =
    "Specifies the format of the shifter. The default value is \"Logical\". The sign bit is extended for \"Arithmetic\". For a \"Logical\" right shift, zeros are always shifted into the MSB./IKARV_PARAMETER_SHIFT_TYPE";
// The same bits compare differently under the two settings. In four bits 1111 is 15 unsigned and
// -1 signed, so it is greater than 0001 only when unsigned.
const char IKARV_PARAMETER_SIGNED_COMPARISON_TYPE_TEXT[] =
    "Specifies whether the inputs to the comparison will be signed or unsigned integers./IKARV_PARAMETER_SIGNED_COMPARISON_TYPE";
// The nodes were known but could not be added. The two other plug-in failures come earlier: the IP
// was not found in the design, or there are no node names yet.
const char OKARV_PLUGIN_ADD_NODES_FAILED_TEXT[] =
    "The Add Nodes with Plug-In command could not be completed because the nodes couldn't be added to the current design./OKARV_PLUGIN_ADD_NODES_FAILED";
// The plug-in's buses are handled as a whole, so member nodes picked one by one are left out and
// the user is asked to select the bus.
const char OKARV_PLUGIN_MEM_NODES_EXCLUSION_TEXT[] =
    "The selected member nodes of the bus added with Plug-In command are excluded from this operation.  Please select a bus node of this type only./OKARV_PLUGIN_MEM_NODES_EXCLUSION";
const char OKARV_PLUGIN_MISSING_HIERARCHY_TEXT[] =
    "The Add Nodes with Plug-In command could not be completed because the selected IP could not be found in the current design./OKARV_PLUGIN_MISSING_HIERARCHY";
// The remedy is in the wording: Analysis and Elaboration has to run before the command can work.
// Repeating the command without it leads back here.
const char OKARV_PLUGIN_MISSING_NODE_NAMES_TEXT[] =
    "The Add Nodes with Plug-In command could not be completed because you need to run an Analysis and Elaboration first./OKARV_PLUGIN_MISSING_NODE_NAMES";
// One of three questions about setting Post-Fit. This one is for the remaining partitions, the
// others are for the partition that holds the nodes and for the Top partition.
const char YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_TEXT[] =
    "Do you want to set the Netlist Type of all the other partitions to Post-Fit?/YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS";
// Three netlist types suit post-fitting nodes, and the wording lists them all.
// WKARV_POST_FITTING_INVALID_PARTITION_LIST repeats the list, so both need the same edit if it
// changes.
const char OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_TEXT[] =
    "Post-fitting nodes should be added to partitions with a netlist type of Post-Fit, Post-Fit (Strict), or Post-Fit (Import-based).  See the Messages window for more information./OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS";
const char YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_TEXT[] =
    "Do you want to set the Netlist Type of the corresponding partition to Post-Fit since you are adding post-fitting nodes? See the Messages window for more information./YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS";
// Worded exactly like IKARV_POST_FITTING_VALID_PARTITION_ITEM. The heading above it decides
// whether the node's partition still needs the change or already has it.
const char IKARV_POST_FITTING_INVALID_PARTITION_ITEM_TEXT[] =
    "Post-fitting node \"%1!s!\"/IKARV_POST_FITTING_INVALID_PARTITION_ITEM";
// Says what the user should set. IKARV_POST_FITTING_VALID_PARTITION_LIST is for afterwards and
// reports that the type has been set, and it is information, not a warning.
const char WKARV_POST_FITTING_INVALID_PARTITION_LIST_TEXT[] =
    "The netlist type of the partitions of the following nodes should be set to Post-Fit, Post-Fit (Strict), or Post-Fit (Import-based)./WKARV_POST_FITTING_INVALID_PARTITION_LIST";
const char YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_TEXT[] =
    "Do you want to set the Netlist Type of the Top partition to Post-Fit since you are adding post-fitting nodes? See the Messages window for more information./YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT";
// Reports that an attempt to change the type did not succeed, so it belongs after the question and
// not in its place.
const char OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_TEXT[] =
    "Could not set the Netlist Type of the corresponding partition to Post-Fit or Post-Fit (Import-based). See the Messages window for more information./OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED";
const char IKARV_POST_FITTING_VALID_PARTITION_ITEM_TEXT[] =
    "Post-fitting node \"%1!s!\"/IKARV_POST_FITTING_VALID_PARTITION_ITEM";
const char IKARV_POST_FITTING_VALID_PARTITION_LIST_TEXT[] =
    "The netlist type of the partitions of the following nodes have been set to Post-Fit or Post-Fit (Import-based)./IKARV_POST_FITTING_VALID_PARTITION_LIST";
// This text and the four after it repeat ordinary acquisition states for the power-up trigger.
// They have their own ids, so suppressing the ordinary message leaves the power-up one alone.
const char IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_TEXT[] =
    "Acquiring power-up post-trigger data/IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA";
const char IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_TEXT[] =
    "Acquiring power-up pre-trigger data/IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA";
const char IKARV_POWERUP_OFFLOADING_DATA_TEXT[] =
    "Offloading acquired power-up data/IKARV_POWERUP_OFFLOADING_DATA";
const char IKARV_POWERUP_WAITING_FOR_CLOCK_TEXT[] =
    "Power-up trigger waiting for clock/IKARV_POWERUP_WAITING_FOR_CLOCK";
const char IKARV_POWERUP_WAITING_FOR_TRIGGER_TEXT[] =
    "Waiting for power-up trigger/IKARV_POWERUP_WAITING_FOR_TRIGGER";
// Pre-synthesis nodes accept a single netlist type, Source File, where post-fitting nodes accept
// three. Otherwise this group of texts mirrors the post-fitting one.
const char OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_TEXT[] =
    "Pre-synthesis nodes should be added to partitions with a netlist type of Source File.  See the Messages window for more information./OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS";
// Asks about the partition that holds the nodes. The same question about the Top partition has a
// text and an id of its own.
const char YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_TEXT[] =
    "Do you want to set the netlist type of the corresponding partition to Source File since you are adding pre-synthesis nodes? See the Messages window for more information./YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS";
const char IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_TEXT[] =
    "Pre-synthesis node \"%1!s!\"/IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM";
const char WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_TEXT[] =
    "The netlist type of the partitions of the following nodes should be set to Source File./WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST";
const char YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT_TEXT[] =
    "Do you want to set the netlist type of the Top partition to Source File since you are adding pre-synthesis nodes? See the Messages window for more information./YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT";
const char IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM_TEXT[] =
    "Post-fitting node \"%1!s!\"/IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM";
const char OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED_TEXT[] =
    "Could not set the netlist type of the corresponding partition to Source File. See the Messages window for more information./OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED";
// Belongs under IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST. The wording is that of the invalid item,
// so the id is the only mark of the difference in the entry itself.
const char IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM_TEXT[] =
    "Pre-synthesis node \"%1!s!\"/IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM";
const char IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_TEXT[] =
    "The netlist type of the partitions of the following nodes have been set to Source File./IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST";
// The step after compiling: the design is there but the device does not hold it yet.
// IKARV_COMPILE_DESIGN and IKARV_RECOMPILE_DESIGN ask for the step before.
const char IKARV_PROGRAM_DEVICE_TEXT[] =
    "Program the device to continue/IKARV_PROGRAM_DEVICE";
const char IKARV_READY_TO_ACQUIRE_TEXT[] =
    "Ready to acquire/IKARV_READY_TO_ACQUIRE";
const char IKARV_RECOMPILE_DESIGN_TEXT[] =
    "Start Zentrel to continue/IKARV_RECOMPILE_DESIGN";
const char IKARV_REROUTE_DESIGN_TEXT[] =
    "Start Zentrel to Reroute the design/IKARV_REROUTE_DESIGN";
// A period of 0 counts as not set, as the wording asks for one greater than 0. Without a period a
// time cannot be turned into a place among the samples.
const char OKARV_SAMPLE_PERIOD_NOT_SET_TEXT[] =
    "Set a sample period greater than 0 in Time Units before inserting a time bar at a time./OKARV_SAMPLE_PERIOD_NOT_SET";
// Narrower than OKARV_CANNOT_SAVE: the target is the file that is open in the program, so only
// another file name helps, and the wording offers no other path.
const char OKARV_SAVE_TO_OPEN_FILE_TEXT[] =
    "Cannot save to the file that is currently open in the Morvane Corda software.  This file is not saved.  Please save as a different file name./OKARV_SAVE_TO_OPEN_FILE";
const char OKARV_LUMASCOPE_NOT_SUPPORTED_TEXT[] =
    "Lumascope is not supported for the currently selected device/OKARV_LUMASCOPE_NOT_SUPPORTED";
// The backward counterpart of YNKARV_END_OF_DOCUMENT_REACHED; the search would go on from the end.
const char YNKARV_START_OF_DOCUMENT_REACHED_TEXT[] =
    "Reached start of document. Do you want to continue searching from end of document?/YNKARV_START_OF_DOCUMENT_REACHED";
// States a dependency between two settings: the qualifier needs the state-based trigger flow, so
// the flow control has to be switched first.
const char OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE_TEXT[] =
    "The state-based storage qualifier is only available when using the state-based trigger flow control./OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE";
// A success told with the O kind and not as information. It is therefore built without a look at
// the suppression list and is not among the registered ids.
const char OKARV_SUCCESSFUL_EXPORT_TEXT[] =
    "Successfully exported data to file \"%1!s!\"/OKARV_SUCCESSFUL_EXPORT";
const char IKARV_TRIGGER_IN_MET_TEXT[] =
    "Trigger in conditions met/IKARV_TRIGGER_IN_MET";
const char IKARV_TRIGGER_LEVEL_TEXT[] =
    "Trigger level met/IKARV_TRIGGER_LEVEL";
// %1 is the instance. The case needs two things together: all its trigger levels are Advanced, and
// none of them uses the incrementally routed nodes. One level that connects the named object to
// the Result object is enough to settle it.
const char OKARV_UNUSED_POST_FITTING_TRIGGERS_TEXT[] =
    "One or more trigger input nodes for instance \"%1!s!\" are incrementally routed, and all Trigger Levels are set to Advanced. However, the incrementally routed trigger input nodes are not used in any of the Advanced Trigger levels. The Condition for Incrementally Routed Nodes object must be connected to the Result object in at least one Advanced Trigger level./OKARV_UNUSED_POST_FITTING_TRIGGERS";
// Warns of a cost before it asks: data from a Gleamfile of the earlier version needs the old file,
// hence the advice to make a copy first. The update must wait for the answer.
const char YNKARV_UPDATE_VERSION_TEXT[] =
    "Lumascope File contains an instance created in a previous version of the Morvane Corda software. You must update it to compile the current project with the LMQ File. If you need to acquire data from the Gleamfile generated in a previous version, make a copy of the file.  Do you want to update the file?/YNKARV_UPDATE_VERSION";
// Both limits are strings although they are numbers to the user. The caller formats them, so they
// can be shown in the radix the value is typed in.
const char OKARV_VALUE_OUT_OF_RANGE_TEXT[] =
    "Enter a value between %1!s! and %2!s!/OKARV_VALUE_OUT_OF_RANGE";
// %1 names the digits expected and %2 the form in which to type the value. Both are strings, so
// the compiler will not notice if they are swapped.
const char OKARV_VALUE_NOT_IN_RADIX_TEXT[] =
    "Value holds characters that are not digits of %1!s!; type it in %2!s!/OKARV_VALUE_NOT_IN_RADIX";
// Three waits with three remedies: no clock is seen, JTAG is not free, or the clock runs and the
// trigger condition has not come.
const char IKARV_WAITING_FOR_CLOCK_TEXT[] =
    "Waiting for clock/IKARV_WAITING_FOR_CLOCK";
const char IKARV_WAITING_FOR_JTAG_TEXT[] =
    "Waiting for JTAG/IKARV_WAITING_FOR_JTAG";
const char IKARV_WAITING_FOR_TRIGGER_TEXT[] =
    "Waiting for trigger/IKARV_WAITING_FOR_TRIGGER";
// %1 is the input's name, not its content, as the content is what is missing.
const char OKARV_ZERO_INPUT_TEXT[] =
    "Input \"%1!s!\" is empty/OKARV_ZERO_INPUT";
const char OKARV_ZERO_INSTANCES_TEXT[] =
    "File contains no instances/OKARV_ZERO_INSTANCES";

namespace {
// One row for each catalogued text, in the order of the constants above. The row's first string
// repeats the key at the end of its text, and the kind follows the key's leading letters: I, W, E,
// O, OC, YN or YNC. The rows are plain aggregates, so the values must stand in the order of
// KARV_MSG_ENTRY's fields.
const KARV_MSG_ENTRY g_catalogue[] = {
    {"IKARV_ACQUIRING_POST_TRIGGER_DATA", MSG_KIND_INFO, IKARV_ACQUIRING_POST_TRIGGER_DATA_ID, IKARV_ACQUIRING_POST_TRIGGER_DATA_TEXT, true},
    {"IKARV_ACQUIRING_PRE_TRIGGER_DATA", MSG_KIND_INFO, IKARV_ACQUIRING_PRE_TRIGGER_DATA_ID, IKARV_ACQUIRING_PRE_TRIGGER_DATA_TEXT, true},
    {"IKARV_ACQUISITION_IN_PROGRESS", MSG_KIND_INFO, IKARV_ACQUISITION_IN_PROGRESS_ID, IKARV_ACQUISITION_IN_PROGRESS_TEXT, true},
    {"OKARV_AUTO_RENAME_STRIPPED", MSG_KIND_O, OKARV_AUTO_RENAME_STRIPPED_ID, OKARV_AUTO_RENAME_STRIPPED_TEXT, false},
    {"OKARV_AUTO_RENAME_STRIPPED_ERR", MSG_KIND_O, OKARV_AUTO_RENAME_STRIPPED_ERR_ID, OKARV_AUTO_RENAME_STRIPPED_ERR_TEXT, true},
    {"OKARV_CANNOT_SAVE", MSG_KIND_O, OKARV_CANNOT_SAVE_ID, OKARV_CANNOT_SAVE_TEXT, true},
    {"OKARV_CANT_CLOSE_LMQ_FILE", MSG_KIND_O, OKARV_CANT_CLOSE_LMQ_FILE_ID, OKARV_CANT_CLOSE_LMQ_FILE_TEXT, true},
    {"OKARV_CANT_DELETE_INSTANCE", MSG_KIND_O, OKARV_CANT_DELETE_INSTANCE_ID, OKARV_CANT_DELETE_INSTANCE_TEXT, true},
    {"OKARV_CLK_CONFLICT", MSG_KIND_O, OKARV_CLK_CONFLICT_ID, OKARV_CLK_CONFLICT_TEXT, true},
    {"IKARV_COMPILE_DESIGN", MSG_KIND_INFO, IKARV_COMPILE_DESIGN_ID, IKARV_COMPILE_DESIGN_TEXT, true},
    {"OKARV_CONVERSION_OVER_BOUNDS", MSG_KIND_O, OKARV_CONVERSION_OVER_BOUNDS_ID, OKARV_CONVERSION_OVER_BOUNDS_TEXT, true},
    {"OKARV_DUPLICATE_NAME", MSG_KIND_O, OKARV_DUPLICATE_NAME_ID, OKARV_DUPLICATE_NAME_TEXT, true},
    {"YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE", MSG_KIND_YNC, YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_ID, YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_TEXT, true},
    {"YNKARV_END_OF_DOCUMENT_REACHED", MSG_KIND_YN, YNKARV_END_OF_DOCUMENT_REACHED_ID, YNKARV_END_OF_DOCUMENT_REACHED_TEXT, true},
    {"OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE", MSG_KIND_O, OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE_ID, OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE_TEXT, true},
    {"OKARV_ERROR_IN_ADVANCED_TRIGGER", MSG_KIND_O, OKARV_ERROR_IN_ADVANCED_TRIGGER_ID, OKARV_ERROR_IN_ADVANCED_TRIGGER_TEXT, false},
    {"OKARV_FAILED_EXPORT", MSG_KIND_O, OKARV_FAILED_EXPORT_ID, OKARV_FAILED_EXPORT_TEXT, true},
    {"OKARV_FILE_NOT_FOUND", MSG_KIND_O, OKARV_FILE_NOT_FOUND_ID, OKARV_FILE_NOT_FOUND_TEXT, false},
    {"OKARV_FIND_BUS_VALUE_NOT_FOUND", MSG_KIND_O, OKARV_FIND_BUS_VALUE_NOT_FOUND_ID, OKARV_FIND_BUS_VALUE_NOT_FOUND_TEXT, false},
    {"OKARV_FIND_BUS_VALUE_NO_BUS_DATA", MSG_KIND_O, OKARV_FIND_BUS_VALUE_NO_BUS_DATA_ID, OKARV_FIND_BUS_VALUE_NO_BUS_DATA_TEXT, true},
    {"OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED", MSG_KIND_O, OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID, OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_TEXT, false},
    {"IKARV_INVALID_JTAG_CONFIGURATION", MSG_KIND_INFO, IKARV_INVALID_JTAG_CONFIGURATION_ID, IKARV_INVALID_JTAG_CONFIGURATION_TEXT, true},
    {"OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS", MSG_KIND_O, OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID, OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_TEXT, true},
    {"IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM", MSG_KIND_INFO, IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_ID, IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_TEXT, true},
    {"WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST", MSG_KIND_WARNING, WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_ID, WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_TEXT, true},
    {"OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM", MSG_KIND_O, OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM_ID, OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM_TEXT, true},
    {"OKARV_INVALID_GLM_FILE_TO_EMBED", MSG_KIND_O, OKARV_INVALID_GLM_FILE_TO_EMBED_ID, OKARV_INVALID_GLM_FILE_TO_EMBED_TEXT, false},
    {"OKARV_INVALID_LMQ_FILE_STRUCTURE", MSG_KIND_O, OKARV_INVALID_LMQ_FILE_STRUCTURE_ID, OKARV_INVALID_LMQ_FILE_STRUCTURE_TEXT, false},
    {"IKARV_JTAG_COMMUNICATION_BUSY", MSG_KIND_INFO, IKARV_JTAG_COMMUNICATION_BUSY_ID, IKARV_JTAG_COMMUNICATION_BUSY_TEXT, true},
    {"IKARV_JTAG_COMMUNICATION_ERROR", MSG_KIND_INFO, IKARV_JTAG_COMMUNICATION_ERROR_ID, IKARV_JTAG_COMMUNICATION_ERROR_TEXT, true},
    {"EKARV_JTAG_ERR_HANDWARE_BUSY", MSG_KIND_ERROR, EKARV_JTAG_ERR_HANDWARE_BUSY_ID, EKARV_JTAG_ERR_HANDWARE_BUSY_TEXT, true},
    {"EKARV_JTAG_ERR_HANDWARE_CHANGED", MSG_KIND_ERROR, EKARV_JTAG_ERR_HANDWARE_CHANGED_ID, EKARV_JTAG_ERR_HANDWARE_CHANGED_TEXT, true},
    {"EKARV_JTAG_ERR_JTAG_ERROR", MSG_KIND_ERROR, EKARV_JTAG_ERR_JTAG_ERROR_ID, EKARV_JTAG_ERR_JTAG_ERROR_TEXT, true},
    {"EKARV_JTAG_ERR_NO_HARDWARE", MSG_KIND_ERROR, EKARV_JTAG_ERR_NO_HARDWARE_ID, EKARV_JTAG_ERR_NO_HARDWARE_TEXT, true},
    {"EKARV_JTAG_ERR_NO_PVN_NODE", MSG_KIND_ERROR, EKARV_JTAG_ERR_NO_PVN_NODE_ID, EKARV_JTAG_ERR_NO_PVN_NODE_TEXT, true},
    {"EKARV_JTAG_ERR_GLM_INCOMPATIBLE", MSG_KIND_ERROR, EKARV_JTAG_ERR_GLM_INCOMPATIBLE_ID, EKARV_JTAG_ERR_GLM_INCOMPATIBLE_TEXT, true},
    {"EKARV_JTAG_ERR_VERSION_DIFF", MSG_KIND_ERROR, EKARV_JTAG_ERR_VERSION_DIFF_ID, EKARV_JTAG_ERR_VERSION_DIFF_TEXT, true},
    {"EKARV_JTAG_ERR_VERSION_MISMATCH", MSG_KIND_ERROR, EKARV_JTAG_ERR_VERSION_MISMATCH_ID, EKARV_JTAG_ERR_VERSION_MISMATCH_TEXT, true},
    {"IKARV_JTAG_LOOKING_FOR_DEVICES", MSG_KIND_INFO, IKARV_JTAG_LOOKING_FOR_DEVICES_ID, IKARV_JTAG_LOOKING_FOR_DEVICES_TEXT, true},
    {"IKARV_JTAG_NO_DEVICES_DETECTED", MSG_KIND_INFO, IKARV_JTAG_NO_DEVICES_DETECTED_ID, IKARV_JTAG_NO_DEVICES_DETECTED_TEXT, true},
    {"IKARV_JTAG_NO_DEVICE_SELECTED", MSG_KIND_INFO, IKARV_JTAG_NO_DEVICE_SELECTED_ID, IKARV_JTAG_NO_DEVICE_SELECTED_TEXT, true},
    {"IKARV_JTAG_PROGRAMMING_DEVICE", MSG_KIND_INFO, IKARV_JTAG_PROGRAMMING_DEVICE_ID, IKARV_JTAG_PROGRAMMING_DEVICE_TEXT, true},
    {"IKARV_JTAG_READY", MSG_KIND_INFO, IKARV_JTAG_READY_ID, IKARV_JTAG_READY_TEXT, true},
    {"IKARV_JTAG_RUNNING", MSG_KIND_INFO, IKARV_JTAG_RUNNING_ID, IKARV_JTAG_RUNNING_TEXT, true},
    {"IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND", MSG_KIND_INFO, IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND_ID, IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND_TEXT, true},
    {"OKARV_LIMIT_PASSED", MSG_KIND_O, OKARV_LIMIT_PASSED_ID, OKARV_LIMIT_PASSED_TEXT, true},
    {"OKARV_LIST_NOT_WRITTEN", MSG_KIND_O, OKARV_LIST_NOT_WRITTEN_ID, OKARV_LIST_NOT_WRITTEN_TEXT, true},
    {"OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM", MSG_KIND_O, OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM_ID, OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM_TEXT, true},
    {"OKARV_NEWER_VERSION", MSG_KIND_O, OKARV_NEWER_VERSION_ID, OKARV_NEWER_VERSION_TEXT, true},
    {"OKARV_NOTHING_TO_DELETE", MSG_KIND_O, OKARV_NOTHING_TO_DELETE_ID, OKARV_NOTHING_TO_DELETE_TEXT, true},
    {"IKARV_NOT_RUNNING", MSG_KIND_INFO, IKARV_NOT_RUNNING_ID, IKARV_NOT_RUNNING_TEXT, true},
    {"OKARV_NO_BUS_NODE_ALLOWED", MSG_KIND_O, OKARV_NO_BUS_NODE_ALLOWED_ID, OKARV_NO_BUS_NODE_ALLOWED_TEXT, true},
    {"OKARV_OBJECTS_NESTED_TOO_DEEP", MSG_KIND_O, OKARV_OBJECTS_NESTED_TOO_DEEP_ID, OKARV_OBJECTS_NESTED_TOO_DEEP_TEXT, false},
    {"IKARV_NO_INSTANCES", MSG_KIND_INFO, IKARV_NO_INSTANCES_ID, IKARV_NO_INSTANCES_TEXT, true},
    {"OKARV_NO_MNEMONIC_NAME", MSG_KIND_O, OKARV_NO_MNEMONIC_NAME_ID, OKARV_NO_MNEMONIC_NAME_TEXT, true},
    {"OKARV_NO_NAME", MSG_KIND_O, OKARV_NO_NAME_ID, OKARV_NO_NAME_TEXT, true},
    {"IKARV_NO_NODES", MSG_KIND_INFO, IKARV_NO_NODES_ID, IKARV_NO_NODES_TEXT, true},
    {"YNKARV_NO_UNDO_SUPPORT", MSG_KIND_YN, YNKARV_NO_UNDO_SUPPORT_ID, YNKARV_NO_UNDO_SUPPORT_TEXT, true},
    {"OKARV_NO_VALUE", MSG_KIND_O, OKARV_NO_VALUE_ID, OKARV_NO_VALUE_TEXT, true},
    {"IKARV_OFFLOADING_DATA", MSG_KIND_INFO, IKARV_OFFLOADING_DATA_ID, IKARV_OFFLOADING_DATA_TEXT, true},
    {"OKARV_OLD_INCREMENTAL_ROUTE_USED", MSG_KIND_O, OKARV_OLD_INCREMENTAL_ROUTE_USED_ID, OKARV_OLD_INCREMENTAL_ROUTE_USED_TEXT, true},
    {"WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS", MSG_KIND_WARNING, WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_ID, WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_TEXT, false},
    {"OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM", MSG_KIND_O, OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_ID, OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_TEXT, true},
    {"OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION", MSG_KIND_OC, OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_ID, OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_TEXT, true},
    {"OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE", MSG_KIND_O, OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE_ID, OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE_TEXT, true},
    {"OKARV_ON_NODE_ADD_TRIGGER_LOCK", MSG_KIND_O, OKARV_ON_NODE_ADD_TRIGGER_LOCK_ID, OKARV_ON_NODE_ADD_TRIGGER_LOCK_TEXT, true},
    {"OCKARV_OVERWRITE_OR_NOT", MSG_KIND_OC, OCKARV_OVERWRITE_OR_NOT_ID, OCKARV_OVERWRITE_OR_NOT_TEXT, false},
    {"IKARV_PARAMETER_BITSTREAM", MSG_KIND_INFO, IKARV_PARAMETER_BITSTREAM_ID, IKARV_PARAMETER_BITSTREAM_TEXT, true},
    {"IKARV_PARAMETER_BITWISE_OPERATOR_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_BITWISE_OPERATOR_TYPE_ID, IKARV_PARAMETER_BITWISE_OPERATOR_TYPE_TEXT, true},
    {"IKARV_PARAMETER_BIT_ORDER", MSG_KIND_INFO, IKARV_PARAMETER_BIT_ORDER_ID, IKARV_PARAMETER_BIT_ORDER_TEXT, true},
    {"IKARV_PARAMETER_BIT_VALUE", MSG_KIND_INFO, IKARV_PARAMETER_BIT_VALUE_ID, IKARV_PARAMETER_BIT_VALUE_TEXT, true},
    {"IKARV_PARAMETER_BUS_DISPLAY_FORMAT", MSG_KIND_INFO, IKARV_PARAMETER_BUS_DISPLAY_FORMAT_ID, IKARV_PARAMETER_BUS_DISPLAY_FORMAT_TEXT, true},
    {"IKARV_PARAMETER_BUS_NAME", MSG_KIND_INFO, IKARV_PARAMETER_BUS_NAME_ID, IKARV_PARAMETER_BUS_NAME_TEXT, true},
    {"IKARV_PARAMETER_BUS_VALUE", MSG_KIND_INFO, IKARV_PARAMETER_BUS_VALUE_ID, IKARV_PARAMETER_BUS_VALUE_TEXT, true},
    {"IKARV_PARAMETER_COMPARISON_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_COMPARISON_TYPE_ID, IKARV_PARAMETER_COMPARISON_TYPE_TEXT, true},
    {"IKARV_PARAMETER_COUNTER_HOLD", MSG_KIND_INFO, IKARV_PARAMETER_COUNTER_HOLD_ID, IKARV_PARAMETER_COUNTER_HOLD_TEXT, true},
    {"IKARV_PARAMETER_COUNTER_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_COUNTER_TYPE_ID, IKARV_PARAMETER_COUNTER_TYPE_TEXT, true},
    {"IKARV_PARAMETER_COUNTER_VALUE", MSG_KIND_INFO, IKARV_PARAMETER_COUNTER_VALUE_ID, IKARV_PARAMETER_COUNTER_VALUE_TEXT, true},
    {"IKARV_PARAMETER_COUNTER_WIDTH", MSG_KIND_INFO, IKARV_PARAMETER_COUNTER_WIDTH_ID, IKARV_PARAMETER_COUNTER_WIDTH_TEXT, true},
    {"IKARV_PARAMETER_DATA_DELAY", MSG_KIND_INFO, IKARV_PARAMETER_DATA_DELAY_ID, IKARV_PARAMETER_DATA_DELAY_TEXT, true},
    {"IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE_ID, IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE_TEXT, true},
    {"IKARV_PARAMETER_MODULE_NAME", MSG_KIND_INFO, IKARV_PARAMETER_MODULE_NAME_ID, IKARV_PARAMETER_MODULE_NAME_TEXT, true},
    {"IKARV_PARAMETER_PATTERN", MSG_KIND_INFO, IKARV_PARAMETER_PATTERN_ID, IKARV_PARAMETER_PATTERN_TEXT, true},
    {"IKARV_PARAMETER_PIPELINE", MSG_KIND_INFO, IKARV_PARAMETER_PIPELINE_ID, IKARV_PARAMETER_PIPELINE_TEXT, true},
    {"IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE_ID, IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE_TEXT, true},
    {"IKARV_PARAMETER_SHIFT_DIRECTION", MSG_KIND_INFO, IKARV_PARAMETER_SHIFT_DIRECTION_ID, IKARV_PARAMETER_SHIFT_DIRECTION_TEXT, true},
    {"IKARV_PARAMETER_SHIFT_DISTANCE", MSG_KIND_INFO, IKARV_PARAMETER_SHIFT_DISTANCE_ID, IKARV_PARAMETER_SHIFT_DISTANCE_TEXT, true},
    {"IKARV_PARAMETER_SHIFT_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_SHIFT_TYPE_ID, IKARV_PARAMETER_SHIFT_TYPE_TEXT, true},
    {"IKARV_PARAMETER_SIGNED_COMPARISON_TYPE", MSG_KIND_INFO, IKARV_PARAMETER_SIGNED_COMPARISON_TYPE_ID, IKARV_PARAMETER_SIGNED_COMPARISON_TYPE_TEXT, true},
    {"OKARV_PLUGIN_ADD_NODES_FAILED", MSG_KIND_O, OKARV_PLUGIN_ADD_NODES_FAILED_ID, OKARV_PLUGIN_ADD_NODES_FAILED_TEXT, false},
    {"OKARV_PLUGIN_MEM_NODES_EXCLUSION", MSG_KIND_O, OKARV_PLUGIN_MEM_NODES_EXCLUSION_ID, OKARV_PLUGIN_MEM_NODES_EXCLUSION_TEXT, false},
    {"OKARV_PLUGIN_MISSING_HIERARCHY", MSG_KIND_O, OKARV_PLUGIN_MISSING_HIERARCHY_ID, OKARV_PLUGIN_MISSING_HIERARCHY_TEXT, true},
    {"OKARV_PLUGIN_MISSING_NODE_NAMES", MSG_KIND_O, OKARV_PLUGIN_MISSING_NODE_NAMES_ID, OKARV_PLUGIN_MISSING_NODE_NAMES_TEXT, true},
    {"YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS", MSG_KIND_YN, YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_ID, YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_TEXT, true},
    {"OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS", MSG_KIND_O, OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID, OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_TEXT, true},
    {"YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS", MSG_KIND_YN, YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID, YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_TEXT, true},
    {"IKARV_POST_FITTING_INVALID_PARTITION_ITEM", MSG_KIND_INFO, IKARV_POST_FITTING_INVALID_PARTITION_ITEM_ID, IKARV_POST_FITTING_INVALID_PARTITION_ITEM_TEXT, true},
    {"WKARV_POST_FITTING_INVALID_PARTITION_LIST", MSG_KIND_WARNING, WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID, WKARV_POST_FITTING_INVALID_PARTITION_LIST_TEXT, true},
    {"YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT", MSG_KIND_YN, YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_ID, YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_TEXT, true},
    {"OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED", MSG_KIND_O, OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_ID, OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_TEXT, true},
    {"IKARV_POST_FITTING_VALID_PARTITION_ITEM", MSG_KIND_INFO, IKARV_POST_FITTING_VALID_PARTITION_ITEM_ID, IKARV_POST_FITTING_VALID_PARTITION_ITEM_TEXT, true},
    {"IKARV_POST_FITTING_VALID_PARTITION_LIST", MSG_KIND_INFO, IKARV_POST_FITTING_VALID_PARTITION_LIST_ID, IKARV_POST_FITTING_VALID_PARTITION_LIST_TEXT, true},
    {"IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA", MSG_KIND_INFO, IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_ID, IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_TEXT, true},
    {"IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA", MSG_KIND_INFO, IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_ID, IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_TEXT, true},
    {"IKARV_POWERUP_OFFLOADING_DATA", MSG_KIND_INFO, IKARV_POWERUP_OFFLOADING_DATA_ID, IKARV_POWERUP_OFFLOADING_DATA_TEXT, true},
    {"IKARV_POWERUP_WAITING_FOR_CLOCK", MSG_KIND_INFO, IKARV_POWERUP_WAITING_FOR_CLOCK_ID, IKARV_POWERUP_WAITING_FOR_CLOCK_TEXT, true},
    {"IKARV_POWERUP_WAITING_FOR_TRIGGER", MSG_KIND_INFO, IKARV_POWERUP_WAITING_FOR_TRIGGER_ID, IKARV_POWERUP_WAITING_FOR_TRIGGER_TEXT, true},
    {"OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS", MSG_KIND_O, OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID, OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_TEXT, true},
    {"YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS", MSG_KIND_YN, YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID, YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_TEXT, true},
    {"IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM", MSG_KIND_INFO, IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_ID, IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_TEXT, true},
    {"WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST", MSG_KIND_WARNING, WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_ID, WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_TEXT, true},
    {"YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT", MSG_KIND_YN, YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT_ID, YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT_TEXT, true},
    {"IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM", MSG_KIND_INFO, IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM_ID, IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM_TEXT, true},
    {"OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED", MSG_KIND_O, OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED_ID, OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED_TEXT, true},
    {"IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM", MSG_KIND_INFO, IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM_ID, IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM_TEXT, true},
    {"IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST", MSG_KIND_INFO, IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_ID, IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_TEXT, true},
    {"IKARV_PROGRAM_DEVICE", MSG_KIND_INFO, IKARV_PROGRAM_DEVICE_ID, IKARV_PROGRAM_DEVICE_TEXT, true},
    {"IKARV_READY_TO_ACQUIRE", MSG_KIND_INFO, IKARV_READY_TO_ACQUIRE_ID, IKARV_READY_TO_ACQUIRE_TEXT, true},
    {"IKARV_RECOMPILE_DESIGN", MSG_KIND_INFO, IKARV_RECOMPILE_DESIGN_ID, IKARV_RECOMPILE_DESIGN_TEXT, true},
    {"IKARV_REROUTE_DESIGN", MSG_KIND_INFO, IKARV_REROUTE_DESIGN_ID, IKARV_REROUTE_DESIGN_TEXT, true},
    {"OKARV_SAMPLE_PERIOD_NOT_SET", MSG_KIND_O, OKARV_SAMPLE_PERIOD_NOT_SET_ID, OKARV_SAMPLE_PERIOD_NOT_SET_TEXT, false},
    {"OKARV_SAVE_TO_OPEN_FILE", MSG_KIND_O, OKARV_SAVE_TO_OPEN_FILE_ID, OKARV_SAVE_TO_OPEN_FILE_TEXT, true},
    {"OKARV_LUMASCOPE_NOT_SUPPORTED", MSG_KIND_O, OKARV_LUMASCOPE_NOT_SUPPORTED_ID, OKARV_LUMASCOPE_NOT_SUPPORTED_TEXT, true},
    {"YNKARV_START_OF_DOCUMENT_REACHED", MSG_KIND_YN, YNKARV_START_OF_DOCUMENT_REACHED_ID, YNKARV_START_OF_DOCUMENT_REACHED_TEXT, true},
    {"OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE", MSG_KIND_O, OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE_ID, OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE_TEXT, true},
    {"OKARV_SUCCESSFUL_EXPORT", MSG_KIND_O, OKARV_SUCCESSFUL_EXPORT_ID, OKARV_SUCCESSFUL_EXPORT_TEXT, true},
    {"IKARV_TRIGGER_IN_MET", MSG_KIND_INFO, IKARV_TRIGGER_IN_MET_ID, IKARV_TRIGGER_IN_MET_TEXT, true},
    {"IKARV_TRIGGER_LEVEL", MSG_KIND_INFO, IKARV_TRIGGER_LEVEL_ID, IKARV_TRIGGER_LEVEL_TEXT, true},
    {"OKARV_UNUSED_POST_FITTING_TRIGGERS", MSG_KIND_O, OKARV_UNUSED_POST_FITTING_TRIGGERS_ID, OKARV_UNUSED_POST_FITTING_TRIGGERS_TEXT, false},
    {"YNKARV_UPDATE_VERSION", MSG_KIND_YN, YNKARV_UPDATE_VERSION_ID, YNKARV_UPDATE_VERSION_TEXT, true},
    {"OKARV_VALUE_OUT_OF_RANGE", MSG_KIND_O, OKARV_VALUE_OUT_OF_RANGE_ID, OKARV_VALUE_OUT_OF_RANGE_TEXT, false},
    {"OKARV_VALUE_NOT_IN_RADIX", MSG_KIND_O, OKARV_VALUE_NOT_IN_RADIX_ID, OKARV_VALUE_NOT_IN_RADIX_TEXT, false},
    {"IKARV_WAITING_FOR_CLOCK", MSG_KIND_INFO, IKARV_WAITING_FOR_CLOCK_ID, IKARV_WAITING_FOR_CLOCK_TEXT, true},
    {"IKARV_WAITING_FOR_JTAG", MSG_KIND_INFO, IKARV_WAITING_FOR_JTAG_ID, IKARV_WAITING_FOR_JTAG_TEXT, true},
    {"IKARV_WAITING_FOR_TRIGGER", MSG_KIND_INFO, IKARV_WAITING_FOR_TRIGGER_ID, IKARV_WAITING_FOR_TRIGGER_TEXT, true},
    {"OKARV_ZERO_INPUT", MSG_KIND_O, OKARV_ZERO_INPUT_ID, OKARV_ZERO_INPUT_TEXT, true},
    {"OKARV_ZERO_INSTANCES", MSG_KIND_O, OKARV_ZERO_INSTANCES_ID, OKARV_ZERO_INSTANCES_TEXT, false},
};

// Every posted id of the library, registered when the library is loaded.
const MSG_ID_REGISTRAR_ENTRY g_posted_ids[] = {
    {IKARV_ACQUIRING_POST_TRIGGER_DATA_ID, MSG_POST_TYPE_INFO},
    {IKARV_ACQUIRING_PRE_TRIGGER_DATA_ID, MSG_POST_TYPE_INFO},
    {IKARV_ACQUISITION_IN_PROGRESS_ID, MSG_POST_TYPE_INFO},
    {IKARV_COMPILE_DESIGN_ID, MSG_POST_TYPE_INFO},
    {IKARV_INVALID_JTAG_CONFIGURATION_ID, MSG_POST_TYPE_INFO},
    {IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_ID, MSG_POST_TYPE_INFO},
    {WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_ID, MSG_POST_TYPE_WARNING},
    {IKARV_JTAG_COMMUNICATION_BUSY_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_COMMUNICATION_ERROR_ID, MSG_POST_TYPE_INFO},
    {EKARV_JTAG_ERR_HANDWARE_BUSY_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_HANDWARE_CHANGED_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_JTAG_ERROR_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_NO_HARDWARE_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_NO_PVN_NODE_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_GLM_INCOMPATIBLE_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_VERSION_DIFF_ID, MSG_POST_TYPE_ERROR},
    {EKARV_JTAG_ERR_VERSION_MISMATCH_ID, MSG_POST_TYPE_ERROR},
    {IKARV_JTAG_LOOKING_FOR_DEVICES_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_NO_DEVICES_DETECTED_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_NO_DEVICE_SELECTED_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_PROGRAMMING_DEVICE_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_READY_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_RUNNING_ID, MSG_POST_TYPE_INFO},
    {IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND_ID, MSG_POST_TYPE_INFO},
    {IKARV_NOT_RUNNING_ID, MSG_POST_TYPE_INFO},
    {IKARV_NO_INSTANCES_ID, MSG_POST_TYPE_INFO},
    {IKARV_NO_NODES_ID, MSG_POST_TYPE_INFO},
    {IKARV_OFFLOADING_DATA_ID, MSG_POST_TYPE_INFO},
    {WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_ID, MSG_POST_TYPE_WARNING},
    {IKARV_PARAMETER_BITSTREAM_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_BITWISE_OPERATOR_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_BIT_ORDER_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_BIT_VALUE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_BUS_DISPLAY_FORMAT_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_BUS_NAME_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_BUS_VALUE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_COMPARISON_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_COUNTER_HOLD_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_COUNTER_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_COUNTER_VALUE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_COUNTER_WIDTH_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_DATA_DELAY_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_MODULE_NAME_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_PATTERN_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_PIPELINE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_SHIFT_DIRECTION_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_SHIFT_DISTANCE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_SHIFT_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_PARAMETER_SIGNED_COMPARISON_TYPE_ID, MSG_POST_TYPE_INFO},
    {IKARV_POST_FITTING_INVALID_PARTITION_ITEM_ID, MSG_POST_TYPE_INFO},
    {WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID, MSG_POST_TYPE_WARNING},
    {IKARV_POST_FITTING_VALID_PARTITION_ITEM_ID, MSG_POST_TYPE_INFO},
    {IKARV_POST_FITTING_VALID_PARTITION_LIST_ID, MSG_POST_TYPE_INFO},
    {IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_ID, MSG_POST_TYPE_INFO},
    {IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_ID, MSG_POST_TYPE_INFO},
    {IKARV_POWERUP_OFFLOADING_DATA_ID, MSG_POST_TYPE_INFO},
    {IKARV_POWERUP_WAITING_FOR_CLOCK_ID, MSG_POST_TYPE_INFO},
    {IKARV_POWERUP_WAITING_FOR_TRIGGER_ID, MSG_POST_TYPE_INFO},
    {IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_ID, MSG_POST_TYPE_INFO},
    {WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_ID, MSG_POST_TYPE_WARNING},
    {IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM_ID, MSG_POST_TYPE_INFO},
    {IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM_ID, MSG_POST_TYPE_INFO},
    {IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_ID, MSG_POST_TYPE_INFO},
    {IKARV_PROGRAM_DEVICE_ID, MSG_POST_TYPE_INFO},
    {IKARV_READY_TO_ACQUIRE_ID, MSG_POST_TYPE_INFO},
    {IKARV_RECOMPILE_DESIGN_ID, MSG_POST_TYPE_INFO},
    {IKARV_REROUTE_DESIGN_ID, MSG_POST_TYPE_INFO},
    {IKARV_TRIGGER_IN_MET_ID, MSG_POST_TYPE_INFO},
    {IKARV_TRIGGER_LEVEL_ID, MSG_POST_TYPE_INFO},
    {IKARV_WAITING_FOR_CLOCK_ID, MSG_POST_TYPE_INFO},
    {IKARV_WAITING_FOR_JTAG_ID, MSG_POST_TYPE_INFO},
    {IKARV_WAITING_FOR_TRIGGER_ID, MSG_POST_TYPE_INFO},
};

// Constructed while the library loads, which registers the ids before any factory here is called
// by normal code. It stands after g_posted_ids, as its count needs the finished array. The table
// holds the information, warning and error ids; notices and questions are not in it, so a new
// message of those three kinds needs a line there besides its catalogue row.
const MSG_ID_REGISTRAR g_registrar(g_posted_ids, static_cast<int>(sizeof g_posted_ids / sizeof g_posted_ids[0]));
}

// Gives read access to the whole table. The pointer leads to a static array that lives as long as
// the library is loaded, so the caller must not free it.
const KARV_MSG_ENTRY* karv_msg_catalogue(int* count)
{
    // The count is optional, and a caller may pass null. It is worked out from the array's size,
    // so an added row is counted without further changes; the array has no end mark, and a reader
    // without the count cannot tell where it stops.
    if (count)
        *count = static_cast<int>(sizeof g_catalogue / sizeof g_catalogue[0]);
    return g_catalogue;
}

// The information factories share this form. The declared type is MSG_I, but for a suppressed id
// the object is a MSG_I_NULL that carries the id and no text.
MSG_I* new_IKARV_ACQUIRING_POST_TRIGGER_DATA()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_ACQUIRING_POST_TRIGGER_DATA_TEXT, IKARV_ACQUIRING_POST_TRIGGER_DATA_ID);
}

MSG_I* new_IKARV_ACQUIRING_PRE_TRIGGER_DATA()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_ACQUIRING_PRE_TRIGGER_DATA_TEXT, IKARV_ACQUIRING_PRE_TRIGGER_DATA_ID);
}

MSG_I* new_IKARV_ACQUISITION_IN_PROGRESS()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_ACQUISITION_IN_PROGRESS_TEXT, IKARV_ACQUISITION_IN_PROGRESS_ID);
}

// The O messages skip the suppression check: the user gets the refusal even if the id were on the
// suppression list.
MSG_O* new_OKARV_AUTO_RENAME_STRIPPED_ERR()
{
    return make_msg<MSG_O>(OKARV_AUTO_RENAME_STRIPPED_ERR_TEXT, OKARV_AUTO_RENAME_STRIPPED_ERR_ID);
}

// Passes an empty reason on, which with_reason answers with the unchanged text. Both forms thus
// share one body and cannot drift apart.
MSG_O* new_OKARV_CANNOT_SAVE()
{
    return new_OKARV_CANNOT_SAVE(std::string());
}

MSG_O* new_OKARV_CANNOT_SAVE(const std::string& reason)
{
    // The string from with_reason is a temporary that lives until the end of this statement. Its
    // c_str() is therefore valid throughout make_msg, but a pointer to it must not be kept beyond
    // that.
    return make_msg<MSG_O>(with_reason(OKARV_CANNOT_SAVE_TEXT, reason).c_str(), OKARV_CANNOT_SAVE_ID);
}

MSG_O* new_OKARV_CANT_CLOSE_LMQ_FILE()
{
    return make_msg<MSG_O>(OKARV_CANT_CLOSE_LMQ_FILE_TEXT, OKARV_CANT_CLOSE_LMQ_FILE_ID);
}

MSG_O* new_OKARV_CANT_DELETE_INSTANCE()
{
    return make_msg<MSG_O>(OKARV_CANT_DELETE_INSTANCE_TEXT, OKARV_CANT_DELETE_INSTANCE_ID);
}

// The name goes into the quotes the text already has, so the caller passes it bare.
MSG_O* new_OKARV_CLK_CONFLICT(const std::string& signal)
{
    return make_msg<MSG_O>(OKARV_CLK_CONFLICT_TEXT, OKARV_CLK_CONFLICT_ID, signal);
}

MSG_I* new_IKARV_COMPILE_DESIGN()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_COMPILE_DESIGN_TEXT, IKARV_COMPILE_DESIGN_ID);
}

// The argument is the width the value has to fit in. It reaches the text's d place as an int;
// passing a string here would not match the text.
MSG_O* new_OKARV_CONVERSION_OVER_BOUNDS(int bits)
{
    return make_msg<MSG_O>(OKARV_CONVERSION_OVER_BOUNDS_TEXT, OKARV_CONVERSION_OVER_BOUNDS_ID, bits);
}

MSG_O* new_OKARV_DUPLICATE_NAME()
{
    return make_msg<MSG_O>(OKARV_DUPLICATE_NAME_TEXT, OKARV_DUPLICATE_NAME_ID);
}

// Returns the YNC type, so the caller has to deal with a third answer besides yes and no.
MSG_YNC* new_YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE(const std::string& file)
{
    return make_msg<MSG_YNC>(YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_TEXT, YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE_ID, file);
}

MSG_YN* new_YNKARV_END_OF_DOCUMENT_REACHED()
{
    return make_msg<MSG_YN>(YNKARV_END_OF_DOCUMENT_REACHED_TEXT, YNKARV_END_OF_DOCUMENT_REACHED_ID);
}

// The form for a caller that has no system error at hand; the wording then names both possible
// causes by itself.
MSG_O* new_OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE()
{
    return new_OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE(std::string());
}

MSG_O* new_OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE(const std::string& reason)
{
    return make_msg<MSG_O>(with_reason(OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE_TEXT, reason).c_str(), OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE_ID);
}

// The reason is an argument, never part of the format: a file's own text stays as it is.
// The file is named as every message names one.
MSG_O* new_OKARV_FILE_NOT_FOUND(const std::string& name, const std::string& reason)
{
    // Only the place "%2!s!" is put into the text, and the reason fills it as the second argument.
    // With a reason, the text reads "Cannot find Lumascope File %1!s!", a line break, then "%2!s!"
    // and the key. An empty reason adds no such place, and the second argument then has nowhere to
    // appear.
    return make_msg<MSG_O>(with_reason(OKARV_FILE_NOT_FOUND_TEXT, reason.empty() ? reason : "%2!s!").c_str(),
                           OKARV_FILE_NOT_FOUND_ID, fio_quoted_file(name), reason);
}

// Built like the missing file above: the name is %1 after quoting, the reason %2 on its own line.
// A reason taken from the file's content may hold percent signs, and as an argument it is not read
// as part of the format.
MSG_O* new_OKARV_INVALID_LMQ_FILE_STRUCTURE(const std::string& name, const std::string& reason)
{
    return make_msg<MSG_O>(
        with_reason(OKARV_INVALID_LMQ_FILE_STRUCTURE_TEXT, reason.empty() ? reason : "%2!s!").c_str(),
        OKARV_INVALID_LMQ_FILE_STRUCTURE_ID, fio_quoted_file(name), reason);
}

// Says the log holds no data. When there was data and writing it went wrong,
// new_OKARV_EXPORT_NOT_WRITTEN is the one to use.
MSG_O* new_OKARV_FAILED_EXPORT()
{
    return new_OKARV_FAILED_EXPORT(std::string());
}

MSG_O* new_OKARV_EXPORT_NOT_WRITTEN(const std::string& reason)
{
    // Outside the catalogue; the id is the failed export's, the event the user may look up.
    const char text[] = "Cannot export data -- the export failed/OKARV_EXPORT_NOT_WRITTEN";
    // Two texts lead to this id, so the id alone does not tell an empty log from a failed write;
    // the key at the end of the text does.
    return make_msg<MSG_O>(with_reason(text, reason).c_str(), OKARV_FAILED_EXPORT_ID);
}

// Keeps the wording about the empty log and puts the reason below it, so the reason should explain
// that and not some other failure.
MSG_O* new_OKARV_FAILED_EXPORT(const std::string& reason)
{
    return make_msg<MSG_O>(with_reason(OKARV_FAILED_EXPORT_TEXT, reason).c_str(), OKARV_FAILED_EXPORT_ID);
}

MSG_O* new_OKARV_FIND_BUS_VALUE_NO_BUS_DATA()
{
    return make_msg<MSG_O>(OKARV_FIND_BUS_VALUE_NO_BUS_DATA_TEXT, OKARV_FIND_BUS_VALUE_NO_BUS_DATA_ID);
}

MSG_I* new_IKARV_INVALID_JTAG_CONFIGURATION()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_INVALID_JTAG_CONFIGURATION_TEXT, IKARV_INVALID_JTAG_CONFIGURATION_ID);
}

MSG_O* new_OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS()
{
    return make_msg<MSG_O>(OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_TEXT, OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID);
}

// Makes one entry for one node. Heading and entries have separate ids, so a user who suppressed
// one of the two still gets the other.
MSG_I* new_IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM(const std::string& node)
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_TEXT, IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM_ID, node);
}

// The warning factories use the same helper as the information ones, with MSG_W_NULL as the null
// variant. A suppressed heading does not suppress the entries under it.
MSG_W* new_WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST()
{
    return make_suppressible_msg<MSG_W, MSG_W_NULL>(WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_TEXT, WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_ID);
}

MSG_O* new_OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM(const std::string& node)
{
    return make_msg<MSG_O>(OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM_TEXT, OKARV_INVALID_LUMASCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM_ID, node);
}

MSG_I* new_IKARV_JTAG_COMMUNICATION_BUSY()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_COMMUNICATION_BUSY_TEXT, IKARV_JTAG_COMMUNICATION_BUSY_ID);
}

MSG_I* new_IKARV_JTAG_COMMUNICATION_ERROR()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_COMMUNICATION_ERROR_TEXT, IKARV_JTAG_COMMUNICATION_ERROR_ID);
}

// Errors go straight to make_msg. They have registered ids like information and warnings, but no
// null variant is ever returned for them here.
MSG_E* new_EKARV_JTAG_ERR_HANDWARE_BUSY()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_HANDWARE_BUSY_TEXT, EKARV_JTAG_ERR_HANDWARE_BUSY_ID);
}

MSG_E* new_EKARV_JTAG_ERR_HANDWARE_CHANGED()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_HANDWARE_CHANGED_TEXT, EKARV_JTAG_ERR_HANDWARE_CHANGED_ID);
}

MSG_E* new_EKARV_JTAG_ERR_JTAG_ERROR()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_JTAG_ERROR_TEXT, EKARV_JTAG_ERR_JTAG_ERROR_ID);
}

MSG_E* new_EKARV_JTAG_ERR_NO_HARDWARE()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_NO_HARDWARE_TEXT, EKARV_JTAG_ERR_NO_HARDWARE_ID);
}

// Takes no argument, so the message does not say which instance was looked for.
MSG_E* new_EKARV_JTAG_ERR_NO_PVN_NODE()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_NO_PVN_NODE_TEXT, EKARV_JTAG_ERR_NO_PVN_NODE_ID);
}

MSG_E* new_EKARV_JTAG_ERR_GLM_INCOMPATIBLE()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_GLM_INCOMPATIBLE_TEXT, EKARV_JTAG_ERR_GLM_INCOMPATIBLE_ID);
}

MSG_E* new_EKARV_JTAG_ERR_VERSION_DIFF()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_VERSION_DIFF_TEXT, EKARV_JTAG_ERR_VERSION_DIFF_ID);
}

MSG_E* new_EKARV_JTAG_ERR_VERSION_MISMATCH()
{
    return make_msg<MSG_E>(EKARV_JTAG_ERR_VERSION_MISMATCH_TEXT, EKARV_JTAG_ERR_VERSION_MISMATCH_ID);
}

MSG_I* new_IKARV_JTAG_LOOKING_FOR_DEVICES()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_LOOKING_FOR_DEVICES_TEXT, IKARV_JTAG_LOOKING_FOR_DEVICES_ID);
}

MSG_I* new_IKARV_JTAG_NO_DEVICES_DETECTED()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_NO_DEVICES_DETECTED_TEXT, IKARV_JTAG_NO_DEVICES_DETECTED_ID);
}

MSG_I* new_IKARV_JTAG_NO_DEVICE_SELECTED()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_NO_DEVICE_SELECTED_TEXT, IKARV_JTAG_NO_DEVICE_SELECTED_ID);
}

MSG_I* new_IKARV_JTAG_PROGRAMMING_DEVICE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_PROGRAMMING_DEVICE_TEXT, IKARV_JTAG_PROGRAMMING_DEVICE_ID);
}

// One of the JTAG status messages. Code that compares such a message by its text should allow for
// the null variant, which was never given a text.
MSG_I* new_IKARV_JTAG_READY()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_READY_TEXT, IKARV_JTAG_READY_ID);
}

MSG_I* new_IKARV_JTAG_RUNNING()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_RUNNING_TEXT, IKARV_JTAG_RUNNING_ID);
}

MSG_I* new_IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND_TEXT, IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND_ID);
}

// The number in this message is fixed in its text. Where the limit is known at run time,
// new_OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM shows the real one.
MSG_O* new_OKARV_LIMIT_PASSED()
{
    return make_msg<MSG_O>(OKARV_LIMIT_PASSED_TEXT, OKARV_LIMIT_PASSED_ID);
}

MSG_O* new_OKARV_LIST_NOT_WRITTEN()
{
    return new_OKARV_LIST_NOT_WRITTEN(std::string());
}

// A reason of several lines stays together between the wording and the key, as it is inserted in
// one piece.
MSG_O* new_OKARV_LIST_NOT_WRITTEN(const std::string& reason)
{
    return make_msg<MSG_O>(with_reason(OKARV_LIST_NOT_WRITTEN_TEXT, reason).c_str(), OKARV_LIST_NOT_WRITTEN_ID);
}

MSG_O* new_OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM()
{
    return make_msg<MSG_O>(OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM_TEXT, OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM_ID);
}

// Carries no file name or version number, so a caller that handles several files has to make clear
// in some other way which one is meant.
MSG_O* new_OKARV_NEWER_VERSION()
{
    return make_msg<MSG_O>(OKARV_NEWER_VERSION_TEXT, OKARV_NEWER_VERSION_ID);
}

MSG_O* new_OKARV_NOTHING_TO_DELETE()
{
    return make_msg<MSG_O>(OKARV_NOTHING_TO_DELETE_TEXT, OKARV_NOTHING_TO_DELETE_ID);
}

MSG_I* new_IKARV_NOT_RUNNING()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_NOT_RUNNING_TEXT, IKARV_NOT_RUNNING_ID);
}

MSG_O* new_OKARV_NO_BUS_NODE_ALLOWED()
{
    return make_msg<MSG_O>(OKARV_NO_BUS_NODE_ALLOWED_TEXT, OKARV_NO_BUS_NODE_ALLOWED_ID);
}

MSG_I* new_IKARV_NO_INSTANCES()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_NO_INSTANCES_TEXT, IKARV_NO_INSTANCES_ID);
}

MSG_O* new_OKARV_NO_MNEMONIC_NAME()
{
    return make_msg<MSG_O>(OKARV_NO_MNEMONIC_NAME_TEXT, OKARV_NO_MNEMONIC_NAME_ID);
}

MSG_O* new_OKARV_NO_NAME()
{
    return make_msg<MSG_O>(OKARV_NO_NAME_TEXT, OKARV_NO_NAME_ID);
}

MSG_I* new_IKARV_NO_NODES()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_NO_NODES_TEXT, IKARV_NO_NODES_ID);
}

// The plain question. The form below falls back to it, so the wording is kept in one place.
MSG_YN* new_YNKARV_NO_UNDO_SUPPORT()
{
    return make_msg<MSG_YN>(YNKARV_NO_UNDO_SUPPORT_TEXT, YNKARV_NO_UNDO_SUPPORT_ID);
}

// Adds a further line below the question, for something else the user should know before agreeing.
MSG_YN* new_YNKARV_NO_UNDO_SUPPORT(const std::string& also)
{
    // Without this test an empty string would still bring in the %1 place, and the question would
    // end with an empty line.
    if (also.empty()) {
        return new_YNKARV_NO_UNDO_SUPPORT();
    }
    // The text has no places of its own, so the added line becomes %1. It goes in as an argument
    // and not as part of the format, which leaves percent signs in it as they are.
    return make_msg<MSG_YN>(with_reason(YNKARV_NO_UNDO_SUPPORT_TEXT, "%1!s!").c_str(), YNKARV_NO_UNDO_SUPPORT_ID,
                            also.c_str());
}

MSG_O* new_OKARV_NO_VALUE()
{
    return make_msg<MSG_O>(OKARV_NO_VALUE_TEXT, OKARV_NO_VALUE_ID);
}

MSG_I* new_IKARV_OFFLOADING_DATA()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_OFFLOADING_DATA_TEXT, IKARV_OFFLOADING_DATA_ID);
}

// The short notice for the user. It refers to system messages that name the instance, signal set
// and trigger, and these have to be posted separately.
MSG_O* new_OKARV_OLD_INCREMENTAL_ROUTE_USED()
{
    return make_msg<MSG_O>(OKARV_OLD_INCREMENTAL_ROUTE_USED_TEXT, OKARV_OLD_INCREMENTAL_ROUTE_USED_ID);
}

// The number is the limit itself, not the count the user tried to reach.
MSG_O* new_OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM(int maximum)
{
    return make_msg<MSG_O>(OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_TEXT, OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_ID, maximum);
}

// Returns the OC type: the user can go ahead or stop, and the nodes may be added only after the
// first of these.
MSG_OC* new_OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION()
{
    return make_msg<MSG_OC>(OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_TEXT, OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_ID);
}

MSG_O* new_OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE()
{
    return make_msg<MSG_O>(OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE_TEXT, OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE_ID);
}

MSG_O* new_OKARV_ON_NODE_ADD_TRIGGER_LOCK()
{
    return make_msg<MSG_O>(OKARV_ON_NODE_ADD_TRIGGER_LOCK_TEXT, OKARV_ON_NODE_ADD_TRIGGER_LOCK_ID);
}

// The first of the parameter explanations. They take no arguments, so one object says the same
// whatever object or value the user is looking at.
MSG_I* new_IKARV_PARAMETER_BITSTREAM()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BITSTREAM_TEXT, IKARV_PARAMETER_BITSTREAM_ID);
}

MSG_I* new_IKARV_PARAMETER_BITWISE_OPERATOR_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BITWISE_OPERATOR_TYPE_TEXT, IKARV_PARAMETER_BITWISE_OPERATOR_TYPE_ID);
}

MSG_I* new_IKARV_PARAMETER_BIT_ORDER()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BIT_ORDER_TEXT, IKARV_PARAMETER_BIT_ORDER_ID);
}

MSG_I* new_IKARV_PARAMETER_BIT_VALUE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BIT_VALUE_TEXT, IKARV_PARAMETER_BIT_VALUE_ID);
}

MSG_I* new_IKARV_PARAMETER_BUS_DISPLAY_FORMAT()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BUS_DISPLAY_FORMAT_TEXT, IKARV_PARAMETER_BUS_DISPLAY_FORMAT_ID);
}

MSG_I* new_IKARV_PARAMETER_BUS_NAME()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BUS_NAME_TEXT, IKARV_PARAMETER_BUS_NAME_ID);
}

MSG_I* new_IKARV_PARAMETER_BUS_VALUE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_BUS_VALUE_TEXT, IKARV_PARAMETER_BUS_VALUE_ID);
}

MSG_I* new_IKARV_PARAMETER_COMPARISON_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_COMPARISON_TYPE_TEXT, IKARV_PARAMETER_COMPARISON_TYPE_ID);
}

MSG_I* new_IKARV_PARAMETER_COUNTER_HOLD()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_COUNTER_HOLD_TEXT, IKARV_PARAMETER_COUNTER_HOLD_ID);
}

MSG_I* new_IKARV_PARAMETER_COUNTER_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_COUNTER_TYPE_TEXT, IKARV_PARAMETER_COUNTER_TYPE_ID);
}

MSG_I* new_IKARV_PARAMETER_COUNTER_VALUE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_COUNTER_VALUE_TEXT, IKARV_PARAMETER_COUNTER_VALUE_ID);
}

// Explains the greatest count the user may choose, in spite of WIDTH in the name; the count itself
// is explained by new_IKARV_PARAMETER_COUNTER_VALUE.
MSG_I* new_IKARV_PARAMETER_COUNTER_WIDTH()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_COUNTER_WIDTH_TEXT, IKARV_PARAMETER_COUNTER_WIDTH_ID);
}

MSG_I* new_IKARV_PARAMETER_DATA_DELAY()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_DATA_DELAY_TEXT, IKARV_PARAMETER_DATA_DELAY_ID);
}

MSG_I* new_IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE_TEXT, IKARV_PARAMETER_LOGICAL_OPERATOR_TYPE_ID);
}

MSG_I* new_IKARV_PARAMETER_MODULE_NAME()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_MODULE_NAME_TEXT, IKARV_PARAMETER_MODULE_NAME_ID);
}

MSG_I* new_IKARV_PARAMETER_PATTERN()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_PATTERN_TEXT, IKARV_PARAMETER_PATTERN_ID);
}

MSG_I* new_IKARV_PARAMETER_PIPELINE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_PIPELINE_TEXT, IKARV_PARAMETER_PIPELINE_ID);
}

MSG_I* new_IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE_TEXT, IKARV_PARAMETER_REDUCTION_OPERATOR_TYPE_ID);
}

MSG_I* new_IKARV_PARAMETER_SHIFT_DIRECTION()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_SHIFT_DIRECTION_TEXT, IKARV_PARAMETER_SHIFT_DIRECTION_ID);
}

MSG_I* new_IKARV_PARAMETER_SHIFT_DISTANCE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_SHIFT_DISTANCE_TEXT, IKARV_PARAMETER_SHIFT_DISTANCE_ID);
}

MSG_I* new_IKARV_PARAMETER_SHIFT_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_SHIFT_TYPE_TEXT, IKARV_PARAMETER_SHIFT_TYPE_ID);
}

MSG_I* new_IKARV_PARAMETER_SIGNED_COMPARISON_TYPE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PARAMETER_SIGNED_COMPARISON_TYPE_TEXT, IKARV_PARAMETER_SIGNED_COMPARISON_TYPE_ID);
}

// For a failure at the last step of the command, when the nodes are known. The two factories below
// cover a missing IP and missing node names.
MSG_O* new_OKARV_PLUGIN_ADD_NODES_FAILED()
{
    return make_msg<MSG_O>(OKARV_PLUGIN_ADD_NODES_FAILED_TEXT, OKARV_PLUGIN_ADD_NODES_FAILED_ID);
}

MSG_O* new_OKARV_PLUGIN_MISSING_HIERARCHY()
{
    return make_msg<MSG_O>(OKARV_PLUGIN_MISSING_HIERARCHY_TEXT, OKARV_PLUGIN_MISSING_HIERARCHY_ID);
}

MSG_O* new_OKARV_PLUGIN_MISSING_NODE_NAMES()
{
    return make_msg<MSG_O>(OKARV_PLUGIN_MISSING_NODE_NAMES_TEXT, OKARV_PLUGIN_MISSING_NODE_NAMES_ID);
}

// Asks about the other partitions only. The caller has to put the question about the nodes' own
// partition separately.
MSG_YN* new_YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS()
{
    return make_msg<MSG_YN>(YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_TEXT, YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_ID);
}

MSG_O* new_OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS()
{
    return make_msg<MSG_O>(OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_TEXT, OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID);
}

MSG_YN* new_YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS()
{
    return make_msg<MSG_YN>(YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_TEXT, YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID);
}

// Use it under the warning heading made by the next factory. The valid item has the same wording,
// and mixing the two up shows only in the id.
MSG_I* new_IKARV_POST_FITTING_INVALID_PARTITION_ITEM(const std::string& node)
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POST_FITTING_INVALID_PARTITION_ITEM_TEXT, IKARV_POST_FITTING_INVALID_PARTITION_ITEM_ID, node);
}

MSG_W* new_WKARV_POST_FITTING_INVALID_PARTITION_LIST()
{
    return make_suppressible_msg<MSG_W, MSG_W_NULL>(WKARV_POST_FITTING_INVALID_PARTITION_LIST_TEXT, WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID);
}

MSG_YN* new_YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT()
{
    return make_msg<MSG_YN>(YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_TEXT, YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_ID);
}

MSG_O* new_OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED()
{
    return make_msg<MSG_O>(OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_TEXT, OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_ID);
}

// The entry for a node whose partition has been changed, to go under
// new_IKARV_POST_FITTING_VALID_PARTITION_LIST.
MSG_I* new_IKARV_POST_FITTING_VALID_PARTITION_ITEM(const std::string& node)
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POST_FITTING_VALID_PARTITION_ITEM_TEXT, IKARV_POST_FITTING_VALID_PARTITION_ITEM_ID, node);
}

// An information heading and not a warning, since the change it reports has been made. It must not
// be posted if setting the type failed; new_OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED is for
// that.
MSG_I* new_IKARV_POST_FITTING_VALID_PARTITION_LIST()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POST_FITTING_VALID_PARTITION_LIST_TEXT, IKARV_POST_FITTING_VALID_PARTITION_LIST_ID);
}

// The power-up twin of new_IKARV_ACQUIRING_POST_TRIGGER_DATA. The caller picks by the trigger that
// is running, as neither function looks at any state.
MSG_I* new_IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_TEXT, IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_ID);
}

MSG_I* new_IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_TEXT, IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_ID);
}

MSG_I* new_IKARV_POWERUP_OFFLOADING_DATA()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POWERUP_OFFLOADING_DATA_TEXT, IKARV_POWERUP_OFFLOADING_DATA_ID);
}

MSG_I* new_IKARV_POWERUP_WAITING_FOR_CLOCK()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POWERUP_WAITING_FOR_CLOCK_TEXT, IKARV_POWERUP_WAITING_FOR_CLOCK_ID);
}

MSG_I* new_IKARV_POWERUP_WAITING_FOR_TRIGGER()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_POWERUP_WAITING_FOR_TRIGGER_TEXT, IKARV_POWERUP_WAITING_FOR_TRIGGER_ID);
}

MSG_O* new_OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS()
{
    return make_msg<MSG_O>(OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_TEXT, OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID);
}

MSG_YN* new_YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS()
{
    return make_msg<MSG_YN>(YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_TEXT, YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID);
}

// The item for a pre-synthesis node whose partition has the wrong type; the node name goes inside
// the quotes of the text.
MSG_I* new_IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM(const std::string& node)
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_TEXT, IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM_ID, node);
}

// The heading asks for Source File, the one type that suits these nodes. Its entries come from the
// factory above.
MSG_W* new_WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST()
{
    return make_suppressible_msg<MSG_W, MSG_W_NULL>(WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_TEXT, WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST_ID);
}

MSG_YN* new_YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT()
{
    return make_msg<MSG_YN>(YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT_TEXT, YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT_ID);
}

MSG_I* new_IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM(const std::string& node)
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM_TEXT, IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM_ID, node);
}

MSG_O* new_OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED()
{
    return make_msg<MSG_O>(OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED_TEXT, OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED_ID);
}

MSG_I* new_IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM(const std::string& node)
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM_TEXT, IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM_ID, node);
}

// Reports a change already made, so it comes after the question was answered and the type was set.
MSG_I* new_IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_TEXT, IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_ID);
}

MSG_I* new_IKARV_PROGRAM_DEVICE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_PROGRAM_DEVICE_TEXT, IKARV_PROGRAM_DEVICE_ID);
}

MSG_I* new_IKARV_READY_TO_ACQUIRE()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_READY_TO_ACQUIRE_TEXT, IKARV_READY_TO_ACQUIRE_ID);
}

MSG_I* new_IKARV_RECOMPILE_DESIGN()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_RECOMPILE_DESIGN_TEXT, IKARV_RECOMPILE_DESIGN_ID);
}

MSG_I* new_IKARV_REROUTE_DESIGN()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_REROUTE_DESIGN_TEXT, IKARV_REROUTE_DESIGN_ID);
}

MSG_O* new_OKARV_SAVE_TO_OPEN_FILE()
{
    return make_msg<MSG_O>(OKARV_SAVE_TO_OPEN_FILE_TEXT, OKARV_SAVE_TO_OPEN_FILE_ID);
}

// Speaks of the currently selected device without naming it, so the message goes stale once the
// user selects another.
MSG_O* new_OKARV_LUMASCOPE_NOT_SUPPORTED()
{
    return make_msg<MSG_O>(OKARV_LUMASCOPE_NOT_SUPPORTED_TEXT, OKARV_LUMASCOPE_NOT_SUPPORTED_ID);
}

MSG_YN* new_YNKARV_START_OF_DOCUMENT_REACHED()
{
    return make_msg<MSG_YN>(YNKARV_START_OF_DOCUMENT_REACHED_TEXT, YNKARV_START_OF_DOCUMENT_REACHED_ID);
}

MSG_O* new_OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE()
{
    return make_msg<MSG_O>(OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE_TEXT, OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE_ID);
}

// For the file "a.csv" the text reads: Successfully exported data to file "a.csv". The quotes are
// in the text, so the name is passed without any, unlike the names that go through
// fio_quoted_file.
MSG_O* new_OKARV_SUCCESSFUL_EXPORT(const std::string& file)
{
    return make_msg<MSG_O>(OKARV_SUCCESSFUL_EXPORT_TEXT, OKARV_SUCCESSFUL_EXPORT_ID, file);
}

// A success with a remark, for an export that worked but about which the user should know
// something more.
MSG_O* new_OKARV_SUCCESSFUL_EXPORT(const std::string& file, const std::string& note)
{
    // The helper made for failure reasons serves for the note as well: the note gets a line of its
    // own before the key, and the file still fills %1 above it. An empty note gives the same
    // message as the form without one.
    return make_msg<MSG_O>(with_reason(OKARV_SUCCESSFUL_EXPORT_TEXT, note).c_str(), OKARV_SUCCESSFUL_EXPORT_ID, file);
}

MSG_I* new_IKARV_TRIGGER_IN_MET()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_TRIGGER_IN_MET_TEXT, IKARV_TRIGGER_IN_MET_ID);
}

MSG_I* new_IKARV_TRIGGER_LEVEL()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_TRIGGER_LEVEL_TEXT, IKARV_TRIGGER_LEVEL_ID);
}

// The answer decides whether the file is changed, so the caller must hold back the update until it
// has it.
MSG_YN* new_YNKARV_UPDATE_VERSION()
{
    return make_msg<MSG_YN>(YNKARV_UPDATE_VERSION_TEXT, YNKARV_UPDATE_VERSION_ID);
}

MSG_I* new_IKARV_WAITING_FOR_CLOCK()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_WAITING_FOR_CLOCK_TEXT, IKARV_WAITING_FOR_CLOCK_ID);
}

MSG_I* new_IKARV_WAITING_FOR_JTAG()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_WAITING_FOR_JTAG_TEXT, IKARV_WAITING_FOR_JTAG_ID);
}

// The ordinary wait for a trigger. The wait for a power-up trigger has its own factory and id.
MSG_I* new_IKARV_WAITING_FOR_TRIGGER()
{
    return make_suppressible_msg<MSG_I, MSG_I_NULL>(IKARV_WAITING_FOR_TRIGGER_TEXT, IKARV_WAITING_FOR_TRIGGER_ID);
}

// The caller supplies the name the user knows the input by, as the message gives no other hint
// where to look.
MSG_O* new_OKARV_ZERO_INPUT(const std::string& input)
{
    return make_msg<MSG_O>(OKARV_ZERO_INPUT_TEXT, OKARV_ZERO_INPUT_ID, input);
}
