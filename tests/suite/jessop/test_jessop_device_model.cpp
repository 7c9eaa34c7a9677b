// The device model maps the example design's tappable names to its signal generators, and
// knows the example by its identity: of any other design it computes nothing.

#include "jesp_device_model.h"
#include "../fio/fio_test_hostile.h"

#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "glnd_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with what it holds when the test is done.
struct SCRATCH_FOLDER
{
    fs::path path;
    SCRATCH_FOLDER()
    {
        std::string pattern = (fs::path(::testing::TempDir()) / "jessop_odd_names.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~SCRATCH_FOLDER()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

// A copy of the example design whose pre-synthesis view renames one register.
std::string design_with_register_named(const std::string& name)
{
    static SCRATCH_FOLDER scratch;
    const fs::path from = fs::path(JESSOP_EXAMPLE_PROJECT).parent_path();
    EXPECT_FALSE(scratch.path.empty());
    const fs::path to = scratch.path / "design";
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from / "demo_project.json", to / "demo_project.json");
    fs::copy(from / "db", to / "db", fs::copy_options::recursive);
    const fs::path view = to / "db" / "demo_top.pre.json";
    std::stringstream text;
    text << std::ifstream(view).rdbuf();
    std::string json = text.str();
    const std::string old_name = "\"name\": \"W_valid\"";
    const size_t at = json.find(old_name);
    EXPECT_NE(at, std::string::npos);
    json.replace(at, old_name.size(), "\"name\": \"" + name + "\"");
    std::ofstream(view, std::ios::trunc) << json;
    return (to / "demo_project.json").string();
}

// Every tappable node of a view, by its short path.
void tappable_paths(const CRAN_INSTANCE_NAME& at, std::vector<std::string>* out)
{
    for (auto it = at.begin_child(); it != at.end_child(); ++it) {
        if ((*it)->check_flag(CRAN_FLAG_TAPPABLE))
            out->push_back((*it)->get_short_hpath());
        tappable_paths(**it, out);
    }
}

TEST(JessopDeviceModelTest, TheExampleIsModelledAndEveryTappableNodeOfItsViewsReadsASignal)
{
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load(JESSOP_EXAMPLE_PROJECT, "", &error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_TRUE(model->is_modelled());
    EXPECT_EQ(model->get_design_name(), "demo");
    GLND_PROJECT_DESC desc;
    ASSERT_TRUE(GLND_READER::read_project(JESSOP_EXAMPLE_PROJECT, &desc, &error)) << error;
    int checked = 0;
    for (bool post : {false, true}) {
        const auto view = GLND_READER::read_view(post ? desc.post_fitting_view : desc.pre_synthesis_view, desc, post, &error);
        ASSERT_NE(view, nullptr) << error;
        std::vector<std::string> paths;
        tappable_paths(*view->get_rooted_at(), &paths);
        for (const std::string& path : paths) {
            EXPECT_EQ(model->source_of(path, post).kind, JESP_DEVICE_MODEL::SOURCE::SIGNAL_BIT) << path << " " << post;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

// A design differing from the example by one register's name (an odd one too) is another
// design: its nodes are tapped, but none reads a signal, the example's names included.
TEST(JessopDeviceModelTest, ADesignWithOneRegisterRenamedIsAnotherDesignOfWhichNothingIsComputed)
{
    for (const char* name : {"W_valid]", "W_valid2"}) {
        std::string error;
        const std::string project = design_with_register_named(name);
        const auto model = JESP_DEVICE_MODEL::load(project, "", &error);
        ASSERT_NE(model, nullptr) << error;
        EXPECT_FALSE(model->is_modelled()) << name;
        EXPECT_TRUE(model->is_tapped(std::string("demo_top|cpu|") + name, false)) << name;
        for (const char* node : {"timer|count[0]", "uart_tx", "clk", "demo_top|cpu|W_iw[3]"})
            EXPECT_EQ(model->source_of(node, false).kind, JESP_DEVICE_MODEL::SOURCE::NONE) << name << " " << node;
    }
}

TEST(JessopDeviceModelTest, TheExampleIsKnownByItsNodesNotByItsFileName)
{
    static SCRATCH_FOLDER scratch;
    ASSERT_FALSE(scratch.path.empty());
    const fs::path from = fs::path(JESSOP_EXAMPLE_PROJECT).parent_path();
    fs::copy(from / "demo_project.json", scratch.path / "mine_project.json");
    fs::copy(from / "db", scratch.path / "db", fs::copy_options::recursive);
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load((scratch.path / "mine_project.json").string(), "", &error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_TRUE(model->is_modelled());
    EXPECT_EQ(model->get_design_name(), "mine");
}

TEST(JessopDeviceModelTest, ADesignOfItsOwnWithNodesNamedLikeTheExamplesReadsNoneOfTheExamplesSignals)
{
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load(OTHER_DESIGN_PROJECT, "", &error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_FALSE(model->is_modelled());
    EXPECT_EQ(model->get_design_name(), "counter");
    for (const char* node : {"timer|count[0]", "uart_tx", "clk", "shift[2]", "fsm|state.B"}) {
        EXPECT_TRUE(model->is_tapped(node, false)) << node;
        EXPECT_EQ(model->source_of(node, false).kind, JESP_DEVICE_MODEL::SOURCE::NONE) << node;
    }
}

TEST(JessopDeviceModelTest, AHostileProgramFileIsRefusedWithItsNameAndNeverWaitedOn)
{
    {
        FIO_HOSTILE_FILES files(16u << 20);
        ASSERT_TRUE(files.made());
        files.check_reader(
            [](const std::string& path) {
                std::string error;
                EXPECT_EQ(JESP_DEVICE_MODEL::load(JESSOP_EXAMPLE_PROJECT, path, &error), nullptr);
                return error;
            },
            "");
    }
}

} // namespace
