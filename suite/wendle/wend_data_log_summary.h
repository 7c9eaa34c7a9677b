#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class WEND_DATA_LOG;

// What a painter needs of one signal in one pixel column.
struct WEND_DATA_LOG_COLUMN
{
    bool level = false;      // the bit at the column's first sample
    bool transition = false; // the bit changes between two samples inside the column
    bool invalid = false;    // a sample of the column is not valid
};

// Per-signal change summary of a filled log: a "changed" flag per block of 16
// samples, then per 256, per 4,096 and so on, and the same for invalid samples. A query
// finds the next change from the coarse flags down, skipping unchanged blocks, and answers
// every column before it without a search. A signal's flags are made when it is first asked
// about (from any thread); the log must outlive the summary and stay unchanged.
class WEND_DATA_LOG_SUMMARY
{
public:
    static constexpr int BLOCK_SHIFT = 4; // 16 samples per block, 16 blocks per coarser block

    explicit WEND_DATA_LOG_SUMMARY(const WEND_DATA_LOG& log);

    // count columns of samples_per_column samples (a fraction zooms in) from sample first.
    // Column c covers the samples [column_start(c), column_start(c + 1)), both clamped to
    // [0, depth]; a column narrower than a sample shows the sample it starts in.
    void get_columns(int signal, double first, double samples_per_column, int count,
                     WEND_DATA_LOG_COLUMN* out) const;
    static int64_t column_start(double first, double samples_per_column, int column);

    // A sample s in [from, to) differs from sample s - 1.
    bool has_transition(int signal, int64_t from, int64_t to) const;
    // A sample in [from, to) is not valid.
    bool has_invalid(int64_t from, int64_t to) const;

    int get_level_count() const { return static_cast<int>(m_level_words.size()); }

private:
    // Words that start as 0 and take memory only as far as they are written: a signal's rows
    // are written when it is first asked about.
    class ZEROED_WORDS
    {
    public:
        void assign(size_t count);
        uint64_t* data() { return m_words.get(); }
        const uint64_t* data() const { return m_words.get(); }
        const uint64_t* begin() const { return m_words.get(); }
        const uint64_t* end() const { return m_words.get() + m_count; }

    private:
        struct FREE
        {
            void operator()(uint64_t* words) const;
        };
        std::unique_ptr<uint64_t[], FREE> m_words;
        size_t m_count = 0;
    };

    // Flags of one level: per row (signals, or the one validity row) words of 64 flags.
    struct LEVEL
    {
        size_t words_per_row = 0;
        ZEROED_WORDS flags;
    };

    uint64_t transition_word(const uint8_t* row, int64_t index) const;
    uint64_t invalid_word(int64_t index) const;
    template <class BASE>
    bool any(const std::vector<LEVEL>& levels, size_t row, int level, int64_t from, int64_t to,
             const BASE& base) const;
    template <class BASE>
    int64_t first_set(const std::vector<LEVEL>& levels, size_t row, int level, int64_t from, int64_t to,
                      const BASE& base) const;
    // The first transition (invalid sample) in [from, to); when none, the end of that range
    // within the log (no earlier than from).
    int64_t next_transition(int signal, const uint8_t* row, int64_t from, int64_t to) const;
    int64_t next_invalid(int64_t from, int64_t to) const;
    template <class BASE>
    void build_row(std::vector<LEVEL>& levels, size_t row, BASE base) const;
    void build_changes(int signal) const;
    std::vector<LEVEL> make_levels(size_t rows) const;
    int start_level(int64_t span) const;

    const WEND_DATA_LOG& m_log;
    int64_t m_samples;
    int64_t m_words;                    // 64-bit words of one bit row
    std::vector<size_t> m_level_words;  // flag words per row of each level
    mutable std::vector<LEVEL> m_changes; // rows: signals, each made when first asked about
    std::unique_ptr<std::atomic<bool>[]> m_changes_built;
    mutable std::mutex m_build_mutex;
    std::vector<LEVEL> m_invalid;       // one row
    bool m_any_invalid = false;
};
