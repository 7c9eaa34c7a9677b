// Captured wave access: the window and buffer rules of get_wave and get_wave_mask, the
// shared buffers and row block, inversion, and bus members read into rows.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "data/karv_wave_buffer.h"
#include "core/karv_wave_rows.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node.h"
#include "wend_data_signal_set.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// Builds one row of the node list. Depth 0 is a top-level row and depth 1 a member of the group
// above it, while the inverted flag turns the bits get_wave returns for the row.
WEND_DATA_NODE leaf(const char* name, int depth = 0, bool inverted = false)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.depth = depth;
    node.inverted = inverted;
    return node;
}

// A group row is a plain leaf with the group flag set. It carries no signal, so signal numbers
// skip it: bus is row 1, but b0 in row 2 is signal 1.
WEND_DATA_NODE group(const char* name)
{
    WEND_DATA_NODE node = leaf(name);
    node.group = true;
    return node;
}

// Rows: a (signal 0), bus (group) of b0 (1) and b1 (2), c inverted (3), d (4, disconnected).
constexpr int ROW_A = 0, ROW_BUS = 1, ROW_B0 = 2, ROW_B1 = 3, ROW_C = 4, ROW_D = 5;
// Bits per signal over 5 samples; sample 3 is invalid.
const char* const BITS[] = {"10110", "01100", "00111", "11010", "11111"};

// Reads the buffer as chars, because loading a bool that holds something other than 0 or 1 is
// undefined. Such a byte comes out as '?' and so fails the comparison.
std::string text_of(const bool* bytes, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += reinterpret_cast<const char*>(bytes)[i] == 1 ? '1' : reinterpret_cast<const char*>(bytes)[i] == 0 ? '0' : '?';
    }
    return text;
}

class WaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_new_session(&manager, "wave.lmq");
        WEND_DATA_SIGNAL_SET* set = manager.get_tx_instance()->get_data_instance()->get_global_signal_set();
        // The rows come before the log so that the bits written by fill already have nodes to
        // belong to. The list order gives the ROW_ constants, and both must change together.
        ASSERT_TRUE(set->get_nodes().set_rows(
            {leaf("a"), group("bus"), leaf("b0", 1), leaf("b1", 1), leaf("c", 0, true), leaf("d")}));
        set->set_sample_depth(128);
        log = manager.get_signals()->get_data_signal_set() == set
                  ? manager.get_trigger_object()->get_data_trigger()->create_log("l")
                  : nullptr;
        // A null log means the manager's signals do not resolve to the set given the rows above.
        // The fatal assertion ends SetUp here, before fill would use the pointer.
        ASSERT_NE(log, nullptr);
        fill(5);
        manager.set_instance(0);
        manager.set_list_view_mode(true);
    }

    void TearDown() override
    {
        // The manager is a member and outlives TearDown, so the pointer is cleared once the
        // session is deleted.
        delete manager.m_tx_session;
        manager.m_tx_session = nullptr;
    }

    // Sizes the log for five signals and repeats the five-sample patterns through s % 5. A test
    // may call it again to replace the contents SetUp wrote.
    void fill(int samples)
    {
        ASSERT_TRUE(log->set_data_size(samples, 5));
        for (int signal = 0; signal < 5; ++signal) {
            for (int s = 0; s < samples; ++s) {
                log->set_bit(signal, s, BITS[signal][s % 5] == '1');
            }
        }
        // Sample 3 exists only from four samples up, so a one-sample log keeps its whole mask
        // valid.
        if (samples > 3) {
            log->set_bit_valid(3, false);
        }
        log->set_connection_status(4, false);
        log->set_data_available(true);
    }

    KARV_TX_MANAGER manager{nullptr};
    WEND_DATA_LOG* log = nullptr;
};

TEST_F(WaveTest, AllSamplesAndWindowsFollowTheWindowRules)
{
    // A sample of -1 asks for the whole log. Other values ask for three bytes: the sample before,
    // the sample itself and the one after, with the end sample repeated where a neighbour is
    // missing. For row a, 10110, sample 0 gives bits 0, 0, 1 = 110 and sample 4 gives bits 3, 4, 4
    // = 100.
    struct CASE {
        int row;
        int sample;
        const char* want;
    };
    const CASE cases[] = {
        {ROW_A, -1, "10110"}, {ROW_A, 0, "110"},  {ROW_A, 2, "011"}, {ROW_A, 4, "100"},
        {ROW_A, 5, "000"},    {ROW_A, 99, "000"}, {ROW_B1, 1, "001"},
        {ROW_C, -1, "00101"},  // inverted
        {ROW_C, 2, "010"},
    };
    // Five bytes hold the whole log and also the three-byte windows. The pointer stays good
    // through the loop because nothing in it asks for a larger buffer.
    KARV_WAVE_BUFFER buffer(5);
    bool* wave = reinterpret_cast<bool*>(KARV_WAVE_BUFFER::data());
    for (const CASE& c : cases) {
        ASSERT_TRUE(manager.get_wave(c.row, wave, c.sample, true, -1)) << c.row << " " << c.sample;
        EXPECT_EQ(text_of(wave, c.sample == -1 ? 5 : 3), c.want) << "row " << c.row << " sample " << c.sample;
    }
    // By instance index as for the active one.
    ASSERT_TRUE(manager.get_wave(ROW_B0, wave, -1, true, 0));
    EXPECT_EQ(text_of(wave, 5), "01100");
}

TEST_F(WaveTest, TheMaskIsNeverInvertedAndAnsweredWithoutARow)
{
    KARV_WAVE_MASK_BUFFER buffer(5);
    bool* mask = reinterpret_cast<bool*>(KARV_WAVE_MASK_BUFFER::data());
    ASSERT_TRUE(manager.get_wave_mask(mask, -1, true, -1));
    EXPECT_EQ(text_of(mask, 5), "11101");
    // Bits 3, 4, 4 of 11101 give 011. Sample 7 lies past the end and gives zeros instead of
    // repeating the last valid bit, which is 1.
    ASSERT_TRUE(manager.get_wave_mask(mask, 4, true, -1));
    EXPECT_EQ(text_of(mask, 3), "011");
    ASSERT_TRUE(manager.get_wave_mask(mask, 7, true, -1));
    EXPECT_EQ(text_of(mask, 3), "000");
}

TEST_F(WaveTest, MissingSignalsAndDataLeaveTheBufferAsItWas)
{
    bool wave[5];
    for (int row : {ROW_BUS, ROW_D, 17, -1}) {
        // All ones, so a byte cleared by a refused call would show up in the text.
        std::fill(std::begin(wave), std::end(wave), true);
        EXPECT_FALSE(manager.get_wave(row, wave, -1, true, -1)) << row;
        EXPECT_EQ(text_of(wave, 5), "11111") << row;
    }
    // A log being filled holds no bits to read.
    log->set_acquiring_data(true);
    // With true as the fourth argument a log being filled is refused. The next test passes false
    // and gets an answer from the same kind of log.
    EXPECT_FALSE(manager.get_wave(ROW_A, wave, -1, true, -1));
    EXPECT_FALSE(manager.get_wave_mask(wave, -1, true, -1));
    EXPECT_EQ(text_of(wave, 5), "11111");
    log->set_acquiring_data(false);
    // No log at all.
    manager.set_instance(-1);
    EXPECT_FALSE(manager.get_wave_mask(wave, 0, false, -1));
}

TEST_F(WaveTest, SamplesOutsideTheLogReadAsZero)
{
    // While the log is filled, sizes come from the configured depth (128): no bit beyond
    // the log's own 5 samples is read, they all answer 0.
    log->set_acquiring_data(true);
    KARV_WAVE_BUFFER buffer(128);
    bool* wave = reinterpret_cast<bool*>(KARV_WAVE_BUFFER::data());
    // Row c is inverted, but inversion stops at the log's last sample: the 123 samples beyond it
    // stay 0 and do not turn into 1.
    ASSERT_TRUE(manager.get_wave(ROW_C, wave, -1, false, -1));
    EXPECT_EQ(text_of(wave, 128), "00101" + std::string(123, '0'));
    ASSERT_TRUE(manager.get_wave(ROW_C, wave, 127, false, -1));
    EXPECT_EQ(text_of(wave, 3), "000");
    // Sample 5 is inside the configured depth, so this is an ordinary window: bit 4 is valid,
    // while 5 and 6 lie beyond the log, giving 100.
    ASSERT_TRUE(manager.get_wave_mask(wave, 5, false, -1));
    EXPECT_EQ(text_of(wave, 3), "100");
}

TEST_F(WaveTest, AOneSampleLogShowsThatSampleThreeTimes)
{
    // With one sample both neighbours are missing, so bit 0 fills the three places. It is 1 for a
    // and for c, and inversion makes c's window 000.
    fill(1);
    bool wave[3] = {false, false, false};
    ASSERT_TRUE(manager.get_wave(ROW_A, wave, 0, true, -1));
    EXPECT_EQ(text_of(wave, 3), "111");
    ASSERT_TRUE(manager.get_wave(ROW_C, wave, 0, true, -1));
    EXPECT_EQ(text_of(wave, 3), "000");
}

TEST_F(WaveTest, ConnectionStatusIsTheRowSignalsInALogWithData)
{
    EXPECT_TRUE(manager.get_connection_status(ROW_A));
    EXPECT_TRUE(manager.get_connection_status(ROW_C));
    EXPECT_FALSE(manager.get_connection_status(ROW_D));    // failed connection
    EXPECT_FALSE(manager.get_connection_status(ROW_BUS));  // no signal of its own
    EXPECT_FALSE(manager.get_connection_status(40));
    // The connection bits are untouched here. Without available data even a connected signal reads
    // as not connected.
    log->set_data_available(false);
    EXPECT_FALSE(manager.get_connection_status(ROW_A));
}

TEST_F(WaveTest, ABusIsReadIntoRowsOneMemberEach)
{
    // The argument of get_wave_count is the row plus 3, unlike get_wave, which takes the plain
    // row. A row that is no group has no members and counts 0.
    const int members = manager.get_wave_count(3 + ROW_BUS);
    EXPECT_EQ(members, 2);
    EXPECT_EQ(manager.get_wave_count(3 + ROW_A), 0);
    KARV_WAVE_ROWS rows(members, 5);
    for (int i = 0; i < members; ++i) {
        // Members follow their group row directly, so member i is row ROW_BUS + 1 + i and fills
        // row i of the block.
        ASSERT_TRUE(manager.get_wave(ROW_BUS + 1 + i, reinterpret_cast<bool*>(rows.rows[i]), -1, true, -1));
    }
    // Bit i of the value at sample s comes from row i: b1 b0 = 00, 01, 11, 10, 10.
    std::vector<int> values;
    for (int s = 0; s < 5; ++s) {
        // The shift binds tighter than the or, so this is b0 + 2 * b1. At sample 2 both are 1,
        // giving 3; at sample 3 only b1 is, giving 2.
        values.push_back(rows.rows[0][s] | rows.rows[1][s] << 1);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 1, 3, 2, 2}));
}

TEST(WaveBufferTest, BuffersGrowToExactlyNZerosAndOtherwiseKeepTheirContents)
{
    // The buffer is shared by its users and earlier tests may have grown it, so the request is
    // made relative to the current capacity to force growth.
    KARV_WAVE_BUFFER first(KARV_WAVE_BUFFER::capacity() + 10);
    const int size = KARV_WAVE_BUFFER::capacity();
    char* data = KARV_WAVE_BUFFER::data();
    // A marker in the last byte: a smaller request must keep it, and growth by a single byte must
    // hand out zeros in its place.
    data[size - 1] = 5;
    KARV_WAVE_BUFFER smaller(3);
    EXPECT_EQ(KARV_WAVE_BUFFER::data(), data);
    EXPECT_EQ(KARV_WAVE_BUFFER::data()[size - 1], 5);
    KARV_WAVE_BUFFER larger(size + 1);
    EXPECT_EQ(KARV_WAVE_BUFFER::capacity(), size + 1);
    EXPECT_EQ(KARV_WAVE_BUFFER::data()[size - 1], 0);
    KARV_WAVE_MASK_BUFFER mask(7);
    EXPECT_GE(KARV_WAVE_MASK_BUFFER::capacity(), 7);
}

TEST(WaveBufferTest, RowsKeepALongerLayoutAndAreRePointedWhenItIsTooShort)
{
    KARV_WAVE_ROWS big(8, 200);
    ASSERT_EQ(big.width, 8);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(big.rows[i] - big.rows[i - 1], 200);
    }
    // Asks for less than the layout already there: width follows the request, while the spacing
    // stays at 200.
    KARV_WAVE_ROWS fewer(4, 100);
    EXPECT_EQ(fewer.width, 4);
    EXPECT_EQ(fewer.rows[1] - fewer.rows[0], 200);  // the 200-byte rows stay
    KARV_WAVE_ROWS longer(2, 300);
    EXPECT_EQ(longer.rows[1] - longer.rows[0], 300);  // re-pointed at 300-byte spacing
    // Every row of a request is long enough: the last byte of the last row lies in the block.
    longer.rows[1][299] = 1;
    KARV_WAVE_ROWS again(8, 200);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(again.rows[i] - again.rows[i - 1], 200);
    }
    again.rows[7][199] = 1;
}

}  // namespace
