/*
 * Feeds lists of node names to plugin_get_mnemonic_tables and checks what comes back: one setup
 * and two data descriptors, or -1 with a text in the error buffer. Nodes builds the names,
 * classify runs one list through the entry point and packs the outcome into a Result, and option
 * reads single settings from a returned descriptor. The table-driven tests cover which signal set
 * wins, which bit ranges are refused and how a single name is matched. Descriptors point back at
 * the caller's names, so those strings must outlive the checks. Instance ids are state shared
 * between calls, and one test uses up the whole supply.
 */
#include "pipeline.h"
#include "plugin_fixture.h"
#include "plugin_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Closes each error text expected in Failures, so a change of the plug-in's wording needs only one
// change here.
const char* const HINT =
    "Try enabling 'Create debugging nodes for IP cores' in the Morvane\n"
    "'Analysis & Synthesis Settings' and re-compiling.\n"
    "This guarantees that nodes required by the Ulva II plugin are preserved\n"
    "but may reduce Fmax.\n";

// Node names as the editor hands them over: an array of writable strings.
struct Nodes {
    std::vector<std::string> names;

    // Both ends are included: bus("W_iw", 0, 31) appends 32 names, W_iw[0] to W_iw[31]. A last
    // below first appends nothing.
    Nodes& bus(const std::string& name, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            names.push_back(name + "[" + std::to_string(i) + "]");
        // Returning a reference lets the calls chain on a temporary Nodes. The chain must be
        // copied within the same full expression, as set1 does by returning by value.
        return *this;
    }
    // The name is stored as given, so tests also pass a finished index such as "d_iw[40]" to place
    // a single odd bit.
    Nodes& bit(const std::string& name)
    {
        names.push_back(name);
        return *this;
    }
    // The pointers lead into the strings held by names. Adding another name may reallocate the
    // vector and move short strings with it, so call this only once the list is complete.
    std::vector<char*> pointers()
    {
        std::vector<char*> p;
        for (std::string& n : names)
            p.push_back(&n[0]);
        return p;
    }
};

// Gives 48 names in a fixed order that the index checks rely on: W_iw at 0 to 31, W_pc at 32 to
// 45, W_valid at 46 and E_pcb_phy at 47.
Nodes set1() { return Nodes().bus("W_iw", 0, 31).bus("W_pc", 0, 13).bit("W_valid").bit("E_pcb_phy"); }

struct Result {
    int code = 0;
    std::string error;
    PLUGIN_MNEMONIC_TABLE* setup = nullptr;
    PLUGIN_MNEMONIC_TABLE* data = nullptr;
    int setupCount = 0;
    int dataCount = 0;
};

// Takes its own copy of the nodes, so the table of cases stays unchanged. A Result must be
// examined before the next call, because that call replaces the strings its node names point to.
Result classify(Nodes nodes)
{
    static std::vector<std::string> storage;  // pointers in the descriptors stay valid for the test
    Result r;
    std::vector<char*> p = nodes.pointers();
    r.code = plugin_get_mnemonic_tables(&r.setup, &r.setupCount, &r.data, &r.dataCount, p.data(), int(p.size()));
    r.error = plugin_get_error_msg();
    // Moving the vector hands over its heap block without moving the string objects, so the
    // pointers collected in p still hold. A copy would leave the descriptors pointing at strings
    // destroyed on return.
    storage = std::move(nodes.names);
    return r;
}

std::string option(const PLUGIN_MNEMONIC_TABLE& t, const char* name)
{
    for (int i = 0; i < t.internal_option_count; ++i)
        if (std::string(t.internal_option_list[i].name) == name)
            return t.internal_option_list[i].value;
    return "<none>";
}

// The tests need all instance ids free when they start: the first one expects id 0, and the last
// one takes 4096 in a row.
class Pipeline : public plugintest::PluginFixture {};

TEST_F(Pipeline, FirstSetFillsTheThreeDescriptors)
{
    Nodes nodes = set1();
    std::vector<char*> names = nodes.pointers();
    PLUGIN_MNEMONIC_TABLE *setup = nullptr, *data = nullptr;
    int setupCount = 0, dataCount = 0;
    ASSERT_EQ(plugin_get_mnemonic_tables(&setup, &setupCount, &data, &dataCount, names.data(), int(names.size())), 0)
        << plugin_get_error_msg();
    ASSERT_EQ(setupCount, 1);
    ASSERT_EQ(dataCount, 2);

    EXPECT_STREQ(setup->table_name, "Ulva II Instruction");
    EXPECT_STREQ(setup->group_name, "Ulva II Instruction");
    EXPECT_STREQ(setup->short_name, "Inst");
    EXPECT_STREQ(data[0].table_name, "Ulva II Inst Address");
    EXPECT_STREQ(data[0].short_name, "PC");
    EXPECT_STREQ(data[1].table_name, "Ulva II Disassembly");
    EXPECT_STREQ(data[1].short_name, "DIS");
    // The distance between two array elements is the size of the struct, so this pins
    // PLUGIN_MNEMONIC_TABLE at 72 bytes. Adding or resizing a field can change the layout that
    // callers were built with.
    EXPECT_EQ(reinterpret_cast<char*>(&data[1]) - reinterpret_cast<char*>(&data[0]), 72);

    // Address bits (bit 0 first), word bits, valid; the caller's own pointers.
    ASSERT_EQ(setup->node_count, 47);
    // EXPECT_EQ on char pointers compares addresses, not letters, so a descriptor holding a copy
    // of the name would fail here.
    EXPECT_EQ(setup->node_list[0].node_name, names[32]);   // W_pc[0]
    EXPECT_EQ(setup->node_list[13].node_name, names[45]);  // W_pc[13]
    EXPECT_EQ(setup->node_list[14].node_name, names[0]);   // W_iw[0]
    EXPECT_EQ(setup->node_list[45].node_name, names[31]);  // W_iw[31]
    EXPECT_EQ(setup->node_list[46].node_name, names[46]);  // W_valid
    for (int i = 0; i < setup->node_count; ++i)
        EXPECT_EQ(setup->node_list[i].alias, setup->node_list[i].node_name);
    // The address table leaves out the instruction word: 14 address bits plus the valid bit make
    // 15.
    ASSERT_EQ(data[0].node_count, 15);
    EXPECT_EQ(data[0].node_list[14].node_name, names[46]);
    ASSERT_EQ(data[1].node_count, 47);
    EXPECT_EQ(data[1].node_list[14].node_name, names[0]);

    ASSERT_EQ(setup->user_option_count, 1);
    EXPECT_STREQ(setup->user_option_list[0].name, "ELF File");
    EXPECT_STREQ(setup->user_option_list[0].description, "Optional ELF file containing program symbols");
    EXPECT_STREQ(setup->user_option_list[0].type, "file");
    EXPECT_EQ(data[0].user_option_count, 0);
    EXPECT_EQ(data[1].user_option_count, 0);

    ASSERT_EQ(setup->internal_option_count, 3);
    EXPECT_EQ(option(*setup, "pcNumBits"), "14");
    EXPECT_EQ(option(*setup, "pcAlignment"), "word");
    EXPECT_EQ(option(*setup, "PlugInInstanceId"), "0");
    // All three descriptors point at one option list, so they carry the same instance id. That id
    // is what later ties the data tables to their setup table.
    EXPECT_EQ(data[0].internal_option_list, setup->internal_option_list);
    EXPECT_EQ(data[1].internal_option_list, setup->internal_option_list);

    // Every call takes a new instance id.
    ASSERT_EQ(plugin_get_mnemonic_tables(&setup, &setupCount, &data, &dataCount, names.data(), int(names.size())), 0);
    EXPECT_EQ(option(*setup, "PlugInInstanceId"), "1");
}

TEST_F(Pipeline, Classification)
{
    struct Case {
        const char* what;
        Nodes nodes;
        const char* alignment;
        const char* numBits;
        const char* validSuffix;  // last pair's node name
    };
    // Names match in either case. With both w_pc and w_pcb present the word address wins, and a
    // complete set 2 beats a complete set 3. In set 4, m_valid is preferred even when
    // m_valid_from_e is listed first. Three bits are enough for a word address, while Failures
    // shows a byte address needs four.
    const Case cases[] = {
        {"set 1 with byte address too", set1().bus("w_pcb", 0, 15), "word", "14", "W_valid"},
        {"set 1 byte address", Nodes().bus("w_iw", 0, 31).bus("w_pcb", 0, 15).bit("w_valid").bit("e_pcb_phy"), "byte",
         "16", "w_valid"},
        {"sets 3 and 2: 2 wins",
         Nodes().bus("f_pc", 0, 9).bus("d_iw", 0, 31).bit("w_valid").bit("r_dst_regnum").bus("a_pcb", 0, 11)
             .bus("a_iw", 0, 31).bit("a_valid"),
         "byte", "12", "a_valid"},
        {"set 3", Nodes().bus("F_PC", 0, 9).bus("D_IW", 0, 31).bit("W_VALID").bit("R_DST_REGNUM"), "word", "10",
         "W_VALID"},
        {"set 4 valid from e", Nodes().bus("m_pc", 0, 7).bus("m_iw", 0, 31).bit("m_valid_from_e"), "word", "8",
         "m_valid_from_e"},
        {"set 4 both valids", Nodes().bus("m_pc", 0, 7).bus("m_iw", 0, 31).bit("m_valid_from_e").bit("m_valid"), "word",
         "8", "m_valid"},
        {"word address of 3 bits", Nodes().bus("a_pc", 0, 2).bus("a_iw", 0, 31).bit("a_valid"), "word", "3",
         "a_valid"},
        {"set 1 without e_pcb_phy falls to set 3",
         Nodes().bus("w_iw", 0, 31).bus("w_pc", 0, 5).bit("w_valid").bus("f_pcb", 0, 5).bus("d_iw", 0, 31)
             .bit("r_dst_regnum"),
         "byte", "6", "w_valid"},
    };
    for (const Case& c : cases) {
        Result r = classify(c.nodes);
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.error;
        EXPECT_EQ(option(*r.setup, "pcAlignment"), c.alignment) << c.what;
        EXPECT_EQ(option(*r.setup, "pcNumBits"), c.numBits) << c.what;
        EXPECT_STREQ(r.setup->node_list[r.setup->node_count - 1].node_name, c.validSuffix) << c.what;
        // The 33 stands for 32 instruction word bits and one valid bit: a 16-bit address gives 49
        // nodes, with the valid signal at index 48.
        EXPECT_EQ(r.setup->node_count, std::stoi(c.numBits) + 33) << c.what;
    }
}

TEST_F(Pipeline, Failures)
{
    // A std::string is needed here, since two string literals held as pointers can't be joined
    // with +.
    const std::string hint = HINT;
    struct Case {
        const char* what;
        Nodes nodes;
        std::string error;
    };
    // Two stages can fail. Signal names must first identify the core, which a prefix such as
    // "cpu|" or a valid signal present only as bit 1 prevents. After that the bit ranges are
    // checked: a_pc[77] is enough to identify the signal, yet supplies no usable bit and ends in
    // "Never found LSB".
    const Case cases[] = {
        {"word bits 0 to 30", Nodes().bus("W_iw", 0, 30).bus("W_pc", 0, 13).bit("W_valid").bit("E_pcb_phy"),
         "Need to find bits 0 to 31 of Ulva II instruction word but only found bits 0 to 30.\n" + hint},
        {"word bit 7 missing",
         Nodes().bus("W_iw", 0, 6).bus("W_iw", 8, 31).bus("W_pc", 0, 13).bit("W_valid").bit("E_pcb_phy"),
         "PLUGIN ERROR -> getBitRange: Found non-contiguous nodes above msb (lsb=0 msb=6)\n"
         "Can't find contiguous bit range for Ulva II instruction word.\n" + hint},
        {"byte address of 3 bits", Nodes().bus("a_pcb", 0, 2).bus("a_iw", 0, 31).bit("a_valid"),
         "Ulva II instruction byte address size is only 3 bits.\nThe minimum size is 4 bits.\n" + hint},
        {"address from bit 1", Nodes().bus("a_pc", 1, 13).bus("a_iw", 0, 31).bit("a_valid"),
         "Need to find bit 0 of Ulva II instruction address but only found bits 1 to 13.\n" + hint},
        {"word bit 40 only", Nodes().bus("f_pc", 0, 9).bit("d_iw[40]").bit("w_valid").bit("r_dst_regnum"),
         "PLUGIN ERROR -> getBitRange: Never found LSB\n"
         "Can't find contiguous bit range for Ulva II instruction word.\n" + hint},
        {"hierarchy prefix", Nodes().bus("cpu|a_pc", 0, 13).bus("cpu|a_iw", 0, 31).bit("cpu|a_valid"),
         "Can't determine the Ulva II core type.\n" + hint},
        {"huge bit index", Nodes().bus("a_pc", 0, 13).bit("a_iw[99999999999999999999999]").bit("a_valid"),
         "PLUGIN ERROR -> getBitRange: Never found LSB\n"
         "Can't find contiguous bit range for Ulva II instruction word.\n" + hint},
        {"valid only as bit 1", Nodes().bus("a_pc", 0, 13).bus("a_iw", 0, 31).bit("a_valid[1]"),
         "Can't determine the Ulva II core type.\n" + hint},
        {"no address bits", Nodes().bus("a_iw", 0, 31).bit("a_valid").bit("a_pc[77]"),
         "PLUGIN ERROR -> getBitRange: Never found LSB\n"
         "Can't find contiguous bit range for Ulva II instruction address.\n" + hint},
    };
    for (const Case& c : cases) {
        Result r = classify(c.nodes);
        EXPECT_EQ(r.code, -1) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST_F(Pipeline, BadArguments)
{
    PLUGIN_MNEMONIC_TABLE *setup = nullptr, *data = nullptr;
    int setupCount = 0, dataCount = 0;
    char node[] = "a_valid";
    char* names[] = {node};
    // One lone valid signal could not identify a core either, so getting this text shows that the
    // arguments are checked before the names.
    const char* bad = "PLUGIN ERROR -> plugin_get_mnemonic_tables: bad args\n";
    EXPECT_EQ(plugin_get_mnemonic_tables(&setup, &setupCount, &data, &dataCount, names, 0), -1);
    EXPECT_STREQ(plugin_get_error_msg(), bad);
    EXPECT_EQ(plugin_get_mnemonic_tables(nullptr, &setupCount, &data, &dataCount, names, 1), -1);
    EXPECT_STREQ(plugin_get_error_msg(), bad);
    EXPECT_EQ(plugin_get_mnemonic_tables(&setup, &setupCount, &data, &dataCount, nullptr, 1), -1);
    EXPECT_STREQ(plugin_get_error_msg(), bad);
}

TEST_F(Pipeline, NodeNameMatching)
{
    struct Case {
        std::string node;
        const char* signal;
        bool match;
        int bit;
    };
    // The whole name up to the bracket must match, so d_iwx and the prefixed name fail. No index,
    // or an empty one, counts as bit 0, and digits are read up to the first other character: "12x"
    // gives 12.
    const Case cases[] = {
        {"D_IW[5]", "d_iw", true, 5},       {"W_valid", "w_valid", true, 0},   {"cpu|d_iw[5]", "d_iw", false, 0},
        {"d_iw[]", "d_iw", true, 0},        {"d_iw[12x]", "d_iw", true, 12},   {"d_iwx[1]", "d_iw", false, 0},
        {"d_iw[40]", "d_iw", true, 40},     {std::string(5000, 'a'), "a", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a match that forgets to store the bit is noticed.
        int bit = -1;
        EXPECT_EQ(matchNodeName(c.node.c_str(), c.signal, &bit), c.match) << c.node.substr(0, 20);
        if (c.match) {
            EXPECT_EQ(bit, c.bit) << c.node;
        }
    }
    int bit = 0;
    EXPECT_TRUE(matchNodeName("d_iw[99999999999999999999]", "d_iw", &bit));
    // The exact value is left open. It only has to lie above 31, so that an overflowing index
    // can't pass for a bit of the instruction word.
    EXPECT_GE(bit, 32);
}

TEST_F(Pipeline, InstanceIdsRunOut)
{
    Nodes nodes = set1();
    std::vector<char*> names = nodes.pointers();
    PLUGIN_MNEMONIC_TABLE *setup = nullptr, *data = nullptr;
    int setupCount = 0, dataCount = 0;
    // Asking for descriptors is enough to use up an id, even though no table is opened. The loop
    // takes 0 to 4095.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(plugin_get_mnemonic_tables(&setup, &setupCount, &data, &dataCount, names.data(), int(names.size())),
                  0);
    EXPECT_EQ(option(*setup, "PlugInInstanceId"), "4095");
    EXPECT_EQ(plugin_get_mnemonic_tables(&setup, &setupCount, &data, &dataCount, names.data(), int(names.size())), -1);
    EXPECT_STREQ(plugin_get_error_msg(), "PLUGIN ERROR -> Could not assign the PlugIn a Unique Instance Id\n");
    // Even after the failed call the option list can be read, and its id is "-1", a value that
    // leaves a table unregistered when opened.
    EXPECT_EQ(option(*setup, "PlugInInstanceId"), "-1");
}

}  // namespace
