/*
 * Keeps one process-wide description of the simulated JTAG chain: its hardware and devices, the
 * analyzer instances each device holds, the faults to play, the delay and the RAM limits. It is
 * built at first use, from the file an environment variable names or else from the built-in
 * default. Methods that touch it take the mutex and hand out copies, so no caller holds a pointer
 * into it. Text is parsed into a fresh state that replaces the current one only when every line
 * was understood. Programming a device reads its file before locking, then looks the device up
 * under the lock.
 */
#include "jesp_environment.h"

#include "fenw_programming_file.h"
#include "jesp_device_model.h"
#include "fio.h"
#include "fio_quote.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace {

struct ENVIRONMENT_STATE
{
    std::vector<JESP_ENVIRONMENT::HARDWARE> hardware;
    // Both empty means that no device was chosen, and get_selected_device() then falls back to the
    // first one.
    std::string selected_hardware, selected_device;
    JESP_ENVIRONMENT::FAULTS faults;
    int delay_ms = JESP_ENVIRONMENT::DEFAULT_DELAY_MS;
    bool zentrel = false;
    // Indexed 0 small, 1 medium, 2 large, as parse_text() maps the words and get_ram_type() takes
    // its argument.
    JESP_ENVIRONMENT::RAM_TYPE ram[3] = {{640, 2147483647, 0}, {10240, 2147483647, 0}, {147456, 2147483647, 0}};
    int ram_max_width = 144;
};

// Guards what state() returns. It is not recursive, so find() leaves locking to its callers, and
// program_device() must call find_device() before it takes the lock itself.
std::mutex mutex;

// Far more than any environment file holds.
constexpr size_t MAX_CONFIG_BYTES = 1 << 20;

// "cfg/a.txt" gives "cfg" and a bare "a.txt" gives ".". For "/a.txt" the result is empty, which
// resolve() still joins correctly, as it adds the slash itself.
std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// An empty path stays empty instead of turning into the folder, so a design given as "" leaves the
// device without one and design_project() picks the example.
std::string resolve(const std::string& folder, const std::string& path)
{
    return path.empty() || path.front() == '/' ? path : folder + "/" + path;
}

bool load_instances(const std::string& file, std::map<uint32_t, uint32_t>* into, std::string* error,
                    std::string* design = nullptr)
{
    bool found = false;
    std::vector<FENW_INSTANCE_KEY> keys;
    if (!fenw_read_instance_keys(FIO_PATH(file), &found, &keys, error, design))
        return false;
    if (!found) {
        if (error)
            *error = fio_quoted_file(file, "") + ": no instance information";
        return false;
    }
    // Cleared only once the file has been read, so a failure leaves the caller's map as it was.
    // After that the file's instances replace the old ones; if a node word comes twice, the later
    // CRC stays.
    into->clear();
    for (const FENW_INSTANCE_KEY& key : keys)
        (*into)[key.node_word] = key.crc;
    return true;
}

ENVIRONMENT_STATE default_state()
{
    ENVIRONMENT_STATE state;
    JESP_ENVIRONMENT::DEVICE device;
    device.name = JESP_ENVIRONMENT::DEFAULT_DEVICE;
    device.design = JESSOP_EXAMPLE_PROJECT;
    if (!device.design.empty()) {
        // The example project's programming file, when there is one, is already on the device.
        const std::string glm = folder_of(device.design) + "/demo.glm";
        // The result is ignored on purpose of the default: if the file does not read, the device
        // simply starts with no instances.
        if (fio_is_regular_file(glm))
            load_instances(glm, &device.instances, nullptr);
    }
    state.hardware.push_back({JESP_ENVIRONMENT::DEFAULT_HARDWARE, {device}});
    return state;
}

bool parse(const std::string& file, ENVIRONMENT_STATE* out, std::string* error);
bool parse_text(const std::string& text, const std::string& file, ENVIRONMENT_STATE* out, std::string* error);

// The state of the process: the file the variable names, else the default.
ENVIRONMENT_STATE& state()
{
    // Runs once, at the first call, which must be made with the mutex held. An unset or empty
    // variable gives the default silently; a file that fails gives it too, with a message on
    // stderr.
    static ENVIRONMENT_STATE current = [] {
        ENVIRONMENT_STATE loaded;
        const char* path = std::getenv(JESP_ENVIRONMENT::CONFIG_VARIABLE);
        std::string error;
        if (path != nullptr && *path != '\0' && parse(path, &loaded, &error))
            return loaded;
        if (!error.empty())
            std::fprintf(stderr, "Simulated JTAG environment: %s; using the built-in one\n", error.c_str());
        return default_state();
    }();
    return current;
}

// Returns false so that a caller can report and leave in one statement.
bool parse_error(std::string* error, const std::string& file, int line, const std::string& what)
{
    if (error)
        *error = fio_quoted_file(file, "") + ":" + std::to_string(line) + ": " + what;
    return false;
}

// Words of a line; a word in double quotes may hold blanks.
bool split(const std::string& line, std::vector<std::string>* words)
{
    // A line such as: device "My Board" # spare, gives the two words device and My Board. Carriage
    // returns count as blanks, so files with Windows line ends read the same.
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            // Outside quotes this ends the line even in the middle of a word: ab#c gives ab.
            break;
        } else if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            // Two quotes with nothing between them give an empty word, which still counts in the
            // number of words. There is no escape for a quote inside quotes.
            words->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string::npos)
                end = line.size();
            words->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool to_int(const std::string& text, int base, long long min, long long max, long long* out)
{
    // Without this, strtoll would turn an empty word into 0 with nothing left over, and it would
    // pass wherever 0 is in range.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, base);
    // Anything after the digits is refused, as in "12x". A number too big for long long comes back
    // as the type's limit, which the callers' ranges exclude. *out is left alone on failure.
    if (*end != '\0' || v < min || v > max)
        return false;
    *out = v;
    return true;
}

bool too_large(const std::string& file, std::string* error)
{
    if (error)
        *error = fio_quoted_file(file, "") + ": too large for an environment file";
    return false;
}

bool parse(const std::string& file, ENVIRONMENT_STATE* out, std::string* error)
{
    std::string text, reason;
    const bool read = fio_read_regular_file(file, MAX_CONFIG_BYTES, &text, &reason);
    // Other failures carry their own reason; a file over the bound gets the same message as a text
    // that parse_text() finds too long.
    if (!read && reason != FIO_TOO_LARGE) {
        if (error)
            *error = fio_quoted_file(file, "") + ": " + reason;
        return false;
    }
    if (!read)
        return too_large(file, error);
    return parse_text(text, file, out, error);
}

bool parse_text(const std::string& text, const std::string& file, ENVIRONMENT_STATE* out, std::string* error)
{
    // A file that grew while read holds one byte past the bound.
    if (text.size() > MAX_CONFIG_BYTES)
        return too_large(file, error);
    std::istringstream in(text);
    // Relative paths count from the environment file's folder, not from the process's working
    // directory.
    const std::string folder = folder_of(file);
    // Filled line by line and moved to *out at the end, so an error on any line leaves the
    // caller's state untouched.
    ENVIRONMENT_STATE state;
    int number = 0;
    std::string line;
    std::vector<std::string> w;
    // The device that the following lines describe: the last one of the last hardware line. Right
    // after a new hardware line it is null, so a setting cannot land on a device of the hardware
    // before it.
    auto device = [&]() -> JESP_ENVIRONMENT::DEVICE* {
        return state.hardware.empty() || state.hardware.back().devices.empty() ? nullptr
                                                                                : &state.hardware.back().devices.back();
    };
    while (std::getline(in, line)) {
        ++number;
        if (!split(line, &w))
            return parse_error(error, file, number, "unclosed quote");
        if (w.empty())
            continue;
        const std::string& key = w[0];
        long long v = 0, v2 = 0, v3 = 0;
        // Each branch tests the word count and the ranges along with the key, so a known key with
        // bad values ends in the last branch as not understood.
        if (key == "hardware" && w.size() == 2 && !w[1].empty()) {
            state.hardware.push_back({w[1], {}});
        } else if (key == "device" && w.size() == 2 && !w[1].empty()) {
            if (state.hardware.empty())
                return parse_error(error, file, number, "a device needs a hardware line before it");
            JESP_ENVIRONMENT::DEVICE d;
            d.name = w[1];
            state.hardware.back().devices.push_back(d);
        } else if ((key == "design" || key == "program" || key == "programming_file") && w.size() == 2) {
            JESP_ENVIRONMENT::DEVICE* d = device();
            if (d == nullptr)
                return parse_error(error, file, number, key + " needs a device line before it");
            const std::string path = resolve(folder, w[1]);
            // Order matters for instances: a programming_file line replaces those gathered so far
            // for the device, while instance lines after it add to them or change a CRC.
            if (key == "design")
                d->design = path;
            else if (key == "program")
                d->program = path;
            else if (std::string reason; !load_instances(path, &d->instances, &reason))
                return parse_error(error, file, number, reason);
        } else if (key == "instance" && w.size() == 3 && to_int(w[1], 16, 0, 0xFFFFFFFF, &v) &&
                   to_int(w[2], 16, 0, 0xFFFFFFFF, &v2)) {
            JESP_ENVIRONMENT::DEVICE* d = device();
            if (d == nullptr)
                return parse_error(error, file, number, "instance needs a device line before it");
            d->instances[static_cast<uint32_t>(v)] = static_cast<uint32_t>(v2);
        } else if (key == "delay_ms" && w.size() == 2 && to_int(w[1], 10, 0, 60000, &v)) {
            state.delay_ms = static_cast<int>(v);
        } else if (key == "fault" && w.size() == 3 && w[1] == "error" && to_int(w[2], 10, 1, 8, &v)) {
            state.faults.error_value = static_cast<int>(v);
        } else if (key == "fault" && w.size() == 2) {
            JESP_ENVIRONMENT::FAULTS& f = state.faults;
            // Faults add up over several lines; a file can switch them on but has no word to
            // switch one off.
            bool* flag = w[1] == "device_absent" ? &f.device_absent : w[1] == "comm_error" ? &f.comm_error
                         : w[1] == "busy" ? &f.busy : w[1] == "no_clock" ? &f.no_clock
                         : w[1] == "incompatible" ? &f.incompatible : w[1] == "partial_reconfig" ? &f.partial_reconfig
                         : nullptr;
            if (flag == nullptr)
                return parse_error(error, file, number, "unknown fault \"" + w[1] + "\"");
            *flag = true;
        } else if (key == "zentrel" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
            state.zentrel = w[1] == "on";
        } else if (key == "ram" && w.size() == 5 && (w[1] == "small" || w[1] == "medium" || w[1] == "large") &&
                   to_int(w[2], 10, 1, 1 << 30, &v) && to_int(w[3], 10, 0, 2147483647, &v2) &&
                   to_int(w[4], 10, 0, 2147483647, &v3)) {
            const int type = w[1] == "small" ? 0 : w[1] == "medium" ? 1 : 2;
            state.ram[type] = {static_cast<int>(v), static_cast<int>(v2), static_cast<int>(v3)};
        } else if (key == "ram_max_width" && w.size() == 2 && to_int(w[1], 10, 1, 1 << 20, &v)) {
            state.ram_max_width = static_cast<int>(v);
        } else {
            return parse_error(error, file, number, "not understood: " + line);
        }
    }
    *out = std::move(state);
    return true;
}

// Returns a pointer into the state, good only while the caller holds the lock and the lists do not
// change. With equal names the first match wins.
JESP_ENVIRONMENT::DEVICE* find(ENVIRONMENT_STATE& s, const std::string& hardware, const std::string& device)
{
    for (JESP_ENVIRONMENT::HARDWARE& h : s.hardware)
        if (h.name == hardware)
            for (JESP_ENVIRONMENT::DEVICE& d : h.devices)
                if (d.name == device)
                    return &d;
    return nullptr;
}

} // namespace

// The endings are tried in this order, so "/x/demo_project.json" loses ".json", then "_project",
// and gives "demo". A name that is nothing but an ending is kept, so it does not become empty.
std::string JESP_ENVIRONMENT::design_name(const std::string& project)
{
    std::string name = project.substr(project.rfind('/') + 1);
    for (const char* ending : {".json", "_project"})
        if (const size_t n = std::strlen(ending); name.size() > n && name.compare(name.size() - n, n, ending) == 0)
            name.erase(name.size() - n);
    return name;
}

// A device that names no design runs the example project.
std::string JESP_ENVIRONMENT::DEVICE::design_project() const
{
    return design.empty() ? std::string(JESSOP_EXAMPLE_PROJECT) : design;
}

bool JESP_ENVIRONMENT::load(const char* path, std::string* error)
{
    ENVIRONMENT_STATE loaded;
    // No path means the built-in default, without a look at the environment variable.
    if (path == nullptr || *path == '\0')
        loaded = default_state();
    else if (!parse(path, &loaded, error))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    // The whole state is replaced, with the chosen device, faults and delay. If this is the first
    // use, state() first builds its initial value, so the variable's file may still be read and
    // complained about.
    state() = std::move(loaded);
    return true;
}

// The file need not exist: its name serves in messages and gives the folder for relative paths.
bool JESP_ENVIRONMENT::load_text(const std::string& text, const std::string& file, std::string* error)
{
    ENVIRONMENT_STATE loaded;
    if (!parse_text(text, file, &loaded, error))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    state() = std::move(loaded);
    return true;
}

void JESP_ENVIRONMENT::use_default()
{
    load(nullptr);
}

std::vector<JESP_ENVIRONMENT::HARDWARE> JESP_ENVIRONMENT::get_hardware()
{
    std::lock_guard<std::mutex> lock(mutex);
    return state().hardware;
}

// out may be null when the caller just wants to know whether the device is there.
bool JESP_ENVIRONMENT::find_device(const std::string& hardware, const std::string& device, DEVICE* out)
{
    std::lock_guard<std::mutex> lock(mutex);
    const DEVICE* d = find(state(), hardware, device);
    if (d != nullptr && out != nullptr)
        *out = *d;
    return d != nullptr;
}

// absent is written only when a chosen device is missing. A false result with absent untouched
// means that nothing was chosen and there is no first device to take.
bool JESP_ENVIRONMENT::get_selected_device(std::string* hardware, DEVICE* out, std::string* absent)
{
    std::lock_guard<std::mutex> lock(mutex);
    ENVIRONMENT_STATE& s = state();
    const DEVICE* d = find(s, s.selected_hardware, s.selected_device);
    std::string h = s.selected_hardware;
    const bool chosen = !s.selected_hardware.empty() || !s.selected_device.empty();
    if (d == nullptr && chosen) {
        // Another device in its place would capture what the user did not ask for.
        if (absent)
            *absent = "the device " + fio_quoted_value(s.selected_device) + " chosen in the JTAG pane is not on " +
                      fio_quoted_value(s.selected_hardware);
        return false;
    }
    // Looks at the first hardware alone; if that has no devices, later hardware is not tried.
    if (d == nullptr && !s.hardware.empty() && !s.hardware.front().devices.empty()) {
        d = &s.hardware.front().devices.front();
        h = s.hardware.front().name;
    }
    if (d == nullptr)
        return false;
    if (hardware)
        *hardware = h;
    if (out)
        *out = *d;
    return true;
}

// The names are not checked here; a choice that does not exist shows up in get_selected_device().
// Two empty names undo the choice.
void JESP_ENVIRONMENT::select_device(const std::string& hardware, const std::string& device)
{
    std::lock_guard<std::mutex> lock(mutex);
    state().selected_hardware = hardware;
    state().selected_device = device;
}

bool JESP_ENVIRONMENT::program_device(const std::string& hardware, const std::string& device, const std::string& file,
                                      std::string* error, bool* file_fault, bool* other_design)
{
    std::map<uint32_t, uint32_t> instances;
    std::string made_for;
    if (other_design)
        *other_design = false;
    // Read outside the lock: the file may be slow.
    const bool read = load_instances(file, &instances, error, &made_for);
    // Lets the caller tell an unusable file from a device that does not answer or runs another
    // design.
    if (file_fault)
        *file_fault = !read;
    if (!read)
        return false;
    // A file made for the example fits any copy of it, as the device knows the example at a
    // run: by its identity, not its project's name. The design is read outside the lock too.
    const std::string example = design_name(JESSOP_EXAMPLE_PROJECT);
    DEVICE found;
    // The cheap name test comes first, because the last one reads a design from disk.
    // find_device() takes and releases the mutex, so this has to stand above the lock below.
    const bool example_file = !example.empty() && made_for == example && find_device(hardware, device, &found) &&
                              jesp_is_example_design(found.design_project());
    std::lock_guard<std::mutex> lock(mutex);
    ENVIRONMENT_STATE& s = state();
    // Searched again because the state may have been replaced since find_device() made its copy.
    DEVICE* d = find(s, hardware, device);
    if (d == nullptr || s.faults.device_absent || s.faults.comm_error) {
        if (error)
            *error = "The device \"" + device + "\" does not answer";
        return false;
    }
    const std::string runs = design_name(d->design_project());
    // A file that names no design fits any device. If the example is called demo and the device
    // runs a copy called mine, the names differ, but example_file lets it through, provided the
    // device still runs the project that was compared.
    const bool fits = made_for.empty() || made_for == runs || (example_file && d->design_project() == found.design_project());
    if (!fits) {
        if (error)
            *error = "made for design " + fio_quoted_value(made_for) + ", and the device runs design " +
                     fio_quoted_value(runs);
        if (other_design)
            *other_design = true;
        return false;
    }
    // Reached after all checks, so a refused file leaves the device as it was. The new instances
    // replace the old set and are not merged with it.
    d->instances = std::move(instances);
    d->programmed_file = file;
    return true;
}

// Changes the name alone, not the instances. A device with no programmed file is left so, since
// the empty name marks one that taps straight from its design.
void JESP_ENVIRONMENT::name_programmed_file(const std::string& hardware, const std::string& device,
                                            const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex);
    DEVICE* d = find(state(), hardware, device);
    if (d != nullptr && !d->programmed_file.empty())
        d->programmed_file = name;
}

JESP_ENVIRONMENT::FAULTS JESP_ENVIRONMENT::get_faults()
{
    std::lock_guard<std::mutex> lock(mutex);
    return state().faults;
}

// Replaces the whole set. A caller that changes one fault through get_faults() and this takes the
// lock twice, and a change made in between is lost.
void JESP_ENVIRONMENT::set_faults(const FAULTS& faults)
{
    std::lock_guard<std::mutex> lock(mutex);
    state().faults = faults;
}

int JESP_ENVIRONMENT::get_delay_ms()
{
    std::lock_guard<std::mutex> lock(mutex);
    return state().delay_ms;
}

void JESP_ENVIRONMENT::set_delay_ms(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A negative delay becomes 0; the limit of 60000 that applies to a file's delay_ms is not
    // applied here.
    state().delay_ms = ms < 0 ? 0 : ms;
}

bool JESP_ENVIRONMENT::is_zentrel_supported()
{
    std::lock_guard<std::mutex> lock(mutex);
    return state().zentrel;
}

JESP_ENVIRONMENT::RAM_TYPE JESP_ENVIRONMENT::get_ram_type(int type)
{
    std::lock_guard<std::mutex> lock(mutex);
    // An index outside 0 to 2 gives a default RAM_TYPE instead of reading past the array.
    return type >= 0 && type < 3 ? state().ram[type] : RAM_TYPE();
}

int JESP_ENVIRONMENT::get_ram_max_width()
{
    std::lock_guard<std::mutex> lock(mutex);
    return state().ram_max_width;
}
