// Test seam of the message library. While a seam object lives, prompts take
// their answers from its queue instead of showing a box, and every posted or
// prompted message, developer trace and non-fatal internal error is recorded
// in it instead of going to the host or the standard error stream.
// Seams nest: the most recent one is active until it is destroyed.
#ifndef PELLOW_TEST_SEAM_H
#define PELLOW_TEST_SEAM_H

#include "pellow.h"

#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

struct MSG_DEBUG_RECORD {
    std::string module;
    int level = 0;
    std::string text;
};

class MSG_TEST_SEAM {
public:
    MSG_TEST_SEAM();
    ~MSG_TEST_SEAM();
    MSG_TEST_SEAM(const MSG_TEST_SEAM&) = delete;
    MSG_TEST_SEAM& operator=(const MSG_TEST_SEAM&) = delete;

    // Answers for the next prompts, in order. A prompt that finds the queue
    // empty gets its Escape answer and is counted as unscripted.
    void push_answer(int answer);
    void push_answers(std::initializer_list<int> answers);
    int get_pending_answer_count() const;
    int get_unscripted_prompt_count() const;

    // Posted and prompted messages in the order they were shown.
    std::vector<MSG_RECORD> get_records() const;
    std::vector<MSG_RECORD> get_posted() const;
    std::vector<MSG_RECORD> get_prompted() const;
    std::vector<MSG_DEBUG_RECORD> get_debug_records() const;
    // Condition texts of MSG_INTERNAL_ERROR::report_and_continue.
    std::vector<std::string> get_internal_errors() const;

    // Forgets records and queued answers.
    void clear();

    // Used by the library itself.
    static MSG_TEST_SEAM* get_active();
    void record(const MSG_RECORD& record);
    bool take_answer(int* answer);
    void record_debug(const MSG_DEBUG_RECORD& record);
    void record_internal_error(const std::string& condition);

private:
    mutable std::mutex m_mutex;
    MSG_TEST_SEAM* m_previous;
    std::deque<int> m_answers;
    int m_unscripted = 0;
    std::vector<MSG_RECORD> m_records;
    std::vector<MSG_DEBUG_RECORD> m_debug;
    std::vector<std::string> m_internal_errors;
};

#endif
