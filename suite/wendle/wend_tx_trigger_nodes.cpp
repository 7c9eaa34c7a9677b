// The trigger's rows and how the signal set follows them: a leaf whose data bit is on
// stands in the signal set under the same name (rows copied on the Data tab aside).
#include "wend_tx_trigger.h"

#include "wend_data_node_types.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"

#include <functional>
#include <unordered_set>

namespace {
bool captures_data(const WEND_DATA_NODE& node)
{
    return (node.capture_type & WEND_CTYPE_DATA) != 0;
}
} // namespace

WEND_TX_SIGNAL_SET* WEND_TX_TRIGGER::signal_set() const
{
    return m_instance->get_signal_set();
}

WEND_TX_SIGNAL_NODES* WEND_TX_TRIGGER::get_other_list() const
{
    return signal_set();
}

bool WEND_TX_TRIGGER::insert_node(const char* name, int signal_type, int tap_mode, bool allow_duplicate)
{
    if (name == nullptr || *name == '\0' || !wend_is_tap_mode(tap_mode))
        return false;
    if (!allow_duplicate && has_leaf(name))
        return false;
    WEND_TX_SIGNAL_SET* set = signal_set();
    if (get_node_count() >= WEND_DATA_NODE_LIST::MAX_NODES ||
        (set && set->get_node_count() >= WEND_DATA_NODE_LIST::MAX_NODES))
        return false;
    WEND_DATA_NODE node;
    node.name = name;
    node.signal_type = signal_type;
    node.tap_mode = tap_mode;
    append_row(node);
    if (set)
        set->append_row(node);
    return true;
}

bool WEND_TX_TRIGGER::is_node_transition_enabled(int row) const
{
    return valid(row) && row_at(row).transition_enabled;
}

bool WEND_TX_TRIGGER::set_node_transition_enabled(int row, bool enabled)
{
    return change_row(row, [enabled](WEND_DATA_NODE& n) {
        n.transition_enabled = enabled;
        return true;
    });
}

namespace {
// Walks the signal set's rows, telling for each leaf whether it shows its trigger wire on its
// own account or only as a plug-in bus's member (a Data-tab-only row there; copied rows
// elsewhere show nothing).
template <typename VISIT>
void for_each_row_shown(const std::vector<WEND_DATA_NODE>& rows, VISIT visit)
{
    int plugin_depth = -1;  // depth of the plug-in bus the rows are in, -1 outside one
    for (const WEND_DATA_NODE& node : rows) {
        if (plugin_depth >= 0 && node.depth <= plugin_depth)
            plugin_depth = -1;
        // A plug-in bus shown in another format keeps its record, and its members their wires.
        if (plugin_depth < 0 && node.group && (node.group_display_type == WEND_GTYPE_PLUGIN || node.plugin.has_table()))
            plugin_depth = node.depth;
        const bool mirror = !node.group && !node.data_tab_only;
        const bool by_plugin = !mirror && !node.group && (plugin_depth >= 0 || node.plugin_data);
        visit(node, mirror, by_plugin);
    }
}
} // namespace

void WEND_TX_TRIGGER::sync_upon_capture_type_change()
{
    WEND_TX_SIGNAL_SET* set = signal_set();
    if (set == nullptr)
        return;
    m_capture_type_changed = false;
    std::unordered_set<std::string> wanted;
    std::unordered_set<std::string> unwanted;
    for (const WEND_DATA_NODE& node : m_rows->rows())
        if (!node.group)
            (captures_data(node) ? wanted : unwanted).insert(node.name);
    std::vector<WEND_DATA_NODE> rows;
    std::unordered_set<std::string> shown;
    for_each_row_shown(set->get_node_list()->rows(), [&](const WEND_DATA_NODE& node, bool mirror, bool by_plugin) {
        if (mirror && unwanted.count(node.name) != 0 && wanted.count(node.name) == 0)
            return;
        // A plug-in bus's member already shows its wire: no loose copy of it is added.
        if (mirror || by_plugin)
            shown.insert(node.name);
        rows.push_back(node);
    });
    // The new ones come at the end, at the top level.
    for (const WEND_DATA_NODE& node : m_rows->rows()) {
        if (node.group || !captures_data(node) || !shown.insert(node.name).second)
            continue;
        if (static_cast<int>(rows.size()) >= WEND_DATA_NODE_LIST::MAX_NODES)
            break;
        WEND_DATA_NODE copy = node;
        copy.depth = 0;
        copy.selected = false;
        copy.has_alias = false;
        copy.alias.clear();
        rows.push_back(copy);
    }
    set->change_rows(without_empty_groups(std::move(rows)));
}

size_t WEND_TX_TRIGGER::plugin_shown_digest() const
{
    const WEND_TX_SIGNAL_SET* set = signal_set();
    if (set == nullptr)
        return 0;
    // Order-free: a member moved inside its bus changes nothing a sync reads.
    size_t digest = 0;
    const std::hash<std::string> hash;
    for_each_row_shown(set->get_node_list()->rows(), [&](const WEND_DATA_NODE& node, bool, bool by_plugin) {
        if (by_plugin)
            digest += hash(node.name) * 2 + 1;
    });
    return digest;
}

void WEND_TX_TRIGGER::refresh_after_node_edit()
{
    // Nothing is copied unless a group was left empty.
    remove_rows(std::vector<bool>(static_cast<size_t>(get_node_count()), false));
    if (WEND_TX_SIGNAL_SET* set = signal_set())
        set->remove_rows(std::vector<bool>(static_cast<size_t>(set->get_node_count()), false));
}

void WEND_TX_TRIGGER::after_leaves_deleted(const std::vector<std::string>& names)
{
    WEND_TX_SIGNAL_SET* set = signal_set();
    if (set == nullptr)
        return;
    // A name goes from the signal set with the last trigger leaf that has it.
    // One walk over the rows, however many names.
    std::unordered_set<std::string> gone(names.begin(), names.end());
    for (const WEND_DATA_NODE& node : m_rows->rows())
        if (!node.group)
            gone.erase(node.name);
    if (gone.empty())
        return;
    std::vector<bool> marked(static_cast<size_t>(set->get_node_count()), false);
    for (int i = 0; i < set->get_node_count(); ++i) {
        const WEND_DATA_NODE& node = set->row_at(i);
        marked[static_cast<size_t>(i)] = !node.group && !node.data_tab_only && gone.count(node.name) != 0;
    }
    set->delete_marked(std::move(marked));
}


void WEND_TX_TRIGGER::after_leaf_renamed(const std::string& old_name, const std::string& new_name)
{
    WEND_TX_SIGNAL_SET* set = signal_set();
    if (set == nullptr || has_leaf(old_name))
        return;
    for (int i = 0; i < set->get_node_count(); ++i) {
        const WEND_DATA_NODE& node = set->row_at(i);
        if (!node.group && !node.data_tab_only && node.name == old_name)
            set->change_row(i, [&new_name](WEND_DATA_NODE& n) {
                n.name = new_name;
                return true;
            });
    }
}

bool WEND_TX_TRIGGER::is_node_name_valid(const char* name) const
{
    return name && has_leaf(name);
}
