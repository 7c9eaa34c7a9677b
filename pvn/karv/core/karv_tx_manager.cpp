/*
 * Runs the edit protocol of an analyzer window: it holds the active instance's index with cached
 * pointers to its instance, signal set, trigger and log, brackets edits with begin_action and
 * end_action, replays undo and redo, and tells the panes what changed through the updated signal
 * and its hint bits. refresh_tx_cache derives the cached pointers from session and index, so it
 * has to follow a change of either. In the edit calls an instance of -1 means the active one. User
 * settings, acquisition states and the batches that thin out broadcasts during inserts are handled
 * here too.
 */
#include "core/karv_tx_manager.h"

#include <QAction>
#include <QFileInfo>
#include <QLibrary>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QTabWidget>
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "fio.h"
#include "core/karv_frame_services.h"
#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_insert_batch.h"
#include "larq_dialog.h"
#include "malq_connect.h"
#include "moxn_partition_manager.h"
#include "pellow.h"
#include "rilt_prj_ui_mgr.h"
#include "tarrant.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "yelmo.h"

// One flag for the whole process, not one per manager: KARV_UPDATE_GUARD raises it, and the guard
// that found it down lowers it again.
bool g_updating = false;

bool KARV_TX_MANAGER::m_action_done = true;
bool KARV_TX_MANAGER::m_cfg_show_duplicate_buttons = true;
bool KARV_TX_MANAGER::m_cfg_link_groups = true;
bool KARV_TX_MANAGER::m_cfg_link_properties = true;
bool KARV_TX_MANAGER::m_cfg_link_order = true;
bool KARV_TX_MANAGER::m_cfg_link_mnemonics = true;
bool KARV_TX_MANAGER::m_cfg_auto_recompile = false;
bool KARV_TX_MANAGER::m_cfg_show_horz_grid = true;
int KARV_TX_MANAGER::m_cfg_inter_line_spacing = 0;
bool KARV_TX_MANAGER::m_cfg_msb_first = true;
bool KARV_TX_MANAGER::m_cfg_show_leading_zeroes = true;
bool KARV_TX_MANAGER::m_cfg_show_vert_grid = false;
bool KARV_TX_MANAGER::m_cfg_show_time_bars = true;
int KARV_TX_MANAGER::m_manager_count = 0;

namespace {
const int NOT_RUNNING = KARV_HINT_ACQ_NOT_RUNNING;

// Hints of the protocol's own broadcasts.
const int HINT_COMPILE_STATUS = KARV_HINT_UNLOCKED | KARV_HINT_INSTANCE;                    // 0x4000010
const int HINT_MODIFIED = static_cast<int>(KARV_HINT_MODIFIED | KARV_HINT_JTAG);           // 0x80000020
const int HINT_ADVANCED_MODIFIED = HINT_COMPILE_STATUS | KARV_HINT_ADVANCED_MODIFIED;      // 0x4000410
// The data log pane too: a step may have renamed or put back one of its items.
const int HINT_UNDO_PANES = KARV_HINT_CONTENT | KARV_HINT_VIEW | KARV_HINT_HIERARCHY | KARV_HINT_CONFIG |
                            KARV_HINT_DATA_LOG | KARV_HINT_LAYOUT;                         // 0x2000004f
const int HINT_UNDO_INSTANCES = KARV_HINT_CONTENT | KARV_HINT_POSITIONS | KARV_HINT_INSTANCE;  // 0x60000010
const int HINT_LOCK_MODE = KARV_HINT_VIEW | KARV_HINT_CONFIG | KARV_HINT_INSTANCE;         // 0x15
const int HINT_RESET_JTAG = KARV_HINT_RESET | KARV_HINT_JTAG;                              // 0x10000020

// Queued connections can carry the list only once its type is registered under this name. The
// constant exists for the call that initialises it, which runs before main or as the library
// loads.
const int g_plugin_struct_list_type =
    qRegisterMetaType<KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST>("KARV_PLUGIN_STRUCT_LIST");

}  // namespace

// ------------------------------------------------------------------------------------
// Construction

KARV_TX_MANAGER::~KARV_TX_MANAGER()
{
    if (m_owns_session) {
        delete m_tx_session;
    }
    m_tx_session = nullptr;
    // The count is shared by all managers, so the plugins stay loaded until the last manager goes.
    if (--m_manager_count == 0) {
        unload_plugins();
    }
    // The actions this manager made and nobody deleted yet; entries inserted from
    // elsewhere belong to their maker.
    const QList<QAction*> owned = m_owned_actions;
    // The loop below runs over a copy and the member is already empty, so code that reacts to an
    // action's deletion by changing the list cannot upset the iteration.
    m_owned_actions.clear();
    for (QAction* action : owned) {
        delete action;
    }
}

std::string KARV_TX_MANAGER::get_help_prefix() const
{
    return "KAR";
}

// ------------------------------------------------------------------------------------
// User settings

void KARV_TX_MANAGER::cfg_initialize_user_registry_settings()
{
    const TARQ_REGISTRY_KEY key(32);
    // When get_value fails the variable keeps what it held, so the defaults given at the
    // definitions stand until a stored value replaces them.
    auto read_bool = [&key](const char* name, bool* out) {
        QVariant value;
        if (key.get_value(name, &value)) {
            *out = value.toBool();
        }
    };
    auto read_int = [&key](const char* name, int* out) {
        QVariant value;
        if (key.get_value(name, &value)) {
            *out = value.toInt();
        }
    };
    read_bool(TARQ_KARV_SHOW_DUPLICATE_BUTTONS_STR, &m_cfg_show_duplicate_buttons);
    read_bool(TARQ_KARV_LINK_GROUPS_STR, &m_cfg_link_groups);
    read_bool(TARQ_KARV_LINK_PROPERTIES_STR, &m_cfg_link_properties);
    read_bool(TARQ_KARV_LINK_ORDER_STR, &m_cfg_link_order);
    read_bool(TARQ_KARV_LINK_MNEMONICS_STR, &m_cfg_link_mnemonics);
    // The three finer links depend on the group link and are forced off without it, whatever was
    // stored: groups false with order true ends as both false. This has to come after the four
    // reads, or a stored true would switch a link on again.
    if (!m_cfg_link_groups) {
        m_cfg_link_properties = false;
        m_cfg_link_order = false;
        m_cfg_link_mnemonics = false;
    }
    read_bool(TARQ_KARV_AUTO_RECOMPILE_STR, &m_cfg_auto_recompile);
    read_bool(TARQ_KARV_SHOW_HORZ_GRID_STR, &m_cfg_show_horz_grid);
    read_int(TARQ_KARV_INTER_LINE_SPACING_STR, &m_cfg_inter_line_spacing);
    read_bool(TARQ_KARV_ALIGN_LEFT_STR, &m_align_left);
    read_bool(TARQ_KARV_MSB_FIRST_STR, &m_cfg_msb_first);
    read_bool(TARQ_KARV_SHOW_LEADING_ZEROES_STR, &m_cfg_show_leading_zeroes);
    read_bool(TARQ_KARV_SHOW_VERT_GRID_STR, &m_cfg_show_vert_grid);
    read_bool(TARQ_KARV_SHOW_TIME_BARS_STR, &m_cfg_show_time_bars);
    read_int(TARQ_KARV_FIT_DATA_STR, &m_page_fit_type);
    read_int(TARQ_KARV_ROWPP_STR, &m_row_pp);
    read_int(TARQ_KARV_COLUMNPP_STR, &m_column_pp);
    read_int(TARQ_KARV_PAGES_WIDE_STR, &m_pages_wide);
    read_int(TARQ_KARV_PAGES_TALL_STR, &m_pages_tall);
    read_int(TARQ_KARV_NAME_WIDTH_STR, &m_name_width);
    read_bool(TARQ_KARV_SHOW_TYPE_STR, &m_show_type);
    read_bool(TARQ_KARV_SHOW_ALIAS_STR, &m_show_alias);
    read_bool(TARQ_KARV_DISPLAY_MODE_STR, &m_state_display_mode);
}

// ------------------------------------------------------------------------------------
// Action table

void KARV_TX_MANAGER::insert_action(MALQ_ACTION_ENUM id, QAction* action)
{
    m_actions.insert(id, action);
}

void KARV_TX_MANAGER::enable_action(MALQ_ACTION_ENUM id, bool enable)
{
    get_action(id, QVariant())->setEnabled(enable);
}

// ------------------------------------------------------------------------------------
// Accessors

void KARV_TX_MANAGER::set_instance(int index)
{
    // An index without an entry would leave the next edit without an instance; -1 clears.
    const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
    // With three instances, 0 to 2 and -1 are taken, while 3 or -2 leaves the selection as it was.
    // Without a session the count is 0 and only -1 passes.
    if (index != -1 && (index < 0 || index >= count)) {
        return;
    }
    m_current_instance_index = index;
    refresh_tx_cache();
}

WEND_TX_INSTANCE* KARV_TX_MANAGER::instance_at(int instance) const
{
    // -1 is answered from the cache, any other index from the session itself. The two can disagree
    // after instances were added or removed, and undo_or_redo uses exactly that to detect a stale
    // cache.
    if (instance == -1) {
        return m_tx_instance;
    }
    return m_tx_session ? m_tx_session->get_instance_at(instance, false) : nullptr;
}

int KARV_TX_MANAGER::get_max_undo_steps() const
{
    return m_tx_instance ? m_tx_instance->get_max_undo_steps() : 0;
}

void KARV_TX_MANAGER::set_max_undo_steps(int steps)
{
    if (m_tx_instance) {
        m_tx_instance->set_max_undo_steps(steps);
    }
}

int KARV_TX_MANAGER::get_int_length(int value)
{
    const bool negative = value < 0;
    // The value is widened before it is negated, because the lowest int has no positive
    // counterpart in int and negating it there would overflow.
    const long long magnitude = negative ? -static_cast<long long>(value) : value;
    int digits = 5;
    if (magnitude < 10) {
        digits = 1;
    } else if (magnitude < 100) {
        digits = 2;
    } else if (magnitude < 1000) {
        digits = 3;
    } else if (magnitude < 10000) {
        digits = 4;
    }
    // The minus sign takes a place of its own: -42 has the magnitude 42, two digits, and gives 3.
    return negative ? digits + 1 : digits;
}

int KARV_TX_MANAGER::get_int_state(int instance, const char* key, int default_value) const
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    const int value = return_value->get_position_data(key);
    // -1 is read as "nothing kept under this key", so a state whose real value is -1 also comes
    // back as the default.
    return value == -1 ? default_value : value;
}

int KARV_TX_MANAGER::get_int_state(const char* key, int default_value) const
{
    KARV_ASSERT(this->m_tx_session != NULL);
    const int value = m_tx_session->get_global_data(key);
    return value == -1 ? default_value : value;
}

QSize KARV_TX_MANAGER::get_size_state(const char* key, QSize default_value) const
{
    KARV_ASSERT(this->m_tx_session != NULL);
    int values[2] = {0, 0};
    // Both numbers have to be there; a record with only one gives the default size instead of a
    // half-filled one.
    if (m_tx_session->get_global_data(key, values, 2) == 2) {
        return QSize(values[0], values[1]);
    }
    return default_value;
}

bool KARV_TX_MANAGER::get_visible_state(const char* key, bool default_value) const
{
    KARV_ASSERT(this->m_tx_session != NULL);
    const int value = m_tx_session->get_global_data(key);
    // Three outcomes: -1 gives the default, 1 gives true, and every other number gives false. A
    // kept 0 therefore hides the item even when the default is true.
    return value == -1 ? default_value : value == 1;
}

void KARV_TX_MANAGER::get_top_entity_name(QString* out) const
{
    out->clear();
    if (is_empty()) {
        return;
    }
    WEND_TX_SIGNAL_SET* return_value = m_tx_signals;
    KARV_ASSERT(return_value);
    // The signal set's own name wins, and the open project's is asked for only when the set
    // returns null. When neither is there the text stays empty, as it was cleared on entry.
    if (const char* name = return_value->get_top_entity_name()) {
        *out = QString::fromLocal8Bit(name);
        return;
    }
    if (RILT_PRJ_UI_MGR* project = RILT_PRJ_UI_MGR::get_prj_ui_mgr()) {
        *out = project->get_top_entity_name();
    }
}

// ------------------------------------------------------------------------------------
// Edit protocol

void KARV_TX_MANAGER::begin_action(int instance)
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    // The matching end_action resolves its instance anew. If -1 is passed to both and the active
    // instance changes in between, the step would be closed on a different instance from the one
    // it was opened on.
    return_value->begin_action();
}

void KARV_TX_MANAGER::end_action(KARV_CHECK_COMPILATION_STATUS status, int instance)
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    // The step brings the Data tab's rows along as it closes (the session's end_action).
    return_value->end_action();
    // The title follows every step, also one whose commands never ask for the mark (a bus the
    // finder adds in the main window).
    if (m_tx_session) {
        set_modified_flag(m_tx_session->is_modified());
    }
    if (status == KARV_CHECK_COMPILATION_ALWAYS) {
        emit updated(nullptr, HINT_COMPILE_STATUS);
    } else if (status == KARV_CHECK_COMPILATION_POWER_UP) {
        // is_power_up_view needs a real index, so -1 is replaced by the active one first. With the
        // power-up status the compile hint goes out only for such a view; a status that is neither
        // of the two tested here sends none.
        const int index = instance == -1 ? m_current_instance_index : instance;
        if (!is_empty() && m_tx_session && m_tx_session->is_power_up_view(index)) {
            emit updated(nullptr, HINT_COMPILE_STATUS);
        }
    }
    if (m_frame_wnd) {
        on_update_edit_undo();
        on_update_edit_redo();
    }
}

void KARV_TX_MANAGER::update_modified_flag()
{
    // The mark is set on every call, but the broadcast goes out only when no batch holds it back.
    // Without a session the document counts as modified.
    set_modified_flag(m_tx_session ? m_tx_session->is_modified() : true);
    if (KARV_INSERT_BATCH::take_broadcast(this)) {
        emit updated(nullptr, HINT_MODIFIED);
    }
}

namespace {
// One record for each manager that has an insert batch open. depth counts the nested
// KARV_INSERT_BATCH objects, and sent tells whether the batch has used up its one broadcast.
struct OPEN_BATCH {
    const KARV_TX_MANAGER* manager;
    int depth;
    bool sent;
    // The trigger's leaf names, good while the trigger and its row count are these.
    const WEND_TX_TRIGGER* trigger;
    // Starts at -1, which no row count equals, so the first lookup always reads the names.
    int rows;
    std::unordered_set<std::string> leaves;
};
// Few at a time: one per window that is inserting.
std::vector<OPEN_BATCH>& open_batches()
{
    static std::vector<OPEN_BATCH> batches;
    return batches;
}
// The pointer is good only until a batch is opened or closed, since either can move the vector's
// elements. Callers use it at once and do not keep it.
OPEN_BATCH* find_batch(const KARV_TX_MANAGER* manager)
{
    for (OPEN_BATCH& batch : open_batches()) {
        if (batch.manager == manager) {
            return &batch;
        }
    }
    return nullptr;
}
}  // namespace

// A nested batch of the same manager joins the record that is open, so the one broadcast covers
// the outermost batch and names already read are used again inside.
KARV_INSERT_BATCH::KARV_INSERT_BATCH(const KARV_TX_MANAGER* manager) : m_manager(manager)
{
    if (OPEN_BATCH* batch = find_batch(manager)) {
        ++batch->depth;
    } else {
        open_batches().push_back({manager, 1, false, nullptr, -1, {}});
    }
}

KARV_INSERT_BATCH::~KARV_INSERT_BATCH()
{
    std::vector<OPEN_BATCH>& batches = open_batches();
    for (auto it = batches.begin(); it != batches.end(); ++it) {
        // The manager is tested first, so only its own record is counted down. After the erase the
        // iterator is invalid, hence the immediate return.
        if (it->manager == m_manager && --it->depth == 0) {
            batches.erase(it);
            return;
        }
    }
}

// Outside a batch each call answers true. Inside one only the first does: ten inserts that each
// run update_modified_flag set the mark ten times but send one HINT_MODIFIED.
bool KARV_INSERT_BATCH::take_broadcast(const KARV_TX_MANAGER* manager)
{
    OPEN_BATCH* batch = find_batch(manager);
    if (batch == nullptr) {
        return true;
    }
    const bool first = !batch->sent;
    batch->sent = true;
    return first;
}

// Answers whether the trigger has a leaf row of this name without walking all rows for each
// insert. NO_BATCH means that nothing is cached and the caller has to find out in its own way.
// Group rows are left out of the set, so a group's name alone gives UNKNOWN.
KARV_INSERT_BATCH::LEAF KARV_INSERT_BATCH::find_leaf(const KARV_TX_MANAGER* manager, const WEND_TX_TRIGGER* trigger,
                                                     const std::string& name)
{
    OPEN_BATCH* batch = find_batch(manager);
    if (batch == nullptr || trigger == nullptr) {
        return NO_BATCH;
    }
    // Rows the batch did not append (a bus's group row, another trigger): the names again.
    if (batch->trigger != trigger || batch->rows != trigger->get_node_count()) {
        batch->trigger = trigger;
        batch->rows = trigger->get_node_count();
        batch->leaves.clear();
        for (const WEND_DATA_NODE& node : trigger->get_node_list()->rows()) {
            if (!node.group) {
                batch->leaves.insert(node.name);
            }
        }
    }
    return batch->leaves.count(name) != 0 ? KNOWN : UNKNOWN;
}

void KARV_INSERT_BATCH::note_leaf(const KARV_TX_MANAGER* manager, const WEND_TX_TRIGGER* trigger,
                                  const std::string& name)
{
    OPEN_BATCH* batch = find_batch(manager);
    // Has to be called after the row was appended. With names read at 12 rows, one new row makes
    // 13, 12 + 1 matches and the name is added. Had two rows come, 13 would not equal 14; the set
    // is then left alone, and the next find_leaf sees the other count and reads all names again.
    if (batch != nullptr && batch->trigger == trigger && batch->rows + 1 == trigger->get_node_count()) {
        batch->rows = trigger->get_node_count();
        batch->leaves.insert(name);
    }
}

void KARV_TX_MANAGER::update_advanced_modified_flag(bool level_modified, bool document_modified)
{
    if (!m_tx_trigger) {
        set_modified_flag(document_modified);
        return;
    }
    int trigger_level = 0;
    // Outside advanced mode nothing happens at all: neither the title's mark nor the panes are
    // touched.
    if (!is_advanced_mode(&trigger_level)) {
        return;
    }
    if (trigger_level < 0) {
        // Negative levels stand for the three storage qualifiers and are shifted to their index:
        // -3 becomes 0, -2 becomes 1 and -1 becomes 2. Levels from 0 up are trigger levels and are
        // passed on unchanged.
        KARV_ASSERT(trigger_level >= -3 && trigger_level <= -1);
        m_tx_trigger->set_storage_qualifier_advanced_modified(trigger_level + 3, level_modified, document_modified);
    } else {
        m_tx_trigger->set_advanced_modified(trigger_level, level_modified, document_modified);
    }
    update_modified_flag();
    update_all_views(nullptr, HINT_ADVANCED_MODIFIED);
}

void KARV_TX_MANAGER::update_all_views(QObject* sender, int hint)
{
    emit updated(sender, hint);
}

void KARV_TX_MANAGER::on_edit_undo()
{
    undo_or_redo(false);
}

void KARV_TX_MANAGER::on_edit_redo()
{
    undo_or_redo(true);
}

void KARV_TX_MANAGER::undo_or_redo(bool redo)
{
    if (!m_tx_instance) {
        return;
    }
    WEND_TX_TRIGGER* trigger = m_tx_trigger;
    // A step that takes the active power-up view away leaves its instance active.
    WEND_TX_INSTANCE* const view = m_tx_instance;
    // A power-up view sits directly after the instance it belongs to, hence the index minus one.
    // The owner is remembered by pointer because the step may shift the indices.
    WEND_TX_INSTANCE* const view_owner =
        m_tx_session && m_tx_session->is_power_up_view(m_current_instance_index)
            ? m_tx_session->get_instance_at(m_current_instance_index - 1, false)
            : nullptr;
    const QStringList names_before = instance_names();
    if (redo) {
        m_tx_instance->redo();
    } else {
        m_tx_instance->undo();
    }
    const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
    // With the view at 3 and its owner at 2, an undo that removes the view leaves another entry,
    // or none, at 3. The selection then goes to the place the owner has now, not to whatever moved
    // into 3.
    if (view_owner && instance_at(m_current_instance_index) != view) {
        const int owner_index = m_tx_session->get_instance_index(view_owner);
        if (owner_index >= 0) {
            m_current_instance_index = owner_index;
        }
    }
    // When the step shortened the list the last entry becomes the active one. With no entry left
    // this gives -1, which clears the cache below.
    if (m_current_instance_index >= count) {
        m_current_instance_index = count - 1;
    }
    // A step that added or took away instances shows where it was made, or what it brought back.
    const int landing = m_tx_session ? m_tx_session->get_replay_landing() : -1;
    // Tested last, so a landing given by the session overrides both corrections above; a negative
    // one leaves them as they are.
    if (landing >= 0) {
        m_current_instance_index = landing;
    }
    if (trigger) {
        trigger->refresh_after_node_edit();
    }
    // An undo that added or removed instances can leave the cache on an instance that
    // is no longer the active one; re-read it then, so nothing works on a stale entry.
    if (instance_at(m_current_instance_index) != m_tx_instance || m_current_instance_index == -1) {
        refresh_tx_cache();
    }
    // The marks of untappable nodes follow the design, not the history: rows a step brings
    // back were recorded before the check that marked them.
    check_node_validity(-1);
    on_update_edit_undo();
    on_update_edit_redo();
    update_modified_flag();
    // The broadcasts come after the index, the cache and the validity marks are settled, because
    // directly connected panes read them while the signal is being emitted.
    emit updated(nullptr, HINT_UNDO_PANES);
    emit updated(nullptr, HINT_UNDO_INSTANCES);
    emit updated(nullptr, HINT_COMPILE_STATUS);
    // The programming files' instance columns name the instances, as after a rename or Create.
    if (instance_names() != names_before) {
        emit updated(nullptr, HINT_RESET_JTAG);
    }
}

QStringList KARV_TX_MANAGER::instance_names() const
{
    QStringList names;
    // The session is tested in the loop's condition, so without one the list is simply empty.
    for (int i = 0; m_tx_session && i < m_tx_session->get_num_instances(); ++i) {
        names << QString::fromLocal8Bit(m_tx_session->get_instance_at(i, false)->get_name(false));
    }
    return names;
}

void KARV_TX_MANAGER::on_update_edit_undo()
{
    update_replay_state(false);
}

void KARV_TX_MANAGER::on_update_edit_redo()
{
    update_replay_state(true);
}

void KARV_TX_MANAGER::update_replay_state(bool redo)
{
    const bool available = m_tx_instance && (redo ? m_tx_instance->is_redo_available()
                                                  : m_tx_instance->is_undo_available());
    get_action(redo ? MALQ_ACTION_REDO : MALQ_ACTION_UNDO, QVariant())->setEnabled(available);
    // Greyed though steps are kept, because another instance's changes go first or the step
    // would take the session's last instance away: the user is told which, and where to go.
    const QString command = redo ? QStringLiteral("Redo") : QStringLiteral("Undo");
    QString why;
    if (!available && m_tx_instance && m_tx_session) {
        WEND_TX_INSTANCE* owner = m_tx_instance->get_history_owner();
        QStringList holders;
        for (WEND_TX_INSTANCE* holder : m_tx_session->held_back_by(owner, redo)) {
            holders.append(QString::fromLocal8Bit(holder->get_name(false)));
        }
        // This reason is preferred when both apply, since following the other one would still
        // leave the step stopped at the last instance.
        if (m_tx_session->stops_at_last_instance(owner, redo)) {
            why = QStringLiteral("%1 stops here: the step %2 would leave the session without an instance")
                      .arg(command, redo ? QStringLiteral("after") : QStringLiteral("before"));
        } else if (!holders.isEmpty()) {
            why = redo ? QStringLiteral("Redo waits for the earlier changes in %1: redo them there first")
                             .arg(holders.join(", "))
                       : QStringLiteral("Undo waits for the later changes in %1: undo them there first")
                             .arg(holders.join(", "));
        }
    }
    // Called with an empty text too, which takes back an older reason as soon as the command is
    // available again.
    show_replay_reason(redo, why);
}

void KARV_TX_MANAGER::show_replay_reason(bool redo, const QString& text)
{
    (redo ? m_redo_reason : m_undo_reason) = text;
    get_action(redo ? MALQ_ACTION_REDO : MALQ_ACTION_UNDO, QVariant())->setStatusTip(text);
    // One status line for both: neither takes the other's reason away.
    QStringList shown;
    // With both reasons set the line shows them joined by "; ", with one only that one, and with
    // none an empty text that clears the line.
    for (const QString& reason : {m_undo_reason, m_redo_reason}) {
        if (!reason.isEmpty()) {
            shown << reason;
        }
    }
    if (KARV_FRAME_SERVICES* frame = karv_frame_services(m_frame_wnd)) {
        frame->set_status_text(shown.join(QStringLiteral("; ")));
    }
}

void KARV_TX_MANAGER::clear_replay_reasons()
{
    show_replay_reason(false, QString());
    show_replay_reason(true, QString());
}

void KARV_TX_MANAGER::refresh_tx_cache()
{
    if (m_current_instance_index == -1 || !m_tx_session) {
        // The four pointers are cleared together, so none of them outlives the others when there
        // is no active instance.
        m_tx_instance = nullptr;
        m_tx_signals = nullptr;
        m_tx_trigger = nullptr;
        m_data_log = nullptr;
        return;
    }
    if (m_tx_trigger) {
        // This is still the trigger being left. It has to catch up with a changed capture type
        // before its pointer is replaced below.
        m_tx_trigger->sync_upon_capture_type_change();
    } else if (m_tx_signals) {
        // A signal set always comes with its trigger.
        KARV_ASSERT_TEXT(false, "return_value");
    }
    const int index = m_current_instance_index;
    m_tx_instance = m_tx_session->get_instance_at(index, false);
    m_tx_signals = m_tx_session->get_signal_set_at(index, false);
    m_tx_trigger = m_tx_session->get_trigger_at(index, false);
    if (m_tx_trigger) {
        // The trigger is told each time how it is being looked at, as the answer belongs to the
        // index and not to the trigger.
        m_tx_trigger->set_power_up_view(m_tx_session->is_power_up_view(index));
    }
    m_data_log = m_tx_session->get_log_at(index, false);
}

// ------------------------------------------------------------------------------------
// Lock modes and modes

void KARV_TX_MANAGER::set_lock_mode(const QString& lock_mode)
{
    KARV_ASSERT(KARV_LOCK_MODE_MAP.contains(lock_mode));
    set_lock_mode(static_cast<KARV_LOCK_MODE>(KARV_LOCK_MODE_MAP.value(lock_mode)), true);
}

void KARV_TX_MANAGER::set_lock_mode(KARV_LOCK_MODE mode, bool broadcast)
{
    m_lock_mode = mode;
    if (!broadcast) {
        return;
    }
    const bool acquiring = !is_empty() && karv_acq_status_is_busy(get_instance_acq_state(m_current_instance_index));
    // The hint also says whether the active instance is acquiring at this moment, so panes can
    // lock or unlock without asking for the state.
    emit updated(nullptr, HINT_LOCK_MODE | KARV_HINT_CONTENT | (acquiring ? KARV_HINT_LOCKED : KARV_HINT_UNLOCKED));
}

KARV_LOCK_MODE KARV_TX_MANAGER::get_lock_mode(bool power_up_aware) const
{
    if (!m_frame_wnd) {
        return KARV_LOCK_MODE_ALL;
    }
    // Only callers that ask for it see the trigger lock of a power-up view. The mode the user
    // chose stays in m_lock_mode and applies again once another instance is active.
    if (power_up_aware && !is_empty() && m_tx_session && m_tx_session->is_power_up_view(m_current_instance_index)) {
        return KARV_LOCK_MODE_TRIGGER;
    }
    return m_lock_mode;
}

bool KARV_TX_MANAGER::is_incremental_compile() const
{
    if (is_empty()) {
        return false;
    }
    if (gen_is_glnd()) {
        return true;
    }
    MOXN_PARTITION_MANAGER* partitions = MOXN_PARTITION_MANAGER::get_instance(0, false, false);
    // Without a partition manager there is no setting to ask, and the compile counts as
    // incremental.
    if (!partitions) {
        return true;
    }
    MOXN_PROJECT_INFO* moxn_info = partitions->get_project_info();
    KARV_ASSERT(moxn_info);
    return moxn_info->get_effective_incremental_compilation_mode() == 2;
}

bool KARV_TX_MANAGER::is_forgemill_generated() const
{
    if (m_current_instance_index < 0 || !m_tx_instance) {
        return false;
    }
    const WEND_DATA_INSTANCE* data = m_tx_instance->get_data_instance();
    return data && data->get_node_info()->get_kind() == 2;
}

// ------------------------------------------------------------------------------------
// Acquisition status

bool KARV_TX_MANAGER::is_any_instance_acquiring() const
{
    if (!m_tx_session || is_empty()) {
        return false;
    }
    // A busy index at or past the session's count, kept from an instance that is gone, does not
    // count: with only 2 marked busy and two instances left the answer is false.
    return !m_busy_instances.empty() && *m_busy_instances.begin() < m_tx_session->get_num_instances();
}

bool KARV_TX_MANAGER::is_instance_acquiring(int instance) const
{
    if (is_empty()) {
        return false;
    }
    return karv_acq_status_is_busy(get_instance_acq_state(instance < 0 ? m_current_instance_index : instance));
}

void KARV_TX_MANAGER::set_instance_acq_state(int instance, int hint)
{
    // Every instance of the session has a word; an index without an instance is ignored.
    if (instance < 0 || !m_tx_session || instance >= m_tx_session->get_num_instances()) {
        return;
    }
    // The list grows on demand and gaps count as not running: a first state for instance 3 makes
    // four words, of which 0 to 2 say NOT_RUNNING.
    if (static_cast<size_t>(instance) >= m_acq_status.size()) {
        m_acq_status.resize(static_cast<size_t>(instance) + 1, NOT_RUNNING);
    }
    // The mask drops the hint bits that are not part of the status. The set of busy instances is
    // updated with each word, so is_any_instance_acquiring need not go through the list.
    m_acq_status[static_cast<size_t>(instance)] = hint & KARV_ACQ_STATUS_MASK;
    if (karv_acq_status_is_busy(m_acq_status[static_cast<size_t>(instance)])) {
        m_busy_instances.insert(instance);
    } else {
        m_busy_instances.erase(instance);
    }
}

KARV_ACQ_STATUS KARV_TX_MANAGER::get_instance_acq_state(int instance) const
{
    // An instance that never reported has no word yet and reads as not running, and so does -1.
    return instance >= 0 && static_cast<size_t>(instance) < m_acq_status.size() ? m_acq_status[static_cast<size_t>(instance)]
                                                                                : NOT_RUNNING;
}

// ------------------------------------------------------------------------------------
// Small slots

void KARV_TX_MANAGER::on_update_mnemonic(bool* enable)
{
    if (enable) {
        *enable = true;
    }
}

void KARV_TX_MANAGER::on_mnemonic()
{
}

void KARV_TX_MANAGER::set_logging(bool bEnable)
{
    if (m_tx_session) {
        m_tx_session->set_gui_logging(bEnable);
    }
    update_modified_flag();
}

// ------------------------------------------------------------------------------------
// Free functions

KARV_UPDATE_GUARD::KARV_UPDATE_GUARD() : m_set_by_me(!g_updating)
{
    g_updating = true;
}

KARV_UPDATE_GUARD::~KARV_UPDATE_GUARD()
{
    if (m_set_by_me) {
        g_updating = false;
    }
}

bool karv_try_connect(const QObject* sender, const char* signal, QObject* receiver, const char* slot,
                      Qt::ConnectionType type)
{
    if (!sender || !signal || !receiver || !slot || !*slot) {
        return false;
    }
    // SIGNAL() and SLOT() put a one-character code before the signature, and slot + 1 skips it;
    // the test for an empty string above keeps that step inside the text. A receiver without the
    // slot gives a quiet false here, where connect would print a warning.
    const QByteArray normalized = QMetaObject::normalizedSignature(slot + 1);
    if (receiver->metaObject()->indexOfSlot(normalized.constData()) < 0) {
        return false;
    }
    return QObject::connect(sender, signal, receiver, slot, type);
}

void karv_debug_trace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The arguments are read as the format describes them, so they have to match it in number and
    // type.
    msg_local_vdebug("KARV", 2, format, args);
    va_end(args);
}
