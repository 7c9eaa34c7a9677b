// Mnemonic tables of the session and the binding of node groups to them by name.
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"

namespace {
// Follows the session to its data session and on to the mnemonic tables, asserting each link, so
// callers use the result without a null test. The pointer is only borrowed: no caller here frees
// it.
WEND_DATA_MNEMONICS* session_tables(WEND_TX_SESSION* session)
{
    KARV_ASSERT_TEXT(session != NULL, "wend_tx_session != NULL");
    WEND_DATA_SESSION* data = session->get_data_session();
    KARV_ASSERT_TEXT(data != NULL, "wend_data_session != NULL");
    WEND_DATA_MNEMONICS* tables = data->get_mnemonics();
    KARV_ASSERT_TEXT(tables != NULL, "wend_data_mnemonics != NULL");
    return tables;
}
}  // namespace

// Builds the table from name and pattern pairs in place of one with the same name, then binds the
// group at node_index to it. Groups refer to a table by name alone and look it up when needed.
void KARV_TX_MANAGER::create_mnemonic_table(int node_index, const QString& mnemonic_table_name,
                                            const QStringList& mnemonic_list, const QStringList& pattern_list)
{
    KARV_ASSERT_TEXT(node_index != -1, "node_index != -1");
    const int node_count = mnemonic_list.size();
    // The loop below reads both lists with one index, so a shorter pattern list would be read past
    // its end.
    KARV_ASSERT_TEXT(node_count == pattern_list.size(), "node_count == pattern_list.size()");
    WEND_DATA_MNEMONICS* wend_data_mnemonics = session_tables(m_tx_session);
    // The first pattern sets the width of the whole table: with 0001, 0010 and 101 the width is 4,
    // and the third entry is reported and left out.
    const int width = pattern_list.isEmpty() ? 0 : pattern_list[0].size();
    const QByteArray table_name = mnemonic_table_name.toLocal8Bit();
    // A table without a name cannot be made: reported, never a stop. Empty lists make a
    // table of width 0.
    if (table_name.isEmpty()) {
        MSG_INTERNAL_ERROR::report_and_continue("!mnemonic_table_name.isEmpty()", "KARV", karv_source_name(__FILE__),
                                                __LINE__);
        return;
    }
    // The old table goes first, so its entries are replaced and not merged, and names it held
    // cannot clash with the new ones.
    WEND_DATA_MNEMONICS_TABLE* old_table = wend_data_mnemonics->find_table(table_name.constData());
    if (old_table) {
        KARV_ASSERT_TEXT(wend_data_mnemonics->delete_table(old_table), "wend_data_mnemonics->delete_table(old_table)");
    }
    WEND_DATA_MNEMONICS_TABLE* new_table = wend_data_mnemonics->create_table(table_name.constData(), width);
    KARV_ASSERT_TEXT(new_table != NULL, "new_table != NULL");
    for (int i = 0; i < node_count; ++i) {
        // An entry of another width or a name the table holds already is left out.
        if (pattern_list[i].size() != width ||
            !new_table->add_entry(mnemonic_list[i].toLocal8Bit().constData(), pattern_list[i].toLocal8Bit().constData())) {
            MSG_INTERNAL_ERROR::report_and_continue("new_table->add_entry(mnemonic_list[i], pattern_list[i])", "KARV",
                                                    karv_source_name(__FILE__), __LINE__);
        }
    }
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    KARV_ASSERT_TEXT(get_node_group_display_type(node_index, &type, -1),
                     "this->get_node_group_display_type(node_index, &group_display_type)");
    // A group of another display type becomes a mnemonic group first and takes the name second,
    // since get_node_mnemonics_table_name reads the bound name for that type only.
    if (type != WEND_GTYPE_MNEMONIC) {
        KARV_ASSERT_TEXT(set_node_group_display_type(node_index, WEND_GTYPE_MNEMONIC),
                         "this->set_node_group_display_type(node_index, WEND_GTYPE_MNEMONIC)");
        set_node_mnemonics_table_name(node_index, mnemonic_table_name);
        return;
    }
    QString current;
    KARV_ASSERT_TEXT(get_node_mnemonics_table_name(node_index, &current, nullptr),
                     "this->get_node_mnemonics_table_name(node_index, &current_name)");
    // An unchanged name is not set again: the group finds the new table through it anyway, and
    // setting it would update the modified flag.
    if (current != mnemonic_table_name && !set_node_mnemonics_table_name(node_index, mnemonic_table_name)) {
        MSG_INTERNAL_ERROR::report_and_continue("this->set_node_mnemonics_table_name(node_index, mnemonic_table_name)",
                                                "KARV", karv_source_name(__FILE__), __LINE__);
    }
}

// True does not prove that name was written. The indexes past the end are the ones
// is_plugin_mnemonic_table claims for plug-in tables.
bool KARV_TX_MANAGER::get_mnemonics_table_name(int index, QString* name)
{
    WEND_DATA_MNEMONICS* tables = session_tables(m_tx_session);
    // Past the end the name stays as it was, and the answer is still true.
    if (index >= tables->get_num_tables()) {
        return true;
    }
    const WEND_DATA_MNEMONICS_TABLE* table = tables->get_table(index);
    if (table == nullptr) {
        return false;
    }
    *name = QString::fromLocal8Bit(table->get_name());
    return true;
}

// The display type decides where the name comes from; a null list means the current nodes. A
// mnemonic group with an empty bound name gives false, and so does a type that shows no table.
bool KARV_TX_MANAGER::get_node_mnemonics_table_name(int node_index, QString* name, WEND_TX_SIGNAL_NODES* list)
{
    WEND_TX_SIGNAL_NODES* nodes = list ? list : current_nodes();
    const int type = nodes->get_node_group_display_type(node_index);
    if (type == WEND_GTYPE_MNEMONIC) {
        *name = QString::fromLocal8Bit(nodes->get_node_mnemonics_table_name(node_index));
        return !name->isEmpty();
    }
    if (type == WEND_GTYPE_PLUGIN) {
        return get_plugin_mnemonic_table_name_menu_string(name, node_index, nodes);
    }
    name->clear();
    return false;
}

bool KARV_TX_MANAGER::get_node_mnemonics_width(int node_index, int* width)
{
    QString name;
    // A group shown through no table (an empty bound name read from a file) has no width.
    if (!get_node_mnemonics_table_name(node_index, &name, nullptr)) {
        return false;
    }
    // A session table of that name decides first; the plug-in is asked for the width only when
    // none is found.
    const WEND_DATA_MNEMONICS_TABLE* table = session_tables(m_tx_session)->find_table(name.toLocal8Bit().constData());
    if (table != nullptr) {
        *width = table->get_width();
        return true;
    }
    return get_plugin_mnemonic_width(width, node_index);
}

// Adds one entry to the session table the group shows. No table is made when none is found, so the
// answer is then false.
bool KARV_TX_MANAGER::set_node_mnemonics_symbol(int node_index, const QString& value, const QString& symbol)
{
    QString name;
    if (!get_node_mnemonics_table_name(node_index, &name, nullptr)) {
        return false;
    }
    WEND_DATA_MNEMONICS_TABLE* table = session_tables(m_tx_session)->find_table(name.toLocal8Bit().constData());
    if (table == nullptr) {
        return false;
    }
    // add_entry takes the name before the pattern, the reverse of the parameters here: value 0101
    // with symbol IDLE goes in as IDLE, 0101.
    return table->add_entry(symbol.toLocal8Bit().constData(), value.toLocal8Bit().constData());
}

bool KARV_TX_MANAGER::set_node_mnemonics_table_name(int node_index, const QString& name)
{
    const bool accepted =
        current_nodes()->set_node_mnemonics_table_name(node_index, name.toLocal8Bit().constData());
    if (accepted) {
        update_modified_flag();
    }
    return accepted;
}
