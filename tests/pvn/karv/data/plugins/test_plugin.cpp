// A display plug-in for the discovery tests. Compile definitions choose its name, its
// interface version, a missing entry point or a failing open.
#include <cstdio>
#include <cstring>

#include "plugins/disassembler/plugin_interface.h"

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION 3
#endif
#ifndef PLUGIN_MARKER
#define PLUGIN_MARKER "marker"
#endif

namespace {
// Stays empty unless an open built with OPEN_FAILS fills it. Static storage keeps the pointer from
// plugin_get_error_msg valid after the call.
char g_error[256] = "";
}  // namespace

extern "C" {

int plugin_get_version(int* version)
{
    *version = PLUGIN_VERSION;
    return 0;
}

// The build picks one of three bodies; OPEN_FAILS wins if FILL_NAME_BUFFER is defined as well.
int plugin_open(char* name_buf, int name_buf_len, char*** marker_list, int* marker_count)
{
#if defined(OPEN_FAILS)
    (void)name_buf;
    (void)name_buf_len;
    (void)marker_list;
    (void)marker_count;
    // Passing the text through "%s" keeps any percent sign in it literal, and a text beyond 255
    // characters is cut to fit.
    std::snprintf(g_error, sizeof g_error, "%s", OPEN_FAILS);
    return -1;
#elif defined(FILL_NAME_BUFFER)
    // A careless plug-in: the whole buffer, no terminating NUL.
    std::memset(name_buf, 'x', static_cast<size_t>(name_buf_len));
    *marker_list = nullptr;
    *marker_count = 0;
    return 0;
#else
    // The caller receives pointers to these arrays, so they must be static to outlive the call.
    // Only the first marker varies with the build.
    static char marker_a[] = PLUGIN_MARKER;
    static char marker_b[] = "common";
    static char* markers[] = {marker_a, marker_b};
    // PLUGIN_NAME has no default, so a build that uses this branch must define it.
    std::snprintf(name_buf, static_cast<size_t>(name_buf_len), "%s", PLUGIN_NAME);
    *marker_list = markers;
    *marker_count = 2;
    return 0;
#endif
}

int plugin_close(void)
{
    return 0;
}

int plugin_get_mnemonic_tables(PLUGIN_MNEMONIC_TABLE**, int*, PLUGIN_MNEMONIC_TABLE**, int*, char**, int)
{
    return -1;
}

int plugin_open_mnemonic_table(void**, const char*, const PLUGIN_INTERNAL_OPTION*, int)
{
    return -1;
}

int plugin_close_mnemonic_table(void*)
{
    return 0;
}

int plugin_set_user_options(void*, char**, int, char**, int)
{
    return 0;
}

int plugin_get_display_mnemonic(void*, char*, int, const char*)
{
    return -1;
}

#ifndef OMIT_TRIGGER_DATA
// With OMIT_TRIGGER_DATA defined the library lacks this symbol altogether, which is different from
// having it return -1.
int plugin_get_trigger_data(void*, char*, int, const char*)
{
    return -1;
}
#endif

int plugin_refresh_display_mnemonics(void*)
{
    return 0;
}

const char* plugin_get_error_msg(void)
{
    return g_error;
}
}
