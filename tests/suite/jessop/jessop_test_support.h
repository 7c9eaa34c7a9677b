#pragma once

// Shared pieces of the simulated device's tests: a status recorder, and a registered session
// whose instance taps the example design.

#include "jesp_control.h"
#include "jesp_environment.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace jessoptest {

// Records every status; flags a status that comes after the terminal one.
class RECORDER : public JESP_CONTROL_ELA_INT
{
public:
    void post_state(int code, int value, WEND_DATA_LOG* log) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ended)
            m_after_end = true;
        m_statuses.emplace_back(code, value);
        m_logs.push_back(log);
        if (code == 12 || code == 13 || code == 17)
            m_ended = true;
        m_changed.notify_all();
    }
    void post_reason(const std::string& reason) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reasons.push_back(reason);
        // The reason comes before the status that ends the run.
        m_reason_after_end = m_reason_after_end || m_ended;
    }
    std::vector<std::string> reasons() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reasons;
    }
    bool reason_after_end() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reason_after_end;
    }
    // Waits (at most 10 s) until the terminal status.
    bool wait_end()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_ended; });
    }
    // Waits until the code has come count times.
    bool wait_for(int code, int count = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return occurrences(code) >= count; });
    }
    std::vector<int> codes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int> out;
        for (const auto& s : m_statuses)
            out.push_back(s.first);
        return out;
    }
    std::vector<std::pair<int, int>> statuses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    WEND_DATA_LOG* log_of(int code) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_statuses.size(); ++i)
            if (m_statuses[i].first == code)
                return m_logs[i];
        return nullptr;
    }
    bool posted_after_end() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_after_end;
    }

private:
    int occurrences(int code) const
    {
        int n = 0;
        for (const auto& s : m_statuses)
            n += s.first == code;
        return n;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<int, int>> m_statuses;
    std::vector<WEND_DATA_LOG*> m_logs;
    std::vector<std::string> m_reasons;
    bool m_ended = false;
    bool m_after_end = false;
    bool m_reason_after_end = false;
};

inline WEND_DATA_NODE node(const std::string& name, int depth = 0, bool group = false)
{
    WEND_DATA_NODE n;
    n.name = name;
    n.depth = depth;
    n.group = group;
    return n;
}

// Rows of a bus: the group and its bits from msb to lsb.
inline void add_bus(std::vector<WEND_DATA_NODE>* rows, const std::string& name, int msb, int lsb = 0)
{
    rows->push_back(node(name, 0, true));
    for (int b = msb; b >= lsb; --b)
        rows->push_back(node(name + "[" + std::to_string(b) + "]", 1));
}

// A registered session with one instance over the example design; closed at the end.
struct EXAMPLE_SESSION
{
    EXAMPLE_SESSION(int depth = 512)
    {
        session = WEND_DATA_MANAGER::get_data_repository_manager()->create_session("jessop_example.lmq");
        instance = session->create_lumascope_instance("auto_signaltap_0");
        set = instance->create_signal_set("set");
        trigger = set->create_trigger("trig");
        set->set_sample_depth(depth);
    }
    ~EXAMPLE_SESSION()
    {
        JESP_CONTROL::stop_all_and_join();
        WEND_DATA_MANAGER::get_data_repository_manager()->close_session(session);
    }
    void set_rows(const std::vector<WEND_DATA_NODE>& data, const std::vector<WEND_DATA_NODE>& trigger_rows = {})
    {
        std::string error;
        ASSERT_TRUE(set->get_nodes().set_rows(data, &error)) << error;
        ASSERT_TRUE(trigger->get_nodes().set_rows(trigger_rows, &error)) << error;
    }
    // Wire index of a row name among the data rows.
    int wire(const std::string& name) const
    {
        int w = 0;
        for (const WEND_DATA_NODE& n : set->get_nodes().rows()) {
            if (n.group)
                continue;
            if (n.name == name)
                return w;
            ++w;
        }
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // The value of a bus of rows name[msb..lsb] at a sample of the log.
    uint32_t bus(const WEND_DATA_LOG* log, const std::string& name, int msb, int sample, int lsb = 0) const
    {
        uint32_t v = 0;
        for (int b = msb; b >= lsb; --b)
            v = v << 1 | (log->get_bit(wire(name + "[" + std::to_string(b) + "]"), sample) ? 1 : 0);
        return v;
    }

    WEND_DATA_SESSION* session = nullptr;
    WEND_DATA_INSTANCE* instance = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
    WEND_DATA_TRIGGER* trigger = nullptr;
};

// Every test starts from the default environment without pauses.
class JessopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_delay_ms(0);
    }
    void TearDown() override
    {
        JESP_CONTROL::stop_all_and_join();
        JESP_ENVIRONMENT::use_default();
    }
};

} // namespace jessoptest
