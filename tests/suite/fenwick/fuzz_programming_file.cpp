// Feeds arbitrary bytes, as a file, to the programming-file reader. A refusal says why; an
// accepted file's first line is the magic one, its keys write back into a programming file that
// reads again to the same keys, and the exported text is those keys.
#include "fenw_programming_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::string joined(const std::vector<FENW_INSTANCE_KEY>& keys)
{
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i)
        out += (i ? ";" : "") + fenw_key_text(keys[i]);
    return out;
}

std::string folder()
{
    // Memory-backed when the machine has it: the target writes files at every run.
    char name[] = "/dev/shm/fenwick_fuzz_XXXXXX";
    check(mkdtemp(name) != nullptr);
    return name;
}

void put(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = folder();
    static const std::string input = dir + "/input.glm", again = dir + "/again.glm";
    put(input, data, size);

    bool found = true;
    std::vector<FENW_INSTANCE_KEY> keys{{1, 2}};
    std::string error;
    if (!fenw_read_instance_keys(FIO_PATH(input), &found, &keys, &error)) {
        check(!found && keys.empty() && error.rfind(input + ": ", 0) == 0);
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string first_line = text.substr(0, text.find('\n'));
    check(first_line == "GLEAMFILE-SIM 1" || first_line == "GLEAMFILE-SIM 1\r");
    check(found || keys.empty());

    bool exported_found = false;
    std::string info = "unset";
    check(fenw_export_pvn_data(FIO_PATH(input), &exported_found, &info) && exported_found == found);
    check(found ? info == joined(keys) : info == "unset");

    if (found) {
        check(fenw_write_programming_file(FIO_PATH(again), "fuzz", keys, &error));
        bool found_again = false;
        std::vector<FENW_INSTANCE_KEY> keys_again;
        check(fenw_read_instance_keys(FIO_PATH(again), &found_again, &keys_again, &error));
        check(found_again && keys_again.size() == keys.size() && joined(keys_again) == joined(keys));
    }
    return 0;
}
