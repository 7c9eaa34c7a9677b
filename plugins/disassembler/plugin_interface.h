/* Plug-in interface version 3: what a display plug-in exports and the records
 * it hands to the editor.  Plain C so that either side can include it. */
#ifndef PLUGIN_INTERFACE_H
#define PLUGIN_INTERFACE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLUGIN_INTERFACE_VERSION 3

#if defined(__GNUC__)
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define PLUGIN_EXPORT
#endif

/* One member of a node group: node name and its alias. */
typedef struct PLUGIN_NODE_PAIR {
    char* node_name;
    char* alias;
} PLUGIN_NODE_PAIR;

/* An option the user edits; type "number", "file" or anything else for text. */
typedef struct PLUGIN_USER_OPTION {
    char* name;
    char* description;
    char* type;
} PLUGIN_USER_OPTION;

/* An option the editor stores with the group and hands back on reopening. */
typedef struct PLUGIN_INTERNAL_OPTION {
    char* name;
    char* value;
} PLUGIN_INTERNAL_OPTION;

/* Table descriptor, owned by the plug-in.  Several returned together lie
 * contiguously. */
typedef struct PLUGIN_MNEMONIC_TABLE {
    char* table_name;
    char* group_name;
    char* short_name;
    PLUGIN_NODE_PAIR* node_list;
    int node_count;
    PLUGIN_USER_OPTION* user_option_list;
    int user_option_count;
    PLUGIN_INTERNAL_OPTION* internal_option_list;
    int internal_option_count;
} PLUGIN_MNEMONIC_TABLE;

/* The layout is shared by two separately built binaries: pin it. */
#ifdef __cplusplus
#define PLUGIN_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define PLUGIN_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
PLUGIN_STATIC_ASSERT(sizeof(void*) == 8, "the interface is defined for 64-bit pointers");
PLUGIN_STATIC_ASSERT(sizeof(int) == 4, "the interface is defined for 32-bit int");
PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_NODE_PAIR) == 16, "node pair is 16 bytes");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_NODE_PAIR, alias) == 8, "alias at 8");
PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_USER_OPTION) == 24, "user option is 24 bytes");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_USER_OPTION, description) == 8, "description at 8");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_USER_OPTION, type) == 16, "type at 16");
PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_INTERNAL_OPTION) == 16, "internal option is 16 bytes");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_INTERNAL_OPTION, value) == 8, "value at 8");
PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_MNEMONIC_TABLE) == 72, "table descriptor is 72 bytes");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, table_name) == 0, "table_name at 0");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, group_name) == 8, "group_name at 8");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, short_name) == 16, "short_name at 16");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, node_list) == 24, "node_list at 24");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, node_count) == 32, "node_count at 32");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, user_option_list) == 40, "user_option_list at 40");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, user_option_count) == 48, "user_option_count at 48");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, internal_option_list) == 56, "internal_option_list at 56");
PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, internal_option_count) == 64, "internal_option_count at 64");

/* Entry points, exported under these plain names.  0 is success, -1 failure. */
PLUGIN_EXPORT int plugin_get_version(int* version);
PLUGIN_EXPORT int plugin_open(char* name_buf, int name_buf_len, char*** marker_list, int* marker_count);
PLUGIN_EXPORT int plugin_close(void);
PLUGIN_EXPORT int plugin_get_mnemonic_tables(PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                             PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                             char** node_names, int node_count);
PLUGIN_EXPORT int plugin_open_mnemonic_table(void** handle, const char* table_name,
                                             const PLUGIN_INTERNAL_OPTION* options, int option_count);
PLUGIN_EXPORT int plugin_close_mnemonic_table(void* handle);
PLUGIN_EXPORT int plugin_set_user_options(void* handle, char** values, int user_option_count,
                                          char** messages, int message_len);
PLUGIN_EXPORT int plugin_get_display_mnemonic(void* handle, char* out, int out_len, const char* bus_data);
PLUGIN_EXPORT int plugin_get_trigger_data(void* handle, char* out, int out_len, const char* text);
PLUGIN_EXPORT int plugin_refresh_display_mnemonics(void* handle);
PLUGIN_EXPORT const char* plugin_get_error_msg(void);

/* Pointer types for resolving the entry points by name. */
typedef int (*PLUGIN_GET_VERSION_FN)(int*);
typedef int (*PLUGIN_OPEN_FN)(char*, int, char***, int*);
typedef int (*PLUGIN_CLOSE_FN)(void);
typedef int (*PLUGIN_GET_MNEMONIC_TABLES_FN)(PLUGIN_MNEMONIC_TABLE**, int*, PLUGIN_MNEMONIC_TABLE**, int*,
                                             char**, int);
typedef int (*PLUGIN_OPEN_MNEMONIC_TABLE_FN)(void**, const char*, const PLUGIN_INTERNAL_OPTION*, int);
typedef int (*PLUGIN_CLOSE_MNEMONIC_TABLE_FN)(void*);
typedef int (*PLUGIN_SET_USER_OPTIONS_FN)(void*, char**, int, char**, int);
typedef int (*PLUGIN_GET_DISPLAY_MNEMONIC_FN)(void*, char*, int, const char*);
typedef int (*PLUGIN_GET_TRIGGER_DATA_FN)(void*, char*, int, const char*);
typedef int (*PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN)(void*);
typedef const char* (*PLUGIN_GET_ERROR_MSG_FN)(void);

#ifdef __cplusplus
}
#endif

#endif
