#include "wend_data_session.h"

#include <algorithm>
#include <cstring>

WEND_DATA_SESSION::WEND_DATA_SESSION(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_SESSION::~WEND_DATA_SESSION() = default;

WEND_DATA_INSTANCE* WEND_DATA_SESSION::get_instance_at(int index) const
{
    if (index < 0 || index >= get_num_instances())
        return nullptr;
    return m_instances[static_cast<size_t>(index)].get();
}

WEND_DATA_INSTANCE* WEND_DATA_SESSION::find_instance(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& instance : m_instances)
        if (std::strcmp(instance->get_name(), name) == 0)
            return instance.get();
    return nullptr;
}

int WEND_DATA_SESSION::get_instance_index(const WEND_DATA_INSTANCE* instance) const
{
    for (size_t i = 0; i < m_instances.size(); ++i)
        if (m_instances[i].get() == instance)
            return static_cast<int>(i);
    return -1;
}

WEND_DATA_INSTANCE* WEND_DATA_SESSION::create_lumascope_instance(const char* name)
{
    std::string chosen;
    if (name != nullptr && *name != '\0') {
        if (find_instance(name) != nullptr)
            return nullptr;
        chosen = name;
    } else {
        for (int n = 0;; ++n) {
            chosen = "auto_lumascope_" + std::to_string(n);
            if (find_instance(chosen.c_str()) == nullptr)
                break;
        }
    }
    m_instances.push_back(std::make_unique<WEND_DATA_INSTANCE>(chosen.c_str()));
    return m_instances.back().get();
}

std::unique_ptr<WEND_DATA_INSTANCE> WEND_DATA_SESSION::detach_instance(WEND_DATA_INSTANCE* instance)
{
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it) {
        if (it->get() == instance) {
            std::unique_ptr<WEND_DATA_INSTANCE> taken = std::move(*it);
            m_instances.erase(it);
            return taken;
        }
    }
    return nullptr;
}

void WEND_DATA_SESSION::attach_instance(int index, std::unique_ptr<WEND_DATA_INSTANCE> instance)
{
    if (!instance)
        return;
    index = std::max(0, std::min(index, get_num_instances()));
    m_instances.insert(m_instances.begin() + index, std::move(instance));
}

void WEND_DATA_SESSION::set_stripped_version(bool stripped, const char* original_name)
{
    m_stripped = stripped;
    m_original_name = stripped && original_name ? original_name : "";
}
