// Acquisition settings of the current instance: the getters the panes and commands read,
// the guarded setters the configuration panel's widgets call, the node allocations and
// the resource estimates of the instance pane.
#include <QStringList>
#include <climits>
#include <functional>
#include <memory>

#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wend_segment_count.h"

namespace {
// Hints of the acquisition setters.
constexpr int HINT_REFILL_VIEW = KARV_HINT_CONTENT | KARV_HINT_VIEW;                       // 0x20000001
// Setters pick a hint by how far a change reaches. This one makes the configuration panel read its
// values again and leaves the layout alone, so it also serves to put a refused choice back.
constexpr int HINT_REFILL_CONFIG = KARV_HINT_CONTENT | KARV_HINT_CONFIG;                   // 0x20000004
// For changes that alter what the panes offer and not just a value, such as another flow control,
// segmented mode or a depth that becomes zero.
constexpr int HINT_REFILL_LAYOUT = KARV_HINT_CONTENT | KARV_HINT_LAYOUT | KARV_HINT_VIEW;  // 0x20000041

// These two texts are both shown and compared: get_trigger_flow_control() returns them, and the
// setters match incoming text against them exactly. A changed spelling has to reach the panel and
// the scripts as well.
const QString STATE_BASED = QStringLiteral("State-based");
const QString SEQUENTIAL = QStringLiteral("Sequential");
// The "K" suffix of the depth and segment texts.
constexpr qint64 KILO = 1024;
// What an allocation text that is no plain decimal number allocates.
constexpr int UNPARSABLE_ALLOCATION = 4096;

// The text as a decimal int, 0 when it is none; times 1024 when kilo is set. A result
// outside int counts as unparsable too, so no text from a script can overflow.
int parse_count(const QString& text, bool kilo)
{
    bool ok = false;
    // The product is formed in 64 bits, because an int times 1024 can exceed int. "3000000 K"
    // gives 3072000000, which is above INT_MAX, so the range test below turns it into 0 instead of
    // a wrapped number.
    const qint64 value = text.toInt(&ok) * (kilo ? KILO : 1);
    if (!ok || value < INT_MIN || value > INT_MAX) {
        return 0;
    }
    return static_cast<int>(value);
}

// The text read as a decimal number when it is exactly that number's decimal form.
int parse_allocation(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() also accepts forms such as "007", which prints back as "7" and so fails the
    // comparison and yields the fixed allocation. "7" and "-7" survive the round trip and are
    // returned as they are.
    return ok && QString::number(value) == text ? value : UNPARSABLE_ALLOCATION;
}

// Takes ownership: the message is deleted as soon as the prompt returns, so callers pass a freshly
// created one and must not touch it afterwards.
void prompt_ok(MSG_O* message)
{
    std::unique_ptr<MSG_O>(message)->prompt();
}

// Writes an allocation of the signal set when it differs; true when it was written.
bool write_allocation(WEND_TX_SIGNAL_SET* signals_set, int n, int (WEND_TX_SIGNAL_SET::*get)() const,
                      bool (WEND_TX_SIGNAL_SET::*set)(int))
{
    // The comparison keeps an unchanged value from raising an update. The setter's own result is
    // not used, so true means that the value differed and the setter was called.
    if (n == (signals_set->*get)()) {
        return false;
    }
    (signals_set->*set)(n);
    return true;
}

// A manual allocation typed in the panel: one edit that marks the document modified even
// when nothing changed.
void allocation_edit(KARV_TX_MANAGER* manager, const std::function<void()>& write)
{
    // While the panel is being refilled its spin boxes change too, and those changes must not come
    // back as edits.
    if (g_updating) {
        return;
    }
    // The guard has to enclose both the write and the modified flag, so that they belong to one
    // action. finish() comes last, when nothing more is to be changed.
    KARV_ACTION_GUARD guard(manager);
    write();
    manager->update_modified_flag();
    guard.finish();
}
}  // namespace

// ------------------------------------------------------------------------------------
// Lists and conversions

WEND_TX_SIGNAL_SET* KARV_TX_MANAGER::acquisition_signals(int instance) const
{
    // Callers that can run without an instance test is_empty() first, because a missing signal set
    // fails the assertion here. Passing -1 means the active instance.
    WEND_TX_SIGNAL_SET* return_value = get_signal_nodes(instance);
    KARV_ASSERT(return_value);
    return return_value;
}

int KARV_TX_MANAGER::convert_to_sample_depth_int(const QString& text)
{
    // The suffix includes its blank, so "4 K" loses two characters and becomes 4 * 1024 = 4096.
    // "4K" does not match, is then parsed whole as a number and gives 0.
    if (text.endsWith(QLatin1String(" K"))) {
        return parse_count(text.left(text.size() - 2), true);
    }
    return parse_count(text, false);
}

QString KARV_TX_MANAGER::convert_to_sample_depth_str(int depth)
{
    // The last conversion is cached, as the same depth is asked for repeatedly. Depth and text
    // form one pair: whoever changes one of these members has to change the other, or a stale text
    // is returned.
    if (depth != m_last_sample_depth) {
        m_last_sample_depth = depth;
        // Below 1024 the plain number is shown: 512 gives "512" and 2048 gives "2 K". The division
        // drops a remainder, so from 1024 up only multiples of 1024 convert back to the same
        // depth.
        m_sample_depth_text = depth < 1024 ? QString::number(depth) : QString::number(depth / 1024) + " K";
    }
    return m_sample_depth_text;
}

const char* KARV_TX_MANAGER::convert_to_trigger_position_str(WEND_DATA_TRIGGER_POSITION position)
{
    // The position is used directly as the table index, so callers must pass a value that has an
    // entry there.
    return KARV_TRIGGER_POSITION_NAMES[position];
}

WEND_DATA_TRIGGER_POSITION KARV_TX_MANAGER::convert_to_trigger_position_type(const QString& name)
{
    // Only the panel's own position list reaches this.
    bool found = false;
    int code = 0;
    // The index of the matching name is the enum value itself. The name table must therefore keep
    // the order of the enum, and the bound 4 must follow when a position is added.
    for (int i = 0; i < 4 && !found; ++i) {
        if (name == QLatin1String(KARV_TRIGGER_POSITION_NAMES[i])) {
            found = true;
            code = i;
        }
    }
    // There is no default position: a name that is not in the table fails here. Callers have to
    // sort out empty text beforehand.
    KARV_ASSERT(found);
    return static_cast<WEND_DATA_TRIGGER_POSITION>(code);
}

// The instance reopens on its state-flow tab: it follows Data, Setup and one tab per
// advanced level.
void KARV_TX_MANAGER::set_active_tab_to_state_flow()
{
    // Counts the advanced levels from -3 up to the last trigger level. The tab number depends on
    // that count, so it has to be worked out anew for each call.
    int advanced = 0;
    for (int level = -3; level < m_tx_trigger->get_trigger_level_count(); ++level) {
        if (is_advanced_trigger(level, -1)) {
            ++advanced;
        }
    }
    // Tabs count from 0, with Data at 0 and Setup at 1. Two advanced levels take tabs 2 and 3,
    // which puts the state flow at 2 + 2 = 4. Only the stored position changes here; the callers
    // send the layout hint that makes the views follow it.
    m_tx_instance->set_position_data("active tab", 2 + advanced);
}

// ------------------------------------------------------------------------------------
// Getters

bool KARV_TX_MANAGER::get_clock(QString* out, int instance)
{
    // The result tells whether there was an instance to ask. Without one the text is still set, to
    // empty, so a pane can show it without looking at the result.
    if (is_empty()) {
        out->clear();
        return false;
    }
    *out = QString::fromLocal8Bit(acquisition_signals(instance)->get_clock());
    return true;
}

bool KARV_TX_MANAGER::get_sample_depth(int* out, int instance)
{
    if (is_empty()) {
        *out = 0;
        return false;
    }
    *out = acquisition_signals(instance)->get_sample_depth();
    return true;
}

bool KARV_TX_MANAGER::get_sample_depth(QString* out, int instance)
{
    // Without an instance the text overload offers "128", while the int overload above reports 0.
    // Code that calculates with the depth should use the int one.
    if (is_empty()) {
        *out = QStringLiteral("128");
        return false;
    }
    *out = convert_to_sample_depth_str(acquisition_signals(instance)->get_sample_depth());
    return true;
}

bool KARV_TX_MANAGER::is_zero_sample_depth()
{
    // No instance counts as zero depth, so callers need no separate test for an empty document.
    return is_empty() || acquisition_signals(-1)->get_sample_depth() == 0;
}

bool KARV_TX_MANAGER::get_ram_type(QString* out, int instance)
{
    if (is_empty()) {
        *out = KARV_RAM_TYPE_NAMES[WEND_QUENNEL_RAM_AUTO];
        return false;
    }
    const int code = acquisition_signals(instance)->get_ram_type();
    // The range test protects the table access. For a code outside the table *out keeps what the
    // caller put there and the result is still true, so callers should pass in a sensible initial
    // text.
    if (code >= WEND_QUENNEL_RAM_AUTO && code <= WEND_QUENNEL_RAM_GROPO) {
        *out = KARV_RAM_TYPE_NAMES[code];
    }
    return true;
}

WEND_QUENNEL_RAM_TYPE KARV_TX_MANAGER::get_quennel_ram_type(int instance)
{
    // This value comes from the session and not from the signal set, which is why the test is for
    // a missing session instead of is_empty().
    if (!m_tx_session) {
        return WEND_QUENNEL_RAM_AUTO;
    }
    return static_cast<WEND_QUENNEL_RAM_TYPE>(m_tx_session->get_instance_ram_type_at(instance));
}

bool KARV_TX_MANAGER::get_pipeline_level(QString* out, int instance)
{
    if (is_empty()) {
        *out = QStringLiteral("0");
        return false;
    }
    *out = QString::number(acquisition_signals(instance)->get_pipeline_level());
    return true;
}

bool KARV_TX_MANAGER::is_segmented_acquisition_enabled(int instance)
{
    // The order matters: is_empty() must be asked first, so that the trigger is not looked up when
    // there is no instance.
    return !is_empty() && trigger_of(instance)->is_segmented_acquisition_enabled();
}

bool KARV_TX_MANAGER::get_number_of_segments(QString* out, int instance)
{
    // A size of 0 stands for no segments and skips the division into segments, giving "0  ".
    // Otherwise depth 1024 with size 256 gives 4, and depth 1000 with size 300 also gives 4, the
    // last segment holding only 100 samples.
    const int size = trigger_of(instance)->get_segment_size();
    int count = 0;
    if (size != 0) {
        const int depth = is_empty() ? 0 : acquisition_signals(instance)->get_sample_depth();
        // As the device cuts the capture: a size the list does not offer leaves a shorter last
        // segment, which is one more.
        count = wend_segment_count(depth, size);
        // The trailing blanks are part of the text: 4 segments read "4  " and 1024 read "1 K ".
        // Code that compares this text with another has to count them in. Both paths return true.
        if (count >= 1024) {
            *out = QString::number(count / 1024) + " K ";
            return true;
        }
    }
    *out = QString::number(count) + "  ";
    return true;
}

int KARV_TX_MANAGER::get_segment_size(int instance)
{
    return trigger_of(instance)->get_segment_size();
}

bool KARV_TX_MANAGER::is_segmented_acquisition_trigger(int level)
{
    if (is_empty()) {
        return false;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    // Only the last trigger level qualifies. Levels count from 0, so with three levels it is level
    // 2, as 2 + 1 == 3.
    return trigger->is_segmented_acquisition_enabled() && level + 1 == trigger->get_trigger_level_count();
}

bool KARV_TX_MANAGER::is_segmented_trigger_position_enabled()
{
    // Without an active instance there is no version to ask.
    return m_tx_instance && m_tx_instance->is_current_version();
}

bool KARV_TX_MANAGER::is_record_data_discontinuities_enabled(int instance)
{
    return !is_empty() && trigger_of(instance)->is_record_data_discontinuities();
}

bool KARV_TX_MANAGER::is_disable_storage_qualifier_enabled(int instance)
{
    return !is_empty() && trigger_of(instance)->is_disable_storage_qualifier();
}

bool KARV_TX_MANAGER::get_storage_qualifier_type(QString* out, int instance)
{
    if (is_empty()) {
        // A false result leaves *out unwritten, here and in the next test, so the caller must not
        // use the text then.
        return false;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    // Without samples, or with segments, there is no storage qualifier to show.
    if (acquisition_signals(instance)->get_sample_depth() == 0 || trigger->is_segmented_acquisition_enabled()) {
        return false;
    }
    const int code = trigger->get_storage_qualifier_type();
    // Checked before the code is used as an index, so that an unknown mode is reported instead of
    // reading past the name table.
    KARV_ASSERT_TEXT(code >= WEND_SQ_CONTINUOUS && code <= WEND_SQ_LAST, "Unknown storage qualifier mode");
    *out = QLatin1String(KARV_STORAGE_QUALIFIER_TYPE_NAMES[code]);
    return true;
}

bool KARV_TX_MANAGER::get_storage_qualifier_input_port(QString* out, bool* post_fitting, int instance)
{
    if (is_empty()) {
        out->clear();
        *post_fitting = false;
        return false;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    *out = QString::fromLocal8Bit(trigger->get_storage_qualifier_input_port());
    *post_fitting = trigger->is_storage_qualifier_input_port_post_fitting();
    return true;
}

bool KARV_TX_MANAGER::get_trigger_flow_control(QString* out, int instance)
{
    if (is_empty()) {
        *out = SEQUENTIAL;
        return false;
    }
    *out = trigger_of(instance)->is_state_based_flow() ? STATE_BASED : SEQUENTIAL;
    return true;
}

bool KARV_TX_MANAGER::is_sequential_mode(int instance)
{
    // With no instance the mode is sequential, in agreement with the text
    // get_trigger_flow_control() gives. set_storage_qualifier_type() relies on this answer to
    // refuse the state-based type.
    return is_empty() || !trigger_of(instance)->is_state_based_flow();
}

bool KARV_TX_MANAGER::get_trigger_position(QString* out, int instance)
{
    if (is_empty()) {
        *out = QStringLiteral("Pre");
        return false;
    }
    const int code = trigger_of(instance)->get_trigger_position();
    *out = QLatin1String(convert_to_trigger_position_str(static_cast<WEND_DATA_TRIGGER_POSITION>(code)));
    return true;
}

int KARV_TX_MANAGER::get_data_nodes_allocated(int instance)
{
    // Allocated counts come from the signal set, where 0 stands for Auto. Used counts, further
    // down, come from the trigger. raise_overrun_allocations() compares the two.
    return is_empty() ? 0 : acquisition_signals(instance)->get_data_nodes_allocated();
}

int KARV_TX_MANAGER::get_trigger_nodes_allocated(int instance)
{
    return is_empty() ? 0 : acquisition_signals(instance)->get_trigger_nodes_allocated();
}

int KARV_TX_MANAGER::get_storage_qualifier_nodes_allocated(int instance)
{
    return is_empty() ? 0 : acquisition_signals(instance)->get_storage_qualifier_nodes_allocated();
}

bool KARV_TX_MANAGER::get_data_nodes_allocated(QString* out)
{
    *out = QString::number(get_data_nodes_allocated(-1));
    // True even when there is no instance; the text is "0" then. The text getters of the used
    // counts below answer differently.
    return true;
}

bool KARV_TX_MANAGER::get_trigger_nodes_allocated(QString* out)
{
    *out = QString::number(get_trigger_nodes_allocated(-1));
    return true;
}

int KARV_TX_MANAGER::get_data_nodes_used(int instance)
{
    return is_empty() ? 0 : trigger_of(instance)->get_data_nodes_used();
}

int KARV_TX_MANAGER::get_trigger_nodes_used(int instance)
{
    return is_empty() ? 0 : trigger_of(instance)->get_trigger_nodes_used();
}

int KARV_TX_MANAGER::get_storage_qualifier_nodes_used(int instance)
{
    return is_empty() ? 0 : trigger_of(instance)->get_storage_qualifier_nodes_used();
}

bool KARV_TX_MANAGER::get_data_nodes_used(QString* out)
{
    // The result tells whether any node is in use, not whether the text was written: *out is set
    // in both cases, to "0" when nothing is used.
    const int count = get_data_nodes_used(-1);
    *out = QString::number(count);
    return count != 0;
}

bool KARV_TX_MANAGER::get_trigger_nodes_used(QString* out)
{
    const int count = get_trigger_nodes_used(-1);
    *out = QString::number(count);
    return count != 0;
}

bool KARV_TX_MANAGER::get_storage_qualifier_nodes_used(QString* out)
{
    const int count = get_storage_qualifier_nodes_used(-1);
    *out = QString::number(count);
    return count != 0;
}

unsigned long KARV_TX_MANAGER::get_kbl_usage(int instance)
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    // A disabled instance takes no memory and counts as 0 without asking the session. The same
    // index addresses the instance and the session's entry, so both must number instances alike.
    return return_value->is_enabled() ? m_tx_session->get_instance_ram_bits_usage_at(instance) : 0;
}

unsigned long KARV_TX_MANAGER::get_le_usage(int instance, DEV_FAMILY_ENUM family)
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    // Follows the same rule as the memory estimate, but the logic cell count also depends on the
    // device family.
    return return_value->is_enabled() ? m_tx_session->get_instance_estimated_lcell_count_at(instance, family) : 0;
}

// ------------------------------------------------------------------------------------
// Guarded setters

void KARV_TX_MANAGER::set_clock(const QString& clock, KARV_IS_POST_FITTING_TYPE is_post_fitting_type)
{
    // A refill of the panel changes its controls; nothing of that is an edit, and
    // without node lists there is nothing to compare with.
    if (g_updating) {
        return;
    }
    if (clock.isEmpty()) {
        return;
    }
    WEND_TX_SIGNAL_SET* signals_set = acquisition_signals(-1);
    // Outside the Setup tab (and in the wizard) the clock counts as a pre-synthesis node.
    const bool stored = is_setup_mode() && signals_set->is_clock_post_fitting();
    // KEEP resolves to the stored kind, so a name typed without a kind changes the name alone. The
    // comparison below then depends only on the name.
    const bool wanted = is_post_fitting_type == KARV_IS_POST_FITTING_KEEP ? stored
                                                                         : is_post_fitting_type == KARV_IS_POST_FITTING;
    const QByteArray name = clock.toLocal8Bit();
    // Name and kind both have to match for the call to be a repetition: the same name chosen as
    // post-fitting instead of pre-synthesis is still an edit. Returning before the action guard
    // means that a repetition opens no action.
    if ((name == signals_set->get_clock() && wanted == stored) || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    {
        // No panel signal raised during the prompt may re-enter a setter.
        KARV_UPDATE_GUARD updating;
        // A signal cannot be both the clock and a trigger node, so a node of the same name is
        // removed before the clock is stored. The view is refreshed at once, because the removal
        // stands even if set_clock() below reports no change.
        if (delete_clock_namesake(clock)) {
            prompt_ok(new_OKARV_CLK_CONFLICT(name.toStdString()));
            emit updated(nullptr, HINT_REFILL_VIEW);
        }
        if (signals_set->set_clock(name.constData(), wanted)) {
            // The invalid mark belongs to the former clock, so it is dropped before
            // check_node_validity() judges the new one. In the opposite order a mark set by the
            // check would be wiped out.
            signals_set->set_clock_invalid(false);
            check_node_validity(-1);
            update_modified_flag();
            emit updated(nullptr, HINT_REFILL_CONFIG);
        }
    }
    // The block above has ended, so the update guard is already gone when the action is finished.
    guard.finish();
}

void KARV_TX_MANAGER::set_clock(const QString& clock)
{
    set_clock(clock, KARV_IS_POST_FITTING_KEEP);
}

// Example: depth 1024 in segments of 256 is a count of 4. At a new depth of 4096 the size becomes
// (4096 + 3) / 4 = 1024, again four segments. If the count exceeds the new depth, the size is 1
// sample, the smallest there is. The sum uses 64 bits because depth + count could exceed int.
int karv_segment_size_after_depth_change(int size, int old_depth, int depth)
{
    // Size 0 means no segments, and get_number_of_segments() tests for it before dividing.
    if (depth <= 0) {
        return 0;
    }
    // The panel lists the segment counts of the new depth before the depth is stored, and a
    // choice it makes then is a count of the old depth: the stored size keeps that count.
    // Without a count to keep, the panel shows its first entry, two segments. The count is the
    // one the panel shows, a shorter last segment included (a size the list does not offer).
    const int count = size > 0 && old_depth > 0 ? wend_segment_count(old_depth, size) : 0;
    // A count of 0 or 1 is nothing worth keeping, so the depth is halved: 512 gives two segments
    // of 256. With a count of 3 and depth 128 the rounding below gives 43, hence 43, 43 and 42
    // samples; 42 would leave 2 samples for a fourth segment.
    if (count < 2) {
        return depth / 2;
    }
    // Rounded up: never more segments than the count, nor a last one of a few samples.
    return count > depth ? 1 : static_cast<int>((int64_t(depth) + count - 1) / count);
}

void KARV_TX_MANAGER::set_sample_depth(const QString& sampleDepth)
{
    if (g_updating) {
        return;
    }
    if (sampleDepth.isEmpty()) {
        return;
    }
    WEND_TX_SIGNAL_SET* signals_set = acquisition_signals(-1);
    // Text that is no number converts to 0 and is then handled like a chosen depth of zero.
    const int depth = convert_to_sample_depth_int(sampleDepth);
    // Has to be read before the new depth is stored, as the segment count to be kept can only be
    // derived from the old depth.
    const int old_depth = signals_set->get_sample_depth();
    if (depth == old_depth || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    // The segment size follows only when the signal set took the new depth; otherwise size and
    // depth would no longer belong together.
    if (signals_set->set_sample_depth(depth)) {
        WEND_TX_TRIGGER* trigger = trigger_of(-1);
        const int size = karv_segment_size_after_depth_change(trigger->get_segment_size(), old_depth, depth);
        if (size != trigger->get_segment_size()) {
            trigger->set_segment_size(size);
        }
        // A zero depth makes the storage qualifier unavailable, and back.
        if (depth == 0 || old_depth == 0) {
            update_all_views(nullptr, HINT_REFILL_LAYOUT);
        }
        // Comes after depth and segment size are both written, so that the flag reflects the two
        // together.
        update_modified_flag();
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_ram_type(const QString& ramType)
{
    if (g_updating) {
        return;
    }
    // A text that matches no table entry selects Auto. This differs from
    // set_storage_qualifier_type(), which leaves the stored type alone in that case.
    int code = WEND_QUENNEL_RAM_AUTO;
    for (int i = WEND_QUENNEL_RAM_AUTO; i <= WEND_QUENNEL_RAM_GROPO; ++i) {
        if (ramType == KARV_RAM_TYPE_NAMES[i]) {
            code = i;
        }
    }
    WEND_TX_SIGNAL_SET* signals_set = acquisition_signals(-1);
    if (code == signals_set->get_ram_type() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (signals_set->set_ram_type(code)) {
        update_modified_flag();
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_pipeline_level(const QString& pipelineLevel)
{
    if (g_updating) {
        return;
    }
    if (pipelineLevel.isEmpty()) {
        return;
    }
    WEND_TX_SIGNAL_SET* signals_set = acquisition_signals(-1);
    // Levels have no "K" form, so the suffix is not accepted, and an unparsable text gives level
    // 0.
    const int level = parse_count(pipelineLevel, false);
    if (level == signals_set->get_pipeline_level() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (signals_set->set_pipeline_level(level)) {
        update_modified_flag();
        update_all_views(nullptr, HINT_REFILL_LAYOUT);
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_segmented_acquisition_mode(bool bUseSegments)
{
    // A missing trigger counts as switched off. Switching off without an instance therefore
    // returns here and never gets to trigger_of().
    const bool stored = m_tx_trigger && m_tx_trigger->is_segmented_acquisition_enabled();
    if (bUseSegments == stored || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (trigger_of(-1)->set_segmented_acquisition_mode(bUseSegments)) {
        update_modified_flag();
        update_all_views(nullptr, HINT_REFILL_LAYOUT);
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_number_of_segments(const QString& numberOfSegments)
{
    if (g_updating) {
        return;
    }
    // "4  256 sample segments", "1 K  64 sample segments", "0 segments".
    const QStringList parts = numberOfSegments.split(QLatin1Char(' '));
    // Splitting at single blanks turns the double blank into an empty part. "4  256 sample
    // segments" has "" as its second part, while "1 K  64 sample segments" has "K", which makes
    // the count 1024.
    const bool kilo = parts.size() > 1 && parts[1].startsWith(QLatin1Char('K'));
    const int count = parts.isEmpty() ? 0 : parse_count(parts[0], kilo);
    const int depth = is_empty() ? 0 : acquisition_signals(-1)->get_sample_depth();
    // The zero count is caught first, since it would divide by zero, and gives size 0. Otherwise
    // the stored depth is divided: depth 4096 and count 4 give 1024.
    int size = count == 0 ? 0 : depth / count;
    // The entry of a held size the list does not offer names that size: it stays.
    const int gap = numberOfSegments.indexOf(QLatin1String("  "));
    if (count != 0 && gap > 0) {
        const QStringList rest = numberOfSegments.mid(gap + 2).split(QLatin1Char(' '));
        // With depth 1000 the entry "4  300 sample segments" names 300, which also yields 4
        // segments, so 300 is kept instead of 1000 / 4 = 250. If the panel already lists a new
        // depth of 4096 while 1024 is stored, "4  1024 sample segments" would be one segment; the
        // size stays 1024 / 4 = 256, and set_sample_depth() scales it up later.
        const int named = parse_count(rest[0], rest.size() > 1 && rest[1] == QLatin1String("K"));
        if (named > 0 && wend_segment_count(depth, named) == count) {
            size = named;
        }
    }
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    if (size == trigger->get_segment_size() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (trigger->set_segment_size(size)) {
        update_modified_flag();
    }
    guard.finish();
}

void KARV_TX_MANAGER::enable_data_discontinuities(bool is_enabled)
{
    if (g_updating) {
        return;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    if (is_enabled == trigger->is_record_data_discontinuities() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (trigger->set_record_data_discontinuities(is_enabled)) {
        update_modified_flag();
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_storage_qualifier_type(const QString& text)
{
    if (g_updating) {
        return;
    }
    // The state-based type needs a state-based flow, so set_trigger_flow_control() has to come
    // first. The refusal happens before an action is opened and leaves the document unchanged.
    if (is_sequential_mode(-1) && text == STATE_BASED) {
        prompt_ok(new_OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE());
        // The panel shows the stored type again.
        emit updated(nullptr, HINT_REFILL_CONFIG);
        return;
    }
    // The value -1 lies outside the valid codes and marks that no name matched, which is tested
    // after the loop.
    int code = -1;
    for (int i = WEND_SQ_CONTINUOUS; i <= WEND_SQ_LAST; ++i) {
        if (text == QLatin1String(KARV_STORAGE_QUALIFIER_TYPE_NAMES[i])) {
            code = i;
        }
    }
    if (code < 0) {
        // Only a script can pass another name; the stored type stays.
        karv_debug_trace("set_storage_qualifier_type: unknown type \"%s\" ignored", text.toLocal8Bit().constData());
        return;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    if (code == trigger->get_storage_qualifier_type() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (trigger->set_storage_qualifier_type(code)) {
        // The tab is stored before the views are told to rebuild, so that they find the new
        // position when they do.
        if (code == WEND_SQ_STATE_BASED) {
            set_active_tab_to_state_flow();
        }
        update_all_views(nullptr, HINT_REFILL_LAYOUT);
        update_modified_flag();
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_storage_qualifier_input_port(const QString& text,
                                                        KARV_IS_POST_FITTING_TYPE is_post_fitting_type)
{
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    // As with the clock, KEEP takes over the stored kind. Unlike there, an empty text is let
    // through, so the port name can be cleared.
    const bool post_fitting = is_post_fitting_type == KARV_IS_POST_FITTING_KEEP
                                  ? trigger->is_storage_qualifier_input_port_post_fitting()
                                  : is_post_fitting_type == KARV_IS_POST_FITTING;
    const QByteArray name = text.toLocal8Bit();
    if ((name == trigger->get_storage_qualifier_input_port() &&
         post_fitting == trigger->is_storage_qualifier_input_port_post_fitting()) ||
        g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    // Both calls are made before their results are combined. Written directly into the condition,
    // a changed port would short-circuit the second call and leave the invalid mark standing.
    const bool port_changed = trigger->set_storage_qualifier_input_port(name.constData(), post_fitting);
    const bool validity_changed = trigger->set_storage_qualifier_input_port_invalid(false);
    if (port_changed || validity_changed) {
        update_modified_flag();
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_storage_qualifier_input_port(const QString& text)
{
    set_storage_qualifier_input_port(text, KARV_IS_POST_FITTING_KEEP);
}

void KARV_TX_MANAGER::disable_storage_qualifier(bool is_disabled)
{
    if (g_updating) {
        return;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    if (is_disabled == trigger->is_disable_storage_qualifier() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (trigger->set_disable_storage_qualifier(is_disabled)) {
        update_modified_flag();
        update_all_views(nullptr, HINT_REFILL_VIEW);
    }
    guard.finish();
}

void KARV_TX_MANAGER::set_trigger_flow_control(const QString& triggerFlowControl)
{
    KARV_ASSERT(this->m_tx_trigger != NULL);
    // Any text other than the state-based one, an empty one included, selects the sequential flow.
    const bool state_based = triggerFlowControl == STATE_BASED;
    if (state_based == m_tx_trigger->is_state_based_flow() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    m_tx_trigger->set_state_based_flow(state_based);
    if (state_based) {
        // Only the state flow gets its tab opened; going back to sequential leaves the stored tab
        // position as it is.
        set_active_tab_to_state_flow();
    }
    update_all_views(nullptr, HINT_REFILL_LAYOUT);
    update_modified_flag();
    guard.finish();
}

void KARV_TX_MANAGER::set_trigger_position(const QString& triggerPosition)
{
    if (g_updating) {
        return;
    }
    // Has to precede the conversion, which asserts on a name it does not know, and an empty text
    // is one.
    if (triggerPosition.isEmpty()) {
        return;
    }
    const WEND_DATA_TRIGGER_POSITION position = convert_to_trigger_position_type(triggerPosition);
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    if (position == trigger->get_trigger_position() || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    if (trigger->set_trigger_position(position)) {
        update_modified_flag();
    }
    guard.finish();
}

// ------------------------------------------------------------------------------------
// Node allocations

void KARV_TX_MANAGER::data_manual_input_changed(int val)
{
    // The int overload called here only writes and refreshes. The action and the modified flag are
    // supplied by allocation_edit(), and the same holds for the trigger and storage qualifier
    // versions.
    allocation_edit(this, [this, val] { set_data_nodes_allocated(val, -1); });
}

void KARV_TX_MANAGER::trigger_manual_input_changed(int val)
{
    allocation_edit(this, [this, val] { set_trigger_nodes_allocated(val, -1); });
}

void KARV_TX_MANAGER::storage_qualifier_manual_input_changed(int val)
{
    allocation_edit(this, [this, val] { set_storage_qualifier_nodes_allocated(val, -1); });
}

void KARV_TX_MANAGER::set_data_nodes_allocated(int n, int instance)
{
    // Opens no action and leaves the modified flag alone, so that it can run inside an action of
    // the caller, as it does when inserted nodes overrun an allocation. The trigger and storage
    // qualifier setters below keep to the same rule.
    if (!is_empty() && write_allocation(acquisition_signals(instance), n, &WEND_TX_SIGNAL_SET::get_data_nodes_allocated,
                                        &WEND_TX_SIGNAL_SET::set_data_nodes_allocated)) {
        emit updated(nullptr, HINT_REFILL_VIEW);
    }
}

void KARV_TX_MANAGER::set_trigger_nodes_allocated(int n, int instance)
{
    if (!is_empty() && write_allocation(acquisition_signals(instance), n,
                                        &WEND_TX_SIGNAL_SET::get_trigger_nodes_allocated,
                                        &WEND_TX_SIGNAL_SET::set_trigger_nodes_allocated)) {
        emit updated(nullptr, HINT_REFILL_VIEW);
    }
}

void KARV_TX_MANAGER::set_storage_qualifier_nodes_allocated(int n, int instance)
{
    if (!is_empty() && write_allocation(acquisition_signals(instance), n,
                                        &WEND_TX_SIGNAL_SET::get_storage_qualifier_nodes_allocated,
                                        &WEND_TX_SIGNAL_SET::set_storage_qualifier_nodes_allocated)) {
        emit updated(nullptr, HINT_REFILL_VIEW);
    }
}

void KARV_TX_MANAGER::set_data_nodes_allocated(const QString& text)
{
    // Auto has to arrive as "0". A word such as "Auto" is no number and would allocate 4096.
    set_data_nodes_allocated(parse_allocation(text), -1);
}

void KARV_TX_MANAGER::set_trigger_nodes_allocated(const QString& text)
{
    set_trigger_nodes_allocated(parse_allocation(text), -1);
}

bool KARV_TX_MANAGER::set_forgemill_data_nodes_allocated(int n, int instance)
{
    if (is_empty()) {
        return false;
    }
    // Unlike the plain allocation setters, this one updates the modified flag itself, though only
    // when the value differed. The result tells whether there was an instance, not whether
    // anything changed; the trigger version below works alike.
    if (write_allocation(acquisition_signals(instance), n, &WEND_TX_SIGNAL_SET::get_forgemill_data_nodes_allocated,
                         &WEND_TX_SIGNAL_SET::set_forgemill_data_nodes_allocated)) {
        update_modified_flag();
        emit updated(nullptr, HINT_REFILL_VIEW);
    }
    return true;
}

bool KARV_TX_MANAGER::set_forgemill_trigger_nodes_allocated(int n, int instance)
{
    if (is_empty()) {
        return false;
    }
    if (write_allocation(acquisition_signals(instance), n, &WEND_TX_SIGNAL_SET::get_forgemill_trigger_nodes_allocated,
                         &WEND_TX_SIGNAL_SET::set_forgemill_trigger_nodes_allocated)) {
        update_modified_flag();
        emit updated(nullptr, HINT_REFILL_VIEW);
    }
    return true;
}

bool KARV_TX_MANAGER::set_forgemill_data_nodes_allocated(const QString& text)
{
    return set_forgemill_data_nodes_allocated(parse_allocation(text), -1);
}

bool KARV_TX_MANAGER::set_forgemill_trigger_nodes_allocated(const QString& text)
{
    return set_forgemill_trigger_nodes_allocated(parse_allocation(text), -1);
}

// ------------------------------------------------------------------------------------
// Node rows

int KARV_TX_MANAGER::get_trigger_node_count(int instance)
{
    return is_empty() ? 0 : trigger_of(instance)->get_node_count();
}

bool KARV_TX_MANAGER::delete_clock_namesake(const QString& name)
{
    // The name is encoded the same way as the clock stored by set_clock(), so both sides compare
    // the same bytes. True means that a node was removed, which is what makes set_clock() show its
    // message.
    return trigger_of(-1)->delete_node_by_name(name.toLocal8Bit().constData());
}
