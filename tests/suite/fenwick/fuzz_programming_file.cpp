// Feeds arbitrary bytes, as a file's bytes, to the programming-file reader. A refusal says why; an
// accepted file's first line is the magic one, its keys write back into a programming file that
// reads again to the same keys, and the exported text is those keys.
#include "fenw_programming_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Straight from memory: a run touches no file.
    const std::string text(reinterpret_cast<const char*>(data), size), input = "input.glm";
    bool found = true;
    std::vector<FENW_INSTANCE_KEY> keys{{1, 2}};
    std::string error;
    if (!fenw_read_instance_keys_bytes(text, input, &found, &keys, &error)) {
        check(!found && keys.empty() && error.rfind(input + ": ", 0) == 0);
        return 0;
    }
    const std::string first_line = text.substr(0, text.find('\n'));
    check(first_line == "GLEAMFILE-SIM 1" || first_line == "GLEAMFILE-SIM 1\r");
    check(found || keys.empty());

    bool exported_found = false;
    std::string info = "unset";
    check(fenw_export_pvn_data_bytes(text, input, &exported_found, &info) && exported_found == found);
    check(found ? info == joined(keys) : info == "unset");

    if (found) {
        std::string again;
        check(fenw_programming_file_text("fuzz", keys, &again, &error));
        bool found_again = false;
        std::vector<FENW_INSTANCE_KEY> keys_again;
        check(fenw_read_instance_keys_bytes(again, "again.glm", &found_again, &keys_again, &error));
        check(found_again && keys_again.size() == keys.size() && joined(keys_again) == joined(keys));
    }
    return 0;
}
