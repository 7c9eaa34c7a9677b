// What a node list answers about trigger conditions, whichever list it is.
#include "wend_tx_signal_nodes.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <algorithm>

// Both ends belong to the range: by the numbering the trigger's header gives, 9 and 17 are group
// conditions, while 8 (a bit condition) and 18 (a comparison operand) are not.
bool WEND_TX_SIGNAL_NODES::is_group_condition(int condition) const
{
    return condition >= WEND_CTYPE_GROUP_FIRST && condition <= WEND_CTYPE_GROUP_LAST;
}

bool WEND_TX_SIGNAL_NODES::is_comparison_operand_condition(int condition) const
{
    return condition >= WEND_CTYPE_COMPARE_GREATER_THAN && condition <= WEND_CTYPE_COMPARE_TRUE;
}

// Answers null unless the row is a group displayed as a plug-in. The record is bound again on each
// call, because its setters find their way back to the list through the owner and row number they
// were given.
WEND_DATA_PLUGIN* WEND_TX_SIGNAL_NODES::get_node_plugin(int row)
{
    if (!valid(row) || !row_at(row).group || row_at(row).group_display_type != WEND_GTYPE_PLUGIN)
        return nullptr;
    // The list's own row: the record is handed out for writing through this list.
    WEND_DATA_PLUGIN* record = &const_cast<WEND_DATA_NODE&>(row_at(row)).plugin;
    // The last argument picks the symbol set: a trigger in power-up view reads and writes index 1
    // of m_symbols, any other list index 0.
    record->bind(this, row, conditions_kind() == 1);
    return record;
}

// The record's writes go through the list it was reached from (the data layer links alone).
bool WEND_DATA_PLUGIN::set_trigger_symbol(int level, const char* symbol)
{
    if (level < 0 || level >= LEVELS)
        return false;
    const std::string text = symbol ? symbol : "";
    const int kind = m_power_up ? 1 : 0;
    // An equal symbol stops here, before change_row, so that writing the same text twice records
    // nothing the second time.
    if (m_symbols[kind][level] == text)
        return false;
    // A record without an owner belongs to no row, so it is written in place and nothing is
    // recorded.
    if (m_owner == nullptr) {
        m_symbols[kind][level] = text;
        return true;
    }
    // Through the row, so that the change is recorded; this record is replaced by it.
    return m_owner->change_row(m_row, [kind, level, &text](WEND_DATA_NODE& n) {
        n.plugin.m_symbols[kind][level] = text;
        return true;
    });
}

namespace {
// The highest static-table key any plug-in row of the session holds.
int highest_static_table_id(WEND_TX_SESSION* session)
{
    // Starting at -1 makes the first key of a session without any come out as 0, since the caller
    // adds one.
    int highest = -1;
    for (int i = 0; session && i < session->get_num_instances(); ++i) {
        WEND_TX_SIGNAL_NODES* lists[2] = {session->get_trigger_at(i), session->get_signal_set_at(i)};
        for (WEND_TX_SIGNAL_NODES* list : lists) {
            if (!list)
                continue;
            for (const WEND_DATA_NODE& n : list->get_node_list()->rows())
                highest = std::max(highest, n.plugin.get_static_table_id());
        }
    }
    return highest;
}
} // namespace

// The record's setters write through its row too.
namespace {
// Constructing a std::string from a null pointer is undefined, so null becomes empty text before
// it is stored.
std::string text_of(const char* text)
{
    return text ? text : "";
}
} // namespace

void WEND_DATA_PLUGIN::set_plugin_name(const char* name)
{
    const std::string text = text_of(name);
    // write takes a plain function pointer, so the lambda may capture nothing and the value
    // travels through the untyped pointer. Each setter must cast it back to exactly the type whose
    // address it passed.
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_plugin_name = *static_cast<const std::string*>(a); }, &text);
}

void WEND_DATA_PLUGIN::set_table_name(const char* name)
{
    const std::string text = text_of(name);
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_table_name = *static_cast<const std::string*>(a); }, &text);
}

void WEND_DATA_PLUGIN::set_node_count(int count)
{
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_node_count = *static_cast<const int*>(a); }, &count);
}

void WEND_DATA_PLUGIN::clear_user_options()
{
    write([](WEND_DATA_PLUGIN& p, const void*) { p.m_user_options.clear(); }, nullptr);
}

void WEND_DATA_PLUGIN::add_user_option(const char* name, const char* value, int type, const char* description)
{
    // Only types 1 and 2 are kept as given; any other, such as 7 or -1, is stored as 0.
    const USER_OPTION option{text_of(name), text_of(value), type == 1 || type == 2 ? type : 0, text_of(description)};
    write([](WEND_DATA_PLUGIN& p, const void* a) { p.m_user_options.push_back(*static_cast<const USER_OPTION*>(a)); },
          &option);
}

void WEND_DATA_PLUGIN::clear_internal_options()
{
    write([](WEND_DATA_PLUGIN& p, const void*) { p.m_internal_options.clear(); }, nullptr);
}

void WEND_DATA_PLUGIN::add_internal_option(const char* name, const char* value)
{
    const INTERNAL_OPTION option{text_of(name), text_of(value)};
    write([](WEND_DATA_PLUGIN& p, const void* a) {
        p.m_internal_options.push_back(*static_cast<const INTERNAL_OPTION*>(a));
    },
          &option);
}

// The common path of the setters above: an unbound record is changed directly, a bound one through
// its row in the owning list.
void WEND_DATA_PLUGIN::write(void (*apply)(WEND_DATA_PLUGIN&, const void*), const void* arg)
{
    if (m_owner == nullptr) {
        apply(*this, arg);
        return;
    }
    // Owner and row are copied to locals first, because the change replaces the very record this
    // method runs on.
    WEND_TX_SIGNAL_NODES* owner = m_owner;
    const int row = m_row;
    // A record that names its table gets a key of its own for the static tables of logs.
    const int next_id = highest_static_table_id(owner->m_instance ? owner->m_instance->get_session() : nullptr) + 1;
    owner->change_row(row, [apply, arg, next_id](WEND_DATA_NODE& n) {
        apply(n.plugin, arg);
        // A key is given once, on the first write that leaves the record with a table, and later
        // writes keep it. If the highest key in the session is 4, this record gets 5.
        if (n.plugin.m_static_table_id < 0 && n.plugin.has_table())
            n.plugin.m_static_table_id = next_id;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::mark_plugin_setup_node(int row, bool marked)
{
    return change_row(row, [marked](WEND_DATA_NODE& n) {
        n.plugin_setup = marked;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::mark_plugin_data_node(int row, bool marked)
{
    return change_row(row, [marked](WEND_DATA_NODE& n) {
        n.plugin_data = marked;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::add_node(const char* name, int signal_type, int tap_mode)
{
    // Refuses a missing name, a full list or an unknown tap mode before anything is built. A name
    // that already stands in the list is accepted, and the signal type is stored as given.
    if (name == nullptr || *name == '\0' || get_node_count() >= WEND_DATA_NODE_LIST::MAX_NODES ||
        (tap_mode != WEND_TAP_PRE_SYNTHESIS && tap_mode != WEND_TAP_POST_FITTING))
        return false;
    WEND_DATA_NODE node;
    node.name = name;
    node.signal_type = signal_type;
    node.tap_mode = tap_mode;
    append_row(node);
    return true;
}
