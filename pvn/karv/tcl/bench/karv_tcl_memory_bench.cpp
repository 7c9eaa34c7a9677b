// What a long script costs in memory: the growth of a plain Tcl shell's resident size over
// state-neutral calls of the editor's package, per 1,000 calls, for each call pattern:
//   set_active      karv_set_active -log_name log_1, the log already active
//   advanced+undo   karv_switch_to_advanced_view -combobox_type 0, then karv_undo_view
// Each shell loads the package with "package require" from a library folder, opens a copy of
// the example session and makes warm-up calls before it measures. Every folder given is
// measured beside this build's (a copy of an older build's lib folder, say), one column each.
// The goal: 10,000 calls grow the shell by under 1 MB, so under 100 kB per 1,000 calls. The
// default 1,000 calls take about a minute a shell: a call now runs the window's updates too.
// Run by hand on a release build: karv_tcl_memory_bench [-calls N] [library folder...]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double GOAL_KB_PER_1000 = 100.0;
constexpr int WARM_UP_CALLS = 200;

const char* const SCRIPT = R"(lassign $argv folder pattern warm calls
lappend auto_path $folder
package require ::morvane::karv
proc resident_kb {} {
    set file [open /proc/self/status]
    set text [read $file]
    close $file
    regexp {VmRSS:\s+(\d+)} $text -> kb
    return $kb
}
proc call {pattern} {
    if {$pattern eq "set_active"} {
        karv_set_active -log_name log_1
    } else {
        karv_switch_to_advanced_view -combobox_type 0
        karv_undo_view
    }
}
karv_open_file -filename [file normalize demo.lmq]
karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1
for {set i 0} {$i < $warm} {incr i} { call $pattern }
set before [resident_kb]
set start [clock milliseconds]
for {set i 0} {$i < $calls} {incr i} { call $pattern }
puts "[expr {[resident_kb] - $before}] [expr {[clock milliseconds] - $start}]"
)";

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct FIGURE {
    bool ran = false;
    double kb = 0;
    double ms = 0;
};

// One shell in a fresh copy of the example folder.
FIGURE measure(const std::string& library_folder, const char* pattern, int calls)
{
    FIGURE figure;
    char folder[] = "/tmp/karv_tcl_memory_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return figure;
    }
    std::error_code error;
    std::filesystem::copy(DEMO_DIR, folder, std::filesystem::copy_options::recursive, error);
    const std::string script = std::string(folder) + "/memory.tcl";
    std::ofstream(script) << SCRIPT;
    // The package's own headless window, as a script started from a terminal has it.
    const std::string command = "cd " + quoted(folder) + " && env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=" +
                                quoted(folder) + " tclsh8.6 memory.tcl " + quoted(library_folder) + " " + pattern +
                                " " + std::to_string(WARM_UP_CALLS) + " " + std::to_string(calls) + " 2>/dev/null";
    if (!error) {
        if (std::FILE* out = popen(command.c_str(), "r")) {
            std::array<char, 256> line{};
            std::string last;
            while (std::fgets(line.data(), line.size(), out) != nullptr) {
                last = line.data();
            }
            const int status = pclose(out);
            figure.ran = status == 0 && std::sscanf(last.c_str(), "%lf %lf", &figure.kb, &figure.ms) == 2;
        }
    }
    std::filesystem::remove_all(folder, error);
    return figure;
}

}  // namespace

int main(int argc, char** argv)
{
    int calls = 1000;
    std::vector<std::string> folders{KARV_PACKAGE_DIR};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-calls" && i + 1 < argc) {
            calls = std::max(1, std::atoi(argv[++i]));
        } else {
            folders.push_back(std::filesystem::absolute(arg).string());
        }
    }
    std::printf("growth of the shell's resident size over %d calls after %d warm-up calls, per 1,000 calls\n",
                calls, WARM_UP_CALLS);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        std::printf("  [%zu] %s\n", f, folders[f].c_str());
    }
    bool all_met = true;
    for (const char* pattern : {"set_active", "advanced+undo"}) {
        std::printf("%-14s", pattern);
        for (std::size_t f = 0; f < folders.size(); ++f) {
            const FIGURE figure = measure(folders[f], pattern, calls);
            if (!figure.ran) {
                std::printf("  [%zu] %-38s", f, "failed");
                all_met = f == 0 ? false : all_met;
                continue;
            }
            const double per_1000 = figure.kb * 1000.0 / calls;
            const bool met = per_1000 < GOAL_KB_PER_1000;
            all_met = f == 0 ? all_met && met : all_met;
            char cell[96];
            std::snprintf(cell, sizeof cell, "%8.1f kB (%6.2f ms/call) %s", per_1000, figure.ms / calls,
                          met ? "met" : "NOT_MET");
            std::printf("  [%zu] %-38s", f, cell);
        }
        std::printf("\n");
    }
    std::printf("goal: under %.0f kB per 1,000 calls in this build ([0])\n", GOAL_KB_PER_1000);
    return all_met ? 0 : 1;
}
