// Opening design projects from fixtures: what a good file gives, and how a bad one fails.
#include "glendo_test_support.h"
#include "glnd_reader.h"
#include "../fio/fio_test_hostile.h"
#include "suite_refusal_quote.h"

#include <list>
#include <string>

namespace {

using GlendoFiles = GlendoTest;

// Builds from the leaf outwards, so the highest number ends up outermost: nested(3) puts n2 around
// n1 around leaf, reached as "n2|n1|leaf". The leaf counts as one level, so the loop adds levels -
// 1 wrappers, and a count of 1 or less gives the leaf alone. The result is a whole JSON array,
// ready to stand as a view's children.
std::string nested(int levels)
{
    // `levels` instances below the top, each the only child of the one before.
    std::string text = "{\"name\": \"leaf\"}";
    for (int i = 1; i < levels; ++i)
        text = "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [" + text + "]}";
    return "[" + text + "]";
}

// Each case spoils either the project text or the children of the view and leaves the other one
// good, so the error can be pinned to one file. The file name and the detail are looked for
// separately; their order in the message is not checked.
TEST_F(GlendoFiles, BadFilesFailWithFileAndPathAndOpenNothing)
{
    // An empty project stands for project() with no added members. The file is relative to the
    // test's folder and is made into a full path before it is compared.
    struct Case {
        const char* what;
        std::string project;   // project text; empty: the default
        std::string children;  // the pre-synthesis view's children
        std::string file;      // the file the error names
        std::string detail;    // the JSON path and reason it gives
    };
    const std::string P = "project.json";
    const std::string V = "pre.json";
    // The size cases go just past their limits: bounds 4096 to 0 are 4097 bits, [0, 64] by [63, 0]
    // is 65 * 64 = 4160 bits, and nested(64) below the top makes 65 levels. A bus "d" with bounds
    // [1, 0] also takes the names of its bits, which is why a sibling "d[0]" counts as a
    // duplicate. For duplicates the path points at the later of the two entries.
    const Case cases[] = {
        {"not JSON", "{\"format\": ", "[]", P, "not JSON"},
        {"not an object", "[1]", "[]", P, "$: not a JSON object"},
        {"wrong format", "{\"format\": \"other\", \"version\": 1, \"top_entity\": \"top\"}", "[]", P,
         "$.format: not \"glendo-project\""},
        {"wrong version", "{\"format\": \"glendo-project\", \"version\": 2, \"top_entity\": \"top\"}", "[]", P,
         "$.version: not 1"},
        {"no top entity", "{\"format\": \"glendo-project\", \"version\": 1}", "[]", P, "$.top_entity: missing"},
        {"bad mode", project("\"incremental_mode\": 3,"), "[]", P, "$.incremental_mode: not 0, 1 or 2"},
        {"partition id twice",
         project("\"partitions\": [{\"id\": 1, \"path\": \"a\"}, {\"id\": 1, \"path\": \"b\"}],"), "[]", P,
         "$.partitions[1].id: duplicate partition id"},
        {"assignment without value", project("\"assignments\": [{\"type\": 344}],"), "[]", P,
         "$.assignments[0].value: missing"},
        {"missing view file", project("\"post_fitting_view\": \"db/missing.json\","), "[]", "db/missing.json",
         "cannot read the file"},
        {"duplicate sibling", "", "[{\"name\": \"a\"}, {\"name\": \"a\"}]", V,
         "$.top.children[1]: duplicate sibling \"a\""},
        {"bit beside its bus", "", "[{\"name\": \"d\", \"bus\": [1, 0]}, {\"name\": \"d[0]\"}]", V,
         "$.top.children[1]: duplicate sibling \"d[0]\""},
        {"duplicate without letter case", project("\"case_sensitive\": false,"),
         "[{\"name\": \"a\"}, {\"name\": \"A\"}]", V, "$.top.children[1]: duplicate sibling \"A\""},
        {"bar in a name", "", "[{\"name\": \"u|a\"}]", V, "$.top.children[0].name: \"|\" in a name"},
        {"bar in a state", "", "[{\"name\": \"s\", \"states\": [\"A|B\"]}]", V,
         "$.top.children[0].states[0]: \"|\" in a name"},
        {"4097-bit bus", "", "[{\"name\": \"d\", \"bus\": [4096, 0]}]", V,
         "$.top.children[0].bus: more than 4096 bits"},
        {"4160-bit array", "", "[{\"name\": \"m\", \"array\": [[0, 64], [63, 0]]}]", V,
         "$.top.children[0].array: more than 4096 bits"},
        {"nesting 65", "", nested(64), V, "instances nested more than 64 deep"},
        {"bus and children", "", "[{\"name\": \"d\", \"children\": [], \"bus\": [1, 0]}]", V,
         "$.top.children[0].bus: not allowed together with \"children\""},
        {"negative bound", "", "[{\"name\": \"d\", \"bus\": [1, -1]}]", V,
         "$.top.children[0].bus[1]: not a whole number"},
        {"one bound", "", "[{\"name\": \"d\", \"bus\": [1]}]", V, "$.top.children[0].bus: not two bounds"},
        {"unknown signal type", "", "[{\"name\": \"d\", \"signal\": \"wire\"}]", V, "$.top.children[0].signal"},
        {"record of a bus", "", "[{\"name\": \"r\", \"record\": [{\"name\": \"x\", \"bus\": [1, 0]}]}]", V,
         "$.top.children[0].record[0].bus: a record field is one signal"},
        {"children not an array", "", "{}", V, "$.top.children: not an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten on every pass, because the case before may have left a faulty view that would
        // hide the fault meant for this one.
        write("pre.json", view(c.children));
        const std::string path = write("project.json", c.project.empty() ? project() : c.project);
        std::string error;
        EXPECT_FALSE(glnd_open_project(path, &error));
        const std::string file = m_dir.filePath(QString::fromStdString(c.file)).toStdString();
        // The match takes in the ": " after the quoted name, so the name has to stand as the
        // prefix of a message and not just appear somewhere in it.
        EXPECT_NE(error.find(suite_file_quote(file, "") + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.detail), std::string::npos) << error;
        expect_nothing_open();
    }
}

// The project is written once and stays good; the cases replace the view file it names, so each
// refusal comes from the view alone.
TEST_F(GlendoFiles, ViewFilesWithoutTopOrWithAnotherTopAreRefused)
{
    const std::string path = write("project.json", project());
    const std::string pre = suite_file_quote(m_dir.filePath(QStringLiteral("pre.json")).toStdString(), "");
    // The third view is well formed but its top instance is called "other", which does not match
    // the project's top entity. The last one has a usable top and the right version but carries
    // the project format, so a project file cannot pass as a view.
    const struct {
        std::string text;
        std::string detail;
    } cases[] = {
        {"{\"format\": \"glendo-view\", \"version\": 1}", pre + ": $.top: missing"},
        {"{\"format\": \"glendo-view\", \"version\": 1, \"top\": 3}", pre + ": $.top: not an object"},
        {view("[]", "other"), pre + ": $.top.name: not the top entity \"top\""},
        {"{\"format\": \"glendo-project\", \"version\": 1, \"top\": {\"name\": \"top\"}}", pre + ": $.format"},
    };
    for (const auto& c : cases) {
        write("pre.json", c.text);
        std::string error;
        EXPECT_FALSE(glnd_open_project(path, &error));
        EXPECT_NE(error.find(c.detail), std::string::npos) << error;
        expect_nothing_open();
    }
}

TEST_F(GlendoFiles, LimitsAreInclusive)
{
    // 4096 bits and 64 levels are accepted; one more of either is refused above.
    std::string error;
    // Bounds 0 to 4095 are 4096 bits, and the array is 64 * 64 = 4096. The bounds rise here, while
    // the bus bounds in the refused cases fall, so both directions are counted.
    ASSERT_TRUE(glnd_open_project(project_with("[{\"name\": \"d\", \"bus\": [0, 4095]}, "
                                               "{\"name\": \"m\", \"array\": [[0, 63], [0, 63]]}]"),
                                  &error))
        << error;
    // 63 nested instances plus the top make 64 levels. The project opened just before is still
    // open, so this open also has to replace it.
    ASSERT_TRUE(glnd_open_project(project_with(nested(63)), &error)) << error;
    CRAN_NAMESPACE* ns = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance("t", 3);
    ASSERT_NE(ns, nullptr);
    // nested(63) numbers its wrappers 1 to 62 from the inside out, so the path starts at n62,
    // counts down to n1 and ends in the leaf. Finding it shows that the deepest level was really
    // loaded and not cut off.
    std::string deepest = "n62";
    for (int i = 61; i >= 1; --i)
        deepest += "|n" + std::to_string(i);
    EXPECT_NE(ns->get_instance_name(deepest + "|leaf"), nullptr);
    // Gives back what the get above handed out, under the same name; the tests here pair the two
    // calls.
    WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance("t");
}

TEST_F(GlendoFiles, FilesOver16MiBAreRefusedUnread)
{
    // The padding alone is as long as the limit, so the project text in front of it pushes the
    // file over. Blanks after a JSON value are legal, which leaves the size as the one thing wrong
    // with the file.
    const std::string padding(GLND_READER::MAX_FILE_SIZE, ' ');
    const std::string path = write("project.json", project() + padding);
    std::string error;
    EXPECT_FALSE(glnd_open_project(path, &error));
    // Compares the whole message, so a refusal for some other reason does not pass.
    EXPECT_EQ(error, suite_file_quote(path, "") + ": the file is larger than 16 MiB");
    expect_nothing_open();
}

TEST_F(GlendoFiles, HostileProjectAndViewFilesAreRefusedWithTheirNameAndNeverWaitedOn)
{
    FIO_HOSTILE_FILES files(m_dir.path().toStdString(), GLND_READER::MAX_FILE_SIZE);
    ASSERT_TRUE(files.made());
    // Returns the error so that the checker can inspect it. The checks inside are EXPECT and not
    // ASSERT, since a fatal assertion can't be used in a function that returns a value.
    auto open = [](const std::string& path) {
        std::string error;
        EXPECT_FALSE(glnd_open_project(path, &error)) << path;
        expect_nothing_open();
        return error;
    };
    files.check_reader(open, "");
    // The same files named by a project as its view.
    write("pre.json", view("[]"));
    files.check_reader(
        [&](const std::string& path) {
            // The path goes into the JSON text unescaped, so it must hold no quote or backslash.
            // The added member ends in a comma because it is spliced in among the project's other
            // members.
            const std::string project_path = write("project.json", project("\"post_fitting_view\": \"" + path + "\","));
            return open(project_path);
        },
        "");
}

// The error has to name two places: the view file with the reason it failed, and the project file
// with the member that pointed to it.
TEST_F(GlendoFiles, AViewFileThatCannotBeReadNamesTheProjectMemberNamingIt)
{
    // One byte over the limit, the smallest size that is refused. Blanks are no JSON either, so
    // the expected reason also shows that the size is judged before the content.
    const std::string big(GLND_READER::MAX_FILE_SIZE + 1, ' ');
    const struct {
        const char* what;
        std::string members;  // added to the project
        std::string file;     // the view file the error names
        std::string reason;
        const char* member;
    } cases[] = {
        {"missing", "\"post_fitting_view\": \"db/missing.json\",", "db/missing.json", "cannot read the file",
         "$.post_fitting_view"},
        {"over 16 MiB", "", "pre.json", "the file is larger than 16 MiB", "$.pre_synthesis_view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The missing case needs a good pre-synthesis view, so that the post-fitting one is the
        // only view to fail. The label is wrapped in std::string because comparing two char
        // pointers would compare addresses.
        write("pre.json", std::string(c.what) == "missing" ? view("[]") : big);
        const std::string path = write("project.json", project(c.members));
        std::string error;
        EXPECT_FALSE(glnd_open_project(path, &error));
        const std::string file = m_dir.filePath(QString::fromStdString(c.file)).toStdString();
        EXPECT_NE(error.find(suite_file_quote(file, "") + ": " + c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(suite_file_quote(path, "") + ": " + c.member), std::string::npos) << error;
        expect_nothing_open();
    }
}

// Opening must not disturb the current project until the new one has been read in full. Both
// managers are asked after each failure, as a half-finished switch could leave them on different
// projects.
TEST_F(GlendoFiles, AFailedOpenLeavesTheProjectOpenBefore)
{
    std::string error;
    ASSERT_TRUE(glnd_open_project(project_with("[{\"name\": \"a\"}]"), &error)) << error;
    const std::string folder = HARW_MANAGER::get_harw_manager()->get_project_path();
    // A view that does not read, a view that is missing, and a JSON file that is no project.
    const std::string nonsense = write("other/project.json", project());
    write("other/pre.json", "nonsense");
    // No pre.json is written to this folder, so the view this project names does not exist.
    const std::string missing = write("third/project.json", project());
    const std::string not_a_project = write("third/notes.json", "{\"notes\": []}");
    for (const std::string& path : {nonsense, missing, not_a_project}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(glnd_open_project(path, &error));
        ASSERT_TRUE(HARW_MANAGER::is_project_open());
        EXPECT_EQ(HARW_MANAGER::get_harw_manager()->get_project_path(), folder);
        WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(0);
        CRAN_NAMESPACE* ns = wikl->get_cran_cmp_action_pt_instance("t", 3);
        ASSERT_NE(ns, nullptr);
        // Instance "a" comes from the first project's view, so finding it shows that the old names
        // are still loaded and not just that some project is open.
        EXPECT_NE(ns->get_instance_name("a"), nullptr);
        wikl->unget_cran_cmp_action_pt_instance("t");
    }
}

TEST_F(GlendoFiles, ACaseSensitiveDesignRefusesTheWrongLetterCase)
{
    std::string error;
    ASSERT_TRUE(glnd_open_project(project_with("[{\"name\": \"Blk\", \"children\": [{\"name\": \"Sig\"}]}]",
                                               "\"case_sensitive\": true,"),
                                  &error))
        << error;
    WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(0);
    CRAN_NAMESPACE* ns = wikl->get_cran_cmp_action_pt_instance("t", 3);
    ASSERT_NE(ns, nullptr);
    EXPECT_NE(ns->get_instance_name("Blk|Sig"), nullptr);
    EXPECT_NE(ns->get_instance_name("top|Blk|Sig"), nullptr);
    // The wrong spellings change the first level, the last level, the root, and then both levels
    // of the short path, so a comparison that ignores case at any one of them is caught.
    for (const char* wrong : {"blk|Sig", "Blk|sig", "TOP|Blk|Sig", "BLK|SIG"})
        EXPECT_EQ(ns->get_instance_name(wrong), nullptr) << wrong;
    EXPECT_TRUE(ns->get_rooted_at()->get_is_case_sensitive());
    wikl->unget_cran_cmp_action_pt_instance("t");
}

TEST_F(GlendoFiles, DefaultsAndUnknownMembers)
{
    // No post view, no partitions, unknown members ignored, everything else defaulted.
    std::string error;
    // An extra member sits in the project and another in an instance of the view; neither may make
    // the open fail.
    const std::string path = project_with("[{\"name\": \"a\", \"sim_value\": [1, 2, 3]}]", "\"extra\": {\"x\": 1},");
    ASSERT_TRUE(glnd_open_project(path, &error)) << error;
    WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(0);
    EXPECT_STREQ(wikl->get_revision_name(), "top");
    EXPECT_EQ(wikl->get_cran_cmp_action_pt_instance("t", 0), nullptr);  // no post-fitting view
    CRAN_NAMESPACE* ns = wikl->get_cran_cmp_action_pt_instance("t", 3);
    ASSERT_NE(ns, nullptr);
    const CRAN_INSTANCE_NAME* a = ns->get_instance_name("a");
    ASSERT_NE(a, nullptr);
    // The view says nothing about tapping for this instance, so the flag shows that an instance is
    // tappable unless its file says otherwise.
    EXPECT_TRUE(a->check_flag(CRAN_FLAG_TAPPABLE));
    EXPECT_FALSE(a->check_flag(CRAN_FLAG_POST_FITTING));
    EXPECT_EQ(ns->get_assignments()->find_assignment(350), nullptr);
    wikl->unget_cran_cmp_action_pt_instance("t");

    // An open project always has a partition manager, here with none and mode 0.
    MOXN_PARTITION_MANAGER* partitions = MOXN_PARTITION_MANAGER::get_instance(0, false, false);
    ASSERT_NE(partitions, nullptr);
    EXPECT_EQ(partitions->get_partition_map_begin_iter(), partitions->get_partition_map_end_iter());
    EXPECT_EQ(partitions->get_project_info()->get_effective_incremental_compilation_mode(), 0);
    // The database folder is the project folder with a closing slash, while the project path on
    // the next line comes without one.
    EXPECT_EQ(gen_get_db_dir_path_string(), m_dir.path().toStdString() + "/");
    EXPECT_EQ(HARW_MANAGER::get_harw_manager()->get_project_path(), m_dir.path().toStdString());
}

// The fields are listed as b, then a, so the checks on front and back would fail if the members
// were sorted by name instead of kept in file order.
TEST_F(GlendoFiles, RecordsAndTheDesignFlow)
{
    std::string error;
    ASSERT_TRUE(glnd_open_project(
        project_with("[{\"name\": \"r\", \"signal\": \"reg\", \"record\": [{\"name\": \"b\", \"signal\": \"comb\"},"
                     " {\"name\": \"a\", \"tappable\": false}]}]",
                     "\"glnd_flow\": true,"),
        &error))
        << error;
    EXPECT_TRUE(gen_is_glnd());
    CRAN_NAMESPACE* ns = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance("t", 3);
    ASSERT_NE(ns, nullptr);
    const CRAN_INSTANCE_NAME* record = ns->get_instance_name("r");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->get_kind(), CRAN_KIND_RECORD);
    // The record itself cannot be tapped; its fields carry that flag one by one, on by default and
    // off for "a", which says so in the file.
    EXPECT_FALSE(record->check_flag(CRAN_FLAG_TAPPABLE));
    std::list<CRAN_INSTANCE_NAME*> members;
    ASSERT_TRUE(record->get_members(members));
    // Fatal on purpose: front() and back() on an empty list are undefined.
    ASSERT_EQ(members.size(), 2u);
    // A field is joined to its record by a dot, where instance levels are joined by a bar.
    EXPECT_EQ(members.front()->get_short_hpath(0), "r.b");
    EXPECT_TRUE(members.front()->check_flag(CRAN_FLAG_TAPPABLE | CRAN_FLAG_COMBINATORIAL));
    EXPECT_EQ(members.back()->get_short_hpath(0), "r.a");
    EXPECT_FALSE(members.back()->check_flag(CRAN_FLAG_TAPPABLE));
    WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance("t");
    glnd_close_project();
    expect_nothing_open();
}

}  // namespace
