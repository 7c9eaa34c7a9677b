// Data logs: the write side and the readers of a log, and the change summary's answers per
// pixel column against a walk over every sample.

#include "wend_data_log.h"
#include "wend_data_log_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A log whose signals hold runs of random length (short and long), some samples invalid.
std::unique_ptr<WEND_DATA_LOG> random_log(int samples, int width, unsigned seed)
{
    // The same seed gives the same sequence of random numbers, so a failing case can be run again.
    // EXPECT_ is used below because an ASSERT_ macro returns without a value, which a function
    // returning a pointer does not allow.
    auto log = std::make_unique<WEND_DATA_LOG>("r");
    EXPECT_TRUE(log->set_data_size(samples, width));
    std::mt19937 random(seed);
    for (int signal = 0; signal < width; ++signal) {
        bool level = random() & 1;
        for (int s = 0; s < samples;) {
            // The shift is 0 to 13, so the modulus is 2 to 16384 and a run has 1 to 16384 samples.
            // Picking the magnitude first keeps short runs frequent: a shift of 0 gives runs of 1
            // or 2. The inner loop advances s and cuts the last run at the end of the log.
            const int run = 1 + static_cast<int>(random() % (2u << (random() % 14)));
            for (int i = 0; i < run && s < samples; ++i, ++s)
                log->set_bit(signal, s, level);
            level = !level;
        }
    }
    // Validity belongs to the sample and is shared by all signals. About one sample in 5000
    // becomes invalid, so a small log often has none.
    for (int s = 0; s < samples; ++s)
        if (random() % 5000 == 0)
            log->set_bit_valid(s, false);
    log->set_data_available(true);
    // Built last, once the bits and the validity are final.
    log->build_summary();
    return log;
}

TEST(DataLogTest, BitsValidityAndConnectionReadBackAndOutsideReadsAsZero)
{
    WEND_DATA_LOG log("l");
    ASSERT_TRUE(log.set_data_size(70, 3));
    EXPECT_FALSE(log.is_data_available());
    // 63 and 64 lie on the two sides of a 64-bit boundary, and 69 is the last sample.
    for (int s : {0, 1, 63, 64, 69})
        ASSERT_TRUE(log.set_bit(1, s, true));
    // Signal 3 and sample 70 are each one past the end; the write is refused with false.
    EXPECT_FALSE(log.set_bit(3, 0, true));
    EXPECT_FALSE(log.set_bit(0, 70, true));
    ASSERT_TRUE(log.set_bit_valid(64, false));
    ASSERT_TRUE(log.set_connection_status(2, false));
    log.set_data_available(true);

    EXPECT_TRUE(log.get_bit(1, 63));
    EXPECT_FALSE(log.get_bit(0, 63));
    EXPECT_FALSE(log.get_bit(1, 70));
    EXPECT_FALSE(log.get_bit(-1, 0));
    EXPECT_TRUE(log.is_bit_valid(63));
    EXPECT_FALSE(log.is_bit_valid(64));
    EXPECT_FALSE(log.is_bit_valid(70));
    EXPECT_TRUE(log.get_connection_status(1));
    EXPECT_FALSE(log.get_connection_status(2));
    EXPECT_FALSE(log.get_connection_status(3));

    // Bulk reads over a range reaching past both ends.
    std::vector<char> out(80, 7);
    // Covers samples -3 to 76: three before the log and seven after it. The buffer starts as 7s,
    // so an entry the read left untouched would show. Entry 66 is sample 63 and reads 1; entry 73
    // is sample 70 and reads 0.
    log.read_bits(1, -3, 80, out.data());
    for (int i = 0; i < 80; ++i) {
        const int s = i - 3;
        EXPECT_EQ(out[i], s >= 0 && s < 70 ? log.get_bit(1, s) : 0) << "sample " << s;
    }
    // Inversion applies only to samples that exist: 60 to 69 are flipped, while 70 to 79 stay 0
    // and do not turn into 1.
    log.read_bits(1, 60, 20, out.data(), true);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out[i], 60 + i < 70 ? !log.get_bit(1, 60 + i) : 0) << "inverted sample " << 60 + i;
    // Samples 62 to 71: 64 was marked invalid, and 70 and 71 lie outside and read as 0.
    log.read_validity(62, 10, out.data());
    EXPECT_EQ(std::vector<char>(out.begin(), out.begin() + 10), (std::vector<char>{1, 1, 0, 1, 1, 1, 1, 1, 0, 0}));
    // There is no signal 5. The zeros must really be written, since the buffer still holds 1, 1,
    // 0, 1 from the validity read.
    log.read_bits(5, 0, 4, out.data());
    EXPECT_EQ(std::vector<char>(out.begin(), out.begin() + 4), std::vector<char>(4, 0));
}

TEST(DataLogTest, SegmentsHaveTheirOwnTriggerAndBreak)
{
    WEND_DATA_LOG log("l");
    ASSERT_TRUE(log.set_data_size(100, 1));
    EXPECT_EQ(log.get_data_segment_size(), 0); // one segment: not segmented
    EXPECT_EQ(log.get_data_trigger_position(), -1);
    // A segment size from 1 to the sample depth is accepted; 0 and 101 fall just outside.
    EXPECT_FALSE(log.set_data_segment_size(0));
    EXPECT_FALSE(log.set_data_segment_size(101));
    ASSERT_TRUE(log.set_data_segment_size(30)); // 30, 30, 30, 10
    EXPECT_EQ(log.get_segment_count(), 4);
    // The first number counts from the start of the segment given second. Position 5 in segment 0
    // is sample 5, and position 0 in segment 2 is sample 2 * 30 + 0 = 60. Segment 4 is refused, as
    // the four segments are 0 to 3.
    ASSERT_TRUE(log.set_data_trigger_position(5, 0));
    ASSERT_TRUE(log.set_data_trigger_position(0, 2));
    EXPECT_FALSE(log.set_data_trigger_position(1, 4));
    ASSERT_TRUE(log.set_current_segment(2));

    // -1 asks for the current segment, here 2. A segment without a trigger and one that does not
    // exist both answer -1.
    EXPECT_EQ(log.get_data_trigger_position(-1), 0);
    EXPECT_EQ(log.get_data_trigger_position(0), 5);
    EXPECT_EQ(log.get_data_trigger_position(1), -1);
    EXPECT_EQ(log.get_data_trigger_position(9), -1);
    std::vector<int> triggers, breaks;
    for (int s = 0; s < 100; ++s) {
        if (log.is_bit_trigger(s))
            triggers.push_back(s);
        // A break stands at the first sample of a segment, except at sample 0, which has nothing
        // before it.
        if (log.is_break_previous(s))
            breaks.push_back(s);
    }
    EXPECT_EQ(triggers, (std::vector<int>{5, 60}));
    EXPECT_EQ(breaks, (std::vector<int>{30, 60, 90}));
}

TEST(DataLogTest, SizesBeyondTheLimitAreRefusedAndLeaveTheLogAsItWas)
{
    WEND_DATA_LOG log("l");
    ASSERT_TRUE(log.set_data_size(10, 2));
    EXPECT_FALSE(log.set_data_size(-1, 2));
    EXPECT_FALSE(log.set_data_size(2, -1));
    // One row more than the limit holds.
    const int samples = 1 << 20;
    // 2^20 samples take 131072 bytes a row. The division gives the rows that fit, and one more
    // goes over the limit.
    EXPECT_FALSE(log.set_data_size(samples, static_cast<int>(WEND_DATA_LOG::MAX_DATA_BYTES / (samples / 8)) + 1));
    EXPECT_EQ(log.get_data_sample_depth(), 10);
    EXPECT_EQ(log.get_data_width(), 2);
}

TEST(DataLogTest, DataIsNotReadWhileTheLogIsBeingFilled)
{
    WEND_DATA_LOG log("l");
    ASSERT_TRUE(log.set_data_size(8, 1));
    log.set_data_available(true);
    std::atomic<bool> seen_acquiring{false};
    log.set_acquiring_data(true);
    std::thread reader([&] { seen_acquiring = log.is_acquiring_data(); });
    // Joined before the result is looked at, so the thread has surely stored its answer.
    reader.join();
    EXPECT_TRUE(seen_acquiring);
    // Sizes may be read, bits not.
    EXPECT_TRUE(log.is_data_available(false));
    // Acquiring hides the bits without clearing the available flag: once it ends, they can be read
    // again with no second set_data_available().
    EXPECT_FALSE(log.is_data_available(true));
    log.set_acquiring_data(false);
    EXPECT_TRUE(log.is_data_available(true));
}

// ---- change summary against a walk over every sample

// One walk over every sample of a signal, counted so that each column is answered at once.
struct WALK
{
    // Builds running totals, so that a range is answered by one subtraction. For bits 0 0 1 1 0,
    // changes is 0 0 0 1 1 2. Column [1, 4) gives changes[4] - changes[2] = 1, a transition;
    // column [2, 4) gives changes[4] - changes[3] = 0, because the change at sample 2 is against a
    // sample outside the column.
    WALK(const WEND_DATA_LOG& log, int signal) : n(log.get_data_sample_depth())
    {
        bits.resize(static_cast<size_t>(n));
        changes.assign(static_cast<size_t>(n) + 1, 0);
        invalid.assign(static_cast<size_t>(n) + 1, 0);
        for (int64_t s = 0; s < n; ++s) {
            bits[s] = log.get_bit(signal, static_cast<int>(s));
            changes[s + 1] = changes[s] + (s > 0 && bits[s] != bits[s - 1]);
            invalid[s + 1] = invalid[s] + !log.is_bit_valid(static_cast<int>(s));
        }
    }

    // Column [a, e): level at a, a change between two samples inside, an invalid sample.
    WEND_DATA_LOG_COLUMN column(int64_t a, int64_t e) const
    {
        // Both ends are brought into the log, so a column wholly before sample 0 becomes [0, 0)
        // and answers with the level and validity of sample 0.
        a = std::min(std::max<int64_t>(a, 0), n);
        e = std::min(std::max<int64_t>(e, 0), n);
        WEND_DATA_LOG_COLUMN column;
        if (a >= n)
            return column;
        column.level = bits[a];
        column.transition = e > a + 1 && changes[e] - changes[a + 1] > 0;
        // When a column is narrower than a sample, a and e can be equal. Taking at least a + 1
        // lets such a column still show the validity of the sample it lies in; a < n holds here,
        // so the index stays within the totals.
        column.invalid = invalid[std::max(e, a + 1)] - invalid[a] > 0;
        return column;
    }

    int64_t n;
    std::vector<bool> bits;
    std::vector<int64_t> changes; // changes[s]: transitions at samples below s
    std::vector<int64_t> invalid; // invalid[s]: invalid samples below s
};

// every_count: also every shorter view, whose last column may start at the end of the range
// the view covers.
void expect_columns_match_walk(const WEND_DATA_LOG& log, const std::vector<double>& zooms,
                               const std::vector<double>& firsts, bool every_count = false)
{
    const int n = log.get_data_sample_depth();
    for (int signal = 0; signal < log.get_data_width(); ++signal) {
        // One walk per signal serves all zooms, starts and counts below.
        const WALK walk(log, signal);
        for (double samples_per_column : zooms) {
            for (double first : firsts) {
                // A few columns past the end too, which must read as empty.
                const int full = static_cast<int>((n - first) / samples_per_column) + 3;
                // Without every_count the loop runs once, with the full count. With it, 15 samples
                // at 0.125 per column from 0 give 15 / 0.125 + 3 = 123 views, of 1 to 123 columns.
                for (int count = every_count ? 1 : full; count <= full; ++count) {
                    std::vector<WEND_DATA_LOG_COLUMN> columns(static_cast<size_t>(count));
                    log.get_summary()->get_columns(signal, first, samples_per_column, count, columns.data());
                    // The edges come from the summary class itself, so the walk is asked about the
                    // same ranges and only the flags are compared.
                    int64_t a = WEND_DATA_LOG_SUMMARY::column_start(first, samples_per_column, 0);
                    for (int c = 0; c < count; ++c) {
                        const int64_t e = WEND_DATA_LOG_SUMMARY::column_start(first, samples_per_column, c + 1);
                        const WEND_DATA_LOG_COLUMN want = walk.column(a, e);
                        ASSERT_TRUE(columns[c].level == want.level && columns[c].transition == want.transition &&
                                    columns[c].invalid == want.invalid)
                            << "signal " << signal << ", " << samples_per_column << " samples per column from "
                            << first << ", column " << c << " [" << a << ", " << e << "): got " << columns[c].level
                            << columns[c].transition << columns[c].invalid << " want " << want.level
                            << want.transition << want.invalid;
                        // The end of one column is the start of the next: no gap and no overlap.
                        a = e;
                    }
                }
            }
        }
    }
}

TEST(DataLogTest, AHandedOverCaptureBecomesTheLogsWhenTakenAndTheNewestWins)
{
    WEND_DATA_LOG log("shown");
    ASSERT_TRUE(log.set_data_size(64, 2));
    log.set_bit(0, 3, true);
    log.set_data_trigger_position(5);
    log.build_summary();
    log.set_data_available(true);
    ASSERT_NE(log.create_static_plugin_mnemonics_table(2, 7), nullptr);
    log.end_post_acq_processing();
    EXPECT_FALSE(log.take_capture()) << "nothing waits";

    // Makes a capture that can be told by its depth, its trigger and a single one, the last two at
    // the same sample. Ownership passes to the log on handing over.
    auto store_with = [](int samples, int one_at) {
        auto store = std::make_unique<WEND_DATA_LOG>("capture");
        EXPECT_TRUE(store->set_data_size(samples, 3));
        store->set_bit(2, one_at, true);
        store->set_data_trigger_position(one_at);
        store->build_summary();
        store->set_data_available(true);
        return store;
    };
    log.hand_over_capture(store_with(100, 10));
    log.hand_over_capture(store_with(128, 20));  // replaces the one not taken
    ASSERT_TRUE(log.take_capture());
    EXPECT_EQ(log.get_data_sample_depth(), 128);
    EXPECT_EQ(log.get_data_width(), 3);
    EXPECT_TRUE(log.get_bit(2, 20));
    // Sample 10 was set in the capture that was replaced, and sample 3 of signal 0 in the log's
    // own earlier data; neither may show through.
    EXPECT_FALSE(log.get_bit(2, 10));
    EXPECT_FALSE(log.get_bit(0, 3));
    EXPECT_EQ(log.get_data_trigger_position(), 20);
    ASSERT_NE(log.get_summary(), nullptr);
    // The summary answers about the taken capture once the store is gone.
    EXPECT_TRUE(log.get_summary()->has_transition(2, 20, 21));
    // The one at sample 20 makes two changes, up at 20 and down at 21. Unlike a column,
    // has_transition also compares the first sample of its range with the one before it, so [21,
    // 128) finds the fall, while [0, 20) ends before the rise.
    EXPECT_TRUE(log.get_summary()->has_transition(2, 21, 128));
    EXPECT_FALSE(log.get_summary()->has_transition(2, 0, 20));
    EXPECT_FALSE(log.get_summary()->has_transition(0, 0, 128));
    EXPECT_TRUE(log.is_data_available(true));
    // The plug-in texts of the old capture are gone with it.
    EXPECT_EQ(log.get_static_plugin_mnemonics_table(7), nullptr);
    EXPECT_FALSE(log.is_post_acq_processing_done());
    EXPECT_STREQ(log.get_name(), "shown");
    EXPECT_FALSE(log.take_capture());
}

TEST(DataLogSummaryTest, ColumnsEqualAWalkOverEverySampleAtEveryZoom)
{
    // Fine zooms on a small log, coarse ones on a log long enough for five levels.
    const auto small = random_log(3001, 4, 1);
    // 15, 16 and 17 lie around a power of two, and 3001 = 187 * 16 + 9 leaves a partial last
    // column. The starts cover a whole sample, a fraction of one and a view that begins before the
    // log.
    expect_columns_match_walk(*small, {0.125, 0.3, 0.5, 1.0, 1.5, 3.0, 7.0, 15.0, 16.0, 17.0, 64.0, 100.0},
                              {0.0, 5.5, -7.0});
    const auto large = random_log(1200001, 2, 2);
    expect_columns_match_walk(*large, {255.0, 256.0, 1000.0, 4095.0, 4096.0, 65536.0, 100000.0}, {0.0, 12345.0});
}

// A signal's flags are made when it is first asked about: threads asking about the signals at
// once, in different orders, get what one thread alone gets.
TEST(DataLogSummaryTest, ThreadsAskingAtOnceGetTheAnswersOfOneThreadAlone)
{
    constexpr int SIGNALS = 16, COLUMNS = 400, THREADS = 4;
    const auto log = random_log(20000, SIGNALS, 3);
    // Packs each column into a digit, level 1, transition 2 and invalid 4, so a high column with a
    // change is '3'. 400 columns of 50 samples cover the whole log, and comparing two strings
    // compares all answers about a signal.
    auto answers = [](const WEND_DATA_LOG_SUMMARY& summary, int signal) {
        std::vector<WEND_DATA_LOG_COLUMN> columns(COLUMNS);
        summary.get_columns(signal, 0.0, 50.0, COLUMNS, columns.data());
        std::string text;
        for (const WEND_DATA_LOG_COLUMN& c : columns)
            text += static_cast<char>('0' + c.level + 2 * c.transition + 4 * c.invalid);
        return text + (summary.has_transition(signal, 100, 19000) ? "t" : "-");
    };
    const WEND_DATA_LOG_SUMMARY alone(*log);
    std::vector<std::string> expected;
    for (int signal = 0; signal < SIGNALS; ++signal)
        expected.push_back(answers(alone, signal));

    // A summary of its own: in the first one the flags have already been made, so threads sharing
    // that would no longer meet the making of them.
    const WEND_DATA_LOG_SUMMARY shared(*log);
    // Sized before the threads start, and each thread writes only its own row, so no lock is
    // needed.
    std::vector<std::vector<std::string>> got(THREADS, std::vector<std::string>(SIGNALS));
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < SIGNALS; ++k) {
                // Even threads go upwards, from signal 0 and from signal 10; both odd ones go
                // downwards from 15 and so tend to ask about the same signal at the same moment.
                const int signal = t % 2 == 0 ? (k + 5 * t) % SIGNALS : SIGNALS - 1 - k;
                got[static_cast<size_t>(t)][static_cast<size_t>(signal)] = answers(shared, signal);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(got[static_cast<size_t>(t)], expected) << "thread " << t;
}

TEST(DataLogSummaryTest, AZoomedInViewEndingInsideTheLogShowsItsLastSampleAsItIs)
{
    // All valid, then one invalid sample at the end, at zooms where the last columns of a
    // view are narrower than a sample.
    auto log = random_log(15, 2, 7);
    expect_columns_match_walk(*log, {0.125, 0.3, 0.5, 1.0, 1.5}, {0.0, 2.5}, true);
    WEND_DATA_LOG_COLUMN columns[37];
    // 37 columns of 0.125 samples end at 4.625, inside sample 4 and far from the end of the log.
    log->get_summary()->get_columns(0, 0.0, 0.125, 37, columns);
    for (int c = 0; c < 37; ++c)
        EXPECT_FALSE(columns[c].invalid) << "column " << c;
    log->set_bit_valid(14, false);
    // random_log built its summary before sample 14 became invalid, so it is built again to take
    // that in.
    log->build_summary();
    expect_columns_match_walk(*log, {0.125, 0.3, 0.5, 1.0, 1.5}, {0.0, 2.5}, true);
}

TEST(DataLogSummaryTest, EdgeLogsAnswerWithoutReadingOutside)
{
    struct CASE
    {
        int samples;
        int width;
    };
    // Depths on, just below and just above 64, at 16 and 17, and a single sample. The zoom of
    // 100000 puts each of these logs into one column.
    for (CASE c : {CASE{1, 1}, CASE{63, 2}, CASE{64, 1}, CASE{65, 3}, CASE{16, 1}, CASE{17, 1}}) {
        const auto log = random_log(c.samples, c.width, static_cast<unsigned>(c.samples));
        expect_columns_match_walk(*log, {0.125, 1.0, 2.0, 16.0, 100000.0}, {0.0});
    }
    WEND_DATA_LOG empty("e");
    ASSERT_TRUE(empty.set_data_size(0, 2));
    empty.build_summary();
    WEND_DATA_LOG_COLUMN column;
    // Set beforehand, so the check shows that get_columns clears the flags even when there is no
    // sample to report.
    column.level = column.transition = column.invalid = true;
    empty.get_summary()->get_columns(1, 0, 1, 1, &column);
    EXPECT_FALSE(column.level || column.transition || column.invalid);
    // A signal the log does not have reads as empty columns.
    const auto log = random_log(100, 1, 3);
    column.level = true;
    log->get_summary()->get_columns(4, 0, 1, 1, &column);
    EXPECT_FALSE(column.level || column.transition || column.invalid);
}

} // namespace
