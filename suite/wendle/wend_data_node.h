#pragma once

#include "wend_data_node_trigger.h"
#include "wend_data_node_types.h"
#include "wend_data_plugin.h"

#include <string>

// One stored row of a node list: a tapped signal, or a group whose members follow it at a
// greater depth. The row's place in the tree comes from its depth and the rows around it.
struct WEND_DATA_NODE
{
    std::string name;
    bool has_alias = false;
    std::string alias;
    bool has_debug_port = false;
    std::string debug_port_name;
    int signal_type = WEND_STYPE_NONE;
    int capture_type = WEND_CTYPE_DATA_AND_TRIGGER;
    int tap_mode = WEND_TAP_PRE_SYNTHESIS;
    int depth = 0;
    bool group = false;
    int group_display_type = WEND_GTYPE_HEX; // groups only
    std::string mnemonics_table; // groups only: the mnemonic table the group is shown through
    bool lsb_to_msb = false;
    int link_type = 0;
    bool storage_enabled = true;
    bool transition_enabled = false; // trigger rows only
    bool inverted = false;
    bool expanded = true;
    bool data_tab_only = false;
    // Trigger conditions and comparisons per level (trigger rows only): [0] of the trigger,
    // [1] of its power-up trigger, which shows the same rows.
    WEND_DATA_NODE_CONDITIONS conditions[2];
    WEND_DATA_PLUGIN plugin; // plug-in groups only
    // Rows a plug-in made: setup rows of a trigger, data rows of a signal set.
    bool plugin_setup = false;
    bool plugin_data = false;
    // The last validity check's verdict: saved, but no edit of the document.
    bool invalid = false;
    // View state: neither saved nor undone.
    bool selected = false;

    // Equal in everything the document keeps.
    bool same_content(const WEND_DATA_NODE& o) const
    {
        return name == o.name && has_alias == o.has_alias && alias == o.alias && has_debug_port == o.has_debug_port &&
               debug_port_name == o.debug_port_name && signal_type == o.signal_type &&
               capture_type == o.capture_type && tap_mode == o.tap_mode && depth == o.depth && group == o.group &&
               group_display_type == o.group_display_type && mnemonics_table == o.mnemonics_table && lsb_to_msb == o.lsb_to_msb &&
               link_type == o.link_type && storage_enabled == o.storage_enabled &&
               transition_enabled == o.transition_enabled && inverted == o.inverted && expanded == o.expanded &&
               data_tab_only == o.data_tab_only && conditions[0] == o.conditions[0] &&
               conditions[1] == o.conditions[1] && plugin.same_content(o.plugin) &&
               plugin_setup == o.plugin_setup && plugin_data == o.plugin_data;
    }
};
