#pragma once

// Element and attribute names of the ".lmq" session file, shared by its reader and writer.
namespace wend_file_format {

// Version of the file's syntax, stored on the root element. Version 1 kept each log as
// base64 text inside its element; from version 2 a log's data is a binary chunk after the XML.
constexpr int FORMAT_VERSION = 2;
constexpr int FIRST_CHUNK_FORMAT = 2;
// Most advanced-trigger objects on one path below a level's Result (the trigger
// compiler reads no deeper expression).
constexpr int MAX_OBJECT_NESTING = 256;
// Deepest nesting of stored tree objects that a file may hold: the level's root, its
// Result and the objects below it.
constexpr int MAX_TREE_DEPTH = MAX_OBJECT_NESTING + 2;

constexpr const char* ROOT = "lumascope_session";
constexpr const char* GLOBAL = "global";
constexpr const char* POSITION = "position";
constexpr const char* MNEMONICS = "mnemonics";
constexpr const char* TABLE = "table";
constexpr const char* ENTRY = "entry";
constexpr const char* INSTANCE = "instance";
constexpr const char* SIGNAL_SET = "signal_set";
constexpr const char* TRIGGER = "trigger";
// The trigger that runs at power-up; present only while it is switched on.
constexpr const char* POWER_UP_TRIGGER = "power_up_trigger";
constexpr const char* LEVEL = "level";
constexpr const char* STORAGE_QUALIFIER = "storage_qualifier";
constexpr const char* STATE_MACHINE = "state_machine";
constexpr const char* OBJECT = "object";
constexpr const char* ATTRIBUTE = "attribute";
constexpr const char* LOG = "log";
// Flags and counters of a state-based flow.
constexpr const char* FLAG = "flag";
constexpr const char* COUNTER = "counter";
// Trigger-in and trigger-out settings of a trigger; present only when not as new.
constexpr const char* TRIGGER_IN = "trigger_in";
constexpr const char* TRIGGER_OUT = "trigger_out";
// The root's closing tag: the XML part of the file ends with its first occurrence.
constexpr const char* ROOT_END = "</lumascope_session>";
// One row of a node list, in display order; its depth places it in the tree.
constexpr const char* NODE = "node";
// Conditions of a trigger row per level, for the trigger (kind 0) and its power-up trigger
// (kind 1), as lists of numbers; comparisons and plug-in symbols as child elements.
constexpr const char* CONDITION_KINDS[2] = {"conditions", "power_up_conditions"};
constexpr const char* SQ_CONDITION_KINDS[2] = {"sq_conditions", "power_up_sq_conditions"};
constexpr const char* COMPARISON = "comparison";
constexpr const char* SYMBOL = "symbol";
// The plug-in table of a plug-in group, with its user and internal options.
constexpr const char* PLUGIN = "plugin";
constexpr const char* USER_OPTION = "user_option";
constexpr const char* INTERNAL_OPTION = "internal_option";
// A programming file embedded in the session; its bytes are a binary chunk.
constexpr const char* EMBEDDED_GLM = "glm_file";
// The node a log's signal was captured for, in signal order; written only while the rows
// no longer list the log's signals (a log without them reads the signal set's leaves).
constexpr const char* LOG_SIGNAL = "signal";
// A log's static plug-in table (entries as in fmt::ENTRY), under the group's key.
constexpr const char* STATIC_TABLE = "static_table";

// A text that XML cannot carry as it is (control characters, bytes that are not UTF-8)
// is stored base64-encoded under the attribute name with this suffix.
constexpr const char* BASE64_SUFFIX = ".b64";

} // namespace wend_file_format
