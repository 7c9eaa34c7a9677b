// Message objects, the message index, internal errors and traces.
#include "pellow.h"
#include "pellow_output.h"
#include "pellow_test_seam.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

// ---- MSG_BASE --------------------------------------------------------------

MSG_BASE::MSG_BASE(MSG_REPORT*) {}

MSG_BASE::~MSG_BASE() = default;

// Builds the text in one pass from left to right: a valid placeholder becomes its argument's text,
// and everything else is copied. With arguments whose texts are 3 and 5, "%1!d! of %2!d!" becomes
// "3 of 5".
void MSG_BASE::fill_arg_list(const char* literal, std::initializer_list<MSG_ARG> args)
{
    m_text.clear();
    if (!literal)
        return;
    const std::vector<MSG_ARG> values(args);
    const char* p = literal;
    while (*p) {
        // A placeholder is '%', a number, '!', format letters and '!'.
        if (*p == '%' && std::isdigit(static_cast<unsigned char>(p[1]))) {
            const char* q = p + 1;
            std::size_t number = 0;
            bool too_big = false;
            while (std::isdigit(static_cast<unsigned char>(*q))) {
                number = number * 10 + static_cast<std::size_t>(*q - '0');
                // Stays set once the number passes the argument count, so a long run of digits
                // that wraps the number around cannot bring it back into range.
                too_big = too_big || number > values.size();
                ++q;
            }
            if (*q == '!') {
                const char* format_end = q + 1;
                while (std::isalpha(static_cast<unsigned char>(*format_end)))
                    ++format_end;
                // Needs at least one format letter and a number from 1 to the argument count. With
                // two arguments, "%0!d!", "%3!d!" and "%1!!" therefore stay in the text as
                // written.
                if (*format_end == '!' && format_end > q + 1 && !too_big && number >= 1 &&
                    number <= values.size()) {
                    // Values are copied as they are, never scanned again.
                    m_text += values[number - 1].get_text();
                    p = format_end + 1;
                    continue;
                }
            }
        }
        // Also reached by a '%' that starts no valid placeholder. Only that one character is
        // consumed, so scanning resumes right behind it.
        m_text += *p++;
    }
}

namespace {
// The identifier tail: upper-case letters, digits and underscores after the
// last '/'. Answers the position of that '/', or npos without a tail.
std::string::size_type tail_position(const std::string& text)
{
    // Only the last '/' counts: "Cannot open/FILE_1" has the tail FILE_1, while "see a/b.txt" has
    // none because of its lower-case letters and dot.
    const auto slash = text.rfind('/');
    if (slash == std::string::npos || slash + 1 == text.size())
        return std::string::npos;
    for (auto i = slash + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_'))
            return std::string::npos;
    }
    return slash;
}
}

// Cuts m_text at the same '/' as get_identifier(), and neither result keeps that slash. Without a
// tail the whole text comes back.
std::string MSG_BASE::get_text() const
{
    const auto slash = tail_position(m_text);
    return slash == std::string::npos ? m_text : m_text.substr(0, slash);
}

std::string MSG_BASE::get_identifier() const
{
    const auto slash = tail_position(m_text);
    return slash == std::string::npos ? std::string() : m_text.substr(slash + 1);
}

// ---- Posting and prompting --------------------------------------------------

MSG_POST::~MSG_POST()
{
    // The post owns what add_msg was given, so an item must come from new, be added once and not
    // be deleted by the caller.
    for (MSG_BASE* item : m_items)
        delete item;
}

void MSG_POST::add_msg(MSG_BASE* item)
{
    if (item)
        m_items.push_back(item);
}

void MSG_POST::post()
{
    MSG_RECORD record;
    record.kind = get_kind();
    record.id = get_id();
    record.identifier = get_identifier();
    record.text = get_text();
    // Items travel as plain texts in the order they were added; those that report themselves null
    // are left out.
    for (const MSG_BASE* item : m_items)
        if (!item->is_null())
            record.items.push_back(item->get_text());
    pellow_output_post(record);
}

MSG_PROMPT::MSG_VALUE MSG_PROMPT::get_escape_value() const
{
    switch (get_kind()) {
    case MSG_KIND_O:
        return MSG_VALUE_OK;
    case MSG_KIND_YN:
        return MSG_VALUE_NO;
    // Any kind without a case of its own escapes with CANCEL, so a new kind that offers no cancel
    // needs a case here.
    default:
        return MSG_VALUE_CANCEL;
    }
}

MSG_PROMPT::MSG_VALUE MSG_PROMPT::prompt(MSG_REPORT*)
{
    MSG_RECORD record;
    record.kind = get_kind();
    record.id = get_id();
    record.identifier = get_identifier();
    record.text = get_text();
    // The escape value goes along with the record, so the output side has an answer for a prompt
    // that gets no choice.
    return static_cast<MSG_VALUE>(pellow_output_prompt(record, get_escape_value()));
}

// ---- MSG_INDEX ---------------------------------------------------------------

namespace {
// One mutex guards both containers. They are independent: an id can be suppressed without ever
// being registered.
struct INDEX_DATA {
    std::mutex mutex;
    std::set<int> suppressed;
    std::map<int, MSG_POST_TYPE> registered;
};

INDEX_DATA& index_data()
{
    // Created on first use, so a MSG_ID_REGISTRAR that is a global in another source file can
    // register its ids before this file's own globals are set up. The data lives outside
    // MSG_INDEX, so all index objects share it.
    static INDEX_DATA data;
    return data;
}
}

MSG_INDEX* MSG_INDEX::get_default_index()
{
    static MSG_INDEX index;
    return &index;
}

bool MSG_INDEX::is_suppressed(int id) const
{
    INDEX_DATA& d = index_data();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.suppressed.count(id) != 0;
}

void MSG_INDEX::set_suppressed(int id, bool suppressed)
{
    INDEX_DATA& d = index_data();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (suppressed)
        d.suppressed.insert(id);
    else
        d.suppressed.erase(id);
}

void MSG_INDEX::register_id(int id, MSG_POST_TYPE type)
{
    INDEX_DATA& d = index_data();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Registering an id again replaces its earlier type.
    d.registered[id] = type;
}

int MSG_INDEX::get_registered_type(int id) const
{
    INDEX_DATA& d = index_data();
    std::lock_guard<std::mutex> lock(d.mutex);
    const auto found = d.registered.find(id);
    return found == d.registered.end() ? -1 : static_cast<int>(found->second);
}

std::vector<std::pair<int, MSG_POST_TYPE>> MSG_INDEX::get_registered_ids() const
{
    INDEX_DATA& d = index_data();
    std::lock_guard<std::mutex> lock(d.mutex);
    // A copy made under the lock, in ascending id order, so the caller can walk it while other
    // threads register.
    return std::vector<std::pair<int, MSG_POST_TYPE>>(d.registered.begin(), d.registered.end());
}

// A null table or a count below 1 gives m_count 0, and the loop then never reads entries.
MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR_ENTRY* entries, int count)
    : m_count(entries && count > 0 ? count : 0)
{
    MSG_INDEX* index = MSG_INDEX::get_default_index();
    for (int i = 0; i < m_count; ++i)
        index->register_id(entries[i].id, entries[i].type);
}

// ---- Internal errors ---------------------------------------------------------

namespace {
void print_internal_error(const char* condition, const char* module, const char* file, int line)
{
    // Null strings are replaced because passing null for %s is undefined.
    std::fprintf(stderr, "Internal Error: Sub-system: %s, File: %s, Line: %d\n%s\n", module ? module : "",
                 file ? file : "", line, condition ? condition : "");
    // Flushed here because report() aborts next, and abort() need not flush open streams.
    std::fflush(stderr);
}
}

// Does not return, and unlike report_and_continue() it does not consult the test seam.
void MSG_INTERNAL_ERROR::report(const char* condition, const char* module, const char* file, int line)
{
    print_internal_error(condition, module, file, line);
    std::abort();
}

void MSG_INTERNAL_ERROR::report_and_continue(const char* condition, const char* module, const char* file,
                                             int line)
{
    // An active seam takes the condition in place of the printout; module, file and line are
    // dropped.
    if (MSG_TEST_SEAM* seam = MSG_TEST_SEAM::get_active()) {
        seam->record_internal_error(condition ? condition : "");
        return;
    }
    print_internal_error(condition, module, file, line);
}

// ---- Developer traces --------------------------------------------------------

namespace {
std::mutex g_debug_mutex;
// Tells "not decided yet" from a chosen level of 0, so the environment variable is read at most
// once.
bool g_debug_level_set = false;
int g_debug_level = 0;

int debug_level()
{
    std::lock_guard<std::mutex> lock(g_debug_mutex);
    if (!g_debug_level_set) {
        // Set even when the variable is missing, which settles the level at 0. Text that does not
        // start with a number also gives 0, through atoi.
        g_debug_level_set = true;
        if (const char* env = std::getenv("PELLOW_DEBUG_LEVEL"))
            g_debug_level = std::atoi(env);
    }
    return g_debug_level;
}
}

void msg_set_debug_level(int level)
{
    std::lock_guard<std::mutex> lock(g_debug_mutex);
    // Marks the level as decided, so a level set before the first trace is not overwritten by the
    // environment variable.
    g_debug_level_set = true;
    g_debug_level = level;
}

int msg_get_debug_level()
{
    return debug_level();
}

// Formats the text before looking at the level, because an active test seam records traces of
// every level.
void msg_local_vdebug(const char* module, int level, const char* format, va_list args)
{
    std::string text;
    if (format) {
        va_list copy;
        // The measuring pass uses up its va_list, so it works on a copy and leaves args for the
        // second pass.
        va_copy(copy, args);
        const int size = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        // A negative size reports a formatting error; like an empty result, it leaves the text
        // empty.
        if (size > 0) {
            // One extra byte holds the terminating null that vsnprintf writes: "abc" has size 3
            // and needs 4. The assign below leaves it out.
            std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
            std::vsnprintf(buffer.data(), buffer.size(), format, args);
            text.assign(buffer.data(), static_cast<std::size_t>(size));
        }
    }
    MSG_DEBUG_RECORD record{module ? module : "", level, text};
    if (MSG_TEST_SEAM* seam = MSG_TEST_SEAM::get_active()) {
        seam->record_debug(record);
        return;
    }
    const int shown = debug_level();
    // A shown level of 0 or less silences all output. With 2, traces of level 2 and below are
    // printed and level 3 is not.
    if (shown > 0 && level <= shown) {
        std::fprintf(stderr, "%s: %s\n", record.module.c_str(), record.text.c_str());
        std::fflush(stderr);
    }
}

void msg_local_debug(const char* module, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug(module, level, format, args);
    va_end(args);
}
