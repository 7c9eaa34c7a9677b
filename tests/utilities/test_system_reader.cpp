// What the description reader finds and how it reads texts.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../suite/fio/fio_test_hostile.h"
#include "exit_request.h"
#include "system_reader.h"
#include "utility_test_support.h"

namespace {

std::vector<std::string> names(const SystemReader& r, const std::vector<SystemReader::Element>& elements)
{
    std::vector<std::string> out;
    for (SystemReader::Element e : elements)
        out.push_back(r.get_name(e).value_or("<none>"));
    return out;
}

// First means first in document order, not nearest to the root: the system nested in the second
// Inner wins over the shallower one that follows it. The name "wrapper" is passed over because it
// doesn't belong to a system.
TEST(SystemReader, FindsTheFirstSystemAtAnyDepth)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), R"(<?xml version="1.0"?>
<Outer><Inner><name>wrapper</name></Inner>
  <Inner><TrelSystem><name>  first system  </name></TrelSystem></Inner>
  <TrelSystem><name>second</name></TrelSystem>
</Outer>)");
    const SystemReader r("t", dir.file("in.swinfo"));
    EXPECT_EQ(r.get_system_name(), "first system");  // blanks around the text collapse away
}

TEST(SystemReader, HostileFilesAreRefusedWithTheirNameAndNeverWaitedOn)
{
    TempDir dir;
    FIO_HOSTILE_FILES files(dir.path(), std::uint64_t(64) << 20);
    ASSERT_TRUE(files.made());
    // The callback opens one file and returns what was printed meanwhile, and the last argument is
    // the message expected for it.
    files.check_reader(
        [](const std::string& path) {
            ::testing::internal::CaptureStderr();
            // A refusal arrives as an exception instead of ending the process, so one test can go
            // through many files. EXPECT_THROW doesn't leave the callback when it fails, so the
            // capture is always closed before the next one starts.
            EXPECT_THROW(SystemReader("t", path), ExitRequest) << path;
            return ::testing::internal::GetCapturedStderr();
        },
        "t: Failed to load *.swinfo file");
}

TEST(SystemReader, TextsAndAssignments)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), R"(<TrelSystem><name>s</name>
  <module><name>cpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name><value>rv</value></assignment>
    <assignment><name>fwkit.CMacro.A</name><value>1</value></assignment>
    <assignment><name>fwkit.CMacro.B</name></assignment>
    <assignment><name>other.C</name><value>3</value></assignment>
    <assignment><name>fwkit.memoryInfo.D</name><value><![CDATA[x<y]]></value></assignment>
    <masterGroup><masterGroupDesc>g</masterGroupDesc><masterName>m1</masterName><masterName>m2</masterName></masterGroup>
  </module>
  <module><name>empty_cpu</name>
    <assignment><name>fwkit.configuration.cpuArchitecture</name></assignment>
    <assignment><value>stray after the match</value></assignment></module>
</TrelSystem>)");
    const SystemReader r("t", dir.file("in.swinfo"));
    const std::vector<SystemReader::Element> modules = r.get_modules();
    // Has to stop the test on failure, since modules[0] and modules[1] are used below.
    ASSERT_EQ(modules.size(), 2u);

    // A cpuArchitecture without value does not make a CPU; the look-up stops at
    // its match, so the nameless assignment after it goes unnoticed.
    EXPECT_EQ(names(r, r.get_cpu_modules()), std::vector<std::string>{"cpu"});
    EXPECT_EQ(names(r, r.get_master_modules()), std::vector<std::string>{"cpu"});

    // The prefix both selects and is cut off: "fwkit.CMacro.A" comes back as "A", while "other.C"
    // and the memoryInfo entry are left out.
    const std::vector<SystemReader::Assignment> macros = r.get_assignments(modules[0], "fwkit.CMacro.");
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].name, "A");
    EXPECT_EQ(macros[0].value, "1");
    EXPECT_EQ(macros[1].name, "B");
    // An assignment without a value is kept here with an empty text, unlike in the CPU look-up
    // above, where it doesn't count.
    EXPECT_EQ(macros[1].value, "");
    const std::vector<SystemReader::Assignment> info = r.get_assignments(modules[0], "fwkit.memoryInfo.");
    ASSERT_EQ(info.size(), 1u);
    // The CDATA section is read as plain text, so its "<" survives.
    EXPECT_EQ(info[0].value, "x<y");

    // Scanning every assignment reaches the nameless one.
    EXPECT_THROW(r.get_assignments(modules[1], "fwkit.CMacro."), ExitRequest);

    // "m2" is the second master of its group, so this fails if only the first name is compared.
    const SystemReader::Element group = r.find_master_group_of_master(modules[0], "m2");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(r.get_master_group_desc(group), Text("g"));
    EXPECT_EQ(r.find_master_group_of_master(modules[0], "m3"), nullptr);
    EXPECT_FALSE(r.get_class_name(modules[0]).has_value());
}

// The two slaves list "c  a" and "b c a". c leads to g1 and a to g0; b then leads to g0 again, and
// the repeated c and a add nothing, which leaves g1, g0. The double blank in the first list must
// not count as an empty master name.
TEST(SystemReader, BridgedGroupsAreListedOnceInOrderOfFirstAppearance)
{
    TempDir dir;
    write_file(dir.file("in.swinfo"), R"(<TrelSystem><name>s</name>
  <module><name>br</name>
    <masterGroup><masterGroupDesc>g0</masterGroupDesc><masterName>a</masterName><masterName>b</masterName></masterGroup>
    <masterGroup><masterGroupDesc>g1</masterGroupDesc><masterName>c</masterName></masterGroup>
  </module>
  <module><name>cpu</name><masterGroup><masterGroupDesc>top</masterGroupDesc>
    <connectedDevice><slaveDesc>br</slaveDesc><moduleName>br</moduleName>
      <slave><assignment><name>fwkit.configuration.affectsTransactionsOnMasters</name><value>c  a</value></assignment></slave>
      <slave><assignment><name>fwkit.configuration.affectsTransactionsOnMasters</name><value>b c a</value></assignment></slave>
    </connectedDevice></masterGroup></module>
</TrelSystem>)");
    const SystemReader r("t", dir.file("in.swinfo"));
    const SystemReader::Element br = r.find_module(Text("br"));
    const SystemReader::Element cpu = r.find_module(Text("cpu"));
    // Both look-ups return null when nothing matches, so the test stops here before the elements
    // are used.
    ASSERT_NE(br, nullptr);
    ASSERT_NE(cpu, nullptr);
    const SystemReader::Element device = r.get_connected_devices(r.get_master_groups(cpu)[0])[0];
    std::vector<std::string> descs;
    for (SystemReader::Element g : r.get_bridged_master_groups(br, device))
        descs.push_back(r.get_master_group_desc(g).value_or(""));
    EXPECT_EQ(descs, (std::vector<std::string>{"g1", "g0"}));
    // A default-constructed Text matches neither module and gives null.
    EXPECT_EQ(r.find_module(Text{}), nullptr);
}

} // namespace
