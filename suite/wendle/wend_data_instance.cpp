#include "wend_data_instance.h"

#include <cstring>

WEND_DATA_INSTANCE::WEND_DATA_INSTANCE(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_INSTANCE::~WEND_DATA_INSTANCE() = default;

WEND_DATA_SIGNAL_SET* WEND_DATA_INSTANCE::get_signal_set_at(int index) const
{
    if (index < 0 || index >= get_num_signal_sets())
        return nullptr;
    return m_signal_sets[static_cast<size_t>(index)].get();
}

WEND_DATA_SIGNAL_SET* WEND_DATA_INSTANCE::find_signal_set(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& set : m_signal_sets)
        if (std::strcmp(set->get_name(), name) == 0)
            return set.get();
    return nullptr;
}

WEND_DATA_SIGNAL_SET* WEND_DATA_INSTANCE::create_signal_set(const char* name, bool)
{
    std::string chosen;
    if (name != nullptr && *name != '\0') {
        if (find_signal_set(name) != nullptr)
            return nullptr;
        chosen = name;
    } else {
        for (int n = 1;; ++n) {
            chosen = "signal_set_" + std::to_string(n);
            if (find_signal_set(chosen.c_str()) == nullptr)
                break;
        }
    }
    m_signal_sets.push_back(std::make_unique<WEND_DATA_SIGNAL_SET>(chosen.c_str()));
    return m_signal_sets.back().get();
}
