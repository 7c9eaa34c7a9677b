/*
 * Creates, detaches and reattaches the instances of a session and keeps their places on the hubs
 * apart, a place being a hub number with a node index below NODE_COUNT. The instance list owns the
 * instances, and each gets its pointer to the session on entering the list and loses it on being
 * detached. New instances take the highest free index of one fixed hub, and
 * give_shared_nodes_their_own later separates those that ended up on the same node.
 */
#include "wend_data_session.h"

#include "wend_data_log.h"

#include <map>

WEND_DATA_SESSION::WEND_DATA_SESSION(const char* name) : m_name(name ? name : "")
{
}

WEND_DATA_SESSION::~WEND_DATA_SESSION() = default;

WEND_DATA_INSTANCE* WEND_DATA_SESSION::create_lumascope_instance(const char* name, CREATE_REFUSAL* refusal)
{
    if (refusal != nullptr)
        *refusal = CREATE_REFUSAL::NONE;
    // Not compiled yet, so on no device: a node of its own from the top of the hub's range,
    // which compiles (placing from 0 upward) do not reach.
    const std::bitset<NODE_COUNT> taken = taken_node_indices(NEW_INSTANCE_HUB);
    // The index is chosen before the instance exists, so a full hub leaves nothing behind in the
    // list and the newcomer's initial place is not counted as taken.
    const int index = highest_free_node_index(taken);
    if (index < 0) {
        if (refusal != nullptr)
            *refusal = CREATE_REFUSAL::NO_FREE_NODE;
        return nullptr;
    }
    WEND_DATA_INSTANCE* instance = create_read_instance(name);
    // A null or empty name gets a numbered one, so only a name given by the caller can be refused
    // here.
    if (instance == nullptr) {
        if (refusal != nullptr)
            *refusal = CREATE_REFUSAL::NAME_TAKEN;
        return nullptr;
    }
    instance->get_node_info()->set_hub(NEW_INSTANCE_HUB);
    instance->get_node_info()->set_node_index(static_cast<unsigned>(index));
    return instance;
}

WEND_DATA_INSTANCE* WEND_DATA_SESSION::create_read_instance(const char* name)
{
    WEND_DATA_INSTANCE* instance = m_instances.create(name, "auto_lumascope_", 0);
    if (instance != nullptr) {
        instance->set_siblings(&m_instances);
        instance->set_session(this);
    }
    return instance;
}

std::bitset<WEND_DATA_SESSION::NODE_COUNT> WEND_DATA_SESSION::taken_node_indices(unsigned hub) const
{
    std::bitset<NODE_COUNT> taken;
    for (int i = 0; i < get_num_instances(); ++i) {
        const WEND_DATA_NODE_INFO* node = get_instance_at(i)->get_node_info();
        // An index outside the range occupies no node, and std::bitset::set would throw on it.
        if (node->get_hub() == hub && node->get_node_index() < NODE_COUNT)
            taken.set(node->get_node_index());
    }
    return taken;
}

WEND_DATA_SESSION::HUB_LOAD WEND_DATA_SESSION::fullest_hub() const
{
    std::map<unsigned, int> counts;
    HUB_LOAD fullest;
    for (int i = 0; i < get_num_instances(); ++i) {
        const unsigned hub = get_instance_at(i)->get_node_info()->get_hub();
        const int count = ++counts[hub];
        // On a tie the hub that reached the count first stays the answer.
        if (count > fullest.instances)
            fullest = {hub, count};
    }
    return fullest;
}

int WEND_DATA_SESSION::highest_free_node_index(const std::bitset<NODE_COUNT>& taken)
{
    // The counter is signed so that the loop can end below 0 when every index is taken.
    for (int index = static_cast<int>(NODE_COUNT) - 1; index >= 0; --index) {
        if (!taken.test(static_cast<size_t>(index)))
            return index;
    }
    return -1;
}

bool WEND_DATA_SESSION::give_shared_nodes_their_own()
{
    m_moved_nodes.clear();
    // Checked before any index changes, so a refusal moves no instance; a hub with exactly
    // NODE_COUNT instances still passes.
    if (fullest_hub().instances > static_cast<int>(NODE_COUNT))
        return false;
    // Per hub: the indices taken, and who kept each, so that a move can say whose node it was.
    std::map<unsigned, std::bitset<NODE_COUNT>> taken;
    std::map<unsigned, std::vector<const WEND_DATA_INSTANCE*>> keeper;
    for (int i = 0; i < get_num_instances(); ++i) {
        const unsigned hub = get_instance_at(i)->get_node_info()->get_hub();
        if (taken.count(hub) == 0) {
            // All stored indices of the hub are marked up front, so a moved instance never gets
            // one that an instance further down the list holds.
            taken[hub] = taken_node_indices(hub);
            keeper[hub].assign(NODE_COUNT, nullptr);
        }
    }
    for (int i = 0; i < get_num_instances(); ++i) {
        WEND_DATA_INSTANCE* instance = get_instance_at(i);
        WEND_DATA_NODE_INFO* node = instance->get_node_info();
        std::vector<const WEND_DATA_INSTANCE*>& keepers = keeper[node->get_hub()];
        const unsigned stored = node->get_node_index();
        // The first instance in list order keeps its index. If three on one hub store 2 and no
        // others are there, the first stays and the next two get NODE_COUNT - 1 and NODE_COUNT -
        // 2.
        if (stored < NODE_COUNT && keepers[stored] == nullptr) {
            keepers[stored] = instance;
            continue;
        }
        // As many instances on the hub as nodes at most, so one is free.
        std::bitset<NODE_COUNT>& hub_taken = taken[node->get_hub()];
        const int given = highest_free_node_index(hub_taken);
        hub_taken.set(static_cast<size_t>(given));
        keepers[static_cast<size_t>(given)] = instance;
        node->set_node_index(static_cast<unsigned>(given));
        // The keeper's name is empty when the stored index was out of range, since such an
        // instance shared no node.
        m_moved_nodes.push_back({instance->get_name(), stored < NODE_COUNT ? keepers[stored]->get_name() : "", stored,
                                 static_cast<unsigned>(given)});
    }
    return true;
}

std::unique_ptr<WEND_DATA_INSTANCE> WEND_DATA_SESSION::detach_instance(WEND_DATA_INSTANCE* instance)
{
    // An instance that is not listed gives null and keeps its session pointer.
    std::unique_ptr<WEND_DATA_INSTANCE> detached = m_instances.detach(instance);
    if (detached)
        detached->set_session(nullptr);
    return detached;
}

void WEND_DATA_SESSION::attach_instance(int index, std::unique_ptr<WEND_DATA_INSTANCE> instance)
{
    // Set before the move below, which leaves this pointer empty.
    if (instance)
        instance->set_session(this);
    m_instances.insert(index, std::move(instance));
}

WEND_DATA_SIGNAL_SET* WEND_DATA_SESSION::find_log_signal_set(const WEND_DATA_LOG* log) const
{
    if (log == nullptr)
        return nullptr;
    // A set the log itself names wins over the search through the instances' temporary logs.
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
    // The original name is kept only with the stripped flag; clearing the flag or passing null
    // empties it.
    m_original_name = stripped && original_name ? original_name : "";
}
