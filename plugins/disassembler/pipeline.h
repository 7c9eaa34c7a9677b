// Finding the processor's pipeline signals among design node names and
// filling the three table descriptors from them.
#pragma once

#include "plugin_interface.h"

constexpr int MAX_PLUGIN_NODES = 96;
constexpr int OPTION_VALUE_SIZE = 16;

struct CORE_SIGNALS {
    const char* iwNodes[32];
    int iwCount;
    const char* pcNodes[32];
    int pcCount;
    int pcAlignment;
    const char* validNode;
};

// True when the lower-cased name up to "[" equals signal; *bit gets the
// index after "[" (0 without one; large values stay >= 32).
bool matchNodeName(const char* nodeName, const char* signalName, int* bit);
// Lowest and highest bit of the filled run of 32 slots; -1 when not contiguous or empty.
int getBitRange(const char* const slots[32], int* lsb, int* msb);
int determineCoreType(char** nodeNames, int nodeCount, CORE_SIGNALS* cs);
// Fills the static descriptors; -1 with messages on failure.
int fillMnemonicTables(const CORE_SIGNALS* cs, PLUGIN_MNEMONIC_TABLE** setupTables, int* setupCount,
                       PLUGIN_MNEMONIC_TABLE** dataTables, int* dataCount);
