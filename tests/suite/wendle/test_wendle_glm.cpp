// Programming files kept in a session: the programming file name, embedded files through
// save and reopen, and what the reader refuses of them.

#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_file_reader.h"
#include "wend_file_writer.h"
#include "wend_tx_session.h"
#include "write_rule_cases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// 37 is odd, so i * 37 modulo 256 meets all 256 values in each 256 steps: 0, 37, 74 up to 222,
// then 259 & 0xFF = 3. 5000 bytes make 19 full rounds and 136 bytes more. The very first byte is
// zero, so a step that took the content for a C string would lose all of it and fail the
// comparison.
std::string binary_bytes()
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 37) & 0xFF);  // every byte value, zeros included
    return bytes;
}

// True only when the file opened and took every byte; QFile::write answers -1 on an error, which
// equals no size. WriteOnly empties an existing file first. An empty string writes 0 of 0 bytes,
// so it leaves an empty file and counts as success.
bool write_file(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// A file that cannot be opened and a file without bytes both give an empty array, so a test that
// expects an empty file has to check that it exists as well.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test a folder of its own with a session just created in it. A failed ASSERT in SetUp
// ends the test before its body runs.
class WENDLE_GLM : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(session.create_session(path("s.lmq").constData()));
        // Cleared so that is_modified() speaks only of the calls the test itself makes.
        session.set_modified(false);
    }
    // Returned by value, so the pointer from constData() lasts only to the end of the full
    // expression: take it inside the call that uses it and do not keep it.
    QByteArray path(const char* name) const { return dir.filePath(name).toLocal8Bit(); }

    // Declared before the session and so destroyed after it: the folder goes only once the session
    // is gone.
    QTemporaryDir dir;
    WEND_TX_SESSION session{nullptr, false};
};

TEST_F(WENDLE_GLM, ProgrammingFileNameIsOneStoreForBothSessions)
{
    ASSERT_TRUE(session.set_glm_file_name("a.glm"));
    EXPECT_STREQ(session.get_data_session()->get_glm_file_name(), "a.glm");
    EXPECT_TRUE(session.is_modified());
    // Now the other way round: written through the data session and read through the outer one.
    session.get_data_session()->set_glm_file_name("b.glm");
    EXPECT_STREQ(session.get_glm_file_name(), "b.glm");
}

TEST_F(WENDLE_GLM, EmbeddedFilesSurviveSaveAndReopenAndExtractByteForByte)
{
    const std::string bytes = binary_bytes();
    ASSERT_TRUE(write_file(dir.filePath("one.glm"), bytes));
    ASSERT_TRUE(write_file(dir.filePath("empty.glm"), std::string()));
    ASSERT_TRUE(session.embed_glm_file(path("one.glm").constData(), "one.glm"));
    EXPECT_TRUE(session.is_modified());
    ASSERT_TRUE(session.embed_glm_file(path("empty.glm").constData(), "empty.glm"));
    // Only entry 0 gets a text; entry 1 keeps none, which must come back as a null pointer and not
    // as "".
    ASSERT_TRUE(session.set_embedded_glm_inst_id_crc_at(0, "00000001,00000002;00000003,00000004"));
    ASSERT_TRUE(session.set_glm_file_name("chosen.glm"));
    ASSERT_TRUE(session.save_session(path("s.lmq").constData()));

    // A second session object, so that every answer below comes from the file and not from memory.
    WEND_TX_SESSION reopened(nullptr, false);
    ASSERT_TRUE(reopened.open_session(path("s.lmq").constData())) << reopened.get_last_error();
    ASSERT_EQ(reopened.get_embedded_glm_file_count(), 2);
    EXPECT_STREQ(reopened.get_embedded_glm_filename_at(0), "one.glm");
    EXPECT_STREQ(reopened.get_embedded_glm_inst_id_crc_at(0), "00000001,00000002;00000003,00000004");
    EXPECT_STREQ(reopened.get_embedded_glm_filename_at(1), "empty.glm");
    EXPECT_EQ(reopened.get_embedded_glm_inst_id_crc_at(1), nullptr);
    EXPECT_STREQ(reopened.get_glm_file_name(), "chosen.glm");

    ASSERT_TRUE(reopened.extract_glm_file(0, path("out.glm").constData()));
    EXPECT_EQ(read_file(dir.filePath("out.glm")), QByteArray::fromStdString(bytes));
    ASSERT_TRUE(reopened.extract_glm_file(1, path("out_empty.glm").constData()));
    EXPECT_TRUE(QFile::exists(dir.filePath("out_empty.glm")));
    EXPECT_EQ(read_file(dir.filePath("out_empty.glm")).size(), 0);
}

TEST_F(WENDLE_GLM, EmptyIdCrcTextStaysApartFromNone)
{
    ASSERT_TRUE(write_file(dir.filePath("a.glm"), "x"));
    ASSERT_TRUE(session.embed_glm_file(path("a.glm").constData(), "a"));
    // An empty text is a value of its own: it is accepted, saved and read back as "", whereas an
    // entry that never had a text answers nullptr.
    ASSERT_TRUE(session.set_embedded_glm_inst_id_crc_at(0, ""));
    ASSERT_TRUE(session.save_session(path("s.lmq").constData()));
    WEND_TX_SESSION reopened(nullptr, false);
    ASSERT_TRUE(reopened.open_session(path("s.lmq").constData()));
    ASSERT_NE(reopened.get_embedded_glm_inst_id_crc_at(0), nullptr);
    EXPECT_STREQ(reopened.get_embedded_glm_inst_id_crc_at(0), "");
}

TEST_F(WENDLE_GLM, EmbedRefusesWhatIsNoReadableRegularFile)
{
    EXPECT_FALSE(session.embed_glm_file(path("missing.glm").constData(), "m"));
    EXPECT_FALSE(session.embed_glm_file(dir.path().toLocal8Bit().constData(), "folder"));
    EXPECT_FALSE(session.embed_glm_file("", "nothing"));
    // After a path without a file, a folder and an empty path, the list is still empty and the
    // modified flag still clear: a refused embed changes nothing.
    EXPECT_EQ(session.get_embedded_glm_file_count(), 0);
    EXPECT_FALSE(session.is_modified());
}

TEST_F(WENDLE_GLM, RenameRemoveAndBadIndexes)
{
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(write_file(dir.filePath(name), name));
        ASSERT_TRUE(session.embed_glm_file(path(name).constData(), name));
    }
    // The indexes are positions in the current list. Renaming 1 gives a, B, c; removing 0 then
    // moves the others down to B, c, so index 2 was good before the removal and is one past the
    // end after it.
    ASSERT_TRUE(session.rename_embedded_glm_filename_at(1, "B"));
    ASSERT_TRUE(session.remove_embedded_glm_at(0));
    ASSERT_EQ(session.get_embedded_glm_file_count(), 2);
    EXPECT_STREQ(session.get_embedded_glm_filename_at(0), "B");
    EXPECT_STREQ(session.get_embedded_glm_filename_at(1), "c");
    EXPECT_EQ(session.get_embedded_glm_filename_at(2), nullptr);
    EXPECT_FALSE(session.remove_embedded_glm_at(-1));
    EXPECT_FALSE(session.rename_embedded_glm_filename_at(5, "x"));
    EXPECT_FALSE(session.set_embedded_glm_inst_id_crc_at(2, "x"));
    EXPECT_FALSE(session.extract_glm_file(2, path("x").constData()));
    // A folder that does not exist cannot take the file; nothing is left behind.
    EXPECT_FALSE(session.extract_glm_file(0, path("no/such/folder/x.glm").constData()));
}

TEST_F(WENDLE_GLM, ReaderRefusesADamagedOrTruncatedEmbeddedFile)
{
    ASSERT_TRUE(write_file(dir.filePath("a.glm"), binary_bytes()));
    ASSERT_TRUE(session.embed_glm_file(path("a.glm").constData(), "a.glm"));
    ASSERT_TRUE(session.save_session(path("s.lmq").constData()));
    const QByteArray good = read_file(dir.filePath("s.lmq"));
    std::string error;
    // The undamaged bytes must read first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_NE(WEND_FILE_READER::read_bytes(good.constData(), static_cast<size_t>(good.size()), &error), nullptr)
        << error;

    QByteArray damaged = good;
    // XOR with a mask other than zero changes the byte for certain, whatever it held. The length
    // stays the same, so only the checksum can tell.
    damaged[damaged.size() - 10] = static_cast<char>(damaged[damaged.size() - 10] ^ 0x55);
    EXPECT_EQ(WEND_FILE_READER::read_bytes(damaged.constData(), static_cast<size_t>(damaged.size()), &error), nullptr);
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;

    // Here the end is gone, and the reason given must be the length and not the checksum.
    const QByteArray truncated = good.left(good.size() - 100);
    EXPECT_EQ(WEND_FILE_READER::read_bytes(truncated.constData(), static_cast<size_t>(truncated.size()), &error),
              nullptr);
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

// Saving a session and extracting an embedded programming file meet the cases every writer
// of a user's file meets; a saved session is whole when it opens with its embedded file.
TEST_F(WENDLE_GLM, SaveAndExtractReplaceTheirTargetWholeOrNotAtAll)
{
    const std::string bytes = binary_bytes();
    ASSERT_TRUE(write_file(dir.filePath("one.glm"), bytes));
    ASSERT_TRUE(session.embed_glm_file(path("one.glm").constData(), "one.glm"));
    QTemporaryDir cases;
    const std::string root = cases.path().toStdString();
    const std::string save_root = write_rule::make_folder(root, "save");
    write_rule::run_cases(
        save_root, ".lmq",
        [&](const std::string& target, std::string* message) {
            // The result is kept first, so that the message read after it belongs to this very
            // save.
            const bool ok = session.save_session(target.c_str());
            *message = session.get_last_error();
            return ok;
        },
        [&](const std::string& saved) {
            // The static counter lives on between calls, so each check opens a copy under a new
            // name: reopened1.lmq, reopened2.lmq and so on. The copies lie in root, outside the
            // save folder the cases work in.
            static int copies = 0;
            const std::string copy = root + "/reopened" + std::to_string(++copies) + ".lmq";
            write_rule::write_bytes(copy, saved);
            WEND_TX_SESSION reopened(nullptr, false);
            return reopened.open_session(copy.c_str()) && reopened.get_embedded_glm_file_count() == 1;
        });
    const std::string extract_root = write_rule::make_folder(root, "extract");
    write_rule::run_cases(extract_root, ".glm", [&](const std::string& target, std::string* message) {
        const bool ok = session.extract_glm_file(0, target.c_str());
        *message = session.get_last_error();
        return ok;
    });
}

TEST(WENDLE_NODE_VERSION, VersionZeroIsNotDefined)
{
    WEND_DATA_INSTANCE instance;
    // A new instance counts as having no version, although get_current_version() already answers
    // CURRENT_NODE_VERSION; the two must not be taken for one another.
    EXPECT_TRUE(instance.is_version_not_defined());
    EXPECT_EQ(instance.get_current_version(), WEND_DATA_INSTANCE::CURRENT_NODE_VERSION);
    instance.get_node_info()->set_node_version(3);
    EXPECT_FALSE(instance.is_version_not_defined());
}

}  // namespace
