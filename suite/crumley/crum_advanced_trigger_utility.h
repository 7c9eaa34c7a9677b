// What is done with finished advanced-trigger trees: the latency of a tree, the delays
// that line the levels' outputs up, and the Verilog text of a level.
#pragma once

#include <string>

#include "crum_advanced_trigger_nodes.h"

class CRUM_ADVANCED_TRIGGER_UTILITY {
public:
    // Cycles from the tree's inputs to its output: the largest sum of the nodes' pipeline
    // latencies on one path (the root's own included).
    static int get_tree_pipeline_latency(const CRUM_ADVANCED_TRIGGER_BASE* root);

    // delays[i] = the largest pipeline latency among the non-null roots[0..n-1] minus that of
    // roots[i]; 0 for a null root.
    static void set_coordinated_latency_delay(CRUM_ADVANCED_TRIGGER_OUTPUT* const* roots, int* delays, int n);

    // Writes <folder>/<module>.v: a Verilog module of that name with the tree's design nodes
    // as input ports (and the acquisition clock), one output "trigger_out", the root's
    // pipeline latency as the parameter PIPELINE_LATENCY and one statement per tree node.
    // A node name becomes an escaped identifier; one that Verilog cannot spell (blanks,
    // control or non-ASCII characters) or that the module uses itself gets a made-up port
    // with the name in a comment.
    // The text is always plain: no key is built in here, so `encrypt` only changes the header
    // comment, which says so. power_up and storage_qualifier change nothing.
    // False, with the reason in get_last_error, when the module name is no plain Verilog
    // identifier (so it can never leave the folder), the folder is missing, the tree holds a
    // node with no Verilog form, or the file cannot be written; an old file of the name is
    // then left as it was.
    static bool create_advanced_trigger_hdl(const char* module, const CRUM_ADVANCED_TRIGGER_OUTPUT* root, bool power_up,
                                            bool encrypt, bool storage_qualifier, const char* folder);

    // Why the last create_advanced_trigger_hdl of this thread failed; empty after a success.
    static const std::string& get_last_error();
};
