#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Counts the name changes of every kind of child these lists hold, wherever they are made, so
// that a list can tell whether a child may have been renamed since it last indexed.
inline std::atomic<uint64_t>& wend_data_name_changes()
{
    static std::atomic<uint64_t> count{0};
    return count;
}

// The owned, ordered children of a data object, found by index or by the name T::get_name answers.
// Names are indexed so that filling and searching stay linear in the number of children; a
// listed child changes its name through rename so that the index follows. PTR is how the list
// holds a child: shared where something else (an undo step) may keep one alive too.
template <class T, class PTR = std::unique_ptr<T>>
class WEND_DATA_NAMED_LIST
{
public:
    int size() const { return static_cast<int>(m_items.size()); }

    T* at(int index) const
    {
        if (index < 0 || index >= size())
            return nullptr;
        return m_items[static_cast<size_t>(index)].get();
    }

    T* find(const char* name) const
    {
        if (name == nullptr)
            return nullptr;
        auto it = m_index.find(name);
        if (it != m_index.end() && std::strcmp(it->second->get_name(), name) == 0)
            return it->second;
        // A miss is sure only when no child can have taken the name behind the list's back.
        if (it == m_index.end() && m_indexed_changes == wend_data_name_changes())
            return nullptr;
        // A child was renamed behind the list's back: index again and look once more.
        reindex();
        it = m_index.find(name);
        return it == m_index.end() ? nullptr : it->second;
    }

    // Gives a listed child a new name (through T::assign_name); false when another child has it
    // or the child is not listed.
    bool rename(T* item, const char* name)
    {
        if (name == nullptr || index_of(item) < 0)
            return false;
        T* holder = find(name);
        if (holder != nullptr)
            return holder == item;
        unindex(item);
        // An index that was current stays current through the list's own rename.
        const bool current = m_indexed_changes == wend_data_name_changes();
        item->assign_name(name);
        m_index.emplace(item->get_name(), item);
        if (current)
            m_indexed_changes = wend_data_name_changes();
        return true;
    }

    // The children as the list holds them, in order.
    const std::vector<PTR>& items() const { return m_items; }

    int index_of(const T* item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }

    // A fresh child named name; a null or empty name picks prefix with the first free number
    // from first. Null when the name is taken.
    T* create(const char* name, const char* prefix, int first)
    {
        std::string chosen;
        if (name != nullptr && *name != '\0') {
            if (find(name) != nullptr)
                return nullptr;
            chosen = name;
        } else {
            for (int n = first;; ++n) {
                chosen = prefix + std::to_string(n);
                if (find(chosen.c_str()) == nullptr)
                    break;
            }
        }
        return add(std::make_unique<T>(chosen.c_str()));
    }

    T* add(PTR item)
    {
        m_items.push_back(std::move(item));
        T* added = m_items.back().get();
        m_index.emplace(added->get_name(), added);
        return added;
    }

    // Takes the child out of the list; the caller keeps it alive.
    PTR detach(const T* item)
    {
        const int index = index_of(item);
        if (index < 0)
            return nullptr;
        PTR taken = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        unindex(taken.get());
        return taken;
    }

    // Puts a child back at index (clamped to the list).
    void insert(int index, PTR item)
    {
        if (!item)
            return;
        index = std::max(0, std::min(index, size()));
        T* inserted = item.get();
        m_items.insert(m_items.begin() + index, std::move(item));
        m_index.emplace(inserted->get_name(), inserted);
    }

private:
    void unindex(const T* item)
    {
        auto it = m_index.find(item->get_name());
        if (it != m_index.end() && it->second == item) {
            m_index.erase(it);
            return;
        }
        reindex();
    }

    // The first child of each name wins, as a front-to-back search would find it.
    void reindex() const
    {
        m_indexed_changes = wend_data_name_changes();
        m_index.clear();
        for (const auto& item : m_items)
            m_index.emplace(item->get_name(), item.get());
    }

    std::vector<PTR> m_items;
    mutable std::unordered_map<std::string, T*> m_index;
    // The name-change count the index has seen.
    mutable uint64_t m_indexed_changes = 0;
};
