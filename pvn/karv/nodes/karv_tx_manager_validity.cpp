// Node validity against the compiled design, the partition check of inserted nodes and
// the notices both collect during a batch.
#include <QByteArray>
#include <algorithm>
#include <memory>
#include <string>

#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "harw_manager.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "moxn_partition_manager.h"
#include "quorin.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wikl_manager.h"
#include "yelmo.h"

namespace {
// Judges the nodes of an instance against the compiled design and collects the messages that bad
// nodes cause. The validity pass looks each clock and trigger row up in the namespace of its view,
// stores a mark on it, and sends the manager's update signal when the overall answer flips. The
// partition check runs per inserted node: it finds the enclosing partition and passes a wrong one
// to the notice functions. These fill process-wide lists, so a batch must end with a call that has
// a null name, which posts and empties them.
constexpr int HINT_VALIDITY = KARV_HINT_CONTENT | KARV_HINT_ADVANCED_MODIFIED | KARV_HINT_INSTANCE | KARV_HINT_VIEW;  // 0x20000411
const char CLIENT[] = "karv_tx_manager";
const char NETLIST_DIALOG_SETTING[] = "karv_use_equivalent_netlist_dialog";

// A notice list being filled during a batch: shared by every manager of the process,
// which is safe because all of them run on the GUI thread.
struct PENDING_LIST {
    // Null between batches. The first node that needs the list creates it, and flush posts and
    // deletes it.
    MSG_POST* list = nullptr;
    // Counts every item offered, also those past the limit that add no message.
    int count = 0;
};
PENDING_LIST g_untappable;
PENDING_LIST g_pre_synthesis_set;
PENDING_LIST g_pre_synthesis_should_be_set;
PENDING_LIST g_post_fitting_set;
PENDING_LIST g_post_fitting_should_be_set;

constexpr int MAX_NAMED_ITEMS = 100;

// Items 1 to 100 name their node, the 101st says "etc.", later ones are only counted.
void add_item(PENDING_LIST* pending, const char* name, MSG_I* (*named)(const std::string&),
              MSG_I* (*etc)(const std::string&))
{
    // The count is that of the items before this one, so 0 to 99 name their node and exactly 100
    // gives the "etc.".
    if (pending->count < MAX_NAMED_ITEMS) {
        pending->list->add_msg(named(name));
    } else if (pending->count == MAX_NAMED_ITEMS) {
        pending->list->add_msg(etc("etc."));
    }
    // Counting goes on past the limit; if it stopped at 100, every further node would add another
    // "etc.".
    ++pending->count;
}

// A batch that opened no list makes this a no-op. Resetting the count lets the next batch name its
// first 100 nodes again.
void flush(PENDING_LIST* pending)
{
    if (pending->list) {
        pending->list->post();
        delete pending->list;
        pending->list = nullptr;
        pending->count = 0;
    }
}

// Takes ownership: the message is deleted once the prompt returns, so callers pass a newly created
// one and must not keep it.
int prompt(MSG_PROMPT* message)
{
    return std::unique_ptr<MSG_PROMPT>(message)->prompt();
}

// What differs between the pre-synthesis and the post-fitting partition notices.
struct PARTITION_NOTICES {
    // The type a partition must have for this kind of tap, and the one it is given when the user
    // agrees.
    int netlist_type;
    // Asked for the partition with id 0; the next one is asked for the others.
    MSG_YN* (*top_question)();
    MSG_YN* (*question)();
    MSG_YN* (*others_question)();  // null: no question about the other partitions
    // Shown when opening the bracket, changing the type or closing the bracket fails.
    MSG_O* (*not_supported)();
    MSG_I* (*set_list)();
    MSG_I* (*set_item)(const std::string&);
    MSG_W* (*should_list)();
    MSG_I* (*should_item)(const std::string&);
    // Takes the place of the questions when the dialog is switched off.
    MSG_O* (*notice)();
    // The two lists are reached by pointer because the tables are const while the lists change.
    PENDING_LIST* set;
    PENDING_LIST* should_be_set;
};

// The values are matched to the fields by position, so a field added to PARTITION_NOTICES needs
// its value at the same place in both tables.
const PARTITION_NOTICES PRE_SYNTHESIS_NOTICES = {
    MOXN_NETLIST_TYPE_SOURCE_FILE,
    new_YNKARV_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT,
    new_YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS,
    nullptr,
    new_OKARV_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED,
    new_IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST,
    new_IKARV_PRE_SYNTHESIS_VALID_PARTITION_ITEM,
    new_WKARV_PRE_SYNTHESIS_INVALID_PARTITION_LIST,
    new_IKARV_PRE_SYNTHESIS_INVALID_PARTITION_ITEM,
    new_OKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS,
    &g_pre_synthesis_set,
    &g_pre_synthesis_should_be_set,
};

// Unlike the pre-synthesis table this one has a question about the other partitions, so one yes
// can lead to a change of all user partitions.
const PARTITION_NOTICES POST_FITTING_NOTICES = {
    MOXN_NETLIST_TYPE_POST_FIT,
    new_YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT,
    new_YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS,
    new_YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS,
    new_OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED,
    new_IKARV_POST_FITTING_VALID_PARTITION_LIST,
    new_IKARV_POST_FITTING_VALID_PARTITION_ITEM,
    new_WKARV_POST_FITTING_INVALID_PARTITION_LIST,
    new_IKARV_POST_FITTING_INVALID_PARTITION_ITEM,
    new_OKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS,
    &g_post_fitting_set,
    &g_post_fitting_should_be_set,
};

MOXN_PARTITION_MANAGER* partition_manager()
{
    MOXN_PARTITION_MANAGER* moxn_mgr = MOXN_PARTITION_MANAGER::get_instance(0, false, false);
    KARV_ASSERT(moxn_mgr);
    return moxn_mgr;
}

// Sets every user partition not yet of the netlist type to it, in one modify bracket.
void set_other_partitions(MOXN_PARTITION_MANAGER* moxn_mgr, int netlist_type)
{
    moxn_mgr->begin_modify();
    for (auto it = moxn_mgr->get_partition_map_begin_iter(); it != moxn_mgr->get_partition_map_end_iter(); ++it) {
        MOXN_PARTITION* p = it->second;
        // The same test as in has_other_partition_to_set, so the question is asked just when this
        // loop has something to change. Keep the two alike.
        if (p->get_partition_type() == MOXN_PARTITION_TYPE_USER && p->get_netlist_type() != netlist_type) {
            p->set_netlist_type(netlist_type);
        }
    }
    moxn_mgr->end_modify(false);
}

// Stops at the first match. It is asked after the node's own partition was changed, so that one no
// longer counts.
bool has_other_partition_to_set(MOXN_PARTITION_MANAGER* moxn_mgr, int netlist_type)
{
    for (auto it = moxn_mgr->get_partition_map_begin_iter(); it != moxn_mgr->get_partition_map_end_iter(); ++it) {
        MOXN_PARTITION* p = it->second;
        KARV_ASSERT(p != NULL);
        if (p->get_partition_type() == MOXN_PARTITION_TYPE_USER && p->get_netlist_type() != netlist_type) {
            return true;
        }
    }
    return false;
}

// One node of a batch whose partition keeps the wrong netlist: offers to change the
// partition (unless declined before or the dialog is switched off) and lists the node
// as set or as still to be set.
void show_invalid_partition(const char* name, MOXN_PARTITION* partition, const PARTITION_NOTICES& notices,
                            QSet<int>* declined, bool use_dialog)
{
    // A null name marks the end of the batch: the nodes already set are posted first, then those
    // still to be set.
    if (!name) {
        flush(notices.set);
        flush(notices.should_be_set);
        return;
    }
    // Without a partition there is nothing to change or to remember as declined, so the node goes
    // straight to the list of those still to be set.
    if (use_dialog && partition && !declined->contains(partition->get_id())) {
        const int id = partition->get_id();
        if (prompt(id == 0 ? notices.top_question() : notices.question()) == MSG_PROMPT::MSG_VALUE_YES) {
            MOXN_PARTITION_MANAGER* moxn_mgr = partition_manager();
            // The bracket is always closed, also when the change is refused.
            const bool began = moxn_mgr->begin_modify();
            const bool changed = partition->set_netlist_type(notices.netlist_type);
            const bool ended = moxn_mgr->end_modify(false);
            // All three steps must succeed before the node counts as set; otherwise the user is
            // told and the node is listed as still to be set.
            if (began && changed && ended) {
                // The order matters: the null test skips the scan for pre-synthesis, and the scan
                // keeps the question away when no other partition needs the change.
                if (notices.others_question && has_other_partition_to_set(moxn_mgr, notices.netlist_type) &&
                    prompt(notices.others_question()) == MSG_PROMPT::MSG_VALUE_YES) {
                    set_other_partitions(moxn_mgr, notices.netlist_type);
                }
                if (!notices.set->list) {
                    notices.set->list = notices.set_list();
                }
                add_item(notices.set, name, notices.set_item, notices.set_item);
                // Leaves here so that a node that was set is not listed a second time below.
                return;
            }
            // Not remembered: the partition's next node asks again.
            prompt(notices.not_supported());
        } else {
            // Later nodes of this partition skip the question and are only listed. The set belongs
            // to the caller, so the answer outlives the batch.
            declined->insert(id);
        }
    }
    if (!notices.should_be_set->list) {
        // Inside the test for a new list, so with the dialog off the notice comes once per batch
        // and not once per node.
        if (!use_dialog) {
            prompt(notices.notice());
        }
        notices.should_be_set->list = notices.should_list();
    }
    add_item(notices.should_be_set, name, notices.should_item, notices.should_item);
}

// The design instance of a node name, and whether it carries every one of the bits.
bool is_valid_in_view(CRAN_INSTANCE_NAME* root, const char* name, unsigned bits)
{
    const CRAN_INSTANCE_NAME* found = root->find_in_descendants(name, false, 1);
    // A name that is not found counts as invalid, just like one that lacks the flags.
    return found && found->get_flag_word().test_flag(bits);
}
}  // namespace

// ------------------------------------------------------------------------------------
// Validity pass

bool KARV_TX_MANAGER::check_node_validity(int instance)
{
    WIKL_MANAGER* wikl_mgr = WIKL_MANAGER::get_wikl_manager(0);
    KARV_ASSERT(wikl_mgr);
    // Stays false for a generated instance or without an open project, so an earlier "invalid"
    // answer is then cleared below.
    bool result = false;
    if (!is_forgemill_generated()) {
        HARW_MANAGER* harw_mgr = HARW_MANAGER::get_harw_manager();
        KARV_ASSERT(harw_mgr != NULL);
        if (harw_mgr->is_project_open()) {
            const bool incremental = is_incremental_compile();
            const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
            const int first = instance == -1 ? 0 : instance;
            // Both ends are inclusive and -1 means all. With 3 instances, -1 gives 0 to 2, and 5
            // gives 5 to 2, an empty loop. Without a session the count is 0 and last is -1, so the
            // loop below never touches the null session.
            const int last = instance == -1 ? count - 1 : std::min(instance, count - 1);
            // The pre-synthesis view, then (incremental only) the post-fitting view for the
            // post-fitting clock and rows, which need the post-fitting bit too.
            for (int view = 0; view < (incremental ? 2 : 1); ++view) {
                const bool post = view == 1;
                CRAN_NAMESPACE* ns = wikl_mgr->get_cran_cmp_action_pt_instance(
                    CLIENT, post ? WIKL_FILE_TYPE_POST_FITTING : WIKL_FILE_TYPE_PRE_SYNTHESIS, false, nullptr, false);
                // Nothing was obtained, so nothing is given back. The nodes judged in this view
                // keep their marks and add nothing to the result.
                if (!ns) {
                    continue;
                }
                CRAN_INSTANCE_NAME* action_point_root = ns->get_rooted_at();
                KARV_ASSERT(action_point_root != NULL);
                const unsigned bits = post ? CRAN_FLAG_TAPPABLE | CRAN_FLAG_POST_FITTING : CRAN_FLAG_TAPPABLE;
                for (int i = first; i <= last; ++i) {
                    WEND_TX_SIGNAL_SET* signals_set = m_tx_session->get_signal_set_at(i, false);
                    if (!signals_set) {
                        continue;
                    }
                    // Without incremental compilation a post-fitting clock is judged in the
                    // pre-synthesis view, because the second pass does not run.
                    const bool clock_post = incremental && signals_set->is_clock_post_fitting();
                    const char* clock = signals_set->get_clock();
                    // An empty clock is neither valid nor invalid.
                    if (clock_post == post && *clock != '\0') {
                        const bool valid = is_valid_in_view(action_point_root, clock, bits);
                        signals_set->set_clock_invalid(!valid);
                        result = result || !valid;
                    }
                    // Called on its own and not behind "result ||", which would skip the call, and
                    // with it the marking of the rows, once something invalid was found.
                    if (check_rows_validity(m_tx_session->get_trigger_at(i, false), action_point_root, incremental,
                                            post)) {
                        result = true;
                    }
                }
                // Pairs with the get above, once per view obtained. The root and all names found
                // under it are used only before this point.
                wikl_mgr->unget_cran_cmp_action_pt_instance(CLIENT);
            }
        }
    }
    // The signal follows a change of the overall answer, not each single mark; with an unchanged
    // answer it is not sent.
    if (result != m_any_node_invalid) {
        m_any_node_invalid = result;
        emit updated(nullptr, HINT_VALIDITY);
    }
    return result;
}

// Marks the rows that belong to the given view and tells whether one of them is invalid. The root
// must come from the view that post names. In an incremental compile the two calls together cover
// each non-group row once.
bool KARV_TX_MANAGER::check_rows_validity(WEND_TX_TRIGGER* trigger, CRAN_INSTANCE_NAME* root, bool incremental,
                                          bool post)
{
    if (!trigger) {
        return false;
    }
    const unsigned bits = post ? CRAN_FLAG_TAPPABLE | CRAN_FLAG_POST_FITTING : CRAN_FLAG_TAPPABLE;
    bool any_invalid = false;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        // Group rows are never marked; their members are.
        const int type = trigger->get_node_display_type(row);
        if (type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP) {
            continue;
        }
        // Without incremental compilation this is false for each row, so the single pre-synthesis
        // pass judges them all.
        const bool row_post = incremental && trigger->get_node_tap_mode(row) == WEND_TAP_POST_FITTING;
        if (row_post != post) {
            continue;
        }
        const bool valid = is_valid_in_view(root, trigger->get_node_name(row), bits);
        // Written for valid rows too, which clears a mark left by an earlier pass.
        trigger->set_node_invalid(row, !valid);
        // No early exit: the remaining rows still need their marks.
        any_invalid = any_invalid || !valid;
    }
    return any_invalid;
}

// Reads the marks left by the last validity pass; it does not look at the design itself.
bool KARV_TX_MANAGER::is_node_invalid(int row)
{
    if (is_setup_mode()) {
        return trigger_of(-1)->is_node_invalid(row);
    }
    // On the Data tab a row stands for the trigger row of its name.
    const int trigger_row = get_first_trigger_row_named(acquisition_signals(-1)->get_node_name(row));
    // A Data tab row whose name has no trigger row gives a negative index and counts as not
    // invalid.
    return trigger_row >= 0 && trigger_of(-1)->is_node_invalid(trigger_row);
}

std::unordered_set<std::string> KARV_TX_MANAGER::get_invalid_trigger_node_names()
{
    std::unordered_set<std::string> invalid;
    const WEND_TX_TRIGGER* trigger = trigger_of(-1);
    const int count = trigger != nullptr ? trigger->get_node_count() : 0;
    int first_invalid = 0;
    // Looks for the first marked row before any name is stored, so that the case without invalid
    // rows builds no set.
    while (first_invalid < count && !trigger->is_node_invalid(first_invalid)) {
        ++first_invalid;
    }
    if (first_invalid == count) {
        return invalid;
    }
    // A name stands for its first row only, as in is_node_invalid.
    std::unordered_set<std::string> seen;
    // Starts at 0 because the rows before the first invalid one must also enter the seen names.
    // With rows a (valid), b (invalid), a (invalid) the answer is b alone, since a stands for its
    // first row.
    for (int i = 0; i < count; ++i) {
        const char* name = trigger->get_node_name(i);
        // The insert comes first in the condition because it must run for each row, whatever the
        // other tests give.
        if (seen.insert(name).second && i >= first_invalid && trigger->is_node_invalid(i)) {
            invalid.insert(name);
        }
    }
    return invalid;
}

// Returns true on every path: a missing clock is reported to the user but does not stop the
// caller.
bool KARV_TX_MANAGER::check_nodes_allocated(int instance)
{
    if (is_empty()) {
        return true;
    }
    WEND_TX_SIGNAL_SET* signals_set = acquisition_signals(instance);
    // Without a clock node the compiler makes a clock pin; tell the user when it matters.
    if ((get_data_nodes_used(instance) > 0 || get_trigger_nodes_used(instance) > 0) && *signals_set->get_clock() == '\0') {
        prompt(new_OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM());
    }
    return true;
}

// The answer is false outside setup mode and while there is no signal set.
bool KARV_TX_MANAGER::is_clock_invalid()
{
    return is_setup_mode() && m_tx_signals && m_tx_signals->is_clock_invalid();
}

bool KARV_TX_MANAGER::is_clock_post_fitting()
{
    return is_setup_mode() && m_tx_signals && m_tx_signals->is_clock_post_fitting();
}

// ------------------------------------------------------------------------------------
// Partitions and the notices of a batch

bool KARV_TX_MANAGER::check_node_partition(const QString& name, WEND_DATA_WIRE_TAP_MODE tap)
{
    if (gen_is_glnd()) {
        return false;
    }
    WIKL_MANAGER* wikl_mgr = WIKL_MANAGER::get_wikl_manager(0);
    KARV_ASSERT(wikl_mgr);
    const bool post = tap == WEND_TAP_POST_FITTING;
    CRAN_NAMESPACE* ns = wikl_mgr->get_cran_cmp_action_pt_instance(
        CLIENT, post ? WIKL_FILE_TYPE_POST_FITTING : WIKL_FILE_TYPE_PRE_SYNTHESIS, false, nullptr, false);
    if (!ns) {
        return false;
    }
    CRAN_INSTANCE_NAME* action_point_root = ns->get_rooted_at();
    KARV_ASSERT(action_point_root);
    // Kept in a local because the pointers handed on below point into it.
    const QByteArray node_name = name.toLocal8Bit();
    MOXN_PARTITION* partition = nullptr;
    if (const CRAN_INSTANCE_NAME* node = action_point_root->find_in_descendants(node_name.constData(), false, 1)) {
        MOXN_PARTITION_MANAGER* moxn_mgr = partition_manager();
        MOXN_PROJECT_INFO* moxn_info = moxn_mgr->get_project_info();
        KARV_ASSERT(moxn_info);
        // In any other mode the partition stays null and the node passes without a notice.
        if (moxn_info->get_effective_incremental_compilation_mode() == 2) {
            // The nearest enclosing instance that roots a partition; "|" is the top's.
            const CRAN_INSTANCE_NAME* top = node->get_root_iname();
            // The search starts at the parent, so the node itself is not tried. For a node q in b
            // in a, the paths of b and a are tried in turn and "|" last, and the first hit ends
            // the walk.
            for (const CRAN_INSTANCE_NAME* up = node->get_parent(0); up && !partition; up = up->get_parent(0)) {
                partition = moxn_mgr->get_partition_by_short_hpath(up == top ? std::string("|") : up->get_short_hpath());
            }
        }
    }
    // Given back before a dialog can open. The partition comes from the partition manager and not
    // from this namespace, so it is still used below.
    wikl_mgr->unget_cran_cmp_action_pt_instance(CLIENT);
    if (!partition) {
        return false;
    }
    const int netlist = partition->get_netlist_type();
    // Partitions with one of these two types raise no notice for either kind of tap.
    if (netlist == MOXN_NETLIST_TYPE_NONE || netlist == MOXN_NETLIST_TYPE_EMPTY) {
        return false;
    }
    if (post) {
        if (netlist == MOXN_NETLIST_TYPE_POST_FIT) {
            return false;
        }
        show_post_fitting_invalid_partition_msg(node_name.constData(), partition);
        // True tells that the partition had the wrong netlist, even when the user has just agreed
        // to change it.
        return true;
    }
    if (netlist == MOXN_NETLIST_TYPE_SOURCE_FILE) {
        return false;
    }
    show_pre_synthesis_invalid_partition_msg(node_name.constData(), partition);
    return true;
}

void KARV_TX_MANAGER::show_pre_synthesis_invalid_partition_msg(const char* name, MOXN_PARTITION* partition)
{
    if (gen_is_glnd()) {
        return;
    }
    // Read once, at the first call that gets here; a later change of the setting has no effect in
    // this process.
    static const bool use_dialog = cfg_is_on(NETLIST_DIALOG_SETTING, true);
    show_invalid_partition(name, partition, PRE_SYNTHESIS_NOTICES, &m_declined_pre_synthesis_partitions, use_dialog);
}

void KARV_TX_MANAGER::show_post_fitting_invalid_partition_msg(const char* name, MOXN_PARTITION* partition)
{
    if (gen_is_glnd()) {
        return;
    }
    static const bool use_dialog = cfg_is_on(NETLIST_DIALOG_SETTING, true);
    // The declined partitions are kept apart from the pre-synthesis ones, so a no to one question
    // does not silence the other.
    show_invalid_partition(name, partition, POST_FITTING_NOTICES, &m_declined_post_fitting_partitions, use_dialog);
}

// Called once per untappable node and then with null, which posts the list and readies it for the
// next batch.
void KARV_TX_MANAGER::show_untappable_msg(const char* name)
{
    if (gen_is_glnd()) {
        return;
    }
    if (!name) {
        flush(&g_untappable);
        return;
    }
    if (!g_untappable.list) {
        // The notice comes once per batch, with its first untappable node.
        g_untappable.list = new_WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST();
        prompt(new_OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS());
    }
    // Here the "etc." item has a message of its own, unlike in the partition lists, which use one
    // message for both.
    add_item(&g_untappable, name, new_IKARV_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM,
             new_IKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_ITEM);
}
