// Feeds arbitrary bytes, as the text of a configuration file, to the simulated JTAG environment. A
// refusal names the file and leaves the environment as it was; an accepted file gives an
// environment that, written back as a configuration file and loaded again, is the same.
#include "fenw_programming_file.h"
#include "jesp_device_model.h"
#include "jesp_environment.h"
#include "suite_refusal_quote.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

// The fuzzer builds the environment without the device model: no design it names is read.
bool jesp_is_example_design(const std::string&)
{
    return false;
}

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Everything a configuration file sets, as one comparable value.
using DEVICES = std::vector<std::tuple<std::string, std::string, std::string, std::map<uint32_t, uint32_t>>>;
using HARDWARE = std::vector<std::pair<std::string, DEVICES>>;
using RAM = std::vector<std::tuple<int, int, int>>;
using FAULTS = std::tuple<bool, bool, bool, bool, bool, bool, int>;
using ENVIRONMENT = std::tuple<HARDWARE, FAULTS, int, bool, RAM, int>;

ENVIRONMENT snapshot()
{
    HARDWARE hardware;
    for (const JESP_ENVIRONMENT::HARDWARE& h : JESP_ENVIRONMENT::get_hardware()) {
        DEVICES devices;
        for (const JESP_ENVIRONMENT::DEVICE& d : h.devices)
            devices.emplace_back(d.name, d.design, d.program, d.instances);
        hardware.emplace_back(h.name, devices);
    }
    const JESP_ENVIRONMENT::FAULTS f = JESP_ENVIRONMENT::get_faults();
    RAM ram;
    for (int type = 0; type < 3; ++type) {
        const JESP_ENVIRONMENT::RAM_TYPE r = JESP_ENVIRONMENT::get_ram_type(type);
        ram.emplace_back(r.block_bits, r.total_blocks, r.used_blocks);
    }
    return {hardware,
            {f.device_absent, f.comm_error, f.busy, f.no_clock, f.incompatible, f.partial_reconfig, f.error_value},
            JESP_ENVIRONMENT::get_delay_ms(), JESP_ENVIRONMENT::is_zentrel_supported(), ram,
            JESP_ENVIRONMENT::get_ram_max_width()};
}

// A word as the file spells it: quoted unless it holds a quote (then it holds no blank).
std::string word(const std::string& text)
{
    return text.find('"') == std::string::npos ? "\"" + text + "\"" : text;
}

std::string write(const ENVIRONMENT& e)
{
    std::string out;
    for (const auto& [name, devices] : std::get<0>(e)) {
        out += "hardware " + word(name) + "\n";
        for (const auto& [device, design, program, instances] : devices) {
            out += "device " + word(device) + "\ndesign " + word(design) + "\nprogram " + word(program) + "\n";
            for (const auto& [node, crc] : instances) {
                char line[64];
                std::snprintf(line, sizeof line, "instance %x %x\n", node, crc);
                out += line;
            }
        }
    }
    const auto& [absent, comm, busy, clock, incompatible, partial, error] = std::get<1>(e);
    const std::pair<bool, const char*> flags[] = {{absent, "device_absent"}, {comm, "comm_error"},
                                                  {busy, "busy"},           {clock, "no_clock"},
                                                  {incompatible, "incompatible"}, {partial, "partial_reconfig"}};
    for (const auto& [on, name] : flags)
        out += on ? std::string("fault ") + name + "\n" : "";
    if (error != 0)
        out += "fault error " + std::to_string(error) + "\n";
    out += "delay_ms " + std::to_string(std::get<2>(e)) + "\nzentrel " + (std::get<3>(e) ? "on" : "off") + "\n";
    const char* types[] = {"small", "medium", "large"};
    for (int type = 0; type < 3; ++type) {
        const auto& [bits, total, used] = std::get<4>(e)[static_cast<size_t>(type)];
        out += std::string("ram ") + types[type] + " " + std::to_string(bits) + " " + std::to_string(total) + " " +
               std::to_string(used) + "\n";
    }
    return out + "ram_max_width " + std::to_string(std::get<5>(e)) + "\n";
}

// The run's own folder in the temporary folder, removed when the run ends (libFuzzer ends a run
// that is not stopped by a fault with exit()). It holds a programming file the seeds name; the
// inputs themselves are never written.
class FOLDER {
public:
    FOLDER()
    {
        const char* base = std::getenv("TMPDIR");
        std::string name = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/jessop_fuzz_XXXXXX";
        check(mkdtemp(name.data()) != nullptr);
        m_path = name;
        check(fenw_write_programming_file(FIO_PATH(m_path + "/p.glm"), "demo", {{0x1A000, 0x1234ABCD}, {1, 2}}));
    }
    ~FOLDER()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The environment every run starts from and ends in, so that no run keeps memory of an earlier
// one (libFuzzer takes a run that ends with more blocks than it began with for a leak).
const char* const START = "hardware \"cable\"\ndevice \"dev\"\ninstance 1a000 5\ndelay_ms 7\nfault busy\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FOLDER dir;
    static const std::string input = dir.path() + "/input.cfg", again = dir.path() + "/again.cfg";
    // A refusal names the input as every message names a file, whatever TMPDIR's length.
    static const std::string named = suite_file_quote(input, "") + ":";
    // Every run starts from START, so its snapshot is taken once.
    static const ENVIRONMENT before = (check(JESP_ENVIRONMENT::load_text(START, "start", nullptr)), snapshot());
    std::string error;
    if (!JESP_ENVIRONMENT::load_text(std::string(reinterpret_cast<const char*>(data), size), input, &error)) {
        // Refused: the environment is START's still, as checked.
        check(error.rfind(named, 0) == 0 && snapshot() == before);
        return 0;
    }
    const ENVIRONMENT loaded = snapshot();
    check(JESP_ENVIRONMENT::load_text(write(loaded), again, &error));
    check(snapshot() == loaded);
    check(JESP_ENVIRONMENT::load_text(START, "start", nullptr));
    return 0;
}
