// Plug-in tables in the editor: the loaded plug-ins, the editor's copy of a plug-in table,
// "Add Nodes with Plug-In" and the building of its node groups.
#include <QByteArray>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "cran_instance_name.h"
#include "cran_instance_name_flag.h"
#include "cran_namespace.h"
#include "data/karv_plugin_hierarchy_dlg.h"
#include "data/karv_plugin_library.h"
#include "data/karv_plugin_option_dlg.h"
#include "data/karv_plugin_table_nodes.h"
#include "data/karv_plugin_user_option.h"
#include "quorin.h"
#include "wend_data_mnemonics.h"
#include "wend_data_plugin.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wikl_manager.h"

namespace {
// The view of the design is fetched and given back under this name, so both calls in
// PLUGIN_NAMESPACE must use the same one.
const char CLIENT[] = "karv_tx_manager";
// Test mode uses this in place of a hierarchy picked by the user, so it opens no hierarchy dialog
// and reads no names from the design.
const char TEST_HIERARCHY[] = "fake_ulva2_inst";
// The kind of a design entity and a flag bit of rows the plug-ins never take.
constexpr int ENTITY_KIND = 5;
constexpr unsigned SKIPPED_FLAG = 0x200;
constexpr int SIGNAL_TYPE_PLUGIN_DATA = 128;

// The node names test mode hands to the plug-in, as the plug-in's own tests name them.
QStringList test_mode_node_names()
{
    // Gives 32 + 15 + 5 + 1 = 53 names. The plug-in sees them as they are here; the hierarchy is
    // put before them only when nodes are inserted.
    QStringList names;
    for (int i = 0; i < 32; ++i) {
        names << QStringLiteral("cpu:the_cpu|D_iw[%1]").arg(i);
    }
    for (int i = 0; i < 15; ++i) {
        names << QStringLiteral("cpu:the_cpu|F_pc[%1]").arg(i);
    }
    for (int i = 0; i < 5; ++i) {
        names << QStringLiteral("cpu:the_cpu|R_dst_regnum[%1]").arg(i);
    }
    names << QStringLiteral("cpu:the_cpu|W_valid");
    return names;
}

// Lends the pre-synthesis view of the compiled design while it lives.
class PLUGIN_NAMESPACE {
public:
    PLUGIN_NAMESPACE()
    {
        m_manager = WIKL_MANAGER::get_wikl_manager(0);
        KARV_ASSERT_TEXT(m_manager != nullptr, "wikl_mgr != NULL");
        // The view may be null. top() then answers null too, and the callers turn that into a
        // message to the user.
        m_space = m_manager->get_cran_cmp_action_pt_instance(CLIENT, WIKL_FILE_TYPE_PRE_SYNTHESIS);
    }
    ~PLUGIN_NAMESPACE()
    {
        // Only a view that was really obtained is given back, which keeps the two calls paired.
        if (m_space) {
            m_manager->unget_cran_cmp_action_pt_instance(CLIENT);
        }
    }
    // A copy would give the same view back a second time when it is destroyed, so copying is ruled
    // out.
    PLUGIN_NAMESPACE(const PLUGIN_NAMESPACE&) = delete;
    PLUGIN_NAMESPACE& operator=(const PLUGIN_NAMESPACE&) = delete;

    CRAN_INSTANCE_NAME* top() const { return m_space ? m_space->get_rooted_at() : nullptr; }

private:
    WIKL_MANAGER* m_manager = nullptr;
    CRAN_NAMESPACE* m_space = nullptr;
};

// The names as the plug-in takes them: NUL-terminated 8-bit texts, freed with the array.
class NAME_ARRAY {
public:
    explicit NAME_ARRAY(const QStringList& names)
    {
        m_texts.reserve(static_cast<size_t>(names.size()));
        for (const QString& name : names) {
            m_texts.push_back(name.toLocal8Bit());
        }
        // The pointers are taken in a second pass, when m_texts has its final size. The non-const
        // data() detaches each text, so the plug-in gets writable buffers that belong to this
        // array and live as long as it does.
        for (QByteArray& text : m_texts) {
            m_pointers.push_back(text.data());
        }
    }
    // With no names the plug-in gets a null array together with a count of 0.
    char** data() { return m_pointers.empty() ? nullptr : m_pointers.data(); }
    int count() const { return static_cast<int>(m_pointers.size()); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char*> m_pointers;
};

// Optional texts of a plug-in descriptor may be null; they become an empty QString, so later code
// needs no null test.
QString text_of(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

// Looks for the name among the tables of one kind, setup or data. The names in the tables carry no
// hierarchy prefix, so callers must pass the bare name. A node may be listed by tables of both
// kinds. Structs without table_nodes, such as those from get_plugin_struct, are passed over.
bool lists_node(const QString& name, const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST& list, bool setup)
{
    for (const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* s : list) {
        if (s->table_nodes && s->table_nodes->is_setup_table == setup && s->table_nodes->node_names.contains(name)) {
            return true;
        }
    }
    return false;
}
}  // namespace

// Frees the options and the node lists the struct owns. The plug-in record is only pointed at and
// is left alone.
KARV_TX_MANAGER::KARV_PLUGIN_STRUCT::~KARV_PLUGIN_STRUCT()
{
    for (KARV_PLUGIN_USER_OPTION* option : user_options) {
        delete option;
    }
    // The flag tells apart texts made with new[] in get_plugin_struct from pointers into the
    // plug-in's own descriptors, which must not be deleted here.
    if (owns_internal_options) {
        for (const auto& pair : internal_options) {
            delete[] pair.first;
            delete[] pair.second;
        }
    }
    delete table_nodes;
}

// Clears the list after the deletion, so the caller is left with an empty list and not with
// dangling pointers.
void KARV_TX_MANAGER::delete_plugin_struct_list(KARV_PLUGIN_STRUCT_LIST* karv_struct_list)
{
    qDeleteAll(*karv_struct_list);
    karv_struct_list->clear();
}

// ------------------------------------------------------------------------------------
// The loaded plug-ins

int KARV_TX_MANAGER::get_plugin_count() const
{
    return plugin_map.size();
}

QStringList KARV_TX_MANAGER::get_plugin_names() const
{
    QStringList names = plugin_map.keys();
    // The sort fixes the order that get_plugin_name's index refers to. It goes by character code,
    // so Zeta comes before alpha.
    names.sort(Qt::CaseSensitive);
    return names;
}

bool KARV_TX_MANAGER::get_plugin_name(int index, QString* out) const
{
    const QStringList names = get_plugin_names();
    if (index < 0 || index >= names.size()) {
        return false;
    }
    *out = names[index];
    return true;
}

// Session tables take the first indexes and plug-in tables follow: with 3 session tables, 0 to 2
// are theirs and 3 is the first plug-in index. Without a session the count is 0, so index 0
// already belongs to a plug-in.
bool KARV_TX_MANAGER::is_plugin_mnemonic_table(int index) const
{
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_MNEMONICS* tables = data ? data->get_mnemonics() : nullptr;
    return index >= (tables ? tables->get_num_tables() : 0);
}

// Fills a fresh struct from one descriptor. Names, aliases and user options are copied as text,
// one alias for each node name, so both lists can be read with the same index. The caller sets
// plugin_name and is_setup_table itself.
void KARV_TX_MANAGER::copy_from_plugin_struct(KARV_PLUGIN_STRUCT* karv_struct, const PLUGIN_MNEMONIC_TABLE* table)
{
    auto* nodes = new KARV_PLUGIN_TABLE_NODES;
    karv_struct->table_nodes = nodes;
    karv_struct->table_name = text_of(table->table_name);
    nodes->group_name = text_of(table->group_name);
    nodes->short_name = text_of(table->short_name);
    for (int i = 0; i < table->node_count; ++i) {
        nodes->node_names << text_of(table->node_list[i].node_name);
        nodes->node_aliases << text_of(table->node_list[i].alias);
    }
    for (int i = 0; i < table->user_option_count; ++i) {
        auto* option = new KARV_PLUGIN_USER_OPTION;
        option->name = text_of(table->user_option_list[i].name);
        option->description = text_of(table->user_option_list[i].description);
        option->type = text_of(table->user_option_list[i].type);
        karv_struct->user_options.push_back(option);
    }
    for (int i = 0; i < table->internal_option_count; ++i) {
        // Just the pointers are stored here, so the plug-in's descriptor texts must outlive the
        // struct, and owns_internal_options must stay off.
        karv_struct->internal_options.emplace_back(table->internal_option_list[i].name,
                                                   table->internal_option_list[i].value);
    }
}

// ------------------------------------------------------------------------------------
// "Add Nodes with Plug-In"

bool KARV_TX_MANAGER::open_plugin(const QString& plugin_name, bool test_mode)
{
    KARV_PLUGIN_LIBRARY* plugin = plugin_map.value(plugin_name);
    if (plugin == nullptr) {
        return false;
    }
    QString hierarchy;
    QStringList node_names;
    if (test_mode) {
        hierarchy = QLatin1String(TEST_HIERARCHY);
        node_names = test_mode_node_names();
    } else if (!get_plugin_hierarchy(&hierarchy, plugin->hierarchy_markers) ||
               !get_plugin_discovered_node_list(&node_names, hierarchy)) {
        return false;
    }
    KARV_PLUGIN_STRUCT_LIST karv_struct_list;
    // A failure here needs no freeing: make_plugin_struct_list gives up before it appends
    // anything.
    if (!make_plugin_struct_list(plugin_name, node_names, &karv_struct_list)) {
        return false;
    }
    // The bar is added once here, so the builders simply join the texts: hierarchy top_inst and
    // node ready give top_inst|ready. An empty hierarchy adds no bar.
    const QString prefix = hierarchy.isEmpty() ? QString() : hierarchy + QLatin1Char('|');
    // The result is kept and not returned at once, because the structs must be freed after a
    // failure as well.
    const bool added = add_plugin_tables(karv_struct_list, prefix);
    // Building the groups moved rows after the records were taken: find each again.
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        s->plugin_record = find_plugin_record(s->plugin_handle);
    }
    if (added && !test_mode) {
        KARV_PLUGIN_OPTION_DLG dialog(this, &karv_struct_list);
        dialog.exec();
    }
    delete_plugin_struct_list(&karv_struct_list);
    return added;
}

// Searches by the plug-in's handle, since row numbers and record pointers do not survive the
// regrouping. The trigger's rows are looked through before the signal set's, and the first match
// wins. Null means that no row carries the handle.
WEND_DATA_PLUGIN* KARV_TX_MANAGER::find_plugin_record(void* handle) const
{
    if (handle == nullptr) {
        return nullptr;
    }
    // The casts give both lists their common base type, which the braced list needs in order to
    // hold them together.
    for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(m_tx_trigger),
                                       static_cast<WEND_TX_SIGNAL_NODES*>(m_tx_signals)}) {
        for (int row = 0; list != nullptr && row < list->get_node_count(); ++row) {
            WEND_DATA_PLUGIN* record = list->get_node_plugin(row);
            if (record != nullptr && record->get_handle() == handle) {
                return record;
            }
        }
    }
    return nullptr;
}

// Asks the plug-in which tables it can make from the node names and appends one struct for each.
// The caller owns the structs and frees them with delete_plugin_struct_list.
bool KARV_TX_MANAGER::make_plugin_struct_list(const QString& plugin_name, const QStringList& node_names,
                                              KARV_PLUGIN_STRUCT_LIST* out)
{
    KARV_PLUGIN_LIBRARY* plugin = plugin_map.value(plugin_name);
    if (plugin == nullptr) {
        return false;
    }
    // The descriptors' names point into the array: it goes only after the copies.
    NAME_ARRAY names(node_names);
    PLUGIN_MNEMONIC_TABLE* setup_tables = nullptr;
    PLUGIN_MNEMONIC_TABLE* data_tables = nullptr;
    int setup_count = 0;
    int data_count = 0;
    // Any result but 0 is a failure. The out list is still untouched then, and the user gets the
    // plug-in's message.
    if (plugin->plugin_get_mnemonic_tables(&setup_tables, &setup_count, &data_tables, &data_count, names.data(),
                                           names.count()) != 0) {
        show_plugin_error_msg(plugin_name);
        return false;
    }
    // Setup tables are appended before data tables: 1 setup and 2 data tables give three structs,
    // the first with is_setup_table true. The null test in the inner loop covers a kind for which
    // the plug-in set no array.
    for (int kind = 0; kind < 2; ++kind) {
        PLUGIN_MNEMONIC_TABLE* tables = kind == 0 ? setup_tables : data_tables;
        const int count = kind == 0 ? setup_count : data_count;
        for (int i = 0; tables && i < count; ++i) {
            auto* karv_struct = new KARV_PLUGIN_STRUCT;
            karv_struct->plugin_name = plugin_name;
            copy_from_plugin_struct(karv_struct, &tables[i]);
            karv_struct->table_nodes->is_setup_table = kind == 0;
            out->append(karv_struct);
        }
    }
    return true;
}

// Collects the instances that contain a marker unit and lets the user choose one. Missing names
// and missing matches each have their own message; a cancelled dialog gives false without one.
bool KARV_TX_MANAGER::get_plugin_hierarchy(QString* out, const QStringList& markers)
{
    PLUGIN_NAMESPACE space;
    CRAN_INSTANCE_NAME* top = space.top();
    if (top == nullptr) {
        karv_prompt_and_delete(new_OKARV_PLUGIN_MISSING_NODE_NAMES());
        return false;
    }
    QStringList paths;
    get_plugin_hierarchy_list(&paths, top, markers);
    if (paths.isEmpty()) {
        karv_prompt_and_delete(new_OKARV_PLUGIN_MISSING_HIERARCHY());
        return false;
    }
    paths.removeDuplicates();
    paths.sort(Qt::CaseSensitive);
    KARV_PLUGIN_HIERARCHY_DLG dialog(paths, out);
    return dialog.exec() == QDialog::Accepted;
}

// Searches depth first for instances with a child whose unit name is one of the markers, and
// appends the path of the parent, not of the child.
void KARV_TX_MANAGER::get_plugin_hierarchy_list(QStringList* out, CRAN_INSTANCE_NAME* instance,
                                                const QStringList& markers)
{
    // All direct children are checked before any descent. A match ends this branch, so further
    // matches below the same instance are not listed.
    for (auto it = instance->begin_child(1); it != instance->end_child(); ++it) {
        if (markers.contains(QString::fromLocal8Bit((*it)->get_unit_name()))) {
            out->append(QString::fromLocal8Bit(instance->get_short_hpath(0).c_str()));
            return;
        }
    }
    for (auto it = instance->begin_child(1); it != instance->end_child(); ++it) {
        get_plugin_hierarchy_list(out, *it, markers);
    }
}

// Gathers the unit names of the direct children of the chosen instance, without any path. No
// suitable child still gives true with an empty list; only a missing view or instance is a
// failure.
bool KARV_TX_MANAGER::get_plugin_discovered_node_list(QStringList* out, const QString& hierarchy)
{
    PLUGIN_NAMESPACE space;
    CRAN_INSTANCE_NAME* top = space.top();
    // An empty hierarchy means the top instance itself, so a search is made only for a path that
    // names something.
    CRAN_INSTANCE_NAME* instance =
        top == nullptr ? nullptr
        : hierarchy.isEmpty() ? top
                              : top->find_in_descendants(hierarchy.toLocal8Bit().toStdString(), false, 1);
    if (instance == nullptr) {
        karv_prompt_and_delete(new_OKARV_PLUGIN_MISSING_NODE_NAMES());
        return false;
    }
    for (auto it = instance->begin_child(1); it != instance->end_child(); ++it) {
        const CRAN_INSTANCE_NAME* child = *it;
        // A child is offered only if it can be tapped, is no design entity and lacks the skipped
        // flag; one failed condition is enough to pass it over.
        if (child->get_kind() == ENTITY_KIND || child->check_flag(SKIPPED_FLAG) ||
            !child->check_flag(CRAN_FLAG_TAPPABLE)) {
            continue;
        }
        out->append(QString::fromLocal8Bit(child->get_unit_name()));
    }
    return true;
}

bool KARV_TX_MANAGER::is_setup_plugin_node(const QString& name, const KARV_PLUGIN_STRUCT_LIST& karv_struct_list)
{
    return lists_node(name, karv_struct_list, true);
}

bool KARV_TX_MANAGER::is_data_plugin_node(const QString& name, const KARV_PLUGIN_STRUCT_LIST& karv_struct_list)
{
    return lists_node(name, karv_struct_list, false);
}

// ------------------------------------------------------------------------------------
// Building the groups

bool KARV_TX_MANAGER::add_plugin_tables(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list, const QString& prefix)
{
    // Both builders take the prefix with its closing bar. Without a session the choice falls to
    // the gen1 builder.
    return m_tx_session && m_tx_session->is_tx_gen2() ? add_plugin_tables_using_tx_gen2(karv_struct_list, prefix)
                                                      : add_plugin_tables_using_tx_gen1(karv_struct_list, prefix);
}

namespace {
// Groups rows first to last of the list as the table's group, opens the table for it and
// names it; false when the rows do not form the group or the table does not open. Rows
// that do not match the table's member count leave no group (and no failure).
template <typename OPEN>
bool group_plugin_rows(WEND_TX_SIGNAL_NODES* list, int first, int last, KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* s,
                       const QString& prefix, bool* grouped, OPEN open)
{
    const KARV_PLUGIN_TABLE_NODES* nodes = s->table_nodes;
    // A first of -1 means that no row was added. A count that differs from the table's, say rows 5
    // to 7 for four names, also returns true and leaves *grouped as it was.
    if (first < 0 || last - first + 1 != nodes->node_names.size()) {
        return true;
    }
    if (!list->group_node(first, last, false)) {
        return false;
    }
    // The plug-in lists a table's members least significant first.
    if (!list->get_node_lsb_to_msb(first)) {
        list->set_node_lsb_to_msb(first, true);
    }
    // From here on, first addresses the group itself. A failed opening still leaves the group
    // named and *grouped set; the failure is passed back after that.
    const bool opened = open(first);
    list->set_group_node_name(first, (prefix + nodes->group_name).toLocal8Bit().constData());
    list->set_node_alias(first, nodes->short_name.toLocal8Bit().constData());
    *grouped = true;
    return opened;
}
}  // namespace

// Works in passes. Setup tables are inserted into the trigger and grouped there; nodes listed only
// by data tables follow; the data tables are then built and grouped in the signal set; last, the
// signal rows that came in with the first two passes are deleted. A failure skips the remaining
// building but not that deletion.
bool KARV_TX_MANAGER::add_plugin_tables_using_tx_gen1(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list,
                                                      const QString& hierarchy)
{
    WEND_TX_TRIGGER* trigger = m_tx_trigger;
    WEND_TX_SIGNAL_SET* signals_list = m_tx_signals;
    KARV_ASSERT_TEXT(trigger && signals_list, "return_value");
    // Pre-synthesis taps are used when the setting asks for them or when incremental compilation
    // is off; otherwise the nodes are tapped after fitting.
    const bool pre_synthesis =
        cfg_is_on("lmq_plugin_add_presynthesis_nodes", false) || !is_incremental_compile();
    const WEND_DATA_WIRE_TAP_MODE tap = pre_synthesis ? WEND_TAP_PRE_SYNTHESIS : WEND_TAP_POST_FITTING;
    // Rows before s0 were there before the command and must survive the deletion at the end.
    const int s0 = signals_list->get_node_count();
    bool result = true;
    bool setup_grouped = false;
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        if (!result) {
            break;
        }
        if (!s->table_nodes->is_setup_table) {
            continue;
        }
        int first = -1;
        int last = -1;
        const KARV_PLUGIN_TABLE_NODES* nodes = s->table_nodes;
        for (int i = 0; i < nodes->node_names.size(); ++i) {
            if (!insert_node(hierarchy + nodes->node_names[i], tap)) {
                result = false;
                break;
            }
            // Relies on insert_node appending, so the new row is the last one. Reading the count
            // each time also allows for the rows that earlier groups have added.
            const int row = trigger->get_node_count() - 1;
            trigger->set_node_alias(row, nodes->node_aliases[i].toLocal8Bit().constData());
            // A node that a data table lists as well is not narrowed to triggering, because its
            // samples are needed too.
            if (!is_data_plugin_node(nodes->node_names[i], karv_struct_list)) {
                trigger->set_node_capture_type(row, WEND_CTYPE_TRIGGER);
            }
            first = first < 0 ? row : first;
            last = row;
        }
        if (result) {
            result = group_plugin_rows(trigger, first, last, s, hierarchy, &setup_grouped,
                                       [this, s](int row) { return open_plugin_mnemonic_table(row, s); });
        }
    }
    // These marks split the signal rows by pass. If s0 is 4, the setup pass fills rows 4 to 6 and
    // the next pass rows 7 and 8, then a = 6, s1 = 7, b = 8, and the data groups start at row 9.
    const int a = signals_list->get_node_count() - 1;
    const int s1 = signals_list->get_node_count();
    bool data_only_failed = false;
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        if (!result) {
            break;
        }
        if (s->table_nodes->is_setup_table) {
            continue;
        }
        const KARV_PLUGIN_TABLE_NODES* nodes = s->table_nodes;
        for (int i = 0; i < nodes->node_names.size(); ++i) {
            // The setup pass has already put this node into the trigger; inserting it again would
            // give it a second row there.
            if (is_setup_plugin_node(nodes->node_names[i], karv_struct_list)) {
                continue;
            }
            if (!insert_node(hierarchy + nodes->node_names[i], tap)) {
                result = false;
                data_only_failed = true;
                break;
            }
            set_node_alias(current_nodes()->get_node_count() - 1, nodes->node_aliases[i]);
            if (trigger->set_node_capture_type(trigger->get_node_count() - 1, WEND_CTYPE_DATA)) {
                update_modified_flag();
            }
        }
    }
    const int b = signals_list->get_node_count() - 1;
    // Data groups are built only if at least one setup table was grouped before.
    if (setup_grouped && !data_only_failed) {
        for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
            if (!result) {
                break;
            }
            if (s->table_nodes->is_setup_table) {
                continue;
            }
            int first = -1;
            int last = -1;
            const KARV_PLUGIN_TABLE_NODES* nodes = s->table_nodes;
            for (int i = 0; i < nodes->node_names.size(); ++i) {
                // Each node of the data table goes in here, those shared with a setup table
                // included, since the group needs all its members in consecutive rows.
                if (!insert_plugin_data_node(hierarchy + nodes->node_names[i])) {
                    result = false;
                    break;
                }
                const int row = signals_list->get_node_count() - 1;
                signals_list->set_node_alias(row, nodes->node_aliases[i].toLocal8Bit().constData());
                first = first < 0 ? row : first;
                last = row;
            }
            bool grouped = false;
            if (result) {
                result = group_plugin_rows(signals_list, first, last, s, hierarchy, &grouped,
                                           [this, s](int row) { return open_plugin_mnemonic_table(row, s); });
            }
        }
    }
    // The signal set keeps only the data-table groups.
    if (b >= s1) {
        // The later range must go first: deleting s0 to a would move the rows from s1 on and make
        // s1 and b point at the wrong ones.
        signals_list->delete_node(s1, b);
    }
    if (a >= s0) {
        signals_list->delete_node(s0, a);
    }
    if (!result) {
        karv_prompt_and_delete(new_OKARV_PLUGIN_ADD_NODES_FAILED());
    }
    return result;
}

// Setup tables go into the trigger and data tables straight into the signal set, so nodes found
// only in data tables need no pass through the trigger. Both kinds of rows are also marked as the
// plug-in's. Unlike in the gen1 builder, the mirrored rows are removed before the data groups are
// made.
bool KARV_TX_MANAGER::add_plugin_tables_using_tx_gen2(const KARV_PLUGIN_STRUCT_LIST& karv_struct_list,
                                                      const QString& hierarchy)
{
    WEND_TX_TRIGGER* trigger = m_tx_trigger;
    WEND_TX_SIGNAL_SET* signals_list = m_tx_signals;
    KARV_ASSERT_TEXT(trigger && signals_list, "return_value");
    // Pre-synthesis is the default here; only the setting changes it, and incremental compilation
    // plays no part.
    const WEND_DATA_WIRE_TAP_MODE tap =
        cfg_is_on("lmq_plugin_add_postfitting_nodes", false) ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS;
    const int s0 = signals_list->get_node_count();
    bool result = true;
    bool grouped = false;
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        if (!result) {
            break;
        }
        if (!s->table_nodes->is_setup_table) {
            continue;
        }
        const KARV_PLUGIN_TABLE_NODES* nodes = s->table_nodes;
        // Taken before the insertions, so the table's rows run from here to the last row, provided
        // that each insertion appends one.
        const int first = trigger->get_node_count();
        for (int i = 0; i < nodes->node_names.size(); ++i) {
            if (!insert_node(hierarchy + nodes->node_names[i], tap)) {
                result = false;
                break;
            }
            const int row = trigger->get_node_count() - 1;
            trigger->set_node_alias(row, nodes->node_aliases[i].toLocal8Bit().constData());
            if (!is_data_plugin_node(nodes->node_names[i], karv_struct_list)) {
                trigger->set_node_capture_type(row, WEND_CTYPE_TRIGGER);
            }
            if (!is_setup_plugin_node(nodes->node_names[i], karv_struct_list)) {
                trigger->set_node_capture_type(row, WEND_CTYPE_DATA);
            }
            trigger->mark_plugin_setup_node(row, true);
        }
        if (result) {
            result = group_plugin_rows(trigger, first, trigger->get_node_count() - 1, s, hierarchy, &grouped,
                                       [this, s, trigger](int row) {
                                           const bool opened = open_plugin_mnemonic_table(row, s);
                                           // The members were marked as they were inserted, but
                                           // the group came into being only now and needs a mark
                                           // of its own.
                                           trigger->mark_plugin_setup_node(row, true);
                                           return opened;
                                       });
        }
    }
    // The trigger's insertion mirrors its rows into the signal set, which is to keep only
    // the data-table groups.
    const int a = signals_list->get_node_count() - 1;
    if (a >= s0) {
        signals_list->delete_node(s0, a);
    }
    for (KARV_PLUGIN_STRUCT* s : karv_struct_list) {
        if (!result) {
            break;
        }
        if (s->table_nodes->is_setup_table) {
            continue;
        }
        const KARV_PLUGIN_TABLE_NODES* nodes = s->table_nodes;
        const int first = signals_list->get_node_count();
        for (int i = 0; i < nodes->node_names.size(); ++i) {
            // Adds to the signal set directly and not through insert_node, so the trigger gets no
            // row for it.
            if (!signals_list->add_node((hierarchy + nodes->node_names[i]).toLocal8Bit().constData(),
                                        SIGNAL_TYPE_PLUGIN_DATA, tap)) {
                result = false;
                break;
            }
            const int row = signals_list->get_node_count() - 1;
            signals_list->set_node_alias(row, nodes->node_aliases[i].toLocal8Bit().constData());
            signals_list->set_node_capture_type(row, WEND_CTYPE_DATA);
            signals_list->mark_plugin_data_node(row, true);
        }
        if (result) {
            result = group_plugin_rows(signals_list, first, signals_list->get_node_count() - 1, s, hierarchy,
                                       &grouped, [this, s, signals_list](int row) {
                                           const bool opened = open_plugin_mnemonic_table(row, s);
                                           // As with the setup groups, the new group row is marked
                                           // after its members.
                                           signals_list->mark_plugin_data_node(row, true);
                                           return opened;
                                       });
        }
    }
    if (!result) {
        karv_prompt_and_delete(new_OKARV_PLUGIN_ADD_NODES_FAILED());
    }
    return result;
}

// ------------------------------------------------------------------------------------
// Options of a group outside the command

KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* KARV_TX_MANAGER::get_plugin_struct(int row)
{
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    KARV_ASSERT_TEXT(get_node_group_display_type(row, &type, -1), "return_value");
    if (type != WEND_GTYPE_PLUGIN) {
        return nullptr;
    }
    WEND_DATA_PLUGIN* record = current_nodes()->get_node_plugin(row);
    if (record == nullptr || !record->has_table()) {
        return nullptr;
    }
    auto* karv_struct = new KARV_PLUGIN_STRUCT;
    karv_struct->plugin_name = text_of(record->get_plugin_name());
    karv_struct->table_name = text_of(record->get_table_name());
    karv_struct->plugin_record = record;
    // The internal options are copied with new[] below, so here the destructor has to free them.
    karv_struct->owns_internal_options = true;
    std::string name, value, description;
    int option_type = 0;
    // The record is read until it has no option at the next index. The strings are reused in each
    // round, so every text is copied before the next one. Type 1 becomes number, 2 becomes file
    // and any other value string.
    for (int i = 0; record->get_user_option(i, &name, &value, &option_type, &description); ++i) {
        auto* option = new KARV_PLUGIN_USER_OPTION;
        option->name = QString::fromLocal8Bit(name.c_str());
        option->value = QByteArray(value.c_str());
        option->description = QString::fromLocal8Bit(description.c_str());
        option->type = option_type == 1   ? QStringLiteral("number")
                       : option_type == 2 ? QStringLiteral("file")
                                          : QStringLiteral("string");
        karv_struct->user_options.push_back(option);
    }
    // Copies the closing NUL as well, so abc takes 4 bytes. The destructor's delete[] matches this
    // new[].
    const auto copy = [](const std::string& text) {
        char* own = new char[text.size() + 1];
        std::copy(text.c_str(), text.c_str() + text.size() + 1, own);
        return own;
    };
    for (int i = 0; record->get_internal_option(i, &name, &value); ++i) {
        karv_struct->internal_options.emplace_back(copy(name), copy(value));
    }
    return karv_struct;
}

// Shows the option dialog for the structs, which remain the caller's. With in_action true the
// caller has already opened an action, and no second one is begun. The answer is true however the
// dialog was closed.
bool KARV_TX_MANAGER::get_plugin_user_options(KARV_PLUGIN_STRUCT_LIST* karv_struct_list, bool in_action)
{
    if (!in_action) {
        WEND_TX_INSTANCE* return_value = m_tx_instance;
        KARV_ASSERT(return_value != NULL);
        begin_action(-1);
    }
    {
        // The inner block destroys the dialog before end_action runs, so nothing of it is left
        // when the action closes.
        KARV_PLUGIN_OPTION_DLG dialog(this, karv_struct_list);
        dialog.exec();
    }
    if (!in_action) {
        end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    }
    return true;
}
