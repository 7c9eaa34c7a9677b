// The device model maps the design's tappable names to its signal generators.

#include "jesp_device_model.h"
#include "../fio/fio_test_hostile.h"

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

TEST(JessopDeviceModelTest, ABracketWithoutItsOpeningOneIsAnUnknownBitNotACrash)
{
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load(design_with_register_named("W_valid]"), "", &error);
    ASSERT_NE(model, nullptr) << error;
    const JESP_DEVICE_MODEL::SOURCE source = model->source_of("demo_top|cpu|W_valid]", false);
    EXPECT_NE(source.kind, JESP_DEVICE_MODEL::SOURCE::NONE);
    EXPECT_GE(source.bit, 0);
    EXPECT_LE(source.bit, 31);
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
