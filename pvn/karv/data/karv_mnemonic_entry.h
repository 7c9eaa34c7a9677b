// One entry of a mnemonic table in the setup dialog's own list.
#pragma once

#include <QString>

struct KARV_MNEMONIC_ENTRY {
    QString pattern;  // one character per bit, most significant bit first
    QString symbol;
    int width = 0;  // the table's width when the entry was made
    KARV_MNEMONIC_ENTRY* next = nullptr;
};
