// The example CPU through the built disassembler plug-in: the instance carrying a
// hierarchy marker is found, and the unit names of its tappable children yield the
// plug-in's three tables.
#include "glendo_test_support.h"
#include "plugin_interface.h"

#include <dlfcn.h>

#include <map>

#include <string>
#include <vector>

namespace {

const char* const CLIENT = "karv_tx_manager";

// Loads the plug-in before opening the project and undoes both after the test, even when an ASSERT
// ended it early.
class DemoPlugin : public GlendoTest {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the plug-in's functions at load, so an unresolved one fails here with
        // dlerror's text instead of in the middle of a test.
        m_lib = dlopen(ULVA2_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_lib, nullptr) << dlerror();
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    }
    void TearDown() override
    {
        // Borrows are counted per client name, so the loop gives back however many the test took,
        // including none, before the base class closes the project.
        while (WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count(CLIENT) > 0)
            WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance(CLIENT);
        if (m_lib)
            dlclose(m_lib);
        GlendoTest::TearDown();
    }
    // F appears only in the return type, so the compiler cannot deduce it and callers have to
    // spell out the function type.
    template <typename F>
    F entry(const char* name)
    {
        return reinterpret_cast<F>(dlsym(m_lib, name));
    }

    void* m_lib = nullptr;
};

// Short paths of the parents of children whose unit name is a marker, searching the
// subtree no further once found.
void hierarchies(const CRAN_INSTANCE_NAME* instance, const std::vector<std::string>& markers,
                 std::vector<std::string>* out)
{
    // All direct children are compared before any is descended into. The return ends the search of
    // this subtree only; the caller goes on with its siblings, so several hierarchies can be
    // collected.
    for (auto it = instance->begin_child(1); it != instance->end_child(); ++it) {
        for (const std::string& marker : markers) {
            if ((*it)->get_unit_name() == marker) {
                // The path recorded is that of the marker's parent, the CPU itself, not of the
                // marker.
                out->push_back((*it)->get_parent(0)->get_short_hpath(0));
                return;
            }
        }
    }
    for (auto it = instance->begin_child(1); it != instance->end_child(); ++it)
        hierarchies(*it, markers, out);
}

// Unit names of the tappable children of the instance, skipping entities and 0x200.
std::vector<std::string> node_names(const CRAN_INSTANCE_NAME* instance)
{
    std::vector<std::string> out;
    for (auto it = instance->begin_child(1); it != instance->end_child(); ++it) {
        const CRAN_INSTANCE_NAME* child = *it;
        if (child->get_kind() == 5 || child->get_flag_word().test_flag(0x200))
            continue;
        if (child->get_flag_word().test_flag(0x80000000u))
            out.push_back(child->get_unit_name_str());
    }
    return out;
}

TEST_F(DemoPlugin, CpuChildrenYieldTheTablesWordAlignedWith14AddressBits)
{
    char name[1024] = {};
    char** marker_list = nullptr;
    int marker_count = 0;
    ASSERT_EQ(entry<PLUGIN_OPEN_FN>("plugin_open")(name, sizeof name, &marker_list, &marker_count), 0);
    // Copied into strings, so the comparisons below no longer depend on the plug-in's array.
    const std::vector<std::string> markers(marker_list, marker_list + marker_count);

    CRAN_NAMESPACE* ns = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance(CLIENT, 3, false,
                                                                                            nullptr, false);
    ASSERT_NE(ns, nullptr);
    std::vector<std::string> found;
    hierarchies(ns->get_rooted_at(), markers, &found);
    ASSERT_EQ(found, std::vector<std::string>{"cpu"});

    const CRAN_INSTANCE_NAME* cpu = ns->get_rooted_at()->find_in_descendants(found[0], false, 1);
    ASSERT_NE(cpu, nullptr);
    EXPECT_STREQ(cpu->get_unit_name(), "ulva2_cpu");
    std::vector<std::string> names = node_names(cpu);
    // These 64 names are more than the setup table uses: it takes 47 of them, 14 + 32 + 1.
    EXPECT_EQ(names.size(), 32u + 14u + 1u + 16u + 1u);  // no containers among them
    // The plug-in takes an array of writable char pointers. They point into the strings of names,
    // which must therefore stay unchanged until the call has returned.
    std::vector<char*> pointers;
    for (std::string& n : names)
        pointers.push_back(&n[0]);

    PLUGIN_MNEMONIC_TABLE* setup = nullptr;
    PLUGIN_MNEMONIC_TABLE* data = nullptr;
    int setup_count = 0;
    int data_count = 0;
    const int result = entry<PLUGIN_GET_MNEMONIC_TABLES_FN>("plugin_get_mnemonic_tables")(
        &setup, &setup_count, &data, &data_count, pointers.data(), static_cast<int>(pointers.size()));
    ASSERT_EQ(result, 0) << entry<PLUGIN_GET_ERROR_MSG_FN>("plugin_get_error_msg")();
    ASSERT_EQ(setup_count, 1);
    ASSERT_EQ(data_count, 2);
    EXPECT_STREQ(setup[0].table_name, "Ulva II Instruction");
    // Nodes 0 to 13 are the W_pc bits, 14 to 45 the W_iw bits and 46 is W_valid. Bits run upwards
    // from 0 here, so the plug-in has to arrange the names by index and not rely on the order it
    // is given.
    EXPECT_EQ(setup[0].node_count, 14 + 32 + 1);
    EXPECT_STREQ(setup[0].node_list[0].node_name, "W_pc[0]");
    EXPECT_STREQ(setup[0].node_list[13].node_name, "W_pc[13]");
    EXPECT_STREQ(setup[0].node_list[14].node_name, "W_iw[0]");
    EXPECT_STREQ(setup[0].node_list[46].node_name, "W_valid");
    EXPECT_STREQ(data[0].table_name, "Ulva II Inst Address");
    EXPECT_EQ(data[0].node_count, 14 + 1);
    EXPECT_STREQ(data[1].table_name, "Ulva II Disassembly");
    EXPECT_EQ(data[1].node_count, 14 + 32 + 1);

    // Looking options up by name keeps the check independent of their order. A missing option
    // reads as an empty string and fails the comparison.
    std::map<std::string, std::string> options;
    for (int i = 0; i < setup[0].internal_option_count; ++i)
        options[setup[0].internal_option_list[i].name] = setup[0].internal_option_list[i].value;
    EXPECT_EQ(options["pcNumBits"], "14");
    EXPECT_EQ(options["pcAlignment"], "word");
}

}  // namespace
