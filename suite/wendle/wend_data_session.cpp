#include "wend_data_session.h"

WEND_DATA_SESSION::WEND_DATA_SESSION(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_SESSION::~WEND_DATA_SESSION() = default;

WEND_DATA_INSTANCE* WEND_DATA_SESSION::create_lumascope_instance(const char* name)
{
    WEND_DATA_INSTANCE* instance = m_instances.create(name, "auto_lumascope_", 0);
    if (instance != nullptr)
        instance->set_siblings(&m_instances);
    return instance;
}

void WEND_DATA_SESSION::set_stripped_version(bool stripped, const char* original_name)
{
    m_stripped = stripped;
    m_original_name = stripped && original_name ? original_name : "";
}
