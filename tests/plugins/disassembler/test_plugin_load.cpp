// The built plug-in as the editor sees it: loaded at run time, entry points
// resolved by their plain names.
#include "plugin_interface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// dlsym looks up exact symbol names, so these functions must be exported with C linkage; a mangled
// C++ name would not be found.
const char* const ENTRY_POINTS[] = {
    "plugin_get_version",          "plugin_open",
    "plugin_close",                "plugin_get_mnemonic_tables",
    "plugin_open_mnemonic_table",  "plugin_close_mnemonic_table",
    "plugin_set_user_options",     "plugin_get_display_mnemonic",
    "plugin_get_trigger_data",     "plugin_refresh_display_mnemonics",
    "plugin_get_error_msg",
};

TEST(PluginLibrary, LoadsAndAnswersVersion3)
{
    // RTLD_NOW resolves all undefined functions during loading, so a missing dependency fails here
    // with a dlerror text instead of at a later call. RTLD_LOCAL keeps the library's symbols from
    // serving other libraries loaded afterwards.
    void* lib = dlopen(ULVA2_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : ENTRY_POINTS)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;

    auto getVersion = reinterpret_cast<PLUGIN_GET_VERSION_FN>(dlsym(lib, "plugin_get_version"));
    int version = 0;
    ASSERT_EQ(getVersion(&version), 0);
    EXPECT_EQ(version, 3);

    auto open = reinterpret_cast<PLUGIN_OPEN_FN>(dlsym(lib, "plugin_open"));
    char name[1024];
    char** markers = nullptr;
    int count = 0;
    ASSERT_EQ(open(name, sizeof name, &markers, &count), 0);
    EXPECT_STREQ(name, "Ulva II");
    EXPECT_EQ(count, 3);

    // Internals stay hidden.
    for (const char* hidden : {"_Z16errorBufferResetv", "_Z14decodeInstWordjj", "_Z6elfNewv", "tsp_inst"})
        EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;
    // Function pointers taken from the library must not be called beyond this point, since
    // unloading may unmap their code.
    dlclose(lib);
}

}  // namespace
