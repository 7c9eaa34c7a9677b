#include "wend_data_session.h"

#include "wend_data_log.h"

WEND_DATA_SESSION::WEND_DATA_SESSION(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_SESSION::~WEND_DATA_SESSION() = default;

WEND_DATA_INSTANCE* WEND_DATA_SESSION::create_lumascope_instance(const char* name)
{
    WEND_DATA_INSTANCE* instance = m_instances.create(name, "auto_lumascope_", 0);
    if (instance != nullptr) {
        instance->set_siblings(&m_instances);
        instance->set_session(this);
        // Not compiled yet, so on no device: a node of its own from the top of the hub's
        // range, which compiles (placing from 0 upward) do not reach. A reader sets what the
        // file stored instead.
        unsigned index = WEND_DATA_NODE_INFO::MAX_NODE_INDEX;
        while (index > 0 && node_index_taken(index, instance)) {
            --index;
        }
        instance->get_node_info()->set_node_index(index);
    }
    return instance;
}

bool WEND_DATA_SESSION::node_index_taken(unsigned index, const WEND_DATA_INSTANCE* besides) const
{
    for (int i = 0; i < get_num_instances(); ++i) {
        const WEND_DATA_INSTANCE* other = get_instance_at(i);
        if (other != besides && other->get_node_info()->get_node_index() == index) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<WEND_DATA_INSTANCE> WEND_DATA_SESSION::detach_instance(WEND_DATA_INSTANCE* instance)
{
    std::unique_ptr<WEND_DATA_INSTANCE> detached = m_instances.detach(instance);
    if (detached)
        detached->set_session(nullptr);
    return detached;
}

void WEND_DATA_SESSION::attach_instance(int index, std::unique_ptr<WEND_DATA_INSTANCE> instance)
{
    if (instance)
        instance->set_session(this);
    m_instances.insert(index, std::move(instance));
}

WEND_DATA_SIGNAL_SET* WEND_DATA_SESSION::find_log_signal_set(const WEND_DATA_LOG* log) const
{
    if (log == nullptr)
        return nullptr;
    if (WEND_DATA_SIGNAL_SET* set = log->get_signal_set())
        return set;
    for (int i = 0; i < get_num_instances(); ++i) {
        WEND_DATA_INSTANCE* instance = get_instance_at(i);
        if (instance->find_temp_log(false) == log || instance->find_temp_log(true) == log)
            return instance->get_global_signal_set();
    }
    return nullptr;
}

void WEND_DATA_SESSION::set_stripped_version(bool stripped, const char* original_name)
{
    m_stripped = stripped;
    m_original_name = stripped && original_name ? original_name : "";
}
