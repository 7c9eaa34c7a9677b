#pragma once

#include <string>
#include <vector>

// The checker of the state-based trigger flow language. It reads the whole flow text (the
// text the flow object stores: "state" blocks, LF line ends) against the names the trigger
// defines and reports the first error with its 1-based line.
//
// Grammar (EBNF; tokens are separated by white space or stand by themselves):
//
//   flow      = block { block } ;
//   block     = "state" [ NAME ] ":" body ;        (* "state" in any letter case *)
//   body      = simple ";" | if_chain | "begin" { simple ";" } [ block_chain ] "end" ;
//   if_chain  = "if" "(" cond ")" action
//               { "else" "if" "(" cond ")" action } [ "else" action ] ;
//   block_chain = "if" "(" cond ")" block_branch
//               { "else" "if" "(" cond ")" block_branch } [ "else" block_branch ] ;
//   block_branch = action { simple ";" } ;           (* runs up to "else" or "end" *)
//   action    = simple ";" | "begin" { simple ";" } "end" ;
//   simple    = "goto" STATE | "trigger" | "segment_trigger" | "start_store" | "stop_store"
//             | ( "increment" | "decrement" | "reset" ) COUNTER | ( "set" | "clear" ) FLAG ;
//   cond      = and_cond { "||" and_cond } ;
//   and_cond  = unary { "&&" unary } ;
//   unary     = "!" unary | "(" cond ")" | CONDITION | FLAG | COUNTER compare NUMBER ;
//   compare   = "<" | "<=" | "==" | "!=" | ">=" | ">" ;
//   NAME      = letter or "_", then letters, digits or "_" ;  NUMBER = decimal digits ;
//
// "!" binds tightest, then "&&", then "||". Keywords other than "state" and all names are
// case-sensitive. A header without a name is the state's default name "ST<n>". STATE,
// CONDITION, FLAG and COUNTER are names of that kind: the header names, the trigger-level
// names, the flag and the counter names. One statement group (the body outside an if chain,
// or one branch with the statements that follow it in a block) holds at most one goto, one of start_store / stop_store, one trigger and
// one segment_trigger. Conditions and parentheses nest at most MAX_NESTING deep.
//
// Messages ("%s" a name or token, "%u" a number):
//   "The flow has no state"
//   "Text before the first state"                 (the split into states would drop it)
//   "Missing \":\" after the state name"
//   "Invalid state name \"%s\""
//   "Duplicate state name \"%s\""
//   "Unexpected character \"%s\""
//   "Unknown name \"%s\""
//   "\"%s\" is not a state" / "... a flag" / "... a counter"
//   "\"%s\" cannot be compared"                   (a flag or condition stands bare)
//   "Missing comparison after counter \"%s\""
//   "Missing number after \"%s\""
//   "Value %s is beyond counter \"%s\" (at most %u)"
//   "Initial value %u is beyond counter \"%s\" (at most %u)"    (line 1)
//   "Missing \";\" after \"%s\""
//   "Missing \"(\" after \"if\""
//   "Missing \")\""
//   "Unexpected \")\""
//   "Missing \"end\""
//   "\"end\" without \"begin\""
//   "\"else\" without \"if\""
//   "Expected a statement, found \"%s\""
//   "Expected a condition, found \"%s\""
//   "Expected a state, found \"%s\""
//   "More than one \"%s\" in one branch"          (goto, trigger, segment_trigger)
//   "More than one start_store or stop_store in one branch"
//   "Conditions nested too deeply"
// "the end of the text" stands for a missing token.
struct WEND_STATE_FLOW_COUNTER
{
    std::string name;
    int width = 1;
    unsigned initial_value = 0;
};

struct WEND_STATE_FLOW_NAMES
{
    std::vector<std::string> conditions;
    std::vector<std::string> flags;
    std::vector<WEND_STATE_FLOW_COUNTER> counters;
};

namespace wend_state_flow {
constexpr int MAX_NESTING = 64;
}

// True when the flow is valid; otherwise message and line (1-based, within the text) of the
// first error.
bool wend_check_state_flow(const std::string& text, const WEND_STATE_FLOW_NAMES& names, std::string* message,
                           int* line);
