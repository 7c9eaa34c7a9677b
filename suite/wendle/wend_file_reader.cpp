#include "wend_file_reader.h"
#include "wend_data_node_list.h"

#include "wend_data_node_types.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_trigger_level_type.h"
#include "wend_file_chunk.h"
#include "wend_file_entry_lines.h"
#include "wend_file_format.h"
#include "wend_huge_pages.h"

#include "fio.h"
#include "fio_quote.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>

#include <zlib.h>

namespace fmt = wend_file_format;

namespace {

// Where the binary chunks after the XML are read from.
class CHUNK_SOURCE
{
public:
    virtual ~CHUNK_SOURCE() = default;
    virtual int64_t size() const = 0;
    // Exactly size bytes at offset into out; the range was checked against size(). Reads of
    // ranges that do not overlap may run at once on several threads.
    virtual bool read(int64_t offset, void* out, int64_t size) = 0;
    // The bytes of a checked range as text; empty when they cannot be read. A source in memory
    // lends its own bytes, which stay while the source does.
    virtual QByteArray text(int64_t offset, int64_t size)
    {
        QByteArray bytes(static_cast<int>(size), Qt::Uninitialized);
        return read(offset, bytes.data(), size) ? bytes : QByteArray();
    }
    virtual bool in_memory() const { return false; }
};

class FILE_SOURCE : public CHUNK_SOURCE
{
public:
    explicit FILE_SOURCE(QFile& file) : m_file(file) {}
    int64_t size() const override { return m_file.size(); }
    // A large text (the text part whole) is read into huge pages, which it lends as a source
    // in memory does.
    QByteArray text(int64_t offset, int64_t size) override
    {
        if (size < static_cast<int64_t>(wend_huge_pages::PAGE))
            return CHUNK_SOURCE::text(offset, size);
        WEND_DATA_LOG::BLOCK block = WEND_DATA_LOG::allocate_block(static_cast<size_t>(size));
        if (!block || !read(offset, block.get(), size))
            return QByteArray();
        m_texts.push_back(std::move(block));
        return QByteArray::fromRawData(reinterpret_cast<const char*>(m_texts.back().get()), static_cast<int>(size));
    }
    bool read(int64_t offset, void* out, int64_t size) override
    {
        // Positioned reads of the descriptor: no shared file position, no buffer of QFile's.
        auto* bytes = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = ::pread(m_file.handle(), bytes, static_cast<size_t>(size), offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            offset += n;
            size -= n;
        }
        return true;
    }

private:
    QFile& m_file;
    std::vector<WEND_DATA_LOG::BLOCK> m_texts;
};

class MEMORY_SOURCE : public CHUNK_SOURCE
{
public:
    MEMORY_SOURCE(const char* data, size_t size) : m_data(data), m_size(static_cast<int64_t>(size)) {}
    int64_t size() const override { return m_size; }
    bool read(int64_t offset, void* out, int64_t size) override
    {
        std::memcpy(out, m_data + offset, static_cast<size_t>(size));
        return true;
    }
    QByteArray text(int64_t offset, int64_t size) override
    {
        return QByteArray::fromRawData(m_data + offset, static_cast<int>(size));
    }
    bool in_memory() const override { return true; }

private:
    const char* m_data;
    int64_t m_size;
};

// The binary part with the line ends of a whole-file conversion to CRLF put back.
class RESTORED_SOURCE : public MEMORY_SOURCE
{
public:
    explicit RESTORED_SOURCE(std::vector<char> bytes)
        : MEMORY_SOURCE(bytes.data(), bytes.size()), m_bytes(std::move(bytes))
    {
    }

private:
    std::vector<char> m_bytes;
};

// How the text part's characters are stored, told by its first bytes as XML tells them: 8-bit
// (UTF-8 or the encoding its declaration names), UTF-16 or UTF-32.
struct TEXT_FORM
{
    int unit = 1; // bytes of a code unit
    bool big_endian = false;
    int bom = 0; // bytes of a byte-order mark before the first unit (wide forms)
    const char* name = "UTF-8";
};

TEXT_FORM text_form(const QByteArray& first)
{
    // Absent bytes read as 0x100, which no byte is.
    auto at = [&first](int i) { return i < first.size() ? static_cast<unsigned char>(first[i]) : 0x100u; };
    auto starts = [&at](std::initializer_list<unsigned> bytes) {
        int i = 0;
        for (const unsigned b : bytes)
            if (at(i++) != b)
                return false;
        return true;
    };
    if (starts({0xFF, 0xFE, 0, 0}) || starts({0x3C, 0, 0, 0}))
        return {4, false, at(0) == 0xFF ? 4 : 0, "UTF-32LE"};
    if (starts({0, 0, 0xFE, 0xFF}) || starts({0, 0, 0, 0x3C}))
        return {4, true, at(3) == 0xFF ? 4 : 0, "UTF-32BE"};
    if (starts({0xFF, 0xFE}) || starts({0x3C, 0}))
        return {2, false, at(0) == 0xFF ? 2 : 0, "UTF-16LE"};
    if (starts({0xFE, 0xFF}) || starts({0, 0x3C}))
        return {2, true, at(0) == 0xFE ? 2 : 0, "UTF-16BE"};
    return {};
}

// An ASCII text as the form stores it.
QByteArray encoded(const char* ascii, const TEXT_FORM& form)
{
    QByteArray out;
    for (const char* c = ascii; *c != '\0'; ++c)
        for (int b = 0; b < form.unit; ++b)
            out += (form.big_endian ? b == form.unit - 1 : b == 0) ? *c : '\0';
    return out;
}

uint32_t unit_at(const char* p, const TEXT_FORM& form)
{
    uint32_t value = 0;
    for (int b = 0; b < form.unit; ++b) {
        const uint32_t byte = static_cast<unsigned char>(p[form.big_endian ? b : form.unit - 1 - b]);
        value = value << 8 | byte;
    }
    return value;
}

// First whole-unit occurrence of needle in bytes from from on; base is where bytes begin in the
// file, as alignment counts from the byte-order mark. -1 when absent.
int find_unit(const QByteArray& bytes, const QByteArray& needle, int from, int64_t base, const TEXT_FORM& form)
{
    for (int at = bytes.indexOf(needle, from); at >= 0; at = bytes.indexOf(needle, at + 1))
        if ((base + at - form.bom) % form.unit == 0)
            return at;
    return -1;
}

// Where the text part ends in a source, found without holding more of it than that part.
struct TEXT_PART
{
    TEXT_FORM form;
    int64_t length = -1; // through the root's first closing tag; -1 when absent
    int64_t zero = -1;   // the first zero unit, which no text goes past; -1 when absent
    bool readable = true;
    bool too_large = false;
};

TEXT_PART find_text_part(CHUNK_SOURCE& source, int64_t max_bytes)
{
    TEXT_PART part;
    const int64_t size = source.size();
    part.form = text_form(source.text(0, std::min<int64_t>(size, 4)));
    const QByteArray end_tag = encoded(wend_file_format::ROOT_END, part.form);
    const QByteArray zero(part.form.unit, '\0');
    QByteArray window;
    // Small blocks first: the XML part is mostly short, and every block is fresh memory.
    int64_t block_size = source.in_memory() ? size : 64 << 10, at = 0;
    while (at < size) {
        const QByteArray block = source.text(at, std::min(block_size, size - at));
        if (block.isEmpty()) {
            part.readable = false;
            break;
        }
        block_size = std::min<int64_t>(block_size * 2, 1 << 20);
        // The end of the last block stays for a tag that spans two.
        const int kept = std::min(window.size(), end_tag.size() - 1);
        window = kept > 0 ? window.right(kept) + block : block;
        const int64_t base = at - kept;
        const int tag = find_unit(window, end_tag, 0, base, part.form);
        const int nul = find_unit(window, zero, 0, base, part.form);
        if (tag >= 0 && (nul < 0 || nul > tag)) {
            part.length = base + tag + end_tag.size();
            break;
        }
        if (nul >= 0) {
            part.zero = base + nul;
            break;
        }
        at += block.size();
        if (at > max_bytes) {
            part.too_large = true;
            break;
        }
    }
    return part;
}

// The text part as the parser takes it: bytes in the encoding they declare, or characters
// decoded here from a wide form (whose declaration then no longer decides).
struct TEXT
{
    QByteArray bytes;
    QString chars;
    bool decoded = false;
};

void feed(QXmlStreamReader& r, const TEXT& text)
{
    if (text.decoded)
        r.addData(text.chars);
    else
        r.addData(text.bytes);
}

// The encoding the XML declaration at the start of text names; empty when none.
QString declared_encoding(const QString& start)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\x{FEFF}?<\\?xml\\s[^?]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    return declaration.match(start).captured(1);
}

// Why text of this form, which declares that encoding, cannot be read; empty when it can.
std::string encoding_refusal(const TEXT_FORM& form, const QString& declared)
{
    const std::string name = declared.toStdString();
    if (form.unit == 4)
        return std::string("the text part is written in ") + form.name + ", which is not read; save it as UTF-8";
    const bool wide = declared.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive) ||
                      declared.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive) ||
                      declared.startsWith(QLatin1String("UCS"), Qt::CaseInsensitive);
    if (form.unit == 1)
        return wide ? "the text part declares the encoding " + fio_quoted_value(name) + " but is not written in it"
                    : std::string();
    const QString order = QLatin1String(form.big_endian ? "BE" : "LE");
    if (!declared.isEmpty() && declared.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) != 0 &&
        declared.compare(QLatin1String("UTF-16") + order, Qt::CaseInsensitive) != 0)
        return std::string("the text part is written in ") + form.name + " but declares the encoding " +
               fio_quoted_value(name);
    return std::string();
}

// Length of the leading bytes that text can hold (valid characters, no control characters
// but tab and line ends): a file without its end tag is read as text up to there, not into
// its chunks.
int text_length(const QByteArray& bytes, const TEXT_FORM& form)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    auto control = [](uint32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    if (form.unit == 2) {
        int i = form.bom;
        while (i + 2 <= size) {
            const uint32_t c = unit_at(bytes.constData() + i, form);
            const bool pair = QChar::isHighSurrogate(c) && i + 4 <= size &&
                              QChar::isLowSurrogate(unit_at(bytes.constData() + i + 2, form));
            if (control(c) || (QChar::isSurrogate(c) && !pair))
                break;
            i += pair ? 4 : 2;
        }
        return i;
    }
    int i = 0;
    while (i < size) {
        const unsigned char c = b[i];
        int more = 0;
        unsigned char low = 0x80, high = 0xBF; // of the byte after the lead byte
        if (c < 0x80) {
            if (control(c))
                break;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            break;
        }
        if (i + more >= size && more > 0)
            break;
        bool valid = true;
        for (int k = 1; k <= more && valid; ++k)
            valid = k == 1 ? b[i + 1] >= low && b[i + 1] <= high : b[i + k] >= 0x80 && b[i + k] <= 0xBF;
        if (!valid)
            break;
        i += 1 + more;
    }
    return i;
}

// The text of bytes in form (the whole of them, from the start of the file); false with why.
bool decode(const QByteArray& bytes, const TEXT_FORM& form, TEXT* text, std::string* why)
{
    if (form.unit == 1) {
        text->bytes = bytes;
        *why = encoding_refusal(form, declared_encoding(QString::fromUtf8(bytes.left(200))));
        return why->empty();
    }
    if (form.unit == 2) {
        // Checked here: a character that is not whole would otherwise be read as another.
        if (text_length(bytes, form) != bytes.size()) {
            *why = std::string("the text part is not valid ") + form.name + " text at byte " +
                   std::to_string(text_length(bytes, form));
            return false;
        }
        const int count = (bytes.size() - form.bom) / 2;
        text->chars.resize(count);
        for (int i = 0; i < count; ++i)
            text->chars[i] = QChar(static_cast<ushort>(unit_at(bytes.constData() + form.bom + 2 * i, form)));
        text->decoded = true;
    }
    *why = encoding_refusal(form, form.unit == 2 ? declared_encoding(text->chars.left(200)) : QString());
    return why->empty();
}

// The writer's line feeds before the first chunk, as many as a conversion of line ends can make
// of them, and line-end bytes the chunk itself may begin with: the first chunk is looked for
// no further than this past the text part.
constexpr int64_t RUN_ROOM = 4 * wend_file_chunk::ALIGNMENT;

// Checksum of size bytes of source from offset, read a block at a time; false when unreadable.
bool checksum_of(CHUNK_SOURCE& source, int64_t offset, int64_t size, uint32_t* crc)
{
    std::vector<char> block(static_cast<size_t>(std::min<int64_t>(size, 1 << 20)));
    *crc = static_cast<uint32_t>(crc32(0, Z_NULL, 0));
    for (int64_t done = 0; done < size;) {
        const int64_t n = std::min<int64_t>(size - done, static_cast<int64_t>(block.size()));
        if (!source.read(offset + done, block.data(), n))
            return false;
        *crc = wend_file_chunk::checksum(*crc, block.data(), static_cast<size_t>(n));
        done += n;
    }
    return true;
}

// The first of the starts from..to of a chunk of size bytes in source whose bytes have the
// checksum crc, in one read of those bytes: each next start's checksum follows from the one
// before (the byte that leaves, shifted past the chunk, and the byte that joins). -1 when none;
// *several when more than one start matches. false when the source cannot be read.
bool first_match(CHUNK_SOURCE& source, int64_t from, int64_t to, int64_t size, uint32_t crc, int64_t* found,
                 bool* several)
{
    *found = -1;
    *several = false;
    const int64_t count = to - from + 1;
    std::vector<unsigned char> leaving(static_cast<size_t>(count)), joining(static_cast<size_t>(count));
    uint32_t sum = 0;
    if (!source.read(from, leaving.data(), count) || !source.read(from + size, joining.data(), count - 1) ||
        !checksum_of(source, from, size, &sum))
        return false;
    const uLong shift = crc32_combine_gen(static_cast<z_off_t>(size));
    for (int64_t i = 0;; ++i) {
        if (sum == crc) {
            if (*found >= 0) {
                *several = true;
                break;
            }
            *found = from + i;
        }
        if (i + 1 == count)
            break;
        const uLong gone = crc32(0, &leaving[static_cast<size_t>(i)], 1);
        sum = static_cast<uint32_t>(crc32(sum, &joining[static_cast<size_t>(i)], 1) ^
                                    crc32_combine_op(gone, 0, shift));
    }
    return true;
}

// The binary part of a whole-file conversion of LF to CRLF with each CR before an LF taken
// out; false when the bytes hold an LF without its CR (no such conversion) or none with it.
bool restore_line_feeds(CHUNK_SOURCE& source, int64_t from, std::vector<char>* out)
{
    const int64_t size = source.size() - from;
    std::vector<char> block(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(size, 1), 1 << 20)));
    out->clear();
    out->reserve(static_cast<size_t>(size));
    bool pairs = false;
    for (int64_t done = 0; done < size;) {
        const int64_t n = std::min<int64_t>(size - done, static_cast<int64_t>(block.size()));
        if (!source.read(from + done, block.data(), n))
            return false;
        // Each LF takes the place of the CR before it.
        const char* at = block.data();
        const char* const end = at + n;
        while (at < end) {
            const auto* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            out->insert(out->end(), at, lf != nullptr ? lf : end);
            if (lf == nullptr)
                break;
            if (out->empty() || out->back() != '\r')
                return false;
            out->back() = '\n';
            pairs = true;
            at = lf + 1;
        }
        done += n;
    }
    return pairs;
}

class PARSER
{
public:
    explicit PARSER(QIODevice* device) : r(device) {}
    // unended: text is what a file without its end tag holds as text.
    explicit PARSER(const TEXT& text, bool unended = false) : m_unended(unended) { feed(r, text); }
    // The text part of a file, text_bytes long there, whose chunks source holds after it.
    PARSER(const TEXT& text, int64_t text_bytes, CHUNK_SOURCE* source) : m_source(source)
    {
        // The plain tables' entries are taken out of the text first: the XML reader costs
        // about a microsecond an element, seconds for a table of a million entries.
        TEXT rest;
        const QString declared = text.decoded ? QString() : declared_encoding(QString::fromUtf8(text.bytes.left(200)));
        const bool utf8 = !text.decoded && (declared.isEmpty() ||
                                            declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0);
        if (utf8) {
            wend_file_entry_lines::READ_AHEAD ahead = wend_file_entry_lines::read_ahead(text.bytes);
            rest.bytes = std::move(ahead.text);
            m_ahead = std::move(ahead.tables);
        }
        const TEXT& read = utf8 ? rest : text;
        feed(r, read);
        scan_chunks(read);
        if (m_end >= 0)
            place_binary_part(source, text_bytes);
    }

    std::unique_ptr<WEND_DATA_SESSION> parse(std::string* error)
    {
        auto session = std::make_unique<WEND_DATA_SESSION>();
        if (!document(*session)) {
            if (error)
                *error = m_error;
            return nullptr;
        }
        return session;
    }

private:
    // ---- errors

    bool fail(const std::string& message) { return fail_at(r.lineNumber(), r.columnNumber(), message); }

    // Every refusal names the part of the file it could not read.
    bool fail_at(qint64 line, qint64 column, const std::string& message)
    {
        if (m_error.empty())
            m_error = "the text part, line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                      message;
        return false;
    }

    // A chunk's refusal, with the line of the element that states it.
    bool fail_binary(const std::string& message)
    {
        if (m_error.empty())
            m_error = "the binary part: " + message + " (" + element() + " on line " + std::to_string(r.lineNumber()) +
                      ")";
        return false;
    }

    static std::string xml_error(const QXmlStreamReader& reader)
    {
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return "the file ends early (truncated)";
        return "not a well-formed XML file: " + reader.errorString().toStdString();
    }

    bool fail_xml() { return fail(xml_error(r)); }

    // Names and values from the file are quoted by the one rule: a line stays short.
    std::string element() const { return "<" + fio_quoted_start(r.name().toString().toStdString(), "") + ">"; }

    // ---- attributes

    bool get_int(const QXmlStreamAttributes& attrs, const char* name, int& out, int min, int max,
                 bool required = false)
    {
        const QLatin1String key(name);
        if (!attrs.hasAttribute(key))
            return required ? fail(element() + " lacks the attribute \"" + name + "\"") : true;
        bool ok = false;
        const int value = attrs.value(key).toInt(&ok);
        if (!ok)
            return fail("bad number " + fio_quoted_value(attrs.value(key).toString().toStdString()) +
                        " in attribute \"" +
                        name + "\" of " + element());
        if (value < min || value > max)
            return fail("value " + std::to_string(value) + " of attribute \"" + name + "\" of " + element() +
                        " is out of range");
        out = value;
        return true;
    }

    bool get_int64(const QXmlStreamAttributes& attrs, const char* name, int64_t& out, int64_t min, int64_t max)
    {
        if (!attrs.hasAttribute(name))
            return fail(element() + " lacks the attribute \"" + name + "\"");
        bool ok = false;
        const qlonglong value = attrs.value(name).toLongLong(&ok);
        if (!ok || value < min || value > max)
            return fail("bad number " + fio_quoted_value(attrs.value(name).toString().toStdString()) +
                        " in attribute \"" + name +
                        "\" of " + element());
        out = value;
        return true;
    }

    bool get_flag(const QXmlStreamAttributes& attrs, const char* name, bool& out)
    {
        int value = out ? 1 : 0;
        if (!get_int(attrs, name, value, 0, 1))
            return false;
        out = value != 0;
        return true;
    }

    bool get_text(const QXmlStreamAttributes& attrs, const char* name, std::string& out, bool* present = nullptr,
                  bool required = false)
    {
        if (present)
            *present = true;
        const QLatin1String key(name);
        if (attrs.hasAttribute(key)) {
            const QByteArray utf8 = attrs.value(key).toUtf8();
            out.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
            return true;
        }
        const QString encoded = QString(name) + fmt::BASE64_SUFFIX;
        if (attrs.hasAttribute(encoded)) {
            const auto decoded = QByteArray::fromBase64Encoding(attrs.value(encoded).toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail("bad base64 text in attribute \"" + encoded.toStdString() + "\" of " + element());
            out = decoded.decoded.toStdString();
            return true;
        }
        if (present)
            *present = false;
        return required ? fail(element() + " lacks the attribute \"" + name + "\"") : true;
    }

    // ---- structure

    // Runs handler on each child element of the current element; the handler reads up to the
    // child's end. Unknown children are skipped by the handler through skip().
    template <class HANDLER>
    bool children(HANDLER handler)
    {
        for (;;) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!handler())
                    return false;
                break;
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Invalid:
                return fail_xml();
            case QXmlStreamReader::EndDocument:
                return fail("the file ends early (truncated)");
            default:
                break;
            }
        }
    }

    bool skip()
    {
        r.skipCurrentElement();
        return r.hasError() ? fail_xml() : true;
    }

    // ---- acquisition settings, attributes of the signal set and the trigger

    bool signal_set_acquisition(const QXmlStreamAttributes& attrs, WEND_DATA_SIGNAL_SET& set)
    {
        WEND_DATA_SIGNAL_SET_ACQUISITION& a = set.get_acquisition();
        return get_text(attrs, "clock", a.clock) && get_flag(attrs, "clock_post_fitting", a.clock_post_fitting) &&
               get_flag(attrs, "clock_invalid", a.clock_invalid) &&
               get_int(attrs, "pipeline", a.pipeline_level, 0, INT_MAX) &&
               get_int(attrs, "data_allocated", a.data_nodes_allocated, 0, INT_MAX) &&
               get_int(attrs, "trigger_allocated", a.trigger_nodes_allocated, 0, INT_MAX) &&
               get_int(attrs, "storage_qualifier_allocated", a.storage_qualifier_nodes_allocated, 0, INT_MAX);
    }

    bool trigger_acquisition(const QXmlStreamAttributes& attrs, WEND_DATA_TRIGGER& trig)
    {
        WEND_DATA_TRIGGER_ACQUISITION& a = trig.get_acquisition();
        return get_flag(attrs, "segmented", a.segmented) &&
               get_text(attrs, "storage_qualifier_port", a.storage_qualifier_input_port) &&
               get_flag(attrs, "storage_qualifier_port_post_fitting", a.storage_qualifier_input_port_post_fitting) &&
               get_flag(attrs, "storage_qualifier_port_invalid", a.storage_qualifier_input_port_invalid) &&
               get_flag(attrs, "storage_qualifier_disabled", a.storage_qualifier_disabled) &&
               get_flag(attrs, "state_based_flow", a.state_based_flow) &&
               get_int(attrs, "trigger_position", a.trigger_position, WEND_TRIGGER_POSITION_PRE,
                       WEND_TRIGGER_POSITION_CONTINUOUS);
    }

    bool document(WEND_DATA_SESSION& session)
    {
        for (;;) {
            switch (r.readNext()) {
            case QXmlStreamReader::DTD:
                return fail("document type declarations are not allowed");
            case QXmlStreamReader::Invalid:
                return fail_xml();
            case QXmlStreamReader::EndDocument:
                return fail("the file holds no session");
            case QXmlStreamReader::StartElement:
                if (r.name() != QLatin1String(fmt::ROOT))
                    return fail("not a Lumascope file: the root element is " + element());
                if (!root(session))
                    return false;
                // Nothing but comments and white space may follow the session.
                while (!r.atEnd()) {
                    if (r.readNext() == QXmlStreamReader::Invalid)
                        return fail_xml();
                }
                return true;
            default:
                break;
            }
        }
    }

    bool root(WEND_DATA_SESSION& session)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        int format = 0;
        bool logging = session.is_gui_logging_enabled();
        bool stripped = session.is_stripped_version();
        std::string original;
        if (!get_int(attrs, "format", format, 1, INT_MAX, true))
            return false;
        // What a newer program wrote may not be understood here, and saving it back would lose it.
        if (format > fmt::FORMAT_VERSION)
            return fail("the file has format " + std::to_string(format) +
                        " of a newer program; this one reads up to format " + std::to_string(fmt::FORMAT_VERSION));
        bool gen2 = session.is_tx_gen2();
        std::string hardware, device, glm_file;
        if (!get_flag(attrs, "gui_logging", logging) || !get_flag(attrs, "stripped", stripped) ||
            !get_text(attrs, "original_name", original) || !get_flag(attrs, "tx_gen2", gen2) ||
            !get_text(attrs, "jtag_hardware", hardware) || !get_text(attrs, "jtag_device", device) ||
            !get_text(attrs, "glm_file_name", glm_file))
            return false;
        session.set_tx_gen2(gen2);
        session.set_jtag_chain_name(hardware.c_str());
        session.set_jtag_device_name(device.c_str());
        session.set_glm_file_name(glm_file.c_str());
        m_format = format;
        if (m_unended)
            return unended_text_part();
        session.set_gui_logging(logging);
        session.set_stripped_version(stripped, original.c_str());
        const bool read = children([&] {
            if (r.name() == QLatin1String(fmt::GLOBAL))
                return keyed(session.get_global_data());
            if (r.name() == QLatin1String(fmt::MNEMONICS))
                return mnemonics(*session.get_mnemonics());
            if (r.name() == QLatin1String(fmt::INSTANCE))
                return instance(session);
            if (r.name() == QLatin1String(fmt::EMBEDDED_GLM))
                return embedded_glm(session);
            return skip();
        });
        if (!read)
            return false;
        // Two instances on one node would capture each other's data.
        if (!session.give_shared_nodes_their_own()) {
            const WEND_DATA_SESSION::HUB_LOAD fullest = session.fullest_hub();
            return fail("the session holds " + std::to_string(fullest.instances) + " instances on hub " +
                        std::to_string(fullest.hub) + ", more than the " +
                        std::to_string(WEND_DATA_SESSION::NODE_COUNT) + " nodes an analyzer hub has");
        }
        return true;
    }

    // A file of chunks without its end tag: a stop inside an element is a cut, one between the
    // session's elements (at the binary part or the file's end) is where the end tag is missing.
    bool unended_text_part()
    {
        qint64 line = r.lineNumber(), column = r.columnNumber();
        for (int depth = 0;;) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                if (depth-- == 0)
                    return fail(std::string("the end tag of the session is not written as ") + fmt::ROOT_END);
                if (depth == 0) {
                    line = r.lineNumber();
                    column = r.columnNumber();
                }
                break;
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                if (depth > 0)
                    return fail_xml();
                return fail_at(line, column,
                               std::string("the end tag ") + fmt::ROOT_END + " is missing where the text part ends");
            default:
                break;
            }
        }
    }

    // ---- the binary part

    // The writer puts chunks at aligned offsets after a text part that is never empty.
    static bool may_hold_chunk(int64_t offset)
    {
        return offset >= wend_file_chunk::ALIGNMENT && offset % wend_file_chunk::ALIGNMENT == 0;
    }

    // The stated span of the binary part (its first chunk's offset, its last chunk's end), read
    // ahead of the session; and where the text part is not well-formed, as no chunk can be
    // placed by text that is not read whole.
    void scan_chunks(const TEXT& text)
    {
        QXmlStreamReader scan;
        feed(scan, text);
        while (!scan.atEnd()) {
            const QXmlStreamReader::TokenType token = scan.readNext();
            if (token == QXmlStreamReader::DTD)
                break;
            if (token == QXmlStreamReader::Invalid) {
                m_text_error = xml_error(scan);
                m_text_error_line = scan.lineNumber();
                m_text_error_column = scan.columnNumber();
                break;
            }
            if (token != QXmlStreamReader::StartElement ||
                (scan.name() != QLatin1String(fmt::LOG) && scan.name() != QLatin1String(fmt::EMBEDDED_GLM)))
                continue;
            bool offset_ok = false, size_ok = false;
            const qlonglong offset = scan.attributes().value(QLatin1String("chunk_offset")).toLongLong(&offset_ok);
            const qlonglong size = scan.attributes().value(QLatin1String("chunk_size")).toLongLong(&size_ok);
            if (offset_ok && size_ok && may_hold_chunk(offset) && size >= 0 && offset <= INT64_MAX - size) {
                m_first = std::min<int64_t>(m_first, offset);
                m_end = std::max<int64_t>(m_end, offset + size);
            }
        }
    }

    // The chunks lie after the text part where it now ends: a text part that changed length (a
    // byte-order mark, other line ends, a name edited) moved them from the offsets it states,
    // which count from the file's start as written. The first chunk begins after the writer's
    // line feeds, where these end unless it begins with line-end bytes itself: each start
    // among them is a candidate, the one that ends the binary part with the file first tried.
    void place_binary_part(CHUNK_SOURCE* source, int64_t text_end)
    {
        m_source = source;
        m_text_end = text_end;
        const int64_t room = std::max<int64_t>(0, std::min(RUN_ROOM, source->size() - text_end));
        std::vector<char> run(static_cast<size_t>(room));
        int64_t blank = 0;
        if (room > 0 && source->read(text_end, run.data(), room))
            while (blank < room && (run[static_cast<size_t>(blank)] == '\n' || run[static_cast<size_t>(blank)] == '\r'))
                ++blank;
        m_run_end = text_end + blank;
        const int64_t from_end = source->size() - (m_end - m_first);
        m_start = from_end >= text_end && from_end <= m_run_end ? from_end : m_run_end;
        m_placed = false;
    }

    // Where the chunk stated at offset lies if the first lies at start.
    int64_t moved(int64_t offset, int64_t start) const { return offset - m_first + start; }
    // The starts it may have: where the binary part was placed, else as the line ends allow.
    int64_t lowest_start(int64_t offset) const { return moved(offset, m_placed ? m_start : m_text_end); }
    int64_t highest_start(int64_t offset) const { return moved(offset, m_placed ? m_start : m_run_end); }

    // Before anything is made of a chunk: its offset is one a chunk may have, and the file
    // is long enough to hold it at one of its starts; false with why.
    bool check_chunk(const std::string& what, int64_t offset, int64_t size)
    {
        if (!m_text_error.empty())
            return fail_at(m_text_error_line, m_text_error_column, m_text_error);
        if (m_source == nullptr)
            return fail(what + " has no binary part to be read from");
        if (!may_hold_chunk(offset) || offset < m_first)
            return fail(what + " states a chunk offset where no chunk may be");
        if (lowest_start(offset) > m_source->size() - size)
            return fail_binary("the chunk of " + what + " lies past the end of the file (truncated)");
        return true;
    }

    // Reads the chunk stated at offset where its checksum matches: at the start the binary
    // part was placed at, else (until a chunk has placed it) at each start the line ends
    // before it allow, then so again with the line ends of a whole-file conversion to CRLF
    // put back. read(at, &sum) reads it from at in m_source into its place and sums it.
    bool read_chunk(const std::string& what, int64_t offset, int64_t size, uint32_t crc,
                    const std::function<bool(int64_t, uint32_t*)>& read)
    {
        auto read_at = [&](int64_t at, bool* matched) {
            uint32_t sum = 0;
            if (!read(at, &sum))
                return fail_binary("cannot read the chunk of " + what);
            *matched = sum == crc;
            return true;
        };
        for (;;) {
            const int64_t guess = moved(offset, m_start);
            bool matched = false;
            if (guess >= lowest_start(offset) && guess <= m_source->size() - size && !read_at(guess, &matched))
                return false;
            if (matched) {
                // An empty chunk matches anywhere and places nothing.
                m_placed = m_placed || size > 0;
                return true;
            }
            const int64_t from = lowest_start(offset), to = std::min(highest_start(offset), m_source->size() - size);
            int64_t found = -1;
            bool several = false;
            if (!m_placed && from <= to) {
                if (!first_match(*m_source, from, to, size, crc, &found, &several))
                    return fail_binary("cannot read the chunk of " + what);
                if (found >= 0 && !read_at(found, &matched))
                    return false;
                if (matched) {
                    m_start = found - offset + m_first;
                    m_placed = !several;
                    return true;
                }
            }
            if (m_restore_tried || !restore_line_ends())
                break;
        }
        // Not even after all the line ends before it: the file is shorter than it was written.
        if (highest_start(offset) > m_source->size() - size)
            return fail_binary("the chunk of " + what + " lies past the end of the file (truncated)");
        if (m_restored)
            return fail_binary("the bytes of the chunk of " + what +
                               " changed since it was written: its checksum does not match, neither as the file "
                               "holds it nor with the line ends of its conversion to CRLF put back");
        return fail_binary("the bytes of the chunk of " + what +
                           " changed since it was written: its checksum does not match");
    }

    // A conversion of the whole file's line ends to CRLF: chunks that were read stay as they are,
    // the rest are read from the binary part with each CR before an LF taken out.
    bool restore_line_ends()
    {
        m_restore_tried = true;
        std::vector<char> bytes;
        if (!restore_line_feeds(*m_source, m_text_end, &bytes))
            return false;
        m_restored = true;
        m_restored_source = std::make_unique<RESTORED_SOURCE>(std::move(bytes));
        place_binary_part(m_restored_source.get(), 0);
        return true;
    }

    // A programming file kept in the session: its bytes are checked against the file and
    // their checksum before they are kept.
    bool embedded_glm(WEND_DATA_SESSION& session)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        WEND_DATA_SESSION::EMBEDDED_GLM file;
        int64_t offset = 0, size = 0, crc = 0;
        if (!get_text(attrs, "name", file.name, nullptr, true) ||
            !get_text(attrs, "id_crc", file.id_crc, &file.has_id_crc) ||
            !get_int64(attrs, "chunk_offset", offset, 0, INT64_MAX) ||
            !get_int64(attrs, "chunk_size", size, 0, INT64_MAX) || !get_int64(attrs, "chunk_crc32", crc, 0, UINT32_MAX))
            return false;
        const std::string what = "the programming file " + fio_quoted_file(file.name);
        if (size > static_cast<int64_t>(WEND_DATA_SESSION::MAX_EMBEDDED_GLM_BYTES))
            return fail(what + " is larger than a session keeps");
        if (!check_chunk(what, offset, size))
            return false;
        file.bytes.resize(static_cast<size_t>(size));
        const bool read = read_chunk(what, offset, size, static_cast<uint32_t>(crc), [&](int64_t at, uint32_t* sum) {
            if (size > 0 && !m_source->read(at, &file.bytes[0], size))
                return false;
            *sum = wend_file_chunk::checksum(0, file.bytes.data(), file.bytes.size());
            return true;
        });
        if (!read)
            return false;
        session.get_embedded_glm_files().push_back(std::move(file));
        return skip();
    }

    bool keyed(WEND_DATA_KEYED_VALUES& values)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        std::string key;
        if (!get_text(attrs, "key", key, nullptr, true))
            return false;
        if (key.empty())
            return fail(element() + " has an empty key");
        std::vector<int> list;
        const QStringRef text = attrs.value("values");
        for (const QStringRef& item : text.split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            list.push_back(item.toInt(&ok));
            if (!ok)
                return fail("bad number " + fio_quoted_value(item.toString().toStdString()) + " in the values of " +
                            element());
        }
        values.set(key.c_str(), list.data(), static_cast<int>(list.size()));
        return skip();
    }

    bool mnemonics(WEND_DATA_MNEMONICS& tables)
    {
        return children([&] {
            if (r.name() != QLatin1String(fmt::TABLE))
                return skip();
            const QXmlStreamAttributes attrs = r.attributes();
            std::string name;
            int width = 0;
            if (!get_text(attrs, "name", name, nullptr, true) || !get_int(attrs, "width", width, 0, INT_MAX, true))
                return false;
            WEND_DATA_MNEMONICS_TABLE* table = tables.create_table(name.c_str(), width);
            if (table == nullptr)
                return fail("mnemonic table " + fio_quoted_value(name) + " is empty-named or repeated");
            return entries(*table);
        });
    }

    bool instance(WEND_DATA_SESSION& session)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        // An absent value reads as a new instance has it.
        const WEND_DATA_INSTANCE fresh;
        std::string name;
        int version = 0;
        bool enabled = fresh.is_enabled();
        int kind = fresh.get_node_info()->get_kind();
        bool incremental = fresh.is_incremental_route_available(), expanded = fresh.is_expanded();
        if (!get_text(attrs, "name", name, nullptr, true) || !get_int(attrs, "version", version, 0, INT_MAX, true) ||
            !get_flag(attrs, "enabled", enabled) || !get_int(attrs, "node_info", kind, 0, INT_MAX) ||
            !get_flag(attrs, "incremental_route", incremental) || !get_flag(attrs, "expanded", expanded))
            return false;
        int hub = 0, node_index = 0, node_type = 0, node_version = 0;
        const int max_index = static_cast<int>(WEND_DATA_NODE_INFO::MAX_NODE_INDEX);
        if (!get_int(attrs, "hub", hub, 0, 255) || !get_int(attrs, "node_index", node_index, 0, max_index) ||
            !get_int(attrs, "node_type", node_type, 0, 255) || !get_int(attrs, "node_version", node_version, 0, 31))
            return false;
        WEND_DATA_INSTANCE::COMPILE_RECORD compiled;
        if (attrs.hasAttribute(QLatin1String("compiled_pre")) || attrs.hasAttribute(QLatin1String("compiled_post"))) {
            int64_t pre = 0, post = 0;
            if (!get_int64(attrs, "compiled_pre", pre, 0, UINT32_MAX) ||
                !get_int64(attrs, "compiled_post", post, 0, UINT32_MAX))
                return false;
            compiled.present = true;
            compiled.pre_synthesis = static_cast<uint32_t>(pre);
            compiled.post_fitting = static_cast<uint32_t>(post);
        }
        WEND_DATA_INSTANCE* inst = session.create_read_instance(name.c_str());
        if (inst == nullptr || name.empty())
            return fail("instance name " + fio_quoted_value(name) + " is empty or repeated");
        inst->set_version(version);
        inst->set_enabled(enabled);
        inst->get_node_info()->set_kind(kind);
        inst->get_node_info()->set_hub(static_cast<unsigned>(hub));
        inst->get_node_info()->set_node_index(static_cast<unsigned>(node_index));
        inst->get_node_info()->set_node_type(static_cast<unsigned>(node_type));
        inst->get_node_info()->set_node_version(static_cast<unsigned>(node_version));
        inst->set_compile_record(compiled);
        inst->set_incremental_route_available(incremental);
        inst->set_expanded_status(expanded);
        m_instance = inst;
        return children([&] {
            if (r.name() == QLatin1String(fmt::POSITION))
                return keyed(inst->get_position_data());
            if (r.name() == QLatin1String(fmt::SIGNAL_SET))
                return signal_set(*inst);
            return skip();
        });
    }

    bool signal_set(WEND_DATA_INSTANCE& inst)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        const WEND_DATA_SIGNAL_SET fresh;
        std::string name;
        std::string top;
        bool has_top = false;
        int depth = fresh.get_sample_depth(), ram = fresh.get_quennel_ram_type();
        int data_nodes = fresh.get_forgemill_data_node_size(), trigger_nodes = fresh.get_forgemill_trigger_node_size();
        bool trigger_in = fresh.is_trigger_in_enabled(), trigger_out = fresh.is_trigger_out_enabled();
        bool expanded = false, active = false;
        if (!get_text(attrs, "name", name, nullptr, true) || !get_flag(attrs, "expanded", expanded) ||
            !get_flag(attrs, "active", active) || !get_int(attrs, "sample_depth", depth, 0, INT_MAX) ||
            !get_int(attrs, "ram_type", ram, 0, 3) || !get_flag(attrs, "trigger_in", trigger_in) ||
            !get_flag(attrs, "trigger_out", trigger_out) || !get_int(attrs, "data_nodes", data_nodes, 0, INT_MAX) ||
            !get_int(attrs, "trigger_nodes", trigger_nodes, 0, INT_MAX) ||
            !get_text(attrs, "top_entity", top, &has_top))
            return false;
        WEND_DATA_SIGNAL_SET* set = inst.create_signal_set(name.c_str());
        if (set == nullptr || name.empty())
            return fail("signal set name " + fio_quoted_value(name) + " is empty or repeated");
        set->set_sample_depth(depth);
        set->set_quennel_ram_type(ram);
        set->enable_trigger_in(trigger_in);
        set->enable_trigger_out(trigger_out);
        if (!signal_set_acquisition(attrs, *set))
            return false;
        set->set_forgemill_data_node_size(data_nodes);
        set->set_forgemill_trigger_node_size(trigger_nodes);
        set->set_top_entity_name(has_top ? top.c_str() : nullptr);
        set->set_expanded_status(expanded);
        if (active)
            inst.set_active_signal_set(set);
        std::vector<WEND_DATA_NODE> rows;
        return children([&] {
                   if (r.name() == QLatin1String(fmt::NODE))
                       return node(rows);
                   if (r.name() == QLatin1String(fmt::TRIGGER))
                return trigger(*set, false);
                   if (r.name() == QLatin1String(fmt::POWER_UP_TRIGGER))
                       return trigger(*set, true);
                   return skip();
               }) &&
               node_list(set->get_nodes(), std::move(rows), "signal set " + fio_quoted_value(name)) &&
               (name_log_signals(*set), true);
    }

    // One row; the list checks the tree they form at its end.
    bool node(std::vector<WEND_DATA_NODE>& rows)
    {
        if (rows.size() >= static_cast<size_t>(WEND_DATA_NODE_LIST::MAX_NODES))
            return fail("more than " + std::to_string(WEND_DATA_NODE_LIST::MAX_NODES) + " nodes in one list");
        const QXmlStreamAttributes attrs = r.attributes();
        WEND_DATA_NODE n;
        bool group = false;
        if (!get_text(attrs, "name", n.name, nullptr, true) || !get_text(attrs, "alias", n.alias, &n.has_alias) ||
            !get_text(attrs, "debug_port", n.debug_port_name, &n.has_debug_port) ||
            !get_int(attrs, "depth", n.depth, 0, WEND_DATA_NODE_LIST::MAX_DEPTH) || !get_flag(attrs, "group", group) ||
            !get_int(attrs, "signal_type", n.signal_type, 0, INT_MAX) ||
            !get_int(attrs, "capture", n.capture_type, WEND_CTYPE_NONE, WEND_CTYPE_DATA_AND_TRIGGER) ||
            !get_int(attrs, "tap", n.tap_mode, WEND_TAP_PRE_SYNTHESIS, WEND_TAP_POST_FITTING) ||
            !get_flag(attrs, "storage", n.storage_enabled) || !get_flag(attrs, "transition", n.transition_enabled) ||
            !get_flag(attrs, "inverted", n.inverted) || !get_flag(attrs, "expanded", n.expanded) ||
            !get_flag(attrs, "data_tab_only", n.data_tab_only) || !get_flag(attrs, "invalid", n.invalid) ||
            !get_int(attrs, "display", n.group_display_type, 0, WEND_GTYPE_INVALID - 1) ||
            !get_text(attrs, "mnemonics_table", n.mnemonics_table) ||
            !get_flag(attrs, "lsb_to_msb", n.lsb_to_msb) || !get_int(attrs, "link", n.link_type, 0, 15) ||
            !get_flag(attrs, "plugin_setup", n.plugin_setup) || !get_flag(attrs, "plugin_data", n.plugin_data))
            return false;
        n.group = group;
        for (int kind = 0; kind < 2; ++kind) {
            WEND_DATA_NODE_CONDITIONS& c = n.conditions[kind];
            // A leaf holds bit conditions; a group row's other values mean none of its own.
            const int highest = group ? WEND_CTYPE_GROUP_LAST : WEND_CTYPE_DONT_CARE;
            if (!get_ints(attrs, fmt::CONDITION_KINDS[kind], c.condition, WEND_DATA_NODE_CONDITIONS::LEVELS, highest) ||
                !get_ints(attrs, fmt::SQ_CONDITION_KINDS[kind], c.sq_condition,
                          WEND_DATA_NODE_CONDITIONS::STORAGE_QUALIFIER_LEVELS, highest))
                return false;
        }
        if (!children([&] {
                if (r.name() == QLatin1String(fmt::COMPARISON))
                    return comparison(n);
                if (r.name() == QLatin1String(fmt::SYMBOL))
                    return symbol(n);
                if (r.name() == QLatin1String(fmt::PLUGIN))
                    return plugin(n);
                return skip();
            }))
            return false;
        rows.push_back(std::move(n));
        return true;
    }

    // A list of at most max numbers from 0 to highest; absent leaves out as it is.
    bool get_ints(const QXmlStreamAttributes& attrs, const char* name, int* out, int max, int highest)
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            return true;
        const QVector<QStringRef> items = attrs.value(QLatin1String(name)).split(' ', Qt::SkipEmptyParts);
        if (items.size() > max)
            return fail("too many values in attribute \"" + std::string(name) + "\" of " + element());
        for (int i = 0; i < items.size(); ++i) {
            bool ok = false;
            const int value = items[i].toInt(&ok);
            if (!ok || value < 0 || value > highest)
                return fail("bad value " + fio_quoted_value(items[i].toString().toStdString()) +
                            " in attribute \"" + name +
                            "\" of " + element());
            out[i] = value;
        }
        return true;
    }

    bool comparison(WEND_DATA_NODE& n)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        int kind = 0, level = 0;
        bool sq = false;
        WEND_DATA_NODE_COMPARISON c;
        if (!get_int(attrs, "kind", kind, 0, 1) || !get_flag(attrs, "storage_qualifier", sq) ||
            !get_int(attrs, "level", level, 0,
                     (sq ? WEND_DATA_NODE_CONDITIONS::STORAGE_QUALIFIER_LEVELS : WEND_DATA_NODE_CONDITIONS::LEVELS) - 1,
                     true) ||
            !get_flag(attrs, "enabled", c.enabled) ||
            !get_int(attrs, "a", c.operand_a, WEND_CTYPE_COMPARE_GREATER_THAN, WEND_CTYPE_COMPARE_TRUE) ||
            !get_int(attrs, "b", c.operand_b, WEND_CTYPE_COMPARE_GREATER_THAN, WEND_CTYPE_COMPARE_TRUE) ||
            !get_int(attrs, "value_a", c.value_a, 0, INT_MAX) || !get_int(attrs, "value_b", c.value_b, 0, INT_MAX))
            return false;
        // Operands that form no comparison are kept, but switched off.
        if (!c.is_well_formed())
            c.enabled = false;
        n.conditions[kind].comparison_at(level, sq) = c;
        return skip();
    }

    // The fmt::ENTRY children of a table element, in order.
    bool entries(WEND_DATA_MNEMONICS_TABLE& table)
    {
        const auto ahead = m_ahead.find(r.lineNumber());
        if (ahead != m_ahead.end()) {
            // All at once: the table lays out its list and indexes once, not entry by entry.
            WEND_DATA_MNEMONICS_TABLE::SPLICE splice{table.get_num_entries(), 0, table.get_width(),
                                                     std::move(ahead->second)};
            m_ahead.erase(ahead);
            if (!table.exchange(splice))
                return fail("the pattern of mnemonic " + fio_quoted_value(splice.entries.front().first) +
                            " is not as wide as its table");
        }
        return children([&] {
            if (r.name() != QLatin1String(fmt::ENTRY))
                return skip();
            const QXmlStreamAttributes attrs = r.attributes();
            std::string symbol;
            std::string pattern;
            if (!get_text(attrs, "name", symbol, nullptr, true) || !get_text(attrs, "pattern", pattern, nullptr, true))
                return false;
            // The table keeps C strings: a decoded text ends at its first NUL.
            symbol.resize(std::char_traits<char>::length(symbol.c_str()));
            pattern.resize(std::char_traits<char>::length(pattern.c_str()));
            if (pattern.size() != static_cast<size_t>(table.get_width()))
                return fail("the pattern of mnemonic " + fio_quoted_value(symbol) + " is not as wide as its table");
            table.add_entry(std::move(symbol), std::move(pattern));
            return skip();
        });
    }

    // A plug-in group's table and options.
    bool plugin(WEND_DATA_NODE& n)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        std::string name, table;
        int count = 0, static_id = -1;
        if (!get_text(attrs, "name", name) || !get_text(attrs, "table", table) ||
            !get_int(attrs, "count", count, 0, WEND_DATA_NODE_LIST::MAX_NODES) ||
            !get_int(attrs, "static_id", static_id, -1, INT_MAX))
            return false;
        n.plugin.store(name, table, count, static_id);
        return children([&] {
            const QXmlStreamAttributes option = r.attributes();
            if (r.name() == QLatin1String(fmt::USER_OPTION)) {
                WEND_DATA_PLUGIN::USER_OPTION o;
                if (!get_text(option, "name", o.name) || !get_text(option, "value", o.value) ||
                    !get_int(option, "type", o.type, 0, 2) || !get_text(option, "description", o.description))
                    return false;
                n.plugin.store_user_option(o);
            } else if (r.name() == QLatin1String(fmt::INTERNAL_OPTION)) {
                WEND_DATA_PLUGIN::INTERNAL_OPTION o;
                if (!get_text(option, "name", o.first) || !get_text(option, "value", o.second))
                    return false;
                n.plugin.store_internal_option(o);
            }
            return skip();
        });
    }

    // A log's static plug-in table.
    bool static_table(WEND_DATA_LOG& data)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        int key = 0, width = 0;
        if (!get_int(attrs, "key", key, 0, INT_MAX, true) || !get_int(attrs, "width", width, 0, 4096, true))
            return false;
        WEND_DATA_MNEMONICS_TABLE* table = data.create_static_plugin_mnemonics_table(width, key);
        return entries(*table);
    }

    bool symbol(WEND_DATA_NODE& n)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        int kind = 0, level = 0;
        std::string text;
        if (!get_int(attrs, "kind", kind, 0, 1) ||
            !get_int(attrs, "level", level, 0, WEND_DATA_PLUGIN::LEVELS - 1, true) ||
            !get_text(attrs, "text", text, nullptr, true))
            return false;
        n.plugin.store_symbol(kind, level, text);
        return skip();
    }

    bool node_list(WEND_DATA_NODE_LIST& list, std::vector<WEND_DATA_NODE> rows, const std::string& owner)
    {
        std::string problem;
        if (!list.set_rows(std::move(rows), &problem))
            return fail("the nodes of " + owner + " are wrong: " + problem);
        return true;
    }

    bool trigger(WEND_DATA_SIGNAL_SET& set, bool power_up)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        const WEND_DATA_TRIGGER fresh;
        std::string name;
        int levels = fresh.get_trigger_level_count(), segment = fresh.get_segment_size();
        int type = fresh.get_trigger_type(), sq_type = fresh.get_storage_qualifier_type();
        bool gap = fresh.is_storage_qualifier_gap_record(), incremental = fresh.is_using_incremental_route();
        bool expanded = fresh.is_expanded(), active = false;
        int configurable = 0;
        if (!get_int(attrs, "configurable", configurable, 0, WEND_DATA_STATE_FLOW_RESOURCES::ALL_OPTIONS) ||
            !get_text(attrs, "name", name, nullptr, true) || !get_flag(attrs, "expanded", expanded) ||
            !get_flag(attrs, "active", active) ||
            !get_int(attrs, "levels", levels, 1, WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS) ||
            !get_int(attrs, "segment_size", segment, 0, INT_MAX) || !get_int(attrs, "trigger_type", type, 0, INT_MAX) ||
            !get_int(attrs, "storage_qualifier_type", sq_type, 0, WEND_SQ_LAST) || !get_flag(attrs, "gap_record", gap) ||
            !get_flag(attrs, "incremental_route", incremental))
            return false;
        if (name.empty())
            return fail("trigger name \"\" is empty or repeated");
        WEND_DATA_TRIGGER* trig = power_up ? set.create_power_up_trigger(name.c_str()) : set.create_trigger(name.c_str());
        if (trig == nullptr)
            return fail(power_up ? std::string("a signal set holds one power-up trigger only")
                                 : "trigger name " + fio_quoted_value(name) + " is empty or repeated");
        trig->set_trigger_level_count(levels);
        trig->set_segment_size(segment);
        if (!trigger_acquisition(attrs, *trig))
            return false;
        trig->set_trigger_type(type);
        trig->set_storage_qualifier_type(sq_type);
        trig->set_storage_qualifier_gap_record(gap);
        trig->set_using_incremental_route(incremental);
        trig->get_state_flow_resources().set_configurable_options(static_cast<unsigned>(configurable));
        trig->set_expanded_status(expanded);
        if (active && !power_up)
            set.set_active_trigger(trig);
        std::vector<WEND_DATA_NODE> rows;
        const bool read = children([&] {
            // A power-up trigger shows its trigger's rows and keeps none of its own.
            if (r.name() == QLatin1String(fmt::NODE) && !power_up)
                return node(rows);
            if (r.name() == QLatin1String(fmt::LEVEL))
                return level(*trig);
            if (r.name() == QLatin1String(fmt::STORAGE_QUALIFIER))
                return storage_qualifier(*trig);
            if (r.name() == QLatin1String(fmt::STATE_MACHINE)) {
                std::unique_ptr<WEND_DATA_TREE_NODE> tree;
                if (!tree_holder(tree))
                    return false;
                trig->set_state_machine_tree(std::move(tree));
                return true;
            }
            if (r.name() == QLatin1String(fmt::LOG))
                return log(*trig);
            if (r.name() == QLatin1String(fmt::FLAG))
                return state_flow_flag(trig->get_state_flow_resources());
            if (r.name() == QLatin1String(fmt::COUNTER))
                return state_flow_counter(trig->get_state_flow_resources());
            if (r.name() == QLatin1String(fmt::TRIGGER_IN))
                return trigger_in(*trig);
            if (r.name() == QLatin1String(fmt::TRIGGER_OUT))
                return trigger_out(*trig);
            return skip();
        });
        return read && node_list(trig->get_nodes(), std::move(rows), "trigger " + fio_quoted_value(name));
    }

    bool trigger_in(WEND_DATA_TRIGGER& trig)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        WEND_DATA_TRIGGER_IN in;
        if (!get_flag(attrs, "enabled", in.enabled) ||
            !get_int(attrs, "source", in.source, WEND_TRIGGER_IO_PIN, WEND_TRIGGER_IO_VSK_TRIGGER_OUT) ||
            !get_text(attrs, "pin", in.pin_name) || !get_text(attrs, "node", in.node_name) ||
            !get_flag(attrs, "node_post_fitting", in.node_post_fitting) ||
            !get_flag(attrs, "node_valid", in.node_valid) || !get_text(attrs, "instance", in.instance_name) ||
            !get_int(attrs, "condition", in.condition, 0, WEND_CTYPE_LAST))
            return false;
        trig.get_trigger_in() = in;
        return skip();
    }

    bool trigger_out(WEND_DATA_TRIGGER& trig)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        WEND_DATA_TRIGGER_OUT out;
        int latency = trig.get_trigger_out_latency_delay();
        if (!get_flag(attrs, "enabled", out.enabled) || !get_text(attrs, "pin", out.pin_name) ||
            !get_text(attrs, "instance", out.instance_name) ||
            !get_int(attrs, "vsk_event", out.vsk_event_index, 0, INT_MAX) ||
            !get_int(attrs, "condition", out.condition, 0, WEND_CTYPE_LAST) ||
            !get_int(attrs, "latency", latency, -1, INT_MAX))
            return false;
        for (const QStringRef& item : attrs.value("destinations").split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int kind = item.toInt(&ok);
            if (!ok || kind < 0 || kind >= WEND_TRIGGER_IO_KINDS)
                return fail("bad destination " + fio_quoted_value(item.toString().toStdString()) + " in " + element());
            out.selected[kind] = true;
        }
        trig.get_trigger_out() = out;
        trig.set_trigger_out_latency_delay(latency);
        return skip();
    }

    bool level(WEND_DATA_TRIGGER& trig)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        int index = 0, type = WEND_DATA_TRIGGER().get_trigger_level_type(0);
        std::string expression, power_up_expression, name;
        bool has_expression = false, has_power_up = false, has_name = false, enabled = true;
        if (!get_int(attrs, "index", index, 0, trig.get_trigger_level_count() - 1, true) ||
            !get_int(attrs, "type", type, WEND_LTYPE_BASIC_AND, WEND_LTYPE_ADVANCED) ||
            !get_text(attrs, "expression", expression, &has_expression) ||
            !get_text(attrs, "power_up_expression", power_up_expression, &has_power_up) ||
            !get_text(attrs, "name", name, &has_name) || !get_flag(attrs, "pattern_enabled", enabled))
            return false;
        if (has_name && name.empty())
            return fail("level " + std::to_string(index) + " has an empty name");
        trig.set_trigger_level_type(index, type);
        WEND_DATA_TRIGGER_LEVELS& settings = trig.get_level_settings();
        settings.has_name[index] = has_name;
        settings.name[index] = name;
        settings.pattern_enabled[index] = enabled;
        trig.set_advanced_trigger_expression(index, has_expression ? expression.c_str() : nullptr, false);
        trig.set_advanced_trigger_expression(index, has_power_up ? power_up_expression.c_str() : nullptr, true);
        std::unique_ptr<WEND_DATA_TREE_NODE> tree;
        if (!tree_holder(tree))
            return false;
        trig.set_level_tree(index, std::move(tree));
        return true;
    }

    bool storage_qualifier(WEND_DATA_TRIGGER& trig)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        int index = 0, type = WEND_DATA_TRIGGER().get_storage_qualifier_level_type(0);
        if (!get_int(attrs, "index", index, 0, WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS - 1, true) ||
            !get_int(attrs, "type", type, WEND_LTYPE_BASIC_AND, WEND_LTYPE_ADVANCED))
            return false;
        trig.set_storage_qualifier_level_type(index, type);
        std::unique_ptr<WEND_DATA_TREE_NODE> tree;
        if (!tree_holder(tree))
            return false;
        trig.set_storage_qualifier_tree(index, std::move(tree));
        return true;
    }

    // The current element may hold one stored object tree.
    bool tree_holder(std::unique_ptr<WEND_DATA_TREE_NODE>& tree)
    {
        return children([&] {
            if (r.name() != QLatin1String(fmt::OBJECT))
                return skip();
            tree = std::make_unique<WEND_DATA_TREE_NODE>();
            return object(*tree, 1);
        });
    }

    bool object(WEND_DATA_TREE_NODE& node, int depth)
    {
        if (depth > fmt::MAX_TREE_DEPTH)
            return fail("stored objects are nested too deeply");
        int type = node.get_type();
        if (!get_int(r.attributes(), "type", type, INT_MIN, INT_MAX))
            return false;
        node.set_type(type);
        return children([&] {
            if (r.name() == QLatin1String(fmt::ATTRIBUTE)) {
                const QXmlStreamAttributes attrs = r.attributes();
                std::string name, value;
                if (!get_text(attrs, "name", name, nullptr, true) || !get_text(attrs, "value", value, nullptr, true))
                    return false;
                node.add_attribute(name, value);
                return skip();
            }
            if (r.name() == QLatin1String(fmt::OBJECT))
                return object(*node.add_child(0), depth + 1);
            return skip();
        });
    }

    bool state_flow_flag(WEND_DATA_STATE_FLOW_RESOURCES& resources)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        std::string name;
        int initial = 0;
        if (!get_text(attrs, "name", name, nullptr, true) || !get_int(attrs, "initial", initial, 0, 1))
            return false;
        const int index = resources.get_flag_count();
        if (!resources.set_flag_count(index + 1))
            return fail("a trigger holds at most " + std::to_string(WEND_DATA_STATE_FLOW_RESOURCES::MAX_FLAGS) +
                        " flags");
        if (!resources.set_flag_name(index, name)) {
            resources.set_flag_count(index);
            return fail("flag name " + fio_quoted_value(name) + " is not a name or is repeated");
        }
        resources.set_flag_initial_value(index, initial);
        return skip();
    }

    bool state_flow_counter(WEND_DATA_STATE_FLOW_RESOURCES& resources)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        std::string name;
        int width = WEND_DATA_STATE_FLOW_RESOURCES::DEFAULT_COUNTER_WIDTH;
        unsigned initial = 0;
        if (!get_text(attrs, "name", name, nullptr, true) ||
            !get_int(attrs, "width", width, WEND_DATA_STATE_FLOW_RESOURCES::MIN_COUNTER_WIDTH,
                     WEND_DATA_STATE_FLOW_RESOURCES::MAX_COUNTER_WIDTH))
            return false;
        if (attrs.hasAttribute(QLatin1String("initial"))) {
            bool ok = false;
            initial = attrs.value(QLatin1String("initial")).toUInt(&ok);
            if (!ok)
                return fail("bad number in attribute \"initial\" of " + element());
        }
        const int index = resources.get_counter_count();
        if (!resources.set_counter_count(index + 1))
            return fail("a trigger holds at most " + std::to_string(WEND_DATA_STATE_FLOW_RESOURCES::MAX_COUNTERS) +
                        " counters");
        if (!resources.set_counter_name(index, name)) {
            resources.set_counter_count(index);
            return fail("counter name " + fio_quoted_value(name) + " is not a name or is repeated");
        }
        resources.set_counter_width(index, width);
        resources.set_counter_initial_value(index, initial);
        return skip();
    }

    // A space-separated list of at most max numbers within [min, max_value].
    bool get_int_list(const QXmlStreamAttributes& attrs, const char* name, std::vector<int>& out, int max_count,
                      int min, int max_value)
    {
        const QLatin1String key(name);
        if (!attrs.hasAttribute(key))
            return true;
        const QStringList parts = attrs.value(key).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() > max_count)
            return fail("attribute \"" + std::string(name) + "\" of " + element() + " holds too many values");
        for (const QString& part : parts) {
            bool ok = false;
            const int value = part.toInt(&ok);
            if (!ok || value < min || value > max_value)
                return fail("bad value " + fio_quoted_value(part.toStdString()) + " in attribute \"" + name + "\" of " +
                            element());
            out.push_back(value);
        }
        return true;
    }

    bool log(WEND_DATA_TRIGGER& trig)
    {
        return m_format >= fmt::FIRST_CHUNK_FORMAT ? chunk_log(trig) : text_log(trig);
    }

    WEND_DATA_LOG* new_log(WEND_DATA_TRIGGER& trig, const std::string& name)
    {
        WEND_DATA_LOG* data = name.empty() ? nullptr : trig.create_log(name.c_str());
        if (data == nullptr)
            fail("log name " + fio_quoted_value(name) + " is empty or repeated");
        return data;
    }

    // A log whose data is a binary chunk: every number is checked against the file before a
    // byte of the chunk is read, and the chunk against its checksum before it is used.
    bool chunk_log(WEND_DATA_TRIGGER& trig)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        std::string name;
        int samples = 0, width = 0, segment_size = 0, segment = 0;
        bool available = true, power_up = false;
        bool current = false, current_power_up = false;
        int64_t offset = 0, size = 0, crc = 0;
        if (!get_text(attrs, "name", name, nullptr, true) || !get_int(attrs, "samples", samples, 0, INT_MAX) ||
            !get_int(attrs, "width", width, 0, WEND_DATA_NODE_LIST::MAX_NODES) ||
            !get_int(attrs, "segment_size", segment_size, 0, INT_MAX) ||
            !get_int(attrs, "current_segment", segment, 0, INT_MAX) || !get_flag(attrs, "available", available) ||
            !get_flag(attrs, "current", current) || !get_flag(attrs, "current_power_up", current_power_up) ||
            !get_flag(attrs, "power_up", power_up) || !get_int64(attrs, "chunk_offset", offset, 0, INT64_MAX) ||
            !get_int64(attrs, "chunk_size", size, 0, INT64_MAX) ||
            !get_int64(attrs, "chunk_crc32", crc, 0, UINT32_MAX))
            return false;
        int state = -1;
        std::vector<int> flag_values, counter_values;
        if (!get_int(attrs, "state", state, -1, INT_MAX) ||
            !get_int_list(attrs, "flag_values", flag_values, WEND_DATA_STATE_FLOW_RESOURCES::MAX_FLAGS, 0, 1) ||
            !get_int_list(attrs, "counter_values", counter_values, WEND_DATA_STATE_FLOW_RESOURCES::MAX_COUNTERS,
                          INT_MIN, INT_MAX))
            return false;
        std::vector<int> gaps;
        if (!get_int_list(attrs, "gaps", gaps, std::max(samples, 0), 1, std::max(samples - 1, 1)))
            return false;
        const std::string what = "log " + fio_quoted_value(name);
        if (WEND_DATA_LOG::packed_size(samples, width) > WEND_DATA_LOG::MAX_DATA_BYTES)
            return fail(what + " declares more samples than a log can hold");
        const int64_t expected = wend_file_chunk::chunk_size(samples, width, segment_size);
        if (expected < 0)
            return fail(what + " has a bad segment size");
        if (size != expected)
            return fail(what + " states a chunk of " + std::to_string(size) + " bytes instead of " +
                        std::to_string(expected));
        if (!check_chunk(what, offset, size))
            return false;
        const int64_t segments = wend_file_chunk::segment_count(samples, segment_size);
        if (segment >= segments)
            return fail(what + " names a current segment it does not have");
        std::vector<int> disconnected;
        for (const QStringRef& item : attrs.value("disconnected").split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            disconnected.push_back(item.toInt(&ok));
            if (!ok || disconnected.back() < 0 || disconnected.back() >= width)
                return fail("bad signal " + fio_quoted_value(item.toString().toStdString()) +
                            " in the disconnected of " + what);
        }
        WEND_DATA_LOG* data = new_log(trig, name);
        if (data == nullptr || !data->set_data_size_unfilled(samples, width) ||
            (samples > 0 && !data->set_data_segment_size(segment_size)))
            return data == nullptr ? false : fail(what + " cannot be held");
        // Straight from the file into the log's buffers.
        static_assert(sizeof(int) == sizeof(int32_t), "trigger positions are stored as 32 bits");
        std::vector<int>& positions = data->trigger_positions();
        const int64_t position_bytes = static_cast<int64_t>(positions.size() * sizeof(int32_t));
        // Rows and validity land and are summed piece by piece on several threads.
        auto from = [this](int64_t start) {
            return [this, start](size_t at, uint8_t* bytes, size_t n) {
                return m_source->read(start + static_cast<int64_t>(at), bytes, static_cast<int64_t>(n));
            };
        };
        const bool read = read_chunk(what, offset, size, static_cast<uint32_t>(crc), [&](int64_t at, uint32_t* sum) {
            *sum = 0;
            if (!wend_file_chunk::fill_and_checksum(sum, data->bits_data(), data->bits_size(), from(at)) ||
                !wend_file_chunk::fill_and_checksum(sum, data->validity_data(), data->validity_size(),
                                                    from(at + static_cast<int64_t>(data->bits_size()))) ||
                !m_source->read(at + size - position_bytes, positions.data(), position_bytes))
                return false;
            *sum = wend_file_chunk::checksum(*sum, positions.data(), static_cast<size_t>(position_bytes));
            return true;
        });
        if (!read)
            return false;
        for (int& position : positions) {
            position = qFromLittleEndian<int32_t>(position);
            if (position < -1 || position >= std::max(segment_size, 1))
                return fail(what + " holds a trigger position outside its segment");
        }
        data->set_current_segment(segment);
        if (current)
            m_instance->set_current_log(false, data);
        if (current_power_up)
            m_instance->set_current_log(true, data);
        for (int signal : disconnected)
            data->set_connection_status(signal, false);
        data->set_power_up_trigger(power_up);
        data->set_data_available(available);
        data->set_state_value(state);
        data->set_flag_values(std::vector<bool>(flag_values.begin(), flag_values.end()));
        data->set_counter_values(std::move(counter_values));
        data->set_gap_breaks(std::move(gaps));
        data->build_summary();
        std::vector<WEND_DATA_LOG::SIGNAL> named;
        return children([&] {
                   if (r.name() == QLatin1String(fmt::STATIC_TABLE))
                       return static_table(*data);
                   if (r.name() == QLatin1String(fmt::LOG_SIGNAL))
                       return log_signal(named);
                   return skip();
               }) &&
               (named.empty() || data->set_signals(std::move(named)) ||
                fail(what + " names another number of signals than its width"));
    }

    bool log_signal(std::vector<WEND_DATA_LOG::SIGNAL>& named)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        WEND_DATA_LOG::SIGNAL entry;
        if (!get_text(attrs, "name", entry.name, nullptr, true) ||
            !get_int(attrs, "tap_mode", entry.tap_mode, INT_MIN, INT_MAX, true))
            return false;
        if (entry.name.empty() || !wend_is_tap_mode(entry.tap_mode))
            return fail("a signal of a log names no node or no tap mode");
        if (named.size() >= static_cast<size_t>(WEND_DATA_NODE_LIST::MAX_NODES))
            return fail("a log names more signals than a log can hold");
        named.push_back(std::move(entry));
        return skip();
    }

    // Logs that name no signals hold the set's leaves as saved: they are named so, so that
    // they keep to their nodes through later edits of the rows.
    static void name_log_signals(WEND_DATA_SIGNAL_SET& set)
    {
        std::vector<WEND_DATA_LOG::SIGNAL> leaves;
        for (int w = 0; w < set.get_data_wire_width(); ++w)
            leaves.push_back({set.get_data_wire_at(w)->name, set.get_data_wire_at(w)->tap_mode});
        std::vector<WEND_DATA_TRIGGER*> triggers;
        for (int t = 0; t < set.get_num_triggers(); ++t)
            triggers.push_back(set.get_trigger_at(t));
        triggers.push_back(set.get_power_up_trigger());
        for (WEND_DATA_TRIGGER* trig : triggers)
            for (int g = 0; trig != nullptr && g < trig->get_num_logs(); ++g)
                if (trig->get_log_at(g)->get_signals().empty())
                    trig->get_log_at(g)->set_signals(leaves);
    }

    // A log of the earlier text form: base64 of the bits of each sample after the other.
    bool text_log(WEND_DATA_TRIGGER& trig)
    {
        const QXmlStreamAttributes attrs = r.attributes();
        const WEND_DATA_LOG fresh;
        std::string name;
        int samples = fresh.get_data_sample_depth(), width = fresh.get_data_width();
        int position = fresh.get_data_trigger_position();
        bool power_up = fresh.is_power_up_trigger();
        if (!get_text(attrs, "name", name, nullptr, true) || !get_int(attrs, "samples", samples, 0, INT_MAX) ||
            !get_int(attrs, "width", width, 0, WEND_DATA_NODE_LIST::MAX_NODES) ||
            !get_int(attrs, "trigger_position", position, INT_MIN, INT_MAX) || !get_flag(attrs, "power_up", power_up))
            return false;
        if (WEND_DATA_LOG::packed_size(samples, width) > WEND_DATA_LOG::MAX_DATA_BYTES)
            return fail("log " + fio_quoted_value(name) + " declares more samples than a log can hold");
        const int64_t expected = (int64_t(samples) * width + 7) / 8;
        const QString text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (r.hasError())
            return r.error() == QXmlStreamReader::CustomError ? fail("unexpected element inside a log") : fail_xml();
        // The decoded rows can be no larger than the text already read, so a huge declared
        // size is caught here before anything of that size is allocated.
        const auto decoded =
            QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail("the samples of log " + fio_quoted_value(name) + " are not valid base64");
        if (decoded.decoded.size() != expected)
            return fail("log " + fio_quoted_value(name) + " holds " + std::to_string(decoded.decoded.size()) +
                        " bytes of samples instead of " + std::to_string(expected));
        WEND_DATA_LOG* data = new_log(trig, name);
        if (data == nullptr)
            return false;
        if (!data->set_data_size(samples, width))
            return fail("log " + fio_quoted_value(name) + " cannot be held");
        const auto* bytes = reinterpret_cast<const uint8_t*>(decoded.decoded.constData());
        for (int64_t bit = 0, end = int64_t(samples) * width; bit < end; ++bit)
            if ((bytes[bit >> 3] >> (bit & 7)) & 1)
                data->set_bit(static_cast<int>(bit % width), static_cast<int>(bit / width), true);
        data->set_data_trigger_position(position);
        data->set_power_up_trigger(power_up);
        data->set_data_available(true);
        data->build_summary();
        return true;
    }

    QXmlStreamReader r;
    // Where chunks are read from: the file, or its binary part with converted line ends put back.
    CHUNK_SOURCE* m_source = nullptr;
    std::unique_ptr<CHUNK_SOURCE> m_restored_source;
    bool m_restore_tried = false, m_restored = false;
    // The text part is what a file without its end tag holds as text.
    bool m_unended = false;
    // The plain tables' entries taken out of the text, by the line of the table's start tag.
    std::map<int64_t, std::vector<std::pair<std::string, std::string>>> m_ahead;
    WEND_DATA_INSTANCE* m_instance = nullptr;
    // The stated span of the binary part; m_end -1 when no chunk is stated.
    int64_t m_first = INT64_MAX, m_end = -1;
    // Where the text part ends in m_source and the line-end bytes after it end.
    int64_t m_text_end = 0, m_run_end = 0;
    // Where the first chunk lies in m_source: a guess until a chunk's checksum matched where
    // this places it (m_placed).
    int64_t m_start = 0;
    bool m_placed = false;
    // Where the text part is not well-formed, found before any chunk is read.
    std::string m_text_error;
    qint64 m_text_error_line = 0, m_text_error_column = 0;
    int m_format = 0;
    std::string m_error;
};

// The format version on the root of the text, 0 when it cannot be read.
int format_of(const TEXT& text)
{
    // Fed a block at a time, each twice the last: the reader decodes all it is given at once,
    // and the root comes first.
    QXmlStreamReader r;
    const int total = text.decoded ? text.chars.size() : text.bytes.size();
    for (int fed = 0, block = 4096;; block *= 2) {
        int next = total - fed <= block ? total : fed + block;
        // A surrogate pair stays whole.
        if (text.decoded && next < total && text.chars.at(next - 1).isHighSurrogate())
            ++next;
        if (text.decoded)
            r.addData(text.chars.mid(fed, next - fed));
        else
            r.addData(text.bytes.mid(fed, next - fed));
        fed = next;
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement)
                return r.attributes().value("format").toInt();
        }
        if (r.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed >= total)
            return 0;
    }
}

// A session without instances or global data has a self-closed root and no closing tag:
// the XML part then ends with that root's start tag; -1 when the root is not self-closed.
int64_t self_closed_root_length(const QByteArray& bytes, const TEXT_FORM& form)
{
    const int start = find_unit(bytes, encoded((std::string("<") + fmt::ROOT).c_str(), form), 0, 0, form);
    if (start < 0)
        return -1;
    uint32_t quote = 0, last = 0;
    for (int i = start; i + form.unit <= bytes.size(); i += form.unit) {
        const uint32_t c = unit_at(bytes.constData() + i, form);
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return last == '/' ? i + form.unit : -1;
        }
        last = c;
    }
    return -1;
}

// Reads a session from source; device, when given, streams a file of the earlier text form.
// A failure of the file itself goes to file_error, one of its content to error.
std::unique_ptr<WEND_DATA_SESSION> read_source(CHUNK_SOURCE& source, QIODevice* device, std::string* error,
                                               std::string* file_error)
{
    auto refuse = [](std::string* to, const std::string& why) -> std::unique_ptr<WEND_DATA_SESSION> {
        if (to)
            *to = why;
        return nullptr;
    };
    const TEXT_PART part = find_text_part(source, WEND_FILE_READER::MAX_XML_BYTES);
    if (!part.readable)
        return refuse(file_error, FIO_CANNOT_BE_READ);
    if (part.too_large)
        return refuse(file_error, "is too large: its text part is longer than a session holds");
    const TEXT_FORM& form = part.form;
    int64_t length = part.length;
    // A session without instances or global data has a self-closed root.
    if (length < 0 && part.zero < 0 && source.size() <= WEND_FILE_READER::MAX_XML_BYTES) {
        const QByteArray all = source.text(0, source.size());
        if (all.size() != source.size())
            return refuse(file_error, FIO_CANNOT_BE_READ);
        length = self_closed_root_length(all, form);
    }
    TEXT text;
    std::string why;
    if (length < 0) {
        // Without its end tag, only what text can hold is read as text (see text_length).
        const QByteArray head = source.text(0, part.zero >= 0 ? part.zero : source.size());
        if (head.size() != (part.zero >= 0 ? part.zero : source.size()))
            return refuse(file_error, FIO_CANNOT_BE_READ);
        if (!decode(head.left(text_length(head, form)), form, &text, &why))
            return refuse(error, why);
        return PARSER(text, true).parse(error);
    }
    if (length > WEND_FILE_READER::MAX_XML_BYTES)
        return refuse(file_error, "is too large: its text part is longer than a session holds");
    const QByteArray head = source.text(0, length);
    if (head.size() != length)
        return refuse(file_error, FIO_CANNOT_BE_READ);
    if (!decode(head, form, &text, &why))
        return refuse(error, why);
    if (format_of(text) >= wend_file_format::FIRST_CHUNK_FORMAT)
        return PARSER(text, length, &source).parse(error);
    // The earlier text form is one XML document.
    if (device != nullptr && !text.decoded) {
        text = TEXT();
        if (!device->seek(0))
            return refuse(file_error, FIO_CANNOT_BE_READ);
        return PARSER(device).parse(error);
    }
    if (source.size() > WEND_FILE_READER::MAX_XML_BYTES)
        return refuse(file_error, "is too large: its text part is longer than a session holds");
    const QByteArray all = source.text(0, source.size());
    if (all.size() != source.size())
        return refuse(file_error, FIO_CANNOT_BE_READ);
    if (!decode(all, form, &text, &why))
        return refuse(error, why);
    return PARSER(text).parse(error);
}

} // namespace

std::unique_ptr<WEND_DATA_SESSION> WEND_FILE_READER::read(QIODevice* device, std::string* error)
{
    PARSER parser(device);
    return parser.parse(error);
}

std::unique_ptr<WEND_DATA_SESSION> WEND_FILE_READER::read_bytes(const char* data, size_t size, std::string* error)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        if (error)
            *error = "The file is too large";
        return nullptr;
    }
    MEMORY_SOURCE source(data, size);
    std::string file_error;
    auto session = read_source(source, nullptr, error, &file_error);
    if (!file_error.empty() && error)
        *error = "The file " + file_error;
    return session;
}

std::unique_ptr<WEND_DATA_SESSION> WEND_FILE_READER::read_file(const QString& path, std::string* error)
{
    const std::string name = path.toLocal8Bit().toStdString();
    auto fail = [&](const std::string& why) -> std::unique_ptr<WEND_DATA_SESSION> {
        if (error)
            *error = fio_quoted_file(name) + " " + why;
        return nullptr;
    };
    std::string reason;
    const int fd = fio_open_regular_file(name, UINT64_MAX, &reason);
    if (fd < 0)
        return fail(reason == FIO_CANNOT_BE_READ ? reason + ": " + std::strerror(errno) : reason);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(FIO_CANNOT_BE_READ);
    }
    // Only the text part is read as text: the chunks go straight into their logs.
    FILE_SOURCE source(file);
    std::string file_error;
    auto session = read_source(source, &file, error, &file_error);
    return file_error.empty() ? std::move(session) : fail(file_error);
}
