// The device model maps the example design's tappable names to its signal generators, and
// knows the example by its identity: of any other design it computes nothing.

#include "jesp_device_model.h"
#include "jessop_example_copy.h"
#include "../fio/fio_test_hostile.h"

#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "glnd_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <cstdlib>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A copy of the example design in a folder of its own (the last copy's goes), its project file
// named so.
fs::path copy_of_example(const std::string& project_file)
{
    static std::unique_ptr<jessoptest::EXAMPLE_COPY> last;
    last.reset();
    last = std::make_unique<jessoptest::EXAMPLE_COPY>(JESSOP_EXAMPLE_PROJECT, project_file);
    return last->project;
}

// A copy of the example design whose pre-synthesis view renames one register.
std::string design_with_register_named(const std::string& name)
{
    const fs::path project = copy_of_example("demo_project.json");
    const fs::path view = project.parent_path() / "db" / "demo_top.pre.json";
    std::stringstream text;
    text << std::ifstream(view).rdbuf();
    std::string json = text.str();
    const std::string old_name = "\"name\": \"W_valid\"";
    const size_t at = json.find(old_name);
    EXPECT_NE(at, std::string::npos);
    json.replace(at, old_name.size(), "\"name\": \"" + name + "\"");
    std::ofstream(view, std::ios::trunc) << json;
    return project.string();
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

// The example is known by its identity (top entity and tappable nodes), not by its file's name
// nor by one node's: a copy under another name is the example; a copy with one register renamed
// (an odd name too), and a design of the tests' own with nodes named like the example's, are
// other designs, whose nodes are tapped but of which nothing is computed.
TEST(JessopDeviceModelTest, ADesignIsTheExampleByItsIdentityAndOfAnyOtherNothingIsComputed)
{
    const struct {
        const char* what;
        std::function<std::string()> project;
        bool modelled;
        const char* name;
        std::vector<std::string> tapped; // nodes the design has
    } cases[] = {
        {"the example", [] { return std::string(JESSOP_EXAMPLE_PROJECT); }, true, "demo", {"timer|count[0]"}},
        {"a copy under another name", [] { return copy_of_example("mine_project.json").string(); }, true, "mine",
         {"uart_tx"}},
        {"a register renamed oddly", [] { return design_with_register_named("W_valid]"); }, false, "demo",
         {"demo_top|cpu|W_valid]", "timer|count[0]", "uart_tx"}},
        {"a register renamed", [] { return design_with_register_named("W_valid2"); }, false, "demo",
         {"cpu|W_valid2", "clk", "demo_top|cpu|W_iw[3]"}},
        {"a design of its own", [] { return std::string(OTHER_DESIGN_PROJECT); }, false, "counter",
         {"timer|count[0]", "uart_tx", "clk", "shift[2]", "fsm|state.B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto model = JESP_DEVICE_MODEL::load(c.project(), "", &error);
        ASSERT_NE(model, nullptr) << error;
        EXPECT_EQ(model->is_modelled(), c.modelled);
        EXPECT_EQ(model->get_design_name(), c.name);
        for (const std::string& node : c.tapped) {
            EXPECT_TRUE(model->is_tapped(node, false)) << node;
            EXPECT_EQ(model->source_of(node, false).kind == JESP_DEVICE_MODEL::SOURCE::SIGNAL_BIT, c.modelled) << node;
        }
    }
}

// Every tappable node of the example's two views reads a signal the model computes.
TEST(JessopDeviceModelTest, EveryTappableNodeOfTheExamplesViewsReadsASignal)
{
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load(JESSOP_EXAMPLE_PROJECT, "", &error);
    ASSERT_NE(model, nullptr) << error;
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
