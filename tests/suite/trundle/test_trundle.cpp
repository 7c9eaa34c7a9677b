// The keypoint database stand-in: the example's map file through the iterators, 1-based
// indices, names given by the manager, and files it refuses.
#include "../fio/fio_test_hostile.h"
#include "trun_keypoints_manager.h"
#include "suite_refusal_quote.h"
#include "trun_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The directory macro has to expand to a string literal, as it is joined to the file name by
// literal concatenation.
const std::string MAP = DEMO_DB_DIR "/demo_top.map.trun";
const std::string CMP = DEMO_DB_DIR "/demo_top.cmp.trun";

// Keeps track of the databases a test loads through load() so that they can be destroyed
// afterwards. The manager is a single shared instance, so a database left behind would still be
// there for the next test.
class Trundle : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Destroying goes by name and the result is ignored here; the count below is what shows
        // that nothing is left.
        for (const std::string& name : loaded)
            manager->destroy_keypoints_db(name.c_str());
        EXPECT_EQ(manager->get_loaded_count(), 0);
    }
    TRUN_KEYPOINTS_DB* load(const std::string& path, const char* name)
    {
        // Returns null when the manager refuses the file. Such a load is not recorded, so tests of
        // refused files have nothing to clean up.
        TRUN_KEYPOINTS_DB* db = manager->load_keypoints_db(path.c_str(), name);
        if (db)
            loaded.push_back(db->get_name());
        return db;
    }

    TRUN_KEYPOINTS_MANAGER* manager = TRUN_KEYPOINTS_MANAGER::get_instance();
    // Holds the names the manager gave, not the ones asked for. A second load as "db" is recorded
    // as "db (2)", which is the name needed to destroy it.
    std::vector<std::string> loaded;
};

// The state's code as the file writes it: most significant register first.
std::string code(TRUN_STATE_TABLE* table, int state, int size)
{
    std::string out;
    // Bit 1 ends up as the last character. An entry that is neither 0, 1 nor other, such as the -1
    // for a bad index, shows up as '?' and so makes the comparison fail visibly.
    for (int bit = size; bit >= 1; --bit) {
        const int entry = table->get_transformed_entry(state, bit);
        out += entry == 0 ? '0' : entry == 1 ? '1' : entry == TRUN_ENTRY_OTHER ? '-' : '?';
    }
    return out;
}

TEST_F(Trundle, TheExampleMapListsBothMachinesOneBased)
{
    TRUN_KEYPOINTS_DB* db = load(MAP, "my_lumascope_db");
    ASSERT_NE(db, nullptr) << manager->get_last_error();
    EXPECT_STREQ(db->get_name(), "my_lumascope_db");
    std::vector<std::string> machines;
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR it(db->get_transformation_set(), 512);
    for (it.first(); !it.done(); it.next()) {
        TRUN_REGISTER_TRANSFORMATION* t = it.item();
        TRUN_STATE_TABLE* table = t->get_state_table();
        machines.push_back(table->get_fsm_name());
        // Stops the test if the size differs, because the checks below use 5 as the first index
        // past the end.
        ASSERT_EQ(t->get_state_transformed_size(), 4);
        EXPECT_EQ(t->get_transformed(0), nullptr);
        EXPECT_EQ(t->get_transformed(5), nullptr);
        EXPECT_EQ(table->get_number_of_states(), 4);
        EXPECT_STREQ(table->get_state_name(0), "");
        EXPECT_STREQ(table->get_state_name(5), "");
        // The arguments are state, then bit. These three try the bit below and above the range,
        // then the state above it.
        EXPECT_EQ(table->get_transformed_entry(1, 0), -1);
        EXPECT_EQ(table->get_transformed_entry(1, 5), -1);
        EXPECT_EQ(table->get_transformed_entry(5, 1), -1);
    }
    EXPECT_EQ(it.item(), nullptr);
    EXPECT_EQ(machines, (std::vector<std::string>{"ctrl/state", "uart/tx_state"}));

    // first() rewinds an iterator that has already run to its end, so the same one can be used for
    // a second walk.
    it.first();
    TRUN_REGISTER_TRANSFORMATION* ctrl = it.item();
    EXPECT_STREQ(ctrl->get_transformed(1)->get_name(), "ctrl/state.IDLE");
    EXPECT_STREQ(ctrl->get_transformed(4)->get_name(), "ctrl/state.DONE");
    EXPECT_STREQ(ctrl->get_state_table()->get_state_name(2), "state.LOAD");
    // Bit 1 is the first register: IDLE sets it.
    EXPECT_EQ(ctrl->get_state_table()->get_transformed_entry(1, 1), 1);
    // State 2 sets only bit 2, and bit 2 is the second character from the right.
    EXPECT_EQ(code(ctrl->get_state_table(), 2, 4), "0010");
    it.next();
    // The second machine's state 4 has bit 4 set, bit 3 as other and bits 2 and 1 clear, which
    // covers all three entry values in one code.
    EXPECT_EQ(code(it.item()->get_state_table(), 4, 4), "1-00");

    // Another kind walks nothing; composing has nothing to do.
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR other(db->get_transformation_set(), 7);
    other.first();
    EXPECT_TRUE(other.done());
    // A null set is accepted and behaves as an empty one. done() is already true without a call to
    // first().
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR none(nullptr, 512);
    EXPECT_TRUE(none.done());
    EXPECT_TRUE(db->compose_on_transformed(db, ""));
}

TEST_F(Trundle, NamesAreNeverEmptyNorSharedAndDestroyGoesByName)
{
    // An empty and a null name both make the manager choose one, and the two chosen names must
    // differ even though the file is the same.
    TRUN_KEYPOINTS_DB* unnamed = load(CMP, "");
    TRUN_KEYPOINTS_DB* null_named = load(CMP, nullptr);
    TRUN_KEYPOINTS_DB* first = load(MAP, "db");
    TRUN_KEYPOINTS_DB* second = load(MAP, "db");
    ASSERT_TRUE(unnamed && null_named && first && second);
    EXPECT_STRNE(unnamed->get_name(), "");
    EXPECT_STRNE(null_named->get_name(), "");
    EXPECT_STRNE(unnamed->get_name(), null_named->get_name());
    EXPECT_STREQ(first->get_name(), "db");
    // A name already in use gets a number added, while the first database keeps the plain name.
    EXPECT_STREQ(second->get_name(), "db (2)");

    EXPECT_TRUE(manager->destroy_keypoints_db("db"));
    // The name is free after the first destroy, and "db (2)" must not be taken for it. A null name
    // is refused as well.
    EXPECT_FALSE(manager->destroy_keypoints_db("db"));
    EXPECT_FALSE(manager->destroy_keypoints_db(nullptr));
    // Four were loaded and one destroyed; the two failed calls must not change the count.
    EXPECT_EQ(manager->get_loaded_count(), 3);
    // The other one of that name is still there (ASan would see a freed one).
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR it(second->get_transformation_set(), 512);
    EXPECT_FALSE(it.done());
    // Index 2 is "db", the third load, which is already destroyed. Dropping it leaves TearDown
    // with only the names still loaded.
    loaded.erase(loaded.begin() + 2);
}

TEST_F(Trundle, MissingAndInvalidFilesLoadNothingAndSayWhere)
{
    QTemporaryDir dir;
    // Each call overwrites the same k.trun, so a path is good only until the next call. The QFile
    // goes out of scope on return, which closes it and flushes the bytes before the caller loads
    // the path.
    auto file = [&](const std::string& text) {
        const QString path = dir.filePath(QStringLiteral("k.trun"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.data(), static_cast<qint64>(text.size()));
        return path.toStdString();
    };
    // Wraps a machine list in a valid header, so that a refusal can come only from the list. For
    // example "[3]" gets past format and version and fails at $.machines[0].
    auto machines = [](const std::string& list) {
        return "{\"format\": \"trundle-keypoints\", \"version\": 1, \"machines\": " + list + "}";
    };
    struct CASE {
        const char* what;
        std::string text;
        const char* error;
    };
    // One byte over the limit and all blanks, so the expected message shows that the size is
    // reported and not the missing JSON.
    const std::string big(static_cast<size_t>(TRUN_READER::MAX_FILE_SIZE) + 1, ' ');
    std::string many_registers = "[";
    // The loop includes MAX_BITS itself, which gives one name more than allowed: r0 to r4096 are
    // 4097 names against the 4096 in the expected message.
    for (int i = 0; i <= TRUN_READER::MAX_BITS; ++i)
        many_registers += std::string(i ? "," : "") + "\"r" + std::to_string(i) + "\"";
    many_registers += "]";
    // Each error is the start of the message after the file name. The places in it count array
    // elements from 0, unlike the 1-based indices of the loaded tables.
    const CASE cases[] = {
        {"not json", "{", "$: not JSON"},
        {"array", "[]", "$: not an object"},
        {"format", R"({"format": "x", "version": 1, "machines": []})", "$.format: not \"trundle-keypoints\""},
        {"version", R"({"format": "trundle-keypoints", "version": 2, "machines": []})", "$.version: not 1"},
        {"no machines", R"({"format": "trundle-keypoints", "version": 1})", "$: missing \"machines\""},
        {"machine", machines("[3]"), "$.machines[0]: not an object"},
        {"empty fsm", machines(R"([{"fsm": "", "registers": [], "states": []}])"), "$.machines[0].fsm: empty"},
        {"nul in a name", machines(R"([{"fsm": "\u0000a", "registers": [], "states": []}])"),
         "$.machines[0].fsm: holds a NUL character"},
        {"nul in a register", machines(R"([{"fsm": "a", "registers": ["\u0000r"], "states": []}])"),
         "$.machines[0].registers[0]: not a register name"},
        {"register", machines(R"([{"fsm": "a", "registers": [""], "states": []}])"),
         "$.machines[0].registers[0]: not a register name"},
        {"short code", machines(R"([{"fsm": "a", "registers": ["r1", "r2"], "states": [{"name": "S", "code": "1"}]}])"),
         "$.machines[0].states[0].code: holds 1 characters for 2 registers"},
        {"code type", machines(R"([{"fsm": "a", "registers": [], "states": [{"name": "S", "code": 1}]}])"),
         "$.machines[0].states[0].code: not a string"},
        {"state name", machines(R"([{"fsm": "a", "registers": [], "states": [{"code": ""}]}])"),
         "$.machines[0].states[0]: missing \"name\""},
        {"registers", machines(R"([{"fsm": "a", "registers": )" + many_registers + R"(, "states": []}])"),
         "$.machines[0].registers: more than 4096 registers"},
        {"size", big, "$: larger than 16 MiB"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(c.text);
        EXPECT_EQ(load(path, "bad"), nullptr);
        // The reason may go on after the text (the parser's own words).
        EXPECT_EQ(manager->get_last_error().rfind(suite_file_quote(path, "") + ": " + c.error, 0), 0u)
            << manager->get_last_error();
    }
    EXPECT_EQ(load(dir.filePath("missing.trun").toStdString(), "x"), nullptr);
    EXPECT_NE(manager->get_last_error().find("cannot be read"), std::string::npos);
    EXPECT_EQ(load(dir.path().toStdString(), "x"), nullptr);  // a folder
    {
        FIO_HOSTILE_FILES files(dir.path().toStdString(), TRUN_READER::MAX_FILE_SIZE);
        ASSERT_TRUE(files.made());
        // The callback loads one path, expects a refusal and returns the manager's message, read
        // straight after the load so that it belongs to that path.
        files.check_reader(
            [&](const std::string& path) {
                EXPECT_EQ(load(path, "x"), nullptr);
                return manager->get_last_error();
            },
            "");
    }
    // Calls the manager directly, since load() takes a std::string and cannot pass on a null path.
    EXPECT_EQ(manager->load_keypoints_db(nullptr, "x"), nullptr);

    // A machine without registers is kept: its states have empty codes.
    TRUN_KEYPOINTS_DB* db =
        load(file(machines(R"([{"fsm": "a/b", "registers": [], "states": [{"name": "S", "code": ""}]}])")), "ok");
    ASSERT_NE(db, nullptr) << manager->get_last_error();
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR it(db->get_transformation_set(), 512);
    // The iterator stands on the first item as soon as it is constructed, so item() can be used
    // below without first(). The assertion guards those dereferences.
    ASSERT_FALSE(it.done());
    EXPECT_EQ(it.item()->get_state_transformed_size(), 0);
    EXPECT_EQ(it.item()->get_state_table()->get_number_of_states(), 1);
}

}  // namespace
