// Messages of the suite.
//
// A message object holds a text "message text/IDENTIFIER" with numbered
// placeholders ("%1!s!", "%2!d!", ...), filled by fill_args, and a numeric id.
// Information, warning and error messages are posted to the host's message
// list; the other kinds are modal prompts that answer the user's choice.
// Information and warning messages have null variants that carry no text and
// post nothing; the message index tells which ids the user suppressed.
#ifndef PELLOW_H
#define PELLOW_H

#include <cstdarg>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class MSG_REPORT;  // report objects of the host; every caller here passes none

enum MSG_KIND {
    MSG_KIND_ERROR = 0,
    MSG_KIND_INFO = 1,
    MSG_KIND_WARNING = 2,
    MSG_KIND_O = 3,    // OK
    MSG_KIND_OC = 4,   // OK, Cancel
    MSG_KIND_YN = 5,   // Yes, No
    MSG_KIND_YNC = 6,  // Yes, No, Cancel
};

// One placeholder value: a text or an integer.
class MSG_ARG {
public:
    MSG_ARG(const char* text) : m_text(text ? text : "") {}
    MSG_ARG(const std::string& text) : m_text(text) {}
    template <typename T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
    MSG_ARG(T value) : m_text(std::to_string(value)) {}

    const std::string& get_text() const { return m_text; }

private:
    std::string m_text;
};

class MSG_BASE {
public:
    virtual ~MSG_BASE();
    MSG_BASE(const MSG_BASE&) = delete;
    MSG_BASE& operator=(const MSG_BASE&) = delete;

    // Sets the text from `literal`, replacing each placeholder "%N!x!" by the
    // N-th value (numbered from 1). Substitution is one pass: a value that
    // itself holds "%1!s!" stays as it is. A placeholder without a value is
    // left in place.
    template <typename... ARGS>
    void fill_args(const char* literal, const ARGS&... args)
    {
        fill_arg_list(literal, {MSG_ARG(args)...});
    }
    virtual void fill_arg_list(const char* literal, std::initializer_list<MSG_ARG> args);

    void set_id(int id) { m_id = id; }
    int get_id() const { return m_id; }
    // The help topic of the message: its id.
    int get_help_id() const { return m_id; }

    // The message text without its "/IDENTIFIER" tail.
    std::string get_text() const;
    // The identifier of the tail; empty when the text has none.
    std::string get_identifier() const;
    // The text as filled, tail included.
    const std::string& get_full_text() const { return m_text; }

    virtual MSG_KIND get_kind() const = 0;
    // True for the suppressed variants, which carry no text and show nothing.
    virtual bool is_null() const { return false; }

protected:
    explicit MSG_BASE(MSG_REPORT* report = nullptr);

private:
    int m_id = 0;
    std::string m_text;
};

// Posted messages. A list message collects item messages with add_msg and
// shows them below its own text when it is posted.
class MSG_POST : public MSG_BASE {
public:
    ~MSG_POST() override;

    virtual void post();
    // Takes ownership of the item (a null item is ignored).
    virtual void add_msg(MSG_BASE* item);
    int get_msg_count() const { return static_cast<int>(m_items.size()); }

protected:
    explicit MSG_POST(MSG_REPORT* report = nullptr) : MSG_BASE(report) {}

private:
    std::vector<MSG_BASE*> m_items;
};

class MSG_I : public MSG_POST {
public:
    explicit MSG_I(MSG_REPORT* report = nullptr) : MSG_POST(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_INFO; }
};

class MSG_W : public MSG_POST {
public:
    explicit MSG_W(MSG_REPORT* report = nullptr) : MSG_POST(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_WARNING; }
};

class MSG_E : public MSG_POST {
public:
    explicit MSG_E(MSG_REPORT* report = nullptr) : MSG_POST(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_ERROR; }
};

// Suppressed information and warning: no text, posting and items do nothing.
class MSG_I_NULL : public MSG_I {
public:
    explicit MSG_I_NULL(MSG_REPORT* report = nullptr) : MSG_I(report) {}
    void fill_arg_list(const char*, std::initializer_list<MSG_ARG>) override {}
    void post() override {}
    void add_msg(MSG_BASE* item) override { delete item; }
    bool is_null() const override { return true; }
};

class MSG_W_NULL : public MSG_W {
public:
    explicit MSG_W_NULL(MSG_REPORT* report = nullptr) : MSG_W(report) {}
    void fill_arg_list(const char*, std::initializer_list<MSG_ARG>) override {}
    void post() override {}
    void add_msg(MSG_BASE* item) override { delete item; }
    bool is_null() const override { return true; }
};

// Modal prompts.
class MSG_PROMPT : public MSG_BASE {
public:
    // The usual message-box answer codes.
    enum MSG_VALUE {
        MSG_VALUE_OK = 1,
        MSG_VALUE_CANCEL = 2,
        MSG_VALUE_YES = 6,
        MSG_VALUE_NO = 7,
    };

    // Shows the prompt and waits for the answer. Without a GUI (or when the
    // user closes the box) the answer is the one of the Escape key: OK for
    // an OK box, No for Yes/No, Cancel otherwise.
    MSG_VALUE prompt(MSG_REPORT* report = nullptr);

    MSG_VALUE get_escape_value() const;

protected:
    explicit MSG_PROMPT(MSG_REPORT* report = nullptr) : MSG_BASE(report) {}
};

class MSG_O : public MSG_PROMPT {
public:
    explicit MSG_O(MSG_REPORT* report = nullptr) : MSG_PROMPT(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_O; }
};

class MSG_OC : public MSG_PROMPT {
public:
    explicit MSG_OC(MSG_REPORT* report = nullptr) : MSG_PROMPT(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_OC; }
};

class MSG_YN : public MSG_PROMPT {
public:
    explicit MSG_YN(MSG_REPORT* report = nullptr) : MSG_PROMPT(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_YN; }
};

class MSG_YNC : public MSG_PROMPT {
public:
    explicit MSG_YNC(MSG_REPORT* report = nullptr) : MSG_PROMPT(report) {}
    MSG_KIND get_kind() const override { return MSG_KIND_YNC; }
};

// Post types of registered ids.
enum MSG_POST_TYPE {
    MSG_POST_TYPE_ERROR = 0,
    MSG_POST_TYPE_INFO = 1,
    MSG_POST_TYPE_WARNING = 2,
};

// The process-wide index of message ids: which ids libraries registered
// (with their post type) and which ids the user suppressed.
class MSG_INDEX {
public:
    static MSG_INDEX* get_default_index();

    bool is_suppressed(int id) const;
    void set_suppressed(int id, bool suppressed);

    void register_id(int id, MSG_POST_TYPE type);
    // The post type of a registered id, -1 when the id is not registered.
    int get_registered_type(int id) const;
    // Every registered id with its type, in id order.
    std::vector<std::pair<int, MSG_POST_TYPE>> get_registered_ids() const;

private:
    MSG_INDEX() = default;
};

struct MSG_ID_REGISTRAR_ENTRY {
    int id;
    MSG_POST_TYPE type;
};

// Registers a library's posted ids in the default index; libraries hold one
// as a static object so that the ids are known once they are loaded.
class MSG_ID_REGISTRAR {
public:
    MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR_ENTRY* entries, int count);
    int get_count() const { return m_count; }

private:
    int m_count;
};

// Reports of broken invariants: the condition text, the module tag, the source
// file and the line on the standard error stream.
class MSG_INTERNAL_ERROR {
public:
    // Reports, then stops the program.
    [[noreturn]] static void report(const char* condition, const char* module, const char* file, int line);
    // Reports and lets the caller go on with its fallback.
    static void report_and_continue(const char* condition, const char* module, const char* file, int line);
};

// Developer traces. A trace is shown on the standard error stream when its
// level is not above the trace level. The trace level is 0 (nothing shown)
// unless the host sets it or the environment variable PELLOW_DEBUG_LEVEL
// gives one.
void msg_local_vdebug(const char* module, int level, const char* format, va_list args);
void msg_local_debug(const char* module, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void msg_set_debug_level(int level);
int msg_get_debug_level();

// What a posted or prompted message showed.
struct MSG_RECORD {
    MSG_KIND kind = MSG_KIND_INFO;
    int id = 0;
    std::string identifier;
    std::string text;                // without the identifier tail
    std::vector<std::string> items;  // texts of a list's items, in order
    int answer = 0;                  // prompts: the answer given
};

// The host's message list. While a handler is set (and no test seam is
// active), posted messages go to it; without one they go to the standard
// error stream. Answers the handler that was set before.
using MSG_POST_HANDLER = std::function<void(const MSG_RECORD&)>;
MSG_POST_HANDLER msg_set_post_handler(MSG_POST_HANDLER handler);
// How many prompts this process has shown, and the last one with
// the answer it got: a caller that asked for something learns why a prompt refused it.
unsigned long msg_get_prompt_count();
MSG_RECORD msg_get_last_prompt();
// The button of a prompt's answer: "OK", "Cancel", "Yes" or "No" ("?" for another value).
const char* msg_get_answer_text(int answer);
// A host without a screen: prompts take their Escape answer and, like posted messages,
// go to the standard error stream instead of a box.
void msg_set_headless(bool headless);

// Program main of the suite's programs: runs the callback once with the arguments and
// answers its result. An exception that escapes the callback is reported on the standard
// error stream and gives exit code 1.
using MSG_EXE_CALLBACK = int (*)(int argc, const char** argv);
int msg_exe_main(int argc, char** argv, MSG_EXE_CALLBACK callback);
// Stack size for the program main's thread in bytes; 0 keeps the system's default,
// the only size this build uses.
void msg_set_stack_size(unsigned long size);
unsigned long msg_get_stack_size();

#endif
