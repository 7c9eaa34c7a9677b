// The before column of a bench: the same bench built from the sources before a change, run
// first with KARV_BENCH_FIGURES_ONLY, prints one line "figures N f1 f2 ..." a size; read
// back here so that both columns are taken on the machine as it is now.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The text quoted for the shell.
inline std::string karv_bench_quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The figures a run of the bench printed for the example and sizes, by size.
inline std::map<int, std::vector<double>> karv_bench_before_figures(const char* bench, const char* example,
                                                                     const std::vector<int>& sizes)
{
    std::string command = "KARV_BENCH_FIGURES_ONLY=1 " + karv_bench_quoted(bench) + " " + karv_bench_quoted(example);
    for (int n : sizes) {
        command += " " + std::to_string(n);
    }
    std::map<int, std::vector<double>> out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe)) {
        int n = 0;
        int used = 0;
        if (std::sscanf(line, "figures %d%n", &n, &used) != 1) {
            continue;
        }
        std::vector<double> values;
        const char* at = line + used;
        double value = 0;
        while (std::sscanf(at, "%lf%n", &value, &used) == 1) {
            values.push_back(value);
            at += used;
        }
        out[n] = values;
    }
    pclose(pipe);
    return out;
}
