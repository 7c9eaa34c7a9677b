// The committed fuzz seeds of the trigger-expression reader, for the tests that replay them.
#pragma once

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// (file name, text) of every seed in the folder; empty when the folder cannot be read.
inline std::vector<std::pair<std::string, std::string>> crumley_read_seeds(const char* folder)
{
    std::vector<std::pair<std::string, std::string>> seeds;
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        return seeds;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name[0] == '.') {
            continue;
        }
        std::ifstream file(std::string(folder) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        seeds.emplace_back(name, text.str());
    }
    closedir(dir);
    return seeds;
}
