#pragma once

#include "wend_data_named_list.h"

#include <cstdint>
#include <string>
#include <vector>

// One captured acquisition: sample rows of a fixed number of signals, kept as packed bits
// (bit signal + sample * width, least significant bit first).
class WEND_DATA_LOG
{
public:
    // Largest sample buffer a log accepts, in bytes.
    static constexpr int64_t MAX_DATA_BYTES = int64_t(1) << 30;

    explicit WEND_DATA_LOG(const char* name = nullptr);

    const char* get_name() const { return m_name.c_str(); }
    void set_name(const char* name)
    {
        m_name = name ? name : "";
        ++wend_data_name_changes();
    }

    // Resizes to samples x width cleared bits; false (and unchanged) when out of range.
    bool set_data_size(int samples, int width);
    // Adopts packed rows; false when their length does not match samples x width.
    bool set_packed_data(int samples, int width, std::vector<uint8_t> bits);
    static int64_t packed_size(int samples, int width);

    int get_data_sample_depth() const { return m_samples; }
    int get_data_width() const { return m_width; }
    const std::vector<uint8_t>& get_packed_data() const { return m_bits; }
    bool is_data_available(bool /*reading_bits*/ = false) const { return m_samples > 0 && m_width > 0; }

    bool get_bit(int signal, int sample) const;
    bool set_bit(int signal, int sample, bool value);

    // Sample of the trigger; negative when the acquisition did not trigger.
    int get_data_trigger_position(int segment = -1) const;
    void set_data_trigger_position(int position) { m_trigger_position = position; }

    bool is_power_up_trigger() const { return m_power_up; }
    void set_power_up_trigger(bool power_up) { m_power_up = power_up; }

    // The state-based flow when the capture ended: its state (-1 none), flag and counter values.
    int get_state_value() const { return m_state_value; }
    void set_state_value(int state) { m_state_value = state < -1 ? -1 : state; }
    int get_number_flags() const { return static_cast<int>(m_flag_values.size()); }
    bool get_flag_value(int index) const;
    int get_number_counters() const { return static_cast<int>(m_counter_values.size()); }
    int get_counter_value(int index) const;
    void set_flag_values(std::vector<bool> values) { m_flag_values = std::move(values); }
    void set_counter_values(std::vector<int> values) { m_counter_values = std::move(values); }
    const std::vector<bool>& get_flag_values() const { return m_flag_values; }
    const std::vector<int>& get_counter_values() const { return m_counter_values; }

private:
    std::string m_name;
    int m_samples = 0;
    int m_width = 0;
    int m_trigger_position = -1;
    bool m_power_up = false;
    std::vector<uint8_t> m_bits;
    int m_state_value = -1;
    std::vector<bool> m_flag_values;
    std::vector<int> m_counter_values;
};
