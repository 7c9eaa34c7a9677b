// A session file as a text editor or a checkout that converts line ends leaves it: it opens
// as the same session while its data is intact, and is refused naming the part it could not
// read and what changed there otherwise.

#include "wendle_test_support.h"

#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_file_reader.h"
#include "wend_file_writer.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const END_TAG = "</lumascope_session>";

// A log as the test reads it from the file's bytes, by the layout the format states: one row
// per signal of (samples + 63) / 64 * 8 bytes, bit s of a row at byte s / 8, bit s % 8; the
// validity row; then a little-endian 32-bit trigger position per segment.
struct STORED_LOG
{
    std::string name;
    int samples = 0;
    int width = 0;
    std::vector<std::vector<bool>> bits; // by signal, then sample
    std::vector<bool> valid;
    std::vector<int> positions;
};

std::map<QString, QString> attributes_of(const QString& element)
{
    std::map<QString, QString> out;
    static const QRegularExpression attribute(QStringLiteral("([a-z_0-9.]+)=\"([^\"]*)\""));
    for (auto it = attribute.globalMatch(element); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out[m.captured(1)] = m.captured(2);
    }
    return out;
}

std::vector<STORED_LOG> stored_logs(const QByteArray& file)
{
    std::vector<STORED_LOG> logs;
    const QString text = QString::fromUtf8(file.left(file.indexOf(END_TAG)));
    static const QRegularExpression element(QStringLiteral("<log [^>]*>"));
    for (auto it = element.globalMatch(text); it.hasNext();) {
        std::map<QString, QString> a = attributes_of(it.next().captured(0));
        STORED_LOG log;
        log.name = a["name"].toStdString();
        log.samples = a["samples"].toInt();
        log.width = a["width"].toInt();
        const int offset = a["chunk_offset"].toInt(), size = a["chunk_size"].toInt();
        const int row = (log.samples + 63) / 64 * 8;
        const auto* chunk = reinterpret_cast<const unsigned char*>(file.constData()) + offset;
        auto bit = [&](int at, int s) { return ((chunk[at + s / 8] >> (s % 8)) & 1) != 0; };
        log.bits.resize(static_cast<size_t>(log.width));
        for (int w = 0; w < log.width; ++w)
            for (int s = 0; s < log.samples; ++s)
                log.bits[static_cast<size_t>(w)].push_back(bit(w * row, s));
        for (int s = 0; s < log.samples; ++s)
            log.valid.push_back(bit(log.width * row, s));
        for (int at = (log.width + 1) * row; at + 4 <= size; at += 4)
            log.positions.push_back(static_cast<int>(chunk[at] | chunk[at + 1] << 8 | chunk[at + 2] << 16 |
                                                     static_cast<unsigned>(chunk[at + 3]) << 24));
        logs.push_back(std::move(log));
    }
    return logs;
}

// Every log of the session in the order its file names them.
std::vector<const WEND_DATA_LOG*> logs_of(const WEND_DATA_SESSION& session)
{
    std::vector<const WEND_DATA_LOG*> logs;
    auto add = [&](const WEND_DATA_TRIGGER* trigger) {
        for (int g = 0; trigger != nullptr && g < trigger->get_num_logs(); ++g)
            logs.push_back(trigger->get_log_at(g));
    };
    for (int i = 0; i < session.get_num_instances(); ++i) {
        const WEND_DATA_INSTANCE* instance = session.get_instance_at(i);
        for (int s = 0; s < instance->get_num_signal_sets(); ++s) {
            const WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(s);
            for (int t = 0; t < set->get_num_triggers(); ++t)
                add(set->get_trigger_at(t));
            add(set->get_power_up_trigger());
        }
    }
    return logs;
}

void expect_logs_hold(const WEND_DATA_SESSION& session, const std::vector<STORED_LOG>& stored)
{
    const std::vector<const WEND_DATA_LOG*> logs = logs_of(session);
    ASSERT_EQ(logs.size(), stored.size());
    for (size_t g = 0; g < logs.size(); ++g) {
        const WEND_DATA_LOG& log = *logs[g];
        const STORED_LOG& want = stored[g];
        EXPECT_EQ(log.get_name(), want.name);
        ASSERT_EQ(log.get_data_sample_depth(), want.samples) << want.name;
        ASSERT_EQ(log.get_data_width(), want.width) << want.name;
        EXPECT_EQ(log.trigger_positions(), want.positions) << want.name;
        int differing = 0;
        for (int s = 0; s < want.samples; ++s) {
            differing += log.is_bit_valid(s) != want.valid[static_cast<size_t>(s)];
            for (int w = 0; w < want.width; ++w)
                differing += log.get_bit(w, s) != want.bits[static_cast<size_t>(w)][static_cast<size_t>(s)];
        }
        EXPECT_EQ(differing, 0) << want.name;
    }
}

// Each part of the session as the writer writes it: the root's settings, every instance
// (its chunks' numbers left out), and what follows the instances.
std::vector<QByteArray> parts_of(const WEND_DATA_SESSION& session)
{
    std::vector<QByteArray> parts;
    std::string error;
    for (int part = WEND_FILE_WRITER::TAIL; part < session.get_num_instances(); ++part)
        parts.push_back(WEND_FILE_WRITER::write_part(session, part, &error));
    return parts;
}

// The line of the file's text part where needle first occurs.
int line_of(const QByteArray& file, const char* needle)
{
    return static_cast<int>(file.left(file.indexOf(needle)).count('\n')) + 1;
}

QByteArray crlf(const QByteArray& text)
{
    QByteArray out = text;
    return out.replace("\n", "\r\n");
}

struct EDIT
{
    const char* name;
    std::function<QByteArray(const QByteArray&)> edit;
    // Opened: the parts and logs of the original, with this text replaced by the next in the
    // parts; else refused with an error that holds each of these.
    bool opens;
    std::vector<std::string> reason_or_rename;
};

void PrintTo(const EDIT& edit, std::ostream* out)
{
    *out << edit.name;
}

class EditedExampleTest : public ::testing::TestWithParam<EDIT>
{
protected:
    static QByteArray original() { return read_all(QStringLiteral(WENDLE_DEMO_SESSION)); }
};

TEST_P(EditedExampleTest, OpensAsTheSameSessionOrIsRefusedForWhatChanged)
{
    const QByteArray good = original();
    ASSERT_GT(good.indexOf('\0'), good.indexOf(END_TAG)) << "the example session is not a file of chunks";
    std::string error;
    const std::unique_ptr<WEND_DATA_SESSION> before =
        WEND_FILE_READER::read_file(QStringLiteral(WENDLE_DEMO_SESSION), &error);
    ASSERT_NE(before, nullptr) << error;
    const std::vector<STORED_LOG> stored = stored_logs(good);
    ASSERT_EQ(stored.size(), 2u);
    expect_logs_hold(*before, stored);

    const QByteArray edited = GetParam().edit(good);
    ASSERT_NE(edited, good);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("demo.lmq"));
    ASSERT_TRUE(write_all(path, edited));
    const std::unique_ptr<WEND_DATA_SESSION> after = WEND_FILE_READER::read_file(path, &error);
    // The same bytes from memory, as the fuzz target reads them, come to the same.
    std::string memory_error;
    const std::unique_ptr<WEND_DATA_SESSION> from_memory =
        WEND_FILE_READER::read_bytes(edited.constData(), static_cast<size_t>(edited.size()), &memory_error);
    const std::vector<std::string>& expected = GetParam().reason_or_rename;
    if (GetParam().opens) {
        ASSERT_NE(after, nullptr) << error;
        ASSERT_NE(from_memory, nullptr) << memory_error;
        std::vector<QByteArray> want = parts_of(*before);
        for (QByteArray& part : want)
            if (!expected.empty())
                part.replace(expected[0].c_str(), expected[1].c_str());
        EXPECT_EQ(parts_of(*after), want);
        EXPECT_EQ(parts_of(*from_memory), want);
        expect_logs_hold(*after, stored);
        EXPECT_EQ(after->get_embedded_glm_files().size(), before->get_embedded_glm_files().size());
    } else {
        EXPECT_EQ(after, nullptr);
        EXPECT_EQ(from_memory, nullptr);
        for (const std::string& piece : expected)
            EXPECT_NE(error.find(piece), std::string::npos) << piece << " in: " << error;
        EXPECT_EQ(memory_error, error);
    }
    // Reading writes nothing over the file.
    EXPECT_EQ(read_all(path), edited);
}

const QByteArray FIRST_LOG = "<log name=\"log_1\"";
const char* const NODE_ROW = "<node name=\"uart_rx\"";

std::vector<EDIT> edits()
{
    const QByteArray good = read_all(QStringLiteral(WENDLE_DEMO_SESSION));
    const int text_end = good.indexOf(END_TAG) + static_cast<int>(std::strlen(END_TAG));
    const std::string first_log_line = "(<log> on line " + std::to_string(line_of(good, FIRST_LOG)) + ")";
    const std::string end_tag_line = "the text part, line " + std::to_string(line_of(good, END_TAG) - 1) + ", ";
    const std::string renamed = "<node name=\"uart_rx" + std::string(2000 - 7, 'x') + "\"";
    return {
        {"byte_order_mark", [](const QByteArray& bytes) { return "\xEF\xBB\xBF" + bytes; }, true, {}},
        {"crlf_in_the_text_part",
         [text_end](const QByteArray& bytes) { return crlf(bytes.left(text_end)) + bytes.mid(text_end); }, true, {}},
        // The example's chunks hold line feeds, which become two bytes each: put back, they
        // match their checksums again.
        {"crlf_in_the_whole_file", crlf, true, {}},
        {"end_tag_deleted",
         [](const QByteArray& bytes) {
             QByteArray out = bytes;
             return out.remove(out.indexOf(END_TAG), static_cast<int>(std::strlen(END_TAG)));
         },
         false, {end_tag_line, "the end tag </lumascope_session> is missing where the text part ends"}},
        {"chunk_byte_flipped",
         [](const QByteArray& bytes) {
             QByteArray out = bytes;
             const QString element = QString::fromUtf8(bytes.mid(bytes.indexOf(FIRST_LOG), 400));
             const int offset = attributes_of(element)["chunk_offset"].toInt();
             out[offset + 100] = static_cast<char>(out[offset + 100] ^ 0x04);
             return out;
         },
         false,
         {"the binary part: the bytes of the chunk of log \"log_1\" changed since it was written", first_log_line}},
        // Every row of the node, in both lists of each instance that has it, to a name of 2,000
        // characters: the text part grows past the offset its first chunk states.
        {"node_renamed_longer",
         [renamed](const QByteArray& bytes) { return QByteArray(bytes).replace(NODE_ROW, renamed.c_str()); },
         true, {NODE_ROW, renamed}},
    };
}

INSTANTIATE_TEST_SUITE_P(ExampleSession, EditedExampleTest, ::testing::ValuesIn(edits()),
                         [](const ::testing::TestParamInfo<EDIT>& info) { return std::string(info.param.name); });

// A session of one log of one signal whose row holds these bytes, as the writer writes it.
QByteArray session_of_row(const QByteArray& row)
{
    WEND_DATA_SESSION session;
    WEND_DATA_INSTANCE* instance = session.create_lumascope_instance("only_instance");
    WEND_DATA_LOG* log = instance->create_signal_set("s")->create_trigger("t")->create_log("l");
    if (log == nullptr || !log->set_data_size(row.size() * 8, 1) || !log->set_data_trigger_position(3))
        return QByteArray();
    for (int s = 0; s < row.size() * 8; ++s)
        log->set_bit(0, s, (static_cast<unsigned char>(row[s / 8]) >> (s % 8)) & 1);
    log->set_data_available(true);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    std::string error;
    return WEND_FILE_WRITER::write(session, &file, &error) > 0 ? file.data() : QByteArray();
}

// The two sides of finding the binary part: a first chunk that begins with line-end bytes
// (which the line feeds before it cannot tell from), and line ends converted in the whole
// file while its chunks hold no line feed.
TEST(EditedFileTest, AChunkThatBeginsWithLineEndsOrHoldsNoLineFeedIsFoundWhereTheTextNowEnds)
{
    struct CASE
    {
        const char* name;
        QByteArray row;
        std::function<QByteArray(const QByteArray&)> edit;
    };
    const QByteArray line_ends("\r\n\n\r\x55\x66\x77\x01", 8);
    const QByteArray no_line_feed("\x41\x0D\x42\x43\x00\x44\x45\x46", 8);
    auto text_part = [](const QByteArray& b) { return b.indexOf(END_TAG) + static_cast<int>(std::strlen(END_TAG)); };
    const std::vector<CASE> cases = {
        {"line ends first, byte-order mark", line_ends, [](const QByteArray& b) { return "\xEF\xBB\xBF" + b; }},
        {"line ends first, CRLF in the text part", line_ends,
         [&](const QByteArray& b) { return crlf(b.left(text_part(b))) + b.mid(text_part(b)); }},
        {"line ends first, text part shortened", line_ends,
         [](const QByteArray& b) { return QByteArray(b).replace("only_instance", "o"); }},
        {"no line feed, CRLF in the whole file", no_line_feed, crlf},
    };
    for (const CASE& c : cases) {
        const QByteArray good = session_of_row(c.row);
        ASSERT_FALSE(good.isEmpty()) << c.name;
        const QByteArray edited = c.edit(good);
        std::string error;
        const std::unique_ptr<WEND_DATA_SESSION> read =
            WEND_FILE_READER::read_bytes(edited.constData(), static_cast<size_t>(edited.size()), &error);
        ASSERT_NE(read, nullptr) << c.name << ": " << error;
        const std::vector<const WEND_DATA_LOG*> logs = logs_of(*read);
        ASSERT_EQ(logs.size(), 1u) << c.name;
        ASSERT_EQ(logs[0]->get_data_sample_depth(), c.row.size() * 8) << c.name;
        for (int s = 0; s < c.row.size() * 8; ++s)
            ASSERT_EQ(logs[0]->get_bit(0, s), ((static_cast<unsigned char>(c.row[s / 8]) >> (s % 8)) & 1) != 0)
                << c.name << ", sample " << s;
        EXPECT_EQ(logs[0]->get_data_trigger_position(0), 3) << c.name;
    }
}

// ---- one table: sessions of either format whose first chunk begins with line-end bytes, and
// the example, each edited as a text editor would

// A session of two logs as the writer writes it; the first log's first signal's first samples
// make the bytes lead, so that its chunk begins with them. The second log has segments.
QByteArray session_leading_with(const QByteArray& lead)
{
    WEND_DATA_SESSION session;
    WEND_DATA_TRIGGER* trigger =
        session.create_lumascope_instance("only_instance")->create_signal_set("s")->create_trigger("t");
    WEND_DATA_LOG* first = trigger->create_log("first");
    WEND_DATA_LOG* second = trigger->create_log("second");
    if (first == nullptr || second == nullptr || !first->set_data_size(64, 3) || !second->set_data_size(96, 2) ||
        !second->set_data_segment_size(32))
        return QByteArray();
    uint32_t random = 12345;
    auto next_bit = [&random] {
        random = random * 1103515245u + 12345u;
        return ((random >> 16) & 1) != 0;
    };
    for (WEND_DATA_LOG* log : {first, second}) {
        for (int s = 0; s < log->get_data_sample_depth(); ++s) {
            for (int w = 0; w < log->get_data_width(); ++w)
                log->set_bit(w, s, next_bit());
            log->set_bit_valid(s, s % 7 != 3);
        }
        log->set_data_available(true);
    }
    for (int s = 0; s < lead.size() * 8; ++s)
        first->set_bit(0, s, (static_cast<unsigned char>(lead[s / 8]) >> (s % 8)) & 1);
    // A line feed further on, which a conversion of the whole file makes two bytes.
    for (int s = 0; s < 8; ++s)
        second->set_bit(0, 8 + s, (0x0A >> s) & 1);
    if (!first->set_data_trigger_position(5) || !second->set_data_trigger_position(7, 0) ||
        !second->set_data_trigger_position(-1, 1) || !second->set_data_trigger_position(30, 2))
        return QByteArray();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    std::string error;
    return WEND_FILE_WRITER::write(session, &file, &error) > 0 ? file.data() : QByteArray();
}

int text_end_of(const QByteArray& file)
{
    return file.indexOf(END_TAG) + static_cast<int>(std::strlen(END_TAG));
}

// The earlier text form of a file of chunks, written here: each log's bits one sample after
// the other, base64-encoded in its element, with its first trigger position; no validity, no
// segments, no children of a log and no embedded programming files.
QByteArray as_format_1(const QByteArray& file, const std::vector<STORED_LOG>& logs)
{
    QString text = QString::fromUtf8(file.left(text_end_of(file)));
    text.replace(QStringLiteral("format=\"2\""), QStringLiteral("format=\"1\""));
    text.remove(QRegularExpression(QStringLiteral("\\s*<glm_file [^>]*/>")));
    static const QRegularExpression log_element(QStringLiteral("<log [^>]*?(/>|>.*?</log>)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    int from = 0; // logs are in file order, and names repeat across instances
    for (const STORED_LOG& log : logs) {
        QByteArray bits(static_cast<int>((int64_t(log.samples) * log.width + 7) / 8), '\0');
        for (int s = 0; s < log.samples; ++s)
            for (int w = 0; w < log.width; ++w)
                if (log.bits[static_cast<size_t>(w)][static_cast<size_t>(s)]) {
                    const int bit = s * log.width + w;
                    bits[bit / 8] = static_cast<char>(bits[bit / 8] | 1 << (bit % 8));
                }
        const QString element = QStringLiteral("<log name=\"%1\" samples=\"%2\" width=\"%3\" "
                                               "trigger_position=\"%4\">%5</log>")
                                    .arg(QString::fromStdString(log.name))
                                    .arg(log.samples)
                                    .arg(log.width)
                                    .arg(log.positions.at(0))
                                    .arg(QString::fromLatin1(bits.toBase64()));
        const QRegularExpressionMatch m = log_element.match(text, from);
        if (!m.hasMatch() || !m.captured(0).startsWith("<log name=\"" + QString::fromStdString(log.name) + "\""))
            return QByteArray();
        text.replace(m.capturedStart(), m.capturedLength(), element);
        from = m.capturedStart() + element.size();
    }
    return text.toUtf8() + "\n";
}

// What the earlier form keeps of a log: every sample valid and one trigger position.
std::vector<STORED_LOG> format_1_view(std::vector<STORED_LOG> logs)
{
    for (STORED_LOG& log : logs) {
        log.valid.assign(log.valid.size(), true);
        log.positions.resize(1);
    }
    return logs;
}

// The text bytes (from the file's start) as UTF-16 with its byte-order mark, its declaration
// saying so.
QByteArray utf16(const QByteArray& text)
{
    QString chars = QString::fromUtf8(text);
    chars.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QByteArray out("\xFF\xFE", 2);
    for (const QChar c : chars) {
        out += static_cast<char>(c.unicode() & 0xFF);
        out += static_cast<char>(c.unicode() >> 8);
    }
    return out;
}

struct EDITOR_CASE
{
    const char* name;
    std::function<QByteArray(const QByteArray&)> edit;
    // Refused with an error that holds these pieces (made of the file as written); opens when none.
    std::function<std::vector<std::string>(const QByteArray&)> refusal;
};

std::vector<EDITOR_CASE> editor_cases()
{
    auto opens = [](const QByteArray&) { return std::vector<std::string>(); };
    // Where the last blank between two attributes of the text part is.
    auto last_blank = [](const QByteArray& file) {
        static const QRegularExpression boundary(QStringLiteral("\" [a-z]"));
        const QString text = QString::fromLatin1(file.left(text_end_of(file)));
        int at = -1;
        for (auto it = boundary.globalMatch(text); it.hasNext();)
            at = it.next().capturedStart() + 1;
        return at;
    };
    // The first instance's name, one character longer or shorter.
    auto rename = [](const QByteArray& file, bool longer) {
        const QByteArray start = "<instance name=\"";
        const int at = file.indexOf(start) + start.size();
        QByteArray out = file;
        return longer ? out.insert(at, 'x') : out.remove(at, 1);
    };
    // A comment before the session's element, as an editor may add one, long enough that the
    // element starts past the first blocks the file's format is looked for in, of characters of
    // four bytes (two UTF-16 units) and of one.
    auto commented = [](const QByteArray& f) {
        QByteArray comment = "<!-- ";
        for (int i = 0; i < 4000; ++i)
            comment += "x\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
        return QByteArray(f).insert(f.indexOf('\n') + 1, comment + " -->\n");
    };
    // The text saved as UTF-16: a file of the earlier form whole, else its text part, the
    // chunks after it as they were.
    auto as_utf16 = [](const QByteArray& f) {
        const int text = f.contains('\0') ? text_end_of(f) : f.size();
        return utf16(f.left(text)) + f.mid(text);
    };
    return {
        {"final_newline_added", [](const QByteArray& f) { return f + "\n"; }, opens},
        // The line end that ends the text part: the last byte of a file of the earlier form.
        {"final_newline_removed",
         [](const QByteArray& f) {
             QByteArray out = f;
             return f[text_end_of(f)] == '\n' ? out.remove(text_end_of(f), 1) : QByteArray();
         },
         opens},
        {"name_lengthened", [rename](const QByteArray& f) { return rename(f, true); }, opens},
        {"name_shortened", [rename](const QByteArray& f) { return rename(f, false); }, opens},
        {"blank_removed",
         [last_blank](const QByteArray& f) {
             QByteArray out = f;
             return out.remove(last_blank(f), 1);
         },
         [last_blank](const QByteArray& f) {
             const int at = last_blank(f);
             const int line_start = f.lastIndexOf('\n', at) + 1;
             return std::vector<std::string>{"the text part, line " + std::to_string(f.left(at).count('\n') + 1) +
                                                 ", column " + std::to_string(at - line_start + 1) +
                                                 ": not a well-formed XML file"};
         }},
        {"utf16", as_utf16, opens},
        {"comment_before_the_session", commented, opens},
        {"comment_before_the_session_utf16", [=](const QByteArray& f) { return as_utf16(commented(f)); }, opens},
        {"end_tag_removed",
         [](const QByteArray& f) {
             QByteArray out = f;
             return out.remove(f.indexOf(END_TAG), static_cast<int>(std::strlen(END_TAG)));
         },
         [](const QByteArray& f) {
             // Named after the last element it closes, on the line before.
             return std::vector<std::string>{"the text part, line " + std::to_string(line_of(f, END_TAG) - 1) + ", ",
                                             "the end tag </lumascope_session> is missing where the text part ends"};
         }},
        {"crlf_over_the_whole_file", crlf, opens},
    };
}

struct EDITED_SESSION
{
    std::string name;
    QByteArray file;
    std::vector<STORED_LOG> logs; // as the test reads them from the file as written
    QByteArray lead;              // the first chunk's first bytes, of a file of chunks
};

std::vector<EDITED_SESSION> edited_sessions()
{
    std::vector<EDITED_SESSION> sessions;
    const std::vector<std::pair<const char*, QByteArray>> leads = {
        {"lf", QByteArray("\n")}, {"cr", QByteArray("\r")}, {"crlf", QByteArray("\r\n")}};
    std::vector<std::pair<std::string, QByteArray>> written;
    for (const auto& lead : leads)
        written.emplace_back(std::string("first_chunk_") + lead.first, session_leading_with(lead.second));
    written.emplace_back("example", read_all(QStringLiteral(WENDLE_DEMO_SESSION)));
    for (size_t i = 0; i < written.size(); ++i) {
        const QByteArray& file = written[i].second;
        const std::vector<STORED_LOG> logs = stored_logs(file);
        sessions.push_back({written[i].first + "_format_2", file, logs, i < leads.size() ? leads[i].second : ""});
        sessions.push_back({written[i].first + "_format_1", as_format_1(file, logs), format_1_view(logs), ""});
    }
    return sessions;
}

TEST(EditedFileTest, EverySessionAnEditorChangedOpensWithItsSamplesOrIsRefusedForWhatHappened)
{
    const std::vector<EDITOR_CASE> cases = editor_cases();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const EDITED_SESSION& session : edited_sessions()) {
        ASSERT_FALSE(session.file.isEmpty()) << session.name;
        ASSERT_FALSE(session.logs.empty()) << session.name;
        if (!session.lead.isEmpty()) {
            // The fixture is what it is named for.
            const int start = session.file.indexOf("<log "), end = session.file.indexOf('>', start);
            const QString element = QString::fromUtf8(session.file.mid(start, end - start));
            EXPECT_EQ(session.file.mid(attributes_of(element)["chunk_offset"].toInt(), session.lead.size()),
                      session.lead)
                << session.name;
        }
        for (const EDITOR_CASE& c : cases) {
            const std::string name = session.name + ", " + c.name;
            const QByteArray edited = c.edit(session.file);
            ASSERT_FALSE(edited.isEmpty()) << name;
            ASSERT_NE(edited, session.file) << name;
            const QString path = QDir(dir.path()).filePath(QStringLiteral("edited.lmq"));
            ASSERT_TRUE(write_all(path, edited)) << name;
            std::string error, memory_error;
            const std::unique_ptr<WEND_DATA_SESSION> from_file = WEND_FILE_READER::read_file(path, &error);
            const std::unique_ptr<WEND_DATA_SESSION> from_memory =
                WEND_FILE_READER::read_bytes(edited.constData(), static_cast<size_t>(edited.size()), &memory_error);
            const std::vector<std::string> refusal = c.refusal(session.file);
            if (refusal.empty()) {
                EXPECT_NE(from_file, nullptr) << name << ": " << error;
                EXPECT_NE(from_memory, nullptr) << name << ": " << memory_error;
                SCOPED_TRACE(name);
                if (from_file != nullptr)
                    expect_logs_hold(*from_file, session.logs);
                if (from_memory != nullptr)
                    expect_logs_hold(*from_memory, session.logs);
            } else {
                EXPECT_EQ(from_file, nullptr) << name;
                EXPECT_EQ(from_memory, nullptr) << name;
                for (const std::string& piece : refusal)
                    EXPECT_NE(error.find(piece), std::string::npos) << name << ": " << piece << " in: " << error;
                EXPECT_EQ(memory_error, error) << name;
            }
            // Reading writes nothing over the file.
            EXPECT_EQ(read_all(path), edited) << name;
        }
    }
}

// The encoding a text part is written in and the one its declaration names: read when they
// agree (UTF-16 of either byte order, with or without its mark), else refused naming them.
TEST(EditedFileTest, ATextPartIsReadInTheEncodingItDeclaresOrRefusedNamingIt)
{
    const QByteArray file = session_leading_with(QByteArray("\n"));
    ASSERT_FALSE(file.isEmpty());
    const int text_end = text_end_of(file);
    const QByteArray text = file.left(text_end), chunks = file.mid(text_end);
    auto declaring = [](QByteArray t, const char* encoding) {
        return t.replace("encoding=\"UTF-8\"", QByteArray("encoding=\"") + encoding + "\"");
    };
    // Without the mark, each character's bytes swapped for big-endian.
    auto utf16_be_unmarked = [](const QByteArray& t) {
        QByteArray out = utf16(t).mid(2);
        char* bytes = out.data();
        for (int i = 0; i + 1 < out.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        return out;
    };
    auto utf32 = [](const QByteArray& t) {
        QByteArray out("\xFF\xFE\0\0", 4);
        for (const uint c : QString::fromUtf8(t).toUcs4())
            for (int b = 0; b < 4; ++b)
                out += static_cast<char>(c >> (8 * b));
        return out;
    };
    struct CASE
    {
        const char* name;
        QByteArray bytes;
        const char* refusal; // a piece of the error; opens when null
    };
    const std::vector<CASE> cases = {
        {"UTF-16BE without its mark", utf16_be_unmarked(text) + chunks, nullptr},
        {"UTF-8 declaring UTF-16", declaring(text, "UTF-16") + chunks,
         "the text part declares the encoding \"UTF-16\" but is not written in it"},
        {"UTF-16 declaring Latin-1",
         utf16(text).replace(utf16("UTF-16").mid(2), utf16("ISO-8859-1").mid(2)) + chunks,
         "the text part is written in UTF-16LE but declares the encoding \"ISO-8859-1\""},
        {"UTF-32", utf32(declaring(text, "UTF-32")) + chunks, "the text part is written in UTF-32LE"},
        {"an encoding not known", declaring(text, "X-NO-SUCH") + chunks, "X-NO-SUCH"},
    };
    const std::vector<STORED_LOG> logs = stored_logs(file);
    for (const CASE& c : cases) {
        std::string error;
        const std::unique_ptr<WEND_DATA_SESSION> read =
            WEND_FILE_READER::read_bytes(c.bytes.constData(), static_cast<size_t>(c.bytes.size()), &error);
        if (c.refusal == nullptr) {
            ASSERT_NE(read, nullptr) << c.name << ": " << error;
            SCOPED_TRACE(c.name);
            expect_logs_hold(*read, logs);
        } else {
            EXPECT_EQ(read, nullptr) << c.name;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        }
    }
}

} // namespace
