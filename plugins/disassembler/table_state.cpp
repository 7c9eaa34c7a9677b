/*
 * Keeps the state of opened tables and the registry through which a data table reaches the ELF
 * symbols of its setup table. A state sits on the live list from creation to deletion and, while
 * it has an instance id, also in the registry slot for that id and its table type. An id is first
 * reserved as text, then occupied when a state registers under it, and becomes free again once its
 * last slot empties. Loading an ELF file fills the setup table, and data tables read the result
 * through their link. The option readers at the end turn internal option text into numbers.
 */
#include "table_state.h"

#include "elf_reader.h"
#include "error_buffer.h"
#include "fio.h"
#include "fio_quote.h"

#include <cassert>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The slots only point at states; the live list is what tsp_delete_all walks to free them.
TABLE_STATE* tsp_inst[MAX_PLUGIN_INSTANCES][NUM_OF_TABLE_TYPES];
// False with every slot empty means the id is reserved but no table has registered under it yet.
bool tsp_inst_is_available[MAX_PLUGIN_INSTANCES];
bool g_registryReady = false;
TABLE_STATE* g_liveStates = nullptr;

bool validId(int id) { return id >= 0 && id < MAX_PLUGIN_INSTANCES; }
bool validType(int type) { return type >= 0 && type < NUM_OF_TABLE_TYPES; }

bool slotsEmpty(int id)
{
    for (int t = 0; t < NUM_OF_TABLE_TYPES; ++t)
        if (tsp_inst[id][t])
            return false;
    return true;
}

// The availability flags start out false, so without this step every id would look taken.
void ensureRegistry()
{
    if (!g_registryReady)
        tsp_init_instances();
}

TABLE_STATE* setupOf(TABLE_STATE* tsp)
{
    if (!tsp)
        return nullptr;
    return tsp->tableType == SetupTable ? tsp : tsp_get_setupTable(tsp);
}

}  // namespace

void tsp_init_instances()
{
    for (int id = 0; id < MAX_PLUGIN_INSTANCES; ++id) {
        tsp_inst_is_available[id] = true;
        for (int t = 0; t < NUM_OF_TABLE_TYPES; ++t)
            tsp_inst[id][t] = nullptr;
    }
    // States opened before are no longer found by their id.
    for (TABLE_STATE* s = g_liveStates; s; s = s->nextLive)
        s->instanceId = -1;
    g_registryReady = true;
}

TABLE_STATE* tsp_new()
{
    // Zeroed memory makes a new state a SetupTable with no file. Set tableType before registering
    // it, because the type picks the slot.
    TABLE_STATE* tsp = static_cast<TABLE_STATE*>(calloc(1, sizeof(TABLE_STATE)));
    if (!tsp)
        return nullptr;
    tsp->instanceId = -1;
    tsp->nextLive = g_liveStates;
    g_liveStates = tsp;
    return tsp;
}

void tsp_delete(TABLE_STATE* tsp)
{
    if (!tsp)
        return;
    // Unregister while tableType still names the slot; this also frees the id if no other table
    // uses it.
    tsp_set_instanceId(tsp, -1);
    if (tsp->tableType == SetupTable) {
        tsp_close_elf(tsp);
        // Data tables linked to this one must not keep a dangling link.
        for (TABLE_STATE* s = g_liveStates; s; s = s->nextLive)
            if (s != tsp && s->tableType != SetupTable && s->u.tsp == tsp)
                s->u.tsp = nullptr;
    }
    for (TABLE_STATE** link = &g_liveStates; *link; link = &(*link)->nextLive)
        if (*link == tsp) {
            *link = tsp->nextLive;
            break;
        }
    free(tsp->tableName);
    free(tsp);
}

void tsp_delete_all()
{
    // Ends because each tsp_delete unlinks the current head.
    while (g_liveStates)
        tsp_delete(g_liveStates);
}

int tsp_get_tableType(const TABLE_STATE* tsp) { return tsp->tableType; }

TABLE_STATE* tsp_get_setupTable(TABLE_STATE* tsp)
{
    assert(tsp != NULL);
    assert(tsp_get_tableType(tsp) != SetupTable);
    // A link once found is used without asking the registry again; tsp_delete clears it when the
    // setup table goes.
    if (tsp->u.tsp)
        return tsp->u.tsp;
    ensureRegistry();
    if (!validId(tsp->instanceId))
        return nullptr;
    TABLE_STATE* setup = tsp_inst[tsp->instanceId][SetupTable];
    if (!setup)
        return nullptr;  // looked up again next time
    assert(tsp_get_tableType(setup) == SetupTable);
    tsp->u.tsp = setup;
    return setup;
}

const char* tsp_get_elfFileName(TABLE_STATE* tsp)
{
    TABLE_STATE* setup = setupOf(tsp);
    return setup ? setup->u.elfFileName : nullptr;
}

ELF_INFO* tsp_get_elfInfo(TABLE_STATE* tsp)
{
    TABLE_STATE* setup = setupOf(tsp);
    return setup ? setup->elfInfo : nullptr;
}

void tsp_close_elf(TABLE_STATE* tsp)
{
    // In a data table the union holds the link, so freeing it as a file name would free another
    // state.
    if (!tsp || tsp->tableType != SetupTable)
        return;
    free(tsp->u.elfFileName);
    tsp->u.elfFileName = nullptr;
    if (tsp->elfFile)
        fclose(tsp->elfFile);
    tsp->elfFile = nullptr;
    elfFree(tsp->elfInfo);
    tsp->elfInfo = nullptr;
}

bool tsp_set_elfFileName(TABLE_STATE* tsp, const char* path, char* message)
{
    // A null path keeps the current file and leaves message untouched.
    if (!path)
        return true;
    assert(tsp_get_tableType(tsp) == SetupTable);
    // The old name is freed before the copy is made, so path must not be this state's own
    // elfFileName.
    tsp_close_elf(tsp);
    tsp->u.elfFileName = strdup(path);
    if (!tsp->u.elfFileName) {
        tsp_close_elf(tsp);
        snprintf(message, TABLE_MESSAGE_SIZE,
                 "PLUGIN ERROR -> plugin_set_user_options: strdup user_option_list failed for table '%s'\n",
                 tsp->tableName ? tsp->tableName : "");
        return false;
    }
    return tsp_load_elf(tsp, message);
}

bool tsp_load_elf(TABLE_STATE* tsp, char* message)
{
    message[0] = '\0';
    if (!tsp || tsp->tableType != SetupTable) {
        snprintf(message, TABLE_MESSAGE_SIZE, "Invalid Table Type");
        return false;
    }
    const char* path = tsp->u.elfFileName;
    if (!path) {
        snprintf(message, TABLE_MESSAGE_SIZE, "Invalid Elf File");
        return false;
    }
    // An empty path counts as success with nothing to open.
    if (!path[0])
        return true;
    if (tsp->elfFile) {
        fclose(tsp->elfFile);
        tsp->elfFile = nullptr;
    }
    // Only regular files: opening a FIFO or a device named in a document
    // would block the editor. ELF32 offsets end at 4 GiB.
    std::string reason;
    const int fd = fio_open_regular_file(path, UINT32_MAX, &reason);
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    // When fdopen fails the descriptor still belongs to us.
    if (!file && fd >= 0)
        close(fd);
    if (!file) {
        snprintf(message, TABLE_MESSAGE_SIZE, "Can't open ELF file %s", fio_quoted_file(path, "'").c_str());
        return false;
    }
    // From here the state owns the stream: if parsing fails, only the parser is freed, and the
    // file stays open until tsp_close_elf or the next load.
    tsp->elfFile = file;
    elfFree(tsp->elfInfo);
    tsp->elfInfo = nullptr;

    ELF_INFO* info = elfNew();
    bool ok = false;
    if (!info)
        snprintf(message, TABLE_MESSAGE_SIZE, "Can't allocate ELF parser");
    // The reader's messages name the file as every message does.
    else if (elfInit(info, fio_quoted_file(path, "").c_str(), file, errorBufferAppendV, nullptr, "") != 0)
        snprintf(message, TABLE_MESSAGE_SIZE, "Can't initialize ELF parser");
    else if (parseElfHeaders(info) != 0)
        snprintf(message, TABLE_MESSAGE_SIZE, "Can't read ELF header for %s", fio_quoted_file(path, "'").c_str());
    else if (parseElfSymbols(info) != 0)
        snprintf(message, TABLE_MESSAGE_SIZE, "Can't read ELF symbols in %s", fio_quoted_file(path, "'").c_str());
    else
        ok = true;
    if (!ok) {
        elfFree(info);
        return false;
    }
    tsp->elfInfo = info;
    return true;
}

// Reserves the lowest free id and writes it as decimal text: with 0 and 1 taken, text becomes "2".
// When none is left it writes "-1" and returns false.
bool tsp_assign_instance_id(char* text, size_t size)
{
    ensureRegistry();
    for (int id = 0; id < MAX_PLUGIN_INSTANCES; ++id) {
        if (!tsp_inst_is_available[id])
            continue;
        // A slot is still occupied although the flag says free; correct the flag and move on.
        if (!slotsEmpty(id)) {
            tsp_inst_is_available[id] = false;
            continue;
        }
        tsp_inst_is_available[id] = false;
        snprintf(text, size, "%d", id);
        // Catches a buffer that cut the number short; the largest id, 4095, needs five bytes with
        // its terminator.
        assert(atoi(text) == id);
        return true;
    }
    snprintf(text, size, "-1");
    return false;
}

// Moves a state to another id, or just unregisters it when id is out of range.
void tsp_set_instanceId(TABLE_STATE* tsp, int id)
{
    ensureRegistry();
    const int type = tsp->tableType;
    assert(validType(type));
    if (validId(tsp->instanceId)) {
        // Only the state's own slot: a later state of the same id and type
        // may have taken it over.
        if (tsp_inst[tsp->instanceId][type] == tsp)
            tsp_inst[tsp->instanceId][type] = nullptr;
        // If a setup and a data table share id 5, removing one keeps 5 taken and removing the
        // other releases it.
        if (slotsEmpty(tsp->instanceId))
            tsp_inst_is_available[tsp->instanceId] = true;
    }
    tsp->instanceId = -1;
    if (!validId(id))
        return;
    TABLE_STATE* previous = tsp_inst[id][type];
    // The displaced state stays alive but loses its id, so it no longer counts as registered.
    if (previous && previous != tsp)
        previous->instanceId = -1;
    tsp_inst[id][type] = tsp;
    tsp->instanceId = id;
    tsp_inst_is_available[id] = false;
}

TABLE_STATE* tsp_registered(int id, int tableType)
{
    ensureRegistry();
    return validId(id) && validType(tableType) ? tsp_inst[id][tableType] : nullptr;
}

bool tsp_instance_is_available(int id)
{
    // A merely reserved id also reports false.
    ensureRegistry();
    return validId(id) && tsp_inst_is_available[id];
}

// Skips blanks, takes one optional sign and stops at the first other character: "32 bits" gives
// 32, and "abc" gives 0.
int readOptionInt(const char* text)
{
    if (!text)
        return 0;
    while (isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping to 2147483648 at each digit keeps the next multiplication within long long. The
        // extra one lets "-2147483648" come out exactly, while the same digits without a sign end
        // as INT_MAX.
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1;  // saturates; out of every valid range
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Returns 0 on failure, which no valid width (1 to 32) can be, and leaves the reason in the error
// buffer.
int getPCNumBitsOption(const PLUGIN_INTERNAL_OPTION* options, int count)
{
    if (!options) {
        errorBufferAppend("PLUGIN ERROR -> getPCNumBitsOption: internal_option_list is NULL\n");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        // The first option with this name decides; a null value reads as 0 and is rejected by the
        // range check.
        if (!options[i].name || strcmp(options[i].name, "pcNumBits") != 0)
            continue;
        const int bits = readOptionInt(options[i].value);
        if (bits < 1 || bits > 32) {
            errorBufferAppend("PLUGIN ERROR -> getPCNumBitsOption: pcNumBits of %d is less than %d or greater than %d\n",
                              bits, 1, 32);
            return 0;
        }
        return bits;
    }
    errorBufferAppend("PLUGIN ERROR -> getPCNumBitsOption: Couldn't find option '%s'\n", "pcNumBits");
    return 0;
}

// Returns 0 without an error message when no usable value is found. Unlike pcNumBits, an unknown
// value does not end the search, so a later entry of the same name can still decide.
int getPCAlignmentOption(const PLUGIN_INTERNAL_OPTION* options, int count)
{
    if (!options)
        return 0;
    for (int i = 0; i < count; ++i) {
        if (!options[i].name || !options[i].value || strcmp(options[i].name, "pcAlignment") != 0)
            continue;
        if (strcmp(options[i].value, "word") == 0)
            return PCWordAligned;
        if (strcmp(options[i].value, "byte") == 0)
            return PCByteAligned;
    }
    return 0;
}
