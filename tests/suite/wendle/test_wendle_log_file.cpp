// Logs in the session file: binary chunks that come back bit for bit, damaged or cut
// chunks that fail the open (also in a chunk of many pieces), the earlier text form, and a
// log at the size limit.

#include "wendle_test_support.h"

#include "wend_data_log.h"
#include "wend_data_log_summary.h"
#include "wend_file_reader.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <zlib.h>

namespace {

class LogFileTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(name); }

    // Two instances; the first with two logs under its trigger (one segmented), the second
    // with a log under a second trigger of a second signal set.
    void build(WEND_TX_SESSION& session, const QString& file)
    {
        ASSERT_TRUE(session.create_session(file.toLocal8Bit().constData()));
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        WEND_DATA_TRIGGER* first = session.get_trigger_at(0)->get_data_trigger();
        fill(first->create_log("plain"), 1000, 5, 1);
        WEND_DATA_LOG* segmented = first->create_log("segmented");
        fill(segmented, 130, 70, 2);
        ASSERT_TRUE(segmented->set_data_segment_size(40)); // 40, 40, 40, 10
        ASSERT_TRUE(segmented->set_data_trigger_position(3, 0));
        ASSERT_TRUE(segmented->set_data_trigger_position(9, 3));
        ASSERT_TRUE(segmented->set_current_segment(3));
        segmented->set_power_up_trigger(true);
        WEND_DATA_SIGNAL_SET* other = session.get_instance_at(1)->get_data_instance()->create_signal_set("older");
        fill(other->create_trigger("t2")->create_log("kept"), 64, 1, 3);
    }

    static void fill(WEND_DATA_LOG* log, int samples, int width, unsigned seed)
    {
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->set_data_size(samples, width));
        std::mt19937 random(seed);
        for (int w = 0; w < width; ++w)
            for (int s = 0; s < samples; ++s)
                log->set_bit(w, s, random() & 1);
        for (int s = 0; s < samples; s += 7)
            log->set_bit_valid(s, false);
        log->set_connection_status(width - 1, false);
        log->set_data_trigger_position(samples / 3);
        log->set_data_available(true);
    }

    static void expect_same(const WEND_DATA_LOG& a, const WEND_DATA_LOG& b)
    {
        EXPECT_STREQ(a.get_name(), b.get_name());
        ASSERT_EQ(a.get_data_sample_depth(), b.get_data_sample_depth());
        ASSERT_EQ(a.get_data_width(), b.get_data_width());
        EXPECT_EQ(a.is_data_available(), b.is_data_available());
        EXPECT_EQ(a.is_power_up_trigger(), b.is_power_up_trigger());
        EXPECT_EQ(a.get_data_segment_size(), b.get_data_segment_size());
        EXPECT_EQ(a.trigger_positions(), b.trigger_positions());
        EXPECT_EQ(a.get_current_segment(), b.get_current_segment());
        for (int w = 0; w < a.get_data_width(); ++w) {
            EXPECT_EQ(a.get_connection_status(w), b.get_connection_status(w)) << w;
            for (int s = 0; s < a.get_data_sample_depth(); ++s)
                ASSERT_EQ(a.get_bit(w, s), b.get_bit(w, s)) << a.get_name() << " signal " << w << " sample " << s;
        }
        for (int s = 0; s < a.get_data_sample_depth(); ++s)
            ASSERT_EQ(a.is_bit_valid(s), b.is_bit_valid(s)) << s;
    }

    QTemporaryDir dir;
};

// A text of a saved file replaced (every occurrence from the first of `after` on), and the
// reason the reader must give for refusing the file then. Replacements keep the length, so
// the chunks stay where they were.
struct REFUSAL
{
    const char* from;
    const char* to;
    const char* reason;
};

void expect_refused(const QByteArray& good, const REFUSAL& c, const char* after = nullptr)
{
    const int start = after != nullptr ? good.indexOf(after) : 0;
    ASSERT_GE(start, 0) << after;
    QByteArray bytes = good.mid(start);
    ASSERT_TRUE(bytes.contains(c.from)) << c.from;
    bytes = good.left(start) + bytes.replace(c.from, c.to);
    std::string error;
    EXPECT_EQ(WEND_FILE_READER::read_bytes(bytes.constData(), static_cast<size_t>(bytes.size()), &error), nullptr)
        << c.to;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.to << ": " << error;
}

WEND_DATA_LOG* log_at(WEND_TX_SESSION& session, int instance, int set, int trigger, int log)
{
    return session.get_instance_at(instance)->get_data_instance()->get_signal_set_at(set)->get_trigger_at(trigger)->get_log_at(log);
}

TEST_F(LogFileTest, SavedLogsReopenWithTheSameBitsValidityConnectionAndTriggers)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    build(session, path("a.lmq"));
    ASSERT_TRUE(session.save_session(path("a.lmq").toLocal8Bit().constData())) << session.get_last_error();

    WEND_TX_SESSION back(new TEST_OBJECT, true);
    ASSERT_TRUE(back.open_session(path("a.lmq").toLocal8Bit().constData())) << back.get_last_error();
    expect_same(*log_at(session, 0, 0, 0, 0), *log_at(back, 0, 0, 0, 0));
    expect_same(*log_at(session, 0, 0, 0, 1), *log_at(back, 0, 0, 0, 1));
    expect_same(*log_at(session, 1, 1, 0, 0), *log_at(back, 1, 1, 0, 0));
    // An opened log comes with its summary.
    ASSERT_NE(log_at(back, 0, 0, 0, 0)->get_summary(), nullptr);
    // Saving the reopened session gives the same file.
    ASSERT_TRUE(back.save_session(path("b.lmq").toLocal8Bit().constData())) << back.get_last_error();
    EXPECT_EQ(read_all(path("a.lmq")), read_all(path("b.lmq")));
}

TEST_F(LogFileTest, ChunksStartAlignedAfterTheXmlThatStatesThem)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    build(session, path("a.lmq"));
    ASSERT_TRUE(session.save_session(path("a.lmq").toLocal8Bit().constData()));
    const QByteArray bytes = read_all(path("a.lmq"));
    const int end = bytes.indexOf("</lumascope_session>");
    ASSERT_GT(end, 0);
    EXPECT_EQ(bytes.mid(end + 20, 4096 - end - 20).trimmed(), QByteArray()); // white space up to the first chunk
    EXPECT_TRUE(bytes.left(end).contains("chunk_offset=\"4096\""));
    EXPECT_FALSE(bytes.left(end).contains("<log name=\"plain\" samples=\"1000\" width=\"5\">")); // no text data
}

TEST_F(LogFileTest, AChunkCutAnywhereOrWithAFlippedByteFailsTheOpen)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    build(session, path("a.lmq"));
    ASSERT_TRUE(session.save_session(path("a.lmq").toLocal8Bit().constData()));
    const QByteArray good = read_all(path("a.lmq"));
    const int first_chunk = 4096;
    std::vector<QByteArray> damaged;
    // Cuts inside the first chunk, at the start of a later one and one byte short of the end.
    for (int cut : {first_chunk + 1, first_chunk + 700, first_chunk + 5000, 2 * 4096 + 3, good.size() - 1})
        damaged.push_back(good.left(cut));
    // One flipped byte in bits, validity and trigger positions of each chunk.
    for (int offset : {first_chunk + 10, first_chunk + 5 * 128 + 2, first_chunk + 6 * 128 + 1, 2 * 4096 + 70 * 24 + 20,
                       2 * 4096 + 70 * 24 + 24 + 13, good.size() - 2}) {
        QByteArray bytes = good;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x10);
        damaged.push_back(bytes);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        ASSERT_TRUE(write_all(path("bad.lmq"), damaged[i]));
        const int open_before = repository()->get_num_sessions();
        WEND_TX_SESSION reopened(new TEST_OBJECT, true);
        EXPECT_FALSE(reopened.open_session(path("bad.lmq").toLocal8Bit().constData())) << "case " << i;
        EXPECT_FALSE(reopened.get_last_error().empty()) << "case " << i;
        EXPECT_EQ(reopened.get_num_instances(), 0);
        EXPECT_EQ(repository()->get_num_sessions(), open_before);
        // The same bytes from memory, as the fuzz target reads them.
        std::string error;
        EXPECT_EQ(WEND_FILE_READER::read_bytes(damaged[i].constData(), static_cast<size_t>(damaged[i].size()), &error),
                  nullptr)
            << "case " << i;
    }
}

TEST_F(LogFileTest, ChunkNumbersThatDisagreeWithTheFileAreRefused)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    build(session, path("a.lmq"));
    ASSERT_TRUE(session.save_session(path("a.lmq").toLocal8Bit().constData()));
    const QByteArray good = read_all(path("a.lmq"));
    for (REFUSAL c : {REFUSAL{"chunk_offset=\"4096\"", "chunk_offset=\"4097\"", "no chunk may be"},
                      REFUSAL{"chunk_offset=\"4096\"", "chunk_offset=\"0000\"", "no chunk may be"},
                      REFUSAL{"chunk_offset=\"4096\"", "chunk_offset=\"8192\"", "checksum"},
                      REFUSAL{"samples=\"1000\"", "samples=\"2000\"", "instead of"},
                      REFUSAL{"segment_size=\"40\"", "segment_size=\"00\"", "bad segment size"},
                      REFUSAL{"current_segment=\"3\"", "current_segment=\"4\"", "current segment"},
                      REFUSAL{"disconnected=\"4\"", "disconnected=\"5\"", "bad signal"}})
        expect_refused(good, c);
}

TEST_F(LogFileTest, AFileOfTheEarlierTextFormOpens)
{
    // Format 1 kept the bits of each sample after the other, base64-encoded: 3 samples of
    // 3 signals, bits 101 011 110 (signal 0 first, bit 0 first) = bytes 0xF5 0x00.
    const QByteArray old = "<?xml version=\"1.0\"?>\n<lumascope_session format=\"1\">"
                           "<instance name=\"i\" version=\"4\"><signal_set name=\"s\"><trigger name=\"t\">"
                           "<log name=\"l\" samples=\"3\" width=\"3\" trigger_position=\"1\" power_up=\"1\">9QA=</log>"
                           "</trigger></signal_set></instance></lumascope_session>\n<!-- trailing comment -->\n";
    ASSERT_TRUE(write_all(path("old.lmq"), old));
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.open_session(path("old.lmq").toLocal8Bit().constData())) << session.get_last_error();
    const WEND_DATA_LOG* log = session.get_log_at(0);
    ASSERT_NE(log, nullptr);
    const bool want[3][3] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 0}}; // [sample][signal]
    for (int s = 0; s < 3; ++s)
        for (int w = 0; w < 3; ++w)
            EXPECT_EQ(log->get_bit(w, s), want[s][w]) << "signal " << w << " sample " << s;
    EXPECT_EQ(log->get_data_trigger_position(), 1);
    EXPECT_TRUE(log->is_power_up_trigger());
    EXPECT_TRUE(log->is_data_available());
    EXPECT_TRUE(log->is_bit_valid(2));
    EXPECT_TRUE(log->get_connection_status(2));
    // Saved again, it takes the current form.
    ASSERT_TRUE(session.save_session(path("new.lmq").toLocal8Bit().constData()));
    EXPECT_TRUE(read_all(path("new.lmq")).contains("format=\"2\""));
}

// A chunk of several pieces (read and summed on several threads): it comes back byte for byte,
// its stated checksum is zlib's over the whole chunk, and a byte flipped or a cut in a later
// piece fails the open from the file and from memory.
TEST_F(LogFileTest, AChunkOfManyPiecesComesBackWholeAndFailsWhenDamagedAnywhere)
{
    const int samples = 65536 + 64, width = 656; // a little over 5 MiB of rows: three pieces
    {
        WEND_TX_SESSION session(new TEST_OBJECT, true);
        ASSERT_TRUE(session.create_session(path("many.lmq").toLocal8Bit().constData()));
        WEND_DATA_LOG* log = session.get_trigger_at(0)->get_data_trigger()->create_log("many");
        ASSERT_TRUE(log->set_data_size(samples, width));
        std::mt19937_64 random(11);
        for (size_t i = 0; i + 8 <= log->bits_size(); i += 8) {
            const uint64_t word = random();
            std::memcpy(log->bits_data() + i, &word, 8);
        }
        log->set_bit_valid(samples - 2, false);
        log->set_data_available(true);
        ASSERT_TRUE(session.save_session(path("many.lmq").toLocal8Bit().constData())) << session.get_last_error();
    }
    const QByteArray good = read_all(path("many.lmq"));
    const int xml_end = good.indexOf("</lumascope_session>");
    ASSERT_GT(xml_end, 0);
    auto attribute = [&](const char* name) {
        const int at = good.lastIndexOf(QByteArray(name) + "=\"", xml_end) + static_cast<int>(std::strlen(name)) + 2;
        return good.mid(at, good.indexOf('"', at) - at).toLongLong();
    };
    const qint64 offset = attribute("chunk_offset"), size = attribute("chunk_size");
    ASSERT_EQ(offset + size, good.size());
    ASSERT_GT(size, 5 << 20);
    EXPECT_EQ(static_cast<uLong>(attribute("chunk_crc32")),
              crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(good.constData() + offset),
                    static_cast<uInt>(size)));

    {
        WEND_TX_SESSION back(new TEST_OBJECT, true);
        ASSERT_TRUE(back.open_session(path("many.lmq").toLocal8Bit().constData())) << back.get_last_error();
        const WEND_DATA_LOG* log = back.get_log_at(0);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->bits_size() + log->validity_size() + sizeof(int32_t), static_cast<size_t>(size));
        EXPECT_EQ(std::memcmp(log->bits_data(), good.constData() + offset, log->bits_size()), 0);
        EXPECT_EQ(std::memcmp(log->validity_data(), good.constData() + offset + log->bits_size(), log->validity_size()),
                  0);
        EXPECT_FALSE(log->is_bit_valid(samples - 2));
    }

    QByteArray flipped = good;
    const qint64 late = offset + (9 << 19); // inside the third piece
    flipped[static_cast<int>(late)] = static_cast<char>(flipped[static_cast<int>(late)] ^ 0x01);
    for (const QByteArray& damaged : {flipped, good.left(static_cast<int>(late))}) {
        ASSERT_TRUE(write_all(path("bad.lmq"), damaged));
        WEND_TX_SESSION reopened(new TEST_OBJECT, true);
        EXPECT_FALSE(reopened.open_session(path("bad.lmq").toLocal8Bit().constData()));
        EXPECT_FALSE(reopened.get_last_error().empty());
        std::string error;
        EXPECT_EQ(WEND_FILE_READER::read_bytes(damaged.constData(), static_cast<size_t>(damaged.size()), &error),
                  nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// The rows' signals in a log, one per row (-1 for a group or a node the log does not hold).
std::vector<int> wires(const WEND_TX_SIGNAL_NODES* rows, const WEND_DATA_LOG* log)
{
    std::vector<int> out;
    for (int row = 0; row < rows->get_node_count(); ++row)
        out.push_back(rows->get_node_wire_index(row, log));
    return out;
}

// A log knows the node of each of its signals: a row reads its own node's signal whatever
// became of the rows after the capture, in the session and after save and reopen, and a node
// the log does not hold reads none. A log saved while the rows still list its signals in
// order names none in the file and takes them from the rows when it opens.
TEST_F(LogFileTest, ARowReadsItsOwnNodesSignalAfterTheRowsMovedAndTheSessionReopened)
{
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    ASSERT_TRUE(session.create_session(path("rows.lmq").toLocal8Bit().constData()));
    WEND_TX_TRIGGER* trigger = session.get_trigger_at(0);
    std::vector<WEND_DATA_LOG::SIGNAL> names;
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        names.push_back({name, WEND_TAP_PRE_SYNTHESIS});
    }
    WEND_TX_SIGNAL_SET* shown = session.get_signal_set_at(0);
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("captured");
    fill(log, 100, 3, 4);
    EXPECT_FALSE(log->set_signals({names[0], names[1]})); // one per signal or none
    ASSERT_TRUE(log->set_signals(names));
    session.get_instance_at(0)->get_data_instance()->set_current_log(false, log);
    EXPECT_EQ(wires(shown, log), (std::vector<int>{0, 1, 2}));

    // Saved as the rows stand: the file names no signal.
    ASSERT_TRUE(session.save_session(path("rows.lmq").toLocal8Bit().constData())) << session.get_last_error();
    EXPECT_FALSE(read_all(path("rows.lmq")).contains("<signal "));
    {
        WEND_TX_SESSION back(new TEST_OBJECT, true);
        ASSERT_TRUE(back.open_session(path("rows.lmq").toLocal8Bit().constData())) << back.get_last_error();
        EXPECT_EQ(back.get_log_at(0)->get_signals(), names);
    }

    ASSERT_EQ(shown->move_before_node(2, 2, 0, false), 0);
    ASSERT_TRUE(trigger->insert_node("d", WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    ASSERT_TRUE(shown->set_node_tap_mode(2, WEND_TAP_POST_FITTING)); // b, as fitted: another node
    ASSERT_STREQ(shown->get_node_name(2), "b");
    const std::vector<int> moved{2, 0, -1, -1};
    EXPECT_EQ(wires(shown, log), moved);
    EXPECT_EQ(shown->get_node_wire_index(0), 2); // the log the instance shows
    EXPECT_EQ(shown->get_node_wire_index(1), 0);

    ASSERT_TRUE(session.save_session(path("moved.lmq").toLocal8Bit().constData())) << session.get_last_error();
    const QByteArray file = read_all(path("moved.lmq"));
    EXPECT_EQ(file.count("<signal "), 3);
    {
        WEND_TX_SESSION back(new TEST_OBJECT, true);
        ASSERT_TRUE(back.open_session(path("moved.lmq").toLocal8Bit().constData())) << back.get_last_error();
        const WEND_DATA_LOG* reopened = back.get_log_at(0);
        ASSERT_NE(reopened, nullptr);
        expect_same(*log, *reopened);
        EXPECT_EQ(reopened->get_signals(), names);
        EXPECT_EQ(wires(back.get_signal_set_at(0), reopened), moved);
    }

    // Signals that do not match the log's width or name no tap mode fail the open with the reason.
    for (REFUSAL c : {REFUSAL{"<signal name=\"c\"", "<sigxal name=\"c\"", "another number of signals"},
                      REFUSAL{"tap_mode=\"0\"", "tap_mode=\"9\"", "no tap mode"},
                      REFUSAL{"<signal name=\"a\"", "<signal name=\"\" ", "names no node"}})
        expect_refused(file, c, "<signal ");
}

TEST_F(LogFileTest, ALogAtTheSizeLimitSavesAndReopens)
{
    // Left mostly zero so that it costs little to fill; marks at the far corners.
    const int samples = 1 << 22;
    const int width = static_cast<int>(WEND_DATA_LOG::MAX_DATA_BYTES / WEND_DATA_LOG::row_bytes(samples));
    ASSERT_EQ(WEND_DATA_LOG::packed_size(samples, width), WEND_DATA_LOG::MAX_DATA_BYTES);
    {
        WEND_TX_SESSION session(new TEST_OBJECT, true);
        ASSERT_TRUE(session.create_session(path("big.lmq").toLocal8Bit().constData()));
        WEND_DATA_LOG* log = session.get_trigger_at(0)->get_data_trigger()->create_log("big");
        ASSERT_TRUE(log->set_data_size(samples, width));
        log->set_bit(0, 0, true);
        log->set_bit(width - 1, samples - 1, true);
        log->set_data_available(true);
        ASSERT_TRUE(session.save_session(path("big.lmq").toLocal8Bit().constData())) << session.get_last_error();
    }
    WEND_TX_SESSION back(new TEST_OBJECT, true);
    ASSERT_TRUE(back.open_session(path("big.lmq").toLocal8Bit().constData())) << back.get_last_error();
    const WEND_DATA_LOG* log = back.get_log_at(0);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->get_data_width(), width);
    EXPECT_TRUE(log->get_bit(0, 0));
    EXPECT_TRUE(log->get_bit(width - 1, samples - 1));
    EXPECT_FALSE(log->get_bit(width - 1, samples - 2));
}

} // namespace
