#pragma once

#include "wend_data_mnemonics_table.h"
#include "wend_data_named_list.h"

#include <functional>
#include <memory>
#include <vector>

// The mnemonic tables of a data session.
class WEND_DATA_MNEMONICS
{
public:
    WEND_DATA_MNEMONICS();
    ~WEND_DATA_MNEMONICS();

    int get_num_tables() const { return m_tables.size(); }
    WEND_DATA_MNEMONICS_TABLE* get_table(int index) const { return m_tables.at(index); }
    WEND_DATA_MNEMONICS_TABLE* find_table(const char* name) const { return m_tables.find(name); }
    // Null for an empty or repeated name or a negative width; a table of width 0 holds only
    // entries with an empty pattern (a table about to take another's entries by clone).
    WEND_DATA_MNEMONICS_TABLE* create_table(const char* name, int width);
    // Removes and frees a table of this collection; false for any other pointer.
    bool delete_table(WEND_DATA_MNEMONICS_TABLE* table);

    // Runs before every change of the collection (with null: a table is added or removed) or
    // of one of its tables (with the table and the span the change replaces), so that an
    // editing session can keep what changes as it was; an empty hook takes it away.
    using CHANGE_HOOK =
        std::function<void(const WEND_DATA_MNEMONICS_TABLE* table, const WEND_DATA_MNEMONICS_CHANGE& change)>;
    void set_change_hook(CHANGE_HOOK hook) { m_change_hook = std::move(hook); }
    void about_to_change(const WEND_DATA_MNEMONICS_TABLE* table,
                         const WEND_DATA_MNEMONICS_CHANGE& change = WEND_DATA_MNEMONICS_CHANGE()) const
    {
        if (m_change_hook)
            m_change_hook(table, change);
    }
    // The tables in order, shared with the collection.
    using TABLES = std::vector<std::shared_ptr<WEND_DATA_MNEMONICS_TABLE>>;
    const TABLES& get_tables() const { return m_tables.items(); }
    // The collection's own hold of one of its tables; null for any other.
    std::shared_ptr<WEND_DATA_MNEMONICS_TABLE> hold(const WEND_DATA_MNEMONICS_TABLE* table) const;
    // Takes the list of tables in place of the one held, and hands that back.
    void swap_tables(TABLES& tables);

private:
    WEND_DATA_NAMED_LIST<WEND_DATA_MNEMONICS_TABLE, std::shared_ptr<WEND_DATA_MNEMONICS_TABLE>> m_tables;
    CHANGE_HOOK m_change_hook;
};
