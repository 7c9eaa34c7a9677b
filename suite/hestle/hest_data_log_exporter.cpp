#include "hest_data_log_exporter.h"

#include "wend_bit_matrix.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_fork_join.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "fio_replacing_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// Text goes out through one fixed buffer; the first failed write is kept.
class HEST_DATA_LOG_EXPORTER::WRITER
{
public:
    explicit WRITER(FIO_REPLACING_FILE* file) : m_file(file), m_buffer(new char[BUFFER_BYTES]) {}

    void put(char c)
    {
        if (m_used == BUFFER_BYTES)
            flush();
        m_buffer[m_used++] = c;
    }
    void write(const char* text, size_t length)
    {
        while (length > 0) {
            if (m_used == BUFFER_BYTES)
                flush();
            const size_t n = std::min(length, BUFFER_BYTES - m_used);
            std::memcpy(m_buffer.get() + m_used, text, n);
            m_used += n;
            text += n;
            length -= n;
        }
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
    void number(int64_t value)
    {
        char digits[24];
        const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        write(digits, static_cast<size_t>(n));
    }
    void spaces(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            put(' ');
    }
    // A block of text written as it stands, after what is buffered.
    void pass(const char* text, size_t length)
    {
        flush();
        if (length > 0 && m_ok && !m_file->write(text, length))
            m_ok = false;
    }
    void flush()
    {
        if (m_used > 0 && m_ok && !m_file->write(m_buffer.get(), m_used))
            m_ok = false;
        m_used = 0;
    }
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

private:
    FIO_REPLACING_FILE* m_file;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
    bool m_ok = true;
};

namespace {

// 64 samples of a packed row from sample first (a multiple of 64), bit i = sample first + i.
uint64_t word_at(const uint8_t* row, int first)
{
    uint64_t word = 0;
    const uint8_t* bytes = row + first / 8;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | bytes[i];
    return word;
}

// The bytes of the character at text[at] when a reader may take it for a blank: a control
// or space byte, or a UTF-8 character of Unicode's white space; else 0.
size_t blank_bytes(const std::string& text, size_t at)
{
    auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned int c = byte(at), c1 = byte(at + 1), c2 = byte(at + 2);
    if (c <= ' ' || c == 0x7F)
        return 1;
    if (c == 0xC2 && (c1 == 0x85 || c1 == 0xA0)) // U+0085, U+00A0
        return 2;
    const bool wide = (c == 0xE1 && c1 == 0x9A && c2 == 0x80)                             // U+1680
                      || (c == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A)          // U+2000-200A
                                                      || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) // U+2028, 2029, 202F
                      || (c == 0xE2 && c1 == 0x81 && c2 == 0x9F)                          // U+205F
                      || (c == 0xE3 && c1 == 0x80 && c2 == 0x80);                         // U+3000
    return wide ? 3 : 0;
}

// A text as one word, a VCD's reference or a table's name: each character a reader may take
// for a blank, which would end it, written as "_".
std::string one_word(const std::string& text)
{
    std::string word;
    word.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t blank = blank_bytes(text, at);
        if (blank > 0) {
            word += '_';
            at += blank;
        } else {
            word += text[at++];
        }
    }
    return word.empty() ? std::string("_") : word;
}

// A scope as a plain identifier: letters, digits and "_", not led by a digit. Readers split
// a path at dots and other marks, and would see a level that is not there.
std::string scope_word(const std::string& text)
{
    std::string word = text;
    for (char& c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0])))
        word.insert(word.begin(), '_');
    return word;
}

std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// VCD short identifier of a variable, from the printable characters.
std::string vcd_code(size_t index)
{
    std::string code;
    do {
        code += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index > 0);
    return code;
}

struct SCOPE
{
    std::string name;
    std::vector<std::unique_ptr<SCOPE>> children;
    std::map<std::string, SCOPE*> by_name;
    std::vector<size_t> vars;
    SCOPE* child(const std::string& n)
    {
        auto found = by_name.find(n);
        if (found != by_name.end())
            return found->second;
        children.push_back(std::make_unique<SCOPE>());
        children.back()->name = n;
        by_name.emplace(n, children.back().get());
        return children.back().get();
    }
};

// A group's level in a member's name: the group's name as the session (and the list file's
// group line) holds it, less the levels at its start that the member's name holds already:
// "cpu|Ulva" over cpu|W_pc[0] gives cpu|Ulva|W_pc[0], "a|b" gives cpu|a|b|W_pc[0].
std::string group_level(const std::string& group, const std::vector<HEST_DATA_LOG_EXPORTER::NAME_PART>& scopes)
{
    std::string levels;
    for (const HEST_DATA_LOG_EXPORTER::NAME_PART& scope : scopes)
        levels += scope.text + '|';
    return group.size() > levels.size() && group.compare(0, levels.size(), levels) == 0 ? group.substr(levels.size())
                                                                                        : group;
}

// A reference told apart by a number, before a bit index so that a bus's bits stay one
// vector: W_pc[3] becomes W_pc_2[3].
std::string numbered(const std::string& reference, int number)
{
    const size_t open = reference.rfind('[');
    const size_t at = !reference.empty() && reference.back() == ']' && open != std::string::npos && open > 0
                          ? open
                          : reference.size();
    return reference.substr(0, at) + '_' + std::to_string(number) + reference.substr(at);
}

// The scope words of a path, each ended by a line end (no word holds one).
std::string path_key(const std::vector<HEST_DATA_LOG_EXPORTER::NAME_PART>& scopes, size_t levels)
{
    std::string key;
    for (size_t i = 0; i < levels; ++i)
        key += scopes[i].word + '\n';
    return key;
}

std::string name_key(const HEST_DATA_LOG_EXPORTER::CHANNEL_NAME& name)
{
    return path_key(name.scopes, name.scopes.size()) + '\n' + name.reference.word;
}

} // namespace

std::string HEST_DATA_LOG_EXPORTER::CHANNEL_NAME::text() const
{
    std::string out;
    for (const NAME_PART& scope : scopes)
        out += scope.text + '|';
    return out + reference.text;
}

std::string HEST_DATA_LOG_EXPORTER::CHANNEL_NAME::word() const
{
    return one_word(text());
}

// The "|" levels of each node name as scopes. A node shown more than once (in two groups,
// say) would repeat a reference in its scope, and a reader could not tell the two apart:
// each repeat after the first takes a number, so that readers that drop the scopes tell them
// apart too, and each group holding a repeat becomes a scope of its own, named as the group
// and numbered where another group or level below the same scope has that word already.
// Sameness is judged on the VCD words, so every format numbers alike.
std::vector<HEST_DATA_LOG_EXPORTER::CHANNEL_NAME>
HEST_DATA_LOG_EXPORTER::channel_names(const std::vector<std::string>& names, const std::vector<int>& rows,
                                      const WEND_DATA_SIGNAL_SET* set)
{
    const size_t columns = names.size();
    std::vector<CHANNEL_NAME> out(columns);
    std::map<std::string, int> count;
    for (size_t c = 0; c < columns; ++c) {
        const std::string& name = names[c];
        size_t start = 0, bar;
        while ((bar = name.find('|', start)) != std::string::npos) {
            const std::string level = name.substr(start, bar - start);
            out[c].scopes.push_back({level, scope_word(level)});
            start = bar + 1;
        }
        out[c].reference = {name.substr(start), one_word(name.substr(start))};
        ++count[name_key(out[c])];
    }
    std::set<std::string> taken;
    for (const auto& entry : count)
        taken.insert(entry.first);
    std::set<std::string> first_seen;
    std::vector<char> repeated(columns, 0);
    for (size_t c = 0; c < columns; ++c) {
        CHANNEL_NAME& n = out[c];
        const std::string key = name_key(n);
        if (count[key] < 2)
            continue;
        repeated[c] = 1;
        if (first_seen.insert(key).second)
            continue;
        const NAME_PART reference = n.reference;
        for (int number = 2;; ++number) {
            n.reference = {numbered(reference.text, number), numbered(reference.word, number)};
            if (taken.insert(name_key(n)).second)
                break;
        }
    }
    // The group row each column's node is a member of; -1 for none.
    const int row_count = set != nullptr ? set->get_nodes().size() : 0;
    std::vector<int> group(columns, -1);
    std::set<int> scoped;
    for (size_t c = 0; c < columns; ++c) {
        const int row = c < rows.size() ? rows[c] : -1;
        if (row < 0 || row >= row_count)
            continue;
        const int depth = set->get_nodes().at(row).depth;
        for (int head = row - 1; depth > 0 && head >= 0; --head) {
            const WEND_DATA_NODE& node = set->get_nodes().at(head);
            if (node.depth < depth) {
                group[c] = node.group ? head : -1;
                break;
            }
        }
        if (repeated[c] && group[c] >= 0)
            scoped.insert(group[c]);
    }
    // Every scope path the levels make, so that a group's scope is never one of them.
    std::set<std::string> paths;
    for (const CHANNEL_NAME& n : out)
        for (size_t levels = 1; levels <= n.scopes.size(); ++levels)
            paths.insert(path_key(n.scopes, levels));
    std::map<std::pair<int, std::string>, NAME_PART> group_scopes;
    for (size_t c = 0; c < columns; ++c) {
        if (group[c] < 0 || scoped.count(group[c]) == 0)
            continue;
        const std::string parent = path_key(out[c].scopes, out[c].scopes.size());
        auto found = group_scopes.find({group[c], parent});
        if (found == group_scopes.end()) {
            const std::string text = group_level(set->get_nodes().at(group[c]).name, out[c].scopes);
            const std::string word = scope_word(text);
            NAME_PART scope{text, word};
            for (int number = 2; !paths.insert(parent + scope.word + '\n').second; ++number)
                scope = {text + '_' + std::to_string(number), word + '_' + std::to_string(number)};
            found = group_scopes.emplace(std::make_pair(group[c], parent), scope).first;
        }
        out[c].scopes.push_back(found->second);
    }
    return out;
}

std::vector<HEST_DATA_LOG_EXPORTER::CHANNEL_NAME> HEST_DATA_LOG_EXPORTER::wire_names(const WEND_DATA_SIGNAL_SET* set)
{
    std::vector<std::string> names;
    std::vector<int> rows;
    if (set != nullptr) {
        for (const WEND_DATA_SIGNAL_WIRE& wire : set->get_data_wires()) {
            names.push_back(wire.name);
            rows.push_back(wire.row);
        }
    }
    return channel_names(names, rows, set);
}

HEST_DATA_LOG_EXPORTER::HEST_DATA_LOG_EXPORTER() = default;
HEST_DATA_LOG_EXPORTER::~HEST_DATA_LOG_EXPORTER() = default;

bool HEST_DATA_LOG_EXPORTER::create_vector_database(WEND_DATA_LOG* log, HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type,
                                                    PERIOD period, const WEND_DATA_SIGNAL_SET* set)
{
    const bool whole = period.denominator == 1;
    if (period.denominator <= 0 || (period.numerator <= 0 && !whole)) {
        m_log = nullptr;
        return false;
    }
    if (!record(log, type, set))
        return false;
    if (period.numerator <= 0)
        period.numerator = 1;
    const int64_t common = std::gcd(period.numerator, period.denominator);
    m_timing = vcd_timing(period.numerator / common, period.denominator / common, m_samples);
    return true;
}

bool HEST_DATA_LOG_EXPORTER::record(WEND_DATA_LOG* log, HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type,
                                    const WEND_DATA_SIGNAL_SET* set)
{
    m_log = nullptr;
    m_set = nullptr;
    m_signals.clear();
    m_names.clear();
    m_connected.clear();
    if (log == nullptr || !log->is_data_available(true) || log->get_data_sample_depth() <= 0)
        return false;
    if (type != HEST_OUTPUT_TABLE && type != HEST_OUTPUT_CSV && type != HEST_OUTPUT_VCD)
        return false;
    if (set == nullptr)
        set = log->get_signal_set();
    if (set == nullptr || set->get_data_wire_width() <= 0)
        return false;
    const std::vector<WEND_DATA_SIGNAL_WIRE>& wires = set->get_data_wires();
    for (int w = 0; w < static_cast<int>(wires.size()); ++w) {
        const WEND_DATA_SIGNAL_WIRE* wire = &wires[static_cast<size_t>(w)];
        // The wire's node as the log holds it, whatever became of the rows since the capture.
        const int signal = log->signal_of(wire->name, wire->tap_mode, w);
        m_signals.push_back(signal);
        // A wire the log holds no signal for is as good as unconnected.
        m_connected.push_back(log->get_connection_status(signal) ? 1 : 0);
    }
    m_names = wire_names(set);
    m_log = log;
    m_set = set;
    m_type = type;
    m_samples = log->get_data_sample_depth();
    return true;
}

bool HEST_DATA_LOG_EXPORTER::export_file(const char* file_name)
{
    m_error.clear();
    if (m_log == nullptr || file_name == nullptr || *file_name == '\0')
        return false;
    // Written beside the target and renamed over it: an earlier file stays whole until then.
    FIO_REPLACING_FILE file;
    if (!file.open(file_name)) {
        m_error = file.message();
        return false;
    }
    {
        WRITER out(&file);
        if (m_type == HEST_OUTPUT_VCD)
            write_vcd(out);
        else
            write_rows(out, m_type == HEST_OUTPUT_CSV ? ',' : ' ', m_type == HEST_OUTPUT_TABLE);
        out.flush();
        if (!out.ok())
            file.fail(file.failed() ? file.reason() : std::string("Cannot allocate memory"));
    }
    if (!file.commit()) {
        m_error = file.message();
        return false;
    }
    return true;
}

void HEST_DATA_LOG_EXPORTER::write_rows(WRITER& out, char separator, bool aligned) const
{
    const size_t columns = m_names.size();
    // The aligned table's header names each column in one word; its lines pad only the
    // sample number, to the widest, each value being one character.
    const size_t label_width = std::to_string(std::max(0, m_samples - 1)).size();
    out.write("sample");
    for (size_t c = 0; c < columns; ++c) {
        out.put(separator);
        out.write(aligned ? m_names[c].word() : csv_field(m_names[c].text()));
    }
    out.put('\n');

    // Samples in blocks, each column's bits read at once.
    const int block = 1024;
    std::vector<char> bits(columns * block), valid(block);
    for (int first = 0; first < m_samples; first += block) {
        const int count = std::min(block, m_samples - first);
        m_log->read_validity(first, count, valid.data());
        for (size_t c = 0; c < columns; ++c)
            if (m_connected[c])
                m_log->read_bits(m_signals[c], first, count, bits.data() + c * block);
        for (int i = 0; i < count; ++i) {
            const std::string label = std::to_string(first + i);
            out.write(label);
            if (aligned && columns > 0)
                out.spaces(label_width - label.size());
            for (size_t c = 0; c < columns; ++c) {
                out.put(separator);
                out.put(!m_connected[c] || !valid[static_cast<size_t>(i)] ? 'x' : bits[c * block + i] ? '1' : '0');
            }
            out.put('\n');
        }
    }
}

HEST_DATA_LOG_EXPORTER::VCD_TIMING HEST_DATA_LOG_EXPORTER::vcd_timing(int64_t interval, int64_t divisor,
                                                                       int64_t samples)
{
    VCD_TIMING t;
    t.interval = interval;
    t.divisor = divisor;
    // The largest unit of 1 ps to 100 s that divides the period: the file is exact, as a
    // simulator's is, and a sample is as few units as exactness allows.
    auto divides = [&](int64_t unit) { return interval % (static_cast<__int128>(divisor) * unit) == 0; };
    while (t.power < MAX_SCALE_POWER && divides(t.unit * 10)) {
        t.unit *= 10;
        ++t.power;
    }
    if (divisor != 1) {
        // No unit divides a period of no whole picoseconds (3 MHz), and picoseconds would be
        // 333,333 steps a sample. The coarsest unit at most a hundredth of the period keeps
        // each sample within half a unit of its time, under half a percent of a period.
        while (t.power < MAX_SCALE_POWER && static_cast<__int128>(t.unit) * 10 * 100 * divisor <= interval) {
            t.unit *= 10;
            ++t.power;
        }
    }
    // The end of the last sample in that unit may still pass 64 bits: the finest coarser
    // unit whose count holds it. Samples stay at least one unit apart, since a unit the
    // period is not a multiple of is chosen only for a period far longer than it.
    const __int128 end = static_cast<__int128>(interval) * samples / divisor;
    while (end / t.unit > INT64_MAX && t.power < MAX_SCALE_POWER) {
        t.unit *= 10;
        ++t.power;
    }
    return t;
}

int64_t HEST_DATA_LOG_EXPORTER::VCD_TIMING::units_per_sample() const
{
    const __int128 step = static_cast<__int128>(divisor) * unit;
    return interval % step == 0 ? static_cast<int64_t>(interval / step) : 0;
}

int64_t HEST_DATA_LOG_EXPORTER::VCD_TIMING::stamp(int64_t sample) const
{
    const int64_t whole = units_per_sample();
    if (whole != 0)
        return sample * whole;
    // A period the unit does not divide: the sample's true start to the nearest unit.
    const __int128 step = static_cast<__int128>(divisor) * unit;
    const __int128 twice = static_cast<__int128>(sample) * interval * 2;
    return static_cast<int64_t>((twice + step) / (2 * step));
}

std::string HEST_DATA_LOG_EXPORTER::VCD_TIMING::unit_text() const
{
    static const char* const counts[] = {"1", "10", "100"};
    static const char* const units[] = {"ps", "ns", "us", "ms", "s"};
    return std::string(counts[power % 3]) + " " + units[power / 3];
}

namespace {

// The decimal digits of a number at least 0.
std::string digits_of(__int128 value)
{
    std::string digits;
    for (__int128 v = value;; v /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        if (v < 10)
            break;
    }
    return digits;
}

// numerator / denominator to the nearest tenth, as "333333.3" ("15" when whole).
std::string decimal(__int128 numerator, __int128 denominator)
{
    if (numerator % denominator == 0)
        return digits_of(numerator / denominator);
    std::string digits = digits_of((numerator * 20 + denominator) / (2 * denominator));
    if (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    digits.insert(digits.end() - 1, '.');
    return digits;
}

} // namespace

std::string HEST_DATA_LOG_EXPORTER::VCD_TIMING::note() const
{
    const std::string unit_name = unit_text();
    const int64_t whole = units_per_sample();
    if (whole == 1)
        return "Each sample is 1 time unit of " + unit_name + ".";
    if (whole != 0)
        return "Each sample is " + std::to_string(whole) + " time units of " + unit_name +
               ": a reader that steps through every unit reads one in every " + std::to_string(whole) +
               " (downsample=" + std::to_string(whole) + ").";
    const __int128 step = static_cast<__int128>(divisor) * unit;
    return "The period, " + std::string(divisor == 1 ? "" : "about ") + decimal(interval, divisor) +
           " ps, is no whole number of time units of " + unit_name +
           ": each time stamp is the sample's start rounded to the nearest unit, about " + decimal(interval, step) +
           " units a sample.";
}

std::string HEST_DATA_LOG_EXPORTER::timing_note() const
{
    return m_log != nullptr && m_type == HEST_OUTPUT_VCD ? m_timing.note() : std::string();
}

void HEST_DATA_LOG_EXPORTER::write_vcd(WRITER& out) const
{
    const size_t columns = m_names.size();
    std::vector<std::string> codes(columns);
    for (size_t c = 0; c < columns; ++c)
        codes[c] = vcd_code(c);

    // Header: the "|" levels of the names as nested scopes under one for the signal set.
    const WEND_DATA_SIGNAL_SET* set = m_set;
    SCOPE root;
    root.name = scope_word(set != nullptr && *set->get_name() != '\0' ? set->get_name() : "log");
    std::vector<std::string> leaves(columns);
    for (size_t c = 0; c < columns; ++c) {
        SCOPE* scope = &root;
        for (const NAME_PART& level : m_names[c].scopes)
            scope = scope->child(level.word);
        leaves[c] = m_names[c].reference.word;
        scope->vars.push_back(c);
    }
    out.write("$comment " + m_timing.note() + " $end\n");
    out.write("$timescale " + m_timing.unit_text() + " $end\n");
    struct EMIT
    {
        WRITER& out;
        const std::vector<std::string>& codes;
        const std::vector<std::string>& leaves;
        void operator()(const SCOPE& scope) const
        {
            out.write("$scope module ");
            out.write(scope.name);
            out.write(" $end\n");
            for (size_t c : scope.vars) {
                out.write("$var wire 1 ");
                out.write(codes[c]);
                out.put(' ');
                out.write(leaves[c]);
                out.write(" $end\n");
            }
            for (const auto& child : scope.children)
                (*this)(*child);
            out.write("$upscope $end\n");
        }
    };
    EMIT{out, codes, leaves}(root);
    out.write("$enddefinitions $end\n");

    auto value = [&](size_t c, int sample) -> char {
        if (!m_connected[c] || !m_log->is_bit_valid(sample))
            return 'x';
        return m_log->get_bit(m_signals[c], sample) ? '1' : '0';
    };
    out.write("#0\n$dumpvars\n");
    for (size_t c = 0; c < columns; ++c) {
        const char v = value(c, 0);
        out.write(&v, 1);
        out.write(codes[c]);
        out.put('\n');
    }
    out.write("$end\n");
    write_vcd_changes(out, codes);
    // The end of the last sample.
    char line[TIME_LINE_BYTES];
    out.write(line, time_line(line, m_samples));
}

size_t HEST_DATA_LOG_EXPORTER::time_line(char* at, int64_t sample) const
{
    at[0] = '#';
    const std::to_chars_result end = std::to_chars(at + 1, at + TIME_LINE_BYTES - 1, m_timing.stamp(sample));
    *end.ptr = '\n';
    return static_cast<size_t>(end.ptr + 1 - at);
}

namespace {

// The text of one range of samples' changes, and what formatting it needs of its own.
struct VCD_RANGE
{
    // In huge pages: fresh small pages cost a fault each, every export.
    WEND_DATA_LOG::BLOCK text;
    size_t used = 0;
    int64_t first = 0;
    // Per sample of a 64-sample block, per group of 64 columns: the columns' bits.
    std::vector<uint64_t> block;
    // The same for the sample before the block.
    std::vector<uint64_t> before;
};

} // namespace

// The changes after sample 0. The bits of 64 columns over 64 samples are turned into one word
// per sample, which against the word of the sample before gives that sample's changed columns
// in column order. Ranges of whole blocks are formatted on several threads and written in order.
void HEST_DATA_LOG_EXPORTER::write_vcd_changes(WRITER& out, const std::vector<std::string>& codes) const
{
    // A change line as one 8-byte store: the value, the code (at most 5 characters for any
    // int column) and the line end, with the length that counts.
    struct LINE
    {
        char bytes[8];
        size_t length;
    };
    const size_t columns = codes.size();
    const size_t groups = (columns + 63) / 64;
    std::vector<LINE> lines(columns);
    std::vector<uint64_t> connected(groups, 0);
    size_t longest = 0, connected_count = 0;
    for (size_t c = 0; c < columns; ++c) {
        LINE& line = lines[c];
        std::memcpy(line.bytes + 1, codes[c].data(), codes[c].size());
        line.bytes[codes[c].size() + 1] = '\n';
        line.length = codes[c].size() + 2;
        if (m_connected[c]) {
            connected[c / 64] |= uint64_t(1) << (c % 64);
            longest = std::max(longest, line.length);
            ++connected_count;
        }
    }
    // Ranges whose text cannot outgrow its buffer, and no more of them at once than
    // RANGES_BYTES holds, counted in the huge pages a buffer is made of.
    const size_t sample_bytes = TIME_LINE_BYTES + connected_count * longest;
    int64_t range_samples = static_cast<int64_t>((RANGE_BYTES - sizeof(LINE::bytes)) / sample_bytes) / 64 * 64;
    const size_t threads = static_cast<size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    size_t text_bytes = static_cast<size_t>(range_samples) * sample_bytes + sizeof(LINE::bytes);
    const size_t page = size_t(2) << 20;
    size_t tokens = range_samples > 0 ? std::min(2 * threads, RANGES_BYTES / ((text_bytes + page - 1) / page * page)) : 0;
    // Too wide for two ranges at once: one range at a time, its text written out whenever
    // the buffer fills, so that no capture holds more.
    const bool spill = tokens < 2;
    if (spill) {
        range_samples = 64;
        text_bytes = RANGE_BYTES;
    }
    const int64_t ranges = (m_samples + range_samples - 1) / range_samples;
    // Room one group of 64 columns of one sample may take.
    const size_t group_bytes = TIME_LINE_BYTES + 64 * longest + sizeof(LINE::bytes);

    const uint8_t* valid_row = m_log->validity_data();
    auto bit = [](const uint8_t* row, int64_t sample) { return (row[sample >> 3] >> (sample & 7)) & 1; };
    auto format = [&](VCD_RANGE& range, WRITER* spill_to) {
        const int64_t end = std::min<int64_t>(range.first + range_samples, m_samples);
        char* const start = reinterpret_cast<char*>(range.text.get());
        char* at = start;
        range.block.resize(64 * groups);
        range.before.assign(groups, 0);
        const int64_t previous = std::max<int64_t>(range.first - 1, 0);
        for (size_t c = 0; c < columns; ++c)
            if (m_connected[c])
                range.before[c / 64] |= uint64_t(bit(m_log->get_row(m_signals[c]), previous)) << (c % 64);
        bool valid_before = bit(valid_row, previous);
        uint64_t group_words[64];
        for (int64_t first = range.first; first < end; first += 64) {
            const int count = static_cast<int>(std::min<int64_t>(64, end - first));
            for (size_t g = 0; g < groups; ++g) {
                for (size_t k = 0; k < 64; ++k) {
                    const size_t c = g * 64 + k;
                    group_words[k] = c < columns && m_connected[c]
                                         ? word_at(m_log->get_row(m_signals[c]), static_cast<int>(first))
                                         : 0;
                }
                wend_bit_matrix::transpose_64(group_words);
                for (int i = 0; i < count; ++i)
                    range.block[static_cast<size_t>(i) * groups + g] = group_words[i];
            }
            const uint64_t v = word_at(valid_row, static_cast<int>(first));
            for (int i = 0; i < count; ++i) {
                const uint64_t* now = range.block.data() + static_cast<size_t>(i) * groups;
                const uint64_t* before = i == 0 ? range.before.data() : now - groups;
                const bool valid = (v >> i) & 1;
                const bool valid_changed = valid != valid_before;
                valid_before = valid;
                // Sample 0 is in the dump of #0; two invalid samples in a row change nothing.
                if (first + i == 0 || (!valid && !valid_changed))
                    continue;
                bool stamped = false;
                for (size_t g = 0; g < groups; ++g) {
                    uint64_t changed = valid_changed ? connected[g] : (now[g] ^ before[g]) & connected[g];
                    if (changed == 0)
                        continue;
                    if (spill_to != nullptr && static_cast<size_t>(at - start) + group_bytes > text_bytes) {
                        spill_to->pass(start, static_cast<size_t>(at - start));
                        at = start;
                    }
                    if (!stamped) {
                        at += time_line(at, first + i);
                        stamped = true;
                    }
                    do {
                        const int k = __builtin_ctzll(changed);
                        changed &= changed - 1;
                        const LINE& line = lines[g * 64 + static_cast<size_t>(k)];
                        std::memcpy(at, line.bytes, sizeof line.bytes);
                        *at = valid ? static_cast<char>('0' + ((now[g] >> k) & 1)) : 'x';
                        at += line.length;
                    } while (changed != 0);
                }
            }
            if (count > 0)
                std::copy_n(range.block.data() + static_cast<size_t>(count - 1) * groups, groups, range.before.data());
        }
        range.used = static_cast<size_t>(at - start);
    };
    if (spill) {
        VCD_RANGE range;
        range.text = WEND_DATA_LOG::allocate_block(text_bytes);
        if (!range.text) {
            out.fail();
            return;
        }
        for (int64_t r = 0; r < ranges && out.ok(); ++r) {
            range.first = r * range_samples;
            format(range, &out);
            out.pass(reinterpret_cast<const char*>(range.text.get()), range.used);
        }
        return;
    }
    // Ranges are made as tokens allow and go back to the free list once written.
    std::vector<std::unique_ptr<VCD_RANGE>> made;
    std::vector<VCD_RANGE*> free_ranges;
    std::mutex free_mutex;
    int64_t next = 0;
    std::atomic<bool> write_failed{false};
    bool out_of_memory = false;
    auto next_range = [&](tbb::flow_control& control) -> VCD_RANGE* {
        if (next >= ranges || write_failed.load() || out_of_memory) {
            control.stop();
            return nullptr;
        }
        VCD_RANGE* range = nullptr;
        {
            std::lock_guard<std::mutex> lock(free_mutex);
            if (!free_ranges.empty()) {
                range = free_ranges.back();
                free_ranges.pop_back();
            }
        }
        if (range == nullptr) {
            auto fresh = std::make_unique<VCD_RANGE>();
            fresh->text = WEND_DATA_LOG::allocate_block(text_bytes);
            if (!fresh->text) {
                out_of_memory = true;
                control.stop();
                return nullptr;
            }
            made.push_back(std::move(fresh));
            range = made.back().get();
        }
        range->first = next++ * range_samples;
        return range;
    };
    // Each stage follows the one before it for its range, and a serial stage its own last run.
    char spawned = 0, done = 0, input = 0, output = 0;
    wend_fork_join::release(&spawned);
    tbb::parallel_pipeline(
        tokens,
        tbb::make_filter<void, VCD_RANGE*>(tbb::filter_mode::serial_in_order,
                                           [&](tbb::flow_control& control) -> VCD_RANGE* {
                                               wend_fork_join::acquire(&spawned);
                                               wend_fork_join::acquire(&input);
                                               VCD_RANGE* range = next_range(control);
                                               wend_fork_join::release(&input);
                                               if (range != nullptr)
                                                   wend_fork_join::release(range);
                                               return range;
                                           }) &
            tbb::make_filter<VCD_RANGE*, VCD_RANGE*>(tbb::filter_mode::parallel,
                                                     [&](VCD_RANGE* range) {
                                                         wend_fork_join::acquire(range);
                                                         format(*range, nullptr);
                                                         wend_fork_join::release(range);
                                                         return range;
                                                     }) &
            tbb::make_filter<VCD_RANGE*, void>(tbb::filter_mode::serial_in_order, [&](VCD_RANGE* range) {
                wend_fork_join::acquire(range);
                wend_fork_join::acquire(&output);
                out.pass(reinterpret_cast<const char*>(range->text.get()), range->used);
                if (!out.ok())
                    write_failed.store(true);
                wend_fork_join::release(&output);
                {
                    std::lock_guard<std::mutex> lock(free_mutex);
                    free_ranges.push_back(range);
                }
                wend_fork_join::release(&done);
            }));
    wend_fork_join::acquire(&done);
    wend_fork_join::acquire(&input);
    if (out_of_memory)
        out.fail();
}
