/*
 * Turns a keypoint file, its bytes or an already parsed JSON document into a transformation set,
 * or into null and one message. A file is read and handed on as bytes, bytes are parsed, and from
 * there all three take the same checks. The first fault throws, and the entry points catch it, so
 * a half-built set is dropped and never returned. Each call makes its own reader, because the item
 * count belongs to a single document.
 */
#include "trun_reader.h"

#include "fio.h"
#include "fio_quote.h"
#include "yelmo_json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Thrown at the first fault; carries the whole message.
struct READ_ERROR {
    std::string text;
};

// Each method is handed the JSON path of what it looks at, such as $.machines[0].states[2], and
// extends it on the way down, so a message names the exact spot.
class READER {
public:
    // The file is named as every refusal names one.
    explicit READER(const std::string& label) : m_label(fio_quoted_file(label, "")) {}

    // Never returns; the checks below rely on that and go on to use the value without an else
    // branch.
    [[noreturn]] void fail(const std::string& path, const std::string& what) const
    {
        throw READ_ERROR{m_label + ": " + path + ": " + what};
    }

    QJsonValue member(const QJsonObject& object, const std::string& path, const char* name) const
    {
        // An absent key gives undefined. A JSON null is present, so it passes here and is left to
        // the type check of the caller.
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined())
            fail(path, std::string("missing \"") + name + "\"");
        return value;
    }
    QJsonArray array(const QJsonObject& object, const std::string& path, const char* name) const
    {
        const QJsonValue value = member(object, path, name);
        if (!value.isArray())
            fail(path + "." + name, "not an array");
        return value.toArray();
    }
    std::string text(const QJsonObject& object, const std::string& path, const char* name, bool may_be_empty) const
    {
        const QJsonValue value = member(object, path, name);
        if (!value.isString())
            fail(path + "." + name, "not a string");
        if (!may_be_empty && value.toString().isEmpty())
            fail(path + "." + name, "empty");
        // A std::string would keep the NUL, but code that reads it as a C string would stop there
        // and see a shorter name.
        if (value.toString().contains(QChar(0)))
            fail(path + "." + name, "holds a NUL character");
        return value.toString().toStdString();
    }
    QJsonObject object(const QJsonValue& value, const std::string& path) const
    {
        if (!value.isObject())
            fail(path, "not an object");
        return value.toObject();
    }
    // Counts registers and states against the file's limit.
    void count(long long n, const std::string& path)
    {
        // The total runs over all machines, so lists that each keep to their own limit can still
        // be refused together. A total of exactly MAX_ITEMS passes.
        m_items += n;
        if (m_items > TRUN_READER::MAX_ITEMS)
            fail(path, "more than 1048576 registers and states in the file");
    }

    std::unique_ptr<TRUN_TRANSFORMATION_SET> read(const QByteArray& bytes)
    {
        // Checked before parsing, so oversized input costs no parse. Callers that bring their own
        // bytes have met no size check until here.
        if (bytes.size() > TRUN_READER::MAX_FILE_SIZE)
            fail("$", "larger than 16 MiB");
        std::string reason;
        const QJsonValue document = gen_read_json(bytes, &reason);
        return read(document, reason);
    }

    std::unique_ptr<TRUN_TRANSFORMATION_SET> read(const QJsonValue& document, const std::string& reason)
    {
        // An undefined document stands for a failed parse, and reason then holds the explanation
        // that goes into the message.
        if (document.isUndefined())
            fail("$", "not JSON (" + reason + ")");
        // Valid JSON with something else at the top, such as an array or a number, is refused here
        // as "not an object".
        const QJsonObject root = object(document.isObject() ? document : QJsonValue(), "$");
        if (text(root, "$", "format", false) != "trundle-keypoints")
            fail("$.format", "not \"trundle-keypoints\"");
        const QJsonValue version = member(root, "$", "version");
        // JSON numbers are compared as doubles, so 1.0 is accepted like 1, while the string "1" is
        // refused.
        if (!version.isDouble() || version.toDouble() != 1)
            fail("$.version", "not 1");
        auto set = std::make_unique<TRUN_TRANSFORMATION_SET>();
        const QJsonArray machines = array(root, "$", "machines");
        for (int m = 0; m < machines.size(); ++m)
            set->registers().push_back(machine(machines.at(m), "$.machines[" + std::to_string(m) + "]"));
        return set;
    }

    std::unique_ptr<TRUN_REGISTER_TRANSFORMATION> machine(const QJsonValue& value, const std::string& path)
    {
        // The local variable hides the method of the same name, hence this-> here and in the loop
        // over states.
        const QJsonObject object = this->object(value, path);
        std::string fsm = text(object, path, "fsm", false);
        const QJsonArray register_list = array(object, path, "registers");
        if (register_list.size() > TRUN_READER::MAX_BITS)
            fail(path + ".registers", "more than 4096 registers");
        // Counted before any name is copied, so a file over the limit is refused before this list
        // takes memory.
        count(register_list.size(), path + ".registers");
        std::vector<std::string> registers;
        for (int i = 0; i < register_list.size(); ++i) {
            const std::string item = path + ".registers[" + std::to_string(i) + "]";
            if (!register_list.at(i).isString() || register_list.at(i).toString().isEmpty() ||
                register_list.at(i).toString().contains(QChar(0)))
                fail(item, "not a register name");
            registers.push_back(register_list.at(i).toString().toStdString());
        }
        const QJsonArray state_list = array(object, path, "states");
        if (state_list.size() > TRUN_READER::MAX_BITS)
            fail(path + ".states", "more than 4096 states");
        count(state_list.size(), path + ".states");
        std::vector<TRUN_STATE_TABLE::STATE> states;
        for (int s = 0; s < state_list.size(); ++s) {
            const std::string item = path + ".states[" + std::to_string(s) + "]";
            const QJsonObject state = this->object(state_list.at(s), item);
            TRUN_STATE_TABLE::STATE entry;
            entry.name = text(state, item, "name", false);
            // May be empty, because a machine without registers has codes of length zero; the
            // length check below refuses an empty code for any other machine. For three registers
            // the code "01-" is stored as TRUN_ENTRY_OTHER, 1, 0, since its last character belongs
            // to bit 0.
            const std::string code = text(state, item, "code", true);
            if (code.size() != registers.size())
                fail(item + ".code", "holds " + std::to_string(code.size()) + " characters for " +
                                         std::to_string(registers.size()) + " registers");
            // The code is written most significant first; entries are kept by bit number.
            for (auto c = code.rbegin(); c != code.rend(); ++c)
                entry.entries.push_back(*c == '0' ? 0 : *c == '1' ? 1 : TRUN_ENTRY_OTHER);
            states.push_back(std::move(entry));
        }
        return std::make_unique<TRUN_REGISTER_TRANSFORMATION>(std::move(registers),
                                                              TRUN_STATE_TABLE(std::move(fsm), std::move(states)));
    }

private:
    std::string m_label;
    // Registers and states counted so far, over all machines read by this object.
    long long m_items = 0;
};

}  // namespace

std::unique_ptr<TRUN_TRANSFORMATION_SET> TRUN_READER::read_bytes(const QByteArray& bytes, const std::string& label,
                                                                 std::string* error)
{
    try {
        return READER(label).read(bytes);
    } catch (const READ_ERROR& e) {
        if (error)
            *error = e.text;
        return nullptr;
    }
}

std::unique_ptr<TRUN_TRANSFORMATION_SET> TRUN_READER::read_json(const QJsonValue& document, const std::string& reason,
                                                                const std::string& label, std::string* error)
{
    try {
        return READER(label).read(document, reason);
    } catch (const READ_ERROR& e) {
        if (error)
            *error = e.text;
        return nullptr;
    }
}

std::unique_ptr<TRUN_TRANSFORMATION_SET> TRUN_READER::read_file(const std::string& path, std::string* error)
{
    // Refuses what is not a regular file without blocking on it, and takes memory after the
    // file's size rather than the limit's.
    std::string text, reason;
    // The limit goes along with the call, and an oversized file comes back as a failure with its
    // own reason.
    const bool read = fio_read_regular_file(path, static_cast<std::size_t>(MAX_FILE_SIZE), &text, &reason);
    // Too large is kept apart from the other failures so that it gets the same wording as
    // oversized bytes.
    if (!read && reason != FIO_TOO_LARGE) {
        if (error)
            *error = fio_quoted_file(path, "") + ": $: cannot be read";
        return nullptr;
    }
    if (!read || static_cast<long long>(text.size()) > MAX_FILE_SIZE) {
        if (error)
            *error = fio_quoted_file(path, "") + ": $: larger than 16 MiB";
        return nullptr;
    }
    // The path serves as the label, so faults in the content name the file just as the two
    // messages above do.
    return read_bytes(QByteArray::fromStdString(text), path, error);
}
