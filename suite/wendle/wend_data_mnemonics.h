#pragma once

#include "wend_data_mnemonics_table.h"

#include <memory>
#include <vector>

// The mnemonic tables of a data session.
class WEND_DATA_MNEMONICS
{
public:
    WEND_DATA_MNEMONICS();
    ~WEND_DATA_MNEMONICS();

    int get_num_tables() const { return static_cast<int>(m_tables.size()); }
    WEND_DATA_MNEMONICS_TABLE* get_table(int index) const;
    WEND_DATA_MNEMONICS_TABLE* find_table(const char* name) const;
    // Null for an empty or repeated name or a width below 1.
    WEND_DATA_MNEMONICS_TABLE* create_table(const char* name, int width);
    bool delete_table(const char* name);

private:
    std::vector<std::unique_ptr<WEND_DATA_MNEMONICS_TABLE>> m_tables;
};
