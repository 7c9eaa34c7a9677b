#include "wend_data_mnemonics.h"

WEND_DATA_MNEMONICS::WEND_DATA_MNEMONICS() = default;
WEND_DATA_MNEMONICS::~WEND_DATA_MNEMONICS() = default;

WEND_DATA_MNEMONICS_TABLE* WEND_DATA_MNEMONICS::create_table(const char* name, int width)
{
    if (name == nullptr || *name == '\0' || width < 1 || find_table(name) != nullptr)
        return nullptr;
    return m_tables.add(std::make_unique<WEND_DATA_MNEMONICS_TABLE>(name, width));
}
