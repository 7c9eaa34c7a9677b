/*
 * Turns project and view files, both JSON, into checked in-memory descriptions for
 * glnd_open_project. A project is read into a plain descriptor. A view's bytes are parsed and its
 * tree is walked recursively by VIEW_BUILDER, which fills a namespace with instances. The helpers
 * carry the JSON path of the value in hand and throw READ_ERROR at the first bad one; the public
 * readers catch it and answer with false or null and one line of text. Nothing half built reaches
 * the caller: the result is handed out only once every check has passed.
 */
#include "glnd_reader.h"

#include <QJsonArray>
#include <QJsonObject>

#include "fio.h"
#include "fio_quote.h"
#include "yelmo_json.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

const char* const PROJECT_FORMAT = "glendo-project";
const char* const VIEW_FORMAT = "glendo-view";
const int FORMAT_VERSION = 1;

// Thrown inside the readers only; turned into the caller's error text.
struct READ_ERROR {
    // JSON path of the bad value, such as "$.partitions[2].id"; empty when the failure concerns
    // the file as a whole, and with_file then leaves it out.
    std::string path;
    std::string what;
};

// Leaves the whole reader, however deep the recursion. Callers rely on it not returning: the code
// after each check takes the value as good.
[[noreturn]] void fail(const std::string& path, const std::string& what)
{
    throw READ_ERROR{path, what};
}

std::string member_path(const std::string& path, const char* key)
{
    return path + "." + key;
}

std::string index_path(const std::string& path, int index)
{
    return path + "[" + std::to_string(index) + "]";
}

QByteArray read_file(const std::string& path)
{
    std::string text, reason;
    // FIO_TOO_LARGE is told apart so that an oversized file gets the message about the limit; any
    // other reason ends in the one general text.
    const bool read = fio_read_regular_file(path, static_cast<std::size_t>(GLND_READER::MAX_FILE_SIZE), &text, &reason);
    if (!read && reason != FIO_TOO_LARGE)
        fail("", "cannot read the file");
    // A file that grew while read holds one byte past the limit.
    if (!read || text.size() > static_cast<std::size_t>(GLND_READER::MAX_FILE_SIZE))
        fail("", "the file is larger than 16 MiB");
    return QByteArray::fromStdString(text);
}

// An undefined document stands for a text that did not parse, and reason is used only then. JSON
// of another kind, an array for instance, parsed well and is refused at "$" instead.
QJsonObject document_object(const QJsonValue& document, const std::string& reason)
{
    if (document.isUndefined())
        fail("", "not JSON (" + reason + ")");
    if (!document.isObject())
        fail("$", "not a JSON object");
    return document.toObject();
}

QJsonObject parse_object(const QByteArray& bytes)
{
    if (bytes.size() > GLND_READER::MAX_FILE_SIZE)
        fail("", "the file is larger than 16 MiB");
    std::string reason;
    const QJsonValue document = gen_read_json(bytes, &reason);
    return document_object(document, reason);
}

// A missing format, or one that is no string, reads as an empty text here and so fails like a
// wrong one. The version must be a number: 1 and 1.0 pass, "1" does not.
void check_format(const QJsonObject& root, const char* format)
{
    if (root.value("format").toString() != QLatin1String(format))
        fail("$.format", std::string("not \"") + format + "\"");
    const QJsonValue version = root.value("version");
    if (!version.isDouble() || version.toDouble() != FORMAT_VERSION)
        fail("$.version", "not " + std::to_string(FORMAT_VERSION));
}

// Only an absent key takes the fallback. A key that is present with null is not undefined, so it
// is refused as "not a string"; get_bool, get_int and get_array treat null the same way.
std::string get_string(const QJsonObject& object, const std::string& path, const char* key, bool required,
                       const std::string& fallback = std::string())
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        if (required)
            fail(member_path(path, key), "missing");
        return fallback;
    }
    if (!value.isString())
        fail(member_path(path, key), "not a string");
    return value.toString().toStdString();
}

bool get_bool(const QJsonObject& object, const std::string& path, const char* key, bool fallback)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return fallback;
    if (!value.isBool())
        fail(member_path(path, key), "not true or false");
    return value.toBool();
}

int to_int(const QJsonValue& value, const std::string& path)
{
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || number < 0 || number > 2147483647.0)
        fail(path, "not a whole number from 0 to 2147483647");
    return static_cast<int>(number);
}

int get_int(const QJsonObject& object, const std::string& path, const char* key, bool required, int fallback = 0)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        if (required)
            fail(member_path(path, key), "missing");
        return fallback;
    }
    return to_int(value, member_path(path, key));
}

// An absent array counts as an empty one, so "assignments", "partitions" and "children" may be
// left out; callers that need the key to be there test for it themselves.
QJsonArray get_array(const QJsonObject& object, const std::string& path, const char* key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QJsonArray();
    if (!value.isArray())
        fail(member_path(path, key), "not an array");
    return value.toArray();
}

QJsonObject to_object(const QJsonValue& value, const std::string& path)
{
    if (!value.isObject())
        fail(path, "not an object");
    return value.toObject();
}

// Keeps the entries in file order and does not refuse a repeated type, so both entries reach the
// caller, who applies them one after the other.
std::vector<std::pair<int, std::string>> read_assignments(const QJsonObject& object, const std::string& path)
{
    std::vector<std::pair<int, std::string>> out;
    const std::string list_path = member_path(path, "assignments");
    const QJsonArray list = get_array(object, path, "assignments");
    for (int i = 0; i < list.size(); ++i) {
        const std::string item_path = index_path(list_path, i);
        const QJsonObject item = to_object(list.at(i), item_path);
        out.emplace_back(get_int(item, item_path, "type", true), get_string(item, item_path, "value", true));
    }
    return out;
}

// The file the system finds under a path the project names, a link before a "..".
std::string absolute_in(const std::string& folder, const std::string& path)
{
    return fio_full_path(path, folder);
}

// Two bounds [first, second] of a bus or an array dimension.
std::pair<int, int> read_bounds(const QJsonValue& value, const std::string& path)
{
    // Exactly two bounds are needed, but either may be the larger: [7, 0] and [0, 7] both pass and
    // keep their order, which later decides the order of the bits.
    if (!value.isArray() || value.toArray().size() != 2)
        fail(path, "not two bounds [first, second]");
    const QJsonArray bounds = value.toArray();
    return {to_int(bounds.at(0), index_path(path, 0)), to_int(bounds.at(1), index_path(path, 1))};
}

// The count includes both ends: [7, 0] and [0, 7] give 8, [3, 3] gives 1. It is computed in long
// long because [0, 2147483647] has 2147483648 values, one more than an int holds.
long long width_of(const std::pair<int, int>& bounds)
{
    return std::llabs(static_cast<long long>(bounds.first) - bounds.second) + 1;
}

// Walks the bounds in the order given.
std::vector<int> indices_of(const std::pair<int, int>& bounds)
{
    std::vector<int> out;
    // [7, 4] gives 7, 6, 5, 4, and [3, 3] gives 3 once, as the end is tested after the push.
    // Callers check width_of first; without that, two far bounds would fill memory here.
    const int step = bounds.first <= bounds.second ? 1 : -1;
    for (long long i = bounds.first;; i += step) {
        out.push_back(static_cast<int>(i));
        if (i == bounds.second)
            break;
    }
    return out;
}

// Fills a namespace it borrows and does not own. Instances are made through make(), which keeps
// the total within its limit and the siblings distinct. The namespace may be null as long as only
// base_flags is called, which read_view_json does for the top.
class VIEW_BUILDER {
public:
    VIEW_BUILDER(CRAN_NAMESPACE* ns, bool post_fitting) : m_ns(ns), m_post_fitting(post_fitting) {}

    // Adds the instance `object` (at `path`, `depth` levels below the top) under `parent`.
    void add(CRAN_INSTANCE_NAME* parent, const QJsonObject& object, const std::string& path, int depth)
    {
        // Tested before anything else, so the depth of the recursion through add_children is
        // bounded. The children of the top are at depth 1.
        if (depth > GLND_READER::MAX_NESTING)
            fail(path, "instances nested more than 64 deep");
        const std::string name = read_name(object, path);
        const std::string unit = get_string(object, path, "unit", false, name);
        const unsigned base = base_flags(object, path);
        // Goes to single signals only: plain ones, bits, fields and state registers. The instances
        // that group them (entity, bus, array, row, record, machine) are made without it.
        const unsigned tap = get_bool(object, path, "tappable", true) ? CRAN_FLAG_TAPPABLE : 0u;

        // An object may have at most one of these keys. A clash is reported at the one later in
        // this list, whatever the order in the file: with "bus" and "children" both present the
        // path ends in ".bus" and the text names "children".
        const char* const shapes[] = {"children", "bus", "array", "record", "states"};
        const char* shape = nullptr;
        for (const char* candidate : shapes) {
            if (object.contains(QLatin1String(candidate))) {
                if (shape)
                    fail(member_path(path, candidate), std::string("not allowed together with \"") + shape + "\"");
                shape = candidate;
            }
        }
        const std::string shape_path = shape ? member_path(path, shape) : path;
        if (!shape) {
            make(parent, name, unit, CRAN_KIND_SIGNAL, base | tap, 0, path);
        } else if (std::string(shape) == "children") {
            // The only shape whose parts hang below the new instance. The parts of the other
            // shapes are made under parent, beside their group, and tied to it with add_member.
            CRAN_INSTANCE_NAME* entity = make(parent, name, unit, CRAN_KIND_ENTITY, base, 0, path);
            add_children(entity, object, path, depth);
        } else if (std::string(shape) == "bus") {
            const auto bounds = read_bounds(object.value("bus"), shape_path);
            // Must come before indices_of, which lists every index. [4095, 0] has exactly 4096
            // bits and still passes.
            if (width_of(bounds) > GLND_READER::MAX_BITS)
                fail(shape_path, "more than 4096 bits");
            CRAN_INSTANCE_NAME* bus = make(parent, name, unit, CRAN_KIND_BUS, base, 0, path);
            // For a bus "d" with [7, 0] the members are added as d[7] down to d[0]. They are
            // siblings of the bus, so another child of the same parent named "d[3]" clashes with
            // the bit and is refused by make().
            for (int i : indices_of(bounds)) {
                const std::string bit = name + "[" + std::to_string(i) + "]";
                m_ns->add_member(bus, make(parent, bit, bit, CRAN_KIND_SIGNAL, base | tap, 0, path));
            }
        } else if (std::string(shape) == "array") {
            const QJsonValue dims = object.value("array");
            if (!dims.isArray() || dims.toArray().size() != 2)
                fail(shape_path, "not two dimensions [[a1, a2], [b1, b2]]");
            const auto rows = read_bounds(dims.toArray().at(0), index_path(shape_path, 0));
            const auto columns = read_bounds(dims.toArray().at(1), index_path(shape_path, 1));
            // Each width is at most 2^31, so the product is at most 2^62 and fits a long long.
            // [[0, 1], [0, 7]] gives 2 * 8 = 16 bits.
            if (width_of(rows) * width_of(columns) > GLND_READER::MAX_BITS)
                fail(shape_path, "more than 4096 bits");
            CRAN_INSTANCE_NAME* array = make(parent, name, unit, CRAN_KIND_ARRAY, base, 0, path);
            for (int i : indices_of(rows)) {
                const std::string row_name = name + "[" + std::to_string(i) + "]";
                // A row stands between the array and its bits: "m" has the member "m[0]", which
                // has the member "m[0][7]". The bits are members of their row alone, and the row
                // carries the number of its columns.
                CRAN_INSTANCE_NAME* row = make(parent, row_name, row_name, CRAN_KIND_ROW, base,
                                               static_cast<unsigned>(width_of(columns)), path);
                m_ns->add_member(array, row);
                for (int j : indices_of(columns)) {
                    const std::string bit = row_name + "[" + std::to_string(j) + "]";
                    m_ns->add_member(row, make(parent, bit, bit, CRAN_KIND_SIGNAL, base | tap, 0, path));
                }
            }
        } else if (std::string(shape) == "record") {
            const QJsonArray fields = get_array(object, path, "record");
            CRAN_INSTANCE_NAME* record = make(parent, name, unit, CRAN_KIND_RECORD, base, 0, path);
            for (int i = 0; i < fields.size(); ++i) {
                const std::string field_path = index_path(shape_path, i);
                const QJsonObject field = to_object(fields.at(i), field_path);
                // A field becomes a single signal, so a shape inside it is refused rather than
                // silently dropped.
                for (const char* candidate : shapes) {
                    if (field.contains(QLatin1String(candidate)))
                        fail(member_path(field_path, candidate), "a record field is one signal");
                }
                // The record's name is put in front, since the field is made as a sibling of the
                // record: field "valid" of "req" becomes "req.valid", which is also its unit
                // unless it names one. The field's flags come from its own object, not from the
                // record's.
                const std::string field_name = name + "." + read_name(field, field_path);
                const std::string field_unit = get_string(field, field_path, "unit", false, field_name);
                const unsigned field_tap = get_bool(field, field_path, "tappable", true) ? CRAN_FLAG_TAPPABLE : 0u;
                m_ns->add_member(record, make(parent, field_name, field_unit, CRAN_KIND_SIGNAL,
                                              base_flags(field, field_path) | field_tap, 0, field_path));
            }
        } else {
            const QJsonArray states = get_array(object, path, "states");
            if (static_cast<unsigned>(states.size()) > GLND_READER::MAX_BITS)
                fail(shape_path, "more than 4096 bits");
            CRAN_INSTANCE_NAME* machine = make(parent, name, unit, CRAN_KIND_MACHINE, base | CRAN_FLAG_STATE_MACHINE,
                                               0, path);
            // Each state is a register whatever signal type the machine has: the type bits are
            // cleared first, so a machine marked "output" does not make its state registers
            // outputs. The post-fitting and trigger-out flags are kept.
            const unsigned register_base = (base & ~SIGNAL_TYPE_BITS) | CRAN_FLAG_REGISTERED;
            for (int i = 0; i < states.size(); ++i) {
                const std::string state_path = index_path(shape_path, i);
                // A state is a bare string and does not pass through read_name, so the same two
                // rules, not empty and no "|", are applied here.
                if (!states.at(i).isString() || states.at(i).toString().isEmpty())
                    fail(state_path, "not a state name");
                const std::string state = states.at(i).toString().toStdString();
                if (state.find('|') != std::string::npos)
                    fail(state_path, "\"|\" in a name");
                const std::string reg = name + "." + state;
                m_ns->add_member(machine, make(parent, reg, reg, CRAN_KIND_SIGNAL, register_base | tap, 0, state_path));
            }
        }
    }

    void add_children(CRAN_INSTANCE_NAME* entity, const QJsonObject& object, const std::string& path, int depth)
    {
        // Calls add() for each child, which calls back here for a child that has children of its
        // own. Only this step raises the depth.
        const std::string list_path = member_path(path, "children");
        const QJsonArray children = get_array(object, path, "children");
        for (int i = 0; i < children.size(); ++i)
            add(entity, to_object(children.at(i), index_path(list_path, i)), index_path(list_path, i), depth + 1);
    }

    unsigned base_flags(const QJsonObject& object, const std::string& path) const
    {
        static const std::map<std::string, unsigned> types = {
            {"input", CRAN_FLAG_INPUT},   {"output", CRAN_FLAG_OUTPUT}, {"bidir", CRAN_FLAG_BIDIR},
            {"memory", CRAN_FLAG_MEMORY}, {"reg", CRAN_FLAG_REGISTERED}, {"comb", CRAN_FLAG_COMBINATORIAL},
        };
        unsigned flags = m_post_fitting ? CRAN_FLAG_POST_FITTING : 0u;
        // Without "signal" no type bit is set, which is allowed. With it, the value must be one of
        // the six words above, spelt exactly so.
        if (object.contains(QLatin1String("signal"))) {
            const auto it = types.find(get_string(object, path, "signal", true));
            if (it == types.end())
                fail(member_path(path, "signal"), "not input, output, bidir, memory, reg or comb");
            flags |= it->second;
        }
        if (get_bool(object, path, "trigger_out", false))
            flags |= CRAN_FLAG_TRIGGER_OUT;
        return flags;
    }

    // Static, so that read_view_json can check the name of the top before there is a namespace to
    // build into.
    static std::string read_name(const QJsonObject& object, const std::string& path)
    {
        const std::string name = get_string(object, path, "name", true);
        if (name.empty())
            fail(member_path(path, "name"), "empty");
        if (name.find('|') != std::string::npos)
            fail(member_path(path, "name"), "\"|\" in a name");
        return name;
    }

private:
    // The bits that the "signal" key can set, one for each entry of the map in base_flags. A type
    // added there belongs here too, or state registers would inherit it from their machine.
    static constexpr unsigned SIGNAL_TYPE_BITS = CRAN_FLAG_INPUT | CRAN_FLAG_OUTPUT | CRAN_FLAG_BIDIR |
                                                 CRAN_FLAG_MEMORY | CRAN_FLAG_REGISTERED | CRAN_FLAG_COMBINATORIAL;

    CRAN_INSTANCE_NAME* make(CRAN_INSTANCE_NAME* parent, const std::string& name, const std::string& unit, int kind,
                             unsigned flags, unsigned size_dimension, const std::string& path)
    {
        // Checked before each addition, so the namespace does not grow past the limit. Groups and
        // rows count as well as bits: a bus of 8 bits takes 9 instances, an array of 2 by 8 takes
        // 1 + 2 + 16 = 19.
        if (m_ns->get_instance_count() >= GLND_READER::MAX_INSTANCES)
            fail(path, "more than 1048576 instances");
        CRAN_INSTANCE_NAME* instance = m_ns->add_instance(parent, name, unit, kind, flags, size_dimension);
        // Null from add_instance is taken as a name already in use under this parent. The path
        // given is that of the object in the file; for a bit of a bus it is therefore the path of
        // the bus.
        if (!instance)
            fail(path, "duplicate sibling \"" + name + "\"");
        return instance;
    }

    CRAN_NAMESPACE* m_ns;
    bool m_post_fitting;
};

// The file is named as every refusal names one.
std::string with_file(const std::string& file, const READ_ERROR& e)
{
    const std::string named = fio_quoted_file(file, "");
    return e.path.empty() ? named + ": " + e.what : named + ": " + e.path + ": " + e.what;
}

void set_error(std::string* error, const std::string& text)
{
    // Callers may pass null when they need no text.
    if (error)
        *error = text;
}

}  // namespace

bool GLND_READER::read_project(const std::string& path, GLND_PROJECT_DESC* out, std::string* error)
{
    try {
        const QJsonObject root = parse_object(read_file(path));
        check_format(root, PROJECT_FORMAT);
        // Filled apart from *out and copied over only at the end, so a failed read leaves the
        // caller's descriptor as it was.
        GLND_PROJECT_DESC desc;
        // The project's folder as the system found the file, a link before a "..".
        const std::string file = fio_full_path(path);
        // The max keeps the slash of a file in the root: "/a.json" has its last slash at 0 and
        // gives "/", while "/p/a.json" has it at 2 and gives "/p". The database folder and the
        // views below are resolved against this folder, so it is set first.
        desc.folder = file.substr(0, std::max<std::size_t>(file.rfind('/'), 1));
        desc.top_entity = get_string(root, "$", "top_entity", true);
        if (desc.top_entity.empty() || desc.top_entity.find('|') != std::string::npos)
            fail("$.top_entity", "not a name");
        // Falls back to the top entity only when the key is absent; a revision given as "" is
        // refused by the next check.
        desc.revision = get_string(root, "$", "revision", false, desc.top_entity);
        if (desc.revision.empty())
            fail("$.revision", "empty");
        desc.case_sensitive = get_bool(root, "$", "case_sensitive", true);
        desc.db_dir = absolute_in(desc.folder, get_string(root, "$", "db_dir", false, "."));
        desc.glnd_flow = get_bool(root, "$", "glnd_flow", false);
        desc.incremental_mode = get_int(root, "$", "incremental_mode", false, 0);
        // Only the upper end needs a test, as to_int has already refused negative numbers.
        if (desc.incremental_mode > 2)
            fail("$.incremental_mode", "not 0, 1 or 2");
        for (auto view : {std::make_pair("pre_synthesis_view", &desc.pre_synthesis_view),
                          std::make_pair("post_fitting_view", &desc.post_fitting_view)}) {
            const std::string file = get_string(root, "$", view.first, false);
            // An absent view leaves its path empty, which glnd_open_project takes as no view to
            // read. A key given with "" is an error rather than another way to leave the view out.
            if (root.contains(QLatin1String(view.first)) && file.empty())
                fail(member_path("$", view.first), "empty");
            if (!file.empty())
                *view.second = absolute_in(desc.folder, file);
        }
        desc.assignments = read_assignments(root, "$");
        const QJsonArray partitions = get_array(root, "$", "partitions");
        std::set<int> ids;
        std::set<std::string> paths;
        // Used for key_of alone, with no instances added: partition paths are compared by the
        // project's own case rule, the one its views are built with.
        const CRAN_NAMESPACE keys(desc.top_entity, desc.case_sensitive);
        for (int i = 0; i < partitions.size(); ++i) {
            const std::string item_path = index_path("$.partitions", i);
            const QJsonObject item = to_object(partitions.at(i), item_path);
            GLND_PARTITION_DESC partition;
            partition.id = get_int(item, item_path, "id", true);
            partition.path = get_string(item, item_path, "path", true);
            if (partition.path.empty())
                fail(member_path(item_path, "path"), "empty");
            partition.type = get_int(item, item_path, "type", false, 0);
            partition.netlist = get_int(item, item_path, "netlist", false, 0);
            partition.refuse_change = get_bool(item, item_path, "refuse_change", false);
            // Both id and path must be new among the partitions read so far, and the error points
            // at the later of two equal ones.
            if (ids.count(partition.id))
                fail(member_path(item_path, "id"), "duplicate partition id");
            if (paths.count(keys.key_of(partition.path)))
                fail(member_path(item_path, "path"), "duplicate partition path");
            ids.insert(partition.id);
            paths.insert(keys.key_of(partition.path));
            desc.partitions.push_back(partition);
        }
        *out = desc;
        return true;
    } catch (const READ_ERROR& e) {
        set_error(error, with_file(path, e));
        return false;
    }
}

std::shared_ptr<CRAN_NAMESPACE> GLND_READER::read_view(const std::string& path, const GLND_PROJECT_DESC& project,
                                                       bool post_fitting, std::string* error)
{
    // Only the reading of the file can throw here, so only it is guarded; read_view_bytes turns
    // its own failures into text. The path goes on as the label, which names the file in those
    // errors.
    QByteArray bytes;
    try {
        bytes = read_file(path);
    } catch (const READ_ERROR& e) {
        set_error(error, with_file(path, e));
        return nullptr;
    }
    return read_view_bytes(bytes, path, project.top_entity, project.case_sensitive, post_fitting, error);
}

std::shared_ptr<CRAN_NAMESPACE> GLND_READER::read_view_bytes(const QByteArray& bytes, const std::string& label,
                                                             const std::string& top, bool case_sensitive,
                                                             bool post_fitting, std::string* error)
{
    // Callers may come with bytes that did not pass through read_file, so the limit is tested
    // again before parsing.
    if (bytes.size() > GLND_READER::MAX_FILE_SIZE) {
        set_error(error, with_file(label, READ_ERROR{"", "the file is larger than 16 MiB"}));
        return nullptr;
    }
    std::string reason;
    const QJsonValue document = gen_read_json(bytes, &reason);
    // A text that did not parse is not refused here: the undefined document and its reason go on,
    // and document_object makes the error of them.
    return read_view_json(document, reason, label, top, case_sensitive, post_fitting, error);
}

std::shared_ptr<CRAN_NAMESPACE> GLND_READER::read_view_json(const QJsonValue& document, const std::string& reason,
                                                            const std::string& label, const std::string& top,
                                                            bool case_sensitive, bool post_fitting,
                                                            std::string* error)
{
    try {
        const QJsonObject root = document_object(document, reason);
        check_format(root, VIEW_FORMAT);
        // Read before the tree is built, so a malformed entry is refused before that work, and
        // applied only once the tree is complete.
        const auto assignments = read_assignments(root, "$");
        if (!root.contains(QLatin1String("top")))
            fail("$.top", "missing");
        const QJsonObject top_object = to_object(root.value("top"), "$.top");
        const std::string name = VIEW_BUILDER::read_name(top_object, "$.top");
        // "children" is not in this list because it is the one shape the top may have; without it
        // the view holds the top alone.
        for (const char* other : {"bus", "array", "record", "states"}) {
            if (top_object.contains(QLatin1String(other)))
                fail(member_path("$.top", other), "the top is a design entity");
        }
        // The namespace takes the flags of its top when it is constructed, so they are worked out
        // first by a builder without one. This works because base_flags looks only at the object
        // and the post-fitting setting.
        const unsigned top_flags = VIEW_BUILDER(nullptr, post_fitting).base_flags(top_object, "$.top");
        auto ns = std::make_shared<CRAN_NAMESPACE>(name, case_sensitive, top_flags);
        // Compared through key_of, so the project's case rule decides whether the names match; the
        // namespace has to exist before this can be asked.
        if (ns->key_of(name) != ns->key_of(top))
            fail("$.top.name", "not the top entity \"" + top + "\"");
        // The root already exists, made with the namespace, so the walk starts at its children
        // with depth 1. If a child is refused, the shared pointer frees the partly filled
        // namespace.
        VIEW_BUILDER(ns.get(), post_fitting).add_children(ns->get_rooted_at(), top_object, "$.top", 1);
        for (const auto& assignment : assignments)
            ns->set_assignment(assignment.first, assignment.second);
        return ns;
    } catch (const READ_ERROR& e) {
        set_error(error, with_file(label, e));
        return nullptr;
    }
}
