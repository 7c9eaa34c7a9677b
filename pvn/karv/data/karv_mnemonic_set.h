// One mnemonic table in the setup dialog's own list: its entries, stored name and width.
#pragma once

#include <QString>
#include <vector>

#include "data/karv_mnemonic_entry.h"

struct KARV_MNEMONIC_SET {
    KARV_MNEMONIC_ENTRY* first = nullptr;
    KARV_MNEMONIC_ENTRY* last = nullptr;
    int count = 0;
    QString name;  // the full stored name, unique in the list
    int width = 0;
    KARV_MNEMONIC_SET* next = nullptr;
    // Width or entries may differ from the document's table of this name: a table made in
    // the dialog, or one whose entries were added, deleted or edited since it was read. OK
    // looks at no other table.
    bool edited = true;
    // For a table read from the document: its entry count then, and every entry change since,
    // in order, so that OK makes the same changes to the document's table and nothing more.
    struct EDIT {
        enum KIND { SET, INSERT, REMOVE } kind;
        int index;
        QString pattern;
        QString symbol;
    };
    bool read = false;
    int read_count = 0;
    std::vector<EDIT> edits;

    // Entry index in list order; null outside the entries.
    KARV_MNEMONIC_ENTRY* entry_at(int index) const
    {
        KARV_MNEMONIC_ENTRY* entry = index >= 0 && index < count ? first : nullptr;
        for (int i = 0; entry != nullptr && i < index; ++i) {
            entry = entry->next;
        }
        return entry;
    }
};
