/*
 * Routes posted messages and prompts to the place that shows them, and implements the test seam
 * that can stand in for all of these places. A post goes to the active seam, else to the host's
 * handler, else to the standard error stream; a prompt goes to the seam, else to a modal box, else
 * to the error stream with its Escape answer. One global mutex guards the seam chain, the handler
 * and the data of the last prompt, while each seam guards its own queue and records with a second
 * mutex.
 */
#include "pellow_output.h"
#include "pellow_box.h"
#include "pellow_test_seam.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
// Not recursive: code that holds it must not call a function here that locks it again. Where both
// locks are held, this one is taken before a seam's m_mutex.
std::mutex g_mutex;
MSG_TEST_SEAM* g_active_seam = nullptr;
MSG_POST_HANDLER g_post_handler;
// Atomic because can_show_box reads it without taking g_mutex.
std::atomic<bool> g_headless{false};
unsigned long g_prompt_count = 0;
MSG_RECORD g_last_prompt;

// Kept under the lock once answered, whoever answered it.
int remember_prompt(MSG_RECORD* record, int answer)
{
    // Callers pass the record without relying on its answer being set; it is filled in here before
    // the copy is stored. The answer is returned so that a caller can end with this call.
    record->answer = answer;
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_prompt_count;
    g_last_prompt = *record;
    return answer;
}

// The modal kinds share one label, since the printed answer already tells how the prompt ended.
const char* kind_label(MSG_KIND kind)
{
    switch (kind) {
    case MSG_KIND_ERROR:
        return "Error";
    case MSG_KIND_WARNING:
        return "Warning";
    case MSG_KIND_INFO:
        return "Info";
    default:
        return "Prompt";
    }
}

}

const char* msg_get_answer_text(int answer)
{
    switch (answer) {
    case MSG_PROMPT::MSG_VALUE_OK:
        return "OK";
    case MSG_PROMPT::MSG_VALUE_CANCEL:
        return "Cancel";
    case MSG_PROMPT::MSG_VALUE_YES:
        return "Yes";
    case MSG_PROMPT::MSG_VALUE_NO:
        return "No";
    default:
        return "?";
    }
}

namespace {

void print_record(const MSG_RECORD& record, const char* answer)
{
    std::fprintf(stderr, "%s (%d): %s\n", kind_label(record.kind), record.id, record.text.c_str());
    for (const std::string& item : record.items)
        std::fprintf(stderr, "    %s\n", item.c_str());
    // Posted messages pass null here and get no answer line.
    if (answer)
        std::fprintf(stderr, "    -> %s\n", answer);
    std::fflush(stderr);
}

// Modal boxes only on the GUI thread of a widget application.
bool can_show_box()
{
    if (g_headless.load()) {
        return false;
    }
    // The cast gives null both when no application object exists and when it is not a widget
    // application, for instance a plain QCoreApplication. Either way the prompt falls back to its
    // Escape answer.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

int show_box(const MSG_RECORD& record, int escape_value)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Question;
    switch (record.kind) {
    case MSG_KIND_OC:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MSG_KIND_YN:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MSG_KIND_YNC:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    // An OK prompt keeps the single Ok button set above and shows the information icon instead of
    // the question mark.
    default:
        icon = QMessageBox::Information;
        break;
    }
    // The text starts out empty because pellow_set_box_text sets it, shortening words too wide for
    // the box.
    QMessageBox box(icon, QStringLiteral("Morvane"), QString(), buttons, QApplication::activeWindow());
    pellow_set_box_text(&box, QString::fromStdString(record.text));
    // The Escape button has to be one of the buttons chosen above: a Yes/No box has no Cancel, so
    // its escape value 7 selects No.
    switch (escape_value) {
    case MSG_PROMPT::MSG_VALUE_OK:
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MSG_PROMPT::MSG_VALUE_NO:
        box.setEscapeButton(QMessageBox::No);
        break;
    default:
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MSG_PROMPT::MSG_VALUE_OK;
    case QMessageBox::Cancel:
        return MSG_PROMPT::MSG_VALUE_CANCEL;
    case QMessageBox::Yes:
        return MSG_PROMPT::MSG_VALUE_YES;
    case QMessageBox::No:
        return MSG_PROMPT::MSG_VALUE_NO;
    // Any result other than the four buttons counts as Escape.
    default:
        return escape_value;
    }
}
}

void pellow_output_post(const MSG_RECORD& record)
{
    // The handler is copied under the lock and called after its release, so a handler that posts a
    // message or replaces itself does not deadlock.
    MSG_POST_HANDLER handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_active_seam) {
            // Recorded with g_mutex still held: a seam's destructor needs the same lock, so the
            // seam cannot be unlinked during the call.
            g_active_seam->record(record);
            return;
        }
        handler = g_post_handler;
    }
    if (handler)
        handler(record);
    else
        print_record(record, nullptr);
}

int pellow_output_prompt(MSG_RECORD record, int escape_value)
{
    MSG_TEST_SEAM* seam = MSG_TEST_SEAM::get_active();
    if (seam) {
        // Preset because take_answer leaves the value untouched when the queue is empty.
        int answer = escape_value;
        seam->take_answer(&answer);
        // The seam stores a copy, so the answer must be in the record before it is handed over.
        record.answer = answer;
        seam->record(record);
        return remember_prompt(&record, answer);
    }
    if (can_show_box())
        return remember_prompt(&record, show_box(record, escape_value));
    // No one can answer: take the Escape answer and say so.
    print_record(record, msg_get_answer_text(escape_value));
    return remember_prompt(&record, escape_value);
}

unsigned long msg_get_prompt_count()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_prompt_count;
}

MSG_RECORD msg_get_last_prompt()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last_prompt;
}

void msg_set_headless(bool headless)
{
    g_headless.store(headless);
}

// After the swap the parameter holds the former handler, empty if there was none, so a caller can
// pass the result back later to restore it.
MSG_POST_HANDLER msg_set_post_handler(MSG_POST_HANDLER handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(handler, g_post_handler);
    return handler;
}

// ---- MSG_TEST_SEAM -----------------------------------------------------------

MSG_TEST_SEAM::MSG_TEST_SEAM()
{
    // The new seam becomes the head of a chain linked through m_previous, whose older seams get
    // nothing while it is active.
    std::lock_guard<std::mutex> lock(g_mutex);
    m_previous = g_active_seam;
    g_active_seam = this;
}

MSG_TEST_SEAM::~MSG_TEST_SEAM()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_active_seam == this) {
        g_active_seam = m_previous;
        return;
    }
    // Destroyed out of order: unlink it from the chain of seams.
    for (MSG_TEST_SEAM* s = g_active_seam; s; s = s->m_previous)
        if (s->m_previous == this) {
            // With seams A, B and C created in that order, destroying B first makes C point to A,
            // so C's later destruction reactivates A and not the dead B.
            s->m_previous = m_previous;
            break;
        }
}

MSG_TEST_SEAM* MSG_TEST_SEAM::get_active()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_active_seam;
}

void MSG_TEST_SEAM::push_answer(int answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(answer);
}

void MSG_TEST_SEAM::push_answers(std::initializer_list<int> answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

int MSG_TEST_SEAM::get_pending_answer_count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_answers.size());
}

int MSG_TEST_SEAM::get_unscripted_prompt_count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unscripted;
}

// Returns a copy, so the caller can walk it while further messages are being recorded.
std::vector<MSG_RECORD> MSG_TEST_SEAM::get_records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<MSG_RECORD> MSG_TEST_SEAM::get_posted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<MSG_RECORD> result;
    for (const MSG_RECORD& r : m_records)
        if (r.kind == MSG_KIND_ERROR || r.kind == MSG_KIND_INFO || r.kind == MSG_KIND_WARNING)
            result.push_back(r);
    return result;
}

// The complement of get_posted: each record appears in exactly one of the two lists, in its
// recorded order.
std::vector<MSG_RECORD> MSG_TEST_SEAM::get_prompted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<MSG_RECORD> result;
    for (const MSG_RECORD& r : m_records)
        if (!(r.kind == MSG_KIND_ERROR || r.kind == MSG_KIND_INFO || r.kind == MSG_KIND_WARNING))
            result.push_back(r);
    return result;
}

std::vector<MSG_DEBUG_RECORD> MSG_TEST_SEAM::get_debug_records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_debug;
}

std::vector<std::string> MSG_TEST_SEAM::get_internal_errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_internal_errors;
}

// The seam keeps its place in the chain and stays active if it was.
void MSG_TEST_SEAM::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.clear();
    m_unscripted = 0;
    m_records.clear();
    m_debug.clear();
    m_internal_errors.clear();
}

void MSG_TEST_SEAM::record(const MSG_RECORD& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(record);
}

// Answers leave in the order they were pushed. With one answer queued and two prompts, the second
// call returns false and raises the unscripted count to 1.
bool MSG_TEST_SEAM::take_answer(int* answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_answers.empty()) {
        ++m_unscripted;
        return false;
    }
    *answer = m_answers.front();
    m_answers.pop_front();
    return true;
}

void MSG_TEST_SEAM::record_debug(const MSG_DEBUG_RECORD& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_debug.push_back(record);
}

void MSG_TEST_SEAM::record_internal_error(const std::string& condition)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_internal_errors.push_back(condition);
}
