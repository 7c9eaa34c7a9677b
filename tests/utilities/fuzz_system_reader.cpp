// Feeds arbitrary bytes, as a system description file, to macrowright's reader and then to
// the header writer, as the program writes the system's file and each master group's file.
// A refusal is a message and ExitRequest{1}; an accepted description gives a C header whose
// every line is a guard, a comment or a macro, closed by its guard, and the same bytes when
// written again.
#include "exit_request.h"
#include "macro_writer.h"
#include "system_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool starts_with(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// The files of a run without options, one after another; empty when the writer refused.
std::string write_all(const SystemReader& reader, int format, bool* complete)
{
    char* buffer = nullptr;
    size_t length = 0;
    FILE* f = open_memstream(&buffer, &length);
    check(f != nullptr);
    MacroWriter writer("fuzz", "fuzz.swinfo", reader, format);
    *complete = true;
    try {
        const std::string guard = "_KORWEN_SYSTEM_H_";
        *complete = writer.write_prologue(f, guard, "system") && writer.write_system_header(f) &&
                    writer.write_system_macros(f);
        for (SystemReader::Element module : reader.get_master_modules()) {
            for (SystemReader::Element group : reader.get_master_groups(module)) {
                *complete = *complete && writer.write_module_macros(f, module, std::string("M_")) &&
                            writer.write_device_macros(f, group, {"G"});
            }
        }
        *complete = *complete && writer.write_epilogue(f, guard);
        for (SystemReader::Element module : reader.get_master_modules()) {
            for (SystemReader::Element group : reader.get_master_groups(module)) {
                *complete = *complete && writer.write_prologue(f, "_KORWEN_GROUP_H_", "group") &&
                            writer.write_master_group_header(f, module, group) && writer.write_system_macros(f) &&
                            writer.write_module_macros(f, module, Text{}) &&
                            writer.write_device_macros(f, group, {}) && writer.write_epilogue(f, "_KORWEN_GROUP_H_");
            }
        }
    } catch (const ExitRequest& e) {
        check(e.code == 1);
        *complete = false;
    }
    std::fclose(f);
    std::string out(buffer, length);
    std::free(buffer);
    return out;
}

// Every line of a C header the writer finished.
void check_header(const std::string& text)
{
    check(starts_with(text, "#ifndef _KORWEN_SYSTEM_H_\n#define _KORWEN_SYSTEM_H_\n"));
    int open_guards = 0;
    bool in_comment = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        check(end != std::string::npos); // the file ends with a whole line
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (in_comment) {
            check(line == " */" || starts_with(line, " * "));
            in_comment = line != " */";
        } else if (line == "/*") {
            in_comment = true;
        } else if (starts_with(line, "#ifndef ")) {
            ++open_guards;
        } else if (starts_with(line, "#endif /* ")) {
            --open_guards;
        } else {
            check(line.empty() || starts_with(line, "#define ") || starts_with(line, "/* "));
        }
        check(open_guards == 0 || open_guards == 1);
    }
    check(!in_comment && open_guards == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path: the bytes become a file in memory.
    static const int fd = memfd_create("swinfo", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    check(fd >= 0 && ftruncate(fd, 0) == 0);
    check(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    try {
        const SystemReader reader("fuzz", path);
        check(reader.system_element() != nullptr);
        const int format = static_cast<int>(size % 6);
        bool complete = false, again = false;
        const std::string first = write_all(reader, format, &complete);
        check(write_all(reader, format, &again) == first && again == complete);
        if (complete && format == FORMAT_H)
            check_header(first);
    } catch (const ExitRequest& e) {
        check(e.code == 1);
    }
    return 0;
}
