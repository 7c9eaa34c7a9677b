/*
 * Gives the data-model tests an in-memory tree and whole-file read and write helpers. Each node
 * appends the attributes it is handed to a list and replays that list in the same order through
 * add_attribute. A node owns its children, so deleting one destroys the whole subtree below it.
 */
#pragma once

// Helpers shared by the data-model tests: a tree object that keeps what it is told, and
// small file utilities.

#include "wend_data_manager.h"
#include "wend_tx_tree_object.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Stands in for the editor's objects: stores its attributes and owns its children.
class TEST_OBJECT : public WEND_TX_TREE_OBJECT
{
public:
    explicit TEST_OBJECT(int type = 0) : created_type(type) {}

    WEND_TX_TREE_OBJECT* get_child_object(int index) override
    {
        // The range test comes before the cast, since a negative index would turn into a huge
        // size_t.
        return index >= 0 && index < get_child_count() ? children[static_cast<size_t>(index)].get() : nullptr;
    }
    int get_child_count() override { return static_cast<int>(children.size()); }
    WEND_TX_TREE_OBJECT* create_child_object(int type) override
    {
        children.push_back(std::make_unique<TEST_OBJECT>(type));
        // The pointer stays valid while children grows, because the vector moves only the
        // unique_ptrs and not the nodes.
        return children.back().get();
    }
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override
    {
        // Searches direct children only. The return right after erase matters, as erase
        // invalidates the iterator.
        for (auto it = children.begin(); it != children.end(); ++it)
            if (it->get() == child) {
                children.erase(it);
                return true;
            }
        return false;
    }
    bool get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool) override { return false; }
    bool duplicate_trigger(int) override { return true; }
    void add_attributes() override
    {
        for (const auto& a : attributes)
            add_attribute(a.first.c_str(), a.second.c_str());
    }
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*) override {}
    // Appends without looking for the name, so setting one name twice keeps both entries.
    void set_attribute(const char* name, const char* value) override { attributes.emplace_back(name, value); }

    TEST_OBJECT* child(int index) { return static_cast<TEST_OBJECT*>(get_child_object(index)); }

    int created_type;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<TEST_OBJECT>> children;
};

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write_all(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline WEND_DATA_MANAGER* repository()
{
    return WEND_DATA_MANAGER::get_data_repository_manager();
}
