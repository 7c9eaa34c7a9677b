// One mnemonic table in the setup dialog's own list: its entries, stored name and width.
#pragma once

#include <QString>
#include <utility>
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
    KARV_MNEMONIC_ENTRY* entry_at(int index) const;
    // The place of the first entry whose pattern is not less than this one (ordinal text
    // comparison); the count when there is none.
    int sorted_place(const QString& pattern) const;
    // Links the entry in at a place from 0 to the count.
    void link_at(int index, KARV_MNEMONIC_ENTRY* entry);
    // Unlinks the entry at that place and hands it over; null outside the entries.
    KARV_MNEMONIC_ENTRY* unlink_at(int index);
    // The entry at that place takes these texts.
    void change_at(int index, const QString& pattern, const QString& symbol);
    // Frees every entry.
    void free_entries();

private:
    // The entries in runs, each with its greatest pattern, and the place after each run's
    // end: an entry's place, and the sorted place of a pattern, are found without a walk of
    // the list, and an entry going in or out moves its run alone.
    struct RUN {
        std::vector<KARV_MNEMONIC_ENTRY*> entries;
        QString top;
    };
    std::pair<size_t, size_t> run_of(int index) const;
    static void find_top(RUN* run);
    std::vector<RUN> m_runs;
    std::vector<int> m_run_ends;
};
