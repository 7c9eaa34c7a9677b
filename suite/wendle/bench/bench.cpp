// Load speed of the data model with large inputs: a session file holding one mnemonic
// table of 100,000 entries, and a list filled with 100,000 named children.
// Each figure is the best of a few runs, so that other work on a shared machine counts less.
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_file_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int COUNT = 100000;
constexpr int RUNS = 5;
constexpr double GOAL_SECONDS = 0.2;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double seconds)
{
    std::printf("%-40s %8.3f s  (goal %.1f s)%s\n", what, seconds, GOAL_SECONDS,
                seconds <= GOAL_SECONDS ? "" : "  SLOWER THAN THE GOAL");
}

std::string mnemonic_file()
{
    std::string text = "<?xml version=\"1.0\"?>\n<lumascope_session format=\"1\">\n <mnemonics>\n"
                       "  <table name=\"big\" width=\"17\">\n";
    for (int i = 0; i < COUNT; ++i) {
        std::string pattern(17, '0');
        for (int bit = 0; bit < 17; ++bit)
            if (i & (1 << bit))
                pattern[16 - bit] = '1';
        text += "   <entry name=\"symbol_" + std::to_string(i) + "\" pattern=\"" + pattern + "\"/>\n";
    }
    text += "  </table>\n </mnemonics>\n</lumascope_session>\n";
    return text;
}

// Seconds to read the file; negative when it did not load whole.
double load_once(const std::string& file)
{
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto session = WEND_FILE_READER::read_bytes(file.data(), file.size(), &error);
    const double seconds = seconds_since(start);
    if (!session || session->get_mnemonics()->get_table(0)->get_num_entries() != COUNT) {
        std::fprintf(stderr, "the mnemonic file did not load: %s\n", error.c_str());
        return -1;
    }
    return seconds;
}

// Seconds to fill a list and then to be refused every name once more; negative on a wrong answer.
bool fill_once(const std::vector<std::string>& names, double* fill, double* refuse)
{
    WEND_DATA_TRIGGER trigger("bench");
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names)
        if (trigger.create_log(name.c_str()) == nullptr)
            return false;
    *fill = seconds_since(start);
    start = std::chrono::steady_clock::now();
    for (const std::string& name : names)
        if (trigger.create_log(name.c_str()) != nullptr)
            return false;
    *refuse = seconds_since(start);
    return true;
}

} // namespace

int main()
{
    const std::string file = mnemonic_file();
    std::vector<std::string> names;
    for (int i = 0; i < COUNT; ++i)
        names.push_back("log_" + std::to_string(i));

    double best_load = 1e9, best_fill = 1e9, best_refuse = 1e9;
    for (int run = 0; run < RUNS; ++run) {
        const double load = load_once(file);
        double fill = 0, refuse = 0;
        if (load < 0)
            return 1;
        if (!fill_once(names, &fill, &refuse)) {
            std::fprintf(stderr, "the list answered a name wrongly\n");
            return 1;
        }
        best_load = std::min(best_load, load);
        best_fill = std::min(best_fill, fill);
        best_refuse = std::min(best_refuse, refuse);
    }
    report("load a table of 100,000 mnemonics", best_load);
    report("fill a list with 100,000 named children", best_fill);
    report("refuse 100,000 repeated names", best_refuse);
    return 0;
}
