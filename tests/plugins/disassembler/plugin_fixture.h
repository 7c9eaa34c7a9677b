// Set-up shared by the tests that drive the plug-in through its entry points:
// a fresh plugin_open before each test, the tables it opened closed after it.
#pragma once

#include "plugin_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace plugintest {

// Internal options as the editor stores them: name/value text pairs.
struct Options {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<PLUGIN_INTERNAL_OPTION> list;

    Options(std::initializer_list<std::pair<std::string, std::string>> v) : values(v)
    {
        for (auto& p : values)
            list.push_back({&p.first[0], &p.second[0]});
    }
    Options(const Options&) = delete;  // list points into values
    Options& operator=(const Options&) = delete;
    const PLUGIN_INTERNAL_OPTION* data() const { return list.data(); }
    int count() const { return int(list.size()); }
};

inline Options standard(const char* bits, const char* alignment, const char* id)
{
    return Options{{"pcNumBits", bits}, {"pcAlignment", alignment}, {"PlugInInstanceId", id}};
}

class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[16];
        char** markers;
        int count;
        ASSERT_EQ(plugin_open(name, sizeof name, &markers, &count), 0);
    }
    void TearDown() override
    {
        for (void* h : handles_)
            plugin_close_mnemonic_table(h);
    }

    void* open(const char* table, const Options& options)
    {
        void* handle = nullptr;
        EXPECT_EQ(plugin_open_mnemonic_table(&handle, table, options.data(), options.count()), 0)
            << plugin_get_error_msg();
        handles_.push_back(handle);
        return handle;
    }
    void forget(void* handle) { handles_.erase(std::remove(handles_.begin(), handles_.end(), handle), handles_.end()); }

    // Sets the ELF path of a setup table; returns what landed in messages[0].
    std::string setElf(void* setup, const std::string& path, int* result = nullptr)
    {
        std::string value = path;
        char message[1024] = "untouched";
        char* values[] = {&value[0]};
        char* messages[] = {message};
        const int r = plugin_set_user_options(setup, values, 1, messages, sizeof message);
        if (result)
            *result = r;
        return message;
    }

    std::vector<void*> handles_;
};

}  // namespace plugintest
