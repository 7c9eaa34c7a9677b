// Every message of macrowright that ends a run or fails a file: its stream,
// its exact text and the exit code.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "suite_refusal_quote.h"
#include "utility_test_support.h"

namespace {

// Runs the program at MACROWRIGHT_PATH once for each entry of kCases and compares its exit code,
// standard output and standard error with what the entry expects. For each case the descriptions
// in kFixtures are written to a temporary folder, and "@D" in the arguments is replaced by that
// folder's path. Expected messages take a second route through expand_message, because a quoted
// file name may be shortened when it is reported. expect_stream then compares each stream, exactly
// for messages and by landmarks for the two usage texts.
const std::string kProgram = MACROWRIGHT_PATH;
// Ending shared by the messages about wrong or missing options. kCases joins it to its texts while
// it is being initialised, so this constant has to stay above that table: objects at namespace
// scope in one file are set up in the order they are written.
const std::string kHint = "Use --help option for more information.\n";
// The two bracketed values are markers, not program output. expect_stream recognises them by
// equality and switches to landmark checks, and since they contain no "@D" they pass through
// expand_message unchanged.
const std::string kFullUsage = "<full usage>";
const std::string kShortUsage = "<short usage>";

// Small descriptions, written as @D/<name>.swinfo for every case.
const std::vector<std::pair<std::string, std::string>> kFixtures = {
    {"ok", R"(<TrelSystem><name>s</name>
  <module><name>cpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment>
    <masterGroup><masterGroupDesc>g</masterGroupDesc><masterName>a</masterName></masterGroup></module>
</TrelSystem>)"},
    {"sel", R"(<TrelSystem><name>s</name>
  <module><name>cpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment>
    <masterGroup><masterGroupDesc>g0</masterGroupDesc><masterName>a</masterName><masterName>b</masterName></masterGroup>
    <masterGroup><masterGroupDesc>g1</masterGroupDesc><masterName>c</masterName></masterGroup></module>
  <module><name>uart</name></module>
</TrelSystem>)"},
    {"twocpus", R"(<TrelSystem><name>s</name>
  <module><name>cpuA</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment>
    <masterGroup><masterGroupDesc>ga</masterGroupDesc></masterGroup></module>
  <module><name>cpuB</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>x</value></assignment></module>
  <module><name>dma</name><masterGroup><masterGroupDesc>gd</masterGroupDesc></masterGroup></module>
  <module><name>notcpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name></assignment></module>
</TrelSystem>)"},
    {"twomasters", R"(<TrelSystem><name>s</name>
  <module><name>dma0</name><masterGroup><masterGroupDesc>g0</masterGroupDesc></masterGroup></module>
  <module><name>dma1</name><masterGroup><masterGroupDesc>g1</masterGroupDesc></masterGroup></module>
</TrelSystem>)"},
    {"nomasters", "<TrelSystem><name>s</name><module><name>uart</name></module></TrelSystem>"},
    {"broken", "<TrelSystem><name>s</name>"},
    {"nosystem", "<Report><name>s</name><module/></Report>"},
    {"noname", "<Report><TrelSystem><module><name>m</name></module></TrelSystem></Report>"},
    {"splittext", "<TrelSystem><name>s</name><module><name>a<!-- c -->b</name>"
                  "<masterGroup><masterGroupDesc>g</masterGroupDesc></masterGroup></module></TrelSystem>"},
    {"noassignname", R"(<TrelSystem><name>s</name>
  <module><name>cpu</name><assignment><value>1</value></assignment>
    <masterGroup><masterGroupDesc>g</masterGroupDesc></masterGroup></module>
</TrelSystem>)"},
    {"badbridge", R"(<TrelSystem><name>s</name>
  <module><name>cpu</name><masterGroup><masterGroupDesc>g</masterGroupDesc>
    <connectedDevice><slaveDesc>br</slaveDesc><moduleName>br</moduleName>
      <slave><assignment><name>fwkit.configuration.affectsTransactionsOnMasters</name><value>m0 mx</value></assignment></slave>
    </connectedDevice></masterGroup></module>
  <module><name>br</name><masterGroup><masterGroupDesc>bg</masterGroupDesc><masterName>m0</masterName></masterGroup></module>
</TrelSystem>)"},
    {"ghost", R"(<TrelSystem><name>s</name>
  <module><name>cpu</name><masterGroup><masterGroupDesc>g</masterGroupDesc>
    <connectedDevice><slaveDesc>dev</slaveDesc><moduleName>ghost</moduleName></connectedDevice>
  </masterGroup></module>
</TrelSystem>)"},
    {"unsafe", R"(<TrelSystem><name>s</name>
  <module><name>m</name><masterGroup><masterGroupDesc>../up</masterGroupDesc></masterGroup></module>
</TrelSystem>)"},
};

// One run of the program and its whole expected result. An empty out or err is a check too: that
// stream must then stay completely silent, so a message sent to the wrong stream fails the case
// twice.
struct ErrorCase {
    const char* what;
    std::vector<std::string> args;  // "@D" stands for the case's folder
    // 1 for every case in the table except the three help requests, which end with 0.
    int exit_code;
    std::string out;
    std::string err;
};

// Replaces every "@D" with the folder, without any quoting. Arguments need exactly this, since the
// program has to receive the real path.
std::string expand(std::string s, const std::string& dir)
{
    // The search resumes behind the inserted path, so a folder whose own name contains "@D" can't
    // make the loop run forever. With dir "/tmp/t", "@D/a @D/b" is replaced at 0, searched again
    // from 6 and replaced at 9.
    for (size_t pos = s.find("@D"); pos != std::string::npos; pos = s.find("@D", pos + dir.size()))
        s.replace(pos, 2, dir);
    return s;
}

// An expected message: a file of the folder within quotes ('@D/x.h' or "@D/x.h") is named as
// every refusal names a file, cut short when long.
std::string expand_message(std::string s, const std::string& dir)
{
    // The test for pos > 0 protects the look at s[pos - 1] below. A text that begins with "@D" has
    // no character before it, so the loop ends and the final expand does the replacement.
    for (size_t pos = s.find("@D"); pos != std::string::npos && pos > 0; pos = s.find("@D", pos)) {
        const std::string mark(1, s[pos - 1]);
        const size_t end = s.find(mark, pos);
        // Both tests are needed: a marker after a blank would often find another blank further on
        // and be taken as quoted, and an opening quote without a partner has no end to cut at.
        if ((mark != "'" && mark != "\"") || end == std::string::npos) {
            // Steps over the two characters of an unquoted marker; without this the next search
            // would find the same one again. The marker itself stays for the expand at the end.
            pos += 2;
            continue;
        }
        // The path is expanded before it is handed over, because whether it is cut short depends
        // on the length of the real name, not on that of the "@D" form.
        const std::string quoted = suite_file_quote(expand(s.substr(pos, end - pos), dir), mark);
        // Takes out the text with both its quotes, so the replacement has to bring its own. In
        // "'@D/x.h'" pos is 1 and end is 7, which replaces 8 characters starting at 0.
        s.replace(pos - 1, end - pos + 2, quoted);
        // The replacement started at pos - 1, so this lands directly behind it and the inserted
        // name is not searched again.
        pos += quoted.size() - 1;
    }
    return expand(s, dir);
}

// Compares one captured stream with its expectation; the stream argument only labels a failure.
// Usage texts are checked at their start, at a few landmarks and at their end, so other option
// lines may change without touching this test, while any other text must match to the last
// character.
void expect_stream(const std::string& expected, const std::string& actual, const char* stream)
{
    // Last line of both usage texts. Matching it at the very end shows that the text was written
    // out completely and that nothing follows it.
    const std::string tail = "--master option specifies the name of a master in the desired master group.\n";
    if (expected == kFullUsage) {
        // rfind with position 0 can only match at the start, so this is a prefix test that doesn't
        // search the rest of the text.
        EXPECT_EQ(actual.rfind("Usage: macrowright --swinfo <filename> [OPTION]...\n", 0), 0u) << stream;
        EXPECT_NE(actual.find("\nCreate header file(s) with information"), std::string::npos) << stream;
        EXPECT_NE(actual.find("  --output-dir <dirname>"), std::string::npos) << stream;
        // The minimum keeps the subtraction from wrapping around when the output is shorter than
        // the tail. The start would otherwise lie far beyond the end and substr would throw, where
        // now a plain mismatch is reported.
        EXPECT_EQ(actual.substr(actual.size() - std::min(actual.size(), tail.size())), tail) << stream;
    } else if (expected == kShortUsage) {
        // The short text begins right at the option list. The two checks after this one make sure
        // that the heading and the introduction of the full text are absent.
        EXPECT_EQ(actual.rfind("  --output-dir <dirname>   Put multiple header files in dirname", 0), 0u) << stream;
        EXPECT_EQ(actual.find("Usage:"), std::string::npos) << stream;
        EXPECT_EQ(actual.find("Create header file(s)"), std::string::npos) << stream;
        EXPECT_NE(actual.find("\nSupported header file formats:\n"), std::string::npos) << stream;
        EXPECT_EQ(actual.substr(actual.size() - std::min(actual.size(), tail.size())), tail) << stream;
    } else {
        EXPECT_EQ(actual, expected) << stream;
    }
}

// Several entries pin down which error wins when more than one could apply. Options act from left
// to right: --help before --bogus prints the help, --bogus before --help is an error. An unknown
// format is reported although the named file doesn't exist either. With --single missing, --module
// is complained about first, then --master, then --single-prefix. In "multiple CPUs", cpuB has no
// master group and so appears only in the CPU list, while notcpu has an architecture assignment
// without a value and appears in neither. "Several address spaces" is the one failure reported on
// standard output.
const std::vector<ErrorCase> kCases = {
    // Command line.
    {"no arguments", {}, 1, "", kFullUsage},
    {"help", {"--help"}, 0, kFullUsage, ""},
    {"help acted on where reached", {"--help", "--bogus"}, 0, kFullUsage, ""},
    {"short help on stdout", {"--help-wrapper-stdout"}, 0, kShortUsage, ""},
    {"short help on stderr", {"--help-wrapper-stderr"}, 0, "", kShortUsage},
    {"value option last", {"--swinfo", "@D/ok.swinfo", "--module"}, 1, "",
     "macrowright: Missing command-line argument for '--module'\n"},
    {"unknown format, before loading", {"--format", "xml", "--swinfo", "@D/none.swinfo"}, 1, "",
     "macrowright: Unknown header format 'xml'\n"},
    {"unknown option", {"--swinfo", "@D/ok.swinfo", "--bogus", "--help"}, 1, "",
     "macrowright: Unknown command-line option '--bogus'\n" + kHint},
    {"no swinfo", {"--silent", "--format", "c"}, 1, "", "macrowright: Missing --swinfo command-line argument.\n" + kHint},
    {"single with output dir", {"--swinfo", "@D/ok.swinfo", "--single", "@D/x.h", "--output-dir", "@D"}, 1, "",
     "macrowright: Can't specify --single and --output-dir options together.\n" + kHint},
    {"module without single", {"--swinfo", "@D/ok.swinfo", "--single-prefix", "P", "--master", "a", "--module", "cpu"},
     1, "", "macrowright: Can't specify --module unless --single specified.\n" + kHint},
    {"master without single", {"--swinfo", "@D/ok.swinfo", "--single-prefix", "P", "--master", "a"}, 1, "",
     "macrowright: Can't specify --master unless --single specified.\n" + kHint},
    {"prefix without single", {"--swinfo", "@D/ok.swinfo", "--single-prefix", "P"}, 1, "",
     "macrowright: Can't specify --single-prefix unless --single specified.\n" + kHint},
    // Reading the description.
    {"missing file", {"--swinfo", "@D/none.swinfo"}, 1, "",
     "macrowright: Failed to load *.swinfo file \"@D/none.swinfo\"\n"},
    {"not well-formed", {"--swinfo", "@D/broken.swinfo"}, 1, "",
     "macrowright: Failed to load *.swinfo file \"@D/broken.swinfo\"\n"},
    {"no system element", {"--swinfo", "@D/nosystem.swinfo"}, 1, "",
     "macrowright: Can't find top-level TREL Builder system in '@D/nosystem.swinfo'\n"
     "macrowright: Are you sure you provided a *.swinfo file?\n"},
    {"no system name", {"--swinfo", "@D/noname.swinfo"}, 1, "",
     "macrowright: Can't find TREL Builder system name in '@D/noname.swinfo'\n"},
    {"text split by a comment", {"--swinfo", "@D/splittext.swinfo", "--output-dir", "@D", "--silent"}, 1, "",
     "macrowright: node 'name' under parent 'module' has multiple text values and only one expected\n"},
    {"assignment without name", {"--swinfo", "@D/noassignname.swinfo", "--output-dir", "@D", "--silent"}, 1, "",
     "macrowright: Can't find name for assignment under node 'module'\n"},
    {"bridge master unknown", {"--swinfo", "@D/badbridge.swinfo", "--single", "@D/x.h", "--module", "cpu", "--silent"},
     1, "", "macrowright: Can't find associated master group for master 'mx' of module 'br'\n"},
    // Choosing the module and master group.
    {"module not found", {"--swinfo", "@D/sel.swinfo", "--single", "@D/x.h", "--module", "nosuch"}, 1, "",
     "macrowright: Module 'nosuch' not found in the TREL Builder system.\n"},
    {"multiple CPUs", {"--swinfo", "@D/twocpus.swinfo", "--single", "@D/x.h"}, 1, "",
     "macrowright: TREL Builder system has multiple CPUs.\n"
     "Use the --module option to specify one CPU or some other module with masters.\n"
     "\nFound these CPUs in the system:\n  'cpuA'\n  'cpuB'\n"
     "\nFound these modules with masters in the system:\n  'cpuA'\n  'dma'\n"},
    {"multiple modules with masters", {"--swinfo", "@D/twomasters.swinfo", "--single", "@D/x.h"}, 1, "",
     "macrowright: TREL Builder system has multiple modules with masters.\n"
     "Use the --module option to specify one of them.\n"
     "\nFound these modules with masters in the system:\n  'dma0'\n  'dma1'\n"},
    {"nothing to generate", {"--swinfo", "@D/nomasters.swinfo", "--single", "@D/x.h"}, 1, "",
     "macrowright: No CPU modules or other modules with masters discovered.\n"
     "Nothing to generate a C-header file for in this system.\n"},
    {"master not found", {"--swinfo", "@D/sel.swinfo", "--single", "@D/x.h", "--master", "zz"}, 1, "",
     "macrowright: Master 'zz' of module 'cpu' not found in TREL Builder sysetm.\n"},
    {"module without masters", {"--swinfo", "@D/sel.swinfo", "--single", "@D/x.h", "--module", "uart"}, 1, "",
     "macrowright: No masters found for module 'uart'\n"},
    {"several address spaces", {"--swinfo", "@D/sel.swinfo", "--single", "@D/x.h", "--silent"}, 1,
     "macrowright: Module 'cpu' has multiple masters in different address spaces.\n"
     "Pick a master from one of these address spaces:\n"
     "   Address space 0\n     Master name 'a'\n     Master name 'b'\n"
     "   Address space 1\n     Master name 'c'\n",
     ""},
    // Files that fail.
    {"cannot open", {"--swinfo", "@D/ok.swinfo", "--single", "@D/no/such/x.h", "--silent"}, 1, "",
     "macrowright: Can't open file '@D/no/such/x.h' for writing\nmacrowright: No such file or directory\n"},
    {"device module missing", {"--swinfo", "@D/ghost.swinfo", "--single", "@D/x.h", "--silent"}, 1, "",
     "macrowright: Can't find module 'ghost' associated with device 'dev'\n"},
    {"unsafe file name", {"--swinfo", "@D/unsafe.swinfo", "--output-dir", "@D", "--silent"}, 1, "",
     "macrowright: Can't use '../up' from the TREL Builder system as a file name\n"},
    {"device as output", {"--swinfo", "@D/ok.swinfo", "--single", "/dev/full", "--silent"}, 1, "",
     "macrowright: Can't open file '/dev/full' for writing\nmacrowright: '/dev/full' is not a regular file\n"},
};

TEST(MacrowrightErrors, EveryMessageHasItsStreamAndExitCode)
{
    for (const ErrorCase& c : kCases) {
        // All cases share the same assertion lines, so the description is attached to each failure
        // to tell which entry it came from.
        SCOPED_TRACE(c.what);
        // Created inside the loop so that each case has its own folder and a header written by one
        // run can't affect the next.
        TempDir dir;
        // Writes all descriptions, whichever one the case uses. "none" is not among them, which is
        // what the missing file cases rely on.
        for (const auto& fixture : kFixtures)
            write_file(dir.file(fixture.first + ".swinfo"), fixture.second);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(expand(a, dir.path()));
        const RunResult r = run_program(kProgram, args);
        // EXPECT rather than ASSERT, so after a wrong exit code both streams are still compared
        // and the remaining cases still run.
        EXPECT_EQ(r.exit_code, c.exit_code);
        expect_stream(expand_message(c.out, dir.path()), r.out, "stdout");
        expect_stream(expand_message(c.err, dir.path()), r.err, "stderr");
    }
}

} // namespace
