// Load speed of the data model with large inputs: a session file holding one mnemonic
// table of 100,000 entries, and a list filled with 100,000 named children.
#include "wend_data_trigger.h"
#include "wend_data_session.h"
#include "wend_file_reader.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int COUNT = 100000;
constexpr double GOAL_SECONDS = 0.2;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double seconds)
{
    std::printf("%-44s %8.3f s  (goal %.1f s)%s\n", what, seconds, GOAL_SECONDS,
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

} // namespace

int main()
{
    const std::string file = mnemonic_file();
    auto start = std::chrono::steady_clock::now();
    std::string error;
    auto session = WEND_FILE_READER::read_bytes(file.data(), file.size(), &error);
    const double load = seconds_since(start);
    if (!session || session->get_mnemonics()->get_table(0)->get_num_entries() != COUNT) {
        std::fprintf(stderr, "the mnemonic file did not load: %s\n", error.c_str());
        return 1;
    }
    report("load a table of 100,000 mnemonics", load);

    WEND_DATA_TRIGGER trigger("bench");
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < COUNT; ++i) {
        if (trigger.create_log(("log_" + std::to_string(i)).c_str()) == nullptr) {
            std::fprintf(stderr, "child %d was refused\n", i);
            return 1;
        }
    }
    report("fill a list with 100,000 named children", seconds_since(start));

    start = std::chrono::steady_clock::now();
    // Every name is taken now: each create must find its twin and refuse.
    for (int i = 0; i < COUNT; ++i) {
        if (trigger.create_log(("log_" + std::to_string(i)).c_str()) != nullptr) {
            std::fprintf(stderr, "a repeated name was accepted\n");
            return 1;
        }
    }
    report("refuse 100,000 repeated names", seconds_since(start));
    return 0;
}
