#include "wend_data_instance.h"

WEND_DATA_INSTANCE::WEND_DATA_INSTANCE(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_INSTANCE::~WEND_DATA_INSTANCE() = default;

WEND_DATA_SIGNAL_SET* WEND_DATA_INSTANCE::create_signal_set(const char* name, bool)
{
    return m_signal_sets.create(name, "signal_set_", 1);
}
