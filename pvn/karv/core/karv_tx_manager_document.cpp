// Document open, save and close of the editor manager.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "fio.h"
#include "fio_quote.h"
#include "harw_manager.h"
#include "core/karv_msg.h"
#include "core/karv_open_error.h"
#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "malq_file_dlg.h"
#include "ostler.h"
#include "plinth.h"
#include "quorin.h"
#include "wend_data_instance.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_tree_object.h"
#include "wend_tx_trigger.h"

namespace {
// Every manager runs on the one GUI thread; a script asks right after its open.
std::string g_open_error;

const char ACTIVE_INSTANCE_KEY[] = "active instance";
const char LOCK_MODE_KEY[] = "lock mode";

// Broadcasts of a document change.
constexpr int HINT_OPEN_PANES = KARV_HINT_CONTENT | KARV_HINT_LAYOUT | KARV_HINT_JTAG | KARV_HINT_INSTANCE;  // 0x20000070
constexpr int HINT_NEW_PANES = KARV_HINT_CONTENT | KARV_HINT_LAYOUT | KARV_HINT_INSTANCE;                  // 0x20000050
constexpr int HINT_REFILL_VIEW = KARV_HINT_CONTENT | KARV_HINT_VIEW;                                     // 0x20000001
constexpr int HINT_RESET_JTAG = KARV_HINT_RESET | KARV_HINT_JTAG;                                        // 0x10000020

const char ENABLED_VALUE[] = "On";

// Prompts an OK message of the catalogue that has no factory.
template <typename... ARGS>
void prompt_ok(const char* text, int id, const ARGS&... args)
{
    MSG_O* message = new MSG_O;
    message->fill_args(text, args...);
    message->set_id(id);
    karv_prompt_and_delete(message);
}

// A read lock on the project assignments, taken only when no lock is held yet and
// released only when it was taken here. held() tells whether assignments can be read.
class ASSIGNMENT_READ_SCOPE {
public:
    ASSIGNMENT_READ_SCOPE()
    {
        if (!HARW_REVISION_MANAGER::is_read_locked() && !HARW_REVISION_MANAGER::is_write_locked()) {
            m_taken = HARW_REVISION_MANAGER::read_lock();
        }
    }
    ~ASSIGNMENT_READ_SCOPE()
    {
        if (m_taken) {
            HARW_REVISION_MANAGER::read_unlock();
        }
    }
    ASSIGNMENT_READ_SCOPE(const ASSIGNMENT_READ_SCOPE&) = delete;
    ASSIGNMENT_READ_SCOPE& operator=(const ASSIGNMENT_READ_SCOPE&) = delete;

    bool held() const { return HARW_REVISION_MANAGER::is_read_locked() || HARW_REVISION_MANAGER::is_write_locked(); }

private:
    bool m_taken = false;
};

// Whether any instance of the session is stored in an older version than this one.
bool has_older_instance(WEND_TX_SESSION* session)
{
    for (int i = 0; i < session->get_num_instances(); ++i) {
        if (!session->get_instance_at(i, false)->is_current_version()) {
            return true;
        }
    }
    return false;
}

void update_instances_to_current_version(WEND_TX_SESSION* session)
{
    for (int i = 0; i < session->get_num_instances(); ++i) {
        session->get_instance_at(i, false)->update_to_current_version();
    }
}

bool equals_ignoring_case(const std::string& a, const char* b)
{
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// An assignment path as the project stores it: relative to the project folder.
FIO_PATH project_file(const std::string& project, const std::string& stored)
{
    if (!stored.empty() && stored[0] == '/') {
        return FIO_PATH(stored);
    }
    return FIO_PATH(project + "/" + stored);
}

// A comparison value its bus cannot hold (a script's or another program's file) would keep
// the device waiting for ever: each is named once when the session opens, and the session
// opens all the same.
void warn_unfit_comparisons(const WEND_DATA_SESSION* data)
{
    for (int i = 0; data && i < data->get_num_instances(); ++i) {
        const WEND_DATA_INSTANCE* instance = data->get_instance_at(i);
        for (int s = 0; s < instance->get_num_signal_sets(); ++s) {
            const WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(s);
            for (int t = 0; t < set->get_num_triggers(); ++t) {
                const WEND_DATA_TRIGGER* trigger = set->get_trigger_at(t);
                const WEND_DATA_NODE_LIST& rows = trigger->get_nodes();
                const int levels = std::min(trigger->get_trigger_level_count(), WEND_DATA_NODE_CONDITIONS::LEVELS);
                for (int row = 0; row < rows.size(); ++row) {
                    if (!rows.at(row).group) {
                        continue;
                    }
                    const int width = rows.bus_width(row);
                    for (int kind = 0; kind < 2; ++kind) {
                        const WEND_DATA_NODE_CONDITIONS& conditions = rows.at(row).conditions[kind];
                        for (int level = -WEND_DATA_NODE_CONDITIONS::STORAGE_QUALIFIER_LEVELS; level < levels; ++level) {
                            const bool qualifier = level < 0;
                            const int slot = qualifier ? level + WEND_DATA_NODE_CONDITIONS::STORAGE_QUALIFIER_LEVELS : level;
                            const WEND_DATA_NODE_COMPARISON& c = conditions.comparison_at(slot, qualifier);
                            if (!c.enabled || c.fits(width)) {
                                continue;
                            }
                            const std::string where =
                                std::string(kind == 1 ? "power-up " : "") +
                                (qualifier ? "storage qualifier condition " + std::to_string(slot + 1)
                                           : "trigger level " + std::to_string(level + 1));
                            const int value = WEND_DATA_NODE_COMPARISON::value_fits(c.value_a, width) ? c.value_b
                                                                                                     : c.value_a;
                            MSG_W warning;
                            warning.fill_args(
                                "Instance '%1!s!', %2!s!, node '%3!s!': the comparison value %4!d! does not fit the "
                                "bus's %5!d! bits; the device refuses to run the trigger until the value is "
                                "changed/WKARV_COMPARISON_VALUE_DOES_NOT_FIT",
                                instance->get_name(), where, rows.at(row).name, value, width);
                            warning.post();
                        }
                    }
                }
            }
        }
    }
}

// Each instance the reader gave a node of its own, because one before it in the file had its
// node, is named once when the session opens.
void warn_moved_nodes(const WEND_DATA_SESSION* data)
{
    if (data == nullptr) {
        return;
    }
    for (const WEND_DATA_SESSION::MOVED_NODE& moved : data->get_moved_nodes()) {
        MSG_W warning;
        warning.fill_args("Instance '%1!s!' was saved on node %2!d!, the node of instance '%3!s!': it now has node "
                          "%4!d! of its own, so that neither captures the other's data; save the session to keep "
                          "it/WKARV_INSTANCE_NODE_MOVED",
                          moved.instance, static_cast<int>(moved.stored), moved.shared_with,
                          static_cast<int>(moved.given));
        warning.post();
    }
}
}  // namespace

// ------------------------------------------------------------------------------------
// Session life

void KARV_TX_MANAGER::close_document()
{
    if (!m_tx_session) {
        return;
    }
    if (m_owns_session) {
        m_tx_session->close_session();
        delete m_tx_session;
    }
    m_tx_session = nullptr;
    // What the mark kept was worked out for that session: a later one may take its address.
    m_saved_text = KARV_SAVED_TEXT();
    m_current_instance_index = -1;
    refresh_tx_cache();
}

void KARV_TX_MANAGER::commit_session()
{
    if (m_tx_session) {
        m_tx_session->commit_session();
        refresh_tx_cache();
    }
}

void KARV_TX_MANAGER::read_active_instance_and_lock_mode()
{
    int index = m_tx_session->get_global_data(ACTIVE_INSTANCE_KEY);
    // Absent (-1) or damaged (below -1) opens at the first instance.
    if (index < 0) {
        index = 0;
    }
    const int count = m_tx_session->get_num_instances();
    if (index >= count) {
        index = count - 1;
    }
    m_current_instance_index = index;
    read_lock_mode();
    refresh_tx_cache();
}

const std::string& karv_get_open_error()
{
    return g_open_error;
}

void karv_clear_open_error()
{
    g_open_error.clear();
}

void KARV_TX_MANAGER::read_lock_mode()
{
    const int mode = m_tx_session->get_global_data(LOCK_MODE_KEY);
    if (mode == -1) {
        return;
    }
    // Only the three known modes are kept; anything else stored allows all changes.
    m_lock_mode = mode >= KARV_LOCK_MODE_ALL && mode <= KARV_LOCK_MODE_TRIGGER ? static_cast<KARV_LOCK_MODE>(mode)
                                                                               : KARV_LOCK_MODE_ALL;
}

bool KARV_TX_MANAGER::open_document(const char* path, bool* name_changed, std::string* new_name,
                                    const std::function<void()>& accepted)
{
    if (name_changed) {
        *name_changed = false;
    }
    g_open_error.clear();
    // The file is read into a session of its own: a refused file leaves the open one as it was.
    auto session = std::make_unique<WEND_TX_SESSION>(new KARV_SESSION_OBJECT, true);
    if (!session->open_session(path)) {
        // The file is named once, as every message names one; the reader's reason
        // names it so at its start.
        const std::string quoted = fio_quoted_file(path ? path : "");
        std::string why = session->get_last_error();
        if (why.compare(0, quoted.size() + 1, quoted + " ") == 0) {
            why.erase(0, quoted.size() + 1);
        }
        MSG_E message;
        message.fill_args("The file %1!s! is not opened: %2!s!", quoted.c_str(), why.c_str());
        g_open_error = message.get_text();
        message.post();
        keep_a_session_after_refused_open();
        return false;
    }

    bool newer = false;
    bool older = false;
    const int count = session->get_num_instances();
    for (int i = 0; i < count && !newer && !older; ++i) {
        WEND_TX_INSTANCE* instance = session->get_instance_at(i, false);
        if (instance->is_newer_version()) {
            newer = true;
        } else if (!instance->is_current_version()) {
            older = true;
        }
    }

    if (session->is_stripped_version()) {
        prompt_ok(OKARV_AUTO_RENAME_STRIPPED_TEXT, OKARV_AUTO_RENAME_STRIPPED_ID);
        if (!session->rename_a_stripped_version()) {
            MSG_PROMPT* refusal = new_OKARV_AUTO_RENAME_STRIPPED_ERR();
            g_open_error = refusal->get_text();
            karv_prompt_and_delete(refusal);
            keep_a_session_after_refused_open();
            return false;
        }
        if (name_changed) {
            *name_changed = true;
        }
        if (new_name) {
            *new_name = session->get_data_session()->get_name();
        }
    }
    if (newer) {
        // Left open, the newer file could be saved over in the older format of this version.
        MSG_PROMPT* refusal = new_OKARV_NEWER_VERSION();
        g_open_error = refusal->get_text();
        karv_prompt_and_delete(refusal);
        keep_a_session_after_refused_open();
        return false;
    }

    if (accepted) {
        accepted();
    }
    close_document();
    m_tx_session = session.release();
    // A session made here is ours to close, also after one was adopted before.
    m_owns_session = true;
    if (older && karv_prompt_and_delete(new_YNKARV_UPDATE_VERSION()) == MSG_PROMPT::MSG_VALUE_YES) {
        update_older_instances();
    }
    read_active_instance_and_lock_mode();
    m_bypass_flag = cfg_is_on("karv_bypass_flag_check", false);
    emit updated(nullptr, HINT_OPEN_PANES);
    emit updated(nullptr, HINT_REFILL_VIEW);
    emit updated(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    emit updated(nullptr, HINT_RESET_JTAG);
    read_lock_mode();
    check_node_validity(-1);
    open_plugin_mnemonic_tables();
    initialize_group_conditions();
    warn_unfit_comparisons(m_tx_session->get_data_session());
    warn_moved_nodes(m_tx_session->get_data_session());
    warn_unknown_object_kinds();
    keep_unreadable_levels();
    // The title's mark compares the session with its file part by part: each part is worked
    // out now, while the open reads them all anyway, not at the first edit.
    if (m_frame_wnd) {
        m_saved_text.opened(m_tx_session, QString::fromLocal8Bit(path));
    }
    return true;
}

void KARV_TX_MANAGER::keep_a_session_after_refused_open()
{
    // A window that had nothing open keeps an empty session, so its panes have one to ask.
    if (!m_tx_session) {
        m_tx_session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
        m_owns_session = true;
        m_current_instance_index = -1;
        refresh_tx_cache();
        m_bypass_flag = cfg_is_on("karv_bypass_flag_check", false);
        initialize_group_conditions();
    }
}

void KARV_TX_MANAGER::update_older_instances()
{
    bool incremental_route_used = false;
    const int count = m_tx_session->get_num_instances();
    for (int i = 0; i < count; ++i) {
        WEND_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        // A power-up view shows the data instance of the entry before it: warn once.
        if (instance->is_power_up_view()) {
            continue;
        }
        WEND_DATA_INSTANCE* data = instance->get_data_instance();
        if (!data || !data->is_incremental_route_available()) {
            continue;
        }
        WEND_DATA_SIGNAL_SET* global_set = data->get_global_signal_set();
        if (!m_tx_session->is_gui_logging_enabled() && global_set && global_set->get_global_trigger() &&
            global_set->get_global_trigger()->is_using_incremental_route()) {
            incremental_route_used = true;
        }
        for (int s = 0; s < data->get_num_signal_sets(); ++s) {
            WEND_DATA_SIGNAL_SET* signal_set = data->get_signal_set_at(s);
            for (int t = 0; t < signal_set->get_num_triggers(); ++t) {
                WEND_DATA_TRIGGER* trigger = signal_set->get_trigger_at(t);
                if (!trigger->is_using_incremental_route()) {
                    continue;
                }
                if (!MSG_INDEX::get_default_index()->is_suppressed(WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_ID)) {
                    MSG_W warning;
                    warning.fill_args(WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_TEXT, data->get_name(),
                                      signal_set->get_name(), trigger->get_name());
                    warning.set_id(WKARV_OLD_INCREMENTAL_ROUTE_USED_SYS_ID);
                    warning.post();
                }
                incremental_route_used = true;
            }
        }
    }
    if (incremental_route_used) {
        karv_prompt_and_delete(new_OKARV_OLD_INCREMENTAL_ROUTE_USED());
    }
    update_instances_to_current_version(m_tx_session);
    if (incremental_route_used) {
        m_tx_session->refresh_after_version_upgrade();
    }
    update_modified_flag();
}

bool KARV_TX_MANAGER::open_document(WEND_TX_SESSION* session)
{
    // A session of our own that is still open would be lost otherwise.
    close_document();
    m_tx_session = session;
    m_owns_session = false;
    if (!m_tx_session) {
        return false;
    }
    if (has_older_instance(m_tx_session) &&
        karv_prompt_and_delete(new_YNKARV_UPDATE_VERSION()) == MSG_PROMPT::MSG_VALUE_YES) {
        update_instances_to_current_version(m_tx_session);
        update_modified_flag();
    }
    read_active_instance_and_lock_mode();
    m_bypass_flag = cfg_is_on("karv_bypass_flag_check", false);
    initialize_group_conditions();
    return true;
}

bool KARV_TX_MANAGER::new_document(const char* path)
{
    close_document();
    m_tx_session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
    m_owns_session = true;
    KARV_ASSERT_TEXT(m_tx_session->create_session(path), "this->m_tx_session->create_session(lpszPathName)");
    KARV_ASSERT_TEXT(m_tx_session->get_num_instances() == 1, "this->m_tx_session->get_num_instances() == 1");
    m_tx_session->set_gui_logging(false);
    m_current_instance_index = 0;
    refresh_tx_cache();
    m_bypass_flag = cfg_is_on("kar_bypass_flag_check", false);
    update_all_views(nullptr, HINT_NEW_PANES);
    update_all_views(nullptr, HINT_REFILL_VIEW);
    return true;
}

// ------------------------------------------------------------------------------------
// Saving

void KARV_TX_MANAGER::warn_before_save()
{
    const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
    bool unused_warned = false;
    if (!is_empty()) {
        for (int i = 0; i < count; ++i) {
            WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
            const int levels = trigger ? trigger->get_trigger_level_count() : 0;
            bool all_advanced = levels > 0;
            for (int level = 0; level < levels && all_advanced; ++level) {
                all_advanced = is_advanced_trigger(level, i);
            }
            if (all_advanced && is_advanced_nodes_used(i) && !is_advanced_trigger_pattern_enabled(-1, i)) {
                prompt_ok(OKARV_UNUSED_POST_FITTING_TRIGGERS_TEXT, OKARV_UNUSED_POST_FITTING_TRIGGERS_ID,
                          m_tx_session->get_instance_at(i, false)->get_name());
                unused_warned = true;
            }
        }
    }
    if (!unused_warned) {
        WEND_DATA_MNEMONICS* mnemonics =
            m_tx_session && m_tx_session->get_data_session() ? m_tx_session->get_data_session()->get_mnemonics() : nullptr;
        for (int i = 0; i < count; ++i) {
            WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
            const int levels = trigger ? trigger->get_trigger_level_count() : 0;
            for (int level = 0; level < levels; ++level) {
                if (!is_advanced_trigger(level, i)) {
                    continue;
                }
                WEND_TX_TREE_OBJECT* root = trigger->get_trigger_object(level);
                KARV_ASSERT(root != NULL);
                std::string equation;
                if (!root->get_equation(equation, mnemonics, trigger, level + 1, false)) {
                    prompt_ok(OKARV_ERROR_IN_ADVANCED_TRIGGER_TEXT, OKARV_ERROR_IN_ADVANCED_TRIGGER_ID, level + 1,
                              m_tx_session->get_instance_at(i, false)->get_name());
                }
            }
        }
    }
    if (m_tx_signals && m_tx_trigger) {
        const bool data_empty = get_data_nodes_used(-1) == 0 && get_data_nodes_allocated(-1) == 0;
        const bool trigger_empty = get_trigger_nodes_used(-1) == 0 && get_trigger_nodes_allocated(-1) == 0;
        const char* input = karv_zero_input_name(data_empty, trigger_empty);
        if (input) {
            karv_prompt_and_delete(new_OKARV_ZERO_INPUT(input));
        }
    } else if (m_tx_signals || m_tx_trigger) {
        karv_prompt_and_delete(new_OKARV_ZERO_INPUT("Data and Trigger"));
    } else {
        prompt_ok(OKARV_ZERO_INSTANCES_TEXT, OKARV_ZERO_INSTANCES_ID);
    }
}

const char* karv_zero_input_name(bool data_empty, bool trigger_empty)
{
    if (data_empty && trigger_empty) {
        return "Data and Trigger";
    }
    if (data_empty) {
        return "Data";
    }
    if (trigger_empty) {
        return "Trigger";
    }
    return nullptr;
}

bool KARV_TX_MANAGER::register_with_project(const std::string& path)
{
    if (is_forgemill_generated() || !HARW_MANAGER::is_project_open()) {
        return true;
    }
    HARW_MANAGER* harw_mgr = HARW_MANAGER::get_harw_manager();
    {
        std::string family;
        {
            ASSIGNMENT_READ_SCOPE lock;
            if (harw_mgr && lock.held()) {
                family = harw_mgr->get_assignment_value(HARW_VAR_FAMILY);
            }
        }
        const int family_code = plin_get_dev_family_enum_by_string(family.c_str());
        if (family_code == PLIN_DEV_FAMILY_NONE ||
            !ostl_has_family_trait(family_code, OSTL_FAMILY_TRAIT_LOGIC_ANALYZER)) {
            karv_prompt_and_delete(new_OKARV_LUMASCOPE_NOT_SUPPORTED());
            return true;
        }
    }

    KARV_ASSERT(harw_mgr != NULL);
    if (!HARW_MANAGER::is_project_open()) {
        return true;
    }
    const std::string project = harw_mgr->get_project_path();
    {
        ASSIGNMENT_READ_SCOPE lock;
        if (lock.held() && equals_ignoring_case(harw_mgr->get_assignment_value(HARW_VAR_ENABLE_LUMASCOPE_FILE),
                                                ENABLED_VALUE) &&
            project_file(project, harw_mgr->get_assignment_value(HARW_VAR_USE_LUMASCOPE_FILE_PATH))
                .is_same_file(FIO_PATH(path))) {
            return true;
        }
    }

    const std::string relative = FIO_PATH(path).get_relative_to(FIO_PATH(project));
    const int answer = karv_prompt_and_delete(new_YNCKARV_ENABLE_CURRENT_LUMASCOPE_FILE_ON_SAVE(relative));
    if (answer == MSG_PROMPT::MSG_VALUE_CANCEL) {
        return false;
    }
    if (answer != MSG_PROMPT::MSG_VALUE_YES) {
        return true;
    }
    KARV_ASSERT(harw_mgr != NULL);
    if (HARW_MANAGER::is_project_open() && HARW_REVISION_MANAGER::write_lock(false)) {
        auto set = [harw_mgr](int type, const std::string& value) {
            HARW_ASSIGNMENT assignment;
            if (const HARW_ASSIGNMENT* existing = harw_mgr->get_assignment(type)) {
                for (int arg = 0; arg < HARW_ASSIGNMENT::ARGUMENT_COUNT; ++arg) {
                    assignment.set_argument(arg, existing->get_argument(arg));
                }
            }
            assignment.set_value(value);
            HARW_ASSIGNMENT* assn = harw_mgr->set_assignment(type, assignment);
            KARV_ASSERT(assn != NULL);
        };
        set(HARW_VAR_ENABLE_LUMASCOPE_FILE, ENABLED_VALUE);
        set(HARW_VAR_USE_LUMASCOPE_FILE_PATH, relative);
        set(HARW_VAR_LUMASCOPE_FILE, relative);
        // Only the lock taken here is given back.
        MALQ_WAIT_CURSOR busy;
        HARW_REVISION_MANAGER::write_unlock(true);
    }
    return true;
}

bool KARV_TX_MANAGER::save_active_tabs()
{
    if (is_empty()) {
        return true;
    }
    const bool result = m_tx_session->set_global_data(ACTIVE_INSTANCE_KEY, m_current_instance_index);
    m_tx_session->set_global_data(LOCK_MODE_KEY, static_cast<int>(get_lock_mode(false)));
    return result;
}

bool KARV_TX_MANAGER::save_modified()
{
    if (is_any_instance_acquiring()) {
        karv_prompt_and_delete(new_OKARV_CANT_CLOSE_LMQ_FILE());
        return false;
    }
    return true;
}
