// State of one opened table and the registry of processor instances that
// lets data tables find the setup table holding the ELF symbols.
#pragma once

#include <climits>
#include <cstdio>

#include "plugin_interface.h"

struct ELF_INFO;

enum TABLE_TYPE { SetupTable = 0, DataPCTable = 1, DataDISTable = 2 };
constexpr int NUM_OF_TABLE_TYPES = 3;
constexpr int MAX_PLUGIN_INSTANCES = 4096;

enum PC_ALIGNMENT { PCWordAligned = 1, PCByteAligned = 2 };

// Room for the messages of an ELF load: the path is named whole in them (up to PATH_MAX
// bytes, each perhaps written as "\xff").
constexpr int TABLE_MESSAGE_SIZE = 4 * PATH_MAX + 1024;

struct TABLE_STATE {
    char* tableName;
    int tableType;
    union {
        char* elfFileName;  // setup table: own copy of the ELF path
        TABLE_STATE* tsp;   // data table: linked setup table, not owned
    } u;
    FILE* elfFile;
    ELF_INFO* elfInfo;
    int pcNumBits;
    int pcAlignment;
    int instanceId;
    TABLE_STATE* nextLive;  // every state made and not yet deleted
};

void tsp_init_instances();
TABLE_STATE* tsp_new();
void tsp_delete(TABLE_STATE* tsp);
// Deletes every state not yet deleted (the plug-in is closed).
void tsp_delete_all();

int tsp_get_tableType(const TABLE_STATE* tsp);
TABLE_STATE* tsp_get_setupTable(TABLE_STATE* tsp);
const char* tsp_get_elfFileName(TABLE_STATE* tsp);
ELF_INFO* tsp_get_elfInfo(TABLE_STATE* tsp);
bool tsp_set_elfFileName(TABLE_STATE* tsp, const char* path, char* message);
bool tsp_load_elf(TABLE_STATE* tsp, char* message);
void tsp_close_elf(TABLE_STATE* tsp);

bool tsp_assign_instance_id(char* text, size_t size);
void tsp_set_instanceId(TABLE_STATE* tsp, int id);
TABLE_STATE* tsp_registered(int id, int tableType);
bool tsp_instance_is_available(int id);

int getPCNumBitsOption(const PLUGIN_INTERNAL_OPTION* options, int count);
int getPCAlignmentOption(const PLUGIN_INTERNAL_OPTION* options, int count);
// atoi-like reading of an option value that cannot overflow.
int readOptionInt(const char* text);
