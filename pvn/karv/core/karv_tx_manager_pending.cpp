// Pending: manager operations that later work on the editor fills in (the mnemonic
// tables). They do the least their callers rely on so that the library links and the
// edit protocol runs; the real code replaces them here.
#include "core/karv_tx_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"

// Mnemonic tables of groups, as far as the state-machine finder needs them; the mnemonic
// table work takes them over (the plug-in branch waits for plug-in records).
void KARV_TX_MANAGER::create_mnemonic_table(int node_index, const QString& mnemonic_table_name,
                                            const QStringList& mnemonic_list, const QStringList& pattern_list)
{
    KARV_ASSERT_TEXT(node_index != -1, "node_index != -1");
    const int node_count = mnemonic_list.size();
    KARV_ASSERT_TEXT(node_count == pattern_list.size(), "node_count == pattern_list.size()");
    WEND_TX_SESSION* wend_tx_session = m_tx_session;
    KARV_ASSERT_TEXT(wend_tx_session != NULL, "wend_tx_session != NULL");
    WEND_DATA_SESSION* wend_data_session = wend_tx_session->get_data_session();
    KARV_ASSERT_TEXT(wend_data_session != NULL, "wend_data_session != NULL");
    WEND_DATA_MNEMONICS* wend_data_mnemonics = wend_data_session->get_mnemonics();
    KARV_ASSERT_TEXT(wend_data_mnemonics != NULL, "wend_data_mnemonics != NULL");
    const int width = pattern_list.isEmpty() ? 0 : pattern_list[0].size();
    const QByteArray table_name = mnemonic_table_name.toLocal8Bit();
    // A table nobody can make (no entries, no name) is reported, never a stop.
    if (width < 1 || table_name.isEmpty()) {
        MSG_INTERNAL_ERROR::report_and_continue("width > 0", "KARV", karv_source_name(__FILE__), __LINE__);
        return;
    }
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
    if (type != WEND_GTYPE_MNEMONIC) {
        KARV_ASSERT_TEXT(set_node_group_display_type(node_index, WEND_GTYPE_MNEMONIC),
                         "this->set_node_group_display_type(node_index, WEND_GTYPE_MNEMONIC)");
        set_node_mnemonics_table_name(node_index, mnemonic_table_name);
        return;
    }
    QString current;
    KARV_ASSERT_TEXT(get_node_mnemonics_table_name(node_index, &current, nullptr),
                     "this->get_node_mnemonics_table_name(node_index, &current_name)");
    if (current != mnemonic_table_name && !set_node_mnemonics_table_name(node_index, mnemonic_table_name)) {
        MSG_INTERNAL_ERROR::report_and_continue("this->set_node_mnemonics_table_name(node_index, mnemonic_table_name)",
                                                "KARV", karv_source_name(__FILE__), __LINE__);
    }
}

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

bool KARV_TX_MANAGER::set_node_mnemonics_table_name(int node_index, const QString& name)
{
    const bool accepted =
        current_nodes()->set_node_mnemonics_table_name(node_index, name.toLocal8Bit().constData());
    if (accepted) {
        update_modified_flag();
    }
    return accepted;
}

// The width of the mnemonic table a group row shows through.
namespace {
WEND_DATA_MNEMONICS_TABLE* row_mnemonics_table(KARV_TX_MANAGER* manager, int row, WEND_TX_SIGNAL_NODES* list)
{
    QString name;
    WEND_TX_SESSION* session = manager->get_tx_session();
    if (session == nullptr || session->get_data_session() == nullptr ||
        !manager->get_node_mnemonics_table_name(row, &name, list)) {
        return nullptr;
    }
    WEND_DATA_MNEMONICS* mnemonics = session->get_data_session()->get_mnemonics();
    return mnemonics != nullptr ? mnemonics->find_table(name.toLocal8Bit().constData()) : nullptr;
}
}  // namespace

bool KARV_TX_MANAGER::get_node_mnemonics_width(int row, int* out)
{
    WEND_DATA_MNEMONICS_TABLE* table = row_mnemonics_table(this, row, nullptr);
    if (table == nullptr) {
        return false;
    }
    *out = table->get_width();
    return true;
}

