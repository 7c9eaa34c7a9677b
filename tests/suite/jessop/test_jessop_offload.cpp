// The simulated device's offload fills a log with its pattern, sizes and summary.

#include "jesp_control.h"
#include "wend_data_log.h"
#include "wend_data_log_summary.h"

#include <gtest/gtest.h>

namespace {

struct CAPTURE_SIZE_GUARD
{
    ~CAPTURE_SIZE_GUARD() { JESP_CONTROL::set_capture_size(JESP_CONTROL::DEFAULT_SAMPLES, JESP_CONTROL::DEFAULT_SIGNALS); }
};

TEST(JessopOffloadTest, FillsEveryBitFromThePatternAndMarksTheLogReady)
{
    CAPTURE_SIZE_GUARD guard;
    // Odd sizes: a partial last word and counter bits below and above a word.
    JESP_CONTROL::set_capture_size(1000, 23);
    WEND_DATA_LOG log("l");
    ASSERT_TRUE(JESP_CONTROL::offload(&log));
    ASSERT_EQ(log.get_data_sample_depth(), 1000);
    ASSERT_EQ(log.get_data_width(), 23);
    for (int signal = 0; signal < 23; ++signal)
        for (int s = 0; s < 1000; ++s)
            ASSERT_EQ(log.get_bit(signal, s), JESP_CONTROL::pattern_bit(signal, s)) << signal << " " << s;
    EXPECT_TRUE(log.is_bit_valid(999));
    EXPECT_TRUE(log.get_connection_status(22));
    EXPECT_EQ(log.get_data_trigger_position(), 125);
    EXPECT_TRUE(log.is_data_available(true));
    EXPECT_FALSE(log.is_acquiring_data());
    ASSERT_NE(log.get_summary(), nullptr);
    // Signal 0 toggles every sample.
    EXPECT_TRUE(log.get_summary()->has_transition(0, 1, 3));
}

TEST(JessopOffloadTest, RefusesANullLogAndASizeTheLogCannotHold)
{
    CAPTURE_SIZE_GUARD guard;
    EXPECT_FALSE(JESP_CONTROL::offload(nullptr));
    JESP_CONTROL::set_capture_size(-1, 4);
    WEND_DATA_LOG log("l");
    EXPECT_FALSE(JESP_CONTROL::offload(&log));
    EXPECT_FALSE(log.is_data_available());
    EXPECT_FALSE(log.is_acquiring_data());
}

} // namespace
