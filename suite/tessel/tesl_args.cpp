// Command objects and "-name value" argument parsing.
#include "tesl.h"

#include "fio_quote.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Gives "?" when there is no name function or it answers null, as building a std::string from a
// null pointer is undefined.
const char* option_name(const TESL_CMD_DEFINITION& definition, int id)
{
    const char* name = definition.id_to_name ? definition.id_to_name(id) : nullptr;
    return name ? name : "?";
}

const char* kind_text(int kind)
{
    switch (kind) {
    case TESL_ARG_INT:
        return "integer";
    case TESL_ARG_UINT:
        return "unsigned integer";
    default:
        return "text";
    }
}

// "<a|b|c>" for an option with choices, else its kind ("<text>").
std::string value_text(const TESL_OPTION& option)
{
    std::string text;
    // The choices "hex" and "binary" give "<hex|binary>"; a null or empty list leaves the text
    // empty, and the kind is used instead, as in "<integer>".
    for (const char* const* choice = option.choices; choice && *choice; ++choice)
        text += (text.empty() ? "" : "|") + std::string(*choice);
    return "<" + (text.empty() ? std::string(kind_text(option.kind)) : text) + ">";
}

void set_error(Tcl_Interp* interp, const TESL_CMD& cmd, const std::string& what)
{
    // Without an interpreter the message is dropped, and the caller reports the failure through
    // its TCL_ERROR alone.
    if (!interp)
        return;
    const std::string message = std::string(cmd.get_name()) + ": " + what + "\n" + cmd.get_usage();
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
}

// More significant digits than any integer of an option holds, in the longest radix Tcl reads
// (binary): refused before Tcl parses it, as Tcl reads a long number in time growing with the
// square of its length.
bool has_too_many_digits(const char* text)
{
    const char* at = text;
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    if (*at == '+' || *at == '-')
        ++at;
    // strchr also finds the terminating null, so without the test of at[1] the text "0" would
    // count as a prefix and the pointer would step past its end.
    if (at[0] == '0' && at[1] != '\0' && std::strchr("xXoObB", at[1]) != nullptr)
        at += 2;
    // Leading zeroes add nothing to the value, so a long run of them before "1F" still counts as
    // two digits.
    while (*at == '0')
        ++at;
    std::size_t digits = 0;
    // Counting stops at 65, so a huge text is not walked to its end: 64 digits pass and 65 are
    // refused. Letters count because of hexadecimal; another character ends the count, and Tcl
    // then judges the text.
    for (; std::isalnum(static_cast<unsigned char>(*at)) && digits <= 64; ++at)
        ++digits;
    return digits > 64;
}

bool is_help(int id)
{
    return id == TESL_OPTION_HELP_SHORT || id == TESL_OPTION_HELP || id == TESL_OPTION_LONG_HELP;
}

} // namespace

TESL_CMD::TESL_CMD(const TESL_CMD_DEFINITION& definition) : m_definition(definition)
{
    // Keeps pointers into the definition's table, in its order. A null table gives a command that
    // takes only the help options.
    for (const TESL_OPTION* row = definition.options; row && row->id != 0; ++row)
        m_options.push_back(row);

    const std::string name = definition.name ? definition.name : "";
    m_usage = "Usage: " + name;
    std::string lines;
    for (const TESL_OPTION* row : m_options) {
        // An integer option named "depth" gives "-depth <integer>", which the usage line wraps as
        // "?-depth <integer>?", Tcl's way to mark an optional word.
        const std::string option = std::string("-") + option_name(definition, row->id) + " " + value_text(*row);
        m_usage += " ?" + option + "?";
        lines += "  " + option + "\n";
    }
    const std::string h = std::string("-") + option_name(definition, TESL_OPTION_HELP_SHORT);
    const std::string help = std::string("-") + option_name(definition, TESL_OPTION_HELP);
    const std::string long_help = std::string("-") + option_name(definition, TESL_OPTION_LONG_HELP);
    m_long_help = name + " (package " + (definition.package ? definition.package : "") + ")\n" +
                  m_usage + "\nOptions:\n" + lines + "  " + h + ", " + help +
                  "  show the usage\n  " + long_help + "  show this help";
}

const TESL_OPTION* TESL_CMD::find_option(int id) const
{
    for (const TESL_OPTION* row : m_options) {
        if (row->id == id)
            return row;
    }
    return nullptr;
}

// The interpreter may be null: parsing works the same, but messages and help texts go nowhere.
TESL_ARGS::TESL_ARGS(Tcl_Interp* interp) : m_interp(interp) {}

int TESL_ARGS::process_tcl_command_arguments(TESL_CMD* cmd, bool* handled, int argc, const char** argv)
{
    if (handled)
        *handled = false;
    // Drops what an earlier parse stored. A parse that ends early, by an error or a help option,
    // keeps the options read before that point.
    m_values.clear();
    if (!cmd) {
        if (m_interp)
            Tcl_SetObjResult(m_interp, Tcl_NewStringObj("no command definition", -1));
        return TCL_ERROR;
    }
    const TESL_CMD_DEFINITION& definition = cmd->definition();
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i] ? argv[i] : "";
        if (word[0] != '-') {
            set_error(m_interp, *cmd, "expected an option but got " + fio_quoted_value(word));
            return TCL_ERROR;
        }
        const char* name = word + 1;
        const int id = definition.name_to_id ? definition.name_to_id(name) : TESL_OPTION_NONE;
        // Words after a help option are not looked at, while an error before it wins. The answer
        // is TCL_OK, so a caller has to test *handled before it uses the options.
        if (is_help(id)) {
            if (m_interp) {
                const std::string& text =
                    id == TESL_OPTION_LONG_HELP ? cmd->get_long_help() : cmd->get_usage();
                Tcl_SetObjResult(m_interp, Tcl_NewStringObj(text.c_str(), -1));
            }
            if (handled)
                *handled = true;
            return TCL_OK;
        }
        // An id of 0 finds no row, because the list kept by the command stops before the row with
        // id 0.
        const TESL_OPTION* option = cmd->find_option(id);
        if (!option) {
            set_error(m_interp, *cmd,
                      *name ? "unknown or ambiguous option " + fio_quoted_value(word)
                            : std::string("missing option name after \"-\""));
            return TCL_ERROR;
        }
        if (i + 1 >= argc || !argv[i + 1]) {
            set_error(m_interp, *cmd, std::string("option \"") + word + "\" needs a value");
            return TCL_ERROR;
        }
        // Steps over the value, so it is not tested as an option and may begin with "-", as in
        // "-depth -5". The text is not copied: argv must outlive the reads of a free-text option.
        VALUE value{id, argv[++i], 0};
        if (option->kind == TESL_ARG_INT || option->kind == TESL_ARG_UINT) {
            Tcl_WideInt number = 0;
            bool parsed = false;
            if (!has_too_many_digits(value.text)) {
                Tcl_Obj* obj = Tcl_NewStringObj(value.text, -1);
                // The reference keeps the object alive through the call, and the decrement below
                // frees it. The null interpreter keeps Tcl's own message out of the result.
                Tcl_IncrRefCount(obj);
                parsed = Tcl_GetWideIntFromObj(nullptr, obj, &number) == TCL_OK;
                Tcl_DecrRefCount(obj);
            }
            // The range is checked on the wide value, before it is narrowed: with a 32-bit int,
            // 2147483648 is refused for an integer option and accepted for an unsigned one. After
            // a failed parse the number is 0 and in range, so parsed has to be tested too.
            const bool in_range = option->kind == TESL_ARG_INT
                                      ? number >= INT_MIN && number <= INT_MAX
                                      : number >= 0 && number <= static_cast<Tcl_WideInt>(UINT_MAX);
            if (!parsed || !in_range) {
                set_error(m_interp, *cmd,
                          std::string("option \"") + word + "\" expects " +
                              (option->kind == TESL_ARG_INT ? "an integer" : "an unsigned integer") +
                              " but got " + fio_quoted_value(value.text));
                return TCL_ERROR;
            }
            value.number = number;
        } else if (option->choices) {
            // Tcl's own matching and message ("bad type "x": must be a, b, or c").
            Tcl_Obj* obj = Tcl_NewStringObj(value.text, -1);
            Tcl_IncrRefCount(obj);
            int index = 0;
            // The step of one pointer lets Tcl walk a plain array of strings, and flags of 0 allow
            // unique prefixes: with "hex" and "binary", "b" gives index 1.
            const int status = Tcl_GetIndexFromObjStruct(m_interp, obj, option->choices, sizeof(char*),
                                                         option_name(definition, id), 0, &index);
            Tcl_DecrRefCount(obj);
            if (status != TCL_OK) {
                // Tcl quotes the value whole; the refusal quotes it as every refusal does.
                std::string why = m_interp ? Tcl_GetStringResult(m_interp) : "bad value";
                const std::string whole = "\"" + std::string(value.text) + "\"";
                const size_t at = why.find(whole);
                // When the message does not hold the value in this form, it is passed on
                // unchanged.
                if (at != std::string::npos)
                    why.replace(at, whole.size(), fio_quoted_value(value.text));
                set_error(m_interp, *cmd, why);
                return TCL_ERROR;
            }
            // From here the text points into the choices table and no longer into argv, and the
            // number is the index that get_choice_index answers.
            value.text = option->choices[index];
            value.number = index;
        }
        // For "-depth 1 -depth 2" the second value overwrites the first in place, so an id has one
        // entry at most and find can stop at its first match.
        bool replaced = false;
        for (VALUE& old : m_values) {
            if (old.id == id) {
                old = value;
                replaced = true;
            }
        }
        if (!replaced)
            m_values.push_back(value);
    }
    return TCL_OK;
}

const TESL_ARGS::VALUE* TESL_ARGS::find(int id) const
{
    for (const VALUE& value : m_values) {
        if (value.id == id)
            return &value;
    }
    return nullptr;
}

const char* TESL_ARGS::get_one_arg_option(int id) const
{
    const VALUE* value = find(id);
    return value ? value->text : nullptr;
}

int TESL_ARGS::get_int_arg_option(int id, bool* given) const
{
    const VALUE* value = find(id);
    if (given)
        *given = value != nullptr;
    // The range check of the parse makes this cast exact for an integer option. Free text answers
    // 0 with *given true.
    return value ? static_cast<int>(value->number) : 0;
}

int TESL_ARGS::get_choice_index(int id) const
{
    const VALUE* value = find(id);
    // Has meaning just for an option with choices: free text that was given answers 0, not -1.
    return value ? static_cast<int>(value->number) : -1;
}

unsigned TESL_ARGS::get_uint_arg_option(int id, bool* given) const
{
    const VALUE* value = find(id);
    if (given)
        *given = value != nullptr;
    // The stored long long holds the full unsigned range, so 4294967295 comes back unchanged.
    return value ? static_cast<unsigned>(value->number) : 0u;
}
