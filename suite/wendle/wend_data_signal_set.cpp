/*
 * Holds the settings, rows and triggers of one signal set, and derives from the rows the data
 * wires that stand for a log's signals. A setter that refuses a value leaves the old one in place.
 * Ordinary triggers live in a named list, the power-up trigger in a pointer of its own, and
 * handing either over also updates the trigger's owner. The wire getters bring a cached wire list
 * up to date before they answer.
 */
#include "wend_data_signal_set.h"

WEND_DATA_SIGNAL_SET::WEND_DATA_SIGNAL_SET(const char* name) : WEND_DATA_TREE_ITEM<WEND_DATA_SIGNAL_SET>(name)
{
}

WEND_DATA_SIGNAL_SET::~WEND_DATA_SIGNAL_SET() = default;

bool WEND_DATA_SIGNAL_SET::set_sample_depth(int depth)
{
    if (depth < 0)
        return false;
    m_sample_depth = depth;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_quennel_ram_type(int type)
{
    if (type < 0 || type > 3)
        return false;
    m_ram_type = type;
    return true;
}

bool WEND_DATA_SIGNAL_SET::enable_trigger_in(bool enable)
{
    m_trigger_in = enable;
    return true;
}

bool WEND_DATA_SIGNAL_SET::enable_trigger_out(bool enable)
{
    m_trigger_out = enable;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_forgemill_data_node_size(int size)
{
    if (size < 0)
        return false;
    m_forgemill_data_nodes = size;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_forgemill_trigger_node_size(int size)
{
    if (size < 0)
        return false;
    m_forgemill_trigger_nodes = size;
    return true;
}

bool WEND_DATA_SIGNAL_SET::set_top_entity_name(const char* name)
{
    // The flag keeps a stored empty name apart from none: "" makes the getter return an empty
    // string, null makes it return null.
    m_has_top_entity = name != nullptr;
    m_top_entity = name ? name : "";
    return true;
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::create_trigger(const char* name, bool)
{
    WEND_DATA_TRIGGER* trigger = m_triggers.create(name, "trigger_", 1);
    if (trigger != nullptr) {
        // With the sibling list set, a later set_name goes through the list's rename. The false
        // marks an ordinary trigger, not the power-up one.
        trigger->set_siblings(&m_triggers);
        trigger->set_owner(this, false);
    }
    return trigger;
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::get_global_trigger() const
{
    return m_active_trigger != nullptr ? m_active_trigger : get_trigger_at(0);
}

bool WEND_DATA_SIGNAL_SET::set_active_trigger(WEND_DATA_TRIGGER* trigger)
{
    if (m_triggers.index_of(trigger) < 0)
        return false;
    m_active_trigger = trigger;
    return true;
}

std::unique_ptr<WEND_DATA_TRIGGER> WEND_DATA_SIGNAL_SET::detach_trigger(const WEND_DATA_TRIGGER* trigger)
{
    // Cleared before the trigger leaves, since the caller may destroy it; get_global_trigger then
    // falls back to the first trigger left.
    if (trigger == m_active_trigger)
        m_active_trigger = nullptr;
    std::unique_ptr<WEND_DATA_TRIGGER> taken = m_triggers.detach(trigger);
    if (taken)
        taken->set_owner(nullptr, false);
    return taken;
}

std::unique_ptr<WEND_DATA_TRIGGER> WEND_DATA_SIGNAL_SET::take_power_up_trigger()
{
    // Still a power-up trigger, but of no set until one takes it back.
    if (m_power_up_trigger)
        m_power_up_trigger->set_owner(nullptr, true);
    // The move leaves the member null, so create_power_up_trigger can make a new one afterwards.
    return std::move(m_power_up_trigger);
}

WEND_DATA_TRIGGER* WEND_DATA_SIGNAL_SET::create_power_up_trigger(const char* name)
{
    if (m_power_up_trigger)
        return nullptr;
    m_power_up_trigger = std::make_unique<WEND_DATA_TRIGGER>(name != nullptr && *name != '\0' ? name : "power_up");
    m_power_up_trigger->set_owner(this, true);
    return m_power_up_trigger.get();
}

// Destroys a trigger still held, so one that is to be kept must be taken out first; null turns the
// power-up trigger off.
void WEND_DATA_SIGNAL_SET::set_power_up_trigger(std::unique_ptr<WEND_DATA_TRIGGER> trigger)
{
    m_power_up_trigger = std::move(trigger);
    if (m_power_up_trigger)
        m_power_up_trigger->set_owner(this, true);
}

std::string WEND_DATA_SIGNAL_SET::to_string() const
{
    std::string text = std::string(get_name()) + "\n";
    for (const WEND_DATA_NODE& node : m_nodes.rows())
        if (!node.group)
            text += node.name + "\n";
    return text;
}

WEND_DATA_NODE WEND_DATA_SIGNAL_SET::create_wire(const char* name, int capture_type, int tap_mode, bool storage_enabled,
                                                const char* alias, bool data_tab_only) const
{
    WEND_DATA_NODE node;
    node.name = name ? name : "";
    node.capture_type = capture_type;
    node.tap_mode = tap_mode;
    node.storage_enabled = storage_enabled;
    node.has_alias = alias != nullptr;
    node.alias = alias ? alias : "";
    node.data_tab_only = data_tab_only;
    return node;
}

bool WEND_DATA_SIGNAL_SET::append(const WEND_DATA_NODE& node, bool to_triggers)
{
    if (node.name.empty() || !wend_is_tap_mode(node.tap_mode) || node.capture_type < WEND_CTYPE_NONE ||
        node.capture_type > WEND_CTYPE_DATA_AND_TRIGGER)
        return false;
    WEND_DATA_NODE row = node;
    // The copy goes in as a plain top-level signal row, whatever depth or group mark the given
    // node has.
    row.depth = 0;
    row.group = false;
    std::vector<WEND_DATA_NODE_LIST*> lists{&m_nodes};
    for (int i = 0; to_triggers && i < get_num_triggers(); ++i)
        lists.push_back(&get_trigger_at(i)->get_nodes());
    // All lists are checked before the first one grows, so one full trigger list refuses the row
    // everywhere instead of leaving it in some lists only. The power-up trigger's rows are not
    // among them.
    for (const WEND_DATA_NODE_LIST* list : lists)
        if (list->size() >= WEND_DATA_NODE_LIST::MAX_NODES)
            return false;
    for (WEND_DATA_NODE_LIST* list : lists)
        list->append_leaf(row);
    return true;
}

// Compares first and rebuilds only on a difference, because a rebuild invalidates wires that
// callers still point to. Rows a, group, b give wires a (row 0) and b (row 2); another group put
// in front shifts them to rows 1 and 3 and forces a rebuild, though the names are the same.
void WEND_DATA_SIGNAL_SET::refresh_wires() const
{
    size_t count = 0;
    bool same = true;
    for (int r = 0; r < m_nodes.size(); ++r) {
        const WEND_DATA_NODE& node = m_nodes.at(r);
        if (node.group)
            continue;
        if (same && (count >= m_wires.size() || m_wires[count].row != r || m_wires[count].name != node.name ||
                     m_wires[count].tap_mode != node.tap_mode))
            same = false;
        ++count;
    }
    // The count catches signals dropped from the end: with three cached wires and two signal rows
    // left, both rows match, but 2 is not 3.
    if (same && count == m_wires.size())
        return;
    m_wires.clear();
    m_wires.reserve(count);
    for (int r = 0; r < m_nodes.size(); ++r) {
        const WEND_DATA_NODE& node = m_nodes.at(r);
        if (!node.group)
            m_wires.push_back(WEND_DATA_SIGNAL_WIRE{node.name, node.tap_mode, r});
    }
}

int WEND_DATA_SIGNAL_SET::get_data_wire_width() const
{
    refresh_wires();
    return static_cast<int>(m_wires.size());
}

// The reference is to the cache itself, so after a row change the next wire getter call can alter
// what it shows.
const std::vector<WEND_DATA_SIGNAL_WIRE>& WEND_DATA_SIGNAL_SET::get_data_wires() const
{
    refresh_wires();
    return m_wires;
}

const WEND_DATA_SIGNAL_WIRE* WEND_DATA_SIGNAL_SET::get_data_wire_at(int index) const
{
    refresh_wires();
    if (index < 0 || index >= static_cast<int>(m_wires.size()))
        return nullptr;
    return &m_wires[static_cast<size_t>(index)];
}
