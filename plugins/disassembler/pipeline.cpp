/*
 * Picks the pipeline stage to observe from the design's node names and describes it to the editor
 * as one setup table and two data tables. determineCoreType sorts the names into signal slots,
 * chooses one stage's instruction word, address and valid signals, and checks their bit runs.
 * fillMnemonicTables then turns the resulting CORE_SIGNALS into node lists and option texts, so it
 * must come second. The descriptors are static and are overwritten by the next fill, while the
 * node names in them remain the caller's strings.
 */
#include "pipeline.h"

#include "error_buffer.h"
#include "table_state.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const HINT =
    "Try enabling 'Create debugging nodes for IP cores' in the Morvane\n"
    "'Analysis & Synthesis Settings' and re-compiling.\n"
    "This guarantees that nodes required by the Ulva II plugin are preserved\n"
    "but may reduce Fmax.\n";

// Each value indexes SIGNALS as well as both arrays of Detection, so this order and that of
// SIGNALS must change together.
enum Signal {
    F_PCB, F_PC, D_IW, W_VALID, R_DST_REGNUM, M_PCB, M_PC, M_IW, M_VALID, M_VALID_FROM_E,
    A_PCB, A_PC, A_IW, A_VALID, W_PCB, W_PC, W_IW, E_PCB_PHY, SIGNAL_COUNT
};

// recordsBits is false for signals whose mere presence helps to tell the core types apart; their
// nodes are never put in a table.
struct SignalName {
    const char* name;
    bool recordsBits;
};

// Tested in this order; the first match takes a node.
const SignalName SIGNALS[SIGNAL_COUNT] = {
    {"f_pcb", true},   {"f_pc", true},  {"d_iw", true},  {"w_valid", true}, {"r_dst_regnum", false},
    {"m_pcb", true},   {"m_pc", true},  {"m_iw", true},  {"m_valid", true}, {"m_valid_from_e", true},
    {"a_pcb", true},   {"a_pc", true},  {"a_iw", true},  {"a_valid", true}, {"w_pcb", true},
    {"w_pc", true},    {"w_iw", true},  {"e_pcb_phy", false},
};

// found is set by any matching name, but slots takes only bits below 32 of signals that record
// bits. So w_valid[40] alone gives found without a slot.
struct Detection {
    bool found[SIGNAL_COUNT];
    const char* slots[SIGNAL_COUNT][32];
};

// One array per table, static because the descriptors point into it after the call returns. The
// longest list is 32 address, 32 instruction and 1 valid node, 65 of the 96 places.
PLUGIN_NODE_PAIR g_setupPairs[MAX_PLUGIN_NODES];
PLUGIN_NODE_PAIR g_pcPairs[MAX_PLUGIN_NODES];
PLUGIN_NODE_PAIR g_disPairs[MAX_PLUGIN_NODES];
// g_internalOptions points at these three buffers and each table points at g_internalOptions, so
// one write here reaches all three tables.
char g_numBitsValue[OPTION_VALUE_SIZE];
char g_alignmentValue[OPTION_VALUE_SIZE];
char g_instanceIdValue[OPTION_VALUE_SIZE];
char g_optNumBits[] = "pcNumBits";
char g_optAlignment[] = "pcAlignment";
char g_optInstanceId[] = "PlugInInstanceId";
PLUGIN_INTERNAL_OPTION g_internalOptions[3] = {
    {g_optNumBits, g_numBitsValue}, {g_optAlignment, g_alignmentValue}, {g_optInstanceId, g_instanceIdValue}};
char g_elfName[] = "ELF File";
char g_elfDescription[] = "Optional ELF file containing program symbols";
char g_elfType[] = "file";
PLUGIN_USER_OPTION g_elfOption = {g_elfName, g_elfDescription, g_elfType};
// plugin_open_mnemonic_table recognises a table by comparing with the same three long names, so a
// change here needs the same change there.
char g_setupName[] = "Ulva II Instruction";
char g_setupShort[] = "Inst";
char g_pcName[] = "Ulva II Inst Address";
char g_pcShort[] = "PC";
char g_disName[] = "Ulva II Disassembly";
char g_disShort[] = "DIS";
PLUGIN_MNEMONIC_TABLE g_setupTables[1];
PLUGIN_MNEMONIC_TABLE g_dataTables[2];

// The room check comes before the write, so a full table keeps its nodes and its count.
bool append(PLUGIN_MNEMONIC_TABLE* table, const char* node, const char* listName)
{
    if (table->node_count >= MAX_PLUGIN_NODES) {
        errorBufferAppend("PLUGIN ERROR -> %s: count of %d exceeded max nodes of %d\n", listName, table->node_count,
                          MAX_PLUGIN_NODES);
        return false;
    }
    // The caller's own strings: the editor copies what it keeps.
    char* name = const_cast<char*>(node);
    table->node_list[table->node_count].node_name = name;
    table->node_list[table->node_count].alias = name;
    ++table->node_count;
    return true;
}

bool copyPCNodeList(PLUGIN_MNEMONIC_TABLE* table, const CORE_SIGNALS* cs)
{
    for (int i = 0; i < cs->pcCount; ++i)
        if (!append(table, cs->pcNodes[i], "copyPCNodeList"))
            return false;
    return true;
}

bool copyIWNodeList(PLUGIN_MNEMONIC_TABLE* table, const CORE_SIGNALS* cs)
{
    for (int i = 0; i < cs->iwCount; ++i)
        if (!append(table, cs->iwNodes[i], "copyIWNodeList"))
            return false;
    return true;
}

bool copyValidNodeList(PLUGIN_MNEMONIC_TABLE* table, const CORE_SIGNALS* cs)
{
    return append(table, cs->validNode, "copyValidNodeList");
}

// Setting node_count to 0 is what lets the static tables be filled again without growing from one
// call to the next.
void resetTable(PLUGIN_MNEMONIC_TABLE* table, char* name, char* shortName, PLUGIN_NODE_PAIR* pairs,
                PLUGIN_USER_OPTION* userOptions, int userOptionCount)
{
    table->table_name = name;
    table->group_name = name;
    table->short_name = shortName;
    table->node_list = pairs;
    table->node_count = 0;
    table->user_option_list = userOptions;
    table->user_option_count = userOptionCount;
    table->internal_option_list = g_internalOptions;
    table->internal_option_count = 3;
}

}  // namespace

// signalName must already be lower case, since only nodeName is folded. "F_PCB[12]" matches
// "f_pcb" with bit 12, and whatever follows the digits is ignored. On a mismatch, or with 4096 or
// more characters before "[", *bit stays untouched.
bool matchNodeName(const char* nodeName, const char* signalName, int* bit)
{
    char lower[4096];
    size_t n = 0;
    const char* p = nodeName;
    for (; *p && *p != '['; ++p) {
        if (n + 1 >= sizeof lower)
            return false;
        const unsigned char c = static_cast<unsigned char>(*p);
        lower[n++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    lower[n] = '\0';
    int index = 0;
    if (*p == '[') {
        // Long digit runs stay far above 31 instead of overflowing.
        for (++p; *p >= '0' && *p <= '9'; ++p)
            if (index < 1000000)
                index = index * 10 + (*p - '0');
    }
    if (strcmp(lower, signalName) != 0)
        return false;
    *bit = index;
    return true;
}

// Slots 2 to 9 filled give lsb 2 and msb 9, so a caller that needs bit 0 has to test lsb itself.
// Slots 0 to 4 plus 7 fail, because 7 lies beyond the gap. The outputs are written only on
// success.
int getBitRange(const char* const slots[32], int* lsb, int* msb)
{
    int low = 0;
    while (low < 32 && !slots[low])
        ++low;
    if (low == 32) {
        errorBufferAppend("PLUGIN ERROR -> getBitRange: Never found LSB\n");
        return -1;
    }
    int high = low;
    while (high + 1 < 32 && slots[high + 1])
        ++high;
    for (int i = high + 1; i < 32; ++i)
        if (slots[i]) {
            errorBufferAppend("PLUGIN ERROR -> getBitRange: Found non-contiguous nodes above msb (lsb=%d msb=%d)\n",
                              low, high);
            return -1;
        }
    *lsb = low;
    *msb = high;
    return 0;
}

int determineCoreType(char** nodeNames, int nodeCount, CORE_SIGNALS* cs)
{
    static Detection d;
    // The static storage still holds the previous call's matches, which would otherwise count as
    // found.
    memset(&d, 0, sizeof d);
    memset(cs, 0, sizeof *cs);
    for (int n = 0; n < nodeCount; ++n) {
        if (!nodeNames[n])
            continue;
        for (int s = 0; s < SIGNAL_COUNT; ++s) {
            int bit = 0;
            if (!matchNodeName(nodeNames[n], SIGNALS[s].name, &bit))
                continue;
            d.found[s] = true;
            // When two nodes give the same signal and bit, the later one replaces the earlier.
            if (SIGNALS[s].recordsBits && bit < 32)
                d.slots[s][bit] = nodeNames[n];
            break;
        }
    }

    int iw, pc, valid;
    // With both forms present the word address wins over the byte address.
    auto pick = [&](int pcWord, int pcByte) { return d.found[pcWord] ? pcWord : pcByte; };
    // A design can satisfy several of these sets, and the first one wins: with complete A and M
    // signals the A stage is used. The F and D set borrows W_VALID, so it also asks for
    // R_DST_REGNUM.
    if ((d.found[W_PCB] || d.found[W_PC]) && d.found[W_IW] && d.found[W_VALID] && d.found[E_PCB_PHY]) {
        iw = W_IW, pc = pick(W_PC, W_PCB), valid = W_VALID;
    } else if ((d.found[A_PCB] || d.found[A_PC]) && d.found[A_IW] && d.found[A_VALID]) {
        iw = A_IW, pc = pick(A_PC, A_PCB), valid = A_VALID;
    } else if ((d.found[F_PCB] || d.found[F_PC]) && d.found[D_IW] && d.found[W_VALID] && d.found[R_DST_REGNUM]) {
        iw = D_IW, pc = pick(F_PC, F_PCB), valid = W_VALID;
    } else if ((d.found[M_PCB] || d.found[M_PC]) && d.found[M_IW] && (d.found[M_VALID] || d.found[M_VALID_FROM_E])) {
        iw = M_IW, pc = pick(M_PC, M_PCB), valid = d.found[M_VALID] ? M_VALID : M_VALID_FROM_E;
    } else {
        errorBufferAppend("Can't determine the Ulva II core type.\n%s", HINT);
        return -1;
    }
    cs->pcAlignment = (pc == W_PC || pc == A_PC || pc == F_PC || pc == M_PC) ? PCWordAligned : PCByteAligned;
    // May be null here although the signal was found; the test at the end catches that.
    cs->validNode = d.slots[valid][0];
    memcpy(cs->iwNodes, d.slots[iw], sizeof cs->iwNodes);
    memcpy(cs->pcNodes, d.slots[pc], sizeof cs->pcNodes);

    int low = 0, high = 0;
    if (getBitRange(cs->iwNodes, &low, &high) != 0) {
        errorBufferAppend("Can't find contiguous bit range for Ulva II instruction word.\n%s", HINT);
        return -1;
    }
    // getBitRange accepts any unbroken run, such as bits 0 to 15, but decoding needs the whole
    // 32-bit word.
    if (low != 0 || high != 31) {
        errorBufferAppend("Need to find bits 0 to %d of Ulva II instruction word but only found bits %d to %d.\n%s",
                          31, low, high, HINT);
        return -1;
    }
    cs->iwCount = 32;
    if (getBitRange(cs->pcNodes, &low, &high) != 0) {
        errorBufferAppend("Can't find contiguous bit range for Ulva II instruction address.\n%s", HINT);
        return -1;
    }
    if (low != 0) {
        errorBufferAppend("Need to find bit 0 of Ulva II instruction address but only found bits %d to %d.\n%s", low,
                          high, HINT);
        return -1;
    }
    cs->pcCount = high + 1;
    // A word address lacks the two lowest byte-address bits, so 30 nodes stand for 32 bits. The
    // minimum of 4 thus means two word-address nodes or four byte-address nodes.
    const int width = cs->pcAlignment == PCWordAligned ? cs->pcCount + 2 : cs->pcCount;
    if (width < 4) {
        errorBufferAppend("Ulva II instruction byte address size is only %d bits.\nThe minimum size is %d bits.\n%s",
                          width, 4, HINT);
        return -1;
    }
    if (!cs->validNode) {
        // The valid signal was seen only with a bit index other than 0.
        errorBufferAppend("Can't determine the Ulva II core type.\n%s", HINT);
        return -1;
    }
    return 0;
}

// The four outputs are set before anything can fail, so only a return of 0 means that the tables
// are complete.
int fillMnemonicTables(const CORE_SIGNALS* cs, PLUGIN_MNEMONIC_TABLE** setupTables, int* setupCount,
                       PLUGIN_MNEMONIC_TABLE** dataTables, int* dataCount)
{
    *setupTables = g_setupTables;
    *setupCount = 1;
    *dataTables = g_dataTables;
    *dataCount = 2;
    PLUGIN_MNEMONIC_TABLE* setup = &g_setupTables[0];
    PLUGIN_MNEMONIC_TABLE* pc = &g_dataTables[0];
    PLUGIN_MNEMONIC_TABLE* dis = &g_dataTables[1];
    resetTable(setup, g_setupName, g_setupShort, g_setupPairs, &g_elfOption, 1);
    resetTable(pc, g_pcName, g_pcShort, g_pcPairs, nullptr, 0);
    resetTable(dis, g_disName, g_disShort, g_disPairs, nullptr, 0);

    struct Step {
        bool (*copy)(PLUGIN_MNEMONIC_TABLE*, const CORE_SIGNALS*);
        PLUGIN_MNEMONIC_TABLE* table;
        const char* what;
    };
    // The order of the steps fixes the sample layout. Bus strings in plugin_entry.cpp read as
    // these lists reversed: valid first, then instruction bits 31 to 0, then the address from its
    // highest bit. Reordering the copies would break the fixed positions used there.
    const Step steps[] = {
        {copyPCNodeList, setup, "copyPCNodeList() for setup"},  {copyIWNodeList, setup, "copyIWNodeList() for setup"},
        {copyValidNodeList, setup, "copyValidNodeList() for setup"},
        {copyPCNodeList, pc, "copyPCNodeList() for data PC"},  {copyValidNodeList, pc, "copyValidNodeList() for data PC"},
        {copyPCNodeList, dis, "copyPCNodeList() for data DIS"}, {copyIWNodeList, dis, "copyIWNodeList() for data DIS"},
        {copyValidNodeList, dis, "copyValidNodeList() for data DIS"},
    };
    for (const Step& step : steps)
        if (!step.copy(step.table, cs)) {
            errorBufferAppend("PLUGIN ERROR -> plugin_get_mnemonic_tables: %s failed\n", step.what);
            return -1;
        }

    // This is the number of address nodes, not the byte-address width: 30 word-address nodes give
    // "30".
    snprintf(g_numBitsValue, sizeof g_numBitsValue, "%d", cs->pcCount);
    if (cs->pcAlignment == PCWordAligned) {
        snprintf(g_alignmentValue, sizeof g_alignmentValue, "word");
    } else if (cs->pcAlignment == PCByteAligned) {
        snprintf(g_alignmentValue, sizeof g_alignmentValue, "byte");
    } else {
        errorBufferAppend("PLUGIN ERROR -> plugin_get_mnemonic_tables: unknown alignment of %d\n", cs->pcAlignment);
        return -1;
    }
    // Comes last, so that no id is requested for tables that failed earlier.
    if (!tsp_assign_instance_id(g_instanceIdValue, sizeof g_instanceIdValue)) {
        errorBufferAppend("PLUGIN ERROR -> Could not assign the PlugIn a Unique Instance Id\n");
        return -1;
    }
    return 0;
}
