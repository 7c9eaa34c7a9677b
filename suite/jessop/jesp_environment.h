#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The simulated JTAG environment: the cables (hardware names), the chain of devices on each,
// what each device runs and which analyzer instances it holds, and the faults and answers
// that tests and curious users turn on. One per process; every call is thread-safe.
//
// Configuration file (text, one entry a line, '#' starts a comment, names with blanks in
// double quotes; paths relative to the file's folder):
//   hardware "<name>"            a cable; the devices below sit on its chain
//   device "<name>"              a device on the last cable
//   design <project.json>        the design the last device runs (default: the example design);
//                                its name, which programming files for it give, is the file's
//                                name without ".json" and a "_project" ending
//   program <file.elf>           its CPU's program (default: the project's sw/demo.elf)
//   programming_file <file>      the instance keys the last device answers scans with at the
//                                start (it still taps every instance until Program Device)
//   instance <node word> <crc>   an instance the last device holds (hexadecimal)
//   delay_ms <n>                 pause of each acquisition phase (default 150)
//   fault device_absent | comm_error | busy | no_clock | incompatible | partial_reconfig
//   fault error <1..8>           every acquisition ends with error 17 and this value
//   zentrel on|off               the family supports the fast recompile flow
//   ram <small|medium|large> <bits per block> <total blocks> <used blocks>
//   ram_max_width <bits>         widest buffer one block type can place (default 144)
// Without a file the environment is the built-in default: one cable holding one device that
// runs the example design, with the programming file beside the example project loaded
// when there is one.
class JESP_ENVIRONMENT
{
public:
    struct DEVICE
    {
        std::string name;
        std::string design;  // design project file; empty: the example project
        std::string program; // ELF file; empty: the project's default
        // The instances programmed into the device: node word -> CRC.
        std::map<uint32_t, uint32_t> instances;
        // The file Program Device last loaded, as it was named; empty while the device runs
        // as it started, tapping every instance straight from its design.
        std::string programmed_file;

        // Whether an instance of that node word is on the device: once a file was
        // programmed, only the instances it holds (whatever their trigger set-up).
        bool holds_instance(uint32_t node_word) const
        {
            return programmed_file.empty() || instances.count(node_word) != 0;
        }
        // The project of the design the device runs.
        std::string design_project() const;
    };
    struct HARDWARE
    {
        std::string name;
        std::vector<DEVICE> devices;
    };
    struct FAULTS
    {
        bool device_absent = false;
        bool comm_error = false;
        bool busy = false;
        bool no_clock = false;
        bool incompatible = false;
        bool partial_reconfig = false;
        int error_value = 0; // 0: none
    };
    struct RAM_TYPE
    {
        int block_bits = 0;
        int total_blocks = 0;
        int used_blocks = 0;
    };

    static constexpr int DEFAULT_DELAY_MS = 150;
    static constexpr const char* DEFAULT_HARDWARE = "Simulated Cable [sim-1]";
    static constexpr const char* DEFAULT_DEVICE = "@1: SIM-EX1 (0x0A1D00DD)";
    // The variable that names a configuration file for the whole process.
    static constexpr const char* CONFIG_VARIABLE = "JESSOP_SIM_CONFIG";

    // Reads the file (null or empty: the built-in default); false with the reason (file and
    // line) and the environment unchanged when the file cannot be read or is not well formed.
    static bool load(const char* path, std::string* error = nullptr);
    // The same from the text of the file `file`, which names it in errors and whose folder
    // holds the files the text names by a relative path.
    static bool load_text(const std::string& text, const std::string& file, std::string* error = nullptr);
    // The built-in default.
    static void use_default();

    // The name a design goes by, in programming files and messages: its project file's name
    // without ".json" and a "_project" ending ("demo" for demo_project.json).
    static std::string design_name(const std::string& project);

    static std::vector<HARDWARE> get_hardware();
    // The device of that cable and name; false when there is none.
    static bool find_device(const std::string& hardware, const std::string& device, DEVICE* out);
    // The device acquisitions run on: the chosen one, else (none chosen) the first device of
    // the first cable. False when there is none, or when the chosen one is not on its cable:
    // absent then says so, naming it (never another device in its place).
    static bool get_selected_device(std::string* hardware, DEVICE* out, std::string* absent = nullptr);
    static void select_device(const std::string& hardware, const std::string& device);
    // Loads the device's instance set from a programming file, which from then on holds the
    // only instances on the device; false (device unchanged) when the device is absent or the
    // file does not read or holds no instance information (then file_fault is set: the file,
    // not the chain, is at fault; the file is read before the device is asked), or when the
    // file was made for another design than the device runs (then other_design is set and
    // error names both designs; a file that names no design is taken).
    static bool program_device(const std::string& hardware, const std::string& device, const std::string& file,
                               std::string* error = nullptr, bool* file_fault = nullptr,
                               bool* other_design = nullptr);
    // The name the device gives the file it was last programmed with, for a file programmed
    // through a temporary copy; nothing when the device is not programmed from a file.
    static void name_programmed_file(const std::string& hardware, const std::string& device, const std::string& name);

    static FAULTS get_faults();
    static void set_faults(const FAULTS& faults);
    static int get_delay_ms();
    static void set_delay_ms(int ms);
    static bool is_zentrel_supported();
    // type 0 small, 1 medium, 2 large.
    static RAM_TYPE get_ram_type(int type);
    static int get_ram_max_width();
};
