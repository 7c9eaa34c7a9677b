/*
 * Ties an instance's signal sets to the logs it shows. Asking for the current log checks the
 * stored choice first, then goes from the global signal set to its global trigger and searches
 * that trigger's logs. The power-up flag picks one of two independent slots, for choices and
 * temporary logs alike. Chosen logs are held as plain pointers, so forget_log has to run before a
 * chosen log is destroyed.
 */
#include <atomic>
#include "wend_data_instance.h"

namespace {
// Starts at 1, so 0 names no instance; the atomic increment keeps numbers distinct across threads.
std::atomic<unsigned long long> g_next_identity{1};
}

WEND_DATA_INSTANCE::WEND_DATA_INSTANCE(const char* name)
    : WEND_DATA_TREE_ITEM<WEND_DATA_INSTANCE>(name), m_identity(g_next_identity++)
{
}

WEND_DATA_INSTANCE::~WEND_DATA_INSTANCE() = default;

WEND_DATA_SIGNAL_SET* WEND_DATA_INSTANCE::create_signal_set(const char* name, bool)
{
    WEND_DATA_SIGNAL_SET* set = m_signal_sets.create(name, "signal_set_", 1);
    if (set != nullptr) {
        set->set_siblings(&m_signal_sets);
        set->set_instance(this);
    }
    return set;
}

WEND_DATA_SIGNAL_SET* WEND_DATA_INSTANCE::get_global_signal_set() const
{
    return m_active_set != nullptr ? m_active_set : get_signal_set_at(0);
}

bool WEND_DATA_INSTANCE::set_active_signal_set(WEND_DATA_SIGNAL_SET* set)
{
    if (m_signal_sets.index_of(set) < 0)
        return false;
    m_active_set = set;
    return true;
}

std::unique_ptr<WEND_DATA_SIGNAL_SET> WEND_DATA_INSTANCE::detach_signal_set(const WEND_DATA_SIGNAL_SET* set)
{
    // Cleared before the set leaves, so the global set falls back to the first remaining one
    // instead of a set the list no longer owns.
    if (set == m_active_set)
        m_active_set = nullptr;
    std::unique_ptr<WEND_DATA_SIGNAL_SET> detached = m_signal_sets.detach(set);
    if (detached)
        detached->set_instance(nullptr);
    return detached;
}

WEND_DATA_LOG* WEND_DATA_INSTANCE::get_current_log(bool power_up) const
{
    const CURRENT& current = m_current[power_up];
    if (current.none)
        return nullptr;
    if (current.log != nullptr)
        return current.log;
    const WEND_DATA_SIGNAL_SET* set = get_global_signal_set();
    const WEND_DATA_TRIGGER* trigger = set ? set->get_global_trigger() : nullptr;
    if (trigger == nullptr)
        return nullptr;
    // With logs 0, 1 and 2, of which just 1 is a power-up log, the power-up view gets 1 and the
    // normal view 2.
    for (int g = trigger->get_num_logs() - 1; g >= 0; --g) {
        WEND_DATA_LOG* log = trigger->get_log_at(g);
        if (!power_up || log->is_power_up_trigger())
            return log;
    }
    return nullptr;
}

void WEND_DATA_INSTANCE::set_current_log(bool power_up, WEND_DATA_LOG* log)
{
    m_current[power_up] = {log, false};
}

const WEND_DATA_LOG* WEND_DATA_INSTANCE::get_stored_choice(bool power_up) const
{
    const WEND_DATA_LOG* chosen = m_current[power_up].log;
    return chosen != nullptr && chosen == m_temp_log[power_up].get() ? nullptr : chosen;
}

void WEND_DATA_INSTANCE::set_no_current_log(bool power_up)
{
    m_current[power_up] = {nullptr, true};
}

void WEND_DATA_INSTANCE::forget_log(const WEND_DATA_LOG* log)
{
    for (CURRENT& current : m_current)
        if (current.log == log)
            current = CURRENT();
}

WEND_DATA_LOG* WEND_DATA_INSTANCE::get_temp_log(bool power_up)
{
    std::unique_ptr<WEND_DATA_LOG>& temp = m_temp_log[power_up];
    if (!temp) {
        temp = std::make_unique<WEND_DATA_LOG>("temp");
        temp->set_global_temp(true);
        temp->set_power_up_trigger(power_up);
    }
    return temp.get();
}

std::unique_ptr<WEND_DATA_LOG> WEND_DATA_INSTANCE::take_temp_log(bool power_up)
{
    // The choice is dropped while the pointer still identifies the log; the move then empties the
    // slot, so the next get_temp_log makes a fresh one.
    forget_log(m_temp_log[power_up].get());
    return std::move(m_temp_log[power_up]);
}

void WEND_DATA_INSTANCE::record_compile()
{
    const WEND_DATA_SIGNAL_SET* set = get_global_signal_set();
    const WEND_DATA_TRIGGER* trigger = set != nullptr ? set->get_global_trigger() : nullptr;
    // Without a global trigger this default record replaces the old one, so an earlier compile's
    // CRCs do not linger.
    COMPILE_RECORD record;
    if (trigger != nullptr) {
        record.present = true;
        trigger->get_compile_crcs(&record.pre_synthesis, &record.post_fitting);
    }
    m_compile_record = record;
}
