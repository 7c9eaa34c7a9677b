// macrowright end to end: golden files for the example system in every
// format, file naming, progress messages and the mended failure paths.

#include "../suite/fio/fio_test_hostile.h"
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "suite_refusal_quote.h"
#include "utility_test_support.h"
#include "write_rule_cases.h"

namespace {

// Runs macrowright as a separate process on the example system or on small descriptions written
// here, and checks its exit code, both output streams and the files it leaves. The parameterised
// tests compare whole files with golden copies for six formats; the others look for single lines
// that show a rule, such as how a name is built or which module is chosen. The failure tests also
// check what is still written, since one bad name or device must not stop the remaining files.
const std::string kProgram = MACROWRIGHT_PATH;
const std::string kExample = EXAMPLE_SWINFO;
const std::string kGolden = GOLDEN_DIR;

// MACROWRIGHT_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.
void expect_golden(const std::string& golden_path, const std::string& actual)
{
    // Only the presence of the variable counts, so setting it to 0 or to nothing rewrites the
    // files as well. Such a run compares no contents.
    if (std::getenv("MACROWRIGHT_UPDATE_GOLDEN")) {
        write_file(golden_path, actual);
        return;
    }
    // A failed ASSERT leaves only this function, so a caller's loop goes on to its next golden
    // file.
    ASSERT_TRUE(file_exists(golden_path)) << golden_path;
    EXPECT_EQ(read_file(golden_path), actual) << "differs from " << golden_path;
}

// The working folder matters only to the test that gives no output folder; the others pass full
// paths and leave it empty.
RunResult run(const std::vector<std::string>& args, const std::string& cwd = std::string())
{
    return run_program(kProgram, args, cwd);
}

// The parameter serves both as the value of --format and as the extension of the files expected.
class GoldenFormat : public ::testing::TestWithParam<std::string> {};

// A fixed --trel text keeps the golden files independent of where the sources lie, because without
// it the headers would name the path given to --swinfo.
TEST_P(GoldenFormat, MultiFileOutputMatchesGolden)
{
    const std::string fmt = GetParam();
    TempDir dir;
    const RunResult r = run({"--swinfo", kExample, "--trel", "system.swinfo", "--format", fmt, "--output-dir",
                             dir.path(), "--silent"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // One file for the system and one per master group, the bridge's included.
    std::vector<std::string> expected;
    // The names are in alphabetical order, to be compared with the folder's listing as a whole: a
    // file too many fails the test just as a missing one does.
    for (const char* base : {"cpu0", "cpu1_bus", "demo_system", "periph"})
        expected.push_back(std::string(base) + "." + fmt);
    ASSERT_EQ(list_dir(dir.path()), expected);
    for (const std::string& name : expected)
        expect_golden(kGolden + "/multi/" + name, read_file(dir.file(name)));
}

// Run without --silent, so the progress line is checked too. The --single-prefix text goes into
// the macros, which the golden file covers.
TEST_P(GoldenFormat, SingleFileOutputMatchesGolden)
{
    const std::string fmt = GetParam();
    TempDir dir;
    const std::string out = dir.file("cpu0_single." + fmt);
    const RunResult r = run({"--swinfo", kExample, "--trel", "system.swinfo", "--format", fmt, "--single", out,
                             "--module", "cpu0", "--single-prefix", "CPU0_"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "macrowright: Creating macro file '" + out + "' for module 'cpu0'\n");
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(list_dir(dir.path()), std::vector<std::string>{"cpu0_single." + fmt});
    expect_golden(kGolden + "/single/cpu0_single." + fmt, read_file(out));
}

TEST(Macrowright, AnOutputThatIsNotARegularFileIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    FIO_HOSTILE_FILES files(dir.path(), 0);
    ASSERT_TRUE(files.made());
    // The check runs in the program, so no target can be swapped between its check and open.
    files.check_writer(
        [](const std::string& path) {
            // The module is named so that the choice of a module cannot fail first; the path is
            // then the only thing to refuse. The error text goes back to check_writer, which
            // judges it.
            const RunResult r = run({"--swinfo", kExample, "--silent", "--single", path, "--module", "cpu0"});
            EXPECT_EQ(r.exit_code, 1) << path;
            return r.err;
        },
        "Can't open file '", false);
}

// An output file meets the cases every writer of a user's file meets; the program's sync is
// made to fail by a library preloaded into it.
TEST(Macrowright, AnOutputReplacesItsTargetWholeOrNotAtAll)
{
    TempDir dir;
    // LD_PRELOAD's list is split at blanks and colons, which a checkout's path may hold: the
    // library is named through a link in a folder of the test's own.
    TempDir link_dir;
    const std::string preload = link_dir.path() + "/failing_sync.so";
    ASSERT_EQ(preload.find_first_of(" :"), std::string::npos) << "TMPDIR holds a blank or colon: " << preload;
    ASSERT_EQ(::symlink(SUITE_FAILING_SYNC_LIBRARY, preload.c_str()), 0) << preload;
    write_rule::run_cases(dir.path(), ".h", [&preload](const std::string& target, std::string* message) {
        // Copied into a string before anything is changed, because setenv may invalidate what
        // getenv returned and the old value is needed again below.
        const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        // The variables are set in this process for the child to inherit. The preloaded library
        // comes ahead of the address sanitizer's runtime, which would refuse to start without the
        // added option. An earlier value is kept in front: "a=1" becomes
        // "a=1:verify_asan_link_order=0".
        if (write_rule::sync_failing()) {
            ::setenv("LD_PRELOAD", preload.c_str(), 1);
            ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        }
        const RunResult r = run({"--swinfo", kExample, "--silent", "--single", target, "--module", "cpu0"});
        // Put back straight after the run, so that programs started by later cases sync as usual.
        if (write_rule::sync_failing()) {
            ::unsetenv("LD_PRELOAD");
            if (asan.empty())
                ::unsetenv("ASAN_OPTIONS");
            else
                ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        }
        *message = r.err;
        return r.exit_code == 0;
    },
    // The header's guard follows the file's name: a whole file ends with it.
    [](const std::string& text) {
        // A comparison with the first clean write would fail for "my export file", whose guard
        // differs. The size is tested first, which also keeps size() - 5 from wrapping on a short
        // text. The last five bytes are the end of the closing guard's comment.
        return text.size() > 1000 && text.compare(text.size() - 5, 5, "_ */\n") == 0 &&
               text.rfind("\n#endif /* _KORWEN_") != std::string::npos;
    },
    false, kProgram);
}

// Six formats for the two tests above give twelve runs. The format also becomes the end of the
// test's name, so one of them can be picked by a filter.
INSTANTIATE_TEST_SUITE_P(AllFormats, GoldenFormat, ::testing::Values("h", "m4", "sh", "mk", "pm", "c"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Neither a format nor a folder is given, so the defaults show: C headers, in the folder the
// program runs in, with bare file names in the progress lines. The system's file comes first, then
// those of the master groups.
TEST(Macrowright, WritesIntoCurrentFolderWithoutOutputDirAndNamesTheDescriptionFile)
{
    TempDir dir;
    const RunResult r = run({"--swinfo", kExample}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "macrowright: Creating macro file 'demo_system.h' for TREL Builder system 'demo_system'\n"
              "macrowright: Creating macro file 'cpu0.h' for module 'cpu0'\n"
              "macrowright: Creating macro file 'cpu1_bus.h' for module 'cpu1', master group 'cpu1_bus'\n"
              "macrowright: Creating macro file 'periph.h' for module 'periph_bridge', master group 'periph'\n");
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"cpu0.h", "cpu1_bus.h", "demo_system.h", "periph.h"}));
    // Without --trel the headers name the --swinfo path.
    EXPECT_NE(read_file(dir.file("cpu0.h")).find(" * file '" + kExample + "'.\n"), std::string::npos);
}

// The option takes whatever follows it, even a text that looks like an option. Of the two formats
// the later one, sh, has to be the one written.
TEST(Macrowright, ValueOptionTakesNextArgumentAndLastValueWins)
{
    TempDir dir;
    // "--silent" here is the value of --trel, so progress lines still appear.
    const RunResult r = run({"--swinfo", kExample, "--format", "m4", "--format", "sh", "--trel", "--silent",
                             "--single", dir.file("one.sh"), "--module", "cpu1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "macrowright: Creating macro file '" + dir.file("one.sh") +
                         "' for module 'cpu1', master group 'cpu1_bus'\n");
    const std::string text = read_file(dir.file("one.sh"));
    EXPECT_NE(text.find("# file '--silent'.\n"), std::string::npos);
    EXPECT_NE(text.find("\nreturn 0\n"), std::string::npos);
}

TEST(Macrowright, SingleBaseNameAndGuardComeFromTheLastPathPart)
{
    TempDir dir;
    // The later of '/' and '\' ends the folder part; a dot in it does not count.
    ASSERT_EQ(mkdir(dir.file("rel.d").c_str(), 0700), 0);
    // The doubled backslash is one character, and to the system it is part of the file's name, so
    // rel.d is the only folder that has to exist. For the guard the last part is "my.sys.h"; only
    // its last ending is cut off, which leaves MY.SYS in capitals.
    const std::string out = dir.file("rel.d/a\\my.sys.h");
    const RunResult r = run({"--swinfo", kExample, "--single", out, "--module", "cpu1", "--silent"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string text = read_file(out);
    EXPECT_EQ(text.rfind("#ifndef _KORWEN_MY.SYS_H_\n#define _KORWEN_MY.SYS_H_\n\n", 0), 0u) << text;
}

// No --module is given. The module dma comes first and has a master group of its own, so picking
// the first would give the wrong answer; the cpuArchitecture assignment is what marks the second
// as the CPU.
TEST(Macrowright, SingleTakesTheOneCpuEvenWhenOtherModulesHaveMasters)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), R"(<TrelSystem><name>s</name>
  <module><name>dma</name><masterGroup><masterGroupDesc>gd</masterGroupDesc></masterGroup></module>
  <module><name>cpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment>
    <masterGroup><masterGroupDesc>gc</masterGroupDesc><masterName>m</masterName></masterGroup></module>
</TrelSystem>)");
    const RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--single", dir.file("x.h")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "macrowright: Creating macro file '" + dir.file("x.h") +
                         "' for module 'cpu', master group 'gc'\n");
}

// Both modules have a master group with the descriptor g, so both lead to the file g.h. They
// differ in nothing but the module's name, which is how the test tells whose file was kept.
const char kSharedDescriptor[] = R"(<TrelSystem><name>s</name>
  <module><name>first</name><className>k</className>
    <masterGroup><masterGroupDesc>g</masterGroupDesc><masterName>m</masterName></masterGroup></module>
  <module><name>second</name><className>k</className>
    <masterGroup><masterGroupDesc>g</masterGroupDesc><masterName>m</masterName></masterGroup></module>
</TrelSystem>)";

// Two groups with one file name are no error: the exit code is 0 and the module later in the
// description wins. The quotes in the search for 'first' limit it to the module's name.
TEST(Macrowright, LaterMasterGroupFileReplacesEarlierOfTheSameName)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), kSharedDescriptor);
    const RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--output-dir", dir.path(), "--silent"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string text = read_file(dir.file("g.h"));
    EXPECT_NE(text.find("macros for module 'second'"), std::string::npos);
    EXPECT_EQ(text.find("'first'"), std::string::npos);
}

// A bridge whose far side leads back through another bridge to the master
// group the walk started from: each group is entered once per path.
const char kBridgeCycle[] = R"(<TrelSystem><name>s</name>
  <module><name>cpu</name><className>k</className>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment>
    <masterGroup><masterGroupDesc>g</masterGroupDesc><masterName>cm</masterName>
      <connectedDevice><slaveDesc>fwd</slaveDesc><moduleName>bridge</moduleName>
        <baseAddress>0x100</baseAddress><span>16</span>
        <slave><assignment><name>fwkit.configuration.affectsTransactionsOnMasters</name><value>bm</value></assignment></slave>
      </connectedDevice></masterGroup></module>
  <module><name>bridge</name><className>b</className>
    <masterGroup><masterGroupDesc>bg</masterGroupDesc><masterName>bm</masterName>
      <connectedDevice><slaveDesc>back</slaveDesc><moduleName>cpu</moduleName>
        <baseAddress>0x200</baseAddress><span>16</span>
        <slave><assignment><name>fwkit.configuration.affectsTransactionsOnMasters</name><value>cm</value></assignment></slave>
      </connectedDevice></masterGroup></module>
</TrelSystem>)";

// Without a stop the walk would go round for ever. A macro's name lists the groups passed on the
// way, so G_BG_BACK_BASE is the device back, reached from g through bg, and a name with G_BG_G_
// would mean that g was entered twice on one path.
TEST(Macrowright, BridgeCycleIsFollowedOnlyUntilItReturnsToTheCurrentPath)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), kBridgeCycle);
    const RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--output-dir", dir.path(), "--silent"});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    // From g: fwd leads to bg, whose device back leads to g again (skipped).
    const std::string sys = read_file(dir.file("s.h"));
    EXPECT_NE(sys.find("#define G_FWD_BASE 0x100\n"), std::string::npos) << sys;
    EXPECT_NE(sys.find("#define G_BG_BACK_BASE 0x200\n"), std::string::npos);
    EXPECT_EQ(sys.find("G_BG_G_"), std::string::npos);
    // The walk that starts at bg has a path of its own, so g may be entered there although the
    // walk before had been in it.
    EXPECT_NE(sys.find("#define BG_BACK_BASE 0x200\n"), std::string::npos);
    EXPECT_NE(sys.find("#define BG_G_FWD_BASE 0x100\n"), std::string::npos);
    EXPECT_EQ(sys.find("BG_G_BG_"), std::string::npos);

    // A group's own file leaves out the name of the group itself, so G_FWD_BASE of the system's
    // file is FWD_BASE here.
    const std::string group = read_file(dir.file("g.h"));
    EXPECT_NE(group.find("#define FWD_BASE 0x100\n"), std::string::npos) << group;
    EXPECT_NE(group.find("#define BG_BACK_BASE 0x200\n"), std::string::npos);
    EXPECT_EQ(group.find("BG_G_"), std::string::npos);
}

// Elements without text: no module name, class, slave descriptor or IRQ
// number, and a master name with no text.
const char kMissingTexts[] = R"(<TrelSystem><name>s</name>
  <module><name>cpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment>
    <assignment><name>fwkit.CMacro.ID</name><value>7</value></assignment>
    <masterGroup><masterGroupDesc>g</masterGroupDesc><masterName/>
      <connectedDevice><moduleName>dev</moduleName><hasIrq>true</hasIrq></connectedDevice>
    </masterGroup></module>
  <module><className>k</className></module>
  <module><name>dev</name></module>
</TrelSystem>)";

TEST(Macrowright, MissingTextsPrintAsEmptyAndMatchNothing)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), kMissingTexts);
    RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--output-dir", dir.path(), "--silent"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string sys = read_file(dir.file("s.h"));
    EXPECT_NE(sys.find(" * Macros for module 'cpu', class ''.\n"), std::string::npos) << sys;
    EXPECT_NE(sys.find("#define CPU_COMPONENT_TYPE \n"), std::string::npos);
    // The double underscore is where the missing device name would stand. Base and span count as
    // 0, and the end, base + span - 1, wraps in 32 bits to 0xffffffff. The interrupt macro is
    // still written because hasIrq is true, with nothing after the blank.
    EXPECT_NE(sys.find("#define G__BASE 0x0\n#define G__SPAN 0\n#define G__END 0xffffffff\n#define G__IRQ \n"),
              std::string::npos)
        << sys;
    EXPECT_NE(read_file(dir.file("g.h")).find(" * connected to the following master:\n *   \n"), std::string::npos);

    // An empty --master must not match the master name that has no text.
    r = run({"--swinfo", dir.file("in.swinfo"), "--single", dir.file("x.h"), "--master", ""});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "macrowright: Master '' of module 'cpu' not found in TREL Builder sysetm.\n");
}

// The bad group comes before the good one, so finding ok.h shows that the program went on after
// the refusal. The exit code still reports the failure.
TEST(Macrowright, NamesThatWouldLeaveTheOutputFolderAreRefusedAndTheRestIsWritten)
{
    for (const std::string bad : {"", ".", "..", "../escape", "/abs", "a\\b", "sub/x"}) {
        SCOPED_TRACE("descriptor '" + bad + "'");
        TempDir dir;
        write_file(dir.file("in.swinfo"),
                   "<TrelSystem><name>s</name><module><name>m</name>"
                   "<masterGroup><masterGroupDesc>" + bad + "</masterGroupDesc><masterName>a</masterName></masterGroup>"
                   "<masterGroup><masterGroupDesc>ok</masterGroupDesc><masterName>b</masterName></masterGroup>"
                   "</module></TrelSystem>");
        ASSERT_EQ(mkdir(dir.file("out").c_str(), 0700), 0);
        // The folder exists so that "sub/x" could be written if the name were let through;
        // otherwise a missing folder would hide the mistake.
        ASSERT_EQ(mkdir(dir.file("out/sub").c_str(), 0700), 0);
        const RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--output-dir", dir.file("out"), "--silent"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "macrowright: Can't use '" + bad + "' from the TREL Builder system as a file name\n");
        EXPECT_EQ(list_dir(dir.file("out")), (std::vector<std::string>{"ok.h", "s.h", "sub"}));
        EXPECT_EQ(list_dir(dir.file("out/sub")), std::vector<std::string>{});
        // The listing one level up catches "../escape", which would land beside the output folder.
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"in.swinfo", "out"}));
    }
}

// The system's name is used for its own file alone, so a bad one costs only that file. The output
// goes to a second folder to keep the description out of the listing.
TEST(Macrowright, UnsafeSystemNameIsRefusedAndGroupFilesAreStillWritten)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), "<TrelSystem><name>../sys</name><module><name>m</name><masterGroup>"
                                      "<masterGroupDesc>g</masterGroupDesc></masterGroup></module></TrelSystem>");
    TempDir out;
    const RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--output-dir", out.path(), "--silent"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "macrowright: Can't use '../sys' from the TREL Builder system as a file name\n");
    EXPECT_EQ(list_dir(out.path()), std::vector<std::string>{"g.h"});
}

TEST(Macrowright, DeviceWithUnknownModuleFailsOnlyItsFiles)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"),
               R"(<TrelSystem><name>s</name>
  <module><name>cpu</name><masterGroup><masterGroupDesc>g</masterGroupDesc>
    <connectedDevice><slaveDesc>dev</slaveDesc><moduleName>ghost</moduleName></connectedDevice>
  </masterGroup></module>
  <module><name>dma</name><masterGroup><masterGroupDesc>d</masterGroupDesc></masterGroup></module>
</TrelSystem>)");
    const RunResult r = run({"--swinfo", dir.file("in.swinfo"), "--output-dir", dir.path()});
    EXPECT_EQ(r.exit_code, 1);
    const std::string msg = "macrowright: Can't find module 'ghost' associated with device 'dev'\n";
    EXPECT_EQ(r.err, msg + msg);  // the system file and g.h
    EXPECT_NE(r.out.find("Creating macro file '" + dir.file("d.h") + "'"), std::string::npos);
    // The failed files are not written (an earlier file would stay as it was); the good one
    // is complete.
    EXPECT_FALSE(file_exists(dir.file("g.h")));
    // The closing guard is the last thing written to a header, so finding it shows that the file
    // was finished.
    EXPECT_NE(read_file(dir.file("d.h")).find("#endif /* _KORWEN_D_H_ */"), std::string::npos);
}

TEST(Macrowright, WriteErrorFailsTheFile)
{
    // A disk that fills up after a kilobyte, through the shell's file-size limit (the message
    // is shorter than that, the output is longer).
    TempDir dir;
    const std::string out = dir.file("full.h");
    // The shell takes the program's path as $0 and the rest as "$@", so no quoting is needed. The
    // limit counts blocks of 512 bytes, 2 of which make 1024. The ignored signal stays ignored
    // across exec; without the trap the program would be killed by it instead of seeing the write
    // fail and reporting the reason.
    const RunResult r = run_program("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 2 && exec \"$0\" \"$@\"", kProgram,
                                                "--swinfo", kExample, "--single", out, "--module", "cpu0", "--silent"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "macrowright: Error writing file " + suite_file_quote(out, "'") + ": File too large\n");
    // No file was there before, so none may be there after the failure, not even the part that
    // fitted.
    EXPECT_FALSE(file_exists(out));
}

} // namespace
