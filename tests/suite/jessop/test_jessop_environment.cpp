// The simulated environment: its configuration file, its default, the node scan and the
// programming of a device from a programming file.

#include "jessop_test_support.h"

#include "../fio/fio_test_hostile.h"
#include "fenw_programming_file.h"
#include "jesp_control_nodes_scan.h"
#include "wend_data_node_info.h"
#include "suite_refusal_quote.h"

#include <cstdio>
#include <unistd.h>
#include <fstream>

using namespace jessoptest;

namespace {

// Loads small configuration files into the simulated environment and checks, through its getters
// and through scans of a device, what each one changed. The environment is reached through static
// calls, so a load, a programming or a set fault stays in force for the later steps of a test.
// Accepted input shows up in the getters, while refused input must leave the default cable in
// place and give a message that can be traced to its source. A scan is a separate snapshot: it
// shows a change to the device only after its next rescan. The fixture keeps the path of each file
// it writes and removes them when the test ends.
class JessopEnvironmentTest : public JessopTest
{
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        // Per process: two test runs on one machine must not share a file.
        const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
        std::ofstream(path) << text;
        m_files.push_back(path);
        return path;
    }
    void TearDown() override
    {
        // A name written several times, as the loop over bad files does, is listed several times.
        // The later removals then fail, which is harmless because the result is ignored.
        for (const std::string& f : m_files)
            std::remove(f.c_str());
        JessopTest::TearDown();
    }

private:
    std::vector<std::string> m_files;
};

WEND_DATA_NODE_INFO info(unsigned index, unsigned type = 0, unsigned hub = 0, unsigned version = 0)
{
    WEND_DATA_NODE_INFO i;
    i.set_node_index(index);
    i.set_node_type(type);
    i.set_hub(hub);
    i.set_node_version(version);
    return i;
}

TEST_F(JessopEnvironmentTest, TheDefaultIsOneCableWithOneDeviceRunningTheExampleDesign)
{
    const auto hardware = JESP_ENVIRONMENT::get_hardware();
    ASSERT_EQ(hardware.size(), 1u);
    EXPECT_EQ(hardware[0].name, JESP_ENVIRONMENT::DEFAULT_HARDWARE);
    ASSERT_EQ(hardware[0].devices.size(), 1u);
    EXPECT_EQ(hardware[0].devices[0].name, JESP_ENVIRONMENT::DEFAULT_DEVICE);
    // Only the end of the path is compared, so the test does not depend on where the source tree
    // lies.
    EXPECT_NE(hardware[0].devices[0].design.find("examples/demo/demo_project.json"), std::string::npos);
    JESP_CONTROL_NODES_SCAN scan(JESP_ENVIRONMENT::DEFAULT_HARDWARE, JESP_ENVIRONMENT::DEFAULT_DEVICE);
    EXPECT_FALSE(scan.is_device_available()) << "not scanned yet";
    scan.rescan();
    EXPECT_TRUE(scan.is_device_available());
    EXPECT_FALSE(scan.is_jtag_comm_error());
}

TEST_F(JessopEnvironmentTest, TheFileNamesCablesDevicesFaultsAndAnswers)
{
    // The configuration names this file by its bare name, so it must lie in the folder write()
    // uses: a relative path is taken from the configuration file's folder. The process prefix
    // write() adds changes only the file name, not that folder.
    const std::string glm = ::testing::TempDir() + "jessop_env.glm";
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(glm), "demo", {{0x100, 0xABCD}}));
    const std::string path = write("jessop_env.cfg",
                                   "# two cables\n"
                                   "hardware \"Cable A [1]\"\n"
                                   "device \"@1: First\"\n"
                                   "design ../nowhere.json\n"
                                   "programming_file jessop_env.glm\n"
                                   "device @2:Second  # trailing comment\n"
                                   "instance 00000200 0000BEEF\n"
                                   "hardware \"Cable B\"\n"
                                   "delay_ms 7\n"
                                   "fault no_clock\n"
                                   "fault error 5\n"
                                   "fault partial_reconfig\n"
                                   "zentrel on\n"
                                   "ram small 100 20 3\n"
                                   "ram_max_width 72\n");
    std::string error;
    ASSERT_TRUE(JESP_ENVIRONMENT::load(path.c_str(), &error)) << error;
    // The programming file is read during load(), so the instances checked below no longer need
    // it.
    std::remove(glm.c_str());
    const auto hardware = JESP_ENVIRONMENT::get_hardware();
    ASSERT_EQ(hardware.size(), 2u);
    EXPECT_EQ(hardware[0].name, "Cable A [1]");
    ASSERT_EQ(hardware[0].devices.size(), 2u);
    EXPECT_EQ(hardware[0].devices[1].name, "@2:Second");
    // The relative path is joined to the folder as it stands, with ".." kept. The design does not
    // have to exist for the load to succeed.
    EXPECT_EQ(hardware[0].devices[0].design, ::testing::TempDir() + "../nowhere.json");
    EXPECT_EQ(hardware[0].devices[0].instances, (std::map<uint32_t, uint32_t>{{0x100, 0xABCD}}));
    // Both numbers of an instance line are hexadecimal, here without a 0x prefix: 00000200 is the
    // key 0x200.
    EXPECT_EQ(hardware[0].devices[1].instances, (std::map<uint32_t, uint32_t>{{0x200, 0xBEEF}}));
    // A device belongs to the hardware line before it, so "Cable B", with none after it, is a
    // cable without devices.
    EXPECT_TRUE(hardware[1].devices.empty());
    EXPECT_EQ(JESP_ENVIRONMENT::get_delay_ms(), 7);
    const JESP_ENVIRONMENT::FAULTS f = JESP_ENVIRONMENT::get_faults();
    // Fault lines add up: each sets its own member and leaves the others as they were.
    EXPECT_TRUE(f.no_clock && f.partial_reconfig);
    EXPECT_FALSE(f.busy || f.comm_error || f.device_absent || f.incompatible);
    EXPECT_EQ(f.error_value, 5);
    EXPECT_TRUE(JESP_ENVIRONMENT::is_zentrel_supported());
    // The second of the three numbers on the ram line, 20, is the block total.
    EXPECT_EQ(JESP_ENVIRONMENT::get_ram_type(0).total_blocks, 20);
    EXPECT_EQ(JESP_ENVIRONMENT::get_ram_max_width(), 72);
}

TEST_F(JessopEnvironmentTest, AFileThatIsNotWellFormedIsRefusedWithItsLineAndChangesNothing)
{
    struct CASE
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"device \"x\"\n", ":1: a device needs a hardware line"},
        {"hardware h\n\nfault sometimes\n", ":3: unknown fault"},
        {"hardware h\nfault error 9\n", ":2: not understood"},
        {"hardware \"h\n", ":1: unclosed quote"},
        {"hardware h\ndevice d\nprogramming_file missing.glm\n", ":3: "},
        {"hardware h\ninstance 1 2\n", ":2: instance needs a device"},
        {"delay_ms -1\n", ":1: not understood"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = write("jessop_bad.cfg", c.text);
        std::string error;
        EXPECT_FALSE(JESP_ENVIRONMENT::load(path.c_str(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Several cases start with a valid "hardware h" line, so this also shows that lines read
        // before the bad one are not applied.
        ASSERT_EQ(JESP_ENVIRONMENT::get_hardware().size(), 1u);
        EXPECT_EQ(JESP_ENVIRONMENT::get_hardware()[0].name, JESP_ENVIRONMENT::DEFAULT_HARDWARE);
    }
    EXPECT_FALSE(JESP_ENVIRONMENT::load((::testing::TempDir() + "no_such.cfg").c_str()));
    // A file without end is refused, not read until memory runs out.
    std::string error;
    EXPECT_FALSE(JESP_ENVIRONMENT::load("/dev/zero", &error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
}

TEST_F(JessopEnvironmentTest, HostileFilesAreRefusedWithTheirNameAndNeverWaitedOn)
{
    {
        FIO_HOSTILE_FILES files(1 << 20);
        ASSERT_TRUE(files.made());
        // ASSERT_EQ can only be used in a function returning void, and the readers below return
        // the message, so the check has a lambda of its own. It guards the index on the next line.
        auto unchanged = [] {
            ASSERT_EQ(JESP_ENVIRONMENT::get_hardware().size(), 1u);
            EXPECT_EQ(JESP_ENVIRONMENT::get_hardware()[0].name, JESP_ENVIRONMENT::DEFAULT_HARDWARE);
        };
        // The environment file itself, a programming file it names, and one given to program a device.
        files.check_reader(
            [&](const std::string& path) {
                std::string error;
                EXPECT_FALSE(JESP_ENVIRONMENT::load(path.c_str(), &error));
                unchanged();
                return error;
            },
            "");
        files.check_reader(
            [&](const std::string& path) {
                const std::string named = write("jessop_names.cfg", "hardware h\ndevice d\nprogramming_file " + path + "\n");
                std::string error;
                EXPECT_FALSE(JESP_ENVIRONMENT::load(named.c_str(), &error));
                EXPECT_NE(error.find(":3: " + suite_file_quote(path, "") + ": "), std::string::npos) << error;
                unchanged();
                return error;
            },
            "");
        files.check_reader(
            [&](const std::string& path) {
                std::string error;
                // The default cable and device can still be named here because the refused loads
                // above left them in place.
                EXPECT_FALSE(JESP_ENVIRONMENT::program_device(JESP_ENVIRONMENT::DEFAULT_HARDWARE,
                                                              JESP_ENVIRONMENT::DEFAULT_DEVICE, path, &error));
                return error;
            },
            "");
    }
}

TEST_F(JessopEnvironmentTest, TheScanReportsTheCrcsOnlyAfterProgrammingFromAFile)
{
    // The empty file only reserves a path that TearDown removes; the programming file is written
    // over it below.
    const std::string glm = write("jessop_prog.glm", "");
    const WEND_DATA_NODE_INFO first = info(0, 0x20, 1, 6), second = info(1, 0x20, 1, 6);
    // Each checksum is stored under its node's word. The two nodes differ only in index, giving
    // 0x31000001 and 0x31000101, so mixing them up would return the wrong checksum.
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(glm), "demo",
                                            {{JESP_CONTROL_NODES_SCAN::node_word(first), 0x1234ABCD},
                                             {JESP_CONTROL_NODES_SCAN::node_word(second), 0x00C0FFEE}}));
    JESP_CONTROL_NODES_SCAN scan(JESP_ENVIRONMENT::DEFAULT_HARDWARE, JESP_ENVIRONMENT::DEFAULT_DEVICE);
    scan.rescan();
    unsigned crc = 0;
    EXPECT_FALSE(scan.get_node_crc_value(&first, &crc)) << "needs programming";

    ASSERT_TRUE(JESP_ENVIRONMENT::program_device(JESP_ENVIRONMENT::DEFAULT_HARDWARE, JESP_ENVIRONMENT::DEFAULT_DEVICE,
                                                 glm));
    EXPECT_FALSE(scan.get_node_crc_value(&first, &crc)) << "an old scan keeps what it saw";
    scan.rescan();
    ASSERT_TRUE(scan.get_node_crc_value(&first, &crc));
    EXPECT_EQ(crc, 0x1234ABCDu);
    ASSERT_TRUE(scan.get_node_crc_value(&second, &crc));
    EXPECT_EQ(crc, 0x00C0FFEEu);
    // Version 7 makes the word 0x39000001, which the file does not hold: a node that differs in
    // version alone gets no checksum.
    const WEND_DATA_NODE_INFO other_version = info(0, 0x20, 1, 7);
    EXPECT_FALSE(scan.get_node_crc_value(&other_version, &crc));

    // A device that does not answer is neither programmed nor scanned.
    JESP_ENVIRONMENT::FAULTS f;
    f.comm_error = true;
    JESP_ENVIRONMENT::set_faults(f);
    std::string error;
    EXPECT_FALSE(JESP_ENVIRONMENT::program_device(JESP_ENVIRONMENT::DEFAULT_HARDWARE,
                                                  JESP_ENVIRONMENT::DEFAULT_DEVICE, glm, &error));
    scan.rescan();
    EXPECT_TRUE(scan.is_jtag_comm_error());
    EXPECT_FALSE(scan.is_device_available());
    // The rescan that failed also dropped the checksum the scan had found before.
    EXPECT_FALSE(scan.get_node_crc_value(&first, &crc));
    // Unknown names.
    JESP_CONTROL_NODES_SCAN nowhere("No Cable", JESP_ENVIRONMENT::DEFAULT_DEVICE);
    // The communication fault is still set, yet a cable that does not exist is reported as
    // unavailable and not as a communication error.
    nowhere.rescan();
    EXPECT_FALSE(nowhere.is_device_available());
    EXPECT_FALSE(nowhere.is_jtag_comm_error());
}

TEST_F(JessopEnvironmentTest, TheNodeWordPacksTypeIndexHubAndVersion)
{
    // The hub starts at bit 0, the index at bit 8, the type at bit 19 and the version at bit 27.
    // Here 0x86 << 11 | 5 is 0x43005, shifted by 8 it is 0x4300500, and with hub 0x6E and version
    // 6 the word is 0x3430056E.
    EXPECT_EQ(JESP_CONTROL_NODES_SCAN::node_word(info(0x5, 0x86, 0x6E, 6)), ((0x86u << 11 | 0x5u) << 8) | 0x6Eu | 6u << 27);
}

} // namespace
