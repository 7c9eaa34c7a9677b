#include "hest_data_log_exporter.h"

#include "wend_data_log.h"
#include "wend_data_signal_set.h"

#include "fio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Text goes out through one fixed buffer; the first failed write is kept.
class HEST_DATA_LOG_EXPORTER::WRITER
{
public:
    explicit WRITER(std::FILE* file) : m_file(file), m_buffer(new char[BUFFER_BYTES]) {}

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
    // Room for at least bytes more without a flush in between.
    char* reserve(size_t bytes)
    {
        if (BUFFER_BYTES - m_used < bytes)
            flush();
        return m_buffer.get() + m_used;
    }
    void commit(size_t bytes) { m_used += bytes; }
    void flush()
    {
        if (m_used > 0 && m_ok && std::fwrite(m_buffer.get(), 1, m_used, m_file) != m_used)
            m_ok = false;
        m_used = 0;
    }
    bool ok() const { return m_ok; }

private:
    std::FILE* m_file;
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

// A name as a VCD identifier part: no blanks or controls.
std::string vcd_word(const std::string& text)
{
    std::string word = text;
    for (char& c : word)
        if (static_cast<unsigned char>(c) <= ' ' || c == 127)
            c = '_';
    return word.empty() ? std::string("_") : word;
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

} // namespace

HEST_DATA_LOG_EXPORTER::HEST_DATA_LOG_EXPORTER() = default;
HEST_DATA_LOG_EXPORTER::~HEST_DATA_LOG_EXPORTER() = default;

bool HEST_DATA_LOG_EXPORTER::create_vector_database(WEND_DATA_LOG* log, HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type,
                                                    int64_t clock_interval_ps)
{
    m_log = nullptr;
    m_names.clear();
    m_connected.clear();
    if (log == nullptr || !log->is_data_available(true) || log->get_data_sample_depth() <= 0)
        return false;
    if (type != HEST_OUTPUT_TABLE && type != HEST_OUTPUT_CSV && type != HEST_OUTPUT_VCD)
        return false;
    const WEND_DATA_SIGNAL_SET* set = log->get_signal_set();
    if (set == nullptr || set->get_data_wire_width() <= 0)
        return false;
    const int width = set->get_data_wire_width();
    for (int w = 0; w < width; ++w) {
        m_names.push_back(set->get_data_wire_at(w)->name);
        // A wire the log holds no signal for is as good as unconnected.
        m_connected.push_back(w < log->get_data_width() && log->get_connection_status(w) ? 1 : 0);
    }
    m_log = log;
    m_type = type;
    m_interval = clock_interval_ps > 0 ? clock_interval_ps : 1;
    m_samples = log->get_data_sample_depth();
    return true;
}

bool HEST_DATA_LOG_EXPORTER::export_file(const char* file_name)
{
    if (m_log == nullptr || file_name == nullptr || *file_name == '\0')
        return false;
    // A pipe or device given as the target is refused before anything is written.
    std::string reason;
    const int fd = fio_open_write_target(file_name, &reason);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool ok;
    {
        WRITER out(file);
        if (m_type == HEST_OUTPUT_VCD)
            write_vcd(out);
        else
            write_rows(out, m_type == HEST_OUTPUT_CSV ? ',' : ' ', m_type == HEST_OUTPUT_TABLE);
        out.flush();
        ok = out.ok();
    }
    if (std::fclose(file) != 0)
        ok = false;
    // A partial output is taken away, but never a device or other special file.
    struct stat info{};
    if (!ok && ::stat(file_name, &info) == 0 && S_ISREG(info.st_mode))
        std::remove(file_name);
    return ok;
}

void HEST_DATA_LOG_EXPORTER::write_rows(WRITER& out, char separator, bool aligned) const
{
    const size_t columns = m_names.size();
    // Column widths of the aligned table: the header or the widest value.
    std::vector<size_t> widths(columns + 1, 0);
    if (aligned) {
        widths[0] = std::max<size_t>(6, std::to_string(m_samples - 1).size());
        for (size_t c = 0; c < columns; ++c)
            widths[c + 1] = m_names[c].size();
    }
    auto cell = [&](const std::string& text, size_t column, bool last) {
        out.write(aligned ? text : csv_field(text));
        if (last)
            return;
        if (aligned)
            out.spaces(widths[column] - std::min(widths[column], text.size()));
        out.put(separator);
    };
    cell("sample", 0, columns == 0);
    for (size_t c = 0; c < columns; ++c)
        cell(m_names[c], c + 1, c + 1 == columns);
    out.put('\n');

    // Samples in blocks, each column's bits read at once.
    const int block = 1024;
    std::vector<char> bits(columns * block), valid(block);
    for (int first = 0; first < m_samples; first += block) {
        const int count = std::min(block, m_samples - first);
        m_log->read_validity(first, count, valid.data());
        for (size_t c = 0; c < columns; ++c)
            if (m_connected[c])
                m_log->read_bits(static_cast<int>(c), first, count, bits.data() + c * block);
        for (int i = 0; i < count; ++i) {
            const std::string label = std::to_string(first + i);
            out.write(label);
            for (size_t c = 0; c < columns; ++c) {
                if (aligned)
                    out.spaces(widths[c] - std::min(widths[c], c == 0 ? label.size() : size_t(1)));
                out.put(separator);
                out.put(!m_connected[c] || !valid[static_cast<size_t>(i)] ? 'x' : bits[c * block + i] ? '1' : '0');
            }
            out.put('\n');
        }
    }
}

void HEST_DATA_LOG_EXPORTER::write_vcd(WRITER& out) const
{
    const size_t columns = m_names.size();
    std::vector<std::string> codes(columns);
    for (size_t c = 0; c < columns; ++c)
        codes[c] = vcd_code(c);

    // Header: the "|" levels of the names as nested scopes under one for the signal set.
    const WEND_DATA_SIGNAL_SET* set = m_log->get_signal_set();
    SCOPE root;
    root.name = vcd_word(set != nullptr && *set->get_name() != '\0' ? set->get_name() : "log");
    std::vector<std::string> leaves(columns);
    for (size_t c = 0; c < columns; ++c) {
        SCOPE* scope = &root;
        const std::string& name = m_names[c];
        size_t start = 0, bar;
        while ((bar = name.find('|', start)) != std::string::npos) {
            scope = scope->child(vcd_word(name.substr(start, bar - start)));
            start = bar + 1;
        }
        leaves[c] = vcd_word(name.substr(start));
        scope->vars.push_back(c);
    }
    out.write("$timescale 1 ps $end\n");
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
        return m_log->get_bit(static_cast<int>(c), sample) ? '1' : '0';
    };
    auto change = [&](char v, size_t c) {
        const std::string& code = codes[c];
        char* at = out.reserve(code.size() + 2);
        at[0] = v;
        std::memcpy(at + 1, code.data(), code.size());
        at[code.size() + 1] = '\n';
        out.commit(code.size() + 2);
    };
    out.write("#0\n$dumpvars\n");
    for (size_t c = 0; c < columns; ++c)
        change(value(c, 0), c);
    out.write("$end\n");

    // Changes 64 samples at a time: per column a word of the samples whose value differs
    // from the one before, sorted into one list per sample of the block.
    const uint8_t* valid_row = m_log->validity_data();
    std::vector<std::vector<uint32_t>> at_sample(64);
    uint64_t valid_carry = word_at(valid_row, 0) & 1;
    std::vector<uint64_t> carry(columns, 0);
    for (size_t c = 0; c < columns; ++c)
        if (m_connected[c])
            carry[c] = word_at(m_log->get_row(static_cast<int>(c)), 0) & 1;
    for (int first = 0; first < m_samples; first += 64) {
        const int count = std::min(64, m_samples - first);
        uint64_t in_range = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
        if (first == 0)
            in_range &= ~uint64_t(1); // sample 0 is in the dump of #0
        const uint64_t v = word_at(valid_row, first);
        const uint64_t v_before = (v << 1) | valid_carry;
        valid_carry = v >> 63;
        const uint64_t validity_changed = (v ^ v_before) & in_range;
        for (size_t c = 0; c < columns; ++c) {
            if (!m_connected[c])
                continue;
            const uint64_t b = word_at(m_log->get_row(static_cast<int>(c)), first);
            const uint64_t b_before = (b << 1) | carry[c];
            carry[c] = b >> 63;
            uint64_t changed = (((b ^ b_before) & v & v_before) | validity_changed) & in_range;
            while (changed != 0) {
                const int i = __builtin_ctzll(changed);
                changed &= changed - 1;
                const uint32_t level = !((v >> i) & 1) ? 2u : static_cast<uint32_t>((b >> i) & 1);
                at_sample[static_cast<size_t>(i)].push_back(static_cast<uint32_t>(c) << 2 | level);
            }
        }
        for (int i = 0; i < count; ++i) {
            std::vector<uint32_t>& list = at_sample[static_cast<size_t>(i)];
            if (list.empty())
                continue;
            out.put('#');
            out.number(static_cast<int64_t>(first + i) * m_interval);
            out.put('\n');
            for (uint32_t entry : list)
                change("01x"[entry & 3], entry >> 2);
            list.clear();
        }
    }
    // The end of the last sample.
    out.put('#');
    out.number(static_cast<int64_t>(m_samples) * m_interval);
    out.put('\n');
}
