// Sample offsets as the rulers and time-bar labels write them.
#include <algorithm>
#include <cmath>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_data_log.h"

namespace {
const char* const k_time_units[] = {"s", "ms", "us", "ns", "ps"};
constexpr int k_unit_count = 5;

// Whole within the rounding of the products that made it.
bool is_whole(double value)
{
    return std::abs(value - std::round(value)) < 1e-9 * std::max(1.0, std::abs(value));
}
}  // namespace

QString KARV_VIEW::format_sample_offset(long long sample)
{
    if (!m_show_time_units || sample == 0) {
        return QString::number(sample);
    }
    // A frequency makes a time in microseconds.
    const bool frequency = m_time_unit == QLatin1String("MHz");
    double value = frequency ? double(sample) / m_time_period : double(sample) * m_time_period;
    if (!std::isfinite(value)) {
        return QString::number(sample);
    }
    const QString unit = frequency ? QStringLiteral("us") : m_time_unit;
    int step = 0;
    while (step < k_unit_count && unit != QLatin1String(k_time_units[step])) {
        ++step;
    }
    if (step == k_unit_count) {
        return QString::number(value, 'g', 6) + unit;
    }
    while (std::abs(value) < 1 && step < k_unit_count - 1) {
        value *= 1000;
        ++step;
    }
    while (std::abs(value) >= 1000 && step > 0) {
        value /= 1000;
        --step;
    }
    const int decimals = is_whole(value) ? 0 : is_whole(value * 10) ? 1 : 2;
    return QString::number(value, 'f', decimals) + QLatin1String(k_time_units[step]);
}

QString KARV_VIEW::format_offset(long long value, bool is_signed, bool plain)
{
    const bool time = m_show_time_units && !plain;
    if (value == 0) {
        return is_signed ? (time ? QStringLiteral("+0") + m_time_unit : QStringLiteral("+0")) : QStringLiteral("0");
    }
    const QString text = time ? format_sample_offset(value) : QString::number(value);
    return is_signed && value >= 0 ? QStringLiteral("+") + text : text;
}

namespace {
int first_trigger(const KARV_TX_MANAGER* manager)
{
    const WEND_DATA_LOG* log = manager->get_data_log();
    return std::max(0, log != nullptr ? log->get_data_trigger_position(0) : 0);
}
}  // namespace

// Both rulers read the capture's own segments, not the trigger's setting now: a setting
// changed since is for the next capture.
QString KARV_VIEW::segment_ruler_text(int sample)
{
    const int size = m_tx_manager->get_data_segment_size();
    return format_offset(size > 0 ? sample / size : 0, false, true);
}

QString KARV_VIEW::sample_ruler_text(int sample)
{
    // A segmented capture counts each sample from its own segment's trigger.
    if (m_tx_manager->get_data_segment_size() > 0) {
        return format_sample_offset(get_relative_sample_number(sample, nullptr));
    }
    return format_sample_offset(static_cast<long long>(sample) - first_trigger(m_tx_manager));
}

int KARV_VIEW::get_relative_sample_number(int sample, int* segment_out)
{
    const int size = m_tx_manager->get_data_segment_size();
    const int segment = size > 0 ? sample / size : 0;
    int offset = size > 0 ? sample % size : sample;
    if (segment_out != nullptr) {
        *segment_out = segment;
    }
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    if (log != nullptr && sample >= 0 && sample < log->get_data_sample_depth()) {
        // The segment's trigger sample, from the log's segments rather than a search.
        const int position = size > 0 ? log->get_data_trigger_position(segment) : log->get_data_trigger_position(0);
        const int start = size > 0 ? segment * size : 0;
        if (position >= 0 && log->is_bit_trigger(start + position)) {
            offset -= position;
        }
    }
    return offset;
}

int KARV_VIEW::count_discontinuities(int sample)
{
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    if (log == nullptr) {
        return 0;
    }
    // Breaks are the segment starts after the first and the recorded discontinuities.
    return log->count_breaks_through(sample);
}

void KARV_VIEW::format_time_bar_texts(int value, int second, bool is_signed, QString& out, QString* second_out)
{
    out = format_offset(value, is_signed, false);
    if (get_row_height(1) > 0 && second_out != nullptr) {
        *second_out = format_offset(second, is_signed, true);
    }
}

void KARV_VIEW::get_time_bar_label(int index, QString& out, QString* second_out)
{
    const bool row1 = get_row_height(1) > 0;
    const int size = m_tx_manager->get_data_segment_size();
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    const int trigger = log != nullptr ? std::max(0, log->get_data_trigger_position(-1)) : 0;
    auto pair = [&](int position, int* second) {
        if (row1 && size >= 1) {
            return get_relative_sample_number(position, second);
        }
        *second = row1 && log != nullptr ? count_discontinuities(position) : 0;
        return position - trigger;
    };
    int master_second = 0;
    const int master = pair(m_timebars[0], &master_second);
    if (index <= 0 || index >= m_timebar_count) {
        format_time_bar_texts(master, master_second, false, out, second_out);
        return;
    }
    int second = 0;
    const int value = pair(m_timebars[index], &second);
    format_time_bar_texts(value - master, second - master_second, true, out, second_out);
}
