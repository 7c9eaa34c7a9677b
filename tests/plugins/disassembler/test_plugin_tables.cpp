// Tables opened through the entry points: options, registry, user option,
// display texts, trigger patterns and the error buffer.
#include "../../suite/fio/fio_test_hostile.h"
#include "elf_writer.h"
#include "error_buffer.h"
#include "plugin_fixture.h"
#include "plugin_interface.h"
#include "table_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace elftest;
using namespace plugintest;

namespace {

// The table name alone selects the kind of table to open. These must equal the table_name texts
// that the plug-in hands out in its descriptors.
const char SETUP[] = "Ulva II Instruction";
const char PC[] = "Ulva II Inst Address";
const char DIS[] = "Ulva II Disassembly";

class PluginTables : public PluginFixture {
protected:
    // Returns either the text or "ERROR " plus the plug-in's message, so one string comparison
    // covers success and failure.
    std::string display(void* handle, const std::string& bus, int outLen = 1024, int* result = nullptr)
    {
        // At least one byte is allocated even for a zero or negative outLen, which gives the
        // plug-in a real pointer and leaves the length as the only bad argument. The '?' filling
        // makes output that was never written visible.
        std::vector<char> out(size_t(outLen > 0 ? outLen : 1), '?');
        const int r = plugin_get_display_mnemonic(handle, out.data(), outLen, bus.c_str());
        if (result)
            *result = r;
        if (r != 0)
            return std::string("ERROR ") + plugin_get_error_msg();
        return out.data();
    }

    // Follows the same "ERROR " convention as display, but sizes the buffer directly from outLen,
    // so pass a positive length. Length 0 is tried by calling the entry point itself.
    std::string trigger(void* handle, const char* text, int outLen = 1024)
    {
        std::vector<char> out(size_t(outLen), '?');
        if (plugin_get_trigger_data(handle, out.data(), outLen, text) != 0)
            return std::string("ERROR ") + plugin_get_error_msg();
        return out.data();
    }

    // Writes an ELF file with a function main at 0x1000 and a data object buffer at 0x1800, and
    // returns its path. A second call in the same test replaces elf_, so the earlier path should
    // no longer be used.
    std::string programElf()
    {
        ImageLayout layout;
        layout.bigEndian = true;
        layout.symbols = {{"main", 0x1000, GLOBAL_FUNC, TEXT}, {"buffer", 0x1800, GLOBAL_OBJECT, DATA}};
        elf_ = std::make_unique<TempFile>(Image(layout).write());
        return elf_->path;
    }

    // Keeps the file for the rest of the test, because trigger conversion and refresh read it
    // again by path.
    std::unique_ptr<TempFile> elf_;
};

// The registry has one slot per id and table kind. An id becomes available only when the slots of
// all kinds are empty, so closing one of two tables is not enough.
TEST_F(PluginTables, RegistrySlotsAndIdAvailability)
{
    void* dis = open(DIS, standard("14", "byte", "7"));
    EXPECT_EQ(tsp_registered(7, DataDISTable), dis);
    EXPECT_FALSE(tsp_instance_is_available(7));
    void* pc = open(PC, standard("14", "byte", "7"));
    ASSERT_EQ(plugin_close_mnemonic_table(dis), 0);
    forget(dis);
    EXPECT_EQ(tsp_registered(7, DataDISTable), nullptr);
    EXPECT_FALSE(tsp_instance_is_available(7)) << "the address table still holds id 7";
    ASSERT_EQ(plugin_close_mnemonic_table(pc), 0);
    forget(pc);
    EXPECT_TRUE(tsp_instance_is_available(7));

    EXPECT_EQ(plugin_close_mnemonic_table(nullptr), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_close_mnemonic_table: bad args\n");
}

TEST_F(PluginTables, IdsAcrossReopeningAndANewPluginOpen)
{
    // A table reopened with its stored id keeps that id from being handed out again.
    void* setup = open(SETUP, standard("14", "word", "0"));
    char id[16];
    // Id 0 is held by the setup table just opened, so the next free one is 1.
    ASSERT_TRUE(tsp_assign_instance_id(id, sizeof id));
    EXPECT_STREQ(id, "1");

    // A data table opened before its setup table finds it once it is there.
    void* pc = open(PC, standard("14", "word", "2"));
    // The bus text starts with the valid bit and ends with the address, the reverse of the
    // descriptor's node order. A word address drops the two low bits: 0x1000 becomes 0x400 on the
    // bus and is shifted back for display.
    const std::string bus = "1" + bitsOf(0x1000 >> 2, 14);
    EXPECT_EQ(display(pc, bus), "0x1000");
    void* setup2 = open(SETUP, standard("14", "word", "2"));
    setElf(setup2, programElf());
    // The address table was opened and displayed before its setup table existed, so a failed
    // lookup must not be remembered; the link is tried again at display time.
    EXPECT_EQ(display(pc, bus), "main");

    // Opening the plug-in again frees every id; tables opened before are no
    // longer found by theirs, and closing them later leaves newer tables alone.
    char name[16];
    char** markers;
    int count;
    ASSERT_EQ(plugin_open(name, sizeof name, &markers, &count), 0);
    EXPECT_TRUE(tsp_instance_is_available(0));
    EXPECT_EQ(tsp_registered(2, SetupTable), nullptr);
    void* newSetup = open(SETUP, standard("14", "word", "2"));
    // Slot 2 now belongs to newSetup although setup2 carries the same id. Closing must clear a
    // slot only if it still holds the table being closed.
    ASSERT_EQ(plugin_close_mnemonic_table(setup2), 0);
    forget(setup2);
    ASSERT_EQ(plugin_close_mnemonic_table(setup), 0);
    forget(setup);
    EXPECT_EQ(tsp_registered(2, SetupTable), newSetup);
    EXPECT_FALSE(tsp_instance_is_available(2));
    ASSERT_TRUE(tsp_assign_instance_id(id, sizeof id));
    // The lowest free id is handed out: reopening the plug-in released 0 and 1, and only 2 has
    // been taken since.
    EXPECT_STREQ(id, "0");
}

TEST_F(PluginTables, OpenFailures)
{
    struct Case {
        const char* what;
        const char* table;
        Options options;
        bool nullOptions;
        const char* error;
    };
    // A failing helper adds its own line first and plugin_open_mnemonic_table adds a second one
    // naming the table. An unknown alignment gives only the second line; "Word" is refused because
    // the value is compared with case. The accepted range of pcNumBits is 1 to 32, tested just
    // outside both ends.
    const Case cases[] = {
        {"pcNumBits 0", SETUP, standard("0", "word", "1"), false,
         "PLUGIN ERROR -> getPCNumBitsOption: pcNumBits of 0 is less than 1 or greater than 32\n"
         "PLUGIN ERROR -> plugin_open_mnemonic_table: getPCNumBitsOption() failed for table 'Ulva II Instruction'\n"},
        {"pcNumBits 33", PC, standard("33", "word", "1"), false,
         "PLUGIN ERROR -> getPCNumBitsOption: pcNumBits of 33 is less than 1 or greater than 32\n"
         "PLUGIN ERROR -> plugin_open_mnemonic_table: getPCNumBitsOption() failed for table 'Ulva II Inst Address'\n"},
        {"pcNumBits missing", DIS, Options{{"pcAlignment", "word"}}, false,
         "PLUGIN ERROR -> getPCNumBitsOption: Couldn't find option 'pcNumBits'\n"
         "PLUGIN ERROR -> plugin_open_mnemonic_table: getPCNumBitsOption() failed for table 'Ulva II Disassembly'\n"},
        {"options null", DIS, Options{}, true,
         "PLUGIN ERROR -> getPCNumBitsOption: internal_option_list is NULL\n"
         "PLUGIN ERROR -> plugin_open_mnemonic_table: getPCNumBitsOption() failed for table 'Ulva II Disassembly'\n"},
        {"alignment unknown", DIS, Options{{"pcNumBits", "8"}, {"pcAlignment", "Word"}}, false,
         "PLUGIN ERROR -> plugin_open_mnemonic_table: getPCAlignmentOption() failed for table 'Ulva II Disassembly'\n"},
        {"unknown table", "Ulva II Other", standard("8", "word", "1"), false,
         "PLUGIN ERROR -> plugin_open_mnemonic_table: unknown table name of 'Ulva II Other'\n"},
    };
    for (const Case& c : cases) {
        // A non-null starting value proves that the failing call itself clears the handle.
        void* handle = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(plugin_open_mnemonic_table(&handle, c.table, c.nullOptions ? nullptr : c.options.data(),
                                             c.options.count()),
                  -1)
            << c.what;
        EXPECT_STREQ(plugin_get_error_msg(), c.error) << c.what;
        // No half-made state: later calls with the stored null handle are bad args.
        EXPECT_EQ(handle, nullptr) << c.what;
    }
    EXPECT_EQ(plugin_open_mnemonic_table(nullptr, SETUP, nullptr, 0), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_open_mnemonic_table: bad args\n");
}

// Opening succeeds here despite duplicate and malformed options, because of the order in which
// they are considered.
TEST_F(PluginTables, OptionValues)
{
    // The first "pcNumBits" decides, read the way atoi reads; the first
    // pcAlignment with a known value wins.
    void* t = open(PC, Options{{"pcAlignment", "Word"}, {"pcNumBits", " +12abc"}, {"pcNumBits", "40"},
                               {"pcAlignment", "byte"}, {"pcAlignment", "word"}});
    const TABLE_STATE* tsp = static_cast<TABLE_STATE*>(t);
    // " +12abc" is read as 12: leading space and sign are accepted and reading stops at the first
    // letter. The later "40" would be out of range, so success also shows that it is not looked
    // at.
    EXPECT_EQ(tsp->pcNumBits, 12);
    EXPECT_EQ(tsp->pcAlignment, PCByteAligned);
    EXPECT_EQ(tsp->instanceId, -1) << "no id option: unregistered";

    // Stored ids outside the registry leave the table unregistered.
    for (const char* id : {"4096", "-7", "99999999999999", "-1"}) {
        void* h = open(SETUP, standard("8", "word", id));
        // A bad id does not make opening fail. The table works on its own with id -1, but data
        // tables can't find it.
        EXPECT_EQ(static_cast<TABLE_STATE*>(h)->instanceId, -1) << id;
    }
    void* h = open(SETUP, Options{{"pcNumBits", "8"}, {"pcAlignment", "word"}, {"PlugInInstanceId", "4095"}});
    // 4095 is the highest id with a slot, one below the refused 4096.
    EXPECT_EQ(tsp_registered(4095, SetupTable), h);
}

TEST_F(PluginTables, UserOptionLoadsTheElfFile)
{
    void* setup = open(SETUP, standard("14", "word", "3"));
    void* pc = open(PC, standard("14", "word", "3"));
    const std::string bus = "1" + bitsOf(0x1010 >> 2, 14);

    // Starts at a value the entry point does not return in these tests, so a result left unset
    // would show.
    int result = -2;
    // "untouched" means the plug-in wrote no message. An empty path is accepted as no file, and
    // addresses stay plain numbers.
    EXPECT_EQ(setElf(setup, "", &result), "untouched");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(display(pc, bus), "0x1010");

    EXPECT_EQ(setElf(setup, programElf(), &result), "untouched");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(display(pc, bus), "main+0x10");

    // A file that can't be loaded still gives result 0; the problem is reported only through the
    // message. Callers must therefore read the message and not rely on the return value.
    EXPECT_EQ(setElf(setup, "/nonexistent/prog.elf", &result), "Can't open ELF file '/nonexistent/prog.elf'");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(display(pc, bus), "0x1010") << "a failed load drops the symbols";

    // A pipe or a device named in a document would block the editor on open.
    {
        FIO_HOSTILE_FILES files(UINT32_MAX);
        ASSERT_TRUE(files.made());
        files.check_reader([&](const std::string& path) { return setElf(setup, path); }, "Can't open ELF file");
    }

    // A file that is no ELF: short message in messages[0], details in the error buffer.
    TempFile junk("/tmp/ulva2_junk_" + std::to_string(getpid()));
    FILE* f = fopen(junk.path.c_str(), "wb");
    fputs("not an elf file at all", f);
    fclose(f);
    EXPECT_EQ(setElf(setup, junk.path), "Can't read ELF header for '" + junk.path + "'");
    EXPECT_EQ(std::string(plugin_get_error_msg()), ": File '" + junk.path + "' is not an ELF file (bad magic)\n");

    // Cut to the message buffer.
    std::string value = "/nonexistent/x";
    // Eight bytes hold seven characters and the terminator, so "Can't open..." is cut to "Can't
    // o".
    char small[8] = "";
    char* values[] = {&value[0]};
    char* messages[] = {small};
    EXPECT_EQ(plugin_set_user_options(setup, values, 1, messages, sizeof small), 0);
    EXPECT_STREQ(small, "Can't o");
}

// The number of values must equal the user_option_count of the descriptor: one for the setup
// table, none for the data tables. A data table called with zero values therefore succeeds, and a
// setup table called with zero fails.
TEST_F(PluginTables, UserOptionErrors)
{
    void* setup = open(SETUP, standard("14", "word", "3"));
    void* pc = open(PC, standard("14", "word", "3"));
    char value[] = "x";
    char message[64] = "";
    char* values[] = {value};
    char* messages[] = {message};
    EXPECT_EQ(plugin_set_user_options(pc, values, 1, messages, sizeof message), -1);
    EXPECT_STREQ(plugin_get_error_msg(),
                 "PLUGIN ERROR -> plugin_set_user_options: user_option_count is 1 but must be 0 for table 'Ulva II Inst Address'\n");
    EXPECT_EQ(plugin_set_user_options(pc, values, 0, messages, sizeof message), 0);
    EXPECT_EQ(plugin_set_user_options(setup, values, 0, messages, sizeof message), -1);
    EXPECT_EQ(plugin_set_user_options(setup, values, 1, messages, 0), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_set_user_options: bad args\n");
    EXPECT_EQ(plugin_set_user_options(nullptr, values, 1, messages, 64), -1);
}

TEST_F(PluginTables, DisplayTexts)
{
    void* setup = open(SETUP, standard("14", "word", "5"));
    void* pc = open(PC, standard("14", "word", "5"));
    void* dis = open(DIS, standard("14", "word", "5"));
    // Only the setup table receives the file. The other two show symbols because they share id 5
    // with it.
    setElf(setup, programElf());

    const std::string zeros14(14, '0'), word32(32, '0');
    // Register numbers sit at bits 27, 22 and 17. The expected text "add r2, r3, r4" shows that
    // the first two are the sources, 3 and 4, and the third is the destination, 2.
    const std::string add = bitsOf((3u << 27) | (4u << 22) | (2u << 17) | (49u << 11) | 0x3A, 32);
    const std::string illegal = bitsOf(2, 32);
    const std::string mainAddress = bitsOf(0x1000 >> 2, 14);
    struct Case {
        const char* what;
        void* table;
        std::string bus;
        std::string text;
    };
    // A bus needs one valid bit, 14 address bits and, except in the address table, 32 word bits:
    // 15 or 47 characters. Characters other than 0 and 1 count as missing signals. The data tables
    // then show a marker, while the setup table shows nothing. Display ignores data objects, so
    // 0x1804 is main+0x804 and not buffer+0x4; 0xfffc lies too far past main and stays a number.
    // The branch adds its offset 0x0C to the following instruction at 0x1004, giving 0x1010,
    // main+0x10.
    const Case cases[] = {
        {"address not valid", pc, "0" + mainAddress, "<empty>"},
        {"address all zero", pc, "0" + zeros14, "<empty>"},
        {"setup all zero", setup, std::string(47, '0'), ""},
        {"instruction all zero", dis, std::string(47, '0'), "<empty>"},
        {"address missing bit", pc, "1x" + std::string(13, '0'), "<Missing Signals>"},
        {"address missing valid", pc, "-" + mainAddress, "<Missing Signals>"},
        {"setup missing bit", setup, "1" + word32 + "x" + std::string(13, '0'), ""},
        {"setup symbol", setup, "1" + word32 + mainAddress, "main"},
        {"address symbol", pc, "1" + mainAddress, "main"},
        {"address past symbol", pc, "1" + bitsOf(0x1804 >> 2, 14), "main+0x804"},
        {"address below symbols", pc, "1" + bitsOf(0x10, 14), "0x40"},
        {"address far from symbols", pc, "1" + bitsOf(0xFFFF >> 2, 14), "0xfffc"},
        {"instruction", dis, "1" + add + mainAddress, "add r2, r3, r4"},
        {"instruction illegal", dis, "1" + illegal + mainAddress, "<illegal>"},
        {"instruction missing word bit", dis, "1z" + add.substr(1) + mainAddress, "<Missing Signals>"},
        {"instruction not valid", dis, "0" + add + mainAddress, "<empty>"},
        {"branch target symbol", dis,
         "1" + bitsOf((2u << 27) | (3u << 22) | (0x0Cu << 6) | 38, 32) + mainAddress, "beq r2, r3, main+0x10"},
        {"wrong length", pc, "1" + mainAddress + "0",
         "ERROR PLUGIN ERROR -> plugin_get_display_mnemonic: bus_data_len is 16 but 15 is required for table 'Ulva II Inst Address'\n"},
        {"wrong length setup", setup, "1",
         "ERROR PLUGIN ERROR -> plugin_get_display_mnemonic: bus_data_len is 1 but 47 is required for table 'Ulva II Instruction'\n"},
        {"wrong length, long", dis, std::string(5000, '0'),
         "ERROR PLUGIN ERROR -> plugin_get_display_mnemonic: bus_data_len is 5000 but 47 is required for table 'Ulva II Disassembly'\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display(c.table, c.bus), c.text) << c.what;

    // The length includes the terminator: 4 leaves room for "mai", and 1 gives an empty text that
    // still counts as success.
    EXPECT_EQ(display(pc, "1" + mainAddress, 4), "mai") << "cut to out_len";
    EXPECT_EQ(display(pc, "1" + mainAddress, 1), "");
    const char* bad = "ERROR PLUGIN ERROR -> plugin_get_display_mnemonic: bad args\n";
    EXPECT_EQ(display(pc, "1" + mainAddress, 0), bad);
    EXPECT_EQ(display(pc, "1" + mainAddress, -5), bad);
    EXPECT_EQ(display(nullptr, "1"), bad);
}

TEST_F(PluginTables, ByteAlignedAddresses)
{
    void* pc = open(PC, standard("16", "byte", "9"));
    // Byte-aligned bits already are the address, so no shift is applied: 0x1234 goes in and comes
    // out, where a word-aligned table would multiply by four.
    EXPECT_EQ(display(pc, "1" + bitsOf(0x1234, 16)), "0x1234");
}

TEST_F(PluginTables, DataTableFollowsItsSetupTable)
{
    void* setup = open(SETUP, standard("14", "word", "11"));
    void* pc = open(PC, standard("14", "word", "11"));
    // Without an id this table is never linked to a setup table, so the loaded symbols don't reach
    // it and it keeps showing plain numbers.
    void* unregistered = open(PC, Options{{"pcNumBits", "14"}, {"pcAlignment", "word"}});
    setElf(setup, programElf());
    const std::string bus = "1" + bitsOf(0x1000 >> 2, 14);
    // This display also links pc to the first setup table, which is what the close further down
    // has to undo.
    EXPECT_EQ(display(pc, bus), "main");
    EXPECT_EQ(display(unregistered, bus), "0x1000");

    // A second setup table with the same id takes the slot; closing the first
    // leaves the registry alone.
    void* second = open(SETUP, standard("14", "word", "11"));
    EXPECT_EQ(tsp_registered(11, SetupTable), second);
    ASSERT_EQ(plugin_close_mnemonic_table(setup), 0);
    forget(setup);
    EXPECT_EQ(tsp_registered(11, SetupTable), second);

    // The address table had linked to the closed one: no dangling link, it
    // now shows plain addresses; a new address table links to the second.
    EXPECT_EQ(display(pc, bus), "0x1000");
    setElf(second, programElf());
    void* pc2 = open(PC, standard("14", "word", "11"));
    EXPECT_EQ(display(pc2, bus), "main");
}

TEST_F(PluginTables, TriggerPatterns)
{
    void* setup = open(SETUP, standard("14", "word", "20"));
    void* pc = open(PC, standard("14", "word", "20"));
    void* dis = open(DIS, standard("14", "word", "20"));
    void* byteSetup = open(SETUP, standard("14", "byte", "21"));
    // A trigger is meant to fire on an address whatever the instruction is, so the 32 word bits
    // are don't-cares while the valid bit must be 1.
    const std::string dontCare(32, 'X');

    // Word alignment divides the address by four, 0x104 to 0x41; the byte-aligned table next to it
    // keeps 0x104.
    EXPECT_EQ(trigger(setup, "0x104"), "1" + dontCare + bitsOf(0x41, 14));
    EXPECT_EQ(trigger(byteSetup, "0x104"), "1" + dontCare + bitsOf(0x104, 14));
    // Numbers convert without a file, but a name needs one, so the same table fails here until
    // setElf has run.
    EXPECT_EQ(trigger(setup, "main"), "ERROR Can't convert 'main' to an address: No ELF specified\n");

    const std::string path = programElf();
    setElf(setup, path);
    EXPECT_EQ(trigger(setup, "main+0x10"), "1" + dontCare + bitsOf(0x1010 >> 2, 14));
    // Unlike display, the conversion also accepts data objects: buffer at 0x1800 becomes 0x600.
    EXPECT_EQ(trigger(setup, "buffer"), "1" + dontCare + bitsOf(0x1800 >> 2, 14));
    EXPECT_EQ(trigger(setup, "nosuch"),
              "ERROR Can't convert 'nosuch' to an address: No matching symbol table entry in ELF " + path + "\n");
    // The pattern has 1 + 32 + 14 = 47 characters, and the terminator makes 48 the smallest
    // accepted length. One byte less is refused, not cut as display texts are.
    EXPECT_EQ(trigger(setup, "0x104", 14 + 34), "1" + dontCare + bitsOf(0x41, 14));
    EXPECT_EQ(trigger(setup, "0x104", 14 + 33),
              "ERROR PLUGIN ERROR -> plugin_get_trigger_data: trigger_buffer_length of 47 is smaller than min of 48 for table 'Ulva II Instruction'\n");
    EXPECT_EQ(trigger(pc, "0x104"),
              "ERROR PLUGIN ERROR -> plugin_get_trigger_data: Called for DataPCTable type for table 'Ulva II Inst Address'\n");
    EXPECT_EQ(trigger(dis, "0x104"),
              "ERROR PLUGIN ERROR -> plugin_get_trigger_data: Called for DataDISTable type for table 'Ulva II Disassembly'\n");

    // The ELF file is read again before each conversion.
    ImageLayout moved;
    moved.symbols = {{"main", 0x2000, GLOBAL_FUNC, TEXT}};
    const Image image(moved);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(image.bytes.data(), 1, image.bytes.size(), f);
    fclose(f);
    // No setElf call comes between rewriting the file and this check, so the new address 0x2000
    // can only come from reading the path again.
    EXPECT_EQ(trigger(setup, "main"), "1" + dontCare + bitsOf(0x2000 >> 2, 14));

    char out[64];
    EXPECT_EQ(plugin_get_trigger_data(setup, out, 0, "1"), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_get_trigger_data: bad args\n");
    EXPECT_EQ(plugin_get_trigger_data(setup, out, sizeof out, nullptr), -1);
}

// Display works from the symbols already loaded and does not notice a changed file, in contrast to
// trigger conversion. Only a refresh of the setup table brings the new symbols in, and linked data
// tables see them at once.
TEST_F(PluginTables, RefreshReloadsTheSetupTable)
{
    void* setup = open(SETUP, standard("14", "word", "30"));
    void* pc = open(PC, standard("14", "word", "30"));
    const std::string path = programElf();
    setElf(setup, path);
    const std::string bus = "1" + bitsOf(0x2000 >> 2, 14);
    EXPECT_EQ(display(pc, bus), "main+0x1000");

    ImageLayout moved;
    moved.symbols = {{"start", 0x2000, GLOBAL_FUNC, TEXT}};
    const Image image(moved);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(image.bytes.data(), 1, image.bytes.size(), f);
    fclose(f);
    EXPECT_EQ(plugin_refresh_display_mnemonics(pc), 0) << "data tables are left alone";
    EXPECT_EQ(display(pc, bus), "main+0x1000");
    EXPECT_EQ(plugin_refresh_display_mnemonics(setup), 0);
    // The same bus value now falls exactly on the symbol start at 0x2000, so no offset is added.
    EXPECT_EQ(display(pc, bus), "start");
    // A null handle is accepted as nothing to do, whereas closing or displaying with null is an
    // error.
    EXPECT_EQ(plugin_refresh_display_mnemonics(nullptr), 0);
}

TEST_F(PluginTables, ErrorBuffer)
{
    // plugin_open needs room for "Ulva II" plus one spare byte.
    char name[16] = "";
    char** markers = nullptr;
    int count = 0;
    // "Ulva II" takes seven characters and a terminator; with the spare byte 9 is the minimum, so
    // 8 fails and 9 succeeds.
    EXPECT_EQ(plugin_open(name, 8, &markers, &count), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_open: bad args\n");
    EXPECT_EQ(plugin_open(nullptr, 16, &markers, &count), -1);
    ASSERT_EQ(plugin_open(name, 9, &markers, &count), 0);
    EXPECT_STREQ(name, "Ulva II");
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(markers[0], "M_estatus_reg");
    EXPECT_STREQ(markers[1], "A_estatus_reg");
    EXPECT_STREQ(markers[2], "W_estatus_reg");
    EXPECT_STREQ(plugin_get_error_msg(), "");

    // Two failing calls: only the second's messages remain.
    EXPECT_EQ(plugin_close_mnemonic_table(nullptr), -1);
    // The error text belongs to the latest resetting call, so a caller must fetch it before making
    // another one.
    EXPECT_EQ(plugin_open(name, 2, &markers, &count), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_open: bad args\n");

    // The version query neither fails with a message nor resets.
    EXPECT_EQ(plugin_close_mnemonic_table(nullptr), -1);
    int version = 0;
    EXPECT_EQ(plugin_get_version(nullptr), -1);
    EXPECT_EQ(plugin_get_version(&version), 0);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(plugin_refresh_display_mnemonics(nullptr), 0);
    // The close message survives three calls: both version queries, even the failing one, and the
    // refresh with a null handle.
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> plugin_close_mnemonic_table: bad args\n");

    // A successful call leaves an empty text.
    EXPECT_EQ(plugin_close(), 0);
    EXPECT_STREQ(plugin_get_error_msg(), "");

    // Appends past the end are cut; the buffer stays terminated and the
    // position never runs past it.
    errorBufferReset();
    const std::string chunk(1000, 'a');
    // Ten chunks and "tail" offer 10,004 characters. The test reaches the cut only while
    // ERROR_BUFFER_SIZE stays below that; a larger buffer needs more rounds.
    for (int i = 0; i < 10; ++i)
        errorBufferAppend("%s", chunk.c_str());
    errorBufferAppend("tail");
    const char* text = plugin_get_error_msg();
    EXPECT_EQ(strlen(text), size_t(ERROR_BUFFER_SIZE - 1));
    // Fetching the text ends the message: without a reset in between, the next append starts at
    // the beginning again, so "next" stands alone in a buffer that was full a moment before.
    errorBufferAppend("next");
    EXPECT_STREQ(plugin_get_error_msg(), "next");
}

}  // namespace
