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

    // Runs before every change of the collection or of one of its tables, so that an editing
    // session can keep the tables as they were; an empty hook takes it away.
    void set_change_hook(std::function<void()> hook) { m_change_hook = std::move(hook); }
    void about_to_change() const
    {
        if (m_change_hook)
            m_change_hook();
    }
    using TABLES = std::vector<std::unique_ptr<WEND_DATA_MNEMONICS_TABLE>>;
    // Copies of the tables, in order.
    TABLES copy_tables() const;
    // Takes tables in place of those held, and hands those back; the hook does not run.
    void swap_tables(TABLES& tables);

private:
    WEND_DATA_NAMED_LIST<WEND_DATA_MNEMONICS_TABLE> m_tables;
    std::function<void()> m_change_hook;
};
