/*
 * Keeps one list of live notification targets and hands each message to all of them. A target
 * enters the list when constructed and leaves it when destroyed; one mutex guards both the list
 * and the table of message numbers. For each message a target searches its chain of maps, its own
 * before the base ones.
 */
#include "ambry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {
std::mutex& registry_mutex()
{
    // Built on first use, so targets constructed during static initialization find it ready.
    static std::mutex mutex;
    return mutex;
}

std::vector<NTFQ_NOTIFY_TARGET*>& targets()
{
    static std::vector<NTFQ_NOTIFY_TARGET*> list;
    return list;
}

const NTFQ_MESSAGE_MAP_ENTRY k_no_entries[] = {{0, nullptr}};
const NTFQ_MESSAGE_MAP k_base_map = {nullptr, k_no_entries};
}  // namespace

NTFQ_NOTIFY_TARGET::NTFQ_NOTIFY_TARGET()
{
    std::lock_guard<std::mutex> lock(registry_mutex());
    targets().push_back(this);
}

NTFQ_NOTIFY_TARGET::~NTFQ_NOTIFY_TARGET()
{
    std::lock_guard<std::mutex> lock(registry_mutex());
    auto& list = targets();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool NTFQ_NOTIFY_TARGET::on_ntfq_notify(unsigned message, std::uint64_t data, bool flag)
{
    for (const NTFQ_MESSAGE_MAP* map = get_message_map(); map != nullptr; map = map->base) {
        for (const NTFQ_MESSAGE_MAP_ENTRY* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message == message) {
                // The first matching entry ends the search, even if its handler returns false.
                return entry->handler(this, data, flag);
            }
        }
    }
    return false;
}

const NTFQ_MESSAGE_MAP* NTFQ_NOTIFY_TARGET::get_message_map() const
{
    return &k_base_map;
}

unsigned ntfq_get_message(const char* name)
{
    static std::map<std::string, unsigned> numbers;
    std::lock_guard<std::mutex> lock(registry_mutex());
    const std::string key = name ? name : "";
    auto found = numbers.find(key);
    if (found != numbers.end()) {
        return found->second;
    }
    // Names are never removed, so numbers don't repeat: the first is 0x8000, the second 0x8001.
    const unsigned number = 0x8000u + static_cast<unsigned>(numbers.size());
    numbers.emplace(key, number);
    return number;
}

int ntfq_notify_all(unsigned message, std::uint64_t data, bool flag)
{
    // Handlers run without the lock, so they may look up numbers or create targets without
    // deadlock; new targets miss this message.
    std::vector<NTFQ_NOTIFY_TARGET*> copy;
    {
        std::lock_guard<std::mutex> lock(registry_mutex());
        copy = targets();
    }
    int handled = 0;
    for (NTFQ_NOTIFY_TARGET* target : copy) {
        // A handler may not delete another target; targets live on the GUI thread.
        handled += target->on_ntfq_notify(message, data, flag) ? 1 : 0;
    }
    return handled;
}
