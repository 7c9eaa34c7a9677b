// macrowright: writes address and configuration macro files from a system
// description (.swinfo).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include "exit_request.h"
#include "fio.h"
#include "fio_quote.h"
#include "fio_replacing_file.h"
#include "macro_writer.h"
#include "system_reader.h"
#include "usage_text.h"

namespace {

const char* const kProgram = "macrowright";
const char* const kHint = "Use --help option for more information.\n";

using Element = SystemReader::Element;

// The type is what --format accepts. The suffix is added to file names built from the description,
// while the path given to --single is used as it stands.
struct FormatInfo {
    const char* type;
    const char* suffix;
};
// Indexed by the MacroFormat values, so the entries must keep the order of that enum: FORMAT_SH is
// 2 and finds ".sh".
const FormatInfo kFormats[] = {{"h", ".h"}, {"m4", ".m4"}, {"sh", ".sh"}, {"mk", ".mk"}, {"pm", ".pm"}, {"c", ".c"}};

// The pointers refer to argv strings, and null means that the option wasn't given.
struct Options {
    const char* swinfo = nullptr;
    const char* trel = nullptr;
    const char* output_dir = nullptr;
    const char* single = nullptr;
    const char* single_prefix = nullptr;
    const char* module = nullptr;
    const char* master = nullptr;
    int format = FORMAT_H;
    bool silent = false;
};

// Options that take the next argument as their value.
struct ValueOption {
    const char* name;
    // A pointer to member, so that one loop in run can fill whichever field belongs to the option.
    const char* Options::*field;
};
const ValueOption kValueOptions[] = {
    {"--swinfo", &Options::swinfo}, {"--trel", &Options::trel},     {"--output-dir", &Options::output_dir},
    {"--single", &Options::single}, {"--single-prefix", &Options::single_prefix},
    {"--module", &Options::module}, {"--master", &Options::master},
};

// The short form leaves out the first and third block. The first block is a printf format that
// takes the program name, unlike the others, which are printed as they are.
void print_usage(FILE* stream, bool short_form)
{
    if (!short_form)
        std::fprintf(stream, kUsageBlock1, kProgram);
    std::fputs(kUsageBlock2, stream);
    if (!short_form)
        std::fputs(kUsageBlock3, stream);
    std::fputs(kUsageBlock4, stream);
}

void print_missing_argument(const char* option)
{
    std::fprintf(stderr, "%s: Missing command-line argument for '%s'\n", kProgram, option);
}

void to_upper_in_place(std::string& s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

// Changes only ASCII letters: "demo" gives _KORWEN_DEMO_H_. Other characters are kept as they are.
std::string make_header_guard(const std::string& name)
{
    std::string guard = "_KORWEN_" + name + "_H_";
    to_upper_in_place(guard);
    return guard;
}

// The part after the last '/' or '\', then cut at its last '.'.
std::string get_base_name(const std::string& path)
{
    // "out/sys.v2.h" gives "sys.v2". The folder is removed first, so a dot in a folder name
    // doesn't cut the path.
    const size_t sep = path.find_last_of("/\\");
    std::string base = sep == std::string::npos ? path : path.substr(sep + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    return base;
}

// Names from the description become file names in the output folder; anything
// that could leave that folder (or names no file) is refused.
bool usable_file_name(const Text& name)
{
    if (!name || name->empty() || *name == "." || *name == "..")
        return false;
    return name->find_first_of("/\\") == std::string::npos;
}

void print_module_list(const SystemReader& reader, const char* heading, const std::vector<Element>& modules)
{
    std::fputs("\n", stderr);
    std::fputs(heading, stderr);
    for (Element m : modules)
        std::fprintf(stderr, "  '%s'\n", text_or_empty(reader.get_name(m)));
}

void print_cpu_list(const SystemReader& reader)
{
    print_module_list(reader, "Found these CPUs in the system:\n", reader.get_cpu_modules());
}

void print_master_module_list(const SystemReader& reader)
{
    print_module_list(reader, "Found these modules with masters in the system:\n", reader.get_master_modules());
}

// Picks the module for --single. A given name must exist; without one, a sole CPU wins, then a
// sole module with masters. Several candidates are listed rather than guessed at, and that case,
// like finding none, ends the program through ExitRequest.
Element select_module(const SystemReader& reader, const char* name)
{
    if (name) {
        Element m = reader.find_module(std::string(name));
        if (!m) {
            std::fprintf(stderr, "%s: Module %s not found in the TREL Builder system.\n", kProgram,
                         fio_quoted_value(name, "'").c_str());
            throw ExitRequest{1};
        }
        return m;
    }
    const std::vector<Element> cpus = reader.get_cpu_modules();
    if (cpus.size() == 1)
        return cpus[0];
    if (cpus.size() > 1) {
        std::fprintf(stderr, "%s: TREL Builder system has multiple CPUs.\n", kProgram);
        std::fputs("Use the --module option to specify one CPU or some other module with masters.\n", stderr);
        print_cpu_list(reader);
        print_master_module_list(reader);
        throw ExitRequest{1};
    }
    // Reached only when there is no CPU, so a system with one CPU and several other masters is
    // still settled above.
    const std::vector<Element> masters = reader.get_master_modules();
    if (masters.size() == 1)
        return masters[0];
    if (masters.size() > 1) {
        std::fprintf(stderr, "%s: TREL Builder system has multiple modules with masters.\n", kProgram);
        std::fputs("Use the --module option to specify one of them.\n", stderr);
        print_master_module_list(reader);
        throw ExitRequest{1};
    }
    std::fprintf(stderr, "%s: No CPU modules or other modules with masters discovered.\n", kProgram);
    std::fputs("Nothing to generate a C-header file for in this system.\n", stderr);
    throw ExitRequest{1};
}

// Finds the group whose devices go into the file. With a master name it is the group holding that
// master; without one the module must have exactly one group, since each group is an address space
// of its own. Otherwise ExitRequest is thrown.
Element select_master_group(const SystemReader& reader, Element module, const char* master)
{
    // Held in a variable for the whole function, because module_name may point into it.
    const Text module_text = reader.get_name(module);
    const char* module_name = text_or_empty(module_text);
    if (master) {
        Element g = reader.find_master_group_of_master(module, master);
        if (!g) {
            std::fprintf(stderr, "%s: Master %s of module %s not found in TREL Builder sysetm.\n", kProgram,
                         fio_quoted_value(master, "'").c_str(), fio_quoted_value(module_name, "'").c_str());
            throw ExitRequest{1};
        }
        return g;
    }
    const std::vector<Element> groups = reader.get_master_groups(module);
    if (groups.empty()) {
        std::fprintf(stderr, "%s: No masters found for module %s\n", kProgram,
                     fio_quoted_value(module_name, "'").c_str());
        throw ExitRequest{1};
    }
    // The choices go to stdout, unlike the other messages here, but the exit code is still 1.
    if (groups.size() > 1) {
        std::printf("%s: Module %s has multiple masters in different address spaces.\n", kProgram,
                    fio_quoted_value(module_name, "'").c_str());
        std::printf("Pick a master from one of these address spaces:\n");
        for (size_t i = 0; i < groups.size(); ++i) {
            std::printf("   Address space %d\n", static_cast<int>(i));
            for (const Text& name : reader.get_master_names(groups[i]))
                std::printf("     Master name '%s'\n", text_or_empty(name));
        }
        throw ExitRequest{1};
    }
    return groups[0];
}

// An output file: written beside its target through a stream of its own and renamed over
// the target once whole, so a failed file leaves an earlier one as it was.
struct Output {
    FIO_REPLACING_FILE file;
    FILE* stream = nullptr;
    FILE* get() const { return stream; }
    explicit operator bool() const { return stream != nullptr; }
    // Closes the stream only when close_output didn't get to it, for instance while an exception
    // unwinds.
    ~Output()
    {
        if (stream)
            std::fclose(stream);
    }
};
using FilePtr = std::unique_ptr<Output>;

// Returns null after printing the reason, so callers only have to pass the failure on.
FilePtr open_output(const std::string& path)
{
    // A pipe or a device given as output is refused before anything is written.
    FilePtr f(new Output);
    // The stream gets a duplicate of the descriptor. fclose then closes only the duplicate, and
    // file keeps its own for the commit in close_output.
    const int fd = f->file.open(path) ? ::dup(f->file.descriptor()) : -1;
    f->stream = fd >= 0 ? fdopen(fd, "w") : nullptr;
    // Without a stream nothing else owns the duplicate, so it is closed here.
    if (!f->stream && fd >= 0)
        close(fd);
    if (!f->stream) {
        const std::string named = fio_quoted_file(path, "'");
        std::fprintf(stderr, "%s: Can't open file %s for writing\n", kProgram, named.c_str());
        // Then why, in the system's words.
        if (f->file.reason() == FIO_NOT_REGULAR)
            std::fprintf(stderr, "%s: %s %s\n", kProgram, named.c_str(), FIO_NOT_REGULAR);
        else if (!f->file.reason().empty())
            std::fprintf(stderr, "%s: %s\n", kProgram, f->file.reason().c_str());
        return nullptr;
    }
    return f;
}

// Closes the file and puts it in place when complete; a write, close or sync error counts as
// a failed file, with its reason. A failed file leaves the target as it was.
bool close_output(FilePtr f, const std::string& path, bool complete)
{
    // Looks at the stream before fclose destroys it, and saves errno before fclose can change it.
    const bool written = std::ferror(f->stream) == 0;
    const int error = written ? 0 : errno;
    // Buffered text may be written only now, so a full disk can show up first in this result.
    const bool closed = std::fclose(f->stream) == 0;
    const int close_error = errno;
    // Keeps the destructor from closing the stream a second time.
    f->stream = nullptr;
    // The earlier error is the one reported: a close error counts only when the writes went well.
    if (!written)
        f->file.fail_errno(error);
    else if (!closed)
        f->file.fail_errno(close_error);
    // A file that failed for what it holds had its own message.
    if (!f->file.failed() && !complete) {
        f->file.cancel();
        return false;
    }
    // Reached with complete content or with a failure recorded in f->file; incomplete content
    // alone has already left above.
    if (!f->file.commit() || !complete) {
        std::fprintf(stderr, "%s: Error writing file %s: %s\n", kProgram, fio_quoted_file(path, "'").c_str(),
                     f->file.reason().c_str());
        return false;
    }
    return true;
}

// Writes one file for one module and one of its master groups, from opening to putting it in
// place. False means that a message was printed and the target wasn't replaced. The file name
// without its suffix also serves for the header guard and the package name.
bool write_master_group_file(const Options& opt, MacroWriter& writer, const SystemReader& reader,
                             const std::string& path, const std::string& base_name, Element module, Element group,
                             const Text& prefix)
{
    FilePtr f = open_output(path);
    if (!f)
        return false;
    if (!opt.silent) {
        const Text module_name = reader.get_name(module);
        const Text desc = reader.get_master_group_desc(group);
        std::printf("%s: Creating macro file '%s' for module '%s'", kProgram, path.c_str(), text_or_empty(module_name));
        if (!text_equals(desc, module_name))
            std::printf(", master group '%s'", text_or_empty(desc));
        std::printf("\n");
    }
    const std::string guard = make_header_guard(base_name);
    // The pieces must be written in this order, and the chain stops at the first that fails. The
    // empty path makes the device prefixes just the slave descriptor, such as UART_, which is why
    // two such files can clash.
    const bool ok = writer.write_prologue(f->stream, guard, base_name) &&
                    writer.write_master_group_header(f->stream, module, group) &&
                    writer.write_system_macros(f->stream) && writer.write_module_macros(f->stream, module, prefix) &&
                    writer.write_device_macros(f->stream, group, {}) && writer.write_epilogue(f->stream, guard);
    // Also called after a failed piece, so that the unfinished file is dropped instead of
    // committed.
    return close_output(std::move(f), path, ok);
}

// Writes the one file that covers all modules with masters. Names stay apart because module macros
// carry the module name and device macros the master group descriptor.
bool write_system_file(const Options& opt, MacroWriter& writer, const SystemReader& reader, const std::string& path,
                       const std::string& system_name)
{
    FilePtr f = open_output(path);
    if (!f)
        return false;
    if (!opt.silent)
        std::printf("%s: Creating macro file '%s' for TREL Builder system '%s'\n", kProgram, path.c_str(),
                    system_name.c_str());
    const std::string guard = make_header_guard(system_name);
    bool ok = writer.write_prologue(f->stream, guard, system_name) && writer.write_system_header(f->stream) &&
              writer.write_system_macros(f->stream);
    for (Element module : reader.get_master_modules()) {
        if (!ok)
            break;
        // Module "cpu" gives the prefix CPU_.
        std::string prefix = reader.get_name(module).value_or("") + "_";
        to_upper_in_place(prefix);
        ok = writer.write_module_macros(f->stream, module, prefix);
        for (Element group : reader.get_master_groups(module)) {
            if (!ok)
                break;
            // The path starts with the group descriptor, so device "uart" in group "cpu_data" gets
            // CPU_DATA_UART_.
            ok = writer.write_device_macros(f->stream, group, {reader.get_master_group_desc(group).value_or("")});
        }
    }
    // After a failed piece the epilogue is left out and close_output is told that the file is
    // incomplete.
    ok = ok && writer.write_epilogue(f->stream, guard);
    return close_output(std::move(f), path, ok);
}

// Reads the options, then writes either the one file of --single or the system file and one file
// for each master group. Returns the exit code, 0 or 1; the select functions throw ExitRequest
// instead.
int run(int argc, char** argv)
{
    if (argc < 2) {
        print_usage(stderr, false);
        return 1;
    }

    Options opt;
    // Options take effect from left to right. A help option ends the run at once, so a mistake
    // after it goes unnoticed while one before it is reported. A repeated option keeps its last
    // value.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            print_usage(stdout, false);
            return 0;
        }
        if (std::strcmp(arg, "--help-wrapper-stdout") == 0) {
            print_usage(stdout, true);
            return 0;
        }
        if (std::strcmp(arg, "--help-wrapper-stderr") == 0) {
            print_usage(stderr, true);
            return 0;
        }
        if (std::strcmp(arg, "--silent") == 0) {
            opt.silent = true;
            continue;
        }
        // Both are reset for each argument, so format_value is set below only if this argument was
        // --format.
        const char** target = nullptr;
        const char* format_value = nullptr;
        for (const ValueOption& option : kValueOptions) {
            if (std::strcmp(arg, option.name) == 0)
                target = &(opt.*option.field);
        }
        if (std::strcmp(arg, "--format") == 0)
            target = &format_value;
        if (!target) {
            std::fprintf(stderr, "%s: Unknown command-line option %s\n", kProgram,
                         fio_quoted_value(arg, "'").c_str());
            std::fputs(kHint, stderr);
            return 1;
        }
        // The next argument is taken whatever it looks like: "--swinfo --silent" makes "--silent"
        // the file name.
        if (i + 1 >= argc) {
            print_missing_argument(arg);
            return 1;
        }
        *target = argv[++i];
        if (format_value) {
            int code = -1;
            for (int k = 0; k < static_cast<int>(std::size(kFormats)); ++k) {
                if (std::strcmp(format_value, kFormats[k].type) == 0)
                    code = k;
            }
            if (code < 0) {
                std::fprintf(stderr, "%s: Unknown header format %s\n", kProgram,
                             fio_quoted_value(format_value, "'").c_str());
                return 1;
            }
            // The index in the table is the MacroFormat value, so opt.format stays within
            // kFormats.
            opt.format = code;
        }
    }

    if (!opt.swinfo) {
        std::fprintf(stderr, "%s: Missing --swinfo command-line argument.\n", kProgram);
        std::fputs(kHint, stderr);
        return 1;
    }
    // This name appears only in the opening comment of the generated files, so the description's
    // own name can stand in for it.
    if (!opt.trel)
        opt.trel = opt.swinfo;

    // Declared before the writer, which keeps a reference to it.
    const SystemReader reader(kProgram, opt.swinfo);
    MacroWriter writer(kProgram, opt.trel, reader, opt.format);
    const char* suffix = kFormats[opt.format].suffix;
    int exit_code = 0;

    if (opt.single) {
        if (opt.output_dir) {
            std::fprintf(stderr, "%s: Can't specify --single and --output-dir options together.\n", kProgram);
            std::fputs(kHint, stderr);
            return 1;
        }
        Element module = select_module(reader, opt.module);
        Element group = select_master_group(reader, module, opt.master);
        const std::string base = get_base_name(opt.single);
        // An option given with an empty string still counts as a prefix and brings the COMPONENT_
        // lines, unlike a missing option.
        const Text prefix = opt.single_prefix ? Text(opt.single_prefix) : Text{};
        if (!write_master_group_file(opt, writer, reader, opt.single, base, module, group, prefix))
            exit_code = 1;
        return exit_code;
    }

    // Names only the first of these options, in this order, when several were given.
    const char* refused = opt.module ? "--module" : opt.master ? "--master" : opt.single_prefix ? "--single-prefix"
                                                                                               : nullptr;
    if (refused) {
        std::fprintf(stderr, "%s: Can't specify %s unless --single specified.\n", kProgram, refused);
        std::fputs(kHint, stderr);
        return 1;
    }

    // Without --output-dir the names stay relative to the current folder.
    const std::string folder = opt.output_dir ? std::string(opt.output_dir) + "/" : std::string();
    // Records the failure without ending the run, so one unusable name doesn't keep the other
    // files from being written.
    auto refuse_name = [&](const Text& name) {
        std::fprintf(stderr, "%s: Can't use %s from the TREL Builder system as a file name\n", kProgram,
                     fio_quoted_value(text_or_empty(name), "'").c_str());
        exit_code = 1;
    };

    const std::string& system_name = reader.get_system_name();
    if (!usable_file_name(system_name))
        refuse_name(system_name);
    else if (!write_system_file(opt, writer, reader, folder + system_name + suffix, system_name))
        exit_code = 1;

    // One file for each master group, named after its descriptor. A failed file sets the exit code
    // and the loop goes on.
    for (Element module : reader.get_master_modules()) {
        for (Element group : reader.get_master_groups(module)) {
            const Text desc = reader.get_master_group_desc(group);
            if (!usable_file_name(desc)) {
                refuse_name(desc);
                continue;
            }
            // The descriptor is present here, as usable_file_name refuses a missing one. The empty
            // Text leaves the module macros without a prefix.
            if (!write_master_group_file(opt, writer, reader, folder + *desc + suffix, *desc, module, group, Text{}))
                exit_code = 1;
        }
    }
    return exit_code;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const ExitRequest& e) {
        // By now run has been unwound, so an output file that was open is already closed.
        std::fflush(stdout);
        return e.code;
    }
}
