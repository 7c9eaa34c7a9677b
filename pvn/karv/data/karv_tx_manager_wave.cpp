// Captured wave access: the bits of one node row, or the validity of the samples, over all
// samples of a log or a window of three, for painters, the list file and finding.
#include "core/karv_tx_manager.h"
#include "wend_data_log.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"

namespace {

// The three samples around sample of a log of n samples; none (-1) past the end.
void window_of(int sample, int n, int out[3])
{
    const int last = n - 1;
    if (sample == 0) {
        out[0] = 0;
        out[1] = 0;
        out[2] = n == 1 ? 0 : 1;
    } else if (sample == last) {
        out[0] = last - 1;
        out[1] = last;
        out[2] = last;
    } else if (sample > last) {
        out[0] = out[1] = out[2] = -1;
    } else {
        out[0] = sample - 1;
        out[1] = sample;
        out[2] = sample + 1;
    }
}

// Fills all n samples or the window from read(first, count, out) of a log.
template <typename READ>
void fill(char* out, int sample, int n, READ read)
{
    if (sample == -1) {
        read(0, n, out);
        return;
    }
    int window[3];
    window_of(sample, n, window);
    for (int i = 0; i < 3; ++i) {
        // A sample outside the log (-1 past its end, or beyond the samples it holds) reads 0.
        out[i] = 0;
        if (window[i] >= 0) {
            read(window[i], 1, out + i);
        }
    }
}

}  // namespace

bool KARV_TX_MANAGER::get_wave(int row, bool* wave, int sample, bool need_data, int instance)
{
    int n = 0;
    get_data_sample_depth(&n, instance);
    WEND_DATA_LOG* log = log_of(instance);
    if (!log || !log->is_data_available(need_data)) {
        return false;
    }
    WEND_TX_SIGNAL_SET* return_value =
        instance == -1 ? m_tx_signals : (m_tx_session ? m_tx_session->get_signal_set_at(instance, false) : nullptr);
    KARV_ASSERT(return_value);
    const int wire = return_value->get_node_wire_index(row, log);
    if (wire == -1 || !log->get_connection_status(wire)) {
        return false;
    }
    const bool invert = return_value->is_node_inverted(row);
    char* out = reinterpret_cast<char*>(wave);
    fill(out, sample, n, [&](int first, int count, char* to) { log->read_bits(wire, first, count, to, invert); });
    return true;
}

bool KARV_TX_MANAGER::get_wave_mask(bool* mask, int sample, bool need_data, int instance)
{
    int n = 0;
    get_data_sample_depth(&n, instance);
    WEND_DATA_LOG* log = log_of(instance);
    if (!log || !log->is_data_available(need_data)) {
        return false;
    }
    fill(reinterpret_cast<char*>(mask), sample, n,
         [&](int first, int count, char* to) { log->read_validity(first, count, to); });
    return true;
}

int KARV_TX_MANAGER::get_wave_count(int table_row) const
{
    const int row = table_row - 3;
    return get_last_child_index(row) - row;
}
