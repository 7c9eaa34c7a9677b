// Resource estimates of an instance, from its acquisition settings and nodes in use.
#include "wend_tx_session.h"

#include "wend_data_acquisition.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// A fixed base plus two linear terms makes up the logic cell estimate, and only the function that
// sums them uses these constants.
constexpr unsigned long LCELL_BASE = 250;
constexpr unsigned long LCELL_PER_NODE = 12;
constexpr unsigned long LCELL_PER_ADDRESS_BIT = 8;

// Counts binary digits by shifting right until nothing is left: 5 is 101 in binary and gives 3,
// while zero gives 0.
unsigned long address_bits(int depth)
{
    unsigned long bits = 0;
    // A negative depth is turned into 0 before the cast, which would otherwise make it a huge
    // unsigned number.
    for (unsigned long d = depth > 0 ? static_cast<unsigned long>(depth) : 0; d != 0; d >>= 1)
        ++bits;
    return bits;
}
} // namespace

int WEND_TX_SESSION::get_instance_ram_type_at(int index) const
{
    const WEND_TX_SIGNAL_SET* set = get_signal_set_at(index, false);
    return set ? set->get_ram_type() : WEND_QUENNEL_RAM_AUTO;
}

unsigned long WEND_TX_SESSION::get_instance_ram_bits_usage_at(int index) const
{
    const WEND_TX_SIGNAL_SET* set = get_signal_set_at(index, false);
    const WEND_TX_TRIGGER* trigger = get_trigger_at(index, false);
    // A depth of zero or less must stop here, since the casts below would turn a negative one into
    // a huge count.
    if (!set || !trigger || set->get_sample_depth() <= 0)
        return 0;
    // Both factors are widened before they are multiplied, so the product is not formed in int.
    // 1024 samples of 16 data nodes give 16384 bits.
    return static_cast<unsigned long>(set->get_sample_depth()) *
           static_cast<unsigned long>(trigger->get_data_nodes_used());
}

unsigned long WEND_TX_SESSION::get_instance_estimated_lcell_count_at(int index, int) const
{
    const WEND_TX_SIGNAL_SET* set = get_signal_set_at(index, false);
    const WEND_TX_TRIGGER* trigger = get_trigger_at(index, false);
    if (!set || !trigger)
        return 0;
    const unsigned long nodes = static_cast<unsigned long>(trigger->get_data_nodes_used()) +
                                static_cast<unsigned long>(trigger->get_trigger_nodes_used());
    // With 8 data nodes, 2 trigger nodes and a depth of 1000, which takes 10 bits, this is 250 +
    // 120 + 80 = 450.
    return LCELL_BASE + LCELL_PER_NODE * nodes + LCELL_PER_ADDRESS_BIT * address_bits(set->get_sample_depth());
}

// The result says whether the instance has data to check, not whether work is due. The answer is
// in the two flags, whose pointers must not be null.
bool WEND_TX_SESSION::check_instance_compilation_type_at(int index, bool* compile, bool* reroute) const
{
    *compile = false;
    *reroute = false;
    const WEND_TX_INSTANCE* instance = get_instance_at(index, false);
    const WEND_DATA_INSTANCE* data = instance ? instance->get_data_instance() : nullptr;
    if (data == nullptr)
        return false;
    const WEND_DATA_INSTANCE::COMPILE_RECORD& compiled = data->get_compile_record();
    const WEND_DATA_SIGNAL_SET* set = data->get_global_signal_set();
    const WEND_DATA_TRIGGER* trigger = set ? set->get_global_trigger() : nullptr;
    // Without a compile record or a trigger there is nothing to compare, so the call succeeds with
    // both flags false.
    if (!compiled.present || trigger == nullptr)
        return true;
    uint32_t pre = 0, post = 0;
    // A pre-synthesis mismatch takes precedence: the post-fitting value counts only when the first
    // one matches, so at most one flag is set.
    trigger->get_compile_crcs(&pre, &post);
    *compile = pre != compiled.pre_synthesis;
    *reroute = !*compile && post != compiled.post_fitting;
    return true;
}
