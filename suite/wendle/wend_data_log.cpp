#include "wend_data_log.h"

WEND_DATA_LOG::WEND_DATA_LOG(const char* name) : m_name(name ? name : "")
{
}

int64_t WEND_DATA_LOG::packed_size(int samples, int width)
{
    if (samples < 0 || width < 0)
        return -1;
    const int64_t bits = int64_t(samples) * int64_t(width);
    return (bits + 7) / 8;
}

bool WEND_DATA_LOG::set_data_size(int samples, int width)
{
    const int64_t bytes = packed_size(samples, width);
    if (bytes < 0 || bytes > MAX_DATA_BYTES)
        return false;
    m_samples = samples;
    m_width = width;
    m_bits.assign(static_cast<size_t>(bytes), 0);
    return true;
}

bool WEND_DATA_LOG::set_packed_data(int samples, int width, std::vector<uint8_t> bits)
{
    const int64_t bytes = packed_size(samples, width);
    if (bytes < 0 || bytes > MAX_DATA_BYTES || static_cast<int64_t>(bits.size()) != bytes)
        return false;
    m_samples = samples;
    m_width = width;
    m_bits = std::move(bits);
    return true;
}

bool WEND_DATA_LOG::get_bit(int signal, int sample) const
{
    if (signal < 0 || signal >= m_width || sample < 0 || sample >= m_samples)
        return false;
    const int64_t bit = int64_t(sample) * m_width + signal;
    return (m_bits[static_cast<size_t>(bit / 8)] >> (bit % 8)) & 1;
}

bool WEND_DATA_LOG::set_bit(int signal, int sample, bool value)
{
    if (signal < 0 || signal >= m_width || sample < 0 || sample >= m_samples)
        return false;
    const int64_t bit = int64_t(sample) * m_width + signal;
    uint8_t& byte = m_bits[static_cast<size_t>(bit / 8)];
    const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    byte = value ? (byte | mask) : static_cast<uint8_t>(byte & ~mask);
    return true;
}

int WEND_DATA_LOG::get_data_trigger_position(int /*segment*/) const
{
    return m_trigger_position;
}

bool WEND_DATA_LOG::get_flag_value(int index) const
{
    return index >= 0 && index < get_number_flags() && m_flag_values[static_cast<size_t>(index)];
}

int WEND_DATA_LOG::get_counter_value(int index) const
{
    return index >= 0 && index < get_number_counters() ? m_counter_values[static_cast<size_t>(index)] : 0;
}
