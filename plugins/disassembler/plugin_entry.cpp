// The plug-in's exported entry points.
#include "plugin_interface.h"

#include "decoder.h"
#include "elf_reader.h"
#include "error_buffer.h"
#include "fio_quote.h"
#include "pipeline.h"
#include "table_state.h"
#include "text_writer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char PLUGIN_NAME[] = "Ulva II";
char g_markerM[] = "M_estatus_reg";
char g_markerA[] = "A_estatus_reg";
char g_markerW[] = "W_estatus_reg";
char* g_markers[3] = {g_markerM, g_markerA, g_markerW};

// Display texts are cut at this size, or at the caller's smaller buffer.
constexpr int DISPLAY_TEXT_SIZE = 1024;

// outLen must be at least 1, or the subtraction below wraps to a huge size;
// plugin_set_user_options checks this first. With outLen 5, "symbols" becomes "symb" and a NUL.
void copyCut(char* out, int outLen, const char* text)
{
    const size_t room = static_cast<size_t>(outLen) - 1;
    size_t n = strlen(text);
    if (n > room)
        n = room;
    memcpy(out, text, n);
    out[n] = '\0';
}

const char* tableNameOf(const TABLE_STATE* tsp) { return tsp->tableName ? tsp->tableName : ""; }

// Packs bus[first..last] into a word, first position most significant; any
// character other than "0" and "1" makes it undefined (the word is then not
// used).  Eight characters are read at once and it is inlined: this runs for
// every sample.
[[gnu::always_inline]] inline int busDataToWord(const char* bus, int length, int first, int last, uint32_t* word,
                                                bool* undefined)
{
    // Both ends are inclusive, so first equal to last reads one character. A range longer than 32
    // keeps only its last 32 bits, as earlier ones are shifted out of the word.
    if (last < first) {
        errorBufferAppend("PLUGIN ERROR -> busDataToWord: msb of %d has smaller string offset than lsb of of %d\n",
                          first, last);
        return -1;
    }
    if (last >= length) {
        errorBufferAppend("PLUGIN ERROR -> busDataToWord: array index of %d past end of arrray %d\n",
                          first > length ? first : length, length);
        return -1;
    }
    // XOR with ZEROS turns "0" into 0 and "1" into 1 in each byte, while any other character
    // leaves a bit that NOT_BIT catches.
    constexpr uint64_t ZEROS = 0x3030303030303030ull;    // "00000000"
    constexpr uint64_t NOT_BIT = 0xFEFEFEFEFEFEFEFEull;  // set in a byte that is neither "0" nor "1"
    constexpr uint64_t BITS = 0x0101010101010101ull;
    uint32_t value = 0;
    uint64_t stray = 0;
    int i = first;
    // Runs while at least eight characters remain. The instruction word at 1 to 32 takes four
    // rounds and no tail; a 30-bit address at 33 to 62 takes three rounds and six single steps.
    for (; last - i >= 7; i += 8) {
        uint64_t chunk;
        // memcpy because bus + i need not be aligned for a 64-bit read.
        memcpy(&chunk, bus + i, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        // The multiplication below expects the first character in the lowest byte, which is how a
        // little-endian load places it.
        chunk = __builtin_bswap64(chunk);
#endif
        chunk ^= ZEROS;
        // Strays are only collected here and judged once at the end, which keeps the loop free of
        // branches on the data. The multiplication then gathers the eight low bits into the top
        // byte without carries, as no two partial products share a position: "10000001" gives
        // 0x81.
        stray |= chunk & NOT_BIT;
        // The first character's bit lands in bit 7 of the top byte.
        value = value << 8 | static_cast<uint32_t>(((chunk & BITS) * 0x8040201008040201ull) >> 56);
    }
    for (; i <= last; ++i) {
        // The same test for one character: "X" is 0x58, and XOR with 0x30 leaves 0x68, whose upper
        // bits mark the range undefined.
        const uint32_t c = static_cast<unsigned char>(bus[i]) ^ 0x30u;
        stray |= c & ~1u;
        value = value << 1 | (c & 1u);
    }
    *word = value;
    *undefined = stray != 0;
    return 0;
}

// Null means that there are no symbols to name addresses with; the callers hand it on as it is.
const ELF_SYMBOL_LOOKUP* symbolsOf(TABLE_STATE* tsp)
{
    ELF_INFO* info = tsp_get_elfInfo(tsp);
    return info ? info->lookup : nullptr;
}

// Checks the VALID bit and turns the packed PC into a byte address.
// -1 on error (reported), 0 when the entry is not valid, 1 when it is.
int validByteAddress(TABLE_STATE* tsp, uint32_t valid, uint32_t packed, uint32_t* address, const char* caller)
{
    if (valid > 1) {
        errorBufferAppend("PLUGIN ERROR -> %s: VALID of %d is not a boolean for table '%s'\n", caller, int(valid),
                          tableNameOf(tsp));
        return -1;
    }
    // Word address 0x100 becomes byte address 0x400. The address is computed before validity is
    // reported, so callers must look at the result before using it.
    if (tsp->pcAlignment == PCWordAligned) {
        *address = packed * 4;
    } else if (tsp->pcAlignment == PCByteAligned) {
        *address = packed;
    } else {
        errorBufferAppend("PLUGIN ERROR -> %s: unknown alignment of %d for table '%s'\n", caller, tsp->pcAlignment,
                          tableNameOf(tsp));
        return -1;
    }
    return valid ? 1 : 0;
}

// Returns 0 whenever a text was produced, including the two placeholder texts, and -1 only for
// errors, which are all found before text is touched.
int busDataToPC(TABLE_STATE* tsp, const char* bus, int length, int first, int last, int validPos,
                const char* missingText, const char* notValidText, char* text, size_t size)
{
    uint32_t packed = 0, valid = 0;
    bool undefinedAddress = false, undefinedValid = false;
    if (busDataToWord(bus, length, first, last, &packed, &undefinedAddress) != 0 ||
        busDataToWord(bus, length, validPos, validPos, &valid, &undefinedValid) != 0)
        return -1;
    // Tested before the valid bit is used, since an undefined character would still have been
    // packed as 0 or 1. An "X" in the valid position therefore gives missingText and not
    // notValidText.
    if (undefinedAddress || undefinedValid) {
        TextWriter(text, size).text(missingText).finish();
        return 0;
    }
    uint32_t address = 0;
    const int state = validByteAddress(tsp, valid, packed, &address, "busDataToPC");
    if (state <= 0) {
        if (state == 0)
            TextWriter(text, size).text(notValidText).finish();
        return state;
    }
    addrToSymbolText(symbolsOf(tsp), address, text, size);
    // An empty text after the symbol lookup means that no name was produced, so the plain address
    // is shown.
    if (!text[0])
        TextWriter(text, size).text("0x").hex(address).finish();
    return 0;
}

// Position 0 is the valid bit, 1 to 32 the instruction and the rest the address. With pcNumBits 30
// the address fills 33 to 62 of a 63-character string.
int busDataToDIS(TABLE_STATE* tsp, const char* bus, int length, char* text, size_t size)
{
    const int pcBits = tsp->pcNumBits;
    uint32_t word = 0, packed = 0, valid = 0;
    bool undefinedWord = false, undefinedAddress = false, undefinedValid = false;
    if (busDataToWord(bus, length, 1, 32, &word, &undefinedWord) != 0 ||
        busDataToWord(bus, length, 33, 32 + pcBits, &packed, &undefinedAddress) != 0 ||
        busDataToWord(bus, length, 0, 0, &valid, &undefinedValid) != 0)
        return -1;
    // One undefined character in any of the three ranges is enough: a partly known instruction
    // word is not decoded.
    if (undefinedWord || undefinedAddress || undefinedValid) {
        TextWriter(text, size).text("<Missing Signals>").finish();
        return 0;
    }
    uint32_t address = 0;
    const int state = validByteAddress(tsp, valid, packed, &address, "busDataToDIS");
    if (state <= 0) {
        if (state == 0)
            TextWriter(text, size).text("<empty>").finish();
        return state;
    }
    TEXT_BUFFER out = {text, size, 0};
    // The decoder appends through appendToBufferV, so the text has to start out empty.
    text[0] = '\0';
    // Any result other than 1 is shown as illegal. That is a normal display text and not an error,
    // so the call still returns 0.
    if (displayInstWord(symbolsOf(tsp), address, word, 0, true, true, appendToBufferV, &out) != 1)
        TextWriter(text, size).text("<illegal>").finish();
    return 0;
}

}  // namespace

extern "C" {

PLUGIN_EXPORT int plugin_get_version(int* version)
{
    // Fails without a message, and the buffer is left alone, so an earlier text can still be read
    // afterwards.
    if (!version)
        return -1;
    *version = PLUGIN_INTERFACE_VERSION;
    return 0;
}

PLUGIN_EXPORT int plugin_open(char* name_buf, int name_buf_len, char*** marker_list, int* marker_count)
{
    errorBufferReset();
    // The name needs 8 bytes with its NUL, but the test asks for one more, so 9 is the smallest
    // length accepted.
    if (!name_buf || name_buf_len <= static_cast<int>(strlen(PLUGIN_NAME)) + 1) {
        errorBufferAppend("PLUGIN ERROR -> plugin_open: bad args\n");
        return -1;
    }
    memcpy(name_buf, PLUGIN_NAME, sizeof PLUGIN_NAME);
    *marker_list = g_markers;
    *marker_count = 3;
    // Reached only with good arguments: a rejected plugin_open leaves the table registry as it
    // was.
    tsp_init_instances();
    return 0;
}

PLUGIN_EXPORT int plugin_close(void)
{
    errorBufferReset();
    // The host unloads the library next: no table it left open may outlive it.
    tsp_delete_all();
    return 0;
}

// The tables handed back are static and hold pointers to the strings in node_names, so those
// strings must live until the host has copied what it keeps.
PLUGIN_EXPORT int plugin_get_mnemonic_tables(PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                             PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                             char** node_names, int node_count)
{
    errorBufferReset();
    if (!setup_tables || !setup_count || !data_tables || !data_count || !node_names || node_count <= 0) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_mnemonic_tables: bad args\n");
        return -1;
    }
    // Can live on the stack because the tables take over the node pointers stored in it, never its
    // own address.
    CORE_SIGNALS cs;
    if (determineCoreType(node_names, node_count, &cs) != 0)
        return -1;
    return fillMnemonicTables(&cs, setup_tables, setup_count, data_tables, data_count);
}

// Builds the state step by step: name, type, address width, alignment, instance id. Each failing
// step reports, deletes the state and returns -1, so *handle is either null or a fully set up
// table.
PLUGIN_EXPORT int plugin_open_mnemonic_table(void** handle, const char* table_name,
                                             const PLUGIN_INTERNAL_OPTION* options, int option_count)
{
    errorBufferReset();
    if (!handle || !table_name) {
        errorBufferAppend("PLUGIN ERROR -> plugin_open_mnemonic_table: bad args\n");
        return -1;
    }
    // A table that fails to open leaves no state behind: *handle stays null,
    // so later calls report bad args instead of acting as some other table.
    *handle = nullptr;
    TABLE_STATE* tsp = tsp_new();
    // The state gets its own copy of the name, which later messages print long after the caller's
    // string may be gone.
    if (tsp)
        tsp->tableName = strdup(table_name);
    if (!tsp || !tsp->tableName) {
        errorBufferAppend("PLUGIN ERROR -> plugin_open_mnemonic_table: allocation of table_name '%s' failed\n",
                          table_name);
        tsp_delete(tsp);
        return -1;
    }
    // These texts must equal the table names in pipeline.cpp. The type chosen here decides how
    // every later call reads the bus string.
    if (strcmp(table_name, "Ulva II Instruction") == 0) {
        tsp->tableType = SetupTable;
    } else if (strcmp(table_name, "Ulva II Inst Address") == 0) {
        tsp->tableType = DataPCTable;
    } else if (strcmp(table_name, "Ulva II Disassembly") == 0) {
        tsp->tableType = DataDISTable;
    } else {
        errorBufferAppend("PLUGIN ERROR -> plugin_open_mnemonic_table: unknown table name of '%s'\n", table_name);
        tsp_delete(tsp);
        return -1;
    }
    tsp->pcNumBits = getPCNumBitsOption(options, option_count);
    // Zero stands for failure, so an address width of 0 can never reach the position arithmetic of
    // the display and trigger calls.
    if (!tsp->pcNumBits) {
        errorBufferAppend("PLUGIN ERROR -> plugin_open_mnemonic_table: getPCNumBitsOption() failed for table '%s'\n",
                          table_name);
        tsp_delete(tsp);
        return -1;
    }
    tsp->pcAlignment = getPCAlignmentOption(options, option_count);
    if (!tsp->pcAlignment) {
        errorBufferAppend("PLUGIN ERROR -> plugin_open_mnemonic_table: getPCAlignmentOption() failed for table '%s'\n",
                          table_name);
        tsp_delete(tsp);
        return -1;
    }
    // Done after all the checks, so a table that fails to open never gets an id. A missing id is
    // no error, and if the option occurs twice both values are applied in order.
    for (int i = 0; i < option_count; ++i) {
        if (!options[i].name || strcmp(options[i].name, "PlugInInstanceId") != 0)
            continue;
        // The id comes from a stored document; one outside the registry leaves
        // the table unregistered (checked by the registry itself).
        tsp_set_instanceId(tsp, readOptionInt(options[i].value));
    }
    *handle = tsp;
    return 0;
}

PLUGIN_EXPORT int plugin_close_mnemonic_table(void* handle)
{
    errorBufferReset();
    if (!handle) {
        errorBufferAppend("PLUGIN ERROR -> plugin_close_mnemonic_table: bad args\n");
        return -1;
    }
    // The handle is dead after this and must not be passed to another call.
    tsp_delete(static_cast<TABLE_STATE*>(handle));
    return 0;
}

// An ELF file that can't be used is not a failed call: the reason goes into messages[0] and the
// result is still 0. Only bad arguments or a wrong option count return -1.
PLUGIN_EXPORT int plugin_set_user_options(void* handle, char** values, int user_option_count, char** messages,
                                          int message_len)
{
    errorBufferReset();
    if (!handle || !values || !messages || message_len <= 0) {
        errorBufferAppend("PLUGIN ERROR -> plugin_set_user_options: bad args\n");
        return -1;
    }
    TABLE_STATE* tsp = static_cast<TABLE_STATE*>(handle);
    // Matches the descriptors, where only the setup table carries the ELF option.
    const int expected = tsp->tableType == SetupTable ? 1 : 0;
    if (user_option_count != expected) {
        errorBufferAppend("PLUGIN ERROR -> plugin_set_user_options: user_option_count is %d but must be %d for table '%s'\n",
                          user_option_count, expected, tableNameOf(tsp));
        return -1;
    }
    if (tsp->tableType != SetupTable)
        return 0;
    char message[TABLE_MESSAGE_SIZE];
    // Starts empty so that copyCut has a terminated text even if the failing call writes none.
    message[0] = '\0';
    if (!tsp_set_elfFileName(tsp, values[0], message)) {
        // A null messages[0] just loses the text; the ELF is closed either way and the table goes
        // on without symbols.
        if (messages[0])
            copyCut(messages[0], message_len, message);
        tsp_close_elf(tsp);
    }
    return 0;
}

// The exact length test is what lets the fixed positions below be used: with pcNumBits 30 the
// setup and disassembly tables need 63 characters and the address table 31.
PLUGIN_EXPORT int plugin_get_display_mnemonic(void* handle, char* out, int out_len, const char* bus_data)
{
    errorBufferReset();
    if (!handle || !out || !bus_data || out_len < 1) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_display_mnemonic: bad args\n");
        return -1;
    }
    TABLE_STATE* tsp = static_cast<TABLE_STATE*>(handle);
    const int length = static_cast<int>(strlen(bus_data));
    int required = 0;
    switch (tsp->tableType) {
    // The setup table shows only an address, yet its samples carry the 32 instruction positions
    // too, so it needs the same length as the disassembly.
    case SetupTable:
    case DataDISTable:
        required = tsp->pcNumBits + 33;
        break;
    case DataPCTable:
        required = tsp->pcNumBits + 1;
        break;
    default:
        errorBufferAppend("PLUGIN ERROR -> plugin_get_display_mnemonic: unknown table type of %d for table '%s'\n",
                          tsp->tableType, tableNameOf(tsp));
        return -1;
    }
    if (length != required) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_display_mnemonic: bus_data_len is %d but %d is required for table '%s'\n",
                          length, required, tableNameOf(tsp));
        return -1;
    }
    // Written straight into out: every failure is found before the first
    // character is written, so a failed call leaves out as it was.
    const size_t size = out_len < DISPLAY_TEXT_SIZE ? size_t(out_len) : size_t(DISPLAY_TEXT_SIZE);
    int result = 0;
    // The address sits behind the instruction word at 33 in the setup table but directly behind
    // the valid bit at 1 in the address table. The setup table passes empty placeholders, so
    // missing or invalid samples show nothing there.
    if (tsp->tableType == SetupTable)
        result = busDataToPC(tsp, bus_data, length, 33, 32 + tsp->pcNumBits, 0, "", "", out, size);
    else if (tsp->tableType == DataPCTable)
        result = busDataToPC(tsp, bus_data, length, 1, tsp->pcNumBits, 0, "<Missing Signals>", "<empty>", out, size);
    else
        result = busDataToDIS(tsp, bus_data, length, out, size);
    return result == 0 ? 0 : -1;
}

// Turns a symbol or address text into a pattern laid out like the setup table's bus string. Only
// setup tables are served; out is written after the last check, so a failed call leaves it
// unchanged.
PLUGIN_EXPORT int plugin_get_trigger_data(void* handle, char* out, int out_len, const char* text)
{
    errorBufferReset();
    if (!handle || !out || !text || out_len <= 0) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_trigger_data: bad args\n");
        return -1;
    }
    TABLE_STATE* tsp = static_cast<TABLE_STATE*>(handle);
    if (tsp->tableType == SetupTable) {
        char dropped[TABLE_MESSAGE_SIZE];
        // Run before the text is resolved, so that symbols are there to match. Its own message is
        // dropped, because an unresolved text is reported further down.
        tsp_load_elf(tsp, dropped);
    }
    // One valid character, 32 instruction characters, the address bits and the NUL: 64 bytes for
    // pcNumBits 30.
    const int minimum = tsp->pcNumBits + 34;
    if (out_len < minimum) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_trigger_data: trigger_buffer_length of %d is smaller than min of %d for table '%s'\n",
                          out_len, minimum, tableNameOf(tsp));
        return -1;
    }
    if (tsp->tableType == DataPCTable) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_trigger_data: Called for DataPCTable type for table '%s'\n",
                          tableNameOf(tsp));
        return -1;
    }
    if (tsp->tableType == DataDISTable) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_trigger_data: Called for DataDISTable type for table '%s'\n",
                          tableNameOf(tsp));
        return -1;
    }
    if (tsp->tableType != SetupTable) {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_trigger_data: unknown table type of %d for table '%s'\n",
                          tsp->tableType, tableNameOf(tsp));
        return -1;
    }
    uint32_t address = 0;
    if (!parseTriggerAddress(symbolsOf(tsp), text, &address)) {
        // The two messages separate a name that the loaded ELF does not have from a table that has
        // no ELF at all.
        if (tsp_get_elfInfo(tsp))
            errorBufferAppend("Can't convert '%s' to an address: No matching symbol table entry in ELF %s\n", text,
                              fio_quoted_file(tsp_get_elfFileName(tsp), "").c_str());
        else
            errorBufferAppend("Can't convert '%s' to an address: No ELF specified\n", text);
        return -1;
    }
    uint32_t value = 0;
    if (tsp->pcAlignment == PCWordAligned) {
        // Drops the two lowest bits, so 0x400 and 0x403 both give word address 0x100.
        value = address >> 2;
    } else if (tsp->pcAlignment == PCByteAligned) {
        value = address;
    } else {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_trigger_data: unknown alignment of %d for table '%s'\n",
                          tsp->pcAlignment, tableNameOf(tsp));
        return -1;
    }
    char* p = out;
    *p++ = '1';
    // The instruction positions get X whatever the address is; only the valid bit and the address
    // carry values.
    for (int i = 0; i < 32; ++i)
        *p++ = 'X';
    // Highest bit first, as busDataToWord reads it: 0x100 with pcNumBits 10 gives "0100000000".
    // Bits above pcNumBits are not written.
    for (int bit = tsp->pcNumBits - 1; bit >= 0; --bit)
        *p++ = (value >> bit) & 1 ? '1' : '0';
    *p = '\0';
    return 0;
}

// Does nothing for a null handle or a data table and returns 0 in every case; a load message is
// dropped, not put in the error buffer.
PLUGIN_EXPORT int plugin_refresh_display_mnemonics(void* handle)
{
    TABLE_STATE* tsp = static_cast<TABLE_STATE*>(handle);
    if (tsp && tsp->tableType == SetupTable) {
        char dropped[TABLE_MESSAGE_SIZE];
        tsp_load_elf(tsp, dropped);
    }
    return 0;
}

PLUGIN_EXPORT const char* plugin_get_error_msg(void)
{
    // Rewinds the write position but leaves the text in place, so the pointer reads correctly only
    // until the next reset or append. Reading twice in a row gives the same text.
    return errorBufferTake();
}

}  // extern "C"
