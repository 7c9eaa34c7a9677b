#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The owned, ordered children of a data object, found by index or by the name T::get_name answers.
template <class T>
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
        for (const auto& item : m_items)
            if (std::strcmp(item->get_name(), name) == 0)
                return item.get();
        return nullptr;
    }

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

    T* add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

    // Takes the child out of the list; the caller keeps it alive.
    std::unique_ptr<T> detach(const T* item)
    {
        const int index = index_of(item);
        if (index < 0)
            return nullptr;
        std::unique_ptr<T> taken = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        return taken;
    }

    // Puts a child back at index (clamped to the list).
    void insert(int index, std::unique_ptr<T> item)
    {
        if (!item)
            return;
        index = std::max(0, std::min(index, size()));
        m_items.insert(m_items.begin() + index, std::move(item));
    }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
