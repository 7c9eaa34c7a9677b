// Node insertion: the one writer of new trigger rows and the ways in that end there
// (node-finder elements and batches, design names, named register groups, copies of
// captured-data nodes). The caller brackets each in one action.
#include <QRegularExpression>
#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "cran_asgn_container.h"
#include "cran_assignment.h"
#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "harw_manager.h"
#include "core/karv_frame_services.h"
#include "core/karv_internal_error.h"
#include "core/karv_insert_batch.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_design_node.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wikl_manager.h"
#include "yelmo.h"

namespace {
// Both the get and the unget in NAMESPACE_BORROW pass this client name, so a borrow is returned
// under the name it was taken with.
const char CLIENT[] = "karv_tx_manager";
// The top entity of the design, in the action-point namespace's assignments.
constexpr int TOP_ENTITY_ASSIGNMENT = 350;
// Bit of an element's flag word: set, the element is tapped post-fitting; clear, pre-synthesis.
constexpr unsigned FLAG_POST_FITTING = 0x2000;
// Refused group names after which the retry gives up.
constexpr int MAX_GROUP_NAME_ATTEMPTS = 10000;

// Names a new group; a name the list holds already gets " (n)". False when no name was free.
bool name_group_uniquely(WEND_TX_SIGNAL_NODES* list, int row, const QString& name)
{
    // The plain name is tried first, then "bus (1)", "bus (2)" and so on up to "bus (10000)". The
    // list's refusal is the test for a taken name, so a row it refuses for some other reason runs
    // through all the attempts before false comes back.
    bool named = list->set_group_node_name(row, name.toLocal8Bit().constData());
    for (int attempt = 1; !named && attempt <= MAX_GROUP_NAME_ATTEMPTS; ++attempt) {
        named = list->set_group_node_name(row, QStringLiteral("%1 (%2)").arg(name).arg(attempt).toLocal8Bit().constData());
    }
    return named;
}

// Takes ownership: the message is deleted once it has been shown, so pass a freshly allocated one
// and do not use it afterwards.
void prompt_ok(MSG_O* message)
{
    std::unique_ptr<MSG_O>(message)->prompt();
}

// Borrows the action-point namespace of one view while it lives.
class NAMESPACE_BORROW {
public:
    // The space stays null when no project is open or the manager hands none out, so users must
    // test get() first.
    explicit NAMESPACE_BORROW(bool pre_synthesis)
    {
        m_manager = WIKL_MANAGER::get_wikl_manager(0);
        KARV_ASSERT_TEXT(m_manager != nullptr, "wikl_mgr != NULL");
        if (HARW_MANAGER::is_project_open()) {
            m_space = m_manager->get_cran_cmp_action_pt_instance(
                CLIENT, pre_synthesis ? WIKL_FILE_TYPE_PRE_SYNTHESIS : WIKL_FILE_TYPE_POST_FITTING, false, nullptr,
                false);
        }
    }
    ~NAMESPACE_BORROW()
    {
        // Returns a borrow only if one was obtained. Borrows nest: insert_node(name, tap) holds
        // one while the insertion it calls takes another under the same client name, so each
        // successful get needs exactly one unget.
        if (m_space) {
            m_manager->unget_cran_cmp_action_pt_instance(CLIENT);
        }
    }
    // A copy would return the same borrow a second time in its destructor.
    NAMESPACE_BORROW(const NAMESPACE_BORROW&) = delete;
    NAMESPACE_BORROW& operator=(const NAMESPACE_BORROW&) = delete;

    CRAN_NAMESPACE* get() const { return m_space; }

private:
    WIKL_MANAGER* m_manager = nullptr;
    CRAN_NAMESPACE* m_space = nullptr;
};

// The decimal number after the "[" at pos.
long long index_after(const std::string& path, size_t pos)
{
    // Reading stops at the first character that is not a digit, and no digits give 0. For "d[12]"
    // with pos 1 the value goes 1, then 12.
    long long value = 0;
    for (size_t i = pos + 1; i < path.size() && path[i] >= '0' && path[i] <= '9'; ++i) {
        // The cap keeps a long run of digits from overflowing the multiplication; indexes beyond
        // it compare as equal.
        value = std::min(value * 10 + (path[i] - '0'), 1LL << 40);
    }
    return value;
}

// Member order of a bus or record: numeric by index, so d[9] comes before d[10].
bool member_before(const std::string& a, const std::string& b)
{
    // Names without an index on both sides are compared as plain text. Otherwise the keys are the
    // text before the first bracket, then the first index, then the second.
    const size_t a1 = a.find('['), b1 = b.find('[');
    if (a1 == std::string::npos || b1 == std::string::npos) {
        return a < b;
    }
    const std::string a_base = a.substr(0, a1), b_base = b.substr(0, b1);
    if (a_base != b_base) {
        return a_base < b_base;
    }
    const long long ai = index_after(a, a1), bi = index_after(b, b1);
    if (ai != bi) {
        return ai < bi;
    }
    // With two indexes on both sides the second one decides, so m[1][2] comes before m[1][10].
    // Text after it is not looked at: equal pairs are a tie, and the sort keeps them in the order
    // it received them.
    const size_t a2 = a.find('[', a1 + 1), b2 = b.find('[', b1 + 1);
    if (a2 != std::string::npos && b2 != std::string::npos) {
        const long long aj = index_after(a, a2), bj = index_after(b, b2);
        if (aj != bj) {
            return aj < bj;
        }
        return false;
    }
    // The first indexes are equal but one side has no second: the rest is compared as text, so
    // r[1].a comes before r[1].b.
    return a.substr(a1) < b.substr(b1);
}

// A member named with an index ("d[3]"), as a bus's bits are; record fields and state
// registers are not.
bool is_bit_of_bus(const std::string& path)
{
    // The closing bracket must be the last character: "d[3]" passes, "r[1].a" and "idle" do not.
    return !path.empty() && path.back() == ']' && path.find('[') != std::string::npos;
}
}  // namespace

void KARV_TX_MANAGER::set_top_entity_from(CRAN_NAMESPACE* space)
{
    // Without the assignment the signal set keeps the top entity name it had.
    const CRAN_ASSIGNMENT* top = space->get_assignments()->find_assignment(TOP_ENTITY_ASSIGNMENT);
    if (top && m_tx_signals) {
        m_tx_signals->set_top_entity_name(top->get_value_str().c_str());
    }
}

// True only when the name was the clock and the clock has now been emptied. The match is on the
// local 8-bit text, letter case included, and the clock's post-fitting setting is carried over.
bool KARV_TX_MANAGER::clear_clock_named(const QString& name)
{
    if (m_tx_signals == nullptr) {
        return false;
    }
    const char* clock = m_tx_signals->get_clock();
    if (clock == nullptr || *clock == '\0' || name.toLocal8Bit() != clock) {
        return false;
    }
    m_tx_signals->set_clock("", m_tx_signals->is_clock_post_fitting());
    return true;
}

// Adds one leaf to the trigger, and the other overloads come down to this one. The steps are
// ordered: tap mode check, top entity, clock conflict, repeat test, the row itself, the batch's
// record, then messages. False means that no row was added.
bool KARV_TX_MANAGER::insert_node(const QString& name, WEND_DATA_SIGNAL_TYPE type, WEND_DATA_WIRE_TAP_MODE tap,
                                  bool allow_duplicate)
{
    // Refused before the clock or the top entity change.
    if (!wend_is_tap_mode(tap)) {
        return false;
    }
    {
        // The inner block gives the namespace back before a prompt or the insertion can run.
        NAMESPACE_BORROW borrow(m_using_pre_synthesis_filter);
        if (borrow.get()) {
            set_top_entity_from(borrow.get());
        }
    }
    // The clock check, the messages and the modified flag below apply only with a frame window
    // that is not the main window.
    const bool docked = m_frame_wnd && !get_frame_services()->is_main_window();
    if (docked && clear_clock_named(name)) {
        prompt_ok(new_OKARV_CLK_CONFLICT(name.toLocal8Bit().toStdString()));
    }
    WEND_TX_TRIGGER* return_value = m_tx_trigger;
    KARV_ASSERT_TEXT(return_value, "return_value");
    const std::string local = name.toLocal8Bit().constData();
    // A batch knows the leaf names already: the trigger need not look for a repeat again.
    const KARV_INSERT_BATCH::LEAF known =
        allow_duplicate ? KARV_INSERT_BATCH::NO_BATCH : KARV_INSERT_BATCH::find_leaf(this, return_value, local);
    // KNOWN is a repeat and is refused at once. UNKNOWN lets the trigger accept the name without a
    // search of its own. With NO_BATCH the caller's allow_duplicate goes through as given.
    if (known == KARV_INSERT_BATCH::KNOWN ||
        !return_value->insert_node(local.c_str(), type, tap, allow_duplicate || known == KARV_INSERT_BATCH::UNKNOWN)) {
        return false;
    }
    // Noted only after the trigger took the row, or a refused name would count as present. Without
    // the note, a repeat later in the batch would look UNKNOWN and be added twice.
    KARV_INSERT_BATCH::note_leaf(this, return_value, local);
    if (docked) {
        if (is_incremental_compile()) {
            check_node_partition(name, tap);
        } else if (tap != WEND_TAP_PRE_SYNTHESIS) {
            show_untappable_msg(name.toLocal8Bit().constData());
        }
        update_modified_flag();
    }
    return true;
}

bool KARV_TX_MANAGER::check_for_node_add_overflow(int n)
{
    const int rows = m_tx_trigger ? m_tx_trigger->get_node_count() : 0;
    // The sum is made in 64 bits so that a large n cannot wrap. Filling the list exactly to
    // KARV_MAX_NODES is allowed; one more row is not, and the user is told here, so callers only
    // have to stop.
    if (static_cast<long long>(rows) + n > KARV_MAX_NODES) {
        prompt_ok(new_OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM(KARV_MAX_NODES));
        return true;
    }
    return false;
}

// Turns one finder element into rows: a single node gives one, a vector or 2-D array one for each
// bit, and the new bits are then grouped. The top entity is stripped from the name first. False
// covers an empty name, no room, an unexpected kind, all names refused, or a failed grouping.
bool KARV_TX_MANAGER::insert_node(const MALQ_INSTANCE_NAME& element)
{
    QString base;
    get_short_name(&base, element.get_name());
    if (base.isEmpty()) {
        return false;
    }
    const unsigned flags = element.get_flag_word();
    const auto tap = (flags & FLAG_POST_FITTING) ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS;
    const WEND_DATA_SIGNAL_TYPE type = get_type(flags);
    unsigned a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    element.get_first_dimension(a1, a2);
    element.get_second_dimension(b1, b2);
    // The bounds may run either way, so the width is the larger minus the smaller plus one: 7 and
    // 0 give 8, and equal bounds give 1.
    const long long width_a = static_cast<long long>(std::max(a1, a2) - std::min(a1, a2)) + 1;
    const long long width_b = static_cast<long long>(std::max(b1, b2) - std::min(b1, b2)) + 1;
    const long long bits = width_a * width_b;
    // The count is capped one past the limit, which is enough to fail the check and fits an int.
    // Testing the whole element before its first row keeps a bus from going in half because room
    // ran out.
    if (check_for_node_add_overflow(static_cast<int>(std::min<long long>(bits, KARV_MAX_NODES + 1LL)))) {
        return false;
    }
    const int kind = element.get_kind();
    if (kind != MALQ_INSTANCE_NAME::SINGLE && kind != MALQ_INSTANCE_NAME::VECTOR &&
        kind != MALQ_INSTANCE_NAME::ARRAY_2D) {
        // Finder and drag data come from outside: reported, skipped, the batch goes on.
        MSG_INTERNAL_ERROR::report_and_continue("Unexpected node type", "KARV", karv_source_name(__FILE__), __LINE__);
        return false;
    }
    if (kind == MALQ_INSTANCE_NAME::SINGLE) {
        return insert_node(base, type, tap, false);
    }
    WEND_TX_TRIGGER* trigger = m_tx_trigger;
    KARV_ASSERT_TEXT(trigger, "return_value");
    // Equal second bounds make it a plain vector whatever the kind says: one index in the names
    // and no inner groups.
    const bool two_d = b1 != b2;
    const int c0 = trigger->get_node_count();
    bool result = false;
    const long long step_a = a1 < a2 ? 1 : -1, step_b = b1 < b2 ? 1 : -1;
    // Walks from the first bound to the last, so bounds 7 and 0 insert bit 7 first. The exit test
    // sits after the body because the direction varies and the last bound belongs to the range;
    // equal bounds run the body once.
    for (long long i = a1;; i += step_a) {
        if (!two_d) {
            result |= insert_node(QStringLiteral("%1[%2]").arg(base).arg(i), type, tap, false);
        } else {
            for (long long j = b1;; j += step_b) {
                result |= insert_node(QStringLiteral("%1[%2][%3]").arg(base).arg(i).arg(j), type, tap, false);
                if (j == b2) {
                    break;
                }
            }
        }
        if (i == a2) {
            break;
        }
    }
    const int c1 = trigger->get_node_count();
    // No rows were added, for example because every bit was there already, so there is nothing to
    // group.
    if (c1 <= c0) {
        return result;
    }
    // The tab switch before this is a queued broadcast: the grouping works on the trigger.
    if (!trigger->group_node(c0, c1 - 1, false)) {
        return false;
    }
    // The larger bound is written first whichever way the element runs: "d" with bounds 0 and 7
    // becomes "d[7..0]".
    QString group_name = QStringLiteral("%1[%2..%3]").arg(base).arg(std::max(a1, a2)).arg(std::min(a1, a2));
    if (two_d) {
        group_name += QStringLiteral("[%1..%2]").arg(std::max(b1, b2)).arg(std::min(b1, b2));
        const int w = static_cast<int>(width_b - 1);
        for (int k = 0; k < width_a; ++k) {
            // The outer group took row c0, so the bits start at c0 + 1, and each inner group adds
            // a row of its own. For 2 by 4 bits and c0 = 0, w is 3: k = 0 groups rows 1 to 4,
            // which then fill 1 to 5, and k = 1 groups rows 6 to 9. The arithmetic relies on one
            // row for every bit.
            const int first = c0 + 1 + k * (w + 2);
            trigger->group_node(first, first + w, false);
        }
    }
    name_group_uniquely(trigger, c0, group_name);
    if (two_d) {
        trigger->toggle_node(c0);
        update_modified_flag();
    }
    if (m_cfg_link_groups) {
        trigger->link_group_node(c0, group_link_bits());
    }
    return true;
}

bool KARV_TX_MANAGER::insert_nodes(const QList<MALQ_INSTANCE_NAME>& elements)
{
    if (elements.isEmpty()) {
        return true;
    }
    const bool first_post_fitting = (elements.first().get_flag_word() & FLAG_POST_FITTING) != 0;
    // Set before any insertion, because get_short_name and the namespace borrow read it. The first
    // element picks the view for the whole batch, while each element takes its tap mode from its
    // own flags.
    m_using_pre_synthesis_filter = !first_post_fitting;
    if (m_lock_mode == KARV_LOCK_MODE_TRIGGER) {
        prompt_ok(new_OKARV_ON_NODE_ADD_TRIGGER_LOCK());
        // True means the request was dealt with, not that nodes went in: the lock refusals and a
        // cancelled question return it too.
        return true;
    }
    if (m_lock_mode == KARV_LOCK_MODE_INCREMENTAL) {
        if (!first_post_fitting) {
            prompt_ok(new_OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE());
            return true;
        }
        // Auto (0) counts as no room, so every such batch asks.
        const int n = elements.size();
        // One list short of room is enough to ask. With an allocation of 0, none used and one
        // element, 0 + 1 > 0 holds.
        if (get_data_nodes_used(-1) + n > get_data_nodes_allocated(-1) ||
            get_trigger_nodes_used(-1) + n > get_trigger_nodes_allocated(-1) ||
            get_storage_qualifier_nodes_used(-1) + n > get_storage_qualifier_nodes_allocated(-1)) {
            std::unique_ptr<MSG_OC> question(new_OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION());
            if (question->prompt() == MSG_PROMPT::MSG_VALUE_CANCEL) {
                return true;
            }
        }
    }
    int left_out = 0;
    // Must outlive the loop: the insertions inside it look up and note their leaf names there.
    KARV_INSERT_BATCH batch(this);
    for (int i = 0; i < elements.size(); ++i) {
        // The loop ends once the trigger is full: if that shows at i = 250 of 300 elements, 50 are
        // left out. An element too wide for the remaining rows is refused inside insert_node, and
        // the loop moves on to the next.
        if (m_tx_trigger && m_tx_trigger->get_node_count() >= KARV_MAX_NODES) {
            left_out = elements.size() - i;
            break;
        }
        insert_node(elements[i]);
    }
    show_untappable_msg(nullptr);
    show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    show_post_fitting_invalid_partition_msg(nullptr, nullptr);
    check_node_validity(-1);
    if (left_out > 0) {
        report_nodes_left_out(left_out, elements.size());
    }
    return true;
}

void KARV_TX_MANAGER::report_nodes_left_out(int left_out, int asked)
{
    // The box says only the limit; the Messages pane keeps how much of the batch it cost.
    MSG_W message;
    message.fill_args("%1!d! of the %2!d! nodes were not inserted: a Lumascope instance holds at most %3!d! nodes/"
                      "WKARV_NODES_LEFT_OUT",
                      left_out, asked, KARV_MAX_NODES);
    message.post();
    prompt_ok(new_OKARV_LIMIT_PASSED());
}

// False needs at least one view that could be asked and no view that knew the name. A hit in
// either view gives true, and so does having no namespace at all, since nothing then speaks
// against the name.
bool karv_may_be_design_node(const QString& name)
{
    const std::string local = name.toLocal8Bit().toStdString();
    bool asked = false;
    for (const bool pre_synthesis : {true, false}) {
        NAMESPACE_BORROW borrow(pre_synthesis);
        if (borrow.get() != nullptr && borrow.get()->get_instance_name(local) != nullptr) {
            return true;
        }
        asked = asked || borrow.get() != nullptr;
    }
    return !asked;
}

// Looks the name up in the design and expands it when it has members, calling itself for members
// with dimensions of their own. A name the design does not know goes in as typed, with type
// WEND_STYPE_NONE.
bool KARV_TX_MANAGER::insert_node(const QString& name, WEND_DATA_WIRE_TAP_MODE tap)
{
    NAMESPACE_BORROW borrow(m_using_pre_synthesis_filter);
    CRAN_NAMESPACE* space = borrow.get();
    if (space == nullptr) {
        // The plug-in host stops at a refused node, so the insertion's own answer.
        return insert_node(name, WEND_STYPE_NONE, tap, false);
    }
    const QByteArray local = name.toLocal8Bit();
    CRAN_INSTANCE_NAME* instance = space->get_instance_name(local.toStdString());
    if (instance == nullptr) {
        return insert_node(name, WEND_STYPE_NONE, tap, false);
    }
    QString node_name = QString::fromLocal8Bit(instance->get_short_hpath(0).c_str());
    // Applies when the design's name is shorter and differs at least in case: "TOP|Data" typed for
    // "data" gives the tail "Data", which matches without regard to case and is used instead.
    if (node_name.size() < name.size() && !name.contains(node_name)) {
        // Keep the letter case the user typed.
        const QString tail = name.right(node_name.size());
        if (gen_stricmp(tail.toLocal8Bit().constData(), node_name.toLocal8Bit().constData()) == 0) {
            node_name = tail;
        }
    }
    set_top_entity_from(space);
    std::list<CRAN_INSTANCE_NAME*> members;
    if (!instance->get_members(members)) {
        return insert_node(node_name, get_type(instance), tap, false);
    }
    std::vector<CRAN_INSTANCE_NAME*> ordered(members.begin(), members.end());
    // Checked before the sort, whose comparison dereferences both pointers.
    for (CRAN_INSTANCE_NAME* member : ordered) {
        KARV_ASSERT_TEXT(member != nullptr, "instance_name != NULL");
    }
    // Members equal by every key go in the reverse of the database's order.
    std::reverse(ordered.begin(), ordered.end());
    // The sort has to be stable, or the reversed order of ties set up above would be lost.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CRAN_INSTANCE_NAME* a, const CRAN_INSTANCE_NAME* b) {
        return member_before(a->get_short_hpath(0), b->get_short_hpath(0));
    });
    WEND_TX_TRIGGER* trigger = m_tx_trigger;
    KARV_ASSERT_TEXT(trigger, "return_value");
    // New rows are taken to follow this count, so c0 to c1 - 1 is the range to group.
    const int c0 = trigger->get_node_count();
    bool result = false;
    bool any_dimensioned = false;
    for (CRAN_INSTANCE_NAME* member : ordered) {
        const QString path = QString::fromLocal8Bit(member->get_short_hpath(0).c_str());
        // Such a member is expanded by the recursive call, which groups its rows itself. Once one
        // has been met, this level makes no group around them.
        if (member->size_dimension() != 0) {
            any_dimensioned = true;
            result |= insert_node(path, tap);
        } else {
            result |= insert_node(path, get_type(member), tap, false);
        }
    }
    if (any_dimensioned) {
        return result;
    }
    const int c1 = trigger->get_node_count();
    if (c1 <= c0) {
        return result;
    }
    // The tab switch before this is a queued broadcast: the grouping works on the trigger.
    if (!trigger->group_node(c0, c1 - 1, false)) {
        return false;
    }
    name_group_uniquely(trigger, c0, node_name);
    // The design lists a bus's bits most significant first; when the index order put that
    // bit last, the group reads least significant bit first, as the design counts.
    if (ordered.size() > 1 && ordered.back() == members.front() && is_bit_of_bus(members.front()->get_short_hpath(0)) &&
        !trigger->get_node_lsb_to_msb(c0)) {
        trigger->set_node_lsb_to_msb(c0, true);
    }
    if (m_cfg_link_groups) {
        trigger->link_group_node(c0, group_link_bits());
    }
    return true;
}

// Inserts the names as state registers and groups them, returning the row of the group or -1 when
// nothing went in. The loop ends at the first refused name, yet those before it are still grouped:
// with the third of three refused, the group has two members.
int KARV_TX_MANAGER::insert_nodes(const QString& group_name, const QStringList& names, WEND_DATA_WIRE_TAP_MODE tap,
                                  bool allow_duplicate)
{
    // r0 and r1 count the list on show, which may be the signal set and not the trigger.
    WEND_TX_SIGNAL_NODES* list = get_nodes(-1);
    const int r0 = list ? list->get_node_count() : 0;
    for (const QString& node : names) {
        if (!insert_node(node, WEND_STYPE_MACHINE, tap, allow_duplicate)) {
            MSG_INTERNAL_ERROR::report_and_continue(
                "this->insert_node(node, WEND_STYPE_MACHINE, tap_mode, allow_duplicate_node_name)", "KARV",
                karv_source_name(__FILE__), __LINE__);
            break;
        }
    }
    const int r1 = list ? list->get_node_count() : 0;
    if (r1 == r0) {
        // The first name was refused: nothing to group.
        return -1;
    }
    const int first_node_index = r0;
    const int last_node_index = r1 - 1;
    KARV_ASSERT_TEXT(last_node_index >= first_node_index, "last_node_index >= first_node_index");
    // Here both lists are grouped directly. Their lengths may differ, so the new rows are taken as
    // the last k of each: r0 = 4 and r1 = 7 give k = 3, and a list of 10 rows groups 7 to 9. The
    // link bits are set without regard to m_cfg_link_groups, and the returned row is the
    // trigger's.
    if (allow_duplicate && !(m_tx_session && m_tx_session->is_tx_gen2())) {
        KARV_ASSERT_TEXT(m_tx_signals != nullptr, "this->m_tx_signals != NULL");
        KARV_ASSERT_TEXT(m_tx_trigger != nullptr, "this->m_tx_trigger != NULL");
        const int k = r1 - r0;
        const int link_type = group_link_bits();
        {
            const int n = m_tx_signals->get_node_count();
            const int first = n - k, last = n - 1;
            KARV_ASSERT_TEXT(m_tx_signals->group_node(first, last, false),
                             "this->m_tx_signals->group_node( first_node_index, last_node_index )");
            name_group_uniquely(m_tx_signals, first, group_name);
            if (!m_tx_signals->get_node_lsb_to_msb(first)) {
                KARV_ASSERT_TEXT(m_tx_signals->set_node_lsb_to_msb(first, true),
                                 "this->m_tx_signals->set_node_lsb_to_msb(first_node_index, true)");
            }
            KARV_ASSERT_TEXT(m_tx_signals->set_group_node_link_type(first, link_type),
                             "this->m_tx_signals->set_group_node_link_type(first_node_index, link_type)");
        }
        const int n = m_tx_trigger->get_node_count();
        const int first = n - k, last = n - 1;
        KARV_ASSERT_TEXT(m_tx_trigger->group_node(first, last, false),
                         "this->m_tx_trigger->group_node( first_node_index, last_node_index )");
        name_group_uniquely(m_tx_trigger, first, group_name);
        if (!m_tx_trigger->get_node_lsb_to_msb(first)) {
            KARV_ASSERT_TEXT(m_tx_trigger->set_node_lsb_to_msb(first, true),
                             "this->m_tx_trigger->set_node_lsb_to_msb(first_node_index, true)");
        }
        KARV_ASSERT_TEXT(m_tx_trigger->set_group_node_link_type(first, link_type),
                         "this->m_tx_trigger->set_group_node_link_type(first_node_index, link_type)");
        return first;
    }
    // This way works on the list on show through the manager's own group_node, which also applies
    // the link setting and refreshes the modified flag.
    KARV_ASSERT_TEXT(group_node(first_node_index, last_node_index), "this->group_node(first_node_index, last_node_index)");
    // A successful rename_group sends the update itself. When it refuses, the numbered retry
    // writes straight to the list, so the flag and the signal have to follow here.
    if (!rename_group(first_node_index, group_name) &&
        name_group_uniquely(current_nodes(), first_node_index, group_name)) {
        update_modified_flag();
        emit updated(nullptr, KARV_HINT_CONTENT | KARV_HINT_HIERARCHY);
    }
    bool is_lsb_to_msb = false;
    KARV_ASSERT_TEXT(get_node_lsb_to_msb(first_node_index, &is_lsb_to_msb, -1),
                     "this->get_node_lsb_to_msb(first_node_index, &is_lsb_to_msb)");
    if (!is_lsb_to_msb) {
        KARV_ASSERT_TEXT(set_node_lsb_to_msb(first_node_index, true), "this->set_node_lsb_to_msb(first_node_index, true)");
    }
    return first_node_index;
}

bool KARV_TX_MANAGER::insert_plugin_data_node(const QString& name)
{
    if (m_tx_signals == nullptr) {
        return false;
    }
    const QByteArray wanted = name.toLocal8Bit();
    const int count = m_tx_signals->get_node_count();
    for (int row = 0; row < count; ++row) {
        const char* row_name = m_tx_signals->get_node_name(row);
        if (row_name && wanted == row_name) {
            // The target is one past the last row, so the copy goes to the end. The first row with
            // the name is the source, and -1 from the list means that the copy was refused.
            return m_tx_signals->copy_before_node(row, row, count, false) != -1;
        }
    }
    return false;
}

// Entry of the Tcl commands that add and locate nodes in a window.
void karv_insert_node_into_frame(KARV_FRAME_WND* frame, const QString& name)
{
    // Leaves before the action opens, so begin_action and end_action stay paired.
    if (name.isEmpty()) {
        return;
    }
    KARV_TX_MANAGER* manager = karv_frame_services(frame)->get_tx_manager();
    WEND_TX_INSTANCE* return_value = manager->get_tx_instance();
    KARV_ASSERT(return_value != NULL);
    manager->begin_action(-1);
    // The answer is dropped on purpose of the pairing: end_action runs whether or not the node was
    // accepted.
    manager->insert_node(name, manager->is_incremental_compile() ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
}
